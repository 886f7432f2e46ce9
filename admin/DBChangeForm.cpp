/*
 * Switches the program's data folder from a fixed source side, m_startFolder, to a target side,
 * m_ziel, which the folder buttons change through SetZiel. Copy, move, create and connect first
 * test the target, then have the program's tables closed before they do their work; the first
 * three ask twice before they overwrite a database. A success ends in Fertig, which points DBPath
 * at the target and records the action, and UpdateButtons then trades Cancel for OK. BBOkClick
 * sets DBChange.OK, and done() reads it together with m_lastAction to decide whether DBPath goes
 * back to the old folder.
 */
#include "admin/DBChangeForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/BackupForm.h"
#include "admin/FolderTools.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/TabellenSchema.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/FileCopy.h"
#include "platform/win/UserInfo.h"

// Outlives the dialog. Fertig sets Changed and BBOkClick sets OK, but nothing here clears them: an
// OK left over from an earlier run would make done() keep a folder that was not confirmed.
TDBChange DBChange;

namespace {

// Relative and without a leading slash, because it is appended directly to a base folder in
// SpecialFolder and also handed to the functions that create the subfolder. Both uses must name
// the same path.
constexpr const char* kDBSub = "Tovarek/Mirvelo/DB";

// A folder in a message: as it is, since the case of its letters names
// another folder on most systems.
QString Ordner(const QString& folder) { return QDir::toNativeSeparators(folder); }

void Info(const QString& text) { ui::MessageDlg(text, ui::MsgKind::Information, ui::BtnOk); }
void FehlerLog(const QString& text) { ProtokollMessageDlg(text, ui::MsgKind::Error, ui::BtnOk, 0); }

// The parent owns the button and deletes it, so callers keep a pointer only where they need the
// button later.
QPushButton* Knopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Whether the copy holds the same bytes as the source.
bool GleicheDatei(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // A file that cannot be opened counts as different, which makes BBDBShiftClick keep the
    // source. Comparing the sizes first spares reading files that cannot match.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    // Compares in blocks of 1 MiB (1 << 20 = 1048576 bytes), so large tables are not loaded whole.
    // Two files of 2.5 MiB take three passes: 1, 1 and 0.5 MiB. Two empty files skip the loop and
    // count as equal.
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

} // namespace

QStringList DatenbankDateiMaske()
{
    // One mask serves both the lists on screen and QuellDateien, so the user sees the same set of
    // files that gets copied. QDir matches these patterns without regard to case unless told
    // otherwise, so a file ending in .DB is found too.
    return {QStringLiteral("*.db"), QStringLiteral("*.mb"), QStringLiteral("*.px"), QStringLiteral("*.val"),
            QStringLiteral("user.dat")};
}

bool SameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, hence the fallback to the cleaned
    // absolute text. For missing folders, "/data/x/../db" and "/data/db/" both become "/data/db"
    // and count as the same. The final comparison respects case.
    const auto norm = [](const QString& f) {
        const QFileInfo info(f);
        const QString echt = info.canonicalFilePath();
        return echt.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : echt;
    };
    return norm(a) == norm(b);
}

