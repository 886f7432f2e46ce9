/*
 * Dialog for managing appointments: one tab shows today, the days ahead and a chosen month from
 * three separate queries, the other edits QTermin in a list and a panel of 18 numbered controls.
 * Text boxes and check boxes reach the record through the data binding, dates, times and spin
 * boxes through carryValue, and both start editing by miEditClick. Saving, sorting, filtering and
 * undo are left to m_editor, which shares flags with this window by pointer. The constructor must
 * create m_editor before buildForm, because the pages register their controls in it. FormShow then
 * loads settings and data once, and closing runs through reject, which asks FormCloseQuery first.
 */
#include "appointments/TerminForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "appointments/TerminListeDruck.h"
#include "core/DatenTransfer.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/ExtrDB.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/GitterKontrast.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/IndexCaption.h"
#include "core/ListenU.h"
#include "core/ModulDialoge.h"
#include "core/MV_Dlgs.h"
#include "core/ModulEditor.h"
#include "core/ModulEingabe.h"
#include "core/ModulReorganisation.h"
#include "core/ModulGrid.h"
#include "core/ProgressForm.h"
#include "core/StatusTexte.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "core/TerminZusatzU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/HintPanel.h"
#include "platform/ui/ZeilenKopf.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/Shell.h"
#include "appointments/TerminOptionForm.h"
#include "appointments/TerminSerienBefehle.h"

QStringList Ausnahmezeiten;
// Statement text exchanged with the search assistant: it is passed in when the assistant opens,
// and after a successful search its lines become the SQL of QTermin. LoadLists and a final
// SaveLists empty it, so a search does not outlive the window.
QStringList TerminSQLKopie;
// A QPointer becomes null by itself when the dialog is destroyed. The plain pointer TerminFenster
// does not, which is why the destructor resets that one by hand.
QPointer<TTerminF> TerminF;
// Replaceable hook, so each caller tests it for being empty before the call. The second argument
// is true for a new series and for writing the series after a save (SaveTerminSerie), and false
// where the generator is opened from the Extras menu or from the button in the edit panel.
std::function<void(TTerminF&, bool)> TTerminF::SerienGenerator = TerminSerienBefehl;

