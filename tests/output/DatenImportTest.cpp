/*
 * Runs the CSV import from the file chooser to the stored rows and checks what the user is asked,
 * what lands in the table and what lands in the list of rejected records. A test first queues the
 * answers and registers handlers for the modal dialogs, then starts RunImport, which works through
 * them before it returns. The results are read back from the address table and from the globals
 * ImportZaehler, ImportFehlerListe and LetzterImport. Because these globals outlive a test, the
 * fixture resets the list and LetzterImport before each one.
 */
#include "output/DatenImport.h"

#include <QDir>
#include <QStringEncoder>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/ModulFenster.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "output/CSVImportU.h"
#include "output/ImportFehlerForm.h"
#include "output/ImportForm.h"
#include "output/TransferArten.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "platform/win/SpecialFolders.h"
#include "tests/support/TestSupport.h"

namespace {

// GoogleTest builds a new fixture for each test, so the roots, the dialog script and m_tabelle
// start fresh, while the globals that the import works on have to be reset by hand in SetUp.
class DatenImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test goes on to write into roots
        // that could not be made.
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        ResetGlobals();
        ResetModulFlags();
        // The queries and CreateTabelle below go through DBPath, so it has to point into the
        // test's own data folder before a table is made.
        DBPath = m_roots.dataDir();
        SetTerminFelderDefault();
        // The tests count entries from an empty list: its first entry is the control record with
        // the column names, the rejected records follow. One rejected record therefore means a
        // size of 2.
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
        LetzterImport = {};
    }

    void TearDown() override { SetTestUserName({}); }

    // Imports the bytes as a file through the address command, every column
    // linked by "Automatisch verknüpfen"; answers the summary (and, with
    // rejected records, no to their list; OK to a note on the encoding;
    // danach, when given, to one more question after them).
    // The table's rows in the columns.
    QList<QStringList> importiere(const QByteArray& bytes, const QStringList& spalten, bool mitAbbruch, bool mitHinweis = false,
                                  std::optional<int> danach = std::nullopt)
    {
        // The table is made once per test, so a second call adds to the rows of the first. Callers
        // then look only at the new ones with mid() or last().
        if (!m_tabelle) {
            db::Query q;
            EXPECT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
            m_tabelle = true;
        }
        SetFelderDefault(FelderListe);
        const QString datei = m_roots.path(QStringLiteral("docs/import.csv"));
        WriteTestFile(datei, bytes);
        // Answers are queued in the order in which the import asks: file name, note on the
        // encoding, summary, list of rejected records, then the additional question. Queuing them
        // in another order would give a question the wrong answer.
        m_dialogs.answerText(datei);
        if (mitHinweis)
            m_dialogs.answer(ui::mrOk);
        // The handler runs inside RunImport while the form is open. It links the columns before
        // pressing OK, and the cast relies on the dialog name it was registered under.
        m_dialogs.onModal(QStringLiteral("TImportF"), [&](QDialog& d) {
            auto& f = static_cast<TImportF&>(d);
            f.FormShow();
            f.BBAutoClick();
            f.BBOkClick();
        });
        m_dialogs.answer(ui::mrOk);
        if (mitAbbruch)
            m_dialogs.answer(ui::mrNo);
        if (danach)
            m_dialogs.answer(*danach);
        RunImport(TransferArt::Adressen, nullptr);
        // An answer left over means that an expected question never came, so mitAbbruch,
        // mitHinweis and danach also check that their question was asked.
        EXPECT_TRUE(m_dialogs.allAnswersUsed());
        db::Query r;
        r.SetDatabaseName(DBPath);
        // Sorting by Nr gives the rows a fixed order, which the callers need to compare whole
        // lists.
        r.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nr"));
        r.Open();
        QList<QStringList> zeilen;
        for (r.First(); !r.Eof(); r.Next()) {
            QStringList z;
            for (const QString& s : spalten)
                z << r.FieldByName(s).AsString();
            zeilen << z;
        }
        return zeilen;
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
    bool m_tabelle = false;
};

