#include "output/CSVImportU.h"

#include "output/CSVExportU.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <map>
#include <optional>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/TabellenSchema.h"
#include "core/shared/SharedStrings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "platform/win/Codec.h"
#include "platform/win/UserInfo.h"

bool KopfEndetMitTrenner = false;
QStringList ImportFehlerListe;
bool ImportFehlerKopf = false;
TImportZaehler ImportZaehler;

namespace {

const QString kAuto = QStringLiteral("Abbruch:  Automatisch - Grund:  ");

bool gleich(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

template <typename List>
bool einer(const QString& name, const List& liste)
{
    for (const char* n : liste)
        if (gleich(name, n))
            return true;
    return false;
}

// ---- The kinds as data

struct DatumsRegel {
    const char* feld;
    const char* text;   // "dd.mm.yyyy" shadow
    const char* index;  // day-of-year shadow
    const char* stern;  // star-sign key, or nullptr
};

struct ImportRegeln {
    QString tabelle;                        // as the SQL names it
    std::vector<const char*> schluessel;    // key fields in slot order
    std::vector<const char*> datumsSchluessel;
    const char* idFeld;                     // nullptr: no ID mode
    const char* pflicht;                    // required field
    const char* pflichtOder;                // alternative (addresses: Firma)
    std::vector<DatumsRegel> daten;
    const char* namenstag;                  // name day field (addresses)
    std::vector<const char*> booleans;
    std::vector<const char*> zahlen;
    std::vector<std::pair<const char*, const char*>> zeiten; // field, "hh:mm" shadow
    bool land;                              // country codes become names
    bool serienNr;                          // TSerienNr follows the ERFDAT key
    bool alleSchluessel;                    // empty key values still compare (addresses)
    bool punkt;                             // reasons end with a full stop
    int schreibFehler;
    int leseFehler;
    QString schreibText;
    QString leseText;
};

const ImportRegeln& regeln(TransferArt art)
{
    static const ImportRegeln r[] = {
        {QStringLiteral("krdaten.db"),
         {"Vorname", "Nachname", "Strasse", "Ort", "PLZ", "EMail", "Geburtstag", "Firma"},
         {"Geburtstag"},
         nullptr,
         "Nachname",
         "Firma",
         {{"Geburtstag", "GBS", "GBSi", "GBSSi"},
          {"Hochzeitstag", "HZS", "HZSi", nullptr},
          {"Eintrittdat", "ETS", "ETSi", nullptr},
          {"Datum1", "DTS1", "DTS1i", nullptr},
          {"Datum2", "DTS2", "DTS2i", nullptr},
          {"Datum3", "DTS3", "DTS3i", nullptr},
          {"Datum4", "DTS4", "DTS4i", nullptr}},
         "Namenstag",
         {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"},
         {},
         {},
         true,
         false,
         true,
         false,
         16920,
         16910,
         QStringLiteral("Fehler beim Schreiben der Daten."),
         QStringLiteral("Fehler beim Einlesen der Daten.")},
        {QStringLiteral("mvtermin.db"),
         {"TerminArt", "TerminDat", "Startzeit", "Endzeit", "ERFDAT"},
         {"TerminDat"},
         "TerminID",
         "TerminArt",
         nullptr,
         {{"TerminDat", "TDS", "TDSi", nullptr}},
         nullptr,
         {"Mark", "TSerie", "Erinnerung"},
         {"AlarmInt", "Intervall"},
         {{"Startzeit", "SZS"}, {"Endzeit", "EZS"}},
         false,
         true,
         false,
         true,
         7620,
         7630,
         QStringLiteral("Fehler beim Schreiben der Daten."),
         QStringLiteral("Fehler beim Einlesen der Termin-Daten.")},
        {QStringLiteral("mvtask.db"),
         {"Aufgabe", "StartDat", "EndDat", "Prioritaet"},
         {"StartDat", "EndDat"},
         "TaskID",
         "Aufgabe",
         nullptr,
         {{"StartDat", "SDS", "SDSi", nullptr}, {"EndDat", "EDS", "EDSi", nullptr}},
         nullptr,
         {"Mark", "ASerie", "Erinnerung"},
         {"AlarmInt", "Intervall"},
         {},
         false,
         false,
         false,
         true,
         11900,
         11905,
         QStringLiteral("Fehler beim Schreiben der Daten."),
         QStringLiteral("Fehler beim Einlesen der Aufgaben-Daten.")},
        {QStringLiteral("mvnote.db"),
         {"Notiz", "WVorlage", "Prioritaet"},
         {"WVorlage"},
         "NoteID",
         "Notiz",
         nullptr,
         {{"WVorlage", "WVS", "WVSi", nullptr}},
         nullptr,
         {"Mark"},
         {},
         {},
         false,
         false,
         false,
         true,
         12900,
         12905,
         QStringLiteral("Fehler beim Schreiben der Daten."),
         QStringLiteral("Fehler beim Einlesen der Notiz-Daten.")},
    };
    return r[int(art)];
}

QString fehlerText(int code, const QString& text)
{
    return QStringLiteral("Fehlercode <%1>: %2").arg(code < 100 ? IntToZeroPadded(code, 3) : QString::number(code), text);
}

// Whether another program's hold on the table refused the step: the user
// is told that, not that the data could not be read.
bool gesperrt(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    return d && d->kind() == db::DbError::Kind::Locked;
}

// Date text "dd.mm.yyyy" of a value the regional conversion reads, else nullopt.
std::optional<QDate> regionalDatum(const QString& wert)
{
    QDate d;
    QString t = wert.trimmed();
    // "03.05." is a day in the current year, as the regional conversion reads it.
    if (t.count(u'.') == 2 && t.endsWith(u'.'))
        t.chop(1);
    if (t.isEmpty() || !TryStrToDateDE(t, d))
        return std::nullopt;
    return d;
}

// The form a stored value and a line value share for comparing keys.
QString vergleichsText(const db::Field& f)
{
    if (f.IsNull())
        return {};
    switch (f.DataType()) {
    case db::FieldType::Date:
        return DateToStrDE(f.AsDate());
    case db::FieldType::DateTime: {
        const QDateTime t = f.AsDateTime();
        return t.time() == QTime(0, 0) ? DateToStrDE(t.date()) : DateToStrDE(t.date()) + u' ' + t.time().toString(QStringLiteral("hh:mm:ss"));
    }
    case db::FieldType::Time:
        return f.AsTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return f.AsString();
    }
}

QString wertAlsVergleich(db::FieldType typ, const QString& wert)
{
    switch (typ) {
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        if (auto d = regionalDatum(wert))
            return DateToStrDE(*d);
        const QStringList teile = wert.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (teile.size() == 2) {
            QDate d;
            if (TryStrToDateDE(teile[0], d)) {
                try {
                    const QTime t = StrToTimeDE(teile[1]);
                    return DateToStrDE(d) + (t == QTime(0, 0) ? QString() : u' ' + t.toString(QStringLiteral("hh:mm:ss")));
                } catch (...) {
                }
            }
        }
        return wert;
    }
    case db::FieldType::Time:
        try {
            return StrToTimeDE(wert).toString(QStringLiteral("hh:mm:ss"));
        } catch (...) {
            return wert;
        }
    default:
        return wert;
    }
}

// The stored records' keys for the duplicate check: per record its number
// and, for each set of compared columns a line has asked for, a 32-bit hash
// of the record's values in them, with an index over those hashes (open
// addressing, chained by record), so a line finds its candidates without a
// table scan and a million records take some twenty bytes each, not their
// texts. A set's hashes and index are made when a line first compares it,
// from one read of the table in ranges of numbers. A candidate is a match
// only when its stored values equal the line's (read from the table
// again), so a hash that two values share never counts.
class Bestand {
public:
    QStringList spalten;
    std::vector<db::FieldType> typen;

    void lade(const QString& ordner, const QString& tabelle)
    {
        QStringList vorhanden;
        {
            auto dbase = db::Database::ForFolder(ordner);
            for (const db::FieldDef& def : dbase->TableFields(tabelle))
                for (const QString& s : spalten)
                    if (s.compare(def.name, Qt::CaseInsensitive) == 0)
                        vorhanden << def.name;
        }
        QStringList alle{QStringLiteral("Nr")};
        alle << vorhanden;
        m_pruefung.SetDatabaseName(ordner);
        m_pruefung.SQL().Add(QStringLiteral("SELECT %1 FROM %2 WHERE Nr = :nr").arg(alle.join(QStringLiteral(", ")), tabelle));
        m_pruefung.SetParam(QStringLiteral("nr"), -1);
        m_pruefung.Open();
        typen.assign(std::size_t(spalten.size()), db::FieldType::String);
        const std::vector<db::Field*> felder = felderIn(m_pruefung);
        for (qsizetype i = 0; i < spalten.size(); ++i)
            if (db::Field* f = felder[std::size_t(i)])
                typen[std::size_t(i)] = f->DataType();
        m_bereich.SetDatabaseName(ordner);
        m_bereich.SQL().Add(
            QStringLiteral("SELECT %1 FROM %2 WHERE Nr >= :von AND Nr <= :bis").arg(alle.join(QStringLiteral(", ")), tabelle));
        db::Query q;
        q.SetDatabaseName(ordner);
        q.SQL().Add(QStringLiteral("SELECT Nr FROM %1 ORDER BY Nr").arg(tabelle));
        q.Open();
        db::Field& nr = q.FieldByName(QStringLiteral("Nr"));
        m_nrs.reserve(std::size_t(q.RecordCount()));
        for (q.First(); !q.Eof(); q.Next())
            m_nrs.push_back(nr.AsInteger());
    }

    // Room for the records the import may add.
    void erwarte(std::size_t dazu)
    {
        m_dazu = dazu;
        m_nrs.reserve(m_nrs.size() + dazu);
    }

    // Record numbers whose columns of mask equal the values, in number order.
    std::vector<int> suche(unsigned mask, const QStringList& werte)
    {
        Index& index = indexVon(mask);
        std::vector<quint32> zeilen;
        const quint32 k = schluessel(mask, hashes(werte).data());
        const quint32 kopf = index.kopf[finde(index, k)];
        if (kopf != kLeer)
            for (quint32 z = kopf - 1; z != kEnde; z = index.naechster[z])
                zeilen.push_back(z);
        std::sort(zeilen.begin(), zeilen.end());
        std::vector<int> nrs;
        for (quint32 z : zeilen)
            if (gespeichertGleich(m_nrs[z], mask, werte))
                nrs.push_back(m_nrs[z]);
        return nrs;
    }

    void setze(int nr, const QStringList& werte)
    {
        // Numbers come in ascending order (read so, and given anew ascending).
        const auto pos = std::lower_bound(m_nrs.begin(), m_nrs.end(), nr);
        const bool neu = pos == m_nrs.end() || *pos != nr;
        const quint32 zeile = quint32(pos - m_nrs.begin());
        if (neu && pos != m_nrs.end()) {
            // A number below the highest: the rows after it move, and the
            // indexes are made again when next asked.
            m_nrs.insert(pos, nr);
            m_index.clear();
            return;
        }
        const std::vector<quint32> h = hashes(werte);
        if (neu)
            m_nrs.push_back(nr);
        for (auto& [mask, index] : m_index) {
            if (neu) {
                index.schluessel.push_back(0);
                index.naechster.push_back(kNicht);
            } else {
                entferne(index, zeile);
            }
            index.schluessel[zeile] = schluessel(mask, h.data());
            fuegeEin(index, zeile);
        }
    }

    std::size_t anzahl() const { return m_nrs.size(); }

private:
    static constexpr quint32 kEnde = 0xFFFFFFFFu;  // end of a chain
    static constexpr quint32 kNicht = 0xFFFFFFFEu; // a record not in the index
    static constexpr quint32 kLeer = 0;            // a free slot
    static constexpr quint32 kFrei = 0xFFFFFFFFu;  // a slot whose chain was emptied
    struct Index {
        std::vector<quint32> schluessel; // per record: the hash of its values
        std::vector<quint32> naechster;  // per record: the next record of its chain
        std::vector<quint32> kopf;       // slots: the first record of a chain + 1
        std::size_t belegt = 0;          // slots not free
    };

    static quint32 wertHash(const QString& w)
    {
        const size_t h = qHash(QStringView(w), size_t(0x9E3779B97F4A7C15ull));
        return quint32(quint64(h) ^ (quint64(h) >> 32));
    }

    std::vector<quint32> hashes(const QStringList& werte) const
    {
        std::vector<quint32> h(std::size_t(spalten.size()));
        for (qsizetype i = 0; i < spalten.size(); ++i)
            h[std::size_t(i)] = wertHash(werte.value(i));
        return h;
    }

    quint32 schluessel(unsigned mask, const quint32* hashes) const
    {
        quint64 k = 0xCBF29CE484222325ull ^ mask;
        for (qsizetype i = 0; i < spalten.size(); ++i)
            if (mask & (1u << i)) {
                k ^= hashes[i] + 0x9E3779B97F4A7C15ull + (k << 6) + (k >> 2);
                k *= 0x100000001B3ull;
            }
        return quint32(k ^ (k >> 32));
    }

    // The slot of the chain of hash k, or the free slot where it would start.
    static std::size_t finde(const Index& index, quint32 k)
    {
        const std::size_t maske = index.kopf.size() - 1;
        for (std::size_t s = (k * 0x9E3779B1u) & maske;; s = (s + 1) & maske) {
            const quint32 z = index.kopf[s];
            if (z == kLeer || (z != kFrei && index.schluessel[z - 1] == k))
                return s;
        }
    }

    static void fuegeEin(Index& index, quint32 zeile)
    {
        if ((index.belegt + 1) * 2 > index.kopf.size())
            wachse(index, index.kopf.size() * 2);
        const std::size_t s = finde(index, index.schluessel[zeile]);
        if (index.kopf[s] == kLeer) {
            ++index.belegt;
            index.naechster[zeile] = kEnde;
        } else {
            index.naechster[zeile] = index.kopf[s] - 1;
        }
        index.kopf[s] = zeile + 1;
    }

    static void entferne(Index& index, quint32 zeile)
    {
        if (index.naechster[zeile] == kNicht)
            return;
        const std::size_t s = finde(index, index.schluessel[zeile]);
        const quint32 kopf = index.kopf[s];
        if (kopf == kLeer)
            return;
        if (kopf - 1 == zeile) {
            index.kopf[s] = index.naechster[zeile] == kEnde ? kFrei : index.naechster[zeile] + 1;
        } else {
            for (quint32 z = kopf - 1; index.naechster[z] != kEnde; z = index.naechster[z])
                if (index.naechster[z] == zeile) {
                    index.naechster[z] = index.naechster[zeile];
                    break;
                }
        }
        index.naechster[zeile] = kNicht;
    }

    // The slots anew, at least groesse of them (a power of two).
    static void wachse(Index& index, std::size_t groesse)
    {
        std::size_t n = 16;
        while (n < groesse)
            n *= 2;
        index.kopf.assign(n, kLeer);
        index.belegt = 0;
        for (quint32 z = 0; z < index.naechster.size(); ++z)
            if (index.naechster[z] != kNicht)
                fuegeEin(index, z);
    }

    Index& indexVon(unsigned mask)
    {
        auto it = m_index.find(mask);
        if (it != m_index.end())
            return it->second;
        Index& index = m_index[mask];
        index.schluessel.reserve(m_nrs.size() + m_dazu);
        index.naechster.reserve(m_nrs.size() + m_dazu);
        index.schluessel.assign(m_nrs.size(), 0);
        index.naechster.assign(m_nrs.size(), kNicht);
        wachse(index, 2 * (m_nrs.size() + m_dazu));
        // The stored values, a range of numbers at a time.
        constexpr std::size_t kBereich = 8192;
        std::vector<quint32> h(std::size_t(spalten.size()));
        for (std::size_t von = 0; von < m_nrs.size(); von += kBereich) {
            const std::size_t bis = std::min(m_nrs.size(), von + kBereich) - 1;
            m_bereich.Close();
            m_bereich.SetParam(QStringLiteral("von"), m_nrs[von]);
            m_bereich.SetParam(QStringLiteral("bis"), m_nrs[bis]);
            m_bereich.Open();
            const std::vector<db::Field*> felder = felderIn(m_bereich);
            db::Field& nr = m_bereich.FieldByName(QStringLiteral("Nr"));
            for (m_bereich.First(); !m_bereich.Eof(); m_bereich.Next()) {
                const auto pos = std::lower_bound(m_nrs.begin() + std::ptrdiff_t(von), m_nrs.begin() + std::ptrdiff_t(bis) + 1,
                                                  nr.AsInteger());
                if (pos == m_nrs.end() || *pos != nr.AsInteger())
                    continue;
                for (qsizetype i = 0; i < spalten.size(); ++i)
                    if (mask & (1u << i)) {
                        db::Field* f = felder[std::size_t(i)];
                        h[std::size_t(i)] = wertHash(f ? vergleichsText(*f) : QString());
                    }
                const quint32 zeile = quint32(pos - m_nrs.begin());
                index.schluessel[zeile] = schluessel(mask, h.data());
                fuegeEin(index, zeile);
            }
        }
        m_bereich.Close();
        return index;
    }

    std::vector<db::Field*> felderIn(db::DataSet& ds) const
    {
        std::vector<db::Field*> felder;
        for (const QString& s : spalten)
            felder.push_back(ds.FindField(s));
        return felder;
    }

    // Whether the stored record holds the values in the columns of mask.
    bool gespeichertGleich(int nr, unsigned mask, const QStringList& werte)
    {
        m_pruefung.Close();
        m_pruefung.SetParam(QStringLiteral("nr"), nr);
        m_pruefung.Open();
        if (m_pruefung.IsEmpty())
            return false;
        const std::vector<db::Field*> felder = felderIn(m_pruefung);
        for (qsizetype i = 0; i < spalten.size(); ++i)
            if (mask & (1u << i)) {
                db::Field* f = felder[std::size_t(i)];
                if ((f ? vergleichsText(*f) : QString()) != werte.value(i))
                    return false;
            }
        return true;
    }

    std::vector<int> m_nrs;
    std::size_t m_dazu = 0;
    std::map<unsigned, Index> m_index;
    db::Query m_pruefung;
    db::Query m_bereich;
};

class Importer {
public:
    explicit Importer(const ImportAuftrag& a) : m_a(a), m_r(regeln(a.art)) {}

    ImportEnde lauf();

private:
    struct Slot {
        QString feld;
        int eintrag; // index in the import field table
        int spalte;  // index in the key columns
    };

    QString grund(const QString& text) const { return m_r.punkt ? text + u'.' : text; }
    // Another program holds the table: the box the exclusive opening shows.
    QString gesperrtText() const { return ExklusivMeldung(TTabelle(int(m_a.art))); }
    void abbruch(const QString& grundText, const QString& zeile, const QStringList& werte);
    QString pflichtGrund() const;
    // Writes the values as a new record (nr 0) or over record nr; false
    // when the record was rejected or failed.
    bool schreibe(int nr, const QStringList& werte, const QString& zeile);
    // How a linked column is written, decided once per import.
    struct Ziel {
        enum class Art { Datum, Namenstag, Boolean, Zahl, Zeit, SerienNr, Land, Stempel, Text };
        Art art = Art::Text;
        const DatumsRegel* datum = nullptr;
        const char* schatten = nullptr; // shadow text of a time
    };
    // A linked column's field and its shadow fields in one dataset.
    struct FeldZiel {
        db::Field* feld = nullptr;
        db::Field* text = nullptr;
        db::Field* index = nullptr;
        db::Field* stern = nullptr;
    };
    struct Felder {
        std::vector<FeldZiel> ziele; // per import field entry
        std::vector<db::Field*> schluessel; // the compared columns
        db::Field* erfdat = nullptr;
        db::Field* erfuser = nullptr;
        db::Field* aenddat = nullptr;
        db::Field* aenduser = nullptr;
        db::Field* pflicht = nullptr;
        db::Field* pflichtOder = nullptr;
        db::Field* nr = nullptr;
    };
    Ziel zielVon(const QString& feld) const;
    Felder felderVon(db::DataSet& ds) const;
    void setzeWert(const Felder& felder, std::size_t eintrag, const QString& wert, bool& aenddatAusDatei);
    QStringList schluesselWerte(const Felder& felder) const;
    QString anzeigeName(const QStringList& werte) const;
    QString frageText(const QString& name, int k, int n, bool einSlot, const QString& einFeld) const;
    void verarbeite(QStringList& werte, const QString& zeile);

    const ImportAuftrag& m_a;
    const ImportRegeln& m_r;
    QString m_sep;
    QString m_kopf; // record 0
    QString m_begr;
    std::vector<Slot> m_slots;
    int m_idEintrag = -1;
    int m_idSpalte = -1;
    bool m_erfdatSchluessel = false;
    bool m_alleNein = false;
    Bestand m_bestand;
    // Read once: the clock and the user name cost a file lookup each.
    QDateTime m_jetzt = win::Now();
    QString m_benutzer = win::GetWindowsUserName();
    db::Query m_neu;
    db::Query m_alt;
    std::vector<Ziel> m_ziele; // per import field entry
    Felder m_neuFelder;        // of m_neu
};

void Importer::abbruch(const QString& grundText, const QString& zeile, const QStringList& werte)
{
    // Built from the values, so a quoted separator stays inside its value.
    QStringList teile;
    for (QString w : werte) {
        w.remove(u'"');
        w.remove(u'\'');
        w.replace(u';', u',');
        w.replace(u'\t', u' ');
        w.replace(u'\r', u' ');
        w.remove(u'\n');
        teile << w;
    }
    const QString text = werte.isEmpty() ? zeile : teile.join(u';');
    LogImportAbbruch(grundText, werte.isEmpty() ? m_a.einstellung.CSVSep : 0, m_kopf, text);
    ++ImportZaehler.Abgebrochen;
}

QString Importer::pflichtGrund() const
{
    if (m_a.art == TransferArt::Adressen)
        return kAuto + QStringLiteral("Datenfeld NACHNAME nicht gesetzt");
    const QString caption = ArtFeldToCaption(m_a.art, QLatin1String(m_r.pflicht));
    return kAuto + QStringLiteral("Datenfeld ") + UpperCaseUmlaut(caption.isEmpty() ? QLatin1String(m_r.pflicht) : caption)
           + QStringLiteral(" nicht gesetzt.");
}

Importer::Ziel Importer::zielVon(const QString& feld) const
{
    using Art = Ziel::Art;
    for (const DatumsRegel& d : m_r.daten)
        if (gleich(feld, d.feld))
            return {Art::Datum, &d, nullptr};
    if (m_r.namenstag && gleich(feld, m_r.namenstag))
        return {Art::Namenstag, nullptr, nullptr};
    if (einer(feld, m_r.booleans))
        return {Art::Boolean, nullptr, nullptr};
    if (einer(feld, m_r.zahlen))
        return {Art::Zahl, nullptr, nullptr};
    for (const auto& [zeit, schatten] : m_r.zeiten)
        if (gleich(feld, zeit))
            return {Art::Zeit, nullptr, schatten};
    if (m_r.serienNr && gleich(feld, "TSerienNr"))
        return {Art::SerienNr, nullptr, nullptr};
    if (m_r.land && gleich(feld, "Land"))
        return {Art::Land, nullptr, nullptr};
    if (feld == QLatin1String("ERFDAT") || feld == QLatin1String("AENDDAT"))
        return {Art::Stempel, nullptr, nullptr};
    return {};
}

Importer::Felder Importer::felderVon(db::DataSet& ds) const
{
    Felder f;
    const auto finde = [&](const char* name) { return name ? ds.FindField(QLatin1String(name)) : nullptr; };
    for (std::size_t i = 0; i < m_a.felder.size(); ++i) {
        const TEintrag& e = m_a.felder[i];
        const Ziel& z = m_ziele[i];
        FeldZiel& t = f.ziele.emplace_back();
        if (!e.Auswahl || e.Feld.isEmpty())
            continue;
        t.feld = ds.FindField(e.Feld);
        if (z.art == Ziel::Art::Datum) {
            t.text = finde(z.datum->text);
            t.index = finde(z.datum->index);
            t.stern = finde(z.datum->stern);
        } else if (z.art == Ziel::Art::Namenstag) {
            t.text = finde("NTS");
            t.index = finde("NTSi");
        } else if (z.art == Ziel::Art::Zeit) {
            t.text = finde(z.schatten);
        }
    }
    for (const QString& s : m_bestand.spalten)
        f.schluessel.push_back(ds.FindField(s));
    f.erfdat = finde("ERFDAT");
    f.erfuser = finde("ERFUSER");
    f.aenddat = finde("AENDDAT");
    f.aenduser = finde("AENDUSER");
    f.pflicht = finde(m_r.pflicht);
    f.pflichtOder = finde(m_r.pflichtOder);
    f.nr = finde("Nr");
    return f;
}

QStringList Importer::schluesselWerte(const Felder& felder) const
{
    QStringList werte;
    for (const db::Field* f : felder.schluessel)
        werte << (f ? vergleichsText(*f) : QString());
    return werte;
}

void Importer::setzeWert(const Felder& felder, std::size_t eintrag, const QString& wert, bool& aenddatAusDatei)
{
    const Ziel& z = m_ziele[eintrag];
    const FeldZiel& t = felder.ziele[eintrag];
    // A missing column fails the record, as any failed write does.
    const auto feld = [&]() -> db::Field& {
        if (!t.feld)
            throw db::DbError(db::DbError::Kind::NotFound, QStringLiteral("Feld '%1' nicht gefunden.").arg(m_a.felder[eintrag].Feld));
        return *t.feld;
    };
    switch (z.art) {
    case Ziel::Art::Datum: {
        const auto datum = regionalDatum(wert);
        if (!datum)
            return;
        const QString text = DateToStrDE(*datum);
        feld().SetAsDate(*datum);
        if (t.text)
            t.text->SetAsString(text);
        if (t.index)
            t.index->SetAsInteger(DayIndex2000(text));
        if (t.stern)
            t.stern->SetAsInteger(SternzeichenSortIndex(text));
        return;
    }
    case Ziel::Art::Namenstag: {
        // A day of the year: "29.02" (as the export writes it) is one.
        const QDate datum = NamenstagDatum(wert);
        if (!datum.isValid())
            return;
        const QString text = NamenstagText(datum);
        feld().SetAsDate(datum);
        if (t.text)
            t.text->SetAsString(text);
        if (t.index)
            t.index->SetAsInteger(DayIndex2000(text));
        return;
    }
    case Ziel::Art::Boolean:
        feld().SetAsBoolean(TextToBool(UpperCaseUmlaut(wert)));
        return;
    case Ziel::Art::Zahl: {
        // An empty value writes nothing; another text that is no number fails the record.
        if (wert.trimmed().isEmpty())
            return;
        const auto zahl = DecimalToInt(wert.trimmed());
        if (!zahl)
            throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Keine Zahl: ") + wert);
        feld().SetAsInteger(*zahl);
        return;
    }
    case Ziel::Art::Zeit: {
        if (wert.trimmed().isEmpty())
            return;
        const QTime zeit = StrToTimeDE(wert.trimmed());
        feld().SetAsTime(zeit);
        if (t.text)
            t.text->SetAsString(TimeToStrDE(zeit));
        return;
    }
    case Ziel::Art::SerienNr: {
        if (!m_erfdatSchluessel) {
            feld().SetAsInteger(-1);
            return;
        }
        const auto zahl = DecimalToInt(wert.trimmed());
        if (!zahl)
            throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Keine Zahl: ") + wert);
        feld().SetAsInteger(*zahl);
        return;
    }
    case Ziel::Art::Land:
        if (!wert.isEmpty())
            feld().SetAsString(LandCodeToName(wert));
        return;
    case Ziel::Art::Stempel:
        if (const auto d = regionalDatum(wert)) {
            feld().SetAsDate(*d);
            if (m_a.felder[eintrag].Feld == QLatin1String("AENDDAT"))
                aenddatAusDatei = true;
        }
        return;
    case Ziel::Art::Text:
        feld().SetAsString(wert);
        return;
    }
}

bool Importer::schreibe(int nr, const QStringList& werte, const QString& zeile)
{
    db::Query& q = nr == 0 ? m_neu : m_alt;
    try {
        if (nr == 0) {
            q.Append();
            if (m_a.neuerDatensatz)
                m_a.neuerDatensatz(q);
        } else {
            q.Close();
            q.SetParam(QStringLiteral("nr"), nr);
            q.Open();
            if (q.IsEmpty())
                throw db::DbError(db::DbError::Kind::NotFound, QStringLiteral("Datensatz nicht gefunden"));
            q.Edit();
        }
        if (Optionen.ClearFields)
            for (int i = 0; i < q.FieldCount(); ++i) {
                db::Field& f = q.Fields(i);
                if (!f.Calculated() && !f.ReadOnly())
                    f.Clear();
            }
        // The fields of the dataset: those of the one for new records are found once.
        std::optional<Felder> eigene;
        if (nr != 0)
            eigene = felderVon(q);
        const Felder& felder = eigene ? *eigene : m_neuFelder;
        bool aenddatAusDatei = false;
        for (std::size_t i = 0; i < m_a.felder.size(); ++i) {
            const TEintrag& e = m_a.felder[i];
            if (!e.Auswahl || e.Feld.isEmpty())
                continue;
            setzeWert(felder, i, werte.value(qsizetype(i)), aenddatAusDatei);
        }
        // New records carry who made them even without a data module.
        if (nr == 0) {
            if (db::Field* f = felder.erfdat; f && f->IsNull())
                f->SetAsDateTime(m_jetzt);
            if (db::Field* f = felder.erfuser; f && f->IsNull())
                f->SetAsString(m_benutzer);
        }
        const auto pflicht = [&](db::Field* f, const char* name) -> db::Field& {
            if (!f)
                throw db::DbError(db::DbError::Kind::NotFound, QStringLiteral("Feld '%1' nicht gefunden.").arg(QLatin1String(name)));
            return *f;
        };
        const bool leer = pflicht(felder.pflicht, m_r.pflicht).AsString().trimmed().isEmpty()
                          && (!m_r.pflichtOder || pflicht(felder.pflichtOder, m_r.pflichtOder).AsString().trimmed().isEmpty());
        if (leer) {
            q.Cancel();
            abbruch(pflichtGrund(), zeile, werte);
            return false;
        }
        // A change is stamped, unless the file brings its own change date
        // from 2000 on.
        db::Field& aenddat = pflicht(felder.aenddat, "AENDDAT");
        if (!aenddatAusDatei || aenddat.IsNull() || aenddat.AsDate() < QDate(2000, 1, 1)) {
            aenddat.SetAsDateTime(m_jetzt);
            if (db::Field* u = felder.aenduser)
                u->SetAsString(m_benutzer);
        }
        q.Post();
        m_bestand.setze(pflicht(felder.nr, "Nr").AsInteger(), schluesselWerte(felder));
        if (nr == 0)
            ++ImportZaehler.Hinzugefuegt;
        else
            ++ImportZaehler.Ersetzt;
        return true;
    } catch (const std::exception&) {
        try {
            if (q.Editing())
                q.Cancel();
        } catch (...) {
        }
        if (m_a.fehler)
            m_a.fehler(fehlerText(m_r.schreibFehler, m_r.schreibText));
        abbruch(grund(kAuto + QStringLiteral("Fehler beim Schreiben der Daten")), zeile, werte);
        return false;
    }
}

QString Importer::anzeigeName(const QStringList& werte) const
{
    QString name;
    if (m_a.art != TransferArt::Adressen) {
        for (const Slot& s : m_slots)
            if (gleich(s.feld, m_r.pflicht))
                name = UpperCaseUmlaut(werte.value(s.eintrag));
        return name.isEmpty() ? QStringLiteral("<?>") : name;
    }
    const bool einSlot = m_slots.size() == 1;
    for (const Slot& s : m_slots) {
        const QString w = UpperCaseUmlaut(werte.value(s.eintrag));
        if (w.isEmpty())
            continue;
        if (gleich(s.feld, "Nachname"))
            name = w;
        else if (einSlot)
            continue;
        else if (gleich(s.feld, "Vorname"))
            name += u' ' + w;
        else if (gleich(s.feld, "Firma"))
            name = name.isEmpty() ? w : name + u'/' + w;
    }
    return name.isEmpty() ? QStringLiteral("<?>") : name;
}

QString Importer::frageText(const QString& name, int k, int n, bool einSlot, const QString& einFeld) const
{
    const QString gefunden = n == 1 ? QStringLiteral("Es wurde 1 Datensatz gefunden, der mit dem Importdatensatz übereinstimmt.")
                                    : QStringLiteral("Es wurden %1 Datensätze gefunden, die mit dem Importdatensatz übereinstimmen.").arg(n);
    QString text = QStringLiteral("Der Datensatz  ") + name + QStringLiteral("  existiert bereits.\r") + gefunden + u'\r';
    if (einSlot)
        text += QStringLiteral("Ein Vergleich konnte dabei nur im Datenfeld  ") + einFeld + QStringLiteral("  durchgeführt werden.\r");
    text += QStringLiteral("Sie befinden sich beim %1.  als übereinstimmend ermittelten Datensatz von %2.\r\r").arg(k).arg(n);
    text += einSlot ? QStringLiteral("Soll der aktuelle Datensatz dennoch ersetzt werden?")
                    : QStringLiteral("Soll der aktuelle Datensatz ersetzt werden?");
    if (m_a.art != TransferArt::Adressen)
        text += QStringLiteral("\r\rMit <F1> erhalten Sie Hilfe zum Dialog.");
    return text;
}

void Importer::verarbeite(QStringList& werte, const QString& zeile)
{
    // ID mode: the ID alone decides.
    if (m_idEintrag >= 0 && !werte.value(m_idEintrag).isEmpty()) {
        const QString id = werte.value(m_idEintrag);
        const std::vector<int> treffer = m_bestand.suche(1u << m_idSpalte, [&] {
            QStringList w;
            for (qsizetype i = 0; i < m_bestand.spalten.size(); ++i)
                w << (i == m_idSpalte ? id : QString());
            return w;
        }());
        if (treffer.empty())
            schreibe(0, werte, zeile);
        else if (treffer.size() == 1)
            schreibe(treffer.front(), werte, zeile);
        else
            abbruch(kAuto + ArtFeldToCaption(m_a.art, QLatin1String(m_r.idFeld)) + QStringLiteral(" \"") + id
                        + QStringLiteral("\" mehrfach vorhanden. Eine Zuordnung ist nicht möglich."),
                    zeile, werte);
        return;
    }
    if (m_slots.empty()) {
        abbruch(pflichtGrund(), zeile, werte);
        return;
    }

    // The compared columns and their values.
    unsigned mask = 0;
    QStringList such;
    for (qsizetype i = 0; i < m_bestand.spalten.size(); ++i)
        such << QString();
    const bool einSlot = m_slots.size() == 1;
    for (const Slot& s : m_slots) {
        QString& wert = werte[s.eintrag];
        const bool datum = einer(s.feld, m_r.datumsSchluessel);
        if (datum) {
            if (wert.isEmpty())
                continue;
            // A two-digit year is completed before it is compared and written.
            const QString voll = CompleteDateYear(wert);
            const auto d = voll.isEmpty() ? std::nullopt : regionalDatum(voll);
            if (!d) {
                if (m_a.art == TransferArt::Adressen && !einSlot) {
                    if (m_a.fehler)
                        m_a.fehler(QStringLiteral("Das Datum \"") + wert
                                   + QStringLiteral("\" im aktuellen Importdatensatz ist fehlerhaft\rbzw. nicht "
                                                    "vollständig und kann nicht verwendet werden.\rEs wird deshalb "
                                                    "ignoriert."));
                } else {
                    wert.clear();
                }
                continue;
            }
            wert = voll;
            such[s.spalte] = DateToStrDE(*d);
            mask |= 1u << s.spalte;
            continue;
        }
        // An empty key compares with an empty (NULL) stored value for
        // addresses; the other kinds leave it out.
        if (wert.isEmpty() && !m_r.alleSchluessel)
            continue;
        such[s.spalte] = wertAlsVergleich(m_bestand.typen[std::size_t(s.spalte)], wert);
        mask |= 1u << s.spalte;
    }
    // No compared value at all: nothing can match.
    const std::vector<int> treffer = mask == 0 ? std::vector<int>{} : m_bestand.suche(mask, such);
    if (treffer.empty()) {
        schreibe(0, werte, zeile);
        return;
    }
    if (m_alleNein) {
        abbruch(grund(kAuto + QStringLiteral("Alle übereinstimmenden Datensätze nicht ersetzen")), zeile, werte);
        return;
    }
    const QString name = anzeigeName(werte);
    const QString einFeld = einSlot ? UpperCaseUmlaut(m_slots.front().feld) : QString();
    const int n = int(treffer.size());
    for (int k = 1; k <= n; ++k) {
        const int nr = treffer[std::size_t(k - 1)];
        const DuplikatAntwort antwort =
            m_a.frage ? m_a.frage(frageText(name, k, n, einSlot, einFeld), nr) : DuplikatAntwort::Nein;
        switch (antwort) {
        case DuplikatAntwort::Ja:
            schreibe(nr, werte, zeile);
            return;
        case DuplikatAntwort::Ignorieren:
            schreibe(0, werte, zeile);
            return;
        case DuplikatAntwort::AlleNein:
            m_alleNein = true;
            abbruch(grund(kAuto + QStringLiteral("Alle übereinstimmenden Datensätze nicht ersetzen")), zeile, werte);
            return;
        case DuplikatAntwort::Wiederholen:
            if (k == n)
                abbruch(grund(kAuto + QStringLiteral("Alle übereinstimmenden Datensätze wiederholt")), zeile, werte);
            break;
        case DuplikatAntwort::Nein:
        case DuplikatAntwort::Geschlossen:
            // Closing the question by its title bar is a No: the line is not lost unlisted.
            abbruch(grund(QStringLiteral("Abbruch:  Manuell - Grund:  Datensatz nicht ersetzen")), zeile, werte);
            return;
        }
    }
}

// A large import writes its rows without the table's column indexes and
// builds them once at its end, after a cancel or an error too (far quicker
// than keeping them row by row). Not worth it when the table already holds
// many more rows than come in: the build reads them all. A build that fails
// is logged; the table works without the indexes and the next start makes
// them.
class IndexPause {
public:
    IndexPause(std::shared_ptr<db::Database> datenbank, const QString& tabelle, std::size_t neu, std::size_t vorhanden)
        : m_datenbank(std::move(datenbank)), m_tabelle(tabelle)
    {
        constexpr std::size_t kMindestens = 2000;
        if (neu < kMindestens || vorhanden > 2 * neu)
            return;
        try {
            m_aktiv = m_datenbank->SetIndexesAside(m_tabelle);
        } catch (const db::DbError&) {
            // The indexes stay and are kept row by row.
        }
    }
    ~IndexPause()
    {
        if (!m_aktiv)
            return;
        try {
            m_datenbank->RestoreIndexes(m_tabelle);
        } catch (const db::DbError& e) {
            AddProtokollEntry(QStringLiteral("Die Suchindizes von %1 konnten nach dem Import nicht aufgebaut werden: %2 "
                                             "Sie werden beim nächsten Programmstart aufgebaut.")
                                  .arg(m_tabelle, e.text()),
                              false);
        }
    }
    IndexPause(const IndexPause&) = delete;
    IndexPause& operator=(const IndexPause&) = delete;

private:
    std::shared_ptr<db::Database> m_datenbank;
    QString m_tabelle;
    bool m_aktiv = false;
};

// An import of any size in the same memory: SQLite's caches and sorts
// bounded while it runs (its own rows are read from the file's records
// and the stored keys only).
class SpeicherGrenze {
public:
    explicit SpeicherGrenze(std::shared_ptr<db::Database> datenbank) : m_datenbank(std::move(datenbank))
    {
        if (m_datenbank->InTransaction() || m_datenbank->BoundedMemory())
            return;
        m_datenbank->SetBoundedMemory(true);
        m_aktiv = true;
    }
    ~SpeicherGrenze()
    {
        if (!m_aktiv)
            return;
        try {
            m_datenbank->SetBoundedMemory(false);
        } catch (...) {
            // Only the memory of later work: bounded until the folder is closed.
        }
    }
    SpeicherGrenze(const SpeicherGrenze&) = delete;
    SpeicherGrenze& operator=(const SpeicherGrenze&) = delete;

private:
    std::shared_ptr<db::Database> m_datenbank;
    bool m_aktiv = false;
};

ImportEnde Importer::lauf()
{
    ImportZaehler = {};
    m_sep = GetCSVSepChar(m_a.einstellung.CSVSep);
    // Key slots in column order; the ID column for ID mode.
    for (std::size_t i = 0; i < m_a.felder.size(); ++i) {
        const TEintrag& e = m_a.felder[i];
        if (!e.Auswahl || e.Feld.isEmpty())
            continue;
        if (m_r.idFeld && gleich(e.Feld, m_r.idFeld))
            m_idEintrag = int(i);
        if (einer(e.Feld, m_r.schluessel) && m_slots.size() < m_r.schluessel.size()) {
            m_slots.push_back({e.Feld, int(i), int(m_bestand.spalten.size())});
            m_bestand.spalten << e.Feld;
            if (e.Feld == QLatin1String("ERFDAT") || gleich(e.Feld, "ERFDAT"))
                m_erfdatSchluessel = true;
        }
    }
    if (m_idEintrag >= 0) {
        m_idSpalte = int(m_bestand.spalten.size());
        m_bestand.spalten << QLatin1String(m_r.idFeld);
    }

    try {
        m_bestand.lade(m_a.ordner, m_r.tabelle);
        for (db::Query* q : {&m_neu, &m_alt}) {
            q->SetDatabaseName(m_a.ordner);
            q->SetRequestLive(true);
            q->SQL().Add(QStringLiteral("SELECT * FROM %1 WHERE Nr = :nr").arg(m_r.tabelle));
            q->SetParam(QStringLiteral("nr"), -1);
        }
        m_neu.Open();
        for (const TEintrag& e : m_a.felder)
            m_ziele.push_back(zielVon(e.Feld));
        m_neuFelder = felderVon(m_neu);
    } catch (const std::exception& e) {
        if (m_a.fehler)
            m_a.fehler(gesperrt(e) ? gesperrtText() : fehlerText(m_r.leseFehler, m_r.leseText));
        return ImportEnde::Fehler;
    }

    // The records: from the file as they are imported (counted before), or from the list.
    CSVDatei* const datei = m_a.datei.get();
    qsizetype anzahl = m_a.zeilen.size();
    qsizetype naechste = 1;
    CSVSatzFehler satzFehler = CSVSatzFehler::Keiner;
    const auto lies = [&](QString& satz) {
        satzFehler = CSVSatzFehler::Keiner;
        if (datei)
            return datei->Naechster(satz, &satzFehler);
        if (naechste >= m_a.zeilen.size())
            return false;
        satz = m_a.zeilen.at(naechste++);
        return true;
    };
    if (datei) {
        try {
            anzahl = datei->Anzahl(m_sep, m_a.einstellung.CSVBegrenzung);
            datei->Anfang(m_sep, m_a.einstellung.CSVBegrenzung);
            datei->Naechster(m_kopf);
        } catch (const std::exception&) {
            if (m_a.fehler)
                m_a.fehler(fehlerText(m_r.leseFehler, m_r.leseText));
            return ImportEnde::Fehler;
        }
    } else {
        m_kopf = m_a.zeilen.value(0);
    }

    const int letzte = int(anzahl) - 1;
    m_bestand.erwarte(std::size_t(std::max<qsizetype>(0, anzahl)));
    const int erste = m_a.einstellung.UseSteuersatz ? 0 : 1;
    auto datenbank = db::Database::ForFolder(m_a.ordner);
    const SpeicherGrenze grenze(datenbank);
    const IndexPause pause(datenbank, m_r.tabelle, std::size_t(std::max(0, letzte - erste + 1)), m_bestand.anzahl());
    std::optional<db::Transaction> tx;
    int imBatch = 0;
    // The counts as far as committed: a batch whose commit fails is rolled
    // back, and its rows must not count as added or replaced.
    TImportZaehler festgeschrieben = ImportZaehler;
    bool schreibFehler = false;
    auto commit = [&] {
        if (tx) {
            try {
                tx->Commit();
            } catch (...) {
                schreibFehler = true;
                throw;
            }
            festgeschrieben = ImportZaehler;
            tx.reset();
        }
        imBatch = 0;
    };

    // The file line each record starts on: a record spans one line more
    // than the line breaks inside its quoted fields.
    const auto zeilenVon = [](const QString& satz) {
        qsizetype n = 1;
        for (qsizetype k = 0; k < satz.size(); ++k)
            if (satz.at(k) == u'\n' || (satz.at(k) == u'\r' && (k + 1 >= satz.size() || satz.at(k + 1) != u'\n')))
                ++n;
        return n;
    };
    // Of the list's records: the first and last line of the one read last.
    qsizetype dateiZeile = 1;
    qsizetype bisZeile = zeilenVon(m_kopf);

    ImportEnde ende = ImportEnde::Fertig;
    QString satz;
    try {
        for (int z = erste; z <= letzte; ++z) {
            if (m_a.fortschritt && !m_a.fortschritt(letzte, z)) {
                ende = ImportEnde::Abgebrochen;
                break;
            }
            if (!tx) {
                tx.emplace(datenbank);
                // Indexes take each batch's new rows at its commit.
                datenbank->BulkWrite(m_r.tabelle);
            }
            // A file that lost records since they were counted ends here.
            if (z > 0 && !lies(satz))
                break;
            const QString& zeile = z == 0 ? m_kopf : satz;
            if (z > 0 && datei) {
                dateiZeile = datei->Zeile();
                bisZeile = datei->BisZeile();
            } else if (z > 0) {
                dateiZeile = z < m_a.zeilenAnfang.size() ? m_a.zeilenAnfang.at(z) : bisZeile + 1;
                bisZeile = dateiZeile + zeilenVon(zeile) - 1;
            }
            // A blank line is no record (the file's reader leaves them out too).
            if (z > 0 && satzFehler == CSVSatzFehler::Keiner && IstLeererCSVSatz(zeile))
                continue;
            bool offen = false;
            QStringList werte = SplitCSVFields(zeile, m_sep, m_a.einstellung.CSVBegrenzung, &offen);
            while (werte.size() < qsizetype(m_a.felder.size()))
                werte << QString();
            if (z > 0 && satzFehler == CSVSatzFehler::SatzZuLang) {
                // Too long to take: the record goes whole, with its first line logged.
                abbruch(grund(kAuto + QStringLiteral("Datensatz in Zeile %1 bis %2 länger als %3 Zeichen")
                                          .arg(dateiZeile)
                                          .arg(bisZeile)
                                          .arg(CSVMaxSatzZeichen)),
                        zeile, {});
            } else if (offen) {
                abbruch(grund(kAuto + QStringLiteral("Anführungszeichen in Zeile %1 nicht geschlossen").arg(dateiZeile)),
                        zeile, {});
            } else if (m_slots.empty() && m_idEintrag < 0) {
                abbruch(pflichtGrund(), zeile, werte);
            } else {
                verarbeite(werte, zeile);
            }
            if (++imBatch >= m_a.batch)
                commit();
        }
        commit();
    } catch (const std::exception& e) {
        // A full disk (or a file-size limit) is a write failure wherever it
        // strikes, also outside a post or commit.
        if (const auto* d = dynamic_cast<const db::DbError*>(&e);
            d && (d->kind() == db::DbError::Kind::DiskFull || d->kind() == db::DbError::Kind::ReadOnly))
            schreibFehler = true;
        // Reading or matching failed: the records written so far are whole; keep them.
        try {
            if (!schreibFehler)
                commit();
        } catch (...) {
        }
        if (schreibFehler) {
            // A full disk or the like: the running batch is gone.
            tx.reset();
            ImportZaehler.Hinzugefuegt = festgeschrieben.Hinzugefuegt;
            ImportZaehler.Ersetzt = festgeschrieben.Ersetzt;
        }
        if (m_a.fehler)
            m_a.fehler(gesperrt(e)     ? gesperrtText()
                       : schreibFehler ? fehlerText(m_r.schreibFehler, m_r.schreibText)
                                       : fehlerText(m_r.leseFehler, m_r.leseText));
        return ImportEnde::Fehler;
    }
    if (ende == ImportEnde::Abgebrochen)
        commit();
    return ende;
}

} // namespace

// ---- Reading the file

namespace {

// Bytes looked at past the first one that is not UTF-8, to weigh the
// UTF-8 characters against the bytes that are none.
constexpr qsizetype kKodierungsProbe = 1 << 20;

// UTF-16 without a BOM, told by its zero bytes (Latin text has one in
// every character): 1 little endian, 2 big endian, 0 neither.
int utf16OhneBom(QByteArrayView b)
{
    const qsizetype paare = std::min<qsizetype>(b.size(), 4096) / 2;
    if (paare < 2)
        return 0;
    qsizetype geradeNull = 0, ungeradeNull = 0;
    for (qsizetype k = 0; k < paare; ++k) {
        geradeNull += b[2 * k] == 0;
        ungeradeNull += b[2 * k + 1] == 0;
    }
    if (2 * ungeradeNull >= paare && 20 * geradeNull <= paare)
        return 1;
    if (2 * geradeNull >= paare && 20 * ungeradeNull <= paare)
        return 2;
    return 0;
}

QString utf16Text(int art)
{
    return art == 1 ? QStringLiteral("UTF-16 (Little Endian)") : QStringLiteral("UTF-16 (Big Endian)");
}

// UTF-16 units of the bytes (an odd last byte left out).
QString utf16Dekodiert(QByteArrayView b, bool le, bool anfang)
{
    QStringDecoder d(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                     anfang ? QStringDecoder::Flag::Stateless : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return d.decode(b.first(b.size() & ~qsizetype(1)));
}

} // namespace

QString DecodeImportText(const QByteArray& bytes, bool oem)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
    }
    if (const int ohneBom = utf16OhneBom(bytes))
        return utf16Dekodiert(bytes, ohneBom == 1, true);
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return oem ? win::FromCp850(bytes) : win::FromCp1252(bytes);
}

