/*
 * Prints the task list, the note list and a single note, either through a standard layout built
 * here or through a designer report. The dialogs copy the user's choices into the globals
 * TaskDruck and NoteDruck, and the print functions read them back from there, so no dialog object
 * has to survive until printing. Each dialog clears its OK flag when built and sets it in
 * BBOkClick; the print functions return at once without it. Optionen.CloseListBeforePrint decides
 * who prints: the menu function after the dialog has closed, or BBOkClick while the dialog stays
 * open. Printing refills the separate print query, builds a report::Report and passes it to
 * ReportAusgeben.
 */
#include "output/ModulListeDruck.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "core/DaMoTermin.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/IndexCaption.h"
#include "core/ModulDruckSQL.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "output/DruckAusgabe.h"
#include "output/QRDesignForm.h"
#include "platform/db/Query.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/ui/Dialogs.h"

namespace {

// The list-print choices of a kind, over TaskDruck or NoteDruck.
struct DruckWahl {
    // The members are references, so an assignment through a DruckWahl changes TaskDruck or
    // NoteDruck itself. A copy of the struct still points at the same global.
    bool& DruckOK;
    Word& Zeitraum;
    QDateTime& VonDatum;
    QDateTime& BisDatum;
    bool& DruckVorschau;
    Word& Ausgabe;
    bool& OhneDatum;
    int& Kopien;
    Word& Sortierfolge;
};

// Binds the common names to one of the two globals. The braces fill DruckWahl by position, so both
// lists must follow its member order; two swapped entries of the same type would compile and mix
// up the settings. A kind other than Aufgaben gets NoteDruck.
DruckWahl wahl(TTabelle t)
{
    if (t == TTabelle::Aufgaben) {
        TTaskDruck& d = TaskDruck;
        return {d.DruckOK, d.Zeitraum, d.VonDatum, d.BisDatum, d.DruckVorschau, d.TaskAusgabe, d.OhneDatum, d.Kopien,
                d.Sortierfolge};
    }
    TNoteDruck& d = NoteDruck;
    return {d.DruckOK, d.Zeitraum, d.VonDatum, d.BisDatum, d.DruckVorschau, d.NoteAusgabe, d.OhneDatum, d.Kopien,
            d.Sortierfolge};
}

// What the two lists differ in, as data.
struct ListenArt {
    const char* objectName;
    const char* titel;           // set-up caption
    const char* vorgabe;         // RBVorgabe
    const char* ohneDatum;       // CBAddAllEmpty
    // The position is the value stored in Sortierfolge: entry 2 is the sort saved as 2. Reordering
    // the texts changes what a stored choice means.
    const char* sortierungen[4];
    int hilfe;
    // ModalStatus values: modalSetup while the set-up is open, modalFenster once it has closed.
    int modalSetup, modalFenster;
    int fehlercode;
    const char* reportTitel;
    double datumX;               // "Erstellt am:" in the page header
    const char* textFeld;
    const char* datumsFelder[2]; // second empty for notes
};

// Both records are filled by position, so a new member of ListenArt needs a value at the same
// place in each. They are static, which keeps the returned reference valid after the call.
const ListenArt& listenArt(TTabelle t)
{
    static const ListenArt aufgaben{
        "TTaskListSelectF", " Aufgabenlisten-Setup", "Datenauswahl entsprechend der Vorgabe im Aufgaben-Manager.",
        "Zusätzlich alle Aufgaben ohne bestimmtes Datum einbeziehen.",
        {"Nach Vorgabe in der Aufgabenverwaltung", "Nach Aufgaben", "Nach Datum (Startdatum, Enddatum)", "Nach Priorität"},
        2240, 450, 400, 11520, "Mirvelo - Aufgabenliste", 90, "Aufgabe", {"Startdat", "Enddat"}};
    static const ListenArt notizen{
        "TNoteListSelectF", " Notizlisten-Setup", "Datenauswahl entsprechend der Vorgabe im Notiz-Manager.",
        "Zusätzlich alle Notizen ohne bestimmtes Datum einbeziehen.",
        {"Nach Vorgabe in der Notizverwaltung", "Nach Notizen", "Nach Wiedervorlage", "Nach Priorität"},
        2640, 650, 600, 12455, "Mirvelo - Notizliste", 133, "Notiz", {"WVorlage", ""}};
    return t == TTabelle::Aufgaben ? aufgaben : notizen;
}

const QStringList& felder(TTabelle t)
{
    return t == TTabelle::Aufgaben ? TaskFelder : NoteFelder;
}

QString caption(TTabelle t, const char* feld)
{
    return ListFeldNameToCaption(QLatin1String(feld), felder(t)).trimmed();
}

// Makes a checkable button that knows nothing of its partner; knopfLeiste joins the two into a
// group. The hint option is read once, here, so changing it later does not affect a dialog already
// built.
QToolButton* modusKnopf(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setCheckable(true);
    // "short|long": the short part is the tool tip.
    if (Optionen.ShowHint)
        b->setToolTip(hint.section(u'|', 0, 0));
    return b;
}

// Fills knoepfe[0] up to knoepfe[texte.size() - 1], so the caller's array needs at least as many
// places as there are texts. The array index, the button id and the position on screen are the
// same number. The group box owns the buttons; the array just points at them. texte must not be
// empty, since the first button is returned.
QRadioButton* radioGruppe(QWidget* parent, QBoxLayout* layout, const QString& titel, const char* name,
                          const QStringList& texte, QRadioButton** knoepfe)
{
    auto* g = new QGroupBox(titel, parent);
    g->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(g);
    auto* bg = new QButtonGroup(g);
    for (int i = 0; i < texte.size(); ++i) {
        knoepfe[i] = new QRadioButton(texte.at(i), g);
        bg->addButton(knoepfe[i], i);
        l->addWidget(knoepfe[i]);
    }
    layout->addWidget(g);
    return knoepfe[0];
}

// Preview and print buttons, then " &Drucken ", " &Abbrechen" and help.
QHBoxLayout* knopfLeiste(QDialog* d, QToolButton** vorschau, bool mitVorschau, int hilfe,
                         const std::function<void()>& ok)
{
    *vorschau = modusKnopf(d, "SPVorschau", QStringLiteral("Vorschau"),
                           QStringLiteral("Vorschaumodus|Vorschaumodus - zeigt vor dem Drucken eine Vorschau des Dokuments"));
    QToolButton* sofort = modusKnopf(d, "SPPrint", QStringLiteral("Sofort drucken"),
                                     QStringLiteral("Druckmodus|Druckmodus - druckt das Dokument sofort ohne Vorschau"));
    // A QButtonGroup is exclusive by default, so checking one mode releases the other. That is why
    // the dialogs can ask SPVorschau alone whether to preview or print directly.
    auto* modus = new QButtonGroup(d);
    modus->addButton(*vorschau);
    modus->addButton(sofort);
    (mitVorschau ? *vorschau : sofort)->setChecked(true);
    auto* bok = new QPushButton(QStringLiteral(" &Drucken "), d);
    bok->setObjectName(QStringLiteral("BBOk"));
    bok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral(" &Abbrechen"), d);
    cancel->setObjectName(QStringLiteral("BBCancel"));
    auto* help = new QPushButton(QStringLiteral("  &Hilfe...      "), d);
    help->setObjectName(QStringLiteral("BBHelp"));
    // The connection stores its own copy of ok, so the temporary function object passed by the
    // constructors may be gone by the time the button is clicked.
    QObject::connect(bok, &QPushButton::clicked, d, ok);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, d, [hilfe] { ShowHelpContext(hilfe); });
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F1), d), &QShortcut::activated, d,
                     [hilfe] { ShowHelpContext(hilfe); });
    // The layout starts without a parent; the caller has to add it to the dialog's layout, which
    // then owns it.
    auto* l = new QHBoxLayout;
    l->addWidget(*vorschau);
    l->addWidget(sofort);
    l->addStretch();
    l->addWidget(bok);
    l->addWidget(cancel);
    l->addWidget(help);
    return l;
}