// The dialog handler samples the reminder timer in the middle of the import and then cancels, so
// the test also covers that the timer resumes when nothing was imported.
TEST_F(DatenImportTest, TheAppointmentImportPausesTheReminder)
{
    auto modul = std::make_unique<TKRTermin>();
    ASSERT_TRUE(modul->TTReminder->isActive());
    const QString datei = m_roots.path(QStringLiteral("docs/termine.csv"));
    WriteTestFile(datei, "TerminArt;TerminDat\r\nZahnarzt;01.03.2010\r\n");
    m_dialogs.answerText(datei);
    // Starts as true so that the check below fails if the dialog never opens and the handler never
    // runs.
    bool liefWaehrend = true;
    m_dialogs.onModal(QStringLiteral("TImportF"), [&](QDialog& d) {
        liefWaehrend = modul->TTReminder->isActive();
        d.reject();
    });
    RunImport(TransferArt::Termine, nullptr);
    // The chooser started in the documents folder and listed the file
    // under its first filter entry.
    const ui::Asked& wahl = m_dialogs.asked().front();
    ASSERT_EQ(wahl.what, QStringLiteral("open"));
    EXPECT_EQ(wahl.folder, win::SpecialFolder(win::Folder::Documents));
    EXPECT_FALSE(wahl.filter.contains(QLatin1Char('|'))) << wahl.filter.toStdString();
    // Lists the chooser's folder with the patterns of the first filter entry, the part before the
    // first ";;", to show that the user would see the file without changing the filter.
    EXPECT_TRUE(QDir(wahl.folder)
                    .entryList(ui::DateiMuster(wahl.filter.section(QStringLiteral(";;"), 0, 0)), QDir::Files)
                    .contains(QStringLiteral("termine.csv")))
        << wahl.filter.toStdString();
    EXPECT_FALSE(liefWaehrend);
    EXPECT_TRUE(modul->TTReminder->isActive());
    EXPECT_FALSE(modul->QTReminder.Active());
}

// Two error lists are shown in one call of ShowImportFehlerListe: the first handler run starts a
// direct import from the record's dialog, and that import brings up the list a second time.
TEST_F(DatenImportTest, ADirectImportShowsItsNewListAfterTheOldOneClosed)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
    // An address line without name or company is rejected, by the import and again by the direct import.
    LetzterImport.art = TransferArt::Adressen;
    LetzterImport.ordner = DBPath;
    // The second line has an empty Nachname and only a town, which is what gets it rejected.
    LetzterImport.zeilen = {QStringLiteral("Nachname;Ort"), QStringLiteral(";Bonn")};
    LetzterImport.felder = {{QStringLiteral("Nachname"), {}, QStringLiteral("Nachname"), true},
                            {QStringLiteral("Ort"), {}, QStringLiteral("Ort"), true}};
    ASSERT_EQ(ImportCSV(LetzterImport), ImportEnde::Fertig);
    // The control record plus the one rejected line.
    ASSERT_EQ(ImportFehlerListe.size(), 2);

    int gezeigt = 0;
    bool ersteOffen = false;
    // A QPointer becomes null when its dialog is destroyed, so it can be asked about the first
    // window without touching a dangling pointer.
    QPointer<QDialog> erste;
    m_dialogs.onModal(QStringLiteral("TImportFehlerF"), [&](QDialog& d) {
        ++gezeigt;
        if (gezeigt > 1) {
            // The old window is gone before the new one shows, with the new entry too.
            ersteOffen = !erste.isNull();
            EXPECT_EQ(static_cast<TImportFehlerF&>(d).AnzahlAbgebrochen, 2);
            d.reject();
            return;
        }
        erste = &d;
        auto& liste = static_cast<TImportFehlerF&>(d);
        liste.MarkEntry(1);
        // Has to be registered before BBEditClick, which opens this dialog and returns only after
        // it has closed.
        m_dialogs.onModal(QStringLiteral("TFehlerDatensatzF"), [&](QDialog& e) {
            // Summary OK, then Ja to see the list.
            m_dialogs.answer(ui::mrOk).answer(ui::mrYes);
            e.findChild<QPushButton*>(QStringLiteral("BBDirektImport"))->click();
        });
        liste.BBEditClick();
    });
    ShowImportFehlerListe(nullptr);
    // ersteOffen starts as false, so its check means something only if the list really came up a
    // second time.
    EXPECT_EQ(gezeigt, 2);
    EXPECT_FALSE(ersteOffen);
    // The record was sent again unchanged and rejected again: control record, first rejection,
    // second rejection.
    EXPECT_EQ(ImportFehlerListe.size(), 3);
}

