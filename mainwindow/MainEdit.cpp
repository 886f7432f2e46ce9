// Moving between addresses and changing them: navigator and its guard,
// New, Edit, Save, Cancel, Delete, the record mark and the undo of a field.
// While an address is edited the list shows input order, so a changed sort
// field never moves the record under the cursor.

#include "mainwindow/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/AdressBearbeitung.h"
#include "core/DateCalc.h"
#include "core/ExtrDB.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ModulEditor.h"
#include "mainwindow/AdressListe.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/Dialogs.h"

namespace {

// Moves the address window between records and takes a record from browsing into editing and back.
// Edit and New first keep the list's SQL, then requery in input order and only then open the
// record; RestoreMainSQL later puts the kept SQL back. Moves and New pass through
// DBNavMainBeforeAction, which writes a pending change first and can stop them. Silent aborts
// count as the user's decision to stay in the record, while other errors go on to the guarded
// block with its error number. The undo texts are taken while browsing and used during editing.
bool isSilentAbort(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const db::SilentAbort&) {
        return true;
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

int currentNr(db::Query& q)
{
    // An insert into an empty table still has a current record, so only an empty dataset outside
    // Insert gives 0. Callers test for nr > 0 before they locate.
    if (!q.Active() || (q.IsEmpty() && q.State() != db::DataSetState::Insert))
        return 0;
    return q.FieldByName(QStringLiteral("nr")).AsInteger();
}

} // namespace

// ---- Saved SQL and the sort ---------------------------------------------------

void TKR1F::SaveMainSQL()
{
    // Edit and New call this only while browsing. Once SwitchToInputOrder has changed the ORDER BY
    // line, a second save would overwrite the user's sort with the input order.
    guarded(325, QStringLiteral("Fehler beim Sichern der SQL-Anweisung."), Report::Box, [&] {
        if (db::Query* q = QMain())
            MainSQLKopie = q->SQL().Lines();
    });
}

void TKR1F::RestoreMainSQL()
{
    if (!RequeryOn)
        return;
    guarded(330, QStringLiteral("Fehler beim Wiederherstellen der SQL-Anweisung."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        // Without a saved copy the running query stays open and unchanged.
        if (!q || MainSQLKopie.isEmpty())
            return;
        // The query is left closed with the old SQL in place; opening it again is up to the
        // caller.
        q->Close();
        q->SQL().SetLines(MainSQLKopie);
    });
}

void TKR1F::SetSortierung(int modus, const QString& felder)
{
    if (modus == 1) { // a direct call names the sort it wants
        Sortierung.Sortierung = 1;
        Sortierung.Index = felder;
    }
    // Modes other than 1 leave the stored Sortierung as it was and only reach the list.
    if (m_adressListe)
        m_adressListe->SetSortierung(modus, felder);
    SetStatusBar();
}

void TKR1F::SwitchToInputOrder(int fehlercode)
{
    db::Query* q = QMain();
    if (!q)
        return;
    try {
        if (m_adressListe && m_adressListe->VTSAktiv()) {
            KRDB->OpenQMain();
            return;
        }
        const int zeile = q->SQL().IndexOfContaining(QStringLiteral("ORDER BY"));
        if (zeile < 0) {
            KRDB->OpenQMain();
            return;
        }
        // Reopening loses the position in the list, so a caller that needs the same record must
        // note its number before and locate it afterwards.
        q->Close();
        q->SQL().SetStrings(zeile, QStringLiteral("ORDER BY ") + SortFieldsToOrderBy(QStringLiteral("nr"), true));
        q->Open();
    } catch (...) {
        // The query may be closed at this point. It is opened again before the error is reported,
        // so the message does not appear over a window without data.
        KRDB->OpenQMain();
        ReportFehlercode(fehlercode, QStringLiteral("Fehler beim Erstellen der ORDER BY-Anweisung."),
                         Report::LogAndBox);
    }
}

// ---- The navigator ----------------------------------------------------------

bool TKR1F::DBNavMainBeforeAction(int button)
{
    db::Query* q = QMain();
    if (!q || !q->Active())
        return true;
    // Set before the Post below, and only for the save button; moves leave the flag alone.
    if (button == nbPost)
        AdrPostByUser = true;
    try {
        // A refused entry (a date that is none) keeps the record open.
        if (m_binding)
            m_binding->UpdateRecord();
        // A new record counts as pending even if nothing was typed, an edited one only after a
        // change. An untouched edit is therefore not posted here.
        const bool pending = q->State() == db::DataSetState::Insert ||
                             (q->State() == db::DataSetState::Edit && q->Modified());
        if (!pending)
            return true;
        q->Post();
    } catch (...) {
        // Real write errors travel on to the caller's guarded block, which knows the right error
        // number and text.
        if (!isSilentAbort(std::current_exception()))
            throw;
        // The user kept the record open (Cancel in the save question or a
        // refused check): the move does not happen.
        return button == nbPost;
    }
    return true;
}

void TKR1F::Bewegen(int button, int fehlercode, const QString& fehlertext)
{
    guarded(fehlercode, fehlertext, Report::Box, [&] {
        db::Query* q = QMain();
        // The guard runs before the query is tested, so a pending change is written before the
        // cursor moves away from its record.
        if (!DBNavMainBeforeAction(button) || !q)
            return;
        switch (button) {
        case nbFirst: q->First(); break;
        case nbPrior: q->Prior(); break;
        case nbNext: q->Next(); break;
        case nbLast: q->Last(); break;
        default: break;
        }
    });
    // Stands outside the guarded block, so the buttons are refreshed after a refused move as well.
    SetRecordControls();
}

void TKR1F::miFirstClick()
{
    Bewegen(nbFirst, 385, QStringLiteral("Fehler beim Einstellen des ersten Datensatzes."));
}

void TKR1F::miPriorClick()
{
    Bewegen(nbPrior, 390, QStringLiteral("Fehler beim Einstellen des vorhergehenden Datensatzes."));
}

void TKR1F::miNextClick()
{
    Bewegen(nbNext, 395, QStringLiteral("Fehler beim Einstellen des nächsten Datensatzes."));
}

void TKR1F::miLastClick()
{
    Bewegen(nbLast, 400, QStringLiteral("Fehler beim Einstellen des letzten Datensatzes."));
}

// ---- New, Edit, Save, Cancel, Delete -----------------------------------------

void TKR1F::miEditClick()
{
    // Without a sender the focus stays where the user is working; only the SPEdit button jumps to
    // the first field.
    miEditClickFrom(nullptr);
}

void TKR1F::miEditClickFrom(QObject* sender)
{
    guarded(365, QStringLiteral("Fehler beim Bearbeiten eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        if (!q || !q->Active())
            return;
        // Must be read before SwitchToInputOrder, which reopens the query and would leave another
        // record current.
        const int nr = currentNr(*q);
        const bool browsing = Browsing();
        if (browsing)
            SaveMainSQL();
        QWidget* focus = FocusedEditorControl();
        int start = 0;
        int length = 0;
        // The requery and the change to Edit can refresh the controls, so cursor and selection are
        // kept here and put back at the end.
        RememberSelection(focus, start, length);
        // On a record already being edited nothing is requeried. Other methods can thus call
        // miEditClick before each change without first asking for the state.
        if (browsing) {
            SwitchToInputOrder(360);
            if (nr > 0)
                q->Locate(QStringLiteral("nr"), nr);
            q->Edit();
            if (sender == SPEdit && PageControl1->currentWidget() == TabDaten)
                m_editor.Edit[1]->setFocus();
        }
        RestoreSelection(focus, start, length);
        SetRecordControls();
    });
}

void TKR1F::miInsertClick()
{
    guarded(340, QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        if (!q || !q->Active())
            return;
        ShowDataPage();
        // While another record is being edited the SQL is already in input order, and the copy
        // saved at its start must survive.
        if (Browsing())
            SaveMainSQL();
        if (!DBNavMainBeforeAction(nbNext))
            return; // the pending change stays; the user was asked and kept it
        SwitchToInputOrder(335);
        // Append comes last because the requery before it would end an insert that had already
        // begun.
        q->Append();
        m_editor.Edit[1]->setFocus();
        SetRecordControls();
    });
}

