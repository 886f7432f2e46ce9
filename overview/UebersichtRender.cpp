// Writing the overview pages into the engine's documents.

#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>

#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/DetailHost.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/LinkSpan.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/ProgressForm.h"
#include "core/ModulGlobals.h"
#include "core/StatusTexte.h"
#include "core/TerminListenU.h"
#include "overview/DaMoDetail.h"
#include "overview/Ereignis.h"
#include "overview/Ereignistexte.h"
#include "overview/RichWriter.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

namespace {

constexpr TColor kNavy = clNavy;

QString wochentag(const QDate& d)
{
    return WochentagName(d.dayOfWeek() % 7 + 1);
}

QString erstelltText()
{
    const QDateTime jetzt = win::Now();
    const QDate d = jetzt.date();
    return QStringLiteral("Erstellt:   ") + QString::number(d.day()) + QStringLiteral(". ") + MonatsName(d.month())
           + QLatin1Char(' ') + QString::number(d.year()) + QStringLiteral("  -  ")
           + jetzt.time().toString(QStringLiteral("hh:mm"));
}

QString tagZusatz(int n)
{
    if (n > 1)
        return QStringLiteral("     (In ") + QString::number(n) + QStringLiteral(" Tagen)");
    if (n == 1)
        return QStringLiteral("     (Morgen)");
    if (n == 0)
        return QStringLiteral("     (Heute)");
    if (n == -1)
        return QStringLiteral("     (Abgelaufen;  Gestern)");
    return QStringLiteral("     (Abgelaufen;  Vor ") + QString::number(-n) + QStringLiteral(" Tagen)");
}

const TEAFontStyle& ea(int i)
{
    return Optionen.EAStyle[i];
}

// The overview of the report period in a window: entries per batch (the
// first part is one batch; a later part writes batches within its time).
int g_startEintraege = 400;

// Shows the rich edit again whatever happened while it was written.
class Bereit {
public:
    Bereit(IDetailHost* host, bool aufgaben, bool fokus) : m_host(host), m_aufgaben(aufgaben), m_fokus(fokus)
    {
        if (m_host)
            m_host->SetUebersichtBereit(m_aufgaben, false, false);
    }
    ~Bereit()
    {
        if (m_host)
            m_host->SetUebersichtBereit(m_aufgaben, true, m_fokus);
    }
    Bereit(const Bereit&) = delete;
    Bereit& operator=(const Bereit&) = delete;

private:
    IDetailHost* m_host;
    bool m_aufgaben;
    bool m_fokus;
};

// Reports the progress of a page when the percentage shown changes: the
// window processes events on every report, which per line costs more than
// writing the line.
class Fortschritt {
public:
    explicit Fortschritt(QString text) : m_text(std::move(text)) {}
    void operator()(int gesamt, int k)
    {
        const int prozent = ProgressPosition(gesamt, k);
        if (prozent == m_prozent)
            return;
        m_prozent = prozent;
        SetProgress(gesamt, k, m_text);
    }

private:
    QString m_text;
    int m_prozent = -1;
};

// The lines of a part and their links as one edit: a view lays the part
// out once, at the end, not once for the lines and again for the links.
class EinEdit {
public:
    explicit EinEdit(QTextDocument& doc) : m_cursor(&doc) { m_cursor.beginEditBlock(); }
    ~EinEdit() { m_cursor.endEditBlock(); }
    EinEdit(const EinEdit&) = delete;
    EinEdit& operator=(const EinEdit&) = delete;

private:
    QTextCursor m_cursor;
};

void links(TRichWriter& w, QTextDocument& doc, const QString& text)
{
    w.Fertig();
    if (!EreignisAusgabe.SetEreignisLinks)
        return;
    // While the program starts there is no progress window worth updating.
    if (!KRStart.StartFertig) {
        FormatHyperlinks(doc, false);
        return;
    }
    Fortschritt fortschritt(text);
    FormatHyperlinks(doc, false, [&](int gesamt, int k) { fortschritt(gesamt, k); });
}

} // namespace

void TKRDetail::Kopf(TRichWriter& w, const QString& titel)
{
    w.Clear();
    w.Leerzeile(ea(0).Name);
    w.SetAlignment(Qt::AlignHCenter);
    w.SetFont(FontStyle::Bold, clBlack, ea(1).Name, ea(1).Size);
    w.AddLine(titel);
}

void TKRDetail::Rahmen(TRichWriter& w)
{
    w.Leerzeile(ea(0).Name);
    w.SetAlignment(Qt::AlignHCenter);
    w.SetFirstIndent(0);
    w.SetFont(FontStyle::Bold, clBlack, ea(2).Name, ea(2).Size);
    w.AddLine(erstelltText());
    if (m_host && m_host->ErrorLogged()) {
        w.Leerzeile(ea(0).Name);
        w.SetFirstIndent(20);
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.AddLine(QStringLiteral("Beim Auswerten der Daten sind unerwartete Fehler aufgetreten. «Protokoll anzeigen»"));
    }
    w.Leerzeile(ea(0).Name);
}

