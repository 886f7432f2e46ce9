#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/IniWerte.h"

// The general options file KR1Cfg.ini: read once at start into the
// program-wide records, written back at close when SaveSettings is on.
// Every key is read with its default, so a missing or damaged file gives
// the defaults; keys the writer does not know survive a write.

QString KR1CfgPfad();

// Reads the file. gridFelder: the field names of the address grid's
// columns, whose captions become FeldEintraege (the designed grid at start).
void ReadKR1Cfg(const QStringList& gridFelder = {});
// Writes every key that the reader reads, except WarnColor, AllowSetIndex
// and the [LISTPOS] fonts; the print sections only while their Save...
// option is on. False (with the reason) when the file could not be written.
[[nodiscard]] bool WriteKR1Cfg(QString* fehler = nullptr);

// The main window's timers follow the options as soon as they are read:
// the reminder period (ReminderTime) and the auto-close time (CloseTime),
// both passed in milliseconds.
void SetKR1CfgTimerHooks(std::function<void(int ms)> remindTimer, std::function<void(int ms)> closeTimer);
bool HasKR1CfgTimerHooks();

// Default fonts of labels (Arial 9 and 7), envelopes (sender Arial 10,
// recipient 12, extra text 16) and lists (Arial 10); no style, black.
void SetETKFontDefaults();
void SetENVFontDefaults();
void SetListFontDefaults();

// The keys of the file in file order, each bound to its variable (all of
// them, whatever the Save... options say).
TIniWerte KR1CfgWerte();

// The sender separator as it is kept: one blank on each side.
QString PadTrennzeichen(const QString& zeichen);
