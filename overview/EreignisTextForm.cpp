/*
 * Lets the user edit the text templates of the overview's events in two nested dialogs. The outer
 * one shows each kind beside its template and works on copies held in its list widget; OK writes
 * them back to Listen.EreignistextListe, while a reset to the defaults changes that list at once.
 * The inner one edits a single template, inserting field names in angle brackets and variables in
 * square brackets at the caret, with an undo list. Text passes between the two through the global
 * EreignisTextPos. Two free functions without widgets do the insertion and the search for a
 * placeholder at the caret.
 */
#include "overview/EreignisTextForm.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"

// Carries one template into the editor and back. The caller sets Text and clears OK before it
// constructs the editor; the editor overwrites Text and sets OK only when it is accepted.
TEreignisTextPos EreignisTextPos;

namespace {

// The field lists are shown as they stand here and their text goes into the template, so changing
// an entry changes the placeholder that is inserted. A part in braces is a hint for the reader
// that BBInsertClick cuts off.
const char* const kAdressFelder[] = {"Anrede",   "Datum",         "E-Mail", "E-Mail 2",       "Fax",
                                     "Firma",    "Firma 2",       "Internet", "Internet 2",   "Jahrestag",
                                     "Mobiltelefon", "Name {Nachname, Vornamen}", "Tag", "Telefon", "Wochentag",
                                     "Wohnort"};
const char* const kTerminFelder[] = {"Startzeit", "Endzeit",       "Datum",      "Priorität",
                                     "Termin-ID", "Termin",        "Terminstatus", "Wochentag",
                                     "Serientermin", "Zusatz1",    "Zusatz2",    "Zusatz3"};
const char* const kTaskFelder[] = {"Startdatum", "Enddatum", "Prioritaet", "Aufgabe", "Aufgabenstatus",
                                   "Wochentag_Start", "Wochentag_Ende", "Zusatz1", "Zusatz2", "Zusatz3"};
const char* const kNoteFelder[] = {"Notizstatus", "Wiedervorlage", "Notiz", "Wochentag",
                                   "Priorität",   "Zusatz1",       "Zusatz2", "Zusatz3"};
const char* const kFeiertagFelder[] = {"Feiertag", "Datum", "Wochentag"};
const char* const kVariablen[] = {"ihr/sein",     "Ihr/Sein",     "ihre/seine", "Ihre/Seine", "ihren/seinen",
                                  "Ihren/Seinen", "sie/er",       "Sie/Er",     "ENTER {Manueller Zeilenumbruch}"};
// Same text as the last entry of kVariablen; templates other than the address kinds are offered
// this one alone.
const QString kEnter = QStringLiteral("ENTER {Manueller Zeilenumbruch}");

QPushButton* knopf(QWidget* owner, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Taking the array by reference keeps its length N, so the loop needs no count or end mark. The
// entries are UTF-8, which matters for names with umlauts.
template <size_t N>
void fuelle(QListWidget* box, const char* const (&liste)[N])
{
    box->clear();
    for (const char* f : liste)
        box->addItem(QString::fromUtf8(f));
}

// Heading for a row of the template list. The row number decides the kind: 0 to 7 take the part
// before "=" in DatumsFeldListe, 8 to 10 the appointment, task and note captions, and whatever
// lies beyond counts as holiday. The order of Listen.EreignistextListe must match this.
QString bezeichnung(int zeile)
{
    if (zeile < 8)
        return FeldNameToCaption(DatumsFeldListe.value(zeile).section(QLatin1Char('='), 0, 0));
    if (zeile == 8)
        return ListFeldNameToCaption(QStringLiteral("Terminart"), TerminFelder);
    if (zeile == 9)
        return ListFeldNameToCaption(QStringLiteral("Aufgabe"), TaskFelder);
    if (zeile == 10)
        return ListFeldNameToCaption(QStringLiteral("Notiz"), NoteFelder);
    return QStringLiteral("Feiertag");
}

// Right-clicking a list opens its menu.
void KontextMenue(QListWidget* liste, QMenu* menu)
{
    liste->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped through the viewport and not
    // through the list itself. With the menu as context object the connection ends when the menu
    // is deleted.
    QObject::connect(liste, &QWidget::customContextMenuRequested, menu,
                     [liste, menu](const QPoint& p) { menu->popup(liste->viewport()->mapToGlobal(p)); });
}

} // namespace

int EreignisTextBreite = 0;

// Inserts piece at pos, or in place of the selection when selLength is above 0, and moves pos
// behind it. Blanks are added where the piece would touch a word: "Heute hat Geburtstag" with pos
// 5 and "<Name>" gets a blank in front but none behind, as one follows already, giving "Heute
// <Name> hat Geburtstag" and pos 12.
QString EreignisTextEinfuegen(const QString& text, int& pos, int selStart, int selLength, const QString& piece)
{
    QString t = text;
    int p = pos;
    if (selLength > 0) {
        p = selStart;
        t.remove(selStart, selLength);
    }
    // The caret kept by the editor can lie beyond the text, for instance after an undo brought
    // back a shorter one.
    p = qBound(0, p, int(t.size()));
    QString stueck = piece;
    // A manual line break is inserted bare, without blanks around it.
    if (!piece.contains(QStringLiteral("ENTER"))) {
        if (p > 0 && t.at(p - 1) != QLatin1Char(' '))
            stueck.prepend(QLatin1Char(' '));
        // No blank is put before punctuation, so a placeholder can stand directly in front of a
        // full stop or comma.
        if (p < t.size() && !QStringLiteral(" .:,;!?").contains(t.at(p)))
            stueck.append(QLatin1Char(' '));
    }
    t.insert(p, stueck);
    pos = p + int(stueck.size());
    return t;
}

// Finds the placeholder around the caret by walking left to the nearest bracket. In "am <Tag> um"
// with caret 5 the "<" at 3 is met and its ">" is at 7, so start is 3 and length 5. With no
// placeholder there, start is the caret and length 0.
void PlatzhalterBeiCursor(const QString& text, int caret, int& start, int& length)
{
    start = caret;
    length = 0;
    for (int i = qMin(caret, int(text.size())) - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        // A closing bracket met first means that the caret stands behind a finished placeholder,
        // not in one.
        if (c == QLatin1Char('>') || c == QLatin1Char(']'))
            return;
        if (c == QLatin1Char('<') || c == QLatin1Char('[')) {
            const int ende = int(text.indexOf(c == QLatin1Char('<') ? QLatin1Char('>') : QLatin1Char(']'), i));
            // An opening bracket that is never closed is ordinary text and selects nothing.
            if (ende < 0)
                return;
            start = i;
            length = ende - i + 1;
            return;
        }
    }
}

// ---- List of templates --------------------------------------------------

TEreignisTextF::TEreignisTextF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("EreignisTextF"));
    setWindowTitle(QStringLiteral(" Ereignistextvorlagen bearbeiten"));
    auto* layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    ListBoxBez = new QListWidget(Splitter1);
    ListBoxBez->setObjectName(QStringLiteral("ListBoxBez"));
    auto* rechts = new QWidget(Splitter1);
    auto* rl = new QVBoxLayout(rechts);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* label2 = new QLabel(QStringLiteral("Ereignistext-Vorlage:"), rechts);
    label2->setObjectName(QStringLiteral("Label2"));
    rl->addWidget(label2);
    ListBoxTexte = new QListWidget(rechts);
    ListBoxTexte->setObjectName(QStringLiteral("ListBoxTexte"));
    rl->addWidget(ListBoxTexte, 1);
    Splitter1->addWidget(ListBoxBez);
    Splitter1->addWidget(rechts);
    Splitter1->setStretchFactor(1, 3);
    layout->addWidget(Splitter1, 1);
    auto* knoepfe = new QHBoxLayout;
    BBEdit = knopf(this, "BBEdit", QStringLiteral("&Bearbeiten..."));
    // This button and the menu action below share an object name, so a search by name must also
    // state the type.
    BBVorlage = knopf(this, "miVorlage", QStringLiteral("Auf Standardvorlagen rücksetzen"));
    // The column sizes below are worked out from width(), so the dialog gets its size first.
    BBOk = knopf(this, "BBOk", QStringLiteral("  &OK"));
    BBCancel = knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    BBHelp = knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addWidget(BBEdit);
    knoepfe->addWidget(BBVorlage);
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(BBCancel);
    knoepfe->addWidget(BBHelp);
    layout->addLayout(knoepfe);
    resize(640, 360);
    // The kind column keeps the width it had at the last OK in this run.
    if (EreignisTextBreite > 0)
        Splitter1->setSizes({EreignisTextBreite, std::max(width() - EreignisTextBreite, 100)});

    PMEreignistext = new QMenu(this);
    PMEreignistext->setObjectName(QStringLiteral("PMEreignistext"));
    QAction* bearbeiten = PMEreignistext->addAction(QStringLiteral("&Ereignistext bearbeiten..."));
    bearbeiten->setObjectName(QStringLiteral("pmiEdit"));
    connect(bearbeiten, &QAction::triggered, this, &TEreignisTextF::BBEditClick);
    QAction* vorlage = PMEreignistext->addAction(QStringLiteral("Auf Standardvorlagen rücksetzen"));
    vorlage->setObjectName(QStringLiteral("miVorlage"));
    connect(vorlage, &QAction::triggered, this, &TEreignisTextF::miVorlageClick);
    // The menu entry takes over the state of the edit button each time the menu opens, so only the
    // button has to be kept up to date.
    connect(PMEreignistext, &QMenu::aboutToShow, this, [this, bearbeiten] { bearbeiten->setEnabled(BBEdit->isEnabled()); });
    for (QListWidget* liste : {ListBoxBez, ListBoxTexte})
        KontextMenue(liste, PMEreignistext);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(580); });
    // The two lists select the same row by setting each other. This does not run on endlessly,
    // because setting a row that is already current emits no further change.
    connect(ListBoxBez, &QListWidget::currentRowChanged, this, [this](int r) {
        ListBoxTexte->setCurrentRow(r);
        BBEdit->setEnabled(r >= 0);
    });
    connect(ListBoxTexte, &QListWidget::currentRowChanged, this, [this](int r) {
        ListBoxBez->setCurrentRow(r);
        BBEdit->setEnabled(r >= 0);
    });
    connect(ListBoxBez, &QListWidget::itemDoubleClicked, this, [this] { BBEditClick(); });
    connect(ListBoxTexte, &QListWidget::itemDoubleClicked, this, [this] { BBEditClick(); });
    connect(BBEdit, &QPushButton::clicked, this, &TEreignisTextF::BBEditClick);
    connect(BBVorlage, &QPushButton::clicked, this, &TEreignisTextF::miVorlageClick);
    connect(BBOk, &QPushButton::clicked, this, &TEreignisTextF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    Fuellen();
}

