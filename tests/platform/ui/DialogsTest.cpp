#include "platform/ui/Dialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(ScriptedDialogs, AnswersInOrderAndRecords)
{
    TestDialogs script;
    script.answer(ui::mrYes).answerText(QStringLiteral("/tmp/x.csv")).answer(ui::mrNo);

    EXPECT_EQ(ui::MessageDlg(QStringLiteral("Frage?"), ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo), ui::mrYes);
    EXPECT_EQ(ui::dialogs().openFileName(nullptr, QStringLiteral("Öffnen"), {}, {}), QStringLiteral("/tmp/x.csv"));
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("TTestF"));
    EXPECT_EQ(ui::dialogs().execModal(dlg), ui::mrNo);

    ASSERT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(script.asked()[0].title, QStringLiteral("Bestätigung"));
    EXPECT_EQ(script.asked()[0].buttons, unsigned(ui::BtnYes | ui::BtnNo));
    EXPECT_EQ(script.asked()[2].objectName, QStringLiteral("TTestF"));
    EXPECT_TRUE(script.allAnswersUsed());
}

TEST(ScriptedDialogs, ModalHandlerDrivesTheWindow)
{
    TestDialogs script;
    script.onModal(QStringLiteral("TTestF"), [](QDialog& d) { d.done(QDialog::Accepted); });
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("TTestF"));
    EXPECT_EQ(ui::dialogs().execModal(dlg), QDialog::Accepted);
}

TEST(ScriptedDialogs, ExhaustedScriptAnswersCancel)
{
    ui::ScriptedDialogs script;
    QString reported;
    script.setOnExhausted([&](const QString& what) { reported = what; });
    script.install();
    EXPECT_EQ(ui::MessageDlg(QStringLiteral("Noch eine?"), ui::MsgKind::Warning, ui::BtnOk | ui::BtnCancel), ui::mrCancel);
    EXPECT_TRUE(reported.contains(QStringLiteral("Noch eine?")));
}
