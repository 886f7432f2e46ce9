/*
 * Drives the overview page of the main window: it builds controls around the overview text, the
 * detail grids, the info panel and the task list, and turns clicks into calls on the engine that
 * writes the pages. AttachDetail joins the engine's documents and queries to the views and must
 * come before the build commands can work; DetachDetail undoes this before the engine is freed.
 * Many commands run through Baue, which handles page change, cursor, focus and status bar, while
 * the engine reports back through the host methods. Mouse events reach the link handling by the
 * event filter. Dialog answers and chosen dates travel in global variables.
 */
#include "mainwindow/MainUebersicht.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/db/DbError.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Rtf.h"
#include "platform/ui/SeitenAnsicht.h"
#include "platform/ui/SeitenLayout.h"
#include "platform/win/Clock.h"
#include "platform/win/SaveFile.h"
#include "platform/win/Shell.h"
#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/LinkSpan.h"
#include "core/MailLink.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/ProgressForm.h"
#include "overview/DaMoDetail.h"
#include "overview/DaMoMultiDBA.h"
#include "overview/EreignisTextForm.h"
#include "overview/JahrestagSucheForm.h"
#include "overview/NamenstagForm.h"
#include "overview/NamenstagSucheForm.h"
#include "overview/NamenstagU.h"
#include "overview/VorausschauForm.h"
#include "overview/SternzeichenForm.h"
#include "mainwindow/Fensteroeffner.h"
#include "mainwindow/AdressListe.h"
#include "core/EMailLinks.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainDatenbank.h"

namespace {

// Height the task panel falls back to when the remembered one does not fit, see SPTaskTileClick.
constexpr int kTaskPanelHoehe = 130;
const QColor kPurpur(128, 0, 128);

// One column of the three detail grids. feld names the database field and is looked up in the
// model; gewicht is the column's share of the grid's width, and 0 keeps the column in the model
// but hidden.
struct Spalte {
    const char* feld;
    const char* titel;
    int gewicht;
    bool fett;
    bool zentriert;
    // The longest usual value of a column whose text must show whole; the
    // room for it is taken from the text columns at the end (nullptr).
    const char* muster;
};
// The width code walks this table's columns from the back when it looks for room, so moving a text
// column changes which one shrinks first. wohnort has a sample value and therefore counts as a
// column to protect, not as one that gives.
constexpr Spalte kDetailSpalten[] = {
    {"Jahrestag", "Jahrestag", 50, true, true, "30.09."},
    {"Wochentag", "Wochentag", 75, true, true, "Donnerstag"},
    {"geburtstag", "Geburtstag", 70, false, false, "30.09.2000"},
    {"AmTag", " ", 25, false, false, "100"},
    {"Vollendet", "Akt. Vollendet", 75, true, false, "100"},
    {"Naechster", "Nächster", 70, true, false, "100"},
    {"gbsi", "gbsi", 0, false, false, nullptr},
    {"name", "Name", 140, false, false, nullptr},
    {"wohnort", "Wohnort", 120, false, false, "60311, Frankfurt am Main"},
    {"email", "E-Mail", 125, false, false, nullptr},
};
// A text column gives room to the others down to this width.
constexpr int kTextSpalteMin = 60;

// Restores the cursor however a command ends.
class Sanduhr {
public:
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
    // Copying is forbidden because a copy would restore the cursor a second time for a single set.
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

// Character position for a point in viewport coordinates. Over empty space Qt still returns a
// nearby position, so the callers have to check whether a link lies there.
int zeichenAn(QTextBrowser* edit, const QPoint& punkt)
{
    return edit->cursorForPosition(punkt).position();
}

} // namespace

// Owned by the main window as its QObject parent. The controls passed in exist already; the
// widgets added here become children of them, so Qt frees them together with their panel.
TUebersichtSeite::TUebersichtSeite(TKR1F& main, const TUebersichtControls& controls)
    : QObject(&main), m_main(main), m_c(controls)
{
    setObjectName(QStringLiteral("UebersichtSeite"));
    m_c.RichEditUebersicht->setReadOnly(true);
    // The links are the text's « » spans, handled here; the document has
    // no anchors. Qt's own anchor lookup on every mouse move, press and
    // release asks each paragraph before the mouse for its place (a long
    // page laid out up to there each time): off.
    const auto ohneAnker = [](QTextEdit* edit) {
        edit->setTextInteractionFlags(edit->textInteractionFlags() & ~Qt::LinksAccessibleByMouse);
    };
    ohneAnker(m_c.RichEditUebersicht);
    m_c.RichEditUebersicht->viewport()->installEventFilter(this);
    // Without tracking Qt reports moves only while a button is down, and the hand cursor and the
    // hint over a link would not appear.
    m_c.RichEditUebersicht->viewport()->setMouseTracking(true);

    // The task list replaces the plain list of the panel.
    if (auto* alt = m_c.TaskPanel->findChild<QListWidget*>(QStringLiteral("ListBoxTasks")))
        alt->hide();
    RichEditTask = new QTextBrowser(m_c.TaskPanel);
    RichEditTask->setObjectName(QStringLiteral("RichEditTask"));
    RichEditTask->setOpenLinks(false);
    RichEditTask->setReadOnly(true);
    ohneAnker(RichEditTask);
    RichEditTask->viewport()->installEventFilter(this);
    RichEditTask->viewport()->setMouseTracking(true);
    if (auto* layout = qobject_cast<QVBoxLayout*>(m_c.TaskPanel->layout())) {
        // The size buttons sit beside the title.
        auto* leiste = new QHBoxLayout;
        leiste->setContentsMargins(0, 0, 0, 0);
        // -1 when the title is not in this layout; then it stays where it is and the button bar
        // goes to the top, by the qMax below.
        const int titel = layout->indexOf(m_c.TaskTitel);
        if (titel >= 0) {
            layout->removeWidget(m_c.TaskTitel);
            leiste->addWidget(m_c.TaskTitel, 1);
        }
        const std::tuple<const char*, const char*, void (TUebersichtSeite::*)()> knoepfe[] = {
            {"SPTaskMinimize", "Minimieren", &TUebersichtSeite::SPTaskMinimizeClick},
            {"SPTaskTile", "Aufteilen", &TUebersichtSeite::SPTaskTileClick},
            {"SPTaskMaximize", "Maximieren", &TUebersichtSeite::SPTaskMaximizeClick},
            {"SPTaskClose", "Schließen", &TUebersichtSeite::SPTaskCloseClick}};
        // Captions of the four buttons, matched to knoepfe by position alone: both lists need the
        // same length and order.
        const char* zeichen[] = {"_", "=", "□", "×"};
        int i = 0;
        for (const auto& [name, hint, slot] : knoepfe) {
            auto* b = new QToolButton(m_c.TaskPanel);
            b->setObjectName(QLatin1String(name));
            b->setToolTip(QString::fromUtf8(hint));
            b->setText(QString::fromUtf8(zeichen[i++]));
            b->setAutoRaise(true);
            connect(b, &QToolButton::clicked, this, slot);
            leiste->addWidget(b);
        }
        layout->insertLayout(qMax(titel, 0), leiste);
        m_c.TaskTitel->installEventFilter(this);
        layout->addWidget(RichEditTask);
        // Minimised, only the title bar shows.
        RichEditTask->setMinimumHeight(0);
        m_c.TaskPanel->setMinimumHeight(20);
        // Qt emits splitterMoved for a drag by the user, not for setSizes. So TaskPanelHeight
        // remembers the height the user chose, and minimising or maximising by button leaves it
        // alone for SPTaskTileClick to return to.
        if (m_c.TaskSplitter)
            connect(m_c.TaskSplitter, &QSplitter::splitterMoved, this,
                    [this] { TaskPanelHeight = m_c.TaskSplitter->sizes().value(1, TaskPanelHeight); });
    }

    BuildDetailSeite();
    BuildInfoPanel();
    BuildInfoKopf();
    BuildPopups();
    BuildWerkzeuge();
}

// After DetachDetail m_detail is null and nothing is left to do. Otherwise the engine must at
// least forget this host, or its next report would go to a deleted object.
TUebersichtSeite::~TUebersichtSeite()
{
    // The widgets may be gone already; the window detaches before that.
    if (m_detail)
        m_detail->SetHost(nullptr);
}

// ---- Construction -------------------------------------------------------

void TUebersichtSeite::BuildDetailSeite()
{
    QWidget* seite = m_c.TabDetail;
    auto* layout = qobject_cast<QVBoxLayout*>(seite->layout());
    if (!layout)
        layout = new QVBoxLayout(seite);
    PanelDetail1 = new QWidget(seite);
    PanelDetail1->setObjectName(QStringLiteral("PanelDetail1"));
    PanelDetail1->setMinimumHeight(30);
    PanelDetail1->installEventFilter(this);
    layout->addWidget(PanelDetail1);
    // The eight buttons sit in no layout; SetDetailButtonWidths places them whenever the panel is
    // resized. Nor do they form an exclusive group, so SPDetail0Click has to keep exactly one of
    // them checked.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(PanelDetail1);
        b->setObjectName(QStringLiteral("SPDetail%1").arg(i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, i] { SPDetail0Click(i); });
        SPDetail[i] = b;
    }
    // One button is checked from the start, since its index selects the queries and counts for all
    // three grids.
    SPDetail[0]->setChecked(true);

