#include "tasksnotes/TaskNoteForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/DaMoTermin.h"
#include "core/DatenTransfer.h"
#include "core/ExtrDB.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/GitterKontrast.h"
#include "core/HelpContext.h"
#include "core/IndexCaption.h"
#include "core/ListenU.h"
#include "core/ModulDialoge.h"
#include "core/Sortierung.h"
#include "core/StatusTexte.h"
#include "core/ModulEditor.h"
#include "core/ModulGrid.h"
#include "core/ModulReorganisation.h"
#include "core/ListenUDefaults.h"
#include "core/TerminListenU.h"
#include "core/TerminZusatzU.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/HintPanel.h"
#include "platform/win/Clock.h"
#include "tasksnotes/TaskNoteBefehle.h"

namespace {
using db::DataSetState;
using E = TTaskNoteEditArt;
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");

bool gleich(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether a command was connected to the item (noted when the window was
// built; an item without one was left disabled).
bool hatBefehl(QAction* a)
{
    return a->property("hatBefehl").toBool();
}

QString datei(const QString& ordner, const QString& name)
{
    QString pfad = ordner + QLatin1Char('/') + name;
    return pfad.replace(QStringLiteral("//"), QStringLiteral("/"));
}
} // namespace

TTaskNoteF::TTaskNoteF(QWidget* parent, TKRTermin& modul, const TTaskNoteArt& art)
    : QDialog(parent)
    , m_modul(modul)
    , m_art(art)
{
    setObjectName(art.FormName);
    *art.FirstPostPending = *art.EventsOn = *art.ChangeEventsOn = *art.CancelRefreshOn = true;
    *art.PostByUser = *art.ReorgRunning = false;

    TModulEditor::Art e;
    e.Query = &art.Query(modul);
    e.Print = &art.Print(modul);
    e.Sortierung = art.Sortierung;
    e.Liste = &art.Liste;
    e.FirstPostPending = art.FirstPostPending;
    e.EventsOn = art.EventsOn;
    e.ReorgRunning = art.ReorgRunning;
    e.PostByUser = art.PostByUser;
    e.OpenQuery = [this] { m_art.OpenQuery(m_modul); };
    e.IndexToCaption = [this](const QString& index) { return ModulIndexToCaption(index, *m_art.IndexFelder); };
    e.FilterFeld = [this](const QString& caption) { return m_art.FilterFeld(caption); };
    e.Kind = art.Kind;
    e.ModalStatus = art.ModalStatus;
    e.LeertasteImMemo = false;
    e.CodeSortierung = art.Code(11240, 12230);
    e.CodeFilter = art.Code(11295, 12285);
    e.CodeClearFilter = art.Code(11300, 12290);
    e.CodeSaveSQL = art.Code(11095, 12095);
    e.CodeRestoreSQL = art.Code(11100, 12100);
    e.CodeUndoArray = art.Code(11030, 12030);
    e.CodeUndo = art.Code(11190, 12180);
    e.CodeEditColor = art.Code(11160, 12150);
    e.CodeClearEditColor = art.Code(11155, 12145);
    m_editor = std::make_unique<TModulEditor>(std::move(e));
    m_editor->BeginEdit = [this] { miEditClick(); };
    m_editor->OnSetIndexSpalten = [this](const QString& index) { SetIndexSpalten(index); };
    m_editor->OnSortiert = [this] {
        SetStatusBar();
        SetFilterSortierButton();
    };

    // A failure while building is logged, and the window opens with what was set up.
    guarded(m_art.Kind == 2 ? 11010 : 12010, QStringLiteral("Fehler beim Erzeugen des Formulars."), Report::Log, [&] {
        buildForm();
        m_art.GridFelder->resize(m_listModel->Columns().size());
        m_grid = std::make_unique<TModulGrid>(*m_listModel, *m_art.GridFelder,
                                              [this](const QString& feld) { return m_art.Caption(feld); });
        m_editor->OnResetGridColumns = [this] { m_grid->ResetGridColumns(true); };
        LoadLists(DBPath);
        SetFieldCaptions();
        SetColumnCaptions();
        SetPanelLook();
        SetMenuCaptions();
        m_art.Sortierung->SkipRelocate = true;
        WireTaskNoteBefehle(*this);
        for (QAction* a : findChildren<QAction*>())
            a->setProperty("hatBefehl", a->isEnabled());
        SetHelpContexts();
        // F1 on a highlighted menu item opens its topic, as on a control.
        ui::InstallMenuHelp(*this, [](int kontext) { ShowHelpContext(kontext); });
    });
    *m_art.Fenster = this;
}

TTaskNoteF::~TTaskNoteF()
{
    ui::FensterAbbau(this);
    if (*m_art.Fenster == this)
        *m_art.Fenster = nullptr;
    m_art.Verwaltung->Aktiv = false;
}

db::Query& TTaskNoteF::Q() const
{
    return m_art.Query(m_modul);
}

QWidget* TTaskNoteF::fokus() const
{
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    if (w && qobject_cast<QDateEdit*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

int TTaskNoteF::editVonPicker(int nr) const
{
    for (int n = 1; n <= m_art.EditCount; ++n)
        if (m_art.Edits[size_t(n)].Datumwahl == nr)
            return n;
    return 0;
}

void TTaskNoteF::buildForm()
{
    setWindowTitle(m_art.Marke);
    resize(980, 700);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    buildMenus();
    haupt->setMenuBar(findChild<QMenuBar*>(QStringLiteral("MainMenu1")));
    haupt->addWidget(ToolBar);

    const TModulNavLeiste nav = MakeModulNavLeiste(this);
    Panel17 = nav.Panel17;
    Panel18 = nav.Panel18;
    ConnectModulNavLeiste(nav, this, [this] { edit(1)->setFocus(); });
    haupt->addLayout(nav.Layout);
    buildFilter(haupt);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_listModel = new ui::DataSetModel(Q(), this);
    std::vector<ui::DataSetModel::Column> spalten;
    for (const TTaskNoteSpalte& s : m_art.Spalten) {
        ui::DataSetModel::Column c;
        c.field = s.Feld;
        c.title = s.Titel;
        c.width = s.Breite;
        if (s.Zentriert)
            c.alignment = Qt::AlignCenter;
        spalten.push_back(c);
    }
    m_listModel->SetColumns(std::move(spalten));
    DBGrid1 = MakeModulListGrid(split, *m_listModel);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { DBGrid1TitleClick(c); });
    // A click in the list moves like the navigator does.
    FolgeGridZeile(DBGrid1, *m_listModel, Q(), [this] { return DBNavBeforeAction(true); }, [this] { SetControlStates(); });
    DBGrid1->installEventFilter(this);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PMDBGrid1Popup();
        m_gridMenu->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    auto* panel = new QWidget(split);
    panel->setObjectName(QStringLiteral("PanelEdit"));
    auto* grid = new QGridLayout(panel);
    m_edits.assign(size_t(m_art.EditCount) + 1, nullptr);
    m_panels.assign(size_t(m_art.EditCount) + 1, nullptr);
    int zeile = 0;
    for (int n = 1; n <= m_art.EditCount; ++n) {
        const TTaskNoteEdit& d = m_art.Edits[size_t(n)];
        const TEingabefeld feld = MakeModulEingabefeld(panel, n, d.Caption, d.Art, this);
        QLabel* label = feld.Label;
        label->setFrameShadow(QFrame::Raised);
        label->installEventFilter(this);
        m_panels[size_t(n)] = label;
        QWidget* w = feld.Control;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (d.Art == E::Liste)
                m_editor->AddDropDownEdit(c);
            c->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(c->lineEdit(), &QWidget::customContextMenuRequested, this, [this, c](const QPoint& p) {
                PMEDBEditPopup();
                m_editMenu->popup(c->lineEdit()->mapToGlobal(p));
            });
        } else if (auto* datum = qobject_cast<QLineEdit*>(w)) {
            // A date typed as text.
            datum->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(datum, &QWidget::customContextMenuRequested, this, [this, datum](const QPoint& p) {
                PMEDBEditPopup();
                m_editMenu->popup(datum->mapToGlobal(p));
            });
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setMaximumHeight(90);
            m->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(m, &QWidget::customContextMenuRequested, this, [this, m](const QPoint& p) {
                PMEDBEditPopup();
                m_editMenu->popup(m->mapToGlobal(p));
            });
        }
        m_edits[size_t(n)] = w;
        if (d.Art == E::Unsichtbar)
            continue;
        grid->addWidget(label, zeile, 0);
        const TTaskNoteAuswahl* liste = nullptr;
        for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
            if (a.Feld == d.Feld)
                liste = &a;
        grid->addWidget(w, zeile, 1, 1, d.Datumwahl || liste ? 1 : 2);
        if (d.Datumwahl) {
            auto* dtp = new ui::DatumEdit(panel);
            dtp->setObjectName(QStringLiteral("DTP%1").arg(d.Datumwahl));
            dtp->setDisplayFormat(kDatumFormat);
            // An empty date field shows an empty picker.
            dtp->setLeerErlaubt(true);
            dtp->setCalendarPopup(true);
            dtp->installEventFilter(this);
            connect(dtp, &QDateEdit::dateChanged, this, [this, nr = d.Datumwahl] { DTPChange(nr); });
            (d.Datumwahl == 1 ? DTP1 : DTP2) = dtp;
            grid->addWidget(dtp, zeile, 2);
        }
        if (liste) {
            auto* b = new QToolButton(panel);
            b->setObjectName(liste->Knopf);
            b->setText(QStringLiteral(". . ."));
            connect(b, &QToolButton::clicked, this, [this, liste] { EditAuswahlliste(*liste); });
            grid->addWidget(b, zeile, 2);
        }
        ++zeile;
        // A date field and its picker take the active colour together.
        m_editor->AddEditControl(w, d.Datumwahl ? picker(d.Datumwahl) : nullptr, d.Art == E::Check);
    }
    for (int nr : {1, 2})
        if (QDateEdit* d = picker(nr))
            m_editor->AddEditControl(d, edit(editVonPicker(nr)));
    split->addWidget(DBGrid1);
    split->addWidget(panel);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({320, 300});
    haupt->addWidget(split, 1);

    // Panel 5 shows the hint of the control under the mouse; which controls
    // show theirs as tool tips, SetHint decides.
    const TModulStatusLeiste status = MakeModulStatusLeiste(this, {});
    m_status = status.Panels;
    haupt->addWidget(status.Bar);

    // The label pop-up: caption, sort field, sort dialog.
    m_panelMenu = new QMenu(this);
    m_panelMenu->setObjectName(QStringLiteral("PMBPanel"));
    QAction* caption = m_panelMenu->addAction(QStringLiteral("&Feldbeschriftung bearbeiten..."));
    caption->setObjectName(QStringLiteral("pmiFeldbeschriftungbearbeiten1"));
    connect(caption, &QAction::triggered, this, [this] {
        if (PanelNr > 0)
            EditFeldbeschriftungen(m_panels[size_t(PanelNr)]->text().trimmed());
    });
    QAction* feld = m_panelMenu->addAction(QStringLiteral("Feld zu Sortierreihenfolge hinzufügen"));
    feld->setObjectName(QStringLiteral("pmiFeldzuSortierung1"));
    connect(feld, &QAction::triggered, this, [this] {
        if (PanelNr > 0)
            guarded(m_art.Code(11530, 12465), QStringLiteral("Fehler beim Erweitern der benutzerdefinierten Sortierung."),
                    Report::Box, [&] { SortFromPanel(PanelNr, true); });
    });
    QAction* definieren = m_panelMenu->addAction(QStringLiteral("Sortierreihenfolge definieren..."));
    definieren->setObjectName(QStringLiteral("pmiSortierreihenfolgedefinieren1"));
    connect(definieren, &QAction::triggered, this, [this] { miDefinieren1Click(); });
    connect(m_panelMenu, &QMenu::aboutToShow, this, [this] { PMBPanelPopup(); });

    SysTimer = new QTimer(this);
    SysTimer->setObjectName(QStringLiteral("SysTimer"));
    SysTimer->setInterval(50);
    connect(SysTimer, &QTimer::timeout, this, [this] { SysTimerTimer(); });
    SysTimer->start();
    bindControls();
}

void TTaskNoteF::buildFilter(QLayout* layout)
{
    const TModulFilterLeiste filter = MakeModulFilterLeiste(this, QStringLiteral("BPanelFilter"));
    CBFeld2 = filter.CBFeld2;
    CBEdit2 = filter.CBEdit2;
    SPFiltern = filter.SPFiltern;
    SPUndoFiltern = filter.SPUndoFiltern;
    SPFilterSortier = filter.SPFilterSortier;
    static_cast<QBoxLayout*>(layout)->addLayout(filter.Layout);
    connect(CBFeld2, &QComboBox::currentIndexChanged, this, [this] { CBFeld2Change(); });
    connect(CBEdit2, &QComboBox::editTextChanged, this, [this] { CBEdit2Change(); });
    connect(SPFiltern, &QPushButton::clicked, this, [this] { miFiltersetzen1Click(); });
    connect(SPUndoFiltern, &QPushButton::clicked, this, [this] { ClearSuchfilter(); });
    connect(SPFilterSortier, &QToolButton::clicked, this, [this] { SPFilterSortierClick(); });
}

void TTaskNoteF::buildMenus()
{
    const bool task = m_art.Kind == 2;
    const auto T = [task](const char* aufgabe, const char* notiz) { return QString::fromUtf8(task ? aufgabe : notiz); };
    const auto L = [](const char* t) { return QString::fromUtf8(t); };
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar1"));
    const auto menu = [&](const char* name, const QString& text) {
        QMenu* m = bar->addMenu(text);
        m->setObjectName(QLatin1String(name));
        connect(m, &QMenu::aboutToShow, this, [this, m] { MenueOeffnen(m); });
        return m;
    };
    const auto sub = [&](QMenu* in, const char* name, const QString& text) {
        QMenu* m = in->addMenu(text);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // Items without a command stay disabled until another part of the
    // program (printing, record copy, reorganisation) installs one.
    const auto item = [&](QWidget* m, const QString& name, const QString& text, std::function<void()> slot) {
        auto* a = new QAction(text, m);
        a->setObjectName(name);
        m->addAction(a);
        if (slot)
            connect(a, &QAction::triggered, this, std::move(slot));
        else
            a->setEnabled(false);
        return a;
    };

    QMenu* datei = menu("mmiDatei1", L("&Datei"));
    item(datei, task ? L("miNeueAufgabe1") : L("miNeueNotiz1"), T("&Neue Aufgabe", "&Neue Notiz"),
         [this] { miInsertClick(); });
    datei->addSeparator();
    QMenu* alle = sub(datei, "miAlleAnzeigen1", T("Alle Aufgaben anzeigen", "Alle Notizen anzeigen"));
    item(alle, L("miInEingabereihenfolge1"), L("In &Eingabereihenfolge"), [this] { ShowAll(0); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    item(alle, L("miAlleBenutzerdefiniert1"), L("Mit aktuell &benutzerdefinierter Sortierung"), [this] { ShowAll(1); })
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F9));
    datei->addSeparator();
    QMenu* loeschen = sub(datei, "miLoeschen1", T("&Aufgaben löschen", "N&otizen löschen"));
    item(loeschen, L("miAktuellenLoeschen"),
         T("&Gegenwärtig markierte Aufgabe löschen", "&Gegenwärtig markierte Notiz löschen"),
         [this] { miAktuellenLoeschenClick(); });
    item(loeschen, L("miAbgelaufeneLoeschen"), L("Alle abgelaufenen Aufgaben löschen"),
         m_art.AbgelaufeneLoeschen ? std::function<void()>([this] { miAbgelaufeneLoeschenClick(); }) : nullptr)
        ->setVisible(m_art.AbgelaufeneLoeschen);
    loeschen->addSeparator();
    item(loeschen, L("miAlleLoeschen"), T("Alle angezeigten Aufgaben löschen", "Alle angezeigten Notizen löschen"),
         [this] { miAlleLoeschenClick(); });
    datei->addSeparator();
    QMenu* web = sub(datei, "miInternet", L("Internetverbindung zu..."));
    QMenu* mail = sub(datei, "miEMail", L("E-Mail senden..."));
    for (int k = 1; k <= 3; ++k) {
        item(web, QStringLiteral("miInternet%1").arg(k), L("<Leer>"),
             [this, k] { ModulLinkOeffnen(EMailRec.Internet[k - 1], false); });
        item(mail, QStringLiteral("miEMail%1").arg(k), L("<Leer>"),
             [this, k] { ModulLinkOeffnen(EMailRec.EMail[k - 1], true); });
    }
    datei->addSeparator();
    QMenu* drucken = sub(datei, "miDrucken1", L("&Drucken"));
    if (task) {
        item(drucken, L("miTaskliste1"), L("&Aufgabenliste..."), nullptr);
    } else {
        item(drucken, L("miNotizliste1"), L("&Notizliste..."), nullptr);
        item(drucken, L("miAktuelleNotiz1"), L("Aktuelle Notiz..."), nullptr);
    }
    datei->addSeparator();
    item(datei, L("miBeenden1"), L("&Schließen"), [this] { close(); });

    QMenu* bearbeiten = menu("mmiBearbeiten1", L("&Bearbeiten"));
    item(bearbeiten, L("miUndo1"), L("&Rückgängig"), [this] { miUndo1Click(); });
    bearbeiten->addSeparator();
    item(bearbeiten, L("miCut"), L("&Ausschneiden"), [this] { miCutClick(); });
    item(bearbeiten, L("miCopy"), L("&Kopieren"), [this] { miCopyClick(); });
    item(bearbeiten, L("miPaste"), L("&Einfügen"), [this] { miPasteClick(); });
    item(bearbeiten, L("miDeleteText"), L("&Löschen"), [this] { miDeleteTextClick(); });
    bearbeiten->addSeparator();
    item(bearbeiten, L("miMarkieren"), L("Alles &markieren"), [this] { miMarkierenClick(); });

    QMenu* datensatz = menu("mmiDatensatz1", L("D&atensatz"));
    item(datensatz, L("miFirst"), L("&Erster Datensatz"), [this] { miFirstClick(); });
    item(datensatz, L("miPrior"), L("&Vorheriger Datensatz"), [this] { miPriorClick(); });
    item(datensatz, L("miNext"), L("&Nächster Datensatz"), [this] { miNextClick(); });
    item(datensatz, L("miLast"), L("&Letzter Datensatz"), [this] { miLastClick(); });
    datensatz->addSeparator();
    item(datensatz, L("miInsert"), L("Datensatz &hinzufügen"), [this] { miInsertClick(); });
    item(datensatz, L("miEdit"), L("Datensatz &bearbeiten"), [this] { miEditClick(); });
    item(datensatz, L("miPost"), L("Datensatz &speichern"), [this] { miPostClick(); });
    item(datensatz, L("miDelete"), L("Datensatz l&öschen"), [this] { miDeleteClick(); });
    item(datensatz, L("miCancel"), L("Datensatzbearbeitung &abbrechen"), [this] { miCancelClick(); });
    datensatz->addSeparator();
    item(datensatz, L("miDatensatzkopie1"), L("&Datensatzkopie..."), nullptr);

    QMenu* suchen = menu("mmiSuchen1", L("&Suchen"));
    item(suchen, L("miFiltersetzen1"), L("&Filter setzen"), [this] { miFiltersetzen1Click(); });
    item(suchen, L("miFilteraufheben1"), L("Filter aufheben"), [this] { ClearSuchfilter(); });

    QMenu* organisation = menu("mmiOrganisation1", L("&Organisation"));
    QMenu* sortierung = sub(organisation, "miSortierreihenfolge1", L("Sortierreihenfolge"));
    item(sortierung, L("miDefinieren1"), L("&Definieren..."), [this] { miDefinieren1Click(); });
    sortierung->addSeparator();
    item(sortierung, L("miEingabereihenfolge1"), L("&Eingabereihenfolge"), [this] { miEingabereihenfolge1Click(); })
        ->setCheckable(true);
    item(sortierung, L("miBenutzerdefiniert1"), L("&Benutzerdefiniert"), [this] { miBenutzerdefiniert1Click(); })
        ->setCheckable(true);
    organisation->addSeparator();
    QMenu* listen = sub(organisation, "miAuswahllisten1", L("Auswahlliste bearbeiten"));
    for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
        item(listen, a.Menue, a.Feld + QStringLiteral("..."), [this, &a] { EditAuswahlliste(a); });
    item(organisation, L("miFeldbeschriftungen1"), L("&Feldbeschriftungen bearbeiten..."),
         [this] { EditFeldbeschriftungen(QString()); });
    item(organisation, L("miSpaltenEditor"), L("&Spalteneigenschaften - Datenverwaltung bearbeiten..."),
         [this] { miSpaltenEditorClick(); });
    organisation->addSeparator();
    item(organisation, L("miReorganisation1"),
         T("&Reorganisation - Aufgabendaten...", "&Reorganisation - Notizdaten..."), [this] { miReorganisation1Click(); });

    // Printing, export, import and record copy live in other subsystems;
    // WireTaskNoteBefehle connects them once their hooks are installed.
    QMenu* extras = menu("mmiExtras1", L("&Extras"));
    QMenu* imp = sub(extras, "miImport1", T("Aufgaben-&Import", "Notiz-&Import"));
    item(imp, task ? L("miCSVImportTask") : L("miCSVImportNote"), L("&Allgemeines Textformat (.csv, .txt)..."),
         nullptr);
    QMenu* exp = sub(extras, "miExport1", T("Aufgaben-&Export", "Notiz-&Export"));
    QMenu* csv = sub(exp, "miCSVFormat1", L("&Allgemeines Textformat"));
    item(csv, L("miAlleCSVFormat"), T("&Alle Aufgaben...", "&Alle Notizen..."), nullptr);
    item(csv, L("miAktuellerCSVFormat"), T("A&ktuelle Aufgabe...", "A&ktuelle Notiz..."),
         nullptr);
    QMenu* excel = sub(exp, "miExcelFormat1", L("&Microsoft Excel-Format"));
    item(excel, L("miAlleExcelFormat"), T("&Alle Aufgaben...", "&Alle Notizen..."), nullptr);
    item(excel, L("miAktuellerExcelFormat"), T("A&ktuelle Aufgabe...", "A&ktuelle Notiz..."),
         nullptr);

    QMenu* hilfe = menu("mmiHilfe1", L("&Hilfe"));
    item(hilfe, L("miHilfeindex1"), L("&Hilfeindex..."), [this] { miHilfeindex1Click(); });

    // Tool bar.
    item(ToolBar, L("TBInsert"), T("Neue Aufgabe", "Neue Notiz"), [this] { miInsertClick(); });
    QAction* tbAlle = item(ToolBar, L("TBAlleAdressen"), T("Alle Aufgaben", "Alle Notizen"), [this] { ShowAll(0); });
    auto* pmAlle = new QMenu(this);
    pmAlle->setObjectName(task ? QStringLiteral("PMAlleAufgaben") : QStringLiteral("PMAlleNotizen"));
    item(pmAlle, L("pmiInEingabereihenfolge2"), L("In &Eingabereihenfolge"), [this] { ShowAll(0); });
    item(pmAlle, L("pmiAlleBenutzerdefiniert2"), L("Mit aktuell &benutzerdefinierter Sortierung"),
         [this] { ShowAll(1); });
    connect(pmAlle, &QMenu::aboutToShow, this, [this, pmAlle] {
        for (QAction* a : pmAlle->actions())
            a->setEnabled(!*m_art.ReorgRunning);
    });
    tbAlle->setMenu(pmAlle);
    QAction* tbPrint = item(ToolBar, L("TBPrint"), L("Drucken"), nullptr);
    if (!task) {
        auto* pmPrint = new QMenu(this);
        pmPrint->setObjectName(QStringLiteral("PMPrint"));
        item(pmPrint, L("pmiNotizliste1"), L("&Notizliste drucken..."), nullptr);
        item(pmPrint, L("pmiAktuelleNotiz1"), L("Aktuelle Notiz drucken..."), nullptr);
        connect(pmPrint, &QMenu::aboutToShow, this, [this, pmPrint] {
            for (QAction* a : pmPrint->actions())
                a->setEnabled(hatBefehl(a) && !*m_art.ReorgRunning);
        });
        tbPrint->setMenu(pmPrint);
    }
    item(ToolBar, L("TBEMail"), L("E-Mail"), [this] {
        for (const QString& a : EMailRec.EMail)
            if (!a.isEmpty())
                return ModulLinkOeffnen(a, true);
    });
    item(ToolBar, L("TBInternet"), L("Internet"), [this] {
        for (const QString& a : EMailRec.Internet)
            if (!a.isEmpty())
                return ModulLinkOeffnen(a, false);
    });
    ToolBar->addSeparator();
    item(ToolBar, L("TBMarkAll"), L("Alles markieren"), [this] { miMarkierenClick(); });
    item(ToolBar, L("TBCut"), L("Ausschneiden"), [this] { miCutClick(); });
    item(ToolBar, L("TBCopy"), L("Kopieren"), [this] { miCopyClick(); });
    item(ToolBar, L("TBPaste"), L("Einfügen"), [this] { miPasteClick(); });
    ToolBar->addSeparator();
    item(ToolBar, task ? L("TBTaskKopie") : L("TBNoteKopie"), T("Aufgabenkopie erstellen", "Notizkopie erstellen"),
         nullptr);
    item(ToolBar, L("TBSortierung"), L("Sortierung"), [this] { miDefinieren1Click(); });
    item(ToolBar, L("TBHelp"), L("Hilfeindex"), [this] { miHilfeindex1Click(); });

    // Grid pop-up.
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("PMDBGrid1"));
    QMenu* gAlle = sub(m_gridMenu, "pmiAlleAnzeigen1", T("Alle Aufgaben anzeigen", "Alle Notizen anzeigen"));
    item(gAlle, L("pmiInEingabereihenfolge1"), L("In Eingabereihenfolge"), [this] { ShowAll(0); });
    item(gAlle, L("pmiAlleBenutzerdefiniert1"), L("Mit aktuell benutzerdefinierter Sortierung"),
         [this] { ShowAll(1); });
    m_gridMenu->addSeparator();
    item(m_gridMenu, L("pmiDelete"), L("Datensatz &löschen"), [this] { miDeleteClick(); });
    item(m_gridMenu, L("pmiDatensatzmarkieren1"), L("Datensatz &markieren"), [this] { pmiDatensatzmarkieren1Click(); });
    m_gridMenu->addSeparator();
    if (!task)
        item(m_gridMenu, L("pmiNotizDrucken1"), L("Notiz drucken..."), nullptr);
    item(m_gridMenu, L("pmiDatensatzkopie1"), L("&Datensatzkopie..."), nullptr);
    m_gridMenu->addSeparator();
    item(m_gridMenu, L("pmiSpaltenEditor"), L("&Spalteneigenschaften bearbeiten..."),
         [this] { miSpaltenEditorClick(); });
    item(m_gridMenu, L("pmiSortierung"), L("Sortierreihenfolge definieren..."), [this] { miDefinieren1Click(); });

    // Edit-control pop-up.
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("PMEDBEdit"));
    item(m_editMenu, L("pmiUndo1"), L("&Rückgängig"), [this] { miUndo1Click(); });
    m_editMenu->addSeparator();
    item(m_editMenu, L("pmiCut"), L("&Ausschneiden"), [this] { miCutClick(); });
    item(m_editMenu, L("pmiCopy"), L("&Kopieren"), [this] { miCopyClick(); });
    item(m_editMenu, L("pmiPaste"), L("&Einfügen"), [this] { miPasteClick(); });
    item(m_editMenu, L("pmiDeleteText"), L("&Löschen"), [this] { miDeleteTextClick(); });
    m_editMenu->addSeparator();
    item(m_editMenu, L("pmiMarkieren"), L("Alles &markieren"), [this] { miMarkierenClick(); });
    m_editMenu->addSeparator();
    item(m_editMenu, L("pmiEdit"), L("&Datensatz bearbeiten"), [this] { miEditClick(); });
}

QAction* TTaskNoteF::act(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TTaskNoteF::bindControls()
{
    m_binding = new ui::DataBinding(Q(), this);
    for (int n = 1; n <= m_art.EditCount; ++n) {
        const TTaskNoteEdit& d = m_art.Edits[size_t(n)];
        if (d.Art != E::Unsichtbar)
            m_binding->Bind(edit(n), d.Feld);
    }
    m_binding->OnBeginEdit = [this](QWidget*) { miEditClick(); };
    m_binding->OnChange = [this](QWidget*) { SetStatusBar(); };
    m_binding->OnExit = [this](QWidget* control) { EDBEdit1Exit(control); };
    m_binding->OnWriteError = [](QWidget*, const QString& error) {
        ui::MessageDlg(error, ui::MsgKind::Error, ui::BtnOk);
    };
    // Undo array in component order: combo boxes, then the date pickers.
    for (int n = 1; n <= m_art.EditCount; ++n) {
        auto* c = qobject_cast<QComboBox*>(edit(n));
        if (!c)
            continue;
        m_editor->AddUndo(c, [c] { return c->currentText(); }, [this, c, n](const QString& v) {
            Q().FieldByName(m_art.Edits[size_t(n)].Feld).SetAsString(v);
            m_binding->Refresh();
            c->lineEdit()->selectAll();
        });
    }
    for (int nr : {1, 2}) {
        QDateEdit* d = picker(nr);
        if (!d)
            continue;
        // Undo puts the kept date back into the picker and so into its field.
        m_editor->AddUndo(d, [d] { return d->date().toString(kDatumFormat); }, [this, d, nr](const QString& v) {
            d->setDate(QDate::fromString(v, kDatumFormat));
            DTPChange(nr);
        });
    }
}

void TTaskNoteF::fillPickers()
{
    db::Query& q = Q();
    for (int nr : {1, 2}) {
        ui::DatumEdit* d = picker(nr);
        const int n = editVonPicker(nr);
        if (!d || !n)
            continue;
        // The picker shows what the field holds: no date when it is empty.
        QDate datum;
        if (q.Active() && !q.IsEmpty()) {
            const db::Field& f = q.FieldByName(m_art.Edits[size_t(n)].Feld);
            if (!f.IsNull())
                datum = f.AsDateTime().date();
        }
        const QSignalBlocker block(d);
        if (datum.isValid())
            d->setDate(datum);
        else
            d->setLeer();
    }
}

void TTaskNoteF::DTPChange(int nr)
{
    if (!*m_art.ChangeEventsOn)
        return;
    guarded(m_art.Kind == 2 ? 11200 : 12190, QStringLiteral("Fehler in DTP%1Change.").arg(nr), Report::Box, [&] {
        const int n = editVonPicker(nr);
        if (!n)
            return;
        // Starting the edit refills the pickers from the record: keep the pick.
        const QDate datum = picker(nr)->date();
        if (!m_editor->Bearbeitet())
            miEditClick();
        if (!m_editor->Bearbeitet())
            return;
        {
            const QSignalBlocker block(picker(nr));
            picker(nr)->setDate(datum);
        }
        db::Field& feld = Q().FieldByName(m_art.Edits[size_t(n)].Feld);
        if (picker(nr)->istLeer())
            feld.Clear();
        else
            feld.SetAsDateTime(QDateTime(datum, QTime(0, 0)));
        m_binding->Refresh();
        SetControlStates();
    });
}

// ---- Showing and closing

void TTaskNoteF::FormShow()
{
    // A failure here is logged; the window opens with what was set up.
    guarded(m_art.Code(11015, 12015), QStringLiteral("Fehler beim Anzeigen des Formulars."), Report::Log, [&] {
        TGridFelder entwurf;
        TModulGrid(*m_listModel, entwurf, [this](const QString& feld) { return m_art.Caption(feld); })
            .LayoutAusGrid();
        m_art.ReadCfg(DBPath, entwurf);
        if (m_art.Optionen().UseOrigGridSettings || m_art.GridFelder->size() != entwurf.size())
            *m_art.GridFelder = entwurf;
        m_grid->ResetGridColumns(false);
        m_art.BuildIndexFelder();
        SetFieldCaptions();
        SetColumnCaptions();
        SetMenuCaptions();
        SetAWLButtonHints();
        SetHint(Optionen.ShowHint);
        SetGridLook();
        SetFilterSortierButton();
        {
            const QSignalBlocker sperre(CBFeld2);
            m_art.FillFilterCombo(CBFeld2);
            CBFeld2->setCurrentText(m_art.Caption(m_art.TextFeld));
        }
        CBFeld2Change();
        m_art.Verwaltung->Aktiv = true;
        if (m_art.Kind == 2) {
            m_modul.UpdateTaskFormControls();
            ResetTaskListPrint();
        } else {
            m_modul.UpdateNoteFormControls();
            ResetNoteListPrint();
        }
        m_editor->SaveSQL();
        m_editor->AktNr = m_editor->CurrentNr();
        if (m_art.Sortierung->StartSortierung == 0)
            m_art.Sortierung->Sortierung = 0;
        SetSortierung(m_art.Sortierung->Sortierung, m_art.Sortierung->Index);
        m_art.Sortierung->SkipRelocate = false;
        if (Q().Active())
            Q().First();
        setWindowTitle(ModulCaptionText(m_art.Marke, Optionen.SetCurrentDate, win::Today(), DBPath));
        SetUndoArray();
        SetFilterButtons();
        SetControlStates();
        FormResize();
        if (m_art.Verwaltung->GotoNr > 0) {
            m_editor->AktNr = m_art.Verwaltung->GotoNr;
            Q().Locate(QStringLiteral("nr"), m_art.Verwaltung->GotoNr);
            m_art.Verwaltung->GotoNr = 0;
        }
    });
    m_shown = true;
}

bool TTaskNoteF::FormCloseQuery()
{
    TSanduhr sanduhr;
    db::Query& q = Q();
    if (q.State() == DataSetState::Insert ||
        (q.State() == DataSetState::Edit && (q.Modified() || m_binding->Modified()))) {
        try {
            if (!m_editor->PostPending())
                return false; // refused: the window stays open with the record
        } catch (const std::exception&) {
            // A locked table or a full disk: the record stays in edit state.
            ReportFehlercode(m_art.CodeSchreiben, QStringLiteral("Fehler beim Schreiben der Daten."),
                             Report::LogAndBox);
            return false;
        }
    }
    guarded(m_art.CodeSchreiben, QStringLiteral("Fehler beim Schreiben der Daten."), Report::LogAndBox, [&] {
        m_art.Verwaltung->Aktiv = false;
        SaveLists(true, DBPath);
        m_art.OpenQuery(m_modul);
        m_grid->ReadColumnWidths();
        // Settings that cannot be written are reported; the records are saved already.
        if (Optionen.SaveSettings) {
            QString fehler;
            if (!m_art.WriteCfg(DBPath, &fehler))
                throw std::runtime_error(fehler.toStdString());
        }
    });
    m_art.Verwaltung->Aktiv = false;
    return true;
}

void TTaskNoteF::reject()
{
    if (m_closing || !FormCloseQuery())
        return;
    m_closing = true;
    SysTimer->stop();
    QDialog::reject();
}

void TTaskNoteF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TTaskNoteF::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TTaskNoteF::FormResize()
{
    ArrangeNavButtons();
}

void TTaskNoteF::ArrangeNavButtons()
{
    guarded(m_art.Code(11035, 12035), QStringLiteral("Fehler beim Setzen der Navigatorbuttons."), Report::Box,
            [&] { ModulArrangeNavButtons(*this, Panel17); });
}

void TTaskNoteF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // The focused control's topic, else the index.
        ShowHelpContext(ui::HelpContextOf(QApplication::focusWidget()));
        return;
    }
    QDialog::keyPressEvent(event); // Escape: reject, which asks FormCloseQuery
}

