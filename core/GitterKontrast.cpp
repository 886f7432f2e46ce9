/*
 * Turns stored grid colours into view colours and passes the normal and the contrast colour to the
 * grid model's column alternation.
 */
#include "core/GitterKontrast.h"

#include "platform/ui/Colors.h"
#include "platform/ui/DataSetModel.h"

QColor GridFarbe(TColor color)
{
    return color == clWindow ? QColor() : ui::ToQColor(color);
}

void SetGitterKontrast(int Start, ui::DataSetModel& Grid, TColor Color)
{
    ui::AlternateColumnColors(Grid, Start, GridFarbe(Color), GridColors.UseKontrast,
                              GridFarbe(GridColors.Kontrastfarbe));
}
