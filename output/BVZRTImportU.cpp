/*
 * Imports the address table of an installed Belvastern ZRT into the program's own address table.
 * RunBVZRTImport() finds the program folder, has ReadBVAdressen() turn the Paradox table into
 * semicolon-separated lines in memory, and passes these with the field assignment to the general
 * import as an order. The database is held exclusively from before the read until after the
 * import, and the summary appears only if the import was started.
 */
#include "output/BVZRTImportU.h"

#include <QDir>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/ListenU.h"
#include "core/RegistrySettings.h"
#include "core/TabellenSpalten.h"
#include "core/shared/SharedStrings.h"
#include "output/CSVExportU.h"
#include "output/DatenImport.h"
#include "output/TransferArten.h"
#include "platform/db/ParadoxTable.h"
#include "platform/ui/Dialogs.h"

namespace {

// Compares the names of the files present without regard to case and returns the spelling found,
// so the table also opens on a case-sensitive file system. A missing folder or file gives an empty
// string.
QString tabellenDatei(const QString& ordner)
{
    for (const QString& f : QDir(ordner).entryList(QDir::Files))
        if (f.compare(QLatin1String("BVAdressen.db"), Qt::CaseInsensitive) == 0)
            return ordner + u'/' + f;
    return {};
}

} // namespace

QString BVTabellenOrdner(const QString& programmOrdner)
{
    QString pfad = CollapseBackslashes(programmOrdner + QStringLiteral("\\Database"));
    pfad.replace(u'\\', u'/');
    // cleanPath() also removes doubled separators, so "C:\BV" and "C:\BV\" both lead to
    // "C:/BV/Database".
    return QDir::cleanPath(pfad);
}

// Fills felder and zeilen afresh but only appends to ohne. grund is handed to Open() alone, so a
// stop by fortschritt or an unreadable record returns false without a reason. After such a false,
// felder and zeilen may be partly filled and must not be used.
bool ReadBVAdressen(const QString& ordner, const QStringList& adressSpalten, TEintraege& felder, QStringList& zeilen,
                    QStringList* ohne, const std::function<bool(int, int)>& fortschritt, QString* grund)
{
    const QString datei = tabellenDatei(ordner);
    db::ParadoxTable tabelle;
    if (datei.isEmpty() || !tabelle.Open(datei, grund))
        return false;
    const QStringList namen = tabelle.FieldNames();
    felder.clear();
    // Runs parallel to felder: spalten[k] is the source column of felder[k]. Skipped columns make
    // the two numberings differ, so both lists must grow together.
    std::vector<int> spalten;
    for (qsizetype i = 0; i < namen.size(); ++i) {
        // These three columns are left out silently and do not appear in ohne.
        const QString& n = namen[i];
        if (n.compare(QLatin1String("NR"), Qt::CaseInsensitive) == 0 || n.compare(QLatin1String("GBS"), Qt::CaseInsensitive) == 0
            || n.compare(QLatin1String("GBSi"), Qt::CaseInsensitive) == 0)
            continue;
        // A column the address table lacks would fail every record: skip it once.
        QString ziel;
        for (const QString& s : adressSpalten)
            if (s.compare(n, Qt::CaseInsensitive) == 0)
                ziel = s;
        if (ziel.isEmpty()) {
            if (ohne)
                *ohne << n;
            continue;
        }
        felder.push_back({n, QString(), ziel, true});
        spalten.push_back(int(i));
    }
    zeilen.clear();
    QStringList kopf;
    for (const TEintrag& e : felder)
        kopf << e.Caption;
    zeilen << kopf.join(u';');
    const int anzahl = tabelle.RecordCount();
    for (int r = 0; r < anzahl; ++r) {
        // Called before each record with the total and the record number counted from 1.
        if (fortschritt && !fortschritt(anzahl, r + 1))
            return false;
        const std::vector<QVariant> werte = tabelle.Record(r);
        if (werte.empty())
            return false;
        QString zeile;
        for (std::size_t k = 0; k < felder.size(); ++k) {
            const QVariant& v = werte[std::size_t(spalten[k])];
            QString text;
            if (felder[k].Feld.compare(QLatin1String("Geburtstag"), Qt::CaseInsensitive) == 0) {
                const QDate d = v.toDate();
                // The limit lies in the year 98, not 1998. A birthday up to and including that day
                // stays empty, as does a null or invalid one; the next day is the first to be
                // written.
                if (!v.isNull() && d.isValid() && d > QDate(98, 6, 14))
                    text = DateToStrDE(d);
            } else if (v.typeId() == QMetaType::QDate) {
                text = DateToStrDE(v.toDate());
            } else if (v.typeId() == QMetaType::Bool) {
                text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            } else {
                text = CleanCSVValue(v.toString());
            }
            // Each record ends with a separator, unlike the heading: fields Name and Ort give
            // "Name;Ort" above "A;B;".
            zeile += text + u';';
        }
        zeilen << zeile;
    }
    return true;
}

