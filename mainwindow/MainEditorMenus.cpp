// The pop-up menus of the address editor's entry fields: PMEDBEdit for the
// writable fields, PMEDBEdit2 for the read-only calculated and weekday
// fields (in place of the toolkit's own menu).

#include "mainwindow/Main.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/Fehlercode.h"

namespace {

QWidget* textWidgetOf(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return control;
}

} // namespace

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

    const auto anbinden = [this](QWidget* control) {
        QWidget* w = textWidgetOf(control);
        if (!w)
            return;
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, control, w](const QPoint& p) {
            control->setFocus(Qt::PopupFocusReason);
            SysTimerTimer(); // the clipboard states of this field
            const auto* edit = qobject_cast<QLineEdit*>(w);
            QMenu* menu = edit && edit->isReadOnly() ? PMEDBEdit2 : PMEDBEdit;
            if (menu == PMEDBEdit)
                PMEDBEditPopup(control);
            else
                PMEDBEdit2Popup(control);
            menu->popup(w->mapToGlobal(p));
        });
    };
    for (const TAdressFeld& f : AdressFelder())
        anbinden(m_editor.Edit[f.Nr]);
    for (QLineEdit* w : m_editor.Wochentag)
        if (w)
            anbinden(w);
}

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
