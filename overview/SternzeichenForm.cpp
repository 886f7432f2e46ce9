/*
 * Lets the user change the day ranges of the star signs and rewrites the star-sign key stored with
 * the addresses. The list dialog works on copies held in its list widgets and hands one sign at a
 * time to the editor dialog through the global SternzeichenSatz, which also carries the result
 * back. Only its OK button, after a confirmation, stores the ranges in Listen.SternzeichenListe
 * and reports the outcome in SternzeichenAenderung. KonvertiereSternzeichen is separate: neither
 * dialog calls it, and it does its database work on the folder it is given.
 */
#include "overview/SternzeichenForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/ProgressForm.h"
#include "overview/Sternzeichen.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Bildschirm.h"
#include "platform/ui/Dialogs.h"

// Written only by TSternzeichenF::BBOkClick. Cancelling the dialog does not reset it, so OK must
// be cleared before the dialog is shown if it is to tell how this run ended.
TSternzeichenAenderung SternzeichenAenderung;
// Must be filled before a TSternzeichenDatensatzF is constructed, because its constructor reads
// the name and both days from here.
TSternzeichenSatz SternzeichenSatz;

namespace {

// Help topics of the list and of the editor of one sign.
constexpr int kHilfeListe = 595;
constexpr int kHilfeEditor = 600;

QPushButton* knopf(QWidget* owner, const char* name, const QString& text)
{
    // The parent widget owns the button and deletes it.
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TSternzeichenF::TSternzeichenF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SternzeichenF"));
    setWindowTitle(QStringLiteral(" Sternzeichen bearbeiten"));
    auto* layout = new QVBoxLayout(this);
    auto* listen = new QHBoxLayout;
    ListBoxName = new QListWidget(this);
    ListBoxName->setObjectName(QStringLiteral("ListBoxName"));
    ListBoxSternzeichen = new QListWidget(this);
    ListBoxSternzeichen->setObjectName(QStringLiteral("ListBoxSternzeichen"));
    listen->addWidget(ListBoxName);
    listen->addWidget(ListBoxSternzeichen);
    layout->addLayout(listen);
    auto* knoepfe = new QHBoxLayout;
    BBEdit = knopf(this, "BBEdit", QStringLiteral("&Bearbeiten..."));
    BBOk = knopf(this, "BBOk", QStringLiteral("  &OK"));
    BBCancel = knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    BBHelp = knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addWidget(BBEdit);
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(BBCancel);
    knoepfe->addWidget(BBHelp);
    layout->addLayout(knoepfe);

    for (const QString& zeile : std::as_const(Listen.SternzeichenListe)) {
        // "Wassermann=21.01-19.02" has '=' at 10: the name is the left 10 characters and the range
        // the 11 that follow the sign. The range is also kept in StartListe, so that BBOkClick can
        // tell whether anything changed.
        const int gleich = int(zeile.indexOf(QLatin1Char('=')));
        ListBoxName->addItem(zeile.left(gleich));
        const QString bereich = zeile.mid(gleich + 1, 11);
        ListBoxSternzeichen->addItem(bereich);
        StartListe << bereich;
    }
    // Both lists select the same row.
    connect(ListBoxName, &QListWidget::currentRowChanged, this, [this](int r) {
        // This does not loop: currentRowChanged is emitted only when the row really changes, so
        // the echo from the other list ends at once.
        ListBoxSternzeichen->setCurrentRow(r);
        SetButtons();
    });
    connect(ListBoxSternzeichen, &QListWidget::currentRowChanged, this, [this](int r) {
        ListBoxName->setCurrentRow(r);
        SetButtons();
    });
    connect(ListBoxName, &QListWidget::itemDoubleClicked, this, [this] { BBEditClick(); });
    connect(ListBoxSternzeichen, &QListWidget::itemDoubleClicked, this, [this] { BBEditClick(); });
    connect(BBEdit, &QPushButton::clicked, this, &TSternzeichenF::BBEditClick);
    connect(BBOk, &QPushButton::clicked, this, &TSternzeichenF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHilfeListe); });
    // No row is current yet, so the edit button starts disabled.
    SetButtons();
}

void TSternzeichenF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        ShowHelpContext(kHilfeListe);
    else
        QDialog::keyPressEvent(event);
}

void TSternzeichenF::SetButtons()
{
    BBEdit->setEnabled(ListBoxName->currentRow() >= 0);
}

