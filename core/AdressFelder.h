#pragma once

#include <QString>

#include <span>

// The address editor of the main window as one table: every numbered entry
// control EDBEdit<n> with its label panel BPanel<n>, the field it shows, its
// kind, and where it sits. The window builds its controls from this table,
// and every routine that walks the controls by number finds them here.

constexpr int AnzahlEDBEdits = 95;

enum class TEditArt {
    DropDown,     // data-bound combo box with a pick list
    Simple,       // data-bound combo box without a list (typed only)
    Edit,         // data-bound single-line edit
    ReadOnlyEdit, // calculated value, shown only
    Memo,
    CheckBox,     // inside a small panel of its own
    Label,        // system data, shown only
};

// Pages of the address editor (PageControl2), and the block above them.
enum TEditorSeite : int {
    SeiteKopf = -1,
    SeiteAdresse = 0,
    SeiteAdresse2,
    SeitePostadresse,
    SeiteDaten,
    SeiteTelefon,
    SeiteKontakt,
    SeitePersoenlich,
    SeiteTextBild,
    SeiteZuordnung,
    SeiteZusatz,
    SeiteSystemdaten,
};
constexpr int AnzahlEditorSeiten = 11;

// Tab captions of the eleven pages.
QString EditorSeitenTitel(int seite);

struct TAdressFeld {
    int Nr;           // EDBEdit<Nr>, BPanel<Nr>
    const char* Feld; // data field of the address query
    TEditArt Art;
    int Seite;        // TEditorSeite
    int Zeile;        // row on its page
    int Spalte;       // column group on its page (0, 1, 2)
    bool Auswahl;     // has a pick list and its ". . ." button SP<Feld>
};

// The 95 controls in number order.
std::span<const TAdressFeld> AdressFelder();
const TAdressFeld* AdressFeldByNr(int nr);
// Letter case of the field name is ignored.
const TAdressFeld* AdressFeldByName(const QString& feld);

// The seven weekday fields NDBEdit1 .. NDBEdit7 of the page "- Daten": each
// sits beside the calculated age field of its date.
struct TWochentagFeld {
    int Nr;            // NDBEdit<Nr>
    const char* Feld;  // WTGeburtstag, ...
    const char* Neben; // the age field it follows
};
std::span<const TWochentagFeld> WochentagFelder();

QString EDBEditName(int nr);
QString BPanelName(int nr);
QString NDBEditName(int nr);
// "SP" + field name: the pick-list button of a field.
QString AuswahlButtonName(const QString& feld);
// The field whose caption names a pick-list button: the second fields of a
// group use the first field's caption (Strasse2 -> Strasse, Tel2 -> PTel).
QString AuswahlButtonCaptionFeld(const QString& feld);
