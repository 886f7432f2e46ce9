/*
 * Tests the viewer windows for appointments, tasks and notes on records in a folder other than the
 * program's own. The fixture points the three global Verwaltung objects at that folder; a window
 * test registers a handler by window class name through onModal and then calls OpenModulViewer.
 * The handler runs while that call is still open, so it can drive the window, and what remains is
 * checked once the call has returned. Settings, clock and user name are global, so SetUp sets them
 * anew before a test.
 */
#include "viewers/ModulViewerForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QFont>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "core/DaMoTermin.h"
#include "core/FilterAusdruck.h"
#include "core/GitterKontrast.h"
#include "core/HelpContext.h"
#include "core/Globals.h"
#include "core/ModulEditor.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/HintPanel.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// The program's own folder and a further one beside it.
class ViewerTest : public ::testing::Test {
protected:
    // DBPath and the further folder's tables are ready before TKRTermin is created, and the DBPfad
    // loop comes after the resets so that they cannot undo it. The fixed clock and user make the
    // stamps predictable. If the ASSERT fails, gtest skips the test body but still runs TearDown,
    // whose resets accept empty pointers.
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        ResetModulFlags();
        DBPath = m_roots.dataDir();
        m_fremd = m_roots.path(QStringLiteral("fremd"));
        QDir().mkpath(m_fremd);
        CreateMissingTerminTables(m_fremd);
        SetTerminFelderDefault();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
        SetTerminViewerFelderDefault();
        SetTaskViewerFelderDefault();
        SetNoteViewerFelderDefault();
        m_dialogs = std::make_unique<TestDialogs>();
        m_modul = std::make_unique<TKRTermin>();
        for (TTerminVerwaltung* v : {&TerminViewerVerwaltung, &TaskViewerVerwaltung, &NoteViewerVerwaltung})
            v->DBPfad = m_fremd;
    }

    // The module goes while the dialogs, the fixed clock and the user name are still in force. The
    // folders of m_roots outlive it, since members are destroyed after TearDown.
    void TearDown() override
    {
        m_modul.reset();
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // Rows straight into the further folder's task table.
    void aufgaben(int anzahl)
    {
        // Nr is not given: the tests count on the rows being numbered from 1, so "Aufgabe 42" is
        // also Nr 42.
        auto db = db::Database::ForFolder(m_fremd);
        for (int i = 1; i <= anzahl; ++i)
            db->ExecSQL(QStringLiteral("INSERT INTO mvtask.db (Aufgabe, AStatus) VALUES (:a, 'Offen')"),
                        {{QStringLiteral("a"), QStringLiteral("Aufgabe %1").arg(i)}});
    }

    // Counts through a query of its own, so a row still being edited elsewhere is not included.
    // The table name is joined into the text because SQL parameters stand for values, not for
    // names.
    static int zeilen(const QString& ordner, const QString& tabelle)
    {
        db::Query z;
        z.SetDatabaseName(ordner);
        z.SQL().SetText(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabelle);
        z.Open();
        return z.FieldByName(QStringLiteral("n")).AsInteger();
    }

    TestRoots m_roots;
    QString m_fremd;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRTermin> m_modul;
};

TEST_F(ViewerTest, AppointmentOnFurtherFolderGetsNoIdAndStampsThere)
{
    // Numbering is switched on so that the empty TerminID below is due to the folder and not to
    // the switch.
    TerminNrGenerator.AutoTID = true;
    db::Query& q = m_modul->QTermin_MDBA;
    q.SetDatabaseName(m_fremd);
    q.SQL().SetLines({QStringLiteral("SELECT * FROM mvtermin.db"), QStringLiteral("WHERE"), QStringLiteral("(nr >= 1)"),
                      QStringLiteral("ORDER BY nr")});
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("TerminArt")).SetAsString(QStringLiteral("Zahnarzt"));
    TerminPostByUser = true;
    q.Post();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("TerminID")).AsString().isEmpty());
    EXPECT_EQ(q.FieldByName(QStringLiteral("AENDUSER")).AsString(), QStringLiteral("tester"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("TDS")).AsString(), QStringLiteral("10.03.2008"));
    EXPECT_EQ(zeilen(m_fremd, QStringLiteral("mvtermin.db")), 1);
    EXPECT_EQ(zeilen(DBPath, QStringLiteral("mvtermin.db")), 0);
}

