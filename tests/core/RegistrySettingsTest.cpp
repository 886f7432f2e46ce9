/*
 * Checks that settings kept in global variables are written to the registry store and read back
 * with the right types and defaults. Besides the general settings it covers the user
 * administration under the machine key, the byte form of the window place and a folder entry of an
 * older program. The fixture gives each test its own store, reset globals and a fixed clock. Tests
 * of a round trip write, then reset or change the globals, then read, so that the values compared
 * can only come from the store.
 */
#include "core/RegistrySettings.h"

#include <QDir>

#include <gtest/gtest.h>

#include "core/DateCalc.h"
#include "core/Globals.h"
#include "platform/db/Reuse.h"
#include "platform/win/Clock.h"
#include "platform/win/Registry.h"
#include "tests/platform/win/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

namespace {

class RegistrySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        ResetGlobals();
        // The default backup date is today, so the clock has to stand still for the test to know
        // it.
        win::SetFakeNow(QDateTime(QDate(2026, 3, 14), QTime(8, 0)));
    }
    // The faked time is global and would otherwise carry over into later tests.
    void TearDown() override { win::SetFakeNow(std::nullopt); }

    // Writes values straight into a key, as another program version would.
    void schreibe(win::RegistryScope scope, const QString& key, const std::function<void(win::Registry&)>& f)
    {
        win::Registry reg(scope);
        // A failed ASSERT leaves this helper and not the calling test, but the test is still
        // marked as failed.
        ASSERT_TRUE(reg.openKey(key, true));
        f(reg);
        ASSERT_TRUE(reg.closeKey());
    }

    TestRoots roots;
};

// One setting: how to change it away from its default, and how to read it.
struct Fall {
    // Shown when the value does not come back, as a loop over many settings would not tell which
    // one failed.
    const char* name;
    // Must set something other than the default; otherwise a value that was never stored would
    // pass unnoticed.
    std::function<void()> aendere;
    std::function<QString()> wert;
};

