/*
 * Shows the address table of a chosen folder in a modal window where records can be browsed,
 * edited, filtered, deleted and turned into postal addresses. OpenAdressViewer opens the query and
 * runs the form on a data module it owns; the grid, the field binding and the navigator share that
 * module's main query. Leaving a record goes through postPending, which saves pending input and
 * says whether the action may go on, and SetRecordControls then brings buttons, status bar and
 * undo values in line. Most editor pages are built after the first paint, so code that reaches for
 * their controls must cope with null.
 */
#include "viewers/AdressViewerForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

#include "core/AdressAuswahllisten.h"
#include "core/AdressBearbeitung.h"
#include "core/EMailLinks.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/GitterKontrast.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/MailLink.h"
#include "core/ModulGrid.h"
#include "core/ModulListe.h"
#include "core/StatusTexte.h"
#include "core/SuchFilter.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/HintPanel.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"
#include "platform/win/Clock.h"
#include "platform/ui/Bildschirm.h"
#include "viewers/BildAnzeigeForm.h"
#include "viewers/PostAdresseForm.h"
#include "viewers/ViewerMenues.h"

namespace {
using db::DataSetState;
using TText = TModulEditor::TTextAktion;

// Insert counts as editing too, so a new record is saved or cancelled on the same paths as a
// changed one.
bool editing(const db::DataSet& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

// The list's columns: field, width (0: the field's default), centred.
struct TSpaltenVorgabe {
    const char* Feld;
    int Breite;
    bool Zentriert;
};
// The order here is the order of the columns in the grid, because buildGrid hands the entries on
// one by one; the titles are looked up from the field names.
constexpr TSpaltenVorgabe kSpalten[] = {
    {"Nachname", 100, false},    {"Vorname", 70, false},     {"Vorname2", 60, false},   {"Anrede", 45, false},
    {"Firma", 80, false},        {"Firma2", 80, false},      {"Land", 100, false},      {"PLZ", 0, false},
    {"Ort", 100, false},         {"Strasse", 100, false},    {"Geburtstag", 70, false}, {"Alter", 50, true},
    {"Sternzeichen", 64, false}, {"Namenstag", 70, false},   {"Bundesland", 80, false}, {"PTel", 70, false},
    {"Mobil", 70, false},        {"PFax", 70, false},        {"Tel2", 70, false},       {"Nummer", 80, false},
    {"Nummer2", 80, false},      {"Beruf", 80, false},       {"Rufname", 60, false},    {"Branche", 60, false},
    {"Abteilung", 60, false},    {"Titel", 60, false},       {"Briefanrede", 80, false}, {"PPLZ", 64, false},
    {"Postfach", 60, false},     {"Email", 100, false},      {"Zusatz1", 100, false},   {"Zusatz2", 100, false},
    {"Hochzeitstag", 70, false}, {"Ehedauer", 0, true},      {"Eintrittdat", 70, false}, {"Zugehoerigkeit", 64, true},
    {"Datum1", 70, false},       {"Jahrestag1", 0, true},    {"Datum2", 70, false},     {"Jahrestag2", 0, true},
    {"Datum3", 70, false},       {"Jahrestag3", 0, true},    {"Datum4", 70, false},     {"Jahrestag4", 0, true},
    {"Internet", 100, false},    {"Kategorie", 80, false},   {"Status", 60, false},     {"Email2", 100, false},
    {"PFax2", 60, false},        {"Mobil2", 80, false},      {"Land2", 100, false},     {"Bundesland2", 80, false},
    {"PLZ2", 64, false},         {"PPLZ2", 64, false},       {"Ort2", 100, false},      {"Postfach2", 60, false},
    {"Strasse2", 100, false},    {"ERFDAT", 68, false},      {"ERFUSER", 80, false},    {"AENDDAT", 68, false},
    {"AENDUSER", 80, false},     {"Mark", 60, true},         {"Zuordnung1", 70, false}, {"Zuordnung2", 70, false},
    {"Internet2", 80, false},    {"PPosition", 80, false},   {"Persoenlich1", 70, false}, {"Persoenlich2", 70, false},
    {"Bildpfad", 80, false},     {"Kunde", 60, true},        {"Lieferant", 60, true},   {"Privat", 60, true},
    {"Zusatz3", 60, false},      {"Zusatz4", 60, false},     {"Zusatz5", 60, false},    {"Zusatz6", 60, false},
    {"Zusatz7", 60, false},      {"Zusatz8", 60, false},     {"Sonstige", 60, true},    {"Gruppe", 80, false},
    {"PAdresse1", 80, false},    {"PAdresse2", 80, false},   {"PAdresse3", 80, false},  {"PAdresse4", 80, false},
    {"PAdresse5", 80, false},    {"PAdresse6", 80, false},   {"PAdresse7", 80, false},  {"PAdrArt", 64, false},
    {"T_Kontakt1", 80, false},   {"T_Kontakt2", 80, false},  {"S_Kontakt1", 100, false}, {"S_Kontakt2", 100, false},
    {"S_Kontakt3", 100, false},  {"S_Kontakt4", 100, false},
};

// The viewer gives its key handlers to controls one by one, not by kind
// as the main window does: these fields take another key set than their
// kind's, or none (their own change starts editing).
struct TTastenAbweichung {
    const char* Feld;
    bool MitTasten;
    TEingabeArt Art;
};
// Where MitTasten is false the kind is a mere filler: ViewerTastenArt returns false and
// eventFilter then skips the key handler. A field missing here gets the kind that EingabeArtOf
// finds for its control.
constexpr TTastenAbweichung kTastenAbweichungen[] = {
    {"Postfach", true, TEingabeArt::DropDown}, {"PPLZ", true, TEingabeArt::DropDown},
    {"Namenstag", true, TEingabeArt::Edit},    {"Nachname", false, {}},
    {"Vorname", false, {}},                    {"Vorname2", false, {}},
    {"Rufname", false, {}},                    {"Titel", false, {}},
    {"Firma", false, {}},                      {"Firma2", false, {}},
    {"Branche", false, {}},                    {"Abteilung", false, {}},
};

// A double click into an entry control starts editing and selects its text,
// as in the main window, except: the address page's entries do it on a
// single click (a choice from a drop-down's list), these others not at all.
enum class TKlick { Doppel, Einfach, Keiner };
// klickOf searches this by the control's dataField property, so the names must be spelled like the
// database fields. A field missing here is judged by its control's class and read-only state.
constexpr struct {
    const char* Feld;
    TKlick Klick;
} kKlickAbweichungen[] = {
    {"Strasse", TKlick::Einfach},  {"PLZ", TKlick::Einfach},     {"Ort", TKlick::Einfach},
    {"Land", TKlick::Einfach},     {"Bundesland", TKlick::Einfach}, {"Postfach", TKlick::Einfach},
    {"PPLZ", TKlick::Einfach},     {"Nummer", TKlick::Keiner},   {"Nummer2", TKlick::Keiner},
    {"Geburtstag", TKlick::Keiner}, {"Strasse2", TKlick::Keiner}, {"PLZ2", TKlick::Keiner},
    {"Ort2", TKlick::Keiner},      {"Land2", TKlick::Keiner},    {"Bundesland2", TKlick::Keiner},
};

// Edit, save and cancel show the record anew; a focused drop-down keeps
// its caret and selection across them.
class TCaretHalter {
public:
    // Null, or a control other than a combo box, leaves m_combo null, and then neither the
    // constructor nor the destructor does anything.
    explicit TCaretHalter(QWidget* fokus)
        : m_combo(qobject_cast<QComboBox*>(fokus))
    {
        if (m_combo)
            RememberSelection(m_combo, m_start, m_laenge);
    }
    // Restoring here covers early returns as well, such as an aborted save in miPostClick. The
    // holder therefore has to be a named local declared before the work it surrounds.
    ~TCaretHalter()
    {
        if (m_combo)
            RestoreSelection(m_combo, m_start, m_laenge);
    }

private:
    // A guarded pointer: if the box is destroyed in the meantime it turns null and the destructor
    // leaves it alone.
    QPointer<QComboBox> m_combo;
    int m_start = 0;
    int m_laenge = 0;
};

// The table goes first; without an entry, a combo box, a memo or a writable line edit takes the
// double click and other controls take none. So Strasse gives Einfach, Nummer gives Keiner
// although it can be typed into, and a read-only line edit outside the table gives Keiner.
TKlick klickOf(const QWidget* control)
{
    const QString feld = control->property("dataField").toString();
    for (const auto& k : kKlickAbweichungen)
        if (feld == QLatin1String(k.Feld))
            return k.Klick;
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    const bool eingabe = qobject_cast<const QComboBox*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
                         (edit && !edit->isReadOnly());
    return eingabe ? TKlick::Doppel : TKlick::Keiner;
}

} // namespace

// Returns whether the control takes browse keys and writes the key set to art. PPLZ gives true
// with DropDown, Nachname gives false. A null control yields an empty field name, matches no entry
// and is passed on to EingabeArtOf.
bool ViewerTastenArt(const QWidget* control, TEingabeArt& art)
{
    const QString feld = control ? control->property("dataField").toString() : QString();
    for (const TTastenAbweichung& a : kTastenAbweichungen)
        if (feld == QLatin1String(a.Feld)) {
            art = a.Art;
            return a.MitTasten;
        }
    return EingabeArtOf(control, art);
}

// The editor helper gets pointers to the query and the flags, not their values, so it sees later
// changes. For sorting and reorganising, which the viewer does not have, it is pointed at members
// of the form itself; what is pointed at must live as long as m_felder.
TAdressViewerF::TAdressViewerF(QWidget* parent, TKRDB_AV& modul)
    : QDialog(parent)
    , m_modul(modul)
{
    setObjectName(QStringLiteral("TAdressViewerF"));
    TModulEditor::Art art;
    art.Query = &m_modul.QMain;
    art.Sortierung = &m_keineSortierung;
    art.FirstPostPending = &m_aus;
    art.EventsOn = &m_an;
    art.ReorgRunning = &m_aus;
    art.PostByUser = &AVPostByUser;
    art.ModalStatus = 804;
    art.CodeUndoArray = 25090;
    art.CodeUndo = 25150;
    art.CodeEditColor = 25120;
    art.CodeClearEditColor = 25115;
    // Has to exist before buildForm, because wiring the pages registers the undo values of the
    // combo boxes with it.
    m_felder = std::make_unique<TModulEditor>(std::move(art), this);
    m_felder->BeginEdit = [this] { miEditClick(); };
    try {
        // First of the steps, as the ones after it fill the combo boxes and labels made here.
        buildForm();
        loadViewerLists();
        setFieldCaptions();
        guarded(25040, QStringLiteral("Fehler beim Zuweisen der Oberflächeneigenschaften."), Report::LogAndBox,
                [&] { SetAdressLabelPanels(m_editor, DBGrid1); });
    } catch (...) {
        // Creation errors end it silently; the window shows what was set up.
    }
    // Set last, so the module gets to know the form after its controls have been set up.
    m_modul.SetHost(this);
}

// The data module outlives the form, since OpenAdressViewer declares it first, so its pointer back
// to the form must be cleared here. Aktiv is lowered as well for a window that goes away without
// passing through FormCloseQuery.
TAdressViewerF::~TAdressViewerF()
{
    m_statusKeys.Reset();
    ui::FensterAbbau(this);
    m_modul.SetHost(nullptr);
    AdressViewerVerwaltung.Aktiv = false;
}

// ---- Creation --------------------------------------------------------------------------

void TAdressViewerF::buildForm()
{
    setWindowTitle(QStringLiteral(" Adress-Viewer"));
    resize(1020, 732);
    ui::ZentriereAufBildschirm(*this);
    auto* haupt = new QVBoxLayout(this);
    // The menus come before the layout is filled, because the next two lines look up the menu bar
    // and the tool bar by object name.
    buildMenus();
    haupt->setMenuBar(findChild<QMenuBar*>(QStringLiteral("MainMenu1")));
    haupt->addWidget(findChild<QToolBar*>(QStringLiteral("ToolBar1")));

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* editor = new QWidget(split);
    auto* editorLayout = new QVBoxLayout(editor);
    auto* kopf = new QWidget(editor);
    editorLayout->addWidget(kopf);
    // The first paint shows the block above and the address page; the
    // other pages are made after it (baueRestlicheSeiten). The tallest page
    // (its eight rows give every page its height) is made now, so that the
    // window's layout is the same before and after.
    BuildAdressEditor(m_editor, kopf, editor,
                      [](int seite) { return seite == SeiteAdresse || seite == SeiteDaten; });
    // Generated numbers belong to the program's own database.
    for (QToolButton* b : {m_editor.SPAutoNummer, m_editor.SPSetNummer, m_editor.SPNrGenerator,
                           m_editor.SPAutoNummer2, m_editor.SPSetNummer2, m_editor.SPNr2Generator})
        if (b)
            b->setEnabled(false);
    PMPostAdresse = new QMenu(this);
    PMPostAdresse->setObjectName(QStringLiteral("PMPostAdresse"));
    connect(PMPostAdresse->addAction(QStringLiteral("Postadresse aus \"ADRESSE\" erstellen...")), &QAction::triggered,
            this, [this] { PostAdresseErstellen(1); });
    connect(PMPostAdresse->addAction(QStringLiteral("Postadresse aus \"ADRESSE 2\" erstellen...")),
            &QAction::triggered, this, [this] { PostAdresseErstellen(2); });
    m_editor.PageControl2->setToolTip(QStringLiteral("Zum nächsten Tab mit F3;  Zurück mit STRG+F3"));
    // A page chosen before the others are made makes them at once.
    connect(m_editor.PageControl2, &QTabWidget::currentChanged, this, [this] { baueRestlicheSeiten(); });

    buildGrid(split);
    // Both were created as children of the splitter. Adding a widget again moves it to the end, so
    // these two lines fix the order: the editor above, the grid below.
    split->addWidget(editor);
    split->addWidget(DBGrid1);
    haupt->addWidget(split, 1);

    // The full-text search is not offered here; the bar stays hidden.
    haupt->addWidget(MakeVolltextLeiste(this, m_editor).Panel);

    Filterleiste = MakeModulFilterLeiste(this, QStringLiteral("BPanel97"));
    Filterleiste.CBFeld2->setMaxVisibleItems(10);
    Filterleiste.CBFeld2->setMinimumWidth(150);
    Filterleiste.CBEdit2->setMaxVisibleItems(10);
    // The sort of the filter belongs to the main window's list.
    Filterleiste.SPFilterSortier->setEnabled(false);
    Filterleiste.SPFilterSortier->setToolTip(
        QStringLiteral("Nicht gedrückt = Benutzerdefinierte Sortierung beim Verwenden des Suchfilters nicht anwenden"));
    connect(Filterleiste.SPFiltern, &QPushButton::clicked, this,
            [this] { SetFilter(Filterleiste.CBEdit2->currentText(), Filterleiste.CBFeld2->currentText()); });
    connect(Filterleiste.SPUndoFiltern, &QPushButton::clicked, this, [this] { RemoveFilter(); });
    connect(Filterleiste.CBFeld2, &QComboBox::currentIndexChanged, this, [this] { CBFeld2Change(); });
    // Filters while the user types. Until the window has been shown, m_shown keeps texts set
    // during creation from starting a filter. An emptied value, or no chosen field, lifts the
    // filter instead.
    connect(Filterleiste.CBEdit2, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_shown)
            return;
        if (!text.isEmpty() && !Filterleiste.CBFeld2->currentText().isEmpty())
            SetFilter(text, Filterleiste.CBFeld2->currentText());
        else
            RemoveFilter();
        // SetFilter can return early, for too long a value or a record that cannot be saved,
        // without touching the buttons, so they are updated here in any case.
        SetFilterButtons();
    });
    // eventFilter sets the filter when Enter is released in this box.
    Filterleiste.CBEdit2->installEventFilter(this);
    haupt->addLayout(Filterleiste.Layout);

    const TModulNavLeiste nav = MakeModulNavLeiste(this);
    Panel17 = nav.Panel17;
    const auto knopfIn = [this](QPushButton* b, std::function<void()> slot) {
        connect(b, &QPushButton::clicked, this, std::move(slot));
    };
    // Builds the slot of a navigator button from a pointer to the data set's move method. Pending
    // input is saved first; if that fails the cursor stays where it is, yet the controls are
    // refreshed either way. The text is kept as a bare pointer, so pass string literals.
    const auto schritt = [this](void (db::DataSet::*s)(), int code, const char* text) {
        return [this, s, code, text] {
            if (postPending())
                guarded(code, QString::fromUtf8(text), Report::Box, [&] { (Q().*s)(); });
            SetRecordControls();
        };
    };
    knopfIn(nav.DBNavFirst, schritt(&db::DataSet::First, 25185, "Fehler beim Einstellen des ersten Datensatzes."));
    knopfIn(nav.DBNavPrior,
            schritt(&db::DataSet::Prior, 25190, "Fehler beim Einstellen des vorhergehenden Datensatzes."));
    knopfIn(nav.DBNavNext, schritt(&db::DataSet::Next, 25195, "Fehler beim Einstellen des nächsten Datensatzes."));
    knopfIn(nav.DBNavLast, schritt(&db::DataSet::Last, 25200, "Fehler beim Einstellen des letzten Datensatzes."));
    knopfIn(nav.SPInsert, [this] { miInsertClick(); });
    // The button also moves the focus to Anrede. miEditClick must not do that itself, because it
    // is called as well when the user types or clicks in some other field, whose focus has to
    // stay.
    knopfIn(nav.SPEdit, [this] {
        miEditClick();
        if (QWidget* anrede = m_editor.ControlOfField(QStringLiteral("Anrede")))
            anrede->setFocus();
    });
    knopfIn(nav.SPPost, [this] { miPostClick(); });
    knopfIn(nav.SPDelete, [this] { miDeleteClick(); });
    knopfIn(nav.SPCancel, [this] { miCancelClick(); });
    haupt->addLayout(nav.Layout);

    // Panel 5 shows the hint of the control under the mouse; whether the
    // controls show theirs as tool tips, SetHint decides.
    const TModulStatusLeiste status = MakeModulStatusLeiste(this, {});
    m_status = status.Panels;
    haupt->addWidget(status.Bar);

    // Created after the navigator and the status bar, which the callbacks below refresh. A control
    // that is about to change asks for edit state through OnBeginEdit, and OnExit runs the address
    // rules for the field just left.
    m_binding = new ui::DataBinding(Q(), this);
    m_binding->OnBeginEdit = [this](QWidget*) { miEditClick(); };
    m_binding->OnChange = [this](QWidget*) { SetStatusBar(); };
    m_binding->OnExit = [this](QWidget* control) { AdressFeldVerlassen(control, m_modul, Q()); };
    m_binding->OnWriteError = [](QWidget*, const QString& error) {
        ui::MessageDlg(error, ui::MsgKind::Error, ui::BtnOk);
    };
    verdrahteSeite(SeiteKopf);
    // Pages not built yet have no controls to wire; baueRestlicheSeiten wires them when it makes
    // them.
    for (int s = 0; s < AnzahlEditorSeiten; ++s)
        if (m_editor.SeiteGebaut[size_t(s)])
            verdrahteSeite(s);

    // The clipboard is read once per change, not on every tick.
    const auto klemmbrett = [this] {
        const QMimeData* daten = QApplication::clipboard()->mimeData();
        m_klemmbrettText = daten && daten->hasText() && !daten->text().isEmpty();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, klemmbrett);
    // Called once by hand, because the signal reports later changes and there may be text in the
    // clipboard already.
    klemmbrett();

    // Set up here but started at the end of FormShow and stopped in reject, so it ticks while the
    // window is in use.
    SysTimer = new QTimer(this);
    SysTimer->setObjectName(QStringLiteral("SysTimer"));
    SysTimer->setInterval(50);
    connect(SysTimer, &QTimer::timeout, this, &TAdressViewerF::SysTimerTimer);
    SetViewerHilfe(*this, 0);
}

