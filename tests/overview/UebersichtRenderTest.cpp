/*
 * Builds whole overview pages and checks their text, formatting and side effects. A test adds
 * addresses, appointments and tasks, sets the global options, then calls engine() and mostly
 * views(), and has TKRDetail write a page into a text document. The helpers zeilen and format read
 * that document back by line and by character format. The later tests deal with pages read by
 * ranges of days or written in parts: these must equal the page written in one go, cost little
 * extra reading and never be interrupted by events.
 */
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "core/DateCalc.h"
#include "core/LinkSpan.h"
#include "core/ProgressForm.h"
#include "overview/JahrestagSucheForm.h"
#include "platform/db/Database.h"
#include "platform/ui/Colors.h"
#include "platform/teile/Teile.h"
#include "tests/overview/OverviewFixture.h"

namespace {

class UebersichtRenderTest : public OverviewTest {
protected:
    void SetUp() override
    {
        // The base comes first, as it sets the data folder and the appointment defaults before the
        // appointment module is created.
        OverviewTest::SetUp();
        m_termin = std::make_unique<TKRTermin>();
    }

    // Appointment, task and note views as the main window builds them.
    void views()
    {
        // Tests call this after engine(), which has sized the lists of search days by then. It is
        // called again before a page is rebuilt from fresh views.
        m_termin->BuildTerminVorschau();
        m_termin->BuildNoteVorschau();
        m_termin->BuildTaskVorschau();
    }

    int termin(const QString& art, const QDate& datum, const QTime& start)
    {
        db::Query& q = m_termin->QTermin;
        q.Append();
        q.FieldByName(QStringLiteral("TerminArt")).SetAsString(art);
        q.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(datum, QTime(0, 0)));
        q.FieldByName(QStringLiteral("Startzeit")).SetAsTime(start);
        // The end is one hour after the start, so 09:00 gives 10:00. QTime wraps at midnight:
        // 23:30 would give 00:30 on the same date.
        q.FieldByName(QStringLiteral("Endzeit")).SetAsTime(start.addSecs(3600));
        q.FieldByName(QStringLiteral("TStatus")).SetAsString(QStringLiteral("Offen"));
        // Marks the row as posted by the user; set anew for each row, before Post.
        TerminPostByUser = true;
        q.Post();
        return q.FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    void aufgabe(const QString& text, const QDate& start, const QDate& ende)
    {
        db::Query& q = m_termin->QTask;
        q.Append();
        q.FieldByName(QStringLiteral("Aufgabe")).SetAsString(text);
        // An invalid date leaves its field untouched. That is how a task without days is made,
        // whose line later reads "Vom  -  steht".
        if (start.isValid())
            q.FieldByName(QStringLiteral("StartDat")).SetAsDateTime(QDateTime(start, QTime(0, 0)));
        if (ende.isValid())
            q.FieldByName(QStringLiteral("EndDat")).SetAsDateTime(QDateTime(ende, QTime(0, 0)));
        q.FieldByName(QStringLiteral("AStatus")).SetAsString(QStringLiteral("Offen"));
        TaskPostByUser = true;
        q.Post();
    }

    QStringList zeilen(QTextDocument* doc) const
    {
        // One string per text block, blank lines included, so an index in the list gives the
        // position on the page.
        QStringList out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            out << b.text();
        return out;
    }