// Goes from field name to caption to filter field, then to the expression. The same input is
// treated differently by kind and column: the task priority is trimmed and its stars collapse, "
// 3** " to '3*', while the note priority keeps them and gets one more, "3**" to '3***'. Aufgabe
// keeps its trailing blank, giving 'Bad *'.
TEST_F(ViewerTest, FilterExpressionsPerKind)
{
    const struct {
        const TModulViewerArt& art;
        QString feld, wert, ausdruck;
    } faelle[] = {
        {TaskViewerArt(), QStringLiteral("StartDat"), QStringLiteral("1.3"),
         QStringLiteral("(SDS = '01.03*') OR (SDS = '01.3*') OR (SDS = '1.3*')")},
        {TaskViewerArt(), QStringLiteral("Prioritaet"), QStringLiteral(" 3** "), QStringLiteral("(Prioritaet = '3*')")},
        {TaskViewerArt(), QStringLiteral("Aufgabe"), QStringLiteral("Bad "), QStringLiteral("(Aufgabe = 'Bad *')")},
        {NoteViewerArt(), QStringLiteral("Prioritaet"), QStringLiteral("3**"), QStringLiteral("(Prioritaet = '3***')")},
        {NoteViewerArt(), QStringLiteral("NStatus"), QStringLiteral("Off** "), QStringLiteral("(NStatus = 'Off*')")},
        {TerminViewerArt(), QStringLiteral("Startzeit"), QStringLiteral("9"), QString()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.feld.toStdString());
        const TModulFilterFeld feld = f.art.FilterFeld(f.art.Caption(f.feld));
        // An empty expected expression marks a row where just the column is checked: Startzeit has
        // to be filtered on SZS.
        if (f.ausdruck.isEmpty()) {
            EXPECT_EQ(feld.Spalte, QStringLiteral("SZS"));
            continue;
        }
        const QString ausdruck = ModulFilterAusdruck(feld, f.wert);
        // 1.3 becomes three alternatives, with day and month padded, only the day padded, or
        // neither. Their number and the absence of doubled stars are compared here.
        if (f.feld == QStringLiteral("StartDat")) {
            EXPECT_EQ(ausdruck.count(QStringLiteral("(SDS = ")), 3);
            EXPECT_FALSE(ausdruck.contains(QStringLiteral("**")));
        } else {
            EXPECT_EQ(ausdruck, f.ausdruck);
        }
    }
}

TEST_F(ViewerTest, LinkOpensOnItsRecordOrTheFirst)
{
    aufgaben(45);
    // Of the 45 rows, 42 exists, 0 means no target and 99 has no row; the last two have to land on
    // Nr 1.
    for (const int ziel : {42, 0, 99}) {
        SCOPED_TRACE(ziel);
        TaskViewerVerwaltung.GotoNr = ziel;
        // Stays -1 if the handler never runs, which matches neither expected number.
        int gezeigt = -1;
        m_dialogs->onModal(QStringLiteral("TTaskViewerF"), [&](QDialog& d) {
            d.show();
            auto& f = static_cast<TModulViewerF&>(d);
            gezeigt = f.Q().FieldByName(QStringLiteral("Nr")).AsInteger();
            EXPECT_TRUE(TaskViewerVerwaltung.Aktiv);
            EXPECT_EQ(TaskViewerFenster, &f);
        });
        EXPECT_TRUE(OpenModulViewer(nullptr, *m_modul, TaskViewerArt()));
        EXPECT_EQ(gezeigt, ziel == 42 ? 42 : 1);
        // The target is used up by one opening, otherwise the next would jump there again. The
        // active flag, the window pointer and ModalStatus must be back too, as the window they
        // describe is gone.
        EXPECT_EQ(TaskViewerVerwaltung.GotoNr, 0);
        EXPECT_FALSE(TaskViewerVerwaltung.Aktiv);
        EXPECT_EQ(TaskViewerFenster, nullptr);
        EXPECT_EQ(ModalStatus, 0);
    }
}

