#pragma once

#include <QPushButton>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "core/Globals.h"
#include "core/ModulGlobals.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QStatusBar;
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

// The record row of a module window: the navigator Panel17 (first, prior,
// next, last) and Panel18 with the record buttons "Neu", "Bearbeiten",
// "Speichern", "Löschen", "Abbrechen", each with its help topic. Panel18
// takes the rest of the row and gives each button a fifth of its width
// (the fraction cut off), side by side from the left; the window connects
// the buttons and sets Panel17's share (ModulArrangeNavButtons).
struct TModulNavLeiste {
    QHBoxLayout* Layout = nullptr;
    QWidget* Panel17 = nullptr;
    QWidget* Panel18 = nullptr;
    QPushButton* DBNavFirst = nullptr;
    QPushButton* DBNavPrior = nullptr;
    QPushButton* DBNavNext = nullptr;
    QPushButton* DBNavLast = nullptr;
    QPushButton* SPInsert = nullptr;
    QPushButton* SPEdit = nullptr;
    QPushButton* SPPost = nullptr;
    QPushButton* SPDelete = nullptr;
    QPushButton* SPCancel = nullptr;
};
TModulNavLeiste MakeModulNavLeiste(QWidget* parent);
// Connects the row to the window's record commands; "Bearbeiten" then
// runs nachEdit (the focus to the first field).
template <class Fenster>
void ConnectModulNavLeiste(const TModulNavLeiste& l, Fenster* f, std::function<void()> nachEdit)
{
    QObject::connect(l.DBNavFirst, &QPushButton::clicked, f, [f] { f->miFirstClick(); });
    QObject::connect(l.DBNavPrior, &QPushButton::clicked, f, [f] { f->miPriorClick(); });
    QObject::connect(l.DBNavNext, &QPushButton::clicked, f, [f] { f->miNextClick(); });
    QObject::connect(l.DBNavLast, &QPushButton::clicked, f, [f] { f->miLastClick(); });
    QObject::connect(l.SPInsert, &QPushButton::clicked, f, [f] { f->miInsertClick(); });
    QObject::connect(l.SPEdit, &QPushButton::clicked, f, [f, nachEdit] {
        f->miEditClick();
        if (nachEdit)
            nachEdit();
    });
    QObject::connect(l.SPPost, &QPushButton::clicked, f, [f] { f->miPostClick(); });
    QObject::connect(l.SPDelete, &QPushButton::clicked, f, [f] { f->miDeleteClick(); });
    QObject::connect(l.SPCancel, &QPushButton::clicked, f, [f] { f->miCancelClick(); });
}
// The navigator takes 44.2 % of the window's width.
void ModulArrangeNavButtons(const QWidget& fenster, QWidget* panel17);

// StatusBar1 of a module window with StatusPanel0..5; panel 5 shows the
// hint of the control under the mouse, whose tool tip follows the control's
// own switch and showToolTips.
struct TModulStatusLeiste {
    QStatusBar* Bar = nullptr;
    std::array<QLabel*, 6> Panels{};
};
TModulStatusLeiste MakeModulStatusLeiste(QWidget* fenster, std::function<bool()> showToolTips);
// A panel's text; the panel is sized to it (ModulStatusPanelBreite), an
// empty one takes no room.
void SetModulStatusPanel(QLabel* panel, const QString& text, bool sortPanel);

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
