#include "tasksnotes/TaskNoteForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/DaMoTermin.h"
#include "core/Fehlercode.h"
#include "core/IndexCaption.h"
#include "core/ModulEditor.h"
#include "core/ModulGrid.h"
#include "core/TerminListenU.h"
#include "core/TerminZusatzU.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "tasksnotes/TaskNoteBefehle.h"

namespace {
using db::DataSetState;
using E = TTaskNoteEditArt;
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");
} // namespace

TTaskNoteF::TTaskNoteF(QWidget* parent, TKRTermin& modul, const TTaskNoteArt& art)
    : QDialog(parent)
    , m_modul(modul)
    , m_art(art)
{
    setObjectName(art.FormName);
    *art.FirstPostPending = *art.EventsOn = *art.ChangeEventsOn = *art.CancelRefreshOn = true;
    *art.PostByUser = *art.ReorgRunning = false;

    TModulEditor::Art e;
    e.Query = &art.Query(modul);
    e.Print = &art.Print(modul);
    e.Sortierung = art.Sortierung;
    e.Liste = &art.Liste;
    e.FirstPostPending = art.FirstPostPending;
    e.EventsOn = art.EventsOn;
    e.ReorgRunning = art.ReorgRunning;
    e.PostByUser = art.PostByUser;
    e.OpenQuery = [this] { m_art.OpenQuery(m_modul); };
    e.IndexToCaption = [this](const QString& index) { return ModulIndexToCaption(index, *m_art.IndexFelder); };
    e.FilterFeld = [this](const QString& caption) { return m_art.FilterFeld(caption); };
    m_editor = std::make_unique<TModulEditor>(std::move(e));
    m_editor->BeginEdit = [this] { miEditClick(); };

    // A failure while building is logged, and the window opens with what was set up.
    guarded(m_art.Kind == 2 ? 11010 : 12010, QStringLiteral("Fehler beim Erzeugen des Formulars."), Report::Log, [&] {
        buildForm();
        m_art.GridFelder->resize(m_listModel->Columns().size());
        m_grid = std::make_unique<TModulGrid>(*m_listModel, *m_art.GridFelder,
                                              [this](const QString& feld) { return m_art.Caption(feld); });
        m_editor->OnResetGridColumns = [this] { m_grid->ResetGridColumns(true); };
        m_art.Sortierung->SkipRelocate = true;
        WireTaskNoteBefehle(*this);
    });
    *m_art.Fenster = this;
}

TTaskNoteF::~TTaskNoteF()
{
    if (*m_art.Fenster == this)
        *m_art.Fenster = nullptr;
    m_art.Verwaltung->Aktiv = false;
}

db::Query& TTaskNoteF::Q() const
{
    return m_art.Query(m_modul);
}

