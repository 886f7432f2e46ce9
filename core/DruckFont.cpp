/*
 * Converts between stored font values and QFont, in both directions. The dialog starts from the
 * font DruckFont builds and writes the caller's variables only once it is accepted, so a cancel
 * leaves them untouched.
 */
#include "core/DruckFont.h"

#include <algorithm>

#include "platform/ui/Colors.h"
#include "platform/ui/FontDialog.h"

QFont DruckFont(const QString& name, FontStyles style, int size)
{
    QFont f(name.isEmpty() ? QStringLiteral("Arial") : name);
    f.setPointSize(size > 0 ? size : 10);
    f.setBold(style.testFlag(FontStyle::Bold));
    f.setItalic(style.testFlag(FontStyle::Italic));
    f.setUnderline(style.testFlag(FontStyle::Underline));
    f.setStrikeOut(style.testFlag(FontStyle::StrikeOut));
    return f;
}

bool DruckFontDialog(QWidget* parent, QString& name, FontStyles& style, int& size, TColor* farbe, int min, int max)
{
    QFont g = DruckFont(name, style, size);
    QColor c = farbe ? ui::ToQColor(*farbe) : QColor();
    if (!ui::ExecFontDialog(parent, g, farbe ? &c : nullptr, min, max))
        return false;
    FontStyles s;
    if (g.bold())
        s |= FontStyle::Bold;
    if (g.italic())
        s |= FontStyle::Italic;
    if (g.underline())
        s |= FontStyle::Underline;
    if (g.strikeOut())
        s |= FontStyle::StrikeOut;
    name = g.family();
    style = s;
    // Needs min <= max, as std::clamp is undefined otherwise. A font sized in pixels reports a
    // point size of -1 and so ends up as min.
    size = std::clamp(g.pointSize(), min, max);
    if (farbe)
        *farbe = ui::FromQColor(c);
    return true;
}
