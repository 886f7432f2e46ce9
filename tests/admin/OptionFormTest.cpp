#include "admin/OptionForm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "core/Globals.h"
#include "tests/support/TestSupport.h"

namespace {

class OptionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        m_dialogs.install();
        m_optionen = Optionen;
        Optionen.HighlightedTab = true;
        Optionen.ShowHint = true;
        Optionen.HintHidePause = 5;
        EreignisAusgabe.TagColor = 255;
        KRStart.CloseTime = 10;
        BackupRestore.NextBackup = 30;
        LocalIni = 1;
        ETKPos.Lead = 0;
    }
    void TearDown() override { Optionen = m_optionen; }

    TestRoots m_roots;
    TestDialogs m_dialogs;
    TOptionen m_optionen;
};

TEST_F(OptionFormTest, CancelRestoresEveryPage)
{
    TOptionF f;
    f.findChild<QCheckBox*>(QStringLiteral("CBHint"))->click();
    f.findChild<QSpinBox*>(QStringLiteral("SPBackup"))->setValue(99);
    f.findChild<QSpinBox*>(QStringLiteral("SPEditBeenden"))->setValue(200);
    f.findChild<QRadioButton*>(QStringLiteral("RGIniKonfiguration_2"))->setChecked(true);
    f.findChild<QCheckBox*>(QStringLiteral("CBHighlightedTab"))->click(); // takes effect at once
    EXPECT_FALSE(Optionen.HighlightedTab);
    f.reject();
    EXPECT_TRUE(Optionen.ShowHint);
    EXPECT_TRUE(Optionen.HighlightedTab);
    EXPECT_EQ(BackupRestore.NextBackup, 30);
    EXPECT_EQ(KRStart.CloseTime, 10);
    EXPECT_EQ(LocalIni, 1);
    EXPECT_FALSE(Optionen.DialogOK);
}

TEST_F(OptionFormTest, OkStoresAndWarnsAboutAnUnreachableReminder)
{
    TOptionF f;
    f.findChild<QRadioButton*>(QStringLiteral("RGBeenden_1"))->setChecked(true);
    f.findChild<QCheckBox*>(QStringLiteral("CBReminder"))->setChecked(true);
    f.findChild<QSpinBox*>(QStringLiteral("SPEditReminder"))->setValue(30);
    f.findChild<QRadioButton*>(QStringLiteral("RBLaenderKuerzel"))->setChecked(true);
    m_dialogs.answer(ui::mrNo);
    f.BBOkClick();
    EXPECT_FALSE(Optionen.DialogOK); // No keeps the dialog open
    m_dialogs.answer(ui::mrYes);
    f.BBOkClick();
    EXPECT_TRUE(Optionen.DialogOK);
    EXPECT_EQ(KRStart.UseAutoClose, 1);
    EXPECT_FALSE(Optionen.UseLaenderName);
}

TEST_F(OptionFormTest, CtrlF10ClampsTheLabelLead)
{
    TOptionF f;
    m_dialogs.answerText(QStringLiteral("25"));
    QTest::keyClick(&f, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(ETKPos.Lead, 10);
    m_dialogs.answerText(QStringLiteral("x"));
    m_dialogs.answer(ui::mrOk);
    QTest::keyClick(&f, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(ETKPos.Lead, 0);
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Eingabe \"x\" nicht gültig"));
    f.reject();
    EXPECT_EQ(ETKPos.Lead, 0);
}

TEST_F(OptionFormTest, JubileeYearsTakeDigitsAndSemicolonsOnly)
{
    TOptionF f;
    auto* e = f.findChild<QLineEdit*>(QStringLiteral("EditJubilaeum"));
    e->clear();
    QTest::keyClicks(e, QStringLiteral("10;a%(.25"));
    EXPECT_EQ(e->text(), QStringLiteral("10;25"));
}

} // namespace
