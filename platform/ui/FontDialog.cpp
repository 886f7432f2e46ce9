/*
 * Builds a modal font dialog from the caller's font and optional colour, shows it through the
 * dialog service and writes the choice back after OK. While it runs, the widgets hold the font
 * settings; the colour lives in a local variable that the colour button's handler updates. On any
 * other result the caller's font and colour stay as they were.
 */
#include "platform/ui/FontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/Dialogs.h"

namespace ui {
namespace {

void showColor(QPushButton* button, const QColor& color)
{
    QPixmap sample(32, 14);
    sample.fill(color);
    button->setIcon(QIcon(sample));
}

} // namespace

bool ExecFontDialog(QWidget* parent, QFont& font, QColor* color, int minSize, int maxSize)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("FontDialog"));
    dlg.setWindowTitle(QStringLiteral("Schriftart"));
    auto* form = new QFormLayout;
    auto* name = new QFontComboBox(&dlg);
    name->setObjectName(QStringLiteral("CBFontName"));
    name->setFontFilters(QFontComboBox::ScalableFonts);
    // Just the family is passed on, so the size and style of the caller's font do not reach the
    // name box.
    name->setCurrentFont(QFont(font.family()));
    auto* size = new QSpinBox(&dlg);
    size->setObjectName(QStringLiteral("SPEFontSize"));
    size->setRange(minSize, maxSize);
    // A font sized in pixels reports a point size of -1 and so starts at the lower limit: with a
    // range of 6 to 72, -1 becomes 6. minSize must not exceed maxSize, or std::clamp is undefined.
    size->setValue(std::clamp(font.pointSize(), minSize, maxSize));
    form->addRow(QStringLiteral("Schriftart:"), name);
    form->addRow(QStringLiteral("Schriftgrad:"), size);

    const auto box = [&](const char* objectName, const char* caption, bool checked) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), &dlg);
        b->setObjectName(QLatin1String(objectName));
        b->setChecked(checked);
        // The empty label puts the check box in the field column, under the name and size boxes.
        form->addRow(QString(), b);
        return b;
    };
    QCheckBox* bold = box("CBBold", "Fett", font.bold());
    QCheckBox* italic = box("CBItalic", "Kursiv", font.italic());
    QCheckBox* underline = box("CBUnderline", "Unterstrichen", font.underline());
    QCheckBox* strikeOut = box("CBStrikeOut", "Durchgestrichen", font.strikeOut());

    QColor chosen = color ? *color : QColor(Qt::black);
    if (color) {
        auto* colorButton = new QPushButton(QStringLiteral("Farbe..."), &dlg);
        colorButton->setObjectName(QStringLiteral("BBFontColor"));
        showColor(colorButton, chosen);
        // Capturing locals by reference works because execModal below returns before this
        // function's variables go. The chooser goes through the dialog service too, so a script
        // can handle it by its object name; if it is cancelled, chosen and the sample keep their
        // old colour.
        QObject::connect(colorButton, &QPushButton::clicked, &dlg, [&dlg, &chosen, colorButton] {
            QColorDialog chooser(chosen, &dlg);
            chooser.setObjectName(QStringLiteral("ColorDialog"));
            if (dialogs().execModal(chooser) == QDialog::Accepted) {
                chosen = chooser.selectedColor();
                showColor(colorButton, chosen);
            }
        });
        form->addRow(QStringLiteral("Farbe:"), colorButton);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BBOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* v = new QVBoxLayout(&dlg);
    v->addLayout(form);
    v->addWidget(buttons);

    if (dialogs().execModal(dlg) != QDialog::Accepted)
        return false;
    // The attributes are set one by one on the caller's font, so those the dialog does not offer,
    // such as letter spacing, are kept.
    font.setFamily(name->currentFont().family());
    font.setPointSize(size->value());
    font.setBold(bold->isChecked());
    font.setItalic(italic->isChecked());
    font.setUnderline(underline->isChecked());
    font.setStrikeOut(strikeOut->isChecked());
    if (color)
        *color = chosen;
    return true;
}

} // namespace ui
