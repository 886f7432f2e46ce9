/*
 * Checks the program log and the reading and writing of list files, including their error boxes
 * and the combos filled from lists. Log entries go to the front of LogListe and from there to
 * LogDatei; writes that follow each other quickly are held back, so tests call FlushProtokoll
 * before they read the file. The log tests share a fixture that starts the log in test folders,
 * while the list tests set up their own folders and dialog script. Where a box is expected, its
 * answer must be queued before the call that shows it.
 */
#include "core/ListenU.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// Starts each test with reset globals and a fresh log file in test folders.
class ProtokollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        ResetGlobals();
        ASSERT_TRUE(InitProtokoll());
    }
    // Entries still waiting are written before roots is destroyed along with its folders.
    void TearDown() override { FlushProtokoll(); }
    TestRoots roots;
};

} // namespace

TEST_F(ProtokollTest, LineFormatNumberingAndNewestFirst)
{
    // These seven entries take the numbers 0 to 6, so the next one is [00007]. With false they do
    // not ask for a write; they reach the file together with the entry that passes true.
    for (int i = 0; i < 7; ++i)
        AddProtokollEntry(QStringLiteral("alt %1").arg(i), false);
    win::SetFakeNow(QDateTime(QDate(2026, 2, 1), QTime(9, 5, 3)));
    ASSERT_TRUE(AddProtokollEntry(QStringLiteral("Fehlercode <355>: Fehler beim Speichern."), true));
    FlushProtokoll();

    const QByteArray file = ReadTestFile(LogDatei);
    EXPECT_TRUE(file.startsWith("[00007]  -  01.02.2026 09:05:03  - Fehlercode <355>: Fehler beim Speichern.\r\n"));
    EXPECT_TRUE(file.endsWith("alt 0\r\n"));
    EXPECT_EQ(LogListe.size(), 8);
    EXPECT_TRUE(ErrorLogged);
}

