/*
 * Lets the user set up an envelope and keeps the result in the global ENVPos, which the print code
 * reads. The dialog shows positions in millimetres from the envelope's corner, while ENVPos holds
 * them 10 less; each path between the two has to convert. Changes of size go through ApplyFormat,
 * which sets fields, font sizes and rulers, and Neuzeichnen then hands the state to the preview.
 * Fonts and templates change ENVPos at once, the other entries when the dialog is confirmed, and
 * reject brings back the copy taken on opening. Templates are ini files with the same settings but
 * without the sender and recipient texts.
 */
#include "output/ENVSelectForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/KR1Cfg.h"
#include "output/AbsendeAdressenForm.h"
#include "output/AbsendeDatensatzForm.h"
#include "output/DruckAusgabe.h"
#include "output/DruckText.h"
#include "output/ENVForm.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ruler.h"
#include "platform/win/IniFile.h"

namespace {

constexpr int kVersatz = 10; // shown = stored + 10
// Size, stamp mark and text blocks go under kSek, the picture under kSekBild. Saving and loading
// must use the same section for a key, or the loader falls back to its default.
const QString kSek = QStringLiteral("ENVPOS");
const QString kSekBild = QStringLiteral("ENVPos");

} // namespace

// ---- The preview: the envelope at one pixel a millimetre.

class TUmschlagVorschau : public QWidget {
public:
    explicit TUmschlagVorschau(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("PanelUmschlag")); }
    // The preview reads nothing from the dialog's widgets. Neuzeichnen and ApplyFormat write these
    // fields, with positions as shown in the position fields, so one millimetre is one pixel from
    // the envelope's corner.
    QSize groesse{220, 110};
    QPoint absender, empfaenger, zusatz;
    bool absenderDrucken = true, briefmarke = true;
    QStringList absenderZeilen;
    QString zusatzText;
    int aktiv = 0; // page being edited: 0 sender, 1 recipient, 2 extra text
    // A click on a block (0 sender, 1 recipient, 2 extra text or stamp mark)
    // and a double click on one of the three blocks.
    std::function<void(int block)> geklickt, doppelt;

    QSize sizeHint() const override { return groesse + QSize(1, 1); }

    // The block at a point of the preview, -1 for none.
    int BlockBei(QPoint punkt) const
    {
        // The stamp mark is tested first, so it wins where a text block lies beneath it. It counts
        // as block 2 because its check box is on the extra text page.
        if (briefmarke && StempelRect().contains(punkt))
            return 2;
        // A block is the box around its lines, gaps between lines included.
        const QFontMetrics fm(VorschauFont());
        // The boxes start as null rectangles, and uniting a null rectangle with a line's box gives
        // just that box. Each line counts as at least 20 pixels wide, so an empty sender line can
        // still be hit. Where blocks overlap, the lower number wins.
        QRect bloecke[3];
        for (const Zeile& z : Zeilen())
            bloecke[z.block] |= QRect(z.grundlinie.x(), z.grundlinie.y() - fm.ascent(),
                                      std::max(fm.horizontalAdvance(z.text), 20), fm.height());
        for (int b = 0; b < 3; ++b)
            if (bloecke[b].contains(punkt))
                return b;
        return -1;
    }

protected:
    QRect StempelRect() const { return QRect(groesse.width() - 37, 15, 22, 26); }
    QFont VorschauFont() const
    {
        // Painting and hit testing both take this font, so the measured boxes fit the drawn text.
        QFont f = font();
        f.setPointSize(7);
        return f;
    }

    // The preview's lines: drawn by paintEvent and hit by clicks.
    struct Zeile {
        int block;
        QPoint grundlinie;
        QString text;
    };
    // Gives the baselines of all three blocks from the current positions. Painting and clicking
    // both build on this list, so a line added here is drawn and can be clicked without further
    // changes.
    std::vector<Zeile> Zeilen() const
    {
        std::vector<Zeile> z;
        // Three of the sender's lines are shown, 8 pixels apart: a block at top 15 has its
        // baselines at 23, 31 and 39. The word \"Absender\" appears only when the list has no
        // first entry; an entry that is there but empty stays blank.
        for (int i = 0; i < 3; ++i)
            z.push_back({0, absender + QPoint(0, 8 + i * 8),
                         absenderZeilen.value(i, i == 0 ? QStringLiteral("Absender") : QString())});
        // The recipient is shown by sample words, not by the memo's text, since the address may
        // come from the database. The line pitch depends on the envelope's height.
        const char* texte[] = {" An:", " Anrede", " Name", " Stra\u00dfe", " Wohnort"};
        const int schritt = UmschlagVorschauZeilenabstand(8, groesse.height());
        for (int i = 0; i < 5; ++i)
            z.push_back({1, empfaenger + QPoint(0, 8 + i * schritt), QString::fromUtf8(texte[i])});
        z.push_back({2, zusatz + QPoint(0, 10), zusatzText.isEmpty() ? QStringLiteral("Zusatztext") : zusatzText});
        return z;
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const int b = BlockBei(event->position().toPoint());
        if (b >= 0 && geklickt)
            geklickt(b);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QPoint punkt = event->position().toPoint();
        const int b = BlockBei(punkt);
        // BlockBei reports the stamp mark as block 2, and a double click on it would open the font
        // dialog of the extra text. The mark has no font, so it is left out here.
        if (b >= 0 && doppelt && !(briefmarke && StempelRect().contains(punkt)))
            doppelt(b);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(0, 0), groesse), Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(QRect(QPoint(0, 0), groesse - QSize(1, 1)));
        const QColor aktivFarbe = ui::ToQColor(Optionen.ENVActiveColor);
        p.setFont(VorschauFont());
        for (const Zeile& z : Zeilen()) {
            // A sender that will not be printed is light grey even while its page is open; this
            // test therefore comes before the one for the active block.
            if (z.block == 0 && !absenderDrucken)
                p.setPen(QColor(Qt::lightGray));
            else
                p.setPen(z.block == aktiv ? aktivFarbe : QColor(Qt::black));
            p.drawText(z.grundlinie, z.text);
        }
        if (briefmarke) {
            p.setPen(aktiv == 2 ? aktivFarbe : QColor(Qt::black));
            p.drawRect(StempelRect());
        }
    }
};

// ---- Position fields

TPosEdit::TPosEdit(TUmschlagPosFeld feld, std::function<QSize()> groesse, QWidget* parent)
    : QLineEdit(parent), m_feld(feld), m_groesse(std::move(groesse))
{
    setMaximumWidth(60);
    // textEdited comes from the user's typing and not from setText, so values set by the program
    // do not call for a check.
    connect(this, &QLineEdit::textEdited, this, [this] { m_pruefe = true; });
}

