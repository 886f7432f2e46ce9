/*
 * Runs the print commands for labels, envelopes, lists and designer reports on the data of the
 * calling window. The label, envelope and report printing commands pass through Start, then fill
 * the shared krdb.QPrint with the current record or the shown list, and only then open a setup
 * dialog or the designer's print. The setup dialogs get the print routine as a callback, and
 * printing after they close depends on the matching Optionen flag. PrintInt, ETKPos and
 * ModalStatus are globals set along the way.
 */
#include "output/DruckBefehle.h"

#include <QApplication>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/DruckSQL.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "output/ENVForm.h"
#include "output/ENVSelectForm.h"
#include "output/ETKForm.h"
#include "output/ETKSelectForm.h"
#include "output/ListDruck.h"
#include "output/ListSelectForm.h"
#include "output/QRDesignForm.h"
#include "platform/ui/Dialogs.h"

namespace {

// Hourglass for the preparation; restored on every way out.
class Sanduhr {
public:
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { aus(); }
    // Works once only: Qt keeps override cursors on a stack, so a second restore would take off a
    // cursor set elsewhere. After an early call the destructor does nothing more.
    void aus()
    {
        if (m_an)
            QApplication::restoreOverrideCursor();
        m_an = false;
    }

private:
    bool m_an = true;
};

// A missing krdb or a closed main query counts as 0, which leads to the same question as an empty
// list.
int AngezeigteAnzahl(const TDruckFenster& f)
{
    return f.krdb && f.krdb->QMain.Active() ? f.krdb->QMain.RecordCount() : 0;
}

// Common gate before a print query is built: data page first, then the empty-list question, then
// the pending edit, which has to be posted so that the query can read it. True also guarantees
// that krdb is not null, so the callers may dereference it.
bool Start(const TDruckFenster& f, bool leerFrage)
{
    if (f.showDataPage)
        f.showDataPage();
    if (leerFrage && !LeereListeFortfahren(AngezeigteAnzahl(f)))
        return false;
    if (f.postPending && !f.postPending())
        return false;
    return f.krdb != nullptr;
}

// Reads the print query, so it gives the right name only after that query was filled; without a
// record the name is empty.
QString Name(TKRDB& krdb)
{
    return krdb.QPrint.Active() && !krdb.QPrint.IsEmpty() ? krdb.GetDatensatzName(krdb.QPrint) : QString();
}

// ModalStatus carries the number while the dialog runs and goes back to 0 afterwards, not to an
// earlier value.
void ModalZeigen(QDialog& dialog, int status)
{
    ModalStatus = status;
    ui::dialogs().execModal(dialog);
    ModalStatus = 0;
}

} // namespace

// No question is asked for a count above 0; otherwise any answer but Yes stops the printing.
bool LeereListeFortfahren(int anzahl)
{
    if (anzahl > 0)
        return true;
    return ui::MessageDlg(QStringLiteral("Es wird kein Datensatz zum Ausdrucken angezeigt.\r"
                                         "M\u00f6chten Sie dennoch mit dem Drucken fortfahren."),
                          ui::MsgKind::Information, ui::BtnYes | ui::BtnNo | ui::BtnCancel) == ui::mrYes;
}

void PrintDatenmengeAktuell(TKRDB& krdb, const QString& select, int nr)
{
    db::Query& q = krdb.QPrint;
    // QPrint is shared by the commands, so the records of the previous one are dropped here before
    // the SQL is exchanged.
    q.Close();
    q.SQL().SetLines(PrintSQLAktuell(select, nr));
    q.Open();
}

void PrintDatenmengeAlle(TKRDB& krdb, const QString& select)
{
    db::Query& q = krdb.QPrint;
    q.Close();
    // Takes the SQL text of QMain, not its rows: the records are read anew, which is why a pending
    // edit must be posted before.
    q.SQL().SetLines(PrintSQLAlle(krdb.QMain.SQL().Lines(), select));
    q.Open();
}