report::Element element(const QString& name, report::ElementKind kind, const QString& text, QRectF mm,
                        const QFont& font)
{
    // Sets the values that elements have in common. Mask, pen width, alignment and word wrap keep
    // their defaults, and callers change them on the returned copy.
    report::Element e;
    e.name = name;
    e.kind = kind;
    e.text = text;
    e.mm = mm;
    e.font = font;
    return e;
}

QFont arial(int punkte, bool fett = false)
{
    QFont f(QStringLiteral("Arial"), punkte);
    f.setBold(fett);
    return f;
}

// A4 portrait with the title, the print date at datumX and the page number.
report::Report listenSeite(const QString& titel, double datumX, double kopfHoehe)
{
    report::Report r;
    r.title = titel;
    r.page = {210, 297, 8, 10, 5, 10, 1};
    // The caller picks the height to fit what it adds below the title row: 20 mm for the lists,
    // whose column heads end at 13 + 6 = 19, and 62 mm for the single note, whose last label ends
    // at 55 + 5 = 60.
    report::Band kopf{report::BandKind::PageHeader, kopfHoehe, {}};
    kopf.elements.push_back(element(QStringLiteral("QRLabelTitel"), report::ElementKind::Text, titel,
                                    QRectF(4, 0, 85, 8), arial(16, true)));
    kopf.elements.push_back(element(QStringLiteral("QRLabelErstellt"), report::ElementKind::Text,
                                    QStringLiteral("Erstellt am:"), QRectF(datumX, 2, 21, 5), arial(10)));
    // The date follows its label directly, 21 mm further right: with datumX 90 the label covers 90
    // to 111 and the date 111 to 136.
    kopf.elements.push_back(element(QStringLiteral("QRSysDataDatum"), report::ElementKind::Date, QString(),
                                    QRectF(datumX + 21, 2, 25, 5), arial(10, true)));
    kopf.elements.push_back(element(QStringLiteral("QRLabelSeite"), report::ElementKind::Text, QStringLiteral("Seite:"),
                                    QRectF(177, 2, 11, 5), arial(10)));
    kopf.elements.push_back(element(QStringLiteral("QRSysDataSeite"), report::ElementKind::PageNumber,
                                    QStringLiteral("%1"), QRectF(188, 1.5, 9, 5), arial(12, true)));
    // The header must be the first band, because both builders fetch it with r.bands.front() to
    // add their own elements. It is stored as a copy, so later changes have to go through r.bands.
    r.bands.push_back(kopf);
    return r;
}

