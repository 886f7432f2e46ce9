#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace ui {

// Where windows go on the screen. A window's place is its client area (what
// geometry() gives and what is stored); the window manager puts the frame
// and title bar around it, so the client area must leave room for them
// inside the screen's free area, or the title bar cannot be grabbed.

// The frame around a window's client area: its own once it is shown with a
// frame, otherwise a title bar and edges of the usual size.
QMargins Rahmen(const QWidget& fenster);
// The client area nearest to `client` whose frame lies inside `bereich`:
// first shrunk to fit, then moved in.
QRect ClientImBereich(QRect client, const QRect& bereich, const QMargins& rahmen);
// The free area of the screen the window is on (or will be: its parent's
// window's, else the primary screen's).
QRect FreierBereich(const QWidget& fenster);
// Gives the window the client area nearest to `client` that keeps its frame
// inside the free area of its screen.
void SetzeClientAufBildschirm(QWidget& fenster, const QRect& client);
// Places a window of its present size in the middle of its parent's window
// (of the screen without one), frame inside the screen's free area. For
// windows that are not placed from a stored place.
void ZentriereAufBildschirm(QWidget& fenster);
// The width a window needs to show its whole title in the title bar, with
// the icon and the buttons beside it (the title bar's font is taken bold).
int TitelBreite(const QWidget& fenster);

} // namespace ui