bool TTaskNoteF::eventFilter(QObject* watched, QEvent* event)
{
    // Label panels: a left click sorts, a right click notes the panel.
    if (auto* label = qobject_cast<QLabel*>(watched); label && event->type() == QEvent::MouseButtonPress) {
        const auto it = std::find(m_panels.begin(), m_panels.end(), label);
        if (it != m_panels.end() && it != m_panels.begin()) {
            const int nr = int(it - m_panels.begin());
            auto* me = static_cast<QMouseEvent*>(event);
            PanelNr = me->button() == Qt::RightButton ? nr : 0;
            if (me->button() == Qt::LeftButton && !gleich(m_art.Edits[size_t(nr)].Feld, QStringLiteral("Bemerk")))
                guarded(m_art.Code(11265, 12255),
                        QStringLiteral("Fehler beim Einstellen der Sortierung aus Beschriftungspanel."), Report::Box,
                        [&] { SortFromPanel(nr, QApplication::keyboardModifiers() == Qt::ShiftModifier); });
            if (me->button() == Qt::RightButton)
                m_panelMenu->popup(me->globalPosition().toPoint());
            return false;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        for (int n = 1; n <= m_art.EditCount; ++n) {
            auto* c = qobject_cast<QComboBox*>(edit(n));
            const bool memo = qobject_cast<QPlainTextEdit*>(edit(n)) && watched == edit(n);
            if ((c && watched == c->lineEdit()) || memo) {
                bool schlucken = false;
                guarded(memo ? m_art.Code(11330, 12320) : m_art.Code(11325, 12315),
                        memo ? QStringLiteral("Fehler in EDBEdit%1.").arg(m_art.Code(8, 6))
                             : QStringLiteral("Fehler in EDBEdit1."),
                        Report::Box,
                        [&] { schlucken = m_editor->TasteImBrowse(edit(n), static_cast<QKeyEvent*>(event)); });
                if (schlucken)
                    return true;
            }
        }
    }
    if (event->type() == QEvent::FocusIn)
        SetEditColor();
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QCheckBox*>(watched) && !m_editor->Bearbeitet())
        miEditClick();
    return QDialog::eventFilter(watched, event);
}

