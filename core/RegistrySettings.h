#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// Settings kept in the registry: the per-user key (data folder, where the
// INI files lie, whether settings are saved, panels, registered databases,
// the multi-database set-up, the backup reminder) and the per-machine key
// of the user administration. No registry failure is reported: a key that
// cannot be opened leaves the variables as they are (reading) or writes
// nothing (writing).

extern const QString kRegistryMirvelo;   // SOFTWARE\Tovarek\Mirvelo
extern const QString kRegistryUserAdmin; // SOFTWARE\Tovarek\System\Mvuadm\V1x

// Read first at start; DBPath is kept when the value is missing.
void ReadRegistrySettings();
// Written at close, whatever SaveSettings says. The caller first takes
// TaskPanelHeight, TaskPanelVisible, InfoPanelVisible and ToolBarVisible
// from the live panels. False when the key could not be written.
bool WriteRegistrySettings();

// The user administration (read-only open, so it works without
// administrator rights). A missing key leaves UserAdmin as it is.
void ReadUserAdminSettings();
// False without rights to the per-machine key; nothing is shown.
bool WriteUserAdminSettings();

// HKCU SOFTWARE\Tovarek\Belvastern_ZRT, value BVZRTPath (the older
// address program's data folder); empty when missing.
QString ReadBVZRTPath();

// The main window's placement: our own 44-byte form (all little-endian
// 32-bit: length 44, flags, show state, minimised x/y, maximised x/y,
// normal left/top/right/bottom) in the binary value MainForm.
struct TFensterPlatz {
    enum Zustand : quint32 { Normalzustand = 1, Minimiert = 2, Maximiert = 3 };
    quint32 Flags = 0;
    quint32 Anzeige = Normalzustand;
    QPoint MinPos;
    QPoint MaxPos;
    QRect Normal; // the restored geometry
};
QByteArray EncodeFensterPlatz(const TFensterPlatz& platz);
// std::nullopt for a value of another length or a broken one.
std::optional<TFensterPlatz> DecodeFensterPlatz(const QByteArray& bytes);
std::optional<TFensterPlatz> ReadMainFormPlacement();
bool WriteMainFormPlacement(const TFensterPlatz& platz);
// Without a stored placement: (0, 0) on screens at most 1024 pixels wide,
// else (10, 10); 1024 x 740.
QRect StandardMainFormRect(int bildschirmBreite);
