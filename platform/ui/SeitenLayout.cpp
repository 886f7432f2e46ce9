#include "platform/ui/SeitenLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

// Lines kept for drawing and hits: a few screens of paragraphs.
constexpr std::size_t kGehalten = 256;

// Paragraphs of a change measured at once (a screen and more); the rest
// from the event loop, in parts (platform/teile).
constexpr int kSofort = 200;
// Paragraphs measured between two looks at the clock.
constexpr int kJeBlick = 32;

// Tops are kept for groups of paragraphs (a paragraph's top is its group's
// plus the heights before it in the group).
constexpr int kStueck = 64;

} // namespace

SeitenLayout::SeitenLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc)
{
    m_rahmen = aktuellerRahmen();
}

void SeitenLayout::spaeterMessen()
{
    if (m_offenAb < 0 || m_nurGezeigtes || teile::Offen(m_nachmessen))
        return;
    m_nachmessen = teile::Einreihen(this, teile::Art::Layout, [this](const teile::Frist& frist) {
        // Inside an edit of the document the paragraphs may not yet be
        // those counted here: a later part.
        if (document()->blockCount() != int(m_hoehe.size()))
            return true;
        const int ab = nachmessen(frist);
        if (ab >= 0) {
            ungueltigAb(ab);
            groesseMelden();
            emit update();
        }
        return m_offenAb >= 0 && !m_nurGezeigtes;
    });
}

SeitenLayout::~SeitenLayout()
{
    teile::Abbrechen(m_nachmessen);
}

SeitenLayout::Rahmen SeitenLayout::aktuellerRahmen() const
{
    const QTextDocument* doc = document();
    Rahmen r;
    r.breite = doc->pageSize().width();
    r.rand = doc->documentMargin();
    r.schrift = doc->defaultFont();
    r.umbruch = doc->defaultTextOption().wrapMode();
    r.designMetrik = doc->defaultTextOption().useDesignMetrics();
    return r;
}

qreal SeitenLayout::textBreite() const
{
    return m_rahmen.breite > 0 ? std::max<qreal>(0, m_rahmen.breite - 2 * m_rahmen.rand) : -1;
}

qreal SeitenLayout::zeilenSetzen(QTextLayout& tl, const QTextBlock& block) const
{
    const QTextBlockFormat bf = block.blockFormat();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(QStyle::visualAlignment(Qt::LeftToRight, bf.alignment()));
    const qreal breite = textBreite();
    if (bf.nonBreakableLines() || breite < 0)
        option.setWrapMode(QTextOption::NoWrap);
    tl.setTextOption(option);
    // As QTextDocumentLayout places a paragraph's lines: the first indented;
    // the next line starts below a line's fonts and their leading, rounded
    // up (a negative leading moves it up), while a line's own height counts
    // a positive leading only, so the paragraph ends at the lower of its
    // last line's bottom and where a next line would start.
    const qreal links = bf.leftMargin();
    const qreal rechts = bf.rightMargin();
    qreal y = bf.topMargin();
    qreal unten = y;
    bool erste = true;
    tl.beginLayout();
    for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
        line.setLeadingIncluded(true);
        const qreal einzug = erste ? bf.textIndent() : 0;
        erste = false;
        if (breite >= 0)
            line.setLineWidth(std::max<qreal>(0, breite - links - rechts - einzug));
        else
            line.setLineWidth(std::numeric_limits<int>::max() / 256.0);
        line.setPosition(QPointF(links + einzug, y));
        unten = std::max(unten, y + line.height());
        y += std::ceil(line.ascent() + line.descent() + line.leading());
    }
    tl.endLayout();
    return std::max(y, unten);
}

std::unique_ptr<QTextLayout> SeitenLayout::auslegen(const QTextBlock& block, qreal* unten) const
{
    auto tl = std::make_unique<QTextLayout>(block.text(), block.charFormat().font(), paintDevice());
    QList<QTextLayout::FormatRange> formate;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.isValid())
            formate.append({f.position() - block.position(), f.length(), f.charFormat()});
    }
    if (m_zusatz)
        formate += m_zusatz(block);
    tl->setFormats(formate);
    const qreal u = zeilenSetzen(*tl, block);
    if (unten)
        *unten = u;
    return tl;
}

