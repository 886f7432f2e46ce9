/*
 * Checks the menus, pop-ups, tool tips and keys of the main window against the page shown, the
 * focused field and the current address. The states of menu items are worked out when a menu
 * opens, so the tests call that handler, or send the signal behind it, and then read the actions.
 * An item is found by its object name, and where a pop-up has its own copy the search starts at
 * that pop-up. The last test gathers the window's keys and demands that each has one owner.
 */
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>

#include <functional>
#include <map>

#include "core/ListenUFelder.h"
#include "platform/ui/Dialogs.h"
#include "tests/mainwindow/MainWindowFixture.h"

// Menus, pop-ups, keys and the look of the window as a new user meets them.

namespace {

// Searches below the given widget, so passing a pop-up instead of the window finds that pop-up's
// own item. A missing item is reported by name and comes back as null.
QAction* item(QWidget& w, const char* name)
{
    QAction* a = w.findChild<QAction*>(QLatin1String(name));
    EXPECT_TRUE(a) << name;
    return a;
}

} // namespace

TEST_F(MainWindowTest, MenuBarHoldsTheElevenMenus)
{
    datenordner({{"Adler", "Anna"}});
    TKR1F& w = starten();
    QStringList titel;
    for (QAction* a : w.menuBar()->actions())
        titel << a->text();
    // Compares order and key letters too, since the ampersand is part of the text. Datenbank and
    // Ansicht have no key letter.
    EXPECT_EQ(titel, (QStringList{"&Datei", "B&earbeiten", "Da&tensatz", "Aus&gabe", "S&uchen", "Datenbank", "Ansicht",
                                  "&Organisation", "E&xtras", "O&ptionen", "&Hilfe"}));
    // The administration dialogs are installed, so their items are live when the menu opens.
    w.mmiOrganisationClick();
    EXPECT_TRUE(item(w, "miEMailtextbearbeiten1")->isEnabled());
    EXPECT_EQ(item(w, "miPost")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(item(w, "miVTSAnzeigen1")->shortcut(), QKeySequence(Qt::Key_F8));
}

TEST_F(MainWindowTest, MenuStatesFollowThePageAndTheRegisteredDatabases)
{
    const QString folder = datenordner({{"Adler", "Anna"}});
    TKR1F& w = starten();
    auto* seiten = control<QTabWidget>("PageControl1");
    seiten->setCurrentIndex(0);
    // Stands for opening the menu: the items are enabled or disabled in this handler, so it is
    // called again after the change of page.
    w.mmiDatensatzClick();
    EXPECT_FALSE(item(w, "miEdit")->isEnabled()); // the overview page
    EXPECT_FALSE(item(w, "miNext")->isEnabled());
    w.ShowDataPage();
    w.mmiDatensatzClick();
    EXPECT_TRUE(item(w, "miEdit")->isEnabled());

    // Slot 0 holds some other folder and slot 3 the open one, with an empty slot 1 between them.
    // Used slots are shown with their number, the empty one is hidden, and the check mark goes to
    // the slot that equals DBPath.
    RegDB[0] = QStringLiteral("/anderswo");
    RegDB[3] = DBPath;
    w.mmiDatenbank1Click();
    const QAction* null = item(w, "miRegDB_0");
    const QAction* drei = item(w, "miRegDB_3");
    EXPECT_EQ(null->text(), QStringLiteral("0:  /anderswo"));
    EXPECT_TRUE(null->isVisible());
    EXPECT_FALSE(item(w, "miRegDB_1")->isVisible());
    EXPECT_EQ(drei->text(), QStringLiteral("3:  ") + DBPath);
    EXPECT_TRUE(drei->isChecked());
    EXPECT_FALSE(null->isChecked());
    // With all slots empty the file menu behaves differently from the database menu: its first
    // item stays, but reads [LEER] and is disabled.
    RegDB = {};
    w.mmiDateiClick();
    EXPECT_EQ(item(w, "miRegDB0")->text(), QStringLiteral("[LEER]"));
    EXPECT_FALSE(item(w, "miRegDB0")->isEnabled());
    Q_UNUSED(folder);
}

TEST_F(MainWindowTest, ClipboardCommandsFollowTheFocusedField)
{
    datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    combo(7)->setFocus();
    // Selects Ber in Berlin. Copy, cut and delete need a selection, and undo stays off because
    // nothing has been changed yet.
    combo(7)->lineEdit()->setSelection(0, 3);
    // Called by hand, so the test does not have to wait for the timer before it opens the menu.
    w.SysTimerTimer();
    w.mmiBearbeitenClick();
    EXPECT_TRUE(item(w, "miCopy")->isEnabled());
    EXPECT_TRUE(item(w, "miCut")->isEnabled());
    EXPECT_TRUE(item(w, "miDeleteText")->isEnabled());
    EXPECT_FALSE(item(w, "miUndo1")->isEnabled());

    // The field's own pop-up is the program's, with the same states.
    auto* pm = w.findChild<QMenu*>(QStringLiteral("PMEDBEdit"));
    ASSERT_TRUE(pm);
    w.PMEDBEditPopup(combo(7));
    EXPECT_TRUE(item(*pm, "pmiCopy")->isEnabled());
    EXPECT_TRUE(item(*pm, "pmiDeleteText")->isEnabled());
    // With this policy Qt does not open the line edit's standard menu but leaves the request to
    // the program.
    EXPECT_EQ(combo(7)->lineEdit()->contextMenuPolicy(), Qt::CustomContextMenu);

    // Cut puts the record into edit state and the text on the clipboard.
    item(w, "miCut")->trigger();
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    // Ber has been cut from Berlin, so lin is left.
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("lin"));
}

