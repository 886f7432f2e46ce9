/*
 * Checks how KR1Cfg.ini is read into the global settings and written back: defaults, round trip,
 * repair of hand-edited values, the choice of folder and failed writes. The fixture resets the
 * globals, sets up the program and data folders and catches the timer intervals through hooks. A
 * test then puts a file in place and reads it, or changes globals, writes and inspects the file.
 * The round trip is driven by the table from KR1CfgWerte, whose entries point at the globals
 * themselves.
 */
#include "core/KR1Cfg.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/GridSettings.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "platform/win/Codec.h"
#include "platform/win/IniFile.h"
#include "platform/win/SpecialFolders.h"
#include "tests/platform/win/FileSizeLimit.h"
#include "tests/platform/win/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

namespace {

class KR1CfgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        ResetGlobals();
        ASSERT_TRUE(InitProtokoll());
        // Keeps the slash at the end because datei() appends the file name directly.
        ProgPath = roots.path(QStringLiteral("prog")) + QLatin1Char('/');
        QDir().mkpath(ProgPath);
        DBPath = roots.dataDir();
        SetFelderDefault(FelderListe);
        // The hooks record the milliseconds that ReadKR1Cfg hands over; -1 in the members means
        // that a hook has not run yet.
        SetKR1CfgTimerHooks([this](int ms) { remindMs = ms; }, [this](int ms) { closeMs = ms; });
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this fixture. Left in place, a read in a later test would
        // write into a destroyed object.
        SetKR1CfgTimerHooks({}, {});
        FlushProtokoll();
    }
    // Fits the location that ResetGlobals leaves, the program folder. A test that changes LocalIni
    // has to build its own path.
    QString datei() const { return ProgPath + QStringLiteral("KR1Cfg.ini"); }
    void schreibeDatei(const QString& text) { WriteTestFile(datei(), win::ToCp1252(text)); }

    TestRoots roots;
    int remindMs = -1;
    int closeMs = -1;
};

// A value for entry i that differs from its default and from its
// neighbours, and stays valid where the reader checks it.
void setzeTestwert(const TIniWert& w, int i)
{
    std::visit(
        [&](auto* feld) {
            using T = std::remove_pointer_t<decltype(feld)>;
            // A bool can only be flipped. Text carries the entry number and characters beyond
            // ASCII that Windows-1252 can hold. A font style becomes 9, or 6 where 9 is the
            // default. Numbers move 1 to 7 away from the default: entry 10 with default 30 gets 30
            // + 1 + 3 = 34.
            if constexpr (std::is_same_v<T, bool>) {
                *feld = !std::get<bool>(w.Standard);
            } else if constexpr (std::is_same_v<T, QString>) {
                *feld = QStringLiteral("Wert %1 ä€").arg(i);
            } else if constexpr (std::is_same_v<T, FontStyles>) {
                *feld = IntToFontStyles(std::get<int>(w.Standard) == 9 ? 6 : 9);
            } else {
                *feld = T(std::get<int>(w.Standard) + 1 + i % 7);
            }
        },
        w.Ziel);
}

// Reads the global behind the entry at the moment of the call and gives it as text, so that values
// of different types fit into one list. A bool goes through the last branch and reads as 0 or 1.
QString alsText(const TIniWert& w)
{
    return std::visit(
        [](auto* feld) -> QString {
            using T = std::remove_pointer_t<decltype(feld)>;
            if constexpr (std::is_same_v<T, QString>)
                return *feld;
            else if constexpr (std::is_same_v<T, FontStyles>)
                return QString::number(FontStylesToInt(*feld));
            else
                return QString::number(*feld);
        },
        w.Ziel);
}

} // namespace

