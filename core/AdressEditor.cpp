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
    for (int g = 0; g < groups; ++g)
        grid->setColumnStretch(g * 3 + 1, 1);
    grid->setRowStretch(grid->rowCount(), 1);
}

} // namespace

void TDBComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

QComboBox* TAdressEditor::Combo(int nr) const
{
    return (nr >= 1 && nr <= AnzahlEDBEdits) ? qobject_cast<QComboBox*>(Edit[nr]) : nullptr;
}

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
    if (!control)
        return 0;
    for (int nr = 1; nr <= AnzahlEDBEdits; ++nr)
        if (Edit[nr] == control)
            return nr;
    return 0;
}

void BuildAdressEditor(TAdressEditor& e, QWidget* kopf, QWidget* pagesParent)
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

    std::array<QWidget*, AnzahlEditorSeiten> pages{};
    std::array<QGridLayout*, AnzahlEditorSeiten> grids{};
    for (int s = 0; s < AnzahlEditorSeiten; ++s) {
        pages[s] = new QWidget;
        pages[s]->setObjectName(QStringLiteral("TabSheet%1").arg(s + 1));
        grids[s] = pageGrid(pages[s]);
        // On a small screen a page scrolls instead of squeezing its fields.
        auto* rolle = new QScrollArea;
        rolle->setObjectName(QStringLiteral("ScrollSheet%1").arg(s + 1));
        rolle->setWidgetResizable(true);
        rolle->setFrameShape(QFrame::NoFrame);
        rolle->setWidget(pages[s]);
        // The first page sets the height of all; a taller one scrolls.
        if (s > 0)
            rolle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        e.PageControl2->addTab(rolle, EditorSeitenTitel(s));
    }

    auto* kopfGrid = pageGrid(kopf);
    auto* checkRow = new QHBoxLayout;
    checkRow->setSpacing(3);

    // Creation order is the tab order: each page column from top to bottom.
    std::vector<const TAdressFeld*> order;
    for (const TAdressFeld& f : AdressFelder())
        order.push_back(&f);
    std::stable_sort(order.begin(), order.end(), [](const TAdressFeld* a, const TAdressFeld* b) {
        if (a->Seite != b->Seite)
            return a->Seite < b->Seite;
        if (a->Spalte != b->Spalte)
            return a->Spalte < b->Spalte;
        return a->Zeile < b->Zeile;
    });

    for (const TAdressFeld* f : order) {
        const bool imKopf = f->Seite == SeiteKopf;
        QWidget* parent = imKopf ? kopf : pages[f->Seite];
        QGridLayout* grid = imKopf ? kopfGrid : grids[f->Seite];
        QLabel* panel = makePanel(parent, f->Nr);
        e.Panel[f->Nr] = panel;
        QWidget* cell = makeControl(parent, *f, e);

        if (imKopf && f->Art == TEditArt::CheckBox) {
            checkRow->addWidget(panel);
            checkRow->addWidget(cell);
            checkRow->addSpacing(6);
            continue;
        }
        const QString feld = QLatin1String(f->Feld);
        if (feld == QLatin1String("Nummer") || feld == QLatin1String("Nummer2"))
            cell = numberRow(parent, cell, feld == QLatin1String("Nummer") ? 1 : 2, e);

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
    kopfGrid->addLayout(checkRow, 4, 0, 1, 9, Qt::AlignLeft);
    finishGrid(kopfGrid, 3);

    // Weekday fields beside their age fields.
    for (const TWochentagFeld& w : WochentagFelder()) {
        const TAdressFeld* neben = AdressFeldByName(QLatin1String(w.Neben));
        auto* edit = new QLineEdit(pages[SeiteDaten]);
        edit->setObjectName(NDBEditName(w.Nr));
        edit->setProperty("dataField", QLatin1String(w.Feld));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedSize(34, kZeilenHoehe);
        e.Wochentag[w.Nr] = edit;
        grids[SeiteDaten]->addWidget(edit, neben->Zeile, neben->Spalte * 3 + 2);
    }

    // Picture: path with its two buttons, and the preview panel below.
    {
        QWidget* page = pages[SeiteTextBild];
        QGridLayout* grid = grids[SeiteTextBild];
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
        e.PMImage1->setGeometry(0, 0, 0, 0);
        grid->addWidget(e.BildPanel, 1, 4, 4, 2, Qt::AlignLeft | Qt::AlignTop);
    }

    e.BBPostAdresse1 = postButton(pages[SeiteAdresse], QStringLiteral("BBPostAdresse1"));
    grids[SeiteAdresse]->addWidget(e.BBPostAdresse1, 4, 4);
    e.BBPostAdresse2 = postButton(pages[SeiteAdresse2], QStringLiteral("BBPostAdresse2"));
    grids[SeiteAdresse2]->addWidget(e.BBPostAdresse2, 4, 4);
    e.BBPostAdresse = postButton(pages[SeitePostadresse], QStringLiteral("BBPostAdresse"));
    grids[SeitePostadresse]->addWidget(e.BBPostAdresse, 2, 4);

    for (int s = 0; s < AnzahlEditorSeiten; ++s)
        finishGrid(grids[s], 2);
}

