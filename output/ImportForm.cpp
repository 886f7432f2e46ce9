/*
 * Lets the user pair the columns of an import with database fields and hands the pairs over as
 * table entries indexed by column number. A column or field sits either in its own list or inside
 * a row of ListBoxVkn: link() moves a pair there, loese() moves it back, and manual, automatic and
 * schema-file linking share these two. Art must be set before the first show, because FormShow
 * fills the field list from it. BBOkClick then stores links and options in the settings of that
 * kind and sets the Ok flag that FormShow had cleared.
 */
#include "output/ImportForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/ListenUFelder.h"
#include "core/shared/SharedStrings.h"
#include "output/ExportSchema.h"
#include "output/TransferArten.h"
#include "platform/ui/Knopf.h"
#include "platform/ui/Dialogs.h"

namespace {

// Data roles of the list items. In ListBoxVkn the meaning shifts: Nummer and Name describe the
// column, FeldNummer and Caption hold the field's number and name, and the field's own caption
// moves to Qt::UserRole + 10.
enum Rolle { Nummer = Qt::UserRole, Name, Caption, FeldNummer };

// This array and kPflicht are indexed by int(TransferArt), so both must follow the order of that
// enum and grow with it.
const char* const kSchemaNamen[] = {"MIRVELO", "KALVARO", "LUMERIX", "VARNETH"};
const char* const kPflicht[] = {"Nachname", "TerminArt", "Aufgabe", "Notiz"};
const QString kFilter = QStringLiteral("Import-Schema-Datei *.isd|*.isd");

// The number is padded to three digits because the pattern in BBOpenClick expects exactly three;
// column 7 named Ort gives "<007>   Ort".
QString spaltenText(int nr, const QString& name)
{
    return u'<' + IntToZeroPadded(nr, 3) + QStringLiteral(">   ") + name;
}

// BBOpenClick compares this text as a whole with the lines of a schema file, so a change to the
// spacing or the braces stops saved files from matching.
QString feldText(int nr, const QString& feld, const QString& caption)
{
    return u'<' + IntToZeroPadded(nr, 3) + QStringLiteral(">   ") + feld + QStringLiteral("  {") + caption + u'}';
}

QListWidget* liste(QWidget* parent, const char* name, const QString& hint)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setToolTip(hint);
    return l;
}

// The offered fields of the kind: (line number, field, caption), up to the "---=" line.
struct DBFeld {
    // Position of the line in CaptionListe, counted from 0. It serves as the key by which feldNr
    // finds the field again.
    int nr;
    QString feld;
    QString caption;
};
// Built anew from CaptionListe on each call and independent of what is already linked; callers use
// feldNr to learn whether a field is still free.
std::vector<DBFeld> dbFelder(TransferArt art)
{
    std::vector<DBFeld> felder;
    const QStringList& liste = CaptionListe(art);
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (liste.at(i).contains(QLatin1String("---=")))
            break;
        const QString feld = FeldOf(liste.at(i), 20);
        // The caption of the first line naming the field (ignoring case).
        QString caption;
        // The search covers the whole list, including lines after the separator. If no line
        // matches, the caption stays empty and AutoLinkCaptions passes over the field.
        for (const QString& l : liste)
            if (FeldOf(l).compare(feld, Qt::CaseInsensitive) == 0) {
                caption = CaptionOf(l);
                break;
            }
        felder.push_back({int(i), feld, caption});
    }
    return felder;
}

} // namespace

