/*
 * Lets the user choose kind, sort order, paper and output of a printed list and keeps the choice
 * in the globals ListPos and PrintInt, where printing reads it. The constructor builds the widgets
 * and then sets them from these globals; SetListenTyp fits the enabled groups and the page preview
 * to the chosen kind. The print and close buttons check the year of an anniversary list and write
 * the choices back through StoreSettings and StoreSort. Cancelling puts back the copies of ListPos
 * and the year taken at the start. ListPos.Drucken carries the decision to print out of the
 * dialog.
 */
#include "output/ListSelectForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/ListenUFelder.h"
#include "output/DruckText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/Ruler.h"
#include "platform/win/Clock.h"

namespace {

// Adding a widget to the layout makes the box its parent, so labels created without a parent are
// owned and deleted by the box too.
QGroupBox* Gruppe(const QString& titel, QWidget* parent, std::initializer_list<QWidget*> kinder)
{
    auto* g = new QGroupBox(titel, parent);
    auto* l = new QVBoxLayout(g);
    for (QWidget* w : kinder)
        l->addWidget(w);
    return g;
}

// The field name is the part before "=". An index out of range, such as the -1 of an empty combo
// box, gives an empty name.
QString DatumsFeld(int index)
{
    return DatumsFeldListe.value(index).section(QLatin1Char('='), 0, 0);
}

} // namespace

// The singular is for exactly one record; 0 takes the plural.
QString ListSetupCaption(int anzahl)
{
    return QStringLiteral(" Listen-Setup   (%1 %2)").arg(anzahl).arg(anzahl == 1 ? QStringLiteral("Datensatz")
                                                                                   : QStringLiteral("Datens\u00e4tze"));
}

