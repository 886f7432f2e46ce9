/*
 * Holds the program's shared settings and moves them between memory, the registry and an ini file.
 * ReadPNMSettings replaces PNMOptionen as a whole, the dialogs change it, and WritePNMSettings and
 * WritePNMIni save what it then contains. ActiveNoteFont is kept apart and is neither read nor
 * saved here. PNMPath must be filled before either write, since one stores it and the other builds
 * its file name from it.
 */
#include "notes/PNMSettings.h"

#include <QDir>

#include "platform/win/IniFile.h"
#include "platform/win/Registry.h"

namespace pnm {

TOptionen PNMOptionen;
TRichFont ActiveNoteFont;
QString PNMPath;

// Red sits in the lowest byte: 65535 is 0x00FFFF, which gives red 255, green 255 and blue 0. The
// top byte is ignored.
QColor ColorFromRef(quint32 ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

quint32 RefFromColor(const QColor& color)
{
    // A colour may be held in another model such as HSV, so it is converted before its parts are
    // read. Its alpha is dropped.
    const QColor c = color.toRgb();
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QFont TRichFont::toFont() const
{
    QFont f(name);
    // QFont accepts only point sizes above zero, and the stored size is read without limits. The
    // colour is not part of a QFont, so callers must pass it on separately.
    f.setPointSize(std::max(1, size));
    f.setBold(style.testFlag(FontStyle::Bold));
    f.setItalic(style.testFlag(FontStyle::Italic));
    f.setUnderline(style.testFlag(FontStyle::Underline));
    f.setStrikeOut(style.testFlag(FontStyle::StrikeOut));
    return f;
}

// Values are gathered in a local set that starts with the defaults and is assigned at the end. If
// the key cannot be opened, PNMOptionen therefore becomes all defaults, and OptionsOK is false
// after every call.
void ReadPNMSettings()
{
    TOptionen o;
    win::Registry reg;
    if (reg.openKey(kPNMRegistryKey, true)) {
        const auto integer = [&reg](const char* name, int def) {
            return reg.readInteger(QLatin1String(name)).value_or(def);
        };
        const auto boolean = [&reg](const char* name, bool def) {
            return reg.readBool(QLatin1String(name)).value_or(def);
        };
        o.Backcolor = quint32(integer("Backcolor", int(o.Backcolor)));
        // Damaged sizes or opacity would leave an invisible note: they are
        // kept within what the options dialog offers.
        o.StartWidth = std::clamp(integer("StartWidth", o.StartWidth), 50, 800);
        o.StartHeight = std::clamp(integer("StartHeight", o.StartHeight), 30, 600);
        o.TimerTime = integer("TimerTime", o.TimerTime);
        o.TimerStart = boolean("TimerStart", o.TimerStart);
        // The limits apply to the int before it is narrowed: 300 becomes 255 and -1 becomes 10,
        // where a plain cast would make 65535 of -1.
        o.AlphaBlend = quint16(std::clamp(integer("AlphaBlend", o.AlphaBlend), 10, 255));
        o.StayOnTop = boolean("StayOnTop", o.StayOnTop);
        const int position = integer("Position", o.Position);
        // Checked before narrowing as well, since 65536 would otherwise wrap to the valid cell 0.
        // Anything outside the grid falls back to 7, the default.
        o.Position = quint16(position >= 0 && position <= 8 ? position : 7);
        o.UseWave = boolean("UseWave", o.UseWave);
        o.WaveFile = reg.readString(QStringLiteral("WaveFile")).value_or(o.WaveFile);
        o.NoteFont.name = reg.readString(QStringLiteral("FontName")).value_or(o.NoteFont.name);
        o.NoteFont.size = integer("FontSize", o.NoteFont.size);
        o.NoteFont.style = IntToFontStyles(integer("FontStyle", 0));
        o.NoteFont.color = quint32(integer("FontColor", int(o.NoteFont.color)));
        reg.closeKey();
    }
    PNMOptionen = o;
}

// The value names must match those in ReadPNMSettings, or a setting silently returns to its
// default at the next start. PNMPath is the one value written here that is not read back there.
void WritePNMSettings()
{
    win::Registry reg;
    if (!reg.openKey(kPNMRegistryKey, true))
        return;
    const TOptionen& o = PNMOptionen;
    reg.writeString(QStringLiteral("PNMPath"), PNMPath);
    reg.writeInteger(QStringLiteral("Backcolor"), int(o.Backcolor));
    reg.writeInteger(QStringLiteral("StartWidth"), o.StartWidth);
    reg.writeInteger(QStringLiteral("StartHeight"), o.StartHeight);
    reg.writeInteger(QStringLiteral("TimerTime"), o.TimerTime);
    reg.writeBool(QStringLiteral("TimerStart"), o.TimerStart);
    reg.writeInteger(QStringLiteral("AlphaBlend"), o.AlphaBlend);
    reg.writeBool(QStringLiteral("StayOnTop"), o.StayOnTop);
    reg.writeInteger(QStringLiteral("Position"), o.Position);
    reg.writeBool(QStringLiteral("UseWave"), o.UseWave);
    reg.writeString(QStringLiteral("WaveFile"), o.WaveFile);
    reg.writeString(QStringLiteral("FontName"), o.NoteFont.name);
    reg.writeInteger(QStringLiteral("FontSize"), o.NoteFont.size);
    reg.writeInteger(QStringLiteral("FontStyle"), FontStylesToInt(o.NoteFont.style));
    reg.writeInteger(QStringLiteral("FontColor"), int(o.NoteFont.color));
    reg.closeKey();
}

// cleanPath collapses the double slash that arises when PNMPath already ends in one.
QString PNMIniPath()
{
    return QDir::cleanPath(PNMPath + QStringLiteral("/Pinnomat.ini"));
}

// The font goes into a section of its own under shorter key names. The return value and the error
// text both come from updateFile, the last step.
bool WritePNMIni(QString* error)
{
    win::IniFile ini(PNMIniPath());
    const TOptionen& o = PNMOptionen;
    const QString opt = QStringLiteral("OPTIONEN");
    ini.writeInteger(opt, QStringLiteral("Backcolor"), int(o.Backcolor));
    ini.writeInteger(opt, QStringLiteral("StartWidth"), o.StartWidth);
    ini.writeInteger(opt, QStringLiteral("StartHeight"), o.StartHeight);
    ini.writeInteger(opt, QStringLiteral("TimerTime"), o.TimerTime);
    ini.writeBool(opt, QStringLiteral("TimerStart"), o.TimerStart);
    ini.writeInteger(opt, QStringLiteral("AlphaBlend"), o.AlphaBlend);
    ini.writeBool(opt, QStringLiteral("StayOnTop"), o.StayOnTop);
    ini.writeInteger(opt, QStringLiteral("Position"), o.Position);
    ini.writeBool(opt, QStringLiteral("UseWave"), o.UseWave);
    ini.writeString(opt, QStringLiteral("WaveFile"), o.WaveFile);
    const QString rich = QStringLiteral("RICHEDIT");
    ini.writeString(rich, QStringLiteral("Name"), o.NoteFont.name);
    ini.writeInteger(rich, QStringLiteral("Size"), o.NoteFont.size);
    ini.writeInteger(rich, QStringLiteral("Style"), FontStylesToInt(o.NoteFont.style));
    ini.writeInteger(rich, QStringLiteral("Color"), int(o.NoteFont.color));
    return ini.updateFile(error);
}

} // namespace pnm
