/*
 * Shows the settings held in PNMOptionen as controls and writes them back when the user confirms.
 * The constructor fills each control from the current values; the colour, which has no editing
 * control of its own, is held in m_color and painted into a sample frame by showColor. The click
 * handlers change only the dialog's own state until BBOkClick copies everything over and accepts.
 * The font is the exception: its handlers write straight to PNMOptionen and ActiveNoteFont, so
 * BBOkClick has no font to copy.
 */
#include "notes/PNMOptionForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "notes/InfoForm.h"
#include "notes/NoteFontDialog.h"
#include "notes/PinnorForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Sound.h"
#include "platform/win/SpecialFolders.h"

namespace pnm {
namespace {

// The range has to be set before the value: a new QSpinBox runs from 0 to 99 and would cut a width
// of 300 down to 99. The clamp makes explicit that a value outside the limits appears as the
// nearest end, so a timer time of 0 shows as 1, and OK then stores that 1.
QSpinBox* spin(QWidget* parent, const char* name, int lo, int hi, int value)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    s->setValue(std::clamp(value, lo, hi));
    return s;
}

// A QToolButton does not take part in the dialog's default button handling, so these small buttons
// never catch Enter in place of OK.
QToolButton* smallButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

TPNMOptionF::TPNMOptionF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TPNMOptionF"));
    setWindowTitle(QStringLiteral("Pinnovista - Einstellungen"));
    const TOptionen& o = PNMOptionen;
    // The colour is edited in this copy; cancelling simply drops it.
    m_color = o.Backcolor;

    auto* general = new QGroupBox(QStringLiteral(" Allgemein  "), this);
    auto* g = new QGridLayout(general);
    // A label is placed at row without advancing it, and the control beside it uses row++, so both
    // share one grid line. A new setting must keep that pairing or the following lines overlap.
    int row = 0;

    g->addWidget(new QLabel(QStringLiteral("Formular-Hintergrundfarbe:"), general), row, 0);
    auto* colorRow = new QHBoxLayout;
    m_colorSample = new QFrame(general);
    m_colorSample->setObjectName(QStringLiteral("ShapeColor"));
    m_colorSample->setFrameShape(QFrame::Box);
    m_colorSample->setFixedSize(40, 20);
    // Without this the frame would not paint its Window colour, and showColor would have no
    // visible effect.
    m_colorSample->setAutoFillBackground(true);
    auto* colorButton = smallButton(general, "SBColor", QStringLiteral(". . ."), QStringLiteral("Farbauswahldialog anzeigen"));
    auto* colorStd = smallButton(general, "SBColorStd", QStringLiteral("S"), QStringLiteral("Standardeinstellung"));
    connect(colorButton, &QToolButton::clicked, this, &TPNMOptionF::ColorClick);
    connect(colorStd, &QToolButton::clicked, this, &TPNMOptionF::ColorStandardClick);
    colorRow->addWidget(m_colorSample);
    colorRow->addWidget(colorButton);
    colorRow->addWidget(colorStd);
    colorRow->addStretch();
    g->addLayout(colorRow, row++, 1);

