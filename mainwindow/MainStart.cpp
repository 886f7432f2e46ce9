// Start-up of the main window: the creation handler (folders, log, data
// folder, table upgrades, login, lists and options) and the display
// handler (grid layout, sort, first state of the window).

#include "mainwindow/Main.h"
#include "mainwindow/MainUebersicht.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include "core/BenutzerLoginU.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/GridSettings.h"
#include "core/KR1Cfg.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/MainFormPlacement.h"
#include "core/RegistrySettings.h"
#include "core/TabellenSchema.h"
#include "core/WartungsOrdner.h"
#include "mainwindow/AdressListe.h"
#include "mainwindow/ProgrammHooks.h"
#include "mainwindow/Datenordner.h"
#include "mainwindow/ProgramStart.h"
#include "core/StatusTexte.h"
#include "platform/ipc/WindowMessages.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/UserInfo.h"

namespace {

QStringList gridFeldNamen()
{
    QStringList namen;
    for (const TGridFeld& f : AdressGridDesign())
        namen << f.FieldName;
    return namen;
}

} // namespace

void TKR1F::FormCreate()
{
    // The hooks the start-up itself needs: the log-in gate's end, the
    // timers that follow the options, help.
    InstallProgrammHooks(THookZeit::ImFenster, this);

    // 1. Flags and title.
    m_showDone = false;
    AdrTabelleKonvertiert = false;
    TerminTabelleKonvertiert = false;
    UebersichtDatum = win::Now();
    ui::SetApplicationTitle(m_titel);
    m_aktNr = 0;

    // The window messages reach this copy from now on.
    m_listener = std::make_unique<ipc::WindowClassListener>(QString::fromLatin1(kMainWindowClass));
    m_listener->setHandler([this](const ipc::Message& m) {
        if (m.msg == WM_TRAYICON)
            WMTrayIcon(m.lParam);
        else if (m.msg == WM_REMINDERCLOSED)
            WMReminderClosed(m.lParam);
    });
    if (!m_listener->listen())
        AddProtokollEntry(QStringLiteral("Fensterklasse TKR1F ist bereits belegt; Nachrichten erreichen dieses Programm nicht."),
                          true);

    // 2. Registry.
    ReadRegistrySettings();
    ReadUserAdminSettings();

    // 3. Program folder and system.
    ProgPath = QApplication::applicationDirPath() + QLatin1Char('/');
    m_isAdmin = win::IsAdministrator();
    WinVersion = win::GetWindowsVersion();
    if (QScreen* screen = QApplication::primaryScreen())
        m_startPixelsPerInch = int(screen->logicalDotsPerInch());

    // 4. Log.
    InitProtokoll();

    // 5.-8. The data folder. The engine needs no control or private folder
    // of its own: every table file carries its own locks.
    TStartKontext kontext;
    kontext.Owner = this;
    kontext.WinVersion = WinVersion;
    kontext.IsAdmin = [] { return win::IsAdministrator(); };
    kontext.SetHelpFile = [this] { SetHelpFile(); };
    kontext.HideOwner = [this] { hide(); };
    // A swap of table files cut short by a crash is undone first, so the
    // folder holds its whole old set before anything looks at it.
    // A record that cannot be obeyed changes nothing; the user learns what
    // lies where before the tables are looked at.
    if (QString grund; !WartungNachAbbruch(DBPath, &grund))
        ui::MessageDlg(grund, ui::MsgKind::Warning, ui::BtnOk);
    if (PruefeBekanntenDatenordner(kontext) == TStartSchritt::Beenden ||
        SetzeStandardDatenordner(kontext) == TStartSchritt::Beenden || ErstelleDatenordner() == TStartSchritt::Beenden) {
        m_startAborted = true;
        return;
    }

    // 9. Table upgrades, before any data module opens the tables.
    if (TabelleVorhanden(DBPath, TTabelle::Adressen))
        ConvertTable(DBPath);
    if (TabelleVorhanden(DBPath, TTabelle::Termine))
        ConvertTerminTable(DBPath);

    // 10. Users and the login gate.
    UserAdmin.WindowsUser = GetWindowsUserName();
    while (UserAdmin.WindowsUser.endsWith(QLatin1Char(' ')))
        UserAdmin.WindowsUser.chop(1);
    LoadUserListe();
    if (!CheckUserLogin(this)) {
        m_startAborted = true;
        return;
    }

    // 11. Lists. A file that cannot be read costs its list, not the start.
    guarded(108, QStringLiteral("Fehler beim Laden der Listen."), Report::LogAndBox, [this] { InitListen(); });

    // 12. Options and grid layout.
    FeldEintraege.clear();
    GridFelder = AdressGridDesign();
    for (const TGridFeld& f : GridFelder)
        FeldEintraege.push_back({f.FieldName});
    guarded(109, QStringLiteral("Fehler beim Lesen der Einstellungen."), Report::LogAndBox, [] {
        ReadKR1Cfg(gridFeldNamen());
        if (!Optionen.UseOrigGridSettings)
            ReadGridFelder();
    });

    // 13. Run-time defaults and captions.
    SetStartDefaults();
    BuildIndexFelder();
    SetBeschriftungsPanels();
    SetSpaltenUeberschriften();
    SetMenuItemsAuswahlliste();
    SetOberflaeche();

    // 14.
    m_suchJahr = win::Today().year();
    m_suchJahrFeld = -1;
    m_panelFarbe = 15465214;

    // 15. Pages.
    PageControl1->setCurrentIndex(Optionen.Startseite <= 2 ? Optionen.Startseite : 0);
    m_editor.PageControl2->setCurrentIndex(0);
    m_closingPost = false;
    MonthCalendar1->setSelectedDate(win::Today());

    // 16. Undo table: one entry per data-bound drop-down, in component order.
    UndoFelder.clear();
    for (const TAdressFeld& f : AdressFelder())
        if (m_editor.Combo(f.Nr))
            UndoFelder.push_back({EDBEditName(f.Nr), QString()});

    // 17. Application events.
    qApp->installEventFilter(this);
    SetHelpFile();

    // 18. Panels.
    ToolBar1->setVisible(ToolBarVisible);
    TaskPanel->setVisible(TaskPanelVisible);
    if (TaskPanelHeight <= 33)
        TaskPanelHeight = 130;
    m_taskSplitter->setSizes({qMax(100, height() - TaskPanelHeight), TaskPanelHeight});
    if (m_uebersichtSeite)
        m_uebersichtSeite->ArrangeInfoPanel();
    else
        InfoPanel->setVisible(InfoPanelVisible);
    action("miTaskPanel1")->setChecked(TaskPanelVisible);
    action("miInfoPanel1")->setChecked(InfoPanelVisible);
    action("miToolBar1")->setChecked(ToolBarVisible);

    // 20.
    ErrorLogged = false;
    SetCaption();
}

