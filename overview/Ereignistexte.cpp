#include "overview/Ereignistexte.h"

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/LinkSpan.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"

namespace {

struct Ersetzung {
    const char* platzhalter;
    QString wert;
};

QString ersetzeAlle(QString text, std::initializer_list<Ersetzung> liste)
{
    for (const Ersetzung& e : liste)
        text = ErsetzePlatzhalter(text, QString::fromUtf8(e.platzhalter), e.wert);
    return text;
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
    const bool frau = anrede.contains(QStringLiteral("Frau"), Qt::CaseInsensitive);
    const bool herr = !frau && anrede.contains(QStringLiteral("Herr"), Qt::CaseInsensitive);
    QString t = text;
    for (const char* variante : {"[ihren/seinen]", "[ihre/seine]", "[ihr/sein]", "[sie/er]"}) {
        const QString v = QString::fromLatin1(variante);
        int von = 0;
        for (;;) {
            const int i = t.indexOf(v, von, Qt::CaseInsensitive);
            if (i < 0)
                break;
            // The words as the template writes them keep their letter case.
            const QString inhalt = t.mid(i + 1, v.size() - 2);
            const int strich = inhalt.indexOf(QLatin1Char('/'));
            const QString wort = frau ? inhalt.left(strich) : herr ? inhalt.mid(strich + 1) : inhalt;
            t.replace(i, v.size(), wort);
            von = i + int(wort.size());
        }
    }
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
            text = ersetzeAlle(text, {{"<Anrede>", e.Anrede},
                                      {"<Name>", e.Name},
                                      {"<Wohnort>", e.Wohnort},
                                      {"<Datum>", e.Datum},
                                      {"<Tag>", e.Datum.left(6)},
                                      {"<Jahrestag>", e.Jahrestag},
                                      {"<E-Mail>", e.EMail},
                                      {"<E-Mail 2>", e.EMail2},
                                      {"<Telefon>", e.Telefon},
                                      {"<Wochentag>", e.Wochentag},
                                      {"<Internet>", e.Internet},
                                      {"<Internet 2>", e.Internet2},
                                      {"<Fax>", e.Fax},
                                      {"<Mobiltelefon>", e.Mobil},
                                      {"<Firma>", e.Firma},
                                      {"<Firma 2>", e.Firma2}});
        } else if (e.Art == kArtTermin) {
            code = 6528;
            art = QStringLiteral("Termine");
            text = ersetzeAlle(text, {{"<Datum>", e.Datum},
                                      {"<Startzeit>", e.Startzeit},
                                      {"<Endzeit>", e.Endzeit},
                                      {"<Terminart>", e.Terminart},
                                      {"<Termin>", e.Terminart},
                                      {"<Termin-ID>", e.TerminID},
                                      {"<Serientermin>", e.Serientermin},
                                      {"<Wochentag>", e.Wochentag},
                                      {"<Zusatz1>", e.Zusatz1},
                                      {"<Zusatz2>", e.Zusatz2},
                                      {"<Zusatz3>", e.Zusatz3},
                                      {"<Priorität>", e.Prioritaet},
                                      {"<Terminstatus>", e.Terminstatus}});
        } else if (e.Art == kArtNotiz) {
            code = 6527;
            art = QStringLiteral("Notizen");
            text = ersetzeAlle(text, {{"<Wiedervorlage>", e.Datum},
                                      {"<Notizstatus>", e.Notizstatus},
                                      {"<Notiz>", e.Notiz},
                                      {"<Priorität>", e.Prioritaet},
                                      {"<Wochentag>", e.Wochentag},
                                      {"<Zusatz1>", e.Zusatz1},
                                      {"<Zusatz2>", e.Zusatz2},
                                      {"<Zusatz3>", e.Zusatz3}});
        } else if (e.Art == kArtFeiertag) {
            code = 6526;
            art = QStringLiteral("Feiertag");
            text = ersetzeAlle(text, {{"<Feiertag>", e.Feiertag},
                                      {"<Datum>", e.Datum},
                                      {"<Wochentag>", e.Wochentag},
                                      {"<Land>", e.Land}});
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
    if (t.Art == kArtAufgabe) {
        text = ersetzeAlle(text, {{"<Startdatum>", t.Startdatum},
                                  {"<Enddatum>", t.Enddatum},
                                  {"<Aufgabe>", t.Aufgabe},
                                  {"<Prioritaet>", t.Prioritaet},
                                  {"<Aufgabenstatus>", t.Aufgabenstatus},
                                  {"<Wochentag_Start>", t.Wochentag_Start},
                                  {"<Wochentag_Ende>", t.Wochentag_Ende},
                                  {"<Zusatz1>", t.Zusatz1},
                                  {"<Zusatz2>", t.Zusatz2},
                                  {"<Zusatz3>", t.Zusatz3}});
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