// Reads the typed number, passes it through the rule for this field and the current envelope size,
// and shows the result. Returns false when the text is no number; the print and close buttons then
// stop.
bool TPosEdit::Pruefen()
{
    // Cleared before the message box opens: the box takes the focus from the field, and
    // focusOutEvent would otherwise start the same check again.
    m_pruefe = false;
    bool ok = false;
    const int wert = text().trimmed().toInt(&ok);
    if (!ok) {
        ReportFehlercode(UmschlagPosFehlercode(m_feld), QStringLiteral("Das eingegebene Zeichen ist keine g\u00fcltige Zahl"),
                         Report::Box);
        setFocus();
        return false;
    }
    // The size is asked for anew on each check, since the envelope may have changed after the
    // field was made.
    const QSize g = m_groesse();
    SetWert(UmschlagPosTippen(m_feld, wert, g.width(), g.height()));
    emit geaendert();
    return true;
}

// One step up or down from the current number, within the rule for the field. Text that is no
// number is replaced by 15 instead of raising an error.
void TPosEdit::Spin(int schritt)
{
    const QSize g = m_groesse();
    bool ok = false;
    const int wert = text().trimmed().toInt(&ok);
    SetWert(ok ? UmschlagPosSpin(m_feld, wert, schritt, g.width(), g.height()) : 15);
    emit geaendert();
}

void TPosEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // The arrow keys end here and are not passed on to the line edit.
        Spin(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TPosEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Without typing nothing is checked, so merely passing through the field raises no message and
    // leaves its value alone.
    if (m_pruefe)
        Pruefen();
}

// ---- Captions and templates

QString ENVSetupCaption(bool serie, int anzahl, const QString& name)
{
    // A single print shows the name in brackets and leaves the brackets out when the name is
    // empty. A series shows the name only for exactly one address; for 0 or for 12 it shows the
    // number.
    QString c = QStringLiteral(" Umschlag-Setup");
    if (!serie)
        return c + QStringLiteral(":  Einzeldruck") +
               (name.isEmpty() ? QString() : QStringLiteral("   (") + name + QLatin1Char(')'));
    if (anzahl == 1)
        return c + QStringLiteral(":  Seriendruck   (1 Adresse - ") + name + QLatin1Char(')');
    return c + QStringLiteral(":  Seriendruck    (%1 Adressen)").arg(anzahl);
}

bool SaveENVVorlage(const QString& datei, const TENVPos& pos, QString* fehler)
{
    // An existing file is removed first, so that no keys of the old template remain beside the new
    // ones. If it cannot be removed, nothing is written and fehler gets the reason.
    if (QFile::exists(datei) && !QFile::remove(datei)) {
        if (fehler)
            *fehler = QStringLiteral("Die alte Datei kann nicht ersetzt werden.");
        return false;
    }
    win::IniFile ini(datei);
    ini.writeInteger(kSek, QStringLiteral("Width"), pos.Width);
    ini.writeInteger(kSek, QStringLiteral("Height"), pos.Height);
    ini.writeBool(kSek, QStringLiteral("Briefmarke"), pos.Briefmarke);
    auto block = [&](const QString& name, const TEnvAdrPos& b, const QString& farbeKey) {
        // The file holds the values as shown: a recipient stored at Left 100 is written as 110,
        // and LoadENVVorlage takes the 10 off again.
        ini.writeInteger(kSek, name + QStringLiteral("Left"), b.Left + kVersatz);
        ini.writeInteger(kSek, name + QStringLiteral("Top"), b.Top + kVersatz);
        // Written as true whatever the block's Lock says, since a template is meant to bring its
        // own positions with it.
        ini.writeBool(kSek, name + QStringLiteral("Holdpos"), true);
        ini.writeString(kSek, name + QStringLiteral("Fontname"), b.FontName);
        ini.writeInteger(kSek, name + QStringLiteral("Fontstyle"), FontStylesToInt(b.FontStyle));
        ini.writeInteger(kSek, name + QStringLiteral("Fontsize"), b.FontSize);
        // The key's spelling is passed in because it differs: \"FontColor\" for the recipient,
        // \"Fontcolor\" for the other two. The loader uses the same pairs.
        ini.writeInteger(kSek, name + farbeKey, b.FontColor);
    };
    block(QStringLiteral("Empfaenger"), pos.Empfaenger, QStringLiteral("FontColor"));
    block(QStringLiteral("Absender"), pos.Absender, QStringLiteral("Fontcolor"));
    ini.writeBool(kSek, QStringLiteral("PrintAbsender"), pos.PrintAbsender);
    block(QStringLiteral("Zusatztext"), pos.Zusatz, QStringLiteral("Fontcolor"));
    const TENVGraphic& g = pos.Grafik;
    ini.writeString(kSekBild, QStringLiteral("PicFilename"), g.FileName);
    ini.writeInteger(kSekBild, QStringLiteral("PicAusrichtung"), g.Alignment);
    ini.writeInteger(kSekBild, QStringLiteral("PicLeft"), g.Left);
    ini.writeInteger(kSekBild, QStringLiteral("PicTop"), g.Top);
    ini.writeInteger(kSekBild, QStringLiteral("PicRight"), g.Right);
    ini.writeInteger(kSekBild, QStringLiteral("PicBottom"), g.Bottom);
    ini.writeInteger(kSekBild, QStringLiteral("PicWidth"), g.Width);
    ini.writeInteger(kSekBild, QStringLiteral("PicHeight"), g.Height);
    ini.writeBool(kSekBild, QStringLiteral("PicPrint"), g.Print);
    ini.writeBool(kSekBild, QStringLiteral("PicSkalieren"), g.Scale);
    return ini.updateFile(fehler);
}

