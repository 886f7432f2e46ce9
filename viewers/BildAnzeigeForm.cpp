/*
 * Shows one picture file in a modal dialog. ShowBildAnzeige sets the path and title before the
 * dialog runs; the show event then loads the file into m_bild, and a resize only recomputes the
 * geometry from that image without reading the file again. The label stretches its pixmap to its
 * own size, so the proportions rest entirely on the rectangle FitBild gives it.
 */
#include "viewers/BildAnzeigeForm.h"

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/BildFit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"

TBildAnzeigeF::TBildAnzeigeF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TBildAnzeigeF"));
    resize(658, 534);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(8, 8, 8, 0);
    BildPanel = new QFrame(this);
    BildPanel->setObjectName(QStringLiteral("BildPanel"));
    BildPanel->setFrameShape(QFrame::Box);
    BildPanel->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* kopieren = new QAction(QStringLiteral("Kopieren"), BildPanel);
    kopieren->setObjectName(QStringLiteral("Kopieren1"));
    connect(kopieren, &QAction::triggered, this, [this] { Kopieren1Click(); });
    BildPanel->addAction(kopieren);
    // The picture label and the text label are children of BildPanel without a layout; FitBild
    // places both by hand.
    PMImage1 = new QLabel(BildPanel);
    PMImage1->setObjectName(QStringLiteral("PMImage1"));
    PMImage1->setScaledContents(true);
    m_text = new QLabel(BildPanel);
    m_text->setObjectName(QStringLiteral("BildPanelCaption"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->hide();
    haupt->addWidget(BildPanel, 1);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    auto* ok = new QPushButton(QStringLiteral("  &OK"), this);
    ok->setObjectName(QStringLiteral("BBOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    unten->addWidget(ok);
    haupt->addLayout(unten);
}

void TBildAnzeigeF::FormShow()
{
    QString fehler;
    m_bild = ui::LoadPicture(BildDatei, &fehler);
    // A file that cannot be read shows the panel's text, not an error box.
    m_text->setText(m_bild.isNull() ? QStringLiteral("Bild kann nicht angezeigt werden!") : QString());
    m_text->setVisible(m_bild.isNull());
    PMImage1->setPixmap(m_bild.isNull() ? QPixmap() : QPixmap::fromImage(m_bild));
    FitBild();
}

void TBildAnzeigeF::FitBild()
{
    m_text->setGeometry(BildPanel->rect());
    const QRect r = ScaleBildRect(m_bild.size(), BildPanel->size());
    // An empty rectangle hides the label, so nothing is drawn over the text that replaces a
    // missing picture.
    PMImage1->setGeometry(r);
    PMImage1->setVisible(!r.isEmpty());
}

void TBildAnzeigeF::Kopieren1Click()
{
    // A failed load leaves a null image of width 0; the clipboard then keeps its content.
    if (m_bild.width() > 0)
        QGuiApplication::clipboard()->setImage(m_bild);
}

void TBildAnzeigeF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TBildAnzeigeF::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitBild();
}

void ShowBildAnzeige(QWidget* owner, const QString& datei, const QString& caption)
{
    // BildDatei must be set before execModal, because the show event reads it.
    TBildAnzeigeF form(owner);
    form.BildDatei = datei;
    form.setWindowTitle(caption);
    ui::dialogs().execModal(form);
}
