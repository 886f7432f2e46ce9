#pragma once

#include <QDateTime>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/Globals.h"
#include "core/ModulListe.h" // MonatsName
#include "platform/db/Query.h"
#include "platform/teile/Teile.h"

class IDetailHost;
class QTextBlock;
class QTextCursor;
class TRichWriter;

// The five event queries of one date kind: review, reference day,
// look-ahead, month (all years) and year overview.
struct TDetailQuerySatz {
    db::Query* R = nullptr;
    db::Query* H = nullptr;
    db::Query* V = nullptr;
    db::Query* M = nullptr;
    db::Query* J = nullptr;
};
// Filled once when the engine is created, never changed.
extern std::array<TDetailQuerySatz, kDatumsArten> DetailQueries;

// Jubilee years of the year search, one per line.
extern QStringList SuchWertListe;

// One line of the name-day overview, parsed: by year TagIndex, Monat and
// Datum ("dd.mm.") are set, alphabetically Buchstabe; Namen in both.
struct TNamenstagArrayFeld {
    int TagIndex = 0;
    int Monat = 0;
    QString Buchstabe;
    QString Datum;
    QString Namen;
};
extern std::vector<TNamenstagArrayFeld> NamenstagArray;

// LIKE pattern of the month view ("__.03.%").
extern QString DetailMonatsMuster;

// The overview engine: the 40 event queries over the address table, the day
// lists of the report period, the collectors that turn the rows of those
// queries and of the appointment module's views into overview lines, and
// the page builders that write the overview and the task list into two
// rich-text documents which the main window shows.
//
// Created once after the address module (the appointment module's views
// are read through KRTermin when the pages are built); lives until the end.
class TKRDetail : public QObject {
    Q_OBJECT
public:
    explicit TKRDetail(IDetailHost* host = nullptr, QObject* parent = nullptr);
    ~TKRDetail() override;

    void SetHost(IDetailHost* host) { m_host = host; }

    // The documents the pages are written to.
    QTextDocument* Uebersicht() const { return m_uebersicht.get(); }
    QTextDocument* Aufgaben() const { return m_aufgaben.get(); }

    // ---- Queries and day lists
    void DataModuleCreate();
    void FillDetailQueries();
    void CloseEreignisViews();
    void SetVorausschauTage(const QDateTime& r);
    void SetRueckschauTage(const QDateTime& r);
    void SetDetailMonatsMuster(int monat);
    void SetDetailLabels();
    void BuildEreignisVorschau();
    // The month view feeds only the detail page (grid and count labels): it
    // reads every row of the month. While the host shows the overview page
    // it is closed and left due, built when the detail page next shows
    // (MonatsEreignisseBereitstellen); without a host it is built at once.
    void BuildMonatsEreignisse();
    // The engine's creation also leaves the month view due. Builds it where
    // it is still due, and goes to today in it when that was asked for
    // meanwhile; true when it built it.
    bool MonatsEreignisseBereitstellen();
    bool MonatsEreignisseFaellig() const { return m_monatFaellig; }
    void GotoTodayInDetailMonth();
    // The year queries (J) of the kinds whose flag is set, for
    // JahrestagSucheJahr. Their statements are set, not run: the year
    // overview reads each once (JahresZeilen); a caller that browses one
    // opens it.
    void OpenJahresQueries();
    void CloseJahresQueries();
    // Sets the statement of the year query of kind art on DBPath (empty:
    // the kind is not listed); whether one is set.
    void SetJahresQuery(int art, const QStringList& sql);
    bool JahresQueryGesetzt(int art) const;