void TKR1F::SetStartDefaults()
{
    Optionen.VTSVisible = Optionen.ShowVTSAlways;
    KRStart.AnzahlHeute = 0;
    KRStart.AnzahlVorschau = 0;
    for (TTerminVerwaltung* v : {&TerminVerwaltung, &TaskVerwaltung, &NoteVerwaltung}) {
        v->Aktiv = false;
        v->BackupAusModul = false;
    }
    FeiertagJahr.Jahr = win::Today().year();
    JahrestagSuche.FeldIndex = -1;
    NamenstagSuche.Zaehler = 0;
    ENVPos.Absender.Lock = true;
    ENVPos.Empfaenger.Lock = true;
    ENVPos.Zusatz.Lock = true;
    ENVPos.EmpfaengerTextHalten = true;
    ENVPos.ZusatztextHalten = true;
    ENVPos.Vorschau = true;
    ENVPos.VorlageAktiv = false;
}

void TKR1F::SetCaption()
{
    setWindowTitle(CaptionText(m_titel, Optionen.SetCurrentDate, win::Today(), DBPath));
}

void TKR1F::FormShow()
{
    const bool first = !m_reDisplay;
    guarded(110, QStringLiteral("Fehler beim Anzeigen des Hauptformulars."), Report::LogAndBox, [&] {
        QCoreApplication::processEvents();
        if (first && !m_showDone) {
            // a. Search bar and hints.
            PanelVTS->setVisible(Optionen.VTSVisible);
            SetHint(Optionen.ShowHint);
            // b. An upgraded table may not fit the saved layout.
            if (AdrTabelleKonvertiert)
                Optionen.UseOrigGridSettings = true;
            // c. Grid columns.
            if (Optionen.UseOrigGridSettings)
                GridFelder = AdressGridDesign();
            ApplyGridFelder();
            // d. The filter bar starts on the surname.
            SelectFilterFeld();
            // e. Hints of the search and print buttons.
            SetTBPrinHint();
            // f. Sort.
            if (db::Query* q = QMain(); q && q->Active()) {
                m_aktNr = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("nr")).AsInteger();
                if (Sortierung.StartSortierung == 0)
                    Sortierung.Sortierung = 0;
                SetSortierung(Sortierung.Sortierung, Sortierung.Index);
            }
            // g. Search state and first refresh.
            if (m_adressListe) {
                m_adressListe->SetVTSAktiv(false);
                m_adressListe->SetSuchassistentAktiv(false);
            }
            SetUndoArray();
            SetStatusBar();
            SetAWLButtonHints();
            // h. Placement and the start timer.
            RestoreMainFormPlacement(*this);
            m_hideTimer->start();
        }
        // 3. Every display.
        m_reDisplay = false;
        SetCaption();
        if (db::Query* q = QMain())
            MainSQLKopie = q->SQL().Lines();
        m_showDone = true;
        PageControl1Change();
        SetRecordControls();
        ShowBild(EditText(QStringLiteral("EDBEdit59")));
    });
    if (!m_showDone)
        SetCaption();
    m_showDone = true;
    KRStart.StartFertig = true;
}

