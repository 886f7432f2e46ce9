#pragma once

#include <QRect>
#include <QSize>

// The size the picture box takes inside a panel of the given size: the
// picture scaled by steps of 0.1 % until it fits W = width - 7 and
// H = height - 8 with its aspect kept, centred with a margin of 2.
// An empty rectangle when the picture or the room has no area, so the
// steps always end. The address editors and the picture view share it.
QRect ScaleBildRect(QSize bild, QSize panel);
