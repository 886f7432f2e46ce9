/*
 * Lets the user put together a sort order for one of four kinds of records. The constructor splits
 * the field captions between LBFelder, the available ones, and LBIndex, the chosen ones; buttons,
 * double clicks, the Delete key and dragging then move a caption from one list to the other, so it
 * stands in one of them at a time. LBDefIndex holds saved definitions as comma-joined captions,
 * while the active order is stored as comma-joined field names. All changes stay in the widgets
 * until BitBtnOkClick writes them to the global sort record. DefiniereSortierung builds the window
 * and runs it modally.
 */
#include "admin/IndexForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/ModalOeffner.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/ListenZiehen.h"

namespace {

// The fields of a sort record that the editor reads and writes.
struct TSortZiel {
    // The members are references into a global sort record, so an assignment changes the record
    // itself. This also works through a const TSortZiel, because const does not reach through a
    // reference.
    QString& Index;
    bool& UpSortier;
    QStringList& Definitionen;
    Word& StartSortierung;
};

// Picks the global record for datenArt: 1 to 3 have their own, everything else gets the address
// record. That one keeps its definitions in SortierungenListe, the others in IndexListe.
TSortZiel sortZiel(int datenArt)
{
    switch (datenArt) {
    case 1: return {SortierungTermin.Index, SortierungTermin.UpSortier, SortierungTermin.IndexListe,
                    SortierungTermin.StartSortierung};
    case 2: return {SortierungTask.Index, SortierungTask.UpSortier, SortierungTask.IndexListe,
                    SortierungTask.StartSortierung};
    case 3: return {SortierungNote.Index, SortierungNote.UpSortier, SortierungNote.IndexListe,
                    SortierungNote.StartSortierung};
    default: return {Sortierung.Index, Sortierung.UpSortier, Sortierung.SortierungenListe,
                     Sortierung.StartSortierung};
    }
}

// Only meaningful for 1 to 3: a 0 would end up with NoteIndexFelder, so the callers deal with kind
// 0 before they call this.
const QStringList& modulIndexFelder(int datenArt)
{
    return datenArt == 1 ? TerminIndexFelder : datenArt == 2 ? TaskIndexFelder : NoteIndexFelder;
}

// The fields that the constructor takes out of the available list again for each kind.
QStringList wochentagFelder(int datenArt)
{
    switch (datenArt) {
    case 1: return {QStringLiteral("WTTermin")};
    case 2: return {QStringLiteral("WTStartDate"), QStringLiteral("WTEndDate")};
    case 3: return {QStringLiteral("WTWVorlage")};
    default: return {};
    }
}

// The number in the text has to match the limit tested in BitBtnOkClick.
const char* const kZuvieleFelder = "Die aktuelle Sortierdefinition beinhaltet zu viele Datenbankfelder.\r"
                                   "Es ist deshalb nicht möglich die benutzerdefinierte Sortierreihenfolge\r"
                                   "auf die Datenbank anzuwenden.\r\r"
                                   "Verringern Sie die Anzahl der Datenbankfelder in der aktuellen\r"
                                   "Sortierreihenfolge auf maximal 10 Felder.";

// Compares exactly, including case, and returns the first match or nullptr. The item still belongs
// to the list; deleting it also removes its row.
QListWidgetItem* findeItem(QListWidget* liste, const QString& text)
{
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->text() == text)
            return liste->item(i);
    return nullptr;
}

} // namespace

