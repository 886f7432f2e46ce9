#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QTextCursor>

#include <functional>

namespace ui {

// A read-only page view whose layout may draw a look the document does not
// hold (see SeitenLayout::SetZusatzFormate). A copied selection carries that
// look too: the selection is copied into a document of its own, which the
// function given here completes before it goes to the clipboard.
//
// Where the view shows the cursor (a found entry, a click), it keeps it
// while the layout goes on measuring paragraphs above it: the view moves
// with the cursor's paragraph until the user scrolls.
class SeitenAnsicht : public QTextBrowser {
public:
    using Kopie = std::function<void(QTextDocument& auswahl)>;
    explicit SeitenAnsicht(QWidget* parent = nullptr);

    void SetKopie(Kopie kopie) { m_kopie = std::move(kopie); }

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The cursor's paragraph, where the view shows it now.
    void ankern();
    // Back to where the anchored paragraph was shown, its top measured anew.
    void nachfuehren();
    qreal ankerOben() const;

    Kopie m_kopie;
    QTextCursor m_anker; // null: none
    qreal m_ankerAbstand = 0;
    bool m_nachfuehrend = false;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    QPointer<QTextDocument> m_dokument;
};

} // namespace ui
