#pragma once

#include <QString>

// The display text of an address sort order, as the sort dialog and the
// status bar show it: each field's caption upper-cased, joined by ", ";
// the entry order ("nr") reads "EINGABEREIHERFOLGE".
QString AdresseIndexToCaption(const QString& felder);
