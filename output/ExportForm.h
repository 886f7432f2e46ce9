#pragma once

#include "output/FeldListeDialog.h"

class QCheckBox;
class QComboBox;

// "Export (Textformat)": which fields an export in the general text or the
// spreadsheet format writes, in which order, with which separator and
// delimiter, and whether a header line comes first. The caller sets Art,
// Format and the caption, shows it modally and reads the kind's export
// settings (Ok and the rest) and field table afterwards.
class TExportF : public TFeldListeDialog {
    Q_OBJECT
public:
    explicit TExportF(QWidget* owner = nullptr);

    int Format = 1; // 1 text format, 2 spreadsheet format

    void FormShow();
    void BBOkClick();
    void BBSaveESDClick();

    QComboBox* CBTrenner = nullptr;
    QComboBox* CBTextBegrenzung = nullptr;
    QCheckBox* ChBoxSteuersatz = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    QPushButton* BBOpenESD = nullptr;
    QPushButton* BBSaveESD = nullptr;
    QPushButton* BBDatengitter = nullptr;
    QPushButton* BBMarkieren = nullptr;
    QPushButton* BBDemarkieren = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    int HelpContext() const override { return 730; }

private:
    bool m_gezeigt = false;
};
