/*
 * Builds and runs a modal-style search dialog whose rows of field, operator and value become one
 * SQL search. On first show FormShow fills the lists for the current Modus and restores the mask
 * remembered for it; changing a field sends CBFeld1Change to refill that row's value and operator
 * lists. BBOKClick copies the rows into the remembered mask, hands them to BuildSuchSQL and either
 * closes with the result or lets Fehler point at the rejected box. Templates travel the same way
 * through a local mask and a text list. Modus must be set before the first show, because lists,
 * mask, sort order and path slots depend on it.
 */
#include "search/SearchForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QVBoxLayout>

#include "core/DateCalc.h"
#include "core/Fehlercode.h"
#include "core/GridSettings.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/MV_Dlgs.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/win/Clock.h"

namespace {

constexpr int kHilfe = 390;
// Base slots in ImportPfad and ExportPfad; Modus is added, so addresses use import slot 5 and
// export slot 13, appointments 6 and 14.
constexpr int kImportSUSOV = 5;
constexpr int kExportSUSOV = 13;
const QString kFilter = QStringLiteral("Suchschablone (*.sus)");

// Returns a writable slot, growing the list with empty strings up to it: index 5 on an empty list
// appends six entries. The index must not be negative. The reference points into the list, so it
// must not be used after that list has grown again.
QString& pfad(QStringList& liste, int index)
{
    while (liste.size() <= index)
        liste << QString();
    return liste[index];
}

// Field names are compared without regard to case throughout, so "plz" finds the entry for "PLZ".
bool gleich(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool einer(const QString& feld, std::initializer_list<const char*> namen)
{
    for (const char* n : namen)
        if (gleich(feld, n))
            return true;
    return false;
}

// The address pick list that a search field offers.
const QStringList* AdressAuswahl(const QString& feld)
{
    // The result points into the global lists and copies nothing, so the caller must not keep it
    // beyond a change of those lists. Several fields share one list, for example PTel, Tel2 and
    // PFax all offer TelefonListe.
    TListen& l = Listen;
    const struct {
        const char* feld;
        const QStringList* liste;
    } listen[] = {
        {"Kategorie", &l.KategorieListe},   {"Status", &l.StatusListe},       {"Anrede", &l.AnredenListe},
        {"Nachname", &l.NachnamenListe},    {"Beruf", &l.BerufeListe},        {"Firma", &l.FirmaListe},
        {"Firma2", &l.Firma2Liste},         {"Branche", &l.BranchenListe},    {"Abteilung", &l.AbteilungListe},
        {"Titel", &l.TitelListe},           {"Gruppe", &l.GruppeListe},       {"Zuordnung1", &l.Zuordnung1Liste},
        {"Zuordnung2", &l.Zuordnung2Liste}, {"PPosition", &l.PositionListe},  {"Persoenlich1", &l.Persoenlich1Liste},
        {"Persoenlich2", &l.Persoenlich2Liste},
        {"Internet", &l.InternetListe},     {"Internet2", &l.InternetListe},  {"Email", &l.EMailListe},
        {"Email2", &l.EMailListe},          {"Ort", &l.OrteListe},            {"Ort2", &l.OrteListe},
        {"PLZ", &l.PLZListe},               {"PLZ2", &l.PLZListe},            {"Vorname", &l.VornamenListe},
        {"Vorname2", &l.VornamenListe},     {"Strasse", &l.StrassenListe},    {"Strasse2", &l.StrassenListe},
        {"Mobil", &l.TMobilListe},          {"Mobil2", &l.TMobilListe},       {"Bundesland", &l.BundeslandListe},
        {"Bundesland2", &l.BundeslandListe}, {"PTel", &l.TelefonListe},       {"Tel2", &l.TelefonListe},
        {"PFax", &l.TelefonListe},          {"PFax2", &l.TelefonListe},       {"T_Kontakt1", &l.TelefonListe},
        {"T_Kontakt2", &l.TelefonListe},
    };
    for (const auto& e : listen)
        if (gleich(feld, e.feld))
            return e.liste;
    // The field's number is used directly as the array index: "Zusatz3" gives ZusatzListe[3], and
    // element 0 is never returned here. The temporary Latin-1 buffer lives until the comparison
    // has ended, so passing its constData() is valid.
    for (int i = 1; i <= 8; ++i)
        if (gleich(feld, QStringLiteral("Zusatz%1").arg(i).toLatin1().constData()))
            return &l.ZusatzListe[std::size_t(i)];
    for (int i = 1; i <= 4; ++i)
        if (gleich(feld, QStringLiteral("S_Kontakt%1").arg(i).toLatin1().constData()))
            return &l.S_KontaktListe[std::size_t(i)];
    // Null means there is no pick list here; CBFeld1Change then goes on to its yes/no and date
    // branches.
    return nullptr;
}

// The appointment window's pick list that a search field offers.
const QStringList* TerminAuswahl(const QString& feld)
{
    const struct {
        const char* feld;
        const QStringList* liste;
    } listen[] = {
        {"Kategorie", &TerminKategorieListe}, {"Status", &TerminStatusListe},   {"TerminArt", &TerminTextListe},
        {"Zusatz1", &TerminZusatz1Liste},     {"Zusatz2", &TerminZusatz2Liste}, {"Zusatz3", &TerminZusatz3Liste},
    };
    for (const auto& e : listen)
        if (gleich(feld, e.feld))
            return e.liste;
    return nullptr;
}

} // namespace

// Creates and connects the widgets but leaves the field lists empty: Modus still has its default
// here and the caller can change it until the first show, when FormShow fills them.
TSearchF::TSearchF(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TSearchF"));
    setWindowTitle(QStringLiteral(" Suchassistent"));
    setFixedSize(833, 410);

    auto* grid = new QGridLayout;
    const auto kopf = [&](const char* text, int spalte) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        grid->addWidget(l, 0, spalte);
    };
    kopf("Suchfeld:", 0);
    kopf("Vergleichsoperator:", 1);
    auto* suchwert = new QLabel(QStringLiteral("Suchwert:   (Mehrere Suchwerte pro Feld mit \" ; \" trennen)"), this);
    grid->addWidget(suchwert, 0, 2);
    QFont fett = font();
    fett.setBold(true);
    // Widgets are created in the order field, operator, value, row by row. Qt derives the tab
    // order from the creation order, and KeyUp moves along it with focusNextPrevChild, so
    // rearranging these lines changes where Enter leads.
    for (int i = 0; i < kSuchZeilen; ++i) {
        const QString n = QString::number(i + 1);
        CBFeld[i] = new QComboBox(this);
        CBFeld[i]->setObjectName(QStringLiteral("CBFeld") + n);
        CBFeld[i]->setMaxVisibleItems(12);
        CBOp[i] = new QComboBox(this);
        CBOp[i]->setObjectName(QStringLiteral("CBOp") + n);
        CBOp[i]->setFont(fett);
        CBEdit[i] = new QComboBox(this);
        CBEdit[i]->setObjectName(QStringLiteral("CBEdit") + n);
        CBEdit[i]->setEditable(true);
        // An editable combo box completes typed text from its list by default. Without the
        // completer the search value stays exactly as typed, and NoInsert keeps Enter from adding
        // it to the list.
        CBEdit[i]->setCompleter(nullptr);
        CBEdit[i]->setInsertPolicy(QComboBox::NoInsert);
        CBEdit[i]->setMaxVisibleItems(12);
        // Grid row 0 holds the headings, so search row 0 sits in grid row 1.
        grid->addWidget(CBFeld[i], i + 1, 0);
        grid->addWidget(CBOp[i], i + 1, 1);
        grid->addWidget(CBEdit[i], i + 1, 2);
        // Changing the selection refills the row. Code that sets a field without wanting this
        // blocks the box's signals and, where the lists must follow, calls CBFeld1Change itself.
        connect(CBFeld[i], &QComboBox::currentIndexChanged, this, [this, i] { CBFeld1Change(i); });
        // The line edit inside the value box receives events of its own, so it needs the filter as
        // well as its box; eventFilter maps it back to the box.
        for (QWidget* w : {static_cast<QWidget*>(CBFeld[i]), static_cast<QWidget*>(CBOp[i]),
                           static_cast<QWidget*>(CBEdit[i]), static_cast<QWidget*>(CBEdit[i]->lineEdit())})
            w->installEventFilter(this);
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 5);