// Connects the controls of one page to the binding, the undo store, the event filter and the
// context menu. It must run once per page: a second run would connect the buttons again, and a
// click would then act twice.
void TAdressViewerF::verdrahteSeite(int seite)
{
    // Pick-list editing belongs to the program's own database.
    for (const auto& [feld, b] : m_editor.Auswahl)
        b->setEnabled(false);
    for (const TAdressFeld& f : AdressFelder()) {
        if (f.Seite != seite)
            continue;
        QWidget* control = m_editor.Edit[size_t(f.Nr)];
        m_binding->Bind(control, QLatin1String(f.Feld));
        // In an editable combo box the inner line edit holds the focus and receives keys and right
        // clicks. It is therefore treated as the input part, while the box remains the control
        // that the binding and the editor know.
        QWidget* eingabe = control;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (combo->lineEdit())
                eingabe = combo->lineEdit();
            // The undo value is the text the box shows while the record browses.
            m_felder->AddUndo(
                combo, [combo] { return ui::DataBinding::ControlText(combo); },
                [this, combo, feld = QLatin1String(f.Feld)](const QString& wert) {
                    // Undo has to set both: with the control alone, the box would show the old
                    // text while the record kept the new one.
                    m_binding->SetControlText(combo, wert);
                    Q().FieldByName(feld).SetText(wert);
                });
        }
        // The box and its inner edit are both watched; eventFilter leads an event of the edit back
        // to its box.
        control->installEventFilter(this);
        if (eingabe != control)
            eingabe->installEventFilter(this);
        // activated is sent for a choice made by the user and not when the program sets the index,
        // so showing another record does not start an edit.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && klickOf(combo) == TKlick::Einfach)
            connect(combo, &QComboBox::activated, this, [this, combo] { EDBEdit1DblClick(combo); });
        eingabe->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(eingabe, &QWidget::customContextMenuRequested, this, [this, eingabe](const QPoint& pos) {
            // The entries are switched on or off for the current focus before the menu opens.
            PMEDBEditPopup();
            PMEDBEdit->popup(eingabe->mapToGlobal(pos));
        });
    }
    // Buttons and boxes that exist on one page are connected here, since their pointers are set
    // once that page has been built.
    switch (seite) {
    case SeiteAdresse:
        connect(m_editor.BBPostAdresse1, &QPushButton::clicked, this, [this] { PostAdresseErstellen(1); });
        break;
    case SeiteAdresse2:
        connect(m_editor.BBPostAdresse2, &QPushButton::clicked, this, [this] { PostAdresseErstellen(2); });
        break;
    case SeitePostadresse:
        connect(m_editor.BBPostAdresse, &QPushButton::clicked, this,
                [this] { PMPostAdresse->popup(frameGeometry().topLeft() + QPoint(819, 365)); });
        break;
    case SeiteDaten:
        // The weekday boxes come from a table of their own and are not reached by the loop over
        // the address fields.
        for (const TWochentagFeld& w : WochentagFelder())
            m_binding->Bind(m_editor.Wochentag[size_t(w.Nr)], QLatin1String(w.Feld));
        break;
    case SeiteKontakt:
        // The suggestions are filled in when the list opens, not when the page is built. The cast
        // is unchecked, so boxes 15 and 35 must be made as TDBComboBox.
        if (auto* c = static_cast<TDBComboBox*>(m_editor.Combo(15)))
            c->OnDropDown = [this] { EMailDropDown(15); };
        if (auto* c = static_cast<TDBComboBox*>(m_editor.Combo(35)))
            c->OnDropDown = [this] { EMailDropDown(35); };
        break;
    case SeiteTextBild:
        connect(m_editor.SPShowBild, &QToolButton::clicked, this, [this] { SPShowBildClick(); });
        break;
    default:
        break;
    }
}

