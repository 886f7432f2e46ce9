/*
 * Builds the main window, ties it to the address query and controls the order in which the
 * program's parts come and go. CreateMainWindowAndModules makes the window first and then attaches
 * the modules to it, and TProgramm::Freigeben takes them apart again. The editor fields and the
 * list both work on the one query that QMain returns: a data binding serves the fields, a model
 * serves the list, and row changes run both ways between list and query. QMain is null while there
 * is no address module, so the code here tests it before use.
 */
#include "mainwindow/Main.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "admin/AdminDialoge.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ReminderForm.h"
#include "mainwindow/MainSuche.h"
#include "mainwindow/MainViewer.h"
#include "mainwindow/ProgrammHooks.h"
#include "mainwindow/MainUebersicht.h"
#include "mainwindow/MirveloIcon.h"
#include "mainwindow/ProgramStart.h"
#include "platform/teile/Teile.h"
#include "mainwindow/MainDatenbank.h"
#include "mainwindow/MainExportImport.h"
#include "overview/DaMoDetail.h"
#include "overview/DaMoMultiDBA.h"
#include "platform/ipc/WindowMessages.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/SeitenAnsicht.h"

// A guarded pointer: it becomes null by itself when the window is destroyed.
QPointer<TKR1F> KR1F;

namespace {

// Rows the address list shows however low the window is made.
constexpr int kListenZeilen = 8;

QFrame* panel(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

TKR1F::TKR1F(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("KR1F"));
    // Set before anything is built, so code that runs during BuildForm and FormCreate already
    // finds the window.
    KR1F = this;
    // The icon of the program, its windows and its tray entry.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(MirveloIcon());
    setWindowIcon(QApplication::windowIcon());
    BuildForm();
    WireAdminBefehle();
    FormCreate();
}

// Everything that points from outside into the window, or from the window into the modules, is
// released here. The base class deletes the remaining child widgets only after this body, which is
// why DetachAdressModul can still take the model away from the grid.
TKR1F::~TKR1F()
{
    m_statusKeys.Reset();
    ui::FensterAbbau(this);
    if (m_uebersichtSeite)
        m_uebersichtSeite->DetachDetail();
    DetachAdressModul();
    RemoveTrayIcon();
}

// Searches the whole tree of children by object name and gives null when no action has that name.
// Renaming an action therefore breaks its lookups without an error from the compiler.
QAction* TKR1F::action(const char* name) const
{
    return findChild<QAction*>(QLatin1String(name));
}

void TKR1F::BuildForm()
{
    resize(1024, 740);
    // Month and day names of the calendar and the like in German, whatever
    // the machine is set to.
    setLocale(QLocale(QLocale::German, QLocale::Germany));
    BuildMenus();
    BuildExportImportMenus(*this);
    BuildDatenbankBefehle(*this);
    BuildToolBar();

    auto* hauptSplitter = new QSplitter(Qt::Horizontal, this);
    hauptSplitter->setObjectName(QStringLiteral("SplitterInfo"));
    // Dragging the handle to the edge stops at a pane's minimum size and cannot make the pane
    // vanish.
    hauptSplitter->setChildrenCollapsible(false);

    PageControl1 = new QTabWidget(hauptSplitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tabUebersicht = new QWidget;
    tabUebersicht->setObjectName(QStringLiteral("TabUebersicht"));
    auto* uebersichtLayout = new QVBoxLayout(tabUebersicht);
    uebersichtLayout->setContentsMargins(2, 2, 2, 2);
    // The task list belongs to the overview page: below the overview text,
    // the two parted by a splitter. The other pages keep their full height.
    m_taskSplitter = new QSplitter(Qt::Vertical, tabUebersicht);
    m_taskSplitter->setObjectName(QStringLiteral("SplitterTask"));
    m_taskSplitter->setChildrenCollapsible(false);
    uebersichtLayout->addWidget(m_taskSplitter);
    RichEditUebersicht = new ui::SeitenAnsicht(m_taskSplitter);
    RichEditUebersicht->setObjectName(QStringLiteral("RichEditUebersicht"));
    // A click on a link must not make the view load it as a page; the links stand for commands.
    RichEditUebersicht->setOpenLinks(false);
    auto* tabDetail = new QWidget;
    tabDetail->setObjectName(QStringLiteral("TabDetail"));
    new QVBoxLayout(tabDetail);
    TabDaten = new QWidget;
    TabDaten->setObjectName(QStringLiteral("TabDaten"));
    // The order matters: the page keys below count three pages and take index 2 as the data page.
    PageControl1->addTab(tabUebersicht, QStringLiteral("Übersicht  [F2]"));
    PageControl1->addTab(tabDetail, QStringLiteral("Detailübersicht"));
    PageControl1->addTab(TabDaten, QStringLiteral("Datenverwaltung"));
    BuildDatenSeite(TabDaten);

    TaskPanel = panel(m_taskSplitter, QStringLiteral("TaskPanel"));
    auto* taskLayout = new QVBoxLayout(TaskPanel);
    taskLayout->setContentsMargins(2, 2, 2, 2);
    auto* taskTitel = new QLabel(QStringLiteral(" Aufgabenliste"), TaskPanel);
    taskTitel->setObjectName(QStringLiteral("LabelTaskPanel"));
    taskTitel->setFrameShape(QFrame::Panel);
    taskLayout->addWidget(taskTitel);
    auto* taskListe = new QListWidget(TaskPanel);
    taskListe->setObjectName(QStringLiteral("ListBoxTasks"));
    taskLayout->addWidget(taskListe);
    // Both panes joined the splitter when they were made as its children. Adding them again moves
    // each to the end, which fixes the order with the text above the tasks.
    m_taskSplitter->addWidget(RichEditUebersicht);
    m_taskSplitter->addWidget(TaskPanel);
    // Extra height goes to the overview text, and the task list keeps its own.
    m_taskSplitter->setStretchFactor(0, 1);

    InfoPanel = panel(hauptSplitter, QStringLiteral("InfoPanel"));
    auto* infoLayout = new QVBoxLayout(InfoPanel);
    infoLayout->setContentsMargins(2, 2, 2, 2);
    MonthCalendar1 = new QCalendarWidget(InfoPanel);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGridVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setMaximumWidth(230);
    infoLayout->addWidget(MonthCalendar1);
    Panel29 = new QLabel(QStringLiteral("Namensliste"), InfoPanel);
    Panel29->setObjectName(QStringLiteral("Panel29"));
    Panel29->setFrameShape(QFrame::Panel);
    infoLayout->addWidget(Panel29);
    ListBoxNamen = new QListWidget(InfoPanel);
    ListBoxNamen->setObjectName(QStringLiteral("ListBoxNamen"));
    ListBoxNamen->setMaximumWidth(230);
    infoLayout->addWidget(ListBoxNamen, 1);
    hauptSplitter->addWidget(PageControl1);
    hauptSplitter->addWidget(InfoPanel);
    hauptSplitter->setStretchFactor(0, 1);
    setCentralWidget(hauptSplitter);
    // Comes after both splitters are filled, because the page object is handed the finished
    // widgets, not their names.
    m_uebersichtSeite = new TUebersichtSeite(*this, {PageControl1, RichEditUebersicht, tabDetail, TaskPanel, taskTitel,
                                                     m_taskSplitter, InfoPanel, MonthCalendar1, Panel29, ListBoxNamen});

    BuildStatusBar();

    // Connected after the pages are in place. A tab widget reports a change as soon as it gets its
    // first page, which would run the handler on a half-built window. The second connection also
    // needs the editor that BuildDatenSeite has made.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(m_editor.PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });

    m_hideTimer = new QTimer(this);
    m_hideTimer->setObjectName(QStringLiteral("HideTimer"));
    m_hideTimer->setInterval(1000);
    // Fires once, a second after it is started; like the close and reminder timers, which run
    // every 100 seconds, it is only prepared here.
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &TKR1F::HideTimerTimer);
    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QStringLiteral("CloseTimer"));
    m_closeTimer->setInterval(100000);
    connect(m_closeTimer, &QTimer::timeout, this, &TKR1F::CloseTimerTimer);
    m_remindTimer = new QTimer(this);
    m_remindTimer->setObjectName(QStringLiteral("RemindTimer"));
    m_remindTimer->setInterval(100000);
    connect(m_remindTimer, &QTimer::timeout, this, &TKR1F::RemindTimerTimer);
    m_sysTimer = new QTimer(this);
    m_sysTimer->setObjectName(QStringLiteral("SysTimer"));
    m_sysTimer->setInterval(50);
    connect(m_sysTimer, &QTimer::timeout, this, &TKR1F::SysTimerTimer);
    // The one timer that starts at once. It ticks 20 times a second for as long as it runs, so
    // work in its slot has to stay short.
    m_sysTimer->start();
    // Asking the clipboard may wait for another program: ask once a change.
    if (QClipboard* clipboard = QApplication::clipboard()) {
        // Keeps the answer in m_clipboardHatText, so that other code can read a flag and need not
        // touch the clipboard. The data pointer may be null, which counts as no text.
        const auto lesen = [this, clipboard] {
            const QMimeData* daten = clipboard->mimeData();
            m_clipboardHatText = daten && daten->hasText() && !daten->text().isEmpty();
        };
        connect(clipboard, &QClipboard::dataChanged, this, lesen);
        // The signal reports later changes only; this call takes in what the clipboard holds at
        // the start.
        lesen();
    }

