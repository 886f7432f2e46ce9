/*
 * Draws the millimetre page model of a report with QPainter, into an image, a PDF file or a
 * printer. DrawPage does the drawing for the three of them: it takes the scale from the painter's
 * device and looks up the element behind every placed item in the report. WritePdf and PrintTo set
 * page size and margins first, then hand the device to DrawAll, which walks through copies and
 * pages. The model refers to elements by index, so it must be drawn with the report it was laid
 * out from, its bands and elements still in the same order.
 */
#include "platform/report/Render.h"

#include <QAbstractTextDocumentLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include "platform/ui/Rtf.h"

namespace report {

namespace {

QRectF ToDevice(const QRectF& mm, double dpmm)
{
    return QRectF(mm.x() * dpmm, mm.y() * dpmm, mm.width() * dpmm, mm.height() * dpmm);
}

void DrawRichText(QPainter& painter, const Element& e, const QString& text, const QRectF& rect)
{
    QTextDocument doc;
    // Point sizes are turned into pixels with the painter's own device; without this the text
    // would be measured for the screen and come out wrongly sized on a 600 dpi page.
    doc.documentLayout()->setPaintDevice(painter.device());
    doc.setDefaultFont(e.font);
    const QByteArray bytes = text.toLatin1();
    // RTF that cannot be read falls back to the plain text, so the element still prints something.
    if (ui::IsRtf(bytes)) {
        if (!ui::ReadRtf(bytes, doc))
            doc.setPlainText(text);
    } else if (Qt::mightBeRichText(text)) {
        doc.setHtml(text);
    } else {
        doc.setPlainText(text);
    }
    // Qt gives a document a margin of its own; at 0 the text starts exactly at the rectangle's
    // corner and wraps at its full width.
    doc.setDocumentMargin(0);
    doc.setTextWidth(rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    // The rectangle also clips: lines below its height are cut off, not drawn over what follows.
    doc.drawContents(&painter, QRectF(0, 0, rect.width(), rect.height()));
    painter.restore();
}

} // namespace

void DrawPage(QPainter& painter, const Report& report, const PageModel& model, int page)
{
    // A page outside the model draws nothing, so RenderPage returns a white page for it.
    if (page < 0 || page >= model.pageCount())
        return;
    QPaintDevice* device = painter.device();
    // Pixels per millimetre, used for both axes: 600 dpi gives 600 / 25.4 = 23.62, so 10 mm become
    // about 236 pixels.
    const double dpmm = device->logicalDpiX() / 25.4;
    for (const PlacedItem& item : model.pages[std::size_t(page)]) {
        // Pen, font, colour and alignment come from the report's element; what a print event
        // changed reaches the page through the item's rectangle, text and picture.
        const Element& e = report.bands[std::size_t(item.band)].elements[std::size_t(item.element)];
        const QRectF r = ToDevice(item.mm, dpmm);
        switch (e.kind) {
        case ElementKind::Line:
        case ElementKind::Frame: {
            QPen pen(e.penColor);
            // At least 0.1 mm, because Qt draws a pen of width 0 one pixel wide, hardly visible at
            // printer resolution.
            pen.setWidthF(std::max(0.1, e.penMm) * dpmm);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (e.kind == ElementKind::Line)
                painter.drawLine(r.topLeft(), r.topRight());
            else
                painter.drawRect(r);
            break;
        }
        case ElementKind::Picture:
            if (!item.picture.isNull() && r.width() > 0 && r.height() > 0)
                painter.drawImage(r, item.picture);
            break;
        case ElementKind::RichText:
            DrawRichText(painter, e, item.text, r);
            break;
        default: {
            if (item.text.isEmpty())
                break;
            painter.setFont(e.font);
            painter.setPen(e.color);
            int flags = int(e.alignment);
            if (e.wordWrap)
                flags |= Qt::TextWordWrap;
            QRectF box = r;
            // Width or height 0 means as large as the text needs: the box grows far past the page
            // and clipping is off. Right-aligned or centred text needs a real width, since it is
            // placed against the box's far edge.
            if (box.width() <= 0) {
                box.setWidth(1e6);
                flags |= Qt::TextDontClip;
            }
            if (box.height() <= 0) {
                box.setHeight(1e6);
                flags |= Qt::TextDontClip;
            }
            painter.drawText(box, flags, item.text);
            break;
        }
        }
    }
}

QImage RenderPage(const Report& report, const PageModel& model, int page, double dotsPerMm)
{
    QImage image(QSize(qRound(model.widthMm * dotsPerMm), qRound(model.heightMm * dotsPerMm)), QImage::Format_RGB32);
    // DrawPage reads its scale back from these values, so they must be set before it runs: 10 dots
    // per mm give 10000 per metre, 254 dpi, and 254 / 25.4 is 10 again.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawPage(painter, report, model, page);
    return image;
}

namespace {

QPageSize PageSizeOf(const PageModel& model)
{
    // ExactMatch keeps Qt from snapping to a standard paper of nearly the same size.
    return QPageSize(QSizeF(model.widthMm, model.heightMm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

// Draws all pages on an already set-up paged device.
bool DrawAll(QPagedPaintDevice& device, const Report& report, const PageModel& model, int copies, QString* error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Das Ausgabegerät kann nicht beschrieben werden.");
        return false;
    }
    // begin() has already opened the first page, so newPage() is called only between pages: 2
    // copies of 3 pages need it 5 times and come out as 1 2 3 1 2 3.
    bool first = true;
    for (int c = 0; c < std::max(1, copies); ++c) {
        for (int p = 0; p < model.pageCount(); ++p) {
            if (!first && !device.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("Eine neue Seite kann nicht begonnen werden.");
                return false;
            }
            first = false;
            DrawPage(painter, report, model, p);
        }
    }
    return painter.end();
}

} // namespace

bool WritePdf(const Report& report, const PageModel& model, const QString& fileName, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The inner scope ends the writer before the file is flushed and committed.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Mirvelo"));
        writer.setPageSize(PageSizeOf(model));
        // The model's positions count from the paper's corner and contain the margins already;
        // margins here would shift everything.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!DrawAll(writer, report, model, 1, error)) {
            file.cancelWriting();
            return false;
        }
    }
    // commit() alone misses a failing last flush and would rename a cut file
    // into place (a full disk).
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool PrintTo(QPrinter& printer, const Report& report, const PageModel& model, QString* error)
{
    const bool landscape = model.widthMm > model.heightMm;
    // Full-page mode puts the origin at the paper's corner and lets the zero margins below be
    // accepted, even where the printer has a minimum margin.
    printer.setFullPage(true);
    if (landscape) {
        // The size is given upright and the orientation turns it: a model of 297 x 210 becomes 210
        // x 297 plus Landscape.
        printer.setPageSize(QPageSize(QSizeF(model.heightMm, model.widthMm), QPageSize::Millimeter, QString(),
                                      QPageSize::ExactMatch));
        printer.setPageOrientation(QPageLayout::Landscape);
    } else {
        printer.setPageSize(PageSizeOf(model));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!report.title.isEmpty())
        printer.setDocName(report.title);
    // The printer driver may do the copies chosen in its dialog itself; we
    // draw them when it cannot.
    const int drawn = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    return DrawAll(printer, report, model, drawn, error);
}

} // namespace report
