// Behaviour of the address editor: the first key that changes something
// starts editing, fields re-format on leaving, the drop-downs offer
// proposals and name days, the active field and implausible dates are
// coloured, and the pages carry the picture and the number generators.

#include "mainwindow/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "core/AdressBearbeitung.h"
#include "core/AdressDialoge.h"
#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/EditorRegeln.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"
#include "platform/win/Clock.h"

// Ties the address editor's controls to the behaviour around them. ConnectEditor installs the
// window as event filter and connects buttons and drop-downs; eventFilter then turns keys, clicks
// and focus changes into edits, moves and colours. Whatever changes a record calls miEditClick
// first and writes to the query only when it is really being edited. Drop-down lists are filled
// when they open, from what the controls show at that moment. The picture is held unscaled in
// m_bild, from which the visible one is made.
void TKR1F::ConnectEditor()
{
    BuildEditorMenus();
    BuildGridMenu();
    BuildPanelMenu();
    for (const TAdressFeld& f : AdressFelder()) {
        QWidget* control = m_editor.Edit[f.Nr];
        control->installEventFilter(this);
        if (auto* combo = m_editor.Combo(f.Nr)) {
            // The inner edit of a drop-down receives the typed keys, so it needs the filter as
            // well as the box. eventFilter makes sure that one key does not act twice.
            if (combo->lineEdit())
                combo->lineEdit()->installEventFilter(this);
            KuerzeVorschlagBeiAuswahl(combo);
        }
    }
    // The cast is unchecked: boxes 11, 15, 35 and 72 must have been created as TDBComboBox.
    if (auto* c = static_cast<TDBComboBox*>(m_editor.Combo(11)))
        c->OnDropDown = [this] { EDBEdit11DropDown(); };
    if (auto* c = static_cast<TDBComboBox*>(m_editor.Combo(15)))
        c->OnDropDown = [this] { EDBEdit15DropDown(); };
    if (auto* c = static_cast<TDBComboBox*>(m_editor.Combo(35)))
        c->OnDropDown = [this] { EDBEdit35DropDown(); };
    if (auto* c = static_cast<TDBComboBox*>(m_editor.Combo(72)))
        c->OnDropDown = [this] { EDBEdit72DropDown(); };

    connect(m_editor.SPAutoNummer, &QToolButton::clicked, this, &TKR1F::SPAutoNummerClick);
    connect(m_editor.SPAutoNummer2, &QToolButton::clicked, this, &TKR1F::SPAutoNummer2Click);
    connect(m_editor.SPSetNummer, &QToolButton::clicked, this, &TKR1F::miNeueNummererzeugen1Click);
    connect(m_editor.SPSetNummer2, &QToolButton::clicked, this, &TKR1F::miNeueNummer2erzeugen1Click);
    connect(m_editor.SPBildpfad, &QToolButton::clicked, this, &TKR1F::SPBildpfadClick);
    connect(m_editor.BBPostAdresse, &QPushButton::clicked, this, [this] {
        // The menu opens at a fixed offset from the window's corner, not at the button.
        PMPostAdresse->popup(frameGeometry().topLeft() + QPoint(820, 377));
    });

    connect(m_editor.BBPostAdresse1, &QPushButton::clicked, this, [this] { BBPostAdresseClick(1); });
    connect(m_editor.BBPostAdresse2, &QPushButton::clicked, this, [this] { BBPostAdresseClick(2); });
    const QList<QAction*> postMenue = PMPostAdresse->actions();
    // The position in the menu decides the address kind: the first entry passes 1, the second 2.
    // Entries after these two are not connected, so the order of the menu matters.
    for (int i = 0; i < postMenue.size() && i < 2; ++i)
        connect(postMenue[i], &QAction::triggered, this, [this, i] { BBPostAdresseClick(i + 1); });
    connect(m_editor.SPShowBild, &QToolButton::clicked, this, &TKR1F::SPShowBildClick);

    // The dialogs live in another part of the program and are installed at start.
    const bool post = bool(AdressDialoge.PostAdresse);
    // Stays off until ShowBild gets a path and the enlarged view is installed.
    m_editor.SPShowBild->setEnabled(false);
    // Tested once, here. The address dialog has to be installed before this method runs, or these
    // buttons and the menu entries stay disabled.
    m_editor.BBPostAdresse1->setEnabled(post);
    m_editor.BBPostAdresse2->setEnabled(post);
    for (QAction* a : PMPostAdresse->actions())
        a->setEnabled(post);
}

