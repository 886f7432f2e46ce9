/*
 * Turns the rows of the print query into paged list reports and sends them to preview or printer.
 * PrintListe drives it: it sets the SQL from ListenSQL, opens the query, picks a builder by the
 * code in PrintInt and hands the finished report to ReportAusgeben. The builders differ in their
 * column tables and share ListReport for page, headers and summary. Positions are in millimetres
 * and rest on page margins of 10 mm. ListPos and PrintInt are globals that must be set before
 * PrintListe runs; the builders read the TListPos they are given.
 */
#include "output/ListDruck.h"

#include <algorithm>

#include "core/DaMoKR.h"
#include "core/DruckSQL.h"
#include "core/Fehlercode.h"
#include "core/IndexCaption.h"
#include "core/ListenUFelder.h"
#include "core/PostAnschrift.h"
#include "output/DruckAusgabe.h"
#include "output/QRDesignForm.h"
#include "platform/ui/Colors.h"

namespace {

// ListSpaltenCaption looks for the date field behind these names first; a name not in this table
// goes straight to FeldNameToCaption.
const char* const kDatumsTexte[] = {"gbs", "nts", "hzs", "ets", "dts1", "dts2", "dts3", "dts4"};

// One column, placed in both the column header and the detail band. x and breite are millimetres
// counted from the left margin, not from the paper's edge.
struct Spalte {
    QString feld;    // field of the row; empty: fixed text
    QString titel;
    double x, breite;
    int zeile = 0;   // line within the detail band
};

QFont ListFont(const TListPos& pos, int size)
{
    return DruckFont(pos.Fontname.isEmpty() ? QStringLiteral("Arial") : pos.Fontname, pos.Fontstyle, size);
}

// Elements start as plain text, and callers change the kind afterwards for a date, a page number
// or a field. For a field, text holds the name of the column to read.
report::Element Text(const QString& name, const QString& text, QRectF mm, const QFont& font)
{
    report::Element e;
    e.name = name;
    e.kind = report::ElementKind::Text;
    e.text = text;
    e.mm = mm;
    e.font = font;
    return e;
}

// Page, headers and summary shared by the lists; the detail from the columns.
report::Report ListReport(const QString& titel, const QString& kopf, const std::vector<Spalte>& spalten, int zeilen,
                          std::shared_ptr<report::RowSource> rows, int anzahl, const QString& summe,
                          const TListPos& pos)
{
    report::Report r;
    r.title = titel;
    // Without a stored size the page falls back to A4 upright. The builders repeat this test for
    // their column widths, so both places must change together.
    r.page.widthMm = pos.Papierbreite > 0 ? pos.Papierbreite : 210;
    r.page.heightMm = pos.Papierhoehe > 0 ? pos.Papierhoehe : 297;
    r.page.leftMm = r.page.rightMm = 10;
    r.page.topMm = r.page.bottomMm = 10;
    // The setup dialog allows 0 copies; one is printed then.
    r.page.copies = std::max(1, pos.Kopien);
    // The two side margins are taken off, which leaves 190 mm on A4. The builders subtract the
    // same 20 for their columns.
    const double breite = r.page.widthMm - 20;
    const QFont gross = ListFont(pos, 14), normal = ListFont(pos, 9);
    QFont fett = ListFont(pos, 9);
    fett.setBold(true);

    report::Band kopfBand{report::BandKind::PageHeader, 14, {}};
    kopfBand.elements.push_back(Text(QStringLiteral("QRLabel1"), kopf, QRectF(0, 0, breite * 0.6, 7), gross));
    report::Element datum = Text(QStringLiteral("QRSysData1"), QString(), QRectF(breite - 60, 0, 60, 5), normal);
    datum.kind = report::ElementKind::Date;
    datum.alignment = Qt::AlignRight | Qt::AlignTop;
    // The element has no text of its own; onPrint receives the text about to be printed and puts
    // the words before it.
    datum.onPrint = [](report::Element&, QString& t) { t = QStringLiteral("Erstellt am: ") + t; };
    kopfBand.elements.push_back(datum);
    report::Element seite = Text(QStringLiteral("QRSysData2"), QStringLiteral("Seite: %1"), QRectF(breite - 60, 5, 60, 5), normal);
    seite.kind = report::ElementKind::PageNumber;
    seite.alignment = Qt::AlignRight | Qt::AlignTop;
    kopfBand.elements.push_back(seite);
    report::Element linie;
    linie.name = QStringLiteral("QRShapeKopf");
    linie.kind = report::ElementKind::Line;
    linie.mm = QRectF(0, 12, breite, 0);
    kopfBand.elements.push_back(linie);
    r.bands.push_back(kopfBand);

    const double zeileMm = 4.5;
    // Both bands hold the same grid of 4.5 mm lines plus some air: 6.5 and 5.5 mm for a list of
    // one line, 29 and 28 mm for the detailed list with its six.
    report::Band spaltenKopf{report::BandKind::ColumnHeader, zeilen * zeileMm + 2, {}};
    report::Band detail{report::BandKind::Detail, zeilen * zeileMm + 1, {}};
    for (const Spalte& s : spalten) {
        // Heading and value share one rectangle, so they stay aligned.
        const QRectF mm(s.x, s.zeile * zeileMm, s.breite, zeileMm);
        spaltenKopf.elements.push_back(Text(QStringLiteral("Kopf_") + s.feld, s.titel, mm, fett));
        report::Element e = Text(s.feld, s.feld, mm, normal);
        e.kind = report::ElementKind::Field;
        detail.elements.push_back(e);
    }
    r.bands.push_back(spaltenKopf);
    r.bands.push_back(detail);
    report::Band summeBand{report::BandKind::Summary, 10, {}};
    // summe comes without the number, which is put before it here.
    summeBand.elements.push_back(Text(QStringLiteral("QRLabel9"), QString::number(anzahl) + QLatin1Char(' ') + summe,
                                      QRectF(0, 3, breite, 5), normal));
    r.bands.push_back(summeBand);
    r.rows = std::move(rows);
    return r;
}

// The rows of the anniversary list: the print rows with the computed columns.
class JahrtagsZeilen final : public report::RowSource {
public:
    JahrtagsZeilen(std::shared_ptr<report::RowSource> basis, QString datumsfeld, int jahr, bool namenstag)
        : m_basis(std::move(basis)), m_feld(std::move(datumsfeld)), m_jahr(jahr), m_namenstag(namenstag)
    {
    }
    bool nextRow() override { return m_basis->nextRow(); }
    // Computed columns are answered here, other names go on to the basis unchanged. The comparison
    // is in lower case because the column table asks for names such as PLZOrt. Values belong to
    // the current row, so nextRow must have been called first.
    QVariant value(const QString& field) const override
    {
        const QString f = field.toLower();
        if (f == u"vollendet" || f == u"datumtext") {
            const QVariant v = m_basis->value(m_feld);
            // Accepts a real date as well as ISO text such as 1973-05-04.
            QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
            // A missing or unreadable date leaves both columns empty instead of showing an age of
            // 0.
            if (!d.isValid())
                return QString();
            if (f == u"datumtext")
                return d.toString(m_namenstag ? QStringLiteral("dd.MM") : QStringLiteral("dd.MM.yyyy"));
            // A date in 1973 gives "51." in a list for 2024.
            return m_namenstag ? QString() : QString::number(VollendeteJahre(d, m_jahr)) + QLatin1Char('.');
        }
        if (f == u"name") {
            const QString nachname = m_basis->value(QStringLiteral("Nachname")).toString();
            return (Optionen.UpperFullName ? UpperCaseUmlaut(nachname) : nachname) + QStringLiteral(", ") +
                   GetVornamenKR(m_basis->value(QStringLiteral("Vorname")).toString(),
                                 m_basis->value(QStringLiteral("Vorname2")).toString());
        }
        if (f == u"plzort")
            return m_basis->value(QStringLiteral("PLZ")).toString() + QLatin1Char(' ') +
                   m_basis->value(QStringLiteral("Ort")).toString();
        return m_basis->value(field);
    }

private:
    std::shared_ptr<report::RowSource> m_basis;
    QString m_feld;
    int m_jahr;
    bool m_namenstag;
};

} // namespace

