#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of exports and imports: a text, a bar and
// "Abbrechen". Step() reports progress and tells whether to go on.
class TTransferFortschrittF : public QWidget {
    Q_OBJECT
public:
    explicit TTransferFortschrittF(QWidget* owner = nullptr);

    // Done of Total with the text; false once the user pressed Abbrechen.
    bool Step(int total, int done, const QString& text);
    void Abbrechen() { m_abgebrochen = true; }
    bool Abgebrochen() const { return m_abgebrochen; }

    QPushButton* BBAbbrechen = nullptr;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QElapsedTimer m_takt;
    bool m_abgebrochen = false;
};
