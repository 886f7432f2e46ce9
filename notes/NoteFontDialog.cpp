#include "notes/NoteFontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "notes/PNMSettings.h"
#include "platform/ui/Dialogs.h"

namespace pnm {
namespace {

void showColor(QPushButton* button, const QColor& color)
{
    QPixmap sample(32, 14);
    sample.fill(color);
    button->setIcon(QIcon(sample));
}

} // namespace

bool ExecNoteFontDialog(QWidget* parent, TRichFont& font)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("FontDialog"));
    dlg.setWindowTitle(QStringLiteral("Schriftart"));
    auto* form = new QFormLayout;
    auto* name = new QFontComboBox(&dlg);
    name->setObjectName(QStringLiteral("CBFontName"));
    name->setFontFilters(QFontComboBox::ScalableFonts);
    name->setCurrentFont(QFont(font.name));
    auto* size = new QSpinBox(&dlg);
    size->setObjectName(QStringLiteral("SPEFontSize"));
    size->setRange(8, 20);
    size->setValue(std::clamp(font.size, 8, 20));
    form->addRow(QStringLiteral("Schriftart:"), name);
    form->addRow(QStringLiteral("Schriftgrad:"), size);

    const struct { const char* name; const char* caption; FontStyle style; } styles[] = {
        {"CBBold", "Fett", FontStyle::Bold},
        {"CBItalic", "Kursiv", FontStyle::Italic},
        {"CBUnderline", "Unterstrichen", FontStyle::Underline},
        {"CBStrikeOut", "Durchgestrichen", FontStyle::StrikeOut},
    };
    std::vector<std::pair<QCheckBox*, FontStyle>> boxes;
    for (const auto& s : styles) {
        auto* box = new QCheckBox(QString::fromUtf8(s.caption), &dlg);
        box->setObjectName(QLatin1String(s.name));
        box->setChecked(font.style.testFlag(s.style));
        boxes.emplace_back(box, s.style);
        form->addRow(QString(), box);
    }

    QColor color = ColorFromRef(font.color);
    auto* colorButton = new QPushButton(QStringLiteral("Farbe..."), &dlg);
    colorButton->setObjectName(QStringLiteral("BBFontColor"));
    showColor(colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dlg, [&] {
        QColorDialog chooser(color, &dlg);
        chooser.setObjectName(QStringLiteral("ColorDialog"));
        if (ui::dialogs().execModal(chooser) == QDialog::Accepted) {
            color = chooser.selectedColor();
            showColor(colorButton, color);
        }
    });
    form->addRow(QStringLiteral("Farbe:"), colorButton);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BBOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* v = new QVBoxLayout(&dlg);
    v->addLayout(form);
    v->addWidget(buttons);

    if (ui::dialogs().execModal(dlg) != QDialog::Accepted)
        return false;
    font.name = name->currentFont().family();
    font.size = size->value();
    font.style = {};
    for (const auto& [box, style] : boxes) {
        if (box->isChecked())
            font.style |= style;
    }
    font.color = RefFromColor(color);
    return true;
}

bool ChooseNoteFont(QWidget* parent)
{
    TRichFont font = PNMOptionen.NoteFont;
    if (!ExecNoteFontDialog(parent, font))
        return false;
    PNMOptionen.NoteFont = font;
    ActiveNoteFont = font;
    return true;
}

} // namespace pnm
