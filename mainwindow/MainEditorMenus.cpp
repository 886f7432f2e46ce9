// The pop-up menus of the address editor's entry fields: PMEDBEdit for the
// writable fields, PMEDBEdit2 for the read-only calculated and weekday
// fields (in place of the toolkit's own menu).

#include "mainwindow/Main.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/shared/SharedStrings.h"
#include "mainwindow/AdressListe.h"

namespace {

// Finds the widget that takes the text and the right click. For an editable combo box that is its
// inner line edit; a non-editable one has none, so the result is null, as it is for a null
// control. Callers must test for it.
QWidget* textWidgetOf(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return control;
}

} // namespace

// Creates both menus and hooks them to the entry fields. The actions are not kept in members:
// PMEDBEditPopup and PMEDBEdit2Popup find them again by object name, so a name changed here must
// change there too, or the entry silently keeps its last state.
void TKR1F::BuildEditorMenus()
{
    const auto eintrag = [this](QMenu* menu, const char* name, const char* caption, auto befehl) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, befehl);
        return a;
    };
    PMEDBEdit = new QMenu(this);
    PMEDBEdit->setObjectName(QStringLiteral("PMEDBEdit"));
    eintrag(PMEDBEdit, "pmiDatensatzbearbeiten2", "&Datensatz bearbeiten", [this] { miEditClickFrom(nullptr); });
    PMEDBEdit->addSeparator();
    eintrag(PMEDBEdit, "pmiCut", "&Ausschneiden", [this] { miCutClick(); });
    eintrag(PMEDBEdit, "pmiCopy", "&Kopieren", [this] { miCopyClick(); });
    eintrag(PMEDBEdit, "pmiPaste", "&Einfügen", [this] { miPasteClick(); });
    eintrag(PMEDBEdit, "pmiMarkieren", "Alles &markieren", [this] { miMarkierenClick(); });
    eintrag(PMEDBEdit, "pmiDeleteText", "&Löschen", [this] { miDeleteTextClick(); });
    PMEDBEdit->addSeparator();
    eintrag(PMEDBEdit, "pmiUndo", "&Rückgängig", [this] { miUndo1Click(); });

    PMEDBEdit2 = new QMenu(this);
    PMEDBEdit2->setObjectName(QStringLiteral("PMEDBEdit2"));
    eintrag(PMEDBEdit2, "pmiDatensatzbearbeiten3", "&Datensatz bearbeiten", [this] { miEditClickFrom(nullptr); });
    PMEDBEdit2->addSeparator();
    eintrag(PMEDBEdit2, "pmiCopy2", "&Kopieren", [this] { miCopyClick(); });
    eintrag(PMEDBEdit2, "pmiMarkieren2", "Alles &markieren", [this] { miMarkierenClick(); });

    // Binds one field. The inner lambda keeps two pointers: control, the field as the editor knows
    // it, for focus and states, and w, the widget that was clicked, for the read-only test and the
    // screen position. They differ for combo boxes.
    const auto anbinden = [this](QWidget* control) {
        QWidget* w = textWidgetOf(control);
        if (!w)
            return;
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, control, w](const QPoint& p) {
            // The order matters: focus moves to the clicked field first, then the clipboard states
            // are refreshed, and then the popup method reads them from m_clipboardButtons.
            // Swapped, the menu could show the states of the field that had the focus before.
            control->setFocus(Qt::PopupFocusReason);
            SysTimerTimer(); // the clipboard states of this field
            const auto* edit = qobject_cast<QLineEdit*>(w);
            // A read-only line edit gets PMEDBEdit2. A memo is no QLineEdit, so edit is null and
            // it gets PMEDBEdit even when it is read-only.
            QMenu* menu = edit && edit->isReadOnly() ? PMEDBEdit2 : PMEDBEdit;
            if (menu == PMEDBEdit)
                PMEDBEditPopup(control);
            else
                PMEDBEdit2Popup(control);
            // The point p is relative to w, not to control, so w must map it. popup() returns at
            // once, which is why the entries are set up before it.
            menu->popup(w->mapToGlobal(p));
        });
    };
    for (const TAdressFeld& f : AdressFelder())
        anbinden(m_editor.Edit[f.Nr]);
    for (QLineEdit* w : m_editor.Wochentag)
        if (w)
            anbinden(w);
}

