#pragma once

#include <QFont>
#include <QString>

#include "core/Globals.h"

class QWidget;

// Fonts of the print settings, kept as name, style and size (and a colour
// value) the way the settings files store them.

// A font from its stored name, style and size (Arial 10 when unset).
QFont DruckFont(const QString& name, FontStyles style, int size);

// The font dialog over stored values: scalable fonts from min to max
// points, with the colour when farbe is given. False when cancelled.
bool DruckFontDialog(QWidget* parent, QString& name, FontStyles& style, int& size, TColor* farbe, int min, int max);