TEreignisTextF::~TEreignisTextF()
{
    ui::FensterAbbau(this);
}

void TEreignisTextF::Fuellen()
{
    // Row i in both lists is entry i of Listen.EreignistextListe; editing and saving rely on these
    // indexes staying equal. Refilling loses the selection, hence the disabled edit button at the
    // end.
    ListBoxBez->clear();
    ListBoxTexte->clear();
    for (int i = 0; i < Listen.EreignistextListe.size(); ++i) {
        ListBoxBez->addItem(UpperCaseUmlaut(bezeichnung(i)));
        ListBoxTexte->addItem(Listen.EreignistextListe.at(i));
    }
    BBEdit->setEnabled(false);
}

void TEreignisTextF::BBEditClick()
{
    const int zeile = ListBoxTexte->currentRow();
    if (zeile < 0)
        return;
    EreignisTextPos.Text = ListBoxTexte->item(zeile)->text();
    EreignisTextPos.OK = false;
    // The editor reads EreignisTextPos.Text in its constructor, so it must be created after the
    // lines above. Rows 0 to 7 share template kind 0, and rows 8 to 11 become kinds 1 to 4.
    TEreignisDatensatzF editor(bezeichnung(zeile), zeile < 8 ? 0 : zeile - 7, this);
    ModalStatus = 51;
    ui::dialogs().execModal(editor);
    ModalStatus = 50;
    // Only the list widget changes here; the shared list follows when this dialog is closed with
    // OK.
    if (EreignisTextPos.OK)
        ListBoxTexte->item(zeile)->setText(EreignisTextPos.Text);
}

