#include "platform/ui/SeitenLayout.h"

#include "platform/ui/SeitenAnsicht.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QTextCharFormat schrift(const QString& name, int groesse, bool fett = false, QColor farbe = Qt::black)
{
    QTextCharFormat f;
    f.setFontFamilies({name});
    f.setFontPointSize(groesse);
    f.setFontWeight(fett ? QFont::Bold : QFont::Normal);
    f.setForeground(farbe);
    return f;
}

void absatz(QTextCursor& c, Qt::Alignment ausrichtung, int einzug, const QTextCharFormat& f, const QString& text)
{
    QTextBlockFormat b;
    b.setAlignment(ausrichtung);
    b.setTextIndent(einzug);
    if (c.document()->isEmpty()) {
        c.setBlockFormat(b);
        c.setBlockCharFormat(f);
    } else {
        c.insertBlock(b, f);
    }
    c.insertText(text, f);
}

// A page as the overview writes them: a centred title, empty lines in
// several sizes, indented entries whose link spans have another font,
// a line broken by hand and a paragraph too long for one line.
void fuelle(QTextDocument& doc, int eintraege)
{
    QTextCursor c(&doc);
    c.beginEditBlock();
    absatz(c, Qt::AlignLeft, 0, schrift(QStringLiteral("Arial"), 10), QString());
    absatz(c, Qt::AlignHCenter, 0, schrift(QStringLiteral("Arial"), 16, true), QStringLiteral("Jahresübersicht 2024"));
    absatz(c, Qt::AlignLeft, 0, schrift(QStringLiteral("Arial"), 8), QString());
    absatz(c, Qt::AlignLeft, 20, schrift(QStringLiteral("Arial"), 10, true, Qt::darkBlue),
           QStringLiteral("Montag,  01.01.2024\u2028zweite Zeile"));
    const QString lang = QStringLiteral("Ein Absatz, der länger ist als jede Zeile des Fensters, ").repeated(6);
    absatz(c, Qt::AlignLeft, 35, schrift(QStringLiteral("Arial"), 10), lang);
    QTextCharFormat link = schrift(QStringLiteral("Times New Roman"), 10, false, Qt::blue);
    link.setFontUnderline(true);
    for (int i = 0; i < eintraege; ++i) {
        absatz(c, Qt::AlignLeft, 35, schrift(QStringLiteral("Arial"), 10), QStringLiteral("«"));
        c.insertText(QStringLiteral("Mirvelo: %1").arg(i), link);
        c.insertText(QStringLiteral("» Frau NAME%1, Vorname feiert ihren 77. Geburtstag.").arg(i),
                     schrift(QStringLiteral("Arial"), 10));
    }
    c.endEditBlock();
}

// Two copies of a page: one laid out by Qt, one by the page layout.
struct Paar {
    QTextDocument qt, seite;
    ui::SeitenLayout* layout = nullptr;
    explicit Paar(int eintraege, qreal breite)
    {
        seite.setDocumentLayout(layout = new ui::SeitenLayout(&seite));
        for (QTextDocument* d : {&qt, &seite}) {
            d->setPageSize(QSizeF(breite, -1));
            fuelle(*d, eintraege);
        }
    }
};