void TKR1F::ApplyGridFelder()
{
    if (!m_adressListe)
        return;
    m_adressListe->Grid().SetSpaltenGrundeinstellungen(false);
    SetSpaltenUeberschriften();
}

void TKR1F::SetTBPrinHint()
{
    guarded(745, QStringLiteral("Fehler in SetTBPrinHint."), Report::Box, [&] {
        QAction* suche = action("TBSearch");
        QAction* druck = action("TBPrint");
        if (PageControl1->currentIndex() == 0) {
            suche->setToolTip(QStringLiteral("In Gesamtübersicht suchen"));
            static const char* const texte[] = {"Aktuelle Ereignisübersicht drucken",
                                                "Ereignis-Jahresübersicht drucken",
                                                "Namenstagsübersicht drucken",
                                                "Feiertagsübersicht drucken",
                                                "Aktuelle Terminübersicht drucken",
                                                "Termin-Gesamtübersicht drucken",
                                                "Aktuelle Notizübersicht drucken"};
            if (UebersichtTyp >= 1 && UebersichtTyp <= 7)
                druck->setToolTip(QString::fromUtf8(texte[UebersichtTyp - 1]));
            return;
        }
        suche->setToolTip(QStringLiteral("Suchassistent starten"));
        QString art;
        if (PrintInt >= 0 && PrintInt <= 39)
            art = QStringLiteral("Listen");
        else if (PrintInt == 41)
            art = QStringLiteral("Etiketten - Einzel- / Mehrfachdruck");
        else if (PrintInt == 42)
            art = QStringLiteral("Etiketten - Seriendruck");
        else if (PrintInt == 51)
            art = QStringLiteral("Umschläge - Einzeldruck");
        else if (PrintInt == 52)
            art = QStringLiteral("Umschläge - Seriendruck");
        else if (PrintInt == 71)
            art = QStringLiteral("Einzeldruck aus Reportdesigner");
        else if (PrintInt == 72)
            art = QStringLiteral("Seriendruck aus Reportdesigner");
        if (!art.isEmpty())
            druck->setToolTip(QStringLiteral("Aktive Druckfunktion:  ") + art);
        else if (PrintInt == -1)
            druck->setToolTip(QStringLiteral("Drucken"));
    });
}
