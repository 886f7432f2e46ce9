/*
 * Checks the printed task list and the print of a single note, driven through the same menu
 * handlers and dialogs a user would go through. TestDialogs holds handlers that run when a dialog
 * of a given name opens, so a test first registers what shall happen in the setup dialog and the
 * preview and then calls the menu function. The handlers set the choices, press the buttons and
 * close the dialogs. Afterwards the tests look at the global print settings, at the rows left in
 * the module's print query and, where poppler is installed, at the words of the saved PDF.
 */
#include "output/ModulListeDruck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/PdfLesen.h"
#include "tests/support/TestSupport.h"

namespace {

class ModulListeDruckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        win::SetFakeNow(QDateTime(QDate(2010, 2, 1), QTime(12, 0)));
        ResetGlobals();
        ResetModulFlags();
        // The database folder, sort orders and field lists are all set before TKRTermin is created
        // and opens its queries.
        DBPath = m_roots.dataDir();
        SortierungTask = TSortierungTermin();
        SortierungNote = TSortierungTermin();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
        BuildTaskIndexFelder();
        m_dialogs = std::make_unique<TestDialogs>();
        m_modul = std::make_unique<TKRTermin>();
        m_modul->OpenTaskQuery();
        m_modul->OpenNoteQuery();
        ASSERT_TRUE(m_pdfDir.isValid());
    }

    void TearDown() override
    {
        // The module goes first, while the dialog script, the fixed clock and the test user are
        // still in place.
        m_modul.reset();
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    void aufgabe(const char* text, QDate start, QDate ende, const char* prioritaet = "3=Normal wichtig")
    {
        db::Query& q = m_modul->QTask;
        q.Append();
        q.FieldByName(QStringLiteral("Aufgabe")).SetAsString(QString::fromUtf8(text));
        q.FieldByName(QStringLiteral("Prioritaet")).SetAsString(QString::fromUtf8(prioritaet));
        // An invalid date leaves the field unset, which is how the tests make a task without start
        // or end.
        if (start.isValid())
            q.FieldByName(QStringLiteral("StartDat")).SetAsDateTime(start.startOfDay());
        if (ende.isValid())
            q.FieldByName(QStringLiteral("EndDat")).SetAsDateTime(ende.startOfDay());
        TaskPostByUser = true;
        q.Post();
    }

    void notiz(const char* text, const char* bemerk)
    {
        db::Query& q = m_modul->QNote;
        q.Append();
        q.FieldByName(QStringLiteral("Notiz")).SetAsString(QString::fromUtf8(text));
        q.FieldByName(QStringLiteral("Bemerk")).SetAsString(QString::fromUtf8(bemerk));
        q.FieldByName(QStringLiteral("Kategorie")).SetAsString(QStringLiteral("Privat"));
        q.FieldByName(QStringLiteral("WVorlage")).SetAsDateTime(QDate(2010, 5, 4).startOfDay());
        NotePostByUser = true;
        q.Post();
    }

    // The texts of a print copy's column, in its order.
    static QStringList spalte(db::Query& q, const QString& feld)
    {
        QStringList werte;
        for (q.First(); !q.Eof(); q.Next())
            werte << q.FieldByName(feld).AsString();
        return werte;
    }

    // The preview saves a PDF and closes.
    void vorschauAlsPdf(const QString& pdf)
    {
        // This only registers the handler, so it has to be called before the click that opens the
        // preview. pdf is captured by value because the handler runs after this method has
        // returned. The file name is queued before BBPdf is clicked, since the click asks for it.
        m_dialogs->onModal(QStringLiteral("ReportPreview"), [this, pdf](QDialog& p) {
            m_dialogs->answerText(pdf);
            p.findChild<QAbstractButton*>(QStringLiteral("BBPdf"))->click();
            p.reject();
        });
    }

    TestRoots m_roots;
    QTemporaryDir m_pdfDir;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRTermin> m_modul;
};

