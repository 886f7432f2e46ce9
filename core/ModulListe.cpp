/*
 * Turns a list window's clicks, inputs and state into sort orders, filter expressions, display
 * texts and enabling flags. Clicks on titles and labels change the caller's TSortierungTermin in
 * place, and ModulOrderByZeile checks sort fields against the table before they become SQL. For
 * the quick filter, TerminFilterFeld picks the kind of value and the column to compare, from which
 * ModulFilterAusdruck builds the expression. ModulMenue builds on the result of ModulKnoepfe, so
 * both must get the same TModulLage. EnsureSuchTage works on program-wide data instead, the
 * SuchTage list.
 */
#include "core/ModulListe.h"

#include <stdexcept>

#include "core/DateCalc.h"
#include "core/ExtrDB.h"
#include "core/Fehlercode.h"
#include "core/FilterAusdruck.h"
#include "core/StatusTexte.h"
#include "core/TerminListenU.h"
#include "core/Globals.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

#include <algorithm>

namespace {

// Case must not matter: ModulPanelKlick stores a day index in upper case (TDSI), which still has
// to match TDSi from DatumIndex.
bool gleich(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The sort field of a date when the list is sorted by its day index.
QString datumsIndexVor(const TModulListenArt& art, const QString& feld, const QString& fuehrend)
{
    // Both halves must fit: with TDSi leading the sort, TerminDat yields TDSi; with another field
    // in front the result is empty and the date column itself is used.
    for (const auto& [datum, index] : art.DatumIndex)
        if (gleich(feld, datum) && gleich(fuehrend, index))
            return index;
    return {};
}

// The patterns OR'ed, each once: where two forms of the input are the
// same ("10" as typed and padded), a row is not compared twice.
QString musterAusdruck(const QString& spalte, const TReturnTyp& r)
{
    QStringList teile;
    for (const QString& p : {r.Padded, r.FirstPadded, r.AsTyped}) {
        QString teil = QStringLiteral("(") + spalte + QStringLiteral(" = ") + FilterLiteral(p + QLatin1Char('*')) +
                       QLatin1Char(')');
        // A star typed by the user meets the appended one. One pass turns "****" into "**", hence
        // the loop.
        while (teil.contains(QStringLiteral("**")))
            teil.replace(QStringLiteral("**"), QStringLiteral("*"));
        // Tested after the stars are shortened, so "10" and "10*" count as one pattern.
        if (!teile.contains(teil))
            teile << teil;
    }
    return teile.join(QStringLiteral(" OR "));
}

} // namespace

const TModulListenArt& TerminListenArt()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TModulListenArt art{TTabelle::Termine,
                                     {{QStringLiteral("TerminDat"), QStringLiteral("TDSi")}},
                                     {QStringLiteral("WTTermin")},
                                     QStringLiteral("Termin"),
                                     QStringLiteral("Termine")};
    return art;
}

// ---- Sort orders ---------------------------------------------------------------

QString ModulOrderByZeile(const TModulListenArt& art, int mode, const QString& felder, bool aufsteigend)
{
    // Any mode but 1 ignores felder and aufsteigend and sorts by nr ascending.
    if (mode != 1)
        return QStringLiteral("ORDER BY ") + BuildOrderBy(QStringLiteral("nr"), true);
    for (const QString& feld : felder.split(QLatin1Char(','))) {
        // The names are passed on as split, blanks included. The throw below ends the call even
        // when PruefeFeldname returns.
        if (!IsSpalte(art.Tabelle, feld)) {
            PruefeFeldname(art.Tabelle, feld, TFeldArt::Spalte, QStringLiteral("Sortierreihenfolge"));
            throw std::invalid_argument("unknown sort field");
        }
    }
    return QStringLiteral("ORDER BY ") + BuildOrderBy(felder, aufsteigend);
}

// A column listed in OhneSortierung leaves the sort untouched and returns false. Other columns go
// to TitelKlickRegel, which gets the date/index pairs and works directly on the members of s.
bool ModulTitelKlick(TSortierungTermin& s, const QString& feld, const TModulListenArt& art)
{
    for (const QString& ohne : art.OhneSortierung)
        if (gleich(feld, ohne))
            return false;
    return TitelKlickRegel(s.Sortierung, s.Index, s.UpSortier, feld, art.DatumIndex);
}

