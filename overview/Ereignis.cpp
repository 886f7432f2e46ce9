#include "overview/Ereignis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <vector>

#include "core/ExtrWork.h"
#include "core/LinkSpan.h"

std::vector<TEreignisArrayFeld> EreignisArray;
std::vector<TTaskArrayFeld> AufgabenArray;

namespace {

const QString kPlatzhalter = QStringLiteral("<?>");

// Reads the fields of one line one after the other (views into the line,
// so only the values are copied).
class FeldLeser {
public:
    explicit FeldLeser(QStringView rest) : m_rest(rest) {}
    QString next()
    {
        const qsizetype i = m_rest.indexOf(QLatin1Char(';'));
        QStringView wert;
        if (i < 0) {
            wert = m_rest;
            m_rest = {};
        } else {
            wert = m_rest.left(i);
            m_rest = m_rest.mid(i + 1);
        }
        return wert.trimmed().toString();
    }
    bool hatRest() const { return !m_rest.isEmpty(); }

private:
    QStringView m_rest;
};

QString leerP(const QString& wert, const QString& p)
{
    return wert.isEmpty() || wert == QStringLiteral(",") ? p : wert;
}

QString link(const QString& wert, const QString& p)
{
    return wert.isEmpty() || wert == QStringLiteral(",") ? p : kLinkAuf + wert + kLinkZu;
}

QString ohneKomma(const QString& wert)
{
    return wert == QStringLiteral(",") ? QString() : wert;
}

QStringView nachErstem(const QString& zeile)
{
    const qsizetype i = zeile.indexOf(QLatin1Char(';'));
    return i < 0 ? QStringView() : QStringView(zeile).mid(i + 1);
}

// The next character of a line with hyphens out of account, from position i.
qsizetype ohneStrich(const QString& s, qsizetype i)
{
    while (i < s.size() && s.at(i) == QLatin1Char('-'))
        ++i;
    return i;
}

QString ohneStriche(QStringView s)
{
    QString t = s.toString();
    t.remove(QLatin1Char('-'));
    return t;
}

// The case-insensitive comparison of the lines with hyphens out of account.
// Plain ASCII is compared in place; from the first other character on, the
// rests are compared as QString does (case folding), so the order is the
// same as comparing the copies without hyphens.
int ohneStrichVergleich(const QString& a, const QString& b)
{
    qsizetype i = ohneStrich(a, 0), j = ohneStrich(b, 0);
    while (i < a.size() && j < b.size()) {
        const char16_t x = a.at(i).unicode(), y = b.at(j).unicode();
        if (x >= 0x80 || y >= 0x80)
            return ohneStriche(QStringView(a).mid(i)).compare(ohneStriche(QStringView(b).mid(j)), Qt::CaseInsensitive);
        const int d = int(x >= 'A' && x <= 'Z' ? x + 32 : x) - int(y >= 'A' && y <= 'Z' ? y + 32 : y);
        if (d != 0)
            return d;
        i = ohneStrich(a, i + 1);
        j = ohneStrich(b, j + 1);
    }
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

bool vorher(const QString& a, const QString& b)
{
    return EreignisVergleich(a, b) < 0;
}

} // namespace

QString EreignisKopf(int tag, int art)
{
    return QLatin1Char('[') + IntToZeroPadded(tag, 6) + QLatin1Char(':') + IntToZeroPadded(art, 2)
           + QStringLiteral("];");
}

void AddFeld(QString& zeile, const QString& wert)
{
    // As OhneLinkZeichen, in place: the value is appended and its « » turned.
    const qsizetype ab = zeile.size();
    zeile += wert;
    for (auto it = zeile.begin() + ab; it != zeile.end(); ++it) {
        if (*it == kLinkAuf)
            *it = QChar(0x2039);
        else if (*it == kLinkZu)
            *it = QChar(0x203A);
    }
    zeile += QLatin1Char(';');
}

int ZeilenZahl(QStringView text)
{
    QStringView t = text;
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
        t = t.mid(1);
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("overview line without a number");
    return n;
}

int TagAusNaechster(const QString& text, bool gesternGilt, bool vorzeichen, int leer)
{
    if (text.isEmpty())
        return leer;
    if (text.compare(QStringLiteral("Heute"), Qt::CaseInsensitive) == 0)
        return 0;
    if (text.compare(QStringLiteral("Morgen"), Qt::CaseInsensitive) == 0)
        return 1;
    if (gesternGilt && text.compare(QStringLiteral("Gestern"), Qt::CaseInsensitive) == 0)
        return -1;
    return vorzeichen ? SignedDigitsToInt(text) : DigitsToInt(text);
}

int EreignisVergleich(const QString& a, const QString& b)
{
    const int c = ohneStrichVergleich(a, b);
    if (c != 0)
        return c;
    // Lines that differ only in hyphens or case still need a fixed order.
    return a.compare(b);
}

void AddSortiert(QStringList& liste, const QString& zeile)
{
    auto it = std::lower_bound(liste.begin(), liste.end(), zeile, vorher);
    if (it != liste.end() && *it == zeile)
        return;
    liste.insert(it, zeile);
}

namespace {

// The start of a line as EreignisVergleich compares it (hyphens out of
// account, A-Z as a-z): up to its first 24 characters packed into numbers
// that compare in the same order, ending before the first character
// beyond ASCII (from there on the comparison folds case as QString does)
// or with the line. Where two starts differ within both, the first
// difference orders the lines as the comparison would; else the lines are
// compared whole.
struct Zeilenanfang {
    std::array<quint64, 3> teile{};
    int laenge = 0; // characters packed
};

Zeilenanfang zeilenanfang(const QString& zeile)
{
    Zeilenanfang a;
    for (const QChar c : zeile) {
        const char16_t u = c.unicode();
        if (u == u'-')
            continue;
        if (u >= 0x80)
            break;
        const quint64 b = u >= u'A' && u <= u'Z' ? u + 32 : u;
        a.teile[a.laenge / 8] |= b << (8 * (7 - a.laenge % 8));
        if (++a.laenge == 24)
            break;
    }
    return a;
}

// -1, 1, or 0 where the starts leave the order open.
int anfangVergleich(const Zeilenanfang& x, const Zeilenanfang& y)
{
    for (int w = 0; w < 3; ++w) {
        const quint64 d = x.teile[w] ^ y.teile[w];
        if (d == 0)
            continue;
        // The first differing character, a byte of this word from the top.
        const int stelle = w * 8 + std::countl_zero(d) / 8;
        if (stelle >= std::min(x.laenge, y.laenge))
            return 0;
        return x.teile[w] < y.teile[w] ? -1 : 1;
    }
    return 0;
}

} // namespace

void SortiereAb(QStringList& liste, qsizetype ab)
{
    ab = qBound(qsizetype(0), ab, liste.size());
    if (ab == liste.size())
        return;
    // The appended lines sorted by their starts, each worked out once, and
    // compared whole only where the starts leave it open (most lines of a
    // view differ early: the day and kind, then the number).
    struct Eintrag {
        Zeilenanfang anfang;
        qsizetype zeile;
    };
    std::vector<Eintrag> neu;
    neu.reserve(static_cast<size_t>(liste.size() - ab));
    for (qsizetype i = ab; i < liste.size(); ++i)
        neu.push_back({zeilenanfang(liste.at(i)), i});
    std::sort(neu.begin(), neu.end(), [&](const Eintrag& x, const Eintrag& y) {
        if (const int d = anfangVergleich(x.anfang, y.anfang))
            return d < 0;
        return vorher(liste.at(x.zeile), liste.at(y.zeile));
    });
    QStringList sortiert;
    sortiert.reserve(liste.size() - ab);
    for (const Eintrag& e : neu)
        sortiert << liste.at(e.zeile);
    std::move(sortiert.begin(), sortiert.end(), liste.begin() + ab);
    std::inplace_merge(liste.begin(), liste.begin() + ab, liste.end(), vorher);
    liste.erase(std::unique(liste.begin(), liste.end()), liste.end());
}

void MergeRueckschau(QStringList& uebersicht, const QStringList& rueckschau)
{
    for (const QString& zeile : rueckschau)
        uebersicht.prepend(zeile);
}

QString JaNeinText(const QString& text)
{
    for (const char* ja : {"Wahr", "True"})
        if (text.compare(QLatin1String(ja), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Ja");
    for (const char* nein : {"Falsch", "False"})
        if (text.compare(QLatin1String(nein), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Nein");
    return QString();
}

QString MarkLinkText(const QString& text)
{
    QString t = text;
    if (t.contains(QLatin1Char('@')))
        t = kLinkAuf + t + kLinkZu;
    if (t.contains(QStringLiteral("WWW."), Qt::CaseInsensitive))
        t = kLinkAuf + t + kLinkZu;
    else if (t.contains(QStringLiteral("http://"), Qt::CaseInsensitive))
        t = kLinkAuf + t + kLinkZu;
    return t;
}

void ParseEreignisEintraege(const QStringList& liste, std::vector<TEreignisArrayFeld>& array, bool platzhalter,
                            bool mitDBNr)
{
    const QString p = platzhalter ? kPlatzhalter : QString();
    array.assign(liste.size(), {});
    for (int i = 0; i < liste.size(); ++i) {
        const QString& zeile = liste.at(i);
        TEreignisArrayFeld& e = array[i];
        e.Tag = ZeilenZahl(QStringView(zeile).mid(1, 6));
        e.Art = ZeilenZahl(QStringView(zeile).mid(8, 2));
        FeldLeser f(nachErstem(zeile));
        if (e.Art >= 0 && e.Art <= 7) {
            e.Nr = f.next().toInt();
            e.Anrede = leerP(f.next(), p);
            e.Name = leerP(f.next(), p);
            e.Datum = f.next();
            e.Jahrestag = f.next();
            e.Wohnort = leerP(f.next(), p);
            e.EMail = link(f.next(), p);
            e.EMail2 = link(f.next(), p);
            e.Telefon = leerP(f.next(), p);
            e.Wochentag = ohneKomma(f.next());
            e.Internet = link(f.next(), p);
            e.Internet2 = link(f.next(), p);
            e.Fax = leerP(f.next(), p);
            e.Mobil = leerP(f.next(), p);
            e.Firma = leerP(f.next(), p);
            e.Firma2 = leerP(f.next(), p);
        } else if (e.Art == kArtTermin) {
            e.Datum = f.next();
            e.Startzeit = f.next();
            e.Endzeit = f.next();
            e.Nr = f.next().toInt();
            e.Terminart = leerP(f.next(), p);
            e.TerminID = leerP(f.next(), p);
            e.Serientermin = leerP(f.next(), p);
            e.Wochentag = ohneKomma(f.next());
            e.Zusatz1 = leerP(MarkLinkText(f.next()), p);
            e.Zusatz2 = leerP(MarkLinkText(f.next()), p);
            e.Zusatz3 = leerP(MarkLinkText(f.next()), p);
            e.Prioritaet = leerP(f.next(), p);
            e.Terminstatus = leerP(f.next(), p);
            e.Jahrestag = QStringLiteral("0");
        } else if (e.Art == kArtNotiz) {
            e.Datum = f.next();
            e.Nr = f.next().toInt();
            e.Notiz = leerP(f.next(), p);
            e.Notizstatus = f.next();
            e.Prioritaet = f.next();
            e.Wochentag = ohneKomma(f.next());
            e.Zusatz1 = leerP(MarkLinkText(f.next()), p);
            e.Zusatz2 = leerP(MarkLinkText(f.next()), p);
            e.Zusatz3 = leerP(MarkLinkText(f.next()), p);
            e.Jahrestag = QStringLiteral("0");
        } else if (e.Art == kArtFeiertag) {
            e.Feiertag = f.next();
            e.Wochentag = ohneKomma(f.next());
            e.Datum = f.next();
            e.Land = f.next();
            e.Jahrestag = QStringLiteral("0");
        }
        if (mitDBNr && f.hatRest())
            e.DBNr = e.Art == kArtFeiertag ? QStringLiteral("0") : f.next();
    }
}

void ParseAufgaben(const QStringList& liste, std::vector<TTaskArrayFeld>& array, bool platzhalter, bool mitDBNr)
{
    const QString p = platzhalter ? kPlatzhalter : QString();
    array.assign(liste.size(), {});
    for (int i = 0; i < liste.size(); ++i) {
        const QString& zeile = liste.at(i);
        TTaskArrayFeld& t = array[i];
        t.TagStart = ZeilenZahl(QStringView(zeile).mid(1, 6));
        t.TagEnde = ZeilenZahl(QStringView(zeile).mid(8, 6));
        t.Art = kArtAufgabe;
        FeldLeser f(nachErstem(zeile));
        t.Nr = f.next().toInt();
        t.Aufgabe = leerP(f.next(), p);
        t.Startdatum = leerP(f.next(), p);
        t.Enddatum = leerP(f.next(), p);
        t.Prioritaet = f.next();
        t.Kategorie = leerP(f.next(), p);
        t.Status = leerP(f.next(), p);
        t.Aufgabenstatus = f.next();
        t.Wochentag_Start = leerP(f.next(), p);
        t.Wochentag_Ende = leerP(f.next(), p);
        t.Zusatz1 = leerP(MarkLinkText(f.next()), p);
        t.Zusatz2 = leerP(MarkLinkText(f.next()), p);
        t.Zusatz3 = leerP(MarkLinkText(f.next()), p);
        if (mitDBNr && f.hatRest())
            t.DBNr = f.next();
    }
}
