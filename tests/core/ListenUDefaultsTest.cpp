/*
 * Runs the built-in default lists, the lookups in them and the helpers that fill combos and list
 * boxes from them. Nearly everything works on the global Listen, so the fixture resets the globals
 * and fills the country and operator lists before each test. Within a test the steps build on each
 * other: a list is filled or changed first, then a lookup or fill function is called and its
 * result compared. Expected counts and positions are fixed numbers, so a changed default list
 * needs changed numbers here.
 */
#include "core/ListenUDefaults.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test freshly reset globals. The dialogs member lives as long as the test, so a
// message box that no test expects is noticed instead of waiting for a click.
class ListenDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        SetLaenderDefault();
        // The operator rows and combos below never build this list themselves; they rely on this
        // call.
        BuildOperatorListe();
    }
    // The fake clock outlives a single test, so it is released here, where it also happens after a
    // failed ASSERT.
    void TearDown() override { win::SetFakeNow(std::nullopt); }
    TestDialogs dialogs;
};

} // namespace

TEST_F(ListenDefaultsTest, DefaultListsHaveTheirSizesAndTellingEntries)
{
    TListen& l = Listen;
    // Rows run from top to bottom, and a row with an empty fill checks the list as an earlier row
    // or SetUp left it, so the order matters. The list is held by reference and therefore shows
    // its state after fill. Positions count from 0: the last of 212 countries is at 211. Country
    // codes are padded to three characters before the equals sign.
    const struct { const char* name; std::function<void()> fill; const QStringList& list; int size; int index; const char* entry; } faelle[] = {
        {"Laender", [] { SetLaenderDefault(); }, l.LaenderListe, 212, 38, "D  =Deutschland"},
        {"Laender erster", [] {}, l.LaenderListe, 212, 0, "AFG=Afganistan"},
        {"Laender Schweiz", [] {}, l.LaenderListe, 212, 159, "CH =Schweiz"},
        {"Laender letzter", [] {}, l.LaenderListe, 212, 211, "CY =Zypern"},
        {"Vorwahlen", [] { SetVorwahlenDefault(); }, l.TelefonListe, 48, 7, "0049-  {Deutschland}"},
        {"Vorwahlen Liechtenstein", [] {}, l.TelefonListe, 48, 22, "0041-75{Liechtenstein}"},
        {"Vorwahlen letzte", [] {}, l.TelefonListe, 48, 47, "0090-  {Zypern-Nord}"},
        {"Mobil", [] { SetMobilVorwahlenDefault(); }, l.TMobilListe, 18, 4, "0159-  {Viag-Interkom}"},
        {"Mobil letzte", [] {}, l.TMobilListe, 18, 17, "0179-  {Viag-Interkom}"},
        {"Anreden", [] { SetAnredenDefault(); }, l.AnredenListe, 2, 1, "Herr"},
        {"Titel", [] { SetTitelDefault(); }, l.TitelListe, 2, 1, "Prof. Dr."},
        {"Internet", [] { SetInternetDefault(); }, l.InternetListe, 1, 0, "http://www."},
        {"EMail", [] { SetEMailDefault(); }, l.EMailListe, 1, 0, "@"},
        {"Sortierungen", [] { SetSortierungenDefault(); }, Sortierung.SortierungenListe, 2, 1, "Land,PLZ,Ort"},
        {"Sternzeichen", [] { Listen.SternzeichenListe.clear(); SetSternzeichenDefault(); }, l.SternzeichenListe, 12, 11, "Steinbock=22.12-20.01"},
        {"Ereignistexte", [] { SetEreignistexteDefault(); }, l.EreignistextListe, 12, 3,
         "<Anrede> <Name> hat am <Tag> [ihr/sein] <Jahrestag> Eintrittsjubiläum."},
        {"Ereignistext Feiertag", [] {}, l.EreignistextListe, 12, 11, "Am <Datum> steht folgender Feiertag an: <Feiertag>."},
        {"Prioritaeten", [] { SetPrioritaetenDefault(); }, l.PrioritaetListe, 5, 1, "2=Mäßig wichtig"},
        {"Status", [] { SetStatusDefault(); }, l.OffenErledigtListe, 2, 1, "Erledigt"},
        {"Operatoren", [] {}, l.OperatorListe, 7, 1, "= exakt:="},
        {"DB-Dateien", [] { BuildDBDateiListe(); }, l.DBDateiListe, 14, 13, "\\MVNote.PX"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.fill();
        // ASSERT leaves the test on a wrong size, so at() below is not called with an index past
        // the end.
        ASSERT_EQ(f.list.size(), f.size);
        EXPECT_EQ(f.list.at(f.index), QString::fromUtf8(f.entry));
    }
    // filter() finds the text anywhere in an entry; the padded code with its equals sign keeps it
    // from matching country names.
    EXPECT_EQ(l.LaenderListe.filter(QStringLiteral("RI =")).size(), 2) << "Indonesien and Sumatra share RI";
}

TEST_F(ListenDefaultsTest, ClearingAndAppendingDefaults)
{
    // The salutations are replaced: "Firma" is gone after the call, and just the two defaults
    // remain.
    Listen.AnredenListe = {QStringLiteral("Firma")};
    SetAnredenDefault();
    EXPECT_EQ(Listen.AnredenListe, (QStringList{QStringLiteral("Frau"), QStringLiteral("Herr")}));
    // The e-mail default is appended instead: "info@" stays and "@" joins it, which makes two.
    Listen.EMailListe = {QStringLiteral("info@")};
    SetEMailDefault();
    EXPECT_EQ(Listen.EMailListe.size(), 2);
    // Two calls on an empty list give 5 + 5 = 10 entries, so a caller that wants the bare defaults
    // must clear the list first.
    SetPrioritaetenDefault();
    SetPrioritaetenDefault();
    EXPECT_EQ(Listen.PrioritaetListe.size(), 10) << "the priorities are appended, not replaced";
    InitPostAnschrift(6);
    EXPECT_EQ(Listen.PostAnschrift, QStringList(7, QString()));
}

TEST_F(ListenDefaultsTest, UpgradeEreignistexteBringsTwelveKinds)
{
    // Each number is how many texts an existing list holds before the upgrade. 0 stands for an
    // empty list and 12 for one that is already complete; all must end at 12.
    for (int vorher : {8, 9, 10, 12, 0, 3}) {
        SCOPED_TRACE(vorher);
        SetEreignistexteDefault();
        Listen.EreignistextListe = Listen.EreignistextListe.mid(0, vorher);
        UpgradeEreignistexte();
        EXPECT_EQ(Listen.EreignistextListe.size(), 12);
    }
    SetEreignistexteDefault();
    // A list that is too long is cut as well: 12 + 2 = 14 entries go back to 12.
    Listen.EreignistextListe << QStringLiteral("dreizehn") << QStringLiteral("vierzehn");
    UpgradeEreignistexte();
    EXPECT_EQ(Listen.EreignistextListe.size(), 12);
    SetEreignistexteDefault();
    const QStringList voll = Listen.EreignistextListe;
    // With the first nine texts kept, the upgrade must add the three lost ones in their old order,
    // since the whole list is compared and not just its size.
    Listen.EreignistextListe = voll.mid(0, 9);
    UpgradeEreignistexte();
    EXPECT_EQ(Listen.EreignistextListe, voll);
}

TEST_F(ListenDefaultsTest, CountryLookups)
{
    // The code is found regardless of case and although the list stores it padded as "D  ". For
    // RI, which two entries share, Indonesien is returned. An unknown code comes back unchanged,
    // so the result is not proof that a country was found.
    EXPECT_EQ(LandCodeToName(QStringLiteral("d")), QStringLiteral("Deutschland"));
    EXPECT_EQ(LandCodeToName(QStringLiteral("RI")), QStringLiteral("Indonesien"));
    EXPECT_EQ(LandCodeToName(QStringLiteral("XY")), QStringLiteral("XY"));
    EXPECT_EQ(LandCodeToName(QStringLiteral("D ")), QStringLiteral("D ")) << "the code passed is not trimmed";
    // The code is returned with its padding, three characters long, so callers that want the bare
    // code must trim it. An unknown name gives an empty string, unlike the lookup by code.
    EXPECT_EQ(LandNameToCode(QStringLiteral("schweiz")), QStringLiteral("CH "));
    EXPECT_EQ(LandNameToCode(QStringLiteral("österreich")), QStringLiteral("A  "));
    EXPECT_EQ(LandNameToCode(QStringLiteral("Atlantis")), QString());
}

TEST_F(ListenDefaultsTest, FillLaenderComboByKindOfCombo)
{
    // Three odd lines are added to the 212 countries: one without an equals sign, one without a
    // name and one with a note in braces. The first two are skipped, so 213 items remain and Zland
    // lands at index 212.
    Listen.LaenderListe << QStringLiteral("ohne Gleichheitszeichen") << QStringLiteral("XX=") << QStringLiteral("ZZ=Zland {Notiz}");
    QComboBox plain;
    FillLaenderCombo(&plain);
    EXPECT_EQ(plain.count(), 213);
    EXPECT_EQ(plain.itemText(0), QStringLiteral("Afganistan"));
    EXPECT_EQ(plain.itemText(212), QStringLiteral("Zland"));
    // Qt selects the first item added to an empty combo by itself; the fill function has to leave
    // nothing selected.
    EXPECT_EQ(plain.currentIndex(), -1);
    QComboBox bound;
    // This property decides how much of the text is shown: with it the note in braces stays,
    // without it the note is cut off.
    bound.setProperty("dataAware", true);
    FillLaenderCombo(&bound);
    EXPECT_EQ(bound.itemText(212), QStringLiteral("Zland {Notiz}"));
}

TEST_F(ListenDefaultsTest, StripHausnummer)
{
    // The results fit a cut at the first digit followed by trimming: "Hauptstraße 12a" keeps its
    // street, while "12 Hauptstraße" has nothing before the number and becomes empty.
    const std::pair<const char*, const char*> faelle[] = {
        {"Hauptstraße 12a", "Hauptstraße"}, {"12 Hauptstraße", ""}, {"Am Markt  ", "Am Markt"}, {"", ""}};
    for (const auto& [text, ergebnis] : faelle)
        EXPECT_EQ(StripHausnummer(QString::fromUtf8(text)), QString::fromUtf8(ergebnis)) << text;
}

TEST_F(ListenDefaultsTest, OperatorComboKeepsTheSelectionWhenItsTextStays)
{
    QComboBox combo;
    // The number picks the set of operators; 1 offers all seven. The combo shows just the part
    // before the colon, so the list entry "= exakt:=" appears as "= exakt".
    FillOperatorCombo(1, &combo);
    EXPECT_EQ(ComboItems(combo), (QStringList{QStringLiteral("="), QStringLiteral("= exakt"), QStringLiteral("<>"),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                                         QStringLiteral("<=")}));
    combo.setCurrentIndex(1);
    FillOperatorCombo(1, &combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    // Set 2 begins with "= exakt", which was at index 1 before. The selection follows the text, so
    // the index moves to 0.
    FillOperatorCombo(2, &combo);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("= exakt"));
    FillOperatorCombo(3, &combo);
    EXPECT_EQ(ComboItems(combo), (QStringList{QStringLiteral("="), QStringLiteral("<>")}));
    FillOperatorCombo(4, &combo);
    EXPECT_EQ(ComboItems(combo), QStringList{QStringLiteral("=")});
    // A number without a set empties the combo rather than leaving the old operators in it.
    FillOperatorCombo(9, &combo);
    EXPECT_EQ(combo.count(), 0);

    QComboBox leer;
    leer.setCurrentIndex(-1);
    FillOperatorCombo(1, &leer);
    EXPECT_EQ(leer.currentIndex(), -1) << "nothing selected before, nothing after";
}

TEST_F(ListenDefaultsTest, OperatorsToSql)
{
    // The plain equals sign becomes LIKE, and "= exakt" becomes the SQL equals sign. The texts are
    // matched by case, and an unknown one gives an empty string.
    EXPECT_EQ(OperatorToSQL(QStringLiteral("=")), QStringLiteral("LIKE"));
    EXPECT_EQ(OperatorToSQL(QStringLiteral("= exakt")), QStringLiteral("="));
    EXPECT_EQ(OperatorToSQL(QStringLiteral("<=")), QStringLiteral("<="));
    EXPECT_EQ(OperatorToSQL(QStringLiteral("= EXAKT")), QString());
    for (const char* d : {"=", "= exakt", "<", "<="})
        EXPECT_EQ(GetNullOperator(QString::fromLatin1(d)), QStringLiteral("IS NULL")) << d;
    // An unknown operator such as "x" is treated like "<>". This result starts with a space and
    // "IS NULL" does not, which matters when SQL is joined from it.
    for (const char* d : {"<>", ">", ">=", "x"})
        EXPECT_EQ(GetNullOperator(QString::fromLatin1(d)), QStringLiteral(" IS NOT NULL")) << d;
}

TEST_F(ListenDefaultsTest, DateAndJubileeCombos)
{
    // A date shortly before New Year makes the seven-day spans cross into the next year:
    // 28.12.2026 plus six days is 03.01.2027.
    win::SetFakeNow(QDateTime(QDate(2026, 12, 28), QTime(10, 0)));
    Optionen.JJahre = QStringLiteral("10;20");
    QComboBox combo;
    FillJubilaeumCombo(&combo);
    // The first row is the user's own choice from Optionen, the second the multiples of 5 up to
    // 125, the third the repeated digits up to 111. Each starts with the current year, and the
    // second is preselected.
    EXPECT_EQ(ComboItems(combo), (QStringList{QStringLiteral("2026=10;20"),
                                         QStringLiteral("2026=5;10;15;20;25;30;35;40;45;50;55;60;65;70;75;80;85;90;95;"
                                                        "100;105;110;115;120;125"),
                                         QStringLiteral("2026=11;22;33;44;55;66;77;88;99;111")}));
    EXPECT_EQ(combo.currentIndex(), 1);
    // With 1 the dates carry the year, with 0 they end after the month. The rows are today, today
    // with the six days after it, and the current month.
    FillZeitraumCombo(&combo, 1);
    EXPECT_EQ(ComboItems(combo), (QStringList{QStringLiteral("28.12.2026"), QStringLiteral("28.12.2026-03.01.2027"),
                                         QStringLiteral(".12.2026")}));
    EXPECT_EQ(combo.currentIndex(), -1);
    FillZeitraumCombo(&combo, 0);
    EXPECT_EQ(ComboItems(combo), (QStringList{QStringLiteral("28.12."), QStringLiteral("28.12.-03.01."), QStringLiteral(".12.")}));
    // Seven single days starting today: index 6 is 03.01., and index 4 is 01.01., already in 2027.
    FillDatumCombo(&combo, 0);
    EXPECT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.itemText(6), QStringLiteral("03.01."));
    FillDatumCombo(&combo, 1);
    EXPECT_EQ(combo.itemText(4), QStringLiteral("01.01.2027"));
    FillSternzeichenCombo(&combo);
    EXPECT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(6), QStringLiteral("Löwe"));
}

