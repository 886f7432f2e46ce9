/*
 * Drives the program's main window through its real widgets and compares what it shows with what
 * ends up in the data folder. A test usually lays out that folder with datenordner(), starts the
 * program with starten(), types and clicks through tippen() and control(), then checks the state
 * of qmain(), the status bar and the stored values from gespeichert(). Dialogs are answered by a
 * script in m_dialogs, so an answer or handler has to be registered before the action that opens
 * the dialog. The start also works on global state such as DBPath and ModalStatus, which is why
 * files and registry values are prepared before it. Some tests call CreateMainWindowAndModules()
 * or RunMirvelo() themselves to look into the start.
 */
#include <QHeaderView>

#include "tests/mainwindow/MainWindowFixture.h"

#include "mainwindow/ProgramStart.h"

#include <QDialog>
#include <QMenu>


// No datenordner() call comes first, so the start itself has to create the folder and the address
// table. The address typed afterwards then goes the whole way from an empty list through Insert to
// a stored row.
TEST_F(MainWindowTest, FirstStartOnAnEmptyFolderAndAnAddressTyped)
{
    // KRStart is global, so this also shows that nothing run earlier in the same process has left
    // the flag set.
    EXPECT_FALSE(KRStart.StartFertig);
    TKR1F& w = starten();
    EXPECT_TRUE(KRStart.StartFertig); // progress boxes show from now on
    const QString db = m_roots.path(QStringLiteral("docs/Tovarek/Mirvelo/DB"));
    EXPECT_EQ(DBPath, db);
    EXPECT_TRUE(TabelleVorhanden(db, TTabelle::Adressen));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Mirvelo 2011  -  Professional")));
    // Only the two ends of the title are compared; whatever stands between the edition and the
    // folder is left open.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("  -  [ ") + db + QStringLiteral(" ]")));
    w.ShowDataPage();
    EXPECT_EQ(w.StatusText(0), QStringLiteral(" 0  Adressen"));
    EXPECT_EQ(w.StatusText(1), QStringLiteral(" Datenstatus: Lesen"));
    EXPECT_EQ(w.StatusText(3), QStringLiteral(" Sortierung:  Eingabereihenfolge  [EINGABEREIHERFOLGE » Aufsteigend]"));
    // Both texts are accepted, so the result does not depend on the rights of the account that
    // runs the tests.
    EXPECT_TRUE(w.StatusText(4) == QStringLiteral(" Win-Admin") || w.StatusText(4) == QStringLiteral(" Win-User"));
    EXPECT_EQ(control<QLabel>("BPanel2")->text(), QStringLiteral(" Nachname  "));

    // Typing into the empty list starts a new address.
    tippen(2, QStringLiteral("müller"));
    EXPECT_EQ(qmain().State(), db::DataSetState::Insert);
    EXPECT_EQ(w.StatusText(1), QStringLiteral(" Datenstatus:  Einfügen"));
    tippen(3, QStringLiteral("Hans"));
    control<QComboBox>("EDBEdit7")->setFocus(); // leaving Vorname writes it
    control<QPushButton>("SPPost")->click();
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(gespeichert(db, "Nachname"), QStringList{QStringLiteral("Müller")}); // first letter upper case
    EXPECT_EQ(gespeichert(db, "Vorname"), QStringList{QStringLiteral("Hans")});
    // Only the length is compared. value(0) gives an empty string when nothing was stored, so a
    // missing row fails with size 0 instead of reading past the end of the list.
    EXPECT_EQ(gespeichert(db, "ERFDAT").value(0).size(), 10);
    EXPECT_EQ(w.StatusText(0), QStringLiteral(" 1  Adresse"));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Müller"));
    // Creating the table, inserting and saving must all pass without a single question.
    EXPECT_TRUE(m_dialogs.asked().empty());
}

