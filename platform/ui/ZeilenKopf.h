#pragma once

#include <QHash>
#include <QHeaderView>
#include <QSize>
#include <QString>

class QTableView;

namespace ui {

// The row header of a table view with its numbers measured once. Qt
// measures the first and the last hundred row numbers again (text layout
// and shaping of each) whenever the rows change or the view lays itself
// out, which a window of several lists pays many times while it opens.
// The sizes are those Qt's own header gives: each text is measured by it
// once, and again after a change of font, style or screen. A section for
// which the model gives a size, font or icon is measured every time.
class ZeilenKopf : public QHeaderView {
public:
    explicit ZeilenKopf(QWidget* parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    // The sizes measured are void after a change of font, style or screen.
    void vergessen(const QEvent* e);
    mutable QHash<QString, QSize> m_groessen[2]; // without, with sort indicator
};

// Gives the view a ZeilenKopf as its row header, set up as Qt sets up its
// own (clickable, highlighting the current row). Before its model is set.
void SetZeilenKopf(QTableView& view);

} // namespace ui