// Sets the entries of the writable fields' menu just before it opens. It starts from the states in
// m_clipboardButtons, then lets a line edit overrule Copy and Mark all with its own selection, so
// the later calls of setze win.
void TKR1F::PMEDBEditPopup(QWidget* control)
{
    guarded(795, QStringLiteral("Fehler im Popupmenü EDBEdit."), Report::Box, [&] {
        const auto setze = [this](const char* name, bool an) {
            if (QAction* a = PMEDBEdit->findChild<QAction*>(QLatin1String(name)))
                a->setEnabled(an);
        };
        setze("pmiDatensatzbearbeiten2", SPEdit->isEnabled() && DataPage());
        setze("pmiCut", m_clipboardButtons.Cut);
        setze("pmiCopy", m_clipboardButtons.Copy);
        setze("pmiPaste", m_clipboardButtons.Paste);
        setze("pmiMarkieren", m_clipboardButtons.MarkAll);
        bool auswahl = false;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            auswahl = combo->lineEdit() && !combo->lineEdit()->selectedText().isEmpty();
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            auswahl = edit->hasSelectedText();
            setze("pmiCopy", auswahl);
            // Mark all is offered while nothing is selected and there is text. With "Berlin" in
            // the field and "Ber" selected, Copy is on and Mark all off; with nothing selected it
            // is the reverse; in an empty field both are off.
            setze("pmiMarkieren", !auswahl && !edit->text().isEmpty());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            auswahl = memo->textCursor().hasSelection();
        }
        setze("pmiDeleteText", auswahl);
        setze("pmiUndo", UndoMoeglich(control));
    });
}

void TKR1F::PMEDBEdit2Popup(QWidget* control)
{
    guarded(800, QStringLiteral("Fehler im Popupmenü EDBEdit 2."), Report::Box, [&] {
        const auto setze = [this](const char* name, bool an) {
            if (QAction* a = PMEDBEdit2->findChild<QAction*>(QLatin1String(name)))
                a->setEnabled(an);
        };
        setze("pmiDatensatzbearbeiten3", SPEdit->isEnabled() && DataPage());
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            setze("pmiCopy2", edit->hasSelectedText());
            setze("pmiMarkieren2", !edit->hasSelectedText() && !edit->text().isEmpty());
        }
    });
}

// ---- The address grid's pop-up ------------------------------------------------

void TKR1F::BuildGridMenu()
{
    // The menu must already exist as a child of the window; the entries are appended below those
    // it has. If it is missing, nothing is built.
    auto* menu = findChild<QMenu*>(QStringLiteral("PMDBGrid1"));
    if (!menu)
        return;
    // Entries start disabled. The aboutToShow handler below enables the three whose actions it
    // captures, so a new entry with a command needs a line there as well.
    const auto eintrag = [menu](const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setEnabled(false);
        return a;
    };
    menu->addSeparator();
    QAction* eingabe = eintrag("pmiInEingabereihenfolge1", "Alle Adressen in &Eingabereihenfolge");
    QAction* benutzer = eintrag("pmiAlleBenutzerdefiniert1", "Alle Adressen mit aktuell &benutzerdefinierter Sortierung");
    eintrag("pmiSortierung", "&Sortierreihenfolge definieren...");
    menu->addSeparator();
    QAction* loeschen = eintrag("pmiDelete", "Datensatz l&öschen");
    eintrag("pmiDatensatzkopie", "Datensatzkopie erstellen...");
    eintrag("pmiPostanschriftkopieren1", "Postanschrift in Windows-Zwischenablage kopieren");
    menu->addSeparator();
    eintrag("pmiAngezeigteFelder1", "S&palteneigenschaften bearbeiten...");
    eintrag("pmiDBGrid1Einstellungen", "Einstellungen für Datengitter bearbeiten...");
    connect(eingabe, &QAction::triggered, this, [this] { if (m_adressListe) m_adressListe->miInEingabereihenfolge1Click(); });
    connect(benutzer, &QAction::triggered, this, [this] { if (m_adressListe) m_adressListe->miAlleBenutzerdefiniert1Click(); });
    connect(loeschen, &QAction::triggered, this, [this] { miDeleteClick(); });
    connect(menu, &QMenu::aboutToShow, this, [this, eingabe, benutzer, loeschen] {
        guarded(835, QStringLiteral("Fehler im Popupmenü DBGrid 1."), Report::Box, [&] {
            const QAction* alle = action("TBAlleAdressen");
            // A missing TBAlleAdressen action does not block: alle is then null and the existence
            // of m_adressListe alone decides. If the action exists, it must be enabled too.
            const bool alleFrei = m_adressListe && (!alle || alle->isEnabled());
            eingabe->setEnabled(alleFrei);
            benutzer->setEnabled(alleFrei);
            loeschen->setEnabled(SPDelete->isEnabled() && !DBOperationActive);
            if (QAction* m = action("pmiDatensatzmarkieren1"))
                m->setEnabled(!DBOperationActive);
        });
    });
}

