/*
 * Builds the status bar and caption texts as pure functions of their arguments, and works out
 * panel widths for them. The singular or plural word is chosen from the count, where 0 takes the
 * plural. Leading and double blanks are part of the texts and serve as spacing in the panels.
 */
#include "core/StatusTexte.h"

#include <cmath>

#include "core/DateCalc.h"

QString AdressenAnzahlText(int anzahl, bool trefferliste)
{
    const QString prefix = trefferliste ? QStringLiteral(" Trefferliste:") : QString();
    return prefix + QStringLiteral(" %1  %2").arg(anzahl).arg(anzahl == 1 ? QStringLiteral("Adresse")
                                                                          : QStringLiteral("Adressen"));
}

QString DatenstatusText(db::DataSetState state, bool geaendert)
{
    switch (state) {
    case db::DataSetState::Browse: return QStringLiteral(" Datenstatus: Lesen");
    case db::DataSetState::Edit:
        // The change mark belongs to Edit alone; in the other states geaendert has no effect.
        return QStringLiteral(" Datenstatus:  Bearbeiten") + (geaendert ? QStringLiteral(" / Geändert") : QString());
    case db::DataSetState::Insert: return QStringLiteral(" Datenstatus:  Einfügen");
    default: return QStringLiteral(" Datenstatus: Inaktiv");
    }
}

QString SuchfilterText(bool aktiv)
{
    return aktiv ? QStringLiteral(" Suchfilter: Aktiv") : QString();
}

QString SortierungText(int modus, const QString& caption, bool aufsteigend)
{
    // A caption of exactly 20 characters stays whole; one of 21 becomes 20 plus three dots, 23 in
    // all.
    const QString kurz = caption.size() > 20 ? caption.left(20) + QStringLiteral("...") : caption;
    return QStringLiteral(" Sortierung:  ") +
           (modus == 0 ? QStringLiteral("Eingabereihenfolge") : QStringLiteral("Benutzerdefiniert")) +
           QStringLiteral("  [") + kurz +
           (aufsteigend ? QStringLiteral(" » Aufsteigend") : QStringLiteral(" » Absteigend")) + QLatin1Char(']');
}

QString UebersichtText(const TUebersichtStatus& s)
{
    // The words arrive as plain char pointers and are decoded as UTF-8, which the umlaut in
    // "Feiertagseinträge" needs.
    const auto zahl = [&](const char* eins, const char* viele) {
        return QString::number(s.Anzahl) + (s.Anzahl == 1 ? QString::fromUtf8(eins) : QString::fromUtf8(viele));
    };
    QString text;
    switch (s.Typ) {
    // Kinds 1 and 2 leave the switch by break to reach the task suffix below; the other kinds
    // return at once.
    case 1: text = QStringLiteral(" Aktuelle Ereignisübersicht:  ") + zahl("  Ereignis", "  Ereignisse"); break;
    case 2: text = QStringLiteral(" Jahres-Ereignisübersicht:  ") + zahl("  Ereignis", "  Ereignisse"); break;
    case 3:
        return s.Alphabetisch ? QStringLiteral(" Namenstagsübersicht:  Alphabetisch")
                              : QStringLiteral(" Namenstagsübersicht:  Jahresbezogen");
    case 4:
        return QStringLiteral(" Feiertagsübersicht %1:   ").arg(s.Jahr) +
               zahl("  Feiertagseintrag", "  Feiertagseinträge");
    case 5: return QStringLiteral(" Aktuelle Terminübersicht:  ") + zahl("  Termin", "  Termine");
    case 6:
        return (s.Zeitbereich == 1 ? QStringLiteral(" Termin-Gesamtübersicht aller eingetragenen Termine:  ")
                                   : QStringLiteral(" Termin-Gesamtübersicht aller bevorstehenden Termine:  ")) +
               zahl("  Termin", "  Termine");
    case 7: return QStringLiteral(" Aktuelle Notizübersicht:  ") + zahl("  Notiz", "  Notizen");
    case 8: return QStringLiteral(" Aktuelle Feiertagsübersicht:  ") + zahl("  Feiertag", "  Feiertage");
    default: return {};
    }
    // Five events and two tasks end in "5  Ereignisse / 2 Aufgaben"; zero tasks add nothing.
    if (s.Anzahl != 1 && s.Aufgaben != 0)
        text += s.Aufgaben == 1 ? QStringLiteral(" / 1 Aufgabe") : QStringLiteral(" / %1 Aufgaben").arg(s.Aufgaben);
    return text;
}

QString AdminText(bool isAdmin)
{
    return isAdmin ? QStringLiteral(" Win-Admin") : QStringLiteral(" Win-User");
}

int StatusPanelBreite(int textBreite, int h, int rand)
{
    // Height 1 would divide by zero below, so such a bar gets the unwidened text plus the margin.
    if (h <= 1)
        return textBreite + rand;
    // A text 100 wide in a bar 20 high: 100 * 20 / 19 is 105.26, rounded to 105, and with a margin
    // of 20 the result is 125.
    return int(std::nearbyint(double(textBreite) * h / (h - 1))) + rand;
}

int ModulStatusPanelBreite(int textBreite, int h, bool sortPanel)
{
    const int breite = StatusPanelBreite(textBreite, h, 15);
    // The extra shrinks as the text grows: 15 pixels at width 100, 5 at width 300. The test for a
    // positive width keeps the division valid.
    return sortPanel && textBreite > 0 ? breite + int(std::nearbyint(1500.0 / textBreite)) : breite;
}

QString LangesDatum(const QDate& datum)
{
    if (!datum.isValid())
        return {};
    // Qt counts Monday 1 to Sunday 7, while WochentagName is called with Sunday as 1: Monday
    // becomes 2, Saturday 7, and Sunday 7 % 7 + 1 = 1.
    return WochentagName(datum.dayOfWeek() % 7 + 1) + QStringLiteral(", %1. ").arg(datum.day()) +
           MonatsName(datum.month()) + QStringLiteral(" %1").arg(datum.year());
}

QString GetCaptionDate(bool mitDatum, const QDate& heute)
{
    return mitDatum ? QStringLiteral(":   ") + LangesDatum(heute) : QString();
}

QString CaptionText(const QString& titel, bool mitDatum, const QDate& heute, const QString& dbPath)
{
    // The path is joined with + and not passed through arg(), so a percent sign in a folder name
    // stays as it is.
    return titel + QStringLiteral("  -  Professional") + GetCaptionDate(mitDatum, heute) + QStringLiteral("  -  [ ") +
           dbPath + QStringLiteral(" ]");
}

QString ModulCaptionText(const QString& marke, bool mitDatum, const QDate& heute, const QString& dbPath)
{
    return marke + GetCaptionDate(mitDatum, heute) + QStringLiteral("  -  [ ") + dbPath + QStringLiteral(" ]");
}