    const char* panels[] = {"PanelHeute", "PanelVorausschau", "PanelMonat"};
    const char* titel[] = {"Heute", "5-Tage-Vorausschau", "Monatsübersicht für"};
    // g is the index shared by a grid, its model, its labels and its count: 0 for today, 1 for the
    // look-ahead, 2 for the month. Only the month panel carries the month and year boxes.
    for (int g = 0; g < 3; ++g) {
        auto* panel = new QWidget(seite);
        panel->setObjectName(QLatin1String(panels[g]));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* kopf = new QHBoxLayout;
        GLabel[g] = new QLabel(QString::fromUtf8(titel[g]), panel);
        GLabel[g]->setObjectName(QStringLiteral("GLabel%1").arg(g + 1));
        kopf->addWidget(GLabel[g]);
        if (g == 2) {
            CBMonat = new QComboBox(panel);
            CBMonat->setObjectName(QStringLiteral("CBMonat"));
            for (int m = 1; m <= 12; ++m)
                CBMonat->addItem(MonatsName(m));
            CBMonat->setMaxVisibleItems(12);
            CBMonat->installEventFilter(this);
            CBJahr = new QComboBox(panel);
            CBJahr->setObjectName(QStringLiteral("CBJahr"));
            LabelJahr = new QLabel(panel);
            LabelJahr->setObjectName(QStringLiteral("LabelJahr"));
            kopf->addWidget(CBMonat);
            kopf->addWidget(CBJahr);
            kopf->addWidget(LabelJahr);
            // activated comes only from the user's choice. Setting the index in code, as
            // SetDetailMonat and SetDetailJahre do, therefore starts no rebuild; with
            // currentIndexChanged the engine's own updates would come back as new build requests.
            connect(CBMonat, qOverload<int>(&QComboBox::activated), this, [this] { CBMonatChange(); });
            connect(CBJahr, qOverload<int>(&QComboBox::activated), this, [this] { CBJahrChange(); });
        }
        kopf->addStretch();
        GALabel[g] = new QLabel(panel);
        GALabel[g]->setObjectName(QStringLiteral("GALabel%1").arg(g + 1));
        kopf->addWidget(GALabel[g]);
        pl->addLayout(kopf);
        DBDGrid[g] = new QTableView(panel);
        DBDGrid[g]->setObjectName(QStringLiteral("DBDGrid%1").arg(g + 1));
        DBDGrid[g]->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBDGrid[g]->setSelectionMode(QAbstractItemView::SingleSelection);
        DBDGrid[g]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBDGrid[g]->verticalHeader()->hide();
        // One grid's resize is enough, because SetDetailGridColumnWidths takes the width of this
        // grid for all three.
        if (g == 0)
            DBDGrid[g]->installEventFilter(this);
        connect(DBDGrid[g], &QTableView::doubleClicked, this, [this, g] { DBDGrid1DblClick(g); });
        pl->addWidget(DBDGrid[g], 1);
        layout->addWidget(panel, g == 2 ? 2 : 1);
    }
    // The look-ahead covers six days: all of them show on a small screen.
    DBDGrid[1]->setMinimumHeight(ui::HeightForRows(*DBDGrid[1], 6));
    DBDGrid[0]->setToolTip(QStringLiteral("Alle heutigen Jahrestage"));
    DBDGrid[2]->setToolTip(QStringLiteral("Alle Geburtstage des aktuellen Monats"));
}

void TUebersichtSeite::BuildInfoPanel()
{
    auto* layout = qobject_cast<QVBoxLayout*>(m_c.InfoPanel->layout());
    if (!layout)
        return;
    // The new widgets go directly below the list's heading: first the filter, then the grid, then
    // the text list that takes the grid's place when there are no rows.
    const int pos = layout->indexOf(m_c.Panel29);
    EditInfoListe = new QLineEdit(m_c.InfoPanel);
    EditInfoListe->setObjectName(QStringLiteral("EditInfoListe"));
    EditInfoListe->setPlaceholderText(QStringLiteral("Filter"));
    EditInfoListe->setToolTip(QStringLiteral("Filter für die Namensliste"));
    EditInfoListe->setMaximumWidth(230);
    EditInfoListe->installEventFilter(this);
    layout->insertWidget(pos + 1, EditInfoListe);
    DBGrid2 = new QTableView(m_c.InfoPanel);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setMaximumWidth(230);
    DBGrid2->horizontalHeader()->hide();
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setCursor(Qt::PointingHandCursor);
    DBGrid2->viewport()->installEventFilter(this);
    layout->insertWidget(pos + 2, DBGrid2, 1);
    if (m_c.ListBoxNamen)
        m_c.ListBoxNamen->hide();
    // Beneath the grid: it is what the name list prints.
    RichEditListe = new QTextBrowser(m_c.InfoPanel);
    RichEditListe->setObjectName(QStringLiteral("RichEditListe"));
    RichEditListe->setOpenLinks(false);
    RichEditListe->setLineWrapMode(QTextEdit::NoWrap);
    RichEditListe->setMaximumWidth(230);
    RichEditListe->hide();
    RichEditListe->viewport()->setMouseTracking(true);
    RichEditListe->viewport()->installEventFilter(this);
    layout->insertWidget(pos + 3, RichEditListe, 1);

    TimerInfoListe = new QTimer(this);
    TimerInfoListe->setObjectName(QStringLiteral("TimerInfoListe"));
    // Each key release restarts this wait, so the query is filtered once after a pause in typing
    // and not for each letter.
    TimerInfoListe->setSingleShot(true);
    TimerInfoListe->setInterval(800);
    connect(TimerInfoListe, &QTimer::timeout, this, &TUebersichtSeite::TimerInfoListeTimer);

    PMMonthCalendar = new QMenu(m_c.MonthCalendar1);
    PMMonthCalendar->setObjectName(QStringLiteral("PMMonthCalendar"));
    QAction* uebersicht = PMMonthCalendar->addAction(QStringLiteral("Erstelle Ereignisübersicht für: "));
    uebersicht->setObjectName(QStringLiteral("pmiErstelleUebersicht1"));
    connect(uebersicht, &QAction::triggered, this, &TUebersichtSeite::pmiErstelleUebersicht1Click);
    QAction* termine = PMMonthCalendar->addAction(QStringLiteral("Erstelle Terminübersicht für: "));
    termine->setObjectName(QStringLiteral("pmiErstelleTermine1"));
    connect(termine, &QAction::triggered, this, &TUebersichtSeite::pmiErstelleTermine1Click);
    QAction* heute = PMMonthCalendar->addAction(QStringLiteral("Gehe zu Heute"));
    heute->setObjectName(QStringLiteral("pmiGehezuHeute1"));
    connect(heute, &QAction::triggered, this, &TUebersichtSeite::pmiGehezuHeute1Click);
    m_c.MonthCalendar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_c.MonthCalendar1, &QWidget::customContextMenuRequested, this, [this, uebersicht, termine](const QPoint& p) {
        // The captions get the selected day each time the menu opens, as the selection may have
        // changed since the last time.
        const QString datum = DateToStrDE(m_c.MonthCalendar1->selectedDate());
        uebersicht->setText(QStringLiteral("Erstelle Ereignisübersicht für: ") + datum);
        termine->setText(QStringLiteral("Erstelle Terminübersicht für: ") + datum);
        for (QAction* a : PMMonthCalendar->actions())
            a->setEnabled(!DBOperationActive);
        PMMonthCalendar->popup(m_c.MonthCalendar1->mapToGlobal(p));
    });
}

// Repeats the last search with the text and options the find dialog stored, so it also works once
// that dialog is closed. With an empty text FindDialog1Find returns at once.
void TUebersichtSeite::Weitersuchen()
{
    FindDialog1Find(m_suchText, m_suchCase, m_suchWort);
}

// The order matters: a pending edit is posted, then the database is opened exclusively, then the
// dialog changes the rules, and only a confirmed change converts the records. The cancel path and
// the normal path both give up the exclusive access again.
void TUebersichtSeite::miSternzeichenbearbeiten1Click()
{
    TKRDB* krdb = m_krdb ? m_krdb : KRDB;
    if (!krdb)
        return;
    db::Query& q = krdb->QMain;
    try {
        if (q.Editing()) {
            AdrPostByUser = true;
            q.Post();
        }
    } catch (...) {
        return; // the edit stays; the post reported why
    }
    if (!krdb->OpenExclusive())
        return;
    SternzeichenAenderung = {};
    {
        TSternzeichenF dialog(&m_main);
        ModalStatus = 52;
        ui::dialogs().execModal(dialog);
        ModalStatus = 0;
    }
    if (!SternzeichenAenderung.OK || !SternzeichenAenderung.Geaendert) {
        krdb->CloseExclusive();
        return;
    }
    // Taken before the conversion so that the same address can be found again after Refresh; -1
    // means there was no current record, and the Locate below is skipped.
    const int nr = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("nr")).AsInteger() : -1;
    // Field events stay off while the records are rewritten. They come back on after a failure
    // too, because guarded reports the error and returns false instead of letting it through.
    FieldEventsActive = false;
    int fehler = 0;
    bool ok = guarded(580, QStringLiteral("Die Konvertierung konnte nicht durchgeführt werden."), Report::LogAndBox,
                      [&] { fehler = KonvertiereSternzeichen(DBPath); });
    FieldEventsActive = true;
    krdb->CloseExclusive();
    // Three outcomes: the run went through but left some records unchanged, it converted
    // everything, or it broke off, in which case guarded has already shown its own message and
    // nothing is added here.
    if (ok && fehler > 0) {
        // Some addresses kept their old key: say so instead of success.
        ProtokollMessageDlg(FehlercodeText(580, QStringLiteral("Die Konvertierung konnte nicht durchgeführt werden."))
                                + QStringLiteral("\n") + QString::number(fehler)
                                + QStringLiteral(" Datensätze konnten nicht geändert werden."),
                            ui::MsgKind::Error, ui::BtnOk, 0);
    } else if (ok) {
        ui::MessageDlg(QStringLiteral("Die Daten wurden entsprechend den neuen Vorgaben konvertiert."),
                       ui::MsgKind::Information, ui::BtnOk);
    }
    if (q.Active()) {
        q.Refresh();
        if (nr >= 0)
            q.Locate(QStringLiteral("nr"), nr);
    }
}

// ---- Engine --------------------------------------------------------------

void TUebersichtSeite::AttachDetail(TKRDetail& detail)
{
    // The host is set first, so that the engine can report to this page. The captions come before
    // the datasets, because SetDetailDatasets uses the checked button's text as the title of the
    // date column.
    m_detail = &detail;
    detail.SetHost(this);
    // The overview page may have a million paragraphs: its view keeps no
    // layout per paragraph.
    if (!dynamic_cast<ui::SeitenLayout*>(detail.Uebersicht()->documentLayout())) {
        auto* layout = new ui::SeitenLayout(detail.Uebersicht());
        // Only the paragraphs shown are laid out: a page of a million
        // entries is never measured whole.
        layout->SetNurGezeigtes(true);
        // The record links of a year overview are drawn by the view.
        layout->SetZusatzFormate([d = &detail](const QTextBlock& absatz) {
            QList<QTextLayout::FormatRange> formate;
            if (d->LinksOffen() && absatz.userState() != kLinksImText)
                for (const TLinkFormat& f : LinkFormate(absatz.text(), false))
                    formate.append({f.start, f.laenge, f.format});
            return formate;
        });
        detail.Uebersicht()->setDocumentLayout(layout);
    }
    detail.SetLinksInDerAnsicht(true);
    // A copied selection carries the links the view draws.
    if (auto* ansicht = dynamic_cast<ui::SeitenAnsicht*>(m_c.RichEditUebersicht))
        ansicht->SetKopie([d = &detail](QTextDocument& auswahl) {
            if (d->LinksOffen())
                FormatHyperlinks(auswahl, false);
        });
    m_c.RichEditUebersicht->setDocument(detail.Uebersicht());
    RichEditTask->setDocument(detail.Aufgaben());
    SetDetailButtonCaptions();
    SetDetailDatasets();
    SetGALabels();
    detail.SetDetailLabels();
}

