#pragma once

#include <QColor>

// Colours as the settings store them: a Windows colour value 0x00BBGGRR,
// or a system colour (high byte 0xFF, the low byte naming the role).
namespace ui {

QColor ToQColor(qint32 windowsColor);
// The stored form of a plain colour (no system colour).
qint32 FromQColor(const QColor& color);

} // namespace ui
