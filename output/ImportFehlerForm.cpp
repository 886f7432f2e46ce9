/*
 * Shows the records an import gave up on and lets the user print, save, remove or edit them, or
 * import one again. The shared ImportFehlerListe holds the header record as entry 0 and the failed
 * records after it, each a prefix ending in "*}" and then values separated by semicolons. Fill
 * gives each entry two text blocks, and m_gezeigt maps display positions to list indexes; marking,
 * removing and editing rely on both. If a direct import in the editor yields a new list, this
 * dialog sets NeuAnzeigen and closes.
 */
#include "output/ImportFehlerForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/shared/SharedStrings.h"
#include "output/CSVExportU.h"
#include "output/DatenImport.h"
#include "output/ExportSchema.h"
#include "output/TransferArten.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/Knopf.h"
#include "platform/ui/Dialogs.h"

namespace {

// The text of an entry after its "{* ... *}" prefix, and the prefix.
QString ohnePrefix(const QString& eintrag)
{
    // The + 2 skips the "*}" itself: "{*x*}a;b" gives "a;b" here and "{*x*}" in prefix. An entry
    // without the end mark counts as values with no prefix, so both parts joined give the entry
    // back in either case.
    const qsizetype ende = eintrag.indexOf(QLatin1String("*}"));
    return ende < 0 ? eintrag : eintrag.mid(ende + 2);
}

QString prefix(const QString& eintrag)
{
    const qsizetype ende = eintrag.indexOf(QLatin1String("*}"));
    return ende < 0 ? QString() : eintrag.left(ende + 2);
}

} // namespace

TImportFehlerF::TImportFehlerF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TImportFehlerF"));
    setWindowTitle(QStringLiteral(" Liste der abgebrochenen Importdatensätze"));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    // A scroll area receives its mouse events at the viewport, so the filter has to sit there and
    // not on the text edit.
    RichEdit1->viewport()->installEventFilter(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    BBOK = ui::MakeKnopf(this, "BBOK", QStringLiteral(" Schließen\n && &Löschen"),
                         QStringLiteral("Anzeigedialog der abgebrochenen Datensätze schließen und Listeninhalt löschen"));
    BBOK->setDefault(true);
    BBCancel = ui::MakeKnopf(this, "BBCancel", QStringLiteral(" &Abbrechen"), QStringLiteral("Ansicht abbrechen und Listeninhalt beibehalten"));
    BBClear = ui::MakeKnopf(this, "BBClear", QStringLiteral(" Datensatz\n &entfernen"), QStringLiteral("Markierten Datensatz löschen"));
    BBEdit = ui::MakeKnopf(this, "BBEdit", QStringLiteral(" Datensatz\n &bearbeiten"), QStringLiteral("Markierten Datensatz zum Bearbeiten öffnen"));
    BBPrint = ui::MakeKnopf(this, "BBPrint", QStringLiteral(" Liste\n &drucken"), QStringLiteral("Liste ausdrucken"));
    BBSave = ui::MakeKnopf(this, "BBSave", QStringLiteral(" Liste\n &speichern"), QStringLiteral("Liste als Importformat TEXTFORMAT speichern"));
    BBHelp = ui::MakeKnopf(this, "BBHelp", QStringLiteral("  &Hilfe...      "), QStringLiteral("Hilfedialog starten"));
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* b : {BBOK, BBCancel, BBClear, BBEdit, BBPrint, BBSave, BBHelp})
        knoepfe->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addWidget(RichEdit1, 1);
    l->addLayout(knoepfe);
    l->addWidget(StatusBar1);
    resize(820, 520);
    connect(BBOK, &QPushButton::clicked, this, [this] { BBOKClick(); });
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBClear, &QPushButton::clicked, this, [this] { BBClearClick(); });
    connect(BBEdit, &QPushButton::clicked, this, [this] { BBEditClick(); });
    connect(BBPrint, &QPushButton::clicked, this, [this] { BBPrintClick(); });
    connect(BBSave, &QPushButton::clicked, this, [this] { BBSaveClick(); });
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(680); });
}

TImportFehlerF::~TImportFehlerF()
{
    ui::FensterAbbau(this);
}