// Overwrites the fields of pos that a template holds and leaves the others, such as the text
// lines, as they are. A missing key gets the default given here, so an incomplete file still
// yields a full setup.
void LoadENVVorlage(const QString& datei, TENVPos& pos)
{
    const win::IniFile ini(datei);
    MeldeIniLesefehler(ini);
    // The limits are those of the two spin boxes, so a size from a file can be shown there
    // unchanged.
    pos.Width = std::clamp(ini.readInteger(kSek, QStringLiteral("Width"), 220), kUmschlagBreiteMin, kUmschlagBreiteMax);
    pos.Height = std::clamp(ini.readInteger(kSek, QStringLiteral("Height"), 110), kUmschlagHoeheMin, kUmschlagHoeheMax);
    // Row 0 of the format list is the free format, whose size can be edited; a template's size
    // need not match a listed one.
    pos.FormatIndex = 0;
    pos.Briefmarke = ini.readBool(kSek, QStringLiteral("Briefmarke"), true);
    auto block = [&](const QString& name, TEnvAdrPos& b, int left, int top, int size, const QString& farbeKey) {
        // The defaults are values as shown, like those in the file: the recipient's 110 and 37
        // become 100 and 27 in pos.
        b.Left = ini.readInteger(kSek, name + QStringLiteral("Left"), left) - kVersatz;
        b.Top = ini.readInteger(kSek, name + QStringLiteral("Top"), top) - kVersatz;
        b.Lock = ini.readBool(kSek, name + QStringLiteral("Holdpos"), true);
        b.FontName = ini.readString(kSek, name + QStringLiteral("Fontname"), QStringLiteral("Arial"));
        b.FontStyle = IntToFontStyles(ini.readInteger(kSek, name + QStringLiteral("Fontstyle"), 0));
        b.FontSize = ini.readInteger(kSek, name + QStringLiteral("Fontsize"), size);
        b.FontColor = ini.readInteger(kSek, name + farbeKey, 0);
    };
    block(QStringLiteral("Empfaenger"), pos.Empfaenger, 110, 37, 12, QStringLiteral("FontColor"));
    block(QStringLiteral("Absender"), pos.Absender, 5, 5, 10, QStringLiteral("Fontcolor"));
    pos.PrintAbsender = ini.readBool(kSek, QStringLiteral("PrintAbsender"), true);
    block(QStringLiteral("Zusatztext"), pos.Zusatz, 10, 55, 16, QStringLiteral("Fontcolor"));
    TENVGraphic& g = pos.Grafik;
    g.FileName = ini.readString(kSekBild, QStringLiteral("PicFilename"), QString());
    g.Alignment = ini.readInteger(kSekBild, QStringLiteral("PicAusrichtung"), 1);
    g.Left = ini.readInteger(kSekBild, QStringLiteral("PicLeft"), 20);
    g.Top = ini.readInteger(kSekBild, QStringLiteral("PicTop"), 20);
    g.Right = ini.readInteger(kSekBild, QStringLiteral("PicRight"), 20);
    g.Bottom = ini.readInteger(kSekBild, QStringLiteral("PicBottom"), 20);
    g.Width = ini.readInteger(kSekBild, QStringLiteral("PicWidth"), 40);
    g.Height = ini.readInteger(kSekBild, QStringLiteral("PicHeight"), 30);
    g.Print = ini.readBool(kSekBild, QStringLiteral("PicPrint"), false);
    g.Scale = ini.readBool(kSekBild, QStringLiteral("PicSkalieren"), true);
}

// ---- The dialog