namespace {

using db::DataSetState;

// The edit controls: field, kind and label text of the design.
enum class Art { Combo, Datum, Zeit, Memo, Check, Spin, Liste };
// One entry per edit control. The kind decides which widget buildDataPage creates, how
// bindControls connects it and whether it gets an undo entry.
struct EditDef {
    const char* feld;
    Art art;
};
// The index is the control number used all over the class: entry n belongs to m_edits[n],
// m_panels[n] and the object names "EDBEditn" and "BPaneln". Entry 0 is only a filler so that
// counting starts at 1. Many places use the numbers directly, such as 2 for the date, 3 and 4 for
// the times, 8 for the remark, and 11 and 12 for the spin boxes, so an entry cannot be moved or
// inserted without changing them too.
constexpr EditDef kEdits[19] = {
    {"", Art::Combo},          {"TerminArt", Art::Combo}, {"TerminDat", Art::Datum}, {"Startzeit", Art::Zeit},
    {"Endzeit", Art::Zeit},    {"TerminID", Art::Combo},  {"Status", Art::Combo},    {"Kategorie", Art::Combo},
    {"Bemerk", Art::Memo},     {"TSerie", Art::Check},    {"Erinnerung", Art::Check}, {"AlarmInt", Art::Spin},
    {"Intervall", Art::Spin},  {"Zusatz1", Art::Combo},   {"Zusatz2", Art::Combo},   {"Zusatz3", Art::Combo},
    {"Mark", Art::Check},      {"Prioritaet", Art::Liste}, {"TStatus", Art::Liste},
};

// Design columns of the list grid: field, title, width.
struct SpaltenDef {
    const char* feld;
    const char* titel;
    int breite;
};
// The order here is the design order of the list. TerminGridFelder holds one entry per column, and
// FormShow falls back to this design when the stored layout has another number of entries, so
// adding or removing a column here discards a saved layout instead of applying it to the wrong
// columns.
constexpr SpaltenDef kSpalten[] = {
    {"TerminArt", "Termin", 120},       {"TerminDat", "Termindatum", 80},  {"WTTermin", "Wochentag", 64},
    {"Startzeit", "Startzeit", 50},     {"Endzeit", "Endzeit", 50},        {"TerminID", "Termin-ID", 80},
    {"Prioritaet", "Priorität", 90},    {"Status", "Status", 60},          {"Kategorie", "Kategorie", 70},
    {"TStatus", "Terminstatus", 100},   {"Erinnerung", "Erinnerung", 64},  {"AlarmInt", "Erinnerungszeit", 64},
    {"Intervall", "Wiederholung", 64},  {"ERFDAT", "Erfassdatum", 64},     {"ERFUSER", "Erfassbenutzer", 80},
    {"AENDDAT", "Letzte Änderung", 64}, {"AENDUSER", "Änd.-Benutzer", 80}, {"Zusatz1", "Zusatz 1", 110},
    {"Zusatz2", "Zusatz 2", 110},       {"Zusatz3", "Zusatz 3", 110},      {"TSerie", "Serientermin", 64},
    {"Mark", "Markierung", 64},
};

// Columns of the three detail grids: field, title, width factor of 756.
struct DetailDef {
    const char* feld;
    const char* titel;
    // Share of the width, not pixels: SetDetailColumnWidths multiplies it by the usable grid width
    // and divides by 756. The eight factors add up to 748, so the columns together stay just
    // inside the grid.
    int faktor;
    bool zentriert;
};
// Used for all three detail grids. The spelling of the names differs from kEdits ("terminart"
// against "TerminArt"), so comparisons with them have to ignore case. "Wochentag" and "Naechster"
// are not among the fields SetDetailColumnCaptions looks up, so these two keep the titles given
// here.
constexpr DetailDef kDetail[] = {
    {"Termindat", "Termindatum", 90, true}, {"Wochentag", "Wochentag", 80, false},
    {"startzeit", "Startzeit", 60, true},   {"endzeit", "Endzeit", 60, true},
    {"terminart", "Termin", 140, false},    {"Naechster", "Fälligkeit", 80, true},
    {"terminID", "Termin-ID", 138, false},  {"tserie", "Serientermin", 100, false},
};

// Field names appear in several spellings, such as "Termindat" and "TerminDat", and must still
// count as the same field.
bool gleich(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The separator is added without looking at the folder's end and a doubled one is then reduced, so
// "daten" and "daten/" both lead to "daten/TerminText.dat". LoadLists and SaveLists both build
// their paths here and therefore meet at the same files.
QString datei(const QString& ordner, const char* name)
{
    QString pfad = ordner + QLatin1Char('/') + QLatin1String(name);
    return pfad.replace(QStringLiteral("//"), QStringLiteral("/"));
}

// Binds the lookup to TerminFelder, because TModulGrid takes a function with the field name as its
// only argument.
QString terminCaption(const QString& feld)
{
    return ListFeldNameToCaption(feld, TerminFelder);
}

} // namespace

// ---- Creation ----------------------------------------------------------------------

TTerminF::TTerminF(QWidget* parent, TKRTermin& modul)
    : QDialog(parent)
    , m_modul(modul)
{
    setObjectName(QStringLiteral("TTerminF"));
    // These flags are globals that outlive the window, so a new window has to put them into their
    // starting state instead of relying on what the last one left. The same goes for the series
    // data cleared just below.
    TerminFirstPostPending = TerminEventsOn = TerminChangeEventsOn = TerminCancelRefreshOn = true;
    TerminPostByUser = TerminReorgRunning = false;
    SerienTermine.clear();
    SerieSpeichern = SerieMitTID = false;

    // The editor gets the addresses of the flags, the query and the sort order, not their values.
    // A flag changed here is therefore seen there at once, and the globals must not be replaced by
    // local copies.
    TModulEditor::Art art;
    art.Query = &m_modul.QTermin;
    art.Print = &m_modul.QTPrint;
    art.Sortierung = &SortierungTermin;
    art.Liste = &TerminListenArt();
    art.FirstPostPending = &TerminFirstPostPending;
    art.EventsOn = &TerminEventsOn;
    art.ReorgRunning = &TerminReorgRunning;
    art.PostByUser = &TerminPostByUser;
    art.OpenQuery = [this] { m_modul.OpenTerminQuery(); };
    art.IndexToCaption = [](const QString& index) { return TerminIndexToCaption(index); };
    art.FilterFeld = [](const QString& caption) { return TerminFilterFeld(caption, TerminFelder); };
    // After a save done by the editor itself, for instance when PostPending saves before a move,
    // the waiting series is written too. miPostClick posts directly and therefore calls
    // SaveTerminSerie on its own.
    art.NachPost = [this] { SaveTerminSerie(); };
    art.Kind = 1;
    // The same 200 is put back into ModalStatus by the methods of this class after one of their
    // dialogs has closed.
    art.ModalStatus = 200;
    // Must exist before buildForm: buildDataPage and bindControls call AddEditControl,
    // AddDropDownEdit and AddUndo on it.
    m_editor = std::make_unique<TModulEditor>(std::move(art));
    m_editor->BeginEdit = [this] { miEditClick(); };
    m_editor->OnSetIndexSpalten = [this](const QString& index) { SetIndexSpalten(index); };
    m_editor->OnSortiert = [this] { afterSort(); };

    guarded(5010, QStringLiteral("Fehler beim Erzeugen des Formulars."), Report::LogAndBox, [&] {
        buildForm();
        // F1 on a highlighted menu item opens its topic (the index without one).
        ui::InstallMenuHelp(*this, [](int kontext) { ShowHelpContext(kontext); });
        // One layout entry per list column has to be there before TModulGrid is created on the
        // same list. The model itself comes from buildForm, so this cannot move further up.
        TerminGridFelder.resize(m_listModel->Columns().size());
        m_grid = std::make_unique<TModulGrid>(*m_listModel, TerminGridFelder, terminCaption);
        // Set only now because the function uses m_grid, which did not exist when the other
        // callbacks were assigned.
        m_editor->OnResetGridColumns = [this] { m_grid->ResetGridColumns(true); };
        // Fills the combo boxes as well as the lists, so it needs the controls from buildForm.
        LoadLists(DBPath);
        SetFieldCaptions();
        SetPanelLook();
        SetMenuCaptions();
        // Stays on until FormShow has applied the first sort order and switches it off again. A
        // search result sets it anew in miSuchassistent1Click.
        SortierungTermin.SkipRelocate = true;
    });
    TerminFenster = this;
    TerminF = this;
}

TTerminF::~TTerminF()
{
    ui::FensterAbbau(this);
    // Only the window that is still registered removes itself. If another window has entered
    // itself meanwhile, its pointer must stay.
    if (TerminFenster == this)
        TerminFenster = nullptr;
    TerminVerwaltung.Aktiv = false;
}

// Actions are found by their object name, so the names given in buildMenus and buildForm act as
// keys. An unknown name gives null: the helper in MenueOeffnen tests for that, while most other
// callers use the result directly and rely on the action having been built.
QAction* TTerminF::act(const char* name) const
{
    return findChild<QAction*>(QLatin1String(name));
}

// Null for a control of another kind, so loops over 1..18 can call it for each number and skip
// what is not a combo box. A number beyond the array throws through at().
QComboBox* TTerminF::combo(int nr) const
{
    return qobject_cast<QComboBox*>(m_edits.at(size_t(nr)));
}

// There is no range check: nr must lie in 0..18, and 0 yields the empty name of the filler entry.
QString TTerminF::feldVon(int nr) const
{
    return QLatin1String(kEdits[nr].feld);
}

// True on the data page, the second tab. The test for the tab widget lets callers ask before the
// pages have been put together.
bool TTerminF::seite1() const
{
    return PageControl1 && PageControl1->currentIndex() == 1;
}

// Typing in a combo box or a spin box gives the focus to its inner line edit, whereas the editor,
// the undo list and the clipboard actions know only the outer control. The result can be null, and
// since the focus is asked for the whole application it can also be a widget of another window.
QWidget* TTerminF::fokus() const
{
    QWidget* w = QApplication::focusWidget();
    // The line edit of a combo box counts as the box.
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    if (w && qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// The order matters: buildMenus creates the tool bar that is placed here, and buildDataPage
// creates the list model that the constructor goes on to use. The menu bar is found by name
// because buildMenus keeps it only as a child of the window.
void TTerminF::buildForm()
{
    setWindowTitle(QStringLiteral(" Kalvaro"));
    resize(960, 640);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    buildMenus();
    haupt->setMenuBar(findChild<QMenuBar*>(QStringLiteral("MainMenu1")));
    haupt->addWidget(ToolBar);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildDetailPage(), QStringLiteral("Detailübersicht"));
    PageControl1->addTab(buildDataPage(), QStringLiteral("Datenverwaltung"));
    // Connected after both tabs have been added. Adding the first tab makes it the current one,
    // and an earlier connection would run PageControl1Change on a window that is only half built.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    haupt->addWidget(PageControl1, 1);
    // Panel 5 shows the hint of the control under the mouse; the tool tips
    // themselves follow the hint option.
    const TModulStatusLeiste status = MakeModulStatusLeiste(this, [] { return Optionen.ShowHint; });
    m_status = status.Panels;
    haupt->addWidget(status.Bar);

    SysTimer = new QTimer(this);
    SysTimer->setObjectName(QStringLiteral("SysTimer"));
    // Qt reports no single signal for everything that changes the state of the clipboard buttons,
    // so SysTimerTimer looks at the focused control 20 times a second. reject stops the timer
    // before the dialog ends.
    SysTimer->setInterval(50);
    connect(SysTimer, &QTimer::timeout, this, [this] { SysTimerTimer(); });
    SysTimer->start();

    // One menu serves all label panels. eventFilter stores the number of the clicked panel in
    // PanelNr before the menu opens, and the two panel actions do nothing while that number is 0.
    m_panelMenu = new QMenu(this);
    m_panelMenu->setObjectName(QStringLiteral("PMBPanel"));
    QAction* caption = m_panelMenu->addAction(QStringLiteral("&Feldbeschriftung bearbeiten..."));
    caption->setObjectName(QStringLiteral("pmiFeldbeschriftungbearbeiten1"));
    connect(caption, &QAction::triggered, this, [this] {
        if (PanelNr > 0)
            EditFeldbeschriftungen(m_panels[size_t(PanelNr)]->text().trimmed());
    });
    // Created without text, because PMBPanelPopup writes the caption for the clicked panel just
    // before the menu is shown.
    QAction* feld = m_panelMenu->addAction(QString());
    feld->setObjectName(QStringLiteral("pmiFeldzuSortierung1"));
    connect(feld, &QAction::triggered, this, [this] {
        if (PanelNr > 0)
            guarded(5515, QStringLiteral("Fehler beim Erweitern der benutzerdefinierten Sortierung."),
                    Report::LogAndBox, [&] { SortFromPanel(PanelNr, true); });
    });
    QAction* definieren = m_panelMenu->addAction(QStringLiteral("Sortierreihenfolge definieren..."));
    definieren->setObjectName(QStringLiteral("pmiSortierreihenfolgedefinieren1"));
    connect(definieren, &QAction::triggered, this, [this] { miDefinieren1Click(); });

    // One time menu serves both the start and the end time. Which field receives the chosen time
    // is kept in TimePopupTarget, set by the button that opens the menu.
    PMTime = MakeZeitMenue(this, [this](const QString& zeit) { N06001Click(zeit); });
}

// Builds the menu bar and the tool bar. Every action gets an object name, since act(),
// MenueOeffnen and SetToolButtons address them by it; renaming one here without changing the
// strings there cuts the connection without a compile error.
void TTerminF::buildMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar1"));
    const auto menu = [&](const char* name, const char* text) {
        QMenu* m = bar->addMenu(QString::fromUtf8(text));
        m->setObjectName(QLatin1String(name));
        // States are worked out when a menu opens rather than at each change of the data.
        // MenueOeffnen tells the menus apart by the object name set just above.
        connect(m, &QMenu::aboutToShow, this, [this, m] { MenueOeffnen(m); });
        return m;
    };
    // An empty function gives a greyed entry instead of one that does nothing when clicked. The
    // import and export entries use this: their helpers return an empty function when the hook is
    // not installed.
    const auto item = [&](QMenu* m, const char* name, const char* text, std::function<void()> slot) {
        QAction* a = m->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, std::move(slot));
        else
            a->setEnabled(false);
        return a;
    };
    // Same rule as for menu entries: without a function the button is created disabled.
    const auto tool = [&](const char* name, const char* text, std::function<void()> slot) {
        QAction* a = ToolBar->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, std::move(slot));
        else
            a->setEnabled(false);
        return a;
    };

    QMenu* datei = menu("mmiDatei1", "&Datei");
    item(datei, "miNeuerTermin1", "&Neuer Termin", [this] { miInsertClick(); });
    item(datei, "miNeuerSerientermin1", "Neuer &Serientermin...", [this] {
        if (SerienGenerator)
            SerienGenerator(*this, true);
    });
    datei->addSeparator();
    // The argument is the sort mode: 0 shows all appointments in input order, 1 in the user's own
    // order. The same two values are used in SortierungTermin.Sortierung.
    item(datei, "miInEingabereihenfolge1", "Alle Termine in &Eingabereihenfolge anzeigen", [this] { ShowAllTermine(0); });
    item(datei, "miAlleBenutzerdefiniert1", "Alle Termine &benutzerdefiniert sortiert anzeigen", [this] { ShowAllTermine(1); });
    datei->addSeparator();
    item(datei, "miAktuellenLoeschen", "Aktuellen Termin löschen", [this] { miDeleteClick(); });
    item(datei, "miAbgelaufeneLoeschen", "Alle abgelaufenen Termine löschen", [this] { miAbgelaufeneLoeschenClick(); });
    item(datei, "miSerienterminloeschen1", "Serientermin löschen...", [this] { miSerienterminloeschen1Click(*this); });
    item(datei, "miAlleLoeschen", "Alle angezeigten Termine löschen", [this] { miAlleLoeschenClick(); });
    datei->addSeparator();
    item(datei, "miTerminliste1", "Terminliste drucken...", [this] { miTerminliste1Click(this); });
    item(datei, "miDetailErstellen1", "Detailübersicht neu erstellen", [this] { miDetailErstellen1Click(); });
    QMenu* mail = datei->addMenu(QStringLiteral("E-Mail senden..."));
    mail->setObjectName(QStringLiteral("miEMail"));
    QMenu* web = datei->addMenu(QStringLiteral("Internetverbindung zu..."));
    web->setObjectName(QStringLiteral("miInternet"));
    // k runs from 1 to 3 for the object names, while the address arrays count from 0, hence k - 1.
    // The addresses are read at the click, not here, so the entries follow the record that is
    // current at that moment.
    for (int k = 1; k <= 3; ++k) {
        QAction* m = mail->addAction(QString());
        m->setObjectName(QStringLiteral("miEMail%1").arg(k));
        connect(m, &QAction::triggered, this, [this, k] { OpenMailOrWeb(EMailRecT.EMail[k - 1], true); });
        QAction* w = web->addAction(QString());
        w->setObjectName(QStringLiteral("miInternet%1").arg(k));
        connect(w, &QAction::triggered, this, [this, k] { OpenMailOrWeb(EMailRecT.Internet[k - 1], false); });
    }
    datei->addSeparator();
    item(datei, "miBeenden1", "&Schließen", [this] { close(); });

    QMenu* bearbeiten = menu("mmiBearbeiten1", "&Bearbeiten");
    item(bearbeiten, "miUndo1", "&Rückgängig", [this] { miUndo1Click(); });
    bearbeiten->addSeparator();
    item(bearbeiten, "miCut", "&Ausschneiden", [this] { miCutClick(); });
    item(bearbeiten, "miCopy", "&Kopieren", [this] { miCopyClick(); });
    item(bearbeiten, "miPaste", "&Einfügen", [this] { miPasteClick(); });
    item(bearbeiten, "miDeleteText", "&Löschen", [this] { miDeleteTextClick(); });
    item(bearbeiten, "miMarkieren", "Alles &markieren", [this] { miMarkierenClick(); });
    bearbeiten->addSeparator();
    item(bearbeiten, "miSerienterminbearbeiten1", "Serientermin &bearbeiten...", [this] { miSerienterminbearbeiten1Click(*this); });

    QMenu* datensatz = menu("mmiDatensatz1", "Daten&satz");
    item(datensatz, "miFirst", "&Erster Datensatz", [this] { miFirstClick(); });
    item(datensatz, "miPrior", "&Vorheriger Datensatz", [this] { miPriorClick(); });
    item(datensatz, "miNext", "&Nächster Datensatz", [this] { miNextClick(); });
    item(datensatz, "miLast", "&Letzter Datensatz", [this] { miLastClick(); });
    datensatz->addSeparator();
    item(datensatz, "miInsert", "&Neu", [this] { miInsertClick(); });
    item(datensatz, "miEdit", "&Bearbeiten", [this] { miEditClick(); });
    item(datensatz, "miPost", "&Speichern", [this] { miPostClick(); });
    item(datensatz, "miDelete", "&Löschen", [this] { miDeleteClick(); });
    item(datensatz, "miCancel", "&Abbrechen", [this] { miCancelClick(); });
    datensatz->addSeparator();
    item(datensatz, "miDatensatzkopie1", "Datensatz&kopie...", nullptr);
    item(datensatz, "miNeueIDErzeugen1", "Neue &ID erzeugen", nullptr);

    QMenu* suchen = menu("mmiSuchen1", "S&uchen");
    item(suchen, "miSuchassistent1", "Suchassistent...", [this] { miSuchassistent1Click(); });
    item(suchen, "miFiltersetzen1", "&Filter setzen", [this] { miFiltersetzen1Click(); });
    item(suchen, "miFilteraufheben1", "Filter aufheben", [this] {
        ClearSuchfilter();
    });

    QMenu* organisation = menu("mmiOrganisation1", "&Organisation");
    QAction* eingabe = item(organisation, "miEingabereihenfolge1", "&Eingabereihenfolge", [this] { miEingabereihenfolge1Click(); });
    QAction* benutzer = item(organisation, "miBenutzerdefiniert1", "&Benutzerdefiniert", [this] { miBenutzerdefiniert1Click(); });
    eingabe->setCheckable(true);
    benutzer->setCheckable(true);
    item(organisation, "miDefinieren1", "Sortierreihenfolge &definieren...", [this] { miDefinieren1Click(); });
    organisation->addSeparator();
    QMenu* listen = organisation->addMenu(QStringLiteral("&Auswahllisten bearbeiten"));
    listen->setObjectName(QStringLiteral("miAuswahllisten1"));
    item(listen, "miTermin1", "Termin...", [this] { EditAuswahlliste(TerminTextListe, 203, QStringLiteral("TerminArt"), combo(1)); });
    item(listen, "miKategorie1", "Kategorie...", [this] { EditAuswahlliste(TerminKategorieListe, 201, QStringLiteral("Kategorie"), combo(7)); });
    item(listen, "miStatus1", "Status...", [this] { EditAuswahlliste(TerminStatusListe, 202, QStringLiteral("Status"), combo(6)); });
    item(listen, "miZusatz11", "Zusatz 1...", [this] { EditAuswahlliste(TerminZusatz1Liste, 204, QStringLiteral("Zusatz1"), combo(13)); });
    item(listen, "miZusatz21", "Zusatz 2...", [this] { EditAuswahlliste(TerminZusatz2Liste, 205, QStringLiteral("Zusatz2"), combo(14)); });
    item(listen, "miZusatz31", "Zusatz 3...", [this] { EditAuswahlliste(TerminZusatz3Liste, 206, QStringLiteral("Zusatz3"), combo(15)); });
    item(organisation, "miFeldbeschriftungen1", "&Feldbeschriftungen bearbeiten...", [this] { EditFeldbeschriftungen(QString()); });
    item(organisation, "miSpaltenEditor", "&Spalteneditor...", [this] { miSpaltenEditorClick(); });
    item(organisation, "miTIDGenerator", "Termin-ID-Generator initialisieren...", [this] {
        if (ModulDialoge.IDGenerator)
            ModulDialoge.IDGenerator(this, 320, 200);
    });
    organisation->addSeparator();
    item(organisation, "miTerminAusnahmen1", "&Ferien- und Urlaubszeiten bearbeiten...", [this] { miTerminAusnahmen1Click(*this); });
    item(organisation, "miFeiertagsausnahmen1", "&Feiertagsausnahmen bearbeiten...", [this] { miFeiertagsausnahmen1Click(*this); });
    organisation->addSeparator();
    item(organisation, "miReorganisation1", "&Reorganisation - Termindaten...", [this] { miReorganisation1Click(); });

    QMenu* extras = menu("mmiExtras1", "E&xtras");
    // Export and import live in the output subsystem; the main window installs their hooks.
    const auto importieren = [this]() -> std::function<void()> {
        // The hook is tested while the menu is being built, so it has to be installed before this
        // window is created. Installing it later leaves the entry disabled for the life of the
        // window.
        if (!DatenTransferHooks().Import)
            return nullptr;
        return [this] { DatenTransferHooks().Import(TransferArt::Termine, this, {}); };
    };
    const auto exportieren = [this](int format, bool aktuell) -> std::function<void()> {
        if (!DatenTransferHooks().Export)
            return nullptr;
        // Format and scope are captured by value, so that the four export entries can share this
        // helper and each keeps its own pair.
        return [this, format, aktuell] { DatenTransferHooks().Export(TransferArt::Termine, format, aktuell, this); };
    };
    item(extras, "miCSVImportTermin", "Termine importieren...", importieren());
    item(extras, "miAlleCSVFormat", "Alle Termine im Textformat exportieren...", exportieren(kTextformat, false));
    item(extras, "miAktuellerCSVFormat", "Aktuellen Termin im Textformat exportieren...", exportieren(kTextformat, true));
    item(extras, "miAlleExcelFormat", "Alle Termine im Tabellenformat exportieren...", exportieren(kExcelFormat, false));
    item(extras, "miAktuellerExcelFormat", "Aktuellen Termin im Tabellenformat exportieren...",
         exportieren(kExcelFormat, true));
    item(extras, "miSerientyp1", "Serientermin-Generator...", [this] {
        if (SerienGenerator)
            SerienGenerator(*this, false);
    });

    QMenu* optionen = menu("mmiOptionen1", "O&ptionen");
    item(optionen, "miEinstellungen1", "Termin-&Einstellungen...", [this] { miEinstellungen1Click(); });

    QMenu* hilfe = menu("mmiHilfe1", "&Hilfe");
    item(hilfe, "miHilfeinhalt1", "Hilfeinhalt...", [] { ShowHelpContext(10); });
    item(hilfe, "miHilfeindex1", "&Hilfeindex...", [] { ShowHelpContext(0); });

    tool("TBInsert", "Neu", [this] { miInsertClick(); });
    tool("TBSerientermin", "Serientermin", [this] {
        if (SerienGenerator)
            SerienGenerator(*this, true);
    });
    QAction* alle = tool("TBAlleAdressen", "Alle Termine", [this] { ShowAllTermine(0); });
    auto* pmAlle = new QMenu(this);
    pmAlle->setObjectName(QStringLiteral("PMAlleTermine"));
    item(pmAlle, "pmiInEingabereihenfolge2", "Alle Termine in &Eingabereihenfolge", [this] { ShowAllTermine(0); });
    item(pmAlle, "pmiAlleBenutzerdefiniert2", "Alle Termine mit aktuell &benutzerdefinierter Sortierung",
         [this] { ShowAllTermine(1); });
    alle->setMenu(pmAlle);
    tool("TBSuchen", "Suchassistent starten", [this] { miSuchassistent1Click(); });
    tool("TBPrint", "Drucken", nullptr);
    // The link buttons open the first address of their kind; their
    // drop-downs offer each address the record holds.
    const auto linkKnopf = [&](const char* name, const char* text, const char* menuName, const char* itemName,
                               bool mail) {
        QAction* knopf = tool(name, text, [this, mail] {
            // Read at the click, so it is the record current then that counts. With the addresses
            // "", "b" and "c" the loop skips the empty first one and opens "b"; with three empty
            // ones nothing happens.
            const QString* adressen = mail ? EMailRecT.EMail : EMailRecT.Internet;
            for (int k = 0; k < 3; ++k)
                if (!adressen[k].isEmpty())
                    return OpenMailOrWeb(adressen[k], mail);
        });
        auto* pm = new QMenu(this);
        pm->setObjectName(QLatin1String(menuName));
        // The three entries are created without text and get it when the drop-down opens. Their
        // number is fixed, so each position keeps belonging to the same address slot.
        for (int k = 0; k < 3; ++k)
            item(pm, QStringLiteral("%1%2").arg(QLatin1String(itemName)).arg(k + 1).toLatin1().constData(), "",
                 [this, mail, k] { OpenMailOrWeb((mail ? EMailRecT.EMail : EMailRecT.Internet)[k], mail); });
        // Fills the drop-down from the current record on each opening. A slot without an address
        // is hidden rather than removed, so the entry returns when another record fills the slot.
        connect(pm, &QMenu::aboutToShow, this, [this, pm, mail] {
            guarded(mail ? 5480 : 5485,
                    mail ? QStringLiteral("Fehler im Popupmenü E-Mail.") : QStringLiteral("Fehler im Popupmenü Internet."),
                    Report::Box, [&] {
                        for (int k = 0; k < 3 && k < pm->actions().size(); ++k) {
                            const QString a = (mail ? EMailRecT.EMail : EMailRecT.Internet)[k];
                            pm->actions().at(k)->setText(a);
                            pm->actions().at(k)->setVisible(!a.isEmpty());
                        }
                    });
        });
        knopf->setMenu(pm);
    };
    linkKnopf("TBEMail", "E-Mail", "PMEMail", "pmiEMail", true);
    linkKnopf("TBInternet", "Internet", "PMInternet", "pmiInternet", false);
    ToolBar->addSeparator();
    tool("TBMarkAll", "Alles markieren", [this] { miMarkierenClick(); });
    tool("TBCut", "Ausschneiden", [this] { miCutClick(); });
    tool("TBCopy", "Kopieren", [this] { miCopyClick(); });
    tool("TBPaste", "Einfügen", [this] { miPasteClick(); });
    ToolBar->addSeparator();
    tool("TBTerminKopie", "Datensatzkopie", nullptr);
    tool("TBSortierung", "Sortierung", [this] { miDefinieren1Click(); });
    tool("TBHelp", "Hilfeindex", [] { ShowHelpContext(0); });
}

