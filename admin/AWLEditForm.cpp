/*
 * Lets the user edit one pick list in a modal dialog and, on request, fill it with the values
 * found in a database column. The list box is the working copy: handlers change its rows and then
 * call SetStates, and the caller's list is written in BBOkClick. Insertions by adding, automatic
 * building and initial loading take their row from einfuegePosition, which keeps a sorted list in
 * order. Automatic building runs from datenbankWerte through AutoListeAusWerten and a confirmation
 * dialog before rows are added. Two settings fixed at construction steer the rest: Sortiert
 * decides the placing of entries, and a non-empty DBFeld allows automatic building but blocks
 * moving rows.
 */
#include "admin/AWLEditForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ModalOeffner.h"
#include "core/TabellenSpalten.h"
#include "core/shared/SharedStrings.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/ListenZiehen.h"

namespace {

// Ignores case, so "Bonn" counts as present when the list holds "BONN". The duplicate question in
// BBAddClick and both steps of automatic building rely on this same test.
bool enthaelt(const QStringList& liste, const QString& text)
{
    return liste.contains(text, Qt::CaseInsensitive);
}

// Gives std::upper_bound a plain function to call; einfuegePosition needs the same order here as
// the one the rows already stand in.
bool kleiner(const QString& a, const QString& b)
{
    return ListenKleiner(a, b);
}

// Raises a to z only and leaves umlauts as they are: "Köln" becomes "KöLN". Used for the text of
// the duplicate question, not for the stored entry.
QString asciiUpper(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return text;
}

// Both arrays are indexed by DatenArt and must stay in the same order: kTabellen picks the table
// the column names are checked against, kTabelle the one the statement reads.
const char* const kTabelle[] = {"krdaten.db", "mvtermin.db", "mvtask.db", "mvnote.db"};
const TTabelle kTabellen[] = {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen};

// The federal-state source of list 26: 0 the column, 1..3 the built-in lists; -1 cancelled.
int bundeslandWahl(QWidget* owner)
{
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("TBundeslandAuswahlF"));
    dlg.setWindowTitle(QStringLiteral("Einträge für Liste BUNDESLAND erstellen"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* box = new QComboBox(&dlg);
    box->setObjectName(QStringLiteral("ComboBox1"));
    // The position of each text is the return value, and datenbankWerte acts on that number.
    // Reordering these lines would build the wrong list.
    box->addItems({QStringLiteral("Liste aus den Einträgen des Datenbankfeldes BUNDESLAND erstellen"),
                   QStringLiteral("Liste der Deutschen Bundesländer erstellen"),
                   QStringLiteral("Liste der Österreichischen Bundesländer erstellen"),
                   QStringLiteral("Liste der Schweizer Kantone erstellen")});
    layout->addWidget(box);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dlg);
    ok->setObjectName(QStringLiteral("BBOk"));
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), &dlg);
    abbrechen->setObjectName(QStringLiteral("BBCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(abbrechen, &QPushButton::clicked, &dlg, &QDialog::reject);
    // ModalStatus is passed both as the state during the dialog and as the one after it, so this
    // question keeps the number of the editor that opened it.
    if (ZeigeModal(dlg, owner, ModalStatus, ModalStatus) != QDialog::Accepted)
        return -1;
    return box->currentIndex();
}

// Shows the found entries for review; true on OK.
bool bestaetige(QWidget* owner, const QString& caption, const QStringList& eintraege, int modal)
{
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("TAWLAutoEditF"));
    dlg.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dlg);
    auto* liste = new QListWidget(&dlg);
    liste->setObjectName(QStringLiteral("ListBox1"));
    liste->addItems(eintraege);
    // Sorts the display alone. The caller goes on to insert from its own list, so OK accepts all
    // found entries and the row order here has no effect on the result.
    liste->sortItems();
    layout->addWidget(liste);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dlg);
    ok->setObjectName(QStringLiteral("BBOk"));
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), &dlg);
    abbrechen->setObjectName(QStringLiteral("BBCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);
    auto* status = new QStatusBar(&dlg);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->showMessage(QStringLiteral(" %1  Einträge automatisch erstellt").arg(eintraege.size()));
    layout->addWidget(status);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(abbrechen, &QPushButton::clicked, &dlg, &QDialog::reject);
    // Read before the dialog opens and passed as the state to follow it, so that the editor's own
    // number applies again afterwards.
    const int vorher = ModalStatus;
    return ZeigeModal(dlg, owner, modal, vorher) == QDialog::Accepted;
}

} // namespace

