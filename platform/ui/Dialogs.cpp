/*
 * Puts message boxes, modal dialogs and file, folder and text prompts behind one replaceable
 * service. Callers go through dialogs(), which yields the service set last or, with none set, a
 * shared one that opens real Qt dialogs. The file choosers run in two stages: the common part
 * works out the start folder and translates the filter, then a chooser of the current service
 * supplies the path, whose folder is remembered for the next call. The scripted service opens
 * nothing: it takes queued answers in order and records what was asked, so it has to be installed
 * and given its answers before the code that asks runs.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <memory>

#include "platform/win/SpecialFolders.h"

namespace ui {
namespace {

// Built on the first call, so nothing is constructed while a scripted service takes all the calls.
RealDialogs& realDialogs()
{
    static RealDialogs real;
    return real;
}

// Not owned; null means the real dialogs. Whoever sets it keeps the object alive until it is
// replaced or reset.
DialogService* g_service = nullptr;

struct ButtonInfo {
    Btn bit;
    const char* caption;
    QMessageBox::ButtonRole role;
};

// RealDialogs::message adds the buttons in this order and picks the escape button on the way. The
// role decides where the platform places a button, the bit which result it gives.
const ButtonInfo kButtons[] = {
    {BtnYes, "&Ja", QMessageBox::YesRole},
    {BtnNo, "&Nein", QMessageBox::NoRole},
    {BtnOk, "OK", QMessageBox::AcceptRole},
    {BtnCancel, "Abbrechen", QMessageBox::RejectRole},
    {BtnAbort, "&Abbrechen", QMessageBox::RejectRole},
    {BtnRetry, "&Wiederholen", QMessageBox::AcceptRole},
    {BtnIgnore, "&Ignorieren", QMessageBox::AcceptRole},
    {BtnAll, "&Alle", QMessageBox::YesRole},
    {BtnNoToAll, "&Alle Nein", QMessageBox::NoRole},
    {BtnYesToAll, "Ja, &alle", QMessageBox::YesRole},
    {BtnHelp, "&Hilfe", QMessageBox::HelpRole},
};

} // namespace

int ResultOfButton(Btn button)
{
    switch (button) {
    case BtnYes: return mrYes;
    case BtnNo: return mrNo;
    case BtnOk: return mrOk;
    case BtnCancel: return mrCancel;
    case BtnAbort: return mrAbort;
    case BtnRetry: return mrRetry;
    case BtnIgnore: return mrIgnore;
    case BtnAll: return mrAll;
    case BtnNoToAll: return mrNoToAll;
    case BtnYesToAll: return mrYesToAll;
    case BtnHelp: return mrNone;
    }
    // Reached by a value that is no single button, such as the 0 DefaultButton gives when there is
    // no default.
    return mrNone;
}

// The low 16 bits hold the set of buttons, the high 16 bits the same bit moved up for the default.
// BtnYes | BtnNo | (BtnNo << 16) gives BtnNo. A named button that is not in the set is ignored;
// then Yes comes before OK, and 0 means no default.
unsigned DefaultButton(unsigned buttons)
{
    if (const unsigned named = buttons >> 16; named && (buttons & named))
        return named;
    for (const Btn b : {BtnYes, BtnOk})
        if (buttons & b)
            return b;
    return 0;
}

DialogService& dialogs()
{
    return g_service ? *g_service : realDialogs();
}

void SetDialogService(DialogService* service)
{
    g_service = service;
}

QString MsgKindTitle(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Warnung");
    case MsgKind::Error: return QStringLiteral("Fehler");
    case MsgKind::Information: return QStringLiteral("Informationen");
    case MsgKind::Confirmation: return QStringLiteral("Bestätigung");
    case MsgKind::Custom: break;
    }
    // Only Custom gets here, so such a box carries the program's title.
    return ApplicationTitle();
}

namespace {
QString g_applicationTitle;
}

void SetApplicationTitle(const QString& title)
{
    g_applicationTitle = title;
}

QString ApplicationTitle()
{
    return g_applicationTitle.isEmpty() ? QApplication::applicationName() : g_applicationTitle;
}

int MessageDlg(const QString& text, MsgKind kind, unsigned buttons)
{
    return dialogs().message(kind, MsgKindTitle(kind), text, buttons);
}

// ---- RealDialogs

int RealDialogs::message(MsgKind kind, const QString& title, const QString& text, unsigned buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (kind) {
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgKind::Custom: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Captions and roles repeat among the buttons, so the clicked one is told apart by its
    // pointer.
    std::map<QAbstractButton*, int> results;
    QPushButton* defaultButton = nullptr;
    QPushButton* escapeButton = nullptr;
    const unsigned vorgabe = DefaultButton(buttons);
    for (const ButtonInfo& info : kButtons) {
        if (!(buttons & info.bit) || info.bit == BtnHelp)
            continue;
        QPushButton* b = box.addButton(QString::fromUtf8(info.caption), info.role);
        results[b] = ResultOfButton(info.bit);
        if (info.bit == vorgabe)
            defaultButton = b;
        // Escape and the window's close button act as Cancel, or as No when there is no Cancel.
        // With Yes, No and Cancel, No is taken first and Cancel then replaces it, as it comes
        // later in the table.
        if (info.bit == BtnCancel || (!escapeButton && info.bit == BtnNo))
            escapeButton = b;
    }
    // A set without a usable button, such as 0 or BtnHelp alone, still gets an OK, so the box can
    // be answered.
    if (results.empty())
        results[box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)] = mrOk;
    if (defaultButton)
        box.setDefaultButton(defaultButton);
    if (escapeButton)
        box.setEscapeButton(escapeButton);
    box.exec();
    auto it = results.find(box.clickedButton());
    return it == results.end() ? mrCancel : it->second;
}

int RealDialogs::execModal(QDialog& dialog)
{
    return dialog.exec();
}

void RealDialogs::showModeless(QWidget& window)
{
    window.show();
    // A window that is already open may lie behind others; show() alone would leave it there.
    window.raise();
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                            const QString& qtFilter, bool speichern)
{
    auto d = std::make_unique<QFileDialog>(parent, title);
    const QFileInfo start(folder);
    if (!folder.isEmpty() && !start.isDir()) {
        d->setDirectory(start.absolutePath());
        d->selectFile(start.fileName());
    } else {
        d->setDirectory(folder);
    }
    if (!qtFilter.isEmpty())
        d->setNameFilter(qtFilter);
    if (speichern) {
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setFileMode(QFileDialog::AnyFile);
        // The dialog accepts an existing file without asking, so the question whether to overwrite
        // is left to the caller.
        d->setOption(QFileDialog::DontConfirmOverwrite);
        QFileDialog* dialog = d.get();
        // Needs the name filters set above, since the suffix is derived from the selected one. The
        // connection below keeps it in step when the user picks another filter.
        dialog->setDefaultSuffix(StandardEndung(dialog->selectedNameFilter()));
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                         [dialog](const QString& eintrag) { dialog->setDefaultSuffix(StandardEndung(eintrag)); });
    } else {
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::ExistingFile);
    }
    return d;
}

QString RealDialogs::chooseOpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    const auto d = MakeFileDialog(parent, title, folder, filter, false);
    if (d->exec() != QDialog::Accepted)
        return {};
    return d->selectedFiles().value(0);
}

QString RealDialogs::chooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                    QString& eintrag)
{
    const auto d = MakeFileDialog(parent, title, folder, filter, true);
    if (d->exec() != QDialog::Accepted)
        return {};
    // Written only when the dialog is accepted; saveFileName derives the missing extension from
    // it.
    eintrag = d->selectedNameFilter();
    return d->selectedFiles().value(0);
}

QString RealDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

// ---- Filters and start folders of the choosers

QString QtDateiFilter(const QString& filter)
{
    // Without a bar the text counts as a Qt filter already and passes unchanged.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList teile = filter.split(QLatin1Char('|'));
    QStringList eintraege;
    // Names and patterns alternate: "Text (*.txt)|*.txt|Alle|*.*" becomes "Text (*.txt);;Alle
    // (*)". A last name without patterns is dropped.
    for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
        QStringList muster;
        for (const QString& m : teile.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = m.trimmed();
            if (!t.isEmpty())
                muster << (t == QStringLiteral("*.*") ? QStringLiteral("*") : t);
        }
        if (muster.isEmpty())
            continue;
        // The name shows its patterns itself; they give way to the real ones.
        QString name = teile.at(i).trimmed();
        // Only closing brackets with a star in them go, so "Bilder (alt)" keeps its name. The
        // second expression strips bare patterns: "Tabellen *.csv *.txt" becomes "Tabellen".
        static const QRegularExpression klammern(QStringLiteral("\\s*\\([^()]*\\*[^()]*\\)\\s*$"));
        static const QRegularExpression musterText(QStringLiteral("(\\s+\\S*\\*\\S*)+\\s*$"));
        name.remove(klammern);
        name.remove(musterText);
        name = name.trimmed();
        if (name.isEmpty())
            name = muster.join(QLatin1Char(' '));
        eintraege << name + QStringLiteral(" (") + muster.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return eintraege.join(QStringLiteral(";;"));
}

// Takes the patterns from the last pair of brackets: "Text (*.txt *.csv)" gives "*.txt" and
// "*.csv". Without brackets the whole entry is split.
QStringList DateiMuster(const QString& eintrag)
{
    const qsizetype auf = eintrag.lastIndexOf(QLatin1Char('('));
    const qsizetype zu = eintrag.lastIndexOf(QLatin1Char(')'));
    const QString innen = auf >= 0 && zu > auf ? eintrag.mid(auf + 1, zu - auf - 1) : eintrag;
    return innen.split(QRegularExpression(QStringLiteral("[\\s;,]+")), Qt::SkipEmptyParts);
}

// Only the first pattern counts: "Text (*.txt *.csv)" gives "txt". "*" and "*.*" name no definite
// extension and give an empty text, so nothing is appended.
QString StandardEndung(const QString& eintrag)
{
    const QString erstes = DateiMuster(eintrag).value(0);
    if (!erstes.startsWith(QStringLiteral("*.")))
        return {};
    const QString endung = erstes.mid(2);
    if (endung.isEmpty() || endung.contains(QLatin1Char('*')) || endung.contains(QLatin1Char('?')))
        return {};
    return endung;
}

QString DialogService::StartOrdner(const QString& folder) const
{
    const QString dokumente = win::SpecialFolder(win::Folder::Documents);
    // The remembered folder may have been deleted or unplugged since, so it is checked on each
    // call.
    const QString ersatz = !m_letzterOrdner.isEmpty() && QFileInfo(m_letzterOrdner).isDir() ? m_letzterOrdner : dokumente;
    if (folder.isEmpty())
        return ersatz;
    const QFileInfo info(folder);
    // A bare name is preselected in the usual start folder.
    if (info.isRelative() && !folder.contains(QLatin1Char('/')) && !folder.contains(QLatin1Char('\\')))
        return QDir(ersatz).filePath(folder);
    // A trailing separator marks a folder even if it does not exist; otherwise its last part would
    // be taken for a file name.
    const bool istOrdner = info.isDir() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    const QString ordner = istOrdner ? folder : info.absolutePath();
    const QString name = istOrdner ? QString() : info.fileName();
    // applicationDirPath() needs an application object; without one the comparison with the
    // program's folder is skipped.
    const QString programm = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const bool programmOrdner = !programm.isEmpty() && QDir::cleanPath(ordner) == QDir::cleanPath(programm);
    // The user's files are not in the program's folder; a path from another
    // machine, or the root of a drive, leads nowhere useful.
    if (programmOrdner || !QFileInfo(ordner).isDir() || QDir::cleanPath(ordner) == QDir::rootPath())
        return name.isEmpty() ? ersatz : QDir(ersatz).filePath(name);
    return folder;
}

void DialogService::merke(const QString& datei, bool istOrdner)
{
    // A cancelled chooser gives an empty path, and the folder remembered before stays.
    if (datei.isEmpty())
        return;
    m_letzterOrdner = istOrdner ? datei : QFileInfo(datei).absolutePath();
}

QString DialogService::openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    const QString datei = chooseOpenFile(parent, title, StartOrdner(folder), QtDateiFilter(filter));
    merke(datei, false);
    return datei;
}

QString DialogService::saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    const QString qt = QtDateiFilter(filter);
    // Preset with the first filter entry, for a chooser that does not report a selection, as the
    // scripted one.
    QString eintrag = qt.section(QStringLiteral(";;"), 0, 0);
    QString datei = chooseSaveFile(parent, title, StartOrdner(folder), qt, eintrag);
    if (datei.isEmpty())
        return datei;
    const QString endung = StandardEndung(eintrag);
    // A name that has a suffix is left alone, and anything after the last point counts: "Liste"
    // becomes "Liste.txt", but "Stand 1.2" stays as it is.
    if (!endung.isEmpty() && QFileInfo(datei).suffix().isEmpty())
        datei += QLatin1Char('.') + endung;
    merke(datei, false);
    return datei;
}

QString DialogService::existingFolder(QWidget* parent, const QString& title, const QString& folder)
{
    const QString ordner = chooseFolder(parent, title, StartOrdner(folder));
    merke(ordner, true);
    return ordner;
}

void InstallGermanTranslations()
{
    // Qt's own texts (file dialogs, standard buttons, context menus).
    const QString pfad = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_de", "qt_de"}) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(QLatin1String(name), pfad))
            continue;
        // The application object takes over the translator and deletes it at its end, so it must
        // exist before this call. A translator that did not load is freed by the unique_ptr.
        t->setParent(QCoreApplication::instance());
        QCoreApplication::installTranslator(t.release());
    }
}

std::optional<QString> RealDialogs::inputText(QWidget* parent, const QString& title, const QString& label, const QString& text)
{
    bool ok = false;
    const QString value = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    // Cancelling gives nullopt, which keeps it apart from an empty text that was confirmed.
    if (!ok)
        return std::nullopt;
    return value;
}

// ---- ScriptedDialogs

ScriptedDialogs::ScriptedDialogs() = default;

ScriptedDialogs::~ScriptedDialogs()
{
    // If another service has been set since, it stays in place.
    if (m_installed && g_service == this)
        g_service = nullptr;
}

void ScriptedDialogs::install()
{
    SetDialogService(this);
    m_installed = true;
}

ScriptedDialogs& ScriptedDialogs::answer(int modalResult)
{
    m_answers.emplace_back(modalResult);
    return *this;
}

namespace {
// The scripted answer "Return": the message's default button.
constexpr int kReturn = -0x7EE7;
} // namespace

// Queued as a marker, because the default button is known only when message() gets its set of
// buttons.
ScriptedDialogs& ScriptedDialogs::pressReturn()
{
    m_answers.emplace_back(kReturn);
    return *this;
}

// nullopt plays the user cancelling: inputText passes it on, the file and folder choosers turn it
// into an empty path.
ScriptedDialogs& ScriptedDialogs::answerText(std::optional<QString> text)
{
    m_answers.emplace_back(std::move(text));
    return *this;
}

// The handler stays registered for every dialog of that object name and uses up no queued answer.
// A second one for the same name replaces the first.
ScriptedDialogs& ScriptedDialogs::onModal(const QString& objectName, ModalHandler handler)
{
    m_modalHandlers[objectName] = std::move(handler);
    return *this;
}

const ScriptedDialogs::Answer* ScriptedDialogs::next(const QString& what)
{
    if (m_answers.empty()) {
        if (m_onExhausted)
            m_onExhausted(what);
        return nullptr;
    }
    // Moved into a member, so the returned pointer outlives the pop; it holds until the next
    // answer is taken.
    m_current = std::move(m_answers.front());
    m_answers.pop_front();
    return &m_current;
}

int ScriptedDialogs::message(MsgKind, const QString& title, const QString& text, unsigned buttons)
{
    Asked a{QStringLiteral("message"), title, text, ButtonsOf(buttons), QString(), mrCancel};
    a.defaultButton = DefaultButton(buttons);
    if (const Answer* ans = next(QStringLiteral("message: ") + text)) {
        // An answer of the wrong kind, a text here, is used up all the same and the result stays
        // mrCancel.
        if (auto* r = std::get_if<int>(ans))
            a.result = *r == kReturn ? ResultOfButton(Btn(a.defaultButton)) : *r;
    }
    m_asked.push_back(a);
    return a.result;
}

int ScriptedDialogs::execModal(QDialog& dialog)
{
    Asked a{QStringLiteral("modal"), dialog.windowTitle(), dialog.property("messageText").toString(),
            dialog.property("buttonSet").toUInt(), dialog.objectName(), mrCancel};
    auto handler = m_modalHandlers.find(dialog.objectName());
    if (handler != m_modalHandlers.end()) {
        // A handler that neither accepts nor rejects the dialog thus leaves it rejected.
        dialog.setResult(QDialog::Rejected);
        handler->second(dialog);
        a.result = dialog.result();
    } else if (const Answer* ans = next(QStringLiteral("modal: ") + dialog.objectName() + QStringLiteral(" ") + a.text)) {
        if (auto* r = std::get_if<int>(ans))
            a.result = *r;
        // The dialog never runs, so its result is set by hand for callers that read result()
        // afterwards.
        dialog.setResult(a.result);
    } else {
        dialog.setResult(a.result);
    }
    m_asked.push_back(a);
    return a.result;
}

void ScriptedDialogs::showModeless(QWidget& window)
{
    // Recorded only: the window is not shown and no answer is used up.
    m_asked.push_back(Asked{QStringLiteral("show"), window.windowTitle(), QString(), 0, window.objectName(), 0});
}

// The folder and filter recorded are those already worked out by the common part, not the caller's
// own. Without a text answer the result is empty, as after a cancel.
QString ScriptedDialogs::nextText(const QString& what, const QString& title, const QString& folder, const QString& filter)
{
    Asked a{what, title, QString(), 0, QString(), 0, folder, filter};
    QString result;
    if (const Answer* ans = next(what + QStringLiteral(": ") + title)) {
        if (auto* t = std::get_if<std::optional<QString>>(ans))
            result = t->value_or(QString());
    }
    a.text = result;
    m_asked.push_back(a);
    return result;
}

QString ScriptedDialogs::chooseOpenFile(QWidget*, const QString& title, const QString& folder, const QString& filter)
{
    return nextText(QStringLiteral("open"), title, folder, filter);
}

QString ScriptedDialogs::chooseSaveFile(QWidget*, const QString& title, const QString& folder, const QString& filter,
                                        QString&)
{
    return nextText(QStringLiteral("save"), title, folder, filter);
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title, const QString& folder)
{
    return nextText(QStringLiteral("folder"), title, folder, QString());
}

// The label is recorded as the text; the proposed value is ignored, so a script has to queue the
// full text it wants returned.
std::optional<QString> ScriptedDialogs::inputText(QWidget*, const QString& title, const QString& label, const QString&)
{
    Asked a{QStringLiteral("input"), title, label, 0, QString(), 0};
    std::optional<QString> result;
    if (const Answer* ans = next(QStringLiteral("input: ") + title)) {
        if (auto* t = std::get_if<std::optional<QString>>(ans))
            result = *t;
    }
    m_asked.push_back(a);
    return result;
}

} // namespace ui
