/*
 * Draws a report design as a column of bands and turns mouse and key input into changes of its
 * millimetre values. Painting and hit testing both go through BandRect and ElementRect, so what is
 * drawn is also what can be grabbed. A press runs Suche and keeps the kind of drag in m_zug and
 * the old value in m_vorher; moves work from that copy, and the release makes it the undo entry
 * and sends one signal. Key steps take the shorter way through Aendern. The design is edited in
 * place, and bands and elements are known by index, with -1 for none.
 */
#include "output/EntwurfCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "output/DruckAusgabe.h"

namespace {

// These five are canvas pixels and do not grow with m_massstab; the constants after them are
// millimetres.
constexpr int kRand = 4;     // left of the bands
constexpr int kKopf = 16;    // the band's name above its area
constexpr int kLuecke = 6;   // between bands
constexpr int kGriff = 7;    // the resize handle
// Must stay below kLuecke: the strip under an edge then ends inside the gap and does not reach the
// next band's name.
constexpr int kKante = 3;    // grab distance of a band's lower edge
constexpr double kRaster = 0.5;
constexpr double kMinMm = 0.5;
constexpr double kMaxBandMm = 500;

double Raster(double mm)
{
    // 1.3 mm is 2.6 steps, rounds to 3 and gives 1.5 mm.
    return std::round(mm / kRaster) * kRaster;
}

// A value kept between lo and hi; a value already outside stays where it is
// rather than jumping when only nudged.
double Klemme(double neu, double alt, double lo, double hi)
{
    // Widening the limits to include alt also keeps lo <= hi, which std::clamp requires. An
    // element 120 wide at x 0 in a band 100 wide has hi = -20; it becomes 0, so the element stays
    // at 0.
    lo = std::min(lo, alt);
    hi = std::max(hi, alt);
    return std::clamp(neu, lo, hi);
}

} // namespace

TEntwurfCanvas::TEntwurfCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EntwurfCanvas"));
    // Without tracking, Qt reports moves only while a button is down, and the hover cursors in
    // mouseMoveEvent would not appear.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Element anklicken und ziehen, Ecke ziehen: Gr\u00f6\u00dfe, untere Bandkante ziehen: "
                              "Bandh\u00f6he; Pfeiltasten verschieben, mit Umschalt Gr\u00f6\u00dfe, Entf l\u00f6scht"));
}

void TEntwurfCanvas::SetEntwurf(TReportEntwurf* entwurf)
{
    m_entwurf = entwurf;
    // The undo entry holds indices into the previous design and would hit the wrong element in the
    // new one.
    m_undo.reset();
    Neu();
}

void TEntwurfCanvas::Neu()
{
    // Bands may have been removed since the last call. The selection is dropped without a signal,
    // as in Auswaehlen.
    if (m_entwurf && m_band >= int(m_entwurf->baender.size()))
        m_band = m_element = -1;
    if (!Element(m_band, m_element))
        m_element = -1;
    // The widget sets its own size from the bands; a real change of size ends in resizeEvent and
    // so in lageGeaendert.
    resize(sizeHint());
    updateGeometry();
    update();
}

double TEntwurfCanvas::BandBreiteMm() const
{
    if (!m_entwurf)
        return 0;
    const report::PageSetup& p = m_entwurf->page;
    // Margins wider than the page would give a negative width; 10 mm is the least that is drawn.
    return std::max(10.0, p.widthMm - p.leftMm - p.rightMm);
}

QRectF TEntwurfCanvas::BandRect(int band) const
{
    if (!m_entwurf || band < 0 || band >= int(m_entwurf->baender.size()))
        return {};
    // Adds up name strip, height and gap of the bands above. At 3 pixels per mm, with a first band
    // of 20 mm, that is 16 + 60 + 6 = 82, so the second band's area starts at 82 + 16 = 98.
    double y = 0;
    for (int i = 0; i < band; ++i)
        y += kKopf + m_entwurf->baender[std::size_t(i)].heightMm * m_massstab + kLuecke;
    return QRectF(kRand, y + kKopf, BandBreiteMm() * m_massstab,
                  m_entwurf->baender[std::size_t(band)].heightMm * m_massstab);
}

// The pointer leads into the band's own list: use it at once and do not keep it across a change to
// that list. Any index out of range, -1 included, gives nullptr, which callers use as their test
// for a selection.
TEntwurfElement* TEntwurfCanvas::Element(int band, int element) const
{
    if (!m_entwurf || band < 0 || band >= int(m_entwurf->baender.size()))
        return nullptr;
    auto& elemente = m_entwurf->baender[std::size_t(band)].elements;
    return element >= 0 && element < int(elemente.size()) ? &elemente[std::size_t(element)] : nullptr;
}