// The steps build on one another and all work on the first record: Ort goes from Berlin to Bonn
// and is undone, Vorname goes from Anna to Annette and is cancelled, then Bonn is saved. Deleting
// Adler comes last and leaves only Berger, so a step put in between has to leave the record as the
// next one expects it.
TEST_F(MainWindowTest, ChangeUndoCancelAndDelete)
{
    const QString db = datenordner({{"Adler", "Anna", "Berlin"}, {"Berger", "Bernd", "Köln"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    EXPECT_EQ(w.StatusText(0), QStringLiteral(" 2  Adressen"));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Adler"));

    // A change, then undo puts the stored value back into the field.
    tippen(7, QStringLiteral("Bonn"));
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    EXPECT_EQ(w.StatusText(1), QStringLiteral(" Datenstatus:  Bearbeiten / Geändert"));
    EXPECT_TRUE(control<QAction>("miUndo1")->isEnabled());
    w.miUndo1Click();
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("Berlin"));
    // The field on the screen and the value in the dataset are separate, so undo is checked in
    // both; a reset of the combo box alone would still save Bonn.
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Ort")).AsString(), QStringLiteral("Berlin"));

    // Cancel drops what was typed.
    tippen(3, QStringLiteral("Annette"));
    control<QPushButton>("SPCancel")->click();
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(combo(3)->currentText(), QStringLiteral("Anna"));
    EXPECT_EQ(gespeichert(db, "Vorname"), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bernd")}));

    // A change saved; the list goes back to its order and keeps the record.
    tippen(7, QStringLiteral("Bonn"));
    control<QPushButton>("SPPost")->click();
    EXPECT_EQ(gespeichert(db, "Ort"), (QStringList{QStringLiteral("Bonn"), QStringLiteral("Köln")}));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Adler"));
    EXPECT_EQ(w.AktNr(), 1);

    // Delete asks first; No keeps the address, Yes removes it.
    m_dialogs.answer(ui::mrNo);
    control<QPushButton>("SPDelete")->click();
    // The question shows the last name in capitals, although it is stored as Adler.
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Datensatz  ADLER Anna  wirklich löschen?"));
    EXPECT_EQ(gespeichert(db, "Nachname").size(), 2);
    m_dialogs.answer(ui::mrYes);
    control<QPushButton>("SPDelete")->click();
    EXPECT_EQ(gespeichert(db, "Nachname"), QStringList{QStringLiteral("Berger")});
    EXPECT_EQ(w.StatusText(0), QStringLiteral(" 1  Adresse"));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Berger"));
    // An answer left over would mean that an expected question never came.
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

// Covers the two ways an edit can begin or end unintentionally: a key that should only move about,
// and a move to another record while changes are pending.
TEST_F(MainWindowTest, MovingAwayAsksAndKeysOnlyStartEditingAsTheyShould)
{
    datenordner({{"Adler", "Anna", "Berlin"}, {"Berger", "Bernd", "Köln"}});
    TKR1F& w = starten();
    w.ShowDataPage();

    // Navigation keys and Tab leave the record alone.
    combo(7)->setFocus();
    // The keys go to the inner line edit, which is the part of an editable combo box that takes
    // typing. Down would normally step to the next list entry, so the text is checked along with
    // the state.
    QTest::keyClick(combo(7)->lineEdit(), Qt::Key_Left);
    QTest::keyClick(combo(7)->lineEdit(), Qt::Key_F5);
    QTest::keyClick(combo(7)->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("Berlin"));

    // The first letter starts editing and lands where the caret was.
    combo(7)->lineEdit()->setCursorPosition(0);
    // With the caret at 0, "Ost-" in front of "Berlin" gives "Ost-Berlin". If the switch to Edit
    // reloaded the field or moved the caret, the first letter would be lost or land elsewhere.
    tasten(combo(7)->lineEdit(), QStringLiteral("Ost-"));
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("Ost-Berlin"));

    // Moving on asks; Cancel keeps the edit, No drops it.
    m_dialogs.answer(ui::mrCancel);
    w.miNextClick();
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Der Datensatz  ADLER Anna  ist noch nicht")));
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Adler"));
    m_dialogs.answer(ui::mrNo);
    w.miNextClick();
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Berger"));
    // Going back proves that No really dropped the edit: a silent save would show "Ost-Berlin"
    // here.
    w.miPriorClick();
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("Berlin"));
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

// Provokes the failure with a trigger inside the table file, so the program can still open and
// read the data and is stopped only when it saves the change.
TEST_F(MainWindowTest, SaveReportsAWriteError)
{
    const QString folder = datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    // Another program refuses every change of the table.
    {
        sqlite3* raw = nullptr;
        // The lookup ignores case, because the name on the disk may be written differently from
        // the one used here.
        const QString datei = win::FindFileNoCase(folder, QStringLiteral("KRDaten.db"));
        ASSERT_FALSE(datei.isEmpty());
        ASSERT_EQ(sqlite3_open(QFile::encodeName(datei).constData(), &raw), SQLITE_OK);
        // The table inside the file may be named otherwise than the file.
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        // The bytes are copied into the QByteArray before the statement is finalized, since SQLite
        // frees the column text with it.
        const QByteArray tabelle(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        // The table name is put in double quotes because it may contain characters, such as a dot,
        // that SQL would otherwise not take as part of a name. Only UPDATE is refused; reading
        // goes on as before.
        const QByteArray sql = "CREATE TRIGGER sperre BEFORE UPDATE ON \"" + tabelle +
                               "\" BEGIN SELECT RAISE(ABORT, 'Datei gesperrt'); END;";
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        // err stays null when the statement succeeds, and sqlite3_free() accepts null, so no check
        // is needed.
        sqlite3_free(err);
        // The trigger is stored in the file and keeps working after this connection is closed.
        // Closing it makes sure that the save fails because of the trigger and not because of a
        // lock held by the test.
        sqlite3_close(raw);
    }
    tippen(7, QStringLiteral("Bonn"));
    m_dialogs.answer(ui::mrOk);
    control<QPushButton>("SPPost")->click();
    // Has to stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Fehlercode <355>: Fehler beim Speichern."));
    // Nothing typed is lost: the record stays open with the change.
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("Bonn"));
    // The flag must not stay set after a failed save, or a later post would still count as one the
    // user asked for.
    EXPECT_FALSE(AdrPostByUser);
    // Forgets the error message, so that the check after the cancel sees only what the cancel
    // itself asks.
    m_dialogs.clearAsked();
    control<QPushButton>("SPCancel")->click();
    EXPECT_TRUE(m_dialogs.asked().empty());
}

// The files are written before starten(), because nothing later in the test would load the lists
// again.
TEST_F(MainWindowTest, PickListsComeFromTheirFiles)
{
    const QString folder = datenordner({{"Adler", "Anna", "Berlin"}});
    WriteTestFile(folder + QStringLiteral("/Kategorie.dat"), win::ToCp1252(QStringLiteral("Privat\r\nKunde\r\nkunde\r\nÄrzte\r\n")));
    WriteTestFile(folder + QStringLiteral("/Orte.dat"), win::ToCp1252(QStringLiteral("Köln\r\nBerlin\r\n")));
    starten();
    const auto eintraege = [&](int nr) { return ComboItems(*combo(nr)); };
    // Four lines become three entries: "kunde" is dropped as a repeat of "Kunde" in another case,
    // and "Ärzte" sorts with the letter A instead of after Z. The umlaut also shows that the file
    // is read as code page 1252.
    EXPECT_EQ(eintraege(18), (QStringList{QStringLiteral("Ärzte"), QStringLiteral("Kunde"), QStringLiteral("Privat")}));
    EXPECT_EQ(eintraege(7), (QStringList{QStringLiteral("Berlin"), QStringLiteral("Köln")}));
    EXPECT_EQ(eintraege(53), eintraege(7)); // Ort2 shows the same list
    // This test writes no file for the field, so the two entries have to come from elsewhere than
    // the files above.
    EXPECT_EQ(eintraege(1), (QStringList{QStringLiteral("Frau"), QStringLiteral("Herr")}));
    EXPECT_GT(combo(8)->count(), 100); // the built-in countries
    EXPECT_EQ(combo(8)->count(), combo(54)->count());
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("Berlin")); // filling keeps the shown value
    EXPECT_TRUE(combo(19)->count() == 0);                       // Status.dat is missing: empty
}

// Runs two program lives on the same folder. The first changes the layout and leaves an edit open,
// the second has to find everything again from what was stored.
TEST_F(MainWindowTest, CloseWritesTheSettingsAndARestartShowsThem)
{
    const QString folder = datenordner({{"Adler", "Anna", "Berlin"}});
    WriteTestFile(folder + QStringLiteral("/Kategorie.dat"), win::ToCp1252(QStringLiteral("Privat\r\nKunde\r\n")));
    TKR1F& w = starten();
    w.ShowDataPage();
    // This click and the next switch off parts that are visible by default, so after the restart a
    // hidden panel and tool bar can only come from the saved settings.
    w.miInfoPanel1Click();
    control<QAction>("miToolBar1")->trigger();
    QCoreApplication::processEvents(); // the layout lets the window shrink now
    w.resize(780, 600); // within the offscreen screen: a larger one is fitted in
    // A pending edit is saved on the way out (the user is asked first).
    tippen(7, QStringLiteral("Bonn"));
    m_dialogs.answer(ui::mrYes);
    // Closing meets the unsaved Bonn and asks; the Yes queued just before lets the edit reach the
    // table, as the next check shows.
    beenden();
    EXPECT_EQ(gespeichert(folder, "Ort"), QStringList{QStringLiteral("Bonn")});
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Felder.dat")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Status.dat"))); // empty lists are written too
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/KR1Cfg.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Namenstag.dat")));
    // The file was laid out as Privat, Kunde and comes back as Kunde, Privat: closing writes the
    // sorted list over it.
    EXPECT_EQ(ReadListFile(folder + QStringLiteral("/Kategorie.dat")),
              (QStringList{QStringLiteral("Kunde"), QStringLiteral("Privat")}));

    // Without this the second start could show values still held in memory, and the test would
    // prove nothing about the stored settings.
    ResetGlobals();
    TKR1F& again = starten();
    EXPECT_FALSE(again.findChild<QWidget*>(QStringLiteral("InfoPanel"))->isVisible());
    EXPECT_FALSE(again.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isVisible());
    EXPECT_EQ(again.size(), QSize(780, 600));
    EXPECT_EQ(DBPath, folder);
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