TDBChangeF::TDBChangeF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TDBChangeF"));
    auto* l = new QVBoxLayout(this);
    auto* seiten = new QHBoxLayout;
    l->addLayout(seiten);
    // Builds one side of the dialog. The label and list are passed as references to the member
    // pointers, so the call itself fills LabelDirQ and FLBQ or LabelDirZ and FLBZ; ReadLists and
    // SetZiel depend on all four being set.
    const auto seite = [this, seiten](const QString& titel, QLabel*& label, QListWidget*& liste, const char* ln,
                                      const char* fn, const char* kopieren) {
        auto* box = new QGroupBox(titel, this);
        auto* bl = new QVBoxLayout(box);
        label = new QLabel(box);
        label->setObjectName(QLatin1String(ln));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
        label->setPalette(p);
        // Its pop-up puts the side's folder on the clipboard.
        QAction* pfad = new QAction(QStringLiteral("Verzeichnispfad kopieren"), label);
        pfad->setObjectName(QLatin1String(kopieren));
        // The text is read when the action fires, so the target side copies the folder chosen
        // last, not the one shown at the start.
        connect(pfad, &QAction::triggered, label, [label] { QGuiApplication::clipboard()->setText(label->text()); });
        label->addAction(pfad);
        label->setContextMenuPolicy(Qt::ActionsContextMenu);
        bl->addWidget(label);
        liste = new QListWidget(box);
        liste->setObjectName(QLatin1String(fn));
        // The lists are for viewing only: an action takes the whole set of database files, never a
        // selection.
        liste->setSelectionMode(QAbstractItemView::NoSelection);
        bl->addWidget(liste, 1);
        seiten->addWidget(box);
        return box;
    };
    seite(QStringLiteral(" Aktuell verwendete Datenbank  "), LabelDirQ, FLBQ, "LabelDirQ", "FLBQ",
          "Verzeichnispfadkopieren1");
    QGroupBox* ziel = seite(QStringLiteral(" Neue Datenbank  "), LabelDirZ, FLBZ, "LabelDirZ", "FLBZ",
                            "Verzeichnispfadkopieren2");
    auto* zk = new QGridLayout;
    auto* dir = Knopf(ziel, "DirLBZ", QStringLiteral("Ordner wählen..."));
    auto* up = Knopf(ziel, "SPDirBackZiel", QStringLiteral("Eine Ebene nach oben"));
    auto* neu = Knopf(ziel, "SPNewFolderZiel", QStringLiteral("Neuen Ordner erstellen"));
    auto* persAW = Knopf(ziel, "BBPersAW", QStringLiteral("Persönliche\nAnwendungsdaten"));
    auto* persED = Knopf(ziel, "BBPersED", QStringLiteral("\"Eigene Dateien\""));
    auto* allAWD = Knopf(ziel, "BBAllAWD", QStringLiteral("Anwendungsdaten\naller Benutzer"));
    zk->addWidget(dir, 0, 0);
    zk->addWidget(up, 0, 1);
    zk->addWidget(neu, 0, 2);
    zk->addWidget(persAW, 1, 0);
    zk->addWidget(persED, 1, 1);
    zk->addWidget(allAWD, 1, 2);
    // The cast relies on the lambda above giving the box a QVBoxLayout; another layout type there
    // would make this line undefined behaviour.
    static_cast<QVBoxLayout*>(ziel->layout())->addLayout(zk);
    // The button is the only place with this test; BBAllAWDClick itself does not ask for
    // administrator rights.
    allAWD->setEnabled(win::IsAdministrator());

    auto* aktionen = new QHBoxLayout;
    auto* copy = Knopf(this, "BBDBCopy", QStringLiteral("Datenbank kopieren"));
    auto* shift = Knopf(this, "BBDBShift", QStringLiteral("Datenbank verschieben"));
    auto* create = Knopf(this, "BBNewDB", QStringLiteral("Datenbank neu erstellen"));
    BBDBConnect = Knopf(this, "BBDBConnect", QStringLiteral("Mit neuer Datenbank\nverbinden"));
    for (QPushButton* b : {copy, shift, create, BBDBConnect})
        aktionen->addWidget(b);
    l->addLayout(aktionen);
    auto* k = new QHBoxLayout;
    BBOk = Knopf(this, "BBOk", QStringLiteral("&OK"));
    BBCancel = Knopf(this, "BBCancel", QStringLiteral("&Abbrechen"));
    auto* hilfe = Knopf(this, "BBHelp", QStringLiteral("&Hilfe..."));
    k->addStretch();
    k->addWidget(BBOk);
    k->addWidget(BBCancel);
    k->addWidget(hilfe);
    l->addLayout(k);
    resize(760, 480);

    connect(copy, &QPushButton::clicked, this, &TDBChangeF::BBDBCopyClick);
    connect(shift, &QPushButton::clicked, this, &TDBChangeF::BBDBShiftClick);
    connect(create, &QPushButton::clicked, this, &TDBChangeF::BBNewDBClick);
    connect(BBDBConnect, &QPushButton::clicked, this, &TDBChangeF::BBDBConnectClick);
    connect(persAW, &QPushButton::clicked, this, &TDBChangeF::BBPersAWClick);
    connect(persED, &QPushButton::clicked, this, &TDBChangeF::BBPersEDClick);
    connect(allAWD, &QPushButton::clicked, this, &TDBChangeF::BBAllAWDClick);
    connect(BBOk, &QPushButton::clicked, this, &TDBChangeF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { ShowHelpContext(1850); });
    connect(dir, &QPushButton::clicked, this, [this] {
        // An empty result means that no folder was chosen, and the target stays as it is.
        const QString f = ui::dialogs().existingFolder(this, QStringLiteral("Ordner wählen"), m_ziel);
        if (!f.isEmpty())
            SetZiel(f);
    });
    connect(up, &QPushButton::clicked, this, [this] {
        bool weiter = false;
        SetZiel(OneFolderUp(m_ziel, weiter));
    });
    connect(neu, &QPushButton::clicked, this, [this] {
        TNewFolderF form(this);
        form.CurrentFolder = m_ziel;
        ui::dialogs().execModal(form);
        // Without a new folder the old target is set again, which still rereads both lists and the
        // button states.
        SetZiel(NewFolderPath.isEmpty() ? m_ziel : NewFolderPath);
    });

    // m_startFolder must be set before SetZiel, since ReadLists fills the source list from it.
    // SetZiel comes last because it also touches the labels, lists and buttons created above. Both
    // sides start on the same folder, so GleicherOrdner is true until another target is picked.
    m_startFolder = DBPath;
    setWindowTitle(QStringLiteral(" Datenbank verwalten:   ") + QDir::toNativeSeparators(DBPath));
    LabelDirQ->setText(QDir::toNativeSeparators(DBPath));
    SetZiel(DBPath);
}

