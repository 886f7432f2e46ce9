/*
 * Carries the series commands of the appointment window from choosing a rule to writing or
 * deleting the rows. Creating and editing both put a template row into entry and open the
 * generator, whose result is kept in the window's fields; once the template is posted, the hook
 * finds SerieSpeichern set and has the further rows written. SerienTerminModus links these steps:
 * 2 rewrites an existing series, other values add rows. One state object serves the open window,
 * and its exception days are exchanged with the global Ausnahmezeiten around each dialog. Commands
 * that narrow the list to one series save its SQL first.
 */
#include "appointments/TerminSerienBefehle.h"

#include <QApplication>
#include <QPointer>

#include "appointments/SerienTerminForm.h"
#include "appointments/TerminForm.h"
#include "appointments/TerminSerie.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/MV_Dlgs.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

using db::Query;

namespace {

// Becomes null when the window is destroyed, so a later window at the same address still counts as
// a new one and gets a fresh state.
QPointer<TTerminF> g_fenster;
TSerienZustand g_zustand;

void Info(const QString& text)
{
    ui::dialogs().message(ui::MsgKind::Information, ui::MsgKindTitle(ui::MsgKind::Information), text, ui::BtnOk);
}

// Shows only the rows of one series in the window's list.
void ZeigeSerie(Query& q, int serie, const QDateTime& erf)
{
    // Number and creation time are passed in by value because the row they come from is gone once
    // the query closes.
    q.Close();
    q.SQL().SetLines({QStringLiteral("SELECT * FROM mvtermin.db"), QStringLiteral("WHERE"),
                      QStringLiteral("(tseriennr = :serie)"), QStringLiteral("AND (erfdat = :erf)"),
                      QStringLiteral("ORDER BY nr")});
    q.SetParam(QStringLiteral("serie"), serie);
    q.SetParam(QStringLiteral("erf"), erf);
    q.Open();
    // The row with the lowest Nr becomes current; editing a series then uses this row as its
    // template, whichever row was selected before.
    q.First();
}

// Undoes ZeigeSerie and returns to row nr; SaveSQL must have run before. With nr = 0, when no row
// had been read yet, the cursor is left where the list opens.
void ListeZurueck(TTerminF& f, int nr)
{
    Query& q = f.Modul().QTermin;
    if (q.Active() && !q.Editing())
        f.ClearSuchfilter();
    f.RestoreSQL();
    if (!q.Active())
        q.Open();
    if (nr > 0)
        q.Locate(QStringLiteral("Nr"), nr);
}

}  // namespace

// Starts over when another window asks, otherwise hands out the same object. The exception days
// are reloaded from the global on each call, so a change made to the state alone is lost unless
// the caller writes it back.
TSerienZustand& SerienZustand(TTerminF& fenster)
{
    if (g_fenster != &fenster) {
        g_fenster = &fenster;
        g_zustand = TSerienZustand();
    }
    g_zustand.Ausnahmezeiten = Ausnahmezeiten;
    return g_zustand;
}

void TerminSerienBefehl(TTerminF& f, bool neu)
{
    if (f.SerieSpeichern)
        SchreibeTerminSerie(f);
    else if (neu)
        miNeuerSerientermin1Click(f);
    else
        miSerientyp1Click(f);
}

// Opens the generator and takes its results into the window. The dates go straight into
// SerienTermine, while the packed rule and the ID choice are taken only from a confirmed series.
void miSerientyp1Click(TTerminF& f)
{
    TSerienZustand& z = SerienZustand(f);
    z.SerienTerminModus = f.SerienTerminModus;
    // Without a confirmed series the ID choice falls back to false, so one left over from an
    // earlier rule does not carry on.
    z.Regel.SerieMitTID = z.SerieBestaetigt && z.Regel.SerieMitTID;
    const QDate vorlage = f.Modul().QTermin.FieldByName(QStringLiteral("TerminDat")).AsDateTime().date();
    TKRTermin& modul = f.Modul();
    const bool termine = OeffneSerienGenerator(&f, z, f.SerienTermine, vorlage.isValid() ? vorlage : QDate::currentDate(),
                                               [&modul](const QString& id) { return modul.TerminIDExists(id, -1); });
    // Written back whether or not the series was confirmed, because the next SerienZustand call
    // would replace the state's copy.
    Ausnahmezeiten = z.Ausnahmezeiten;
    if (z.SerieBestaetigt) {
        f.STSettings = SaveSTSettings(z.Regel);
        f.SerieMitTID = z.Regel.SerieMitTID;
    }
    if (termine)
        f.SetStatusBar();
}