void miETKClick(const TDruckFenster& f, bool serie)
{
    const int n = AngezeigteAnzahl(f);
    if (!Start(f, true))
        return;
    const int code = serie ? 610 : 605;
    guarded(code,
            QStringLiteral("Fehler beim Erzeugen der Etikettenvorschau.\rBeenden Sie bitte das Programm und starten es erneut\r"
                           "um weitere Ausdrucke zu erzeugen."),
            Report::LogAndBox, [&] {
                Sanduhr uhr;
                ETKPos.Mehrfachdruck = !serie;
                if (serie)
                    PrintDatenmengeAlle(*f.krdb, GetPrintSQL());
                else
                    PrintDatenmengeAktuell(*f.krdb, GetPrintSQL(), f.aktNr ? f.aktNr() : 0);
                PrintInt = serie ? 42 : 41;
                if (f.setTBPrinHint)
                    f.setTBPrinHint();
                TETKSelectF dlg(f.owner);
                dlg.setWindowTitle(ETKSetupCaption(serie, n, Name(*f.krdb)));
                dlg.SetSerienModus(serie);
                // Captures f by reference; dlg and its callback end with this block, before f
                // does.
                dlg.SetDruckFunktion([&] { PrintETK(f.owner); });
                // The cursor is restored before the modal loop, otherwise the hourglass would stay
                // while the user works in the dialog.
                uhr.aus();
                ModalZeigen(dlg, 4);
                if (Optionen.CloseETKBeforePrint)
                    PrintETK(f.owner);
            });
}

void miENVClick(const TDruckFenster& f, bool serie)
{
    const int n = AngezeigteAnzahl(f);
    if (!Start(f, true))
        return;
    // Set ahead of the guarded block, so it holds 51 or 52 even when the preparation below fails.
    PrintInt = serie ? 52 : 51;
    guarded(serie ? 630 : 625,
            serie ? QStringLiteral("Fehler beim Umschlag-Seriendruck.") : QStringLiteral("Fehler beim Umschlag-Einzeldruck."),
            Report::LogAndBox, [&] {
                // Data and dialog have their own code, 620; the outer code, 630 for a series and
                // 625 for a single envelope, also covers the hint update that follows.
                guarded(620,
                        QStringLiteral("Fehler beim Erzeugen der Umschlagvorschau.\rBeenden Sie bitte das Programm und "
                                       "starten es erneut\rum weitere Ausdrucke zu erzeugen."),
                        Report::LogAndBox, [&] {
                            Sanduhr uhr;
                            if (serie)
                                PrintDatenmengeAlle(*f.krdb, GetPrintSQL());
                            else
                                PrintDatenmengeAktuell(*f.krdb, GetPrintSQL(), f.aktNr ? f.aktNr() : 0);
                            TENVSelectF dlg(f.owner);
                            dlg.setWindowTitle(ENVSetupCaption(serie, n, Name(*f.krdb)));
                            dlg.SetSerienModus(serie);
                            dlg.SetDruckFunktion([&] { PrintENV(f.owner); });
                            uhr.aus();
                            ModalZeigen(dlg, 3);
                            if (Optionen.CloseENVBeforePrint)
                                PrintENV(f.owner);
                        });
                if (f.setTBPrinHint)
                    f.setTBPrinHint();
            });
}

// Gathers the inputs afresh on each call, so a print from the open dialog uses the SQL, year and
// sorting valid at that moment.
void PrintListeAusFenster(const TDruckFenster& f)
{
    if (!f.krdb)
        return;
    TListeAufruf a;
    a.aktNr = f.aktNr ? f.aktNr() : 0;
    a.listenSQL = f.krdb->QMain.SQL().Lines();
    a.suchJahr = f.suchJahr ? *f.suchJahr : 0;
    a.userSort = Sortierung.Sortierung == 1;
    a.sortFelder = Sortierung.Index;
    PrintListe(f.owner, *f.krdb, a);
}