// Rebuilds the display and its map from ImportFehlerListe. Records that BBClearClick took out of
// the display come back, since the list still holds them.
void TImportFehlerF::Fill()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AnzahlAbgebrochen = 0;
    m_gezeigt.clear();
    m_markiert = -1;
    RichEdit1->clear();
    QTextCursor c(RichEdit1->document());
    for (qsizetype i = 0; i < ImportFehlerListe.size(); ++i) {
        QString e = ImportFehlerListe.at(i);
        // A line break inside an entry would add a block and upset the count of two blocks per
        // entry that MarkEntry and BBClearClick use; entry 3 has to sit in blocks 6 and 7.
        e.remove(u'\r');
        e.remove(u'\n');
        e.remove(u'\t');
        QTextCharFormat f;
        f.setForeground(prefix(e).contains(QLatin1String("NACHNAME")) ? Qt::red : Qt::blue);
        // An empty document already has one block, so entry 0 uses it and does not open another.
        if (i > 0)
            c.insertBlock();
        c.insertText(prefix(e), f);
        c.insertBlock();
        QTextCharFormat schwarz;
        schwarz.setForeground(Qt::black);
        c.insertText(ohnePrefix(e), schwarz);
        m_gezeigt.push_back(int(i));
        // Entry 0 is the header and does not count: a list of four entries gives 3 aborted
        // records.
        if (i > 0)
            ++AnzahlAbgebrochen;
    }
    QApplication::restoreOverrideCursor();
    SetStatus();
}

