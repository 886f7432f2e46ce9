#pragma once

#include <QByteArray>
#include <QString>

// The single-byte code pages of the program's files: Windows-1252 for
// everything the program itself reads and writes (INI, list and log files,
// exports), and the DOS code page 850 of old text imports. Qt 6 brings no
// codec for either, so the tables live here.
namespace win {

// Characters without a Windows-1252 form become '?', one per character.
QByteArray ToCp1252(const QString& text);

// The number of characters ToCp1252 would turn into '?' (a '?' of the text
// itself not counted).
int CountNonCp1252(const QString& text);

// Every byte has a character; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 .. as on Windows,
// so that any file reads back byte for byte.
QString FromCp1252(const QByteArray& bytes);

// Rewrites DOS (code page 850) text as Windows-1252. Letters with a
// Windows-1252 form keep it; line-drawing and block characters get the
// nearest look-alike ('+', '-', '¦', ...) and the rest '?'.
QByteArray Cp850ToCp1252(const QByteArray& bytes);

QString FromCp850(const QByteArray& bytes);

} // namespace win
