#include "viewers/AdressViewerForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/FilterAusdruck.h"
#include "core/TabellenSpalten.h"
#include "core/TerminListenU.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/ModulEditor.h"
#include "core/ModulGrid.h"
#include "core/ModulListe.h"
#include "core/StatusTexte.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"
#include "viewers/BildAnzeigeForm.h"

namespace {
using db::DataSetState;

bool editing(const db::DataSet& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

constexpr const char* kDatumsfelder[] = {"Geburtstag", "Namenstag", "Hochzeitstag", "Eintrittdat",
                                         "Datum1",     "Datum2",    "Datum3",       "Datum4"};
} // namespace

TAdressViewerF::TAdressViewerF(QWidget* parent, TKRDB_AV& modul)
    : QDialog(parent)
    , m_modul(modul)
{
    setObjectName(QStringLiteral("TAdressViewerF"));
    // The viewed folder's captions for the filter's field list.
    const QString felder = QDir::cleanPath(AdressViewerVerwaltung.DBPfad + QStringLiteral("/Felder.dat"));
    if (!QFile::exists(felder) || !LoadListFromFile(FelderListe, felder) || FelderListe.isEmpty())
        SetFelderDefault(FelderListe);
    try {
        buildForm();
    } catch (...) {
        // Creation errors end it silently; the window shows what was set up.
    }
    m_modul.SetHost(this);
}

TAdressViewerF::~TAdressViewerF()
{
    m_modul.SetHost(nullptr);
    AdressViewerVerwaltung.Aktiv = false;
}

void TAdressViewerF::buildForm()
{
    setWindowTitle(QStringLiteral(" Adress-Viewer"));
    resize(1000, 760);
    auto* haupt = new QVBoxLayout(this);
    const auto knopfIn = [&](QHBoxLayout* zeile, const char* name, const QString& text, std::function<void()> slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, std::move(slot));
        zeile->addWidget(b);
        return b;
    };
    auto* werkzeug = new QHBoxLayout;
    knopfIn(werkzeug, "TBInsert", QStringLiteral("Neue Adresse"), [this] { miInsertClick(); });
    knopfIn(werkzeug, "TBAlleAdressen", QStringLiteral("Alle Adressen anzeigen"), [this] { ShowAllRecords(); });
    werkzeug->addStretch();
    haupt->addLayout(werkzeug);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* editor = new QWidget(split);
    auto* editorLayout = new QVBoxLayout(editor);
    auto* kopf = new QWidget(editor);
    editorLayout->addWidget(kopf);
    BuildAdressEditor(m_editor, kopf, editor);
    // Generated numbers, pick-list editing and postal addresses belong to
    // the program's own database.
    for (QToolButton* b : {m_editor.SPAutoNummer, m_editor.SPSetNummer, m_editor.SPNrGenerator,
                           m_editor.SPAutoNummer2, m_editor.SPSetNummer2, m_editor.SPNr2Generator})
        if (b)
            b->setEnabled(false);
    for (const auto& [feld, b] : m_editor.Auswahl)
        b->setEnabled(false);
    if (m_editor.SPShowBild)
        connect(m_editor.SPShowBild, &QToolButton::clicked, this, [this] { SPShowBildClick(); });