    // Page keys: F2 and Ctrl+F2 move between the main pages, F3 and Ctrl+F3
    // between the editor's pages; F1 opens the help index.
    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        // The slot type is left open so that each key can bring its own lambda. The window context
        // makes a key work wherever the focus is in this window, but not in a dialog above it.
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_F1), [this] { miHilfeindex1Click(); });
    shortcut(QKeySequence(Qt::Key_F2), [this] {
        PageControl1->setCurrentIndex((PageControl1->currentIndex() + 1) % 3);
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F2), [this] {
        // Two steps forward among three pages are one step back, and the index never turns
        // negative: from page 0 it goes to (0 + 2) % 3 = 2.
        PageControl1->setCurrentIndex((PageControl1->currentIndex() + 2) % 3);
    });
    shortcut(QKeySequence(Qt::Key_F3), [this] {
        // The editor's pages turn only while the data page is in front; elsewhere the key would
        // change a page nobody sees.
        if (PageControl1->currentIndex() == 2)
            m_editor.PageControl2->setCurrentIndex((m_editor.PageControl2->currentIndex() + 1) % AnzahlEditorSeiten);
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F3), [this] {
        if (PageControl1->currentIndex() == 2)
            m_editor.PageControl2->setCurrentIndex(
                (m_editor.PageControl2->currentIndex() + AnzahlEditorSeiten - 1) % AnzahlEditorSeiten);
    });
}

