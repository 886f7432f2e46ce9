#include "overview/Ereignistexte.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/LinkSpan.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"

namespace {

// A template cut at its placeholders: pieces of the template's own text
// and, between them, the numbers of the placeholders they leave out.
struct Vorlage {
    struct Teil {
        qsizetype von = 0;
        qsizetype laenge = 0;
        int platz = -1; // below 0: the template's text from von
    };
    std::vector<Teil> teile;
    qsizetype textLaenge = 0;
};

// The placeholders one kind of entry knows, and its templates cut once:
// a page fills the same few templates (one per kind and database) line
// after line.
struct Platzhalter {
    std::span<const QStringView> namen;
    QHash<QString, Vorlage> vorlagen;
    QString letzteText;
    std::optional<Vorlage> letzte;
};

// Each "<...>" that names one of the placeholders (case-insensitive; the
// first that fits) becomes a gap; an unknown one stays text.
Vorlage zerlege(const QString& text, std::span<const QStringView> namen)
{
    Vorlage vorlage;
    const auto stueck = [&](qsizetype von, qsizetype bis) {
        if (bis > von) {
            vorlage.teile.push_back({von, bis - von, -1});
            vorlage.textLaenge += bis - von;
        }
    };
    const QStringView v(text);
    qsizetype von = 0;
    for (qsizetype i = v.indexOf(QLatin1Char('<')); i >= 0; i = v.indexOf(QLatin1Char('<'), i + 1)) {
        const qsizetype ende = v.indexOf(QLatin1Char('>'), i);
        if (ende < 0)
            break;
        const QStringView name = v.mid(i, ende - i + 1);
        for (size_t k = 0; k < namen.size(); ++k) {
            if (name.size() != namen[k].size() || name.compare(namen[k], Qt::CaseInsensitive) != 0)
                continue;
            stueck(von, i);
            vorlage.teile.push_back({0, 0, int(k)});
            von = ende + 1;
            i = ende;
            break;
        }
    }
    stueck(von, v.size());
    return vorlage;
}

// The template cut at its placeholders, looked up by its text. A page
// fills the same template line after line, handed out by the same list
// entry: the last one is kept apart and known by its shared data, which
// the kept copy holds on to.
const Vorlage& vorlage(Platzhalter& p, const QString& text)
{
    if (p.letzte && p.letzteText.constData() == text.constData() && p.letzteText.size() == text.size())
        return *p.letzte;
    auto it = p.vorlagen.constFind(text);
    if (it == p.vorlagen.constEnd()) {
        // Edited templates leave old ones behind; a page never needs many.
        if (p.vorlagen.size() >= 256)
            p.vorlagen.clear();
        it = p.vorlagen.insert(text, zerlege(text, p.namen));
    }
    p.letzteText = text;
    p.letzte = *it;
    return *p.letzte;
}

// Fills the placeholders of a template in one pass and appends the text
// to t: werte holds the value of each of p's placeholders, in their order;
// the values themselves are never searched for placeholders.
void fuelleIn(QString& t, Platzhalter& p, const QString& text, std::span<const QStringView> werte)
{
    Q_ASSERT(werte.size() == p.namen.size());
    const Vorlage& v = vorlage(p, text);
    const qsizetype ab = t.size();
    qsizetype laenge = ab + v.textLaenge;
    for (const Vorlage::Teil& teil : v.teile)
        if (teil.platz >= 0)
            laenge += werte[size_t(teil.platz)].size();
    t.resize(laenge);
    QChar* ziel = t.data() + ab;
    const QChar* vorlageText = text.constData();
    for (const Vorlage::Teil& teil : v.teile) {
        const QStringView stueck = teil.platz < 0 ? QStringView(vorlageText + teil.von, teil.laenge)
                                                  : werte[size_t(teil.platz)];
        ziel = std::copy(stueck.begin(), stueck.end(), ziel);
    }
}

QString fuelle(Platzhalter& p, const QString& text, std::initializer_list<QStringView> werte)
{
    QString t;
    fuelleIn(t, p, text, std::span<const QStringView>(werte.begin(), werte.size()));
    return t;
}

constexpr std::array<QStringView, 16> kAdressPlaetze = {
    u"<Anrede>",       u"<Name>",      u"<Wohnort>", u"<Datum>",        u"<Tag>",   u"<Jahrestag>",
    u"<E-Mail>",       u"<E-Mail 2>",  u"<Telefon>", u"<Wochentag>",    u"<Internet>", u"<Internet 2>",
    u"<Fax>",          u"<Mobiltelefon>", u"<Firma>", u"<Firma 2>"};
constexpr std::array<QStringView, 13> kTerminPlaetze = {
    u"<Datum>",     u"<Startzeit>",  u"<Endzeit>",  u"<Terminart>", u"<Termin>",       u"<Termin-ID>",
    u"<Serientermin>", u"<Wochentag>", u"<Zusatz1>", u"<Zusatz2>",  u"<Zusatz3>",      u"<Priorität>",
    u"<Terminstatus>"};
constexpr std::array<QStringView, 8> kNotizPlaetze = {u"<Wiedervorlage>", u"<Notizstatus>", u"<Notiz>",
                                                       u"<Priorität>",    u"<Wochentag>",   u"<Zusatz1>",
                                                       u"<Zusatz2>",      u"<Zusatz3>"};
constexpr std::array<QStringView, 4> kFeiertagPlaetze = {u"<Feiertag>", u"<Datum>", u"<Wochentag>", u"<Land>"};
constexpr std::array<QStringView, 10> kAufgabePlaetze = {
    u"<Startdatum>",      u"<Enddatum>",      u"<Aufgabe>", u"<Prioritaet>", u"<Aufgabenstatus>",
    u"<Wochentag_Start>", u"<Wochentag_Ende>", u"<Zusatz1>", u"<Zusatz2>",    u"<Zusatz3>"};

// The cut templates of one kind (the program writes its pages on one
// thread; a second thread keeps its own).
template <const auto& Namen>
Platzhalter& plaetze()
{
    thread_local Platzhalter p{Namen, {}, {}, {}};
    return p;
}

// The quick-open link put before an entry's text, appended to t.
void flinkfassLinkIn(QString& t, QStringView dbNr, bool mitDBTeil, QLatin1StringView quelle, int nr)
{
    t += kLinkAuf;
    if (mitDBTeil && !dbNr.isEmpty()) {
        t += QLatin1StringView("[DB: ");
        t += dbNr;
        t += QLatin1StringView("] - ");
    }
    t += quelle;
    if (nr >= 0 && nr < 10000) {
        const char16_t ziffern[4] = {char16_t(u'0' + nr / 1000), char16_t(u'0' + nr / 100 % 10),
                                     char16_t(u'0' + nr / 10 % 10), char16_t(u'0' + nr % 10)};
        t += QStringView(ziffern, 4);
    } else {
        t += IntToZeroPadded(nr, 4);
    }
    t += kLinkZu;
    t += QLatin1Char(' ');
}

QString flinkfassLink(const QString& dbNr, bool mitDBTeil, QLatin1StringView quelle, int nr)
{
    QString t;
    flinkfassLinkIn(t, dbNr, mitDBTeil, quelle, nr);
    return t;
}

// Whether a salutation is a woman's or a man's. Salutations repeat line
// after line: the kinds of the last few are kept (in buffers kept too).
struct Geschlecht {
    bool frau = false;
    bool herr = false;
};
Geschlecht geschlecht(QStringView anrede)
{
    struct Bekannt {
        QString anrede;
        Geschlecht g;
    };
    thread_local std::array<Bekannt, 4> bekannt;
    thread_local size_t belegt = 0, naechster = 0;
    for (size_t k = 0; k < belegt; ++k)
        if (bekannt[k].anrede == anrede)
            return bekannt[k].g;
    Geschlecht g;
    g.frau = anrede.contains(QLatin1StringView("Frau"), Qt::CaseInsensitive);
    g.herr = !g.frau && anrede.contains(QLatin1StringView("Herr"), Qt::CaseInsensitive);
    Bekannt& neu = bekannt[naechster];
    neu.anrede.resize(0);
    neu.anrede += anrede;
    neu.g = g;
    naechster = (naechster + 1) % bekannt.size();
    belegt = std::min(belegt + 1, bekannt.size());
    return g;
}

// Whether the text at the start of stelle is the variant v (lower case
// ASCII) in any letter case: plain ASCII is compared in place, anything
// else as QString compares it (case folding).
bool istVariante(QStringView stelle, QStringView v)
{
    if (stelle.size() < v.size())
        return false;
    for (qsizetype k = 0; k < v.size(); ++k) {
        const char16_t c = stelle[k].unicode();
        if (c >= 0x80)
            return stelle.left(v.size()).compare(v, Qt::CaseInsensitive) == 0;
        if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != v[k].unicode())
            return false;
    }
    return true;
}