// Reads through KRTermin without a check, so callers must have ruled out null. The print copy is a
// different query from the window's QTask or QNote, so refilling it does not move the window's
// list.
db::Query& printKopie(TTabelle t)
{
    return t == TTabelle::Aufgaben ? KRTermin->QTaskPrint : KRTermin->QNotePrint;
}

// The print copy's quick-filter state comes back whatever the print did.
struct FilterZurueck {
    // Takes the state at construction, so the object has to be created before the first
    // SetFiltered of the print.
    explicit FilterZurueck(db::Query& q) : m_q(q), m_gefiltert(q.Filtered()) {}
    // Runs on normal end, early return and exception alike. Nothing may escape from here: a
    // destructor that throws ends the program, hence the catch of everything around SetFiltered.
    ~FilterZurueck()
    {
        if (m_q.Filtered() == m_gefiltert)
            return;
        try {
            m_q.SetFiltered(m_gefiltert);
        } catch (...) {
            // The next setting or clearing of the quick filter sets it again.
        }
    }
    db::Query& m_q;
    bool m_gefiltert;
};

} // namespace

// ---- Set-up of the lists

TModulListSelectF::TModulListSelectF(TTabelle tabelle, QWidget* parent) : QDialog(parent), m_tabelle(tabelle)
{
    const ListenArt& a = listenArt(tabelle);
    DruckWahl w = wahl(tabelle);
    setObjectName(QLatin1String(a.objectName));
    setWindowTitle(QString::fromUtf8(a.titel));
    // Cleared on opening, so that Cancel, Esc or closing the window leaves no request from an
    // earlier print behind.
    w.DruckOK = false;

    auto* auswahl = new QGroupBox(QStringLiteral(" Datenauswahl  "), this);
    RBVorgabe = new QRadioButton(QString::fromUtf8(a.vorgabe), auswahl);
    RBVorgabe->setObjectName(QStringLiteral("RBVorgabe"));
    RBDatum = new QRadioButton(
        QStringLiteral("Datensauswahl f\u00fcr einen begrenzten Zeitraum  (Start- bzw. Enddatum):"), auswahl);
    RBDatum->setObjectName(QStringLiteral("RBDatum"));
    DateTimePicker1 = new ui::DatumEdit(auswahl);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new ui::DatumEdit(auswahl);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // Both date boxes live in the same group box as the radio buttons and are switched on and off
    // together by RBVorgabeClick.
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    CBAddAllEmpty = new QCheckBox(QString::fromUtf8(a.ohneDatum), auswahl);
    CBAddAllEmpty->setObjectName(QStringLiteral("CBAddAllEmpty"));
    auto* al = new QGridLayout(auswahl);
    al->addWidget(RBVorgabe, 0, 0, 1, 4);
    al->addWidget(RBDatum, 1, 0, 1, 4);
    al->addWidget(new QLabel(QStringLiteral("Von:"), auswahl), 2, 0);
    al->addWidget(DateTimePicker1, 2, 1);
    al->addWidget(new QLabel(QStringLiteral("Bis:"), auswahl), 2, 2);
    al->addWidget(DateTimePicker2, 2, 3);
    al->addWidget(CBAddAllEmpty, 3, 0, 1, 4);

    auto* mitte = new QHBoxLayout;
    QStringList sortierungen;
    for (const char* s : a.sortierungen)
        sortierungen << QString::fromUtf8(s);
    // The button index becomes Sortierfolge in BBOkClick, so the order of a.sortierungen must be
    // kept here.
    radioGruppe(this, mitte, QStringLiteral(" Sortierung  "), "RGSortierung", sortierungen, m_sortierung);
    radioGruppe(this, mitte, QStringLiteral(" Ausgabe  "), "RGAusgabe",
                {QStringLiteral("Standardreport"), QStringLiteral("Reportdesigner-Report")}, m_ausgabe);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(auswahl);
    layout->addLayout(mitte);
    layout->addLayout(knopfLeiste(this, &SPVorschau, w.DruckVorschau, a.hilfe, [this] { BBOkClick(); }));

    // Showing: the choices of the last print (or of the window's reset).
    (w.Zeitraum == 1 ? RBDatum : RBVorgabe)->setChecked(true);
    // Without a stored date the range runs from today to one month ahead. addMonths keeps to the
    // end of a shorter month, so 31 March gives 30 April.
    const QDate heute = QDate::currentDate();
    DateTimePicker1->setDate(w.VonDatum.isValid() ? w.VonDatum.date() : heute);
    DateTimePicker2->setDate(w.BisDatum.isValid() ? w.BisDatum.date() : heute.addMonths(1));
    CBAddAllEmpty->setChecked(w.OhneDatum);
    // A stored value above 3 selects the last button, which keeps the index inside the four
    // entries of m_sortierung.
    m_sortierung[std::min<int>(w.Sortierfolge, 3)]->setChecked(true);
    // Just the value 1 means the designer report; any other stored value falls back to the
    // standard report.
    m_ausgabe[w.Ausgabe == 1 ? 1 : 0]->setChecked(true);
    // The two radio buttons share a parent and exclude each other, so RBVorgabe toggles whichever
    // of them is clicked. One connection is enough for both directions.
    connect(RBVorgabe, &QRadioButton::toggled, this, &TModulListSelectF::RBVorgabeClick);
    // The initial setChecked ran before the connection existed, so the enabled state has to be set
    // once by hand.
    RBVorgabeClick();
}

