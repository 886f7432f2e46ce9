#pragma once

#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>

// The geometry of envelopes and label sheets: the formats as one table in
// millimetres and the rules that place the blocks on them. Pure functions,
// so the setups, the reports and the tests share one source.

// Nearest integer, a half going to the even one (positions and font sizes
// are rounded so everywhere).
int RundeN(double x);

// ---- Envelopes

// Index 0 is the user's own size; 1 to 6 the standard formats.
struct TUmschlagFormat {
    const char* text;
    int breite; // long side
    int hoehe;  // short side
};
constexpr int kUmschlagFormate = 7;
constexpr int kUmschlagDL = 3;
const std::array<TUmschlagFormat, kUmschlagFormate>& UmschlagFormate();

// Limits of the user's own size.
constexpr int kUmschlagBreiteMin = 150, kUmschlagBreiteMax = 390;
constexpr int kUmschlagHoeheMin = 100, kUmschlagHoeheMax = 280;

// The automatic layout of an envelope of w x h mm: positions as the setup
// shows them (mm from the envelope's corner), font sizes in points.
struct TUmschlagAuto {
    QPoint empfaenger;
    QPoint zusatz;
    QPoint absender;
    int fontAbsender = 0, fontEmpfaenger = 0, fontZusatz = 0;
    int vorschauAbsender = 0, vorschauEmpfaenger = 0, vorschauZusatz = 0; // preview label sizes
};
TUmschlagAuto UmschlagAutomatik(int w, int h);

// The position fields of the envelope setup and their limits on w x h.
enum class TUmschlagPosFeld { AbsenderLeft, AbsenderTop, EmpfaengerLeft, EmpfaengerTop, ZusatzLeft, ZusatzTop };
struct TPosGrenzen {
    int minimum = 0;       // typed
    int minimumSpin = 0;   // spun down
    int maximum = 0;       // typed
    int maximumSpin = 0;   // spun up
};
TPosGrenzen UmschlagPosGrenzen(TUmschlagPosFeld feld, int w, int h);
// A typed value put into its limits.
int UmschlagPosTippen(TUmschlagPosFeld feld, int wert, int w, int h);
// One spin step (+1 or -1) from wert, within the spin limits.
int UmschlagPosSpin(TUmschlagPosFeld feld, int wert, int schritt, int w, int h);
// Fehlercode of a field's "not a number" message (2040 ... 2090).
int UmschlagPosFehlercode(TUmschlagPosFeld feld);

// Line step of the recipient preview for a font size (mm).
int UmschlagVorschauZeilenabstand(int fontsize, int h);
// Line step of the printed blocks: the font size halved, rounded (mm).
int UmschlagZeilenabstand(int fontsize);

// Font limits of the three blocks (points).
constexpr int kFontAbsenderMin = 8, kFontAbsenderMax = 16;
constexpr int kFontEmpfaengerMin = 10, kFontEmpfaengerMax = 30;
constexpr int kFontZusatzMin = 10, kFontZusatzMax = 40;

// The picture's size when it keeps its proportions: from the picture's own
// size, shrunk in steps of 1.01 until both sides fit the frame, or grown
// in such steps until one side reaches it; rounded. Computed directly, so
// an empty or huge picture cannot stall; an empty picture takes the frame.
QSize PassendeBildgroesse(QSizeF bild, QSizeF rahmen);

// Where the picture goes (mm from the envelope's corner) for its corner
// (0 top left, 1 bottom left, 2 top right, 3 bottom right) and margins.
QPoint UmschlagBildPosition(int ausrichtung, QSize bild, int w, int h, int left, int top, int right, int bottom);

// ---- Label sheets (all A4 portrait)

struct TEtikettFormat {
    const char* text;
    float bandbreite;   // label width plus the column gap
    float hoehe;
    float spaltenabstand;
    int spalten;
    float randLinks;
    float randOben;
    int zelleBreite, zelleHoehe; // preview cell in preview pixels (mm)
    int zeilen;                  // rows per sheet (preview rows)
};
constexpr int kEtikettFormate = 14;
constexpr int kEtikettFormatStandard = 4;
const std::array<TEtikettFormat, kEtikettFormate>& EtikettFormate();
// The format at index, the standard one for an index out of range.
const TEtikettFormat& EtikettFormat(int index);
// Index of the format with this list text, -1 when none.
int EtikettFormatIndex(const QString& text);

// Automatic font sizes by columns: address and sender.
struct TEtikettFonts {
    int adresse;
    int absender;
};
TEtikettFonts EtikettAutoFonts(int spalten);

// Cells are numbered down each column, then the next column: the 0-based
// cell's row and column on a sheet of zeilen rows.
QPoint EtikettZelle(int index, int zeilen);

// The label lines' tops in mm within a label of height h: line 0 is the
// sender (only with mitAbsender), lines 1 to 7 the address.
double EtikettZeileTop(int zeile, double h, bool mitAbsender);
// Left edge of the lines within the label (mm) for a left margin.
double EtikettTextLinks(double randLinks);
// The sender indent: blanks for lead blanks of the address font.
int EtikettAbsenderEinzug(int lead, int fontsize, int absFontsize);

// ---- Report designer files

constexpr const char* kReportEndung = ".qr2";