TEST_F(KR1CfgTest, FirstStartGivesTheDefaults)
{
    // The lists are sized here because the checks below look at entry 2 of the one and entry 1 of
    // the other.
    FeldEintraege.resize(3);
    Adresskopie.Felder.resize(2);
    ReadKR1Cfg();
    EXPECT_FALSE(Optionen.UseReminder);
    EXPECT_EQ(Optionen.ReminderTime, 30);
    // Minutes reach the hook as milliseconds, 30 * 60000 = 1800000, even though the reminder
    // itself is switched off.
    EXPECT_EQ(remindMs, 30 * 60000);
    EXPECT_EQ(KRStart.UseAutoClose, 0);
    EXPECT_EQ(closeMs, 10 * 60000);
    EXPECT_EQ(Vorausschau.Tage, 6);
    EXPECT_EQ(ColorSchema.Farbschema, QStringLiteral("Standard"));
    EXPECT_EQ(ColorSchema.WarnColor, 7961087);
    EXPECT_EQ(Optionen.Heimatland, QStringLiteral("Deutschland"));
    EXPECT_EQ(Optionen.JJahre, QStringLiteral("10;20;30;40;50;60;70;75;80;85;90;95;100;105;110"));
    EXPECT_EQ(AbsendeDatensatz.Trennzeichen, QStringLiteral(" · "));
    EXPECT_EQ(PrintInt, -1);
    EXPECT_EQ(ETKPos.FormatIndex, 4);
    EXPECT_EQ(ETKPos.Fontsize, 9);
    EXPECT_EQ(ENVPos.FormatIndex, -1);
    EXPECT_EQ(ENVPos.Zusatz.FontSize, 16);
    EXPECT_EQ(ENVPos.Grafik.Height, 30);
    // Backups start in the documents folder, never in the file-system root.
    const QString dokumente = QDir::toNativeSeparators(win::SpecialFolder(win::Folder::Documents));
    // The documents folder is compared with native separators, the form in which the path is kept.
    EXPECT_EQ(BackupRestore.BackupPath, dokumente);
    EXPECT_EQ(BackupRestore.RestorePath, dokumente);
    EXPECT_EQ(BackupRestore.Quelle, BackupRestore.BackupPath);
    EXPECT_EQ(ExportPfad.size(), 16);
    EXPECT_EQ(ImportPfad.size(), 8);
    EXPECT_EQ(Optionen.EAStyle[0].Name, QStringLiteral("Arial"));
    EXPECT_EQ(Optionen.EAStyle[0].Size, 10);
    EXPECT_EQ(Optionen.EAStyle[2].Size, 14);
    EXPECT_TRUE(JahrestagSuche.UseMonat[12]);
    EXPECT_FALSE(PostAdresse.NachnameUpper);
    EXPECT_TRUE(PostAdresse.AdressUebernahme);
    EXPECT_EQ(FeldEintraege[2].Caption, QStringLiteral("Vorname 2")) << "caption of the grid's third column";
    EXPECT_TRUE(Adresskopie.Felder[1].Auswahl);
    EXPECT_FALSE(QFile::exists(datei())) << "reading creates nothing";
}