void miNeuerSerientermin1Click(TTerminF& f)
{
    guarded(5495, QStringLiteral("Fehler beim Erstellen des neuen Serientermins."), Report::LogAndBox, [&] {
        Query& q = f.Modul().QTermin;
        // An entry in progress is posted before the new row begins. An edit without changes needs
        // no post.
        if (q.State() == db::DataSetState::Insert || (q.State() == db::DataSetState::Edit && q.Modified())) {
            f.miPostClick();
            if (q.Editing())
                return;  // the post was refused
        }
        // The number shown while entering; the post takes the final one.
        f.SerienNr = NaechsteSerienNr(DBPath);
        // Set before the generator opens, which gets the mode through the state. Any value but 2
        // makes SchreibeTerminSerie append rows.
        f.SerienTerminModus = 1;
        f.miInsertClick();
        // The generator only makes sense on a row being entered; if the insert did not start,
        // nothing more happens.
        if (q.Editing()) {
            q.FieldByName(QStringLiteral("TSerie")).SetAsBoolean(true);
            f.SetSerientypEnabled(true);
            miSerientyp1Click(f);
            SaveTerminChanges();
        }
    });
}

// Needs the list to stand on the posted template, whose Nr is read from the current row. The lists
// and previews are rebuilt only after the rows are written.
void SchreibeTerminSerie(TTerminF& f)
{
    if (!f.SerieSpeichern)
        return;
    guarded(5160, QStringLiteral("Fehler beim Erstellen der Terminserie."), Report::LogAndBox, [&] {
        Query& q = f.Modul().QTermin;
        TSerienSchreibung a;
        a.Ordner = DBPath;
        a.VorlageNr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
        a.Termine = f.SerienTermine;
        a.Bearbeiten = f.SerienTerminModus == 2;
        a.MitTID = f.SerieMitTID;
        // Kept because the field is reset next, while the note further down still depends on the
        // mode.
        const int modus = f.SerienTerminModus;
        // Edit mode lasts for one write: a later save of any row is a plain save.
        f.SerienTerminModus = 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on every way out of the block, also when CreateTerminSerie throws.
        struct Zurueck {
            ~Zurueck() { QApplication::restoreOverrideCursor(); }
        } zurueck;
        const TSerienSchreibErgebnis e = CreateTerminSerie(a);
        // The rows were written through other queries, so the list is read again and then put back
        // on the template.
        q.Refresh();
        q.Locate(QStringLiteral("Nr"), a.VorlageNr);
        f.Modul().BuildTerminVorschau();
        f.Modul().BuildMonatsTermine();
        // Written: nothing is left to create, also while the note says so.
        f.SerieSpeichern = false;
        f.SerienTermine.clear();
        f.SetStatusBar();
        // Only a new series gets the note. Ten dates of which two fail give 7 rows written, so the
        // note says 8 and the next message reports 2.
        if (modus != 2 && a.Termine.size() > 1)
            Info(SerieErstelltMeldung(e.Geschrieben + 1));
        if (e.Fehlgeschlagen > 0)
            ReportFehlercode(5160,
                             QStringLiteral("%1 Termine der Serie konnten nicht gespeichert werden.").arg(e.Fehlgeschlagen),
                             Report::Box);
    });
    f.SetControlStates();
}

