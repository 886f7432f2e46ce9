#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/Globals.h"

// The rules of the address editor that need no window: the proposals of
// the e-mail and salutation drop-downs, the name days of a first name,
// generated numbers and implausible dates.

// ---- Drop-down proposals

// The mark behind a proposal; the system timer cuts it off again.
QString VorschlagsZusatz(); // "    {..Autotext}"
// The value a drop-down entry gives its field: the text before "{",
// right-trimmed; the whole text when it holds no "{" followed by "}".
QString VorschlagOhneZusatz(const QString& text);
bool HatVorschlagsZusatz(const QString& text);

// The e-mail drop-down: the pick list with the proposals built from first
// name and surname (and the current address) behind its first entry.
QStringList EMailVorschlaege(const QStringList& liste, const QString& vorname, const QString& nachname,
                             const QString& aktuell);

// The letter-salutation drop-down.
QStringList BriefanredeVorschlaege(const QString& anrede, const QString& titel, const QString& vorname,
                                   const QString& vorname2, const QString& nachname, const QString& aktuell);

// The name days of a first name from the name-day list ("Name=dd.mm" lines,
// optionally followed by a blank and a note in braces), in calendar order.
QStringList NamenstageZuVorname(const QStringList& namenstagListe, const QString& vorname);

// ---- Numbers and dates

// Prefix + number zero-padded to the digits + suffix; the generator's
// number moves on by its step at once.
QString NaechsteNummer(TTIDGenerator& generator);

// A date the editor marks in red: set, later than the year 98, and in the
// future or more than 47481 days (about 130 years) before now.
bool IstUnplausiblesDatum(const QDate& datum, const QDateTime& jetzt);