// Turns a flag into text, so that settings of all types compare as strings.
QString b(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// The table of settings for the round trip, built once on first use. Its functions read and write
// the globals when called, so wert gives the value of that moment. For arrays it takes entries
// from both ends, such as RegDB 0 and 9 or MDBA 1 and 5, so that a wrong loop limit is noticed. A
// new stored setting needs a row here to be covered.
const std::vector<Fall>& faelle()
{
    static const std::vector<Fall> f = {
        {"DBPath", [] { DBPath = QStringLiteral("/daten/Büro"); }, [] { return DBPath; }},
        {"LocalIni", [] { LocalIni = 3; }, [] { return QString::number(LocalIni); }},
        {"IniPath", [] { IniPath = QStringLiteral("/ini"); }, [] { return IniPath; }},
        {"NetDir", [] { NetDir = 1; }, [] { return QString::number(NetDir); }},
        {"AutoOpenSUS", [] { Optionen.AutoOpenSUS = false; }, [] { return b(Optionen.AutoOpenSUS); }},
        {"SaveSettings", [] { Optionen.SaveSettings = false; }, [] { return b(Optionen.SaveSettings); }},
        {"TaskPanelHeight", [] { TaskPanelHeight = 222; }, [] { return QString::number(TaskPanelHeight); }},
        {"TaskPanelVisible", [] { TaskPanelVisible = false; }, [] { return b(TaskPanelVisible); }},
        {"InfoPanelVisible", [] { InfoPanelVisible = false; }, [] { return b(InfoPanelVisible); }},
        {"ToolBarVisible", [] { ToolBarVisible = false; }, [] { return b(ToolBarVisible); }},
        {"HyperlinkNamensListe", [] { Optionen.HyperlinkNamensListe = false; }, [] { return b(Optionen.HyperlinkNamensListe); }},
        {"Termindaten", [] { Vorausschau.Termindaten = 0; }, [] { return QString::number(Vorausschau.Termindaten); }},
        {"Taskdaten", [] { Vorausschau.Taskdaten = 0; }, [] { return QString::number(Vorausschau.Taskdaten); }},
        {"Notedaten", [] { Vorausschau.Notedaten = 0; }, [] { return QString::number(Vorausschau.Notedaten); }},
        {"RegDB0", [] { RegDB[0] = QStringLiteral("/db0"); }, [] { return RegDB[0]; }},
        {"RegDB9", [] { RegDB[9] = QStringLiteral("/db9"); }, [] { return RegDB[9]; }},
        {"MDBA_1", [] { MDBA[1] = QStringLiteral("/m1"); }, [] { return MDBA[1]; }},
        {"MDBA_5", [] { MDBA[5] = QStringLiteral("/m5"); }, [] { return MDBA[5]; }},
        {"UseMultiDBA", [] { Optionen.UseMultiDBA = true; }, [] { return b(Optionen.UseMultiDBA); }},
        {"MultiDBA_Anzeigen", [] { Optionen.MultiDBA_Anzeigen = false; }, [] { return b(Optionen.MultiDBA_Anzeigen); }},
        {"V-MDBA_1-FA_0", [] { MDBAVorausschau[1].FA[0] = false; }, [] { return b(MDBAVorausschau[1].FA[0]); }},
        {"V-MDBA_5-FA_7", [] { MDBAVorausschau[5].FA[7] = false; }, [] { return b(MDBAVorausschau[5].FA[7]); }},
        {"V-MDBA_3-TermineAuflisten", [] { MDBAVorausschau[3].TermineAuflisten = false; },
         [] { return b(MDBAVorausschau[3].TermineAuflisten); }},
        {"V-MDBA_3-TerminDaten", [] { MDBAVorausschau[3].TerminDaten = 0; },
         [] { return QString::number(MDBAVorausschau[3].TerminDaten); }},
        {"V-MDBA_2-NoteAuflisten", [] { MDBAVorausschau[2].NoteAuflisten = false; },
         [] { return b(MDBAVorausschau[2].NoteAuflisten); }},
        {"V-MDBA_2-NoteDaten", [] { MDBAVorausschau[2].NoteDaten = 0; }, [] { return QString::number(MDBAVorausschau[2].NoteDaten); }},
        {"V-MDBA_4-TaskAuflisten", [] { MDBAVorausschau[4].TaskAuflisten = false; },
         [] { return b(MDBAVorausschau[4].TaskAuflisten); }},
        {"V-MDBA_4-TaskDaten", [] { MDBAVorausschau[4].TaskDaten = 0; }, [] { return QString::number(MDBAVorausschau[4].TaskDaten); }},
        {"BackupDate", [] { BackupRestore.BackupDate = 45000; }, [] { return QString::number(BackupRestore.BackupDate); }},
        {"BackupBekannt", [] { BackupRestore.BackupBekannt = true; }, [] { return b(BackupRestore.BackupBekannt); }},
        {"RemindForBackup", [] { BackupRestore.RemindForBackup = false; }, [] { return b(BackupRestore.RemindForBackup); }},
        {"NextBackup", [] { BackupRestore.NextBackup = 7; }, [] { return QString::number(BackupRestore.NextBackup); }},
        {"ETKPos_Lead", [] { ETKPos.Lead = 4; }, [] { return QString::number(ETKPos.Lead); }},
    };
    return f;
}

} // namespace

// Reads from an empty store, so each value checked here is what a missing entry gives.
TEST_F(RegistrySettingsTest, FirstStartDefaults)
{
    ReadRegistrySettings();
    EXPECT_EQ(LocalIni, 1);
    EXPECT_EQ(NetDir, 0);
    EXPECT_TRUE(Optionen.AutoOpenSUS);
    EXPECT_TRUE(Optionen.SaveSettings);
    EXPECT_EQ(TaskPanelHeight, 130);
    EXPECT_TRUE(TaskPanelVisible && InfoPanelVisible && ToolBarVisible);
    EXPECT_EQ(BackupRestore.NextBackup, 30);
    // No backup is known yet, so the fixture's date of 14 March 2026 stands in as the day to count
    // from.
    EXPECT_EQ(BackupRestore.BackupDate, DateToSerial(QDate(2026, 3, 14)));
    EXPECT_FALSE(BackupRestore.BackupBekannt);
    EXPECT_TRUE(BackupRestore.RemindForBackup);
    EXPECT_TRUE(DBPath.isEmpty());
    EXPECT_EQ(Vorausschau.Termindaten, 1);
    EXPECT_TRUE(MDBAVorausschau[5].FA[7]);
    EXPECT_FALSE(Optionen.UseMultiDBA);
    EXPECT_TRUE(Optionen.ShowFirmaInNamensliste);
}

