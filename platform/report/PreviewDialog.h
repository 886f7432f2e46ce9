#pragma once

#include <QDialog>

#include "platform/report/Report.h"

class QLabel;
class QScrollArea;
class QPushButton;

namespace report {

// The print preview: draws the page it shows, only when shown, so a
// report of thousands of pages opens at once. Print and PDF buttons hand
// the same model to the printer or a file.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Report& report, const PageModel& model, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    void showPage(int page);
    // Zoom in percent of the page's real size; 0 fits the whole page.
    void setZoom(int percent);

    void printClick();
    void pdfClick();

protected:
    // The whole page follows the size of the view.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    const Report& m_report;
    const PageModel& m_model;
    int m_page = 0;
    int m_zoom = 0;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
};

// Shows the preview modally through the dialog service.
void ShowPreview(const Report& report, const PageModel& model, QWidget* parent = nullptr, QSize size = QSize(900, 700));

// Asks for a printer through the dialog service and prints; false when
// cancelled or failed (error says why, empty when cancelled).
bool PrintWithDialog(const Report& report, const PageModel& model, QWidget* parent, QString* error = nullptr);

} // namespace report
