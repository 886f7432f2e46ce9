/*
 * Tests how the start finds, asks for or creates the data folder, with the Windows version, the
 * administrator right and the dialogs supplied by the test. The steps share the global DBPath and
 * run in a fixed order: PruefeBekanntenDatenordner deals with a stored folder that is gone,
 * SetzeStandardDatenordner fills an empty DBPath, and ErstelleDatenordner makes the folder on
 * disk. Each returns Weiter to go on or Beenden to end the start. Besides results and paths, the
 * tests compare the messages shown and the lines written to the log.
 */
#include "mainwindow/Datenordner.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "admin/DBSetupForm.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "platform/win/SystemInfo.h"
#include "tests/support/TestSupport.h"

namespace {

// The two versions stand for the two routes: with 6.1 the folder goes below the documents, with
// 5.1 below the program or wherever the user chooses.
const int kWin7 = win::MakeVersion(6, 1);
const int kWinXP = win::MakeVersion(5, 1);

// Every test begins with reset globals and a program folder of its own below the test roots.
// Dialogs are answered from a queue, so a test has to queue its answers before it calls the step
// that asks.
class Datenordner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        // ProgPath ends with a slash, as folder names are appended to it directly.
        ProgPath = m_roots.path(QStringLiteral("prog")) + QLatin1Char('/');
        QDir().mkpath(ProgPath);
        ASSERT_TRUE(InitProtokoll());
    }

    // admin is captured by value because the callback is called after this function has returned.
    // HideOwner only records that the window would have been hidden.
    TStartKontext kontext(int version, bool admin = false)
    {
        TStartKontext k;
        k.WinVersion = version;
        k.IsAdmin = [admin] { return admin; };
        k.HideOwner = [this] { m_hidden = true; };
        return k;
    }

    QString docsDB() const { return m_roots.path(QStringLiteral("docs/Tovarek/Mirvelo/DB")); }

    // An empty KRDaten.db is enough: a folder counts as a data folder when the file is there,
    // whatever its content.
    QString mirveloFolder(const QString& name)
    {
        const QString folder = m_roots.path(name);
        QDir().mkpath(folder);
        WriteTestFile(folder + QStringLiteral("/KRDaten.db"), "");
        return folder;
    }

    // Compares the end of each entry, since other text stands before the separator. The separator
    // is part of the comparison, so the whole logged line must match and not just its tail.
    bool logged(const QString& line) const
    {
        FlushProtokoll();
        for (const QString& entry : LogListe)
            if (entry.endsWith(QStringLiteral("  - ") + line))
                return true;
        return false;
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
    bool m_hidden = false;
};

} // namespace

TEST_F(Datenordner, FirstStartCreatesTheFolderBelowTheDocuments)
{
    // DBPath is empty after ResetGlobals, which is what makes this a first start.
    EXPECT_EQ(SetzeStandardDatenordner(kontext(kWin7)), TStartSchritt::Weiter);
    EXPECT_EQ(DBPath, docsDB());
    EXPECT_TRUE(QFileInfo(docsDB()).isDir());
    EXPECT_EQ(LocalIni, 2);
    EXPECT_EQ(NetDir, 1);
    EXPECT_TRUE(logged(QStringLiteral("DB erstellt in: ") + docsDB()));
    EXPECT_TRUE(logged(QStringLiteral("OS:  Windows 7")));
    EXPECT_TRUE(m_dialogs.asked().empty());

    // A second first start finds the folder and logs nothing more.
    const qsizetype lines = LogListe.size();
    // Emptied again, because a DBPath that is set would be kept and the folder not looked for.
    DBPath.clear();
    EXPECT_EQ(SetzeStandardDatenordner(kontext(kWin7)), TStartSchritt::Weiter);
    EXPECT_EQ(DBPath, docsDB());
    EXPECT_EQ(LogListe.size(), lines);
}

