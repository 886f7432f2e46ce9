/*
 * Carries out the sort commands of the address list. A command first changes the global
 * Sortierung, then stores the current record number with setAktNr and calls SetSortierung, which
 * rewrites the ORDER BY line of QMain, reopens it and returns to that record. The number must be
 * taken before SetSortierung, because that closes the query. Moving the sort columns is left to a
 * timer, which waits until no edit or database operation is running.
 */
#include "core/Sortierung.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QTimer>

#include <stdexcept>

#include "core/DaMoKR.h"
#include "core/ExtrDB.h"
#include "core/Fehlercode.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSpalten.h"
#include "mainwindow/AdressListe.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

// The sort commands of the address list; the rules are in core/Sortierung.

namespace {

// The hourglass for the length of a re-sort.
class Sanduhr {
public:
    // The cursor belongs to QApplication; under a plain QCoreApplication, as in a test without a
    // GUI, there is none to set. The destructor makes the same check, so each override is matched
    // by one restore.
    Sanduhr()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Sanduhr()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time when it is destroyed.
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

const QString kKeineSortierungFrage = QStringLiteral(
    "Die benutzerdefinierte Sortierung kann nicht gesetzt werden,\rda keine entsprechende Sortierreihenfolge "
    "definiert ist.\r\rMöchten Sie jetzt eine Sortierreihenfolge definieren?\r\rHINWEIS: Alternativ können Sie auch "
    "eine benutzerdefinierte,\rSortierung erstellen, indem Sie auf die jeweilige Feldbeschriftung\reines "
    "Eingabefeldes oder auf eine Spaltenüberschrift\rim Datengitter klicken.");
const QString kKeineSortierungFrageAlle = QStringLiteral(
    "Die benutzerdefinierte Sortierung kann nicht gesetzt werden,\rda keine entsprechende Sortierreihenfolge "
    "definiert ist.\r\rMöchten Sie jetzt eine Sortierreihenfolge definieren?\r\rHINWEIS:\rAlternativ können Sie "
    "auch eine benutzerdefinierte Sortierung\rerstellen, indem Sie auf die jeweilige Feldbeschriftung eines\r"
    "Eingabefeldes oder auf eine Spaltenüberschrift im Datengitter\rklicken.");

} // namespace

void TAdressListe::SetSortierung(int Mode, const QString& Fields)
{
    // With RequeryOn off nothing is touched, SkipLocate included.
    if (!RequeryOn)
        return;
    Sanduhr sanduhr;
    // Pending changes have to be posted before the query is closed. After a refusal the query
    // stays open with its old order.
    if (!postPending())
        return;
    db::Query& q = QMain();
    try {
        // A user sort without fields becomes input order. A lone "," is what remains of an empty
        // field list, so the stored index is emptied too; an empty Fields leaves Sortierung.Index
        // as it is.
        if ((Fields.isEmpty() || Fields == QLatin1String(",")) && Mode == 1) {
            Mode = 0;
            Sortierung.Sortierung = 0;
            if (Fields == QLatin1String(","))
                Sortierung.Index.clear();
        }
        q.Close();
        // The second line passed is the input order, mode 0 ascending. On false the global state
        // is set to match that order, so that buttons, hint and columns do not claim a user sort.
        if (!SetzeOrderByZeile(q.SQL(), SortOrderByZeile(Mode, Fields, Sortierung.UpSortier),
                               SortOrderByZeile(0, QString(), true))) {
            Sortierung.UpSortier = true;
            Sortierung.Sortierung = 0;
        }
        // Reads the shown widths back before the columns are laid out anew, otherwise widths the
        // user has just dragged would be lost.
        m_grid.SetSpaltenGrundeinstellungen(true);
        // Starting a running timer begins its 50 ms again, so several sorts in quick succession
        // end in one column move.
        m_timerSetIndexSpalten->start();
        if (q.DatabaseName().isEmpty())
            q.SetDatabaseName(DBPath);
        q.Open();
        // The same record is found by its number, as its row has changed with the order.
        if (!Sortierung.SkipLocate && !q.IsEmpty())
            q.Locate(QStringLiteral("nr"), aktNr());
        // Holds for one re-sort; a caller that wants to skip again must set it again.
        Sortierung.SkipLocate = false;
        SetGridHintIfShown();
    } catch (...) {
        // State and statement are brought back to the default before the message appears, so the
        // list behind the box is open and usable.
        Sortierung.Sortierung = 0;
        Sortierung.Index.clear();
        Sortierung.UpSortier = true;
        m_krdb.OpenQMain();
        ReportFehlercode(255, QStringLiteral("Fehler beim Erstellen der Sortierung."), Report::LogAndBox);
        return;
    }
}

void TAdressListe::TimerSetIndexSpaltenTimer()
{
    // Columns are not moved under a record being edited or inserted, nor while a database
    // operation runs or field events are off. The timer keeps running in these cases.
    const db::DataSetState state = QMain().State();
    if (DBOperationActive || !FieldEventsActive || state == db::DataSetState::Edit ||
        state == db::DataSetState::Insert)
        return; // next tick
    guarded(260, QStringLiteral("Fehler beim Setzen der Spaltenpositionen."), Report::LogAndBox,
            [&] { m_grid.SetIndexSpalten(Sortierung.Index); });
    // Also reached after a reported error, so a failing move shows one message and not one every
    // 50 ms.
    m_timerSetIndexSpalten->stop();
}

void TAdressListe::miDefinieren1Click()
{
    guarded(250, QStringLiteral("Fehler beim Definieren der Sortierung."), Report::LogAndBox, [&] {
        if (!postPending())
            return;
        // A missing dialog hook counts as a cancelled dialog.
        Sortierung.DialogOK = m_hooks.DefiniereSortierung && m_hooks.DefiniereSortierung();
        if (!Sortierung.DialogOK)
            return;
        // The dialog may close with OK and no fields, which means input order.
        Sortierung.Sortierung = Sortierung.Index.isEmpty() ? 0 : 1;
        setAktNr(currentNr());
        SetSortierung(Sortierung.Sortierung, Sortierung.Index);
    });
}

void TAdressListe::miEingabereihenfolge1Click()
{
    guarded(270, QStringLiteral("Fehler beim Einstellen der Eingabereihenfolge."), Report::LogAndBox, [&] {
        if (!postPending())
            throw std::runtime_error("save refused"); // reported like an error
        // The index is kept, so that miBenutzerdefiniert1Click can return to the same user sort
        // without asking.
        Sortierung.Sortierung = 0;
        SetSortierung(0, Sortierung.Index);
    });
}

void TAdressListe::miBenutzerdefiniert1Click()
{
    guarded(275, QStringLiteral("Fehler beim Erstellen der benutzerdefinierten Sortierung."), Report::LogAndBox, [&] {
        // Set in advance and taken back to 0 in the branches that end without a sort definition.
        Sortierung.Sortierung = 1;
        if (Sortierung.Index.isEmpty() && !m_hooks.DefiniereSortierung) {
            // Without a sort editor the question would offer what cannot be done.
            Sortierung.Sortierung = 0;
            return;
        }
        if (Sortierung.Index.isEmpty()) {
            if (ui::MessageDlg(kKeineSortierungFrage, ui::MsgKind::Information, ui::BtnYes | ui::BtnNo) == ui::mrYes) {
                if (!postPending()) {
                    Sortierung.Sortierung = 0;
                    throw std::runtime_error("save refused");
                }
                // Re-sorts by itself when the dialog ends with OK, hence the return below without
                // another SetSortierung. If the index is still empty afterwards, the dialog was
                // cancelled or left without fields.
                miDefinieren1Click();
                if (Sortierung.Index.isEmpty())
                    Sortierung.Sortierung = 0;
            } else {
                Sortierung.Sortierung = 0;
            }
            return;
        }
        setAktNr(currentNr());
        SetSortierung(1, Sortierung.Index);
    });
}

void TAdressListe::DBGrid1TitleClick(int column)
{
    guarded(280, QStringLiteral("Fehler beim Erstellen der Sortierung aus dem Datengitter."), Report::LogAndBox, [&] {
        // With 5 columns, 0 to 4 are accepted; the header index is checked before ColumnAt uses
        // it.
        if (column < 0 || column >= m_grid.Grid().columnCount())
            return;
        const QString feld = IndexCaptionToFeldName(m_grid.Grid().ColumnAt(column).title);
        // False means the click leads to no sort, and the query is not reopened.
        if (!TitelKlickSortierung(Sortierung, feld))
            return;
        setAktNr(currentNr());
        SetSortierung(1, Sortierung.Index);
    });
}

void TAdressListe::SetSortierungAusPanel(const QString& feld, bool shift)
{
    const int code = shift ? 940 : 380;
    const QString text = shift ? QStringLiteral("Fehler beim Erweitern der benutzerdefinierten Sortierung.")
                               : QStringLiteral("Fehler beim Einstellen der Sortierung aus Beschriftungspanel.");
    guarded(code, text, Report::LogAndBox, [&] {
        if (feld.isEmpty())
            return;
        // At the maximum number of sort fields the user is told so and the list keeps its order
        // without a re-query.
        if (PanelKlickSortierung(Sortierung, feld, shift) == TPanelSortierung::MaximumErreicht) {
            ui::MessageDlg(MaximumSortFelderText(), ui::MsgKind::Information, ui::BtnOk);
            return;
        }
        setAktNr(currentNr());
        SetSortierung(1, Sortierung.Index);
    });
}

// Lifts all three narrowings and then sorts. The search filter needs its own step, since it is a
// dataset filter and would survive OpenQMain. With Mode 1 and no index the user is asked for a
// definition; answering no gives input order.
void TAdressListe::ShowAllAddresses(int Mode)
{
    guarded(450, QStringLiteral("Fehler beim Anzeigen aller Adressen."), Report::LogAndBox, [&] {
        if (!postPending())
            return;
        SuchergebnisText.clear();
        if (m_hooks.ResetSuchJahr)
            m_hooks.ResetSuchJahr();
        m_vtsAktiv = false;
        m_suchassistentAktiv = false;
        SetVTSButtons();
        m_krdb.OpenQMain();
        AufhebenSuchfilter();
        Sortierung.Sortierung = Mode;
        // After showing all addresses the list is not to jump back to the former record.
        Sortierung.SkipLocate = true;
        if (Mode == 1 && Sortierung.Index.isEmpty()) {
            if (ui::MessageDlg(kKeineSortierungFrageAlle, ui::MsgKind::Information, ui::BtnYes | ui::BtnNo) ==
                ui::mrYes) {
                miDefinieren1Click();
                if (Sortierung.Index.isEmpty())
                    Sortierung.Sortierung = 0;
            } else {
                Sortierung.Sortierung = 0;
            }
        }
        setAktNr(currentNr());
        Sortierung.SkipLocate = true; // the definition may have re-sorted already
        // Takes the mode from the global state and not from Mode, because the question above may
        // have turned 1 into 0.
        SetSortierung(Sortierung.Sortierung, Sortierung.Index);
        // SetSortierung can return early without clearing the flag, when RequeryOn is off or the
        // post is refused. Left set, it would make the next ordinary sort lose its record.
        Sortierung.SkipLocate = false;
        SetFilterSortierButton();
        if (m_hooks.SetUndoArray)
            m_hooks.SetUndoArray();
    });
}

void TAdressListe::miInEingabereihenfolge1Click()
{
    // The data page is brought up first, before any message box of ShowAllAddresses can appear.
    if (m_hooks.ShowDataPage)
        m_hooks.ShowDataPage();
    ShowAllAddresses(0);
}

void TAdressListe::miAlleBenutzerdefiniert1Click()
{
    if (m_hooks.ShowDataPage)
        m_hooks.ShowDataPage();
    ShowAllAddresses(1);
}
