/*
 * Lays a banded report out into pages of placed items and turns field values into German-style
 * text. Layout() runs a Layouter, which opens a page, pulls rows from the report's RowSource and
 * places the detail band for each, starting a new column or page when one is full. Texts are read
 * while their row is current, so a row must be placed before the source moves on. Page numbers are
 * filled in by a last pass, once the page count is known.
 */
#include "platform/report/Report.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/win/Clock.h"

namespace report {

// Controls stay disabled as long as this object lives, not just during the layout: the destructor
// enables them again. The dataset must outlive the object, which keeps a reference.
DataSetRows::DataSetRows(db::DataSet& dataSet) : m_dataSet(dataSet)
{
    m_dataSet.DisableControls();
}

DataSetRows::~DataSetRows()
{
    m_dataSet.EnableControls();
}

bool DataSetRows::nextRow()
{
    if (!m_dataSet.Active())
        return false;
    // m_started is not reset, so an object serves one pass: a second layout with it would go on
    // from where the dataset stands instead of returning to the first row.
    if (!m_started) {
        m_started = true;
        m_dataSet.First();
    } else {
        m_dataSet.Next();
    }
    return !m_dataSet.Eof();
}

QVariant DataSetRows::value(const QString& field) const
{
    const db::Field& f = m_dataSet.FieldByName(field);
    // A null field becomes an invalid QVariant, which FormatValue prints as an empty text.
    return f.IsNull() ? QVariant() : f.Value();
}

// more must be callable, as nextRow() calls it unchecked; value may be left empty, and the fields
// then print nothing.
CallbackRows::CallbackRows(std::function<bool()> more, std::function<QVariant(const QString&)> value)
    : m_more(std::move(more)), m_value(std::move(value))
{
}

namespace {

// "#,##0.00" style number masks: thousands separator when the mask has a
// comma, as many decimals as zeros after the point. German separators.
QString FormatNumber(double v, const QString& mask)
{
    const int point = mask.indexOf(u'.');
    // "#,##0.00" has 8 characters with the point at index 5, so 8 - 5 - 1 = 2 decimals and 1234.5
    // prints as "1.234,50"; "0.00" has no comma and gives "1234,50". Without a point the number is
    // rounded to a whole one.
    const int decimals = point < 0 ? 0 : int(mask.size() - point - 1);
    QLocale de(QLocale::German, QLocale::Germany);
    if (!mask.contains(u','))
        de.setNumberOptions(QLocale::OmitGroupSeparator);
    return de.toString(v, 'f', decimals);
}

// Date masks use the program's letters: dd mm yyyy hh nn/mm ss.
QString DateMaskToQt(QString mask)
{
    // "mm" after "hh:" means minutes; elsewhere months.
    mask.replace(QStringLiteral("hh:mm"), QStringLiteral("HH:mm#"));
    mask.replace(QStringLiteral("nn"), QStringLiteral("mm#"));
    // Minutes now carry a trailing # that tells them from months. "dd.mm.yyyy hh:mm" has become
    // "dd.mm.yyyy HH:mm#", and the loop makes it "dd.MM.yyyy HH:mm", since Qt writes months with a
    // capital M.
    QString out;
    for (int i = 0; i < mask.size(); ++i) {
        if (mask.mid(i, 3) == u"mm#") {
            out += QStringLiteral("mm");
            i += 2;
        } else if (mask[i] == u'm') {
            out += u'M';
        } else if (mask[i] == u'h') {
            out += u'H';
        } else {
            out += mask[i];
        }
    }
    return out;
}

} // namespace

// The value's type picks the format, with a default mask for dates and times. Bool, text and the
// types not listed ignore the mask.
QString FormatValue(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(DateMaskToQt(mask.isEmpty() ? QStringLiteral("dd.mm.yyyy") : mask));
    case QMetaType::QTime:
        return value.toTime().toString(DateMaskToQt(mask.isEmpty() ? QStringLiteral("hh:mm") : mask));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(DateMaskToQt(mask.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:mm") : mask));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        if (!mask.isEmpty())
            return FormatNumber(value.toDouble(), mask);
        // 15 significant digits hide the binary remainder of a double: 0.1 + 0.2 prints as "0,3".
        if (value.metaType().id() == QMetaType::Double)
            return QLocale(QLocale::German, QLocale::Germany).toString(value.toDouble(), 'g', 15);
        return value.toString();
    default:
        return value.toString();
    }
}

namespace {

// Holds the state of one layout run, in millimetres from the page's top left corner. The model and
// the positions build up as it goes, so an instance is good for a single run().
class Layouter {
public:
    explicit Layouter(Report& r) : m_r(r) {}

    PageModel run()
    {
        m_model.widthMm = m_r.page.widthMm;
        m_model.heightMm = m_r.page.heightMm;
        m_left = m_r.page.leftMm;
        m_right = m_r.page.widthMm - m_r.page.rightMm;
        m_top = m_r.page.topMm;
        // The footer's height is kept free on every page from the start: 297 - 10 - 15 puts the
        // end of the detail at 272 for a 15 mm footer.
        m_bottom = m_r.page.heightMm - m_r.page.bottomMm - height(BandKind::PageFooter);
        const int cols = std::max(1, m_r.columns);
        // With 190 mm between the margins, 3 columns and a gap of 5 mm, a column is (190 - 10) / 3
        // = 60 mm wide.
        m_colWidth = (m_right - m_left - (cols - 1) * m_r.columnGapMm) / cols;

        newPage(true);
        int printed = 0;
        const int detail = bandIndex(BandKind::Detail);
        if (m_r.rows) {
            // The limit is tested before nextRow(), so the source is not moved past the last row
            // wanted.
            while ((m_r.maxRows <= 0 || printed < m_r.maxRows) && m_r.rows->nextRow()) {
                ++printed;
                m_row = printed;
                if (detail >= 0)
                    placeDetail(detail);
            }
            // The first page has been laid out by now and its print events have run; it is thrown
            // away, and the caller gets a model of 0 pages.
            if (printed == 0 && !m_r.printIfEmpty) {
                m_model.pages.clear();
                return m_model;
            }
        } else if (detail >= 0) {
            // Row 1 stands for the single printing without a source; Field elements stay empty, as
            // there is nothing to read from.
            m_row = 1;
            placeDetail(detail);
            printed = 1;
        }
        // The source may stand past its last row here. With no current row, Field elements in the
        // summary and the last footer print empty instead of reading from it.
        m_row = 0;
        m_model.rowCount = printed;
        const int summary = bandIndex(BandKind::Summary);
        if (summary >= 0 && band(summary).visible) {
            // The summary goes below the longest column: if the first one ends at 250 mm and the
            // second at 90, it starts at 250.
            double y = std::max(m_colBottom, m_y);
            if (y + band(summary).heightMm > m_bottom + 1e-6 && y > m_detailTop + 1e-6) {
                newPage(false);
                y = m_y;
            }
            place(summary, m_left, y);
        }
        finishPage();
        resolvePageNumbers();
        return m_model;
    }

private:
    Band& band(int i) { return m_r.bands[std::size_t(i)]; }

    int bandIndex(BandKind kind) const
    {
        // The first band of a kind counts; further ones of the same kind are not placed.
        for (std::size_t i = 0; i < m_r.bands.size(); ++i)
            if (m_r.bands[i].kind == kind)
                return int(i);
        return -1;
    }

    double height(BandKind kind) const
    {
        const int i = bandIndex(kind);
        return i >= 0 && m_r.bands[std::size_t(i)].visible ? m_r.bands[std::size_t(i)].heightMm : 0;
    }

    void newPage(bool first)
    {
        // The old page gets its footer before the new one is added, because place() writes to the
        // last page.
        if (!first)
            finishPage();
        m_model.pages.emplace_back();
        m_y = m_top;
        if (first) {
            const int t = bandIndex(BandKind::Title);
            if (t >= 0 && band(t).visible) {
                place(t, m_left, m_y);
                m_y += band(t).heightMm;
            }
        }
        for (BandKind k : {BandKind::PageHeader, BandKind::ColumnHeader}) {
            const int i = bandIndex(k);
            if (i >= 0 && band(i).visible) {
                place(i, m_left, m_y);
                m_y += band(i).heightMm;
            }
        }
        // Columns restart at this height. It is lower on the first page when there is a title: 10
        // mm margin, 20 title and 8 header give 38, later pages 18.
        m_detailTop = m_y;
        m_col = 0;
        m_colBottom = m_y;
    }

    void finishPage()
    {
        const int f = bandIndex(BandKind::PageFooter);
        // Measured from the paper's bottom edge, as m_bottom already lies above the footer.
        if (f >= 0 && band(f).visible && !m_model.pages.empty())
            place(f, m_left, m_r.page.heightMm - m_r.page.bottomMm - band(f).heightMm);
    }

    void placeDetail(int detail)
    {
        const double h = band(detail).heightMm;
        const int cols = std::max(1, m_r.columns);
        // A band that does not fit goes to the next column, then the next
        // page; a band taller than a whole page is printed cut.
        if (m_y + h > m_bottom + 1e-6 && m_y > m_detailTop + 1e-6) {
            if (m_col + 1 < cols) {
                ++m_col;
                m_y = m_detailTop;
            } else {
                newPage(false);
            }
        }
        const double pitch = m_r.columnPitchMm > 0 ? m_r.columnPitchMm : m_colWidth + m_r.columnGapMm;
        place(detail, m_left + m_col * pitch, m_y);
        m_y += h;
        m_colBottom = std::max(m_colBottom, m_y);
    }

    void place(int bandNo, double x, double y)
    {
        // Items are added in element order and drawn in that order, so a later element covers an
        // earlier one.
        Band& b = band(bandNo);
        for (std::size_t i = 0; i < b.elements.size(); ++i) {
            // The print event works on a copy: it may move or hide the
            // element for this printing only.
            Element e = b.elements[i];
            // The event receives the finished text, but for a page number still the format with
            // its placeholders.
            QString text = textOf(e);
            if (e.onPrint)
                e.onPrint(e, text);
            // Tested after the event, which also runs for hidden elements and can make them
            // visible.
            if (!e.visible)
                continue;
            // An empty text draws nothing; not keeping it holds the model
            // of a long list or label run smaller.
            if (text.isEmpty() && e.kind != ElementKind::Line && e.kind != ElementKind::Frame &&
                e.kind != ElementKind::Picture)
                continue;
            PlacedItem item;
            item.band = bandNo;
            item.element = int(i);
            item.mm = e.mm.translated(x, y);
            item.text = text;
            item.row = b.kind == BandKind::Detail ? m_row : 0;
            if (e.kind == ElementKind::Picture)
                item.picture = e.picture; // shared, not copied
            m_model.pages.back().push_back(std::move(item));
        }
    }

    QString textOf(const Element& e) const
    {
        switch (e.kind) {
        case ElementKind::Text:
        case ElementKind::RichText:
            return e.text;
        case ElementKind::Field:
            return m_r.rows && m_row > 0 ? FormatValue(m_r.rows->value(e.text), e.mask) : QString();
        case ElementKind::Date:
            return FormatValue(win::Today(), e.mask);
        case ElementKind::Time:
            return FormatValue(win::Now().time(), e.mask.isEmpty() ? QStringLiteral("hh:mm") : e.mask);
        case ElementKind::PageNumber:
            return e.text.isEmpty() ? QStringLiteral("%1") : e.text;
        case ElementKind::RecordCount:
            return QString::number(m_row);
        default:
            return QString();
        }
    }

    void resolvePageNumbers()
    {
        // Runs after the last footer is placed, so it reaches page numbers in every band: "Seite
        // %1 von %2" on the first of 3 pages becomes "Seite 1 von 3". Placeholders in a text set
        // by the print event are replaced too.
        const QString count = QString::number(m_model.pageCount());
        for (std::size_t p = 0; p < m_model.pages.size(); ++p)
            for (PlacedItem& item : m_model.pages[p])
                if (m_r.bands[std::size_t(item.band)].elements[std::size_t(item.element)].kind == ElementKind::PageNumber)
                    item.text = QString(item.text)
                                    .replace(QStringLiteral("%1"), QString::number(p + 1))
                                    .replace(QStringLiteral("%2"), count); // either may be missing
    }

    Report& m_r;
    PageModel m_model;
    double m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_colWidth = 0;
    // m_y is the next free height in the current column, m_detailTop where columns begin on this
    // page, m_colBottom the lowest point a column has reached.
    double m_y = 0, m_detailTop = 0, m_colBottom = 0;
    int m_col = 0;
    // Number of the current detail row, from 1; 0 means there is none and textOf() must not read
    // the source.
    int m_row = 0;
};

} // namespace

PageModel Layout(Report& report)
{
    return Layouter(report).run();
}

// Needs the report the model was laid out from, as names are looked up through the item's indexes.
// The pairs hold the page, counted from 0, and a copy of the item.
std::vector<std::pair<int, PlacedItem>> PageModel::find(const Report& report, const QString& elementName) const
{
    std::vector<std::pair<int, PlacedItem>> out;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const PlacedItem& item : pages[p])
            if (report.bands[std::size_t(item.band)].elements[std::size_t(item.element)].name == elementName)
                out.emplace_back(int(p), item);
    return out;
}

} // namespace report
