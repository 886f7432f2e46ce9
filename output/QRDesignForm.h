#pragma once

#include <QDialog>

#include "output/ReportEntwurf.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QTableWidget;
namespace db {
class DataSet;
}

// The report designer: bands and their elements as lists, each element's
// place, size, font and text or field edited in a table, with the fields
// of the chosen print dataset offered; preview and print over that
// dataset. Saves designs in its own .qr2 format.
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

    TReportEntwurf m_entwurf;
    QString m_datei;
    bool m_fuellen = false;
    QComboBox* CBDatenmenge = nullptr;
    QListWidget* LBBaender = nullptr;
    QTableWidget* GridElemente = nullptr;
    QComboBox* CBFelder = nullptr;
    QDoubleSpinBox* m_bandHoehe = nullptr;
    QLabel* m_status = nullptr;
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
