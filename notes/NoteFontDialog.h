#pragma once

class QWidget;

namespace pnm {

struct TRichFont;

// The note's font dialog: scalable fonts only, sizes 8 to 20, the four
// styles and a colour. Shown through the dialog service; true on OK, with
// the choice in font.
bool ExecNoteFontDialog(QWidget* parent, TRichFont& font);

// Opens the dialog with the stored note font; on OK the choice becomes the
// stored font (NoteFont) and the font this note shows (ActiveNoteFont).
bool ChooseNoteFont(QWidget* parent);

} // namespace pnm