qsizetype naechsteKlammer(QStringView text, qsizetype ab)
{
    for (qsizetype i = ab; i < text.size(); ++i)
        if (text[i] == u'[')
            return i;
    return -1;
}

// The pronoun variants ("[ihr/sein]" and its kin) of t from position ab
// on, replaced in place (a word is never longer than its variant). One
// pass from bracket to bracket: no word put in holds a bracket, so no
// replacement can make or hide another.
void pronomenAb(QString& t, qsizetype ab, QStringView anrede)
{
    qsizetype r = naechsteKlammer(t, ab);
    if (r < 0)
        return;
    struct Variante {
        QStringView text;
        qsizetype strich; // the index of its "/"
    };
    static constexpr std::array<Variante, 4> varianten = {
        {{u"[ihren/seinen]", 6}, {u"[ihre/seine]", 5}, {u"[ihr/sein]", 4}, {u"[sie/er]", 4}}};
    std::optional<Geschlecht> g;
    QChar* d = t.data();
    const qsizetype n = t.size();
    qsizetype w = r;
    while (r < n) {
        const Variante* gefunden = nullptr;
        if (d[r] == u'[') {
            for (const Variante& v : varianten)
                if (istVariante(QStringView(d + r, n - r), v.text)) {
                    gefunden = &v;
                    break;
                }
        }
        if (!gefunden) {
            d[w++] = d[r++];
            continue;
        }
        if (!g)
            g = geschlecht(anrede);
        // The words as the template writes them keep their letter case.
        const qsizetype laenge = gefunden->text.size();
        qsizetype von = r + 1, bis = r + laenge - 1;
        if (g->frau)
            bis = r + gefunden->strich;
        else if (g->herr)
            von = r + gefunden->strich + 1;
        w = std::copy(d + von, d + bis, d + w) - d;
        r += laenge;
    }
    t.resize(w);
}

