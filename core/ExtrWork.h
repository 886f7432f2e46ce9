#pragma once

#include <QString>

#include "core/shared/SharedStrings.h"

// Small stateless text helpers used everywhere: paths, numbers read out of
// free text, the two upper cases, umlauts, Boolean texts and font styles.
// Positions are 1-based where a routine speaks of them; digits are ASCII
// 0..9 only. Nothing here throws.

// Full path of the folder the new-folder dialog created last; emptied when
// that dialog confirms and at program end.
extern QString NewFolderPath;

// Paths and files.
// Parent of a folder path: up to its last backslash, without a trailing
// backslash unless that leaves a root ("C:\"), backslash runs collapsed.
// Clears canGoUp when the result has 3 characters or fewer, else leaves it.
QString OneFolderUp(const QString& path, bool& canGoUp);
// The same without the flag, after dropping one trailing backslash of path,
// so C:\Daten\Adressen\ and C:\Daten\Adressen both give C:\Daten.
QString ParentFolder(const QString& path);
// Makes an existing file writable again; errors are ignored because every
// caller goes on to write or read the file and reports failure there.
void ClearReadOnly(const QString& fileName);

// Numbers read out of text: the kept characters, read as a decimal 32-bit
// number; the failure value cannot be told from a real -1 or 0.
int DigitsToInt(const QString& text);              // every digit; -1
int DigitsAfterBracketToInt(const QString& text);  // digits after "]" when "[" and "]" occur; -1
int BracketDigitsToInt(const QString& text);       // digits up to "]" when "[" and "]" occur; 0
QString DigitsOnly(const QString& text);
QString DigitsAndDots(const QString& text);
// Pads with "0" in front to at least width characters, never cuts; a
// negative number is padded in front of its sign (-5, 3 gives "0-5").
QString IntToZeroPadded(int number, int width);

// The two upper cases of the program. Locale upper case turns every letter
// that has a single capital into it (umlauts and accented letters included)
// and leaves ß as it is; plain upper case changes only a..z.
QString LocaleUpperCase(const QString& text);
QString PlainUpperCase(const QString& text);

// First character in locale upper case when flag is 1, unless the text looks
// like a web or mail address ("www" in any case, or "@").
QString CapitalizeFirst(const QString& text, int flag);
QString TransliterateUmlauts(const QString& text);
QString SlashToDash(const QString& text);
// Every occurrence of search, scanned left to right once, has its first
// character replaced by replacement; replaced text is not searched again.
QString ReplaceChar(const QString& search, const QString& replacement, const QString& text);
// Deletes the first character of pair while pair occurs, so "**" turns
// every run of "*" into one.
QString RemoveDoubles(const QString& pair, const QString& text);

// Booleans of the CSV files and settings.
bool TextToBool(const QString& text);  // "WAHR", "TRUE", "JA" in any case, blanks around
QString BoolToText(bool value);        // "True" / "False"
int BoolToInt(bool value);
bool IntToBool(int value);             // exactly 1
