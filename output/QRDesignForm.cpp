/*
 * Edits report designs and prints them over the program's datasets. TQRDesignF keeps one design,
 * m_entwurf; the canvas draws it through a pointer, while the band list and the element table are
 * copies of its contents. An edit therefore changes m_entwurf first and then refills or redraws
 * the views, and m_fuellen keeps the refill from being taken for user input. Bands and elements
 * are addressed by index, so a selection has to be set again after a refill. Printing turns the
 * design into a report::Report whose rows come from the dataset it names; the functions at the end
 * do this from files, without the editor.
 */
#include "output/QRDesignForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "output/DruckAusgabe.h"
#include "output/EntwurfCanvas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Ruler.h"
#include "platform/ui/Bildschirm.h"

namespace {

const QString kFilter = QStringLiteral("QRDesign-Report (*.QR2 *.qr2)");

// Rows of a dataset where a field the dataset lacks reads empty, so a
// design made over other data still prints.
class SichereZeilen final : public report::RowSource {
public:
    // The dataset is not owned and must stay alive while the report reads it. Null is allowed and
    // gives a report without rows.
    explicit SichereZeilen(db::DataSet* ds) : m_ds(ds) {}
    // The first call goes to the first record and later ones move on: with two records the calls
    // give true, true, false. Starting with Next would lose the first record.
    bool nextRow() override
    {
        if (!m_ds || !m_ds->Active())
            return false;
        if (!m_started) {
            m_started = true;
            m_ds->First();
        } else {
            m_ds->Next();
        }
        return !m_ds->Eof();
    }
    QVariant value(const QString& field) const override
    {
        const db::Field* f = m_ds ? m_ds->FindField(field) : nullptr;
        // A null value and an unknown field both come back as an invalid QVariant, so the report
        // cannot tell them apart.
        return f && !f->IsNull() ? f->Value() : QVariant();
    }

private:
    db::DataSet* m_ds;
    // Nothing here sets it back, so an object serves for one pass. Preview and print each create a
    // new one.
    bool m_started = false;
};

// A design file, or the message why it cannot be used.
std::optional<TReportEntwurf> LadenOderMelden(const QString& datei)
{
    // The user has already seen the reason when this returns empty, so callers just stop and show
    // no message of their own.
    QString fehler;
    auto e = LoadEntwurf(datei, &fehler);
    if (!e)
        ui::MessageDlg(QStringLiteral("Der Report ") + QFileInfo(datei).fileName() +
                           QStringLiteral(" kann nicht ge\u00f6ffnet werden.\r") + fehler,
                       ui::MsgKind::Error, ui::BtnOk);
    return e;
}

// The palette: a tool places its element where the drawing is clicked.
const struct {
    // The position in the table is the button's id in m_palette, and Platzieren looks up kind and
    // text by it.
    report::ElementKind kind;
    const char* name;
    const char* caption;
    // Text given to the new element. It is empty for a field because Platzieren puts in the name
    // chosen in CBFelder.
    const char* text;
} kWerkzeuge[] = {{report::ElementKind::Text, "SPText", "Text", "Text"},
                  {report::ElementKind::Field, "SPFeld", "Feld", ""},
                  {report::ElementKind::Date, "SPDatum", "Datum", ""},
                  {report::ElementKind::Time, "SPZeit", "Uhrzeit", ""},
                  {report::ElementKind::PageNumber, "SPSeite", "Seitenzahl", "Seite %1 von %2"},
                  {report::ElementKind::RecordCount, "SPNummer", "Datensatz-Nr.", ""},
                  {report::ElementKind::Line, "SPLinie", "Linie", ""},
                  {report::ElementKind::Frame, "SPRahmen", "Rahmen", ""}};

// Fills the combo box and translates its index back into a kind, so both uses depend on this one
// order.
const report::BandKind kBandArten[] = {report::BandKind::Title, report::BandKind::PageHeader,
                                       report::BandKind::ColumnHeader, report::BandKind::Detail,
                                       report::BandKind::Summary, report::BandKind::PageFooter};

} // namespace

// Links the dataset name stored in a design to a print query. The match is exact; an unknown name
// or a missing data module gives null, which Felder and SichereZeilen both accept. Addresses need
// KRDB, the other three KRTermin, so one module can be missing without affecting the other's data.
db::DataSet* EntwurfDatenmenge(const QString& name)
{
    if (name == u"Adressdaten")
        return KRDB ? &KRDB->QPrint : nullptr;
    if (!KRTermin)
        return nullptr;
    if (name == u"Termindaten")
        return &KRTermin->QTPrint;
    if (name == u"Aufgabendaten")
        return &KRTermin->QTaskPrint;
    if (name == u"Notizdaten")
        return &KRTermin->QNotePrint;
    return nullptr;
}

