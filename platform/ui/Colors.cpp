/*
 * Converts between stored Windows colour numbers and Qt colours. Plain values have red in the
 * lowest byte, so 0x000080FF gives red 255, green 128, blue 0; a high byte of 0xFF selects a
 * palette role, with the window colour for numbers not listed. The way back drops alpha and gives
 * plain values only, so a system colour converted both ways becomes a fixed one.
 */
#include "platform/ui/Colors.h"

#include <QApplication>
#include <QPalette>

namespace ui {

QColor ToQColor(qint32 windowsColor)
{
    const quint32 value = static_cast<quint32>(windowsColor);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QApplication::palette();
        switch (value & 0xFFu) {
        case 5: return palette.color(QPalette::Base);            // window background
        case 8: return palette.color(QPalette::Text);            // window text
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);         // button face
        case 18: return palette.color(QPalette::ButtonText);
        case 29: return palette.color(QPalette::Highlight);      // menu highlight
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

qint32 FromQColor(const QColor& color)
{
    return qint32(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

} // namespace ui