// The last steps of a line, on the text from position ab of t: "[ENTER]"
// becomes a line break, leading blanks go.
void abschlussAb(QString& t, qsizetype ab)
{
    if (naechsteKlammer(t, ab) >= 0) {
        static const QString enter = QStringLiteral("[ENTER]");
        for (qsizetype i = t.indexOf(enter, ab); i >= 0; i = t.indexOf(enter, i + 1))
            t.replace(i, enter.size(), QLatin1Char('\r'));
    }
    qsizetype i = ab;
    while (i < t.size() && t.at(i) == QLatin1Char(' '))
        ++i;
    if (i > ab)
        t.remove(ab, i - ab);
}

// Steps 4 to 6 for a filled text: appended to ziel.
void abschlussIn(QString& ziel, QStringView text, QStringView anrede)
{
    const qsizetype ab = ziel.size();
    ziel += text;
    pronomenAb(ziel, ab, anrede);
    abschlussAb(ziel, ab);
}

QString abschluss(const QString& text, QStringView anrede)
{
    QString t;
    abschlussIn(t, text, anrede);
    return t;
}

// The number of a text of up to nine ASCII digits read in place; anything
// else by the reader given (which the result equals for such digits).
template <typename Sonst>
int ziffernZahl(QStringView text, Sonst sonst)
{
    if (text.isEmpty() || text.size() > 9)
        return sonst(text);
    int n = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return sonst(text);
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// QStringView::trimmed for a value that mostly has nothing to trim.
QStringView getrimmt(QStringView wert)
{
    if (wert.isEmpty())
        return wert;
    const char16_t a = wert.front().unicode(), z = wert.back().unicode();
    if (a > u' ' && a < 0x80 && z > u' ' && z < 0x80)
        return wert;
    return wert.trimmed();
}

// The template of an entry of database dbNr and kind art; a further
// database without its own template file takes the program's.
QString ereignisVorlage(QStringView dbNr, int art, bool melden)
{
    bool ok = true;
    const int n = ziffernZahl(dbNr, [&ok](QStringView t) { return t.toInt(&ok); });
    QString text;
    if (ok && n >= 0 && n <= kMDBAAnzahl)
        text = (n == 0 ? Listen.EreignistextListe : Listen.MDBAEreignistextListe[n]).value(art);
    if (text.isEmpty()) {
        text = Listen.EreignistextListe.value(art);
        if (melden)
            AddProtokollEntry(FehlercodeText(6523, QStringLiteral("pEreignisZeile konnte nicht zugewiesen werden")),
                              true);
    }
    return text;
}

// The text of an address entry (kinds 0..7) from its values in the order
// of kAdressPlaetze, appended to ziel.
void adressZeileIn(QString& ziel, const std::array<QStringView, 16>& werte, QStringView dbNr, int art, int nr,
                   bool mitDBTeil, bool flinkfass)
{
    const QString text = ereignisVorlage(dbNr, art, true);
    const qsizetype ab = ziel.size();
    try {
        if (flinkfass)
            flinkfassLinkIn(ziel, dbNr, mitDBTeil, QLatin1StringView("Mirvelo: "), nr);
        fuelleIn(ziel, plaetze<kAdressPlaetze>(), text, werte);
    } catch (...) {
        ziel.resize(ab);
        ziel += text;
        ReportFehlercode(6529, QStringLiteral("Fehler in SetUebersichtZeile/Adressen"), Report::LogAndBox);
    }
    pronomenAb(ziel, ab, werte[0]);
    abschlussAb(ziel, ab);
}

} // namespace