QRectF TEntwurfCanvas::ElementRect(int band, int element) const
{
    const TEntwurfElement* e = Element(band, element);
    if (!e)
        return {};
    const QRectF b = BandRect(band);
    QRectF r(b.left() + e->mm.x() * m_massstab, b.top() + e->mm.y() * m_massstab, e->mm.width() * m_massstab,
             e->mm.height() * m_massstab);
    // A width of 0 prints as wide as the text; give it something to grab.
    if (r.width() < 4)
        r.setWidth(std::max(4.0, double(fontMetrics().horizontalAdvance(Anzeige(*e)))));
    // A line may have no height at all; 4 pixels make it possible to hit. Only the canvas
    // rectangle grows, e->mm stays as it is.
    if (r.height() < 4)
        r.setHeight(4);
    return r;
}

QString TEntwurfCanvas::Anzeige(const TEntwurfElement& e) const
{
    switch (e.kind) {
    case report::ElementKind::Field: return QLatin1Char('[') + e.text + QLatin1Char(']');
    case report::ElementKind::Date: return QStringLiteral("[Datum]");
    case report::ElementKind::Time: return QStringLiteral("[Uhrzeit]");
    case report::ElementKind::RecordCount: return QStringLiteral("[Nr.]");
    // Both placeholders show a sample value of 1, as the canvas has no real pages to count.
    case report::ElementKind::PageNumber: return QString(e.text).replace(QStringLiteral("%1"), QStringLiteral("1")).replace(QStringLiteral("%2"), QStringLiteral("1"));
    case report::ElementKind::Line:
    case report::ElementKind::Frame: return QString();
    default: return e.text;
    }
}

QSize TEntwurfCanvas::sizeHint() const
{
    if (!m_entwurf || m_entwurf->baender.empty())
        return QSize(int(BandBreiteMm() * m_massstab) + 2 * kRand, 100);
    // Bands are stacked and equally wide, so the last one's corner bounds them all.
    const QRectF letztes = BandRect(int(m_entwurf->baender.size()) - 1);
    return QSize(int(std::ceil(letztes.right())) + kRand + 1, int(std::ceil(letztes.bottom())) + kLuecke + 1);
}

void TEntwurfCanvas::Auswaehlen(int band, int element)
{
    // m_band is settled first because the element index is checked against it; a bad band
    // therefore clears both.
    m_band = m_entwurf && band >= 0 && band < int(m_entwurf->baender.size()) ? band : -1;
    m_element = Element(m_band, element) ? element : -1;
    update();
}

