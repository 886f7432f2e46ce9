#pragma once

#include "admin/AdminDialog.h"
#include "core/Globals.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// " Eigenschaften - Benutzeroberfläche": the colours of the label panels
// and the focused input field (ten named schemes) and of the data grids,
// with a preview. Works on copies; OK writes ColorSchema, the caller
// copies GridColors from GridKopie().
class TColorSetupF : public TAdminDialog {
    Q_OBJECT
public:
    TColorSetupF(QWidget* owner, int seite);

    QTabWidget* PageControl1 = nullptr;
    QListWidget* ComboBoxSchema = nullptr;
    QComboBox* ComboBoxPanel = nullptr;
    QComboBox* ComboBoxGitter = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* BPanel = nullptr;
    QLabel* BLabel = nullptr;
    QFrame* EditPanel = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SPStandard = nullptr;
    QCheckBox* ChBoxRahmen = nullptr;
    QCheckBox* ChBoxUseEditColor = nullptr;
    QCheckBox* ChBoxUseDetailColor = nullptr;
    QCheckBox* ChBoxUseKontrastAusgabe = nullptr;
    QCheckBox* ChBoxUseKontrastEingabe = nullptr;
    QCheckBox* ChBoxUseMarkiert = nullptr;
    QCheckBox* ChBoxUseIndexMark = nullptr;
    QRadioButton* RGAusrichtung[3] = {};
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;

    void ComboBoxSchemaClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SPStandardClick();
    void BBOkClick();
    void ZeichneVorschau();

    const TColorSchema& SchemaKopie() const { return m_schema; }
    const TGridColors& GridKopie() const { return m_grid; }

private:
    TColor& elementFarbe();
    TColor& gitterFarbe();
    void zeigeFarben();

    TColorSchema m_schema;
    TGridColors m_grid;
};

// The ten scheme names in list order.
QStringList Farbschemata();
// Sets the four colours of the named scheme and Farbschema; false for an
// unknown name (nothing changes).
bool WendeFarbschemaAn(TColorSchema& schema, const QString& name);
// The nine grid colours of the standard button (the flags stay).
void SetGridFarbenStandard(TGridColors& farben);
