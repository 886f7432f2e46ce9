#pragma once

#include <QTextBrowser>

#include <functional>

namespace ui {

// A read-only page view whose layout may draw a look the document does not
// hold (see SeitenLayout::SetZusatzFormate). A copied selection carries that
// look too: the selection is copied into a document of its own, which the
// function given here completes before it goes to the clipboard.
class SeitenAnsicht : public QTextBrowser {
public:
    using Kopie = std::function<void(QTextDocument& auswahl)>;
    using QTextBrowser::QTextBrowser;

    void SetKopie(Kopie kopie) { m_kopie = std::move(kopie); }

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    Kopie m_kopie;
};

} // namespace ui
