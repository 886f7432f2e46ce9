/*
 * Runs one viewer window for three kinds of records; query, fields, lists and texts that differ
 * come from a TModulViewerArt. OpenModulViewer points the query at the viewed folder and runs the
 * dialog, the constructor builds lists, editor and controls, and FormShow picks the first record.
 * Text fields pass through the data binding, while the date, time and spin controls in m_picker
 * are copied to and from the record by hand. An edit begins in miEditClick, and commands usually
 * end in SetControlStates, which brings pickers, links, buttons and status bar in line with the
 * query. The flags behind the pointers in the description are shared with the editor, so a change
 * on one side is seen on the other.
 */
#include "viewers/ModulViewerForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/DaMoTermin.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/GitterKontrast.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ModulEditor.h"
#include "core/ModulEingabe.h"
#include "core/ModulGlobals.h"
#include "core/ModulGrid.h"
#include "core/StatusTexte.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DatumZeitEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/win/Clock.h"
#include "platform/win/Shell.h"
#include "platform/ui/Bildschirm.h"

namespace {
using db::DataSetState;
using V = TViewerEditArt;
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");

// The viewer keeps no sort: its editor frame gets a record of its own that
// never re-sorts on a filter.
TSortierungTermin& keineSortierung()
{
    // Static because the editor is handed the address of this object and keeps using it after the
    // call returns.
    static TSortierungTermin s;
    s.Sortierung = 0;
    s.SetSortierungImSuchfilter = false;
    return s;
}

bool editing(const db::DataSet& q)
{
    // Insert counts as editing too, so a new record is not sent through Edit a second time.
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}
} // namespace

// The order is fixed: the shared flags get their start values, then the editor is made, then the
// controls, because buildForm registers controls with m_editor.
TModulViewerF::TModulViewerF(QWidget* parent, TKRTermin& modul, const TModulViewerArt& art)
    : QDialog(parent)
    , m_modul(modul)
    , m_art(art)
{
    setObjectName(art.FormName);
    *art.FirstPostPending = *art.EventsOn = *art.ChangeEventsOn = *art.CancelRefreshOn = true;
    *art.PostByUser = *art.ReorgRunning = false;
    // Three slots each, for the fields Zusatz1 to Zusatz3. SetEMailRec assigns by index and relies
    // on this size.
    EMail = Internet = QStringList(3);

    TModulEditor::Art e;
    e.Query = &art.Query(modul);
    e.Sortierung = &keineSortierung();
    // The address of art.Liste is passed on, as are the flag pointers below, so the caller's
    // description must outlive the window.
    e.Liste = &art.Liste;
    e.FirstPostPending = art.FirstPostPending;
    e.EventsOn = art.EventsOn;
    e.ReorgRunning = art.ReorgRunning;
    e.PostByUser = art.PostByUser;
    e.OpenQuery = [this] { m_art.OpenQuery(m_modul); };
    e.FilterFeld = [this](const QString& caption) { return m_art.FilterFeld(caption); };
    // The base keeps the codes of the three kinds apart: with Kind 2 it is 21000, so undo gets
    // 21125 and the filter 21110.
    const int basis = art.Kind == 1 ? 15000 : art.Kind == 2 ? 21000 : 22000;
    e.CodeUndoArray = basis + 105;
    e.CodeUndo = basis + 125;
    e.CodeFilter = basis + 110;
    e.CodeClearFilter = basis + 60;
    e.CodeEditColor = basis + 55;
    e.CodeClearEditColor = basis + 50;
    m_editor = std::make_unique<TModulEditor>(std::move(e));
    // Edits started by the editor take the same path as the edit button, including the new record
    // for an empty list and the refresh of the controls.
    m_editor->BeginEdit = [this] { miEditClick(); };

    // Creation errors end it silently; the window shows what was set up.
    try {
        // Must come before buildForm, which fills the combo boxes from the lists loaded here.
        LoadViewerLists();
        buildForm();
    } catch (...) {
    }
    // Reached after a caught error as well, so a partly built window is registered too.
    m_art.SetFenster(this);
}

TModulViewerF::~TModulViewerF()
{
    ui::FensterAbbau(this);
    // Takes back the registration made by the constructor, so the description does not keep
    // pointing at a destroyed window.
    m_art.SetFenster(nullptr);
    m_art.Verwaltung->Aktiv = false;
}

db::Query& TModulViewerF::Q() const
{
    return m_art.Query(m_modul);
}

// A field without a list file gives an empty list; find is used because operator[] would insert an
// entry and is not allowed in a const method.
QStringList TModulViewerF::PickList(const QString& feld) const
{
    const auto it = m_listen.find(feld);
    return it == m_listen.end() ? QStringList() : it->second;
}

void TModulViewerF::LoadViewerLists()
{
    guarded(m_art.CodeListen, QStringLiteral("Fehler beim Einlesen der Listen."), Report::Box, [&] {
        // The viewed folder's files only; the program's own lists stay as they are.
        const auto datei = [&](const QString& name) {
            // DBPfad may hold backslashes and may end in a separator. On Windows "C:\Daten\"
            // becomes "C:/Daten/", and cleanPath reduces the doubled slash before the file name to
            // one.
            return QDir::cleanPath(QDir::fromNativeSeparators(m_art.Verwaltung->DBPfad) + QLatin1Char('/') + name);
        };
        const QString felder = datei(m_art.FelderDatei);
        // A missing file, a failed load and an empty result all lead to the built-in captions. The
        // existence test stands first so that a missing file is not handed to the loader.
        if (!QFile::exists(felder) || !LoadListFromFile(*m_art.Felder, felder) || m_art.Felder->isEmpty())
            m_art.FelderDefault();
        for (const TViewerEdit& e : m_art.Edits) {
            if (e.ListDatei.isEmpty())
                continue;
            // A fresh list for each field: when its file is missing, an empty list is stored and
            // nothing is carried over from the field before.
            QStringList liste;
            const QString pfad = datei(e.ListDatei);
            if (QFile::exists(pfad))
                LoadListFromFile(liste, pfad);
            liste.sort(Qt::CaseInsensitive);
            m_listen[e.Feld] = liste;
        }
    });
}

