/*
 * Edits how one grid shows its columns: which are visible, their order, width, alignment, font and
 * colour. The work goes on in m_kopie, while the two list widgets hold the order and the side
 * panel holds the properties of one column at a time. Edit1 names the column the panel belongs to,
 * so the panel is saved back under that name before it shows another column or is emptied.
 * Visibility is written to m_kopie with each move between the lists, but a new order exists in the
 * lists alone until OK. BBOkClick then joins lists and m_kopie into the new column list and
 * assigns it to m_ziel; Cancel skips that step.
 */
#include "admin/SpaltenEditorForm.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/ListenZiehen.h"

namespace {

// Returns a reference, because the constructor reads the flag through it and BBOkClick writes it.
bool& resetFlag(int datenArt)
{
    // The same numbering as in GridFelderVon; a new kind of data needs its case in both, or it
    // falls back to the default one here.
    switch (datenArt) {
    case 1: return TerminOptionen.UseOrigGridSettings;
    case 2: return TaskOptionen.UseOrigGridSettings;
    case 3: return NoteOptionen.UseOrigGridSettings;
    default: return Optionen.UseOrigGridSettings;
    }
}

// The standard and extended colours the colour box offers (Windows values).
const struct {
    // Read with QString::fromUtf8, so the literals must be stored as UTF-8 for the umlauts to
    // survive.
    const char* name;
    // Red is the lowest byte and blue the highest: 0x0000FF is red, 0xFF0000 is blue.
    TColor farbe;
} kFarben[] = {
    {"Schwarz", 0x000000}, {"Kastanienbraun", 0x000080}, {"Grün", 0x008000}, {"Olivgrün", 0x008080},
    {"Marineblau", 0x800000}, {"Violett", 0x800080}, {"Blaugrün", 0x808000}, {"Grau", 0x808080},
    {"Silber", 0xC0C0C0}, {"Rot", 0x0000FF}, {"Hellgrün", 0x00FF00}, {"Gelb", 0x00FFFF},
    {"Blau", 0xFF0000}, {"Fuchsie", 0xFF00FF}, {"Aquamarin", 0xFFFF00}, {"Weiß", 0xFFFFFF},
    {"Geldgrün", 0xC0DCC0}, {"Himmelblau", 0xF0CAA6}, {"Cremefarben", 0xF0FBFF}, {"Mittelgrau", 0xA4A0A0},
};

} // namespace

// Hands out the grid's own list by reference, so an assignment through it changes what the program
// uses from then on.
TGridFelder& GridFelderVon(int datenArt)
{
    switch (datenArt) {
    case 1: return TerminGridFelder;
    case 2: return TaskGridFelder;
    case 3: return NoteGridFelder;
    default: return GridFelder;
    }
}