// Must run before the engine is destroyed. It cuts the host and the copy callback, which point to
// or from the engine, then the documents, then the grid models, and clears m_detail last; from
// then on Baue returns without doing anything.
void TUebersichtSeite::DetachDetail()
{
    if (!m_detail)
        return;
    m_detail->SetHost(nullptr);
    if (auto* ansicht = dynamic_cast<ui::SeitenAnsicht*>(m_c.RichEditUebersicht))
        ansicht->SetKopie({});
    // The browsers must not keep documents the engine frees.
    m_c.RichEditUebersicht->setDocument(new QTextDocument(m_c.RichEditUebersicht));
    RichEditTask->setDocument(new QTextDocument(RichEditTask));
    for (int g = 0; g < 3; ++g) {
        // The grid lets go of the model before the model is deleted. deleteLater puts the deletion
        // off to the event loop, so a signal still being delivered from the model finds it alive.
        DBDGrid[g]->setModel(nullptr);
        if (m_gridModels[g])
            m_gridModels[g]->deleteLater();
        m_gridModels[g] = nullptr;
    }
    m_detail = nullptr;
}

void TUebersichtSeite::AttachNamen(TKRDB& krdb)
{
    // From here on the name list and the address lookup use this module; until then they fall back
    // to the global KRDB.
    m_krdb = &krdb;
    m_namenModel = new ui::DataSetModel(krdb.QNamen, this);
    ui::DataSetModel::Column name;
    name.field = QStringLiteral("Name");
    name.title = QStringLiteral("Name");
    name.fontStyle = 2;
    name.fontColor = QColor(Qt::blue);
    name.width = 200;
    m_namenModel->SetColumns({name});
    DBGrid2->setModel(m_namenModel);
    // New, changed and filtered rows: the printable list follows, and an
    // empty list says so instead of showing a blank grid.
    connect(m_namenModel, &QAbstractItemModel::modelReset, this, &TUebersichtSeite::NamenslisteGeaendert);
    NamenslisteGeaendert();
}

void TUebersichtSeite::NamenslisteGeaendert()
{
    // Only marks the text version as out of date. FillNamenslisteText clears the flag when it
    // writes the list, so a filter change does not write it anew each time.
    m_namenslisteVeraltet = true;
    const bool leer = m_namenModel && m_namenModel->rowCount() == 0;
    DBGrid2->setVisible(!leer);
    RichEditListe->setVisible(leer);
    if (leer)
        RichEditListe->setPlainText(EditInfoListe->text().isEmpty() ? QStringLiteral(" Keine Einträge vorhanden.")
                                                                    : QStringLiteral(" Keine Einträge ermittelt."));
}

// Builds the overview at program start. Unlike the menu commands it does not go through Baue, so
// it neither switches the page nor takes the focus. The previews of appointments, notes and tasks
// are prepared before CreateGesamtuebersicht runs, and the views of the other databases are closed
// only after it.
void TUebersichtSeite::StartUebersicht()
{
    if (!m_detail)
        return;
    guarded(530, QStringLiteral("Fehler beim Erstellen der Startübersicht."), Report::LogAndBox, [&] {
        if (KRTermin) {
            KRTermin->BuildTerminVorschau();
            KRTermin->BuildNoteVorschau();
            KRTermin->BuildTaskVorschau();
        }
        m_detail->CreateGesamtuebersicht();
        if (KRMultiDBA) {
            KRMultiDBA->CloseMDBAEreignisViews();
            KRMultiDBA->CloseMDBATerminViews();
            KRMultiDBA->CloseMDBANoteViews();
            KRMultiDBA->CloseMDBATaskViews();
        }
        SetDetailGridHints();
        SetVorausschauHints();
    });
}

// Common frame for the build commands. It needs an attached engine and returns silently without
// one. Callers pass false for fehlerLoeschen when the error flag is to keep its value;
// miTerminGesamtUebersichtErstellenClick does so because it has cleared the flag itself before its
// dialog.
void TUebersichtSeite::Baue(const std::function<void()>& schritte, bool fehlerLoeschen)
{
    if (!m_detail)
        return;
    if (fehlerLoeschen)
        ::ErrorLogged = false;
    Sanduhr sanduhr;
    if (m_c.PageControl1->currentIndex() != 0) {
        m_c.PageControl1->setCurrentIndex(0);
        m_c.RichEditUebersicht->setFocus();
    }
    schritte();
    // ZeigeText disables the view while a page is written, and a disabled widget loses the focus
    // in Qt, so it is set again here. If the steps have left another page in front, the focus
    // stays there.
    if (m_c.PageControl1->currentIndex() == 0)
        m_c.RichEditUebersicht->setFocus();
    m_main.SetStatusBar();
}

void TUebersichtSeite::miEreignisse1Click()
{
    Baue([this] {
        // With Simuliert set, the reference day and the day ranges have been chosen already, for
        // instance by Kalender; setting them here would throw the user's date away. Otherwise the
        // day is taken afresh, so a program left running past midnight moves on to the new day.
        if (!Vorausschau.Simuliert) {
            UebersichtDatum = win::Now();
            m_detail->SetVorausschauTage(UebersichtDatum);
            m_detail->SetRueckschauTage(UebersichtDatum);
        }
        guarded(530, QStringLiteral("Fehler beim Erstellen der Gesamtübersicht."), Report::LogAndBox, [this] {
            m_detail->BuildEreignisVorschau();
            m_detail->BuildMonatsEreignisse();
            m_detail->GotoTodayInDetailMonth();
        });
        if (KRTermin) {
            KRTermin->BuildTerminVorschau();
            KRTermin->BuildMonatsTermine();
            KRTermin->BuildNoteVorschau();
            KRTermin->BuildTaskVorschau();
        }
        m_detail->CreateGesamtuebersicht();
        SetDetailGridHints();
    });
}

// Does not touch UebersichtDatum, so it works with the reference day that was set last, for
// instance by Kalender.
void TUebersichtSeite::miAktuelleTermine1Click()
{
    Baue([this] {
        if (KRTermin) {
            KRTermin->BuildTerminVorschau();
            KRTermin->BuildMonatsTermine();
        }
        m_detail->CreateTerminuebersicht();
    });
}

void TUebersichtSeite::miAktuelleNotizen1Click()
{
    Baue([this] {
        if (KRTermin) {
            KRTermin->BuildNoteVorschau();
            KRTermin->BuildMonatsNotizen();
        }
        m_detail->CreateNotizuebersicht();
    });
}

void TUebersichtSeite::pmiFeiertage1Click()
{
    Baue([this] { m_detail->CreateFeiertagsuebersicht(); });
}

// TerminZeitbereich 0 goes with BuildGesamtTermine(false), and 1 with true in the method below.
// miTerminGesamtUebersichtErstellenClick derives the argument from the same variable, so the two
// have to agree.
void TUebersichtSeite::miGesamtTermineBevorstehendClick()
{
    Baue(
        [this] {
            guarded(845, QStringLiteral("Fehler beim Erstellen der Termin-Gesamtübersicht."), Report::LogAndBox, [this] {
                TerminZeitbereich = 0;
                if (KRTermin)
                    KRTermin->BuildGesamtTermine(false);
                m_detail->CreateJahresTerminuebersicht();
            });
        },
        false);
}

void TUebersichtSeite::miGesamtTermineEingetragenClick()
{
    Baue(
        [this] {
            guarded(850, QStringLiteral("Fehler beim Erstellen der Termin-Gesamtübersicht."), Report::LogAndBox, [this] {
                TerminZeitbereich = 1;
                if (KRTermin)
                    KRTermin->BuildGesamtTermine(true);
                m_detail->CreateJahresTerminuebersicht();
            });
        },
        false);
}

void TUebersichtSeite::miFeiertagsuebersicht1Click(int jahr)
{
    Baue([this, jahr] { m_detail->CreateFeiertagJahresuebersicht(jahr); });
}

// The dialog's answer comes back in a global. OK is cleared first, so that closing the dialog
// without an answer is not taken for an earlier yes. The braces end the dialog's life before the
// build starts.
void TUebersichtSeite::miFeiertagsuebersichtDialogClick()
{
    FeiertagJahr.OK = false;
    {
        TFeiertagJahrF dialog(&m_main);
        ModalStatus = 57;
        ui::dialogs().execModal(dialog);
        ModalStatus = 0;
    }
    if (FeiertagJahr.OK)
        miFeiertagsuebersicht1Click(FeiertagJahr.Jahr);
}

void TUebersichtSeite::miTerminGesamtUebersichtErstellenClick()
{
    ::ErrorLogged = false;
    JahresTerminSucheOK = false;
    {
        TJahresTerminSucheF dialog(&m_main);
        ModalStatus = 58;
        ui::dialogs().execModal(dialog);
        ModalStatus = 0;
    }
    if (!JahresTerminSucheOK)
        return;
    Baue(
        [this] {
            if (KRTermin)
                KRTermin->BuildGesamtTermine(TerminZeitbereich == 1);
            m_detail->CreateJahresTerminuebersicht();
        },
        false);
}

void TUebersichtSeite::miNamenstagsregister1Click()
{
    if (!m_detail)
        return;
    try {
        // The engine lets go of the register while the window may drop it.
        m_detail->QNamenstag.Close();
        {
            // The inner braces destroy the dialog before OpenNamenstagRegister runs. A missing
            // table is created before the dialog is shown.
            TNamenstagF dialog(&m_main);
            if (!NamenstagTabelleExistiert(DBPath))
                dialog.CreateNamenstagsregister();
            ModalStatus = 55;
            ui::dialogs().execModal(dialog);
            ModalStatus = 0;
        }
        m_detail->OpenNamenstagRegister();
    } catch (...) {
        // The window reports its own failures; the lookup keeps its state.
    }
}

void TUebersichtSeite::miEreignisseErstellen1Click()
{
    if (!m_detail)
        return;
    ::ErrorLogged = false;
    Vorausschau.OK = false;
    {
        TVorausschauF dialog(&m_main);
        ModalStatus = 33;
        ui::dialogs().execModal(dialog);
        ModalStatus = 0;
    }
    if (!Vorausschau.OK)
        return;
    Baue([this] {
        // One entry more than the number of days, as the reference day counts too: 5 days ahead
        // give 6 entries.
        SuchTage.resize(std::size_t(Vorausschau.Tage) + 1);
        SuchTageRueckschau.resize(std::size_t(Vorausschau.TageR));
        m_detail->SetVorausschauTage(UebersichtDatum);
        m_detail->SetRueckschauTage(UebersichtDatum);
        guarded(530, QStringLiteral("Fehler beim Erstellen der Gesamtübersicht."), Report::LogAndBox,
                [this] { m_detail->BuildEreignisVorschau(); });
        // Runs the full handler for the button already checked, so that grids, counts and the row
        // for today follow the new range.
        SPDetail0Click(FindDetailButton());
        if (KRTermin) {
            KRTermin->BuildTerminVorschau();
            KRTermin->BuildNoteVorschau();
            KRTermin->BuildTaskVorschau();
        }
        m_detail->CreateGesamtuebersicht();
        SetDetailGridHints();
        SetVorausschauHints();
    });
}

