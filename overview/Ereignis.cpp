#include "overview/Ereignis.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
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

// A line's head as EreignisVergleich compares it: hyphens left out, A-Z as
// a-z, up to the first other character (from there on the comparison
// folds case as QString does). Where two heads differ within both, the
// first difference orders the lines as the comparison would; else the
// lines are compared whole.
struct Kopf {
    std::string ascii;
    const QString* zeile = nullptr;
};

std::string asciiKopf(const QString& zeile)
{
    std::string k;
    k.reserve(static_cast<size_t>(zeile.size()));
    for (const QChar c : zeile) {
        const char16_t x = c.unicode();
        if (x == u'-')
            continue;
        if (x >= 0x80)
            break;
        k.push_back(static_cast<char>(x >= u'A' && x <= u'Z' ? x + 32 : x));
    }
    return k;
}

bool kopfVorher(const Kopf& a, const Kopf& b)
{
    // Both heads are ASCII: the byte order is the order of the characters.
    const size_t n = std::min(a.ascii.size(), b.ascii.size());
    if (const int d = n ? std::memcmp(a.ascii.data(), b.ascii.data(), n) : 0; d != 0)
        return d < 0;
    return EreignisVergleich(*a.zeile, *b.zeile) < 0;
}

} // namespace

void SortiereAb(QStringList& liste, qsizetype ab)
{
    ab = qBound(qsizetype(0), ab, liste.size());
    if (ab == liste.size())
        return;
    // The appended lines sorted by their heads, each worked out once, not
    // once per comparison (a start page of 100,000 addresses sorts 4,500).
    std::vector<Kopf> koepfe;
    koepfe.reserve(static_cast<size_t>(liste.size() - ab));
    for (qsizetype i = ab; i < liste.size(); ++i)
        koepfe.push_back({asciiKopf(liste.at(i)), &liste.at(i)});
    std::sort(koepfe.begin(), koepfe.end(), kopfVorher);
    QStringList sortiert;
    sortiert.reserve(liste.size() - ab);
    for (const Kopf& k : koepfe)
        sortiert << *k.zeile;
    koepfe.clear();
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