void TKR1F::BBPostAdresseClick(int art)
{
    db::Query* q = QMain();
    if (!AdressDialoge.PostAdresse || !KRDB || !q || !q->Active() || q->IsEmpty())
        return;
    TPostAdresseZiel ziel;
    ziel.Modus = 1;
    ziel.AnschriftArt = art;
    ziel.Modul = KRDB;
    ziel.Ordner = DBPath;
    // The dialog receives the edit as a callback, so opening it does not by itself put the record
    // into editing.
    ziel.Bearbeiten = [this] { miEditClick(); };
    ziel.ZeigeSeite = [this] {
        // The user sees the fields being filled.
        if (m_editor.PageControl2->currentIndex() != SeitePostadresse) {
            m_editor.PageControl2->setCurrentIndex(SeitePostadresse);
            // Lets the new page be painted before the dialog goes on filling its fields.
            QCoreApplication::processEvents();
        }
    };
    AdressDialoge.PostAdresse(this, ziel);
}

void TKR1F::SPShowBildClick()
{
    // Reads the control, so a path that is typed but not yet saved is used too.
    const QString pfad = EditText(QStringLiteral("EDBEdit59"));
    db::Query* q = QMain();
    if (pfad.isEmpty() || !AdressDialoge.BildAnzeige || !KRDB || !q)
        return;
    AdressDialoge.BildAnzeige(this, pfad, QLatin1Char(' ') + KRDB->GetDatensatzName(*q));
}

// ---- Keys, mouse and focus ---------------------------------------------------

