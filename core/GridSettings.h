#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/Globals.h"
#include "core/IniWerte.h"
#include "core/TabellenSpalten.h"

class QListWidget;
namespace win {
class IniFile;
}

// Column layout of the address grid (MVGCfg.ini), the two number
// generators of the address numbers (NumGenCfg.dat in the data folder),
// the line form of a search template, and small helpers beside them.

// The designed columns of the address grid (94, all visible), without
// captions: a column's caption always comes from the field captions.
const TGridFelder& AdressGridDesign();
// Width of a designed column that keeps the field's own default width.
constexpr int kStandardSpaltenBreite = 64;

// "1" gives 1, "2" gives 2, any other text 0.
quint8 AlignStrToValue(const QString& text);
QString AlignValueToStr(int value);

// "<title alignment>;<title font style>;<alignment>;<font style>;<width>;"
QString ColumnValueText(const TGridFeld& feld);
// Takes the five numbers into feld; false (feld unchanged) when a part is
// no number or parts are missing.
[[nodiscard]] bool ParseColumnValue(const QString& text, TGridFeld& feld);

// The four keys per column of a grid section, as the address grid and the
// module grids store them. Reads one entry per column of aktuell (the
// grid as it stands, which gives the defaults); the caption comes from
// caption(field). An unknown field name or a malformed value makes the
// whole table fall back to aktuell (font colours stay). Returns false then.
bool LeseGridFelder(const win::IniFile& ini, const QString& sektion, TGridFelder& felder, const TGridFelder& aktuell,
                    const std::function<QString(const QString&)>& caption, TTabelle tabelle, const QString& herkunft);
void SchreibeGridFelder(win::IniFile& ini, const QString& sektion, const TGridFelder& felder);

QString MVGCfgPfad();
// GridFelder from MVGCfg.ini; the default of every key is the grid's
// current column (the designed one at start).
void ReadGridFelder(const TGridFelder& aktuell = AdressGridDesign());
[[nodiscard]] bool WriteGridFelder(QString* fehler = nullptr);

// The six keys of an ID generator section.
TIniWerte TIDGeneratorWerte(const QString& sektion, TTIDGenerator& generator);
QString NumGenCfgPfad();
void ReadNumGenCfg();
[[nodiscard]] bool WriteNumGenCfg(QString* fehler = nullptr);

// Eleven lines: eight "Field:<caption>[<operator>]<value>", then "VK:",
// "SW:" and "SetIndex:" with "1" or "0".
void SearchMaskToList(const TSearchMask& mask, QStringList& list);
// Throws EConvertError when an operator is no digit.
void ListToSearchMask(const QStringList& list, TSearchMask& mask);

// The temp folder with a trailing separator.
QString GetTempDir();
// Lets a list box scroll sideways far enough for its longest item plus 7 %
// of its width; returns the scroll width.
int SetListBoxScrollWidth(QListWidget* box);
