/*
 * Drives the anniversary search dialog without a user and checks which addresses the resulting
 * query lists. The dialog reads and writes the global JahrestagSuche, and the year it accepts ends
 * up in JahrestagSucheJahr; the query is then built from that shared state. A test therefore first
 * sets the globals, then confirms a dialog through ok(), and only then reads the rows with
 * namen(). Refused input is recognised by the recorded messages and by OK staying false.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "overview/JahrestagSucheForm.h"
#include "tests/overview/OverviewFixture.h"

namespace {

class JahrestagSucheTest : public OverviewTest {
protected:
    // Stores three people whose birth years are 2020, 2010 and 2025, two of them born in May and
    // one in December, so that both the jubilee numbers and the months can tell them apart. Only
    // field 0 and all months are switched on; engine() comes last, when the rows are already
    // there.
    void SetUp() override
    {
        OverviewTest::SetUp();
        JahrestagSuche.UseFeld.fill(false);
        JahrestagSuche.UseFeld[0] = true;
        JahrestagSuche.UseMonat.fill(true);
        adresse(QStringLiteral("Zwanzig"), QStringLiteral("A"), QStringLiteral("Frau"), QDate(2020, 5, 1));
        adresse(QStringLiteral("Zehn"), QStringLiteral("B"), QStringLiteral("Herr"), QDate(2010, 12, 24));
        adresse(QStringLiteral("Fuenf"), QStringLiteral("C"), QStringLiteral("Herr"), QDate(2025, 5, 2));
        engine();
    }

    // Runs the query the detail object prepared and returns the part of each name before the
    // comma, in query order. Without a prepared query the list is empty, the same as for a query
    // without rows.
    QStringList namen()
    {
        QStringList out;
        if (!m_detail->JahresQueryGesetzt(0))
            return out;
        db::Query& q = m_detail->Abfrage(0, 4);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName(QStringLiteral("name")).AsString().section(QLatin1Char(','), 0, 0);
        return out;
    }

    // The dialog confirmed with the kind (0 anniversaries, 1 jubilees) and value.
    bool ok(int art, const QString& wert)
    {
        TJahrestagSucheF d;
        d.CBFeld2->setCurrentIndex(art);
        d.CBEdit2->setCurrentText(wert);
        // Cleared first, because a true left over from an earlier call would make a refused value
        // look accepted.
        JahrestagSuche.OK = false;
        d.BBOkClick();
        return JahrestagSuche.OK;
    }
};

} // namespace

TEST_F(JahrestagSucheTest, JubileesOfAYearAndTheirChecks)
{
    // In 2030 the person born in 2020 reaches 10 and the one born in 2010 reaches 20; the one born
    // in 2025 reaches only 5 and is left out.
    ASSERT_TRUE(ok(1, QStringLiteral("2030=10;20")));
    EXPECT_EQ(namen(), (QStringList{"ZWANZIG", "ZEHN"}));
    EXPECT_EQ(JahrestagSucheJahr, 2030);

    const struct { const char* wert; const char* markiert; } falsch[] = {
        {";10;;20;", ""},     // the empty first part is no number
        {"2030=10;x", "x"},
        {"2030=0;10", "0"},   // no 0th jubilee
        {"2030=2030", "2030"} // a jubilee needs a year before
    };
    for (const auto& f : falsch) {
        SCOPED_TRACE(f.wert);
        // The recorder keeps adding up, so it is emptied for the check on exactly one message per
        // value.
        m_dialogs->clearAsked();
        m_dialogs->answer(ui::mrOk);
        EXPECT_FALSE(ok(1, QString::fromLatin1(f.wert)));
        ASSERT_EQ(m_dialogs->asked().size(), 1u);
        EXPECT_TRUE(m_dialogs->asked()[0].text.contains(QStringLiteral("ist kein gültiger Zahlenwert.")));
        EXPECT_TRUE(m_dialogs->asked()[0].text.contains(QStringLiteral("\"") + QString::fromLatin1(f.markiert)
                                                        + QStringLiteral("\"")));
    }
}

TEST_F(JahrestagSucheTest, FirstOpeningPreselectsTheFirstKind)
{
    // An index of -1 and an empty input stand for a search that was never used: the dialog must
    // offer values that can be confirmed at once.
    JahrestagSuche.FeldIndex = -1;
    JahrestagSuche.Eingabe.clear();
    TJahrestagSucheF d;
    EXPECT_EQ(d.CBFeld2->currentIndex(), 0);
    EXPECT_EQ(d.CBEdit2->currentText(), QString::number(win::Today().year()));
    JahrestagSuche.OK = false;
    d.BBOkClick();
    EXPECT_TRUE(JahrestagSuche.OK);
    EXPECT_TRUE(m_dialogs->asked().empty());
}

TEST_F(JahrestagSucheTest, YearLimitAndMonths)
{
    m_dialogs->answer(ui::mrOk);
    EXPECT_FALSE(ok(0, QStringLiteral("1900")));
    EXPECT_TRUE(m_dialogs->asked().back().text.contains(QStringLiteral("für das Jahr 1900 oder darunter")));
    EXPECT_TRUE(ok(0, QStringLiteral("1901")));
    EXPECT_EQ(namen().size(), 3);

    // Anniversaries: months choose, the year only numbers them.
    JahrestagSuche.UseMonat.fill(false);
    // The months are counted from 1, so index 5 is May.
    JahrestagSuche.UseMonat[5] = true;
    // The note after the year is allowed and ignored. The person born in 2025 is listed for 2024
    // all the same.
    EXPECT_TRUE(ok(0, QStringLiteral("2024 (Schaltjahr)")));
    EXPECT_EQ(JahrestagSucheJahr, 2024);
    EXPECT_EQ(namen(), (QStringList{"ZWANZIG", "FUENF"}));

    QStringList elf;
    for (int m = 1; m <= 11; ++m)
        elf << QStringLiteral("__.%1.%").arg(m, 2, 10, QLatin1Char('0'));
    // Eleven chosen months need eleven patterns such as __.05.%, but all twelve choose everything,
    // so the condition is dropped altogether.
    EXPECT_EQ(JahresQuerySQL(0, false, 2024, {}, elf).filter(QStringLiteral("LIKE")).size(), 11);
    QStringList zwoelf = elf;
    zwoelf << QStringLiteral("__.12.%");
    EXPECT_TRUE(JahresQuerySQL(0, false, 2024, {}, zwoelf).filter(QStringLiteral("LIKE")).isEmpty());

    // No month and Yes: nothing, as the question says.
    JahrestagSuche.UseMonat.fill(false);
    m_dialogs->clearAsked();
    m_dialogs->answer(ui::mrYes);
    EXPECT_TRUE(ok(0, QStringLiteral("2024")));
    EXPECT_TRUE(namen().isEmpty());
}

TEST_F(JahrestagSucheTest, EnterMovesOnUnlessAnInputErrorWasJustShown)
{
    Optionen.CBDropDown = false;
    ColorSchema.Hintergrund = 0x0000FF; // red as the settings store it
    TJahrestagSucheF d;
    EXPECT_EQ(d.CBFeld2->palette().color(QPalette::Base), QColor(Qt::red));
    d.show();
    // Key focus belongs to the active window, so without this the focus checks below could not
    // hold.
    QApplication::setActiveWindow(&d);
    d.CBFeld2->setFocus();
    QTest::keyClick(d.CBFeld2, Qt::Key_Return);
    // An editable combo box may hand the focus to its inner line edit; either counts as having
    // moved on.
    EXPECT_TRUE(d.CBEdit2->hasFocus() || d.CBEdit2->isAncestorOf(QApplication::focusWidget()));

    // After a refused value Enter stays; the next key lets it move on again.
    d.CBFeld2->setCurrentIndex(1);
    d.CBEdit2->setCurrentText(QStringLiteral("2030=10;x"));
    m_dialogs->answer(ui::mrOk);
    d.BBOkClick();
    ASSERT_TRUE(d.EingabeFehler);
    // The first Enter only clears EingabeFehler and the second one moves, so the same widget must
    // receive both.
    QWidget* fokus = QApplication::focusWidget();
    QTest::keyClick(fokus, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), fokus);
    EXPECT_FALSE(d.EingabeFehler);
    QTest::keyClick(fokus, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), fokus);
    d.reject();
}
