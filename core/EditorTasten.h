#pragma once

class QKeyEvent;

// Which key press starts editing a browsing record, for the record editors
// of the address book and the module windows.

// The Windows virtual-key code of a key press (VK_BACK 8, VK_DELETE 46,
// VK_F1 112, letters 65..90, ...). Keys that type a character but have no
// code of their own give 0xBA, the first of the punctuation codes.
int VirtualKey(const QKeyEvent& event);
int VirtualKeyOfQtKey(int qtKey, bool typesText);

enum class TEingabeArt {
    DropDown, // combo boxes
    Edit,     // single-line edits
    Memo,
};

// Whether a key press in a browsing record starts editing it. hatAuswahl:
// the control has selected text; leer: its text is empty.
bool TasteStartetBearbeitung(TEingabeArt art, int vk, bool hatAuswahl, bool leer);
