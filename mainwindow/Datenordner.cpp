/*
 * Decides at program start which folder holds the database and whether the start may go on. The
 * global DBPath is both input and result: PruefeBekanntenDatenordner tests a stored path and may
 * empty it, SetzeStandardDatenordner fills an empty one with the default for the Windows version,
 * and ErstelleDatenordner makes sure the folder exists. They build on each other in this order,
 * and Beenden from one of them means the start has to stop.
 */
#include "mainwindow/Datenordner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "admin/DBSetupForm.h"
#include "admin/FolderTools.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/FileNames.h"
#include "platform/win/SystemInfo.h"

#ifndef MIRVELO_SUPPORT_KONTAKT
// A build may define its own contact beforehand. It must be a string literal, because
// SupportKontakt passes it to QStringLiteral.
#define MIRVELO_SUPPORT_KONTAKT "support@tovarek.example"
#endif

namespace {

const QChar CR = QLatin1Char('\r');

// The text explains the four buttons by their effect, so it has to change together with the switch
// in PruefeBekanntenDatenordner.
QString msgNichtGefunden(const QString& path)
{
    return QStringLiteral("Fehlercode <010>:") + CR + CR +
           QStringLiteral("ACHTUNG: Die Startprozedur von Mirvelo hat ein Problem festgestellt.") + CR +
           QStringLiteral("Die Datenbank - ") + path + QStringLiteral(" - konnte nicht gefunden werden.") + CR +
           QStringLiteral("Diese wurde unter Umständen verschoben oder gelöscht. Beachten Sie folgende Möglichkeiten "
                          "zum Beheben des Problems.") +
           CR + CR +
           QStringLiteral("Möchten Sie den fehlerhaften Verzeichnispfad jetzt löschen und damit das Programm "
                          "zurücksetzen?") +
           CR + CR +
           QStringLiteral(" - Wählen Sie JA um das Programm zurückzusetzen. Danach wird eine neue Datenbank per "
                          "Vorgabeparameter erstellt.") +
           CR +
           QStringLiteral(" - Mit ABBRECHEN wird Mirvelo nur beendet, jedoch nicht zurückgesetzt und es werden keine "
                          "Veränderungen vorgenommen.") +
           CR +
           QStringLiteral(" - Wenn Ihnen der Speicherort der Datenbank bekannt ist, wählen Sie WIEDERHOLEN und "
                          "berichtigen Sie den Pfad") +
           CR + QStringLiteral("   im nachfolgend angezeigten Eingabefenster.") + CR +
           QStringLiteral(" - Bei der Auswahl IGNORIEREN versucht das Programm im angegebenen Ordner eine Datenbank zu "
                          "erstellen.") +
           CR + QStringLiteral("   Ignorieren kann unter Umständen zu einem Programmabsturz führen.") + CR + CR +
           QStringLiteral("Wenn Sie sich nicht sicher sind, wie Sie fortfahren sollten, wählen Sie ABBRECHEN") + CR +
           QStringLiteral("und wenden Sie sich an unseren SUPPORT unter ") + SupportKontakt();
}

QString msgKeinDatenordner()
{
    return QStringLiteral("Es war nicht leider möglich den Datenordner auf Ihrem Computer einzurichten.") + CR +
           QStringLiteral("Mirvelo muss sicherheitshalber beendet werden, um Folgefehler zu vermeiden");
}

void logVersionLine(int winVersion)
{
    QString text;
    WindowsVersionText(winVersion, text);
    AddProtokollEntry(text, true);
}

// Uses the folder below base when it exists, else creates it (logging the
// creation). Returns the folder, or the empty text when it cannot be made.
QString useOrCreate(const QString& base, const std::function<bool(const QString&)>& force, int winVersion)
{
    // No separator is inserted, so base must end with one: "D:/Daten/" gives
    // "D:/Daten/Tovarek/Mirvelo/DB", while "D:/Daten" would give "D:/DatenTovarek/Mirvelo/DB".
    const QString folder = QDir::cleanPath(base + StandardDatenUnterordner());
    if (QFileInfo(folder).isDir())
        return folder;
    // The function gets just the subfolder and finds the root itself, so base and force must
    // always be passed as a pair for the same root.
    if (!force(StandardDatenUnterordner()))
        return {};
    AddProtokollEntry(QStringLiteral("DB erstellt in: ") + folder, true);
    logVersionLine(winVersion);
    return folder;
}

// A new default folder keeps its INI files beside the data; without one
// the start cannot go on.
TStartSchritt neuerDatenordner(const QString& folder)
{
    // Both are set before the folder is checked, so they change even when the start ends here.
    NetDir = 1;
    LocalIni = 2;
    if (folder.isEmpty()) {
        ui::MessageDlg(msgKeinDatenordner(), ui::MsgKind::Information, ui::BtnOk);
        return TStartSchritt::Beenden;
    }
    // Written on success alone; after a failure DBPath keeps its former value.
    DBPath = folder;
    return TStartSchritt::Weiter;
}

// Older systems keep the data below the program folder; a user who may not
// write there chooses one of three personal folders instead.
TStartSchritt alteSysteme(const TStartKontext& k)
{
    // Remembered before DBPath gets its default, since afterwards a preset path and a defaulted
    // one look alike. A user with a preset path is not asked.
    const bool choice = DBPath.isEmpty();
    if (choice)
        DBPath = QDir::cleanPath(ProgPath + QStringLiteral("/Database"));
    // Without the IsAdmin hook the user counts as not being an administrator and is asked for a
    // folder.
    if (choice && !(k.IsAdmin && k.IsAdmin())) {
        DBSetup.Text = QStringLiteral("Mirvelo konnte den Standard-Datenordner ") + DBPath.toUpper() +
                       QStringLiteral(" nicht erstellen. ") +
                       QStringLiteral("Sie können die Anwendungsdaten wahlweise in Ihrem Persönlichen Ordner, im "
                                      "Ordner für \"Eigene Dateien\" ") +
                       QStringLiteral("oder im Ordner für die Anwendungsdaten aller Benutzer erstellen lassen.") +
                       QStringLiteral("\r\n") +
                       QStringLiteral("Diese Einstellung kann zu einem späteren Zeitpunkt wieder geändert werden.");
        // DBSetup is the shared record through which the form gets its text and returns its
        // answer. Abbruch starts as true, so a form that closes without writing anything ends the
        // start.
        DBSetup.Auswahl = 0;
        DBSetup.OK = false;
        DBSetup.Abbruch = true;
        {
            // The inner block destroys the form before its answer is evaluated and the owner may
            // be hidden.
            TDBSetupF form(k.Owner);
            ui::dialogs().execModal(form);
        }
        if (DBSetup.Abbruch) {
            if (k.HideOwner)
                k.HideOwner();
            return TStartSchritt::Beenden;
        }
        // Neither cancelled nor confirmed: DBPath keeps the Database folder below the program,
        // which is not created at this point.
        if (!DBSetup.OK)
            return TStartSchritt::Weiter;
        if (k.SetHelpFile)
            k.SetHelpFile();
        QString folder;
        // Each case joins a root with the function that creates folders below that same root. Any
        // value other than 1 or 2, the preset 0 included, leads to the user's application data
        // folder.
        switch (DBSetup.Auswahl) {
        case 1: folder = useOrCreate(GetPersonalFolder(), ForcePersonalSubFolder, k.WinVersion); break;
        case 2: folder = useOrCreate(GetCommonAppDataFolder(), ForceCommonAppDataSubFolder, k.WinVersion); break;
        default: folder = useOrCreate(GetAppDataFolder(), ForceAppDataSubFolder, k.WinVersion); break;
        }
        return neuerDatenordner(folder);
    }
    // A failure is reported and the start still goes on; ErstelleDatenordner is the step that
    // tests the folder again and can end it.
    if (!ForceFolder(DBPath))
        ReportFehlercode(103, QStringLiteral("Fehler beim Erstellen des Datenbankordners im Programmunterverzeichnis."),
                         Report::LogAndBox);
    return TStartSchritt::Weiter;
}

} // namespace