// Makes and wires the missing pages. It is reached from the timer after the first paint, from a
// change of page and from Editor, so it has to bear repeated calls: when BuildAdressSeiten reports
// nothing new, it ends there. During closing no pages are made any more.
void TAdressViewerF::baueRestlicheSeiten()
{
    if (m_closing)
        return;
    // A copy, because BuildAdressSeiten updates the original. Comparing the two afterwards shows
    // which pages are new; wiring the older ones again would double their connections.
    const std::array<bool, AnzahlEditorSeiten> vorher = m_editor.SeiteGebaut;
    if (!BuildAdressSeiten(m_editor))
        return;
    for (int s = 0; s < AnzahlEditorSeiten; ++s)
        if (!vorher[size_t(s)])
            verdrahteSeite(s);
    // What creation and showing gave the controls made before, the new ones get too.
    guarded(25020, QStringLiteral("Fehler beim Einlesen der Listen."), Report::LogAndBox,
            [&] { FillAdressCombos(m_editor, ViewerListen); });
    setFieldCaptions();
    guarded(25040, QStringLiteral("Fehler beim Zuweisen der Oberflächeneigenschaften."), Report::LogAndBox,
            [&] { SetAdressLabelPanels(m_editor, DBGrid1); });
    // Before the window has been shown, hints, record controls and the picture are left to
    // FormShow.
    if (!m_shown)
        return;
    SetHint(m_hint);
    SetEditColor();
    SetRecordControls();
    // The path was noted while the picture's page may not have existed; now there is a place to
    // show it.
    ShowBild(m_bildPfad);
}

// Builds the missing pages first, so a caller may use controls of pages the user has not opened.
// Once the window is closing it hands out the editor as it stands.
const TAdressEditor& TAdressViewerF::Editor()
{
    baueRestlicheSeiten();
    return m_editor;
}

// The base class handles the paint before anything is planned, and the zero timer puts the slower
// building off until control is back in the event loop. The flag lets this happen once. With the
// form as context, a timer that is still pending is dropped if the form goes away.
bool TAdressViewerF::event(QEvent* event)
{
    const bool erledigt = QDialog::event(event);
    // After the first paint: the pages not shown yet.
    if (event->type() == QEvent::Paint && !m_seitenGeplant) {
        m_seitenGeplant = true;
        QTimer::singleShot(0, this, [this] { baueRestlicheSeiten(); });
    }
    return erledigt;
}