TEST_F(ListenDefaultsTest, StatesAndCantons)
{
    QListWidget box;
    // The old item shows that each fill clears the box first; otherwise every count below would be
    // too high.
    box.addItem(QStringLiteral("alt"));
    const struct { void (*fill)(QListWidget*); int count; const char* last; } faelle[] = {
        {FillBundeslaenderD, 16, "Thüringen {D}"}, {FillBundeslaenderA, 9, "Wien {A}"}, {FillKantoneCH, 26, "Jura {CH}"}};
    for (const auto& f : faelle) {
        f.fill(&box);
        // item() returns null for a missing row, so a wrong count must stop the test before the
        // next line uses it.
        ASSERT_EQ(box.count(), f.count);
        EXPECT_EQ(box.item(f.count - 1)->text(), QString::fromUtf8(f.last));
    }
}

TEST_F(ListenDefaultsTest, JoinAbsenderZeilen)
{
    AbsendeDatensatz.Trennzeichen = QStringLiteral(" · ");
    // Each ">" ends a line. "Anna Muster", "Weg 1" and "12345 Ort" are joined, the empty line
    // between ">>" adds no separator, and "Rest" is dropped because no ">" follows it. For the
    // same reason "ohne Ende" gives nothing.
    EXPECT_EQ(JoinAbsenderZeilen(QStringLiteral("Anna Muster>>Weg 1>12345 Ort>Rest")),
              QStringLiteral("Anna Muster · Weg 1 · 12345 Ort"));
    EXPECT_EQ(JoinAbsenderZeilen(QStringLiteral("ohne Ende")), QString());
    EXPECT_EQ(JoinAbsenderZeilen(QString()), QString());
}
