#pragma once

#include <QString>

#include <functional>

// Sounds of reminders and alarms: WAV files played in the background over
// ALSA, and the platform beep. Nothing here blocks the caller, and a
// machine without a sound device gets the beep instead of the file.
namespace win {

// Starts playing a WAV file (PCM of 8, 16, 24 or 32 bits, or 32/64-bit
// float; 1 to 8 channels) and returns at once; a sound still playing is
// stopped first. Returns false, playing nothing, when the file is missing
// or is no WAV file it can play. A system sound name that is no file
// therefore answers false; callers that want a sound anyway call Beep().
// MIRVELO_SOUND_DEVICE names the ALSA device ("default" when unset).
bool PlaySoundFile(const QString& path);

// Stops the sound playing now, if any.
void StopSound();

// Waits until no sound plays any more (program end, tests).
void WaitForSound();

// The platform beep, through the handler the program installs
// (QApplication::beep); without one it does nothing.
void Beep();
void SetBeepHandler(std::function<void()> handler);
bool HasBeepHandler();

} // namespace win