void TKRDetail::RenderUebersicht()
{
    Bereit bereit(m_host, false, m_host && m_host->UebersichtSeiteAktiv());
    // The whole page, from the cleared document to its links, is one change
    // of the document: a view then lays it out a part at a time from the
    // event loop, the first screen at once, instead of all of it here.
    EinEdit edit(*m_uebersicht);
    TRichWriter w(*m_uebersicht);
    const int tageV = int(SuchTage.size()) - 1;
    const int tageR = Vorausschau.TageR;
    const QDate ref = UebersichtDatum.date();
    const QDate heute = win::Today();
    const FontStyles s = EreignisAusgabe.OldStrikeOut ? FontStyles(FontStyle::StrikeOut) : FontStyles();

    static const char* const titel[] = {"Ereignisübersicht für den Berichtszeitraum:    ",
                                        "Terminübersicht für den Berichtszeitraum:    ",
                                        "Notizübersicht für den Berichtszeitraum:    ",
                                        "Feiertagsübersichtfür den Berichtszeitraum:    "};
    Kopf(w, QString::fromUtf8(titel[qBound(0, m_modus, 3)]) + QString::number(tageV + 1) + QStringLiteral(" Tage"));
    if (ref != heute) {
        const int diff = int(heute.daysTo(ref));
        w.SetFont(FontStyle::Bold, clRed, ea(1).Name, ea(1).Size);
        w.AddLine(QStringLiteral("ACHTUNG:  Simuliertes Datum!    ") + (diff > 0 ? QStringLiteral("+") : QString())
                  + QString::number(diff) + (std::abs(diff) == 1 ? QStringLiteral(" Tag") : QStringLiteral(" Tage")));
    }
    w.SetFont(FontStyle::Bold, clBlack, ea(1).Name, ea(1).Size);
    w.AddLine(LangesDatum(ref) + QStringLiteral("  -  ") + LangesDatum(ref.addDays(tageV)));
    if (tageR > 0) {
        w.SetFont({}, clBlack, ea(0).Name, 5);
        w.AddLine(QString());
        w.SetFont(FontStyle::Bold, clBlack, ea(1).Name, ea(1).Size);
        const auto kurz = [](const QDate& d) {
            return wochentag(d) + QStringLiteral(", ") + d.toString(QStringLiteral("dd")) + QStringLiteral(". ")
                   + MonatsName(d.month()) + QLatin1Char(' ') + QString::number(d.year());
        };
        if (tageR == 1) {
            w.AddLine(QStringLiteral("Rückschau aktiviert für  1 Tag:    ") + kurz(ref.addDays(-1)));
        } else {
            w.AddLine(QStringLiteral("Rückschau aktiviert für den Zeitraum:    ") + QString::number(tageR)
                      + QStringLiteral(" Tage"));
            w.AddLine(kurz(ref.addDays(-tageR)) + QStringLiteral("  -  ") + kurz(ref.addDays(-1)));
        }
    }
    w.Leerzeile(ea(0).Name);
    w.SetAlignment(Qt::AlignHCenter);
    w.SetFirstIndent(0);
    w.SetFont(FontStyle::Bold, clBlack, ea(2).Name, ea(2).Size);
    w.AddLine(erstelltText());

    if (m_modus < 3) {
        w.Leerzeile(ea(0).Name, 4);
        if (Optionen.UseMultiDBA) {
            w.SetAlignment(Qt::AlignHCenter);
            w.SetFont(FontStyle::Bold, clBlack, ea(2).Name, ea(2).Size);
            w.AddLine(QStringLiteral("Multi-Datenbank-Abfrage aktiviert"));
        }
        const auto hinweis = [&](const QString& text) {
            w.Leerzeile(ea(0).Name);
            w.SetFirstIndent(20);
            w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
            w.AddLine(text);
        };
        if (m_host && m_host->ErrorLogged())
            hinweis(QStringLiteral("Beim Auswerten der Daten sind unerwartete Fehler aufgetreten. «Protokoll anzeigen»"));
        if (BackupRestore.RemindForBackup
            && SerialToDate(BackupRestore.BackupDate).addDays(BackupRestore.NextBackup) < heute)
            hinweis(QStringLiteral("HINWEIS: Der eingestellte Zeitraum seit der letzten Datensicherung ist abgelaufen. "
                                   "«Datensicherung durchführen» «Erinnerungs-Einstellungen bearbeiten»"));
        if (Optionen.UseMultiDBA && Optionen.MultiDBA_Anzeigen) {
            w.Leerzeile(ea(0).Name);
            w.SetFirstIndent(20);
            w.SetFont(FontStyle::Bold, clBlack, ea(3).Name, ea(3).Size);
            w.AddLine(QStringLiteral("Enthaltene Datenbanken der Multi-Datenbank-Abfrage:"));
            w.SetFirstIndent(50);
            w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
            bool eine = false;
            for (int n = 1; n <= kMDBAAnzahl; ++n)
                if (!MDBA[n].isEmpty()) {
                    w.AddLine(QStringLiteral("[DB: ") + QString::number(n) + QStringLiteral("] - ") + MDBA[n]);
                    eine = true;
                }
            if (!eine)
                w.AddLine(QStringLiteral("Es sind keine Datenbanken in die Multi-Datenbank-Abfrage eingebunden. "
                                         "«Datenbanken bearbeiten»"));
        }
    }
    w.Leerzeile(ea(0).Name);
    if (Vorausschau.FelderAuflisten) {
        w.SetFirstIndent(20);
        w.SetFont(FontStyle::Bold, clBlack, ea(3).Name, ea(3).Size);
        w.AddLine(QStringLiteral("Enthaltene Datenfelder in der Auflistung:"));
        QStringList felder;
        const QString termin = ListFeldNameToCaption(QStringLiteral("Terminart"), TerminFelder);
        const QString notiz = ListFeldNameToCaption(QStringLiteral("Notiz"), NoteFelder);
        if (m_modus == 1) {
            felder << termin;
        } else if (m_modus == 2) {
            felder << notiz;
        } else if (m_modus == 3) {
            felder << QStringLiteral("Feiertage");
        } else {
            for (int art = 0; art < kDatumsArten; ++art)
                if (Vorausschau.FeldArray[art])
                    felder << FeldNameToCaption(DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0));
            if (Vorausschau.TermineAuflisten)
                felder << termin;
            if (Vorausschau.NoteAuflisten)
                felder << notiz;
            if (Vorausschau.FeiertageAuflisten)
                felder << QStringLiteral("Feiertage");
        }
        w.SetFirstIndent(50);
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.AddLine(felder.isEmpty() ? QStringLiteral("Es sind keine Datenfelder für die Abfrage ausgewählt. "
                                                    "«Datenfelder bearbeiten ( E )»")
                                   : felder.join(QStringLiteral(", ")));
        w.Leerzeile(ea(0).Name);
    }
    w.SetAlignment(Qt::AlignLeft);
    if (EreignisArray.empty()) {
        w.SetFont(FontStyle::Bold, kNavy, ea(0).Name, 11);
        w.SetFirstIndent(20);
        w.AddLine(QString());
        QString satz;
        switch (UebersichtTyp) {
        case 5: satz = QStringLiteral("Mirvelo konnte keine Termine ermitteln"); break;
        case 7: satz = QStringLiteral("Mirvelo konnte keine Notizen ermitteln"); break;
        case 8: satz = QStringLiteral("Mirvelo konnte keine Feiertage ermitteln"); break;
        default: satz = QStringLiteral("Mirvelo konnte keine Ereignisse, Termine oder Notizen ermitteln"); break;
        }
        w.AddLine(satz + QStringLiteral(", die sich innerhalb des Berichtszeitraumes von ")
                  + QString::number(tageV + tageR + 1) + QStringLiteral(" Tagen inkl. Rückschau befinden."));
    }

    // The reminders of the reference day come from all entries at once, so
    // they are whole while the page is still being written. A page rebuilt
    // or a second page of the same day adds nothing twice (looked up in a
    // set: a large address book has thousands of anniversaries a day).
    QSet<QString> erinnert(Listen.ErinnerungListe.cbegin(), Listen.ErinnerungListe.cend());
    TDatumsCaptions captions;
    for (const TEreignisArrayFeld& e : EreignisArray) {
        if (e.Tag != 0)
            continue;
        const QString satz = ::SetErinnerungZeile(e, captions);
        if (!satz.isEmpty() && !erinnert.contains(satz)) {
            erinnert.insert(satz);
            Listen.ErinnerungListe << satz;
        }
    }

    auto rest = std::make_unique<TStartRest>();
    rest->rueckschau = tageR > 0 && !Listen.RueckschauListe.isEmpty();
    rest->basis = SuchTage.empty() ? ref : SerialToDate(SuchTage[0].Datum);
    rest->durchgestrichen = s;
    // With a window only the first screen is written here; the rest
    // follows from the event loop (StartWeiter).
    const qsizetype anzahl = qsizetype(EreignisArray.size());
    StartEintraege(w, *rest, m_host ? std::min(anzahl, qsizetype(g_startEintraege)) : anzahl);
    if (rest->naechste < anzahl) {
        w.Fertig();
        if (EreignisAusgabe.SetEreignisLinks)
            rest->linksAb = FormatHyperlinks(*m_uebersicht, false, {}, 0, true);
        // A view lays out each change of the document it shows at once,
        // which costs several times the writing: the view shows a copy of
        // the first screen while the page goes on where no view shows it,
        // and the whole page when it is done.
        rest->seite = std::exchange(m_uebersicht, std::unique_ptr<QTextDocument>(m_uebersicht->clone()));
        // Without a page size its layout waits, too: a document that keeps
        // the width a view gave it lays out all of its text up to each
        // addition at once.
        rest->seite->setPageSize(QSizeF(0, 0));
        m_startRest = std::move(rest);
        SeiteInTeilen();
        return;
    }
    StartSchluss(w);
    links(w, *m_uebersicht, QStringLiteral("der Jahresübersicht formatiert."));
}