TQRDesignF::TQRDesignF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TQRDesignF"));
    setWindowTitle(QStringLiteral(" Reportdesigner"));
    CBDatenmenge = new QComboBox(this);
    CBDatenmenge->setObjectName(QStringLiteral("CBDatenmenge"));
    CBDatenmenge->addItems(EntwurfDatenmengen());
    LBBaender = new QListWidget(this);
    LBBaender->setObjectName(QStringLiteral("LBBaender"));
    auto* bandArt = new QComboBox(this);
    bandArt->setObjectName(QStringLiteral("CBBandArt"));
    for (report::BandKind k : kBandArten)
        bandArt->addItem(QString::fromLatin1(BandName(k)));
    auto* bandNeu = new QPushButton(QStringLiteral("Band &hinzuf\u00fcgen"), this);
    bandNeu->setObjectName(QStringLiteral("BBBandNeu"));
    m_bandHoehe = new QDoubleSpinBox(this);
    m_bandHoehe->setObjectName(QStringLiteral("SPBandHoehe"));
    m_bandHoehe->setRange(0, 500);
    m_bandHoehe->setSuffix(QStringLiteral(" mm"));

    // TabelleGeaendert picks the property by column number, 1 for the name up to 8 for the text,
    // so headings, FillElemente and that switch must change together.
    GridElemente = new QTableWidget(0, 9, this);
    GridElemente->setObjectName(QStringLiteral("GridElemente"));
    GridElemente->setHorizontalHeaderLabels({QStringLiteral("Art"), QStringLiteral("Name"), QStringLiteral("Links"),
                                             QStringLiteral("Oben"), QStringLiteral("Breite"), QStringLiteral("H\u00f6he"),
                                             QStringLiteral("Schrift"), QStringLiteral("Gr\u00f6\u00dfe"),
                                             QStringLiteral("Text / Feld")});
    GridElemente->horizontalHeader()->setStretchLastSection(true);
    CBFelder = new QComboBox(this);
    CBFelder->setObjectName(QStringLiteral("CBFelder"));
    auto* text = new QPushButton(QStringLiteral("&Text einf\u00fcgen"), this);
    text->setObjectName(QStringLiteral("BBText"));
    auto* feld = new QPushButton(QStringLiteral("&Feld einf\u00fcgen"), this);
    feld->setObjectName(QStringLiteral("BBFeld"));
    auto* datum = new QPushButton(QStringLiteral("&Datum"), this);
    datum->setObjectName(QStringLiteral("BBDatum"));
    auto* seite = new QPushButton(QStringLiteral("S&eitenzahl"), this);
    seite->setObjectName(QStringLiteral("BBSeite"));
    auto* linie = new QPushButton(QStringLiteral("&Linie"), this);
    linie->setObjectName(QStringLiteral("BBLinie"));
    auto* schrift = new QPushButton(QStringLiteral("Sc&hrift..."), this);
    schrift->setObjectName(QStringLiteral("BBSchrift"));
    auto* loeschen = new QPushButton(QStringLiteral("Element l\u00f6&schen"), this);
    loeschen->setObjectName(QStringLiteral("BBLoeschen"));
    auto* speichern = new QPushButton(QStringLiteral("S&peichern"), this);
    speichern->setObjectName(QStringLiteral("BBSpeichern"));
    auto* unter = new QPushButton(QStringLiteral("Speichern &unter..."), this);
    unter->setObjectName(QStringLiteral("BBSpeichernUnter"));
    auto* vorschau = new QPushButton(QStringLiteral("&Vorschau"), this);
    vorschau->setObjectName(QStringLiteral("BBVorschau"));
    auto* drucken = new QPushButton(QStringLiteral("D&rucken"), this);
    drucken->setObjectName(QStringLiteral("BBDrucken"));
    auto* schliessen = new QPushButton(QStringLiteral("S&chlie\u00dfen"), this);
    schliessen->setObjectName(QStringLiteral("BBClose"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LStatus"));

    // Created without a parent because setWidget hands it to the scroll area.
    m_canvas = new TEntwurfCanvas;
    // The canvas gets the address of the form's own design, so both work on the same data and
    // changes made in the drawing need no copying back.
    m_canvas->SetEntwurf(&m_entwurf);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollEntwurf"));
    scroll->setWidget(m_canvas);
    scroll->setBackgroundRole(QPalette::Mid);
    const ui::Rulers lineale = ui::AddRulers(*scroll, m_canvas->Massstab(), {});
    m_linealOben = lineale.top;
    m_linealLinks = lineale.left;
    for (ui::Ruler* r : {m_linealOben, m_linealLinks}) {
        r->setSteps({1, 5, 10});
        r->setMinimumSize(ui::kRulerThickness, ui::kRulerThickness);
    }
    // Zoom: 100 % draws a millimetre as 3 pixels.
    auto* zoom = new QComboBox(this);
    zoom->setObjectName(QStringLiteral("CBZoom"));
    for (int prozent : {50, 75, 100, 150, 200, 300})
        zoom->addItem(QStringLiteral("%1 %").arg(prozent), prozent);
    // Chosen before the signal is connected, so the handler does not run while the form is still
    // being built. Index 2 is 100 %.
    zoom->setCurrentIndex(2);
    connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom] {
        // 50 % gives 1.5 pixels per millimetre, 150 % gives 4.5. At 75 % the scale is 2.25, so the
        // finest ticks are 5 mm or about 11 pixels apart; from 100 % on they are 1 mm apart.
        const double s = 3.0 * zoom->currentData().toInt() / 100;
        m_canvas->SetMassstab(s);
        // Ticks no closer than about 3 pixels.
        const ui::Ruler::Steps stufen = s < 2.5 ? ui::Ruler::Steps{5, 10, 20} : ui::Ruler::Steps{1, 5, 10};
        for (ui::Ruler* r : {m_linealOben, m_linealLinks}) {
            r->setScale(s);
            r->setSteps(stufen);
        }
        LinealeNachfuehren();
    });
    m_palette = new QButtonGroup(this);
    // An exclusive group would not let the last tool be switched off. One tool at a time is
    // therefore enforced by hand in the idClicked handler.
    m_palette->setExclusive(false);
    auto* palette = new QVBoxLayout;
    palette->addWidget(new QLabel(QStringLiteral("Palette:")));
    for (int i = 0; i < int(std::size(kWerkzeuge)); ++i) {
        auto* w = new QToolButton(this);
        w->setObjectName(QString::fromLatin1(kWerkzeuge[i].name));
        w->setText(QString::fromUtf8(kWerkzeuge[i].caption));
        w->setToolTip(QStringLiteral("Ins Band klicken, um das Element dort einzufügen (Esc: abbrechen)"));
        w->setCheckable(true);
        w->setToolButtonStyle(Qt::ToolButtonTextOnly);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_palette->addButton(w, i);
        palette->addWidget(w);
    }
    palette->addStretch();
    palette->addWidget(new QLabel(QStringLiteral("Zoom:")));
    palette->addWidget(zoom);

    // activated reports a choice made by the user, unlike currentIndexChanged, so setCurrentText
    // while loading does not come through here.
    connect(CBDatenmenge, &QComboBox::activated, this, [this] {
        m_entwurf.datenmenge = CBDatenmenge->currentText();
        CBFelder->clear();
        CBFelder->addItems(Felder());
    });
    connect(LBBaender, &QListWidget::currentRowChanged, this, [this] { FillElemente(); });
    connect(bandNeu, &QPushButton::clicked, this, [this, bandArt] { AddBand(kBandArten[bandArt->currentIndex()]); });
    connect(m_bandHoehe, &QDoubleSpinBox::valueChanged, this, [this](double h) {
        const int b = AktivesBand();
        // FillElemente also sets this box when another band is chosen; m_fuellen marks that case,
        // so the display is not written back as an edit. A real change refills the list, whose
        // entries show the height.
        if (!m_fuellen && b >= 0) {
            m_entwurf.baender[std::size_t(b)].heightMm = h;
            FillBaender();
        }
    });
    connect(text, &QPushButton::clicked, this, [this] { AddElement(report::ElementKind::Text, QStringLiteral("Text")); });
    connect(feld, &QPushButton::clicked, this, [this] {
        if (!CBFelder->currentText().isEmpty())
            AddElement(report::ElementKind::Field, CBFelder->currentText());
    });
    connect(datum, &QPushButton::clicked, this, [this] { AddElement(report::ElementKind::Date, QString()); });
    connect(seite, &QPushButton::clicked, this,
            [this] { AddElement(report::ElementKind::PageNumber, QStringLiteral("Seite %1 von %2")); });
    connect(linie, &QPushButton::clicked, this, [this] { AddElement(report::ElementKind::Line, QString()); });
    connect(loeschen, &QPushButton::clicked, this, &TQRDesignF::DeleteElement);
    connect(schrift, &QPushButton::clicked, this, &TQRDesignF::SchriftClick);
    connect(speichern, &QPushButton::clicked, this, [this] { Speichern(); });
    connect(unter, &QPushButton::clicked, this, &TQRDesignF::SpeichernUnter);
    connect(vorschau, &QPushButton::clicked, this, &TQRDesignF::VorschauClick);
    connect(drucken, &QPushButton::clicked, this, &TQRDesignF::DruckenClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    // Filling the table raises this signal as well, which is why TabelleGeaendert tests m_fuellen
    // first.
    connect(GridElemente, &QTableWidget::cellChanged, this, &TQRDesignF::TabelleGeaendert);
    connect(GridElemente, &QTableWidget::currentCellChanged, this, [this](int row) {
        // While the table is being rebuilt its current row says nothing about the user's choice,
        // so the drawing's selection is left alone.
        if (!m_fuellen)
            m_canvas->Auswaehlen(AktivesBand(), row);
        LinealeNachfuehren();
    });
    // One tool at a time; a second click on the armed one puts it down.
    connect(m_palette, &QButtonGroup::idClicked, this, [this](int id) {
        // The click has already switched the button, so this is the new state: true when the tool
        // was just picked up, false when the armed one was clicked again.
        const bool an = m_palette->button(id)->isChecked();
        for (QAbstractButton* b : m_palette->buttons())
            if (b != m_palette->button(id))
                b->setChecked(false);
        m_canvas->SetWerkzeug(an ? std::optional(kWerkzeuge[id].kind) : std::nullopt);
        // Keyboard input has to reach the drawing for Esc to cancel the tool.
        if (an)
            m_canvas->setFocus();
    });
    connect(m_canvas, &TEntwurfCanvas::ausgewaehlt, this, &TQRDesignF::ElementZeigen);
    connect(m_canvas, &TEntwurfCanvas::elementGeaendert, this, &TQRDesignF::ElementZeigen);
    // The list shows the band's height and has to be refilled. That empties the element selection,
    // so the selected element is shown again afterwards.
    connect(m_canvas, &TEntwurfCanvas::bandGeaendert, this, [this](int band) {
        FillBaender();
        ElementZeigen(band, m_canvas->AktivesElement());
    });
    connect(m_canvas, &TEntwurfCanvas::platzieren, this, &TQRDesignF::Platzieren);
    connect(m_canvas, &TEntwurfCanvas::loeschen, this, &TQRDesignF::DeleteElement);
    // setChecked does not raise idClicked, so releasing the buttons here does not start the
    // palette's handler again.
    connect(m_canvas, &TEntwurfCanvas::werkzeugAbgelegt, this, [this] {
        for (QAbstractButton* b : m_palette->buttons())
            b->setChecked(false);
    });
    connect(m_canvas, &TEntwurfCanvas::lageGeaendert, this, &TQRDesignF::LinealeNachfuehren);
    // Scrolling moves the drawing but not the rulers, so their zero point has to be worked out
    // anew.
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TQRDesignF::LinealeNachfuehren);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &TQRDesignF::LinealeNachfuehren);

    auto* links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Datenmenge:")));
    links->addWidget(CBDatenmenge);
    links->addWidget(new QLabel(QStringLiteral("B\u00e4nder:")));
    links->addWidget(LBBaender);
    links->addWidget(bandArt);
    links->addWidget(bandNeu);
    links->addWidget(new QLabel(QStringLiteral("H\u00f6he des Bandes:")));
    links->addWidget(m_bandHoehe);
    auto* werkzeuge = new QHBoxLayout;
    werkzeuge->addWidget(text);
    werkzeuge->addWidget(CBFelder, 1);
    werkzeuge->addWidget(feld);
    werkzeuge->addWidget(datum);
    werkzeuge->addWidget(seite);
    werkzeuge->addWidget(linie);
    werkzeuge->addWidget(schrift);
    werkzeuge->addWidget(loeschen);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_status, 1);
    for (auto* b : {speichern, unter, vorschau, drucken, schliessen})
        knoepfe->addWidget(b);
    auto* mitte = new QHBoxLayout;
    mitte->addLayout(palette);
    mitte->addLayout(lineale.layout, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addLayout(werkzeuge);
    rechts->addLayout(mitte, 3);
    rechts->addWidget(GridElemente, 2);
    auto* oben = new QHBoxLayout;
    oben->addLayout(links);
    oben->addLayout(rechts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben, 1);
    layout->addLayout(knoepfe);
    resize(1000, 720);
    ui::ZentriereAufBildschirm(*this);
}

