#pragma once

#include <QString>
#include <QTextCursor>

#include "core/Globals.h"

class QTextDocument;

// Appends lines to a rich-text document the way the overview pages are
// written: set the paragraph (alignment, first-line indent) and the font
// of the next line, then add it. A "\r" in a line is a manual line break.
//
// The lines of one writer form one edit of the document (its views lay it
// out once, at the end) and leave nothing to undo.
class TRichWriter {
public:
    explicit TRichWriter(QTextDocument& doc);
    ~TRichWriter();
    TRichWriter(const TRichWriter&) = delete;
    TRichWriter& operator=(const TRichWriter&) = delete;

    void Clear();
    void SetAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    void SetFirstIndent(int indent) { m_indent = indent; }
    // SetRichEditSelFont: style, colour, font name and size of what follows.
    void SetFont(FontStyles style, TColor color, const QString& name, int size);
    void AddLine(const QString& text);
    // An empty line in the regular font (name, black, no style, size).
    void Leerzeile(const QString& fontName, int size = 10);

private:
    void endEdit();

    struct Schrift {
        FontStyles style;
        TColor color = clBlack;
        QString name;
        int size = 0;
        bool operator==(const Schrift&) const = default;
    };

    QTextDocument& m_doc;
    QTextCursor m_cursor;
    bool m_undo;
    bool m_imEdit = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_indent = 0;
    QTextCharFormat m_format;
    Schrift m_schrift;
    bool m_hatSchrift = false;
    bool m_leer = true;
};
