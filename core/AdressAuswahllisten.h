#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

#include "core/Globals.h"

struct TAdressEditor;

// The pick lists of the address editor: their files, their place in a
// TListen record (the program's own Listen, or the address viewer's copy
// from a further folder), built-in contents and the fields they fill.
struct TAuswahlliste {
    const char* Datei;
    QStringList& (*Liste)(TListen& listen);
    bool Sortiert;
    void (*Vorgabe)(QStringList& liste); // when the file is missing; nullptr: the list stays empty
    std::array<const char*, 6> Felder;
    const char* Titel;
};
// In loading order.
const std::vector<TAuswahlliste>& AdressAuswahllisten();
// S_Kontakt1 .. 4: written after the other lists, read last.
const std::vector<TAuswahlliste>& AdressKontaktlisten();

// Where a list file of a folder lies (an existing file is found whatever
// the case of its name).
QString ListenDateiIn(const QString& ordner, const QString& datei);
// Loads a list from its file in ordner when that exists. Without a file a
// list with a built-in content gets it (never a second copy); any other
// list is emptied, or keeps what it has when neuLaden.
void LadeAuswahlliste(const TAuswahlliste& a, TListen& listen, const QString& ordner, bool neuLaden);

// Fills the editor's combo box of a field with a list, keeping its value.
void FillAdressCombosOfField(const TAdressEditor& editor, const QString& feld, const QStringList& liste);
// Every list combo box of the editor from listen; the country boxes from
// the program's own country list.
void FillAdressCombos(const TAdressEditor& editor, TListen& listen);
