// The state of the main window after every change (navigator and tool
// buttons, status bar), page changes, and the close sequence that saves
// every setting.

#include "mainwindow/Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

#include "core/AdressBearbeitung.h"
#include "core/IndexCaption.h"
#include "overview/DaMoDetail.h"
#include "core/BenutzerLoginU.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/GridSettings.h"
#include "core/KR1Cfg.h"
#include "core/ListenU.h"
#include "core/MainFormPlacement.h"
#include "core/RegistrySettings.h"
#include "mainwindow/AdressListe.h"
#include "mainwindow/MainUebersicht.h"
#include "overview/DaMoDetail.h"
#include "core/StatusTexte.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/Dialogs.h"

// The order matters. SetEMailRec fills EMailRec, from which SetToolButtons decides whether the
// mail and web buttons are enabled; run the other way round, those buttons would follow the
// previous record.
void TKR1F::SetRecordControls()
{
    SetEMailRec();
    SetNavigatorButtons();
    SetToolButtons();
    SetStatusBar();
}

// Copies the addresses of the current record into the global EMailRec. Off the data page, or with
// a closed or empty query, the four addresses are cleared instead, so SetToolButtons greys the
// link buttons rather than offering those of a record that is not on the screen.
void TKR1F::SetEMailRec()
{
    if (QApplication::closingDown())
        return;
    guarded(145, QStringLiteral("Fehler in SetEMailRec."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        EMailRec.Subject = QStringLiteral("subject=");
        if (PageControl1->currentWidget() == TabDaten && q && q->Active() && !q->IsEmpty()) {
            EMailRec.EMail = q->FieldByName(QStringLiteral("Email")).AsString();
            EMailRec.EMail2 = q->FieldByName(QStringLiteral("Email2")).AsString();
            EMailRec.Internet = q->FieldByName(QStringLiteral("Internet")).AsString();
            EMailRec.Internet2 = q->FieldByName(QStringLiteral("Internet2")).AsString();
        } else {
            EMailRec.EMail.clear();
            EMailRec.EMail2.clear();
            EMailRec.Internet.clear();
            EMailRec.Internet2.clear();
        }
    });
}

// Derives the button states from two facts: whether the address query is open and idle, and which
// state its data set is in. The menu and tool bar actions are then copied from the buttons.
void TKR1F::SetNavigatorButtons()
{
    guarded(150, QStringLiteral("Fehler in SetNavigatorButtons."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        const bool offen = q && q->Active();
        const bool frei = !DBOperationActive && offen;
        // State() is asked only of an open query. A missing or closed one counts as Inactive, and
        // since frei is false then too, every control set here goes grey.
        const db::DataSetState state = offen ? q->State() : db::DataSetState::Inactive;
        const bool editing = state == db::DataSetState::Edit || state == db::DataSetState::Insert;
        for (QToolButton* b : m_navButtons)
            b->setEnabled(frei);
        // With the query open and no database operation running, Browse allows insert, edit and
        // delete; Edit allows insert, post, cancel and delete; Insert allows insert, post and
        // cancel.
        SPInsert->setEnabled(frei);
        SPEdit->setEnabled(frei && state == db::DataSetState::Browse);
        SPPost->setEnabled(frei && editing);
        SPCancel->setEnabled(frei && editing);
        SPDelete->setEnabled(frei && state != db::DataSetState::Insert);
        // The actions read the state back from the buttons, so the rules above stand in one place.
        // These lines must therefore come after the buttons have been set.
        action("miInsert")->setEnabled(SPInsert->isEnabled());
        action("TBInsert")->setEnabled(SPInsert->isEnabled());
        action("miEdit")->setEnabled(SPEdit->isEnabled());
        action("miPost")->setEnabled(SPPost->isEnabled());
        action("TBPost")->setEnabled(SPPost->isEnabled());
        action("miCancel")->setEnabled(SPCancel->isEnabled());
        action("miDelete")->setEnabled(SPDelete->isEnabled());
        for (const char* name : {"miFirst", "miPrior", "miNext", "miLast"})
            action(name)->setEnabled(frei);
    });
}