QWidget* TModulViewerF::fokus() const
{
    QWidget* w = QApplication::focusWidget();
    // Combo boxes and spin boxes, which include the date and time edits, give the focus to an
    // inner line edit. The parent is returned because m_edits, m_picker and the undo entries know
    // the outer control. The result is null when nothing has the focus.
    if (w && (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

// Builds the window from top to bottom and then adds the binding and the undo entries, which need
// the finished controls. An exception on the way is swallowed by the constructor, so whatever
// follows the failing step is not set up.
void TModulViewerF::buildForm()
{
    setWindowTitle(m_art.Marke);
    resize(950, 720);
    ui::ZentriereAufBildschirm(*this);
    auto* haupt = new QVBoxLayout(this);

    buildMenus();
    haupt->setMenuBar(m_menues.Leiste);
    haupt->addWidget(m_menues.Werkzeug);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* panel = new QWidget(split);
    panel->setObjectName(QStringLiteral("PanelEdit"));
    auto* grid = new QGridLayout(panel);
    const int anzahl = m_art.EditCount();
    // Fields are numbered from 1 and slot 0 stays empty. m_panels has one slot more for the title
    // of the filter bar: with 12 fields m_edits has 13 slots, m_panels 14, and the title sits at
    // index 13.
    m_edits.assign(size_t(anzahl) + 1, nullptr);
    m_panels.assign(size_t(anzahl) + 2, nullptr);
    int zeile = 0;
    for (int n = 1; n <= anzahl; ++n) {
        const TViewerEdit& d = m_art.Edits[size_t(n)];
        const TEingabefeld feld =
            MakeModulEingabefeld(panel, n, QLatin1Char(' ') + m_art.Caption(d.Feld) + QStringLiteral("  "), d.Art, this);
        QLabel* label = feld.Label;
        m_panels[size_t(n)] = label;
        QWidget* w = feld.Control;
        QWidget* picker = nullptr;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // A list of the program, where the field has one, goes before the list of the viewed
            // folder.
            FillComboFromAWL(c, d.ProgrammListe ? *d.ProgrammListe : PickList(d.Feld));
        } else if (d.Art == V::Datum) {
            // A date field has two controls: the entry in m_edits, which is bound to the field,
            // and this calendar picker beside it, which writes through pickerChange.
            auto* dtp = new ui::DatumEdit(panel);
            dtp->setObjectName(QStringLiteral("DTP%1").arg(d.Datumwahl));
            dtp->setDisplayFormat(kDatumFormat);
            dtp->setCalendarPopup(true);
            connect(dtp, &QDateEdit::dateChanged, this, [this, dtp, n] { pickerChange(dtp, n); });
            picker = dtp;
        } else if (auto* t = qobject_cast<QTimeEdit*>(w)) {
            connect(t, &QTimeEdit::timeChanged, this, [this, t, n] { pickerChange(t, n); });
            // A time control is its own picker, so m_edits and m_picker hold the same widget under
            // this number. The spin boxes below work the same way.
            m_picker[n] = t;
            // Start and end time share one menu, made with the first time field that needs it.
            if (!PMTime)
                PMTime = MakeZeitMenue(this, [this](const QString& zeit) { ZeitGewaehlt(zeit); });
            const bool start = d.Feld == QStringLiteral("Startzeit");
            auto* b = new QToolButton(panel);
            b->setObjectName(start ? QStringLiteral("SPStartzeit") : QStringLiteral("SPEndzeit"));
            b->setText(QStringLiteral(". . ."));
            b->setToolTip(start ? QStringLiteral("Startzeit auswählen") : QStringLiteral("Endzeit auswählen"));
            connect(b, &QToolButton::clicked, this, [this, n, start] {
                // Has to be stored before the menu opens, since ZeitGewaehlt learns from it which
                // field the chosen time is for.
                TimePopupTarget = n;
                PMTime->popup(mapToGlobal(QPoint(start ? 117 : 294, 166)));
            });
            picker = b;
        } else if (auto* z = qobject_cast<QSpinBox*>(w)) {
            z->setSuffix(d.Feld == QStringLiteral("AlarmInt") ? QStringLiteral(" Minuten vorher")
                                                              : QStringLiteral(" Minuten "));
            connect(z, &QSpinBox::valueChanged, this, [this, z, n] { pickerChange(z, n); });
            m_picker[n] = z;
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            memo->setMaximumHeight(90); // the list keeps its room
        } else if (d.Art == V::Check) {
            // The series flag belongs to the series generator, which the viewer lacks.
            w->setEnabled(d.Feld != QStringLiteral("TSerie"));
        }
        m_edits[size_t(n)] = w;
        // An invisible field keeps its place in m_edits, so the numbering holds, but it gets no
        // grid row and is not registered with the editor. The row counter stays put, which leaves
        // no gap.
        if (d.Art == V::Unsichtbar)
            continue;
        grid->addWidget(label, zeile, 0);
        // Without a picker the control also takes the column the picker would fill.
        grid->addWidget(w, zeile, 1, 1, picker ? 1 : 2);
        // The tool button merely opens the time menu and holds no value, so it is laid out but not
        // entered in m_picker. The date picker holds a value and therefore gets the event filter,
        // a place in m_picker and the registration with the editor.
        if (qobject_cast<QToolButton*>(picker)) {
            grid->addWidget(picker, zeile, 2);
        } else if (picker) {
            picker->installEventFilter(this);
            m_picker[n] = picker;
            grid->addWidget(picker, zeile, 2);
            m_editor->AddEditControl(picker);
        }
        ++zeile;
        m_editor->AddEditControl(w, nullptr, d.Art == V::Check);
    }

    m_listModel = new ui::DataSetModel(Q(), this);
    std::vector<ui::DataSetModel::Column> spalten;
    for (const TTaskNoteSpalte& s : m_art.Spalten) {
        ui::DataSetModel::Column c;
        c.field = s.Feld;
        c.title = m_art.Caption(s.Feld);
        // The caption from the field list wins; the fixed title of the column steps in when there
        // is none.
        if (c.title.isEmpty())
            c.title = s.Titel;
        c.width = s.Breite;
        spalten.push_back(c);
    }
    m_listModel->SetColumns(std::move(spalten));
    // Marked rows in the mark colour, done ones struck out; both only with
    // the record mark option.
    if (GridColors.UseDatensatzMark) {
        m_listModel->SetRowMark(QStringLiteral("Mark"), GridFarbe(GridColors.DatensatzMarkColor));
        m_listModel->SetRowStrikeOut(m_art.StatusFeld, QStringLiteral("Erledigt"));
    }
    DBGrid1 = MakeModulListGrid(split, *m_listModel);
    // The list gets the same two steps that navigiere uses around a move: postPending, whose false
    // means the record could not be left, and SetControlStates.
    FolgeGridZeile(DBGrid1, *m_listModel, Q(), [this] { return postPending(); }, [this] { SetControlStates(); });
    split->addWidget(panel);
    split->addWidget(DBGrid1);
    split->setStretchFactor(1, 1);
    haupt->addWidget(split, 1);

    // Filter bar: one field, one value.
    const TModulFilterLeiste leiste = MakeModulFilterLeiste(this, QStringLiteral("BPanel%1").arg(anzahl + 1));
    leiste.Titel->setFrameShape(QFrame::Panel);
    m_panels[size_t(anzahl) + 1] = leiste.Titel;
    CBFeld2 = leiste.CBFeld2;
    CBEdit2 = leiste.CBEdit2;
    // The viewer has no sort to apply to a filter.
    leiste.SPFilterSortier->setEnabled(false);
    // The button reads both boxes at the moment of the click, so it can set a filter again after
    // it was removed while the text stayed.
    connect(leiste.SPFiltern, &QPushButton::clicked, this,
            [this] { SetFilter(CBEdit2->currentText(), CBFeld2->currentText()); });
    connect(leiste.SPUndoFiltern, &QPushButton::clicked, this, [this] { RemoveFilter(); });
    connect(CBFeld2, &QComboBox::currentTextChanged, this, [this] { CBFeld2Change(); });
    // Typing filters at once, and emptying the value or the field choice removes the filter. Until
    // m_shown is set, changes made while the window is being prepared are ignored.
    connect(CBEdit2, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_shown)
            return;
        if (!text.isEmpty() && !CBFeld2->currentText().isEmpty())
            SetFilter(text, CBFeld2->currentText());
        else
            RemoveFilter();
    });
    haupt->addLayout(leiste.Layout);

    const TModulNavLeiste nav = MakeModulNavLeiste(this);
    Panel17 = nav.Panel17;
    ConnectModulNavLeiste(nav, this, [this] { edit(1)->setFocus(); });
    haupt->addLayout(nav.Layout);

    // Panel 5 shows the hint of the control under the mouse; the tool tips
    // themselves follow the hint option.
    const TModulStatusLeiste status = MakeModulStatusLeiste(this, [] { return Optionen.ShowHint; });
    m_status = status.Panels;
    haupt->addWidget(status.Bar);

    m_binding = new ui::DataBinding(Q(), this);
    for (int n = 1; n <= anzahl; ++n) {
        const TViewerEdit& d = m_art.Edits[size_t(n)];
        // Time and number controls are left out because fillPickers and pickerChange move their
        // values. Invisible fields have nothing to show.
        if (d.Art != V::Unsichtbar && d.Art != V::Zeit && d.Art != V::Zahl)
            m_binding->Bind(edit(n), d.Feld);
    }
    m_binding->OnBeginEdit = [this](QWidget*) { miEditClick(); };
    m_binding->OnChange = [this](QWidget*) { SetStatusBar(); };
    m_binding->OnWriteError = [](QWidget*, const QString& error) {
        ui::MessageDlg(error, ui::MsgKind::Error, ui::BtnOk);
    };
    // Undo: every data combo box and every date, time and spin control.
    for (int n = 1; n <= anzahl; ++n) {
        if (auto* c = qobject_cast<QComboBox*>(edit(n))) {
            // Undo writes the old value into the field and lets the binding show it, so the record
            // and the box cannot differ afterwards.
            m_editor->AddUndo(c, [c] { return c->currentText(); }, [this, c, n](const QString& v) {
                Q().FieldByName(m_art.Edits[size_t(n)].Feld).SetAsString(v);
                m_binding->Refresh();
                c->lineEdit()->selectAll();
            });
        }
    }
    // Undo sets the control with its signals on, so that pickerChange carries the old value into
    // the record. Getter and setter must use the same text format: 07:45 is kept as "07:45" and
    // read back with "hh:mm", a spin value of 15 as "15".
    for (const auto& [n, w] : m_picker) {
        m_editor->AddUndo(
            w,
            [w] {
                if (auto* d = qobject_cast<QDateEdit*>(w))
                    return d->date().toString(kDatumFormat);
                if (auto* t = qobject_cast<QTimeEdit*>(w))
                    return t->time().toString(QStringLiteral("hh:mm"));
                return QString::number(qobject_cast<QSpinBox*>(w)->value());
            },
            [w](const QString& v) {
                if (auto* d = qobject_cast<QDateEdit*>(w))
                    d->setDate(QDate::fromString(v, kDatumFormat));
                else if (auto* t = qobject_cast<QTimeEdit*>(w))
                    t->setTime(QTime::fromString(v, QStringLiteral("hh:mm")));
                else
                    qobject_cast<QSpinBox*>(w)->setValue(v.toInt());
            });
    }
    SetViewerHilfe(*this, m_art.Kind);
}