// Opens the date range and the option for undated records just for a range print. The disabled
// boxes keep their contents, and BBOkClick stores them too, so the range is still there next time.
void TModulListSelectF::RBVorgabeClick()
{
    const bool datum = RBDatum->isChecked();
    DateTimePicker1->setEnabled(datum);
    DateTimePicker2->setEnabled(datum);
    CBAddAllEmpty->setEnabled(datum);
}

// Moves the dialog's state into the global settings first and then starts the print, or leaves it
// to miModulListeClick. The order matters, because PrintModulListe reads nothing but the globals.
void TModulListSelectF::BBOkClick()
{
    DruckWahl w = wahl(m_tabelle);
    // 0 prints what the window shows, 1 a date range; PrintModulListe and the constructor test for
    // the same 1.
    w.Zeitraum = RBVorgabe->isChecked() ? 0 : 1;
    w.VonDatum = DateTimePicker1->date().startOfDay();
    w.BisDatum = DateTimePicker2->date().startOfDay();
    w.DruckVorschau = SPVorschau->isChecked();
    w.Ausgabe = m_ausgabe[1]->isChecked() ? 1 : 0;
    w.OhneDatum = CBAddAllEmpty->isChecked();
    // The buttons exclude each other, so one index is stored; if none were checked, the previous
    // Sortierfolge would stay.
    for (int i = 0; i < 4; ++i)
        if (m_sortierung[i]->isChecked())
            w.Sortierfolge = Word(i);
    // Has to be set before either branch below, since PrintModulListe returns at once while it is
    // false. accept() ends the modal loop and miModulListeClick prints; otherwise the print starts
    // here, with the dialog's parent as its window.
    w.DruckOK = true;
    if (Optionen.CloseListBeforePrint)
        accept();
    else
        PrintModulListe(m_tabelle, parentWidget()); // the set-up stays for further prints
}