// A settings file that cannot be written must not trap the user: the program reports the error and
// then asks whether to quit anyway.
TEST_F(MainWindowTest, ClosingAfterAFailedWriteIsStillPossible)
{
    const QString folder = datenordner();
    TKR1F& w = starten();
    // KR1Cfg.ini cannot be replaced when a folder of that name is in the way.
    QDir().mkpath(folder + QStringLiteral("/KR1Cfg.ini"));
    // Answers are used in the order given: Ok for the error message, No for the question about
    // quitting. close() returns false because that No refuses the close.
    m_dialogs.answer(ui::mrOk).answer(ui::mrNo);
    EXPECT_FALSE(w.close());
    // The two entries are read by index below, so the test has to stop if there are fewer.
    ASSERT_GE(m_dialogs.asked().size(), 2u);
    EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("Fehlercode <115>: Fehler beim Schreiben der Daten."));
    EXPECT_TRUE(m_dialogs.asked()[1].text.endsWith(QStringLiteral("Möchten Sie Mirvelo trotzdem beenden?")));
    // The folder is still in the way, so the second attempt fails in the same place and asks both
    // questions again; this time Yes lets the window go.
    m_dialogs.answer(ui::mrOk).answer(ui::mrYes);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

TEST_F(MainWindowTest, HelpWithoutPagesSaysSoInTheStatusBar)
{
    datenordner();
    TKR1F& w = starten();
    w.miHilfeindex1Click();
    // The comparison stops at the opening bracket, because what follows may differ from one
    // machine to another.
    EXPECT_TRUE(w.StatusText(5).startsWith(QStringLiteral(" Keine Hilfeseiten installiert (")));
    EXPECT_TRUE(w.HelpFile().endsWith(QStringLiteral("MVHelp.chm")));
}