// A plain click makes the field the whole sort, while Shift edits the list. From
// "Status,Kategorie", Shift on Kategorie leaves "Status"; a plain click on Status also leaves
// "Status" but reverses the direction.
TModulPanelSortierung ModulPanelKlick(TSortierungTermin& s, const QString& feldIn, bool shift,
                                      const TModulListenArt& art)
{
    QString feld = feldIn;
    if (feld.isEmpty())
        return TModulPanelSortierung::Nichts;
    // Kept because Sortierung may change below before the limit on the number of fields is tested.
    const TSortierungTermin vorher = s;
    const QString fuehrend = FirstCommaItem(s.Index);
    // This must run before feld is replaced by its day index: a click on TerminDat while TDSi
    // leads does not count as the same field, so the direction stays.
    if (gleich(feld, fuehrend)) {
        s.Sortierung = 1;
        if (!shift)
            s.UpSortier = !s.UpSortier;
    }
    const QString index = datumsIndexVor(art, feld, fuehrend);
    if (!index.isEmpty())
        feld = index.toUpper();
    if (shift && !s.Index.isEmpty()) {
        // With kMaxSortFelder fields already in the list the click is refused, and the copy also
        // takes back a Sortierung set above.
        if (CountCommaItems(s.Index) > kMaxSortFelder - 1) {
            s = vorher;
            return TModulPanelSortierung::MaximumErreicht;
        }
        // The list is extended or reduced only while it is the active sort. Otherwise Index is
        // left over from earlier, and the clicked field starts a new list.
        if (s.Sortierung == 1) {
            if (CommaListContains(s.Index, feld))
                RemoveCommaItem(s.Index, feld);
            else
                s.Index += QLatin1Char(',') + feld;
        } else {
            s.Index = feld;
        }
    } else {
        s.Index = feld;
    }
    s.Sortierung = 1;
    return TModulPanelSortierung::Sortieren;
}

// ---- Quick filter ----------------------------------------------------------------

TModulFilterFeld TerminFilterFeld(const QString& caption, const QStringList& felder)
{
    // Art starts as Text, so a field not named below is compared as text in its own column.
    TModulFilterFeld f;
    f.Feld = ListCaptionToFeldName(caption, felder);
    f.Spalte = f.Feld;
    if (gleich(f.Feld, QStringLiteral("TerminDat"))) {
        f.Art = TFilterArt::Datum;
        // Sets the fixed spelling, since the comparison above also accepts other upper and lower
        // case.
        f.Feld = QStringLiteral("TerminDat");
        f.Spalte = QStringLiteral("TDS");
    } else if (gleich(f.Feld, QStringLiteral("Startzeit"))) {
        f.Art = TFilterArt::Zeit;
        f.Spalte = QStringLiteral("SZS");
    } else if (gleich(f.Feld, QStringLiteral("Endzeit"))) {
        f.Art = TFilterArt::Zeit;
        f.Spalte = QStringLiteral("EZS");
    } else if (gleich(f.Feld, QStringLiteral("AlarmInt")) || gleich(f.Feld, QStringLiteral("Intervall")) ||
               gleich(f.Feld, QStringLiteral("TSerienNr"))) {
        f.Art = TFilterArt::Zahl;
    }
    return f;
}

QString FilterWertZuLangText()
{
    return QStringLiteral("Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein.");
}

// Date, time and text values become patterns ending in "*"; a number is compared exactly. Trimmen
// and SternKuerzen are read only for TFilterArt::Text, the other kinds trim regardless.
QString ModulFilterAusdruck(const TModulFilterFeld& feld, const QString& wert)
{
    switch (feld.Art) {
    case TFilterArt::Datum: {
        TReturnTyp r;
        MakeDatePatterns(wert.trimmed(), r);
        return musterAusdruck(feld.Spalte, r);
    }
    case TFilterArt::Zeit: {
        TReturnTyp r;
        MakeTimePatterns(wert.trimmed(), r);
        return musterAusdruck(feld.Spalte, r);
    }
    case TFilterArt::Zahl: {
        bool ok = false;
        // The number is written anew from n, so " 007 " is compared as 7, and without a star 5
        // does not find 50.
        const qlonglong n = wert.trimmed().toLongLong(&ok);
        if (!ok) {
            ui::MessageDlg(QStringLiteral("Die Eingabe \"") + wert + QStringLiteral("\" ist kein gültiger Zahlenwert."),
                           ui::MsgKind::Error, ui::BtnOk);
            // The user has already seen the message; EAbort only stops the caller from going on
            // with a filter.
            throw EAbort();
        }
        return QStringLiteral("(") + feld.Spalte + QStringLiteral(" = ") + FilterLiteral(QString::number(n)) +
               QLatin1Char(')');
    }
    case TFilterArt::TextGetrimmt: {
        QString a = QStringLiteral("(") + feld.Spalte + QStringLiteral(" = ") +
                    FilterLiteral(wert.trimmed() + QLatin1Char('*')) + QLatin1Char(')');
        while (a.contains(QStringLiteral("**")))
            a.replace(QStringLiteral("**"), QStringLiteral("*"));
        return a;
    }
    case TFilterArt::Text:
        break;
    }
    QString e = QStringLiteral("(") + feld.Spalte + QStringLiteral(" = ") +
                FilterLiteral((feld.Trimmen ? wert.trimmed() : wert) + QLatin1Char('*')) + QLatin1Char(')');
    // Without SternKuerzen a typed star stays beside the appended one: "Abc*" is compared as
    // "Abc**".
    while (feld.SternKuerzen && e.contains(QStringLiteral("**")))
        e.replace(QStringLiteral("**"), QStringLiteral("*"));
    return e;
}