// Index i stands for the same view in every array here: 0 today, 1 the days ahead, 2 the month.
// Labels, models, grids, the double click and SetDetailGridColors all rely on this order. Only the
// month gets a month and a year box.
QWidget* TTerminF::buildDetailPage()
{
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("TabDetail"));
    auto* layout = new QVBoxLayout(seite);
    db::Query* views[3] = {&m_modul.QTH, &m_modul.QTV, &m_modul.QTM};
    const char* titel[3] = {"Heute", "5-Tage-Vorausschau", "Monatsübersicht für"};
    const char* hints[3] = {"Alle heute anstehenden Termine", "Alle Termine des Vorausschauzeitraumes", ""};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QWidget(seite);
        panel->setObjectName(i == 0 ? QStringLiteral("PanelHeute") : i == 1 ? QStringLiteral("PanelVorausschau")
                                                                              : QStringLiteral("PanelMonat"));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* kopf = new QHBoxLayout;
        m_gLabels[size_t(i)] = new QLabel(QString::fromUtf8(titel[i]), panel);
        m_gLabels[size_t(i)]->setObjectName(QStringLiteral("GLabel%1").arg(i + 1));
        kopf->addWidget(m_gLabels[size_t(i)]);
        if (i == 2) {
            CBMonat = new QComboBox(panel);
            CBMonat->setObjectName(QStringLiteral("CBMonat"));
            CBMonat->setToolTip(QStringLiteral("Monatsauswahl"));
            for (int m = 1; m <= 12; ++m)
                CBMonat->addItem(MonatsName(m));
            // The filter sees the arrow keys before the box does, so that MonatWechseln can go
            // over the turn of the year, where the box itself would stop.
            CBMonat->installEventFilter(this);
            CBJahr = new QComboBox(panel);
            CBJahr->setObjectName(QStringLiteral("CBJahr"));
            LabelJahr = new QLabel(panel);
            LabelJahr->setObjectName(QStringLiteral("LabelJahr"));
            kopf->addWidget(CBMonat);
            kopf->addWidget(CBJahr);
            kopf->addWidget(LabelJahr);
            // The signal activated comes only from a choice by the user. FormShow and
            // MonatWechseln set the boxes by code without starting a rebuild, and MonatWechseln
            // calls CBMonatChange itself once both boxes are set.
            connect(CBMonat, &QComboBox::activated, this, [this] { CBMonatChange(); });
            connect(CBJahr, &QComboBox::activated, this, [this] { CBMonatChange(); });
        }
        kopf->addStretch();
        m_gaLabels[size_t(i)] = new QLabel(panel);
        m_gaLabels[size_t(i)]->setObjectName(QStringLiteral("GALabel%1").arg(i + 1));
        kopf->addWidget(m_gaLabels[size_t(i)]);
        pl->addLayout(kopf);

        auto* model = new ui::DataSetModel(*views[i], this);
        std::vector<ui::DataSetModel::Column> spalten;
        for (const DetailDef& d : kDetail) {
            ui::DataSetModel::Column c;
            c.field = QLatin1String(d.feld);
            c.title = QString::fromUtf8(d.titel);
            if (d.zentriert)
                c.alignment = c.titleAlignment = Qt::AlignCenter;
            c.width = d.faktor;
            spalten.push_back(c);
        }
        model->SetColumns(std::move(spalten));
        auto* grid = new QTableView(panel);
        grid->setObjectName(QStringLiteral("DBDGrid%1").arg(i + 1));
        ui::SetZeilenKopf(*grid);
        grid->setModel(model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setToolTip(QString::fromUtf8(hints[i]));
        grid->verticalHeader()->setDefaultSectionSize(20);
        ui::BindColumnLayout(*grid, *model);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [v = views[i]](const QModelIndex& current) {
                    // Carries the selected row over to the data set. The comparison with the
                    // current row ends the circle in which a move of the data set changes the
                    // selection and the selection moves the data set again. Rows count from 0 but
                    // record numbers from 1, so row 4 becomes record 5.
                    if (v->Active() && current.isValid() && current.row() != v->CurrentRow())
                        v->SetRecNo(current.row() + 1);
                });
        connect(grid, &QTableView::doubleClicked, this, [this, i] { DBDGrid1DblClick(i); });
        // With this policy Qt shows the actions added to the grid as its context menu, so no
        // separate menu object is needed.
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* bearbeiten = new QAction(QStringLiteral("Datensatz bearbeiten..."), grid);
        bearbeiten->setObjectName(QStringLiteral("pmiEdit%1").arg(i + 1));
        connect(bearbeiten, &QAction::triggered, this, [this, i] { DBDGrid1DblClick(i); });
        auto* neu = new QAction(QStringLiteral("Detailübersicht neu erstellen..."), grid);
        neu->setObjectName(QStringLiteral("pmiDetailbersichtneuerstellen%1").arg(i + 1));
        connect(neu, &QAction::triggered, this, [this] { miDetailErstellen1Click(); });
        grid->addAction(bearbeiten);
        grid->addAction(neu);
        pl->addWidget(grid);
        m_detailModels[size_t(i)] = model;
        m_detailGrids[size_t(i)] = grid;
        // Only the month panel may stretch. The other two get fixed heights from FormResize, and
        // the month takes what is left.
        layout->addWidget(panel, i == 2 ? 1 : 0);
        if (i == 0)
            PanelHeute = panel;
        else if (i == 1)
            PanelVorausschau = panel;
    }
    return seite;
}

// Builds the page from top to bottom: navigator, quick filter, list and edit panel. The list model
// is created here and used later by m_grid, and bindControls comes last because it needs every
// control to exist.
QWidget* TTerminF::buildDataPage()
{
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("TabEingabe"));
    auto* layout = new QVBoxLayout(seite);

    // Navigator (Panel17, a share of the window's width) and the record
    // buttons beside it (Panel18, five equal widths); see ArrangeNavButtons.
    const TModulNavLeiste nav = MakeModulNavLeiste(seite);
    Panel17 = nav.Panel17;
    Panel18 = nav.Panel18;
    ConnectModulNavLeiste(nav, this, [this] {
        if (seite1())
            edit(1)->setFocus();
    });
    layout->addLayout(nav.Layout);

    // Quick filter.
    const TModulFilterLeiste filter = MakeModulFilterLeiste(seite, QStringLiteral("BPanel19"));
    // The title of the filter takes place 19, beyond the 18 field labels. SetPanelLook includes
    // it, while eventFilter accepts only 1..18, so a click on it does not sort.
    m_panels[19] = filter.Titel;
    CBFeld2 = filter.CBFeld2;
    CBEdit2 = filter.CBEdit2;
    SPFiltern = filter.SPFiltern;
    SPUndoFiltern = filter.SPUndoFiltern;
    SPFilterSortier = filter.SPFilterSortier;
    layout->addLayout(filter.Layout);
    connect(CBFeld2, &QComboBox::currentIndexChanged, this, [this] { CBFeld2Change(); });
    connect(CBEdit2, &QComboBox::editTextChanged, this, [this] { CBEdit2Change(); });
    connect(SPFiltern, &QPushButton::clicked, this, [this] { miFiltersetzen1Click(); });
    connect(SPUndoFiltern, &QPushButton::clicked, this, [this] { ClearSuchfilter(); });
    connect(SPFilterSortier, &QToolButton::clicked, this, [this] { SPFilterSortierClick(); });

    auto* split = new QSplitter(Qt::Vertical, seite);
    // The list.
    m_listModel = new ui::DataSetModel(m_modul.QTermin, this);
    std::vector<ui::DataSetModel::Column> spalten;
    for (const SpaltenDef& s : kSpalten) {
        ui::DataSetModel::Column c;
        c.field = QLatin1String(s.feld);
        c.title = QString::fromUtf8(s.titel);
        c.width = s.breite;
        spalten.push_back(c);
    }
    m_listModel->SetColumns(std::move(spalten));
    DBGrid1 = MakeModulListGrid(split, *m_listModel);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    // Connected after the grid has been given its model, since the selection model it listens to
    // belongs to that model.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                db::Query& q = m_modul.QTermin;
                // When the data set itself has moved, the selected row already equals the current
                // one and there is nothing to do. This also ends the repeated call caused by
                // setting the selection back below.
                if (!q.Active() || !current.isValid() || current.row() == q.CurrentRow())
                    return;
                // A click in the list moves like the navigator does.
                if (!DBNavTerminBeforeAction(true, false)) {
                    // The pending row could not be saved, so the move is refused. The selection
                    // jumps back to the row the data set still stands on; otherwise the list would
                    // mark one row while the panel edits another.
                    DBGrid1->setCurrentIndex(m_listModel->index(q.CurrentRow(), current.column()));
                    return;
                }
                // An exception must not leave a slot, because Qt does not support throwing through
                // its event handling. The button states are refreshed afterwards either way.
                try {
                    q.SetRecNo(current.row() + 1);
                } catch (const std::exception&) {
                }
                SetControlStates();
            });
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* markieren = new QAction(QStringLiteral("Datensatz &markieren"), DBGrid1);
    markieren->setObjectName(QStringLiteral("pmiDatensatzmarkieren1"));
    connect(markieren, &QAction::triggered, this, [this] { pmiDatensatzmarkieren1Click(); });
    DBGrid1->addAction(markieren);

    // The edit panel.
    auto* panel = new QWidget(split);
    panel->setObjectName(QStringLiteral("PanelEdit"));
    auto* grid = new QGridLayout(panel);
    // Creates label and control n together. The filter is installed on both: on the label for
    // sorting and the panel menu, on the control for the focus colour and for clicks on check
    // boxes.
    for (int n = 1; n <= 18; ++n) {
        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("BPanel%1").arg(n));
        label->setFrameShape(QFrame::Panel);
        label->setAutoFillBackground(true);
        label->installEventFilter(this);
        m_panels[size_t(n)] = label;
        QWidget* w = nullptr;
        switch (kEdits[n].art) {
        case Art::Combo:
        case Art::Liste: {
            auto* c = new QComboBox(panel);
            // Editable, so free text is possible besides the list. Entries are not added by
            // typing, and the completer is removed because it would extend the text while the user
            // is still writing.
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
            c->setProperty("dataAware", true);
            // The priority and the appointment status may only be picked, so their inner line edit
            // is read-only.
            if (kEdits[n].art == Art::Liste) {
                c->lineEdit()->setReadOnly(true);
                m_editor->AddDropDownEdit(c);
            }
            // Key presses arrive at the inner line edit and not at the combo box, so the filter
            // has to sit there for eventFilter to see them.
            c->lineEdit()->installEventFilter(this);
            w = c;
            break;
        }
        case Art::Datum: {
            auto* d = new ui::DatumEdit(panel);
            d->setCalendarPopup(true);
            connect(d, &QDateEdit::dateChanged, this, [this, n] { carryValue(n); });
            w = d;
            break;
        }
        case Art::Zeit: {
            auto* t = new ui::ZeitEdit(panel);
            connect(t, &QTimeEdit::timeChanged, this, [this, n] { carryValue(n); });
            w = t;
            break;
        }
        case Art::Memo:
            w = new QPlainTextEdit(panel);
            // In a low window the remark gives way to the list's rows.
            w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
            w->setMinimumHeight(30);
            break;
        case Art::Check:
            w = new QCheckBox(panel);
            break;
        case Art::Spin: {
            auto* s = new QSpinBox(panel);
            // Number 11 is the reminder lead time, 0..999 minutes with 60 preset; number 12 is the
            // repeat interval, 0..120 minutes with 25 preset.
            s->setRange(0, n == 11 ? 999 : 120);
            s->setValue(n == 11 ? 60 : 25);
            s->setSuffix(n == 11 ? QStringLiteral(" Minuten vorher") : QStringLiteral(" Minuten "));
            // Connected after range and preset have been set. In the other order these calls would
            // already run carryValue, which tries to start editing a record.
            connect(s, &QSpinBox::valueChanged, this, [this, n] { carryValue(n); });
            w = s;
            break;
        }
        }
        w->setObjectName(QStringLiteral("EDBEdit%1").arg(n));
        w->installEventFilter(this);
        m_edits[size_t(n)] = w;
        // Two blocks side by side: controls 1..9 in rows 0..8 from column 0, controls 10..18 in
        // the same rows from column 3. Number 13, for example, lands in row 3 with its label in
        // column 3 and its field in column 4. Columns 2 and 5 stay free for the small buttons.
        const int zeile = n <= 9 ? n - 1 : n - 10;
        const int spalte = n <= 9 ? 0 : 3;
        grid->addWidget(label, zeile, spalte);
        grid->addWidget(w, zeile, spalte + 1);
        m_editor->AddEditControl(w, nullptr, kEdits[n].art == Art::Check);
    }
    // Pick-list and time buttons beside their fields.
    const struct {
        const char* name;
        int nr;
    } knoepfe[] = {{"SPTermin", 1}, {"SPStartzeit", 3}, {"SPEndzeit", 4}, {"SPStatus", 6},
                   {"SPKategorie", 7}, {"SPZusatz1", 13}, {"SPZusatz2", 14}, {"SPZusatz3", 15}};
    // The buttons follow the same row formula as their fields. Those for pick lists trigger the
    // menu action instead of calling EditAuswahlliste themselves, so list, dialog number and
    // target box are written down in buildMenus only.
    for (const auto& k : knoepfe) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QLatin1String(k.name));
        b->setText(QStringLiteral(". . ."));
        const int zeile = k.nr <= 9 ? k.nr - 1 : k.nr - 10;
        grid->addWidget(b, zeile, k.nr <= 9 ? 2 : 5);
        connect(b, &QToolButton::clicked, this, [this, nr = k.nr] {
            switch (nr) {
            case 1: act("miTermin1")->trigger(); break;
            case 3:
            case 4:
                // Remembered for N06001Click: 0 stands for the start time, 1 for the end time. It
                // must be set before the menu opens.
                TimePopupTarget = nr == 3 ? 0 : 1;
                PMTime->popup(mapToGlobal(QPoint(nr == 3 ? 120 : 297, 180)));
                break;
            case 6: act("miStatus1")->trigger(); break;
            case 7: act("miKategorie1")->trigger(); break;
            default: act(nr == 13 ? "miZusatz11" : nr == 14 ? "miZusatz21" : "miZusatz31")->trigger(); break;
            }
        });
    }
    BBSerientyp = new QPushButton(QStringLiteral("Serientermin-Generator..."), panel);
    BBSerientyp->setObjectName(QStringLiteral("BBSerientyp"));
    // In a QDialog a push button can otherwise become the default button and be pressed by Enter
    // while the user is in one of the fields.
    BBSerientyp->setAutoDefault(false);
    BBSerientyp->setEnabled(false);
    connect(BBSerientyp, &QPushButton::clicked, this, [this] {
        if (SerienGenerator)
            SerienGenerator(*this, false);
    });
    grid->addWidget(BBSerientyp, 9, 4);
    split->addWidget(DBGrid1);
    split->addWidget(panel);
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);

    bindControls();
    return seite;
}

// Connects the controls with the record. Combo boxes, the remark and check boxes are bound
// directly to their fields; date, time and spin controls are left out because carryValue converts
// and writes their values.
void TTerminF::bindControls()
{
    m_binding = new ui::DataBinding(m_modul.QTermin, this);
    for (int n = 1; n <= 18; ++n) {
        const Art a = kEdits[n].art;
        if (a == Art::Combo || a == Art::Liste || a == Art::Memo || a == Art::Check)
            m_binding->Bind(edit(n), feldVon(n));
    }
    // Typing into a bound control of a row that is only being viewed starts the edit through the
    // same method as the button, with its saved query and its search for the row.
    m_binding->OnBeginEdit = [this](QWidget*) { miEditClick(); };
    m_binding->OnExit = [this](QWidget* control) { EDBEdit1Exit(control); };
    m_binding->OnChange = [this](QWidget*) {
        SetToolButtons();
        SetStatusBar();
    };
    m_binding->OnWriteError = [](QWidget*, const QString& error) {
        ui::MessageDlg(error, ui::MsgKind::Error, ui::BtnOk);
    };
    // Undo array in component order: combo boxes, pickers, spin edits.
    for (int n = 1; n <= 18; ++n) {
        // Each undo entry is a pair of functions, one that reads the control as text and one that
        // puts such a text back. The remark is missing because miUndo1Click uses its own undo, and
        // check boxes have no entry.
        QWidget* w = edit(n);
        switch (kEdits[n].art) {
        case Art::Combo:
        case Art::Liste: {
            auto* c = static_cast<QComboBox*>(w);
            // The old text goes into the field first and the control is then refreshed from there.
            // The pickers and spin boxes below work the other way round: setting the control fires
            // its change signal, and carryValue writes the field.
            m_editor->AddUndo(w, [c] { return c->currentText(); }, [this, c, n](const QString& v) {
                m_modul.QTermin.FieldByName(feldVon(n)).SetAsString(v);
                m_binding->Refresh();
                if (c->lineEdit())
                    c->lineEdit()->selectAll();
            });
            break;
        }
        case Art::Datum: {
            auto* d = static_cast<QDateEdit*>(w);
            // Reading and restoring must use the same format, since the text is parsed again on
            // undo. This holds for "hh:mm" at the time fields as well.
            m_editor->AddUndo(w, [d] { return d->date().toString(QStringLiteral("dd.MM.yyyy")); },
                              [d](const QString& v) { d->setDate(QDate::fromString(v, QStringLiteral("dd.MM.yyyy"))); });
            break;
        }
        case Art::Zeit: {
            auto* t = static_cast<QTimeEdit*>(w);
            m_editor->AddUndo(w, [t] { return t->time().toString(QStringLiteral("hh:mm")); },
                              [t](const QString& v) { t->setTime(QTime::fromString(v, QStringLiteral("hh:mm"))); });
            break;
        }
        case Art::Spin: {
            auto* s = static_cast<QSpinBox*>(w);
            m_editor->AddUndo(w, [s] { return QString::number(s->value()); },
                              [s](const QString& v) { s->setValue(v.toInt()); });
            break;
        }
        default:
            break;
        }
    }
}

