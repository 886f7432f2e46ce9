/*
 * Runs the file-backed registry through writing, reading, deleting, merging and failing. Each key
 * is a folder holding a text file of its values, and the folders lie below the roots that the
 * fixture sets up. Tests usually write through one Registry object, let it close, and then open
 * the key again, so that what they compare comes from the store. Key and value names are found in
 * whatever case they are asked for, while the spelling first written is kept for listing.
 */
#include "platform/win/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/platform/win/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

using win::Registry;
using win::RegistryScope;
using win::RegistryType;

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Tovarek\\Mirvelo");
// Spelled differently from the key that the read-only test creates (MvUadm), so opening it there
// also shows that case does not matter.
const QString kMachineKey = QStringLiteral("SOFTWARE\\Tovarek\\System\\Mvuadm\\V1x");

class RegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no keys carry over from one test to the
    // next. Being a member, it also outlives the Registry objects and folder locks local to a test
    // body.
    TestRoots m_roots;
};

} // namespace

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes)
{
    // Zero bytes in the middle and 0xFF at the end would be lost or changed if binary data were
    // handled as text or cut at the first zero.
    QByteArray placement(44, '\0');
    placement[0] = 44;
    placement[43] = char(0xFF);
    // Holds what a line-based text format has to escape or encode: backslashes, quotes, a line
    // break, a tab and letters outside ASCII.
    const QString text = QStringLiteral("C:\\Daten \"Büro\"\nzweite Zeile\t€");
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kKey, true));
        EXPECT_TRUE(reg.writeString(QStringLiteral("DBPath"), text));
        EXPECT_TRUE(reg.writeString(QStringLiteral("LocalIni"), QStringLiteral("1")));
        EXPECT_TRUE(reg.writeInteger(QStringLiteral("TaskPanelHeight"), 130));
        EXPECT_TRUE(reg.writeInteger(QStringLiteral("Negativ"), -658000));
        EXPECT_TRUE(reg.writeBool(QStringLiteral("SaveSettings"), false));
        EXPECT_TRUE(reg.writeBinary(QStringLiteral("MainForm"), placement));
        EXPECT_TRUE(reg.writeBinary(QStringLiteral("Leer"), QByteArray()));
        EXPECT_TRUE(reg.writeString(QStringLiteral("LEER2"), QString()));
        ASSERT_TRUE(reg.closeKey());
    }
    Registry reg;
    // Other case and a trailing backslash must still lead to the key written above.
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("software\\TOVAREK\\mirvelo\\")));
    EXPECT_EQ(reg.readString(QStringLiteral("dbpath")), text);
    EXPECT_EQ(reg.readString(QStringLiteral("LocalIni")), QStringLiteral("1"));
    EXPECT_EQ(reg.readInteger(QStringLiteral("TaskPanelHeight")), 130);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Negativ")), -658000);
    // The read methods return optionals, so a missing value would not equal false, 0 or an empty
    // string. These comparisons therefore also prove that the value is there.
    EXPECT_EQ(reg.readBool(QStringLiteral("SaveSettings")), false);
    // A bool is stored as an integer: false can be read back as 0.
    EXPECT_EQ(reg.readInteger(QStringLiteral("SaveSettings")), 0);
    EXPECT_EQ(reg.readBinary(QStringLiteral("MainForm")), placement);
    EXPECT_EQ(reg.readBinary(QStringLiteral("Leer")), QByteArray());
    EXPECT_EQ(reg.readString(QStringLiteral("Leer2")), QString());
    // Names come back in the order they were written and in their first spelling: LEER2 stays in
    // capitals although it was read as Leer2 just above.
    EXPECT_EQ(reg.valueNames(),
              (QStringList{QStringLiteral("DBPath"), QStringLiteral("LocalIni"), QStringLiteral("TaskPanelHeight"),
                           QStringLiteral("Negativ"), QStringLiteral("SaveSettings"), QStringLiteral("MainForm"),
                           QStringLiteral("Leer"), QStringLiteral("LEER2")}));
}

