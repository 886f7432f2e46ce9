/*
 * Keeps the column layout of a module window's list and builds the widgets around that list:
 * table, record buttons, status bar and filter row. The layout lives twice, as stored TGridFeld
 * entries and as columns of the model, and TModulGrid copies it either way, taking care of a small
 * extra width on the last column. The Make functions create and name the widgets but leave their
 * actions to the caller. Row changes run both ways: MakeModulListGrid moves the table after the
 * model, and FolgeGridZeile moves the query after the table. Each side stops when the row already
 * matches, which ends the loop.
 */
#include "core/ModulGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/GitterKontrast.h"
#include "core/StatusTexte.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/HintPanel.h"
#include "platform/ui/ZeilenKopf.h"

namespace {

// Stored code to Qt flags: 1 is right, 2 is centred, and 0 or another value is left. Vertical
// centring is added in each case.
Qt::Alignment ausrichtung(quint8 wert)
{
    const Qt::Alignment h = wert == 1 ? Qt::AlignRight : wert == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

// The way back: the vertical part is dropped, and flags with neither right nor centre give 0. The
// codes 0, 1 and 2 survive a round trip through ausrichtung.
quint8 ausrichtungWert(Qt::Alignment a)
{
    return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
}

} // namespace

// Keeps references to the model and the field list, so both must outlive this object. caption may
// be empty; ResetGridColumns tests it before the call.
TModulGrid::TModulGrid(ui::DataSetModel& grid, TGridFelder& felder, std::function<QString(const QString&)> caption)
    : m_grid(grid)
    , m_felder(felder)
    , m_caption(std::move(caption))
{
}

// Replaces the stored entries with what the model shows now, in the model's column order. Earlier
// entries are lost, including widths that were not yet written to the model.
void TModulGrid::LayoutAusGrid()
{
    m_felder.clear();
    for (const ui::DataSetModel::Column& c : m_grid.Columns()) {
        TGridFeld f;
        f.FieldName = c.field;
        f.Title.Caption = c.title;
        f.Title.Alignment = ausrichtungWert(c.titleAlignment);
        f.Title.FontStyle = IntToFontStyles(c.titleFontStyle);
        f.Width = c.width;
        f.Visible = c.visible;
        f.Alignment = ausrichtungWert(c.alignment);
        f.FontStyle = IntToFontStyles(c.fontStyle);
        // 0 stands for no colour of its own; ResetGridColumns turns it into an invalid QColor.
        f.FontColor = 0;
        m_felder.push_back(f);
    }
}

// Builds the model's columns anew from the stored entries. With readWidths the widths on screen
// are saved first; without it they are dropped in favour of the stored ones.
void TModulGrid::ResetGridColumns(bool readWidths)
{
    // Has to run before SetColumns, which replaces the columns the widths are read from.
    if (readWidths)
        ReadColumnWidths();
    std::vector<ui::DataSetModel::Column> spalten;
    for (TGridFeld& f : m_felder) {
        // The limit is written back to the stored entry too, so an overlong width does not return
        // at the next call.
        f.Width = std::min(f.Width, MaxSpaltenBreite);
        ui::DataSetModel::Column c;
        c.field = f.FieldName;
        const QString caption = m_caption ? m_caption(f.FieldName) : QString();
        // The title is the caption function's text if it gives one, else the stored title, else
        // the bare field name, so a column is not left without a title while its field has a name.
        c.title = !caption.isEmpty() ? caption : !f.Title.Caption.isEmpty() ? f.Title.Caption : f.FieldName;
        c.titleAlignment = ausrichtung(f.Title.Alignment);
        c.titleFontStyle = FontStylesToInt(f.Title.FontStyle);
        c.width = f.Width;
        c.visible = f.Visible;
        c.alignment = ausrichtung(f.Alignment);
        c.fontStyle = FontStylesToInt(f.FontStyle);
        c.fontColor = f.FontColor == 0 || f.FontColor == clWindowText ? QColor() : ui::ToQColor(f.FontColor);
        spalten.push_back(std::move(c));
    }
    m_grid.SetColumns(std::move(spalten));
    // The new columns carry the plain stored widths, so there is no extra to take off later.
    m_verbreitert = false;
}

// Copies the widths on screen into the stored entries. The extra from WidenLastColumn comes off
// first: with 3 hidden columns a last column of 100 stands at 103 and is stored as 100. Otherwise
// it would grow by 3 with each save and rebuild.
void TModulGrid::ReadColumnWidths()
{
    if (m_verbreitert) {
        const int letzte = m_grid.ColumnOfField(LastVisibleField);
        if (letzte >= 0)
            m_grid.SetColumnWidth(letzte, std::max(0, m_grid.ColumnAt(letzte).width - HiddenColumnCount));
        m_verbreitert = false;
    }
    // Hidden columns are passed over, so their entries keep the width they had when last visible
    // or loaded. Field names match regardless of case.
    for (TGridFeld& f : m_felder)
        for (const ui::DataSetModel::Column& c : m_grid.Columns())
            if (c.visible && c.field.compare(f.FieldName, Qt::CaseInsensitive) == 0)
                f.Width = std::min(c.width, MaxSpaltenBreite);
}

// Searches from the right, in the model's present order; the result is empty when no column is
// visible.
QString TModulGrid::GetLastVisibleField() const
{
    const auto& spalten = m_grid.Columns();
    for (auto it = spalten.rbegin(); it != spalten.rend(); ++it)
        if (it->visible)
            return it->field;
    return {};
}

// Takes both values from the model at this moment. They go stale once columns are moved, shown or
// hidden, so WidenLastColumn calls this first.
void TModulGrid::CountHiddenColumns()
{
    const auto& spalten = m_grid.Columns();
    HiddenColumnCount = int(std::count_if(spalten.begin(), spalten.end(), [](const auto& c) { return !c.visible; }));
    LastVisibleField = GetLastVisibleField();
}

// Marks the sort fields in the list. Only a user sort (benutzer) moves, shows or colours them; the
// contrast and the wider last column are applied in both cases.
void TModulGrid::SetIndexSpalten(const QStringList& liste, bool benutzer, bool verschieben, bool linksbuendig)
{
    if (verschieben && benutzer) {
        // From the last entry to the first, each to position 0: the list
        // ends up in front in its own order.
        for (auto it = liste.rbegin(); it != liste.rend(); ++it) {
            // Looked up anew in each pass, since every move to the front shifts the positions.
            // Fields the grid lacks are skipped.
            const int spalte = m_grid.ColumnOfField(*it);
            if (spalte < 0)
                continue;
            m_grid.SetColumnVisible(spalte, true);
            // A column that was hidden gets its stored width back, up to the limit.
            for (const TGridFeld& f : m_felder)
                if (f.FieldName.compare(*it, Qt::CaseInsensitive) == 0)
                    m_grid.SetColumnWidth(spalte, std::min(f.Width, MaxSpaltenBreite));
            m_grid.MoveColumn(spalte, 0);
        }
    }
    // A user sort passes the last index of the list, so three fields give 2 and an empty list
    // gives -1; otherwise 1 is passed.
    SetGitterKontrast(benutzer ? int(liste.size()) - 1 : 1, m_grid, clWindow);
    // Set after the contrast call, so the index colour is what stays on these columns.
    if (GridColors.UseIndexMark && benutzer)
        for (const QString& feld : liste) {
            const int spalte = m_grid.ColumnOfField(feld);
            if (spalte >= 0)
                m_grid.SetColumnColor(spalte, GridFarbe(GridColors.Indexfarbe));
        }
    // Comes last because moving and showing columns decides which one is last and how many are
    // hidden.
    WidenLastColumn(linksbuendig);
}

// Adds one pixel per hidden column to the last visible one. m_verbreitert keeps a second call from
// adding it again, until ReadColumnWidths or ResetGridColumns clears it.
void TModulGrid::WidenLastColumn(bool linksbuendig)
{
    CountHiddenColumns();
    const int letzte = m_grid.ColumnOfField(LastVisibleField);
    if (letzte < 0 || m_verbreitert)
        return;
    m_grid.SetColumnWidth(letzte, m_grid.ColumnAt(letzte).width + HiddenColumnCount);
    m_verbreitert = true;
    if (linksbuendig)
        m_grid.SetColumnAlignment(letzte, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter);
}

namespace {

// Rows a module window's list shows however low the window is.
constexpr int kListenZeilen = 8;
// Room beside a column title for the header's margins and sort mark.
constexpr int kTitelRand = 22;

} // namespace

QTableView* MakeModulListGrid(QWidget* parent, ui::DataSetModel& model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetZeilenKopf(*grid);
    // Before the model gives the rows: afterwards the header would resize,
    // and announce, every one of them (a million on a large table).
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setModel(&model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every title readable whole, and eight rows however the window is split.
    const QFontMetrics titelSchrift = grid->horizontalHeader()->fontMetrics();
    // Widens narrow columns only: a title of 60 pixels needs 60 + 22 = 82, so a width of 70
    // becomes 82 while 120 stays. Hidden columns are included.
    for (int c = 0; c < model.columnCount(); ++c) {
        const int noetig = titelSchrift.horizontalAdvance(model.Columns()[size_t(c)].title) + kTitelRand;
        if (model.Columns()[size_t(c)].width < noetig)
            model.SetColumnWidth(c, noetig);
    }
    // Needs the row height set above, as the height is worked out from the finished table.
    grid->setMinimumHeight(ui::HeightForRows(*grid, kListenZeilen));
    ui::BindColumnLayout(*grid, model);
    // Follows the model's current row but keeps the column the user is in, or takes column 0 when
    // there is no current cell. A negative row leaves the selection alone.
    QObject::connect(&model, &ui::DataSetModel::currentRowChanged, grid, [grid, &model](int row) {
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(model.index(row, std::max(0, grid->currentIndex().column())));
    });
    return grid;
}

namespace {

// Places the record buttons of Panel18 at equal widths whenever it resizes,
// so a narrow row keeps them alike and leaves the remainder at the right.
class TKnopfReihe : public QObject {
public:
    // The panel owns this object as its child, so the caller need not keep the pointer. The list
    // must not be empty, because the resize step divides by its size.
    TKnopfReihe(QWidget& panel, std::vector<QPushButton*> knoepfe)
        : QObject(&panel)
        , m_knoepfe(std::move(knoepfe))
    {
        int hoehe = 0;
        for (QPushButton* b : m_knoepfe)
            hoehe = std::max(hoehe, b->sizeHint().height());
        // The panel has no layout that would report the buttons' height, so the tallest one sets
        // the minimum.
        panel.setMinimumHeight(hoehe);
        panel.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const QSize groesse = static_cast<QResizeEvent*>(event)->size();
            // Whole pixels only: 503 across five buttons gives 100 each and leaves 3 free at the
            // right.
            const int w = groesse.width() / int(m_knoepfe.size());
            for (size_t i = 0; i < m_knoepfe.size(); ++i)
                m_knoepfe[i]->setGeometry(int(i) * w, 0, w, groesse.height());
        }
        // Passes the event on, so the panel still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QPushButton*> m_knoepfe;
};

} // namespace

// Returns the row with a layout that has no parent yet; the caller must put it into the window.
// The buttons are not connected to anything here.
TModulNavLeiste MakeModulNavLeiste(QWidget* parent)
{
    TModulNavLeiste l;
    l.Layout = new QHBoxLayout;
    l.Layout->setSpacing(0);
    l.Panel17 = new QWidget(parent);
    l.Panel17->setObjectName(QStringLiteral("Panel17"));
    l.Panel18 = new QWidget(parent);
    l.Panel18->setObjectName(QStringLiteral("Panel18"));
    auto* links = new QHBoxLayout(l.Panel17);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(0);
    // Texts are read as UTF-8 because of the umlaut in one of them. Auto-default is off, so that
    // Enter in a dialog does not press a record button.
    const auto knopf = [](QWidget* panel, const char* name, const char* text, int hilfe) {
        auto* b = new QPushButton(QString::fromUtf8(text), panel);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        ui::SetHelpContext(*b, hilfe);
        return b;
    };
    l.DBNavFirst = knopf(l.Panel17, "DBNavFirst", "|<", 330);
    l.DBNavPrior = knopf(l.Panel17, "DBNavPrior", "<", 335);
    l.DBNavNext = knopf(l.Panel17, "DBNavNext", ">", 340);
    l.DBNavLast = knopf(l.Panel17, "DBNavLast", ">|", 345);
    for (QPushButton* b : {l.DBNavFirst, l.DBNavPrior, l.DBNavNext, l.DBNavLast})
        links->addWidget(b, 1);
    l.SPInsert = knopf(l.Panel18, "SPInsert", "   &Neu   ", 350);
    l.SPEdit = knopf(l.Panel18, "SPEdit", " &Bearbeiten", 355);
    l.SPPost = knopf(l.Panel18, "SPPost", " &Speichern", 360);
    l.SPDelete = knopf(l.Panel18, "SPDelete", " &Löschen ", 365);
    l.SPCancel = knopf(l.Panel18, "SPCancel", "&Abbrechen", 370);
    // Not a leak: the object hangs itself under Panel18 and is deleted with it.
    new TKnopfReihe(*l.Panel18, {l.SPInsert, l.SPEdit, l.SPPost, l.SPDelete, l.SPCancel});
    l.Layout->addWidget(l.Panel17);
    // Panel18 takes the spare width; Panel17 gets its share from ModulArrangeNavButtons.
    l.Layout->addWidget(l.Panel18, 1);
    return l;
}

// Gives the navigation panel 44.2 percent of the window, so 1000 pixels make 442. The width is
// fixed, so this must be called again whenever the window's width changes. A null panel is
// ignored.
void ModulArrangeNavButtons(const QWidget& fenster, QWidget* panel17)
{
    if (panel17)
        panel17->setFixedWidth(int(std::nearbyint(fenster.width() * 0.442)));
}

TModulStatusLeiste MakeModulStatusLeiste(QWidget* fenster, std::function<bool()> showToolTips)
{
    TModulStatusLeiste l;
    l.Bar = new QStatusBar(fenster);
    l.Bar->setObjectName(QStringLiteral("StatusBar1"));
    l.Bar->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(l.Bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Only the last panel stretches; the five before it take the width their text needs.
        l.Bar->addWidget(panel, i == 5 ? 1 : 0);
        l.Panels[size_t(i)] = panel;
    }
    // A long hint is cut, it does not widen the window.
    l.Panels[5]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::InstallHintPanel(*fenster, *l.Panels[5], std::move(showToolTips));
    return l;
}

// Shows the text in a panel just wide enough for it. An empty text hides the panel, so it leaves
// no gap in the bar.
void SetModulStatusPanel(QLabel* panel, const QString& text, bool sortPanel)
{
    panel->setText(text);
    if (text.isEmpty()) {
        panel->hide();
        return;
    }
    const QWidget* bar = panel->parentWidget();
    // The width calculation gets a height of at least 2, even if the panel has no parent or the
    // bar has no height yet.
    const int h = bar ? std::max(bar->height(), 2) : 2;
    panel->setFixedWidth(ModulStatusPanelBreite(panel->fontMetrics().horizontalAdvance(text), h, sortPanel));
    panel->show();
}

// Moves the query to the row the user picks. Call it after the grid has its model, since the
// selection model comes with it. model and query are held by reference and must live as long as
// the grid's connection.
void FolgeGridZeile(QTableView* grid, ui::DataSetModel& model, db::Query& query, std::function<bool()> postPending,
                    std::function<void()> danach)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [grid, &model, &query, postPending = std::move(postPending),
                      danach = std::move(danach)](const QModelIndex& current) {
                         // Also ends the echo when the grid was moved to the query's own row,
                         // either by the model or by the step back below.
                         if (!query.Active() || !current.isValid() || current.row() == query.CurrentRow())
                             return;
                         // postPending returns false to refuse leaving the row; the grid then goes
                         // back to the query's row, and danach does not run.
                         if (!postPending()) {
                             grid->setCurrentIndex(model.index(query.CurrentRow(), current.column()));
                             return;
                         }
                         try {
                             // Grid rows count from 0 and records from 1, so row 4 is record 5. An
                             // exception must not leave a slot, so it ends here, and danach runs
                             // in that case too.
                             query.SetRecNo(current.row() + 1);
                         } catch (const std::exception&) {
                         }
                         danach();
                     });
}