QStringList TQRDesignF::Felder() const
{
    QStringList felder;
    db::DataSet* ds = EntwurfDatenmenge(m_entwurf.datenmenge);
    // Field names are read from an open dataset. Before its query has been run the list stays
    // empty, and the field button then adds nothing.
    if (ds && ds->Active())
        for (int i = 0; i < ds->FieldCount(); ++i)
            felder << ds->Fields(i).FieldName();
    felder.sort(Qt::CaseInsensitive);
    return felder;
}

// Starts a design in memory. The file name is just remembered here; nothing is written until the
// user saves, which then happens without asking for a name.
void TQRDesignF::NeuerReport(const QString& datei)
{
    m_datei = datei;
    m_entwurf = NeuerEntwurf(QFileInfo(datei).completeBaseName());
    m_canvas->SetEntwurf(&m_entwurf);
    CBDatenmenge->setCurrentText(m_entwurf.datenmenge);
    CBFelder->clear();
    CBFelder->addItems(Felder());
    // The list must be filled before a row can be chosen, and choosing it fills the element table.
    FillBaender();
    LBBaender->setCurrentRow(1); // the detail
    m_status->setText(QFileInfo(datei).fileName());
}

// Loads into a temporary first, so a file that cannot be read leaves the current design and its
// file name as they were.
bool TQRDesignF::OeffneReport(const QString& datei)
{
    const auto e = LadenOderMelden(datei);
    if (!e)
        return false;
    m_entwurf = *e;
    m_canvas->SetEntwurf(&m_entwurf);
    m_datei = datei;
    CBDatenmenge->setCurrentText(m_entwurf.datenmenge);
    CBFelder->clear();
    CBFelder->addItems(Felder());
    FillBaender();
    LBBaender->setCurrentRow(0);
    m_status->setText(QFileInfo(datei).fileName());
    return true;
}

