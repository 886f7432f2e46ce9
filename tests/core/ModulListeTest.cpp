/*
 * Checks the logic behind the module lists apart from their windows: sorting by clicks, the ORDER
 * BY line, status texts, enabling of buttons and the quick filter. The click functions change a
 * TSortierungTermin in place and report whether to sort again; ModulOrderByZeile takes the same
 * mode, field list and direction to make SQL. The filter tests turn a caption and a typed value
 * into an expression and apply it to a small appointment table. Most of the tests are tables of
 * cases, with SCOPED_TRACE naming the case that fails.
 */
#include "core/ModulListe.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a sort state for the case tables. Mode 0 is input order, where Index may still hold
// fields from before; mode 1 sorts by Index, upwards unless auf is false.
TSortierungTermin sort(int modus, const QString& index, bool auf = true)
{
    TSortierungTermin s;
    s.Sortierung = modus;
    s.Index = index;
    s.UpSortier = auf;
    return s;
}

} // namespace

TEST(ModulListe, TitleClicks)
{
    // A title click on the leading field flips the direction and keeps the whole index. Another
    // field becomes the single sort field and keeps the direction, so Status stays descending in
    // the second case. TerminDat counts as the leading field when the index begins with TDSi,
    // while WTTermin and an empty name leave the state untouched.
    const struct {
        const char* fall;
        TSortierungTermin vorher;
        const char* feld;
        bool sortiert;
        QString index;
        bool auf;
    } faelle[] = {
        {"leading field turns", sort(1, "TerminArt,Startzeit"), "TerminArt", true, "TerminArt,Startzeit", false},
        {"other field alone", sort(1, "TerminArt,Startzeit", false), "Status", true, "Status", false},
        {"from input order", sort(0, "TerminArt"), "Kategorie", true, "Kategorie", true},
        {"weekday does nothing", sort(1, "TerminArt"), "WTTermin", false, "TerminArt", true},
        {"date under day index turns", sort(1, "TDSi,TerminArt"), "TerminDat", true, "TDSi,TerminArt", false},
        {"no field", sort(1, "TerminArt"), "", false, "TerminArt", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The click function writes into its argument, so each case works on a copy.
        TSortierungTermin s = f.vorher;
        EXPECT_EQ(ModulTitelKlick(s, QLatin1String(f.feld), TerminListenArt()), f.sortiert);
        EXPECT_EQ(s.Index, f.index);
        EXPECT_EQ(s.UpSortier, f.auf);
        // A click that sorts must also leave input order: the third case starts with mode 0 and
        // ends with 1.
        if (f.sortiert) {
            EXPECT_EQ(s.Sortierung, 1);
        }
    }
}

TEST(ModulListe, LabelClicks)
{
    // Exactly ten fields, the most an index may hold. Shift with an eleventh is answered with
    // MaximumErreicht and the list stays as it was.
    const QString zehn = QStringLiteral("TerminArt,TerminDat,Startzeit,Endzeit,TerminID,Status,Kategorie,"
                                        "Zusatz1,Zusatz2,Zusatz3");
    // With shift a field is added at the end or, if already in the index, taken out. In input
    // order the old index does not count, so shift on Startzeit gives "Startzeit" and not
    // "TerminArt,Startzeit". Without shift the leading field turns and another one replaces the
    // index. Unlike a title click, a click on TerminDat under TDSi does not turn the direction; it
    // sets the index to "TDSI", upwards.
    const struct {
        const char* fall;
        TSortierungTermin vorher;
        const char* feld;
        bool shift;
        TModulPanelSortierung ergebnis;
        QString index;
        bool auf;
    } faelle[] = {
        {"shift appends", sort(1, "TerminArt"), "Startzeit", true, TModulPanelSortierung::Sortieren,
         "TerminArt,Startzeit", true},
        {"shift again removes", sort(1, "TerminArt,Startzeit"), "Startzeit", true, TModulPanelSortierung::Sortieren,
         "TerminArt", true},
        {"shift in input order", sort(0, "TerminArt"), "Startzeit", true, TModulPanelSortierung::Sortieren,
         "Startzeit", true},
        {"shift with ten fields", sort(1, zehn), "Mark", true, TModulPanelSortierung::MaximumErreicht, zehn, true},
        {"click on leading turns", sort(1, "TerminArt"), "TerminArt", false, TModulPanelSortierung::Sortieren,
         "TerminArt", false},
        {"click makes single field", sort(1, "TerminArt,Startzeit"), "Status", false,
         TModulPanelSortierung::Sortieren, "Status", true},
        {"date under day index", sort(1, "TDSi"), "TerminDat", false, TModulPanelSortierung::Sortieren, "TDSI", true},
        {"label without field", sort(1, "TerminArt"), "", false, TModulPanelSortierung::Nichts, "TerminArt", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TSortierungTermin s = f.vorher;
        EXPECT_EQ(ModulPanelKlick(s, QLatin1String(f.feld), f.shift, TerminListenArt()), f.ergebnis);
        EXPECT_EQ(s.Index, f.index);
        EXPECT_EQ(s.UpSortier, f.auf);
        // MaximumErreicht and Nichts must not switch the mode; Sortieren sets it to 1 even from
        // input order.
        EXPECT_EQ(s.Sortierung, f.ergebnis == TModulPanelSortierung::Sortieren ? 1 : f.vorher.Sortierung);
    }
}

TEST(ModulListe, OrderByLineChecksEveryField)
{
    // In input order neither the index nor the direction counts: descending is passed here and the
    // line still says nr ASC.
    EXPECT_EQ(ModulOrderByZeile(TerminListenArt(), 0, QStringLiteral("TerminArt"), false),
              QStringLiteral("ORDER BY nr ASC"));
    // SQL applies DESC to a single column, so the direction has to be repeated behind every field.
    EXPECT_EQ(ModulOrderByZeile(TerminListenArt(), 1, QStringLiteral("TerminArt,TDSi"), false),
              QStringLiteral("ORDER BY TerminArt DESC, TDSi DESC"));
    // A sort field from a damaged settings file never reaches SQL.
    EXPECT_THROW(ModulOrderByZeile(TerminListenArt(), 1, QStringLiteral("TerminArt,nr; DROP TABLE x"), true),
                 std::invalid_argument);
}

TEST(ModulListe, StatusAndLabelTexts)
{
    // The status text has a leading blank and two blanks after the number, the label has neither.
    // Zero takes the plural.
    EXPECT_EQ(ModulAnzahlText(1, TerminListenArt()), QStringLiteral(" 1  Termin"));
    EXPECT_EQ(ModulAnzahlText(0, TerminListenArt()), QStringLiteral(" 0  Termine"));
    EXPECT_EQ(ModulAnzahlLabel(1, TerminListenArt()), QStringLiteral("1 Termin"));
    EXPECT_EQ(ModulAnzahlLabel(0, TerminListenArt()), QStringLiteral("0 Termine"));
    EXPECT_EQ(ModulSortBeschreibung(0, QStringLiteral("TERMIN"), true, true), QStringLiteral("Eingabereihenfolge"));
    // The last argument asks for the short form: the field list is cut after 20 characters, here
    // "TERMIN, STARTZEIT, E", and dots are added. With false, as in the next check, the same list
    // stays whole.
    EXPECT_EQ(ModulSortBeschreibung(1, QStringLiteral("TERMIN, STARTZEIT, ENDZEIT"), false, true),
              QStringLiteral("Benutzerdefiniert  [TERMIN, STARTZEIT, E... » Absteigend]"));
    EXPECT_EQ(ModulSortBeschreibung(1, QStringLiteral("TERMIN, STARTZEIT, ENDZEIT"), true, false),
              QStringLiteral("Benutzerdefiniert  [TERMIN, STARTZEIT, ENDZEIT » Aufsteigend]"));
    EXPECT_EQ(SerienStatusText(3), QStringLiteral(" 3 Serientermin(e) zu erstellen "));

    // 1 March 2010 is a Monday. The six-day preview begins on the day after, so it runs from
    // Tuesday the 2nd to Sunday the 7th.
    const QDate montag(2010, 3, 1);
    EXPECT_EQ(HeuteLabelText(montag, montag), QStringLiteral("Heute    (Montag, 1. März 2010)"));
    EXPECT_EQ(VorausschauLabelText(6, montag.addDays(1), montag.addDays(6), false),
              QStringLiteral("6-Tage-Vorausschau    (Dienstag, 2. März 2010 - Sonntag, 7. März 2010)"));
    // The first date is the one shown, the second the one it is compared with. When they differ,
    // the warning about a simulated date takes the place of the word "Heute".
    EXPECT_EQ(HeuteLabelText(montag, QDate(2010, 3, 4)),
              QStringLiteral("Montag, 1. März 2010        --->  ACHTUNG: Simuliertes Datum!"));
    EXPECT_TRUE(VorausschauLabelText(6, montag, montag, true).endsWith(QStringLiteral("ACHTUNG: Simuliertes Datum!")));
}

TEST(ModulListe, GridHint)
{
    const QString s = QStringLiteral("Eingabereihenfolge");
    // Without filter and search the hint is the sort order alone. An active filter goes in front
    // of it, separated by a carriage return. A search result comes first and is joined to the
    // filter by a plus sign, and then the sort order is left out.
    EXPECT_EQ(ModulGridHint(s, {}, {}, false, {}), QStringLiteral(" Datensortierung:  Eingabereihenfolge"));
    EXPECT_EQ(ModulGridHint(s, QStringLiteral("Termin"), QStringLiteral("be"), true, {}),
              QStringLiteral(" Aktive Datenselektion aus Suchfilter:  Termin = \"be\";\r Datensortierung:  "
                             "Eingabereihenfolge"));
    EXPECT_EQ(ModulGridHint(s, QStringLiteral("Termin"), QStringLiteral("be"), true, QStringLiteral("Status = x")),
              QStringLiteral(" Suchergebnis aus:  Status = x\r +  Aktive Datenselektion aus Suchfilter:  Termin = "
                             "\"be\";"));
}

TEST(ModulListe, EMailAndWebFromExtraFields)
{
    const TEMailRecT r = EMailRecAusZusatz(QStringLiteral("a@b.de"), QStringLiteral("HTTP://x.de"),
                                           QStringLiteral("www.y.de"));
    EXPECT_EQ(r.EMail[0], QStringLiteral("a@b.de"));
    EXPECT_TRUE(r.EMail[1].isEmpty());
    EXPECT_EQ(r.Internet[1], QStringLiteral("HTTP://x.de"));
    EXPECT_EQ(r.Internet[2], QStringLiteral("www.y.de"));
    EXPECT_TRUE(r.HatEMail());
    EXPECT_FALSE(EMailRecAusZusatz({}, {}, {}).HatInternet());
}

TEST(ModulListe, PickListRemarks)
{
    // A remark needs its closing brace; a single "{" is part of the text. Taking the remark off
    // also removes the blanks in front of it.
    EXPECT_TRUE(HatAuswahlBemerkung(QStringLiteral("Arzt  {mit Karte}")));
    EXPECT_FALSE(HatAuswahlBemerkung(QStringLiteral("Arzt {")));
    EXPECT_EQ(OhneAuswahlBemerkung(QStringLiteral("Arzt  {mit Karte}")), QStringLiteral("Arzt"));
}

TEST(ModulListe, Enabling)
{
    using S = db::DataSetState;
    // The flag r, bulk writing, switches everything off, even the help button. Otherwise Edit and
    // Delete need Browse, and Post needs Edit or Insert. A new record may still be started while
    // editing, but a new serial appointment may not. Sorting is tied to page 1 and not to the edit
    // state.
    const struct {
        const char* fall;
        bool r;
        S zustand;
        bool seite1;
        bool edit, post, del, insert, tbInsert, sortierung;
    } faelle[] = {
        {"browse on page 1", false, S::Browse, true, true, false, true, true, true, true},
        {"editing", false, S::Edit, true, false, true, true, true, false, true},
        {"inserting", false, S::Insert, true, false, true, false, true, false, true},
        {"page 0", false, S::Browse, false, true, false, true, true, true, false},
        {"bulk writing", true, S::Browse, true, false, false, false, false, false, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TModulLage l;
        l.R = f.r;
        l.Zustand = f.zustand;
        l.Seite1 = f.seite1;
        const TModulKnoepfe k = ModulKnoepfe(l);
        EXPECT_EQ(k.Edit, f.edit);
        EXPECT_EQ(k.Post, f.post);
        // Cancel has no column of its own in the table, because it must go together with Post.
        EXPECT_EQ(k.Cancel, f.post);
        EXPECT_EQ(k.Delete, f.del);
        EXPECT_EQ(k.Insert, f.insert);
        EXPECT_EQ(k.NeuerSerientermin, f.tbInsert);
        EXPECT_EQ(k.Sortierung, f.sortierung);
        EXPECT_EQ(k.Hilfe, !f.r);
        const TModulMenue m = ModulMenue(l, k);
        EXPECT_EQ(m.Organisation, !f.r);
        // Deleting all rows needs page 1, no bulk writing and Browse at once, which the first case
        // alone fulfils.
        EXPECT_EQ(m.AlleLoeschen, f.seite1 && !f.r && f.zustand == S::Browse);
    }
}

// The quick filter on a fixture: the expression as the dataset filter of
// the appointment rows.
class ModulFilterTest : public ::testing::Test {
protected:
    // Builds a fresh appointment table for each test and leaves m_q open on it. TerminFelder is
    // global and is passed to TerminFilterFeld by the tests, so its defaults are set here after
    // the reset.
    void SetUp() override
    {
        ResetGlobals();
        SetTerminFelderDefault();
        m_dialogs.install();
        // A message no test has prepared an answer for fails the test.
        m_dialogs.setOnExhausted([](const QString& what) { ADD_FAILURE() << "unscripted: " << what.toStdString(); });
        const QString folder = m_roots.dataDir();
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, folder, TTabelle::Termine));
        // Dates and times are stored as padded text, since the filter compares text patterns. The
        // rows share day 05 with the months 01, 03, 10, 11 and 12 and have close times such as
        // 09:03 and 09:30, so a pattern that is too wide or too narrow shows up.
        const struct {
            const char* art;
            const char* tds;
            const char* szs;
            int alarm;
        } zeilen[] = {
            {"Besprechung", "05.03.2011", "09:03", 7},  {"BERLIN", "05.01.2011", "09:30", 15},
            {"Abendessen", "05.10.2011", "19:00", 60},  {"Arzt", "05.11.2011", "09:39", 70},
            {"Zahnarzt", "05.12.2011", "10:00", 7},     {"Kino", "01.02.2011", "20:15", 0},
            {"Sport", "15.04.2011", "18:00", 0},        {"Markt", "21.06.2011", "08:00", 0},
        };
        for (const auto& z : zeilen) {
            q.Close();
            q.SQL().SetText(QStringLiteral("INSERT INTO mvtermin.db (TerminArt, TDS, SZS, AlarmInt) VALUES (:a, :t, :s, :m)"));
            q.SetParam(QStringLiteral("a"), QLatin1String(z.art));
            q.SetParam(QStringLiteral("t"), QLatin1String(z.tds));
            q.SetParam(QStringLiteral("s"), QLatin1String(z.szs));
            q.SetParam(QStringLiteral("m"), z.alarm);
            q.ExecSQL();
        }
        m_q.SetDatabaseName(folder);
        // Sorting by nr keeps the order of insertion, which the expected lists rely on.
        m_q.SQL().SetText(QStringLiteral("SELECT * FROM mvtermin.db ORDER BY nr"));
        m_q.Open();
        db::FilterOptions o;
        // Without this option "be" would not find both "Besprechung" and "BERLIN".
        o.caseInsensitive = true;
        m_q.SetFilterOptions(o);
    }

    // Filters the open query with the expression for one caption and value and collects TerminArt
    // from the rows left. The filter is switched off again, so m_q is not left narrowed for the
    // next call.
    QStringList zeilen(const char* caption, const QString& wert)
    {
        const TModulFilterFeld feld = TerminFilterFeld(QLatin1String(caption), TerminFelder);
        m_q.SetFilter(ModulFilterAusdruck(feld, wert));
        m_q.SetFiltered(true);
        QStringList arten;
        for (m_q.First(); !m_q.Eof(); m_q.Next())
            arten << m_q.FieldByName(QStringLiteral("TerminArt")).AsString();
        m_q.SetFiltered(false);
        return arten;
    }

    // Declared before m_q and so destroyed after it: the query goes first, then the folder it
    // reads from.
    TestRoots m_roots;
    TestDialogs m_dialogs;
    db::Query m_q;
};

TEST_F(ModulFilterTest, ValuesToRows)
{
    // "5.1" finds 05.01 through the fully padded form and 05.10, 05.11 and 05.12 through '05.1*',
    // but not 05.03. In the same way "9:3" finds 09:03 as well as 09:30 and 09:39. "1" means day
    // 01 or a day starting with 1, so 21.06 is out. " 007 " is read as the number 7 and does not
    // match 70. A quote in the value must give no rows rather than a broken expression.
    const struct {
        const char* caption;
        const char* wert;
        QStringList arten;
    } faelle[] = {
        {"Termin", "be", {"Besprechung", "BERLIN"}},
        {"Termindatum", "5.3", {"Besprechung"}},
        {"Termindatum", "5.1", {"BERLIN", "Abendessen", "Arzt", "Zahnarzt"}},
        {"Termindatum", "1", {"Kino", "Sport"}},
        {"Startzeit", "9:3", {"Besprechung", "BERLIN", "Arzt"}},
        {"Erinnerungszeit", " 007 ", {"Besprechung", "Zahnarzt"}},
        {"Termin", "o'k", {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.caption) + " " + f.wert);
        EXPECT_EQ(zeilen(f.caption, QString::fromUtf8(f.wert)), f.arten);
    }
}

// The forms of a date or time (padded, first part padded, as typed) are
// each compared once: where they are the same a row is checked once.
TEST_F(ModulFilterTest, FormsOfAValueThatAreTheSameAreComparedOnce)
{
    // A one-digit part may be complete or just begun, so "9:3" needs three patterns: 09:03, 09:3
    // and 9*:3*. Two digits leave nothing to pad, and one pattern remains.
    const struct {
        const char* caption;
        const char* wert;
        const char* ausdruck;
    } faelle[] = {
        {"Startzeit", "10", "(SZS = '10*')"},
        {"Startzeit", "10:30", "(SZS = '10:30*')"},
        {"Startzeit", "9:3", "(SZS = '09:03*') OR (SZS = '09:3*') OR (SZS = '9*:3*')"},
        {"Termindatum", "05.03.", "(TDS = '05.03.*')"},
        {"Termindatum", "5.3", "(TDS = '05.03*') OR (TDS = '05.3*') OR (TDS = '5*.3*')"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.caption) + " " + f.wert);
        const TModulFilterFeld feld = TerminFilterFeld(QLatin1String(f.caption), TerminFelder);
        EXPECT_EQ(ModulFilterAusdruck(feld, QString::fromUtf8(f.wert)), QString::fromUtf8(f.ausdruck));
    }
}

TEST_F(ModulFilterTest, RefusedValuesShowTheirMessage)
{
    // A null message means that the wording is not checked, just that one message appears.
    const struct {
        const char* caption;
        const char* wert;
        const char* meldung;
    } faelle[] = {
        {"Erinnerungszeit", "abc", "Die Eingabe \"abc\" ist kein gültiger Zahlenwert."},
        {"Termindatum", "32.1", nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        // Forgetting the earlier messages lets the count below belong to this case alone.
        m_dialogs.clearAsked();
        m_dialogs.answer(ui::mrOk);
        const TModulFilterFeld feld = TerminFilterFeld(QLatin1String(f.caption), TerminFelder);
        EXPECT_THROW(ModulFilterAusdruck(feld, QString::fromUtf8(f.wert)), EAbort);
        // ASSERT rather than EXPECT, because the next check reads the first entry.
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        if (f.meldung) {
            EXPECT_EQ(m_dialogs.asked()[0].text, QString::fromUtf8(f.meldung));
        }
    }
    EXPECT_EQ(FilterWertZuLangText(), QStringLiteral("Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."));
}
