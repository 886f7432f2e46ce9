/*
 * Reads, changes and rewrites INI files and compares the values and the exact bytes. Changes stay
 * in the IniFile object until updateFile writes them, so the tests look first at the object, then
 * at the file, and often through a second object that reads it afresh. Names of sections and keys
 * match in any case, and the first of equal names wins. Lines the program does not touch must
 * survive a rewrite, and a file that could not be read must not be overwritten.
 */
#include "platform/win/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/win/Codec.h"
#include "tests/support/TestSupport.h"

using win::IniFile;

namespace {

// Windows-1252 bytes, CR LF and bare LF lines, a comment, blanks, quotes,
// a duplicate section and a line that is no key.
const QByteArray kFixture =
    "; Einstellungen\r\n"
    "[OPTIONEN]\r\n"
    "  Heimatland = \xD6sterreich  \r\n"
    "Leer=\r\n"
    "Quoted=\"  mit Blanks  \"\r\n"
    "Single='x'\r\n"
    "Half=\"abc\r\n"
    "Zahl=42\n"
    "Hex=0x1F\r\n"
    "Dollar=$10\r\n"
    "Neg=-7\r\n"
    "Plus=+3\r\n"
    "Text=abc\r\n"
    "Trail=12abc\r\n"
    "Big=99999999999\r\n"
    "Spaced=1 2\r\n"
    "Null=0\r\n"
    "Zwei=2\r\n"
    "kein Schluessel\r\n"
    "Trennzeichen=\xB7\r\n"
    "\r\n"
    "[optionen]\r\n"
    "Heimatland=Schweiz\r\n"
    "Extra=1\r\n"
    "[Leer]\r\n"
    "; nur ein Kommentar\r\n"
    "[ENVPos]\r\n"
    "PicLeft=20\r\n";

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("KR1Cfg.ini")) const { return m_roots.path(name); }
    // Writes the file first, since the object returned is built from what is on disk.
    IniFile fixture() const
    {
        WriteTestFile(path(), kFixture);
        return IniFile(path());
    }

    TestRoots m_roots;
};

} // namespace

TEST_F(IniFileTest, ReadsAsWindowsDoes)
{
    const IniFile ini = fixture();
    EXPECT_TRUE(ini.exists());
    // Blanks around a value go, and so does a matching pair of quotes, which keeps the blanks
    // inside it. A single quote mark without its partner stays part of the value, as in Half. A
    // line without '=' is no key, so asking for it gives the default.
    const struct { const char* section; const char* key; QString expected; } cases[] = {
        {"OPTIONEN", "Heimatland", QStringLiteral("Österreich")},
        {"optionen", "HEIMATLAND", QStringLiteral("Österreich")}, // first section of that name
        {"OPTIONEN", "Leer", QString()},                             // present but empty: not the default
        {"OPTIONEN", "Quoted", QStringLiteral("  mit Blanks  ")},
        {"OPTIONEN", "Single", QStringLiteral("x")},
        {"OPTIONEN", "Half", QStringLiteral("\"abc")},
        {"OPTIONEN", "Trennzeichen", QStringLiteral("·")},
        {"OPTIONEN", "Extra", QStringLiteral("def")},               // only in the second [optionen]
        {"OPTIONEN", "kein Schluessel", QStringLiteral("def")},
        {"OPTIONEN", "fehlt", QStringLiteral("def")},
        {"ENVPOS", "PicLeft", QStringLiteral("20")},
        {"fehlt", "PicLeft", QStringLiteral("def")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("def")),
                  c.expected);
    }
}