// Neither step may touch a folder that exists and holds the table; LocalIni stays 1 instead of
// becoming 2 as on a first start.
TEST_F(Datenordner, AKnownFolderIsLeftAsItIs)
{
    DBPath = mirveloFolder(QStringLiteral("daten"));
    EXPECT_EQ(PruefeBekanntenDatenordner(kontext(kWin7)), TStartSchritt::Weiter);
    EXPECT_EQ(SetzeStandardDatenordner(kontext(kWin7)), TStartSchritt::Weiter);
    EXPECT_EQ(DBPath, m_roots.path(QStringLiteral("daten")));
    EXPECT_EQ(LocalIni, 1); // the registry's value stays
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(Datenordner, AMissingFolderAsksWhatToDo)
{
    const QString weg = m_roots.path(QStringLiteral("weg"));
    const QString gut = mirveloFolder(QStringLiteral("gut"));
    const QString leer = m_roots.path(QStringLiteral("leer"));
    QDir().mkpath(leer);

    // input is the folder typed after Retry and is used by those cases only; dbPath is the value
    // expected afterwards.
    struct Fall {
        const char* name;
        int answer;
        std::optional<QString> input;
        TStartSchritt result;
        QString dbPath;
    };
    // Yes empties DBPath, so that the standard folder can be set next. Cancel and Ignore keep the
    // missing path, the first ending the start and the second going on. Retry takes over the typed
    // folder in both cases, but ends the start if the folder holds no table.
    const Fall faelle[] = {
        {"Ja setzt zurueck", ui::mrYes, std::nullopt, TStartSchritt::Weiter, QString()},
        {"Abbrechen beendet", ui::mrCancel, std::nullopt, TStartSchritt::Beenden, weg},
        {"Wiederholen mit richtigem Ordner", ui::mrRetry, gut, TStartSchritt::Weiter, gut},
        {"Wiederholen mit falschem Ordner", ui::mrRetry, leer, TStartSchritt::Beenden, leer},
        {"Ignorieren geht weiter", ui::mrIgnore, std::nullopt, TStartSchritt::Weiter, weg},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        DBPath = weg;
        m_dialogs.clearAsked();
        m_dialogs.answer(f.answer);
        if (f.answer == ui::mrRetry)
            m_dialogs.answerText(f.input);
        // Only the wrong folder brings a second message, which needs its own OK. Cancel ends the
        // start as well but shows nothing more, so the result alone does not decide.
        if (f.result == TStartSchritt::Beenden && f.answer == ui::mrRetry)
            m_dialogs.answer(ui::mrOk);
        EXPECT_EQ(PruefeBekanntenDatenordner(kontext(kWin7)), f.result);
        EXPECT_EQ(DBPath, f.dbPath);
        ASSERT_FALSE(m_dialogs.asked().empty());
        // The first box is the question about the missing folder; with the wrong folder the
        // message about it comes last.
        const ui::Asked& frage = m_dialogs.asked().front();
        EXPECT_TRUE(frage.text.startsWith(QStringLiteral("Fehlercode <010>:\r\rACHTUNG:")));
        EXPECT_TRUE(frage.text.contains(QStringLiteral("Die Datenbank - ") + weg + QStringLiteral(" - konnte nicht")));
        EXPECT_TRUE(frage.text.endsWith(QStringLiteral("SUPPORT unter ") + SupportKontakt()));
        EXPECT_EQ(frage.buttons, unsigned(ui::BtnYes | ui::BtnCancel | ui::BtnRetry | ui::BtnIgnore));
        // An answer left over would mean that a box expected for this case was not shown.
        EXPECT_TRUE(m_dialogs.allAnswersUsed());
        if (f.dbPath == leer) {
            EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Im angegebenen Verzeichnis ") + leer +
                                                                 QStringLiteral(" befindet sich keine")));
        }
    }
    // The log collects over all the cases, so it is read once after the loop. The logged line
    // leaves out the line breaks and the warning word that the box has after the error code.
    EXPECT_TRUE(logged(QStringLiteral("Fehlercode <010>: Die Datenbank - ") + weg +
                       QStringLiteral(" - konnte nicht gefunden werden.")));
    EXPECT_TRUE(logged(QStringLiteral("DB-Pfad manuell:  ") + gut));
    EXPECT_TRUE(logged(QStringLiteral("DB-Pfad manuell OK: ") + gut));
    EXPECT_TRUE(logged(QStringLiteral("DB-Pfad manuell falsch: ") + leer));
}

// Ignore alone creates nothing: DBPath keeps the missing path, SetzeStandardDatenordner leaves it
// because it is not empty, and ErstelleDatenordner then makes both missing levels.
TEST_F(Datenordner, IgnoreRecreatesTheFolderOrEndsCleanly)
{
    DBPath = m_roots.path(QStringLiteral("weg/tiefer"));
    m_dialogs.answer(ui::mrIgnore);
    ASSERT_EQ(PruefeBekanntenDatenordner(kontext(kWin7)), TStartSchritt::Weiter);
    ASSERT_EQ(SetzeStandardDatenordner(kontext(kWin7)), TStartSchritt::Weiter);
    EXPECT_EQ(ErstelleDatenordner(), TStartSchritt::Weiter);
    EXPECT_TRUE(QFileInfo(DBPath).isDir());

    // A path below a file can never become a folder: a message, then the end.
    const QString datei = m_roots.path(QStringLiteral("datei"));
    WriteTestFile(datei, "x");
    DBPath = datei + QStringLiteral("/DB");
    // Two answers in the order of the boxes: Ignore for the question about the missing folder, OK
    // for the message that it cannot be created.
    m_dialogs.answer(ui::mrIgnore).answer(ui::mrOk);
    ASSERT_EQ(PruefeBekanntenDatenordner(kontext(kWin7)), TStartSchritt::Weiter);
    EXPECT_EQ(ErstelleDatenordner(), TStartSchritt::Beenden);
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Der Datenordner ") + DBPath));
    EXPECT_TRUE(logged(QStringLiteral("Der Datenordner ") + DBPath +
                       QStringLiteral(" kann nicht erstellt werden.\rMirvelo wird beendet, ohne etwas zu verändern.")));
}