// Works from what others have left behind: the focused control, the undo bases in UndoFelder and
// the addresses in EMailRec. It reads no record itself, so SetEMailRec has to run first after a
// change of record.
void TKR1F::SetToolButtons()
{
    if (QApplication::closingDown())
        return;
    guarded(140, QStringLiteral("Fehler in SetToolButtons."), Report::LogAndBox, [&] {
        // Undo follows the focused field: a changed edit or memo, or a
        // drop-down whose text differs from its undo base.
        QWidget* focus = FocusedEditorControl();
        QAction* undo = action("miUndo1");
        if (auto* combo = qobject_cast<QComboBox*>(focus)) {
            // The undo base is found by control name. FormCreate makes an entry for each address
            // field that has a drop-down; for a drop-down without an entry the action keeps its
            // state.
            for (const TUndoFeld& u : UndoFelder)
                if (u.ControlName == combo->objectName())
                    undo->setEnabled(combo->currentText() != u.UndoText);
        } else if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            if (edit->isModified())
                undo->setEnabled(true);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus)) {
            undo->setEnabled(memo->document()->isModified());
        }
        // Copied after the focus branches, so the tool bar button matches the menu entry whichever
        // branch ran, or if none did.
        action("TBUndo")->setEnabled(undo->isEnabled());
        const bool frei = !DBOperationActive;
        action("miAusblenden1")->setEnabled(frei);
        action("TBHide")->setEnabled(frei);
        action("TBHelp")->setEnabled(frei);
        // The link buttons follow the current record's addresses. The web
        // button counts the second address too: its click and drop-down
        // open that one when it is the only one.
        if (QAction* mail = action("TBEMail"))
            mail->setEnabled(frei && (!EMailRec.EMail.isEmpty() || !EMailRec.EMail2.isEmpty()));
        if (QAction* web = action("TBInternet"))
            web->setEnabled(frei && (!EMailRec.Internet.isEmpty() || !EMailRec.Internet2.isEmpty()));
        // Creating a number by hand needs a record in editing and no running database operation.
        // Each of the two generators also blocks its own button and menu entry while its AutoTID
        // is on.
        const bool nummern = Editing() && frei;
        m_editor.SPSetNummer->setEnabled(nummern && !NrGenerator.AutoTID);
        m_editor.SPSetNummer2->setEnabled(nummern && !Nr2Generator.AutoTID);
        action("miNeueNummererzeugen1")->setEnabled(nummern && !NrGenerator.AutoTID);
        action("miNeueNummer2erzeugen1")->setEnabled(nummern && !Nr2Generator.AutoTID);
    });
}

// Fills panels 0 to 4 according to the page. Panel 5 is left alone, as it belongs to AppHint, so a
// refresh does not wipe a hint.
void TKR1F::SetStatusBar()
{
    if (QApplication::closingDown())
        return;
    guarded(155, QStringLiteral("Fehler beim Zuweisen der Werte an die Statusleiste."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        const int h = statusBar()->height();
        const auto setzen = [&](int panel, const QString& text, int extra = 0) {
            SetAdressStatusPanel(m_statusPanels[panel], text, h, extra);
        };
        const bool daten = PageControl1->currentWidget() == TabDaten;
        if (daten && q) {
            // An active filter also counts as a hit list, so treffer is true whenever filter is.
            // The quick search or the search assistant sets treffer alone.
            const bool filter = m_adressListe && m_adressListe->FilterAktiv();
            const bool treffer =
                filter || (m_adressListe && (m_adressListe->VTSAktiv() || m_adressListe->SuchassistentAktiv()));
            SetAdressStatusPanels(m_statusPanels, h, *q, treffer, filter,
                                  q->Modified() || (m_binding && m_binding->Modified()), m_statusKeys,
                                  [this] { SetStatusBar(); });
        } else {
            // Off the data page, or without a query, the panels are blanked. The keys kept between
            // calls are reset with them, so they do not outlive the text they went with.
            m_statusKeys.Reset();
            for (int i = 0; i < 5; ++i)
                setzen(i, QString());
        }
        // With a closed query the work ends here, so the sort text, the overview text and the
        // admin panel are not written.
        if (!q || !q->Active())
            return;
        if (daten) {
            // Only sort mode 1 uses the stored index; otherwise the caption is that of the nr
            // field. Mode 0 is shown as ascending whatever UpSortier holds.
            const QString sortText =
                SortierungText(Sortierung.Sortierung,
                               AdresseIndexToCaption(Sortierung.Sortierung == 1 ? Sortierung.Index : QStringLiteral("nr")),
                               Sortierung.Sortierung == 0 || Sortierung.UpSortier);
            // The extra value shrinks as the text grows: a text 100 pixels wide gives 15, one of
            // 300 gives 5. An empty text has width 0 and would divide by zero, hence the check.
            const int breite = m_statusPanels[3]->fontMetrics().horizontalAdvance(sortText);
            setzen(3, sortText, breite > 0 ? int(std::nearbyint(1500.0 / breite)) : 0);
        } else if (PageControl1->currentIndex() == 0) {
            TUebersichtStatus s;
            s.Typ = UebersichtTyp;
            // The year overview reads its lines a range of days at a time.
            s.Anzahl = UebersichtTyp == 2 && KRDetail ? int(KRDetail->JahresAnzahl()) : int(Listen.UebersichtListe.size());
            s.Jahr = FeiertagJahr.Jahr;
            s.Zeitbereich = TerminZeitbereich;
            s.Alphabetisch = NamenstagSuche.Alphabetisch != 0;
            setzen(0, UebersichtText(s));
        }
        // Set after the page branches, because the blanking loop above has cleared panel 4 on the
        // other pages.
        setzen(4, AdminText(m_isAdmin));
        if (m_adressListe)
            m_adressListe->SetGridHint();
    });
}