// The copies are taken before any setting is touched, so that reject can restore them.
// suchJahrFeld is an index into DatumsFeldListe to preselect; a negative value leaves the choice
// to PrintInt.
TListSelectF::TListSelectF(int& suchJahr, int suchJahrFeld, QWidget* parent)
    : QDialog(parent), m_kopie(ListPos), m_suchJahr(suchJahr), m_suchJahrKopie(suchJahr), m_letztesJahr(suchJahr)
{
    setObjectName(QStringLiteral("TListSelectF"));
    setWindowTitle(QStringLiteral(" Listen-Setup"));
    auto radio = [this](const char* name, const char* text) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    m_typ[0] = radio("RBAdressen", "Adr&essenliste");
    m_typ[0]->setToolTip(QStringLiteral("Auflistung der Adressdaten"));
    m_typ[1] = radio("RBTelefon", "&Telefon- / Faxnummernliste");
    m_typ[1]->setToolTip(QStringLiteral("Auflistung der Telefon- / Faxnummern"));
    m_typ[2] = radio("RBJahrestag", "&Jahrestagsliste");
    // Each question has its own button group, so checking one button clears the others of that
    // question and no more.
    auto* typGruppe = new QButtonGroup(this);
    for (auto* r : m_typ)
        typGruppe->addButton(r);
    auto* auswahl = Gruppe(QStringLiteral(" Listenauswahl  "), this, {m_typ[0], m_typ[1], m_typ[2]});

    // The position in this array is the PrintInt code 0 to 3 and the index of the sort fields in
    // StoreSort, so the order must not change alone.
    m_adrSort[0] = radio("RBAdrVorgabe", "&Vorgabe aus Programm");
    m_adrSort[1] = radio("RBAdrName", "&Name");
    m_adrSort[2] = radio("RBAdrOrt", "&Ort");
    m_adrSort[3] = radio("RBAdrPLZ", "&PLZ");
    auto* g1 = new QButtonGroup(this);
    for (auto* r : m_adrSort)
        g1->addButton(r);
    CBAdrAusgabe = new QComboBox(this);
    CBAdrAusgabe->setObjectName(QStringLiteral("CBAdrAusgabe"));
    CBAdrAusgabe->addItems({QStringLiteral("Grunddaten (Standardreport)"), QStringLiteral("Ausf\u00fchrlich (Standardreport)"),
                            QStringLiteral("Reportdesigner-Report")});
    m_adrSortBox = Gruppe(QStringLiteral(" Sortieren nach...  "), this,
                          {m_adrSort[0], m_adrSort[1], m_adrSort[2], m_adrSort[3], new QLabel(QStringLiteral(" Ausgabe  ")),
                           CBAdrAusgabe});

    m_telSort[0] = radio("RBTelVorgabe", "&Vorgabe aus Programm");
    m_telSort[1] = radio("RBTelName", "&Name");
    auto* g2 = new QButtonGroup(this);
    for (auto* r : m_telSort)
        g2->addButton(r);
    CBTelAusgabe = new QComboBox(this);
    CBTelAusgabe->setObjectName(QStringLiteral("CBTelAusgabe"));
    CBTelAusgabe->addItems({QStringLiteral("Standardreport"), QStringLiteral("Reportdesigner-Report")});
    m_telSortBox = Gruppe(QStringLiteral(" Sortieren nach...  "), this,
                          {m_telSort[0], m_telSort[1], new QLabel(QStringLiteral(" Ausgabe  ")), CBTelAusgabe});

    CBListenart = new QComboBox(this);
    CBListenart->setObjectName(QStringLiteral("CBListenart"));
    // The entries keep the order of DatumsFeldListe. The combo index therefore serves as the index
    // for DatumsFeld and as part of the PrintInt code; sorting the box would break both.
    for (int i = 0; i < DatumsFeldListe.size(); ++i) {
        const QString c = FeldNameToCaption(DatumsFeld(i));
        CBListenart->addItem(c.isEmpty() ? DatumsFeld(i) : c);
    }
    // 0 is the general and 1 the year-related sort; StoreSort adds 10 to the code for the latter.
    m_datumSort[0] = radio("RBDatumAllgemein", "&Datum, allgemein");
    m_datumSort[1] = radio("RBDatumJahr", "Datum, ja&hresbezogen");
    auto* g3 = new QButtonGroup(this);
    for (auto* r : m_datumSort)
        g3->addButton(r);
    // The position is the value of ListPos.Datenauswahl, where 0 makes ListenSQL add the date
    // test.
    m_datenauswahl[0] = radio("RBNurMitDatum", "Nur Datens\u00e4tze mit Datum");
    m_datenauswahl[1] = radio("RBAlle", "Alle Datens\u00e4tze");
    auto* g4 = new QButtonGroup(this);
    for (auto* r : m_datenauswahl)
        g4->addButton(r);
    CBJahr = new QComboBox(this);
    CBJahr->setObjectName(QStringLiteral("CBJahr"));
    CBJahr->setEditable(true);
    // Offers this year and the next two; the box is editable, so JahrPruefen has to check what was
    // typed.
    const int heute = win::Today().year();
    for (int j = heute; j <= heute + 2; ++j)
        CBJahr->addItem(QString::number(j));
    CBJahr->lineEdit()->installEventFilter(this);
    connect(CBJahr->lineEdit(), &QLineEdit::editingFinished, this, [this] { JahrPruefen(); });
    m_jahrBox = Gruppe(QStringLiteral(" Jahresbestimmung  "), this, {CBJahr});
    auto* jahrestag = new QGroupBox(QStringLiteral(" Listenart...  "), this);
    auto* jl = new QGridLayout(jahrestag);
    jl->addWidget(CBListenart, 0, 0, 1, 2);
    jl->addWidget(Gruppe(QStringLiteral(" Sortieren nach...  "), this, {m_datumSort[0], m_datumSort[1]}), 1, 0);
    jl->addWidget(Gruppe(QStringLiteral(" Datenauswahl  "), this, {m_datenauswahl[0], m_datenauswahl[1]}), 1, 1);
    jl->addWidget(m_jahrBox, 2, 0, 1, 2);

    m_format[0] = radio("RBA4", "DIN A4 Hochformat");
    m_format[1] = radio("RBA5", "DIN A5 Querformat");
    auto* g5 = new QButtonGroup(this);
    for (auto* r : m_format)
        g5->addButton(r);
    SPKopien = new QSpinBox(this);
    SPKopien->setObjectName(QStringLiteral("SPKopien"));
    SPKopien->setRange(0, 999);
    ChBoxNurAktuell = new QCheckBox(QStringLiteral("Nur aktuellen Datensatz drucken"), this);
    ChBoxNurAktuell->setObjectName(QStringLiteral("ChBoxNurAktuell"));

    // The page at one pixel a millimetre, with its title and column heads.
    auto* seite = new QGroupBox(QStringLiteral(" Seitenvorschau  "), this);
    auto* blatt = new QWidget(seite);
    blatt->setObjectName(QStringLiteral("PanelSeite"));
    blatt->setAutoFillBackground(true);
    blatt->setStyleSheet(QStringLiteral("#PanelSeite { background: white; border: 1px solid gray; }"));
    m_vorschauTitel = new QLabel(blatt);
    m_vorschauTitel->setObjectName(QStringLiteral("LVorschauTitel"));
    m_vorschauKoepfe = new QLabel(blatt);
    m_vorschauKoepfe->setObjectName(QStringLiteral("LVorschauKoepfe"));
    m_vorschauKoepfe->setWordWrap(true);
    QFont klein = font();
    klein.setPointSize(6);
    // The labels keep their own copy of the font, so making it bold now affects the title and not
    // the column heads.
    m_vorschauKoepfe->setFont(klein);
    klein.setBold(true);
    m_vorschauTitel->setFont(klein);
    auto* bl = new QVBoxLayout(blatt);
    bl->setContentsMargins(10, 10, 10, 10);
    bl->addWidget(m_vorschauTitel);
    bl->addWidget(m_vorschauKoepfe);
    bl->addStretch();
    const ui::Rulers lineale = ui::AddRulers(*blatt, 1);
    lineale.top->setLengthMm(210);
    auto* sl = new QVBoxLayout(seite);
    sl->addLayout(lineale.layout);
    // Both formats are 210 mm wide, as A5 lies on its side, so the height and the left ruler
    // change alone. The pointers are captured by value because the connection below outlives the
    // constructor.
    auto format = [blatt, links = lineale.left](bool a5) {
        blatt->setFixedSize(210, a5 ? 148 : 297);
        links->setLengthMm(a5 ? 148 : 297);
    };
    // Gives the sheet its A4 size at once. A stored A5 setting checks its button further down and
    // comes through the signal.
    format(false);
    connect(m_format[1], &QRadioButton::toggled, this, format);

    const TDruckModus modus = DruckModusKnoepfe(this, ListPos.Vorschau);
    SPVorschau = modus.vorschau;
    SPPrint = modus.sofort;
    auto knopf = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* ok = knopf("BBOk", " &Drucken");
    auto* close = knopf("BBClose", " S&chlie\u00dfen\n && Speichern  ");
    auto* cancel = knopf("BBCancel", " &Abbrechen");
    auto* help = knopf("BBHelp", " &Hilfe");

    // clicked comes from the user alone, so the setChecked in SetListenTyp does not call back into
    // it.
    for (int i = 0; i < 3; ++i)
        connect(m_typ[i], &QRadioButton::clicked, this, [this, i] { SetListenTyp(i); });
    // Connected after the box is filled and the other widgets exist, because adding the first
    // entry changes the index already and the handler needs those widgets.
    connect(CBListenart, &QComboBox::currentIndexChanged, this, [this](int i) {
        const bool namenstag = DatumsFeld(i).compare(QLatin1String("Namenstag"), Qt::CaseInsensitive) == 0;
        // A name day has no year to choose. The year-related sort is set for it and both sort
        // buttons are locked, which makes its code 20 + 1 + 10 = 31 when it is the second entry.
        if (namenstag)
            m_datumSort[1]->setChecked(true);
        m_datumSort[0]->setEnabled(!namenstag && ListenTyp() == 2);
        m_datumSort[1]->setEnabled(!namenstag && ListenTyp() == 2);
        m_jahrBox->setEnabled(!namenstag && ListenTyp() == 2);
        SetListenTyp(ListenTyp());
    });
    connect(ok, &QPushButton::clicked, this, &TListSelectF::BBOkClick);
    connect(close, &QPushButton::clicked, this, &TListSelectF::BBCloseClick);
    connect(cancel, &QPushButton::clicked, this, &TListSelectF::BBCancelClick);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(155); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { ShowHelpContext(155); });

    auto* grid = new QGridLayout;
    grid->addWidget(auswahl, 0, 0);
    grid->addWidget(m_adrSortBox, 0, 1);
    grid->addWidget(m_telSortBox, 0, 2);
    grid->addWidget(jahrestag, 1, 0, 1, 3);
    grid->addWidget(Gruppe(QStringLiteral(" Formatauswahl  "), this, {m_format[0], m_format[1]}), 2, 0);
    grid->addWidget(Gruppe(QStringLiteral(" Kopien  "), this, {SPKopien}), 2, 1);
    grid->addWidget(ChBoxNurAktuell, 2, 2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(SPVorschau);
    knoepfe->addWidget(SPPrint);
    knoepfe->addStretch();
    for (auto* b : {ok, close, cancel, help})
        knoepfe->addWidget(b);
    auto* oben = new QHBoxLayout;
    oben->addLayout(grid, 1);
    oben->addWidget(seite);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addLayout(knoepfe);

    // Showing
    ListPos.Drucken = false;
    (ListPos.Vorschau ? SPVorschau : SPPrint)->setChecked(true);
    // Stored values outside the list are brought to its nearest entry.
    CBAdrAusgabe->setCurrentIndex(std::clamp(ListPos.AdrAusgabe, 0, 2));
    CBTelAusgabe->setCurrentIndex(std::clamp(ListPos.TelAusgabe, 0, 1));
    m_format[ListPos.Format == 1 ? 1 : 0]->setChecked(true);
    // This fills the box but not m_letztesJahr, which takes a new year when JahrPruefen runs.
    CBJahr->setCurrentText(QString::number(m_suchJahr > 0 ? m_suchJahr : heute));
    m_datenauswahl[ListPos.Datenauswahl == 1 ? 1 : 0]->setChecked(true);
    ChBoxNurAktuell->setChecked(ListPos.NurAktuell);
    SPKopien->setValue(ListPos.Kopien);
    // Decodes what StoreSort wrote: 10 to 19 is the telephone list, 20 to 39 the anniversary list,
    // and other values fall back to the address list.
    const int code = PrintInt;
    int typ = 0;
    if (code >= 10 && code <= 19)
        typ = 1;
    else if (code >= 20 && code <= 39)
        typ = 2;
    if (typ == 0)
        m_adrSort[code >= 0 && code <= 3 ? code : 0]->setChecked(true);
    else
        m_adrSort[0]->setChecked(true);
    m_telSort[typ == 1 && code == 11 ? 1 : 0]->setChecked(true);
    const int datumSort = typ == 2 && code >= 30 ? 1 : 0;
    m_datumSort[datumSort]->setChecked(true);
    // Code 34 gives datumSort 1 and 34 - 20 - 10 = 4, the fifth date field. A field passed by the
    // caller goes before the stored one.
    int art = suchJahrFeld >= 0 ? suchJahrFeld : (typ == 2 ? code - 20 - 10 * datumSort : 0);
    // The inner max keeps the upper bound from falling below 0 when the box is empty, since
    // std::clamp needs ordered bounds.
    CBListenart->setCurrentIndex(std::clamp(art, 0, std::max(0, CBListenart->count() - 1)));
    // The kind is set after the date field: the index handler calls SetListenTyp with the kind
    // found so far, which is 0 while no button is checked, and would otherwise leave the address
    // list selected.
    m_typ[typ]->setChecked(true);
    SetListenTyp(typ);
    setToolTipDuration(Optionen.ShowHint ? -1 : 0);
}

