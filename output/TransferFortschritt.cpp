/*
 * Shows itself on construction and is then driven by the working loop, which calls Step and stops
 * once it returns false. There is no thread: the button's click is handled only while Step pumps
 * events.
 */
#include "output/TransferFortschritt.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ProgressForm.h"
#include "platform/ui/Dialogs.h"

TTransferFortschrittF::TTransferFortschrittF(QWidget* owner) : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("TTransferFortschrittF"));
    setWindowModality(Qt::ApplicationModal);
    m_label = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    BBAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BBAbbrechen->setObjectName(QStringLiteral("BBAbbrechen"));
    connect(BBAbbrechen, &QPushButton::clicked, this, [this] { m_abgebrochen = true; });
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_label);
    l->addWidget(m_bar);
    l->addWidget(BBAbbrechen, 0, Qt::AlignHCenter);
    resize(420, 120);
    ui::dialogs().showModeless(*this);
    m_takt.start();
}

bool TTransferFortschrittF::Step(int total, int done, const QString& text)
{
    // Repainting every record would cost more than the work itself.
    if (m_takt.elapsed() >= 100 || done >= total) {
        // Reaching the total skips the 100 ms wait, so the final state is shown even after a quick
        // run.
        m_takt.restart();
        m_bar->setValue(ProgressPosition(total, done));
        m_label->setText(QStringLiteral("%1 von %2 ").arg(done).arg(total) + text);
        // Delivers a pending click, which sets m_abgebrochen in time for the return below.
        QApplication::processEvents();
    }
    return !m_abgebrochen;
}