// ---- Set-up of the current note

TNoteListSelectSingleF::TNoteListSelectSingleF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNoteListSelectSingleF"));
    // As in the list set-up: leaving without OK must not find a request from an earlier print.
    NoteDruck.EinzelDruckOK = false;
    auto* layout = new QVBoxLayout(this);
    radioGruppe(this, layout, QStringLiteral(" Ausgabe  "), "RGAusgabe",
                {QStringLiteral("Standardreport"), QStringLiteral("Reportdesigner-Report")}, m_ausgabe);
    // knopfLeiste also fills SPVorschau, which BBOkClick reads later; 2660 is the help context for
    // the button and F1.
    layout->addLayout(knopfLeiste(this, &SPVorschau, NoteDruck.EinzelVorschau, 2660, [this] { BBOkClick(); }));
    m_ausgabe[NoteDruck.EinzelAusgabe == 1 ? 1 : 0]->setChecked(true);
}

// Same course as the list set-up, but with the Einzel settings of NoteDruck. EinzelVorschau takes
// effect for the designer report; PrintAktuelleNotiz shows the standard page as a preview in
// either case.
void TNoteListSelectSingleF::BBOkClick()
{
    NoteDruck.EinzelVorschau = SPVorschau->isChecked();
    NoteDruck.EinzelAusgabe = m_ausgabe[1]->isChecked() ? 1 : 0;
    NoteDruck.EinzelDruckOK = true;
    if (Optionen.CloseListBeforePrint)
        accept();
    else
        PrintAktuelleNotiz(parentWidget());
}

// ---- Reports

