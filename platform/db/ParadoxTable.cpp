#include "platform/db/ParadoxTable.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <vector>

// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include "platform/win/Codec.h"

namespace db {
namespace {

// pxlib counts dates from 1.1.0001 as day 1.
constexpr qint64 kJulianOffset = 1721425;

// An address table of the older program stays far below this; a larger
// file is not read at all.
constexpr qint64 kMaxTabelle = qint64(512) * 1024 * 1024;

struct Boot {
    Boot() { PX_boot(); }
};

void stillerFehler(pxdoc_t*, int, const char*, void* data)
{
    // Errors surface as failed calls; the message is kept for the caller.
    (void)data;
}

quint16 wort(const QByteArray& b, int pos)
{
    return quint16(quint8(b[pos]) | (quint8(b[pos + 1]) << 8));
}

qint32 langwort(const QByteArray& b, int pos)
{
    return qint32(quint32(wort(b, pos)) | (quint32(wort(b, pos + 2)) << 16));
}

// Whether the header's length byte fits the field type; false for a type
// pxlib does not know.
bool laengePasst(int typ, int laenge)
{
    switch (typ) {
    case pxfAlpha:
    case pxfBytes:
        return laenge >= 1 && laenge <= 255;
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc:
        return laenge == 4;
    case pxfShort:
        return laenge == 2;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp:
        return laenge == 8;
    case pxfLogical:
        return laenge == 1;
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic:
        return laenge >= 10 && laenge <= 250;
    case pxfBCD:
        return laenge <= 32; // decimal places; the field itself takes 17 bytes
    default:
        return false;
    }
}

} // namespace

QString ParadoxTable::PruefeDatei(const QString& path, int* satzLaenge)
{
    const QString kaputt = QStringLiteral("Die Tabelle %1 ist beschädigt oder keine Paradox-Tabelle (%2).");
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("Die Tabelle %1 ist keine Datei.").arg(path);
    if (info.size() > kMaxTabelle)
        return QStringLiteral("Die Tabelle %1 ist zu groß (%2 MB).").arg(path).arg(info.size() / (1024 * 1024));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Tabelle %1 kann nicht gelesen werden.").arg(path);
    const qint64 groesse = f.size();
    const QByteArray basis = f.read(0x78);
    if (basis.size() < 0x58)
        return kaputt.arg(path, QStringLiteral("Kopf zu kurz"));
    const int satz = wort(basis, 0x00);
    const int kopf = wort(basis, 0x02);
    const int dateiTyp = quint8(basis[0x04]);
    const int blockKB = quint8(basis[0x05]);
    const qint32 saetze = langwort(basis, 0x06);
    const int bloecke = wort(basis, 0x0C);
    const int ersterBlock = wort(basis, 0x0E);
    const int felder = qint16(wort(basis, 0x21));
    const int version = quint8(basis[0x39]);
    if (dateiTyp != pxfFileTypIndexDB && dateiTyp != pxfFileTypNonIndexDB)
        return kaputt.arg(path, QStringLiteral("Dateityp %1").arg(dateiTyp));
    if (version < 3 || version > 12)
        return kaputt.arg(path, QStringLiteral("Version %1").arg(version));
    if (blockKB < 1 || blockKB > 32)
        return kaputt.arg(path, QStringLiteral("Blockgröße"));
    const int blockGroesse = blockKB * 0x400;
    if (satz < 1 || satz > blockGroesse - 6)
        return kaputt.arg(path, QStringLiteral("Satzlänge %1").arg(satz));
    if (felder < 1 || felder > 255)
        return kaputt.arg(path, QStringLiteral("Feldanzahl %1").arg(felder));
    if (kopf < 0x58 || kopf > groesse)
        return kaputt.arg(path, QStringLiteral("Kopflänge %1").arg(kopf));

    // The header: field types and lengths, the pointers, the table name and
    // the field names, all inside the header's length.
    f.seek(0);
    const QByteArray k = f.read(kopf);
    if (k.size() != kopf)
        return kaputt.arg(path, QStringLiteral("Kopf unvollständig"));
    const int feldInfo = version >= 5 ? 0x78 : 0x58;
    const int tabellenName = version == 12 ? 261 : 79;
    int namen = feldInfo + felder * 2 + 4 + felder * 4 + tabellenName;
    if (namen > kopf)
        return kaputt.arg(path, QStringLiteral("Feldbeschreibung außerhalb des Kopfes"));
    int summe = 0;
    for (int i = 0; i < felder; ++i) {
        const int typ = quint8(k[feldInfo + 2 * i]);
        const int laenge = quint8(k[feldInfo + 2 * i + 1]);
        if (!laengePasst(typ, laenge))
            return kaputt.arg(path, QStringLiteral("Feld %1: Typ %2 mit Länge %3").arg(i + 1).arg(typ).arg(laenge));
        summe += typ == pxfBCD ? 17 : laenge;
    }
    if (summe != satz)
        return kaputt.arg(path, QStringLiteral("Felder %1 Bytes, Satz %2 Bytes").arg(summe).arg(satz));
    for (int i = 0; i < felder; ++i) {
        const int ende = k.indexOf('\0', namen);
        if (ende < 0 || ende - namen > 255)
            return kaputt.arg(path, QStringLiteral("Feldname %1").arg(i + 1));
        namen = ende + 1;
    }

    // The chain of data blocks: every block inside the file, none twice,
    // and together they hold at least the records the header counts.
    if (saetze < 0)
        return kaputt.arg(path, QStringLiteral("Satzanzahl %1").arg(saetze));
    if ((groesse - kopf) / blockGroesse < bloecke)
        return kaputt.arg(path, QStringLiteral("%1 Datenblöcke angegeben, %2 vorhanden")
                                    .arg(bloecke)
                                    .arg((groesse - kopf) / blockGroesse));
    if (ersterBlock > bloecke || (bloecke > 0 && ersterBlock < 1))
        return kaputt.arg(path, QStringLiteral("erster Block %1").arg(ersterBlock));
    const int maxDaten = blockGroesse - 6 - satz;
    std::vector<bool> besucht(std::size_t(bloecke) + 1, false);
    qint64 imBlock = 0;
    for (int b = ersterBlock, schritte = 0; b > 0; ++schritte) {
        if (b > bloecke || besucht[std::size_t(b)] || schritte >= bloecke)
            return kaputt.arg(path, QStringLiteral("Blockkette bei Block %1").arg(b));
        besucht[std::size_t(b)] = true;
        f.seek(kopf + qint64(b - 1) * blockGroesse);
        const QByteArray h = f.read(6);
        if (h.size() != 6)
            return kaputt.arg(path, QStringLiteral("Block %1 unvollständig").arg(b));
        const int daten = qint16(wort(h, 4));
        if (daten > maxDaten) {
            // A block whose records are all deleted.
        } else if (daten == -satz) {
            // An empty block.
        } else if (daten < 0 || daten % satz != 0) {
            return kaputt.arg(path, QStringLiteral("Block %1: %2 Datenbytes").arg(b).arg(daten));
        } else {
            imBlock += daten / satz + 1;
        }
        b = wort(h, 0);
    }
    if (saetze > imBlock)
        return kaputt.arg(path, QStringLiteral("%1 Datensätze angegeben, %2 in den Blöcken").arg(saetze).arg(imBlock));
    if (satzLaenge)
        *satzLaenge = satz;
    return {};
}

struct ParadoxTable::Impl {
    pxdoc_t* doc = nullptr;
    QStringList namen;
    std::vector<pxfield_t> felder;
    int satzLaenge = 0;
    int codepage = 0;
    qint64 memoGroesse = -1; // size of the .MB file; -1: none