QString ErsteZeile(const QString& text)
{
    qsizetype ende = 0;
    while (ende < text.size() && text.at(ende) != u'\r' && text.at(ende) != u'\n')
        ++ende;
    return text.left(ende);
}

int DetectCSVSep(const QString& line)
{
    QString l = line;
    if (l.startsWith(QChar(0xFEFF)))
        l.remove(0, 1);
    const QChar quote = l.startsWith(u'\'') ? u'\'' : u'"';
    int semikolon = 0, komma = 0, tab = 0;
    bool drin = false;
    bool feldAnfang = true;
    for (QChar c : l) {
        if (drin) {
            if (c == quote)
                drin = false; // a doubled quote re-opens at once below
            feldAnfang = false;
            continue;
        }
        if (c == quote && (feldAnfang || quote == u'"')) {
            drin = true;
            feldAnfang = false;
            continue;
        }
        feldAnfang = false;
        if (c == u';')
            ++semikolon, feldAnfang = true;
        else if (c == u',')
            ++komma, feldAnfang = true;
        else if (c == u'\t')
            ++tab, feldAnfang = true;
    }
    if (semikolon > komma && semikolon > tab)
        return 0;
    if (komma > semikolon && komma > tab)
        return 1;
    if (tab > semikolon && tab > komma)
        return 2;
    return -1;
}