// ---- Status bar and hints ----------------------------------------------------------

QString ModulAnzahlText(int anzahl, const TModulListenArt& art)
{
    // Only exactly 1 takes the singular, so an empty list reads " 0  Termine".
    return anzahl == 1 ? QStringLiteral(" 1  ") + art.Einzahl
                       : QLatin1Char(' ') + QString::number(anzahl) + QStringLiteral("  ") + art.Mehrzahl;
}

QString ModulAnzahlLabel(int anzahl, const TModulListenArt& art)
{
    return QString::number(anzahl) + QLatin1Char(' ') + (anzahl == 1 ? art.Einzahl : art.Mehrzahl);
}

QString ModulSortBeschreibung(int modus, const QString& captions, bool aufsteigend, bool kurz)
{
    if (modus != 1)
        return QStringLiteral("Eingabereihenfolge");
    // Captions of exactly 20 characters stay whole; 21 are cut to 20 and, with the dots, take 23.
    const QString l = kurz && captions.size() > 20 ? captions.left(20) + QStringLiteral("...") : captions;
    return QStringLiteral("Benutzerdefiniert  [") + l +
           (aufsteigend ? QStringLiteral(" » Aufsteigend") : QStringLiteral(" » Absteigend")) + QLatin1Char(']');
}

QString SerienStatusText(int anzahl)
{
    return QLatin1Char(' ') + QString::number(anzahl) + QStringLiteral(" Serientermin(e) zu erstellen ");
}

// A search description replaces the sort line, while an active filter is shown in both cases. The
// "\r" starts a new line of the hint.
QString ModulGridHint(const QString& sortBeschreibung, const QString& filterCaption, const QString& filterWert,
                      bool gefiltert, const QString& suchBeschreibung)
{
    const QString s = QStringLiteral(" Datensortierung:  ") + sortBeschreibung;
    // An empty f stands for "no filter" in the returns below.
    const QString f = gefiltert ? QStringLiteral(" Aktive Datenselektion aus Suchfilter:  ") + filterCaption +
                                      QStringLiteral(" = \"") + filterWert + QStringLiteral("\";")
                                : QString();
    if (!suchBeschreibung.isEmpty())
        return QStringLiteral(" Suchergebnis aus:  ") + suchBeschreibung +
               (f.isEmpty() ? QString() : QStringLiteral("\r + ") + f);
    return f.isEmpty() ? s : f + QLatin1Char('\r') + s;
}

// ---- Detail headings ------------------------------------------------------------------

namespace {
const QString kSimuliert = QStringLiteral("        --->  ACHTUNG: Simuliertes Datum!");
}

QString HeuteLabelText(const QDate& referenz, const QDate& heute)
{
    if (referenz == heute)
        return QStringLiteral("Heute    (") + LangesDatum(referenz) + QLatin1Char(')');
    return LangesDatum(referenz) + kSimuliert;
}

// The three values are printed as given: tage is not checked against von and bis, and the caller
// decides whether the date is simulated, unlike in HeuteLabelText.
QString VorausschauLabelText(int tage, const QDate& von, const QDate& bis, bool simuliert)
{
    return QString::number(tage) + QStringLiteral("-Tage-Vorausschau    (") + LangesDatum(von) +
           QStringLiteral(" - ") + LangesDatum(bis) + QLatin1Char(')') + (simuliert ? kSimuliert : QString());
}