// ---- State refresh

TModulLage TTaskNoteF::lage() const
{
    TModulLage l;
    l.R = *m_art.ReorgRunning;
    l.E = *m_art.EventsOn;
    l.Seite1 = true;
    l.Zustand = Q().State();
    l.DBOperation = DBOperationActive;
    l.Leer = !Q().Active() || Q().IsEmpty();
    return l;
}

void TTaskNoteF::SetControlStates()
{
    if (!m_editor->Bearbeitet()) {
        const bool alt = *m_art.ChangeEventsOn;
        *m_art.ChangeEventsOn = false;
        fillPickers();
        *m_art.ChangeEventsOn = alt;
    }
    SetEMailRec();
    SetNavigatorButtons();
    SetStatusBar();
}

void TTaskNoteF::SetNavigatorButtons()
{
    guarded(m_art.Code(11165, 12155), QStringLiteral("Fehler in SetNavigatorButtons."), Report::Box, [&] {
        const TModulKnoepfe k = ModulKnoepfe(lage());
        const auto an = [this](const char* name, bool on) {
            if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
                b->setEnabled(on);
            if (QAction* a = act(QLatin1String(name)))
                a->setEnabled(on);
        };
        for (const char* n : {"DBNavFirst", "DBNavPrior", "DBNavNext", "DBNavLast"})
            an(n, k.Navigator);
        an("SPInsert", k.Insert);
        an("SPEdit", k.Edit);
        an("SPPost", k.Post);
        an("SPCancel", k.Cancel);
        an("SPDelete", k.Delete);
        an("TBInsert", k.Insert);
        an("TBAlleAdressen", k.AlleAnzeigen);
        an("TBHelp", k.Hilfe);
        an("TBSortierung", k.Sortierung && bool(ModulDialoge.Sortierreihenfolge));
        an("TBEMail", EMailRec.HatEMail() && !*m_art.ReorgRunning);
        an("TBInternet", EMailRec.HatInternet() && !*m_art.ReorgRunning);
        // Copy and print only once their subsystems connected them (noted
        // when the window was built).
        for (const char* n : {"TBTaskKopie", "TBNoteKopie"})
            if (QAction* a = act(QLatin1String(n)); a && a->property("hatBefehl").isValid())
                a->setEnabled(k.Kopie && hatBefehl(a));
        if (QAction* a = act(QStringLiteral("TBPrint")); a && a->property("hatBefehl").isValid())
            a->setEnabled(!*m_art.ReorgRunning && hatBefehl(a));
    });
}