void TKR1F::miPostClick()
{
    guarded(355, QStringLiteral("Fehler beim Speichern."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        if (!q)
            return;
        QWidget* focus = FocusedEditorControl();
        int start = 0;
        int length = 0;
        RememberSelection(focus, start, length);
        // Marks the Post as asked for by the user. The flag is cleared on success, on failure and
        // when there was nothing to post, so that a later automatic save does not inherit it.
        AdrPostByUser = true;
        if (Editing()) {
            try {
                q->Post();
            } catch (...) {
                AdrPostByUser = false;
                // The module's own refusals have said what they had to say;
                // a failed write (locked table, full disk, read-only folder)
                // is an error the user must see, and the record stays open.
                if (!isSilentAbort(std::current_exception()))
                    throw;
            }
        }
        AdrPostByUser = false;
        RestoreSelection(focus, start, length);
    });
    SetRecordControls();
}

void TKR1F::miCancelClick()
{
    guarded(370, QStringLiteral("Fehler nach Abbrechen der Bearbeitung."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        if (!q || !q->Active())
            return;
        QWidget* focus = FocusedEditorControl();
        int start = 0;
        int length = 0;
        RememberSelection(focus, start, length);
        // Cancel drops the typed values and the controls show the stored ones again, hence the
        // selection is remembered before it and restored last.
        q->Cancel();
        SetRecordControls();
        RestoreSelection(focus, start, length);
    });
}

