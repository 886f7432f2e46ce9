/*
 * Checks how parsed events and tasks become the sentences of the overview and the reminder. A
 * template is picked by kind, and for a further database from that database's own list; its
 * placeholders are filled from the entry, the pronoun pairs are settled by the salutation, and a
 * link to the record can go in front. The templates live in global lists that the tests overwrite,
 * so the fixture restores the defaults first. A second route, TAdressZeile, writes address lines
 * without building an entry and is held against the first one.
 */
#include "overview/Ereignistexte.h"

#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/LinkSpan.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "tests/support/TestSupport.h"

namespace {

class EreignistexteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting comes first, so that the defaults filled in below it remain.
        ResetGlobals();
        SetFelderDefault(FelderListe);
        BuildDatumsFeldListe();
        SetEreignistexteDefault(Listen.EreignistextListe);
    }

    // A complete birthday entry without a database number; the tests change single fields of it.
    static TEreignisArrayFeld anna(const QString& anrede)
    {
        TEreignisArrayFeld e;
        e.Art = 0;
        e.Nr = 42;
        e.Anrede = anrede;
        e.Name = QStringLiteral("MEIER, Anna");
        e.Datum = QStringLiteral("03.05.1984");
        e.Jahrestag = QStringLiteral("40.");
        return e;
    }
};

TEST_F(EreignistexteTest, BirthdayTemplate)
{
    // Without a salutation the blank behind it disappears too, and both halves of the pronoun pair
    // are kept, because nothing decides between them.
    const struct {
        const char* anrede;
        const char* zeile;
    } faelle[] = {
        {"Frau", "Frau MEIER, Anna feiert am 03.05. ihren 40. Geburtstag."},
        {"Herr", "Herr MEIER, Anna feiert am 03.05. seinen 40. Geburtstag."},
        {"", "MEIER, Anna feiert am 03.05. ihren/seinen 40. Geburtstag."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.anrede);
        TEreignisArrayFeld e = anna(QString::fromUtf8(f.anrede));
        EXPECT_EQ(SetUebersichtZeile(e, false, false), QString::fromUtf8(f.zeile));
        // SetUebersichtZeile writes to the entry it is given: a missing database number becomes
        // "0".
        EXPECT_EQ(e.DBNr, QStringLiteral("0"));
    }
}

TEST_F(EreignistexteTest, PlaceholdersPronounsAndBreaks)
{
    // The replacement contains the placeholder itself, so the search has to go on behind the
    // inserted text; starting over would find it again without end.
    EXPECT_EQ(ErsetzePlatzhalter(QStringLiteral("x <Name> y <name>"), QStringLiteral("<Name>"), QStringLiteral("<Name>!")),
              QStringLiteral("x <Name>! y <Name>!"));
    // The salutation may carry a title: "Frau Dr." still picks the first half of each pair.
    EXPECT_EQ(ErsetzePronomen(QStringLiteral("[Ihre/Seine] und [sie/er]"), QStringLiteral("Frau Dr.")),
              QStringLiteral("Ihre und sie"));
    EXPECT_EQ(ErsetzePronomen(QStringLiteral("[Ihre/Seine]"), QStringLiteral("Herr")), QStringLiteral("Seine"));
    // The chosen half keeps the letter case of the template, as "[IHR/SEIN]" gives "SEIN". Without
    // a known salutation only the brackets go. A pair that is not among the known ones, a single
    // word in brackets or a bracket left open stays as written, and in "[[sie/er]]" the inner pair
    // is replaced while the outer brackets remain.
    const struct {
        const char* text;
        const char* anrede;
        const char* ergebnis;
    } pronomen[] = {
        {"[ihren/seinen] [IHR/SEIN] [ihre/seine]", "Herr", "seinen SEIN seine"},
        {"[ihr/sein][sie/er]!", "", "ihr/seinsie/er!"},
        {"[[sie/er]] [ihr/sein [ihr] [x/y]", "frau", "[sie] [ihr/sein [ihr] [x/y]"},
        {"[sie/er", "Frau", "[sie/er"},
        // Letters beyond ASCII compare with case folding (long s is s).
        {"[IHR/\u017FEIN] [ihr/s\u00E9in]", "Herr", "\u017FEIN [ihr/s\u00E9in]"},
    };
    for (const auto& f : pronomen)
        EXPECT_EQ(ErsetzePronomen(QString::fromUtf8(f.text), QString::fromUtf8(f.anrede)), QString::fromUtf8(f.ergebnis))
            << f.text;

    // Blanks at the start of the template are dropped. [ENTER] becomes a carriage return in
    // capitals only, while placeholder names match in any case.
    Listen.EreignistextListe[0] = QStringLiteral("  <Wohnort>[ENTER]<Name>[enter]");
    TEreignisArrayFeld e = anna(QStringLiteral("Frau"));
    e.Wohnort = QStringLiteral("70173, Stuttgart");
    EXPECT_EQ(SetUebersichtZeile(e, false, false), QStringLiteral("70173, Stuttgart\rMEIER, Anna[enter]"));

    // Placeholders in any letter case; a record value that looks like a
    // placeholder is written as it stands.
    Listen.EreignistextListe[0] = QStringLiteral("<name> <<NAME>> <Wohnort <Tag> <Unbekannt> <Firma 2><Firma>");
    // The name looks like a placeholder while Wohnort holds a real town, so filling the result a
    // second time would put "70173, Stuttgart" in its place. "<Wohnort <Tag>" shows that an
    // unclosed bracket does not swallow the placeholder behind it.
    e.Name = QStringLiteral("<Wohnort>");
    e.Firma = QStringLiteral("F");
    e.Firma2 = QStringLiteral("2");
    EXPECT_EQ(SetUebersichtZeile(e, false, false),
              QStringLiteral("<Wohnort> <<Wohnort>> <Wohnort 03.05. <Unbekannt> 2F"));
}

