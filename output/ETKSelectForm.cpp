/*
 * Lets the user set up a label print and keeps the result in the global ETKPos. The constructor
 * copies ETKPos, builds the widgets and fills them from it. Font choices and automatic font sizes
 * change ETKPos at once, while the other inputs reach it through StoreSettings on printing or
 * closing; cancelling puts the copy back. ETKPos.Drucken is the go-ahead for PrintETK: BBOkClick
 * sets it, and opening, closing and cancelling clear it. The start cell is picked on a drawn sheet
 * by click or Alt with an arrow key, both ending in SelectCell.
 */
#include "output/ETKSelectForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/HelpContext.h"
#include "core/ListenUDefaults.h"
#include "output/AbsendeAdressenForm.h"
#include "output/DruckFormate.h"
#include "output/DruckText.h"
#include "output/ETKForm.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/ui/Ruler.h"

// In serial mode the name appears just for a single record; 12 records give "(12 Adressen)", and 0
// takes the plural form as well. Outside serial mode an empty name drops its brackets too.
QString ETKSetupCaption(bool serie, int anzahl, const QString& name)
{
    QString c = QStringLiteral(" Etiketten-Setup");
    if (!serie)
        return c + QStringLiteral(":  Einzel- / Mehrfachdruck") +
               (name.isEmpty() ? QString() : QStringLiteral("   (") + name + QLatin1Char(')'));
    if (anzahl == 1)
        return c + QStringLiteral(":  Seriendruck   (1 Adresse - ") + name + QLatin1Char(')');
    return c + QStringLiteral(":  Seriendruck   (%1 Adressen)").arg(anzahl);
}

