/*
 * Turns the address field table into the widgets of an editor and later recolours them.
 * BuildAdressEditor makes the block above and every tab shell, but fills a page's fields only
 * where its predicate says so; BuildAdressSeiten fills the rest and repairs the Tab order. Both
 * store the controls in TAdressEditor by field number, so a slot is null until its page is filled,
 * and the lookups and colour helpers pass over such slots. The colour helpers overwrite one
 * another: clear first, then mark the dates, then paint the focus.
 */
#include "core/AdressEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/EditorRegeln.h"
#include "core/Globals.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataBinding.h"
#include "platform/win/Clock.h"

namespace {

constexpr int kZeilenHoehe = 22;

QLabel* makePanel(QWidget* parent, int nr)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(BPanelName(nr));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->setMinimumWidth(96);
    panel->setFixedHeight(kZeilenHoehe);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return panel;
}

QToolButton* makeToolButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(kZeilenHoehe + 4, kZeilenHoehe);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Registers the control in e.Edit and returns the widget to lay out. The two differ for a check
// box: the box is registered, but the frame around it is returned, so a caller that needs the box
// must read e.Edit.
QWidget* makeControl(QWidget* parent, const TAdressFeld& f, TAdressEditor& e)
{
    const QString feld = QLatin1String(f.Feld);
    QWidget* control = nullptr;
    switch (f.Art) {
    case TEditArt::DropDown:
    case TEditArt::Simple: {
        auto* combo = new TDBComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMaxVisibleItems(16);
        combo->setProperty("dataAware", true);
        combo->setProperty("simpleStyle", f.Art == TEditArt::Simple);
        // The width follows the minimum of five characters, not the entries, so a long pick list
        // cannot push the grid columns apart.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(5);
        control = combo;
        break;
    }
    case TEditArt::Edit:
    case TEditArt::ReadOnlyEdit: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(f.Art == TEditArt::ReadOnlyEdit);
        if (f.Art == TEditArt::ReadOnlyEdit) {
            edit->setFocusPolicy(Qt::ClickFocus);
            edit->setAlignment(Qt::AlignCenter);
            edit->setMaximumWidth(70);
        }
        control = edit;
        break;
    }
    case TEditArt::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setTabChangesFocus(true);
        // The memo takes the page's height; it does not make the pages taller.
        memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        control = memo;
        break;
    }
    case TEditArt::CheckBox: {
        auto* frame = new QFrame(parent);
        frame->setObjectName(feld == QLatin1String("Mark") ? QStringLiteral("PanelMark1") : QStringLiteral("Panel") + feld);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAutoFillBackground(true);
        frame->setFixedHeight(kZeilenHoehe);
        auto* box = new QCheckBox(frame);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->addWidget(box);
        e.CheckPanel[f.Nr] = frame;
        control = box;
        break;
    }
    case TEditArt::Label: {
        auto* label = new QLabel(parent);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFixedHeight(kZeilenHoehe);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        control = label;
        break;
    }
    }
    control->setObjectName(EDBEditName(f.Nr));
    control->setProperty("dataField", feld);
    if (f.Art != TEditArt::Memo && f.Art != TEditArt::CheckBox)
        control->setFixedHeight(kZeilenHoehe);
    e.Edit[f.Nr] = control;
    return f.Art == TEditArt::CheckBox ? e.CheckPanel[f.Nr] : control;
}