// Writes the picture of the main window with a few addresses to the file
// named by MIRVELO_SCREENSHOT (docs/mainwindow.png is made this way under
// Xvfb); skipped otherwise.
TEST_F(MainWindowTest, Screenshot)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOT");
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOT not set";
    const QString folder = datenordner({{"Adler", "Anna", "Berlin", "anna.adler@example.de"},
                                        {"Berger", "Bernd", "Köln", "b.berger@example.de"},
                                        {"Citron", "Clara", "Hamburg", ""},
                                        {"Dörfler", "Dieter", "München", "doerfler@example.de"},
                                        {"Engel", "Eva", "Leipzig", ""},
                                        {"Fischer", "Frank", "Bremen", ""},
                                        {"Graf", "Gabi", "Dresden", "gabi.graf@example.de"},
                                        {"Hahn", "Heinz", "Essen", ""},
                                        {"Ibsen", "Ida", "Kiel", ""},
                                        {"Jäger", "Jana", "Bonn", "jana@example.de"},
                                        {"Krause", "Karl", "Ulm", ""},
                                        {"Lang", "Lea", "Trier", ""}});
    WriteTestFile(folder + QStringLiteral("/Kategorie.dat"), win::ToCp1252(QStringLiteral("Kunde\r\nLieferant\r\nPrivat\r\n")));
    TKR1F& w = starten();
    w.ShowDataPage();
    w.miFirstClick(); // the window keeps its standard size on the screen
    // Several turns of the event loop let pending layout and paint events finish before the
    // picture is taken.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(ziel, "PNG"));
}

// At 1024 x 768 the program sizes itself 1024 x 728 (the frame beside):
// the list shows eight rows, the record buttons and "Alle Adressen" show.
TEST_F(MainWindowTest, ASmallScreenShowsEightRowsAndTheCommands)
{
    QList<QStringList> adressen;
    // Twelve addresses are more than the eight rows asked for, so the list is filled beyond its
    // visible part.
    for (int i = 0; i < 12; ++i)
        adressen << QStringList{QStringLiteral("Name%1").arg(i), QStringLiteral("Vorname")};
    datenordner(adressen);
    TKR1F& w = starten();
    w.resize(1024, 728);
    w.ShowDataPage();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    auto* grid = control<QTableView>("DBGrid1");
    // The viewport leaves out the header, so its height divided by the default row height is the
    // room for records alone.
    EXPECT_GE(grid->viewport()->height(), 8 * grid->verticalHeader()->defaultSectionSize());
    for (const char* name : {"SPInsert", "SPEdit", "SPPost", "SPDelete", "SPCancel"})
        EXPECT_TRUE(control<QWidget>(name)->isVisible()) << name;
    auto* leiste = control<QToolBar>("ToolBar1");
    // Gives the button that the tool bar made for the action, or null if the action is not in this
    // tool bar.
    QWidget* alle = leiste->widgetForAction(control<QAction>("TBAlleAdressen"));
    ASSERT_TRUE(alle);
    EXPECT_TRUE(alle->isVisible());
    // The geometry is relative to the tool bar. A tool bar that is too narrow moves its last
    // buttons into an extension menu, so being visible and ending within the width together show
    // that the button really has its place.
    EXPECT_LE(alle->geometry().right(), leiste->width());
}