TEST_F(ProtokollTest, AnEntryWithLineBreaksStaysWholeAcrossARestart)
{
    win::SetFakeNow(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    AddProtokollEntry(QStringLiteral("eins"), false);
    // Entries are separated by CR LF, so a lone CR inside the text belongs to the entry.
    AddProtokollEntry(QStringLiteral("zwei\rmit\rUmbruch"), false);
    ASSERT_TRUE(AddProtokollEntry(QStringLiteral("drei"), true));
    FlushProtokoll();
    // The next start reads the file and writes it again with a new entry.
    ASSERT_TRUE(InitProtokoll());
    EXPECT_EQ(LogListe.size(), 3);
    ASSERT_TRUE(AddProtokollEntry(QStringLiteral("vier"), true));
    FlushProtokoll();
    // Splitting at LF leaves the CR at the end of each piece. Newest first, the pieces are vier,
    // drei, zwei and eins, so index 2 is the entry with the breaks.
    const QList<QByteArray> zeilen = ReadTestFile(LogDatei).split('\n');
    ASSERT_EQ(zeilen.size(), 5); // four entries and the empty rest after the last CR LF
    // Three entries were read back after the restart, so the numbering goes on with 3 instead of
    // beginning at 0.
    EXPECT_TRUE(zeilen[0].startsWith("[00003]  -  "));
    EXPECT_TRUE(zeilen[0].endsWith("vier\r"));
    EXPECT_TRUE(zeilen[2].startsWith("[00001]  -  "));
    EXPECT_TRUE(zeilen[2].endsWith("- zwei\rmit\rUmbruch\r"));
    EXPECT_EQ(ReadProtokollEintraege(LogDatei).size(), 4);

    // A log without any CR LF is read line by line.
    WriteTestFile(LogDatei, "b\na\n");
    EXPECT_EQ(ReadProtokollEintraege(LogDatei), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(ProtokollTest, ReadOnlyLogIsMadeWritable)
{
    // The write has to clear the read-only state itself; true means that the entry is already in
    // the file.
    QFile::setPermissions(LogDatei, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    EXPECT_TRUE(AddProtokollEntry(QStringLiteral("eins"), true));
    FlushProtokoll();
    EXPECT_TRUE(ReadTestFile(LogDatei).contains("eins"));
}

TEST_F(ProtokollTest, MissingLogFileDropsEntry)
{
    // A log file that vanished while running is not created again, and the caller learns this from
    // the false.
    QFile::remove(LogDatei);
    EXPECT_FALSE(AddProtokollEntry(QStringLiteral("weg"), true));
    EXPECT_FALSE(QFile::exists(LogDatei));
}

TEST_F(ProtokollTest, AnEntryIsReportedWrittenOnlyWhenOnDisk)
{
    win::SetFakeNow(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    // The first entry is written at once. The second comes at the same fake time and is just
    // queued, so false here means not yet on disk, not lost.
    EXPECT_TRUE(AddProtokollEntry(QStringLiteral("eins"), true));
    EXPECT_FALSE(AddProtokollEntry(QStringLiteral("zwei"), true)); // queued within the pause
    EXPECT_FALSE(ReadTestFile(LogDatei).contains("zwei"));
    // No event loop runs here: the next entry after the pause writes both.
    win::AdvanceFakeNow(250);
    EXPECT_TRUE(AddProtokollEntry(QStringLiteral("drei"), true));
    const QByteArray file = ReadTestFile(LogDatei);
    EXPECT_TRUE(file.contains("zwei"));
    EXPECT_TRUE(file.contains("drei"));
    win::SetFakeNow(std::nullopt);
}

TEST_F(ProtokollTest, BurstOfEntriesStaysCheapAndComplete)
{
    // Each entry asks for the file to be written; a burst is coalesced, and
    // after the flush every line is there, newest first, with umlauts.
    for (int i = 0; i < 3000; ++i)
        AddProtokollEntry(QStringLiteral("Eintrag %1 äöü").arg(i), true);
    // Return values are ignored in the loop, because an entry queued within the pause reports
    // false. The flush writes whatever is still waiting.
    FlushProtokoll();
    const QStringList lines = ReadListFile(LogDatei);
    ASSERT_EQ(lines.size(), 3000);
    // Numbers have five digits with leading zeros: 3000 entries run from [00000] to [02999].
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[02999]")));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("Eintrag 2999 äöü")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("[00000]")));
}

TEST(ListFiles, SaveAndLoadRoundTripInWindows1252)
{
    TestRoots roots;
    ResetGlobals();
    const QString file = roots.dataDir() + QStringLiteral("/Laender.dat");
    const QStringList list{QStringLiteral("Österreich"), QString(), QStringLiteral("Schweiz=CH")};
    ASSERT_TRUE(SaveListToFile(list, file, QStringLiteral("Länderliste")));
    // The umlaut is the single byte D6 in Windows-1252, an empty entry is a bare CR LF, and the
    // last line is ended as well. The empty entry has to survive loading too.
    EXPECT_EQ(ReadTestFile(file), QByteArray("\xD6sterreich\r\n\r\nSchweiz=CH\r\n"));
    // Loading replaces what the list held; "alt" must not be left in front.
    QStringList loaded{QStringLiteral("alt")};
    ASSERT_TRUE(LoadListFromFile(loaded, file));
    EXPECT_EQ(loaded, list);
}

TEST(ListFiles, LoadSplitsAtEveryLineEnd)
{
    TestRoots roots;
    const QString file = roots.dataDir() + QStringLiteral("/x.dat");
    // Covers CR LF, LF alone, CR alone and a last line without an end. CR LF counts as one break,
    // or an empty entry would follow "a". The log differs: there a lone CR stays inside its entry.
    WriteTestFile(file, "a\r\nb\nc\rd");
    QStringList list;
    ASSERT_TRUE(LoadListFromFile(list, file));
    EXPECT_EQ(list, (QStringList{"a", "b", "c", "d"}));
}

TEST(ListFiles, SaveWithSettingsOffWritesNothing)
{
    TestRoots roots;
    TestDialogs script; // any message fails the test
    ResetGlobals();
    Optionen.SaveSettings = false;
    const QString file = roots.dataDir() + QStringLiteral("/Orte.dat");
    // Saving that is switched off counts as success, so callers show no error although no file
    // appears.
    EXPECT_TRUE(SaveListToFile({QStringLiteral("Berlin")}, file, QStringLiteral("Ortsliste")));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(ListFiles, ErrorsReportTheirCodes)
{
    TestRoots roots;
    TestDialogs script;
    // One answer for each of the two boxes expected below.
    script.answer(ui::mrOk).answer(ui::mrOk);
    ResetGlobals();
    QStringList list;
    EXPECT_FALSE(LoadListFromFile(list, roots.dataDir() + QStringLiteral("/fehlt.dat")));
    // The folders in this path do not exist, and saving does not create them. The message names
    // the list in capitals, umlaut included.
    EXPECT_FALSE(SaveListToFile({QStringLiteral("x")}, roots.path(QStringLiteral("nicht/da/Laender.dat")),
                                QStringLiteral("Länderliste")));
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[0].text, QStringLiteral("Fehlercode <7705>: Fehler beim Laden der Liste ")
                                          + roots.dataDir() + QStringLiteral("/fehlt.dat."));
    EXPECT_EQ(script.asked()[1].text, QStringLiteral("Fehlercode <7706>: Die LÄNDERLISTE konnte nicht erstellt werden."));
}

TEST_F(ProtokollTest, ManyListsThatCannotBeWrittenGiveOneBox)
{
    TestDialogs script;
    script.answer(ui::mrOk);
    // A folder that is a file takes no list: as a read-only folder would.
    const QString folder = roots.path(QStringLiteral("Listen"));
    // A path below a plain file cannot be created, so each save fails here regardless of the
    // user's rights.
    WriteTestFile(folder, "kein Ordner");
    {
        // While this object lives, failed saves are collected instead of shown. The box appears
        // when it goes out of scope, so the inner block is needed to check both moments.
        ListenFehlerSammler sammler;
        for (const char* datei : {"Laender.dat", "Anreden.dat", "Felder.dat"})
            EXPECT_FALSE(SaveListToFile({QStringLiteral("x")}, folder + u'/' + QLatin1String(datei), QStringLiteral("Liste")));
        EXPECT_TRUE(script.asked().empty()) << "nothing shown while saving";
    }
    // Three failures give a single box with their number and the folder; the file names are in the
    // log.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_TRUE(script.asked()[0].text.startsWith(QStringLiteral("Fehlercode <7706>: 3 Listen konnten im Ordner ")
                                                   + QDir::toNativeSeparators(folder) + QStringLiteral(" nicht")))
        << script.asked()[0].text.toStdString();
    const QString log = LogListe.join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Felder.dat"))) << "each list is in the log";
    EXPECT_TRUE(log.contains(QStringLiteral("Anreden.dat")));
}

TEST(ListFiles, ComboEntries)
{
    ResetGlobals();
    // The phone list is treated specially: its codes lose the note, the hyphen and the blanks, so
    // "0041-75{Liechtenstein}" becomes 004175 and "0049-  " becomes 0049.
    Listen.TelefonListe = {QStringLiteral("0041-75{Liechtenstein}"), QStringLiteral("0049-  {Deutschland}")};
    const QStringList other{QStringLiteral("0041-75{Liechtenstein}"), QStringLiteral("Bayern {D}"),
                            QStringLiteral(" a}b{c ")};
    QComboBox plain;
    FillComboFromList(&plain, Listen.TelefonListe);
    EXPECT_EQ(plain.itemText(0), QStringLiteral("004175"));
    EXPECT_EQ(plain.itemText(1), QStringLiteral("0049"));
    // The same entry in another list keeps its hyphen and loses just the note. In the last entry
    // the closing brace comes first, so it is no note and the text is merely trimmed.
    FillComboFromList(&plain, other);
    EXPECT_EQ(plain.itemText(0), QStringLiteral("0041-75"));
    EXPECT_EQ(plain.itemText(1), QStringLiteral("Bayern"));
    EXPECT_EQ(plain.itemText(2), QStringLiteral("a}b{c"));
    QComboBox bound;
    // A data-aware combo shows the stored entry in full, even from the phone list.
    bound.setProperty("dataAware", true);
    FillComboFromList(&bound, Listen.TelefonListe);
    EXPECT_EQ(bound.itemText(0), QStringLiteral("0041-75{Liechtenstein}"));

    FillJaNeinCombo(&plain);
    EXPECT_EQ(plain.count(), 2);
    EXPECT_EQ(plain.currentText(), QStringLiteral("Ja"));
}

// A list file or log far larger than such files are (sparse here) is
// refused with its name and limit; the list keeps what it held, and the log
// is set aside and begun anew rather than written over.
TEST(ListFiles, OversizedListAndLogAreRefusedNotWrittenOver)
{
    TestRoots roots;
    TestDialogs script;
    // A single answer is enough: the oversized list shows a box, the oversized log is reported by
    // a log entry.
    script.answer(ui::mrOk);
    ResetGlobals();
    // The first factor is cast so that the product is computed in 64 bits; 40 GB does not fit into
    // an int.
    const qint64 riesig = qint64(40) * 1024 * 1024 * 1024;
    // ASSERT returns from this lambda alone, not from the test. The files start with ordinary
    // lines, so it is their size that has them refused.
    const auto sparse = [&](const QString& pfad) {
        WriteTestFile(pfad, "Herr\r\nFrau\r\n");
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(riesig));
    };
    const QString liste = roots.dataDir() + QStringLiteral("/Anreden.dat");
    sparse(liste);
    QStringList list{QStringLiteral("alt")};
    EXPECT_FALSE(LoadListFromFile(list, liste));
    EXPECT_EQ(list, QStringList{QStringLiteral("alt")});
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_TRUE(script.asked()[0].text.contains(QStringLiteral("Anreden.dat\" ist größer als 4 MB")))
        << script.asked()[0].text.toStdString();

    const QString log = ProtokollFolder() + QStringLiteral("/Protokoll.dat");
    sparse(log);
    // Starting the log still succeeds, because the large file is moved out of the way first.
    ASSERT_TRUE(InitProtokoll());
    FlushProtokoll();
    // The hyphen in the pattern keeps the new Protokoll.dat out of the result.
    const QStringList beiseite = QDir(ProtokollFolder()).entryList({QStringLiteral("Protokoll-*.dat")});
    ASSERT_EQ(beiseite.size(), 1);
    // The unchanged size shows that the old log was kept whole under its new name.
    EXPECT_EQ(QFileInfo(ProtokollFolder() + u'/' + beiseite[0]).size(), riesig);
    ASSERT_EQ(LogListe.size(), 1);
    EXPECT_TRUE(LogListe[0].contains(beiseite[0])) << LogListe[0].toStdString();
    EXPECT_LT(QFileInfo(log).size(), 4096);
}
