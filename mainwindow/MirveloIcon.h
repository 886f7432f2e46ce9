#pragma once

#include <QIcon>

// The program's icon (application, windows, tray): an address card with a
// calendar strip, drawn in the sizes the desktop asks for.
QIcon MirveloIcon();