int DetectCSVBegrenzung(const QString& line)
{
    QString l = line;
    if (l.startsWith(QChar(0xFEFF)))
        l.remove(0, 1);
    if (l.startsWith(u'"'))
        return 2;
    if (l.startsWith(u'\''))
        return 1;
    return 0;
}

QString StripCSVBegrenzung(const QString& value, const QString& begrenzung)
{
    if (begrenzung.isEmpty())
        return value;
    QString v = value;
    v.remove(begrenzung);
    return v;
}

namespace {

bool istQuote(QChar c, int begrenzung)
{
    return c == u'"' || (begrenzung == 1 && c == u'\'');
}

} // namespace

qsizetype CSVMaxSatzZeichen = qsizetype(4) << 20;

namespace {

enum class Grenze { Mehr, Satz, Kaputt };

// The end of the line that starts at i and where the next one starts;
// false when the text ends before that is known (more may follow).
bool zeilenEnde(const QString& text, qsizetype i, bool amEnde, qsizetype& ende, qsizetype& weiter)
{
    const qsizetype n = text.size();
    const QChar* t = text.constData();
    while (i < n && t[i] != u'\r' && t[i] != u'\n')
        ++i;
    if (i >= n) {
        if (!amEnde)
            return false;
        ende = weiter = n;
        return true;
    }
    if (t[i] == u'\r' && i + 1 >= n && !amEnde)
        return false;
    ende = i;
    weiter = (t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n') ? i + 2 : i + 1;
    return true;
}

// The line ends in text[von, bis) (CR LF is one).
qsizetype zeilenEnden(const QString& text, qsizetype von, qsizetype bis)
{
    qsizetype n = 0;
    for (qsizetype k = von; k < bis; ++k)
        if (text.at(k) == u'\n' ? (k == von || text.at(k - 1) != u'\r') : text.at(k) == u'\r')
            ++n;
    return n;
}

// A record of blanks only (an empty line, or spaces and Tabs).
bool leererSatz(const QString& text, qsizetype von, qsizetype bis)
{
    for (qsizetype k = von; k < bis; ++k)
        if (text.at(k) != u' ' && text.at(k) != u'\t')
            return false;
    return true;
}

// The record that starts at i of the text read so far (amEnde: the text is
// all there is). Satz: ende and weiter are its end and where the next one
// starts. Kaputt: its quoting is broken (Anfuehrung), or it runs past the
// record bound (SatzZuLang: where it ends is for satzEnde to find); ende
// and weiter are those of its first line, -1 when that line runs past the
// text. Mehr: the text ends before that is known; nothing is decided on a
// part. A quote opens a field only at the field's start; the field runs
// across line ends to its closing quote, which must be followed by a
// separator or the line's end; a doubled quote inside is one quote.
Grenze satzGrenze(const QString& text, qsizetype i, bool amEnde, QChar s, int begrenzung, qsizetype& ende, qsizetype& weiter,
                  CSVSatzFehler& fehler)
{
    const qsizetype start = i;
    const qsizetype n = text.size();
    const QChar* t = text.constData();
    const auto kaputt = [&](CSVSatzFehler f) {
        fehler = f;
        if (!zeilenEnde(text, start, amEnde, ende, weiter))
            ende = weiter = -1;
        return Grenze::Kaputt;
    };
    bool feldAnfang = true;
    while (i < n) {
        if (i - start > CSVMaxSatzZeichen)
            return kaputt(CSVSatzFehler::SatzZuLang);
        const QChar c = t[i];
        if (feldAnfang && istQuote(c, begrenzung)) {
            const QChar q = c;
            qsizetype k = i + 1;
            while (true) {
                if (k - start > CSVMaxSatzZeichen + 1)
                    return kaputt(CSVSatzFehler::SatzZuLang);
                if (k >= n)
                    return amEnde ? kaputt(CSVSatzFehler::Anfuehrung) : Grenze::Mehr;
                if (t[k] == q) {
                    if (k + 1 >= n && !amEnde)
                        return Grenze::Mehr;
                    if (k + 1 < n && t[k + 1] == q) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            // After the closing quote: a separator or the line's end.
            const qsizetype nach = k + 1;
            if (nach < n && t[nach] != s && t[nach] != u'\r' && t[nach] != u'\n')
                return kaputt(CSVSatzFehler::Anfuehrung);
            feldAnfang = false;
            i = nach;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 >= n && !amEnde)
                return Grenze::Mehr;
            ende = i;
            weiter = (c == u'\r' && i + 1 < n && t[i + 1] == u'\n') ? i + 2 : i + 1;
            return Grenze::Satz;
        }
        feldAnfang = c == s;
        ++i;
    }
    if (!amEnde)
        return Grenze::Mehr;
    ende = n;
    weiter = n;
    return Grenze::Satz;
}

// The end of a record past the bound, found by the rules of satzGrenze
// while its text goes by a piece at a time, none of it kept.
struct SatzEnde {
    enum class Ort { FeldAnfang, Feld, Drin, NachQuote } ort = Ort::FeldAnfang;
    QChar quote;
    bool cr = false;      // inside quotes, the last character was a CR
    qsizetype zeilen = 0; // line ends inside its quoted fields so far
};
enum class SatzEndeIst { Mehr, Da, Kaputt };

// Goes on from t[i]. Da: the record ends at i (the CR or LF there, or the
// end of the text). Kaputt: a quote is not closed as a field's end.
SatzEndeIst satzEnde(SatzEnde& e, const QChar* t, qsizetype n, qsizetype& i, QChar s, int begrenzung, bool amEnde)
{
    using Ort = SatzEnde::Ort;
    for (; i < n; ++i) {
        const QChar c = t[i];
        switch (e.ort) {
        case Ort::Drin:
            if (c == e.quote)
                e.ort = Ort::NachQuote;
            else if (c == u'\r' || (c == u'\n' && !e.cr))
                ++e.zeilen;
            e.cr = c == u'\r';
            continue;
        case Ort::NachQuote:
            if (c == e.quote) {
                e.ort = Ort::Drin;
                e.cr = false;
                continue;
            }
            if (c == u'\r' || c == u'\n')
                return SatzEndeIst::Da;
            if (c != s)
                return SatzEndeIst::Kaputt;
            e.ort = Ort::FeldAnfang;
            continue;
        case Ort::FeldAnfang:
            if (istQuote(c, begrenzung)) {
                e.ort = Ort::Drin;
                e.quote = c;
                e.cr = false;
                continue;
            }
            [[fallthrough]];
        case Ort::Feld:
            if (c == u'\r' || c == u'\n')
                return SatzEndeIst::Da;
            e.ort = c == s ? Ort::FeldAnfang : Ort::Feld;
            continue;
        }
    }
    if (!amEnde)
        return SatzEndeIst::Mehr;
    return e.ort == Ort::Drin ? SatzEndeIst::Kaputt : SatzEndeIst::Da;
}

QChar trennzeichen(const QString& sep)
{
    return sep.isEmpty() ? QChar(u';') : sep.at(0);
}

// What a broken or too long record keeps: its first line, at most the
// record bound of it.
QString ersteZeileVon(const QString& text, qsizetype von)
{
    qsizetype bis = von;
    while (bis < text.size() && bis - von < CSVMaxSatzZeichen && text.at(bis) != u'\r' && text.at(bis) != u'\n')
        ++bis;
    return text.mid(von, bis - von);
}

} // namespace

bool IstLeererCSVSatz(const QString& satz)
{
    return leererSatz(satz, 0, satz.size());
}

QStringList SplitCSVRecords(const QString& text, const QString& sep, int begrenzung, QList<CSVSatzFehler>* fehler,
                            QList<qsizetype>* zeilen)
{
    QStringList records;
    const QChar s = trennzeichen(sep);
    const qsizetype n = text.size();
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    qsizetype zeile = 1;
    bool erster = true;
    while (i < n) {
        qsizetype ende = 0;
        qsizetype weiter = 0;
        CSVSatzFehler f = CSVSatzFehler::Keiner;
        QString satz;
        const Grenze g = satzGrenze(text, i, true, s, begrenzung, ende, weiter, f);
        if (g == Grenze::Satz) {
            f = CSVSatzFehler::Keiner;
            satz = text.mid(i, ende - i);
        } else {
            SatzEnde e;
            qsizetype k = i;
            if (f == CSVSatzFehler::SatzZuLang
                && satzEnde(e, text.constData(), n, k, s, begrenzung, true) == SatzEndeIst::Da) {
                // Too long to take, but one record: it goes whole.
                weiter = k >= n ? n : (text.at(k) == u'\r' && k + 1 < n && text.at(k + 1) == u'\n') ? k + 2 : k + 1;
            } else {
                // A broken quote costs its first line only: reading goes on after it.
                f = CSVSatzFehler::Anfuehrung;
            }
            satz = ersteZeileVon(text, i);
        }
        if (erster || f != CSVSatzFehler::Keiner || !IstLeererCSVSatz(satz)) {
            records << satz;
            if (fehler)
                *fehler << f;
            if (zeilen)
                *zeilen << zeile;
        }
        erster = false;
        zeile += zeilenEnden(text, i, weiter);
        i = weiter;
    }
    return records;
}

// ---- The file a piece at a time

qsizetype CSVLeseBytes = 1 << 20;

struct CSVDatei::Daten {
    enum class Kodierung { Utf8, Einzelbyte, Utf16LE, Utf16BE };

    QFile datei;
    bool oem = false;
    Kodierung kodierung = Kodierung::Einzelbyte;
    QString hinweis;
    qint64 anfang = 0; // after a BOM
    // Bytes read but not decoded yet: UTF-8 is decoded up to an ASCII byte,
    // where every decoder is back in step, UTF-16 up to a whole unit, so
    // the pieces decode as the whole.
    QByteArray roh;
    bool dateiEnde = false;
    QString text; // decoded, from pos on not yet taken
    qsizetype pos = 0;
    bool textAnfang = true;
    bool erstesStueck = true;

    // Records
    QString sep;
    int begrenzung = 0;
    qsizetype gelesen = 0;
    bool ueberspringen = false; // in the first line of a broken record
    bool nachCR = false;        // a CR ended it; an LF may follow
    qsizetype zeile = 1;        // the file's line at pos
    qsizetype satzZeile = 0;    // lines of the record read last
    qsizetype satzBis = 0;
    // The count, for these characters
    qsizetype anzahl = -1;
    QString anzahlSep;
    int anzahlBegrenzung = -1;

    bool utf16() const { return kodierung == Kodierung::Utf16LE || kodierung == Kodierung::Utf16BE; }

    QByteArray lies(qint64 mindestens)
    {
        QByteArray b = datei.read(std::max<qint64>({mindestens, CSVLeseBytes, 1}));
        if (b.isEmpty() && datei.error() != QFileDevice::NoError)
            throw std::runtime_error(datei.errorString().toStdString());
        return b;
    }

    void zurueck()
    {
        if (!datei.seek(anfang))
            throw std::runtime_error(datei.errorString().toStdString());
        roh.clear();
        dateiEnde = false;
        text.clear();
        pos = 0;
        textAnfang = true;
        erstesStueck = true;
        ueberspringen = false;
        nachCR = false;
        zeile = 1;
    }

    // Where the reading stands, to come back to (the text is shared, not copied).
    struct Stand {
        qint64 dateiPos;
        QByteArray roh;
        QString text;
        qsizetype pos;
        bool dateiEnde, textAnfang, erstesStueck;
    };
    Stand stand() const { return {datei.pos(), roh, text, pos, dateiEnde, textAnfang, erstesStueck}; }
    void zurueckZu(const Stand& s)
    {
        if (!datei.seek(s.dateiPos))
            throw std::runtime_error(datei.errorString().toStdString());
        roh = s.roh;
        text = s.text;
        pos = s.pos;
        dateiEnde = s.dateiEnde;
        textAnfang = s.textAnfang;
        erstesStueck = s.erstesStueck;
    }

    // Adds at least one more piece to the text not taken yet; false at the end.
    bool fuelle(qint64 mindestens = 0)
    {
        if (dateiEnde)
            return false;
        // What is left of the text and the new piece, in a string of their size.
        QString rest = text.mid(pos);
        text.clear();
        pos = 0;
        while (true) {
            const QByteArray bytes = lies(mindestens);
            dateiEnde = bytes.isEmpty();
            roh += bytes;
            qsizetype bis = roh.size();
            if (!dateiEnde && kodierung == Kodierung::Utf8) {
                while (bis > 0 && static_cast<unsigned char>(roh.at(bis - 1)) >= 0x80)
                    --bis;
            } else if (utf16()) {
                bis &= ~qsizetype(1);
            }
            if (bis == 0 && !dateiEnde)
                continue; // nothing to decode yet: read on
            if (bis == 0) {
                text = rest;
                return false;
            }
            const QByteArrayView stueck(roh.constData(), bis);
            QString neu;
            if (utf16()) {
                neu = utf16Dekodiert(stueck, kodierung == Kodierung::Utf16LE, erstesStueck);
            } else if (kodierung == Kodierung::Utf8 && erstesStueck) {
                neu = QString::fromUtf8(stueck); // drops a BOM at the start, as for the whole
            } else if (kodierung == Kodierung::Utf8) {
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
                neu = utf8.decode(stueck);
            } else {
                neu = oem ? win::FromCp850(stueck.toByteArray()) : win::FromCp1252(stueck.toByteArray());
            }
            text = rest.isEmpty() ? std::move(neu) : rest + neu;
            roh.remove(0, bis);
            erstesStueck = false;
            return true;
        }
    }

    // Drops the rest of a broken record's first line (ueberspringen) or the
    // LF after its CR (nachCR).
    void ueberspringe()
    {
        while (true) {
            if (nachCR) {
                if (pos < text.size()) {
                    if (text.at(pos) == u'\n')
                        ++pos;
                    nachCR = false;
                    return;
                }
                if (dateiEnde) {
                    nachCR = false;
                    return;
                }
                fuelle();
                continue;
            }
            while (pos < text.size() && text.at(pos) != u'\r' && text.at(pos) != u'\n')
                ++pos;
            if (pos < text.size()) {
                nachCR = text.at(pos) == u'\r';
                ++pos;
                ++zeile;
                ueberspringen = false;
                if (!nachCR)
                    return;
                continue;
            }
            if (dateiEnde) {
                ueberspringen = false;
                return;
            }
            pos = text.size();
            fuelle();
        }
    }

    // A record past the bound from pos on: read to its end without keeping
    // it. 1: dropped up to its line end, 0: up to the end of the file.
    // -1: a quote in it is not closed as a field's end; the reading stands
    // at its start again.
    int ueberlang(QChar s)
    {
        const Stand start = stand();
        SatzEnde e;
        qsizetype i = pos;
        while (true) {
            const SatzEndeIst ist = satzEnde(e, text.constData(), text.size(), i, s, begrenzung, dateiEnde);
            if (ist == SatzEndeIst::Mehr) {
                pos = text.size();
                fuelle();
                i = pos;
                continue;
            }
            if (ist == SatzEndeIst::Kaputt) {
                zurueckZu(start);
                return -1;
            }
            zeile += e.zeilen;
            pos = i;
            if (i >= text.size())
                return 0;
            nachCR = text.at(i) == u'\r';
            ++pos;
            ++zeile;
            return 1;
        }
    }

    // The next record, into satz when given; false after the last one.
    bool einer(QString* satz, CSVSatzFehler* fehler, bool* leer)
    {
        const QChar s = trennzeichen(sep);
        *leer = false;
        while (true) {
            if (textAnfang && !text.isEmpty()) {
                if (text.at(0) == QChar(0xFEFF))
                    pos = 1;
                textAnfang = false;
            }
            if (ueberspringen || nachCR) {
                ueberspringe();
                continue;
            }
            if (pos < text.size() || dateiEnde) {
                if (pos >= text.size())
                    return false;
                satzZeile = zeile;
                qsizetype ende = 0;
                qsizetype weiter = 0;
                CSVSatzFehler f = CSVSatzFehler::Keiner;
                const Grenze g = satzGrenze(text, pos, dateiEnde, s, begrenzung, ende, weiter, f);
                if (g == Grenze::Satz) {
                    *leer = leererSatz(text, pos, ende);
                    if (satz)
                        *satz = text.mid(pos, ende - pos);
                    if (fehler)
                        *fehler = CSVSatzFehler::Keiner;
                    zeile += zeilenEnden(text, pos, weiter);
                    satzBis = zeile - (weiter > ende ? 1 : 0);
                    pos = weiter;
                    return true;
                }
                if (g == Grenze::Kaputt && f == CSVSatzFehler::SatzZuLang) {
                    const QString erste = satz ? ersteZeileVon(text, pos) : QString();
                    if (const int bis = ueberlang(s); bis >= 0) {
                        if (satz)
                            *satz = erste;
                        if (fehler)
                            *fehler = f;
                        satzBis = zeile - bis;
                        return true;
                    }
                    // Broken: its first line, as far as the text reaches.
                    f = CSVSatzFehler::Anfuehrung;
                    if (!zeilenEnde(text, pos, dateiEnde, ende, weiter))
                        ende = weiter = -1;
                }
                if (g == Grenze::Kaputt && ende >= 0) {
                    if (satz)
                        *satz = ersteZeileVon(text, pos);
                    if (fehler)
                        *fehler = f;
                    satzBis = zeile;
                    zeile += zeilenEnden(text, pos, weiter);
                    pos = weiter;
                    return true;
                }
                if (g == Grenze::Kaputt && text.size() - pos > CSVMaxSatzZeichen) {
                    // A first line longer than the bound: its start is kept,
                    // the rest dropped as it is read.
                    if (satz)
                        *satz = text.mid(pos, CSVMaxSatzZeichen);
                    if (fehler)
                        *fehler = f;
                    satzBis = zeile;
                    pos += CSVMaxSatzZeichen;
                    ueberspringen = true;
                    return true;
                }
            }
            // The record goes on past the text read: as much again at least,
            // so a long one is scanned a few times only.
            fuelle(text.size() - pos);
        }
    }

    // The next record but blank ones (the first, the header, is always one).
    bool naechster(QString* satz, CSVSatzFehler* fehler)
    {
        bool leer = false;
        while (einer(satz, fehler, &leer)) {
            if (leer && gelesen > 0)
                continue;
            ++gelesen;
            return true;
        }
        return false;
    }
};

CSVDatei::CSVDatei(const QString& pfad, bool oem) : d(std::make_unique<Daten>())
{
    d->datei.setFileName(pfad);
    d->oem = oem;
    if (!d->datei.open(QIODevice::ReadOnly))
        throw std::runtime_error(d->datei.errorString().toStdString());
    const QString zeichensatz = oem ? QStringLiteral("DOS (Codepage 850)") : QStringLiteral("Windows-1252");
    // The encoding as DecodeImportText finds it, without holding the file.
    const QByteArray bom = d->datei.peek(3);
    const int ohneBom = utf16OhneBom(d->datei.peek(4096));
    if (bom == "\xEF\xBB\xBF") {
        d->kodierung = Daten::Kodierung::Utf8;
        d->anfang = 3;
        // A byte that is not UTF-8 reads as the replacement character.
        d->datei.seek(3);
        QByteArray rest;
        bool fehler = false;
        while (!fehler) {
            const QByteArray neu = d->lies(0);
            rest += neu;
            qsizetype bis = rest.size();
            if (!neu.isEmpty())
                while (bis > 0 && static_cast<unsigned char>(rest.at(bis - 1)) >= 0x80)
                    --bis;
            QStringDecoder pruefung(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString probe = pruefung.decode(QByteArrayView(rest.constData(), bis));
            fehler = pruefung.hasError();
            rest.remove(0, bis);
            if (neu.isEmpty())
                break;
        }
        if (fehler)
            d->hinweis = QStringLiteral("Die Datei ist als UTF-8 gekennzeichnet, enthält aber Bytes, die in UTF-8 ungültig sind.\r"
                                        "Diese Bytes werden als Ersatzzeichen (\uFFFD) gelesen; Umlaute und Sonderzeichen "
                                        "können an diesen Stellen falsch erscheinen.");
    } else if (bom.startsWith("\xFF\xFE") || bom.startsWith("\xFE\xFF")) {
        d->kodierung = bom.startsWith("\xFF\xFE") ? Daten::Kodierung::Utf16LE : Daten::Kodierung::Utf16BE;
        d->anfang = 2;
    } else if (ohneBom) {
        d->kodierung = ohneBom == 1 ? Daten::Kodierung::Utf16LE : Daten::Kodierung::Utf16BE;
        d->hinweis = QStringLiteral("Die Datei hat keine Kennung ihres Zeichensatzes, ist aber offenbar im Zeichensatz %1 "
                                    "geschrieben.\rSie wird deshalb in diesem Zeichensatz gelesen; erscheinen Umlaute und "
                                    "Sonderzeichen falsch, speichern Sie die Datei bitte mit Kennung (BOM).")
                         .arg(utf16Text(ohneBom));
    } else {
        bool ascii = true;
        bool utf8 = true;
        // Past the first byte that is not UTF-8, a sample: its UTF-8
        // characters (of two or more bytes) against the bytes that are none.
        qsizetype zeichen = 0;
        qsizetype ungueltig = 0;
        qsizetype probe = 0;
        QByteArray rest;
        const auto zaehle = [&](QByteArrayView b) {
            QStringDecoder pruefung(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = pruefung.decode(b);
            for (QChar c : text) {
                if (c == QChar::ReplacementCharacter)
                    ++ungueltig;
                else if (c.unicode() >= 0x80)
                    ++zeichen;
            }
            return !pruefung.hasError();
        };
        while (utf8 || probe < kKodierungsProbe) {
            const QByteArray neu = d->lies(0);
            if (neu.isEmpty())
                break;
            rest += neu;
            qsizetype bis = rest.size();
            if (ascii) {
                qsizetype k = 0;
                while (k < bis && static_cast<unsigned char>(rest.at(k)) < 0x80)
                    ++k;
                if (k == bis) {
                    rest.clear();
                    continue;
                }
                ascii = false;
            }
            while (bis > 0 && static_cast<unsigned char>(rest.at(bis - 1)) >= 0x80)
                --bis;
            if (!utf8)
                probe += bis;
            utf8 = zaehle(QByteArrayView(rest.constData(), bis)) && utf8;
            rest.remove(0, bis);
        }
        if (!ascii && !rest.isEmpty())
            utf8 = zaehle(rest) && utf8;
        d->kodierung = !ascii && utf8 ? Daten::Kodierung::Utf8 : Daten::Kodierung::Einzelbyte;
        // Mostly UTF-8 characters, some bytes that are none: the file is not
        // what it seems, and its umlauts may read wrong. (Windows-1252 text
        // makes a UTF-8 character now and then, beside many bytes that are none.)
        if (!utf8 && zeichen > 0 && zeichen >= ungueltig)
            d->hinweis = QStringLiteral("Die Datei enthält UTF-8-Zeichen, aber auch Bytes, die in UTF-8 ungültig sind.\r"
                                        "Sie wird deshalb im Zeichensatz %1 gelesen; Umlaute und Sonderzeichen "
                                        "können falsch erscheinen.")
                             .arg(zeichensatz);
    }
    d->zurueck();
}

CSVDatei::~CSVDatei() = default;

QString CSVDatei::Kodierung() const
{
    switch (d->kodierung) {
    case Daten::Kodierung::Utf8:
        return QStringLiteral("UTF-8");
    case Daten::Kodierung::Utf16LE:
        return utf16Text(1);
    case Daten::Kodierung::Utf16BE:
        return utf16Text(2);
    case Daten::Kodierung::Einzelbyte:
        break;
    }
    return d->oem ? QStringLiteral("DOS (Codepage 850)") : QStringLiteral("Windows-1252");
}

QString CSVDatei::Hinweis() const
{
    return d->hinweis;
}

bool CSVDatei::Leer()
{
    d->zurueck();
    while (d->fuelle()) {
        for (QChar c : std::as_const(d->text))
            if (!c.isSpace())
                return false;
        d->pos = d->text.size();
    }
    return true;
}

QString CSVDatei::ErsteZeile()
{
    d->zurueck();
    qsizetype ende = 0;
    while (true) {
        while (ende < d->text.size() && d->text.at(ende) != u'\r' && d->text.at(ende) != u'\n')
            ++ende;
        // A header past the record bound is not read further.
        if (ende < d->text.size() || ende > CSVMaxSatzZeichen || !d->fuelle(d->text.size()))
            return d->text.left(std::min(ende, CSVMaxSatzZeichen));
    }
}

void CSVDatei::Anfang(const QString& sep, int begrenzung)
{
    d->zurueck();
    d->sep = sep;
    d->begrenzung = begrenzung;
    d->gelesen = 0;
}

bool CSVDatei::Naechster(QString& satz, CSVSatzFehler* fehler)
{
    return d->naechster(&satz, fehler);
}

qsizetype CSVDatei::Zeile() const
{
    return d->satzZeile;
}

qsizetype CSVDatei::BisZeile() const
{
    return d->satzBis;
}

qsizetype CSVDatei::Anzahl(const QString& sep, int begrenzung)
{
    if (d->anzahl >= 0 && d->anzahlSep == sep && d->anzahlBegrenzung == begrenzung)
        return d->anzahl;
    Anfang(sep, begrenzung);
    qsizetype n = 0;
    while (d->naechster(nullptr, nullptr))
        ++n;
    d->anzahl = n;
    d->anzahlSep = sep;
    d->anzahlBegrenzung = begrenzung;
    return n;
}

QStringList SplitCSVFields(const QString& record, const QString& sep, int begrenzung, bool* offen)
{
    if (offen)
        *offen = false;
    QStringList werte;
    const QString begr = GetCSVBegrenzungChar(begrenzung);
    const qsizetype n = record.size();
    qsizetype i = 0;
    while (true) {
        QString wert;
        if (i < n && istQuote(record.at(i), begrenzung)) {
            const QChar q = record.at(i);
            ++i;
            bool zu = false;
            while (i < n) {
                const QChar c = record.at(i);
                if (c == q) {
                    if (i + 1 < n && record.at(i + 1) == q) {
                        wert += q;
                        i += 2;
                        continue;
                    }
                    zu = true;
                    ++i;
                    break;
                }
                wert += c;
                ++i;
            }
            const qsizetype next = sep.isEmpty() ? -1 : record.indexOf(sep, i);
            // Only the separator or the end may follow the closing quote;
            // anything else is kept in the value, and the record is broken.
            if (offen && (!zu || (i < n && next != i)))
                *offen = true;
            const qsizetype bis = next < 0 ? n : next;
            wert += StripCSVBegrenzung(record.mid(i, bis - i), begr);
            werte << wert;
            if (next < 0)
                break;
            i = next + sep.size();
            continue;
        }
        const qsizetype next = sep.isEmpty() ? -1 : record.indexOf(sep, i);
        const qsizetype bis = next < 0 ? n : next;
        werte << StripCSVBegrenzung(record.mid(i, bis - i), begr);
        if (next < 0)
            break;
        i = next + sep.size();
    }
    return werte;
}

void ParseImportHeader(TEintraege& tabelle, const QString& line, const QString& sep, int begrenzung)
{
    QString l = line;
    if (l.startsWith(QChar(0xFEFF)))
        l.remove(0, 1);
    KopfEndetMitTrenner = !sep.isEmpty() && l.endsWith(sep);
    QStringList namen = SplitCSVFields(l, sep, begrenzung);
    if (KopfEndetMitTrenner && !namen.isEmpty())
        namen.removeLast();
    tabelle.clear();
    for (const QString& name : namen)
        tabelle.push_back({name, QString(), QString(), false});
}

// ---- Rejected records

QString NormalisiereImportZeile(const QString& zeile, int sepIndex)
{
    QString z = zeile;
    z.remove(u'"');
    z.remove(u'\'');
    z.replace(u'\t', u';');
    if (sepIndex == 1)
        z.replace(u',', u';');
    return z;
}

void LogImportAbbruch(const QString& grund, int sepIndex, const QString& kopfZeile, const QString& zeile)
{
    if (!ImportFehlerKopf) {
        ImportFehlerListe << QStringLiteral("{* Abbruchart - Abbruchgrund  (Erste Zeile = Steuerdatensatz) *}")
                                 + UpperCaseUmlaut(NormalisiereImportZeile(kopfZeile, sepIndex));
        ImportFehlerKopf = true;
    }
    ImportFehlerListe << QStringLiteral("{* ") + grund + QStringLiteral(" «Line:")
                             + IntToZeroPadded(int(ImportFehlerListe.size()), 4) + QStringLiteral("»*}")
                             + NormalisiereImportZeile(zeile, sepIndex);
}

// ---- The engine

ImportEnde ImportCSV(const ImportAuftrag& auftrag)
{
    Importer importer(auftrag);
    return importer.lauf();
}

QString ImportSummaryText(const TImportZaehler& z)
{
    auto zeile = [](int n, const char* eins, const char* mehr) {
        return QStringLiteral("    ") + QString::number(n) + QString::fromUtf8(n == 1 ? eins : mehr);
    };
    return QStringLiteral("Zusammenfassung - Datenimport:\r\r")
           + zeile(z.Hinzugefuegt, "   Datensatz wurde hinzugefügt.", "   Datensätze wurden hinzugefügt.") + u'\r'
           + zeile(z.Ersetzt, "   Datensatz wurde ersetzt.", "   Datensätze wurden ersetzt.") + u'\r'
           + zeile(z.Abgebrochen, "   Datensatz wurde abgebrochen.", "   Datensätze wurden abgebrochen.");
}
