// The address list inside the real main window: the grid's titles, the
// editor's label panels, the filter bar and the full-text bar.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include "core/ExtrDB.h"
#include "core/ListenUFelder.h"
#include "core/AdressFelder.h"
#include "mainwindow/AdressListe.h"
#include "platform/ui/DataSetModel.h"

namespace {

class MainAdressListeTest : public MainWindowTest {
protected:
    // The addresses get Nr 1 to 4 in the order given here, and the expected lists below rely on
    // it: 1 is Weber in Köln, 2 Albers, 3 Weber in Berlin, 4 Zander.
    TKR1F& startenMitAdressen()
    {
        datenordner({{"Weber", "Uwe", "Köln"},
                     {"Albers", "Eva", "Bonn"},
                     {"Weber", "Anna", "Berlin"},
                     {"Zander", "Jörg", "Berlin"}});
        TKR1F& f = starten();
        f.ShowDataPage();
        return f;
    }

    QTableView* grid() { return control<QTableView>("DBGrid1"); }
    ui::DataSetModel* model() { return qobject_cast<ui::DataSetModel*>(grid()->model()); }

    // Reads the Nr values in display order by row index instead of stepping through the records,
    // so the current record can be checked afterwards.
    QList<int> zeilen()
    {
        QList<int> nrs;
        const int nr = qmain().FieldByName(QStringLiteral("Nr")).Index();
        for (int row = 0; row < qmain().RowCount(); ++row)
            nrs << qmain().ValueAt(row, nr).toInt();
        return nrs;
    }
    int aktuelleNr() { return qmain().FieldByName(QStringLiteral("Nr")).AsInteger(); }

    void klickeTitel(const char* feld)
    {
        QHeaderView* kopf = grid()->horizontalHeader();
        const int spalte = model()->ColumnOfField(QLatin1String(feld));
        // A failed ASSERT ends just this helper; the calling test goes on.
        ASSERT_GE(spalte, 0) << feld;
        // A column scrolled out of view has no clickable position in the viewport, so the click
        // would miss it.
        grid()->scrollTo(model()->index(0, spalte));
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                          QPoint(kopf->sectionViewportPosition(spalte) + 4, kopf->height() / 2));
    }

    QLabel* panel(const char* feld)
    {
        // The panels are named by field number, so the field name is looked up first. An unknown
        // name is reported as a failure and gives null.
        for (const TAdressFeld& f : AdressFelder())
            if (QLatin1String(f.Feld) == QLatin1String(feld))
                return control<QLabel>(QStringLiteral("BPanel%1").arg(f.Nr).toLatin1().constData());
        ADD_FAILURE() << feld;
        return nullptr;
    }
};

TEST_F(MainAdressListeTest, ColumnTitleSortsAndASecondClickReverses)
{
    TKR1F& f = startenMitAdressen();
    ASSERT_TRUE(f.AdressListe());
    // Record 3 is neither first nor last in either order, so keeping it current shows that the
    // sort follows the record and not the row.
    qmain().Locate(QStringLiteral("Nr"), 3);
    klickeTitel("Nachname");
    EXPECT_EQ(Sortierung.Sortierung, 1);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname"));
    EXPECT_EQ(zeilen().first(), 2); // Albers
    EXPECT_EQ(zeilen().last(), 4);  // Zander
    EXPECT_EQ(aktuelleNr(), 3);
    EXPECT_EQ(grid()->currentIndex().row(), zeilen().indexOf(3));
    EXPECT_TRUE(grid()->toolTip().contains(QStringLiteral("Benutzerdefiniert")));

    klickeTitel("Nachname");
    EXPECT_FALSE(Sortierung.UpSortier);
    EXPECT_EQ(zeilen().first(), 4);
    EXPECT_EQ(aktuelleNr(), 3);
}

TEST_F(MainAdressListeTest, ShiftClickOnLabelPanelsBuildsAMultiFieldSort)
{
    startenMitAdressen();
    QTest::mouseClick(panel("Nachname"), Qt::LeftButton);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname"));
    QTest::mouseClick(panel("Ort"), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname,Ort"));
    EXPECT_EQ(zeilen(), (QList<int>{2, 3, 1, 4})); // Albers; Weber Berlin, Weber Köln; Zander
    // Shift and click on a field already in the sort takes it out again and keeps the other.
    QTest::mouseClick(panel("Nachname"), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Ort"));
    EXPECT_EQ(zeilen().mid(0, 2), (QList<int>{3, 4})); // Berlin
}

TEST_F(MainAdressListeTest, FilterBarAndFullTextBarNarrowTheList)
{
    TKR1F& f = startenMitAdressen();
    auto* feld = control<QComboBox>("CBFeld2");
    auto* wert = control<QComboBox>("CBEdit2");
    feld->setCurrentText(FeldNameToCaption(QStringLiteral("Ort")));
    // Matches the two Berlin addresses in lower case too, and takes effect on typing, with no
    // button pressed.
    wert->setEditText(QStringLiteral("ber"));
    EXPECT_EQ(qmain().RecordCount(), 2);
    EXPECT_EQ(f.StatusText(2), QStringLiteral(" Suchfilter: Aktiv"));
    EXPECT_TRUE(grid()->toolTip().startsWith(QStringLiteral(" Aktive Datenselektion aus Suchfilter:  ")));
    // Must bring back all four rows, or the full-text count below would mix both filters.
    control<QAbstractButton>("SPUndoFiltern")->click();
    EXPECT_EQ(qmain().RecordCount(), 4);

    auto* vts = control<QComboBox>("CBEditVTS");
    vts->setEditText(QStringLiteral("web"));
    // Calls the timer's handler directly, so the test need not wait for the delay after typing.
    f.AdressListe()->TimerVTSTimer();
    EXPECT_TRUE(f.AdressListe()->VTSAktiv());
    EXPECT_EQ(qmain().RecordCount(), 2);
    control<QAbstractButton>("SPUndoVTS")->click();
    EXPECT_EQ(qmain().RecordCount(), 4);
}

} // namespace