// Edits the selected sign: its name and days go into SternzeichenSatz, the editor runs modally,
// and an accepted result is spread over the rows by SetSternzeichenBereich. The changes stay in
// the list widget until BBOkClick stores them.
void TSternzeichenF::BBEditClick()
{
    const int k = ListBoxName->currentRow();
    if (k < 0)
        return;
    const QString bereich = ListBoxSternzeichen->item(k)->text();
    SternzeichenSatz.Name = ListBoxName->item(k)->text();
    SternzeichenSatz.Anfang = bereich.section(QLatin1Char('-'), 0, 0);
    SternzeichenSatz.Ende = bereich.mid(bereich.indexOf(QLatin1Char('-')) + 1, 5);
    // The editor sets this to true only after its checks passed; cleared here, it makes a
    // cancelled editor leave the list untouched, even after an earlier success.
    SternzeichenSatz.OK = false;
    TSternzeichenDatensatzF editor(this);
    ModalStatus = 53;
    ui::dialogs().execModal(editor);
    ModalStatus = 52;
    if (!SternzeichenSatz.OK)
        return;
    QStringList bereiche;
    // All rows are needed, not just row k, since the neighbours before and after it move as well.
    for (int i = 0; i < ListBoxSternzeichen->count(); ++i)
        bereiche << ListBoxSternzeichen->item(i)->text();
    SetSternzeichenBereich(bereiche, k, SternzeichenSatz.Anfang, SternzeichenSatz.Ende);
    for (int i = 0; i < bereiche.size(); ++i)
        ListBoxSternzeichen->item(i)->setText(bereiche[i]);
}

// Compares the rows with StartListe. Without a difference the dialog closes at once; otherwise the
// answer decides whether the new ranges are stored, dropped or edited further.
void TSternzeichenF::BBOkClick()
{
    bool geaendert = false;
    for (int i = 0; i < ListBoxSternzeichen->count(); ++i)
        geaendert = geaendert || ListBoxSternzeichen->item(i)->text() != StartListe.value(i);
    // Provisional: Cancel below returns with this still true and OK untouched, so Geaendert counts
    // only together with OK.
    SternzeichenAenderung.Geaendert = geaendert;
    if (geaendert) {
        const int antwort = ui::MessageDlg(QStringLiteral("Die Daten der Sternzeichen wurden geändert,\nund werden jetzt auf "
                                                          "die Datenbank angewendet.\n\nMöchten Sie mit der Bearbeitung "
                                                          "fortfahren?"),
                                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
        if (antwort == ui::mrCancel)
            return;
        if (antwort == ui::mrYes) {
            QStringList liste;
            // Rebuilds the "name=dd.mm-dd.mm" lines in the order in which the constructor read
            // them.
            for (int i = 0; i < ListBoxName->count(); ++i)
                liste << ListBoxName->item(i)->text() + QLatin1Char('=') + ListBoxSternzeichen->item(i)->text();
            Listen.SternzeichenListe = liste;
        } else {
            // The edits are dropped here, yet the dialog still closes with OK; the caller sees an
            // unchanged table.
            SternzeichenAenderung.Geaendert = false;
        }
    }
    SternzeichenAenderung.OK = true;
    accept();
}

TSternzeichenDatensatzF::TSternzeichenDatensatzF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SternzeichenDatensatzF"));
    setWindowTitle(QStringLiteral(" Sternzeichen  ") + UpperCaseUmlaut(SternzeichenSatz.Name) + QStringLiteral("  bearbeiten"));
    setMinimumWidth(ui::TitelBreite(*this));
    auto* layout = new QVBoxLayout(this);
    LabelSternzeichen = new QLabel(SternzeichenSatz.Name, this);
    LabelSternzeichen->setObjectName(QStringLiteral("LabelSternzeichen"));
    layout->addWidget(LabelSternzeichen);
    auto* zeile = new QHBoxLayout;
    MaskEditAnfang = new QLineEdit(this);
    MaskEditAnfang->setObjectName(QStringLiteral("MaskEditAnfang"));
    // The mask fixes the dot and admits only digits; whether the day exists is checked in
    // BBOkClick.
    MaskEditAnfang->setInputMask(QStringLiteral("99.99"));
    MaskEditAnfang->setText(SternzeichenSatz.Anfang);
    MaskEditEnde = new QLineEdit(this);
    MaskEditEnde->setObjectName(QStringLiteral("MaskEditEnde"));
    MaskEditEnde->setInputMask(QStringLiteral("99.99"));
    MaskEditEnde->setText(SternzeichenSatz.Ende);
    zeile->addWidget(MaskEditAnfang);
    zeile->addWidget(new QLabel(QStringLiteral("-"), this));
    zeile->addWidget(MaskEditEnde);
    layout->addLayout(zeile);
    auto* knoepfe = new QHBoxLayout;
    BBOk = knopf(this, "BBOk", QStringLiteral("  &OK"));
    BBCancel = knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    BBHelp = knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(BBCancel);
    knoepfe->addWidget(BBHelp);
    layout->addLayout(knoepfe);
    connect(BBOk, &QPushButton::clicked, this, &TSternzeichenDatensatzF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHilfeEditor); });
    MaskEditAnfang->setFocus();

    // Finds the default range of this sign by name, ignoring case. If no name matches, both
    // defaults stay empty, InToleranz returns false and BBOkClick accepts no entry.
    const QStringList vorgaben = DefaultSternzeichenListe();
    for (int i = 0; i < vorgaben.size(); ++i) {
        const QString& z = vorgaben[i];
        if (z.section(QLatin1Char('='), 0, 0).compare(SternzeichenSatz.Name, Qt::CaseInsensitive) == 0) {
            SternzeichenNummer = i + 1;
            const QString bereich = z.section(QLatin1Char('='), 1);
            // In "21.01-19.02" the first day takes positions 0 to 4, the hyphen 5 and the last day
            // 6 to 10.
            VorgabeAnfang = bereich.left(5);
            VorgabeEnde = bereich.mid(6, 5);
        }
    }
}