    QString text(const char* bytes, int len) const
    {
        const QByteArray b(bytes, len);
        const QByteArray ohneNull = b.left(b.indexOf('\0') < 0 ? b.size() : b.indexOf('\0'));
        if (codepage == 437 || codepage == 850)
            return win::FromCp850(ohneNull);
        return win::FromCp1252(ohneNull);
    }

    // Takes a string pxlib allocated: its text, and the string is freed.
    QString nimmText(char* wert, int len) const
    {
        if (!wert)
            return {};
        QString t = text(wert, len);
        doc->free(doc, wert);
        return t;
    }

    QVariant feld(const pxfield_t& f, char* daten) const;
};

QVariant ParadoxTable::Impl::feld(const pxfield_t& f, char* daten) const
{
    // pxlib reads a long as the machine's long (8 bytes here), past a
    // 4-byte field, and takes all zero bytes for a value; numbers are
    // decoded from a zero-padded copy, and all zero bytes are empty.
    char zahl[16] = {};
    const int zahlLaenge = qMin(f.px_flen, 8);
    std::memcpy(zahl, daten, std::size_t(zahlLaenge));
    const bool leer = std::all_of(zahl, zahl + zahlLaenge, [](char c) { return c == 0; });
    switch (f.px_ftype) {
    case pxfAlpha: {
        char* wert = nullptr;
        if (PX_get_data_alpha(doc, daten, f.px_flen, &wert) > 0 && wert)
            return nimmText(wert, int(qstrnlen(wert, uint(f.px_flen))));
        return {};
    }
    case pxfShort: {
        short wert = 0;
        if (leer)
            return {};
        return PX_get_data_short(doc, zahl, 2, &wert) > 0 ? QVariant(qint64(wert)) : QVariant();
    }
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime: {
        long wert = 0;
        if (leer)
            return {};
        if (PX_get_data_long(doc, zahl, 4, &wert) <= 0)
            return {};
        if (f.px_ftype == pxfDate)
            return QDate::fromJulianDay(qint64(wert) + kJulianOffset);
        if (f.px_ftype == pxfTime)
            return QTime(0, 0).addMSecs(int(wert % 86400000));
        return qint64(wert);
    }
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp: {
        double wert = 0;
        if (leer)
            return {};
        if (PX_get_data_double(doc, zahl, 8, &wert) <= 0)
            return {};
        if (f.px_ftype != pxfTimestamp)
            return wert;
        // Milliseconds since 1.1.0001.
        if (!(wert >= 0 && wert < 4e14))
            return {};
        const qint64 ms = qint64(wert);
        return QDateTime(QDate::fromJulianDay(ms / 86400000 + kJulianOffset), QTime(0, 0).addMSecs(int(ms % 86400000)));
    }
    case pxfLogical: {
        char wert = 0;
        if (leer)
            return {};
        return PX_get_data_byte(doc, zahl, 1, &wert) > 0 ? QVariant(wert != 0) : QVariant();
    }
    case pxfBCD: {
        char* wert = nullptr;
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(daten), f.px_fdc, &wert) > 0 && wert)
            return nimmText(wert, int(qstrlen(wert)));
        return {};
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: {
        // The last ten bytes: offset in the .MB file, size, modification.
        // Text beyond the record is read only from a .MB file that holds it.
        const int vorspann = f.px_flen - 10;
        const qint32 groesse = langwort(QByteArray::fromRawData(daten, f.px_flen), vorspann + 4);
        if (groesse <= 0 || (groesse > vorspann && (memoGroesse < 0 || groesse > memoGroesse)))
            return {};
        int mod = 0;
        int laenge = 0;
        char* wert = nullptr;
        if (PX_get_data_blob(doc, daten, f.px_flen, &mod, &laenge, &wert) > 0 && wert)
            return nimmText(wert, qBound(0, laenge, int(groesse)));
        return {};
    }
    default:
        // Pictures, binary objects and bytes carry nothing for the import.
        return {};
    }
}

