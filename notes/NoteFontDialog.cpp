/*
 * Turns a TRichFont into the QFont and QColor that the shared font dialog edits, and turns an
 * accepted choice back; ChooseNoteFont does this on a copy and publishes it only after OK.
 */
#include "notes/NoteFontDialog.h"

#include "notes/PNMSettings.h"
#include "platform/ui/FontDialog.h"

namespace pnm {

bool ExecNoteFontDialog(QWidget* parent, TRichFont& font)
{
    QFont f = font.toFont();
    QColor color = ColorFromRef(font.color);
    if (!ui::ExecFontDialog(parent, f, &color, 8, 20))
        return false;
    font.name = f.family();
    font.size = f.pointSize();
    // The styles are rebuilt from none, so one that was switched off in the dialog does not linger
    // from the old font.
    font.style = {};
    if (f.bold())
        font.style |= FontStyle::Bold;
    if (f.italic())
        font.style |= FontStyle::Italic;
    if (f.underline())
        font.style |= FontStyle::Underline;
    if (f.strikeOut())
        font.style |= FontStyle::StrikeOut;
    font.color = RefFromColor(color);
    return true;
}

bool ChooseNoteFont(QWidget* parent)
{
    TRichFont font = PNMOptionen.NoteFont;
    if (!ExecNoteFontDialog(parent, font))
        return false;
    PNMOptionen.NoteFont = font;
    ActiveNoteFont = font;
    return true;
}

} // namespace pnm