QString ListSpaltenCaption(const QString& feld)
{
    for (const char* t : kDatumsTexte) {
        if (feld.compare(QLatin1String(t), Qt::CaseInsensitive) != 0)
            continue;
        // An entry reads field=text column:rest. The part between "=" and the first ":" is
        // compared, and the part before "=" is the field whose caption is wanted, so "X=gbs:..."
        // gives gbs the caption of X.
        for (const QString& zeile : DatumsFeldListe) {
            const QString wert = zeile.section(QLatin1Char('='), 1).section(QLatin1Char(':'), 0, 0);
            if (wert.compare(feld, Qt::CaseInsensitive) == 0)
                return FeldNameToCaption(zeile.section(QLatin1Char('='), 0, 0));
        }
    }
    // Also reached by a date text without an entry. A field with no caption is headed by its own
    // name.
    const QString c = FeldNameToCaption(feld);
    return c.isEmpty() ? feld : c;
}

QString ListenSummeText(int anzahl, bool userSort, const QString& sortFelder)
{
    const QString wort = anzahl == 1 ? QStringLiteral("Datensatz") : QStringLiteral("Datens\u00e4tze");
    return wort + QStringLiteral(",  sortiert nach: ") +
           (userSort ? AdresseIndexToCaption(sortFelder) : QStringLiteral("Eingabereihenfolge"));
}