TImportF::TImportF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TImportF"));
    ListBoxImp = liste(this, "ListBoxImp", QStringLiteral("Alle zu importierenden Datenfelder"));
    ListBoxDB = liste(this, "ListBoxDB", QStringLiteral("Datenbankfelder der Ostrevani-Datenbank"));
    ListBoxVkn = liste(this, "ListBoxVkn", QStringLiteral("Aktuell gültiges Verknüpfungsschema zum Datenimport"));
    BBVkn = ui::MakeKnopf(this, "BBVkn", QStringLiteral("Felder &verknüpfen"), QStringLiteral("Markierte Felder verknüpfen"));
    BBVknLoesen = ui::MakeKnopf(this, "BBVknLoesen", QStringLiteral("Verknüpfung &lösen"), QStringLiteral("Markierte Verknüpfung lösen"));
    BBAuto = ui::MakeKnopf(this, "BBAuto", QString(), QStringLiteral("Alle Felder automatisch verknüpfen"));
    BBClear = ui::MakeKnopf(this, "BBClear", QStringLiteral("       Alle l&ösen       "), QStringLiteral("Alle Verknüpfungen lösen"));
    ChBoxASCII = new QCheckBox(QStringLiteral("ASCII -> ANSI - Konvertierung durchführen"), this);
    ChBoxASCII->setObjectName(QStringLiteral("ChBoxASCII"));
    ChBoxASCII->setToolTip(QStringLiteral("ASCII-Zeichensatz (DOS) in den ANSI-Zeichensatz konvertieren"));
    ChBoxUseSteuersatz = new QCheckBox(QStringLiteral("Steuerdatensatz importieren"), this);
    ChBoxUseSteuersatz->setObjectName(QStringLiteral("ChBoxUseSteuersatz"));
    ChBoxUseSteuersatz->setToolTip(QStringLiteral("Steuerdatensatz (1. Zeile) als Adressdatensatz importieren"));
    // Both boxes stay disabled until FormShow enables them; the texts of BBAuto and BBOk are also
    // set there.
    ChBoxASCII->setEnabled(false);
    ChBoxUseSteuersatz->setEnabled(false);
    BBOpen = ui::MakeKnopf(this, "BBOpen", QStringLiteral(" ISD-&Öffnen..."), QStringLiteral("Verknüpfungsschema öffnen"));
    BBSave = ui::MakeKnopf(this, "BBSave", QStringLiteral("ISD-&Speichern..."), QStringLiteral("Verknüpfungsschema speichern"));
    BBOk = ui::MakeKnopf(this, "BBOk", QString(), QStringLiteral("Import ausführen"));
    BBOk->setDefault(true);
    BBCancel = ui::MakeKnopf(this, "BBCancel", QStringLiteral(" &Abbrechen"), QStringLiteral("Import abbrechen"));
    BBHelp = ui::MakeKnopf(this, "BBHelp", QStringLiteral("  &Hilfe...      "), QStringLiteral("Hilfedialog starten"));

    auto* g = new QGridLayout(this);
    auto* label1 = new QLabel(QStringLiteral("Importfelder:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Datenbankfelder:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label3 = new QLabel(QStringLiteral("Verknüpfungsschema:    [<xxx>   Importfeld = <xxx>   DB-Feld]"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    g->addWidget(label1, 0, 0);
    g->addWidget(label2, 0, 1);
    g->addWidget(ListBoxImp, 1, 0);
    g->addWidget(ListBoxDB, 1, 1);
    auto* mitte = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(BBVkn), static_cast<QWidget*>(BBVknLoesen), static_cast<QWidget*>(BBAuto),
                       static_cast<QWidget*>(BBClear)})
        mitte->addWidget(w);
    g->addLayout(mitte, 2, 0, 1, 2);
    g->addWidget(label3, 3, 0, 1, 2);
    g->addWidget(ListBoxVkn, 4, 0, 1, 2);
    g->addWidget(ChBoxASCII, 5, 0);
    g->addWidget(ChBoxUseSteuersatz, 5, 1);
    auto* unten = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(BBOpen), static_cast<QWidget*>(BBSave), static_cast<QWidget*>(BBOk),
                       static_cast<QWidget*>(BBCancel), static_cast<QWidget*>(BBHelp)})
        unten->addWidget(w);
    g->addLayout(unten, 6, 0, 1, 2);
    resize(760, 560);

    // One handler serves all three lists, since SetButtons reads the state of all of them and does
    // not need to know which one changed.
    for (QListWidget* l : {ListBoxImp, ListBoxDB, ListBoxVkn})
        connect(l, &QListWidget::itemSelectionChanged, this, [this] { ListBoxImpClick(); });
    connect(BBVkn, &QPushButton::clicked, this, [this] { BBVknClick(); });
    connect(BBVknLoesen, &QPushButton::clicked, this, [this] { BBVknLoesenClick(); });
    connect(BBAuto, &QPushButton::clicked, this, [this] { BBAutoClick(); });
    connect(BBClear, &QPushButton::clicked, this, [this] { BBClearClick(); });
    connect(BBOpen, &QPushButton::clicked, this, [this] { BBOpenClick(); });
    connect(BBSave, &QPushButton::clicked, this, [this] { BBSaveClick(); });
    connect(BBOk, &QPushButton::clicked, this, [this] { BBOkClick(); });
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(630); });
    connect(ChBoxUseSteuersatz, &QCheckBox::toggled, this, [this] { ChBoxUseSteuersatzClick(); });
}

