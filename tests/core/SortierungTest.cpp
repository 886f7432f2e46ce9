/*
 * Clicks are turned into a sort order, and the sort order into SQL. A click on a column title or a
 * label panel changes a TSortierung: its field list Index, its direction UpSortier, and
 * Sortierung, which is 0 for input order and 1 for a chosen one. SortOrderByZeile then builds the
 * ORDER BY clause from such values and throws on a field it does not accept.
 */
#include "core/Sortierung.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ExtrDB.h"
#include "core/Globals.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SortierungRegeln, TitleClickTurnsOrReplaces)
{
    // Field names are compared without regard to case, so "nachname" hits the leading "Nachname".
    // A turn flips the direction and leaves Index as it is.
    const struct {
        const char* index;
        bool up;
        const char* feld;
        bool sortiert;
        const char* neuIndex;
        bool neuUp;
    } faelle[] = {
        {"Nachname,Vorname", true, "nachname", true, "Nachname,Vorname", false}, // the leading field turns
        {"Nachname,Vorname", false, "Ort", true, "Ort", false},                   // another field replaces, direction stays
        {"GBSi", true, "Geburtstag", true, "GBSi", false},                         // the date of the day index turns
        {"DTS3i", false, "Datum3", true, "DTS3i", true},
        {"GBSi", true, "Datum1", true, "Datum1", true},
        {"Ort", true, "", false, "Ort", true},                                    // no sortable field: nothing
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.index) + " / " + f.feld);
        TSortierung s;
        s.Index = QLatin1String(f.index);
        s.UpSortier = f.up;
        // Starts from input order, so the last check shows that an accepted click switches to 1
        // and a refused one leaves 0.
        s.Sortierung = 0;
        EXPECT_EQ(TitelKlickSortierung(s, QLatin1String(f.feld)), f.sortiert);
        EXPECT_EQ(s.Index, QLatin1String(f.neuIndex));
        EXPECT_EQ(s.UpSortier, f.neuUp);
        EXPECT_EQ(s.Sortierung, f.sortiert ? 1 : 0);
    }
}

TEST(SortierungRegeln, LabelPanelsReplaceAddAndRemove)
{
    TSortierung s;
    // The label "Vornamen" stands for two fields. The steps that follow build on the same s, so
    // their order matters.
    EXPECT_EQ(PanelKlickSortierung(s, QStringLiteral("Vornamen"), false), TPanelSortierung::Sortieren);
    EXPECT_EQ(s.Index, QStringLiteral("Vorname,Vorname2"));
    PanelKlickSortierung(s, QStringLiteral("Vorname"), false); // leading field: turns
    EXPECT_FALSE(s.UpSortier);
    PanelKlickSortierung(s, QStringLiteral("Ort"), true);
    EXPECT_EQ(s.Index, QStringLiteral("Vorname,Vorname2,Ort"));
    // With the last argument true, a field already listed is taken out, here from the middle of
    // the list and in spite of its other case.
    PanelKlickSortierung(s, QStringLiteral("vorname2"), true);
    EXPECT_EQ(s.Index, QStringLiteral("Vorname,Ort"));
    // Shift while input order is in force starts a new list.
    s.Sortierung = 0;
    PanelKlickSortierung(s, QStringLiteral("PLZ"), true);
    EXPECT_EQ(s.Index, QStringLiteral("PLZ"));
    // Ten fields: the eleventh, even one already listed, only gives the message.
    s.Index = QStringLiteral("F1,F2,F3,F4,F5,F6,F7,F8,F9,F10");
    EXPECT_EQ(PanelKlickSortierung(s, QStringLiteral("F11"), true), TPanelSortierung::MaximumErreicht);
    EXPECT_EQ(PanelKlickSortierung(s, QStringLiteral("F3"), true), TPanelSortierung::MaximumErreicht);
    // Both refused calls left the list as it was.
    EXPECT_EQ(CountCommaItems(s.Index), 10);
}

TEST(SortierungRegeln, SortFieldsAreCheckedBeforeSql)
{
    // PanelPopupSortCaption below reads the global Sortierung, so it must start from its defaults.
    ResetGlobals();
    // Age runs against the date of birth: ascending Alter becomes descending Geburtstag, while
    // Nachname keeps the direction asked for.
    EXPECT_EQ(SortOrderByZeile(1, QStringLiteral("Alter,Nachname"), true),
              QStringLiteral("ORDER BY Geburtstag DESC, Nachname ASC"));
    // In input order the field text is not used at all, so even this one does no harm to the
    // clause.
    EXPECT_EQ(SortOrderByZeile(0, QStringLiteral("x; DROP"), true), QStringLiteral("ORDER BY nr ASC"));
    EXPECT_THROW(SortOrderByZeile(1, QStringLiteral("Nachname,Nachname; DROP TABLE x"), true), std::invalid_argument);
    // "Vornamen" is a panel label and not a sort field; it has to be resolved to its fields before
    // it gets here.
    EXPECT_THROW(SortOrderByZeile(1, QStringLiteral("Vornamen"), true), std::invalid_argument);
    EXPECT_EQ(PanelPopupSortCaption(Sortierung, QStringLiteral("Ort"), QStringLiteral("Ort")),
              QStringLiteral("Datenfeld ORT zu Sortierreihenfolge hinzufügen"));
    EXPECT_EQ(PanelSortHint(QStringLiteral(" Straße ")), QStringLiteral("Nach  STRASSE sortieren"));
}

} // namespace