TEST_F(RegistryTest, WrongTypeOrMissingValueIsNoValue)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(kKey, true));
    ASSERT_TRUE(reg.writeString(QStringLiteral("LocalIni"), QStringLiteral("1")));
    ASSERT_TRUE(reg.writeInteger(QStringLiteral("NextBackup"), 30));
    ASSERT_TRUE(reg.writeBinary(QStringLiteral("MainForm"), QByteArray("\x2c", 1)));

    // One row for each stored type and one for a name never written. An integer such as 30 may
    // also be read as a bool, but nothing else converts: the string "1" is neither an integer nor
    // a bool.
    const struct { const char* name; RegistryType type; bool asString, asInteger, asBool, asBinary; } cases[] = {
        {"LocalIni", RegistryType::String, true, false, false, false},
        {"NextBackup", RegistryType::Integer, false, true, true, false},
        {"MainForm", RegistryType::Binary, false, false, false, true},
        {"Fehlt", RegistryType::None, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(reg.valueType(name), c.type);
        EXPECT_EQ(reg.valueExists(name), c.type != RegistryType::None);
        EXPECT_EQ(reg.readString(name).has_value(), c.asString);
        EXPECT_EQ(reg.readInteger(name).has_value(), c.asInteger);
        EXPECT_EQ(reg.readBool(name).has_value(), c.asBool);
        EXPECT_EQ(reg.readBinary(name).has_value(), c.asBinary);
    }
}

TEST_F(RegistryTest, KeysOpenOnlyAsAsked)
{
    Registry reg;
    // Nothing has been created yet, so both ways of opening without the create flag must fail and
    // must leave the object closed.
    EXPECT_FALSE(reg.keyExists(kKey));
    EXPECT_FALSE(reg.openKeyReadOnly(kKey));
    EXPECT_FALSE(reg.openKey(kKey, false));
    EXPECT_FALSE(reg.isOpen());
    EXPECT_FALSE(reg.writeString(QStringLiteral("DBPath"), QStringLiteral("x"))) << "no key open";
    EXPECT_FALSE(reg.openKey(QStringLiteral("\\\\"), true)) << "an empty path is no key";

    ASSERT_TRUE(reg.openKey(kKey, true));
    // No value has been written yet, and this is only the parent of the opened key. Creating a key
    // therefore makes it and the keys above it exist at once.
    EXPECT_TRUE(reg.keyExists(QStringLiteral("software\\tovarek")));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("SOFTWARE\\TOVAREK\\MIRVELO")));
    EXPECT_FALSE(Registry(RegistryScope::LocalMachine).keyExists(kKey)) << "the scopes are apart";
    ASSERT_TRUE(reg.writeInteger(QStringLiteral("NetDir"), 1));
    ASSERT_TRUE(reg.closeKey());

    ASSERT_TRUE(reg.openKeyReadOnly(kKey));
    EXPECT_TRUE(reg.isReadOnly());
    EXPECT_FALSE(reg.writeInteger(QStringLiteral("NetDir"), 0));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("NetDir")));
    // The refused write and the refused delete must also leave the value as it was, so 1 is still
    // read and not 0.
    EXPECT_EQ(reg.readInteger(QStringLiteral("NetDir")), 1);
}

TEST_F(RegistryTest, DeleteValueAndStoredForm)
{
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kKey, true));
        reg.writeString(QStringLiteral("DBPath"), QStringLiteral("C:\\Daten \"neu\""));
        reg.writeInteger(QStringLiteral("TaskPanelHeight"), 130);
        reg.writeBinary(QStringLiteral("MainForm"), QByteArray("\x2c\x00\xff", 3));
        reg.writeBool(QStringLiteral("Weg"), true);
        EXPECT_TRUE(reg.deleteValue(QStringLiteral("WEG")));
        // The delete above already took the value away under another spelling, so there is nothing
        // left to delete.
        EXPECT_FALSE(reg.deleteValue(QStringLiteral("Weg")));
    }
    // Folder names are the key parts in lower case, which is how differently spelled keys meet in
    // one place. The header line inside the file keeps the spelling used when the key was made.
    const QString file = Registry::storeFolder(RegistryScope::CurrentUser)
        + QStringLiteral("/software/tovarek/mirvelo/values.reg");
    EXPECT_EQ(Registry::storeFolder(RegistryScope::CurrentUser), m_roots.path(QStringLiteral("appdata/Tovarek/registry")));
    // The block above never calls closeKey, so the values must be on disk once reg is destroyed.
    // Backslashes and quotes are escaped, 130 appears as eight hex digits (82 hex), and the
    // deleted value leaves no line.
    EXPECT_EQ(ReadTestFile(file),
              QByteArray("; Mirvelo registry key (UTF-8)\n"
                         "[SOFTWARE\\Tovarek\\Mirvelo]\n"
                         "\"DBPath\"=\"C:\\\\Daten \\\"neu\\\"\"\n"
                         "\"TaskPanelHeight\"=dword:00000082\n"
                         "\"MainForm\"=hex:2c,00,ff\n"));
}