// ---- Shared by the main window's editor and the address viewer -------------

namespace {

// Shown on a date the editor cannot believe: light red.
constexpr qint32 kWarnfarbe = 8421631;

void setBackground(QWidget* w, qint32 farbe)
{
    if (!w)
        return;
    QPalette p = w->palette();
    const QColor c = ui::ToQColor(farbe);
    p.setColor(QPalette::Base, c);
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
    for (const char* name : {"CBFeld2", "CBEdit2", "CBEditVTS"})
        setBackground(fenster.findChild<QWidget*>(QLatin1String(name)), clWindow);
}

void CheckAdressDatumsfelder(const TAdressEditor& editor, const db::Query* query, bool pruefen)
{
    const QDateTime jetzt = win::Now();
    for (int i = 0; i < DatumsFeldListe.size(); ++i) {
        if (i == 1)
            continue; // the name day has no year to check
        const QString feld = DatumsFeldListe[i].section(QLatin1Char('='), 0, 0);
        const TAdressFeld* f = AdressFeldByName(feld);
        QLineEdit* edit = f ? editor.LineEdit(f->Nr) : nullptr;
        if (!edit)
            continue;
        bool warnen = false;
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
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        focus = combo;
    const int nr = editor.NrOf(focus);
    if (nr && qobject_cast<QCheckBox*>(focus)) {
        setBackground(focus, ColorSchema.AktivEditFarbe);
        setBackground(editor.CheckPanel[size_t(nr)], ColorSchema.AktivEditFarbe);
        return;
    }
    if (focus->objectName() == QLatin1String("CBMonat") || focus->objectName() == QLatin1String("CBJahr"))
        return;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        setBackground(focus, ColorSchema.AktivEditFarbe);
}

void SetAdressLabelPanels(const TAdressEditor& editor, QTableView* grid)
{
    const QColor hintergrund = ui::ToQColor(ColorSchema.Hintergrund);
    const QColor schrift = ui::ToQColor(ColorSchema.Schriftfarbe);
    const int hoehe = editor.Edit[3] ? editor.Edit[3]->height() : 22;
    const Qt::Alignment ausrichtung =
        (ColorSchema.Ausrichtung == 1 ? Qt::AlignHCenter : ColorSchema.Ausrichtung == 2 ? Qt::AlignRight
                                                                                         : Qt::AlignLeft) |
        Qt::AlignVCenter;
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
    const QString email = ui::DataBinding::ControlText(combo);
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(EMailVorschlaege(liste, editorWert(editor, "Vorname"), editorWert(editor, "Nachname"), email));
    combo->setEditText(email);
}

void KuerzeVorschlagBeiAuswahl(QComboBox* combo)
{
    QObject::connect(combo, &QComboBox::activated, combo, [combo] {
        const QString text = combo->currentText();
        if (HatVorschlagsZusatz(text)) {
            combo->setEditText(VorschlagOhneZusatz(text));
            if (combo->lineEdit())
                combo->lineEdit()->setCursorPosition(int(combo->currentText().size()));
        }
    });
}

TVolltextLeiste MakeVolltextLeiste(QWidget* parent, TAdressEditor& editor)
{
    TVolltextLeiste l;
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("PanelVTS"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    editor.Panel[96] = new QLabel(QStringLiteral(" Volltextsuche  "), frame);
    editor.Panel[96]->setObjectName(BPanelName(96));
    editor.Panel[96]->setFrameShape(QFrame::Panel);
    editor.Panel[96]->setAutoFillBackground(true);
    layout->addWidget(editor.Panel[96]);
    l.CBEditVTS = new QComboBox(frame);
    l.CBEditVTS->setObjectName(QStringLiteral("CBEditVTS"));
    l.CBEditVTS->setEditable(true);
    layout->addWidget(l.CBEditVTS, 1);
    frame->setEnabled(false);
    frame->hide();
    l.Panel = frame;
    return l;
}