TListSelectF::~TListSelectF()
{
    ui::FensterAbbau(this);
}

// Brings buttons, groups and preview into line with one kind. It may be called again with the same
// kind, as the date field handler does when just the field has changed.
void TListSelectF::SetListenTyp(int typ)
{
    typ = std::clamp(typ, 0, 2);
    m_typ[typ]->setChecked(true);
    m_adrSortBox->setEnabled(typ == 0);
    m_telSortBox->setEnabled(typ == 1);
    // The surrounding group stays enabled because a disabled parent would disable its children
    // whatever they are set to; the parts are switched one by one below.
    CBListenart->parentWidget()->setEnabled(true);
    CBListenart->setEnabled(typ == 2);
    // Year and sort are locked for a name day, while the choice between dated and all records
    // stays open.
    const bool namenstag =
        DatumsFeld(CBListenart->currentIndex()).compare(QLatin1String("Namenstag"), Qt::CaseInsensitive) == 0;
    m_jahrBox->setEnabled(typ == 2 && !namenstag);
    for (auto* r : m_datumSort)
        r->setEnabled(typ == 2 && !namenstag);
    for (auto* r : m_datenauswahl)
        r->setEnabled(typ == 2);
    for (int i = 0; i < 3; ++i)
        m_typ[i]->setStyleSheet(i == typ ? QStringLiteral("color: navy; font-weight: bold;") : QString());
    // Fixed words for the preview. The printed headings come from the column tables of the list
    // reports, so a change there does not show up here.
    const QStringList koepfe[] = {
        {QStringLiteral("Name"), QStringLiteral("Strasse"), QStringLiteral("Wohnort"), QStringLiteral("Tel."),
         QStringLiteral("Geburtstag")},
        {QStringLiteral("Name"), QStringLiteral("Telefon"), QStringLiteral("Mobil"), QStringLiteral("Fax")},
        {QStringLiteral("Jahrestag -"), QStringLiteral("Vollendet"), QStringLiteral("Name"), QStringLiteral("Strasse"),
         QStringLiteral("Wohnort")}};
    const QString titel[] = {QStringLiteral("Adressenliste"), QStringLiteral("Telefon- / Faxliste"),
                             QStringLiteral("Jahrestagsliste")};
    m_vorschauTitel->setText(titel[typ]);
    m_vorschauKoepfe->setText(koepfe[typ].join(QStringLiteral("   ")));
}