// Stacks, from top to bottom, the editor's head, its pages, the record bar, the two search bars
// and the address list. The widgets are made without data; the query is joined to them later in
// AttachAdressModul.
void TKR1F::BuildDatenSeite(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* kopf = panel(page, QStringLiteral("PanelKopf"));
    kopf->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(kopf);
    auto* seiten = new QWidget(page);
    seiten->setObjectName(QStringLiteral("PanelSeiten"));
    auto* seitenLayout = new QVBoxLayout(seiten);
    seitenLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(seiten);
    // Has to run before the rest of this method, which sets the size of the editor's page control
    // and puts label panels of its own into m_editor.
    BuildAdressEditor(m_editor, kopf, seiten);
    // The pages take what their fields need and the list gets the rest; in
    // a low window the pages give way (a page then scrolls) before the list
    // shows fewer than its eight rows.
    m_editor.PageControl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    seiten->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Record bar: the navigator and the five record buttons.
    auto* leiste = new QHBoxLayout;
    leiste->setSpacing(2);
    DBNavMain = panel(page, QStringLiteral("DBNavMain"));
    auto* navLayout = new QHBoxLayout(DBNavMain);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(1);
    // The position in this table becomes the index in m_navButtons, and the four connections below
    // rely on it: 0 first, 1 prior, 2 next, 3 last.
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* hint;
    } nav[4] = {
        {"DBNavMainFirst", QStyle::SP_MediaSkipBackward, "Erster Datensatz"},
        {"DBNavMainPrior", QStyle::SP_MediaSeekBackward, "Vorheriger Datensatz"},
        {"DBNavMainNext", QStyle::SP_MediaSeekForward, "Nächster Datensatz"},
        {"DBNavMainLast", QStyle::SP_MediaSkipForward, "Letzter Datensatz"},
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(DBNavMain);
        b->setObjectName(QLatin1String(nav[i].name));
        b->setIcon(style()->standardIcon(nav[i].icon));
        b->setToolTip(QString::fromUtf8(nav[i].hint));
        // A click on the navigator leaves the focus in the field being edited, so the click alone
        // does not set off the handling for leaving a field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(36);
        navLayout->addWidget(b);
        m_navButtons[i] = b;
    }
    connect(m_navButtons[0], &QToolButton::clicked, this, &TKR1F::miFirstClick);
    connect(m_navButtons[1], &QToolButton::clicked, this, &TKR1F::miPriorClick);
    connect(m_navButtons[2], &QToolButton::clicked, this, &TKR1F::miNextClick);
    connect(m_navButtons[3], &QToolButton::clicked, this, &TKR1F::miLastClick);
    leiste->addWidget(DBNavMain);

    PanelNavigator = panel(page, QStringLiteral("PanelNavigator"));
    auto* buttons = new QHBoxLayout(PanelNavigator);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(1);
    const auto recordButton = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), PanelNavigator);
        b->setObjectName(QLatin1String(name));
        // Reached with the Tab key, but a mouse click does not pull the focus out of the current
        // field.
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
        return b;
    };
    SPInsert = recordButton("SPInsert", "   &Neu   ");
    SPEdit = recordButton("SPEdit", " &Bearbeiten");
    SPPost = recordButton("SPPost", " &Speichern");
    SPDelete = recordButton("SPDelete", " &Löschen ");
    SPCancel = recordButton("SPCancel", "&Abbrechen");
    connect(SPInsert, &QPushButton::clicked, this, &TKR1F::miInsertClick);
    // The button is passed along, so the edit command can tell that it was started here and not
    // from a menu or a key.
    connect(SPEdit, &QPushButton::clicked, this, [this] { miEditClickFrom(SPEdit); });
    connect(SPPost, &QPushButton::clicked, this, &TKR1F::miPostClick);
    connect(SPDelete, &QPushButton::clicked, this, &TKR1F::miDeleteClick);
    connect(SPCancel, &QPushButton::clicked, this, &TKR1F::miCancelClick);
    leiste->addWidget(PanelNavigator);
    leiste->addStretch(1);
    layout->addLayout(leiste);

    // The search bars belong to the search commands; their headings are
    // label panels 96 and 97 of the editor.
    PanelSuchfilter = panel(page, QStringLiteral("PanelSuchfilter"));
    auto* filterLayout = new QHBoxLayout(PanelSuchfilter);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    // Stored under its number in the editor as well, so code that goes through the label panels by
    // number reaches this heading too.
    m_editor.Panel[97] = new QLabel(QStringLiteral(" Suchfilter  "), PanelSuchfilter);
    m_editor.Panel[97]->setObjectName(BPanelName(97));
    m_editor.Panel[97]->setFrameShape(QFrame::Panel);
    // Without this a label paints no background of its own, and a colour set in its palette would
    // not show.
    m_editor.Panel[97]->setAutoFillBackground(true);
    filterLayout->addWidget(m_editor.Panel[97]);
    auto* feld = new QComboBox(PanelSuchfilter);
    feld->setObjectName(QStringLiteral("CBFeld2"));
    feld->setToolTip(QStringLiteral("Auswahlfeld der Datenfelder in dem gefiltert wird"));
    auto* wert = new QComboBox(PanelSuchfilter);
    wert->setObjectName(QStringLiteral("CBEdit2"));
    wert->setToolTip(QStringLiteral("Eingabe- / Auswahlfeld des Filterwertes"));
    wert->setEditable(true);
    filterLayout->addWidget(feld);
    filterLayout->addWidget(wert, 1);
    // Starts disabled and hidden, so it takes no height from the list until a search command shows
    // it.
    PanelSuchfilter->setEnabled(false);
    PanelSuchfilter->hide();
    layout->addWidget(PanelSuchfilter);

    PanelVTS = MakeVolltextLeiste(page, m_editor).Panel;
    layout->addWidget(PanelVTS);

    DBGrid1 = new QTableView(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells cannot be edited in place; changes go through the editor fields and their binding.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control instead of wandering from cell to cell.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setAlternatingRowColors(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setFixedWidth(24); // two-digit row numbers
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    // Comes after the row height has been set, since the height of eight rows depends on it.
    DBGrid1->setMinimumHeight(ui::HeightForRows(*DBGrid1, kListenZeilen));
    layout->addWidget(DBGrid1, 1);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("PMDBGrid1"));
    QAction* bearbeiten = gridMenu->addAction(QStringLiteral("&Datensatz bearbeiten"), this, [this] { miEditClick(); });
    bearbeiten->setObjectName(QStringLiteral("pmiDatensatzbearbeiten1"));
    QAction* markieren = gridMenu->addAction(QStringLiteral("Datensatz &markieren"), this,
                                             &TKR1F::pmiDatensatzmarkieren1Click);
    markieren->setObjectName(QStringLiteral("pmiDatensatzmarkieren1"));
    gridMenu->addAction(QStringLiteral("&Rückgängig"), this, &TKR1F::miUndo1Click)
        ->setObjectName(QStringLiteral("pmiUndo1"));
    gridMenu->addSeparator();
    QAction* suche = gridMenu->addAction(QStringLiteral("&Suchassistent..."), this, &TKR1F::miSuchassistent1Click);
    suche->setObjectName(QStringLiteral("pmiSuchassistent1"));
    // The menu is made once, so its state is brought up to date just before it opens. The tests
    // stand in this order because the mark can be read only from an open query that has a record;
    // without one the entry offers to mark.
    connect(gridMenu, &QMenu::aboutToShow, this, [this, markieren, bearbeiten] {
        db::Query* q = QMain();
        const bool markiert = q && q->Active() && !q->IsEmpty() &&
                              q->FieldByName(QStringLiteral("Mark")).AsBoolean();
        markieren->setText(markiert ? QStringLiteral("Datensatz &demarkieren") : QStringLiteral("Datensatz &markieren"));
        bearbeiten->setEnabled(SPEdit->isEnabled());
    });
    // The position counts from the grid's viewport, not from its outer edge; mapping it from the
    // grid itself would shift the menu by the size of the headers.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, gridMenu](const QPoint& pos) { gridMenu->popup(DBGrid1->viewport()->mapToGlobal(pos)); });

    PMPostAdresse = new QMenu(this);
    PMPostAdresse->setObjectName(QStringLiteral("PMPostAdresse"));
    PMPostAdresse->addAction(QStringLiteral("Postadresse aus \"ADRESSE\" erstellen..."))->setEnabled(false);
    PMPostAdresse->addAction(QStringLiteral("Postadresse aus \"ADRESSE 2\" erstellen..."))->setEnabled(false);

    // Last, when the fields, buttons and bars it may connect all exist.
    ConnectEditor();
}

