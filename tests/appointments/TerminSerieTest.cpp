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
        EXPECT_TRUE(m_fenster.SerieSpeichern);
        return q.FieldByName(QStringLiteral("Nr")).AsInteger();
    }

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
    AddTermin(QStringLiteral("Einzeln"), QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));
    const int nr = SaveVorlage(QStringLiteral("Kurs"), QDate(2008, 3, 12), 5);
    const TSerienSchreibErgebnis e = Schreibe(nr, QDate(2008, 3, 12), 5, false);
    EXPECT_EQ(e.Geschrieben, 4);
    EXPECT_EQ(e.Fehlgeschlagen, 0);
    EXPECT_EQ(SerieErstelltMeldung(e.Geschrieben + 1),
              QStringLiteral("Es wurde eine Terminserie mit 5 neuen Terminen erstellt."));
    EXPECT_EQ(Zeilen(), (QStringList{"Einzeln 01.03.2008/-1", "Kurs 12.03.2008/1", "Kurs 13.03.2008/1",
                                     "Kurs 14.03.2008/1", "Kurs 15.03.2008/1", "Kurs 16.03.2008/1"}));
    EXPECT_EQ(Stored(QStringLiteral("MVTermin"), nr + 4, QStringLiteral("SZS")).toString(), QStringLiteral("09:00"));
}

TEST_F(TerminSerieTest, SeriesNumberIsTakenAtThePost)
{
    AddTermin(QStringLiteral("Einzeln"), QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));
    m_fenster.SerienNr = 77;  // a stale number from when the command started
    const int erste = SaveVorlage(QStringLiteral("A"), QDate(2008, 3, 12), 1);
    EXPECT_EQ(Stored(QStringLiteral("MVTermin"), erste, QStringLiteral("TSerienNr")).toInt(), 1);
    const int zweite = SaveVorlage(QStringLiteral("B"), QDate(2008, 3, 12), 1);
    EXPECT_EQ(Stored(QStringLiteral("MVTermin"), zweite, QStringLiteral("TSerienNr")).toInt(), 2);
}

TEST_F(TerminSerieTest, EditingRewritesOnlyTheSeriesOwnRows)
{
    const int a = SaveVorlage(QStringLiteral("A"), QDate(2008, 3, 12), 6);
    Schreibe(a, QDate(2008, 3, 12), 6, false);
    // Another series with the same number, made on another day.
    win::SetFakeNow(QDateTime(QDate(2008, 3, 11), QTime(12, 0)));
    m_fenster.SerienNr = 1;
    const int b = SaveVorlage(QStringLiteral("B"), QDate(2008, 4, 1), 3, 2);
    Schreibe(b, QDate(2008, 4, 1), 3, false);
    AddTermin(QStringLiteral("Einzeln"), QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));

    // Series A edited down to four dates from 20.03.
    const TSerienSchreibErgebnis e = Schreibe(a, QDate(2008, 3, 20), 4, true);
    EXPECT_EQ(e.Geschrieben, 3);
    EXPECT_EQ(e.Geloescht, 2);
    EXPECT_EQ(Zeilen(), (QStringList{"A 12.03.2008/1", "A 21.03.2008/1", "A 22.03.2008/1", "A 23.03.2008/1",
                                     "B 01.04.2008/1", "B 02.04.2008/1", "B 03.04.2008/1", "Einzeln 01.03.2008/-1"}));

    // Growing again appends rows after the rewritten ones.
    EXPECT_EQ(Schreibe(a, QDate(2008, 3, 20), 6, true).Geschrieben, 5);
    EXPECT_EQ(Zeilen().filter(QStringLiteral("A ")).size(), 6);
    EXPECT_EQ(Zeilen().filter(QStringLiteral("B ")).size(), 3);
}
