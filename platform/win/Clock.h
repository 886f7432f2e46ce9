#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

// The one source of "now" and "today". Tests set a fixed moment; the
// program never asks the system clock anywhere else.
namespace win {

QDateTime Now();
QDate Today();

// Fixes Now() at the given moment until cleared with std::nullopt.
void SetFakeNow(std::optional<QDateTime> moment);

// Moves a fixed moment on (for timers driven by tests).
void AdvanceFakeNow(qint64 msecs);

} // namespace win
