/*
 * The exact wording of status bar and caption texts is fixed here, together with the widths of the
 * status panels. The functions get their input as arguments, so no fixture is needed. Leading and
 * double spaces belong to the expected texts, and a change in spacing fails a test just as a
 * changed word does.
 */
#include "core/StatusTexte.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(StatusTexte, AddressPage)
{
    // 1 alone takes the singular; 0 goes with the plural.
    EXPECT_EQ(AdressenAnzahlText(0, false), QStringLiteral(" 0  Adressen"));
    EXPECT_EQ(AdressenAnzahlText(1, false), QStringLiteral(" 1  Adresse"));
    EXPECT_EQ(AdressenAnzahlText(42, false), QStringLiteral(" 42  Adressen"));
    EXPECT_EQ(AdressenAnzahlText(1, true), QStringLiteral(" Trefferliste: 1  Adresse"));

    using S = db::DataSetState;
    EXPECT_EQ(DatenstatusText(S::Browse, false), QStringLiteral(" Datenstatus: Lesen"));
    EXPECT_EQ(DatenstatusText(S::Edit, false), QStringLiteral(" Datenstatus:  Bearbeiten"));
    EXPECT_EQ(DatenstatusText(S::Edit, true), QStringLiteral(" Datenstatus:  Bearbeiten / Geändert"));
    // The changed flag shows while editing; an insert ignores it.
    EXPECT_EQ(DatenstatusText(S::Insert, true), QStringLiteral(" Datenstatus:  Einfügen"));
    EXPECT_EQ(DatenstatusText(S::Inactive, false), QStringLiteral(" Datenstatus: Inaktiv"));

    EXPECT_EQ(SuchfilterText(true), QStringLiteral(" Suchfilter: Aktiv"));
    EXPECT_TRUE(SuchfilterText(false).isEmpty());

    EXPECT_EQ(SortierungText(0, QStringLiteral("EINGABEREIHERFOLGE"), true),
              QStringLiteral(" Sortierung:  Eingabereihenfolge  [EINGABEREIHERFOLGE » Aufsteigend]"));
    // The field list is cut after 20 characters and gets three dots: "NACHNAME, VORNAME, O" is
    // exactly 20 long. The 18 characters of the list above stay whole.
    EXPECT_EQ(SortierungText(1, QStringLiteral("NACHNAME, VORNAME, ORT, PLZ"), false),
              QStringLiteral(" Sortierung:  Benutzerdefiniert  [NACHNAME, VORNAME, O... » Absteigend]"));
    EXPECT_EQ(AdminText(true), QStringLiteral(" Win-Admin"));
    EXPECT_EQ(AdminText(false), QStringLiteral(" Win-User"));
}

TEST(StatusTexte, OverviewPage)
{
    // The first number picks the kind of overview, the second is its main count and the third the
    // count of tasks; members left out keep their defaults. Tasks are named beside 0 or 5 events
    // but not beside a single one: {1, 1, 3} gives just "1  Ereignis". Kind 3 with false shows
    // "Jahresbezogen" in place of its 9 entries. In kind 6 the last number chooses between all
    // entered appointments (1) and the coming ones (0).
    const struct {
        TUebersichtStatus s;
        const char* text;
    } faelle[] = {
        {{1, 5, 3}, " Aktuelle Ereignisübersicht:  5  Ereignisse / 3 Aufgaben"},
        {{1, 1, 3}, " Aktuelle Ereignisübersicht:  1  Ereignis"},
        {{1, 0, 1}, " Aktuelle Ereignisübersicht:  0  Ereignisse / 1 Aufgabe"},
        {{2, 2, 0}, " Jahres-Ereignisübersicht:  2  Ereignisse"},
        {{3, 9, 0, false}, " Namenstagsübersicht:  Jahresbezogen"},
        {{4, 12, 0, true, 2024}, " Feiertagsübersicht 2024:   12  Feiertagseinträge"},
        {{5, 1, 4}, " Aktuelle Terminübersicht:  1  Termin"},
        {{6, 3, 0, true, 0, 1}, " Termin-Gesamtübersicht aller eingetragenen Termine:  3  Termine"},
        {{6, 3, 0, true, 0, 0}, " Termin-Gesamtübersicht aller bevorstehenden Termine:  3  Termine"},
        {{7, 2, 0}, " Aktuelle Notizübersicht:  2  Notizen"},
        {{8, 1, 0}, " Aktuelle Feiertagsübersicht:  1  Feiertag"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(UebersichtText(f.s), QString::fromUtf8(f.text));
}

TEST(StatusTexte, CaptionAndWidths)
{
    EXPECT_EQ(CaptionText(QStringLiteral("Mirvelo 2011"), false, QDate(2024, 1, 15), QStringLiteral("/daten/DB")),
              QStringLiteral("Mirvelo 2011  -  Professional  -  [ /daten/DB ]"));
    EXPECT_EQ(CaptionText(QStringLiteral("Mirvelo 2011"), true, QDate(2024, 1, 15), QStringLiteral("/daten/DB")),
              QStringLiteral("Mirvelo 2011  -  Professional:   Montag, 15. Januar 2024  -  [ /daten/DB ]"));
    // The leading space comes from the name passed in, and module windows carry no "Professional".
    EXPECT_EQ(ModulCaptionText(QStringLiteral(" Lumerix"), false, QDate(2024, 1, 15), QStringLiteral("/daten/DB")),
              QStringLiteral(" Lumerix  -  [ /daten/DB ]"));
    EXPECT_EQ(ModulCaptionText(QStringLiteral(" Varneth"), true, QDate(2024, 1, 15), QStringLiteral("/daten/DB")),
              QStringLiteral(" Varneth:   Montag, 15. Januar 2024  -  [ /daten/DB ]"));
    EXPECT_EQ(StatusPanelBreite(100, 21), 125); // round(100 * 21 / 20) + 20
    // Without text the margin of 20 is left.
    EXPECT_EQ(StatusPanelBreite(0, 21), 20);
    // Module windows: margin 15, the sort panel also 1500 / text width.
    const struct {
        // The text width is scaled by h / (h - 1): a height of 21 gives 21 / 20, and 19 gives 19 /
        // 18, so 333 becomes 351.5.
        int text, h;
        bool sort;
        int breite;
    } modul[] = {
        {100, 21, false, 120}, // round(105) + 15
        {101, 21, false, 121}, // round(106.05) + 15
        {100, 21, true, 135},  // + round(15)
        {300, 21, true, 335},  // round(315) + 15 + round(5)
        {333, 19, true, 372},  // round(351.5) = 352 (half to even), + 15 + round(4.5045) = 5
        {0, 21, true, 15},     // an empty text: no division
    };
    for (const auto& m : modul)
        EXPECT_EQ(ModulStatusPanelBreite(m.text, m.h, m.sort), m.breite) << m.text << " " << m.sort;
}
