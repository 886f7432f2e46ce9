/*
 * Imports text files into the four kinds of records and deals with the records that were broken
 * off. RunImport leads the way: it posts a pending edit, opens the table exclusively, has the user
 * pick a file and link its columns, and passes an ImportAuftrag to RunImportAuftrag, which adds
 * the callbacks and calls ImportCSV. The table is then released and the view refreshed before the
 * summary, the error list and the offer of a new overview follow. Counters, error list, current
 * kind and last order are shared globals, so one import must end before the next begins. Small
 * guard objects undo flags, reminder and window state on every way out.
 */
#include "output/DatenImport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/ModulFenster.h"
#include "core/shared/SharedStrings.h"
#include "output/CSVExportU.h"
#include "output/ExportSchema.h"
#include "output/ImportFehlerForm.h"
#include "output/ImportForm.h"
#include "output/TransferArten.h"
#include "output/TransferFortschritt.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

// Outlives the import with its fields, settings and header line, but without a hold on the file.
// It belongs to the current error list and is reset when CheckImportFehlerListe deletes that list
// after showing it.
ImportAuftrag LetzterImport;

namespace {

// Each title ends in a backslash, and RunImport appends the bare file name. Like the two tables
// below it is indexed by int(art), so the order must follow TransferArt.
const char* const kTitel[] = {" Feldverbindungsdesigner - Adressenimport: Textformat -  ...\\",
                              " Feldverbindungsdesigner - Terminimport: Textformat -  ...\\",
                              " Feldverbindungsdesigner - Aufgabenimport: Textformat -  ...\\",
                              " Feldverbindungsdesigner - Notizimport: Textformat -  ...\\"};
const char* const kFortschritt[] = {"des Textformates importiert.", "der Termindaten importiert.",
                                    "der Aufgabendaten importiert.", "der Notizdaten importiert."};
// One step of 200 per kind, the same spacing ShowImportFehlerListe uses for its own value.
const int kLinkModal[] = {9, 209, 409, 609};

// The bulk flags of the kind, set for the time of an import.
struct BulkFlags {
    // The destructor resets the flags even when ImportCSV throws. It writes fixed values instead
    // of the earlier ones, so two objects for the same kind must not be nested: the inner one
    // would end the bulk state too soon.
    explicit BulkFlags(TransferArt art) : m_art(art) { setze(true); }
    ~BulkFlags() { setze(false); }
    // The two flags of a kind move in opposite directions: while the operation is marked as
    // running, its field or table events are off.
    void setze(bool an)
    {
        switch (m_art) {
        case TransferArt::Adressen:
            DBOperationActive = an;
            FieldEventsActive = !an;
            break;
        case TransferArt::Termine:
            TerminReorgRunning = an;
            TerminEventsOn = !an;
            break;
        case TransferArt::Aufgaben:
            TaskReorgRunning = an;
            TaskEventsOn = !an;
            break;
        case TransferArt::Notizen:
            NoteReorgRunning = an;
            NoteEventsOn = !an;
            break;
        }
    }
    TransferArt m_art;
};

// Unlike its namesake in the export, a missing query counts as success here, because RunImport can
// work without one and checks q again wherever it uses it.
bool postePending(db::Query* q)
{
    if (!q || !q->Active() || !q->Editing())
        return true;
    try {
        q->Post();
        return true;
    } catch (...) {
        return false;
    }
}

bool oeffneExklusiv(TransferArt art)
{
    // A data module that does not exist has nothing to open and counts as success. Addresses
    // belong to KRDB, the other three kinds to KRTermin, which opens only the table concerned.
    switch (art) {
    case TransferArt::Adressen: return !KRDB || KRDB->OpenExclusive();
    case TransferArt::Termine: return !KRTermin || KRTermin->OpenTerminExclusive();
    case TransferArt::Aufgaben: return !KRTermin || KRTermin->OpenTaskExclusive();
    case TransferArt::Notizen: return !KRTermin || KRTermin->OpenNoteExclusive();
    }
    return false;
}

void schliesseExklusiv(TransferArt art)
{
    // The counterpart of oeffneExklusiv, with the same null checks. RunImport calls it only after
    // a successful open.
    switch (art) {
    case TransferArt::Adressen:
        if (KRDB)
            KRDB->CloseExclusive();
        break;
    case TransferArt::Termine:
        if (KRTermin)
            KRTermin->CloseTerminExclusive();
        break;
    case TransferArt::Aufgaben:
        if (KRTermin)
            KRTermin->CloseTaskExclusive();
        break;
    case TransferArt::Notizen:
        if (KRTermin)
            KRTermin->CloseNoteExclusive();
        break;
    }
}

// New addresses as the data module starts them, without touching its window.
void adressDefaults(db::DataSet& ds)
{
    // A field missing from the table is skipped, so the list may name more fields than a table
    // has.
    for (const char* feld : {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"})
        if (db::Field* f = ds.FindField(QLatin1String(feld)))
            f->SetAsBoolean(false);
    if (Optionen.Landvorgabe)
        if (db::Field* f = ds.FindField(QStringLiteral("Land")))
            f->SetAsString(Optionen.Heimatland);
}

// The appointment reminder reads the table being imported: it waits
// until the import is over.
class ReminderPause {
public:
    // For other kinds, or without a timer, m_lief stays false and the destructor does nothing.
    explicit ReminderPause(TransferArt art)
    {
        if (art != TransferArt::Termine || !KRTermin || !KRTermin->TTReminder)
            return;
        // Read before stop, so that a reminder which was already off is not switched on after the
        // import.
        m_lief = KRTermin->TTReminder->isActive();
        KRTermin->TTReminder->stop();
        // Stopping the timer is not enough: the open query would still be using the table that is
        // about to be opened exclusively.
        KRTermin->QTReminder.Close();
    }
    ~ReminderPause()
    {
        if (m_lief && KRTermin && KRTermin->TTReminder)
            KRTermin->TTReminder->start();
    }
    // A copy would start the timer a second time, possibly while the import is still running.
    ReminderPause(const ReminderPause&) = delete;
    ReminderPause& operator=(const ReminderPause&) = delete;

private:
    bool m_lief = false;
};

// The calling window's frame: Ende runs once Beginn has run, whatever happens between.
class RahmenLauf {
public:
    explicit RahmenLauf(const TImportRahmen& rahmen) : m_rahmen(rahmen) {}
    ~RahmenLauf()
    {
        // Without Beginn there is nothing to undo, for example when the file dialog was cancelled.
        // An exception must not leave a destructor: during stack unwinding it would end the
        // program.
        if (m_begonnen && m_rahmen.Ende) {
            try {
                m_rahmen.Ende();
            } catch (...) {
                // The window puts its list back on its next command.
            }
        }
    }
    void Beginn()
    {
        // Set before the call, so Ende also runs when Beginn fails halfway.
        m_begonnen = true;
        if (m_rahmen.Beginn)
            m_rahmen.Beginn();
    }
    RahmenLauf(const RahmenLauf&) = delete;
    RahmenLauf& operator=(const RahmenLauf&) = delete;

private:
    // Only a reference: the frame given by the caller must outlive this object.
    const TImportRahmen& m_rahmen;
    bool m_begonnen = false;
};

DuplikatAntwort frage(const QString& text, int nr, TransferArt art)
{
    // The window shows the match it asks about.
    if (db::Query* q = ArtQuery(art); q && q->Active()) {
        // A failed search is ignored, as the question can be answered without the record in view.
        try {
            q->Locate(QStringLiteral("Nr"), nr);
        } catch (...) {
        }
    }
    // Repeats until there is a real answer. The help button comes back as mrNone, and closing the
    // box ends in the default branch as Geschlossen.
    while (true) {
        const int r = ui::MessageDlg(text, ui::MsgKind::Confirmation,
                                     ui::BtnYes | ui::BtnNo | ui::BtnRetry | ui::BtnIgnore | ui::BtnNoToAll | ui::BtnHelp);
        switch (r) {
        case ui::mrYes: return DuplikatAntwort::Ja;
        case ui::mrNo: return DuplikatAntwort::Nein;
        case ui::mrRetry: return DuplikatAntwort::Wiederholen;
        case ui::mrIgnore: return DuplikatAntwort::Ignorieren;
        case ui::mrNoToAll: return DuplikatAntwort::AlleNein;
        case ui::mrNone:
            ShowHelpContext(720); // Hilfe keeps the question
            continue;
        default: return DuplikatAntwort::Geschlossen;
        }
    }
}

} // namespace

// Fills in the callbacks that ImportCSV uses to reach the user, then runs it. Question, error box
// and, where available, the defaults of a new record are set in each run; the progress callback
// only with mitFortschritt.
ImportEnde RunImportAuftrag(ImportAuftrag& auftrag, bool mitFortschritt, const QString& text, QWidget* owner)
{
    const TransferArt art = auftrag.art;
    auftrag.frage = [art](const QString& t, int nr) { return frage(t, nr, art); };
    auftrag.fehler = [](const QString& t) { ui::MessageDlg(t, ui::MsgKind::Error, ui::BtnOk); };
    // Addresses get their own start values, which leave the window alone. The other kinds reuse
    // the AfterInsert handler of their query; if there is none, neuerDatensatz stays as the caller
    // left it.
    if (art == TransferArt::Adressen)
        auftrag.neuerDatensatz = adressDefaults;
    else if (db::Query* q = ArtQuery(art); q && q->AfterInsert)
        auftrag.neuerDatensatz = q->AfterInsert;
    BulkFlags flags(art);
    std::unique_ptr<TTransferFortschrittF> fortschritt;
    if (mitFortschritt) {
        fortschritt = std::make_unique<TTransferFortschrittF>(owner);
        // Captures the local window and the text by reference although the order belongs to the
        // caller, so the callback is valid only until this function returns.
        auftrag.fortschritt = [&](int total, int done) { return fortschritt->Step(total, done, text); };
    }
    const ImportEnde ende = ImportCSV(auftrag);
    if (fortschritt)
        fortschritt->close();
    return ende;
}

// Returns true when the new import may start. Nein deletes the list and goes on, Ja shows it
// first, and Abbrechen or closing the box keeps the list and stops the import.
bool CheckImportFehlerListe(const QString& kindName, QWidget* owner)
{
    if (ImportFehlerListe.isEmpty())
        return true;
    const int r = ui::MessageDlg(QStringLiteral("In der Liste für abgebrochene Importdatensätze befinden sich noch Daten.\r"
                                                "Beim Start eines neuen Importvorgangs werden diese gelöscht.\r\r"
                                                "Möchten Sie diese Daten vor dem Löschen einsehen?"),
                                 ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
    if (r == ui::mrNo) {
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
        return true;
    }
    if (r != ui::mrYes)
        return false;
    ShowImportFehlerListe(owner);
    // The new import starts: the list goes, whatever the window did.
    ImportFehlerListe.clear();
    ImportFehlerKopf = false;
    LetzterImport = {};
    // The list is already deleted at this point; cancelling here stops only the new import.
    return ui::MessageDlg(QStringLiteral("Der angewählte ") + UpperCaseUmlaut(kindName)
                              + QStringLiteral("-Importvorgang wird jetzt fortgesetzt."),
                          ui::MsgKind::Information, ui::BtnOk | ui::BtnCancel)
           == ui::mrOk;
}

void ShowImportFehlerListe(QWidget* owner)
{
    bool nochmal = true;
    while (nochmal) {
        TImportFehlerF fenster(owner);
        fenster.Fill();
        // The list can be opened from several places, so the former value is kept and put back
        // instead of a fixed idle value.
        const int vorher = ModalStatus;
        // Index 2, the tasks, gives 21 + 200 * 2 = 421.
        ModalStatus = 21 + 200 * int(ImportArt);
        ui::dialogs().execModal(fenster);
        // Read while the window still exists. The next round builds a new window, whose Fill takes
        // up the changed list.
        ModalStatus = vorher;
        // A direct import from this window asked for the new list: it
        // shows once the old window and its record editor have closed.
        nochmal = fenster.NeuAnzeigen;
    }
}

// Returns true only if the user wants to see the error list. With listeDanach the list is not
// opened here and the caller has to show it; otherwise it has already been shown and closed on
// return.
bool ShowImportSummary(QWidget* owner, bool listeDanach)
{
    // Help comes back as mrNone and brings the same box up again; any other answer goes on.
    while (ui::MessageDlg(ImportSummaryText(ImportZaehler), ui::MsgKind::Information, ui::BtnOk | ui::BtnHelp) == ui::mrNone)
        ShowHelpContext(875);
    if (ImportZaehler.Abgebrochen <= 0 || ImportFehlerListe.isEmpty())
        return false;
    int r;
    while ((r = ui::MessageDlg(QStringLiteral("Die abgebrochenen Datensätze wurden in einer Liste abgelegt.\r"
                                              "Möchten Sie diese Liste jetzt einsehen?"),
                               ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnHelp))
           == ui::mrNone)
        ShowHelpContext(875);
    if (r != ui::mrYes)
        return false;
    if (!listeDanach)
        ShowImportFehlerListe(owner);
    return true;
}

void RunImport(TransferArt art, QWidget* owner, const TImportRahmen& rahmen)
{
    db::Query* q = ArtQuery(art);
    if (!postePending(q))
        return;
    if (art == TransferArt::Adressen && !CheckImportFehlerListe(QStringLiteral("Textformat"), owner))
        return;
    if (art == TransferArt::Termine && !CheckImportFehlerListe(QStringLiteral("Termin"), owner))
        return;
    // Set only after the check above: the leftover list belongs to the previous import, and its
    // window derives ModalStatus from the old ImportArt.
    ImportArt = art;
    const TransferArtDaten& d = ArtDaten(art);
    // Must stand before oeffneExklusiv, so the reminder has let go of the table. On each return
    // below, its destructor starts the timer again if it was running.
    ReminderPause reminder(art);
    if (!oeffneExklusiv(art))
        return;
    // Remembers the current record by its Nr, so the view can return to it after the refresh. An
    // empty or closed query gives an invalid value, and the search is skipped.
    const QVariant nr = q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("Nr")).Value() : QVariant();
    bool importiert = false;
    {
        // Declared outside the try, so Ende runs after schliesseExklusiv but before the refresh,
        // on success as well as after a caught error.
        RahmenLauf fenster(rahmen);
        try {
            const int index = ImportPfadIndex(art, QStringLiteral("CSV"));
            const QString filter =
                art == TransferArt::Adressen
                    ? QStringLiteral("Text-Import-Formate (*.csv, *.txt, *.doc)|*.csv;*.txt;*.doc|Allgemeines Textformat  "
                                     "*.csv|*.csv|Allgemeines Textformat  *.txt|*.txt|MS-Word Steuerdateien  *.doc|*.doc|Alle "
                                     "Dateien *.*|*.*")
                    : QStringLiteral("Text-Import-Formate (*.csv, *.txt)|*.csv;*.txt;*.doc|Allgemeines Textformat  "
                                     "*.csv|*.csv|Allgemeines Textformat  *.txt|*.txt|Alle Dateien *.*|*.*");
            const QString datei = ui::dialogs().openFileName(owner, QStringLiteral("Allgemeines Textformat öffnen"),
                                                             OrdnerVon(PfadVon(*d.importPfad, index)), filter);
            if (!datei.isEmpty()) {
                fenster.Beginn();
                // The file is read a piece at a time, here and by the import.
                auto csv = std::make_shared<CSVDatei>(datei);
                // Remembered as soon as the file is opened, so the folder is kept even if the user
                // cancels the field links.
                SetzePfad(*d.importPfad, index, datei);
                if (!csv->Hinweis().isEmpty())
                    ui::MessageDlg(csv->Hinweis(), ui::MsgKind::Information, ui::BtnOk);
                if (csv->Leer()) {
                    ui::MessageDlg(QStringLiteral("Die Datei enthält keine Informationen zum Importieren."),
                                   ui::MsgKind::Information, ui::BtnOk);
                } else {
                    const QString kopf = csv->ErsteZeile();
                    TCSVImport& einst = *d.importEinstellung;
                    // The separator is detected from the header line alone; a negative result
                    // means that none was recognised, and nothing is imported.
                    einst.CSVSep = DetectCSVSep(kopf);
                    if (einst.CSVSep < 0) {
                        ui::MessageDlg(QStringLiteral("Das Feld-Trennzeichen entspricht nicht der Definition.\rDie Datei "
                                                      "kann deshalb nicht importiert werden."),
                                       ui::MsgKind::Error, ui::BtnOk);
                    } else {
                        einst.CSVBegrenzung = DetectCSVBegrenzung(kopf);
                        const QString sep = GetCSVSepChar(einst.CSVSep);
                        ParseImportHeader(*d.importFelder, kopf, sep, einst.CSVBegrenzung);
                        // Needs both separator and delimiter, so it can run only after they have
                        // been detected. The header is counted too, hence the - 1 below: 5 gives 4
                        // records.
                        const qsizetype anzahl = csv->Anzahl(sep, einst.CSVBegrenzung);
                        QStringList spalten;
                        for (const TEintrag& e : *d.importFelder)
                            spalten << e.Caption;
                        {
                            TImportF dialog(owner);
                            dialog.Art = art;
                            dialog.AnzahlDatensaetze = int(anzahl) - 1;
                            dialog.TitelText = QString::fromUtf8(kTitel[int(art)]) + QFileInfo(datei).fileName();
                            dialog.SetSpalten(spalten);
                            ModalStatus = kLinkModal[int(art)];
                            ui::dialogs().execModal(dialog);
                            ModalStatus = d.ruheModal;
                        }
                        // einst refers to the shared settings, so the dialog's answer and its
                        // other choices are visible here after the dialog has gone.
                        if (einst.Ok) {
                            // The conversion is chosen only in the dialog, after the header was
                            // read, so the file is opened again with it. The header kept for
                            // LetzterImport then comes from the converted file.
                            if (einst.ASCIIKonvertierung)
                                csv = std::make_shared<CSVDatei>(datei, true);
                            ImportAuftrag auftrag;
                            auftrag.art = art;
                            auftrag.ordner = DBPath;
                            auftrag.datei = csv;
                            auftrag.felder = *d.importFelder;
                            auftrag.einstellung = einst;
                            // The direct import of a corrected record needs the header only.
                            LetzterImport = auftrag;
                            LetzterImport.datei.reset();
                            QString kopfSatz;
                            // Goes back to the beginning, so the next read delivers the header and
                            // not a later record.
                            csv->Anfang(sep, einst.CSVBegrenzung);
                            csv->Naechster(kopfSatz);
                            LetzterImport.zeilen = {kopfSatz};
                            RunImportAuftrag(auftrag, true, QString::fromUtf8(kFortschritt[int(art)]), owner);
                            // Not reached after an exception, so a failed import shows no summary
                            // and calls no hook, though the table is still closed and refreshed.
                            importiert = true;
                        }
                    }
                }
            }
        } catch (const std::exception&) {
            static const int codes[] = {570, 5470, 11515, 12450};
            static const char* const texte[] = {"Fehler beim Importieren von CSV-Daten.", "Fehler beim Import von Termindaten.",
                                                "Fehler beim Import von Aufgabendaten.", "Fehler beim Import von Notizdaten."};
            ReportFehlercode(codes[int(art)], QString::fromUtf8(texte[int(art)]), Report::LogAndBox);
        }
        // Stands behind the catch so that it runs after errors too. The table has to be released
        // before the window gets its list back and the query is refreshed.
        schliesseExklusiv(art);
    }
    if (q && q->Active()) {
        // The import is over by now; a failed refresh or search affects only the view and must not
        // hide the summary.
        try {
            q->Refresh();
            if (nr.isValid() && !nr.isNull())
                q->Locate(QStringLiteral("Nr"), nr);
        } catch (...) {
        }
    }
    if (!importiert)
        return;
    // The hook runs only when records were added or replaced, and before the summary, so its work
    // is done when the user reads the figures.
    if ((ImportZaehler.Hinzugefuegt > 0 || ImportZaehler.Ersetzt > 0) && NachImportHook())
        NachImportHook()();
    ShowImportSummary(owner);
    if (ImportZaehler.Hinzugefuegt > 0 || ImportZaehler.Ersetzt > 0)
        NeueUebersichtAnbieten();
}

// Without a registered hook there is nobody to build the overview, so the question is not asked.
// The hook runs only on Ja.
void NeueUebersichtAnbieten()
{
    // One sentence, wrapped by the box, and the question on its own.
    if (UebersichtNeuHook()
        && ui::MessageDlg(QStringLiteral("Durch den Importvorgang wurden möglicherweise neue Daten hinzugefügt, "
                                         "sodass die derzeitige Gesamtübersicht nicht dem aktuellen Stand entspricht.\r\r"
                                         "Möchten Sie jetzt eine neue Gesamtübersicht erstellen lassen?"),
                          ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
               == ui::mrYes)
        UebersichtNeuHook()();
}
