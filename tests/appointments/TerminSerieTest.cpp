/*
 * Tests appointment series on two levels. The first fixture calls CreateTerminSerie on a template
 * row saved through the module's query and compares the whole table; the second drives the
 * commands of the appointment window with prepared dialog answers and counts rows by SQL. A series
 * is its template row plus further rows with the same TSerienNr, so five dates mean four rows
 * written. Two series can share a number, and a rewrite must still touch just its own rows.
 */
#include "appointments/TerminSerie.h"

#include "appointments/SerienGenerator.h"
#include "tests/core/TerminTestSupport.h"

namespace {

class TerminSerieTest : public TerminModulTest {
protected:
    // Saves a template with the window's series list of n daily dates from
    // the start day, as the window's Save does; returns its Nr.
    int SaveVorlage(const QString& art, const QDate& start, int n, int modus = 1)
    {
        OpenFenster();
        // Emptied first, because the window state outlives a call and a second template would
        // otherwise inherit the dates of the first.
        m_fenster.SerienTermine.clear();
        for (int i = 0; i < n; ++i)
            AddSerienTermin(m_fenster.SerienTermine, start.addDays(i));
        m_fenster.SerienTerminModus = modus;
        db::Query& q = m_modul->QTermin;
        q.Append();
        q.FieldByName(QStringLiteral("TerminArt")).SetAsString(art);
        q.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(start, QTime(0, 0)));
        q.FieldByName(QStringLiteral("Startzeit")).SetAsTime(QTime(9, 0));
        q.FieldByName(QStringLiteral("Endzeit")).SetAsTime(QTime(10, 0));
        q.FieldByName(QStringLiteral("TSerie")).SetAsBoolean(true);
        TerminPostByUser = true;
        q.Post();
        // The Post stores the template alone and flags that the series is still to be written,
        // which Schreibe does. This is EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_fenster.SerieSpeichern);
        return q.FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    // Writes the series for template nr. The first of the n dates stands for the template itself,
    // so n - 1 rows count as written; bearbeiten rewrites the existing rows instead of adding new
    // ones.
    TSerienSchreibErgebnis Schreibe(int nr, const QDate& start, int n, bool bearbeiten)
    {
        TSerienSchreibung a;
        a.Ordner = DBPath;
        a.VorlageNr = nr;
        for (int i = 0; i < n; ++i)
            AddSerienTermin(a.Termine, start.addDays(i));
        a.Bearbeiten = bearbeiten;
        return CreateTerminSerie(a);
    }

    // "Art dd.mm.yyyy" of every row, in Nr order.
    QStringList Zeilen()
    {
        // A query of its own, so neither the cursor nor the row selection of m_modul->QTermin
        // affects what is read.
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().SetText(QStringLiteral("SELECT TerminArt, TDS, TSerienNr FROM mvtermin.db ORDER BY nr"));
        q.Open();
        QStringList zeilen;
        for (; !q.Eof(); q.Next())
            zeilen << q.FieldByName(QStringLiteral("TerminArt")).AsString() + u' '
                          + q.FieldByName(QStringLiteral("TDS")).AsString() + u'/'
                          + q.FieldByName(QStringLiteral("TSerienNr")).AsString();
        return zeilen;
    }
};

}  // namespace