    m_listModel = new ui::DataSetModel(Q(), this);
    std::vector<ui::DataSetModel::Column> spalten;
    for (const char* feld : {"Nachname", "Vorname", "Firma", "Strasse", "PLZ", "Ort", "PTel", "Email", "Geburtstag"}) {
        ui::DataSetModel::Column c;
        c.field = QLatin1String(feld);
        c.title = FeldNameToCaption(c.field);
        c.width = 110;
        spalten.push_back(c);
    }
    m_listModel->SetColumns(std::move(spalten));
    DBGrid1 = MakeModulListGrid(split, *m_listModel);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                db::Query& q = Q();
                if (!q.Active() || !current.isValid() || current.row() == q.CurrentRow())
                    return;
                if (!postPending()) {
                    DBGrid1->setCurrentIndex(m_listModel->index(q.CurrentRow(), current.column()));
                    return;
                }
                try {
                    q.SetRecNo(current.row() + 1);
                } catch (const std::exception&) {
                }
                SetRecordControls();
            });
    split->addWidget(editor);
    split->addWidget(DBGrid1);
    haupt->addWidget(split, 1);

    auto* filter = new QHBoxLayout;
    auto* such = new QLabel(QStringLiteral(" Suchfilter  "), this);
    such->setObjectName(QStringLiteral("BPanel97"));
    filter->addWidget(such);
    CBFeld2 = new QComboBox(this);
    CBFeld2->setObjectName(QStringLiteral("CBFeld2"));
    filter->addWidget(CBFeld2, 1);
    filter->addWidget(new QLabel(QStringLiteral("="), this));
    CBEdit2 = new QComboBox(this);
    CBEdit2->setObjectName(QStringLiteral("CBEdit2"));
    CBEdit2->setEditable(true);
    CBEdit2->setInsertPolicy(QComboBox::NoInsert);
    CBEdit2->setCompleter(nullptr);
    filter->addWidget(CBEdit2, 2);
    knopfIn(filter, "SPFiltern", QStringLiteral("   &Filter setzen "),
            [this] { SetFilter(CBEdit2->currentText(), CBFeld2->currentText()); });
    knopfIn(filter, "SPUndoFiltern", QStringLiteral("  Fil&ter aufheben "), [this] { RemoveFilter(); });
    connect(CBEdit2, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_shown)
            return;
        if (!text.isEmpty() && !CBFeld2->currentText().isEmpty())
            SetFilter(text, CBFeld2->currentText());
        else
            RemoveFilter();
    });
    haupt->addLayout(filter);

    auto* nav = new QHBoxLayout;
    const auto schritt = [this](void (db::DataSet::*s)()) {
        return [this, s] {
            if (postPending())
                guarded(25185, QStringLiteral("Fehler beim Einstellen des Datensatzes."), Report::Box,
                        [&] { (Q().*s)(); });
            SetRecordControls();
        };
    };
    knopfIn(nav, "DBNavFirst", QStringLiteral("|<"), schritt(&db::DataSet::First));
    knopfIn(nav, "DBNavPrior", QStringLiteral("<"), schritt(&db::DataSet::Prior));
    knopfIn(nav, "DBNavNext", QStringLiteral(">"), schritt(&db::DataSet::Next));
    knopfIn(nav, "DBNavLast", QStringLiteral(">|"), schritt(&db::DataSet::Last));
    knopfIn(nav, "SPInsert", QStringLiteral("   &Neu   "), [this] { miInsertClick(); });
    knopfIn(nav, "SPEdit", QStringLiteral(" &Bearbeiten"), [this] { miEditClick(); });
    knopfIn(nav, "SPPost", QStringLiteral(" &Speichern"), [this] { miPostClick(); });
    knopfIn(nav, "SPDelete", QStringLiteral(" &Löschen "), [this] { miDeleteClick(); });
    knopfIn(nav, "SPCancel", QStringLiteral("&Abbrechen"), [this] { miCancelClick(); });
    haupt->addLayout(nav);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (size_t i = 0; i < m_status.size(); ++i) {
        m_status[i] = new QLabel(bar);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(m_status[i]);
    }
    haupt->addWidget(bar);

    m_binding = new ui::DataBinding(Q(), this);
    for (const TAdressFeld& f : AdressFelder())
        m_binding->Bind(m_editor.Edit[size_t(f.Nr)], QLatin1String(f.Feld));
    for (const TWochentagFeld& w : WochentagFelder())
        m_binding->Bind(m_editor.Wochentag[size_t(w.Nr)], QLatin1String(w.Feld));
    m_binding->OnBeginEdit = [this](QWidget*) { miEditClick(); };
    m_binding->OnChange = [this](QWidget*) { SetStatusBar(); };
    m_binding->OnWriteError = [](QWidget*, const QString& error) {
        ui::MessageDlg(error, ui::MsgKind::Error, ui::BtnOk);
    };
}

bool TAdressViewerF::IsShown() const
{
    return AdressViewerVerwaltung.Aktiv;
}

void TAdressViewerF::FormShow()
{
    try {
        setWindowTitle(QStringLiteral(" Adress-Viewer  -  [ ") + AdressViewerVerwaltung.DBPfad + QStringLiteral(" ]"));
        FillAdresseFilterCombo(CBFeld2, FelderListe);
        CBFeld2->setCurrentIndex(CBFeld2->findText(FeldNameToCaption(QStringLiteral("Nachname"))));
        AdressViewerVerwaltung.Aktiv = true;
        db::Query& q = Q();
        if (q.Active())
            q.First();
        // An address that no longer exists leaves the first one current.
        if (AdressViewerVerwaltung.GotoNr > 0 && q.Active())
            q.Locate(QStringLiteral("nr"), AdressViewerVerwaltung.GotoNr);
        AdressViewerVerwaltung.GotoNr = 0;
        SetRecordControls();
        ShowBild(EditText(QStringLiteral("EDBEdit59")));
    } catch (...) {
    }
    m_shown = true;
}