// Writes its page without Baue: the page is switched only while the main window is visible, and
// the year queries are closed again as soon as the page has been created.
void TUebersichtSeite::miJahrestag1Click()
{
    if (!m_detail)
        return;
    JahrestagSuche.OK = false;
    {
        TJahrestagSucheF dialog(&m_main);
        ModalStatus = 52;
        ui::dialogs().execModal(dialog);
        ModalStatus = 0;
    }
    // Lets the main window repaint where the dialog stood before the long build starts.
    QCoreApplication::processEvents();
    if (JahrestagSuche.OK) {
        Sanduhr sanduhr;
        if (m_main.isVisible() && m_c.PageControl1->currentIndex() != 0) {
            m_c.PageControl1->setCurrentIndex(0);
            m_c.RichEditUebersicht->setFocus();
        }
        m_detail->CreateEreignisJahresuebersicht();
        m_detail->CloseJahresQueries();
    }
    m_main.SetStatusBar();
}

void TUebersichtSeite::miMultiDBAbfrage1Click()
{
    TMultiDBAF dialog(&m_main);
    ModalStatus = 84;
    ui::dialogs().execModal(dialog);
    ModalStatus = 0;
}

// A missing register is offered for creation first, and answering no ends the command. When the
// search dialog is cancelled the status bar is refreshed here, since Baue, which does it
// otherwise, is not reached.
void TUebersichtSeite::miNamenstagsuebersicht1Click()
{
    if (!m_detail)
        return;
    ::ErrorLogged = false;
    if (!NamenstagTabelleExistiert(DBPath)) {
        if (ui::MessageDlg(QStringLiteral("Das Namenstagsregister existiert noch nicht.\rMöchten Sie es jetzt "
                                          "erstellen lassen?"),
                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
            != ui::mrYes)
            return;
        miNamenstagsregister1Click();
    }
    NamenstagSuche.OK = false;
    {
        TNamenstagSucheF dialog(m_detail->QNamenstag, &m_main);
        ModalStatus = 56;
        ui::dialogs().execModal(dialog);
        ModalStatus = 0;
    }
    if (NamenstagSuche.OK)
        Baue([this] { m_detail->CreateNamenstagsuebersicht(); });
    else
        m_main.SetStatusBar();
}

// The days back are shown as a negative number whichever sign they are stored with: TageR 3 or -3
// together with Tage 5 gives [-3..5 Tage].
QString TUebersichtSeite::GetZeitraumText() const
{
    const int r = Vorausschau.TageR;
    return QStringLiteral("  [") + QString::number(r <= 0 ? r : -r) + QStringLiteral("..")
           + QString::number(Vorausschau.Tage) + QStringLiteral(" Tage]");
}

// ---- Links ---------------------------------------------------------------

void TUebersichtSeite::Purpur(QTextBrowser* edit, int start, int end)
{
    // A link the view draws is put into the text first, so that its colour
    // is merged over the link's look.
    if (edit == m_c.RichEditUebersicht && m_detail)
        m_detail->AbsatzLinksMarkieren(start);
    // The colour starts one character after start, so the character at start keeps its look. A
    // second cursor without a selection is then given to the view, which puts the caret at the
    // link and leaves no text selected.
    QTextCursor c(edit->document());
    c.setPosition(start + 1);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(kPurpur);
    c.mergeCharFormat(f);
    QTextCursor caret(edit->document());
    caret.setPosition(start);
    edit->setTextCursor(caret);
}

// links tells whether the left button was used. Another button still posts a pending change, but
// neither switches to the data page nor moves to the record.
void TUebersichtSeite::GeheZuAdresse(int nr, bool links)
{
    db::Query* q = m_krdb ? &m_krdb->QMain : (KRDB ? &KRDB->QMain : nullptr);
    if (!q)
        return;
    if (!q->Editing())
        m_main.SaveMainSQL();
    // A new record is posted even if nothing was typed, an existing one only when it was modified;
    // an unmodified edit is left as it is.
    if (q->State() == db::DataSetState::Insert || (q->State() == db::DataSetState::Edit && q->Modified())) {
        AdrPostByUser = true;
        q->Post(); // a refused post throws and ends the click
    }
    if (!links)
        return;
    m_main.ShowDataPage();
    if (q->Active() && !q->IsEmpty())
        q->Locate(QStringLiteral("nr"), nr);
}

// Handles a click on a link in the overview or the task list. The kind of link decides: actions
// open a program window, mail and web links go to the desktop, record links lead to the record in
// the window for its source. Only the left button opens something.
void TUebersichtSeite::LinkKlick(QTextBrowser* edit, bool aufgaben, int position, Qt::MouseButton button)
{
    guarded(810, QStringLiteral("Fehler beim Start des Hyperlinks."), Report::LogAndBox, [&] {
        EMailRec.EMail.clear();
        EMailRec.EMail2.clear();
        EMailRec.Internet.clear();
        EMailRec.Internet2.clear();
        EMailRec.Subject.clear();
        // Links are live only on these page types; on others a click ends here, after the mail
        // record has been emptied.
        if (UebersichtTyp != 1 && UebersichtTyp != 2 && UebersichtTyp != 5 && UebersichtTyp != 6)
            return;
        const TLinkSpan span = FindLinkSpan(*edit->document(), position);
        if (!span.valid() || span.text == QStringLiteral("?"))
            return;
        const bool links = button == Qt::LeftButton;
        switch (LinkArt(span.text)) {
        case TLinkArt::Keine:
            return;
        case TLinkArt::Aktion: {
            if (!links || aufgaben)
                return;
            Purpur(edit, span.start, span.end);
            // Indexed by the number AktionsLink returns, so the order must match its numbering and
            // that number must lie within 0 to 5. The second value is passed on to OeffneFenster.
            static constexpr std::pair<TFenster, int> kBefehle[] = {
                {TFenster::Optionen, 1}, {TFenster::Datensicherung, 0}, {TFenster::Protokoll, 0},
                {TFenster::MultiDBA, 0}, {TFenster::Ereignisse, 0},     {TFenster::Jahresuebersicht, 0}};
            const auto [fenster, arg] = kBefehle[AktionsLink(span.text)];
            OeffneFenster(m_main, fenster, arg);
            return;
        }
        case TLinkArt::EMail:
            EMailRec.EMail = span.text;
            if (links) {
                Purpur(edit, span.start, span.end);
                win::ShellOpenLink(MailToLink(span.text, QString()));
            }
            EMailRec.EMail.clear();
            return;
        case TLinkArt::Web:
            EMailRec.Internet = span.text;
            if (links) {
                Purpur(edit, span.start, span.end);
                OpenInternetAdresse(span.text);
            }
            EMailRec.Internet.clear();
            return;
        case TLinkArt::Datensatz:
            break;
        }
        const TDatensatzLink link = ParseDatensatzLink(span.text);
        // A number from 1 to kMDBAAnzahl names another database in MDBA; anything else, 0
        // included, means the program's own. Records of another database open in the viewer
        // windows, with their place handed over in DBPfad.
        const bool fremd = link.dbNr >= 1 && link.dbNr <= kMDBAAnzahl;
        // A page of the data folder used before a change of folder: its
        // numbers name records of that folder, not of this one.
        if (!fremd && m_detail && m_detail->SeitenOrdner() != DBPath)
            return;
        // eigen and viewer are the shared states of the normal window and of the viewer window.
        // Both get the number before the button is checked; which of the windows opens depends on
        // fremd.
        const auto oeffne = [&](TTerminVerwaltung& eigen, TTerminVerwaltung& viewer, TFenster h, TFenster hv) {
            eigen.GotoNr = link.nr;
            viewer.GotoNr = link.nr;
            if (fremd)
                viewer.DBPfad = MDBA[link.dbNr];
            if (!links)
                return;
            Purpur(edit, span.start, span.end);
            OeffneFenster(m_main, fremd ? hv : h);
        };
        // The task list reacts only to task records, and the overview in turn only to the three
        // sources below. A source named nowhere here does nothing.
        if (aufgaben) {
            if (link.quelle == QStringLiteral("LUMERIX:"))
                oeffne(TaskVerwaltung, TaskViewerVerwaltung, TFenster::Aufgaben, TFenster::AufgabenViewer);
            return;
        }
        if (link.quelle == QStringLiteral("MIRVELO:")) {
            AdressViewerVerwaltung.GotoNr = link.nr;
            if (fremd) {
                AdressViewerVerwaltung.DBPfad = MDBA[link.dbNr];
                if (links) {
                    Purpur(edit, span.start, span.end);
                    OeffneFenster(m_main, TFenster::AdressViewer);
                }
                return;
            }
            if (links)
                Purpur(edit, span.start, span.end);
            GeheZuAdresse(link.nr, links);
        } else if (link.quelle == QStringLiteral("KALVARO:")) {
            oeffne(TerminVerwaltung, TerminViewerVerwaltung, TFenster::Termine, TFenster::TerminViewer);
        } else if (link.quelle == QStringLiteral("VARNETH:")) {
            oeffne(NoteVerwaltung, NoteViewerVerwaltung, TFenster::Notizen, TFenster::NotizViewer);
        }
    });
    m_main.SetStatusBar();
}

// Sets cursor, tooltip and LetzterHinweis for the position under the mouse. All three are reset
// when no link is there, so no hint outlives its link. A mail or web address stays in EMailRec
// until the next move over one of the texts clears it.
void TUebersichtSeite::LinkHover(QTextBrowser* edit, int position)
{
    guarded(855, QStringLiteral("Fehler beim Ermitteln der Hyperlinks."), Report::LogAndBox, [&] {
        EMailRec.EMail.clear();
        EMailRec.EMail2.clear();
        EMailRec.Internet.clear();
        EMailRec.Internet2.clear();
        QString text;
        if (UebersichtTyp == 1 || UebersichtTyp == 2 || UebersichtTyp == 5 || UebersichtTyp == 6) {
            const TLinkSpan span = FindLinkSpan(*edit->document(), position);
            if (span.valid() && LinkArt(span.text, true) != TLinkArt::Keine)
                text = span.text;
        }
        QString hinweis;
        if (!text.isEmpty()) {
            const TLinkArt art = LinkArt(text, true);
            if (art == TLinkArt::Datensatz) {
                QString suffix;
                QString rest = text;
                if (text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']'))) {
                    // For a text with square brackets the sixth character is read as the database
                    // number, and the first ten characters are left out of the hint. A character
                    // that is not a digit gives 0 and with it the program's own folder.
                    const int d = text.mid(5, 1).toInt();
                    suffix = QStringLiteral("   [DATENBANK:  ")
                             + (d != 0 && d <= kMDBAAnzahl ? MDBA[d] : DBPath) + QLatin1Char(']');
                    rest = text.mid(10);
                }
                hinweis = QStringLiteral("Flinkfass!-Open:  ") + rest + suffix;
            } else {
                if (art == TLinkArt::EMail)
                    EMailRec.EMail = text;
                else if (art == TLinkArt::Web)
                    EMailRec.Internet = text;
                hinweis = !EMailRec.EMail.isEmpty() ? QStringLiteral("mailto:  ") + EMailRec.EMail : EMailRec.Internet;
            }
        }
        edit->viewport()->setCursor(text.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
        edit->viewport()->setToolTip(hinweis);
        LetzterHinweis = hinweis;
    });
}