TEST_F(TerminSerieTest, NewSeriesWritesTheFurtherRows)
{
    // A single appointment carries -1 as its series number and takes no part in the numbering: the
    // series after it still gets 1.
    AddTermin(QStringLiteral("Einzeln"), QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));
    const int nr = SaveVorlage(QStringLiteral("Kurs"), QDate(2008, 3, 12), 5);
    const TSerienSchreibErgebnis e = Schreibe(nr, QDate(2008, 3, 12), 5, false);
    EXPECT_EQ(e.Geschrieben, 4);
    EXPECT_EQ(e.Fehlgeschlagen, 0);
    // The message counts the template too, hence 4 + 1 = 5.
    EXPECT_EQ(SerieErstelltMeldung(e.Geschrieben + 1),
              QStringLiteral("Es wurde eine Terminserie mit 5 neuen Terminen erstellt."));
    EXPECT_EQ(Zeilen(), (QStringList{"Einzeln 01.03.2008/-1", "Kurs 12.03.2008/1", "Kurs 13.03.2008/1",
                                     "Kurs 14.03.2008/1", "Kurs 15.03.2008/1", "Kurs 16.03.2008/1"}));
    // The template has nr and the further rows nr + 1 to nr + 4, so this is the last one; it must
    // have taken over the template's start time.
    EXPECT_EQ(Stored(QStringLiteral("MVTermin"), nr + 4, QStringLiteral("SZS")).toString(), QStringLiteral("09:00"));
}

TEST_F(TerminSerieTest, SeriesNumberIsTakenAtThePost)
{
    AddTermin(QStringLiteral("Einzeln"), QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));
    m_fenster.SerienNr = 77;  // a stale number from when the command started
    const int erste = SaveVorlage(QStringLiteral("A"), QDate(2008, 3, 12), 1);
    // The Post finds the number itself from what is stored: 1 for the first series, not 77 or 78,
    // and 2 for the next.
    EXPECT_EQ(Stored(QStringLiteral("MVTermin"), erste, QStringLiteral("TSerienNr")).toInt(), 1);
    const int zweite = SaveVorlage(QStringLiteral("B"), QDate(2008, 3, 12), 1);
    EXPECT_EQ(Stored(QStringLiteral("MVTermin"), zweite, QStringLiteral("TSerienNr")).toInt(), 2);
}

TEST_F(TerminSerieTest, EditingRewritesOnlyTheSeriesOwnRows)
{
    // Six dates give the template on 12.03. and five further rows, 13.03. to 17.03.
    const int a = SaveVorlage(QStringLiteral("A"), QDate(2008, 3, 12), 6);
    Schreibe(a, QDate(2008, 3, 12), 6, false);
    // Another series with the same number, made on another day.
    win::SetFakeNow(QDateTime(QDate(2008, 3, 11), QTime(12, 0)));
    // Together with mode 2 the preset number is kept at the Post, while mode 1 would take the next
    // free one. That is how B ends up with number 1 as well.
    m_fenster.SerienNr = 1;
    const int b = SaveVorlage(QStringLiteral("B"), QDate(2008, 4, 1), 3, 2);
    Schreibe(b, QDate(2008, 4, 1), 3, false);
    AddTermin(QStringLiteral("Einzeln"), QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));

    // Series A edited down to four dates from 20.03.
    const TSerienSchreibErgebnis e = Schreibe(a, QDate(2008, 3, 20), 4, true);
    // Of the five further rows three are reused for 21.03. to 23.03. and the other two are
    // deleted. The template keeps 12.03., since the first date of the list is not written to it.
    EXPECT_EQ(e.Geschrieben, 3);
    EXPECT_EQ(e.Geloescht, 2);
    EXPECT_EQ(Zeilen(), (QStringList{"A 12.03.2008/1", "A 21.03.2008/1", "A 22.03.2008/1", "A 23.03.2008/1",
                                     "B 01.04.2008/1", "B 02.04.2008/1", "B 03.04.2008/1", "Einzeln 01.03.2008/-1"}));

    // Growing again appends rows after the rewritten ones.
    EXPECT_EQ(Schreibe(a, QDate(2008, 3, 20), 6, true).Geschrieben, 5);
    // Five further rows are needed and three exist, so two are added; with the template that makes
    // six, and B keeps its three.
    EXPECT_EQ(Zeilen().filter(QStringLiteral("A ")).size(), 6);
    EXPECT_EQ(Zeilen().filter(QStringLiteral("B ")).size(), 3);
}

// ---- The series commands of the appointment window

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "appointments/TerminForm.h"
#include "appointments/TerminSerienBefehle.h"
#include "core/ModulDialoge.h"
#include "core/ModulGlobals.h"