void TKR1F::BuildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("Symbolleiste"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Makes a button and returns its action, so a tool tip can be added in the same statement. The
    // object name is what action() later finds it by, as the loop below does for the three buttons
    // that show only a picture.
    const auto tool = [this](const char* name, const char* caption, QStyle::StandardPixmap icon, auto slot,
                             bool enabled = true) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tool("TBInsert", "Neu", QStyle::SP_FileIcon, [this] { miInsertClick(); })->setToolTip(QStringLiteral("Neue Adresse"));
    tool("TBPost", "Speichern", QStyle::SP_DialogSaveButton, [this] { miPostClick(); });
    tool("TBUndo", "Rückgängig", QStyle::SP_ArrowBack, [this] { miUndo1Click(); });
    // The record buttons beside the list say the same: here their pictures
    // do, so that the bar's commands fit a window of 1024 pixels.
    for (const char* name : {"TBInsert", "TBPost", "TBUndo"})
        if (auto* knopf = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action(name))))
            knopf->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->addSeparator();
    tool("TBSearch", "Suchen", QStyle::SP_FileDialogContentsView, [this] { TBSearchClick(); });
    BuildPMSuchen();
    // Enabled once the list, label and envelope printing is in the program.
    tool("TBPrint", "Drucken", QStyle::SP_DriveFDIcon, [this] { TBPrintClick(); });
    tool("TBNewReport", "Report", QStyle::SP_FileDialogNewFolder, [this] { DruckBefehl("miReportErstellen1"); })
        ->setToolTip(QStringLiteral("Neuen Report erstellen"));
    tool("TBEditReport", "Report bearbeiten", QStyle::SP_FileDialogDetailedView,
         [this] { DruckBefehl("miReportbearbeiten1"); })
        ->setToolTip(QStringLiteral("Bestehenden Report bearbeiten"));
    tool("TBEMail", "E-Mail", QStyle::SP_MessageBoxInformation, [] {}, false);
    ToolBar1->addSeparator();
    BuildPMRegDB();
    ToolBar1->addSeparator();
    tool("TBHelp", "Hilfe", QStyle::SP_DialogHelpButton, [this] { miHilfeindex1Click(); });
    tool("TBHide", "Ausblenden", QStyle::SP_TitleBarMinButton, [this] { miAusblenden1Click(); })
        ->setToolTip(QStringLiteral("Programm ausblenden"));
}