TENVSelectF::TENVSelectF(QWidget* parent) : QDialog(parent), m_kopie(ENVPos)
{
    setObjectName(QStringLiteral("TENVSelectF"));
    setWindowTitle(QStringLiteral(" Umschlag-Setup"));
    // Kept as a function so that the print button can hand it to DruckenOderSchliessen, which
    // calls it or leaves the printing to the main window.
    m_drucken = [this] { PrintENV(parentWidget()); };

    m_vorschau = new TUmschlagVorschau(this);
    // The spin boxes that Groesse reads are made further down. That works because a field calls
    // this function only when it checks or steps a value, and it then gets the size of that
    // moment.
    auto groesse = [this] { return Groesse(); };
    // Left and top form pairs at 0, 2 and 4, for sender, recipient and extra text. posZeile,
    // ApplyFormat and the three position getters rely on this order.
    const TUmschlagPosFeld felder[] = {TUmschlagPosFeld::AbsenderLeft,   TUmschlagPosFeld::AbsenderTop,
                                       TUmschlagPosFeld::EmpfaengerLeft, TUmschlagPosFeld::EmpfaengerTop,
                                       TUmschlagPosFeld::ZusatzLeft,     TUmschlagPosFeld::ZusatzTop};
    const char* namen[] = {"SEAbsLeft", "SEAbsTop", "SEEmpLeft", "SEEmpTop", "SEZusLeft", "SEZusTop"};
    for (int i = 0; i < 6; ++i) {
        m_pos[i] = new TPosEdit(felder[i], groesse, this);
        m_pos[i]->setObjectName(QString::fromLatin1(namen[i]));
        connect(m_pos[i], &TPosEdit::geaendert, this, [this] { Neuzeichnen(); });
    }
    auto posZeile = [this](QGridLayout* l, int row, int erstes) {
        l->addWidget(new QLabel(QStringLiteral("Links (mm):")), row, 0);
        l->addWidget(m_pos[erstes], row, 1);
        l->addWidget(new QLabel(QStringLiteral("Oben (mm):")), row, 2);
        l->addWidget(m_pos[erstes + 1], row, 3);
    };
    auto knopf = [this](const char* name, const char* text, QWidget* in) {
        auto* b = new QPushButton(QString::fromUtf8(text), in);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Sender
    auto* abs = new QWidget;
    auto* al = new QGridLayout(abs);
    posZeile(al, 0, 0);
    ChBoxAbsPos = new QCheckBox(QStringLiteral("Absenderposition &zwischenspeichern"), abs);
    ChBoxAbsPos->setObjectName(QStringLiteral("ChBoxAbsPos"));
    ChBoxAbsender = new QCheckBox(QStringLiteral("Absender dru&cken"), abs);
    ChBoxAbsender->setObjectName(QStringLiteral("ChBoxAbsender"));
    CBAbsender = new QComboBox(abs);
    CBAbsender->setObjectName(QStringLiteral("CBAbsender"));
    MemoAbsender = new QPlainTextEdit(abs);
    MemoAbsender->setObjectName(QStringLiteral("MemoAbsender"));
    auto* absFont = knopf("SPAbsFont", "Schrift...", abs);
    auto* adressen = knopf("SPAdressen", "Absendeadressen...", abs);
    al->addWidget(ChBoxAbsPos, 1, 0, 1, 4);
    al->addWidget(ChBoxAbsender, 2, 0, 1, 2);
    al->addWidget(absFont, 2, 2);
    al->addWidget(adressen, 2, 3);
    al->addWidget(CBAbsender, 3, 0, 1, 4);
    al->addWidget(new QLabel(QStringLiteral("(max. 5 Zeilen)")), 4, 0, 1, 4);
    al->addWidget(MemoAbsender, 5, 0, 1, 4);
    PageControl1->addTab(abs, QStringLiteral("Absender "));
    // Recipient
    auto* emp = new QWidget;
    auto* el = new QGridLayout(emp);
    posZeile(el, 0, 2);
    ChBoxEmpPos = new QCheckBox(QStringLiteral("Empf\u00e4ngerposition zwischenspeichern"), emp);
    ChBoxEmpPos->setObjectName(QStringLiteral("ChBoxEmpPos"));
    MemoEmpfaenger = new QPlainTextEdit(emp);
    MemoEmpfaenger->setObjectName(QStringLiteral("MemoEmpfaenger"));
    auto* quelle = new QGroupBox(QStringLiteral(" Druckdaten aus ...  "), emp);
    RBEmpDB = new QRadioButton(QStringLiteral("Daten&bank"), quelle);
    RBEmpDB->setObjectName(QStringLiteral("RBEmpDB"));
    RBEmpText = new QRadioButton(QStringLiteral("Te&xtfeld"), quelle);
    RBEmpText->setObjectName(QStringLiteral("RBEmpText"));
    auto* ql = new QHBoxLayout(quelle);
    ql->addWidget(RBEmpDB);
    ql->addWidget(RBEmpText);
    ChBoxEmpText = new QCheckBox(QStringLiteral("&Text zwischenspeichern"), emp);
    ChBoxEmpText->setObjectName(QStringLiteral("ChBoxEmpText"));
    auto* empFont = knopf("SPEmpFont", "Schrift...", emp);
    SPAktAdr = knopf("SPAktAdr", "Postanschrift", emp);
    SPEmpfaengerClear = knopf("SPEmpfaengerClear", "L\u00f6schen", emp);
    SPOpenText = knopf("SPOpenText", "\u00d6ffnen...", emp);
    SPSaveText = knopf("SPSaveText", "Speichern...", emp);
    el->addWidget(ChBoxEmpPos, 1, 0, 1, 4);
    el->addWidget(new QLabel(QStringLiteral("(max. 7 Zeilen)")), 2, 0, 1, 4);
    el->addWidget(MemoEmpfaenger, 3, 0, 1, 4);
    el->addWidget(quelle, 4, 0, 1, 2);
    el->addWidget(ChBoxEmpText, 4, 2, 1, 2);
    el->addWidget(empFont, 5, 0);
    el->addWidget(SPAktAdr, 5, 1);
    el->addWidget(SPEmpfaengerClear, 5, 2);
    auto* dateiKnoepfe = new QHBoxLayout;
    dateiKnoepfe->addWidget(SPOpenText);
    dateiKnoepfe->addWidget(SPSaveText);
    el->addLayout(dateiKnoepfe, 5, 3);
    PageControl1->addTab(emp, QStringLiteral("Empf\u00e4nger"));
    // Extra text
    auto* zus = new QWidget;
    auto* zl = new QGridLayout(zus);
    posZeile(zl, 0, 4);
    ChBoxZusPos = new QCheckBox(QStringLiteral("Zusatztextposition zwischenspeichern"), zus);
    ChBoxZusPos->setObjectName(QStringLiteral("ChBoxZusPos"));
    MemoZusatz = new QPlainTextEdit(zus);
    MemoZusatz->setObjectName(QStringLiteral("MemoZusatz"));
    CBZusatz = new QComboBox(zus);
    CBZusatz->setObjectName(QStringLiteral("CBZusatz"));
    CBZusatz->addItems({QStringLiteral(" "), QStringLiteral("Bitte nicht knicken"), QStringLiteral("Pers\u00f6nlich"),
                        QStringLiteral("Wichtig - sofort \u00f6ffnen"), QStringLiteral("Wichtige Unterlagen")});
    ChBoxZusText = new QCheckBox(QStringLiteral("&Text zwischenspeichern"), zus);
    ChBoxZusText->setObjectName(QStringLiteral("ChBoxZusText"));
    ChBoxBriefmarke = new QCheckBox(QStringLiteral("&Briefmarkenmarkierung drucken"), zus);
    ChBoxBriefmarke->setObjectName(QStringLiteral("ChBoxBriefmarke"));
    auto* zusFont = knopf("SPZusFont", "Schrift...", zus);
    zl->addWidget(ChBoxZusPos, 1, 0, 1, 4);
    zl->addWidget(new QLabel(QStringLiteral("(max. 70 Zeichen / 2 Zeilen)")), 2, 0, 1, 4);
    zl->addWidget(MemoZusatz, 3, 0, 1, 4);
    zl->addWidget(CBZusatz, 4, 0, 1, 2);
    zl->addWidget(zusFont, 4, 2);
    zl->addWidget(ChBoxZusText, 5, 0, 1, 2);
    zl->addWidget(ChBoxBriefmarke, 5, 2, 1, 2);
    PageControl1->addTab(zus, QStringLiteral("Zusatztext"));

    // Formats and templates
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    LBFormat = new QListWidget;
    LBFormat->setObjectName(QStringLiteral("LBFormat"));
    LBFormat->setToolTip(QStringLiteral("Vordefinierte Umschlagformate"));
    // The row in the list is the index into UmschlagFormate, so the entries must stay in the
    // table's order.
    for (const TUmschlagFormat& f : UmschlagFormate())
        LBFormat->addItem(QString::fromUtf8(f.text));
    auto* formatSeite = new QWidget;
    auto* fl = new QGridLayout(formatSeite);
    SPEBreite = new QSpinBox(formatSeite);
    SPEBreite->setObjectName(QStringLiteral("SPEBreite"));
    SPEBreite->setRange(kUmschlagBreiteMin, kUmschlagBreiteMax);
    SPEHoehe = new QSpinBox(formatSeite);
    SPEHoehe->setObjectName(QStringLiteral("SPEHoehe"));
    SPEHoehe->setRange(kUmschlagHoeheMin, kUmschlagHoeheMax);
    fl->addWidget(LBFormat, 0, 0, 1, 4);
    fl->addWidget(new QLabel(QStringLiteral("Breite:")), 1, 0);
    fl->addWidget(SPEBreite, 1, 1);
    fl->addWidget(new QLabel(QStringLiteral("H\u00f6he:")), 1, 2);
    fl->addWidget(SPEHoehe, 1, 3);
    PageControl2->addTab(formatSeite, QStringLiteral("Umschlagformate"));
    auto* vorlagenSeite = new QWidget;
    auto* vl = new QGridLayout(vorlagenSeite);
    LBVorlagen = new QListWidget(vorlagenSeite);
    LBVorlagen->setObjectName(QStringLiteral("LBVorlagen"));
    auto* save = knopf("BBSaveVorlage", " Vo&rlage\n erstellen ", vorlagenSeite);
    BBDeleteVorlage = knopf("BBDeleteVorlage", " Vorlage\n l&\u00f6schen ", vorlagenSeite);
    vl->addWidget(LBVorlagen, 0, 0, 1, 2);
    vl->addWidget(save, 1, 0);
    vl->addWidget(BBDeleteVorlage, 1, 1);
    PageControl2->addTab(vorlagenSeite, QStringLiteral("Umschlagvorlagen"));

    const TDruckModus modus = DruckModusKnoepfe(this, ENVPos.Vorschau);
    SPVorschau = modus.vorschau;
    SPPrint = modus.sofort;
    auto* ok = knopf("BBOk", " &Drucken", this);
    ok->setToolTip(QStringLiteral("Druckvorschau anzeigen bzw. Ausdruck starten"));
    auto* close = knopf("BBClose", " &Schlie\u00dfen\n&& Speichern", this);
    close->setToolTip(QStringLiteral("Umschlag-Setup schliessen und Einstellungen \u00fcbernehmen"));
    auto* cancel = knopf("BBCancel", " &Abbrechen", this);
    auto* help = knopf("BBHelp", " &Hilfe", this);
    auto* standard = knopf("SPUmschlagStandard", "Standard", this);
    standard->setToolTip(QStringLiteral("Umschlageinstellungen auf Standardwerte zur\u00fccksetzen"));

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // The page index is also the block number of the preview: 0 sender, 1 recipient, 2 extra
        // text. The order in which the pages are added must therefore stay as it is.
        m_vorschau->aktiv = i;
        QTabBar* reiter = PageControl1->tabBar();
        // An invalid QColor gives a tab its normal text colour again, so the highlight moves along
        // with the page.
        for (int k = 0; k < reiter->count(); ++k)
            reiter->setTabTextColor(k, Optionen.HighlightedTab && k == i ? QColor(0, 0, 128) : QColor());
        Neuzeichnen();
    });
    m_vorschau->geklickt = [this](int block) { PageControl1->setCurrentIndex(block); };
    // A double click presses the block's own font button, so both ways lead through the same
    // handler and the same size limits.
    m_vorschau->doppelt = [absFont, empFont, zusFont](int block) { (block == 0 ? absFont : block == 1 ? empFont : zusFont)->click(); };
    connect(absFont, &QPushButton::clicked, this,
            [this] { FontWaehlen(ENVPos.Absender, kFontAbsenderMin, kFontAbsenderMax); });
    connect(empFont, &QPushButton::clicked, this,
            [this] { FontWaehlen(ENVPos.Empfaenger, kFontEmpfaengerMin, kFontEmpfaengerMax); });
    connect(zusFont, &QPushButton::clicked, this, [this] { FontWaehlen(ENVPos.Zusatz, kFontZusatzMin, kFontZusatzMax); });
    connect(adressen, &QPushButton::clicked, this, [this] {
        // The value from before is put back afterwards, since this dialog is itself opened from a
        // state that ModalStatus may describe.
        const int vorher = ModalStatus;
        ModalStatus = 36;
        if (EditAbsendeAdressen(this))
            FillAbsender();
        ModalStatus = vorher;
    });
    // activated is sent for a choice by the user, not when FillAbsender rebuilds the list, so a
    // rebuild leaves the typed sender alone. The index fits because the box is filled in the order
    // of AbsendeAdressenListe.
    connect(CBAbsender, &QComboBox::activated, this, [this](int i) {
        SetMemoZeilen(*MemoAbsender, AbsenderZeilen(Listen.AbsendeAdressenListe.value(i)));
        Neuzeichnen();
    });
    connect(ChBoxAbsender, &QCheckBox::toggled, this, [this] { Neuzeichnen(); });
    connect(ChBoxBriefmarke, &QCheckBox::toggled, this, [this] { Neuzeichnen(); });
    connect(MemoAbsender, &QPlainTextEdit::textChanged, this, [this] { Neuzeichnen(); });
    connect(MemoZusatz, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = MemoZusatz->toPlainText();
        // setPlainText sends textChanged again; that second run finds 70 characters and does not
        // cut, so the recursion ends. Replacing the text moves the cursor to the start, hence the
        // move to the end. Line breaks count towards the 70.
        if (t.size() > 70) {
            MemoZusatz->setPlainText(t.left(70));
            MemoZusatz->moveCursor(QTextCursor::End);
        }
        Neuzeichnen();
    });
    // The first entry is a single blank; trimmed, it empties the memo.
    connect(CBZusatz, &QComboBox::activated, this, [this] { MemoZusatz->setPlainText(CBZusatz->currentText().trimmed()); });
    connect(SPAktAdr, &QPushButton::clicked, this, &TENVSelectF::SPAktAdrClick);
    connect(SPEmpfaengerClear, &QPushButton::clicked, MemoEmpfaenger, &QPlainTextEdit::clear);
    connect(SPOpenText, &QPushButton::clicked, this, [this] { EmpfaengerTextOeffnen(this, *MemoEmpfaenger); });
    connect(SPSaveText, &QPushButton::clicked, this, [this] { EmpfaengerTextSpeichern(this, *MemoEmpfaenger); });
    connect(LBFormat, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { LBFormatClick(LBFormat->row(it)); });
    // The boxes are read-only while a listed format is in use, and only the free format takes its
    // size from them. ApplyFormat blocks their signals, so setting a value there does not lead
    // back here.
    connect(SPEBreite, &QSpinBox::valueChanged, this, [this] {
        if (!SPEBreite->isReadOnly())
            ApplyFormat(SPEBreite->value(), SPEHoehe->value(), true);
    });
    connect(SPEHoehe, &QSpinBox::valueChanged, this, [this] {
        if (!SPEHoehe->isReadOnly())
            ApplyFormat(SPEBreite->value(), SPEHoehe->value(), true);
    });
    connect(LBVorlagen, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        // The list shows bare file names, so the folder is put in front again. The delete button
        // follows, because a template is now selected.
        LoadVorlage(QDir(DBPath).filePath(it->text()));
        BBDeleteVorlage->setEnabled(true);
    });
    connect(save, &QPushButton::clicked, this, &TENVSelectF::BBSaveVorlageClick);
    connect(BBDeleteVorlage, &QPushButton::clicked, this, &TENVSelectF::BBDeleteVorlageClick);
    connect(ok, &QPushButton::clicked, this, &TENVSelectF::BBOkClick);
    connect(close, &QPushButton::clicked, this, &TENVSelectF::BBCloseClick);
    connect(cancel, &QPushButton::clicked, this, &TENVSelectF::BBCancelClick);
    connect(standard, &QPushButton::clicked, this, &TENVSelectF::SPUmschlagStandardClick);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(210); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { ShowHelpContext(210); });

    auto* links = new QVBoxLayout;
    const ui::Rulers lineale = ui::AddRulers(*m_vorschau, 1);
    m_linealOben = lineale.top;
    m_linealLinks = lineale.left;
    m_linealOben->setCaption(QStringLiteral("L\u00c4NGE"));
    m_linealLinks->setCaption(QStringLiteral("H\u00d6HE"));
    links->addLayout(lineale.layout);
    links->addWidget(PageControl2);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(PageControl1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(SPVorschau);
    knoepfe->addWidget(SPPrint);
    knoepfe->addWidget(standard);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(close);
    knoepfe->addWidget(cancel);
    knoepfe->addWidget(help);
    rechts->addLayout(knoepfe);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(links);
    layout->addLayout(rechts, 1);

    // Creating and showing
    FillVorlagen();
    FillAbsender();
    // The three boxes must be set before the format is applied below: ApplyFormat reads them to
    // choose between stored and automatic positions.
    ChBoxAbsPos->setChecked(ENVPos.Absender.Lock);
    ChBoxEmpPos->setChecked(ENVPos.Empfaenger.Lock);
    ChBoxZusPos->setChecked(ENVPos.Zusatz.Lock);
    // An index outside the format list falls back to kUmschlagDL, as it is used to index the table
    // below.
    int format = ENVPos.FormatIndex < 0 || ENVPos.FormatIndex >= kUmschlagFormate ? kUmschlagDL : ENVPos.FormatIndex;
    LBFormat->setCurrentRow(format);
    // With saved settings the held positions survive, and only the free format takes its size from
    // ENVPos. Otherwise LBFormatClick starts the format afresh, which unticks the position boxes
    // and sets automatic positions.
    if (Optionen.SaveENVSettings && ENVPos.Width > 0 && ENVPos.Height > 0) {
        ApplyFormat(format == 0 ? ENVPos.Width : UmschlagFormate()[std::size_t(format)].breite,
                    format == 0 ? ENVPos.Height : UmschlagFormate()[std::size_t(format)].hoehe, format == 0);
    } else {
        LBFormatClick(format);
    }
    PageControl2->setCurrentIndex(ENVPos.VorlageAktiv ? 1 : 0);
    ChBoxAbsender->setChecked(ENVPos.PrintAbsender);
    ChBoxBriefmarke->setChecked(ENVPos.Briefmarke);
    ChBoxEmpText->setChecked(ENVPos.EmpfaengerTextHalten);
    ChBoxZusText->setChecked(ENVPos.ZusatztextHalten);
    (ENVPos.Vorschau ? SPVorschau : SPPrint)->setChecked(true);
    SetMemoZeilen(*MemoAbsender, QStringList(ENVPos.AbsenderZeile.begin(), ENVPos.AbsenderZeile.begin() + 5));
    // The last extra text and recipient are stored whenever the setup is confirmed, but they come
    // back into the memos only if the user asked to keep them.
    if (ENVPos.ZusatztextHalten)
        SetMemoZeilen(*MemoZusatz, QStringList(ENVPos.Zusatzzeile.begin(), ENVPos.Zusatzzeile.end()));
    if (ENVPos.EmpfaengerTextHalten)
        SetMemoZeilen(*MemoEmpfaenger, QStringList(ENVPos.EmpfaengerZeile.begin(), ENVPos.EmpfaengerZeile.end()));
    (ENVTextQuelle ? RBEmpText : RBEmpDB)->setChecked(true);
    // Opening the setup withdraws an earlier print request; BBOkClick alone sets it again.
    ENVPos.Drucken = false;
    PageControl1->setCurrentIndex(0);
    setToolTipDuration(Optionen.ShowHint ? -1 : 0);
    Neuzeichnen();
}