// ---- Date, time and spin controls

void TModulViewerF::SetTerminControls(const QDate& datum, const QTime& start, const QTime& ende, int alarmInt,
                                      int intervall)
{
    // Shows the given values without touching the record: with the signals blocked, pickerChange
    // does not run. A time field other than Startzeit takes the end time, and a spin field other
    // than AlarmInt takes the interval.
    for (const auto& [n, w] : m_picker) {
        const QSignalBlocker block(w);
        const QString& feld = m_art.Edits[size_t(n)].Feld;
        if (auto* d = qobject_cast<QDateEdit*>(w))
            d->setDate(datum);
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            t->setTime(feld == QStringLiteral("Startzeit") ? start : ende);
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(feld == QStringLiteral("AlarmInt") ? alarmInt : intervall);
    }
}

// Reads the value from the control and not from the record; 0 when this kind of record has no such
// field. IntervallControl works alike.
int TModulViewerF::AlarmIntControl() const
{
    for (const auto& [n, w] : m_picker)
        if (m_art.Edits[size_t(n)].Feld == QStringLiteral("AlarmInt"))
            return qobject_cast<QSpinBox*>(w)->value();
    return 0;
}

int TModulViewerF::IntervallControl() const
{
    for (const auto& [n, w] : m_picker)
        if (m_art.Edits[size_t(n)].Feld == QStringLiteral("Intervall"))
            return qobject_cast<QSpinBox*>(w)->value();
    return 0;
}

