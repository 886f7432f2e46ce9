/*
 * Exercises the main window's address editor from end to end: editing and sorting, pictures,
 * generated numbers, drop-down proposals, marks, settings, help and hints. A test first builds its
 * data with datenordner and only then calls starten, because the start takes the folder from the
 * registry. It works through named widgets or the window's own handlers, then compares what a
 * widget shows, what qmain holds and, after a save, what gespeichert reads back. Answers to
 * dialogs have to be queued before the action that asks, since a dialog without a scripted answer
 * fails the test.
 */
#include <QBuffer>
#include <QImage>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "core/AdressDialoge.h"
#include "core/AdressEditor.h"
#include "core/DaMoKR.h"
#include "core/ListenUFelder.h"
#include "tests/mainwindow/MainWindowFixture.h"

namespace {

// Looks through the column headers and hands the title back when one matches, or an empty string
// when none does. Comparing the result with the title is therefore a test for presence in some
// column, whatever its position.
QString headerOf(QTableView* grid, const QString& title)
{
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (grid->model()->headerData(i, Qt::Horizontal).toString() == title)
            return title;
    return {};
}

} // namespace

TEST_F(MainWindowTest, EditingListsInInputOrderAndSaveRestoresTheSort)
{
    // Zander is inserted first and gets the lower nr, so input order and name order are opposites
    // here and RecNo tells which of them is in force.
    datenordner({{"Zander", "Zoe", "Berlin"}, {"Adler", "Anna", "Köln"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    w.SetSortierung(1, QStringLiteral("Nachname"));
    // Sorting by name gives Adler, Zander. The current address must stay Zander, which moves it
    // from record 1 to record 2.
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Zander")); // still on the same address
    EXPECT_EQ(qmain().RecNo(), 2);
    EXPECT_TRUE(w.StatusText(3).startsWith(QStringLiteral(" Sortierung:  Benutzerdefiniert  [NACHNAME")));

    // Typing opens the edit, and the edit swaps the sort for input order so that a changed name
    // cannot move the row while it is being typed.
    tippen(2, QStringLiteral("Bauer"));
    EXPECT_TRUE(qmain().SQL().Text().contains(QStringLiteral("ORDER BY nr ASC")));
    EXPECT_EQ(qmain().RecNo(), 1); // input order: Zander was entered first
    w.miEditClick();               // a second Edit changes nothing of that
    EXPECT_TRUE(qmain().SQL().Text().contains(QStringLiteral("ORDER BY nr ASC")));
    control<QPushButton>("SPPost")->click();
    // The save brings the user's sort back. Bauer sorts after Adler, so the renamed address stands
    // at record 2 again.
    EXPECT_TRUE(qmain().SQL().Text().contains(QStringLiteral("ORDER BY Nachname ASC")));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Bauer"));
    EXPECT_EQ(qmain().RecNo(), 2); // Adler, Bauer
}

TEST_F(MainWindowTest, AClickedAddressStaysChosenWhenTheSaveReSorts)
{
    datenordner({{"Zander", "Zoe", "Berlin"}, {"Adler", "Anna", "Köln"}, {"Meier", "Max", "Bonn"}, {"Berg", "Bea", "Ulm"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    w.SetSortierung(1, QStringLiteral("Nachname")); // Adler, Berg, Meier, Zander
    // Record nr 1 is Zander, the last in name order. Renamed to Aaron it becomes the first, so the
    // save shifts the rows of the other addresses.
    ASSERT_TRUE(qmain().Locate(QStringLiteral("nr"), 1));
    tippen(2, QStringLiteral("Aaron"));              // input order: Zander, Adler, Meier, Berg
    QTableView* grid = control<QTableView>("DBGrid1");
    ASSERT_TRUE(grid);
    // Row 2 is Meier only while the edit lists in input order. After the save the order is Aaron,
    // Adler, Berg, Meier, so row 2 holds Berg and Meier is at row 3. Keeping the row number
    // instead of the address would choose the wrong one.
    const QModelIndex meier = grid->model()->index(2, 0);
    // Guards the premise of the click: if this row were not Meier, the checks below would prove
    // nothing.
    ASSERT_EQ(qmain().ValueAt(2, qmain().FieldByName(QStringLiteral("Nachname")).Index()).toString(), QStringLiteral("Meier"));
    m_dialogs.answer(ui::mrYes); // the save question
    // A real mouse click on the viewport is used, so the save question arises in the middle of the
    // grid's own handling of the press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(meier).center());
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(gespeichert(qmain().DatabaseName(), "Nachname").value(0), QStringLiteral("Aaron"));
    // Editor, list cursor and commands stand on the clicked address.
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Meier"));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Meier"));
    // RecNo counts from 1 and the model's rows from 0, hence the difference of one.
    EXPECT_EQ(grid->currentIndex().row(), qmain().RecNo() - 1);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(qmain().RecNo() - 1, {}));
    // No is queued so that the address survives. Only the text of the question matters, because it
    // names the address that the command would act on.
    m_dialogs.answer(ui::mrNo);
    w.miDeleteClick();
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_TRUE(m_dialogs.asked().back().text.contains(QStringLiteral("MEIER"), Qt::CaseInsensitive))
        << m_dialogs.asked().back().text.toStdString();
}

TEST_F(MainWindowTest, CaptionsReachPanelsColumnsMenusAndHints)
{
    datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    auto* grid = control<QTableView>("DBGrid1");
    EXPECT_EQ(control<QLabel>("BPanel5")->text(), QStringLiteral(" Straße  "));
    EXPECT_EQ(control<QToolButton>("SPStrasse")->toolTip(), QStringLiteral("Auswahlliste  STRASSE  bearbeiten"));
    EXPECT_EQ(control<QToolButton>("SPTel2")->toolTip(), QStringLiteral("Auswahlliste  TELEFON  bearbeiten"));
    EXPECT_EQ(control<QToolButton>("SPAutoNummer")->toolTip(),
              QStringLiteral("Neue NUMMER automatisch bei jedem neuen Datensatz erzeugen"));

    // An entry reads caption=field, so this changes only the caption and leaves the field name
    // Strasse alone. The calls below carry the new caption to the panels, the column headers, the
    // menu items and the button hints.
    FelderListe.replaceInStrings(QStringLiteral("Straße=Strasse"), QStringLiteral("Anschrift=Strasse"));
    w.SetBeschriftungsPanels();
    w.SetSpaltenUeberschriften();
    w.SetMenuItemsAuswahlliste();
    w.SetAWLButtonHints();
    EXPECT_EQ(control<QLabel>("BPanel5")->text(), QStringLiteral(" Anschrift  "));
    EXPECT_EQ(headerOf(grid, QStringLiteral("Anschrift")), QStringLiteral("Anschrift"));
    EXPECT_EQ(control<QAction>("miStrassennamen1")->text(), QStringLiteral("Anschrift..."));
    // The second street button takes its hint from the same entry, with the caption in capitals.
    EXPECT_EQ(control<QToolButton>("SPStrasse2")->toolTip(), QStringLiteral("Auswahlliste  ANSCHRIFT  bearbeiten"));
}

TEST_F(MainWindowTest, ReloadingListsKeepsOneDefaultAndEmptyCaptionFilesGiveTheDefaults)
{
    const QString folder = datenordner();
    // The empty files must exist before starten, which reads them. An empty Felder.dat falls back
    // to the default captions, while an empty Index.dat leaves the sort list empty.
    WriteTestFile(folder + QStringLiteral("/Felder.dat"), QByteArray());
    WriteTestFile(folder + QStringLiteral("/Index.dat"), QByteArray());
    TKR1F& w = starten();
    EXPECT_EQ(control<QLabel>("BPanel2")->text(), QStringLiteral(" Nachname  "));
    EXPECT_TRUE(Sortierung.SortierungenListe.isEmpty()); // an empty file gives no sort definitions
    // A copy taken before the reloads, to be compared with the list after them.
    const QStringList internet = Listen.InternetListe;
    ASSERT_FALSE(internet.isEmpty());
    WriteTestFile(folder + QStringLiteral("/Kategorie.dat"), win::ToCp1252(QStringLiteral("Verein\r\n")));
    // Read twice on purpose: a reload that appended instead of replacing would leave Verein in the
    // drop-down twice and make the Internet list longer than the copy.
    w.ReadListen();
    w.ReadListen();
    EXPECT_EQ(Listen.InternetListe, internet);
    EXPECT_EQ(combo(18)->count(), 1);
    EXPECT_EQ(combo(18)->itemText(0), QStringLiteral("Verein"));
}

TEST_F(MainWindowTest, PictureOfTheAddress)
{
    const QString folder = datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    const TAdressEditor& e = w.Editor();
    EXPECT_EQ(e.BildPanelCaption->text(), QStringLiteral("<Kein Bild vorhanden>"));

    // Much taller than wide, so the height of the panel is what limits the scaled picture further
    // down.
    QImage bild(10, 100, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    const QString gut = folder + QStringLiteral("/schmal.jpg");
    ASSERT_TRUE(bild.save(gut, "JPG"));
    const QString kaputt = folder + QStringLiteral("/kaputt.jpg");
    // The file starts like a JPEG and goes on with plain text, so it fails when decoded although
    // its name and first bytes look right. The length 13 is the 3 leading bytes plus 10
    // characters.
    WriteTestFile(kaputt, QByteArray("\xFF\xD8\xFF kein Bild", 13));

    w.ShowBild(kaputt);
    EXPECT_EQ(e.BildPanelCaption->text(), QStringLiteral("Bild kann nicht angezeigt werden!"));
    // A path without a file ends in the same caption as a file that cannot be decoded.
    w.ShowBild(folder + QStringLiteral("/fehlt.jpg"));
    EXPECT_EQ(e.BildPanelCaption->text(), QStringLiteral("Bild kann nicht angezeigt werden!"));
    // A device or a pipe as the picture: no picture, the text, no hang.
    const QStringList feindlich = HostileFilePaths(folder + QStringLiteral("/feindlich"));
    for (const QString& pfad : feindlich) {
        w.ShowBild(pfad);
        EXPECT_EQ(e.BildPanelCaption->text(), QStringLiteral("Bild kann nicht angezeigt werden!"));
        // Two answers are needed for each path: the first supplies the file name and the second
        // closes the error message that follows.
        m_dialogs.answerText(pfad).answer(ui::mrOk);
        w.SPBildpfadClick();
        EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Fehlercode <870>: Bild kann nicht geöffnet werden!"));
    }

    // Choosing a broken file changes nothing; a good one goes into the record.
    m_dialogs.answerText(kaputt).answer(ui::mrOk);
    w.SPBildpfadClick();
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Fehlercode <870>: Bild kann nicht geöffnet werden!"));
    // Still Browse: the picture is checked before the record is touched, so a refused choice opens
    // no edit.
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    // Only the path is queued here. An error message for the good file would find no answer and
    // fail the test.
    m_dialogs.answerText(gut);
    w.SPBildpfadClick();
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Bildpfad")).AsString(), gut);
    EXPECT_EQ(e.Combo(59)->currentText(), gut);
    EXPECT_TRUE(e.BildPanelCaption->text().isEmpty());
    // The label must have exactly the rectangle that ScaleBildRect computes from the picture's
    // size and the panel's size.
    EXPECT_EQ(e.PMImage1->geometry(), ScaleBildRect(QSize(10, 100), e.BildPanel->size()));
    EXPECT_EQ(e.PMImage1->height(), 87); // the inner height of the panel
}

// The postal-address dialog lives with the viewers; the main window's
// buttons and menu items reach it through its hook, on the own address.
TEST_F(MainWindowTest, PostalAddressDialogThroughItsHook)
{
    datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    const TAdressEditor& e = w.Editor();
    ASSERT_TRUE(e.BBPostAdresse1->isEnabled());
    TPostAdresseZiel ziel;
    int aufrufe = 0;
    AdressDialoge.PostAdresse = [&](QWidget*, const TPostAdresseZiel& z) {
        ziel = z;
        ++aufrufe;
    };
    e.BBPostAdresse2->click();
    ASSERT_EQ(aufrufe, 1);
    // The target tells the dialog which address to work on: the second button passes address kind
    // 2, and the menu item further down passes kind 1. Module and folder are those of the main
    // window itself.
    EXPECT_EQ(ziel.Modus, 1);
    EXPECT_EQ(ziel.AnschriftArt, 2);
    EXPECT_EQ(ziel.Modul, KRDB);
    EXPECT_EQ(ziel.Ordner, DBPath);
    // The dialog reaches back into the window only through these callbacks: one brings the postal
    // page to the front, the other puts the record into edit state.
    ziel.ZeigeSeite();
    EXPECT_EQ(e.PageControl2->currentIndex(), int(SeitePostadresse));
    ziel.Bearbeiten();
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    control<QAction>("miPostadresseerstellen1")->trigger();
    EXPECT_EQ(aufrufe, 2);
    EXPECT_EQ(ziel.AnschriftArt, 1);
    // Drops the edit that the callback opened.
    qmain().Cancel();
}

TEST(ScaleBild, FitsThePanelKeepingTheAspect)
{
    // The inner size is 7 less than the panel in width and 8 less in height.
    const QSize panel(185, 95); // inner 178 x 87
    // The height limits: 87 / 100 gives a factor of 0.87, and 10 * 0.87 is 8.7, so the width is
    // about 9.
    const QRect schmal = ScaleBildRect(QSize(10, 100), panel);
    EXPECT_EQ(schmal.height(), 87);
    EXPECT_NEAR(schmal.width(), 9, 1);
    EXPECT_EQ(schmal.top(), 2);
    // The factors are 178 / 20 = 8.9 and 87 / 10 = 8.7. The smaller one wins and gives about 174 x
    // 87, which is why the width may lie between 172 and 178.
    const QRect klein = ScaleBildRect(QSize(20, 10), panel); // enlarged
    EXPECT_LE(klein.width(), 178);
    EXPECT_LE(klein.height(), 87);
    EXPECT_GE(klein.width(), 172);
    EXPECT_NEAR(double(klein.width()) / klein.height(), 2.0, 0.05);
    // A picture without width has no aspect to keep, so the result is an empty rectangle.
    EXPECT_TRUE(ScaleBildRect(QSize(0, 10), panel).isEmpty());
}

TEST_F(MainWindowTest, NumbersFromTheGenerator)
{
    const QString folder = datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    // Prefix, counter and digits make up the number: K- and 7 padded to five digits give K-00007.
    NrGenerator.TIDPrefix = QStringLiteral("K-");
    NrGenerator.TIDNumber = 7;
    NrGenerator.Stellen = 5;
    NrGenerator.Schrittweite = 10;
    // The button switches automatic numbering on, so it has to be clicked before the insert that
    // is to receive a number.
    control<QToolButton>("SPAutoNummer")->click();
    EXPECT_TRUE(NrGenerator.AutoTID);
    control<QPushButton>("SPInsert")->click();
    EXPECT_EQ(qmain().State(), db::DataSetState::Insert);
    EXPECT_EQ(w.Editor().LineEdit(24)->text(), QStringLiteral("K-00007"));
    EXPECT_FALSE(control<QToolButton>("SPSetNummer")->isEnabled()); // automatic numbering is on
    tippen(2, QStringLiteral("Berger"));
    control<QPushButton>("SPPost")->click();
    // Rows come back in order of nr: Adler was stored before numbering was on and has none, the
    // new address has the generated one.
    EXPECT_EQ(gespeichert(folder, "Nummer"), (QStringList{QString(), QStringLiteral("K-00007")}));

    // The second number by hand.
    Nr2Generator.TIDPrefix = QStringLiteral("N");
    Nr2Generator.TIDNumber = 1;
    Nr2Generator.Stellen = 3;
    // The prefix N and 1 padded to three digits give N001. Creating the number also moves the
    // counter on, here from 1 to 2, so the next call cannot repeat it.
    w.miNeueNummer2erzeugen1Click();
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nummer2")).AsString(), QStringLiteral("N001"));
    EXPECT_EQ(Nr2Generator.TIDNumber, 2);
}

TEST_F(MainWindowTest, ProposalsOfTheDropDowns)
{
    datenordner({{"Müller", "Jürgen", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    QComboBox* email = combo(15);
    // Opening the list is what fills it. It is closed at once because the items stay in the
    // drop-down and can be read without it.
    email->showPopup();
    email->hidePopup();
    // Stops here if there are too few items, since the lines below use the items at 1 and 3.
    ASSERT_GE(email->count(), 6);
    EXPECT_EQ(email->itemText(1), QStringLiteral("Jürgen Müller <jürgen.müller@>    {..Autotext}"));
    // Picking a proposal gives the field the bare address.
    email->setFocus();
    email->setCurrentIndex(3);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself to run the code for a picked proposal.
    emit email->activated(3);
    EXPECT_EQ(email->currentText(), QStringLiteral("juergen.mueller@"));
    // The focus goes to another field before the dataset is read, as it would when a user moves
    // on.
    combo(7)->setFocus();
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Email")).AsString(), QStringLiteral("juergen.mueller@"));
    // Drops the address just picked, so the next part starts from the stored record.
    control<QPushButton>("SPCancel")->click();

    // Entries read name=date. Two of the three belong to the first name of the current address, so
    // two proposals are expected and Anna's date must not be among them. The first item is 01.01,
    // although it stands second here.
    Listen.NamenstagListe = QStringList{QStringLiteral("Jürgen=23.04"), QStringLiteral("Jürgen=01.01"),
                                        QStringLiteral("Anna=26.07")};
    combo(11)->showPopup();
    combo(11)->hidePopup();
    EXPECT_EQ(combo(11)->count(), 2);
    EXPECT_EQ(combo(11)->itemText(0), QStringLiteral("01.01"));

    qmain().Edit();
    // The salutation is built from the record's current values: Herr and Müller give the proposal
    // checked below, even though Anrede has not been saved.
    qmain().FieldByName(QStringLiteral("Anrede")).SetAsString(QStringLiteral("Herr"));
    combo(72)->showPopup();
    combo(72)->hidePopup();
    EXPECT_EQ(combo(72)->itemText(0), QStringLiteral("Sehr geehrter Herr Müller,"));
    // Holds for the whole test, the cancelled edit included: nothing above may ask the user.
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainWindowTest, CheckBoxesMarksAndImplausibleDates)
{
    const QString folder = datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    // A click on a check box starts editing.
    w.Editor().CheckBox(66)->click();
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    control<QPushButton>("SPPost")->click();
    // A ticked box is stored as the text True.
    EXPECT_EQ(gespeichert(folder, "Kunde"), QStringList{QStringLiteral("True")});
    // Marking outside an edit saves at once.
    w.pmiDatensatzmarkieren1Click();
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(gespeichert(folder, "Mark"), QStringList{QStringLiteral("True")});

    // A birthday tomorrow is shown on light red; an empty one is not.
    QLineEdit* geburtstag = w.Editor().LineEdit(9);
    geburtstag->setFocus();
    // Typed with a four-digit year, so the date really lies in the future and is not moved back by
    // a century.
    tasten(geburtstag, QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
    control<QPushButton>("SPPost")->click();
    // The colours are worked out by this call, so it is repeated after each change of the date.
    w.CheckDateFields();
    EXPECT_EQ(geburtstag->palette().color(QPalette::Base), QColor(255, 128, 128));
    w.miEditClick();
    geburtstag->setFocus();
    geburtstag->selectAll();
    QTest::keyClick(geburtstag, Qt::Key_Delete);
    control<QPushButton>("SPPost")->click();
    w.CheckDateFields();
    EXPECT_NE(geburtstag->palette().color(QPalette::Base), QColor(255, 128, 128));
    // An implausible date is only marked by its colour. It is accepted on saving without a
    // question.
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainWindowTest, PageKeysAndTheTray)
{
    datenordner();
    TKR1F& w = starten();
    auto* pages = control<QTabWidget>("PageControl1");
    auto* editorPages = control<QTabWidget>("PageControl2");
    pages->setCurrentIndex(0);
    QTest::keyClick(&w, Qt::Key_F3); // does nothing on the overview
    EXPECT_EQ(editorPages->currentIndex(), 0);
    // With Ctrl the key goes backwards: from page 0 it wraps round to page 2. F2 alone goes
    // forwards and comes from 2 to 0 again further down.
    QTest::keyClick(&w, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 2);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(editorPages->currentIndex(), 1);
    // Two steps back from page 1: the first reaches 0, the second wraps round to the last page,
    // 10.
    QTest::keyClick(&w, Qt::Key_F3, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(editorPages->currentIndex(), 10);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(pages->currentIndex(), 0);

    // Start view 2 hides the window when nothing is due today; the tray's
    // click (or a second start) shows it again.
    KRStart.StartAnsicht = 2;
    KRStart.UseAutoClose = 1;
    // The timer's handler is called directly, so the test need not wait. With UseAutoClose set,
    // hiding the window also starts the close timer, and showing it again must stop that timer, or
    // the program would end under the user's hands.
    w.HideTimerTimer();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(TrayHidden);
    EXPECT_TRUE(w.CloseTimer()->isActive());
    w.WMTrayIcon(513);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(TrayHidden);
    EXPECT_FALSE(w.CloseTimer()->isActive());
}

TEST_F(MainWindowTest, WithoutSaveSettingsOnlyRegistryAndPlacementAreWritten)
{
    const QString folder = datenordner();
    {
        // The block closes the registry object before the window starts, so the start finds the
        // setting already written.
        win::Registry reg;
        ASSERT_TRUE(reg.openKey(kRegistryMirvelo, true));
        reg.writeBool(QStringLiteral("SaveSettings"), false);
        ASSERT_TRUE(reg.closeKey());
    }
    starten();
    beenden();
    // datenordner creates only the address table, so any of these files would have to come from
    // the start or the close.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/KR1Cfg.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/MVGCfg.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Felder.dat")));
    win::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(kRegistryMirvelo));
    EXPECT_TRUE(reg.valueExists(QStringLiteral("MainForm")));
    // Comparing with an optional tells a stored false from a missing value: the close must neither
    // remove the setting nor turn it back on.
    EXPECT_EQ(reg.readBool(QStringLiteral("SaveSettings")), std::optional<bool>(false));
}

TEST_F(MainWindowTest, HelpTopicsWhenPagesAreInstalled)
{
    datenordner();
    TKR1F& w = starten();
    const QString prog = m_roots.path(QStringLiteral("prog/"));
    QDir().mkpath(prog + QStringLiteral("MVHelp"));
    WriteTestFile(prog + QStringLiteral("MVHelp/879.htm"), "neu");
    WriteTestFile(prog + QStringLiteral("MVHelp/index.htm"), "index");
    // Must be set before SetHelpFile, so that the pages just written are the ones in use.
    ProgPath = prog;
    w.SetHelpFile();
    QStringList geoeffnet;
    // Takes the place of the system's browser: it notes the file name and reports success, so
    // nothing is opened on the machine running the test.
    win::SetUrlOpener([&](const QUrl& url) {
        geoeffnet << QFileInfo(url.toLocalFile()).fileName();
        return true;
    });
    w.Neuerungen1Click();
    ShowHelpContext(0); // a request without a topic opens the index
    QTest::keyClick(&w, Qt::Key_F1);
    w.miHilfebenutzen1Click(); // 1870 is not installed: the status bar says so
    // The opener refers to the local list, so it has to be removed before the test returns.
    win::SetUrlOpener({});
    // Four requests but three pages: the topic 879, then the index for the request without a topic
    // and for F1. The missing fourth one only leaves a message in the status bar.
    EXPECT_EQ(geoeffnet, (QStringList{QStringLiteral("879.htm"), QStringLiteral("index.htm"), QStringLiteral("index.htm")}));
    EXPECT_TRUE(w.StatusText(5).startsWith(QStringLiteral(" Keine Hilfeseiten installiert")));
}

TEST_F(MainWindowTest, PinnovistaNeedsItsProgram)
{
    datenordner();
    TKR1F& w = starten();
    // Points to a folder without the program before the command runs, so the command ends in its
    // message instead of starting anything.
    ProgPath = m_roots.path(QStringLiteral("leer/"));
    m_dialogs.answer(ui::mrOk);
    control<QAction>("miMerkzettel1")->trigger();
    EXPECT_EQ(m_dialogs.asked().back().text,
              QStringLiteral("Das Programm  Pinnomat.exe  ist im Programmverzeichnis nicht vorhanden."));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, HintsGoToTheStatusBarAndShowOnlyWhenSwitchedOn)
{
    datenordner();
    TKR1F& w = starten();
    QWidget* button = control<QToolButton>("SPStrasse");
    // Sends the event that Qt delivers when the pointer rests on a widget, so no waiting is
    // needed. It carries the position twice, relative to the button and on the screen.
    const auto hint = [&] {
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        return QApplication::sendEvent(button, &event);
    };
    w.SetHint(false);
    hint();
    // The status bar shows the button's hint with a space in front, and does so even while the
    // pop-up hints are switched off.
    EXPECT_EQ(w.StatusText(5), QStringLiteral(" Auswahlliste  STRASSE  bearbeiten"));
    EXPECT_FALSE(QToolTip::isVisible());
    w.SetHint(true);
    hint();
    EXPECT_TRUE(QToolTip::isVisible());
    // The tool tip belongs to the application and not to the window, so it is hidden here before
    // another test looks at it.
    QToolTip::hideText();
}