QWidget* TTaskNoteF::fokus() const
{
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    if (w && qobject_cast<QDateEdit*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

int TTaskNoteF::editVonPicker(int nr) const
{
    for (int n = 1; n <= m_art.EditCount; ++n)
        if (m_art.Edits[size_t(n)].Datumwahl == nr)
            return n;
    return 0;
}

void TTaskNoteF::buildForm()
{
    setWindowTitle(m_art.Marke);
    resize(950, 700);
    auto* haupt = new QVBoxLayout(this);

    auto* nav = new QHBoxLayout;
    const auto knopf = [&](const char* name, const char* text, std::function<void()> slot) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, std::move(slot));
        nav->addWidget(b);
    };
    knopf("DBNavFirst", "|<", [this] { miFirstClick(); });
    knopf("DBNavPrior", "<", [this] { miPriorClick(); });
    knopf("DBNavNext", ">", [this] { miNextClick(); });
    knopf("DBNavLast", ">|", [this] { miLastClick(); });
    knopf("SPInsert", "   &Neu   ", [this] { miInsertClick(); });
    knopf("SPEdit", " &Bearbeiten", [this] {
        miEditClick();
        edit(1)->setFocus();
    });
    knopf("SPPost", " &Speichern", [this] { miPostClick(); });
    knopf("SPDelete", " &Löschen ", [this] { miDeleteClick(); });
    knopf("SPCancel", "&Abbrechen", [this] { miCancelClick(); });
    haupt->addLayout(nav);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_listModel = new ui::DataSetModel(Q(), this);
    std::vector<ui::DataSetModel::Column> spalten;
    for (const TTaskNoteSpalte& s : m_art.Spalten) {
        ui::DataSetModel::Column c;
        c.field = s.Feld;
        c.title = s.Titel;
        c.width = s.Breite;
        spalten.push_back(c);
    }
    m_listModel->SetColumns(std::move(spalten));
    DBGrid1 = MakeModulListGrid(split, *m_listModel);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                db::Query& q = Q();
                if (!q.Active() || !current.isValid() || current.row() == q.CurrentRow())
                    return;
                // A click in the list moves like the navigator does.
                if (!DBNavBeforeAction(true)) {
                    DBGrid1->setCurrentIndex(m_listModel->index(q.CurrentRow(), current.column()));
                    return;
                }
                try {
                    q.SetRecNo(current.row() + 1);
                } catch (const std::exception&) {
                }
                SetControlStates();
            });

    auto* panel = new QWidget(split);
    panel->setObjectName(QStringLiteral("PanelEdit"));
    auto* grid = new QGridLayout(panel);
    m_edits.assign(size_t(m_art.EditCount) + 1, nullptr);
    m_panels.assign(size_t(m_art.EditCount) + 1, nullptr);
    int zeile = 0;
    for (int n = 1; n <= m_art.EditCount; ++n) {
        const TTaskNoteEdit& d = m_art.Edits[size_t(n)];
        auto* label = new QLabel(d.Caption, panel);
        label->setObjectName(QStringLiteral("BPanel%1").arg(n));
        label->setFrameShape(QFrame::Panel);
        m_panels[size_t(n)] = label;
        QWidget* w = nullptr;
        switch (d.Art) {
        case E::Combo:
        case E::Liste: {
            auto* c = new QComboBox(panel);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
            if (d.Art == E::Liste)
                c->lineEdit()->setReadOnly(true);
            c->lineEdit()->installEventFilter(this);
            w = c;
            break;
        }
        case E::Datum:
            w = new QLineEdit(panel);
            break;
        case E::Memo:
            w = new QPlainTextEdit(panel);
            break;
        case E::Check:
            w = new QCheckBox(panel);
            break;
        case E::Unsichtbar:
            w = new QWidget(panel);
            break;
        }
        w->setObjectName(QStringLiteral("EDBEdit%1").arg(n));
        w->installEventFilter(this);
        m_edits[size_t(n)] = w;
        if (d.Art == E::Unsichtbar) {
            // Kept for the numbering of the design; never shown.
            w->setVisible(false);
            label->setVisible(false);
            continue;
        }
        grid->addWidget(label, zeile, 0);
        grid->addWidget(w, zeile, 1, 1, d.Datumwahl ? 1 : 2);
        if (d.Datumwahl) {
            auto* dtp = new QDateEdit(panel);
            dtp->setObjectName(QStringLiteral("DTP%1").arg(d.Datumwahl));
            dtp->setDisplayFormat(kDatumFormat);
            dtp->setCalendarPopup(true);
            dtp->installEventFilter(this);
            connect(dtp, &QDateEdit::dateChanged, this, [this, nr = d.Datumwahl] { DTPChange(nr); });
            (d.Datumwahl == 1 ? DTP1 : DTP2) = dtp;
            grid->addWidget(dtp, zeile, 2);
        }
        ++zeile;
        m_editor->AddEditControl(w, nullptr, d.Art == E::Check);
    }
    for (QDateEdit* d : {DTP1, DTP2})
        if (d)
            m_editor->AddEditControl(d);
    split->addWidget(DBGrid1);
    split->addWidget(panel);
    split->setStretchFactor(0, 1);
    haupt->addWidget(split, 1);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel(bar);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(m_status[i]);
    }
    haupt->addWidget(bar);
    bindControls();
}

void TTaskNoteF::bindControls()
{
    m_binding = new ui::DataBinding(Q(), this);
    for (int n = 1; n <= m_art.EditCount; ++n) {
        const TTaskNoteEdit& d = m_art.Edits[size_t(n)];
        if (d.Art != E::Unsichtbar)
            m_binding->Bind(edit(n), d.Feld);
    }
    m_binding->OnBeginEdit = [this](QWidget*) { miEditClick(); };
    m_binding->OnChange = [this](QWidget*) { SetStatusBar(); };
    m_binding->OnWriteError = [](QWidget*, const QString& error) {
        ui::MessageDlg(error, ui::MsgKind::Error, ui::BtnOk);
    };
    // Undo array in component order: combo boxes, then the date pickers.
    for (int n = 1; n <= m_art.EditCount; ++n) {
        auto* c = qobject_cast<QComboBox*>(edit(n));
        if (!c)
            continue;
        m_editor->AddUndo(c, [c] { return c->currentText(); }, [this, c, n](const QString& v) {
            Q().FieldByName(m_art.Edits[size_t(n)].Feld).SetAsString(v);
            m_binding->Refresh();
            c->lineEdit()->selectAll();
        });
    }
    for (int nr : {1, 2}) {
        QDateEdit* d = picker(nr);
        if (!d)
            continue;
        // Undo puts the kept date back into the picker and so into its field.
        m_editor->AddUndo(d, [d] { return d->date().toString(kDatumFormat); }, [this, d, nr](const QString& v) {
            d->setDate(QDate::fromString(v, kDatumFormat));
            DTPChange(nr);
        });
    }
}

