#pragma once

#include <QDialog>

#include "notes/PNMSettings.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QSpinBox;

namespace pnm {

// "Pinnovista - Einstellungen": edits PNMOptionen. OK stores the general
// values and sets OptionsOK; the two font buttons act at once (Abbrechen
// does not undo them) and set FontChanged.
class TPNMOptionF : public QDialog {
    Q_OBJECT
public:
    explicit TPNMOptionF(QWidget* parent = nullptr);

    bool FontChanged = false;

    void BBOkClick();
    void ColorClick();
    void ColorStandardClick();
    void WaveFileClick();
    void PlayClick();
    void FontClick();
    void FontStandardClick();
    void InfoClick();

private:
    void showColor();

    quint32 m_color = 0;
    QFrame* m_colorSample = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_timer = nullptr;
    QCheckBox* m_timerStart = nullptr;
    QSpinBox* m_alpha = nullptr;
    QCheckBox* m_stayOnTop = nullptr;
    QCheckBox* m_useWave = nullptr;
    QLineEdit* m_waveFile = nullptr;
    QButtonGroup* m_position = nullptr;
};

} // namespace pnm