void TSternzeichenDatensatzF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        ShowHelpContext(kHilfeEditor);
    else
        QDialog::keyPressEvent(event);
}

// Checks that both days exist, then the tolerance of the first day, then that of the last. Each
// failure shows a message and returns with the editor open and SternzeichenSatz unchanged, so a
// partly checked pair never reaches the list.
void TSternzeichenDatensatzF::BBOkClick()
{
    const QString anfang = MaskEditAnfang->text().trimmed();
    const QString ende = MaskEditEnde->text().trimmed();
    QDate s, e;
    // The appended leap year lets 29.02 pass, in line with tag2000.
    if (!TryStrToDateDE(anfang + QStringLiteral(".2000"), s) || !TryStrToDateDE(ende + QStringLiteral(".2000"), e)) {
        ui::MessageDlg(QStringLiteral("Das eingegebene Datum ist ungültig."), ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    const QString name = UpperCaseUmlaut(SternzeichenSatz.Name);
    if (!InToleranz(anfang, VorgabeAnfang)) {
        ui::MessageDlg(QStringLiteral("Der Anfangswert des Sternzeichens  ") + name
                           + QStringLiteral("  befindet sich\naußerhalb des Toleranzbereiches für dieses Sternzeichen."),
                       ui::MsgKind::Information, ui::BtnOk);
        MaskEditAnfang->setFocus();
        return;
    }
    if (!InToleranz(ende, VorgabeEnde)) {
        ui::MessageDlg(QStringLiteral("Der Endwert des Sternzeichens  ") + name
                           + QStringLiteral("  befindet sich\naußerhalb des Toleranzbereiches für dieses Sternzeichen."),
                       ui::MsgKind::Information, ui::BtnOk);
        MaskEditEnde->setFocus();
        return;
    }
    // Formatted from the parsed dates rather than the typed text: each day then has exactly five
    // characters, which SetSternzeichenBereich relies on when it cuts the rows by position.
    SternzeichenSatz.Anfang = s.toString(QStringLiteral("dd.MM"));
    SternzeichenSatz.Ende = e.toString(QStringLiteral("dd.MM"));
    SternzeichenSatz.OK = true;
    accept();
}

// Works in two passes: the first reads number and birthday of the addresses and computes the keys
// in memory, the second writes them in one transaction. A row that fails is logged and counted,
// and the loop goes on.
int KonvertiereSternzeichen(const QString& folder, int* geschrieben)
{
    db::Query lesen;
    lesen.SetDatabaseName(folder);
    lesen.SQL().Add(QStringLiteral("SELECT nr, Geburtstag FROM krdaten.db WHERE Geburtstag IS NOT NULL"));
    lesen.Open();
    struct Zeile {
        int nr;
        int schluessel;
    };
    std::vector<Zeile> zeilen;
    for (lesen.First(); !lesen.Eof(); lesen.Next()) {
        const QDate d = lesen.FieldByName(QStringLiteral("Geburtstag")).AsDate();
        // Rows left out here keep their GBSSi and count neither as written nor as failed.
        if (d.isValid() && DateToSerial(d) > -658000)
            zeilen.push_back({lesen.FieldByName(QStringLiteral("nr")).AsInteger(), SternzeichenSortIndex(DateToStrDE(d))});
    }
    // Reading ends before the first UPDATE, so no open result set runs over the table being
    // changed.
    lesen.Close();
    int fehler = 0, ok = 0;
    db::Transaction transaktion(folder);
    db::Query schreiben;
    schreiben.SetDatabaseName(folder);
    schreiben.SQL().Add(QStringLiteral("UPDATE krdaten.db SET GBSSi = :k WHERE nr = :nr"));
    for (size_t i = 0; i < zeilen.size(); ++i) {
        try {
            schreiben.SetParam(QStringLiteral("k"), zeilen[i].schluessel);
            schreiben.SetParam(QStringLiteral("nr"), zeilen[i].nr);
            schreiben.ExecSQL();
            // Reached only when ExecSQL did not throw, so a row counts either here or in fehler.
            ++ok;
        } catch (...) {
            ++fehler;
            AddProtokollEntry(FehlercodeText(580, QStringLiteral("Die Konvertierung konnte nicht durchgeführt werden."))
                                  + QStringLiteral(" (Nr ") + QString::number(zeilen[i].nr) + QLatin1Char(')'),
                              true);
        }
        // Reports on rows 1, 501, 1001 and so on, not on each one.
        if (i % 500 == 0)
            SetProgress(int(zeilen.size()), int(i + 1), QStringLiteral("der Datensätze bearbeitet."));
    }
    // Commits even when some rows failed, which keeps those that were written. An exception that
    // leaves the function earlier skips this, and the transaction is rolled back when it ends.
    transaktion.Commit();
    // Set after the commit, so the caller's count is not touched if the commit throws.
    if (geschrieben)
        *geschrieben = ok;
    return fehler;
}