// In a series each envelope takes its address from the database, so the text field and what
// belongs to it are disabled. The source is switched first; afterwards the user could no longer
// change it. BBOkClick passes the disabled state on to DruckQuelleFragen.
void TENVSelectF::SetSerienModus(bool serie)
{
    m_serie = serie;
    if (serie)
        RBEmpDB->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{MemoEmpfaenger, ChBoxEmpText, RBEmpDB, RBEmpText, SPAktAdr,
                                                      SPEmpfaengerClear, SPOpenText, SPSaveText})
        w->setEnabled(!serie);
}

QSize TENVSelectF::Groesse() const
{
    return QSize(SPEBreite->value(), SPEHoehe->value());
}

QPoint TENVSelectF::AbsenderPos() const { return QPoint(m_pos[0]->Wert(), m_pos[1]->Wert()); }
QPoint TENVSelectF::EmpfaengerPos() const { return QPoint(m_pos[2]->Wert(), m_pos[3]->Wert()); }
QPoint TENVSelectF::ZusatzPos() const { return QPoint(m_pos[4]->Wert(), m_pos[5]->Wert()); }

// Makes w by h the current envelope size and brings all that depends on it into line. editierbar
// is true for the free format and for templates, false for a listed format.
void TENVSelectF::ApplyFormat(int w, int h, bool editierbar)
{
    // Without the blockers each setValue would call this function again, the first time with the
    // new width and still the old height.
    const QSignalBlocker b1(SPEBreite), b2(SPEHoehe);
    SPEBreite->setValue(w);
    SPEHoehe->setValue(h);
    SPEBreite->setReadOnly(!editierbar);
    SPEHoehe->setReadOnly(!editierbar);
    // Read back because a spin box limits what it is given; the calculations below must use the
    // size that is really shown.
    w = SPEBreite->value();
    h = SPEHoehe->value();
    const TUmschlagAuto a = UmschlagAutomatik(w, h);
    // Written straight into ENVPos, so the sizes replace those chosen in the font dialog.
    // LoadVorlage switches the option off for its call.
    if (Optionen.ENVFontAutoSize) {
        ENVPos.Absender.FontSize = a.fontAbsender;
        ENVPos.Empfaenger.FontSize = a.fontEmpfaenger;
        ENVPos.Zusatz.FontSize = a.fontZusatz;
    }
    m_vorschau->groesse = QSize(w, h);
    m_vorschau->setFixedSize(w + 1, h + 1);
    m_linealOben->setLengthMm(w);
    m_linealLinks->setLengthMm(h);
    auto setze = [&](int i, const TEnvAdrPos& p, QCheckBox* halten, QPoint automatisch) {
        // A held block keeps its stored place, so Top 27 in ENVPos shows as 37. A block that is
        // not held moves to the automatic position for the new size.
        const QPoint pos = halten->isChecked() ? QPoint(p.Left + kVersatz, p.Top + kVersatz) : automatisch;
        m_pos[i]->SetWert(pos.x());
        m_pos[i + 1]->SetWert(pos.y());
    };
    setze(0, ENVPos.Absender, ChBoxAbsPos, a.absender);
    setze(2, ENVPos.Empfaenger, ChBoxEmpPos, a.empfaenger);
    setze(4, ENVPos.Zusatz, ChBoxZusPos, a.zusatz);
    TENVGraphic& g = ENVPos.Grafik;
    // Picture distances and size stay at least 20 mm below the envelope's: at 220 by 110 the
    // limits are 200 and 90. Values are only ever lowered, so going back to a larger format does
    // not restore them.
    g.Left = std::min(g.Left, w - 20);
    g.Right = std::min(g.Right, w - 20);
    g.Width = std::min(g.Width, w - 20);
    g.Top = std::min(g.Top, h - 20);
    g.Bottom = std::min(g.Bottom, h - 20);
    g.Height = std::min(g.Height, h - 20);
    Neuzeichnen();
}

