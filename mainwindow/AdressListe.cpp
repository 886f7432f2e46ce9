/*
 * Connects the window's controls to the list's commands and holds the small steps these commands
 * share: posting, the current number, the status bar and the grid hint. Attach stores the controls
 * and wires them, and from then on signals and the event filter lead into the sort, filter and
 * full-text methods. The shared steps ask a hook first and fall back to the list's own query or
 * number, so the class also runs without a window. The hint is rebuilt from the global Sortierung
 * and the filter and full-text members.
 */
#include "mainwindow/AdressListe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>

#include "core/DaMoKR.h"
#include "core/ExtrDB.h"
#include "core/Fehlercode.h"
#include "core/ModulEditor.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"

namespace {

const char* const kSortFeldProperty = "mirveloSortFeld";

// Keys of an editable combo box reach its line edit (and then, when it
// ignores them, the box too): only the first one counts.
bool istBox(QObject* watched, QComboBox* box)
{
    // An editable box is represented by its line edit alone, a fixed one by itself. One key press
    // therefore counts once, although beobachte puts the filter on both objects.
    return box && watched == (box->lineEdit() ? static_cast<QObject*>(box->lineEdit()) : box);
}

void beobachte(QComboBox* box, QObject* filter)
{
    box->installEventFilter(filter);
    if (box->lineEdit())
        box->lineEdit()->installEventFilter(filter);
}

} // namespace

TAdressListe::TAdressListe(TKRDB& krdb, ui::DataSetModel& grid, QObject* parent)
    : QObject(parent)
    , m_krdb(krdb)
    , m_grid(grid)
{
    // Neither timer is started here. Both repeat until stopped, which TimerSetIndexSpaltenTimer
    // relies on: when it cannot work yet it returns, and the next tick comes 50 ms later.
    m_timerSetIndexSpalten = new QTimer(this);
    m_timerSetIndexSpalten->setObjectName(QStringLiteral("TimerSetIndexSpalten"));
    m_timerSetIndexSpalten->setInterval(50);
    connect(m_timerSetIndexSpalten, &QTimer::timeout, this, &TAdressListe::TimerSetIndexSpaltenTimer);
    m_timerVTS = new QTimer(this);
    m_timerVTS->setObjectName(QStringLiteral("TimerVTS"));
    m_timerVTS->setInterval(1000);
    connect(m_timerVTS, &QTimer::timeout, this, &TAdressListe::TimerVTSTimer);
}

TAdressListe::~TAdressListe() = default;

db::Query& TAdressListe::QMain() const
{
    return m_krdb.QMain;
}

// Call it once per set of controls: connections are added to the existing ones, so a second call
// with the same controls would run the lambda handlers twice per signal.
void TAdressListe::Attach(const Controls& controls)
{
    m_c = controls;
    if (QTableView* grid = m_c.DBGrid1) {
        grid->horizontalHeader()->setSectionsClickable(true);
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TAdressListe::DBGrid1TitleClick);
    }
    if (m_c.CBFeld2)
        connect(m_c.CBFeld2, &QComboBox::currentTextChanged, this, [this] { CBFeld2Change(); });
    if (m_c.CBEdit2) {
        connect(m_c.CBEdit2, &QComboBox::currentTextChanged, this, [this] { CBEdit2Change(); });
        beobachte(m_c.CBEdit2, this);
    }
    if (m_c.SPFilterSortier) {
        m_c.SPFilterSortier->setCheckable(true);
        connect(m_c.SPFilterSortier, &QAbstractButton::clicked, this, [this] { SPFilterSortierClick(); });
    }
    if (m_c.SPFiltern)
        connect(m_c.SPFiltern, &QAbstractButton::clicked, this, &TAdressListe::SPFilternClick);
    if (m_c.SPUndoFiltern)
        connect(m_c.SPUndoFiltern, &QAbstractButton::clicked, this, [this] { AufhebenSuchfilter(); });
    if (m_c.CBEditVTS) {
        connect(m_c.CBEditVTS, &QComboBox::currentTextChanged, this, [this] {
            SetVTSButtons();
            CBEditVTSKeyUp();
        });
        beobachte(m_c.CBEditVTS, this);
    }
    if (m_c.SPStartVTS)
        connect(m_c.SPStartVTS, &QAbstractButton::clicked, this, [this] { miVTSStarten1Click(); });
    if (m_c.SPUndoVTS)
        connect(m_c.SPUndoVTS, &QAbstractButton::clicked, this, [this] { miVTSAufheben1Click(); });
    if (m_c.SPVTSClose)
        connect(m_c.SPVTSClose, &QAbstractButton::clicked, this, [this] { miVTSAnzeigen1Click(); });
    // The first display state is set last, when m_c is filled.
    m_grid.SetDatensatzMark();
    SetFilterButtons();
    SetFilterSortierButton();
    SetVTSButtons();
}

