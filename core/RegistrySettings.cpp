/*
 * Moves the program's settings between the Windows registry and global variables.
 * ReadRegistrySettings and WriteRegistrySettings cover the per-user options, while the UserAdmin
 * pair works on a machine-wide key. The writers store whatever the globals hold at that moment, so
 * the matching reader has to run first or stored values are replaced by the globals' initial ones.
 * The main window's placement lies under the per-user key as one binary block, which
 * EncodeFensterPlatz and DecodeFensterPlatz convert. Reader and writer must agree on the name and
 * the type of each value they share.
 */
#include "core/RegistrySettings.h"

#include <QtEndian>

#include "core/DateCalc.h"
#include "core/Globals.h"
#include "platform/db/Reuse.h"
#include "platform/win/Clock.h"
#include "platform/win/Registry.h"

const QString kRegistryMirvelo = QStringLiteral("SOFTWARE\\Tovarek\\Mirvelo");
const QString kRegistryUserAdmin = QStringLiteral("SOFTWARE\\Tovarek\\System\\Mvuadm\\V1x");

namespace {

// Eleven 32-bit numbers of 4 bytes each. The figure is also stored as the first number of the
// block and checked when decoding.
constexpr int kPlatzBytes = 44;

// This and the next two helpers return def when the registry object delivers no value, so a first
// start runs on the defaults given at the calls.
QString str(const win::Registry& reg, const QString& name, const QString& def)
{
    return reg.readString(name).value_or(def);
}

bool boolean(const win::Registry& reg, const QString& name, bool def)
{
    return reg.readBool(name).value_or(def);
}

int integer(const win::Registry& reg, const QString& name, int def)
{
    return reg.readInteger(name).value_or(def);
}

// Builds the value name for further database n: mdba(2, "FA_") followed by "3" gives
// "V-MDBA_2-FA_3". Reading and writing both use it, so a change here loses the settings already
// stored.
QString mdba(int n, const char* name)
{
    return QStringLiteral("V-MDBA_%1-").arg(n) + QLatin1String(name);
}

QString digit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// If the key cannot be opened, all globals keep their present values; the defaults below are not
// applied in that case.
void ReadRegistrySettings()
{
    win::Registry reg(win::RegistryScope::CurrentUser);
    if (!reg.openKey(kRegistryMirvelo, true))
        return;
    // Unlike the settings below, DBPath has no default here: without a stored value it keeps what
    // it already holds.
    if (const auto pfad = reg.readString(QStringLiteral("DBPath")))
        DBPath = *pfad;
    const QString local = str(reg, QStringLiteral("LocalIni"), QStringLiteral("1"));
    // Only "0", "2" and "3" are taken over; any other text, for example "7", counts as 1.
    LocalIni = local == QLatin1String("0") ? 0 : local == QLatin1String("2") ? 2 : local == QLatin1String("3") ? 3 : 1;
    IniPath = str(reg, QStringLiteral("IniPath"), QString());
    NetDir = str(reg, QStringLiteral("NetDir"), QStringLiteral("0")) == QLatin1String("1") ? 1 : 0;
    Optionen.AutoOpenSUS = str(reg, QStringLiteral("AutoOpenSUS"), QStringLiteral("1")) == QLatin1String("1");
    Optionen.SaveSettings = boolean(reg, QStringLiteral("SaveSettings"), true);
    TaskPanelHeight = integer(reg, QStringLiteral("TaskPanelHeight"), 130);
    TaskPanelVisible = boolean(reg, QStringLiteral("TaskPanelVisible"), true);
    InfoPanelVisible = boolean(reg, QStringLiteral("InfoPanelVisible"), true);
    ToolBarVisible = boolean(reg, QStringLiteral("ToolBarVisible"), true);
    Optionen.HyperlinkNamensListe = boolean(reg, QStringLiteral("HyperlinkNamensListe"), true);
    // "DBReuse" = "0" turns off what the database engine keeps for reuse
    // (as MIRVELO_DB_REUSE=0 does); only read, never written.
    if (str(reg, QStringLiteral("DBReuse"), QStringLiteral("1")) == QLatin1String("0"))
        db::SetReuse(false);
    Vorausschau.Termindaten = Word(integer(reg, QStringLiteral("Termindaten"), 1));
    Vorausschau.Taskdaten = Word(integer(reg, QStringLiteral("Taskdaten"), 1));
    Vorausschau.Notedaten = Word(integer(reg, QStringLiteral("Notedaten"), 1));
    // The index is part of the value name, starting with RegDB0. Reordering the array would
    // therefore assign stored entries to other places.
    for (std::size_t i = 0; i < RegDB.size(); ++i)
        RegDB[i] = str(reg, QStringLiteral("RegDB%1").arg(i), QString());
    // Counts from 1, so element 0 of MDBA is neither read here nor written by
    // WriteRegistrySettings.
    for (int n = 1; n <= kMDBAAnzahl; ++n)
        MDBA[std::size_t(n)] = str(reg, QStringLiteral("MDBA_%1").arg(n), QString());
    Optionen.UseMultiDBA = boolean(reg, QStringLiteral("UseMultiDBA"), false);
    Optionen.MultiDBA_Anzeigen = boolean(reg, QStringLiteral("MultiDBA_Anzeigen"), true);
    for (int n = 1; n <= kMDBAAnzahl; ++n) {
        TMDBAVorausschau& v = MDBAVorausschau[std::size_t(n)];
        // One switch per date kind, numbered from 0; a kind without a stored value is switched on.
        for (int m = 0; m < kDatumsArten; ++m)
            v.FA[std::size_t(m)] = boolean(reg, mdba(n, "FA_") + QString::number(m), true);
        v.TermineAuflisten = boolean(reg, mdba(n, "TermineAuflisten"), true);
        v.TerminDaten = Word(integer(reg, mdba(n, "TerminDaten"), 1));
        v.NoteAuflisten = boolean(reg, mdba(n, "NoteAuflisten"), true);
        v.NoteDaten = Word(integer(reg, mdba(n, "NoteDaten"), 1));
        v.TaskAuflisten = boolean(reg, mdba(n, "TaskAuflisten"), true);
        v.TaskDaten = Word(integer(reg, mdba(n, "TaskDaten"), 1));
    }
    // Without a stored BackupBekannt the presence of BackupDate decides. This has to be asked of
    // the registry itself, because BackupDate below falls back to today and then no longer shows
    // whether a date was stored.
    BackupRestore.BackupBekannt =
        boolean(reg, QStringLiteral("BackupBekannt"), reg.valueExists(QStringLiteral("BackupDate")));
    BackupRestore.BackupDate = integer(reg, QStringLiteral("BackupDate"), DateToSerial(win::Today()));
    BackupRestore.RemindForBackup = boolean(reg, QStringLiteral("RemindForBackup"), true);
    BackupRestore.NextBackup = integer(reg, QStringLiteral("NextBackup"), 30);
    Optionen.ShowFirmaInNamensliste = boolean(reg, QStringLiteral("ShowFirmaInNamensliste"), true);
    ETKPos.Lead = integer(reg, QStringLiteral("ETKPos_Lead"), 0);
}

// Returns false when the key cannot be opened; otherwise the result is that of closing the key.
bool WriteRegistrySettings()
{
    win::Registry reg(win::RegistryScope::CurrentUser);
    if (!reg.openKey(kRegistryMirvelo, true))
        return false;
    reg.writeString(QStringLiteral("DBPath"), DBPath);
    // LocalIni, NetDir and AutoOpenSUS are written as text, not as numbers or booleans, because
    // the reader fetches them with readString and compares characters.
    reg.writeString(QStringLiteral("LocalIni"), QString::number(LocalIni));
    reg.writeString(QStringLiteral("IniPath"), IniPath);
    reg.writeString(QStringLiteral("NetDir"), QString::number(NetDir));
    reg.writeString(QStringLiteral("AutoOpenSUS"), digit(Optionen.AutoOpenSUS));
    reg.writeBool(QStringLiteral("SaveSettings"), Optionen.SaveSettings);
    reg.writeInteger(QStringLiteral("TaskPanelHeight"), TaskPanelHeight);
    reg.writeBool(QStringLiteral("TaskPanelVisible"), TaskPanelVisible);
    reg.writeBool(QStringLiteral("InfoPanelVisible"), InfoPanelVisible);
    reg.writeBool(QStringLiteral("ToolBarVisible"), ToolBarVisible);
    reg.writeBool(QStringLiteral("HyperlinkNamensListe"), Optionen.HyperlinkNamensListe);
    reg.writeInteger(QStringLiteral("Termindaten"), Vorausschau.Termindaten);
    reg.writeInteger(QStringLiteral("Taskdaten"), Vorausschau.Taskdaten);
    reg.writeInteger(QStringLiteral("Notedaten"), Vorausschau.Notedaten);
    for (std::size_t i = 0; i < RegDB.size(); ++i)
        reg.writeString(QStringLiteral("RegDB%1").arg(i), RegDB[i]);
    for (int n = 1; n <= kMDBAAnzahl; ++n)
        reg.writeString(QStringLiteral("MDBA_%1").arg(n), MDBA[std::size_t(n)]);
    reg.writeBool(QStringLiteral("UseMultiDBA"), Optionen.UseMultiDBA);
    reg.writeBool(QStringLiteral("MultiDBA_Anzeigen"), Optionen.MultiDBA_Anzeigen);
    // Must mirror the loop in ReadRegistrySettings: a field added to one of them needs the same
    // name and type in the other.
    for (int n = 1; n <= kMDBAAnzahl; ++n) {
        const TMDBAVorausschau& v = MDBAVorausschau[std::size_t(n)];
        for (int m = 0; m < kDatumsArten; ++m)
            reg.writeBool(mdba(n, "FA_") + QString::number(m), v.FA[std::size_t(m)]);
        reg.writeBool(mdba(n, "TermineAuflisten"), v.TermineAuflisten);
        reg.writeInteger(mdba(n, "TerminDaten"), v.TerminDaten);
        reg.writeBool(mdba(n, "NoteAuflisten"), v.NoteAuflisten);
        reg.writeInteger(mdba(n, "NoteDaten"), v.NoteDaten);
        reg.writeBool(mdba(n, "TaskAuflisten"), v.TaskAuflisten);
        reg.writeInteger(mdba(n, "TaskDaten"), v.TaskDaten);
    }
    // The date is written even if it is only today's fallback. From then on BackupBekannt, stored
    // with it, carries the answer and the mere presence of a date no longer counts.
    reg.writeInteger(QStringLiteral("BackupDate"), BackupRestore.BackupDate);
    reg.writeBool(QStringLiteral("BackupBekannt"), BackupRestore.BackupBekannt);
    reg.writeBool(QStringLiteral("RemindForBackup"), BackupRestore.RemindForBackup);
    reg.writeInteger(QStringLiteral("NextBackup"), BackupRestore.NextBackup);
    reg.writeInteger(QStringLiteral("ETKPos_Lead"), ETKPos.Lead);
    // Written for use outside these functions; ReadRegistrySettings does not load it back.
    reg.writeString(QStringLiteral("MVPath"), ProgPath);
    return reg.closeKey();
}

// Opened read-only, since ordinary Windows users may usually read the machine-wide key but not
// change it. If it cannot be opened, UserAdmin stays as it is.
void ReadUserAdminSettings()
{
    win::Registry reg(win::RegistryScope::LocalMachine);
    if (!reg.openKeyReadOnly(kRegistryUserAdmin))
        return;
    UserAdmin.MP = str(reg, QStringLiteral("MP"), QString());
    UserAdmin.UP = str(reg, QStringLiteral("UP"), QString());
    // A missing value reads as empty text and so gives 0, as does everything except "1".
    UserAdmin.AL = str(reg, QStringLiteral("AL"), QString()) == QLatin1String("1") ? 1 : 0;
    UserAdmin.UA = str(reg, QStringLiteral("UA"), QString()) == QLatin1String("1");
    // The test is reversed compared with UA: only "0" switches this off, so a missing value means
    // on.
    UserAdmin.UseMLIfNoUser = str(reg, QStringLiteral("UseMLIfNoUser"), QString()) != QLatin1String("0");
    UserAdmin.BMP = str(reg, QStringLiteral("BMP"), QString());
}

// Writing below the local machine key normally needs administrator rights; without them opening
// fails and the caller gets false.
bool WriteUserAdminSettings()
{
    win::Registry reg(win::RegistryScope::LocalMachine);
    if (!reg.openKey(kRegistryUserAdmin, true))
        return false;
    reg.writeString(QStringLiteral("MP"), UserAdmin.MP);
    reg.writeString(QStringLiteral("UP"), UserAdmin.UP);
    reg.writeString(QStringLiteral("AL"), QString::number(UserAdmin.AL));
    reg.writeString(QStringLiteral("UA"), digit(UserAdmin.UA));
    reg.writeString(QStringLiteral("UseMLIfNoUser"), digit(UserAdmin.UseMLIfNoUser));
    // Only a changed built-in master password is stored; without the value
    // the program's default digest applies.
    if (UserAdmin.BMP.isEmpty())
        reg.deleteValue(QStringLiteral("BMP"));
    else
        reg.writeString(QStringLiteral("BMP"), UserAdmin.BMP);
    return reg.closeKey();
}

// An empty result stands both for a key that cannot be opened and for a missing value.
QString ReadBVZRTPath()
{
    win::Registry reg(win::RegistryScope::CurrentUser);
    if (!reg.openKey(QStringLiteral("SOFTWARE\\Tovarek\\Belvastern_ZRT"), true))
        return {};
    return str(reg, QStringLiteral("BVZRTPath"), QString());
}

// Order of the numbers: block size, flags, show state, minimized position, maximized position,
// then left, top, right and bottom of the normal rectangle.
QByteArray EncodeFensterPlatz(const TFensterPlatz& platz)
{
    const QRect& r = platz.Normal;
    // Right and bottom are stored as the edge just past the window. QRect::right() would be one
    // less: left 10 and width 1024 must give 1034, not 1033.
    const qint32 werte[11] = {kPlatzBytes,       qint32(platz.Flags), qint32(platz.Anzeige),
                              platz.MinPos.x(),  platz.MinPos.y(),    platz.MaxPos.x(),
                              platz.MaxPos.y(),  r.left(),            r.top(),
                              r.left() + r.width(), r.top() + r.height()};
    // The buffer may start uninitialized because the loop fills all 44 bytes. The fixed
    // little-endian order keeps the block independent of the processor.
    QByteArray bytes(kPlatzBytes, Qt::Uninitialized);
    for (int i = 0; i < 11; ++i)
        qToLittleEndian<qint32>(werte[i], bytes.data() + 4 * i);
    return bytes;
}

std::optional<TFensterPlatz> DecodeFensterPlatz(const QByteArray& bytes)
{
    // Has to come before the loop, which reads 44 bytes without further checks.
    if (bytes.size() != kPlatzBytes)
        return std::nullopt;
    qint32 w[11];
    for (int i = 0; i < 11; ++i)
        w[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    // Rejects a block with a wrong size entry or an empty or reversed rectangle; left 10 with
    // right 10 is refused.
    if (w[0] != kPlatzBytes || w[9] <= w[7] || w[10] <= w[8])
        return std::nullopt;
    TFensterPlatz platz;
    platz.Flags = quint32(w[1]);
    platz.Anzeige = quint32(w[2]);
    platz.MinPos = QPoint(w[3], w[4]);
    platz.MaxPos = QPoint(w[5], w[6]);
    // Reverses the encoding: edges 10 and 1034 give back the width 1024.
    platz.Normal = QRect(QPoint(w[7], w[8]), QSize(w[9] - w[7], w[10] - w[8]));
    return platz;
}

// Gives nullopt alike for a missing key, a missing value and a block that fails decoding, so
// callers need only one fallback.
std::optional<TFensterPlatz> ReadMainFormPlacement()
{
    win::Registry reg(win::RegistryScope::CurrentUser);
    if (!reg.openKeyReadOnly(kRegistryMirvelo))
        return std::nullopt;
    const std::optional<QByteArray> wert = reg.readBinary(QStringLiteral("MainForm"));
    return wert ? DecodeFensterPlatz(*wert) : std::nullopt;
}

bool WriteMainFormPlacement(const TFensterPlatz& platz)
{
    win::Registry reg(win::RegistryScope::CurrentUser);
    if (!reg.openKey(kRegistryMirvelo, true))
        return false;
    reg.writeBinary(QStringLiteral("MainForm"), EncodeFensterPlatz(platz));
    return reg.closeKey();
}

// Up to a screen width of 1024 the window starts at the corner, as a margin would push it over the
// edge; at 1280 it starts at 10, 10. The size is the same in both cases.
QRect StandardMainFormRect(int bildschirmBreite)
{
    const int rand = bildschirmBreite <= 1024 ? 0 : 10;
    return QRect(rand, rand, 1024, 740);
}