void TKRDetail::SetStartTeile(int eintraege)
{
    g_startEintraege = std::max(1, eintraege);
}

void TKRDetail::StartEintraege(TRichWriter& w, TStartRest& r, qsizetype bis)
{
    for (qsizetype i = r.naechste; i < bis; ++i) {
        const TEreignisArrayFeld& e = EreignisArray[std::size_t(i)];
        while (r.zaehler < e.Tag) {
            ++r.zaehler;
            r.kopfGeschrieben = false;
        }
        if (r.zaehler >= 0 && r.rueckschau && !r.endeRueckschau) {
            w.Leerzeile(ea(0).Name);
            w.SetFirstIndent(20);
            w.SetFont(FontStyle::Bold, clRed, ea(4).Name, ea(4).Size);
            w.AddLine(QStringLiteral("- - -   Ende Rückschau   - - -"));
            r.endeRueckschau = true;
        }
        if (!r.kopfGeschrieben) {
            const QDate d = r.basis.addDays(r.zaehler);
            w.Leerzeile(ea(0).Name);
            w.SetFont(FontStyle::Bold, kNavy, ea(4).Name, ea(4).Size);
            w.SetFirstIndent(20);
            w.AddLine(wochentag(d) + QStringLiteral(",  ") + DateToStrDE(d) + tagZusatz(r.zaehler));
            r.kopfGeschrieben = true;
        }
        const bool jubilaeum = IstJubilaeum(e.Jahrestag);
        FontStyles stil;
        TColor farbe = clBlack;
        if (r.zaehler == 0) {
            if (EreignisAusgabe.UseTagFett || (jubilaeum && EreignisAusgabe.UseJubilaeumFett))
                stil |= FontStyle::Bold;
            if (EreignisAusgabe.UseTagColor)
                farbe = EreignisAusgabe.TagColor;
            else if (jubilaeum && EreignisAusgabe.UseJubilaeumColor)
                farbe = EreignisAusgabe.JubilaeumColor;
        } else {
            if (jubilaeum && EreignisAusgabe.UseJubilaeumFett)
                stil |= FontStyle::Bold;
            if (jubilaeum && EreignisAusgabe.UseJubilaeumColor)
                farbe = EreignisAusgabe.JubilaeumColor;
            if (r.zaehler < 0)
                stil |= r.durchgestrichen;
        }
        w.SetFont(stil | ea(0).Style, farbe, ea(0).Name, ea(0).Size);
        w.SetFirstIndent(35);
        w.AddLine(SetUebersichtZeile(int(i)));
    }
    r.naechste = std::max(r.naechste, bis);
}

void TKRDetail::StartSchluss(TRichWriter& w)
{
    w.SetFirstIndent(0);
    w.Leerzeile(ea(0).Name);
    w.Leerzeile(ea(0).Name);
}

void TKRDetail::SeiteInTeilen()
{
    if (teile::Offen(m_seitenArbeit))
        return;
    // One work for whatever is left of the page (a page written anew while
    // its rest is written goes on in the same work).
    m_seitenArbeit = teile::Einreihen(
        this, teile::Art::Seite,
        [this](const teile::Frist& frist) {
            if (m_jahresRest)
                JahresTeil(frist);
            else if (m_startRest)
                StartTeil(frist);
            return SeiteUnvollstaendig();
        },
        // Closing, quitting or a new data folder: the rest is not written.
        [this] { JahresRestVerwerfen(); });
}

