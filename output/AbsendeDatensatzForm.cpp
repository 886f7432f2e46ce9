/*
 * Edits one sender address as five separate lines and converts between these and the single entry
 * text that the address list stores. SetText() splits an entry into the fields through
 * AbsenderZeilen(), and Text() joins them again through AbsenderEintrag(). A caller sets the text,
 * runs the dialog and reads Text() after it was accepted, while the dialog object still exists.
 */
#include "output/AbsendeDatensatzForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/HelpContext.h"

QStringList AbsenderZeilen(const QString& eintrag)
{
    QStringList teile = eintrag.split(QLatin1Char('>'));
    // Pads first and cuts afterwards, so the result has exactly five elements: "A>B" gives A, B
    // and three empty lines, while a sixth part is dropped.
    while (teile.size() < 5)
        teile << QString();
    return teile.mid(0, 5);
}

QString AbsenderEintrag(const QStringList& zeilen)
{
    // Brought to five elements before joining, so two lines A and B become "A>B>>>" and each line
    // keeps its position.
    QStringList fuenf = zeilen.mid(0, 5);
    while (fuenf.size() < 5)
        fuenf << QString();
    return fuenf.join(QLatin1Char('>'));
}

TAbsendeDatensatzF::TAbsendeDatensatzF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAbsendeDatensatzF"));
    setWindowTitle(QStringLiteral(" Absendeadresse bearbeiten"));
    auto* form = new QFormLayout;
    const char* labels[] = {"Zeile1 (z.B. Name)", "Zeile2 (z.B. Stra\u00dfe)", "Zeile 3 (z.B. PLZ + Ort)", "Zeile 4 ",
                            "Zeile 5"};
    for (int i = 0; i < 5; ++i) {
        m_edit[i] = new QLineEdit(this);
        m_edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        form->addRow(QString::fromUtf8(labels[i]), m_edit[i]);
    }
    auto* ok = new QPushButton(QStringLiteral("  &OK"), this);
    ok->setObjectName(QStringLiteral("BBOk"));
    // Lets Enter in one of the fields confirm the dialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral(" &Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("BBCancel"));
    auto* help = new QPushButton(QStringLiteral(" &Hilfe"), this);
    help->setObjectName(QStringLiteral("BBHelp"));
    connect(ok, &QPushButton::clicked, this, &TAbsendeDatensatzF::BBOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(200); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { ShowHelpContext(200); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setToolTipDuration(Optionen.ShowHint ? -1 : 0);
}

void TAbsendeDatensatzF::SetText(const QString& text)
{
    // Both branches yield five elements, which the loop below relies on when it indexes zeilen.
    const QStringList zeilen = text.isEmpty() ? QStringList(5, QString()) : AbsenderZeilen(text);
    for (int i = 0; i < 5; ++i)
        m_edit[i]->setText(zeilen[i]);
    m_edit[0]->setFocus();
}

// Five empty fields give ">>>>", not an empty string.
QString TAbsendeDatensatzF::Text() const
{
    QStringList zeilen;
    for (auto* e : m_edit)
        zeilen << e->text();
    return AbsenderEintrag(zeilen);
}

void TAbsendeDatensatzF::BBOkClick()
{
    accept();
}