namespace {

class TerminSerienBefehleTest : public TerminModulTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as the settings below have to hold on top of what it
        // prepares.
        TerminModulTest::SetUp();
        ModulDialoge = TModulDialoge();
        SortierungTermin = TSortierungTermin();
        TerminOptionen = TTerminOptionen();
        TerminOptionen.Startseite = 1;
    }
    void TearDown() override
    {
        // The window was built on *m_modul, so it has to go before the base class tears down.
        m_form.reset();
        TerminModulTest::TearDown();
    }

    // Builds a new window on each call; the reference is good until m_form is reset or replaced.
    TTerminF& Oeffnen()
    {
        m_form = std::make_unique<TTerminF>(nullptr, *m_modul);
        m_form->show();
        m_form->ShowDataPage();
        return *m_form;
    }

    // The generator answers with "n appointments" and takes them over.
    void GeneratorMit(int n)
    {
        // Takes n by value, because the handler runs only when a later command opens the
        // generator, after this method has returned.
        m_dialogs->onModal(QStringLiteral("TSerienTerminF"), [n](QDialog& d) {
            d.findChild<QRadioButton*>(QStringLiteral("RBEndeAnzahl"))->setChecked(true);
            d.findChild<QSpinBox*>(QStringLiteral("SPEZeitraum"))->setValue(n);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BBOk")), Qt::LeftButton);
        });
    }

    // Counts in the stored table, whatever the window's list shows. The condition goes into the
    // SQL as it stands, so text values need their own quotes.
    int Anzahl(const QString& where)
    {
        db::Query z;
        z.SetDatabaseName(DBPath);
        z.SQL().SetText(QStringLiteral("SELECT COUNT(*) AS n FROM mvtermin.db WHERE ") + where);
        z.Open();
        return z.FieldByName(QStringLiteral("n")).AsInteger();
    }

    std::unique_ptr<TTerminF> m_form;
};

}  // namespace

TEST_F(TerminSerienBefehleTest, NewEditedAndDeletedSeriesTouchOnlyTheirRows)
{
    // Thirty unrelated rows as a background: a command that reaches beyond its series shows up in
    // their count.
    for (int i = 0; i < 30; ++i)
        AddTermin(QStringLiteral("Einzeln %1").arg(i), QDate(2008, 3, 1).addDays(i), QTime(8, 0), QTime(9, 0));
    TTerminF& f = Oeffnen();
    db::Query& q = m_modul->QTermin;

    // A new series of five.
    GeneratorMit(5);
    // Opens the generator, takes over its dates and leaves a new row open, so TerminArt can be
    // filled in before the Post.
    miNeuerSerientermin1Click(f);
    ASSERT_EQ(f.SerienTermine.size(), 5);
    q.FieldByName(QStringLiteral("TerminArt")).SetAsString(QStringLiteral("Kurs"));
    m_dialogs->answer(ui::mrOk);
    f.miPostClick();
    EXPECT_EQ(m_dialogs->asked().back().text, QStringLiteral("Es wurde eine Terminserie mit 5 neuen Terminen erstellt."));
    EXPECT_EQ(Anzahl(QStringLiteral("TSerienNr = 1")), 5);

    // Edited down to three: the list shows the series meanwhile.
    GeneratorMit(3);
    miSerienterminbearbeiten1Click(f);
    // Out of 35 stored rows the list now holds the five of the series.
    EXPECT_EQ(q.RecordCount(), 5);
    f.miPostClick();
    EXPECT_EQ(Anzahl(QStringLiteral("TSerienNr = 1")), 3);
    // The mode has to fall back to 0 with the save; the next step depends on it.
    EXPECT_EQ(f.SerienTerminModus, 0);

    // Ticking the series box on a single appointment afterwards writes
    // nothing else: the edit mode ended with the series' own save.
    f.ShowAllTermine(0);
    // ShowAllTermine comes first, so this row is found even if the list was still narrowed to the
    // series.
    ASSERT_TRUE(q.Locate(QStringLiteral("TerminArt"), QStringLiteral("Einzeln 7")));
    f.miEditClick();
    q.FieldByName(QStringLiteral("TSerie")).SetAsBoolean(true);
    f.miPostClick();
    EXPECT_EQ(Anzahl(QStringLiteral("TerminArt LIKE 'Einzeln%'")), 30);
    EXPECT_EQ(Anzahl(QStringLiteral("TSerienNr = 1")), 3);

    // A single appointment is no series.
    m_dialogs->answer(ui::mrOk);
    miSerienterminloeschen1Click(f);
    EXPECT_EQ(m_dialogs->asked().back().text, QStringLiteral("Der zu bearbeitende Termin ist kein Serientermin."));
    EXPECT_EQ(q.FieldByName(QStringLiteral("TerminArt")).AsString(), QStringLiteral("Einzeln 7"));

    // Deleting the series counts the rows deleted.
    ASSERT_TRUE(q.Locate(QStringLiteral("TerminArt"), QStringLiteral("Kurs")));
    // Queued in the order of the boxes: Yes to the question, then OK to the result.
    m_dialogs->answer(ui::mrYes).answer(ui::mrOk);
    miSerienterminloeschen1Click(f);
    EXPECT_EQ(m_dialogs->asked().back().text,
              QStringLiteral("Der Serientermin Kurs mit 3 Einträgen wurde aus der Termin-Datenbank gelöscht."));
    EXPECT_EQ(Anzahl(QStringLiteral("TSerienNr = 1")), 0);
    EXPECT_EQ(Anzahl(QStringLiteral("TerminArt LIKE 'Einzeln%'")), 30);
}

