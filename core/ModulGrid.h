#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/Globals.h"
#include "core/ModulGlobals.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
namespace db {
class Query;
}
namespace ui {
class DataSetModel;
}

// The list grid of a module window over its model: whole rows, one at a
// time, read only, the model's column layout bound, and the grid's current
// row following the dataset's.
QTableView* MakeModulListGrid(QWidget* parent, ui::DataSetModel& model);

// A row the user picks in the grid becomes the query's current row once
// postPending() let the edited row go (else the grid returns to it);
// danach() runs after the move.
void FolgeGridZeile(QTableView* grid, ui::DataSetModel& model, db::Query& query, std::function<bool()> postPending,
                    std::function<void()> danach);

// The quick-filter bar of a module window: caption panel, field box, value
// box (typed, no completion), "Filter setzen", "Filter aufheben" and the
// A-Z sort button, laid out in one row; the window connects them.
struct TModulFilterLeiste {
    QHBoxLayout* Layout = nullptr;
    QLabel* Titel = nullptr;
    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    QPushButton* SPFiltern = nullptr;
    QPushButton* SPUndoFiltern = nullptr;
    QToolButton* SPFilterSortier = nullptr;
};
TModulFilterLeiste MakeModulFilterLeiste(QWidget* parent, const QString& titelName);

// The list grid of a module window: its saved layout (TerminGridFelder and
// its twins) put onto the grid's columns, the sort columns moved to the
// front and coloured, and the last visible column widened by the number
// of hidden ones.
class TModulGrid {
public:
    // caption: the caption of a field (the titles follow the captions,
    // which the user may have renamed since the layout was read).
    TModulGrid(ui::DataSetModel& grid, TGridFelder& felder, std::function<QString(const QString&)> caption);

    // The grid's present columns as the layout (design layout at start).
    void LayoutAusGrid();
    // The layout onto the columns; widths above MaxSpaltenBreite are
    // lowered (in the layout too). With readWidths the shown widths are
    // read back first.
    void ResetGridColumns(bool readWidths);
    void ReadColumnWidths();
    // The sort's columns (in order, no duplicates) to the front when
    // verschieben, contrast colours from their count under a user sort,
    // Indexfarbe by GridColors, the last column widened.
    void SetIndexSpalten(const QStringList& spalten, bool benutzerSortierung, bool verschieben,
                         bool linksbuendig = false);
    QString GetLastVisibleField() const;
    void CountHiddenColumns();
    // Counts, then widens the last visible column by the hidden ones (once
    // until the next reset); linksbuendig also aligns it left.
    void WidenLastColumn(bool linksbuendig = false);

    int HiddenColumnCount = 0;
    QString LastVisibleField;

private:
    ui::DataSetModel& m_grid;
    TGridFelder& m_felder;
    std::function<QString(const QString&)> m_caption;
    bool m_verbreitert = false;
};