TEST_F(RegistrySettingsTest, ABackupDateWithoutItsFlagCountsAsABackupMade)
{
    {
        win::Registry reg;
        ASSERT_TRUE(reg.openKey(kRegistryMirvelo, true));
        // Only the date is written and not the flag BackupBekannt. The flag must then be taken as
        // set; with no date at all, as on first start, it is false.
        reg.writeInteger(QStringLiteral("BackupDate"), 45000);
        ASSERT_TRUE(reg.closeKey());
    }
    ReadRegistrySettings();
    EXPECT_TRUE(BackupRestore.BackupBekannt);
    EXPECT_EQ(BackupRestore.BackupDate, 45000);
}

TEST_F(RegistrySettingsTest, EveryValueRoundTrips)
{
    // First all settings are changed, then all are read. Taking the expected values in a second
    // pass means that a change which touches another setting is already included.
    for (const Fall& f : faelle())
        f.aendere();
    std::vector<QString> erwartet;
    for (const Fall& f : faelle())
        erwartet.push_back(f.wert());
    ProgPath = QStringLiteral("/opt/mirvelo/");
    ASSERT_TRUE(WriteRegistrySettings());
    // Puts the defaults back, so a setting that was not written shows up as a difference.
    ResetGlobals();
    ReadRegistrySettings();
    for (std::size_t i = 0; i < faelle().size(); ++i)
        EXPECT_EQ(faelle()[i].wert(), erwartet[i]) << faelle()[i].name;

    // Looks at the stored form itself, which the round trip cannot see: LocalIni and AutoOpenSUS
    // are kept as text, SaveSettings as a number.
    win::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(kRegistryMirvelo));
    EXPECT_EQ(reg.readString(QStringLiteral("MVPath")), QStringLiteral("/opt/mirvelo/"));
    EXPECT_EQ(reg.valueType(QStringLiteral("LocalIni")), win::RegistryType::String) << "digits are kept as text";
    EXPECT_EQ(reg.valueType(QStringLiteral("AutoOpenSUS")), win::RegistryType::String);
    EXPECT_EQ(reg.valueType(QStringLiteral("SaveSettings")), win::RegistryType::Integer);
    // This setting is read but not written, so writing must leave no entry for it.
    EXPECT_FALSE(reg.valueExists(QStringLiteral("ShowFirmaInNamensliste")));
}

TEST_F(RegistrySettingsTest, TextValuesAndKeptDataFolder)
{
    // 0 to 3 are taken as they are; "5", "x" and an empty text fall back to 1, the default.
    const struct { const char* localIni; int erwartet; } faelle[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"5", 1}, {"x", 1}, {"", 1}};
    for (const auto& f : faelle) {
        schreibe(win::RegistryScope::CurrentUser, kRegistryMirvelo, [&](win::Registry& r) {
            r.writeString(QStringLiteral("LocalIni"), QString::fromLatin1(f.localIni));
            // NetDir "2" is out of range and must be read as 0.
            r.writeString(QStringLiteral("NetDir"), QStringLiteral("2"));
            r.writeString(QStringLiteral("AutoOpenSUS"), QStringLiteral("0"));
            r.writeInteger(QStringLiteral("ShowFirmaInNamensliste"), 0);
        });
        // Set anew before each read, since no DBPath entry is stored and the current value has to
        // survive.
        DBPath = QStringLiteral("/vorher");
        ReadRegistrySettings();
        EXPECT_EQ(LocalIni, f.erwartet) << f.localIni;
        EXPECT_EQ(NetDir, 0);
        EXPECT_FALSE(Optionen.AutoOpenSUS);
        EXPECT_FALSE(Optionen.ShowFirmaInNamensliste);
        EXPECT_EQ(DBPath, QStringLiteral("/vorher")) << "a missing DBPath keeps the folder";
    }
}

