#pragma once

#include <QRectF>
#include <QString>

#include <vector>

// Reading PDF files back with poppler (pdftotext, pdfinfo), so tests can
// check what a report really printed.

// One word of a PDF with its box in mm from the page's top left corner.
struct PdfWord {
    int page; // 0-based
    QRectF mm;
    QString text;
};

bool HavePoppler();
std::vector<PdfWord> PdfWords(const QString& pdf);
// pdfinfo's output.
QString PdfInfo(const QString& pdf);
// "Pages:" of pdfinfo, -1 when unreadable.
int PdfPageCount(const QString& pdf);
// "Page size:" of pdfinfo in mm (first page).
QSizeF PdfPageSizeMm(const QString& pdf);
// The words with this text, in reading order.
std::vector<PdfWord> PdfFind(const std::vector<PdfWord>& words, const QString& text);