void SelectEreignistext(const QString& dbNr, int art, QString& text)
{
    bool ok = false;
    const int n = dbNr.toInt(&ok);
    if (!ok || n < 0 || n > kMDBAAnzahl)
        return;
    const QStringList& liste = n == 0 ? Listen.EreignistextListe : Listen.MDBAEreignistextListe[n];
    text = liste.value(art);
}

QString ErsetzePlatzhalter(const QString& text, const QString& platzhalter, const QString& wert)
{
    QString t = text;
    int von = 0;
    for (;;) {
        const int i = t.indexOf(platzhalter, von, Qt::CaseInsensitive);
        if (i < 0)
            return t;
        t.replace(i, platzhalter.size(), wert);
        von = i + int(wert.size());
    }
}

QString ErsetzePronomen(const QString& text, const QString& anrede)
{
    if (naechsteKlammer(text, 0) < 0)
        return text;
    QString t = text;
    pronomenAb(t, 0, anrede);
    return t;
}

QString SetUebersichtZeile(TEreignisArrayFeld& e, bool mitDBTeil, bool flinkfass)
{
    if (e.DBNr.isEmpty())
        e.DBNr = QStringLiteral("0");
    QString zeile;
    if (e.Art >= 0 && e.Art <= 7) {
        adressZeileIn(zeile,
                      {e.Anrede, e.Name, e.Wohnort, e.Datum, QStringView(e.Datum).left(6), e.Jahrestag, e.EMail,
                       e.EMail2, e.Telefon, e.Wochentag, e.Internet, e.Internet2, e.Fax, e.Mobil, e.Firma, e.Firma2},
                      e.DBNr, e.Art, e.Nr, mitDBTeil, flinkfass);
        return zeile;
    }
    QString text = ereignisVorlage(e.DBNr, e.Art, true);
    int code = 6529;
    QString art = QStringLiteral("Adressen");
    try {
        if (e.Art == kArtTermin) {
            code = 6528;
            art = QStringLiteral("Termine");
            text = fuelle(plaetze<kTerminPlaetze>(), text,
                         {e.Datum, e.Startzeit, e.Endzeit, e.Terminart, e.Terminart, e.TerminID, e.Serientermin,
                          e.Wochentag, e.Zusatz1, e.Zusatz2, e.Zusatz3, e.Prioritaet, e.Terminstatus});
        } else if (e.Art == kArtNotiz) {
            code = 6527;
            art = QStringLiteral("Notizen");
            text = fuelle(plaetze<kNotizPlaetze>(), text,
                         {e.Datum, e.Notizstatus, e.Notiz, e.Prioritaet, e.Wochentag, e.Zusatz1, e.Zusatz2, e.Zusatz3});
        } else if (e.Art == kArtFeiertag) {
            code = 6526;
            art = QStringLiteral("Feiertag");
            text = fuelle(plaetze<kFeiertagPlaetze>(), text,
                         {e.Feiertag, e.Datum, e.Wochentag, e.Land});
        }
        if (flinkfass && e.Art != kArtFeiertag && e.Art != kArtAufgabe) {
            const QLatin1StringView quelle = e.Art == kArtTermin  ? QLatin1StringView("Kalvaro: ")
                                             : e.Art == kArtNotiz ? QLatin1StringView("Varneth: ")
                                                                  : QLatin1StringView("Mirvelo: ");
            text = flinkfassLink(e.DBNr, mitDBTeil, quelle, e.Nr) + text;
        }
    } catch (...) {
        ReportFehlercode(code, QStringLiteral("Fehler in SetUebersichtZeile/") + art, Report::LogAndBox);
    }
    return abschluss(text, e.Anrede);
}

