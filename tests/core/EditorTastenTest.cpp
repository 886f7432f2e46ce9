/*
 * Covers the decision whether a key press switches the editor into editing, and the translation
 * that supplies its key code. VirtualKey turns a Qt key event into a Windows virtual key code;
 * TasteStartetBearbeitung judges that code by the kind of control, the selection and whether the
 * field is empty. Both tables use the same numbering, for example 46 for Delete and 0xBA for an
 * umlaut.
 */
#include "core/EditorTasten.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(EditorTasten, KeysThatStartEditing)
{
    using E = TEingabeArt;
    // The same key can differ by control: space (32) starts editing in a drop-down and the memo
    // but not in an edit, and return (13) does so in the memo but not in an edit.
    const struct {
        E art;
        int vk;
        // Matters for Delete: code 46 in an edit starts editing with a selection and not without
        // one.
        bool auswahl;
        // Matters for backspace: code 8 has nothing to remove in an empty field, so editing
        // doesn't start.
        bool leer;
        bool startet;
        const char* was;
    } faelle[] = {
        {E::DropDown, 9, false, false, false, "Tab"},
        {E::DropDown, 16, false, false, false, "Shift"},
        {E::DropDown, 17, false, false, false, "Ctrl"},
        {E::DropDown, 27, false, false, false, "Escape"},
        {E::DropDown, 37, false, false, false, "left"},
        {E::DropDown, 39, false, false, false, "right"},
        {E::DropDown, 112, false, false, false, "F1"},
        {E::DropDown, 123, false, false, false, "F12"},
        {E::DropDown, 65, false, false, true, "a letter"},
        {E::DropDown, 67, false, false, true, "C of Ctrl+C"},
        {E::DropDown, 33, false, false, true, "page up in a drop-down"},
        {E::DropDown, 36, false, false, true, "home in a drop-down"},
        {E::DropDown, 32, false, false, true, "space in a drop-down"},
        {E::Edit, 32, false, false, false, "space in an edit"},
        {E::Edit, 34, false, false, false, "page down in an edit"},
        {E::Edit, 35, false, false, false, "end in an edit"},
        {E::Edit, 13, false, false, false, "return in an edit"},
        {E::Edit, 0xBA, false, false, true, "an umlaut"},
        {E::Memo, 13, false, false, true, "return in the memo"},
        {E::Memo, 32, false, false, true, "space in the memo"},
        {E::Memo, 36, false, false, false, "home in the memo"},
        {E::Edit, 38, false, false, false, "up"},
        {E::DropDown, 40, false, false, false, "down"},
        {E::Edit, 46, false, false, false, "delete at a bare caret"},
        {E::Edit, 46, true, false, true, "delete of a selection"},
        {E::DropDown, 8, false, true, false, "backspace in an empty field"},
        {E::DropDown, 8, false, false, true, "backspace in a filled field"},
        {E::Edit, 113, false, false, false, "F2"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(TasteStartetBearbeitung(f.art, f.vk, f.auswahl, f.leer), f.startet);
    }
}

TEST(EditorTasten, QtKeysMapToVirtualKeys)
{
    // Virtual codes name keys, not characters: the text "a" still gives 65, not 97. Qt reports
    // Shift+Tab as its own key, Backtab, which has to map back to 9 like Tab.
    const struct {
        int key;
        QString text;
        int vk;
    } faelle[] = {
        {Qt::Key_A, QStringLiteral("a"), 65},      {Qt::Key_Tab, QString(), 9},
        {Qt::Key_Backtab, QString(), 9},            {Qt::Key_F1, QString(), 112},
        {Qt::Key_Delete, QString(), 46},            {Qt::Key_Backspace, QString(), 8},
        {Qt::Key_Adiaeresis, QStringLiteral("ä"), 0xBA}, {Qt::Key_Return, QStringLiteral("\r"), 13},
        {Qt::Key_Space, QStringLiteral(" "), 32},   {Qt::Key_5, QStringLiteral("5"), 53},
    };
    for (const auto& f : faelle) {
        QKeyEvent event(QEvent::KeyPress, f.key, Qt::NoModifier, f.text);
        EXPECT_EQ(VirtualKey(event), f.vk) << f.key;
    }
}
