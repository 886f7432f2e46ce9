#pragma once

#include <QWidget>

#include <optional>

#include "output/ReportEntwurf.h"

// The drawing surface of the report designer: the bands one below the
// other at their height, each element at its millimetre place and size.
// Click selects; dragging moves an element (its corner handle resizes it)
// or a band's lower edge changes the band's height; arrow keys move by
// 1 mm, with Shift they resize. With a palette tool armed a click places
// a new element. Moves snap to half millimetres. The design belongs to
// the designer, which is told of every change through the signals.
class TEntwurfCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TEntwurfCanvas(QWidget* parent = nullptr);

    void SetEntwurf(TReportEntwurf* entwurf);
    // Size and redraw after the design changed from outside.
    void Neu();

    double Massstab() const { return m_massstab; } // pixels per mm
    double BandBreiteMm() const;
    // A band's drawing area and an element's rectangle in canvas pixels.
    QRectF BandRect(int band) const;
    QRectF ElementRect(int band, int element) const;

    // Selection set by the designer (no signal).
    void Auswaehlen(int band, int element);
    int AktivesBand() const { return m_band; }
    int AktivesElement() const { return m_element; }

    void SetWerkzeug(std::optional<report::ElementKind> art);
    std::optional<report::ElementKind> Werkzeug() const { return m_werkzeug; }

    // Puts the last move or resize (mouse or keys) back; false when there is none.
    bool Rueckgaengig();
    void VergissRueckgaengig() { m_undo.reset(); }

    QSize sizeHint() const override;

signals:
    void ausgewaehlt(int band, int element);
    void elementGeaendert(int band, int element);
    void bandGeaendert(int band);
    void platzieren(int band, QPointF mm);
    void loeschen();
    // Esc put the armed tool down.
    void werkzeugAbgelegt();
    // The canvas moved (scrolled) or changed its size.
    void lageGeaendert();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Zug { Nichts, Verschieben, Groesse, Band };
    struct Treffer {
        Zug zug = Zug::Nichts;
        int band = -1;
        int element = -1;
    };
    struct Vorher {
        int band = -1;
        int element = -1; // -1: the band's height
        QRectF mm;
        double hoehe = 0;
    };

    Treffer Suche(QPointF punkt) const;
    TEntwurfElement* Element(int band, int element) const;
    // An element's rectangle moved or resized by mm, kept in its band.
    QRectF Verschoben(int band, const QRectF& vorher, QPointF mm, bool groesse) const;
    void Aendern(int band, int element, const QRectF& neu);
    QString Anzeige(const TEntwurfElement& e) const;

    TReportEntwurf* m_entwurf = nullptr;
    double m_massstab = 3;
    int m_band = -1;
    int m_element = -1;
    std::optional<report::ElementKind> m_werkzeug;
    Zug m_zug = Zug::Nichts;
    QPointF m_start;
    Vorher m_vorher;
    std::optional<Vorher> m_undo;
};