QString SetAufgabeZeile(TTaskArrayFeld& t, bool mitDBTeil, bool flinkfass)
{
    if (t.DBNr.isEmpty())
        t.DBNr = QStringLiteral("0");
    QString text;
    SelectEreignistext(t.DBNr, t.Art, text);
    // A further database without its own template file takes the program's.
    if (text.isEmpty())
        text = Listen.EreignistextListe.value(t.Art);
    if (t.Art == kArtAufgabe) {
        text = fuelle(plaetze<kAufgabePlaetze>(), text,
                         {t.Startdatum, t.Enddatum, t.Aufgabe, t.Prioritaet, t.Aufgabenstatus, t.Wochentag_Start,
                          t.Wochentag_Ende, t.Zusatz1, t.Zusatz2, t.Zusatz3});
        if (flinkfass)
            text = flinkfassLink(t.DBNr, mitDBTeil, QLatin1StringView("Lumerix: "), t.Nr) + text;
    }
    // Task lines have no pronoun variants.
    abschlussAb(text, 0);
    return text;
}

const QString& TDatumsCaptions::operator()(int art)
{
    std::optional<QString>& c = m_captions[size_t(art)];
    if (!c)
        c = FeldNameToCaption(DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0));
    return *c;
}

QString SetErinnerungZeile(const TEreignisArrayFeld& e)
{
    TDatumsCaptions captions;
    return SetErinnerungZeile(e, captions);
}

QString SetErinnerungZeile(const TEreignisArrayFeld& e, TDatumsCaptions& captions)
{
    if (e.Art >= 0 && e.Art <= 7) {
        QString text;
        if (!e.Anrede.isEmpty() && e.Anrede != QStringLiteral("<?>"))
            text += e.Anrede + QLatin1Char(' ');
        if (!e.Name.isEmpty())
            text += e.Name + QStringLiteral(" hat heute ");
        if (!e.Jahrestag.isEmpty())
            text += e.Jahrestag + QLatin1Char(' ');
        return text + captions(e.Art);
    }
    if (e.Art == kArtTermin)
        return QStringLiteral("Von ") + e.Startzeit + QStringLiteral(" - ") + e.Endzeit
               + QStringLiteral(" Uhr steht folgender Termin an:  ") + e.Terminart;
    if (e.Art == kArtNotiz)
        return QStringLiteral("Die Notiz ") + e.Notiz + QStringLiteral(" steht zur Wiedervorlage an.");
    return QString();
}

