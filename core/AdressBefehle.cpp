/*
 * Builds the queries for postal addresses and carries out the bulk commands on the address table:
 * setting one field in many addresses, and deleting many. The postal part selects the columns for
 * one address and turns them into printable lines. Replacing checks the field and value first,
 * then reads the old contents for its counts, and only then writes. Both bulk commands send their
 * numbers in groups inside a single transaction that is committed at the end, so an error on the
 * way commits nothing.
 */
#include "core/AdressBefehle.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

#include "core/DateCalc.h"
#include "core/ListenUFelder.h"
#include "core/PostAnschrift.h"
#include "core/SuchTexte.h"
#include "core/TabellenSpalten.h"
#include "core/shared/SharedStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "platform/win/UserInfo.h"

namespace {

// Keys per statement of the bulk commands: few statements, none beyond
// what the engine takes.
constexpr int kGruppe = 500;

// "1,2,3" for an IN list.
QString nummernListe(const QList<int>& nummern)
{
    // An empty list gives an empty text, and "IN ()" is no valid condition. Both callers therefore
    // send no statement when they have no numbers.
    QStringList teile;
    teile.reserve(nummern.size());
    for (int nr : nummern)
        teile << QString::number(nr);
    return teile.join(QLatin1Char(','));
}

bool einesVon(const QString& feld, std::initializer_list<const char*> namen)
{
    for (const char* n : namen)
        if (feld.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// These fields take a truth value when replaced, so wert is converted for them and old and new are
// compared as booleans, not as text.
bool istJaNein(const QString& feld)
{
    return einesVon(feld, {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"});
}

// Each field named here needs its row in schattenVon. Without one the shadow names would be empty
// and the SET list of the update would be broken.
bool istDatum(const QString& feld)
{
    return einesVon(feld, {"Geburtstag", "Hochzeitstag", "Eintrittdat", "Datum1", "Datum2", "Datum3", "Datum4"});
}

// Kept apart from istDatum because a name day has its own conversions from text to date and back.
bool istNamenstag(const QString& feld)
{
    return feld.compare(QLatin1String("Namenstag"), Qt::CaseInsensitive) == 0;
}

// Dates later than this day number are set dates (earlier ones are the
// old program's empty marker).
constexpr int kLeeresDatum = -658000;

bool datumGesetzt(const db::Field& f)
{
    // Null is tested first, before the value is read as a date. Day -658000 itself still counts as
    // empty, -657999 as set.
    return !f.IsNull() && f.AsDate().isValid() && f.AsFloat() > kLeeresDatum && !f.AsString().isEmpty();
}

// Shadow columns of a date field: its text and day index ("GBS", "GBSi").
struct TSchatten {
    QString text, index;
};

TSchatten schattenVon(const QString& feld)
{
    if (istNamenstag(feld))
        return {QStringLiteral("NTS"), QStringLiteral("NTSi")};
    // Built once, at the first call. The keys are in capitals because the lookup below converts
    // the name, so "Geburtstag" and "GEBURTSTAG" both find GBS and GBSi.
    static const QHash<QString, TSchatten> tabelle = [] {
        QHash<QString, TSchatten> t;
        const char* const zeilen[][3] = {
            {"GEBURTSTAG", "GBS", "GBSi"}, {"HOCHZEITSTAG", "HZS", "HZSi"}, {"EINTRITTDAT", "ETS", "ETSi"},
            {"DATUM1", "DTS1", "DTS1i"},   {"DATUM2", "DTS2", "DTS2i"},     {"DATUM3", "DTS3", "DTS3i"},
            {"DATUM4", "DTS4", "DTS4i"},
        };
        for (const auto& z : zeilen)
            t.insert(QLatin1String(z[0]), {QLatin1String(z[1]), QLatin1String(z[2])});
        return t;
    }();
    // An unknown field gives two empty names and no error.
    return tabelle.value(feld.toUpper());
}

} // namespace

QStringList PostanschriftSQL(int art, int nr)
{
    // Only art 2 selects the second address; any other value means the first. The suffix goes to
    // the place columns alone, as salutation, phones, company and names exist once per address.
    const QString s = art == 2 ? QStringLiteral("2") : QString();
    QStringList spalten{QStringLiteral("padrart"), QStringLiteral("plz") + s, QStringLiteral("pplz") + s,
                        QStringLiteral("postfach") + s, QStringLiteral("ort") + s, QStringLiteral("land") + s,
                        QStringLiteral("anrede"), QStringLiteral("ptel"), QStringLiteral("mobil"),
                        QStringLiteral("pfax"), QStringLiteral("tel2"), QStringLiteral("firma"),
                        QStringLiteral("firma2"), QStringLiteral("titel")};
    for (int i = 1; i <= 7; ++i)
        spalten << QStringLiteral("padresse%1").arg(i);
    // The suffix is part of the alias too: art 2 yields "plz2 || ' ' || ort2 AS adresse2", so
    // whoever reads the result must ask for adresse2 and not adresse.
    spalten << QStringLiteral("vorname") << QStringLiteral("vorname2")
            << QStringLiteral("vorname || ' ' || vorname2 AS vornamen") << QStringLiteral("Nachname")
            << QStringLiteral("vorname || '  ' || Nachname AS namen") << QStringLiteral("strasse") + s
            << QStringLiteral("plz%1 || ' ' || ort%1 AS adresse%1").arg(s)
            << QStringLiteral("pplz%1 || ' ' || ort%1 AS Postfachadresse%1").arg(s);
    return {QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", ")) + QStringLiteral(" FROM krdaten.db"),
            QStringLiteral("WHERE nr = ") + QString::number(nr)};
}

// Selects both addresses at once under the same aliases as PostanschriftSQL, so one read serves
// either kind. A column added there is usually needed here as well.
QStringList PostAdresseDialogSQL(int nr)
{
    return {QStringLiteral(
                "SELECT nr, padrart, plz, pplz, postfach, ort, land, plz2, pplz2, postfach2, ort2, land2, strasse2, "
                "anrede, ptel, mobil, pfax, tel2, firma, firma2, titel, padresse1, padresse2, padresse3, padresse4, "
                "padresse5, padresse6, padresse7, vorname, vorname2, vorname || ' ' || vorname2 AS vornamen, "
                "Nachname, vorname || '  ' || Nachname AS namen, strasse, plz || ' ' || ort AS adresse, "
                "plz2 || ' ' || ort2 AS adresse2, pplz || ' ' || ort AS Postfachadresse, "
                "pplz2 || ' ' || ort2 AS Postfachadresse2 FROM krdaten.db"),
            QStringLiteral("WHERE nr = ") + QString::number(nr)};
}

QStringList PostanschriftZeilen(int art, int nr)
{
    db::Query q;
    q.SetDatabaseName(DBPath);
    q.SQL().SetLines(PostanschriftSQL(art, nr));
    q.Open();
    QStringList liste;
    // An unknown number gives an empty list, not an error.
    if (q.IsEmpty())
        return liste;
    // Both readers refer to q and its current row, so quelle may be used only while q is open.
    const TPostQuelle quelle{[&q](const QString& c) { return q.FieldByName(c).AsString(); },
                             [&q](const QString& c) { return q.FieldByName(c).AsBoolean(); }};
    FillPostAnschrift(liste, art, quelle, kKRDBPostFehlercodes);
    QStringList zeilen;
    // A line joined from two empty columns still holds the space between them, so lines are judged
    // after trimming. Neither blank lines nor outer spaces reach the caller.
    for (const QString& z : liste)
        if (!z.trimmed().isEmpty())
            zeilen << z.trimmed();
    return zeilen;
}

bool EindeutigerWertFuerMehrere(const QString& feld, const QString& wert, int anzahl)
{
    const bool eindeutig = (feld.compare(QLatin1String("Nummer"), Qt::CaseInsensitive) == 0 && Optionen.UniqueNumber) ||
                           (feld.compare(QLatin1String("Nummer2"), Qt::CaseInsensitive) == 0 && Optionen.UniqueNumber2);
    // With UniqueNumber on, "17" for three addresses is refused, while "17" for a single one or an
    // empty value for all three passes.
    return eindeutig && !wert.isEmpty() && anzahl > 1;
}

// Throws for an unknown field, a unique number for several addresses or an invalid date before the
// database is touched. An address that is missing or not written throws later, inside the
// transaction and before its commit. A stop through fortschritt is no error: the part done so far
// is committed and marked in the result.
TErsetzenErgebnis ErsetzeFeldinhalte(const QString& ordner, const QList<int>& nummern, const QString& feldName,
                                     const QString& wert, const std::function<bool(int, int)>& fortschritt)
{
    // A column name cannot be a bound parameter and goes into the SQL as text, so only the name
    // returned by this check is used from here on.
    const QString feld = PruefeFeldname(TTabelle::Adressen, feldName, TFeldArt::Spalte, QStringLiteral("Feldinhalte ersetzen"));
    if (feld.isEmpty())
        throw std::invalid_argument("unknown field");
    if (EindeutigerWertFuerMehrere(feld, wert, int(nummern.size())))
        throw std::invalid_argument("unique number for several addresses");

    const bool jaNein = istJaNein(feld);
    const bool datum = istDatum(feld) || istNamenstag(feld);
    const TSchatten schatten = datum ? schattenVon(feld) : TSchatten{};
    const bool geburtstag = feld.compare(QLatin1String("Geburtstag"), Qt::CaseInsensitive) == 0;

    // The new values, the same for every address.
    QVariantMap werte;
    QString setzen = feld + QStringLiteral(" = :wert");
    bool neuJaNein = false;
    QDate neuDatum;
    if (jaNein) {
        // Whatever JaNeinToBoolStr does not turn into "True" is stored as false.
        neuJaNein = JaNeinToBoolStr(wert) == QLatin1String("True");
        werte.insert(QStringLiteral("wert"), neuJaNein);
    } else if (datum) {
        if (!wert.isEmpty()) {
            QString text = wert;
            int flags = 0;
            NormalizeDateText(text, flags);
            // The day index of a name day is taken from the normalised input, because text is
            // replaced by its display form below. For the other dates both come from the same
            // dd.MM.yyyy text.
            QString indexText = text;
            if (istNamenstag(feld)) {
                neuDatum = NamenstagDatum(text);
                text = NamenstagText(neuDatum);
            } else {
                neuDatum = DateTextToDate(text);
                text = neuDatum.toString(QStringLiteral("dd.MM.yyyy"));
                indexText = text;
            }
            // Tested before the transaction starts, so a mistyped date changes no address.
            if (!neuDatum.isValid())
                throw std::invalid_argument("invalid date");
            werte.insert(QStringLiteral("wert"), neuDatum);
            werte.insert(QStringLiteral("text"), text);
            werte.insert(QStringLiteral("index"), DayIndex2000(indexText));
            if (geburtstag)
                werte.insert(QStringLiteral("stern"), SternzeichenSortIndex(indexText));
        } else {
            // An empty value sets the date and its shadow columns to null together, so no old text
            // or sort index stays behind a cleared date.
            werte.insert(QStringLiteral("wert"), QVariant());
            werte.insert(QStringLiteral("text"), QVariant());
            werte.insert(QStringLiteral("index"), QVariant());
            if (geburtstag)
                werte.insert(QStringLiteral("stern"), QVariant());
        }
        // For Geburtstag the list becomes "Geburtstag = :wert, GBS = :text, GBSi = :index, GBSSi =
        // :stern"; the other date fields end after the index. Each name used here needs its entry
        // in werte.
        setzen += QStringLiteral(", %1 = :text, %2 = :index").arg(schatten.text, schatten.index);
        if (geburtstag)
            setzen += QStringLiteral(", GBSSi = :stern");
    } else {
        werte.insert(QStringLiteral("wert"), wert);
    }
    // The change stamp goes to every address written, including those that already held the value.
    setzen += QStringLiteral(", AENDDAT = :aenddat, AENDUSER = :aenduser");
    werte.insert(QStringLiteral("aenddat"), win::Now().date());
    werte.insert(QStringLiteral("aenduser"), win::GetWindowsUserName().left(20));

    // What the listed addresses hold now, to count them.
    const QSet<int> gesucht(nummern.begin(), nummern.end());
    QHash<int, QVariant> alt;
    {
        // The block closes this query before the update begins. The table is read once from start
        // to end and filtered in memory, which also shows which of the numbers exist.
        db::Query q;
        q.SetDatabaseName(ordner);
        q.SQL().SetLines({QStringLiteral("SELECT nr, ") + feld + QStringLiteral(" FROM krdaten.db")});
        q.Open();
        // The field references are fetched once and follow the current row as the query moves on.
        const db::Field& nr = q.FieldByName(QStringLiteral("nr"));
        const db::Field& f = q.FieldByName(feld);
        for (q.First(); !q.Eof(); q.Next()) {
            const int n = nr.AsInteger();
            if (!gesucht.contains(n))
                continue;
            // For dates the type of the stored value carries meaning: a set date is kept as a
            // QDate, an unset one as text. The comparison in the write loop relies on this.
            if (jaNein)
                alt.insert(n, f.AsBoolean());
            else if (datum)
                alt.insert(n, datumGesetzt(f) ? QVariant(f.AsDate()) : QVariant(f.AsString()));
            else
                alt.insert(n, f.AsString());
        }
    }

    TErsetzenErgebnis e;
    auto datenbank = db::Database::ForFolder(ordner);
    db::Transaction transaktion(datenbank);
    // The addresses go to the table in groups: one statement per address
    // cost more than the writing itself. Everything stays in the one
    // transaction, so a stop after address i still commits exactly 1..i.
    const QString sql = QStringLiteral("UPDATE krdaten.db SET ") + setzen + QStringLiteral(" WHERE nr IN (");
    QList<int> offen;
    const auto schreibe = [&] {
        if (offen.isEmpty())
            return;
        // A number listed twice matches one row, so distinct numbers are counted: 7, 7, 9 must
        // report 2 rows. Any other result throws and leaves the transaction uncommitted.
        const int erwartet = int(QSet<int>(offen.begin(), offen.end()).size());
        if (datenbank->ExecSQL(sql + nummernListe(offen) + QLatin1Char(')'), werte) != erwartet)
            throw std::runtime_error("address not written");
        offen.clear();
    };
    const int n = int(nummern.size());
    for (int i = 0; i < n; ++i) {
        const int nr = nummern[i];
        // One missing address ends the whole command, including groups already sent, since nothing
        // is committed yet.
        if (!alt.contains(nr))
            throw std::runtime_error("address not found");
        const QVariant vorher = alt.value(nr);
        // For an empty date value, only an address with no set date and no text counts as equal.
        // For a given date, the old value must be a QDate of the same day.
        bool gleich;
        if (jaNein)
            gleich = vorher.toBool() == neuJaNein;
        else if (datum)
            gleich = wert.isEmpty() ? vorher.toString().isEmpty() && vorher.typeId() != QMetaType::QDate
                                    : vorher.typeId() == QMetaType::QDate && vorher.toDate() == neuDatum;
        else
            gleich = vorher.toString() == wert;
        (gleich ? e.Bereits : e.Geaendert)++;
        // Equal values are written too; the comparison affects only the counts.
        offen << nr;
        ++e.Bearbeitet;
        // 1200 addresses go out as 500, 500 and a rest of 200, which is sent after the loop.
        if (offen.size() == kGruppe)
            schreibe();
        // The callback is asked after the address has joined its group, so that address is still
        // written. A stop at the last one is not marked as aborted, because nothing was left to
        // do. Without a callback the loop runs through.
        if (fortschritt && !fortschritt(i + 1, n) && i + 1 < n) {
            e.Abgebrochen = true;
            break;
        }
    }
    // Also needed after a stop: the open group is already in the counts and must be written before
    // the commit.
    schreibe();
    transaktion.Commit();
    return e;
}

QString ErsetzenZusammenfassung(const TErsetzenErgebnis& e, int anzahl, const QString& caption, const QString& wert)
{
    // The noun follows the total, not the single counts: with one address and none set before, the
    // text reads "0 von 1  Adresse war".
    const QString war = anzahl == 1 ? QStringLiteral("  Adresse war") : QStringLiteral("  Adressen war");
    const QString wurde = anzahl == 1 ? QStringLiteral("  Adresse wurde") : QStringLiteral("  Adressen wurde");
    const QString feld = UpperCaseUmlaut(caption);
    // All values go in through one call, which replaces the places in a single pass. With chained
    // calls, a "%1" inside wert or the field title would be taken for a place itself.
    return QStringLiteral("Zusammenfassung - Feldinhalte ersetzen:\r\r    Bei  %1 von %2%3 im Datenfeld  %4\r"
                          "    der Wert  \"%5\"  bereits gesetzt.\r\r"
                          "    Bei  %6 von %2%7 im Datenfeld  %4\r    der Wert  \"%5\"  neu gesetzt.")
        .arg(QString::number(e.Bereits), QString::number(anzahl), war, feld, wert, QString::number(e.Geaendert), wurde);
}

// Unlike ErsetzeFeldinhalte, a number without an address is no error here. The result is the
// number of rows the statements report as deleted and may be lower than the length of the list.
int LoescheAdressen(const QString& ordner, const QList<int>& nummern)
{
    auto datenbank = db::Database::ForFolder(ordner);
    db::Transaction transaktion(datenbank);
    int geloescht = 0;
    // The last group is simply shorter, as mid stops at the end of the list. An empty list sends
    // no statement and returns 0.
    for (qsizetype ab = 0; ab < nummern.size(); ab += kGruppe)
        geloescht += datenbank->ExecSQL(QStringLiteral("DELETE FROM krdaten.db WHERE nr IN (") +
                                        nummernListe(nummern.mid(ab, kGruppe)) + QStringLiteral(")"));
    transaktion.Commit();
    return geloescht;
}
