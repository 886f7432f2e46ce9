/*
 * Dialog for viewing, editing and rebuilding the register of name days kept in Namenstage.db under
 * DBPath. One query, QNamenstag, feeds the grid model, the bound entry controls and the status
 * bar. User actions settle a pending edit through PostPending, then change the selection or sort
 * state, and RequeryNamenstag or SetSortierung closes and reopens the query to match. A rebuild
 * has a fixed order: copy the table, drop and create it, fill in the defaults, put the user's own
 * rows back, delete the copy. Flags such as PostAbfrage, PostByUser and RefreshErlaubt tell the
 * dataset hooks which of these situations they are running in.
 */
#include "overview/NamenstagForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DateCalc.h"
#include "core/ExtrDB.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/MV_Dlgs.h"
#include "core/ProgressForm.h"
#include "core/WartungsOrdner.h"
#include "overview/DialogTeile.h"
#include "overview/NamenstagU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/win/FileCopy.h"
#include "platform/win/FileNames.h"

// A QPointer turns null by itself when the dialog is destroyed, so code holding on to this global
// can test it first.
QPointer<TNamenstagF> NamenstagF;

namespace {

// Used for the exclusive hold. The DROP statement and the two SELECTs on the register spell the
// name out themselves, so a new file name has to be changed there too.
const QString kTabelle = QStringLiteral("Namenstage.db");

} // namespace

