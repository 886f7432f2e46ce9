#pragma once

#include <QString>
#include <QStringList>

#include "core/DatenTransfer.h"
#include "core/Globals.h"

namespace db {
class Query;
}

// What differs between the four kinds of the export and the import, as
// data: one table per kind, so the engines and dialogs have no branch per kind.

// Import settings of one kind (detected characters, the link dialog's choices).
struct TCSVImport {
    int CSVSep = 0;
    int CSVBegrenzung = 0;
    bool Ok = false;
    bool ASCIIKonvertierung = false;
    bool UseSteuersatz = false;
};

extern TCSVImport CSVImport, TerminCSVImport, TaskCSVImport, NoteCSVImport;
extern TEintraege TerminImportFelder, TaskImportFelder, NoteImportFelder;

struct TransferArtDaten {
    TransferArt art;
    QString tabelle;            // file of the table ("KRDaten.db")
    QString name;               // the kind in captions ("Adressen", "Termin", ...)
    TEintraege* exportFelder;
    TCSVExport* exportEinstellung;
    TEintraege* importFelder;
    TCSVImport* importEinstellung;
    TExportPfad* exportPfad;
    TExportPfad* importPfad;
    TGridFelder* grid;
    TAdresskopie* kopie;
    int exportModal;            // ModalStatus while the export dialog shows
    int ruheModal;              // ModalStatus of the window otherwise
};

const TransferArtDaten& ArtDaten(TransferArt art);

// The kind's caption list ("caption=field" lines; FelderListe for addresses).
const QStringList& CaptionListe(TransferArt art);
// Field name of a caption and back, by the kind's list.
QString ArtCaptionToFeld(TransferArt art, const QString& caption);
QString ArtFeldToCaption(TransferArt art, const QString& feld);

// Index of the key "CSV", "Excel", "ESDSchema" and "ISDSchema" in the path
// records (the address records and the module records differ in order).
int ExportPfadIndex(TransferArt art, const QString& schluessel);
int ImportPfadIndex(TransferArt art, const QString& schluessel);

// The query the kind's window shows (KRDB.QMain, KRTermin.QTermin, ...);
// nullptr while its data module does not exist.
db::Query* ArtQuery(TransferArt art);

// The kind of the import that filled the rejected-record list.
extern TransferArt ImportArt;
