#pragma once

#include <QString>

// Writes a small BVAdressen.db of the older address program with pxlib:
// NR, Nachname, Strasse, Geburtstag, GBS, Bemerkung (no such address
// column), two records with Windows-1252 text.
// Used by the tests and the fuzz program; false when pxlib fails.
bool WriteBVAdressenFixture(const QString& pfad);
