/*
 * Turns a saved template appointment and a list of dates into the further rows of its series. One
 * query reads the template, a second live query holds the other rows with the same number and
 * creation time, and a loop pairs the dates with those rows, appending where none is left. A
 * failing row is logged and counted while the others go on, and everything is committed together
 * at the end. The template has to be posted first, since its fields are read back from the table.
 */
#include "appointments/TerminSerie.h"

#include <QDateTime>

#include <exception>
#include <vector>

#include "appointments/SerienGenerator.h"
#include "core/BenutzerLoginU.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ModulGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"

using db::Query;

namespace {

// Copied from the template into every further row.
const char* const kKopierfelder[] = {
    "Terminart", "Status", "Kategorie", "Bemerk",   "Zusatz1",    "Zusatz2",    "Zusatz3", "TSerie",  "Erinnerung",
    "Alarmint",  "Intervall", "Startzeit", "Endzeit", "Prioritaet", "TStatus", "TSerienNr", "STSettings", "ERFDAT",
    "ERFUSER",
};

}  // namespace

QString SerieErstelltMeldung(int termine)
{
    return QStringLiteral("Es wurde eine Terminserie mit %1 neuen Terminen erstellt.").arg(termine);
}

TSerienSchreibErgebnis CreateTerminSerie(const TSerienSchreibung& a)
{
    TSerienSchreibErgebnis ergebnis;

    Query vorlage;
    vorlage.SetDatabaseName(a.Ordner);
    vorlage.SQL().SetLines({QStringLiteral("SELECT * FROM mvtermin.db"), QStringLiteral("WHERE"),
                            QStringLiteral("(nr = :nr)")});
    vorlage.SetParam(QStringLiteral("nr"), a.VorlageNr);
    vorlage.Open();
    if (vorlage.IsEmpty())
        throw db::DbError(db::DbError::Kind::NotFound, QStringLiteral("Die Vorlage der Terminserie fehlt."));

    // The series' own rows only, found by number and creation time: a row
    // of another series or a single appointment is never touched.
    Query serie;
    serie.SetDatabaseName(a.Ordner);
    serie.SetRequestLive(true);
    serie.SQL().SetLines({QStringLiteral("SELECT * FROM mvtermin.db"), QStringLiteral("WHERE"),
                          QStringLiteral("(TSerienNr = :serie) AND (ERFDAT = :erf) AND (nr <> :nr)"),
                          QStringLiteral("ORDER BY nr")});
    serie.SetParam(QStringLiteral("serie"), vorlage.FieldByName(QStringLiteral("TSerienNr")).AsInteger());
    serie.SetParam(QStringLiteral("erf"), vorlage.FieldByName(QStringLiteral("ERFDAT")).AsDateTime());
    serie.SetParam(QStringLiteral("nr"), a.VorlageNr);
    serie.Open();

    // Collected before the first write, so rows appended below never count as old ones. When
    // adding, the list stays empty: nothing is overwritten or deleted.
    std::vector<int> vorhandene;
    if (a.Bearbeiten) {
        for (serie.First(); !serie.Eof(); serie.Next())
            vorhandene.push_back(serie.FieldByName(QStringLiteral("Nr")).AsInteger());
    }

    db::Transaction transaktion(a.Ordner);
    size_t naechste = 0;
    // Starts at 1 because entry 0 is the template itself. Example for an edit: old rows 11, 12, 13
    // and three dates give k = 1 on row 11 and k = 2 on row 12; row 13 is deleted below.
    for (qsizetype k = 1; k < a.Termine.size(); ++k) {
        try {
            // The index advances even if the row is not found or its post fails, so a row whose
            // rewrite failed is kept and not taken for surplus.
            if (naechste < vorhandene.size() && serie.Locate(QStringLiteral("Nr"), vorhandene[naechste++]))
                serie.Edit();
            else
                serie.Append();
            // TSerienNr and ERFDAT are among these fields, which is what makes an appended row
            // part of the series.
            for (const char* feld : kKopierfelder) {
                const QString name = QString::fromLatin1(feld);
                serie.FieldByName(name).SetValue(vorlage.FieldByName(name).Value());
            }
            serie.FieldByName(QStringLiteral("TerminDat"))
                .SetAsDateTime(QDateTime(SerienTerminDatum(a.Termine.at(k)), QTime(0, 0)));
            // TerminID is not a copied field, so without this an appended row does not take over
            // the template's ID.
            if (a.MitTID)
                serie.FieldByName(QStringLiteral("TerminID")).SetAsString(CreateTerminID());
            serie.FieldByName(QStringLiteral("AENDDAT")).SetAsDateTime(win::Now());
            serie.FieldByName(QStringLiteral("AENDUSER")).SetAsString(GetWindowsUserName());
            SetTerminSchattenfelder(serie);
            serie.Post();
            ++ergebnis.Geschrieben;
        } catch (const std::exception& e) {
            // Leaves the half-filled row, so the next date starts from a clean state.
            if (serie.Editing())
                serie.Cancel();
            ++ergebnis.Fehlgeschlagen;
            ReportFehlercode(5160,
                             QStringLiteral("Serientermin %1 nicht gespeichert: %2")
                                 .arg(DateToStrDE(SerienTerminDatum(a.Termine.at(k))), QString::fromUtf8(e.what())),
                             Report::Log);
        }
    }
    // An edited series that became shorter loses its last rows.
    for (; naechste < vorhandene.size(); ++naechste) {
        if (serie.Locate(QStringLiteral("Nr"), vorhandene[naechste])) {
            serie.Delete();
            ++ergebnis.Geloescht;
        }
    }
    transaktion.Commit();
    return ergebnis;
}