namespace {

quint64 formatSchluessel(const QTextBlock& block)
{
    const QTextBlock::iterator it = block.begin();
    const int zeichen = it.atEnd() ? block.charFormatIndex() : it.fragment().charFormatIndex();
    return (quint64(quint32(block.blockFormatIndex())) << 32) | quint32(zeichen);
}

} // namespace

float SeitenLayout::schaetzung(const QTextBlock& block, float sonst) const
{
    const auto it = m_gelernt.constFind(formatSchluessel(block));
    return it != m_gelernt.constEnd() ? *it : sonst;
}

void SeitenLayout::SetNurGezeigtes(bool ja)
{
    m_nurGezeigtes = ja;
    if (ja)
        teile::Abbrechen(m_nachmessen);
    else
        spaeterMessen();
}

void SeitenLayout::messe(int nr, int anzahl)
{
    QTextBlock block = document()->findBlockByNumber(nr);
    for (int i = nr; i < nr + anzahl && block.isValid(); ++i, block = block.next()) {
        qreal unten = 0;
        const std::unique_ptr<QTextLayout> tl = auslegen(block, &unten);
        const QTextBlockFormat bf = block.blockFormat();
        for (int k = 0; k < tl->lineCount(); ++k) {
            const QTextLine line = tl->lineAt(k);
            m_breiteste = std::max(m_breiteste, float(line.x() + line.naturalTextWidth() + bf.rightMargin()));
        }
        m_hoehe[std::size_t(i)] = float(unten + bf.bottomMargin());
        m_vorgemerkt[std::size_t(i)] = false;
        if (m_nurGezeigtes && tl->lineCount() == 1)
            m_gelernt.insert(formatSchluessel(block), m_hoehe[std::size_t(i)]);
    }
}

void SeitenLayout::SetZusatzFormate(ZusatzFormate formate)
{
    m_zusatz = std::move(formate);
    vergessen();
    for (int i = 0; i < int(m_hoehe.size()); ++i)
        vormerken(i);
    messeMarkierte(0, std::min(int(m_hoehe.size()), kSofort) - 1);
    spaeterMessen();
    ungueltigAb(0);
    groesseMelden();
    emit update();
}

void SeitenLayout::vormerken(int nr)
{
    m_vorgemerkt[std::size_t(nr)] = true;
    if (m_offenAb < 0 || nr < m_offenAb)
        m_offenAb = nr;
}

int SeitenLayout::nachmessen(const teile::Frist& frist)
{
    if (m_offenAb < 0)
        return -1;
    const int n = int(m_hoehe.size());
    int erster = -1;
    int gemessen = 0;
    int i = m_offenAb;
    for (; i < n; ++i) {
        if (!m_vorgemerkt[std::size_t(i)])
            continue;
        if (++gemessen % kJeBlick == 0 && frist.Um())
            break;
        messe(i, 1);
        if (erster < 0)
            erster = i;
    }
    m_offenAb = i < n ? i : -1;
    return erster;
}

bool SeitenLayout::messeMarkierte(int von, int bis)
{
    if (m_offenAb < 0 || bis < m_offenAb || document()->blockCount() != int(m_hoehe.size()))
        return false;
    int erster = -1;
    for (int i = std::max(von, m_offenAb); i <= bis; ++i) {
        if (m_vorgemerkt[std::size_t(i)]) {
            messe(i, 1);
            if (erster < 0)
                erster = i;
        }
    }
    if (erster < 0)
        return false;
    ungueltigAb(erster);
    return true;
}

void SeitenLayout::umgebungMessen(int nr)
{
    const int n = int(m_hoehe.size());
    if (!messeMarkierte(std::max(0, nr - kSofort), std::min(n - 1, nr + kSofort)))
        return;
    groesseMelden();
    emit update();
}

void SeitenLayout::AllesMessen()
{
    const int ab = nachmessen(teile::Frist(-1));
    teile::Abbrechen(m_nachmessen);
    if (ab < 0)
        return;
    ungueltigAb(ab);
    groesseMelden();
    emit update();
}

void SeitenLayout::ungueltigAb(int nr) const
{
    // The top of a group depends on the paragraphs before it only.
    m_stueckeGueltig = std::min(m_stueckeGueltig, nr / kStueck + 1);
}

