#pragma once

#include <QFlags>
#include <QString>

#include <optional>

// Text helpers that Mirvelo and Pinnomat share, with identical behaviour in
// both programs. Digits are the ASCII characters 0..9 only.

enum class FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// Every run of two or more backslashes becomes one, except at the very
// start, where a run becomes exactly two so that a network path
// (\\server\share) keeps its prefix. Paths are built as folder + "\" + name
// and tidied with this, so a folder may end with or without a backslash.
QString CollapseBackslashes(const QString& text);

// The digits of text, with a "-" kept where it stands directly before a
// digit, read as a decimal 32-bit number: "-15 min" gives -15, "a-5" -5.
// -1 when nothing was kept or the kept text is no number ("5-3", too long).
int SignedDigitsToInt(const QString& text);

// German upper case for comparisons: a..z, ä, ö, ü up, ß becomes "SS",
// every other character unchanged (é stays é).
QString UpperCaseUmlaut(const QString& text);

// Font styles are stored as bold 8 + italic 4 + underline 2 + strike-out 1.
// Values outside 1..15 give no style.
FontStyles IntToFontStyles(int value);
int FontStylesToInt(FontStyles styles);

// An optional "-" and one or more ASCII digits, nothing else, within the
// signed 32-bit range; std::nullopt otherwise.
std::optional<int> DecimalToInt(const QString& text);