void TKRDetail::StartTeil(const teile::Frist& frist)
{
    TStartRest& r = *m_startRest;
    QTextDocument& seite = *r.seite;
    const qsizetype anzahl = qsizetype(EreignisArray.size());
    const bool ok = guarded(6530, QStringLiteral("Fehler beim Erstellen der Gesamtübersicht."), Report::LogAndBox, [&] {
        {
            TRichWriter w(seite);
            // The empty line before a heading keeps the indent of the entry
            // before it.
            w.SetFirstIndent(35);
            do
                StartEintraege(w, r, std::min(anzahl, r.naechste + g_startEintraege));
            while (r.naechste < anzahl && !frist.Um());
            if (r.naechste >= anzahl)
                StartSchluss(w);
        }
        if (EreignisAusgabe.SetEreignisLinks)
            r.linksAb = FormatHyperlinks(seite, false, {}, r.linksAb, r.naechste < anzahl);
    });
    if (ok && m_startRest && m_startRest->naechste < anzahl)
        return;
    if (!ok || !m_startRest) {
        // A part that failed leaves the page without its rest (a new page
        // that dropped it counts on its own).
        if (!ok && m_startRest)
            m_seiteAbgebrochen = true;
        StartRestVerwerfen();
        return;
    }
    // The whole page in place of the copy of its first screen; the view
    // shows it from its start, laying out the first screen at once and the
    // rest from the event loop.
    const std::unique_ptr<QTextDocument> ersteSeite = std::exchange(m_uebersicht, std::move(m_startRest->seite));
    m_startRest.reset();
    m_uebersicht->setPageSize(ersteSeite->pageSize());
    if (m_host) {
        m_host->SetUebersichtBereit(false, true, false);
        m_host->UebersichtVollstaendig();
    }
}

void TKRDetail::RenderAufgabenliste()
{
    struct Titel {
        TKRDetail* d;
        ~Titel()
        {
            if (d->m_host)
                d->m_host->SetAufgabenTitel(QStringLiteral(" Aufgabenliste  [") + QString::number(Listen.AufgabenListe.size())
                                                 + QLatin1Char(']'),
                                             !Listen.AufgabenListe.isEmpty() && d->AufgabenPanelHoehe < 40);
        }
    } titel{this};
    Bereit bereit(m_host, true, false);
    TRichWriter w(*m_aufgaben);
    w.Clear();
    w.Leerzeile(ea(0).Name, 4);
    if (AufgabenArray.empty()) {
        w.SetFirstIndent(20);
        w.SetFont(FontStyle::Bold, kNavy, ea(0).Name, 11);
        w.AddLine(QString());
        w.AddLine(QStringLiteral("Mirvelo konnte keine Aufgaben ermitteln, die sich innerhalb des Berichtszeitraumes von ")
                  + QString::number(Vorausschau.Tage + Vorausschau.TageR + 1)
                  + QStringLiteral(" Tagen inkl. Rückschau befinden."));
    } else {
        for (int i = 0; i < int(AufgabenArray.size()); ++i) {
            w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
            w.SetFirstIndent(20);
            w.AddLine(SetAufgabeZeile(i));
        }
    }
    w.AddLine(QString());
    w.Fertig();
    if (EreignisAusgabe.SetEreignisLinks)
        FormatHyperlinks(*m_aufgaben, false);
}

namespace {

// The year overview in the window: entries of the first part (and of each
// batch after it; a later part writes batches within its time).
int g_ersteEintraege = 400;
int g_tageJeLesen = 0;

} // namespace

void TKRDetail::SetJahresTeile(int ersteEintraege, int tageJeLesen)
{
    g_tageJeLesen = std::max(0, tageJeLesen);
    g_ersteEintraege = std::max(1, ersteEintraege);
}

void TKRDetail::JahresEintraege(TRichWriter& w, TJahresRest& r, qsizetype bis,
                                const std::function<void(int, int)>& fortschritt)
{
    // Progress by the day of the year (the lines of later days are not read yet).
    const int gesamt = int(r.beginn.daysInYear());
    const bool mitDBNr = m_modus < 4 && Optionen.UseMultiDBA;
    // Each line goes straight to its text (the year lines are all of
    // address kinds); a line of another kind is parsed as usual.
    TAdressZeile adresse(EreignisAusgabe.UsePlatzhalter, mitDBNr, MitDBTeil(), EreignisAusgabe.Flinkfass);
    QString andere;
    for (qsizetype k = r.naechste; k < bis; ++k) {
        const QString& zeile = r.zeilen.at(k);
        int tag;
        QStringView jahrestag;
        const QString* text = &adresse.Text();
        if (adresse.Lies(zeile)) {
            tag = adresse.Tag();
            jahrestag = adresse.Jahrestag();
        } else {
            ::ParseEreignisEintraege({zeile}, EreignisArray, EreignisAusgabe.UsePlatzhalter, mitDBNr);
            tag = EreignisArray[0].Tag;
            jahrestag = EreignisArray[0].Jahrestag;
            andere = SetUebersichtZeile(0);
            text = &andere;
        }
        if (fortschritt)
            fortschritt(gesamt, std::min(gesamt, tag + 1));
        while (r.zaehler < tag) {
            ++r.zaehler;
            r.kopfFaellig = true;
        }
        if (r.kopfFaellig) {
            const QDate d = r.beginn.addDays(r.zaehler);
            w.Leerzeile(ea(0).Name);
            w.SetFont(FontStyle::Bold, kNavy, ea(4).Name, ea(4).Size);
            w.SetFirstIndent(20);
            w.AddLine(GetJahresuebersichtWochentag(d) + QStringLiteral(",  ") + DateToStrDE(d));
            r.kopfFaellig = false;
        }
        FontStyles stil = ea(0).Style;
        TColor farbe = clBlack;
        if (IstJubilaeum(jahrestag)) {
            if (EreignisAusgabe.UseJubilaeumFett)
                stil |= FontStyle::Bold;
            if (EreignisAusgabe.UseJubilaeumColor)
                farbe = EreignisAusgabe.JubilaeumColor;
        }
        w.SetFont(stil, farbe, ea(0).Name, ea(0).Size);
        w.SetFirstIndent(35);
        w.AddLine(*text);
    }
    r.naechste = bis;
}

