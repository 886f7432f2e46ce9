/*
 * Tests the window commands whose work is done through hooks: printing, export, record copy and
 * import. The same tests run for the task and the note window; GetParam() picks the kind, and
 * art() then supplies its query, fields and flags. Lambdas in the global hook tables check their
 * arguments and play the part of the user or of the import. Window and test work on the same query
 * in m_modul, so a test can see where a command left the cursor.
 */
#include "tasksnotes/TaskNoteBefehle.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "core/DaMoTermin.h"
#include "core/DatenTransfer.h"
#include "core/Globals.h"
#include "core/ModulDialoge.h"
#include "core/ModulDruckSQL.h"
#include "core/ModulEditor.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tasksnotes/TaskNoteForm.h"
#include "tests/support/TestSupport.h"

namespace {

// The window's commands that other subsystems carry out, with stand-in
// hooks in place of the output subsystem.
class TaskNoteBefehleTest : public ::testing::TestWithParam<int> {
protected:
    // The hook tables, sort orders and flags are globals, so each test sets fresh ones instead of
    // taking over what the last one left. m_roots already exists here and has redirected the
    // folders, so DBPath can point into it.
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        ResetModulFlags();
        ModulDialoge = TModulDialoge();
        DatenTransferHooks() = TDatenTransferHooks();
        ModulDruckHooks() = TModulDruckHooks();
        DBPath = m_roots.dataDir();
        SortierungTask = TSortierungTermin();
        SortierungNote = TSortierungTermin();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
        m_dialogs = std::make_unique<TestDialogs>();
        m_modul = std::make_unique<TKRTermin>();
    }

