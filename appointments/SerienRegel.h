#pragma once

#include <QDate>
#include <QString>

#include <array>

// The recurrence rule of an appointment series, as the series generator's
// controls show it and as every row of the series stores it in STSettings.
struct TSerienRegel {
    int SerieSeite = 0;                  // 0 daily, 1 weekly, 2 monthly, 3 yearly
    bool SerieTagJeden = true;           // daily: every N-th day (false: every working day)
    int SerieTagIntervall = 1;           // 1..500
    int SerieWochenIntervall = 1;        // 1..100
    std::array<bool, 7> SerieWochentage{};  // Monday..Sunday
    bool SerieMonatTag = true;           // monthly: by day (false: by weekday)
    int SerieMonatTagIndex = 0;          // 0..30 = day 1..31, 31 = last
    int SerieMonatTagArt = 0;            // 0 calendar day, 1 working day
    int SerieMonatNummer = 0;            // 0..3 first..fourth, 4 last
    int SerieMonatWochentag = 0;         // 0 Monday .. 6 Sunday
    int SerieMonatIntervall = 1;         // 1..12
    int SerieMonatWochentagIntervall = 1;  // 1..12
    int SerieJahrTag = 1;                // 1..31
    int SerieJahrMonat = 0;              // 0..11
    int SerieJahrIntervall = 1;          // 1..10
    QDate SerieBeginn;
    QDate SerieEnde;
    bool SerieEndeDatum = true;          // ends at SerieEnde (false: after SerieAnzahl units)
    int SerieAnzahl = 1;                 // 1..99
    int SerieEndeArt = 0;                // 0 appointments, 1 days, 2 weeks, 3 months, 4 years
    bool SerieMitTID = false;
    int FeiertagModus = 1;               // 1 keep, 2 later, 3 earlier, 4 drop, 5 catch up
    int WochenendModus = 1;
    int BenutzerModus = 1;

    bool operator==(const TSerienRegel&) const = default;
};

// The rule as the 31-item STSettings text, every item closed by ";".
QString SaveSTSettings(const TSerienRegel& regel);

enum class STLadeErgebnis {
    Ok,
    FalscheVersion,  // first item is not "1": the rule is left as it was
    Fehler,          // empty, too short, or an item that is no number or date
};

// Fills the rule from a stored text. Every number is clamped to its range,
// so a hand-edited text can never give an interval of 0 (an endless walk).
// On any failure the rule is left unchanged. A missing closing ";" of the
// last item is accepted.
[[nodiscard]] STLadeErgebnis LoadSTSettings(const QString& text, TSerienRegel& regel);