// Turns the list's selection into a valid index into m_entwurf.baender or -1. Callers test for b
// >= 0 before they index.
int TQRDesignF::AktivesBand() const
{
    const int r = LBBaender->currentRow();
    return r >= 0 && r < int(m_entwurf.baender.size()) ? r : -1;
}

void TQRDesignF::FillBaender()
{
    const int vorher = LBBaender->currentRow();
    // clear and setCurrentRow would each raise currentRowChanged and fill the table in between.
    // With the list silenced, FillElemente runs once, at the end.
    const QSignalBlocker block(LBBaender);
    LBBaender->clear();
    for (const TEntwurfBand& b : m_entwurf.baender)
        LBBaender->addItem(QStringLiteral("%1  (%2 mm, %3 Elemente)")
                               .arg(QString::fromLatin1(BandName(b.kind)))
                               .arg(b.heightMm)
                               .arg(b.elements.size()));
    // Keeps the row number, not the band: with row 3 selected and three bands left, row 2 is
    // chosen. An empty list gives -1, and so does no previous selection.
    LBBaender->setCurrentRow(std::min(vorher, LBBaender->count() - 1));
    FillElemente();
}

// Rebuilds the element table and the height box from the active band, then redraws the drawing.
// The rows are thrown away, so the current cell is lost; whoever needs a selection sets it after
// this call.
void TQRDesignF::FillElemente()
{
    // Covers the signals of both the table and the height box. The box rounds to two decimals, so
    // without this a height of 5.256 would come back as 5.26 merely by being displayed.
    m_fuellen = true;
    GridElemente->setRowCount(0);
    const int b = AktivesBand();
    if (b >= 0) {
        const TEntwurfBand& band = m_entwurf.baender[std::size_t(b)];
        m_bandHoehe->setValue(band.heightMm);
        GridElemente->setRowCount(int(band.elements.size()));
        for (int i = 0; i < int(band.elements.size()); ++i) {
            const TEntwurfElement& e = band.elements[std::size_t(i)];
            const QStringList werte{QString::fromLatin1(ElementName(e.kind)), e.name, QString::number(e.mm.x()),
                                    QString::number(e.mm.y()), QString::number(e.mm.width()),
                                    QString::number(e.mm.height()), e.fontName, QString::number(e.fontSize), e.text};
            for (int c = 0; c < werte.size(); ++c) {
                auto* item = new QTableWidgetItem(werte[c]);
                // The kind is fixed once an element exists; TabelleGeaendert has no case for
                // column 0 either.
                if (c == 0)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                GridElemente->setItem(i, c, item);
            }
        }
    }
    m_fuellen = false;
    m_canvas->Neu();
    // The drawing follows the table, which normally has no current row after the rebuild, so this
    // clears the selection there.
    m_canvas->Auswaehlen(b, GridElemente->currentRow());
    LinealeNachfuehren();
}