    // Builds one captioned pair of radio buttons and stores them through the references a and b.
    // The first one starts checked, so the defaults are UND, ignoring case, and sorting by the
    // first search field.
    const auto paar = [&](int nr, const char* titel, QRadioButton*& a, const char* na, const char* ta,
                          QRadioButton*& b, const char* nb, const char* tb) {
        auto* box = new QVBoxLayout;
        BPanel[nr - 1] = new QLabel(QString::fromUtf8(titel), this);
        BPanel[nr - 1]->setObjectName(QStringLiteral("BPanel%1").arg(nr));
        BPanel[nr - 1]->setAutoFillBackground(true);
        a = new QRadioButton(QString::fromUtf8(ta), this);
        a->setObjectName(QLatin1String(na));
        b = new QRadioButton(QString::fromUtf8(tb), this);
        b->setObjectName(QLatin1String(nb));
        // The radio buttons all have the dialog as parent, and Qt would treat them as one
        // exclusive set. A button group for each pair lets the three choices stand independently.
        auto* gruppe = new QButtonGroup(this);
        gruppe->addButton(a);
        gruppe->addButton(b);
        a->setChecked(true);
        box->addWidget(BPanel[nr - 1]);
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(a);
        zeile->addWidget(b);
        box->addLayout(zeile);
        return box;
    };
    auto* optionen = new QHBoxLayout;
    optionen->addLayout(paar(1, " Verknüpfung  ", RBUnd, "RBUnd", "&UND", RBOder, "RBOder", "&ODER"));
    optionen->addLayout(paar(2, " Schreibweise  ", RBIgnore, "RBIgnore", "&Ignorieren", RBBeachten, "RBBeachten",
                             "&Beachten"));
    optionen->addLayout(paar(3, " Sortierung  ", RBSetIndex, "RBSetIndex", "Auf erstes Suchfeld setzen",
                             RBSortierungBeibehalten, "RBSortierungBeibehalten", "Sortierung beibehalten"));
    for (QWidget* w : {RBUnd, RBOder, RBBeachten, RBIgnore})
        w->installEventFilter(this);