// The menu "Datei" names the record's addresses from the additional
// fields, each entry only when filled; "<Leer>" when a kind has none.
TEST_F(ViewerTest, FileMenuShowsTheRecordsLinks)
{
    // Zusatz1 holds no address and Zusatz2 does, so the first e-mail entry stays hidden and the
    // second carries the text: the entry's number follows the field's.
    db::Database::ForFolder(m_fremd)->ExecSQL(
        QStringLiteral("INSERT INTO mvtask.db (Aufgabe, AStatus, Zusatz1, Zusatz2) VALUES "
                       "('Sommerfest', 'Offen', 'Notiz', 'info@verein.de')"));
    m_dialogs->onModal(QStringLiteral("TTaskViewerF"), [&](QDialog& d) {
        d.show();
        auto* datei = d.findChild<QMenu*>(QStringLiteral("mmiDatei"));
        // A failing ASSERT leaves only the lambda; the test itself goes on after OpenModulViewer.
        ASSERT_NE(datei, nullptr);
        // The entries are filled on this signal, emitted by hand because the menu is not popped up
        // here.
        emit datei->aboutToShow();
        const auto eintrag = [&](const char* name) { return d.findChild<QAction*>(QLatin1String(name)); };
        EXPECT_FALSE(eintrag("miEMail1")->isVisible());
        EXPECT_EQ(eintrag("miEMail2")->text(), QStringLiteral("info@verein.de"));
        EXPECT_TRUE(eintrag("miEMail2")->isEnabled());
        EXPECT_EQ(eintrag("miInternet1")->text(), QStringLiteral("<Leer>"));
        EXPECT_FALSE(eintrag("miInternet1")->isEnabled());
        EXPECT_TRUE(d.findChild<QTimer*>(QStringLiteral("SysTimer"))->isActive());
    });
    EXPECT_TRUE(OpenModulViewer(nullptr, *m_modul, TaskViewerArt()));
}

TEST_F(ViewerTest, MissingFolderOpensNothing)
{
    NoteViewerVerwaltung.DBPfad = m_roots.path(QStringLiteral("gibtsnicht"));
    EXPECT_FALSE(OpenModulViewer(nullptr, *m_modul, NoteViewerArt()));
    // No question or message was recorded, so the return value is all the caller gets.
    EXPECT_TRUE(m_dialogs->asked().empty());
}

TEST_F(ViewerTest, ListsComeFromTheViewedFolderOnly)
{
    aufgaben(1);
    // Written as Privat, Beruf with CR LF; the combo must give the entries sorted and without the
    // line ends.
    WriteTestFile(m_fremd + QStringLiteral("/TaskKategorie.dat"), "Privat\r\nBeruf\r\n");
    // The program's own captions, compared at the end: viewing another folder must leave them as
    // they are.
    const QStringList eigene = TaskFelder;
    m_dialogs->onModal(QStringLiteral("TTaskViewerF"), [&](QDialog& d) {
        d.show();
        // No TaskFelder.dat there: the built-in captions.
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("BPanel1"))->text(), QStringLiteral(" Aufgabe  "));
        EXPECT_EQ(ComboItems(*d.findChild<QComboBox*>(QStringLiteral("EDBEdit6"))),
                  (QStringList{QStringLiteral("Beruf"), QStringLiteral("Privat")}));
        EXPECT_TRUE(ComboItems(*d.findChild<QComboBox*>(QStringLiteral("EDBEdit5"))).isEmpty());
    });
    OpenModulViewer(nullptr, *m_modul, TaskViewerArt());
    EXPECT_EQ(TaskFelder, eigene);
}

TEST_F(ViewerTest, TypingEditsAndClosingAsksAbbrechenKeeps)
{
    // Raised after the first close attempt, so 1 shows that the handler got past Abbrechen and ran
    // once.
    int runden = 0;
    auto db = db::Database::ForFolder(m_fremd);
    db->ExecSQL(QStringLiteral("INSERT INTO mvnote.db (Notiz, NStatus) VALUES ('Anruf', 'Offen')"));
    m_dialogs->onModal(QStringLiteral("TNoteViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TModulViewerF&>(d);
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("EDBEdit1"));
        combo->setFocus();
        // The key goes to the combo's line edit, the widget that takes typed text; one letter is
        // enough to put the query into Edit.
        QTest::keyClick(combo->lineEdit(), Qt::Key_X);
        EXPECT_EQ(f.Q().State(), db::DataSetState::Edit);
        // Close: the save question, answered Abbrechen, keeps the window.
        m_dialogs->answer(ui::mrCancel);
        d.reject();
        EXPECT_EQ(f.Q().State(), db::DataSetState::Edit);
        EXPECT_EQ(d.result(), 0);
        ++runden;
        // Nein discards and closes.
        m_dialogs->answer(ui::mrNo);
        d.reject();
    });
    OpenModulViewer(nullptr, *m_modul, NoteViewerArt());
    EXPECT_EQ(runden, 1);
    ASSERT_GE(m_dialogs->asked().size(), 1);
    EXPECT_TRUE(m_dialogs->asked().at(0).text.contains(QStringLiteral("ist noch nicht gespeichert")));
    // A fresh query reads the stored row, which must not contain the typed X.
    db::Query z;
    z.SetDatabaseName(m_fremd);
    z.SQL().SetText(QStringLiteral("SELECT Notiz FROM mvnote.db"));
    z.Open();
    EXPECT_EQ(z.FieldByName(QStringLiteral("Notiz")).AsString(), QStringLiteral("Anruf"));
}

} // namespace

