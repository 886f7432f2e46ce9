#include "platform/ui/SeitenAnsicht.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <cmath>

namespace ui {

SeitenAnsicht::SeitenAnsicht(QWidget* parent) : QTextBrowser(parent)
{
    // The view has made the cursor visible when this comes (a changed
    // selection is told before).
    connect(this, &QTextEdit::cursorPositionChanged, this, &SeitenAnsicht::ankern);
    // The user scrolls: the view stays where the user puts it.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_anker = QTextCursor(); });
}

qreal SeitenAnsicht::ankerOben() const
{
    return document()->documentLayout()->blockBoundingRect(m_anker.block()).top();
}

void SeitenAnsicht::ankern()
{
    if (m_nachfuehrend)
        return;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    if (layout != m_layout) {
        if (m_layout)
            disconnect(m_layout, nullptr, this, nullptr);
        m_layout = layout;
        // After the view's own handling (connected when the document was set).
        connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, &SeitenAnsicht::nachfuehren);
        connect(layout, &QAbstractTextDocumentLayout::update, this, &SeitenAnsicht::nachfuehren);
    }
    if (document() != m_dokument) {
        if (m_dokument)
            disconnect(m_dokument, nullptr, this, nullptr);
        m_dokument = document();
        // Text changed before the anchor (a page written anew): nothing to keep.
        connect(m_dokument, &QTextDocument::contentsChange, this, [this](int von, int, int) {
            if (!m_anker.isNull() && von <= m_anker.position())
                m_anker = QTextCursor();
        });
    }
    m_anker = textCursor();
    m_nachfuehrend = true; // measuring the paragraph may report a new size
    m_ankerAbstand = ankerOben() - verticalScrollBar()->value();
    m_nachfuehrend = false;
}

void SeitenAnsicht::nachfuehren()
{
    if (m_anker.isNull() || m_nachfuehrend)
        return;
    if (m_anker.document() != document() || sender() != document()->documentLayout()) {
        m_anker = QTextCursor();
        return;
    }
    m_nachfuehrend = true;
    const int soll = int(std::lround(ankerOben() - m_ankerAbstand));
    if (verticalScrollBar()->value() != soll)
        verticalScrollBar()->setValue(soll);
    m_nachfuehrend = false;
}

QMimeData* SeitenAnsicht::createMimeDataFromSelection() const
{
    if (!m_kopie)
        return QTextBrowser::createMimeDataFromSelection();
    QTextDocument auswahl;
    auswahl.setUndoRedoEnabled(false);
    auswahl.setDefaultFont(document()->defaultFont());
    QTextCursor(&auswahl).insertFragment(textCursor().selection());
    m_kopie(auswahl);
    auto* daten = new QMimeData;
    daten->setHtml(auswahl.toHtml());
    daten->setText(auswahl.toPlainText());
    return daten;
}

} // namespace ui
