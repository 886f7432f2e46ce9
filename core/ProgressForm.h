#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The one progress window: a borderless box with a text line and a bar
// from 0 to 100 %, driven step by step by long operations.
class TProgressF : public QWidget {
    Q_OBJECT
public:
    explicit TProgressF(QWidget* owner = nullptr);

    // Shows Done of Total with the text; never throws.
    void SetProgress(int total, int done, const QString& text);

    QString LabelText() const;
    int Position() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

// The window in use. It frees itself when closed; the pointer then reads
// null, so a late SetProgress does nothing instead of touching freed memory.
extern QPointer<TProgressF> ProgressF;

// Creates the (hidden) window centred on the owner's window and makes it
// the one in use.
TProgressF* CreateProgressForm(QWidget* owner);

// Updates the window in use, if there is one.
void SetProgress(int total, int done, const QString& text);

// Position of Done of Total in percent, halves to even, clamped to 0..100.
int ProgressPosition(int total, int done);