// The time buttons beside the appointment's start and end pickers offer the
// half hours of a working day; a choice starts editing and fills the field.
TEST_F(ViewerTest, TimeMenuFillsTheChosenPicker)
{
    db::Database::ForFolder(m_fremd)->ExecSQL(
        QStringLiteral("INSERT INTO mvtermin.db (TerminArt, TerminDat, TStatus) VALUES ('Zahnarzt', '2008-03-12', 'Offen')"));
    m_dialogs->onModal(QStringLiteral("TTerminViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TModulViewerF&>(d);
        auto* menu = d.findChild<QMenu*>(QStringLiteral("PMTime"));
        ASSERT_NE(menu, nullptr);
        QStringList zeiten;
        for (QAction* a : menu->actions())
            zeiten << a->text();
        // Half hours from 06:00 to 22:00 would be 33 entries; without 07:30 there are 32. Entry 5
        // is thus 09:00 and entry 31 is 22:00, the positions used below.
        EXPECT_EQ(zeiten.size(), 32);
        EXPECT_EQ(zeiten.mid(0, 4), (QStringList{QStringLiteral("06:00"), QStringLiteral("06:30"),
                                                 QStringLiteral("07:00"), QStringLiteral("08:00")}));
        EXPECT_FALSE(zeiten.contains(QStringLiteral("07:30")));
        EXPECT_EQ(zeiten.last(), QStringLiteral("22:00"));

        struct Fall {
            const char* knopf;
            const char* picker;
            const char* feld;
            int eintrag;
            QTime zeit;
        } faelle[] = {{"SPStartzeit", "EDBEdit3", "Startzeit", 5, QTime(9, 0)},
                      {"SPEndzeit", "EDBEdit4", "Endzeit", 31, QTime(22, 0)}};
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(fall.feld);
            auto* knopf = d.findChild<QToolButton*>(QLatin1String(fall.knopf));
            ASSERT_NE(knopf, nullptr);
            // Both buttons share one menu, so the click comes first to tell it which picker the
            // choice is for. Triggering an action from code does not close a popup, hence the hide
            // before the next button.
            knopf->click();
            menu->actions().at(fall.eintrag)->trigger();
            menu->hide();
            EXPECT_EQ(f.Q().State(), db::DataSetState::Edit);
            EXPECT_EQ(f.Q().FieldByName(QLatin1String(fall.feld)).AsTime(), fall.zeit);
            auto* picker = d.findChild<QTimeEdit*>(QLatin1String(fall.picker));
            EXPECT_EQ(picker->time(), fall.zeit);
            // Asks the dialog for its focus widget, which works even if the window is not active,
            // unlike QApplication::focusWidget.
            EXPECT_EQ(d.focusWidget(), picker);
        }
        m_dialogs->answer(ui::mrNo);
        d.reject();
    });
    OpenModulViewer(nullptr, *m_modul, TerminViewerArt());
}

// With the record mark option the list paints marked rows in the mark
// colour and strikes out the done ones.
TEST_F(ViewerTest, MarkedAndDoneRowsAreDrawnAsInTheModuleWindow)
{
    // Set before the window opens. Row 0 is marked and done and must show both colour and
    // strike-out; row 1 is neither and must show none.
    GridColors.UseDatensatzMark = true;
    GridColors.DatensatzMarkColor = 0x00FFFF;
    auto db = db::Database::ForFolder(m_fremd);
    db->ExecSQL(QStringLiteral("INSERT INTO mvnote.db (Notiz, NStatus, Mark) VALUES ('Fertig', 'Erledigt', 1)"));
    db->ExecSQL(QStringLiteral("INSERT INTO mvnote.db (Notiz, NStatus, Mark) VALUES ('Offen', 'Offen', 0)"));
    m_dialogs->onModal(QStringLiteral("TNoteViewerF"), [&](QDialog& d) {
        d.show();
        auto* model = static_cast<ui::DataSetModel*>(d.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model());
        EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), GridFarbe(0x00FFFF));
        EXPECT_TRUE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().strikeOut());
        // An invalid value leaves the background to the view. The font may be missing in the same
        // way, as an empty variant reads as a plain QFont that is not struck out.
        EXPECT_FALSE(model->data(model->index(1, 0), Qt::BackgroundRole).isValid());
        EXPECT_FALSE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().strikeOut());
        d.reject();
    });
    OpenModulViewer(nullptr, *m_modul, NoteViewerArt());
}