TEST_F(KR1CfgTest, EveryKeyRoundTrips)
{
    // The entries hold pointers to the globals, so this one table serves for setting, for the
    // snapshot and for the comparison after reading.
    const TIniWerte werte = KR1CfgWerte();
    ASSERT_GT(werte.size(), 200u);
    // Changes just the entries that are written; the others never reach the file and could not
    // come back. The three save options must be on, or the print sections would be left out.
    auto setzeAlle = [&] {
        for (std::size_t i = 0; i < werte.size(); ++i)
            if (werte[i].Schreiben)
                setzeTestwert(werte[i], int(i));
        // Values the reader checks or keeps in another form:
        Optionen.SaveETKSettings = Optionen.SaveENVSettings = Optionen.SaveListSettings = true;
        // These values have to pass the reader unchanged: 29 lies within 1 to 31, the sort order
        // names known fields, and the separator already has the blanks that reading adds. A
        // generated text as sort order would be dropped.
        Vorausschau.Tage = 29;
        Sortierung.Index = QStringLiteral("Nachname,Ort");
        AbsendeDatensatz.Trennzeichen = PadTrennzeichen(QStringLiteral("|"));
    };
    setzeAlle();
    ExportPfad = QStringList(16, QStringLiteral("/export"));
    ImportPfad = QStringList(8, QStringLiteral("/import"));
    // The last of the 16 places gets a value of its own, to show that the list keeps its length
    // and order.
    ExportPfad[15] = QStringLiteral("C:\\Adressdruck");
    std::vector<QString> erwartet;
    // Taken before the reset, which changes the very globals the entries point at.
    for (const TIniWert& w : werte)
        erwartet.push_back(alsText(w));
    ASSERT_TRUE(WriteKR1Cfg());

    // The reset ensures that the values compared below come from the file. It also clears the
    // program path and the field list, so both must be set again before reading.
    ResetGlobals();
    SetFelderDefault(FelderListe);
    ProgPath = roots.path(QStringLiteral("prog")) + QLatin1Char('/');
    ReadKR1Cfg();
    for (std::size_t i = 0; i < werte.size(); ++i) {
        const TIniWert& w = werte[i];
        if (!w.Schreiben)
            continue;
        EXPECT_EQ(alsText(w), erwartet[i]) << "[" << w.Sektion.toStdString() << "] " << w.Schluessel.toStdString();
    }
    EXPECT_EQ(ExportPfad.at(15), QStringLiteral("C:\\Adressdruck"));
    EXPECT_EQ(ImportPfad.at(7), QStringLiteral("/import"));
    EXPECT_EQ(remindMs, Optionen.ReminderTime * 60000);

    const QByteArray text = ReadTestFile(datei());
    EXPECT_TRUE(text.startsWith("[OPTIONEN]\r\nUseOrigGridSettings=1\r\n")) << "sections and keys in file order";
    EXPECT_TRUE(text.contains("\r\n[EREIGNISAUSGABE]\r\n"));
    // Keys that are read but not written must not turn up in a new file.
    EXPECT_FALSE(text.contains("WarnColor"));
    EXPECT_FALSE(text.contains("AllowSetIndex"));
    EXPECT_LT(text.indexOf("[SORTIERUNG]"), text.indexOf("[BACKUP]"));
    // Both spellings are counted together, as a second header would split the envelope settings
    // over two sections.
    EXPECT_EQ(text.count("[ENVPOS]") + text.count("[ENVPos]"), 1) << "the picture keys share the envelope section";
}

TEST_F(KR1CfgTest, KeysTheWriterDoesNotKnowSurvive)
{
    // Mixes what the writer must carry over untouched: a comment, an unknown key, an unknown
    // section, a broken line and keys that are read but not written.
    schreibeDatei(QStringLiteral("; Kommentar\r\n[OPTIONEN]\r\nFremd=bleibt\r\nHeimatland=Österreich\r\n"
                                 "[FARBSCHEMA]\r\nWarnColor=123\r\n[GRIDCOLORS]\r\nAllowSetIndex=0\r\n"
                                 "[LISTPOS]\r\nFontname=Courier\r\nFontsize=14\r\n[EIGENES]\r\nA=1\r\n"
                                 "kaputte Zeile ohne Sinn\r\n"));
    ReadKR1Cfg();
    EXPECT_EQ(Optionen.Heimatland, QStringLiteral("Österreich"));
    EXPECT_EQ(ColorSchema.WarnColor, 123);
    EXPECT_FALSE(GridColors.AllowSetIndex);
    EXPECT_EQ(ListPos.Fontname, QStringLiteral("Courier"));
    Optionen.Heimatland = QStringLiteral("Schweiz");
    // Neither this change nor the new list font may reach the file: 123 and Courier must still
    // stand there, while Heimatland is replaced.
    ColorSchema.WarnColor = 5;
    ListPos.Fontname = QStringLiteral("Arial");
    ASSERT_TRUE(WriteKR1Cfg());

    const QString text = win::FromCp1252(ReadTestFile(datei()));
    for (const char* bleibt : {"; Kommentar", "Fremd=bleibt", "WarnColor=123", "AllowSetIndex=0", "Fontname=Courier",
                               "Fontsize=14", "[EIGENES]", "kaputte Zeile ohne Sinn", "Heimatland=Schweiz"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(bleibt))) << bleibt;
}