QStringList ListenSQL(const QStringList& listenSQL, int aktNr, const TListPos& pos, int printInt)
{
    const QString select = GetPrintSQL();
    // A single record skips the sort and the date test, so the current record is found even when
    // it has no date.
    if (pos.NurAktuell)
        return {select, QStringLiteral("WHERE"), QStringLiteral("nr = ") + QString::number(aktNr),
                QStringLiteral("ORDER BY nr")};
    QStringList sql = PrintSQLAlle(listenSQL, select);
    if (!pos.SortNachVorgabe)
        sql = PrintSQLSortierung(sql, pos.ListSortFelder);
    // Codes 20 to 39 are the anniversary lists, and Datenauswahl 0 means dated records only.
    // Without the range test an address list would lose its undated records whenever that choice
    // stood at 0.
    if (printInt >= 20 && printInt <= 39 && pos.Datenauswahl == 0)
        sql = PrintSQLNurMitDatum(sql, pos.Datumsfeld);
    return sql;
}

report::Report BuildAdressListe(bool ausfuehrlich, std::shared_ptr<report::RowSource> rows, int anzahl,
                                const QString& summe, const TListPos& pos)
{
    // The column shares of the short list add up to 1.00 of this width. On A4 it is 190 mm, which
    // gives the name 51.3 mm.
    const double b = (pos.Papierbreite > 0 ? pos.Papierbreite : 210) - 20;
    std::vector<Spalte> spalten;
    if (!ausfuehrlich) {
        spalten = {{QStringLiteral("Fname"), QStringLiteral("Name"), 0, b * 0.27},
                   {QStringLiteral("strasse"), ListSpaltenCaption(QStringLiteral("strasse")), b * 0.27, b * 0.23},
                   {QStringLiteral("adresse"), QStringLiteral("Wohnort"), b * 0.50, b * 0.22},
                   {QStringLiteral("ptel"), ListSpaltenCaption(QStringLiteral("ptel")), b * 0.72, b * 0.16},
                   {QStringLiteral("gbs"), ListSpaltenCaption(QStringLiteral("gbs")), b * 0.88, b * 0.12}};
        return ListReport(QStringLiteral("Mirvelo - Adressenliste"), QStringLiteral("Adressenliste"), spalten, 1,
                          std::move(rows), anzahl, summe, pos);
    }
    const char* felder[] = {"nachname", "strasse", "Fadresse", "ptel", "gbs", "mobil", "pfax", "vornamen", "beruf",
                            "tel2", "internet", "email", "nummer", "anrede", "nts", "hzs", "ets", "email2",
                            "bundesland", "pplz", "position", "postfach", "firma", "firma2", "branche", "abteilung",
                            "nummer2"};
    const int proZeile = 5;
    const double w = b / proZeile;
    for (int i = 0; i < 27; ++i) {
        QString feld = QString::fromLatin1(felder[i]);
        if (feld == u"position")
            feld = QStringLiteral("PPosition"); // the column's name
        const QString titel = feld == u"Fadresse" ? QStringLiteral("Wohnort") : ListSpaltenCaption(feld);
        spalten.push_back({feld, titel, (i % proZeile) * w, w - 1, i / proZeile});
    }
    // The line count is rounded up: (27 + 5 - 1) / 5 gives 6, the last line holding two fields.
    return ListReport(QStringLiteral("Mirvelo - Adressenliste"), QStringLiteral("Adressenliste"), spalten,
                      (27 + proZeile - 1) / proZeile, std::move(rows), anzahl, summe, pos);
}