void TKR1F::miDeleteClick()
{
    guarded(350, QStringLiteral("Fehler beim Löschen."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        // A new record in an otherwise empty table may still be deleted, although the dataset can
        // report itself as empty.
        if (!q || !q->Active() || (q->IsEmpty() && q->State() != db::DataSetState::Insert))
            return;
        const QString name = KRDB->GetDatensatzName(*q);
        const int antwort = ui::MessageDlg(QStringLiteral("Datensatz  ") + name + QStringLiteral("  wirklich löschen?"),
                                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo);
        QCoreApplication::processEvents();
        if (antwort == ui::mrYes) {
            guarded(345, QStringLiteral("Fehler beim Löschen eines Datensatzes."), Report::Box, [&] {
                // Number and position are both taken before OpenQMain, since the reopened query no
                // longer stands on this record.
                const int nr = currentNr(*q);
                const int recNo = q->RecNo();
                SaveMainSQL();
                KRDB->OpenQMain();
                // The record is found again by its number. If it is not there, nothing is deleted
                // rather than whatever record happens to be current.
                if (nr > 0 && q->Locate(QStringLiteral("nr"), nr)) {
                    q->Delete();
                    // Keeps the cursor near the gap. Deleting record 5 of 5 leaves four, so min(5,
                    // 4) selects the new last one; deleting record 2 of 5 selects position 2,
                    // where the following record now stands.
                    if (recNo >= 1 && !q->IsEmpty())
                        q->SetRecNo(qMin(recNo, q->RecordCount()));
                }
            });
        }
        SetUndoArray();
        SetRecordControls();
    });
}

void TKR1F::EDBEdit1DblClick(QWidget* control)
{
    try {
        // Editing starts before the text is marked, because the requery could undo the marking.
        miEditClick();
        FeldTextMarkieren(control);
    } catch (...) {
        // A double click is a shortcut; it reports nothing.
    }
}

void TKR1F::pmiDatensatzmarkieren1Click()
{
    guarded(830, QStringLiteral("Fehler beim Setzen der Markierung."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        if (!q || !q->Active() || q->IsEmpty())
            return;
        // While browsing, the mark is switched and saved in one go. During an edit it joins the
        // pending change and is saved or cancelled with it.
        const bool sofortSpeichern = !Editing();
        if (sofortSpeichern)
            miEditClick();
        // Fetched only after miEditClick, as that may reopen the query and a field taken earlier
        // could belong to the old result.
        db::Field& mark = q->FieldByName(QStringLiteral("Mark"));
        mark.SetAsBoolean(!mark.AsBoolean());
        if (sofortSpeichern)
            miPostClick();
    });
}