// The constructor calls this with sortiert false to drop empty rows without sorting; BBOkClick
// calls it with the list's real setting.
QStringList AuswahllisteNachOK(const QStringList& zeilen, bool sortiert)
{
    QStringList ergebnis = zeilen;
    // A null QString equals an empty one in Qt, so this removes rows with no text at all. A row
    // holding just spaces stays.
    ergebnis.removeAll(QString());
    if (sortiert)
        SortiereListe(ergebnis);
    return ergebnis;
}

// Keeps the order of first appearance and the first spelling: "Ulm", "", "ULM", "Bonn" gives
// "Ulm", "Bonn".
QStringList AutoListeAusWerten(const QStringList& werte, int listNr)
{
    QStringList ergebnis;
    for (QString w : werte) {
        // Must come before the test below: two addresses in one street become equal once the
        // number is gone, and a value left empty by it is dropped.
        if (listNr == 14)
            w = StripHausnummer(w);
        if (!w.isEmpty() && !enthaelt(ergebnis, w))
            ergebnis << w;
    }
    return ergebnis;
}

// Keeps a reference to liste, not a copy, so the caller's list must outlive the dialog. datenArt
// is clamped to 0..3 because it later indexes the table arrays without another check.
TAWLEditF::TAWLEditF(QWidget* owner, QStringList& liste, int listNr, int datenArt, bool sortiert,
                     const QString& eintragName, const QString& eingabeLabel, const QString& dbFeld)
    : TAdminDialog(owner, "TAWLEditF", QStringLiteral(" Auswahlliste bearbeiten"), 460)
    , ListNr(listNr)
    , DatenArt(std::clamp(datenArt, 0, 3))
    , Sortiert(sortiert)
    , EintragName(eintragName)
    , EingabeLabel(eingabeLabel)
    , DBFeld(dbFeld)
    , m_liste(liste)
{
    auto* layout = new QGridLayout(this);
    ListBox1 = Liste("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setMinimumSize(280, 320);
    // The list spans grid rows 0 to 7 beside the six buttons in rows 0 to 5; the bottom buttons in
    // row 8 and the status bar in row 9 depend on that span.
    layout->addWidget(ListBox1, 0, 0, 8, 1);
    BBAdd = Knopf("BBAdd", QStringLiteral("&Hinzufügen..."));
    BBEdit = Knopf("BBEdit", QStringLiteral("&Bearbeiten..."));
    BBDelete = Knopf("BBDelete", QStringLiteral("&Löschen"));
    BBUp = Knopf("BBUp", QStringLiteral("Nach &oben"));
    BBDown = Knopf("BBDown", QStringLiteral("Nach &unten"));
    BBCreateList = Knopf("BBCreateList", QStringLiteral("&Liste automatisch\nerstellen..."));
    int zeile = 0;
    for (QPushButton* b : {BBAdd, BBEdit, BBDelete, BBUp, BBDown, BBCreateList})
        layout->addWidget(b, zeile++, 1);
    BBOk = Knopf("BBOk", QStringLiteral("&OK"));
    // Knopf switches autoDefault off for its buttons, so the default button has to be named here
    // for Enter to reach OK.
    BBOk->setDefault(true);
    BBCancel = Knopf("BBCancel", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BBHelp", QStringLiteral("&Hilfe"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    for (QPushButton* b : {BBOk, BBCancel, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe, 8, 0, 1, 2);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1, 9, 0, 1, 2);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PMAWL"));
    QAction* pmiAdd = popup->addAction(EintragName + QStringLiteral(" &hinzufügen"));
    QAction* pmiEdit = popup->addAction(EintragName + QStringLiteral(" &bearbeiten"));
    QAction* pmiDelete = popup->addAction(EintragName + QStringLiteral(" &löschen"));
    popup->addSeparator();
    QAction* pmiUp = popup->addAction(QStringLiteral("Nach &oben"));
    QAction* pmiDown = popup->addAction(QStringLiteral("Nach &unten"));
    popup->addSeparator();
    QAction* leeren = popup->addAction(QStringLiteral("Alle Einträge der Auswahlliste l&öschen"));
    leeren->setObjectName(QStringLiteral("pmiListeloeschen1"));
    QAction* erstellen = popup->addAction(QStringLiteral("Auswahlliste automatisch erstellen"));
    erstellen->setObjectName(QStringLiteral("pmiListeerstellen1"));
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu items take over the state of their buttons at the moment the menu opens, so
    // SetStates has no need to know them. Clearing the list has no button and depends on the row
    // count instead.
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& p) {
        pmiAdd->setEnabled(BBAdd->isEnabled());
        pmiEdit->setEnabled(BBEdit->isEnabled());
        pmiDelete->setEnabled(BBDelete->isEnabled());
        pmiUp->setEnabled(BBUp->isEnabled());
        pmiDown->setEnabled(BBDown->isEnabled());
        leeren->setEnabled(ListBox1->count() > 0);
        erstellen->setEnabled(BBCreateList->isEnabled());
        popup->popup(ListBox1->mapToGlobal(p));
    });
    connect(pmiAdd, &QAction::triggered, this, &TAWLEditF::BBAddClick);
    connect(pmiEdit, &QAction::triggered, this, &TAWLEditF::BBEditClick);
    connect(pmiDelete, &QAction::triggered, this, &TAWLEditF::BBDeleteClick);
    connect(pmiUp, &QAction::triggered, this, &TAWLEditF::BBUpClick);
    connect(pmiDown, &QAction::triggered, this, &TAWLEditF::BBDownClick);
    connect(leeren, &QAction::triggered, this, &TAWLEditF::pmiListeloeschen1Click);
    connect(erstellen, &QAction::triggered, this, &TAWLEditF::BBCreateListClick);
    connect(BBAdd, &QPushButton::clicked, this, &TAWLEditF::BBAddClick);
    connect(BBEdit, &QPushButton::clicked, this, &TAWLEditF::BBEditClick);
    // BBEditClick finds its row through the selection, so the item passed by the signal is not
    // needed.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BBEditClick(); });
    connect(BBDelete, &QPushButton::clicked, this, &TAWLEditF::BBDeleteClick);
    connect(BBUp, &QPushButton::clicked, this, &TAWLEditF::BBUpClick);
    connect(BBDown, &QPushButton::clicked, this, &TAWLEditF::BBDownClick);
    connect(BBCreateList, &QPushButton::clicked, this, &TAWLEditF::BBCreateListClick);
    connect(BBOk, &QPushButton::clicked, this, &TAWLEditF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Covers changes of the selection. Inserting a row or changing its text need not emit this
    // signal, which is why the handlers also call SetStates themselves.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TAWLEditF::SetStates);
    // Brings the list box's key presses to eventFilter before the list box handles them, for the
    // Insert and Delete keys.
    ListBox1->installEventFilter(this);
    auto* ziehen = new ui::ListenZiehen(
        this, [this](QListWidget*, int zeile, QListWidget*, int zielZeile) { DragDrop(zeile, zielZeile); });
    ziehen->Verbinde(ListBox1, ListBox1);
    // Lists filled from a column keep their order; a drag moves one row.
    ziehen->SetErlaubt([this](QListWidget*) { return DBFeld.isEmpty() && ListBox1->selectedItems().size() == 1; });

    // The list as it stands; a sorted list shown in its order.
    const QStringList eintraege = Sortiert ? AuswahllisteNachOK(liste, false) : liste;
    for (const QString& e : eintraege)
        ListBox1->insertItem(einfuegePosition(e, -1), e);
    // Set once, because DBFeld cannot change afterwards and SetStates does not touch this button.
    BBCreateList->setEnabled(!DBFeld.isEmpty());
    // Nothing has been selected yet, so no signal has set the buttons and the status bar; this
    // call gives them their first state.
    SetStates();
}