report::Report BuildTelFaxListe(std::shared_ptr<report::RowSource> rows, int anzahl, const QString& summe,
                                const TListPos& pos)
{
    const double b = (pos.Papierbreite > 0 ? pos.Papierbreite : 210) - 20;
    // 0.32 for the name and four times 0.17 make 1.00; a further column has to take its share from
    // these.
    const std::vector<Spalte> spalten{
        {QStringLiteral("Fname"), QStringLiteral("Name"), 0, b * 0.32},
        {QStringLiteral("ptel"), ListSpaltenCaption(QStringLiteral("ptel")), b * 0.32, b * 0.17},
        {QStringLiteral("tel2"), ListSpaltenCaption(QStringLiteral("tel2")), b * 0.49, b * 0.17},
        {QStringLiteral("pfax"), ListSpaltenCaption(QStringLiteral("pfax")), b * 0.66, b * 0.17},
        {QStringLiteral("mobil"), ListSpaltenCaption(QStringLiteral("mobil")), b * 0.83, b * 0.17}};
    return ListReport(QStringLiteral("Mirvelo - Telefon- / Faxnummernliste"), QStringLiteral("Telefon- / Faxliste"),
                      spalten, 1, std::move(rows), anzahl, summe, pos);
}

int VollendeteJahre(const QDate& datum, int jahr)
{
    // The years alone count, whatever the day: 31 December 1973 gives 51 for 2024. A date later
    // than jahr gives 0.
    return datum.isValid() ? std::max(0, jahr - datum.year()) : 0;
}

report::Report BuildJahrtagsListe(std::shared_ptr<report::RowSource> rows, int anzahl, const QString& summe,
                                  const TListPos& pos, int jahr, bool namenstag)
{
    const double b = (pos.Papierbreite > 0 ? pos.Papierbreite : 210) - 20;
    const QString art = pos.Listenart;
    const std::vector<Spalte> spalten{{QStringLiteral("Vollendet"), QStringLiteral("Vollendet"), 0, b * 0.10},
                                      {QStringLiteral("DatumText"), art, b * 0.10, b * 0.13},
                                      {QStringLiteral("Name"), QStringLiteral("Name"), b * 0.23, b * 0.27},
                                      {QStringLiteral("Strasse"), QStringLiteral("Strasse"), b * 0.50, b * 0.20},
                                      {QStringLiteral("PLZOrt"), QStringLiteral("Wohnort"), b * 0.70, b * 0.17},
                                      {QStringLiteral("PTel"), QStringLiteral("Tel."), b * 0.87, b * 0.13}};
    // The rows are wrapped before the report gets them, because Vollendet, DatumText, Name and
    // PLZOrt are computed by the wrapper, while Strasse and PTel pass through to the query.
    auto zeilen = std::make_shared<JahrtagsZeilen>(std::move(rows), pos.Datumsfeld, jahr, namenstag);
    report::Report r = ListReport(QStringLiteral("Mirvelo - Jahrestagsliste:  ") + art + QStringLiteral(" f\u00fcr ") +
                                      QString::number(jahr),
                                  QStringLiteral("Jahrestagsliste:  ") + art, spalten, 1, zeilen, anzahl, summe, pos);
    // "Für das Jahr:" beside the heading.
    report::Band& kopf = r.bands.front();
    kopf.elements.push_back(Text(QStringLiteral("QRLJahr"),
                                 QStringLiteral("F\u00fcr das Jahr: ") +
                                     (namenstag ? QStringLiteral("  - -  ") : QString::number(jahr)),
                                 QRectF(0, 7, b * 0.6, 5), ListFont(pos, 9)));
    return r;
}