// Widgets come first, then the field hooks and binding, then the signal connections, because the
// later steps use pointers set by the earlier ones. The query is not opened here; that waits for
// the first showEvent.
TNamenstagF::TNamenstagF(QWidget* owner) : QDialog(owner)
{
    NamenstagF = this;
    setObjectName(QStringLiteral("NamenstagF"));
    setWindowTitle(QStringLiteral(" Namenstagsregister"));
    // The value is 55 while the dialog exists, 155 while the register is being filled, and 0 again
    // after the destructor.
    ModalStatus = 55;

    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    const char* panels[] = {"BPanel1", "BPanel2", "BPanel3"};
    const char* titel[] = {" Vorname  ", " Namenstag  ", " Geschlecht  "};
    for (int i = 0; i < 3; ++i) {
        auto* p = new QPushButton(QString::fromUtf8(titel[i]), this);
        p->setObjectName(QLatin1String(panels[i]));
        p->setFlat(true);
        kopf->addWidget(p, 0, i);
        // The order must match titel above, since the same index picks caption and field. The
        // lambda takes feld by value because the variable ends with this pass of the loop.
        static const char* const felder[] = {"Vorname", "Namenstag", "Geschlecht"};
        const QString feld = QString::fromLatin1(felder[i]);
        connect(p, &QPushButton::clicked, this, [this, feld] { SortiereNach(feld); });
    }
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(80);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit3 = new QComboBox(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setEditable(true); // bound like a text editor; the list offers the two values
    DBEdit3->addItems({QStringLiteral("Weiblich"), QStringLiteral("Männlich")});
    kopf->addWidget(DBEdit1, 1, 0);
    kopf->addWidget(DBEdit2, 1, 1);
    kopf->addWidget(DBEdit3, 1, 2);
    layout->addLayout(kopf);

    auto* knoepfe = new QHBoxLayout;
    SPInsert = SpeedKnopf(this, QStringLiteral("SPInsert"), QStringLiteral("+"), QStringLiteral("Eintrag hinzufügen"));
    SPEdit = SpeedKnopf(this, QStringLiteral("SPEdit"), QStringLiteral("✎"), QStringLiteral("Eintrag bearbeiten"));
    SPPost = SpeedKnopf(this, QStringLiteral("SPPost"), QStringLiteral("✓"), QStringLiteral("Eintrag speichern"));
    SPDelete = SpeedKnopf(this, QStringLiteral("SPDelete"), QStringLiteral("−"), QStringLiteral("Eintrag löschen"));
    SPCancel = SpeedKnopf(this, QStringLiteral("SPCancel"), QStringLiteral("✗"), QStringLiteral("Bearbeitung abbrechen"));
    for (QToolButton* b : {SPInsert, SPEdit, SPPost, SPDelete, SPCancel})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    layout->addLayout(knoepfe);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new ui::DataSetModel(QNamenstag, this);
    for (const char* feld : {"Vorname", "Namenstag", "Geschlecht"}) {
        ui::DataSetModel::Column c;
        // The column title has to stay equal to the field name: the header click handler reads the
        // title back and hands it to SortiereNach as a field.
        c.field = c.title = QString::fromLatin1(feld);
        m_gridSpalten.push_back(c);
    }
    // Only a starting width. On the first show the widths the grid really has are written into
    // m_gridSpalten.
    m_gridSpalten[0].width = 220;
    m_model->SetColumns(m_gridSpalten);
    DBGrid1->setModel(m_model);
    layout->addWidget(DBGrid1, 1);

    auto* unten = new QHBoxLayout;
    RGAnzeigen = RadioGruppe(this, QStringLiteral("RGAnzeigen"), QStringLiteral(" Auswahl  "),
                             {QStringLiteral("Alle"), QStringLiteral("Weibliche"), QStringLiteral("Männliche")},
                             m_anzeigen);
    // Except for the first entry, the captions double as field names: the click handler copies the
    // button text into SortFeld, and from there it goes into ORDER BY.
    RGSortierung = RadioGruppe(this, QStringLiteral("RGSortierung"), QStringLiteral(" Sortierung  "),
                               {QStringLiteral("Keine"), QStringLiteral("Vorname"), QStringLiteral("Namenstag"),
                                QStringLiteral("Geschlecht")},
                               m_sortierung);
    unten->addWidget(RGAnzeigen);
    unten->addWidget(RGSortierung);
    auto* filter = new QGroupBox(QStringLiteral(" Suchfilter  "), this);
    auto* fl = new QGridLayout(filter);
    CBFeld2 = new QComboBox(filter);
    CBFeld2->setObjectName(QStringLiteral("CBFeld2"));
    CBFeld2->addItems({QStringLiteral("Namenstag"), QStringLiteral("Vorname")});
    CBEdit2 = new QComboBox(filter);
    CBEdit2->setObjectName(QStringLiteral("CBEdit2"));
    CBEdit2->setEditable(true);
    SPFiltern = SpeedKnopf(filter, QStringLiteral("SPFiltern"), QStringLiteral("Filtern"), QStringLiteral("Filter setzen"));
    SPUndoFiltern =
        SpeedKnopf(filter, QStringLiteral("SPUndoFiltern"), QStringLiteral("Aufheben"), QStringLiteral("Filter aufheben"));
    fl->addWidget(CBFeld2, 0, 0, 1, 2);
    fl->addWidget(CBEdit2, 1, 0, 1, 2);
    fl->addWidget(SPFiltern, 2, 0);
    fl->addWidget(SPUndoFiltern, 2, 1);
    unten->addWidget(filter);
    layout->addLayout(unten);

    auto* leiste = new QHBoxLayout;
    BBNewTable = Knopf(this, QStringLiteral("BBNewTable"), QStringLiteral("&Register erstellen"));
    BBOk = Knopf(this, QStringLiteral("BBOk"), QStringLiteral("&OK"));
    BBCancel = Knopf(this, QStringLiteral("BBCancel"), QStringLiteral("&Abbrechen"));
    BBHelp = Knopf(this, QStringLiteral("BBHelp"), QStringLiteral("  &Hilfe...      "));
    leiste->addWidget(BBNewTable);
    leiste->addStretch();
    leiste->addWidget(BBOk);
    leiste->addWidget(BBCancel);
    leiste->addWidget(BBHelp);
    layout->addLayout(leiste);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // SetStatusBar finds these labels again by object name, "Panel" plus the number, so the names
    // must keep this pattern.
    for (const char* n : {"Panel0", "Panel1", "Panel2"}) {
        auto* l = new QLabel(StatusBar1);
        l->setObjectName(QLatin1String(n));
        StatusBar1->addWidget(l);
    }
    layout->addWidget(StatusBar1);
    resize(640, 560);

    SetupFelder();
    m_binding = new ui::DataBinding(QNamenstag, this);
    m_binding->Bind(DBEdit1, QStringLiteral("Vorname"));
    m_binding->Bind(DBEdit2, QStringLiteral("Namenstag"));
    m_binding->Bind(DBEdit3, QStringLiteral("Geschlecht"));

    connect(SPInsert, &QToolButton::clicked, this, &TNamenstagF::SPInsertClick);
    connect(SPEdit, &QToolButton::clicked, this, &TNamenstagF::SPEditClick);
    connect(SPPost, &QToolButton::clicked, this, &TNamenstagF::SPPostClick);
    connect(SPCancel, &QToolButton::clicked, this, &TNamenstagF::SPCancelClick);
    connect(SPDelete, &QToolButton::clicked, this, &TNamenstagF::SPDeleteClick);
    connect(BBNewTable, &QPushButton::clicked, this, &TNamenstagF::BBNewTableClick);
    connect(BBOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(885); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { SPEditClick(); });
    // SetSortierung moves the sorted column to the front, so a section number does not stand for a
    // fixed field. The field is therefore read from the current header text.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        SortiereNach(m_model->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString());
    });
    BuildPMNamenstag();
    // The focused entry control shows the edit colour.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* neu) {
        // When focus goes to nothing or to another window, the colours stay as they were.
        if (neu && isAncestorOf(neu))
            SetEditFarben(neu);
    });
    // The grid's current row follows the dataset's record.
    connect(m_model, &ui::DataSetModel::currentRowChanged, this, [this](int row) {
        // The row comparison keeps this handler and the selection handler below from triggering
        // each other without end.
        if (row >= 0 && DBGrid1->currentIndex().row() != row)
            DBGrid1->selectRow(row);
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                // Record numbers start at 1 and model rows at 0, so row 4 is record 5. If the
                // dataset already stands there, the change came from the dataset itself and there
                // is nothing to do.
                if (!i.isValid() || !QNamenstag.Active() || QNamenstag.RecNo() == i.row() + 1)
                    return;
                // Moving the record would leave the row being edited, so the edit must be saved or
                // dropped first; otherwise the dataset keeps its position.
                if (!PostPending())
                    return;
                QNamenstag.SetRecNo(i.row() + 1);
            });
    connect(m_anzeigen, &QButtonGroup::idClicked, this, [this](int id) {
        // If the user decides to go on editing, the selection is not changed and the radio button
        // returns to the one still in force.
        if (!PostPending()) {
            const QSignalBlocker b(m_anzeigen);
            SetzeRadio(RGAnzeigen, AuswahlIndex);
            return;
        }
        AuswahlIndex = id;
        RequeryNamenstag();
    });
    connect(m_sortierung, &QButtonGroup::idClicked, this, [this](int id) {
        SortIndex = id;
        SortAufsteigend = true;
        // Id 0 means no sorting and leaves SortFeld empty, which SetSortierung turns into the
        // order by nr.
        SortFeld = id == 0 ? QString() : m_sortierung->button(id)->text();
        SetSortierung();
    });
    // The filter follows each change of the text as it is typed; emptying the box lifts it,
    // because SetSuchFilter treats an empty value as undo.
    connect(CBEdit2, &QComboBox::editTextChanged, this,
            [this](const QString& t) { SetSuchFilter(t, CBFeld2->currentText()); });
    connect(CBFeld2, &QComboBox::currentTextChanged, this, [this] {
        // Selecting the old text lets the next keystroke replace it, while the line below already
        // applies it to the newly chosen field.
        if (CBEdit2->lineEdit())
            CBEdit2->lineEdit()->selectAll();
        SetSuchFilter(CBEdit2->currentText(), CBFeld2->currentText());
    });
    connect(SPFiltern, &QToolButton::clicked, this,
            [this] { SetSuchFilter(CBEdit2->currentText(), CBFeld2->currentText()); });
    connect(SPUndoFiltern, &QToolButton::clicked, this, &TNamenstagF::UndoSuchFilter);
    SetControls();
}

// Gives up the exclusive hold on the table in case it is still open, and marks the dialog as gone
// through ModalStatus.
TNamenstagF::~TNamenstagF()
{
    ui::FensterAbbau(this);
    CloseNamenstagExclusive();
    ModalStatus = 0;
}

