#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSet;
}

// Banded reports drawn with QPainter: envelopes, label sheets and lists are
// all reports of this kind. A report is a page, a list of bands with their
// elements, and a source of rows; Layout() places everything on pages in
// millimetres (the page model), and the renderers draw that model to a PDF
// file, a printer or a preview window. Geometry is always millimetres from
// the page's top left corner; font sizes are points.
namespace report {

enum class ElementKind {
    Text,        // a fixed text
    Field,       // the value of a field of the current row, through its mask
    Date,        // today's date
    Time,        // the time of printing
    PageNumber,  // "%1" in the text is the page number, "%2" the page count
    RecordCount, // the number of the current row (1-based)
    Line,        // a line from the top left to the top right of its rectangle
    Frame,       // a rectangle
    Picture,     // a picture stretched into its rectangle
    RichText,    // RTF or HTML text laid out in its rectangle
};

struct Element {
    QString name;
    ElementKind kind = ElementKind::Text;
    QRectF mm;           // position and size within the band (width 0: as wide as the text)
    QString text;        // Text: the text; Field: the field name; PageNumber: the format
    QString mask;        // Field and Date: "dd.mm.yyyy", "hh:mm", "0.00", "#,##0.00" ...
    QFont font;          // point size
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    double penMm = 0.2;  // Line and Frame
    QColor penColor = Qt::black;
    QImage picture;      // Picture
    bool visible = true;
    // Runs for every printing of the element with the text it would print;
    // it may change the text, the element (position, visibility, picture).
    std::function<void(Element& element, QString& text)> onPrint;
};

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    double heightMm = 10;
    std::vector<Element> elements;
    bool visible = true;
};

struct PageSetup {
    double widthMm = 210;  // as the page is seen (after orientation)
    double heightMm = 297;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    int copies = 1;
};

// The rows of a report. nextRow() is called before each detail band, the
// first call moving to the first row; false ends the detail.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual bool nextRow() = 0;
    virtual QVariant value(const QString& field) const = 0;
};

// Rows of an open dataset, from its first row on. The dataset's position is
// moved; its bound controls are not refreshed while the report reads.
class DataSetRows final : public RowSource {
public:
    explicit DataSetRows(db::DataSet& dataSet);
    ~DataSetRows() override;
    bool nextRow() override;
    QVariant value(const QString& field) const override;

private:
    db::DataSet& m_dataSet;
    bool m_started = false;
};

// Rows from two callbacks: more() says whether another row follows and
// moves to it; value() reads a field of the current row.
class CallbackRows final : public RowSource {
public:
    CallbackRows(std::function<bool()> more, std::function<QVariant(const QString&)> value);
    bool nextRow() override { return m_more(); }
    QVariant value(const QString& field) const override { return m_value ? m_value(field) : QVariant(); }

private:
    std::function<bool()> m_more;
    std::function<QVariant(const QString&)> m_value;
};

struct Report {
    QString title;
    PageSetup page;
    std::vector<Band> bands;
    // Detail columns, filled down each column before the next one starts.
    int columns = 1;
    double columnGapMm = 0;
    // Distance from one column's left edge to the next; 0: the printable
    // width shared out (label sheets give their label pitch here).
    double columnPitchMm = 0;
    // Without rows the detail band prints once.
    std::shared_ptr<RowSource> rows;
    // With rows but none there: still print the pages (title, headers, summary).
    bool printIfEmpty = true;
    // Limits the number of detail rows (0: all); for previews of huge lists.
    int maxRows = 0;
};

// One printed element on one page.
struct PlacedItem {
    int band = 0;     // index into Report::bands
    int element = 0;  // index into the band's elements
    QRectF mm;        // on the page
    QString text;     // what is printed (page numbers already resolved)
    int row = 0;      // detail row number, 1-based; 0 outside the detail
    QImage picture;   // Picture: as its print event left it
};

struct PageModel {
    double widthMm = 0, heightMm = 0;
    std::vector<std::vector<PlacedItem>> pages;
    int rowCount = 0;

    int pageCount() const { return int(pages.size()); }
    // Items of an element by name, over all pages (for tests).
    std::vector<std::pair<int, PlacedItem>> find(const Report& report, const QString& elementName) const;
};

// Places every band and element; runs the elements' print events in print
// order. Text elements that print an empty text are left out of the model. Bands taller than the free height of a page are printed cut at
// the page end rather than looping.
PageModel Layout(Report& report);

// The text an element prints for the current row, through its mask.
QString FormatValue(const QVariant& value, const QString& mask);

} // namespace report