// The three number buttons behind Nummer (kind 1) or Nummer2 (kind 2).
QWidget* numberRow(QWidget* parent, QWidget* edit, int kind, TAdressEditor& e)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    edit->setParent(row);
    layout->addWidget(edit, 1);
    const QString suffix = kind == 1 ? QString() : QStringLiteral("2");
    auto* automatic = makeToolButton(row, QStringLiteral("SPAutoNummer") + suffix, QStringLiteral("A"));
    automatic->setCheckable(true);
    auto* next = makeToolButton(row, QStringLiteral("SPSetNummer") + suffix, QStringLiteral("+"));
    auto* generator = makeToolButton(row, kind == 1 ? QStringLiteral("SPNrGenerator") : QStringLiteral("SPNr2Generator"),
                                     QStringLiteral("#"));
    layout->addWidget(automatic);
    layout->addWidget(next);
    layout->addWidget(generator);
    (kind == 1 ? e.SPAutoNummer : e.SPAutoNummer2) = automatic;
    (kind == 1 ? e.SPSetNummer : e.SPSetNummer2) = next;
    (kind == 1 ? e.SPNrGenerator : e.SPNr2Generator) = generator;
    return row;
}

QPushButton* postButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(QStringLiteral(" Postadresse erstellen..."), parent);
    button->setObjectName(name);
    return button;
}

QGridLayout* pageGrid(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(3);
    return grid;
}

void finishGrid(QGridLayout* grid, int groups)
{
    // A group is three grid columns: label, control, button. Stretching column g * 3 + 1 widens
    // just the controls; with three groups these are columns 1, 4 and 7.
    for (int g = 0; g < groups; ++g)
        grid->setColumnStretch(g * 3 + 1, 1);
    // rowCount() is the index just past the last row in use, so this empty row takes the spare
    // height and the fields stay at the top. The call must therefore come after the last widget is
    // added.
    grid->setRowStretch(grid->rowCount(), 1);
}

} // namespace

void TDBComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

// Slot 0 is unused, so valid numbers start at 1. The answer is nullptr for a number out of range,
// a page not filled yet, or a control of another kind.
QComboBox* TAdressEditor::Combo(int nr) const
{
    return (nr >= 1 && nr <= AnzahlEDBEdits) ? qobject_cast<QComboBox*>(Edit[nr]) : nullptr;
}

// An editable combo box gives nullptr here, since its inner line edit is not what Edit holds.
QLineEdit* TAdressEditor::LineEdit(int nr) const
{
    return (nr >= 1 && nr <= AnzahlEDBEdits) ? qobject_cast<QLineEdit*>(Edit[nr]) : nullptr;
}

QPlainTextEdit* TAdressEditor::Memo(int nr) const
{
    return (nr >= 1 && nr <= AnzahlEDBEdits) ? qobject_cast<QPlainTextEdit*>(Edit[nr]) : nullptr;
}

QCheckBox* TAdressEditor::CheckBox(int nr) const
{
    return (nr >= 1 && nr <= AnzahlEDBEdits) ? qobject_cast<QCheckBox*>(Edit[nr]) : nullptr;
}

QLabel* TAdressEditor::Label(int nr) const
{
    return (nr >= 1 && nr <= AnzahlEDBEdits) ? qobject_cast<QLabel*>(Edit[nr]) : nullptr;
}

QWidget* TAdressEditor::ControlOfField(const QString& feld) const
{
    const TAdressFeld* f = AdressFeldByName(feld);
    return f ? Edit[f->Nr] : nullptr;
}

int TAdressEditor::NrOf(const QWidget* control) const
{
    // Slots of unfilled pages are nullptr, so without this check a null control would match the
    // first of them.
    if (!control)
        return 0;
    for (int nr = 1; nr <= AnzahlEDBEdits; ++nr)
        if (Edit[nr] == control)
            return nr;
    return 0;
}