TEST_F(RegistryTest, ClosingMergesWithWhatOthersWrote)
{
    // Two notes of the companion program end one after the other.
    Registry first;
    // The two objects stand for two programs that have the same key open at once.
    Registry second;
    ASSERT_TRUE(first.openKey(QStringLiteral("SOFTWARE\\Tovarek\\Pinnovista"), true));
    ASSERT_TRUE(first.writeInteger(QStringLiteral("StartWidth"), 300));
    ASSERT_TRUE(first.writeInteger(QStringLiteral("Position"), 7));
    ASSERT_TRUE(first.closeKey());

    // second opens the key before StartHeight is added, so it knows only StartWidth 300 and
    // Position 7.
    ASSERT_TRUE(second.openKey(QStringLiteral("software\\tovarek\\pinnovista"), false));
    ASSERT_TRUE(first.openKey(QStringLiteral("SOFTWARE\\Tovarek\\Pinnovista"), false));
    ASSERT_TRUE(first.writeInteger(QStringLiteral("StartHeight"), 225));
    ASSERT_TRUE(second.writeInteger(QStringLiteral("position"), 3));
    ASSERT_TRUE(second.deleteValue(QStringLiteral("StartWidth")));
    ASSERT_TRUE(first.closeKey());
    // Closing last must apply only what second changed itself, on top of the file as first left
    // it: Position becomes 3, StartWidth goes, and StartHeight, which second never saw, stays.
    // Writing its own full list instead would drop StartHeight.
    ASSERT_TRUE(second.closeKey());

    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("SOFTWARE\\Tovarek\\Pinnovista")));
    EXPECT_EQ(reg.valueNames(), (QStringList{QStringLiteral("Position"), QStringLiteral("StartHeight")}));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Position")), 3);
}

TEST_F(RegistryTest, DamagedFileGivesWhatCanBeRead)
{
    const QString folder = Registry::storeFolder(RegistryScope::CurrentUser) + QStringLiteral("/software/tovarek/mirvelo");
    // Only A and F are whole. B has no hex digits, C lacks its closing quote, D holds a bad hex
    // digit, and E has spaces where the form allows none. F ends in CR LF, which must not become
    // part of the value.
    static const char damaged[] =
        "\"A\"=dword:00000001\n"
        "\"B\"=dword:xyz\n"
        "\x00\xff garbage\n"
        "\"C\"=\"offen\n"
        "\"D\"=hex:0g\n"
        "  \"E\" = \"nicht ganz\"\n"
        "\"F\"=\"gut\"\r\n";
    // The length is given because the text holds a zero byte; without it the array would end
    // there. The minus one leaves out the closing zero.
    WriteTestFile(folder + QStringLiteral("/values.reg"), QByteArray(damaged, sizeof(damaged) - 1));
    Registry reg;
    ASSERT_TRUE(reg.openKey(kKey, false));
    EXPECT_EQ(reg.valueNames(), (QStringList{QStringLiteral("A"), QStringLiteral("F")}));
    EXPECT_EQ(reg.readString(QStringLiteral("F")), QStringLiteral("gut"));
    // Writing to a damaged file must work and must keep the other readable value, so F is checked
    // again after reopening.
    ASSERT_TRUE(reg.writeInteger(QStringLiteral("A"), 2));
    ASSERT_TRUE(reg.closeKey());
    ASSERT_TRUE(reg.openKeyReadOnly(kKey));
    EXPECT_EQ(reg.readInteger(QStringLiteral("A")), 2);
    EXPECT_EQ(reg.readString(QStringLiteral("F")), QStringLiteral("gut"));
}