// The engine's reuse goes off with "DBReuse" = "0" and stays as it is
// without it.
TEST_F(RegistrySettingsTest, DBReuseOffTurnsTheEnginesReuseOff)
{
    for (const char* wert : {"1", "0"}) {
        schreibe(win::RegistryScope::CurrentUser, kRegistryMirvelo,
                 [&](win::Registry& r) { r.writeString(QStringLiteral("DBReuse"), QString::fromLatin1(wert)); });
        // Switched on before each read, so that "0" has something to turn off and "1" is seen to
        // leave it alone.
        db::SetReuse(true);
        ReadRegistrySettings();
        EXPECT_EQ(db::ReuseOn(), QByteArray(wert) == "1") << wert;
    }
    // The last case leaves reuse off, and the switch belongs to the engine rather than the
    // fixture, so it is put back for the tests that follow.
    db::SetReuse(true);
}

TEST_F(RegistrySettingsTest, SaveSettingsOffIsStillWritten)
{
    // Turning the saving of settings off must itself be saved, or it would be on again at the next
    // start.
    Optionen.SaveSettings = false;
    ASSERT_TRUE(WriteRegistrySettings());
    // Set to the opposite, so that false can only come from the store.
    Optionen.SaveSettings = true;
    ReadRegistrySettings();
    EXPECT_FALSE(Optionen.SaveSettings);
}

TEST_F(RegistrySettingsTest, UserAdministration)
{
    // UseMLIfNoUser has two defaults: false when the key is missing, true when the key exists
    // without this value.
    ReadUserAdminSettings();
    EXPECT_FALSE(UserAdmin.UA);
    EXPECT_FALSE(UserAdmin.UseMLIfNoUser) << "without the key it stays off";

    schreibe(win::RegistryScope::LocalMachine, QStringLiteral("software\\tovarek\\system\\MVUADM\\v1x"),
             [](win::Registry& r) { r.writeString(QStringLiteral("UA"), QStringLiteral("1")); });
    ReadUserAdminSettings();
    EXPECT_TRUE(UserAdmin.UA);
    EXPECT_TRUE(UserAdmin.UseMLIfNoUser) << "a missing value under the key reads as on";
    EXPECT_EQ(UserAdmin.AL, 0);
    EXPECT_TRUE(UserAdmin.MP.isEmpty());

    UserAdmin = {};
    // The three texts differ in their endings, so fields swapped in writing or reading would be
    // noticed.
    UserAdmin.MP = QStringLiteral("PBKDF2-SHA256$1$AA==$mp");
    UserAdmin.UP = QStringLiteral("PBKDF2-SHA256$1$AA==$up");
    UserAdmin.BMP = QStringLiteral("PBKDF2-SHA256$1$AA==$bmp");
    UserAdmin.AL = 1;
    UserAdmin.UA = true;
    UserAdmin.UseMLIfNoUser = false;
    ASSERT_TRUE(WriteUserAdminSettings());
    // Cleared between writing and reading, so the checks below do not just see the values set
    // above.
    UserAdmin = {};
    ReadUserAdminSettings();
    EXPECT_EQ(UserAdmin.MP, QStringLiteral("PBKDF2-SHA256$1$AA==$mp"));
    EXPECT_EQ(UserAdmin.UP, QStringLiteral("PBKDF2-SHA256$1$AA==$up"));
    EXPECT_EQ(UserAdmin.BMP, QStringLiteral("PBKDF2-SHA256$1$AA==$bmp"));
    EXPECT_EQ(UserAdmin.AL, 1);
    EXPECT_TRUE(UserAdmin.UA);
    EXPECT_FALSE(UserAdmin.UseMLIfNoUser);

    // BMP was stored by the write before, so an empty value must take the old entry away and not
    // merely be skipped.
    UserAdmin.BMP.clear();
    ASSERT_TRUE(WriteUserAdminSettings());
    win::Registry reg(win::RegistryScope::LocalMachine);
    ASSERT_TRUE(reg.openKeyReadOnly(kRegistryUserAdmin));
    EXPECT_FALSE(reg.valueExists(QStringLiteral("BMP"))) << "the default is not written out";
    EXPECT_EQ(reg.readString(QStringLiteral("UseMLIfNoUser")), QStringLiteral("0"));
}