    // ---- Collecting and parsing
    void CollectEreignisse();
    void CollectTermine(bool einzeln);
    void CollectNotizen(bool einzeln);
    void CollectAlleTermine();
    void CollectJahresEreignisse();
    // The overview lines of the year view q of kind art, one at a time, in
    // the table's order.
    static void JahresZeilen(const db::Query& q, int art, const std::function<void(const QString&)>& zeile);
    // The overview lines of the open event view q of kind art and view
    // ansicht (R, H or V), one at a time, in no fixed order: the lines a
    // walk over its rows gives (AddAdressZeile). Leaves q on its first row.
    static void VorschauZeilen(db::Query& q, int art, int ansicht, const std::function<void(const QString&)>& zeile);
    // The same for the statement sql (without its ORDER BY, see JahresSQL)
    // on the data folder ordner.
    static void JahresZeilen(const QString& ordner, const QStringList& sql, int art,
                             const std::function<void(const QString&)>& zeile);
    // The statement of the year view q without its ORDER BY, and the column
    // it is ordered by first (the date's day index, "GBSi").
    static QStringList JahresSQL(const db::Query& q);
    static QString JahresIndexSpalte(const db::Query& q);
    // The statement sql of JahresSQL for the rows whose day index in spalte
    // lies from von (>= 0) to bis (exclusive; -1: every index from von on).
    static QStringList JahresBereichSQL(const QStringList& sql, const QString& spalte, int von, int bis);
    void CollectAufgaben();
    void MergeRueckschau();
    void ParseEreignisEintraege();
    void ParseAufgaben();
    void BuildFeiertageZeitraum(bool einzeln);

    // ---- Pages (each reports its own Fehlercode)
    void CreateGesamtuebersicht();
    void CreateTerminuebersicht();
    void CreateNotizuebersicht();
    void CreateFeiertagsuebersicht();
    void CreateEreignisJahresuebersicht();
    void CreateJahresTerminuebersicht();
    void CreateFeiertagJahresuebersicht(int jahr);

    // ---- Name days (QNamenstag on the register)
    // Opens QNamenstag on the whole register of DBPath and rebuilds the
    // first-name lookup; false when the folder has no register.
    bool OpenNamenstagRegister();
    void BuildNamenstagListe();
    void CreateNamenstagsuebersicht();
    void CollectNamenstageJahr();
    void CollectNamenstageAlphabetisch();
    void ParseNamenstageJahr();
    void ParseNamenstageAlphabetisch();
    void RenderNamenstageJahr();
    void RenderNamenstageAlphabetisch();

    // ---- Template filling
    QString SetUebersichtZeile(int index);
    QString SetAufgabeZeile(int index);

    // ---- Rendering
    void RenderUebersicht();
    void RenderJahresuebersicht();
    void RenderJahresTermine();
    void RenderAufgabenliste();
    void RenderFeiertagJahr(int jahr);

    int UebersichtModus() const { return m_modus; }
    // The data folder the pages (overview and task list) were built from:
    // their record links of the own database name records of that folder.
    const QString& SeitenOrdner() const { return m_seitenOrdner; }
    // In the window the year overview leaves the look of its record links
    // to the view, whose layout draws it (a million entries would otherwise
    // keep two more text fragments each): the page's document then holds
    // no link formats (LinksOffen) until LinksMarkieren (saving, printing).
    void SetLinksInDerAnsicht(bool ja) { m_linksInDerAnsicht = ja; }
    bool LinksOffen() const { return m_linksOffen; }
    void LinksMarkieren();
    // The same for the paragraph at position (kLinksImText marks it).
    void AbsatzLinksMarkieren(int position);
    // Entries of the last year overview (read so far while it is written in
    // parts); its lines are read a range of days at a time, not kept.
    qsizetype JahresAnzahl() const { return m_jahresAnzahl; }