void TKR1F::BuildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    // The first five panels are as wide as their text, and the sixth takes the rest of the bar.
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        m_statusPanels[i] = label;
        if (i < 5)
            statusBar()->addWidget(label);
        else
            statusBar()->addWidget(label, 1);
    }
}

// A panel number outside 0 to 5 gives an empty text instead of reaching past the array.
QString TKR1F::StatusText(int panel) const
{
    return (panel >= 0 && panel < 6) ? m_statusPanels[panel]->text() : QString();
}

// Joins the window to the address query in two ways: the binding moves values between fields and
// query, and the model shows the query as a list. Needs the widgets from BuildForm.
// DetachAdressModul is its counterpart and must run before the module goes, because binding and
// model both work on krdb.QMain.
void TKR1F::AttachAdressModul(TKRDB& krdb)
{
    krdb.SetHost(this);
    m_binding = std::make_unique<ui::DataBinding>(krdb.QMain);
    // The tables give a control's number and its database field, so both sides meet in one place;
    // the number is the index into the editor's arrays.
    for (const TAdressFeld& f : AdressFelder())
        m_binding->Bind(m_editor.Edit[f.Nr], QLatin1String(f.Feld));
    for (const TWochentagFeld& w : WochentagFelder())
        m_binding->Bind(m_editor.Wochentag[w.Nr], QLatin1String(w.Feld));
    // The first change in a browsing field takes the same way as the edit command, so the same
    // checks and button states apply to both.
    m_binding->OnBeginEdit = [this](QWidget*) { miEditClick(); };
    m_binding->OnExit = [this](QWidget* control) { EDBEdit1Exit(control); };
    m_binding->OnChange = [this](QWidget*) {
        SetToolButtons();
        SetStatusBar();
    };
    m_binding->OnWriteError = [](QWidget*, const QString& error) {
        ui::MessageDlg(error, ui::MsgKind::Error, ui::BtnOk);
    };

    // From here on the query leads and the list follows: when the current record changes, the row
    // is highlighted. A negative row means there is no current record.
    m_gridModel = new ui::DataSetModel(krdb.QMain, this);
    DBGrid1->setModel(m_gridModel);
    connect(m_gridModel, &ui::DataSetModel::currentRowChanged, this, [this](int row) {
        if (row < 0) {
            DBGrid1->clearSelection();
            return;
        }
        // Keeps the column the user was in. Without a current cell the column is -1, which is
        // raised to 0 so that the index stays valid.
        const QModelIndex index = m_gridModel->index(row, qMax(0, DBGrid1->currentIndex().column()));
        // Moving the list cursor calls GridZeileWaehlen in turn. That returns at once because the
        // query already stands on this row, and so the two directions do not chase each other.
        if (DBGrid1->currentIndex().row() != row)
            DBGrid1->setCurrentIndex(index);
        DBGrid1->selectRow(row);
    });
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would hang on the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { GridZeileWaehlen(current); });
    // A press while editing is handled before the list sees it: the save it
    // causes re-sorts the list, and the list would then select whatever row
    // lies under the pointer afterwards.
    DBGrid1->viewport()->installEventFilter(this);
    ConnectAdressListe(krdb);
    SetSpaltenUeberschriften();
}