// Installs the conversions between stored and displayed values and the hooks that run around
// posting, deleting and state changes. The hooks capture this dialog, so they depend on it staying
// alive while QNamenstag is in use.
void TNamenstagF::SetupFelder()
{
    db::FieldSetup& tag = QNamenstag.Setup(QStringLiteral("Namenstag"));
    tag.OnGetText = [](const db::Field& f, bool) {
        // A null, invalid or very early date is shown as an empty text, as is any date while
        // FieldEventsActive is off. Otherwise the first five characters, day and month, are kept:
        // 19.03.2000 shows as 19.03.
        if (!FieldEventsActive || f.IsNull() || !f.AsDate().isValid() || DateToSerial(f.AsDate()) <= -658000)
            return QString();
        return DateToStrDE(f.AsDate()).left(5);
    };
    tag.OnSetText = [this](db::Field& f, const QString& text) {
        if (text.trimmed().isEmpty()) {
            f.Clear();
            return;
        }
        QDate d;
        // Only day and month count, so a typed year is cut off and 2000 put in its place:
        // 19.03.1985 becomes 19.03.2000. As 2000 is a leap year, 29.02 is accepted.
        if (!TryStrToDateDE(text.left(5) + QStringLiteral(".2000"), d) || !d.isValid()) {
            ui::MessageDlg(QStringLiteral("Die Eingabe \"") + text
                               + QStringLiteral("\" im Datenfeld NAMENSTAG ist nicht gültig."),
                           ui::MsgKind::Error, ui::BtnOk);
            DBEdit2->setFocus();
            DBEdit2->selectAll();
            // Abort leaves the setter after the message, so the field is not assigned and the
            // faulty text stays selected for correction.
            db::Abort();
        }
        f.SetAsDate(d);
    };
    db::FieldSetup& vorname = QNamenstag.Setup(QStringLiteral("Vorname"));
    vorname.OnSetText = [](db::Field& f, const QString& text) {
        f.SetAsString(CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
    };
    db::FieldSetup& geschlecht = QNamenstag.Setup(QStringLiteral("Geschlecht"));
    // The table holds the letters M and W, the controls show words. A value other than these two
    // is displayed as stored.
    geschlecht.OnGetText = [](const db::Field& f, bool) {
        const QString g = f.AsString();
        if (g == QStringLiteral("M"))
            return QStringLiteral("Männlich");
        if (g == QStringLiteral("W"))
            return QStringLiteral("Weiblich");
        return g;
    };
    // The reverse of the display: "Weiblich" is stored as W, "Männlich" as M. The combo box
    // entries must therefore begin with the stored letter.
    geschlecht.OnSetText = [](db::Field& f, const QString& text) { f.SetAsString(text.left(1)); };
    // Private marks the rows that belong to the user. It starts as False, and BeforePost sets it
    // when the user saves; RestoreBenutzerEintraege later carries over the rows where it is True.
    QNamenstag.OnNewRecord = [](db::DataSet& q) { q.FieldByName(QStringLiteral("Private")).SetAsBoolean(false); };
    QNamenstag.BeforePost = [this](db::DataSet&) { BeforePost(); };
    QNamenstag.AfterPost = [this](db::DataSet& q) {
        // A saved row may belong elsewhere in the order, so the query is run again. During a fill
        // or a rebuild this is skipped, since closing and reopening the query after each row would
        // disturb the loop that is writing.
        if (RefreshErlaubt && !RegisterErstellung && PostAbfrage)
            SetSortierung();
        // Runs after every post, bulk or not, and after the re-sort, so q may have been reopened
        // by then.
        SaveNamenstagChanges(q);
    };
    QNamenstag.AfterDelete = [this](db::DataSet&) { SetSortierung(); };
    QNamenstag.OnStateChange = [this](db::DataSet&) { SetControls(); };
    // The form appends, edits and deletes directly in the query result, so it asks for a result
    // that can be written to.
    QNamenstag.SetRequestLive(true);
}

// Called from within each Post. An unsaved change that the user did not save with the button is
// asked about; a save by button passes without a question; with PostAbfrage off, as in the bulk
// loops, there is neither question nor Private mark. Leaving through Abort stops the Post.
void TNamenstagF::BeforePost()
{
    // A newly inserted row counts as a change even if nothing has been typed into it yet.
    const bool aenderung = QNamenstag.State() == db::DataSetState::Insert || QNamenstag.Modified();
    if (PostAbfrage && aenderung && !PostByUser) {
        const QString vorname = QNamenstag.FieldByName(QStringLiteral("Vorname")).AsString();
        const QString tag = QNamenstag.FieldByName(QStringLiteral("Namenstag")).DisplayText();
        // Builds the name of the record for the question: Josef on 19.03 gives "JOSEF=19.03", a
        // row without a first name gives "19.03", and a row with neither gives "<?>".
        QString schluessel = vorname.isEmpty() ? tag : LocaleUpperCase(vorname) + QLatin1Char('=') + tag;
        if (schluessel.isEmpty())
            schluessel = QStringLiteral("<?>");
        const int a = ui::MessageDlg(QStringLiteral("Der Datensatz  ") + schluessel
                                         + QStringLiteral("  ist noch nicht gespeichert.\r\rSoll dieser jetzt "
                                                          "gespeichert werden?"),
                                     ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
        if (a == ui::mrYes) {
            // Saying yes makes the row the user's own, just like the save button, so it survives a
            // rebuild of the register.
            QNamenstag.FieldByName(QStringLiteral("Private")).SetAsBoolean(true);
        } else if (a == ui::mrNo) {
            // The change is dropped; nothing is written.
            RefreshErlaubt = false;
            // With RefreshErlaubt off, SetSortierung returns at once, so nothing started by this
            // Cancel can close and reopen the query in the middle of the Post.
            QNamenstag.Cancel();
            RefreshErlaubt = true;
            // The row is already dropped, but the Post that called this hook is still running and
            // has to be stopped as well.
            db::Abort();
        } else {
            db::Abort();
        }
    } else if (PostByUser) {
        QNamenstag.FieldByName(QStringLiteral("Private")).SetAsBoolean(true);
    }
    // The permission holds for one post; the next one that happens on the side asks again.
    PostByUser = false;
    // Reached on each path that goes on to write, so it applies to bulk rows as well as to rows
    // typed in.
    NamenstagPostRegeln(QNamenstag);
}

// Settles an open edit before the caller moves, closes or reopens the query. True means that
// nothing is pending any more, whether the row was saved, dropped or never changed; false means
// the row is still being edited and the caller must stop.
bool TNamenstagF::PostPending()
{
    if (!QNamenstag.Active() || !QNamenstag.Editing())
        return true;
    // Text still standing in an entry control is first taken into the record; otherwise the
    // Modified test below would miss it.
    m_binding->UpdateRecord();
    if (QNamenstag.State() == db::DataSetState::Edit && !QNamenstag.Modified()) {
        // A row opened for editing but left unchanged is released without writing, so the save
        // question does not appear.
        QNamenstag.Cancel();
        return true;
    }
    try {
        QNamenstag.Post();
    } catch (const db::SilentAbort&) {
        // Cancel in the prompt keeps the row in edit; No has dropped it.
        return !QNamenstag.Editing();
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Der Datensatz konnte nicht gespeichert werden.\r\r") + QString::fromUtf8(e.what()),
                       ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
    return true;
}

// Loads the SELECT for the chosen group. SetSortierung looks for the line with ORDER BY in it, so
// the text must contain one for a sort choice to reach the query.
void TNamenstagF::SetAuswahlSQL()
{
    QNamenstag.SQL().Clear();
    for (const QString& z : NamenstagAuswahlSQL(AuswahlIndex))
        QNamenstag.SQL().Add(z);
}

// Reloads the register after a change of selection or of the table itself. It closes the query
// without asking, so callers with a possible edit in progress run PostPending first.
void TNamenstagF::RequeryNamenstag()
{
    QNamenstag.Close();
    QNamenstag.SetDatabaseName(DBPath);
    SetAuswahlSQL();
    // Without the table the query stays closed, and the sorting step is left out too.
    if (!NamenstagTabelleExistiert(DBPath))
        return;
    try {
        QNamenstag.Open();
    } catch (const std::exception&) {
        // An unreadable register shows an empty grid; the status bar says so.
    }
    // Reopens the query with the chosen order. The row that is current at this point is searched
    // for again afterwards, unless KeinLocate is set; with it set, the cursor stays at the start
    // of the sorted rows.
    SetSortierung();
}

// Brings query, column layout and status bar in line with SortIndex, SortFeld and SortAufsteigend.
// A change of order needs a new query run, so the current row is remembered by its Nr and looked
// up afterwards. If an edit remains pending, nothing is touched.
void TNamenstagF::SetSortierung()
{
    if (!RefreshErlaubt)
        return;
    try {
        // Minus one stands for "no row to return to", which is the case when the query is closed
        // or empty.
        int nr = -1;
        if (QNamenstag.Active() && !QNamenstag.IsEmpty())
            nr = QNamenstag.FieldByName(QStringLiteral("Nr")).AsInteger();
        if (!PostPending())
            return;
        QNamenstag.Close();
        QNamenstag.SetDatabaseName(DBPath);
        const int i = QNamenstag.SQL().IndexOfContaining(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
        // Index 0 and an empty field both mean no sorting by the user. The order by nr is what the
        // status bar calls the order of entry.
        if (SortIndex == 0 || SortFeld.isEmpty()) {
            SortFeld.clear();
            if (i >= 0)
                QNamenstag.SQL().SetStrings(i, QStringLiteral("ORDER BY nr ASC"));
        } else if (i >= 0) {
            // Only the ORDER BY line is replaced and the rest of the SELECT stays. Vorname with
            // SortAufsteigend off gives "ORDER BY Vorname DESC".
            QNamenstag.SQL().SetStrings(i, QStringLiteral("ORDER BY ") + SortFeld
                                               + (SortAufsteigend ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        }
        // Works on a copy, so m_gridSpalten keeps the designed order and repeated sorting does not
        // shuffle the columns further. Sorting by Geschlecht gives Geschlecht, Vorname, Namenstag;
        // going back to no sorting restores the original row.
        std::vector<ui::DataSetModel::Column> spalten = m_gridSpalten;
        if (SortIndex != 0 && !SortFeld.isEmpty()) {
            auto it = std::find_if(spalten.begin(), spalten.end(), [&](const auto& c) {
                return c.field.compare(SortFeld, Qt::CaseInsensitive) == 0;
            });
            // A field without a column of its own falls back to the first column, which keeps the
            // iterator valid for the next line.
            if (it == spalten.end())
                it = spalten.begin();
            // The column has to be copied before erase, because erasing invalidates the iterator.
            ui::DataSetModel::Column c = *it;
            c.color = QColor(QRgb(GridColors.Indexfarbe));
            spalten.erase(it);
            spalten.insert(spalten.begin(), c);
        }
        m_model->SetColumns(spalten);
        if (!NamenstagTabelleExistiert(DBPath))
            return;
        QNamenstag.Open();
        if (!KeinLocate && nr >= 0)
            QNamenstag.Locate(QStringLiteral("Nr"), nr);
        // The flag works once: whoever sets it suppresses the search for the old row in the next
        // successful reopening only.
        KeinLocate = false;
    } catch (const std::exception&) {
        // The grid stays usable; a failed sort shows the rows unsorted.
    }
    SetStatusBar();
}

// Shows count, dataset state and sort order, and ends by updating the buttons, since they depend
// on the same state. Callers therefore need no separate SetControls.
void TNamenstagF::SetStatusBar()
{
    const auto panel = [this](int i) { return StatusBar1->findChild<QLabel*>(QStringLiteral("Panel") + QString::number(i)); };
    const int n = QNamenstag.Active() ? QNamenstag.RecordCount() : 0;
    // The singular is used for exactly one row: "1 Eintrag", but "0 Einträge".
    panel(0)->setText(QLatin1Char(' ') + QString::number(n) + (n == 1 ? QStringLiteral(" Eintrag") : QStringLiteral(" Einträge")));
    QString status;
    switch (QNamenstag.State()) {
    case db::DataSetState::Inactive: status = QStringLiteral(" Datenstatus: Inaktiv"); break;
    case db::DataSetState::Edit: status = QStringLiteral(" Datenstatus: Bearbeiten"); break;
    case db::DataSetState::Insert: status = QStringLiteral(" Datenstatus: Einfügen"); break;
    default: status = QStringLiteral(" Datenstatus: Lesen"); break;
    }
    panel(1)->setText(status);
    // Sorting by first name upwards reads "Benutzerdefiniert  [VORNAME - Aufsteigend]".
    panel(2)->setText(QStringLiteral(" Sortierung:  ")
                      + (SortIndex == 0 || SortFeld.isEmpty()
                             ? QStringLiteral("Eingabereihenfolge")
                             : QStringLiteral("Benutzerdefiniert  [") + SortFeld.toUpper()
                                   + (SortAufsteigend ? QStringLiteral(" - Aufsteigend]")
                                                      : QStringLiteral(" - Absteigend]"))));
    setWindowTitle(QStringLiteral(" Namenstagsregister"));
    SetControls();
}

// Sorts by a field clicked in the header panels or the grid header. Unlike the radio buttons,
// which start in ascending order each time, a repeated click here reverses the direction.
void TNamenstagF::SortiereNach(const QString& feld)
{
    if (!PostPending())
        return;
    // A second click on the same field turns the order round.
    if (feld.compare(SortFeld, Qt::CaseInsensitive) == 0) {
        SortAufsteigend = !SortAufsteigend;
    } else {
        SortFeld = feld;
        SortAufsteigend = true;
    }
    // Any value other than 0 marks the view as sorted. The loop then replaces it with the id of
    // the radio button whose caption equals the field name, so that both controls agree.
    SortIndex = 1;
    for (QAbstractButton* b : m_sortierung->buttons())
        if (b->text().compare(feld, Qt::CaseInsensitive) == 0) {
            const QSignalBlocker blocker(m_sortierung);
            b->setChecked(true);
            SortIndex = m_sortierung->id(b);
        }
    SetSortierung();
}

// Builds the context menu of the grid. Each item presses its tool button, so menu and button share
// one handler, and a disabled button ignores the click.
void TNamenstagF::BuildPMNamenstag()
{
    PMNamenstag = new QMenu(DBGrid1);
    PMNamenstag->setObjectName(QStringLiteral("PMNamenstag"));
    const std::tuple<const char*, const char*, QToolButton*> eintraege[] = {
        {"pmiInsert", "Eintrag &hinzufügen", SPInsert}, {"pmiEdit", "Eintrag &bearbeiten", SPEdit},
        {"pmiPost", "Eintrag &speichern", SPPost},     {"pmiDelete", "Eintrag &löschen", SPDelete},
        {"pmiCancel", "&Bearbeitung abbrechen", SPCancel}};
    for (const auto& [name, caption, knopf] : eintraege) {
        QAction* a = PMNamenstag->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, knopf, &QToolButton::click);
    }
    // The items follow their buttons.
    connect(PMNamenstag, &QMenu::aboutToShow, this, [this] {
        // Items and buttons are paired by position, so the order here must be the same as in
        // eintraege.
        const QList<QAction*> aktionen = PMNamenstag->actions();
        const QToolButton* knoepfe[] = {SPInsert, SPEdit, SPPost, SPDelete, SPCancel};
        for (int i = 0; i < aktionen.size() && i < 5; ++i)
            aktionen[i]->setEnabled(knoepfe[i]->isEnabled());
    });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a table view the reported position is relative to the viewport, not to the whole widget,
    // so it has to be mapped from there.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PMNamenstag->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

// Gives the focused entry control the active colour and sets the others back to the base colour of
// the application, which also clears the previous highlight.
void TNamenstagF::SetEditFarben(QWidget* fokus)
{
    const QColor aktiv = ui::ToQColor(ColorSchema.AktivEditFarbe);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBEdit3, CBFeld2, CBEdit2}) {
        QPalette p = w->palette();
        // An editable combo box contains a line edit of its own, so focus inside a control counts
        // as focus on it.
        const bool an = ColorSchema.UseEditcolor && (w == fokus || w->isAncestorOf(fokus));
        p.setColor(QPalette::Base, an ? aktiv : QApplication::palette().color(QPalette::Base));
        w->setPalette(p);
    }
}

void TNamenstagF::SetKopfFarben()
{
    // The header panels and grid titles in the colours of the scheme.
    const QString ausrichtung[] = {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
    // Text alignment is limited to 0 to 2 before it is used as an index, so a setting of 7 gives
    // "right" instead of reading beyond the three entries. Panels and grid header share this style
    // text.
    const QString stil = QStringLiteral("background-color: %1; color: %2; border: %3; text-align: %4; padding: 2px;")
                             .arg(ui::ToQColor(ColorSchema.Hintergrund).name(), ui::ToQColor(ColorSchema.Schriftfarbe).name(),
                                  ColorSchema.Anzeige3D ? QStringLiteral("1px outset gray") : QStringLiteral("none"),
                                  ausrichtung[std::clamp(ColorSchema.Ausrichtung, 0, 2)]);
    for (const char* name : {"BPanel1", "BPanel2", "BPanel3"})
        if (auto* p = findChild<QPushButton*>(QLatin1String(name))) {
            p->setStyleSheet(QStringLiteral("QPushButton { ") + stil + QStringLiteral(" }"));
            p->setFixedHeight(ColorSchema.Anzeige3D ? DBEdit1->sizeHint().height() : DBEdit1->sizeHint().height() - 1);
        }
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { ") + stil + QStringLiteral(" }"));
}

// Derives the button states from the dataset. It runs on each state change of the query and at the
// end of SetStatusBar, so handlers need not enable or disable buttons one by one.
void TNamenstagF::SetControls()
{
    // Lets the method be called before the buttons have been created.
    if (!SPEdit)
        return;
    const bool aktiv = QNamenstag.Active();
    const bool bearbeiten = QNamenstag.Editing();
    SPEdit->setEnabled(aktiv && !bearbeiten && !QNamenstag.IsEmpty());
    SPPost->setEnabled(bearbeiten);
    SPCancel->setEnabled(bearbeiten);
    // Deleting and inserting stay possible during an edit: SPDeleteClick cancels the edit first,
    // and SPInsertClick settles it through PostPending.
    SPDelete->setEnabled(aktiv && !QNamenstag.IsEmpty());
    SPInsert->setEnabled(aktiv);
    SPFiltern->setEnabled(!CBEdit2->currentText().isEmpty() && !QNamenstag.Filtered());
    SPUndoFiltern->setEnabled(QNamenstag.Filtered());
}

// A box other than RGAnzeigen is taken to be the sort group. An index without a button leaves the
// choice as it is.
void TNamenstagF::SetzeRadio(QGroupBox* box, int index)
{
    QButtonGroup* g = box == RGAnzeigen ? m_anzeigen : m_sortierung;
    if (QAbstractButton* b = g->button(index))
        b->setChecked(true);
}

// Returns -1 if no button of the group is checked.
int TNamenstagF::Radio(QGroupBox* box) const
{
    return (box == RGAnzeigen ? m_anzeigen : m_sortierung)->checkedId();
}

// Sets the filter for one field, or lifts it when value or field is empty. The filter works on the
// open query and does not change its SQL, so selection and sorting stay as they are.
void TNamenstagF::SetSuchFilter(const QString& wert, const QString& feld)
{
    // Twenty characters are still accepted; with twenty-one a message appears and the filter
    // already in force remains.
    if (wert.size() > 20) {
        ui::MessageDlg(QStringLiteral("Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    if (wert.isEmpty() || feld.isEmpty()) {
        UndoSuchFilter();
        return;
    }
    guarded(7110, QStringLiteral("Fehler beim Setzen des Filters."), Report::Box, [&] {
        QString filter;
        if (feld == QStringLiteral("Vorname")) {
            // Asterisks typed by the user are removed and one is added at the end, so the search
            // matches the beginning of the name: both "An" and "A*n" become "An*".
            filter = QStringLiteral("(Vorname = ") + db::FilterLiteral(QString(wert).remove(QLatin1Char('*')) + QLatin1Char('*'))
                     + QLatin1Char(')');
        } else {
            TReturnTyp p;
            // Dates are matched as text in NTS. What was typed is turned into three spellings, and
            // a row is shown if it fits one of them.
            MakeDatePatterns(wert, p);
            QStringList teile;
            // Adding an asterisk to a pattern that already ends in one would double it, so pairs
            // are folded into one: "19**" becomes "19*".
            for (const QString& m : {p.Padded, p.FirstPadded, p.AsTyped})
                teile << QStringLiteral("(NTS = ") + db::FilterLiteral(QString(m + QLatin1Char('*')).replace(QStringLiteral("**"), QStringLiteral("*")))
                             + QLatin1Char(')');
            filter = teile.join(QStringLiteral(" OR "));
        }
        QNamenstag.SetFilterOptions({true, false});
        QNamenstag.SetFilter(filter);
        QNamenstag.SetFiltered(true);
        QNamenstag.First();
    });
    SetStatusBar();
}

// The search text stays in its box, so the SetControls call behind SetStatusBar enables the filter
// button again and the same filter can be set anew.
void TNamenstagF::UndoSuchFilter()
{
    QNamenstag.SetFiltered(false);
    QNamenstag.SetFilter(QString());
    SetStatusBar();
}

// Starts a new row. The requery has to come before Append, because it closes the query and would
// take the new row with it.
void TNamenstagF::SPInsertClick()
{
    if (!PostPending())
        return;
    try {
        KeinLocate = true;
        RequeryNamenstag();
        DBEdit1->setFocus();
        QNamenstag.Append();
    } catch (const std::exception&) {
        // Nothing was changed; the grid stays as it was.
    }
    SetStatusBar();
}

// Also reached by a double click on the grid, which does not look at the button state, so the
// conditions are tested here again.
void TNamenstagF::SPEditClick()
{
    if (!QNamenstag.Active() || QNamenstag.IsEmpty() || QNamenstag.Editing())
        return;
    try {
        QNamenstag.Edit();
        DBEdit1->setFocus();
    } catch (const std::exception&) {
    }
    SetStatusBar();
}

void TNamenstagF::SPPostClick()
{
    if (!QNamenstag.Editing())
        return;
    // Tells BeforePost that this save is intended: no question is asked and the row is marked as
    // the user's own.
    PostByUser = true;
    PostPending();
    // PostPending can return without reaching BeforePost, for example when the row was unchanged.
    // The flag must not survive that, or a later post on the side would skip the question.
    PostByUser = false;
    SetStatusBar();
}

void TNamenstagF::SPCancelClick()
{
    if (QNamenstag.Editing())
        QNamenstag.Cancel();
    // Puts the stored values back into the entry controls after the edit has been dropped.
    m_binding->Refresh();
    // Radio buttons and indexes can differ after an edit blocked a change. What the user sees
    // checked is taken over before the list is loaded again.
    if (Radio(RGAnzeigen) != AuswahlIndex || Radio(RGSortierung) != SortIndex) {
        AuswahlIndex = Radio(RGAnzeigen);
        SortIndex = Radio(RGSortierung);
        RequeryNamenstag();
    }
    SetSortierung();
}

// Deletes the current row after a question. AfterDelete runs the query again, so the position has
// to be restored by row number here rather than by key.
void TNamenstagF::SPDeleteClick()
{
    if (!QNamenstag.Active() || QNamenstag.IsEmpty())
        return;
    const QString vorname = QNamenstag.FieldByName(QStringLiteral("Vorname")).AsString();
    if (ui::MessageDlg(QStringLiteral("Datensatz  ") + vorname + QStringLiteral("  wirklich löschen?"),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
        != ui::mrYes)
        return;
    const int zeile = QNamenstag.RecNo();
    try {
        // An edit in progress is thrown away first, so that deleting does not lead to the question
        // about saving the same row.
        if (QNamenstag.Editing())
            QNamenstag.Cancel();
        QNamenstag.Delete();
        // The row that moved up into the gap becomes current: after deleting row 3 of 5 it is row
        // 3. After deleting the last, row 5 of 5, the smaller value 4 is used.
        QNamenstag.SetRecNo(std::min(zeile, QNamenstag.RecordCount()));
    } catch (const std::exception& e) {
        // The row stays; say why it could not go.
        ui::MessageDlg(QStringLiteral("Der Datensatz konnte nicht gelöscht werden.\r\r") + QString::fromUtf8(e.what()),
                       ui::MsgKind::Error, ui::BtnOk);
    }
    SetStatusBar();
}

// Opens the table a second time, through TNamenstagExclusive, to keep other users out. True means
// that the hold is in place and lasts until CloseNamenstagExclusive; on failure the user has
// already been told.
bool TNamenstagF::OpenNamenstagExclusive()
{
    try {
        TNamenstagExclusive.Close();
        TNamenstagExclusive.SetDatabaseName(DBPath);
        TNamenstagExclusive.SetTableName(kTabelle);
        // Must be set before Open, as it decides how the table is opened.
        TNamenstagExclusive.SetExclusive(true);
        TNamenstagExclusive.Open();
        return true;
    } catch (const std::exception&) {
        HelpMessageDlg(QStringLiteral("Die Datenbank kann für diese Bearbeitung\rnicht im Exklusive-Modus geöffnet "
                                      "werden.\rBeenden Sie zuerst alle anderen Programme,\rdie auf die Daten von "
                                      "MIRVELO zugreifen\rund führen Sie die Funktion erneut aus."),
                       ui::MsgKind::Error, ui::BtnOk | ui::BtnHelp, 900);
        return false;
    }
}

// Lets no exception out, because it is called from the destructor and from scope guards that may
// run while another exception is on its way.
void TNamenstagF::CloseNamenstagExclusive()
{
    try {
        TNamenstagExclusive.Close();
    } catch (...) {
        // Releasing a hold cannot fail in a way the user could act on.
    }
}

// Replaces the register with an empty table and leaves it held exclusively. False means that the
// user declined or a step failed. The old rows are gone after the DROP, so the caller makes the
// copy beforehand.
bool TNamenstagF::CreateNamenstagsregister()
{
    CloseNamenstagExclusive();
    if (NamenstagTabelleExistiert(DBPath)) {
        // The two questions appear only if the open query has rows; a closed or empty one goes
        // straight on to the drop.
        const bool leer = !QNamenstag.Active() || QNamenstag.IsEmpty();
        if (!leer) {
            if (ui::MessageDlg(QStringLiteral("Das Namenstagsregister existiert bereits.\r\rMöchten Sie dieses neu "
                                              "erstellen?"),
                               ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
                != ui::mrYes)
                return false;
            if (ui::MessageDlg(QStringLiteral("Die bestehende Tabelle für das Namenstagsregister wird jetzt "
                                              "gelöscht,\rund durch eine neue Tabelle mit Vorgabewerten ersetzt.\r"
                                              "Manuell eingefügten Daten bleiben dabei erhalten.\r\rMöchten Sie "
                                              "fortfahren?"),
                               ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
                != ui::mrYes)
                return false;
        }
        // The dialog's own query would otherwise still have the table open when it is dropped.
        QNamenstag.Close();
        try {
            db::Query drop;
            drop.SetDatabaseName(DBPath);
            drop.SQL().Add(QStringLiteral("DROP TABLE \"Namenstage.db\""));
            drop.ExecSQL();
        } catch (const std::exception& e) {
            // Creating over a table still there would fill the old one twice.
            ui::MessageDlg(QStringLiteral("Das bestehende Namenstagsregister konnte nicht gelöscht werden.\r\r")
                               + QString::fromUtf8(e.what()),
                           ui::MsgKind::Error, ui::BtnOk);
            return false;
        }
    }
    try {
        db::Query create;
        create.SetDatabaseName(DBPath);
        create.SQL().Add(NamenstagCreateSQL());
        create.ExecSQL();
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Das Namenstagsregister konnte nicht erstellt werden.\r\r")
                           + QString::fromUtf8(e.what()),
                       ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
    return OpenNamenstagExclusive();
}

// Switching on enables each listed control regardless of the dataset state, so SetControls has to
// follow to set the edit buttons correctly.
void TNamenstagF::SetEnabledAll(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{BBNewTable, BBOk, BBCancel, BBHelp, SPInsert, SPEdit, SPPost,
                                                      SPDelete, SPCancel, RGAnzeigen, RGSortierung, CBFeld2, CBEdit2,
                                                      DBEdit1, DBEdit2, DBEdit3})
        w->setEnabled(on);
}

// Writes the default entries into the register through QNamenstag. The view is first set back to
// all rows without sorting. Errors are passed on to the caller after the progress window has been
// closed and the list reloaded.
void TNamenstagF::FillNamenstagsregister()
{
    QStringList vorgaben;
    AuswahlIndex = 0;
    SortIndex = 0;
    SortFeld.clear();
    {
        // The state variables have already been reset and the requery follows below, so the radio
        // groups are only brought into line, without signals.
        const QSignalBlocker a(m_anzeigen), s(m_sortierung);
        SetzeRadio(RGAnzeigen, 0);
        SetzeRadio(RGSortierung, 0);
    }
    RequeryNamenstag();
    SetEnabledAll(false);
    // Keeps BeforePost from asking about each default row, and AfterPost from running the query
    // again after each one.
    PostAbfrage = false;
    // The destructor restores prompt, hold, controls and ModalStatus on every way out, including
    // an exception from the fill.
    struct Ende {
        TNamenstagF& f;
        ~Ende()
        {
            f.PostAbfrage = true;
            f.CloseNamenstagExclusive();
            f.SetEnabledAll(true);
            f.SetControls();
            ModalStatus = 55;
        }
    } ende{*this};
    LoadNamenstagVorgaben(vorgaben);
    ModalStatus = 155;
    TProgressF* progress = CreateProgressForm(this);
    // The window may be closed and destroyed while the fill is running. The pointer is then null,
    // and the close calls below are skipped.
    QPointer<TProgressF> p(progress);
    try {
        FillNamenstagTabelle(vorgaben, QNamenstag, [this](int done, int total) {
            SetProgress(total, done, QStringLiteral("des Namenstagsregisters erstellt."));
        });
    } catch (...) {
        if (p)
            p->close();
        SetSortierung();
        throw;
    }
    if (p)
        p->close();
    SetSortierung();
    QNamenstag.First();
}

// The copy sits in a folder of its own below DBPath, so the files keep their names and a query can
// open that folder as a database.
QString TNamenstagF::BackupOrdner() const
{
    return QDir(DBPath).filePath(QStringLiteral("Namenstage-Sicherung"));
}

// Copies the table before a rebuild. The rebuild goes on only after true, because from then on the
// copy is the sole source of the user's own rows.
bool TNamenstagF::BackupNamenstagTabelle()
{
    const QString ordner = BackupOrdner();
    QStringList quellen;
    // Holds the names of the files copied this time; DeleteNamenstagBackup removes exactly these
    // and leaves others in the folder alone.
    m_gesichert.clear();
    // The .px file is the primary index of a Paradox table and belongs with the .db file. Names
    // are searched without regard to case, and a file that does not exist is left out.
    for (const char* n : {"Namenstage.db", "Namenstage.px"}) {
        const QString pfad = win::FindFileNoCase(DBPath, QString::fromLatin1(n));
        if (!pfad.isEmpty())
            quellen << pfad;
    }
    // Never into a folder elsewhere through a link in its place.
    const bool verknuepft = QFileInfo(ordner).isSymLink();
    if (!verknuepft)
        QDir().mkpath(ordner);
    // Changes still held in memory have to be in the files before they are copied, or the copy
    // would lack them.
    QNamenstag.FlushToDisk();
    const int r = verknuepft ? win::CopyResult::TargetFolderMissing : win::CopyFilesToFolder(quellen, ordner);
    if (r == win::CopyResult::Ok)
        for (const QString& q : quellen)
            m_gesichert << QFileInfo(q).fileName();
    // An empty list of sources counts as a failure too, so true means that at least one file has
    // been copied.
    if (r != win::CopyResult::Ok || quellen.isEmpty()) {
        ui::MessageDlg(FehlercodeText(4810, QStringLiteral("Datenbank konnte nicht kopiert werden.\rReorganisation "
                                                           "wird abgebrochen.")),
                       ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
    return true;
}

// Reads the rows marked Private from the copy and appends those that the new register does not
// contain yet. Needs the copy in the backup folder and QNamenstag open on the new table.
void TNamenstagF::RestoreBenutzerEintraege()
{
    db::Query gesichert;
    gesichert.SetDatabaseName(BackupOrdner());
    gesichert.SQL().Add(QStringLiteral("SELECT * FROM namenstage.db"));
    gesichert.SQL().Add(QStringLiteral("WHERE private = True"));
    gesichert.Open();
    // The grid and the entry controls would otherwise follow each appended row; the guard below
    // switches them on again even after an exception.
    QNamenstag.DisableControls();
    TProgressF* progress = CreateProgressForm(this);
    QPointer<TProgressF> p(progress);
    struct Ende {
        TNamenstagF& f;
        QPointer<TProgressF>& p;
        ~Ende()
        {
            f.QNamenstag.EnableControls();
            if (p)
                p->close();
        }
    } ende{*this, p};
    const int anzahl = gesichert.RecordCount();
    // The saved rows go back without the save prompt.
    PostAbfrage = false;
    struct Abfrage {
        bool& an;
        ~Abfrage() { an = true; }
    } abfrage{PostAbfrage};
    int i = 0;
    for (gesichert.First(); !gesichert.Eof(); gesichert.Next()) {
        // Counts the rows read, including those skipped, so the progress is measured against the
        // same total as anzahl.
        ++i;
        const QString vorname = gesichert.FieldByName(QStringLiteral("Vorname")).AsString();
        const QDate tag = gesichert.FieldByName(QStringLiteral("Namenstag")).AsDate();
        db::Query suche;
        suche.SetDatabaseName(DBPath);
        // A row counts as present if the name is the same apart from case and the date is equal.
        // If the defaults already contain Anna on 26.07, the user's "ANNA" for that day is not
        // added a second time.
        suche.SQL().Add(QStringLiteral("SELECT nr FROM namenstage.db WHERE (UPPER(vorname) = UPPER(:v)) AND "
                                       "(namenstag = :t)"));
        suche.SetParam(QStringLiteral("v"), vorname);
        suche.SetParam(QStringLiteral("t"), tag);
        suche.Open();
        if (!suche.IsEmpty())
            continue;
        QNamenstag.Append();
        QNamenstag.FieldByName(QStringLiteral("Vorname")).SetAsString(vorname);
        QNamenstag.FieldByName(QStringLiteral("Namenstag")).SetAsDate(tag);
        QNamenstag.FieldByName(QStringLiteral("Geschlecht"))
            .SetAsString(gesichert.FieldByName(QStringLiteral("Geschlecht")).AsString());
        // Has to be set by hand: OnNewRecord starts with False, and BeforePost does not mark rows
        // while PostAbfrage is off. Without it the row would be lost in the next rebuild.
        QNamenstag.FieldByName(QStringLiteral("Private")).SetAsBoolean(true);
        QNamenstag.Post();
        SetProgress(anzahl, i, QStringLiteral("der benutzererstellten Daten wiederhergestellt."));
    }
}

// Tidies up after a successful rebuild, using the names noted by BackupNamenstagTabelle.
void TNamenstagF::DeleteNamenstagBackup()
{
    // The two copies by name, never through a link; the folder only when
    // nothing else (but what reading them left) is in it. Errors leave it
    // for the next rebuild.
    const QString ordner = BackupOrdner();
    const QFileInfo info(ordner);
    if (info.isSymLink() || !info.isDir())
        return;
    for (const QString& name : std::as_const(m_gesichert))
        QFile::remove(ordner + u'/' + name);
    m_gesichert.clear();
    EntferneOrdnerWennLeer(ordner);
}

// Runs the whole rebuild. Before the copy exists nothing is dropped, and the copy is deleted only
// when both filling and restoring have succeeded, so at each point either the old table or its
// copy is there.
void TNamenstagF::BBNewTableClick()
{
    if (!PostPending())
        return;
    AuswahlIndex = 0;
    SortIndex = 0;
    SortFeld.clear();
    {
        const QSignalBlocker a(m_anzeigen), s(m_sortierung);
        SetzeRadio(RGAnzeigen, 0);
        SetzeRadio(RGSortierung, 0);
    }
    RequeryNamenstag();
    // Stops AfterPost from running the query again for each row, and Aktivieren from offering to
    // fill the register meanwhile.
    RegisterErstellung = true;
    // Runs on each return below: it ends the rebuild state, releases the exclusive hold and then
    // shows whatever table is there now.
    struct Ende {
        TNamenstagF& f;
        ~Ende()
        {
            f.RegisterErstellung = false;
            f.CloseNamenstagExclusive();
            f.RequeryNamenstag(); // never throws
        }
    } ende{*this};
    try {
        if (!BackupNamenstagTabelle())
            return;
    } catch (...) {
        return;
    }
    if (!CreateNamenstagsregister())
        return; // the copy stays in the backup folder
    // Becomes true only after the last step, so an exception in any of the three leaves the copy
    // in place.
    bool gefuellt = false;
    try {
        FillNamenstagsregister();
        UndoSuchFilter();
        RestoreBenutzerEintraege();
        gefuellt = true;
    } catch (const std::exception& e) {
        // The old register is dropped: its copy is kept for the user.
        ui::MessageDlg(QStringLiteral("Das Namenstagsregister konnte nicht neu erstellt werden.\r\r")
                           + QString::fromUtf8(e.what())
                           + QStringLiteral("\r\rDie Sicherung des bisherigen Registers liegt in:\r")
                           + QDir::toNativeSeparators(BackupOrdner()),
                       ui::MsgKind::Error, ui::BtnOk);
    }
    if (gefuellt)
        DeleteNamenstagBackup();
}

// Offers to fill a register that is open but empty. The paths that do not fill release the
// exclusive hold here; otherwise the guard in FillNamenstagsregister does it.
void TNamenstagF::Aktivieren()
{
    if (RegisterErstellung || !QNamenstag.Active() || !QNamenstag.IsEmpty()) {
        CloseNamenstagExclusive();
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Im Namenstagsregister befinden sich noch keine Daten.\r\rMöchten Sie diese "
                                      "jetzt erstellen?"),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo)
        != ui::mrYes) {
        CloseNamenstagExclusive();
        return;
    }
    try {
        FillNamenstagsregister();
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Das Namenstagsregister konnte nicht gefüllt werden.\r\r")
                           + QString::fromUtf8(e.what()),
                       ui::MsgKind::Error, ui::BtnOk);
    }
}

// The first show does the loading; later ones, for instance after hiding, leave data and position
// alone.
void TNamenstagF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    // Moves a window that would start beyond the left or upper screen edge to coordinate 0: (-8,
    // 40) becomes (0, 40).
    if (pos().x() < 0 || pos().y() < 0)
        move(std::max(0, pos().x()), std::max(0, pos().y()));
    // This change already triggers the filter handler. The search text is still empty, so that
    // only makes sure no filter is set.
    CBFeld2->setCurrentText(QStringLiteral("Vorname"));
    // The designed columns with the widths the grid shows.
    for (std::size_t c = 0; c < m_gridSpalten.size(); ++c)
        if (DBGrid1->columnWidth(int(c)) > 0)
            m_gridSpalten[c].width = DBGrid1->columnWidth(int(c));
    SetKopfFarben();
    // Nothing has been selected by the user yet, so the list should start at its first sorted row.
    KeinLocate = true;
    RequeryNamenstag();
    DBEdit1->setFocus();
    SetStatusBar();
    // Comes last because it checks the query opened above and may ask a question on top of the
    // finished dialog.
    Aktivieren();
}

// OK, cancel and closing the window all end here, so a pending edit is asked about in each case.
// If it stays open, the dialog stays open too.
void TNamenstagF::done(int result)
{
    if (!PostPending())
        return;
    QDialog::done(result);
}

void TNamenstagF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(885);
        return;
    }
    // Insert and delete act on records only while the grid has the focus; in the entry fields
    // these keys keep their normal meaning for text.
    if (DBGrid1->hasFocus() && event->key() == Qt::Key_Insert) {
        SPInsertClick();
        return;
    }
    if (DBGrid1->hasFocus() && event->key() == Qt::Key_Delete) {
        SPDeleteClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