report::Report BuildModulListe(TTabelle tabelle, std::shared_ptr<report::RowSource> rows, int anzahl,
                               const QString& summe)
{
    const ListenArt& a = listenArt(tabelle);
    report::Report r = listenSeite(QString::fromUtf8(a.reportTitel), a.datumX, 20);
    // A stored count of 0 or less still prints one copy.
    r.page.copies = std::max(1, wahl(tabelle).Kopien);
    struct Spalte {
        const char* feld;
        double x, breite;
        const char* maske;
    };
    // The columns are collected first, so that heading and data field of a column come from the
    // same x and width and stay aligned.
    std::vector<Spalte> spalten{{"Prioritaet", 4, 20, ""}};
    // The first date finds one column present and goes to 25 mm, the second finds two and goes to
    // 49. Notes have an empty second name, which is skipped, so the space from 47 to 72 stays
    // blank and the text starts at 72 in both lists.
    for (const char* datum : a.datumsFelder)
        if (*datum)
            spalten.push_back({datum, spalten.size() == 1 ? 25.0 : 49.0, 22, "dd.mm.yyyy"});
    spalten.push_back({a.textFeld, 72, tabelle == TTabelle::Aufgaben ? 83.0 : 119.0, ""});

    QFont kopfFont = arial(11, true);
    kopfFont.setItalic(true);
    kopfFont.setUnderline(true);
    // A reference into r.bands. Adding a band can move the stored ones, so the header must be
    // complete before detail and summary are pushed below.
    report::Band& kopf = r.bands.front();
    report::Band detail{report::BandKind::Detail, 5.5, {}};
    for (const Spalte& s : spalten) {
        const QString feld = QLatin1String(s.feld);
        // The heading is fixed text at 13 mm in the page header. The element made after it is a
        // Field whose text is the field name, filled from each row in the detail band.
        kopf.elements.push_back(element(QStringLiteral("QRLabel") + feld, report::ElementKind::Text,
                                        caption(tabelle, s.feld), QRectF(s.x, 13, s.breite, 6), kopfFont));
        report::Element e = element(feld, report::ElementKind::Field, feld, QRectF(s.x, 0, s.breite, 5), arial(10));
        e.mask = QLatin1String(s.maske);
        detail.elements.push_back(e);
    }
    report::Band summeBand{report::BandKind::Summary, 10, {}};
    report::Element linie = element(QStringLiteral("QRShape1"), report::ElementKind::Line, QString(),
                                    QRectF(0, 1, 191, 0), arial(10));
    linie.penMm = 0.4;
    summeBand.elements.push_back(linie);
    // The count is right-aligned in 4 to 15 mm and the summary starts at 16, so number and word
    // read as one phrase, such as \"12 Datensätze\".
    report::Element zahl = element(QStringLiteral("QRLabelAnzahl"), report::ElementKind::Text,
                                   QString::number(anzahl), QRectF(4, 3, 11, 5), arial(10, true));
    zahl.alignment = Qt::AlignRight | Qt::AlignTop;
    summeBand.elements.push_back(zahl);
    summeBand.elements.push_back(element(QStringLiteral("QRLabelSumme"), report::ElementKind::Text, summe,
                                         QRectF(16, 3, 175, 5), arial(10)));
    r.bands.push_back(detail);
    r.bands.push_back(summeBand);
    r.rows = std::move(rows);
    return r;
}

// Builds the page from fixed text: the values are read from the note here and none are fetched
// while printing. The dataset must therefore already stand on the wanted record.
report::Report BuildNoteEinzeldruck(db::DataSet& note)
{
    report::Report r = listenSeite(QStringLiteral("Mirvelo - Notizdruck"), 133, 62);
    r.page.copies = std::max(1, NoteDruck.Kopien);
    report::Band& kopf = r.bands.front();
    // A field the table does not have gives an empty text, so the label is printed with nothing
    // after it.
    const auto wert = [&](const char* feld, const QString& maske = QString()) {
        const db::Field* f = note.FindField(QLatin1String(feld));
        return f ? report::FormatValue(f->Value(), maske) : QString();
    };
    // Prints label and value side by side; the label's width is the gap to the value. Zusatz1 has
    // its label from 91 to 112 and its value from 112 to 191, the same right edge as Notiz with 40
    // + 151.
    const auto zeile = [&](const char* feld, double y, double labelX, double wertX, double breite,
                           const QString& maske = QString()) {
        const QString name = QLatin1String(feld);
        kopf.elements.push_back(element(QStringLiteral("QRLabel") + name, report::ElementKind::Text,
                                        caption(TTabelle::Notizen, feld) + u':', QRectF(labelX, y, wertX - labelX, 5),
                                        arial(10, true)));
        kopf.elements.push_back(element(name, report::ElementKind::Text, wert(feld, maske),
                                        QRectF(wertX, y, breite, 5), arial(10)));
    };
    zeile("Notiz", 15, 4, 40, 151);
    zeile("WVorlage", 21, 4, 40, 50, QStringLiteral("dd.mm.yyyy"));
    zeile("Prioritaet", 28, 4, 40, 50);
    zeile("Kategorie", 34, 4, 40, 50);
    zeile("Status", 40, 4, 40, 50);
    zeile("NStatus", 47, 4, 40, 50);
    zeile("Zusatz1", 34, 91, 112, 79);
    zeile("Zusatz2", 40, 91, 112, 79);
    zeile("Zusatz3", 47, 91, 112, 79);
    kopf.elements.push_back(element(QStringLiteral("QRLabelBemerk"), report::ElementKind::Text,
                                    caption(TTabelle::Notizen, "Bemerk") + u':', QRectF(4, 55, 80, 5),
                                    arial(10, true)));
    // The memo gets a band of its own, 208 mm high, and wraps inside it. The band is pushed after
    // the last use of kopf, which refers into the same list.
    report::Band detail{report::BandKind::Detail, 208, {}};
    report::Element memo = element(QStringLiteral("Bemerk"), report::ElementKind::RichText, wert("Bemerk"),
                                   QRectF(0, 0, 191, 208), arial(10));
    memo.wordWrap = true;
    detail.elements.push_back(memo);
    r.bands.push_back(detail);
    return r;
}

