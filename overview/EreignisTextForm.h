#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QKeyEvent;
class QMenu;
class QPushButton;
class QSplitter;

// The template being edited and whether the editor took it over.
struct TEreignisTextPos {
    QString Text;
    bool OK = false;
};
extern TEreignisTextPos EreignisTextPos;
// Width of the kind column of the list dialog, kept within one run (0: as designed).
extern int EreignisTextBreite;

// Puts piece into text at the selection (selStart, selLength; length 0:
// at pos): a blank goes in front unless the character before is one, and
// behind unless the next character is a blank or a punctuation mark;
// "[ENTER]" gets no blanks. Returns the new text; pos becomes the position
// after the piece.
QString EreignisTextEinfuegen(const QString& text, int& pos, int selStart, int selLength, const QString& piece);
// The placeholder around the caret ("<...>" or "[...]"): its start and
// length, or length 0 when the caret stands in none.
void PlatzhalterBeiCursor(const QString& text, int caret, int& start, int& length);

// " Ereignistextvorlagen bearbeiten": the kinds and their templates.
class TEreignisTextF : public QDialog {
    Q_OBJECT
public:
    explicit TEreignisTextF(QWidget* owner = nullptr);
    ~TEreignisTextF() override;

    void BBEditClick();
    void BBOkClick();
    void miVorlageClick();

    QListWidget* ListBoxBez = nullptr;
    QListWidget* ListBoxTexte = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBVorlage = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    QSplitter* Splitter1 = nullptr;
    QMenu* PMEreignistext = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fuellen();
};

// " Ereignistextvorlage bearbeiten": one template with its fields and
// variables.
class TEreignisDatensatzF : public QDialog {
    Q_OBJECT
public:
    TEreignisDatensatzF(const QString& bezeichnung, int vorlagenArt, QWidget* owner = nullptr);

    void BBInsertClick();
    void BBUndoClick();
    void BBOkClick();

    QLineEdit* EditText = nullptr;
    QListWidget* ListBoxFelder = nullptr;
    QListWidget* ListBoxVariablen = nullptr;
    QPushButton* BBInsert = nullptr;
    QPushButton* BBUndo = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    QMenu* PMFelder = nullptr;
    QMenu* PMVariablen = nullptr;
    QLabel* Label4 = nullptr;
    int CursorPos = 0;
    QStringList UndoListe;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetButtons();
};
