#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The one argument with which Mirvelo starts a Pinnomat note:
//   "<#" KEY=value; KEY=value; ... "#>" note text
// Both programs compose and read it here, so the two sides cannot drift.

// The note's answer to the window named by PWindow when a reminder note
// closes (lParam = the call type).
inline constexpr int WM_REMINDERCLOSED = 1626;

// Mirvelo cuts a longer reminder block to 2029 characters and "...".
inline constexpr int kLaunchBlockMaxLength = 2030;

// Start parameters of one note. Strings are cut to the widths the note
// takes (title 100, timer 15, set-timer 1, file 150, window 20).
struct TLaunch {
    QString PTitle;
    QString PTimer;
    QString PSetTimer; // one character, upper case
    QString POpenFile;
    qint32 PCallType = 0;
    QString PWindow;
    qint16 PShow = 1;
    qint32 PRecNo = 0;
    quint16 PFontSize = 0; // 0: the stored font size applies
};

// Everything a note takes from its command-line argument.
struct LaunchArgument {
    TLaunch launch;
    QStringList items;  // the block's items as split (LaunchItems)
    QString paramText;  // the text after "#>"
    QString noteText;   // an argument that is neither block nor file
    bool readOnly = false;
    quint16 callType = 0; // low 16 bits of PCallType
};

// Classifies and reads the argument: a block (contains "<#" and "#>",
// items read only when it begins with "<#"), the name of an existing
// .rtf/.txt/.ini/.dat file (becomes POpenFile), or plain note text.
LaunchArgument ParseLaunchArgument(const QString& argument);

// True when a note with this window and call type answers Mirvelo at close.
bool RepliesOnClose(const QString& window, quint16 callType);

// The items Mirvelo writes, in the order it writes them; unset items are
// left out. Values are escaped so that ";", "#>" or "%" in a title cannot
// end an item or the block early; the parser undoes it.
struct LaunchRequest {
    QString timer;           // PTimer
    QString title;           // PTitle
    QString setTimer;        // PSetTimer
    std::optional<int> callType;
    QString window;          // PWindow
    std::optional<int> recNo;
    std::optional<int> show;
    QString openFile;        // POpenFile
    std::optional<int> fontSize;
    bool readOnly = false;   // "PReadOnly=True;"
    QString text;            // after "#>"
};

QString ComposeLaunchBlock(const LaunchRequest& request);

// A block longer than maxLength keeps its first maxLength - 1 characters
// followed by "...".
QString CapLaunchBlock(const QString& block, int maxLength = kLaunchBlockMaxLength);

// The note program inside a program folder.
QString PinnomatProgram(const QString& folder);

// Starts a note from the program folder, with that folder as working
// folder and the argument as one parameter (never through a shell, so
// quotes and blanks in it arrive unchanged). An empty argument starts a
// blank note. False when the program could not be started.
[[nodiscard]] bool StartPinnomat(const QString& folder, const QString& argument);
