/*
 * Sets, lifts and displays the search filter of the address list. Field and value come from two
 * combo boxes; SetSuchfilter turns them into a condition, puts it on the list's query and on
 * QPrint, and may change the sort order to suit. AufhebenSuchfilter switches the filter off on
 * both. The buttons take their state from FilterAktiv, so SetFilterButtons has to follow each
 * change of filter or value. The commands run their steps inside guarded, each with its own error
 * number, and a return in there leaves just the lambda.
 */
#include "core/SuchFilter.h"

#include <QAbstractButton>
#include <QComboBox>

#include <stdexcept>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/ExtrDB.h"
#include "core/ExtrWork.h"
#include "core/FilterAusdruck.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSpalten.h"
#include "mainwindow/AdressListe.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

// ---- Commands of the address list -------------------------------------------

bool TAdressListe::FilterAktiv() const
{
    // Both are needed: AufhebenSuchfilter switches Filtered off but leaves the filter text in the
    // query.
    return QMain().Filtered() && !QMain().Filter().isEmpty();
}

// An empty Value lifts the filter. If postPending() returns false, nothing is changed.
void TAdressListe::SetSuchfilter(const QString& Value, const QString& Caption)
{
    if (!postPending())
        return;
    db::Query& q = QMain();
    // The grid does not follow the steps in between; it is enabled on every way out.
    q.DisableControls();
    struct Freigabe {
        db::Query& q;
        ~Freigabe() { q.EnableControls(); }
    } freigabe{q};
    // Tested before anything is touched, so a filter already set stays in force.
    if (Value.size() > kMaxSuchwertLaenge) {
        ui::MessageDlg(QStringLiteral("Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."), ui::MsgKind::Error,
                       ui::BtnOk);
        return;
    }
    guarded(415, QStringLiteral("Fehler beim Setzen des Filters."), Report::LogAndBox, [&] {
        if (m_vtsAktiv)
            miVTSAufheben1Click();
        // The added comma lets an index of one field be split like a list: "name" becomes "name,".
        const QString fuehrend = FirstCommaItem(Sortierung.Index + QLatin1Char(','));
        QString sortFeld;
        if (Value.isEmpty()) {
            AufhebenSuchfilter();
            sortFeld = SuchfilterSortFeld(Caption);
        } else {
            const TSuchfilter f = SuchfilterBedingung(Value, Caption, win::Now().date());
            sortFeld = f.sortFeld;
            m_filterFeld = Caption;
            m_filterWert = Value;
            // QPrint gets the same condition, otherwise it would not be limited to the records the
            // list shows.
            q.SetFilter(f.filter);
            q.SetFiltered(true);
            m_krdb.QPrint.SetFilter(f.filter);
            m_krdb.QPrint.SetFiltered(true);
        }
        // Sorts again only if that changes something: when the index already leads with sortFeld,
        // in whatever case, and Sortierung is 1, the order stays.
        if (Sortierung.SetSortierungImSuchfilter && !sortFeld.isEmpty() &&
            (fuehrend.compare(sortFeld, Qt::CaseInsensitive) != 0 || Sortierung.Sortierung != 1)) {
            Sortierung.Index = sortFeld;
            Sortierung.Sortierung = 1;
            setAktNr(currentNr());
            SetSortierung(1, Sortierung.Index);
        }
        statusBar();
        SetFilterButtons();
        // Starts at the first match. This also holds for an empty Value, where AufhebenSuchfilter
        // has just gone back to the former record.
        if (q.Active())
            q.First();
        m_vtsAktiv = false;
        SetVTSButtons();
        SetGridHintIfShown();
    });
}

// Called directly, this keeps the user's place: the record number is read while the filter still
// holds and looked up again in the full list. An empty or closed query skips the lookup.
void TAdressListe::AufhebenSuchfilter()
{
    guarded(420, QStringLiteral("Fehler beim Aufheben der Filteranweisung."), Report::LogAndBox, [&] {
        db::Query& q = QMain();
        const int nr = currentNr();
        q.SetFiltered(false);
        m_krdb.QPrint.SetFiltered(false);
        statusBar();
        SetFilterButtons();
        if (q.Active() && !q.IsEmpty())
            q.Locate(QStringLiteral("nr"), nr);
        SetGridHintIfShown();
    });
}

