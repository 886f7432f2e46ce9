/*
 * Turns the records of a dataset into lines of delimited text and those lines into the bytes of a
 * file. BuildCSVList walks the records and asks ExportWert for the text of each chosen column,
 * which takes a field's special rule from regelWert or else cleans the plain text. The walk moves
 * the dataset's current record, so the position is noted before it and looked up again after it.
 * PruefeKodierung and ExportBytes work on the finished lines only and need no dataset.
 */
#include "output/CSVExportU.h"

#include <initializer_list>
#include <optional>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/win/Codec.h"

namespace {

// Dates up to this day number (14.06.0098) count as not set.
constexpr double kKeinDatum = -658000;

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool gueltigesDatum(const db::Field& field)
{
    // The day number is read only once the field is known to be neither null nor empty text.
    return !field.IsNull() && !field.AsString().isEmpty() && field.AsFloat() > kKeinDatum;
}

QString datumText(const db::Field& field)
{
    return field.IsNull() ? QString() : DateToStrDE(field.AsDate());
}

// The rule of a field, or nullopt for the general one.
std::optional<QString> regelWert(ExportRegeln regeln, const db::Field& f)
{
    const QString& n = f.FieldName();
    // These two come first and so hold for all rule sets; a null stamp gives an empty text here
    // and never reaches the general path.
    if (isOneOf(n, {"ERFDAT", "AENDDAT"}))
        return datumText(f);
    const bool adressen = regeln == ExportRegeln::Adressen || regeln == ExportRegeln::Steuerdatei;
    if (adressen) {
        // A date that counts as not set matches no later rule either, so it ends as nullopt and
        // ExportWert writes the field's own text.
        if (isOneOf(n, {"Geburtstag", "Hochzeitstag", "Eintrittdat", "Datum1", "Datum2", "Datum3", "Datum4"})
            && gueltigesDatum(f))
            return datumText(f);
        // Only day and month are kept: "29.02.2000" becomes "29.02", the form the import reads
        // back as a name day.
        if (isOneOf(n, {"Namenstag"}) && gueltigesDatum(f))
            return datumText(f).left(5);
        // The mail-merge file shares the date rules above but not the ones below, so its yes/no
        // fields and AdrID go out as plain field text.
        if (regeln == ExportRegeln::Steuerdatei)
            return std::nullopt;
        if (isOneOf(n, {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"}))
            return BoolToText(f.AsBoolean());
        if (isOneOf(n, {"AdrID"}))
            return QString::number(f.AsInteger());
        return std::nullopt;
    }
    if (isOneOf(n, {"Mark"}))
        return BoolToText(f.AsBoolean());
    switch (regeln) {
    case ExportRegeln::Termine:
        if (isOneOf(n, {"Termindat"}) && gueltigesDatum(f))
            return datumText(f);
        if (isOneOf(n, {"Startzeit", "Endzeit"}) && !f.AsString().isEmpty())
            return TimeToStrDE(f.AsTime());
        if (isOneOf(n, {"AlarmInt", "Intervall"}))
            return QString::number(f.AsInteger());
        if (isOneOf(n, {"TSerie", "Erinnerung"}))
            return BoolToText(f.AsBoolean());
        break;
    case ExportRegeln::Aufgaben:
        if (isOneOf(n, {"StartDat", "EndDat"}) && gueltigesDatum(f))
            return datumText(f);
        if (isOneOf(n, {"AlarmInt", "Intervall"}))
            return QString::number(f.AsInteger());
        if (isOneOf(n, {"ASerie", "Erinnerung"}))
            return BoolToText(f.AsBoolean());
        break;
    case ExportRegeln::Notizen:
        if (isOneOf(n, {"WVorlage"}) && gueltigesDatum(f))
            return datumText(f);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Drops one separator at the end of the line (the loop added one after every value).
void ohneLetztenTrenner(QString& line, const QString& sep)
{
    // Only one separator may go: the values "a" and "" give "a;;", and "a;" still has both
    // columns.
    if (!sep.isEmpty() && line.endsWith(sep))
        line.chop(sep.size());
}

} // namespace

QString GetCSVSepChar(int index)
{
    switch (index) {
    case 0: return QStringLiteral(";");
    case 1: return QStringLiteral(",");
    case 2: return QStringLiteral("\t");
    default: return {};
    }
}

QString GetCSVBegrenzungChar(int index)
{
    switch (index) {
    case 1: return QStringLiteral("'");
    case 2: return QStringLiteral("\"");
    default: return {};
    }
}

QString CleanCSVValue(const QString& value)
{
    QString s = value;
    s.remove(QLatin1Char(','));
    s.remove(QLatin1Char(';'));
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('\''));
    // CR LF becomes a single blank because the LF is dropped next; a lone LF leaves nothing, so
    // "a\nb" becomes "ab".
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.remove(QLatin1Char('\n'));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Each marker goes until none is left: removing one can join another.
    while (s.contains(QLatin1String("{*")))
        s.remove(QLatin1String("{*"));
    // This loop cannot bring back "{*": that would need a "{" directly before "*}", which the
    // first loop has already removed.
    while (s.contains(QLatin1String("*}")))
        s.remove(QLatin1String("*}"));
    return s;
}

QString ExportWert(ExportRegeln regeln, const db::Field& field)
{
    // The optional separates a rule that yields an empty text from no rule at all; a rule's text
    // skips CleanCSVValue.
    if (auto wert = regelWert(regeln, field))
        return *wert;
    return CleanCSVValue(field.AsString());
}

BuildErgebnis BuildCSVList(ExportRegeln regeln, db::DataSet& dataSet, const TEintraege& felder, bool aktuell,
                           bool kopf, const QString& sep, const QString& begrenzung, QStringList& zeilen, int& count,
                           const TransferFortschritt& fortschritt, QString* fehlerText)
{
    zeilen.clear();
    if (kopf) {
        QString line;
        for (const TEintrag& e : felder)
            if (e.Auswahl)
                line += begrenzung + e.Caption + begrenzung + sep;
        ohneLetztenTrenner(line, sep);
        zeilen << line;
    }

    db::Field* nrFeld = dataSet.FindField(QStringLiteral("Nr"));
    // The number must be read before the walk moves the current record; without an Nr field or any
    // record it stays invalid, and the bookmark is used instead.
    const QVariant nr = nrFeld && !dataSet.IsEmpty() ? nrFeld->Value() : QVariant();
    const db::Bookmark lesezeichen = dataSet.GetBookmark();
    dataSet.DisableControls();
    BuildErgebnis ergebnis = BuildErgebnis::Ok;
    try {
        // Fields by entry, looked up once; an entry without a field name stays empty.
        std::vector<db::Field*> spalten;
        // Entries that are not chosen get a slot too, so index k means the same column in spalten
        // and felder; a missing field is an error only for a chosen entry.
        for (const TEintrag& e : felder) {
            db::Field* f = nullptr;
            if (!e.Feld.isEmpty()) {
                f = dataSet.FindField(e.Feld);
                if (!f && e.Auswahl)
                    throw db::DbError(db::DbError::Kind::Sql,
                                      QStringLiteral("Das Feld %1 gibt es in der Tabelle nicht.").arg(e.Feld));
            }
            spalten.push_back(f);
        }
        const int total = dataSet.RecordCount();
        const int durchlaeufe = dataSet.IsEmpty() ? 0 : (aktuell ? 1 : total);
        if (!aktuell)
            dataSet.First();
        for (int i = 0; i < durchlaeufe; ++i) {
            // Progress gets the last index and the current one: five records report (4, 0) to (4,
            // 4). Stopping comes before the record's line is built, so zeilen holds whole lines
            // only.
            if (fortschritt && !fortschritt(total - 1, i)) {
                ergebnis = BuildErgebnis::Abgebrochen;
                break;
            }
            QString line;
            for (std::size_t k = 0; k < felder.size(); ++k) {
                if (!felder[k].Auswahl)
                    continue;
                // An entry without a field name still writes an empty value, which keeps the later
                // columns under their captions.
                const QString wert = spalten[k] ? ExportWert(regeln, *spalten[k]) : QString();
                line += begrenzung + wert + begrenzung + sep;
            }
            ohneLetztenTrenner(line, sep);
            zeilen << line;
            ++count;
            if (!aktuell)
                dataSet.Next();
        }
    } catch (const std::exception& e) {
        if (fehlerText)
            *fehlerText = QString::fromUtf8(e.what());
        ergebnis = BuildErgebnis::Fehler;
    }
    // Finding the record again has its own try, so a failure here neither changes the result nor
    // skips EnableControls.
    try {
        if (nr.isValid() && !nr.isNull())
            dataSet.Locate(QStringLiteral("Nr"), nr);
        else if (lesezeichen.IsValid())
            dataSet.GotoBookmark(lesezeichen);
    } catch (...) {
        // The export is made; the grid merely stays where the walk ended.
    }
    dataSet.EnableControls();
    // The closing call reports completion and its answer is ignored; for an empty dataset it is
    // the only call.
    if (fortschritt && ergebnis == BuildErgebnis::Ok)
        fortschritt(1, 1);
    return ergebnis;
}

KodierungsPruefung PruefeKodierung(const QStringList& zeilen)
{
    KodierungsPruefung p;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const int n = win::CountNonCp1252(zeilen.at(i));
        // Zero doubles as "none found yet", so only the first hit sets the line: counts of 0, 2
        // and 1 give ersteZeile 2 and zeichen 3.
        if (n > 0 && p.ersteZeile == 0)
            p.ersteZeile = int(i) + 1;
        p.zeichen += n;
    }
    return p;
}

QByteArray ExportBytes(const QStringList& zeilen, ExportKodierung kodierung)
{
    QString text;
    for (const QString& z : zeilen)
        text += z + QStringLiteral("\r\n");
    // The three leading bytes are the UTF-8 mark that DecodeImportText looks for first, so such a
    // file is read back as UTF-8.
    if (kodierung == ExportKodierung::Utf8MitBom)
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    return win::ToCp1252(text);
}
