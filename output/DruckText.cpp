/*
 * Moves address text between memo fields, text files and the print query, and settles a few
 * choices for print setup dialogs. Lines lose their empty tail both when a memo is read as lines
 * and when it is filled. Files are converted from and to CP1252, and the folder is remembered in
 * ImportPfad or ExportPfad only after the file was read or written. The other functions build the
 * preview and print buttons, decide between memo and database as the source, and print or close
 * the dialog.
 */
#include "output/DruckText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QButtonGroup>
#include <QDialog>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>

#include "core/DaMoKR.h"
#include "core/Globals.h"
#include "output/DruckAusgabe.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FontDialog.h"
#include "platform/win/Codec.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"

namespace {

constexpr int kAdressdruck = 15; // the key "Adressdruck" of the export paths
constexpr int kAdressdruckImport = 7;

QString Ordner(const QStringList& pfade, int index)
{
    // An index past the end yields an empty path, so a list that is too short leads to DBPath just
    // like a folder that no longer exists.
    const QString pfad = pfade.value(index);
    return !pfad.isEmpty() && QDir(pfad).exists() ? pfad : DBPath;
}

void Merke(QStringList& pfade, int index, const QString& datei)
{
    // Fills up with empty entries so that the fixed index exists; Ordner treats those as not set.
    while (pfade.size() <= index)
        pfade << QString();
    pfade[index] = QFileInfo(datei).absolutePath();
}

const QString kFilter = QStringLiteral("Textdatei .txt (*.txt)");

} // namespace