// ---- Showing and closing --------------------------------------------------------------

void TTerminF::FormShow()
{
    // Runs once, at the first show. Settings and captions come first, then the data and the sort
    // order, then the detail views, and last the jump to a requested record, because sorting and
    // First() would move away from it again.
    guarded(5015, QStringLiteral("Fehler beim Anzeigen des Formulars."), Report::LogAndBox, [&] {
        // The design layout is taken from the fresh model before the settings are read. It is
        // handed to the reader and is also the fallback two steps further down.
        TGridFelder entwurf;
        TModulGrid(*m_listModel, entwurf, terminCaption).LayoutAusGrid();
        ReadTerminCfg(DBPath, entwurf);
        ResetTerminListPrint();
        PageControl1->setCurrentIndex(TerminOptionen.Startseite == 1 ? 1 : 0);
        BBSerientyp->setEnabled(false);
        if (TerminTabelleKonvertiert)
            TerminOptionen.UseOrigGridSettings = true;
        // A stored layout is used only if it has exactly as many columns as the design. With 22
        // design columns and 21 stored ones the design wins, as the entries could no longer be
        // matched to the columns.
        if (TerminOptionen.UseOrigGridSettings || TerminGridFelder.size() != entwurf.size())
            TerminGridFelder = entwurf;
        m_grid->ResetGridColumns(false);
        BuildTerminIndexFelder();
        SetPanelHints();
        SetMenuCaptions();
        SetAWLButtonHints();
        SetFilterSortierButton();
        FillTerminFilterCombo(CBFeld2, TerminFelder);
        CBFeld2->setCurrentText(ListFeldNameToCaption(QStringLiteral("Terminart"), TerminFelder));
        CBFeld2Change();
        SetFilterButtons();

        // CBEdit2Change and SetToolButtons return at once while this is false. Filling the filter
        // boxes above therefore cannot start a filter before the query has been prepared.
        TerminVerwaltung.Aktiv = true;
        m_modul.UpdateTerminFormControls();
        SaveSQL();
        // The number of the current row is noted so that the sort below has a row to refer to.
        m_editor->AktNr = m_editor->CurrentNr();
        if (SortierungTermin.StartSortierung == 0)
            SortierungTermin.Sortierung = 0;
        SetSortierung(SortierungTermin.Sortierung, SortierungTermin.Index);
        SortierungTermin.SkipRelocate = false;
        if (m_modul.QTermin.Active())
            m_modul.QTermin.First();

        setWindowTitle(ModulCaptionText(QStringLiteral(" Kalvaro"), Optionen.SetCurrentDate, win::Today(), DBPath));
        SetUndoArrayTermin();
        SetStatusBar();
        SetGLabels();
        SetGALabels();
        SetDetailColumnCaptions();
        const QDate heute = win::Today();
        // The month view starts with the month and year kept from before, or with today's if none
        // is stored. A TerminMonat of 0 is first clamped to January and then replaced by the
        // current month. The year box offers the year before and after: for 2024 it holds 2023,
        // 2024 and 2025, with index 1 selected.
        const int jahr = TerminJahr > 0 ? TerminJahr : heute.year();
        CBMonat->setCurrentIndex(std::clamp(TerminMonat, 1, 12) - 1);
        if (TerminMonat < 1)
            CBMonat->setCurrentIndex(heute.month() - 1);
        CBJahr->clear();
        for (int j = jahr - 1; j <= jahr + 1; ++j)
            CBJahr->addItem(QString::number(j));
        CBJahr->setCurrentIndex(1);
        // The two globals go back to today only after the boxes have taken over their old values.
        // From here on the boxes decide, and SetMonatsMuster reads them.
        TerminMonat = heute.month();
        TerminJahr = heute.year();
        EnsureSuchTage();
        m_modul.SetMonatsMuster(CBMonat->currentIndex() + 1, CBJahr->currentText().toInt());
        // The detail lists are filled before SetControlStates and FormResize, as FormResize
        // colours the grids by the numbers of appointments found.
        m_modul.BuildTerminVorschau();
        m_modul.BuildMonatsTermine();
        m_modul.GotoTodayInMonthView();
        SetMonthGridHint();
        SetControlStates();
        FormResize();
        GotoStartRecord();
    });
    // Set even when a step above has failed, so that showing the window again does not repeat the
    // whole start.
    m_shown = true;
}

// Returns false if the window must stay open. The only reason for that is a row that could not be
// saved; trouble with the lists, the settings or the column widths is reported and the window
// still closes.
bool TTerminF::FormCloseQuery()
{
    TSanduhr sanduhr;
    db::Query& q = m_modul.QTermin;
    // A new row is saved in every case, an edited one only if something changed. The binding is
    // asked too, because text may have been typed into a control without having reached the record
    // yet.
    if (q.State() == DataSetState::Insert || (q.State() == DataSetState::Edit && (q.Modified() || m_binding->Modified()))) {
        // Brings the data page to the front first, so that the user sees the row concerned if the
        // save is refused.
        if (!seite1())
            PageControl1->setCurrentIndex(1);
        try {
            if (!m_editor->PostPending())
                return false; // refused: the window stays open with the row
        } catch (const std::exception& e) {
            // A locked table or a full disk: the row stays in edit state.
            ReportFehlercode(5020, QStringLiteral("Fehler beim Schreiben der Daten."), Report::LogAndBox);
            return false;
        }
    }
    guarded(5020, QStringLiteral("Fehler beim Schreiben der Daten."), Report::LogAndBox, [&] {
        TerminVerwaltung.Aktiv = false;
        SaveLists(true, DBPath);
        m_modul.OpenTerminQuery();
        // The widths the user has dragged are in the grid only. They must be read back before the
        // settings are written, or the old ones would be stored.
        m_grid->ReadColumnWidths();
        if (Optionen.SaveSettings) {
            QString fehler;
            // A failed write is turned into an exception so that it is reported in the same way as
            // any other error in this block.
            if (!WriteTerminCfg(DBPath, &fehler))
                throw std::runtime_error(fehler.toStdString());
        }
    });
    TerminVerwaltung.Aktiv = false;
    return true;
}

// The single way out of the dialog: Escape leads here, and QDialog's close handling calls it as
// well, so both the close button and close() pass the check. m_closing prevents a second pass, and
// with it a second round of saving, once closing has been accepted.
void TTerminF::reject()
{
    if (m_closing || !FormCloseQuery())
        return;
    m_closing = true;
    SysTimer->stop();
    QDialog::reject();
}

void TTerminF::showEvent(QShowEvent* event)
{
    // FormShow needs the laid-out window, so it runs from the show event and not from the
    // constructor. m_shown limits it to the first time, as the event also comes when the window is
    // hidden and shown again.
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TTerminF::OpenMailOrWeb(const QString& adresse, bool mail)
{
    ModulLinkOeffnen(adresse, mail);
}

void TTerminF::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TTerminF::FormResize()
{
    guarded(5025, QStringLiteral("Fehler in FormResize."), Report::Box, [&] {
        // The heights follow the window in the proportions 105 and 122 to 572. At a height of 640
        // this gives 117.48 and 136.50, rounded to 117 for today and 137 for the days ahead; the
        // month panel fills the rest.
        if (PanelHeute)
            PanelHeute->setFixedHeight(int(std::nearbyint(height() * 105.0 / 572.0)));
        if (PanelVorausschau)
            PanelVorausschau->setFixedHeight(int(std::nearbyint(height() * 122.0 / 572.0)));
        SetDetailColumnWidths();
        ArrangeNavButtons();
        // The colours are set here too, so FormResize also serves to refresh the detail grids
        // after the counts have changed, as miAlleLoeschenClick does.
        SetDetailGridColors(0, AnzahlTermineHeute);
        SetDetailGridColors(1, AnzahlTermineVorschau);
        SetDetailGridColors(2, AnzahlTermineMonat);
    });
}

void TTerminF::ArrangeNavButtons()
{
    guarded(5035, QStringLiteral("Fehler beim Setzen der Navigatorbuttons."), Report::Box, [&] {
        // Panel18 takes the rest of the row and places its buttons itself.
        ModulArrangeNavButtons(*this, Panel17);
    });
}

// The column widths depend only on the grids and are set in any case. Navigator, status bar,
// addresses and button states are refreshed only in a visible window.
void TTerminF::PageControl1Change()
{
    guarded(5055, QStringLiteral("Fehler in PageControl1Change."), Report::Box, [&] {
        SetDetailColumnWidths();
        if (isVisible()) {
            ArrangeNavButtons();
            SetStatusBar();
            SetEMailRec();
            SetControlStates();
        }
    });
}

void TTerminF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // The focused control's topic, else the index.
        ShowHelpContext(ui::HelpContextOf(QApplication::focusWidget()));
        return;
    }
    QDialog::keyPressEvent(event); // Escape: reject, which asks FormCloseQuery
}

bool TTerminF::eventFilter(QObject* watched, QEvent* event)
{
    // Label panels: a left click sorts, a right click notes the panel.
    if (auto* label = qobject_cast<QLabel*>(watched); label && event->type() == QEvent::MouseButtonPress) {
        // A label that is not in the array gives the array's size as its number, which the range
        // check below rejects.
        const int nr = std::find(m_panels.begin(), m_panels.end(), label) - m_panels.begin();
        if (nr >= 1 && nr <= 18) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Only a right click leaves a number here. A left click sets 0, so the panel menu
            // cannot act on a panel clicked earlier.
            PanelNr = me->button() == Qt::RightButton ? nr : 0;
            // Panel 8 is the remark, by which there is no sorting. Shift alone adds the field to
            // the present order; any other combination, such as Ctrl and Shift together, starts a
            // new order, because the comparison asks for exactly Shift.
            if (me->button() == Qt::LeftButton && nr != 8)
                SortFromPanel(nr, QApplication::keyboardModifiers() == Qt::ShiftModifier);
            if (me->button() == Qt::RightButton) {
                PMBPanelPopup();
                m_panelMenu->popup(me->globalPosition().toPoint());
            }
            return false;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        for (int n = 1; n <= 18; ++n) {
            // Finds the control whose key press this is: a combo box by its inner line edit, the
            // remark directly. TasteImBrowse decides whether the key is used up; returning true
            // then keeps it from the control.
            QComboBox* c = combo(n);
            if ((c && watched == c->lineEdit()) || (n == 8 && watched == edit(8))) {
                bool schlucken = false;
                guarded(n == 8 ? 5445 : 5440, QStringLiteral("Fehler in EDBEdit%1.").arg(n == 8 ? 8 : 1), Report::Box,
                        [&] { schlucken = m_editor->TasteImBrowse(edit(n), static_cast<QKeyEvent*>(event)); });
                if (schlucken)
                    return true;
            }
        }
    }
    if (watched == CBMonat && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // MonatWechseln returns true only when it has gone over the turn of the year. For a step
        // within the year it returns false and the box handles the key itself.
        if ((key == Qt::Key_Down || key == Qt::Key_Right) && MonatWechseln(1))
            return true;
        if ((key == Qt::Key_Up || key == Qt::Key_Left) && MonatWechseln(-1))
            return true;
    }
    if (event->type() == QEvent::FocusIn) {
        for (int n = 1; n <= 18; ++n)
            if (watched == edit(n)) {
                SetEditColor();
                // Selecting at once would be lost, since Qt is still busy with the focus change
                // and the mouse click. The zero timer runs after them, and with the spin box as
                // its context it is dropped if the box no longer exists.
                if (auto* s = qobject_cast<QSpinBox*>(edit(n)))
                    QTimer::singleShot(0, s, [s] { s->selectAll(); });
            }
    }
    // Clicking a check box of a browsed row starts editing first.
    if (event->type() == QEvent::MouseButtonPress)
        for (int n : {9, 10, 16})
            if (watched == edit(n) && !m_editor->Bearbeitet())
                miEditClick();
    return QDialog::eventFilter(watched, event);
}

// ---- State refresh ------------------------------------------------------------------

TModulLage TTerminF::lage() const
{
    // Collects the facts on which ModulKnoepfe and ModulMenue decide, so that buttons and menus
    // judge the same situation. A closed query counts as empty, and the series field is read only
    // if there is a row, as an empty data set has no value to offer.
    TModulLage l;
    l.R = TerminReorgRunning;
    l.E = TerminEventsOn;
    l.Seite1 = seite1();
    l.Zustand = m_modul.QTermin.State();
    l.DBOperation = DBOperationActive;
    l.Leer = !m_modul.QTermin.Active() || m_modul.QTermin.IsEmpty();
    l.Serie = !l.Leer && m_modul.QTermin.FieldByName(QStringLiteral("TSerie")).AsBoolean();
    return l;
}

// The usual call after anything that moves, edits or saves a record. The addresses come first
// because the state of the mail and web buttons depends on them.
void TTerminF::SetControlStates()
{
    SetEMailRec();
    SetNavigatorButtons();
    SetToolButtons();
    SetStatusBar();
}

void TTerminF::SetNavigatorButtons()
{
    guarded(5215, QStringLiteral("Fehler in SetNavigatorButtons."), Report::Box, [&] {
        const TModulKnoepfe k = ModulKnoepfe(lage());
        for (const char* n : {"DBNavFirst", "DBNavPrior", "DBNavNext", "DBNavLast"})
            findChild<QPushButton*>(QLatin1String(n))->setEnabled(k.Navigator);
        findChild<QPushButton*>(QStringLiteral("SPInsert"))->setEnabled(k.Insert);
        findChild<QPushButton*>(QStringLiteral("SPEdit"))->setEnabled(k.Edit);
        findChild<QPushButton*>(QStringLiteral("SPPost"))->setEnabled(k.Post);
        findChild<QPushButton*>(QStringLiteral("SPCancel"))->setEnabled(k.Cancel);
        findChild<QPushButton*>(QStringLiteral("SPDelete"))->setEnabled(k.Delete);
    });
}

void TTerminF::SetToolButtons()
{
    // Before FormShow has finished its preparations and once closing has begun, the buttons keep
    // their state.
    if (!TerminVerwaltung.Aktiv)
        return;
    guarded(5220, QStringLiteral("Fehler in SetToolButtons."), Report::Box, [&] {
        const TModulLage l = lage();
        const TModulKnoepfe k = ModulKnoepfe(l);
        // The remark keeps its own undo history, so its document is asked instead of the editor.
        // SetUndoArrayTermin resets that mark, otherwise undo would stay available after moving to
        // another record.
        act("miUndo1")->setEnabled(m_editor->KannUndo(fokus()) ||
                                   (qobject_cast<QPlainTextEdit*>(fokus()) &&
                                    static_cast<QPlainTextEdit*>(fokus())->document()->isModified()));
        for (const char* n : {"TBAlleAdressen", "TBSuchen"})
            act(n)->setEnabled(k.AlleAnzeigen);
        act("TBHelp")->setEnabled(k.Hilfe);
        act("TBInsert")->setEnabled(k.NeuerSerientermin);
        act("TBSerientermin")->setEnabled(k.NeuerSerientermin && bool(SerienGenerator));
        act("TBEMail")->setEnabled(EMailRecT.HatEMail() && !l.R);
        act("TBInternet")->setEnabled(EMailRecT.HatInternet() && !l.R);
        act("TBSortierung")->setEnabled(k.Sortierung);
        act("TBSuchen")->setEnabled(k.Suchen && bool(ModulDialoge.Suchassistent));
    });
}