void TEreignisTextF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        ShowHelpContext(580);
    else
        QDialog::keyPressEvent(event);
}

void TEreignisTextF::BBOkClick()
{
    EreignisTextBreite = Splitter1->sizes().value(0, ListBoxBez->width());
    QStringList liste;
    for (int i = 0; i < ListBoxTexte->count(); ++i)
        liste << ListBoxTexte->item(i)->text();
    // The whole list is replaced in row order, so the number of templates stays as it was filled.
    Listen.EreignistextListe = liste;
    accept();
}

void TEreignisTextF::miVorlageClick()
{
    // The reset holds even when the dialog is cancelled afterwards.
    SetEreignistexteDefault(Listen.EreignistextListe);
    // Showing the defaults also discards templates that were edited in this dialog but not yet
    // confirmed with OK.
    Fuellen();
}

// ---- One template -------------------------------------------------------

TEreignisDatensatzF::TEreignisDatensatzF(const QString& bezeichnung, int vorlagenArt, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("EreignisDatensatzF"));
    setWindowTitle(QStringLiteral(" Ereignistext  \"") + UpperCaseUmlaut(bezeichnung) + QStringLiteral("\"  bearbeiten"));
    auto* layout = new QVBoxLayout(this);
    Label4 = new QLabel(UpperCaseUmlaut(bezeichnung), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(Label4);
    EditText = new QLineEdit(EreignisTextPos.Text, this);
    EditText->setObjectName(QStringLiteral("EditText"));
    // The filter sees the key and mouse events before the line edit does, which the undo list
    // depends on.
    EditText->installEventFilter(this);
    layout->addWidget(EditText);
    auto* listen = new QHBoxLayout;
    ListBoxFelder = new QListWidget(this);
    ListBoxFelder->setObjectName(QStringLiteral("ListBoxFelder"));
    ListBoxVariablen = new QListWidget(this);
    ListBoxVariablen->setObjectName(QStringLiteral("ListBoxVariablen"));
    listen->addWidget(ListBoxFelder);
    listen->addWidget(ListBoxVariablen);
    layout->addLayout(listen);
    auto* knoepfe = new QHBoxLayout;
    BBInsert = knopf(this, "BBInsert", QStringLiteral("  &Einfügen   "));
    BBUndo = knopf(this, "BBUndo", QStringLiteral(" &Rückgängig"));
    BBOk = knopf(this, "BBOk", QStringLiteral("&Übernehmen"));
    BBCancel = knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    BBHelp = knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addWidget(BBInsert);
    knoepfe->addWidget(BBUndo);
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(BBCancel);
    knoepfe->addWidget(BBHelp);
    layout->addLayout(knoepfe);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(585); });
    // Each list's pop-up inserts its own selected item.
    const auto einfuegenMenue = [this](QListWidget* liste, const char* name, const QString& caption) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, &TEreignisDatensatzF::BBInsertClick);
        connect(menu, &QMenu::aboutToShow, this, [liste, a] { a->setEnabled(liste->currentRow() >= 0); });
        KontextMenue(liste, menu);
        return menu;
    };
    PMFelder = einfuegenMenue(ListBoxFelder, "PMFelder", QStringLiteral("&Datenfeld einfügen"));
    PMVariablen = einfuegenMenue(ListBoxVariablen, "PMVariablen", QStringLiteral("&Berichtsvariable einfügen"));

    switch (vorlagenArt) {
    case 1: fuelle(ListBoxFelder, kTerminFelder); break;
    case 2: fuelle(ListBoxFelder, kTaskFelder); break;
    case 3: fuelle(ListBoxFelder, kNoteFelder); break;
    case 4: fuelle(ListBoxFelder, kFeiertagFelder); break;
    default: fuelle(ListBoxFelder, kAdressFelder); break;
    }
    // After sorting, a row no longer matches its place in the array, so insertion has to go by the
    // item's text.
    ListBoxFelder->sortItems();
    if (vorlagenArt == 0)
        fuelle(ListBoxVariablen, kVariablen);
    else
        ListBoxVariablen->addItem(kEnter);
    // Until the first key or click in the text, insertions go to its end.
    CursorPos = int(EditText->text().size());

    // Choosing in one list clears the other.
    connect(ListBoxFelder, &QListWidget::itemClicked, this, [this] {
        ListBoxVariablen->setCurrentRow(-1);
        SetButtons();
    });
    connect(ListBoxVariablen, &QListWidget::itemClicked, this, [this] {
        // BBInsertClick asks the field list first, so a field left selected would win over the
        // variable just chosen.
        ListBoxFelder->setCurrentRow(-1);
        SetButtons();
    });
    connect(ListBoxFelder, &QListWidget::itemDoubleClicked, this, [this] { BBInsertClick(); });
    connect(ListBoxVariablen, &QListWidget::itemDoubleClicked, this, [this] { BBInsertClick(); });
    connect(BBInsert, &QPushButton::clicked, this, &TEreignisDatensatzF::BBInsertClick);
    connect(BBUndo, &QPushButton::clicked, this, &TEreignisDatensatzF::BBUndoClick);
    connect(BBOk, &QPushButton::clicked, this, &TEreignisDatensatzF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetButtons();
}