// ---- Undo ----------------------------------------------------------------------

void TKR1F::SetUndoArray()
{
    guarded(135, QStringLiteral("Fehler in SetUndoArray."), Report::LogAndBox, [&] {
        db::Query* q = QMain();
        // Undo goes back to stored values, so the texts are not renewed while the user is typing.
        if (!q || q->State() != db::DataSetState::Browse)
            return;
        const bool leer = q->IsEmpty();
        for (TUndoFeld& u : UndoFelder) {
            QWidget* control = findChild<QWidget*>(u.ControlName);
            const QString feld = control ? control->property("dataField").toString() : QString();
            // The control's dataField property names its database field. If the control or the
            // field is missing, the old undo text stays.
            db::Field* f = feld.isEmpty() ? nullptr : q->FindField(feld);
            if (!f)
                continue;
            if (feld.compare(QStringLiteral("Namenstag"), Qt::CaseInsensitive) == 0) {
                // An empty name day is no base to go back to.
                if (!leer && !f->IsNull() && DateToSerial(f->AsDate()) > -658000 && !f->AsString().isEmpty())
                    u.UndoText = DateToStrDE(f->AsDate()).left(5);
                continue;
            }
            // On an empty table the undo text is cleared, so no value of an earlier record can
            // come back.
            u.UndoText = leer ? QString() : f->Text();
        }
    });
}

void TKR1F::miUndo1Click()
{
    guarded(405, QStringLiteral("Fehler in der Fuktion Rückgängig."), Report::LogAndBox, [&] {
        QWidget* focus = FocusedEditorControl();
        // First the control's own one-step undo.
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            edit->undo();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus))
            memo->undo();
        // Line edits and memos are done at this point. For a drop-down the focus helper returns
        // the box itself, not its inner edit, and the text kept by SetUndoArray is used.
        auto* combo = qobject_cast<QComboBox*>(focus);
        if (!combo)
            return;
        for (const TUndoFeld& u : UndoFelder) {
            if (u.ControlName != combo->objectName())
                continue;
            miEditClick();
            const QString feld = combo->property("dataField").toString();
            // The state is tested again because miEditClick can return without an edit. Box and
            // field are both set, so that screen and record agree.
            if (db::Query* q = QMain(); q && Editing()) {
                m_binding->SetControlText(combo, u.UndoText);
                q->FieldByName(feld).SetText(u.UndoText);
            }
            if (combo->lineEdit())
                combo->lineEdit()->selectAll();
            break;
        }
    });
    SetRecordControls();
}

// ---- Helpers of the editor ---------------------------------------------------

QWidget* TKR1F::FocusedEditorControl() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    if (m_editor.NrOf(focus))
        return focus;
    // In an editable drop-down the focus lies on its inner line edit, which has no number in the
    // editor; its parent box has one.
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()); combo && m_editor.NrOf(combo))
        return combo;
    return nullptr;
}

QString TKR1F::EditText(const QString& controlName)
{
    const QWidget* control = findChild<QWidget*>(controlName);
    // A control that does not exist gives the same empty string as an empty one.
    return control ? ui::DataBinding::ControlText(control) : QString();
}

void TKR1F::SetEditText(const QString& controlName, const QString& text)
{
    QWidget* control = findChild<QWidget*>(controlName);
    if (control && m_binding)
        m_binding->SetControlText(control, text);
}

void TKR1F::SetFieldFirstLetter(const QString& feldName, const QString& text)
{
    guarded(375, QStringLiteral("Fehler beim Zuweisen des ersten Buchstabens."), Report::Box, [&] {
        // Only the three listed kinds of field are capitalised, and the field name is compared
        // without regard to case. The text goes to the control, not directly to the query.
        for (const TAdressFeld& f : AdressFelder()) {
            if (f.Art != TEditArt::DropDown && f.Art != TEditArt::Simple && f.Art != TEditArt::Edit)
                continue;
            if (feldName.compare(QLatin1String(f.Feld), Qt::CaseInsensitive) != 0)
                continue;
            if (m_binding)
                m_binding->SetControlText(m_editor.Edit[f.Nr], CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
        }
    });
}
