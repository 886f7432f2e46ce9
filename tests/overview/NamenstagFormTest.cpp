/*
 * Exercises the name day register window with its filter, sorting and rebuild, along with the
 * search, holiday year, overview settings and multi-database dialogs. Most register tests start
 * with gefuellt(), which creates the table in DBPath and fills it from the built-in list, then
 * work through the window and compare with zeilen(), which asks the table itself. Questions are
 * answered in advance through m_dialogs, in the order they come up, and read back with gefragt().
 * One test starts this program a second time to hold the table open from another process.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <iostream>
#include <string>

#include "overview/NamenstagForm.h"
#include "overview/NamenstagSucheForm.h"
#include "overview/NamenstagU.h"
#include "overview/VorausschauForm.h"
#include "platform/db/Table.h"
#include "tests/overview/OverviewFixture.h"

namespace {

// Carries the data folder to the second process; when it is unset, the helper test skips itself.
const char kHelperVar[] = "MIRVELO_NAMENSTAG_HELPER";

// This test program run again as another program that keeps the register
// open until told to end.
class AnderesProgramm {
public:
    // Starts the same executable restricted to the helper test and waits until it reports. Other
    // lines of its output, such as those of the test framework, are passed over. If it ends or
    // stays silent for 30 seconds, m_antwort remains empty, so a caller has to check for bereit
    // before relying on the lock.
    explicit AnderesProgramm(const QString& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHelperVar), folder);
        m_p.setProcessEnvironment(env);
        m_p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=NamenstagHelper.Halten")});
        while (m_antwort.isEmpty() && m_p.waitForReadyRead(30000))
            while (m_p.canReadLine()) {
                const QString z = QString::fromUtf8(m_p.readLine()).trimmed();
                if (z == QStringLiteral("bereit") || z.startsWith(QStringLiteral("fehler")))
                    m_antwort = z;
            }
    }
    // The line break releases the helper from its getline, and the closed channel would do so as
    // well. Waiting for its end makes sure the table is no longer held when the fixture clears up.
    ~AnderesProgramm()
    {
        m_p.write("\n");
        m_p.closeWriteChannel();
        m_p.waitForFinished(30000);
    }
    QString m_antwort;

private:
    QProcess m_p;
};

class NamenstagFormTest : public OverviewTest {
protected:
    // Keeps only the entries of the kind message, so other recorded dialogs don't disturb the
    // counts.
    QStringList gefragt() const
    {
        QStringList out;
        for (const ui::Asked& a : m_dialogs->asked())
            if (a.what == QStringLiteral("message"))
                out << a.text;
        return out;
    }
    // Counts with a query of its own, so neither a filter nor an unsaved edit in the window
    // affects the result. The argument is a complete WHERE clause.
    static int zeilen(const QString& where = QString())
    {
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().Add(QStringLiteral("SELECT COUNT(*) AS n FROM namenstage.db ") + where);
        q.Open();
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }
    // A window on a register filled from the built-in list.
    std::unique_ptr<TNamenstagF> gefuellt()
    {
        // The question about filling comes up when the window is shown, so its answer must be
        // waiting before show(). The question stays in the record, which is why tests clear it
        // before counting their own.
        auto f = std::make_unique<TNamenstagF>();
        EXPECT_TRUE(f->CreateNamenstagsregister());
        m_dialogs->answer(ui::mrYes); // fill the empty register
        f->show();
        return f;
    }
};

} // namespace

// The body of the second process. The query is declared outside the try block and so keeps the
// table open until the function ends, that is until the parent sends a line. A failed open is
// reported too, so the parent doesn't wait for its time limit.
TEST(NamenstagHelper, Halten)
{
    const QString folder = qEnvironmentVariable(kHelperVar);
    if (folder.isEmpty())
        GTEST_SKIP() << "the other program of NamenstagFormTest";
    db::Query q;
    try {
        q.SetDatabaseName(folder);
        q.SQL().Add(QStringLiteral("SELECT * FROM namenstage.db"));
        q.Open();
        // endl also flushes; without that the word would stay in the buffer of the pipe while both
        // sides wait.
        std::cout << "bereit" << std::endl;
    } catch (const std::exception& e) {
        std::cout << "fehler " << e.what() << std::endl;
    }
    std::string line;
    std::getline(std::cin, line);
}

TEST_F(NamenstagFormTest, ANewRegisterIsMadeAndFilledFromTheBuiltInList)
{
    // Makes sure the fixture brings no register of its own, or the creation below would not be
    // tested.
    ASSERT_FALSE(NamenstagTabelleExistiert(DBPath));
    auto f = gefuellt();
    EXPECT_TRUE(NamenstagTabelleExistiert(DBPath));
    ASSERT_EQ(gefragt().size(), 1);
    EXPECT_TRUE(gefragt()[0].startsWith(QStringLiteral("Im Namenstagsregister befinden sich noch keine Daten.")));
    EXPECT_EQ(zeilen(), NamenstagVorgabenRoh().size());
    EXPECT_EQ(f->QNamenstag.RecordCount(), NamenstagVorgabenRoh().size());
    EXPECT_TRUE(f->StatusBar1->findChild<QLabel*>(QStringLiteral("Panel2"))->text().contains(
        QStringLiteral("Eingabereihenfolge")));
    // Built-in entries must not be marked as private, since that mark sets the user's own rows
    // apart in a rebuild.
    EXPECT_EQ(zeilen(QStringLiteral("WHERE private = True")), 0);
}

TEST_F(NamenstagFormTest, FilterValueOfMoreThanTwentyCharactersIsRefused)
{
    auto f = gefuellt();
    m_dialogs->clearAsked();
    m_dialogs->answer(ui::mrOk);
    // One character above the limit of 20. The refused value must also leave the filter off.
    f->SetSuchFilter(QString(21, QLatin1Char('A')), QStringLiteral("Vorname"));
    ASSERT_EQ(gefragt().size(), 1);
    EXPECT_EQ(gefragt()[0], QStringLiteral("Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."));
    EXPECT_FALSE(f->QNamenstag.Filtered());
    // Written in small letters on purpose: the filter has to find Wilhelm regardless of case and
    // match from the start of the name.
    f->SetSuchFilter(QStringLiteral("wilhelm"), QStringLiteral("Vorname"));
    EXPECT_TRUE(f->QNamenstag.Filtered());
    EXPECT_GE(f->QNamenstag.RecordCount(), 2); // Wilhelm, Wilhelmine
    for (f->QNamenstag.First(); !f->QNamenstag.Eof(); f->QNamenstag.Next())
        EXPECT_TRUE(f->QNamenstag.FieldByName(QStringLiteral("Vorname")).AsString().startsWith(QStringLiteral("Wilhelm")));
    f->SetSuchFilter(QStringLiteral("29.02"), QStringLiteral("Namenstag"));
    EXPECT_EQ(f->QNamenstag.RecordCount(), 1);
    f->UndoSuchFilter();
    EXPECT_EQ(f->QNamenstag.RecordCount(), NamenstagVorgabenRoh().size());
}

TEST_F(NamenstagFormTest, AnOwnRowSurvivesARebuild)
{
    auto f = gefuellt();
    // Goes the way of a user: insert a row, type into the bound fields, post it.
    f->SPInsertClick();
    QTest::keyClicks(f->DBEdit1, QStringLiteral("Zyprian"));
    QTest::keyClicks(f->DBEdit2, QStringLiteral("16.09"));
    f->SPPostClick();
    ASSERT_EQ(zeilen(QStringLiteral("WHERE private = True")), 1);
    // An entry changed in its gender only is not added a second time.
    db::Query q;
    q.SetDatabaseName(DBPath);
    q.SQL().Add(QStringLiteral("UPDATE namenstage.db SET geschlecht = \"\", private = True WHERE vorname = \"Aaron\""));
    q.ExecSQL();
    // Taken after both changes, so it is the built-in list plus the one row for Zyprian.
    const int vorher = zeilen();

    m_dialogs->clearAsked();
    m_dialogs->answer(ui::mrYes).answer(ui::mrYes);
    f->BBNewTableClick();
    EXPECT_EQ(gefragt().size(), 2);
    // A lost own row and a doubled Aaron would cancel each other out in this total, hence the
    // separate counts below.
    EXPECT_EQ(zeilen(), vorher);
    EXPECT_EQ(zeilen(QStringLiteral("WHERE vorname = \"Zyprian\" AND private = True")), 1);
    EXPECT_EQ(zeilen(QStringLiteral("WHERE vorname = \"Aaron\"")), 1);
    // After a successful rebuild the backup folder is gone as well; if it isn't, the message lists
    // what was left in it.
    EXPECT_FALSE(QDir(f->BackupOrdner()).exists())
        << QDir(f->BackupOrdner()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

TEST_F(NamenstagFormTest, TitleClickSortsPopupFollowsButtonsFocusColours)
{
    auto f = gefuellt();
    auto* kopf = f->DBGrid1->horizontalHeader();
    const auto status = [&] { return f->StatusBar1->findChild<QLabel*>(QStringLiteral("Panel2"))->text(); };
    // A title click sorts by its column and puts it first; the same title again turns the order round.
    kopf->sectionClicked(2);
    EXPECT_EQ(f->SortFeld, QStringLiteral("Geschlecht"));
    EXPECT_EQ(f->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Geschlecht"));
    EXPECT_TRUE(f->RGSortierung->findChild<QRadioButton*>(QStringLiteral("RGSortierung3"))->isChecked());
    EXPECT_EQ(status(), QStringLiteral(" Sortierung:  Benutzerdefiniert  [GESCHLECHT - Aufsteigend]"));
    kopf->sectionClicked(0);
    EXPECT_EQ(status(), QStringLiteral(" Sortierung:  Benutzerdefiniert  [GESCHLECHT - Absteigend]"));
    f->QNamenstag.First();
    const QString erstes = f->QNamenstag.FieldByName(QStringLiteral("Geschlecht")).AsString();
    f->QNamenstag.Last();
    // In descending order the first value can't be smaller than the last; equal values are allowed
    // because the column has few different ones.
    EXPECT_GE(erstes, f->QNamenstag.FieldByName(QStringLiteral("Geschlecht")).AsString());
    kopf->sectionClicked(1);
    EXPECT_EQ(f->SortFeld, QStringLiteral("Vorname"));
    EXPECT_TRUE(status().endsWith(QStringLiteral("[VORNAME - Aufsteigend]")));

    // The pop-up's items follow their buttons.
    const auto eintrag = [&](const char* name) {
        return f->PMNamenstag->findChild<QAction*>(QLatin1String(name));
    };
    // The items get their state when the menu is about to show. The menu isn't really opened here,
    // so the signal is sent by hand, and again after each change that should be seen.
    QMetaObject::invokeMethod(f->PMNamenstag, "aboutToShow");
    EXPECT_TRUE(eintrag("pmiEdit")->isEnabled());
    EXPECT_FALSE(eintrag("pmiPost")->isEnabled());
    eintrag("pmiEdit")->trigger();
    QMetaObject::invokeMethod(f->PMNamenstag, "aboutToShow");
    EXPECT_TRUE(eintrag("pmiPost")->isEnabled());
    EXPECT_TRUE(eintrag("pmiCancel")->isEnabled());
    eintrag("pmiCancel")->trigger();
    // Cancel from the menu must end the edit mode that pmiEdit began.
    EXPECT_FALSE(f->QNamenstag.Editing());

    // With edit colours on, only the focused entry is coloured.
    ColorSchema.UseEditcolor = true;
    // The stored order is blue, green, red, so the two low bytes are green and red and give
    // yellow; read the usual way round it would be cyan.
    ColorSchema.AktivEditFarbe = 0x00FFFF; // yellow as the settings store it
    f->show();
    QApplication::setActiveWindow(f.get());
    f->DBEdit2->setFocus();
    // Lets pending focus and paint events run before the palette is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(f->DBEdit2->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_NE(f->DBEdit1->palette().color(QPalette::Base), QColor(Qt::yellow));
    f->CBEdit2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->CBEdit2->palette().color(QPalette::Base), QColor(Qt::yellow));
    // The colour has to leave the old entry as well as reach the new one.
    EXPECT_NE(f->DBEdit2->palette().color(QPalette::Base), QColor(Qt::yellow));
    f->hide();
}

TEST_F(NamenstagFormTest, AFailedCopyStopsTheRebuildWith4810)
{
    auto f = gefuellt();
    const int vorher = zeilen();
    // A file where the backup folder should go: the copy cannot be made.
    WriteTestFile(f->BackupOrdner(), "belegt");
    m_dialogs->clearAsked();
    m_dialogs->answer(ui::mrOk);
    f->BBNewTableClick();
    // The error is the only message, so the copy is tried before the two questions of a rebuild,
    // and nothing has been changed when it fails.
    ASSERT_EQ(gefragt().size(), 1);
    EXPECT_TRUE(gefragt()[0].startsWith(QStringLiteral("Fehlercode <4810>: Datenbank konnte nicht kopiert werden.")));
    EXPECT_EQ(zeilen(), vorher);
}

#ifdef Q_OS_UNIX
// The backup folder of a rebuild may hold the user's files and links, or be
// a link itself: the rebuild removes only its two copies, never through a
// link, and never writes into a folder elsewhere.
TEST_F(NamenstagFormTest, ForeignFilesAndLinksOfTheBackupFolderSurviveARebuild)
{
    // Lies beside the data folder, so whatever turns up there can only have come through a link.
    const QString anderswo = QFileInfo(DBPath).absolutePath() + QStringLiteral("/anderswo");
    QDir().mkpath(anderswo);
    const struct {
        const char* fall;
        bool ordnerIstVerknuepfung;
    } faelle[] = {{"fremde Datei und Verknüpfung im Ordner", false}, {"Ordner ist eine Verknüpfung", true}};
    // One window serves both cases. The plain folder comes first and is removed at the end of its
    // round, because the link of the second case needs the same path to be free.
    auto f = gefuellt();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        const QString ordner = f->BackupOrdner();
        WriteTestFile(anderswo + QStringLiteral("/wichtig.txt"), "wichtig");
        if (fall.ordnerIstVerknuepfung) {
            ASSERT_TRUE(QFile::link(anderswo, ordner));
        } else {
            QDir().mkpath(ordner);
            WriteTestFile(ordner + QStringLiteral("/Notiz.txt"), "eigene Notiz");
            ASSERT_TRUE(QFile::link(anderswo, ordner + QStringLiteral("/Verweis")));
        }
        const int vorher = zeilen();
        m_dialogs->clearAsked();
        if (fall.ordnerIstVerknuepfung)
            m_dialogs->answer(ui::mrOk); // 4810: nothing is copied through the link
        else
            m_dialogs->answer(ui::mrYes).answer(ui::mrYes);
        f->BBNewTableClick();
        EXPECT_EQ(ReadTestFile(anderswo + QStringLiteral("/wichtig.txt")), "wichtig");
        // The second check covers writing: a copy made through the link would appear here as an
        // extra file.
        EXPECT_EQ(QDir(anderswo).entryList(QDir::Files), QStringList{QStringLiteral("wichtig.txt")});
        if (fall.ordnerIstVerknuepfung) {
            ASSERT_EQ(gefragt().size(), 1);
            EXPECT_TRUE(gefragt()[0].startsWith(QStringLiteral("Fehlercode <4810>")));
            EXPECT_EQ(zeilen(), vorher);
            EXPECT_TRUE(QFileInfo(ordner).isSymLink());
            // Removes the link itself and leaves its target alone.
            QFile::remove(ordner);
        } else {
            EXPECT_EQ(gefragt().size(), 2);
            EXPECT_EQ(ReadTestFile(ordner + QStringLiteral("/Notiz.txt")), "eigene Notiz");
            EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/Verweis")).isSymLink());
            EXPECT_TRUE(QDir(ordner).entryList({QStringLiteral("Namenstage.*")}, QDir::Files).isEmpty())
                << "the two copies are gone";
            // Links inside are removed without being followed, so anderswo keeps its file for the
            // next round.
            QDir(ordner).removeRecursively();
        }
    }
}
#endif

TEST_F(NamenstagFormTest, ADropRefusedByAnotherProgramStopsTheRebuild)
{
    auto f = gefuellt();
    const int vorher = zeilen();
    // Declared after the window, so it is destroyed first and the table is released before the
    // window closes.
    AnderesProgramm anderes(DBPath);
    ASSERT_EQ(anderes.m_antwort, QStringLiteral("bereit"));
    m_dialogs->clearAsked();
    // Two answers for the questions of the rebuild and a third for the message that the old table
    // could not be deleted.
    m_dialogs->answer(ui::mrYes).answer(ui::mrYes).answer(ui::mrOk);
    f->BBNewTableClick();
    const QStringList g = gefragt();
    ASSERT_EQ(g.size(), 3);
    EXPECT_TRUE(g[2].startsWith(QStringLiteral("Das bestehende Namenstagsregister konnte nicht gelöscht werden.")));
    EXPECT_EQ(zeilen(), vorher) << "no second fill of the old table";
    // With the rebuild broken off halfway, the copy must not be cleared away as it is after a
    // success.
    EXPECT_TRUE(QDir(f->BackupOrdner()).exists()) << "the copy stays";
}

TEST_F(NamenstagFormTest, NameDayOverviewQueryByChoice)
{
    QStringList elf;
    for (int m = 1; m <= 11; ++m)
        elf << QStringLiteral("__.%1.%").arg(m, 2, 10, QLatin1Char('0'));
    const QStringList sql11 = NamenstagSucheSQL(elf, 0, false);
    EXPECT_EQ(sql11.filter(QStringLiteral("nts LIKE")).size(), 11);
    EXPECT_EQ(sql11[2], QStringLiteral("(nts LIKE \"__.01.%\""));
    EXPECT_EQ(sql11[3], QStringLiteral("OR nts LIKE \"__.02.%\""));
    EXPECT_EQ(sql11[12], QStringLiteral("OR nts LIKE \"__.11.%\")"));
    QStringList zwoelf = elf;
    zwoelf << QStringLiteral("__.12.%");
    // The second argument chooses the gender, 0 for all, 1 for W and 2 for M; the third sorts by
    // first name. As in the anniversary search, twelve months need no condition.
    const QStringList sql12 = NamenstagSucheSQL(zwoelf, 2, true);
    EXPECT_TRUE(sql12.filter(QStringLiteral("LIKE")).isEmpty());
    EXPECT_TRUE(sql12.contains(QStringLiteral("(geschlecht = \"M\")")));
    EXPECT_EQ(sql12.last(), QStringLiteral("ORDER BY vorname ASC, namenstag ASC"));

    // Run against a register: the months and the gender choose the rows.
    auto f = gefuellt();
    // Provides m_detail, whose query the dialog at the end of this test works on.
    engine();
    const auto anzahl = [&](const QStringList& monate, int ausgabe) {
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().SetLines(NamenstagSucheSQL(monate, ausgabe, false));
        q.Open();
        return q.RecordCount();
    };
    const int alle = anzahl(zwoelf, 0);
    EXPECT_EQ(alle, zeilen());
    // Eleven months must leave out exactly the December rows, counted here directly in the table.
    EXPECT_EQ(anzahl(elf, 0), alle - zeilen(QStringLiteral("WHERE nts LIKE \"__.12.%\"")));
    EXPECT_EQ(anzahl(zwoelf, 1), zeilen(QStringLiteral("WHERE geschlecht = \"W\"")));

    // No month and Yes lists nothing, as the question says.
    NamenstagSuche.UseMonat.fill(false);
    TNamenstagSucheF dialog(m_detail->QNamenstag);
    m_dialogs->clearAsked();
    m_dialogs->answer(ui::mrYes);
    dialog.BBOkClick();
    EXPECT_TRUE(NamenstagSuche.OK);
    // The query has to be open and empty; a closed one would also list nothing but would not be a
    // result.
    EXPECT_TRUE(m_detail->QNamenstag.Active());
    EXPECT_EQ(m_detail->QNamenstag.RecordCount(), 0);
}

TEST_F(NamenstagFormTest, HolidayYearSpinOffersItsRange)
{
    FeiertagJahr = {};
    TFeiertagJahrF d;
    EXPECT_EQ(d.SPEditYear->minimum(), 1583);
    EXPECT_EQ(d.SPEditYear->maximum(), 3000);
    // The spin box pulls a value outside its range to the nearest limit, so 1500 becomes 1583.
    d.SPEditYear->setValue(1500);
    EXPECT_EQ(d.SPEditYear->value(), 1583);
    d.SPEditYear->setValue(2031);
    d.BBOkClick();
    EXPECT_TRUE(FeiertagJahr.OK);
    EXPECT_EQ(FeiertagJahr.Jahr, 2031);
}

TEST_F(NamenstagFormTest, OverviewStartDateTakesADateTypedWhole)
{
    // Selects the whole content first, so the typed text replaces the date instead of changing
    // only one part of it.
    const auto tippen = [](TVorausschauF& d, const QString& text) {
        d.show();
        QApplication::setActiveWindow(&d);
        d.DateTimePicker1->setFocus();
        QTest::keyClick(d.DateTimePicker1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.DateTimePicker1, text);
    };
    // Forty days ahead differs from today, so a dialog that ignored the typing would be noticed.
    const QDate ziel = win::Today().addDays(40);
    TVorausschauF d;
    // Typed as eight digits without dots; the field has to sort them into day, month and year.
    tippen(d, ziel.toString(QStringLiteral("ddMMyyyy")));
    d.BBOkClick();
    EXPECT_TRUE(Vorausschau.OK);
    EXPECT_EQ(UebersichtDatum.date(), ziel);

    // Text that does not read keeps the dialog open and the date as it was.
    Vorausschau.OK = false;
    TVorausschauF e;
    tippen(e, QStringLiteral("32.01.2027"));
    m_dialogs->answer(ui::mrOk);
    e.BBOkClick();
    EXPECT_FALSE(Vorausschau.OK);
    // Still the date from the first dialog: a refused input must not touch the shared value.
    EXPECT_EQ(UebersichtDatum.date(), ziel);
    EXPECT_TRUE(m_dialogs->asked().back().text.startsWith(QStringLiteral("Die Eingabe \"32.01.2027\"")));
}

TEST_F(NamenstagFormTest, OverviewSettingsDayButtonsRepeatAndStayInRange)
{
    // The dialog limits the range to 30 days whatever the stored number is.
    Vorausschau.Tage = 40; // as read from a damaged file
    TVorausschauF d;
    EXPECT_EQ(d.SPEditVorausschau->maximum(), 30);
    const QDate heute = win::Today();
    // Pressing moves the date by one day at once and starts the timer with a long first pause of
    // 600 ms; the first tick shortens it to 100 ms. The timer handler is called directly, so the
    // test needs no waiting.
    d.SPTagMouseDown(1);
    EXPECT_EQ(d.DateTimePicker1->date(), heute.addDays(1));
    EXPECT_TRUE(d.Timer1->isActive());
    EXPECT_EQ(d.Timer1->interval(), 600);
    d.Timer1Timer();
    EXPECT_EQ(d.Timer1->interval(), 100);
    // Together with the press and the first tick this asks for 1102 days, well beyond the limit,
    // and the date has to stop at 1000.
    for (int i = 0; i < 1100; ++i)
        d.Timer1Timer();
    EXPECT_EQ(d.DateTimePicker1->date(), heute.addDays(1000));
    d.SPTagMouseUp();
    EXPECT_FALSE(d.Timer1->isActive());
    // Releasing also restores the long pause, or the next press would repeat at full speed from
    // the start.
    EXPECT_EQ(d.Timer1->interval(), 600);
    d.BBOkClick();
    // A start date other than today counts as simulated; choosing today again takes the mark away.
    EXPECT_TRUE(Vorausschau.Simuliert);
    EXPECT_EQ(UebersichtDatum.date(), heute.addDays(1000));
    TVorausschauF wieder;
    wieder.SPHeuteClick();
    wieder.BBOkClick();
    EXPECT_FALSE(Vorausschau.Simuliert);
}

TEST_F(NamenstagFormTest, MultiDatabaseDialogAsksForEveryDuplicatePair)
{
    const QString a = m_roots.path(QStringLiteral("x"));
    QDir().mkpath(a);
    // The slots are numbered from 1. They are global, so anything left in them would add further
    // pairs.
    for (int n = 1; n <= kMDBAAnzahl; ++n)
        MDBA[n].clear();
    MDBA[1] = a;
    // The same folder with a trailing slash must be recognised as a duplicate too.
    MDBA[2] = a + QLatin1Char('/');
    MDBA[3] = a;
    {
        TMultiDBAF d;
        // Slot 4 is empty, so its settings button is disabled.
        EXPECT_FALSE(d.SPCFG[4]->isEnabled());
        EXPECT_TRUE(d.SPCFG[1]->isEnabled());
        // Three equal entries form three pairs: 2 with 1, 3 with 1 and 3 with 2. No keeps both
        // entries, so each pair is asked about, and all three slots are still filled for the next
        // block.
        m_dialogs->answer(ui::mrNo).answer(ui::mrNo).answer(ui::mrNo);
        d.BBOkClick();
        const QStringList g = gefragt();
        ASSERT_EQ(g.size(), 3);
        EXPECT_TRUE(g[0].startsWith(QStringLiteral("Der 2. Eintrag ist mit dem 1. identisch.")));
        EXPECT_TRUE(g[1].startsWith(QStringLiteral("Der 3. Eintrag ist mit dem 1. identisch.")));
        EXPECT_TRUE(g[2].startsWith(QStringLiteral("Der 3. Eintrag ist mit dem 2. identisch.")));
    }
    m_dialogs->clearAsked();
    {
        TMultiDBAF d;
        // Yes to the second question clears entry 3, which leaves the pair 3 with 2 nothing to
        // compare, so only two questions appear.
        m_dialogs->answer(ui::mrNo).answer(ui::mrYes);
        d.BBOkClick();
        EXPECT_EQ(gefragt().size(), 2);
        EXPECT_TRUE(MDBA[3].isEmpty());
        EXPECT_FALSE(MDBA[2].isEmpty());
    }
    m_dialogs->clearAsked();
    {
        const QString alt = MDBA[2];
        TMultiDBAF d;
        // Entry 5 is new and would be stored by a normal OK. Cancel at the first question, about
        // entries 2 and 1, must drop it with everything else.
        d.CBDB[5]->setCurrentText(a);
        m_dialogs->answer(ui::mrCancel);
        d.BBOkClick();
        EXPECT_TRUE(MDBA[5].isEmpty()) << "Cancel stores nothing";
        EXPECT_EQ(MDBA[2], alt);
    }
}

// The picture of the register window in docs/, written into the folder
// named by MIRVELO_SCREENSHOT_DIR (made under Xvfb); skipped otherwise.
TEST_F(NamenstagFormTest, Screenshot)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOT_DIR");
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOT_DIR not set";
    auto f = gefuellt();
    f->resize(640, 600);
    // Moves to a fixed row so that the picture shows the same place in the register each time.
    f->QNamenstag.Locate(QStringLiteral("Vorname"), QStringLiteral("Wilhelm {v. Dijon}"));
    // Several rounds, because handling one event can queue others, such as layout and painting
    // after the resize.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The target folder has to exist already, since save() doesn't create it; the test then fails.
    ASSERT_TRUE(f->grab().save(ziel + QStringLiteral("/namenstagsregister.png"), "PNG"));
}
