/*
 * Adds the records of further data folders to the lists the overview and the task list are built
 * from. One set of query objects serves the folders in turn: everything is closed, the folder's
 * views are opened, their rows are counted, and KRDetail turns the rows into lines tagged with the
 * folder's number. Review rows go to Listen.RueckschauListe, reference-day and look-ahead rows to
 * Listen.UebersichtListe, tasks to Listen.AufgabenListe. The totals grow once per folder and
 * source until NeuerDurchlauf clears them. A folder that is absent or fails to open is logged and
 * passed over, so the others still appear.
 */
#include "overview/DaMoMultiDBA.h"

#include <QDir>
#include <QFileInfo>

#include "core/DaMoTermin.h"
#include "core/ExtrWork.h"
#include "core/ListenU.h"
#include "overview/DaMoDetail.h"
#include "overview/Ereignis.h"
#include "platform/ui/Dialogs.h"
#include "core/Fehlercode.h"
#include "platform/win/FileNames.h"

QPointer<TKRMultiDBA> KRMultiDBA;

namespace {

// Second index of m_queries, in the order TKRDetail uses for its views. The loops from R to V and
// the SQL conditions rely on these values.
enum Ansicht { R = 0, H = 1, V = 2 };

// Comparable form of a folder path. canonicalFilePath resolves links but returns an empty string
// for a path that does not exist; the cleaned absolute path stands in then, so unreachable folders
// can still be compared.
QString kanonisch(const QString& ordner)
{
    const QFileInfo fi(QString(ordner.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

QString tabellenPfad(const QString& ordner, const QString& datei)
{
    return QDir::toNativeSeparators(QDir::cleanPath(ordner + QLatin1Char('/') + datei));
}

// Display text of a column, or an empty string when the query has no such column.
QString feldText(db::DataSet& q, const char* name)
{
    const db::Field* f = q.FindField(QString::fromLatin1(name));
    return f ? f->DisplayText() : QString();
}

// Calls zeile for each row of q; the callback takes no argument and reads the current row from q
// itself. A closed query gives no rows, which is how views left unopened drop out. The controls
// are enabled again on an exception too, before it is passed on.
template <typename F>
void jedeZeile(db::DataSet& q, F zeile)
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

void oeffneFehler(const QString& ordner, const QString& datei)
{
    AddProtokollEntry(QStringLiteral("MDBA-Datenbank:  \"") + tabellenPfad(ordner, datei)
                          + QStringLiteral("\"  konnte nicht geöffnet werden."),
                      true);
}

} // namespace

// An empty path equals nothing, not even another empty one. Case and slash direction do not count:
// "C:\Daten" and "c:/daten" are the same folder.
bool GleicherOrdner(const QString& a, const QString& b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return kanonisch(a).compare(kanonisch(b), Qt::CaseInsensitive) == 0;
}

// The calculated fields are set up once here; later only the folder and the statement of a query
// change.
TKRMultiDBA::TKRMultiDBA(QObject* parent) : QObject(parent)
{
    KRMultiDBA = this;
    for (int art = 0; art < kDatumsArten; ++art)
        for (int ansicht = R; ansicht <= V; ++ansicht)
            TKRDetail::SetupEreignisQuery(m_queries[art][ansicht], art, ansicht);
    for (db::Query* q : {&QTR, &QTH, &QTV})
        SetupTerminViewFelder(*q);
    for (db::Query* q : {&QNoteR, &QNoteH, &QNoteV})
        SetupNoteViewFelder(*q);
    for (db::Query* q : {&QTaskAll_1_MDBA, &QTaskAll_2_MDBA})
        SetupTaskViewFelder(*q);
}

TKRMultiDBA::~TKRMultiDBA() = default;

// Folder of slot n, counted from 1. Empty means "skip this slot": n out of range, nothing entered,
// or the program's own DBPath, whose records would otherwise be listed twice.
QString TKRMultiDBA::Ordner(int n)
{
    if (n < 1 || n > kMDBAAnzahl)
        return QString();
    const QString f = MDBA[std::size_t(n)].trimmed();
    if (f.isEmpty())
        return QString();
    if (!DBPath.isEmpty() && GleicherOrdner(f, DBPath))
        return QString();
    return f;
}

// Must run before a new build whose rows are to be counted; without it Gezaehlt ignores the
// sources already seen.
void TKRMultiDBA::NeuerDurchlauf()
{
    m_heute = 0;
    m_vorschau = 0;
    for (auto& s : m_gezaehlt)
        s.fill(false);
}

// Adds the counts of one source of folder n to the totals, the first time only. Sources 0 to 7 are
// the date kinds, 8 appointments, 9 notes. If folder 2 reports 3 and 5 appointments and is
// collected again in the same build, the totals still rise by 3 and 5 once.
void TKRMultiDBA::Gezaehlt(int n, int quelle, int heute, int vorschau)
{
    if (m_gezaehlt[std::size_t(n)][std::size_t(quelle)])
        return;
    m_gezaehlt[std::size_t(n)][std::size_t(quelle)] = true;
    m_heute += heute;
    m_vorschau += vorschau;
}

void TKRMultiDBA::CloseMDBAEreignisViews()
{
    for (auto& satz : m_queries)
        for (db::Query& q : satz)
            q.Close();
}

void TKRMultiDBA::CloseMDBATerminViews()
{
    for (db::Query* q : {&QTR, &QTH, &QTV})
        q->Close();
}

void TKRMultiDBA::CloseMDBANoteViews()
{
    for (db::Query* q : {&QNoteR, &QNoteH, &QNoteV})
        q->Close();
}

void TKRMultiDBA::CloseMDBATaskViews()
{
    QTaskAll_1_MDBA.Close();
    QTaskAll_2_MDBA.Close();
}

// Runs before each folder is opened, since the same queries are reused. The collectors do not
// close at their end, so views of the last folder stay open afterwards.
void TKRMultiDBA::CloseAll()
{
    CloseMDBAEreignisViews();
    CloseMDBATerminViews();
    CloseMDBANoteViews();
    CloseMDBATaskViews();
}

bool TKRMultiDBA::TabelleDa(const QString& ordner, const QString& datei)
{
    if (QDir(ordner).exists() && win::FileExistsNoCase(ordner, datei))
        return true;
    AddProtokollEntry(QStringLiteral("MDBA-Datenbank:  \"") + tabellenPfad(ordner, datei)
                          + QStringLiteral("\"  existiert nicht. Die Daten konnten nicht ausgewertet werden."),
                      true);
    return false;
}

// The file is optional: without it the function returns silently. The slot's list is replaced only
// after a successful read.
void TKRMultiDBA::LoadMDBAEreignistexte(int n, const QString& ordner)
{
    const QString pfad = win::FindFileNoCase(ordner, QStringLiteral("Ereignistext.dat"));
    if (pfad.isEmpty())
        return;
    // Read only: the other database's file keeps its attributes.
    bool ok = false;
    QStringList liste = ReadListFile(pfad, &ok);
    if (!ok) {
        ui::MessageDlg(FehlercodeText(7705, QStringLiteral("Fehler beim Laden der Liste ") + pfad + QLatin1Char('.')),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    Listen.MDBAEreignistextListe[std::size_t(n)] = liste;
}

// Opens the event views of all date kinds on the folder. A view that fails is logged and the rest
// are still tried, but the result is then false and CollectMDBAEreignisse leaves out the folder's
// events altogether.
bool TKRMultiDBA::BuildMDBAEreignisVorschau(const QString& ordner)
{
    if (!KRDetail || !TabelleDa(ordner, QStringLiteral("krdaten.db")))
        return false;
    bool ok = true;
    for (int art = 0; art < kDatumsArten; ++art) {
        for (int ansicht = R; ansicht <= V; ++ansicht) {
            db::Query& q = m_queries[art][ansicht];
            // Closed before the test below, so a skipped view holds no rows of an earlier folder
            // and counts as 0.
            q.Close();
            if ((ansicht == R && Vorausschau.TageR <= 0) || (ansicht == V && SuchTage.size() <= 1))
                continue;
            try {
                q.SetDatabaseName(ordner);
                q.SQL().SetLines(QStringList{KRDetail->SelectZeile(art)} + TKRDetail::VorschauBedingung(art, ansicht));
                q.Open();
            } catch (...) {
                oeffneFehler(ordner, QStringLiteral("krdaten.db"));
                ok = false;
            }
        }
    }
    return ok;
}

// Shared frame of the three builders below: checks that the table exists, then runs oeffnen. An
// exception ends here as a log entry and false.
bool TKRMultiDBA::OeffneVorschau(const QString& ordner, const QString& datei, const std::function<void()>& oeffnen)
{
    if (!TabelleDa(ordner, datei))
        return false;
    try {
        oeffnen();
    } catch (...) {
        oeffneFehler(ordner, datei);
        return false;
    }
    return true;
}

bool TKRMultiDBA::BuildMDBATerminVorschau(const QString& ordner, int n)
{
    // Without review days a null pointer is passed for the review view, and QTR stays closed.
    return OeffneVorschau(ordner, QStringLiteral("mvtermin.db"), [&] {
        OpenTerminViews(ordner, Vorausschau.TageR > 0 ? &QTR : nullptr, QTH, QTV,
                        MDBAVorausschau[std::size_t(n)].TerminDaten == 1);
    });
}

bool TKRMultiDBA::BuildMDBANoteVorschau(const QString& ordner, int n)
{
    return OeffneVorschau(ordner, QStringLiteral("mvnote.db"), [&] {
        OpenNoteViews(ordner, Vorausschau.TageR > 0 ? &QNoteR : nullptr, QNoteH, QNoteV,
                      MDBAVorausschau[std::size_t(n)].NoteDaten == 1);
    });
}

bool TKRMultiDBA::BuildMDBATaskVorschau(const QString& ordner, int n)
{
    return OeffneVorschau(ordner, QStringLiteral("mvtask.db"), [&] {
        OpenTaskViews(ordner, QTaskAll_1_MDBA, QTaskAll_2_MDBA, MDBAVorausschau[std::size_t(n)].TaskDaten == 1);
    });
}

// Collects the events of all folders, then the appointments and notes as well; tasks have their
// own entry point, CollectMDBAAufgaben.
void TKRMultiDBA::CollectMDBAEreignisse()
{
    if (!KRDetail)
        return;
    for (int n = 1; n <= kMDBAAnzahl; ++n) {
        const QString f = Ordner(n);
        if (f.isEmpty())
            continue;
        CloseAll();
        LoadMDBAEreignistexte(n, f);
        if (!BuildMDBAEreignisVorschau(f))
            continue;
        const TMDBAVorausschau& v = MDBAVorausschau[std::size_t(n)];
        for (int art = 0; art < kDatumsArten; ++art) {
            auto& q = m_queries[art];
            // The counts count every row, the switches only choose the lines.
            Gezaehlt(n, art, q[H].Active() ? q[H].RecordCount() : 0, q[V].Active() ? q[V].RecordCount() : 0);
            if (!v.FA[std::size_t(art)])
                continue;
            if (Vorausschau.TageR > 0)
                jedeZeile(q[R], [&] {
                    KRDetail->AddAdressZeile(q[R], art, TagAusNaechster(feldText(q[R], "Naechster"), true, true),
                                            Listen.RueckschauListe, n);
                });
            for (int ansicht : {H, V})
                jedeZeile(q[ansicht], [&] {
                    KRDetail->AddAdressZeile(q[ansicht], art,
                                            TagAusNaechster(feldText(q[ansicht], "Naechster"), false, false),
                                            Listen.UebersichtListe, n);
                });
        }
    }
    CollectMDBATermine();
    CollectMDBANotizen();
}

// What differs between appointments and notes, so that CollectMDBAVorschau can run both. The
// member pointers pick the builder, the slot's list switch and the line function.
struct TKRMultiDBA::TVorschauArt {
    int Code;
    const char* Fehler;
    bool (TKRMultiDBA::*Oeffnen)(const QString& ordner, int n);
    int Quelle; // of Gezaehlt: 8 appointments, 9 notes
    bool TMDBAVorausschau::*Auflisten;
    db::Query *R, *H, *V;
    int Leer; // TagAusNaechster's day of an empty date
    QString (TKRDetail::*Zeile)(db::DataSet& q, int tag, int dbNr);
};

// The appointments or notes of every further folder: their views opened,
// counted once per build, and listed when the slot says so.
void TKRMultiDBA::CollectMDBAVorschau(const TVorschauArt& a)
{
    if (!KRDetail)
        return;
    for (int n = 1; n <= kMDBAAnzahl; ++n) {
        const QString f = Ordner(n);
        if (f.isEmpty())
            continue;
        CloseAll();
        // Stays false when the builder fails or throws, so the views are read only after a
        // successful opening.
        bool gebaut = false;
        guarded(a.Code, QString::fromUtf8(a.Fehler), Report::Box, [&] { gebaut = (this->*a.Oeffnen)(f, n); });
        if (!gebaut)
            continue;
        // Counted before the switch is tested: a folder that is not listed still adds to the
        // totals.
        Gezaehlt(n, a.Quelle, a.H->RecordCount(), a.V->RecordCount());
        if (!(MDBAVorausschau[std::size_t(n)].*a.Auflisten))
            continue;
        // review chooses how Naechster is turned into a day: true for the review view, false for
        // the other two.
        const auto walk = [&](db::Query& q, bool review, QStringList& liste) {
            jedeZeile(q, [&] {
                const int tag = TagAusNaechster(feldText(q, "Naechster"), review, review, a.Leer);
                AddSortiert(liste, (KRDetail->*a.Zeile)(q, tag, n));
            });
        };
        if (Vorausschau.TageR > 0)
            walk(*a.R, true, Listen.RueckschauListe);
        walk(*a.H, false, Listen.UebersichtListe);
        walk(*a.V, false, Listen.UebersichtListe);
    }
}

void TKRMultiDBA::CollectMDBATermine()
{
    // A row with an empty date gets day -1 here, whereas notes use 0.
    CollectMDBAVorschau({27010, "Fehler beim Erstellen der Terminvorschau.", &TKRMultiDBA::BuildMDBATerminVorschau, 8,
                         &TMDBAVorausschau::TermineAuflisten, &QTR, &QTH, &QTV, -1, &TKRDetail::TerminZeile});
}

void TKRMultiDBA::CollectMDBANotizen()
{
    CollectMDBAVorschau({27015, "Fehler beim Anzeigen der Notizvorschau.", &TKRMultiDBA::BuildMDBANoteVorschau, 9,
                         &TMDBAVorausschau::NoteAuflisten, &QNoteR, &QNoteH, &QNoteV, 0, &TKRDetail::NotizZeile});
}

// Appends the tasks of each folder, first those of QTaskAll_1_MDBA, then those of QTaskAll_2_MDBA,
// in the order the views deliver them. Tasks do not enter the totals.
void TKRMultiDBA::CollectMDBAAufgaben()
{
    if (!KRDetail)
        return;
    for (int n = 1; n <= kMDBAAnzahl; ++n) {
        const QString f = Ordner(n);
        if (f.isEmpty())
            continue;
        CloseAll();
        bool gebaut = false;
        guarded(27020, QStringLiteral("Fehler beim Erstellen der Aufgabenvorschau_MultiDBA."), Report::Box,
                [&] { gebaut = BuildMDBATaskVorschau(f, n); });
        if (!gebaut || !MDBAVorausschau[std::size_t(n)].TaskAuflisten)
            continue;
        // Lines appended before an exception remain in the list, and the loop goes on with the
        // next folder.
        try {
            for (db::Query* q : {&QTaskAll_1_MDBA, &QTaskAll_2_MDBA})
                jedeZeile(*q, [&] { Listen.AufgabenListe << KRDetail->AufgabeZeile(*q, n); });
        } catch (...) {
            // The remaining lines of this database are missing; the others stay.
        }
    }
}
