#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <utility>

class QListWidget;
class QMimeData;

namespace ui {

// Drag and drop of one row at a time within and between the list boxes of
// one window. A left press on empty space clears the list's selection; a
// drag started on a row carries that row; the window decides what a drop
// does. Lives as long as its owner.
class ListenZiehen : public QObject {
    Q_OBJECT
public:
    // zielZeile: the row under the mouse, -1 below the last row.
    using Ablage = std::function<void(QListWidget* quelle, int quellZeile, QListWidget* ziel, int zielZeile)>;
    // Whether a row of quelle may be dragged now.
    using Erlaubt = std::function<bool(QListWidget* quelle)>;

    ListenZiehen(QObject* owner, Ablage ablage);

    // Rows of quelle may be dropped on ziel (quelle itself to reorder).
    void Verbinde(QListWidget* quelle, QListWidget* ziel);
    void SetErlaubt(Erlaubt erlaubt) { m_erlaubt = std::move(erlaubt); }

    // What a drag of a row carries; a drop reads it back.
    static QMimeData* Daten(const QListWidget* quelle, int zeile);
    // A drop of daten on ziel at pos (viewport coordinates), as the drop
    // event hands it over; false when it is not a row allowed there.
    bool Ablegen(QListWidget* ziel, const QMimeData* daten, const QPoint& pos);

    // Stops watching the lists for good (their window is being destroyed).
    void Trennen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beobachte(QListWidget* liste);
    QListWidget* listeVon(const QObject* viewport) const;
    // The registered source list and row a drag carries; nullptr when it is
    // none of ours or may not go to ziel.
    std::pair<QListWidget*, int> quelleFuer(const QMimeData* daten, const QListWidget* ziel) const;
    bool darfZiehen(QListWidget* quelle) const;

    Ablage m_ablage;
    Erlaubt m_erlaubt;
    QList<std::pair<QPointer<QListWidget>, QPointer<QListWidget>>> m_paare;
    // A list may go before this object; its entry then reads null.
    QList<QPointer<QListWidget>> m_listen;
    QPointer<QListWidget> m_druck; // list of the last left press on a row
    int m_druckZeile = -1;
    QPoint m_druckPos;
};

} // namespace ui
