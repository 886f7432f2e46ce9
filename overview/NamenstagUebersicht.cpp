// The name days of the overview engine: the first-name lookup list and the
// name-day overview page, both read from QNamenstag.

#include <QCollator>
#include <QLocale>

#include <algorithm>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "overview/DaMoDetail.h"
#include "overview/NamenstagU.h"

// One element per line of Listen.UebersichtListe, replaced as a whole by either parse step. The
// calendar parse fills Datum, TagIndex, Monat and Namen, the alphabetical one Buchstabe and Namen;
// the other fields keep their defaults.
std::vector<TNamenstagArrayFeld> NamenstagArray;

namespace {

QString feld(db::DataSet& q, const char* name)
{
    return q.FieldByName(QString::fromLatin1(name)).DisplayText();
}

QString namenstagText(db::DataSet& q)
{
    // A row without a day yields an empty text rather than a formatted invalid date.
    const db::Field& f = q.FieldByName(QStringLiteral("Namenstag"));
    return f.IsNull() ? QString() : DateToStrDE(f.AsDate());
}

// The overview list is kept sorted, whole lines compared in German order
// with case ignored.
void addSortiert(QStringList& liste, const QString& zeile)
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // upper_bound places a line behind those that compare equal, so equal lines stay in the order
    // they arrived.
    auto it = std::upper_bound(liste.begin(), liste.end(), zeile,
                               [](const QString& z, const QString& l) { return collator.compare(z, l) < 0; });
    liste.insert(it, zeile);
}

// Walks all rows of q from the first with its controls disabled.
template <typename F>
void jedeZeile(db::DataSet& q, F zeile)
{
    // A closed query counts as one without rows, which leaves the lists built from it empty.
    if (!q.Active())
        return;
    q.DisableControls();
    try {
        for (q.First(); !q.Eof(); q.Next())
            zeile();
    } catch (...) {
        q.EnableControls();
        throw;
    }
    q.EnableControls();
}

} // namespace

bool TKRDetail::OpenNamenstagRegister()
{
    // Closed first, so a missing table leaves neither an open query nor old lookup entries behind.
    // Opening replaces the query's previous selection with the whole register.
    QNamenstag.Close();
    if (!NamenstagTabelleExistiert(DBPath)) {
        Listen.NamenstagListe.clear();
        return false;
    }
    QNamenstag.SetDatabaseName(DBPath);
    QNamenstag.SQL().Clear();
    for (const char* z : {"SELECT * FROM namenstage.db", "WHERE", "(nr >= 1)"})
        QNamenstag.SQL().Add(QString::fromLatin1(z));
    QNamenstag.Open();
    BuildNamenstagListe();
    return true;
}

void TKRDetail::BuildNamenstagListe()
{
    Listen.NamenstagListe.clear();
    jedeZeile(QNamenstag, [this] {
        Listen.NamenstagListe << NamenstagListenEintrag(feld(QNamenstag, "Vorname"), namenstagText(QNamenstag));
    });
}

void TKRDetail::CreateNamenstagsuebersicht()
{
    // Collect, parse and render depend on this order: the first fills Listen.UebersichtListe, the
    // second splits those lines into NamenstagArray. The branch must match the sort order
    // QNamenstag was opened with.
    Bauen(6570, QStringLiteral("Fehler beim Erstellen der Namenstagsübersicht."), [this] {
        if (NamenstagSuche.Alphabetisch != 0) {
            CollectNamenstageAlphabetisch();
            ParseNamenstageAlphabetisch();
            RenderNamenstageAlphabetisch();
        } else {
            CollectNamenstageJahr();
            ParseNamenstageJahr();
            RenderNamenstageJahr();
        }
    });
}

void TKRDetail::CollectNamenstageJahr()
{
    UebersichtTyp = 3;
    Listen.UebersichtListe.clear();
    int tag = 0;
    bool offen = false;
    QString zeile;
    jedeZeile(QNamenstag, [&] {
        const QString text = namenstagText(QNamenstag);
        const int index = DayIndex2000(text);
        // tag catches up with the row's day, and any step closes the current line. Rows with index
        // 4, 4 and 6 give one line with two names and then a new one. This needs rows in date
        // order, since a smaller index would not close the line.
        while (index > tag) {
            ++tag;
            offen = false;
        }
        const QString vorname = feld(QNamenstag, "Vorname");
        if (offen) {
            zeile += QStringLiteral(";  ") + vorname;
        } else {
            if (!zeile.isEmpty())
                addSortiert(Listen.UebersichtListe, zeile);
            // The padded index makes text order equal day order: index 4 gives
            // "[004]04.01.=Anneliese". The parse step relies on these fixed widths.
            zeile = QLatin1Char('[') + IntToZeroPadded(index, 3) + QLatin1Char(']') + feld(QNamenstag, "NTS")
                    + QLatin1Char('=') + vorname;
            offen = true;
        }
    });
    // A line is stored only when the next one starts, so the last is still pending here.
    if (!zeile.isEmpty())
        addSortiert(Listen.UebersichtListe, zeile);
}

void TKRDetail::CollectNamenstageAlphabetisch()
{
    UebersichtTyp = 3;
    Listen.UebersichtListe.clear();
    QString vorher, zeile;
    bool erste = true;
    jedeZeile(QNamenstag, [&] {
        const QString vorname = feld(QNamenstag, "Vorname");
        const QString nts = feld(QNamenstag, "NTS");
        // Only neighbouring rows are compared, so equal names must arrive together. erste is
        // needed because an empty first name would otherwise equal the initial vorher and never
        // start a line.
        if (erste || vorname != vorher) {
            if (!zeile.isEmpty())
                addSortiert(Listen.UebersichtListe, zeile);
            // The leading base letter keeps names with Ä among those with A when the lines are
            // sorted. Two days give "A:Anneliese  =  04.01.  /  26.07.".
            zeile = NamenstagBuchstabe(vorname) + QLatin1Char(':') + vorname + QStringLiteral("  =  ") + nts;
        } else {
            zeile += QStringLiteral("  /  ") + nts;
        }
        erste = false;
        vorher = vorname;
    });
    if (!zeile.isEmpty())
        addSortiert(Listen.UebersichtListe, zeile);
}

void TKRDetail::ParseNamenstageJahr()
{
    NamenstagArray.assign(Listen.UebersichtListe.size(), {});
    for (qsizetype i = 0; i < Listen.UebersichtListe.size(); ++i) {
        const QString& z = Listen.UebersichtListe[i];
        TNamenstagArrayFeld& f = NamenstagArray[i];
        // In "[004]04.01.=Anneliese" the day text takes positions 5 to 10, the month digits 8 and
        // 9, and the names start at 12, behind the "=". A change to the line built in
        // CollectNamenstageJahr must be matched here.
        f.Datum = z.mid(5, 6);
        f.TagIndex = DayIndex2000(f.Datum + QStringLiteral("2000"));
        f.Monat = z.mid(8, 2).toInt();
        f.Namen = z.mid(12);
    }
}

void TKRDetail::ParseNamenstageAlphabetisch()
{
    NamenstagArray.assign(Listen.UebersichtListe.size(), {});
    for (qsizetype i = 0; i < Listen.UebersichtListe.size(); ++i) {
        const QString& z = Listen.UebersichtListe[i];
        // The letter is at position 0 and the colon at 1, so the text to print starts at 2.
        NamenstagArray[i].Buchstabe = z.left(1);
        NamenstagArray[i].Namen = z.mid(2);
    }
}
