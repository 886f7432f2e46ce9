/*
 * Runs the export commands from the field dialog to the saved file. Both export functions first
 * post a pending edit, then show a modal field dialog that leaves its answer in shared settings
 * (exportEinstellung or SDExport), ask for a file name, let BuildCSVList fill the lines and hand
 * them to SpeichereExportDatei. Cancelling at one of these steps ends the command without a
 * message, and the chosen path is remembered only after a successful save. The field choice for a
 * record copy uses the same dialog class as the mail-merge export but writes no file.
 */
#include "output/DatenExport.h"

#include <QApplication>
#include <QDir>

#include "core/DaMoKR.h"
#include "core/Fehlercode.h"
#include "core/ListenU.h"
#include "core/shared/SharedStrings.h"
#include "output/CSVExportU.h"
#include "output/ExportForm.h"
#include "output/FeldAuswahlForm.h"
#include "output/TransferArten.h"
#include "output/TransferFortschritt.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/SaveFile.h"

namespace {

// The titles end with an open bracket that RunExport closes after the record name or count. The
// result texts begin with a blank because the number is put in front: 1 gives "1 Termin wurde ins
// Textformat exportiert.", while 0 or 2 takes the plural text.
struct ArtTexte {
    const char* titelText;
    const char* titelExcel;
    const char* eins;
    const char* mehr;
    // Null for addresses, whose name comes from KRDB. The other kinds must set it, because
    // datensatzName passes it straight to FieldByName.
    const char* nameFeld;
    int speicherFehler;
    ExportRegeln regeln;
};

const ArtTexte& texte(TransferArt art)
{
    // Indexed by int(art), so the rows must stand in the order of the TransferArt values, and a
    // new kind needs its own row here.
    static const ArtTexte t[] = {
        {" Feldauswahl - Adressen-Export: Textformat  (", " Feldauswahl - Adressen-Export: Excel-Format  (",
         " Adresse wurde ins Textformat exportiert.", " Adressen wurden ins Textformat exportiert.", nullptr, 585,
         ExportRegeln::Adressen},
        {" Feldauswahl - Termin-Export: Textformat  (", " Feldauswahl - Termin-Export: Excel-Format  (",
         " Termin wurde ins Textformat exportiert.", " Termine wurden ins Textformat exportiert.", "TerminArt", 5465,
         ExportRegeln::Termine},
        {" Feldauswahl - Aufgaben-Export: Textformat  (", " Feldauswahl - Aufgaben-Export: Excel-Format  (",
         " Aufgabe wurde ins Textformat exportiert.", " Aufgaben wurden ins Textformat exportiert.", "Aufgabe", 11445,
         ExportRegeln::Aufgaben},
        {" Feldauswahl - Notizen-Export: Textformat  (", " Feldauswahl - Notizen-Export: Excel-Format  (",
         " Notiz wurde ins Textformat exportiert.", " Notizen wurden ins Textformat exportiert.", "Notiz", 12425,
         ExportRegeln::Notizen},
    };
    return t[int(art)];
}

// Posts a pending edit; false when the post was refused.
bool postePending(db::Query& q)
{
    // A closed query, or one that is not being edited, has nothing to post and counts as success.
    if (!q.Active() || !q.Editing())
        return true;
    try {
        q.Post();
        return true;
    } catch (...) {
        // Any exception counts as a refusal. The callers then stop without a message of their own,
        // and the edit is not exported half-done.
        return false;
    }
}

QString datensatzName(TransferArt art, db::Query& q)
{
    // Addresses must leave here, before their null nameFeld would be used below. Without KRDB the
    // name is empty and the dialog title ends in "()".
    if (art == TransferArt::Adressen)
        return KRDB ? KRDB->GetDatensatzName(q) : QString();
    return QStringLiteral("1 Datensatz = ") + q.FieldByName(QLatin1String(texte(art).nameFeld)).AsString();
}

// Restores the cursor in the destructor, so it comes back even when building the lines throws. Qt
// stacks override cursors, so each set needs exactly one restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

SpeicherErgebnis SpeichereExportDatei(const QString& pfad, const QStringList& zeilen, bool mitKopf, QString* fehler)
{
    // Stays in force when the check finds no character outside Windows-1252; the user is then not
    // asked at all.
    ExportKodierung kodierung = ExportKodierung::Windows1252;
    const KodierungsPruefung p = PruefeKodierung(zeilen);
    if (p.zeichen > 0) {
        // The header is no record; name the record as the user counts them.
        const int datensatz = mitKopf ? p.ersteZeile - 1 : p.ersteZeile;
        const QString wo = datensatz <= 0 ? QStringLiteral("in der Kopfzeile")
                                          : QStringLiteral("im %1. Datensatz").arg(datensatz);
        const int antwort = ui::MessageDlg(
            QStringLiteral("%1 Zeichen der Exportdaten (zuerst %2) gibt es im Windows-Zeichensatz nicht.\r\r"
                           "Ja: Datei im UTF-8-Format (mit BOM) speichern\r"
                           "Nein: diese Zeichen durch \"?\" ersetzen\r"
                           "Abbrechen: keine Datei speichern")
                .arg(p.zeichen)
                .arg(wo),
            ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
        // Only Ja and Nein choose an encoding. Every other answer, such as closing the box,
        // returns before the file is touched and leaves fehler as it was.
        if (antwort == ui::mrYes)
            kodierung = ExportKodierung::Utf8MitBom;
        else if (antwort == ui::mrNo)
            kodierung = ExportKodierung::Windows1252Fragezeichen;
        else
            return SpeicherErgebnis::Abgebrochen;
    }
    return win::SaveToFile(pfad, ExportBytes(zeilen, kodierung), fehler) ? SpeicherErgebnis::Ok : SpeicherErgebnis::Fehler;
}

void RunExport(TransferArt art, int format, bool nurAktueller, QWidget* owner)
{
    // The edit has to be posted before the record count is shown and the lines are built, so that
    // both work on the stored record.
    db::Query* q = ArtQuery(art);
    if (!q || !postePending(*q))
        return;
    const TransferArtDaten& d = ArtDaten(art);
    const ArtTexte& t = texte(art);
    {
        // The dialog lives in its own block, so it is destroyed before the file dialog opens. What
        // the user chose is read afterwards from d.exportEinstellung, not from the dialog or its
        // return value.
        TExportF dialog(owner);
        dialog.Art = art;
        dialog.Format = format;
        // For twelve appointments in text format the title becomes " Feldauswahl - Termin-Export:
        // Textformat  (12 Exportdatensätze)"; for a single record its name stands in the brackets.
        const QString anfang = QString::fromUtf8(format == kExcelFormat ? t.titelExcel : t.titelText);
        dialog.setWindowTitle(nurAktueller ? anfang + datensatzName(art, *q) + u')'
                                           : anfang + QString::number(q->RecordCount()) + QStringLiteral(" Exportdatensätze)"));
        // Must be set before execModal, as it tells the rest of the program which dialog is open;
        // the line after the call puts back the idle value of the kind.
        ModalStatus = d.exportModal;
        ui::dialogs().execModal(dialog);
        ModalStatus = d.ruheModal;
    }
    if (!d.exportEinstellung->OK)
        return;

    const bool excel = format == kExcelFormat;
    const QString schluessel = excel ? QStringLiteral("Excel") : QStringLiteral("CSV");
    const int index = ExportPfadIndex(art, schluessel);
    // The kind's own path list comes first and the general ExportPfad, under the same index, is
    // the fallback. Only the folder of the path found is handed to the file dialog.
    QString letzte = PfadVon(*d.exportPfad, index);
    if (letzte.isEmpty())
        letzte = PfadVon(ExportPfad, index);
    QString filter;
    if (art == TransferArt::Adressen)
        filter = excel ? QStringLiteral("Excel-Format  (*.txt)|*.txt")
                       : QStringLiteral("Allgemeines Textformat  (*.csv)|*.csv|Allgemeines Textformat  (*.txt)|*.txt");
    else
        filter = excel ? QStringLiteral("Excel-Format  *.txt|*.txt") : QStringLiteral("Allgemeines Textformat  *.csv|*.csv");
    const QString titel = excel ? QStringLiteral("Exportdatei im Excel-Format speichern unter...")
                                : QStringLiteral("Exportdatei im allgemeinem Textformat speichern unter...");
    const QString datei = ui::dialogs().saveFileName(owner, titel, OrdnerVon(letzte), filter);
    if (datei.isEmpty())
        return;

    // The Excel format has a fixed separator and no text delimiter, so the user's choices for both
    // count only in the general text format.
    const QString sep = excel ? GetCSVSepChar(2) : GetCSVSepChar(d.exportEinstellung->CSVSep);
    const QString begr = excel ? QString() : GetCSVBegrenzungChar(d.exportEinstellung->CSVBegrenzung);
    QStringList zeilen;
    int count = 0;
    QString fehler;
    BuildErgebnis gebaut;
    {
        // The wait cursor and the progress window end with this block, before the message boxes
        // below appear.
        WaitCursor wait;
        TTransferFortschrittF fortschritt(owner);
        // The callback's result is the answer of Step, which goes back to BuildCSVList with each
        // progress report. The callback refers to the local window, so it may be used only during
        // this call.
        gebaut = BuildCSVList(t.regeln, *q, *d.exportFelder, nurAktueller, d.exportEinstellung->UseSteuersatz, sep,
                              begr, zeilen, count, [&](int total, int done) {
                                  return fortschritt.Step(total, done, QStringLiteral("im allgemeinen Textformat exportiert."));
                              }, &fehler);
        fortschritt.close();
    }
    if (gebaut == BuildErgebnis::Fehler) {
        // A half-built list is no export: write nothing and report no success.
        ui::MessageDlg(art == TransferArt::Adressen ? FehlercodeText(7550, QStringLiteral("Fehler beim Setzen der CSV-Liste."))
                                                    : FehlercodeText(7560, QStringLiteral("Fehler beim Setzen der Termin-CSV-Liste.")),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    if (gebaut == BuildErgebnis::Abgebrochen)
        return;
    const QString anzeige = QDir::toNativeSeparators(datei);
    const SpeicherErgebnis gespeichert = SpeichereExportDatei(datei, zeilen, d.exportEinstellung->UseSteuersatz, &fehler);
    if (gespeichert == SpeicherErgebnis::Abgebrochen)
        return;
    if (gespeichert == SpeicherErgebnis::Fehler) {
        ReportFehlercode(t.speicherFehler, anzeige + QStringLiteral("\rkonnte nicht erstellt werden."), Report::LogAndBox);
        return;
    }
    // Stored only now, so a failed or cancelled save leaves the old folder as the next suggestion.
    SetzePfad(*d.exportPfad, index, datei);
    ui::MessageDlg(anzeige + QStringLiteral("\rwurde erfolgreich erstellt.\r\r") + QString::number(count)
                       + QString::fromUtf8(count == 1 ? t.eins : t.mehr),
                   ui::MsgKind::Information, ui::BtnOk);
}

// Follows the steps of RunExport, but for addresses only, with SDExport as the shared settings and
// without a progress window.
void ExportSteuerdatei(int kind, bool nurAktueller, QWidget* owner)
{
    struct Format {
        const char* filter;
        const char* titel;
        const char* schluessel;
        const char* sep;
        const char* begr;
    };
    // Row kind - 1 belongs to the command: kind 4 picks index 3, Wordstar, the only row with a
    // comma as separator. The last row has an empty delimiter.
    static const Format formate[] = {
        {"MS-Word-Steuerdatei  (*.doc)|*.doc", "MS-Word-Steuerdatei speichern unter...", "WordSD", ";", "\""},
        {"Lotus-WordPro-Steuerdatei  (*.txt)|*.txt", "Lotus-WordPro-Steuerdatei speichern unter...", "WordProSD", ";", "\""},
        {"OpenOffice-Steuerdatei  (*.txt)|*.txt", "OpenOffice-Steuerdatei speichern unter...", "OpenOfficeSD", ";", "\""},
        {"Wordstar für Windows-Steuerdatei  (*.txt)|*.txt", "Wordstar für Windows-Steuerdatei speichern unter...",
         "WordstarSD", ",", "\""},
        {"Allg. Textformat Steuerdatei  (*.txt)|*.txt|Allgemeines Textformat  (*.csv)|*.csv",
         "Steuerdatei im allgemeinem Textformat speichern unter...", "TextformatSD", ";", ""},
    };
    // Keeps kind - 1 within the five rows; other values end the command without a message.
    if (kind < 1 || kind > 5)
        return;
    db::Query* q = ArtQuery(TransferArt::Adressen);
    if (!q || !postePending(*q))
        return;
    SDExport.Aktuell = nurAktueller;
    // Cleared before the dialog, or an Ok left from an earlier export would pass for consent when
    // the user cancels this one.
    SDExport.Ok = false;
    {
        TFieldSelectF dialog(owner);
        dialog.Art = TransferArt::Adressen;
        dialog.Verwendung = 1;
        dialog.setWindowTitle(nurAktueller ? QStringLiteral(" Feldauswahl - Export: Steuerdatei   (") + datensatzName(TransferArt::Adressen, *q) + u')'
                                           : QStringLiteral(" Feldauswahl - Export: Steuerdatei   (") + QString::number(q->RecordCount())
                                                 + QStringLiteral(" Exportdatensätze)"));
        ModalStatus = 6;
        ui::dialogs().execModal(dialog);
        ModalStatus = 0;
    }
    if (!SDExport.Ok)
        return;
    const Format& f = formate[kind - 1];
    const int index = ExportPfadIndex(TransferArt::Adressen, QLatin1String(f.schluessel));
    // Titles and filters hold umlauts and are therefore read as UTF-8; the path keys are plain
    // ASCII, so Latin-1 is enough for them.
    const QString datei = ui::dialogs().saveFileName(owner, QString::fromUtf8(f.titel),
                                                     OrdnerVon(PfadVon(ExportPfad, index)), QString::fromUtf8(f.filter));
    if (datei.isEmpty())
        return;
    SDExport.Trenner = QString::fromUtf8(f.sep);
    SDExport.Begrenzung = QString::fromUtf8(f.begr);
    // This file gets its header line in every case, so BuildCSVList and SpeichereExportDatei below
    // are both given true as well. The three must agree.
    SDExport.Steuersatz = true;
    QStringList zeilen;
    int count = 0;
    const BuildErgebnis gebaut = BuildCSVList(ExportRegeln::Steuerdatei, *q, SteuerdateiFelder, nurAktueller, true,
                                              SDExport.Trenner, SDExport.Begrenzung, zeilen, count);
    // No progress callback was passed, so there is no progress window from which the user could
    // stop the building, and only the error is handled.
    if (gebaut == BuildErgebnis::Fehler) {
        ui::MessageDlg(FehlercodeText(7570, QStringLiteral("Fehler beim Erstellen der Daten für die Steuerdatei.")),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    const QString anzeige = QDir::toNativeSeparators(datei);
    QString fehler;
    const SpeicherErgebnis gespeichert = SpeichereExportDatei(datei, zeilen, true, &fehler);
    if (gespeichert == SpeicherErgebnis::Abgebrochen)
        return;
    if (gespeichert == SpeicherErgebnis::Fehler) {
        ReportFehlercode(595, anzeige + QStringLiteral("\rkonnte nicht erstellt werden."), Report::LogAndBox);
        return;
    }
    ui::MessageDlg(anzeige + QStringLiteral("\rwurde erfolgreich erstellt.\r\r") + QString::number(count)
                       + QStringLiteral(" Adressen wurden in die Steuerdatei exportiert."),
                   ui::MsgKind::Information, ui::BtnOk);
    SetzePfad(ExportPfad, index, datei);
}

// Returns nothing: the caller finds the answer in the OK of the kind's copy settings. It is
// cleared first, so an earlier consent does not count again.
void ShowKopieFeldauswahl(TransferArt art, const QString& datensatz, QWidget* owner)
{
    static const char* const namen[] = {"Adresskopie", "Terminkopie", "Taskkopie", "Notekopie"};
    TAdresskopie& kopie = *ArtDaten(art).kopie;
    kopie.OK = false;
    TFieldSelectF dialog(owner);
    dialog.Art = art;
    // 0 marks the choice for a record copy; ExportSteuerdatei sets 1 on the same dialog class.
    dialog.Verwendung = 0;
    dialog.setWindowTitle(QStringLiteral(" Feldauswahl   [%1]   von  ").arg(QLatin1String(namen[int(art)])) + datensatz);
    ui::dialogs().execModal(dialog);
}
