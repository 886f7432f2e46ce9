/*
 * Tests the lists of caption=field lines for appointments, tasks and notes, and what is built from
 * them or from the grid columns: lookups, merged lists, combo boxes, index lists, copy and export
 * tables. The lists are globals that some tests overwrite, so SetUp resets them and loads the
 * three default lists before each test. The line "---=" is a separator within a list, which is why
 * many expected counts are one lower than the list size.
 */
#include "core/TerminListenU.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "tests/support/TestSupport.h"

namespace {

class TerminListenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        SetTerminFelderDefault();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
    }
};

// Sets just the two members these tests need; the others keep the defaults of TGridFeld.
TGridFeld spalte(const char* feld, const char* caption)
{
    TGridFeld f;
    f.FieldName = QString::fromUtf8(feld);
    f.Title.Caption = QString::fromUtf8(caption);
    return f;
}

} // namespace

TEST_F(TerminListenTest, DefaultListsAndViewerTwins)
{
    // The references point at the global lists themselves. size includes the separator and sep is
    // its index: TerminFelder has 24 fields, the separator and one more line, which makes 26.
    const struct { const QStringList& list; int size; int sep; const char* last; } faelle[] = {
        {TerminFelder, 26, 24, "Wochentag=WTTermin"},
        {TaskFelder, 19, 16, "W.-tag Ende=WTEndDate"},
        {NoteFelder, 17, 15, "Wochentag=WTWVorlage"},
    };
    for (const auto& f : faelle) {
        ASSERT_EQ(f.list.size(), f.size);
        EXPECT_EQ(f.list.indexOf(QStringLiteral("---=")), f.sep);
        EXPECT_EQ(f.list.back(), QString::fromUtf8(f.last));
    }
    SetTerminViewerFelderDefault();
    SetTaskViewerFelderDefault();
    SetNoteViewerFelderDefault();
    EXPECT_EQ(TerminViewerFelderListe, TerminFelder);
    EXPECT_EQ(TaskViewerFelderListe, TaskFelder);
    EXPECT_EQ(NoteViewerFelderListe, NoteFelder);
}

TEST_F(TerminListenTest, Lookups)
{
    const QStringList list{QStringLiteral("Termin=TerminArt"), QStringLiteral("Termin=Status"), QStringLiteral("---="),
                           QStringLiteral("ohneGleich")};
    // Two lines share the caption Termin; the first one wins, and case is ignored.
    EXPECT_EQ(ListCaptionToFeldName(QStringLiteral("termin"), list), QStringLiteral("TerminArt"));
    // The separator is found by its caption but has no field, so the result is empty.
    EXPECT_EQ(ListCaptionToFeldName(QStringLiteral("---"), list), QString());
    EXPECT_EQ(ListFeldNameToCaption(QStringLiteral("STATUS"), list), QStringLiteral("Termin"));
    EXPECT_EQ(ListFeldNameToCaption(QStringLiteral("ohnegleich"), list), QString())
        << "a line without \"=\" is compared whole and has no caption";
    EXPECT_EQ(ListCaptionToFeldName(QStringLiteral("Priorität"), TerminFelder), QStringLiteral("Prioritaet"));
}

TEST_F(TerminListenTest, MergeGivesADuplicateCaptionTheSuffix)
{
    // Two known fields claim the same caption, and Foo is a field the default list lacks.
    TerminFelder = {QStringLiteral("Termin=Status"), QStringLiteral("Termin=TerminArt"), QStringLiteral("Fremd=Foo")};
    MergeTerminFelder();
    // The merge fills the three lines up to the full 26, and the unknown field is gone.
    ASSERT_EQ(TerminFelder.size(), 26);
    // Status comes before TerminArt in the merged list and gets the suffix, while TerminArt keeps
    // the plain caption.
    EXPECT_EQ(TerminFelder.at(14), QStringLiteral("Termin(1)=Status"));
    EXPECT_EQ(TerminFelder.at(15), QStringLiteral("Termin=TerminArt"));
    EXPECT_FALSE(TerminFelder.join(u'\n').contains(QStringLiteral("Foo")));
    EXPECT_TRUE(IsTerminCaptionUsed(QStringLiteral("termin"), 14));
}