void TTaskNoteF::SetStatusBar()
{
    guarded(m_art.Code(11310, 12300), QStringLiteral("Fehler beim Zuweisen der Werte an die Statusleiste."),
            Report::Box, [&] {
                const QStringList texte = Q().Active() ? m_editor->StatusTexte() : QStringList();
                for (int i = 0; i < 5; ++i)
                    SetModulStatusPanel(m_status[size_t(i)], i < texte.size() ? texte.at(i) : QString(), i == 3);
                SetGridHint();
            });
}

void TTaskNoteF::SetGridHint()
{
    try {
        DBGrid1->setToolTip(m_editor->GridHint());
    } catch (...) {
        // The hint stays as it was.
    }
}

void TTaskNoteF::SetEMailRec()
{
    if (*m_art.ReorgRunning || QCoreApplication::closingDown())
        return;
    EMailRec = TEMailRecT();
    const db::Query& q = Q();
    if (q.Active() && !q.IsEmpty())
        EMailRec = EMailRecAusZusatz(q.FieldByName(QStringLiteral("Zusatz1")).AsString(),
                                     q.FieldByName(QStringLiteral("Zusatz2")).AsString(),
                                     q.FieldByName(QStringLiteral("Zusatz3")).AsString());
}

void TTaskNoteF::RestoreSQL()
{
    m_editor->RestoreSQL();
}

void TTaskNoteF::SetSortierung(int mode, const QString& felder)
{
    m_editor->AktNr = AktNr ? AktNr : m_editor->AktNr;
    AktNr = 0;
    m_editor->SetSortierung(mode, felder);
}

void TTaskNoteF::SetEditColor()
{
    m_editor->SetEditColor(fokus());
}

void TTaskNoteF::SetUndoArray()
{
    m_editor->SetUndoArray();
}