void TModulViewerF::fillPickers()
{
    db::Query& q = Q();
    // Without a current row f stays null below, and the pickers fall back to their defaults
    // instead of reading a field.
    const bool zeilen = q.Active() && !q.IsEmpty();
    for (const auto& [n, w] : m_picker) {
        // With live signals, merely showing a record would start an edit through pickerChange.
        const QSignalBlocker block(w);
        const db::Field* f = zeilen ? &q.FieldByName(m_art.Edits[size_t(n)].Feld) : nullptr;
        if (auto* d = qobject_cast<QDateEdit*>(w))
            d->setDate(f && !f->IsNull() ? f->AsDateTime().date() : win::Today());
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            t->setTime(f && !f->IsNull() ? f->AsDateTime().time() : QTime(0, 0));
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(f && !f->IsNull() ? f->AsInteger() : 0);
    }
}

void TModulViewerF::ZeitGewaehlt(const QString& zeit)
{
    guarded(15075, QStringLiteral("Fehler beim Zuweisen des Zeitwertes."), Report::Box, [&] {
        auto* picker = qobject_cast<QTimeEdit*>(edit(TimePopupTarget));
        // The target must be a time control; with another number the cast gives null and nothing
        // happens.
        if (!picker)
            return;
        if (!editing(Q()))
            miEditClick();
        // Tested again because miEditClick does nothing when the query is closed and reports its
        // own errors without passing them on, so the edit may not have started.
        if (!editing(Q()))
            return;
        const QTime t = QTime::fromString(zeit, QStringLiteral("hh:mm"));
        {
            // Blocked so that the new time does not also run pickerChange; the field is written
            // once, just below.
            const QSignalBlocker block(picker);
            picker->setTime(t);
        }
        Q().FieldByName(m_art.Edits[size_t(TimePopupTarget)].Feld).SetAsTime(t);
        m_binding->Refresh();
        SetControlStates();
        picker->setFocus();
    });
}

void TModulViewerF::pickerChange(QWidget* picker, int nr)
{
    // SetControlStates clears this flag while it refills the pickers; a change during that time
    // does not come from the user.
    if (!*m_art.ChangeEventsOn)
        return;
    const int code = m_art.Kind == 1 ? 15200 : m_art.Kind == 2 ? 21265 : 22265;
    guarded(code, QStringLiteral("Fehler in EDBEdit%1Change.").arg(nr), Report::Box, [&] {
        // Starting the edit shows the record anew: keep what was picked.
        auto* d = qobject_cast<QDateEdit*>(picker);
        auto* t = qobject_cast<QTimeEdit*>(picker);
        auto* s = qobject_cast<QSpinBox*>(picker);
        const QDate datum = d ? d->date() : QDate();
        const QTime zeit = t ? t->time() : QTime();
        const int zahl = s ? s->value() : 0;
        if (!editing(Q()))
            miEditClick();
        // The edit may have failed to start; writing to a browsing record is avoided by leaving
        // here.
        if (!editing(Q()))
            return;
        // Blocked so that putting the picked value back does not call this method again.
        const QSignalBlocker block(picker);
        db::Field& f = Q().FieldByName(m_art.Edits[size_t(nr)].Feld);
        if (d) {
            d->setDate(datum);
            // The date is stored with the time 00:00, so the field carries no time of day from the
            // record's former value.
            f.SetAsDateTime(QDateTime(datum, QTime(0, 0)));
        } else if (t) {
            t->setTime(zeit);
            f.SetAsTime(zeit);
        } else if (s) {
            s->setValue(zahl);
            f.SetAsInteger(zahl);
        }
        m_binding->Refresh();
        SetControlStates();
    });
}

// ---- Showing and closing

void TModulViewerF::FormShow()
{
    // Errors end the show silently; the window opens with what was set up.
    try {
        // The viewed folder's settings are not read: they would replace the
        // program's own appointment, task or note settings.
        setWindowTitle(
            ModulCaptionText(m_art.Marke, Optionen.SetCurrentDate, win::Today(), m_art.Verwaltung->DBPfad));
        {
            // Filling the box and choosing the entry would each fire CBFeld2Change. With the
            // signals blocked, the single call below prepares the value box once for the final
            // choice. If the caption is not in the list, findText gives -1 and no field is chosen.
            const QSignalBlocker block(CBFeld2);
            m_art.FillFilterCombo(CBFeld2, *m_art.Felder);
            CBFeld2->setCurrentIndex(CBFeld2->findText(m_art.Caption(m_art.TextFeld)));
        }
        CBFeld2Change();
        // From here on the timer also updates the clipboard buttons; it leaves them alone while
        // Aktiv is false.
        m_art.Verwaltung->Aktiv = true;
        db::Query& q = Q();
        if (q.Active())
            q.First();
        // A record number that no longer exists leaves the first row current.
        if (m_art.Verwaltung->GotoNr > 0 && q.Active())
            q.Locate(QStringLiteral("nr"), m_art.Verwaltung->GotoNr);
        // The number counts for one opening; otherwise the next viewer would jump to it again.
        m_art.Verwaltung->GotoNr = 0;
        if (m_art.Kind == 1)
            m_modul.UpdateTerminViewerControls();
        SetUndoArray();
        SetControlStates();
        SetFilterButtons();
    } catch (...) {
    }
    // Set outside the try block, so even after an error a later show event does not run FormShow
    // again and the filter box starts to react.
    m_shown = true;
    SysTimer->start();
}

// Returns whether the window may close; false keeps it open with the record still in its edit.
bool TModulViewerF::FormCloseQuery()
{
    db::Query& q = Q();
    // A new record is handled even when nothing was typed, a record in Edit only when the query or
    // a bound control holds a change. An unchanged edit lets the window close without a question.
    if (q.State() == DataSetState::Insert || (q.State() == DataSetState::Edit && (q.Modified() || m_binding->Modified()))) {
        try {
            m_binding->UpdateRecord(); // what was typed but not yet left
            if (!PostPendingChanges(q))
                return false; // the user's Abbrechen or a failed check: the record stays
        } catch (const std::exception& e) {
            // A locked table or a full disk: say so and keep the record.
            ui::MessageDlg(QString::fromUtf8(e.what()), ui::MsgKind::Error, ui::BtnOk);
            return false;
        }
    }
    m_art.Verwaltung->Aktiv = false;
    return true;
}

