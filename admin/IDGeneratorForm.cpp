/*
 * Edits prefix, number, suffix, digits and step of one of three global number generators.
 * GeneratorVon picks the generator, and the dialog keeps a reference to it, not a copy. The
 * constructor fills the input fields from it, and BitBtn1Click checks them and writes them
 * straight back into the global object; cancelling changes nothing.
 */
#include "admin/IDGeneratorForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Fehlercode.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "core/shared/SharedStrings.h"
#include "platform/ui/Dialogs.h"

// nummerFeld counts only when generatorArt is not 1, and every value other than 2 means
// NrGenerator: (0, 2) gives Nr2Generator, while (1, 2) gives TerminNrGenerator. The result must
// stay a reference, or the dialog's changes would end in a copy.
TTIDGenerator& GeneratorVon(int generatorArt, int nummerFeld)
{
    if (generatorArt == 1)
        return TerminNrGenerator;
    return nummerFeld == 2 ? Nr2Generator : NrGenerator;
}

TIDGeneratorF::TIDGeneratorF(QWidget* owner, int generatorArt, int nummerFeld)
    : TAdminDialog(owner, "TIDGeneratorF", QStringLiteral(" Startnummer"), 1590)
    , m_generator(GeneratorVon(generatorArt, nummerFeld))
{
    QString caption;
    // These branches have to follow the same choice as GeneratorVon, so that title and label name
    // the generator that is really edited.
    if (generatorArt == 1) {
        caption = ListFeldNameToCaption(QStringLiteral("TerminID"), TerminFelder);
        setWindowTitle(QStringLiteral(" ") + caption + QStringLiteral("-Generator"));
    } else {
        caption = FeldNameToCaption(nummerFeld == 2 ? QStringLiteral("Nummer2") : QStringLiteral("Nummer"));
        setWindowTitle(QStringLiteral("Nummern-Generator   [") + caption + QStringLiteral("]"));
    }

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Nächste zu erstellende ") + caption.toUpper() + QStringLiteral(":"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    auto* form = new QFormLayout;
    const auto spin = [this](const char* name, int von, int bis) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(von, bis);
        // A value typed outside the range goes to the nearest limit on leaving.
        s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        return s;
    };
    // A longer stored prefix is cut to 14 characters on loading, and OK then saves the cut form.
    // The suffix is treated the same way with 8 characters.
    EditVorsilbe = new QLineEdit(m_generator.TIDPrefix.left(14), this);
    EditVorsilbe->setObjectName(QStringLiteral("EditVorsilbe"));
    EditVorsilbe->setMaxLength(14);
    SPEditTIDNumber = spin("SPEditTIDNumber", 0, 99999999);
    SPEditTIDNumber->setValue(m_generator.TIDNumber);
    EditNachsilbe = new QLineEdit(m_generator.TIDSuffix.left(8), this);
    EditNachsilbe->setObjectName(QStringLiteral("EditNachsilbe"));
    EditNachsilbe->setMaxLength(8);
    SPEditTIDStellen = spin("SPEditTIDStellen", 0, 8);
    SPEditTIDStellen->setValue(m_generator.Stellen);
    SPSchrittweite = spin("SPSchrittweite", 1, 100000);
    // A spin box clamps setValue to its range, so a stored step of 0 appears as 1 and is saved as
    // 1 on OK.
    SPSchrittweite->setValue(m_generator.Schrittweite);
    form->addRow(QStringLiteral("Vorsilbe  [14]:"), EditVorsilbe);
    form->addRow(QStringLiteral("Nummer:"), SPEditTIDNumber);
    form->addRow(QStringLiteral("Nachsilbe  [8]:"), EditNachsilbe);
    form->addRow(QStringLiteral("Nummernstellen  [0..8]:"), SPEditTIDStellen);
    form->addRow(QStringLiteral("Nummern-Schrittweite:"), SPSchrittweite);
    layout->addLayout(form);

    auto* knoepfe = new QHBoxLayout;
    BitBtn1 = Knopf("BitBtn1", QStringLiteral("&OK"));
    BitBtn1->setDefault(true);
    BitBtn2 = Knopf("BitBtn2", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BitBtnHelp", QStringLiteral("&Hilfe"));
    for (QPushButton* b : {BitBtn1, BitBtn2, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    connect(BitBtn1, &QPushButton::clicked, this, &TIDGeneratorF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TIDGeneratorF::BitBtn1Click()
{
    // The order of the entries decides which empty field is reported first when several are empty.
    const struct {
        QSpinBox* feld;
        const char* text;
    } pflicht[] = {
        {SPEditTIDNumber, "Das Eingabefeld für die Nummer ist nicht gesetzt."},
        {SPSchrittweite, "Das Eingabefeld für die Schrittweite ist nicht gesetzt."},
        {SPEditTIDStellen, "Das Eingabefeld für die Anzahl der Stellen ist nicht gesetzt."},
    };
    for (const auto& p : pflicht) {
        // An emptied spin box still returns a number from value(), so only its text shows that the
        // input is missing.
        if (p.feld->cleanText().trimmed().isEmpty()) {
            ui::MessageDlg(QString::fromUtf8(p.text), ui::MsgKind::Information, ui::BtnOk);
            // The focus goes to the field concerned and the window stays open with nothing
            // written.
            p.feld->setFocus();
            return;
        }
    }
    guarded(7490, QStringLiteral("Fehler beim Initialisieren der ID-Generators."), Report::Box, [&] {
        // Text that is still being typed has to be turned into the value before value() is read
        // below.
        for (QSpinBox* s : {SPEditTIDNumber, SPSchrittweite, SPEditTIDStellen})
            s->interpretText();
        m_generator.TIDNumber = SPEditTIDNumber->value();
        m_generator.TIDPrefix = EditVorsilbe->text();
        m_generator.TIDSuffix = EditNachsilbe->text();
        // The spin box holds 0 to 8, so nothing is lost in the conversion to Word.
        m_generator.Stellen = Word(SPEditTIDStellen->value());
        m_generator.Schrittweite = SPSchrittweite->value();
    });
    accept();
}