// Starts a format afresh. The position boxes have to be unticked before ApplyFormat runs, or it
// would put the old positions into the new format. An index outside the list is ignored.
void TENVSelectF::LBFormatClick(int index)
{
    if (index < 0 || index >= kUmschlagFormate)
        return;
    LBFormat->setCurrentRow(index);
    ChBoxAbsPos->setChecked(false);
    ChBoxEmpPos->setChecked(false);
    ChBoxZusPos->setChecked(false);
    ENVPos.VorlageAktiv = false;
    // Format and template exclude each other, so the choice in the other list and its delete
    // button are reset.
    LBVorlagen->clearSelection();
    BBDeleteVorlage->setEnabled(false);
    // The free format begins with the size shown last and opens the boxes for editing; a listed
    // one sets its own size and locks them.
    if (index == 0)
        ApplyFormat(SPEBreite->value(), SPEHoehe->value(), true);
    else
        ApplyFormat(UmschlagFormate()[std::size_t(index)].breite, UmschlagFormate()[std::size_t(index)].hoehe, false);
}

void TENVSelectF::SPUmschlagStandardClick()
{
    // LBFormatClick unticks the position boxes, so these two are remembered. They are ticked again
    // only after the format has been applied, which leaves the automatic positions in the fields.
    const bool empf = ChBoxEmpPos->isChecked(), zus = ChBoxZusPos->isChecked();
    SetENVFontDefaults();
    LBFormatClick(kUmschlagDL);
    ChBoxEmpPos->setChecked(empf);
    ChBoxZusPos->setChecked(zus);
}

