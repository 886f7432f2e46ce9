#include "core/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

#include "core/Globals.h"
#include "core/ModalOeffner.h"
#include "platform/ui/Dialogs.h"

QPointer<TProgressF> ProgressF;

TProgressF::TProgressF(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ProgressF"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(421, 82);

    auto* outer = new QWidget(this);
    outer->setObjectName(QStringLiteral("Panel1"));
    outer->setAutoFillBackground(true);
    QPalette framePalette = outer->palette();
    framePalette.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    outer->setPalette(framePalette);
    auto* outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(outer);

    auto* inner = new QWidget(outer);
    inner->setObjectName(QStringLiteral("Panel2"));
    inner->setAutoFillBackground(true);
    inner->setPalette(palette());
    auto* frame = new QVBoxLayout(outer);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(inner);

    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(8, 10, 6, 6);
    Label1 = new QLabel(inner);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    Label1->setFont(font);
    ProgressBar1 = new QProgressBar(inner);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setFixedHeight(25);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(Label1);
    layout->addStretch();
    layout->addWidget(ProgressBar1);

    // FormCreate
    Label1->setText(QStringLiteral("0 % der Funktion bearbeitet."));
}

int ProgressPosition(int total, int done)
{
    total = std::max(total, 1);
    done = std::max(done, 1);
    const double position = std::nearbyint(double(done) / double(total) * 100.0);
    return int(std::clamp(position, 0.0, 100.0));
}

void TProgressF::SetProgress(int total, int done, const QString& text)
{
    try {
        // Painted here and now, without processing events: the work that
        // drives the bar may run in a part (platform/teile), inside which no
        // input and no other part may run.
        ProgressBar1->setValue(ProgressPosition(total, done));
        Label1->setText(QString::number(ProgressBar1->value()) + QStringLiteral(" %  ") + text);
        if (!isVisible())
            ui::dialogs().showModeless(*this);
        if (isVisible())
            repaint();
    } catch (...) {
        // The operation that drives the bar must never fail because of it.
    }
}

QString TProgressF::LabelText() const
{
    return Label1->text();
}

int TProgressF::Position() const
{
    return ProgressBar1->value();
}

void TProgressF::closeEvent(QCloseEvent* event)
{
    event->accept(); // WA_DeleteOnClose frees the window
}

TProgressF* CreateProgressForm(QWidget* owner)
{
    ProgressF = new TProgressF(owner);
    ZentriereUeber(*ProgressF, owner ? owner->window() : nullptr);
    // Work done while the program starts (an upgrade, the first overview)
    // runs before the main window is there; its progress box stays all but
    // invisible instead of flashing up alone on the screen.
    if (!KRStart.StartFertig)
        ProgressF->setWindowOpacity(1.0 / 255);
    return ProgressF;
}

void SetProgress(int total, int done, const QString& text)
{
    if (ProgressF)
        ProgressF->SetProgress(total, done, text);
}
