#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "core/GitterKontrast.h"
#include "core/Globals.h"
#include "core/ModulGrid.h"

namespace ui {
class DataSetModel;
}

// The address grid DBGrid1: the saved layout GridFelder put onto its
// columns, the sort columns moved to the front, the contrast and sort
// colours, the marked records and the hint that tells sort and selection.
// The grid's columns are the columns of its DataSetModel; the view follows
// them (ui::BindColumnLayout).

// The columns that a sort brings to the front, in order: every sort field
// (day-index fields turned back into their date field) with its companion
// columns (Geburtstag with Alter and Sternzeichen, DatumN with JahrestagN,
// ...); later duplicates dropped.
QStringList IndexSpaltenListe(const QString& index);

// What the grid hint describes.
struct TGridHintDaten {
    bool benutzerSortierung = false; // Sortierung.Sortierung = 1
    QString sortCaption;             // the captions of the sort fields
    bool aufsteigend = true;
    bool gefiltert = false;
    QString filterFeld;              // text of the field box
    QString filterWert;
    bool vtsAktiv = false;
    QString vtsText;
    QString suchergebnisText;        // the search assistant's selection
};
QString GridHintText(const TGridHintDaten& daten);

class TAdressGrid {
public:
    explicit TAdressGrid(ui::DataSetModel& grid);

    ui::DataSetModel& Grid() const { return m_grid; }

    // GridFelder onto the columns (widths capped at MaxSpaltenBreite, in
    // GridFelder too); with readWidths the shown widths are read back first.
    void SetSpaltenGrundeinstellungen(bool readWidths);
    void LeseSpaltenbreiten();
    // Sort columns to the front, contrast and sort colours, last column widened.
    void SetIndexSpalten(const QString& index);
    // The record mark by GridColors.UseDatensatzMark and DatensatzMarkColor.
    void SetDatensatzMark();

    QString LetzteSpalte;
    int VerborgeneSpalten = 0;

private:
    void merke();

    ui::DataSetModel& m_grid;
    TModulGrid m_layout; // layout, widths and the widened last column
};