TEST_F(MainWindowTest, KeysThatStartNoEditChangeNoText)
{
    datenordner({{"Adler", "Anna"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    auto* nummer = control<QLineEdit>("EDBEdit24"); // Nummer, an edit field
    nummer->setFocus();
    // A space in the empty number field must neither open an edit nor stay in the field as text.
    QTest::keyClick(nummer, Qt::Key_Space);
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(nummer->text(), QString());

    // With no text to type, this only puts the focus into the field and selects its content.
    tippen(3, QString()); // Vorname: a drop-down with text
    // Placing the cursor removes that selection. Delete then has nothing selected to remove and
    // must not open an edit.
    combo(3)->lineEdit()->setCursorPosition(0);
    QTest::keyClick(combo(3)->lineEdit(), Qt::Key_Delete); // a bare caret
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(combo(3)->currentText(), QStringLiteral("Anna"));

    // Selects the A of Anna. Now Delete does remove something, so the record goes into edit state
    // and nna is left.
    combo(3)->lineEdit()->setSelection(0, 1);
    QTest::keyClick(combo(3)->lineEdit(), Qt::Key_Delete); // with a selection
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    EXPECT_EQ(combo(3)->currentText(), QStringLiteral("nna"));
}

TEST_F(MainWindowTest, FilterBarIconAndTitleAsANewUserSeesThem)
{
    datenordner({{"Meier", "Max"}, {"Müller", "Mia"}});
    TKR1F& w = starten();
    auto* feld = control<QComboBox>("CBFeld2");
    auto* wert = control<QComboBox>("CBEdit2");
    EXPECT_EQ(feld->currentText(), FeldNameToCaption(QStringLiteral("Nachname")));
    // Qt gives an editable drop-down a completer by default, which would finish the text while a
    // filter value is typed. Null shows that it has been taken away.
    EXPECT_EQ(wert->completer(), nullptr);
    EXPECT_EQ(control<QComboBox>("CBEditVTS")->completer(), nullptr);
    // Reloading fills the field list again, and the choice of Nachname must survive that.
    w.ReloadListen();
    EXPECT_EQ(feld->currentText(), FeldNameToCaption(QStringLiteral("Nachname")));

    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // The title is the program's own; Qt appends nothing to window titles.
    EXPECT_EQ(ui::MsgKindTitle(ui::MsgKind::Custom), QStringLiteral("Mirvelo 2011"));
    EXPECT_NE(QGuiApplication::applicationDisplayName(), QStringLiteral("Mirvelo 2011"));
}

TEST_F(MainWindowTest, LabelPanelsAndTheGridOfferTheirSortCommands)
{
    datenordner({{"Zander", "Zoe", "Berlin"}, {"Adler", "Anna", "Köln"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    auto* ort = control<QLabel>("BPanel7");
    EXPECT_EQ(ort->toolTip(), QStringLiteral("Nach  ORT  sortieren"));
    EXPECT_EQ(ort->contextMenuPolicy(), Qt::CustomContextMenu);

    // Sends the signal of a right click on the label, so the pop-up learns which field it was
    // opened for and names ORT in its item.
    emit ort->customContextMenuRequested(QPoint(2, 2));
    auto* pm = w.findChild<QMenu*>(QStringLiteral("PMBPanel"));
    ASSERT_TRUE(pm);
    pm->hide();
    QAction* feld = item(*pm, "pmiFeldZuSortierung1");
    EXPECT_EQ(feld->text(), QStringLiteral("Datenfeld ORT zu Sortierreihenfolge hinzufügen"));
    // The same item adds the field or removes it. Triggering it switches from input order to the
    // user's own sort, while the current address stays the same.
    feld->trigger();
    EXPECT_EQ(Sortierung.Sortierung, 1);
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Zander")); // still the same address
    // The text is worked out on opening, so the handler has to run again before the item offers
    // the removal.
    w.PMBPanelPopup();
    EXPECT_EQ(feld->text(), QStringLiteral("Datenfeld ORT aus Sortierreihenfolge entfernen"));

    auto* grid = w.findChild<QMenu*>(QStringLiteral("PMDBGrid1"));
    ASSERT_TRUE(grid);
    // Updates the items as on opening, without showing the menu.
    emit grid->aboutToShow();
    EXPECT_TRUE(item(*grid, "pmiInEingabereihenfolge1")->isEnabled());
    EXPECT_TRUE(item(*grid, "pmiDelete")->isEnabled());
    EXPECT_FALSE(item(*grid, "pmiDBGrid1Einstellungen")->isEnabled()); // no colour dialog yet
    item(*grid, "pmiInEingabereihenfolge1")->trigger();
    EXPECT_EQ(Sortierung.Sortierung, 0);
}

TEST_F(MainWindowTest, SearchButtonDropDownAndLinkButtonsFollowTheWindow)
{
    datenordner({{"Adler", "Anna", "Berlin", "anna@example.de"}, {"Berg", "Bert"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    EXPECT_EQ(control<QComboBox>("CBFeld2")->toolTip(), QStringLiteral("Auswahlfeld der Datenfelder in dem gefiltert wird"));
    EXPECT_EQ(control<QComboBox>("CBEdit2")->toolTip(), QStringLiteral("Eingabe- / Auswahlfeld des Filterwertes"));

    // The link buttons follow the current address.
    qmain().First();
    // Moving the dataset directly goes past the window, so the buttons are brought up to date by
    // hand. miNextClick further down needs no such call.
    w.SetRecordControls();
    EXPECT_TRUE(item(w, "TBEMail")->isEnabled());
    EXPECT_FALSE(item(w, "TBInternet")->isEnabled());
    w.miNextClick();
    // Berg was stored without an e-mail address, so the button goes off with the change of
    // address.
    EXPECT_FALSE(item(w, "TBEMail")->isEnabled());

    // The search button's drop-down: the full-text bar is shown, checked
    // and hidden again from it, only on the address pages.
    auto* pm = w.findChild<QMenu*>(QStringLiteral("PMSuchen"));
    ASSERT_TRUE(pm);
    w.PMSuchenPopup();
    EXPECT_TRUE(item(*pm, "pmiSuchassistent2")->isEnabled());
    QAction* vts = item(*pm, "pmiVTSAnzeigen1");
    EXPECT_TRUE(vts->isEnabled());
    EXPECT_FALSE(vts->isChecked());
    vts->trigger();
    EXPECT_TRUE(control<QWidget>("PanelVTS")->isVisible());
    // The check mark is set on opening and not by the command, so the handler runs again before it
    // is read.
    w.PMSuchenPopup();
    EXPECT_TRUE(vts->isChecked());
    vts->trigger();
    EXPECT_FALSE(control<QWidget>("PanelVTS")->isVisible());
    control<QTabWidget>("PageControl1")->setCurrentIndex(0);
    w.PMSuchenPopup();
    EXPECT_FALSE(vts->isEnabled());
    // On the overview page the full-text bar is not offered, but searching the overview itself
    // still is.
    EXPECT_TRUE(item(*pm, "pmiInGesamtUebersichtSuchen1")->isEnabled());

    // "Alle Adressen" offers both orders in its drop-down.
    auto* alle = w.findChild<QMenu*>(QStringLiteral("PMAlleAdressen"));
    ASSERT_TRUE(alle);
    EXPECT_EQ(alle->actions().size(), 2);
    EXPECT_TRUE(item(*alle, "pmiAlleBenutzerdefiniert1"));
}

TEST_F(MainWindowTest, NoTwoShortcutsOrMenuKeysShareAKey)
{
    datenordner({{"Adler", "Anna"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    // Every key the window answers: the menu bar's letters, the shortcuts
    // of the items of its menus and tool bars, and its own key commands.
    std::map<QString, QStringList> wer;
    // Files a key under its portable text, so equal keys meet in one entry wherever they come
    // from. Empty sequences are skipped: a menu without a key letter, such as Datenbank, would
    // otherwise clash with others like it.
    const auto merke = [&](const QKeySequence& k, const QString& was) {
        if (!k.isEmpty())
            wer[k.toString(QKeySequence::PortableText)] << was;
    };
    // An action can sit in a menu and on a tool bar at once. It is counted the first time only, or
    // it would clash with itself.
    QSet<QAction*> gesehen;
    // A std::function, because it calls itself for the items of submenus.
    std::function<void(QAction*)> aktion = [&](QAction* a) {
        if (!a || a->isSeparator() || gesehen.contains(a))
            return;
        gesehen.insert(a);
        for (const QKeySequence& k : a->shortcuts())
            merke(k, a->objectName() + QLatin1Char(' ') + a->text());
        if (QMenu* m = a->menu())
            for (QAction* unter : m->actions())
                aktion(unter);
    };
    for (QAction* a : w.menuBar()->actions()) {
        merke(QKeySequence::mnemonic(a->text()), QStringLiteral("Menü ") + a->text());
        aktion(a);
    }
    for (QToolBar* leiste : w.findChildren<QToolBar*>())
        for (QAction* a : leiste->actions())
            aktion(a);
    for (QAction* a : w.actions())
        aktion(a);
    for (QShortcut* s : w.findChildren<QShortcut*>())
        if (s->isEnabled() && s->parent() == &w)
            merke(s->key(), QStringLiteral("Taste ") + s->objectName());
    // Makes sure that the collection worked at all, since the loop below would also pass with an
    // empty map.
    ASSERT_GT(wer.size(), 20u);
    for (const auto& [taste, liste] : wer)
        EXPECT_EQ(liste.size(), 1) << taste.toStdString() << ": " << liste.join(QStringLiteral(", ")).toStdString();

    // Alt+A makes the record copy, once; the menu of the output commands
    // has its own key.
    QAction* kopie = item(w, "miAdresskopie1");
    ASSERT_TRUE(kopie);
    EXPECT_EQ(kopie->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
    // A disabled action ignores its shortcut, so the state left by the menus must not decide the
    // result.
    kopie->setEnabled(true);
    // Cuts the command off from its real handler, so the key press is counted but copies no
    // address.
    QObject::disconnect(kopie, &QAction::triggered, nullptr, nullptr);
    int ausgeloest = 0;
    QObject::connect(kopie, &QAction::triggered, [&] { ++ausgeloest; });
    // Goes to the focused field if there is one, as a real key press would. If two shortcuts
    // shared the key, Qt would treat it as ambiguous and trigger neither action, and the count
    // would stay 0.
    QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(ausgeloest, 1);
}
