/*
 * Covers typed dates and times, from the plain reading functions up to the edit controls in a
 * window. A control takes its text as a whole when the focus leaves it: readable text becomes the
 * value and is shown in full form, while unreadable text stays and is marked as an error. The year
 * of a short date comes from the current day, so the fixture freezes the clock. The tests type and
 * move the focus as a user would, which needs an active window.
 */
#include "platform/ui/DatumZeitEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// Supplies the year where none is typed and is also the day the frozen clock shows, so the
// functions and the controls can be checked against the same dates.
const QDate kBasis(2026, 12, 17);

TEST(DatumZeitLesen, WholeTypedValues)
{
    const struct {
        const char* text;
        // An invalid date stands for text that must be refused. Digits alone are read by their
        // count: 4 are day and month, 6 add a short year, 8 a full one, while 3 or 7 are refused.
        // Short years turn over between 75 and 76 when the base year is 2026: 75 gives 2075, 76
        // gives 1976.
        QDate datum;
    } daten[] = {
        {"21.12.2026", {2026, 12, 21}}, {"21122026", {2026, 12, 21}}, {"211226", {2026, 12, 21}},
        {"21.12.26", {2026, 12, 21}},   {"1.2.", {2026, 2, 1}},       {"1.2", {2026, 2, 1}},
        {"2112", {2026, 12, 21}},       {" 29.01.2027 ", {2027, 1, 29}}, {"01.01.80", {1980, 1, 1}},
        {"01.01.75", {2075, 1, 1}},     {"01.01.76", {1976, 1, 1}},
        // Not dates: nothing is guessed.
        {"31.02.2026", {}}, {"21.13.2026", {}}, {"2112202", {}}, {"21.12.202", {}}, {"", {}}, {"21.12.2026.", {}},
        {"ab", {}},         {"211", {}},
    };
    for (const auto& d : daten) {
        SCOPED_TRACE(d.text);
        const std::optional<QDate> gelesen = ui::LeseDatum(QString::fromLatin1(d.text), kBasis);
        EXPECT_EQ(gelesen.value_or(QDate()), d.datum);
    }
    const struct {
        const char* text;
        // Up to two digits are hours, three are read as 9 and 30, four as 10 and 00. Midnight from
        // "0" is a valid time and differs from the invalid one that stands for refused text.
        QTime zeit;
    } zeiten[] = {
        {"10:00", {10, 0}}, {"1000", {10, 0}}, {"930", {9, 30}}, {"9:5", {9, 5}}, {"10", {10, 0}}, {"0", {0, 0}},
        {"24:00", {}},      {"1060", {}},      {"10:", {}},      {"12345", {}},  {"", {}},       {"x", {}},
    };
    for (const auto& z : zeiten) {
        SCOPED_TRACE(z.text);
        EXPECT_EQ(ui::LeseZeit(QString::fromLatin1(z.text)).value_or(QTime()), z.zeit);
    }
}

class DatumZeitEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the controls are created, so they never see the real date.
        win::SetFakeNow(QDateTime(kBasis, QTime(12, 0)));
        auto* l = new QVBoxLayout(&m_fenster);
        m_datum = new ui::DatumEdit(&m_fenster);
        m_zeit = new ui::ZeitEdit(&m_fenster);
        m_anderes = new QLineEdit(&m_fenster);
        l->addWidget(m_datum);
        l->addWidget(m_zeit);
        l->addWidget(m_anderes);
        m_datum->setDate(QDate(2026, 12, 17));
        m_zeit->setTime(QTime(0, 0));
        m_fenster.show();
        QApplication::setActiveWindow(&m_fenster);
    }

    // The fake time is shared by the whole test program and would otherwise carry over into other
    // tests.
    void TearDown() override { win::SetFakeNow(std::nullopt); }

    // Select all and type, as a user does.
    static void tippen(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    QWidget m_fenster;
    ui::DatumEdit* m_datum = nullptr;
    ui::ZeitEdit* m_zeit = nullptr;
    QLineEdit* m_anderes = nullptr;
};

TEST_F(DatumZeitEditTest, TypedValuesAreTakenWhole)
{
    for (const char* text : {"21.12.2026", "21122026", "21.12.26"}) {
        SCOPED_TRACE(text);
        // Starts from a different date, so that the expected one can only come from the typed
        // text.
        m_datum->setDate(QDate(2026, 1, 1));
        tippen(m_datum, QString::fromLatin1(text));
        m_anderes->setFocus();
        EXPECT_EQ(m_datum->date(), QDate(2026, 12, 21));
        EXPECT_EQ(m_datum->text(), QStringLiteral("21.12.2026"));
        EXPECT_FALSE(m_datum->Fehler());
    }
    for (const char* text : {"10:00", "1000"}) {
        SCOPED_TRACE(text);
        m_zeit->setTime(QTime(0, 0));
        tippen(m_zeit, QString::fromLatin1(text));
        m_anderes->setFocus();
        EXPECT_EQ(m_zeit->time(), QTime(10, 0));
        EXPECT_EQ(m_zeit->text(), QStringLiteral("10:00"));
    }
}

