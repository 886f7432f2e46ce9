#pragma once

#include <QString>
#include <QStringList>

#include "core/Globals.h"
#include "core/ModulGlobals.h"

namespace ui {
class DataSetModel;
}

// The list grid of a module window: its saved layout (TerminGridFelder and
// its twins) put onto the grid's columns, the sort columns moved to the
// front and coloured, and the last visible column widened by the number
// of hidden ones.
class TModulGrid {
public:
    TModulGrid(ui::DataSetModel& grid, TGridFelder& felder, const QStringList& captions);

    // The grid's present columns as the layout (design layout at start).
    void LayoutAusGrid();
    // The layout onto the columns; widths above MaxSpaltenBreite are
    // lowered (in the layout too). With readWidths the shown widths are
    // read back first.
    void ResetGridColumns(bool readWidths);
    void ReadColumnWidths();
    // Sort columns first (with setIndexFirst under a user sort), contrast
    // colours, Indexfarbe by GridColors, last column widened.
    void SetIndexSpalten(const QString& index, bool benutzerSortierung, bool setIndexFirst);
    QString GetLastVisibleField() const;
    void CountHiddenColumns();

    int HiddenColumnCount = 0;
    QString LastVisibleField;

private:
    ui::DataSetModel& m_grid;
    TGridFelder& m_felder;
    const QStringList& m_captions;
    bool m_verbreitert = false;
};
