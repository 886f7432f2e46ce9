/*
 * Drives the dialogs for recurring appointments through their real widgets, found by object name,
 * and checks the date list, the labels and the stored state they leave behind. The generator
 * dialog works directly on the fixture's m_zustand and m_termine: a changed widget rebuilds the
 * list at once, while the rule is stored when OK is accepted. Message boxes and modal dialogs are
 * answered by m_dialogs, so answers and handlers have to be set up before the action that triggers
 * them. Other tests cover adding single dates, keyboard focus and the size of the dialogs.
 */
#include "appointments/SerienTerminForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

#include "appointments/SerienListeForm.h"
#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ModulGlobals.h"
#include "platform/ui/Bildschirm.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test fresh globals, dialog answers, state and an empty date list. The forms hold on
// to m_zustand and m_termine, which outlive them because the forms are locals of the test body.
class SerienTerminFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        FeiertagsAusnahmen.fill(true);
        // With the clock fixed at 10.03.2026, the dates from 16.03.2026 on lie ahead, whatever day
        // the tests run.
        win::SetFakeNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
    TSerienZustand m_zustand;
    QStringList m_termine;
};

// Looks up a child widget by its object name, so renaming a widget in a form breaks the tests
// here. A wrong name or type is reported with the name, and the null pointer is still returned, as
// ASSERT macros cannot be used in a function that returns a value.
template <typename T>
T* Kind(QWidget& w, const char* name)
{
    T* kind = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(kind, nullptr) << name;
    return kind;
}

}  // namespace

TEST_F(SerienTerminFormTest, EveryChangeRegenerates)
{
    TSerienTerminF f(nullptr, m_zustand, m_termine, QDate(2026, 3, 16));
    Kind<QRadioButton>(f, "RBEndeAnzahl")->setChecked(true);
    // Four daily dates from 16.03.2026 end on 19.03.2026, and the end field follows the count.
    Kind<QSpinBox>(f, "SPEZeitraum")->setValue(4);
    EXPECT_EQ(m_termine.size(), 4);
    EXPECT_EQ(Kind<QLabel>(f, "LabelTerminCount")->text(), QStringLiteral("4 Termine"));
    EXPECT_EQ(Kind<QLabel>(f, "LabelFirstTermin")->text(), QStringLiteral("16.03.2026"));
    EXPECT_EQ(Kind<QDateEdit>(f, "DTPEnd")->date(), QDate(2026, 3, 19));

    // Weekly without a weekday: nothing, then Mondays.
    f.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(Kind<QLabel>(f, "LabelTerminCount")->text(), QStringLiteral("0 Termine"));
    EXPECT_EQ(Kind<QLabel>(f, "LabelFirstTermin")->text(), QStringLiteral("<?>"));
    Kind<QCheckBox>(f, "CBWoche1")->setChecked(true);
    // 16.03.2026 is a Monday, so four Mondays are 16.03., 23.03., 30.03. and 06.04.2026. The last
    // one is Easter Monday and stays, as the initial rule does not move or drop holidays.
    EXPECT_EQ(DateToStrDE(SerienTerminDatum(m_termine.last())), QStringLiteral("06.04.2026"));

    // Taking it over stores the rule.
    QTest::mouseClick(Kind<QPushButton>(f, "BBOk"), Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(m_zustand.SerieBestaetigt);
    EXPECT_EQ(m_zustand.Regel.SerieSeite, 1);
    // Index 0 is Monday, the day behind CBWoche1.
    EXPECT_TRUE(m_zustand.Regel.SerieWochentage[0]);
    EXPECT_EQ(m_zustand.Regel.SerieAnzahl, 4);

    // The next use starts from the stored rule, not the template's date.
    QStringList wieder;
    TSerienTerminF g(nullptr, m_zustand, wieder, QDate(2027, 1, 1));
    // Equal lists show that the begin came from the stored rule; the template date would have
    // given dates from 01.01.2027 on.
    EXPECT_EQ(wieder, m_termine);
}

TEST_F(SerienTerminFormTest, DatesTypedWholeAreTaken)
{
    TSerienTerminF f(nullptr, m_zustand, m_termine, QDate(2026, 12, 16));
    f.show();
    // Keyboard focus exists only in an active window, so the form is shown and activated before
    // any key is sent.
    QApplication::setActiveWindow(&f);
    Kind<QRadioButton>(f, "RBEndeDat")->setChecked(true);
    const auto tippen = [](QDateEdit* d, const char* text) {
        d->setFocus();
        // Select all first, so that the typed characters replace the old date instead of being
        // mixed into it.
        QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d, QString::fromLatin1(text));
    };
    tippen(Kind<QDateEdit>(f, "DTPEnd"), "29.01.2027");
    // The begin is typed without dots and must still be read as 28.01.2027. With the end on
    // 29.01.2027 that leaves two daily dates.
    tippen(Kind<QDateEdit>(f, "DTPBegin"), "28012027");
    Kind<QRadioButton>(f, "RBEndeDat")->setFocus();
    EXPECT_EQ(Kind<QDateEdit>(f, "DTPEnd")->date(), QDate(2027, 1, 29));
    EXPECT_EQ(Kind<QDateEdit>(f, "DTPBegin")->date(), QDate(2027, 1, 28));
    EXPECT_EQ(Kind<QLabel>(f, "LabelTerminCount")->text(), QStringLiteral("2 Termine"));

    // An end that does not read stops the take-over with a message.
    tippen(Kind<QDateEdit>(f, "DTPEnd"), "30.02.2027");
    m_dialogs.answer(ui::mrOk);
    f.BBOkClick();
    // The result keeps its starting value 0, so the dialog was not accepted.
    EXPECT_EQ(f.result(), 0);
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Die Eingabe \"30.02.2027\" ist kein gültiges Datum.")));
    EXPECT_FALSE(m_zustand.SerieBestaetigt);
}

