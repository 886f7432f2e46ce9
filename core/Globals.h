#pragma once

// Program-wide records and global state. One instance each, with program
// lifetime, created with their defaults before the main window exists,
// filled by the start-up and the settings readers, changed by the dialogs
// and written back at close. Everything runs on the main thread.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

#include "core/shared/SharedStrings.h"

using TColor = qint32;     // a Windows colour value (0x00BBGGRR), as stored in settings
using Word = quint16;      // the 16-bit settings fields

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clWindow = TColor(0xFF000005);     // system colours, as the form library encodes them
constexpr TColor clWindowText = TColor(0xFF000008);
constexpr TColor clBtnFace = TColor(0xFF00000F);
constexpr TColor clHighlightText = TColor(0xFF00000E);
constexpr TColor clMenuHighlight = TColor(0xFF00001D);

// ---- Folders and identity

extern QString ProgPath;   // program folder with trailing separator
extern QString DBPath;     // data folder of the current database
extern QString IniPath;    // INI folder for LocalIni 3
extern Word LocalIni;      // INI location 0..3
extern Word NetDir;        // 1: the network control folder is the data folder
extern int WinVersion;

struct TUserAdmin {
    QString MP;                 // master-password digest
    QString PendingMP;          // owned by the user administration dialog
    bool MPChanged = false;
    bool UPChanged = false;
    QString WindowsUser;
    QStringList UserListe;      // plain lines of User.dat
    bool UA = false;            // user administration on
    Word AL = 0;                // password query for listed users (1 = on)
    QString UP;                 // user-password digest
    bool UseMLIfNoUser = false; // master login for unlisted users
    QString BMP;                // digest of the built-in master password; empty: the program's default
};
extern TUserAdmin UserAdmin;

struct TUserLogin {
    QString Text;
    bool Accepted = false;
    Word Mode = 0; // 0 master, 1 user login
};
extern TUserLogin UserLogin;

// ---- Options

struct TEAFontStyle {
    QString Name;
    int Size = 0;
    FontStyles Style;
};
using TEAStyle = std::array<TEAFontStyle, 5>;

struct TOptionen {
    bool DialogOK = false;
    bool UseReminder = false;
    Word ReminderTime = 0;
    Word ReminderAusgabe = 0;
    QString JJahre;
    bool ShowHint = false;
    Word HintHidePause = 0;
    bool Landvorgabe = false;
    QString Heimatland;
    bool UseLaenderName = false;
    Word Startseite = 0;
    bool BFL = false;
    bool CBDropDown = false;
    bool AutoBackup = false;
    bool ClearFields = false;
    bool CloseETKBeforePrint = false;
    bool ETKFontAutoSize = false;
    bool SaveETKSettings = false;
    bool CloseENVBeforePrint = false;
    bool ENVFontAutoSize = false;
    bool SaveENVSettings = false;
    TColor ENVActiveColor = 0;
    bool CloseListBeforePrint = false;
    bool ShowVTSAlways = false;
    bool VTSVisible = false;
    bool AutoComplete = false;
    bool SaveListSettings = false;
    bool UseOrigGridSettings = false;
    bool HighlightedTab = false;
    bool UseWave = false;
    QString WaveFile;
    bool UseWaveStart = false;
    QString WaveFileStart;
    TEAStyle EAStyle{{{QString(), 0, {}},
                      {QStringLiteral("Arial"), 16, {}},
                      {QStringLiteral("Arial"), 14, {}},
                      {QStringLiteral("Arial"), 11, {}},
                      {QStringLiteral("Arial"), 11, {}}}};
    bool SetCurrentDate = false;
    Word TerminReminder = 0;
    bool UseTerminReminder = false;
    bool PinnorOnEnd = false;
    bool AutoOpenSUS = true;
    bool UniqueNumber = false;
    bool UniqueNumber2 = false;
    bool UpperFullName = false;
    bool UseEMailVorlage = false;
    bool UseEMailTextVorlageInAllDB = false;
    bool SaveSettings = true;
    Word InfoPanelAnordnung = 0;
    bool InfoPanelKalender = false;
    bool InfoPanelButton = false;
    bool InfoPanelListe = false;
    bool InfoPanelFilterNachname = false;
    bool InfoPanelFilterVorname = false;
    bool InfoPanelFilterFirma = false;
    bool HyperlinkNamensListe = true;
    bool UseMultiDBA = false;
    bool MultiDBA_Anzeigen = true;
    bool ShowFirmaInNamensliste = true;
};
extern TOptionen Optionen;