// Takes mail and web addresses from the three extra fields of the record the user is looking at:
// on the data page the current row, on the detail page the row of the grid that has the focus. If
// none of the grids has it, the record stays empty and both link buttons are disabled.
void TTerminF::SetEMailRec()
{
    if (TerminReorgRunning || QCoreApplication::closingDown())
        return;
    guarded(5225, QStringLiteral("Fehler in SetEMailRec-Termin."), Report::LogAndBox, [&] {
        // Emptied before the search for a source, so that addresses of the previous record cannot
        // remain when there is no row.
        EMailRecT = TEMailRecT();
        db::DataSet* quelle = nullptr;
        if (seite1()) {
            quelle = &m_modul.QTermin;
        } else {
            for (int i = 0; i < 3; ++i)
                if (m_detailGrids[size_t(i)]->hasFocus())
                    quelle = &m_detailModels[size_t(i)]->DataSet();
        }
        if (quelle && quelle->Active() && !quelle->IsEmpty())
            EMailRecT = EMailRecAusZusatz(quelle->FieldByName(QStringLiteral("Zusatz1")).AsString(),
                                          quelle->FieldByName(QStringLiteral("Zusatz2")).AsString(),
                                          quelle->FieldByName(QStringLiteral("Zusatz3")).AsString());
    });
    SetToolButtons();
}

void TTerminF::MenueOeffnen(QMenu* menu)
{
    // Sets the entries of the menu that is about to open and leaves the others alone. A menu whose
    // name is not listed here keeps the states it was built with.
    const QString name = menu->objectName();
    const TModulLage l = lage();
    const TModulKnoepfe k = ModulKnoepfe(l);
    const TModulMenue m = ModulMenue(l, k);
    const auto setze = [&](const char* n, bool an) {
        if (QAction* a = act(n))
            a->setEnabled(an);
    };
    if (name == QLatin1String("mmiDatei1")) {
        setze("miNeuerSerientermin1", k.Insert && bool(SerienGenerator));
        setze("miSerienterminloeschen1", m.SerieBearbeiten);
        setze("miInEingabereihenfolge1", k.AlleAnzeigen);
        setze("miAlleBenutzerdefiniert1", k.AlleAnzeigen);
        setze("miAktuellenLoeschen", m.AktuellenLoeschen);
        setze("miAbgelaufeneLoeschen", m.AbgelaufeneLoeschen);
        setze("miAlleLoeschen", m.AlleLoeschen);
        setze("miDetailErstellen1", !l.R);
        ModulLinkMenue(*this, EMailRecT);
    } else if (name == QLatin1String("mmiBearbeiten1")) {
        // The edit entries copy the states of the tool buttons below, which the timer may have set
        // up to 50 ms ago. Running its handler once brings them in line with the present focus.
        SysTimerTimer();
        setze("miSerienterminbearbeiten1", m.SerieBearbeiten);
        setze("miCut", act("TBCut")->isEnabled());
        setze("miCopy", act("TBCopy")->isEnabled());
        setze("miPaste", act("TBPaste")->isEnabled());
        setze("miMarkieren", act("TBMarkAll")->isEnabled());
        QWidget* f = fokus();
        bool auswahl = false;
        if (auto* c = qobject_cast<QComboBox*>(f); c && c->lineEdit())
            auswahl = c->lineEdit()->hasSelectedText();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(f))
            auswahl = memo->textCursor().hasSelection();
        setze("miDeleteText", auswahl);
        SetToolButtons();
    } else if (name == QLatin1String("mmiDatensatz1")) {
        // The record commands are in addition tied to the data page, because on the detail page
        // the row they would act on cannot be seen.
        for (const char* n : {"miFirst", "miPrior", "miNext", "miLast"})
            setze(n, k.Navigator && l.Seite1);
        setze("miInsert", k.Insert && l.Seite1);
        setze("miEdit", k.Edit && l.Seite1);
        setze("miPost", k.Post && l.Seite1);
        setze("miDelete", k.Delete && l.Seite1);
        setze("miCancel", k.Cancel && l.Seite1);
    } else if (name == QLatin1String("mmiSuchen1")) {
        setze("miSuchassistent1", !l.R && bool(ModulDialoge.Suchassistent));
        setze("miFiltersetzen1", SPFiltern->isEnabled());
        setze("miFilteraufheben1", SPUndoFiltern->isEnabled());
    } else if (name == QLatin1String("mmiOrganisation1")) {
        act("miEingabereihenfolge1")->setChecked(SortierungTermin.Sortierung == 0);
        act("miBenutzerdefiniert1")->setChecked(SortierungTermin.Sortierung == 1);
        setze("miEingabereihenfolge1", m.Sortierbefehle);
        setze("miBenutzerdefiniert1", m.Sortierbefehle);
        setze("miDefinieren1", m.Sortierbefehle && bool(ModulDialoge.Sortierreihenfolge));
        setze("miFeldbeschriftungen1", m.Sortierbefehle && bool(ModulDialoge.Feldbeschriftungen));
        for (const char* n : {"miKategorie1", "miStatus1", "miTermin1", "miZusatz11", "miZusatz21", "miZusatz31"})
            setze(n, m.Organisation && bool(ModulDialoge.Auswahlliste));
        setze("miSpaltenEditor", m.Organisation && bool(ModulDialoge.Spalteneditor));
        setze("miTIDGenerator", m.Organisation && bool(ModulDialoge.IDGenerator));
        setze("miReorganisation1", m.Organisation && bool(ModulDialoge.Reorganisation));
    } else if (name == QLatin1String("mmiExtras1")) {
        setze("miSerientyp1", BBSerientyp->isEnabled());
    } else if (name == QLatin1String("mmiOptionen1")) {
        setze("miEinstellungen1", m.Organisation);
    } else if (name == QLatin1String("mmiHilfe1")) {
        setze("miHilfeinhalt1", !l.R);
        setze("miHilfeindex1", !l.R);
    }
}

void TTerminF::SetStatusBar()
{
    guarded(5425, QStringLiteral("Fehler beim Zuweisen der Werte an die Statusleiste."), Report::Box, [&] {
        // Stays empty on the detail page or with a closed query, and the loop then clears the
        // first four panels instead of leaving the texts of the last record. A shorter list is
        // treated the same way: with three texts the fourth panel is emptied.
        QStringList texte;
        if (m_modul.QTermin.Active() && seite1())
            texte = m_editor->StatusTexte();
        for (int i = 0; i < 4; ++i)
            SetModulStatusPanel(m_status[size_t(i)], i < texte.size() ? texte.at(i) : QString(), i == 3);
        SetModulStatusPanel(m_status[4],
                            SerienTermine.isEmpty() ? QString() : SerienStatusText(int(SerienTermine.size())), false);
        SetGridHint();
    });
}

void TTerminF::SetGridHint()
{
    try {
        m_gridHint = m_editor->GridHint();
        DBGrid1->setToolTip(m_gridHint);
    } catch (...) {
        // The hint stays as it was.
    }
}

void TTerminF::afterSort()
{
    // The tool tip is rewritten only if it is currently the one that names the sort order. Another
    // text in its place is not overwritten.
    if (DBGrid1->toolTip().contains(QStringLiteral("Datensortierung"), Qt::CaseInsensitive))
        SetGridHint();
    SetStatusBar();
}

// ---- ITerminFenster ---------------------------------------------------------------------

void TTerminF::RestoreSQL()
{
    m_editor->RestoreSQL();
}

// A row number left in AktNr has priority over the one the editor remembers: with 7 here and 3 in
// the editor, 7 is used. It is then set to 0 so that it applies to this call only.
void TTerminF::SetSortierung(int mode, const QString& felder)
{
    m_editor->AktNr = AktNr ? AktNr : m_editor->AktNr;
    AktNr = 0;
    m_editor->SetSortierung(mode, felder);
}

void TTerminF::SetEditColor()
{
    m_editor->SetEditColor(fokus());
}

// Finds the control by field name, ignoring case, and changes only combo boxes. The text goes
// through the binding and not directly into the box, so that control and binding keep the same
// text.
void TTerminF::SetFirstLetterUpper(const QString& feldName, const QString& text)
{
    guarded(5435, QStringLiteral("Fehler beim Zuweisen des ersten Buchstaben."), Report::Box, [&] {
        for (int n = 1; n <= 18; ++n)
            if (gleich(feldVon(n), feldName))
                if (QComboBox* c = combo(n))
                    m_binding->SetControlText(c, CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
    });
}

bool TTerminF::EingabenLesbar()
{
    return ui::EingabenLesbar(this);
}

// A control on the hidden tab cannot take the focus, so the page is changed first. A name that
// does not exist has no effect and does not change the page either.
void TTerminF::FocusControl(const QString& name)
{
    if (auto* w = findChild<QWidget*>(name)) {
        if (!seite1())
            PageControl1->setCurrentIndex(1);
        w->setFocus();
    }
}

void TTerminF::SetSerientypEnabled(bool enabled)
{
    BBSerientyp->setEnabled(enabled && bool(SerienGenerator));
}

void TTerminF::SetTerminControls(const QDate& datum, const QTime& start, const QTime& ende, int alarmInt, int intervall)
{
    const bool vorher = TerminChangeEventsOn;
    // Setting the controls fires their change signals. With the flag off carryValue ignores them;
    // otherwise merely showing a record would start editing it. The former value is restored
    // instead of true, so that the method can also be called while the signals are already
    // switched off.
    TerminChangeEventsOn = false;
    // While the record is edited, a date or time typed that does not read
    // stays for the user to mend (the save names it as typed): the change
    // of another field must not put the record's old value back over it.
    const bool bearbeitet = m_modul.QTermin.Editing();
    auto* d = static_cast<ui::DatumEdit*>(edit(2));
    if (!(bearbeitet && d->Fehler()))
        d->setDate(datum);
    for (const auto& [nr, zeit] : {std::pair{3, start}, std::pair{4, ende}}) {
        auto* t = static_cast<ui::ZeitEdit*>(edit(nr));
        if (!(bearbeitet && t->Fehler()))
            t->setTime(zeit);
    }
    static_cast<QSpinBox*>(edit(11))->setValue(alarmInt);
    static_cast<QSpinBox*>(edit(12))->setValue(intervall);
    TerminChangeEventsOn = vorher;
}

int TTerminF::AlarmIntControl() const
{
    return static_cast<QSpinBox*>(edit(11))->value();
}

int TTerminF::IntervallControl() const
{
    return static_cast<QSpinBox*>(edit(12))->value();
}

// Month 1..12 of the month view. 0 means that there is no box yet or nothing selected in it, since
// the index is then -1.
int TTerminF::MonatsAnsichtMonat() const
{
    return CBMonat ? CBMonat->currentIndex() + 1 : 0;
}

int TTerminF::MonatsAnsichtJahr() const
{
    return CBJahr ? CBJahr->currentText().toInt() : 0;
}

void TTerminF::SetMonatsGridAlwaysShowSelection(bool on)
{
    QTableView* g = m_detailGrids[2];
    if (!g)
        return;
    g->setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::SingleSelection);
    const db::DataSet& q = m_detailModels[2]->DataSet();
    // Row numbers are usable only in an open data set with a current row. The grid then selects
    // that row and scrolls until it can be seen.
    if (on && q.Active() && q.CurrentRow() >= 0) {
        g->selectRow(q.CurrentRow());
        g->scrollTo(m_detailModels[2]->index(q.CurrentRow(), 0));
    }
}

// ---- Records ----------------------------------------------------------------------------

bool TTerminF::DBNavTerminBeforeAction(bool bewegung, bool post)
{
    if (post)
        TerminPostByUser = true;
    // A refused save blocks only a move. With bewegung true the result is false and the caller
    // must stay on the row; with bewegung false it is true even though the row is still pending.
    // The states are refreshed in both cases.
    bool ok = true;
    if (!m_editor->PostPending())
        ok = !bewegung;
    SetControlStates();
    return ok;
}

// Common path of the four navigator commands, which differ only in the step passed as a member
// pointer. A pending row is saved first, and if that is refused the data set does not move.
void TTerminF::navigiere(int code, const char* text, void (db::DataSet::*schritt)())
{
    guarded(code, QString::fromUtf8(text), Report::LogAndBox, [&] {
        if (DBNavTerminBeforeAction(true, false))
            (m_modul.QTermin.*schritt)();
    });
}

void TTerminF::miFirstClick()
{
    navigiere(5105, "Fehler beim Einstellen des ersten Datensatzes.", &db::DataSet::First);
}

void TTerminF::miPriorClick()
{
    navigiere(5110, "Fehler beim Einstellen der vorhergehenden Datensatzes.", &db::DataSet::Prior);
}

void TTerminF::miNextClick()
{
    navigiere(5115, "Fehler beim Einstellen des nächsten Datensatzes.", &db::DataSet::Next);
}

void TTerminF::miLastClick()
{
    navigiere(5120, "Fehler beim Einstellen des letzten Datensatzes.", &db::DataSet::Last);
}

void TTerminF::SaveSQL()
{
    m_editor->SaveSQL();
}

// Handles waiting events so that the page is really on screen before the caller continues. Other
// handlers may run meanwhile, so callers should read the state of the record after this call and
// not before.
void TTerminF::ShowDataPage()
{
    if (!seite1())
        PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
}

void TTerminF::miInsertClick()
{
    guarded(5140, QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::LogAndBox, [&] {
        ShowDataPage();
        // The present query is noted only while no row is being edited. During an edit the query
        // in use is already the one that miEditClick has switched to.
        if (!m_editor->Bearbeitet())
            SaveSQL();
        if (!m_editor->PostPending())
            return;
        // A new row is added in input order. If the switch fails this is reported, but the row is
        // appended all the same.
        if (!m_editor->Eingabereihenfolge())
            ReportFehlercode(5135, QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::LogAndBox);
        m_modul.QTermin.Append();
        edit(1)->setFocus();
        SetControlStates();
    });
}

// Common start of every edit: menu, button, typing in a bound control, carryValue and the time
// menu all come here, many of them repeatedly. Once a row is being edited it therefore only
// refreshes the states. Callers have to test Bearbeitet() afterwards if they depend on success.
void TTerminF::miEditClick()
{
    guarded(5150, QStringLiteral("Fehler beim Editieren eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = m_modul.QTermin;
        if (m_editor->Bearbeitet()) {
            SetControlStates();
            return;
        }
        if (!q.Active() || q.IsEmpty()) {
            // Typing into an empty list starts a new appointment.
            SaveSQL();
            m_editor->Eingabereihenfolge();
            q.Append();
            SetControlStates();
            return;
        }
        // Editing takes place in input order, and changing the order moves the position. The
        // number is kept beforehand and the row is found again by it.
        const int nr = m_editor->CurrentNr();
        SaveSQL();
        {
            const TAuswahlMerker auswahl(fokus());
            if (!m_editor->Eingabereihenfolge())
                ReportFehlercode(5145, QStringLiteral("Fehler beim Erstellen der ORDER BY-Anweisung."),
                                 Report::LogAndBox);
            // Without the row nothing may be edited. The exception prevents Edit() from opening
            // whichever row the query happens to stand on.
            if (!q.Locate(QStringLiteral("nr"), nr))
                throw std::runtime_error("record not found");
            q.Edit();
        }
        SetControlStates();
    });
}