// Carries one edited cell into the design. It redraws but does not refill, so the cell and the
// user's place in the table stay as they are.
void TQRDesignF::TabelleGeaendert(int row, int column)
{
    const int b = AktivesBand();
    if (m_fuellen || b < 0)
        return;
    auto& elemente = m_entwurf.baender[std::size_t(b)].elements;
    if (row < 0 || row >= int(elemente.size()))
        return;
    TEntwurfElement& e = elemente[std::size_t(row)];
    const QString t = GridElemente->item(row, column)->text();
    bool ok = true;
    // Accepts a decimal comma as well as a point: \"12,5\" gives 12.5. The conversion is tried for
    // text columns too, where its result is ignored.
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    switch (column) {
    case 1: e.name = t; break;
    // moveLeft and moveTop shift the whole rectangle and keep its size, while setWidth and
    // setHeight below keep the top left corner. setLeft would change the width instead.
    case 2: if (ok) e.mm.moveLeft(v); break;
    case 3: if (ok) e.mm.moveTop(v); break;
    case 4: if (ok && v >= 0) e.mm.setWidth(v); break;
    case 5: if (ok && v >= 0) e.mm.setHeight(v); break;
    case 6: e.fontName = t; break;
    // Sizes outside 4 to 72 are ignored, the same limits as in the font dialog; decimals are cut
    // off, so 10.7 becomes 10.
    case 7: if (ok && v >= 4 && v <= 72) e.fontSize = int(v); break;
    case 8: e.text = t; break;
    default: break;
    }
    m_canvas->Neu();
    LinealeNachfuehren();
}