TEST_F(ModulListeDruckTest, TaskRangeTakesMarchAndTheUndatedAndLeavesTheWindowFilter)
{
    // For 1 to 31 March a start or an end date within the range is enough, as the first two tasks
    // show. Februar ends on the 28th and Nur April starts on 2 April, so both drop out, and the
    // undated task comes in through CBAddAllEmpty.
    aufgabe("Start im Maerz", {2010, 3, 5}, {});
    aufgabe("Ende im Maerz", {2010, 2, 1}, {2010, 3, 20});
    aufgabe("Februar", {2010, 2, 1}, {2010, 2, 28});
    aufgabe("Ohne Datum", {}, {});
    aufgabe("Nur April", {2010, 4, 2}, {});
    // The window's quick filter is on the print copy too; a range print ignores it.
    db::Query& p = m_modul->QTaskPrint;
    // Applied to the print, this filter would leave only Februar, the very task that the range
    // shuts out.
    p.SetFilter(QStringLiteral("(Aufgabe = 'Feb*')"));
    p.SetFiltered(true);

    const QString pdf = m_pdfDir.filePath(QStringLiteral("aufgaben.pdf"));
    m_dialogs->onModal(QStringLiteral("TTaskListSelectF"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Aufgabenlisten-Setup"));
        auto* ohne = d.findChild<QCheckBox*>(QStringLiteral("CBAddAllEmpty"));
        // The box for undated tasks can be used only once the date range is chosen.
        EXPECT_FALSE(ohne->isEnabled());
        d.findChild<QRadioButton*>(QStringLiteral("RBDatum"))->setChecked(true);
        EXPECT_TRUE(ohne->isEnabled());
        ohne->setChecked(true);
        d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2010, 3, 1));
        d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2010, 3, 31));
        for (QRadioButton* b : d.findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("Nach Aufgaben"))
                b->setChecked(true);
        vorschauAlsPdf(pdf);
        d.findChild<QAbstractButton*>(QStringLiteral("BBOk"))->click();
        // Ends the setup dialog in case the print left it open, so that the menu call below can
        // return.
        d.reject();
    });
    miModulListeClick(TTabelle::Aufgaben, nullptr);
    EXPECT_EQ(ModalStatus, 400);
    // The choices made in the dialog stay in TaskDruck after it has closed.
    EXPECT_EQ(TaskDruck.Zeitraum, 1);
    EXPECT_EQ(TaskDruck.Sortierfolge, 1);
    EXPECT_TRUE(p.Filtered());
    // The quick filter is still on after the print, so it has to be switched off to read the rows
    // that the range selected, sorted by task text.
    p.SetFiltered(false);
    EXPECT_EQ(spalte(p, QStringLiteral("Aufgabe")),
              QStringList({QStringLiteral("Ende im Maerz"), QStringLiteral("Ohne Datum"), QStringLiteral("Start im Maerz")}));
    if (HavePoppler()) {
        const auto words = PdfWords(pdf);
        EXPECT_EQ(PdfPageCount(pdf), 1);
        const auto titel = PdfFind(words, QStringLiteral("Aufgabenliste"));
        ASSERT_EQ(titel.size(), 1u);
        const auto ende = PdfFind(words, QStringLiteral("Ende"));
        const auto start = PdfFind(words, QStringLiteral("Start"));
        ASSERT_EQ(ende.size(), 1u);
        // Startdatum in the column head must not count as a hit, so this relies on PdfFind taking
        // whole words.
        ASSERT_EQ(start.size(), 1u);
        EXPECT_LT(ende[0].mm.top(), start[0].mm.top());
        // The task column starts 72 mm right of the priority column.
        const auto prio = PdfFind(words, QStringLiteral("3=Normal"));
        ASSERT_FALSE(prio.empty());
        // The priority column starts at 4 mm of the band and the task column at 72, which leaves
        // 68 mm between their texts.
        EXPECT_NEAR(ende[0].mm.left() - prio[0].mm.left(), 68, 0.5);
        EXPECT_FALSE(PdfFind(words, QStringLiteral("AUFGABE")).empty()); // sorted by the caption
        EXPECT_TRUE(PdfFind(words, QStringLiteral("Februar")).empty());
    }
}