QStringList TrimTrailingEmptyLines(QStringList zeilen)
{
    // A line of blanks counts as empty. Empty lines between others stay, so the remaining lines
    // keep their positions.
    while (!zeilen.isEmpty() && zeilen.last().trimmed().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

// For n from 0 up the result has exactly n lines: text beyond them is dropped and missing ones are
// added empty, so callers may index without checking the size.
QStringList MemoZeilen(const QPlainTextEdit& memo, int n)
{
    QStringList z = memo.toPlainText().split(QLatin1Char('\n'));
    for (QString& s : z)
        s.remove(QLatin1Char('\r'));
    z = TrimTrailingEmptyLines(z).mid(0, n);
    while (z.size() < n)
        z << QString();
    return z;
}

void SetMemoZeilen(QPlainTextEdit& memo, const QStringList& zeilen)
{
    memo.setPlainText(TrimTrailingEmptyLines(zeilen).join(QLatin1Char('\n')));
}

void EmpfaengerTextOeffnen(QWidget* parent, QPlainTextEdit& memo)
{
    const QString datei = ui::dialogs().openFileName(parent, QStringLiteral("Adresse/Text \u00f6ffnen"),
                                                     Ordner(ImportPfad, kAdressdruckImport), kFilter);
    if (datei.isEmpty())
        return;
    const win::FileContent f = win::ReadWholeFile(datei, win::kTextFileLimit);
    // Leaves before the memo is touched, so a failed read keeps the old text and the old folder.
    if (!f.ok()) {
        ui::MessageDlg(QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht ge\u00f6ffnet werden.\r") +
                           f.error,
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    QString text = win::FromCp1252(f.data);
    // Without the carriage returns, files with CR LF and with LF alone split into the same lines.
    text.remove(QLatin1Char('\r'));
    SetMemoZeilen(memo, text.split(QLatin1Char('\n')));
    Merke(ImportPfad, kAdressdruckImport, datei);
}

void EmpfaengerTextSpeichern(QWidget* parent, const QPlainTextEdit& memo)
{
    QString datei = ui::dialogs().saveFileName(parent, QStringLiteral("Adresse/Text speichern"),
                                               Ordner(ExportPfad, kAdressdruck), kFilter);
    if (datei.isEmpty())
        return;
    // Only a name without any suffix is extended: Brief becomes Brief.txt, Brief.doc stays.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    QString text = memo.toPlainText();
    // The memo separates its lines with LF alone; the file gets CR LF line ends.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString fehler;
    if (!win::SaveToFile(datei, win::ToCp1252(text), &fehler)) {
        ui::MessageDlg(QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht gespeichert werden.\r") +
                           fehler,
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    Merke(ExportPfad, kAdressdruck, datei);
    ui::MessageDlg(QDir::toNativeSeparators(datei) + QStringLiteral("\rwurde erfolgreich erstellt."), ui::MsgKind::Information,
                   ui::BtnOk);
}

QStringList AktuellePostAnschrift()
{
    // The fallback has the full seven lines too, so callers need no separate case for a missing
    // record.
    QStringList z(7, QString());
    if (!KRDB || !KRDB->QPrint.Active() || KRDB->QPrint.IsEmpty())
        return z;
    // Works on the shared Listen.PostAnschrift and overwrites what it held. Unlike
    // AdressZeilenAusQPrint, this does not step the query on.
    KRDB->ResetPostAnschrift(6);
    KRDB->FillPostAnschrift(1);
    z = Listen.PostAnschrift.mid(0, 7);
    while (z.size() < 7)
        z << QString();
    return z;
}

TDruckModus DruckModusKnoepfe(QWidget* parent, bool vorschau)
{
    TDruckModus m;
    m.vorschau = new QToolButton(parent);
    m.vorschau->setObjectName(QStringLiteral("SPVorschau"));
    m.vorschau->setText(QStringLiteral("Vorschau"));
    m.vorschau->setToolTip(QStringLiteral("Vorschaumodus - zeigt vor dem Drucken eine Vorschau des Dokuments"));
    m.sofort = new QToolButton(parent);
    m.sofort->setObjectName(QStringLiteral("SPPrint"));
    m.sofort->setText(QStringLiteral("Sofort drucken"));
    m.sofort->setToolTip(QStringLiteral("Druckmodus - druckt das Dokument sofort ohne Vorschau"));
    // A QButtonGroup is exclusive by default, so checking one mode unchecks the other. Group and
    // buttons are children of parent and are deleted with it.
    auto* gruppe = new QButtonGroup(parent);
    for (QToolButton* b : {m.vorschau, m.sofort}) {
        b->setCheckable(true);
        gruppe->addButton(b);
    }
    (vorschau ? m.vorschau : m.sofort)->setChecked(true);
    return m;
}

// The result is true for the memo text and false for the database. A question comes only when the
// memo is active and the chosen source contradicts its content: with text entered but the database
// chosen, Yes returns true and No returns false.
std::optional<bool> DruckQuelleFragen(bool memoAktiv, bool hatText, bool textQuelle, const QString& feld)
{
    if (!memoAktiv || hatText == textQuelle)
        return textQuelle;
    const QString frage =
        hatText ? QStringLiteral("Sie haben im ") + feld +
                      QStringLiteral(" Text eingetragen,\raber die Option DRUCKDATEN AUS... nicht auf TEXTFELD gesetzt.\r\r"
                                     "M\u00f6chten Sie die Daten aus dem Textfeld benutzen?")
                : QStringLiteral("Die Option DRUCKDATEN AUS... ist auf Textfeld gesetzt,\r"
                                 "es ist aber kein Text im Empf\u00e4ngertextfeld eingetragen.\r\r"
                                 "M\u00f6chten Sie die Daten aus der Datenbank benutzen?");
    const int a = ui::MessageDlg(frage, ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
    // Kept apart from false, which is a valid source; the caller has to test for a value before
    // using it.
    if (a == ui::mrCancel)
        return std::nullopt;
    return a == ui::mrYes ? hatText : textQuelle;
}

// With schliessen nothing is printed here; the dialog ends as accepted, and printing is left to
// the code that opened it.
void DruckenOderSchliessen(QDialog& dialog, bool schliessen, const std::function<void()>& drucken)
{
    if (schliessen)
        dialog.accept();
    else if (drucken)
        drucken();
}
