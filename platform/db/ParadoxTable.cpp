#include "platform/db/ParadoxTable.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include "platform/win/Codec.h"

namespace db {
namespace {

// pxlib counts dates from 1.1.0001 as day 1.
constexpr qint64 kJulianOffset = 1721425;

struct Boot {
    Boot() { PX_boot(); }
};

void stillerFehler(pxdoc_t*, int, const char*, void* data)
{
    // Errors surface as failed calls; the message is kept for the caller.
    (void)data;
}

} // namespace

struct ParadoxTable::Impl {
    pxdoc_t* doc = nullptr;
    QStringList namen;
    std::vector<char> typen;
    int codepage = 0;

    QString text(const char* bytes, int len) const
    {
        const QByteArray b(bytes, len);
        const QByteArray ohneNull = b.left(b.indexOf('\0') < 0 ? b.size() : b.indexOf('\0'));
        if (codepage == 437 || codepage == 850)
            return win::FromCp850(ohneNull);
        return win::FromCp1252(ohneNull);
    }
};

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
    d->doc = PX_new2(stillerFehler, nullptr, nullptr, nullptr);
    if (!d->doc || PX_open_file(d->doc, QFile::encodeName(path).constData()) < 0) {
        if (error)
            *error = QStringLiteral("Die Tabelle %1 kann nicht gelesen werden.").arg(path);
        Close();
        return false;
    }
    d->codepage = d->doc->px_head ? d->doc->px_head->px_doscodepage : 0;
    // Memos live in the .MB file of the same name.
    const QFileInfo fi(path);
    for (const QString& ext : {QStringLiteral("MB"), QStringLiteral("mb")}) {
        const QString mb = fi.path() + u'/' + fi.completeBaseName() + u'.' + ext;
        if (QFile::exists(mb)) {
            PX_set_blob_file(d->doc, QFile::encodeName(mb).constData());
            break;
        }
    }
    const int n = PX_get_num_fields(d->doc);
    for (int i = 0; i < n; ++i) {
        pxfield_t* f = PX_get_field(d->doc, i);
        d->namen << (f ? d->text(f->px_fname, int(qstrlen(f->px_fname))) : QString());
        d->typen.push_back(f ? f->px_ftype : 0);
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
    d->typen.clear();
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
    if (!d->doc)
        return werte;
    pxval_t** vals = PX_retrieve_record(d->doc, recno);
    if (!vals)
        return werte;
    for (std::size_t i = 0; i < d->typen.size(); ++i) {
        pxval_t* v = vals[i];
        QVariant w;
        if (v && !v->isnull) {
            switch (v->type) {
            case pxfDate:
                w = QDate::fromJulianDay(qint64(v->value.lval) + kJulianOffset);
                break;
            case pxfTime:
                w = QTime(0, 0).addMSecs(int(v->value.lval));
                break;
            case pxfTimestamp: {
                // Milliseconds since 1.1.0001 as a double.
                const qint64 ms = qint64(v->value.dval);
                const qint64 tage = ms / 86400000;
                w = QDateTime(QDate::fromJulianDay(tage + kJulianOffset), QTime(0, 0).addMSecs(int(ms % 86400000)));
                break;
            }
            case pxfLogical:
                w = v->value.lval != 0;
                break;
            case pxfShort:
            case pxfLong:
            case pxfAutoInc:
                w = qint64(v->value.lval);
                break;
            case pxfNumber:
            case pxfCurrency:
                w = v->value.dval;
                break;
            default:
                w = v->value.str.val ? d->text(v->value.str.val, v->value.str.len) : QString();
                break;
            }
        }
        werte.push_back(w);
        if (v)
            FREE_PXVAL(d->doc, v);
    }
    d->doc->free(d->doc, vals);
    return werte;
}

} // namespace db
