/*
 * Checks how the settings for appointments, tasks, notes and the ID generator travel between
 * global variables and ini files, and how the list print settings are reset. A typical test fills
 * the globals or writes a file by hand, lets the code under test write or read it, and compares
 * the globals or the file text. Round trips call ResetGlobals in between, so that a value left in
 * memory cannot pass for one read from disk. LocalIni has to be 2 for the folder argument to
 * count, which is why it is set again after such a reset.
 */
#include "core/TerminZusatzU.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/GridSettings.h"
#include "core/ListenU.h"
#include "core/TerminListenU.h"
#include "platform/win/Clock.h"
#include "platform/win/Codec.h"
#include "tests/platform/win/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

namespace {

// Fills in just the field name and the width; the other settings, among them the title caption,
// stay at the defaults of TGridFeld.
TGridFeld spalte(const char* feld, int breite)
{
    TGridFeld f;
    f.FieldName = QString::fromLatin1(feld);
    f.Width = breite;
    return f;
}

// Plays the part of the designed grid handed to the reading functions. The tests address columns
// by position: 0 is TerminDat, 1 Startzeit, 2 TerminArt and 3 WTTermin.
const TGridFelder kTerminGrid{spalte("TerminDat", 80), spalte("Startzeit", 50), spalte("TerminArt", 200),
                              spalte("WTTermin", 40)};
const TGridFelder kTaskGrid{spalte("Aufgabe", 200), spalte("EndDat", 80)};
const TGridFelder kNoteGrid{spalte("Notiz", 200), spalte("WVorlage", 80)};

class TerminZusatzTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        ResetGlobals();
        // The log has to be running because reading settings can write to it: the test on foreign
        // sort fields looks for its entry in LogListe.
        ASSERT_TRUE(InitProtokoll());
        // Selects the folder passed as argument; LocationByLocalIniAndViewerFolders shows where
        // the other values lead.
        LocalIni = 2;
        ordner = roots.dataDir();
        SetTerminFelderDefault();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
    }
    void TearDown() override
    {
        FlushProtokoll();
        // The fake clock is process-wide. ListPrintResets sets it, and this line releases it for
        // the tests that follow.
        win::SetFakeNow(std::nullopt);
    }
    // Encodes the text in code page 1252, the encoding with which the tests also decode written
    // files. Line ends are not added, so the caller supplies \r\n.
    void schreibe(const QString& name, const QString& text)
    {
        WriteTestFile(ordner + QLatin1Char('/') + name, win::ToCp1252(text));
    }
    TestRoots roots;
    QString ordner;
};

} // namespace

TEST_F(TerminZusatzTest, MissingFilesGiveTheDefaults)
{
    // No settings file has been written to the folder yet, so the values checked below are the
    // defaults.
    ReadTerminCfg(ordner, kTerminGrid);
    ReadTaskCfg(ordner, kTaskGrid);
    ReadNoteCfg(ordner, kNoteGrid);
    EXPECT_TRUE(TerminOptionen.UseOrigGridSettings);
    EXPECT_TRUE(TerminOptionen.UseErinnerung);
    EXPECT_EQ(TerminOptionen.AlarmInt, 60);
    EXPECT_EQ(TerminOptionen.Intervall, 25);
    EXPECT_EQ(SortierungTermin.Index, QStringLiteral("TerminArt,Startzeit,Endzeit"));
    EXPECT_EQ(SortierungTask.Index, QString());
    EXPECT_TRUE(SortierungNote.UpSortier);
    EXPECT_TRUE(TerminGridFelder.empty()) << "the stored grid is not read while the designed one is used";
    EXPECT_EQ(TerminCSVExport.WABSep, 5);
    EXPECT_TRUE(TaskCSVExport.UseSteuersatz);
    EXPECT_EQ(TerminDruck.Fontname, QStringLiteral("Arial"));
    EXPECT_EQ(NoteDruck.Fontsize, 10);
    EXPECT_EQ(TerminExportPfad.size(), 8);
    EXPECT_EQ(TaskImportPfad.size(), 3);
    EXPECT_TRUE(FeiertagsAusnahmen[1] && FeiertagsAusnahmen[31]);
    ReadIDGenCfg(ordner);
    EXPECT_EQ(TerminNrGenerator.Stellen, 3);
}