QString StandardDatenUnterordner()
{
    // Relative and without a leading separator, as useOrCreate and the Force functions append it
    // to a root.
    return QStringLiteral("Tovarek/Mirvelo/DB");
}

// For versions not listed here text keeps its old content, so the caller has to give it a sensible
// start value. Version 6.1 gives "OS:  Windows 7", while 6.2 changes nothing.
void WindowsVersionText(int version, QString& text)
{
    const int major = win::MajorVersion(version);
    const int minor = win::MinorVersion(version);
    if (major == 5 && minor == 0)
        text = QStringLiteral("OS:  Windows 2000");
    else if (major == 5 && minor == 1)
        text = QStringLiteral("OS:  Windows XP");
    else if (major == 6 && minor == 0)
        text = QStringLiteral("OS:  Windows Vista");
    else if (major == 6 && minor == 1)
        text = QStringLiteral("OS:  Windows 7");
}

QString SupportKontakt()
{
    return QStringLiteral(MIRVELO_SUPPORT_KONTAKT);
}

// Tests for the presence of the database file by name, in any letter case; it is not opened, so a
// damaged file passes as well.
bool IstMirveloDatenordner(const QString& folder)
{
    return QFileInfo(folder).isDir() && win::FileExistsNoCase(folder, QStringLiteral("KRDaten.db"));
}

