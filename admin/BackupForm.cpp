/*
 * Lets the user pick files from a source folder for backup or restore, and create a sub-folder for
 * the target. FormShow loads folders, captions and mode from the shared BackupRestore record, so
 * the opener has to fill that record before showing the window. SetQuelle and SetZiel store a
 * folder and refill its list. The selection then follows the group boxes or single clicks, and
 * ShowSelection puts count and size into the title. BitBtnOKClick writes the confirmed choice back
 * to BackupRestore. The small folder dialog reports its result through NewFolderPath.
 */
#include "admin/BackupForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "platform/ui/Dialogs.h"

namespace {

// Shared by the help button and F1, so both open the same help topic.
constexpr int kHilfe = 615;
const QColor kOrdnerFarbe(0x80, 0, 0); // colour 475: dark red

// Gives a folder exactly one trailing slash, so a file name can be appended directly. cleanPath
// drops a trailing slash except on a root: "C:/Daten/" becomes "C:/Daten" and gets its slash back,
// while "/" already ends in one and stays as it is.
QString MitTrenner(const QString& folder)
{
    QString f = QDir::cleanPath(folder);
    return f.endsWith(u'/') ? f : f + u'/';
}

} // namespace

TBackupF::TBackupF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TBackupF"));
    auto* haupt = new QVBoxLayout(this);
    auto* seiten = new QHBoxLayout;
    haupt->addLayout(seiten);

    // Builds one side of the window; source and target differ only in the members that are filled
    // through the reference parameters. The box is returned because the target side gets an extra
    // button afterwards.
    const auto seite = [this, seiten](const char* name, QLabel*& label, QPushButton*& dir, QListWidget*& list,
                                      QToolButton*& up) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(box);
        auto* kopf = new QHBoxLayout;
        label = new QLabel(box);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, kOrdnerFarbe);
        label->setPalette(p);
        kopf->addWidget(label, 1);
        up = new QToolButton(box);
        up->setText(QStringLiteral("↑"));
        up->setToolTip(QStringLiteral("Eine Ebene nach oben"));
        kopf->addWidget(up);
        l->addLayout(kopf);
        dir = new QPushButton(QStringLiteral("Ordner wählen..."), box);
        l->addWidget(dir);
        list = new QListWidget(box);
        l->addWidget(list, 1);
        seiten->addWidget(box);
        return box;
    };
    seite("GBQuelle", LabelDirQ, DirLBQ, FLBQ, SPDirBackQuelle);
    QGroupBox* ziel = seite("GBZiel", LabelDirZ, DirLBZ, FLBZ, SPDirBackZiel);
    DirLBQ->setObjectName(QStringLiteral("DirLBQ"));
    DirLBZ->setObjectName(QStringLiteral("DirLBZ"));
    FLBQ->setObjectName(QStringLiteral("FLBQ"));
    FLBZ->setObjectName(QStringLiteral("FLBZ"));
    LabelDirQ->setObjectName(QStringLiteral("LabelDirQ"));
    LabelDirZ->setObjectName(QStringLiteral("LabelDirZ"));
    SPDirBackQuelle->setObjectName(QStringLiteral("SPDirBackQuelle"));
    SPDirBackZiel->setObjectName(QStringLiteral("SPDirBackZiel"));
    // In MultiSelection a click toggles one file and leaves the others alone, which picking files
    // by hand relies on. The target list only displays what is already there.
    FLBQ->setSelectionMode(QAbstractItemView::MultiSelection);
    FLBZ->setSelectionMode(QAbstractItemView::NoSelection);
    SPNewFolderZiel = new QToolButton(ziel);
    SPNewFolderZiel->setObjectName(QStringLiteral("SPNewFolderZiel"));
    SPNewFolderZiel->setText(QStringLiteral("+"));
    SPNewFolderZiel->setToolTip(QStringLiteral("Neuen Ordner erstellen"));
    // Index 1 places the button between the header row with folder label and up button (index 0)
    // and the folder button. The cast holds because seite gives each box a QVBoxLayout.
    static_cast<QVBoxLayout*>(ziel->layout())->insertWidget(1, SPNewFolderZiel);

    auto* auswahl = new QGroupBox(QStringLiteral(" Auswahl  "), this);
    auswahl->setObjectName(QStringLiteral("RGAuswahl"));
    auto* al = new QGridLayout(auswahl);
    RBAutomatisch = new QRadioButton(QStringLiteral("Automatisch"), auswahl);
    RBAutomatisch->setObjectName(QStringLiteral("RBAutomatisch"));
    RBManuell = new QRadioButton(QStringLiteral("Manuell"), auswahl);
    RBManuell->setObjectName(QStringLiteral("RBManuell"));
    al->addWidget(RBAutomatisch, 0, 0);
    al->addWidget(RBManuell, 0, 1);
    // The box index is also the TDateiGruppe value: GroupClick and SelectByGroups cast it
    // directly. Captions, object names and the enumeration must therefore keep the same order.
    for (int i = 0; i < kDateiGruppen; ++i) {
        m_boxen[size_t(i)] = new QCheckBox(QString::fromUtf8(DateiGruppenCaptions()[size_t(i)]), auswahl);
        m_boxen[size_t(i)]->setObjectName(QLatin1String(DateiGruppenBoxen()[size_t(i)]));
        // Three boxes per row, below the radio buttons in row 0: i = 4 lands in row 1 + 4 / 3 = 2,
        // column 4 % 3 = 1.
        al->addWidget(m_boxen[size_t(i)], 1 + i / 3, i % 3);
        // clicked reports user clicks but not setChecked. Code that ticks a box itself has to call
        // GroupClick or SelectByGroups to bring the file list into line.
        connect(m_boxen[size_t(i)], &QCheckBox::clicked, this, [this, i] { GroupClick(i); });
    }
    haupt->addWidget(auswahl);

    auto* knoepfe = new QHBoxLayout;
    BitBtnOK = new QPushButton(this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral(" &Abbrechen"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    BitBtnHelp = new QPushButton(QStringLiteral("  &Hilfe...      "), this);
    BitBtnHelp->setObjectName(QStringLiteral("BitBtnHelp"));
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtnOK);
    knoepfe->addWidget(BitBtnCancel);
    knoepfe->addWidget(BitBtnHelp);
    haupt->addLayout(knoepfe);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    haupt->addWidget(StatusBar1);
    resize(760, 520);

    connect(BitBtnOK, &QPushButton::clicked, this, &TBackupF::BitBtnOKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHilfe); });
    connect(FLBQ, &QListWidget::itemClicked, this, &TBackupF::FLBQClick);
    // These are clicked signals too, so the setChecked calls in FormShow and FLBQClick do not run
    // RGAuswahlClick and do not touch the file selection.
    connect(RBAutomatisch, &QRadioButton::clicked, this, &TBackupF::RGAuswahlClick);
    connect(RBManuell, &QRadioButton::clicked, this, &TBackupF::RGAuswahlClick);
    connect(SPDirBackQuelle, &QToolButton::clicked, this, &TBackupF::SPDirBackQuelleClick);
    connect(SPDirBackZiel, &QToolButton::clicked, this, &TBackupF::SPDirBackZielClick);
    connect(SPNewFolderZiel, &QToolButton::clicked, this, &TBackupF::SPNewFolderZielClick);
    // An empty path means that no folder was chosen; the current one and its file selection then
    // stay.
    connect(DirLBQ, &QPushButton::clicked, this, [this] {
        const QString f = ui::dialogs().existingFolder(this, QStringLiteral("Ordner wählen"), m_quelle);
        if (!f.isEmpty())
            SetQuelle(f);
    });
    connect(DirLBZ, &QPushButton::clicked, this, [this] {
        const QString f = ui::dialogs().existingFolder(this, QStringLiteral("Ordner wählen"), m_ziel);
        if (!f.isEmpty())
            SetZiel(f);
    });
}