// ---- Main-window layout (registry)

extern int TaskPanelHeight;
extern bool TaskPanelVisible;
extern bool InfoPanelVisible;
extern bool ToolBarVisible;

// ---- Overview and look

struct TEreignisAusgabe {
    bool UseTagFett = false;
    bool UseTagColor = false;
    TColor TagColor = 0;
    bool UseJubilaeumFett = false;
    bool UseJubilaeumColor = false;
    TColor JubilaeumColor = 0;
    bool SetEreignisLinks = false;
    bool UsePlatzhalter = false;
    bool Flinkfass = false;
    bool OldStrikeOut = false;
};
extern TEreignisAusgabe EreignisAusgabe;

struct TFeiertagJahr {
    bool OK = false;
    int Jahr = 0;
};
extern TFeiertagJahr FeiertagJahr;

struct TColorSchema {
    TColor Hintergrund = 0;
    TColor Schriftfarbe = 0;
    TColor AktivEditFarbe = 0;
    bool Anzeige3D = false;
    bool UseEditcolor = false;
    bool Changed = false;
    QString Farbschema;
    int Ausrichtung = 0;
    int Modus = 0;
    TColor WarnColor = 0;
};
extern TColorSchema ColorSchema;

struct TGridColors {
    TColor Jahrestag = 0;
    TColor Wochentag = 0;
    TColor Warnfarbe = 0;
    TColor Datum = 0;
    TColor Vollendet = 0;
    TColor Naechster = 0;
    bool UseGridColorDetail = false;
    bool UseGridColorKontrast = false;
    bool UseKontrast = false;
    TColor Kontrastfarbe = 0;
    bool UseIndexMark = false;
    TColor Indexfarbe = 0;
    bool UseDatensatzMark = false;
    TColor DatensatzMarkColor = 0;
    bool AllowSetIndex = false;
    bool ColLines = false;
};
extern TGridColors GridColors;

constexpr int kDatumsArten = 8; // the eight anniversary kinds of the overview

struct TVorausschau {
    int Tage = 0;
    int TageR = 0;
    bool OK = false;
    std::array<bool, kDatumsArten> FeldArray{};
    bool FelderAuflisten = false;
    bool TermineAuflisten = false;
    bool TermineAuflistenJahr = false;
    bool NoteAuflisten = false;
    bool FeiertageAuflisten = false;
    bool Simuliert = false;
    Word Termindaten = 1;
    Word Taskdaten = 1;
    Word Notedaten = 1;
};
extern TVorausschau Vorausschau;

struct TMDBAVorausschau {
    std::array<bool, kDatumsArten> FA{true, true, true, true, true, true, true, true};
    bool TermineAuflisten = true;
    bool NoteAuflisten = true;
    bool TaskAuflisten = true;
    Word TerminDaten = 1;
    Word TaskDaten = 1;
    Word NoteDaten = 1;
};
constexpr int kMDBAAnzahl = 5;
extern std::array<TMDBAVorausschau, kMDBAAnzahl + 1> MDBAVorausschau; // 1..5 used
extern std::array<QString, kMDBAAnzahl + 1> MDBA;                     // 1..5 used
extern std::array<QString, 10> RegDB;                                 // 0..9

struct TKRStart {
    int StartAnsicht = 0;
    int UseAutoClose = 0;
    int CloseTime = 0;
    int AnzahlHeute = 0;
    int AnzahlVorschau = 0;
    bool StartFertig = false; // the main window has been shown once
};
extern TKRStart KRStart;