TEST_F(IniFileTest, ReadsNumbersAndBooleans)
{
    const IniFile ini = fixture();
    // The whole value has to be a number: "12abc" and "1 2" give the default, as does 99999999999,
    // which does not fit into 32 bits. Both 0x1F and $10 are hexadecimal, giving 31 and 16. For a
    // boolean, 0 is false and other numbers are true, Neg and Zwei included.
    const struct { const char* key; int integer; bool boolean; } cases[] = {
        // key      integer (def -1)   bool (def true)
        {"Zahl", 42, true},
        {"Hex", 31, true},
        {"Dollar", 16, true},
        {"Neg", -7, true},
        {"Plus", 3, true},
        {"Null", 0, false},
        {"Zwei", 2, true},
        {"Text", -1, true},
        {"Trail", -1, true},
        {"Big", -1, true},
        {"Spaced", -1, true},
        {"Leer", -1, true},
        {"fehlt", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger(QStringLiteral("OPTIONEN"), QString::fromUtf8(c.key), -1), c.integer);
        EXPECT_EQ(ini.readBool(QStringLiteral("OPTIONEN"), QString::fromUtf8(c.key), true), c.boolean);
    }
    // With the default turned round the answer turns too, so the true for Text in the table came
    // from the default and not from the text.
    EXPECT_FALSE(ini.readBool(QStringLiteral("OPTIONEN"), QStringLiteral("Text"), false));
}

TEST_F(IniFileTest, ListsSectionsAndKeys)
{
    IniFile ini = fixture();
    // The second [optionen] is not listed again, and the name keeps the spelling of its first
    // appearance. Leer is listed although it holds just a comment.
    EXPECT_EQ(ini.readSections(),
              (QStringList{QStringLiteral("OPTIONEN"), QStringLiteral("Leer"), QStringLiteral("ENVPos")}));
    EXPECT_EQ(ini.readSection(QStringLiteral("envpos")), QStringList{QStringLiteral("PicLeft")});
    // The values come as readString gives them, without the quotes, and an empty value keeps its
    // '='.
    EXPECT_EQ(ini.readSectionValues(QStringLiteral("OPTIONEN")).mid(0, 4),
              (QStringList{QStringLiteral("Heimatland=Österreich"), QStringLiteral("Leer="),
                           QStringLiteral("Quoted=  mit Blanks  "), QStringLiteral("Single=x")}));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("Optionen")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Leer"))) << "a section without keys does not count";
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("fehlt")));
    // A key with an empty value exists, unlike a section without keys.
    EXPECT_TRUE(ini.valueExists(QStringLiteral("OPTIONEN"), QStringLiteral("leer")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("OPTIONEN"), QStringLiteral("fehlt")));

    ini.deleteKey(QStringLiteral("optionen"), QStringLiteral("ZAHL"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("OPTIONEN"), QStringLiteral("Zahl")));
    ini.eraseSection(QStringLiteral("Optionen"));
    // Extra stood in the second section of that name. Had only the first been erased, the second
    // would now be the first and Extra would be found.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("OPTIONEN"), QStringLiteral("Extra")))
        << "erasing takes every section of the name";
    EXPECT_EQ(ini.readSections(), (QStringList{QStringLiteral("Leer"), QStringLiteral("ENVPos")}));
}

