/*
 * Checks the message box form: its buttons, default button and keys, and how it is closed, copied
 * and titled. Most tests create the form directly, without running it modally, and send it events
 * or clicks; the last one takes the way through the dialog service, where a script gives the
 * answer. The result is often set to -1 beforehand, so that a result which nobody touched can be
 * told from a real one.
 */
#include "core/MV_Dlgs.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "core/HelpContext.h"
#include "tests/support/TestSupport.h"

namespace {

// CreateHelpMessageDialog returns a raw pointer that the caller must delete, so it goes straight
// into a unique_ptr.
std::unique_ptr<TMV_MessageForm> make(unsigned buttons, ui::MsgKind kind = ui::MsgKind::Error)
{
    return std::unique_ptr<TMV_MessageForm>(CreateHelpMessageDialog(QStringLiteral("Text"), kind, buttons));
}

QStringList buttonNames(const TMV_MessageForm& f)
{
    QStringList names;
    for (auto* b : f.findChildren<QPushButton*>())
        names << b->objectName();
    return names;
}

} // namespace

TEST(MessageDialog, DefaultAndEscapeButtons)
{
    // The buttons are bits: 1028 is 1024 + 4 and gives OK and Help, 1027 is 1024 + 2 + 1 and gives
    // Yes, No and Help. Names are compared in order. Esc gives Cancel or No where there is such a
    // button, and OK where OK is the one answer. Abort with Retry has no harmless answer for Esc,
    // so nothing happens.
    const struct {
        unsigned buttons;
        QStringList names;
        QString defaultName;
        int escResult; // -1: Esc does nothing
    } cases[] = {
        {1028, {"OK", "Help"}, "OK", ui::mrOk},
        {1027, {"Yes", "No", "Help"}, "Yes", ui::mrNo},
        {ui::BtnOk | ui::BtnCancel, {"OK", "Cancel"}, "OK", ui::mrCancel},
        {ui::BtnRetry | ui::BtnAbort, {"Abort", "Retry"}, "Retry", -1},
        {0, {}, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        auto form = make(c.buttons);
        EXPECT_EQ(buttonNames(*form), c.names);
        for (auto* b : form->findChildren<QPushButton*>())
            EXPECT_EQ(b->isDefault(), b->objectName() == c.defaultName) << b->objectName().toStdString();
        form->setResult(-1);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key at once, so neither an event loop nor a visible form is
        // needed.
        QApplication::sendEvent(form.get(), &esc);
        EXPECT_EQ(form->result(), c.escResult);
    }
}

TEST(MessageDialog, TheCloseCommandGivesCancelAndClosesEveryBox)
{
    // Unlike Esc, closing works with any set of buttons, even none, and gives mrCancel although no
    // Cancel button exists here.
    for (const unsigned buttons : {1027u, 1028u, unsigned(ui::BtnHelp), 0u}) {
        SCOPED_TRACE(buttons);
        auto form = make(buttons);
        form->show();
        form->setResult(-1);
        EXPECT_TRUE(form->close());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), ui::mrCancel);
    }
}

TEST(MessageDialog, HelpButtonOpensTopicAndStaysOpen)
{
    int shown = 0;
    SetShowHelpContextHandler([&](int ctx) { shown = ctx; });
    auto form = make(1028);
    form->SetHelpContext(4711);
    form->setResult(-1);
    form->findChild<QPushButton*>(QStringLiteral("Help"))->click();
    EXPECT_EQ(shown, 4711);
    // Help is not an answer: the topic opens, but the result stays untouched and the box waits for
    // OK.
    EXPECT_EQ(form->result(), -1);
    form->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    EXPECT_EQ(form->result(), ui::mrOk);
    // The handler refers to the local variable shown, so it must be removed before the test ends.
    SetShowHelpContextHandler(nullptr);
}

TEST(MessageDialog, CarriageReturnsBreakTheLines)
{
    const QString text = QStringLiteral("Erste Zeile\rZweite Zeile\r\rVierte Zeile");
    std::unique_ptr<TMV_MessageForm> form(CreateHelpMessageDialog(text, ui::MsgKind::Information, ui::BtnOk | ui::BtnHelp));
    auto* label = form->findChild<QLabel*>(QStringLiteral("Message"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Erste Zeile\nZweite Zeile\n\nVierte Zeile"));
    // The label must be tall enough for four lines, the empty one included.
    EXPECT_GE(label->height(), 4 * label->fontMetrics().height());
    // The property keeps the text as it was passed, with CR, while the label shows LF.
    EXPECT_EQ(form->property("messageText").toString(), text);
}

TEST(MessageDialog, CtrlCCopiesTheBoxAsText)
{
    auto form = make(1028, ui::MsgKind::Information);
    // Known clipboard text makes it visible that Ctrl+Shift+C copies nothing.
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    QKeyEvent shiftC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(form.get(), &shiftC);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorher"));

    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(form.get(), &ctrlC);
    // The copy consists of title, text and button captions between lines of 27 hyphens, with CR LF
    // throughout. Each caption is followed by three blanks, the last one too.
    const QString d(27, QLatin1Char('-'));
    EXPECT_EQ(QApplication::clipboard()->text(),
              d + "\r\nInformationen\r\n" + d + "\r\nText\r\n" + d + "\r\nOK   Hilfe   \r\n" + d + "\r\n");
}

TEST(MessageDialog, TitlesAndIcons)
{
    EXPECT_EQ(make(4, ui::MsgKind::Warning)->windowTitle(), QStringLiteral("Warnung"));
    EXPECT_EQ(make(4, ui::MsgKind::Confirmation)->windowTitle(), QStringLiteral("Bestätigung"));
    // A custom box has no title or picture of its own: it takes the application's name and leaves
    // out the image.
    auto custom = make(4, ui::MsgKind::Custom);
    EXPECT_EQ(custom->windowTitle(), QApplication::applicationName());
    EXPECT_EQ(custom->findChild<QWidget*>(QStringLiteral("Image")), nullptr);
    EXPECT_NE(make(4)->findChild<QWidget*>(QStringLiteral("Image")), nullptr);
}

TEST(MessageDialog, GoesThroughTheDialogService)
{
    TestDialogs script;
    // The answer is queued before the call, which returns it as if No had been clicked. The script
    // then holds what the box would have shown.
    script.answer(ui::mrNo);
    EXPECT_EQ(HelpMessageDlg(QStringLiteral("Löschen?"), ui::MsgKind::Confirmation, 1027, 12), ui::mrNo);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].objectName, QStringLiteral("TMV_MessageForm"));
    EXPECT_EQ(script.asked()[0].title, QStringLiteral("Bestätigung"));
    EXPECT_EQ(script.asked()[0].text, QStringLiteral("Löschen?"));
    EXPECT_EQ(script.asked()[0].buttons, 1027u);
}
