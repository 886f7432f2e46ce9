#include "output/DruckText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "core/DaMoKR.h"
#include "core/Globals.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Codec.h"
#include "platform/win/SaveFile.h"

namespace {

constexpr int kAdressdruck = 15; // the key "Adressdruck" of the export paths
constexpr int kAdressdruckImport = 7;

QString Ordner(const QStringList& pfade, int index)
{
    const QString pfad = pfade.value(index);
    return !pfad.isEmpty() && QDir(pfad).exists() ? pfad : DBPath;
}

void Merke(QStringList& pfade, int index, const QString& datei)
{
    while (pfade.size() <= index)
        pfade << QString();
    pfade[index] = QFileInfo(datei).absolutePath();
}

const QString kFilter = QStringLiteral("Textdatei .txt (*.txt)");

} // namespace

QStringList TrimTrailingEmptyLines(QStringList zeilen)
{
    while (!zeilen.isEmpty() && zeilen.last().trimmed().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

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
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::MessageDlg(QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht ge\u00f6ffnet werden.\r") +
                           f.errorString(),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    QString text = win::FromCp1252(f.readAll());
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
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    QString text = memo.toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString fehler;
    if (!win::SaveToFile(datei, win::ToCp1252(text), &fehler)) {
        ui::MessageDlg(QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht gespeichert werden.\r") +
                           fehler,
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    Merke(ExportPfad, kAdressdruck, datei);
    ui::MessageDlg(datei.toUpper() + QStringLiteral("\rwurde erfolgreich erstellt."), ui::MsgKind::Information,
                   ui::BtnOk);
}

QStringList AktuellePostAnschrift()
{
    QStringList z(7, QString());
    if (!KRDB || !KRDB->QPrint.Active() || KRDB->QPrint.IsEmpty())
        return z;
    KRDB->ResetPostAnschrift(6);
    KRDB->FillPostAnschrift(1);
    z = Listen.PostAnschrift.mid(0, 7);
    while (z.size() < 7)
        z << QString();
    return z;
}