TIndexF::TIndexF(QWidget* owner, int datenArt)
    : TAdminDialog(owner, "TIndexF", QStringLiteral(" Sortierreihenfolge definieren"), 450)
    , DatenArt(datenArt)
{
    auto* layout = new QGridLayout(this);
    LBFelder = Liste("LBFelder");
    LBIndex = Liste("LBIndex");
    LBDefIndex = Liste("LBDefIndex");
    // Only LBFelder is sorted, so a field that comes back falls into its alphabetical place.
    // LBIndex must stay unsorted, since the order of its rows is the result.
    LBFelder->setSortingEnabled(true);
    layout->addWidget(new QLabel(QStringLiteral("Verfügbare Felder:"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Aktuelle Sortierreihenfolge:"), this), 0, 2);
    layout->addWidget(LBFelder, 1, 0, 6, 1);
    layout->addWidget(LBIndex, 1, 2, 6, 1);

    auto* mitte = new QVBoxLayout;
    BBAddField = Knopf("BBAddField", QStringLiteral(">"));
    BBRemoveField = Knopf("BBRemoveField", QStringLiteral("<"));
    BBClearIndex = Knopf("BBClearIndex", QStringLiteral("<<"));
    BBAddField->setToolTip(QStringLiteral("Feld hinzufügen"));
    BBRemoveField->setToolTip(QStringLiteral("Feld entfernen"));
    BBClearIndex->setToolTip(QStringLiteral("Sortierung auflösen"));
    for (QPushButton* b : {BBAddField, BBRemoveField, BBClearIndex})
        mitte->addWidget(b);
    mitte->addStretch();
    layout->addLayout(mitte, 1, 1, 6, 1);

    auto* rechts = new QVBoxLayout;
    BBUp = Knopf("BBUp", QStringLiteral("Nach &oben"));
    BBDown = Knopf("BBDown", QStringLiteral("Nach &unten"));
    rechts->addWidget(BBUp);
    rechts->addWidget(BBDown);
    auto* richtung = new QGroupBox(QStringLiteral(" Richtung "), this);
    auto* rl = new QVBoxLayout(richtung);
    SPUp = new QRadioButton(QStringLiteral("Auf&steigend"), richtung);
    SPUp->setObjectName(QStringLiteral("SPUp"));
    SPDown = new QRadioButton(QStringLiteral("Ab&steigend"), richtung);
    SPDown->setObjectName(QStringLiteral("SPDown"));
    rl->addWidget(SPUp);
    rl->addWidget(SPDown);
    rechts->addWidget(richtung);
    rechts->addStretch();
    layout->addLayout(rechts, 1, 3, 6, 1);

    layout->addWidget(new QLabel(QStringLiteral("Gespeicherte Sortierdefinitionen:"), this), 7, 0, 1, 3);
    layout->addWidget(LBDefIndex, 8, 0, 3, 3);
    auto* def = new QVBoxLayout;
    BBAddDefIndex = Knopf("BBAddDefIndex", QStringLiteral("S&peichern"));
    BBUseDefIndex = Knopf("BBUseDefIndex", QStringLiteral("&Verwenden"));
    BBDeleteDefIndex = Knopf("BBDeleteDefIndex", QStringLiteral("&Löschen"));
    for (QPushButton* b : {BBAddDefIndex, BBUseDefIndex, BBDeleteDefIndex})
        def->addWidget(b);
    layout->addLayout(def, 8, 3, 3, 1);

    CBStartSortierung = new QCheckBox(
        QStringLiteral("Bei Programmstart immer mit zuletzt verwendeter Sortierung starten"), this);
    CBStartSortierung->setObjectName(QStringLiteral("CBStartSortierung"));
    layout->addWidget(CBStartSortierung, 11, 0, 1, 4);
    auto* knoepfe = new QHBoxLayout;
    BitBtnOk = Knopf("BitBtnOk", QStringLiteral("&OK"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = Knopf("BitBtnCancel", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BitBtnHelp", QStringLiteral("&Hilfe"));
    knoepfe->addStretch();
    for (QPushButton* b : {BitBtnOk, BitBtnCancel, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe, 12, 0, 1, 4);

    connect(BBAddField, &QPushButton::clicked, this, &TIndexF::BBAddFieldClick);
    connect(LBFelder, &QListWidget::itemDoubleClicked, this, [this] { BBAddFieldClick(); });
    connect(BBRemoveField, &QPushButton::clicked, this, &TIndexF::BBRemoveFieldClick);
    connect(BBClearIndex, &QPushButton::clicked, this, &TIndexF::BBClearIndexClick);
    connect(BBUp, &QPushButton::clicked, this, &TIndexF::BBUpClick);
    connect(BBDown, &QPushButton::clicked, this, &TIndexF::BBDownClick);
    connect(BBAddDefIndex, &QPushButton::clicked, this, &TIndexF::BBAddDefIndexClick);
    connect(BBUseDefIndex, &QPushButton::clicked, this, &TIndexF::BBUseDefIndexClick);
    connect(LBDefIndex, &QListWidget::itemDoubleClicked, this, [this] { BBUseDefIndexClick(); });
    connect(BBDeleteDefIndex, &QPushButton::clicked, this, &TIndexF::BBDeleteDefIndexClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TIndexF::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QListWidget* l : {LBFelder, LBIndex, LBDefIndex})
        connect(l, &QListWidget::itemSelectionChanged, this, &TIndexF::SetButtonStates);
    // Lets eventFilter see the Delete key before the list handles it.
    LBIndex->installEventFilter(this);
    Popup(LBFelder, "PMFelder", {{"pmiAddField", "Feld &hinzufügen", BBAddField}});
    Popup(LBIndex, "PMIndex",
          {{"pmiRemoveField", "Feld &entfernen", BBRemoveField},
           {"pmiClearIndex", "Sortierung &auflösen", BBClearIndex},
           {"", "", nullptr},
           {"pmiSaveDefIndex", "Sortierung &speichern", BBAddDefIndex},
           {"", "", nullptr},
           {"pmiUp", "Nach &oben", BBUp},
           {"pmiDown", "Nach &unten", BBDown}});
    Popup(LBDefIndex, "PMDefIndex",
          {{"pmiUseDefIndex", "Sortierung &verwenden", BBUseDefIndex},
           {"pmiDeleteDefIndex", "Sortierung &löschen", BBDeleteDefIndex}});
    auto* ziehen = new ui::ListenZiehen(
        this, [this](QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile) {
            DragDrop(quelle, zeile, ziel, zielZeile);
        });
    // The three pairs correspond to the cases in DragDrop: add a field, remove it, and reorder the
    // chosen ones.
    ziehen->Verbinde(LBFelder, LBIndex);
    ziehen->Verbinde(LBIndex, LBFelder);
    ziehen->Verbinde(LBIndex, LBIndex);

    // Show: the available columns, the current order, the saved definitions.
    if (datenArt == 0) {
        FillIndexFelderListBox(LBFelder);
    } else {
        FillCaptionListBox(LBFelder, modulIndexFelder(datenArt));
        // Deleting the item takes it out of the list. If the caption is not there, findeItem
        // returns nullptr and the delete does nothing.
        for (const QString& feld : wochentagFelder(datenArt))
            delete findeItem(LBFelder, ListFeldNameToCaption(feld, modulIndexFelder(datenArt)));
    }
    const TSortZiel ziel = sortZiel(datenArt);
    guarded(7350, QStringLiteral("Fehler beim Auflösen der Sortierung."), Report::Box, [&] {
        // Rebuilds the stored order by moving each field's caption from LBFelder to LBIndex. Empty
        // parts, names without a caption and captions not among the available ones are skipped,
        // and OK then saves the order without them. A field stored twice is taken once, because
        // its item is gone from LBFelder at the second pass.
        for (const QString& feld : ziel.Index.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString caption = feldZuCaption(feld);
            if (QListWidgetItem* item = caption.isEmpty() ? nullptr : findeItem(LBFelder, caption)) {
                LBIndex->addItem(caption);
                delete item;
            }
        }
    });
    LBDefIndex->addItems(ziel.Definitionen);
    (ziel.UpSortier ? SPUp : SPDown)->setChecked(true);
    CBStartSortierung->setChecked(ziel.StartSortierung == 1);
    LBFelder->clearSelection();
    // Filling the lists need not change a selection, so the buttons are set once explicitly.
    SetButtonStates();
}

TIndexF::~TIndexF()
{
    ui::FensterAbbau(this);
}

// The way back is captionZuFeld. Both choose the lookup by DatenArt: the address functions for 0,
// otherwise a search in the field list of the kind. The constructor needs this direction to show
// the stored names, OK needs the other to save them.
QString TIndexF::feldZuCaption(const QString& feld) const
{
    return DatenArt == 0 ? IndexFeldNameToCaption(feld) : ListFeldNameToCaption(feld, modulIndexFelder(DatenArt));
}

QString TIndexF::captionZuFeld(const QString& caption) const
{
    return DatenArt == 0 ? IndexCaptionToFeldName(caption)
                         : ListCaptionToFeldName(caption, modulIndexFelder(DatenArt));
}

// Moves one available field to the end of LBIndex; a negative row does nothing. The callers have
// to run SetButtonStates afterwards.
void TIndexF::fuegeHinzu(int row)
{
    if (row < 0)
        return;
    QListWidgetItem* item = LBFelder->takeItem(row);
    LBIndex->addItem(item->text());
    // takeItem passes ownership to the caller, so the old item must be deleted; LBIndex has
    // received a new one with the same text.
    delete item;
    // Selects the field that moved up, so repeated clicks add one field after another. After
    // taking row 4 of 5, min(4, 3) selects row 3; after taking the last remaining field the result
    // is -1.
    SelectRow(LBFelder, std::min(row, LBFelder->count() - 1));
    LBIndex->scrollToBottom();
}

void TIndexF::BBAddFieldClick()
{
    fuegeHinzu(SelectedRow(LBFelder));
    SetButtonStates();
}

// The reverse of fuegeHinzu, used by the button and by the Delete key. The next chosen field is
// selected, so several can be removed in a row.
void TIndexF::BBRemoveFieldClick()
{
    const int row = SelectedRow(LBIndex);
    if (row < 0)
        return;
    QListWidgetItem* item = LBIndex->takeItem(row);
    LBFelder->addItem(item->text());
    delete item;
    SelectRow(LBIndex, std::min(row, LBIndex->count() - 1));
    SetButtonStates();
}

// Carries out a finished drag. A source row outside the list is ignored, and a field dropped on
// LBFelder gets its place from the sorting, so zielZeile is not used there.
void TIndexF::DragDrop(QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile)
{
    if (zeile < 0 || zeile >= quelle->count())
        return;
    if (ziel == LBFelder && quelle == LBIndex) {
        QListWidgetItem* item = LBIndex->takeItem(zeile);
        LBFelder->addItem(item->text());
        delete item;
    } else if (ziel == LBIndex) {
        QListWidgetItem* item = quelle->takeItem(zeile);
        // Counted after the item was taken out, which matters when rows move within LBIndex: with
        // 4 rows, dragging row 1 to row 4 leaves n = 3, so the field goes to position 3, the end.
        // A negative target row also means the end.
        const int n = LBIndex->count();
        const int pos = zielZeile < 0 || zielZeile > n ? n : zielZeile;
        LBIndex->insertItem(pos, item->text());
        delete item;
        SelectRow(LBIndex, pos);
    }
    SetButtonStates();
}

// Returns all chosen fields to LBFelder, taking row 0 until none is left. It asks no question and
// does not update the buttons; both are up to the callers.
void TIndexF::leereIndex()
{
    LBFelder->setEnabled(false);
    while (LBIndex->count() > 0) {
        QListWidgetItem* item = LBIndex->takeItem(0);
        LBFelder->addItem(item->text());
        delete item;
    }
    LBFelder->setEnabled(true);
}

void TIndexF::BBClearIndexClick()
{
    if (ui::MessageDlg(QStringLiteral("Aktuelle Sortierdefinition wirklich auflösen?"), ui::MsgKind::Confirmation,
                       ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return;
    // If leereIndex breaks off halfway, LBFelder is still disabled, so it is enabled again here.
    if (!guarded(7300, QStringLiteral("Fehler beim Auflösen der Sortierung."), Report::Box, [&] { leereIndex(); }))
        LBFelder->setEnabled(true);
    SetButtonStates();
}

// Shifts the selected field by schritt rows; BBUpClick passes -1 and BBDownClick 1.
void TIndexF::verschiebe(int schritt)
{
    const int row = SelectedRow(LBIndex);
    if (row < 0) {
        ui::MessageDlg(QStringLiteral("Es ist kein Eintrag zum Verschieben markiert."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    // The clamp keeps the target inside the list: row 3 of 4 with a step of 1 gives 4 and is held
    // at 3. The count is read before the item is taken out, and count - 1 is then exactly the last
    // valid insert position.
    const int ziel = std::clamp(row + schritt, 0, LBIndex->count() - 1);
    QListWidgetItem* item = LBIndex->takeItem(row);
    // The same item goes back in, so unlike in the moves between the lists nothing is deleted.
    LBIndex->insertItem(ziel, item);
    SelectRow(LBIndex, ziel);
    SetButtonStates();
}

void TIndexF::BBUpClick()
{
    guarded(7310, QStringLiteral("Fehler beim Verschieben des Eintrags."), Report::Box, [&] { verschiebe(-1); });
}

void TIndexF::BBDownClick()
{
    guarded(7320, QStringLiteral("Fehler beim Verschieben des Eintrags."), Report::Box, [&] { verschiebe(1); });
}

// Adds the current order as one line such as "Name,Ort". It holds captions, not field names, and
// leaves out the sort direction. BBUseDefIndexClick splits it at the commas again.
void TIndexF::BBAddDefIndexClick()
{
    QStringList captions;
    for (int i = 0; i < LBIndex->count(); ++i)
        captions << LBIndex->item(i)->text();
    LBDefIndex->addItem(captions.join(QLatin1Char(',')));
    SetButtonStates();
}

void TIndexF::BBUseDefIndexClick()
{
    const int row = SelectedRow(LBDefIndex);
    if (row < 0)
        return;
    guarded(7360, QStringLiteral("Fehler beim Zuweisen einer benutzerdefinierten Sortierung."), Report::Box, [&] {
        // All fields must be back in LBFelder first, because the loop looks for the captions only
        // there. Each hit is appended, so LBIndex takes on the order of the definition.
        leereIndex();
        // Captions that no longer exist (renamed fields) are skipped.
        for (const QString& caption : LBDefIndex->item(row)->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (QListWidgetItem* item = findeItem(LBFelder, caption))
                fuegeHinzu(LBFelder->row(item));
        // fuegeHinzu leaves a neighbouring row selected after each field, which is undone here.
        LBFelder->clearSelection();
        LBFelder->scrollToTop();
    });
    SetButtonStates();
}

void TIndexF::BBDeleteDefIndexClick()
{
    const int row = SelectedRow(LBDefIndex);
    if (row < 0)
        return;
    QString zeile = LBDefIndex->item(row)->text();
    // Only the copy for the question is put in capitals, and only a to z: "Größe" appears as
    // "GRößE". The saved line keeps its spelling.
    for (QChar& c : zeile)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    if (ui::MessageDlg(QStringLiteral("Soll die benutzerdefinierte Sortierreihenfolge\r%1\rwirklich gelöscht werden?")
                           .arg(zeile),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) == ui::mrYes)
        delete LBDefIndex->takeItem(row);
    SetButtonStates();
}

void TIndexF::BitBtnOkClick()
{
    // Ten fields pass, eleven are refused. The window then stays open with the last field
    // selected, ready to be removed. An empty LBIndex is accepted and stores an empty order.
    if (LBIndex->count() > 10) {
        ui::MessageDlg(QString::fromUtf8(kZuvieleFelder), ui::MsgKind::Error, ui::BtnOk);
        SelectRow(LBIndex, LBIndex->count() - 1);
        SetButtonStates();
        return;
    }
    guarded(7340, QStringLiteral("Fehler beim Übernehmen der Sortierung."), Report::Box, [&] {
        const TSortZiel ziel = sortZiel(DatenArt);
        QStringList felder;
        // Captions are turned back into field names here, the form in which the constructor reads
        // Index on the next opening.
        for (int i = 0; i < LBIndex->count(); ++i)
            felder << captionZuFeld(LBIndex->item(i)->text());
        ziel.Index = felder.join(QLatin1Char(','));
        ziel.UpSortier = SPUp->isChecked();
        // The saved definitions are replaced as a whole, so lines added or deleted in the window
        // take effect only now.
        ziel.Definitionen.clear();
        for (int i = 0; i < LBDefIndex->count(); ++i)
            ziel.Definitionen << LBDefIndex->item(i)->text();
        ziel.StartSortierung = CBStartSortierung->isChecked() ? 1 : 0;
    });
    accept();
}

// Delete with a selected row in LBIndex acts like the remove button, and returning true keeps the
// key from the list itself. All other events go on to the base class.
bool TIndexF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LBIndex && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && SelectedRow(LBIndex) >= 0) {
        BBRemoveFieldClick();
        return true;
    }
    return TAdminDialog::eventFilter(watched, event);
}

// Has to run after each change of the lists, since the states depend on the row counts as well as
// on the selections.
void TIndexF::SetButtonStates()
{
    const int idx = SelectedRow(LBIndex);
    const int n = LBIndex->count();
    BBAddField->setEnabled(SelectedRow(LBFelder) >= 0);
    BBRemoveField->setEnabled(idx >= 0);
    BBClearIndex->setEnabled(n > 0);
    BBAddDefIndex->setEnabled(n > 0);
    // Moving up needs a row above and moving down a row below: with 3 rows and row 2 selected only
    // up is enabled, and without a selection neither is.
    BBUp->setEnabled(n > 0 && idx > 0);
    BBDown->setEnabled(n > 0 && idx >= 0 && idx < n - 1);
    const bool def = SelectedRow(LBDefIndex) >= 0;
    BBUseDefIndex->setEnabled(def);
    BBDeleteDefIndex->setEnabled(def);
}

// Returns true only when the window was closed with OK; the sort record has been handled by then.
bool DefiniereSortierung(QWidget* owner, int datenArt)
{
    static const char* const kTitel[] = {"Mirvelo - Adressenverwaltung", "Kalvaro - Terminverwaltung",
                                         "Lumerix - Aufgabenverwaltung", "Varneth - Notizverwaltung"};
    // Keeps the kind usable as an index into kTitel: -1 becomes 0 and 7 becomes 3.
    const int art = std::clamp(datenArt, 0, 3);
    TIndexF form(owner, art);
    form.setWindowTitle(form.windowTitle() + QStringLiteral("   [") + QString::fromUtf8(kTitel[art]) +
                        QStringLiteral("]"));
    // Each kind gets its own block of 200 numbers: kind 0 passes 10 and 0, kind 2 passes 410 and
    // 400.
    const int basis = art == 0 ? 0 : 200 * art;
    return ZeigeModal(form, owner, basis + 10, basis) == QDialog::Accepted;
}
