/*
 * Holds the predefined colour schemes and the dialog for editing the colours of labels, input
 * fields and data grids. The dialog works on m_schema and m_grid, which start from the global
 * ColorSchema and GridColors. Each combo box index selects one colour field, and elementFarbe and
 * gitterFarbe return a reference to it that serves both display and change. Changes to the scheme
 * end in ZeichneVorschau, which redraws the preview and the colour panels. BBOkClick reads the
 * controls once more and hands the scheme to ColorSchema.
 */
#include "admin/ColorSetupForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"

namespace {

// One row per scheme. Colour values have blue in the high byte and red in the low one, so Blue
// uses 0x750000 and Red 0x000071. The name is also the key kept in Farbschema: it preselects the
// list entry, and ZeichneVorschau compares it with "System", so renaming a row affects both.
const struct {
    const char* name;
    TColor hintergrund, schrift, aktivEdit;
    bool anzeige3D;
} kSchemata[] = {
    {"Blue", 0x750000, 0xFFFF00, 0xFFF5A4, true},     {"Contrast", 0x000000, 0x00FFFF, 0xC0FDFE, true},
    {"Gray", 0x565656, 0xFFFFFF, 0xC0C0C0, true},     {"Green", 0x005100, 0x00FFA6, 0x9DFF9D, true},
    {"Olive", 0x005959, 0xCAFEFF, 0xBFFFFF, true},    {"Purple", 0x750075, 0xFFEAFF, 0xFFD9FF, true},
    {"Red", 0x000071, 0xDFDFFF, 0xCCCCFF, true},      {"Simple", clBtnFace, 0x000000, clWindow, false},
    {"Standard", 0x595959, 0x00FFFF, 0xFFF5A4, true}, {"System", clMenuHighlight, clHighlightText, clWindow, true},
};

// The position of a text is the index passed to gitterFeld, so both lists must keep the same
// order: entry 5, "Signalfarbe", edits Warnfarbe.
const char* const kGitter[] = {
    "Datenfeld: Jahrestag        (Seite: Detailübersicht)", "Datenfeld: Wochentag     (Seite: Detailübersicht)",
    "Datenfeld: Datum             (Seite: Detailübersicht)", "Datenfeld: Vollendet         (Seite: Detailübersicht)",
    "Datenfeld: Nächster         (Seite: Detailübersicht)", "Signalfarbe                       (Seite: Detailübersicht)",
    "Kontrastfarbe                    (Seite: Datenverwaltung)", "Sortierfeldmarkierung        (Seite: Datenverwaltung)",
    "Markierte Datensätze       (Seite: Datenverwaltung)",
};

// Maps an index to a colour field of g; the pointer is valid only as long as g exists. Clamping
// keeps the array access in range: -1, which a combo box without a selection returns, gives the
// first field, and 12 gives the last.
TColor* gitterFeld(TGridColors& g, int i)
{
    TColor* felder[] = {&g.Jahrestag, &g.Wochentag, &g.Datum, &g.Vollendet, &g.Naechster,
                        &g.Warnfarbe, &g.Kontrastfarbe, &g.Indexfarbe, &g.DatensatzMarkColor};
    return felder[std::clamp(i, 0, 8)];
}

// Without autoFillBackground a plain frame does not paint its Window colour, and the new palette
// entry would stay invisible.
void male(QWidget* w, TColor farbe)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::ToQColor(farbe));
    w->setPalette(p);
}

} // namespace

// Returns the names in table order; the dialog fills its scheme list with them.
QStringList Farbschemata()
{
    QStringList namen;
    for (const auto& s : kSchemata)
        namen << QLatin1String(s.name);
    return namen;
}

// Copies a predefined scheme into schema, but leaves settings that no scheme defines, such as
// UseEditcolor and Ausrichtung, as they are. The name must match exactly, including case; for an
// unknown name the result is false and schema is unchanged.
bool WendeFarbschemaAn(TColorSchema& schema, const QString& name)
{
    for (const auto& s : kSchemata) {
        if (name != QLatin1String(s.name))
            continue;
        schema.Hintergrund = s.hintergrund;
        schema.Schriftfarbe = s.schrift;
        schema.AktivEditFarbe = s.aktivEdit;
        schema.Anzeige3D = s.anzeige3D;
        schema.Farbschema = name;
        return true;
    }
    return false;
}