// Builds the filter row with its layout still unparented; the caller places it and connects the
// buttons. Only the title's object name differs from call to call.
TModulFilterLeiste MakeModulFilterLeiste(QWidget* parent, const QString& titelName)
{
    TModulFilterLeiste l;
    l.Layout = new QHBoxLayout;
    l.Titel = new QLabel(QStringLiteral(" Suchfilter  "), parent);
    l.Titel->setObjectName(titelName);
    l.CBFeld2 = new QComboBox(parent);
    l.CBFeld2->setObjectName(QStringLiteral("CBFeld2"));
    l.CBFeld2->setToolTip(QStringLiteral("Auswahlfeld der Datenfelder in dem gefiltert wird"));
    l.CBEdit2 = new QComboBox(parent);
    l.CBEdit2->setObjectName(QStringLiteral("CBEdit2"));
    l.CBEdit2->setEditable(true);
    // Without a completer and without inserting, the typed filter value stays as entered and does
    // not join the pick list.
    l.CBEdit2->setCompleter(nullptr);
    l.CBEdit2->setInsertPolicy(QComboBox::NoInsert);
    l.CBEdit2->setMinimumWidth(160);
    l.CBEdit2->setToolTip(QStringLiteral("Eingabe- / Auswahlfeld des Filterwertes"));
    ui::SetHelpContext(*l.CBFeld2, 168);
    ui::SetHelpContext(*l.CBEdit2, 168);
    l.SPFiltern = new QPushButton(QStringLiteral("   &Filter setzen "), parent);
    l.SPFiltern->setObjectName(QStringLiteral("SPFiltern"));
    l.SPFiltern->setToolTip(QStringLiteral("Suchfilter auf alle aktuell angezeigten Datensätze anwenden"));
    l.SPUndoFiltern = new QPushButton(QStringLiteral("  Fil&ter aufheben "), parent);
    l.SPUndoFiltern->setObjectName(QStringLiteral("SPUndoFiltern"));
    l.SPUndoFiltern->setToolTip(QStringLiteral("Aktiven Suchfilter aufheben"));
    l.SPFilterSortier = new QToolButton(parent);
    l.SPFilterSortier->setObjectName(QStringLiteral("SPFilterSortier"));
    l.SPFilterSortier->setCheckable(true);
    l.SPFilterSortier->setText(QStringLiteral("A-Z"));
    for (QPushButton* b : {l.SPFiltern, l.SPUndoFiltern})
        b->setAutoDefault(false);
    l.Layout->addWidget(l.Titel);
    l.Layout->addWidget(l.CBFeld2);
    // The value box takes the spare width of the row, down to its minimum of 160.
    l.Layout->addWidget(l.CBEdit2, 1);
    l.Layout->addWidget(l.SPFiltern);
    l.Layout->addWidget(l.SPUndoFiltern);
    l.Layout->addWidget(l.SPFilterSortier);
    return l;
}