// ---- The label panels: sort hints and pop-up ------------------------------------

void TKR1F::SetPanelHints()
{
    for (const TAdressFeld& f : AdressFelder()) {
        QLabel* panel = m_editor.Panel[f.Nr];
        if (!panel || f.Nr == 16) // the remark sorts nothing
            continue;
        // No blank stands before "sortieren" because the label text brings its own padding:
        // SetBeschriftungsPanels writes one blank before the caption and two after it. Hence the
        // labels must be set before this runs.
        panel->setToolTip(QStringLiteral("Nach ") + UpperCaseUmlaut(panel->text()) + QStringLiteral("sortieren"));
    }
}

// One menu serves all the labels, so m_bPanelNr carries which one was clicked, from the right
// click through PMBPanelPopup to the triggered entry.
void TKR1F::BuildPanelMenu()
{
    PMBPanel = new QMenu(this);
    PMBPanel->setObjectName(QStringLiteral("PMBPanel"));
    const auto eintrag = [this](const char* name, const char* caption) {
        QAction* a = PMBPanel->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setEnabled(false);
        return a;
    };
    eintrag("pmiFeldbeschriftungbearbeiten1", "&Feldbeschriftung bearbeiten...");
    QAction* feld = eintrag("pmiFeldZuSortierung1", "Datenfeld zu Sortierreihenfolge hinzufügen");
    eintrag("pmiSortierreihenfolgedefinieren1", "&Sortierreihenfolge definieren...");
    eintrag("pmiBenutzeroberflaeche1", "Benutzeroberfläche anpassen...");
    connect(feld, &QAction::triggered, this, [this] {
        if (m_adressListe && m_bPanelNr > 0 && m_editor.Panel[m_bPanelNr])
            m_adressListe->SetSortierungAusPanel(CaptionToFeldName(m_editor.Panel[m_bPanelNr]->text().trimmed()), true);
    });
    for (const TAdressFeld& f : AdressFelder()) {
        QLabel* panel = m_editor.Panel[f.Nr];
        if (!panel)
            continue;
        panel->setContextMenuPolicy(Qt::CustomContextMenu);
        // The number is copied into the lambda because f belongs to the loop. m_bPanelNr must be
        // set before PMBPanelPopup, which reads it.
        connect(panel, &QWidget::customContextMenuRequested, this, [this, panel, nr = f.Nr](const QPoint& p) {
            m_bPanelNr = nr;
            PMBPanelPopup();
            PMBPanel->popup(panel->mapToGlobal(p));
        });
    }
}

void TKR1F::PMBPanelPopup()
{
    guarded(935, QStringLiteral("Fehler in PMPanelPopup."), Report::Box, [&] {
        QAction* feld = PMBPanel->findChild<QAction*>(QStringLiteral("pmiFeldZuSortierung1"));
        if (m_bPanelNr <= 0 || !m_editor.Panel[m_bPanelNr] || !feld)
            return;
        const QString caption = m_editor.Panel[m_bPanelNr]->text().trimmed();
        const QString name = CaptionToFeldName(caption);
        feld->setVisible(name.compare(QLatin1String("Bemerk"), Qt::CaseInsensitive) != 0);
        // Empty parts are dropped, so an empty index gives an empty list. contains() compares
        // whole entries: with "Firma2,Ort" the field Firma is not found, while "ort" is, since
        // case is ignored.
        const QStringList index = Sortierung.Index.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The index counts only while Sortierung.Sortierung is 1; with another value the entry
        // offers to add the field, even if its name is in the index.
        const bool drin = Sortierung.Sortierung == 1 &&
                          index.contains(name, Qt::CaseInsensitive);
        feld->setText(QStringLiteral("Datenfeld ") + UpperCaseUmlaut(caption) +
                      (drin ? QStringLiteral(" aus Sortierreihenfolge entfernen")
                            : QStringLiteral(" zu Sortierreihenfolge hinzufügen")));
        feld->setEnabled(!DBOperationActive && FieldEventsActive && m_adressListe);
    });
}