void TTaskNoteF::SetFirstLetterUpper(const QString& feldName, const QString& text)
{
    guarded(m_art.Code(11315, 12305), QStringLiteral("Fehler beim Zuweisen des ersten Buchstaben."), Report::Box, [&] {
        for (int n = 1; n <= m_art.EditCount; ++n)
            if (auto* c = qobject_cast<QComboBox*>(edit(n)); c && m_art.Edits[size_t(n)].Feld == feldName)
                m_binding->SetControlText(c, CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
    });
}

bool TTaskNoteF::EingabenLesbar()
{
    return ui::EingabenLesbar(this);
}

void TTaskNoteF::FocusControl(const QString& name)
{
    if (auto* w = findChild<QWidget*>(name))
        w->setFocus();
}

// ---- Records

bool TTaskNoteF::DBNavBeforeAction(bool bewegung)
{
    bool ok = true;
    if (!m_editor->PostPending())
        ok = !bewegung;
    SetControlStates();
    return ok;
}

void TTaskNoteF::navigiere(int code, const char* text, void (db::DataSet::*schritt)())
{
    guarded(code, QString::fromUtf8(text), Report::LogAndBox, [&] {
        if (DBNavBeforeAction(true))
            (Q().*schritt)();
        SetControlStates();
    });
}

void TTaskNoteF::miFirstClick()
{
    navigiere(m_art.CodeNavigator, "Fehler beim Einstellen des ersten Datensatzes.", &db::DataSet::First);
}

void TTaskNoteF::miPriorClick()
{
    navigiere(m_art.CodeNavigator + 5, "Fehler beim Einstellen des vorhergehenden Datensatzes.",
              &db::DataSet::Prior);
}

void TTaskNoteF::miNextClick()
{
    navigiere(m_art.CodeNavigator + 10, "Fehler beim Einstellen des nächsten Datensatzes.", &db::DataSet::Next);
}

void TTaskNoteF::miLastClick()
{
    navigiere(m_art.CodeNavigator + 15, "Fehler beim Einstellen des letzten Datensatzes.", &db::DataSet::Last);
}

void TTaskNoteF::miInsertClick()
{
    guarded(m_art.CodeInsert, QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::LogAndBox, [&] {
        if (!m_editor->Bearbeitet())
            m_editor->SaveSQL();
        if (!m_editor->PostPending())
            return;
        m_editor->Eingabereihenfolge();
        Q().Append();
        edit(1)->setFocus();
        SetControlStates();
    });
}

void TTaskNoteF::miEditClick()
{
    guarded(m_art.CodeEdit, QStringLiteral("Fehler beim Editieren eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        if (m_editor->Bearbeitet()) {
            SetControlStates();
            return;
        }
        m_editor->SaveSQL();
        if (!q.Active() || q.IsEmpty()) {
            // Typing into an empty list starts a new record.
            m_editor->Eingabereihenfolge();
            q.Append();
            SetControlStates();
            return;
        }
        const int nr = m_editor->CurrentNr();
        {
            const TAuswahlMerker auswahl(fokus());
            m_editor->Eingabereihenfolge();
            if (!q.Locate(QStringLiteral("nr"), nr))
                throw std::runtime_error("record not found");
            q.Edit();
        }
        SetControlStates();
    });
}

void TTaskNoteF::miPostClick()
{
    // A date or time typed into a control is taken before the save.
    ui::UebernimmEingaben(this);
    guarded(m_art.CodePost, QStringLiteral("Fehler beim Speichern."), Report::LogAndBox, [&] {
        *m_art.PostByUser = true;
        const TAuswahlMerker auswahl(fokus());
        if (m_editor->Bearbeitet()) {
            try {
                Q().Post();
            } catch (const db::SilentAbort&) {
                return;
            }
        }
        *m_art.PostByUser = false;
        SetControlStates();
    });
}

void TTaskNoteF::miDeleteClick()
{
    guarded(m_art.CodeDelete, QStringLiteral("Fehler beim Löschen eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        if (!q.Active() || q.IsEmpty())
            return;
        const QString text = q.FieldByName(m_art.TextFeld).AsString();
        if (ui::MessageDlg(QStringLiteral("Datensatz  ") + (text.isEmpty() ? QStringLiteral("<?>") : text) +
                               QStringLiteral("  wirklich löschen?"),
                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) != ui::mrYes)
            return;
        if (m_editor->Bearbeitet())
            q.Cancel();
        const int nr = m_editor->CurrentNr();
        const int position = q.RecNo();
        m_editor->SaveSQL();
        m_art.OpenQuery(m_modul);
        // Only the record the user saw is deleted; when it has gone
        // meanwhile the list comes back without deleting another.
        if (!q.Locate(QStringLiteral("nr"), nr)) {
            m_editor->RestoreSQL();
            m_editor->AktNr = nr;
            m_editor->SetSortierung(m_art.Sortierung->Sortierung, m_art.Sortierung->Index);
            ui::MessageDlg(QStringLiteral("Der Datensatz ist nicht mehr vorhanden und wurde nicht gelöscht."),
                           ui::MsgKind::Information, ui::BtnOk);
            return;
        }
        q.Delete();
        if (!q.IsEmpty())
            q.SetRecNo(std::min(position, q.RecordCount()));
        SetUndoArray();
        SetControlStates();
    });
}

void TTaskNoteF::miCancelClick()
{
    guarded(m_art.CodeCancel, QStringLiteral("Fehler beim Abbrechen des Datensatzes."), Report::LogAndBox, [&] {
        const TAuswahlMerker auswahl(fokus());
        if (m_editor->Bearbeitet()) {
            Q().Cancel();
            m_binding->Refresh();
        }
        SetControlStates();
    });
}

void TTaskNoteF::miUndo1Click()
{
    guarded(m_art.Kind == 2 ? 11190 : 12180, QStringLiteral("Fehler in Rückgängig."), Report::Box, [&] {
        QWidget* w = fokus();
        if (m_editor->KannUndo(w))
            m_editor->Undo(w);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            memo->undo();
        SetControlStates();
    });
}

void TTaskNoteF::pmiDatensatzmarkieren1Click()
{
    guarded(m_art.Code(11500, 12430), QStringLiteral("Fehler beim Markieren das Datensatzes."), Report::Box, [&] {
        db::Query& q = Q();
        if (!q.Active() || q.IsEmpty())
            return;
        const bool bearbeitet = m_editor->Bearbeitet();
        if (!bearbeitet)
            miEditClick();
        db::Field& mark = q.FieldByName(QStringLiteral("Mark"));
        mark.SetAsBoolean(!mark.AsBoolean());
        if (!bearbeitet)
            miPostClick();
        else
            m_binding->Refresh();
    });
}

void TTaskNoteF::EDBEdit1Exit(QWidget* control)
{
    m_editor->Verlassen(control, m_binding->FieldOf(control), this);
}

// ---- Sort orders and grid columns

void TTaskNoteF::miDefinieren1Click()
{
    guarded(m_art.Code(11215, 12205), QStringLiteral("Fehler beim Definieren der Sortierung."), Report::Box,
            [&] { m_editor->Definieren(this); });
}

void TTaskNoteF::miEingabereihenfolge1Click()
{
    guarded(m_art.Code(11250, 12240), QStringLiteral("Fehler beim Einstellen der Eingabereihenfolge."), Report::Box,
            [&] { m_editor->InEingabereihenfolge(); });
}

void TTaskNoteF::miBenutzerdefiniert1Click()
{
    guarded(m_art.Code(11255, 12245), QStringLiteral("Fehler beim Erstellen der benutzerdefinierten Sortierung."),
            Report::Box, [&] { m_editor->Benutzerdefiniert(this); });
}

void TTaskNoteF::ShowAll(int mode)
{
    guarded(m_art.Code(11290, 12280), QStringLiteral("Fehler beim Anzeigen aller ") + m_art.Mehrzahl + QLatin1Char('.'),
            Report::Box, [&] {
                m_editor->ShowAll(mode, this);
                SetFilterSortierButton();
                SetFilterButtons();
                SetUndoArray();
                SetControlStates();
            });
}

void TTaskNoteF::DBGrid1TitleClick(int column)
{
    guarded(m_art.Code(11260, 12250), QStringLiteral("Fehler beim Erstellen der Sortierung aus dem Datengitter."),
            Report::Box, [&] {
                if (column < 0 || column >= int(m_listModel->Columns().size()))
                    return;
                m_editor->TitelKlick(ListCaptionToFeldName(m_listModel->ColumnAt(column).title, *m_art.IndexFelder));
                SetControlStates();
            });
}

void TTaskNoteF::SortFromPanel(int panel, bool shift)
{
    guarded(m_art.Code(11270, 12260), QStringLiteral("Fehler beim Erstellen der Sortierung aus Beschriftungspanel."),
            Report::Box, [&] {
                m_editor->PanelKlick(
                    ListCaptionToFeldName(m_panels[size_t(panel)]->text().trimmed(), *m_art.IndexFelder), shift);
                SetControlStates();
            });
}

void TTaskNoteF::SetIndexSpalten(const QString& index)
{
    guarded(m_art.Code(11235, 12225), QStringLiteral("Fehler beim Setzen der Spaltenpositionen."), Report::Box, [&] {
        QStringList spalten;
        for (const QString& teil : index.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!spalten.contains(teil))
                spalten << teil;
        m_grid->SetIndexSpalten(spalten, m_art.Sortierung->Sortierung == 1, m_art.Sortierung->SetIndexFirst);
    });
}

void TTaskNoteF::miSpaltenEditorClick()
{
    guarded(m_art.Code(11280, 12270), QStringLiteral("Fehler beim Bearbeiten der Spalten."), Report::Box, [&] {
        if (!ModulDialoge.Spalteneditor)
            return;
        m_grid->ReadColumnWidths();
        if (!m_editor->Spalteneditor(this))
            return;
        m_grid->HiddenColumnCount = 0;
        m_grid->ResetGridColumns(false);
        m_editor->NachSpalteneditor();
    });
}

// ---- Pick lists and captions

void TTaskNoteF::LoadLists(const QString& ordner)
{
    guarded(m_art.Code(11040, 12040), QStringLiteral("Fehler beim Einlesen der Listen."), Report::Box, [&] {
        // A missing or unreadable file is no error: its list starts empty.
        const auto laden = [&](QStringList& liste, const QString& name) {
            liste.clear();
            const QString pfad = datei(ordner, name);
            return QFileInfo::exists(pfad) && LoadListFromFile(liste, pfad);
        };
        if (!laden(m_art.Sortierung->IndexListe, m_art.IndexDatei))
            m_art.Sortierung->IndexListe = QStringList{QString()};
        for (const TTaskNoteAuswahl& a : m_art.Auswahllisten) {
            laden(*a.Liste, a.Datei);
            a.Liste->sort(Qt::CaseInsensitive);
            if (QComboBox* c = comboVon(a.Feld))
                FillComboFromAWL(c, *a.Liste);
        }
        m_editor->SQLListe.clear();
        if (m_art.Kind == 2) {
            BuildTaskkopie();
            BuildTaskExportFelder();
        } else {
            BuildNotekopie();
            BuildNoteExportFelder();
        }
        if (QComboBox* c = comboVon(QStringLiteral("Prioritaet")))
            FillComboFromList(c, Listen.PrioritaetListe);
        if (QComboBox* c = comboVon(m_art.StatusFeld))
            FillComboFromList(c, Listen.OffenErledigtListe);
    });
}