void TAdressViewerF::buildGrid(QWidget* parent)
{
    // The model reads the same query as the bound controls, so the grid has no data of its own to
    // keep in step.
    m_listModel = new ui::DataSetModel(Q(), this);
    std::vector<ui::DataSetModel::Column> spalten;
    for (const TSpaltenVorgabe& s : kSpalten) {
        ui::DataSetModel::Column c;
        c.field = QLatin1String(s.Feld);
        c.title = FeldNameToCaption(c.field);
        if (s.Breite > 0)
            c.width = s.Breite;
        if (s.Zentriert)
            c.alignment = c.titleAlignment = Qt::AlignCenter;
        spalten.push_back(c);
    }
    m_listModel->SetColumns(std::move(spalten));
    // Read once while the grid is built; a later change of the setting does not reach a window
    // that is already open.
    if (GridColors.UseDatensatzMark)
        m_listModel->SetRowMark(QStringLiteral("Mark"), ui::ToQColor(GridColors.DatensatzMarkColor));
    DBGrid1 = MakeModulListGrid(parent, *m_listModel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->installEventFilter(this);
    // Keeps the grid's row and the query's cursor together. postPending can refuse to leave a
    // record that cannot be saved, and SetRecordControls refreshes the window for the new one.
    FolgeGridZeile(DBGrid1, *m_listModel, Q(), [this] { return postPending(); }, [this] { SetRecordControls(); });
    // A double click on a row starts editing that record in the controls above; the grid itself is
    // not the place of entry.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { miEditClick(); });
}

void TAdressViewerF::buildMenus()
{
    TViewerTexte texte;
    texte.Neu = QStringLiteral("&Neue Adresse");
    texte.AlleAnzeigen = QStringLiteral("Alle Adressen anzeigen");
    texte.LoeschenMenue = QStringLiteral("Adressen l&öschen");
    texte.LoeschenEintrag = QStringLiteral("&Gegenwärtig markierte Adresse löschen");
    texte.Schliessen = QStringLiteral("&Beenden");
    TViewerBefehle b = ViewerRecordBefehle(this);
    b.Text = [this](TText aktion) { TextBefehl(aktion); };
    // The entries click the navigator button instead of moving the query, so they share its saving
    // of pending input, and a disabled button makes them do nothing. The button is looked up at
    // the time of use, because the navigator is built after the menus.
    const auto navigiere = [this](const char* knopfName) {
        return [this, knopfName] {
            if (auto* k = knopfNamens(knopfName))
                k->click();
        };
    };
    b.Erster = navigiere("DBNavFirst");
    b.Vorheriger = navigiere("DBNavPrior");
    b.Naechster = navigiere("DBNavNext");
    b.Letzter = navigiere("DBNavLast");
    b.FilterSetzen = [this] { SetFilter(Filterleiste.CBEdit2->currentText(), Filterleiste.CBFeld2->currentText()); };
    const TViewerMenues m = BaueViewerMenues(*this, texte, b);
    PMEDBEdit = m.Feld;

    // The postal address belongs to the address viewer only.
    const auto eintrag = [this](QMenu* menue, const char* name, const QString& text, std::function<void()> befehl) {
        QAction* a = menue->addAction(text);
        // The menu handlers find the entry by this name to switch it on or off, so both places
        // must agree to the letter: miPostadresseerstellen1 and miPostAdresseerstellen2 differ in
        // a capital.
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(befehl));
    };
    m.Bearbeiten->addSeparator();
    eintrag(m.Bearbeiten, "miPostanschriftkopieren1", QStringLiteral("&Postanschrift kopieren (aus Adresse)"),
            [this] { CopyPostAnschrift(1); });
    eintrag(m.Bearbeiten, "miPostanschriftkopieren2", QStringLiteral("Postanschrift kopieren (aus Adresse 2)"),
            [this] { CopyPostAnschrift(2); });
    m.Datensatz->addSeparator();
    eintrag(m.Datensatz, "miPostadresseerstellen1", QStringLiteral("Postadresse aus \"ADRESSE\" erstellen..."),
            [this] { PostAdresseErstellen(1); });
    eintrag(m.Datensatz, "miPostAdresseerstellen2", QStringLiteral("Postadresse aus \"ADRESSE 2\" erstellen..."),
            [this] { PostAdresseErstellen(2); });
    // The states of the entries are worked out when a menu opens, so changes of the record need
    // not keep the menus up to date.
    connect(m.Datei, &QMenu::aboutToShow, this, &TAdressViewerF::mmiDateiClick);
    connect(m.Bearbeiten, &QMenu::aboutToShow, this, &TAdressViewerF::mmiBearbeitenClick);
    connect(m.Datensatz, &QMenu::aboutToShow, this, &TAdressViewerF::mmiDatensatzClick);
    connect(m.Suchen, &QMenu::aboutToShow, this, &TAdressViewerF::mmiSuchenClick);
}

void TAdressViewerF::loadViewerLists()
{
    guarded(25020, QStringLiteral("Fehler beim Einlesen der Listen."), Report::LogAndBox, [&] {
        // The lists are those of the folder being viewed, which may differ from the program's own.
        const QString ordner = AdressViewerVerwaltung.DBPfad;
        const QString felder = ListenDateiIn(ordner, QStringLiteral("Felder.dat"));
        // A file that is missing, cannot be loaded or yields no entries is replaced by the default
        // field list. The filter bar needs this list to turn captions into field names.
        if (!QFile::exists(felder) || !LoadListFromFile(FelderListe, felder) || FelderListe.isEmpty())
            SetFelderDefault(FelderListe);
        for (const TAuswahlliste& a : AdressAuswahllisten())
            LadeAuswahlliste(a, ViewerListen, ordner, false);
        for (const TAuswahlliste& a : AdressKontaktlisten())
            LadeAuswahlliste(a, ViewerListen, ordner, false);
        FillAdressCombos(m_editor, ViewerListen);
    });
}

void TAdressViewerF::setFieldCaptions()
{
    // The labels and titles read the program's own captions.
    guarded(25030, QStringLiteral("Fehler beim Setzen der Beschriftungs-Panels."), Report::LogAndBox, [&] {
        for (const TAdressFeld& f : AdressFelder()) {
            QLabel* panel = m_editor.Panel[size_t(f.Nr)];
            // The panel is null while its page has not been built; baueRestlicheSeiten runs this
            // method again after making the pages.
            if (!panel)
                continue;
            const QString caption = FeldNameToCaption(QLatin1String(f.Feld));
            // A field without a caption shows its database name. The blanks are padding around the
            // text.
            panel->setText(QLatin1Char(' ') + (caption.isEmpty() ? QLatin1String(f.Feld) : caption) +
                           QStringLiteral("  "));
        }
    });
}

bool TAdressViewerF::IsShown() const
{
    return AdressViewerVerwaltung.Aktiv;
}

void TAdressViewerF::FormShow()
{
    // Runs once, from the first showEvent. The order inside counts: the filter field is chosen
    // after its list has been filled, and the record is located before the controls and the
    // picture are set from it.
    try {
        const QString datum =
            Optionen.SetCurrentDate ? QStringLiteral(":   ") + LangesDatum(win::Today()) : QString();
        setWindowTitle(QStringLiteral(" Adress-Viewer") + datum + QStringLiteral("  -  [ ") +
                       AdressViewerVerwaltung.DBPfad + QStringLiteral(" ]"));
        m_editor.PageControl2->setCurrentIndex(SeiteAdresse);
        // Sized once: a later resize keeps the navigator's width.
        guarded(25045, QStringLiteral("Fehler beim Anpssen der Navigatorschalter."), Report::Box,
                [&] { ModulArrangeNavButtons(*this, Panel17); });
        SetHint(Optionen.ShowHint);
        SetGitterKontrast(0, *m_listModel, clBtnFace);
        {
            // Filling the box would send index changes and fill the proposals along the way.
            // SelectFilterField does that once, after the list is complete.
            const QSignalBlocker still(Filterleiste.CBFeld2);
            FillAdresseFilterCombo(Filterleiste.CBFeld2, FelderListe);
        }
        SelectFilterField(QStringLiteral("Nachname"));
        // Must stand before SetRecordControls: setToolButtons and CheckDateFields return at once
        // while this flag is false, and the tool bar and date fields would then keep their initial
        // state.
        AdressViewerVerwaltung.Aktiv = true;
        db::Query& q = Q();
        if (q.Active())
            q.First();
        // An address that no longer exists leaves the first one current.
        if (AdressViewerVerwaltung.GotoNr > 0 && q.Active())
            q.Locate(QStringLiteral("nr"), AdressViewerVerwaltung.GotoNr);
        // The target counts for one opening; without the reset the next one would jump to the same
        // number again.
        AdressViewerVerwaltung.GotoNr = 0;
        SetRecordControls();
        SetFilterButtons();
        // EDBEdit59 holds the path of the picture. EditText finds it even if the page with that
        // control has not been made yet.
        ShowBild(EditText(QStringLiteral("EDBEdit59")));
    } catch (...) {
    }
    // Set outside the try block, so a failed start is not repeated at the next show event, and
    // typing in the filter box and focus colours work from here on.
    m_shown = true;
    SysTimer->start();
}

void TAdressViewerF::SetHint(bool show)
{
    // Kept for the pages built later, which get the same setting from baueRestlicheSeiten.
    m_hint = show;
    guarded(25050, QStringLiteral("Fehler in SetHint."), Report::Box, [&] {
        // Entries are null for controls on pages that do not exist yet; the loop at the end passes
        // over them.
        std::vector<QWidget*> controls{DBGrid1,
                                       Filterleiste.SPFilterSortier,
                                       m_editor.PageControl2,
                                       m_editor.ControlOfField(QStringLiteral("PAdrArt")),
                                       m_editor.BBPostAdresse,
                                       m_editor.BBPostAdresse1,
                                       m_editor.BBPostAdresse2,
                                       m_editor.SPShowBild,
                                       m_editor.SPAutoNummer,
                                       m_editor.SPSetNummer,
                                       m_editor.SPNrGenerator,
                                       m_editor.SPAutoNummer2,
                                       m_editor.SPSetNummer2,
                                       m_editor.SPNr2Generator};
        for (const char* name : {"DBNavFirst", "DBNavPrior", "DBNavNext", "DBNavLast", "SPInsert", "SPEdit", "SPPost",
                                 "SPDelete", "SPCancel"})
            controls.push_back(findChild<QWidget*>(QLatin1String(name)));
        for (const auto& [feld, knopf] : m_editor.Auswahl)
            controls.push_back(knopf);
        for (QLineEdit* tag : m_editor.Wochentag)
            controls.push_back(tag);
        // The field name is the part of an entry before the equals sign. Entries that name no
        // address field are skipped.
        for (const QString& eintrag : DatumsFeldListe)
            if (const TAdressFeld* f = AdressFeldByName(eintrag.section(QLatin1Char('='), 0, 0)))
                controls.push_back(m_editor.Edit[size_t(f->Nr)]);
        if (auto* leiste = findChild<QToolBar*>(QStringLiteral("ToolBar1")))
            for (QAction* a : leiste->actions())
                controls.push_back(leiste->widgetForAction(a));
        for (QWidget* w : controls)
            if (w)
                ui::SetShowHint(*w, show);
    });
}