void TKRDetail::RenderJahresuebersicht()
{
    JahresRestVerwerfen();
    const int jahr = JahrestagSucheJahr > 0 ? JahrestagSucheJahr : win::Today().year();
    const bool jubilaeumModus = JahrestagSuche.FeldIndex == 1;
    std::vector<TJahresRest::Abfrage> abfragen;
    for (int art = 0; art < kDatumsArten; ++art) {
        if (!JahrestagSuche.UseFeld[art] || (art == 1 && jubilaeumModus) || !JahresQueryGesetzt(art))
            continue;
        const db::Query& q = m_queries[art][4]; // the year view
        abfragen.push_back({art, q.DatabaseName(), JahresIndexSpalte(q), JahresSQL(q)});
    }
    JahresSchreiben(abfragen, jahr);
}

namespace {

QString jahresTitel(int jahr)
{
    const bool jubilaeum = JahrestagSuche.FeldIndex == 1;
    return QStringLiteral("Jahresübersicht -  \"") + (jubilaeum ? QStringLiteral("Jubiläen") : QStringLiteral("Jahrestage"))
           + QStringLiteral("\"  für das Jahr:  ") + QString::number(jahr);
}

// The read transactions of the year overview's data folders, from the
// first read of the table's state to the last line: no commit of another
// program comes in between (it waits, as long as its busy timeout lets it).
class LeseStand {
public:
    explicit LeseStand(const std::vector<QString>& ordner)
    {
        for (const QString& o : ordner)
            m_tx.push_back(std::make_unique<db::Transaction>(o));
    }

private:
    // Nothing is written: each is rolled back when it ends.
    std::vector<std::unique_ptr<db::Transaction>> m_tx;
};

} // namespace

void TKRDetail::JahresSchreiben(const std::vector<TJahresRest::Abfrage>& abfragen, int jahr)
{
    // A change by another program while the lines are read: the page is
    // read anew (a page written in parts from its first part on, when the
    // change comes later). Where the table changes faster than that, every
    // line is read in one read transaction, and the page is still whole.
    constexpr int kVersucheInTeilen = 2;
    for (int versuch = 0; versuch < kVersucheInTeilen; ++versuch)
        if (JahresSeite(abfragen, jahr, false))
            return;
    if (JahresSeite(abfragen, jahr, true))
        return;
    JahresNichtGanz(jahr);
}

void TKRDetail::JahresNichtGanz(int jahr)
{
    JahresRestVerwerfen();
    m_jahresAnzahl = 0;
    m_seiteAbgebrochen = true;
    const bool fokus = m_host && m_host->IsShown();
    Bereit bereit(m_host, false, fokus);
    {
        TRichWriter w(*m_uebersicht);
        Kopf(w, jahresTitel(jahr));
        Rahmen(w);
        w.SetAlignment(Qt::AlignLeft);
        w.SetFont(FontStyle::Bold, kNavy, ea(0).Name, 11);
        w.SetFirstIndent(20);
        w.AddLine(QString());
        w.AddLine(QStringLiteral("Die Jahresübersicht ist nicht vollständig: Die Adressdaten wurden während des Lesens "
                                 "laufend von einem anderen Programm geändert. Bitte erstellen Sie die Übersicht erneut."));
        w.Fertig();
    }
    const QString meldung = FehlercodeText(6550, QStringLiteral("Fehler beim Erstellen der Ereignis-Jahresübersicht."))
                            + QStringLiteral("\n\nDie Adressdaten wurden während des Lesens laufend von einem anderen "
                                             "Programm geändert.");
    AddProtokollEntry(meldung, true);
    ui::MessageDlg(meldung, ui::MsgKind::Error, ui::BtnOk);
}

