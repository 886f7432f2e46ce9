/*
 * Shows a paginated report in a dialog, one page at a time, with paging, zoom, printing and PDF
 * export. Paging and zooming store the new page or zoom and then call refresh(), which updates the
 * label and buttons and renders the current page. A zoom of 0 means "fit the window", so in that
 * mode resizing and showing the dialog render again as well. Printing and PDF export work from the
 * report and page model, not from the rendered picture.
 */
#include "platform/report/PreviewDialog.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/report/Render.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/SpecialFolders.h"
#include "platform/ui/Bildschirm.h"

namespace report {

PreviewDialog::PreviewDialog(const Report& report, const PageModel& model, QWidget* parent)
    : QDialog(parent), m_report(report), m_model(model)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Druckvorschau") : report.title);

    auto* bar = new QHBoxLayout;
    // Adds each button to the bar as it is created, so the order of the calls is the order from
    // left to right.
    auto button = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Push buttons in a QDialog are auto-default, and Enter would press one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    m_first = button("BBErste", QStringLiteral("|<"), QStringLiteral("Erste Seite (Pos1)"));
    m_prev = button("BBZurueck", QStringLiteral("<"), QStringLiteral("Vorige Seite (Bild auf)"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LSeite"));
    bar->addWidget(m_pageLabel);
    m_next = button("BBWeiter", QStringLiteral(">"), QStringLiteral("Nächste Seite (Bild ab)"));
    m_last = button("BBLetzte", QStringLiteral(">|"), QStringLiteral("Letzte Seite (Ende)"));
    auto* zoom = new QComboBox(this);
    zoom->setObjectName(QStringLiteral("CBZoom"));
    // The item data is the percentage passed to setZoom, with 0 for fitting. Adding the first item
    // already changes the current index, but the signal is connected only further down.
    zoom->addItem(QStringLiteral("Ganze Seite"), 0);
    for (int z : {50, 75, 100, 150, 200})
        zoom->addItem(QString::number(z) + QStringLiteral(" %"), z);
    bar->addWidget(zoom);
    bar->addStretch();
    QPushButton* print = button("BBDrucken", QStringLiteral("&Drucken..."), QStringLiteral("Bericht drucken"));
    QPushButton* pdf = button("BBPdf", QStringLiteral("Als &PDF speichern..."), QStringLiteral("Bericht als PDF-Datei speichern"));
    QPushButton* close = button("BBSchliessen", QStringLiteral("&Schließen"), QString());

    // Created without a parent because setWidget() hands it to the scroll area.
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("Seite"));
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    // Lets the label grow to the visible area, so a small page is centred, while a larger one can
    // be scrolled.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_model.pageCount() - 1); });
    connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom](int i) { setZoom(zoom->itemData(i).toInt()); });
    connect(print, &QPushButton::clicked, this, &PreviewDialog::printClick);
    connect(pdf, &QPushButton::clicked, this, &PreviewDialog::pdfClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because refresh() uses the label, the buttons, the scroll area and the layout.
    refresh();
}

void PreviewDialog::showPage(int page)
{
    // Callers may pass a page out of range: with 5 pages, 7 becomes 4 and -1 becomes 0. The inner
    // max keeps the upper bound at 0 when there are no pages, since clamp needs bounds in order.
    page = std::clamp(page, 0, std::max(0, m_model.pageCount() - 1));
    // The same page is skipped only if a picture is already there.
    if (page == m_page && !m_view->pixmap().isNull())
        return;
    m_page = page;
    refresh();
}

void PreviewDialog::setZoom(int percent)
{
    // Negative values count as 0, the fit mode.
    m_zoom = std::max(0, percent);
    refresh();
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // At a fixed percentage the picture does not depend on the window size, so rendering again is
    // needed only when fitting.
    if (m_zoom == 0)
        refresh();
}

void PreviewDialog::showEvent(QShowEvent* event)
{
    // The constructor rendered before the dialog was visible; the fit is worked out again with the
    // sizes it has now.
    QDialog::showEvent(event);
    if (m_zoom == 0)
        refresh();
}

void PreviewDialog::refresh()
{
    const int count = m_model.pageCount();
    // m_page counts from 0 and the label from 1; an empty report reads "Seite 0 von 0".
    m_pageLabel->setText(QStringLiteral("Seite %1 von %2").arg(count ? m_page + 1 : 0).arg(count));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    // Leaves before rendering, as there is no page to hand to RenderPage. Setting the text also
    // clears any pixmap of the label.
    if (count == 0) {
        m_view->setText(QStringLiteral("Keine Seiten zu drucken."));
        return;
    }
    // Fit: the page's height fills the visible area; otherwise the real
    // size at 96 dpi times the zoom.
    double dpmm = 96.0 / 25.4 * (m_zoom > 0 ? m_zoom / 100.0 : 1.0);
    if (m_zoom == 0) {
        // The view's size once the layout has placed it, the window's
        // before it is shown.
        if (layout() && !isVisible())
            layout()->activate();
        const QSize area = m_scroll->viewport()->size() - QSize(8, 8);
        // The tighter side decides, so the whole page stays visible. For 210 x 297 mm in 800 x
        // 1000 pixels, the width allows 3.81 pixels per mm and the height 3.37, so 3.37 is used.
        dpmm = std::min(area.width() / m_model.widthMm, area.height() / m_model.heightMm);
        // A tiny viewport can make the area zero or negative after the 8 pixels are taken off; the
        // lower limit keeps the scale positive.
        dpmm = std::max(dpmm, 0.5);
    }
    m_view->setPixmap(QPixmap::fromImage(RenderPage(m_report, m_model, m_page, dpmm)));
}

void PreviewDialog::printClick()
{
    QString error;
    // False also comes back when the user cancels the print dialog. The error text is then still
    // empty, and no message appears.
    if (!PrintWithDialog(m_report, m_model, this, &error) && !error.isEmpty())
        ui::dialogs().message(ui::MsgKind::Error, QStringLiteral("Drucken"),
                              QStringLiteral("Der Bericht konnte nicht gedruckt werden.\n") + error, ui::BtnOk);
}

void PreviewDialog::pdfClick()
{
    const QString file = ui::dialogs().saveFileName(this, QStringLiteral("Als PDF speichern"),
                                                    win::SpecialFolder(win::Folder::Documents),
                                                    QStringLiteral("PDF-Dateien (*.pdf)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!WritePdf(m_report, m_model, file, &error))
        ui::dialogs().message(ui::MsgKind::Error, QStringLiteral("Als PDF speichern"),
                              QStringLiteral("Die Datei ") + QDir::toNativeSeparators(file) +
                                  QStringLiteral(" konnte nicht geschrieben werden.\n") + error,
                              ui::BtnOk);
}

void ShowPreview(const Report& report, const PageModel& model, QWidget* parent, QSize size)
{
    // Lives on the stack, which works because execModal() is expected to return only after the
    // dialog has closed.
    PreviewDialog preview(report, model, parent);
    preview.resize(size);
    ui::ZentriereAufBildschirm(preview);
    ui::dialogs().execModal(preview);
}

bool PrintWithDialog(const Report& report, const PageModel& model, QWidget* parent, QString* error)
{
    QPrinter printer;
    // At least one copy, even if the report says 0 or less. Set before the dialog is built, so
    // that it starts with this count.
    printer.setCopyCount(std::max(1, report.page.copies));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ui::dialogs().execModal(dialog) != QDialog::Accepted)
        return false;
    // The dialog works on the same printer object, so the user's choices are already in it here.
    return PrintTo(printer, report, model, error);
}

} // namespace report