// Carries a click or arrow key in the list over to the query. It does nothing when the query
// already stands on that row, which is also the case when the query itself moved the list.
void TKR1F::GridZeileWaehlen(const QModelIndex& zeile)
{
    db::Query* q = QMain();
    if (!q || !q->Active() || !zeile.isValid() || zeile.row() == q->CurrentRow())
        return;
    // A click in the list moves like the navigator does. Posting a pending
    // edit re-sorts the list, so the clicked row number may then hold
    // another address: go by the clicked address's nr.
    QVariant nr;
    // Read before the pending edit is posted, while the row number still belongs to the clicked
    // address.
    if (const db::Field* f = q->FindField(QStringLiteral("nr")))
        nr = q->ValueAt(zeile.row(), f->Index());
    // Remembered now, because after the save the query is no longer in the edit state and the
    // question could not be answered.
    const bool warBearbeitet = Editing();
    // Asks the same question as the navigator and may save. If the move is refused, the list
    // cursor goes back to the row where the query still stands.
    if (!DBNavMainBeforeAction(nbNext)) {
        DBGrid1->setCurrentIndex(m_gridModel->index(q->CurrentRow(), zeile.column()));
        return;
    }
    try {
        // Without a pending edit the row number still holds, and it is also the fallback when the
        // nr is missing or not found. Record numbers start at 1 and rows at 0, so row 4 is record
        // 5. A move that throws is dropped, and the code below goes by where the query stands
        // then.
        if (!warBearbeitet || nr.isNull() || !q->Locate(QStringLiteral("nr"), nr))
            q->SetRecNo(zeile.row() + 1);
    } catch (const std::exception&) {
    }
    if (warBearbeitet && q->CurrentRow() >= 0) {
        // List cursor and highlight on the row the address stands in now.
        const QModelIndex jetzt = m_gridModel->index(q->CurrentRow(), zeile.column());
        if (DBGrid1->currentIndex() != jetzt)
            DBGrid1->setCurrentIndex(jetzt);
        DBGrid1->selectRow(q->CurrentRow());
    }
    // The move may have reached the first or last record or ended an edit, so the buttons are set
    // anew.
    SetRecordControls();
}