bool TKRDetail::JahresSeite(const std::vector<TJahresRest::Abfrage>& abfragen, int jahr, bool einStand)
{
    JahresRestVerwerfen();
    m_seiteAbgebrochen = false;
    // In the shown window the first page comes at once and the rest from
    // the event loop; otherwise (printing from a test, no window) the page
    // is written whole here.
    const bool inTeilen = m_host && m_host->IsShown();
    const bool fokus = m_host && m_host->IsShown();
    if (m_host)
        m_host->SetUebersichtBereit(false, false, false);
    auto rest = std::make_unique<TJahresRest>();
    m_linksOffen = EreignisAusgabe.SetEreignisLinks && m_linksInDerAnsicht;
    // The view shows the text again however the writing ends.
    struct Zeigen {
        TKRDetail* d;
        bool fokus;
        ~Zeigen()
        {
            if (!d->m_host)
                return;
            if (d->m_jahresRest)
                d->m_host->SetUebersichtErsteSeite(fokus);
            else
                d->m_host->SetUebersichtBereit(false, true, fokus);
        }
    } zeigen{this, fokus};
    rest->jahr = jahr;
    rest->beginn = QDate(jahr, 1, 1);
    if (g_tageJeLesen > 0) {
        rest->breite = g_tageJeLesen;
        rest->festeBreite = true;
    }
    m_jahresAnzahl = 0;
    // The entries are written straight from the lines: nothing parsed of
    // an earlier page is left behind.
    EreignisArray.clear();
    rest->abfragen = abfragen;
    // The lines of the first part (all of them without a shown window),
    // in their order: each range of days is read and sorted on its own.
    if (einStand) {
        std::vector<QString> ordner;
        for (const TJahresRest::Abfrage& a : abfragen)
            if (std::find(ordner.begin(), ordner.end(), a.ordner) == ordner.end())
                ordner.push_back(a.ordner);
        try {
            LeseStand stand(ordner);
            JahresStandNehmen(*rest);
            JahresLesen(*rest, std::numeric_limits<qsizetype>::max());
        } catch (...) {
            // No read transaction (one of this program's own is open).
            return false;
        }
    } else {
        JahresStandNehmen(*rest);
        JahresLesen(*rest, inTeilen ? g_ersteEintraege : 4096);
    }
    if (rest->geaendert)
        return false;
    std::optional<EinEdit> edit;
    {
        TRichWriter w(*m_uebersicht);
        const bool jubilaeum = JahrestagSuche.FeldIndex == 1;
        Kopf(w, jahresTitel(jahr));
        // After the page was cleared (never inside an edit).
        edit.emplace(*m_uebersicht);
        Rahmen(w);
        const auto liste = [&](const QString& ueberschrift, const QStringList& werte, const QString& leer, int abstand) {
            w.SetFirstIndent(20);
            w.SetFont(FontStyle::Bold, clBlack, ea(3).Name, ea(3).Size);
            w.AddLine(ueberschrift);
            w.SetFirstIndent(50);
            w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
            w.AddLine(werte.isEmpty() ? leer : werte.join(QStringLiteral(", ")));
            w.Leerzeile(ea(0).Name, abstand);
        };
        if (JahrestagSuche.FelderAuflisten) {
            QStringList felder;
            for (int art = 0; art < kDatumsArten; ++art)
                if (JahrestagSuche.UseFeld[art])
                    felder << FeldNameToCaption(DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0));
            liste(QStringLiteral("Enthaltene Datenfelder in der Auflistung:"), felder,
                  QStringLiteral("Es sind keine Datenfelder für die Abfrage ausgewählt. «Datenfelder bearbeiten ( J )»"), 8);
        }
        if (JahrestagSuche.MonateAuflisten) {
            QStringList monate;
            for (int m = 1; m <= 12; ++m)
                if (JahrestagSuche.UseMonat[m])
                    monate << MonatsName(m);
            liste(QStringLiteral("Enthaltene Monate in der Auflistung:"), monate,
                  QStringLiteral("Es sind keine Monate für die Abfrage ausgewählt. «Monate bearbeiten»"), 8);
        }
        if (JahrestagSuche.JubilaeumAuflisten && jubilaeum) {
            QStringList werte = SuchWertListe;
            werte.removeAll(QString());
            liste(QStringLiteral("Enthaltene Jubiläen in der Auflistung:"), werte,
                  QStringLiteral("Es sind keine Jubiläumsjahre für die Abfrage ausgewählt."), 10);
        }
        if (rest->zeilen.isEmpty()) {
            w.SetFont(FontStyle::Bold, kNavy, ea(0).Name, 11);
            w.SetFirstIndent(20);
            w.AddLine(QString());
            w.AddLine(QStringLiteral("Mirvelo konnte keine Ereignisse ermitteln, die sich im Berichtszeitraum des Jahres ")
                      + QString::number(jahr) + QStringLiteral(" befinden."));
        }
        Fortschritt fortschritt(QStringLiteral("der Jahresübersicht erstellt."));
        const auto melde = [&](int gesamt, int k) { fortschritt(gesamt, k); };
        // Parsed a part at a time, so the parsed entries are never all in
        // memory beside the page.
        if (inTeilen) {
            JahresEintraege(w, *rest, std::min<qsizetype>(rest->zeilen.size(), g_ersteEintraege), melde);
        } else {
            for (;;) {
                JahresEintraege(w, *rest, rest->zeilen.size(), melde);
                if (rest->gelesen)
                    break;
                JahresLesen(*rest, 4096);
                if (rest->geaendert)
                    return false;
            }
        }
        w.Fertig();
    }
    const bool fertig = JahresFertig(*rest);
    if (fertig && !rest->zeilen.isEmpty())
        SetProgress(1, 1, QStringLiteral("der Jahresübersicht erstellt."));
    if (EreignisAusgabe.SetEreignisLinks && !m_linksOffen) {
        if (fertig && KRStart.StartFertig) {
            Fortschritt fortschritt(QStringLiteral("der Jahresübersicht formatiert."));
            FormatHyperlinks(*m_uebersicht, false, [&](int gesamt, int k) { fortschritt(gesamt, k); });
        } else {
            // While the program starts there is no progress window worth updating.
            rest->linksAb = FormatHyperlinks(*m_uebersicht, false, {}, 0, !fertig);
        }
    }
    if (fertig) {
        // Without a shown window the page is written whole here.
        if (rest->fehler)
            m_seiteAbgebrochen = true;
        return true;
    }
    m_jahresRest = std::move(rest);
    SeiteInTeilen();
    return true;
}

void TKRDetail::JahresTeil(const teile::Frist& frist)
{
    TJahresRest& r = *m_jahresRest;
    const bool ok = guarded(6550, QStringLiteral("Fehler beim Erstellen der Ereignis-Jahresübersicht."),
                            Report::LogAndBox, [&] {
                                EinEdit edit(*m_uebersicht);
                                {
                                    // At least one batch of entries per part.
                                    TRichWriter w(*m_uebersicht);
                                    // The empty line before a heading keeps
                                    // the indent of the entry before it.
                                    w.SetFirstIndent(35);
                                    do {
                                        // Some batches per read (fewer statements);
                                        // a fixed width reads per batch.
                                        JahresLesen(r, r.festeBreite ? g_ersteEintraege
                                                                     : std::max(g_ersteEintraege, 2048));
                                        if (r.geaendert)
                                            return;
                                        JahresEintraege(w, r,
                                                        std::min<qsizetype>(r.zeilen.size(), r.naechste + g_ersteEintraege),
                                                        {});
                                    } while (!JahresFertig(r) && !frist.Um());
                                }
                                const bool mehr = !JahresFertig(r);
                                if (EreignisAusgabe.SetEreignisLinks && !m_linksOffen)
                                    r.linksAb = FormatHyperlinks(*m_uebersicht, false, {}, r.linksAb, mehr);
                                const int tage = int(r.beginn.daysInYear());
                                SetProgress(tage, mehr ? std::min(tage, r.zaehler + 1) : tage,
                                            QStringLiteral("der Jahresübersicht erstellt."));
                            });
    if (ok && m_jahresRest && m_jahresRest->geaendert) {
        // The table changed while the page was written: the page is
        // written anew from the table as it is now (its rest, where there
        // is one, in the parts that follow).
        const std::vector<TJahresRest::Abfrage> abfragen = m_jahresRest->abfragen;
        const int jahr = m_jahresRest->jahr;
        const bool neu = guarded(6550, QStringLiteral("Fehler beim Erstellen der Ereignis-Jahresübersicht."),
                                 Report::LogAndBox, [&] { JahresSchreiben(abfragen, jahr); });
        // Its rest follows from the event loop; a page written whole
        // (a fault on the way: not whole) is at its end.
        if (!m_jahresRest)
            JahresEnde(neu);
        return;
    }
#ifdef __GLIBC__
    // What the part read and laid out is freed between long-lived pieces
    // of the page: the allocator gives those pages back (about 8 MB at a
    // million entries), which it would keep otherwise.
    malloc_trim(0);
#endif
    if (ok && m_jahresRest && !JahresFertig(*m_jahresRest))
        return;
    // Dropped by a new page: that page counts now.
    if (ok && !m_jahresRest)
        return;
    const bool vollstaendig = ok && m_jahresRest && !m_jahresRest->fehler;
    JahresRestVerwerfen();
    JahresEnde(vollstaendig);
}

