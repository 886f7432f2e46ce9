/*
 * Holds the program-wide state and puts it back to its start values. The definitions use fixed
 * values only; ResetGlobals also sets what depends on the clock, such as the current year and
 * month, and fills the default Sternzeichen list, so the state after a reset differs from the
 * state right after loading. Several start values stand twice, at the definition and in
 * ResetGlobals, and have to be changed together.
 */
#include "core/Globals.h"

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/ModulGlobals.h"
#include "platform/win/Clock.h"

QString ProgPath;
QString DBPath;
QString IniPath;
Word LocalIni = 1;
Word NetDir = 0;
int WinVersion = 0;

TUserAdmin UserAdmin;
TUserLogin UserLogin;
TOptionen Optionen;

int TaskPanelHeight = 130;
bool TaskPanelVisible = true;
bool InfoPanelVisible = true;
bool ToolBarVisible = true;

TEreignisAusgabe EreignisAusgabe;
TFeiertagJahr FeiertagJahr;
TColorSchema ColorSchema;
TGridColors GridColors;
TVorausschau Vorausschau;
std::array<TMDBAVorausschau, kMDBAAnzahl + 1> MDBAVorausschau;
std::array<QString, kMDBAAnzahl + 1> MDBA;
std::array<QString, 10> RegDB;
TKRStart KRStart;

Word UebersichtTyp = 1;
int TerminZeitbereich = 0;
int DetailJahr = 0;
int JahrestagSucheJahr = 0;
int TerminMonat = 0;
int TerminJahr = 0;
std::array<std::array<int, 6>, kDatumsArten> DetailAnzahl{};
std::vector<TSuchTage> SuchTage;
std::vector<TSuchTage> SuchTageRueckschau;

TSortierung Sortierung;
TGridFelder GridFelder;
int MaxSpaltenBreite = 250;
std::vector<TFeldEintrag> FeldEintraege;
TAdresskopie Adresskopie;
TEintraege AdresseExportFelder;
TEintraege SteuerdateiFelder;
TEintraege AdresseImportFelder;
std::vector<TUndoFeld> UndoFelder;
TListen Listen;
QStringList FelderListe;
QStringList DatumsFeldListe;
QStringList IndexFelder;
QStringList MainSQLKopie;
TSearchMask SearchMaskAdresse;
TSearchMask SearchMaskTermin;

TETKPos ETKPos;
TENVPos ENVPos;
TListPos ListPos;
bool ENVTextQuelle = false;
TAbsendeDatensatz AbsendeDatensatz;
TCSVExport CSVExport;
TExportPfad ExportPfad;
TExportPfad ImportPfad;
TBackupRestore BackupRestore;
TTIDGenerator NrGenerator;
TTIDGenerator Nr2Generator;
TJahrestagSuche JahrestagSuche;
TNamenstagSuche NamenstagSuche;
TNamenstag NamenstagVersion;
TPostAdresse PostAdresse;

TTerminVerwaltung TerminVerwaltung, TaskVerwaltung, NoteVerwaltung;
TTerminVerwaltung TerminViewerVerwaltung, NoteViewerVerwaltung, TaskViewerVerwaltung, AdressViewerVerwaltung;

TEMailRec EMailRec;
TPUpdate PUpdate;

int ModalStatus = 0;
// Together with DBOperationActive = false this makes ProgramReady() true from the start.
bool FieldEventsActive = true;
bool DBOperationActive = false;
bool TrayHidden = false;
bool ReminderPending = false;
bool AdrPostByUser = false;
bool RequeryOn = true;
bool SearchExecuted = false;
qint16 PrintInt = -1;

QDateTime UebersichtDatum;

namespace {
// Assigns a value-initialised T: a record returns to the member initialisers in the header, a
// container becomes empty. A field added to a record is therefore covered without a change here.
template <typename T>
void reset(T& value)
{
    value = T{};
}
} // namespace

// Each global is named here one by one, so a new one must be added or it keeps its old value
// across a reset.
void ResetGlobals()
{
    ProgPath.clear();
    DBPath.clear();
    IniPath.clear();
    LocalIni = 1;
    NetDir = 0;
    WinVersion = 0;
    reset(UserAdmin);
    reset(UserLogin);
    reset(Optionen);
    TaskPanelHeight = 130;
    TaskPanelVisible = InfoPanelVisible = ToolBarVisible = true;
    reset(EreignisAusgabe);
    reset(FeiertagJahr);
    // Has to follow the reset above, which puts the year to 0.
    FeiertagJahr.Jahr = win::Today().year();
    reset(ColorSchema);
    reset(GridColors);
    reset(Vorausschau);
    reset(MDBAVorausschau);
    reset(MDBA);
    reset(RegDB);
    reset(KRStart);
    UebersichtTyp = 1;
    TerminZeitbereich = 0;
    DetailJahr = JahrestagSucheJahr = win::Today().year();
    TerminMonat = win::Today().month();
    TerminJahr = win::Today().year();
    reset(DetailAnzahl);
    reset(SuchTage);
    reset(SuchTageRueckschau);
    reset(Sortierung);
    reset(GridFelder);
    MaxSpaltenBreite = 250;
    reset(FeldEintraege);
    reset(Adresskopie);
    reset(AdresseExportFelder);
    reset(SteuerdateiFelder);
    reset(AdresseImportFelder);
    reset(UndoFelder);
    reset(Listen);
    // Comes after the reset of Listen, which would empty this list again.
    Listen.SternzeichenListe = DefaultSternzeichenListe();
    FelderListe.clear();
    DatumsFeldListe.clear();
    IndexFelder.clear();
    MainSQLKopie.clear();
    // Gives the header's defaults with VK on, unlike ListToSearchMask, which starts from VK off.
    reset(SearchMaskAdresse);
    reset(SearchMaskTermin);
    reset(ETKPos);
    reset(ENVPos);
    reset(ListPos);
    ENVTextQuelle = false;
    reset(AbsendeDatensatz);
    reset(CSVExport);
    ExportPfad.clear();
    ImportPfad.clear();
    reset(BackupRestore);
    reset(NrGenerator);
    reset(Nr2Generator);
    reset(JahrestagSuche);
    reset(NamenstagSuche);
    reset(NamenstagVersion);
    reset(PostAdresse);
    // Goes over pointers so that the globals themselves are reset, not copies of them.
    for (TTerminVerwaltung* v : {&TerminVerwaltung, &TaskVerwaltung, &NoteVerwaltung, &TerminViewerVerwaltung,
                                 &NoteViewerVerwaltung, &TaskViewerVerwaltung, &AdressViewerVerwaltung})
        reset(*v);
    reset(EMailRec);
    reset(PUpdate);
    ModalStatus = 0;
    FieldEventsActive = true;
    DBOperationActive = false;
    TrayHidden = false;
    ReminderPending = false;
    AdrPostByUser = false;
    RequeryOn = true;
    SearchExecuted = false;
    PrintInt = -1;
    UebersichtDatum = win::Now();
    ResetModulGlobals();
}

// The ID is built before the number moves on, so TIDNumber is the number given out next. With
// prefix "K", number 7, three digits, no suffix and step 1 the result is "K007" and TIDNumber
// becomes 8. The step happens in memory only; WriteNumGenCfg stores it for the two global
// generators.
QString NextGeneratorID(TTIDGenerator& g)
{
    const QString id = g.TIDPrefix + IntToZeroPadded(g.TIDNumber, g.Stellen) + g.TIDSuffix;
    g.TIDNumber += g.Schrittweite;
    return id;
}