// First line of a schema file. BBSaveClick writes it and BBOpenClick compares it for equality, so
// changing the text makes files saved earlier invalid.
QString TImportF::SchemaKopf(TransferArt art)
{
    return QStringLiteral("Importschema %1 <xxx> Field = <xxx> Field").arg(QLatin1String(kSchemaNamen[int(art)]));
}

// Refills the free columns without looking at ListBoxVkn, so it belongs before any linking;
// otherwise a linked column would be offered a second time.
void TImportF::SetSpalten(const QStringList& namen)
{
    m_spalten = namen;
    ListBoxImp->clear();
    for (qsizetype i = 0; i < namen.size(); ++i) {
        auto* it = new QListWidgetItem(spaltenText(int(i), namen[i]));
        // The position in namen becomes the column number and, in BBOkClick, the index into the
        // import table.
        it->setData(Nummer, int(i));
        it->setData(Name, namen[i]);
        ListBoxImp->addItem(it);
    }
}

void TImportF::showEvent(QShowEvent* event)
{
    // The set-up runs on the first show only. A second run would refill ListBoxDB with all fields,
    // including those already held by a link.
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TImportF::FormShow()
{
    // Pulls a window back that starts left of or above the origin, leaving the other coordinate
    // alone: (-8, 40) becomes (0, 40).
    if (x() < 0 || y() < 0)
        move(std::max(0, x()), std::max(0, y()));
    // Clears the flag for all four kinds, so that after cancelling none of them counts as
    // confirmed; BBOkClick sets it again for Art alone.
    for (TransferArt a : {TransferArt::Adressen, TransferArt::Termine, TransferArt::Aufgaben, TransferArt::Notizen})
        ArtDaten(a).importEinstellung->Ok = false;
    ListBoxDB->clear();
    for (const DBFeld& f : dbFelder(Art)) {
        auto* it = new QListWidgetItem(feldText(f.nr, f.feld, f.caption));
        it->setData(Nummer, f.nr);
        it->setData(Name, f.feld);
        it->setData(Caption, f.caption);
        ListBoxDB->addItem(it);
    }
    BBAuto->setText(QStringLiteral("     Automatisch     \n     v&erknüpfen     "));
    BBOk->setText(QStringLiteral("&Weiter\n mit Import "));
    ChBoxASCII->setEnabled(true);
    ChBoxUseSteuersatz->setEnabled(true);
    SetButtons();
    SetCaption();
}

void TImportF::SetCaption()
{
    // The control record is counted when it is to be imported as data: one record with the box
    // ticked gives 2 and the plural title.
    const int n = AnzahlDatensaetze + (ChBoxUseSteuersatz->isChecked() ? 1 : 0);
    setWindowTitle(TitelText + QStringLiteral("   (") + QString::number(n)
                   + (n == 1 ? QStringLiteral(" Importdatensatz)") : QStringLiteral(" Importdatensätze)")));
}

void TImportF::ChBoxUseSteuersatzClick()
{
    SetCaption();
}

void TImportF::SetButtons()
{
    // A list can keep a current item that is no longer selected, so both are tested before a
    // button is enabled.
    BBVkn->setEnabled(ListBoxImp->currentItem() && ListBoxImp->currentItem()->isSelected() && ListBoxDB->currentItem()
                      && ListBoxDB->currentItem()->isSelected());
    BBVknLoesen->setEnabled(ListBoxVkn->currentItem() && ListBoxVkn->currentItem()->isSelected());
    const bool links = ListBoxVkn->count() > 0;
    BBOk->setEnabled(links);
    BBClear->setEnabled(links);
    BBSave->setEnabled(links);
}

void TImportF::ListBoxImpClick()
{
    SetButtons();
}

// Keeps the list ascending by Nummer by inserting before the first item whose number is not
// smaller. With 0, 2 and 5 in the list, 3 stops at position 2 and lands before 5.
void TImportF::einsortieren(QListWidget* list, QListWidgetItem* item)
{
    const int nr = item->data(Nummer).toInt();
    int pos = 0;
    while (pos < list->count() && list->item(pos)->data(Nummer).toInt() < nr)
        ++pos;
    list->insertItem(pos, item);
}

// Takes a free column and a free field out of their lists and deletes both items, so the caller's
// pointers are invalid afterwards. Everything loese() needs to rebuild them is copied into the new
// row first.
void TImportF::link(QListWidgetItem* spalte, QListWidgetItem* feld)
{
    // The row reads like "<003>   Ort = <007>   City  {Stadt}". BBSaveClick writes this text
    // unchanged and BBOpenClick takes it apart again.
    auto* v = new QListWidgetItem(spalte->text() + QStringLiteral(" = ") + feld->text());
    v->setData(Nummer, spalte->data(Nummer));
    v->setData(Name, spalte->data(Name));
    v->setData(FeldNummer, feld->data(Nummer));
    v->setData(Caption, feld->data(Name)); // the field's name
    v->setData(Qt::UserRole + 10, feld->data(Caption));
    ListBoxVkn->addItem(v);
    delete ListBoxImp->takeItem(ListBoxImp->row(spalte));
    delete ListBoxDB->takeItem(ListBoxDB->row(feld));
}

// Reverses link(): both items are rebuilt from the data in the row and go back to their numbered
// places. A row that does not exist is ignored.
void TImportF::loese(int row)
{
    QListWidgetItem* v = ListBoxVkn->takeItem(row);
    if (!v)
        return;
    auto* spalte = new QListWidgetItem(spaltenText(v->data(Nummer).toInt(), v->data(Name).toString()));
    spalte->setData(Nummer, v->data(Nummer));
    spalte->setData(Name, v->data(Name));
    einsortieren(ListBoxImp, spalte);
    const QString caption = v->data(Qt::UserRole + 10).toString();
    // Here the role Caption yields the field's name, as link() stored it; the real caption was
    // read from Qt::UserRole + 10 just above.
    auto* feld = new QListWidgetItem(feldText(v->data(FeldNummer).toInt(), v->data(Caption).toString(), caption));
    feld->setData(Nummer, v->data(FeldNummer));
    feld->setData(Name, v->data(Caption));
    feld->setData(Caption, caption);
    einsortieren(ListBoxDB, feld);
    delete v;
}

void TImportF::BBVknClick()
{
    QListWidgetItem* s = ListBoxImp->currentItem();
    QListWidgetItem* f = ListBoxDB->currentItem();
    if (s && f)
        link(s, f);
    // Adding a row to ListBoxVkn selects nothing and so raises no selection signal there; the
    // buttons that depend on its count need this explicit call.
    SetButtons();
}

void TImportF::BBVknLoesenClick()
{
    if (ListBoxVkn->currentRow() >= 0)
        loese(ListBoxVkn->currentRow());
    SetButtons();
}

void TImportF::BBClearClick()
{
    if (ui::MessageDlg(QStringLiteral("Sollen jetzt alle Verknüpfungen gelöst werden?"), ui::MsgKind::Confirmation,
                       ui::BtnYes | ui::BtnNo)
        != ui::mrYes)
        return;
    // Each call removes row 0 and the rest move up, so the loop ends with an empty list and all
    // columns and fields free again.
    while (ListBoxVkn->count() > 0)
        loese(0);
    SetButtons();
}

// Searches the free columns only, ignoring case; a linked column is no longer in ListBoxImp and
// gives nullptr. If several share a name, the rest stay available for later calls.
QListWidgetItem* TImportF::spalteNamens(const QString& name) const
{
    // The lowest column number first.
    QListWidgetItem* best = nullptr;
    for (int i = 0; i < ListBoxImp->count(); ++i) {
        QListWidgetItem* it = ListBoxImp->item(i);
        if (it->data(Name).toString().compare(name, Qt::CaseInsensitive) == 0
            && (!best || it->data(Nummer).toInt() < best->data(Nummer).toInt()))
            best = it;
    }
    return best;
}

// Returns nullptr for a field that is already linked, because link() has taken it out of
// ListBoxDB. The automatic passes use this to skip such fields.
QListWidgetItem* TImportF::feldNr(int nr) const
{
    for (int i = 0; i < ListBoxDB->count(); ++i)
        if (ListBoxDB->item(i)->data(Nummer).toInt() == nr)
            return ListBoxDB->item(i);
    return nullptr;
}

// Links each free field to a free column with the same name and returns the number of new links.
// Existing links stay as they are.
int TImportF::AutoLinkNamen()
{
    int n = 0;
    for (const DBFeld& f : dbFelder(Art)) {
        QListWidgetItem* feld = feldNr(f.nr);
        QListWidgetItem* spalte = feld ? spalteNamens(f.feld) : nullptr;
        if (feld && spalte) {
            link(spalte, feld);
            ++n;
        }
    }
    return n;
}

// Second automatic pass: looks for columns named like a field's caption instead of the field
// itself, and returns the number of new links.
int TImportF::AutoLinkCaptions()
{
    const std::vector<DBFeld> felder = dbFelder(Art);
    // The work lines as the pass reads them: the field line that first
    // holds the caption's text wins, as it always did.
    QStringList arbeit;
    // One work line per field in the same order as felder, so index w below addresses both lists.
    for (const DBFeld& f : felder)
        arbeit << u'<' + IntToZeroPadded(f.nr, 3) + QStringLiteral(">   ") + f.feld + QStringLiteral(" = ")
                      + feldText(f.nr, f.feld, f.caption);
    int n = 0;
    for (const DBFeld& f : felder) {
        if (f.caption.isEmpty())
            continue;
        QListWidgetItem* spalte = spalteNamens(f.caption);
        if (!spalte)
            continue;
        for (qsizetype w = 0; w < arbeit.size(); ++w) {
            if (!arbeit[w].contains(f.caption))
                continue;
            QListWidgetItem* feld = feldNr(felder[std::size_t(w)].nr);
            if (feld) {
                link(spalte, feld);
                ++n;
            }
            break;
        }
    }
    return n;
}

void TImportF::BBAutoClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int n = 0;
    // Field names go first and captions get what is left, so a column that fits a name is not used
    // up by a caption.
    n += AutoLinkNamen();
    n += AutoLinkCaptions();
    // The normal cursor must be back before the message box opens, since that waits for the user.
    QApplication::restoreOverrideCursor();
    if (n == 0)
        ui::MessageDlg(QStringLiteral("Es wurde keine Übereinstimmung gefunden."), ui::MsgKind::Information, ui::BtnOk);
    SetButtons();
}