// The initialisers build on one another, and C++ runs them in the order the class declares the
// members: DatenArt must come before m_ziel, and m_ziel before m_kopie. The clamp moves a number
// out of range to the nearest valid one, so 7 becomes 3 and -1 becomes 0.
TSpaltenEditorF::TSpaltenEditorF(QWidget* owner, int datenArt)
    : TAdminDialog(owner, "TSpaltenEditorF", QStringLiteral(" Spalteneditor"), 910)
    , DatenArt(std::clamp(datenArt, 0, 3))
    , m_ziel(GridFelderVon(DatenArt))
    , m_kopie(m_ziel)
{
    auto* layout = new QGridLayout(this);
    LBFelderVisible = Liste("LBFelderVisible");
    LBFelderNOTVisible = Liste("LBFelderNOTVisible");
    layout->addWidget(new QLabel(QStringLiteral(" Sichtbare Spalten:"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral(" Unsichtbare Spalten:"), this), 0, 2);
    layout->addWidget(LBFelderVisible, 1, 0, 6, 1);
    layout->addWidget(LBFelderNOTVisible, 1, 2, 6, 1);
    auto* mitte = new QVBoxLayout;
    BBNOTVisible = Knopf("BBNOTVisible", QStringLiteral(">"));
    BBAllNOTVisible = Knopf("BBAllNOTVisible", QStringLiteral(">>"));
    BBVisible = Knopf("BBVisible", QStringLiteral("<"));
    BBAllVisible = Knopf("BBAllVisible", QStringLiteral("<<"));
    BBNOTVisible->setToolTip(QStringLiteral("Spalte unsichtbar"));
    BBAllNOTVisible->setToolTip(QStringLiteral("Alle Spalten unsichtbar"));
    BBVisible->setToolTip(QStringLiteral("Spalte sichtbar"));
    BBAllVisible->setToolTip(QStringLiteral("Alle Spalten sichtbar"));
    for (QPushButton* b : {BBNOTVisible, BBAllNOTVisible, BBVisible, BBAllVisible})
        mitte->addWidget(b);
    mitte->addStretch();
    layout->addLayout(mitte, 1, 1, 6, 1);
    auto* schieben = new QHBoxLayout;
    BBUpVis = Knopf("BBUpVis", QStringLiteral("Nach oben"));
    BBDownVis = Knopf("BBDownVis", QStringLiteral("Nach unten"));
    BBUpNOTVis = Knopf("BBUpNOTVis", QStringLiteral("Nach oben"));
    BBDownNOTVis = Knopf("BBDownNOTVis", QStringLiteral("Nach unten"));
    schieben->addWidget(BBUpVis);
    schieben->addWidget(BBDownVis);
    layout->addLayout(schieben, 7, 0);
    auto* schieben2 = new QHBoxLayout;
    schieben2->addWidget(BBUpNOTVis);
    schieben2->addWidget(BBDownNOTVis);
    layout->addLayout(schieben2, 7, 2);

    auto* panel = new QFormLayout;
    const auto edit = [this](const char* name, bool nurLesen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(nurLesen);
        return e;
    };
    const auto combo = [this](const char* name, QStringList items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        // Index -1 means "no choice"; speichereAnzeige then leaves the column's value alone.
        c->setCurrentIndex(-1);
        return c;
    };
    Edit1 = edit("Edit1", true);
    Edit2 = edit("Edit2", true);
    Edit3 = edit("Edit3", false);
    // What may be typed is decided in eventFilter, and the number itself is checked in Edit3Enter.
    Edit3->setValidator(nullptr);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // 0 stands for "no column shown" and is not stored as a width.
    SpinEdit1->setRange(0, 250);
    // The position in this list is the stored alignment value (0 left, 1 right, 2 centred), so the
    // entries must not be reordered or sorted.
    const QStringList ausrichtung{QStringLiteral("Linksbündig"), QStringLiteral("Rechtsbündig"),
                                  QStringLiteral("Zentriert")};
    // Here too the index is the stored value: 0 plain, 1 bold, 2 italic, 3 both.
    const QStringList schrift{QStringLiteral("Standard"), QStringLiteral("Fett"), QStringLiteral("Kursiv"),
                              QStringLiteral("Fett Kursiv")};
    CBTitleAlign = combo("CBTitleAlign", ausrichtung);
    CBFieldAlign = combo("CBFieldAlign", ausrichtung);
    CBTitleFont = combo("CBTitleFont", schrift);
    CBFieldFont = combo("CBFieldFont", schrift);
    ColorBox1 = new QComboBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    for (const auto& f : kFarben) {
        // The colour travels as item data, so saving and finding work by value and the German name
        // is for display alone.
        ColorBox1->addItem(QString::fromUtf8(f.name), f.farbe);
        ColorBox1->setItemData(ColorBox1->count() - 1, ui::ToQColor(f.farbe), Qt::DecorationRole);
    }
    ColorBox1->setCurrentIndex(-1);
    panel->addRow(QStringLiteral(" Spalte:"), Edit1);
    panel->addRow(QStringLiteral(" Sichtbar:"), Edit2);
    panel->addRow(QStringLiteral(" Spaltenbreite:"), SpinEdit1);
    panel->addRow(QStringLiteral(" TITEL - Ausrichtung:"), CBTitleAlign);
    panel->addRow(QStringLiteral(" FELD - Ausrichtung:"), CBFieldAlign);
    panel->addRow(QStringLiteral(" TITEL - Schriftstil:"), CBTitleFont);
    panel->addRow(QStringLiteral(" FELD - Schriftstil:"), CBFieldFont);
    panel->addRow(QStringLiteral(" FELD - Schriftfarbe:"), ColorBox1);
    panel->addRow(QStringLiteral(" Position:"), Edit3);
    layout->addLayout(panel, 0, 3, 8, 1);

    CBUseOrigGridSettings =
        new QCheckBox(QStringLiteral("Beim nächsten Programmstart auf Standardeinstellungen rücksetzen"), this);
    CBUseOrigGridSettings->setObjectName(QStringLiteral("CBUseOrigGridSettings"));
    CBUseOrigGridSettings->setChecked(resetFlag(DatenArt));
    layout->addWidget(CBUseOrigGridSettings, 8, 0, 1, 4);
    auto* knoepfe = new QHBoxLayout;
    // No default button: Enter typed in another control never closes the window.
    BBOk = Knopf("BBOk", QStringLiteral("&OK"));
    BBCancel = Knopf("BBCancel", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addStretch();
    for (QPushButton* b : {BBOk, BBCancel, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe, 9, 0, 1, 4);

    // An item carries nothing but the caption, and spalte() finds the column again from that text.
    // Within each list the columns keep their order from m_kopie.
    for (const TGridFeld& f : m_kopie)
        (f.Visible ? LBFelderVisible : LBFelderNOTVisible)->addItem(f.Title.Caption);

    connect(LBFelderVisible, &QListWidget::itemSelectionChanged, this, [this] { ZeigeSpalte(LBFelderVisible); });
    connect(LBFelderNOTVisible, &QListWidget::itemSelectionChanged, this,
            [this] { ZeigeSpalte(LBFelderNOTVisible); });
    connect(LBFelderVisible, &QListWidget::itemDoubleClicked, this, &TSpaltenEditorF::BBNOTVisibleClick);
    connect(LBFelderNOTVisible, &QListWidget::itemDoubleClicked, this, &TSpaltenEditorF::BBVisibleClick);
    connect(BBNOTVisible, &QPushButton::clicked, this, &TSpaltenEditorF::BBNOTVisibleClick);
    connect(BBVisible, &QPushButton::clicked, this, &TSpaltenEditorF::BBVisibleClick);
    connect(BBAllNOTVisible, &QPushButton::clicked, this, &TSpaltenEditorF::BBAllNOTVisibleClick);
    connect(BBAllVisible, &QPushButton::clicked, this, &TSpaltenEditorF::BBAllVisibleClick);
    connect(BBUpVis, &QPushButton::clicked, this, [this] { Verschiebe(LBFelderVisible, -1); });
    connect(BBDownVis, &QPushButton::clicked, this, [this] { Verschiebe(LBFelderVisible, 1); });
    connect(BBUpNOTVis, &QPushButton::clicked, this, [this] { Verschiebe(LBFelderNOTVisible, -1); });
    connect(BBDownNOTVis, &QPushButton::clicked, this, [this] { Verschiebe(LBFelderNOTVisible, 1); });
    connect(BBOk, &QPushButton::clicked, this, &TSpaltenEditorF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    // These four get their key handling from eventFilter; another control that needs it must be
    // added here as well.
    for (QWidget* w : {static_cast<QWidget*>(LBFelderVisible), static_cast<QWidget*>(LBFelderNOTVisible),
                       static_cast<QWidget*>(Edit3), static_cast<QWidget*>(SpinEdit1)})
        w->installEventFilter(this);
    Popup(LBFelderVisible, "PMVisible",
          {{"pmiSpalteunsichtbar1", "Spalte &unsichtbar", BBNOTVisible},
           {"pmiAlleSpaltenunsichtbar1", "&Alle Spalten unsichtbar", BBAllNOTVisible},
           {"", "", nullptr},
           {"pmiVisibleUp", "Nach &oben", BBUpVis},
           {"pmiVisibleDown", "Nach u&nten", BBDownVis}});
    Popup(LBFelderNOTVisible, "PMNotVisible",
          {{"pmiSpaltesichtbar1", "Spalte &sichtbar", BBVisible},
           {"pmiAlleSpaltensichtbar1", "&Alle Spalten sichtbar", BBAllVisible},
           {"", "", nullptr},
           {"pmiNotVisibleUp", "Nach &oben", BBUpNOTVis},
           {"pmiNotVisibleDown", "Nach u&nten", BBDownNOTVis}});
    auto* ziehen = new ui::ListenZiehen(
        this, [this](QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile) {
            DragDrop(quelle, zeile, ziel, zielZeile);
        });
    // Connects all four pairs, including each list with itself, so dragging both reorders a list
    // and moves columns between the two.
    for (QListWidget* von : {LBFelderVisible, LBFelderNOTVisible})
        for (QListWidget* nach : {LBFelderVisible, LBFelderNOTVisible})
            ziehen->Verbinde(von, nach);
    SetButtonStates();
}

TSpaltenEditorF::~TSpaltenEditorF()
{
    ui::FensterAbbau(this);
}

// Finds the column in m_kopie for a caption, or returns null for an empty or unknown one, which
// callers must check. The pointer leads into m_kopie and stays good only while no column is added
// to or removed from it.
TGridFeld* TSpaltenEditorF::spalte(const QString& titel)
{
    if (titel.isEmpty())
        return nullptr;
    // The caption is first translated to a field name, and the field name decides the match,
    // ignoring case. If the translation is empty, the first loop compares captions instead.
    const QString feld = DatenArt == 0 ? CaptionToFeldName(titel) : ListCaptionToFeldName(titel, CaptionListe(DatenArt));
    for (TGridFeld& f : m_kopie)
        if (!feld.isEmpty() ? f.FieldName.compare(feld, Qt::CaseInsensitive) == 0 : f.Title.Caption == titel)
            return &f;
    // A column whose caption is not in the caption list is found by its title.
    for (TGridFeld& f : m_kopie)
        if (f.Title.Caption == titel)
            return &f;
    return nullptr;
}

// Writes the panel into the column named by Edit1. With Edit1 empty spalte() returns null and
// nothing happens, so it can be called at any time, but it must run before Edit1 changes or the
// values would go to the wrong column.
void TSpaltenEditorF::speichereAnzeige()
{
    TGridFeld* f = spalte(Edit1->text());
    if (!f)
        return;
    // Makes the spin box evaluate text still being typed, so value() below includes it.
    SpinEdit1->interpretText();
    if (SpinEdit1->value() > 0)
        f->Width = SpinEdit1->value();
    if (ColorBox1->currentIndex() >= 0)
        f->FontColor = ColorBox1->currentData().toInt();
    if (CBTitleAlign->currentIndex() >= 0)
        f->Title.Alignment = quint8(CBTitleAlign->currentIndex());
    if (CBFieldAlign->currentIndex() >= 0)
        f->Alignment = quint8(CBFieldAlign->currentIndex());
    // The combo index is the style set: bold 1, italic 2.
    const FontStyles andere = FontStyle::Underline | FontStyle::StrikeOut;
    // Replaces bold and italic but keeps underline and strikeout, which the box cannot show: an
    // underlined bold title with index 2 becomes underlined italic.
    if (CBTitleFont->currentIndex() >= 0)
        f->Title.FontStyle = (f->Title.FontStyle & andere) | FontStyles::fromInt(CBTitleFont->currentIndex());
    if (CBFieldFont->currentIndex() >= 0)
        f->FontStyle = (f->FontStyle & andere) | FontStyles::fromInt(CBFieldFont->currentIndex());
}

// Detaches the panel from its column. Saving comes first because it needs Edit1; once Edit1 is
// empty, later calls of speichereAnzeige do nothing.
void TSpaltenEditorF::leereAnzeige()
{
    speichereAnzeige();
    Edit1->clear();
    Edit2->clear();
    // Edit3Enter takes "0" as no entry and ignores it.
    Edit3->setText(QStringLiteral("0"));
    SpinEdit1->setValue(0);
    for (QComboBox* c : {CBTitleAlign, CBFieldAlign, CBTitleFont, CBFieldFont, ColorBox1})
        c->setCurrentIndex(-1);
}

// Brings the panel in line with a list's selection. It runs on the selection signals of both
// lists, and DragDrop calls it directly because it has blocked those signals.
void TSpaltenEditorF::ZeigeSpalte(QListWidget* liste)
{
    const int row = SelectedRow(liste);
    if (row < 0) {
        // Nothing selected in either list (a press on empty space): no column is shown.
        QListWidget* andere = liste == LBFelderVisible ? LBFelderNOTVisible : LBFelderVisible;
        // If the other list has a selection, this list lost its own because the choice moved over
        // there, and the panel must stay as it is.
        if (SelectedRow(andere) < 0 && !Edit1->text().isEmpty())
            leereAnzeige();
        SetButtonStates();
        return;
    }
    // The panel still holds the previous column here, so its edits are saved before the fields
    // below are overwritten.
    speichereAnzeige();
    QListWidget* andere = liste == LBFelderVisible ? LBFelderNOTVisible : LBFelderVisible;
    {
        // Clearing would otherwise signal a selection change and call this method again for the
        // other list. Only one of the two lists is meant to have a selection, since the panel
        // shows one column.
        const QSignalBlocker sperre(andere);
        andere->clearSelection();
    }
    const TGridFeld* f = spalte(liste->item(row)->text());
    if (!f)
        return;
    Edit1->setText(f->Title.Caption);
    Edit2->setText(f->Visible ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    SpinEdit1->setValue(std::min(f->Width, 250));
    // A stored value above 2 has no entry, so the box shows no choice and saving keeps the value.
    CBTitleAlign->setCurrentIndex(f->Title.Alignment <= 2 ? f->Title.Alignment : -1);
    CBFieldAlign->setCurrentIndex(f->Alignment <= 2 ? f->Alignment : -1);
    // The mask leaves 0 to 3, which are exactly the indexes of the box; underline would otherwise
    // point past its end.
    CBTitleFont->setCurrentIndex((f->Title.FontStyle & (FontStyle::Bold | FontStyle::Italic)).toInt());
    CBFieldFont->setCurrentIndex((f->FontStyle & (FontStyle::Bold | FontStyle::Italic)).toInt());
    // findData gives -1 for a colour the box does not offer, and that colour then survives the
    // next save.
    ColorBox1->setCurrentIndex(ColorBox1->findData(f->FontColor));
    // Positions are shown counting from 1, rows count from 0.
    Edit3->setText(QString::number(row + 1));
    SetButtonStates();
}

// Moves one entry to the other list, before that list's selected row or to the end if none is
// selected: with five entries, row 2 selected puts it at 2, no selection at 5. Callers block the
// signals of both lists and have emptied the panel.
void TSpaltenEditorF::bewege(QListWidget* von, QListWidget* nach, int row, bool sichtbar)
{
    const QString titel = von->item(row)->text();
    const int ziel = SelectedRow(nach);
    nach->insertItem(ziel >= 0 ? ziel : nach->count(), titel);
    // takeItem hands ownership to the caller, so the old item must be deleted here; its text was
    // copied beforehand.
    delete von->takeItem(row);
    if (TGridFeld* f = spalte(titel))
        f->Visible = sichtbar;
}

void TSpaltenEditorF::BBNOTVisibleClick()
{
    const int row = SelectedRow(LBFelderVisible);
    if (row < 0)
        return;
    // Saves the pending edits and empties the panel, which would otherwise go on showing the old
    // visibility in Edit2.
    leereAnzeige();
    {
        // Taking out the selected item changes the selection; unblocked, ZeigeSpalte would run in
        // the middle of the move.
        const QSignalBlocker a(LBFelderVisible), b(LBFelderNOTVisible);
        bewege(LBFelderVisible, LBFelderNOTVisible, row, false);
    }
    // Done after the blockers have ended, so that the selection signal can load the next column
    // into the panel. Taking row 3 of four entries leaves three and selects row 2; an emptied list
    // gives -1.
    SelectRow(LBFelderVisible, std::min(row, LBFelderVisible->count() - 1));
    (LBFelderVisible->count() > 0 ? LBFelderVisible : LBFelderNOTVisible)->setFocus();
    SetButtonStates();
}

// The counterpart of BBNOTVisibleClick with the lists exchanged; a change to the steps of one
// belongs in the other too.
void TSpaltenEditorF::BBVisibleClick()
{
    const int row = SelectedRow(LBFelderNOTVisible);
    if (row < 0)
        return;
    leereAnzeige();
    {
        const QSignalBlocker a(LBFelderVisible), b(LBFelderNOTVisible);
        bewege(LBFelderNOTVisible, LBFelderVisible, row, true);
    }
    SelectRow(LBFelderNOTVisible, std::min(row, LBFelderNOTVisible->count() - 1));
    (LBFelderNOTVisible->count() > 0 ? LBFelderNOTVisible : LBFelderVisible)->setFocus();
    SetButtonStates();
}

void TSpaltenEditorF::BBAllNOTVisibleClick()
{
    leereAnzeige();
    // Blocked to the end of the method, so no column is loaded while entries move and the panel
    // stays empty afterwards.
    const QSignalBlocker a(LBFelderVisible), b(LBFelderNOTVisible);
    // The moved columns keep their order before the target's selected row.
    int ziel = SelectedRow(LBFelderNOTVisible);
    if (ziel < 0)
        ziel = LBFelderNOTVisible->count();
    while (LBFelderVisible->count() > 0) {
        const QString titel = LBFelderVisible->item(0)->text();
        // The first entry is taken each time and the target row advances with it: A, B, C starting
        // at row 1 land at 1, 2 and 3. Without the increment they would arrive reversed.
        LBFelderNOTVisible->insertItem(ziel++, titel);
        delete LBFelderVisible->takeItem(0);
        if (TGridFeld* f = spalte(titel))
            f->Visible = false;
    }
    SetButtonStates();
}

void TSpaltenEditorF::BBAllVisibleClick()
{
    leereAnzeige();
    const QSignalBlocker a(LBFelderVisible), b(LBFelderNOTVisible);
    // As in BBAllNOTVisibleClick, the insertion point is fixed before the first move and then
    // counts upwards.
    int ziel = SelectedRow(LBFelderVisible);
    if (ziel < 0)
        ziel = LBFelderVisible->count();
    while (LBFelderNOTVisible->count() > 0) {
        const QString titel = LBFelderNOTVisible->item(0)->text();
        LBFelderVisible->insertItem(ziel++, titel);
        delete LBFelderNOTVisible->takeItem(0);
        if (TGridFeld* f = spalte(titel))
            f->Visible = true;
    }
    SetButtonStates();
}

// Moves the selected entry by one step, -1 up or 1 down. Only the list changes; m_kopie keeps its
// order, since BBOkClick reads the order from the lists.
void TSpaltenEditorF::Verschiebe(QListWidget* liste, int schritt)
{
    const int row = SelectedRow(liste);
    if (row < 0) {
        ui::MessageDlg(QStringLiteral("Es ist kein Eintrag zum Verschieben markiert."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    // At either end the clamp gives the row itself, so the entry stays where it is.
    const int ziel = std::clamp(row + schritt, 0, liste->count() - 1);
    {
        const QSignalBlocker sperre(liste);
        // The entry is taken out before it is inserted, so ziel counts in the shortened list: in A
        // B C D, row 1 with step 1 leaves A C D and then gives A C B D.
        liste->insertItem(ziel, liste->takeItem(row));
    }
    SelectRow(liste, ziel);
    Edit3->setText(QString::number(ziel + 1));
    SetButtonStates();
}

void TSpaltenEditorF::DragDrop(QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile)
{
    if (zeile < 0 || zeile >= quelle->count())
        return;
    speichereAnzeige();
    {
        const QSignalBlocker a(LBFelderVisible), b(LBFelderNOTVisible);
        QListWidgetItem* item = quelle->takeItem(zeile);
        // Worked out after the item was taken, so for a move within one list the count is already
        // one lower. Dropping row 0 of four entries at 4 finds a count of 3 and inserts at 3, the
        // end; a negative row also means the end.
        const int pos = zielZeile < 0 || zielZeile > ziel->count() ? ziel->count() : zielZeile;
        ziel->insertItem(pos, item);
        // Reordering within a list leaves the visibility untouched.
        if (quelle != ziel)
            if (TGridFeld* f = spalte(item->text()))
                f->Visible = ziel == LBFelderVisible;
        quelle->clearSelection();
        SelectRow(ziel, pos);
    }
    // The selection was set with signals blocked, so the panel is refreshed by hand, including the
    // new visibility in Edit2.
    ZeigeSpalte(ziel);
}

// Moves the shown column to the position typed in Edit3, counted from 1, within its own list.
// eventFilter calls it when Enter is pressed there.
void TSpaltenEditorF::Edit3Enter()
{
    const QString text = Edit3->text();
    if (Edit1->text().isEmpty() || text == QLatin1String("0"))
        return;
    QListWidget* liste = nullptr;
    // ZeigeSpalte wrote this text from the column's visibility, so it tells which list holds the
    // column; both places must use the same words.
    if (Edit2->text() == QLatin1String("Ja"))
        liste = LBFelderVisible;
    else if (Edit2->text() == QLatin1String("Nein"))
        liste = LBFelderNOTVisible;
    if (!liste) {
        ui::MessageDlg(QStringLiteral("Kein Eintrag ausgewählt."), ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    bool ok = false;
    const int pos = text.toInt(&ok);
    // Covers an empty field as well as a number too large for int.
    if (!ok) {
        ui::MessageDlg(QStringLiteral("Die Eingabe %1 ist nicht gültig.").arg(text), ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // A selected row also proves the list is not empty, which the clamp below needs: its upper
    // bound must not be less than 1.
    const int row = SelectedRow(liste);
    if (row < 0)
        return;
    // In a list of six, typing 9 gives 6 and so row 5; typing 2 gives row 1.
    const int ziel = std::clamp(pos, 1, liste->count()) - 1;
    {
        // The selection is restored under the block too: the same column stays shown, so the panel
        // with its unsaved edits need not be reloaded.
        const QSignalBlocker sperre(liste);
        liste->insertItem(ziel, liste->takeItem(row));
        SelectRow(liste, ziel);
    }
    // Shows the position actually reached, which differs from the typed one when it was beyond the
    // end.
    Edit3->setText(QString::number(ziel + 1));
    Edit3->selectAll();
    SetButtonStates();
}

// Returning true swallows the key, so neither the control nor the dialog sees it.
bool TSpaltenEditorF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Qt reports the main Enter key and the one on the number pad as different keys.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == Edit3) {
            if (enter) {
                Edit3Enter();
                return true;
            }
            // Digits, Backspace and the cursor keys only, and only while a column is shown.
            const QString t = k->text();
            // Backspace yields an unprintable character and cursor keys yield no text, so both
            // pass this test.
            if (!t.isEmpty() && t.at(0).isPrint() && (!t.at(0).isDigit() || Edit1->text().isEmpty()))
                return true;
        } else if (watched == SpinEdit1 && enter) {
            // Enter ends here with the number selected, ready to be typed over.
            SpinEdit1->selectAll();
            return true;
        } else if (k->key() == Qt::Key_Delete) {
            // Delete acts like the button that moves the selected column to the other list.
            if (watched == LBFelderVisible)
                BBNOTVisibleClick();
            else if (watched == LBFelderNOTVisible)
                BBVisibleClick();
            // False for the spin box, where Delete must keep its normal editing function.
            return watched == LBFelderVisible || watched == LBFelderNOTVisible;
        }
    }
    return TAdminDialog::eventFilter(watched, event);
}

void TSpaltenEditorF::BBOkClick()
{
    // Must come first, because the columns are copied from m_kopie below and the last edits are
    // still in the panel.
    speichereAnzeige();
    resetFlag(DatenArt) = CBUseOrigGridSettings->isChecked();
    TGridFelder neu;
    // Visible columns first, then the invisible ones, each in list order: visible C, A and
    // invisible B give C, A, B. The first column whose caption matches is taken.
    for (QListWidget* liste : {LBFelderVisible, LBFelderNOTVisible})
        for (int i = 0; i < liste->count(); ++i)
            for (const TGridFeld& f : m_kopie)
                if (f.Title.Caption == liste->item(i)->text()) {
                    neu.push_back(f);
                    break;
                }
    // Columns the lists did not name (none in practice) keep their place at the end.
    for (const TGridFeld& f : m_kopie)
        if (std::none_of(neu.begin(), neu.end(), [&](const TGridFeld& n) { return n.FieldName == f.FieldName; }))
            neu.push_back(f);
    m_ziel = neu;
    SpaltenEditorOK = true;
    accept();
}

// Derives the buttons from the current selections. Methods that move entries call it themselves,
// because they block the signals that would otherwise lead here.
void TSpaltenEditorF::SetButtonStates()
{
    const auto setze = [](QListWidget* l, QPushButton* hoch, QPushButton* runter) {
        const int row = SelectedRow(l);
        // In a list of three, row 0 can only go down and row 2 only up; without a selection the
        // row is negative and both are off.
        hoch->setEnabled(row > 0);
        runter->setEnabled(row >= 0 && row < l->count() - 1);
    };
    BBVisible->setEnabled(SelectedRow(LBFelderNOTVisible) >= 0);
    BBNOTVisible->setEnabled(SelectedRow(LBFelderVisible) >= 0);
    setze(LBFelderVisible, BBUpVis, BBDownVis);
    setze(LBFelderNOTVisible, BBUpNOTVis, BBDownNOTVis);
    // These need no selection, and on an empty list their loops simply do nothing.
    BBAllVisible->setEnabled(true);
    BBAllNOTVisible->setEnabled(true);
}