TEST_F(RegistrySettingsTest, MachineKeyWithoutRightsWritesNothing)
{
    // Locks the folder behind the machine key, so that writing fails as it does for a user without
    // rights.
    ReadOnlyFolder gesperrt(win::Registry::storeFolder(win::RegistryScope::LocalMachine));
    // Where the lock has no effect the write would succeed, and the test would say nothing.
    if (!gesperrt.isReadOnly())
        GTEST_SKIP() << "folder cannot be made read-only here";
    UserAdmin.UA = true;
    EXPECT_FALSE(WriteUserAdminSettings());
    // The flag is still true in memory; after clearing it, reading shows that nothing reached the
    // store.
    UserAdmin = {};
    ReadUserAdminSettings();
    EXPECT_FALSE(UserAdmin.UA);
}

TEST_F(RegistrySettingsTest, PlacementBytes)
{
    TFensterPlatz p;
    p.Anzeige = TFensterPlatz::Maximiert;
    // The negative left edge, as on a screen to the left of the main one, checks that coordinates
    // keep their sign.
    p.Normal = QRect(-20, 30, 800, 600);
    const QByteArray bytes = EncodeFensterPlatz(p);
    ASSERT_EQ(bytes.size(), 44);
    // The block starts with its own length, 0x2c = 44, lowest byte first.
    EXPECT_EQ(bytes.left(4), QByteArray("\x2c\0\0\0", 4));
    const auto zurueck = DecodeFensterPlatz(bytes);
    ASSERT_TRUE(zurueck);
    EXPECT_EQ(zurueck->Normal, p.Normal);
    EXPECT_EQ(zurueck->Anzeige, TFensterPlatz::Maximiert);
    // A block cut to 40 bytes is refused rather than filled up.
    EXPECT_FALSE(DecodeFensterPlatz(bytes.left(40)));
    QByteArray kaputt = bytes;
    // Byte 39 is the highest of the right edge, which is -20 + 800 = 780. Setting its top bit
    // makes the number negative, so the width would be below zero and decoding must give nothing.
    kaputt[39] = char(0x80); // right edge far left of the left edge
    EXPECT_FALSE(DecodeFensterPlatz(kaputt));

    // The same place once more through the store, in place of the bytes alone.
    ASSERT_TRUE(WriteMainFormPlacement(p));
    const auto gelesen = ReadMainFormPlacement();
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(gelesen->Normal, p.Normal);
    // The size is the same for both screen widths; at 1024 it fills the width and starts at the
    // corner, at 1280 there is room to move it in by 10.
    EXPECT_EQ(StandardMainFormRect(1024), QRect(0, 0, 1024, 740));
    EXPECT_EQ(StandardMainFormRect(1280), QRect(10, 10, 1024, 740));
}

TEST_F(RegistrySettingsTest, OlderProgramsFolder)
{
    // Without the older program's key the path is empty and no error is raised.
    EXPECT_TRUE(ReadBVZRTPath().isEmpty());
    schreibe(win::RegistryScope::CurrentUser, QStringLiteral("SOFTWARE\\Tovarek\\Belvastern_ZRT"),
             [](win::Registry& r) { r.writeString(QStringLiteral("BVZRTPath"), QStringLiteral("/alt/daten")); });
    EXPECT_EQ(ReadBVZRTPath(), QStringLiteral("/alt/daten"));
}