    QTextCharFormat format(QTextDocument* doc, const QString& teil) const
    {
        // Returns the format of the first fragment in the first matching line. A link in the
        // middle of a line does not show up here. The function returns a value, so a missing line
        // is recorded with ADD_FAILURE, which does not need a plain return as the ASSERT macros
        // do.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.text().contains(teil))
                return b.begin().fragment().charFormat();
        ADD_FAILURE() << "no line with " << teil.toStdString();
        return {};
    }
};

TEST_F(UebersichtRenderTest, WholeOverviewListsEverythingOnce)
{
    adresse("Meier", "Anna", "Frau", QDate(1984, 3, 10));
    adresse("Huber", "Karl", "Herr", QDate(1990, 3, 12));
    termin(QStringLiteral("Zahnarzt"), QDate(2024, 3, 11), QTime(9, 0));
    aufgabe(QStringLiteral("Steuer"), QDate(2024, 3, 10), QDate(2024, 3, 11));
    aufgabe(QStringLiteral("Irgendwann"), QDate(), QDate());
    // Set before the engine and the page, as are the other options in these tests.
    Vorausschau.FeiertageAuflisten = true;
    engine();
    views();
    m_detail->CreateGesamtuebersicht();
    const QStringList z = zeilen(m_detail->Uebersicht());
    const QString text = z.join(QLatin1Char('\n'));
    EXPECT_TRUE(z.contains(QStringLiteral("Ereignisübersicht für den Berichtszeitraum:    7 Tage")));
    EXPECT_TRUE(z.contains(QStringLiteral("Sonntag, 10. März 2024  -  Samstag, 16. März 2024")));
    EXPECT_TRUE(z.contains(QStringLiteral("Sonntag,  10.03.2024     (Heute)")));
    EXPECT_TRUE(z.contains(QStringLiteral("Montag,  11.03.2024     (Morgen)")));
    EXPECT_TRUE(z.contains(QStringLiteral("Dienstag,  12.03.2024     (In 2 Tagen)")));
    EXPECT_TRUE(z.contains(QStringLiteral("Frau MEIER, Anna feiert am 10.03. ihren 40. Geburtstag.")));
    EXPECT_TRUE(z.contains(QStringLiteral("Von 09:00 - 10:00 Uhr steht folgender Termin an: Zahnarzt.")));
    // The reference day equals the clock's day, so no notice of a simulated date may appear.
    EXPECT_FALSE(text.contains(QStringLiteral("Simuliertes")));
    EXPECT_EQ(UebersichtTyp, 1);
    EXPECT_TRUE(m_host.uebersichtBereit);

    const QStringList a = zeilen(m_detail->Aufgaben());
    EXPECT_TRUE(a.contains(QStringLiteral("Vom 10.03.2024 - 11.03.2024 steht folgende Aufgabe an: Steuer.")));
    EXPECT_TRUE(a.contains(QStringLiteral("Vom  -  steht folgende Aufgabe an: Irgendwann.")));
    // The task without days is counted as well.
    EXPECT_EQ(m_host.aufgabenTitel, QStringLiteral(" Aufgabenliste  [2]"));

    EXPECT_EQ(Listen.ErinnerungListe, QStringList{"Frau MEIER, Anna hat heute 40. Geburtstag"});
    // Anna Meier has her birthday on the reference day; Karl Huber's is two days later, so the
    // preview counts 2 with hers included.
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    EXPECT_EQ(KRStart.AnzahlVorschau, 2);
    // A second build and an appointment page add nothing twice.
    views();
    m_detail->CreateGesamtuebersicht();
    // The appointment page is built on top of the second overview, to show that the global
    // reminder list and counters are not added to again.
    m_detail->CreateTerminuebersicht();
    EXPECT_EQ(Listen.ErinnerungListe.size(), 1);
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    EXPECT_EQ(KRStart.AnzahlVorschau, 2);
}

TEST_F(UebersichtRenderTest, JubileeAndTodayColours)
{
    // Both colours are switched on, and the address with a 50th birthday today meets both
    // conditions. The colour of the day has to win; tomorrow's 50th gets the jubilee colour.
    EreignisAusgabe.UseTagColor = true;
    EreignisAusgabe.TagColor = clRed;
    EreignisAusgabe.UseJubilaeumColor = true;
    EreignisAusgabe.JubilaeumColor = 0x008000;
    EreignisAusgabe.UseJubilaeumFett = true;
    adresse("Heute", "Fuenfzig", "Herr", QDate(1974, 3, 10));
    adresse("Morgen", "Fuenfzig", "Herr", QDate(1974, 3, 11));
    adresse("Morgen", "Alt", "Herr", QDate(1889, 3, 11)); // 135: no jubilee
    adresse("Morgen", "Normal", "Herr", QDate(1981, 3, 11));
    engine();
    views();
    m_detail->CreateGesamtuebersicht();
    QTextDocument* doc = m_detail->Uebersicht();
    EXPECT_EQ(format(doc, QStringLiteral("HEUTE, Fuenfzig")).foreground().color(), ui::ToQColor(clRed));
    EXPECT_EQ(format(doc, QStringLiteral("MORGEN, Fuenfzig")).foreground().color(), ui::ToQColor(0x008000));
    EXPECT_EQ(format(doc, QStringLiteral("MORGEN, Fuenfzig")).fontWeight(), QFont::Bold);
    EXPECT_EQ(format(doc, QStringLiteral("MORGEN, Alt")).foreground().color(), ui::ToQColor(clBlack));
    // Born in 1981 makes 43 years, no jubilee, so the weight stays normal.
    EXPECT_EQ(format(doc, QStringLiteral("MORGEN, Normal")).fontWeight(), QFont::Normal);
}

TEST_F(UebersichtRenderTest, SimulatedDateAndReviewBlock)
{
    EreignisAusgabe.OldStrikeOut = true;
    // Set before engine(), which sizes the review list from it.
    Vorausschau.TageR = 3;
    adresse("Vorbei", "Zwei", "Herr", QDate(1980, 3, 11));
    adresse("Danach", "Heute", "Herr", QDate(1980, 3, 13));
    // The clock stays at 10.03. while the reference day moves to 13.03., which makes the "+3 Tage"
    // of the notice. Day distances count from the reference day, so 11.03. is two days ago.
    UebersichtDatum = QDateTime(QDate(2024, 3, 13), QTime(9, 0));
    engine();
    views();
    m_detail->CreateGesamtuebersicht();
    const QStringList z = zeilen(m_detail->Uebersicht());
    EXPECT_TRUE(z.contains(QStringLiteral("ACHTUNG:  Simuliertes Datum!    +3 Tage")));
    EXPECT_TRUE(z.contains(QStringLiteral("Rückschau aktiviert für den Zeitraum:    3 Tage")));
    const int vorbei = int(z.indexOf(QStringLiteral("Montag,  11.03.2024     (Abgelaufen;  Vor 2 Tagen)")));
    const int ende = int(z.indexOf(QStringLiteral("- - -   Ende Rückschau   - - -")));
    ASSERT_GE(vorbei, 0);
    // Past days stand before the line that closes the review.
    EXPECT_GT(ende, vorbei);
    EXPECT_TRUE(format(m_detail->Uebersicht(), QStringLiteral("VORBEI, Zwei")).fontStrikeOut());

    // The second engine needs other day lists, so the first is released before the settings
    // change.
    m_detail.reset();
    Vorausschau.TageR = 0;
    UebersichtDatum = QDateTime(QDate(2024, 3, 9), QTime(9, 0));
    engine();
    views();
    m_detail->CreateTerminuebersicht();
    const QStringList t = zeilen(m_detail->Uebersicht());
    // One day off is written in the singular, with a minus sign for a date before the clock's.
    EXPECT_TRUE(t.contains(QStringLiteral("ACHTUNG:  Simuliertes Datum!    -1 Tag")));
    EXPECT_TRUE(t.contains(QStringLiteral("Mirvelo konnte keine Termine ermitteln, die sich innerhalb des "
                                          "Berichtszeitraumes von 7 Tagen inkl. Rückschau befinden.")));
}

TEST_F(UebersichtRenderTest, HolidayPagesAndLinks)
{
    // Ten review days reach back to 20.12.2024 and six days ahead reach 05.01.2025, so the
    // holidays of two years meet on one page and must still come in order of date.
    setNow(QDate(2024, 12, 30));
    Vorausschau.TageR = 10;
    EreignisAusgabe.SetEreignisLinks = true;
    EreignisAusgabe.Flinkfass = true;
    engine();
    views();
    m_detail->CreateFeiertagsuebersicht();
    const QStringList z = zeilen(m_detail->Uebersicht());
    EXPECT_EQ(UebersichtTyp, 8);
    const int advent = int(z.indexOf(QStringLiteral("Am 22.12.2024 steht folgender Feiertag an: 4. Advent.")));
    const int neujahr = int(z.indexOf(QStringLiteral("Am 01.01.2025 steht folgender Feiertag an: Neujahr.")));
    ASSERT_GE(advent, 0);
    EXPECT_GT(neujahr, advent);

    // The year page takes its year as an argument, independent of the clock and the report period.
    m_detail->CreateFeiertagJahresuebersicht(1989);
    const QStringList j = zeilen(m_detail->Uebersicht());
    EXPECT_TRUE(j.contains(QStringLiteral("Feiertagsübersicht für das Jahr:  1989")));
    EXPECT_TRUE(j.contains(QStringLiteral("Neujahr:")));
    EXPECT_TRUE(j.contains(QStringLiteral("Sonntag,  01.01.1989")));
    EXPECT_EQ(UebersichtTyp, 4);
    EXPECT_EQ(Listen.UebersichtListe.size(), 28);
}

TEST_F(UebersichtRenderTest, NoticeLinksAreFormatted)
{
    // The host reports a logged error, which makes the page offer a link to the log.
    m_host.errorLogged = true;
    EreignisAusgabe.SetEreignisLinks = true;
    engine();
    views();
    m_detail->CreateGesamtuebersicht();
    const QTextCharFormat f = format(m_detail->Uebersicht(), QStringLiteral("Protokoll anzeigen"));
    // The first fragment is the plain text before the span; find the link.
    QTextDocument* doc = m_detail->Uebersicht();
    const int pos = int(doc->toPlainText().indexOf(QStringLiteral("Protokoll anzeigen")));
    QTextCursor c(doc);
    // A text cursor reports the format of the character before it. Two characters past the start
    // of the link text it is surely inside the link.
    c.setPosition(pos + 2);
    EXPECT_TRUE(c.charFormat().fontUnderline());
    // The underline must belong to the link alone and not spread to the text before it.
    EXPECT_FALSE(f.fontUnderline());
}

TEST_F(UebersichtRenderTest, OverallAppointmentListCountsFromTheReferenceDay)
{
    termin(QStringLiteral("Alt"), QDate(2024, 3, 5), QTime(8, 0));
    termin(QStringLiteral("Bald"), QDate(2024, 3, 15), QTime(8, 0));
    // With the clock at 10.03. both appointments would be five days away. The expected 7 days back
    // and 3 days ahead show that the distance is counted from the reference day.
    UebersichtDatum = QDateTime(QDate(2024, 3, 12), QTime(9, 0)); // simulated
    engine();
    // This page reads the list of appointments as a whole, so the views of the report period are
    // not built here.
    m_termin->BuildGesamtTermine(true);
    m_detail->CreateJahresTerminuebersicht();
    const QStringList z = zeilen(m_detail->Uebersicht());
    EXPECT_EQ(UebersichtTyp, 6);
    EXPECT_TRUE(z.contains(QStringLiteral("Terminübersicht aller bevorstehenden Termine")));
    EXPECT_TRUE(z.contains(QStringLiteral("Dienstag,  05.03.2024     (Abgelaufen;  Vor 7 Tagen)")));
    EXPECT_TRUE(z.contains(QStringLiteral("Freitag,  15.03.2024     (In 3 Tagen)")));
}

TEST_F(UebersichtRenderTest, YearOverviewOfJubilees)
{
    adresse("Neu", "Jahr", "Herr", QDate(1974, 1, 1));
    // Also 50 years back in 2024, but of another date kind, so it shows that the jubilee page
    // leaves this kind out.
    adresse("Namens", "Tag", "Herr", QDate(1974, 6, 1), 1);
    JahrestagSuche.UseFeld.fill(true);
    JahrestagSuche.UseMonat.fill(true);
    JahrestagSuche.FeldIndex = 1;
    JahrestagSucheJahr = 2024;
    engine();
    // The year queries depend on the search settings and the year above, and the page reads from
    // them, so they are opened in between.
    m_detail->OpenJahresQueries();
    m_detail->CreateEreignisJahresuebersicht();
    const QStringList z = zeilen(m_detail->Uebersicht());
    EXPECT_EQ(UebersichtTyp, 2);
    EXPECT_TRUE(z.contains(QStringLiteral("Jahresübersicht -  \"Jubiläen\"  für das Jahr:  2024")));
    EXPECT_TRUE(z.contains(QStringLiteral("Montag,  01.01.2024")));
    EXPECT_TRUE(z.contains(QStringLiteral("Herr NEU, Jahr feiert am 01.01. seinen 50. Geburtstag.")));
    EXPECT_FALSE(z.join(QString()).contains(QStringLiteral("NAMENS")));
}

TEST_F(UebersichtRenderTest, YearOverviewReadByRangesOfDaysKeepsTheOrderOfTheWholeList)
{
    // 2025 has no 29.02.: those birthdays share 28.02. with the others,
    // ordered by the number as text (1 before 10 before 2); two date kinds
    // meet on the same days.
    const struct {
        const char* name;
        QDate datum;
        int art;
    } zeilen[] = {
        {"Zeta", QDate(1980, 2, 29), 0},  {"Alpha", QDate(1970, 2, 28), 0}, {"Beta-Strich", QDate(1990, 3, 1), 0},
        {"gamma", QDate(1991, 3, 1), 2},  {"Delta", QDate(1985, 2, 28), 2}, {"Erster", QDate(1960, 1, 1), 0},
        {"Letzter", QDate(1961, 12, 31), 2}, {"Eta", QDate(1984, 2, 29), 2}, {"Theta", QDate(1975, 3, 2), 0},
        {"Jota", QDate(1976, 2, 28), 0},  {"Kappa", QDate(1988, 2, 29), 0}, {"Lambda", QDate(1977, 3, 1), 2},
    };
    for (const auto& z : zeilen)
        adresse(QString::fromLatin1(z.name), QStringLiteral("Eva"), QStringLiteral("Frau"), z.datum, z.art);
    JahrestagSuche.UseFeld.fill(false);
    // Just the two kinds used in the table above are switched on.
    JahrestagSuche.UseFeld[0] = JahrestagSuche.UseFeld[2] = true;
    JahrestagSuche.UseMonat.fill(true);
    JahrestagSucheJahr = 2025;
    engine();
    // The part sizes and the time budget are static and would carry over into other tests. The
    // destructor restores them even when an ASSERT leaves the test early.
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetJahresTeile(400); teile::SetBudgetMs(teile::kBudgetMs); }
    } zurueck;
    // Whole, and in parts of one entry (as the shown window writes it).
    teile::SetBudgetMs(0);
    for (const auto& [tage, inTeilen] : {std::pair{1, false}, std::pair{3, false}, std::pair{0, false},
                                         std::pair{1, true}, std::pair{2, true}, std::pair{0, true}}) {
        SCOPED_TRACE(testing::Message() << tage << (inTeilen ? " in parts" : " whole"));
        // The host decides whether the page may come in parts: a window that is shown lets the
        // engine stop after the first entries.
        m_host.shown = inTeilen;
        // The first number is the count of entries per part, the second the days read per range.
        // With one entry per part and no time budget, twelve entries leave the page unfinished.
        TKRDetail::SetJahresTeile(inTeilen ? 1 : 400, tage);
        m_detail->OpenJahresQueries();
        m_detail->CreateEreignisJahresuebersicht();
        EXPECT_EQ(m_detail->SeiteUnvollstaendig(), inTeilen);
        // Writes whatever is left at once; a page that is already whole must stay as it is.
        m_detail->SeiteVervollstaendigen();
        EXPECT_EQ(m_detail->JahresAnzahl(), qsizetype(std::size(zeilen)));
        const QString seite = m_detail->Uebersicht()->toPlainText();
        // The whole list, read and sorted at once.
        m_detail->CollectJahresEreignisse();
        ASSERT_EQ(Listen.UebersichtListe.size(), qsizetype(std::size(zeilen)));
        qsizetype ab = 0;
        for (const QString& zeile : std::as_const(Listen.UebersichtListe)) {
            // The fourth field between semicolons starts with the surname. It is searched with its
            // comma from behind the previous hit, so a name that no longer occurs after that point
            // gives -1 and fails.
            const QString name = zeile.section(QLatin1Char(';'), 3, 3).section(QLatin1Char(','), 0, 0) + ',';
            const qsizetype bei = seite.indexOf(name, ab);
            ASSERT_GE(bei, 0) << name.toStdString() << " out of order";
            ab = bei + 1;
        }
    }
}

