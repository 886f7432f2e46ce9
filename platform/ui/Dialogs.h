#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QDialog;
class QFileDialog;
class QWidget;

// Every message box, question, chooser, input box and modal window of the
// program goes through one dialog service. The program installs the real
// one; tests install ScriptedDialogs, which answers in order and records
// what was asked, so no test ever waits on a window.
namespace ui {

enum class MsgKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Button set, one bit per button in display order.
enum Btn : unsigned {
    BtnYes = 1u << 0,
    BtnNo = 1u << 1,
    BtnOk = 1u << 2,
    BtnCancel = 1u << 3,
    BtnAbort = 1u << 4,
    BtnRetry = 1u << 5,
    BtnIgnore = 1u << 6,
    BtnAll = 1u << 7,
    BtnNoToAll = 1u << 8,
    BtnYesToAll = 1u << 9,
    BtnHelp = 1u << 10,
};

// Modal results, as the message boxes return them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// The result a button of the set returns.
int ResultOfButton(Btn button);

// The button the Return key presses: added to a set, DefaultTo names it
// (a box whose first button would throw data away names a safe one);
// without it the box's own rule holds (Ja, else OK).
constexpr unsigned DefaultTo(Btn button) { return unsigned(button) << 16; }
// The buttons of a set without the default's mark.
constexpr unsigned ButtonsOf(unsigned buttons) { return buttons & 0xFFFFu; }
// The default of a set: the one named by DefaultTo, else Ja, else OK;
// 0 when the set has neither.
unsigned DefaultButton(unsigned buttons);

// What was asked, as recorded by ScriptedDialogs.
struct Asked {
    QString what; // "message", "modal", "open", "save", "folder", "input", "show"
    QString title;
    QString text;
    unsigned buttons = 0;
    QString objectName; // of the modal window
    int result = 0;
    QString folder; // where a chooser starts (a file path preselects that name)
    QString filter; // a chooser's filter, in Qt's form
    unsigned defaultButton = 0; // of a message: the button Return presses
};

// File choosers take their filter in Qt's form "Name (*.a *.b);;Name (*.c)"
// or in the Windows form "Name|*.a;*.b|Name|*.c"; this gives Qt's form, a
// pattern text in a Windows name replaced by the patterns ("Alle Dateien
// *.*|*.*" becomes "Alle Dateien (*)"). Qt's form passes unchanged.
QString QtDateiFilter(const QString& filter);
// The patterns of one entry of a filter in Qt's form ("*.csv", "*.txt").
QStringList DateiMuster(const QString& eintrag);
// The extension a saved name without one gets under a filter entry: that of
// its first pattern when it names one ("*.csv" gives "csv"), else empty.
QString StandardEndung(const QString& eintrag);

class DialogService {
public:
    virtual ~DialogService() = default;

    // A standard message box; returns the modal result of the pressed button.
    virtual int message(MsgKind kind, const QString& title, const QString& text, unsigned buttons) = 0;
    // Shows a made-up window modally; returns its result code.
    virtual int execModal(QDialog& dialog) = 0;
    // Shows a window that stays open beside the program (progress window).
    virtual void showModeless(QWidget& window) = 0;
    // Choosers return the empty text when cancelled. The filter may be in
    // either form (QtDateiFilter). folder is a folder or a file path whose
    // name is preselected (a bare name too); an empty one, the program's
    // folder, the file-system root and a folder that does not exist give
    // the folder chosen last, or the documents folder. A saved name without
    // an extension gets the one of the chosen filter entry (StandardEndung).
    QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    QString existingFolder(QWidget* parent, const QString& title, const QString& folder);
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label, const QString& text) = 0;

    // Where a chooser starts (see above), and the folder chosen last.
    QString StartOrdner(const QString& folder) const;
    void SetLetzterOrdner(const QString& folder) { m_letzterOrdner = folder; }

protected:
    // The choosers proper: folder as StartOrdner gave it, the filter in
    // Qt's form. A save chooser names the filter entry chosen in eintrag.
    virtual QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                   QString& eintrag) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;

private:
    void merke(const QString& datei, bool istOrdner);
    QString m_letzterOrdner;
};

// The installed service (the real one unless a test installed another).
DialogService& dialogs();
// Installs a service; nullptr goes back to the real one. Not owned.
void SetDialogService(DialogService* service);

// Title of the standard message kinds ("Warnung", "Fehler", ...); the
// custom kind uses the application's title.
QString MsgKindTitle(MsgKind kind);

// The application's title. Kept apart from Qt's display name, which some
// platforms append to every window title.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle(); // the application name while none is set

// Loads Qt's German texts for its own dialogs, when they are installed.
void InstallGermanTranslations();

// Shortcut: a message box with the kind's title.
int MessageDlg(const QString& text, MsgKind kind, unsigned buttons);

// The file chooser the real service shows: start folder and preselected
// name, the filter's entries, for saving the default extension of the
// chosen entry and no overwrite question (callers ask in their own words).
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                            const QString& qtFilter, bool speichern);

class RealDialogs final : public DialogService {
public:
    int message(MsgKind kind, const QString& title, const QString& text, unsigned buttons) override;
    int execModal(QDialog& dialog) override;
    void showModeless(QWidget& window) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label, const QString& text) override;

protected:
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                           QString& eintrag) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
};

// Answers in the order they were queued and records every question.
// A modal window with a registered handler runs the handler instead of
// showing; its result is the window's result afterwards. When the queue is
// empty, the exhausted callback runs (tests make it a failure) and the
// answer is Cancel / empty.
class ScriptedDialogs : public DialogService {
public:
    using ModalHandler = std::function<void(QDialog&)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Installs itself for its lifetime.
    void install();

    ScriptedDialogs& answer(int modalResult);
    // The next message is answered with its default button (Return).
    ScriptedDialogs& pressReturn();
    ScriptedDialogs& answerText(std::optional<QString> text); // input boxes and choosers
    ScriptedDialogs& onModal(const QString& objectName, ModalHandler handler);
    void setOnExhausted(std::function<void(const QString&)> callback) { m_onExhausted = std::move(callback); }

    const std::vector<Asked>& asked() const { return m_asked; }
    void clearAsked() { m_asked.clear(); }
    bool allAnswersUsed() const { return m_answers.empty(); }

    int message(MsgKind kind, const QString& title, const QString& text, unsigned buttons) override;
    int execModal(QDialog& dialog) override;
    void showModeless(QWidget& window) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label, const QString& text) override;

protected:
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                           QString& eintrag) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;

private:
    using Answer = std::variant<int, std::optional<QString>>;
    const Answer* next(const QString& what);
    QString nextText(const QString& what, const QString& title, const QString& folder, const QString& filter);

    std::deque<Answer> m_answers;
    Answer m_current;
    std::map<QString, ModalHandler> m_modalHandlers;
    std::vector<Asked> m_asked;
    std::function<void(const QString&)> m_onExhausted;
    bool m_installed = false;
};

} // namespace ui
