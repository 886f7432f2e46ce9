#pragma once

#include <QColor>

#include "core/Globals.h"

namespace ui {
class DataSetModel;
}

// Colours of the data grids of the address book and the module windows.

// A grid colour of the settings; the window colour is the view's own
// background (an invalid QColor), so that it follows the palette.
QColor GridFarbe(TColor color);

// Alternating column colours of any data grid, by GridColors.UseKontrast
// and Kontrastfarbe (see ui::AlternateColumnColors for the rule).
void SetGitterKontrast(int Start, ui::DataSetModel& Grid, TColor Color);