extern Word UebersichtTyp;
extern int TerminZeitbereich;
extern int DetailJahr;
extern int JahrestagSucheJahr;
extern int TerminMonat;
extern int TerminJahr;
// Per date kind: 0 today, 1 look-ahead, 2 month, further counters spare.
extern std::array<std::array<int, 6>, kDatumsArten> DetailAnzahl;

// One day of the overview's periods: the LIKE pattern of its day in any
// year ("10.03.%"), its day number since 30.12.1899 and "dd.mm".
struct TSuchTage {
    QString Muster;
    int Datum = 0;
    QString TagMonat;
};
// The look-ahead (Tage + 1 entries, entry 0 the reference day) and the
// review (TageR entries, entry k the reference day - (k + 1)); the main
// window sizes them, the overview engine fills them.
extern std::vector<TSuchTage> SuchTage;
extern std::vector<TSuchTage> SuchTageRueckschau;

// ---- Sorting, grids and lists

struct TSortierung {
    Word StartSortierung = 0;
    int Sortierung = 0; // 0 entry order, 1 user sort
    QString Index;
    bool UpSortier = true;
    bool SkipLocate = true;
    QStringList IndexFelder;
    QStringList SortierungenListe; // saved sort definitions (Index.dat)
    QStringList SortNamen;
    bool SetIndexFirst = false;
    bool SetSortierungImSuchfilter = false;
    bool DialogOK = false;
    QStringList Weitere;
};
extern TSortierung Sortierung;

struct TGridTitle {
    QString Caption;
    quint8 Alignment = 0;
    FontStyles FontStyle;
};

struct TGridFeld {
    QString FieldName;
    TGridTitle Title;
    int Width = 64;
    bool Visible = true;
    quint8 Alignment = 0;
    FontStyles FontStyle;
    TColor FontColor = 0;
};
using TGridFelder = std::vector<TGridFeld>;
extern TGridFelder GridFelder;
extern int MaxSpaltenBreite;

struct TFeldEintrag {
    QString Caption;
};
extern std::vector<TFeldEintrag> FeldEintraege;

struct TEintrag {
    QString Caption;
    QString Caption2;
    QString Feld; // at most 20 characters
    bool Auswahl = false;
};
using TEintraege = std::vector<TEintrag>;

struct TAdresskopie {
    TEintraege Felder;
    bool OK = false;
};
extern TAdresskopie Adresskopie;
extern TEintraege AdresseExportFelder;
extern TEintraege SteuerdateiFelder;
extern TEintraege AdresseImportFelder;

struct TUndoFeld {
    QString ControlName;
    QString UndoText;
};
extern std::vector<TUndoFeld> UndoFelder;

struct TListen {
    QStringList DBDateiListe;
    QStringList KategorieListe, StatusListe, OrteListe, NachnamenListe, VornamenListe, StrassenListe, BerufeListe;
    std::array<QStringList, 9> ZusatzListe; // Zusatz1Liste .. Zusatz8Liste at 1..8
    QStringList FirmaListe, Firma2Liste, BranchenListe, AbteilungListe, BundeslandListe, PositionListe;
    QStringList Persoenlich1Liste, Persoenlich2Liste, GruppeListe, Zuordnung1Liste, Zuordnung2Liste;
    std::array<QStringList, 5> S_KontaktListe; // S_Kontakt1Liste .. S_Kontakt4Liste at 1..4
    QStringList PLZListe, AnredenListe, TitelListe, LaenderListe, EMailListe, InternetListe, TelefonListe, TMobilListe;
    QStringList ListenZuordnung;
    QStringList AbsendeAdressenListe, EmailtextListe, ErinnerungListe, AufgabenListe, UebersichtListe, RueckschauListe;
    QStringList NamensListeAnzeige, NamenstagListe, EreignistextListe, OffenErledigtListe, OperatorListe;
    QStringList PrioritaetListe, SternzeichenListe, SuchFelderListe;
    std::array<QStringList, kMDBAAnzahl + 1> MDBAEreignistextListe; // 1..5
    QStringList PostAnschrift;
};
extern TListen Listen;