TEST_F(Datenordner, NoDocumentsFolderEndsTheStart)
{
    const QString datei = m_roots.path(QStringLiteral("keinordner"));
    WriteTestFile(datei, "x");
    // The documents folder now points to a plain file, so no data folder can be made below it.
    // DBPath has to stay empty then.
    qputenv("MIRVELO_DOCUMENTS_DIR", QFile::encodeName(datei));
    m_dialogs.answer(ui::mrOk);
    EXPECT_EQ(SetzeStandardDatenordner(kontext(kWin7)), TStartSchritt::Beenden);
    EXPECT_TRUE(DBPath.isEmpty());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.asked()[0].text.startsWith(QStringLiteral("Es war nicht leider möglich")));
}

TEST_F(Datenordner, OldSystemsUseTheProgramFolderOrLetTheUserChoose)
{
    // An administrator gets the folder below the program.
    EXPECT_EQ(SetzeStandardDatenordner(kontext(kWinXP, true)), TStartSchritt::Weiter);
    // cleanPath brings the joined path into the normalized form in which DBPath is expected.
    EXPECT_EQ(DBPath, QDir::cleanPath(ProgPath + QStringLiteral("Database")));
    EXPECT_TRUE(QFileInfo(DBPath).isDir());
    EXPECT_TRUE(m_dialogs.asked().empty());

    // Anyone else chooses; here the documents folder.
    DBPath.clear();
    // Registered before the call, as the form runs modally inside SetzeStandardDatenordner. The
    // first radio button chooses the documents folder, hence Auswahl 1 and the same path and
    // LocalIni 2 as on a newer system.
    m_dialogs.onModal(QStringLiteral("TDBSetupF"), [](QDialog& form) {
        EXPECT_TRUE(DBSetup.Text.startsWith(QStringLiteral("Mirvelo konnte den Standard-Datenordner ")));
        EXPECT_TRUE(DBSetup.Text.contains(QStringLiteral("\r\nDiese Einstellung kann")));
        form.findChild<QRadioButton*>(QStringLiteral("RBAuswahl1"))->setChecked(true);
        form.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
    });
    EXPECT_EQ(SetzeStandardDatenordner(kontext(kWinXP)), TStartSchritt::Weiter);
    EXPECT_EQ(DBPath, docsDB());
    EXPECT_EQ(DBSetup.Auswahl, 1);
    EXPECT_EQ(LocalIni, 2);
    EXPECT_TRUE(logged(QStringLiteral("OS:  Windows XP")));

    // Quitting the choice ends the start with the window hidden.
    DBPath.clear();
    // Cancelling the form leaves no folder to work with, so the result is Beenden and the callback
    // that sets m_hidden must have been called.
    m_dialogs.onModal(QStringLiteral("TDBSetupF"), [](QDialog& form) {
        form.findChild<QPushButton*>(QStringLiteral("BBAbbruch"))->click();
    });
    EXPECT_EQ(SetzeStandardDatenordner(kontext(kWinXP)), TStartSchritt::Beenden);
    EXPECT_TRUE(m_hidden);
}

// WindowsVersionText writes into the text passed in and leaves it alone for a version it does not
// know. Each case therefore starts with "vorher": 6.1 replaces it with the Windows 7 line, while
// 6.2 and 10.0 must still show it.
TEST(WindowsVersion, TextsOfTheKnownVersions)
{
    const struct {
        int major, minor;
        const char* text;
    } faelle[] = {
        {5, 0, "OS:  Windows 2000"}, {5, 1, "OS:  Windows XP"}, {6, 0, "OS:  Windows Vista"},
        {6, 1, "OS:  Windows 7"},    {10, 0, "vorher"},         {6, 2, "vorher"},
    };
    for (const auto& f : faelle) {
        QString text = QStringLiteral("vorher");
        WindowsVersionText(win::MakeVersion(f.major, f.minor), text);
        EXPECT_EQ(text, QString::fromUtf8(f.text));
    }
}
