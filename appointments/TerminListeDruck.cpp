/*
 * Prints the appointment list: a setup dialog fills the global TerminDruck, and the print step
 * reads it back to build a query and a report. miTerminliste1Click opens the dialog, whose OK
 * handler stores the choices and sets DruckOK. Depending on Optionen.CloseListBeforePrint,
 * PrintTerminliste then runs either from that handler, with the dialog still open, or from
 * miTerminliste1Click once it has closed. PrintTerminliste refills KRTermin->QTPrint and either
 * passes its rows to BuildTerminListe or leaves the output to the designed report.
 */
#include "appointments/TerminListeDruck.h"

#include <QButtonGroup>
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

#include "core/DaMoTermin.h"
#include "core/DruckFont.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/IndexCaption.h"
#include "core/ModulDruckSQL.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/ui/Dialogs.h"

// Creates the controls, connects them and only then presets them from TerminDruck, so the last
// choices reappear when the dialog is opened again.
TTerminListSelectF::TTerminListSelectF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TTerminListSelectF"));
    setWindowTitle(QStringLiteral(" Terminlisten-Setup"));
    // Cleared at every opening, so that leaving with Abbrechen cannot trigger a print on the
    // strength of an earlier OK.
    TerminDruck.DruckOK = false;
    auto* auswahl = new QGroupBox(QStringLiteral(" Datenauswahl  "), this);
    RBVorgabe = new QRadioButton(QStringLiteral("Datenauswahl entsprechend der Vorgabe im Termin-Manager."), auswahl);
    RBVorgabe->setObjectName(QStringLiteral("RBVorgabe"));
    RBDatum = new QRadioButton(QStringLiteral("Datensauswahl f\u00fcr einen begrenzten Zeitraum:"), auswahl);
    RBDatum->setObjectName(QStringLiteral("RBDatum"));
    DateTimePicker1 = new ui::DatumEdit(auswahl);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new ui::DatumEdit(auswahl);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    auto* al = new QGridLayout(auswahl);
    al->addWidget(RBVorgabe, 0, 0, 1, 4);
    al->addWidget(RBDatum, 1, 0, 1, 4);
    al->addWidget(new QLabel(QStringLiteral("Von:")), 2, 0);
    al->addWidget(DateTimePicker1, 2, 1);
    al->addWidget(new QLabel(QStringLiteral("Bis:")), 2, 2);
    al->addWidget(DateTimePicker2, 2, 3);

    // Fills knoepfe in the order of texte, and that position is the number kept in TerminDruck.
    // The array passed in must have room for every text, and reordering the texts changes the
    // meaning of stored values.
    auto gruppe = [this](const QString& titel, const char* name, std::initializer_list<const char*> texte,
                         QRadioButton** knoepfe) {
        auto* g = new QGroupBox(titel, this);
        g->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(g);
        auto* bg = new QButtonGroup(g);
        int i = 0;
        for (const char* t : texte) {
            knoepfe[i] = new QRadioButton(QString::fromUtf8(t), g);
            bg->addButton(knoepfe[i]);
            l->addWidget(knoepfe[i++]);
        }
        return g;
    };
    auto* ausgabe = gruppe(QStringLiteral(" Ausgabe  "), "RGAusgabe", {"Standardreport", "Reportdesigner-Report"}, m_ausgabe);
    auto* sortierung = gruppe(QStringLiteral(" Sortierung  "), "RGSortierung",
                              {"Nach Vorgabe in der Terminverwaltung", "Nach Termine",
                               "Nach Datum (Termindatum, Startzeit, Endzeit)", "Nach Termin-ID"},
                              m_sortierung);
    // The designed report can be chosen only when ReportDateiDruckVerfuegbar() says so; the preset
    // further down repeats the test, because setChecked would also work on a disabled button.
    m_ausgabe[1]->setEnabled(ReportDateiDruckVerfuegbar());

    SPVorschau = new QToolButton(this);
    SPVorschau->setObjectName(QStringLiteral("SPVorschau"));
    SPVorschau->setText(QStringLiteral("Vorschau"));
    auto* sofort = new QToolButton(this);
    sofort->setObjectName(QStringLiteral("SPPrint"));
    sofort->setText(QStringLiteral("Sofort drucken"));
    // Checkable tool buttons do not exclude each other on their own. The button group keeps
    // exactly one of the two down, so BBOkClick needs to ask only SPVorschau.
    auto* modus = new QButtonGroup(this);
    for (QToolButton* b : {SPVorschau, sofort}) {
        b->setCheckable(true);
        modus->addButton(b);
    }
    auto* ok = new QPushButton(QStringLiteral(" &Drucken "), this);
    ok->setObjectName(QStringLiteral("BBOk"));
    auto* cancel = new QPushButton(QStringLiteral(" &Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("BBCancel"));
    auto* help = new QPushButton(QStringLiteral("  &Hilfe...      "), this);
    help->setObjectName(QStringLiteral("BBHelp"));
    auto* schrift = new QPushButton(QStringLiteral(" &Schriftart..."), this);
    schrift->setObjectName(QStringLiteral("BBFont"));
    schrift->setToolTip(QStringLiteral("Schriftart der Detaildaten in der Standard-Terminliste"));
    // The font is not among the values BBOkClick stores. The colour goes in by address, so a
    // change made there reaches TerminDruck without waiting for OK.
    connect(schrift, &QPushButton::clicked, this, [this] {
        DruckFontDialog(this, TerminDruck.Fontname, TerminDruck.Fontstyle, TerminDruck.Fontsize, &TerminDruck.Fontcolor,
                        8, 11);
    });
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles RBVorgabe.
    connect(RBVorgabe, &QRadioButton::toggled, this, &TTerminListSelectF::RBVorgabeClick);
    connect(ok, &QPushButton::clicked, this, &TTerminListSelectF::BBOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(1530); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { ShowHelpContext(1530); });

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(SPVorschau);
    knoepfe->addWidget(sofort);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(cancel);
    knoepfe->addWidget(help);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(ausgabe);
    mitte->addWidget(sortierung);
    mitte->addWidget(schrift, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(auswahl);
    layout->addLayout(mitte);
    layout->addLayout(knoepfe);

    (TerminDruck.Zeitraum == 1 ? RBDatum : RBVorgabe)->setChecked(true);
    // A date that was never set is invalid and is replaced by today; the same holds for the end
    // date.
    DateTimePicker1->setDate(TerminDruck.VonDatum.isValid() ? TerminDruck.VonDatum.date() : QDate::currentDate());
    DateTimePicker2->setDate(TerminDruck.BisDatum.isValid() ? TerminDruck.BisDatum.date() : QDate::currentDate());
    (TerminDruck.DruckVorschau ? SPVorschau : sofort)->setChecked(true);
    // Caps the stored order at the last of the four buttons, so a value of 5 selects index 3,
    // "Nach Termin-ID", instead of reading past the array.
    m_sortierung[std::min<int>(TerminDruck.Sortierfolge, 3)]->setChecked(true);
    m_ausgabe[TerminDruck.TerminAusgabe == 1 && ReportDateiDruckVerfuegbar() ? 1 : 0]->setChecked(true);
    // With Zeitraum 1, RBVorgabe stays unchecked and sends no toggled signal, so the state of the
    // date fields is set here explicitly.
    RBVorgabeClick();
}

// The date fields can be edited only while the limited period is selected.
void TTerminListSelectF::RBVorgabeClick()
{
    DateTimePicker1->setEnabled(RBDatum->isChecked());
    DateTimePicker2->setEnabled(RBDatum->isChecked());
}

// Copies the controls into TerminDruck, the only channel to PrintTerminliste, and sets DruckOK
// last, before either way of printing begins.
void TTerminListSelectF::BBOkClick()
{
    TerminDruck.Zeitraum = RBVorgabe->isChecked() ? 0 : 1;
    // The dates are stored even when Zeitraum is 0, so the dialog offers them again next time.
    // Both stand at the start of their day; the print uses only the date part.
    TerminDruck.VonDatum = DateTimePicker1->date().startOfDay();
    TerminDruck.BisDatum = DateTimePicker2->date().startOfDay();
    TerminDruck.DruckVorschau = SPVorschau->isChecked();
    TerminDruck.TerminAusgabe = m_ausgabe[1]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        if (m_sortierung[i]->isChecked())
            TerminDruck.Sortierfolge = Word(i);
    TerminDruck.DruckOK = true;
    // When the list is to close first, accept() ends the modal loop and miTerminliste1Click
    // prints. Otherwise the dialog stays open, so several prints with changed settings are
    // possible, and the parent window serves as owner.
    if (Optionen.CloseListBeforePrint)
        accept();
    else
        PrintTerminliste(parentWidget());
}

// Describes the layout only; the records come from rows when the report is laid out. anzahl and
// summe form the closing line and must match those rows, since nothing is counted here.
report::Report BuildTerminListe(std::shared_ptr<report::RowSource> rows, int anzahl, const QString& summe)
{
    report::Report r;
    r.title = QStringLiteral("Mirvelo - Terminliste");
    // The page is 210 by 297 mm, and a copy count below 1 is raised to 1.
    r.page = {210, 297, 5, 2, 10, 10, std::max(1, TerminDruck.Kopien)};
    const QFont normal(QStringLiteral("Arial"), 10);
    QFont fett = normal;
    fett.setBold(true);
    QFont titel(QStringLiteral("Arial"), 16);
    titel.setBold(true);
    auto text = [](const QString& name, const QString& t, QRectF mm, const QFont& f,
                   report::ElementKind kind = report::ElementKind::Text) {
        report::Element e;
        e.name = name;
        e.kind = kind;
        e.text = t;
        e.mm = mm;
        e.font = f;
        return e;
    };
    // One table drives both the captions and the detail fields, which keeps them aligned. x and w
    // are millimetres: TerminDat covers 4 to 29 and Startzeit starts at 30, while TerminID ends at
    // 195, where the summary line ends too.
    const struct { const char* feld; double x; double w; const char* maske; } spalten[] = {
        {"TerminDat", 4, 25, "dd.mm.yyyy"}, {"Startzeit", 30, 18, "hh:mm"}, {"Endzeit", 49, 18, "hh:mm"},
        {"TerminArt", 68, 90, ""},          {"TerminID", 160, 35, ""}};
    report::Band kopf{report::BandKind::PageHeader, 22, {}};
    kopf.elements.push_back(text(QStringLiteral("QRLabel1"), r.title, QRectF(4, 0, 120, 8), titel));
    report::Element datum = text(QStringLiteral("QRSysData1"), QString(), QRectF(120, 2, 45, 5), fett, report::ElementKind::Date);
    // The element's own text is the date; the hook puts the label in front of it at print time.
    datum.onPrint = [](report::Element&, QString& t) { t = QStringLiteral("Erstellt am: ") + t; };
    kopf.elements.push_back(datum);
    kopf.elements.push_back(text(QStringLiteral("QRSysData2"), QStringLiteral("Seite: %1"), QRectF(170, 2, 25, 5), fett,
                                 report::ElementKind::PageNumber));
    // The names run from QRLabel2 to QRLabel6, because QRLabel1 is the title. The captions come
    // from TerminFelder, so they follow the field captions in use there.
    for (int i = 0; i < 5; ++i)
        kopf.elements.push_back(text(QStringLiteral("QRLabel%1").arg(i + 2),
                                     ListFeldNameToCaption(QString::fromLatin1(spalten[i].feld), TerminFelder),
                                     QRectF(spalten[i].x, 14, spalten[i].w, 6), fett));
    // The rows take the font chosen in the set-up.
    const QFont zeilen = DruckFont(TerminDruck.Fontname, TerminDruck.Fontstyle, TerminDruck.Fontsize);
    report::Band detail{report::BandKind::Detail, 5.5, {}};
    for (const auto& s : spalten) {
        // For a Field element the text holds the field name, not words to print; an empty mask
        // leaves TerminArt and TerminID without a format.
        report::Element e = text(QString::fromLatin1(s.feld), QString::fromLatin1(s.feld), QRectF(s.x, 0, s.w, 5), zeilen,
                                 report::ElementKind::Field);
        e.mask = QString::fromLatin1(s.maske);
        e.color = ui::ToQColor(TerminDruck.Fontcolor);
        detail.elements.push_back(e);
    }
    report::Band summe_{report::BandKind::Summary, 10, {}};
    report::Element linie;
    linie.name = QStringLiteral("QRShape1");
    linie.kind = report::ElementKind::Line;
    // The rectangle has no height, so the line's thickness comes from penMm.
    linie.mm = QRectF(4, 1, 191, 0);
    linie.penMm = 0.5;
    summe_.elements.push_back(linie);
    summe_.elements.push_back(text(QStringLiteral("QRLabel9"), QString::number(anzahl) + QLatin1Char(' ') + summe,
                                   QRectF(4, 3, 190, 5), fett));
    r.bands = {kopf, detail, summe_};
    r.rows = std::move(rows);
    return r;
}

// Does nothing unless the setup was confirmed and the data module exists. DruckOK is not reset
// here, so another call prints again with the same settings.
void PrintTerminliste(QWidget* fenster)
{
    if (!TerminDruck.DruckOK || !KRTermin)
        return;
    db::Query& q = KRTermin->QTPrint;
    guarded(5475, QStringLiteral("Fehler beim Drucken der Terminliste."), Report::LogAndBox, [&] {
        TModulListenDruck d;
        d.zeitraum = TerminDruck.Zeitraum;
        d.von = TerminDruck.VonDatum.date();
        d.bis = TerminDruck.BisDatum.date();
        d.sortierfolge = TerminDruck.Sortierfolge;
        d.index = SortierungTermin.Index;
        // The query is closed before its database and SQL are replaced, because it may still be
        // open from the previous print.
        q.Close();
        q.SetDatabaseName(DBPath);
        // The SQL lines of QTermin are passed along so that the print can follow what the window
        // currently shows; QTermin itself is not moved or changed.
        q.SQL().SetLines(ModulListenSQL(TTabelle::Termine, d, KRTermin->QTermin.SQL().Lines()));
        q.Open();
        q.First();
        // The designed report does its own output, so this return leaves only the lambda and skips
        // the standard layout.
        if (TerminDruck.TerminAusgabe == 1) {
            ReportDateiDrucken(fenster, TerminDruck.DruckVorschau);
            return;
        }
        const int anzahl = q.RecordCount();
        const QString sortText = ModulSortText(TTabelle::Termine, d.sortierfolge, d.index);
        // Exactly one record takes the singular, giving "1 Datensatz,  sortiert nach: ...", while
        // 0 or 5 take "Datensätze".
        const QString summe = (anzahl == 1 ? QStringLiteral("Datensatz") : QStringLiteral("Datens\u00e4tze")) +
                              QStringLiteral(",  sortiert nach: ") +
                              (SortierungTermin.Sortierung == 1 ? TerminIndexToCaption(sortText)
                                                                : QStringLiteral("Eingabereihenfolge"));
        report::Report r = BuildTerminListe(std::make_shared<report::DataSetRows>(q), anzahl, summe);
        const report::PageModel m = report::Layout(r);
        // Printing that returns false with an empty text ends silently. A text is thrown instead,
        // so that guarded reports it under 5475.
        QString fehler;
        if (TerminDruck.DruckVorschau)
            report::ShowPreview(r, m, fenster);
        else if (!report::PrintWithDialog(r, m, fenster, &fehler) && !fehler.isEmpty())
            throw std::runtime_error(fehler.toStdString());
    });
}

// Call it from the open appointment window: afterwards ModalStatus is set to that window's fixed
// 200, not to whatever value it had before.
void miTerminliste1Click(QWidget* fenster)
{
    TTerminListSelectF dlg(fenster);
    ModalStatus = 250;
    ui::dialogs().execModal(dlg);
    ModalStatus = 200;
    // Tests the same option as BBOkClick, so one OK prints once: here if the dialog closed first,
    // otherwise already inside execModal.
    if (Optionen.CloseListBeforePrint && TerminDruck.DruckOK)
        PrintTerminliste(fenster);
}