// With a tiny read size the parser must carry quotes, line ends and line numbers over from one
// piece to the next, and still report the right line for the stray quote.
TEST_F(DatenImportTest, TheAddressCommandImportsItsFileReadInPieces)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
    SetFelderDefault(FelderListe);
    // Windows-1252, many read pieces long: quoted line ends and a stray quote fall on their bounds.
    QByteArray text = "Nachname;Ort\r\n";
    for (int i = 0; i < 40; ++i)
        text += "Name" + QByteArray::number(i) + ";\"Bad\r\nM\xFCnster\"\r\n";
    text += "\"Lose;x\r\nLetzte;Ulm\r\n";
    const QString datei = m_roots.path(QStringLiteral("docs/adressen.csv"));
    WriteTestFile(datei, text);
    const qsizetype bytesVorher = CSVLeseBytes;
    // The records are 22 or 23 bytes long, so bounds every 16 bytes fall on a different spot from
    // one record to the next. The size is a global and is put back before the first check that
    // could end the test early.
    CSVLeseBytes = 16;
    m_dialogs.answerText(datei);
    QString titel;
    m_dialogs.onModal(QStringLiteral("TImportF"), [&](QDialog& d) {
        auto& f = static_cast<TImportF&>(d);
        f.FormShow();
        titel = f.windowTitle();
        f.BBAutoClick();
        f.BBOkClick();
    });
    m_dialogs.answer(ui::mrOk).answer(ui::mrNo); // the summary; the rejected list not now
    RunImport(TransferArt::Adressen, nullptr);
    CSVLeseBytes = bytesVorher;
    // 40 records with a quoted line end, the one with the stray quote and the last one make 42. Of
    // these 41 are stored and one is rejected.
    EXPECT_TRUE(titel.endsWith(QStringLiteral("(42 Importdatensätze)"))) << titel.toStdString();
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 41);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 1);
    ASSERT_EQ(ImportFehlerListe.size(), 2);
    EXPECT_EQ(ImportFehlerListe[0], QStringLiteral("{* Abbruchart - Abbruchgrund  (Erste Zeile = Steuerdatensatz) *}NACHNAME;ORT"));
    EXPECT_TRUE(ImportFehlerListe[1].contains(QStringLiteral("Anführungszeichen in Zeile 82 nicht geschlossen")));
    // The direct import of a corrected record keeps the header, not the file.
    EXPECT_EQ(LetzterImport.zeilen, QStringList{QStringLiteral("Nachname;Ort")});
    EXPECT_FALSE(LetzterImport.datei);
    db::Query r;
    r.SetDatabaseName(DBPath);
    r.SQL().Add(QStringLiteral("SELECT Nachname, Ort FROM krdaten.db ORDER BY Nr"));
    r.Open();
    // The line end inside the quotes is stored as part of the value, and the byte FC has become ü.
    EXPECT_EQ(r.FieldByName(QStringLiteral("Ort")).AsString(), QStringLiteral("Bad\r\nMünster"));
    // The record after the stray quote is still imported, so the open quote did not swallow the
    // rest of the file.
    r.Last();
    EXPECT_EQ(r.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Letzte"));
}

// The number of lines in a quoted field must not decide whether its quote counts as stray: six
// lines in a file of four columns are still one value.
TEST_F(DatenImportTest, AQuotedFieldOverLinesIsOneValueAndAStrayQuoteCostsOneRecord)
{
    const QStringList spalten{QStringLiteral("Nachname"), QStringLiteral("Vorname"), QStringLiteral("Ort")};
    // A memo of more lines than the file has columns.
    EXPECT_EQ(importiere("Nachname;Vorname;Ort;Bemerkung\r\nEins;\"a\r\nb\r\nc\r\nd\r\ne\r\nf\";Ulm;x\r\nZwei;b;Bonn;y\r\n", spalten, false),
              (QList<QStringList>{{"Eins", "a\r\nb\r\nc\r\nd\r\ne\r\nf", "Ulm"}, {"Zwei", "b", "Bonn"}}));
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 2);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 0);

    // Two stray quotes: each costs its own line, every data line is
    // stored or rejected, and no stored value holds another line.
    const QList<QStringList> z =
        importiere("Nachname;Vorname;Ort;Bemerkung\r\nEins;\"kaputt;Ulm;x\r\nZwei;z;Bonn;y\r\nDrei;\"auch;Essen;z\r\n"
                   "Vier;v;Kiel;w\r\nF\xC3\xBCnf;f;Hof;q\r\n",
                   spalten, true);
    // The first two rows come from the import above.
    EXPECT_EQ(z.mid(2), (QList<QStringList>{{"Zwei", "z", "Bonn"}, {"Vier", "v", "Kiel"}, {"Fünf", "f", "Hof"}}));
    // Three and not five: the counters start again with each import.
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 3);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 2);
    ASSERT_EQ(ImportFehlerListe.size(), 3);
    EXPECT_TRUE(ImportFehlerListe[1].contains(QStringLiteral("Anführungszeichen in Zeile 2 nicht geschlossen")));
    // The rejected record keeps its fields, without the stray quote.
    EXPECT_TRUE(ImportFehlerListe[1].endsWith(QStringLiteral("*}Eins;kaputt;Ulm;x"))) << ImportFehlerListe[1].toStdString();
    EXPECT_TRUE(ImportFehlerListe[2].contains(QStringLiteral("Anführungszeichen in Zeile 4 nicht geschlossen")));
    EXPECT_TRUE(ImportFehlerListe[2].endsWith(QStringLiteral("*}Drei;auch;Essen;z"))) << ImportFehlerListe[2].toStdString();
}

