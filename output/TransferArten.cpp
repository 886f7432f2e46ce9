/*
 * Maps a transfer kind to the globals, caption list, path index and query that belong to it.
 * ArtDaten hands out pointers into global state, so a change made through them reaches the other
 * users of those globals. The caption functions send addresses to their own converters and the
 * other three kinds through CaptionListe. ArtQuery depends on the data modules KRDB and KRTermin
 * existing at the time of the call.
 */
#include "output/TransferArten.h"

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"

TCSVImport CSVImport, TerminCSVImport, TaskCSVImport, NoteCSVImport;
TEintraege TerminImportFelder, TaskImportFelder, NoteImportFelder;
TransferArt ImportArt = TransferArt::Adressen;

const TransferArtDaten& ArtDaten(TransferArt art)
{
    // The rows must stand in the numeric order of TransferArt: the kind is used directly as the
    // index, and the art stored in a row is not compared.
    static const TransferArtDaten daten[] = {
        {TransferArt::Adressen, QStringLiteral("KRDaten.db"), QStringLiteral("Adressen"), &AdresseExportFelder,
         &CSVExport, &AdresseImportFelder, &CSVImport, &ExportPfad, &ImportPfad, &GridFelder, &Adresskopie, 5, 0},
        {TransferArt::Termine, QStringLiteral("MVTermin.db"), QStringLiteral("Termin"), &TerminExportFelder,
         &TerminCSVExport, &TerminImportFelder, &TerminCSVImport, &TerminExportPfad, &TerminImportPfad,
         &TerminGridFelder, &Terminkopie, 205, 200},
        {TransferArt::Aufgaben, QStringLiteral("MVTask.db"), QStringLiteral("Aufgaben"), &TaskExportFelder,
         &TaskCSVExport, &TaskImportFelder, &TaskCSVImport, &TaskExportPfad, &TaskImportPfad, &TaskGridFelder,
         &Taskkopie, 405, 400},
        {TransferArt::Notizen, QStringLiteral("MVNote.db"), QStringLiteral("Notizen"), &NoteExportFelder,
         &NoteCSVExport, &NoteImportFelder, &NoteCSVImport, &NoteExportPfad, &NoteImportPfad, &NoteGridFelder,
         &Notekopie, 605, 600},
    };
    return daten[int(art)];
}

const QStringList& CaptionListe(TransferArt art)
{
    switch (art) {
    case TransferArt::Termine: return TerminFelder;
    case TransferArt::Aufgaben: return TaskFelder;
    case TransferArt::Notizen: return NoteFelder;
    default: return FelderListe;
    }
}

QString ArtCaptionToFeld(TransferArt art, const QString& caption)
{
    if (art == TransferArt::Adressen)
        return CaptionToFeldName(caption);
    return ListCaptionToFeldName(caption, CaptionListe(art));
}

QString ArtFeldToCaption(TransferArt art, const QString& feld)
{
    if (art == TransferArt::Adressen)
        return FeldNameToCaption(feld);
    return ListFeldNameToCaption(feld, CaptionListe(art));
}

int ExportPfadIndex(TransferArt, const QString& schluessel)
{
    // The modules keep the first seven keys of the address record in the same order.
    static const QStringList keys{QStringLiteral("dBASE"), QStringLiteral("WinAB"), QStringLiteral("Fritz"),
                                  QStringLiteral("CSV"), QStringLiteral("ISDSchema"), QStringLiteral("ESDSchema"),
                                  QStringLiteral("Excel"), QStringLiteral("WordSD"), QStringLiteral("WordProSD"),
                                  QStringLiteral("OpenOfficeSD"), QStringLiteral("WordstarSD"),
                                  QStringLiteral("TextformatSD")};
    // The match is case-sensitive and an unlisted key gives -1, so check before indexing. "CSV"
    // gives 3 and "Excel" 6, whatever the kind.
    return int(keys.indexOf(schluessel));
}

int ImportPfadIndex(TransferArt art, const QString& schluessel)
{
    static const QStringList adressen{QStringLiteral("dBASE"), QStringLiteral("WinAB"), QStringLiteral("Fritz"),
                                      QStringLiteral("CSV"), QStringLiteral("ISDSchema")};
    // Without WinAB and Fritz the later keys move up: "CSV" is 3 for addresses but 1 here, and
    // "Fritz" gives -1.
    static const QStringList module{QStringLiteral("dBASE"), QStringLiteral("CSV"), QStringLiteral("ISDSchema")};
    return int((art == TransferArt::Adressen ? adressen : module).indexOf(schluessel));
}

db::Query* ArtQuery(TransferArt art)
{
    if (art == TransferArt::Adressen)
        return KRDB ? &KRDB->QMain : nullptr;
    // One check covers the three module queries, as they are members of the same object; the
    // returned pointer is valid only while that object lives.
    if (!KRTermin)
        return nullptr;
    switch (art) {
    case TransferArt::Termine: return &KRTermin->QTermin;
    case TransferArt::Aufgaben: return &KRTermin->QTask;
    default: return &KRTermin->QNote;
    }
}