TEST_F(IniFileTest, RewriteKeepsWhatTheProgramDoesNotWrite)
{
    IniFile ini = fixture();
    // The existing line is changed in the first section of that name and keeps its spelling
    // "Heimatland"; the blanks around it go. The "Schweiz" in the second section stays.
    ini.writeString(QStringLiteral("optionen"), QStringLiteral("heimatland"), QStringLiteral("Deutschland"));
    // A new key goes behind the last line of its section but before the blank line that ends it,
    // so the gap between sections remains.
    ini.writeInteger(QStringLiteral("OPTIONEN"), QStringLiteral("Startseite"), 2);
    ini.writeBool(QStringLiteral("ENVPOS"), QStringLiteral("PicPrint"), false);
    // This section has no key yet, so the new one comes directly under the heading, above the
    // comment.
    ini.writeBool(QStringLiteral("LEER"), QStringLiteral("Neu"), true);
    // A section that does not exist is added at the end of the file, with a blank line before it.
    ini.writeString(QStringLiteral("AAPOS"), QStringLiteral("Trennzeichen"), QStringLiteral(" · "));
    // Each carriage return and line feed becomes one blank, so the value is written as "a  [X] b"
    // with two blanks before the bracket. Written as they are, the breaks would start a new
    // section X.
    ini.writeString(QStringLiteral("AAPOS"), QStringLiteral("Mehrzeilig"), QStringLiteral("a\r\n[X]\nb"));
    QString error;
    ASSERT_TRUE(ini.updateFile(&error)) << error.toStdString();

    // Lines that were not written keep their quotes, their odd numbers and even the line that is
    // no key. Their line ends are made equal, though: Zahl=42 had a bare LF and now ends in CR LF.
    const QByteArray expected =
        "; Einstellungen\r\n"
        "[OPTIONEN]\r\n"
        "Heimatland=Deutschland\r\n"
        "Leer=\r\n"
        "Quoted=\"  mit Blanks  \"\r\n"
        "Single='x'\r\n"
        "Half=\"abc\r\n"
        "Zahl=42\r\n"
        "Hex=0x1F\r\n"
        "Dollar=$10\r\n"
        "Neg=-7\r\n"
        "Plus=+3\r\n"
        "Text=abc\r\n"
        "Trail=12abc\r\n"
        "Big=99999999999\r\n"
        "Spaced=1 2\r\n"
        "Null=0\r\n"
        "Zwei=2\r\n"
        "kein Schluessel\r\n"
        "Trennzeichen=\xB7\r\n"
        "Startseite=2\r\n"
        "\r\n"
        "[optionen]\r\n"
        "Heimatland=Schweiz\r\n"
        "Extra=1\r\n"
        "[Leer]\r\n"
        "Neu=1\r\n"
        "; nur ein Kommentar\r\n"
        "[ENVPos]\r\n"
        "PicLeft=20\r\n"
        "PicPrint=0\r\n"
        "\r\n"
        "[AAPOS]\r\n"
        "Trennzeichen= \xB7 \r\n"
        "Mehrzeilig=a  [X] b\r\n";
    EXPECT_EQ(ReadTestFile(path()), expected);

    const IniFile again(path());
    // The blanks around the dot are in the file but are lost on reading, because the value was
    // written without quotes.
    EXPECT_EQ(again.readString(QStringLiteral("aapos"), QStringLiteral("trennzeichen"), QString()), QStringLiteral("·"));
    EXPECT_FALSE(again.sectionExists(QStringLiteral("X")));
}

TEST_F(IniFileTest, MissingFileIsCreatedOnlyWhenWritten)
{
    {
        IniFile ini(path());
        EXPECT_FALSE(ini.exists());
        EXPECT_EQ(ini.readInteger(QStringLiteral("KRSTART"), QStringLiteral("CloseTime"), 10), 10);
        // Saving without a change is a success and does nothing.
        ASSERT_TRUE(ini.updateFile());
        EXPECT_FALSE(QFile::exists(path())) << "nothing written, no file";

        ini.writeString(QStringLiteral("OPTIONEN"), QStringLiteral("Heimatland"), QStringLiteral("Österreich €"));
        ASSERT_TRUE(ini.updateFile());
        // exists() follows the save; it does not stay at what the constructor found.
        EXPECT_TRUE(ini.exists());
    }
    // A new file is written in Windows-1252 without a byte order mark: Ö is 0xD6 and the euro sign
    // 0x80. It also starts without a blank line, as no section comes before.
    EXPECT_EQ(ReadTestFile(path()), QByteArray("[OPTIONEN]\r\nHeimatland=\xD6sterreich \x80\r\n"));
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("OPTIONEN"), QStringLiteral("Heimatland"), QString()),
              QStringLiteral("Österreich €"));
}