// Disabling the folder button is the lasting part of the lock: UpdateUp checks that button's state
// and so keeps the up button disabled after later folder changes. Nothing in this class enables
// the folder button again.
void TBackupF::LockDataSide()
{
    QPushButton* dir = BackupRestore.Modus == 2 ? DirLBZ : DirLBQ;
    dir->setEnabled(false);
    (BackupRestore.Modus == 2 ? SPDirBackZiel : SPDirBackQuelle)->setEnabled(false);
}

// The window is loaded on showing, not in the constructor, so it picks up what BackupRestore holds
// at that moment.
void TBackupF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TBackupF::FormShow()
{
    // Mode 2 is restore; any other value is treated as backup, here and in the other mode checks
    // of this class.
    const bool backup = BackupRestore.Modus != 2;
    // This plain title is soon replaced: SetQuelle calls ShowSelection, which builds the title
    // from Titel plus the number and size of the selected files.
    setWindowTitle(BackupRestore.Titel);
    BitBtnOK->setText(BackupRestore.ButtonText);
    m_ziel.clear();
    m_quelle.clear();
    SetQuelle(BackupRestore.Quelle);
    SetZiel(BackupRestore.Ziel);
    findChild<QGroupBox*>(QStringLiteral("GBQuelle"))
        ->setTitle(backup ? QStringLiteral(" Mirvelo - Datenbankverzeichnis:  ") : QStringLiteral(" Backup-Verzeichnis:  "));
    findChild<QGroupBox*>(QStringLiteral("GBZiel"))
        ->setTitle(backup ? QStringLiteral(" Backup-Verzeichnis:  ") : QStringLiteral(" Mirvelo - Datenbankverzeichnis:  "));
    // On restore the target is the data folder, so creating a new folder there is not offered.
    SPNewFolderZiel->setEnabled(backup);
    if (backup) {
        RBAutomatisch->setChecked(true);
        // BackupDate counts days from 30 December 1899, so 2 gives 1 January 1900. A backup that
        // is known but has a date of 0 or less is shown as "Unbekannt".
        StatusBar1->setText(!BackupRestore.BackupBekannt ? QStringLiteral(" Es wurde noch keine Datensicherung durchgeführt.")
                            : BackupRestore.BackupDate > 0
                                ? QStringLiteral(" Letzte Sicherung durchgeführt am:  ")
                                      + DateToStrDE(QDate(1899, 12, 30).addDays(BackupRestore.BackupDate))
                                : QStringLiteral(" Letzte Sicherung durchgeführt am:  Unbekannt"));
    } else {
        RBManuell->setChecked(true);
    }
    for (QCheckBox* b : m_boxen)
        b->setEnabled(backup);
    // Has to come after SetQuelle, because it selects entries in the filled list. It also runs on
    // restore, where the boxes are disabled but their groups still make the initial selection.
    CheckGroups(true);
}