void miListenClick(const TDruckFenster& f)
{
    if (f.showDataPage)
        f.showDataPage();
    // Here the edit is posted before the records are counted, so the empty-list question and the
    // caption go by the posted state.
    if (f.postPending && !f.postPending())
        return;
    if (!f.krdb)
        return;
    guarded(640, QStringLiteral("Fehler beim Initialisieren des Listen-Setup-Dialoges."), Report::LogAndBox, [&] {
        const int n = AngezeigteAnzahl(f);
        if (!LeereListeFortfahren(n))
            return;
        // The dialog is given this local year. It is written back inside the print callback,
        // because PrintListeAusFenster reads the window's own value, and once more after the
        // dialog has closed.
        int jahr = f.suchJahr ? *f.suchJahr : 0;
        TListSelectF dlg(jahr, f.suchJahrFeld, f.owner);
        dlg.setWindowTitle(ListSetupCaption(n));
        dlg.SetDruckFunktion([&] {
            if (f.suchJahr)
                *f.suchJahr = jahr;
            PrintListeAusFenster(f);
        });
        ModalZeigen(dlg, 14);
        if (f.suchJahr)
            *f.suchJahr = jahr;
        if (f.setTBPrinHint)
            f.setTBPrinHint();
        // The option alone does not print; ListPos.Drucken must be set as well.
        if (Optionen.CloseListBeforePrint && ListPos.Drucken)
            PrintListeAusFenster(f);
    });
}

namespace {

// The four datasets of the designer: the shown addresses with the report
// select, and the module lists as their windows last left them.
void DesignerDatenVorbereiten(TKRDB& krdb)
{
    // The addresses are loaded in any case; without the appointment module the designer gets
    // nothing beyond them.
    PrintDatenmengeAlle(krdb, GetReportSQL());
    if (!KRTermin)
        return;
    const std::pair<db::Query*, db::Query*> paare[] = {{&KRTermin->QTermin, &KRTermin->QTPrint},
                                                       {&KRTermin->QTask, &KRTermin->QTaskPrint},
                                                       {&KRTermin->QNote, &KRTermin->QNotePrint}};
    for (const auto& [quelle, ziel] : paare) {
        // A list without SQL has nothing to copy, and its print query is left as it was.
        if (quelle->SQL().Lines().isEmpty())
            continue;
        ziel->Close();
        ziel->SetDatabaseName(DBPath);
        ziel->SQL().SetLines(quelle->SQL().Lines());
        try {
            ziel->Open();
        } catch (...) {
            // A module table that cannot be opened offers no data; the
            // designer still works on the others.
        }
    }
}

} // namespace

void miReportErstellenClick(const TDruckFenster& f)
{
    if (!f.krdb)
        return;
    guarded(905, QStringLiteral("Fehler beim Erstellen eines neuen Reports."), Report::LogAndBox, [&] {
        DesignerDatenVorbereiten(*f.krdb);
        // Both branches of the choice below are lvalues, so the designer can be handed the
        // window's own counter. Without a counter it gets this local 1, and a change to it ends
        // with the block.
        int eins = 1;
        DesignerNeuerReport(f.owner, f.reportNummer ? *f.reportNummer : eins);
    });
}

void miReportBearbeitenClick(const TDruckFenster& f)
{
    if (!f.krdb)
        return;
    guarded(910, QStringLiteral("Fehler beim Bearbeiten eines Reports."), Report::LogAndBox, [&] {
        DesignerDatenVorbereiten(*f.krdb);
        DesignerReportBearbeiten(f.owner);
    });
}

void miReportDruckenClick(const TDruckFenster& f, bool alle)
{
    if (!Start(f, true))
        return;
    guarded(alle ? 915 : 920, QStringLiteral("Fehler beim Drucken eines Reports."), Report::LogAndBox, [&] {
        // Printing uses the select of GetPrintSQL, whereas creating and editing a report load the
        // data with GetReportSQL.
        if (alle)
            PrintDatenmengeAlle(*f.krdb, GetPrintSQL());
        else
            PrintDatenmengeAktuell(*f.krdb, GetPrintSQL(), f.aktNr ? f.aktNr() : 0);
        DesignerReportDrucken(f.owner, alle ? 72 : 71, true);
        if (f.setTBPrinHint)
            f.setTBPrinHint();
    });
}