    g->addWidget(new QLabel(QStringLiteral("Formular-Startgröße   [Pixel]:"), general), row, 0);
    auto* sizeRow = new QHBoxLayout;
    m_width = spin(general, "SPEWidth", 50, 800, o.StartWidth);
    m_height = spin(general, "SPEHeight", 30, 600, o.StartHeight);
    sizeRow->addWidget(new QLabel(QStringLiteral("Breite:"), general));
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("Höhe:"), general));
    sizeRow->addWidget(m_height);
    sizeRow->addStretch();
    g->addLayout(sizeRow, row++, 1);

    g->addWidget(new QLabel(QStringLiteral("Zeit-Startvorgabe Timer   [min]:"), general), row, 0);
    auto* timerRow = new QHBoxLayout;
    m_timer = spin(general, "SPETimer", 1, 10000, o.TimerTime);
    m_timerStart = new QCheckBox(QStringLiteral("Timer beim Start mit Vorgabezeit aktivieren"), general);
    m_timerStart->setObjectName(QStringLiteral("CBTimerStart"));
    m_timerStart->setChecked(o.TimerStart);
    timerRow->addWidget(m_timer);
    timerRow->addWidget(m_timerStart);
    timerRow->addStretch();
    g->addLayout(timerRow, row++, 1);

    g->addWidget(new QLabel(QStringLiteral("Formular-Anzeigeintensität, deaktiviert   (10..255):"), general), row, 0);
    m_alpha = spin(general, "SPEAlpha", 10, 255, o.AlphaBlend);
    g->addWidget(m_alpha, row++, 1, Qt::AlignLeft);

    m_stayOnTop = new QCheckBox(QStringLiteral("Pinnovista immer im Vordergrund anzeigen"), general);
    m_stayOnTop->setObjectName(QStringLiteral("CBStayOnTop"));
    m_stayOnTop->setChecked(o.StayOnTop);
    g->addWidget(m_stayOnTop, row++, 1);

    m_useWave = new QCheckBox(QStringLiteral("Soundausgabe verwenden"), general);
    m_useWave->setObjectName(QStringLiteral("CBUseWave"));
    m_useWave->setChecked(o.UseWave);
    g->addWidget(m_useWave, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("Dateiname:"), general), row, 0);
    auto* waveRow = new QHBoxLayout;
    m_waveFile = new QLineEdit(o.WaveFile, general);
    m_waveFile->setObjectName(QStringLiteral("EWaveFile"));
    auto* waveButton = smallButton(general, "SBWaveFile", QStringLiteral(". . ."), QStringLiteral("Sounddatei auswählen"));
    auto* play = smallButton(general, "SBPlay", QStringLiteral("▶"), QStringLiteral("Wiedergeben"));
    connect(waveButton, &QToolButton::clicked, this, &TPNMOptionF::WaveFileClick);
    connect(play, &QToolButton::clicked, this, &TPNMOptionF::PlayClick);
    waveRow->addWidget(m_waveFile, 1);
    waveRow->addWidget(waveButton);
    waveRow->addWidget(play);
    g->addLayout(waveRow, row++, 1);

    auto* fontRow = new QHBoxLayout;
    auto* font = new QPushButton(QStringLiteral("Schriftart..."), general);
    font->setObjectName(QStringLiteral("BBFont"));
    font->setToolTip(QStringLiteral("Benutzerdefinierte Schriftart"));
    auto* fontStd = new QPushButton(QStringLiteral("Standardschriftart"), general);
    fontStd->setObjectName(QStringLiteral("BBFontStd"));
    fontStd->setToolTip(QStringLiteral("Auf Standardschriftart zurücksetzen"));
    connect(font, &QPushButton::clicked, this, &TPNMOptionF::FontClick);
    connect(fontStd, &QPushButton::clicked, this, &TPNMOptionF::FontStandardClick);
    // Push buttons in a dialog are auto-default from the start. With that left on, Enter would
    // press a font button that has the focus, and the font buttons act immediately.
    for (QPushButton* b : {font, fontStd})
        b->setAutoDefault(false);
    fontRow->addWidget(font);
    fontRow->addWidget(fontStd);
    fontRow->addStretch();
    g->addLayout(fontRow, row++, 1);

    auto* positions = new QGroupBox(QStringLiteral(" Formular - Startposition  "), this);
    positions->setObjectName(QStringLiteral("RGPosition"));
    auto* pg = new QGridLayout(positions);
    // The group makes the nine radio buttons exclusive and gives each its index as id. That id is
    // the stored Position, so the order of the captions must not change.
    m_position = new QButtonGroup(this);
    const char* const captions[] = {"Links oben", "Links zentriert", "Links unten",
                                    "Mitte oben", "Zentriert", "Mitte unten",
                                    "Rechts oben", "Rechts zentriert", "Rechts unten"};
    for (int i = 0; i < 9; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), positions);
        r->setObjectName(QStringLiteral("RBPosition%1").arg(i));
        m_position->addButton(r, i);
        // Position 7, for example, lands in row 7 % 3 = 1 and column 7 / 3 = 2, which is "Rechts
        // zentriert".
        pg->addWidget(r, i % 3, i / 3); // three columns, filled top to bottom
    }
    // button() returns null for an id outside 0 to 8. No position is then checked, and BBOkClick
    // leaves the stored one as it is.
    if (QAbstractButton* b = m_position->button(o.Position))
        b->setChecked(true);

    auto* buttons = new QHBoxLayout;
    // The connections below pick the buttons by index from made, so the order of these entries is
    // tied to made[0] to made[3].
    const struct { const char* name; const char* caption; const char* hint; } defs[] = {
        {"BBOk", "  &OK", "Optionen übernehmen"},
        {"BBCancel", " &Abbrechen", "Optionen abbrechen"},
        {"BBHilfe", "   &Hilfe       ", "Hilfedialog starten"},
        {"BBInfo", "   &Info  ", ""},
    };
    QList<QPushButton*> made;
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf8(d.caption), this);
        b->setObjectName(QLatin1String(d.name));
        b->setToolTip(QString::fromUtf8(d.hint));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        made << b;
    }
    made[0]->setDefault(true);
    connect(made[0], &QPushButton::clicked, this, &TPNMOptionF::BBOkClick);
    connect(made[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(made[2], &QPushButton::clicked, this, [this] {
        // The dialog can exist without a note window, in which case the help button does nothing.
        if (PinnorF)
            PinnorF->ShowHelpContext(190);
    });
    connect(made[3], &QPushButton::clicked, this, &TPNMOptionF::InfoClick);

    auto* v = new QVBoxLayout(this);
    v->addWidget(general);
    v->addWidget(positions);
    v->addLayout(buttons);
    // The dialog follows the layout's size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // This needs both m_color and m_colorSample, so it comes after they are set.
    showColor();
}

// Copies the sample's palette, replaces just the Window role with m_color and sets it again. Call
// it after every change of m_color, as nothing else refreshes the sample.
void TPNMOptionF::showColor()
{
    QPalette pal = m_colorSample->palette();
    pal.setColor(QPalette::Window, ColorFromRef(m_color));
    m_colorSample->setPalette(pal);
}

// The chooser starts with the colour chosen so far, not the stored one, so repeated visits build
// on each other. Cancelling it leaves m_color alone.
void TPNMOptionF::ColorClick()
{
    QColorDialog chooser(ColorFromRef(m_color), this);
    chooser.setObjectName(QStringLiteral("ColorDialog"));
    if (ui::dialogs().execModal(chooser) == QDialog::Accepted) {
        m_color = RefFromColor(chooser.selectedColor());
        showColor();
    }
}

// The default comes from a freshly built TOptionen, so the initial value in the struct remains the
// single place that defines it.
void TPNMOptionF::ColorStandardClick()
{
    m_color = TOptionen().Backcolor;
    showColor();
}

// Picks where the file dialog opens: at the name already in the field, else in the Media folder
// below the Windows folder, else in PNMPath if there is no such folder.
void TPNMOptionF::WaveFileClick()
{
    QString folder;
    const QString current = m_waveFile->text();
    if (!current.isEmpty()) {
        folder = current;
    } else {
        const QString media = QDir(win::SpecialFolder(win::Folder::Windows)).filePath(QStringLiteral("Media"));
        folder = QFileInfo(media).isDir() ? media : PNMPath;
    }
    QString file = ui::dialogs().openFileName(this, QStringLiteral("Öffnen"), folder, QStringLiteral("Sounddatei (*.wav)"));
    if (file.isEmpty())
        return;
    // A name typed without an extension gets one: "gong" becomes "gong.wav", while "gong.wav"
    // stays as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".wav");
    m_waveFile->setText(file);
}

// Plays the name now in the field, whether or not sound output is checked, so a file can be heard
// before it is stored.
void TPNMOptionF::PlayClick()
{
    // A file that cannot be played is passed over silently.
    if (!m_waveFile->text().isEmpty())
        (void)win::PlaySoundFile(m_waveFile->text());
}

// FontChanged is set only when the font dialog was confirmed. It tells the owner of this dialog
// that ActiveNoteFont has been replaced, even if the options are cancelled afterwards.
void TPNMOptionF::FontClick()
{
    if (ChooseNoteFont(this))
        FontChanged = true;
}

// A default TRichFont is Tahoma, 10 points, black, without styles. The flag is set even if that
// font was already in use.
void TPNMOptionF::FontStandardClick()
{
    PNMOptionen.NoteFont = TRichFont();
    ActiveNoteFont = PNMOptionen.NoteFont;
    FontChanged = true;
}

void TPNMOptionF::InfoClick()
{
    // The dialog can live on the stack because execModal is done with it before the function
    // returns.
    TInfoF info(this);
    ui::dialogs().execModal(info);
}

void TPNMOptionF::BBOkClick()
{
    // The question comes before anything is stored, so answering Cancel keeps this dialog open and
    // PNMOptionen unchanged. Answering OK stores the file name with UseWave off, which keeps it
    // for later use.
    if (!m_waveFile->text().isEmpty() && !m_useWave->isChecked()
        && ui::MessageDlg(QStringLiteral("Es ist eine Sounddatei ausgewählt, die Verwendung jedoch nicht gesetzt."),
                          ui::MsgKind::Information, ui::BtnOk | ui::BtnCancel)
            != ui::mrOk)
        return;
    TOptionen& o = PNMOptionen;
    o.Backcolor = m_color;
    o.StartWidth = m_width->value();
    o.StartHeight = m_height->value();
    o.TimerTime = m_timer->value();
    o.TimerStart = m_timerStart->isChecked();
    // The spin box limits the value to 10 to 255, so the narrowing loses nothing.
    o.AlphaBlend = quint16(m_alpha->value());
    o.StayOnTop = m_stayOnTop->isChecked();
    // checkedId() is -1 when no radio button is checked; the cast would turn that into 65535.
    if (m_position->checkedId() >= 0)
        o.Position = quint16(m_position->checkedId());
    o.UseWave = m_useWave->isChecked();
    o.WaveFile = m_waveFile->text();
    o.OptionsOK = true;
    accept();
}

} // namespace pnm