    const auto knopf = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BBOK = knopf("BBOK", "&Suchen");
    BBCancel = knopf("BBCancel", " &Abbrechen");
    BBHelp = knopf("BBHelp", "  &Hilfe...      ");
    BBOpen = knopf("BBOpen", "  &Öffnen...  ");
    BBsave = knopf("BBsave", " &Speichern...");
    BBSetBack = knopf("BBSetBack", " &Rücksetzen ");
    // Push buttons in a QDialog are auto-default, which would let Enter press one of them while
    // another widget has the focus. Enter is used here to move through the rows.
    for (QPushButton* b : {BBOK, BBCancel, BBHelp, BBOpen, BBsave, BBSetBack})
        b->setAutoDefault(false);
    for (QWidget* w : {static_cast<QWidget*>(BBCancel), static_cast<QWidget*>(BBHelp),
                       static_cast<QWidget*>(BBSetBack)})
        w->installEventFilter(this);
    connect(BBOK, &QPushButton::clicked, this, [this] { BBOKClick(); });
    connect(BBCancel, &QPushButton::clicked, this, [this] { BBCancelClick(); });
    connect(BBHelp, &QPushButton::clicked, this, [this] { BBHelpClick(); });
    connect(BBOpen, &QPushButton::clicked, this, [this] { BBOpenClick(); });
    connect(BBsave, &QPushButton::clicked, this, [this] { BBsaveClick(); });
    connect(BBSetBack, &QPushButton::clicked, this, [this] { BBSetBackClick(); });
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* b : {BBOK, BBCancel, BBSetBack, BBOpen, BBsave, BBHelp})
        knoepfe->addWidget(b);

    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(grid);
    haupt->addStretch(1);
    haupt->addLayout(optionen);
    haupt->addLayout(knoepfe);

    BBOK->setToolTip(QStringLiteral("Suchabfrage starten"));
    BBCancel->setToolTip(QStringLiteral("Schliessen des Suchassistenten"));
    BBHelp->setToolTip(QStringLiteral("Hilfedialog starten"));
    BBOpen->setToolTip(QStringLiteral("Suchschschablone öffnen"));
    BBsave->setToolTip(QStringLiteral("Suchschablone speichern"));
    BBSetBack->setToolTip(QStringLiteral("Alle Eingaben löschen und die Vergleichsoperatoren auf den Standardwert zurücksetzen"));
    RBUnd->setToolTip(QStringLiteral("Verknüpfungsbedingung  UND - Alle Suchkriterien müssen zutreffen"));
    RBOder->setToolTip(QStringLiteral("Verknüpfungsbedingung  ODER - Ein Suchkriterium muss zutreffen"));
    RBBeachten->setToolTip(QStringLiteral("Gross- und Kleinschreibung beachten"));
    RBIgnore->setToolTip(QStringLiteral("Gross- und Kleinschreibung ignorieren"));

    // FormCreate: empty rows, every operator "=".
    for (int i = 0; i < kSuchZeilen; ++i) {
        FillOperatorCombo(1, CBOp[i]);
        CBOp[i]->setCurrentIndex(0);
    }
    m_ergebnis.SuchJahr = win::Today().year();
}

TSearchF::~TSearchF()
{
    ui::FensterAbbau(this);
}

// Returns the global mask of the current mode, not a copy. What BBOKClick writes through it
// outlives the dialog and is what FormShow restores in the next one.
TSearchMask& TSearchF::Maske() const
{
    return Modus == 1 ? SearchMaskTermin : SearchMaskAdresse;
}

// Translates the visible caption into the field name that CBFeld1Change compares with its lists.
QString TSearchF::FeldName(int row) const
{
    return SuchFeldName(Modus, CBFeld[row]->currentText());
}