namespace {

// The user administration switched on for this machine.
void benutzerverwaltungAn()
{
    // A failed ASSERT only leaves this function, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    win::Registry reg(win::RegistryScope::LocalMachine);
    ASSERT_TRUE(reg.openKey(kRegistryUserAdmin, true));
    reg.writeString(QStringLiteral("UA"), QStringLiteral("1"));
    ASSERT_TRUE(reg.closeKey());
}

} // namespace

// Refusing the master password must leave a main window that exists but reports StartAborted(),
// with neither module created. The start function is called directly, so that its result can be
// examined piece by piece.
TEST_F(MainWindowTest, ARefusedLoginEndsTheStartBeforeTheModules)
{
    datenordner();
    ASSERT_NO_FATAL_FAILURE(benutzerverwaltungAn());
    m_dialogs.answer(ui::mrNo); // no user list: go on with the master password? No.
    m_programm = CreateMainWindowAndModules({});
    ASSERT_TRUE(m_programm.MainForm);
    EXPECT_TRUE(m_programm.MainForm->StartAborted());
    EXPECT_FALSE(m_programm.AdressModul);
    EXPECT_FALSE(m_programm.TerminModul);
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

TEST_F(MainWindowTest, TheLoginOfTheStartIsTheActiveWindowAboveTheSplash)
{
    datenordner();
    ASSERT_NO_FATAL_FAILURE(benutzerverwaltungAn());
    m_dialogs.answer(ui::mrYes); // no user list: go on with the master password
    bool gezeigt = false;
    // Has to be registered before RunMirvelo(), which opens the login and does not return until
    // the program has ended.
    m_dialogs.onModal(QStringLiteral("TLoginF"), [&](QDialog& d) {
        d.setWindowModality(Qt::ApplicationModal); // as the dialog service shows it
        d.show();
        QCoreApplication::processEvents();
        QWidget* splash = nullptr;
        // The test holds no pointer to the splash window, so it is looked up by its object name
        // among the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("SplashF"))
                splash = w;
        // Inside the handler a failed ASSERT leaves only the lambda. gezeigt then stays false, and
        // the check after the run reports it.
        ASSERT_TRUE(splash);
        EXPECT_FALSE(splash->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &d);
        gezeigt = true;
        // Rejecting the login ends the run with exit code 1; a successful login would go on into
        // the program.
        d.reject();
    });
    EXPECT_EQ(RunMirvelo(*qApp), 1);
    EXPECT_TRUE(gezeigt);
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

// The list and the editor share one current record, so the link is tried in both directions:
// choosing row 1 in the list brings Berger into the editor, and the First command moves the list
// back to row 0.
TEST_F(MainWindowTest, TheListMovesTheEditorAndItsDeleteKeyAsks)
{
    const QString db = datenordner({{"Adler", "Anna", "Berlin"}, {"Berger", "Bernd", "Köln"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    auto* grid = control<QTableView>("DBGrid1");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Berger"));
    w.miFirstClick();
    EXPECT_EQ(grid->currentIndex().row(), 0);

    grid->setFocus();
    m_dialogs.answer(ui::mrNo);
    // With the focus in the list, Delete concerns the whole record and asks the same question as
    // the button; No leaves both rows in place.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Datensatz  ADLER Anna  wirklich löschen?"));
    EXPECT_EQ(gespeichert(db, "Nachname").size(), 2);
}

// ModalStatus and the Aktiv flag have to be set while the window is open and cleared after it, so
// they are recorded inside the handler and compared once the window is gone.
TEST_F(MainWindowTest, AppointmentWindowOpensModallyFromTheExtrasMenu)
{
    const QString folder = datenordner();
    TKR1F& main = starten();
    // Neither 200 nor 0, so a handler that never ran cannot pass for a correct status.
    int statusInside = -1;
    bool aktivInside = false;
    m_dialogs.onModal(QStringLiteral("TTerminF"), [&](QDialog& d) {
        statusInside = ModalStatus;
        d.show(); // the scripted service does not show it
        aktivInside = TerminVerwaltung.Aktiv;
        auto* neu = d.findChild<QPushButton*>(QStringLiteral("SPInsert"));
        ASSERT_TRUE(neu);
        neu->click();
        auto* titel = d.findChild<QComboBox*>(QStringLiteral("EDBEdit1"));
        ASSERT_TRUE(titel);
        titel->setFocus();
        QTest::keyClicks(titel->lineEdit(), QStringLiteral("Zahnarzt"));
        d.findChild<QPushButton*>(QStringLiteral("SPPost"))->click();
        d.close();
    });
    QAction* termine = main.findChild<QAction*>(QStringLiteral("miTermine"));
    ASSERT_TRUE(termine);
    ASSERT_TRUE(termine->isEnabled());
    // The slot runs the window modally, so trigger() returns only after the handler has closed it.
    // The locals the handler captured by reference are therefore still alive while it runs.
    termine->trigger();
    EXPECT_EQ(statusInside, 200);
    EXPECT_TRUE(aktivInside);
    EXPECT_EQ(ModalStatus, 0);
    EXPECT_FALSE(TerminVerwaltung.Aktiv);

    // A query of its own reads the table, so the check does not rely on what the window had in
    // memory.
    db::Query q;
    q.SetDatabaseName(folder);
    q.SQL().SetText(QStringLiteral("SELECT TerminArt FROM mvtermin.db"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TerminArt")).AsString(), QStringLiteral("Zahnarzt"));
}

TEST_F(MainWindowTest, TaskAndNoteWindowsOpenModallyFromTheExtrasMenu)
{
    const QString folder = datenordner();
    TKR1F& main = starten();
    struct Fall {
        const char* form;
        const char* menu;
        int status;
        const char* sql;
        // Points to the global state of the window in question, so one loop body can check Aktiv
        // for both.
        TTerminVerwaltung* verwaltung;
    };
    // Each statement names its column t, so the same code can read the result whichever table it
    // comes from.
    for (const Fall& fall : {Fall{"TTaskF", "miAufgaben", 400, "SELECT Aufgabe AS t FROM mvtask.db", &TaskVerwaltung},
                             Fall{"TNoteF", "miNotiz", 600, "SELECT Notiz AS t FROM mvnote.db", &NoteVerwaltung}}) {
        int statusInside = -1;
        bool aktivInside = false;
        m_dialogs.onModal(QLatin1String(fall.form), [&](QDialog& d) {
            statusInside = ModalStatus;
            d.show();
            aktivInside = fall.verwaltung->Aktiv;
            d.findChild<QPushButton*>(QStringLiteral("SPInsert"))->click();
            auto* titel = d.findChild<QComboBox*>(QStringLiteral("EDBEdit1"));
            ASSERT_TRUE(titel);
            titel->setFocus();
            QTest::keyClicks(titel->lineEdit(), QStringLiteral("Steuer"));
            d.findChild<QPushButton*>(QStringLiteral("SPPost"))->click();
            d.close();
        });
        QAction* item = main.findChild<QAction*>(QLatin1String(fall.menu));
        ASSERT_TRUE(item && item->isEnabled()) << fall.menu;
        item->trigger();
        EXPECT_EQ(statusInside, fall.status) << fall.form;
        EXPECT_TRUE(aktivInside) << fall.form;
        EXPECT_EQ(ModalStatus, 0);
        EXPECT_FALSE(fall.verwaltung->Aktiv);

        db::Query q;
        q.SetDatabaseName(folder);
        q.SQL().SetText(QLatin1String(fall.sql));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1) << fall.form;
        EXPECT_EQ(q.FieldByName(QStringLiteral("t")).AsString(), QStringLiteral("Steuer"));
    }
}

// Types three records into each module window, reorganises from inside the window and then reads
// the table again, so a record lost or doubled by the rebuild would show.
TEST_F(MainWindowTest, ReorganisationFromAModuleWindowKeepsEveryRecord)
{
    const QString folder = datenordner();
    TKR1F& main = starten();
    // Marks the backup as already made; otherwise the window could ask for one first and the
    // queued answers would go to the wrong questions.
    BackupRestore.BackupDone = true;
    struct Fall {
        const char* form;
        const char* menu;
        const char* sql;
        const char* erfolg;
    };
    for (const Fall& fall :
         {Fall{"TTerminF", "miTermine", "SELECT TerminArt AS t FROM mvtermin.db ORDER BY 1",
               "Die Reorganisation der Termindaten wurde erfolgreich durchgeführt."},
          Fall{"TTaskF", "miAufgaben", "SELECT Aufgabe AS t FROM mvtask.db ORDER BY 1",
               "Die Reorganisation der Aufgabendaten wurde erfolgreich durchgeführt."},
          Fall{"TNoteF", "miNotiz", "SELECT Notiz AS t FROM mvnote.db ORDER BY 1",
               "Die Reorganisation der Notizdaten wurde erfolgreich durchgeführt."}}) {
        SCOPED_TRACE(fall.form);
        bool live = false;
        m_dialogs.onModal(QLatin1String(fall.form), [&](QDialog& d) {
            d.show();
            for (const QString& text : {QStringLiteral("Zahnarzt"), QStringLiteral("Kino"), QStringLiteral("Steuer")}) {
                d.findChild<QPushButton*>(QStringLiteral("SPInsert"))->click();
                auto* titel = d.findChild<QComboBox*>(QStringLiteral("EDBEdit1"));
                titel->setFocus();
                QTest::keyClicks(titel->lineEdit(), text);
                d.findChild<QPushButton*>(QStringLiteral("SPPost"))->click();
            }
            QMenu* organisation = d.findChild<QMenu*>(QStringLiteral("mmiOrganisation1"));
            // The menu is never opened here, so the signal is sent by hand to let the window bring
            // its entries up to date before isEnabled() is read.
            emit organisation->aboutToShow();
            QAction* reorg = d.findChild<QAction*>(QStringLiteral("miReorganisation1"));
            live = reorg->isEnabled();
            // Clears what was asked while the records were typed, so the messages collected later
            // belong to the reorganisation. Yes then confirms it and Ok closes the final message.
            m_dialogs.clearAsked();
            m_dialogs.answer(ui::mrYes).answer(ui::mrOk);
            reorg->trigger();
            d.close();
        });
        main.findChild<QAction*>(QLatin1String(fall.menu))->trigger();
        EXPECT_TRUE(live);
        QStringList meldungen;
        for (const ui::Asked& a : m_dialogs.asked())
            if (a.what == QLatin1String("message"))
                meldungen << a.text;
        ASSERT_FALSE(meldungen.empty());
        // Only the last message has to report success; on failure all of them are printed, joined
        // by a bar.
        EXPECT_EQ(meldungen.back(), QString::fromUtf8(fall.erfolg)) << meldungen.join(QLatin1Char('|')).toStdString();

        db::Query q;
        q.SetDatabaseName(folder);
        q.SQL().SetText(QLatin1String(fall.sql));
        q.Open();
        QStringList texte;
        for (q.First(); !q.Eof(); q.Next())
            texte << q.FieldByName(QStringLiteral("t")).AsString();
        // The records were typed as Zahnarzt, Kino, Steuer; ORDER BY 1 sorts them, so the result
        // does not depend on the order the rebuild leaves in the table.
        EXPECT_EQ(texte, (QStringList{"Kino", "Steuer", "Zahnarzt"}));
    }
}

// A module window cannot run the backup while it is open, so it sets BackupAusModul and closes,
// and the backup dialog follows. Each window is opened twice, once with the request and once
// without.
TEST_F(MainWindowTest, ModuleWindowClosedForABackupRunsTheBackupAfterIt)
{
    datenordner();
    TKR1F& main = starten();
    int backups = 0;
    // Registered once and used in every turn of the loop, which is why the checks compare with
    // vorher and not with a fixed number.
    m_dialogs.onModal(QStringLiteral("TBackupF"), [&](QDialog& d) {
        ++backups;
        d.reject();
    });
    struct Fall {
        const char* form;
        const char* menu;
        TTerminVerwaltung* verwaltung;
    };
    for (const Fall& fall : {Fall{"TTerminF", "miTermine", &TerminVerwaltung}, Fall{"TTaskF", "miAufgaben", &TaskVerwaltung},
                             Fall{"TNoteF", "miNotiz", &NoteVerwaltung}}) {
        SCOPED_TRACE(fall.form);
        const int vorher = backups;
        // The window asks for a backup before its reorganisation and closes itself.
        m_dialogs.onModal(QString::fromLatin1(fall.form), [&](QDialog& d) {
            fall.verwaltung->BackupAusModul = true;
            d.close();
        });
        main.findChild<QAction*>(QString::fromLatin1(fall.menu))->trigger();
        EXPECT_EQ(backups, vorher + 1);
        // The request has to be cleared once it is served, or the plain close that follows would
        // start a second backup.
        EXPECT_FALSE(fall.verwaltung->BackupAusModul);
        // Closed without that request: no backup.
        m_dialogs.onModal(QString::fromLatin1(fall.form), [&](QDialog& d) { d.close(); });
        main.findChild<QAction*>(QString::fromLatin1(fall.menu))->trigger();
        EXPECT_EQ(backups, vorher + 1);
    }
}

// A list longer than the keys read before the first screen: the data page's
// count shows once the rest of the keys has arrived, with the same text;
// the status bar does not read them at once.
TEST_F(MainWindowTest, DataPageCountFollowsTheRestOfTheKeys)
{
    QList<QStringList> adressen;
    for (int i = 1; i <= 700; ++i)
        adressen << QStringList{QStringLiteral("Name %1").arg(i)};
    datenordner(adressen);
    TKR1F& w = starten();
    w.ShowDataPage();
    // At start the rest follows the first paint.
    for (int i = 0; i < 20 && !qmain().KeysComplete(); ++i)
        QCoreApplication::processEvents();
    // The test does not call SetStatusBar() before this, so the arrival of the last keys has to
    // refresh the count by itself.
    EXPECT_EQ(w.StatusText(0), QStringLiteral(" 700  Adressen"));
    // The list read anew after a change elsewhere leaves the rest of its
    // keys to the event loop again (unchanged, its kept keys come whole, or
    // those of the name list, which has the same rows; a changed first
    // name has that list read anew).
    {
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().SetText(QStringLiteral("UPDATE krdaten.db SET Vorname = 'Anders' WHERE Nr = 1"));
        q.ExecSQL();
    }
    KRDB->OpenQMain();
    w.SetStatusBar();
    EXPECT_FALSE(qmain().KeysComplete());
    // While keys are outstanding the count stays empty instead of showing a number that is too
    // low; the other panels are filled as usual.
    EXPECT_EQ(w.StatusText(0), QString());
    EXPECT_EQ(w.StatusText(1), QStringLiteral(" Datenstatus: Lesen"));
    // The loop ends as soon as the keys are complete and gives up after ten turns, so keys that
    // never arrive lead to a failed check and not to a hang.
    for (int i = 0; i < 10 && !qmain().KeysComplete(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w.StatusText(0), QStringLiteral(" 700  Adressen"));
}

// Watches the first paint through an event filter on the application: at that moment at least one
// open list must still lack keys, and afterwards every open list must have all 700.
TEST_F(MainWindowTest, StartShowsTheWindowBeforeTheRestOfTheKeysAndReadsThemAfterward)
{
    QList<QStringList> adressen;
    for (int i = 1; i <= 700; ++i)
        adressen << QStringList{QStringLiteral("Name %1").arg(i)};
    datenordner(adressen);
    // The lists that read their keys in the background, as at the first
    // paint of the main window.
    const auto listen = [] {
        // Built anew at each call, because which of the three queries are open can change between
        // the creation of the modules and the later checks.
        std::vector<db::Query*> offen;
        for (db::Query* q : {&KRDB->QMain, &KRDB->QPrint, &KRDB->QNamen})
            if (q->Active())
                offen.push_back(q);
        return offen;
    };
    int gemalt = 0;
    // Starts as true and turns false as soon as one list is incomplete at the first paint. If no
    // list were open it would stay true and the test would fail.
    bool vollstaendigBeimMalen = true;
    struct Maler : QObject {
        std::function<void()> beimMalen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                beimMalen();
            // Returning false lets the event go on to its receiver, so watching does not disturb
            // the painting.
            return false;
        }
    } maler;
    maler.beimMalen = [&] {
        // The count is raised after the comparison, so the lists are examined at the first paint
        // only and later paints are merely counted.
        if (gemalt++ == 0)
            for (db::Query* q : listen())
                vollstaendigBeimMalen = vollstaendigBeimMalen && q->KeysComplete();
    };
    // Installed on the application object, the filter sees paint events of every window, and it is
    // in place before the first one can be created.
    qApp->installEventFilter(&maler);
    // Creating the modules runs the event loop (the detail page's preview):
    // the keys stay held there.
    m_programm = CreateMainWindowAndModules({});
    ASSERT_TRUE(m_programm.MainForm && !m_programm.MainForm->StartAborted());
    ASSERT_TRUE(qmain().Active());
    for (db::Query* q : listen())
        EXPECT_FALSE(q->KeysComplete());
    m_programm.MainForm->show();
    // Waits for a paint as well as for the keys, at most twenty turns.
    for (int i = 0; i < 20 && !(gemalt > 0 && qmain().KeysComplete()); ++i)
        QCoreApplication::processEvents();
    qApp->removeEventFilter(&maler);
    EXPECT_GT(gemalt, 0);
    EXPECT_FALSE(vollstaendigBeimMalen);
    // The wait above looks only at qmain(), so the other open lists must be complete no later than
    // that one.
    for (db::Query* q : listen()) {
        EXPECT_TRUE(q->KeysComplete());
        EXPECT_EQ(q->RowCount(), 700);
    }
    m_programm.MainForm->ShowDataPage();
    EXPECT_EQ(m_programm.MainForm->StatusText(0), QStringLiteral(" 700  Adressen"));
}