// Brings list, table and drawing to the same element, whether the choice came from the drawing or
// from a new element. An element below 0 selects the band alone.
void TQRDesignF::ElementZeigen(int band, int element)
{
    if (band < 0)
        return;
    // Read before the refill, which loses the current cell, so the user stays in the same column.
    // With no current cell it is -1 and becomes 0.
    const int spalte = std::max(0, GridElemente->currentColumn());
    // Changing the row raises currentRowChanged, which fills the table. For the band already
    // selected no signal comes, so the table has to be filled directly.
    if (LBBaender->currentRow() != band)
        LBBaender->setCurrentRow(band); // fills the table
    else
        FillElemente();
    if (element >= 0)
        GridElemente->setCurrentCell(element, spalte);
    // Needed in addition to the table's own signal, which does not select anything in the drawing
    // when element is below 0.
    m_canvas->Auswaehlen(band, element);
    LinealeNachfuehren();
}

void TQRDesignF::Platzieren(int band, QPointF mm)
{
    // Must be read before the buttons are released, because afterwards no button is checked and
    // the id would be -1.
    const int id = m_palette->checkedId();
    for (QAbstractButton* b : m_palette->buttons())
        b->setChecked(false);
    // The tool is put down before the element is added, so one click in the palette places one
    // element, and a refused field does not leave the tool armed.
    m_canvas->SetWerkzeug(std::nullopt);
    if (id < 0)
        return;
    QString text = QString::fromUtf8(kWerkzeuge[id].text);
    if (kWerkzeuge[id].kind == report::ElementKind::Field) {
        text = CBFelder->currentText();
        if (text.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Bitte zuerst ein Feld auswählen."), ui::MsgKind::Information, ui::BtnOk);
            return;
        }
    }
    AddElementAt(band, kWerkzeuge[id].kind, text, mm);
}

// Sets zero point, length and mark of both rulers from the active band. It has to run after
// whatever moves or resizes the band, the element or the view: scrolling, zoom, selection and
// edits.
void TQRDesignF::LinealeNachfuehren()
{
    // Without an active band the rulers measure from the first one.
    const int b = m_canvas->AktivesBand() >= 0 ? m_canvas->AktivesBand() : 0;
    const QRectF band = m_canvas->BandRect(b);
    // Rulers and drawing share the dialog's coordinates; the drawing scrolls.
    const QPointF ecke = m_canvas->mapTo(this, band.topLeft());
    // The corner goes from drawing to dialog to ruler coordinates, since the rulers are not inside
    // the scrolled drawing.
    m_linealOben->setOrigin(m_linealOben->mapFrom(this, ecke).x());
    m_linealLinks->setOrigin(m_linealLinks->mapFrom(this, ecke).y());
    m_linealOben->setLengthMm(m_canvas->BandBreiteMm());
    // A design without bands still arrives here with index 0, so the index is checked before it is
    // used.
    m_linealLinks->setLengthMm(b < int(m_entwurf.baender.size()) ? m_entwurf.baender[std::size_t(b)].heightMm : 0);
    const QRectF el = m_canvas->ElementRect(m_canvas->AktivesBand(), m_canvas->AktivesElement());
    if (el.isNull()) {
        // An end before the start stands for no mark.
        m_linealOben->setMark(1, 0);
        m_linealLinks->setMark(1, 0);
    } else {
        const double s = m_canvas->Massstab();
        // Pixels become millimetres measured from the band's corner: at 3 pixels per millimetre,
        // an element starting 30 pixels to the right of it is marked from 10 mm.
        m_linealOben->setMark((el.left() - band.left()) / s, (el.right() - band.left()) / s);
        m_linealLinks->setMark((el.top() - band.top()) / s, (el.bottom() - band.top()) / s);
    }
}