extern QStringList FelderListe;
extern QStringList DatumsFeldListe;
extern QStringList IndexFelder;
extern QStringList MainSQLKopie;

struct TSearchField {
    QString Caption;
    QString Value;
    int Operator = 0;
    int Extra = -1; // index in the field box; not stored, -1 after loading
};

struct TSearchMask {
    std::array<TSearchField, 8> Felder;
    // The window's own defaults: UND, case ignored, sort by the first field.
    bool VK = true;
    bool SW = false;
    bool SetIndex = true;
    // Rows are put into the window by caption (a mask read from text),
    // else by the field index of the run that made it.
    bool NachCaption = false;
};
extern TSearchMask SearchMaskAdresse;
extern TSearchMask SearchMaskTermin;

// ---- Print and transfer set-ups

struct TETKPos {
    int FormatIndex = 0;
    QString FormatText;
    QString Fontname;
    FontStyles Fontstyle;
    int Fontsize = 0;
    TColor Fontcolor = 0;
    QString Absender;
    bool PrintAbsender = false;
    QString AbsFontname;
    FontStyles Abs_FontStyle;
    int AbsFontsize = 0;
    TColor AbsFontcolor = 0;
    int Lead = 0;
    // For the run only
    int StartIndex = 0;       // 0-based first free cell of the sheet
    int Quelle = 0;           // 0 database, 1 label text
    bool TextHalten = true;
    std::array<QString, 7> Zeile;
    bool Vorschau = true;
    bool Mehrfachdruck = false; // single / multiple (true) or serial print
    int Anzahl = 1;
    bool Drucken = false;
};
extern TETKPos ETKPos;

struct TEnvAdrPos {
    int Left = 0;
    int Top = 0;
    bool Lock = false;
    QString FontName;
    FontStyles FontStyle;
    int FontSize = 0;
    TColor FontColor = 0;
};

struct TENVGraphic {
    QString FileName;
    int Alignment = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0, Width = 0, Height = 0;
    bool Print = false;
    bool Scale = false;
};

struct TENVPos {
    TEnvAdrPos Absender;
    TEnvAdrPos Empfaenger;
    TEnvAdrPos Zusatz;
    TENVGraphic Grafik;
    std::array<QString, 6> AbsenderZeile;
    bool PrintAbsender = false;
    int Width = 0;
    int Height = 0;
    int FormatIndex = 0;
    bool Briefmarke = false;
    // For the run only
    std::array<QString, 7> EmpfaengerZeile;
    std::array<QString, 2> Zusatzzeile;
    bool EmpfaengerTextHalten = true;
    bool ZusatztextHalten = true;
    bool Vorschau = true;
    bool VorlageAktiv = false;
    bool Drucken = false;
};
extern TENVPos ENVPos;
// The envelope's recipient comes from the setup's text field, not the database.
extern bool ENVTextQuelle;

struct TListPos {
    int Format = 0;
    QString Fontname;
    FontStyles Fontstyle;
    int Fontsize = 0;
    TColor Fontcolor = 0;
    int AdrAusgabe = 0;
    int TelAusgabe = 0;
    // For the run only
    int Papierbreite = 210;
    int Papierhoehe = 297;
    int Kopien = 1;
    bool Vorschau = true;
    bool Drucken = false;
    bool NurAktuell = false;
    int Datenauswahl = 0;     // anniversary list: 0 only records with the date, 1 all
    QString Listenart;        // caption of the anniversary list's date field
    QString Datumsfeld;       // its field name
    bool SortNachVorgabe = false;
    QString ListSortFelder;
};
extern TListPos ListPos;

struct TAbsendeDatensatz {
    Word Trenner = 0;
    QString Trennzeichen; // kept padded with one blank on each side
};
extern TAbsendeDatensatz AbsendeDatensatz;

struct TCSVExport {
    int CSVSep = 0;
    int CSVBegrenzung = 0;
    bool OK = false;
    bool UseSteuersatz = false;
    int WABSep = 0;
};
extern TCSVExport CSVExport;

