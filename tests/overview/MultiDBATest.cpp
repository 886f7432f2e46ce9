/*
 * Checks how up to several further data folders, the MDBA slots, are merged into the overview
 * beside the user's own folder. The fixture creates small folders with chosen tables, enters them
 * in MDBA and lets bauen() read the data and build the page; the checks then look at
 * Listen.UebersichtListe, the page text and the log. Rows from a slot end with its number, which
 * shows where a line came from. DBPath, MDBA and the option switches are shared globals, so their
 * order of change matters.
 */
#include <QDir>
#include <QRegularExpression>

#include "overview/DaMoMultiDBA.h"
#include "tests/overview/OverviewFixture.h"

namespace {

class MultiDBATest : public OverviewTest {
protected:
    // The base set-up runs first, since m_eigen has to keep the DBPath of the finished fixture;
    // adresseIn() goes back to it.
    void SetUp() override
    {
        OverviewTest::SetUp();
        m_eigen = DBPath;
        m_termin = std::make_unique<TKRTermin>();
        m_multi = std::make_unique<TKRMultiDBA>();
        Optionen.UseMultiDBA = true;
        Optionen.MultiDBA_Anzeigen = true;
    }
    // m_multi belongs to the derived class and would otherwise live on until after the base has
    // been torn down.
    void TearDown() override
    {
        m_multi.reset();
        OverviewTest::TearDown();
    }

    // A further data folder with the chosen tables.
    QString ordner(const QString& name, bool adressen, bool termine)
    {
        const QString f = m_roots.path(name);
        QDir().mkpath(f);
        db::Query q;
        if (adressen) {
            EXPECT_TRUE(CreateTabelle(q, f, TTabelle::Adressen));
        }
        if (termine) {
            for (TTabelle t : {TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen})
                EXPECT_TRUE(CreateTabelle(q, f, t));
        }
        return f;
    }

    void adresseIn(const QString& f, const QString& name, const QDate& geburtstag)
    {
        // adresse() takes no folder and works on DBPath, so the path is switched for this one call
        // and put back at once; otherwise later calls would use the further folder.
        DBPath = f;
        adresse(name, QStringLiteral("Eva"), QStringLiteral("Frau"), geburtstag);
        DBPath = m_eigen;
    }

    void terminIn(const QString& f, const QString& art, const QDate& tag)
    {
        db::Query q;
        q.SetDatabaseName(f);
        q.SQL().Add(QStringLiteral("INSERT INTO mvtermin.db (TerminArt, TerminDat, Startzeit, Endzeit, TStatus) "
                                   "VALUES (:a, :d, :s, :e, \"Offen\")"));
        q.SetParam(QStringLiteral("a"), art);
        q.SetParam(QStringLiteral("d"), QDateTime(tag, QTime(0, 0)));
        q.SetParam(QStringLiteral("s"), QTime(9, 0));
        q.SetParam(QStringLiteral("e"), QTime(10, 0));
        q.ExecSQL();
    }

    // Reads the previews first and builds the page from them last. The slots in MDBA have to be
    // filled before this; the display switches may still change afterwards, followed by a new page
    // alone.
    void bauen()
    {
        engine();
        m_termin->BuildTerminVorschau();
        m_termin->BuildNoteVorschau();
        m_termin->BuildTaskVorschau();
        m_detail->CreateGesamtuebersicht();
    }

    // The filter is case-sensitive: names of people appear in capitals in the list, appointment
    // kinds as they were entered.
    QStringList zeilenMit(const QString& teil) const
    {
        return Listen.UebersichtListe.filter(teil);
    }

    QString m_eigen;
    std::unique_ptr<TKRMultiDBA> m_multi;
};

} // namespace

TEST_F(MultiDBATest, TheOwnFolderIsNeverAFurtherOne)
{
    const QString anderer = ordner(QStringLiteral("weitere"), true, false);
    // A trailing slash, other case, backslashes and a detour through the parent folder all still
    // name the own folder, so Ordner() has to give an empty text for each.
    const struct { QString text; bool gleich; } faelle[] = {
        {m_eigen, true},
        {m_eigen + QLatin1Char('/'), true},
        {m_eigen.toUpper(), true},
        {QString(m_eigen).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('\\'), true},
        {m_eigen + QStringLiteral("/../data"), true},
        {anderer, false},
        {QString(), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        MDBA[2] = f.text;
        EXPECT_EQ(TKRMultiDBA::Ordner(2).isEmpty(), f.gleich || f.text.isEmpty());
    }
    // Read with the own folder in a slot: its birthday is listed once.
    adresse(QStringLiteral("Meier"), QStringLiteral("Anna"), QStringLiteral("Frau"), QDate(1984, 3, 10));
    MDBA[1] = m_eigen.toUpper() + QLatin1Char('/');
    bauen();
    EXPECT_EQ(zeilenMit(QStringLiteral("MEIER")).size(), 1);
}

TEST_F(MultiDBATest, ASlotWithoutAddressesLogsOnceAndStillGivesAppointments)
{
    const QString f = ordner(QStringLiteral("nurtermine"), false, true);
    terminIn(f, QStringLiteral("Werkstatt"), QDate(2024, 3, 11));
    MDBA[2] = f;
    LogListe.clear();
    bauen();
    // The absent address table may be reported once only, although several steps of bauen() go
    // over the slot.
    const QStringList log = LogListe.filter(QStringLiteral("MDBA-Datenbank:"));
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("krdaten.db\"  existiert nicht.")));
    const QStringList termine = zeilenMit(QStringLiteral("Werkstatt"));
    ASSERT_EQ(termine.size(), 1);
    // The number near the end is the slot, here 2.
    EXPECT_TRUE(termine[0].endsWith(QStringLiteral(";2;"))) << termine[0].toStdString();
}

