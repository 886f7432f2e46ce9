#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace ui {

// A small font dialog: scalable fonts, a size range, bold, italic,
// underline, strike-out and, when asked for, a colour. Shown through the
// dialog service as "FontDialog" (controls CBFontName, SPEFontSize,
// CBBold, CBItalic, CBUnderline, CBStrikeOut, BBFontColor, BBOk), so tests
// script it. True on OK, with the choice in font (and color).
bool ExecFontDialog(QWidget* parent, QFont& font, QColor* color, int minSize, int maxSize);

} // namespace ui