void TKRDetail::JahresEnde(bool ok)
{
    if (!ok || m_seiteAbgebrochen) {
        m_seiteAbgebrochen = true;
        return;
    }
    if (m_host)
        m_host->UebersichtVollstaendig();
}

void TKRDetail::StartRestVerwerfen()
{
    if (!m_startRest)
        return;
    // The engine's own document, the one its view's layout belongs to,
    // takes the place of the copy of its first screen again (the next page
    // is written into it): the view is given it before the copy goes.
    const std::unique_ptr<QTextDocument> ersteSeite = std::exchange(m_uebersicht, std::move(m_startRest->seite));
    m_startRest.reset();
    m_uebersicht->setPageSize(ersteSeite->pageSize());
    if (m_host)
        m_host->SetUebersichtBereit(false, true, false);
}

void TKRDetail::JahresRestVerwerfen()
{
    StartRestVerwerfen();
    if (!m_jahresRest)
        return;
    m_jahresRest.reset();
    if (ProgressF)
        ProgressF->close();
}

void TKRDetail::SeiteVervollstaendigen()
{
    teile::Vollenden(m_seitenArbeit);
}

void TKRDetail::LinksMarkieren()
{
    // Only a whole page: the parts still to come would not be marked.
    if (!m_linksOffen || m_jahresRest)
        return;
    // Paragraph by paragraph, as the view drew them; a paragraph that
    // holds its links already (a clicked link coloured) stays as it is.
    Fortschritt fortschritt(QStringLiteral("der Jahresübersicht formatiert."));
    const int gesamt = m_uebersicht->blockCount();
    QTextCursor c(m_uebersicht.get());
    c.beginEditBlock();
    for (QTextBlock absatz = m_uebersicht->begin(); absatz.isValid(); absatz = absatz.next())
        absatzMarkieren(c, absatz, [&] { fortschritt(gesamt, absatz.blockNumber() + 1); });
    c.endEditBlock();
    m_linksOffen = false;
}

void TKRDetail::absatzMarkieren(QTextCursor& c, QTextBlock& absatz, const std::function<void()>& melde)
{
    if (absatz.userState() == kLinksImText) {
        // Marked whole, the page needs the mark no longer (and a saved or
        // printed page carries none).
        if (melde)
            absatz.setUserState(-1);
        return;
    }
    const QList<TLinkFormat> formate = LinkFormate(absatz.text(), false);
    if (formate.isEmpty())
        return;
    if (melde)
        melde();
    for (const TLinkFormat& f : formate) {
        c.setPosition(absatz.position() + f.start);
        c.setPosition(absatz.position() + f.start + f.laenge, QTextCursor::KeepAnchor);
        c.mergeCharFormat(f.format);
    }
    if (!melde)
        absatz.setUserState(kLinksImText);
}

void TKRDetail::AbsatzLinksMarkieren(int position)
{
    QTextBlock absatz = m_uebersicht->findBlock(position);
    if (!m_linksOffen || !absatz.isValid())
        return;
    QTextCursor c(m_uebersicht.get());
    c.beginEditBlock();
    absatzMarkieren(c, absatz, {});
    c.endEditBlock();
}

void TKRDetail::RenderJahresTermine()
{
    Bereit bereit(m_host, false, false);
    TRichWriter w(*m_uebersicht);
    const QString zeitraum = TerminZeitbereich == 1 ? QStringLiteral("Alle eingetragenen Termine")
                                                    : QStringLiteral("Alle bevorstehenden Termine");
    Kopf(w, TerminZeitbereich == 1 ? QStringLiteral("Terminübersicht aller eingetragenen Termine")
                                   : QStringLiteral("Terminübersicht aller bevorstehenden Termine"));
    Rahmen(w);
    if (Vorausschau.TermineAuflistenJahr) {
        const auto block = [&](const QString& ueberschrift, const QString& wert) {
            w.SetFirstIndent(20);
            w.SetFont(FontStyle::Bold, clBlack, ea(3).Name, ea(3).Size);
            w.AddLine(ueberschrift);
            w.SetFirstIndent(50);
            w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
            w.AddLine(wert);
            w.Leerzeile(ea(0).Name);
        };
        block(QStringLiteral("Enthaltene Datenfelder in der Auflistung:"),
              ListFeldNameToCaption(QStringLiteral("Terminart"), TerminFelder));
        block(QStringLiteral("Datenauswahl - Zeitbereich:"), zeitraum);
        block(QStringLiteral("Datenauswahl - Terminstatus:"),
              TerminStatusAuswahl != 0 ? QStringLiteral("Nur \"Offene\" Termine") : QStringLiteral("Alle Termine"));
    }
    w.SetAlignment(Qt::AlignLeft);
    if (EreignisArray.empty()) {
        w.SetFont(FontStyle::Bold, kNavy, ea(0).Name, 11);
        w.SetFirstIndent(20);
        w.AddLine(QString());
        w.AddLine(QStringLiteral("Mirvelo konnte keine Ereignisse ermitteln, die sich innerhalb des ausgewählten "
                                 "Berichtszeitraumes befinden."));
    }
    // The offsets count from the reference day, so the headings do too.
    const QDate basis = UebersichtDatum.isValid() ? UebersichtDatum.date() : win::Today();
    int zaehler = -50000;
    bool kopfFaellig = true;
    for (int i = 0; i < int(EreignisArray.size()); ++i) {
        const TEreignisArrayFeld& e = EreignisArray[i];
        while (zaehler < e.Tag) {
            ++zaehler;
            kopfFaellig = true;
        }
        if (kopfFaellig) {
            const QDate d = basis.addDays(zaehler);
            w.Leerzeile(ea(0).Name);
            w.SetFont(FontStyle::Bold, kNavy, ea(4).Name, ea(4).Size);
            w.SetFirstIndent(20);
            w.AddLine(wochentag(d) + QStringLiteral(",  ") + DateToStrDE(d) + tagZusatz(zaehler));
            kopfFaellig = false;
        }
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.SetFirstIndent(35);
        w.AddLine(SetUebersichtZeile(i));
    }
    links(w, *m_uebersicht, QStringLiteral("der Jahresübersicht formatiert."));
}

