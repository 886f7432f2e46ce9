#include "overview/DaMoDetail.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/DetailHost.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/ModulGlobals.h"
#include "core/ModulListe.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "overview/DaMoMultiDBA.h"
#include "overview/Ereignis.h"
#include "overview/Ereignistexte.h"
#include "overview/Feiertage.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/FileNames.h"
#include "platform/win/Clock.h"

std::array<TDetailQuerySatz, kDatumsArten> DetailQueries;
QString DetailMonatsMuster;
QStringList SuchWertListe;
QPointer<TKRDetail> KRDetail;

using db::DataSet;
using db::FieldType;

namespace {

enum Ansicht { R = 0, H = 1, V = 2, M = 3, J = 4 };

QString datumsFeld(int art)
{
    return DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0);
}

// The select line of the event views of kind art; teile: with the parts of
// the texts name and wohnort (nachname, vorname, vorname2, plz, ort) in
// their place, for a reader that joins them itself.
// The address table the event views read.
const QString kAdressTabelle = QStringLiteral("krdaten.db");

QString selectZeile(int art, bool teile)
{
    QString datum;
    if (art == 1) {
        datum = QStringLiteral("namenstag AS geburtstag, ntsi AS gbsi, nts AS gbs");
    } else {
        const QString feld = datumsFeld(art);
        datum = feld + QStringLiteral(" AS geburtstag, ") + GetDatumIntegerfeld(feld) + QStringLiteral(" AS gbsi, ")
                + GetDatumStringfeld(feld) + QStringLiteral(" AS gbs");
    }
    return QStringLiteral("SELECT ") + datum
           + QStringLiteral(", nr, email, email2, internet, internet2, anrede, ptel, pfax, mobil, firma, firma2, ")
           + (teile ? QStringLiteral("nachname, vorname, vorname2, plz, ort")
                    : QStringLiteral("UPPER(nachname) ||\", \"|| vorname ||\" \"|| vorname2 AS name, plz ||\", \"|| "
                                     "ort AS wohnort"))
           + QStringLiteral(" FROM ") + kAdressTabelle;
}

QString jahre(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" Jahr") : QStringLiteral(" Jahre"));
}

QString tage(int n)
{
    return QString::number(n) + QStringLiteral(" Tage");
}

// The date of a row; dates on or before 28.03.1845 count as none. The
// select lines name it first.
QDate zeilenDatum(DataSet& ds)
{
    const QLatin1StringView name("geburtstag");
    const db::Field& f = ds.FieldCount() > 0 && ds.Fields(0).FieldName().compare(name, Qt::CaseInsensitive) == 0
                             ? ds.Fields(0)
                             : ds.FieldByName(name);
    if (f.IsNull())
        return {};
    const QDate d = f.AsDate();
    if (!d.isValid() || DateToSerial(d) <= -20000)
        return {};
    return d;
}

// The anniversary number of the year overview ("40."; none for name days).
QString jahresJahrestag(const QDate& d, bool namenstag)
{
    return namenstag ? QString() : QString::number(GetJahresuebersichtJahrestagNummer(d)) + '.';
}

// The calculated fields of every event query, in the order they are added:
// the last fields of the dataset, so a row's values are set by position
// (the name is checked, and looked up should it differ).
constexpr std::array<const char*, 5> kRechenFelder = {"Wochentag", "Jahrestag", "AmTag", "Naechster", "Vollendet"};
// Their size: a longer value is cut there, as a text field stores it.
constexpr int kRechenLaenge = 12;
enum RechenFeld { kWochentag, kJahrestag, kAmTag, kNaechster, kVollendet };

void setze(DataSet& ds, RechenFeld feld, const QString& wert)
{
    const QLatin1StringView name(kRechenFelder[feld]);
    const int i = ds.FieldCount() - int(kRechenFelder.size()) + feld;
    db::Field* f = i >= 0 ? &ds.Fields(i) : nullptr;
    if (!f || f->FieldName().compare(name, Qt::CaseInsensitive) != 0)
        f = &ds.FieldByName(name);
    f->SetAsString(wert);
}

// The values of the calculated fields of a row, by RechenFeld; a field
// left unset stays empty. zeile: only those an overview line takes
// (Jahrestag, Wochentag, Naechster).
using Rechenwerte = std::array<std::optional<QString>, kRechenFelder.size()>;

Rechenwerte rechne(const QDate& d, int ansicht, bool namenstag, bool zeile = false)
{
    Rechenwerte w;
    if (!d.isValid()) {
        w[kVollendet] = namenstag ? QString() : QStringLiteral("0 Jahre");
        return w;
    }
    if (!zeile)
        w[kAmTag] = namenstag ? QString() : QLatin1Char('(') + WochentagKurz(d) + QLatin1Char(')');
    // The completed years; vollendet: as the view writes them.
    const auto jahreText = [&](int y) { return namenstag ? (y == 1 ? QString() : QStringLiteral("-")) : jahre(y); };
    switch (ansicht) {
    case R: {
        const int t = GetDaysSinceLastJahrestag(d);
        if (!zeile)
            w[kVollendet] = jahreText(GetVollendeteJahrePlusDays(t, d));
        w[kJahrestag] = namenstag ? QStringLiteral("-") : QString::number(GetLastJahrestagNummer(d)) + '.';
        w[kWochentag] = GetLastJahrestagWochentag(d);
        if (t == 0)
            w[kNaechster] = QStringLiteral("Heute");
        else if (t == -1)
            w[kNaechster] = QStringLiteral("Gestern");
        else if (t >= -9999 && t <= -2)
            w[kNaechster] = tage(t);
        break;
    }
    case H:
    case V: {
        if (!zeile)
            w[kVollendet] = jahreText(GetVollendeteJahre(d));
        w[kJahrestag] = namenstag ? QStringLiteral("-") : QString::number(GetNextJahrestagNummer(d)) + '.';
        w[kWochentag] = GetNextJahrestagWochentag(d);
        const int n = GetDaysToNextJahrestag(d);
        if (n == -1)
            w[kNaechster] = QString();
        else if (n == 0)
            w[kNaechster] = QStringLiteral("Heute");
        else if (n == 1)
            w[kNaechster] = QStringLiteral("Morgen");
        else if (n >= 2 && n <= 400)
            w[kNaechster] = tage(n);
        break;
    }
    case M: {
        if (!zeile)
            w[kVollendet] = jahreText(GetVollendeteJahre(d));
        w[kJahrestag] =
            namenstag ? QStringLiteral("-") : QString::number(GetMonatsuebersichtJahrestagNummer(d)) + '.';
        w[kWochentag] = GetMonatsuebersichtWochentag(d);
        const int n = GetMonatsuebersichtDays(d);
        if (n == 0)
            w[kNaechster] = QStringLiteral("Heute");
        else if (n == 1)
            w[kNaechster] = QStringLiteral("Morgen");
        else if (n == -1)
            w[kNaechster] = QStringLiteral("Gestern");
        else if (n == -1000)
            w[kNaechster] = QString();
        else if ((n >= 2 && n <= 9998) || (n >= -9999 && n <= -2))
            w[kNaechster] = tage(n);
        break;
    }
    case J: {
        const int j = GetJahresuebersichtDays(d);
        if (!zeile)
            w[kVollendet] = namenstag ? QString() : jahre(GetVollendeteJahre(d));
        w[kJahrestag] = jahresJahrestag(d, namenstag);
        w[kWochentag] = GetJahresuebersichtWochentag(d);
        if (j == 0)
            w[kNaechster] = QStringLiteral("Heute");
        else if (j == 1)
            w[kNaechster] = QStringLiteral("Morgen");
        else if (j >= 2 && j <= 2000)
            w[kNaechster] = tage(j);
        else if (j == -1000)
            w[kNaechster] = QString();
        break;
    }
    }
    return w;
}

