#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "core/shared/SharedStrings.h"

// The note program's settings: one set per user in the registry, read by
// every note at its start and written when it closes, so the note that
// closes last leaves its values.
namespace pnm {

// Colours are kept as the registry stores them: 0x00BBGGRR.
QColor ColorFromRef(quint32 ref);
quint32 RefFromColor(const QColor& color);

struct TRichFont {
    QString name = QStringLiteral("Tahoma");
    int size = 10; // points
    FontStyles style;
    quint32 color = 0; // black

    QFont toFont() const;
    bool operator==(const TRichFont&) const = default;
};

struct TOptionen {
    quint32 Backcolor = 65535; // yellow
    int StartWidth = 300;
    int StartHeight = 225;
    int TimerTime = 30;
    bool TimerStart = true;
    quint16 AlphaBlend = 70; // opacity of 255 while another program is active
    bool StayOnTop = true;
    quint16 Position = 7;    // cell of a 3 x 3 grid, column = Position div 3
    bool OptionsOK = false;  // set by the options dialog's OK, never stored
    bool UseWave = false;
    QString WaveFile;
    TRichFont NoteFont;
};

extern TOptionen PNMOptionen;
// The font this note shows; a launch block may change its size for this
// process only.
extern TRichFont ActiveNoteFont;
// The program folder with a trailing separator.
extern QString PNMPath;

inline const QString kPNMRegistryKey = QStringLiteral("SOFTWARE\\Tovarek\\Pinnovista");

// Reads every stored value, taking the default for a missing or damaged one.
void ReadPNMSettings();
// Writes every value. A failed write is dropped: the note program keeps no
// log, and closing a note must never be refused for its settings.
void WritePNMSettings();
// Writes the settings to Pinnomat.ini in the program folder (no program
// reads it back).
[[nodiscard]] bool WritePNMIni(QString* error = nullptr);
QString PNMIniPath();

} // namespace pnm