// ---- E-mail and web -----------------------------------------------------------------------

TEMailRecT EMailRecAusZusatz(const QString& zusatz1, const QString& zusatz2, const QString& zusatz3)
{
    TEMailRecT r;
    const QString z[3] = {zusatz1, zusatz2, zusatz3};
    for (int k = 0; k < 3; ++k) {
        if (z[k].contains(QLatin1Char('@')))
            r.EMail[k] = z[k];
        if (z[k].contains(QStringLiteral("http://"), Qt::CaseInsensitive) ||
            z[k].contains(QStringLiteral("www."), Qt::CaseInsensitive))
            r.Internet[k] = z[k];
    }
    return r;
}

// ---- Pick-list remarks -------------------------------------------------------------------

bool HatAuswahlBemerkung(const QString& text)
{
    return text.contains(QLatin1Char('{')) && text.contains(QLatin1Char('}'));
}

QString OhneAuswahlBemerkung(const QString& text)
{
    // Without a brace indexOf gives -1 and left(-1) returns the whole text, so only trailing
    // blanks go. "Hoch {intern}" becomes "Hoch".
    QString t = text.left(text.indexOf(QLatin1Char('{')));
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

// ---- Enabling -------------------------------------------------------------------------------

TModulKnoepfe ModulKnoepfe(const TModulLage& l)
{
    // Edit and Insert both mean an open record, which enables Post and Cancel and blocks commands
    // such as Kopie and NeuerSerientermin.
    const bool bearbeitet = l.Zustand == db::DataSetState::Edit || l.Zustand == db::DataSetState::Insert;
    TModulKnoepfe k{};
    k.Navigator = k.Insert = !l.R;
    k.Edit = l.Zustand == db::DataSetState::Browse && !l.R;
    k.Post = k.Cancel = bearbeitet && !l.R;
    // Unlike Edit, Delete stays enabled while a stored record is being edited. A record still
    // being inserted is dropped with Cancel instead.
    k.Delete = l.Zustand != db::DataSetState::Insert && !l.R;
    k.AlleAnzeigen = k.Suchen = k.Drucken = k.Hilfe = !l.R;
    k.NeuerSerientermin = !l.R && !l.DBOperation && !bearbeitet;
    k.Sortierung = l.Seite1 && !l.R;
    k.Kopie = l.Seite1 && !bearbeitet && !l.R;
    return k;
}

TModulMenue ModulMenue(const TModulLage& l, const TModulKnoepfe& k)
{
    const bool browse = l.Zustand == db::DataSetState::Browse;
    const bool bearbeitet = l.Zustand == db::DataSetState::Edit || l.Zustand == db::DataSetState::Insert;
    TModulMenue m{};
    // Leer matters here because k.Delete knows only the state of the dataset, not whether there is
    // a row to delete.
    m.AktuellenLoeschen = k.Delete && l.Seite1 && !l.R && !l.Leer;
    // The two bulk deletions require Browse, so no edit is open when they start; only AlleLoeschen
    // also needs the data page.
    m.AbgelaufeneLoeschen = !l.R && browse;
    m.AlleLoeschen = l.Seite1 && !l.R && browse;
    m.SerieBearbeiten = !l.DBOperation && !bearbeitet && l.Serie;
    m.Sortierbefehle = l.Seite1 && !l.R && l.E;
    m.Organisation = !l.R && l.E;
    return m;
}

void EnsureSuchTage()
{
    // A filled list is kept as it is, even if UebersichtDatum or Vorausschau.Tage has changed
    // since. Whoever changes them must empty SuchTage first.
    if (!SuchTage.empty())
        return;
    const QDate r = UebersichtDatum.isValid() ? UebersichtDatum.date() : win::Today();
    // The reference day itself is included: Tage = 6 gives 7 entries, and 0 or a negative value
    // gives one.
    for (int k = 0; k <= std::max(0, Vorausschau.Tage); ++k) {
        const QDate d = r.addDays(k);
        TSuchTage t;
        // For 1 March this is "01.03.%", which leaves the year open; TagMonat has neither the last
        // dot nor the "%".
        t.Muster = d.toString(QStringLiteral("dd.MM.")) + QLatin1Char('%');
        t.Datum = DateToSerial(d);
        t.TagMonat = d.toString(QStringLiteral("dd.MM"));
        SuchTage.push_back(t);
    }
}