// Templates are cut once and kept by their text: an edited template, the
// same text under another kind (with other placeholders) and a template
// changed back all fill as written at that moment.
TEST_F(EreignistexteTest, TemplatesFollowEditsAndKinds)
{
    TEreignisArrayFeld a = anna(QStringLiteral("Herr"));
    TEreignisArrayFeld n;
    n.Art = kArtNotiz;
    n.Notiz = QStringLiteral("Angebot");
    n.Datum = QStringLiteral("12.03.2024");
    // Each kind fills the placeholders it knows and leaves the others standing. The date of a note
    // answers to <Wiedervorlage>, so <Datum> remains in its line.
    const QString gemeinsam = QStringLiteral("<Datum>|<Name>|<Notiz>|<Wiedervorlage>");
    const struct {
        QString adresse, notiz;
        const char* adressZeile;
        const char* notizZeile;
    } faelle[] = {
        {gemeinsam, gemeinsam, "03.05.1984|MEIER, Anna|<Notiz>|<Wiedervorlage>", "<Datum>|<Name>|Angebot|12.03.2024"},
        {QStringLiteral("<Name> [ihr/sein]"), gemeinsam, "MEIER, Anna sein", "<Datum>|<Name>|Angebot|12.03.2024"},
        {gemeinsam, QStringLiteral("<notiz>"), "03.05.1984|MEIER, Anna|<Notiz>|<Wiedervorlage>", "Angebot"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.adresse.toStdString());
        // The third case brings back the address template of the first one after another was in
        // use, so a stale cut would show up here.
        Listen.EreignistextListe[0] = f.adresse;
        Listen.EreignistextListe[kArtNotiz] = f.notiz;
        EXPECT_EQ(SetUebersichtZeile(a, false, false), QString::fromUtf8(f.adressZeile));
        EXPECT_EQ(SetUebersichtZeile(n, false, false), QString::fromUtf8(f.notizZeile));
    }
    // The salutation changes from line to line.
    Listen.EreignistextListe[0] = QStringLiteral("[sie/er]");
    // (More salutations than a page keeps the kind of.)
    const struct {
        const char* anrede;
        const char* zeile;
    } anreden[] = {{"Frau", "sie"}, {"Herr", "er"},       {"Herr", "er"},  {"", "sie/er"},      {"FRAU", "sie"},
                   {"Herr Dr.", "er"}, {"Firma", "sie/er"}, {"Familie", "sie/er"}, {"Frau", "sie"}, {"herr", "er"},
                   {"Firma", "sie/er"}, {"", "sie/er"}};
    // Salutations return after others have come between, so a remembered kind must belong to its
    // own text. "Firma" and "Familie" decide nothing and keep both halves.
    for (const auto& a : anreden) {
        TEreignisArrayFeld e = anna(QString::fromUtf8(a.anrede));
        EXPECT_EQ(SetUebersichtZeile(e, false, false), QString::fromUtf8(a.zeile)) << a.anrede;
    }
}