// ---- Printing

void PrintModulListe(TTabelle tabelle, QWidget* fenster)
{
    DruckWahl w = wahl(tabelle);
    // Stops without a message when nothing was requested or the data module is missing; printKopie
    // below relies on the second test.
    if (!w.DruckOK || !KRTermin)
        return;
    const ListenArt& a = listenArt(tabelle);
    db::Query& q = printKopie(tabelle);
    // Stands outside the guarded block, so the filter state is put back after that block has
    // ended, whichever way it ended.
    FilterZurueck filter(q);
    guarded(a.fehlercode, QStringLiteral("Fehler beim Drucken der Terminliste."), Report::LogAndBox, [&] {
        const TSortierungTermin& s = tabelle == TTabelle::Aufgaben ? SortierungTask : SortierungNote;
        // Read for its SQL lines only: ModulListenSQL derives the print's statement from what the
        // window currently runs.
        const db::Query& fensterQ = tabelle == TTabelle::Aufgaben ? KRTermin->QTask : KRTermin->QNote;
        TModulListenDruck d;
        d.zeitraum = w.Zeitraum;
        d.von = w.VonDatum.date();
        d.bis = w.BisDatum.date();
        d.ohneDatum = w.OhneDatum;
        d.sortierfolge = w.Sortierfolge;
        // The window's order: its sort while the user sort is on, else input order.
        d.index = s.Sortierung == 1 ? s.Index : QString();
        // The print copy still holds the previous print's result, so it is closed before database
        // and statement are replaced.
        q.Close();
        q.SetDatabaseName(DBPath);
        q.SQL().SetLines(ModulListenSQL(tabelle, d, fensterQ.SQL().Lines()));
        // A range print takes every matching record, whatever the window filters.
        if (d.zeitraum == 1)
            q.SetFiltered(false);
        q.Open();
        q.First();
        // The designer report reads the same print query, which EntwurfDatenmenge finds by the
        // name stored in the design. It therefore has to be filled and open before this call. The
        // return leaves just the lambda.
        if (w.Ausgabe == 1) {
            DesignerReportDrucken(fenster, PrintInt, w.DruckVorschau);
            return;
        }
        const int anzahl = q.RecordCount();
        const QString sortText = ModulSortText(tabelle, d.sortierfolge, d.index);
        const QStringList& index = tabelle == TTabelle::Aufgaben ? TaskIndexFelder : NoteIndexFelder;
        // One record without a sort gives \"Datensatz,  sortiert nach: Eingabereihenfolge\"; with
        // 0 or several records the plural is used. The number itself is a separate element in
        // BuildModulListe.
        const QString summe = (anzahl == 1 ? QStringLiteral("Datensatz") : QStringLiteral("Datens\u00e4tze")) +
                              QStringLiteral(",  sortiert nach: ") +
                              (sortText.trimmed().isEmpty() ? QStringLiteral("Eingabereihenfolge")
                                                            : ModulIndexToCaption(sortText, index));
        report::Report r = BuildModulListe(tabelle, std::make_shared<report::DataSetRows>(q), anzahl, summe);
        QString fehler;
        // The exception carries the reason out to guarded, so a failed output takes the same route
        // as a failed query.
        if (!ReportAusgeben(r, w.DruckVorschau, fenster, &fehler))
            throw std::runtime_error(fehler.toStdString());
        q.First();
    });
}

