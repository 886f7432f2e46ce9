#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include "platform/ui/Dialogs.h"

class QFontMetrics;
class QLabel;

// The program's own message box for messages that carry a help topic: its
// Hilfe button opens the topic without closing the box, and Ctrl+C copies
// the whole box as text.
class TMV_MessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMV_MessageForm(QWidget* parent = nullptr);

    QString GetCopyText() const;
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int ctx) { m_helpContext = ctx; }
    QString HelpFile() const { return m_helpFile; }
    void SetHelpFile(const QString& file) { m_helpFile = file; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void HelpClick();
    friend TMV_MessageForm* CreateHelpMessageDialog(const QString&, ui::MsgKind, unsigned);

    QLabel* m_message = nullptr; // "Message"
    int m_helpContext = 0;
    QString m_helpFile;
    int m_escapeResult = -1; // result of the cancel button; -1: Esc does nothing
};

// Builds the box (unshown); the caller owns it.
TMV_MessageForm* CreateHelpMessageDialog(const QString& msg, ui::MsgKind kind, unsigned buttons);

// Shows the box centred (or at X/Y when not negative) and returns the
// modal result of the button that closed it; closing the window gives 2.
int HelpMessageDlgPos(const QString& msg, ui::MsgKind kind, unsigned buttons, int helpCtx, int x, int y,
                      const QString& helpFile);
int HelpMessageDlg(const QString& msg, ui::MsgKind kind, unsigned buttons, int helpCtx);

// Average character width of "A".."Za".."z" and its height: the layout unit.
QSize GetDialogCharSize(const QFontMetrics& metrics);

// Puts plain text on the clipboard.
void CopyTextToClipboard(const QString& text);