// The module viewers redo the record row on every resize.
TEST_F(ViewerTest, RecordRowFollowsTheWindowWidth)
{
    m_dialogs->onModal(QStringLiteral("TTaskViewerF"), [&](QDialog& d) {
        d.show();
        // Narrowing from 1000 to 760 proves a new layout: Panel17 goes from 442 to 336 (335.92
        // rounded).
        for (int fensterBreite : {1000, 760}) {
            d.resize(fensterBreite, 700);
            QApplication::processEvents();
            EXPECT_EQ(d.findChild<QWidget*>(QStringLiteral("Panel17"))->width(), qRound(fensterBreite * 0.442));
            // Integer division, so up to 4 pixels of the panel can be left over. SPCancel takes
            // the last fifth and starts at 4 * w.
            const int w = d.findChild<QWidget*>(QStringLiteral("Panel18"))->width() / 5;
            const QRect r = d.findChild<QPushButton*>(QStringLiteral("SPCancel"))->geometry();
            EXPECT_EQ(r.x(), 4 * w) << fensterBreite;
            EXPECT_EQ(r.width(), w) << fensterBreite;
        }
        d.reject();
    });
    OpenModulViewer(nullptr, *m_modul, TaskViewerArt());
}

// F1 opens the focused control's topic, else the index; the task and note
// viewers' commands carry their windows' topics, the deletion its kind's.
TEST_F(ViewerTest, HelpTopicsFollowTheRecordWindow)
{
    // Only the task table gets a row; the note viewer opens on an empty one.
    aufgaben(1);
    const struct {
        const TModulViewerArt* art;
        const char* fenster;
        int loeschen;
    } faelle[] = {{&TaskViewerArt(), "TTaskViewerF", 2220}, {&NoteViewerArt(), "TNoteViewerF", 2620}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fenster);
        std::vector<int> themen;
        // Collects the topics instead of opening the help. The handler refers to themen, which
        // lives for one round, so it is taken off again below before the vector goes.
        SetShowHelpContextHandler([&](int thema) { themen.push_back(thema); });
        m_dialogs->onModal(QLatin1String(f.fenster), [&](QDialog& d) {
            d.show();
            const auto thema = [&](const char* menue, const char* eintrag) {
                return ui::MenuHelpContext(*d.findChild<QMenu*>(QLatin1String(menue)),
                                           d.findChild<QAction*>(QLatin1String(eintrag)));
            };
            EXPECT_EQ(thema("miLoeschenMenue", "miLoeschen"), f.loeschen);
            EXPECT_EQ(thema("mmiBearbeiten", "miCut"), 275);
            EXPECT_EQ(thema("mmiDatensatz", "miCancel"), 370);
            EXPECT_EQ(thema("miEMailsenden", "miEMail2"), 1800); // the sub-menu's topic
            EXPECT_EQ(thema("mmiHilfe", "miHilfeindex1"), 0);
            EXPECT_EQ(ui::HelpContextOf(d.findChild<QWidget*>(QStringLiteral("SPFiltern"))), 420);
            // The order counts: the topics are collected in it and compared as one list, ending
            // with EDBEdit1, which has no topic and gives 0.
            for (const char* name : {"CBEdit2", "SPInsert", "DBNavNext", "EDBEdit1"}) {
                auto* w = d.findChild<QWidget*>(QLatin1String(name));
                ASSERT_NE(w, nullptr) << name;
                w->setFocus();
                QTest::keyClick(w, Qt::Key_F1);
            }
            d.reject();
        });
        EXPECT_TRUE(OpenModulViewer(nullptr, *m_modul, *f.art));
        SetShowHelpContextHandler({});
        EXPECT_EQ(themen, (std::vector<int>{168, 350, 340, 0}));
    }
}