void TModulViewerF::reject()
{
    // Both Esc and the close button of a dialog end in reject, so the check for unsaved changes
    // sits here. m_closing keeps a second call during closing from asking again.
    if (m_closing || !FormCloseQuery())
        return;
    m_closing = true;
    // Stopped before the dialog hides, so no tick works on its controls while it closes.
    SysTimer->stop();
    QDialog::reject();
}

void TModulViewerF::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize can arrive before buildForm has made the navigation panel, or after building broke
    // off.
    if (Panel17)
        ModulArrangeNavButtons(*this, Panel17);
}

void TModulViewerF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window shown again, for instance after being minimised, gets another show event. Running
    // FormShow again would move the list to its first record and reset the filter field.
    if (!m_shown)
        FormShow();
}

bool TModulViewerF::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are offered to the editor just for combo boxes and remark fields. A combo box receives
    // its keys in the inner line edit, so that is compared, while the outer control is passed on.
    // True from TasteImBrowse means the key is used up.
    if (event->type() == QEvent::KeyPress) {
        for (int n = 1; n <= m_art.EditCount(); ++n) {
            auto* c = qobject_cast<QComboBox*>(edit(n));
            const bool memo = qobject_cast<QPlainTextEdit*>(edit(n)) && watched == edit(n);
            if (((c && watched == c->lineEdit()) || memo) &&
                m_editor->TasteImBrowse(edit(n), static_cast<QKeyEvent*>(event)))
                return true;
        }
    }
    if (event->type() == QEvent::FocusIn)
        SetEditColor();
    // A check box toggles on release, so starting the edit on the press has the record in Edit
    // before the value changes. The event is still passed on.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QCheckBox*>(watched) && !editing(Q()))
        miEditClick();
    return QDialog::eventFilter(watched, event);
}

// ---- State refresh

void TModulViewerF::buildMenus()
{
    using A = TModulEditor::TTextAktion;
    const QString& einzahl = m_art.Liste.Einzahl;
    const QString& mehrzahl = m_art.Liste.Mehrzahl;
    TViewerTexte texte;
    // The endings follow the gender of the word in Einzahl: Kind 2 gets "Neue" and "markierte",
    // the other kinds "Neuer" and "markierten".
    texte.Neu = (m_art.Kind == 2 ? QStringLiteral("&Neue ") : QStringLiteral("&Neuer ")) + einzahl;
    texte.AlleAnzeigen = QStringLiteral("Alle ") + mehrzahl + QStringLiteral(" anzeigen");
    texte.LoeschenMenue = QLatin1Char('&') + mehrzahl + QStringLiteral(" löschen");
    texte.LoeschenEintrag = QStringLiteral("&Gegenwärtig markierte") + (m_art.Kind == 2 ? QStringLiteral(" ") : QStringLiteral("n ")) +
                            einzahl + QStringLiteral(" löschen");
    texte.Schliessen = QStringLiteral("&Schließen");
    texte.Links = 3;
    texte.MailEintrag = QStringLiteral("miEMail");
    texte.WebEintrag = QStringLiteral("miInternet");
    // The record commands come ready from ViewerRecordBefehle; the text, navigation and filter
    // commands are added here.
    TViewerBefehle b = ViewerRecordBefehle(this);
    b.Text = [this](A aktion) {
        // The focused control is looked up when the command runs, not when the menu is built, so
        // the action hits the field the user is in at that moment.
        m_editor->TextAktion(aktion, fokus());
        SetControlStates();
    };
    b.Erster = [this] { miFirstClick(); };
    b.Vorheriger = [this] { miPriorClick(); };
    b.Naechster = [this] { miNextClick(); };
    b.Letzter = [this] { miLastClick(); };
    b.FilterSetzen = [this] { SetFilter(CBEdit2->currentText(), CBFeld2->currentText()); };
    m_menues = BaueViewerMenues(*this, texte, b);
    const int code = m_art.Kind == 1 ? 15000 : m_art.Kind == 2 ? 21000 : 22000;
    connect(m_menues.Datei, &QMenu::aboutToShow, this, [this, code] {
        guarded(code + 240, QStringLiteral("Fehler im Menü Datei."), Report::Box, [&] {
            // ModulLinkMenue takes the links as a record, so the two lists are copied into one.
            // value gives an empty string for a missing index.
            TEMailRecT rec;
            for (int k = 0; k < 3; ++k) {
                rec.EMail[k] = EMail.value(k);
                rec.Internet[k] = Internet.value(k);
            }
            ModulLinkMenue(*this, rec);
            // The menu entries copy the state of their buttons, so the rules for what is allowed
            // stand in SetControlStates alone.
            for (const auto& [name, knopfName] : {std::pair{"miNeu", "SPInsert"}, std::pair{"miLoeschen", "SPDelete"}})
                if (auto* a = findChild<QAction*>(QLatin1String(name)))
                    a->setEnabled(findChild<QPushButton*>(QLatin1String(knopfName))->isEnabled());
        });
    });
    // Shared by the edit menu and the context menu of the fields; popup tells which set of entries
    // is meant.
    const auto textEintraege = [this](bool popup) {
        QWidget* f = fokus();
        ModulKlemmbrettKnoepfe(*this, f);
        SetViewerTextEintraege(*this, f, m_editor->KannUndo(f), popup);
    };
    connect(m_menues.Bearbeiten, &QMenu::aboutToShow, this, [textEintraege] { textEintraege(false); });
    connect(m_menues.Feld, &QMenu::aboutToShow, this, [this, textEintraege] {
        textEintraege(true);
        if (auto* a = findChild<QAction*>(QStringLiteral("pmiEdit")))
            a->setEnabled(findChild<QPushButton*>(QStringLiteral("SPEdit"))->isEnabled());
    });
    connect(m_menues.Datensatz, &QMenu::aboutToShow, this, [this, code] {
        guarded(code + 250, QStringLiteral("Fehler im Menü Datensatz."), Report::Box, [&] {
            // The four navigation entries follow the first navigation button, which is enough
            // because SetControlStates switches the four buttons together.
            for (const auto& [name, knopfName] :
                 {std::pair{"miFirst", "DBNavFirst"}, std::pair{"miPrior", "DBNavFirst"}, std::pair{"miNext", "DBNavFirst"},
                  std::pair{"miLast", "DBNavFirst"}, std::pair{"miInsert", "SPInsert"}, std::pair{"miEdit", "SPEdit"},
                  std::pair{"miPost", "SPPost"}, std::pair{"miDelete", "SPDelete"}, std::pair{"miCancel", "SPCancel"}})
                if (auto* a = findChild<QAction*>(QLatin1String(name)))
                    a->setEnabled(findChild<QPushButton*>(QLatin1String(knopfName))->isEnabled());
        });
    });
    connect(m_menues.Suchen, &QMenu::aboutToShow, this, [this] {
        // Entries and buttons are found by object name, and the results are used directly, so a
        // renamed button must be renamed here too.
        findChild<QAction*>(QStringLiteral("miSuchfiltersetzen"))
            ->setEnabled(findChild<QPushButton*>(QStringLiteral("SPFiltern"))->isEnabled());
        findChild<QAction*>(QStringLiteral("miSuchfilteraufheben"))
            ->setEnabled(findChild<QPushButton*>(QStringLiteral("SPUndoFiltern"))->isEnabled());
    });

    // Every 50 ms: the clipboard buttons by the focused field, and a chosen
    // pick-list entry loses its remark.
    SysTimer = new QTimer(this);
    // Created here but started at the end of FormShow and stopped in reject.
    SysTimer->setObjectName(QStringLiteral("SysTimer"));
    SysTimer->setInterval(50);
    connect(SysTimer, &QTimer::timeout, this, [this, code] {
        guarded(code + 220, QStringLiteral("Fehler im System-Timer."), Report::Box, [&] {
            QWidget* f = fokus();
            if (m_art.Verwaltung->Aktiv)
                ModulKlemmbrettKnoepfe(*this, f);
            // The boxes of the filter bar are not bound, so FieldOf gives no name for them and
            // their text stays untouched. m_binding is tested because it is made later than the
            // timer.
            if (auto* c = qobject_cast<QComboBox*>(f); c && m_binding && !m_binding->FieldOf(c).isEmpty())
                m_editor->BemerkungEntfernen(c, m_binding->FieldOf(c));
        });
    });
}

