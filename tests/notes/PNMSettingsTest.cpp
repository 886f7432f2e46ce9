/*
 * Checks how the note options move between the global PNMOptionen, the registry key and the ini
 * file in PNMPath. The tests fill or damage one side, call ReadPNMSettings, WritePNMSettings or
 * WritePNMIni, and compare the other side. Options and program folder are globals, so a test sets
 * what it depends on before the call. TestRoots comes first in each test because the paths and the
 * registry used afterwards rest on it.
 */
#include "notes/PNMSettings.h"

#include <QDir>

#include <gtest/gtest.h>

#include "platform/win/IniFile.h"
#include "platform/win/Registry.h"
#include "tests/support/TestSupport.h"

using namespace pnm;

namespace {

// ASSERT leaves only this helper when it fails: the failure is recorded, but the calling test
// carries on with whatever was stored so far.
void storeValues(const std::vector<std::pair<const char*, int>>& values)
{
    win::Registry reg;
    ASSERT_TRUE(reg.openKey(kPNMRegistryKey, true));
    for (const auto& [name, value] : values)
        reg.writeInteger(QLatin1String(name), value);
    ASSERT_TRUE(reg.closeKey());
}

} // namespace

TEST(PNMSettings, MissingKeyGivesTheDefaults)
{
    TestRoots roots;
    // A width other than the default, so the 300 below shows that reading without a key overwrites
    // the global rather than leaving it alone.
    PNMOptionen.StartWidth = 1;
    ReadPNMSettings();
    const TOptionen& o = PNMOptionen;
    // 65535 is 0x00FFFF with red in the lowest byte: red 255, green 255, blue 0, which is yellow.
    EXPECT_EQ(o.Backcolor, 65535u);
    EXPECT_EQ(ColorFromRef(o.Backcolor), QColor(Qt::yellow));
    EXPECT_EQ(o.StartWidth, 300);
    EXPECT_EQ(o.StartHeight, 225);
    EXPECT_EQ(o.TimerTime, 30);
    EXPECT_TRUE(o.TimerStart);
    EXPECT_EQ(o.AlphaBlend, 70);
    EXPECT_TRUE(o.StayOnTop);
    EXPECT_EQ(o.Position, 7);
    EXPECT_FALSE(o.UseWave);
    EXPECT_TRUE(o.WaveFile.isEmpty());
    EXPECT_EQ(o.NoteFont, TRichFont());
    EXPECT_EQ(o.NoteFont.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(o.NoteFont.size, 10);
}

TEST(PNMSettings, WrittenValuesReadBack)
{
    TestRoots roots;
    PNMPath = roots.path(QStringLiteral("prog/"));
    TOptionen o;
    o.Backcolor = RefFromColor(QColor(10, 20, 30));
    o.StartWidth = 640;
    o.StartHeight = 480;
    o.TimerTime = 90;
    o.TimerStart = false;
    o.AlphaBlend = 200;
    o.StayOnTop = false;
    o.Position = 4;
    o.UseWave = true;
    o.WaveFile = QStringLiteral("/tmp/Glocke ä.wav");
    o.NoteFont = {QStringLiteral("Arial"), 14, FontStyle::Bold | FontStyle::Underline, RefFromColor(QColor(255, 0, 0))};
    PNMOptionen = o;
    WritePNMSettings();

    // Resets the global, so the values compared below can only come from the registry.
    PNMOptionen = TOptionen();
    ReadPNMSettings();
    const TOptionen& r = PNMOptionen;
    EXPECT_EQ(r.Backcolor, o.Backcolor);
    EXPECT_EQ(ColorFromRef(r.Backcolor), QColor(10, 20, 30));
    EXPECT_EQ(r.StartWidth, 640);
    EXPECT_EQ(r.StartHeight, 480);
    EXPECT_EQ(r.TimerTime, 90);
    EXPECT_FALSE(r.TimerStart);
    EXPECT_EQ(r.AlphaBlend, 200);
    EXPECT_FALSE(r.StayOnTop);
    EXPECT_EQ(r.Position, 4);
    EXPECT_TRUE(r.UseWave);
    EXPECT_EQ(r.WaveFile, o.WaveFile);
    EXPECT_EQ(r.NoteFont, o.NoteFont);

    // The style is stored as the shared integer form, and the program folder beside it.
    win::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(kPNMRegistryKey));
    EXPECT_EQ(reg.readInteger(QStringLiteral("FontStyle")), 10);
    EXPECT_EQ(reg.readInteger(QStringLiteral("FontColor")), 255);
    EXPECT_EQ(reg.readString(QStringLiteral("PNMPath")), PNMPath);
}

TEST(PNMSettings, DamagedValuesAreKeptInRange)
{
    TestRoots roots;
    // An out-of-range position falls back to 7 (12 and -1 both do), while the other values are
    // clamped to the nearer limit: alpha 10 to 255, width 50 to 800, height 30 to 600. The third
    // row holds accepted limits, which must pass unchanged.
    const struct { int position, alpha, width, height; quint16 wantPosition, wantAlpha; int wantWidth, wantHeight; } cases[] = {
        {12, 0, 0, -5, 7, 10, 50, 30},
        {-1, 999, 5000, 5000, 7, 255, 800, 600},
        {8, 10, 50, 30, 8, 10, 50, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        storeValues({{"Position", c.position}, {"AlphaBlend", c.alpha}, {"StartWidth", c.width}, {"StartHeight", c.height}});
        ReadPNMSettings();
        EXPECT_EQ(PNMOptionen.Position, c.wantPosition);
        EXPECT_EQ(PNMOptionen.AlphaBlend, c.wantAlpha);
        EXPECT_EQ(PNMOptionen.StartWidth, c.wantWidth);
        EXPECT_EQ(PNMOptionen.StartHeight, c.wantHeight);
    }
}

TEST(PNMSettings, IniFileHoldsBothSections)
{
    TestRoots roots;
    PNMPath = roots.path(QStringLiteral("prog")) + QLatin1Char('/');
    // WritePNMIni needs the folder to exist: the end of this test shows it failing for a missing
    // one.
    QDir().mkpath(PNMPath);
    PNMOptionen = TOptionen();
    PNMOptionen.NoteFont = {QStringLiteral("Courier New"), 12, FontStyle::Italic, 0};
    QString error;
    ASSERT_TRUE(WritePNMIni(&error)) << error.toStdString();

    win::IniFile ini(PNMIniPath());
    // List comparison is ordered, so this also fixes the order in which the keys come back.
    EXPECT_EQ(ini.readSection(QStringLiteral("OPTIONEN")),
              QStringList({"Backcolor", "StartWidth", "StartHeight", "TimerTime", "TimerStart", "AlphaBlend",
                           "StayOnTop", "Position", "UseWave", "WaveFile"}));
    EXPECT_EQ(ini.readSection(QStringLiteral("RICHEDIT")), QStringList({"Name", "Size", "Style", "Color"}));
    EXPECT_EQ(ini.readString(QStringLiteral("OPTIONEN"), QStringLiteral("TimerStart"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("RICHEDIT"), QStringLiteral("Name"), {}), QStringLiteral("Courier New"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("RICHEDIT"), QStringLiteral("Style"), -1), 4);

    // A program folder that cannot be written is reported, not hidden.
    PNMPath = roots.path(QStringLiteral("fehlt/nirgends/"));
    EXPECT_FALSE(WritePNMIni(&error));
}
