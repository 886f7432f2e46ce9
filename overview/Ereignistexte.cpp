#include "overview/Ereignistexte.h"

#include <array>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/LinkSpan.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"

namespace {

struct Ersetzung {
    QStringView platzhalter;
    QString wert;
};

// Fills the placeholders of a template in one pass: each "<...>" that names
// one of the list (case-insensitive) is replaced by its value; the values
// themselves are never searched for placeholders.
QString ersetzeAlle(const QString& text, std::initializer_list<Ersetzung> liste)
{
    QString t;
    t.reserve(text.size() + 64);
    const QStringView v(text);
    qsizetype von = 0;
    for (qsizetype i = v.indexOf(QLatin1Char('<')); i >= 0; i = v.indexOf(QLatin1Char('<'), i + 1)) {
        const qsizetype ende = v.indexOf(QLatin1Char('>'), i);
        if (ende < 0)
            break;
        const QStringView name = v.mid(i, ende - i + 1);
        for (const Ersetzung& e : liste) {
            if (name.size() != e.platzhalter.size() || name.compare(e.platzhalter, Qt::CaseInsensitive) != 0)
                continue;
            t += v.mid(von, i - von);
            t += e.wert;
            von = ende + 1;
            i = ende;
            break;
        }
    }
    t += v.mid(von);
    return t;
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
    const bool frau = anrede.contains(QStringLiteral("Frau"), Qt::CaseInsensitive);
    const bool herr = !frau && anrede.contains(QStringLiteral("Herr"), Qt::CaseInsensitive);
    // One pass from bracket to bracket: no word put in holds a bracket, so
    // no replacement can make or hide another.
    static constexpr std::array<QStringView, 4> varianten = {u"[ihren/seinen]", u"[ihre/seine]", u"[ihr/sein]",
                                                              u"[sie/er]"};
    QString t;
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
            text = ersetzeAlle(text, {{u"<Anrede>", e.Anrede},
                                      {u"<Name>", e.Name},
                                      {u"<Wohnort>", e.Wohnort},
                                      {u"<Datum>", e.Datum},
                                      {u"<Tag>", e.Datum.left(6)},
                                      {u"<Jahrestag>", e.Jahrestag},
                                      {u"<E-Mail>", e.EMail},
                                      {u"<E-Mail 2>", e.EMail2},
                                      {u"<Telefon>", e.Telefon},
                                      {u"<Wochentag>", e.Wochentag},
                                      {u"<Internet>", e.Internet},
                                      {u"<Internet 2>", e.Internet2},
                                      {u"<Fax>", e.Fax},
                                      {u"<Mobiltelefon>", e.Mobil},
                                      {u"<Firma>", e.Firma},
                                      {u"<Firma 2>", e.Firma2}});
        } else if (e.Art == kArtTermin) {
            code = 6528;
            art = QStringLiteral("Termine");
            text = ersetzeAlle(text, {{u"<Datum>", e.Datum},
                                      {u"<Startzeit>", e.Startzeit},
                                      {u"<Endzeit>", e.Endzeit},
                                      {u"<Terminart>", e.Terminart},
                                      {u"<Termin>", e.Terminart},
                                      {u"<Termin-ID>", e.TerminID},
                                      {u"<Serientermin>", e.Serientermin},
                                      {u"<Wochentag>", e.Wochentag},
                                      {u"<Zusatz1>", e.Zusatz1},
                                      {u"<Zusatz2>", e.Zusatz2},
                                      {u"<Zusatz3>", e.Zusatz3},
                                      {u"<Priorität>", e.Prioritaet},
                                      {u"<Terminstatus>", e.Terminstatus}});
        } else if (e.Art == kArtNotiz) {
            code = 6527;
            art = QStringLiteral("Notizen");
            text = ersetzeAlle(text, {{u"<Wiedervorlage>", e.Datum},
                                      {u"<Notizstatus>", e.Notizstatus},
                                      {u"<Notiz>", e.Notiz},
                                      {u"<Priorität>", e.Prioritaet},
                                      {u"<Wochentag>", e.Wochentag},
                                      {u"<Zusatz1>", e.Zusatz1},
                                      {u"<Zusatz2>", e.Zusatz2},
                                      {u"<Zusatz3>", e.Zusatz3}});
        } else if (e.Art == kArtFeiertag) {
            code = 6526;
            art = QStringLiteral("Feiertag");
            text = ersetzeAlle(text, {{u"<Feiertag>", e.Feiertag},
                                      {u"<Datum>", e.Datum},
                                      {u"<Wochentag>", e.Wochentag},
                                      {u"<Land>", e.Land}});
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
        text = ersetzeAlle(text, {{u"<Startdatum>", t.Startdatum},
                                  {u"<Enddatum>", t.Enddatum},
                                  {u"<Aufgabe>", t.Aufgabe},
                                  {u"<Prioritaet>", t.Prioritaet},
                                  {u"<Aufgabenstatus>", t.Aufgabenstatus},
                                  {u"<Wochentag_Start>", t.Wochentag_Start},
                                  {u"<Wochentag_Ende>", t.Wochentag_Ende},
                                  {u"<Zusatz1>", t.Zusatz1},
                                  {u"<Zusatz2>", t.Zusatz2},
                                  {u"<Zusatz3>", t.Zusatz3}});
        if (flinkfass)
            text = flinkfassLink(t.DBNr, mitDBTeil, QStringLiteral("Lumerix: "), t.Nr) + text;
    }
    return abschluss(text);
}

QString SetErinnerungZeile(const TEreignisArrayFeld& e)
{
    if (e.Art >= 0 && e.Art <= 7) {
        QString text;
        if (!e.Anrede.isEmpty() && e.Anrede != QStringLiteral("<?>"))
            text += e.Anrede + QLatin1Char(' ');
        if (!e.Name.isEmpty())
            text += e.Name + QStringLiteral(" hat heute ");
        if (!e.Jahrestag.isEmpty())
            text += e.Jahrestag + QLatin1Char(' ');
        const QString feld = DatumsFeldListe.value(e.Art).section(QLatin1Char('='), 0, 0);
        return text + FeldNameToCaption(feld);
    }
    if (e.Art == kArtTermin)
        return QStringLiteral("Von ") + e.Startzeit + QStringLiteral(" - ") + e.Endzeit
               + QStringLiteral(" Uhr steht folgender Termin an:  ") + e.Terminart;
    if (e.Art == kArtNotiz)
        return QStringLiteral("Die Notiz ") + e.Notiz + QStringLiteral(" steht zur Wiedervorlage an.");
    return QString();
}