namespace {

// The fields of a page (SeiteKopf: the block above) in creation order, which
// is the Tab order: each column from top to bottom.
std::vector<const TAdressFeld*> felderDerSeite(int s)
{
    std::vector<const TAdressFeld*> order;
    for (const TAdressFeld& f : AdressFelder())
        if (f.Seite == s)
            order.push_back(&f);
    // Column decides before row: column 0, row 5 comes before column 1, row 0. The sort is stable,
    // so fields sharing a cell keep their table order.
    std::stable_sort(order.begin(), order.end(), [](const TAdressFeld* a, const TAdressFeld* b) {
        if (a->Spalte != b->Spalte)
            return a->Spalte < b->Spalte;
        return a->Zeile < b->Zeile;
    });
    return order;
}

// Makes the fields of a page with their label panels and pick-list buttons
// into its grid; check boxes go into checkRow where there is one.
void baueFelder(TAdressEditor& e, int s, QWidget* parent, QGridLayout* grid, QHBoxLayout* checkRow)
{
    // Creating in this order matters, because Qt's default Tab order follows creation. A second
    // run for the same page would make another set of widgets and overwrite the stored pointers.
    for (const TAdressFeld* f : felderDerSeite(s)) {
        QLabel* panel = makePanel(parent, f->Nr);
        e.Panel[f->Nr] = panel;
        QWidget* cell = makeControl(parent, *f, e);
        // In the block above, check boxes ignore their Spalte and Zeile and line up in this row.
        // On the pages checkRow is nullptr, so they go into the grid like other fields.
        if (checkRow && f->Art == TEditArt::CheckBox) {
            checkRow->addWidget(panel);
            checkRow->addWidget(cell);
            checkRow->addSpacing(6);
            continue;
        }
        const QString feld = QLatin1String(f->Feld);
        // From here cell is the row holding the edit and its buttons; e.Edit still holds the edit
        // alone.
        if (feld == QLatin1String("Nummer") || feld == QLatin1String("Nummer2"))
            cell = numberRow(parent, cell, feld == QLatin1String("Nummer") ? 1 : 2, e);
        // Spalte 1 puts the label in grid column 3, the control in 4 and the button in 5.
        const int col = f->Spalte * 3;
        if (f->Art == TEditArt::Memo) {
            grid->addWidget(panel, f->Zeile, col, Qt::AlignTop);
            grid->addWidget(cell, f->Zeile, col + 1, 6, 1);
            continue;
        }
        grid->addWidget(panel, f->Zeile, col);
        grid->addWidget(cell, f->Zeile, col + 1);
        if (f->Auswahl) {
            auto* button = makeToolButton(parent, AuswahlButtonName(feld), QStringLiteral(". . ."));
            e.Auswahl[feld] = button;
            grid->addWidget(button, f->Zeile, col + 2);
        }
    }
}

// The fields of one page and what it carries besides: the weekday fields,
// the picture, the postal-address button.
void baueSeite(TAdressEditor& e, int s)
{
    // Needs the page and its grid from BuildAdressEditor. SeiteGebaut is not tested here, so the
    // caller must make sure that a page is filled once.
    QWidget* page = e.Seiten[size_t(s)];
    QGridLayout* grid = e.SeitenGitter[size_t(s)];
    baueFelder(e, s, page, grid, nullptr);

    if (s == SeiteDaten) {
        // Weekday fields beside their age fields.
        for (const TWochentagFeld& w : WochentagFelder()) {
            // Neben must name a field of the table, since its row and column are used directly.
            // The weekday goes into the third column of that field's group, where a pick-list
            // button would otherwise sit; with Spalte 1 that is column 5.
            const TAdressFeld* neben = AdressFeldByName(QLatin1String(w.Neben));
            auto* edit = new QLineEdit(page);
            edit->setObjectName(NDBEditName(w.Nr));
            edit->setProperty("dataField", QLatin1String(w.Feld));
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::ClickFocus);
            edit->setAlignment(Qt::AlignCenter);
            edit->setFixedSize(34, kZeilenHoehe);
            e.Wochentag[w.Nr] = edit;
            grid->addWidget(edit, neben->Zeile, neben->Spalte * 3 + 2);
        }
    } else if (s == SeiteTextBild) {
        // Picture: path with its two buttons, and the preview panel below.
        e.SPBildpfad = makeToolButton(page, QStringLiteral("SPBildpfad"), QStringLiteral(". . ."));
        e.SPShowBild = makeToolButton(page, QStringLiteral("SPShowBild"), QStringLiteral("[+]"));
        e.SPShowBild->setToolTip(QStringLiteral("Bild vergrößert anzeigen"));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        buttons->addWidget(e.SPBildpfad);
        buttons->addWidget(e.SPShowBild);
        grid->addLayout(buttons, 0, 5);
        e.BildPanel = new QFrame(page);
        e.BildPanel->setObjectName(QStringLiteral("BildPanel"));
        e.BildPanel->setFrameShape(QFrame::Panel);
        e.BildPanel->setFrameShadow(QFrame::Sunken);
        e.BildPanel->setFixedSize(185, 95);
        e.BildPanelCaption = new QLabel(e.BildPanel);
        e.BildPanelCaption->setObjectName(QStringLiteral("BildPanelCaption"));
        e.BildPanelCaption->setAlignment(Qt::AlignCenter);
        e.BildPanelCaption->setGeometry(0, 0, 185, 95);
        e.PMImage1 = new QLabel(e.BildPanel);
        e.PMImage1->setObjectName(QStringLiteral("PMImage1"));
        e.PMImage1->setScaledContents(true);
        // Starts with no size, so the caption shows until the picture is given its geometry. Being
        // the later child, it then lies above the caption. Scaled contents stretch the picture to
        // that geometry, so whoever sets it must choose the right proportions.
        e.PMImage1->setGeometry(0, 0, 0, 0);
        grid->addWidget(e.BildPanel, 1, 4, 4, 2, Qt::AlignLeft | Qt::AlignTop);
    } else if (s == SeiteAdresse) {
        e.BBPostAdresse1 = postButton(page, QStringLiteral("BBPostAdresse1"));
        grid->addWidget(e.BBPostAdresse1, 4, 4);
    } else if (s == SeiteAdresse2) {
        e.BBPostAdresse2 = postButton(page, QStringLiteral("BBPostAdresse2"));
        grid->addWidget(e.BBPostAdresse2, 4, 4);
    } else if (s == SeitePostadresse) {
        e.BBPostAdresse = postButton(page, QStringLiteral("BBPostAdresse"));
        grid->addWidget(e.BBPostAdresse, 2, 4);
    }
    finishGrid(grid, 2);
    e.SeiteGebaut[size_t(s)] = true;
}