void TSearchF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs FormShow on the first show only; hiding and showing the same dialog again keeps the
    // rows as the user left them.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TSearchF::FormShow()
{
    // Pulls only a negative coordinate back to the screen origin: a position of -20, 35 becomes 0,
    // 35.
    if (x() < 0 || y() < 0)
        move(std::max(0, x()), std::max(0, y()));
    setWindowTitle(Modus == 1 ? QStringLiteral(" Suchassistent   [Terminverwaltung]")
                              : QStringLiteral(" Suchassistent   [Adressverwaltung]"));
    for (QComboBox* feld : CBFeld) {
        // Filling and clearing the list changes the current index; without the blocker each step
        // would start CBFeld1Change on a half-filled row.
        const QSignalBlocker block(feld);
        if (Modus == 1)
            FillTerminSearchCombo(feld);
        else
            FillAdresseSearchCombo(feld);
        QStringList eintraege;
        for (int k = 0; k < feld->count(); ++k)
            eintraege << feld->itemText(k);
        // The stored index of a field (Extra) counts positions in this sorted list. Another sort
        // order would make a remembered mask select different fields.
        eintraege.sort(Qt::CaseInsensitive);
        feld->clear();
        feld->addItems(eintraege);
        feld->setCurrentIndex(-1);
    }
    for (int i = 0; i < kSuchZeilen; ++i) {
        FillOperatorCombo(1, CBOp[i]);
        CBEdit[i]->setEditText(QString());
    }
    m_ergebnis.SearchExecuted = false;

    QPalette farben = palette();
    farben.setColor(QPalette::Window, ui::ToQColor(ColorSchema.Hintergrund));
    farben.setColor(QPalette::Base, ui::ToQColor(ColorSchema.Hintergrund));
    farben.setColor(QPalette::WindowText, ui::ToQColor(ColorSchema.Schriftfarbe));
    farben.setColor(QPalette::Text, ui::ToQColor(ColorSchema.Schriftfarbe));
    farben.setColor(QPalette::ButtonText, ui::ToQColor(ColorSchema.Schriftfarbe));
    // With equal background and text colours the text would be invisible, so the boxes and panels
    // then keep the palette they have.
    if (ColorSchema.Hintergrund != ColorSchema.Schriftfarbe) {
        for (QComboBox* feld : CBFeld)
            feld->setPalette(farben);
        for (QLabel* panel : BPanel)
            panel->setPalette(farben);
    }
    for (QLabel* panel : BPanel) {
        panel->setFrameShape(ColorSchema.Anzeige3D ? QFrame::Box : QFrame::NoFrame);
        panel->setFixedHeight(ColorSchema.Anzeige3D ? 21 : 20);
        panel->setAlignment(ColorSchema.Ausrichtung == 1   ? Qt::AlignCenter
                            : ColorSchema.Ausrichtung == 2 ? Qt::AlignRight | Qt::AlignVCenter
                                                           : Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (QPushButton* b : {BBOK, BBCancel, BBHelp, BBOpen, BBsave, BBSetBack})
        b->setToolTipDuration(Optionen.ShowHint ? -1 : 0);
    if (!Optionen.ShowHint)
        for (QPushButton* b : {BBOK, BBCancel, BBHelp, BBOpen, BBsave, BBSetBack})
            b->setToolTip(QString());

    CBFeld[0]->setFocus();
    const TSearchMask& maske = Maske();
    // Restoring takes two passes. The first selects the fields with signals blocked, then
    // CBFeld1Change gives each row its value and operator lists. That call may empty the value and
    // replaces the operator list, so both are set from the mask once more afterwards.
    SearchMaskToRows(maske);
    for (int i = 0; i < kSuchZeilen; ++i)
        CBFeld1Change(i);
    for (int i = 0; i < kSuchZeilen; ++i) {
        CBEdit[i]->setEditText(maske.Felder[std::size_t(i)].Value);
        // The stored operator is an index into the row's current operator list and is limited to
        // its end: with five entries, a stored 7 selects index 4.
        CBOp[i]->setCurrentIndex(std::clamp(maske.Felder[std::size_t(i)].Operator, 0, CBOp[i]->count() - 1));
    }
    MarkFilledValues();
    bool feldGewaehlt = false;
    for (QComboBox* feld : CBFeld)
        feldGewaehlt = feldGewaehlt || feld->currentIndex() >= 0;
    // The first list is unfolded only when no row has a field, so a restored search is not covered
    // by a popup.
    if (!feldGewaehlt)
        Aufklappen(CBFeld[0]);
    // From here on CBFeld1Change selects the value text, so that typing replaces it. During the
    // restore this is switched off.
    m_starting = false;
}

void TSearchF::SearchMaskToRows(const TSearchMask& mask)
{
    for (int i = 0; i < kSuchZeilen; ++i) {
        const TSearchField& f = mask.Felder[std::size_t(i)];
        const QSignalBlocker block(CBFeld[i]);
        // A mask read from a template is matched by caption, ignoring case, because list positions
        // may differ from those at saving time; the remembered mask uses the position directly. An
        // empty or unknown caption, or a position beyond the list, leaves the row without a field.
        const int index = mask.NachCaption ? (f.Caption.isEmpty() ? -1 : CBFeld[i]->findText(f.Caption, Qt::MatchFixedString))
                                           : f.Extra;
        CBFeld[i]->setCurrentIndex(index < CBFeld[i]->count() ? index : -1);
        CBEdit[i]->setEditText(f.Value);
        // std::clamp needs an upper bound not below the lower one, hence the inner max for an
        // empty operator list, where count() - 1 would be -1.
        CBOp[i]->setCurrentIndex(std::clamp(f.Operator, 0, std::max(0, CBOp[i]->count() - 1)));
    }
    // Both buttons of a pair are set because Qt ignores unchecking the checked button of an
    // exclusive group. With VK false the first call has no effect on a checked RBUnd; checking
    // RBOder then releases it.
    RBUnd->setChecked(mask.VK);
    RBOder->setChecked(!mask.VK);
    RBBeachten->setChecked(mask.SW);
    RBIgnore->setChecked(!mask.SW);
    RBSetIndex->setChecked(mask.SetIndex);
    RBSortierungBeibehalten->setChecked(!mask.SetIndex);
}

// Stores each field both as caption and as list position; a row without a field gets an empty
// caption and -1. NachCaption, which decides which of the two is read back, is left to the caller.
void TSearchF::RowsToSearchMask(TSearchMask& mask) const
{
    for (int i = 0; i < kSuchZeilen; ++i) {
        TSearchField& f = mask.Felder[std::size_t(i)];
        f.Caption = CBFeld[i]->currentIndex() >= 0 ? CBFeld[i]->currentText() : QString();
        f.Extra = CBFeld[i]->currentIndex();
        f.Value = CBEdit[i]->currentText();
        f.Operator = CBOp[i]->currentIndex();
    }
    mask.VK = RBUnd->isChecked();
    mask.SW = RBBeachten->isChecked();
    mask.SetIndex = RBSetIndex->isChecked();
}

// Picks the row's value list and operator set from its field name. The branches are tried in order
// and the first match wins; satz keeps 1 where a branch names no other operator set. An index
// outside the rows is ignored.
void TSearchF::CBFeld1Change(int row)
{
    if (row < 0 || row >= kSuchZeilen)
        return;
    const QString feld = FeldName(row);
    QComboBox* wert = CBEdit[row];
    // Saved before any branch runs, since clearing an editable combo box also empties its text.
    const QString vorher = wert->currentText();
    int satz = 1;
    bool leeren = false; // the row's value is emptied
    // For fields without a pick list: removes the list entries, then either leaves the value empty
    // or puts the previous text back.
    const auto ohne = [&](bool leer) {
        wert->clear();
        leeren = leer;
        if (!leer)
            wert->setEditText(vorher);
    };
    if (Modus == 1) {
        if (einer(feld, {"Prioritaet"})) {
            FillComboFromList(wert, Listen.PrioritaetListe);
            satz = 4;
        } else if (einer(feld, {"TStatus"})) {
            FillComboFromList(wert, Listen.OffenErledigtListe);
            satz = 4;
        } else if (einer(feld, {"Mark", "TSerie", "Erinnerung"})) {
            FillJaNeinCombo(wert);
            satz = 3;
        } else if (einer(feld, {"ERFDAT", "AENDDAT"})) {
            ohne(true);
            satz = 2;
        } else if (einer(feld, {"TerminDat"})) {
            FillZeitraumCombo(wert, 1);
            // The list is offered, but the row starts without a value: the text is emptied below,
            // after the list has been filled.
            leeren = true;
        } else if (einer(feld, {"Startzeit", "Endzeit", "Alarmint", "TerminID", "Intervall"})) {
            ohne(true);
        } else if (const QStringList* liste = TerminAuswahl(feld)) {
            FillComboFromList(wert, *liste);
        } else {
            // In the appointment mode a field without a list keeps its typed text, whereas the
            // last branch of the address mode empties it.
            ohne(false);
        }
    } else if (einer(feld, {"Sternzeichen"})) {
        FillSternzeichenCombo(wert);
        satz = 3;
    } else if (einer(feld, {"Land", "Land2"})) {
        FillLaenderCombo(wert);
        // "_" matches any one character where the name has its hyphen.
        for (int k = 0; k < wert->count(); ++k)
            wert->setItemText(k, wert->itemText(k).replace(u'-', u'_'));
    } else if (const QStringList* liste = AdressAuswahl(feld)) {
        FillComboFromList(wert, *liste);
    } else if (einer(feld, {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"})) {
        FillJaNeinCombo(wert);
        satz = 3;
    } else if (feld.startsWith(u'J') && einer(feld, {"JGeburtstag", "JHochzeitstag", "JEintrittdat", "JDatum1",
                                                     "JDatum2", "JDatum3", "JDatum4"})) {
        FillJubilaeumCombo(wert);
        satz = 4;
    } else if (einer(feld, {"Geburtstag", "Namenstag", "Hochzeitstag", "Eintrittdat", "Datum1", "Datum2", "Datum3",
                            "Datum4"})) {
        FillZeitraumCombo(wert, 0);
        leeren = true;
    } else if (einer(feld, {"ERFDAT", "AENDDAT"})) {
        ohne(true);
        satz = 2;
    } else {
        ohne(true);
    }
    // Must follow the filling of the list, which could otherwise put text into the box again.
    if (leeren)
        wert->setEditText(QString());
    FillOperatorCombo(satz, CBOp[row]);
    if (!m_starting)
        wert->lineEdit()->selectAll();
}

// Sets the background of a box, or with no colour returns it to the dialog's own. The colour is
// also kept in the property mvFarbe, because ResetRowColours has to tell a filled mark from a
// focus or warning colour; an invalid QVariant removes the property.
void TSearchF::Paint(QComboBox* box, std::optional<TColor> farbe)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, farbe ? ui::ToQColor(*farbe) : palette().color(QPalette::Base));
    box->setPalette(p);
    box->setProperty("mvFarbe", farbe ? QVariant(*farbe) : QVariant());
}

void TSearchF::MarkFilledValues()
{
    for (QComboBox* wert : CBEdit)
        Paint(wert, wert->currentText().isEmpty() ? std::nullopt : std::optional<TColor>(FilledColor));
}

// Returns the boxes to the normal background. Unless full is set, values marked as filled keep
// their colour, so moving the focus does not wipe the marks of restored rows.
void TSearchF::ResetRowColours(bool full)
{
    for (QComboBox* op : CBOp)
        Paint(op, std::nullopt);
    for (QComboBox* wert : CBEdit)
        if (full || wert->property("mvFarbe") != QVariant(FilledColor))
            Paint(wert, std::nullopt);
}

// Highlights the box that has just received the focus; null, passed for buttons, only clears the
// old highlight. A filled box loses its mark here, since the new paint replaces the remembered
// colour, and the next focus change returns it to normal.
void TSearchF::CBEditEnter(QComboBox* box)
{
    ResetRowColours();
    if (box)
        Paint(box, ColorSchema.UseEditcolor ? std::optional<TColor>(ColorSchema.AktivEditFarbe) : std::nullopt);
}

void TSearchF::Aufklappen(QComboBox* box)
{
    if (Optionen.CBDropDown && box->isVisible())
        box->showPopup();
}

// Shows a rejection from BuildSuchSQL and leads the user to the box it concerns. A negative help
// context means a plain message without a help topic.
void TSearchF::Fehler(const TSuchAblehnung& a)
{
    if (a.HelpContext >= 0)
        HelpMessageDlg(a.Text, a.Kind, a.Buttons, a.HelpContext);
    else
        ui::MessageDlg(a.Text, a.Kind, a.Buttons);
    // The Enter press that closes the message can have its release arrive in this dialog. The flag
    // makes KeyUp ignore it, so the focus stays on the faulty box; the next key press clears the
    // flag.
    m_errorShown = true;
    // Keeps the row inside the arrays: -1 becomes the first row, a number past the end the last.
    const int row = std::clamp(a.Zeile, 0, kSuchZeilen - 1);
    switch (a.Box) {
    case TSuchBox::Feld:
        CBFeld[row]->setFocus();
        if (a.Aufklappen)
            Aufklappen(CBFeld[row]);
        break;
    case TSuchBox::Operator:
        CBOp[row]->setFocus();
        if (a.OperatorZuruecksetzen)
            CBOp[row]->setCurrentIndex(0);
        if (a.Aufklappen)
            Aufklappen(CBOp[row]);
        break;
    case TSuchBox::Wert: {
        QComboBox* wert = CBEdit[row];
        // The focus comes before the colour, because receiving it makes eventFilter repaint the
        // box and would overwrite the warning colour.
        wert->setFocus();
        if (a.Warnfarbe)
            Paint(wert, ColorSchema.WarnColor);
        if (!a.Markieren.isEmpty()) {
            // Selects the first occurrence of the rejected part: for "Meier;12x" and the part
            // "12x" the selection starts at 6 and is 3 characters long. If the text is not found,
            // nothing is selected.
            const qsizetype pos = wert->currentText().indexOf(a.Markieren);
            if (pos >= 0)
                wert->lineEdit()->setSelection(int(pos), int(a.Markieren.size()));
        }
        // A list with a single entry offers no choice and stays closed.
        if (a.Aufklappen && wert->count() > 1)
            Aufklappen(wert);
        break;
    }
    }
}

void TSearchF::BBOKClick()
{
    try {
        TSearchMask& maske = Maske();
        // The inputs are stored before any check, so they are remembered even if the search is
        // cancelled or rejected. NachCaption is then false because the positions come from this
        // very list.
        RowsToSearchMask(maske);
        maske.NachCaption = false;
        // Emptied before the question below, so an attempt cancelled there leaves no earlier
        // statement in the result.
        m_ergebnis.SQL.clear();
        m_ergebnis.Beschreibung.clear();

        TSuchAuftrag auftrag;
        // The operator goes out as text, not as an index, since the same index can mean something
        // else in another operator set.
        for (int i = 0; i < kSuchZeilen; ++i)
            auftrag.Zeilen[i] = {maske.Felder[std::size_t(i)].Caption, CBOp[i]->currentText(), CBEdit[i]->currentText()};
        // The question arises only when one field occurs more than once and the rows are joined
        // with UND. Yes switches to ODER in both the dialog and the mask, No searches with UND as
        // entered, and Cancel returns to the rows.
        if (HasDoubleFields(auftrag.Zeilen) && maske.VK) {
            const int antwort = HelpMessageDlg(DoppelteFelderFrage(), ui::MsgKind::Warning,
                                               ui::BtnYes | ui::BtnNo | ui::BtnCancel | ui::BtnHelp, 405);
            if (antwort == ui::mrCancel)
                return;
            if (antwort == ui::mrYes) {
                m_errorShown = true;
                RBOder->setChecked(true);
                maske.VK = false;
            }
        }
        auftrag.Modus = Modus;
        auftrag.VK = maske.VK;
        auftrag.SW = maske.SW;
        auftrag.SetIndex = maske.SetIndex;
        auftrag.Heute = win::Today();
        auftrag.Sortierung = Modus == 1 ? SortierungTermin.Sortierung : Sortierung.Sortierung;
        auftrag.Index = Modus == 1 ? SortierungTermin.Index : Sortierung.Index;
        // Removes earlier colours first, so that after a rejection only the box handled by Fehler
        // stands out.
        for (QComboBox* wert : CBEdit)
            Paint(wert, std::nullopt);

        const TSuchErgebnis e = BuildSuchSQL(auftrag);
        m_ergebnis.SQL = e.SQL;
        m_ergebnis.Beschreibung = e.Beschreibung;
        m_ergebnis.SuchJahr = e.SuchJahr;
        m_ergebnis.SuchJahrFeld = e.SuchJahrFeld;
        // On a rejection the dialog stays open and SearchExecuted is not set. Callers must
        // therefore look at SearchExecuted, not at whether the result holds text.
        if (e.Ablehnung) {
            Fehler(*e.Ablehnung);
            return;
        }
        // The global sort order changes only after the search has been accepted; a rejected search
        // leaves the sorting as it was.
        if (e.SortGeaendert) {
            if (Modus == 1) {
                SortierungTermin.Sortierung = 1;
                SortierungTermin.Index = e.NeuerIndex;
            } else {
                Sortierung.Sortierung = 1;
                Sortierung.Index = e.NeuerIndex;
            }
        }
        m_ergebnis.SearchExecuted = true;
        accept();
    } catch (const std::exception&) {
        ui::MessageDlg(FehlercodeText(1010, QStringLiteral("Fehler beim Erstellen der Suchanweisung.\r\r"
                                                           "Überprüfen Sie bitte Ihre Suchwerte.")),
                       ui::MsgKind::Error, ui::BtnOk);
    }
}

void TSearchF::BBCancelClick()
{
    m_ergebnis.SearchExecuted = false;
    reject();
}

void TSearchF::BBHelpClick()
{
    ShowHelpContext(kHilfe);
}

// Empties the rows only. The radio buttons keep their state, and the remembered mask stays as it
// is until the next search attempt.
void TSearchF::BBSetBackClick()
{
    for (int i = 0; i < kSuchZeilen; ++i) {
        CBEdit[i]->clear();
        CBEdit[i]->setEditText(QString());
        {
            // Blocked so that clearing the field does not run CBFeld1Change and refill the lists
            // just emptied.
            const QSignalBlocker block(CBFeld[i]);
            CBFeld[i]->setCurrentIndex(-1);
        }
        CBOp[i]->setCurrentIndex(0);
    }
    ResetRowColours(true);
    CBFeld[0]->setFocus();
    Aufklappen(CBFeld[0]);
}

void TSearchF::BBOpenClick()
{
    // The two references point into different lists, so growing the second does not invalidate the
    // first.
    QString& zuletzt = pfad(ImportPfad, kImportSUSOV + Modus);
    const QString& gespeichert = pfad(ExportPfad, kExportSUSOV + Modus);
    // The file dialog starts at the last opened template, else at the last saved one, else at
    // DBPath.
    const QString start = !zuletzt.isEmpty() ? zuletzt : !gespeichert.isEmpty() ? gespeichert : DBPath;
    const QString datei = ui::dialogs().openFileName(this, QStringLiteral("Suchschablone öffnen"), start, kFilter);
    if (datei.isEmpty())
        return;
    QStringList liste;
    LoadListFromFile(liste, datei); // shows its own message; the rows then get the defaults
    // Read into a local mask, so a conversion error returns before any row or the stored path has
    // changed. The remembered mask takes over the loaded values only when a search is started.
    TSearchMask maske;
    try {
        ListToSearchMask(liste, maske);
    } catch (const EConvertError& e) {
        ui::MessageDlg(QString::fromUtf8(e.what()), ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    maske.NachCaption = true;
    SearchMaskToRows(maske);
    // The same second pass as in FormShow: the fields were selected with signals blocked, and the
    // refill may empty values that the mask then supplies again.
    for (int i = 0; i < kSuchZeilen; ++i)
        CBFeld1Change(i);
    for (int i = 0; i < kSuchZeilen; ++i) {
        CBEdit[i]->setEditText(maske.Felder[std::size_t(i)].Value);
        CBOp[i]->setCurrentIndex(std::clamp(maske.Felder[std::size_t(i)].Operator, 0, CBOp[i]->count() - 1));
    }
    zuletzt = datei;
    MarkFilledValues();
}

void TSearchF::BBsaveClick()
{
    QString& zuletzt = pfad(ExportPfad, kExportSUSOV + Modus);
    const QString datei = ui::dialogs().saveFileName(this, QStringLiteral("Suchschablone speichern"),
                                                     zuletzt.isEmpty() ? DBPath : zuletzt, kFilter);
    if (datei.isEmpty())
        return;
    QString ziel = datei;
    // The ending is added only when the name has none: "kunden" becomes "kunden.sus", while
    // "kunden.txt" stays as typed.
    if (QFileInfo(ziel).suffix().isEmpty())
        ziel += QStringLiteral(".sus");
    // A local mask, so saving a template does not change the one remembered for the next opening.
    TSearchMask maske;
    RowsToSearchMask(maske);
    QStringList liste;
    SearchMaskToList(maske, liste);
    // The user named the file: it is written whatever the settings say.
    WriteListToFile(liste, ziel, QStringLiteral("Suchschablone"));
    zuletzt = ziel;
}

// Watches the focus and keys of the widgets registered in the constructor. Returning true swallows
// an event; false lets the widget handle it as usual.
bool TSearchF::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    // The line edit of a value box acts as its box.
    if (auto* le = qobject_cast<QLineEdit*>(w); le && qobject_cast<QComboBox*>(le->parentWidget()))
        w = le->parentWidget();
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* box = qobject_cast<QComboBox*>(w);
        // Operator and value boxes are highlighted on focus; a field box only clears the highlight
        // left by the box before it.
        if (box && (std::find(CBOp.begin(), CBOp.end(), box) != CBOp.end() ||
                    std::find(CBEdit.begin(), CBEdit.end(), box) != CBEdit.end()))
            CBEditEnter(box);
        else if (w == BBCancel || w == BBHelp || w == BBSetBack)
            CBEditEnter(nullptr);
        else
            ResetRowColours();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A fresh key press belongs to this dialog, so its release may be handled again after an
        // error message.
        m_errorShown = false;
        if (key->key() == Qt::Key_F1) {
            BBHelpClick();
            return true;
        }
        // Enter moves on (on release), it never presses a button here.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (qobject_cast<QComboBox*>(w) || qobject_cast<QRadioButton*>(w)))
            return true;
        break;
    }
    case QEvent::KeyRelease:
        KeyUp(w, static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}

// Handles the keys on release. Releases that follow an error message and those from auto-repeat
// are skipped, so holding Enter does not race through the rows.
void TSearchF::KeyUp(QWidget* w, QKeyEvent* e)
{
    if (m_errorShown || e->isAutoRepeat())
        return;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Shift reverses the direction of the move.
    const bool zurueck = e->modifiers() & Qt::ShiftModifier;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        if (enter)
            focusNextPrevChild(!zurueck);
        Q_UNUSED(radio);
        return;
    }
    auto* box = qobject_cast<QComboBox*>(w);
    if (!box)
        return;
    // Delete removes the field of the row. With the signals blocked, the value and the operator
    // list stay as they are.
    if (e->key() == Qt::Key_Delete && std::find(CBFeld.begin(), CBFeld.end(), box) != CBFeld.end()) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
        return;
    }
    const bool offen = box->view() && box->view()->isVisible();
    // Enter moves on in any case, Tab only from an open list, which is closed first so that its
    // popup does not stay over the next box.
    if (enter || (e->key() == Qt::Key_Tab && offen)) {
        if (offen)
            box->hidePopup();
        focusNextPrevChild(!zurueck);
        QWidget* fokus = focusWidget();
        // The focus may lie on the line edit inside a value box; its parent is then the box to
        // unfold.
        if (fokus && qobject_cast<QLineEdit*>(fokus))
            fokus = fokus->parentWidget();
        if (auto* neu = qobject_cast<QComboBox*>(fokus))
            Aufklappen(neu);
        return;
    }
    // With the list closed, Qt has already moved the focus when Tab was pressed. The release
    // therefore arrives at the newly reached box, which is the one to unfold.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        Aufklappen(box);
}