// Copies positions, check boxes and texts into the preview and asks for a repaint. Whatever
// changes one of these has to end here, as the preview does not watch the widgets itself.
void TENVSelectF::Neuzeichnen()
{
    m_vorschau->absender = AbsenderPos();
    m_vorschau->empfaenger = EmpfaengerPos();
    m_vorschau->zusatz = ZusatzPos();
    m_vorschau->absenderDrucken = ChBoxAbsender && ChBoxAbsender->isChecked();
    m_vorschau->briefmarke = ChBoxBriefmarke && ChBoxBriefmarke->isChecked();
    if (MemoAbsender)
        m_vorschau->absenderZeilen = MemoZeilen(*MemoAbsender, 5);
    // The preview has room for one line of extra text, so the part before the first line break is
    // taken.
    if (MemoZusatz)
        m_vorschau->zusatzText = MemoZusatz->toPlainText().section(QLatin1Char('\n'), 0, 0);
    m_vorschau->update();
}

// The dialog works directly on the block in ENVPos, so a new font counts at once and StoreSettings
// need not collect it. Cancelling the setup takes it back through m_kopie.
void TENVSelectF::FontWaehlen(TEnvAdrPos& block, int min, int max)
{
    DruckFontDialog(this, block.FontName, block.FontStyle, block.FontSize, &block.FontColor, min, max);
}

void TENVSelectF::FillAbsender()
{
    CBAbsender->clear();
    // An address is kept as one string with '>' between its lines: \"A>B\" is shown as \"A, B\".
    // The list entry itself stays unchanged because a copy is edited.
    for (const QString& e : Listen.AbsendeAdressenListe)
        CBAbsender->addItem(QString(e).replace(QLatin1Char('>'), QStringLiteral(", ")));
}

void TENVSelectF::FillVorlagen()
{
    LBVorlagen->clear();
    // QDir takes an empty path as the current directory, so without a database folder the list
    // stays empty.
    if (!DBPath.isEmpty())
        LBVorlagen->addItems(QDir(DBPath).entryList({QStringLiteral("*.env"), QStringLiteral("*.ENV")}, QDir::Files,
                                                    QDir::Name | QDir::IgnoreCase));
    // A rebuilt list has no selected template, so there is nothing to delete.
    BBDeleteVorlage->setEnabled(false);
}

void TENVSelectF::SPAktAdrClick()
{
    SetMemoZeilen(*MemoEmpfaenger, AktuellePostAnschrift());
}

// The print and close buttons check all six fields before they call this, so that the numbers read
// here are valid ones.
void TENVSelectF::StorePositions()
{
    // Kept 10 mm less: millimetres from the report's origin.
    ENVPos.Absender.Left = AbsenderPos().x() - kVersatz;
    ENVPos.Absender.Top = AbsenderPos().y() - kVersatz;
    ENVPos.Empfaenger.Left = EmpfaengerPos().x() - kVersatz;
    ENVPos.Empfaenger.Top = EmpfaengerPos().y() - kVersatz;
    ENVPos.Zusatz.Left = ZusatzPos().x() - kVersatz;
    ENVPos.Zusatz.Top = ZusatzPos().y() - kVersatz;
}