void TKRDetail::RenderFeiertagJahr(int jahr)
{
    Bereit bereit(m_host, false, true);
    TRichWriter w(*m_uebersicht);
    w.Clear();
    w.Leerzeile(ea(0).Name);
    w.SetAlignment(Qt::AlignHCenter);
    w.SetFont(FontStyle::Bold, clBlack, ea(1).Name, ea(1).Size);
    w.AddLine(QStringLiteral("Feiertagsübersicht für das Jahr:  ") + QString::number(jahr));
    w.Leerzeile(ea(0).Name);
    w.SetAlignment(Qt::AlignHCenter);
    w.SetFirstIndent(0);
    w.SetFont(FontStyle::Bold, clBlack, ea(2).Name, ea(2).Size);
    w.AddLine(erstelltText());
    w.Leerzeile(ea(0).Name);
    for (const QString& zeile : std::as_const(Listen.UebersichtListe)) {
        const int doppel = zeile.indexOf(QLatin1Char(':'));
        w.Leerzeile(ea(0).Name);
        w.SetFont(FontStyle::Bold, kNavy, ea(4).Name, ea(4).Size);
        w.SetFirstIndent(30);
        w.AddLine(zeile.mid(5, doppel - 4));
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.SetFirstIndent(50);
        w.AddLine(zeile.mid(doppel + 1));
    }
}

void TKRDetail::NamenstagKopf(TRichWriter& w, const QString& titel)
{
    Kopf(w, titel);
    w.Leerzeile(ea(0).Name);
    w.SetAlignment(Qt::AlignHCenter);
    w.SetFirstIndent(0);
    w.SetFont(FontStyle::Bold, clBlack, ea(2).Name, ea(2).Size);
    w.AddLine(erstelltText());
    if (m_host && m_host->ErrorLogged()) {
        w.Leerzeile(ea(0).Name);
        w.SetAlignment(Qt::AlignLeft);
        w.SetFirstIndent(20);
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.AddLine(QStringLiteral("Beim Auswerten der Daten sind unerwartete Fehler aufgetreten. «Protokoll anzeigen»"));
    }
    w.Leerzeile(ea(0).Name);
    w.SetAlignment(Qt::AlignLeft);
    if (NamenstagSuche.MonateAuflisten) {
        w.SetFirstIndent(20);
        w.SetFont(FontStyle::Bold, clBlack, ea(3).Name, ea(3).Size);
        w.AddLine(QStringLiteral("Enthaltene Monate in der Auflistung:"));
        QStringList monate;
        for (int m = 1; m <= 12; ++m)
            if (NamenstagSuche.UseMonat[m])
                monate << MonatsName(m);
        w.SetFirstIndent(50);
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.AddLine(monate.join(QStringLiteral(", ")));
        w.SetFirstIndent(0);
        w.Leerzeile(ea(0).Name, 8);
    }
    if (NamenstagArray.empty()) {
        w.SetFirstIndent(20);
        w.SetFont(FontStyle::Bold, kNavy, ea(0).Name, 11);
        w.AddLine(QString());
        w.AddLine(QStringLiteral("Mirvelo konnte keine Namenstage ermitteln."));
        w.AddLine(QStringLiteral(
            "Um eine Namenstagsliste erstellen zu können, muss zuerst das Namenstagsregister erstellt werden."));
    }
}

void TKRDetail::RenderNamenstageJahr()
{
    Bereit bereit(m_host, false, m_host && m_host->IsShown());
    TRichWriter w(*m_uebersicht);
    NamenstagKopf(w, QStringLiteral("Namenstagsübersicht - Sortierung: Jahresbezogen"));
    const int anzahl = int(NamenstagArray.size());
    int monat = 1;
    bool gruppe = false;
    Fortschritt fortschritt(QStringLiteral("der jahresbezogenen Namenstagsübersicht erstellt."));
    for (int i = 0; i < anzahl; ++i) {
        const TNamenstagArrayFeld& f = NamenstagArray[i];
        fortschritt(anzahl, i + 1);
        while (monat < f.Monat) {
            ++monat;
            gruppe = false;
        }
        if (!gruppe) {
            w.SetFirstIndent(0);
            w.Leerzeile(ea(0).Name);
            w.SetFont(FontStyle::Bold, kNavy, ea(4).Name, ea(4).Size + 1);
            w.SetFirstIndent(20);
            w.AddLine(MonatsName(f.Monat));
            w.SetFirstIndent(0);
            w.Leerzeile(ea(0).Name);
            gruppe = true;
        }
        w.SetFont(FontStyle::Bold, kNavy, ea(4).Name, ea(4).Size - 1);
        w.SetFirstIndent(35);
        w.AddLine(f.Datum);
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.SetFirstIndent(45);
        w.AddLine(f.Namen);
    }
}

void TKRDetail::RenderNamenstageAlphabetisch()
{
    Bereit bereit(m_host, false, m_host && m_host->IsShown());
    TRichWriter w(*m_uebersicht);
    NamenstagKopf(w, QStringLiteral("Namenstagsübersicht - Sortierung: Alphabetisch"));
    const int anzahl = int(NamenstagArray.size());
    QString buchstabe = QStringLiteral("1");
    bool gruppe = false;
    Fortschritt fortschritt(QStringLiteral("der alphabetischen Namenstagsübersicht erstellt."));
    for (int i = 0; i < anzahl; ++i) {
        const TNamenstagArrayFeld& f = NamenstagArray[i];
        fortschritt(anzahl, i + 1);
        if (buchstabe < f.Buchstabe) {
            buchstabe = f.Buchstabe;
            gruppe = false;
        }
        if (!gruppe) {
            w.SetFirstIndent(0);
            w.Leerzeile(ea(0).Name);
            w.SetFont(FontStyle::Bold, kNavy, ea(4).Name, ea(4).Size + 1);
            w.SetFirstIndent(20);
            w.AddLine(buchstabe);
            w.SetFirstIndent(0);
            w.Leerzeile(ea(0).Name);
            gruppe = true;
        }
        w.SetFont(ea(0).Style, clBlack, ea(0).Name, ea(0).Size);
        w.SetFirstIndent(45);
        w.AddLine(f.Namen);
    }
}