int TListSelectF::ListenTyp() const
{
    for (int i = 0; i < 3; ++i)
        if (m_typ[i] && m_typ[i]->isChecked())
            return i;
    // No button is checked yet while the constructor runs; that counts as the address list.
    return 0;
}

// Gives the title and the column heads as SetListenTyp last set them, the heads joined into one
// string.
QStringList TListSelectF::VorschauUeberschriften() const
{
    return {m_vorschauTitel->text(), m_vorschauKoepfe->text()};
}

// Checks the typed year and puts a usable one in the box whenever it is not accepted as it stands.
// False means the user's entry was refused; m_letztesJahr then holds the year to go on with.
bool TListSelectF::JahrPruefen()
{
    bool ok = false;
    // An empty box, letters or a number too large for an int fail here alike.
    const int jahr = CBJahr->currentText().trimmed().toInt(&ok);
    if (!ok) {
        ReportFehlercode(4630, QStringLiteral(" Eingabefehler!\rDie eingegebene Jahreszahl ist nicht g\u00fcltig."),
                         Report::Box);
        CBJahr->setCurrentText(QString::number(win::Today().year()));
        m_letztesJahr = win::Today().year();
        return false;
    }
    // Any number under 1900, such as 85 or 0, becomes the year 1 and counts as accepted, without a
    // message. VollendeteJahre then gives 0 for the dates of the list.
    if (jahr < 1900) {
        CBJahr->setCurrentText(QStringLiteral("1"));
        m_letztesJahr = 1;
        return true;
    }
    if (jahr > 2100) {
        // An empty box could not be printed; the year before stays.
        ui::MessageDlg(QStringLiteral("Die Jahreszahl darf nicht gr\u00f6\u00dfer als 2100 sein."), ui::MsgKind::Warning,
                       ui::BtnOk);
        CBJahr->setCurrentText(QString::number(m_letztesJahr));
        return false;
    }
    // 1900 and 2100 themselves are accepted.
    m_letztesJahr = jahr;
    return true;
}