void TImportF::BBOpenClick()
{
    const TransferArtDaten& d = ArtDaten(Art);
    const int index = ImportPfadIndex(Art, QStringLiteral("ISDSchema"));
    const QString datei = ui::dialogs().openFileName(this, QStringLiteral("Import-Schemadatei öffnen"),
                                                     OrdnerVon(PfadVon(*d.importPfad, index)), kFilter);
    if (datei.isEmpty())
        return;
    QStringList zeilen;
    if (!LeseTextZeilen(datei, zeilen)) {
        ui::MessageDlg(FehlercodeText(4440, QDir::toNativeSeparators(datei) + QStringLiteral("\rkonnte nicht geöffnet werden.")),
                       ui::MsgKind::Error, ui::BtnOk);
        SetButtons();
        return;
    }
    // The path is stored as soon as the file could be read, before its header is checked, so it is
    // kept even if the file turns out not to be a schema.
    SetzePfad(*d.importPfad, index, datei);
    bool gueltig = false;
    // The header of any of the four kinds is accepted. With a file of another kind, a line links
    // only if its field text also occurs in the current field list.
    for (TransferArt a : {TransferArt::Adressen, TransferArt::Termine, TransferArt::Aufgaben, TransferArt::Notizen})
        gueltig = gueltig || (!zeilen.isEmpty() && zeilen.first() == SchemaKopf(a));
    if (!gueltig) {
        ui::MessageDlg(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(datei) + QStringLiteral("\rist keine gültige Import-Schemadatei."),
                       ui::MsgKind::Error, ui::BtnOk);
        SetButtons();
        return;
    }
    zeilen.removeFirst();
    // "<ccc>   column = <fff>   field  {caption}": the last " = <fff>   " ends the column.
    static const QRegularExpression form(QStringLiteral("^<(\\d{3})>   (.*) = (<\\d{3}>   .*)$"));
    // Links from the file are added to those already present; lines that do not fit the pattern or
    // whose column or field is not free are skipped.
    int n = 0;
    for (const QString& z : zeilen) {
        const QRegularExpressionMatch m = form.match(z);
        if (!m.hasMatch())
            continue;
        // The column is found by name, and the number saved with it is ignored, so the schema
        // still fits when the columns come in another order. The field must match in number, name
        // and caption.
        QListWidgetItem* spalte = spalteNamens(m.captured(2));
        QListWidgetItem* feld = nullptr;
        for (int i = 0; i < ListBoxDB->count(); ++i)
            if (ListBoxDB->item(i)->text() == m.captured(3))
                feld = ListBoxDB->item(i);
        if (spalte && feld) {
            link(spalte, feld);
            ++n;
        }
    }
    if (n == 0)
        ui::MessageDlg(QStringLiteral("Die Import-Schemadatei  \"") + QFileInfo(datei).fileName()
                           + QStringLiteral("\"  konnte keine gültige Verknüpfung erstellen."),
                       ui::MsgKind::Information, ui::BtnOk);
    SetButtons();
}