// The calculated fields of the five views; namenstag: the name-day twins.
void calcFelder(DataSet& ds, int ansicht, bool namenstag)
{
    const Rechenwerte w = rechne(zeilenDatum(ds), ansicht, namenstag);
    for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i])
            setze(ds, RechenFeld(i), *w[i]);
}

QString feldText(DataSet& q, const char* name)
{
    const db::Field* f = q.FindField(QString::fromLatin1(name));
    return f ? f->DisplayText() : QString();
}

QString datumText(DataSet& q, const char* name)
{
    const db::Field* f = q.FindField(QString::fromLatin1(name));
    if (!f || f->IsNull())
        return QString();
    return DateToStrDE(f->AsDate());
}

QString zeitText(DataSet& q, const char* name)
{
    const db::Field* f = q.FindField(QString::fromLatin1(name));
    if (!f || f->IsNull())
        return QString();
    const QTime t = f->AsDateTime().time();
    return t.isValid() ? TimeToStrDE(t) : f->DisplayText();
}

// The result fields an address line is built from, in the line's order,
// looked up once for a walk over the rows rather than once per row (the
// fields stay the same until the query is opened again).
constexpr std::array<const char*, 16> kZeilenFelder = {"nr",       "Anrede", "Name",      "Geburtstag",
                                                        "Jahrestag", "Wohnort", "email",    "email2",
                                                        "ptel",     "Wochentag", "Internet", "Internet2",
                                                        "pfax",     "mobil",  "firma",     "firma2"};

// Fields of the line that the year overview works out from the date, and
// the two it may join from their parts.
enum : std::size_t { kFeldName = 2, kFeldGeburtstag = 3, kFeldJahrestag = 4, kFeldWohnort = 5, kFeldWochentag = 9 };

struct ZeilenSpalten {
    explicit ZeilenSpalten(DataSet& q) : naechster(q.FindField(QStringLiteral("Naechster")))
    {
        for (std::size_t i = 0; i < kZeilenFelder.size(); ++i)
            felder[i] = q.FindField(QString::fromLatin1(kZeilenFelder[i]));
    }
    QString naechsterText() const { return naechster ? naechster->DisplayText() : QString(); }
    const db::Field* naechster;
    std::array<const db::Field*, kZeilenFelder.size()> felder{};
};

QString adressZeile(const ZeilenSpalten& s, int art, int tag, int dbNr)
{
    // Written into one buffer kept for every line (datasets are read on the
    // main thread only) and copied out at its size: no growing per line, and
    // a list of many lines holds no unused room.
    static QString z;
    z.resize(0);
    z += EreignisKopf(tag, art);
    for (const db::Field* f : s.felder)
        AddFeld(z, f ? f->DisplayText() : QString());
    AddFeld(z, QString::number(dbNr));
    return QString(z.constData(), z.size());
}