ParadoxTable::ParadoxTable() : d(std::make_unique<Impl>())
{
    static Boot boot;
}

ParadoxTable::~ParadoxTable()
{
    Close();
}

bool ParadoxTable::Open(const QString& path, QString* error)
{
    Close();
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("Die Tabelle %1 gibt es nicht.").arg(path);
        return false;
    }
    // pxlib trusts the header: a field length that does not fit its type or
    // a record count beyond the blocks makes it read past its buffers or
    // search for ever. Such a file is refused before pxlib sees it.
    const QString fehler = PruefeDatei(path, &d->satzLaenge);
    if (!fehler.isEmpty()) {
        if (error)
            *error = fehler;
        return false;
    }
    d->doc = PX_new2(stillerFehler, nullptr, nullptr, nullptr);
    if (!d->doc || PX_open_file(d->doc, QFile::encodeName(path).constData()) < 0 || !d->doc->px_head
        || d->doc->px_head->px_recordsize != d->satzLaenge) {
        if (error)
            *error = QStringLiteral("Die Tabelle %1 kann nicht gelesen werden.").arg(path);
        Close();
        return false;
    }
    d->codepage = d->doc->px_head->px_doscodepage;
    // Memos live in the .MB file of the same name.
    const QFileInfo fi(path);
    for (const QString& ext : {QStringLiteral("MB"), QStringLiteral("mb")}) {
        const QFileInfo mb(fi.path() + u'/' + fi.completeBaseName() + u'.' + ext);
        if (mb.isFile() && mb.size() <= kMaxTabelle) {
            if (PX_set_blob_file(d->doc, QFile::encodeName(mb.filePath()).constData()) >= 0)
                d->memoGroesse = mb.size();
            break;
        }
    }
    const int n = PX_get_num_fields(d->doc);
    for (int i = 0; i < n; ++i) {
        pxfield_t* f = PX_get_field(d->doc, i);
        d->namen << (f && f->px_fname ? d->text(f->px_fname, int(qstrlen(f->px_fname))) : QString());
        d->felder.push_back(f ? *f : pxfield_t{});
    }
    return true;
}

void ParadoxTable::Close()
{
    if (d->doc) {
        PX_close(d->doc);
        PX_delete(d->doc);
        d->doc = nullptr;
    }
    d->namen.clear();
    d->felder.clear();
    d->satzLaenge = 0;
    d->memoGroesse = -1;
}

bool ParadoxTable::IsOpen() const
{
    return d->doc != nullptr;
}

QStringList ParadoxTable::FieldNames() const
{
    return d->namen;
}

int ParadoxTable::RecordCount() const
{
    return d->doc ? PX_get_num_records(d->doc) : 0;
}

int ParadoxTable::CodePage() const
{
    return d->codepage;
}

std::vector<QVariant> ParadoxTable::Record(int recno) const
{
    std::vector<QVariant> werte;
    if (!d->doc || recno < 0 || recno >= RecordCount())
        return werte;
    // The record's bytes come from pxlib; each field is decoded from them
    // with the length checked at open, so no value is read past the record.
    std::vector<char> satz(std::size_t(d->satzLaenge), 0);
    if (!PX_get_record(d->doc, recno, satz.data()))
        return werte;
    werte.reserve(d->felder.size());
    int pos = 0;
    for (const pxfield_t& f : d->felder) {
        werte.push_back(d->feld(f, satz.data() + pos));
        pos += f.px_flen;
    }
    return werte;
}

} // namespace db
