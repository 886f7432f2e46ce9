/*
 * Loads and saves the program's options in KR1Cfg.ini. For each group of settings a small function
 * builds a table of rows bound to global structures, and reading and writing use the same tables,
 * so a key and its default stand in one place. ReadKR1Cfg also corrects values out of range,
 * replaces root folders, checks the sort fields, fills captions and hands two intervals to the
 * timer hooks, which must be installed beforehand to receive them. The options group is read first
 * because its Save switches decide how the label, envelope and list settings are loaded.
 */
#include "core/KR1Cfg.h"

#include <algorithm>

#include <QDir>
#include <QRegularExpression>

#include "core/GridSettings.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSpalten.h"
#include "platform/win/IniFile.h"
#include "platform/win/SpecialFolders.h"

namespace {

// Both receive milliseconds, not minutes. They are empty until SetKR1CfgTimerHooks is called, and
// ReadKR1Cfg tests each on its own before calling it.
std::function<void(int)> g_remindTimer;
std::function<void(int)> g_closeTimer;

// Minutes from the file, held to the options dialog's range: a hand-edited
// value must not overflow the timer's milliseconds (40000 minutes became
// one second).
int minutenImBereich(qint64 minuten, int von, int bis)
{
    // With the range 1 to 200, 0 gives 1 and 40000 gives 200. ReminderTime is cut to 16 bits
    // before it gets here, so 65536 in the file arrives as 0 and ends as 1.
    return static_cast<int>(std::clamp<qint64>(minuten, von, bis));
}

const QString kOptionen = QStringLiteral("OPTIONEN");
const QString kETK = QStringLiteral("ETKPOS");
const QString kENV = QStringLiteral("ENVPOS");
const QString kENVPic = QStringLiteral("ENVPos"); // the same section; the picture keys were always written so
const QString kList = QStringLiteral("LISTPOS");

// The position of a key is the index of its path in ExportPfad, so a key put in the middle shifts
// the paths behind it for code that uses the index. The import list has its own numbering: "CSV"
// is 3 in both, but "SUSOV" is 13 here and 5 there.
const QStringList kExportSchluessel{
    QStringLiteral("dBASE"),        QStringLiteral("WinAB"),      QStringLiteral("Fritz"),
    QStringLiteral("CSV"),          QStringLiteral("ISDSchema"),  QStringLiteral("ESDSchema"),
    QStringLiteral("Excel"),        QStringLiteral("WordSD"),     QStringLiteral("WordProSD"),
    QStringLiteral("OpenOfficeSD"), QStringLiteral("WordstarSD"), QStringLiteral("TextformatSD"),
    QStringLiteral("Termine"),      QStringLiteral("SUSOV"),      QStringLiteral("SUSKL"),
    QStringLiteral("Adressdruck")};
const QStringList kImportSchluessel{QStringLiteral("dBASE"),     QStringLiteral("WinAB"), QStringLiteral("Fritz"),
                                    QStringLiteral("CSV"),       QStringLiteral("ISDSchema"), QStringLiteral("SUSOV"),
                                    QStringLiteral("SUSKL"),     QStringLiteral("Adressdruck")};

// Stored as the bare character; ReadKR1Cfg puts the blanks around it after reading.
const QString kMittelpunkt = QString(QChar(0x00B7)); // the middle dot of the Western code page

// Where backups go and come from until the user chose a folder: the
// documents folder (the root of drive C on the original platform, which
// here would be the file-system root).
QString sicherungsOrdner()
{
    return QDir::toNativeSeparators(win::SpecialFolder(win::Folder::Documents));
}

// A stored root ("C:\", "/") is the old default, not a choice.
bool istWurzel(const QString& pfad)
{
    // Drive letter and separator are both optional, so "C:\", "C:", "/" and also an empty or blank
    // text match, while "C:\Daten" does not. An empty path in the file is thus replaced by the
    // documents folder as well. The expression is static so that it is built only once.
    static const QRegularExpression wurzel(QStringLiteral("^([A-Za-z]:)?[\\\\/]?$"));
    return wurzel.match(pfad.trimmed()).hasMatch();
}

TIniWerte optionen()
{
    const QString s = kOptionen;
    // These have to stay references: the rows store the addresses of the members, and a local copy
    // would leave them pointing at memory that ends with this call.
    TOptionen& o = Optionen;
    // Only entry 0 of EAStyle is kept in the file; ReadKR1Cfg sets the others to fixed values.
    TEAFontStyle& ea = o.EAStyle[0];
    // The key texts are the file format: after renaming one, existing files no longer supply its
    // value and the default applies. The defaults count for reading only; writing takes the
    // variables as they stand.
    return {
        IniB(s, QStringLiteral("UseOrigGridSettings"), o.UseOrigGridSettings, false),
        IniS(s, QStringLiteral("Heimatland"), o.Heimatland, QStringLiteral("Deutschland")),
        IniB(s, QStringLiteral("Landvorgabe"), o.Landvorgabe, true),
        IniB(s, QStringLiteral("UseLaenderName"), o.UseLaenderName, true),
        IniB(s, QStringLiteral("BFL"), o.BFL, true),
        IniW(s, QStringLiteral("Startseite"), o.Startseite, 0),
        IniS(s, QStringLiteral("JJahre"), o.JJahre, QStringLiteral("10;20;30;40;50;60;70;75;80;85;90;95;100;105;110")),
        IniB(s, QStringLiteral("CBDropDown"), o.CBDropDown, true),
        IniB(s, QStringLiteral("ShowHint"), o.ShowHint, true),
        IniW(s, QStringLiteral("HintHidePause"), o.HintHidePause, 5),
        IniB(s, QStringLiteral("AutoBackup"), o.AutoBackup, true),
        IniB(s, QStringLiteral("ClearFields"), o.ClearFields, false),
        IniB(s, QStringLiteral("ShowVTSAlways"), o.ShowVTSAlways, false),
        IniB(s, QStringLiteral("AutoComplete"), o.AutoComplete, false),
        IniB(s, QStringLiteral("CloseETKBeforePrint"), o.CloseETKBeforePrint, false),
        IniB(s, QStringLiteral("ETKFontAutoSize"), o.ETKFontAutoSize, true),
        IniB(s, QStringLiteral("SaveETKSettings"), o.SaveETKSettings, true),
        IniB(s, QStringLiteral("SaveENVSettings"), o.SaveENVSettings, true),
        IniB(s, QStringLiteral("ENVFontAutoSize"), o.ENVFontAutoSize, true),
        IniB(s, QStringLiteral("CloseENVBeforePrint"), o.CloseENVBeforePrint, false),
        IniI(s, QStringLiteral("ENVActiveColor"), o.ENVActiveColor, 255),
        IniB(s, QStringLiteral("CloseListBeforePrint"), o.CloseListBeforePrint, false),
        IniB(s, QStringLiteral("SaveListSettings"), o.SaveListSettings, true),
        IniB(s, QStringLiteral("UseReminder"), o.UseReminder, false),
        IniW(s, QStringLiteral("ReminderTime"), o.ReminderTime, 30),
        IniW(s, QStringLiteral("ReminderAusgabe"), o.ReminderAusgabe, 0),
        IniB(s, QStringLiteral("HighlightedTab"), o.HighlightedTab, true),
        IniB(s, QStringLiteral("UseWave"), o.UseWave, false),
        IniS(s, QStringLiteral("WaveFile"), o.WaveFile),
        IniB(s, QStringLiteral("UseWaveStart"), o.UseWaveStart, false),
        IniS(s, QStringLiteral("WaveFileStart"), o.WaveFileStart),
        IniB(s, QStringLiteral("SetCurrentDate"), o.SetCurrentDate, true),
        IniW(s, QStringLiteral("TerminReminder"), o.TerminReminder, 0),
        IniB(s, QStringLiteral("UseTerminReminder"), o.UseTerminReminder, true),
        IniS(s, QStringLiteral("EAFontName"), ea.Name, QStringLiteral("Arial")),
        IniI(s, QStringLiteral("EAFontSize"), ea.Size, 10),
        IniF(s, QStringLiteral("EAFontStyle"), ea.Style, 0),
        IniB(s, QStringLiteral("UniqueNumber"), o.UniqueNumber, true),
        IniB(s, QStringLiteral("UniqueNumber2"), o.UniqueNumber2, true),
        IniB(s, QStringLiteral("UpperFullName"), o.UpperFullName, true),
        IniB(s, QStringLiteral("UseEMailVorlage"), o.UseEMailVorlage, false),
        IniB(s, QStringLiteral("UseEMailTextVorlageInAllDB"), o.UseEMailTextVorlageInAllDB, true),
        IniW(s, QStringLiteral("InfoPanelAnordnung"), o.InfoPanelAnordnung, 1),
        IniB(s, QStringLiteral("InfoPanelKalender"), o.InfoPanelKalender, true),
        IniB(s, QStringLiteral("InfoPanelButton"), o.InfoPanelButton, true),
        IniB(s, QStringLiteral("InfoPanelListe"), o.InfoPanelListe, true),
        IniB(s, QStringLiteral("InfoPanelFilterNachname"), o.InfoPanelFilterNachname, true),
        IniB(s, QStringLiteral("InfoPanelFilterVorname"), o.InfoPanelFilterVorname, false),
        IniB(s, QStringLiteral("InfoPanelFilterFirma"), o.InfoPanelFilterFirma, false),
    };
}

TIniWerte ereignisAusgabe()
{
    const QString s = QStringLiteral("EREIGNISAUSGABE");
    TEreignisAusgabe& e = EreignisAusgabe;
    // The colour rows are stored whether or not the switch beside them is on, so a chosen colour
    // survives while its use is turned off.
    return {
        IniB(s, QStringLiteral("UseTagFett"), e.UseTagFett, false),
        IniB(s, QStringLiteral("UseTagColor"), e.UseTagColor, true),
        IniI(s, QStringLiteral("TagColor"), e.TagColor, 255),
        IniB(s, QStringLiteral("UseJubilaeumFett"), e.UseJubilaeumFett, false),
        IniB(s, QStringLiteral("UseJubilaeumColor"), e.UseJubilaeumColor, false),
        IniI(s, QStringLiteral("JubilaeumColor"), e.JubilaeumColor, 128),
        IniB(s, QStringLiteral("SetEreignisLinks"), e.SetEreignisLinks, true),
        IniB(s, QStringLiteral("UsePlatzhalter"), e.UsePlatzhalter, true),
        IniB(s, QStringLiteral("Flinkfass"), e.Flinkfass, true),
        IniB(s, QStringLiteral("OldStrikeOut"), e.OldStrikeOut, false),
    };
}

TIniWerte krStart()
{
    const QString s = QStringLiteral("KRSTART");
    // CloseTime is in minutes and is held to 2 to 300 after reading. UseAutoClose is bound as an
    // integer, so values other than 0 and 1 pass through unchanged.
    return {
        IniI(s, QStringLiteral("StartAnsicht"), KRStart.StartAnsicht, 0),
        IniI(s, QStringLiteral("UseAutoClose"), KRStart.UseAutoClose, 0),
        IniI(s, QStringLiteral("CloseTime"), KRStart.CloseTime, 10),
    };
}

TIniWerte vorausschau()
{
    const QString s = QStringLiteral("VORAUSSCHAU");
    TVorausschau& v = Vorausschau;
    // The defaults 6 and 0 appear again in ReadKR1Cfg as the replacement for values out of range;
    // change both places together.
    TIniWerte werte{
        IniI(s, QStringLiteral("Tage"), v.Tage, 6),
        IniI(s, QStringLiteral("TageR"), v.TageR, 0),
        IniB(s, QStringLiteral("FelderAuflisten"), v.FelderAuflisten, true),
    };
    // The number in the key is the array index, FeldArray0 for the first date kind. Reordering the
    // kinds would give the switches in existing files another meaning, whereas a new kind at the
    // end simply starts as true.
    for (int i = 0; i < kDatumsArten; ++i)
        werte.push_back(IniB(s, QStringLiteral("FeldArray%1").arg(i), v.FeldArray[std::size_t(i)], true));
    werte.push_back(IniB(s, QStringLiteral("TermineAuflisten"), v.TermineAuflisten, true));
    werte.push_back(IniB(s, QStringLiteral("NoteAuflisten"), v.NoteAuflisten, true));
    werte.push_back(IniB(s, QStringLiteral("FeiertageAuflisten"), v.FeiertageAuflisten, false));
    werte.push_back(IniB(s, QStringLiteral("TermineAuflistenJahr"), v.TermineAuflistenJahr, true));
    return werte;
}

TIniWerte farbschema()
{
    const QString s = QStringLiteral("FARBSCHEMA");
    TColorSchema& c = ColorSchema;
    // WarnColor is read but not written, so only an edit of the file itself changes what is
    // stored. With the scheme "System", ReadKR1Cfg overwrites Hintergrund and Schriftfarbe after
    // reading, and the next save puts those replaced colours under their two keys.
    return {
        IniI(s, QStringLiteral("AktivEditFarbe"), c.AktivEditFarbe, 16776960),
        IniI(s, QStringLiteral("Hintergrund"), c.Hintergrund, 5855577),
        IniI(s, QStringLiteral("Schriftfarbe"), c.Schriftfarbe, 65535),
        IniB(s, QStringLiteral("Anzeige3D"), c.Anzeige3D, true),
        IniB(s, QStringLiteral("UseEditcolor"), c.UseEditcolor, true),
        IniS(s, QStringLiteral("Farbschema"), c.Farbschema, QStringLiteral("Standard")),
        IniI(s, QStringLiteral("Ausrichtung"), c.Ausrichtung, 1),
        NurLesen(IniI(s, QStringLiteral("WarnColor"), c.WarnColor, 7961087)),
    };
}

TIniWerte gridColors()
{
    const QString s = QStringLiteral("GRIDCOLORS");
    TGridColors& g = GridColors;
    // AllowSetIndex is read-only like WarnColor: a value set in the file by hand is honoured and
    // survives a save, but a change in memory is not stored.
    return {
        IniI(s, QStringLiteral("Jahrestag"), g.Jahrestag, 7709439),
        IniI(s, QStringLiteral("Wochentag"), g.Wochentag, 7709439),
        IniI(s, QStringLiteral("Datum"), g.Datum, 65535),
        IniI(s, QStringLiteral("Warnfarbe"), g.Warnfarbe, 33023),
        IniI(s, QStringLiteral("Vollendet"), g.Vollendet, 16757683),
        IniI(s, QStringLiteral("Naechster"), g.Naechster, 65280),
        IniB(s, QStringLiteral("UseGridColorDetail"), g.UseGridColorDetail, true),
        IniB(s, QStringLiteral("UseGridColorKontrast"), g.UseGridColorKontrast, true),
        IniB(s, QStringLiteral("UseKontrast"), g.UseKontrast, true),
        IniI(s, QStringLiteral("Kontrastfarbe"), g.Kontrastfarbe, 14414839),
        IniB(s, QStringLiteral("UseIndexMark"), g.UseIndexMark, true),
        IniI(s, QStringLiteral("Indexfarbe"), g.Indexfarbe, 11656941),
        IniB(s, QStringLiteral("UseDatensatzMark"), g.UseDatensatzMark, true),
        IniI(s, QStringLiteral("DatensatzMarkColor"), g.DatensatzMarkColor, 7709439),
        NurLesen(IniB(s, QStringLiteral("AllowSetIndex"), g.AllowSetIndex, true)),
        IniB(s, QStringLiteral("ColLines"), g.ColLines, false),
    };
}

TIniWerte sortierung()
{
    const QString s = QStringLiteral("SORTIERUNG");
    TSortierung& o = Sortierung;
    // Index arrives here as raw text from the file. ReadKR1Cfg replaces it with the checked field
    // list before it can be used for sorting, and a later save writes that checked text.
    return {
        IniW(s, QStringLiteral("StartSortierung"), o.StartSortierung, 0),
        IniI(s, QStringLiteral("Sortierung"), o.Sortierung, 0),
        IniS(s, QStringLiteral("Index"), o.Index),
        IniB(s, QStringLiteral("UpSortier"), o.UpSortier, true),
        IniB(s, QStringLiteral("SetIndexFirst"), o.SetIndexFirst, true),
        IniB(s, QStringLiteral("SetSortierungImSuchfilter"), o.SetSortierungImSuchfilter, true),
    };
}

TIniWerte backup()
{
    const QString s = QStringLiteral("BACKUP");
    // The default folder is worked out when the table is built, so on a system without these keys
    // both paths start in the documents folder rather than empty.
    return {
        IniS(s, QStringLiteral("BackupPath"), BackupRestore.BackupPath, sicherungsOrdner()),
        IniS(s, QStringLiteral("RestorePath"), BackupRestore.RestorePath, sicherungsOrdner()),
    };
}

TIniWerte csvExport()
{
    const QString s = QStringLiteral("CSVEXPORT");
    return {
        IniI(s, QStringLiteral("WABSep"), CSVExport.WABSep, 5),
        IniI(s, QStringLiteral("CSVSep"), CSVExport.CSVSep, 0),
        IniI(s, QStringLiteral("CSVBegrenzung"), CSVExport.CSVBegrenzung, 0),
        IniB(s, QStringLiteral("UseSteuersatz"), CSVExport.UseSteuersatz, true),
    };
}

TIniWerte aapos()
{
    const QString s = QStringLiteral("AAPOS");
    return {
        IniW(s, QStringLiteral("Trenner"), AbsendeDatensatz.Trenner, 1),
        IniS(s, QStringLiteral("Trennzeichen"), AbsendeDatensatz.Trennzeichen, kMittelpunkt),
    };
}

TIniWerte drucken()
{
    return {IniW(QStringLiteral("DRUCKEN"), QStringLiteral("PrintInt"), PrintInt, -1)};
}

// Label settings that are loaded only while SaveETKSettings is on. Otherwise SetETKFontDefaults
// supplies the fonts, so the names and the sizes 9 and 7 have to agree with that function.
TIniWerte etkFonts()
{
    TETKPos& e = ETKPos;
    return {
        IniB(kETK, QStringLiteral("PrintAbsender"), e.PrintAbsender, true),
        IniS(kETK, QStringLiteral("Fontname"), e.Fontname, QStringLiteral("Arial")),
        IniF(kETK, QStringLiteral("Fontstyle"), e.Fontstyle, 0),
        IniI(kETK, QStringLiteral("Fontsize"), e.Fontsize, 9),
        IniI(kETK, QStringLiteral("Fontcolor"), e.Fontcolor, 0),
        IniS(kETK, QStringLiteral("AbsFontname"), e.AbsFontname, QStringLiteral("Arial")),
        IniF(kETK, QStringLiteral("Abs_FontStyle"), e.Abs_FontStyle, 0),
        IniI(kETK, QStringLiteral("AbsFontsize"), e.AbsFontsize, 7),
        IniI(kETK, QStringLiteral("AbsFontcolor"), e.AbsFontcolor, 0),
    };
}

// Kept apart from the font rows because these are read whatever SaveETKSettings says. Saving
// treats both groups alike and writes them only while the switch is on.
TIniWerte etkImmer()
{
    return {
        IniS(kETK, QStringLiteral("Absender"), ETKPos.Absender),
        IniI(kETK, QStringLiteral("FormatIndex"), ETKPos.FormatIndex, 4),
        IniS(kETK, QStringLiteral("FormatText"), ETKPos.FormatText),
    };
}

// Appends seven rows for one address block, building each key from the block's name: "Absender"
// gives AbsenderLeft, AbsenderTop and so on. The Lock member is stored under "Holdpos". The colour
// key is passed in because its spelling differs between the blocks. p must refer to the global
// block, since the rows keep its addresses.
void adrPos(TIniWerte& werte, const QString& name, TEnvAdrPos& p, int left, int top, int size, const char* colorKey)
{
    werte.push_back(IniI(kENV, name + QStringLiteral("Left"), p.Left, left));
    werte.push_back(IniI(kENV, name + QStringLiteral("Top"), p.Top, top));
    werte.push_back(IniB(kENV, name + QStringLiteral("Holdpos"), p.Lock, true));
    werte.push_back(IniS(kENV, name + QStringLiteral("Fontname"), p.FontName, QStringLiteral("Arial")));
    werte.push_back(IniF(kENV, name + QStringLiteral("Fontstyle"), p.FontStyle, 0));
    werte.push_back(IniI(kENV, name + QStringLiteral("Fontsize"), p.FontSize, size));
    werte.push_back(IniI(kENV, name + QLatin1String(colorKey), p.FontColor, 0));
}

TIniWerte envPos()
{
    TENVPos& e = ENVPos;
    TIniWerte w{
        IniI(kENV, QStringLiteral("FormatIndex"), e.FormatIndex, -1),
        IniI(kENV, QStringLiteral("Width"), e.Width, 220),
        IniI(kENV, QStringLiteral("Height"), e.Height, 110),
        IniB(kENV, QStringLiteral("Briefmarke"), e.Briefmarke, true),
    };
    // The three numbers are left, top and font size. The sizes 12, 10 and 16 appear again in
    // SetENVFontDefaults and must be changed there too.
    adrPos(w, QStringLiteral("Empfaenger"), e.Empfaenger, 110, 37, 12, "FontColor");
    adrPos(w, QStringLiteral("Absender"), e.Absender, 5, 5, 10, "Fontcolor");
    w.push_back(IniB(kENV, QStringLiteral("PrintAbsender"), e.PrintAbsender, true));
    // The bound comes from the array itself, so enlarging it adds further keys without a change
    // here. The lines count from 0: AbsenderZeile0 is the first.
    for (int i = 0; i < int(e.AbsenderZeile.size()); ++i)
        w.push_back(IniS(kENV, QStringLiteral("AbsenderZeile%1").arg(i), e.AbsenderZeile[std::size_t(i)]));
    adrPos(w, QStringLiteral("Zusatztext"), e.Zusatz, 10, 55, 16, "Fontcolor");
    TENVGraphic& g = e.Grafik;
    // From here on p is a section name, and the picture's keys share that section with the address
    // blocks. Their "Pic" prefix keeps PicLeft or PicWidth apart from the envelope's own Width and
    // Height.
    const QString p = kENVPic;
    w.push_back(IniS(p, QStringLiteral("PicFilename"), g.FileName));
    w.push_back(IniI(p, QStringLiteral("PicAusrichtung"), g.Alignment, 1));
    w.push_back(IniI(p, QStringLiteral("PicLeft"), g.Left, 20));
    w.push_back(IniI(p, QStringLiteral("PicTop"), g.Top, 20));
    w.push_back(IniI(p, QStringLiteral("PicRight"), g.Right, 20));
    w.push_back(IniI(p, QStringLiteral("PicBottom"), g.Bottom, 20));
    w.push_back(IniI(p, QStringLiteral("PicWidth"), g.Width, 40));
    w.push_back(IniI(p, QStringLiteral("PicHeight"), g.Height, 30));
    w.push_back(IniB(p, QStringLiteral("PicPrint"), g.Print, false));
    w.push_back(IniB(p, QStringLiteral("PicSkalieren"), g.Scale, true));
    return w;
}

TIniWerte listPos()
{
    TListPos& l = ListPos;
    // The four font rows are read but not written. A save therefore stores only the format and the
    // two output choices, and font values already in the file stay as they are.
    return {
        IniI(kList, QStringLiteral("Format"), l.Format, 0),
        NurLesen(IniS(kList, QStringLiteral("Fontname"), l.Fontname, QStringLiteral("Arial"))),
        NurLesen(IniF(kList, QStringLiteral("Fontstyle"), l.Fontstyle, 0)),
        NurLesen(IniI(kList, QStringLiteral("Fontsize"), l.Fontsize, 10)),
        NurLesen(IniI(kList, QStringLiteral("Fontcolor"), l.Fontcolor, 0)),
        IniI(kList, QStringLiteral("AdrAusgabe"), l.AdrAusgabe, 0),
        IniI(kList, QStringLiteral("TelAusgabe"), l.TelAusgabe, 0),
    };
}

// The array has 13 places so that the month number can serve directly as index: UseMonat1 belongs
// to useMonat[1] and UseMonat12 to useMonat[12]. Place 0 gets no key and is not touched here.
void monate(TIniWerte& werte, const QString& s, std::array<bool, 13>& useMonat)
{
    for (int m = 1; m <= 12; ++m)
        werte.push_back(IniB(s, QStringLiteral("UseMonat%1").arg(m), useMonat[std::size_t(m)], true));
}

// Covers four sections in one table: both searches, the name-day version and the postal address.
// MonateAuflisten and the month keys occur in both searches and are told apart only by the section
// name, so the right one has to be passed along.
TIniWerte suchen()
{
    const QString j = QStringLiteral("JAHRESTAGSUCHE");
    TJahrestagSuche& js = JahrestagSuche;
    TIniWerte w{
        IniB(j, QStringLiteral("FelderAuflisten"), js.FelderAuflisten, true),
        IniB(j, QStringLiteral("JubilaeumAuflisten"), js.JubilaeumAuflisten, true),
        IniB(j, QStringLiteral("MonateAuflisten"), js.MonateAuflisten, true),
    };
    for (int i = 0; i < kDatumsArten; ++i)
        w.push_back(IniB(j, QStringLiteral("UseFeld%1").arg(i), js.UseFeld[std::size_t(i)], true));
    monate(w, j, js.UseMonat);
    const QString n = QStringLiteral("NAMENSTAGSUCHE");
    w.push_back(IniB(n, QStringLiteral("MonateAuflisten"), NamenstagSuche.MonateAuflisten, true));
    monate(w, n, NamenstagSuche.UseMonat);
    w.push_back(IniS(QStringLiteral("NAMENSTAG"), QStringLiteral("Version"), NamenstagVersion.Version));
    const QString p = QStringLiteral("POSTADRESSE");
    w.push_back(IniB(p, QStringLiteral("FirmaUpper"), PostAdresse.FirmaUpper, true));
    w.push_back(IniB(p, QStringLiteral("NachnameUpper"), PostAdresse.NachnameUpper, false));
    w.push_back(IniB(p, QStringLiteral("OrtUpper"), PostAdresse.OrtUpper, false));
    w.push_back(IniB(p, QStringLiteral("LandUpper"), PostAdresse.LandUpper, true));
    w.push_back(IniB(p, QStringLiteral("AdressUebernahme"), PostAdresse.AdressUebernahme, true));
    return w;
}

// Takes the source by value so that its rows can be moved out; a caller that still needs its table
// passes a copy.
void append(TIniWerte& to, TIniWerte from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

// Worked out anew on every call. If LocalIni or DBPath changes between reading and writing, the
// save goes to the new place and not to the file that was read.
QString KR1CfgPfad()
{
    return IniDateiPfad(QStringLiteral("KR1Cfg.ini"), DBPath);
}

// Replaces both hooks at once and calls neither, so intervals read earlier are not passed on
// afterwards; they arrive with the next ReadKR1Cfg. An empty function removes a hook.
void SetKR1CfgTimerHooks(std::function<void(int)> remindTimer, std::function<void(int)> closeTimer)
{
    g_remindTimer = std::move(remindTimer);
    g_closeTimer = std::move(closeTimer);
}

bool HasKR1CfgTimerHooks()
{
    // True only when both are set; a single hook would still be called by ReadKR1Cfg.
    return g_remindTimer && g_closeTimer;
}

QString PadTrennzeichen(const QString& zeichen)
{
    // One blank on each side, so the middle dot comes out three characters long. The text is not
    // trimmed first: a second call on the result adds two more blanks.
    return QLatin1Char(' ') + zeichen + QLatin1Char(' ');
}

// Gives the same fonts as etkFonts() does for a file without those keys. It works on memory only;
// sender text and format are left alone.
void SetETKFontDefaults()
{
    ETKPos.Fontname = ETKPos.AbsFontname = QStringLiteral("Arial");
    ETKPos.Fontstyle = ETKPos.Abs_FontStyle = {};
    ETKPos.Fontsize = 9;
    ETKPos.AbsFontsize = 7;
    ETKPos.Fontcolor = ETKPos.AbsFontcolor = clBlack;
}

void SetENVFontDefaults()
{
    // The sizes match the defaults passed to adrPos in envPos(). Only the font members are reset
    // here; the position and lock of the three blocks keep their values.
    const std::pair<TEnvAdrPos*, int> fonts[] = {{&ENVPos.Absender, 10}, {&ENVPos.Empfaenger, 12}, {&ENVPos.Zusatz, 16}};
    for (const auto& [pos, size] : fonts) {
        pos->FontName = QStringLiteral("Arial");
        pos->FontStyle = {};
        pos->FontSize = size;
        pos->FontColor = clBlack;
    }
}

// Counterpart of the font defaults in listPos(), used when list settings are not to be remembered.
// Format and the output choices are not covered, so ReadKR1Cfg resets those itself.
void SetListFontDefaults()
{
    ListPos.Fontname = QStringLiteral("Arial");
    ListPos.Fontstyle = {};
    ListPos.Fontsize = 10;
    ListPos.Fontcolor = clBlack;
}

// All row tables in one, whatever the three Save switches say, so writing the result as a whole
// would also store groups that WriteKR1Cfg leaves out. The EXPORT and IMPORT paths are missing
// because they are string lists and not rows.
TIniWerte KR1CfgWerte()
{
    TIniWerte w = optionen();
    // The loop variable is a copy on purpose: elements of a braced list are const and cannot be
    // moved from, but the copy can.
    for (TIniWerte teil : {ereignisAusgabe(), krStart(), vorausschau(), farbschema(), gridColors(), sortierung(), backup(),
                           csvExport(), aapos(), drucken(), etkFonts(), etkImmer(), envPos(), listPos(), suchen()})
        append(w, std::move(teil));
    return w;
}

// Resets the global settings from the file, or from the defaults where keys are missing.
// gridFelder names the fields whose captions go into FeldEintraege, in that order; an empty list
// means the designed grid columns. Calling it again discards changes in memory that were not
// saved.
void ReadKR1Cfg(const QStringList& gridFelder)
{
    const win::IniFile ini(KR1CfgPfad());
    // Has to come in the reading path: it also marks an unreadable file, and that mark makes
    // WriteKR1Cfg leave the file alone instead of replacing it with defaults.
    MeldeIniLesefehler(ini);

    // Must precede the label, envelope and list parts below, which test the Save switches filled
    // in here.
    LeseIniWerte(ini, optionen());
    // Starts at 1 because entry 0 has just been read from the file.
    for (std::size_t i = 1; i < Optionen.EAStyle.size(); ++i) {
        // Indexed in step with EAStyle; the leading 0 only fills the unused first place. If
        // EAStyle grows beyond five entries, this table has to grow with it, or the index runs
        // past its end.
        static const int sizes[] = {0, 16, 14, 11, 11};
        Optionen.EAStyle[i] = {QStringLiteral("Arial"), sizes[i], {}};
    }
    // Has no key in the file, so each read puts it back to off.
    Optionen.PinnorOnEnd = false;
    // Clamped before the multiplication: 200 minutes make 12,000,000 ms, which fits an int, while
    // 40000 minutes would make 2,400,000,000 and overflow it. The corrected number goes back into
    // the option, so a save stores it.
    Optionen.ReminderTime = static_cast<Word>(minutenImBereich(Optionen.ReminderTime, 1, 200));
    if (g_remindTimer)
        g_remindTimer(Optionen.ReminderTime * 60000);

    LeseIniWerte(ini, ereignisAusgabe());
    LeseIniWerte(ini, krStart());
    KRStart.CloseTime = minutenImBereich(KRStart.CloseTime, 2, 300);
    // Called even when UseAutoClose is 0; the hook gets only the interval and has to look at that
    // setting itself if it matters. The range allows 120,000 to 18,000,000 ms.
    if (g_closeTimer)
        g_closeTimer(KRStart.CloseTime * 60000);

    LeseIniWerte(ini, vorausschau());
    // Unlike the two timer values, a number out of range falls back to the default and not to the
    // nearest limit: 40 gives 6, not 31.
    if (Vorausschau.Tage < 1 || Vorausschau.Tage > 31)
        Vorausschau.Tage = 6;
    // The look-back sizes a list and adds a condition per day.
    if (Vorausschau.TageR < 0 || Vorausschau.TageR > 10)
        Vorausschau.TageR = 0;

    LeseIniWerte(ini, farbschema());
    // Runs after the read so that the system colours win over whatever the two keys contain. For
    // other scheme names the colours from the file stand.
    if (ColorSchema.Farbschema == QLatin1String("System")) {
        ColorSchema.Hintergrund = clMenuHighlight;
        ColorSchema.Schriftfarbe = clHighlightText;
    }
    LeseIniWerte(ini, gridColors());

    LeseIniWerte(ini, sortierung());
    // The sort fields go into ORDER BY: only fields of the address table pass.
    Sortierung.Index = PruefeFeldliste(TTabelle::Adressen, Sortierung.Index, TFeldArt::Anzeigefeld,
                                       QStringLiteral("KR1Cfg.ini [SORTIERUNG] Index"));

    QStringList felder = gridFelder;
    // Without names from the caller the designed columns serve, so captions can be filled before a
    // grid exists.
    if (felder.isEmpty())
        for (const TGridFeld& f : AdressGridDesign())
            felder << f.FieldName;
    // Entry i takes the caption of name i, so the order of the names matters. value() yields an
    // empty name when the list is shorter than FeldEintraege, and surplus names are ignored.
    for (std::size_t i = 0; i < FeldEintraege.size(); ++i)
        FeldEintraege[i].Caption = FeldNameToCaption(felder.value(qsizetype(i)));
    // These selections are not read from the file here, so each read selects every field again in
    // all three tables.
    for (TEintraege* tabelle : {&Adresskopie.Felder, &AdresseExportFelder, &SteuerdateiFelder})
        for (TEintrag& e : *tabelle)
            e.Auswahl = true;

    LeseIniWerte(ini, backup());
    // Follows the read because the default in the table only helps when the key is missing; a root
    // stored by an older configuration has to be replaced explicitly.
    for (QString* pfad : {&BackupRestore.BackupPath, &BackupRestore.RestorePath})
        if (istWurzel(*pfad))
            *pfad = sicherungsOrdner();
    // The source and target in use start at the documents folder on each read, independent of the
    // two remembered paths above.
    BackupRestore.Quelle = BackupRestore.Ziel = sicherungsOrdner();
    LeseIniWerte(ini, csvExport());
    LeseIniListe(ini, QStringLiteral("EXPORT"), kExportSchluessel, ExportPfad);
    LeseIniListe(ini, QStringLiteral("IMPORT"), kImportSchluessel, ImportPfad);
    LeseIniWerte(ini, aapos());
    // Must come after the aapos() read, which delivers the separator without the blanks added
    // here.
    AbsendeDatensatz.Trennzeichen = PadTrennzeichen(AbsendeDatensatz.Trennzeichen);
    LeseIniWerte(ini, drucken());

    if (Optionen.SaveETKSettings)
        LeseIniWerte(ini, etkFonts());
    else
        SetETKFontDefaults();
    LeseIniWerte(ini, etkImmer());

    if (Optionen.SaveENVSettings) {
        LeseIniWerte(ini, envPos());
    } else {
        // With saving off, the postage mark switch is the only envelope value still taken from the
        // file. Format, fonts and the sender switch go to fixed values, the same as the defaults
        // in envPos().
        ENVPos.FormatIndex = -1;
        SetENVFontDefaults();
        ENVPos.Briefmarke = ini.readBool(kENV, QStringLiteral("Briefmarke"), true);
        ENVPos.PrintAbsender = true;
    }

    if (Optionen.SaveListSettings) {
        LeseIniWerte(ini, listPos());
    } else {
        // The file is not consulted at all in this case; the three numbers match the defaults in
        // listPos().
        ListPos.Format = 0;
        SetListFontDefaults();
        ListPos.AdrAusgabe = ListPos.TelAusgabe = 0;
    }

    LeseIniWerte(ini, suchen());
}

// Opens the file afresh and writes the present values of the globals into it, since the rows point
// at the live variables. Nothing is corrected on the way: range checks happen only when reading.
// The result is that of SchreibeIniDatei, so true can also mean that an unreadable, already
// reported file was left untouched.
bool WriteKR1Cfg(QString* fehler)
{
    win::IniFile ini(KR1CfgPfad());
    for (const TIniWerte& teil : {optionen(), ereignisAusgabe(), krStart(), vorausschau(), farbschema(), gridColors(),
                                  sortierung(), backup(), csvExport()})
        SchreibeIniWerte(ini, teil);
    SchreibeIniListe(ini, QStringLiteral("EXPORT"), kExportSchluessel, ExportPfad);
    SchreibeIniListe(ini, QStringLiteral("IMPORT"), kImportSchluessel, ImportPfad);
    SchreibeIniWerte(ini, aapos());
    SchreibeIniWerte(ini, drucken());
    // With the switch off the section is skipped, not cleared. Label settings saved earlier stay
    // in the file and are loaded again once the switch is on at the next read; the envelope and
    // list parts below work the same way.
    if (Optionen.SaveETKSettings) {
        SchreibeIniWerte(ini, etkFonts());
        SchreibeIniWerte(ini, etkImmer());
    }
    if (Optionen.SaveENVSettings)
        SchreibeIniWerte(ini, envPos());
    if (Optionen.SaveListSettings)
        SchreibeIniWerte(ini, listPos());
    SchreibeIniWerte(ini, suchen());
    // The calls above only fill ini; this one writes the file back, so it has to stay last.
    return SchreibeIniDatei(ini, fehler);
}