void TEntwurfCanvas::SetWerkzeug(std::optional<report::ElementKind> art)
{
    m_werkzeug = art;
    setCursor(art ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TEntwurfCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().mid());
    if (!m_entwurf)
        return;
    const QColor aktiv = palette().highlight().color();
    for (int b = 0; b < int(m_entwurf->baender.size()); ++b) {
        const TEntwurfBand& band = m_entwurf->baender[std::size_t(b)];
        const QRectF r = BandRect(b);
        p.setPen(b == m_band ? aktiv : palette().windowText().color());
        p.drawText(QRectF(r.left(), r.top() - kKopf, r.width(), kKopf), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1  (%2 mm)").arg(QString::fromLatin1(BandName(band.kind))).arg(band.heightMm));
        p.fillRect(r, Qt::white);
        // A light centimetre grid.
        p.setPen(QColor(232, 232, 232));
        for (double x = 10; x < BandBreiteMm(); x += 10)
            p.drawLine(QPointF(r.left() + x * m_massstab, r.top()), QPointF(r.left() + x * m_massstab, r.bottom()));
        for (double y = 10; y < band.heightMm; y += 10)
            p.drawLine(QPointF(r.left(), r.top() + y * m_massstab), QPointF(r.right(), r.top() + y * m_massstab));
        p.setPen(b == m_band ? aktiv : palette().dark().color());
        p.drawRect(r.adjusted(0, 0, -1, 0));
        p.save();
        // Cuts off elements that reach beyond their band, with one pixel row more for a line on
        // the lower edge. The restore after the loop lifts the clip, or the next band's name would
        // not show.
        p.setClipRect(r.adjusted(0, 0, 0, 1));
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const TEntwurfElement& e = band.elements[std::size_t(i)];
            const QRectF er = ElementRect(b, i);
            p.setPen(e.color);
            if (e.kind == report::ElementKind::Line) {
                p.drawLine(er.topLeft(), er.topRight());
            } else if (e.kind == report::ElementKind::Frame) {
                p.drawRect(er);
            } else {
                QFont f = DruckFont(e.fontName, IntToFontStyles(e.fontStyle), e.fontSize);
                // The pixel size replaces the point size so that text follows the canvas scale and
                // not the screen's resolution: 12 pt is 4.23 mm, at 3 pixels per mm 13 pixels. Qt
                // needs a size above 0, hence the max.
                f.setPixelSize(std::max(1, int(std::lround(e.fontSize * 25.4 / 72 * m_massstab))));
                p.setFont(f);
                p.drawText(er, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Anzeige(e));
            }
            const bool gewaehlt = b == m_band && i == m_element;
            p.setPen(QPen(gewaehlt ? aktiv : QColor(170, 170, 170), 1, gewaehlt ? Qt::SolidLine : Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(er);
            if (gewaehlt)
                p.fillRect(QRectF(er.right() - kGriff + 1, er.bottom() - kGriff + 1, kGriff, kGriff), aktiv);
        }
        p.restore();
    }
}

TEntwurfCanvas::Treffer TEntwurfCanvas::Suche(QPointF punkt) const
{
    if (!m_entwurf)
        return {};
    // The handle of the selected element is tested before everything else, so it can be grabbed
    // even where another element lies over it.
    const QRectF gewaehlt = ElementRect(m_band, m_element);
    if (!gewaehlt.isNull() &&
        QRectF(gewaehlt.right() - kGriff, gewaehlt.bottom() - kGriff, kGriff + 2, kGriff + 2).contains(punkt))
        return {Zug::Groesse, m_band, m_element};
    for (int b = 0; b < int(m_entwurf->baender.size()); ++b) {
        const QRectF r = BandRect(b);
        // The last element drawn is the one on top.
        const int n = int(m_entwurf->baender[std::size_t(b)].elements.size());
        // Cut to the band like the drawing, so the hidden part of an overhanging element does not
        // catch clicks meant for the band below.
        for (int i = n - 1; i >= 0; --i)
            if (ElementRect(b, i).intersected(r.adjusted(0, 0, 0, 1)).contains(punkt))
                return {Zug::Verschieben, b, i};
        // Comes after the elements: one lying on the edge is taken first, and the edge is grabbed
        // beside it.
        if (punkt.x() >= r.left() && punkt.x() <= r.right() && std::abs(punkt.y() - r.bottom()) <= kKante)
            return {Zug::Band, b, -1};
        // The name strip counts as part of the band here; a click there selects the band but
        // starts no drag.
        if (r.adjusted(0, -kKopf, 0, 0).contains(punkt))
            return {Zug::Nichts, b, -1};
    }
    return {};
}

QRectF TEntwurfCanvas::Verschoben(int band, const QRectF& vorher, QPointF mm, bool groesse) const
{
    const double breite = BandBreiteMm();
    const double hoehe = m_entwurf->baender[std::size_t(band)].heightMm;
    QRectF r = vorher;
    if (groesse) {
        // The left edge stays put, so the width may grow to what is left of the band. A width of 0
        // is below kMinMm but is kept until the element is really widened.
        r.setWidth(Klemme(vorher.width() + mm.x(), vorher.width(), kMinMm, breite - vorher.x()));
        r.setHeight(Klemme(vorher.height() + mm.y(), vorher.height(), kMinMm, hoehe - vorher.y()));
    } else {
        r.moveLeft(Klemme(vorher.x() + mm.x(), vorher.x(), 0, breite - vorher.width()));
        r.moveTop(Klemme(vorher.y() + mm.y(), vorher.y(), 0, hoehe - vorher.height()));
    }
    return r;
}

void TEntwurfCanvas::Aendern(int band, int element, const QRectF& neu)
{
    TEntwurfElement* e = Element(band, element);
    if (!e || e->mm == neu)
        return;
    // One step only: each key press replaces the entry before it.
    m_undo = Vorher{band, element, e->mm, 0};
    e->mm = neu;
    update();
    emit elementGeaendert(band, element);
}

void TEntwurfCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_entwurf)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPointF punkt = event->position();
    if (m_werkzeug) {
        for (int b = 0; b < int(m_entwurf->baender.size()); ++b) {
            const QRectF r = BandRect(b);
            if (r.adjusted(0, 0, 0, 1).contains(punkt)) {
                // The place itself is snapped here, while drags snap the distance. With the band
                // at 4 pixels, a click at 50 is 15.33 mm and becomes 15.5. The tool stays armed as
                // far as the canvas is concerned.
                emit platzieren(b, QPointF(Raster((punkt.x() - r.left()) / m_massstab),
                                           Raster((punkt.y() - r.top()) / m_massstab)));
                return;
            }
        }
        // A click beside the bands does nothing, and neither selects nor drags while a tool is
        // armed.
        return;
    }
    const Treffer t = Suche(punkt);
    m_zug = t.zug;
    m_start = punkt;
    // Element -1 marks the entry as a band height; mouseReleaseEvent and Rueckgaengig rely on it.
    if (t.zug == Zug::Band)
        m_vorher = {t.band, -1, {}, m_entwurf->baender[std::size_t(t.band)].heightMm};
    else if (const TEntwurfElement* e = Element(t.band, t.element))
        m_vorher = {t.band, t.element, e->mm, 0};
    // The same press selects and starts the drag, so the drag state is stored before listeners
    // hear of the selection.
    if (t.band != m_band || t.element != m_element) {
        m_band = t.band;
        m_element = t.element;
        update();
        emit ausgewaehlt(m_band, m_element);
    }
}

void TEntwurfCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF punkt = event->position();
    if (m_zug == Zug::Nichts) {
        if (m_werkzeug)
            return;
        switch (Suche(punkt).zug) {
        case Zug::Groesse: setCursor(Qt::SizeFDiagCursor); break;
        case Zug::Band: setCursor(Qt::SizeVerCursor); break;
        case Zug::Verschieben: setCursor(Qt::SizeAllCursor); break;
        default: setCursor(Qt::ArrowCursor); break;
        }
        return;
    }
    // Measured from the press and not from the last move, so rounding does not add up and going
    // back to the start restores the old value exactly. 4 pixels are 1.33 mm and snap to 1.5.
    const QPointF mm((punkt.x() - m_start.x()) / m_massstab, (punkt.y() - m_start.y()) / m_massstab);
    const QPointF raster(Raster(mm.x()), Raster(mm.y()));
    if (m_zug == Zug::Band) {
        // The elements keep their places when the band gets too low for them; they are only
        // clipped.
        m_entwurf->baender[std::size_t(m_vorher.band)].heightMm = std::clamp(m_vorher.hoehe + raster.y(), 0.0, kMaxBandMm);
        // Every band below shifts and the canvas height changes, so a repaint alone would not do.
        Neu();
    } else if (TEntwurfElement* e = Element(m_vorher.band, m_vorher.element)) {
        e->mm = Verschoben(m_vorher.band, m_vorher.mm, raster, m_zug == Zug::Groesse);
        update();
    }
}

void TEntwurfCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_zug == Zug::Nichts)
        return QWidget::mouseReleaseEvent(event);
    // The drag is ended before any signal goes out, so a listener already finds the canvas at
    // rest.
    const Zug zug = std::exchange(m_zug, Zug::Nichts);
    if (zug == Zug::Band) {
        if (m_entwurf->baender[std::size_t(m_vorher.band)].heightMm != m_vorher.hoehe) {
            m_undo = m_vorher;
            emit bandGeaendert(m_vorher.band);
        }
    } else if (const TEntwurfElement* e = Element(m_vorher.band, m_vorher.element); e && e->mm != m_vorher.mm) {
        // A plain click changes nothing and so leaves the older undo entry in place.
        m_undo = m_vorher;
        emit elementGeaendert(m_vorher.band, m_vorher.element);
    }
}

void TEntwurfCanvas::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        Rueckgaengig();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_werkzeug) {
            SetWerkzeug(std::nullopt);
            emit werkzeugAbgelegt();
            return;
        }
        break;
    case Qt::Key_Delete:
        // The canvas only asks; removing the element is up to whoever receives the signal.
        if (m_element >= 0) {
            emit loeschen();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (const TEntwurfElement* e = Element(m_band, m_element)) {
            const QPointF schritt(event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0,
                                  event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0);
            // Key steps are not snapped: 2.3 mm goes to 3.3. The limits of the band hold as they
            // do for the mouse.
            Aendern(m_band, m_element,
                    Verschoben(m_band, e->mm, schritt, event->modifiers().testFlag(Qt::ShiftModifier)));
            return;
        }
        break;
    default: break;
    }
    // Keys without a use here go to the base class, which lets them pass on to the parent widget.
    QWidget::keyPressEvent(event);
}

bool TEntwurfCanvas::Rueckgaengig()
{
    if (!m_undo || !m_entwurf)
        return false;
    // The entry is taken out first, so a second call returns false and there is no redo. Only the
    // range of the indices is checked; after adding or removing elements, call
    // VergissRueckgaengig.
    const Vorher v = *std::exchange(m_undo, std::nullopt);
    if (v.element < 0) {
        if (v.band >= int(m_entwurf->baender.size()))
            return false;
        m_entwurf->baender[std::size_t(v.band)].heightMm = v.hoehe;
        Neu();
        emit bandGeaendert(v.band);
        return true;
    }
    TEntwurfElement* e = Element(v.band, v.element);
    if (!e)
        return false;
    e->mm = v.mm;
    update();
    emit elementGeaendert(v.band, v.element);
    return true;
}

void TEntwurfCanvas::moveEvent(QMoveEvent* event)
{
    // Scrolling moves the widget inside its viewport and arrives here, so followers need only the
    // one signal for place and size.
    QWidget::moveEvent(event);
    emit lageGeaendert();
}

void TEntwurfCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit lageGeaendert();
}
