#pragma once

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

#include "platform/teile/Teile.h"

namespace ui {

// A layout for a long read-only page of plain paragraphs (alignment, first
// line indent, margins, character formats; no tables, frames, lists or
// images), placed as QTextDocumentLayout places them. It keeps no layout
// per paragraph: each paragraph is laid out once to measure its height and
// then dropped, and only the paragraphs drawn or hit lately keep their
// lines (a few screens' worth). The view's document therefore costs a few
// bytes per paragraph beside its text, where Qt's own layout keeps a text
// layout object and its lines for every paragraph.
//
// A paragraph's own QTextLayout (QTextBlock::layout()) is laid out only
// when its place is asked for (blockBoundingRect: a cursor's rectangle),
// for the last few paragraphs asked about; drawing and hits use the lines
// kept here. Asked for a paragraph's place, the layout first measures it
// and a screen around it, so that a view shows it where it will stay
// (SeitenAnsicht keeps it there while the rest is measured).
//
// Paragraphs added or changed are measured at once up to a screen, the
// rest from the event loop. A new width, font or margin of the whole page
// marks every paragraph: each keeps its old height until measured again,
// the ones drawn at once, the rest from the event loop a part at a time,
// so a resized window never waits for a long page.
class SeitenLayout : public QAbstractTextDocumentLayout {
public:
    explicit SeitenLayout(QTextDocument* doc);
    ~SeitenLayout() override;

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Formats merged over those of a paragraph's text when it is laid out
    // and drawn (a look the document does not hold, such as marked links):
    // given the paragraph, in the order they are merged. The paragraphs are
    // measured anew.
    using ZusatzFormate = std::function<QList<QTextLayout::FormatRange>(const QTextBlock& absatz)>;
    void SetZusatzFormate(ZusatzFormate formate);

    // Only the paragraphs drawn or hit are measured (a page of a million
    // paragraphs is never laid out whole): the others stand with an
    // estimate, the height measured last for a paragraph of the same
    // formats (else the one before it), and nothing is measured from the
    // event loop. The page's height is then the sum of those estimates.
    void SetNurGezeigtes(bool ja);
    bool NurGezeigtes() const { return m_nurGezeigtes; }

    // Paragraphs whose lines are kept at the moment (tests).
    int GehalteneZeilen() const { return int(m_gehalten.size()); }
    // Whether paragraphs wait to be measured again; measures them all now.
    bool MisstNoch() const { return m_offenAb >= 0; }
    void AllesMessen();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // What the height of every paragraph depends on besides its own text.
    struct Rahmen {
        qreal breite = -1; // the page's width (the view's), -1 for none
        qreal rand = 0;
        QFont schrift;
        QTextOption::WrapMode umbruch = QTextOption::WrapAtWordBoundaryOrAnywhere;
        bool designMetrik = false;
        bool operator==(const Rahmen&) const = default;
    };
    Rahmen aktuellerRahmen() const;
    qreal textBreite() const;

    // Lays the paragraph out at the page's width, its lines placed within
    // the paragraph (0,0 its top left corner); *unten: where its lines end.
    std::unique_ptr<QTextLayout> auslegen(const QTextBlock& block, qreal* unten = nullptr) const;
    // Places the lines; returns where they end.
    qreal zeilenSetzen(QTextLayout& tl, const QTextBlock& block) const;
    // Empties the own layouts of the first anzahl paragraphs in m_eigene.
    void eigeneVergessen(std::size_t anzahl) const;
    // Measures the paragraphs nr.. of the count given into m_hoehe.
    void messe(int nr, int anzahl);
    // Marks paragraph nr to be measured again.
    void vormerken(int nr);
    // Measures marked paragraphs from m_offenAb on within frist (at least
    // one); the first one measured, or -1.
    int nachmessen(const teile::Frist& frist);
    // The rest of the marked paragraphs in parts from the event loop
    // (none where only what is shown is measured).
    void spaeterMessen();
    // Measures the marked paragraphs among von..bis; whether any was.
    bool messeMarkierte(int von, int bis);
    // Measures the marked paragraphs of a screen and more around nr.
    void umgebungMessen(int nr);
    // The top of paragraph nr below the page's top margin.
    double oben(int nr) const;
    // The paragraph at y (below the top margin), clamped to the page: the
    // last one whose top is at or above y; untenDazu: the first whose
    // bottom is at or below y.
    int absatz(double y, bool untenDazu) const;
    int absatzBei(double y) const;
    // The tops from paragraph nr on may have moved.
    void ungueltigAb(int nr) const;
    // The lines of paragraph nr, laid out anew when not kept.
    QTextLayout* zeilen(int nr) const;
    void vergessen();
    void groesseMelden();

    // The height a paragraph not yet measured stands with (SetNurGezeigtes).
    float schaetzung(const QTextBlock& block, float sonst) const;

    Rahmen m_rahmen;
    ZusatzFormate m_zusatz;
    bool m_nurGezeigtes = false;
    // Height of a one-line paragraph by its paragraph and first character
    // format, as measured last.
    QHash<quint64, float> m_gelernt;
    // Per paragraph: its height, and whether it waits to be measured again
    // (its height then the old one or an estimate).
    std::vector<float> m_hoehe;
    std::vector<bool> m_vorgemerkt;
    // The widest line measured (the page's width when it has none).
    float m_breiteste = 0;
    // Tops of every 64th paragraph, the first m_stueckeGueltig valid.
    mutable std::vector<double> m_stueckOben;
    mutable int m_stueckeGueltig = 0;
    QSizeF m_groesse;
    // The first paragraph that may wait to be measured again (-1: none).
    int m_offenAb = -1;
    teile::Id m_nachmessen = 0;
    // Lines kept for drawing and hits, most recent last.
    struct Gehalten {
        int nr;
        std::unique_ptr<QTextLayout> layout;
    };
    mutable std::vector<Gehalten> m_gehalten;
    // Paragraphs whose own layout blockBoundingRect laid out, oldest first.
    mutable std::vector<int> m_eigene;
};

} // namespace ui