TEST_F(SerienTerminFormTest, TabLeavesTheDateFields)
{
    TSerienTerminF f(nullptr, m_zustand, m_termine, QDate(2026, 12, 16));
    f.show();
    QApplication::setActiveWindow(&f);
    Kind<QRadioButton>(f, "RBEndeDat")->setChecked(true);
    for (const char* name : {"DTPBegin", "DTPEnd"}) {
        // A two-digit year, a full date and no typing at all: for the empty text no key is sent
        // after select all, so the old date stays in the field, selected.
        for (const char* text : {"21.12.26", "22.12.2026", ""}) {
            SCOPED_TRACE(testing::Message() << name << " " << text);
            auto* d = Kind<QDateEdit>(f, name);
            d->setFocus();
            QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d, QString::fromLatin1(text));
            // Keys go to whichever widget has the focus at that moment, because each Tab may have
            // moved it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), d);
            // A date field has an inner line edit. Landing there would look like leaving the field
            // while the user is still in it.
            EXPECT_FALSE(d->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), d);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_NE(QApplication::focusWidget(), d);
        }
    }
    // The round without typing comes last and must not disturb the 22.12.2026 from the round
    // before.
    EXPECT_EQ(Kind<QDateEdit>(f, "DTPEnd")->date(), QDate(2026, 12, 22));
}

TEST_F(SerienTerminFormTest, TheDialogsAreWideEnoughForTheirTitles)
{
    TSerienTerminF f(nullptr, m_zustand, m_termine, QDate(2026, 12, 16));
    f.resize(800, 600);
    std::map<QString, std::pair<int, int>> breiten; // dialog: its width, its title's
    const auto messen = [&](QDialog& d) { breiten[d.objectName()] = {d.width(), ui::TitelBreite(d)}; };
    // The second dialog is opened from inside the first one's handler, while the first is still
    // running modally. Both handlers must therefore be registered before the click on BBAusnahmen.
    m_dialogs.onModal(QStringLiteral("TTerminAusnahmenF"), [&](QDialog& d) {
        messen(d);
        Kind<QPushButton>(d, "BBFeiertagsAusnahme")->click();
    });
    m_dialogs.onModal(QStringLiteral("TTerminAusnahmenFeiertagF"), messen);
    Kind<QPushButton>(f, "BBAusnahmen")->click();
    // Two entries prove that both dialogs really opened; otherwise the loop below could pass
    // without checking anything.
    ASSERT_EQ(breiten.size(), 2u);
    for (const auto& [name, b] : breiten)
        EXPECT_GE(b.first, b.second) << name.toStdString();
}

TEST_F(SerienTerminFormTest, EmptyListAsksBeforeTakingOver)
{
    TSerienTerminF f(nullptr, m_zustand, m_termine, QDate(2026, 3, 16));
    // The end lies before the begin on 16.03.2026, which leaves no date to generate.
    Kind<QDateEdit>(f, "DTPEnd")->setDate(QDate(2026, 3, 1));
    ASSERT_TRUE(m_termine.isEmpty());
    // Answers are used up in this order: Yes returns to the open dialog on the first OK, No takes
    // the empty list over on the second.
    m_dialogs.answer(ui::mrYes).answer(ui::mrNo);
    f.BBOkClick();
    EXPECT_EQ(f.result(), 0);  // still open
    f.BBOkClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    EXPECT_TRUE(m_dialogs.asked().at(0).text.startsWith(
        QStringLiteral("In der Liste für Serientermine konnten keine Einträge erstellt werden.")));
}