// The copy is taken in the initialiser list, before ApplyFormat below can overwrite the font
// sizes, so that reject can bring back the state from before opening.
TETKSelectF::TETKSelectF(QWidget* parent) : QDialog(parent), m_kopie(ETKPos)
{
    setObjectName(QStringLiteral("TETKSelectF"));
    setWindowTitle(QStringLiteral(" Etiketten-Setup"));
    m_drucken = [this] { PrintETK(parentWidget()); };

    // The sheet: 210 x 297 preview pixels, cells numbered down each column.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(210, 297);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: white; border: 1px solid gray; }"));
    Panel1->setToolTip(QStringLiteral("Erstes zu druckendes Etikett ausw\u00e4hlen"));
    // All 40 cells are created once and stay hidden until ApplyFormat places and shows those the
    // format needs. The object name counts from 0, the label from 1: "Panel00" reads "1".
    for (int i = 0; i < 40; ++i) {
        auto* z = new QPushButton(QString::number(i + 1), Panel1);
        z->setObjectName(QStringLiteral("Panel%1").arg(i, 2, 10, QLatin1Char('0')));
        z->setFlat(true);
        z->setToolTip(QStringLiteral("Erstes zu druckendes Etikett (Startposition) ausw\u00e4hlen  <Mausklick> <Alt+Cursortasten>"));
        z->hide();
        connect(z, &QPushButton::clicked, this, [this, i] { SelectCell(i); });
        m_zellen[i] = z;
    }
    auto* auswahl = new QLabel(QStringLiteral("Auswahl:  <Alt+Cursortaste>"), this);

    CBoxFormat = new QComboBox(this);
    CBoxFormat->setObjectName(QStringLiteral("CBoxFormat"));
    CBoxFormat->setToolTip(QStringLiteral("Auswahl des Etikettenformates"));
    CBoxFormat->setMaxVisibleItems(15);
    for (const TEtikettFormat& f : EtikettFormate())
        CBoxFormat->addItem(QString::fromUtf8(f.text));
    // The combo box would use Alt with an arrow key itself, for instance to open its list, so
    // eventFilter takes these keys first and moves the start cell.
    CBoxFormat->installEventFilter(this);
    auto* formatBox = new QGroupBox(QStringLiteral(" Etikettenformat  "), this);
    (new QVBoxLayout(formatBox))->addWidget(CBoxFormat);

    RGPar = new QGroupBox(QStringLiteral(" Druckdaten aus ...  "), this);
    RGPar->setObjectName(QStringLiteral("RGPar"));
    RGPar->setToolTip(QStringLiteral("Festlegen ob Druckdaten aus Datenbank oder Textfeld verwendet werden sollen"));
    m_quelleDB = new QRadioButton(QStringLiteral("Daten&bank"), RGPar);
    m_quelleText = new QRadioButton(QStringLiteral("Empf\u00e4nger-Te&xtfeld"), RGPar);
    auto* rg = new QVBoxLayout(RGPar);
    rg->addWidget(m_quelleDB);
    rg->addWidget(m_quelleText);

    GBox1 = new QGroupBox(QStringLiteral(" Etikettenanzahl f\u00fcr Mehrfachdruck  "), this);
    GBox1->setObjectName(QStringLiteral("GBox1"));
    SPEditCount = new QSpinBox(GBox1);
    SPEditCount->setObjectName(QStringLiteral("SPEditCount"));
    SPEditCount->setRange(1, 9999);
    (new QVBoxLayout(GBox1))->addWidget(SPEditCount);

    m_seiten = new QTabWidget(this);
    auto* absSeite = new QWidget;
    CBAbsender = new QComboBox(absSeite);
    CBAbsender->setObjectName(QStringLiteral("CBAbsender"));
    m_absender = new QLineEdit(absSeite);
    m_absender->setObjectName(QStringLiteral("EditAbsender"));
    ChBoxAbsender = new QCheckBox(QStringLiteral("Absender dru&cken"), absSeite);
    ChBoxAbsender->setObjectName(QStringLiteral("ChBoxAbsender"));
    auto* absFont = new QPushButton(QStringLiteral("Schrift..."), absSeite);
    absFont->setObjectName(QStringLiteral("SPAbsFont"));
    auto* absClear = new QPushButton(QStringLiteral("L\u00f6schen"), absSeite);
    absClear->setObjectName(QStringLiteral("SPAbsClear"));
    auto* adressen = new QPushButton(QStringLiteral("Absendeadressen..."), absSeite);
    adressen->setObjectName(QStringLiteral("SPAdressen"));
    auto* al = new QGridLayout(absSeite);
    al->addWidget(CBAbsender, 0, 0, 1, 3);
    al->addWidget(m_absender, 1, 0, 1, 3);
    al->addWidget(ChBoxAbsender, 2, 0);
    al->addWidget(absFont, 3, 0);
    al->addWidget(absClear, 3, 1);
    al->addWidget(adressen, 3, 2);
    m_seiten->addTab(absSeite, QStringLiteral("Absender"));

    auto* empfSeite = new QWidget;
    MemoEmpfaenger = new QPlainTextEdit(empfSeite);
    MemoEmpfaenger->setObjectName(QStringLiteral("MemoEmpfaenger"));
    MemoEmpfaenger->setToolTip(QStringLiteral("Auzudruckender Etikettentext"));
    ChBoxText = new QCheckBox(QStringLiteral("&Text zwischenspeichern"), empfSeite);
    ChBoxText->setObjectName(QStringLiteral("ChBoxText"));
    auto* adrFont = new QPushButton(QStringLiteral("Schrift..."), empfSeite);
    adrFont->setObjectName(QStringLiteral("SPFont"));
    SPAktAdr = new QPushButton(QStringLiteral("Postanschrift"), empfSeite);
    SPAktAdr->setObjectName(QStringLiteral("SPAktAdr"));
    SPClear = new QPushButton(QStringLiteral("L\u00f6schen"), empfSeite);
    SPClear->setObjectName(QStringLiteral("SPClear"));
    SPOpenText = new QPushButton(QStringLiteral("\u00d6ffnen..."), empfSeite);
    SPOpenText->setObjectName(QStringLiteral("SPOpenText"));
    SPSaveText = new QPushButton(QStringLiteral("Speichern..."), empfSeite);
    SPSaveText->setObjectName(QStringLiteral("SPSaveText"));
    auto* el = new QGridLayout(empfSeite);
    el->addWidget(new QLabel(QStringLiteral("(max. 7 Textzeilen)")), 0, 0, 1, 5);
    el->addWidget(MemoEmpfaenger, 1, 0, 1, 5);
    el->addWidget(ChBoxText, 2, 0, 1, 5);
    el->addWidget(adrFont, 3, 0);
    el->addWidget(SPAktAdr, 3, 1);
    el->addWidget(SPClear, 3, 2);
    el->addWidget(SPOpenText, 3, 3);
    el->addWidget(SPSaveText, 3, 4);
    m_seiten->addTab(empfSeite, QStringLiteral("Empf\u00e4nger / Etikettentext"));
    m_fontInfo = new QLabel(this);
    m_fontInfo->setObjectName(QStringLiteral("LFontInfo"));

    const TDruckModus modus = DruckModusKnoepfe(this, ETKPos.Vorschau);
    SPVorschau = modus.vorschau;
    SPPrint = modus.sofort;

    BBOk = new QPushButton(QStringLiteral(" &Drucken"), this);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBOk->installEventFilter(this);
    auto* close = new QPushButton(QStringLiteral(" &Schlie\u00dfen\n && Speichern  "), this);
    close->setObjectName(QStringLiteral("BBClose"));
    auto* cancel = new QPushButton(QStringLiteral(" &Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("BBCancel"));
    auto* help = new QPushButton(QStringLiteral(" &Hilfe"), this);
    help->setObjectName(QStringLiteral("BBHelp"));

    // activated fires on a user's choice and not on setCurrentIndex, which is why the constructor
    // has to call ApplyFormat itself after preselecting the format.
    connect(CBoxFormat, &QComboBox::activated, this, [this](int i) { ApplyFormat(i); });
    // The combo index is used directly as the index into the address list, so FillAbsender must
    // keep the list's order and leave no entry out.
    connect(CBAbsender, &QComboBox::activated, this,
            [this](int i) { m_absender->setText(JoinAbsenderZeilen(Listen.AbsendeAdressenListe.value(i))); });
    connect(absFont, &QPushButton::clicked, this, [this] { FontWaehlen(true); });
    connect(adrFont, &QPushButton::clicked, this, [this] { FontWaehlen(false); });
    connect(absClear, &QPushButton::clicked, m_absender, &QLineEdit::clear);
    connect(adressen, &QPushButton::clicked, this, &TETKSelectF::SPAdressenClick);
    connect(SPAktAdr, &QPushButton::clicked, this, &TETKSelectF::SPAktAdrClick);
    connect(SPClear, &QPushButton::clicked, MemoEmpfaenger, &QPlainTextEdit::clear);
    connect(SPOpenText, &QPushButton::clicked, this, [this] { EmpfaengerTextOeffnen(this, *MemoEmpfaenger); });
    connect(SPSaveText, &QPushButton::clicked, this, [this] { EmpfaengerTextSpeichern(this, *MemoEmpfaenger); });
    connect(BBOk, &QPushButton::clicked, this, &TETKSelectF::BBOkClick);
    connect(close, &QPushButton::clicked, this, &TETKSelectF::BBCloseClick);
    connect(cancel, &QPushButton::clicked, this, &TETKSelectF::BBCancelClick);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(185); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { ShowHelpContext(185); });

    // Rulers over a little more than the sheet, so its edges show.
    const ui::Rulers lineale = ui::AddRulers(*Panel1, 1);
    lineale.top->setLengthMm(220);
    lineale.left->setLengthMm(310);
    lineale.top->setCaption(QStringLiteral("L\u00c4NGE"));
    lineale.left->setCaption(QStringLiteral("H\u00d6HE"));
    auto* links = new QVBoxLayout;
    links->addLayout(lineale.layout);
    links->addWidget(auswahl);
    links->addStretch();
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(formatBox);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(RGPar);
    mitte->addWidget(GBox1);
    rechts->addLayout(mitte);
    rechts->addWidget(m_seiten);
    rechts->addWidget(m_fontInfo);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(SPVorschau);
    knoepfe->addWidget(SPPrint);
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(close);
    knoepfe->addWidget(cancel);
    knoepfe->addWidget(help);
    rechts->addLayout(knoepfe);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(links);
    layout->addLayout(rechts, 1);

    // Creating: the source, the format by its text or index, the sender page.
    (ETKPos.Quelle == 1 ? m_quelleText : m_quelleDB)->setChecked(true);
    // The stored text is looked up first, so a format is still found if its place in the table has
    // changed. When the text is unknown, the stored index is used, clamped to the table: -5
    // becomes 0.
    int format = EtikettFormatIndex(ETKPos.FormatText);
    if (format < 0)
        format = std::clamp(ETKPos.FormatIndex, 0, kEtikettFormate - 1);
    CBoxFormat->setCurrentIndex(format);
    m_seiten->setCurrentIndex(0);
    SPEditCount->setValue(std::max(1, ETKPos.Anzahl));

    // Showing's settings, also for a dialog that is only scripted.
    ApplyFormat(CBoxFormat->currentIndex());
    ETKPos.Drucken = false;
    ChBoxText->setChecked(ETKPos.TextHalten);
    (ETKPos.Vorschau ? SPVorschau : SPPrint)->setChecked(true);
    // StoreSettings saves the lines whether or not this box is ticked; the flag decides just
    // whether they are shown again at the next opening.
    if (ETKPos.TextHalten)
        SetMemoZeilen(*MemoEmpfaenger, QStringList(ETKPos.Zeile.begin(), ETKPos.Zeile.end()));
    FillAbsender();
    // The sender line comes from ETKPos and may be free text that matches no entry of the combo
    // box.
    m_absender->setText(ETKPos.Absender);
    ChBoxAbsender->setChecked(ETKPos.PrintAbsender);
    setToolTipDuration(Optionen.ShowHint ? -1 : 0);
}

TETKSelectF::~TETKSelectF()
{
    // Runs while the members and child widgets still exist; QDialog's own destructors delete the
    // children later.
    ui::FensterAbbau(this);
}

// Serial print takes its labels from the database, so that source is forced and everything
// belonging to the text or the count is locked. Switching back to false unlocks the controls but
// does not restore an earlier choice of the text source. The disabled memo also tells BBOkClick
// that the text cannot be a source.
void TETKSelectF::SetSerienModus(bool serie)
{
    if (serie)
        m_quelleDB->setChecked(true);
    RGPar->setEnabled(!serie);
    GBox1->setEnabled(!serie);
    SPEditCount->setEnabled(!serie);
    for (QWidget* w : {static_cast<QWidget*>(SPAktAdr), static_cast<QWidget*>(SPClear),
                       static_cast<QWidget*>(SPOpenText), static_cast<QWidget*>(SPSaveText),
                       static_cast<QWidget*>(MemoEmpfaenger), static_cast<QWidget*>(ChBoxText)})
        w->setEnabled(!serie);
}

void TETKSelectF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

// Capped at 40 because there are no more cell buttons: 8 rows by 3 columns give 24 cells, 17 by 5
// would give 40 instead of 85.
int TETKSelectF::ZellenAnzahl() const
{
    const TEtikettFormat& f = EtikettFormat(CBoxFormat->currentIndex());
    return std::min(40, f.zeilen * f.spalten);
}

void TETKSelectF::ApplyFormat(int index)
{
    // The combo box must show the new format before SelectCell runs below, because ZellenAnzahl
    // reads the format from there and not from index.
    if (index >= 0 && index < kEtikettFormate && CBoxFormat->currentIndex() != index) {
        const QSignalBlocker block(CBoxFormat);
        CBoxFormat->setCurrentIndex(index);
    }
    const TEtikettFormat& f = EtikettFormat(index);
    const int n = std::min(40, f.zeilen * f.spalten);
    // One pixel of gap lies before, between and after the cells. Three columns of 66 pixels make
    // 198 + 4 = 202, which centres at x0 = 4; the second column then starts at 4 + 1 + 67 = 72.
    const int gridW = f.spalten * f.zelleBreite + (f.spalten + 1);
    const int gridH = f.zeilen * f.zelleHoehe + (f.zeilen + 1);
    const int x0 = (210 - gridW) / 2, y0 = (297 - gridH) / 2;
    for (int i = 0; i < 40; ++i) {
        QPushButton* z = m_zellen[i];
        // Every cell is hidden first, so those left over from a format with more labels disappear.
        z->hide();
        if (i >= n)
            continue;
        const QPoint zelle = EtikettZelle(i, f.zeilen);
        z->setGeometry(x0 + 1 + zelle.x() * (f.zelleBreite + 1), y0 + 1 + zelle.y() * (f.zelleHoehe + 1),
                       f.zelleBreite, f.zelleHoehe);
        z->show();
    }
    // The old start cell may not exist in the new format, so the selection goes back to the first
    // one.
    SelectCell(0);
    // Written straight into ETKPos, replacing sizes picked by hand each time a format is applied,
    // opening included. With the option off the sizes stay as they are.
    if (Optionen.ETKFontAutoSize) {
        const TEtikettFonts fonts = EtikettAutoFonts(f.spalten);
        ETKPos.Fontsize = fonts.adresse;
        ETKPos.AbsFontsize = fonts.absender;
    }
    m_fontInfo->setText(QStringLiteral("Adresse: %1 %2 pt   Absender: %3 %4 pt")
                            .arg(ETKPos.Fontname, QString::number(ETKPos.Fontsize), ETKPos.AbsFontname,
                                 QString::number(ETKPos.AbsFontsize)));
}

void TETKSelectF::SelectCell(int index)
{
    // An index outside the current format is ignored and the previous selection stays, so
    // m_startIndex is not moved to a hidden cell.
    if (index < 0 || index >= ZellenAnzahl())
        return;
    m_startIndex = index;
    for (int i = 0; i < 40; ++i)
        m_zellen[i]->setStyleSheet(i == index ? QStringLiteral("background-color: gray; color: white; border: 1px solid gray;")
                                              : QStringLiteral("background-color: #f0f0f0; color: black; border: 1px solid silver;"));
}

void TETKSelectF::MoveCell(int schritt)
{
    const int n = ZellenAnzahl();
    if (n <= 0)
        return;
    // Adding n before the second modulo is needed because % keeps the negative sign in C++. With
    // 24 cells, -1 from cell 0 gives (-1 + 24) % 24 = 23, and +1 from cell 23 gives 0.
    SelectCell(((m_startIndex + schritt) % n + n) % n);
}

// Left and Up both go back one number, Right and Down one forward, so Right leads to the next cell
// and not to the next column. Other keys go on to QDialog, where Escape ends in reject.
void TETKSelectF::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier) {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
            MoveCell(-1);
            return;
        }
        if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) {
            MoveCell(1);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool TETKSelectF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CBoxFormat && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Any key press with Alt is kept from the combo box, not just the arrows; keyPressEvent
        // sorts out which of them move the cell.
        if (k->modifiers() & Qt::AltModifier) {
            keyPressEvent(k);
            return true;
        }
    }
    // While the mouse is over the print button, its text asks whether the start position is set.
    // The event is not consumed, so the button still reacts normally, but its Alt letter changes
    // with the text.
    if (watched == BBOk) {
        if (event->type() == QEvent::Enter)
            BBOk->setText(QStringLiteral("Startp&osition\ngesetzt?"));
        else if (event->type() == QEvent::Leave)
            BBOk->setText(QStringLiteral(" &Drucken"));
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog gets references into ETKPos, so a new font does not wait for StoreSettings;
// cancelling the setup undoes it through m_kopie.
void TETKSelectF::FontWaehlen(bool absender)
{
    if (absender)
        DruckFontDialog(this, ETKPos.AbsFontname, ETKPos.Abs_FontStyle, ETKPos.AbsFontsize, &ETKPos.AbsFontcolor, 5, 11);
    else
        DruckFontDialog(this, ETKPos.Fontname, ETKPos.Fontstyle, ETKPos.Fontsize, &ETKPos.Fontcolor, 6, 16);
}

// Rebuilds the list in the order of Listen.AbsendeAdressenListe, on which the index lookup in the
// constructor relies. The sender line itself is left alone.
void TETKSelectF::FillAbsender()
{
    CBAbsender->clear();
    for (const QString& e : Listen.AbsendeAdressenListe)
        CBAbsender->addItem(JoinAbsenderZeilen(e));
}

void TETKSelectF::SPAdressenClick()
{
    // The previous value is kept and put back, since this dialog may itself have been opened under
    // another status.
    const int vorher = ModalStatus;
    ModalStatus = 34;
    if (EditAbsendeAdressen(this))
        FillAbsender();
    ModalStatus = vorher;
}

void TETKSelectF::SPAktAdrClick()
{
    SetMemoZeilen(*MemoEmpfaenger, AktuellePostAnschrift());
}

// Leaves out fonts and sizes, which are already in ETKPos, and Drucken, which the callers set.
// Index and text of the format are stored together because the constructor tries the text first.
void TETKSelectF::StoreSettings()
{
    ETKPos.Quelle = m_quelleText->isChecked() ? 1 : 0;
    ETKPos.FormatIndex = CBoxFormat->currentIndex();
    ETKPos.FormatText = CBoxFormat->currentText();
    ETKPos.TextHalten = ChBoxText->isChecked();
    // The loop below reads z[0] to z[6] unchecked, so MemoZeilen has to return at least seven
    // entries, with short texts padded.
    const QStringList z = MemoZeilen(*MemoEmpfaenger, 7);
    for (int i = 0; i < 7; ++i)
        ETKPos.Zeile[std::size_t(i)] = z[i];
    ETKPos.Vorschau = SPVorschau->isChecked();
    ETKPos.Absender = m_absender->text();
    ETKPos.PrintAbsender = ChBoxAbsender->isChecked();
    ETKPos.StartIndex = m_startIndex;
    ETKPos.Anzahl = SPEditCount->value();
}

void TETKSelectF::BBOkClick()
{
    // An empty result means the user gave no source; the method then ends with nothing stored and
    // the dialog still open.
    const std::optional<bool> text =
        DruckQuelleFragen(MemoEmpfaenger->isEnabled(), !MemoEmpfaenger->toPlainText().trimmed().isEmpty(),
                          m_quelleText->isChecked(), QStringLiteral("Empf\u00e4nger- / Etikettentextfeld"));
    if (!text)
        return;
    (*text ? m_quelleText : m_quelleDB)->setChecked(true);
    // Must be set before the print function runs, because PrintETK returns at once without it. The
    // radio button is set beforehand too, since StoreSettings reads the source from it.
    ETKPos.Drucken = true;
    StoreSettings();
    DruckenOderSchliessen(*this, Optionen.CloseETKBeforePrint, m_drucken);
}

// Keeps the settings but withdraws the go-ahead, so a later PrintETK call does nothing until
// printing is confirmed again.
void TETKSelectF::BBCloseClick()
{
    StoreSettings();
    ETKPos.Drucken = false;
    accept();
}

void TETKSelectF::BBCancelClick()
{
    reject();
}

// Also takes back what StoreSettings wrote if the user had already printed from this dialog and it
// stayed open.
void TETKSelectF::reject()
{
    ETKPos = m_kopie;
    // Has to follow the assignment: the copy was made before the constructor cleared the flag and
    // may still hold true.
    ETKPos.Drucken = false;
    QDialog::reject();
}
