// Timed program for appointment series: generating a daily series over 99
// years with all 31 holidays, twenty user periods and every treatment
// "later" (the generator does this on every click), and writing a series
// of 3,650 rows after its template was saved.
// Prints figures only; never fails on a time.
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTextStream>

#include <stdexcept>

#include "appointments/SerienGenerator.h"
#include "appointments/TerminSerie.h"
#include "bench/support/Bilanz.h"
#include "bench/support/Stopwatch.h"
#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"

namespace {

// Measures two separate steps of the appointment series. The first computes dates in memory from a
// rule and a calendar of exceptions and needs no table. The second creates an appointment table in
// a temporary folder, stores one template row with Vorlage and passes its number, with a list of
// dates, to CreateTerminSerie.
QTextStream out(stdout);

// Creates the appointment table in ordner, adds one row marked as belonging to series 1 and
// returns its Nr. That number is not set here, so it is read back only after Post.
int Vorlage(const QString& ordner, const QDate& datum)
{
    db::Query q;
    if (!CreateTabelle(q, ordner, TTabelle::Termine))
        throw std::runtime_error("table not created");
    q.Close();
    q.SetDatabaseName(ordner);
    // Set before Open, because the result is written to through Append and Post.
    q.SetRequestLive(true);
    q.SQL().SetText(QStringLiteral("SELECT * FROM mvtermin.db"));
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("TerminArt")).SetAsString(QStringLiteral("Training"));
    q.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(datum, QTime(0, 0)));
    q.FieldByName(QStringLiteral("TSerie")).SetAsBoolean(true);
    q.FieldByName(QStringLiteral("TSerienNr")).SetAsInteger(1);
    q.FieldByName(QStringLiteral("ERFDAT")).SetAsDateTime(win::Now());
    q.Post();
    return q.FieldByName(QStringLiteral("Nr")).AsInteger();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchBilanz bilanz;
    ResetGlobals();

    TAusnahmeKalender kalender;
    std::array<bool, 32> alle;
    alle.fill(true);
    kalender.Feiertage = BuildFeiertagTage(alle, 2026);
    QStringList zeiten;
    for (int i = 0; i < 20; ++i)
        zeiten << QStringLiteral("Ferien %1:01.07.%2-15.08.%2").arg(i).arg(2026 + i);
    kalender.AusnahmeTage = BuildAusnahmeTage(zeiten);
    kalender.FeiertagModus = kalender.WochenendModus = kalender.BenutzerModus = AModusSpaeter;

    TSerienRegel regel;
    regel.SerieBeginn = QDate(2026, 1, 1);
    // No end date is used; the length comes from SerieAnzahl together with SerieEndeArt.
    regel.SerieEndeDatum = false;
    regel.SerieAnzahl = 99;
    regel.SerieEndeArt = 4;
    // Started after the calendar is built, so the first figure is the generator's alone.
    Stopwatch uhr;
    const TSerienErgebnis ergebnis = BuildSerienTermine(regel, kalender);
    out << "daily series over 99 years with exceptions: " << ergebnis.Termine.size() << " dates in " << uhr.lap()
        << "\n";

    QTemporaryDir dir;
    DBPath = dir.path();
    TSerienSchreibung auftrag;
    auftrag.Ordner = DBPath;
    auftrag.VorlageNr = Vorlage(DBPath, QDate(2026, 1, 1));
    // Consecutive days from the template's own date, 1 January 2026, to 29 December 2035.
    for (int i = 0; i < 3650; ++i)
        AddSerienTermin(auftrag.Termine, QDate(2026, 1, 1).addDays(i));
    // Leaves creating the table, saving the template and collecting the dates out of the second
    // figure.
    uhr.restart();
    const TSerienSchreibErgebnis geschrieben = CreateTerminSerie(auftrag);
    out << "series of " << auftrag.Termine.size() << " rows written (" << geschrieben.Geschrieben << " besides the template) in "
        << uhr.lap() << "\n";
    out.flush();
    return 0;
}
