/*
 * Shows the progress of a copy and carries the user's wish to stop back to the copying code. The
 * caller calls Update between its steps; the call shows the state, runs waiting events and tells
 * whether to go on. The button, Escape and closing the window end in reject, which sets a flag
 * that is not cleared again, so one window serves one copy.
 */
#include "platform/ui/CopyProgress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

CopyProgressWindow::CopyProgressWindow(const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CopyProgressWindow"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Fortschritt"));
    m_bar->setRange(0, 1000);
    m_cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("Abbrechen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Leaves out QDialog::reject, so the window stays up until its owner takes it down.
void CopyProgressWindow::reject()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_text->setText(QStringLiteral("Wird abgebrochen..."));
}

bool CopyProgressWindow::Update(const QString& text, qint64 done, qint64 total)
{
    if (!isVisible() && !m_cancelled)
        show();
    if (!m_cancelled) {
        m_text->setText(text);
        // In thousandths: 300 of 1200 bytes gives 250. An unknown total of 0 shows an empty bar.
        m_bar->setValue(total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0);
    }
    // A click handled here may set m_cancelled, so the flag is read afterwards.
    QApplication::processEvents();
    return !m_cancelled;
}

} // namespace ui