namespace {

// Notes what the window's series panel says whenever a message is shown.
class StatusBeiMeldung : public TestDialogs {
public:
    explicit StatusBeiMeldung(std::function<QString()> status) : m_status(std::move(status)) {}
    int message(ui::MsgKind kind, const QString& title, const QString& text, unsigned buttons) override
    {
        // Taken before the base class answers, so it is the panel text that stands behind the open
        // message.
        Gesehen << m_status();
        return TestDialogs::message(kind, title, text, buttons);
    }
    QStringList Gesehen;

private:
    std::function<QString()> m_status;
};

}  // namespace

TEST_F(TerminSerienBefehleTest, AWrittenSeriesLeavesNothingToCreateInTheStatus)
{
    TTerminF& f = Oeffnen();
    auto* panel = f.findChild<QLabel*>(QStringLiteral("StatusPanel4"));
    ASSERT_TRUE(panel);
    // A hidden panel counts as empty, so text left in an invisible label does no harm.
    const auto status = [panel] { return panel->isVisibleTo(panel->window()) ? panel->text() : QString(); };
    m_dialogs.reset();
    auto beobachter = std::make_unique<StatusBeiMeldung>(status);
    // Taken before the move; it stays valid, since moving the pointer leaves the object where it
    // is.
    StatusBeiMeldung& b = *beobachter;
    m_dialogs = std::move(beobachter);

    // Only after the exchange of m_dialogs, as the handler is registered on the current object.
    GeneratorMit(4);
    miNeuerSerientermin1Click(f);
    EXPECT_EQ(status(), QStringLiteral(" 4 Serientermin(e) zu erstellen "));
    m_modul->QTermin.FieldByName(QStringLiteral("TerminArt")).SetAsString(QStringLiteral("Kurs"));
    m_dialogs->answer(ui::mrOk);
    f.miPostClick();
    ASSERT_EQ(m_dialogs->asked().back().text, QStringLiteral("Es wurde eine Terminserie mit 4 neuen Terminen erstellt."));
    // One message was shown, and the panel was already empty at that moment: the status has to be
    // cleared before the message, not after it.
    EXPECT_EQ(b.Gesehen, QStringList{QString()});
    EXPECT_EQ(status(), QString());
}