// The widgets of a page that take the focus by Tab, in creation order.
std::vector<QWidget*> tabFolge(const TAdressEditor& e, int s)
{
    std::vector<QWidget*> folge;
    for (const TAdressFeld* f : felderDerSeite(s)) {
        if (QWidget* w = e.Edit[size_t(f->Nr)])
            folge.push_back(w);
        if (const auto b = e.Auswahl.find(QLatin1String(f->Feld)); b != e.Auswahl.end())
            folge.push_back(b->second);
    }
    QPushButton* post = s == SeiteAdresse       ? e.BBPostAdresse1
                        : s == SeiteAdresse2     ? e.BBPostAdresse2
                        : s == SeitePostadresse ? e.BBPostAdresse
                                                : nullptr;
    if (post)
        folge.push_back(post);
    // Pick-list buttons are created with NoFocus and drop out here unless their policy was changed
    // since. The weekday fields and number buttons are not collected at all.
    std::erase_if(folge, [](const QWidget* w) { return w->focusPolicy() == Qt::NoFocus; });
    return folge;
}

} // namespace

void BuildAdressEditor(TAdressEditor& e, QWidget* kopf, QWidget* pagesParent)
{
    BuildAdressEditor(e, kopf, pagesParent, [](int) { return true; });
}

void BuildAdressEditor(TAdressEditor& e, QWidget* kopf, QWidget* pagesParent,
                       const std::function<bool(int seite)>& seiteJetzt)
{
    e.Kopf = kopf;
    e.PageControl2 = new QTabWidget(pagesParent);
    e.PageControl2->setObjectName(QStringLiteral("PageControl2"));
    e.PageControl2->setDocumentMode(false);
    e.PageControl2->setUsesScrollButtons(true);
    // Room beyond the fields' own height goes to the address list.
    e.PageControl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    if (pagesParent->layout())
        pagesParent->layout()->addWidget(e.PageControl2);

    // Each tab is added even if its fields come later, so a tab's index equals its page number s
    // from the start.
    for (int s = 0; s < AnzahlEditorSeiten; ++s) {
        QWidget* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet%1").arg(s + 1));
        e.Seiten[size_t(s)] = page;
        e.SeitenGitter[size_t(s)] = pageGrid(page);
        // On a small screen a page scrolls instead of squeezing its fields.
        auto* rolle = new QScrollArea;
        rolle->setObjectName(QStringLiteral("ScrollSheet%1").arg(s + 1));
        rolle->setWidgetResizable(true);
        rolle->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of the page, which is why the page was made without a
        // parent; addTab does the same for the scroll area.
        rolle->setWidget(page);
        // The first page sets the height of all; a taller one scrolls.
        if (s > 0)
            rolle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        e.PageControl2->addTab(rolle, EditorSeitenTitel(s));
    }

    // The block above the pages: its columns from top to bottom, the check
    // boxes in a row below.
    auto* kopfGrid = pageGrid(kopf);
    auto* checkRow = new QHBoxLayout;
    checkRow->setSpacing(3);
    baueFelder(e, SeiteKopf, kopf, kopfGrid, checkRow);
    // Nine columns are the three groups of three, so the row of check boxes runs under the whole
    // block.
    kopfGrid->addLayout(checkRow, 4, 0, 1, 9, Qt::AlignLeft);
    finishGrid(kopfGrid, 3);

    for (int s = 0; s < AnzahlEditorSeiten; ++s)
        if (seiteJetzt(s))
            baueSeite(e, s);
}

