/*
 * Runs the search assistant and puts its result to work. The dialog returns a value holding the
 * statement, a description and a flag that tells whether a search was carried out; the main window
 * copies these into its own state, reopens the address query with the new statement and then
 * brings list, buttons and status bar into line. The appointment side gets the same dialog through
 * a callback that hands back only statement and description. The rest builds and refreshes the
 * drop-down menu of the search button, whose items pass on to commands of the main menu.
 */
#include "mainwindow/MainSuche.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/ModulDialoge.h"
#include "mainwindow/AdressListe.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainUebersicht.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

// Over the middle of the owner, halves rounded to the even neighbour.
void zentrieren(QWidget& fenster, const QWidget* owner)
{
    if (!owner)
        return;
    // The frame includes the title bar. With the owner's left edge at 100 and a width of 801, a
    // window 600 wide lands at 100 + 100.5 = 200.5, which becomes 200; with the left edge at 101
    // it would be 201.5 and so 202.
    const QRect o = owner->frameGeometry();
    fenster.move(int(std::nearbyint(o.left() + (o.width() - fenster.width()) / 2.0)),
                 int(std::nearbyint(o.top() + (o.height() - fenster.height()) / 2.0)));
}

// Restores the override cursor however the opener is left.
struct Sanduhr {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. That lets
    // miSuchassistent1Click hold one of these while ApplyAdresseSuchSQL nests another.
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TSuchassistentErgebnis ZeigeSuchassistent(QWidget* owner, int modus)
{
    TSearchF form(owner);
    form.Modus = modus;
    zentrieren(form, owner);
    ui::dialogs().execModal(form);
    return form.Ergebnis();
}

void InstallSuchassistent()
{
    // Only the appointments have a search assistant among the module windows.
    ModulDialoge.Suchassistent = [](QWidget* owner, int kind, QStringList& sql, QString& beschreibung) {
        if (kind != 1)
            return false;
        const TSuchassistentErgebnis e = ZeigeSuchassistent(owner, 1);
        // The description is handed over even when no search was run; sql is written only on
        // success, so a cancelled dialog leaves the caller's statement in place.
        beschreibung = e.Beschreibung;
        if (!e.SearchExecuted)
            return false;
        sql = e.SQL;
        return true;
    };
}

void TKR1F::miSuchassistent1Click()
{
    // A pending change is posted first; Abbrechen in the save question ends the command.
    db::Query* q = QMain();
    if (!DBNavMainBeforeAction(nbFirst))
        return;
    BuildSuchFelderListe();
    QCoreApplication::processEvents();
    ModalStatus = 16;
    const TSuchassistentErgebnis e = ZeigeSuchassistent(this, 0);
    ModalStatus = 0;
    QCoreApplication::processEvents();
    if (!e.SearchExecuted || !m_adressListe)
        return;

    // Set only after the dialog has closed, otherwise the wait cursor would lie over the dialog
    // too.
    Sanduhr sanduhr;
    guarded(555, QStringLiteral("In der Suchfunktion ist ein\runerwarteter Fehler aufgetreten."), Report::LogAndBox,
            [&] {
                TAdressListe& liste = *m_adressListe;
                // ApplyAdresseSuchSQL reads AdresseSuchSQL, so the statement has to be stored
                // before that call.
                AdresseSuchSQL = e.SQL;
                m_suchJahr = e.SuchJahr;
                m_suchJahrFeld = e.SuchJahrFeld;
                liste.SuchergebnisText = e.Beschreibung;
                liste.AufhebenSuchfilter();
                ApplyAdresseSuchSQL();
                ShowDataPage();
                Sortierung.SkipLocate = true;
                liste.SetGridHint();
                m_aktNr = (q && q->Active() && !q->IsEmpty()) ? q->FieldByName(QStringLiteral("Nr")).AsInteger() : 0;
                liste.SetSortierung(Sortierung.Sortierung, Sortierung.Index);
                liste.SetFilterSortierButton();
                liste.SetVTSAktiv(false);
                liste.SetSuchassistentAktiv(true);
                liste.SetVTSButtons();
                SetUndoArray();
                SetStatusBar();
            });
}

void TKR1F::ApplyAdresseSuchSQL()
{
    db::Query* q = QMain();
    if (!q)
        return;
    Sanduhr sanduhr;
    // Copied before the query is cleared, because these lines are what the handler below puts back
    // when the new statement cannot be opened.
    const QStringList vorher = q->SQL().Lines();
    try {
        q->Close();
        q->SQL().Clear();
        q->SQL().SetLines(AdresseSuchSQL);
        if (q->DatabaseName().isEmpty())
            q->SetDatabaseName(DBPath);
        q->Open();
    } catch (const std::exception&) {
        ProtokollMessageDlg(FehlercodeText(560, QStringLiteral("Fehler beim Erstellen der Suchanweisung.")),
                            ui::MsgKind::Error, ui::BtnOk, 0);
        // The list is never left closed: the statement it showed before comes back.
        try {
            // The failure may have come at any step above, so the query is closed again before its
            // text is replaced.
            q->Close();
            q->SQL().SetLines(vorher);
            q->Open();
        } catch (const std::exception&) {
            AddProtokollEntry(QStringLiteral("Die Adressliste konnte nicht wieder geöffnet werden."), true);
        }
    }
}

void TKR1F::BuildPMSuchen()
{
    auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action("TBSearch")));
    if (!button)
        return;
    PMSuchen = new QMenu(button);
    PMSuchen->setObjectName(QStringLiteral("PMSuchen"));
    // Each item runs the menu command of the same name.
    const auto item = [this](const char* name, const QString& caption, const char* befehl) {
        QAction* a = PMSuchen->addAction(caption);
        a->setObjectName(QLatin1String(name));
        // The lambda keeps the bare pointer and not a copy of the text, so befehl must be a string
        // literal or something else that lives as long as the menu. The command is looked up at
        // each click, and a disabled one is not run.
        connect(a, &QAction::triggered, this, [this, befehl] {
            if (QAction* menu = action(befehl); menu && menu->isEnabled())
                menu->trigger();
        });
        return a;
    };
    item("pmiSuchassistent2", QStringLiteral("&Suchassistent..."), "miSuchassistent1");
    item("pmiInGesamtUebersichtSuchen1", QStringLiteral("In Gesamtübersicht suchen..."), "miInGesamtUebersichtSuchen1");
    PMSuchen->addSeparator();
    item("pmiVTSAnzeigen1", QStringLiteral("&Volltextsuche anzeigen"), "miVTSAnzeigen1")->setCheckable(true);
    connect(PMSuchen, &QMenu::aboutToShow, this, &TKR1F::PMSuchenPopup);
    button->setMenu(PMSuchen);
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

void TKR1F::PMSuchenPopup()
{
    // The menu items mirror these states, so the commands behind them are
    // brought up to date first.
    mmiSuchenClick();
    const bool bereit = FieldEventsActive && !DBOperationActive;
    action("pmiSuchassistent2")->setEnabled(bereit && action("miSuchassistent1")->isEnabled());
    action("pmiInGesamtUebersichtSuchen1")->setEnabled(bereit && action("miInGesamtUebersichtSuchen1")->isEnabled());
    QAction* vts = action("pmiVTSAnzeigen1");
    vts->setChecked(PanelVTS->isVisible());
    vts->setEnabled(bereit && PageControl1->currentIndex() > 1 && action("miVTSAnzeigen1")->isEnabled());
}

void TKR1F::TBSearchClick()
{
    // On the overview page the button searches the whole overview.
    if (PageControl1->currentIndex() == 0 && Uebersicht())
        Uebersicht()->miInGesamtUebersichtSuchen1Click();
    else
        miSuchassistent1Click();
}