void TUebersichtSeite::RichEditUebersichtMouseUp(int position, Qt::MouseButton button)
{
    LinkKlick(m_c.RichEditUebersicht, false, position, button);
}

void TUebersichtSeite::RichEditUebersichtMouseMove(int position)
{
    LinkHover(m_c.RichEditUebersicht, position);
}

void TUebersichtSeite::RichEditTaskMouseUp(int position, Qt::MouseButton button)
{
    LinkKlick(RichEditTask, true, position, button);
}

void TUebersichtSeite::RichEditTaskMouseMove(int position)
{
    LinkHover(RichEditTask, position);
}

// One filter serves all watched widgets: mouse events over the overview and the task list are
// sorted out first, the rest by widget and event type. It returns true, which stops the event, for
// hover moves over those two texts and for month keys that wrap the year; other events go on to
// the widget.
bool TUebersichtSeite::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse events look at the boxes: while the window is taken down
    // the filter still sees events of children whose boxes are gone.
    const bool maus = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove;
    const auto edit = [&]() -> QTextBrowser* {
        if (!maus)
            return nullptr;
        if (watched == m_c.RichEditUebersicht->viewport())
            return m_c.RichEditUebersicht;
        if (watched == RichEditTask->viewport())
            return RichEditTask;
        return nullptr;
    }();
    if (edit) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int pos = zeichenAn(edit, me->position().toPoint());
        if (event->type() == QEvent::MouseMove) {
            LinkHover(edit, pos);
            // The view's own hover handling (anchors, list markers) walks
            // every paragraph of the page on each move; the pages have
            // neither, and the cursor is set here. A drag still selects.
            if (me->buttons() == Qt::NoButton)
                return true;
        } else {
            LinkKlick(edit, edit == RichEditTask, pos, me->button());
        }
    } else if (watched == CBMonat && event->type() == QEvent::KeyPress) {
        if (CBMonatKeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
    } else if (watched == EditInfoListe && event->type() == QEvent::KeyRelease) {
        // Key release and not press: by then the field already holds the new text.
        EditInfoListeKeyUp();
    } else if (event->type() == QEvent::MouseButtonRelease && DBGrid2 && watched == DBGrid2->viewport()) {
        DBGrid2MouseUp(static_cast<QMouseEvent*>(event)->button());
    } else if (event->type() == QEvent::MouseMove && RichEditListe && watched == RichEditListe->viewport()) {
        RichEditListeMouseMove(zeichenAn(RichEditListe, static_cast<QMouseEvent*>(event)->position().toPoint()));
    } else if (watched == m_c.TaskTitel && event->type() == QEvent::MouseButtonDblClick) {
        Panel23DblClick();
    } else if (watched == PanelDetail1 && event->type() == QEvent::Resize) {
        SetDetailButtonWidths();
    } else if (watched == DBDGrid[0] && event->type() == QEvent::Resize) {
        // The columns share the grid's width: a wider window widens them.
        SetDetailGridColumnWidths();
    }
    return QObject::eventFilter(watched, event);
}

// ---- Search, save and print ------------------------------------------------

void TUebersichtSeite::miInGesamtUebersichtSuchen1Click()
{
    guarded(820, QStringLiteral("Fehler beim Aufruf der Textsuche."), Report::Box, [&] {
        if (m_c.PageControl1->currentIndex() != 0)
            m_c.PageControl1->setCurrentIndex(0);
        m_c.RichEditUebersicht->setFocus();
        // A new search starts at the top. The caret at 0 without a selection is also what
        // FindDialog1Find takes as the sign that the whole text has been covered.
        QTextCursor c = m_c.RichEditUebersicht->textCursor();
        c.setPosition(0);
        m_c.RichEditUebersicht->setTextCursor(c);
        // The find dialog stands at the main window's top right, clear of
        // the overview text; each "Weitersuchen" searches on from the match.
        QDialog dlg(&m_main);
        dlg.setObjectName(QStringLiteral("FindDialog1"));
        dlg.setWindowTitle(QStringLiteral("Suchen"));
        // Text and options are preset from the last search and written back at each click on the
        // button, which is where Weitersuchen gets them from.
        auto* text = new QLineEdit(m_suchText, &dlg);
        text->setObjectName(QStringLiteral("FindText"));
        auto* gross = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"), &dlg);
        gross->setObjectName(QStringLiteral("FindCase"));
        gross->setChecked(m_suchCase);
        auto* wort = new QCheckBox(QStringLiteral("Nur ganzes Wort"), &dlg);
        wort->setObjectName(QStringLiteral("FindWort"));
        wort->setChecked(m_suchWort);
        auto* weiter = new QPushButton(QStringLiteral("Weitersuchen"), &dlg);
        weiter->setObjectName(QStringLiteral("FindWeiter"));
        weiter->setDefault(true);
        auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), &dlg);
        auto* raster = new QGridLayout(&dlg);
        raster->addWidget(new QLabel(QStringLiteral("Suchen nach:"), &dlg), 0, 0);
        raster->addWidget(text, 0, 1);
        raster->addWidget(weiter, 0, 2);
        raster->addWidget(gross, 1, 1);
        raster->addWidget(abbrechen, 1, 2);
        raster->addWidget(wort, 2, 1);
        // The lambda refers to local variables, so the dialog has to run modally within this call.
        // Shown without waiting, it would use them after they are gone.
        connect(weiter, &QPushButton::clicked, &dlg, [&] {
            m_suchText = text->text();
            m_suchCase = gross->isChecked();
            m_suchWort = wort->isChecked();
            FindDialog1Find(m_suchText, m_suchCase, m_suchWort);
        });
        connect(abbrechen, &QPushButton::clicked, &dlg, &QDialog::reject);
        dlg.adjustSize();
        const QRect rahmen = m_main.frameGeometry();
        dlg.move(rahmen.x() + rahmen.width() - 370, rahmen.y() + 10);
        ui::dialogs().execModal(dlg);
    });
}

// Searches on from the end of the current selection, or from the top when nothing is selected.
// With the last match at 40 to 45 the next search starts at 45; if nothing follows, the user is
// asked, and after Yes the loop runs again from 0 and finds the match at 40 once more.
// m_wrapSearch marks that second round, so that it ends quietly without a match instead of asking
// again.
void TUebersichtSeite::FindDialog1Find(const QString& text, bool matchCase, bool wholeWord)
{
    if (text.isEmpty())
        return;
    guarded(825, QStringLiteral("Fehler in der Textsuche."), Report::Box, [&] {
        QTextBrowser* edit = RichEditTask->hasFocus() ? RichEditTask : m_c.RichEditUebersicht;
        // The engine is told to finish the page first, otherwise the search would miss text that
        // has not been written yet.
        if (edit == m_c.RichEditUebersicht && m_detail)
            m_detail->SeiteVervollstaendigen();
        QTextDocument::FindFlags flags;
        if (matchCase)
            flags |= QTextDocument::FindCaseSensitively;
        if (wholeWord)
            flags |= QTextDocument::FindWholeWords;
        const auto caretAufNull = [&] {
            QTextCursor c = m_c.RichEditUebersicht->textCursor();
            c.setPosition(0);
            m_c.RichEditUebersicht->setTextCursor(c);
        };
        for (;;) {
            const QTextCursor aktuell = edit->textCursor();
            const int start = aktuell.hasSelection() ? aktuell.selectionEnd() : 0;
            const QTextCursor gefunden = edit->document()->find(text, start, flags);
            if (!gefunden.isNull()) {
                edit->setFocus();
                edit->setTextCursor(gefunden);
                m_wrapSearch = false;
                break;
            }
            if (m_wrapSearch) {
                caretAufNull();
                m_wrapSearch = false;
                break;
            }
            // No selection and the caret at the start: the search has covered the whole text, so
            // there is no point in offering to go on from the beginning.
            if (m_c.RichEditUebersicht->textCursor().position() == 0 && !aktuell.hasSelection()) {
                ui::MessageDlg(QStringLiteral("Der Suchvorgang innerhalb des Dokuments ist abgeschlossen.\n"
                                              "Der gesuchte Begriff wurde nicht gefunden."),
                               ui::MsgKind::Information, ui::BtnOk);
                break;
            }
            const int antwort = ui::MessageDlg(QStringLiteral("Der Suchvorgang innerhalb des Dokuments ist "
                                                              "abgeschlossen.\nMöchten Sie am Beginn des Dokuments "
                                                              "fortfahren?"),
                                               ui::MsgKind::Information, ui::BtnYes | ui::BtnNo);
            caretAufNull();
            if (antwort != ui::mrYes) {
                m_wrapSearch = false;
                break;
            }
            m_wrapSearch = true;
        }
    });
    m_main.SetStatusBar();
}

// Returns true when the command must stop. was is the word that completes the message, such as
// gespeichert or gedruckt. Without an engine the answer is false, as there is no page that could
// be incomplete.
bool TUebersichtSeite::NichtGanz(const QString& was)
{
    if (!m_detail || (!m_detail->SeiteAbgebrochen() && !m_detail->SeiteUnvollstaendig()))
        return false;
    ui::MessageDlg(QStringLiteral("Die Übersicht ist nicht vollständig erstellt worden und kann nicht ") + was
                       + QStringLiteral(" werden.\nBitte erstellen Sie die Übersicht erneut."),
                   ui::MsgKind::Warning, ui::BtnOk);
    return true;
}