TEST_F(KR1CfgTest, CheckedAndDerivedValues)
{
    // 1 and 31 are the edges that still pass; a number outside them or text that is no number
    // gives the default 6.
    const struct { const char* text; int tage; } faelle[] = {{"0", 6}, {"32", 6}, {"31", 31}, {"1", 1}, {"-3", 6}, {"x", 6}};
    for (const auto& f : faelle) {
        schreibeDatei(QStringLiteral("[VORAUSSCHAU]\r\nTage=%1\r\n").arg(QLatin1String(f.text)));
        ReadKR1Cfg();
        EXPECT_EQ(Vorausschau.Tage, f.tage) << f.text;
    }
    // The look-back days size a list: 0..10, anything else reads as 0.
    const struct { const char* text; int tage; } rueck[] = {{"10", 10}, {"11", 0}, {"2147483647", 0}, {"-1", 0}, {"3", 3}};
    for (const auto& f : rueck) {
        schreibeDatei(QStringLiteral("[VORAUSSCHAU]\r\nTageR=%1\r\n").arg(QLatin1String(f.text)));
        ReadKR1Cfg();
        EXPECT_EQ(Vorausschau.TageR, f.tage) << f.text;
    }

    schreibeDatei(QStringLiteral("[FARBSCHEMA]\r\nFarbschema=System\r\nHintergrund=1\r\nSchriftfarbe=2\r\n"
                                 "[AAPOS]\r\nTrennzeichen=/\r\n[KRSTART]\r\nCloseTime=45\r\n"
                                 "[SORTIERUNG]\r\nIndex=Nachname,Ort;DELETE FROM krdaten,GBSi\r\n"));
    ReadKR1Cfg();
    // With the scheme System the stored colours 1 and 2 give way to the system's highlight
    // colours.
    EXPECT_EQ(ColorSchema.Hintergrund, clMenuHighlight);
    EXPECT_EQ(ColorSchema.Schriftfarbe, clHighlightText);
    EXPECT_EQ(AbsendeDatensatz.Trennzeichen, QStringLiteral(" / "));
    EXPECT_EQ(closeMs, 45 * 60000);
    // The order is split at commas and each piece must be a known field. Ort;DELETE FROM krdaten
    // is one piece and goes as a whole, Ort included, while the fields around it stay.
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname,GBSi"));
    EXPECT_TRUE(LogListe.front().contains(QStringLiteral("Ort;DELETE FROM krdaten")));
}

TEST_F(KR1CfgTest, TimerMinutesStayInTheDialogsRange)
{
    // Hand-edited minutes must not overflow the timers' milliseconds.
    const struct { const char* text; int erinnern; int schliessen; } faelle[] = {
        {"40000", 200, 300}, {"0", 1, 2}, {"150", 150, 150}, {"1", 1, 2},
    };
    // The reminder is held to 1 to 200 minutes, the closing time to 2 to 300. Without limits,
    // 40000 * 60000 = 2400000000 would exceed the int maximum of 2147483647.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        // arg replaces both occurrences of %1, so the two keys get the same text and show their
        // different limits.
        schreibeDatei(QStringLiteral("[OPTIONEN]\r\nReminderTime=%1\r\n[KRSTART]\r\nCloseTime=%1\r\n")
                          .arg(QLatin1String(f.text)));
        ReadKR1Cfg();
        EXPECT_EQ(remindMs, f.erinnern * 60000);
        EXPECT_EQ(closeMs, f.schliessen * 60000);
    }
}