TEST_F(TerminListenTest, FilterAndSearchCombos)
{
    QComboBox combo;
    FillTerminFilterCombo(&combo, TerminFelder);
    QStringList t = ComboItems(combo);
    // 26 lines less the separator are 25; nine of them are not offered as filters, which leaves
    // 16.
    EXPECT_EQ(t.size(), 25 - 9);
    EXPECT_TRUE(t.contains(QStringLiteral("Erfassbenutzer")) && t.contains(QStringLiteral("Änd.-Benutzer")));
    EXPECT_FALSE(t.contains(QStringLiteral("Serientermin-Einst.")) || t.contains(QStringLiteral("Wochentag")));
    FillTaskFilterCombo(&combo, TaskFelder);
    // The same combo is filled again. A count of 10 and not 26 shows that the old items are
    // removed first.
    EXPECT_EQ(combo.count(), 18 - 8);
    EXPECT_FALSE(ComboItems(combo).contains(QStringLiteral("Erfassbenutzer")));
    FillNoteFilterCombo(&combo, NoteFelder);
    EXPECT_EQ(combo.count(), 16 - 7);
    FillTerminSearchCombo(&combo);
    t = ComboItems(combo);
    // The search leaves out only four of the 25 fields.
    EXPECT_EQ(t.size(), 25 - 4);
    EXPECT_TRUE(t.contains(QStringLiteral("Erfassdatum")));
    QListWidget box;
    FillCaptionListBox(&box, NoteFelder);
    // Unlike the combos, the list box keeps the separator, so a row has the same index as its line
    // in the list.
    EXPECT_EQ(box.count(), 17);
    EXPECT_EQ(box.item(15)->text(), QStringLiteral("---"));
}

TEST_F(TerminListenTest, ComboFromPickList)
{
    // One entry for each rule of a plain combo: the part in braces is cut off with the blank
    // before it, 120 characters are shortened to 99, and trailing blanks go.
    const QStringList awl{QStringLiteral("Büro {Zimmer 3}"), QString(120, QLatin1Char('x')), QStringLiteral("ohne  ")};
    QComboBox plain;
    FillComboFromAWL(&plain, awl);
    EXPECT_EQ(ComboItems(plain), (QStringList{QStringLiteral("Büro"), QString(99, QLatin1Char('x')), QStringLiteral("ohne")}));
    QComboBox bound;
    // With this property the entries are taken over unchanged. It has to be set before the combo
    // is filled.
    bound.setProperty("dataAware", true);
    FillComboFromAWL(&bound, awl);
    EXPECT_EQ(ComboItems(bound), awl);
}

TEST_F(TerminListenTest, BuildOrderBy)
{
    // The direction is added to every field, not just the last. Entries are not trimmed, so "a, b"
    // gives two blanks before b: one from the joining text and one from the entry. An empty list
    // gives no lone ASC.
    const struct { const char* felder; bool auf; const char* sql; } faelle[] = {
        {"TerminDat,Startzeit", true, "TerminDat ASC, Startzeit ASC"},
        {"TerminDat,Startzeit", false, "TerminDat DESC, Startzeit DESC"},
        {"nr", true, "nr ASC"},
        {"a, b", true, "a ASC,  b ASC"},
        {"", true, ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(BuildOrderBy(QString::fromLatin1(f.felder), f.auf), QString::fromLatin1(f.sql)) << f.felder;
}

TEST_F(TerminListenTest, IndexFelderCopyAndExportTables)
{
    TerminGridFelder = {spalte("TerminDat", "Termindatum"), spalte("Bemerk", "Bemerkung"),
                        spalte("stsettings", "Serientermin-Einst."), spalte("TerminArt", "Termin")};
    BuildTerminIndexFelder();
    // Bemerk and STSettings are left out, the latter despite its different case; the others keep
    // the order of the grid.
    EXPECT_EQ(TerminIndexFelder, (QStringList{QStringLiteral("Termindatum=TerminDat"), QStringLiteral("Termin=TerminArt")}));
    TaskGridFelder = {spalte("Bemerk", "Bemerkung"), spalte("STSettings", "x")};
    BuildTaskIndexFelder();
    // For tasks Bemerk is left out as well, but STSettings keeps its line, with the caption and an
    // empty field.
    EXPECT_EQ(TaskIndexFelder, QStringList{QStringLiteral("x=")});

    BuildTerminkopie();
    // The copy tables hold the fields before the separator less a few: 24 less 3 for appointments,
    // 16 less 2 for tasks, 15 less 2 for notes.
    EXPECT_EQ(Terminkopie.Felder.size(), 24u - 3u);
    BuildTaskkopie();
    EXPECT_EQ(Taskkopie.Felder.size(), 16u - 2u);
    BuildNotekopie();
    EXPECT_EQ(Notekopie.Felder.size(), 15u - 2u);
    BuildTerminExportFelder();
    // The export tables have as many entries as there are fields before the separator, 24, 16 and
    // 15, with none left out.
    ASSERT_EQ(TerminExportFelder.size(), 24u);
    EXPECT_EQ(TerminExportFelder[0].Caption, QStringLiteral("Änd.-Benutzer"));
    EXPECT_EQ(TerminExportFelder[0].Feld, QStringLiteral("AENDUSER"));
    BuildTaskExportFelder();
    BuildNoteExportFelder();
    EXPECT_EQ(TaskExportFelder.size(), 16u);
    EXPECT_EQ(NoteExportFelder.size(), 15u);
}