// The source list reads m_startFolder and not DBPath, so the left side keeps showing the old
// folder after an action has switched DBPath. A folder that does not exist gives an empty list.
void TDBChangeF::ReadLists()
{
    FLBQ->clear();
    FLBQ->addItems(QDir(m_startFolder).entryList(DatenbankDateiMaske(), QDir::Files, QDir::Name | QDir::IgnoreCase));
    FLBZ->clear();
    FLBZ->addItems(QDir(m_ziel).entryList(DatenbankDateiMaske(), QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// Every change of the target goes through here, so that label, lists and buttons match m_ziel. The
// path is only cleaned ("/data/a/../b/" becomes "/data/b"), not checked for existence; Schreibtest
// does that before an action writes. DBPath stays untouched until an action succeeds.
void TDBChangeF::SetZiel(const QString& folder)
{
    m_ziel = QDir::cleanPath(folder);
    LabelDirZ->setText(QDir::toNativeSeparators(m_ziel));
    ReadLists();
    UpdateButtons();
}

// After a finished action only OK is offered, while Escape or the window's close button still end
// in done(), which then restores the old folder where that is possible. Must be called again after
// Fertig or a change of target, because nothing else updates these states.
void TDBChangeF::UpdateButtons()
{
    BBOk->setEnabled(m_actionDone);
    BBCancel->setEnabled(!m_actionDone);
    BBDBConnect->setEnabled(DatenbankIn(m_ziel, true));
}

bool TDBChangeF::GleicherOrdner() const { return SameFolder(m_startFolder, m_ziel); }

// With beide both main tables are required, which is the test for a database one can connect to.
// Without it one table is enough, which is the test for data that would be overwritten. A folder
// holding only Adressen therefore gives false for connecting but true for the overwrite warning.
bool TDBChangeF::DatenbankIn(const QString& folder, bool beide) const
{
    const bool adr = TabelleVorhanden(folder, TTabelle::Adressen);
    const bool ter = TabelleVorhanden(folder, TTabelle::Termine);
    return beide ? adr && ter : adr || ter;
}

bool TDBChangeF::Schreibtest(bool protokoll)
{
    // A missing folder counts as read-only, and this is tested first, so the callback only sees
    // existing folders. If no callback is set, an existing folder passes.
    const bool readOnly = !QFileInfo(m_ziel).isDir() || (IsDBFolderReadOnly && IsDBFolderReadOnly(m_ziel));
    if (!readOnly)
        return true;
    // protokoll only decides about the log entry; the message box appears in either case.
    if (protokoll)
        AddProtokollEntry(QStringLiteral("Sie verfügen nicht über die notwendigen Schreibrechte im neuen Datenbankordner. DB: ")
                              + m_ziel,
                          true);
    Info(QStringLiteral("Sie verfügen nicht über die notwendigen Schreibrechte im neuen Datenbankordner.\rEs wird deshalb "
                        "auf den bisherigen Datenbankordner zurückgesetzt."));
    return false;
}

// Returns full paths built on m_startFolder, because the copy needs paths while the mask yields
// bare names. The list is empty when the source folder has no matching files.
QStringList TDBChangeF::QuellDateien() const
{
    QStringList q;
    for (const QString& f : QDir(m_startFolder).entryList(DatenbankDateiMaske(), QDir::Files))
        q << m_startFolder + u'/' + f;
    return q;
}

// Call this only after the work has succeeded. The codes are 0 for copy, 1 for move, 2 for create
// and 3 for connect, with -1 before any action; done() treats 1 differently. The buttons are not
// refreshed here, so each caller runs UpdateButtons afterwards.
void TDBChangeF::Fertig(int action)
{
    DBPath = m_ziel;
    DBChange.Changed = true;
    m_actionDone = true;
    m_lastAction = action;
}

void TDBChangeF::BBDBCopyClick()
{
    // The checks run from harmless to final: same folder, overwrite questions, write test, closing
    // the tables, copy. A return inside the lambda ends only the lambda, and up to the copy it
    // leaves the target's files untouched.
    guarded(7880, QStringLiteral("Fehler beim Kopieren der Datenbank."), Report::LogAndBox, [&] {
        if (GleicherOrdner()) {
            Info(QStringLiteral("Aktuelles und neues Datenbankverzeichnis sind identisch.\rDie Datenbank kann deshalb nicht "
                                "kopiert werden."));
            UpdateButtons();
            return;
        }
        // One existing table is enough to ask. The second question appears only after a Yes to the
        // first, and anything but Yes to either one stops the copy.
        if (DatenbankIn(m_ziel, false)
            && (ui::MessageDlg(QStringLiteral("Im Zielverzeichnis %1 existiert bereits eine Mirvelo-Datenbank.\rMöchten Sie "
                                              "diese überschreiben?")
                                   .arg(Ordner(m_ziel)),
                               ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
                    != ui::mrYes
                || ui::MessageDlg(QStringLiteral("ACHTUNG:\rDie Datenbank %1 wird jetzt überschrieben und alle bisherigen "
                                                 "Daten gelöscht.\rMöchten Sie jetzt fortfahren?")
                                      .arg(Ordner(m_ziel)),
                                  ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
                       != ui::mrYes))
            return;
        if (!Schreibtest(true))
            return;
        // Closed tables are complete files: nothing is copied half-written.
        if (CloseAllDatasets)
            CloseAllDatasets();
        const int r = win::CopyFilesToFolder(QuellDateien(), m_ziel);
        // Read again whatever the result, since a cancelled or failed copy may already have put
        // files into the target.
        ReadLists();
        // Only 0 reaches Fertig. On 7, 117 and the other codes DBPath and m_actionDone keep their
        // values, so a first attempt that fails leaves Cancel enabled and OK disabled.
        if (r == 0) {
            const QString text = QStringLiteral("Die Datenbankkopie im Ordner %1 wurde erfolgreich erstellt.").arg(Ordner(m_ziel));
            AddProtokollEntry(text, true);
            Info(text);
            Fertig(0);
        } else if (r == 7) {
            AddProtokollEntry(FehlercodeText(7850, QStringLiteral("Erstellung der Datenbankkopie wurde abgebrochen. - "
                                                                  "pCopyState = 7. DB: "))
                                  + m_ziel,
                              true);
            Info(FehlercodeText(7850, QStringLiteral("Erstellung der Datenbankkopie wurde abgebrochen.")));
        } else if (r == 117) {
            AddProtokollEntry(FehlercodeText(7860, QStringLiteral("Der Datenträger ist voll oder schreibgeschützt. "
                                                                  "pCopyState = 117. DB: "))
                                  + m_ziel,
                              true);
            ui::MessageDlg(FehlercodeText(7860, QStringLiteral("Der Datenträger ist voll oder schreibgeschützt.\rDie "
                                                               "Datenbankkopie konnte nicht erstellt werden.")),
                           ui::MsgKind::Error, ui::BtnOk);
        } else {
            AddProtokollEntry(FehlercodeText(7870, QStringLiteral("Es ist ein Fehler aufgereten. Die Datenbankkopie konnte "
                                                                  "nicht erstellt werden. DB: "))
                                  + m_ziel,
                              true);
            ui::MessageDlg(FehlercodeText(7870, QStringLiteral("Es ist ein Fehler aufgereten.\rDie Datenbankkopie konnte "
                                                               "nicht erstellt werden.")),
                           ui::MsgKind::Error, ui::BtnOk);
        }
        UpdateButtons();
    });
}

// Moves by copying first and deleting afterwards, so a copy that fails or is cancelled leaves the
// source files in place. The questions and checks match those of BBDBCopyClick.
void TDBChangeF::BBDBShiftClick()
{
    guarded(7920, QStringLiteral("Fehler beim Verschieben der Datenbank in den Ordner %1 .").arg(Ordner(m_ziel)),
            Report::LogAndBox, [&] {
                if (GleicherOrdner()) {
                    Info(QStringLiteral("Aktuelles und neues Datenbankverzeichnis sind identisch.\rDie Datenbank kann "
                                        "deshalb nicht verschoben werden."));
                    UpdateButtons();
                    return;
                }
                if (DatenbankIn(m_ziel, false)
                    && (ui::MessageDlg(QStringLiteral("ACHTUNG:\rIm Zielverzeichnis %1 existiert bereits eine "
                                                      "Mirvelo-Datenbank.\rMöchten Sie diese überschreiben?")
                                           .arg(Ordner(m_ziel)),
                                       ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
                            != ui::mrYes
                        || ui::MessageDlg(QStringLiteral("ACHTUNG:\rDie Datenbank %1 wird jetzt überschrieben und alle "
                                                         "bisherigen Daten gelöscht.\rMöchten Sie jetzt fortfahren?")
                                              .arg(Ordner(m_ziel)),
                                          ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
                               != ui::mrYes))
                    return;
                if (!Schreibtest(false))
                    return;
                if (CloseAllDatasets)
                    CloseAllDatasets();
                // Taken once and used for both the copy and the deletion, so that only files
                // handed to the copy can be deleted.
                const QStringList quellen = QuellDateien();
                const int r = win::CopyFilesToFolder(quellen, m_ziel);
                if (r == 0) {
                    // A source goes only once its copy holds the same bytes;
                    // a link (the program made none) stays where it is.
                    QStringList uebrig;
                    for (const QString& q : quellen) {
                        const QString kopie = m_ziel + u'/' + QFileInfo(q).fileName();
                        // The order of the conditions matters: remove is the last one and runs
                        // only if the file is no link and its copy has matched. A file that fails
                        // any of the three is named in uebrig.
                        if (QFileInfo(q).isSymLink() || !GleicheDatei(q, kopie) || !QFile::remove(q))
                            uebrig << QFileInfo(q).fileName();
                    }
                    ReadLists();
                    // Counts as a move even when some files stayed behind, because others may
                    // already be gone from the old folder. Code 1 keeps done() from pointing
                    // DBPath back there.
                    Fertig(1);
                    QString text = QStringLiteral("Die Datenbank wurde erfolgreich in den Ordner %1 verschoben.").arg(Ordner(m_ziel));
                    if (!uebrig.isEmpty())
                        text += QStringLiteral("\rIm bisherigen Ordner sind geblieben: ") + uebrig.join(QStringLiteral(", "));
                    AddProtokollEntry(text, true);
                    Info(text);
                } else if (r == 7) {
                    Info(FehlercodeText(7890, QStringLiteral("Erstellung der Datenbankkopie wurde abgebrochen.")));
                } else if (r == 117) {
                    ui::MessageDlg(FehlercodeText(7891, QStringLiteral("Der Datenträger ist voll oder schreibgeschützt.\rDie "
                                                                       "Datenbankkopie konnte nicht erstellt werden.")),
                                   ui::MsgKind::Error, ui::BtnOk);
                } else {
                    ui::MessageDlg(FehlercodeText(7892, QStringLiteral("Es ist ein Fehler aufgereten.\rDie Datenbankkopie "
                                                                       "konnte nicht erstellt werden.")),
                                   ui::MsgKind::Error, ui::BtnOk);
                }
                UpdateButtons();
            });
}

void TDBChangeF::BBDBConnectClick()
{
    // Connecting changes no files: it closes the tables and lets Fertig switch DBPath. The three
    // cases exclude each other, and the write test comes last because it shows its own message.
    try {
        if (GleicherOrdner()) {
            Info(QStringLiteral("Aktuelles und neues Datenbankverzeichnis sind identisch.\rMirvelo ist bereits mit der "
                                "Datenbank im Zielverzeichnis verbunden."));
        } else if (!DatenbankIn(m_ziel, true)) {
            Info(QStringLiteral("Im ausgewählten Verzeichnis %1 ist keine gültige Mirvelo-Datenbank enthalten.\rEs kann "
                                "deshalb keine Verbindung hergestellt werden.")
                     .arg(Ordner(m_ziel)));
        } else if (Schreibtest(false)) {
            if (CloseAllDatasets)
                CloseAllDatasets();
            Fertig(3);
        }
        UpdateButtons();
    } catch (...) {
        ui::MessageDlg(FehlercodeText(7893, QStringLiteral("Fehler beim Verbinden mit der neuen Datenbank im Ordner %1 .")
                                                .arg(Ordner(m_ziel))),
                       ui::MsgKind::Error, ui::BtnOk);
    }
}

void TDBChangeF::BBNewDBClick()
{
    bool gleich = false;
    bool vorhanden = false;
    // These two answers are needed before guarded starts, since the error code passed to it
    // depends on them. A failure here has its own code, 7898.
    try {
        gleich = GleicherOrdner();
        vorhanden = DatenbankIn(m_ziel, false);
    } catch (...) {
        ui::MessageDlg(FehlercodeText(7898, QStringLiteral("Fehler beim Erstellen der neuen Datenbank %1 .").arg(Ordner(m_ziel))),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // The same folder takes precedence: if it also holds a database, the code is 7895 and not
    // 7896.
    const int code = gleich ? 7895 : vorhanden ? 7896 : 7897;
    guarded(code, QStringLiteral("Die Datenbank %1 konnte nicht erstellt werden.").arg(Ordner(m_ziel)), Report::LogAndBox, [&] {
        if (gleich && !vorhanden) {
            UpdateButtons();
            return;
        }
        if (vorhanden) {
            // The first question is sharper when the database in use would be replaced. Both texts
            // carry the placeholder %1, which is filled in below.
            const QString erste = gleich ? QStringLiteral("ACHTUNG:\rSie sind im Begriff, die aktuelle Originaldatenbank %1 "
                                                          "zu überschreiben.\rMöchten Sie diese überschreiben und damit alle "
                                                          "bisherigen Daten endgültig löschen?")
                                         : QStringLiteral("ACHTUNG:\rIm neuen Datenbankverzeichnis %1 existiert bereits eine "
                                                          "Mirvelo-Datenbank.\rMöchten Sie diese überschreiben?");
            if (ui::MessageDlg(erste.arg(Ordner(m_ziel)), ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes
                || ui::MessageDlg(QStringLiteral("ACHTUNG:\rDie Datenbank %1 wird jetzt neu erstellt und alle bisherigen "
                                                 "Daten gelöscht.\rMöchten Sie jetzt fortfahren?")
                                      .arg(Ordner(m_ziel)),
                                  ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
                       != ui::mrYes)
                return;
            AddProtokollEntry(QStringLiteral("Die Datenbank %1 wird jetzt neu erstellt und alle bisherigen Daten gelöscht.")
                                  .arg(Ordner(m_ziel)),
                              true);
        }
        // A refused write is logged only for a folder without a database, as protokoll is the
        // reverse of vorhanden.
        if (!Schreibtest(!vorhanden))
            return;
        if (CloseAllDatasets)
            CloseAllDatasets();
        if (vorhanden) {
            db::Table probe;
            bool frei = false;
            // Tests for other users of the database before anything is dropped. An exception is
            // swallowed on purpose: frei then stays false and is handled like a refused exclusive
            // open.
            try {
                frei = OpenTabelleExklusiv(probe, m_ziel, TTabelle::Adressen, false);
            } catch (...) {
            }
            if (!frei) {
                Info(QStringLiteral("Die Datenbank konnte für diese Aktion nicht exklusiv geöffnet werden.\rBeenden Sie "
                                    "zuerst alle weiteren Programme, die auf die Datenbank zeigen."));
                DBPath = m_startFolder;
                return;
            }
            for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen}) {
                // The tables are dropped one by one and a missing one is skipped, so a folder with
                // only some of the four can be replaced too. A failed drop ends the action before
                // anything is created.
                if (!TabelleVorhanden(m_ziel, t))
                    continue;
                db::Query q;
                if (!DropTabelle(q, m_ziel, t)) {
                    DBPath = m_startFolder;
                    return;
                }
            }
        }
        DBPath = m_ziel;
        // Creates the two tables that DatenbankIn looks for, so the new folder can pass the test
        // for connecting. If one cannot be created, the throw leaves the lambda before Fertig, and
        // the action does not count as done.
        for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine}) {
            db::Query q;
            if (!CreateTabelle(q, m_ziel, t))
                throw std::runtime_error("create");
        }
        Fertig(2);
        ReadLists();
        const QString text = QStringLiteral("Die neue Datenbank im Verzeichnis %1 wurde erfolgreich erstellt.").arg(Ordner(m_ziel));
        // If gleich is true at this point, vorhanden is true as well, and the entry before the
        // deletion has already logged the new creation.
        if (!gleich)
            AddProtokollEntry(text, true);
        Info(text);
        UpdateButtons();
    });
}

// The caller has already tried to create the folder and passes the outcome as ok. The comparison
// with the target comes first, so a folder that is already set gives only a notice, even if ok is
// false. The flag log selects the message function for the error.
void TDBChangeF::SpecialFolder(const QString& basis, bool ok, int code, const QString& text, bool log)
{
    // basis has to end with a separator, because none is inserted: "/home/u/" works, while
    // "/home/u" would run into the first part of kDBSub. A doubled separator is removed by
    // cleanPath.
    const QString folder = QDir::cleanPath(basis + QLatin1String(kDBSub));
    if (SameFolder(folder, m_ziel)) {
        Info(QStringLiteral("Der ausgewählte Ordner ist im neuen Datenbankverzeichnis bereits eingestellt."));
    } else if (ok) {
        SetZiel(folder);
    } else {
        const QString meldung = FehlercodeText(code, text);
        if (log)
            FehlerLog(meldung);
        else
            ui::MessageDlg(meldung, ui::MsgKind::Error, ui::BtnOk);
    }
    UpdateButtons();
}

void TDBChangeF::BBPersAWClick()
{
    // The subfolder is created while the arguments are evaluated, before SpecialFolder compares or
    // sets anything.
    SpecialFolder(GetAppDataFolder(), ForceAppDataSubFolder(QLatin1String(kDBSub)), 7810,
                  QStringLiteral("Fehler beim Einstellen des Ordners für persönliche Anwendungsdaten."), false);
}

void TDBChangeF::BBPersEDClick()
{
    SpecialFolder(GetPersonalFolder(), ForcePersonalSubFolder(QLatin1String(kDBSub)), 7820,
                  QStringLiteral("Fehler beim Einstellen des Ordners \"Eigene Dateien\"."), true);
}

void TDBChangeF::BBAllAWDClick()
{
    SpecialFolder(GetCommonAppDataFolder(), ForceCommonAppDataSubFolder(QLatin1String(kDBSub)), 7830,
                  QStringLiteral("Fehler beim Einstellen des Ordners für Anwendungsdaten aller Benutzer."), true);
}

// The flag must be set before accept(), because accept() calls done(), which would otherwise put
// the old folder back.
void TDBChangeF::BBOkClick()
{
    DBChange.OK = true;
    accept();
}

// OK, Cancel, Escape and closing the window all pass through here, which makes it the one place
// for the reset. After a copy (0), a creation (2) or a connection (3) without OK, DBPath returns
// to m_startFolder; after a move (1) it stays on the target.
void TDBChangeF::done(int result)
{
    // Without OK the old folder comes back, unless the database moved away.
    if (!DBChange.OK && m_lastAction != 1)
        DBPath = m_startFolder;
    QDialog::done(result);
}

void TDBChangeF::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed here. Other keys go on to QDialog, which needs them for Escape and Enter.
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(590);
        return;
    }
    QDialog::keyPressEvent(event);
}