void TTaskNoteF::fillPickers()
{
    db::Query& q = Q();
    for (int nr : {1, 2}) {
        QDateEdit* d = picker(nr);
        const int n = editVonPicker(nr);
        if (!d || !n)
            continue;
        QDate datum = win::Today();
        if (q.Active() && !q.IsEmpty()) {
            const db::Field& f = q.FieldByName(m_art.Edits[size_t(n)].Feld);
            if (!f.IsNull())
                datum = f.AsDateTime().date();
        }
        const QSignalBlocker block(d);
        d->setDate(datum);
    }
}

void TTaskNoteF::DTPChange(int nr)
{
    if (!*m_art.ChangeEventsOn)
        return;
    guarded(m_art.Kind == 2 ? 11200 : 12190, QStringLiteral("Fehler in DTP%1Change.").arg(nr), Report::Box, [&] {
        const int n = editVonPicker(nr);
        if (!n)
            return;
        // Starting the edit refills the pickers from the record: keep the pick.
        const QDate datum = picker(nr)->date();
        if (!m_editor->Bearbeitet())
            miEditClick();
        if (!m_editor->Bearbeitet())
            return;
        {
            const QSignalBlocker block(picker(nr));
            picker(nr)->setDate(datum);
        }
        Q().FieldByName(m_art.Edits[size_t(n)].Feld).SetAsDateTime(QDateTime(datum, QTime(0, 0)));
        m_binding->Refresh();
        SetControlStates();
    });
}

// ---- Showing and closing

void TTaskNoteF::FormShow()
{
    // A failure here is logged; the window opens with what was set up.
    guarded(m_art.Kind == 2 ? 11015 : 12015, QStringLiteral("Fehler beim Anzeigen des Formulars."), Report::Log, [&] {
        m_grid->ResetGridColumns(false);
        if (m_art.Kind == 2)
            BuildTaskIndexFelder();
        else
            BuildNoteIndexFelder();
        m_art.Verwaltung->Aktiv = true;
        if (m_art.Kind == 2) {
            m_modul.UpdateTaskFormControls();
            ResetTaskListPrint();
        } else {
            m_modul.UpdateNoteFormControls();
            ResetNoteListPrint();
        }
        m_editor->SaveSQL();
        m_editor->AktNr = m_editor->CurrentNr();
        if (m_art.Sortierung->StartSortierung == 0)
            m_art.Sortierung->Sortierung = 0;
        SetSortierung(m_art.Sortierung->Sortierung, m_art.Sortierung->Index);
        m_art.Sortierung->SkipRelocate = false;
        if (Q().Active())
            Q().First();
        setWindowTitle(m_art.Marke + QStringLiteral("  -  [ ") + DBPath + QStringLiteral(" ]"));
        SetUndoArray();
        SetControlStates();
        if (m_art.Verwaltung->GotoNr > 0) {
            m_editor->AktNr = m_art.Verwaltung->GotoNr;
            Q().Locate(QStringLiteral("nr"), m_art.Verwaltung->GotoNr);
            m_art.Verwaltung->GotoNr = 0;
        }
    });
    m_shown = true;
}

bool TTaskNoteF::FormCloseQuery()
{
    TSanduhr sanduhr;
    db::Query& q = Q();
    if (q.State() == DataSetState::Insert ||
        (q.State() == DataSetState::Edit && (q.Modified() || m_binding->Modified()))) {
        try {
            if (!m_editor->PostPending())
                return false; // refused: the window stays open with the record
        } catch (const std::exception&) {
            // A locked table or a full disk: the record stays in edit state.
            ReportFehlercode(m_art.CodeSchreiben, QStringLiteral("Fehler beim Schreiben der Daten."),
                             Report::LogAndBox);
            return false;
        }
    }
    guarded(m_art.CodeSchreiben, QStringLiteral("Fehler beim Schreiben der Daten."), Report::LogAndBox, [&] {
        m_art.Verwaltung->Aktiv = false;
        m_art.OpenQuery(m_modul);
        m_grid->ReadColumnWidths();
    });
    m_art.Verwaltung->Aktiv = false;
    return true;
}