TEST_F(UebersichtRenderTest, YearOverviewReadByDaysWalksEachIndexEntryAboutOnce)
{
    // Two birthdays on every day of the year.
    db::Database::ForFolder(DBPath)->StartTransaction();
    for (int tag = 0; tag < 366; ++tag)
        for (const int jahr : {1970, 1984})
            adresse(QStringLiteral("Name%1").arg(tag), QStringLiteral("Vor"), QStringLiteral("Frau"),
                    QDate(jahr, 1, 1).addDays(tag));
    // The 366 * 2 = 732 inserts share one transaction, which has to be committed before the engine
    // reads the table.
    db::Database::ForFolder(DBPath)->Commit();
    JahrestagSuche.UseFeld[0] = true;
    JahrestagSuche.UseMonat.fill(true);
    JahrestagSucheJahr = 2024;
    engine();
    // Restores the static part settings on leaving the test, early exits included.
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetJahresTeile(400); teile::SetBudgetMs(teile::kBudgetMs); }
    } zurueck;
    QStringList alleMonate, halbesJahr;
    for (int m = 1; m <= 12; ++m)
        (m <= 6 ? halbesJahr : alleMonate) << MonatsTagMuster(m);
    // The loop has put January to June into one list and July to December into the other; joined
    // here, the second covers the whole year in order.
    alleMonate = halbesJahr + alleMonate;
    // The program's own statement and the year-search dialog's (whose floor
    // of the day index stands after "WHERE" or "AND").
    const struct {
        const char* name;
        std::function<QStringList()> sql; // empty: the program's own
    } quellen[] = {
        {"own", {}},
        {"dialog", [&] { return JahresQuerySQL(0, false, 2024, {}, alleMonate); }},
        {"dialog, six months", [&] { return JahresQuerySQL(0, false, 2024, {}, halbesJahr); }},
        {"dialog, jubilee", [&] { return JahresQuerySQL(0, true, 2024, {40}, alleMonate); }},
    };
    for (const auto& q : quellen) {
        SCOPED_TRACE(q.name);
        // The previous turn has left day ranges of one and no time budget; the whole list is to be
        // read with the usual settings.
        TKRDetail::SetJahresTeile(400);
        teile::SetBudgetMs(teile::kBudgetMs);
        m_detail->OpenJahresQueries();
        // Replaces the statement of the first date kind. It has to follow OpenJahresQueries, which
        // would otherwise set the program's own again.
        if (q.sql)
            m_detail->SetJahresQuery(0, q.sql());
        // The step counter runs on over all reads, so the cost of one read is the difference
        // between two readings.
        qint64 vorher = db::Database::ReadSelectSteps();
        m_detail->CollectJahresEreignisse();
        const qint64 ganz = db::Database::ReadSelectSteps() - vorher;
        const qsizetype anzahl = Listen.UebersichtListe.size();
        // The six months and the jubilee statement find about half of the rows, so the bound stays
        // below that.
        ASSERT_GE(anzahl, 300);
        if (!q.sql)
            ASSERT_EQ(anzahl, 2 * 366);
        // One statement per day: each reads its own day's entries, not every
        // entry from the first day on.
        TKRDetail::SetJahresTeile(400, 1);
        teile::SetBudgetMs(0);
        vorher = db::Database::ReadSelectSteps();
        // The host is not shown, so the page is complete when this returns and its count can be
        // compared with the whole list.
        m_detail->CreateEreignisJahresuebersicht();
        const qint64 tageweise = db::Database::ReadSelectSteps() - vorher;
        EXPECT_EQ(m_detail->JahresAnzahl(), anzahl);
        // Were each of the 366 statements to read from its day to the end of the year, 732 entries
        // would cost about 134,000 reads. A factor of three allows for the start of each statement
        // but not for that growth.
        EXPECT_LT(tageweise, 3 * ganz) << "whole " << ganz << ", by days " << tageweise;
    }
}