// To be called after each change to a selection or to UndoListe, as the buttons do not follow by
// themselves.
void TEreignisDatensatzF::SetButtons()
{
    BBInsert->setEnabled(ListBoxFelder->currentRow() >= 0 || ListBoxVariablen->currentRow() >= 0);
    BBUndo->setEnabled(!UndoListe.isEmpty());
}

void TEreignisDatensatzF::BBInsertClick()
{
    QString piece;
    if (ListBoxFelder->currentRow() >= 0) {
        const QString f = ListBoxFelder->currentItem()->text();
        // Only entries containing NAME are cut at the brace: "Name {Nachname, Vornamen}" becomes
        // "<Name>". Variables do the same for ENTER, which gives "[ENTER]".
        piece = QLatin1Char('<')
                + (f.toUpper().contains(QStringLiteral("NAME")) ? f.section(QLatin1Char('{'), 0, 0).trimmed() : f)
                + QLatin1Char('>');
    } else if (ListBoxVariablen->currentRow() >= 0) {
        const QString v = ListBoxVariablen->currentItem()->text();
        piece = QLatin1Char('[') + (v.contains(QStringLiteral("ENTER")) ? v.section(QLatin1Char('{'), 0, 0).trimmed() : v)
                + QLatin1Char(']');
    } else {
        return;
    }
    // Stored before the text changes, newest first, so that BBUndoClick can take the front entry.
    UndoListe.prepend(EditText->text());
    // A selection in the text is replaced; otherwise the piece goes to the remembered caret
    // position.
    const int selStart = EditText->hasSelectedText() ? EditText->selectionStart() : CursorPos;
    const int selLength = EditText->hasSelectedText() ? int(EditText->selectedText().size()) : 0;
    EditText->setText(EreignisTextEinfuegen(EditText->text(), CursorPos, selStart, selLength, piece));
    // setText moves the cursor to the end, so it is put back behind the inserted piece.
    EditText->setCursorPosition(CursorPos);
    SetButtons();
}