void TUebersichtSeite::miSpeichernunter1Click()
{
    guarded(705, QStringLiteral("Fehler beim Speichern der Gesamtübersicht."), Report::Box, [&] {
        // A page that will not become whole is refused before its file is asked for.
        if (m_detail && m_detail->SeiteAbgebrochen() && NichtGanz(QStringLiteral("gespeichert")))
            return;
        QString datei = ui::dialogs().saveFileName(&m_main, QStringLiteral("Gesamtübersicht speichern unter"), QString(),
                                                   QStringLiteral("Rich Text Format (*.rtf)"));
        if (datei.isEmpty())
            return;
        if (!datei.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive))
            datei += QStringLiteral(".rtf");
        QString fehler;
        if (m_detail) {
            // Finish, check, then mark the links: the file is written from the document, and links
            // merely drawn by the view would be missing from it. The check is needed again because
            // the page can still be incomplete after the attempt to finish it.
            m_detail->SeiteVervollstaendigen();
            if (NichtGanz(QStringLiteral("gespeichert")))
                return;
            m_detail->LinksMarkieren();
        }
        // SaveToFile reports a failure by its return value; the exception hands the text over to
        // guarded, which tells the user.
        if (!win::SaveToFile(datei, ui::WriteRtf(*m_c.RichEditUebersicht->document(), QColor(Qt::black)), &fehler))
            throw std::runtime_error(fehler.toStdString());
    });
}

// vorher runs only once the print dialog is accepted, so a cancelled print leaves the document
// unchanged. A filled PdfZiel turns the output into a PDF file of that name, yet the dialog is
// still shown.
void TUebersichtSeite::Drucke(QTextDocument& doc, const QString& titel, const std::function<void()>& vorher)
{
    QPrinter printer;
    printer.setDocName(titel);
    if (!PdfZiel.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfZiel);
    }
    QPrintDialog dialog(&printer, &m_main);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (ui::dialogs().execModal(dialog) != QDialog::Accepted)
        return;
    if (vorher)
        vorher();
    doc.print(&printer);
}

void TUebersichtSeite::miGesamtbericht1Click()
{
    if (m_c.PageControl1->currentIndex() != 0)
        m_c.PageControl1->setCurrentIndex(0);
    m_c.RichEditUebersicht->setFocus();
    if (m_detail)
        m_detail->SeiteVervollstaendigen();
    if (NichtGanz(QStringLiteral("gedruckt")))
        return;
    // Printing works from the document and not from the view, so the links have to be put into the
    // text beforehand.
    Drucke(*m_c.RichEditUebersicht->document(), QStringLiteral("Mirvelo - Ereignisübersicht"), [this] {
        if (m_detail)
            m_detail->LinksMarkieren();
    });
}

void TUebersichtSeite::miAufgabenliste1Click()
{
    Drucke(*RichEditTask->document(), QStringLiteral("Mirvelo - Aufgabenliste"));
}

// ---- Detail page ----------------------------------------------------------

void TUebersichtSeite::SetDetailButtonCaptions()
{
    guarded(655, QStringLiteral("Fehler beim Setzen der Detailbutton-Überschriften."), Report::Box, [&] {
        // The part of an entry before the equals sign is the field name from which the caption is
        // made. value(i) gives an empty string for a missing entry, so a shorter list does not run
        // out of range.
        for (int i = 0; i < 8; ++i)
            SPDetail[i]->setText(FeldNameToCaption(DatumsFeldListe.value(i).section(QLatin1Char('='), 0, 0)));
    });
}

void TUebersichtSeite::SetDetailButtonWidths()
{
    guarded(660, QStringLiteral("Fehler beim Setzen der Detailbuttongröße."), Report::Box, [&] {
        // A panel 816 wide gives (816 - 16) / 8 = 100 for each button: button 3 starts at 308 and
        // is 99 wide, which leaves one pixel to its neighbour. The max keeps the width at 1 or
        // more on a very narrow panel.
        const int w = int(std::nearbyint((PanelDetail1->width() - 16) / 8.0));
        for (int i = 0; i < 8; ++i)
            SPDetail[i]->setGeometry(w * i + 8, 2, std::max(w - 1, 1), PanelDetail1->height() - 4);
    });
}

void TUebersichtSeite::SetDetailGridColumnWidths()
{
    guarded(665, QStringLiteral("Fehler beim Setzen der DBDGrid-Spalten."), Report::LogAndBox, [&] {
        // Widths by weight; on a narrow window the date, weekday and age
        // columns keep the width of their title and values, and the text
        // columns at the end (e-mail first) give the room for it.
        const double w = DBDGrid[0]->width() - 26;
        for (int g = 0; g < 3; ++g) {
            ui::DataSetModel* m = m_gridModels[g];
            if (!m)
                continue;
            QFont fett = DBDGrid[g]->font();
            fett.setBold(true);
            const QFontMetrics werte(DBDGrid[g]->font());
            const QFontMetrics fettWerte(fett);
            QFont kopfFont = DBDGrid[g]->horizontalHeader()->font();
            kopfFont.setBold(true);
            const QFontMetrics kopf(kopfFont);
            struct Breite {
                int spalte, breite;
                bool text;
            };
            std::vector<Breite> breiten;
            int fehlt = 0;
            for (const Spalte& s : kDetailSpalten) {
                const int c = m->ColumnOfField(QString::fromLatin1(s.feld));
                if (c < 0 || s.gewicht <= 0)
                    continue;
                int b = int(std::nearbyint(w * s.gewicht / 756.0));
                // A column with a sample value gets at least the room for the wider of sample and
                // title, plus 12 pixels. If its share is 38 and 50 are needed, it takes 50 and
                // adds 12 to fehlt.
                if (s.muster) {
                    const QString titel = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                    const int noetig = std::max((s.fett ? fettWerte : werte).horizontalAdvance(QLatin1String(s.muster)),
                                                kopf.horizontalAdvance(titel)) + 12;
                    if (noetig > b) {
                        fehlt += noetig - b;
                        b = noetig;
                    }
                }
                breiten.push_back({c, b, s.muster == nullptr});
            }
            // Takes what is missing from the text columns, last one first. With fehlt at 80, email
            // shrinks from 125 to 60 and gives 65, wohnort is skipped, and name goes from 140 to
            // 125 for the other 15. Once the text columns are down to their minimum the rest of
            // fehlt stays uncovered, and the columns together exceed the planned width.
            for (auto it = breiten.rbegin(); it != breiten.rend() && fehlt > 0; ++it) {
                if (!it->text)
                    continue;
                const int abgabe = std::clamp(it->breite - kTextSpalteMin, 0, fehlt);
                it->breite -= abgabe;
                fehlt -= abgabe;
            }
            for (const Breite& b : breiten)
                m->SetColumnWidth(b.spalte, b.breite);
            ui::ApplyColumnLayout(*DBDGrid[g], *m);
        }
    });
}

namespace {

// Colours the columns of one grid. An empty grid stays plain in the base colour; otherwise the
// alternating contrast is applied first and the user's own column colours after it, so these win
// where a column has both.
void gitterFarben(ui::DataSetModel& m, int anzahl)
{
    const QColor fenster = QApplication::palette().color(QPalette::Base);
    if (anzahl <= 0) {
        for (int c = 0; c < m.columnCount(); ++c)
            m.SetColumnColor(c, fenster);
        return;
    }
    ui::AlternateColumnColors(m, 1, fenster, GridColors.UseGridColorKontrast, ui::ToQColor(GridColors.Kontrastfarbe));
    if (!GridColors.UseGridColorDetail)
        return;
    const std::pair<const char*, TColor> farben[] = {
        {"Jahrestag", GridColors.Jahrestag}, {"Wochentag", GridColors.Wochentag}, {"geburtstag", GridColors.Datum},
        {"AmTag", GridColors.Datum},         {"Vollendet", GridColors.Vollendet}, {"Naechster", GridColors.Naechster}};
    for (const auto& [feld, farbe] : farben) {
        const int c = m.ColumnOfField(QString::fromLatin1(feld));
        if (c >= 0)
            m.SetColumnColor(c, ui::ToQColor(farbe));
    }
}

} // namespace

// Gives the three grids new models for the checked button: i picks the set of queries and the
// counts, g the grid. All three queries of the set must exist, since they are dereferenced at
// once. An old model is released only after its grid has the new one.
void TUebersichtSeite::SetDetailDatasets()
{
    if (!m_detail)
        return;
    guarded(680, QStringLiteral("Fehler beim Setzen der DBDGrid-Dataset."), Report::LogAndBox, [&] {
        const int i = FindDetailButton();
        const TDetailQuerySatz& satz = DetailQueries[i];
        db::Query* quellen[] = {satz.H, satz.V, satz.M};
        for (int g = 0; g < 3; ++g) {
            auto* m = new ui::DataSetModel(*quellen[g], this);
            std::vector<ui::DataSetModel::Column> spalten;
            for (const Spalte& s : kDetailSpalten) {
                ui::DataSetModel::Column c;
                c.field = QString::fromLatin1(s.feld);
                // The fixed title of this column is replaced by the caption of the checked button,
                // which names the date field the grids show.
                c.title = c.field == QStringLiteral("geburtstag") ? SPDetail[i]->text() : QString::fromUtf8(s.titel);
                c.fontStyle = s.fett ? 8 : 0;
                if (s.zentriert)
                    c.alignment = Qt::AlignCenter;
                c.visible = s.gewicht > 0;
                c.width = std::max(s.gewicht, 20);
                spalten.push_back(c);
            }
            if (g == 2) {
                ui::DataSetModel::Column email2;
                email2.field = QStringLiteral("email2");
                email2.visible = false;
                ui::DataSetModel::Column nr;
                nr.field = QStringLiteral("nr");
                nr.visible = false;
                spalten.push_back(email2);
                spalten.push_back(nr);
            }
            m->SetColumns(spalten);
            gitterFarben(*m, DetailAnzahl[i][g]);
            DBDGrid[g]->setModel(m);
            ui::ApplyColumnLayout(*DBDGrid[g], *m);
            connect(m, &ui::DataSetModel::currentRowChanged, this, [this] { SetEMailRec(); });
            if (m_gridModels[g])
                m_gridModels[g]->deleteLater();
            m_gridModels[g] = m;
        }
        // New models start with the title from kDetailSpalten, so the one set last through
        // SetNaechsterTitel is put back.
        const int naechster = m_gridModels[2]->ColumnOfField(QStringLiteral("Naechster"));
        if (naechster >= 0)
            m_gridModels[2]->SetTitle(naechster, m_naechsterTitel);
    });
    SetDetailGridColumnWidths();
}

// A click on a checkable button toggles it, so clicking the active one would switch it off;
// setting all eight states anew keeps exactly one on. This has to happen before the calls below,
// which ask FindDetailButton for the index.
void TUebersichtSeite::SPDetail0Click(int index)
{
    for (int i = 0; i < 8; ++i) {
        SPDetail[i]->setChecked(i == index);
        QFont f = SPDetail[i]->font();
        f.setBold(i == index);
        SPDetail[i]->setFont(f);
    }
    SetDetailDatasets();
    SetGALabels();
    if (m_detail)
        m_detail->GotoTodayInDetailMonth();
    SetDetailGridHints();
}