void TTaskNoteF::SaveLists(bool final, const QString& ordner)
{
    // Each file on its own, so one that cannot be written does not keep the
    // others from being saved.
    const auto schreiben = [&](const QStringList& liste, const QString& name, const QString& titel) {
        try {
            if (!SaveListToFile(liste, datei(ordner, name), titel) && Optionen.SaveSettings)
                ReportFehlercode(m_art.Code(11045, 12045), QStringLiteral("Fehler beim Schreiben der Listen."),
                                 Report::LogAndBox);
        } catch (...) {
            ReportFehlercode(m_art.Code(11045, 12045), QStringLiteral("Fehler beim Schreiben der Listen."),
                             Report::LogAndBox);
        }
    };
    schreiben(m_art.Sortierung->IndexListe, m_art.IndexDatei, QStringLiteral("Liste der definierten Sortierreihenfolgen"));
    for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
        schreiben(*a.Liste, a.Datei, a.Name);
    if (final)
        m_editor->SQLListe.clear();
}

void TTaskNoteF::EditAuswahlliste(const TTaskNoteAuswahl& a)
{
    guarded(m_art.Code(11275, 12265), QStringLiteral("Fehler beim Bearbeiten einer Auswahlliste."), Report::Box, [&] {
        QComboBox* box = comboVon(a.Feld);
        if (!ModulDialoge.Auswahlliste || !box)
            return;
        bool ok = false;
        ModalStatus = m_art.ModalStatus + 13;
        try {
            ok = ModulDialoge.Auswahlliste(this, a.Nr, *a.Liste, m_art.Caption(a.Feld), a.Feld.toLower());
        } catch (...) {
            ModalStatus = m_art.ModalStatus;
            throw;
        }
        ModalStatus = m_art.ModalStatus;
        if (!ok)
            return;
        a.Liste->removeAll(QString());
        a.Liste->sort(Qt::CaseInsensitive);
        QLineEdit* zeile = box->lineEdit();
        const int start = zeile ? zeile->selectionStart() : -1;
        const int laenge = zeile ? int(zeile->selectedText().size()) : 0;
        const QString wert = box->currentText();
        FillComboFromAWL(box, *a.Liste);
        if (!m_editor->Bearbeitet()) {
            Q().Refresh();
            m_binding->Refresh();
        } else {
            Q().FieldByName(a.Feld).SetAsString(wert);
            m_binding->SetControlText(box, wert);
        }
        if (zeile && start >= 0)
            zeile->setSelection(start, laenge);
    });
}

void TTaskNoteF::EditFeldbeschriftungen(const QString& caption)
{
    guarded(m_art.Code(11285, 12275), QStringLiteral("Fehler beim Bearbeiten der Feldbeschriftungen."), Report::Box, [&] {
        if (!ModulDialoge.Feldbeschriftungen)
            return;
        ModalStatus = m_art.ModalStatus + 30;
        bool ok = false;
        try {
            ok = ModulDialoge.Feldbeschriftungen(this, m_art.Kind, caption);
        } catch (...) {
            ModalStatus = m_art.ModalStatus;
            throw;
        }
        ModalStatus = m_art.ModalStatus;
        if (!ok)
            return;
        SetFieldCaptions();
        SetColumnCaptions();
        for (TGridFeld& f : *m_art.GridFelder)
            f.Title.Caption = m_art.Caption(f.FieldName);
        m_grid->ResetGridColumns(true);
        SetMenuCaptions();
        m_art.BuildIndexFelder();
        {
            const QSignalBlocker sperre(CBFeld2);
            m_art.FillFilterCombo(CBFeld2);
            CBFeld2->setCurrentText(m_art.Caption(m_art.TextFeld));
        }
        CBFeld2Change();
        SetAWLButtonHints();
        SetPanelHints();
    });
}

void TTaskNoteF::SetFieldCaptions()
{
    guarded(m_art.Code(11060, 12060), QStringLiteral("Fehler beim Zuweisen der Beschriftungen."), Report::Box, [&] {
        for (int n = 1; n <= m_art.EditCount; ++n) {
            const QString& feld = m_art.Edits[size_t(n)].Feld;
            if (!feld.isEmpty())
                m_panels[size_t(n)]->setText(QLatin1Char(' ') + m_art.Caption(feld) + QStringLiteral("  "));
        }
    });
}

void TTaskNoteF::SetColumnCaptions()
{
    guarded(m_art.Code(11065, 12065), QStringLiteral("Fehler beim Zuweisen der Spaltenüberschriften."), Report::Box,
            [&] {
                for (int c = 0; c < int(m_listModel->Columns().size()); ++c)
                    m_listModel->SetTitle(c, m_art.Caption(m_listModel->ColumnAt(c).field));
            });
}

void TTaskNoteF::SetMenuCaptions()
{
    guarded(m_art.Code(11200, 12190), QStringLiteral("Fehler beim Setzen der Menübeschriftungen."), Report::Box, [&] {
        for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
            if (QAction* m = act(a.Menue))
                m->setText(m_art.Caption(a.Feld) + QStringLiteral("..."));
    });
}

void TTaskNoteF::SetAWLButtonHints()
{
    guarded(m_art.Code(11205, 12195), QStringLiteral("Fehler in SetAWLButtonHints-Termin."), Report::Box, [&] {
        for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
            if (auto* b = findChild<QWidget*>(a.Knopf))
                b->setToolTip(QStringLiteral("Auswahlliste  ") + UpperCaseUmlaut(m_art.Caption(a.Feld)) +
                              QStringLiteral("  bearbeiten"));
    });
}

void TTaskNoteF::SetPanelHints()
{
    guarded(m_art.Code(11180, 12170), QStringLiteral("Fehler beim Erstellen der Panel-Hinweise."), Report::Box, [&] {
        for (int n = 1; n <= m_art.EditCount; ++n) {
            const QString& feld = m_art.Edits[size_t(n)].Feld;
            QLabel* panel = m_panels[size_t(n)];
            panel->setToolTip(feld.isEmpty() || gleich(feld, QStringLiteral("Bemerk")) ? QString()
                                                                                        : PanelSortHint(panel->text()));
            ui::SetShowHint(*panel, Optionen.ShowHint);
        }
    });
}

void TTaskNoteF::SetHint(bool show)
{
    guarded(m_art.Code(11185, 12175), QStringLiteral("Fehler in SetHint."), Report::Box, [&] {
        for (const char* name : {"DBNavFirst", "DBNavPrior", "DBNavNext", "DBNavLast", "SPInsert", "SPEdit", "SPPost",
                                 "SPDelete", "SPCancel", "SPFilterSortier"})
            if (auto* w = findChild<QWidget*>(QLatin1String(name)))
                ui::SetShowHint(*w, show);
        for (const char* name : {"TBAlleAdressen", "TBPrint", "TBInsert", "TBMarkAll", "TBEMail", "TBInternet", "TBCut",
                                 "TBCopy", "TBPaste", "TBTaskKopie", "TBNoteKopie", "TBSortierung", "TBHelp"})
            if (QAction* a = act(QLatin1String(name)))
                if (QWidget* knopf = ToolBar->widgetForAction(a))
                    ui::SetShowHint(*knopf, show);
        for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
            if (auto* knopf = findChild<QWidget*>(a.Knopf))
                ui::SetShowHint(*knopf, show);
        SetPanelHints();
        ui::SetShowHint(*DBGrid1, show);
    });
}

void TTaskNoteF::PMBPanelPopup()
{
    guarded(m_art.Code(11525, 12460), QStringLiteral("Fehler in PMPanelPopup."), Report::Box, [&] {
        QAction* feld = act(QStringLiteral("pmiFeldzuSortierung1"));
        if (PanelNr > 0) {
            const QString caption = m_panels[size_t(PanelNr)]->text().trimmed();
            const QString name = ListCaptionToFeldName(caption, *m_art.Felder);
            feld->setVisible(!gleich(name, QStringLiteral("Bemerk")));
            feld->setText(ModulPanelSortCaption(*m_art.Sortierung, name, caption));
        }
        const bool bereit = ProgramReady();
        act(QStringLiteral("pmiFeldbeschriftungbearbeiten1"))->setEnabled(bereit && bool(ModulDialoge.Feldbeschriftungen));
        feld->setEnabled(bereit);
        act(QStringLiteral("pmiSortierreihenfolgedefinieren1"))
            ->setEnabled(bereit && bool(ModulDialoge.Sortierreihenfolge));
    });
}

QComboBox* TTaskNoteF::comboVon(const QString& feld) const
{
    const int n = nummerVon(feld);
    return n ? qobject_cast<QComboBox*>(edit(n)) : nullptr;
}

int TTaskNoteF::nummerVon(const QString& feld) const
{
    for (int n = 1; n <= m_art.EditCount; ++n)
        if (gleich(m_art.Edits[size_t(n)].Feld, feld))
            return n;
    return 0;
}

// ---- Quick filter and deletion

void TTaskNoteF::miFiltersetzen1Click()
{
    m_binding->Refresh();
    m_editor->SetSuchfilter(CBFeld2->currentText(), CBEdit2->currentText());
    SetStatusBar();
    SetFilterButtons();
    SetUndoArray();
}

void TTaskNoteF::ClearSuchfilter()
{
    m_editor->ClearSuchfilter();
    SetStatusBar();
    SetFilterButtons();
}

void TTaskNoteF::CBEdit2Change()
{
    if (!m_art.Verwaltung->Aktiv)
        return;
    if (!CBFeld2->currentText().isEmpty() && !CBEdit2->currentText().isEmpty())
        miFiltersetzen1Click();
    else if (m_editor->Gefiltert())
        ClearSuchfilter();
    SetFilterButtons();
}

void TTaskNoteF::CBFeld2Change()
{
    guarded(m_art.Code(11210, 12200), QStringLiteral("Fehler beim Zuweisen der Suchfilterwerte."), Report::Box, [&] {
        const QString feld = ListCaptionToFeldName(CBFeld2->currentText(), *m_art.Felder);
        const QSignalBlocker sperre(CBEdit2);
        const QString text = CBEdit2->currentText();
        for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
            if (gleich(feld, a.Feld))
                FillComboFromList(CBEdit2, *a.Liste);
        if (gleich(feld, m_art.StatusFeld))
            FillComboFromList(CBEdit2, Listen.OffenErledigtListe);
        if (gleich(feld, QStringLiteral("Prioritaet")))
            FillComboFromList(CBEdit2, Listen.PrioritaetListe);
        for (const auto& datum : m_art.Liste.DatumIndex)
            if (gleich(feld, datum.first)) {
                CBEdit2->clear();
                FillDatumCombo(CBEdit2, 1);
            }
        CBEdit2->setCurrentIndex(-1);
        CBEdit2->setEditText(text);
    });
}