TEST_F(SerienTerminFormTest, TakenIdsKeepTheDialogOpen)
{
    TerminNrGenerator = {false, QStringLiteral("T-"), 1, QString(), 3, 1};
    TSerienTerminF f(nullptr, m_zustand, m_termine, QDate(2026, 3, 16));
    // With five dates the generator gives T-001 to T-005, so two of them collide.
    f.TerminIDExists = [](const QString& id) { return id == u"T-002" || id == u"T-004"; };
    Kind<QRadioButton>(f, "RBEndeAnzahl")->setChecked(true);
    Kind<QSpinBox>(f, "SPEZeitraum")->setValue(5);
    Kind<QCheckBox>(f, "CBTID")->setChecked(true);
    m_dialogs.answer(ui::mrOk).answer(ui::mrOk);
    f.BBOkClick();
    EXPECT_EQ(f.result(), 0);
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    // The second message is about T-004, so the check goes on after the first taken ID and reports
    // each one.
    EXPECT_TRUE(m_dialogs.asked().at(1).text.startsWith(QStringLiteral("Die TerminID \"T-004\" existiert bereits.")));
    EXPECT_FALSE(m_zustand.SerieBestaetigt);
    EXPECT_EQ(TerminNrGenerator.TIDNumber, 1);  // only a copy advanced

    EXPECT_EQ(TIDVorschauZusammenfassung({"T-001  {OK}", "T-002  {Fehlgeschlagen: TerminID existiert bereits}",
                                          "T-003  {OK}", "T-004  {Fehlgeschlagen: TerminID existiert bereits}",
                                          "T-005  {OK}"}),
              QStringLiteral(" 2 von 5 Einträgen fehlgeschlagen"));
    EXPECT_EQ(TIDVorschauZusammenfassung({"T-001  {OK}", "T-002  {OK}"}),
              QStringLiteral(" Alle 2 Einträge ohne Mängel erstellt"));
}

TEST_F(SerienTerminFormTest, DateListAddsThroughTheExceptionTest)
{
    AddSerienTermin(m_termine, QDate(2026, 3, 16));
    TAusnahmeKalender k;
    k.WochenendModus = AModusSpaeter;
    k.AusnahmeTage = BuildAusnahmeTage({QStringLiteral("Ferien:01.04.2026-10.04.2026")});
    k.BenutzerModus = AModusEntfaellt;
    // The list gets the exception test as a function that may change the date passed to it. The
    // lambda refers to k, so k is declared first and outlives the list dialog.
    TSerienTerminListF liste(nullptr, m_termine, [&k](QDate& d) { return TestAusnahmen(d, k); });

    m_dialogs.answer(ui::mrOk);  // moved
    // A Saturday: the later mode skips Sunday as well and ends on Monday 23.03.2026.
    liste.AddDatum(QStringLiteral("21.03.2026"));
    m_dialogs.answer(ui::mrOk);  // blocked
    // Inside the Ferien period, whose mode drops the date instead of moving it.
    liste.AddDatum(QStringLiteral("02.04.2026"));
    m_dialogs.answer(ui::mrOk);  // exists
    liste.AddDatum(QStringLiteral("16.03.2026"));
    m_dialogs.answer(ui::mrNo);  // past
    // This is the fixed clock's own day, which already counts as past; No keeps it out of the
    // list.
    liste.AddDatum(QStringLiteral("10.03.2026"));

    EXPECT_EQ(m_termine.size(), 2);
    EXPECT_EQ(DateToStrDE(SerienTerminDatum(m_termine.last())), QStringLiteral("23.03.2026"));
    const auto& asked = m_dialogs.asked();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Der Termineintrag für Samstag, den 21.03.2026 wurde entsprechend der "
                                            "Ausnahmedefinition auf\rMontag, den 23.03.2026 verschoben."));
    EXPECT_TRUE(asked[1].text.contains(QStringLiteral("blockiert")));
    EXPECT_TRUE(asked[2].text.endsWith(QStringLiteral("Er kann deshalb kein weiteres Mal hinzugefügt werden.")));
    EXPECT_TRUE(asked[3].text.startsWith(QStringLiteral("Der neue Termineintrag ist bereits abgelaufen!")));
}

TEST_F(SerienTerminFormTest, TheExceptionDialogFitsA1024x768Screen)
{
    TTerminAusnahmenF f(nullptr, m_zustand);
    f.show();
    // Pending layout events have to run first, or the sizes below would not be the final ones.
    QApplication::processEvents();
    // The free area of a 1024 x 768 screen with a panel, less the frame.
    const QSize groesse = f.size();
    // The limits come to 1016 by 704 pixels.
    EXPECT_LE(groesse.width(), 1024 - 8);
    EXPECT_LE(groesse.height(), 768 - 30 - 34);
    for (QPushButton* b : f.findChildren<QPushButton*>()) {
        // A button smaller than its size hint would cut off its caption. Labels below are checked
        // for height alone.
        EXPECT_GE(b->height(), b->sizeHint().height()) << b->objectName().toStdString();
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    }
    for (QLabel* l : f.findChildren<QLabel*>())
        EXPECT_GE(l->height(), l->sizeHint().height()) << l->objectName().toStdString();
}

TEST_F(SerienTerminFormTest, Screenshot)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOTS");
    // The picture is made on request: the variable names the target folder, which must exist,
    // since saving does not create it.
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOTS not set";
    TSerienTerminF f(nullptr, m_zustand, m_termine, QDate(2026, 3, 16));
    f.PageControl1->setCurrentIndex(1);
    Kind<QCheckBox>(f, "CBWoche1")->setChecked(true);
    Kind<QCheckBox>(f, "CBWoche3")->setChecked(true);
    Kind<QRadioButton>(f, "RBEndeAnzahl")->setChecked(true);
    Kind<QSpinBox>(f, "SPEZeitraum")->setValue(12);
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(f.grab().save(ziel + QStringLiteral("/seriengenerator.png")));
}
