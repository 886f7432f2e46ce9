#include "tests/mainwindow/MainWindowFixture.h"

#include <QFile>

#include <functional>
#include <variant>

#include "core/DaMoKR.h"
#include "core/IniWerte.h"
#include "core/KR1Cfg.h"

namespace {

// Runs one statement on a SQLite file of its own (a table another program
// might have left in the data folder).
void sqlite(const QString& datei, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(datei).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

} // namespace

// Each case starts over: no program, globals as at start, an empty data
// folder, and boxes answered without failing (the start may show several).
class BeschaedigteDatenTest : public MainWindowTest {
protected:
    void neuerStart()
    {
        m_programm = TProgramm();
        ResetGlobals();
        QDir(m_roots.dataDir()).removeRecursively();
        QDir().mkpath(m_roots.dataDir());
        m_dialogs.clearAsked();
        m_dialogs.setOnExhausted([](const QString&) {});
    }
};

// A damaged, foreign or incomplete address table: the start reports that
// the address data cannot be opened (1510) and the main window comes up
// without addresses; nothing ends the program.
TEST_F(BeschaedigteDatenTest, ADamagedAddressTableStillReachesTheMainWindow)
{
    // A table missing columns is upgraded at start and opens; the others
    // cannot be opened.
    const struct {
        const char* name;
        std::function<void(const QString& datei)> schaden;
        bool oeffnet = false;
    } faelle[] = {
        {"random bytes",
         [](const QString& datei) {
             QByteArray b(40000, 0);
             for (int i = 0; i < b.size(); ++i)
                 b[i] = char((i * 2654435761u) >> 13);
             WriteTestFile(datei, b);
         }},
        {"truncated file",
         [](const QString& datei) {
             QByteArray b = ReadTestFile(datei);
             WriteTestFile(datei, b.left(b.size() / 3));
         }},
        {"only Nr and Nachname",
         [](const QString& datei) {
             QFile::remove(datei);
             sqlite(datei, "CREATE TABLE krdaten (Nr INTEGER PRIMARY KEY, Nachname TEXT);"
                           "INSERT INTO krdaten (Nachname) VALUES ('Adler');");
         },
         true},
        {"foreign table",
         [](const QString& datei) {
             QFile::remove(datei);
             sqlite(datei, "CREATE TABLE kunden (id INTEGER, wert BLOB); INSERT INTO kunden VALUES (1, x'00');");
         }},
        {"overwritten root page",
         [](const QString& datei) {
             QByteArray b = ReadTestFile(datei);
             const int seite = (quint8(b[16]) << 8) | quint8(b[17]);
             for (int i = seite; i < 2 * seite && i < b.size(); ++i)
                 b[i] = char(0xA5);
             WriteTestFile(datei, b);
         }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        neuerStart();
        const QString ordner = datenordner({{"Adler", "Anna", "Berlin"}, {"Berger", "Bernd", "Köln"}});
        const QString datei = win::FindFileNoCase(ordner, QStringLiteral("KRDaten.db"));
        ASSERT_FALSE(datei.isEmpty());
        fall.schaden(datei);

        ASSERT_NO_THROW(m_programm = CreateMainWindowAndModules({}));
        ASSERT_TRUE(m_programm.MainForm);
        EXPECT_FALSE(m_programm.MainForm->StartAborted());
        bool gemeldet = false;
        for (const ui::Asked& a : m_dialogs.asked())
            gemeldet = gemeldet || a.text.contains(QStringLiteral("Fehlercode <1510>"));
        EXPECT_EQ(gemeldet, !fall.oeffnet);
        ASSERT_TRUE(KRDB);
        EXPECT_EQ(KRDB->QMain.Active(), fall.oeffnet);
        m_programm.MainForm->show();
        QCoreApplication::processEvents();
        ASSERT_NO_THROW(m_programm = TProgramm());
    }
}

// Every key of KR1Cfg.ini set to an extreme number, or to SQL where the key
// holds text: the program starts, shows its pages and closes.
TEST_F(BeschaedigteDatenTest, AHostileOptionsFileStillStarts)
{
    const char* zahlen[] = {"-99999999999", "2147483647", "-2147483648", "-1", "65535", "99999"};
    for (const char* zahl : zahlen) {
        SCOPED_TRACE(zahl);
        neuerStart();
        const QString ordner = datenordner({{"Adler", "Anna", "Berlin"}});
        QByteArray ini;
        QString sektion;
        for (const TIniWert& w : KR1CfgWerte()) {
            if (w.Sektion.compare(sektion, Qt::CaseInsensitive) != 0) {
                sektion = w.Sektion;
                ini += "[" + sektion.toUpper().toLatin1() + "]\r\n";
            }
            const bool text = std::holds_alternative<QString*>(w.Ziel);
            ini += w.Schluessel.toLatin1() + "=" + (text ? QByteArray("nr;DROP TABLE krdaten--") : QByteArray(zahl))
                   + "\r\n";
        }
        WriteTestFile(ordner + QStringLiteral("/KR1Cfg.ini"), ini);

        ASSERT_NO_THROW(m_programm = CreateMainWindowAndModules({}));
        ASSERT_TRUE(m_programm.MainForm);
        ASSERT_FALSE(m_programm.MainForm->StartAborted());
        TKR1F& w = *m_programm.MainForm;
        w.show();
        QCoreApplication::processEvents();
        w.ShowDataPage();
        QCoreApplication::processEvents();
        ASSERT_TRUE(KRDB);
        EXPECT_TRUE(KRDB->QMain.Active());
        ASSERT_NO_THROW(m_programm = TProgramm());
        // The address table is still there.
        EXPECT_EQ(gespeichert(ordner, "Nachname"), QStringList{QStringLiteral("Adler")});
    }
}
