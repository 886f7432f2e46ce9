/*
 * Maps Qt keys to Windows virtual-key numbers and decides from such a number whether a key press
 * begins an edit. The event is reduced to its key and to whether it types a printable character;
 * the resulting number, the kind of control and the state of its text then settle the answer. The
 * decision works on number ranges, so a changed mapping also changes which keys start editing.
 */
#include "core/EditorTasten.h"

#include <QKeyEvent>

namespace {

bool inRange(int vk, int from, int to)
{
    return vk >= from && vk <= to;
}

} // namespace

int VirtualKeyOfQtKey(int qtKey, bool typesText)
{
    // Qt numbers letters, digits and function keys consecutively, so an offset is enough: Key_C
    // gives 67, Key_F5 gives 116.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Select: return 41;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: break;
    }
    return typesText ? 0xBA : 0xFF;
}

int VirtualKey(const QKeyEvent& event)
{
    // The emptiness test must come first, as at(0) needs a character. Control characters are not
    // printable and so do not count as typing.
    return VirtualKeyOfQtKey(event.key(), !event.text().isEmpty() && event.text().at(0).isPrint());
}

bool TasteStartetBearbeitung(TEingabeArt art, int vk, bool hatAuswahl, bool leer)
{
    // The cases list keys that do not start editing. Backspace (8) is left out of the ranges
    // because it is decided further down. A memo also leaves out 13 and 32, so Enter and Space
    // start editing there, unlike in a single-line edit.
    switch (art) {
    case TEingabeArt::DropDown:
        if (inRange(vk, 1, 7) || inRange(vk, 9, 31) || vk == 37 || vk == 39 || inRange(vk, 112, 123))
            return false;
        break;
    case TEingabeArt::Edit:
        if (inRange(vk, 1, 7) || inRange(vk, 9, 37) || vk == 39 || inRange(vk, 112, 123))
            return false;
        break;
    case TEingabeArt::Memo:
        if (inRange(vk, 1, 7) || inRange(vk, 9, 12) || inRange(vk, 14, 31) || inRange(vk, 33, 37) || vk == 39 ||
            inRange(vk, 112, 123))
            return false;
        break;
    }
    // Up and down move through a browsing list; they never start editing.
    if (vk == 38 || vk == 40)
        return false;
    // Delete needs a selection, Backspace just some text: without a selection in a filled field,
    // 46 gives false and 8 gives true.
    if (vk == 46)
        return hatAuswahl;
    if (vk == 8)
        return !leer;
    return true;
}
