/*
 * Draws a millimetre ruler along one edge of a drawing, with ticks, numbers, a marked range and a
 * caption. A place in millimetres becomes a pixel as origin plus mm times scale throughout, so
 * ruler and drawing agree as long as they share both values. The setters store what they are given
 * and ask for a repaint; ticks() works out the marks afresh for each paintEvent. AddRulers puts a
 * horizontal and a vertical ruler around a drawing in a grid.
 */
#include "platform/ui/Ruler.h"

#include <QGridLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Whether mm is a whole multiple of step (steps are tenths of mm at the finest).
bool Multiple(double mm, double step)
{
    // A step of 0 or less matches nothing, which switches off numbers or long ticks.
    if (step <= 0)
        return false;
    // Compared with a tolerance because tenths are not exact in binary: 0.3 / 0.1 gives slightly
    // less than 3.
    const double q = mm / step;
    return std::abs(q - std::round(q)) < 1e-6;
}

} // namespace

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    // Qt then does not clear the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void Ruler::setScale(double pixelsPerMm)
{
    // ticks() divides by the scale, so 0 and negative values are ignored and the old scale stays.
    if (pixelsPerMm <= 0 || pixelsPerMm == m_scale)
        return;
    m_scale = pixelsPerMm;
    updateGeometry();
    update();
}

void Ruler::setOrigin(double pixel)
{
    if (pixel == m_origin)
        return;
    m_origin = pixel;
    update();
}

void Ruler::setLengthMm(double lengthMm)
{
    // 0 stands for no set length; the ruler then runs to the edge of the widget.
    m_lengthMm = std::max(0.0, lengthMm);
    updateGeometry();
    update();
}

void Ruler::setSteps(Steps steps)
{
    // With a tick step of 0 the loop in ticks() would not advance, so such steps are refused as a
    // whole.
    if (steps.tickMm > 0)
        m_steps = steps;
    update();
}

void Ruler::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

// A range with fromMm above toMm draws no band.
void Ruler::setMark(double fromMm, double toMm)
{
    m_markFrom = fromMm;
    m_markTo = toMm;
    update();
}

int Ruler::along() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

std::vector<Ruler::Tick> Ruler::ticks() const
{
    std::vector<Tick> out;
    // First millimetre in view: an origin of -50 at 5 pixels per mm gives 10. A positive origin
    // gives 0, so nothing is drawn before the zero mark.
    double von = std::max(0.0, -m_origin / m_scale);
    // A set length decides alone, so the ticks do not hang on the layout;
    // what lies past the ruler's end is clipped when drawn.
    const double bis = m_lengthMm > 0 ? m_lengthMm : (along() - m_origin) / m_scale;
    const double step = m_steps.tickMm;
    // Counting whole steps keeps long rulers free of summed rounding errors.
    for (long long k = static_cast<long long>(std::ceil(von / step - 1e-9)); k * step <= bis + 1e-9; ++k) {
        const double mm = double(k) * step;
        // A numbered tick gets the longest line even when it is no multiple of the long step.
        const bool zahl = Multiple(mm, m_steps.numberMm);
        const bool lang = zahl || Multiple(mm, m_steps.longTickMm);
        const int laenge = zahl ? kRulerThickness - 4 : lang ? kRulerThickness / 2 : kRulerThickness / 4;
        out.push_back({mm, m_origin + mm * m_scale, laenge, zahl});
    }
    return out;
}

QSize Ruler::sizeHint() const
{
    // The extra pixel holds the line of the last tick: origin 10 and 100 mm at 2.5 pixels put it
    // at pixel 260, which needs a width of 261.
    const int laenge = int(std::ceil(std::max(0.0, m_origin) + m_lengthMm * m_scale)) + 1;
    return m_orientation == Qt::Horizontal ? QSize(laenge, kRulerThickness) : QSize(kRulerThickness, laenge);
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const bool waag = m_orientation == Qt::Horizontal;
    const int dicke = waag ? height() : width();
    // Filled before the ticks, so that lines and numbers stay readable on top of it.
    if (m_markFrom <= m_markTo) {
        const double a = m_origin + m_markFrom * m_scale, b = m_origin + m_markTo * m_scale;
        const QColor farbe = palette().highlight().color().lighter(150);
        p.fillRect(waag ? QRectF(a, 0, b - a, dicke) : QRectF(0, a, dicke, b - a), farbe);
    }
    p.setPen(palette().windowText().color());
    QFont f = font();
    f.setPixelSize(std::max(7, dicke / 2 - 1));
    p.setFont(f);
    for (const Tick& t : ticks()) {
        // The half pixel puts the line on the centre of a pixel column or row, so it is not
        // smeared over two.
        const double x = std::floor(t.pixel) + 0.5;
        if (waag)
            p.drawLine(QPointF(x, dicke - t.length), QPointF(x, dicke));
        else
            p.drawLine(QPointF(dicke - t.length, x), QPointF(dicke, x));
        if (!t.number)
            continue;
        // Six significant digits at most, without trailing zeros: 10 stays "10", and rounding
        // noise in 0.3 does not show.
        const QString zahl = QString::number(t.mm);
        if (waag) {
            p.drawText(QPointF(x + 2, f.pixelSize()), zahl);
        } else {
            // Saved and restored for each number, or the shifts and turns would add up from tick
            // to tick.
            p.save();
            p.translate(2, x + 2); // turned text: its glyphs lie right of the baseline
            p.rotate(90);
            p.drawText(QPointF(0, 0), zahl);
            p.restore();
        }
    }
    if (!m_caption.isEmpty()) {
        // Between the first two numbers, where no number is in the way.
        const int breite = p.fontMetrics().horizontalAdvance(m_caption);
        const double lang = m_lengthMm > 0 ? m_lengthMm : (along() - m_origin) / m_scale;
        // With numbers every 10 mm the caption is centred on 5 mm; on a ruler of 6 mm it moves to
        // 3 mm.
        const double mitte = m_origin + std::min(m_steps.numberMm / 2, lang / 2) * m_scale;
        if (waag) {
            p.drawText(QPointF(mitte - breite / 2.0, f.pixelSize()), m_caption);
        } else {
            p.save();
            p.translate(2, mitte - breite / 2.0);
            p.rotate(90);
            p.drawText(QPointF(0, 0), m_caption);
            p.restore();
        }
    }
    p.setPen(palette().mid().color());
    if (waag)
        p.drawLine(0, dicke - 1, width(), dicke - 1);
    else
        p.drawLine(dicke - 1, 0, dicke - 1, height());
}

Rulers AddRulers(QWidget& drawing, double pixelsPerMm, Qt::Alignment alignment)
{
    // The rulers become siblings of the drawing, so its parent should be set before the call.
    QWidget* owner = drawing.parentWidget();
    Rulers r;
    r.top = new Ruler(Qt::Horizontal, owner);
    r.top->setObjectName(QStringLiteral("LinealOben"));
    r.left = new Ruler(Qt::Vertical, owner);
    r.left->setObjectName(QStringLiteral("LinealLinks"));
    for (Ruler* l : {r.top, r.left})
        l->setScale(pixelsPerMm);
    // Not set on any widget here; the caller has to install it. Without spacing the rulers touch
    // the drawing, and the corner cell stays empty.
    r.layout = new QGridLayout;
    r.layout->setSpacing(0);
    r.layout->addWidget(r.top, 0, 1);
    r.layout->addWidget(r.left, 1, 0);
    r.layout->addWidget(&drawing, 1, 1, alignment);
    return r;
}

} // namespace ui
