/*
 * Ties keys of a settings file to the variables that hold them and moves the values both ways. The
 * builders make table rows holding a raw pointer to the variable; reading and writing walk such a
 * table and choose the file accessor from the pointer's type. A read error is remembered by file
 * name once it was told, and saving consults the same memory, so MeldeIniLesefehler has to run
 * before SchreibeIniDatei for a refused file to be left alone. The path helpers choose the file's
 * place from LocalIni.
 */
#include "core/IniWerte.h"

#include <QDir>
#include <QSet>

#include "core/ListenU.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/IniFile.h"

namespace {

// The row keeps the address of feld, so the variable must outlive the table. The default has to
// match the pointer: bool for bool*, QString for QString*, int for the others; LeseIniWerte
// fetches it with std::get, which throws on a mismatch.
template <typename T>
TIniWert make(const QString& sektion, const QString& schluessel, T& feld, TIniWert::Vorgabe standard)
{
    return TIniWert{sektion, schluessel, TIniWert::Feld(&feld), std::move(standard), true};
}

} // namespace

TIniWert IniB(const QString& sektion, const QString& schluessel, bool& feld, bool standard)
{
    return make(sektion, schluessel, feld, standard);
}

TIniWert IniI(const QString& sektion, const QString& schluessel, int& feld, int standard)
{
    return make(sektion, schluessel, feld, standard);
}

TIniWert IniW(const QString& sektion, const QString& schluessel, Word& feld, int standard)
{
    return make(sektion, schluessel, feld, standard);
}

TIniWert IniW(const QString& sektion, const QString& schluessel, qint16& feld, int standard)
{
    return make(sektion, schluessel, feld, standard);
}

TIniWert IniS(const QString& sektion, const QString& schluessel, QString& feld, const QString& standard)
{
    return make(sektion, schluessel, feld, standard);
}

TIniWert IniF(const QString& sektion, const QString& schluessel, FontStyles& feld, int standard)
{
    return make(sektion, schluessel, feld, standard);
}

TIniWert NurLesen(TIniWert wert)
{
    wert.Schreiben = false;
    return wert;
}

namespace {

// One set for the whole program run, shared by the reporting and the saving function; names are
// added and never removed.
QSet<QString>& gemeldet()
{
    static QSet<QString> dateien;
    return dateien;
}

} // namespace

void MeldeIniLesefehler(const win::IniFile& ini)
{
    if (ini.readError().isEmpty() || gemeldet().contains(ini.fileName()))
        return;
    // Entered before the message is shown, so a further read of the same file while it is still up
    // stays silent.
    gemeldet().insert(ini.fileName());
    ProtokollMessageDlg(ini.readError() + QStringLiteral("\rEs gelten die Standardeinstellungen; die Datei bleibt "
                                                         "unverändert."),
                        ui::MsgKind::Warning, ui::BtnOk, 0);
}

bool SchreibeIniDatei(win::IniFile& ini, QString* fehler)
{
    // A read error that was not told yet does not stop here: such a file still goes to updateFile,
    // whose result then counts.
    if (!ini.readError().isEmpty() && gemeldet().contains(ini.fileName()))
        return true;
    return ini.updateFile(fehler);
}

void LeseIniWerte(const win::IniFile& ini, const TIniWerte& werte)
{
    for (const TIniWert& w : werte) {
        const QString& s = w.Sektion;
        const QString& k = w.Schluessel;
        std::visit(
            [&](auto* feld) {
                using T = std::remove_pointer_t<decltype(feld)>;
                // The narrowing happens after the read: 70000 in the file reaches a Word field as
                // 70000 - 65536 = 4464. Range checks are therefore the caller's job and see only
                // the narrowed number.
                if constexpr (std::is_same_v<T, bool>)
                    *feld = ini.readBool(s, k, std::get<bool>(w.Standard));
                else if constexpr (std::is_same_v<T, QString>)
                    *feld = ini.readString(s, k, std::get<QString>(w.Standard));
                else if constexpr (std::is_same_v<T, FontStyles>)
                    *feld = IntToFontStyles(ini.readInteger(s, k, std::get<int>(w.Standard)));
                else // the 16-bit fields keep the low bits, as the file's readers always did
                    *feld = T(ini.readInteger(s, k, std::get<int>(w.Standard)));
            },
            w.Ziel);
    }
}

void SchreibeIniWerte(win::IniFile& ini, const TIniWerte& werte)
{
    for (const TIniWert& w : werte) {
        if (!w.Schreiben)
            continue;
        const QString& s = w.Sektion;
        const QString& k = w.Schluessel;
        std::visit(
            [&](auto* feld) {
                using T = std::remove_pointer_t<decltype(feld)>;
                if constexpr (std::is_same_v<T, bool>)
                    ini.writeBool(s, k, *feld);
                else if constexpr (std::is_same_v<T, QString>)
                    ini.writeString(s, k, *feld);
                else if constexpr (std::is_same_v<T, FontStyles>)
                    ini.writeInteger(s, k, FontStylesToInt(*feld));
                else
                    ini.writeInteger(s, k, int(*feld));
            },
            w.Ziel);
    }
}

void LeseIniListe(const win::IniFile& ini, const QString& sektion, const QStringList& schluessel, QStringList& liste)
{
    // Emptied first, then filled with one entry per key, so position i belongs to key i. A missing
    // key leaves an empty entry instead of shifting those behind it.
    liste.clear();
    for (const QString& k : schluessel)
        liste << ini.readString(sektion, k, QString());
}

void SchreibeIniListe(win::IniFile& ini, const QString& sektion, const QStringList& schluessel, const QStringList& liste)
{
    // The keys set the length: value(i) gives an empty string past the end of a short list, and
    // surplus entries are not written.
    for (qsizetype i = 0; i < schluessel.size(); ++i)
        ini.writeString(sektion, schluessel.at(i), liste.value(i));
}

QString PfadPlusDatei(const QString& ordner, const QString& datei)
{
    // cleanPath folds doubled separators, so "/a/b/" and "x.ini" give "/a/b/x.ini". An empty
    // folder would give "/x.ini", so callers test for that first.
    return QDir::cleanPath(ordner + QLatin1Char('/') + datei);
}

QString IniDateiPfad(const QString& dateiname, const QString& datenordner)
{
    // A folder not known yet must not become the file-system root: the
    // bare name then goes to the Windows folder, as with location 0.
    const auto imOrdner = [&](const QString& ordner) { return ordner.isEmpty() ? dateiname : PfadPlusDatei(ordner, dateiname); };
    switch (LocalIni) {
    case 1:
        return imOrdner(ProgPath);
    case 2:
        return imOrdner(datenordner);
    case 3:
        return imOrdner(IniPath);
    default:
        return dateiname; // the INI functions place a bare name in the Windows folder
    }
}