// The binding goes first, since it holds on to the query and the fields. The view then gives up
// the model before the model is deleted, or it would draw from freed memory. Pointers are cleared,
// so a second call finds nothing left to do.
void TKR1F::DetachAdressModul()
{
    m_binding.reset();
    m_adressListe = nullptr; // a child of the grid model
    if (m_gridModel) {
        DBGrid1->setModel(nullptr);
        delete m_gridModel;
        m_gridModel = nullptr;
    }
    // The module may already serve another host, whose entry must stay.
    if (KRDB && KRDB->Host() == this)
        KRDB->SetHost(nullptr);
}

// Points into the module and does not own anything: the pointer is good only as long as KRDB
// lives, so ask again instead of keeping it.
db::Query* TKR1F::QMain() const
{
    return KRDB ? &KRDB->QMain : nullptr;
}

// A new record counts as editing too. Without a query the answer is no.
bool TKR1F::Editing() const
{
    const db::Query* q = QMain();
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

// Not the opposite of Editing: with no query, or a closed one, both are false.
bool TKR1F::Browsing() const
{
    const db::Query* q = QMain();
    return q && q->State() == db::DataSetState::Browse;
}

// Being visible is not enough; the work of the first showing must be done too, as the events for
// sizing and minimizing also require.
bool TKR1F::IsShown() const
{
    return isVisible() && m_showDone;
}

void TKR1F::SetNamenslisteCaption(const QString& caption)
{
    Panel29->setText(caption);
}

// ---- Window events --------------------------------------------------------

void TKR1F::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored. They must not run the start work of FormShow again.
    if (!event->spontaneous())
        FormShow();
}

void TKR1F::closeEvent(QCloseEvent* event)
{
    // A close always arrives between two parts of the work in parts (none
    // processes events inside). No part runs while the close sequence asks
    // and saves; once it may close, everything pending is cancelled, so the
    // program ends whatever was still to be written or read. A close that
    // the sequence refuses (a cancelled save) lets the work go on.
    if (!m_closing) {
        // Holds until the end of this block, so the parts go on by themselves when a refused close
        // returns early.
        teile::Halt halt;
        if (!FormCloseQuery()) {
            event->ignore();
            return;
        }
        // The user has agreed; a further close event skips the questions and goes straight to the
        // ending.
        m_closing = true;
    }
    teile::AllesAbbrechen();
    FormClose();
    event->accept();
    emit Closed();
}

void TKR1F::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Size events also arrive while the window is being built and first shown, before the pages
    // can be laid out.
    if (!m_showDone)
        return;
    guarded(125, QStringLiteral("Fehler in FormResize."), Report::LogAndBox, [&] {
        PageControl1Change();
        ResizeNavigator();
    });
}