TEST_F(DatumZeitEditTest, UnreadableTextStaysInError)
{
    tippen(m_datum, QStringLiteral("31.02.2026"));
    m_anderes->setFocus();
    // Neither the old value back nor a guess: the text stays, marked.
    EXPECT_EQ(m_datum->text(), QStringLiteral("31.02.2026"));
    EXPECT_TRUE(m_datum->Fehler());
    EXPECT_TRUE(m_datum->property("eingabeFehler").toBool());
    // The call also moves the focus to the control it returns, which is why the next text check
    // looks at a focused control.
    EXPECT_EQ(ui::ErsteFehlerhafteEingabe(&m_fenster), m_datum);
    // Focused to be mended, it still shows what was typed, and says so.
    EXPECT_EQ(m_datum->text(), QStringLiteral("31.02.2026"));
    EXPECT_TRUE(ui::EingabeFehlerText(m_datum).startsWith(QStringLiteral("Die Eingabe \"31.02.2026\"")));

    tippen(m_datum, QStringLiteral("28.02.2026"));
    m_anderes->setFocus();
    EXPECT_FALSE(m_datum->Fehler());
    EXPECT_FALSE(m_datum->property("eingabeFehler").toBool());
    EXPECT_EQ(m_datum->date(), QDate(2026, 2, 28));

    tippen(m_zeit, QStringLiteral("25:00"));
    m_anderes->setFocus();
    EXPECT_TRUE(m_zeit->Fehler());
    // The date was corrected above, so the search passes over it and finds the time. The line edit
    // had the focus just before; the check below shows that the call took it back.
    EXPECT_EQ(ui::ErsteFehlerhafteEingabe(&m_fenster), m_zeit);
    EXPECT_TRUE(m_zeit->hasFocus());
}

TEST_F(DatumZeitEditTest, TabLeavesFromAnyPartOfTheText)
{
    m_datum->setLeerErlaubt(true);
    const auto fokus = [] { return QApplication::focusWidget(); };
    // Sends the key to whichever widget has the focus at that moment, so a control that failed to
    // pass it on is noticed at the next step.
    const auto taste = [&](Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(fokus(), key, mod);
    };
    // Text typed (readable, unreadable or none), caret at its start, in
    // the middle or at its end.
    const struct {
        bool datum;
        const char* text;
        int caret;
    } faelle[] = {
        {true, "21.12.26", 0},  {true, "21.12.26", 4},   {true, "22.12.2026", 10}, {true, "", 0},
        {true, "31.02.2026", 3}, {false, "1000", 0},     {false, "10:00", 3},      {false, "25", 1},
    };
    // The last case, 25, is no time and leaves the value alone, so the time checked after the loop
    // is still the 10:00 of the case before it.
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.datum << " " << f.text << " " << f.caret);
        QAbstractSpinBox* box = f.datum ? static_cast<QAbstractSpinBox*>(m_datum) : m_zeit;
        // The date is the first control in the window. Going back from it has no fixed target
        // here, so in that case the test asks only that the focus has left.
        QWidget* davor = f.datum ? nullptr : m_datum;
        QWidget* danach = f.datum ? static_cast<QWidget*>(m_zeit) : m_anderes;
        tippen(box, QString::fromLatin1(f.text));
        // Qt's own date and time editors use Tab to step through their sections, depending on the
        // caret. Here one Tab must leave the control from any place.
        box->findChild<QLineEdit*>()->setCursorPosition(f.caret);
        taste(Qt::Key_Tab);
        EXPECT_EQ(fokus(), danach);
        taste(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(fokus(), box);
        box->findChild<QLineEdit*>()->setCursorPosition(f.caret);
        // Going back can arrive as Tab with Shift or as Backtab; both must work.
        taste(Qt::Key_Backtab, Qt::ShiftModifier);
        if (davor)
            EXPECT_EQ(fokus(), davor);
        else
            EXPECT_NE(fokus(), box);
    }
    // What was typed was taken on the way out.
    EXPECT_EQ(m_zeit->time(), QTime(10, 0));

    // Entered by Tab, what is typed replaces the whole text.
    m_datum->setFocus();
    taste(Qt::Key_Tab);
    QTest::keyClicks(fokus(), QStringLiteral("1130"));
    taste(Qt::Key_Tab);
    EXPECT_EQ(m_zeit->time(), QTime(11, 30));
    // The focus is on the line edit by now: one step back reaches the time, the second the date.
    // There 3112 is read as day and month, with the year 2026 from the frozen clock.
    taste(Qt::Key_Tab, Qt::ShiftModifier);
    taste(Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClicks(fokus(), QStringLiteral("3112"));
    taste(Qt::Key_Tab);
    EXPECT_EQ(m_datum->date(), QDate(2026, 12, 31));
}

TEST_F(DatumZeitEditTest, AnEmptyControlStandsForNoDate)
{
    m_datum->setLeerErlaubt(true);
    m_datum->setLeer();
    EXPECT_TRUE(m_datum->istLeer());
    // Trimmed, because the control may show blanks while it is empty.
    EXPECT_EQ(m_datum->text().trimmed(), QString());
    EXPECT_FALSE(m_datum->Fehler());
    tippen(m_datum, QStringLiteral("1.3.2027"));
    m_anderes->setFocus();
    EXPECT_FALSE(m_datum->istLeer());
    EXPECT_EQ(m_datum->date(), QDate(2027, 3, 1));
    // Clearing the text empties the value again.
    m_datum->setFocus();
    // Empties the text the way a user does; the value follows only when the focus leaves.
    QTest::keyClick(m_datum, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_datum, Qt::Key_Delete);
    m_anderes->setFocus();
    EXPECT_TRUE(m_datum->istLeer());
    EXPECT_FALSE(m_datum->Fehler());
}

} // namespace
