#pragma once

#include <QString>
#include <QStringList>

#include "core/Globals.h"

// Value lists of the search assistant and the texts other windows read the
// same way (filter bar, field replacement, overview), and the default
// search templates of the data folder.

// "JA" or "WAHR" (any case) give "True", "NEIN" or "FALSCH" "False", any
// other text the empty text.
QString JaNeinToBoolStr(const QString& text);

// The parts of text between separators: a doubled separator counts once,
// a trailing one ends the last part, a part "NULL" becomes an empty entry.
// Parts are not trimmed; a text without separator is its only entry.
QStringList SplitToList(const QString& text, const QString& separator = QStringLiteral(";"));

// The description form of a value text: parts joined by "\" oder \"", a
// part "a-b" with text on both sides as "zwischen a und b" (with
// orderRanges the smaller, in upper case, first), an empty part "NULL".
QString ValuesToText(const QString& values, bool orderRanges);

// The remembered inputs of a mode from a default template file: nothing
// happens when AutoOpenSUS is off or the file is missing; a damaged file
// leaves the defaults and is logged. The mask is read by caption.
void LadeStandardSuchschablone(const QString& datei, TSearchMask& maske);
// Written under the list name "Standard-Suchschablone" (only with SaveSettings).
bool SpeichereStandardSuchschablone(const TSearchMask& maske, const QString& datei);