// Returns true when the caller may leave the record. On an error it shows the message and returns
// false, and callers then give up their move, insert, filter or close.
bool TAdressViewerF::postPending()
{
    try {
        // Text still standing in a control is not in the record yet, so it has to be written there
        // before PostPendingChanges looks for changes.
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
    // A new record is handed to postPending in any case, an edited one if the record or a control
    // has changed; edit state without changes closes quietly. If saving fails the window stays
    // open, so the input is not lost.
    if (q.State() == DataSetState::Insert || (q.State() == DataSetState::Edit && (q.Modified() || m_binding->Modified())))
        if (!postPending())
            return false;
    AdressViewerVerwaltung.Aktiv = false;
    return true;
}

// Both Escape and the window's close button end up here in a QDialog. m_closing turns a second
// call into nothing and also stops further pages from being built; it is set after the query, so a
// refused close leaves the window fully usable.
void TAdressViewerF::reject()
{
    if (m_closing || !FormCloseQuery())
        return;
    m_closing = true;
    SysTimer->stop();
    QDialog::reject();
}

// A window can be shown more than once, for instance after being minimised; the set-up belongs to
// the first time.
void TAdressViewerF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Returns the combo box when the focus is in its inner line edit, since the editor and the undo
// store know the box. The result is null when nothing has the focus, and callers must allow for
// that.
QWidget* TAdressViewerF::fokusFeld() const
{
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// Watches the grid, the filter value box and the bound address controls. For an event in a combo
// box's inner edit, control is the box. Keys handled while browsing return true and are swallowed;
// the other events go on to the control even after something was done here.
bool TAdressViewerF::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    QWidget* control = w && qobject_cast<QComboBox*>(w->parentWidget()) ? w->parentWidget() : w;
    switch (event->type()) {
    case QEvent::KeyPress:
        // These two act when the key is released, further below.
        if (watched == DBGrid1 || watched == Filterleiste.CBEdit2)
            break;
        if (control && m_editor.NrOf(control)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The drop-down's edit and the box both see the key; act once.
            if (qobject_cast<QComboBox*>(watched) && static_cast<QComboBox*>(watched)->lineEdit())
                break;
            TAdressTaste taste;
            taste.CodeEdit = 25275;
            taste.CodeMemo = 25280;
            // While browsing, up and down are swallowed in a drop-down unless Alt is held, which
            // still lets the user open the list.
            const bool browsing = Q().Active() && Q().State() == DataSetState::Browse;
            // The first call fills taste.Art, which the second one reads, so the two may not
            // change places.
            if (ViewerTastenArt(control, taste.Art) &&
                AdressTasteImBrowse(control, taste, key, browsing, [this] { miEditClick(); }))
                return true;
            // Browsing, the arrows never change a drop-down's value behind the record's back.
            if (qobject_cast<QComboBox*>(control) && browsing &&
                (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !(key->modifiers() & Qt::AltModifier))
                return true;
        }
        break;
    case QEvent::KeyRelease: {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Del in the grid concerns the whole record, and miDeleteClick asks before it deletes.
        if (watched == DBGrid1 && k->key() == Qt::Key_Delete)
            miDeleteClick();
        else if (watched == Filterleiste.CBEdit2 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                 !Filterleiste.CBEdit2->currentText().isEmpty() && !Filterleiste.CBFeld2->currentText().isEmpty())
            SetFilter(Filterleiste.CBEdit2->currentText(), Filterleiste.CBFeld2->currentText());
        break;
    }
    case QEvent::FocusIn:
        // The event also comes for the grid and the filter box, so the focus colour leaves the
        // address field the user came from.
        if (m_shown)
            SetEditColor();
        break;
    case QEvent::MouseButtonDblClick:
        // NrOf limits this to address controls; klickOf then decides whether the field takes the
        // double click.
        if (control && m_editor.NrOf(control) && klickOf(control) == TKlick::Doppel)
            EDBEdit1DblClick(control);
        break;
    case QEvent::MouseButtonRelease:
        // A combo box does not pass this test, as control is the box even for a click in its inner
        // edit. Its counterpart is the choice from the list, connected in verdrahteSeite.
        if (control && qobject_cast<QLineEdit*>(control) && m_editor.NrOf(control) &&
            klickOf(control) == TKlick::Einfach)
            EDBEdit1DblClick(control);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TAdressViewerF::EDBEdit1DblClick(QWidget* control)
{
    try {
        // Edit state comes before the selection, because entering it shows the record anew and
        // could drop a selection made earlier.
        miEditClick();
        if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit())
            c->lineEdit()->selectAll();
        else if (auto* e = qobject_cast<QLineEdit*>(control))
            e->selectAll();
    } catch (...) {
        // A click never reports an error.
    }
}

// ---- What the module calls ---------------------------------------------------------------

void TAdressViewerF::miEditClick()
{
    // Declared outside the guarded block, so the caret is put back after SetRecordControls has
    // run.
    const TCaretHalter caret(fokusFeld());
    guarded(25135, QStringLiteral("Fehler beim Bearbeiten eines Datensatzes."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        // Button, binding, keys and clicks all lead here, so the record may be in edit state
        // already; then the controls are refreshed and nothing else happens. An empty table has no
        // record to edit, so a new one is appended. With a closed query neither happens.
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
    guarded(25140, QStringLiteral("Fehler beim Zuweisen des ersten Buchstabens."), Report::Box, [&] {
        // The BFL option picks the mode handed to CapitalizeFirst: 1 when set, otherwise 0. A
        // field whose control does not exist yet is passed over.
        if (QWidget* w = m_editor.ControlOfField(feldName))
            m_binding->SetControlText(w, CapitalizeFirst(text, Optionen.BFL ? 1 : 0));
    });
}

// Returns what the named control shows, which may be input the record does not have yet. If the
// control has not been built, the number in its name leads to the field: EDBEdit59 gives field
// number 59 and that field's text. An unknown name, a closed query or an empty table gives an
// empty string.
QString TAdressViewerF::EditText(const QString& controlName)
{
    if (const QWidget* w = findChild<QWidget*>(controlName))
        return ui::DataBinding::ControlText(w);
    // A control of a page not made yet would show its field's text.
    bool zahl = false;
    // The prefix EDBEdit is seven characters long. zahl stays false without the prefix and turns
    // false when the rest is not a number, and no field is looked up then.
    const int nr = controlName.startsWith(QLatin1String("EDBEdit")) ? controlName.mid(7).toInt(&zahl) : 0;
    const TAdressFeld* f = zahl ? AdressFeldByNr(nr) : nullptr;
    db::Query& q = Q();
    // A first record being inserted has values although the table may still count as empty, hence
    // the exception for Insert.
    if (!f || !q.Active() || (q.IsEmpty() && q.State() != DataSetState::Insert))
        return {};
    const db::Field* feld = q.FindField(QLatin1String(f->Feld));
    return feld ? feld->Text() : QString();
}

void TAdressViewerF::SetEditText(const QString& controlName, const QString& text)
{
    // Goes through the binding like the other writes to a control. A name without a control is
    // ignored.
    if (QWidget* w = findChild<QWidget*>(controlName))
        m_binding->SetControlText(w, text);
}

void TAdressViewerF::SetEditColor()
{
    // The steps build on each other: old colours are cleared, date fields are checked, and the
    // focused control is painted last so that its colour stands. Clearing has its own guard and so
    // its own error code.
    guarded(25120, QStringLiteral("Fehler in SetEditColor."), Report::LogAndBox, [&] {
        guarded(25115, QStringLiteral("Fehler in ClearEditColor."), Report::LogAndBox,
                [&] { ClearAdressEditColor(m_editor, *this); });
        CheckDateFields();
        PaintAdressEditFocus(m_editor, QApplication::focusWidget());
    });
}

void TAdressViewerF::CheckDateFields()
{
    if (!AdressViewerVerwaltung.Aktiv)
        return;
    guarded(25125, QStringLiteral("Fehler beim Überprüfen des Datums."), Report::LogAndBox,
            [&] { CheckAdressDatumsfelder(m_editor, &Q(), AVFieldEventsActive); });
}

void TAdressViewerF::SetUndoArray()
{
    // Takes the texts the combo boxes show at this moment as the values Undo goes back to, so it
    // belongs to a record as stored and not to one being changed.
    m_felder->SetUndoArray();
}

// The common refresh after the record has moved or changed state. setEMailRec must run before
// setToolButtons, which enables the mail and web buttons by the addresses stored there. Undo
// values are taken in browse state alone; taking them during an edit would replace the old text by
// the new.
void TAdressViewerF::SetRecordControls()
{
    setEMailRec();
    const DataSetState s = Q().State();
    guarded(25065, QStringLiteral("Fehler in SetNavigatorButtons."), Report::LogAndBox, [&] {
        // While an operation runs on the whole table, nothing may move or change the record.
        const bool frei = !AVDBOperationActive;
        for (const char* name : {"DBNavFirst", "DBNavPrior", "DBNavNext", "DBNavLast", "SPInsert"})
            knopf(name, frei);
        // Edit starts from browsing, Post and Cancel need edit or insert state, and Delete needs a
        // record that is not just being inserted. In Insert, for example, Edit and Delete are off
        // while Post and Cancel are on.
        knopf("SPEdit", frei && s == DataSetState::Browse);
        knopf("SPPost", frei && editing(Q()));
        knopf("SPCancel", frei && editing(Q()));
        knopf("SPDelete", frei && s != DataSetState::Insert);
    });
    // The button is null until its page has been built. EditText reads the path either way, so the
    // button is set properly once it exists.
    if (m_editor.SPShowBild)
        m_editor.SPShowBild->setEnabled(!EditText(QStringLiteral("EDBEdit59")).isEmpty());
    setToolButtons();
    SetStatusBar();
    if (s == DataSetState::Browse)
        SetUndoArray();
    if (AdressViewerVerwaltung.Aktiv) {
        CheckDateFields();
        // The birthday's hint names the star sign.
        if (QWidget* geburtstag = m_editor.ControlOfField(QStringLiteral("Geburtstag"))) {
            // Read from the record and not from a control, with an empty table checked first;
            // without a sign the tip falls back on the input format.
            const QString zeichen = Q().Active() && !Q().IsEmpty()
                                        ? Q().FieldByName(QStringLiteral("Sternzeichen")).AsString()
                                        : QString();
            geburtstag->setToolTip(zeichen.isEmpty() ? QStringLiteral("Eingabeformat: \"tt.mm.yyyy\"")
                                                     : QStringLiteral("Sternzeichen: ") + zeichen);
        }
    }
}

template <class T>
T* TAdressViewerF::benannt(const char* name) const
{
    // Searched once: a search walks every object of the window, and the
    // record controls and the timer ask many times.
    const QString schluessel =
        QLatin1String(name) + QLatin1Char('/') + QLatin1String(T::staticMetaObject.className());
    // The key joins name and class, so one name asked for as button and as action gives two
    // entries, and the cast below fits the stored object. The guarded pointer turns null when the
    // object dies, and the next call searches again. A failed search leaves null as well, so
    // something created later is still found.
    QPointer<QObject>& ort = m_benannt[schluessel];
    if (!ort)
        ort = findChild<T*>(QLatin1String(name));
    return static_cast<T*>(ort.data());
}

QPushButton* TAdressViewerF::knopfNamens(const char* name) const
{
    return benannt<QPushButton>(name);
}

void TAdressViewerF::knopf(const char* name, bool on)
{
    if (auto* b = knopfNamens(name))
        b->setEnabled(on);
}

QAction* TAdressViewerF::aktion(const char* name) const
{
    return benannt<QAction>(name);
}

void TAdressViewerF::aktionAn(const char* name, bool on)
{
    if (QAction* a = aktion(name))
        a->setEnabled(on);
}

void TAdressViewerF::SetStatusBar()
{
    // Late callbacks can arrive while the application shuts down; nothing is written to the panels
    // then.
    if (QApplication::closingDown())
        return;
    guarded(25075, QStringLiteral("Fehler beim Zuweisen der Werte an die Statusleiste."), Report::LogAndBox, [&] {
        // Panels 3 and 4 stay empty: the viewer has no sort and no login of its own.
        db::Query& q = Q();
        const bool filter = q.Active() && q.Filtered();
        // The record also counts as changed while input stands in a control alone. The null test
        // lets this run before the binding has been created, and the method passes itself on so
        // that the panels can be refreshed from there.
        SetAdressStatusPanels(m_status, m_status[0]->parentWidget()->height(), q, filter, filter,
                              q.Modified() || (m_binding && m_binding->Modified()), m_statusKeys,
                              [this] { SetStatusBar(); });
    });
}

void TAdressViewerF::setEMailRec()
{
    guarded(25060, QStringLiteral("Fehler in SetEMailRec."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        if (!q.Active() || q.IsEmpty())
            return;
        // Index 0 is the first address and index 1 the second; SendEMail and OpenInternet pick
        // from these pairs by number.
        m_email = {q.FieldByName(QStringLiteral("Email")).AsString(), q.FieldByName(QStringLiteral("Email2")).AsString()};
        m_internet = {q.FieldByName(QStringLiteral("Internet")).AsString(),
                      q.FieldByName(QStringLiteral("Internet2")).AsString()};
    });
}

void TAdressViewerF::setToolButtons()
{
    if (!AdressViewerVerwaltung.Aktiv)
        return;
    guarded(25070, QStringLiteral("Fehler in SetToolButtons."), Report::LogAndBox, [&] {
        const bool frei = !AVDBOperationActive;
        aktionAn("TBAlleAdressen", frei);
        aktionAn("TBHelp", frei);
        aktionAn("TBEMail", frei && (!m_email[0].isEmpty() || !m_email[1].isEmpty()));
        aktionAn("TBInternet", frei && !m_internet[0].isEmpty());
        QWidget* fokus = fokusFeld();
        aktionAn("TBMarkAll", frei && (qobject_cast<QComboBox*>(fokus) || qobject_cast<QLineEdit*>(fokus) ||
                                       qobject_cast<QPlainTextEdit*>(fokus)));
        // Undo depends on the control that has the focus, unlike the mail and web buttons, which
        // depend on the record.
        aktionAn("miUndo1", UndoMoeglich(fokusFeld()));
    });
}

void TAdressViewerF::ShowBild(const QString& pfad)
{
    // Noted before the test for the page's controls, so that a path set too early is not
    // forgotten.
    m_bildPfad = pfad;
    if (!m_editor.PMImage1 || !m_editor.BildPanel)
        return;
    QImage bild;
    if (!pfad.isEmpty())
        bild = ui::LoadPicture(pfad);
    // Three cases: no path, a path whose picture could not be loaded, and a loaded picture, which
    // needs no text.
    if (m_editor.BildPanelCaption)
        m_editor.BildPanelCaption->setText(pfad.isEmpty()      ? QStringLiteral("<Kein Bild vorhanden>")
                                           : bild.isNull()      ? QStringLiteral("Bild kann nicht angezeigt werden!")
                                                                : QString());
    guarded(25145, QStringLiteral("Fehler beim Skalieren des Bildes."), Report::Box, [&] {
        // The rectangle already has the size the picture is to take in the panel, so scaling to it
        // may ignore the aspect ratio. Without a picture, or with an empty rectangle, the image
        // label gets no pixmap or is hidden, and the caption remains to be read.
        const QRect r = ScaleBildRect(bild.size(), m_editor.BildPanel->size());
        m_editor.PMImage1->setPixmap(bild.isNull() || r.isEmpty()
                                         ? QPixmap()
                                         : QPixmap::fromImage(bild.scaled(r.size(), Qt::IgnoreAspectRatio,
                                                                          Qt::SmoothTransformation)));
        m_editor.PMImage1->setGeometry(r);
        m_editor.PMImage1->setVisible(!r.isEmpty());
    });
}

// ---- Records -----------------------------------------------------------------------------

void TAdressViewerF::miInsertClick()
{
    guarded(25210, QStringLiteral("Fehler beim Einfügen eines Datensatzes."), Report::LogAndBox, [&] {
        // Append leaves the current record, so its input must be saved first; if that fails no new
        // record is started.
        if (!postPending())
            return;
        Q().Append();
        if (QWidget* anrede = m_editor.ControlOfField(QStringLiteral("Anrede")))
            anrede->setFocus();
        SetRecordControls();
    });
}

void TAdressViewerF::miPostClick()
{
    const TCaretHalter caret(fokusFeld());
    guarded(25215, QStringLiteral("Fehler beim Speichern."), Report::LogAndBox, [&] {
        AVPostByUser = true;
        // The flag marks a save asked for by the user and must not stay up for later ones. The
        // destructor lowers it on the way out of the block, including the return after an abort
        // and an exception.
        struct Zurueck {
            ~Zurueck() { AVPostByUser = false; }
        } zurueck;
        if (editing(Q())) {
            // The text in the focused control would be missing from the saved record without this.
            m_binding->UpdateRecord();
            try {
                Q().Post();
            } catch (const db::SilentAbort&) {
                // An aborted save ends here without a message of its own, and the refresh of the
                // controls is left out.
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
            QCoreApplication::processEvents();
            guarded(25220, QStringLiteral("Fehler beim Löschen eines Datensatzes."), Report::Box, [&] {
                // Number and row are read before the table is reopened, since the cursor stands
                // elsewhere afterwards.
                const int nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
                // Deleting row 3 of 5 leaves 4 rows, and 3 is within them, so the cursor goes to
                // row 3, which was row 4 before. Deleting row 5 leaves 4, the test fails, and the
                // cursor stays where Delete put it.
                const int zeile = q.RecNo();
                // Changes to a record about to be deleted are dropped, so that the reopening below
                // meets no edit in progress.
                if (editing(q))
                    q.Cancel();
                // Read the table anew first: others may have changed it meanwhile.
                m_modul.OpenQMain();
                // If somebody else has deleted the record already, there is nothing left to do;
                // without this test the delete would hit whichever record the cursor stands on.
                if (!q.Active() || !q.Locate(QStringLiteral("nr"), nr))
                    return;
                q.Delete();
                // The row that now stands where the deleted one stood.
                if (zeile <= q.RecordCount())
                    q.SetRecNo(zeile);
            });
        } else {
            QCoreApplication::processEvents();
        }
        SetUndoArray();
        SetRecordControls();
    });
}

void TAdressViewerF::miCancelClick()
{
    const TCaretHalter caret(fokusFeld());
    guarded(25230, QStringLiteral("Fehler nach Abbrechen der Bearbeitung."), Report::LogAndBox, [&] {
        if (editing(Q())) {
            // Cancel undoes the changes in the record; the Refresh after it brings back the
            // controls too, which may hold input that was not written to the record.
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
        // The table is read again before the filter is lifted. RemoveFilter also refreshes the
        // record controls, so no separate call is needed.
        m_modul.OpenQMain();
        RemoveFilter();
        SetUndoArray();
    });
}

// ---- Filter ------------------------------------------------------------------------------

void TAdressViewerF::SelectFilterField(const QString& feld)
{
    QComboBox* box = Filterleiste.CBFeld2;
    // With signals blocked and the handler called by hand, the proposals are filled exactly once,
    // even if the index stays the same.
    const QSignalBlocker still(box);
    box->setCurrentIndex(box->findText(ListFeldNameToCaption(feld, FelderListe)));
    CBFeld2Change();
}

void TAdressViewerF::CBFeld2Change()
{
    guarded(25055, QStringLiteral("Fehler beim zuweisen der Suchfilterwerte."), Report::LogAndBox, [&] {
        QComboBox* box = Filterleiste.CBEdit2;
        const QString caption = Filterleiste.CBFeld2->currentText();
        // The viewed folder's captions are tried first, then the program's own, since the two
        // lists may name a field differently.
        QString feld = ListCaptionToFeldName(caption, FelderListe);
        if (feld.isEmpty())
            feld = CaptionToFeldName(caption);
        // The proposals come from the program's own lists; a new list sets no filter.
        const QSignalBlocker still(box);
        // The value is cleared when a new list of proposals has been filled in; with another
        // result the typed text stays.
        if (FillSuchfilterWerte(box, feld) == TWerteListe::Gefuellt)
            box->setEditText(QString());
    });
}

void TAdressViewerF::SetFilter(const QString& wert, const QString& caption)
{
    // A filter can take the current record out of view, so pending input is saved first. If that
    // fails, the filter in force stays as it was.
    if (!postPending())
        return;
    if (wert.size() > kMaxSuchwertLaenge) {
        ui::MessageDlg(QStringLiteral("Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    if (wert.isEmpty()) {
        RemoveFilter();
        return;
    }
    guarded(25100, QStringLiteral("Fehler beim Setzen des Filters."), Report::LogAndBox, [&] {
        // The field combo shows the viewed folder's captions; the rules
        // name the fields by the program's.
        const QString feld = ListCaptionToFeldName(caption, FelderListe);
        // Caption to field name to the program's caption: if the folder titles Nachname as
        // Familienname, the rules still get the program's title for Nachname. Where a step finds
        // nothing, the caption as given is used.
        const QString programmCaption = feld.isEmpty() ? caption : FeldNameToCaption(feld);
        const TSuchfilter f = SuchfilterBedingung(wert, programmCaption.isEmpty() ? caption : programmCaption,
                                                  win::Now().date()); // shows its message and aborts on bad input
        db::Query& q = Q();
        q.DisableControls();
        // The bound controls stand still while the filter goes in. The destructor switches them on
        // again even when an error ends the block early; otherwise the window would stop following
        // the query.
        struct Freigabe {
            db::Query& q;
            ~Freigabe() { q.EnableControls(); }
        } freigabe{q};
        // Options and condition are set before the filter is switched on, so the rows are judged
        // by the new condition from the start.
        q.SetFilterOptions({true, false});
        q.SetFilter(f.filter);
        q.SetFiltered(true);
        SetStatusBar();
        SetFilterButtons();
        q.First();
    });
    // Stands after the block, when the controls follow the query again and can show the first
    // matching record.
    SetRecordControls();
}

void TAdressViewerF::RemoveFilter()
{
    guarded(25105, QStringLiteral("Fehler beim Aufheben der Filteranweisung."), Report::LogAndBox, [&] {
        db::Query& q = Q();
        // Remembers the current record, so the user stays on it when the full list returns. 0
        // means there was none, as the query takes numbers from 1 upwards.
        const int nr = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("Nr")).AsInteger() : 0;
        q.SetFiltered(false);
        SetStatusBar();
        SetFilterButtons();
        if (nr > 0 && q.RecordCount() > 0)
            q.Locate(QStringLiteral("nr"), nr);
        SetRecordControls();
    });
}

void TAdressViewerF::SetFilterButtons()
{
    // At most one of the two buttons is on: lifting needs an active filter, setting needs a value
    // and no active filter.
    const bool an = Q().Active() && Q().Filtered();
    Filterleiste.SPFiltern->setEnabled(!Filterleiste.CBEdit2->currentText().isEmpty() && !an);
    Filterleiste.SPUndoFiltern->setEnabled(an);
}

// ---- Undo and the clipboard ----------------------------------------------------------------

bool TAdressViewerF::UndoMoeglich(const QWidget* control) const
{
    // Line edits and memos have Qt's own undo history; for a combo box the value stored by
    // SetUndoArray counts.
    if (const auto* e = qobject_cast<const QLineEdit*>(control))
        return e->isUndoAvailable();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(control))
        return m->document()->isUndoAvailable();
    return m_felder->KannUndo(control);
}

void TAdressViewerF::miUndo1Click()
{
    guarded(25150, QStringLiteral("Fehler in der Fuktion Rückgängig."), Report::Box, [&] {
        // Focus in a combo box's inner edit comes back as the box, so such a field returns to its
        // stored value in one step instead of going through the edit's own history.
        QWidget* control = fokusFeld();
        if (auto* e = qobject_cast<QLineEdit*>(control))
            e->undo();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(control))
            m->undo();
        if (auto* c = qobject_cast<QComboBox*>(control); c && m_felder->KannUndo(c)) {
            m_felder->Undo(c);
            if (c->lineEdit())
                c->lineEdit()->selectAll();
        }
    });
}

void TAdressViewerF::TextBefehl(TText aktion)
{
    // Error code and text for the text commands. The lookup below throws for an action that has no
    // entry, and it stands outside the guarded block, so a new action needs a line here.
    static const std::map<TText, std::pair<int, const char*>> kFehler = {
        {TText::Ausschneiden, {25155, "Fehler beim Ausschneiden."}},
        {TText::Kopieren, {25160, "Fehler beim Kopieren."}},
        {TText::Einfuegen, {25165, "Fehler beim Einfügen."}},
        {TText::Loeschen, {25170, "Fehler beim Löschen des Textes."}},
        {TText::AllesMarkieren, {25175, "Fehler beim Markieren."}},
    };
    const auto& [code, text] = kFehler.at(aktion);
    guarded(code, QString::fromUtf8(text), Report::Box, [&] {
        QWidget* control = fokusFeld();
        // Copying and marking leave the text as it is, which is why they are left out of the
        // signal below.
        m_felder->TextAktion(aktion, control);
        // A change in a line edit is the user's: the binding writes it.
        if (auto* e = qobject_cast<QLineEdit*>(control); e && aktion != TText::Kopieren &&
                                                          aktion != TText::AllesMarkieren && m_editor.NrOf(e))
            emit e->textEdited(e->text());
    });
}

void TAdressViewerF::klemmbrettKnoepfe(QWidget* fokus)
{
    // The general rules set the buttons first and the lines below then overrule them for plain
    // line edits of the address editor, so this call must stay in front.
    ModulKlemmbrettKnoepfe(*this, fokus);
    // The address editor's plain edits (numbers, dates, postal lines) too.
    auto* e = qobject_cast<QLineEdit*>(fokus);
    if (!e || !m_editor.NrOf(e))
        return;
    aktionAn("TBPaste", !e->isReadOnly() && m_klemmbrettText);
    // Off when the edit is empty or marked completely: with 5 characters and 5 of them selected, 5
    // < 5 is false.
    aktionAn("TBMarkAll", !e->text().isEmpty() && e->selectedText().size() < e->text().size());
    // A read-only edit can be copied from but not cut; without a selection both are off.
    aktionAn("TBCut", e->hasSelectedText() && !e->isReadOnly());
    aktionAn("TBCopy", e->hasSelectedText());
}

void TAdressViewerF::SysTimerTimer()
{
    guarded(25180, QStringLiteral("Fehler im System-Timer."), Report::LogAndBox, [&] {
        // Looked up anew on each tick, so the buttons follow changes of focus and selection
        // without needing a signal for them.
        QWidget* fokus = fokusFeld();
        if (AdressViewerVerwaltung.Aktiv)
            klemmbrettKnoepfe(fokus);
        // A chosen pick-list entry gives its field the text before its remark.
        if (auto* combo = qobject_cast<QComboBox*>(fokus); combo && m_editor.NrOf(combo))
            m_felder->BemerkungEntfernen(combo, m_binding->FieldOf(combo));
    });
}

// ---- Links, postal address, picture --------------------------------------------------------

void TAdressViewerF::EMailDropDown(int nr)
{
    // nr is 15 or 35, the two boxes connected in verdrahteSeite, and also picks the error code and
    // text.
    guarded(nr == 15 ? 25285 : 25290, nr == 15 ? QStringLiteral("Fehler in EDBEdit 15.") : QStringLiteral("Fehler in EDBEdit35."),
            Report::Box, [&] {
                if (Q().Active())
                    FillEMailVorschlaege(m_editor, m_editor.Combo(nr), Listen.EMailListe);
            });
}

void TAdressViewerF::SendEMail(int nummer)
{
    // 2 means the second address, other numbers the first. The address comes from the last
    // setEMailRec, not from what stands in the control; an empty one opens nothing.
    const QString adresse = m_email[size_t(nummer == 2 ? 1 : 0)].trimmed();
    if (!adresse.isEmpty())
        OpenLink(MailToLink(adresse, QString(), MailVorlageText()), adresse);
}

void TAdressViewerF::OpenInternet(int nummer)
{
    // The number is read as in SendEMail, with the same source for the values.
    const QString adresse = m_internet[size_t(nummer == 2 ? 1 : 0)].trimmed();
    if (!adresse.isEmpty())
        OpenInternetAdresse(adresse);
}

void TAdressViewerF::CopyPostAnschrift(int art)
{
    db::Query& q = Q();
    if (!q.Active() || q.IsEmpty())
        return;
    try {
        // art chooses between the record's two addresses, here and in FillPostAnschrift, so both
        // calls must get the same value.
        m_modul.OpenQPostAdresse(q.FieldByName(QStringLiteral("Nr")).AsInteger(), art);
        if (m_modul.QPostAdresse.Active() && !m_modul.QPostAdresse.IsEmpty()) {
            // Clears the shared lines before they are filled, so that nothing of an earlier
            // address is left between the new ones.
            m_modul.ResetPostAnschrift(7);
            m_modul.FillPostAnschrift(art);
            QStringList zeilen;
            // Blank lines are dropped, so unused parts leave no gaps: a name, an empty line and a
            // street become two lines in the clipboard.
            for (const QString& z : std::as_const(Listen.PostAnschrift))
                if (!z.trimmed().isEmpty())
                    zeilen << z.trimmed();
            QApplication::clipboard()->setText(zeilen.join(QStringLiteral("\r\n")));
            ui::MessageDlg(QStringLiteral("Der Datensatz  ") + m_modul.GetDatensatzName(q) +
                               QStringLiteral("  wurde als Postanschrift\rin die Windows-Zwischenablage kopiert."),
                           ui::MsgKind::Information, ui::BtnOk);
        }
    } catch (...) {
        // The data module has shown its own errors.
    }
    // Stands after the catch, so the query is closed after an error as well as after success.
    m_modul.QPostAdresse.Close();
}

// art is 1 for the first address and 2 for the second. The dialog works on the same data module
// and gets miEditClick as its way to put the record into edit state with the window's controls
// following.
void TAdressViewerF::PostAdresseErstellen(int art)
{
    if (!Q().Active() || Q().IsEmpty())
        return;
    TPostAdresseZiel ziel;
    ziel.Modus = 2;
    ziel.AnschriftArt = art;
    ziel.Modul = &m_modul;
    ziel.Ordner = AdressViewerVerwaltung.DBPfad;
    ziel.Bearbeiten = [this] { miEditClick(); };
    ShowPostAdresse(this, ziel);
}

void TAdressViewerF::SPShowBildClick()
{
    // Taken from the control if it exists, so a path just typed is shown before the record is
    // saved.
    const QString pfad = EditText(QStringLiteral("EDBEdit59"));
    if (pfad.isEmpty())
        return;
    ShowBildAnzeige(this, pfad, QLatin1Char(' ') + m_modul.GetDatensatzName(Q()));
}

// ---- Menus ---------------------------------------------------------------------------------

void TAdressViewerF::mmiDateiClick()
{
    guarded(25250, QStringLiteral("Fehler im Menü Datei."), Report::LogAndBox, [&] {
        SetViewerLinkEintraege(*this, {m_email[0], m_email[1]}, {m_internet[0], m_internet[1]});
        // An entry takes over the state of its button, so the rules stay in SetRecordControls; if
        // the button is not found the entry is switched off.
        const auto wie = [this](const char* name, const char* knopfName) {
            const auto* b = knopfNamens(knopfName);
            aktionAn(name, b && b->isEnabled());
        };
        wie("miNeu", "SPInsert");
        wie("miLoeschen", "SPDelete");
        aktionAn("miAlleAnzeigen", aktion("TBAlleAdressen")->isEnabled());
    });
}

void TAdressViewerF::mmiBearbeitenClick()
{
    guarded(25255, QStringLiteral("Fehler im Menü Bearbeiten."), Report::LogAndBox, [&] {
        QWidget* fokus = fokusFeld();
        klemmbrettKnoepfe(fokus);
        // A focus outside the address fields, such as the filter box, is handed on as null.
        SetViewerTextEintraege(*this, m_editor.NrOf(fokus) ? fokus : nullptr, UndoMoeglich(fokus), false);
        for (const char* name : {"miPostanschriftkopieren1", "miPostanschriftkopieren2"})
            aktionAn(name, AVFieldEventsActive && !AVDBOperationActive && Q().Active() && !Q().IsEmpty());
    });
}

void TAdressViewerF::mmiDatensatzClick()
{
    guarded(25260, QStringLiteral("Fehler im Menü Datensatz."), Report::LogAndBox, [&] {
        const auto wie = [this](const char* name, const char* knopfName) {
            const auto* b = knopfNamens(knopfName);
            aktionAn(name, b && b->isEnabled());
        };
        // The four moves share one button's state, because SetRecordControls switches the
        // navigator buttons together.
        for (const char* name : {"miFirst", "miPrior", "miNext", "miLast"})
            wie(name, "DBNavFirst");
        wie("miInsert", "SPInsert");
        wie("miEdit", "SPEdit");
        wie("miPost", "SPPost");
        wie("miDelete", "SPDelete");
        wie("miCancel", "SPCancel");
        for (const char* name : {"miPostadresseerstellen1", "miPostAdresseerstellen2"})
            aktionAn(name, !AVDBOperationActive && Q().Active() && !Q().IsEmpty());
    });
}

void TAdressViewerF::mmiSuchenClick()
{
    guarded(25265, QStringLiteral("Fehler im Menü Suchen."), Report::Box, [&] {
        // The entries follow the buttons of the filter bar, so SetFilterButtons remains the one
        // place that decides.
        aktionAn("miSuchfiltersetzen", Filterleiste.SPFiltern->isEnabled());
        aktionAn("miSuchfilteraufheben", Filterleiste.SPUndoFiltern->isEnabled());
    });
}

void TAdressViewerF::PMEDBEditPopup()
{
    guarded(25305, QStringLiteral("Fehler im Popupmenü EDBEdit."), Report::Box, [&] {
        QWidget* fokus = fokusFeld();
        klemmbrettKnoepfe(fokus);
        // The entry for editing is off when the button is, for example when the record is being
        // edited already.
        const auto* b = knopfNamens("SPEdit");
        aktionAn("pmiEdit", b && b->isEnabled());
        SetViewerTextEintraege(*this, fokus, UndoMoeglich(fokus), true);
    });
}

// ---- Opening -------------------------------------------------------------------------------

bool OpenAdressViewer(QWidget* parent)
{
    // The caller sets the folder in AdressViewerVerwaltung beforehand. The result is false when
    // the folder cannot be opened, has no address table or the query fails, and true once the
    // window has been closed, whatever the user did in it.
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
        // The query is closed before it is pointed at another database and given its text.
        modul.QMain.Close();
        modul.QMain.SetDatabaseName(AdressViewerVerwaltung.DBPfad);
        // Numbers below 1 are left out, which frees 0 to mean no record in GotoNr and
        // RemoveFilter.
        modul.QMain.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                                    QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")});
        modul.QMain.Open();
    } catch (...) {
        return false;
    }
    {
        // The form keeps a reference to modul, so it must end first; the inner block sees to that.
        TAdressViewerF form(parent, modul);
        // Tells the rest of the program which modal window is open, with the number the editor
        // helper got in the constructor. It goes back to 0 when the window has closed.
        ModalStatus = 804;
        ui::dialogs().execModal(form);
        QCoreApplication::processEvents();
        ModalStatus = 0;
    }
    return true;
}