void TImportF::BBSaveClick()
{
    const int index = ExportPfadIndex(TransferArt::Adressen, QStringLiteral("ISDSchema"));
    const QString datei = ui::dialogs().saveFileName(this, QStringLiteral("Import-Schemadatei speichern unter"),
                                                     OrdnerVon(PfadVon(ExportPfad, index)), kFilter);
    if (datei.isEmpty())
        return;
    QStringList zeilen{SchemaKopf(Art)};
    for (int i = 0; i < ListBoxVkn->count(); ++i)
        zeilen << ListBoxVkn->item(i)->text();
    const QString anzeige = QDir::toNativeSeparators(datei);
    // Must be asked before writing, because afterwards the file exists in either case; the answer
    // also decides the layout of the success message.
    const bool gab = QFile::exists(datei);
    if (gab && ui::MessageDlg(QStringLiteral("Soll die existierende Schemadatei  \r") + anzeige + QStringLiteral("\rersetzt werden?"),
                              ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel)
                   != ui::mrYes)
        return;
    if (!SchreibeTextZeilen(datei, zeilen)) {
        ui::MessageDlg(FehlercodeText(4450, anzeige + QStringLiteral("  konnte nicht erstellt werden.")), ui::MsgKind::Error,
                       ui::BtnOk);
        return;
    }
    ui::MessageDlg(anzeige + (gab ? QStringLiteral("\rwurde erfolgreich erstellt.") : QStringLiteral("  wurde erfolgreich erstellt.")),
                   ui::MsgKind::Information, ui::BtnOk);
    // Reached only after a successful write, so a cancelled or failed save leaves the stored path
    // unchanged.
    SetzePfad(ExportPfad, index, datei);
}

