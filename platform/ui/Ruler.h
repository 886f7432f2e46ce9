#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QGridLayout;

namespace ui {

// A millimetre ruler along the top or the left edge of a drawing: short
// ticks, longer ticks and numbers at fixed millimetre steps. The drawing's
// scale and where its 0 mm lies (in the ruler's own pixels) are set by the
// owner, so a scrolled or zoomed drawing keeps its ruler in step.
class Ruler : public QWidget {
public:
    Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    struct Steps {
        double tickMm = 10;
        double longTickMm = 50;
        double numberMm = 100;
    };

    void setScale(double pixelsPerMm);
    // The ruler pixel at which 0 mm lies.
    void setOrigin(double pixel);
    // Ticks from 0 to lengthMm (0: to the end of the ruler); also the
    // ruler's least length.
    void setLengthMm(double lengthMm);
    void setSteps(Steps steps);
    // A word drawn at the ruler's far end ("LÄNGE", "HÖHE").
    void setCaption(const QString& caption);
    // A shaded stretch, e.g. the selected element's extent; from > to hides it.
    void setMark(double fromMm, double toMm);

    double scale() const { return m_scale; }
    double origin() const { return m_origin; }

    struct Tick {
        double mm;
        double pixel;
        int length; // pixels across the ruler
        bool number;
    };
    // The ticks from the ruler's start (or 0 mm) to its length, or without
    // a length to the ruler's present end.
    std::vector<Tick> ticks() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int along() const;

    Qt::Orientation m_orientation;
    double m_scale = 1;
    double m_origin = 0;
    double m_lengthMm = 0;
    Steps m_steps;
    QString m_caption;
    double m_markFrom = 1, m_markTo = 0;
};

// The thickness of a ruler, for laying out its neighbours.
constexpr int kRulerThickness = 18;

struct Rulers {
    QGridLayout* layout = nullptr; // the rulers and the drawing
    Ruler* top = nullptr;          // "LinealOben"
    Ruler* left = nullptr;         // "LinealLinks"
};
// A ruler above and one left of a drawing shown at pixelsPerMm, both
// counting from the drawing's top left corner. A drawing of fixed size
// sits in the corner; with no alignment it takes the room there is.
Rulers AddRulers(QWidget& drawing, double pixelsPerMm, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

} // namespace ui