// Collects everything but positions and fonts from the widgets. MemoZeilen delivers exactly the
// number of lines asked for, which is why the loops can index without a check.
void TENVSelectF::StoreSettings()
{
    ENVPos.Absender.Lock = ChBoxAbsPos->isChecked();
    ENVPos.Empfaenger.Lock = ChBoxEmpPos->isChecked();
    ENVPos.Zusatz.Lock = ChBoxZusPos->isChecked();
    const QStringList abs = MemoZeilen(*MemoAbsender, 5);
    for (int i = 0; i < 5; ++i)
        ENVPos.AbsenderZeile[std::size_t(i)] = abs[i];
    const QStringList emp = MemoZeilen(*MemoEmpfaenger, 7);
    for (int i = 0; i < 7; ++i)
        ENVPos.EmpfaengerZeile[std::size_t(i)] = emp[i];
    const QStringList zus = MemoZeilen(*MemoZusatz, 2);
    // Stored whether or not the text is to be kept, because the report prints from these lines;
    // the keep box matters only when the setup is opened the next time.
    ENVPos.Zusatzzeile = {zus[0], zus[1]};
    ENVPos.PrintAbsender = ChBoxAbsender->isChecked();
    ENVPos.EmpfaengerTextHalten = ChBoxEmpText->isChecked();
    ENVPos.ZusatztextHalten = ChBoxZusText->isChecked();
    ENVPos.Briefmarke = ChBoxBriefmarke->isChecked();
    ENVTextQuelle = RBEmpText->isChecked();
    ENVPos.Width = SPEBreite->value();
    ENVPos.Height = SPEHoehe->value();
    ENVPos.FormatIndex = LBFormat->currentRow();
    ENVPos.Vorschau = SPVorschau->isChecked();
}

void TENVSelectF::BBOkClick()
{
    // Stops at the first field without a valid number; Pruefen has then shown the message and set
    // the focus there. Nothing has been stored up to that point.
    for (TPosEdit* p : m_pos)
        if (!p->Pruefen())
            return;
    // The answer may differ from the button that is set. The button is changed to match before
    // StoreSettings reads it, and a cancelled question leaves the settings untouched.
    const std::optional<bool> text =
        DruckQuelleFragen(MemoEmpfaenger->isEnabled(), !MemoEmpfaenger->toPlainText().trimmed().isEmpty(),
                          RBEmpText->isChecked(), QStringLiteral("Empf\u00e4ngertextfeld"));
    if (!text)
        return;
    (*text ? RBEmpText : RBEmpDB)->setChecked(true);
    // Must be set before the last call: PrintENV returns at once without it, whether it runs from
    // here or from the main window after closing.
    ENVPos.Drucken = true;
    StorePositions();
    StoreSettings();
    DruckenOderSchliessen(*this, Optionen.CloseENVBeforePrint, m_drucken);
}

// Keeps the settings without printing; the request is withdrawn in case the print button was used
// earlier while the dialog stayed open.
void TENVSelectF::BBCloseClick()
{
    for (TPosEdit* p : m_pos)
        if (!p->Pruefen())
            return;
    ENVPos.Drucken = false;
    StorePositions();
    StoreSettings();
    accept();
}

void TENVSelectF::BBCancelClick()
{
    reject();
}

// Esc and the window's close button also end in reject, so restoring the copy here covers them as
// well as the cancel button. Fonts, templates and format changes made since opening are undone in
// ENVPos.
void TENVSelectF::reject()
{
    ENVPos = m_kopie;
    ENVPos.Drucken = false;
    QDialog::reject();
}

void TENVSelectF::BBSaveVorlageClick()
{
    QString datei = ui::dialogs().saveFileName(this, QStringLiteral("Umschlagvorlage speichern unter"), DBPath,
                                               QStringLiteral("Umschlagvorlagen (*.env)"));
    if (datei.isEmpty())
        return;
    // A name without a suffix gets one, so \"Brief\" becomes \"Brief.env\" and FillVorlagen can
    // find it. A suffix typed by the user is kept.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".env");
    // StorePositions and StoreSettings write to ENVPos only. After the second swap pos holds what
    // the dialog shows, and ENVPos has its former values again, so saving a template does not
    // confirm the setup.
    TENVPos pos = ENVPos;
    std::swap(pos, ENVPos);
    StorePositions();
    StoreSettings();
    std::swap(pos, ENVPos);
    QString fehler;
    if (!SaveENVVorlage(datei, pos, &fehler))
        ui::MessageDlg(QStringLiteral("Die Umschlagvorlage ") + QFileInfo(datei).fileName() +
                           QStringLiteral(" konnte nicht gespeichert werden.\r") + fehler,
                       ui::MsgKind::Error, ui::BtnOk);
    FillVorlagen();
}

// Reads the template into ENVPos and then shows it. The position boxes are ticked before
// ApplyFormat runs, so that it takes the template's positions and not the automatic ones.
void TENVSelectF::LoadVorlage(const QString& datei)
{
    LoadENVVorlage(datei, ENVPos);
    ENVPos.VorlageAktiv = true;
    // Selecting the row by program does not send itemClicked, so LBFormatClick does not run and
    // the ticks and positions are not reset.
    LBFormat->setCurrentRow(0);
    ChBoxAbsPos->setChecked(true);
    ChBoxEmpPos->setChecked(true);
    ChBoxZusPos->setChecked(true);
    ChBoxAbsender->setChecked(ENVPos.PrintAbsender);
    ChBoxBriefmarke->setChecked(ENVPos.Briefmarke);
    const bool autoSize = Optionen.ENVFontAutoSize;
    Optionen.ENVFontAutoSize = false; // the template's fonts win
    ApplyFormat(ENVPos.Width, ENVPos.Height, true);
    // The option belongs to the whole program, so the user's choice is put back as soon as the
    // size is applied.
    Optionen.ENVFontAutoSize = autoSize;
}

void TENVSelectF::BBDeleteVorlageClick()
{
    QListWidgetItem* it = LBVorlagen->currentItem();
    // clearSelection leaves the current item in place, so after a change to a listed format the
    // selection must be tested too.
    if (!it || !it->isSelected())
        return;
    // Copied, because FillVorlagen clears the list and deletes the item.
    const QString name = it->text();
    // Any answer other than Yes, closing the box included, keeps the file.
    if (ui::MessageDlg(QStringLiteral("Umschlagvorlage  ") + name.toUpper() + QStringLiteral("  wirklich l\u00f6schen?"),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes)
        return;
    if (!QFile::remove(QDir(DBPath).filePath(name)))
        ReportFehlercode(2120, QStringLiteral("Umschlagvorlage ") + name + QStringLiteral("konnte nicht gel\u00f6scht werden."),
                         Report::Box);
    // Read again from the folder in either case, so a file that could not be deleted stays in the
    // list.
    FillVorlagen();
}