void TImportF::BBOkClick()
{
    // The required field counts as missing while it is still in ListBoxDB, since linking would
    // have removed it. The dialog then stays open and no setting has been touched.
    const QString pflicht = QLatin1String(kPflicht[int(Art)]);
    for (int i = 0; i < ListBoxDB->count(); ++i)
        if (ListBoxDB->item(i)->data(Name).toString().compare(pflicht, Qt::CaseInsensitive) == 0) {
            ui::MessageDlg(QStringLiteral("Mindestens das Datenbankfeld ") + pflicht.toUpper()
                               + QStringLiteral("\rmuss im Verknüpfungsschema enthalten sein,\rum einen korrekten "
                                                "Importvorgang durchzuführen zu können."),
                           ui::MsgKind::Information, ui::BtnOk);
            return;
        }
    const TransferArtDaten& d = ArtDaten(Art);
    d.importEinstellung->Ok = true;
    TEintraege& tabelle = *d.importFelder;
    // Entries of an earlier import are emptied first; a column without a link therefore ends with
    // Auswahl false and no field.
    for (TEintrag& e : tabelle) {
        e.Caption.clear();
        e.Feld.clear();
        e.Auswahl = false;
    }
    for (int i = 0; i < ListBoxVkn->count(); ++i) {
        const QListWidgetItem* v = ListBoxVkn->item(i);
        const std::size_t nr = std::size_t(v->data(Nummer).toInt());
        // The table grows up to the highest linked column number and is not shortened here: column
        // 5 with 3 entries present extends it to 6.
        if (nr >= tabelle.size())
            tabelle.resize(nr + 1);
        tabelle[nr].Auswahl = true;
        tabelle[nr].Caption = v->data(Name).toString();
        tabelle[nr].Feld = v->data(Caption).toString();
    }
    d.importEinstellung->ASCIIKonvertierung = ChBoxASCII->isChecked();
    d.importEinstellung->UseSteuersatz = ChBoxUseSteuersatz->isChecked();
    accept();
}

// F1 opens the same help topic as BBHelp and goes no further; other keys go to QDialog, which
// among other things closes the dialog on Escape.
void TImportF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(630);
        return;
    }
    QDialog::keyPressEvent(event);
}