void TTaskNoteF::reject()
{
    if (m_closing || !FormCloseQuery())
        return;
    m_closing = true;
    QDialog::reject();
}

void TTaskNoteF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TTaskNoteF::keyPressEvent(QKeyEvent* event)
{
    QDialog::keyPressEvent(event); // Escape: reject, which asks FormCloseQuery
}

bool TTaskNoteF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int n = 1; n <= m_art.EditCount; ++n) {
            auto* c = qobject_cast<QComboBox*>(edit(n));
            const bool memo = qobject_cast<QPlainTextEdit*>(edit(n)) && watched == edit(n);
            if ((c && watched == c->lineEdit()) || memo) {
                if (m_editor->TasteImBrowse(edit(n), static_cast<QKeyEvent*>(event)))
                    return true;
            }
        }
    }
    if (event->type() == QEvent::FocusIn)
        SetEditColor();
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QCheckBox*>(watched) && !m_editor->Bearbeitet())
        miEditClick();
    return QDialog::eventFilter(watched, event);
}

// ---- State refresh

void TTaskNoteF::SetControlStates()
{
    if (!m_editor->Bearbeitet()) {
        const bool alt = *m_art.ChangeEventsOn;
        *m_art.ChangeEventsOn = false;
        fillPickers();
        *m_art.ChangeEventsOn = alt;
    }
    SetNavigatorButtons();
    SetStatusBar();
}

void TTaskNoteF::SetNavigatorButtons()
{
    guarded(m_art.Kind == 2 ? 11165 : 12155, QStringLiteral("Fehler in SetNavigatorButtons."), Report::Box, [&] {
        const bool r = *m_art.ReorgRunning;
        const DataSetState s = Q().State();
        const auto an = [this](const char* name, bool on) {
            if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
                b->setEnabled(on);
        };
        for (const char* n : {"DBNavFirst", "DBNavPrior", "DBNavNext", "DBNavLast", "SPInsert"})
            an(n, !r);
        an("SPEdit", s == DataSetState::Browse && !r);
        an("SPPost", (s == DataSetState::Edit || s == DataSetState::Insert) && !r);
        an("SPCancel", (s == DataSetState::Edit || s == DataSetState::Insert) && !r);
        an("SPDelete", s != DataSetState::Insert && !r);
    });
}

void TTaskNoteF::SetStatusBar()
{
    const QStringList texte = m_editor->StatusTexte();
    for (int i = 0; i < 4 && i < texte.size(); ++i)
        m_status[i]->setText(texte.at(i));
}

void TTaskNoteF::RestoreSQL()
{
    m_editor->RestoreSQL();
}

void TTaskNoteF::SetSortierung(int mode, const QString& felder)
{
    m_editor->AktNr = AktNr ? AktNr : m_editor->AktNr;
    m_editor->SetSortierung(mode, felder);
}

void TTaskNoteF::SetEditColor()
{
    m_editor->SetEditColor(fokus());
}

void TTaskNoteF::SetUndoArray()
{
    m_editor->SetUndoArray();
}

void TTaskNoteF::SetFirstLetterUpper(const QString& feldName, const QString& text)
{
    for (int n = 1; n <= m_art.EditCount; ++n)
        if (auto* c = qobject_cast<QComboBox*>(edit(n));
            c && m_art.Edits[size_t(n)].Feld.compare(feldName, Qt::CaseInsensitive) == 0)
            c->setEditText(text);
}

void TTaskNoteF::FocusControl(const QString& name)
{
    if (auto* w = findChild<QWidget*>(name))
        w->setFocus();
}

// ---- Records

bool TTaskNoteF::DBNavBeforeAction(bool bewegung)
{
    bool ok = true;
    if (!m_editor->PostPending())
        ok = !bewegung;
    SetControlStates();
    return ok;
}

void TTaskNoteF::navigiere(int code, const char* text, void (db::DataSet::*schritt)())
{
    guarded(code, QString::fromUtf8(text), Report::LogAndBox, [&] {
        if (DBNavBeforeAction(true))
            (Q().*schritt)();
        SetControlStates();
    });
}

