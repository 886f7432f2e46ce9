#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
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

RealDialogs& realDialogs()
{
    static RealDialogs real;
    return real;
}

DialogService* g_service = nullptr;

struct ButtonInfo {
    Btn bit;
    const char* caption;
    QMessageBox::ButtonRole role;
};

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
    return mrNone;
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
    std::map<QAbstractButton*, int> results;
    QPushButton* defaultButton = nullptr;
    QPushButton* escapeButton = nullptr;
    for (const ButtonInfo& info : kButtons) {
        if (!(buttons & info.bit) || info.bit == BtnHelp)
            continue;
        QPushButton* b = box.addButton(QString::fromUtf8(info.caption), info.role);
        results[b] = ResultOfButton(info.bit);
        if (!defaultButton && (info.bit == BtnOk || info.bit == BtnYes))
            defaultButton = b;
        if (info.bit == BtnCancel || (!escapeButton && info.bit == BtnNo))
            escapeButton = b;
    }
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
    window.raise();
}

static QString StartFolder(const QString& folder)
{
    // Without a folder of its own a chooser would start in the program's
    // working folder; the user's documents are where their files are.
    return folder.isEmpty() ? win::SpecialFolder(win::Folder::Documents) : folder;
}

QString RealDialogs::openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, StartFolder(folder), filter);
}

QString RealDialogs::saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    // Callers ask about overwriting themselves, in their own words.
    return QFileDialog::getSaveFileName(parent, title, StartFolder(folder), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString RealDialogs::existingFolder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, title, StartFolder(folder));
}

void InstallGermanTranslations()
{
    // Qt's own texts (file dialogs, standard buttons, context menus).
    const QString pfad = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_de", "qt_de"}) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(QLatin1String(name), pfad))
            continue;
        t->setParent(QCoreApplication::instance());
        QCoreApplication::installTranslator(t.release());
    }
}

std::optional<QString> RealDialogs::inputText(QWidget* parent, const QString& title, const QString& label, const QString& text)
{
    bool ok = false;
    const QString value = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// ---- ScriptedDialogs

ScriptedDialogs::ScriptedDialogs() = default;

ScriptedDialogs::~ScriptedDialogs()
{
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

ScriptedDialogs& ScriptedDialogs::answerText(std::optional<QString> text)
{
    m_answers.emplace_back(std::move(text));
    return *this;
}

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
    m_current = std::move(m_answers.front());
    m_answers.pop_front();
    return &m_current;
}

int ScriptedDialogs::message(MsgKind, const QString& title, const QString& text, unsigned buttons)
{
    Asked a{QStringLiteral("message"), title, text, buttons, QString(), mrCancel};
    if (const Answer* ans = next(QStringLiteral("message: ") + text)) {
        if (auto* r = std::get_if<int>(ans))
            a.result = *r;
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
        dialog.setResult(QDialog::Rejected);
        handler->second(dialog);
        a.result = dialog.result();
    } else if (const Answer* ans = next(QStringLiteral("modal: ") + dialog.objectName() + QStringLiteral(" ") + a.text)) {
        if (auto* r = std::get_if<int>(ans))
            a.result = *r;
        dialog.setResult(a.result);
    } else {
        dialog.setResult(a.result);
    }
    m_asked.push_back(a);
    return a.result;
}

void ScriptedDialogs::showModeless(QWidget& window)
{
    m_asked.push_back(Asked{QStringLiteral("show"), window.windowTitle(), QString(), 0, window.objectName(), 0});
}

QString ScriptedDialogs::nextText(const QString& what, const QString& title)
{
    Asked a{what, title, QString(), 0, QString(), 0};
    QString result;
    if (const Answer* ans = next(what + QStringLiteral(": ") + title)) {
        if (auto* t = std::get_if<std::optional<QString>>(ans))
            result = t->value_or(QString());
    }
    a.text = result;
    m_asked.push_back(a);
    return result;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& title, const QString&, const QString&)
{
    return nextText(QStringLiteral("open"), title);
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& title, const QString&, const QString&)
{
    return nextText(QStringLiteral("save"), title);
}

QString ScriptedDialogs::existingFolder(QWidget*, const QString& title, const QString&)
{
    return nextText(QStringLiteral("folder"), title);
}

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
