#pragma once

class QDialog;
class QWidget;

// How every window of the program opens a modal dialog over another:
// centred on the owner (halves rounded to the even neighbour, as the
// original platform rounded), ModalStatus set while it is shown and set
// to the owner's number afterwards, shown through the dialog service.

// Centres the window on the owner with the size it will show with (a window
// not yet shown is laid out first), kept whole on the owner's screen's free
// area: moved inside it, and made smaller, as far as its layout allows,
// when it is larger.
void ZentriereUeber(QWidget& fenster, const QWidget* owner);

// Returns the dialog's result.
int ZeigeModal(QDialog& dialog, QWidget* owner, int modalStatus, int danach);