// The date field of an event view as it shows the date d (invalid: none):
// "dd.MM.yyyy", name days "dd.mm" while field events are on.
QString datumsAnzeige(const QDate& d, bool namenstag)
{
    if (!d.isValid())
        return QString();
    if (namenstag)
        return FieldEventsActive ? DateToStrDE(d).left(5) : QString();
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The columns of a row read straight that an overview line takes, by
// kZeilenFelder (-1 where missing); gives the date's column, and throws
// fehler without one.
int spalteNamens(const db::SelectRow& r, QLatin1StringView name)
{
    for (int i = 0; i < r.ColumnCount(); ++i)
        if (r.ColumnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int zeilenSpalten(const db::SelectRow& r, std::array<int, kZeilenFelder.size()>& spalte, const char* fehler)
{
    for (std::size_t i = 0; i < kZeilenFelder.size(); ++i)
        spalte[i] = spalteNamens(r, QLatin1StringView(kZeilenFelder[i]));
    const int datum = spalteNamens(r, QLatin1StringView("geburtstag"));
    if (datum < 0)
        throw std::runtime_error(fehler);
    return datum;
}

// Lines appended to a sorted list go in order when this ends, however the
// walk that appended them ends.
class Anfuegen {
public:
    explicit Anfuegen(QStringList& liste) : m_liste(liste), m_ab(liste.size()) {}
    ~Anfuegen() { SortiereAb(m_liste, m_ab); }
    Anfuegen(const Anfuegen&) = delete;
    Anfuegen& operator=(const Anfuegen&) = delete;

private:
    QStringList& m_liste;
    qsizetype m_ab;
};

// Walks a dataset from its first row and leaves it there.
void jedeZeile(DataSet& q, const std::function<void()>& zeile)
{
    if (!q.Active())
        return;
    q.DisableControls();
    try {
        q.ReadRows(zeile);
    } catch (...) {
        q.EnableControls();
        throw;
    }
    q.EnableControls();
}

} // namespace

TKRDetail::TKRDetail(IDetailHost* host, QObject* parent)
    : QObject(parent), m_host(host), m_uebersicht(std::make_unique<QTextDocument>()),
      m_aufgaben(std::make_unique<QTextDocument>())
{
    KRDetail = this;
    // The pages are written, never edited: marking the links of a page
    // would otherwise keep an undo record per link (tens of megabytes on a
    // large address book).
    m_uebersicht->setUndoRedoEnabled(false);
    m_aufgaben->setUndoRedoEnabled(false);
    SetupQueries();
    DataModuleCreate();
}

TKRDetail::~TKRDetail()
{
    for (TDetailQuerySatz& s : DetailQueries)
        s = {};
}

void TKRDetail::SetupQueries()
{
    for (int art = 0; art < kDatumsArten; ++art)
        for (int ansicht = R; ansicht <= J; ++ansicht)
            SetupEreignisQuery(m_queries[art][ansicht], art, ansicht);
}

void TKRDetail::SetupEreignisQuery(db::Query& q, int art, int ansicht)
{
    for (const char* feld : kRechenFelder)
        q.AddCalcField(QString::fromLatin1(feld), FieldType::String, kRechenLaenge);
    const bool namenstag = art == 1;
    q.OnCalcFields = [ansicht, namenstag](DataSet& ds) { calcFelder(ds, ansicht, namenstag); };
    if (namenstag) {
        // Name days show day and month only.
        q.Setup(QStringLiteral("geburtstag")).OnGetText = [](const db::Field& f, bool) {
            if (!FieldEventsActive || f.IsNull() || !f.AsDate().isValid())
                return QString();
            return DateToStrDE(f.AsDate()).left(5);
        };
    } else {
        q.Setup(QStringLiteral("geburtstag")).DisplayFormat = QStringLiteral("dd.MM.yyyy");
    }
}

void TKRDetail::DataModuleCreate()
{
    SuchTage.resize(std::max(Vorausschau.Tage, 0) + 1);
    SuchTageRueckschau.resize(std::max(Vorausschau.TageR, 0));
    FillDetailQueries();
    if (!UebersichtDatum.isValid())
        UebersichtDatum = win::Now();
    SetVorausschauTage(UebersichtDatum);
    SetRueckschauTage(UebersichtDatum);
    const QDate heute = win::Today();
    DetailJahr = heute.year();
    if (m_host) {
        m_host->SetDetailMonat(heute.month());
        QStringList jahre;
        for (int j = heute.year() - 1; j <= heute.year() + 3; ++j)
            jahre << QString::number(j);
        m_host->SetDetailJahre(jahre, 1);
    }
    SetDetailMonatsMuster(heute.month());
    try {
        OpenNamenstagRegister();
    } catch (const std::exception& e) {
        // The overview works without the first-name lookup.
        AddProtokollEntry(QStringLiteral("Namenstagsregister konnte nicht geöffnet werden: ")
                              + QString::fromUtf8(e.what()),
                          true);
    }
    // Without a data folder there is nothing to open yet; the first build
    // reports what is wrong.
    if (DBPath.isEmpty() || !win::FileExistsNoCase(DBPath, QStringLiteral("KRDaten.db")))
        return;
    // A damaged or foreign address table must not end the start: the
    // overview stays empty, the log says why, and the program goes on.
    try {
        BuildEreignisVorschau();
        m_monatFaellig = true;
    } catch (const std::exception& e) {
        CloseEreignisViews();
        const QString grund = QString::fromLocal8Bit(e.what());
        AddProtokollEntry(QStringLiteral("Funktion DaMoDetail.DataModuleCreate: Die Übersicht konnte nicht erstellt werden: ")
                              + grund,
                          true);
        // With the address data not open, the address module has said so
        // (1510); one box is enough.
        if (KRDB && KRDB->QMain.Active())
            ui::MessageDlg(QStringLiteral("Die Übersicht konnte nicht erstellt werden.\r") + grund, ui::MsgKind::Error,
                           ui::BtnOk);
    }
}

void TKRDetail::FillDetailQueries()
{
    for (int art = 0; art < kDatumsArten; ++art) {
        auto& q = m_queries[art];
        DetailQueries[art] = {&q[R], &q[H], &q[V], &q[M], &q[J]};
    }
}

void TKRDetail::CloseEreignisViews()
{
    for (auto& satz : m_queries)
        for (db::Query& q : satz)
            q.Close();
}

void TKRDetail::SetVorausschauTage(const QDateTime& r)
{
    const QDate ref = r.date();
    for (int k = 0; k < int(SuchTage.size()); ++k) {
        const QDate d = ref.addDays(k);
        const QString text = DateToStrDE(d);
        SuchTage[k] = {text.left(6) + QLatin1Char('%'), DateToSerial(d), text.left(5)};
    }
    SetDetailLabels();
}

void TKRDetail::SetRueckschauTage(const QDateTime& r)
{
    const QDate ref = r.date();
    for (int k = 0; k < int(SuchTageRueckschau.size()); ++k) {
        const QDate d = ref.addDays(-(k + 1));
        const QString text = DateToStrDE(d);
        SuchTageRueckschau[k] = {text.left(6) + QLatin1Char('%'), DateToSerial(d), text.left(5)};
    }
}

void TKRDetail::SetDetailMonatsMuster(int monat)
{
    DetailMonatsMuster = MonatsTagMuster(monat);
}


void TKRDetail::SetDetailLabels()
{
    if (!m_host || SuchTage.empty())
        return;
    const QDate ref = SerialToDate(SuchTage[0].Datum);
    const QDate heute = win::Today();
    QString g2;
    if (SuchTage.size() > 1) {
        const int tage = int(SuchTage.size()) - 1;
        g2 = VorausschauLabelText(tage, SerialToDate(SuchTage[1].Datum), SerialToDate(SuchTage[tage].Datum),
                                  ref != heute);
    }
    m_host->SetDetailCaptions(HeuteLabelText(ref, heute), g2, QStringLiteral("Monatsübersicht für Monat"),
                              QStringLiteral("Aktueller Monat:  ") + MonatsName(heute.month()) + QLatin1Char(' ')
                                  + QString::number(heute.year()));
}

QString TKRDetail::SelectZeile(int art) const
{
    return selectZeile(art, false);
}

void TKRDetail::OpenQuery(db::Query& q, const QString& select, const QStringList& lines)
{
    q.Close();
    q.SetDatabaseName(DBPath);
    q.SQL().Clear();
    q.SQL().Add(select);
    for (const QString& l : lines)
        q.SQL().Add(l);
    q.Open();
}

namespace {

// A 28 February of a common year also stands for the 29th that year lacks,
// so that those born on a leap day are listed on the 28th.
bool HoltSchalttag(const TSuchTage& tag)
{
    return tag.TagMonat == QLatin1String("28.02") && !QDate::isLeapYear(SerialToDate(tag.Datum).year());
}

} // namespace

QStringList TKRDetail::VorschauBedingung(int art, int ansicht)
{
    const bool nt = art == 1;
    const QString feld = nt ? QStringLiteral("namenstag") : datumsFeld(art);
    const QString text = nt ? QStringLiteral("nts") : GetDatumStringfeld(feld);
    const QString index = nt ? QStringLiteral("ntsi") : GetDatumIntegerfeld(feld);
    const QString und = QStringLiteral("AND ") + index + QStringLiteral(" >= \"0\"");
    const QString order = QStringLiteral("ORDER BY ") + index + QStringLiteral(" ASC, ") + feld + QStringLiteral(" ASC");
    if (ansicht == H) {
        const QString heuteIndex = QString::number(DayIndex2000(SuchTage.at(0).Muster));
        QString wo = index + QStringLiteral(" = \"") + heuteIndex + QLatin1Char('"');
        if (HoltSchalttag(SuchTage.at(0)))
            wo = QLatin1Char('(') + wo + QStringLiteral(" OR ") + index + QStringLiteral(" = \"")
                 + QString::number(DayIndex2000(QStringLiteral("29.02."))) + QStringLiteral("\")");
        return {QStringLiteral("WHERE ") + wo, und, order};
    }
    // Per review or preview day one LIKE line, joined by OR.
    const std::vector<TSuchTage>& tage = ansicht == R ? SuchTageRueckschau : SuchTage;
    QStringList z{QStringLiteral("WHERE")};
    for (int j = ansicht == R ? 0 : 1; j < int(tage.size()); ++j) {
        const QString muster = nt ? tage[j].Muster.left(5) + QLatin1Char('%') : tage[j].Muster;
        z << (j == (ansicht == R ? 0 : 1) ? QString() : QStringLiteral("OR")) + QLatin1Char(' ') + text
                 + QStringLiteral(" LIKE \"") + muster + QLatin1Char('"');
        if (HoltSchalttag(tage[j]))
            z << QStringLiteral("OR ") + text + QStringLiteral(" LIKE \"") + (nt ? QStringLiteral("29.02%") : QStringLiteral("29.02.%"))
                     + QLatin1Char('"');
    }
    z << und << order;
    return z;
}

void TKRDetail::BuildEreignisVorschau()
{
    KRStart.AnzahlHeute = 0;
    KRStart.AnzahlVorschau = 0;
    if (SuchTage.empty())
        return;
    for (int art = 0; art < kDatumsArten; ++art) {
        auto& q = m_queries[art];
        if (Vorausschau.TageR > 0)
            OpenQuery(q[R], SelectZeile(art), VorschauBedingung(art, R));
        OpenQuery(q[H], SelectZeile(art), VorschauBedingung(art, H));
        DetailAnzahl[art][0] = q[H].RecordCount();
        KRStart.AnzahlHeute += q[H].RecordCount();
        if (SuchTage.size() > 1) {
            OpenQuery(q[V], SelectZeile(art), VorschauBedingung(art, V));
            DetailAnzahl[art][1] = q[V].RecordCount();
            KRStart.AnzahlVorschau += q[V].RecordCount();
        } else {
            q[V].Close();
            DetailAnzahl[art][1] = 0;
        }
    }
    if (m_host)
        m_host->SetGALabels();
}

namespace {

// The day-index range of the month of DetailMonatsMuster, written before
// the month's pattern so that the index of the day-index column finds the
// rows: every post writes the day index with the date text, and the list
// already relies on it (index >= 0, its order). Empty for no valid month.
QString monatsBereich(const QString& index)
{
    const int monat = DetailMonatsMuster.mid(3, 2).toInt();
    if (monat < 1 || monat > 12)
        return {};
    const QDate erster(2000, monat, 1);
    const qint64 von = QDate(2000, 1, 1).daysTo(erster);
    return index + QStringLiteral(" >= ") + QString::number(von) + QStringLiteral(" AND ") + index
           + QStringLiteral(" <= ") + QString::number(von + erster.daysInMonth() - 1) + QLatin1Char(' ');
}

} // namespace

bool TKRDetail::MonatsEreignisseBereitstellen()
{
    if (!m_monatFaellig)
        return false;
    const bool heute = std::exchange(m_heuteFaellig, false);
    try {
        MonatLesen();
        if (heute)
            GotoTodayInDetailMonth();
    } catch (const std::exception& e) {
        m_monatFaellig = false;
        AddProtokollEntry(QStringLiteral("Funktion DaMoDetail.BuildMonatsEreignisse: Die Monatsansicht konnte nicht "
                                         "erstellt werden: ")
                              + QString::fromLocal8Bit(e.what()),
                          true);
    }
    return true;
}

void TKRDetail::BuildMonatsEreignisse()
{
    m_heuteFaellig = false;
    if (m_host && m_host->UebersichtSeiteAktiv()) {
        // Its page is not shown: the rows of the month are read when it is.
        for (auto& satz : m_queries)
            satz[M].Close();
        m_monatFaellig = true;
        return;
    }
    MonatLesen();
}

void TKRDetail::MonatLesen()
{
    m_monatFaellig = false;
    for (int art = 0; art < kDatumsArten; ++art) {
        const bool nt = art == 1;
        const QString feld = nt ? QStringLiteral("namenstag") : datumsFeld(art);
        const QString text = nt ? QStringLiteral("nts") : GetDatumStringfeld(feld);
        const QString index = nt ? QStringLiteral("ntsi") : GetDatumIntegerfeld(feld);
        const QString muster = nt ? DetailMonatsMuster.left(5) + QLatin1Char('%') : DetailMonatsMuster;
        db::Query& q = m_queries[art][M];
        OpenQuery(q, SelectZeile(art),
                  {QStringLiteral("WHERE ") + monatsBereich(index) + QStringLiteral("AND ") + text
                       + QStringLiteral(" LIKE \"") + muster + QLatin1Char('"'),
                   QStringLiteral("AND ") + index + QStringLiteral(" >= \"0\""),
                   QStringLiteral("ORDER BY ") + index + QStringLiteral(" ASC, ") + feld + QStringLiteral(" ASC")});
        DetailAnzahl[art][2] = q.RecordCount();
    }
    if (!m_host)
        return;
    m_host->SetGALabels();
    const QDate erster(m_host->DetailMonatJahr(), m_host->DetailMonat(), 1);
    const QDate heute = win::Today();
    m_host->SetNaechsterTitel(erster >= QDate(heute.year(), heute.month(), 1) ? QStringLiteral("Nächster")
                                                                               : QStringLiteral("Vorheriger"));
}

void TKRDetail::GotoTodayInDetailMonth()
{
    if (!m_host)
        return;
    const QDate heute = win::Today();
    if (m_host->DetailMonat() != heute.month() || m_host->DetailMonatJahr() != heute.year()) {
        m_host->SetMonatGridAlwaysShowSelection(false);
        return;
    }
    m_host->SetMonatGridAlwaysShowSelection(true);
    if (m_monatFaellig) {
        m_heuteFaellig = true;
        return;
    }
    db::Query& q = m_queries[qBound(0, m_host->FindDetailButton(), kDatumsArten - 1)][M];
    if (!q.Active())
        return;
    const int index = DayIndex2000(DateToStrDE(heute));
    db::Field& gbsi = q.FieldByName(QStringLiteral("gbsi"));
    q.DisableControls();
    const FieldType typ = gbsi.DataType();
    if (typ == FieldType::Integer || typ == FieldType::SmallInt || typ == FieldType::AutoInc) {
        // The first row from today on, found by halving: the view is
        // ordered by the day index first, and its condition keeps only whole
        // day numbers of the month (a whole number column's value is what
        // AsInteger gives). Past the last row: on the last, at the end, as
        // the walk below ends.
        int zeile = 0;
        for (int bis = q.RecordCount(); zeile < bis;) {
            const int mitte = zeile + (bis - zeile) / 2;
            if (static_cast<int>(q.ValueAt(mitte, gbsi.Index()).toLongLong()) < index)
                zeile = mitte + 1;
            else
                bis = mitte;
        }
        if (zeile < q.RecordCount()) {
            q.SetRecNo(zeile + 1);
        } else {
            q.Last();
            q.Next();
        }
    } else {
        q.First();
        while (!q.Eof() && gbsi.AsInteger() < index)
            q.Next();
    }
    q.EnableControls();
}

namespace {

// The line of a year view's statement that keeps rows with a day index.
// The floor of the day index the year statements carry.
QString jahresIndexBoden(const QString& index)
{
    return index + QStringLiteral(" >= \"0\"");
}

} // namespace

void TKRDetail::OpenJahresQueries()
{
    for (int art = 0; art < kDatumsArten; ++art) {
        SetJahresQuery(art, {});
        if (!JahrestagSuche.UseFeld[art])
            continue;
        const bool nt = art == 1;
        const QString feld = nt ? QStringLiteral("namenstag") : datumsFeld(art);
        const QString index = nt ? QStringLiteral("ntsi") : GetDatumIntegerfeld(feld);
        QStringList monate;
        for (int m = 1; m <= 12; ++m)
            if (JahrestagSuche.UseMonat[m])
                monate << QStringLiteral("EXTRACT(MONTH FROM ") + feld + QStringLiteral(") = ") + QString::number(m);
        if (monate.isEmpty())
            continue;
        // Every month chosen: every date has one of them, and the year
        // overview lists only rows with a date, so the condition (a date
        // function per month and row) is left out.
        const QString bedingung = monate.size() == 12 ? QStringLiteral("(") + feld + QStringLiteral(" IS NOT NULL)")
                                                      : QLatin1Char('(') + monate.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        SetJahresQuery(art, {SelectZeile(art), QStringLiteral("WHERE ") + bedingung,
                             QStringLiteral("AND ") + jahresIndexBoden(index),
                             QStringLiteral("ORDER BY ") + index + QStringLiteral(" ASC, ") + feld + QStringLiteral(" ASC")});
    }
}

void TKRDetail::SetJahresQuery(int art, const QStringList& sql)
{
    db::Query& q = m_queries[art][J];
    q.Close();
    q.SetDatabaseName(sql.isEmpty() ? QString() : DBPath);
    q.SQL().SetLines(sql);
}

bool TKRDetail::JahresQueryGesetzt(int art) const
{
    const db::Query& q = m_queries[art][J];
    return !q.DatabaseName().isEmpty() && !q.SQL().Lines().isEmpty();
}

void TKRDetail::CloseJahresQueries()
{
    for (int art = 0; art < kDatumsArten; ++art)
        SetJahresQuery(art, {});
}

// ---- Collecting ---------------------------------------------------------

void TKRDetail::AddAdressZeile(DataSet& q, int art, int tag, QStringList& liste, int dbNr)
{
    AddSortiert(liste, adressZeile(ZeilenSpalten(q), art, tag, dbNr));
}

QString TKRDetail::TerminZeile(DataSet& q, int tag, int dbNr)
{
    QString z = EreignisKopf(tag, kArtTermin);
    AddFeld(z, datumText(q, "Termindat"));
    AddFeld(z, zeitText(q, "Startzeit"));
    AddFeld(z, zeitText(q, "Endzeit"));
    AddFeld(z, feldText(q, "nr"));
    AddFeld(z, feldText(q, "Terminart"));
    AddFeld(z, feldText(q, "TerminID"));
    const QString serie = feldText(q, "TSerie");
    AddFeld(z, serie == QStringLiteral("Ja") || serie == QStringLiteral("Nein") ? serie : JaNeinText(serie));
    AddFeld(z, feldText(q, "Wochentag"));
    AddFeld(z, feldText(q, "Zusatz1"));
    AddFeld(z, feldText(q, "Zusatz2"));
    AddFeld(z, feldText(q, "Zusatz3"));
    AddFeld(z, feldText(q, "Prioritaet"));
    AddFeld(z, feldText(q, "TStatus"));
    AddFeld(z, QString::number(dbNr));
    return z;
}

QString TKRDetail::NotizZeile(DataSet& q, int tag, int dbNr)
{
    QString z = EreignisKopf(tag, kArtNotiz);
    AddFeld(z, datumText(q, "WVorlage"));
    AddFeld(z, feldText(q, "nr"));
    AddFeld(z, feldText(q, "Notiz"));
    AddFeld(z, feldText(q, "NStatus"));
    AddFeld(z, feldText(q, "Prioritaet"));
    AddFeld(z, feldText(q, "Wochentag"));
    AddFeld(z, feldText(q, "Zusatz1"));
    AddFeld(z, feldText(q, "Zusatz2"));
    AddFeld(z, feldText(q, "Zusatz3"));
    AddFeld(z, QString::number(dbNr));
    return z;
}

void TKRDetail::CollectEreignisse()
{
    UebersichtTyp = 1;
    Listen.ErinnerungListe.clear();
    {
        Anfuegen rueckschau(Listen.RueckschauListe);
        Anfuegen uebersicht(Listen.UebersichtListe);
        for (int art = 0; art < kDatumsArten; ++art) {
            if (!Vorausschau.FeldArray[art])
                continue;
            auto& q = m_queries[art];
            const auto walk = [&](int ansicht, bool review, QStringList& liste) {
                VorschauZeilen(q[ansicht], art, ansicht, [&](const QString& z) { liste << z; });
            };
            if (Vorausschau.TageR > 0)
                walk(R, true, Listen.RueckschauListe);
            walk(H, false, Listen.UebersichtListe);
            walk(V, false, Listen.UebersichtListe);
        }
    }
    CollectTermine(false);
    CollectNotizen(false);
    BuildFeiertageZeitraum(false);
}

void TKRDetail::CollectTermine(bool einzeln)
{
    if (einzeln)
        UebersichtTyp = 5;
    if (!KRTermin)
        return;
    const bool aufnehmen = Vorausschau.TermineAuflisten || einzeln;
    const auto walk = [&](db::Query& q, bool review, QStringList& liste) {
        Anfuegen anfuegen(liste);
        jedeZeile(q, [&] {
            const int tag = TagAusNaechster(feldText(q, "Naechster"), review, review);
            if (aufnehmen)
                liste << TerminZeile(q, tag);
        });
    };
    if (Vorausschau.TageR > 0)
        walk(KRTermin->QTR, true, Listen.RueckschauListe);
    walk(KRTermin->QTH, false, Listen.UebersichtListe);
    walk(KRTermin->QTV, false, Listen.UebersichtListe);
}

void TKRDetail::CollectNotizen(bool einzeln)
{
    if (einzeln)
        UebersichtTyp = 7;
    if (!KRTermin)
        return;
    const bool aufnehmen = Vorausschau.NoteAuflisten || einzeln;
    const auto walk = [&](db::Query& q, bool review, QStringList& liste) {
        Anfuegen anfuegen(liste);
        jedeZeile(q, [&] {
            const int tag = TagAusNaechster(feldText(q, "Naechster"), review, review, 0);
            if (aufnehmen)
                liste << NotizZeile(q, tag);
        });
    };
    if (Vorausschau.TageR > 0)
        walk(KRTermin->QNoteR, true, Listen.RueckschauListe);
    walk(KRTermin->QNoteH, false, Listen.UebersichtListe);
    walk(KRTermin->QNoteV, false, Listen.UebersichtListe);
}

void TKRDetail::CollectAlleTermine()
{
    UebersichtTyp = 6;
    Listen.UebersichtListe.clear();
    if (!KRTermin)
        return;
    db::Query& q = KRTermin->QTJ;
    jedeZeile(q, [&] { Listen.UebersichtListe << TerminZeile(q, TagAusNaechster(feldText(q, "Naechster"), true, true)); });
}

namespace {

// A year view that could not be read whole: logged and shown with the line
// read last; the lines read so far are listed.
void jahresLeseFehler(const QString& zeile)
{
    const QString meldung =
        FehlercodeText(6520, QStringLiteral("Fehler beim Erstellen der Jahresübersicht aller Ereignisse."));
    AddProtokollEntry(meldung, true);
    ui::MessageDlg(meldung + QStringLiteral("\n\nAktueller Wert:  ") + zeile, ui::MsgKind::Error, ui::BtnOk);
}

} // namespace

void TKRDetail::CollectJahresEreignisse()
{
    UebersichtTyp = 2;
    Listen.UebersichtListe.clear();
    const bool jubilaeum = JahrestagSuche.FeldIndex == 1;
    QString zeile;
    Anfuegen anfuegen(Listen.UebersichtListe);
    try {
        for (int art = 0; art < kDatumsArten; ++art) {
            if (!JahrestagSuche.UseFeld[art] || (art == 1 && jubilaeum))
                continue;
            if (!JahresQueryGesetzt(art))
                continue;
            JahresZeilen(m_queries[art][J], art, [&](const QString& z) {
                zeile = z;
                Listen.UebersichtListe << z;
            });
        }
    } catch (...) {
        jahresLeseFehler(zeile);
    }
}

namespace {

// The date of the year view's date column, as SelectRow::AsDate gives it:
// the stored form "yyyy-MM-dd" read from its digits, any other through the
// general conversion.
QDate jahresDatum(const db::SelectRow& r, int spalte)
{
    QByteArrayView text;
    qint64 zahl = 0;
    const db::SelectRow::RawType art = r.Raw(spalte, text, zahl);
    if (art == db::SelectRow::RawType::Null)
        return {};
    if (art == db::SelectRow::RawType::Text && text.size() == 10 && text[4] == '-' && text[7] == '-') {
        int teile[3] = {0, 0, 0};
        bool ziffern = true;
        for (qsizetype i = 0, teil = 0; i < 10 && ziffern; ++i) {
            if (i == 4 || i == 7) {
                ++teil;
                continue;
            }
            const char c = text[i];
            ziffern = c >= '0' && c <= '9';
            teile[teil] = teile[teil] * 10 + (c - '0');
        }
        if (ziffern) {
            const QDate d(teile[0], teile[1], teile[2]);
            if (d.isValid())
                return d;
        }
    }
    return r.AsDate(spalte);
}

// QString::number(n) appended.
void zahlAnfuegen(QString& z, qint64 n)
{
    char ziffern[24];
    int i = sizeof ziffern;
    const bool negativ = n < 0;
    quint64 u = negativ ? 0 - quint64(n) : quint64(n);
    do {
        ziffern[--i] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negativ)
        ziffern[--i] = '-';
    z += QLatin1StringView(ziffern + i, qsizetype(sizeof ziffern) - i);
}

// AddFeld(z, text) of a UTF-8 text, without a QString in between where it
// is ASCII (it holds no « »).
void textAnfuegen(QString& z, QByteArrayView text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            AddFeld(z, QString::fromUtf8(text));
            return;
        }
    z += QLatin1StringView(text.data(), text.size());
    z += QLatin1Char(';');
}

// AddFeld(z, r.AsString(spalte)) without the text in between where the
// value allows: none, ASCII text (it holds no « ») and whole numbers.
void feldAnfuegen(QString& z, const db::SelectRow& r, int spalte)
{
    QByteArrayView text;
    qint64 zahl = 0;
    switch (r.Raw(spalte, text, zahl)) {
    case db::SelectRow::RawType::Null:
        z += QLatin1Char(';');
        return;
    case db::SelectRow::RawType::Integer:
        zahlAnfuegen(z, zahl);
        z += QLatin1Char(';');
        return;
    case db::SelectRow::RawType::Text:
        textAnfuegen(z, text);
        return;
    case db::SelectRow::RawType::Other:
        break;
    }
    AddFeld(z, r.AsString(spalte));
}

const QRegularExpression& orderByZeile()
{
    static const QRegularExpression orderBy(QStringLiteral("^\\s*ORDER\\s+BY\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return orderBy;
}

} // namespace

namespace {

std::function<void()>& nachJahresBereich()
{
    static std::function<void()> f;
    return f;
}

} // namespace

void TKRDetail::SetNachJahresBereich(std::function<void()> nachBereich)
{
    nachJahresBereich() = std::move(nachBereich);
}

void TKRDetail::JahresLesen(TJahresRest& r, qsizetype anzahl)
{
    // Day indexes run from 0 (01.01.) to 365 (31.12.); 29.02. (59) shares
    // its day with 28.02. or 01.03. in most years, so no range ends inside
    // 58..60: the lines of one day are always read and sorted together,
    // and a range's lines all come after those of the range before.
    constexpr int kLetzterIndex = 365;
    r.zeilen.remove(0, r.naechste);
    r.naechste = 0;
    QString zeile;
    while (!r.gelesen && r.zeilen.size() < anzahl) {
        int bis = std::min(kLetzterIndex + 1, r.lesenAb + r.breite);
        if (bis >= 59 && bis <= 60)
            bis = 61;
        const qsizetype vorher = r.zeilen.size();
        try {
            for (const TJahresRest::Abfrage& a : r.abfragen) {
                // The last range takes every index after it as well.
                const QStringList sql = JahresBereichSQL(a.sql, a.spalte, r.lesenAb, bis > kLetzterIndex ? -1 : bis);
                JahresZeilen(a.ordner, sql, a.art, [&](const QString& z) {
                    zeile = z;
                    r.zeilen << z;
                });
            }
            if (nachJahresBereich())
                nachJahresBereich()();
        } catch (...) {
            jahresLeseFehler(zeile);
            bis = kLetzterIndex + 1;
            // The lines of the days not read are missing: the page is not whole.
            r.fehler = true;
        }
        if (!JahresStandGleich(r)) {
            // Lines of two states of the table must not meet in one page.
            r.zeilen.resize(vorher);
            r.geaendert = true;
            return;
        }
        SortiereAb(r.zeilen, vorher);
        const qsizetype neu = r.zeilen.size() - vorher;
        m_jahresAnzahl += neu;
        // About anzahl lines per range.
        if (!r.festeBreite && neu * 2 < anzahl)
            r.breite = std::min(kLetzterIndex + 1, r.breite * 2);
        else if (!r.festeBreite && neu > anzahl * 2)
            r.breite = std::max(1, r.breite / 2);
        r.lesenAb = bis;
        r.gelesen = bis > kLetzterIndex;
    }
}

void TKRDetail::JahresStandNehmen(TJahresRest& r)
{
    r.staende.clear();
    r.geaendert = false;
    for (const TJahresRest::Abfrage& a : r.abfragen) {
        if (std::any_of(r.staende.begin(), r.staende.end(), [&](const auto& s) { return s.ordner == a.ordner; }))
            continue;
        TJahresRest::Stand s;
        s.ordner = a.ordner;
        try {
            // An open dataset keeps the table attached between the parts.
            s.halter = std::make_shared<db::Query>();
            s.halter->SetDatabaseName(a.ordner);
            s.halter->SQL().Add(QStringLiteral("SELECT nr FROM ") + kAdressTabelle + QStringLiteral(" WHERE 1 = 0"));
            s.halter->Open();
            s.stempel = db::Database::ForFolder(a.ordner)->ChangeStamp(kAdressTabelle);
        } catch (...) {
            // Without a state to compare, the reads tell of their own faults.
            s.halter.reset();
            s.stempel.clear();
        }
        r.staende.push_back(std::move(s));
    }
}

bool TKRDetail::JahresStandGleich(TJahresRest& r)
{
    for (const TJahresRest::Stand& s : r.staende) {
        if (s.stempel.isEmpty())
            continue;
        try {
            if (db::Database::ForFolder(s.ordner)->ChangeStamp(kAdressTabelle) != s.stempel)
                return false;
        } catch (...) {
            return false;
        }
    }
    return true;
}

QString TKRDetail::JahresIndexSpalte(const db::Query& q)
{
    for (const QString& l : q.SQL().Lines()) {
        const QRegularExpressionMatch m = orderByZeile().match(l);
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString();
}

QStringList TKRDetail::JahresSQL(const db::Query& q)
{
    QStringList sql = q.SQL().Lines();
    const auto ordnung =
        std::find_if(sql.begin(), sql.end(), [&](const QString& l) { return orderByZeile().match(l).hasMatch(); });
    sql.erase(ordnung, sql.end());
    return sql;
}

QStringList TKRDetail::JahresBereichSQL(const QStringList& sql, const QString& spalte, int von, int bis)
{
    // The floor of the day index is raised to the range's own lower bound
    // (von >= 0 implies it): of two lower bounds on the index SQLite may
    // seek to the floor and walk every entry below the range, so that each
    // range costs as much as all the days before it. The floor is a line
    // of its own, with "AND" before it or without (the year-search dialog
    // writes it after "WHERE" or "AND").
    const QString boden = jahresIndexBoden(spalte);
    QStringList bereich;
    bereich.reserve(sql.size() + 1);
    for (const QString& l : sql) {
        const QStringView t = QStringView(l).trimmed();
        const bool und = t.startsWith(u"AND ", Qt::CaseInsensitive);
        if (von >= 0 && (und ? t.mid(4).trimmed() : t).compare(boden, Qt::CaseInsensitive) == 0)
            bereich << (und ? QStringLiteral("AND ") : QString()) + QStringLiteral("%1 >= %2").arg(spalte).arg(von);
        else
            bereich << l;
    }
    if (bis < 0) {
        bereich << QStringLiteral("AND %1 >= %2").arg(spalte).arg(von);
        return bereich;
    }
    // The days one by one: equal values of the index are what SQLite seeks
    // first, where a range of it and one of the date itself (a jubilee's
    // years) would look alike to it and the date's might walk the whole
    // year for every range. Day indexes are whole numbers.
    QStringList tage;
    for (int tag = von; tag < bis; ++tag)
        tage << QString::number(tag);
    bereich << QStringLiteral("AND %1 IN (%2)").arg(spalte, tage.join(QStringLiteral(", ")));
    return bereich;
}

void TKRDetail::JahresZeilen(const db::Query& q, int art, const std::function<void(const QString&)>& zeile)
{
    JahresZeilen(q.DatabaseName(), JahresSQL(q), art, zeile);
}

void TKRDetail::JahresZeilen(const QString& ordner, const QStringList& sql, int art,
                             const std::function<void(const QString&)>& zeile)
{
    // The statement of the view read once, in the table's order (the lines
    // are sorted afterwards): the year view's calculated fields are worked
    // out here from the date alone, as its handler does.
    const bool namenstag = art == 1;
    // Where the statement is the view's own, the texts name and wohnort are
    // joined here from their parts as its SQL joins them (upper(), ||, a
    // NULL as empty text) rather than by SQLite, a third of its reading.
    QStringList lesen = sql;
    const bool teile = !lesen.isEmpty() && lesen.first() == selectZeile(art, false);
    if (teile)
        lesen.first() = selectZeile(art, true);
    // nachname, vorname, vorname2, plz, ort
    std::array<int, 5> teil{};
    std::string gross, text;
    std::array<int, kZeilenFelder.size()> spalte{};
    int datum = -1;
    QString z;
    struct TagDesJahres {
        int tag = -1000;
        QString wochentag;
        QString kopf;
        bool bekannt = false;
    };
    std::array<std::array<TagDesJahres, 31>, 12> tage;
    db::Database::ForFolder(ordner)->ReadSelect(lesen.join(QLatin1Char('\n')), [&](const db::SelectRow& r) {
        if (datum < 0) {
            datum = zeilenSpalten(r, spalte, "year view without its date column");
            if (teile) {
                for (std::size_t i = 0; i < teil.size(); ++i) {
                    teil[i] = spalteNamens(r, QLatin1StringView(std::array{"nachname", "vorname", "vorname2", "plz", "ort"}[i]));
                    if (teil[i] < 0)
                        throw std::runtime_error("year view without the parts of its names");
                }
            }
        }
        // Dates on or before 28.03.1845 count as none, as in the view.
        QDate d = jahresDatum(r, datum);
        if (d.isValid() && DateToSerial(d) <= -20000)
            d = QDate();
        if (!d.isValid())
            return;
        int jahr = 0, monat = 0, tag = 0;
        d.getDate(&jahr, &monat, &tag);
        // Day in the year and weekday depend on day and month alone.
        TagDesJahres& t = tage[monat - 1][tag - 1];
        if (!t.bekannt) {
            t.tag = GetJahresuebersichtDays(d);
            t.wochentag = GetJahresuebersichtWochentag(d);
            t.kopf = EreignisKopf(t.tag, art);
            t.bekannt = true;
        }
        if (t.tag < 0 || t.tag > 2000)
            return;
        z.resize(0);
        z += t.kopf;
        for (std::size_t i = 0; i < kZeilenFelder.size(); ++i) {
            if (i == kFeldGeburtstag) {
                // As the view's date field shows it ("dd.MM.yyyy"; name days "dd.mm").
                if (!namenstag && (jahr < 1000 || jahr > 9999)) {
                    z += d.toString(QStringLiteral("dd.MM.yyyy"));
                } else if (!namenstag || FieldEventsActive) {
                    // DateToStrDE, its digits written straight into the line.
                    const char text[] = {char('0' + tag / 10),  char('0' + tag % 10),  '.',
                                         char('0' + monat / 10), char('0' + monat % 10), '.',
                                         char('0' + jahr / 1000), char('0' + jahr / 100 % 10),
                                         char('0' + jahr / 10 % 10), char('0' + jahr % 10)};
                    z += QLatin1StringView(text, namenstag ? 5 : 10);
                }
                z += QLatin1Char(';');
            } else if (i == kFeldJahrestag) {
                // jahresJahrestag: the number and its point ("40."; none for name days).
                if (!namenstag) {
                    zahlAnfuegen(z, GetJahresuebersichtJahrestagNummer(d));
                    z += QLatin1Char('.');
                }
                z += QLatin1Char(';');
            } else if (i == kFeldWochentag) {
                AddFeld(z, t.wochentag);
            } else if (teile && (i == kFeldName || i == kFeldWohnort)) {
                const auto anhaengen = [&](QByteArrayView v) { text.append(v.data(), std::size_t(v.size())); };
                text.clear();
                if (i == kFeldName) {
                    r.Upper(teil[0], gross);
                    text += gross;
                    text += ", ";
                    anhaengen(r.Text(teil[1]));
                    text += ' ';
                    anhaengen(r.Text(teil[2]));
                } else {
                    anhaengen(r.Text(teil[3]));
                    text += ", ";
                    anhaengen(r.Text(teil[4]));
                }
                textAnfuegen(z, QByteArrayView(text.data(), qsizetype(text.size())));
            } else if (spalte[i] < 0) {
                z += QLatin1Char(';');
            } else {
                feldAnfuegen(z, r, spalte[i]);
            }
        }
        AddFeld(z, QStringLiteral("0"));
        zeile(QString(z.constData(), z.size()));
    });
}

void TKRDetail::VorschauZeilen(db::Query& q, int art, int ansicht, const std::function<void(const QString&)>& zeile)
{
    if (!q.Active())
        return;
    const bool namenstag = art == 1;
    const bool review = ansicht == R;
    // The rows' stored values are read by key, as the walk over the rows
    // reads them, but without making each row current: the calculated
    // fields a line takes are worked out here from the date, as the view's
    // handler does, and the lines are sorted afterwards, so the order of
    // the rows does not count.
    std::array<int, kZeilenFelder.size()> spalte{};
    int datum = -1;
    // What a line takes from its date, worked out once per date: many rows
    // share one.
    struct AusDatum {
        QString kopf, datum, jahrestag, wochentag;
    };
    QHash<qint64, AusDatum> ausDatum;
    QString z;
    const bool gelesen = q.ReadStoredRows([&](const db::SelectRow* r) {
        if (r && datum < 0)
            datum = zeilenSpalten(*r, spalte, "event view without its date column");
        // A row gone since the keys were read is an empty one.
        const QDate wert = r ? jahresDatum(*r, datum) : QDate();
        const qint64 schluessel = wert.isValid() ? wert.toJulianDay() : std::numeric_limits<qint64>::min();
        auto a = ausDatum.constFind(schluessel);
        if (a == ausDatum.cend()) {
            // Dates on or before 28.03.1845 count as none for the calculated
            // fields; the date field still shows them.
            const QDate d = wert.isValid() && DateToSerial(wert) > -20000 ? wert : QDate();
            const Rechenwerte w = rechne(d, ansicht, namenstag, true);
            const auto text = [&](RechenFeld f) { return w[f] ? w[f]->left(kRechenLaenge) : QString(); };
            a = ausDatum.insert(schluessel, {EreignisKopf(TagAusNaechster(text(kNaechster), review, review), art),
                                             datumsAnzeige(wert, namenstag), text(kJahrestag), text(kWochentag)});
        }
        z.resize(0);
        z += a->kopf;
        for (std::size_t i = 0; i < kZeilenFelder.size(); ++i) {
            if (i == kFeldGeburtstag)
                AddFeld(z, a->datum);
            else if (i == kFeldJahrestag)
                AddFeld(z, a->jahrestag);
            else if (i == kFeldWochentag)
                AddFeld(z, a->wochentag);
            else if (r && spalte[i] >= 0)
                feldAnfuegen(z, *r, spalte[i]);
            else
                z += QLatin1Char(';');
        }
        AddFeld(z, QStringLiteral("0"));
        zeile(QString(z.constData(), z.size()));
    });
    if (!gelesen) {
        // A result held in memory: its rows walked.
        const ZeilenSpalten s(q);
        jedeZeile(q, [&] { zeile(adressZeile(s, art, TagAusNaechster(s.naechsterText(), review, review), 0)); });
        return;
    }
    // As the walk over the rows ends: on the first row.
    q.DisableControls();
    q.First();
    q.EnableControls();
}

void TKRDetail::CollectAufgaben()
{
    Listen.AufgabenListe.clear();
    if (!KRTermin)
        return;
    try {
        for (db::Query* q : {&KRTermin->QTaskAll_1, &KRTermin->QTaskAll_2})
            jedeZeile(*q, [&] { Listen.AufgabenListe << AufgabeZeile(*q, 0); });
    } catch (const std::exception& e) {
        // The lines so far stay; the log says why the list is short.
        AddProtokollEntry(QStringLiteral("Fehler beim Ermitteln der Aufgabenliste: ") + QString::fromUtf8(e.what()),
                          true);
    } catch (...) {
        AddProtokollEntry(QStringLiteral("Fehler beim Ermitteln der Aufgabenliste."), true);
    }
}

QString TKRDetail::AufgabeZeile(DataSet& q, int dbNr)
{
    QString z = QLatin1Char('[') + IntToZeroPadded(TagAusNaechster(feldText(q, "Naechster_Start"), true, true, 0), 6)
                + QLatin1Char(':') + IntToZeroPadded(TagAusNaechster(feldText(q, "Naechster_Ende"), true, true, 0), 6)
                + QStringLiteral("];");
    AddFeld(z, feldText(q, "nr"));
    AddFeld(z, feldText(q, "Aufgabe"));
    AddFeld(z, datumText(q, "Startdat"));
    AddFeld(z, datumText(q, "Enddat"));
    AddFeld(z, feldText(q, "Prioritaet"));
    AddFeld(z, feldText(q, "Kategorie"));
    AddFeld(z, feldText(q, "Status"));
    AddFeld(z, feldText(q, "AStatus"));
    AddFeld(z, feldText(q, "Wochentag_Start"));
    AddFeld(z, feldText(q, "Wochentag_Ende"));
    AddFeld(z, feldText(q, "Zusatz1"));
    AddFeld(z, feldText(q, "Zusatz2"));
    AddFeld(z, feldText(q, "Zusatz3"));
    AddFeld(z, QString::number(dbNr));
    return z;
}

void TKRDetail::MergeRueckschau()
{
    ::MergeRueckschau(Listen.UebersichtListe, Listen.RueckschauListe);
}

bool TKRDetail::MitDBTeil() const
{
    return m_modus < 3 && Optionen.UseMultiDBA;
}

void TKRDetail::ParseEreignisEintraege()
{
    ::ParseEreignisEintraege(Listen.UebersichtListe, EreignisArray, EreignisAusgabe.UsePlatzhalter,
                             m_modus < 4 && Optionen.UseMultiDBA);
}

void TKRDetail::ParseAufgaben()
{
    ::ParseAufgaben(Listen.AufgabenListe, AufgabenArray, EreignisAusgabe.UsePlatzhalter, MitDBTeil());
}

void TKRDetail::BuildFeiertageZeitraum(bool einzeln)
{
    if (einzeln)
        UebersichtTyp = 8;
    ::BuildFeiertageZeitraum(UebersichtDatum.date(), Vorausschau.TageR, int(SuchTage.size()) - 1,
                             Vorausschau.FeiertageAuflisten || einzeln, Listen.UebersichtListe,
                             Listen.RueckschauListe);
    if (einzeln)
        MergeRueckschau();
}

QString TKRDetail::SetUebersichtZeile(int index)
{
    return ::SetUebersichtZeile(EreignisArray.at(index), MitDBTeil(), EreignisAusgabe.Flinkfass);
}

QString TKRDetail::SetAufgabeZeile(int index)
{
    return ::SetAufgabeZeile(AufgabenArray.at(index), MitDBTeil(), EreignisAusgabe.Flinkfass);
}

// ---- Page builders ------------------------------------------------------

void TKRDetail::ZaehleStart()
{
    // The counts of the reference day are taken afresh from the open views,
    // so rebuilding a page never counts them twice.
    int heute = 0, vorschau = 0;
    for (int art = 0; art < kDatumsArten; ++art) {
        heute += m_queries[art][H].Active() ? m_queries[art][H].RecordCount() : 0;
        vorschau += m_queries[art][V].Active() ? m_queries[art][V].RecordCount() : 0;
    }
    if (KRTermin) {
        for (db::Query* q : {&KRTermin->QTH, &KRTermin->QNoteH})
            heute += q->Active() ? q->RecordCount() : 0;
        for (db::Query* q : {&KRTermin->QTV, &KRTermin->QNoteV})
            vorschau += q->Active() ? q->RecordCount() : 0;
    }
    // Further databases: each slot counted once in this build.
    if (Optionen.UseMultiDBA && KRMultiDBA) {
        heute += KRMultiDBA->AnzahlHeute();
        vorschau += KRMultiDBA->AnzahlVorschau();
    }
    KRStart.AnzahlHeute = heute;
    KRStart.AnzahlVorschau = vorschau;
}

bool TKRDetail::Bauen(int code, const QString& text, const std::function<void()>& schritte)
{
    JahresRestVerwerfen();
    m_linksOffen = false;
    m_seitenOrdner = DBPath;
    m_seiteAbgebrochen = false;
    const bool ok = guarded(code, text, Report::LogAndBox, schritte);
    // A build that failed on its way leaves what it wrote, not a whole page.
    if (!ok)
        m_seiteAbgebrochen = true;
    return ok;
}

void TKRDetail::CreateGesamtuebersicht()
{
    Bauen(6530, QStringLiteral("Fehler beim Erstellen der Gesamtübersicht."), [this] {
        m_modus = 0;
        Listen.UebersichtListe.clear();
        Listen.RueckschauListe.clear();
        CollectEreignisse();
        if (Optionen.UseMultiDBA && KRMultiDBA) {
            for (int n = 1; n <= kMDBAAnzahl; ++n)
                Listen.MDBAEreignistextListe[std::size_t(n)].clear();
            KRMultiDBA->NeuerDurchlauf();
            KRMultiDBA->CollectMDBAEreignisse();
        }
        MergeRueckschau();
        ParseEreignisEintraege();
        try {
            RenderUebersicht();
        } catch (...) {
            // A page that could not be written whole still shows what it
            // has, but is not taken for whole.
            m_seiteAbgebrochen = true;
        }
        ZaehleStart();
        CollectAufgaben();
        if (Optionen.UseMultiDBA && KRMultiDBA)
            KRMultiDBA->CollectMDBAAufgaben();
        ParseAufgaben();
        RenderAufgabenliste();
    });
}

void TKRDetail::CreateTerminuebersicht()
{
    Bauen(6540, QStringLiteral("Fehler beim Erstellen der Terminübersicht."), [this] {
        m_modus = 1;
        Listen.UebersichtListe.clear();
        Listen.RueckschauListe.clear();
        CollectTermine(true);
        if (Optionen.UseMultiDBA && KRMultiDBA) {
            KRMultiDBA->NeuerDurchlauf();
            KRMultiDBA->CollectMDBATermine();
        }
        MergeRueckschau();
        ParseEreignisEintraege();
        RenderUebersicht();
        ZaehleStart();
    });
}

void TKRDetail::CreateNotizuebersicht()
{
    Bauen(6541, QStringLiteral("Fehler beim Erstellen der Notizübersicht."), [this] {
        m_modus = 2;
        Listen.UebersichtListe.clear();
        Listen.RueckschauListe.clear();
        CollectNotizen(true);
        MergeRueckschau();
        ParseEreignisEintraege();
        RenderUebersicht();
        ZaehleStart();
    });
}

void TKRDetail::CreateFeiertagsuebersicht()
{
    Bauen(6542, QStringLiteral("Fehler beim Erstellen der Feiertagsübersicht."), [this] {
        m_modus = 3;
        Listen.UebersichtListe.clear();
        Listen.RueckschauListe.clear();
        BuildFeiertageZeitraum(true);
        ParseEreignisEintraege();
        RenderUebersicht();
    });
}

void TKRDetail::CreateEreignisJahresuebersicht()
{
    // The renderer parses its lines a part at a time: the entries of a
    // large address book are never all parsed at once.
    Bauen(6550, QStringLiteral("Fehler beim Erstellen der Ereignis-Jahresübersicht."), [this] {
        // The renderer reads the lines itself, a range of days at a time.
        UebersichtTyp = 2;
        Listen.UebersichtListe.clear();
        RenderJahresuebersicht();
    });
}

void TKRDetail::CreateJahresTerminuebersicht()
{
    Bauen(6560, QStringLiteral("Fehler beim Erstellen der Jahresterminübersicht."), [this] {
        CollectAlleTermine();
        ParseEreignisEintraege();
        RenderJahresTermine();
    });
}

void TKRDetail::CreateFeiertagJahresuebersicht(int jahr)
{
    Bauen(6600, QStringLiteral("Fehler beim Erstellen der Feiertags-Jahresübersicht."), [this, jahr] {
        UebersichtTyp = 4;
        Listen.UebersichtListe = FeiertagJahrZeilen(jahr);
        RenderFeiertagJahr(jahr);
    });
}
