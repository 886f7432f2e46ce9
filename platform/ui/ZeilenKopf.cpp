/*
 * Answers Qt's requests for row header sizes from a cache keyed by the header text, so rows with
 * equal text share one measurement. A miss goes to QHeaderView, and its answer is stored. Both
 * event handlers clear the cache before the base class sees the event, since that may measure
 * again at once.
 */
#include "platform/ui/ZeilenKopf.h"

#include <QEvent>
#include <QTableView>

namespace ui {

ZeilenKopf::ZeilenKopf(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
}

QSize ZeilenKopf::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel* m = model();
    if (!m)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // With data for one of these roles the size no longer follows from the text alone, so such a
    // section neither reads nor fills the cache.
    for (const int role : {int(Qt::SizeHintRole), int(Qt::FontRole), int(Qt::DecorationRole)})
        if (m->headerData(logicalIndex, orientation(), role).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString text = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // The sort indicator can take room of its own, so sizes with and without it are kept apart.
    QHash<QString, QSize>& groessen = m_groessen[isSortIndicatorShown() ? 1 : 0];
    const auto it = groessen.constFind(text);
    if (it != groessen.cend())
        return *it;
    const QSize groesse = QHeaderView::sectionSizeFromContents(logicalIndex);
    groessen.insert(text, groesse);
    return groesse;
}

void ZeilenKopf::vergessen(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
        for (QHash<QString, QSize>& groessen : m_groessen)
            groessen.clear();
        break;
    default:
        break;
    }
}

bool ZeilenKopf::event(QEvent* e)
{
    vergessen(e);
    return QHeaderView::event(e);
}

// A new font reaches the viewport before the header itself, and Qt's
// header measures its sections again right there.
bool ZeilenKopf::viewportEvent(QEvent* e)
{
    vergessen(e);
    return QHeaderView::viewportEvent(e);
}

void SetZeilenKopf(QTableView& view)
{
    auto* kopf = new ZeilenKopf(&view);
    kopf->setSectionsClickable(true);
    kopf->setHighlightSections(true);
    view.setVerticalHeader(kopf);
}

} // namespace ui