bool BuildAdressSeiten(TAdressEditor& e)
{
    if (!e.PageControl2)
        return false;
    bool gebaut = false;
    // The last widget before the page in the Tab order.
    const std::vector<QWidget*> kopf = tabFolge(e, SeiteKopf);
    QWidget* vorher = kopf.empty() ? nullptr : kopf.back();
    for (int s = 0; s < AnzahlEditorSeiten; ++s) {
        if (e.SeiteGebaut[size_t(s)]) {
            // A page made earlier keeps its order and just supplies the new anchor; if it has
            // nothing focusable, the anchor stays where it was. With page 2 made first, pages 0
            // and 1 are chained behind the block above, and page 3 then follows the last widget of
            // page 2.
            if (const std::vector<QWidget*> folge = tabFolge(e, s); !folge.empty())
                vorher = folge.back();
            continue;
        }
        baueSeite(e, s);
        gebaut = true;
        // Made after the window's other controls: each takes its place
        // behind the page before it, as when all were made at once.
        for (QWidget* w : tabFolge(e, s)) {
            if (vorher)
                QWidget::setTabOrder(vorher, w);
            vorher = w;
        }
    }
    return gebaut;
}

// ---- Shared by the main window's editor and the address viewer -------------

namespace {

// Shown on a date the editor cannot believe: light red.
constexpr qint32 kWarnfarbe = 8421631;

void setBackground(QWidget* w, qint32 farbe)
{
    // Lets callers pass slots that are still empty or a search box the window does not have.
    if (!w)
        return;
    QPalette p = w->palette();
    const QColor c = ui::ToQColor(farbe);
    p.setColor(QPalette::Base, c);
    // Base colours the text area of edits; check boxes and frames paint with Window. Labels and
    // plain text edits are frames in Qt too and so get both roles.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QFrame*>(w))
        p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// What the editor shows for a field: the typed text, which may not have
// reached the field yet.
QString editorWert(const TAdressEditor& editor, const char* feld)
{
    const QWidget* control = editor.ControlOfField(QLatin1String(feld));
    return control ? ui::DataBinding::ControlText(control) : QString();
}

} // namespace

// Resets without looking at what was there, so a date warning and the focus colour are wiped as
// well.
void ClearAdressEditColor(const TAdressEditor& editor, const QWidget& fenster)
{
    for (const TAdressFeld& f : AdressFelder()) {
        QWidget* w = editor.Edit[size_t(f.Nr)];
        if (qobject_cast<QCheckBox*>(w)) {
            setBackground(w, clBtnFace);
            setBackground(editor.CheckPanel[size_t(f.Nr)], clBtnFace);
        } else if (!qobject_cast<QLabel*>(w)) {
            setBackground(w, clWindow);
        }
    }
    for (int i = 1; i <= 7; ++i)
        setBackground(editor.Wochentag[size_t(i)], clWindow);
    // Found by name, since the search boxes are not in the editor; findChild gives nullptr where
    // the window lacks one.
    for (const char* name : {"CBFeld2", "CBEdit2", "CBEditVTS"})
        setBackground(fenster.findChild<QWidget*>(QLatin1String(name)), clWindow);
}

void CheckAdressDatumsfelder(const TAdressEditor& editor, const db::Query* query, bool pruefen)
{
    const QDateTime jetzt = win::Now();
    for (int i = 0; i < DatumsFeldListe.size(); ++i) {
        if (i == 1)
            continue; // the name day has no year to check
        // The part before the first equals sign is the field name: A=B gives A, and an entry
        // without the sign is taken whole.
        const QString feld = DatumsFeldListe[i].section(QLatin1Char('='), 0, 0);
        const TAdressFeld* f = AdressFeldByName(feld);
        QLineEdit* edit = f ? editor.LineEdit(f->Nr) : nullptr;
        if (!edit)
            continue;
        bool warnen = false;
        // Both sides must hold a value: the shown text decides whether there is anything to mark,
        // but the date judged comes from the query. Text typed and not yet written to the field is
        // therefore not what gets checked.
        if (pruefen && query && query->Active() && !edit->text().isEmpty()) {
            if (const db::Field* field = query->FindField(feld); field && !field->IsNull())
                warnen = IstUnplausiblesDatum(field->AsDate(), jetzt);
        }
        setBackground(edit, warnen ? kWarnfarbe : clWindow);
    }
}

void PaintAdressEditFocus(const TAdressEditor& editor, QWidget* focus)
{
    if (!ColorSchema.UseEditcolor || !focus)
        return;
    // In an editable combo box the focus widget can be the inner line edit, so its parent is
    // painted instead.
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        focus = combo;
    const int nr = editor.NrOf(focus);
    // Here nr also indexes CheckPanel, so a check box outside the editor, with nr 0, is left
    // alone.
    if (nr && qobject_cast<QCheckBox*>(focus)) {
        setBackground(focus, ColorSchema.AktivEditFarbe);
        setBackground(editor.CheckPanel[size_t(nr)], ColorSchema.AktivEditFarbe);
        return;
    }
    if (focus->objectName() == QLatin1String("CBMonat") || focus->objectName() == QLatin1String("CBJahr"))
        return;
    // nr is not asked for here, so entry controls outside the editor, such as the search boxes,
    // are coloured as well.
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        setBackground(focus, ColorSchema.AktivEditFarbe);
}

// Touches the panels that exist now. After BuildAdressSeiten it must run again, or the new panels
// keep their default look.
void SetAdressLabelPanels(const TAdressEditor& editor, QTableView* grid)
{
    const QColor hintergrund = ui::ToQColor(ColorSchema.Hintergrund);
    const QColor schrift = ui::ToQColor(ColorSchema.Schriftfarbe);
    // Panels follow the height of field 3, or 22 pixels while that control does not exist.
    const int hoehe = editor.Edit[3] ? editor.Edit[3]->height() : 22;
    const Qt::Alignment ausrichtung =
        (ColorSchema.Ausrichtung == 1 ? Qt::AlignHCenter : ColorSchema.Ausrichtung == 2 ? Qt::AlignRight
                                                                                         : Qt::AlignLeft) |
        Qt::AlignVCenter;
    // The bound runs past the 95 fields to 97, so the two search headings take part once they are
    // entered in Panel.
    for (int n = 1; n <= AnzahlEDBEdits + 2; ++n) {
        QLabel* panel = editor.Panel[size_t(n)];
        if (!panel)
            continue;
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, hintergrund);
        p.setColor(QPalette::WindowText, schrift);
        panel->setPalette(p);
        panel->setAutoFillBackground(true);
        panel->setFrameShape(ColorSchema.Anzeige3D ? QFrame::Panel : QFrame::NoFrame);
        panel->setFrameShadow(QFrame::Raised);
        panel->setFixedHeight(ColorSchema.Anzeige3D ? hoehe : hoehe - 1);
        panel->setAlignment(ausrichtung);
    }
    if (!grid)
        return;
    QPalette header = grid->horizontalHeader()->palette();
    header.setColor(QPalette::Button, hintergrund);
    header.setColor(QPalette::Window, hintergrund);
    header.setColor(QPalette::ButtonText, schrift);
    grid->horizontalHeader()->setPalette(header);
}

