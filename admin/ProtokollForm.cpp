/*
 * Shows the log file in a read-only dialog and lets the user save or print it. The constructor
 * builds the widgets, wires the buttons and then loads the log, so the dialog is filled before it
 * is first shown. Loading keeps the entries twice: as a list, which saving writes out, and as
 * joined text in the editor, which printing takes. Both therefore give the state of the last load,
 * not what was logged since.
 */
#include "admin/ProtokollForm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/ListenU.h"
#include "platform/ui/Dialogs.h"

// Hands out a reference to one function object shared by the whole process: a replacement assigned
// through it holds for every later print until another is assigned.
std::function<bool(QPrinter&)>& TProtokollF::DruckerWahl()
{
    static std::function<bool(QPrinter&)> wahl = [](QPrinter& printer) {
        const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
        if (standard.isNull())
            return false;
        printer.setPrinterName(standard.printerName());
        return printer.isValid();
    };
    return wahl;
}

TProtokollF::TProtokollF(QWidget* owner)
    : TAdminDialog(owner, "TProtokollF", QStringLiteral(" Mirvelo - Fehler- und Ereignisprotokoll"), 2800)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setMinimumSize(640, 400);
    layout->addWidget(RichEdit1);
    auto* knoepfe = new QHBoxLayout;
    BBOk = Knopf("BBOk", QStringLiteral("  &OK"));
    BBOk->setDefault(true);
    BBCancel = Knopf("BBCancel", QStringLiteral(" &Abbrechen"));
    BBSave = Knopf("BBSave", QStringLiteral(" &Speichern..."));
    BBPrint = Knopf("BBPrint", QStringLiteral("  &Drucken..."));
    QPushButton* hilfe = Knopf("BBHelp", QStringLiteral("  &Hilfe...      "));
    for (QPushButton* b : {BBOk, BBCancel, BBSave, BBPrint, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);
    connect(BBOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBSave, &QPushButton::clicked, this, &TProtokollF::BBSaveClick);
    connect(BBPrint, &QPushButton::clicked, this, &TProtokollF::BBPrintClick);
    // Must come last: it writes into RichEdit1 and StatusBar1, which have to exist by then.
    FormShow();
}

void TProtokollF::FormShow()
{
    FlushProtokoll();
    QStringList zeilen;
    if (!LogDatei.isEmpty() && QFileInfo(LogDatei).isFile()) {
        zeilen = ReadProtokollEintraege(LogDatei);
    } else {
        ui::MessageDlg(QStringLiteral("Die Protokolldatei ist nicht vorhanden."), ui::MsgKind::Error, ui::BtnOk);
    }
    // Kept as a list because the joined text can't be split back: an entry with a line break would
    // fall into two. With no log file the list is empty, the view is cleared and the count is 0.
    m_eintraege = zeilen;
    RichEdit1->setPlainText(zeilen.join(QLatin1Char('\n')));
    StatusBar1->showMessage(QStringLiteral(" %1 Einträge").arg(zeilen.size()));
}

void TProtokollF::BBSaveClick()
{
    QString datei = ui::dialogs().saveFileName(this, QStringLiteral("Mirvelo-Fehlerprotokoll speichern unter..."),
                                               QStringLiteral("Mirvelo-Fehlerprotokoll.txt"),
                                               QStringLiteral("Textdatei (*.txt)|*.txt"));
    if (datei.isEmpty())
        return;
    // Comes before the existence check, so that the question is about the name really written:
    // "log" becomes "log.txt", while "log.old" stays.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    // No, Cancel and a closed question all leave the existing file alone.
    if (QFileInfo::exists(datei) &&
        ui::MessageDlg(QStringLiteral("Die Datei %1 existiert bereits.\rMöchten Sie die bestehende Datei überschreiben?")
                           .arg(datei),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes)
        return;
    // Written whole through a temporary file; a failure is reported.
    WriteListToFile(Zeilen(), datei, QStringLiteral("Fehlerprotokoll-Datei"));
}

void TProtokollF::BBPrintClick()
{
    QPrinter printer;
    printer.setDocName(QStringLiteral("Mirvelo-Fehlerprotokoll"));
    // An empty function is tested first, since calling it would throw; it counts as no printer.
    if (!DruckerWahl() || !DruckerWahl()(printer)) {
        ui::MessageDlg(QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden:\r"
                                      "Es ist kein Standarddrucker eingerichtet."),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    RichEdit1->document()->print(&printer);
    // print() returns nothing, so a failure can only be read from the printer's state afterwards.
    if (printer.printerState() == QPrinter::Error)
        ui::MessageDlg(QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden."), ui::MsgKind::Error,
                       ui::BtnOk);
}