// Shows a hint in panel 5, with one leading space. An empty hint clears the panel, as the module
// openers do before they show their window. Exceptions are swallowed, so a hint that fails cannot
// stop its caller.
void TKR1F::AppHint(const QString& hint)
{
    try {
        m_statusPanels[5]->setText(QLatin1Char(' ') + hint);
    } catch (...) {
    }
}

// Brings tabs, buttons and status bar into line with the page now in front. It is also called
// directly by FormShow, so it must work without an actual change of page.
void TKR1F::PageControl1Change()
{
    guarded(165, QStringLiteral("Fehler in PageControl1Change."), Report::LogAndBox, [&] {
        QTabBar* bar = PageControl1->tabBar();
        // An invalid QColor gives a tab its default text colour back. All tabs are reset first, so
        // the highlight does not stay on the page just left.
        for (int i = 0; i < bar->count(); ++i)
            bar->setTabTextColor(i, QColor());
        if (Optionen.HighlightedTab)
            bar->setTabTextColor(PageControl1->currentIndex(), QColor(0, 0, 128));
        // The month view is built when its page is first shown.
        const QWidget* seite = PageControl1->currentWidget();
        // The tests run from left to right: the month events are requested only on the TabDetail
        // page and with KRDetail present, and the data sets are attached only if that call returns
        // true.
        if (seite && seite->objectName() == QLatin1String("TabDetail") && KRDetail
            && KRDetail->MonatsEreignisseBereitstellen() && m_uebersichtSeite)
            m_uebersichtSeite->SetDetailDatasets();
        // A hidden window skips the sizes and record controls; FormShow calls this again on
        // display. The print hints below are set in either case, as they depend on the page and
        // not on visibility.
        if (isVisible()) {
            ResizeNavigator();
            SetStatusBar();
            SetRecordControls();
        }
        SetTBPrinHint();
    });
}

void TKR1F::ResizeNavigator()
{
    guarded(160, QStringLiteral("Fehler beim Anpssen der Navigatorschalter."), Report::LogAndBox, [&] {
        const int breite = int(std::nearbyint(width() * 0.442));
        // Wide enough for the captions, and never wider than the window allows.
        PanelNavigator->setMaximumWidth(breite);
        // Five buttons share the width. A window 1000 pixels wide gives 442 for the panel and 88
        // for each button; the integer division leaves at most 4 pixels unused.
        const int w = breite / 5;
        for (QPushButton* b : {SPInsert, SPEdit, SPPost, SPDelete, SPCancel})
            b->setMaximumWidth(w);
    });
}

// Brings the data page to the front and lets pending events run, so the page is painted before the
// caller goes on. Handlers can run inside this call, so callers should not rely on state read
// before it.
void TKR1F::ShowDataPage()
{
    if (PageControl1->currentWidget() != TabDaten)
        PageControl1->setCurrentWidget(TabDaten);
    QCoreApplication::processEvents();
}

// ---- Close sequence ------------------------------------------------------

