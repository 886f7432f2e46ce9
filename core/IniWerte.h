#pragma once

#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

#include "core/Globals.h"

namespace win {
class IniFile;
}

// One key of a settings file bound to the variable that holds it, with
// its default. The settings readers and writers are tables of these, so
// a key is named once for reading and writing alike.
struct TIniWert {
    using Feld = std::variant<bool*, int*, Word*, qint16*, QString*, FontStyles*>;
    using Vorgabe = std::variant<bool, int, QString>;

    QString Sektion;
    QString Schluessel;
    Feld Ziel;
    Vorgabe Standard;
    bool Schreiben = true; // false: read, but never written (hand-set values survive)
};
using TIniWerte = std::vector<TIniWert>;

// Builders: B Boolean ("1"/"0"), I integer, W 16-bit, S string, F font
// style as its stored integer.
TIniWert IniB(const QString& sektion, const QString& schluessel, bool& feld, bool standard);
TIniWert IniI(const QString& sektion, const QString& schluessel, int& feld, int standard);
TIniWert IniW(const QString& sektion, const QString& schluessel, Word& feld, int standard);
TIniWert IniW(const QString& sektion, const QString& schluessel, qint16& feld, int standard);
TIniWert IniS(const QString& sektion, const QString& schluessel, QString& feld, const QString& standard = QString());
TIniWert IniF(const QString& sektion, const QString& schluessel, FontStyles& feld, int standard);
// Not written by the writer.
TIniWert NurLesen(TIniWert wert);

// A settings file that could not be read (too large, no regular file, no
// access): logged, and told once per file and program run; its keys then
// read as their defaults and the file stays as it is.
void MeldeIniLesefehler(const win::IniFile& ini);
// Writes the file back, but not one whose refusal the user was told of
// ("die Datei bleibt unverändert"): that is left alone and counts as done.
[[nodiscard]] bool SchreibeIniDatei(win::IniFile& ini, QString* fehler);

// Reads every key with its default (a missing file, section or key gives it).
void LeseIniWerte(const win::IniFile& ini, const TIniWerte& werte);
// Writes every key that is to be written, in table order.
void SchreibeIniWerte(win::IniFile& ini, const TIniWerte& werte);

// String keys of one section into a list, in key order (remembered paths).
void LeseIniListe(const win::IniFile& ini, const QString& sektion, const QStringList& schluessel, QStringList& liste);
void SchreibeIniListe(win::IniFile& ini, const QString& sektion, const QStringList& schluessel, const QStringList& liste);

// Where an INI file of the program lies, by LocalIni: 0 and other values
// the bare name (the Windows folder), 1 the program folder, 2 the data
// folder given, 3 IniPath.
QString IniDateiPfad(const QString& dateiname, const QString& datenordner);
// Joins a folder and a file name with one separator.
QString PfadPlusDatei(const QString& ordner, const QString& datei);