// Runs while the TAWLEditF part of the object still exists. The base destructor makes the same
// call later, when that part is gone.
TAWLEditF::~TAWLEditF()
{
    ui::FensterAbbau(this);
}

// Reads the rows afresh from the list box on each call, so a loop that inserts entries sees those
// it has just added.
QStringList TAWLEditF::Eintraege() const
{
    QStringList zeilen;
    for (int i = 0; i < ListBox1->count(); ++i)
        zeilen << ListBox1->item(i)->text();
    return zeilen;
}

// Unsorted: the row vorZeile, or the end when it is -1. Sorted: vorZeile is ignored and the text
// goes behind the last entry not greater than it, so "Dresden" between "Berlin" and "Hamburg" gets
// row 1. The binary search expects the rows to be in ListenKleiner order.
int TAWLEditF::einfuegePosition(const QString& text, int vorZeile) const
{
    if (!Sortiert)
        return vorZeile >= 0 ? vorZeile : ListBox1->count();
    const QStringList zeilen = Eintraege();
    return int(std::upper_bound(zeilen.begin(), zeilen.end(), text, kleiner) - zeilen.begin());
}

// Derives button states and status text from the list box alone, so it can be called at any time
// and as often as needed. Call it after every change to the rows.
void TAWLEditF::SetStates()
{
    const auto gewaehlt = ListBox1->selectedItems();
    const int n = ListBox1->count();
    // Stays -1 unless exactly one row is selected, which keeps both move buttons off for a
    // multiple selection.
    const int row = gewaehlt.size() == 1 ? ListBox1->row(gewaehlt.first()) : -1;
    const bool schiebbar = DBFeld.isEmpty() && gewaehlt.size() == 1;
    BBEdit->setEnabled(gewaehlt.size() == 1);
    BBDelete->setEnabled(!gewaehlt.isEmpty());
    BBUp->setEnabled(schiebbar && row > 0);
    // With three rows the last is row 2, and 2 < 2 is false, so it cannot move down; row 0
    // likewise fails the test for moving up.
    BBDown->setEnabled(schiebbar && row >= 0 && row < n - 1);
    // SelectedRow gives -1 without a selection, so the status bar then shows entry number 0;
    // otherwise rows are counted from 1.
    const int nr = SelectedRow(ListBox1);
    StatusBar1->showMessage(QStringLiteral(" %1  %2     Eintrag-Nr.:  %3     Listensortierung:  %4")
                                .arg(n)
                                .arg(n == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"))
                                .arg(nr + 1)
                                .arg(Sortiert ? QStringLiteral("gewartet") : QStringLiteral("nicht gewartet")));
}

void TAWLEditF::BBAddClick()
{
    const auto antwort = ui::dialogs().inputText(this, QStringLiteral(" ") + EintragName + QStringLiteral(" hinzufügen"),
                                                 EingabeLabel + QStringLiteral(":"), QString());
    // A cancelled input gives no value and an empty one is refused here, so neither adds a row.
    if (!antwort || antwort->isEmpty())
        return;
    // A duplicate is allowed, but needs an explicit Yes; No, Cancel or closing the question leaves
    // the list unchanged.
    if (enthaelt(Eintraege(), *antwort) &&
        ui::MessageDlg(QStringLiteral("Der Eintrag  %1  existiert bereits.\rSoll der Eintrag trotzdem übernommen werden?")
                           .arg(asciiUpper(*antwort)),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes)
        return;
    // In an unsorted list the new entry goes above the selected row, or to the end when none is
    // selected. The position must be taken before inserting, since it depends on the present rows
    // and selection.
    const int pos = einfuegePosition(*antwort, SelectedRow(ListBox1));
    ListBox1->insertItem(pos, *antwort);
    SelectRow(ListBox1, pos);
    SetStates();
}

// Reached by button, menu and double click, so it checks for a single selected row itself instead
// of relying on the button being enabled.
void TAWLEditF::BBEditClick()
{
    const auto gewaehlt = ListBox1->selectedItems();
    if (gewaehlt.size() != 1)
        return;
    QListWidgetItem* item = gewaehlt.first();
    const auto antwort = ui::dialogs().inputText(this, QStringLiteral(" ") + EintragName + QStringLiteral(" bearbeiten"),
                                                 EingabeLabel + QStringLiteral(":"), item->text());
    // Unlike in BBAddClick, an empty answer is accepted: the row is blanked and then dropped by
    // AuswahllisteNachOK on OK.
    if (!antwort)
        return;
    // Changes the text in place without moving the row, even in a sorted list, and without asking
    // about duplicates. The sorting step on OK settles the final order.
    item->setText(*antwort);
    SetStates();
}

void TAWLEditF::BBDeleteClick()
{
    // Holds a copy of the item pointers, so deleting the items does not disturb the list being
    // walked.
    auto gewaehlt = ListBox1->selectedItems();
    if (gewaehlt.isEmpty())
        return;
    if (gewaehlt.size() > 1) {
        if (ui::MessageDlg(QStringLiteral("Die markierten %1 Einträge wirklich löschen?").arg(gewaehlt.size()),
                           ui::MsgKind::Confirmation, ui::BtnOk | ui::BtnCancel) == ui::mrOk)
            qDeleteAll(gewaehlt);
    } else if (ui::MessageDlg(EintragName + QStringLiteral(" \"") + gewaehlt.first()->text() +
                                  QStringLiteral("\" wirklich löschen?"),
                              ui::MsgKind::Confirmation, ui::BtnOk | ui::BtnCancel) == ui::mrOk) {
        // Deleting a QListWidgetItem also removes it from its list box, so no takeItem is needed;
        // the same holds for qDeleteAll above.
        delete gewaehlt.first();
    }
    // Runs after a cancelled question too, so no row is left selected either way.
    ListBox1->clearSelection();
    SetStates();
}

// Empties the working copy only; leaving the dialog with Cancel still keeps the caller's list as
// it was.
void TAWLEditF::pmiListeloeschen1Click()
{
    if (ui::MessageDlg(QStringLiteral("Soll jetzt der gesamte Inhalt der Liste gelöscht werden?"),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel) == ui::mrYes)
        ListBox1->clear();
    SetStates();
}

// Moves the selected row by schritt, -1 for up and 1 for down. The checks repeat those of
// SetStates, so a call that does not come through an enabled button is handled too.
void TAWLEditF::verschiebe(int schritt)
{
    if (!DBFeld.isEmpty())
        return;
    const auto gewaehlt = ListBox1->selectedItems();
    if (gewaehlt.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Es ist kein Eintrag zum Verschieben markiert."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    if (gewaehlt.size() != 1)
        return;
    const int row = ListBox1->row(gewaehlt.first());
    // Computed while the row is still in the list. With A, B, C and B moved down, ziel is 2;
    // taking B out leaves A, C, and inserting at 2 gives A, C, B. At either end the clamp puts the
    // row back where it was.
    const int ziel = std::clamp(row + schritt, 0, ListBox1->count() - 1);
    ListBox1->insertItem(ziel, ListBox1->takeItem(row));
    SelectRow(ListBox1, ziel);
    SetStates();
}

// The dragged entry ends up at row zielZeile. With A, B, C, D, dragging row 0 to 2 gives B, C, A,
// D, behind the target; dragging row 3 to 1 gives A, D, B, C, in front of it.
void TAWLEditF::DragDrop(int zeile, int zielZeile)
{
    if (!DBFeld.isEmpty() || zeile < 0 || zeile >= ListBox1->count())
        return;
    QListWidgetItem* item = ListBox1->takeItem(zeile);
    // Checked against the count after takeItem, which is one lower than before. A target of -1 or
    // beyond the end appends the entry.
    const int ziel = zielZeile < 0 || zielZeile > ListBox1->count() ? ListBox1->count() : zielZeile;
    ListBox1->insertItem(ziel, item);
    SelectRow(ListBox1, ziel);
    SetStates();
}

void TAWLEditF::BBUpClick()
{
    verschiebe(-1);
}

void TAWLEditF::BBDownClick()
{
    verschiebe(1);
}

// Choices 1 to 3 return a built-in list without touching the database; any other value reads the
// columns of DBFeld. The raw values may contain blanks and repeats, which AutoListeAusWerten
// removes.
QStringList TAWLEditF::datenbankWerte(int bundeslandWahl) const
{
    if (bundeslandWahl >= 1 && bundeslandWahl <= 3) {
        // The fill functions write into a list box, so a temporary one that is never shown
        // collects their entries.
        QListWidget box;
        (bundeslandWahl == 1 ? FillBundeslaenderD : bundeslandWahl == 2 ? FillBundeslaenderA : FillKantoneCH)(&box);
        QStringList werte;
        for (int i = 0; i < box.count(); ++i)
            werte << box.item(i)->text();
        return werte;
    }
    // The column names come from the opener's table, but each is checked
    // against the table before it reaches the statement.
    QStringList spalten;
    // DBFeld may name several columns separated by commas; spaces around a name are trimmed and
    // empty parts skipped, so "A, B," gives A and B.
    for (const QString& teil : DBFeld.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString spalte = PruefeFeldname(kTabellen[DatenArt], teil.trimmed(), TFeldArt::Spalte,
                                              QStringLiteral("Auswahlliste"));
        // One unknown name ends the whole call by exception, before any statement is built, rather
        // than reading the remaining columns.
        if (spalte.isEmpty())
            throw std::invalid_argument("unknown column");
        spalten << spalte;
    }
    db::Query query;
    query.SetDatabaseName(DBPath);
    // DISTINCT works on the combination of columns: the rows (Bonn, Ulm) and (Bonn, Köln) both
    // come back, so Bonn appears twice in the result here.
    query.SQL().SetLines({QStringLiteral("SELECT DISTINCT ") + spalten.join(QLatin1Char(',')) +
                          QStringLiteral(" FROM ") + QLatin1String(kTabelle[DatenArt])});
    query.Open();
    QStringList werte;
    for (query.First(); !query.Eof(); query.Next())
        for (const QString& s : spalten)
            werte << query.FieldByName(s).AsString();
    return werte;
}

void TAWLEditF::BBCreateListClick()
{
    if (DBFeld.isEmpty())
        return;
    // The work runs inside guarded because the column check throws and the query may fail. A
    // return inside the lambda leaves just the lambda, which here ends the handler as well.
    guarded(7200, QStringLiteral("Fehler beim Erstellen der Liste."), Report::Box, [&] {
        // 0 means reading the column, which applies to every list except number 26 of the
        // addresses, where the user chooses the source.
        int wahl = 0;
        if (DatenArt == 0 && ListNr == 26) {
            wahl = bundeslandWahl(this);
            if (wahl < 0)
                return;
        }
        QStringList gefunden;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The destructor restores the cursor at the end of this block, also when
            // datenbankWerte throws, so the confirmation dialog and error messages do not appear
            // under a wait cursor.
            struct Zurueck {
                ~Zurueck() { QApplication::restoreOverrideCursor(); }
            } zurueck;
            gefunden = AutoListeAusWerten(datenbankWerte(wahl), ListNr);
        }
        const QString titel = windowTitle();
        // ZeigeAuswahlliste appends the list's name to the window title in square brackets, and it
        // is read back from there. Without a bracket the dialog caption and the message go without
        // a name.
        const qsizetype klammer = titel.indexOf(QLatin1Char('['));
        const QString teil = klammer >= 0 ? titel.mid(klammer, 20) : QString();
        // Each data kind has its own block of 200 state numbers: addresses use 20 for the
        // confirmation, tasks (kind 2) use 420.
        const int basis = DatenArt == 0 ? 0 : 200 * DatenArt;
        if (!bestaetige(this, QStringLiteral(" Auswahlliste automatisch erstellen  ") + teil, gefunden, basis + 20))
            return;
        int neu = 0;
        for (const QString& e : gefunden) {
            // Entries already in the list are skipped and not counted, so building the list a
            // second time from the same data adds nothing.
            if (enthaelt(Eintraege(), e))
                continue;
            ListBox1->insertItem(einfuegePosition(e, -1), e);
            ++neu;
        }
        SetStates();
        const qsizetype zu = titel.indexOf(QLatin1Char(']'));
        // Takes the text between the brackets: in "x [Orte]" they stand at 2 and 7, and 7 - 2 - 1
        // gives the 4 characters of the name.
        const QString name = UpperCaseUmlaut(klammer >= 0 && zu > klammer ? titel.mid(klammer + 1, zu - klammer - 1)
                                                                           : QString());
        const QString zweite = QStringLiteral("\raus der automatisch generierten Liste hinzugefügt.");
        QString text;
        if (neu == 0)
            text = QStringLiteral("Der Auswahlliste  %1  wurden keine weiteren Einträge").arg(name);
        else if (neu == 1)
            text = QStringLiteral("Der Auswahlliste  %1  wurde 1 neuer Eintrag").arg(name);
        else
            text = QStringLiteral("Der Auswahlliste  %1  wurden %2 neue Einträge").arg(name, QString::number(neu));
        ui::MessageDlg(text + zweite, ui::MsgKind::Information, ui::BtnOk);
    });
}

void TAWLEditF::BBOkClick()
{
    // The one place that writes the caller's list. Cancel goes straight to reject, so nothing done
    // in the dialog reaches m_liste that way.
    m_liste = AuswahllisteNachOK(Eintraege(), Sortiert);
    accept();
}

// Insert and Delete act only with a selected row; returning true then keeps the key from the list
// box. Other events go on to the base class.
bool TAWLEditF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert && SelectedRow(ListBox1) >= 0) {
            BBAddClick();
            return true;
        }
        if (key == Qt::Key_Delete && SelectedRow(ListBox1) >= 0) {
            BBDeleteClick();
            return true;
        }
    }
    return TAdminDialog::eventFilter(watched, event);
}