bool TKR1F::FormCloseQuery()
{
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor restores the cursor on each way out, including the early returns, so the
    // override set above stays balanced.
    struct CursorZurueck {
        ~CursorZurueck() { QApplication::restoreOverrideCursor(); }
    } cursorZurueck;

    bool fehler = false;
    try {
        // 2. A pending edit is posted first; the save question may keep the
        // program open.
        db::Query* q = QMain();
        if (q && q->Active()) {
            if (m_binding && Editing()) {
                try {
                    // Moves what is still only in the controls into the record. This must precede
                    // the test below, or an entry just typed would not yet count in Modified().
                    m_binding->UpdateRecord();
                } catch (const db::SilentAbort&) {
                    return false; // a refused entry stays on the screen to be mended
                }
            }
            // A new record is posted even if nothing was changed in it, an edited one only if it
            // was modified. An untouched edit is passed over without a save.
            if (q->State() == db::DataSetState::Insert || (q->State() == db::DataSetState::Edit && q->Modified())) {
                ShowDataPage();
                // The flag marks a post made by closing. Each way out of Post clears it again:
                // success, both aborts and the outer catch. A new exit must do so too, or later
                // ordinary posts would run with it set.
                m_closingPost = true;
                try {
                    q->Post();
                } catch (const db::SilentAbort&) {
                    m_closingPost = false;
                    return false;
                } catch (const EAbort&) {
                    m_closingPost = false;
                    return false;
                }
                QCoreApplication::processEvents();
                m_closingPost = false;
            }
        }
    } catch (...) {
        m_closingPost = false;
        // The record could not be written: it stays on the screen.
        ReportFehlercode(115, QStringLiteral("Fehler beim Schreiben der Daten."), Report::LogAndBox);
        return false;
    }

    // 3. Settings. The registry is written whatever SaveSettings says, and
    // its failures are silent by design; the files report theirs.
    try {
        // isHidden() tells whether the panel itself was switched off, while isVisible() is also
        // false when a parent is hidden. The task panel thus still counts as shown when only the
        // window around it is hidden.
        TaskPanelVisible = !TaskPanel->isHidden();
        InfoPanelVisible = InfoPanel->isVisible();
        ToolBarVisible = ToolBar1->isVisible();
        // A hidden or collapsed panel has no useful height, so the last one is kept. FormCreate
        // replaces heights up to 33 by 130.
        if (!TaskPanel->isHidden() && TaskPanel->height() > 0)
            TaskPanelHeight = TaskPanel->height();
        WriteRegistrySettings();
        WriteUserAdminSettings();
        if (!SaveListen(true))
            fehler = true;
        // The two files are written only if the user wants settings saved; lists and window
        // placement are saved regardless. Each file is tried on its own, so a failure of the first
        // is logged and does not keep the second from being written.
        if (Optionen.SaveSettings) {
            QString grund;
            if (!WriteKR1Cfg(&grund)) {
                AddProtokollEntry(QStringLiteral("KR1Cfg.ini: ") + grund, true);
                fehler = true;
            }
            if (!WriteGridFelder(&grund)) {
                AddProtokollEntry(QStringLiteral("MVGCfg.ini: ") + grund, true);
                fehler = true;
            }
        }
        SaveMainFormPlacement(*this);
        if (KRTermin)
            KRTermin->StartPinnovistaAtExit();
        CloseHelp();
    } catch (...) {
        // An exception skips the steps after it in this block, but is handled like a failed file:
        // the user is asked instead of being locked in.
        fehler = true;
    }
    if (!fehler)
        return true;
    ReportFehlercode(115, QStringLiteral("Fehler beim Schreiben der Daten."), Report::LogAndBox);
    // What could be saved is saved; the rest keeps its last good copy.
    // Refusing to close here would leave no way out of the program.
    return ui::MessageDlg(QStringLiteral("Nicht alle Einstellungen konnten gespeichert werden.\r"
                                         "Die zuletzt gespeicherten Einstellungen bleiben erhalten.\r\r"
                                         "Möchten Sie Mirvelo trotzdem beenden?"),
                          ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) == ui::mrYes;
}

// Stops what could still call into the window while it goes away: the tray icon, the timers and
// the event filter that FormCreate put on the application. KRTermin and its reminder timer may be
// missing, so both are checked.
void TKR1F::FormClose()
{
    RemoveTrayIcon();
    m_hideTimer->stop();
    m_closeTimer->stop();
    m_remindTimer->stop();
    m_sysTimer->stop();
    if (KRTermin && KRTermin->TTReminder)
        KRTermin->TTReminder->stop();
    qApp->removeEventFilter(this);
    // Comes last, so that entries logged during the steps above are still included.
    FlushProtokoll();
}
