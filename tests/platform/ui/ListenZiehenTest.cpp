/*
 * Drives drag and drop between two list widgets and checks which drops come out at the window's
 * callback. The callback stores its four arguments and counts itself; every case resets the count,
 * sends a drop through DropListRow and compares what was stored. Pairs have a direction: links to
 * rechts is connected, the way back is not, and moving rows inside rechts needs its own pair.
 */
#include "platform/ui/ListenZiehen.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// Holds the last reported drop. The rows start at -2 because -1 is a real value here, a drop below
// the last row.
struct Ablage {
    QListWidget* quelle = nullptr;
    int zeile = -2;
    QListWidget* ziel = nullptr;
    int zielZeile = -2;
};

} // namespace

TEST(ListenZiehen, DropsReachTheWindowOnlyAlongConnectedPairs)
{
    QWidget fenster;
    auto* layout = new QVBoxLayout(&fenster);
    auto* links = new QListWidget(&fenster);
    links->setObjectName(QStringLiteral("links"));
    auto* rechts = new QListWidget(&fenster);
    rechts->setObjectName(QStringLiteral("rechts"));
    layout->addWidget(links);
    layout->addWidget(rechts);
    links->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    rechts->addItems({QStringLiteral("x"), QStringLiteral("y")});

    Ablage zuletzt;
    int anzahl = 0;
    bool erlaubt = true;
    ui::ListenZiehen ziehen(&fenster, [&](QListWidget* q, int z, QListWidget* ziel, int zz) {
        zuletzt = {q, z, ziel, zz};
        ++anzahl;
    });
    ziehen.Verbinde(links, rechts);
    ziehen.Verbinde(rechts, rechts);
    // Reads the flag by reference, so changing erlaubt later takes effect without registering
    // again.
    ziehen.SetErlaubt([&](QListWidget*) { return erlaubt; });

    const struct {
        QListWidget* quelle;
        int zeile;
        QListWidget* ziel;
        int zielZeile;
        bool ankommt;
        int erwarteteZielZeile;
    } faelle[] = {
        {links, 2, rechts, 1, true, 1},   // onto a row
        {links, 0, rechts, -1, true, -1}, // below the last row
        {rechts, 1, rechts, 0, true, 0},  // within one list
        {rechts, 0, links, 0, false, 0},  // no such pair
        {links, 0, links, 1, false, 0},   // no such pair either
        {links, 7, rechts, 0, false, 0},  // a row that is gone
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE((f.quelle->objectName() + QStringLiteral("->") + f.ziel->objectName()).toStdString());
        anzahl = 0;
        DropListRow(f.quelle, f.zeile, f.ziel, f.zielZeile);
        // Must stop the test on failure: without a new callback, zuletzt would still hold the drop
        // of an earlier case.
        ASSERT_EQ(anzahl, f.ankommt ? 1 : 0);
        if (f.ankommt) {
            EXPECT_EQ(zuletzt.quelle, f.quelle);
            EXPECT_EQ(zuletzt.zeile, f.zeile);
            EXPECT_EQ(zuletzt.ziel, f.ziel);
            EXPECT_EQ(zuletzt.zielZeile, f.erwarteteZielZeile);
        }
    }
    // While the window forbids dragging nothing arrives.
    erlaubt = false;
    anzahl = 0;
    DropListRow(links, 0, rechts, 0);
    EXPECT_EQ(anzahl, 0);

    // A left press on empty space clears the list's selection.
    rechts->setCurrentRow(0);
    ASSERT_FALSE(rechts->selectedItems().isEmpty());
    // Row 1 is the last of two, so four pixels under its bottom edge no item is hit.
    const QPointF leer(5, rechts->visualItemRect(rechts->item(1)).bottom() + 4);
    QMouseEvent druck(QEvent::MouseButtonPress, leer, rechts->viewport()->mapToGlobal(leer), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rechts->viewport(), &druck);
    EXPECT_TRUE(rechts->selectedItems().isEmpty());
}
