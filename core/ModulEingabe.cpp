/*
 * Builds the entry rows of a record editor, one label and one control per call, and a menu of
 * fixed times. The rows come back unplaced but owned by the panel, so the caller lays them out and
 * Qt deletes them with it. The menu takes its texts from the list function and hands the chosen
 * text to a callback.
 */
#include "core/ModulEingabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>

#include "platform/ui/DatumZeitEdit.h"

TEingabefeld MakeModulEingabefeld(QWidget* panel, int n, const QString& caption, TEingabefeldArt art,
                                  QObject* filter)
{
    TEingabefeld f;
    f.Label = new QLabel(caption, panel);
    f.Label->setObjectName(QStringLiteral("BPanel%1").arg(n));
    f.Label->setFrameShape(QFrame::Panel);
    switch (art) {
    case TEingabefeldArt::Combo:
    case TEingabefeldArt::Liste: {
        auto* c = new QComboBox(panel);
        // Must come before the completer and line edit calls below: a combo box has no line edit
        // until it is editable.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->setProperty("dataAware", true);
        if (art == TEingabefeldArt::Liste)
            c->lineEdit()->setReadOnly(true);
        // The text part is a widget of its own and gets its own mouse events, so the filter goes
        // on it as well as on the box.
        if (filter)
            c->lineEdit()->installEventFilter(filter);
        f.Control = c;
        break;
    }
    case TEingabefeldArt::Datum:
        f.Control = new QLineEdit(panel);
        break;
    case TEingabefeldArt::Zeit: {
        auto* t = new ui::ZeitEdit(panel);
        t->setDisplayFormat(QStringLiteral("hh:mm"));
        f.Control = t;
        break;
    }
    case TEingabefeldArt::Zahl: {
        auto* s = new QSpinBox(panel);
        s->setRange(0, 99999);
        f.Control = s;
        break;
    }
    case TEingabefeldArt::Memo:
        f.Control = new QPlainTextEdit(panel);
        break;
    case TEingabefeldArt::Check:
        f.Control = new QCheckBox(panel);
        break;
    case TEingabefeldArt::Unsichtbar:
        f.Control = new QWidget(panel);
        break;
    }
    f.Control->setObjectName(QStringLiteral("EDBEdit%1").arg(n));
    if (filter)
        f.Control->installEventFilter(filter);
    if (art == TEingabefeldArt::Unsichtbar) {
        f.Control->setVisible(false);
        f.Label->setVisible(false);
    }
    return f;
}

QStringList ZeitMenueEintraege()
{
    QStringList zeiten{QStringLiteral("06:00"), QStringLiteral("06:30"), QStringLiteral("07:00")};
    // Counts in half hours: 16 gives 16 / 2 = 8 with no rest, so "08:00"; 17 gives "08:30"; 44
    // ends the list at "22:00".
    for (int halbe = 16; halbe <= 44; ++halbe)
        zeiten << QStringLiteral("%1:%2").arg(halbe / 2, 2, 10, QLatin1Char('0')).arg(halbe % 2 ? "30" : "00");
    return zeiten;
}

QMenu* MakeZeitMenue(QWidget* parent, std::function<void(const QString&)> gewaehlt)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PMTime"));
    for (const QString& zeit : ZeitMenueEintraege()) {
        QAction* a = menu->addAction(zeit);
        // Both captures are copies, as the list is gone when an item is picked. gewaehlt is called
        // without a test, so it must not be empty.
        QObject::connect(a, &QAction::triggered, menu, [gewaehlt, zeit] { gewaehlt(zeit); });
    }
    return menu;
}