void RunBVZRTImport(QWidget* owner)
{
    // An address being edited is posted first. If that fails, the import ends before anything is
    // read or changed.
    db::Query* q = ArtQuery(TransferArt::Adressen);
    if (q && q->Active() && q->Editing()) {
        try {
            q->Post();
        } catch (...) {
            return;
        }
    }
    if (!CheckImportFehlerListe(QStringLiteral("Belvastern ZRT"), owner))
        return;
    ImportArt = TransferArt::Adressen;
    const QString programm = ReadBVZRTPath();
    if (programm.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Belvastern ZRT 2.x konnte nicht gefunden werden.\rDer Importvorgang wird deshalb abgebrochen."),
                       ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    // From here to CloseExclusive() there is no early return; a failed read goes through the
    // else-less path below and still releases the database.
    if (KRDB && !KRDB->OpenExclusive())
        return;
    QStringList spalten;
    for (const TSpalte& s : TabellenSpalten(TTabelle::Adressen))
        spalten << QLatin1String(s.Name);
    TEintraege felder;
    QStringList zeilen;
    QStringList ohne;
    const QString ordner = BVTabellenOrdner(programm);
    QString grund;
    // No progress function is passed, so false here means the table could not be read, not that
    // the user cancelled.
    const bool gelesen = ReadBVAdressen(ordner, spalten, felder, zeilen, &ohne, {}, &grund);
    if (!ohne.isEmpty())
        AddProtokollEntry(QStringLiteral("Belvastern-Import: Spalten ohne Gegenstück übersprungen: ") + ohne.join(QStringLiteral(", ")),
                          true);
    bool importiert = false;
    if (!gelesen) {
        ui::MessageDlg(QStringLiteral("Die Adresstabelle von Belvastern ZRT 2.x in\r") + ordner
                           + QStringLiteral("\rkonnte nicht gelesen werden. Es wurde nichts importiert.")
                           + (grund.isEmpty() ? QString() : QStringLiteral("\r\r") + grund),
                       ui::MsgKind::Error, ui::BtnOk);
    } else {
        // Set before CSVImport is assigned to the order, which has to carry these settings.
        CSVImport.CSVSep = 0;
        CSVImport.CSVBegrenzung = 0;
        CSVImport.UseSteuersatz = false;
        AdresseImportFelder = felder;
        ImportAuftrag auftrag;
        auftrag.art = TransferArt::Adressen;
        auftrag.ordner = DBPath;
        auftrag.zeilen = zeilen;
        auftrag.felder = felder;
        auftrag.einstellung = CSVImport;
        LetzterImport = auftrag;
        RunImportAuftrag(auftrag, true, QStringLiteral("der Belvastern ZRT-Adressdatenbank importiert."), owner);
        // Means only that the import was run; whether records arrived is told by ImportZaehler.
        importiert = true;
    }
    if (KRDB)
        KRDB->CloseExclusive();
    if (q && q->Active()) {
        try {
            q->Refresh();
        } catch (...) {
        }
    }
    if (!importiert)
        return;
    // The hook runs only when records were added or replaced, while the summary also appears with
    // both counts at zero.
    if ((ImportZaehler.Hinzugefuegt > 0 || ImportZaehler.Ersetzt > 0) && NachImportHook())
        NachImportHook()();
    ShowImportSummary(owner);
    NeueUebersichtAnbieten();
}
