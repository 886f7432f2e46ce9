#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

class QTextDocument;

// Qt reads and writes no RTF, so this is a small reader and writer of our
// own for what a note or an overview page holds: paragraphs with their
// alignment, bold, italic, underline, strike-out, font, size and colour.
// Text is written as 7-bit RTF: Windows-1252 characters as \'xx, all other
// characters as \uN, so any file written reads back the same.
namespace ui {

// True when the bytes begin (after blanks) with "{\rtf".
bool IsRtf(const QByteArray& bytes);

// Replaces the document's content with the RTF text. Groups it does not
// know (pictures, style sheets, fields' instructions, "\*" destinations)
// are skipped. False, with the document untouched and a reason in *error,
// when the bytes are no RTF.
[[nodiscard]] bool ReadRtf(const QByteArray& rtf, QTextDocument& document, QString* error = nullptr);

// Writes the document as RTF. Text without a colour of its own gets
// defaultColor when that is valid, else the reader's automatic colour;
// text without a font or size of its own gets the document's default font.
QByteArray WriteRtf(const QTextDocument& document, const QColor& defaultColor = QColor());

} // namespace ui