void TQRDesignF::AddBand(report::BandKind kind)
{
    // A design holds at most one band of each kind added here; a second one is refused before
    // anything changes.
    for (const TEntwurfBand& b : m_entwurf.baender)
        if (b.kind == kind) {
            ui::MessageDlg(QStringLiteral("Dieses Band gibt es im Report bereits."), ui::MsgKind::Information, ui::BtnOk);
            return;
        }
    // Keep the bands in print order.
    auto pos = std::find_if(m_entwurf.baender.begin(), m_entwurf.baender.end(),
                            [kind](const TEntwurfBand& b) { return int(b.kind) > int(kind); });
    // Worked out before the insertion, which makes pos invalid. The sorting compares the numeric
    // values of BandKind, so it relies on the enum being declared in print order.
    const int index = int(pos - m_entwurf.baender.begin());
    m_entwurf.baender.insert(pos, TEntwurfBand{kind, 8, {}});
    m_canvas->VergissRueckgaengig();
    FillBaender();
    // FillBaender has kept the old row number, which may now mean another band, so the new band is
    // selected explicitly.
    LBBaender->setCurrentRow(index);
}

// Adds to the active band, to the right of what is there, and returns the new index or -1 when no
// band is selected.
int TQRDesignF::AddElement(report::ElementKind kind, const QString& text)
{
    const int b = AktivesBand();
    if (b < 0) {
        ui::MessageDlg(QStringLiteral("Bitte zuerst ein Band ausw\u00e4hlen."), ui::MsgKind::Information, ui::BtnOk);
        return -1;
    }
    // Leaves 2 mm after the rightmost edge: with elements ending at 40 and 95 mm the new one
    // starts at 97, in an empty band at 0.
    double x = 0;
    for (const TEntwurfElement& a : m_entwurf.baender[std::size_t(b)].elements)
        x = std::max(x, a.mm.right() + 2);
    return AddElementAt(b, kind, text, QPointF(x, 0));
}

// Common end of the buttons and the palette. It takes the band as an argument, because a click in
// the drawing can hit a band other than the selected one. Returns the new index, or -1 for a band
// that does not exist.
int TQRDesignF::AddElementAt(int band, report::ElementKind kind, const QString& text, QPointF mm)
{
    if (band < 0 || band >= int(m_entwurf.baender.size()))
        return -1;
    auto& elemente = m_entwurf.baender[std::size_t(band)].elements;
    TEntwurfElement e;
    e.kind = kind;
    e.text = text;
    // The number is the count after adding, so the third element of a band ends in 3. The user can
    // change the name in the table.
    e.name = QStringLiteral("%1%2").arg(QString::fromLatin1(ElementName(kind))).arg(elemente.size() + 1);
    e.mm = QRectF(mm, QSizeF(kind == report::ElementKind::Line ? 100 : 40, 5));
    elemente.push_back(e);
    m_canvas->VergissRueckgaengig();
    FillBaender();
    const int neu = int(elemente.size()) - 1;
    // After FillBaender, because that refills the table and drops the selection.
    ElementZeigen(band, neu);
    return neu;
}

// Takes the element from the table's current row. Deleting from the drawing works the same way,
// since ElementZeigen keeps the table on the element selected there.
void TQRDesignF::DeleteElement()
{
    const int b = AktivesBand();
    const int row = GridElemente->currentRow();
    if (b < 0 || row < 0)
        return;
    auto& elemente = m_entwurf.baender[std::size_t(b)].elements;
    if (row < int(elemente.size()))
        elemente.erase(elemente.begin() + row);
    m_canvas->VergissRueckgaengig();
    // Refills the list as well, because its entries show the number of elements.
    FillBaender();
}

void TQRDesignF::SchriftClick()
{
    const int b = AktivesBand();
    const int row = GridElemente->currentRow();
    if (b < 0 || row < 0 || row >= int(m_entwurf.baender[std::size_t(b)].elements.size()))
        return;
    TEntwurfElement& e = m_entwurf.baender[std::size_t(b)].elements[std::size_t(row)];
    // Name and size are handed to the dialog directly, while style and colour are stored in other
    // types. They go through local copies and are written back after OK.
    FontStyles stil = IntToFontStyles(e.fontStyle);
    TColor farbe = ui::FromQColor(e.color);
    if (!DruckFontDialog(this, e.fontName, stil, e.fontSize, &farbe, 4, 72))
        return;
    e.fontStyle = FontStylesToInt(stil);
    e.color = ui::ToQColor(farbe);
    FillElemente();
    // The refill has dropped the current cell; without this a second click on the font button
    // would find no element.
    GridElemente->setCurrentCell(row, 0);
}