bool TImportFehlerF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RichEdit1->viewport()) {
        // The press clears the marking and still reaches the text edit. The release is consumed,
        // so the text edit does not act on it after MarkEntry has set the selection.
        if (event->type() == QEvent::MouseButtonPress)
            MarkEntry(-1);
        else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Blocks 4 and 5 both give entry 2, so a click on the prefix and one on the values
            // mark the same record.
            MarkEntry(RichEdit1->cursorForPosition(p).blockNumber() / 2);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes a display position, not a list index; -1 or a position out of range clears the marking.
// m_markiert keeps the position for the map and the blocks, while MarkierterEintrag holds the
// record number shown to the user.
void TImportFehlerF::MarkEntry(int entry)
{
    if (entry < 0 || entry >= int(m_gezeigt.size())) {
        m_markiert = -1;
        MarkierterEintrag = 0;
        RichEdit1->setTextCursor(QTextCursor(RichEdit1->document()));
        SetStatus();
        return;
    }
    m_markiert = entry;
    // Position and list index differ once a record was removed from the display: with entry 1
    // gone, position 1 stands for list index 2.
    const QString e = ImportFehlerListe.value(m_gezeigt[std::size_t(entry)]);
    const qsizetype line = e.indexOf(QStringLiteral("«Line:"));
    // The marker fills 6 of the 12 characters, which leaves up to six for the number. An entry
    // without a marker gets 0, which StatusText reports as the control record and SetStatus bars
    // from editing and removing.
    MarkierterEintrag = line < 0 ? 0 : DigitsToInt(e.mid(line, 12));
    // The anchor stays at the start of the prefix block while the cursor runs to the end of the
    // next one, so the selection covers both blocks of the entry.
    QTextCursor c(RichEdit1->document()->findBlockByNumber(entry * 2));
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    RichEdit1->setTextCursor(c);
    SetStatus();
}

QString TImportFehlerF::StatusText(int panel) const
{
    if (panel == 0)
        return QStringLiteral(" %1").arg(AnzahlAbgebrochen)
               + (AnzahlAbgebrochen == 1 ? QStringLiteral(" Abgebrochener Datensatz") : QStringLiteral(" Abgebrochene Datensätze"));
    if (m_markiert < 0)
        return QStringLiteral(" Kein Datensatz markiert");
    if (MarkierterEintrag == 0)
        return QStringLiteral(" Steuerdatensatz markiert");
    return QStringLiteral(" %1. Datensatz markiert").arg(MarkierterEintrag);
}

void TImportFehlerF::SetStatus()
{
    // A marked header has position 0 but record number 0, so both buttons stay off for it.
    const bool an = m_markiert >= 0 && MarkierterEintrag > 0;
    BBEdit->setEnabled(an);
    BBClear->setEnabled(an);
    StatusBar1->showMessage(StatusText(0) + QStringLiteral("   |") + StatusText(1));
}

void TImportFehlerF::BBClearClick()
{
    if (m_markiert <= 0)
        return;
    // Only the display loses the entry; saving still writes it.
    QTextCursor c(RichEdit1->document()->findBlockByNumber(m_markiert * 2 - 1));
    // The cut starts at the end of the block before the entry, so the line break in front goes too
    // and later entries move up by exactly two blocks. For position 2 it runs from the end of
    // block 3 to the end of block 5. Position 0 has no block before it, which is one reason it is
    // turned away above.
    c.movePosition(QTextCursor::EndOfBlock);
    QTextCursor ende(RichEdit1->document()->findBlockByNumber(m_markiert * 2 + 1));
    ende.movePosition(QTextCursor::EndOfBlock);
    c.setPosition(ende.position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // The map has to lose the same position as the display, or later clicks would lead to the
    // wrong list entry.
    m_gezeigt.erase(m_gezeigt.begin() + m_markiert);
    --AnzahlAbgebrochen;
    MarkEntry(-1);
}

void TImportFehlerF::BBOKClick()
{
    // Closing this way empties the shared list and resets ImportFehlerKopf with it; the cancel
    // button leaves both alone.
    ImportFehlerListe.clear();
    ImportFehlerKopf = false;
    done(ui::mrYes);
}

void TImportFehlerF::BBPrintClick()
{
    QPrinter printer;
    printer.setDocName(QStringLiteral("Abgebrochene Importdatensätze"));
    QPrintDialog dialog(&printer, this);
    if (ui::dialogs().execModal(dialog) == QDialog::Accepted)
        RichEdit1->document()->print(&printer);
}

void TImportFehlerF::BBSaveClick()
{
    QStringList kopie;
    // The source is the list, not the display, and the prefixes are dropped. Entry 0 becomes the
    // header line of the file.
    for (const QString& e : ImportFehlerListe)
        kopie << ohnePrefix(e);
    const int index = ExportPfadIndex(TransferArt::Adressen, QStringLiteral("CSV"));
    const QString datei = ui::dialogs().saveFileName(
        this, QStringLiteral("Daten im allgemeinem Textformat speichern unter..."), OrdnerVon(PfadVon(ExportPfad, index)),
        QStringLiteral("Allgemeines Textformat  *.csv|*.csv|Allgemeines Textformat  *.txt|*.txt"));
    if (datei.isEmpty())
        return;
    const QString anzeige = QDir::toNativeSeparators(datei);
    if (QFile::exists(datei)
        && ui::MessageDlg(QStringLiteral("Soll die existierende Datei \r") + anzeige + QStringLiteral("\rersetzt werden?"),
                          ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel)
               != ui::mrYes)
        return;
    if (!SchreibeTextZeilen(datei, kopie)) {
        ui::MessageDlg(FehlercodeText(4510, anzeige + QStringLiteral("\rkonnte nicht erstellt werden.")), ui::MsgKind::Error,
                       ui::BtnOk);
        return;
    }
    // The header line is in the file but is no address: 4 lines written are reported as 3.
    const int n = int(kopie.size()) - 1;
    ui::MessageDlg(anzeige + QStringLiteral("\rwurde erfolgreich erstellt.\r\r") + QString::number(n)
                       + (n == 1 ? QStringLiteral(" Adresse wurde im Textformat gespeichert.")
                                 : QStringLiteral(" Adressen wurden im Textformat gespeichert.")),
                   ui::MsgKind::Information, ui::BtnOk);
}

void TImportFehlerF::BBEditClick()
{
    // -1 means nothing is marked and 0 is the header; neither opens the editor.
    if (m_markiert <= 0)
        return;
    // The editor reads and writes ImportFehlerListe directly, so it needs the list index and not
    // the display position.
    const int index = m_gezeigt[std::size_t(m_markiert)];
    TFehlerDatensatzF editor(index, this);
    // ModalStatus has a value of its own while the editor is open, for instance 22 + 200 * 1 = 222
    // for import kind 1, and the earlier value has to come back afterwards.
    const int vorher = ModalStatus;
    ModalStatus = 22 + 200 * int(ImportArt);
    ui::dialogs().execModal(editor);
    ModalStatus = vorher;
    // After a direct import with a new list, the positions in m_gezeigt belong to the old one, so
    // this dialog closes and does not go on with them.
    if (editor.NeueListe) {
        NeuAnzeigen = true;
        reject();
    }
}

// ---- The record editor

TFehlerDatensatzF::TFehlerDatensatzF(int listIndex, QWidget* owner) : QDialog(owner), m_index(listIndex)
{
    setObjectName(QStringLiteral("TFehlerDatensatzF"));
    setWindowTitle(QStringLiteral(" Datensatz bearbeiten"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BBEdit = ui::MakeKnopf(this, "BBEdit", QStringLiteral("&Feldwert\nbearbeiten"), QStringLiteral("Feldwert ändern"));
    BBDirektImport = ui::MakeKnopf(this, "BBDirektImport", QStringLiteral("&Datensatz\nimportieren"), QString());
    BBOk = ui::MakeKnopf(this, "BBOk", QStringLiteral("  &OK"), QStringLiteral("Datensatz übernehmen"));
    BBCancel = ui::MakeKnopf(this, "BBCancel", QStringLiteral(" &Abbrechen"), QStringLiteral("Datensatzbearbeitung abbrechen"));
    BBHelp = ui::MakeKnopf(this, "BBHelp", QStringLiteral("  &Hilfe...      "), QStringLiteral("Hilfedialog starten"));
    auto* knoepfe = new QVBoxLayout;
    for (QPushButton* b : {BBEdit, BBDirektImport, BBOk, BBCancel, BBHelp})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    auto* l = new QHBoxLayout(this);
    l->addWidget(ListBox1, 1);
    l->addLayout(knoepfe);
    resize(560, 420);

    // Header and entry values side by side, header names in upper case.
    QString kopf = ohnePrefix(ImportFehlerListe.value(0)) + u';';
    QString eintrag = ohnePrefix(ImportFehlerListe.value(listIndex)) + u';';
    eintrag.remove(u'\r');
    eintrag.remove(u'\n');
    eintrag.remove(u'\t');
    // The header decides the number of rows, and the semicolon added above closes its last field.
    // Header "A;B;C" with entry "x;y" gives A=x, B=y and an empty C: once the entry is used up, e
    // is -1 and what is left of it is empty.
    while (kopf.contains(u';')) {
        const qsizetype k = kopf.indexOf(u';');
        const qsizetype e = eintrag.indexOf(u';');
        ListBox1->addItem(kopf.left(k) + u'=' + (e < 0 ? eintrag : eintrag.left(e)));
        kopf = kopf.mid(k + 1);
        eintrag = e < 0 ? QString() : eintrag.mid(e + 1);
    }
    // A direct import needs the order of the import that filled the list.
    BBDirektImport->setEnabled(LetzterImport.zeilen.size() > 0);
    BBEdit->setEnabled(false);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int r) { BBEdit->setEnabled(r >= 0); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BBEditClick(); });
    connect(BBEdit, &QPushButton::clicked, this, [this] { BBEditClick(); });
    connect(BBOk, &QPushButton::clicked, this, [this] { BBOkClick(); });
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBDirektImport, &QPushButton::clicked, this, [this] { BBDirektImportClick(); });
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(685); });
}