TEST_F(KR1CfgTest, PrintSectionsFollowTheirSaveOptions)
{
    // With the save options off, just a few print keys are still read: sender and format of the
    // labels and the stamp switch of the envelope. The other values given here must lose against
    // the defaults.
    schreibeDatei(QStringLiteral("[OPTIONEN]\r\nSaveETKSettings=0\r\nSaveENVSettings=0\r\nSaveListSettings=0\r\n"
                                 "[ETKPOS]\r\nAbsender=Anna>Weg 1>\r\nFormatIndex=7\r\nFormatText=Zweckform\r\n"
                                 "Fontname=Courier\r\nFontsize=20\r\n"
                                 "[ENVPos]\r\nBriefmarke=0\r\nFormatIndex=3\r\nPrintAbsender=0\r\nAbsenderFontsize=30\r\n"
                                 "[LISTPOS]\r\nFormat=1\r\nAdrAusgabe=2\r\nFontsize=30\r\n"));
    ReadKR1Cfg();
    EXPECT_EQ(ETKPos.Absender, QStringLiteral("Anna>Weg 1>"));
    EXPECT_EQ(ETKPos.FormatIndex, 7);
    EXPECT_EQ(ETKPos.FormatText, QStringLiteral("Zweckform"));
    EXPECT_EQ(ETKPos.Fontname, QStringLiteral("Arial"));
    EXPECT_EQ(ETKPos.Fontsize, 9);
    EXPECT_FALSE(ENVPos.Briefmarke) << "[ENVPOS] and [ENVPos] are one section";
    EXPECT_EQ(ENVPos.FormatIndex, -1);
    EXPECT_TRUE(ENVPos.PrintAbsender);
    EXPECT_EQ(ENVPos.Absender.FontSize, 10);
    EXPECT_EQ(ListPos.Format, 0);
    EXPECT_EQ(ListPos.AdrAusgabe, 0);
    EXPECT_EQ(ListPos.Fontsize, 10);

    // Changed in memory to show that writing leaves the three sections alone, even for the sender,
    // which was read from the file.
    ETKPos.Absender = QStringLiteral("geändert");
    ENVPos.Width = 999;
    ListPos.Format = 1;
    ASSERT_TRUE(WriteKR1Cfg());
    const QString text = win::FromCp1252(ReadTestFile(datei()));
    EXPECT_TRUE(text.contains(QStringLiteral("Absender=Anna>Weg 1>"))) << "nothing of [ETKPOS] is written";
    EXPECT_FALSE(text.contains(QStringLiteral("Width=")));
    // Format is 1 in memory as well; the proof is AdrAusgabe, which is 2 in the file but 0 in
    // memory.
    EXPECT_TRUE(text.contains(QStringLiteral("Format=1\r\nAdrAusgabe=2")));
}

TEST_F(KR1CfgTest, LocationFollowsLocalIni)
{
    // The doubled slash at the end must not keep the path from leading to the folder ini.
    IniPath = roots.path(QStringLiteral("ini")) + QStringLiteral("//");
    const QString windows = win::SpecialFolder(win::Folder::Windows);
    // Location 0 is the Windows folder, 1 the program folder, 2 the data folder and 3 IniPath. An
    // unknown number such as 7 is treated like 0.
    const struct { int local; QString ordner; } faelle[] = {
        {0, windows}, {1, roots.path(QStringLiteral("prog"))}, {2, DBPath}, {3, roots.path(QStringLiteral("ini"))}, {7, windows}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.local);
        LocalIni = Word(f.local);
        QDir().mkpath(f.ordner);
        // The number in the text tells the rounds apart. 0 and 7 share a folder, so the mere
        // existence of the file would prove nothing for 7.
        Optionen.Heimatland = QStringLiteral("Land %1").arg(f.local);
        ASSERT_TRUE(WriteKR1Cfg());
        EXPECT_TRUE(QFile::exists(f.ordner + QStringLiteral("/KR1Cfg.ini")));
        EXPECT_TRUE(win::FromCp1252(ReadTestFile(f.ordner + QStringLiteral("/KR1Cfg.ini")))
                        .contains(QStringLiteral("Heimatland=Land %1").arg(f.local)));
    }
    LocalIni = 0;
    // A name without a folder stands for the Windows folder, as in the INI functions of the
    // Windows API.
    EXPECT_EQ(KR1CfgPfad(), QStringLiteral("KR1Cfg.ini"));
    // A folder not known yet is never the file-system root: the file goes
    // to the Windows folder as with location 0.
    ProgPath.clear();
    LocalIni = 1;
    EXPECT_EQ(KR1CfgPfad(), QStringLiteral("KR1Cfg.ini"));
    LocalIni = 0;
}