bool TKR1F::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        QWidget* control = qobject_cast<QWidget*>(watched);
        // An event from a drop-down's inner edit is credited to the box, which is the control the
        // editor knows by number.
        if (control && !m_editor.NrOf(control))
            if (auto* combo = qobject_cast<QComboBox*>(control->parentWidget()); combo && m_editor.NrOf(combo))
                control = combo;
        if (control && m_editor.NrOf(control)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The drop-down's edit and the box both see the key; act once.
            if (qobject_cast<QComboBox*>(watched) && static_cast<QComboBox*>(watched)->lineEdit())
                return false;
            // True swallows the key: it has been dealt with and must not reach the control a
            // second time.
            if (KeyDownInEditor(control, key))
                return true;
            // Browsing, the arrows of a drop-down move through the list of
            // addresses' fields, not through its entries.
            if (auto* combo = qobject_cast<QComboBox*>(control);
                combo && Browsing() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                !(key->modifiers() & Qt::AltModifier))
                return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        // The filter sees the key here before the grid does, and it deletes the address only after
        // the question in miDeleteClick.
        if (watched == DBGrid1 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
            miDeleteClick();
        break;
    case QEvent::MouseButtonPress: {
        // The filter runs before the box handles the press. Editing has thus begun when the click
        // switches the tick, and the event still goes on to the box.
        if (auto* box = qobject_cast<QCheckBox*>(watched); box && m_editor.NrOf(box))
            EDBEdit43MouseDown();
        auto* maus = static_cast<QMouseEvent*>(event);
        // During an edit a click on another row is taken from the grid and left to
        // GridZeileWaehlen. Clicks on the current row, and clicks while browsing, reach the grid
        // as usual.
        if (DBGrid1 && watched == DBGrid1->viewport() && maus->button() == Qt::LeftButton && Editing()) {
            const QModelIndex zeile = DBGrid1->indexAt(maus->position().toPoint());
            if (db::Query* q = QMain(); zeile.isValid() && q && zeile.row() != q->CurrentRow()) {
                GridZeileWaehlen(zeile);
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        QWidget* control = qobject_cast<QWidget*>(watched);
        if (control && !m_editor.NrOf(control))
            control = qobject_cast<QComboBox*>(control->parentWidget());
        // Queued, so that the control first finishes its own double click, which selects a word;
        // the marking done afterwards then stands. The QPointer becomes null if the control is
        // destroyed in between. Check boxes are left out because the press has already started
        // their edit.
        if (control && m_editor.NrOf(control) && !qobject_cast<QCheckBox*>(control))
            QMetaObject::invokeMethod(this, [this, c = QPointer<QWidget>(control)] { EDBEdit1DblClick(c); },
                                      Qt::QueuedConnection);
        break;
    }
    case QEvent::FocusIn:
        if (auto* w = qobject_cast<QWidget*>(watched); w && (m_editor.NrOf(w) || w == DBGrid1))
            SetEditColor();
        break;
    case QEvent::ToolTip:
    case QEvent::StatusTip:
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this && !w->toolTip().isEmpty()) {
            AppHint(w->toolTip());
            // With hints off only the pop-up is suppressed; the text has already gone to AppHint
            // in the line before.
            if (event->type() == QEvent::ToolTip && !m_showHint)
                return true;
        }
        break;
    case QEvent::WindowActivate:
        // Back in the window: the picture of the shown address, whose file
        // may have changed meanwhile.
        if (watched == this && m_showDone)
            ShowBild(EditText(EDBEditName(59)));
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TKR1F::KeyDownInEditor(QWidget* control, QKeyEvent* event)
{
    TAdressTaste taste;
    taste.CodeEdit = 760;
    taste.CodeMemo = 765;
    db::Query* q = QMain();
    // Controls that take no typed input have no input kind; their keys are left to normal
    // handling.
    if (!EingabeArtOf(control, taste.Art) || !q)
        return false;
    // The condition is true only for an open query that is not being edited. The callback starts
    // the edit, so a key that changes nothing can leave the record in browsing.
    return AdressTasteImBrowse(control, taste, event, q->Active() && !Editing(), [this] { miEditClick(); });
}

void TKR1F::EDBEdit43MouseDown()
{
    // Errors are swallowed here, because the mouse press must still reach the check box.
    try {
        if (QMain() && QMain()->Active() && !Editing())
            miEditClick();
    } catch (...) {
    }
}

void TKR1F::EDBEdit1Exit(QWidget* control)
{
    if (db::Query* q = QMain(); q && KRDB)
        AdressFeldVerlassen(control, *KRDB, *q);
}

void TKR1F::miDeleteTextClick()
{
    guarded(790, QStringLiteral("Fehler beim Löschen des Textes."), Report::Box, [&] {
        QWidget* control = FocusedEditorControl();
        if (!control)
            return;
        int start = 0;
        int length = 0;
        // The order matters: remember the selection, start the edit, restore the selection, then
        // delete. Starting the edit can refresh the control, and without the restore the wrong
        // text or none would go.
        RememberSelection(control, start, length);
        QTextCursor memoCursor;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memoCursor = memo->textCursor();
        miEditClick();
        RestoreSelection(control, start, length);
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
            // Without a selection del() removes the character to the right of the cursor.
            combo->lineEdit()->del();
            // Qt sends textEdited only for input by the user, not for del() called from code. It
            // is sent by hand so that its listeners treat the deletion like typing.
            emit combo->lineEdit()->textEdited(combo->lineEdit()->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->del();
            emit edit->textEdited(edit->text());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            memo->setTextCursor(memoCursor);
            // Unlike del() in a line edit, this removes nothing when no text is selected.
            memo->textCursor().removeSelectedText();
        }
    });
}

// ---- Colours ------------------------------------------------------------------

void TKR1F::ClearEditColor()
{
    guarded(220, QStringLiteral("Fehler in ClearEditColor."), Report::LogAndBox,
            [&] { ClearAdressEditColor(m_editor, *this); });
}

void TKR1F::CheckDateFields()
{
    // Before the window is shown there is nothing to colour, and the check would be wasted.
    if (!isVisible())
        return;
    guarded(230, QStringLiteral("Fehler beim Überprüfen des Datums."), Report::LogAndBox,
            [&] { CheckAdressDatumsfelder(m_editor, QMain(), FieldEventsActive); });
}

void TKR1F::SetEditColor()
{
    guarded(225, QStringLiteral("Fehler in SetEditColor."), Report::LogAndBox, [&] {
        // Clearing has to come first, as it would wipe the date and focus colours painted by the
        // next two steps.
        ClearEditColor();
        CheckDateFields();
        PaintAdressEditFocus(m_editor, QApplication::focusWidget());
    });
}

void TKR1F::SetOberflaeche()
{
    guarded(210, QStringLiteral("Fehler beim Zuweisen der Oberflächeneigenschaften."), Report::LogAndBox,
            [&] { SetAdressLabelPanels(m_editor, DBGrid1); });
}

void TKR1F::SetHint(bool value)
{
    guarded(485, QStringLiteral("Fehler in SetHint."), Report::Box, [&] {
        // The tool tips stay set on the controls; with hints off the window
        // lets none of them show (the status bar still gets the text).
        m_showHint = value;
        SetPanelHints();
    });
}

// ---- Drop-downs -----------------------------------------------------------

void TKR1F::EDBEdit11DropDown()
{
    guarded(803, QStringLiteral("Die Namenstagsliste enthält keine Einträge."), Report::Box, [&] {
        QComboBox* combo = m_editor.Combo(11);
        const QString text = combo->currentText();
        // clear() also empties the typed text, which is why it was read before and is put back at
        // the end. The blocker lasts until then, so neither the refill nor the restored text looks
        // like an entry by the user.
        const QSignalBlocker blocker(combo);
        combo->clear();
        // The proposals depend on the first name as it now stands in control 3, even if it has not
        // been saved.
        combo->addItems(NamenstageZuVorname(Listen.NamenstagListe, EditText(EDBEditName(3))));
        combo->setEditText(text);
    });
}

void TKR1F::EDBEdit15DropDown()
{
    // Both e-mail boxes share one filling routine and differ in box number and error number.
    EMailDropDown(15, QStringLiteral("Email"), 805, QStringLiteral("Fehler in EDBEdit 15."));
}

void TKR1F::EDBEdit35DropDown()
{
    EMailDropDown(35, QStringLiteral("Email2"), 806, QStringLiteral("Fehler in EDBEdit35."));
}

// What the editor shows for a field: the typed text, which may not have
// reached the field yet.
QString TKR1F::EditorWert(const QString& feld) const
{
    if (const QWidget* control = m_editor.ControlOfField(feld))
        return ui::DataBinding::ControlText(control);
    // Only fields without a control come here. A closed query gives an empty text instead of an
    // error.
    const db::Query* q = QMain();
    return q && q->Active() ? q->FieldByName(feld).AsString() : QString();
}

void TKR1F::EMailDropDown(int nr, const QString& feld, int fehlercode, const QString& fehlertext)
{
    guarded(fehlercode, fehlertext, Report::Box, [&] {
        db::Query* q = QMain();
        if (!q || !q->Active())
            return;
        FillEMailVorschlaege(m_editor, m_editor.Combo(nr), Listen.EMailListe);
    });
}

void TKR1F::EDBEdit72DropDown()
{
    guarded(900, QStringLiteral("Fehler in EDBEdit72DropDown."), Report::Box, [&] {
        db::Query* q = QMain();
        if (!q || !q->Active())
            return;
        // Reads through EditorWert, so a name typed a moment ago already shapes the proposed
        // salutations.
        const auto wert = [this](const char* feld) { return EditorWert(QLatin1String(feld)); };
        QComboBox* combo = m_editor.Combo(72);
        // Used twice: as an argument for the proposals and as the text restored after the list was
        // cleared.
        const QString aktuell = ui::DataBinding::ControlText(combo);
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(BriefanredeVorschlaege(wert("Anrede"), wert("Titel"), wert("Vorname"), wert("Vorname2"),
                                               wert("Nachname"), aktuell));
        combo->setEditText(aktuell);
    });
}

void TKR1F::PageControl2Change()
{
    QTabBar* bar = m_editor.PageControl2->tabBar();
    // An invalid QColor gives a tab its default colour back. All tabs are reset first, so the page
    // left behind loses its highlight, also when the option has been switched off.
    for (int i = 0; i < bar->count(); ++i)
        bar->setTabTextColor(i, QColor());
    if (Optionen.HighlightedTab)
        bar->setTabTextColor(m_editor.PageControl2->currentIndex(), QColor(0, 0, 128));
    // Keys typed after a page change must not go into a field of the page
    // that was left and is hidden now.
    QWidget* focus = QApplication::focusWidget();
    QWidget* seite = m_editor.PageControl2->currentWidget();
    // Focus is moved only if it lies inside these pages, outside the current one, and on a hidden
    // control. Focus elsewhere in the window, such as in the list, is left alone.
    if (focus && seite && m_editor.PageControl2->isAncestorOf(focus) && !seite->isAncestorOf(focus) &&
        !focus->isVisible())
        FocusFirstField(seite);
}

void TKR1F::FocusFirstField(QWidget* seite)
{
    // The focus chain is a ring, so the search ends when it comes back to the page itself. If no
    // control qualifies, the focus stays as it was.
    for (QWidget* w = seite->nextInFocusChain(); w && w != seite; w = w->nextInFocusChain()) {
        // isVisibleTo asks about visibility within the page, so a control counts even if the page
        // itself is not on screen yet.
        if (seite->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(seite)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// ---- Picture --------------------------------------------------------------

void TKR1F::SPBildpfadClick()
{
    const QString bisher = EditText(EDBEditName(59));
    const QString datei = ui::dialogs().openFileName(
        this, QStringLiteral("Bild auswählen"), bisher.isEmpty() ? QString() : bisher,
        QStringLiteral("Bilder (*.jpg *.jpeg *.png *.bmp *.gif);;Alle Dateien (*)"));
    if (datei.isEmpty())
        return;
    // The file is loaded as a test before anything is assigned; a file that is no readable picture
    // leaves the record and its path untouched.
    const QImage bild = ui::LoadPicture(datei);
    if (bild.isNull()) {
        ReportFehlercode(870, QStringLiteral("Bild kann nicht geöffnet werden!"), Report::Box);
        return;
    }
    SetBildpfad(datei);
    SetRecordControls();
}

void TKR1F::SetBildpfad(const QString& pfad)
{
    guarded(875, QStringLiteral("Bildpfad kann nicht zugewiesen werden."), Report::Box, [&] {
        // Must come before the new picture is loaded, since starting the edit refreshes the
        // display from the record.
        miEditClick();
        if (db::Query* q = QMain(); q && Editing())
            q->FieldByName(QStringLiteral("Bildpfad")).SetAsString(pfad);
        // Starting the edit showed the record's old picture again.
        m_bild = ui::LoadPicture(pfad);
        m_editor.BildPanelCaption->setText(m_bild.isNull() ? QStringLiteral("Bild kann nicht angezeigt werden!")
                                                           : QString());
        ScaleBild();
    });
}

void TKR1F::ShowBild(const QString& pfad)
{
    // The enlarged view is installed at start; its button waits for it.
    m_editor.SPShowBild->setEnabled(!pfad.isEmpty() && AdressDialoge.BildAnzeige);
    // No path and an unreadable file are kept apart: each has its own caption, and both empty the
    // label and shrink it to nothing.
    if (pfad.isEmpty()) {
        m_bild = QImage();
        m_editor.PMImage1->clear();
        m_editor.PMImage1->setGeometry(0, 0, 0, 0);
        m_editor.BildPanelCaption->setText(QStringLiteral("<Kein Bild vorhanden>"));
        return;
    }
    // A missing file or a folder gives a null image without an attempt to load it and ends in the
    // caption below.
    m_bild = QFileInfo(pfad).isFile() ? ui::LoadPicture(pfad) : QImage();
    if (m_bild.isNull()) {
        m_editor.PMImage1->clear();
        m_editor.PMImage1->setGeometry(0, 0, 0, 0);
        m_editor.BildPanelCaption->setText(QStringLiteral("Bild kann nicht angezeigt werden!"));
        return;
    }
    m_editor.BildPanelCaption->clear();
    ScaleBild();
}

void TKR1F::ScaleBild()
{
    guarded(880, QStringLiteral("Fehler beim Skalieren des Bildes."), Report::Box, [&] {
        // Each scaling starts from the full m_bild, not from the pixmap on screen, so repeated
        // resizing does not blur the picture further.
        const QRect rect = ScaleBildRect(m_bild.size(), m_editor.BildPanel->size());
        m_editor.PMImage1->setGeometry(rect);
        if (rect.isEmpty()) {
            m_editor.PMImage1->clear();
            return;
        }
        // The image is stretched to exactly this rectangle; its proportions are therefore up to
        // ScaleBildRect.
        m_editor.PMImage1->setPixmap(
            QPixmap::fromImage(m_bild.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        m_editor.PMImage1->show();
    });
}

// ---- Number generators -------------------------------------------------------

QString TKR1F::GetNextNummer(int art)
{
    // Stays empty if art is neither 1 nor 2, or if the generator fails.
    QString nummer;
    guarded(885, QStringLiteral("Fehler beim Erstellen der Nummer."), Report::LogAndBox, [&] {
        if (art == 1)
            nummer = NaechsteNummer(NrGenerator);
        else if (art == 2)
            nummer = NaechsteNummer(Nr2Generator);
    });
    return nummer;
}

void TKR1F::miNeueNummererzeugen1Click()
{
    NeueNummer(1, QStringLiteral("Nummer"), 890);
}

void TKR1F::miNeueNummer2erzeugen1Click()
{
    NeueNummer(2, QStringLiteral("Nummer2"), 895);
}

void TKR1F::NeueNummer(int art, const QString& feld, int fehlercode)
{
    guarded(fehlercode, QStringLiteral("Fehler beim Zuweisen der Nummer."), Report::Box, [&] {
        miEditClick();
        // The next number is drawn only once the record is being edited, so an edit that did not
        // start uses up none.
        if (db::Query* q = QMain(); q && Editing())
            q->FieldByName(feld).SetAsString(GetNextNummer(art));
    });
    SetRecordControls();
}

void TKR1F::SPAutoNummerClick()
{
    NrGenerator.AutoTID = m_editor.SPAutoNummer->isChecked();
    // A number can be set by hand only during an edit and with the automatic numbering off.
    // Switching it on disables the button at once, without waiting for the next record.
    m_editor.SPSetNummer->setEnabled(Editing() && !NrGenerator.AutoTID);
}

void TKR1F::SPAutoNummer2Click()
{
    Nr2Generator.AutoTID = m_editor.SPAutoNummer2->isChecked();
    // The second generator has its own switch and button, so the two numberings can be set
    // independently.
    m_editor.SPSetNummer2->setEnabled(Editing() && !Nr2Generator.AutoTID);
}