bool TQRDesignF::Speichern()
{
    // SpeichernUnter sets m_datei and calls back here, so the second pass goes straight to saving.
    // A cancelled file dialog leaves the name empty, and the result is false.
    if (m_datei.isEmpty()) {
        SpeichernUnter();
        return !m_datei.isEmpty();
    }
    QString fehler;
    if (!SaveEntwurf(m_datei, m_entwurf, &fehler)) {
        ui::MessageDlg(QStringLiteral("Der Report konnte nicht gespeichert werden.\r") + fehler, ui::MsgKind::Error,
                       ui::BtnOk);
        return false;
    }
    m_status->setText(QFileInfo(m_datei).fileName() + QStringLiteral(" gespeichert"));
    return true;
}

void TQRDesignF::SpeichernUnter()
{
    QString datei = ui::dialogs().saveFileName(this, QStringLiteral("Report speichern unter"),
                                               m_datei.isEmpty() ? DBPath : m_datei, kFilter);
    if (datei.isEmpty())
        return;
    // \"Liste\" becomes \"Liste.qr2\", while a name with an ending of its own is kept.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".qr2");
    // The chosen file becomes the current one, so later saves go there without asking.
    m_datei = datei;
    Speichern();
}

void TQRDesignF::VorschauClick()
{
    // Uses the design in memory, so changes not yet saved are included. The row source is new for
    // each output because it can be read once.
    report::Report r = EntwurfReport(m_entwurf, std::make_shared<SichereZeilen>(EntwurfDatenmenge(m_entwurf.datenmenge)));
    ReportAusgeben(r, true, this);
}

void TQRDesignF::DruckenClick()
{
    report::Report r = EntwurfReport(m_entwurf, std::make_shared<SichereZeilen>(EntwurfDatenmenge(m_entwurf.datenmenge)));
    QString fehler;
    if (!ReportAusgeben(r, false, this, &fehler))
        ui::MessageDlg(QStringLiteral("Der Report konnte nicht gedruckt werden.\r") + fehler, ui::MsgKind::Error,
                       ui::BtnOk);
}

void DesignerNeuerReport(QWidget* owner, int& naechsteNummer)
{
    guarded(905, QStringLiteral("Fehler beim Erstellen eines neuen Reports."), Report::LogAndBox, [&] {
        QString datei;
        do {
            // The counter belongs to the caller and moves on with each try: starting at 1 with
            // Report1.qr2 present, Report2.qr2 is taken and 3 is left for the next call. The limit
            // of 100000 ends the search.
            datei = QDir(DBPath).filePath(QStringLiteral("Report%1.qr2").arg(naechsteNummer++));
        } while (QFileInfo::exists(datei) && naechsteNummer < 100000);
        TQRDesignF form(owner);
        form.NeuerReport(datei);
        ui::dialogs().execModal(form);
    });
}

void DesignerReportBearbeiten(QWidget* owner)
{
    guarded(910, QStringLiteral("Fehler beim Bearbeiten eines Reports."), Report::LogAndBox, [&] {
        const QString datei = ui::dialogs().openFileName(owner, QStringLiteral("Report \u00f6ffnen..."), DBPath, kFilter);
        if (datei.isEmpty())
            return;
        TQRDesignF form(owner);
        // When loading fails the message has already been shown, and the empty form is not opened.
        if (form.OeffneReport(datei))
            ui::dialogs().execModal(form);
    });
}

// Outputs a design file without the editor. The dataset is the one named in the design, whatever
// the caller has just prepared, and both kinds of failure are reported here before false is
// returned.
bool DesignerDateiAusgeben(QWidget* owner, const QString& datei, bool vorschau)
{
    const auto e = LadenOderMelden(datei);
    if (!e)
        return false;
    report::Report r = EntwurfReport(*e, std::make_shared<SichereZeilen>(EntwurfDatenmenge(e->datenmenge)));
    QString fehler;
    if (!ReportAusgeben(r, vorschau, owner, &fehler)) {
        ui::MessageDlg(QStringLiteral("Der Report konnte nicht gedruckt werden.\r") + fehler, ui::MsgKind::Error,
                       ui::BtnOk);
        return false;
    }
    return true;
}

// Lets the user choose the design for a print whose data the caller has already opened. Cancelling
// the file dialog prints nothing and leaves PrintInt unchanged.
void DesignerReportDrucken(QWidget* owner, int printInt, bool vorschau)
{
    const QString datei = ui::dialogs().openFileName(owner, QStringLiteral("Report \u00f6ffnen..."), DBPath, kFilter);
    if (datei.isEmpty())
        return;
    PrintInt = qint16(printInt);
    // The result can be ignored, since failures have already been shown to the user.
    DesignerDateiAusgeben(owner, datei, vorschau);
}