void TTaskNoteF::SPFilterSortierClick()
{
    guarded(m_art.Code(11305, 12295), QStringLiteral("Fehler beim Setzen der Suchfilter-Sortierung."), Report::Box, [&] {
        m_editor->FilterSortierung(SPFilterSortier->isChecked(), CBFeld2->currentText());
        SetFilterSortierButton();
        SetStatusBar();
    });
}

void TTaskNoteF::SetFilterButtons()
{
    const bool gefiltert = m_editor->Gefiltert();
    SPFiltern->setEnabled(!CBEdit2->currentText().isEmpty() && !gefiltert);
    SPUndoFiltern->setEnabled(gefiltert);
}

void TTaskNoteF::SetFilterSortierButton()
{
    const bool an = m_art.Sortierung->SetSortierungImSuchfilter;
    SPFilterSortier->setChecked(an);
    SPFilterSortier->setToolTip(
        an ? QStringLiteral("Gedrückt = Benutzerdefinierte Sortierung beim Verwenden des Suchfilters anwenden")
           : QStringLiteral("Nicht gedrückt = Benutzerdefinierte Sortierung beim Verwenden des Suchfilters nicht anwenden"));
}

namespace {

TModulEditor::TLoeschen loeschenArt(const TTaskNoteArt& art, TKRTermin& modul)
{
    TModulEditor::TLoeschen l;
    l.Tabelle = art.Tabelle;
    l.EndeFeld = QStringLiteral("enddat");
    l.Mehrzahl = art.Mehrzahl;
    l.MeldungAbgelaufen = QStringLiteral(" abgelaufene Aufgaben aus der Aufgaben-Datenbank gelöscht.");
    l.MeldungAlle = art.Kind == 2 ? QStringLiteral(" Aufgab(en) aus der Aufgaben-Datenbank gelöscht.")
                                  : QStringLiteral(" Notiz(en) aus der Notiz-Datenbank gelöscht.");
    l.CodeAbgelaufen = 11345;
    l.CodeAlle = art.Code(11350, 12335);
    l.Fehler = art.Kind == 2 ? QStringLiteral("Die Aufgaben konnten nicht gelöscht werden.")
                             : QStringLiteral("Die Notizen konnten nicht gelöscht werden.");
    l.TestExclusive = [&art, &modul] { return art.TestExclusive(modul); };
    return l;
}

} // namespace

void TTaskNoteF::miAbgelaufeneLoeschenClick()
{
    if (!m_art.AbgelaufeneLoeschen)
        return;
    m_editor->AbgelaufeneLoeschen(loeschenArt(m_art, m_modul));
    loeschenNachher();
}

void TTaskNoteF::miAlleLoeschenClick()
{
    m_editor->AlleLoeschen(loeschenArt(m_art, m_modul));
    loeschenNachher();
}

void TTaskNoteF::loeschenNachher()
{
    SetFilterButtons();
    SetUndoArray();
    SetControlStates();
}

void TTaskNoteF::SetPanelLook()
{
    guarded(m_art.Code(11070, 12070), QStringLiteral("Fehler beim Zuweisen der Oberflächeneigenschaften."), Report::Box,
            [&] {
                for (QLabel* p : m_panels)
                    if (p)
                        ModulPanelLook(p);
                if (auto* filter = findChild<QLabel*>(QStringLiteral("BPanelFilter")))
                    ModulPanelLook(filter);
            });
}

void TTaskNoteF::SetGridLook()
{
    // Marked rows in the mark colour, done ones struck out; both only with
    // the record mark option.
    if (GridColors.UseDatensatzMark) {
        m_listModel->SetRowMark(QStringLiteral("Mark"), GridFarbe(GridColors.DatensatzMarkColor));
        m_listModel->SetRowStrikeOut(m_art.StatusFeld, QStringLiteral("Erledigt"));
    } else {
        m_listModel->SetRowMark(QString(), QColor());
        m_listModel->SetRowStrikeOut(QString(), QString());
    }
}

// ---- Clipboard, menus, help

void TTaskNoteF::miCutClick()
{
    guarded(m_art.Code(11355, 12340), QStringLiteral("Fehler beim Ausschneiden."), Report::Box, [&] {
        QWidget* f = fokus();
        if (f == CBFeld2 || f == CBEdit2) {
            static_cast<QComboBox*>(f)->lineEdit() ? static_cast<QComboBox*>(f)->lineEdit()->cut() : void();
            return;
        }
        m_editor->TextAktion(TModulEditor::TTextAktion::Ausschneiden, f);
    });
}

void TTaskNoteF::miCopyClick()
{
    guarded(m_art.Code(11360, 12345), QStringLiteral("Fehler beim Kopieren."), Report::Box,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::Kopieren, fokus()); });
}

void TTaskNoteF::miPasteClick()
{
    guarded(m_art.Code(11365, 12350), QStringLiteral("Fehler beim Einfügen."), Report::Box, [&] {
        QWidget* f = fokus();
        // Only the record's own controls take a paste from the menu.
        if (f == CBFeld2 || f == CBEdit2)
            return;
        m_editor->TextAktion(TModulEditor::TTextAktion::Einfuegen, f);
    });
}

void TTaskNoteF::miDeleteTextClick()
{
    guarded(m_art.Code(11370, 12355), QStringLiteral("Fehler beim Löschen des Textes."), Report::Box,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::Loeschen, fokus()); });
}

void TTaskNoteF::miMarkierenClick()
{
    guarded(m_art.Code(11375, 12360), QStringLiteral("Fehler beim Markieren."), Report::Box,
            [&] { m_editor->TextAktion(TModulEditor::TTextAktion::AllesMarkieren, fokus()); });
}

void TTaskNoteF::SysTimerTimer()
{
    guarded(m_art.Code(11195, 12185), QStringLiteral("Fehler im System-Timer."), Report::Box, [&] {
        QWidget* f = fokus();
        if (m_art.Verwaltung->Aktiv)
            ModulKlemmbrettKnoepfe(*this, f);
        // A pick-list entry with a remark: only its text stays in the field.
        for (int n = 1; n <= m_art.EditCount; ++n)
            if (auto* c = qobject_cast<QComboBox*>(edit(n)); c && f == c)
                if (m_editor->BemerkungEntfernen(c, m_art.Edits[size_t(n)].Feld))
                    m_binding->Refresh();
    });
}

void TTaskNoteF::MenueOeffnen(QMenu* menu)
{
    const QString name = menu->objectName();
    const TModulLage l = lage();
    const TModulKnoepfe k = ModulKnoepfe(l);
    const bool browse = Q().Active() && Q().State() == DataSetState::Browse;
    const bool organisation = !l.R && l.E;
    const auto setze = [&](const char* n, bool an) {
        if (QAction* a = act(QLatin1String(n)))
            a->setEnabled(an);
    };
    // Items another subsystem connects are enabled only once connected.
    const auto mitBefehl = [&](const char* n, bool an) {
        if (QAction* a = act(QLatin1String(n)))
            a->setEnabled(an && hatBefehl(a));
    };
    const auto folgt = [&](const char* n, const char* knopf) {
        QAction* a = act(QLatin1String(knopf));
        auto* b = findChild<QPushButton*>(QLatin1String(knopf));
        setze(n, a ? a->isEnabled() : b && b->isEnabled());
    };
    int code = 0;
    QString text;
    if (name == QLatin1String("mmiDatei1")) {
        code = m_art.Code(11400, 12385);
        text = QStringLiteral("Fehler im Menü Datei.");
    } else if (name == QLatin1String("mmiBearbeiten1")) {
        code = m_art.Code(11405, 12390);
        text = QStringLiteral("Fehler im Menü Bearbeiten.");
    } else if (name == QLatin1String("mmiDatensatz1")) {
        code = m_art.Code(11410, 12395);
        text = QStringLiteral("Fehler im Menü Datensatz.");
    } else if (name == QLatin1String("mmiSuchen1")) {
        code = m_art.Code(11415, 12400);
        text = QStringLiteral("Fehler im Menü Suchen.");
    } else if (name == QLatin1String("mmiOrganisation1")) {
        code = m_art.Code(11420, 12405);
        text = QStringLiteral("Fehler im Menü Organisation.");
    } else if (name == QLatin1String("mmiExtras1")) {
        code = m_art.Code(11425, 12410);
        text = QStringLiteral("Fehler im Menü Extras.");
    }
    const auto rumpf = [&] {
        if (name == QLatin1String("mmiDatei1")) {
            folgt("miInEingabereihenfolge1", "TBAlleAdressen");
            folgt("miAlleBenutzerdefiniert1", "TBAlleAdressen");
            setze("miAktuellenLoeschen", k.Delete && !l.R);
            setze("miAbgelaufeneLoeschen", m_art.AbgelaufeneLoeschen && !l.R && browse);
            setze("miAlleLoeschen", !l.R && browse);
            for (const char* n : {"miTaskliste1", "miNotizliste1"})
                mitBefehl(n, !l.R);
            SetEMailRec();
            ModulLinkMenue(*this, EMailRec);
        } else if (name == QLatin1String("mmiBearbeiten1")) {
            SysTimerTimer();
            folgt("miCut", "TBCut");
            folgt("miCopy", "TBCopy");
            folgt("miPaste", "TBPaste");
            folgt("miMarkieren", "TBMarkAll");
            QWidget* f = fokus();
            bool auswahl = false;
            bool undo = m_editor->KannUndo(f);
            if (auto* c = qobject_cast<QComboBox*>(f); c && c->property("dataAware").toBool() && c->lineEdit())
                auswahl = c->lineEdit()->hasSelectedText();
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(f)) {
                auswahl = memo->textCursor().hasSelection();
                undo = memo->document()->isModified();
            }
            setze("miDeleteText", auswahl);
            setze("miUndo1", undo);
        } else if (name == QLatin1String("mmiDatensatz1")) {
            for (const char* n : {"miFirst", "miPrior", "miNext", "miLast"})
                setze(n, k.Navigator);
            folgt("miInsert", "SPInsert");
            folgt("miEdit", "SPEdit");
            folgt("miPost", "SPPost");
            folgt("miDelete", "SPDelete");
            folgt("miCancel", "SPCancel");
            mitBefehl("miDatensatzkopie1", k.Kopie);
        } else if (name == QLatin1String("mmiSuchen1")) {
            folgt("miFiltersetzen1", "SPFiltern");
            folgt("miFilteraufheben1", "SPUndoFiltern");
        } else if (name == QLatin1String("mmiOrganisation1")) {
            act(QStringLiteral("miEingabereihenfolge1"))->setChecked(m_art.Sortierung->Sortierung == 0);
            act(QStringLiteral("miBenutzerdefiniert1"))->setChecked(m_art.Sortierung->Sortierung == 1);
            setze("miDefinieren1", organisation && bool(ModulDialoge.Sortierreihenfolge));
            setze("miEingabereihenfolge1", organisation);
            setze("miBenutzerdefiniert1", organisation);
            for (const TTaskNoteAuswahl& a : m_art.Auswahllisten)
                if (QAction* m = act(a.Menue))
                    m->setEnabled(organisation && bool(ModulDialoge.Auswahlliste));
            setze("miFeldbeschriftungen1", organisation && bool(ModulDialoge.Feldbeschriftungen));
            setze("miReorganisation1", organisation && bool(ModulDialoge.Reorganisation));
            setze("miSpaltenEditor", organisation && bool(ModulDialoge.Spalteneditor));
        } else if (name == QLatin1String("mmiExtras1")) {
            for (const char* n : {"miCSVImportTask", "miCSVImportNote", "miAlleCSVFormat", "miAktuellerCSVFormat",
                                  "miAlleExcelFormat", "miAktuellerExcelFormat"})
                mitBefehl(n, organisation);
        } else if (name == QLatin1String("mmiHilfe1")) {
            setze("miHilfeindex1", !l.R);
        }
    };
    if (code)
        guarded(code, text, Report::Box, rumpf);
    else
        rumpf();
}