// The values in header order, as both ways of taking over the record need them. Each row is cut at
// its first "=", so a value may contain one: "A=x=y" gives "x=y".
QStringList TFehlerDatensatzF::werte() const
{
    QStringList w;
    for (int i = 0; i < ListBox1->count(); ++i) {
        const QString t = ListBox1->item(i)->text();
        w << t.mid(t.indexOf(u'=') + 1);
    }
    return w;
}

void TFehlerDatensatzF::BBEditClick()
{
    QListWidgetItem* it = ListBox1->currentItem();
    if (!it)
        return;
    const QString t = it->text();
    const qsizetype gleich = t.indexOf(u'=');
    const QString name = t.left(gleich);
    const auto neu = ui::dialogs().inputText(this, u' ' + name + QStringLiteral(" bearbeiten"), name + u':', t.mid(gleich + 1));
    // No result leaves the row unchanged, while an empty text that was entered is taken as the new
    // value.
    if (neu)
        it->setText(name + u'=' + *neu);
}

void TFehlerDatensatzF::BBOkClick()
{
    // Index 0 is left out so that the header is not overwritten. The old prefix is kept because
    // MarkEntry reads the record number from it, and the values are joined with the semicolon at
    // which the constructor splits them.
    if (m_index > 0 && m_index < ImportFehlerListe.size())
        ImportFehlerListe[m_index] = prefix(ImportFehlerListe.at(m_index)) + werte().join(u';');
    accept();
}

void TFehlerDatensatzF::BBDirektImportClick()
{
    if (LetzterImport.zeilen.isEmpty())
        return;
    try {
        // A copy, because its lines are replaced below by the import's first line and this one
        // record; the settings of the last import carry over, and the assignment does not shorten
        // LetzterImport.
        ImportAuftrag auftrag = LetzterImport;
        const QString sep = GetCSVSepChar(auftrag.einstellung.CSVSep);
        // The values are taken as typed; quoting keeps a separator inside a value.
        QStringList teile;
        for (QString w : werte()) {
            // Quotes inside a value have to be doubled before the outer ones are added: a"b
            // becomes "a""b".
            w.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            teile << u'"' + w + u'"';
        }
        auftrag.zeilen = QStringList{auftrag.zeilen.value(0), teile.join(sep)};
        RunImportAuftrag(auftrag, false, QString(), this);
        if (ShowImportSummary(this, true)) {
            // The old list and this editor close before the new list shows.
            NeueListe = true;
            reject();
        }
    } catch (...) {
        ui::MessageDlg(FehlercodeText(4310, QStringLiteral("Fehler beim Direktimport.")), ui::MsgKind::Error, ui::BtnOk);
    }
}