    // A year overview shown in the window is written in parts: the first
    // page at once, the rest from the event loop, a part at a time
    // (platform/teile), so the window answers meanwhile. The page is then
    // not yet whole. A new page drops the rest of the old one; closing,
    // quitting and a new data folder cancel it (teile::AllesAbbrechen).
    bool SeiteUnvollstaendig() const { return m_jahresRest != nullptr || m_startRest != nullptr; }
    // The page shown will not become whole: a part of it could not be read
    // or written (its rest was dropped), or the address table could not be
    // read in one state. Such a page is never called finished, and saving
    // and printing refuse it; the next page build clears the mark.
    bool SeiteAbgebrochen() const { return m_seiteAbgebrochen; }
    // Writes the rest at once (printing, saving and the search need all of
    // the page).
    void SeiteVervollstaendigen();
    // Entries of the first part (and of each batch of a later part);
    // tageJeLesen > 0 reads that many day indexes at a time (otherwise the
    // width follows the number of lines read).
    static void SetJahresTeile(int ersteEintraege, int tageJeLesen = 0);
    // Tests: runs after each range of days the year overview read (inside
    // the read, before the table's state is compared); empty: none.
    static void SetNachJahresBereich(std::function<void()> nachBereich);

    // ---- Shared with the further databases' module
    // Calculated fields of an event query of kind art and view ansicht.
    static void SetupEreignisQuery(db::Query& q, int art, int ansicht);
    // Select line and the lines after it of view R (0), H (1) or V (2).
    QString SelectZeile(int art) const;
    static QStringList VorschauBedingung(int art, int ansicht);
    // The overview lines of one row; dbNr 0 for the own database, 1..5 for
    // a further one.
    void AddAdressZeile(db::DataSet& q, int art, int tag, QStringList& liste, int dbNr = 0);
    QString TerminZeile(db::DataSet& q, int tag, int dbNr = 0);
    QString NotizZeile(db::DataSet& q, int tag, int dbNr = 0);
    QString AufgabeZeile(db::DataSet& q, int dbNr = 0);

    // The event queries of a kind: 0 R, 1 H, 2 V, 3 M, 4 J.
    db::Query& Abfrage(int art, int ansicht) { return m_queries[art][ansicht]; }
    db::Query QNamenstag;

    // Panel height of the task list, for the title colour (pixels).
    int AufgabenPanelHoehe = 130;

    // The overview of the report period with a window is written in parts
    // as well: its head and first entries at once (the first screen), the
    // rest from the event loop. Entries per batch (a later part writes at
    // least one).
    static void SetStartTeile(int eintraege);

private:
    void SetupQueries();
    void OpenQuery(db::Query& q, const QString& select, const QStringList& lines);
    void ZaehleStart();
    bool MitDBTeil() const;
    // Runs one page build; the rest of the page before it is dropped.
    bool Bauen(int code, const QString& text, const std::function<void()>& schritte);
    void Kopf(TRichWriter& w, const QString& titel);
    // What the year overview and the overall appointment list write below
    // their title: the time made and the error notice.
    void Rahmen(TRichWriter& w);
    void NamenstagKopf(TRichWriter& w, const QString& titel);