// Saves at the user's request. Nothing is posted when no row is being edited, but the states are
// refreshed all the same.
void TTerminF::miPostClick()
{
    // A date or time typed into a control is taken before the save.
    ui::UebernimmEingaben(this);
    guarded(5155, QStringLiteral("Fehler beim Speichern des Datensatzes."), Report::LogAndBox, [&] {
        TerminPostByUser = true;
        const TAuswahlMerker auswahl(fokus());
        if (m_editor->Bearbeitet()) {
            // SilentAbort means that the save was refused without needing another message, so it
            // is caught here and does not reach the error report. The row stays in edit state.
            try {
                m_modul.QTermin.Post();
            } catch (const db::SilentAbort&) {
                return;
            }
            // Only after a successful Post, so that a series is not written for an appointment
            // that was refused.
            SaveTerminSerie();
        }
        TerminPostByUser = false;
        SetControlStates();
    });
}

void TTerminF::miDeleteClick()
{
    guarded(5170, QStringLiteral("Fehler beim Löschen des Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = m_modul.QTermin;
        if (!q.Active() || q.IsEmpty())
            return;
        const QString art = q.FieldByName(QStringLiteral("TerminArt")).AsString();
        const int antwort = ui::MessageDlg(QStringLiteral("Datensatz  ") + (art.isEmpty() ? QStringLiteral("<?>") : art) +
                                               QStringLiteral("  wirklich löschen?"),
                                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo);
        if (antwort == ui::mrYes) {
            guarded(5165, QStringLiteral("Fehler beim Löschen eines Datensatzes."), Report::LogAndBox, [&] {
                // Changes not yet saved are dropped before the row is deleted, otherwise reopening
                // the query would meet a row that is still being edited.
                if (m_editor->Bearbeitet())
                    q.Cancel();
                const int nr = m_editor->CurrentNr();
                // Kept for the position after deleting. If record 10 of 10 is deleted, the smaller
                // of 10 and 9 gives the new last row; if it was record 4, the list stands on 4
                // again, which is the row that followed.
                const int position = q.RecNo();
                SaveSQL();
                m_modul.OpenTerminQuery();
                // Only the row the user saw is deleted; when it has gone
                // meanwhile the list comes back without deleting another.
                if (!q.Locate(QStringLiteral("nr"), nr)) {
                    m_editor->RestoreSQL();
                    m_editor->AktNr = nr;
                    m_editor->SetSortierung(SortierungTermin.Sortierung, SortierungTermin.Index);
                    ui::MessageDlg(QStringLiteral("Der Termin ist nicht mehr vorhanden und wurde nicht gelöscht."),
                                   ui::MsgKind::Information, ui::BtnOk);
                    // Leaves only the inner block. The refresh of the undo list and the button
                    // states below still takes place.
                    return;
                }
                q.Delete();
                if (!q.IsEmpty())
                    q.SetRecNo(std::min(position, q.RecordCount()));
            });
        }
        QCoreApplication::processEvents();
        SetUndoArrayTermin();
        SetControlStates();
    });
}

void TTerminF::miCancelClick()
{
    guarded(5175, QStringLiteral("Fehler beim Abbrechen der Datensatzbearbeitung."), Report::LogAndBox, [&] {
        const TAuswahlMerker auswahl(fokus());
        if (m_editor->Bearbeitet()) {
            m_modul.QTermin.Cancel();
            m_binding->Refresh();
        }
        // A series prepared for this appointment is dropped with the edit. This happens even if no
        // row was being edited.
        SerienTermine.clear();
        SetControlStates();
    });
}

// Writes a changed date, time or number into the record. The value is read before miEditClick,
// because starting the edit can load the old values into the controls, and it is put back into the
// control afterwards. TerminChangeEventsOn has to be off for that, or the method would call
// itself.
void TTerminF::carryValue(int nr)
{
    if (!TerminChangeEventsOn)
        return;
    const int code = nr == 2 ? 5190 : nr == 3 ? 5180 : nr == 4 ? 5185 : nr == 11 ? 5195 : 5200;
    guarded(code, QStringLiteral("Fehler in EDBEdit%1Change.").arg(nr), Report::Box, [&] {
        QWidget* w = edit(nr);
        QVariant wert;
        if (auto* d = qobject_cast<QDateEdit*>(w))
            wert = d->date();
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            wert = t->time();
        else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            // An emptied spin box is an intermediate state, for instance when 60 is deleted to
            // type 5. Nothing is written until there is a number again.
            if (s->cleanText().isEmpty())
                return;
            wert = s->value();
        }
        miEditClick();
        // If the edit could not be started, there is no row to write to and the value is not
        // carried over.
        if (!m_editor->Bearbeitet())
            return;
        db::Field& feld = m_modul.QTermin.FieldByName(feldVon(nr));
        if (nr == 2)
            feld.SetAsDateTime(QDateTime(wert.toDate(), QTime(0, 0)));
        else if (nr == 3 || nr == 4)
            feld.SetAsTime(wert.toTime());
        else
            feld.SetAsInteger(wert.toInt());
        // Starting the edit may have shown the row's old value again.
        const bool vorher = TerminChangeEventsOn;
        TerminChangeEventsOn = false;
        if (auto* d = qobject_cast<QDateEdit*>(w))
            d->setDate(wert.toDate());
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            t->setTime(wert.toTime());
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(wert.toInt());
        TerminChangeEventsOn = vorher;
        SetStatusBar();
    });
}

void TTerminF::N06001Click(const QString& caption)
{
    guarded(5050, QStringLiteral("Fehler beim Zuweisen des Zeitwertes."), Report::Box, [&] {
        miEditClick();
        // The caption of the menu entry is the value: "06:00" gives six o'clock. A caption that is
        // not a time in this form gives 00:00.
        QTime zeit = QTime::fromString(caption, QStringLiteral("hh:mm"));
        if (!zeit.isValid())
            zeit = QTime(0, 0);
        const int nr = TimePopupTarget == 0 ? 3 : 4;
        auto* picker = static_cast<QTimeEdit*>(edit(nr));
        // Written to the field directly, so the control is set with its change handling switched
        // off and the value does not go through carryValue a second time.
        m_modul.QTermin.FieldByName(feldVon(nr)).SetAsTime(zeit);
        const bool vorher = TerminChangeEventsOn;
        TerminChangeEventsOn = false;
        picker->setTime(zeit);
        TerminChangeEventsOn = vorher;
        picker->setFocus();
        SetStatusBar();
    });
}

void TTerminF::SaveTerminSerie()
{
    guarded(5156, QStringLiteral("Fehler beim Speichern der Terminserie."), Report::LogAndBox, [&] {
        // Reached after a save by miPostClick as well as through the editor's NachPost. The flag
        // is cleared after the first run, so the generator is not called again for the same
        // series; without a waiting series only the states are refreshed.
        if (SerieSpeichern) {
            // The series entries are written by the series generator.
            if (SerienGenerator)
                SerienGenerator(*this, true);
            SerieSpeichern = false;
            SerienTermine.clear();
        }
        SetControlStates();
    });
}

void TTerminF::SetUndoArrayTermin()
{
    // To be called whenever another record becomes the starting point. From then on undo leads
    // back to the values shown now, and the remark counts as unchanged.
    m_editor->SetUndoArray();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(edit(8)))
        memo->document()->setModified(false);
}

void TTerminF::miUndo1Click()
{
    QWidget* f = fokus();
    // The remark undoes step by step with its own history. Every other control goes through the
    // editor and the texts registered in bindControls.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(f)) {
        memo->undo();
        return;
    }
    m_editor->Undo(f);
    SetControlStates();
}

void TTerminF::SysTimerTimer()
{
    guarded(5245, QStringLiteral("Fehler im System-Timer."), Report::LogAndBox, [&] {
        QWidget* f = fokus();
        if (TerminVerwaltung.Aktiv)
            ModulKlemmbrettKnoepfe(*this, f);
        // A pick-list entry with a remark: only its text stays in the field.
        for (int n = 1; n <= 18; ++n)
            if (combo(n) && f == combo(n)) {
                if (m_editor->BemerkungEntfernen(combo(n), feldVon(n)))
                    m_binding->Refresh();
            }
    });
}

void TTerminF::miCutClick()
{
    guarded(5270, QStringLiteral("Fehler beim Ausschneiden."), Report::LogAndBox,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::Ausschneiden, fokus()); });
}

void TTerminF::miCopyClick()
{
    guarded(5275, QStringLiteral("Fehler beim Kopieren."), Report::LogAndBox,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::Kopieren, fokus()); });
}

void TTerminF::miPasteClick()
{
    guarded(5280, QStringLiteral("Fehler beim Einfügen."), Report::LogAndBox,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::Einfuegen, fokus()); });
}

void TTerminF::miDeleteTextClick()
{
    guarded(5285, QStringLiteral("Fehler beim Löschen des Textes."), Report::LogAndBox,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::Loeschen, fokus()); });
}

void TTerminF::miMarkierenClick()
{
    guarded(5290, QStringLiteral("Fehler beim Markieren."), Report::LogAndBox,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::AllesMarkieren, fokus()); });
}

void TTerminF::pmiDatensatzmarkieren1Click()
{
    guarded(5405, QStringLiteral("Fehler beim Markieren das Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = m_modul.QTermin;
        if (!q.Active() || q.IsEmpty())
            return;
        // A row that was only being viewed is put into edit state, marked and saved at once. If
        // the user is already editing, the mark is merely changed and is saved or cancelled
        // together with the other changes.
        const bool bearbeitet = m_editor->Bearbeitet();
        if (!bearbeitet)
            miEditClick();
        // Fetched after miEditClick, because changing to input order may reopen the query.
        db::Field& mark = q.FieldByName(QStringLiteral("Mark"));
        mark.SetAsBoolean(!mark.AsBoolean());
        if (!bearbeitet)
            miPostClick();
    });
}

// ---- Sort orders --------------------------------------------------------------------------

void TTerminF::miDefinieren1Click()
{
    guarded(5250, QStringLiteral("Fehler beim Definieren der Sortierung."), Report::LogAndBox,
            [&] { m_editor->Definieren(this); });
}

void TTerminF::miEingabereihenfolge1Click()
{
    guarded(5245, QStringLiteral("Fehler beim Einstellen der Eingabereihenfolge."), Report::LogAndBox,
            [&] { m_editor->InEingabereihenfolge(); });
}

void TTerminF::miBenutzerdefiniert1Click()
{
    guarded(5250, QStringLiteral("Fehler beim Erstellen der benutzerdefinierten Sortierung."), Report::LogAndBox,
            [&] { m_editor->Benutzerdefiniert(this); });
}

void TTerminF::ShowAllTermine(int mode)
{
    // Also used by the reorganisation to show the whole table. Filter, sort button and undo list
    // are refreshed afterwards, since showing all rows changes each of them.
    ShowDataPage();
    guarded(5305, QStringLiteral("Fehler beim Anzeigen aller Termine."), Report::LogAndBox, [&] {
        m_editor->ShowAll(mode, this);
        SetStatusBar();
        SetFilterButtons();
        SetFilterSortierButton();
        SetUndoArrayTermin();
    });
}

void TTerminF::DBGrid1TitleClick(int column)
{
    guarded(5245, QStringLiteral("Fehler beim Erstellen der Sortierung aus dem Datengitter."), Report::LogAndBox, [&] {
        if (column < 0 || column >= int(m_listModel->Columns().size()))
            return;
        // The title shown is translated back into the field name, so sorting also works with
        // captions the user has renamed. TerminIndexFelder has to be rebuilt after renaming for
        // this, as EditFeldbeschriftungen does.
        m_editor->TitelKlick(ListCaptionToFeldName(m_listModel->ColumnAt(column).title, TerminIndexFelder));
    });
}

void TTerminF::SortFromPanel(int panel, bool addMode)
{
    guarded(5250, QStringLiteral("Fehler beim Erstellen der Sortierung aus Beschriftungspanel."), Report::LogAndBox, [&] {
        // SetFieldCaptions puts blanks around the label texts, so they must be trimmed before the
        // lookup or no field would match.
        m_editor->PanelKlick(ListCaptionToFeldName(m_panels[size_t(panel)]->text().trimmed(), TerminIndexFelder),
                             addMode);
    });
}

void TTerminF::SetIndexSpalten(const QString& index)
{
    guarded(5240, QStringLiteral("Fehler beim Setzen der Spaltenpositionen."), Report::LogAndBox, [&] {
        // A field named more than once counts at its first place only:
        // "TerminDat,Startzeit,TerminDat" gives TerminDat and Startzeit. Empty parts between
        // commas are left out.
        QStringList spalten;
        for (const QString& teil : index.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!spalten.contains(teil))
                spalten << teil;
        m_grid->SetIndexSpalten(spalten, SortierungTermin.Sortierung == 1, SortierungTermin.SetIndexFirst);
    });
}

void TTerminF::miSpaltenEditorClick()
{
    guarded(5265, QStringLiteral("Fehler beim Bearbeiten der Spalten."), Report::LogAndBox, [&] {
        if (!ModulDialoge.Spalteneditor)
            return;
        ShowDataPage();
        // Takes over the widths the user has dragged before the column editor opens, so that it
        // starts from what is on screen and they are not lost when the columns are rebuilt.
        m_grid->ReadColumnWidths();
        if (!m_editor->Spalteneditor(this))
            return;
        m_grid->HiddenColumnCount = 0;
        m_grid->ResetGridColumns(false);
        m_editor->NachSpalteneditor();
    });
}

// ---- Quick filter, search, deletion --------------------------------------------------------

void TTerminF::miFiltersetzen1Click()
{
    m_binding->Refresh();
    m_editor->SetSuchfilter(CBFeld2->currentText(), CBEdit2->currentText());
    SetStatusBar();
    SetFilterButtons();
    SetUndoArrayTermin();
}

void TTerminF::ClearSuchfilter()
{
    m_editor->ClearSuchfilter();
    SetStatusBar();
    SetFilterButtons();
}

// The quick filter follows the typing: with a field and a text each change sets the filter again,
// and emptying the text removes it. While the window is being prepared or closed nothing happens.
void TTerminF::CBEdit2Change()
{
    if (!TerminVerwaltung.Aktiv)
        return;
    if (!CBFeld2->currentText().isEmpty() && !CBEdit2->currentText().isEmpty())
        miFiltersetzen1Click();
    else if (m_editor->Gefiltert())
        ClearSuchfilter();
    SetFilterButtons();
}

void TTerminF::CBFeld2Change()
{
    guarded(5420, QStringLiteral("Fehler beim Zuweisen der Suchfilterwerte."), Report::LogAndBox, [&] {
        const QString feld = ListCaptionToFeldName(CBFeld2->currentText(), TerminFelder);
        // Clearing and refilling the box would send its change signal several times and each time
        // set or clear the filter. The signals are blocked until the method ends, and the text
        // typed so far is put back at the end.
        const QSignalBlocker sperre(CBEdit2);
        const QString text = CBEdit2->currentText();
        CBEdit2->clear();
        const struct {
            const char* feld;
            const QStringList* liste;
        } listen[] = {{"TerminArt", &TerminTextListe},    {"Status", &TerminStatusListe},
                      {"Kategorie", &TerminKategorieListe}, {"Zusatz1", &TerminZusatz1Liste},
                      {"Zusatz2", &TerminZusatz2Liste},   {"Zusatz3", &TerminZusatz3Liste},
                      {"TStatus", &Listen.OffenErledigtListe}, {"Prioritaet", &Listen.PrioritaetListe}};
        for (const auto& l : listen)
            if (gleich(feld, QLatin1String(l.feld)))
                FillComboFromAWL(CBEdit2, *l.liste);
        if (gleich(feld, QStringLiteral("TerminDat"))) {
            const QDate heute = win::Today();
            // For the date field today and the next six days are offered, in the form in which
            // dates are displayed. On 29.12. the list runs up to 04.01.
            for (int i = 0; i < 7; ++i)
                CBEdit2->addItem(heute.addDays(i).toString(QStringLiteral("dd.MM.yyyy")));
        }
        // Qt makes the first entry current when an empty box is filled. Without this line the box
        // would show a value the user has not chosen.
        CBEdit2->setCurrentIndex(-1);
        CBEdit2->setEditText(text);
    });
}