TEST_F(TerminZusatzTest, AppointmentFileRoundTrips)
{
    // Alarm interval 15 and interval 99 differ from the defaults 60 and 25, and both switches are
    // off instead of on, so a value that is not read back shows up as a failure.
    TerminOptionen = {2, false, false, 15, 99, true, QStringLiteral("ding.wav")};
    SortierungTermin.StartSortierung = 1;
    SortierungTermin.Sortierung = 1;
    SortierungTermin.Index = QStringLiteral("TerminDat,Startzeit");
    SortierungTermin.UpSortier = false;
    SortierungTermin.SetIndexFirst = false;
    SortierungTermin.SetSortierungImSuchfilter = false;
    TerminGridFelder = kTerminGrid;
    // The order becomes TerminArt, Startzeit, TerminDat, WTTermin. As the reader is later handed
    // the unswapped grid, this order can come back only from the file.
    std::swap(TerminGridFelder[0], TerminGridFelder[2]);
    TerminGridFelder[1].Visible = false;
    TerminGridFelder[1].FontColor = 255;
    TerminGridFelder[3].Alignment = 2;
    TerminCSVExport = {3, 2, false, false, 7};
    TerminExportPfad = QStringList(8, QStringLiteral("/x"));
    // Entry 7 is the path stored under the key "Termine"; the other seven are filler.
    TerminExportPfad[7] = QStringLiteral("/termine.csv");
    TerminImportPfad = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    TerminDruck.TerminAusgabe = 1;
    FeiertagsAusnahmen.fill(true);
    // One entry from the middle and the last one are cleared, while 6 stays set, so a shift by one
    // between index and key number would be noticed.
    FeiertagsAusnahmen[5] = FeiertagsAusnahmen[31] = false;
    TerminNrGenerator = {true, QStringLiteral("T"), 500, QStringLiteral("x"), 5, 2};
    ASSERT_TRUE(WriteTerminCfg(ordner));
    ASSERT_TRUE(WriteIDGenCfg(ordner));

    const TTerminOptionen optionen = TerminOptionen;
    // The expected columns are copied because the reset and the reading below replace the global
    // list.
    const TGridFelder grid = TerminGridFelder;
    ResetGlobals();
    LocalIni = 2;
    SetTerminFelderDefault();
    ReadTerminCfg(ordner, kTerminGrid);
    ReadIDGenCfg(ordner);
    EXPECT_EQ(TerminOptionen.Startseite, 2);
    EXPECT_FALSE(TerminOptionen.UseOrigGridSettings);
    EXPECT_FALSE(TerminOptionen.UseErinnerung);
    EXPECT_EQ(TerminOptionen.AlarmInt, 15);
    EXPECT_EQ(TerminOptionen.Intervall, 99);
    EXPECT_TRUE(TerminOptionen.UseWave);
    EXPECT_EQ(TerminOptionen.WaveFile, QStringLiteral("ding.wav"));
    EXPECT_EQ(SortierungTermin.StartSortierung, 1);
    EXPECT_EQ(SortierungTermin.Index, QStringLiteral("TerminDat,Startzeit"));
    EXPECT_FALSE(SortierungTermin.UpSortier || SortierungTermin.SetIndexFirst || SortierungTermin.SetSortierungImSuchfilter);
    // Has to be fatal, since the loop indexes four columns and would run past the end of a shorter
    // list.
    ASSERT_EQ(TerminGridFelder.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TerminGridFelder[i].FieldName, grid[i].FieldName);
        EXPECT_EQ(TerminGridFelder[i].Visible, grid[i].Visible);
        EXPECT_EQ(TerminGridFelder[i].FontColor, grid[i].FontColor);
        // Compares the semicolon-separated numbers of a ColumnValue entry in one step; visibility
        // and font colour are checked separately above.
        EXPECT_EQ(ColumnValueText(TerminGridFelder[i]), ColumnValueText(grid[i]));
    }
    // Neither the grid passed in nor the saved columns were given a caption, so reading must
    // derive it from the field name: TerminArt becomes "Termin", WTTermin becomes "Wochentag".
    EXPECT_EQ(TerminGridFelder[0].Title.Caption, QStringLiteral("Termin"));
    EXPECT_EQ(TerminGridFelder[3].Title.Caption, QStringLiteral("Wochentag"));
    EXPECT_EQ(TerminCSVExport.CSVSep, 3);
    EXPECT_EQ(TerminCSVExport.CSVBegrenzung, 2);
    EXPECT_FALSE(TerminCSVExport.UseSteuersatz);
    EXPECT_EQ(TerminCSVExport.WABSep, 7);
    EXPECT_EQ(TerminExportPfad.at(7), QStringLiteral("/termine.csv"));
    EXPECT_EQ(TerminImportPfad.at(2), QStringLiteral("c"));
    EXPECT_EQ(TerminDruck.TerminAusgabe, 1);
    EXPECT_FALSE(FeiertagsAusnahmen[5]);
    EXPECT_TRUE(FeiertagsAusnahmen[6]);
    EXPECT_FALSE(FeiertagsAusnahmen[31]);
    EXPECT_TRUE(TerminNrGenerator.AutoTID);
    EXPECT_EQ(TerminNrGenerator.TIDNumber, 500);
    EXPECT_EQ(TerminNrGenerator.Stellen, 5);

    const QString text = win::FromCp1252(ReadTestFile(ordner + QStringLiteral("/MVTCfg.ini")));
    // ColumnValue3 belongs to WTTermin: its third number is the column alignment 2 set above and
    // its fifth the width 40.
    for (const char* s : {"[TERMINOPTIONEN]", "[SORTIERUNG]", "[TERMINGRIDFELDER]", "ColumnValue3=0;0;2;0;40;",
                          "[CSVEXPORTTERMIN]", "[EXPORTTERMIN]", "Termine=/termine.csv", "[IMPORTTERMIN]",
                          "[TERMINLISTPOS]", "TerminAusgabe=1", "[FEIERTAGSAUSNAHMEN]", "FA31=0"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s;
    EXPECT_FALSE(text.contains(QStringLiteral("Fontname"))) << "the list font is never written";
}

TEST_F(TerminZusatzTest, TaskAndNoteFilesUseTheirOwnNames)
{
    // The stored grid is read only while this flag is off. Without this line TaskGridFelder would
    // not be filled from the file, and the caption check at the end would have no column to look
    // at.
    TaskOptionen.UseOrigGridSettings = false;
    TaskGridFelder = kTaskGrid;
    TaskExportPfad = QStringList(8, QString());
    TaskExportPfad[7] = QStringLiteral("/aufgaben.csv");
    TaskDruck.TaskAusgabe = 1;
    SortierungTask.Index = QStringLiteral("EndDat");
    NoteGridFelder = kNoteGrid;
    NoteDruck.NoteAusgabe = 1;
    ASSERT_TRUE(WriteTaskCfg(ordner));
    ASSERT_TRUE(WriteNoteCfg(ordner));
    const QString task = win::FromCp1252(ReadTestFile(ordner + QStringLiteral("/MVTaskCfg.ini")));
    const QString note = win::FromCp1252(ReadTestFile(ordner + QStringLiteral("/MVNoteCfg.ini")));
    // Fixes the exact layout: one key in the first section, CRLF line ends and an empty line
    // before the next section.
    EXPECT_TRUE(task.startsWith(QStringLiteral("[TASKOPTIONEN]\r\nUseOrigGridSettings=0\r\n\r\n[")))
        << task.left(80).toStdString();
    for (const char* s : {"[TASKGRIDFELDER]", "[CSVEXPORTTASK]",
                          "Aufgaben=/aufgaben.csv", "[IMPORTTASK]", "[TASKLISTPOS]\r\nTaskAusgabe=1"})
        EXPECT_TRUE(task.contains(QString::fromLatin1(s))) << s;
    for (const char* s : {"[NOTEOPTIONEN]", "[NOTEGRIDFELDER]", "Notizen=", "[NOTELISTPOS]\r\nNoteAusgabe=1"})
        EXPECT_TRUE(note.contains(QString::fromLatin1(s))) << s;
    // The holiday exceptions belong to the appointment file alone and must not leak into the other
    // two.
    EXPECT_FALSE(task.contains(QStringLiteral("FEIERTAG")) || note.contains(QStringLiteral("FEIERTAG")));

    ResetGlobals();
    LocalIni = 2;
    SetTaskFelderDefault();
    ReadTaskCfg(ordner, kTaskGrid);
    EXPECT_FALSE(TaskOptionen.UseOrigGridSettings);
    EXPECT_EQ(TaskExportPfad.at(7), QStringLiteral("/aufgaben.csv"));
    EXPECT_EQ(TaskDruck.TaskAusgabe, 1);
    EXPECT_EQ(SortierungTask.Index, QStringLiteral("EndDat"));
    EXPECT_EQ(TaskGridFelder[1].Title.Caption, QStringLiteral("Enddatum"));
}

TEST_F(TerminZusatzTest, GridWithoutSectionOrDamagedFallsBackToTheWindowsGrid)
{
    // The file asks for the stored grid but has no section for it, so the columns come from the
    // grid passed in: TerminArt with width 200.
    schreibe(QStringLiteral("MVTCfg.ini"), QStringLiteral("[TERMINOPTIONEN]\r\nUseOrigGridSettings=0\r\n"));
    ReadTerminCfg(ordner, kTerminGrid);
    ASSERT_EQ(TerminGridFelder.size(), 4u);
    EXPECT_EQ(TerminGridFelder[2].FieldName, QStringLiteral("TerminArt"));
    EXPECT_EQ(TerminGridFelder[2].Width, 200);
    EXPECT_TRUE(TerminGridFelder[2].Visible);

    // ColumnValue0 is well formed and asks for width 120, but ColumnValue2 holds no numbers. The
    // table therefore falls back and column 0 keeps 80, while FontColor1, a key of its own, still
    // takes effect.
    schreibe(QStringLiteral("MVTCfg.ini"), QStringLiteral("[TERMINOPTIONEN]\r\nUseOrigGridSettings=0\r\n"
                                                          "[TERMINGRIDFELDER]\r\nColumnValue0=2;8;1;0;120;\r\n"
                                                          "FontColor1=9\r\nColumnValue2=;;;\r\n"));
    ReadTerminCfg(ordner, kTerminGrid);
    EXPECT_EQ(TerminGridFelder[0].Width, 80) << "one damaged value resets the whole table";
    EXPECT_EQ(TerminGridFelder[1].FontColor, 9);

    // The same ColumnValue0 without the damaged neighbour is accepted, so absent entries do not
    // count as damage. Traced through 2;8;1;0;120: title alignment 2, title font style 8 (bold),
    // column alignment 1, width 120; the fourth number is not checked.
    schreibe(QStringLiteral("MVTCfg.ini"), QStringLiteral("[TERMINOPTIONEN]\r\nUseOrigGridSettings=0\r\n"
                                                          "[TERMINGRIDFELDER]\r\nColumnValue0=2;8;1;0;120;\r\n"));
    ReadTerminCfg(ordner, kTerminGrid);
    EXPECT_EQ(TerminGridFelder[0].Title.Alignment, 2);
    EXPECT_EQ(TerminGridFelder[0].Title.FontStyle, FontStyles(FontStyle::Bold));
    EXPECT_EQ(TerminGridFelder[0].Alignment, 1);
    EXPECT_EQ(TerminGridFelder[0].Width, 120);
}

TEST_F(TerminZusatzTest, HandWrittenListFontSurvivesAndForeignSortFieldsAreDropped)
{
    // Split at the commas, the index has three parts. TerminDat is a stored column and stays; "nr
    // desc;drop table x" is no field name, and WTTermin is a grid column that is not stored, so
    // both are dropped.
    schreibe(QStringLiteral("MVTCfg.ini"), QStringLiteral("[TERMINLISTPOS]\r\nFontname=Courier New\r\n"
                                                          "[SORTIERUNG]\r\nIndex=TerminDat,nr desc;drop table x,WTTermin\r\n"));
    ReadTerminCfg(ordner, kTerminGrid);
    EXPECT_EQ(TerminDruck.Fontname, QStringLiteral("Courier New"));
    EXPECT_EQ(SortierungTermin.Index, QStringLiteral("TerminDat"))
        << "only stored columns can be sorted on";
    // Dropping is not silent: the log entry names the file, the section and the key.
    EXPECT_TRUE(LogListe.join(u'\n').contains(QStringLiteral("MVTCfg.ini [SORTIERUNG] Index")));
    ASSERT_TRUE(WriteTerminCfg(ordner));
    // Writing keeps a Fontname that is already in the file, although the round trip above shows
    // that it does not add one itself.
    EXPECT_TRUE(ReadTestFile(ordner + QStringLiteral("/MVTCfg.ini")).contains("Fontname=Courier New"));
}

TEST_F(TerminZusatzTest, LocationByLocalIniAndViewerFolders)
{
    // Three different folders, so each result shows which one was used: LocalIni 2 takes the
    // argument, 1 ProgPath and 3 IniPath. The values 0 and 9 give the bare file name without a
    // folder.
    ProgPath = roots.path(QStringLiteral("prog"));
    IniPath = roots.path(QStringLiteral("ini"));
    const QString fremd = roots.path(QStringLiteral("fremd"));
    EXPECT_EQ(TerminCfgPfad(fremd), fremd + QStringLiteral("/MVTCfg.ini"));
    LocalIni = 1;
    EXPECT_EQ(TaskCfgPfad(fremd), ProgPath + QStringLiteral("/MVTaskCfg.ini"));
    LocalIni = 3;
    EXPECT_EQ(NoteCfgPfad(fremd), IniPath + QStringLiteral("/MVNoteCfg.ini"));
    LocalIni = 0;
    EXPECT_EQ(TerminCfgPfad(fremd), QStringLiteral("MVTCfg.ini"));
    LocalIni = 9;
    EXPECT_EQ(TerminCfgPfad(fremd), QStringLiteral("MVTCfg.ini"));
}

TEST_F(TerminZusatzTest, IdGeneratorInAReadOnlyFileIsReported)
{
    TestDialogs dialogs;
    // The first write must succeed. It shows that the folder is writable and leaves a file behind,
    // so the failure below can be put down to the lock.
    ASSERT_TRUE(WriteIDGenCfg(ordner));
    // Lives until the end of the test body and is destroyed before the fixture's TestRoots, which
    // is declared outside it.
    ReadOnlyFolder gesperrt(ordner);
    // Some accounts, such as root on Unix systems, can write despite the permission bits; the test
    // is then skipped rather than failed.
    if (!gesperrt.isReadOnly())
        GTEST_SKIP() << "folder cannot be made read-only here";
    TerminNrGenerator.TIDNumber = 42;
    EXPECT_FALSE(WriteIDGenCfg(ordner));
}

TEST_F(TerminZusatzTest, ListPrintResets)
{
    // The settings start away from their reset values, for example 4 copies instead of 1, so the
    // checks at the end cannot pass without the resets.
    TerminExportFelder = {{QStringLiteral("a"), {}, QStringLiteral("a"), false}};
    TaskExportFelder = TerminExportFelder;
    NoteExportFelder = TerminExportFelder;
    TerminDruck.Kopien = TaskDruck.Kopien = NoteDruck.Kopien = 4;
    TerminDruck.Zeitraum = TaskDruck.Zeitraum = NoteDruck.Zeitraum = 1;
    TerminDruck.DruckVorschau = NoteDruck.EinzelVorschau = false;
    TaskDruck.OhneDatum = NoteDruck.OhneDatum = true;
    TerminDruck.TerminAusgabe = 1;

    // The end date is one month after today, cut to the length of the target month: 31.01.2026
    // gives 28.02.2026 and 30.01.2028 gives 29.02. in a leap year. 15.12.2026 crosses into the
    // next year.
    const struct { QDate heute; QDate bis; } faelle[] = {
        {{2026, 1, 31}, {2026, 2, 28}}, {{2026, 12, 15}, {2027, 1, 15}}, {{2028, 1, 30}, {2028, 2, 29}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.heute.toString().toStdString());
        win::SetFakeNow(QDateTime(f.heute, QTime(9, 30)));
        ResetTerminListPrint();
        ResetTaskListPrint();
        ResetNoteListPrint();
        // The start keeps the time of day, 9:30, whereas the end is compared by its date alone.
        EXPECT_EQ(TerminDruck.VonDatum, QDateTime(f.heute, QTime(9, 30)));
        EXPECT_EQ(TerminDruck.BisDatum.date(), f.bis);
        EXPECT_EQ(TaskDruck.BisDatum.date(), f.bis);
        EXPECT_EQ(NoteDruck.BisDatum.date(), f.bis);
    }
    EXPECT_TRUE(TerminExportFelder[0].Auswahl && TaskExportFelder[0].Auswahl && NoteExportFelder[0].Auswahl);
    // One copy for each of the three lists makes 3; before the resets the sum was 12.
    EXPECT_EQ(TerminDruck.Kopien + TaskDruck.Kopien + NoteDruck.Kopien, 3);
    EXPECT_EQ(TerminDruck.Zeitraum + TaskDruck.Zeitraum + NoteDruck.Zeitraum, 0);
    EXPECT_TRUE(TerminDruck.DruckVorschau && NoteDruck.EinzelVorschau);
    EXPECT_FALSE(TaskDruck.OhneDatum);
    EXPECT_TRUE(NoteDruck.OhneDatum) << "the note flag keeps its value";
    EXPECT_EQ(TerminDruck.TerminAusgabe, 1) << "the output choice comes from the file";
}