TEST_F(MultiDBATest, CountsTakeEveryRowOnceAndSwitchesOnlyChooseLines)
{
    const QString f = ordner(QStringLiteral("eins"), true, true);
    adresseIn(f, QStringLiteral("Weit"), QDate(1970, 3, 10));
    MDBA[1] = f;
    // The switch hides the line of slot 1, yet the birthday on 10 March is still counted for
    // today.
    MDBAVorausschau[1].FA[0] = false;
    bauen();
    EXPECT_TRUE(zeilenMit(QStringLiteral("WEIT")).isEmpty());
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    // A second page build counts the same rows again from nothing.
    m_detail->CreateGesamtuebersicht();
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    // Only the page is built again, so the row now shown must have been read already while it was
    // switched off.
    MDBAVorausschau[1].FA[0] = true;
    m_detail->CreateGesamtuebersicht();
    ASSERT_EQ(zeilenMit(QStringLiteral("WEIT")).size(), 1);
    EXPECT_TRUE(zeilenMit(QStringLiteral("WEIT"))[0].endsWith(QStringLiteral(";1;")));
}

TEST_F(MultiDBATest, SameAppointmentInTwoSlotsGivesTwoTaggedLines)
{
    const QString a = ordner(QStringLiteral("a"), true, true);
    const QString b = ordner(QStringLiteral("b"), true, true);
    terminIn(a, QStringLiteral("Sitzung"), QDate(2024, 3, 12));
    terminIn(b, QStringLiteral("Sitzung"), QDate(2024, 3, 12));
    MDBA[1] = a;
    MDBA[3] = b;
    EreignisAusgabe.Flinkfass = true;
    bauen();
    const QStringList z = zeilenMit(QStringLiteral("Sitzung"));
    // Equal appointments from different folders are not merged; each keeps the tag of its slot.
    ASSERT_EQ(z.size(), 2);
    const QString seite = m_detail->Uebersicht()->toPlainText();
    EXPECT_TRUE(seite.contains(QStringLiteral("Enthaltene Datenbanken der Multi-Datenbank-Abfrage:")));
    EXPECT_TRUE(seite.contains(QStringLiteral("[DB: 1] - ") + a));
    EXPECT_TRUE(seite.contains(QStringLiteral("[DB: 3] - ") + b));
    // Counts the tags on the two appointment lines, which open with a «, apart from the legend
    // above them.
    EXPECT_EQ(seite.count(QRegularExpression(QStringLiteral("«\\[DB: [13]\\] - "))), 2) << seite.toStdString();

    // The appointment page lists them too; with slot 3's switch off only slot 1.
    MDBAVorausschau[3].TermineAuflisten = false;
    m_detail->CreateTerminuebersicht();
    ASSERT_EQ(zeilenMit(QStringLiteral("Sitzung")).size(), 1);
    EXPECT_TRUE(zeilenMit(QStringLiteral("Sitzung"))[0].endsWith(QStringLiteral(";1;")));
}

TEST_F(MultiDBATest, ReadingAFurtherFolderChangesNothingThere)
{
    const QString f = ordner(QStringLiteral("fremd"), true, false);
    const QString vorlagen = f + QStringLiteral("/Ereignistext.dat");
    QStringList texte;
    SetEreignistexteDefault(texte);
    WriteTestFile(vorlagen, texte.join(QStringLiteral("\r\n")).toLatin1());
    // Taking away the write permission makes it visible if reading the folder tried to make the
    // file writable.
    QFile::setPermissions(vorlagen, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    MDBA[4] = f;
    bauen();
    EXPECT_FALSE(QFile::permissions(vorlagen) & QFileDevice::WriteOwner);
    // Shows that the templates were really read; otherwise the unchanged permission would prove
    // nothing.
    EXPECT_EQ(Listen.MDBAEreignistextListe[4].size(), texte.size());
    // Made writable again, since a read-only file can't be deleted on every platform.
    QFile::setPermissions(vorlagen, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