void TTerminF::SPFilterSortierClick()
{
    guarded(5360, QStringLiteral("Fehler beim Setzen der Suchfilter-Sortierung."), Report::LogAndBox, [&] {
        m_editor->FilterSortierung(SPFilterSortier->isChecked(), CBFeld2->currentText());
        SetFilterSortierButton();
    });
}

void TTerminF::SetFilterButtons()
{
    // The two buttons exclude each other: setting needs a text and no active filter, removing
    // needs an active one.
    const bool gefiltert = m_editor->Gefiltert();
    SPFiltern->setEnabled(!CBEdit2->currentText().isEmpty() && !gefiltert);
    SPUndoFiltern->setEnabled(gefiltert);
}

void TTerminF::SetFilterSortierButton()
{
    const bool an = SortierungTermin.SetSortierungImSuchfilter;
    SPFilterSortier->setChecked(an);
    SPFilterSortier->setToolTip(
        an ? QStringLiteral("Gedrückt = Benutzerdefinierte Sortierung beim Verwenden des Suchfilters anwenden")
           : QStringLiteral("Nicht gedrückt = Benutzerdefinierte Sortierung beim Verwenden des Suchfilters nicht anwenden"));
}

// A pending row is saved before the search, since the query is closed and replaced. If the save is
// refused or the assistant is cancelled, the list stays as it is.
void TTerminF::miSuchassistent1Click()
{
    if (!m_editor->PostPending() || !ModulDialoge.Suchassistent)
        return;
    ModalStatus = 216;
    QString beschreibung;
    const bool gesucht = ModulDialoge.Suchassistent(this, 1, TerminSQLKopie, beschreibung);
    ModalStatus = 200;
    if (!gesucht)
        return;
    guarded(5455, QStringLiteral("In der Suchfunktion ist ein \runerwarteter Fehler aufgetreten."), Report::LogAndBox, [&] {
        TSanduhr sanduhr;
        ClearSuchfilter();
        m_editor->SuchBeschreibung = beschreibung;
        // The statement has its own report, so an error in the SQL can be told from one in the
        // steps around it.
        guarded(5460, QStringLiteral("Fehler beim Erstellen der Suchanweisung."), Report::Box, [&] {
            db::Query& q = m_modul.QTermin;
            q.Close();
            q.SQL().SetLines(TerminSQLKopie);
            q.Open();
        });
        ShowDataPage();
        SortierungTermin.SkipRelocate = true;
        SetGridHint();
        // The result has a new current row. Its number is noted before sorting, because
        // SetSortierung goes by it unless AktNr holds another.
        m_editor->AktNr = m_editor->CurrentNr();
        SetSortierung(SortierungTermin.Sortierung, SortierungTermin.Index);
        SetFilterSortierButton();
        SetUndoArrayTermin();
    });
}

namespace {

// Texts, codes and actions that the editor's two delete commands need for this table. The
// functions keep a reference to modul, so the result must not outlive it. After deleting, the
// three detail lists are rebuilt, as they would otherwise go on showing rows that have gone.
TModulEditor::TLoeschen terminLoeschen(TKRTermin& modul)
{
    TModulEditor::TLoeschen l;
    l.Tabelle = QStringLiteral("mvtermin.db");
    l.EndeFeld = QStringLiteral("termindat");
    l.Mehrzahl = QStringLiteral("Termine");
    l.MeldungAbgelaufen = QStringLiteral(" abgelaufene Termine aus der Termin-Datenbank gelöscht.");
    l.MeldungAlle = QStringLiteral(" Termin(e) aus der Termin-Datenbank gelöscht.");
    l.CodeAbgelaufen = 5390;
    l.CodeAlle = 5395;
    l.Fehler = QStringLiteral("Die Termine konnten nicht gelöscht werden.");
    l.TestExclusive = [&modul] { return modul.TestTerminExclusive(); };
    l.NachLoeschen = [&modul] {
        modul.BuildTerminVorschau();
        modul.BuildMonatsTermine();
    };
    return l;
}

} // namespace

// Hands the reorganisation its steps as functions: prepare, open and close exclusively, lock the
// window, save and restore. The functions refer to local variables, which is possible because
// ModulReorganisieren gets them only for the length of this call.
void TTerminF::miReorganisation1Click()
{
    db::Query& q = m_modul.QTermin;
    // Both states are noted before anything changes, as the steps stop the reminder and set the
    // flag. Afterwards the reminder runs again only if it did before, and the flag does not fall
    // to false if it was already set.
    const bool reorgVorher = TerminReorgRunning;
    const bool erinnerung = m_modul.TTReminder && m_modul.TTReminder->isActive();
    TModulReorganisation r;
    r.Fenster = this;
    r.Kind = 1;
    r.Marke = QStringLiteral("Kalvaro");
    r.Bestaetigung = QStringLiteral("Die Reorganisation der Termin-Datenbank wird jetzt durchgeführt.\r\rMöchten Sie fortfahren?");
    r.Erfolg = QStringLiteral("Die Reorganisation der Termindaten wurde erfolgreich durchgeführt.");
    r.Fehlercode = 5340;
    r.Verwaltung = &TerminVerwaltung;
    r.Vorbereiten = [this] {
        // The table is rebuilt in input order, with nothing pending or filtered.
        if (!m_editor->PostPending())
            return false;
        if (m_editor->Gefiltert())
            ClearSuchfilter();
        // The table is shown in input order, but the user's choice is put back into Sortierung
        // right afterwards. The restore step reads it there and sorts the list as before.
        if (SortierungTermin.Sortierung == 1) {
            m_editor->AktNr = m_editor->CurrentNr();
            SetSortierung(0, SortierungTermin.Index);
            SortierungTermin.Sortierung = 1;
        }
        QCoreApplication::processEvents();
        m_modul.SaveTerminChanges();
        if (PageControl1->currentIndex() == 0)
            PageControl1->setCurrentIndex(1);
        // The reminder must not read the table while it is rebuilt.
        if (m_modul.TTReminder)
            m_modul.TTReminder->stop();
        return true;
    };
    r.ExklusivOeffnen = [this] { return m_modul.OpenTerminExclusive(); };
    r.ExklusivSchliessen = [this] { m_modul.CloseTerminExclusive(); };
    r.AlleZeigen = [this] { ShowAllTermine(0); };
    r.Sperren = [this, reorgVorher](bool an) {
        // When locking, the flag is set before the states are refreshed, since lage() reads it and
        // the buttons follow from that.
        TerminReorgRunning = an || reorgVorher;
        if (an) {
            SetControlStates();
            for (int i = 0; i < 4; ++i)
                SetModulStatusPanel(m_status[size_t(i)], QString(), false);
        }
        PageControl1->setEnabled(!an);
    };
    r.Speichern = [this] { m_modul.SaveTerminChanges(); };
    r.Wiederherstellen = [this, &q, erinnerung] {
        if (erinnerung)
            m_modul.TTReminder->start();
        if (!q.Active())
            m_modul.OpenTerminQuery();
        m_editor->AktNr = m_editor->CurrentNr();
        SetSortierung(SortierungTermin.Sortierung, SortierungTermin.Index);
        q.First();
        SetControlStates();
    };
    const bool sicherung = ModulReorganisieren(r);
    // Covers the case in which the restore step has not started the reminder. The test keeps a
    // running timer from being started anew.
    if (erinnerung && m_modul.TTReminder && !m_modul.TTReminder->isActive())
        m_modul.TTReminder->start();
    SetUndoArrayTermin();
    if (sicherung)
        close();
}

void TTerminF::miAbgelaufeneLoeschenClick()
{
    m_editor->AbgelaufeneLoeschen(terminLoeschen(m_modul));
    SetUndoArrayTermin();
    SetControlStates();
}

void TTerminF::miAlleLoeschenClick()
{
    m_editor->AlleLoeschen(terminLoeschen(m_modul));
    // Recolours the detail grids, among other things: with nothing left in a view its colours have
    // to go.
    FormResize();
    SetFilterButtons();
    SetUndoArrayTermin();
    SetControlStates();
}

// ---- Detail views -------------------------------------------------------------------------

void TTerminF::SetGLabels()
{
    guarded(5365, QStringLiteral("Fehler beim Setzen der G-Labels."), Report::Box, [&] {
        // front() needs at least one entry, so the search days are made sure of first. Entry 0 is
        // the reference day and the rest are the days ahead: with 6 entries n is 5, and the range
        // runs from entry 1 to the last.
        EnsureSuchTage();
        const QDate heute = win::Today();
        const QDate r = SerialToDate(SuchTage.front().Datum);
        m_gLabels[0]->setText(HeuteLabelText(r, heute));
        const int n = int(SuchTage.size()) - 1;
        if (n >= 1)
            m_gLabels[1]->setText(VorausschauLabelText(n, SerialToDate(SuchTage[1].Datum),
                                                       SerialToDate(SuchTage.back().Datum), r != heute));
        m_gLabels[2]->setText(QStringLiteral("Monatsübersicht für Monat"));
        LabelJahr->setText(QStringLiteral("Aktueller Monat:  ") + MonatsName(heute.month()) + QLatin1Char(' ') +
                           QString::number(heute.year()));
    });
}

void TTerminF::SetGALabels()
{
    guarded(5370, QStringLiteral("Fehler beim Setzen der GA-Labels."), Report::Box, [&] {
        m_gaLabels[0]->setText(ModulAnzahlLabel(AnzahlTermineHeute, TerminListenArt()));
        m_gaLabels[1]->setText(ModulAnzahlLabel(AnzahlTermineVorschau, TerminListenArt()));
        m_gaLabels[2]->setText(ModulAnzahlLabel(AnzahlTermineMonat, TerminListenArt()));
    });
}

void TTerminF::SetDetailColumnCaptions()
{
    // Carries the user's field captions over to the detail grids. The name from this list is used
    // for the lookup and not the column's own spelling, which may differ in case.
    guarded(5375, QStringLiteral("Fehler beim Zuweisen der Spaltenüberschriften."), Report::LogAndBox, [&] {
        for (ui::DataSetModel* m : m_detailModels)
            for (int c = 0; c < int(m->Columns().size()); ++c) {
                const QString feld = m->ColumnAt(c).field;
                for (const char* f : {"Terminart", "Termindat", "Startzeit", "Endzeit", "TerminID", "TSerie"})
                    if (gleich(feld, QLatin1String(f)))
                        m->SetTitle(c, ListFeldNameToCaption(QLatin1String(f), TerminFelder));
            }
    });
}

void TTerminF::SetDetailColumnWidths()
{
    guarded(5380, QStringLiteral("Fehler beim Setzen der DBDGrid-Spalten."), Report::LogAndBox, [&] {
        // All three grids have the same width, so the first one is measured for all. At a width of
        // 782 there are 756 usable pixels and the date column gets exactly its factor 90; at 1000
        // it gets 974 * 90 / 756, rounded to 116.
        const int w = m_detailGrids[0]->width() - 26;
        for (ui::DataSetModel* m : m_detailModels)
            for (const DetailDef& d : kDetail) {
                const int c = m->ColumnOfField(QLatin1String(d.feld));
                if (c >= 0)
                    m->SetColumnWidth(c, int(std::nearbyint(double(w) * d.faktor / 756.0)));
            }
    });
}

void TTerminF::SetDetailGridColors(int grid, int anzahl)
{
    guarded(5385, QStringLiteral("Fehler beim Setzen der DBDGrid-Farben."), Report::Box, [&] {
        ui::DataSetModel& m = *m_detailModels[size_t(grid)];
        // An empty view loses its column colours, as an invalid QColor stands for no colour. They
        // come back with the next call that has a positive count.
        if (anzahl <= 0) {
            for (int c = 0; c < int(m.Columns().size()); ++c)
                m.SetColumnColor(c, QColor());
            return;
        }
        // The alternating contrast is laid down first. The detail colours then replace it in the
        // columns listed below, while the ID and series columns keep the contrast.
        ui::AlternateColumnColors(m, 1, QColor(), GridColors.UseGridColorKontrast, GridFarbe(GridColors.Kontrastfarbe));
        if (!GridColors.UseGridColorDetail)
            return;
        const struct {
            const char* feld;
            TColor farbe;
        } farben[] = {{"Termindat", GridColors.Jahrestag}, {"Wochentag", GridColors.Wochentag},
                      {"startzeit", GridColors.Datum},     {"endzeit", GridColors.Datum},
                      {"terminart", GridColors.Vollendet}, {"Naechster", GridColors.Naechster}};
        for (const auto& f : farben) {
            const int c = m.ColumnOfField(QLatin1String(f.feld));
            if (c >= 0)
                m.SetColumnColor(c, GridFarbe(f.farbe));
        }
    });
}

void TTerminF::SetMonthGridHint()
{
    m_detailGrids[2]->setToolTip(QStringLiteral("Termine für den Zeitraum:  \"") + CBMonat->currentText() +
                                 QStringLiteral(" - ") + CBJahr->currentText() + QLatin1Char('"'));
}

void TTerminF::CBMonatChange()
{
    TSanduhr sanduhr;
    // The year chosen is kept in the global. Then come the pattern for the month, the list built
    // from it and the jump to today; the colours follow last, because they go by the number of
    // appointments in the new list.
    TerminJahr = CBJahr->currentText().toInt();
    m_modul.SetMonatsMuster(CBMonat->currentIndex() + 1, TerminJahr);
    m_modul.BuildMonatsTermine();
    m_modul.GotoTodayInMonthView();
    SetDetailGridColors(2, AnzahlTermineMonat);
    SetMonthGridHint();
}

// Moves over the turn of the year only: from December to January of the next year, or back. At the
// end of the year list the year stays as it is, so with 2023 to 2025 a step forward from December
// 2025 shows January 2025. Any other step returns false without a change.
bool TTerminF::MonatWechseln(int schritt)
{
    if (schritt > 0 && CBMonat->currentIndex() == 11) {
        CBMonat->setCurrentIndex(0);
        if (CBJahr->currentIndex() + 1 < CBJahr->count())
            CBJahr->setCurrentIndex(CBJahr->currentIndex() + 1);
    } else if (schritt < 0 && CBMonat->currentIndex() == 0) {
        CBMonat->setCurrentIndex(11);
        if (CBJahr->currentIndex() > 0)
            CBJahr->setCurrentIndex(CBJahr->currentIndex() - 1);
    } else {
        return false;
    }
    CBMonatChange();
    return true;
}

void TTerminF::EDBEdit1Exit(QWidget* control)
{
    m_editor->Verlassen(control, m_binding->FieldOf(control), this);
}

void TTerminF::DBDGrid1DblClick(int grid)
{
    guarded(5415, QStringLiteral("Fehler beim Einstellen des Datensatzes."), Report::LogAndBox, [&] {
        db::DataSet& view = m_detailModels[size_t(grid)]->DataSet();
        if (!view.Active() || view.IsEmpty())
            return;
        // Read before the page changes, because waiting events are handled there and the current
        // row of the view could be another one afterwards.
        const int nr = view.FieldByName(QStringLiteral("nr")).AsInteger();
        ShowDataPage();
        db::Query& q = m_modul.QTermin;
        // If a row was being edited and had to be saved first, the method only moves to the wanted
        // appointment. It starts a new edit only when none was open before.
        bool gepostet = false;
        if (m_editor->Bearbeitet()) {
            if (!m_editor->PostPending())
                return; // the row being edited stays as it is
            gepostet = true;
        }
        bool gefunden = !q.IsEmpty() && q.Locate(QStringLiteral("nr"), nr);
        if (!gefunden) {
            // Not among the rows shown (quick filter or search result):
            // show all appointments, then the row.
            m_modul.OpenTerminQuery();
            m_editor->SuchBeschreibung.clear();
            ClearSuchfilter();
            // Gives the sort the wanted row to go to. The search after it confirms that the row is
            // there, so that miEditClick does not open a different one when the appointment has
            // been deleted meanwhile.
            m_editor->AktNr = nr;
            SetSortierung(SortierungTermin.Sortierung, SortierungTermin.Index);
            gefunden = q.Locate(QStringLiteral("nr"), nr);
        }
        if (gefunden && !gepostet)
            miEditClick();
    });
}

