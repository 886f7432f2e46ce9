#pragma once

#include <QDialog>

#include "output/ReportEntwurf.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QTableWidget;
class TEntwurfCanvas;
namespace ui {
class Ruler;
}
namespace db {
class DataSet;
}

// The report designer: the bands drawn one below the other with rulers in
// mm, where elements are placed from a palette, selected, moved and
// resized with the mouse or the arrow keys; the table below edits the
// selected band's elements (place, size, font, text or field of the chosen
// print dataset) and stays in step with the drawing. Preview and print
// over that dataset. Saves designs in its own .qr2 format.
class TQRDesignF : public QDialog {
    Q_OBJECT
public:
    explicit TQRDesignF(QWidget* parent = nullptr);

    // A new design under this file name (not written until saved).
    void NeuerReport(const QString& datei);
    // Opens a design; false (after the message) when it cannot be read.
    bool OeffneReport(const QString& datei);

    const TReportEntwurf& Entwurf() const { return m_entwurf; }
    QString Datei() const { return m_datei; }
    int AktivesBand() const;

    void AddBand(report::BandKind kind);
    // Adds an element to the active band (Text, Field ...); returns its index.
    int AddElement(report::ElementKind kind, const QString& text);
    // Adds an element at mm in a band and selects it; -1 when it cannot.
    int AddElementAt(int band, report::ElementKind kind, const QString& text, QPointF mm);
    void DeleteElement();
    // Font, size, style and colour of the element in the table's current row.
    void SchriftClick();
    bool Speichern();
    void SpeichernUnter();
    void VorschauClick();
    void DruckenClick();

    // The fields of the chosen dataset (for the field list).
    QStringList Felder() const;

private:
    void FillBaender();
    void FillElemente();
    void TabelleGeaendert(int row, int column);
    // Shows an element (or only the band, element -1) in list and table.
    void ElementZeigen(int band, int element);
    // The armed palette tool's element at mm in a band.
    void Platzieren(int band, QPointF mm);
    void LinealeNachfuehren();

    TReportEntwurf m_entwurf;
    QString m_datei;
    bool m_fuellen = false;
    QComboBox* CBDatenmenge = nullptr;
    QListWidget* LBBaender = nullptr;
    QTableWidget* GridElemente = nullptr;
    QComboBox* CBFelder = nullptr;
    QDoubleSpinBox* m_bandHoehe = nullptr;
    QLabel* m_status = nullptr;
    TEntwurfCanvas* m_canvas = nullptr;
    ui::Ruler* m_linealOben = nullptr;
    ui::Ruler* m_linealLinks = nullptr;
    QButtonGroup* m_palette = nullptr;
};

// The print dataset of a design's dataset name (null when not open).
db::DataSet* EntwurfDatenmenge(const QString& name);

// The host's entry points. The data folder is the default folder.
// New report "Report<n>.qr2": the first number from naechsteNummer on whose
// file does not exist yet (an existing report is never overwritten);
// naechsteNummer is advanced past it.
void DesignerNeuerReport(QWidget* owner, int& naechsteNummer);
// Asks for a report file ("Report öffnen...") and edits it.
void DesignerReportBearbeiten(QWidget* owner);
// Asks for a report file and previews (vorschau) or prints it over the
// prepared datasets; PrintInt becomes printInt. Cancelling does nothing.
void DesignerReportDrucken(QWidget* owner, int printInt, bool vorschau);
// Previews or prints a design file; false (after the message) when it
// cannot be read or printed.
bool DesignerDateiAusgeben(QWidget* owner, const QString& datei, bool vorschau);