void FillEMailVorschlaege(const TAdressEditor& editor, QComboBox* combo, const QStringList& liste)
{
    if (!combo)
        return;
    // Saved first, because clear() also empties the edit text.
    const QString email = ui::DataBinding::ControlText(combo);
    // Clearing and refilling would otherwise send the combo box's change signals, and a handler
    // could take the passing empty text for an edit by the user.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // The names come from the controls, so a name typed but not saved yet already shapes the
    // proposals.
    combo->addItems(EMailVorschlaege(liste, editorWert(editor, "Vorname"), editorWert(editor, "Nachname"), email));
    combo->setEditText(email);
}

void KuerzeVorschlagBeiAuswahl(QComboBox* combo)
{
    // activated is sent when the user picks an entry, not when code sets the text, so refilling
    // the list does not trigger it. Each call adds another connection, so call this once per combo
    // box.
    QObject::connect(combo, &QComboBox::activated, combo, [combo] {
        const QString text = combo->currentText();
        if (HatVorschlagsZusatz(text)) {
            combo->setEditText(VorschlagOhneZusatz(text));
            if (combo->lineEdit())
                combo->lineEdit()->setCursorPosition(int(combo->currentText().size()));
        }
    });
}

// The bar is a child of parent but is not put into its layout; the caller has to place l.Panel.
TVolltextLeiste MakeVolltextLeiste(QWidget* parent, TAdressEditor& editor)
{
    TVolltextLeiste l;
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("PanelVTS"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // Goes into slot 96, beyond the field numbers, so that SetAdressLabelPanels colours this
    // heading with the others.
    editor.Panel[96] = new QLabel(QStringLiteral(" Volltextsuche  "), frame);
    editor.Panel[96]->setObjectName(BPanelName(96));
    editor.Panel[96]->setFrameShape(QFrame::Panel);
    editor.Panel[96]->setAutoFillBackground(true);
    layout->addWidget(editor.Panel[96]);
    l.CBEditVTS = new QComboBox(frame);
    // ClearAdressEditColor finds the box by this name, so the two must change together.
    l.CBEditVTS->setObjectName(QStringLiteral("CBEditVTS"));
    l.CBEditVTS->setEditable(true);
    layout->addWidget(l.CBEditVTS, 1);
    frame->setEnabled(false);
    frame->hide();
    l.Panel = frame;
    return l;
}