    // What is left of a year overview: its lines from the next one on, the
    // day heading's state and where the links are still to be marked.
    struct TJahresRest {
        int jahr = 0;
        // The lines read and not yet written (from naechste on).
        QStringList zeilen;
        qsizetype naechste = 0;
        // The statements read, a range of day indexes at a time.
        struct Abfrage {
            int art = 0;
            QString ordner, spalte;
            QStringList sql;
        };
        std::vector<Abfrage> abfragen;
        // The state of the address table of each data folder read, taken
        // before the first read and compared after each: the page shows one
        // state of the table, and is written anew when it changed
        // meanwhile. The holder keeps the table attached, so that its
        // state stays comparable between the parts.
        struct Stand {
            QString ordner, stempel;
            std::shared_ptr<db::Query> halter;
        };
        std::vector<Stand> staende;
        bool geaendert = false;
        // A range could not be read (reported): the page misses its lines.
        bool fehler = false;
        int lesenAb = 0;
        // Days per range: from one on, doubled while a range gives fewer
        // lines than asked for (a day of a million birthdays has about
        // 2,700: the first page waits for no more).
        int breite = 1;
        bool festeBreite = false;
        bool gelesen = false;
        int zaehler = 0;
        bool kopfFaellig = true;
        QDate beginn;
        int linksAb = 0;
    };
    // Reads ranges of day indexes until r holds anzahl unwritten lines or
    // all are read, or the table changed since r was begun (r.geaendert).
    void JahresLesen(TJahresRest& r, qsizetype anzahl);
    // Takes the table's state for r; whether it is still the same.
    static void JahresStandNehmen(TJahresRest& r);
    static bool JahresStandGleich(TJahresRest& r);
    // Writes the year overview of jahr with the statements abfragen (its
    // first part where it is written in parts); false when the table
    // changed while the lines written were read. einStand: every line is
    // read at once in one read transaction per data folder, so no commit
    // of another program comes between the ranges (it waits meanwhile).
    bool JahresSeite(const std::vector<TJahresRest::Abfrage>& abfragen, int jahr, bool einStand);
    // JahresSeite until the lines were read from one state of the table;
    // where that fails, a page that says so (SeiteAbgebrochen).
    void JahresSchreiben(const std::vector<TJahresRest::Abfrage>& abfragen, int jahr);
    void JahresNichtGanz(int jahr);
    // The page is at its end: finished when whole, else marked so.
    void JahresEnde(bool ok);
    static bool JahresFertig(const TJahresRest& r) { return r.gelesen && r.naechste >= r.zeilen.size(); }
    // Writes the entries of r up to bis (exclusive).
    void JahresEintraege(TRichWriter& w, TJahresRest& r, qsizetype bis, const std::function<void(int, int)>& fortschritt);
    // One part of the rest.
    void JahresTeil(const teile::Frist& frist);
    // A new page replaces the one still being written.
    void JahresRestVerwerfen();
    // The rest of the page (year or start page) in parts from the event
    // loop: queued once, however often asked.
    void SeiteInTeilen();
    teile::Id m_seitenArbeit = 0;
    // Merges the link formats into the paragraph's text unless it holds
    // them already (kLinksImText). Without melde (one paragraph) it marks
    // the paragraph so; with it (the whole page, melde called before a
    // paragraph with links) the marks are taken away.
    static void absatzMarkieren(QTextCursor& c, QTextBlock& absatz, const std::function<void()>& melde);
    std::unique_ptr<TJahresRest> m_jahresRest;
    qsizetype m_jahresAnzahl = 0;

    IDetailHost* m_host = nullptr;
    std::array<std::array<db::Query, 5>, kDatumsArten> m_queries;
    std::unique_ptr<QTextDocument> m_uebersicht;
    std::unique_ptr<QTextDocument> m_aufgaben;
    int m_modus = 0;
    QString m_seitenOrdner;
    bool m_seiteAbgebrochen = false;
    bool m_linksInDerAnsicht = false;
    bool m_linksOffen = false;
    bool m_monatFaellig = false;
    // Reads the month view (BuildMonatsEreignisse on its page).
    void MonatLesen();
    // GotoTodayInDetailMonth was asked for while the month view was due.
    bool m_heuteFaellig = false;

    // What is left of the overview of the report period: the entries of
    // EreignisArray from naechste on and the state of the day headings.
    struct TStartRest {
        qsizetype naechste = 0;
        int zaehler = -100;
        bool kopfGeschrieben = false;
        bool endeRueckschau = false;
        bool rueckschau = false;
        QDate basis;
        FontStyles durchgestrichen;
        int linksAb = 0;
        // The page being written; the engine's document is meanwhile a
        // copy of its first screen.
        std::unique_ptr<QTextDocument> seite;
    };
    // Writes the entries of r up to bis (exclusive).
    void StartEintraege(TRichWriter& w, TStartRest& r, qsizetype bis);
    // What follows the last entry.
    static void StartSchluss(TRichWriter& w);
    // One part of the rest.
    void StartTeil(const teile::Frist& frist);
    // Drops the rest: the engine's own document back in place of the copy.
    void StartRestVerwerfen();
    std::unique_ptr<TStartRest> m_startRest;
};

extern QPointer<TKRDetail> KRDetail;