// Narrows the list to the selected row's series, loads the stored rule and reopens the generator
// on the first row. Posting that row later rewrites the others.
void miSerienterminbearbeiten1Click(TTerminF& f)
{
    TSerienZustand& z = SerienZustand(f);
    Query& q = f.Modul().QTermin;
    try {
        f.ClearSuchfilter();
        const int serie = q.FieldByName(QStringLiteral("TSerienNr")).AsInteger();
        const QDateTime erf = q.FieldByName(QStringLiteral("ERFDAT")).AsDateTime();
        if (serie <= 0) {
            Info(QStringLiteral("Der zu bearbeitende Termin ist kein Serientermin."));
            if (!q.Editing() && q.Eof())
                f.ClearSuchfilter();
            return;
        }
        f.SerienNr = serie;
        f.SaveSQL();
        ZeigeSerie(q, serie, erf);
        const QString st = q.FieldByName(QStringLiteral("STSettings")).AsString();
        if (!st.isEmpty()) {
            // Neither failure ends the command: after the message the generator still opens.
            switch (LoadSTSettings(st, z.Regel)) {
            case STLadeErgebnis::Ok:
                // Lets miSerientyp1Click keep the ID choice just loaded with the rule.
                z.SerieBestaetigt = true;
                break;
            case STLadeErgebnis::FalscheVersion:
                Info(QStringLiteral("Die Serientermin-Einstellungen entsprechen nicht der aktuellen Definition."));
                break;
            case STLadeErgebnis::Fehler:
                ProtokollMessageDlg(FehlercodeText(5505, QStringLiteral("Fehler beim Auflösen der Serientermineinstellungen.")),
                                    ui::MsgKind::Error, ui::BtnOk, 0);
                break;
            }
        }
        f.SerienTerminModus = 2;
        f.miEditClick();
        q.FieldByName(QStringLiteral("TSerie")).SetAsBoolean(true);
        f.SetSerientypEnabled(true);
        miSerientyp1Click(f);
    } catch (const std::exception&) {
        z.SerieBestaetigt = false;
    }
}

// Shows the series, asks, and deletes all its rows including the template. Any answer but yes
// brings back the former list and row.
void miSerienterminloeschen1Click(TTerminF& f)
{
    Query& q = f.Modul().QTermin;
    // Declared outside the guarded block so the last step can still find the row after an
    // exception.
    int nr = 0;
    guarded(5390, QStringLiteral("Der Serientermin konnte nicht gelöscht werden."), Report::LogAndBox, [&] {
        f.ClearSuchfilter();
        f.SaveSQL();
        nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
        const int serie = q.FieldByName(QStringLiteral("TSerienNr")).AsInteger();
        const QDateTime erf = q.FieldByName(QStringLiteral("ERFDAT")).AsDateTime();
        const QString titel = q.FieldByName(QStringLiteral("TerminArt")).AsString();
        if (serie < 1) {
            Info(QStringLiteral("Der zu bearbeitende Termin ist kein Serientermin."));
            ListeZurueck(f, nr);
            return;
        }
        f.SerienNr = serie;
        ZeigeSerie(q, serie, erf);
        if (MessageDlg(QStringLiteral("Möchten Sie den Serientermin %1 wirklich löschen?").arg(titel),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
            != ui::mrYes) {
            ListeZurueck(f, nr);
            return;
        }
        q.Close();
        int geloescht = 0;
        try {
            // Both conditions are needed: the number alone could also match a series created at
            // another time.
            Query loeschen;
            loeschen.SetDatabaseName(DBPath);
            loeschen.SQL().SetLines({QStringLiteral("DELETE FROM mvtermin.db"), QStringLiteral("WHERE TSerienNr = :serie"),
                                     QStringLiteral("AND ERFDAT = :erf")});
            loeschen.SetParam(QStringLiteral("serie"), serie);
            loeschen.SetParam(QStringLiteral("erf"), erf);
            loeschen.ExecSQL();
            geloescht = loeschen.RowsAffected();
        } catch (const std::exception&) {
            ProtokollMessageDlg(FehlercodeText(5390, QStringLiteral("Der Serientermin konnte nicht gelöscht werden.")),
                                ui::MsgKind::Error, ui::BtnOk, 0);
        }
        f.Modul().BuildTerminVorschau();
        f.Modul().BuildMonatsTermine();
        f.RestoreSQL();
        if (!q.Active())
            q.Open();
        Info(QStringLiteral("Der Serientermin %1 mit %2 Einträgen wurde aus der Termin-Datenbank gelöscht.")
                 .arg(titel, QString::number(geloescht)));
        f.SetUndoArrayTermin();
    });
    // Reached with a closed list when the block above was cut short; the window then gets its
    // former list back.
    if (!q.Active())
        ListeZurueck(f, nr);
}

// Confirmed exception days go to the global; otherwise the next SerienZustand call reloads the old
// ones.
void miTerminAusnahmen1Click(TTerminF& f)
{
    TSerienZustand& z = SerienZustand(f);
    if (EditAusnahmezeiten(&f, z))
        Ausnahmezeiten = z.Ausnahmezeiten;
}

void miFeiertagsausnahmen1Click(TTerminF& f)
{
    EditFeiertagsausnahmen(&f, SerienZustand(f));
}