void TEreignisDatensatzF::BBUndoClick()
{
    if (UndoListe.isEmpty())
        return;
    // Setting the text from code raises no key event, so an undo does not add an entry of its own.
    EditText->setText(UndoListe.takeFirst());
    SetButtons();
}

void TEreignisDatensatzF::BBOkClick()
{
    EreignisTextPos.OK = true;
    EreignisTextPos.Text = EditText->text();
    accept();
}

bool TEreignisDatensatzF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowHelpContext(585);
        return true;
    }
    if (watched == EditText) {
        if (event->type() == QEvent::KeyPress) {
            // The line edit has not handled the key yet, so this is the text as it was before it.
            // One undo step thus equals one key press.
            UndoListe.prepend(EditText->text());
            SetButtons();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A click into a placeholder selects it whole.
            CursorPos = EditText->cursorPosition();
            int start = 0, length = 0;
            PlatzhalterBeiCursor(EditText->text(), CursorPos, start, length);
            // With the whole placeholder selected, the next typing or insertion replaces it and
            // leaves no stray bracket.
            if (length > 0)
                EditText->setSelection(start, length);
        } else if (event->type() == QEvent::KeyRelease) {
            CursorPos = EditText->cursorPosition();
            const QString t = EditText->text();
            // By the release the key has taken effect. If the caret now stands between two blanks,
            // one is dropped: "a  b" with caret 2 becomes "a b" with caret 1. Double blanks
            // elsewhere in the text stay.
            if (CursorPos > 0 && CursorPos < t.size() && t.at(CursorPos - 1) == QLatin1Char(' ')
                && t.at(CursorPos) == QLatin1Char(' ')) {
                EditText->setText(t.left(CursorPos - 1) + t.mid(CursorPos));
                EditText->setCursorPosition(--CursorPos);
            }
        }
    }
    // Passing the event on lets the line edit still handle it; only F1 is swallowed above.
    return QDialog::eventFilter(watched, event);
}
