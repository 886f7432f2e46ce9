/*
 * Works out where a picture sits in its panel by scaling both sides with one common factor.
 */
#include "core/BildFit.h"

#include <cmath>

QRect ScaleBildRect(QSize bild, QSize panel)
{
    const double W = panel.width() - 7;
    const double H = panel.height() - 8;
    if (bild.width() <= 0 || bild.height() <= 0 || W <= 0 || H <= 0)
        return {};
    double w = bild.width();
    double h = bild.height();
    // Growth ends when both sides cover the room, so the shrinking below settles on the tighter
    // side.
    while (h < H || w < W) {
        w *= 1.001;
        h *= 1.001;
    }
    while (h > H || w > W) {
        w /= 1.001;
        h /= 1.001;
    }
    const int width = int(std::nearbyint(w));
    const int height = int(std::nearbyint(h));
    const int left = (int(W) - width) / 2 + 2;
    const int top = (int(H) - height) / 2 + 2;
    return QRect(left, top, width, height);
}
