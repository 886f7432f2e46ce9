/*
 * Lets the user drag rows between lists along registered pairs of source and target. The filter
 * sits on the lists' viewports: a press notes the row, a move far enough starts a drag carrying
 * the source's name and row as text, and a drop decodes that text, checks it against the pairs and
 * calls m_ablage. The lists' contents are not changed here; that is left to the callback.
 */
#include "platform/ui/ListenZiehen.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>

namespace ui {

namespace {

const QString kMimeTyp = QStringLiteral("application/x-mirvelo-listenzeile");

} // namespace

ListenZiehen::ListenZiehen(QObject* owner, Ablage ablage)
    : QObject(owner)
    , m_ablage(std::move(ablage))
{
}

void ListenZiehen::beobachte(QListWidget* liste)
{
    // A list may belong to several pairs but is registered once.
    if (m_listen.contains(liste))
        return;
    m_listen << liste;
    liste->viewport()->setAcceptDrops(true);
    // Qt delivers an item view's mouse and drag events to its viewport, so a filter on the list
    // itself would miss them.
    liste->viewport()->installEventFilter(this);
}

void ListenZiehen::Verbinde(QListWidget* quelle, QListWidget* ziel)
{
    beobachte(quelle);
    beobachte(ziel);
    m_paare << std::make_pair(QPointer<QListWidget>(quelle), QPointer<QListWidget>(ziel));
}

// With both containers empty, a later event finds no list and a drop finds no pair, so m_ablage is
// not called until Verbinde is used again.
void ListenZiehen::Trennen()
{
    for (QListWidget* l : std::as_const(m_listen))
        if (l)
            l->viewport()->removeEventFilter(this);
    m_listen.clear();
    m_paare.clear();
    m_druck = nullptr;
}

// Row 3 of a list named "Links" becomes "Links", a line feed and "3". The object name must not
// contain a line feed, or quelleFuer counts more than two parts and refuses the data. The caller
// owns the result.
QMimeData* ListenZiehen::Daten(const QListWidget* quelle, int zeile)
{
    auto* daten = new QMimeData;
    daten->setData(kMimeTyp, (quelle->objectName() + QLatin1Char('\n') + QString::number(zeile)).toUtf8());
    return daten;
}

QListWidget* ListenZiehen::listeVon(const QObject* viewport) const
{
    for (QListWidget* l : m_listen)
        if (l && l->viewport() == viewport)
            return l;
    return nullptr;
}

bool ListenZiehen::darfZiehen(QListWidget* quelle) const
{
    return quelle->isEnabled() && (!m_erlaubt || m_erlaubt(quelle));
}

// Checks everything anew, since rows or permission may have changed after the drag began: row 3 is
// refused once the source has just three rows. Sources sharing a target need distinct object
// names, because the first matching pair wins. A null source with row -1 means refused.
std::pair<QListWidget*, int> ListenZiehen::quelleFuer(const QMimeData* daten, const QListWidget* ziel) const
{
    if (!daten || !daten->hasFormat(kMimeTyp))
        return {nullptr, -1};
    const QStringList teile = QString::fromUtf8(daten->data(kMimeTyp)).split(QLatin1Char('\n'));
    if (teile.size() != 2)
        return {nullptr, -1};
    bool ok = false;
    const int zeile = teile.at(1).toInt(&ok);
    for (const auto& [quelle, z] : m_paare)
        if (quelle && z == ziel && quelle->objectName() == teile.at(0) && ok && zeile >= 0 && zeile < quelle->count() &&
            darfZiehen(quelle))
            return {quelle, zeile};
    return {nullptr, -1};
}

bool ListenZiehen::Ablegen(QListWidget* ziel, const QMimeData* daten, const QPoint& pos)
{
    const auto [quelle, zeile] = quelleFuer(daten, ziel);
    if (!quelle)
        return false;
    // A drop on empty space has no item under it and reports row -1.
    QListWidgetItem* unter = ziel->itemAt(pos);
    m_ablage(quelle, zeile, ziel, unter ? ziel->row(unter) : -1);
    return true;
}

bool ListenZiehen::eventFilter(QObject* watched, QEvent* event)
{
    QListWidget* liste = listeVon(watched);
    if (!liste)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        m_druck = nullptr;
        if (m->button() != Qt::LeftButton)
            break;
        const QPoint pos = m->position().toPoint();
        QListWidgetItem* item = liste->itemAt(pos);
        if (!item) {
            // A left press beside the rows clears the selection and is swallowed, so no drag can
            // start from it.
            liste->clearSelection();
            return true;
        }
        m_druck = liste;
        m_druckZeile = liste->row(item);
        m_druckPos = pos;
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both axes: with a start distance of 10, a move by 6 and 5
        // pixels counts 11 and begins the drag.
        if (m_druck != liste || !(m->buttons() & Qt::LeftButton) ||
            (m->position().toPoint() - m_druckPos).manhattanLength() < QApplication::startDragDistance() ||
            !darfZiehen(liste))
            break;
        // A list that serves just as a target, or whose targets have all been destroyed, starts no
        // drag.
        const bool hatZiel = std::any_of(m_paare.begin(), m_paare.end(),
                                         [liste](const auto& p) { return p.first == liste && p.second; });
        if (!hatZiel)
            break;
        // Reset before exec, which runs its own event loop until the drop; the button's release
        // may not reach this filter. QDrag takes ownership of the data.
        m_druck = nullptr;
        auto* drag = new QDrag(liste);
        drag->setMimeData(Daten(liste, m_druckZeile));
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_druck = nullptr;
        break;
    case QEvent::DragEnter:
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning true keeps
    // the list's own drag handling from overriding the answer.
    case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(event);
        if (quelleFuer(d->mimeData(), liste).first) {
            d->setDropAction(Qt::MoveAction);
            d->accept();
        } else {
            d->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(event);
        if (Ablegen(liste, d->mimeData(), d->position().toPoint())) {
            d->setDropAction(Qt::MoveAction);
            d->accept();
        } else {
            d->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