// Packs kind and sort into PrintInt and sets the matching sort fields. The constructor decodes the
// same numbers, so both must change together.
void TListSelectF::StoreSort()
{
    const int typ = ListenTyp();
    if (typ == 0) {
        int wahl = 0;
        for (int i = 0; i < 4; ++i)
            if (m_adrSort[i]->isChecked())
                wahl = i;
        PrintInt = qint16(wahl);
        // The first button keeps the program's order; ListenSQL then leaves the sort alone and the
        // field list stays empty.
        ListPos.SortNachVorgabe = wahl == 0;
        const QString felder[] = {QString(), QStringLiteral("nachname,vorname,vorname2"), QStringLiteral("ort"),
                                  QStringLiteral("plz")};
        ListPos.ListSortFelder = felder[wahl];
    } else if (typ == 1) {
        const int wahl = m_telSort[1]->isChecked() ? 1 : 0;
        PrintInt = qint16(10 + wahl);
        ListPos.SortNachVorgabe = wahl == 0;
        ListPos.ListSortFelder = wahl == 1 ? QStringLiteral("nachname,vorname,vorname2") : QString();
    } else {
        // An empty box reports -1, which would turn the code into 19, a telephone list.
        const int art = std::max(0, CBListenart->currentIndex());
        const int datumSort = m_datumSort[1]->isChecked() ? 1 : 0;
        // The fifth field sorted by year gives 20 + 4 + 10 = 34. The index must stay below 10, or
        // the general sort would run into the codes from 30 on.
        PrintInt = qint16(20 + art + 10 * datumSort);
        ListPos.SortNachVorgabe = false;
        const QString feld = DatumsFeld(art);
        // The general sort uses the date field itself, the year-related one the field that
        // GetDatumIntegerfeld names for it.
        ListPos.ListSortFelder = datumSort == 0 ? feld : GetDatumIntegerfeld(feld);
        // Listenart is the caption printed as a heading, Datumsfeld the field name used for
        // reading and for the date test. Neither is touched for the other two kinds.
        ListPos.Listenart = CBListenart->currentText();
        ListPos.Datumsfeld = feld;
    }
}