// A key file far larger than a key holds (sparse here) gives no values, and
// closing the key fails naming it rather than writing over it.
TEST_F(RegistryTest, OversizedFileGivesNoValuesAndIsNotWrittenOver)
{
    const QString datei =
        Registry::storeFolder(RegistryScope::CurrentUser) + QStringLiteral("/software/tovarek/mirvelo/values.reg");
    const qint64 riesig = qint64(40) * 1024 * 1024 * 1024;
    // A readable value stands at the front, so a reader that took just the beginning of the file
    // would show A and fail the test.
    WriteTestFile(datei, "\"A\"=dword:00000001\n");
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(riesig));
    }
    Registry reg;
    // Opening still succeeds; the size is reported only when closing has to write.
    ASSERT_TRUE(reg.openKey(kKey, false));
    EXPECT_EQ(reg.valueNames(), QStringList());
    ASSERT_TRUE(reg.writeInteger(QStringLiteral("A"), 2));
    QString error;
    EXPECT_FALSE(reg.closeKey(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("values.reg\" ist größer als 4 MB"))) << error.toStdString();
    // The unchanged size shows that the file was neither replaced nor cut.
    EXPECT_EQ(QFileInfo(datei).size(), riesig);
}

TEST_F(RegistryTest, KeyNamesCannotLeaveTheStore)
{
    Registry reg;
    // Only backslashes part the names, so "../x" is a single name. A leading dot becomes %2E and a
    // slash %2F, so no part can act as a parent folder or add a level. Ä is lowered to ä first and
    // then written as its UTF-8 bytes, C3 A4.
    ASSERT_TRUE(reg.openKey(QStringLiteral("SOFTWARE\\..\\../x\\.hidden\\Ä"), true));
    ASSERT_TRUE(reg.writeInteger(QStringLiteral("n"), 1));
    ASSERT_TRUE(reg.closeKey());
    EXPECT_TRUE(QFile::exists(Registry::storeFolder(RegistryScope::CurrentUser)
                              + QStringLiteral("/software/%2E./%2E.%2Fx/%2Ehidden/%C3%A4/values.reg")));
}

TEST_F(RegistryTest, MachineScopeThatCannotBeMadeFailsQuietly)
{
    // The machine folder lies below a plain file: nothing can be made there.
    WriteTestFile(m_roots.path(QStringLiteral("blocked")), "x");
    // Set before the Registry is made, so that its folder is looked for below the plain file.
    qputenv("MIRVELO_COMMON_APPDATA_DIR", QFile::encodeName(m_roots.path(QStringLiteral("blocked/common"))));
    Registry reg(RegistryScope::LocalMachine);
    EXPECT_FALSE(reg.openKey(kMachineKey, true));
    EXPECT_FALSE(reg.openKeyReadOnly(kMachineKey));
    EXPECT_FALSE(reg.writeString(QStringLiteral("UA"), QStringLiteral("1")));
    // No key was opened, so there is nothing to write and closing counts as success.
    EXPECT_TRUE(reg.closeKey());
}

TEST_F(RegistryTest, ReadOnlyMachineScopeOpensOnlyForReading)
{
    {
        Registry reg(RegistryScope::LocalMachine);
        ASSERT_TRUE(reg.openKey(QStringLiteral("SOFTWARE\\Tovarek\\System\\MvUadm\\V1x"), true));
        ASSERT_TRUE(reg.writeString(QStringLiteral("UA"), QStringLiteral("1")));
    }
    // Locked only after the key was written and closed. As a local it gives the folder its
    // permissions back before m_roots is destroyed.
    ReadOnlyFolder locked(Registry::storeFolder(RegistryScope::LocalMachine) + QStringLiteral("/software/tovarek/system/mvuadm/v1x"));
    SKIP_UNLESS_READ_ONLY(locked);
    Registry reg(RegistryScope::LocalMachine);
    // The key exists, yet opening it for writing must fail at once, not only when closing tries to
    // save.
    EXPECT_FALSE(reg.openKey(kMachineKey, true));
    ASSERT_TRUE(reg.openKeyReadOnly(kMachineKey));
    EXPECT_EQ(reg.readString(QStringLiteral("UA")), QStringLiteral("1"));
}