void SetGridFarbenStandard(TGridColors& g)
{
    // The values follow the order of gitterFeld: the third, 0x00FFFF, goes to Datum and the sixth,
    // 0x0080FF, to Warnfarbe. A new field needs a value here, a pointer there, a text in kGitter,
    // and higher limits in the loop and the clamp.
    const TColor standard[] = {0x75A2FF, 0x75A2FF, 0x00FFFF, 0x00FF00, 0xFFB3B3, 0x0080FF, 0xDBF3F7, 0xB1DEED, 0x75A2FF};
    for (int i = 0; i < 9; ++i)
        *gitterFeld(g, i) = standard[i];
}

TColorSetupF::TColorSetupF(QWidget* owner, int seite)
    : TAdminDialog(owner, "TColorSetupF", QStringLiteral(" Eigenschaften - Benutzeroberfläche"), 755)
    , m_schema(ColorSchema)
    , m_grid(GridColors)
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // ---- Page "Ein- / Ausgabebereich"
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabEingabeFelder"));
    auto* g1 = new QGridLayout(tab1);
    ComboBoxSchema = Liste("ComboBoxSchema");
    ComboBoxSchema->addItems(Farbschemata());
    auto* lSchema = new QLabel(QStringLiteral("&Farbschema:"), tab1);
    lSchema->setBuddy(ComboBoxSchema);
    g1->addWidget(lSchema, 0, 0);
    // A list in spite of its name. It spans rows 1 to 4 of the left column, beside the element
    // choice, the colour row and the preview on the right.
    g1->addWidget(ComboBoxSchema, 1, 0, 4, 1);
    ComboBoxPanel = new QComboBox(tab1);
    ComboBoxPanel->setObjectName(QStringLiteral("ComboBoxPanel"));
    // The order is fixed by the switch in elementFarbe: 0 background, 1 font, 2 active input
    // field.
    ComboBoxPanel->addItems({QStringLiteral("Hintergrundfarbe - Beschriftungstafel"),
                             QStringLiteral("Schriftfarbe - Beschriftungstafel"),
                             QStringLiteral("Hintergrundfarbe - Aktives Eingabefeld")});
    auto* lElement = new QLabel(QStringLiteral("&Element:"), tab1);
    lElement->setBuddy(ComboBoxPanel);
    g1->addWidget(lElement, 0, 1);
    g1->addWidget(ComboBoxPanel, 1, 1);
    auto* farbZeile = new QHBoxLayout;
    Panel3 = new QFrame(tab1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setMinimumSize(60, 22);
    Panel3->setFrameShape(QFrame::Box);
    SpeedButton1 = Knopf("SpeedButton1", QStringLiteral("Farbe..."));
    farbZeile->addWidget(Panel3);
    farbZeile->addWidget(SpeedButton1);
    g1->addLayout(farbZeile, 2, 1);
    // Preview of a label panel and an input field.
    BPanel = new QFrame(tab1);
    BPanel->setObjectName(QStringLiteral("BPanel"));
    BPanel->setFixedSize(160, 24);
    // Placed in BPanel without a layout, because ZeichneVorschau positions it by hand to show the
    // alignment.
    BLabel = new QLabel(QStringLiteral(" Beschriftung  "), BPanel);
    BLabel->setObjectName(QStringLiteral("BLabel"));
    QFont fett = BLabel->font();
    fett.setBold(true);
    BLabel->setFont(fett);
    EditPanel = new QFrame(tab1);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    EditPanel->setFixedSize(160, 24);
    auto* vorschau = new QHBoxLayout;
    vorschau->addWidget(BPanel);
    vorschau->addWidget(EditPanel);
    g1->addLayout(vorschau, 3, 1);
    // The texts are plain char literals with umlauts, so they are converted from UTF-8; the object
    // names are plain ASCII.
    const auto check = [this](QWidget* parent, const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), parent);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    ChBoxRahmen = check(tab1, "ChBoxRahmen", "&Rahmen der Beschriftungstafeln in 3D-Darstellung");
    ChBoxUseEditColor = check(tab1, "ChBoxUseEditColor", "&Markierungsfarbe im aktiven Eingabefeld verwenden");
    ChBoxUseKontrastEingabe = check(tab1, "ChBoxUseKontrastEingabe", "&Kontrastfarbe im Datengitter verwenden");
    g1->addWidget(ChBoxRahmen, 5, 0, 1, 2);
    g1->addWidget(ChBoxUseEditColor, 6, 0, 1, 2);
    g1->addWidget(ChBoxUseKontrastEingabe, 7, 0, 1, 2);
    auto* rg = new QGroupBox(QStringLiteral(" Ausrichtung - Feldbeschriftung  "), tab1);
    rg->setObjectName(QStringLiteral("RGAusrichtung"));
    auto* rgl = new QHBoxLayout(rg);
    const char* const ausrichtung[] = {"&Linksbündig", "&Zentriert", "Re&chtsbündig"};
    // The button index is the value stored in Ausrichtung: 0 left, 1 centred, 2 right.
    for (int i = 0; i < 3; ++i) {
        RGAusrichtung[i] = new QRadioButton(QString::fromUtf8(ausrichtung[i]), rg);
        rgl->addWidget(RGAusrichtung[i]);
    }
    g1->addWidget(rg, 8, 0, 1, 2);
    PageControl1->addTab(tab1, QStringLiteral("Ein- / Ausgabebereich"));

    // ---- Page "Datengitter"
    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TabDatenGitter"));
    auto* g2 = new QGridLayout(tab2);
    ComboBoxGitter = new QComboBox(tab2);
    ComboBoxGitter->setObjectName(QStringLiteral("ComboBoxGitter"));
    for (const char* t : kGitter)
        ComboBoxGitter->addItem(QString::fromUtf8(t));
    auto* lGitter = new QLabel(QStringLiteral("&Datengitterfarbe:"), tab2);
    lGitter->setBuddy(ComboBoxGitter);
    g2->addWidget(lGitter, 0, 0);
    g2->addWidget(ComboBoxGitter, 1, 0);
    Panel4 = new QFrame(tab2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setMinimumSize(60, 22);
    Panel4->setFrameShape(QFrame::Box);
    SpeedButton2 = new QPushButton(QStringLiteral("Farbe..."), tab2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SPStandard = new QPushButton(QStringLiteral("&Standard"), tab2);
    SPStandard->setObjectName(QStringLiteral("SPStandard"));
    auto* z2 = new QHBoxLayout;
    z2->addWidget(Panel4);
    z2->addWidget(SpeedButton2);
    z2->addWidget(SPStandard);
    g2->addLayout(z2, 2, 0);
    ChBoxUseDetailColor = check(tab2, "ChBoxUseDetailColor", "Farben in den Daten&gittern verwenden");
    ChBoxUseKontrastAusgabe = check(tab2, "ChBoxUseKontrastAusgabe", "Kontrastfarbe in den Datengittern verwenden");
    ChBoxUseMarkiert = check(tab2, "ChBoxUseMarkiert", "&Markierte Datensätze farblich hervorheben");
    ChBoxUseIndexMark = check(tab2, "ChBoxUseIndexMark", "Sorti&erungsfelder farblich hervorheben");
    // Rows 0 to 2 hold label, combo box and colour buttons, so the four check boxes take rows 3 to
    // 6.
    int zeile = 3;
    for (QCheckBox* c : {ChBoxUseDetailColor, ChBoxUseKontrastAusgabe, ChBoxUseMarkiert, ChBoxUseIndexMark})
        g2->addWidget(c, zeile++, 0);
    PageControl1->addTab(tab2, QStringLiteral("Datengitter"));

    auto* knoepfe = new QHBoxLayout;
    BBOk = Knopf("BBOk", QStringLiteral("&OK"));
    BBOk->setDefault(true);
    BBCancel = Knopf("BBCancel", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addStretch();
    for (QPushButton* b : {BBOk, BBCancel, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);

    // Show: the working values; showing applies no scheme.
    const QList<QListWidgetItem*> treffer = ComboBoxSchema->findItems(m_schema.Farbschema, Qt::MatchExactly);
    if (!treffer.isEmpty())
        SelectRow(ComboBoxSchema, ComboBoxSchema->row(treffer.first()));
    // The controls get their values before the signals are connected further down, so filling them
    // runs none of the handlers that write to m_schema.
    ChBoxRahmen->setChecked(m_schema.Anzeige3D);
    ChBoxUseEditColor->setChecked(m_schema.UseEditcolor);
    ChBoxUseDetailColor->setChecked(m_grid.UseGridColorDetail);
    ChBoxUseKontrastAusgabe->setChecked(m_grid.UseGridColorKontrast);
    ChBoxUseKontrastEingabe->setChecked(m_grid.UseKontrast);
    ChBoxUseMarkiert->setChecked(m_grid.UseDatensatzMark);
    ChBoxUseIndexMark->setChecked(m_grid.UseIndexMark);
    // Clamped because the value indexes a three-element array: a stored 7 would check the
    // right-aligned button.
    RGAusrichtung[std::clamp(m_schema.Ausrichtung, 0, 2)]->setChecked(true);
    // A page number out of range opens the nearest page, so 5 shows the data grid page.
    PageControl1->setCurrentIndex(std::clamp(seite, 0, 1));
    ZeichneVorschau();

    connect(ComboBoxSchema, &QListWidget::itemClicked, this, &TColorSetupF::ComboBoxSchemaClick);
    // Choosing another element or grid entry changes no colour; it only makes the panels show the
    // field that is now selected.
    connect(ComboBoxPanel, &QComboBox::currentIndexChanged, this, &TColorSetupF::zeigeFarben);
    connect(ComboBoxGitter, &QComboBox::currentIndexChanged, this, &TColorSetupF::zeigeFarben);
    connect(SpeedButton1, &QPushButton::clicked, this, &TColorSetupF::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TColorSetupF::SpeedButton2Click);
    connect(SPStandard, &QPushButton::clicked, this, &TColorSetupF::SPStandardClick);
    connect(ChBoxRahmen, &QCheckBox::toggled, this, [this](bool an) {
        m_schema.Anzeige3D = an;
        ZeichneVorschau();
    });
    connect(ChBoxUseEditColor, &QCheckBox::toggled, this, [this](bool an) {
        m_schema.UseEditcolor = an;
        ZeichneVorschau();
    });
    for (int i = 0; i < 3; ++i)
        connect(RGAusrichtung[i], &QRadioButton::toggled, this, [this, i](bool an) {
            // toggled fires for the button being released as well as for the one being checked.
            // Only the checked one may store its index, otherwise the released button could
            // overwrite the new value.
            if (an)
                m_schema.Ausrichtung = i;
            ZeichneVorschau();
        });
    connect(BBOk, &QPushButton::clicked, this, &TColorSetupF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns a reference into m_schema, so the colour dialog can read the start colour and assign the
// new one through the same call. Index 0 and a missing selection both lead to the background
// colour.
TColor& TColorSetupF::elementFarbe()
{
    switch (ComboBoxPanel->currentIndex()) {
    case 1: return m_schema.Schriftfarbe;
    case 2: return m_schema.AktivEditFarbe;
    default: return m_schema.Hintergrund;
    }
}

// Also a reference, here into m_grid; an index out of range is caught by gitterFeld.
TColor& TColorSetupF::gitterFarbe()
{
    return *gitterFeld(m_grid, ComboBoxGitter->currentIndex());
}

// Repaints both panels whichever combo box changed, so one slot serves both pages.
void TColorSetupF::zeigeFarben()
{
    male(Panel3, elementFarbe());
    male(Panel4, gitterFarbe());
}

// Brings the preview in line with m_schema. Code that changes a scheme value shown there has to
// call this afterwards; it ends with zeigeFarben, so the colour panels follow as well.
void TColorSetupF::ZeichneVorschau()
{
    male(BPanel, m_schema.Hintergrund);
    QPalette p = BLabel->palette();
    p.setColor(QPalette::WindowText, ui::ToQColor(m_schema.Schriftfarbe));
    BLabel->setPalette(p);
    // With the marking switched off, the field shows the normal window colour, while the chosen
    // colour stays stored in m_schema.
    male(EditPanel, m_schema.UseEditcolor ? m_schema.AktivEditFarbe : clWindow);
    BPanel->setFrameShape(m_schema.Anzeige3D ? QFrame::Panel : QFrame::NoFrame);
    BPanel->setFrameShadow(QFrame::Sunken);
    BLabel->adjustSize();
    // Alignment is only hinted at by a shift: x is 2, 10 or 18 for left, centred and right.
    // Without the 3D frame the text sits at 4 instead of 2 pixels from the top.
    BLabel->move(2 + 8 * std::clamp(m_schema.Ausrichtung, 0, 2), m_schema.Anzeige3D ? 2 : 4);
    // The label colours of the system scheme come from the desktop.
    SpeedButton1->setEnabled(m_schema.Farbschema != QLatin1String("System") || ComboBoxPanel->currentIndex() == 2);
    zeigeFarben();
}

// Applying a scheme replaces colours picked one by one, as well as the 3D setting. Without a
// selected row, or with a name not in the table, nothing changes.
void TColorSetupF::ComboBoxSchemaClick()
{
    const int row = SelectedRow(ComboBoxSchema);
    if (row < 0 || !WendeFarbschemaAn(m_schema, ComboBoxSchema->item(row)->text()))
        return;
    // setChecked would otherwise emit toggled, and its handler would draw the preview a second
    // time. The blocker lasts until the end of the function, which does no harm as no other signal
    // of this box is needed here.
    const QSignalBlocker sperre(ChBoxRahmen);
    ChBoxRahmen->setChecked(m_schema.Anzeige3D);
    ZeichneVorschau();
}

// Changes one colour but keeps the scheme name. Opening the dialog applies no scheme, so a colour
// altered this way is not reset to the table value by showing it.
void TColorSetupF::SpeedButton1Click()
{
    QColorDialog dlg(ui::ToQColor(elementFarbe()), this);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    if (ui::dialogs().execModal(dlg) != QDialog::Accepted)
        return;
    elementFarbe() = ui::FromQColor(dlg.selectedColor());
    ZeichneVorschau();
}

void TColorSetupF::SpeedButton2Click()
{
    QColorDialog dlg(ui::ToQColor(gitterFarbe()), this);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    if (ui::dialogs().execModal(dlg) != QDialog::Accepted)
        return;
    gitterFarbe() = ui::FromQColor(dlg.selectedColor());
    // Repainting the panels is enough here, because the preview uses no grid colours.
    zeigeFarben();
}

// Resets the nine colours only; the check boxes that switch their use on or off keep their state.
void TColorSetupF::SPStandardClick()
{
    SetGridFarbenStandard(m_grid);
    zeigeFarben();
}

void TColorSetupF::BBOkClick()
{
    m_schema.Anzeige3D = ChBoxRahmen->isChecked();
    m_schema.UseEditcolor = ChBoxUseEditColor->isChecked();
    for (int i = 0; i < 3; ++i)
        if (RGAusrichtung[i]->isChecked())
            m_schema.Ausrichtung = i;
    // The check boxes for the grid have no handlers of their own, so m_grid takes their states
    // only at this point.
    m_grid.UseGridColorDetail = ChBoxUseDetailColor->isChecked();
    m_grid.UseGridColorKontrast = ChBoxUseKontrastAusgabe->isChecked();
    m_grid.UseKontrast = ChBoxUseKontrastEingabe->isChecked();
    m_grid.UseDatensatzMark = ChBoxUseMarkiert->isChecked();
    m_grid.UseIndexMark = ChBoxUseIndexMark->isChecked();
    // Has to be set before the assignment below, so that the mark reaches ColorSchema together
    // with the values. It is set on every OK, even if nothing was altered.
    m_schema.Changed = true;
    ColorSchema = m_schema;
    accept();
}
