#pragma once

#include <QString>
#include <QStringList>

// The display text of an address sort order, as the sort dialog and the
// status bar show it: each field's caption upper-cased, joined by ", ";
// the entry order ("nr") reads "EINGABEREIHERFOLGE".
QString AdresseIndexToCaption(const QString& felder);

// The same for a module window's sort: each field's caption from its
// sortable-field list ("caption=field" lines); a field not listed keeps
// its name. Upper-cased, joined by ", "; "nr" reads "EINGABEREIHERFOLGE".
QString ModulIndexToCaption(const QString& felder, const QStringList& indexFelder);
// The appointment window's sort (TerminIndexFelder).
QString TerminIndexToCaption(const QString& felder);