void PrintListe(QWidget* owner, TKRDB& krdb, const TListeAufruf& aufruf)
{
    // The dialog's print button sets Drucken; closing or cancelling leaves it false, so this may
    // be called after either outcome.
    if (!ListPos.Drucken)
        return;
    guarded(635, QStringLiteral("Die auszudruckende Liste konnte nicht initialisiert werden."), Report::LogAndBox, [&] {
        db::Query& q = krdb.QPrint;
        // QPrint belongs to krdb and can still be open from an earlier print, so it is closed
        // before its SQL is replaced.
        q.Close();
        q.SQL().SetLines(ListenSQL(aufruf.listenSQL, aufruf.aktNr, ListPos, PrintInt));
        q.Open();
        const int anzahl = q.RecordCount();
        // The summary has to name the sort in effect: the main window's when the list keeps its
        // order, otherwise the list's own fields, where an empty string means none. A single
        // record counts as unsorted.
        const bool userSort = ListPos.SortNachVorgabe ? aufruf.userSort : !ListPos.ListSortFelder.isEmpty();
        const QString felder = ListPos.SortNachVorgabe ? aufruf.sortFelder : ListPos.ListSortFelder;
        const QString summe = ListenSummeText(anzahl, userSort && !ListPos.NurAktuell, felder);
        auto rows = std::make_shared<report::DataSetRows>(q);
        report::Report r;
        // PrintInt holds kind and sort in one number, written by StoreSort in the setup dialog: 10
        // to 19 are telephone lists, 20 to 39 anniversary lists, and other values print the
        // address list.
        if (PrintInt < 10 || PrintInt >= 40) {
            // 2 is the designer entry of the output box, 1 the detailed and 0 the basic list. The
            // return leaves the lambda, so no standard report follows.
            if (ListPos.AdrAusgabe == 2) {
                DesignerReportDrucken(owner, 72, ListPos.Vorschau);
                return;
            }
            r = BuildAdressListe(ListPos.AdrAusgabe == 1, rows, anzahl, summe, ListPos);
        } else if (PrintInt < 20) {
            if (ListPos.TelAusgabe == 1) {
                DesignerReportDrucken(owner, 72, ListPos.Vorschau);
                return;
            }
            r = BuildTelFaxListe(rows, anzahl, summe, ListPos);
        } else {
            // The code is 20 or 30 plus the index in DatumsFeldListe, so the name day must stay
            // the second entry there. The dialog recognises it by name instead.
            const bool namenstag = PrintInt == 21 || PrintInt == 31;
            r = BuildJahrtagsListe(rows, anzahl, summe, ListPos, aufruf.suchJahr, namenstag);
        }
        QString fehler;
        if (!ReportAusgeben(r, ListPos.Vorschau, owner, &fehler))
            ReportFehlercode(635, QStringLiteral("Die Liste konnte nicht gedruckt werden. ") + fehler, Report::LogAndBox);
    });
}
