#pragma once

#include <QImage>
#include <QString>

#include "platform/report/Report.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace report {

// Draws one page of the model on a painter whose device has the page's
// size; device pixels per millimetre come from the device.
void DrawPage(QPainter& painter, const Report& report, const PageModel& model, int page);

// One page as a picture, for the preview and for tests.
QImage RenderPage(const Report& report, const PageModel& model, int page, double dotsPerMm);

// Every page into a PDF file of the page's size. The file is written
// whole or not at all (an old file of that name stays on failure).
[[nodiscard]] bool WritePdf(const Report& report, const PageModel& model, const QString& fileName,
                            QString* error = nullptr);

// Every page, in the printer's copy count, to a printer set up by the
// caller (page size and orientation are set here).
[[nodiscard]] bool PrintTo(QPrinter& printer, const Report& report, const PageModel& model, QString* error = nullptr);

} // namespace report