void TTerminF::miDetailErstellen1Click()
{
    TSanduhr sanduhr;
    try {
        // The lists are built from the table, so a pending row must be in it first. The widths and
        // colours come after the rebuild, since the colours depend on the new counts.
        if (!m_editor->PostPending())
            return;
        if (seite1())
            PageControl1->setCurrentIndex(0);
        m_modul.BuildTerminVorschau();
        m_modul.BuildMonatsTermine();
        m_modul.GotoTodayInMonthView();
        SetDetailColumnWidths();
        SetDetailGridColors(0, AnzahlTermineHeute);
        SetDetailGridColors(1, AnzahlTermineVorschau);
        SetDetailGridColors(2, AnzahlTermineMonat);
        SetMonthGridHint();
    } catch (...) {
        // The lists stay as they were.
    }
}

// ---- Pick lists and captions -------------------------------------------------------------

void TTerminF::LoadLists(const QString& ordner)
{
    guarded(5040, QStringLiteral("Fehler beim Einlesen der Listen."), Report::Box, [&] {
        // A missing file is no error: its list starts empty.
        const auto laden = [&](QStringList& liste, const char* name) {
            // Emptied before the file is looked for, so a missing file leaves no entries from a
            // folder used earlier.
            liste.clear();
            const QString pfad = datei(ordner, name);
            return QFileInfo::exists(pfad) && LoadListFromFile(liste, pfad);
        };
        // The list of sort orders must have at least one entry, so a missing or unreadable file
        // gives a single empty one.
        if (!laden(SortierungTermin.IndexListe, "TerminIndex.dat"))
            SortierungTermin.IndexListe = QStringList{QString()};
        const struct {
            QStringList* liste;
            const char* datei;
            int nr;
        } listen[] = {{&TerminTextListe, "TerminText.dat", 1},       {&TerminKategorieListe, "TerminKategorie.dat", 7},
                      {&TerminStatusListe, "TerminStatus.dat", 6},   {&TerminZusatz1Liste, "TerminZusatz1.dat", 13},
                      {&TerminZusatz2Liste, "TerminZusatz2.dat", 14}, {&TerminZusatz3Liste, "TerminZusatz3.dat", 15}};
        // Each pick list is sorted and then shown in the box of its field; nr is the control
        // number from kEdits. The entries for 17 and 18 come from fixed lists in Listen, not from
        // files of this window.
        for (const auto& l : listen) {
            laden(*l.liste, l.datei);
            l.liste->sort(Qt::CaseInsensitive);
            FillComboFromAWL(combo(l.nr), *l.liste);
        }
        m_editor->SQLListe.clear();
        TerminSQLKopie.clear();
        laden(Ausnahmezeiten, "TerminAusnahmen.dat");
        BuildTerminkopie();
        BuildTerminExportFelder();
        ReadIDGenCfg(ordner);
        FillComboFromList(combo(17), Listen.PrioritaetListe);
        FillComboFromList(combo(18), Listen.OffenErledigtListe);
    });
}

void TTerminF::SaveLists(bool final, const QString& ordner)
{
    const struct {
        const QStringList* liste;
        const char* datei;
        const char* name;
    } listen[] = {{&SortierungTermin.IndexListe, "TerminIndex.dat", "Liste der definierten Sortierreihenfolgen"},
                  {&TerminTextListe, "TerminText.dat", "Termin-Textliste"},
                  {&TerminKategorieListe, "TerminKategorie.dat", "Termin-Kategorienliste"},
                  {&TerminStatusListe, "TerminStatus.dat", "Termin-Statusliste"},
                  {&TerminZusatz1Liste, "TerminZusatz1.dat", "Termin-Zusatz 1-Liste"},
                  {&TerminZusatz2Liste, "TerminZusatz2.dat", "Termin-Zusatz 2-Liste"},
                  {&TerminZusatz3Liste, "TerminZusatz3.dat", "Termin-Zusatz 3-Liste"},
                  {&Ausnahmezeiten, "TerminAusnahmen.dat", "Terminausnahmen-Liste"}};
    const auto tcode = [](int n) {
        return QStringLiteral("Fehlercode <T-%1>: Fehler in Write Termin-Auswahllisten.").arg(n, 3, 10, QLatin1Char('0'));
    };
    int schritt = 1;
    for (const auto& l : listen) {
        // The number reported follows the position in the list, 1 to 7, but the eighth file, the
        // exceptions, has number 11. With three digits this reads T-011; the ID generator further
        // down uses 13.
        const int code = schritt == 8 ? 11 : schritt;
        ++schritt;
        // Each file on its own, so one that cannot be written does not
        // keep the others from being saved.
        try {
            // A write that returns false is reported only if saving the settings is switched on.
            // An exception is reported in either case.
            if (!SaveListToFile(*l.liste, datei(ordner, l.datei), QString::fromUtf8(l.name)) && Optionen.SaveSettings)
                ProtokollMessageDlg(tcode(code), ui::MsgKind::Error, ui::BtnOk, 0);
        } catch (...) {
            ProtokollMessageDlg(tcode(code), ui::MsgKind::Error, ui::BtnOk, 0);
        }
    }
    QString fehler;
    if (!WriteIDGenCfg(ordner, &fehler))
        ProtokollMessageDlg(tcode(13), ui::MsgKind::Error, ui::BtnOk, 0);
    // Only the last save, when the window closes, drops the query texts. A save in between must
    // leave them, as they are still in use.
    if (final) {
        m_editor->SQLListe.clear();
        TerminSQLKopie.clear();
    }
}

void TTerminF::EditAuswahlliste(QStringList& liste, int nr, const QString& feld, QComboBox* box)
{
    guarded(5260, QStringLiteral("Fehler beim Bearbeiten einer Auswahlliste."), Report::LogAndBox, [&] {
        if (!ModulDialoge.Auswahlliste)
            return;
        ModalStatus = 213;
        const bool ok = ModulDialoge.Auswahlliste(this, nr, liste, ListFeldNameToCaption(feld, TerminFelder),
                                                  feld.toLower());
        ModalStatus = 200;
        if (!ok)
            return;
        // The dialog may leave empty lines and a new order. The list is brought into the same form
        // that LoadLists gives it before it goes into the box.
        liste.removeAll(QString());
        liste.sort(Qt::CaseInsensitive);
        QLineEdit* zeile = box->lineEdit();
        // Refilling the box changes its text and selection, so both are noted first and put back
        // at the end. The start is -1 when nothing is selected, and in that case no selection is
        // set.
        const int start = zeile ? zeile->selectionStart() : -1;
        const int laenge = zeile ? int(zeile->selectedText().size()) : 0;
        const QString wert = box->currentText();
        FillComboFromAWL(box, liste);
        // While only viewing, the record's own value is shown again. During an edit a refresh
        // would overwrite what has been typed, so the noted text is written to the field and the
        // box instead.
        if (!m_editor->Bearbeitet()) {
            m_modul.QTermin.Refresh();
            m_binding->Refresh();
        } else {
            m_modul.QTermin.FieldByName(feld).SetAsString(wert);
            m_binding->SetControlText(box, wert);
        }
        if (zeile && start >= 0)
            zeile->setSelection(start, laenge);
    });
}

// Captions are more than labels here: clicks on titles and panels and the quick filter translate
// them back into field names. After renaming, every place that shows a caption or looks one up has
// to be refreshed, including TerminIndexFelder, or the lookups would still go by the old names.
void TTerminF::EditFeldbeschriftungen(const QString& caption)
{
    guarded(5295, QStringLiteral("Fehler beim Bearbeiten der Feldbeschriftungen."), Report::LogAndBox, [&] {
        if (!ModulDialoge.Feldbeschriftungen)
            return;
        ModalStatus = 230;
        const bool ok = ModulDialoge.Feldbeschriftungen(this, 1, caption);
        ModalStatus = 200;
        if (!ok)
            return;
        SetFieldCaptions();
        for (TGridFeld& f : TerminGridFelder)
            f.Title.Caption = ListFeldNameToCaption(f.FieldName, TerminFelder);
        m_grid->ResetGridColumns(true);
        SetMenuCaptions();
        BuildTerminIndexFelder();
        // Filling the box fires its change signal for each intermediate state. CBFeld2Change is
        // called once by hand instead, after the field has been chosen.
        const QSignalBlocker sperre(CBFeld2);
        FillTerminFilterCombo(CBFeld2, TerminFelder);
        CBFeld2->setCurrentText(ListFeldNameToCaption(QStringLiteral("Terminart"), TerminFelder));
        CBFeld2Change();
        SetAWLButtonHints();
        SetPanelHints();
        SetDetailColumnCaptions();
    });
}

void TTerminF::SetFieldCaptions()
{
    guarded(5060, QStringLiteral("Fehler beim Zuweisen der Beschriftungen."), Report::Box, [&] {
        // The blanks are only for the look of the label. Whoever reads the text back to find a
        // field must trim it, as SortFromPanel and PMBPanelPopup do.
        for (int n = 1; n <= 18; ++n)
            m_panels[size_t(n)]->setText(QLatin1Char(' ') + ListFeldNameToCaption(feldVon(n), TerminFelder) +
                                         QStringLiteral("  "));
    });
    guarded(5065, QStringLiteral("Fehler beim Zuweisen der Spaltenüberschriften."), Report::Box, [&] {
        for (int c = 0; c < int(m_listModel->Columns().size()); ++c) {
            const QString caption = ListFeldNameToCaption(m_listModel->ColumnAt(c).field, TerminFelder);
            // A column without a caption of its own keeps its design title instead of an empty
            // one.
            if (!caption.isEmpty())
                m_listModel->SetTitle(c, caption);
        }
    });
}

void TTerminF::SetMenuCaptions()
{
    guarded(5255, QStringLiteral("Fehler beim Setzen der Menübeschriftungen."), Report::Box, [&] {
        const struct {
            const char* item;
            const char* feld;
        } items[] = {{"miKategorie1", "Kategorie"}, {"miStatus1", "Status"},   {"miTermin1", "TerminArt"},
                     {"miZusatz11", "Zusatz1"},     {"miZusatz21", "Zusatz2"}, {"miZusatz31", "Zusatz3"}};
        for (const auto& i : items)
            act(i.item)->setText(ListFeldNameToCaption(QLatin1String(i.feld), TerminFelder) + QStringLiteral("..."));
    });
}

void TTerminF::SetAWLButtonHints()
{
    guarded(5300, QStringLiteral("Fehler in SetAWLButtonHints-Termin."), Report::Box, [&] {
        const auto u = [](const char* feld) { return UpperCaseUmlaut(ListFeldNameToCaption(QLatin1String(feld), TerminFelder)); };
        const struct {
            const char* knopf;
            const char* feld;
        } listen[] = {{"SPTermin", "TerminArt"}, {"SPKategorie", "Kategorie"}, {"SPStatus", "Status"},
                      {"SPZusatz1", "Zusatz1"},  {"SPZusatz2", "Zusatz2"},     {"SPZusatz3", "Zusatz3"}};
        for (const auto& l : listen)
            findChild<QWidget*>(QLatin1String(l.knopf))
                ->setToolTip(QStringLiteral("Auswahlliste  ") + u(l.feld) + QStringLiteral("  bearbeiten"));
        findChild<QWidget*>(QStringLiteral("SPStartzeit"))->setToolTip(u("Startzeit") + QStringLiteral("  auswählen"));
        findChild<QWidget*>(QStringLiteral("SPEndzeit"))->setToolTip(u("Endzeit") + QStringLiteral("  auswählen"));
        act("miTIDGenerator")->setText(ListFeldNameToCaption(QStringLiteral("TerminID"), TerminFelder) +
                                       QStringLiteral("-Generator initialisieren..."));
    });
}

void TTerminF::SetPanelHints()
{
    guarded(5230, QStringLiteral("Fehler beim Erstellen der Panel-Hinweise."), Report::Box, [&] {
        // Panel 8, the remark, gets no hint because it cannot be sorted by. With hints switched
        // off the existing ones are removed, so the method also works after that option has
        // changed.
        for (int n = 1; n <= 18; ++n)
            m_panels[size_t(n)]->setToolTip(n == 8 || !Optionen.ShowHint ? QString()
                                                                          : PanelSortHint(m_panels[size_t(n)]->text()));
    });
}

void TTerminF::miEinstellungen1Click()
{
    TTerminOptionF dialog(this);
    // Centres the dialog over this window. With a window 960 wide and a dialog 400 wide it starts
    // 280 pixels to the right of the window's edge.
    dialog.move(x() + (width() - dialog.width()) / 2, y() + (height() - dialog.height()) / 2);
    dialog.ShowPage(0);
    ModalStatus = 330;
    ui::dialogs().execModal(dialog);
    ModalStatus = 200;
}

void TTerminF::GotoStartRecord()
{
    // Another part of the program can ask for an appointment by putting its number here before the
    // window opens. The number is reset even if the row was not found or the query is closed, so
    // it is used once at most.
    if (TerminVerwaltung.GotoNr > 0 && m_modul.QTermin.Active())
        m_modul.QTermin.Locate(QStringLiteral("nr"), TerminVerwaltung.GotoNr);
    TerminVerwaltung.GotoNr = 0;
}

void TTerminF::PMBPanelPopup()
{
    guarded(5510, QStringLiteral("Fehler in PMPanelPopup."), Report::Box, [&] {
        QAction* feld = act("pmiFeldzuSortierung1");
        // Needs the PanelNr that eventFilter has just set. The caption is translated into the
        // field name, and the sort entry disappears for the remark, which cannot be sorted by.
        if (PanelNr > 0) {
            const QString caption = m_panels[size_t(PanelNr)]->text().trimmed();
            const QString name = ListCaptionToFeldName(caption, TerminFelder);
            feld->setVisible(!gleich(name, QStringLiteral("Bemerk")));
            feld->setText(ModulPanelSortCaption(SortierungTermin, name, caption));
        }
        const bool bereit = ProgramReady();
        act("pmiFeldbeschriftungbearbeiten1")->setEnabled(bereit && bool(ModulDialoge.Feldbeschriftungen));
        feld->setEnabled(bereit);
        act("pmiSortierreihenfolgedefinieren1")->setEnabled(bereit && bool(ModulDialoge.Sortierreihenfolge));
    });
}

void TTerminF::SetPanelLook()
{
    guarded(5070, QStringLiteral("Fehler beim Zuweisen der Oberflächeneigenschaften."), Report::Box, [&] {
        // Runs to 19 and so includes the title of the quick filter, which the loops over the 18
        // field labels leave out.
        for (int n = 1; n <= 19; ++n)
            ModulPanelLook(m_panels[size_t(n)]);
        // With the option on, rows are coloured by their "Mark" field and struck out when
        // "TStatus" holds "Erledigt". The other branch resets both, so calling the method again
        // after the option has changed is enough to switch the display.
        if (GridColors.UseDatensatzMark) {
            m_listModel->SetRowMark(QStringLiteral("Mark"), GridFarbe(GridColors.DatensatzMarkColor));
            m_listModel->SetRowStrikeOut(QStringLiteral("TStatus"), QStringLiteral("Erledigt"));
        } else {
            m_listModel->SetRowMark(QString(), QColor());
            m_listModel->SetRowStrikeOut(QString(), QString());
        }
    });
}
