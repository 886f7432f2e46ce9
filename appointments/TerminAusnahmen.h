#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Exceptions of appointment series: the holiday calendar, the user's own
// holiday and vacation periods, and the combined test every series date
// passes. No window, clock or table: the dialogs and the generator call in.

// ---- Holiday calendar -------------------------------------------------------

constexpr int kFeiertagAnzahl = 31;
// Years covered by the calendar: the given year and the next 20.
constexpr int kFeiertagJahre = 21;

// Name of holiday row 1..31 ("Neujahr" .. "Silvester"); empty outside.
QString FeiertagName(int zeile);
// The holiday's date in a year; invalid for "Tag der deutschen Einheit"
// before 1990 and for a row outside 1..31.
QDate FeiertagDatum(int zeile, int jahr);
// Day numbers of the chosen holidays (auswahl[1..31]) in jahr0 .. jahr0 + 20,
// sorted, each day once.
std::vector<int> BuildFeiertagTage(const std::array<bool, 32>& auswahl, int jahr0);

// ---- User exception periods ---------------------------------------------

// One period line "Name:dd.mm.yyyy-dd.mm.yyyy".
struct TAusnahmeZeit {
    QString Name;
    QDate Beginn;
    QDate Ende;
};
// Reads a stored line: the name before the first ":", of the range after it
// (30 characters at most) the begin before its first "-" and the 10
// characters after it as the end. Begin and end keep the order they have.
[[nodiscard]] bool ParseAusnahmeZeile(const QString& zeile, TAusnahmeZeit& zeit);
QString AusnahmeZeileText(const TAusnahmeZeit& zeit);
QString AusnahmeBereichText(const TAusnahmeZeit& zeit);  // "dd.mm.yyyy-dd.mm.yyyy"

// Every day of every period, from the smaller to the larger date, sorted,
// each day once. A line that cannot be read is skipped and counted in
// fehlerhaft, so one damaged line does not switch off the periods after it.
std::vector<int> BuildAusnahmeTage(const QStringList& zeiten, int* fehlerhaft = nullptr);

// The lines of an imported period file that count: a ":" before the first
// "-", and two dates that can be read. Returned in file order as stored lines.
QStringList ImportAusnahmeZeilen(const QStringList& dateiZeilen);
// "Es wurden keine Ausnahmen importiert." and its forms; empty above 100000.
QString ImportAusnahmenMeldung(int anzahl);

// What the period editor does with its three inputs.
struct TAusnahmeEingabe {
    enum class Fokus { Keiner, Name, Beginn, Ende };
    bool Ok = false;
    QString Meldung;     // information or error text when not Ok
    bool IstFehler = false;  // error box (a date that cannot be read) rather than information
    Fokus FokusAuf = Fokus::Keiner;
    QString Name;        // the name without ":"
    TAusnahmeZeit Zeit;  // begin <= end
};
TAusnahmeEingabe PruefeAusnahmeEingabe(const QString& name, const QString& beginn, const QString& ende);

// ---- The combined test ------------------------------------------------------

// Treatments of a date on an exception day.
enum TAusnahmeModus { AModusBehalten = 1, AModusSpaeter, AModusFrueher, AModusEntfaellt, AModusNachholen };

struct TAusnahmeKalender {
    std::vector<int> Feiertage;     // sorted day numbers
    std::vector<int> AusnahmeTage;  // sorted day numbers
    int FeiertagModus = AModusBehalten;
    int WochenendModus = AModusBehalten;
    int BenutzerModus = AModusBehalten;
};

enum class TAusnahmeErgebnis { Angenommen = 0, Entfaellt = 1, Nachholen = 2 };

// Tests a series date against holidays, weekends and user periods, in up to
// 20 rounds so that a date moved onto another exception is treated again.
// Angenommen leaves d where the treatments moved it; the other two results
// give d back unchanged.
TAusnahmeErgebnis TestAusnahmen(QDate& d, const TAusnahmeKalender& kalender);
