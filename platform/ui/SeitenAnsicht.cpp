#include "platform/ui/SeitenAnsicht.h"

#include <QMimeData>
#include <QTextDocumentFragment>

namespace ui {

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