// Rebuilds the month's data only. The box counts months from 0, the engine from 1.
// SetDetailDatasets follows the build, because it reads the new counts to colour the grids.
void TUebersichtSeite::CBMonatChange()
{
    if (!m_detail)
        return;
    Sanduhr sanduhr;
    m_detail->SetDetailMonatsMuster(CBMonat->currentIndex() + 1);
    m_detail->BuildMonatsEreignisse();
    m_detail->GotoTodayInDetailMonth();
    SetDetailDatasets();
    SetDetailGridHints();
}

void TUebersichtSeite::CBJahrChange()
{
    // Stored first, so that the rebuild started by CBMonatChange finds the new year.
    DetailJahr = CBJahr->currentText().toInt();
    CBMonatChange();
}

// Lets the arrow keys run past the ends of the month list. Down or right on December selects
// January and moves the year box one entry on; up or left on January does the reverse. True makes
// the event filter swallow the key, as the box would otherwise move the month once more. Other
// keys return false and take their normal way.
bool TUebersichtSeite::CBMonatKeyDown(int key)
{
    const int monat = CBMonat->currentIndex();
    int schritt = 0;
    if ((key == Qt::Key_Down || key == Qt::Key_Right) && monat == 11)
        schritt = 1;
    else if ((key == Qt::Key_Up || key == Qt::Key_Left) && monat == 0)
        schritt = -1;
    if (schritt == 0)
        return false;
    CBMonat->setCurrentIndex(schritt > 0 ? 0 : 11);
    const int jahr = CBJahr->currentIndex() + schritt;
    if (jahr >= 0 && jahr < CBJahr->count()) {
        CBJahr->setCurrentIndex(jahr);
        DetailJahr = CBJahr->currentText().toInt();
    }
    // Setting an index in code does not emit activated, so the rebuild has to be called by hand.
    CBMonatChange();
    return true;
}

void TUebersichtSeite::DBDGrid1DblClick(int grid)
{
    guarded(720, QStringLiteral("Fehler beim Einstellen des Datensatzes."), Report::Box, [&] {
        ui::DataSetModel* m = m_gridModels[grid];
        if (!m || !m->DataSet().Active() || m->DataSet().IsEmpty())
            return;
        const QModelIndex index = DBDGrid[grid]->currentIndex();
        if (index.isValid())
            m->DataSet().SetRecNo(index.row() + 1);
        // Read before the page change, the post and the list reset, since the grid's current
        // record may move during them.
        const int nr = m->DataSet().FieldByName(QStringLiteral("nr")).AsInteger();
        m_main.ShowDataPage();
        db::Query* q = KRDB ? &KRDB->QMain : nullptr;
        if (!q)
            return;
        if (q->Editing()) {
            // Both exceptions mean that the post was called off, so the command ends without a
            // message; any other one reaches guarded and is reported.
            try {
                AdrPostByUser = true;
                q->Post();
            } catch (const EAbort&) {
                return;
            } catch (const db::SilentAbort&) {
                return; // the user kept the record in edit
            }
        }
        // The full address list is asked for before the lookup, because Locate finds only records
        // the query holds.
        if (TAdressListe* liste = m_main.AdressListe())
            liste->ShowAllAddresses(0);
        if (q->Active() && !q->IsEmpty())
            q->Locate(QStringLiteral("nr"), nr);
    });
}

// Returns 0 to 2, or -1 when the detail page is not in front or no grid has the focus. The
// window's focusWidget keeps naming its last focus child while the window is inactive, unlike
// QApplication::focusWidget, so the answer also holds while another window is in front.
int TUebersichtSeite::DetailGridMitFokus() const
{
    if (!m_c.PageControl1 || m_c.PageControl1->currentWidget() != m_c.TabDetail)
        return -1;
    const QWidget* fokus = m_c.PageControl1->window()->focusWidget();
    for (int g = 0; g < int(DBDGrid.size()); ++g)
        if (DBDGrid[g] && fokus == DBDGrid[g])
            return g;
    return -1;
}

void TUebersichtSeite::SetDetailGridHints()
{
    guarded(700, QStringLiteral("Fehler beim Setzen der DBDGrid-Hinweise."), Report::Box, [&] {
        // Button caption, month and year all go into the hints, so this has to run again after a
        // change of any of them.
        const QString c = UpperCaseUmlaut(SPDetail[FindDetailButton()]->text());
        DBDGrid[0]->setToolTip(QStringLiteral("Heutige Jahrestage im Datenfeld ") + c);
        DBDGrid[1]->setToolTip(QStringLiteral("Jahrestage im Vorausschauzeitraum  [") + QString::number(Vorausschau.Tage)
                               + QStringLiteral(" Tage] -  Aktives Datenfeld: ") + c);
        DBDGrid[2]->setToolTip(QStringLiteral("Jahrestage für den Zeitraum:  \"") + CBMonat->currentText()
                               + QStringLiteral(" - ") + CBJahr->currentText() + QStringLiteral("\"     Aktives Datenfeld: ")
                               + c);
    });
}

// ---- IDetailHost -----------------------------------------------------------

void TUebersichtSeite::SetGALabels()
{
    guarded(690, QStringLiteral("Fehler beim Setzen der GA-Labels."), Report::Box, [&] {
        const int i = FindDetailButton();
        for (int g = 0; g < 3; ++g) {
            const int n = DetailAnzahl[i][g];
            GALabel[g]->setText(QString::number(n) + (n == 1 ? QStringLiteral(" Jahrestag") : QStringLiteral(" Jahrestage")));
        }
    });
}

// Fills the shared mail record from the grid that has the focus. If none has it, or the focused
// one is closed or empty, the main window's own SetEMailRec does it instead.
void TUebersichtSeite::SetEMailRec()
{
    for (int g = 0; g < 3; ++g) {
        if (!DBDGrid[g]->hasFocus() || !m_gridModels[g])
            continue;
        db::DataSet& ds = m_gridModels[g]->DataSet();
        if (!ds.Active() || ds.IsEmpty())
            break;
        EMailRec.EMail = ds.FieldByName(QStringLiteral("email")).AsString();
        EMailRec.EMail2 = ds.FieldByName(QStringLiteral("email2")).AsString();
        EMailRec.Internet = ds.FieldByName(QStringLiteral("internet")).AsString();
        EMailRec.Internet2 = ds.FieldByName(QStringLiteral("internet2")).AsString();
        return;
    }
    m_main.SetEMailRec();
}

// Returns 0 when no button is checked, so the result can always serve as an index.
int TUebersichtSeite::FindDetailButton()
{
    int gefunden = 0;
    for (int i = 0; i < 8; ++i)
        if (SPDetail[i]->isChecked())
            gefunden = i;
    return gefunden;
}

void TUebersichtSeite::SetDetailCaptions(const QString& g1, const QString& g2, const QString& g3,
                                         const QString& labelJahr)
{
    GLabel[0]->setText(g1);
    GLabel[1]->setText(g2);
    GLabel[2]->setText(g3);
    LabelJahr->setText(labelJahr);
}

// monat runs from 1 to 12, the box from 0 to 11. The grids are not rebuilt by this.
void TUebersichtSeite::SetDetailMonat(int monat)
{
    CBMonat->setCurrentIndex(monat - 1);
}

void TUebersichtSeite::SetDetailJahre(const QStringList& jahre, int index)
{
    CBJahr->clear();
    CBJahr->addItems(jahre);
    CBJahr->setCurrentIndex(index);
}

int TUebersichtSeite::DetailMonat() const
{
    return CBMonat->currentIndex() + 1;
}

// An empty or unreadable year box gives 0 from toInt; the current year then stands in for it.
int TUebersichtSeite::DetailMonatJahr() const
{
    const int jahr = CBJahr->currentText().toInt();
    return jahr > 0 ? jahr : win::Today().year();
}

// The title is kept as well as set, because the models are replaced at each button change and
// SetDetailDatasets has to restore it.
void TUebersichtSeite::SetNaechsterTitel(const QString& titel)
{
    m_naechsterTitel = titel;
    if (m_gridModels[2]) {
        const int c = m_gridModels[2]->ColumnOfField(QStringLiteral("Naechster"));
        if (c >= 0)
            m_gridModels[2]->SetTitle(c, titel);
    }
}

void TUebersichtSeite::SetMonatGridAlwaysShowSelection(bool on)
{
    DBDGrid[2]->setProperty("alwaysShowSelection", on);
}

// The leading :: picks the global flag. Without it the name would mean this method itself.
bool TUebersichtSeite::ErrorLogged() const
{
    return ::ErrorLogged;
}

bool TUebersichtSeite::UebersichtSeiteAktiv() const
{
    return m_c.PageControl1->currentIndex() == 0;
}

bool TUebersichtSeite::IsShown() const
{
    return m_main.IsShown();
}

// bereit false takes the page out of its view for writing, true brings it back. The calls belong
// together, as the view stays disabled in between.
void TUebersichtSeite::SetUebersichtBereit(bool aufgaben, bool bereit, bool fokus)
{
    QTextBrowser* edit = aufgaben ? RichEditTask : m_c.RichEditUebersicht;
    // The progress window shows once the program has started; it closes
    // with the page however the writing ended.
    if (bereit && ProgressF)
        ProgressF->close();
    ZeigeText(edit, bereit, fokus);
}

// Shows the overview without closing the progress window, unlike SetUebersichtBereit with bereit
// set.
void TUebersichtSeite::SetUebersichtErsteSeite(bool fokus)
{
    ZeigeText(m_c.RichEditUebersicht, true, fokus);
}

void TUebersichtSeite::UebersichtVollstaendig()
{
    // The status bar counts the entries of the whole page.
    m_main.SetStatusBar();
}

void TUebersichtSeite::ZeigeText(QTextBrowser* edit, bool bereit, bool fokus)
{
    // The engine's page is written while no view shows it: a view lays out
    // every change of its document at once, and moving its caret back to the
    // start lays the text out up to the old place. Shown again, the view
    // lays out the first screen and the event loop the rest, a part at a
    // time, so a long page does not hold up the window.
    QTextDocument* seite = !m_detail                       ? nullptr
                           : edit == m_c.RichEditUebersicht ? m_detail->Uebersicht()
                           : edit == RichEditTask           ? m_detail->Aufgaben()
                                                            : nullptr;
    edit->setEnabled(bereit);
    edit->setUpdatesEnabled(bereit);
    if (!bereit) {
        // Given null, a Qt text view makes itself an empty document, so it still has one while the
        // engine writes to its own.
        if (seite && edit->document() == seite)
            edit->setDocument(nullptr);
        if (m_main.IsShown() && !ProgressF)
            CreateProgressForm(&m_main);
        return;
    }
    if (seite && edit->document() != seite) {
        // A view given a document puts its caret at the start.
        edit->setDocument(seite);
    } else {
        // The view already holds the page: a fresh cursor stands at position 0 and takes it back
        // to the start without a selection.
        QTextCursor c(edit->document());
        edit->setTextCursor(c);
    }
    if (fokus && m_main.IsShown())
        edit->setFocus();
}