// The event loop until the layout has measured every paragraph.
void ausmessen(ui::SeitenLayout& layout)
{
    for (int i = 0; i < 100000 && layout.MisstNoch(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(layout.MisstNoch());
}

// The same places as Qt's layout once the event loop has measured the page.
void gleicheLage(Paar& p)
{
    ausmessen(*p.layout);
    ASSERT_EQ(p.qt.blockCount(), p.seite.blockCount());
    QAbstractTextDocumentLayout* qt = p.qt.documentLayout();
    for (QTextBlock a = p.qt.begin(), b = p.seite.begin(); a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE(a.blockNumber());
        const QRectF ra = qt->blockBoundingRect(a);
        const QRectF rb = p.layout->blockBoundingRect(b);
        EXPECT_NEAR(ra.top(), rb.top(), 0.01);
        EXPECT_NEAR(ra.height(), rb.height(), 0.01);
    }
    EXPECT_NEAR(qt->documentSize().height(), p.layout->documentSize().height(), 0.01);
    EXPECT_NEAR(qt->documentSize().width(), p.layout->documentSize().width(), 0.01);
}

QImage bild(QTextDocument& doc, const QRectF& ausschnitt)
{
    QImage img(ausschnitt.size().toSize(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(-ausschnitt.topLeft());
    doc.drawContents(&p, ausschnitt);
    return img;
}

} // namespace

TEST(SeitenLayout, PlacesAndDrawsParagraphsAsQtsOwnLayout)
{
    for (const qreal breite : {900.0, 250.0}) {
        SCOPED_TRACE(breite);
        Paar p(150, breite);
        gleicheLage(p);
        // The first screen and one further down, pixel for pixel.
        for (const QRectF ausschnitt : {QRectF(0, 0, breite, 300), QRectF(0, 420, breite, 200)})
            EXPECT_TRUE(bild(p.qt, ausschnitt) == bild(p.seite, ausschnitt));
    }
}

TEST(SeitenLayout, HitsTheSamePositionsAsQtsOwnLayout)
{
    Paar p(150, 400);
    QAbstractTextDocumentLayout* qt = p.qt.documentLayout();
    for (int y = -5; y < int(qt->documentSize().height()) + 10; y += 7) {
        for (int x : {-3, 2, 30, 60, 150, 390, 600}) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(x).arg(y).toStdString());
            EXPECT_EQ(qt->hitTest(QPointF(x, y), Qt::FuzzyHit), p.layout->hitTest(QPointF(x, y), Qt::FuzzyHit));
            EXPECT_EQ(qt->hitTest(QPointF(x, y), Qt::ExactHit), p.layout->hitTest(QPointF(x, y), Qt::ExactHit));
        }
    }
}

// Where a cursor shows, as a view works it out: the paragraph's place,
// then its own layout's line.
QRectF cursorRect(QAbstractTextDocumentLayout& layout, QTextDocument& doc, int pos)
{
    const QTextBlock b = doc.findBlock(pos);
    const QPointF oben = layout.blockBoundingRect(b).topLeft();
    const QTextLine line = b.layout()->lineForTextPosition(pos - b.position());
    if (!line.isValid())
        return {};
    return QRectF(oben.x() + line.cursorToX(pos - b.position()), oben.y() + line.y(), 1, line.height());
}

TEST(SeitenLayout, PlacesACursorAsQtsOwnLayout)
{
    Paar p(30, 300);
    for (int pos : {0, 3, 25, 120, 300, 450, p.qt.characterCount() - 1}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(cursorRect(*p.qt.documentLayout(), p.qt, pos), cursorRect(*p.layout, p.seite, pos));
    }
    // After a new width the paragraphs asked about are laid out anew.
    for (QTextDocument* d : {&p.qt, &p.seite})
        d->setPageSize(QSizeF(180, -1));
    p.layout->AllesMessen();
    EXPECT_EQ(cursorRect(*p.qt.documentLayout(), p.qt, 300), cursorRect(*p.layout, p.seite, 300));
}

TEST(SeitenLayout, FollowsChangesOfTextFormatAndWidth)
{
    Paar p(20, 600);
    const auto beide = [&](const std::function<void(QTextDocument&)>& aendern) {
        for (QTextDocument* d : {&p.qt, &p.seite})
            aendern(*d);
        gleicheLage(p);
    };
    {
        SCOPED_TRACE("paragraphs appended in one edit");
        beide([](QTextDocument& d) { fuelle(d, 15); });
    }
    {
        // More than are measured at once: the rest from the event loop.
        SCOPED_TRACE("many paragraphs appended in one edit");
        beide([](QTextDocument& d) { fuelle(d, 900); });
    }
    {
        SCOPED_TRACE("a larger font over some paragraphs");
        beide([](QTextDocument& d) {
            QTextCursor c(d.findBlockByNumber(8));
            c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 5);
            c.mergeCharFormat(schrift(QStringLiteral("Arial"), 18));
        });
    }
    {
        SCOPED_TRACE("paragraphs removed");
        beide([](QTextDocument& d) {
            QTextCursor c(d.findBlockByNumber(3));
            c.setPosition(d.findBlockByNumber(12).position() + 4, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
    }
    {
        SCOPED_TRACE("narrower, then wider");
        for (const qreal breite : {180.0, 700.0}) {
            for (QTextDocument* d : {&p.qt, &p.seite})
                d->setPageSize(QSizeF(breite, -1));
            // The first screen right away, whatever waits to be measured.
            const QRectF schirm(0, 0, breite, 250);
            EXPECT_TRUE(bild(p.qt, schirm) == bild(p.seite, schirm));
            gleicheLage(p);
        }
    }
    {
        SCOPED_TRACE("cleared and written anew");
        beide([](QTextDocument& d) {
            d.clear();
            fuelle(d, 5);
        });
    }
}

TEST(SeitenLayout, DrawsTheFormatsItIsGivenAsIfTheDocumentHeldThem)
{
    // The page layout draws its paragraphs without the link format, given
    // as formats to merge: the same places, pixels and cursors.
    Paar p(60, 400);
    QTextCharFormat link;
    link.setForeground(Qt::blue);
    link.setFontUnderline(true);
    link.setFontFamilies({QStringLiteral("Times New Roman")});
    QTextCursor c(&p.seite);
    c.select(QTextCursor::Document);
    c.setCharFormat(schrift(QStringLiteral("Arial"), 10));
    p.layout->SetZusatzFormate([&](const QTextBlock& b) {
        const QString absatz = b.text();
        QList<QTextLayout::FormatRange> formate;
        const int auf = int(absatz.indexOf(QChar(0xAB)));
        const int zu = int(absatz.indexOf(QChar(0xBB)));
        if (auf >= 0 && zu > auf)
            formate.append({auf + 1, zu - auf - 1, link});
        return formate;
    });
    // The paragraphs before the first entry take the same plain format.
    QTextCursor q(&p.qt);
    q.setPosition(p.qt.find(QStringLiteral("\u00ABMirvelo")).block().position());
    q.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    q.setCharFormat(schrift(QStringLiteral("Arial"), 10));
    gleicheLage(p);
    const QRectF ausschnitt(0, 0, 400, 500);
    EXPECT_TRUE(bild(p.qt, ausschnitt) == bild(p.seite, ausschnitt));
    for (int pos : {120, 300, 900})
        EXPECT_EQ(cursorRect(*p.qt.documentLayout(), p.qt, pos), cursorRect(*p.layout, p.seite, pos)) << pos;
}

TEST(SeitenLayout, KeepsLinesOfTheParagraphsDrawnLatelyOnly)
{
    Paar p(3000, 500);
    const QSizeF groesse = p.layout->documentSize();
    for (qreal y = 0; y < groesse.height(); y += 400)
        bild(p.seite, QRectF(0, y, 500, 400));
    EXPECT_LE(p.layout->GehalteneZeilen(), 256);
    EXPECT_GT(p.layout->GehalteneZeilen(), 0);
    // No paragraph's own layout was laid out.
    for (QTextBlock b = p.seite.begin(); b.isValid(); b = b.next())
        ASSERT_EQ(b.layout()->lineCount(), 0) << b.blockNumber();
}

TEST(SeitenAnsicht, KeepsAFoundEntryWhereItShowedItWhileThePageIsMeasured)
{
    // A long page whose paragraphs are higher than the layout's estimate; a
    // search from a timer selects an entry near its end while the layout
    // still measures. The entry lands in the view and stays where it
    // landed as the paragraphs above it are measured.
    ui::SeitenAnsicht ansicht;
    ansicht.resize(400, 300);
    ansicht.show();
    QTextDocument* doc = ansicht.document();
    auto* layout = new ui::SeitenLayout(doc);
    doc->setDocumentLayout(layout);
    fuelle(*doc, 3000);
    ASSERT_TRUE(layout->MisstNoch());
    QRect gezeigt;
    bool gesucht = false;
    QTimer::singleShot(0, &ansicht, [&] {
        gesucht = layout->MisstNoch();
        ansicht.setTextCursor(doc->find(QStringLiteral("NAME2990,")));
        gezeigt = ansicht.cursorRect();
    });
    ausmessen(*layout);
    ASSERT_TRUE(gesucht);
    EXPECT_TRUE(ansicht.viewport()->rect().contains(gezeigt.center())) << gezeigt.y();
    EXPECT_EQ(ansicht.cursorRect(), gezeigt);
    EXPECT_EQ(ansicht.textCursor().selectedText(), QStringLiteral("NAME2990,"));

    // The user scrolls: the view stays where the user puts it.
    const int wert = ansicht.verticalScrollBar()->value();
    ansicht.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    const int gescrollt = ansicht.verticalScrollBar()->value();
    EXPECT_LT(gescrollt, wert);
    doc->setPageSize(QSizeF(300, -1)); // measured anew
    ausmessen(*layout);
    EXPECT_EQ(ansicht.verticalScrollBar()->value(), gescrollt);
}