void miModulListeClick(TTabelle tabelle, QWidget* fenster)
{
    const ListenArt& a = listenArt(tabelle);
    {
        // The block destroys the dialog before a print that follows its closing.
        TModulListSelectF dlg(tabelle, fenster);
        ModalStatus = a.modalSetup;
        ui::dialogs().execModal(dlg);
        // Set to the window's fixed value rather than to whatever was there before, so the
        // function belongs to the task and note windows.
        ModalStatus = a.modalFenster;
    }
    // With the option off, BBOkClick has already printed, so testing it prevents a second print.
    // DruckOK tells OK from Cancel.
    if (Optionen.CloseListBeforePrint && wahl(tabelle).DruckOK)
        PrintModulListe(tabelle, fenster);
}

void PrintAktuelleNotiz(QWidget* fenster)
{
    // Checked before the references below are formed, since they go through KRTermin.
    if (!NoteDruck.EinzelDruckOK || !KRTermin)
        return;
    db::Query& q = KRTermin->QNotePrint;
    const db::Query& note = KRTermin->QNote;
    FilterZurueck filter(q);
    QString fehler;
    try {
        // Errors are thrown as exceptions and caught below, so that they all end in the one
        // message at the end.
        if (!note.Active() || note.IsEmpty())
            throw std::runtime_error("Es wird keine Notiz angezeigt.");
        // The number links the two queries: the window's query says which note is meant, and the
        // print copy reads that record again from the table.
        const int nr = note.FieldByName(QStringLiteral("Nr")).AsInteger();
        q.Close();
        q.SetDatabaseName(DBPath);
        q.SQL().SetLines({QStringLiteral("SELECT * FROM mvnote.db"), QStringLiteral("WHERE"),
                          QStringLiteral("(nr = %1)").arg(nr), QStringLiteral("ORDER BY nr")});
        // An active quick filter could hide the very note that was asked for; FilterZurueck
        // switches it back on afterwards.
        q.SetFiltered(false);
        q.Open();
        q.First();
        // The window can still show a note that has been deleted from the table in the meantime.
        if (q.IsEmpty())
            throw std::runtime_error("Die Notiz ist nicht mehr vorhanden.");
        if (NoteDruck.EinzelAusgabe == 1) {
            DesignerReportDrucken(fenster, PrintInt, NoteDruck.EinzelVorschau);
            return;
        }
        // The standard page always shows as a preview; it prints from there.
        report::Report r = BuildNoteEinzeldruck(q);
        // Success leaves here. On failure ReportAusgeben has filled fehler, and control runs on to
        // the message below.
        if (ReportAusgeben(r, true, fenster, &fehler))
            return;
    } catch (const std::exception& e) {
        fehler = QString::fromStdString(e.what());
    }
    ui::MessageDlg(QStringLiteral("Die Notiz konnte nicht gedruckt werden.") +
                       (fehler.isEmpty() ? QString() : QStringLiteral("\r\r") + fehler),
                   ui::MsgKind::Error, ui::BtnOk);
}

void miAktuelleNotiz1Click(QWidget* fenster)
{
    {
        TNoteListSelectSingleF dlg(fenster);
        // Without the data module, with a closed query or with no notes, the title ends after the
        // dash and no field is read.
        const db::Query* note = KRTermin ? &KRTermin->QNote : nullptr;
        dlg.setWindowTitle(QStringLiteral(" Notizdruck - ") +
                           (note && note->Active() && !note->IsEmpty()
                                ? note->FieldByName(QStringLiteral("Notiz")).AsString()
                                : QString()));
        ModalStatus = 651;
        ui::dialogs().execModal(dlg);
        ModalStatus = 600;
    }
    // Same division as in miModulListeClick: with the option off, the dialog has done the printing
    // itself.
    if (Optionen.CloseListBeforePrint && NoteDruck.EinzelDruckOK)
        PrintAktuelleNotiz(fenster);
}
