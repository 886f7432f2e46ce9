#include "overview/Ereignistexte.h"

#include <QHash>

#include <array>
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

// Fills the placeholders of a template in one pass: werte holds the value
// of each of p's placeholders, in their order; the values themselves are
// never searched for placeholders.
QString fuelle(Platzhalter& p, const QString& text, std::initializer_list<QStringView> werte)
{
    Q_ASSERT(werte.size() == p.namen.size());
    auto it = p.vorlagen.constFind(text);
    if (it == p.vorlagen.constEnd()) {
        // Edited templates leave old ones behind; a page never needs many.
        if (p.vorlagen.size() >= 256)
            p.vorlagen.clear();
        it = p.vorlagen.insert(text, zerlege(text, p.namen));
    }
    const Vorlage& vorlage = *it;
    const QStringView* wert = werte.begin();
    qsizetype laenge = vorlage.textLaenge;
    for (const Vorlage::Teil& teil : vorlage.teile)
        if (teil.platz >= 0)
            laenge += wert[teil.platz].size();
    QString t;
    t.reserve(laenge);
    const QStringView v(text);
    for (const Vorlage::Teil& teil : vorlage.teile)
        t += teil.platz < 0 ? v.mid(teil.von, teil.laenge) : wert[teil.platz];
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
    thread_local Platzhalter p{Namen, {}};
    return p;
}

QString flinkfassLink(const QString& dbNr, bool mitDBTeil, const QString& quelle, int nr)
{
    QString db;
    if (mitDBTeil && !dbNr.isEmpty())
        db = QStringLiteral("[DB: ") + dbNr + QStringLiteral("] - ");
    return kLinkAuf + db + quelle + IntToZeroPadded(nr, 4) + kLinkZu + QLatin1Char(' ');
}

QString abschluss(QString text)
{
    if (text.contains(QLatin1Char('[')))
        text.replace(QStringLiteral("[ENTER]"), QStringLiteral("\r"));
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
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
    if (!text.contains(QLatin1Char('[')))
        return text;
    // Salutations repeat line after line: the last one's kind is kept.
    thread_local QString letzteAnrede;
    thread_local bool frau = false, herr = false, bekannt = false;
    if (!bekannt || anrede != letzteAnrede) {
        frau = anrede.contains(QStringLiteral("Frau"), Qt::CaseInsensitive);
        herr = !frau && anrede.contains(QStringLiteral("Herr"), Qt::CaseInsensitive);
        letzteAnrede = anrede;
        bekannt = true;
    }
    // One pass from bracket to bracket: no word put in holds a bracket, so
    // no replacement can make or hide another.
    static constexpr std::array<QStringView, 4> varianten = {u"[ihren/seinen]", u"[ihre/seine]", u"[ihr/sein]",
                                                              u"[sie/er]"};
    QString t;
    t.reserve(text.size());
    qsizetype kopiert = 0;
    for (qsizetype i = text.indexOf(QLatin1Char('[')); i >= 0; i = text.indexOf(QLatin1Char('['), i + 1)) {
        for (QStringView v : varianten) {
            const QStringView stelle = QStringView(text).mid(i, v.size());
            if (stelle.size() != v.size() || stelle.compare(v, Qt::CaseInsensitive) != 0)
                continue;
            // The words as the template writes them keep their letter case.
            const QStringView inhalt = stelle.mid(1, v.size() - 2);
            const qsizetype strich = inhalt.indexOf(QLatin1Char('/'));
            t += QStringView(text).mid(kopiert, i - kopiert);
            t += frau ? inhalt.left(strich) : herr ? inhalt.mid(strich + 1) : inhalt;
            kopiert = i + v.size();
            i = kopiert - 1;
            break;
        }
    }
    if (kopiert == 0)
        return text;
    t += QStringView(text).mid(kopiert);
    return t;
}

QString SetUebersichtZeile(TEreignisArrayFeld& e, bool mitDBTeil, bool flinkfass)
{
    if (e.DBNr.isEmpty())
        e.DBNr = QStringLiteral("0");
    QString text;
    SelectEreignistext(e.DBNr, e.Art, text);
    if (text.isEmpty()) {
        text = Listen.EreignistextListe.value(e.Art);
        AddProtokollEntry(FehlercodeText(6523, QStringLiteral("pEreignisZeile konnte nicht zugewiesen werden")), true);
    }
    int code = 6529;
    QString art = QStringLiteral("Adressen");
    try {
        if (e.Art >= 0 && e.Art <= 7) {
            text = fuelle(plaetze<kAdressPlaetze>(), text,
                         {e.Anrede, e.Name, e.Wohnort, e.Datum, QStringView(e.Datum).left(6), e.Jahrestag, e.EMail,
                          e.EMail2, e.Telefon, e.Wochentag, e.Internet, e.Internet2, e.Fax, e.Mobil, e.Firma, e.Firma2});
        } else if (e.Art == kArtTermin) {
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
            const QString quelle = e.Art == kArtTermin  ? QStringLiteral("Kalvaro: ")
                                   : e.Art == kArtNotiz ? QStringLiteral("Varneth: ")
                                                        : QStringLiteral("Mirvelo: ");
            text = flinkfassLink(e.DBNr, mitDBTeil, quelle, e.Nr) + text;
        }
    } catch (...) {
        ReportFehlercode(code, QStringLiteral("Fehler in SetUebersichtZeile/") + art, Report::LogAndBox);
    }
    return abschluss(ErsetzePronomen(text, e.Anrede));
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
            text = flinkfassLink(t.DBNr, mitDBTeil, QStringLiteral("Lumerix: "), t.Nr) + text;
    }
    return abschluss(text);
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
