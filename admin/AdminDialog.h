#pragma once

#include <QDialog>
#include <QStringList>

#include <initializer_list>

class QLabel;
class QLayout;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;

// What the administration dialogs share: component names, F1 and the help
// button on the dialog's topic, button hints by the ShowHint option, and
// the caption list of a data kind.
class TAdminDialog : public QDialog {
    Q_OBJECT
public:
    TAdminDialog(QWidget* owner, const char* objectName, const QString& caption, int helpContext);
    ~TAdminDialog() override;

    int HelpContextNr() const { return m_helpContext; }

protected:
    QPushButton* Knopf(const char* name, const QString& text);
    QLabel* Beschriftung(const QString& text, QWidget* fuer = nullptr);
    QListWidget* Liste(const char* name);
    // One item of a list box's pop-up menu: it runs the button of the same
    // role; no button makes a separator.
    struct TPopupEintrag {
        const char* name;
        const char* text;
        QPushButton* knopf;
    };
    // The list box's pop-up menu; each item copies its button's enabled
    // state when the menu opens.
    QMenu* Popup(QListWidget* liste, const char* name, std::initializer_list<TPopupEintrag> eintraege);
    // Hints of every button on or off by Optionen.ShowHint.
    void SetButtonHints();
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_helpContext;
};

// The caption list ("caption=field" lines) of a data kind: 0 addresses,
// 1 appointments, 2 tasks, 3 notes.
QStringList& CaptionListe(int datenArt);

// The selected row of a list box, -1 without one.
int SelectedRow(const QListWidget* liste);
// Selects one row (clearing the others); -1 clears.
void SelectRow(QListWidget* liste, int row);