// Stores bare file names without a path, so users of the source list must prepend m_quelle. The
// mask limits the source to files that belong to a backup; the target shows all its files. A
// folder that does not exist gives an empty list.
void TBackupF::FillList(QListWidget* list, const QString& folder, bool masked)
{
    list->clear();
    const QDir dir(folder);
    list->addItems(masked ? dir.entryList(BackupDateiMaske(), QDir::Files, QDir::Name | QDir::IgnoreCase)
                          : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// Refilling the list drops the old selection. In automatic mode the group boxes select again at
// once; in manual mode the user starts with nothing selected, and the final ShowSelection brings
// the title up to date for that case.
void TBackupF::SetQuelle(const QString& folder)
{
    m_quelle = MitTrenner(folder);
    LabelDirQ->setText(QDir::toNativeSeparators(m_quelle));
    FillList(FLBQ, m_quelle, true);
    if (RBAutomatisch->isChecked())
        SelectByGroups();
    UpdateUp();
    ShowSelection();
}

void TBackupF::SetZiel(const QString& folder)
{
    m_ziel = MitTrenner(folder);
    LabelDirZ->setText(QDir::toNativeSeparators(m_ziel));
    FillList(FLBZ, m_ziel, false);
    UpdateUp();
}

// Only the side opposite the data folder can climb: the source on restore, the target on backup. A
// root such as "/" has no parent, and a side locked by LockDataSide stays locked.
void TBackupF::UpdateUp()
{
    const auto kannHoch = [](const QString& f) { return !QDir(f).isRoot(); };
    SPDirBackQuelle->setEnabled(BackupRestore.Modus == 2 && kannHoch(m_quelle) && DirLBQ->isEnabled());
    SPDirBackZiel->setEnabled(BackupRestore.Modus != 2 && kannHoch(m_ziel) && DirLBZ->isEnabled());
}

// Ticks the boxes and applies each one to the file list. If a module asked for the backup, only
// its own group is ticked; should several flags be set, Termine goes before Aufgaben and Aufgaben
// before Notizen.
void TBackupF::CheckGroups(bool state)
{
    int nur = -1;
    if (TerminVerwaltung.BackupAusModul)
        nur = int(TDateiGruppe::Termine);
    else if (TaskVerwaltung.BackupAusModul)
        nur = int(TDateiGruppe::Aufgaben);
    else if (NoteVerwaltung.BackupAusModul)
        nur = int(TDateiGruppe::Notizen);
    for (int i = 0; i < kDateiGruppen; ++i) {
        // With nur = -1 each box takes state. With nur = 2 and state true, box 2 is ticked and the
        // others are cleared, and GroupClick then deselects the files of the cleared groups.
        m_boxen[size_t(i)]->setChecked(nur < 0 ? state : (i == nur && state));
        GroupClick(i);
    }
}

// Carries one box over to the files of its group and leaves other files as they are. setSelected
// does not emit itemClicked, so FLBQClick is not triggered and the mode does not flip to manual.
void TBackupF::GroupClick(int gruppe)
{
    if (m_gruppenAus)
        return;
    const bool an = m_boxen[size_t(gruppe)]->isChecked();
    for (int i = 0; i < FLBQ->count(); ++i)
        if (InDateiGruppe(FLBQ->item(i)->text(), TDateiGruppe(gruppe)))
            FLBQ->item(i)->setSelected(an);
    FLBQ->scrollToTop();
    ShowSelection();
}

// Applies the boxes to the whole list in one pass. Files that belong to no group keep their state;
// if a name matched two groups, the one with the higher number would decide, as it is checked
// last.
void TBackupF::SelectByGroups()
{
    for (int i = 0; i < FLBQ->count(); ++i)
        for (int g = 0; g < kDateiGruppen; ++g)
            if (InDateiGruppe(FLBQ->item(i)->text(), TDateiGruppe(g)))
                FLBQ->item(i)->setSelected(m_boxen[size_t(g)]->isChecked());
    FLBQ->scrollToTop();
    ShowSelection();
}

// Going to manual keeps the current selection as a starting point. Going back to automatic
// replaces hand-picked choices in the groups with what the boxes say.
void TBackupF::RGAuswahlClick()
{
    const bool automatisch = RBAutomatisch->isChecked();
    for (QCheckBox* b : m_boxen)
        b->setEnabled(automatisch);
    if (automatisch)
        SelectByGroups();
}

// Clicking a single file changes the mode to manual, because the boxes no longer describe the
// selection. They are disabled but keep their ticks, so returning to automatic brings the group
// selection back.
void TBackupF::FLBQClick()
{
    RBManuell->setChecked(true);
    for (QCheckBox* b : m_boxen)
        b->setEnabled(false);
    ShowSelection();
}

void TBackupF::AlleDateienmarkieren1Click()
{
    // While the flag is set, the GroupClick calls inside CheckGroups return at once. The list is
    // then selected once by SelectByGroups instead of being walked and summed again for each box.
    m_gruppenAus = true;
    CheckGroups(true);
    m_gruppenAus = false;
    SelectByGroups();
}

qint64 TBackupF::SelectedSize() const
{
    // 64 bits, because the total of the selected files may exceed what an int can hold.
    qint64 summe = 0;
    for (const QListWidgetItem* item : FLBQ->selectedItems()) {
        const QFileInfo info(m_quelle + item->text());
        if (!info.exists())
            break; // the first unreadable file ends the sum
        summe += info.size();
    }
    return summe;
}

void TBackupF::ShowSelection()
{
    setWindowTitle(AuswahlCaption(BackupRestore.Titel, int(FLBQ->selectedItems().size()), SelectedSize()));
}

void TBackupF::BitBtnOKClick()
{
    const bool backup = BackupRestore.Modus != 2;
    QStringList gewaehlt;
    // Walks the rows instead of using selectedItems, whose order is not guaranteed, so the files
    // are passed on in the sorted order of the list.
    for (int i = 0; i < FLBQ->count(); ++i)
        if (FLBQ->item(i)->isSelected())
            gewaehlt << FLBQ->item(i)->text();
    if (gewaehlt.isEmpty()) {
        ui::MessageDlg(backup ? QStringLiteral("Es ist keine zu sichernde Datei ausgewählt")
                              : QStringLiteral("Es ist keine wiederherzustellende Datei ausgewählt"),
                       ui::MsgKind::Custom, ui::BtnOk);
        return;
    }
    const QString frage = QStringLiteral("Die markierten Daten werden jetzt von\r\"%1\"\rnach\r\"%2\"\r%3")
                              .arg(QDir::toNativeSeparators(m_quelle), QDir::toNativeSeparators(m_ziel),
                                   backup ? QStringLiteral("gesichert.") : QStringLiteral("rückgesichert."));
    // Any answer but Yes returns to the open window with the selection intact; BackupRestore has
    // not been changed up to here.
    if (ui::MessageDlg(frage, ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel) != ui::mrYes)
        return;
    BackupRestore.Dateien.clear();
    // The first entry is the target folder with its trailing slash, followed by full source paths.
    // This entry is also how a changed target reaches the opener, since Ziel is not written back.
    BackupRestore.Dateien << m_ziel;
    for (const QString& name : gewaehlt)
        BackupRestore.Dateien << m_quelle + name;
    if (!backup) {
        BackupRestore.Quelle = m_quelle;
        BackupRestore.RestorePath = m_quelle;
        // mid(1) skips the target folder in entry 0, so only file paths are examined.
        BackupRestore.DatRestored = ListenWiederhergestellt(BackupRestore.Dateien.mid(1));
    }
    // Set only on this path. Cancelling leaves OK as the opener set it, so it has to be false
    // before the window is shown.
    BackupRestore.OK = true;
    accept();
}

// The value of weiter is not read here; SetQuelle calls UpdateUp, which works out for itself
// whether another step up is possible.
void TBackupF::SPDirBackQuelleClick()
{
    bool weiter = false;
    SetQuelle(OneFolderUp(m_quelle, weiter));
}

void TBackupF::SPDirBackZielClick()
{
    bool weiter = false;
    SetZiel(OneFolderUp(m_ziel, weiter));
}

void TBackupF::SPNewFolderZielClick()
{
    TNewFolderF form(this);
    // Must be set before the dialog runs: its FormShow displays this folder and BBOKClick creates
    // the new one inside it.
    form.CurrentFolder = m_ziel;
    ui::dialogs().execModal(form);
    SetZiel(NewFolderPath.isEmpty() ? m_ziel : NewFolderPath);
}

// Other keys go on to QDialog, which handles Escape as cancel and Enter as a press of the default
// button.
void TBackupF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(kHilfe);
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept and reject both end here, so the flags are cleared in one place. If one stayed set,
// CheckGroups would limit the next backup to that module's group as well.
void TBackupF::done(int result)
{
    // Whatever the outcome, a module's request is answered.
    TerminVerwaltung.BackupAusModul = TaskVerwaltung.BackupAusModul = NoteVerwaltung.BackupAusModul = false;
    QDialog::done(result);
}

// ---- TNewFolderF ---------------------------------------------------------------

TNewFolderF::TNewFolderF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TNewFolderF"));
    setWindowTitle(QStringLiteral(" Neuer Ordner"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Aktueller Ordner:"), this));
    LabelFolder = new QLabel(this);
    LabelFolder->setObjectName(QStringLiteral("LabelFolder"));
    l->addWidget(LabelFolder);
    l->addWidget(new QLabel(QStringLiteral("Name:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    l->addWidget(Edit1);
    auto* k = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BBOK"));
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("Button2"));
    k->addStretch();
    k->addWidget(ok);
    k->addWidget(abbrechen);
    l->addLayout(k);
    connect(ok, &QPushButton::clicked, this, &TNewFolderF::BBOKClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewFolderF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The suggested name is selected as a whole, so typing replaces it and Enter accepts it.
void TNewFolderF::FormShow()
{
    LabelFolder->setText(QDir::toNativeSeparators(CurrentFolder));
    Edit1->setText(QStringLiteral("Neuer Ordner"));
    Edit1->setFocus();
    Edit1->selectAll();
}

void TNewFolderF::BBOKClick()
{
    // Cleared first, so that a failed attempt leaves no path of an earlier folder behind.
    NewFolderPath.clear();
    const QString name = Edit1->text().trimmed();
    // A name is one folder level: no separators, no way up.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..") {
        ui::MessageDlg(QStringLiteral("Geben Sie einen Namen für den neuen Ordner ein."), ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    // CurrentFolder may already end in a slash; cleanPath removes the doubled one, so "C:/Backup/"
    // and "Neu" give "C:/Backup/Neu".
    const QString pfad = QDir::cleanPath(CurrentFolder + u'/' + name);
    // exists is also true for a plain file, so a file of that name blocks the folder too. The
    // dialog stays open for another name.
    if (QFileInfo::exists(pfad)) {
        ui::MessageDlg(QStringLiteral("Ein Ordner mit dem Namen \"%1\" besteht bereits.\rVerwenden Sie bitte einen "
                                      "anderen Namen für den neuen Ordner.")
                           .arg(name),
                       ui::MsgKind::Information, ui::BtnOk);
        Edit1->setFocus();
        return;
    }
    // mkdir creates a single level and fails if the parent is missing, so CurrentFolder has to
    // exist already.
    if (!QDir().mkdir(pfad)) {
        ui::MessageDlg(QStringLiteral("Ein Ordner \"%1\" konnte im Verzeichnis \"%2\" nicht erstellt werden!\r\rStellen "
                                      "Sie sicher, dass Sie im Besitz der notwendigen Zugriffsrechte sind\rund der "
                                      "verwendete Datenträger nicht schreibgeschützt ist.")
                           .arg(name, QDir::toNativeSeparators(CurrentFolder)),
                       ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    NewFolderPath = pfad;
    accept();
}