bool IstJubilaeum(QStringView jahrestag)
{
    if (jahrestag.isEmpty() || jahrestag == u"-")
        return false;
    int n = 0;
    for (const QChar c : jahrestag) {
        if (c < u'0' || c > u'9')
            continue;
        // Past 130 the number only grows (or overflows, which reads as none).
        if ((n = n * 10 + (c.unicode() - u'0')) > 130)
            return false;
    }
    return n >= 5 && n % 5 == 0;
}

TAdressZeile::TAdressZeile(bool platzhalter, bool mitDBNr, bool mitDBTeil, bool flinkfass)
    : m_platzhalter(platzhalter), m_mitDBNr(mitDBNr), m_mitDBTeil(mitDBTeil), m_flinkfass(flinkfass)
{
}

bool TAdressZeile::Lies(const QString& zeile)
{
    const QStringView z(zeile);
    const auto zeilenZahl = [](QStringView t) { return ZeilenZahl(t); };
    const int art = ziffernZahl(z.mid(8, 2), zeilenZahl);
    if (art < 0 || art > 7)
        return false;
    m_tag = ziffernZahl(z.mid(1, 6), zeilenZahl);
    // The fields one after the other, as the parser reads them.
    const auto semikolon = [](QStringView t) {
        const char16_t* p = t.utf16();
        for (qsizetype i = 0; i < t.size(); ++i)
            if (p[i] == u';')
                return i;
        return qsizetype(-1);
    };
    const qsizetype erstes = semikolon(z);
    QStringView rest = erstes < 0 ? QStringView() : z.mid(erstes + 1);
    const auto naechstes = [&rest, &semikolon] {
        const qsizetype i = semikolon(rest);
        QStringView wert = i < 0 ? rest : rest.left(i);
        rest = i < 0 ? QStringView() : rest.mid(i + 1);
        return getrimmt(wert);
    };
    const QStringView p = m_platzhalter ? QStringView(u"<?>") : QStringView();
    const auto leerP = [&p](QStringView wert) { return wert.isEmpty() || wert == u"," ? p : wert; };
    int nLink = 0;
    const auto link = [&](QStringView wert) {
        if (wert.isEmpty() || wert == u",")
            return p;
        QString& l = m_links[size_t(nLink++)];
        l.resize(0);
        l += kLinkAuf;
        l += wert;
        l += kLinkZu;
        return QStringView(l);
    };
    const int nr = ziffernZahl(naechstes(), [](QStringView t) { return t.toInt(); });
    const QStringView anrede = leerP(naechstes());
    const QStringView name = leerP(naechstes());
    const QStringView datum = naechstes();
    m_jahrestag = naechstes();
    const QStringView wohnort = leerP(naechstes());
    const QStringView email = link(naechstes());
    const QStringView email2 = link(naechstes());
    const QStringView telefon = leerP(naechstes());
    QStringView wochentag = naechstes();
    if (wochentag == u",")
        wochentag = {};
    const QStringView internet = link(naechstes());
    const QStringView internet2 = link(naechstes());
    const QStringView fax = leerP(naechstes());
    const QStringView mobil = leerP(naechstes());
    const QStringView firma = leerP(naechstes());
    const QStringView firma2 = leerP(naechstes());
    QStringView dbNr;
    if (m_mitDBNr && !rest.isEmpty())
        dbNr = naechstes();
    if (dbNr.isEmpty())
        dbNr = u"0";
    m_text.resize(0);
    adressZeileIn(m_text,
                  {anrede, name, wohnort, datum, datum.left(6), m_jahrestag, email, email2, telefon, wochentag, internet,
                   internet2, fax, mobil, firma, firma2},
                  dbNr, art, nr, m_mitDBTeil, m_flinkfass);
    return true;
}
