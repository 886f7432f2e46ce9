#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QMenu;
class QObject;
class QWidget;

// The entry controls of the record editors of the task and note windows
// and of the viewers of a further database, made from their control
// tables: one label panel and one control per table row.
enum class TEingabefeldArt {
    Combo,      // editable drop-down with a pick list
    Liste,      // drop-down whose text cannot be typed
    Datum,      // date as text (a picker may stand beside it)
    Zeit,       // time picker "hh:mm"
    Zahl,       // number spin box
    Memo,
    Check,
    Unsichtbar, // kept for the numbering of the design; never shown
};

struct TEingabefeld {
    QLabel* Label = nullptr;
    QWidget* Control = nullptr;
};

// The label "BPanel<n>" with the caption and the control "EDBEdit<n>" of
// the kind, both children of panel and not yet laid out. Drop-downs take
// no typed entries into their list and carry "dataAware"; filter watches
// the control (and a drop-down's line edit). An invisible row is hidden.
TEingabefeld MakeModulEingabefeld(QWidget* panel, int n, const QString& caption, TEingabefeldArt art,
                                  QObject* filter);

// The items of the time menu of the appointment editors: "06:00", "06:30",
// "07:00", then every half hour from "08:00" to "22:00" (no "07:30").
QStringList ZeitMenueEintraege();
// The time menu "PMTime" with those items; a choice runs gewaehlt with the
// item's text.
QMenu* MakeZeitMenue(QWidget* parent, std::function<void(const QString&)> gewaehlt);