TEST_F(UebersichtRenderTest, YearOverviewProgressEndsAtTheWholePage)
{
    // Seven does not divide 100: steps rounded down to 14 would end at 98, so the final 100 shows
    // that the last step closes the gap.
    for (int tag = 1; tag <= 7; ++tag)
        adresse("Neu", "Jahr", "Herr", QDate(1974, 1, tag));
    JahrestagSuche.UseFeld[0] = true;
    JahrestagSuche.UseMonat.fill(true);
    JahrestagSucheJahr = 2024;
    engine();
    m_detail->OpenJahresQueries();
    // The progress window has to exist before the build, which reports to it. It stays open
    // afterwards so that its last state can be read.
    CreateProgressForm(nullptr);
    m_detail->CreateEreignisJahresuebersicht();
    ASSERT_TRUE(ProgressF);
    EXPECT_EQ(ProgressF->Position(), 100);
    EXPECT_EQ(ProgressF->LabelText(), QStringLiteral("100 %  der Jahresübersicht erstellt."));
    ProgressF->close();
}

} // namespace

namespace {

// With a window the overview of the report period comes in parts: its
// first entries at once, the rest from the event loop, or at once when a
// command needs the whole page. Either way it is the page written at once,
// and the day's reminders are whole from the first part on.
TEST_F(UebersichtRenderTest, OverviewInPartsIsThePageWrittenAtOnce)
{
    EreignisAusgabe.SetEreignisLinks = true;
    EreignisAusgabe.Flinkfass = true;
    EreignisAusgabe.OldStrikeOut = true;
    EreignisAusgabe.UseTagFett = true;
    // Two review days, so the page also has the closing line of the review, whose place must
    // survive the cut into parts.
    Vorausschau.TageR = 2;
    // Review days, the reference day (a jubilee among them) and later days,
    // of two date kinds, several entries a day.
    for (int i = 0; i < 24; ++i)
        adresse(QStringLiteral("Name%1").arg(i), QStringLiteral("Eva"), QStringLiteral("Frau"),
                QDate(1964 + i % 5, 3, 8 + i % 9), i % 4 == 3 ? 2 : 0);
    termin(QStringLiteral("Zahnarzt"), QDate(2024, 3, 12), QTime(9, 0));
    engine();
    views();
    // Puts the part size and the time budget back on leaving the test, whichever way it ends.
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetStartTeile(400); teile::SetBudgetMs(teile::kBudgetMs); }
    } zurueck;
    // More entries per part than there are rows, so this page is written in one go and serves as
    // the measure for the others.
    TKRDetail::SetStartTeile(1000);
    teile::SetBudgetMs(teile::kBudgetMs);
    m_detail->CreateGesamtuebersicht();
    ASSERT_FALSE(m_detail->SeiteUnvollstaendig());
    const QString ganz = m_detail->Uebersicht()->toHtml();
    const int bloecke = m_detail->Uebersicht()->blockCount();
    const QStringList erinnert = Listen.ErinnerungListe;
    ASSERT_TRUE(ganz.contains(QStringLiteral("Ende Rückschau")));
    ASSERT_TRUE(ganz.contains(QStringLiteral("Zahnarzt")));
    // The day is 8 + i % 9, so 10.03. comes up for i = 2, 11 and 20, which makes three reminders.
    // The last of them is born in 1964 and turns 60, the jubilee among them.
    ASSERT_EQ(erinnert.size(), 3) << erinnert.join(QLatin1Char('\n')).toStdString();

    for (const auto& [eintraege, ereignisschleife] :
         {std::pair{1, true}, std::pair{4, true}, std::pair{1, false}, std::pair{7, false}}) {
        SCOPED_TRACE(testing::Message() << eintraege << (ereignisschleife ? " event loop" : " completed"));
        TKRDetail::SetStartTeile(eintraege);
        // Without a time budget a part ends as soon as its number of entries is written, so the
        // cut does not depend on the speed of the machine.
        teile::SetBudgetMs(0);
        views();
        m_detail->CreateGesamtuebersicht();
        ASSERT_TRUE(m_detail->SeiteUnvollstaendig());
        EXPECT_LT(m_detail->Uebersicht()->blockCount(), bloecke);
        // Reminders must not wait for the rest of the page, as they are already needed after the
        // first part.
        EXPECT_EQ(Listen.ErinnerungListe, erinnert);
        EXPECT_TRUE(m_host.uebersichtBereit);
        if (ereignisschleife) {
            // Each pass lets pending parts run. The bound makes a page that never finishes fail
            // below instead of hanging.
            for (int i = 0; i < 1000 && m_detail->SeiteUnvollstaendig(); ++i)
                QCoreApplication::processEvents();
        } else {
            m_detail->SeiteVervollstaendigen();
        }
        EXPECT_FALSE(m_detail->SeiteUnvollstaendig());
        // Comparing the HTML covers colours, weight, strike-out and links as well as the text.
        EXPECT_EQ(m_detail->Uebersicht()->toHtml(), ganz);
    }

    // A new page drops what is left of the one being written.
    TKRDetail::SetStartTeile(1);
    teile::SetBudgetMs(0);
    views();
    m_detail->CreateGesamtuebersicht();
    ASSERT_TRUE(m_detail->SeiteUnvollstaendig());
    m_detail->CreateTerminuebersicht();
    EXPECT_FALSE(m_detail->SeiteUnvollstaendig());
    // Gives a part still waiting in the event loop the chance to run; it would then write its
    // entries into the new page.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const QString text = m_detail->Uebersicht()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Terminübersicht")));
    // Surnames are printed in capitals, so this finds any entry of the dropped page.
    EXPECT_FALSE(text.contains(QStringLiteral("NAME"))) << text.toStdString();
}

// A build processes no events: input (here a timer) waits until it is
// done, and never starts a second build inside it.
TEST_F(UebersichtRenderTest, NothingRunsInsideABuild)
{
    adresse("Meier", "Anna", "Frau", QDate(1984, 3, 10));
    engine();
    views();
    bool lief = false;
    // A timer of 0 ms fires as soon as the event loop gets control. Were events processed during a
    // build, the flag would be set and UebersichtTyp would change to 8 in the midst of it.
    QTimer::singleShot(0, [&] {
        lief = true;
        m_detail->CreateFeiertagsuebersicht();
    });
    UebersichtTyp = 1;
    m_detail->BuildEreignisVorschau();
    m_detail->CreateGesamtuebersicht();
    EXPECT_FALSE(lief);
    EXPECT_EQ(UebersichtTyp, 1);
    // The single birthday is counted once, which a second build inside the first could upset.
    EXPECT_EQ(DetailAnzahl[0][0], 1);
    // Now the loop may run. The timer refers to the local flag, so it has to fire before the test
    // ends.
    for (int i = 0; i < 20 && !lief; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(lief);
    EXPECT_EQ(UebersichtTyp, 8);
}

} // namespace