    void TearDown() override
    {
        // The window was built on the module, so it goes first and the module after it. The hooks
        // are emptied because their lambdas refer to locals of a test that has ended.
        if (m_form) {
            m_form->hide();
            m_form.reset();
        }
        m_modul.reset();
        DatenTransferHooks() = TDatenTransferHooks();
        ModulDruckHooks() = TModulDruckHooks();
        TaskVerwaltung.Aktiv = NoteVerwaltung.Aktiv = false;
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    bool task() const { return GetParam() == 2; }
    const TTaskNoteArt& art() const { return task() ? TaskArt() : NoteArt(); }
    db::Query& q() { return art().Query(*m_modul); }
    QString datumsFeld() const { return task() ? QStringLiteral("StartDat") : QStringLiteral("WVorlage"); }

    // Posts one record and returns its Nr, read back after Post. Without a valid datum the date
    // field is not written, which the record copy test relies on.
    int add(const QString& text, const QString& kategorie, bool mark, const QDate& datum = QDate())
    {
        q().Append();
        q().FieldByName(art().TextFeld).SetAsString(text);
        q().FieldByName(QStringLiteral("Kategorie")).SetAsString(kategorie);
        q().FieldByName(QStringLiteral("Mark")).SetAsBoolean(mark);
        if (datum.isValid())
            q().FieldByName(datumsFeld()).SetAsDateTime(datum.startOfDay());
        *art().PostByUser = true;
        q().Post();
        return q().FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    TTaskNoteF& oeffnen()
    {
        m_form = std::make_unique<TTaskNoteF>(nullptr, *m_modul, art());
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        return *m_form;
    }

    TestRoots m_roots;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRTermin> m_modul;
    std::unique_ptr<TTaskNoteF> m_form;
};

// Without hooks an item exists but is disabled, and its command comes back empty. A second window,
// opened once the hooks are set, must have the list item enabled and reach them.
TEST_P(TaskNoteBefehleTest, MenuItemsRunTheirHooksAndStayDisabledWithout)
{
    const QString liste = task() ? QStringLiteral("miTaskliste1") : QStringLiteral("miNotizliste1");
    const auto item = [this](const QString& name) { return m_form->findChild<QAction*>(name); };
    {
        TTaskNoteF& f = oeffnen();
        for (const QString& name : {liste, QStringLiteral("TBPrint"), QStringLiteral("miDatensatzkopie1")}) {
            ASSERT_TRUE(item(name)) << name.toStdString();
            EXPECT_FALSE(item(name)->isEnabled()) << name.toStdString();
            EXPECT_FALSE(TaskNoteBefehl(f, name)) << name.toStdString();
        }
        m_form.reset();
    }

    // Starts with a value that neither window expects, so a hook that is not called fails the
    // check below.
    TTabelle gedruckt = TTabelle::Adressen;
    int notizen = 0;
    ModulDruckHooks().Liste = [&](TTabelle t, QWidget* w) {
        gedruckt = t;
        EXPECT_EQ(w, m_form.get());
    };
    ModulDruckHooks().AktuelleNotiz = [&](QWidget*) { ++notizen; };
    int format = 0;
    bool aktuell = false;
    DatenTransferHooks().Export = [&](TransferArt a, int fmt, bool nur, QWidget*) {
        EXPECT_EQ(a, task() ? TransferArt::Aufgaben : TransferArt::Notizen);
        format = fmt;
        aktuell = nur;
    };
    TTaskNoteF& f = oeffnen();
    ASSERT_TRUE(item(liste)->isEnabled());
    item(QStringLiteral("TBPrint"))->trigger();
    EXPECT_EQ(gedruckt, task() ? TTabelle::Aufgaben : TTabelle::Notizen);
    TaskNoteBefehl(f, QStringLiteral("miAktuellerExcelFormat"))();
    EXPECT_EQ(format, kExcelFormat);
    EXPECT_TRUE(aktuell);
    // The note window prints its current note from three places.
    for (const char* name : {"miAktuelleNotiz1", "pmiAktuelleNotiz1", "pmiNotizDrucken1"}) {
        SCOPED_TRACE(name);
        // The note window has all three actions and the task window none, so the hook counts to 3
        // or stays at 0.
        ASSERT_EQ(item(QLatin1String(name)) != nullptr, !task());
        if (!task())
            item(QLatin1String(name))->trigger();
    }
    EXPECT_EQ(notizen, task() ? 0 : 3);
}

// The hook plays the field selection: it takes all fields but Kategorie and confirms. Text and
// Mark must arrive in the new record. Kategorie stays null because it was left out, the date
// because the source has none, although that field was chosen.
TEST_P(TaskNoteBefehleTest, RecordCopyTakesTheChosenFieldsAndKeepsAnEmptyDateEmpty)
{
    add(QStringLiteral("Vorlage"), QStringLiteral("Büro"), true);
    TTaskNoteF& f = oeffnen();
    QString caption;
    DatenTransferHooks().Feldauswahl = [&](TransferArt, const QString& datensatz, QWidget*) {
        caption = datensatz;
        EXPECT_EQ(ModalStatus, art().ModalStatus + 6);
        TAdresskopie& kopie = task() ? Taskkopie : Notekopie;
        for (TEintrag& e : kopie.Felder)
            e.Auswahl = e.Feld != QStringLiteral("Kategorie");
        kopie.OK = true;
    };
    TaskNoteDatensatzkopie(f);
    EXPECT_EQ(caption, QStringLiteral("Vorlage"));
    ASSERT_EQ(q().State(), db::DataSetState::Insert);
    EXPECT_EQ(q().FieldByName(art().TextFeld).AsString(), QStringLiteral("Vorlage"));
    EXPECT_TRUE(q().FieldByName(QStringLiteral("Mark")).AsBoolean());
    EXPECT_TRUE(q().FieldByName(QStringLiteral("Kategorie")).IsNull());
    EXPECT_TRUE(q().FieldByName(datumsFeld()).IsNull());
}

// Beginn() has to lift the filter and the sort order for the import; Ende() has to bring back
// both, and the record the user was on.
TEST_P(TaskNoteBefehleTest, ImportRunsInInputOrderWithoutFilterAndPutsBothBack)
{
    // Entered out of alphabetical order, so a run still sorted by text would not pass for input
    // order.
    add(QStringLiteral("Beta"), QStringLiteral("Privat"), false);
    const int alpha = add(QStringLiteral("Alpha"), QStringLiteral("Privat"), false);
    add(QStringLiteral("Gamma"), QStringLiteral("Büro"), false);
    TTaskNoteF& f = oeffnen();
    const QString kategorie = art().Caption(QStringLiteral("Kategorie"));
    ASSERT_TRUE(f.Editor().SetSuchfilter(kategorie, QStringLiteral("Privat")));
    ASSERT_TRUE(q().Locate(QStringLiteral("nr"), alpha));
    const QString sortiert = art().Sortierung->Index;

    QStringList waehrend;
    DatenTransferHooks().Import = [&](TransferArt, QWidget*, const TImportRahmen& rahmen) {
        rahmen.Beginn();
        EXPECT_FALSE(f.Editor().Gefiltert());
        // This loop and the record added after it move the shared cursor away from Alpha, so
        // Ende() has to find it again.
        for (q().First(); !q().Eof(); q().Next())
            waehrend << q().FieldByName(art().TextFeld).AsString();
        // The import adds a record the filter shows, with the bulk flags as it sets them.
        *art().ReorgRunning = true;
        *art().EventsOn = false;
        q().Append();
        q().FieldByName(art().TextFeld).SetAsString(QStringLiteral("Neu"));
        q().FieldByName(QStringLiteral("Kategorie")).SetAsString(QStringLiteral("Privat"));
        q().Post();
        *art().ReorgRunning = false;
        *art().EventsOn = true;
        rahmen.Ende();
    };
    TaskNoteImport(f);
    EXPECT_EQ(waehrend, QStringList({QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    EXPECT_TRUE(f.Editor().Gefiltert());
    EXPECT_EQ(art().Sortierung->Index, sortiert);
    // The table now holds four records; the filter shows Beta, Alpha and Neu and hides Gamma.
    EXPECT_EQ(q().RecordCount(), 3);
    EXPECT_EQ(q().FieldByName(QStringLiteral("Nr")).AsInteger(), alpha);
}

// 2 runs the tests for the task window, 3 for the note window. The returned text ends the test's
// name, where gtest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fenster, TaskNoteBefehleTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("Aufgaben") : std::string("Notizen");
                         });

} // namespace