TEST_F(EreignistexteTest, QuickOpenLinks)
{
    TEreignisArrayFeld e = anna(QStringLiteral("Frau"));
    e.DBNr = QStringLiteral("2");
    // The database part stands inside the marks, and the record number is padded to four digits,
    // 42 becoming "0042".
    EXPECT_TRUE(SetUebersichtZeile(e, true, true).startsWith(kLinkAuf + QStringLiteral("[DB: 2] - Mirvelo: 0042")
                                                             + kLinkZu + QLatin1Char(' ')));
    TEreignisArrayFeld t;
    t.Art = kArtTermin;
    t.Nr = 45;
    t.Startzeit = QStringLiteral("09:00");
    t.Endzeit = QStringLiteral("10:00");
    t.Terminart = QStringLiteral("Zahnarzt");
    EXPECT_EQ(SetUebersichtZeile(t, false, true),
              kLinkAuf + QStringLiteral("Kalvaro: 0045") + kLinkZu
                  + QStringLiteral(" Von 09:00 - 10:00 Uhr steht folgender Termin an: Zahnarzt."));
    TEreignisArrayFeld f;
    f.Art = kArtFeiertag;
    f.Feiertag = QStringLiteral("Neujahr");
    f.Datum = QStringLiteral("01.01.2025");
    // A holiday gets no link even with the link switch on.
    EXPECT_EQ(SetUebersichtZeile(f, false, true), QStringLiteral("Am 01.01.2025 steht folgender Feiertag an: Neujahr."));

    TTaskArrayFeld a;
    a.Nr = 7;
    a.Startdatum = QStringLiteral("10.03.2024");
    a.Enddatum = QStringLiteral("11.03.2024");
    a.Aufgabe = QStringLiteral("Steuer");
    EXPECT_EQ(SetAufgabeZeile(a, false, true), kLinkAuf + QStringLiteral("Lumerix: 0007") + kLinkZu
                                                   + QStringLiteral(" Vom 10.03.2024 - 11.03.2024 steht folgende "
                                                                    "Aufgabe an: Steuer."));
}

TEST_F(EreignistexteTest, FurtherDatabaseWithoutTemplatesTakesTheProgramsOwn)
{
    // With the list of database 2 empty, tasks and events both fall back to the program's own
    // templates.
    Listen.MDBAEreignistextListe[2].clear();
    TTaskArrayFeld a;
    a.DBNr = QStringLiteral("2");
    a.Nr = 7;
    a.Startdatum = QStringLiteral("10.03.2024");
    a.Enddatum = QStringLiteral("11.03.2024");
    a.Aufgabe = QStringLiteral("Steuer");
    EXPECT_EQ(SetAufgabeZeile(a, false, false),
              QStringLiteral("Vom 10.03.2024 - 11.03.2024 steht folgende Aufgabe an: Steuer."));
    TEreignisArrayFeld e = anna(QStringLiteral("Frau"));
    e.DBNr = QStringLiteral("2");
    EXPECT_EQ(SetUebersichtZeile(e, false, false), QStringLiteral("Frau MEIER, Anna feiert am 03.05. ihren 40. Geburtstag."));
}