using TExportPfad = QStringList; // the remembered paths in key order
extern TExportPfad ExportPfad;
extern TExportPfad ImportPfad;

struct TBackupRestore {
    int Modus = 0; // 1 backup, 2 restore
    bool OK = false;
    QString Titel;
    QString ButtonText;
    QString Quelle;
    QString Ziel;
    bool BackupDone = false;
    QStringList Dateien;
    QString BackupPath;
    QString RestorePath;
    bool DatRestored = false;
    int BackupDate = 0; // day number since 30.12.1899
    bool RemindForBackup = true;
    int NextBackup = 30;
};
extern TBackupRestore BackupRestore;

struct TTIDGenerator {
    bool AutoTID = false;
    QString TIDPrefix;
    int TIDNumber = 1;
    QString TIDSuffix;
    Word Stellen = 3;
    int Schrittweite = 1;
};
extern TTIDGenerator NrGenerator;
// The generator's next ID (prefix, number padded to Stellen digits, suffix);
// the number then advances by one step.
QString NextGeneratorID(TTIDGenerator& generator);
extern TTIDGenerator Nr2Generator;

struct TJahrestagSuche {
    int FeldIndex = -1;
    QString Eingabe;
    bool OK = false;
    bool JubilaeumModus = false;
    QStringList Monatsmuster;
    std::array<bool, kDatumsArten> UseFeld{};
    bool FelderAuflisten = false;
    bool JubilaeumAuflisten = false;
    bool MonateAuflisten = false;
    std::array<bool, 13> UseMonat{}; // 1..12
};
extern TJahrestagSuche JahrestagSuche;

struct TNamenstagSuche {
    bool OK = false;
    bool MonateAuflisten = false;
    Word Alphabetisch = 0; // the sort: 0 by name day, 1 by first name
    Word Ausgabe = 0;      // 0 all, 1 female, 2 male
    QStringList Monatsmuster;
    Word Zaehler = 0;
    std::array<bool, 13> UseMonat{}; // 1..12
};
extern TNamenstagSuche NamenstagSuche;

struct TNamenstag {
    QString Version;
};
extern TNamenstag NamenstagVersion;

struct TPostAdresse {
    bool FirmaUpper = false;
    bool NachnameUpper = false;
    bool OrtUpper = false;
    bool LandUpper = false;
    bool Uebernommen = false; // the postal-address dialog took its lines over
    bool AdressUebernahme = false;
};
extern TPostAdresse PostAdresse;

// ---- Module windows

struct TTerminVerwaltung {
    bool Aktiv = false;
    bool BackupAusModul = false;
    int GotoNr = 0;
    QString DBPfad;
};
extern TTerminVerwaltung TerminVerwaltung, TaskVerwaltung, NoteVerwaltung;
extern TTerminVerwaltung TerminViewerVerwaltung, NoteViewerVerwaltung, TaskViewerVerwaltung, AdressViewerVerwaltung;

// ---- E-mail

struct TEMailRec {
    QString EMail;
    QString EMail2;
    QString Internet;
    QString Internet2;
    QString Subject;
};
extern TEMailRec EMailRec;

// ---- Field replacement

struct TPUpdate {
    QString FieldName;
    QString Caption;
    int ItemIndex = -1;
    QString Value;
    bool OK = false;
};
extern TPUpdate PUpdate;

// ---- Run-time flags

extern int ModalStatus;
extern bool FieldEventsActive;
extern bool DBOperationActive;
extern bool TrayHidden;
extern bool ReminderPending;
extern bool AdrPostByUser;
extern bool RequeryOn;
extern bool SearchExecuted;

// The print kind last chosen for lists (KR1Cfg.ini [DRUCKEN]); the main
// window's print commands own its meaning.
extern qint16 PrintInt;

// Ready: no bulk operation runs and the field events are on; every command
// that starts work tests it.
inline bool ProgramReady() { return !DBOperationActive && FieldEventsActive; }

// The reference day of the overview (now at start).
extern QDateTime UebersichtDatum;

// Puts every record and flag back to its start value (tests and restarts).
void ResetGlobals();