void TModulViewerF::SetControlStates()
{
    // While a record is being edited the pickers keep what the user chose; otherwise they follow
    // the current record.
    if (!editing(Q())) {
        // The former value is restored rather than true, so a caller that had switched the events
        // off finds them still off.
        const bool alt = *m_art.ChangeEventsOn;
        *m_art.ChangeEventsOn = false;
        fillPickers();
        *m_art.ChangeEventsOn = alt;
    }
    SetEMailRec();
    const DataSetState s = Q().State();
    // Moving and inserting stay possible during an edit, since both run postPending first and
    // remain on the record if it fails.
    for (const char* n : {"DBNavFirst", "DBNavPrior", "DBNavNext", "DBNavLast", "SPInsert"})
        knopf(n, true);
    // Edit is offered in Browse alone, so it is off during an edit and also while the query is
    // closed.
    knopf("SPEdit", s == DataSetState::Browse);
    knopf("SPPost", editing(Q()));
    knopf("SPCancel", editing(Q()));
    // A record in Insert is not stored yet, so there is nothing to delete; the user cancels it
    // instead.
    knopf("SPDelete", s != DataSetState::Insert);
    const auto aktionAn = [this](const char* name, bool an) {
        if (auto* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(an);
    };
    // One filled slot of the three is enough to enable the button.
    aktionAn("TBEMail", std::any_of(EMail.begin(), EMail.end(), [](const QString& a) { return !a.isEmpty(); }));
    aktionAn("TBInternet", std::any_of(Internet.begin(), Internet.end(), [](const QString& a) { return !a.isEmpty(); }));
    aktionAn("miUndo1", m_editor->KannUndo(fokus()));
    aktionAn("TBInsert", true);
    SetStatusBar();
}

void TModulViewerF::knopf(const char* name, bool on)
{
    // A name without a button is passed over, so callers may name buttons that do not exist.
    if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
        b->setEnabled(on);
}

void TModulViewerF::SetStatusBar()
{
    db::Query& q = Q();
    SetModulStatusPanel(m_status[0], q.Active() ? ModulAnzahlText(q.RecordCount(), m_art.Liste) : QString(), false);
    // Text typed into a bound control counts as a change before it reaches the query, so both are
    // asked. The test of m_binding covers calls made before the binding exists.
    SetModulStatusPanel(m_status[1],
                        DatenstatusText(q.State(), q.Modified() || (m_binding && m_binding->Modified())), false);
    SetModulStatusPanel(m_status[2], SuchfilterText(q.Active() && q.Filtered()), false);
}

void TModulViewerF::SetEditColor()
{
    m_editor->SetEditColor(fokus());
}

void TModulViewerF::SetUndoArray()
{
    m_editor->SetUndoArray();
}

void TModulViewerF::SetFirstLetterUpper(const QString& feldName, const QString& text)
{
    // Acts on combo boxes only, matching the field name without regard to case; for a field with
    // another control nothing happens.
    for (int n = 1; n <= m_art.EditCount(); ++n)
        if (auto* c = qobject_cast<QComboBox*>(edit(n));
            c && m_art.Edits[size_t(n)].Feld.compare(feldName, Qt::CaseInsensitive) == 0)
            c->setEditText(CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
}

void TModulViewerF::FocusControl(const QString& name)
{
    if (auto* w = findChild<QWidget*>(name))
        w->setFocus();
}

// ---- Records

bool TModulViewerF::postPending()
{
    try {
        // Typed text still sits in the controls; it has to reach the record before PostPending can
        // save it.
        if (editing(Q()))
            m_binding->UpdateRecord();
        // False means the record was not saved and the caller must stay on it. Exceptions are
        // shown here and also end in false, so the callers need not handle them.
        return m_editor->PostPending();
    } catch (const std::exception& e) {
        ui::MessageDlg(QString::fromUtf8(e.what()), ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
}

void TModulViewerF::navigiere(int code, const char* text, void (db::DataSet::*schritt)())
{
    guarded(code, QString::fromUtf8(text), Report::Box, [&] {
        // A failed save leaves out the step, so the cursor stays on the record; the controls are
        // refreshed in both cases.
        if (postPending())
            (Q().*schritt)();
        SetControlStates();
    });
}

void TModulViewerF::miFirstClick()
{
    // The code is chosen by kind: 15155, 21155 or 22155. The other commands follow the same
    // pattern with their own numbers.
    navigiere(m_art.Kind == 1 ? 15155 : m_art.Kind == 2 ? 21155 : 22155,
              "Fehler beim Einstellen des ersten Datensatzes.", &db::DataSet::First);
}

void TModulViewerF::miPriorClick()
{
    navigiere(m_art.Kind == 1 ? 15160 : m_art.Kind == 2 ? 21160 : 22160,
              "Fehler beim Einstellen der vorhergehenden Datensatzes.", &db::DataSet::Prior);
}

void TModulViewerF::miNextClick()
{
    navigiere(m_art.Kind == 1 ? 15165 : m_art.Kind == 2 ? 21165 : 22165,
              "Fehler beim Einstellen des nächsten Datensatzes.", &db::DataSet::Next);
}

void TModulViewerF::miLastClick()
{
    navigiere(m_art.Kind == 1 ? 15170 : m_art.Kind == 2 ? 21170 : 22170,
              "Fehler beim Einstellen des letzten Datensatzes.", &db::DataSet::Last);
}

void TModulViewerF::miInsertClick()
{
    guarded(m_art.Kind == 1 ? 15180 : m_art.Kind == 2 ? 21180 : 22180,
            QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::Box, [&] {
                // The open record is saved first; if that fails, no new one is started and the
                // input remains.
                if (!postPending())
                    return;
                Q().Append();
                edit(1)->setFocus();
                SetControlStates();
            });
}

// The one way into an edit, used by the button, the binding, the editor and the pickers. It may
// end without an edit, so a caller that writes afterwards has to test the state again.
void TModulViewerF::miEditClick()
{
    guarded(m_art.Kind == 1 ? 15175 : m_art.Kind == 2 ? 21175 : 22175,
            QStringLiteral("Fehler beim Editieren eines Datensatzes."), Report::Box, [&] {
                db::Query& q = Q();
                // An edit already running is left as it is, so calling this repeatedly does no
                // harm.
                if (editing(q)) {
                    SetControlStates();
                    return;
                }
                if (!q.Active())
                    return;
                if (q.IsEmpty())
                    q.Append(); // typing into an empty list starts a new record
                else
                    q.Edit();
                SetControlStates();
            });
}

void TModulViewerF::miPostClick()
{
    guarded(m_art.Kind == 1 ? 15185 : m_art.Kind == 2 ? 21185 : 22185, QStringLiteral("Fehler beim Speichern."),
            Report::Box, [&] {
                *m_art.PostByUser = true;
                // The destructor clears the flag on every way out, including the early return and
                // an exception from Post, so later automatic saves are not taken for one the user
                // asked for.
                struct Zurueck {
                    bool* flag;
                    ~Zurueck() { *flag = false; }
                } zurueck{m_art.PostByUser};
                if (editing(Q())) {
                    try {
                        Q().Post();
                    } catch (const db::SilentAbort&) {
                        // Raised to stop the save without a message; the record stays in its edit
                        // and the window is left unchanged.
                        return;
                    }
                }
                SetControlStates();
            });
}

void TModulViewerF::miDeleteClick()
{
    guarded(m_art.Kind == 1 ? 15190 : m_art.Kind == 2 ? 21190 : 22190,
            QStringLiteral("Fehler beim Löschen eines Datensatzes."), Report::Box, [&] {
                db::Query& q = Q();
                if (!q.Active() || q.IsEmpty())
                    return;
                // The question names the record by its text field; "<?>" stands in when that is
                // empty.
                const QString text = q.FieldByName(m_art.TextFeld).AsString();
                if (ui::MessageDlg(QStringLiteral("Datensatz  ") + (text.isEmpty() ? QStringLiteral("<?>") : text) +
                                       QStringLiteral("  wirklich löschen?"),
                                   ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) == ui::mrYes) {
                    // Unsaved changes are dropped first, so the number and position read below are
                    // those of the stored record.
                    if (editing(q))
                        q.Cancel();
                    const int nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
                    const int position = q.RecNo();
                    if (q.Locate(QStringLiteral("nr"), nr)) {
                        q.Delete();
                        // The next record moves up into the freed position. Deleting row 2 of 5
                        // stays on row 2; deleting row 5 of 5 leaves 4 records, and min(5, 4)
                        // selects the new last row.
                        if (!q.IsEmpty())
                            q.SetRecNo(std::min(position, q.RecordCount()));
                    }
                }
                // Also runs when the user answers no, which leaves the display in line with the
                // query in either case.
                SetUndoArray();
                SetControlStates();
            });
}

void TModulViewerF::miCancelClick()
{
    guarded(m_art.Kind == 1 ? 15195 : m_art.Kind == 2 ? 21200 : 22200,
            QStringLiteral("Fehler beim Abbrechen des Datensatzes."), Report::Box, [&] {
                if (editing(Q())) {
                    Q().Cancel();
                    // Puts the stored values back into the bound controls. The pickers follow in
                    // SetControlStates, which refills them once the query is no longer editing.
                    m_binding->Refresh();
                }
                SetControlStates();
            });
}

void TModulViewerF::ShowAllRecords()
{
    guarded(m_art.Kind == 1 ? 15115 : m_art.Kind == 2 ? 21115 : 22115,
            QStringLiteral("Fehler beim Anzeigen aller ") + m_art.Liste.Mehrzahl + QLatin1Char('.'), Report::Box,
            [&] {
                if (!postPending())
                    return;
                // Remembered before the query is opened again, which loses the position. The
                // record is looked up after the filter is cleared, so that a filter cannot hide
                // it.
                const int nr = m_editor->CurrentNr();
                m_art.OpenQuery(m_modul);
                m_editor->ClearSuchfilter();
                if (nr > 0 && Q().Active())
                    Q().Locate(QStringLiteral("nr"), nr);
                // Read again from the editor, because the lookup may not have found the old
                // record.
                AktNr = m_editor->CurrentNr();
                SetUndoArray();
                SetFilterButtons();
                SetControlStates();
            });
}

void TModulViewerF::miUndo1Click()
{
    guarded(m_art.Kind == 1 ? 15125 : m_art.Kind == 2 ? 21125 : 22125, QStringLiteral("Fehler in Rückgängig."),
            Report::Box, [&] {
                QWidget* w = fokus();
                // Registered controls go back through the editor's undo entries. Remark fields
                // have none, so they use the undo of the text control itself.
                if (m_editor->KannUndo(w))
                    m_editor->Undo(w);
                else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
                    memo->undo();
                SetControlStates();
            });
}

// ---- Quick filter

void TModulViewerF::CBFeld2Change()
{
    guarded(m_art.Kind == 1 ? 15120 : m_art.Kind == 2 ? 21120 : 22120,
            QStringLiteral("Fehler beim Zuweisen der Suchfilterwerte."), Report::Box, [&] {
                const TModulFilterFeld f = m_art.FilterFeld(CBFeld2->currentText());
                // Refilling the value box would otherwise fire editTextChanged and set or remove a
                // filter before the user has typed anything.
                const QSignalBlocker block(CBEdit2);
                if (f.Art == TFilterArt::Datum) {
                    CBEdit2->clear();
                    FillDatumCombo(CBEdit2, 1);
                    // No date is chosen in advance; the user has to pick or type one before a
                    // filter is set.
                    CBEdit2->setCurrentIndex(-1);
                    return;
                }
                for (const TViewerEdit& e : m_art.Edits) {
                    if (e.Feld.compare(f.Feld, Qt::CaseInsensitive) != 0)
                        continue;
                    // The same order as for the edit controls: the program's list first, then the
                    // folder's list. A field with neither is filtered by free text.
                    if (e.ProgrammListe)
                        FillComboFromList(CBEdit2, *e.ProgrammListe);
                    else if (!e.ListDatei.isEmpty())
                        FillComboFromList(CBEdit2, PickList(e.Feld));
                    else
                        CBEdit2->clear();
                }
                // Clears the text that filling the list may have put in, so the first entry is not
                // mistaken for a filter value.
                CBEdit2->setEditText(QString());
            });
}

void TModulViewerF::SetFilter(const QString& wert, const QString& caption)
{
    // An empty value means no filter, so it removes the present one instead of searching for empty
    // fields.
    if (wert.isEmpty()) {
        RemoveFilter();
        return;
    }
    // If the editor does not accept the filter, the buttons and the status bar are left as they
    // were.
    if (m_editor->SetSuchfilter(caption, wert)) {
        SetStatusBar();
        SetFilterButtons();
        SetControlStates();
    }
}

void TModulViewerF::RemoveFilter()
{
    m_editor->ClearSuchfilter();
    SetStatusBar();
    SetFilterButtons();
    SetControlStates();
}

void TModulViewerF::SetFilterButtons()
{
    // At most one of the two buttons is enabled: setting needs a value and no active filter,
    // removing needs an active one. With an empty value and no filter both are off.
    const bool an = Q().Active() && Q().Filtered();
    knopf("SPFiltern", !CBEdit2->currentText().isEmpty() && !an);
    knopf("SPUndoFiltern", an);
}

// ---- Links

void TModulViewerF::SetEMailRec()
{
    db::Query& q = Q();
    if (!q.Active() || q.IsEmpty())
        return;
    for (int k = 1; k <= 3; ++k) {
        // Each field keeps its number in both lists, so Zusatz2 goes to index 1. Its content
        // decides the use: "@" makes it a mail address, a web prefix in upper or lower case a web
        // link. It can be both or neither, and an empty string marks a slot without a link.
        const QString wert = q.FieldByName(QStringLiteral("Zusatz%1").arg(k)).AsString();
        const QString gross = wert.toUpper();
        EMail[k - 1] = wert.contains(QLatin1Char('@')) ? wert : QString();
        Internet[k - 1] = gross.contains(QStringLiteral("HTTP://")) || gross.contains(QStringLiteral("HTTPS://")) ||
                                  gross.contains(QStringLiteral("WWW."))
                              ? wert
                              : QString();
    }
}

void TModulViewerF::SendEMail(int k)
{
    // Only a mailto link is opened, whatever the field holds.
    if (k >= 1 && k <= 3 && !EMail.at(k - 1).isEmpty())
        ModulLinkOeffnen(EMail.at(k - 1), true);
}

void TModulViewerF::OpenInternet(int k)
{
    // k counts from 1; a number outside 1 to 3 or an empty slot does nothing, and the range is
    // tested before at is called.
    if (k < 1 || k > 3 || Internet.at(k - 1).isEmpty())
        return;
    if (!win::ShellOpenLink(Internet.at(k - 1).trimmed()))
        ReportFehlercode(m_art.Kind == 1 ? 15210 : m_art.Kind == 2 ? 21215 : 22215,
                         QStringLiteral("Fehler beim Aufruf des Internet-Browsers."), Report::Box);
}

// ---- Opening

namespace {
// Kinds 1 and 2 are tested and any other value falls to the note table, the same pattern as in the
// choice of the error codes.
QString tabelle(const TModulViewerArt& art)
{
    return art.Kind == 1 ? QStringLiteral("mvtermin.db") : art.Kind == 2 ? QStringLiteral("mvtask.db")
                                                                         : QStringLiteral("mvnote.db");
}
} // namespace

// Returns false when the folder, its table or the query cannot be opened, and true once the window
// has been shown, whatever the user did in it.
bool OpenModulViewer(QWidget* parent, TKRTermin& modul, const TModulViewerArt& art)
{
    // Declared outside the try block so that the reference lasts until the function ends.
    std::shared_ptr<db::Database> ordner;
    try {
        // The viewed folder's database stays open while the viewer shows.
        ordner = db::Database::ForFolder(art.Verwaltung->DBPfad);
        if (!ordner->TableExists(tabelle(art)))
            return false;
        db::Query& q = art.Query(modul);
        // The query may still be open from an earlier use; it is closed before its database and
        // text are changed.
        q.Close();
        q.SetDatabaseName(art.Verwaltung->DBPfad);
        q.SQL().SetLines({QStringLiteral("SELECT * FROM ") + tabelle(art), QStringLiteral("WHERE"),
                          QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")});
        q.Open();
    } catch (...) {
        return false;
    }
    {
        // The inner block destroys the window, and with it the list model and the binding, before
        // the query below is closed.
        TModulViewerF form(parent, modul, art);
        ModalStatus = art.ModalStatus;
        ui::dialogs().execModal(form);
        // Events still waiting are delivered while the window exists and ModalStatus still names
        // it.
        QCoreApplication::processEvents();
        ModalStatus = 0;
    }
    try {
        // The viewer has done its work by now, so an error on closing is dropped and does not
        // change the result.
        art.Query(modul).Close();
    } catch (...) {
    }
    return true;
}
