/*
 * Follows typed keys and clicks into the record: where the list cursor lands after a save, whether
 * typed text survives a refilled drop-down, how birthdays are read, and where the focus goes when
 * the page changes. The tests share one pattern: they type through tippen or tasten, which opens
 * an edit by itself, save with the SPPost button, and compare the dataset's state and the stored
 * rows. A refused save leaves the record in Edit, so a test can correct the field and save again.
 */
#include <QTableView>

#include "tests/mainwindow/MainWindowFixture.h"

#include "platform/win/Clock.h"

// What a person types or clicks lands where they meant it.

TEST_F(MainWindowTest, ClickInTheListAfterTheSaveQuestionLandsOnTheClickedAddress)
{
    datenordner({{"Zander", "Zoe"}, {"Adler", "Anna"}, {"Meier", "Max"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    w.SetSortierung(1, QStringLiteral("Nachname")); // Adler, Meier, Zander
    // Goes to Adler, the first in name order, so the text typed next replaces Anna.
    qmain().First();
    tippen(3, QStringLiteral("Ada"));               // editing lists in input order: Zander, Adler, Meier
    ASSERT_TRUE(qmain().SQL().Text().contains(QStringLiteral("ORDER BY nr ASC")));
    auto* grid = control<QTableView>("DBGrid1");
    // The same row means different addresses before and after the save: in input order it is
    // Meier, in name order Adler, Meier, Zander it is Zander. The test fails if the row number is
    // kept instead of the address.
    const int meierZeile = 2;                       // Meier in input order
    m_dialogs.answer(ui::mrYes);                    // save the change
    // Moves the current cell without a mouse event, so the save question is raised by the change
    // of row itself.
    grid->setCurrentIndex(grid->model()->index(meierZeile, 0));
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.asked().at(0).text.contains(QStringLiteral("ist noch nicht gespeichert")));
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Meier"));
    EXPECT_EQ(combo(2)->currentText(), QStringLiteral("Meier"));
    // Stored rows are listed by nr, so the order is Zander, Adler, Meier whatever the window sorts
    // by.
    EXPECT_EQ(gespeichert(m_roots.dataDir(), "Vorname"), (QStringList{"Zoe", "Ada", "Max"}));
}

TEST_F(MainWindowTest, OpeningAProposalListKeepsWhatWasTyped)
{
    datenordner({{"Adler", "Anna", "Berlin", "alt@example.de"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    const struct {
        // The number is the one in the field's widget name. Both fields are drop-downs that build
        // their proposals when opened.
        int nr;
        const char* text;
    } felder[] = {{15, "neu@example.de"}, {72, "Liebe Anna,"}};
    for (const auto& f : felder) {
        SCOPED_TRACE(f.nr);
        tippen(f.nr, QLatin1String(f.text));
        // The record still holds the old e-mail address, or no salutation at all, while the new
        // text stands only in the edit. Refilling must not put an item or the stored value in its
        // place.
        combo(f.nr)->showPopup(); // refills its proposals
        combo(f.nr)->hidePopup();
        EXPECT_EQ(combo(f.nr)->currentText(), QLatin1String(f.text));
    }
    // One save for both fields, so the first text also has to survive the work on the second.
    control<QPushButton>("SPPost")->click();
    EXPECT_EQ(gespeichert(m_roots.dataDir(), "Email"), QStringList{"neu@example.de"});
    EXPECT_EQ(gespeichert(m_roots.dataDir(), "Briefanrede"), QStringList{"Liebe Anna,"});
}

TEST_F(MainWindowTest, SaveIsRefusedWhileADateFieldHoldsNoDate)
{
    datenordner({{"Adler", "Anna"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    auto* geburtstag = control<QLineEdit>("EDBEdit9");
    geburtstag->setFocus();
    // February has no 31st, so the text looks like a date but is none.
    tasten(geburtstag, QStringLiteral("31.02.85"));
    // Two messages are expected: one when the focus leaves the field and one when the save is
    // refused.
    m_dialogs.answer(ui::mrOk).answer(ui::mrOk);
    combo(2)->setFocus(); // leaving the field says why it is refused
    control<QPushButton>("SPPost")->click();
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    EXPECT_TRUE(m_dialogs.asked().at(1).text.contains(QStringLiteral("kein gültiges Datum")));
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit); // still open, nothing lost
    EXPECT_EQ(geburtstag->text(), QStringLiteral("31.02.85"));

    geburtstag->setFocus();
    // The refused text is still there, so it is selected for the new keys to replace it.
    geburtstag->selectAll();
    tasten(geburtstag, QStringLiteral("28.02.85"));
    control<QPushButton>("SPPost")->click();
    EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
    EXPECT_EQ(gespeichert(m_roots.dataDir(), "GBS"), QStringList{"28.02.1985"});
}

TEST_F(MainWindowTest, ABirthdayIsTypedWithItsYear)
{
    // The clock stands still at 18.12.2026, because the century chosen for a two-digit year
    // depends on today's date.
    win::SetFakeNow(QDateTime(QDate(2026, 12, 18), QTime(12, 0)));
    // The destructor gives the real clock back however the test ends, also when an ASSERT returns
    // early.
    struct Uhr {
        ~Uhr() { win::SetFakeNow(std::nullopt); }
    } uhr;
    datenordner({{"Adler", "Anna"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    auto* geburtstag = control<QLineEdit>("EDBEdit9");
    const auto eingeben = [&](const char* text) {
        geburtstag->setFocus();
        geburtstag->selectAll();
        tasten(geburtstag, QLatin1String(text));
        control<QPushButton>("SPPost")->click();
    };
    // Two-digit years fall into the past: a birthday is never ahead.
    const struct {
        // With the clock at 18.12.2026, 21.12.26 would be three days ahead and so becomes 1926,
        // while 1.2.05 has already passed in 2005 and stays there. Six or eight digits may be
        // typed without dots.
        const char* text;
        const char* gespeichert;
    } faelle[] = {{"21.12.26", "21.12.1926"}, {"211285", "21.12.1985"}, {"21121985", "21.12.1985"},
                  {"1.2.05", "01.02.2005"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        eingeben(f.text);
        EXPECT_EQ(qmain().State(), db::DataSetState::Browse);
        EXPECT_EQ(gespeichert(m_roots.dataDir(), "GBS"), QStringList{QLatin1String(f.gespeichert)});
    }
    // Four digits carry no year: not the 20.12. of this year, but refused.
    m_dialogs.answer(ui::mrOk).answer(ui::mrOk);
    // Read as day and month this would be 20.12., two days after the fixed date. It must be
    // refused rather than completed with a year.
    eingeben("2012");
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_EQ(m_dialogs.asked().front().text,
              QStringLiteral("Die Eingabe \"2012\" im Datenfeld GEBURTSTAG ist kein gültiges Datum."));
    EXPECT_EQ(qmain().State(), db::DataSetState::Edit);
    // The value of the last accepted case is still stored, so the refused input has overwritten
    // nothing.
    EXPECT_EQ(gespeichert(m_roots.dataDir(), "GBS"), QStringList{QStringLiteral("01.02.2005")});
}

TEST_F(MainWindowTest, ChangingTheEditorPageTakesTheFocusAlong)
{
    datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    w.ShowDataPage();
    auto* seiten = control<QTabWidget>("PageControl2");
    // True when some widget has the focus, is visible and lies inside the current page. Focus left
    // behind on a hidden page fails the last two conditions.
    const auto fokusAufSeite = [&] {
        QWidget* f = QApplication::focusWidget();
        return f && f->isVisible() && seiten->currentWidget()->isAncestorOf(f);
    };
    combo(5)->setFocus(); // Strasse on the first page
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(seiten->currentIndex(), 1);
    EXPECT_TRUE(fokusAufSeite());
    // Sent to the focused field and not to the window, so the key must change the page from inside
    // a field too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(seiten->currentIndex(), 2);
    EXPECT_TRUE(fokusAufSeite());
    tasten(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(combo(5)->currentText(), QStringLiteral("")); // nothing typed into the hidden page
}