double SeitenLayout::oben(int nr) const
{
    const int k = nr / kStueck;
    if (int(m_stueckOben.size()) < k + 1)
        m_stueckOben.resize(std::size_t(k) + 1);
    if (m_stueckeGueltig == 0) {
        m_stueckOben[0] = 0;
        m_stueckeGueltig = 1;
    }
    for (; m_stueckeGueltig <= k; ++m_stueckeGueltig) {
        const int j = m_stueckeGueltig;
        double y = m_stueckOben[std::size_t(j - 1)];
        for (int i = (j - 1) * kStueck; i < j * kStueck; ++i)
            y += m_hoehe[std::size_t(i)];
        m_stueckOben[std::size_t(j)] = y;
    }
    double y = m_stueckOben[std::size_t(k)];
    for (int i = k * kStueck; i < nr; ++i)
        y += m_hoehe[std::size_t(i)];
    return y;
}

int SeitenLayout::absatz(double y, bool untenDazu) const
{
    const int n = int(m_hoehe.size());
    if (n == 0)
        return -1;
    oben(n);
    // The last group starting above y, then its paragraphs.
    const int stuecke = (n - 1) / kStueck + 1;
    const auto it = std::upper_bound(m_stueckOben.begin(), m_stueckOben.begin() + stuecke, y,
                                     [untenDazu](double wert, double top) { return untenDazu ? wert <= top : wert < top; });
    int i = std::max(0, int(it - m_stueckOben.begin()) - 1) * kStueck;
    double top = m_stueckOben[std::size_t(i / kStueck)];
    while (i < n - 1 && (untenDazu ? top + m_hoehe[std::size_t(i)] < y : top + m_hoehe[std::size_t(i)] <= y)) {
        top += m_hoehe[std::size_t(i)];
        ++i;
    }
    return i;
}

int SeitenLayout::absatzBei(double y) const
{
    return absatz(y, false);
}

QTextLayout* SeitenLayout::zeilen(int nr) const
{
    const auto it = std::find_if(m_gehalten.begin(), m_gehalten.end(), [nr](const Gehalten& g) { return g.nr == nr; });
    if (it != m_gehalten.end()) {
        // The most recent last.
        std::rotate(it, it + 1, m_gehalten.end());
        return m_gehalten.back().layout.get();
    }
    const QTextBlock block = document()->findBlockByNumber(nr);
    if (!block.isValid())
        return nullptr;
    if (m_gehalten.size() >= kGehalten)
        m_gehalten.erase(m_gehalten.begin(), m_gehalten.begin() + kGehalten / 4);
    std::unique_ptr<QTextLayout> tl = auslegen(block);
    tl->setCacheEnabled(true);
    m_gehalten.push_back({nr, std::move(tl)});
    return m_gehalten.back().layout.get();
}

void SeitenLayout::vergessen()
{
    m_gehalten.clear();
    eigeneVergessen(m_eigene.size());
}

void SeitenLayout::eigeneVergessen(std::size_t anzahl) const
{
    for (std::size_t i = 0; i < anzahl; ++i) {
        const QTextBlock b = document()->findBlockByNumber(m_eigene[i]);
        if (b.isValid() && b.layout())
            b.layout()->clearLayout();
    }
    m_eigene.erase(m_eigene.begin(), m_eigene.begin() + std::ptrdiff_t(anzahl));
}

void SeitenLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument* doc = document();
    const int n = doc->blockCount();
    const int alt = int(m_hoehe.size());
    const Rahmen neu = aktuellerRahmen();
    Rahmen nurBreite = m_rahmen;
    nurBreite.breite = neu.breite;
    vergessen();
    // The whole page "changed" (a new width, margin or font, the layout
    // set): the text itself is unchanged when the paragraphs are the same.
    const bool ganz = from == 0 && charsRemoved == 0 && charsAdded == doc->characterCount();
    int ab = n;
    if (ganz && alt == n && neu == nurBreite) {
        if (neu.breite != m_rahmen.breite) {
            // Every paragraph again, its old height standing in.
            m_rahmen = neu;
            for (int i = 0; i < n; ++i)
                vormerken(i);
        }
    } else if (ganz || !(neu == m_rahmen) || alt == 0) {
        // Every paragraph again; the heights known so far stand in.
        m_rahmen = neu;
        const float zeile = float(QFontMetricsF(neu.schrift).lineSpacing());
        m_hoehe.resize(std::size_t(n), zeile);
        m_vorgemerkt.resize(std::size_t(n));
        m_breiteste = 0;
        for (int i = 0; i < n; ++i)
            vormerken(i);
        ab = 0;
    } else {
        const QTextBlock erster = doc->findBlock(from);
        QTextBlock letzter = doc->findBlock(from + charsAdded);
        if (!letzter.isValid())
            letzter = doc->lastBlock();
        const int von = erster.isValid() ? erster.blockNumber() : 0;
        const int neue = letzter.blockNumber() - von + 1;
        const int alte = neue - (n - alt);
        if (!erster.isValid() || alte < 1 || von + alte > alt) {
            m_hoehe.assign(std::size_t(n), 0);
            m_vorgemerkt.assign(std::size_t(n), false);
            messe(0, n);
            ab = 0;
        } else {
            // The paragraphs of the change replace those they were; until
            // measured each is as high as the one before it.
            const float standIn = von > 0 ? m_hoehe[std::size_t(von - 1)]
                                             : float(QFontMetricsF(neu.schrift).lineSpacing());
            const auto ersetze = [&](auto& v, auto wert) {
                v.erase(v.begin() + von, v.begin() + von + alte);
                v.insert(v.begin() + von, std::size_t(neue), wert);
            };
            ersetze(m_hoehe, standIn);
            ersetze(m_vorgemerkt, false);
            if (m_offenAb > von)
                m_offenAb = std::max(von, m_offenAb + (n - alt));
            // A screen of them at once, the rest from the event loop; only
            // measuring what is shown, paragraphs added below the first
            // screen wait to be drawn, each with its estimate.
            const int sofort = m_nurGezeigtes && von >= kSofort ? 0 : std::min(neue, kSofort);
            messe(von, sofort);
            for (int i = von + sofort; i < von + neue; ++i)
                vormerken(i);
            ab = von;
        }
    }
    if (m_offenAb >= n)
        m_offenAb = -1;
    // The first screen of a whole page at once.
    if (ab == 0 && m_offenAb == 0)
        messeMarkierte(0, std::min(n, kSofort) - 1);
    // The paragraphs left unmeasured stand with the height of measured ones
    // like them (the first screen's just now).
    if (m_nurGezeigtes && m_offenAb >= 0 && ab < n) {
        float vorher = ab > 0 ? m_hoehe[std::size_t(ab - 1)] : float(QFontMetricsF(neu.schrift).lineSpacing());
        QTextBlock b = doc->findBlockByNumber(ab);
        for (int i = ab; i < n && b.isValid(); ++i, b = b.next()) {
            if (m_vorgemerkt[std::size_t(i)])
                m_hoehe[std::size_t(i)] = schaetzung(b, vorher);
            vorher = m_hoehe[std::size_t(i)];
        }
    }
    spaeterMessen();
    ungueltigAb(ab);
    groesseMelden();
    emit update();
}

void SeitenLayout::groesseMelden()
{
    const int n = int(m_hoehe.size());
    qreal breite = m_rahmen.breite;
    if (breite <= 0)
        breite = m_breiteste + 2 * m_rahmen.rand;
    const QSizeF groesse(breite, oben(n) + 2 * m_rahmen.rand);
    if (groesse == m_groesse)
        return;
    m_groesse = groesse;
    emit documentSizeChanged(groesse);
}

QSizeF SeitenLayout::documentSize() const
{
    return m_groesse;
}

QRectF SeitenLayout::frameBoundingRect(QTextFrame*) const
{
    return QRectF(QPointF(0, 0), m_groesse);
}

