/*
 * Provides the surroundings in which the overview engine runs under test without a main window.
 * FakeDetailHost stands in for the window, storing what the engine sets and answering its
 * questions from public fields. OverviewTest resets the global state, fixes the clock, creates a
 * data folder with an address table and offers helpers to add addresses and read views. A test
 * first adjusts the globals and data, then calls engine(), which sizes the day lists and creates
 * TKRDetail on the fake host.
 */
#pragma once

#include <QDir>

#include <memory>

#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/DetailHost.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ModulFenster.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "overview/DaMoDetail.h"
#include "overview/Ereignis.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

// The main window as the engine sees it.
class FakeDetailHost : public IDetailHost {
public:
    void SetGALabels() override { ++gaLabels; }
    void SetEMailRec() override { ++emailRec; }
    int FindDetailButton() override { return button; }
    void SetDetailCaptions(const QString& a, const QString& b, const QString& c, const QString& d) override
    {
        g1 = a;
        g2 = b;
        g3 = c;
        labelJahr = d;
    }
    void SetDetailMonat(int m) override { monat = m; }
    // Keeps the list and the chosen year, which DetailMonatJahr() hands back later. An index
    // outside the list yields an empty string and so the year 0.
    void SetDetailJahre(const QStringList& j, int index) override
    {
        jahre = j;
        jahr = j.value(index).toInt();
    }
    int DetailMonat() const override { return monat; }
    int DetailMonatJahr() const override { return jahr; }
    void SetNaechsterTitel(const QString& t) override { naechsterTitel = t; }
    void SetMonatGridAlwaysShowSelection(bool on) override { alwaysShow = on; }
    bool ErrorLogged() const override { return errorLogged; }
    bool UebersichtSeiteAktiv() const override { return uebersichtSeite; }
    bool IsShown() const override { return shown; }
    // One call serves both pages: the first argument picks the flag, the second is its new value,
    // and the third is ignored.
    void SetUebersichtBereit(bool aufgaben, bool bereit, bool) override
    {
        (aufgaben ? aufgabenBereit : uebersichtBereit) = bereit;
    }
    void SetAufgabenTitel(const QString& c, bool r) override
    {
        aufgabenTitel = c;
        rot = r;
    }

    int gaLabels = 0, emailRec = 0, button = 0, monat = 0, jahr = 0;
    QString g1, g2, g3, labelJahr, naechsterTitel, aufgabenTitel;
    QStringList jahre;
    bool alwaysShow = false, errorLogged = false, uebersichtBereit = true, aufgabenBereit = true, rot = false;
    bool shown = false; // a year overview is then written in parts
    bool uebersichtSeite = true; // the overview page shown, else the detail page
};

// A data folder with an address table (and the appointment tables), the
// clock fixed at a chosen moment, default lists and templates.
class OverviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        // The globals outlive a single test, so they are reset before the values below are set.
        ResetGlobals();
        ResetDateCalcReference();
        ResetModulFlags();
        setNow(QDate(2024, 3, 10));
        ASSERT_TRUE(InitProtokoll());
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        SetFelderDefault(FelderListe);
        BuildDatumsFeldListe();
        SetEreignistexteDefault(Listen.EreignistextListe);
        SetTerminFelderDefault();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
        // Six days ahead plus the reference day make a report period of seven days, 10.03. to
        // 16.03.2024 with the clock set above. No review days are set.
        Vorausschau.Tage = 6;
        Vorausschau.TageR = 0;
        Vorausschau.FeldArray.fill(true);
        Vorausschau.TermineAuflisten = true;
        Vorausschau.NoteAuflisten = true;
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
        m_dialogs = std::make_unique<TestDialogs>();
    }

    void TearDown() override
    {
        // The engine and the appointment module go while the fixed clock and the data folder still
        // exist; the real clock comes back after them.
        m_detail.reset();
        m_termin.reset();
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // Moves the clock and the reference day together. A test for a simulated date changes
    // UebersichtDatum alone afterwards, and calling this again would undo that.
    static void setNow(const QDate& d)
    {
        win::SetFakeNow(QDateTime(d, QTime(12, 0)));
        UebersichtDatum = win::Now();
    }

    // An address with one date of the kind's field (Geburtstag by default).
    int adresse(const QString& nachname, const QString& vorname, const QString& anrede, const QDate& datum,
                int art = 0)
    {
        // An entry of the list starts with the field name, followed by "="; art is its position in
        // the list.
        const QString feld = DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0);
        db::Query q;
        q.SetDatabaseName(DBPath);
        // Column names cannot be bound as parameters, so the date field and its text and number
        // companions are put into the statement, while the values are bound.
        q.SQL().Add(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Anrede, %1, %2, %3) "
                                   "VALUES (:n, :v, :a, :d, :s, :i)")
                        .arg(feld, GetDatumStringfeld(feld), GetDatumIntegerfeld(feld)));
        q.SetParam(QStringLiteral("n"), nachname);
        q.SetParam(QStringLiteral("v"), vorname);
        q.SetParam(QStringLiteral("a"), anrede);
        q.SetParam(QStringLiteral("d"), datum);
        const QString text = DateToStrDE(datum);
        q.SetParam(QStringLiteral("s"), text);
        // An address without a date gets -1 as its day index instead of a computed one.
        q.SetParam(QStringLiteral("i"), datum.isValid() ? DayIndex2000(text) : -1);
        q.ExecSQL();
        db::Query r;
        r.SetDatabaseName(DBPath);
        // The new row is found by the highest number, which holds as long as numbers rise and
        // nothing else inserts in between.
        r.SQL().Add(QStringLiteral("SELECT MAX(nr) AS m FROM krdaten.db"));
        r.Open();
        return r.FieldByName(QStringLiteral("m")).AsInteger();
    }

    void engine()
    {
        // The lists get their size from Vorausschau here, so a test has to set Tage and TageR
        // before this call. With Tage = 6 there are 7 search days. The new engine is built before
        // an old one is released, so a test that needs a second one resets m_detail first.
        SuchTage.resize(Vorausschau.Tage + 1);
        SuchTageRueckschau.resize(Vorausschau.TageR);
        m_detail = std::make_unique<TKRDetail>(&m_host);
    }

    // The rows of a view as "Naechster|Jahrestag|Vollendet|Wochentag|AmTag".
    static QStringList felder(db::DataSet& q)
    {
        QStringList out;
        // A view that is not open gives an empty list. An open one is read through and left behind
        // its last row.
        if (!q.Active())
            return out;
        for (q.First(); !q.Eof(); q.Next())
            out << QStringList{q.FieldByName(QStringLiteral("Naechster")).AsString(),
                               q.FieldByName(QStringLiteral("Jahrestag")).AsString(),
                               q.FieldByName(QStringLiteral("Vollendet")).AsString(),
                               q.FieldByName(QStringLiteral("Wochentag")).AsString(),
                               q.FieldByName(QStringLiteral("AmTag")).AsString()}
                       .join(QLatin1Char('|'));
        return out;
    }

    // Members are destroyed in reverse order: the engine goes before the host it points to, and
    // the data folder goes last.
    TestRoots m_roots;
    std::unique_ptr<TestDialogs> m_dialogs;
    FakeDetailHost m_host;
    std::unique_ptr<TKRTermin> m_termin;
    std::unique_ptr<TKRDetail> m_detail;
};