void TAdressListe::RegisterSortPanel(QWidget* panel, const QString& feld)
{
    if (!panel)
        return;
    // The field name travels with the panel as a dynamic property, so a single event filter serves
    // any number of panels and needs no lookup table.
    panel->setProperty(kSortFeldProperty, feld);
    panel->installEventFilter(this);
}

// Watches without consuming: the sort click returns false and the rest goes to the base class, so
// the widgets still get their events.
bool TAdressListe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // An object that was not registered as a sort panel has no such property and yields an
        // invalid variant, which keeps its clicks out of the sort.
        const QVariant feld = watched->property(kSortFeldProperty);
        auto* maus = static_cast<QMouseEvent*>(event);
        if (feld.isValid() && maus->button() == Qt::LeftButton) {
            // Only Shift alone adds or removes; Ctrl or Alt with it is a plain click.
            const Qt::KeyboardModifiers mods = maus->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            SetSortierungAusPanel(feld.toString(), mods == Qt::ShiftModifier);
            return false;
        }
    }
    // Releases made by auto-repeat are skipped, so holding Enter down sets the filter once, when
    // the key is really let go.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        auto* taste = static_cast<QKeyEvent*>(event);
        const bool enter = taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter;
        if (istBox(watched, m_c.CBEdit2) && enter && m_c.CBFeld2 && !m_c.CBFeld2->currentText().isEmpty() &&
            !m_c.CBEdit2->currentText().isEmpty())
            SetSuchfilter(m_c.CBEdit2->currentText(), m_c.CBFeld2->currentText());
        if (istBox(watched, m_c.CBEditVTS))
            CBEditVTSKeyUp();
    }
    if (event->type() == QEvent::MouseButtonRelease && istBox(watched, m_c.CBEditVTS))
        CBEditVTSKeyUp();
    return QObject::eventFilter(watched, event);
}

// ---- Shared steps ------------------------------------------------------------

bool TAdressListe::postPending()
{
    if (m_hooks.PostPending)
        return m_hooks.PostPending();
    return PostPendingChanges(QMain());
}

int TAdressListe::aktNr() const
{
    return m_hooks.AktNr ? m_hooks.AktNr() : m_aktNr;
}

// The own number is kept even when a hook exists, while aktNr prefers the hook's answer.
void TAdressListe::setAktNr(int nr)
{
    m_aktNr = nr;
    if (m_hooks.SetAktNr)
        m_hooks.SetAktNr(nr);
}

// 0 stands for no record: a closed or empty query, or one without a Nr field.
int TAdressListe::currentNr() const
{
    const db::Query& q = QMain();
    if (!q.Active() || q.IsEmpty())
        return 0;
    const db::Field* nr = q.FindField(QStringLiteral("Nr"));
    return nr ? nr->AsInteger() : 0;
}

void TAdressListe::statusBar()
{
    if (m_hooks.SetStatusBar)
        m_hooks.SetStatusBar();
}

// ---- Grid hint ---------------------------------------------------------------

void TAdressListe::SetGridHint()
{
    guarded(445, QStringLiteral("Fehler beim Zuweisen des Hinweistextes im Datengitter."), Report::Box, [&] {
        TGridHintDaten d;
        d.benutzerSortierung = Sortierung.Sortierung != 0;
        // Without the hook the hint shows the raw index, field names and commas included.
        d.sortCaption = m_hooks.IndexToCaption ? m_hooks.IndexToCaption(Sortierung.Index) : Sortierung.Index;
        d.aufsteigend = Sortierung.UpSortier;
        d.gefiltert = FilterAktiv();
        d.filterFeld = m_filterFeld;
        d.filterWert = m_filterWert;
        d.vtsAktiv = m_vtsAktiv;
        d.vtsText = m_vtsText;
        d.suchergebnisText = SuchergebnisText;
        m_gridHint = GridHintText(d);
        if (m_c.DBGrid1)
            m_c.DBGrid1->setToolTip(m_gridHint);
    });
}

void TAdressListe::SetGridHintIfShown()
{
    // An empty hint, or one built from a search assistant result, lacks this word and is left
    // alone. A re-sort therefore refreshes a hint that shows the sort but does not create one.
    if (m_gridHint.contains(QStringLiteral("Datensortierung"), Qt::CaseInsensitive))
        SetGridHint();
}