// The year overview writes each line straight from its overview line: the
// text, day and anniversary must be those of the parsed entry, under every
// switch, for odd values and templates too.
TEST_F(EreignistexteTest, AddressLineStraightFromTheLineEqualsTheParsedEntry)
{
    // Uses nearly all address placeholders at once, along with leading blanks, a line break, a
    // pronoun pair and an unknown name, so a value put in the wrong place changes the text.
    Listen.EreignistextListe[0] = QStringLiteral(
        "  <Anrede> <Name>[ENTER]<tag> <Datum> [IHR/SEIN] <Jahrestag> <Wohnort> <E-Mail>|<E-Mail 2>|<Telefon>|"
        "<Wochentag>|<Internet>|<Internet 2>|<Fax>|<Mobiltelefon>|<Firma>|<Firma 2>|<Unbekannt>");
    Listen.EreignistextListe[3] = QStringLiteral("[ENTER]x [sie/er]");
    // Database 2 has a template of its own, while the list of database 3 is empty and leads to the
    // fallback.
    Listen.MDBAEreignistextListe[2] = QStringList{QStringLiteral("DB2 <Name> [ihren/seinen]")};
    Listen.MDBAEreignistextListe[3].clear();
    const auto zeile = [](int tag, int art, std::initializer_list<const char*> felder) {
        // The values are joined as they stand, so both routes read exactly the odd text listed
        // below.
        QString z = EreignisKopf(tag, art);
        for (const char* f : felder)
            z += QString::fromUtf8(f) + QLatin1Char(';');
        return z;
    };
    // Besides a complete line there are padded values, lone commas, numbers that are negative or
    // no number at all, lines that stop after a few fields, and heads with nothing behind them.
    const QStringList zeilen = {
        zeile(0, 0, {"42", "Frau", "MEIER, Anna", "03.05.1984", "40.", "70173, Stuttgart", "a@b.de", "", "0711",
                     "Freitag", "www.x.de", "", "", "", "Firma", "", "0"}),
        zeile(365, 0, {" 7 ", " Herr ", "", ",", "", ",", ",", " c@d ", ",", ",", "", "http://y", ",", "", "", ",", "2"}),
        zeile(12, 3, {"12345", "Herr Dr.", "[ihr/sein] <Name>", "01.02.2000", "25.", "Ort[ENTER]", "", "", "", "", "",
                      "", "", "", "", "", "3"}),
        zeile(5, 0, {"-5", "frau", "X", "1.1.", "135.", "", "", "", "", "", "", "", "", "", "", "", "7"}),
        zeile(6, 0, {"abc", "<?>", "Y", "", "-", "", "", "", "", "", "", "", "", "", "", "", "x"}),
        zeile(7, 1, {"0042", "Frau", "Z", "02.02.1990", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
        zeile(8, 0, {"3", "Frau", "kurz"}),
        EreignisKopf(9, 2),
        QStringLiteral("[000010:00]"),
    };
    for (const bool platzhalter : {false, true})
        for (const bool mitDBNr : {false, true})
            for (const bool mitDBTeil : {false, true})
                for (const bool flinkfass : {false, true}) {
                    // One object reads all nine lines in turn, so a value left over from a longer
                    // line would show in the short ones. Lies must come before Text, Tag and
                    // Jahrestag, which answer for the line read last.
                    TAdressZeile direkt(platzhalter, mitDBNr, mitDBTeil, flinkfass);
                    for (const QString& z : zeilen) {
                        SCOPED_TRACE(z.toStdString() + (platzhalter ? " P" : "") + (mitDBNr ? " DBNr" : "")
                                     + (mitDBTeil ? " DBTeil" : "") + (flinkfass ? " Link" : ""));
                        std::vector<TEreignisArrayFeld> a;
                        ParseEreignisEintraege({z}, a, platzhalter, mitDBNr);
                        ASSERT_TRUE(direkt.Lies(z));
                        EXPECT_EQ(direkt.Text(), SetUebersichtZeile(a[0], mitDBTeil, flinkfass));
                        EXPECT_EQ(direkt.Tag(), a[0].Tag);
                        EXPECT_EQ(direkt.Jahrestag(), a[0].Jahrestag);
                    }
                }
    TAdressZeile direkt(false, false, false, false);
    // Appointments and holidays are refused with false, because their fields have another order. A
    // malformed day in the head throws instead.
    EXPECT_FALSE(direkt.Lies(zeile(0, kArtTermin, {"10.03.2024", "09:00", "10:00", "1", "Zahnarzt"})));
    EXPECT_FALSE(direkt.Lies(zeile(0, kArtFeiertag, {"Neujahr", "Montag", "01.01.2024", "DE"})));
    EXPECT_THROW(direkt.Lies(QStringLiteral("[00x000:00];1;")), std::invalid_argument);
}

TEST_F(EreignistexteTest, JubileesAreTheMultiplesOfFiveUpTo130)
{
    for (const char* j : {"", "-", "0", "4.", "5.", "10.", "0050.", "1x5", "129.", "130.", "135.", "250.", "5000",
                          "99999999999999999999", "a", "-5", "2-0"}) {
        // The expected value is worked out from DigitsToInt: 130 passes, 129 is no multiple of
        // five, and 135 is above the limit. The twenty-digit text exceeds the range of int, and
        // both ways must still agree on it.
        const QString t = QString::fromUtf8(j);
        const int n = DigitsToInt(t);
        EXPECT_EQ(IstJubilaeum(t), !t.isEmpty() && t != QStringLiteral("-") && n >= 5 && n <= 130 && n % 5 == 0) << j;
    }
}

TEST_F(EreignistexteTest, ReminderSentences)
{
    EXPECT_EQ(SetErinnerungZeile(anna(QStringLiteral("Frau"))),
              QStringLiteral("Frau MEIER, Anna hat heute 40. Geburtstag"));
    // The placeholder for a missing salutation is left out of the sentence together with its
    // blank.
    EXPECT_EQ(SetErinnerungZeile(anna(QStringLiteral("<?>"))), QStringLiteral("MEIER, Anna hat heute 40. Geburtstag"));
    TEreignisArrayFeld n;
    n.Art = kArtNotiz;
    n.Notiz = QStringLiteral("Angebot");
    EXPECT_EQ(SetErinnerungZeile(n), QStringLiteral("Die Notiz Angebot steht zur Wiedervorlage an."));

    // One page's captions serve every kind with its own field.
    TDatumsCaptions captions;
    // Kind 0 comes back after kind 1, so a caption kept for one kind must not be handed to the
    // other.
    for (int art : {0, 1, 0, 7}) {
        TEreignisArrayFeld e = anna(QStringLiteral("Frau"));
        e.Art = art;
        EXPECT_EQ(SetErinnerungZeile(e, captions), SetErinnerungZeile(e)) << art;
        // The list entry holds the field name in front of the '='; its caption ends the sentence.
        EXPECT_TRUE(SetErinnerungZeile(e, captions)
                        .endsWith(FeldNameToCaption(DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0))));
    }
}

} // namespace