TEST_F(ModulListeDruckTest, AsShownInInputOrderSaysSoAndPrintsEachPress)
{
    // Entered against the alphabet, so that input order and sorting by name can be told apart.
    aufgabe("Zweite", {}, {});
    aufgabe("Erste", {}, {});
    // The setup dialog then stays open after a print, so BBOk can be pressed twice. Each press
    // opens a preview, and BBCancel ends the dialog.
    Optionen.CloseListBeforePrint = false;
    int vorschauen = 0;
    m_dialogs->onModal(QStringLiteral("ReportPreview"), [&](QDialog& p) {
        ++vorschauen;
        p.reject();
    });
    m_dialogs->onModal(QStringLiteral("TTaskListSelectF"), [&](QDialog& d) {
        auto* ok = d.findChild<QAbstractButton*>(QStringLiteral("BBOk"));
        ok->click();
        ok->click();
        d.findChild<QAbstractButton*>(QStringLiteral("BBCancel"))->click();
    });
    miModulListeClick(TTabelle::Aufgaben, nullptr);
    EXPECT_EQ(vorschauen, 2);
    EXPECT_EQ(spalte(m_modul->QTaskPrint, QStringLiteral("Aufgabe")),
              QStringList({QStringLiteral("Zweite"), QStringLiteral("Erste")}));

    report::Report r = BuildModulListe(TTabelle::Aufgaben, std::make_shared<report::DataSetRows>(m_modul->QTaskPrint), 2,
                                       QStringLiteral("Datens\u00e4tze,  sortiert nach: Eingabereihenfolge"));
    const report::PageModel m = report::Layout(r);
    ASSERT_EQ(m.pageCount(), 1);
    const auto summe = m.find(r, QStringLiteral("QRLabelSumme"));
    ASSERT_EQ(summe.size(), 1u);
    EXPECT_EQ(summe[0].second.text, QStringLiteral("Datens\u00e4tze,  sortiert nach: Eingabereihenfolge"));
    // Heads at 4, 25, 49 and 72 mm of the band, with the fields' captions.
    const struct { const char* name; double x; const char* text; } koepfe[] = {
        {"QRLabelPrioritaet", 4, "Priorit\u00e4t"}, {"QRLabelStartdat", 25, "Startdatum"},
        {"QRLabelEnddat", 49, "Enddatum"}, {"QRLabelAufgabe", 72, "Aufgabe"}};
    for (const auto& k : koepfe) {
        SCOPED_TRACE(k.name);
        const auto items = m.find(r, QLatin1String(k.name));
        ASSERT_EQ(items.size(), 1u);
        // Item positions count from the page edge, so the left margin is taken off to get the
        // place within the band.
        EXPECT_NEAR(items[0].second.mm.left() - r.page.leftMm, k.x, 0.01);
        EXPECT_EQ(items[0].second.text, QString::fromUtf8(k.text));
    }
}

TEST_F(ModulListeDruckTest, CurrentNoteNamesItsNoteAndPrintsItsPage)
{
    notiz("Einkauf", "Milch und Brot");
    notiz("Anruf", "Bei Frau Sommer");
    // Two notes were appended, so the cursor is moved to make Einkauf the current one.
    m_modul->QNote.First();
    const QString pdf = m_pdfDir.filePath(QStringLiteral("notiz.pdf"));
    m_dialogs->onModal(QStringLiteral("TNoteListSelectSingleF"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Notizdruck - Einkauf"));
        // ModalStatus is 651 while the dialog is open and 600 once the menu call has returned.
        EXPECT_EQ(ModalStatus, 651);
        vorschauAlsPdf(pdf);
        // No reject follows here, because with CloseListBeforePrint set the dialog closes itself.
        d.findChild<QAbstractButton*>(QStringLiteral("BBOk"))->click();
    });
    Optionen.CloseListBeforePrint = true;
    miAktuelleNotiz1Click(nullptr);
    EXPECT_EQ(ModalStatus, 600);
    EXPECT_EQ(m_modul->QNotePrint.RecordCount(), 1);
    if (HavePoppler()) {
        const auto words = PdfWords(pdf);
        EXPECT_EQ(PdfPageCount(pdf), 1);
        EXPECT_FALSE(PdfFind(words, QStringLiteral("Notizdruck")).empty());
        EXPECT_FALSE(PdfFind(words, QStringLiteral("Brot")).empty());
        EXPECT_FALSE(PdfFind(words, QStringLiteral("04.05.2010")).empty());
        // Sommer stands only in the other note, so finding it would mean that more than the
        // current one was printed.
        EXPECT_TRUE(PdfFind(words, QStringLiteral("Sommer")).empty());
        const auto label = PdfFind(words, QStringLiteral("Kategorie:"));
        const auto wert = PdfFind(words, QStringLiteral("Privat"));
        ASSERT_EQ(label.size(), 1u);
        ASSERT_EQ(wert.size(), 1u);
        EXPECT_NEAR(wert[0].mm.left() - label[0].mm.left(), 36, 0.5);
    }
}

TEST_F(ModulListeDruckTest, ACurrentNoteThatIsGoneSaysSo)
{
    notiz("Einkauf", "Milch");
    m_modul->QNote.First();
    {
        // The row is deleted through a separate query, behind the back of QNote, which was placed
        // on it before. The block ends that query before the print starts.
        db::Query weg;
        weg.SetDatabaseName(DBPath);
        weg.SQL().SetText(QStringLiteral("DELETE FROM mvnote.db"));
        weg.ExecSQL();
    }
    // PrintAktuelleNotiz is called directly, without the setup dialog, so the test sets this flag
    // itself.
    NoteDruck.EinzelDruckOK = true;
    m_dialogs->answer(ui::mrOk);
    PrintAktuelleNotiz(nullptr);
    // The missing note is reported in a single message, which the mrOk queued above answers.
    ASSERT_EQ(m_dialogs->asked().size(), 1u);
    EXPECT_TRUE(m_dialogs->asked()[0].text.startsWith(QStringLiteral("Die Notiz konnte nicht gedruckt werden.")));
}

} // namespace