void TListSelectF::StoreSettings()
{
    ListPos.Vorschau = SPVorschau->isChecked();
    ListPos.Format = m_format[1]->isChecked() ? 1 : 0;
    // The width is the same for A4 upright and A5 on its side; the height follows from the format
    // stored just before.
    ListPos.Papierbreite = 210;
    ListPos.Papierhoehe = ListPos.Format == 1 ? 148 : 297;
    ListPos.NurAktuell = ChBoxNurAktuell->isChecked();
    ListPos.AdrAusgabe = CBAdrAusgabe->currentIndex();
    ListPos.TelAusgabe = CBTelAusgabe->currentIndex();
    ListPos.Kopien = SPKopien->value();
    ListPos.Datenauswahl = m_datenauswahl[1]->isChecked() ? 1 : 0;
    // Takes the last checked year, not the text of the box, so JahrPruefen has to run before this
    // when the year matters.
    m_suchJahr = m_letztesJahr;
    StoreSort();
}

void TListSelectF::BBOkClick()
{
    // The year matters for the anniversary list alone. After a refused year the dialog stays open
    // with the replacement shown, so the user can look at it before printing.
    if (ListenTyp() == 2 && !JahrPruefen())
        return;
    // Flag and settings must be in place before the next step, since PrintListe returns at once
    // without Drucken and reads the rest from ListPos and PrintInt.
    ListPos.Drucken = true;
    StoreSettings();
    DruckenOderSchliessen(*this, Optionen.CloseListBeforePrint, m_drucken);
}

// Saves without printing. The result of the year check is not needed here: a refused year has been
// replaced by then, and the replacement is stored.
void TListSelectF::BBCloseClick()
{
    if (ListenTyp() == 2)
        JahrPruefen();
    ListPos.Drucken = false;
    StoreSettings();
    accept();
}

void TListSelectF::BBCancelClick()
{
    reject();
}

void TListSelectF::reject()
{
    // The restored copy dates from before the constructor cleared Drucken, so the flag is cleared
    // again below to keep a cancelled dialog from printing.
    ListPos = m_kopie;
    m_suchJahr = m_suchJahrKopie;
    ListPos.Drucken = false;
    // Runs after the copy is back, so the kind and sort shown by the buttons are kept even on
    // cancelling, while paper, copies and output return to their former values.
    StoreSort();
    QDialog::reject();
}