void TAdressListe::SetFilterButtons()
{
    // The two buttons exclude each other: filtering needs a value and no active filter, undoing
    // needs an active one. A control that is not there is passed over.
    const bool filter = FilterAktiv();
    if (m_c.SPFiltern)
        m_c.SPFiltern->setEnabled(m_c.CBEdit2 && !m_c.CBEdit2->currentText().isEmpty() && !filter);
    if (m_c.SPUndoFiltern)
        m_c.SPUndoFiltern->setEnabled(filter);
}

void TAdressListe::SetFilterSortierButton()
{
    if (!m_c.SPFilterSortier)
        return;
    const bool an = Sortierung.SetSortierungImSuchfilter;
    m_c.SPFilterSortier->setChecked(an);
    m_c.SPFilterSortier->setToolTip(
        an ? QStringLiteral("Gedrückt = Benutzerdefinierte Sortierung beim Verwenden des Suchfilters anwenden")
           : QStringLiteral("Nicht gedrückt = Benutzerdefinierte Sortierung beim Verwenden des Suchfilters nicht anwenden"));
}

void TAdressListe::SPFilterSortierClick()
{
    guarded(425, QStringLiteral("Fehler beim Einstellen der Suchfilter-Sortierung."), Report::LogAndBox, [&] {
        // Without the button the option counts as off.
        Sortierung.SetSortierungImSuchfilter = m_c.SPFilterSortier && m_c.SPFilterSortier->isChecked();
        SetFilterSortierButton();
        const QString caption = m_c.CBFeld2 ? m_c.CBFeld2->currentText() : QString();
        const QString fuehrend = FirstCommaItem(Sortierung.Index + QLatin1Char(','));
        // The option alone does not sort: without an active filter it is merely stored for the
        // next SetSuchfilter.
        if (!Sortierung.SetSortierungImSuchfilter || !FilterAktiv() ||
            caption.compare(fuehrend, Qt::CaseInsensitive) == 0)
            return;
        const QString feld = IndexCaptionToFeldName(caption); // the field itself, also for a date
        if (feld.isEmpty())
            return;
        Sortierung.Index = feld;
        Sortierung.Sortierung = 1;
        setAktNr(currentNr());
        SetSortierung(1, Sortierung.Index);
    });
}

void TAdressListe::SPFilternClick()
{
    // A missing box counts as empty text, and without a value SetSuchfilter lifts the filter.
    SetSuchfilter(m_c.CBEdit2 ? m_c.CBEdit2->currentText() : QString(),
                  m_c.CBFeld2 ? m_c.CBFeld2->currentText() : QString());
}

void TAdressListe::CBEdit2Change()
{
    const QString feld = m_c.CBFeld2 ? m_c.CBFeld2->currentText() : QString();
    const QString wert = m_c.CBEdit2 ? m_c.CBEdit2->currentText() : QString();
    // A value without a field cannot form a condition, so either one being empty lifts the filter.
    if (!feld.isEmpty() && !wert.isEmpty())
        SetSuchfilter(wert, feld);
    else
        AufhebenSuchfilter();
    // Needed here too, since SetSuchfilter can return early, on a failed post or a value too long,
    // while the text that decides the button has changed.
    SetFilterButtons();
}

void TAdressListe::CBFeld2Change()
{
    guarded(600, QStringLiteral("Fehler beim zuweisen der Suchfilterwerte."), Report::LogAndBox, [&] {
        if (!m_c.CBFeld2 || !m_c.CBEdit2)
            return;
        QComboBox* box = m_c.CBEdit2;
        const QString feld = CaptionToFeldName(m_c.CBFeld2->currentText());
        // Filling the list sets no filter; a new list starts with an empty
        // value (Ja/Nein with "Ja"), a field without a list of its own keeps
        // list and value.
        const QSignalBlocker still(box);
        // The blocker lives to the end of the lambda, so clearing the text sends no signal from
        // the box either.
        if (FillSuchfilterWerte(box, feld) == TWerteListe::Gefuellt)
            box->setEditText(QString());
    });
}