void TUebersichtSeite::SetAufgabenTitel(const QString& caption, bool rot)
{
    if (!m_c.TaskTitel)
        return;
    m_c.TaskTitel->setText(caption);
    m_c.TaskTitel->setStyleSheet(rot ? QStringLiteral("background: red; color: white;")
                                     : QStringLiteral("background: palette(highlight); color: white;"));
}

// ---- Info panel -----------------------------------------------------------

void TUebersichtSeite::Kalender(bool termine)
{
    if (!m_detail)
        return;
    const QDate gewaehlt = m_c.MonthCalendar1->selectedDate();
    // Signed distance from today, negative for a day in the past. 1000 days either way are still
    // accepted, 1001 are refused.
    const int d = int(win::Today().daysTo(gewaehlt));
    if (d > 1000 || d < -1000) {
        ui::MessageDlg(QStringLiteral("Das Datum für den Übersichtszeitraum muss sich innerhalb von max. +/-1000 Tagen "
                                      "ab Heute befinden.\nDas gewählte Datum befindet sich aber mit ")
                           + QString::number(d)
                           + QStringLiteral(" Tagen ausserhalb des gültigen Bereiches.\n\nDie Übersicht kann deshalb "
                                            "nich erstellt werden."),
                       ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    UebersichtDatum = QDateTime(gewaehlt, win::Now().time());
    // Tells miEreignisse1Click to keep the day set here. Choosing today clears the flag, and the
    // overview follows the running date again.
    Vorausschau.Simuliert = gewaehlt != win::Today();
    m_detail->SetVorausschauTage(UebersichtDatum);
    m_detail->SetRueckschauTage(UebersichtDatum);
    if (termine)
        miAktuelleTermine1Click();
    else
        miEreignisse1Click();
}

void TUebersichtSeite::pmiErstelleUebersicht1Click()
{
    Kalender(false);
}

void TUebersichtSeite::pmiErstelleTermine1Click()
{
    Kalender(true);
}

void TUebersichtSeite::pmiGehezuHeute1Click()
{
    m_c.MonthCalendar1->setSelectedDate(win::Today());
}

// An emptied field needs no waiting for more letters, so its filter is lifted after 10 ms instead
// of 800.
void TUebersichtSeite::EditInfoListeKeyUp()
{
    TimerInfoListe->stop();
    if (EditInfoListe->text().isEmpty())
        TimerInfoListe->setInterval(10);
    TimerInfoListe->start();
}

void TUebersichtSeite::TimerInfoListeTimer()
{
    TimerInfoListe->stop();
    guarded(814, QStringLiteral("Fehler beim Filtern der Namensliste."), Report::LogAndBox, [&] {
        db::Query* q = m_krdb ? &m_krdb->QNamen : (KRDB ? &KRDB->QNamen : nullptr);
        if (!q)
            return;
        const QString text = EditInfoListe->text();
        if (!text.isEmpty() && q->Active()) {
            // Each enabled field gives one condition. Typing Hub with Nachname and Firma enabled
            // finds the records in which either begins with Hub. Stars typed by the user are
            // removed first, so ab*c is searched as abc*.
            QStringList bedingungen;
            const std::pair<bool, const char*> felder[] = {{Optionen.InfoPanelFilterNachname, "Nachname"},
                                                           {Optionen.InfoPanelFilterVorname, "Vorname"},
                                                           {Optionen.InfoPanelFilterFirma, "Firma"}};
            // The typed text is a literal of its own: a quote or a star in
            // it matches itself, the trailing star makes it "begins with".
            for (const auto& [an, feld] : felder)
                if (an)
                    bedingungen << QStringLiteral("(%1 = %2)")
                                       .arg(QLatin1String(feld),
                                            db::FilterLiteral(QString(text).replace(QLatin1Char('*'), QString())
                                                              + QLatin1Char('*')));
            q->SetFilterOptions({true, false});
            q->SetFilter(bedingungen.join(QStringLiteral(" OR ")));
            q->SetFiltered(true);
        } else {
            q->SetFilter(QString());
            q->SetFiltered(false);
        }
        TimerInfoListe->setInterval(800);
        // The heading shows the count after filtering; a closed query counts as 0.
        m_c.Panel29->setText(QStringLiteral("Namensliste  [") + QString::number(q->Active() ? q->RecordCount() : 0)
                             + QLatin1Char(']'));
    });
    // Also reached when the block above returned early or failed, so the 10 ms of an emptied field
    // do not stay in force.
    TimerInfoListe->setInterval(800);
}

// Writes the name list as text, one paragraph for each entry in the sorted order kept in
// Listen.NamensListeAnzeige. Paragraph n therefore belongs to entry n, which RichEditListeMouseUp
// relies on to find the record number.
void TUebersichtSeite::FillNamenslisteText()
{
    // Only while the name list is part of the info panel.
    if (!Optionen.InfoPanelListe)
        return;
    m_namenslisteVeraltet = false;
    QStringList anzeige = NamensListe;
    anzeige.sort(Qt::CaseInsensitive);
    Listen.NamensListeAnzeige = anzeige;
    QTextDocument* doc = RichEditListe->document();
    doc->clear();
    QTextCursor c(doc);
    for (int i = 0; i < anzeige.size(); ++i) {
        // A cleared document already has one empty paragraph, so the first entry must not add
        // another; the rows would be off by one.
        if (i > 0)
            c.insertBlock();
        // An entry holds the name, a colon and the record number: Huber, Anna:27 shows as Huber,
        // Anna. Without a colon lastIndexOf gives -1, and left(-1) returns the whole entry.
        const QString& zeile = anzeige[i];
        c.insertText(QStringLiteral(" ") + kLinkAuf + OhneLinkZeichen(zeile.left(zeile.lastIndexOf(QLatin1Char(':'))))
                     + kLinkZu);
    }
    if (anzeige.isEmpty())
        c.insertText(EditInfoListe->text().isEmpty() ? QStringLiteral(" Keine Einträge vorhanden.")
                                                     : QStringLiteral(" Keine Einträge ermittelt."));
    m_c.Panel29->setText(QStringLiteral("Namensliste  [") + QString::number(anzeige.size()) + QLatin1Char(']'));
    if (Optionen.HyperlinkNamensListe)
        FormatHyperlinks(*doc, true);
}

void TUebersichtSeite::RichEditListeMouseUp(int position, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    try {
        NamenslisteBereit();
        const TLinkSpan span = FindLinkSpan(*RichEditListe->document(), position);
        if (!span.valid() || span.text.trimmed().isEmpty())
            return;
        const int zeile = RichEditListe->document()->findBlock(position).blockNumber();
        if (zeile < 0 || zeile >= Listen.NamensListeAnzeige.size())
            return;
        // A name may hold a colon itself: the number follows the last one.
        const QString text = Listen.NamensListeAnzeige.at(zeile);
        // Huber: Anna:27 gives 27. At most ten characters after the colon are read.
        const int nr = DigitsToInt(text.mid(text.lastIndexOf(QLatin1Char(':')) + 1).left(10));
        Purpur(RichEditListe, span.start, span.end);
        GeheZuAdresse(nr, true);
        m_main.SetStatusBar();
    } catch (...) {
        // A refused post leaves the list as it is.
    }
}

void TUebersichtSeite::RichEditListeMouseMove(int position)
{
    // Any span is a name here, whatever page the overview shows.
    QString name;
    guarded(815, QStringLiteral("Fehler beim Auswerten des Hyperlinks."), Report::LogAndBox, [&] {
        name = FindLinkSpan(*RichEditListe->document(), position).text;
    });
    RichEditListe->viewport()->setCursor(name.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    RichEditListe->viewport()->setToolTip(QString());
    // The hint goes to the status bar only.
    LetzterHinweis = name.isEmpty() ? QString() : QStringLiteral("Open:  ") + name;
    RichEditListe->viewport()->setStatusTip(LetzterHinweis);
}

// The grid's row is carried over to the query first, with 1 added because records count from 1.
// Any button posts a pending edit through GeheZuAdresse, but only the left one goes to the
// address.
void TUebersichtSeite::DBGrid2MouseUp(Qt::MouseButton button)
{
    try {
        db::Query* namen = m_krdb ? &m_krdb->QNamen : (KRDB ? &KRDB->QNamen : nullptr);
        if (!namen || !namen->Active() || namen->IsEmpty())
            return;
        const QModelIndex index = DBGrid2->currentIndex();
        if (index.isValid())
            namen->SetRecNo(index.row() + 1);
        const int nr = namen->FieldByName(QStringLiteral("Nr")).AsInteger();
        GeheZuAdresse(nr, button == Qt::LeftButton);
        m_main.SetStatusBar();
    } catch (...) {
        // A refused post or a vanished record leaves the list as it is.
    }
}

// ---- Task panel -----------------------------------------------------------

void TUebersichtSeite::SPTaskMinimizeClick()
{
    // The sizes stand for the pages above and the panel, in this order, and add up to the
    // splitter's height.
    const int gesamt = m_c.TaskSplitter->height();
    m_c.TaskSplitter->setSizes({gesamt - 33, 33});
}

void TUebersichtSeite::SPTaskMaximizeClick()
{
    // The pages above give way whole, however much room they would like.
    const int gesamt = m_c.TaskSplitter->height();
    // A collapsible pane may go down to 0; otherwise Qt would hold it at its minimum size and the
    // panel could not fill the splitter.
    m_c.TaskSplitter->setCollapsible(0, true);
    m_c.TaskSplitter->setSizes({0, gesamt});
}

void TUebersichtSeite::SPTaskCloseClick()
{
    m_c.TaskPanel->hide();
}

// Restores the remembered height if it leaves enough room on both sides. In a splitter 600 high,
// 200 gives 400 and 200, while 520 is not below 500 and falls back to 470 and 130. The fallback is
// then remembered as the new height.
void TUebersichtSeite::SPTaskTileClick()
{
    const int gesamt = m_c.TaskSplitter->height();
    if (TaskPanelHeight > 50 && TaskPanelHeight < gesamt - 100) {
        m_c.TaskSplitter->setSizes({gesamt - TaskPanelHeight, TaskPanelHeight});
    } else {
        m_c.TaskSplitter->setSizes({gesamt - kTaskPanelHoehe, kTaskPanelHoehe});
        TaskPanelHeight = kTaskPanelHoehe;
    }
}