// Asks just when a path is set and holds no database. An empty path is no error but a first start,
// which SetzeStandardDatenordner deals with.
TStartSchritt PruefeBekanntenDatenordner(const TStartKontext& k)
{
    if (DBPath.isEmpty() || IstMirveloDatenordner(DBPath))
        return TStartSchritt::Weiter;
    // Logged before the box opens, so the entry exists whatever the user answers.
    AddProtokollEntry(FehlercodeText(10, QStringLiteral("Die Datenbank - ") + DBPath +
                                             QStringLiteral(" - konnte nicht gefunden werden.")),
                      true);
    // Return ends without changes: the tables may lie elsewhere (a swap cut
    // short, a folder moved), and Ja would start on an empty database.
    const int answer = ui::MessageDlg(msgNichtGefunden(DBPath), ui::MsgKind::Error,
                                      ui::BtnYes | ui::BtnCancel | ui::BtnRetry | ui::BtnIgnore | ui::DefaultTo(ui::BtnCancel));
    switch (answer) {
    case ui::mrYes:
        // The empty path is the reset: on newer systems SetzeStandardDatenordner then picks the
        // personal folder, as on a first start. The old folder itself is not touched.
        DBPath.clear();
        return TStartSchritt::Weiter;
    case ui::mrRetry: {
        const std::optional<QString> eingabe = ui::dialogs().inputText(
            k.Owner, QStringLiteral("Speicherort der Datenbank eintragen"), QStringLiteral("Datenbank-Verzeichnis:"),
            DBPath);
        // A cancelled input box leaves the old path, as the box hands it back.
        if (eingabe)
            DBPath = eingabe->trimmed();
        AddProtokollEntry(QStringLiteral("DB-Pfad manuell:  ") + DBPath, true);
        // The path is tested again even after a cancelled input box. As the old path has failed
        // this test before, cancelling normally ends the start.
        if (IstMirveloDatenordner(DBPath)) {
            AddProtokollEntry(QStringLiteral("DB-Pfad manuell OK: ") + DBPath, true);
            return TStartSchritt::Weiter;
        }
        AddProtokollEntry(QStringLiteral("DB-Pfad manuell falsch: ") + DBPath, true);
        ui::MessageDlg(QStringLiteral("Im angegebenen Verzeichnis ") + DBPath +
                           QStringLiteral(" befindet sich keine Mirvelo-Datenbank.") + CR +
                           QStringLiteral("Mirvelo wird sicherheitshalber beendet.") + CR + CR +
                           QStringLiteral("Wenden Sie sich an unseren Support für eine weitere Vorgehensweise:"),
                       ui::MsgKind::Information, ui::BtnOk);
        return TStartSchritt::Beenden;
    }
    // DBPath stays as it is although no database was found there; ErstelleDatenordner creates the
    // folder if it is missing.
    case ui::mrIgnore:
        return TStartSchritt::Weiter;
    default: // Cancel, or the box closed
        QCoreApplication::processEvents();
        return TStartSchritt::Beenden;
    }
}

// Up to major version 5 the older rules apply even to a path already set, because alteSysteme also
// creates that folder. From 6 on a set path is kept unchanged, and an empty one becomes the
// personal folder without a question.
TStartSchritt SetzeStandardDatenordner(const TStartKontext& k)
{
    if (win::MajorVersion(k.WinVersion) <= 5)
        return alteSysteme(k);
    if (!DBPath.isEmpty())
        return TStartSchritt::Weiter;
    return neuerDatenordner(useOrCreate(GetPersonalFolder(), ForcePersonalSubFolder, k.WinVersion));
}

// Expects DBPath to be filled by the steps before. An existing folder is accepted without a look
// at its content, so an empty one passes too; a plain file of that name does not count as a
// folder.
TStartSchritt ErstelleDatenordner()
{
    if (QFileInfo(DBPath).isDir())
        return TStartSchritt::Weiter;
    if (ForceFolder(DBPath))
        return TStartSchritt::Weiter;
    ProtokollMessageDlg(QStringLiteral("Der Datenordner ") + DBPath +
                            QStringLiteral(" kann nicht erstellt werden.") + CR +
                            QStringLiteral("Mirvelo wird beendet, ohne etwas zu verändern."),
                        ui::MsgKind::Error, ui::BtnOk, 0);
    return TStartSchritt::Beenden;
}