void TTaskNoteF::miFirstClick()
{
    navigiere(m_art.CodeNavigator, "Fehler beim Einstellen des ersten Datensatzes.", &db::DataSet::First);
}

void TTaskNoteF::miPriorClick()
{
    navigiere(m_art.CodeNavigator + 5, "Fehler beim Einstellen des vorhergehenden Datensatzes.",
              &db::DataSet::Prior);
}

void TTaskNoteF::miNextClick()
{
    navigiere(m_art.CodeNavigator + 10, "Fehler beim Einstellen des nächsten Datensatzes.", &db::DataSet::Next);
}

void TTaskNoteF::miLastClick()
{
    navigiere(m_art.CodeNavigator + 15, "Fehler beim Einstellen des letzten Datensatzes.", &db::DataSet::Last);
}

void TTaskNoteF::miInsertClick()
{
    guarded(m_art.CodeInsert, QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::LogAndBox, [&] {
        if (!m_editor->Bearbeitet())
            m_editor->SaveSQL();
        if (!m_editor->PostPending())
            return;
        m_editor->Eingabereihenfolge();
        Q().Append();
        edit(1)->setFocus();
        SetControlStates();
    });
}

void TTaskNoteF::miEditClick()
{
    guarded(m_art.CodeEdit, QStringLiteral("Fehler beim Editieren eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        if (m_editor->Bearbeitet()) {
            SetControlStates();
            return;
        }
        m_editor->SaveSQL();
        if (!q.Active() || q.IsEmpty()) {
            // Typing into an empty list starts a new record.
            m_editor->Eingabereihenfolge();
            q.Append();
            SetControlStates();
            return;
        }
        const int nr = m_editor->CurrentNr();
        m_editor->Eingabereihenfolge();
        if (!q.Locate(QStringLiteral("nr"), nr))
            throw std::runtime_error("record not found");
        q.Edit();
        SetControlStates();
    });
}

void TTaskNoteF::miPostClick()
{
    guarded(m_art.CodePost, QStringLiteral("Fehler beim Speichern."), Report::LogAndBox, [&] {
        *m_art.PostByUser = true;
        if (m_editor->Bearbeitet()) {
            try {
                Q().Post();
            } catch (const db::SilentAbort&) {
                return;
            }
        }
        *m_art.PostByUser = false;
        SetControlStates();
    });
}

void TTaskNoteF::miDeleteClick()
{
    guarded(m_art.CodeDelete, QStringLiteral("Fehler beim Löschen eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        if (!q.Active() || q.IsEmpty())
            return;
        const QString text = q.FieldByName(m_art.TextFeld).AsString();
        if (ui::MessageDlg(QStringLiteral("Datensatz  ") + (text.isEmpty() ? QStringLiteral("<?>") : text) +
                               QStringLiteral("  wirklich löschen?"),
                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) != ui::mrYes)
            return;
        if (m_editor->Bearbeitet())
            q.Cancel();
        const int nr = m_editor->CurrentNr();
        const int position = q.RecNo();
        m_editor->SaveSQL();
        m_art.OpenQuery(m_modul);
        // Only the record the user saw is deleted; when it has gone
        // meanwhile the list comes back without deleting another.
        if (!q.Locate(QStringLiteral("nr"), nr)) {
            m_editor->RestoreSQL();
            m_editor->AktNr = nr;
            m_editor->SetSortierung(m_art.Sortierung->Sortierung, m_art.Sortierung->Index);
            ui::MessageDlg(QStringLiteral("Der Datensatz ist nicht mehr vorhanden und wurde nicht gelöscht."),
                           ui::MsgKind::Information, ui::BtnOk);
            return;
        }
        q.Delete();
        if (!q.IsEmpty())
            q.SetRecNo(std::min(position, q.RecordCount()));
        SetUndoArray();
        SetControlStates();
    });
}

void TTaskNoteF::miCancelClick()
{
    guarded(m_art.CodeCancel, QStringLiteral("Fehler beim Abbrechen des Datensatzes."), Report::LogAndBox, [&] {
        if (m_editor->Bearbeitet()) {
            Q().Cancel();
            m_binding->Refresh();
        }
        SetControlStates();
    });
}

void TTaskNoteF::miUndo1Click()
{
    guarded(m_art.Kind == 2 ? 11190 : 12180, QStringLiteral("Fehler in Rückgängig."), Report::Box, [&] {
        QWidget* w = fokus();
        if (m_editor->KannUndo(w))
            m_editor->Undo(w);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            memo->undo();
        SetControlStates();
    });
}