TEST_F(DatenImportTest, TheQuestionForANewOverviewIsOneSentenceAndAQuestion)
{
    // The box wraps the sentence; a line break of its own after
    // "hinzugefügt," left a line of that word alone.
    int neu = 0;
    // The hook stands in for building the overview and counts the calls. It holds a reference to a
    // local variable, so it is emptied again before the test ends.
    UebersichtNeuHook() = [&neu] { ++neu; };
    importiere("Nachname;Ort\r\nNeu;Bonn\r\n", {QStringLiteral("Nachname")}, false, false, ui::mrYes);
    UebersichtNeuHook() = {};
    EXPECT_EQ(neu, 1);
    // back() needs at least one entry, so an empty list has to end the test here.
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_EQ(m_dialogs.asked().back().text,
              QStringLiteral("Durch den Importvorgang wurden möglicherweise neue Daten hinzugefügt, sodass die derzeitige "
                             "Gesamtübersicht nicht dem aktuellen Stand entspricht.\r\r"
                             "Möchten Sie jetzt eine neue Gesamtübersicht erstellen lassen?"));
}

// The day has to be accepted although the current year has no 29 February. It is stored with the
// year 2000, a leap year, and the text form gets its final dot even where the file left it out.
TEST_F(DatenImportTest, ANameDayOnTheTwentyNinthOfFebruaryIsStored)
{
    win::SetFakeNow(QDateTime(QDate(2027, 3, 1), QTime(9, 0))); // a common year
    const QList<QStringList> z = importiere("Nachname;Namenstag\r\nNTeins;29.02\r\nNTzwei;24.06.\r\n",
                                            {QStringLiteral("Namenstag"), QStringLiteral("NTS"), QStringLiteral("NTSi")}, false);
    // Gives the real clock back to the tests that follow.
    win::SetFakeNow(std::nullopt);
    // The numbers match the days passed since 1 January 2000: 31 + 28 = 59 for 29 February and 31
    // + 29 + 31 + 30 + 31 + 23 = 175 for 24 June.
    EXPECT_EQ(z, (QList<QStringList>{{"29.02.2000", "29.02.", "59"}, {"24.06.2000", "24.06.", "175"}}));
}

TEST_F(DatenImportTest, UTF16IsReadAndAFileThatIsNotQuiteUTF8IsNamed)
{
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    // The encoder writes no byte order mark by default, so the test puts FF FE or FE FF in front
    // itself.
    EXPECT_EQ(importiere("\xFF\xFE" + QByteArray(le.encode(QStringLiteral("Nachname;Ort\r\nMüller;Köln\r\n"))), {QStringLiteral("Nachname"), QStringLiteral("Ort")}, false),
              (QList<QStringList>{{"Müller", "Köln"}}));
    EXPECT_EQ(importiere("\xFE\xFF" + QByteArray(be.encode(QStringLiteral("Nachname;Ort\r\nSüß;Öhringen\r\n"))),
                         {QStringLiteral("Nachname"), QStringLiteral("Ort")}, false)
                  .last(),
              (QStringList{"Süß", "Öhringen"}));
    // Neither UTF-16 file may bring up the note. The list is cleared afterwards so that the search
    // below sees only the messages of the mixed file.
    for (const ui::Asked& a : m_dialogs.asked())
        EXPECT_FALSE(a.what == QStringLiteral("message") && a.text.contains(QStringLiteral("Übereinstimmung"))) << a.text.toStdString();

    // UTF-8 beside a Windows-1252 byte: read as Windows-1252, and said so.
    m_dialogs.clearAsked();
    // The single byte F6 is not valid UTF-8, so the whole file is read as Windows-1252. The pair
    // C3 BC, a ü in UTF-8, then turns into the two characters Ã and ¼, while F6 becomes ö.
    EXPECT_EQ(importiere("Nachname;Ort\r\nM\xC3\xBCller;K\xF6ln\r\n", {QStringLiteral("Nachname"), QStringLiteral("Ort")}, false, true).last(),
              (QStringList{"MÃ¼ller", "Köln"}));
    bool gesagt = false;
    for (const ui::Asked& a : m_dialogs.asked())
        gesagt = gesagt || (a.what == QStringLiteral("message") && a.text.contains(QStringLiteral("Windows-1252")));
    EXPECT_TRUE(gesagt);
}

} // namespace
