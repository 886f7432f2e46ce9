/*
 * Drives the sorting of the address list over the fixture's standard addresses, first by calling
 * the list's handlers directly and then by real mouse clicks on a shown grid and on label panels.
 * The state under test is the global Sortierung: Index holds the comma-separated sort fields,
 * UpSortier the direction, and Sortierung.Sortierung is 0 for input order and 1 for a sort by
 * Index. Each step changes that state through a click or SetSortierung and then compares the row
 * order and the current address. Expected rows are given as Nr values, which follow the order in
 * which standardAdressen() stores the addresses.
 */
#include "core/Sortierung.h"

#include "core/ExtrDB.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "tests/mainwindow/AdressListeFixture.h"

namespace {

using SortierungTest = AdressListeFixture;

// Number 3 is a useful cursor position because it stands neither first nor last when sorted by
// Nachname, so a cursor that jumped to either end would be noticed.
TEST_F(SortierungTest, SortsKeepTheCurrentAddress)
{
    standardAdressen();
    TestDialogs dialogs;
    ASSERT_TRUE(q().Locate(QStringLiteral("Nr"), 3));
    m_liste->DBGrid1TitleClick(m_model->ColumnOfField(QStringLiteral("Nachname")));
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname"));
    EXPECT_EQ(zeilen().mid(0, 3), (QList<int>{4, 5, 6})); // Meier, Meiner, Meisterer, the Müllers, ...
    EXPECT_EQ(zeilen().last(), 7);                       // Schmidt
    EXPECT_EQ(aktuelleNr(), 3);
    // A second click on the same title keeps the field and reverses the direction; the third click
    // turns it back.
    m_liste->DBGrid1TitleClick(m_model->ColumnOfField(QStringLiteral("Nachname")));
    EXPECT_FALSE(Sortierung.UpSortier);
    EXPECT_EQ(zeilen().first(), 7);
    EXPECT_EQ(aktuelleNr(), 3);
    m_liste->DBGrid1TitleClick(m_model->ColumnOfField(QStringLiteral("Nachname")));
    EXPECT_TRUE(Sortierung.UpSortier);
    EXPECT_EQ(aktuelleNr(), 3);

    // Ages sort by their date the other way round: youngest first.
    m_liste->DBGrid1TitleClick(m_model->ColumnOfField(QStringLiteral("Alter")));
    // With today at 15.06.2024, number 7 is 23, while 3 (15.06.1994) and 2 (16.06.1993) are both
    // 30, since 2 has its birthday tomorrow. Only the date puts 3 before 2, so a sort by the whole
    // number of years would not settle this order.
    QList<int> mitDatum = zeilen();
    mitDatum.removeAll(6); // no birthday
    EXPECT_EQ(mitDatum.mid(0, 3), (QList<int>{7, 3, 2}));
    EXPECT_EQ(aktuelleNr(), 3);

    // Input order, and "all addresses" puts the cursor on the first one.
    m_liste->miEingabereihenfolge1Click();
    EXPECT_EQ(zeilen(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Alter")); // the list stays stored
    EXPECT_EQ(aktuelleNr(), 3);
    m_liste->ShowAllAddresses(1);
    // Input order had set this to 0; showing all addresses switches the stored sort on again.
    EXPECT_EQ(Sortierung.Sortierung, 1);
    EXPECT_EQ(aktuelleNr(), zeilen().first());
    EXPECT_TRUE(dialogs.asked().empty());
}

// GBSi orders by the day within the year, so number 5 (25.03.1985) comes before number 4
// (02.04.1970) although it is younger.
TEST_F(SortierungTest, DayIndexSortTurnsOnTheDateTitle)
{
    standardAdressen();
    Sortierung.Index = QStringLiteral("GBSi");
    Sortierung.Sortierung = 1;
    m_liste->SetSortierung(1, Sortierung.Index);
    const auto datiert = [this] {
        QList<int> z = zeilen();
        z.removeAll(6); // no birthday
        return z;
    };
    EXPECT_EQ(datiert().first(), 5); // 25.03 is the earliest day of the year
    // The Geburtstag title stands for the GBSi sort too: the click reverses it instead of
    // replacing it with Geburtstag. Descending then starts with 16.06, one day after number 3's
    // 15.06.
    m_liste->DBGrid1TitleClick(m_model->ColumnOfField(QStringLiteral("Geburtstag")));
    EXPECT_EQ(Sortierung.Index, QStringLiteral("GBSi"));
    EXPECT_FALSE(Sortierung.UpSortier);
    EXPECT_EQ(datiert().first(), 2); // 16.06
}

TEST_F(SortierungTest, UnknownSortFieldFallsBackToInputOrder)
{
    standardAdressen();
    TestDialogs dialogs;
    // The answer has to be queued before SetSortierung, which shows its message while it runs.
    dialogs.answer(ui::mrOk);
    // Nachname alone would sort; one unknown name in the list is enough to drop the whole list,
    // not just that name.
    Sortierung.Index = QStringLiteral("Nachname,Gehalt");
    m_liste->SetSortierung(1, Sortierung.Index);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Fehlercode <255>: Fehler beim Erstellen der Sortierung."));
    EXPECT_EQ(Sortierung.Sortierung, 0);
    EXPECT_TRUE(Sortierung.Index.isEmpty());
    // The query must be open again after the failure, with all seven addresses in it.
    EXPECT_TRUE(q().Active());
    EXPECT_EQ(q().SQL().Lines().last(), QStringLiteral("ORDER BY nr"));
    EXPECT_EQ(q().RecordCount(), 7);
}

TEST_F(SortierungTest, UserOrderWithoutDefinition)
{
    standardAdressen();
    TestDialogs dialogs;
    // Without a sort editor there is nothing to offer: no question.
    m_liste->miBenutzerdefiniert1Click();
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(Sortierung.Sortierung, 0);

    // From here a sort editor exists, so the missing definition leads to the question. Answering
    // No must leave the input order alone.
    m_liste->hooks().DefiniereSortierung = [] { return false; };
    dialogs.answer(ui::mrNo);
    m_liste->miBenutzerdefiniert1Click();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.asked()[0].text.startsWith(QStringLiteral("Die benutzerdefinierte Sortierung kann nicht")));
    EXPECT_EQ(Sortierung.Sortierung, 0);

    // Yes opens the definition; a definition closed with OK sorts.
    dialogs.answer(ui::mrYes);
    // The hook stands in for the editor: it writes the new field list into Sortierung.Index itself
    // and returns true for OK.
    m_liste->hooks().DefiniereSortierung = [] {
        Sortierung.Index = QStringLiteral("Ort");
        return true;
    };
    m_liste->miBenutzerdefiniert1Click();
    EXPECT_EQ(Sortierung.Sortierung, 1);
    EXPECT_EQ(zeilen().first(), 1); // Berlin
    EXPECT_EQ(zeilen().last(), 4);  // München
}

// ---- The grid and the label panels as the user clicks them

class SortierungGuiTest : public AdressListeFixture {
protected:
    // The base SetUp runs first because it creates the model and the list used here. The column
    // settings are applied a second time since the first call came before the view was attached.
    void SetUp() override
    {
        AdressListeFixture::SetUp();
        standardAdressen();
        m_view.setModel(m_model.get());
        ui::BindColumnLayout(m_view, *m_model);
        TAdressListe::Controls c;
        c.DBGrid1 = &m_view;
        m_liste->Attach(c);
        m_liste->Grid().SetSpaltenGrundeinstellungen(false);
        m_view.resize(800, 300);
        m_view.show();
    }

    // Looks the column up by field on each call, because the timer step can move the sort column
    // to the front between two clicks. The title is scrolled into view first, as the click goes to
    // a position in the header's viewport: 5 pixels inside the section, at half height.
    void klickeTitel(const char* feld)
    {
        QHeaderView* kopf = m_view.horizontalHeader();
        const int spalte = m_model->ColumnOfField(QLatin1String(feld));
        m_view.scrollTo(m_model->index(0, spalte));
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                          QPoint(kopf->sectionViewportPosition(spalte) + 5, kopf->height() / 2));
    }

    QTableView m_view;
};

TEST_F(SortierungGuiTest, ClickingAColumnTitleSortsAndASecondClickReverses)
{
    TestDialogs dialogs;
    q().Locate(QStringLiteral("Nr"), 2);
    klickeTitel("Ort");
    EXPECT_EQ(Sortierung.Sortierung, 1);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Ort"));
    // Equal places stand in the order of their numbers here; the panel test below adds the first
    // name and gets 1, 7, 3 instead.
    EXPECT_EQ(zeilen().mid(0, 3), (QList<int>{1, 3, 7})); // Berlin
    EXPECT_EQ(zeilen().last(), 4);                       // München
    EXPECT_EQ(aktuelleNr(), 2);
    EXPECT_EQ(m_model->CurrentRow(), zeilen().indexOf(2));

    // The timer moves the sort column to the front once no edit is pending.
    ASSERT_TRUE(m_liste->TimerSetIndexSpalten()->isActive());
    // The handler is called directly, so the test does not depend on the timer's interval.
    Sortierung.SetIndexFirst = true;
    m_liste->TimerSetIndexSpaltenTimer();
    EXPECT_FALSE(m_liste->TimerSetIndexSpalten()->isActive());
    EXPECT_EQ(m_model->ColumnAt(0).field, QStringLiteral("Ort"));

    klickeTitel("Ort");
    EXPECT_FALSE(Sortierung.UpSortier);
    EXPECT_EQ(zeilen().first(), 4);
    EXPECT_EQ(aktuelleNr(), 2);
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(SortierungGuiTest, ShiftClickOnLabelPanelsBuildsAMultiFieldSort)
{
    TestDialogs dialogs;
    // Declared before the labels so that it is destroyed after them; a parent that went first
    // would delete its children, which live on the stack.
    QWidget fenster;
    QLabel ort(QStringLiteral("Ort"), &fenster);
    QLabel vorname(QStringLiteral("Vorname"), &fenster);
    QLabel nachname(QStringLiteral("Nachname"), &fenster);
    fenster.show();
    m_liste->RegisterSortPanel(&ort, QStringLiteral("Ort"));
    // One panel may stand for several fields: Vornamen adds both Vorname and Vorname2 to the sort.
    m_liste->RegisterSortPanel(&vorname, QStringLiteral("Vornamen"));
    m_liste->RegisterSortPanel(&nachname, QStringLiteral("Nachname"));

    QTest::mouseClick(&ort, Qt::LeftButton);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Ort"));
    QTest::mouseClick(&vorname, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Ort,Vorname,Vorname2"));
    EXPECT_EQ(zeilen().mid(0, 3), (QList<int>{1, 7, 3})); // Berlin: Hans, Mia, Sean
    // Shift with Ctrl is a plain click: the panel's field alone.
    QTest::mouseClick(&nachname, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname"));
    // Removing the only field returns to input order.
    QTest::mouseClick(&nachname, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(Sortierung.Index.isEmpty());
    EXPECT_EQ(Sortierung.Sortierung, 0);
    EXPECT_EQ(zeilen(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));

    // Up to ten fields; the eleventh gives the message and changes nothing.
    Sortierung.Sortierung = 1;
    // Ten fields, none of them Ort, so the next Shift click would add an eleventh.
    Sortierung.Index = QStringLiteral("Nachname,Vorname,Vorname2,PLZ,Strasse,Land,Firma,Titel,Anrede,Email");
    dialogs.answer(ui::mrOk);
    QTest::mouseClick(&ort, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, MaximumSortFelderText());
    EXPECT_EQ(CountCommaItems(Sortierung.Index), 10);
}

} // namespace