TEST_F(KR1CfgTest, ARootAsBackupFolderMeansTheDocumentsFolder)
{
    const QString dokumente = QDir::toNativeSeparators(win::SpecialFolder(win::Folder::Documents));
    // A drive with or without a backslash and a single slash all count as a root; a proper folder
    // is kept as stored.
    const struct { const char* gespeichert; QString erwartet; } faelle[] = {
        {"C:\\", dokumente}, {"/", dokumente}, {"d:", dokumente}, {"/srv/sicherung", QStringLiteral("/srv/sicherung")}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.gespeichert);
        schreibeDatei(QStringLiteral("[BACKUP]\r\nBackupPath=%1\r\nRestorePath=%1\r\n").arg(QLatin1String(f.gespeichert)));
        ReadKR1Cfg();
        EXPECT_EQ(BackupRestore.BackupPath, f.erwartet);
        EXPECT_EQ(BackupRestore.RestorePath, f.erwartet);
    }
}

TEST_F(KR1CfgTest, WriteFailureIsReportedAndTheOldFileStays)
{
    // The old file must be in place before the folder is locked, as no new file can be created
    // there afterwards.
    schreibeDatei(QStringLiteral("[OPTIONEN]\r\nHeimatland=Alt\r\n"));
    ReadOnlyFolder gesperrt(roots.path(QStringLiteral("prog")));
    // An account such as root can write in spite of the folder's mode; the write would then
    // succeed and the test say nothing.
    if (!gesperrt.isReadOnly())
        GTEST_SKIP() << "folder cannot be made read-only here";
    Optionen.Heimatland = QStringLiteral("Neu");
    QString fehler;
    EXPECT_FALSE(WriteKR1Cfg(&fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_TRUE(ReadTestFile(datei()).contains("Heimatland=Alt"));
}

#ifdef Q_OS_UNIX
TEST_F(KR1CfgTest, FullDiskKeepsTheOldFileByteForByte)
{
    // A full disk: the new file cannot be written whole.
    schreibeDatei(QStringLiteral("[OPTIONEN]\r\nHeimatland=Alt\r\n"));
    // The old content is 28 bytes long and fits under the limit of 100, which the new file with
    // its many keys exceeds.
    const QByteArray alt = ReadTestFile(datei());
    Optionen.Heimatland = QStringLiteral("Neu");
    QString fehler;
    bool geschrieben = true;
    {
        // The limit object lives in this block alone. The result is carried out in geschrieben and
        // checked afterwards, so that test output is not written under the limit.
        FileSizeLimit voll(100);
        ASSERT_TRUE(voll.isSet());
        geschrieben = WriteKR1Cfg(&fehler);
    }
    EXPECT_FALSE(geschrieben);
    EXPECT_FALSE(fehler.isEmpty());
    // A file cut off at the limit would differ here, so the writer must not overwrite the old file
    // before the new one is complete.
    EXPECT_EQ(ReadTestFile(datei()), alt);
}
#endif