TEST_F(IniFileTest, MissingFolderFailsWithMessage)
{
    const QString file = path(QStringLiteral("fehlt/KR1Cfg.ini"));
    IniFile ini(file);
    ini.writeBool(QStringLiteral("OPTIONEN"), QStringLiteral("ShowHint"), true);
    QString error;
    // The missing folder is not created on the way; the caller gets false and a text to show.
    EXPECT_FALSE(ini.updateFile(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QDir(path(QStringLiteral("fehlt"))).exists());
}

TEST_F(IniFileTest, ReadOnlyFileIsWrittenAllTheSame)
{
    WriteTestFile(path(), "[OPTIONEN]\r\nShowHint=1\r\n");
    // Takes away the right to write. The update must still succeed and the new value must really
    // be in the file.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    IniFile ini(path());
    ini.writeBool(QStringLiteral("OPTIONEN"), QStringLiteral("ShowHint"), false);
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(ReadTestFile(path()), QByteArray("[OPTIONEN]\r\nShowHint=0\r\n"));
}

TEST_F(IniFileTest, BareNameLiesInTheWindowsFolder)
{
    IniFile ini(QStringLiteral("KR1Cfg.ini"));
    // A name without a folder is completed when the object is built, before anything is read or
    // written.
    EXPECT_EQ(ini.fileName(), m_roots.path(QStringLiteral("windows/KR1Cfg.ini")));
    ini.writeInteger(QStringLiteral("VORAUSSCHAU"), QStringLiteral("Tage"), 6);
    ASSERT_TRUE(ini.updateFile());
    EXPECT_TRUE(QFile::exists(m_roots.path(QStringLiteral("windows/KR1Cfg.ini"))));
}

TEST_F(IniFileTest, DamagedFileGivesWhatCanBeRead)
{
    // An array with its length, because the text starts with a zero byte and a C string would end
    // right there; the -1 drops just the closing zero. The heading lacks its bracket and still
    // opens SEC, the line "=leer" has no name and is passed over, and the last line counts without
    // a line end.
    static const char damaged[] = "\x00\xFF\xFE garbage\r\n[SEC\r\nA=1\r\n\x00\x01\x02\r\n=leer\r\nB = 2";
    WriteTestFile(path(), QByteArray(damaged, sizeof(damaged) - 1));
    const IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("SEC"), QStringLiteral("A"), 0), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("SEC"), QStringLiteral("B"), 0), 2);
    EXPECT_EQ(ini.readSection(QStringLiteral("SEC")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(IniFileTest, Utf8FileWithByteOrderMarkStaysUtf8)
{
    // The three bytes EF BB BF mark the file as UTF-8. Without them C3 96 would be read as two
    // Windows-1252 characters instead of Ö.
    WriteTestFile(path(), "\xEF\xBB\xBF[OPTIONEN]\r\nHeimatland=\xC3\x96sterreich\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("OPTIONEN"), QStringLiteral("Heimatland"), QString()),
              QStringLiteral("Österreich"));
    ini.writeString(QStringLiteral("OPTIONEN"), QStringLiteral("Land"), QStringLiteral("Ä"));
    ASSERT_TRUE(ini.updateFile());
    // The mark is written back and the new Ä becomes C3 84. A lone 0xC4 would leave the file in
    // two encodings.
    EXPECT_EQ(ReadTestFile(path()), QByteArray("\xEF\xBB\xBF[OPTIONEN]\r\nHeimatland=\xC3\x96sterreich\r\nLand=\xC3\x84\r\n"));
}

TEST_F(IniFileTest, LookUpsFollowWritesAndDeletions)
{
    WriteTestFile(path(), QByteArray("[Grid]\r\nFeld1=a\r\nfeld1=b\r\n\xC4nderung=alt\r\n[Rest]\r\nX=1\r\n"));
    IniFile ini(path());
    // "def" stands for "not found" in all the checks below.
    const auto lies = [&](const QString& sektion, const QString& schluessel) {
        return ini.readString(sektion, schluessel, QStringLiteral("def"));
    };
    // A character outside the 16-bit range and without a Windows-1252 byte. As a key it is used
    // just in memory, since its section is erased before the file is saved.
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Read first, so that every step below works on what was looked up before.
    EXPECT_EQ(lies(QStringLiteral("grid"), QStringLiteral("FELD1")), QStringLiteral("a")); // first of equal names
    // Ignoring case has to work for umlauts too, not just for A to Z.
    EXPECT_EQ(lies(QStringLiteral("GRID"), QStringLiteral("änderung")), QStringLiteral("alt"));

    // Each write uses another spelling of the section, so a look-up by exact name would open a
    // second Grid. The writes cover a new key, a new section and the change of an existing key.
    ini.writeString(QStringLiteral("GRID"), QStringLiteral("Neu"), QStringLiteral("n"));
    ini.writeString(QStringLiteral("Neue Sektion"), QStringLiteral("K"), QStringLiteral("k"));
    ini.writeString(QStringLiteral("Grid"), smiley, QStringLiteral("s"));
    ini.writeString(QStringLiteral("grid"), QStringLiteral("FELD1"), QStringLiteral("c"));
    EXPECT_EQ(lies(QStringLiteral("Grid"), QStringLiteral("neu")), QStringLiteral("n"));
    EXPECT_EQ(lies(QStringLiteral("neue sektion"), QStringLiteral("k")), QStringLiteral("k"));
    EXPECT_EQ(lies(QStringLiteral("Grid"), smiley), QStringLiteral("s"));
    EXPECT_EQ(lies(QStringLiteral("Grid"), QStringLiteral("Feld1")), QStringLiteral("c"));
    // Rest lies behind Grid in the file, so the keys added to Grid must not disturb where its own
    // are found.
    EXPECT_EQ(lies(QStringLiteral("Rest"), QStringLiteral("x")), QStringLiteral("1"));

    ini.deleteKey(QStringLiteral("GRID"), QStringLiteral("feld1")); // both lines of that name
    // Had one of the two lines stayed, "c" or "b" would come back here instead of the default.
    EXPECT_EQ(lies(QStringLiteral("Grid"), QStringLiteral("Feld1")), QStringLiteral("def"));
    EXPECT_EQ(lies(QStringLiteral("Grid"), QStringLiteral("Neu")), QStringLiteral("n"));
    ini.eraseSection(QStringLiteral("grid"));
    EXPECT_EQ(lies(QStringLiteral("Grid"), QStringLiteral("Neu")), QStringLiteral("def"));
    // With Grid gone, Rest is the first section; its key must still be found under its new place.
    EXPECT_EQ(lies(QStringLiteral("Rest"), QStringLiteral("X")), QStringLiteral("1"));

    ASSERT_TRUE(ini.updateFile());
    const IniFile wieder(path());
    // The file agrees with what the look-ups said: Grid is gone, and the added section comes last.
    EXPECT_EQ(wieder.readSections(), (QStringList{QStringLiteral("Rest"), QStringLiteral("Neue Sektion")}));
    EXPECT_EQ(wieder.readString(QStringLiteral("NEUE SEKTION"), QStringLiteral("k"), QString()), QStringLiteral("k"));
}

TEST_F(IniFileTest, OversizedFileGivesDefaultsAndIsNotWrittenOver)
{
    // A sparse file far past what a settings file may be, its keys at the start.
    WriteTestFile(path(), "[OPTIONEN]\r\nZahl=42\r\n");
    {
        QFile f(path());
        // ReadWrite keeps the two lines already there, which the checks below need.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // qint64 comes first so that the product, about 43 thousand million, is not computed in 32
        // bits. Where the file system supports sparse files, the growth takes almost no room on
        // disk.
        ASSERT_TRUE(f.resize(qint64(40) * 1024 * 1024 * 1024));
    }
    IniFile ini(path());
    // The key stands at the very start with the value 42, yet the default 7 comes back: a file
    // that is too large is not read in part.
    EXPECT_EQ(ini.readInteger(QStringLiteral("OPTIONEN"), QStringLiteral("Zahl"), 7), 7);
    // The message names the file and the limit, so that it can be shown to the user as it is.
    EXPECT_TRUE(ini.readError().contains(QStringLiteral("KR1Cfg.ini"))) << ini.readError().toStdString();
    EXPECT_TRUE(ini.readError().contains(QStringLiteral("4 MB"))) << ini.readError().toStdString();

    ini.writeInteger(QStringLiteral("OPTIONEN"), QStringLiteral("Zahl"), 1);
    QString error;
    // The object knows only the key just written, so saving would replace everything else in the
    // file. It refuses and gives the reading error as the reason.
    EXPECT_FALSE(ini.updateFile(&error));
    EXPECT_EQ(error, ini.readError());
    // Neither cut off nor replaced by a short new file.
    EXPECT_EQ(QFileInfo(path()).size(), qint64(40) * 1024 * 1024 * 1024);

    // A missing file is no fault.
    const IniFile neu(path(QStringLiteral("neu.ini")));
    EXPECT_TRUE(neu.readError().isEmpty());
}
