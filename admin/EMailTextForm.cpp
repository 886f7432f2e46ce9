/*
 * Edits the mail body template as plain text, together with two check boxes. The constructor loads
 * the global Listen and Optionen into the widgets and only BBOkClick copies them back, so
 * cancelling leaves both untouched. The template is a list of lines in Listen but one
 * newline-joined string in the editor, and kMaxZeichen applies to the joined form, newlines
 * included.
 */
#include "admin/EMailTextForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Globals.h"

TEMailTextF::TEMailTextF(QWidget* owner)
    : TAdminDialog(owner, "TEMailTextF", QStringLiteral(" Emailtextvorlage bearbeiten"), 1040)
{
    auto* layout = new QVBoxLayout(this);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setMinimumSize(420, 240);
    // A stored template longer than the limit is already cut here, so a later OK saves the
    // shortened text.
    RichEdit1->setPlainText(Listen.EmailtextListe.join(QLatin1Char('\n')).left(kMaxZeichen));
    // Typing stops at the limit; a paste is cut back to it.
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = RichEdit1->toPlainText();
        if (text.size() <= kMaxZeichen)
            return;
        // Without the blocker setPlainText would emit textChanged again and re-enter this handler.
        const QSignalBlocker sperre(RichEdit1);
        RichEdit1->setPlainText(text.left(kMaxZeichen));
        // setPlainText puts the cursor back to the start, so it is moved to the end for further
        // typing.
        RichEdit1->moveCursor(QTextCursor::End);
    });
    layout->addWidget(RichEdit1);
    CBEMailVorlage = new QCheckBox(QStringLiteral("E-Mail-Textvorlage automatisch in neue E-Mail einfügen"), this);
    CBEMailVorlage->setObjectName(QStringLiteral("CBEMailVorlage"));
    CBEMailVorlage->setChecked(Optionen.UseEMailVorlage);
    CBUseEMailVorlageInAllDB =
        new QCheckBox(QStringLiteral("Diese E-Mail-Textvorlage für alle Datenbanken verwenden"), this);
    CBUseEMailVorlageInAllDB->setObjectName(QStringLiteral("CBUseEMailVorlageInAllDB"));
    CBUseEMailVorlageInAllDB->setChecked(Optionen.UseEMailTextVorlageInAllDB);
    layout->addWidget(CBEMailVorlage);
    layout->addWidget(CBUseEMailVorlageInAllDB);
    auto* knoepfe = new QHBoxLayout;
    BBOk = Knopf("BBOk", QStringLiteral("&OK"));
    BBCancel = Knopf("BBCancel", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addStretch();
    for (QPushButton* b : {BBOk, BBCancel, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    connect(BBOk, &QPushButton::clicked, this, &TEMailTextF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEMailTextF::BBOkClick()
{
    const QString text = RichEdit1->toPlainText();
    // Splitting an empty string would give a list with one empty line, so empty text is mapped to
    // an empty list.
    Listen.EmailtextListe = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    Optionen.UseEMailVorlage = CBEMailVorlage->isChecked();
    Optionen.UseEMailTextVorlageInAllDB = CBUseEMailVorlageInAllDB->isChecked();
    accept();
}