void TKR1F::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimizing sends the program to the tray. TrayHidden keeps a window that is already hidden
    // there from being sent a second time.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_showDone && !TrayHidden)
        QTimer::singleShot(0, this, [this] {
            // The call waits until the state change has been dealt with. By then the window may
            // have been restored, so the state is tested again.
            if (isMinimized())
                miAusblenden1Click();
        });
}

// ---- Program body's composition ------------------------------------------------

TProgramm::TProgramm() = default;

// The flag is taken over and cleared in the source. Its destructor then finds no hooks and no
// modules, and does not remove the hooks that now belong to this object.
TProgramm::TProgramm(TProgramm&& other) noexcept
    : MainForm(std::move(other.MainForm))
    , AdressModul(std::move(other.AdressModul))
    , MultiDBAModul(std::move(other.MultiDBAModul))
    , DetailModul(std::move(other.DetailModul))
    , TerminModul(std::move(other.TerminModul))
    , HooksInstalliert(std::exchange(other.HooksInstalliert, false))
{
}

TProgramm& TProgramm::operator=(TProgramm&& other) noexcept
{
    // Without this test Freigeben would destroy the very parts that are about to be moved.
    if (this == &other)
        return *this;
    // What this object held is taken down in the proper order first. Assigning member by member
    // would replace the old parts without removing their hooks.
    Freigeben();
    MainForm = std::move(other.MainForm);
    AdressModul = std::move(other.AdressModul);
    MultiDBAModul = std::move(other.MultiDBAModul);
    DetailModul = std::move(other.DetailModul);
    TerminModul = std::move(other.TerminModul);
    HooksInstalliert = std::exchange(other.HooksInstalliert, false);
    return *this;
}

TProgramm::~TProgramm()
{
    Freigeben();
}

// Takes the program apart, for the destructor and before a move assignment. Every step leaves its
// member empty, so calling it again, or on a start that was broken off early, does no harm.
void TProgramm::Freigeben()
{
    // The hooks go first: they reach into the window and the modules.
    if (std::exchange(HooksInstalliert, false))
        RemoveProgrammHooks();
    // The window lets go of the modules before they go.
    MainForm.reset();
    // The modules go in the reverse order of their making, so the address module, made first,
    // outlives the others.
    TerminModul.reset();
    DetailModul.reset();
    MultiDBAModul.reset();
    AdressModul.reset();
}

// Builds the program step by step and calls between after each stage, if one was given, so the
// caller can do something of its own there. If a step throws, the local object's destructor takes
// down what has been made so far.
TProgramm CreateMainWindowAndModules(const std::function<void()>& between)
{
    TProgramm programm;
    // The first hooks must be in place before the window, whose constructor already runs
    // FormCreate.
    InstallProgrammHooks(THookZeit::VorDemFenster);
    // Set at once, so the hooks are removed even when making the window fails.
    programm.HooksInstalliert = true;
    programm.MainForm = std::make_unique<TKR1F>();
    HoldPartsUntilPainted(*programm.MainForm);
    if (between)
        between();
    // A start that was broken off leaves the module pointers empty. The caller gets the window
    // back and has to ask StartAborted before using the modules.
    if (programm.MainForm->StartAborted())
        return programm;
    programm.AdressModul = std::make_unique<TKRDB>(programm.MainForm.get());
    // Attached right after it is made: the list of names and the overview that follow work with
    // its data.
    programm.MainForm->AttachAdressModul(*programm.AdressModul);
    programm.MainForm->Uebersicht()->AttachNamen(*programm.AdressModul);
    if (between)
        between();
    programm.MultiDBAModul = std::make_unique<TKRMultiDBA>();
    programm.DetailModul = std::make_unique<TKRDetail>(programm.MainForm->Uebersicht());
    // The detail module is made with the overview page and then handed to it, so both know each
    // other; the window's destructor undoes this with DetachDetail.
    programm.MainForm->Uebersicht()->AttachDetail(*programm.DetailModul);
    if (between)
        between();
    programm.TerminModul = std::make_unique<TKRTermin>();
    // The second set of hooks gets the window and the appointment module as pointers, so both must
    // exist by now. Freigeben removes the hooks before either one goes.
    InstallProgrammHooks(THookZeit::NachDenModulen, programm.MainForm.get(), programm.TerminModul.get());
    // Last, because the overview may now draw on the names, the details and the appointments.
    programm.MainForm->Uebersicht()->StartUebersicht();
    if (between)
        between();
    return programm;
}