QRectF SeitenLayout::blockBoundingRect(const QTextBlock& block) const
{
    const int nr = block.isValid() && block.document() == document() ? block.blockNumber() : -1;
    if (nr < 0 || nr >= int(m_hoehe.size()))
        return QRectF();
    // Who asks for a paragraph's place mostly shows it next (a found entry,
    // the cursor): it and a screen around it are measured first, so that it
    // lands where the view then keeps it while the rest is measured.
    const_cast<SeitenLayout*>(this)->umgebungMessen(nr);
    // Who asks for a paragraph's place reads its own layout next (a
    // cursor's rectangle, a cursor moved by lines): it is laid out, for the
    // few paragraphs asked about last.
    QTextLayout* eigenes = block.layout();
    if (eigenes && eigenes->lineCount() == 0) {
        if (m_zusatz)
            eigenes->setFormats(m_zusatz(block));
        zeilenSetzen(*eigenes, block);
        m_eigene.push_back(nr);
        if (m_eigene.size() > kGehalten)
            eigeneVergessen(m_eigene.size() - kGehalten / 2);
    }
    const qreal breite = textBreite();
    return QRectF(m_rahmen.rand, m_rahmen.rand + oben(nr), breite >= 0 ? breite : m_groesse.width() - 2 * m_rahmen.rand,
                  m_hoehe[std::size_t(nr)]);
}

void SeitenLayout::draw(QPainter* painter, const PaintContext& context)
{
    const int n = int(m_hoehe.size());
    if (n == 0)
        return;
    const double rand = m_rahmen.rand;
    int von = 0, bis = n - 1;
    // Paragraphs drawn are measured first (their height may move the ones
    // below into view or out of it).
    for (;;) {
        if (context.clip.isValid()) {
            von = absatzBei(context.clip.top() - rand);
            bis = absatzBei(context.clip.bottom() - rand);
        }
        if (!messeMarkierte(von, bis))
            break;
        groesseMelden();
    }
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    QTextBlock block = document()->findBlockByNumber(von);
    for (int nr = von; nr <= bis && block.isValid(); ++nr, block = block.next()) {
        QTextLayout* tl = zeilen(nr);
        if (!tl)
            break;
        const int pos = block.position();
        const int laenge = block.length();
        QList<QTextLayout::FormatRange> auswahl;
        for (const Selection& s : context.selections) {
            const int start = s.cursor.selectionStart() - pos;
            const int ende = s.cursor.selectionEnd() - pos;
            if (start < laenge && ende > 0 && ende > start)
                auswahl.append({start, ende - start, s.format});
        }
        const QPointF ort(rand, rand + oben(nr));
        tl->draw(painter, ort, auswahl, context.clip.isValid() ? context.clip : QRectF());
        if (context.cursorPosition >= pos && context.cursorPosition < pos + laenge) {
            bool ok = false;
            int breite = property("cursorWidth").toInt(&ok);
            if (!ok)
                breite = 1;
            tl->drawCursor(painter, ort, context.cursorPosition - pos, breite);
        }
    }
    painter->restore();
}

int SeitenLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    const int n = int(m_hoehe.size());
    if (n == 0)
        return -1;
    const double rand = m_rahmen.rand;
    const double y = point.y() - rand;
    // Above or below the paragraphs: the page's start or end.
    if (y < 0 || y > oben(n)) {
        if (accuracy == Qt::ExactHit)
            return -1;
        return y < 0 ? 0 : document()->characterCount() - 1;
    }
    // As QTextDocumentLayout hits: a paragraph's bottom edge still belongs
    // to it, a line's bottom edge to the line below.
    const int nr = absatz(y, true);
    QTextLayout* tl = zeilen(nr);
    const QTextBlock block = document()->findBlockByNumber(nr);
    if (!tl || !block.isValid())
        return -1;
    const QPointF lokal = point - QPointF(rand, rand + oben(nr));
    if (tl->lineCount() == 0 || lokal.y() < tl->lineAt(0).y())
        return accuracy == Qt::ExactHit ? -1 : block.position();
    int off = 0;
    bool genau = false;
    for (int k = 0; k < tl->lineCount(); ++k) {
        const QTextLine line = tl->lineAt(k);
        const QRectF r = line.naturalTextRect();
        if (r.top() > lokal.y()) {
            off = std::min(off, line.textStart());
        } else if (r.bottom() <= lokal.y()) {
            off = std::max(off, line.textStart() + line.textLength());
        } else {
            genau = r.left() <= lokal.x() && r.right() >= lokal.x();
            off = line.xToCursor(lokal.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                     : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    if (accuracy == Qt::ExactHit && !genau)
        return -1;
    return block.position() + off;
}

} // namespace ui