void TTaskNoteF::PMEDBEditPopup()
{
    guarded(m_art.Code(11395, 12380), QStringLiteral("Fehler im Popupmenü EDBEdit."), Report::Box, [&] {
        SysTimerTimer();
        const auto setze = [&](const char* n, bool an) {
            if (QAction* a = act(QLatin1String(n)))
                a->setEnabled(an);
        };
        const auto wie = [&](const char* n, const char* knopf) { setze(n, act(QLatin1String(knopf))->isEnabled()); };
        setze("pmiEdit", findChild<QPushButton*>(QStringLiteral("SPEdit"))->isEnabled());
        wie("pmiCut", "TBCut");
        wie("pmiCopy", "TBCopy");
        wie("pmiPaste", "TBPaste");
        wie("pmiMarkieren", "TBMarkAll");
        QWidget* f = fokus();
        bool auswahl = false;
        bool undo = false;
        if (auto* c = qobject_cast<QComboBox*>(f); c && c->lineEdit()) {
            auswahl = c->lineEdit()->hasSelectedText();
            undo = m_editor->KannUndo(c);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(f)) {
            auswahl = memo->textCursor().hasSelection();
            undo = memo->document()->isModified();
        } else if (auto* zeile = qobject_cast<QLineEdit*>(f)) {
            // A date typed as text: copy what is selected, mark all when
            // nothing is.
            auswahl = zeile->hasSelectedText();
            undo = zeile->isModified();
            setze("pmiCopy", auswahl);
            setze("pmiMarkieren", !auswahl && !zeile->text().isEmpty());
        }
        setze("pmiDeleteText", auswahl);
        setze("pmiUndo1", undo);
    });
}

void TTaskNoteF::PMDBGrid1Popup()
{
    guarded(m_art.Code(11505, 12435), QStringLiteral("Fehler im Popupmenü DBDGrid 1."), Report::Box, [&] {
        const bool r = *m_art.ReorgRunning;
        const auto setze = [&](const char* n, bool an) {
            if (QAction* a = act(QLatin1String(n)))
                a->setEnabled(an);
        };
        setze("pmiInEingabereihenfolge1", !r);
        setze("pmiAlleBenutzerdefiniert1", !r);
        setze("pmiDatensatzmarkieren1", !r && Q().Active() && !Q().IsEmpty());
        for (const char* n : {"pmiDatensatzkopie1", "pmiNotizDrucken1"})
            if (QAction* a = act(QLatin1String(n)))
                a->setEnabled(!r && hatBefehl(a));
        setze("pmiDelete", findChild<QPushButton*>(QStringLiteral("SPDelete"))->isEnabled() && !r);
        setze("pmiSpaltenEditor", !r && *m_art.EventsOn && bool(ModulDialoge.Spalteneditor));
        setze("pmiSortierung", act(QStringLiteral("TBSortierung"))->isEnabled());
        const bool markiert = Q().Active() && !Q().IsEmpty() && Q().FieldByName(QStringLiteral("Mark")).AsBoolean();
        act(QStringLiteral("pmiDatensatzmarkieren1"))
            ->setText(markiert ? QStringLiteral("Datensatz &demarkieren") : QStringLiteral("Datensatz &markieren"));
    });
}

void TTaskNoteF::miHilfeindex1Click()
{
    ShowHelpContext(0);
}

void TTaskNoteF::SetHelpContexts()
{
    // Items of a sub-menu without a topic of their own take the sub-menu's.
    const struct {
        const char* name;
        int task, note;
    } themen[] = {
        {"SPFiltern", 420, 420},        {"SPUndoFiltern", 420, 420},   {"miFiltersetzen1", 420, 420},
        {"miFilteraufheben1", 420, 420}, {"miLoeschen1", 2220, 2620},  {"miAktuellenLoeschen", 2220, 2620},
        {"miAbgelaufeneLoeschen", 2220, 2620}, {"miAlleLoeschen", 2220, 2620}, {"miDatensatzkopie1", 2210, 2610},
        {"pmiDatensatzkopie1", 1550, 1550}, {"miDrucken1", 1530, 2650}, {"miTaskliste1", 2230, 2230},
        {"miNotizliste1", 2630, 2630},  {"miAktuelleNotiz1", 2650, 2650}, {"miImport1", 2260, 2680},
        {"miCSVImportTask", 690, 690},  {"miCSVImportNote", 690, 690}, {"miExport1", 2270, 2690},
        {"miCSVFormat1", 735, 735},     {"miExcelFormat1", 740, 740},  {"miReorganisation1", 1670, 1670},
        {"miEMail", 1800, 1800},        {"miInternet", 1810, 1810},
        {"miUndo1", 270, 270},          {"miCut", 275, 275},           {"miCopy", 280, 280},
        {"miPaste", 285, 285},          {"miDeleteText", 290, 290},    {"miMarkieren", 295, 295},
        {"pmiUndo1", 270, 270},         {"pmiCut", 275, 275},          {"pmiCopy", 280, 280},
        {"pmiPaste", 285, 285},         {"pmiDeleteText", 290, 290},   {"pmiMarkieren", 295, 295},
        {"TBCut", 275, 275},            {"TBCopy", 280, 280},          {"TBPaste", 285, 285},
        {"TBMarkAll", 295, 295},        {"miFirst", 330, 330},         {"miPrior", 335, 335},
        {"miNext", 340, 340},           {"miLast", 345, 345},          {"miInsert", 350, 350},
        {"miEdit", 355, 355},           {"pmiEdit", 355, 355},         {"miPost", 360, 360},
        {"miDelete", 365, 365},         {"pmiDelete", 365, 365},       {"miCancel", 370, 370},
        {"miHilfeindex1", 1500, 1500},  {"TBHelp", 1500, 1500},
    };
    for (const auto& t : themen)
        ui::SetHelpContextOf(*this, QLatin1String(t.name), m_art.Code(t.task, t.note));
}

void TTaskNoteF::miReorganisation1Click()
{
    const bool task = m_art.Kind == 2;
    const bool reorgVorher = *m_art.ReorgRunning;
    TModulReorganisation r;
    r.Fenster = this;
    r.Kind = m_art.Kind;
    r.Marke = m_art.Marke.trimmed();
    r.Bestaetigung = task ? QStringLiteral("Die Reorganisation der Aufgaben-Datenbank wird jetzt durchgeführt.\r\r"
                                           "Möchten Sie fortfahren?")
                          : QStringLiteral("Die Reorganisation der Notiz-Datenbank wird jetzt durchgeführt.\r\r"
                                           "Möchten Sie fortfahren?");
    r.Erfolg = task ? QStringLiteral("Die Reorganisation der Aufgabendaten wurde erfolgreich durchgeführt.")
                    : QStringLiteral("Die Reorganisation der Notizdaten wurde erfolgreich durchgeführt.");
    r.Fehlercode = m_art.Code(5340, 12440);
    r.Verwaltung = m_art.Verwaltung;
    const auto speichern = [this, task] { task ? m_modul.SaveTaskChanges() : m_modul.SaveNoteChanges(); };
    r.Vorbereiten = [this, speichern] {
        // The table is rebuilt in input order, with nothing pending or filtered.
        if (!m_editor->PostPending())
            return false;
        if (m_editor->Gefiltert())
            ClearSuchfilter();
        if (m_art.Sortierung->Sortierung == 1) {
            AktNr = m_editor->CurrentNr();
            SetSortierung(0, m_art.Sortierung->Index);
            m_art.Sortierung->Sortierung = 1;
        }
        QCoreApplication::processEvents();
        speichern();
        return true;
    };
    r.ExklusivOeffnen = [this, task] { return task ? m_modul.OpenTaskExclusive() : m_modul.OpenNoteExclusive(); };
    r.ExklusivSchliessen = [this, task] { task ? m_modul.CloseTaskExclusive() : m_modul.CloseNoteExclusive(); };
    r.AlleZeigen = [this] { ShowAll(0); };
    r.Sperren = [this, reorgVorher](bool an) {
        *m_art.ReorgRunning = an || reorgVorher;
        if (an) {
            SetControlStates();
            for (int i = 0; i < 4; ++i)
                SetModulStatusPanel(m_status[size_t(i)], QString(), false);
        }
        // The window's data controls, menus and buttons.
        std::vector<QWidget*> controls{DBGrid1, CBFeld2, CBEdit2, SPFiltern, SPUndoFiltern, SPFilterSortier, ToolBar};
        if (layout() && layout()->menuBar())
            controls.push_back(layout()->menuBar());
        controls.insert(controls.end(), m_edits.begin(), m_edits.end());
        for (QWidget* w : controls)
            if (w)
                w->setEnabled(!an);
    };
    r.Speichern = speichern;
    r.Wiederherstellen = [this] {
        db::Query& q = Q();
        if (!q.Active())
            m_art.OpenQuery(m_modul);
        AktNr = m_editor->CurrentNr();
        SetSortierung(m_art.Sortierung->Sortierung, m_art.Sortierung->Index);
        if (q.Active())
            q.First();
        SetControlStates();
    };
    const bool sicherung = ModulReorganisieren(r);
    SetUndoArray();
    if (sicherung)
        close();
}
