/*
 * Runs poppler's command line tools and picks what it needs out of their text output with regular
 * expressions. pdftotext yields the words with their boxes, pdfinfo the page count and page size,
 * and points become millimetres here. A tool that prints nothing gives an empty text, so callers
 * then get an empty list, -1 or an invalid size.
 */
#include "tests/support/PdfLesen.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>

namespace {

// A point is 1/72 inch: 595.276 * 25.4 / 72 gives 210 mm, the width of A4.
constexpr double kMmProPt = 25.4 / 72;

QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

bool HavePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

std::vector<PdfWord> PdfWords(const QString& pdf)
{
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PdfWord> words;
    // Starts before the first page: each page tag adds one, so words after the first tag get page
    // 0.
    int page = -1;
    // Matches either a page tag, which fills no groups, or a word with its four edges and its
    // text. One pattern for both keeps them in document order, which is how a word gets its page.
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const double x0 = m.captured(1).toDouble() * kMmProPt, y0 = m.captured(2).toDouble() * kMmProPt;
        const double x1 = m.captured(3).toDouble() * kMmProPt, y1 = m.captured(4).toDouble() * kMmProPt;
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back({page, QRectF(QPointF(x0, y0), QPointF(x1, y1)), text});
    }
    return words;
}

QString PdfInfo(const QString& pdf)
{
    return Run(QStringLiteral("pdfinfo"), {pdf});
}

int PdfPageCount(const QString& pdf)
{
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(PdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF PdfPageSizeMm(const QString& pdf)
{
    static const QRegularExpression re(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = re.match(PdfInfo(pdf));
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(1).toDouble() * kMmProPt, m.captured(2).toDouble() * kMmProPt);
}

// Compares the whole word, case included, so a phrase that pdftotext has split at its spaces is
// not found.
std::vector<PdfWord> PdfFind(const std::vector<PdfWord>& words, const QString& text)
{
    std::vector<PdfWord> out;
    for (const PdfWord& w : words)
        if (w.text == text)
            out.push_back(w);
    return out;
}
