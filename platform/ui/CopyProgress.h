#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

// The window of a long file copy: its title, the file being copied, a bar
// of the bytes done and the button "&Abbrechen". Application-modal while
// shown, so that nothing else of the program runs while the caller copies
// and lets events run between its steps; closing it counts as a cancel.
class CopyProgressWindow : public QDialog {
public:
    explicit CopyProgressWindow(const QString& title, QWidget* parent = nullptr);

    // Shows the state (the window shows itself at the first call) and lets
    // pending events run, so that the window answers; false once the user
    // cancelled.
    bool Update(const QString& text, qint64 done, qint64 total);
    bool Cancelled() const { return m_cancelled; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};

} // namespace ui