bool TAdressViewerF::postPending()
{
    try {
        if (editing(Q()))
            m_binding->UpdateRecord();
        return PostPendingChanges(Q());
    } catch (const std::exception& e) {
        // A locked table or a full disk: the record stays in edit state.
        ui::MessageDlg(QString::fromUtf8(e.what()), ui::MsgKind::Error, ui::BtnOk);
        return false;
    }
}

bool TAdressViewerF::FormCloseQuery()
{
    db::Query& q = Q();
    if (q.State() == DataSetState::Insert || (q.State() == DataSetState::Edit && (q.Modified() || m_binding->Modified())))
        if (!postPending())
            return false;
    AdressViewerVerwaltung.Aktiv = false;
    return true;
}

void TAdressViewerF::reject()
{
    if (m_closing || !FormCloseQuery())
        return;
    m_closing = true;
    QDialog::reject();
}

void TAdressViewerF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// ---- What the module calls

void TAdressViewerF::miEditClick()
{
    guarded(25205, QStringLiteral("Fehler beim Editieren eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        if (!editing(q) && q.Active()) {
            if (q.IsEmpty())
                q.Append();
            else
                q.Edit();
        }
        SetRecordControls();
    });
}

void TAdressViewerF::SetFieldFirstLetter(const QString& feldName, const QString& text)
{
    if (QWidget* w = m_editor.ControlOfField(feldName))
        m_binding->SetControlText(w, CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
}

QString TAdressViewerF::EditText(const QString& controlName)
{
    const QWidget* w = findChild<QWidget*>(controlName);
    return w ? ui::DataBinding::ControlText(w) : QString();
}

void TAdressViewerF::SetEditText(const QString& controlName, const QString& text)
{
    if (QWidget* w = findChild<QWidget*>(controlName))
        m_binding->SetControlText(w, text);
}

void TAdressViewerF::SetRecordControls()
{
    const DataSetState s = Q().State();
    knopf("SPEdit", s == DataSetState::Browse);
    knopf("SPPost", editing(Q()));
    knopf("SPCancel", editing(Q()));
    knopf("SPDelete", s != DataSetState::Insert);
    if (m_editor.SPShowBild)
        m_editor.SPShowBild->setEnabled(!EditText(QStringLiteral("EDBEdit59")).isEmpty());
    SetStatusBar();
}

void TAdressViewerF::knopf(const char* name, bool on)
{
    if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
        b->setEnabled(on);
}

void TAdressViewerF::SetStatusBar()
{
    db::Query& q = Q();
    const bool filter = q.Active() && q.Filtered();
    m_status[0]->setText(q.Active() ? AdressenAnzahlText(q.RecordCount(), filter) : QString());
    m_status[1]->setText(DatenstatusText(q.State(), q.Modified() || (m_binding && m_binding->Modified())));
    m_status[2]->setText(SuchfilterText(filter));
}

void TAdressViewerF::ShowBild(const QString& pfad)
{
    m_bildPfad = pfad;
    if (!m_editor.PMImage1 || !m_editor.BildPanel)
        return;
    QImage bild;
    if (!pfad.isEmpty())
        bild = ui::LoadPicture(pfad);
    if (m_editor.BildPanelCaption)
        m_editor.BildPanelCaption->setText(pfad.isEmpty()      ? QStringLiteral("<Kein Bild vorhanden>")
                                           : bild.isNull()      ? QStringLiteral("Bild kann nicht angezeigt werden!")
                                                                : QString());
    m_editor.PMImage1->setPixmap(bild.isNull() ? QPixmap() : QPixmap::fromImage(bild));
    const QRect r = ScaleBildRect(bild.size(), m_editor.BildPanel->size());
    m_editor.PMImage1->setGeometry(r);
    m_editor.PMImage1->setVisible(!r.isEmpty());
}

// ---- Records

void TAdressViewerF::miInsertClick()
{
    guarded(25210, QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::LogAndBox, [&] {
        if (!postPending())
            return;
        Q().Append();
        SetRecordControls();
    });
}

void TAdressViewerF::miPostClick()
{
    guarded(25215, QStringLiteral("Fehler beim Speichern."), Report::LogAndBox, [&] {
        AVPostByUser = true;
        struct Zurueck {
            ~Zurueck() { AVPostByUser = false; }
        } zurueck;
        if (editing(Q())) {
            m_binding->UpdateRecord();
            try {
                Q().Post();
            } catch (const db::SilentAbort&) {
                return;
            }
        }
        SetRecordControls();
    });
}

void TAdressViewerF::miDeleteClick()
{
    guarded(25225, QStringLiteral("Fehler beim Löschen."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        if (!q.Active() || q.IsEmpty())
            return;
        if (ui::MessageDlg(QStringLiteral("Datensatz  ") + m_modul.GetDatensatzName(q) +
                               QStringLiteral("  wirklich löschen?"),
                           ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) == ui::mrYes) {
            if (editing(q))
                q.Cancel();
            q.Delete();
        }
        SetRecordControls();
    });
}

void TAdressViewerF::miCancelClick()
{
    guarded(25230, QStringLiteral("Fehler nach Abbrechen der Bearbeitung."), Report::LogAndBox, [&] {
        if (editing(Q())) {
            Q().Cancel();
            m_binding->Refresh();
        }
        SetRecordControls();
    });
}

void TAdressViewerF::ShowAllRecords()
{
    guarded(25235, QStringLiteral("Fehler beim Anzeigen aller Adressen."), Report::LogAndBox, [&] {
        if (!postPending())
            return;
        m_modul.OpenQMain();
        RemoveFilter();
    });
}

// ---- Filter

void TAdressViewerF::SetFilter(const QString& wert, const QString& caption)
{
    if (!postPending())
        return;
    if (wert.size() > kMaxFilterWert) {
        ui::MessageDlg(FilterWertZuLangText(), ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    if (wert.isEmpty()) {
        RemoveFilter();
        return;
    }
    guarded(25100, QStringLiteral("Fehler beim Setzen des Filters."), Report::LogAndBox, [&] {
        TModulFilterFeld feld;
        feld.Feld = ListCaptionToFeldName(caption, FelderListe);
        feld.Spalte = feld.Feld;
        for (const char* d : kDatumsfelder)
            if (feld.Feld.compare(QLatin1String(d), Qt::CaseInsensitive) == 0) {
                feld.Art = TFilterArt::Datum;
                feld.Spalte = GetDatumStringfeld(feld.Feld);
            }
        if (feld.Spalte.isEmpty() || SpaltenName(TTabelle::Adressen, feld.Spalte).isEmpty())
            return; // a calculated field or no column: nothing to filter on
        QString ausdruck;
        try {
            ausdruck = ModulFilterAusdruck(feld, wert);
        } catch (const EAbort&) {
            return; // the message was shown
        }
        db::Query& q = Q();
        q.SetFilterOptions({true, false});
        q.SetFilter(ausdruck);
        q.SetFiltered(true);
        q.First();
        SetRecordControls();
    });
}

void TAdressViewerF::RemoveFilter()
{
    guarded(25105, QStringLiteral("Fehler beim Aufheben der Filteranweisung."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        const int nr = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("Nr")).AsInteger() : 0;
        q.SetFiltered(false);
        if (nr > 0)
            q.Locate(QStringLiteral("nr"), nr);
        SetRecordControls();
    });
}

void TAdressViewerF::SPShowBildClick()
{
    const QString pfad = EditText(QStringLiteral("EDBEdit59"));
    if (pfad.isEmpty())
        return;
    TBildAnzeigeF form(this);
    form.BildDatei = pfad;
    form.setWindowTitle(QLatin1Char(' ') + m_modul.GetDatensatzName(Q()));
    ui::dialogs().execModal(form);
}

// ---- Opening

bool OpenAdressViewer(QWidget* parent)
{
    std::shared_ptr<db::Database> ordner;
    try {
        ordner = db::Database::ForFolder(AdressViewerVerwaltung.DBPfad);
        if (!ordner->TableExists(QStringLiteral("krdaten.db")))
            return false;
    } catch (...) {
        return false;
    }
    TKRDB_AV modul;
    try {
        modul.QMain.Close();
        modul.QMain.SetDatabaseName(AdressViewerVerwaltung.DBPfad);
        modul.QMain.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                                    QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")});
        modul.QMain.Open();
    } catch (...) {
        return false;
    }
    {
        TAdressViewerF form(parent, modul);
        ModalStatus = 804;
        ui::dialogs().execModal(form);
        QCoreApplication::processEvents();
        ModalStatus = 0;
    }
    return true;
}
