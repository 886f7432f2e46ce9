/*
 * Drives the envelope, label and list setup dialogs without a user: it sets widgets found by
 * object name, calls the click handlers and checks what reaches the globals ETKPos, ENVPos,
 * ListPos and PrintInt. The fixture resets these shared globals, a test then sets its start
 * values, and the dialog built next picks them up. Message boxes and file dialogs take their
 * answers from m_script, so an answer has to be queued before the call that opens the box.
 * Printing is replaced by a callback that counts or lays out a report.
 */
#include "output/ENVSelectForm.h"
#include "output/ETKSelectForm.h"
#include "output/ListSelectForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "core/KR1Cfg.h"
#include "core/ListenUFelder.h"
#include "output/ENVForm.h"
#include "platform/ui/Ruler.h"
#include "tests/support/TestSupport.h"

namespace {

class SetupTest : public ::testing::Test {
protected:
    // ResetGlobals has to come before the assignments, or it would wipe them. If the ASSERT fails,
    // googletest skips the test body, so no test runs without a valid folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        SetETKFontDefaults();
        SetENVFontDefaults();
        Optionen.ETKFontAutoSize = true;
        Optionen.ENVFontAutoSize = true;
        Optionen.SaveENVSettings = true;
        ETKPos.FormatIndex = 4;
        ENVPos.FormatIndex = -1;
        ENVPos.Width = 220;
        ENVPos.Height = 110;
    }
    template <class T>
    T* kind(QWidget& w, const char* name)
    {
        // findChild searches the whole widget tree and gives null if either the name or the type
        // differs. The EXPECT names the widget but does not stop the test, so a caller that uses
        // the null pointer crashes right after that message.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    TestRoots m_roots;
    TestDialogs m_script;
};

} // namespace

TEST_F(SetupTest, LabelSheetCellsStartCellAndAltKeys)
{
    TETKSelectF f;
    f.ApplyFormat(2); // 4 x 10
    EXPECT_EQ(f.ZellenAnzahl(), 40);
    auto* c1 = kind<QPushButton>(f, "Panel00");
    // Panel names count from 00 and captions from 1, so Panel10 reads 11. Cells run down the
    // columns: with 10 rows, index 10 is row 0 of the second column, hence the same y and a larger
    // x.
    auto* c11 = kind<QPushButton>(f, "Panel10");
    EXPECT_EQ(c11->text(), QStringLiteral("11"));
    EXPECT_EQ(c11->y(), c1->y()); // tops column 2
    EXPECT_GT(c11->x(), c1->x());
    EXPECT_EQ(ETKPos.Fontsize, 7); // four columns
    EXPECT_EQ(ETKPos.AbsFontsize, 5);

    c11->click();
    EXPECT_EQ(f.StartIndex(), 10);
    f.ApplyFormat(4); // another format: back to the first cell
    EXPECT_EQ(f.StartIndex(), 0);
    // Format 4 has 24 cells, so Panel24 is the first one too many; it still exists and is only
    // hidden. isVisibleTo is needed because the form is never shown, and isVisible would be false
    // in any case.
    EXPECT_FALSE(kind<QPushButton>(f, "Panel24")->isVisibleTo(&f));
    QKeyEvent links(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    QApplication::sendEvent(&f, &links);
    EXPECT_EQ(f.StartIndex(), 23); // from the first to the last
    QKeyEvent rechts(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
    QApplication::sendEvent(&f, &rechts);
    EXPECT_EQ(f.StartIndex(), 0);
}

TEST_F(SetupTest, LabelPrintAsksAboutTheTextAndCancelRestores)
{
    ETKPos.Absender = QStringLiteral("vorher");
    int gedruckt = 0;
    {
        TETKSelectF f;
        f.SetDruckFunktion([&] { ++gedruckt; });
        kind<QPlainTextEdit>(f, "MemoEmpfaenger")->setPlainText(QStringLiteral("Frau A\nWeg 1\n\n"));
        kind<QSpinBox>(f, "SPEditCount")->setValue(5);
        kind<QPushButton>(f, "Panel07")->click();
        m_script.answer(ui::mrYes);
        f.BBOkClick();
        EXPECT_TRUE(m_script.asked().back().text.startsWith(QStringLiteral("Sie haben im Empf\u00e4nger- / Etikettentextfeld")));
        EXPECT_EQ(gedruckt, 1);
        EXPECT_TRUE(ETKPos.Drucken);
        EXPECT_EQ(ETKPos.Quelle, 1);
        EXPECT_EQ(ETKPos.Anzahl, 5);
        EXPECT_EQ(ETKPos.StartIndex, 7);
        EXPECT_EQ(ETKPos.Zeile[1], QStringLiteral("Weg 1"));
        EXPECT_EQ(ETKPos.FormatText, QString::fromUtf8(EtikettFormate()[4].text));
        // Cancel works even after OK has printed: Drucken and Quelle, just checked as true and 1,
        // return to their values from before the dialog. The checks follow the closing brace, so
        // they also cover what the destructor does.
        f.BBCancelClick();
    }
    EXPECT_FALSE(ETKPos.Drucken);
    EXPECT_EQ(ETKPos.Quelle, 0);
    EXPECT_EQ(ETKPos.Absender, QStringLiteral("vorher"));

    TETKSelectF serie;
    serie.SetSerienModus(true);
    EXPECT_FALSE(kind<QPlainTextEdit>(serie, "MemoEmpfaenger")->isEnabled());
    EXPECT_FALSE(kind<QSpinBox>(serie, "SPEditCount")->isEnabled());
    EXPECT_FALSE(kind<QGroupBox>(serie, "RGPar")->isEnabled());
}

TEST_F(SetupTest, SetupCaptions)
{
    // One address takes the singular and adds the name, zero takes the plural. Outside a series
    // the label caption has no count, while the envelope caption still shows the name. The runs of
    // spaces are part of the expected text.
    EXPECT_EQ(ETKSetupCaption(true, 1, QStringLiteral("MEIER Anna")),
              QStringLiteral(" Etiketten-Setup:  Seriendruck   (1 Adresse - MEIER Anna)"));
    EXPECT_EQ(ETKSetupCaption(true, 0, QString()), QStringLiteral(" Etiketten-Setup:  Seriendruck   (0 Adressen)"));
    EXPECT_EQ(ETKSetupCaption(false, 1, QString()), QStringLiteral(" Etiketten-Setup:  Einzel- / Mehrfachdruck"));
    EXPECT_EQ(ENVSetupCaption(true, 25, QString()), QStringLiteral(" Umschlag-Setup:  Seriendruck    (25 Adressen)"));
    EXPECT_EQ(ENVSetupCaption(false, 1, QStringLiteral("X")), QStringLiteral(" Umschlag-Setup:  Einzeldruck   (X)"));
}

TEST_F(SetupTest, EnvelopeFormatsAndPositionFields)
{
    TENVSelectF f;
    EXPECT_EQ(f.Groesse(), QSize(220, 110));
    f.LBFormatClick(4); // C6
    EXPECT_EQ(f.ZusatzPos(), QPoint(8, 68));
    EXPECT_EQ(ENVPos.Zusatz.FontSize, 8);
    EXPECT_TRUE(kind<QSpinBox>(f, "SPEBreite")->isReadOnly());

    auto* top = kind<TPosEdit>(f, "SEZusTop");
    // Two steps down from 61 end at 60 and not at 59. A typed 10 is still accepted below, so that
    // stop holds for stepping and not for typing.
    top->SetWert(61);
    top->Spin(-1);
    top->Spin(-1);
    EXPECT_EQ(top->Wert(), 60);
    top->setText(QStringLiteral("10"));
    EXPECT_TRUE(top->Pruefen());
    EXPECT_EQ(top->Wert(), 10);

    auto* empLeft = kind<TPosEdit>(f, "SEEmpLeft");
    empLeft->setText(QStringLiteral("x"));
    m_script.answer(ui::mrOk);
    EXPECT_FALSE(empLeft->Pruefen());
    EXPECT_EQ(m_script.asked().back().text,
              QStringLiteral("Fehlercode <2060>: Das eingegebene Zeichen ist keine g\u00fcltige Zahl"));
}

TEST_F(SetupTest, SetupPreviewsHaveRulersAndTheEnvelopeBlocksOpenTheirPage)
{
    ENVPos.Briefmarke = true;
    TENVSelectF f;
    f.show();
    f.LBFormatClick(4); // C6, 162 x 114
    auto* vorschau = kind<QWidget>(f, "PanelUmschlag");
    auto* oben = kind<ui::Ruler>(f, "LinealOben");
    auto* links = kind<ui::Ruler>(f, "LinealLinks");
    // 0 mm at the envelope's corner, ticks to its edges, a number every 100 mm.
    EXPECT_EQ(oben->mapTo(&f, QPoint(0, 0)).x(), vorschau->mapTo(&f, QPoint(0, 0)).x());
    EXPECT_EQ(links->mapTo(&f, QPoint(0, 0)).y(), vorschau->mapTo(&f, QPoint(0, 0)).y());
    // Ticks stand 10 mm apart and end at the last one inside the edge: a width of 162 gives 160, a
    // height of 114 gives 110. Tick 10 is therefore the one at 100 mm, which carries a number.
    EXPECT_DOUBLE_EQ(oben->ticks().back().mm, 160);
    EXPECT_DOUBLE_EQ(links->ticks().back().mm, 110);
    EXPECT_TRUE(oben->ticks()[10].number);
    f.LBFormatClick(1); // C4, 324 x 229
    EXPECT_DOUBLE_EQ(oben->ticks().back().mm, 320);

    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    // The points are worked out after the switch to C4, so they fit the format on screen. Small
    // offsets land inside a block instead of on its corner, and the stamp mark is measured from
    // the right edge, 324 - 30 = 294. The sender comes last, so page 0 has to be reached from page
    // 2.
    const struct {
        const char* name;
        QPoint punkt;
        int seite;
    } klicks[] = {{"recipient", f.EmpfaengerPos() + QPoint(4, 10), 1},
                  {"stamp mark", QPoint(f.Groesse().width() - 30, 25), 2},
                  {"sender", f.AbsenderPos() + QPoint(4, 5), 0}};
    for (const auto& k : klicks) {
        SCOPED_TRACE(k.name);
        QTest::mouseClick(vorschau, Qt::LeftButton, {}, k.punkt);
        EXPECT_EQ(seiten->currentIndex(), k.seite);
    }
    // A double click opens the block's font, colour included.
    m_script.onModal(QStringLiteral("FontDialog"), [&](QDialog& d) {
        // The colour dialog opens from inside the font dialog, so its handler has to be in place
        // before the click on BBFontColor.
        m_script.onModal(QStringLiteral("ColorDialog"), [](QDialog& c) {
            static_cast<QColorDialog&>(c).setCurrentColor(QColor(0, 0, 255));
            c.accept();
        });
        d.findChild<QPushButton*>(QStringLiteral("BBFontColor"))->click();
        d.accept();
    });
    QTest::mouseDClick(vorschau, Qt::LeftButton, {}, f.ZusatzPos() + QPoint(4, 6));
    EXPECT_EQ(ENVPos.Zusatz.FontColor, 0xFF0000); // stored as 0x00BBGGRR

    // The label sheet's rulers run a little past the A4 sheet.
    TETKSelectF g;
    g.show();
    EXPECT_DOUBLE_EQ(kind<ui::Ruler>(g, "LinealOben")->ticks().back().mm, 220);
    EXPECT_DOUBLE_EQ(kind<ui::Ruler>(g, "LinealLinks")->ticks().back().mm, 310);

    // The list's page follows the format.
    SetFelderDefault(FelderListe);
    BuildDatumsFeldListe();
    int suchJahr = 2030;
    TListSelectF l(suchJahr, -1);
    kind<QRadioButton>(l, "RBA5")->setChecked(true);
    // A5 lies on its side at one unit per millimetre, 148 high, so its last tick is 140; A4 is 297
    // high and ends at 290.
    EXPECT_EQ(kind<QWidget>(l, "PanelSeite")->size(), QSize(210, 148));
    EXPECT_DOUBLE_EQ(kind<ui::Ruler>(l, "LinealLinks")->ticks().back().mm, 140);
    kind<QRadioButton>(l, "RBA4")->setChecked(true);
    EXPECT_DOUBLE_EQ(kind<ui::Ruler>(l, "LinealLinks")->ticks().back().mm, 290);
}

TEST_F(SetupTest, EnvelopeWithoutSavedSettingsOpensInDL)
{
    Optionen.SaveENVSettings = false;
    ENVPos.FormatIndex = 4;
    ENVPos.Width = 162;
    ENVPos.Empfaenger.Lock = true;
    ENVPos.Empfaenger.Left = 30;
    TENVSelectF f;
    // SetUp left Height at 110, so the 114 comes from format 4 and not from ENVPos.
    EXPECT_EQ(f.Groesse(), QSize(162, 114));
    TENVSelectF g(nullptr);
    ENVPos.FormatIndex = -1;
    TENVSelectF h;
    EXPECT_EQ(h.Groesse(), QSize(220, 110));
    // The 40 is the stored Left of 30 plus the 10 between a stored and a shown recipient position;
    // the next test has the same step from 110 to 120.
    EXPECT_EQ(h.EmpfaengerPos(), QPoint(120, 55)); // automatic, not the kept 40
}

TEST_F(SetupTest, EnvelopePrintingTwiceDoesNotDriftAndCancelUndoes)
{
    ENVPos.Empfaenger.Lock = true;
    ENVPos.Empfaenger.Left = 110;
    ENVPos.Empfaenger.Top = 45;
    const TENVPos vorher = ENVPos;
    QList<double> links;
    {
        TENVSelectF f;
        EXPECT_EQ(f.EmpfaengerPos(), QPoint(120, 55));
        // The callback lays out the report from the live ENVPos and notes where the recipient's
        // first line lands. A stored 110 prints at 120; if OK wrote the shown value back, the
        // second print would land at 130.
        f.SetDruckFunktion([&] {
            report::Report r = BuildENVReport(ENVPos, false, 1, [] { return QStringList{QStringLiteral("Name")}; }, {});
            const report::PageModel m = report::Layout(r);
            links << m.find(r, QStringLiteral("QRLaEm0")).at(0).second.mm.left();
        });
        f.BBOkClick();
        f.BBOkClick();
        EXPECT_EQ(links, (QList<double>{120, 120}));
        EXPECT_EQ(ENVPos.Empfaenger.Left, 110);
        f.BBCancelClick();
    }
    EXPECT_EQ(ENVPos.Empfaenger.Left, vorher.Empfaenger.Left);
    EXPECT_FALSE(ENVPos.Drucken);
}

TEST_F(SetupTest, EnvelopeTemplateRoundTripAndSaveFailure)
{
    TENVSelectF f;
    // The file holds the shown value 120, while ENVPos stores 110 for the same place, so loading
    // has to convert back.
    kind<TPosEdit>(f, "SEEmpLeft")->SetWert(120);
    const QString datei = QDir(DBPath).filePath(QStringLiteral("brief.env"));
    m_script.answerText(datei);
    f.BBSaveVorlageClick();
    ASSERT_TRUE(QFile::exists(datei));
    EXPECT_TRUE(QString::fromLatin1(ReadTestFile(datei)).contains(QStringLiteral("EmpfaengerLeft=120")));
    EXPECT_EQ(kind<QListWidget>(f, "LBVorlagen")->count(), 1);

    TENVSelectF g;
    g.LBFormatClick(4);
    g.LoadVorlage(datei);
    EXPECT_EQ(g.EmpfaengerPos().x(), 120);
    EXPECT_EQ(ENVPos.Empfaenger.Left, 110);
    EXPECT_TRUE(ENVPos.VorlageAktiv);
    EXPECT_EQ(g.Groesse(), QSize(220, 110));

    // The folder fehlt is never created, so the write fails. Two dialogs follow each other: the
    // file dialog takes the text, the error message takes the Ok.
    m_script.answerText(QDir(DBPath).filePath(QStringLiteral("fehlt/brief.env")));
    m_script.answer(ui::mrOk);
    g.BBSaveVorlageClick();
    EXPECT_TRUE(m_script.asked().back().text.contains(QStringLiteral("konnte nicht gespeichert werden")));
}

TEST_F(SetupTest, EnvelopeSerialModeLocksTheRecipientText)
{
    TENVSelectF f;
    f.SetSerienModus(true);
    EXPECT_FALSE(kind<QPlainTextEdit>(f, "MemoEmpfaenger")->isEnabled());
    EXPECT_TRUE(kind<QRadioButton>(f, "RBEmpDB")->isChecked());
    EXPECT_FALSE(kind<QRadioButton>(f, "RBEmpText")->isEnabled());
}

// Pictures of the setups for the documentation: written only when
// MIRVELO_SCREENSHOTS names a folder.
TEST_F(SetupTest, Screenshots)
{
    const QString ordner = qEnvironmentVariable("MIRVELO_SCREENSHOTS");
    if (ordner.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOTS not set";
    Listen.AbsendeAdressenListe = {QStringLiteral("Anna Muster>Lindenweg 4>53111 Bonn>>")};
    AbsendeDatensatz.Trennzeichen = QStringLiteral(" \u00b7 ");
    ENVPos.PrintAbsender = ETKPos.PrintAbsender = true;
    ENVPos.Briefmarke = true;
    ENVPos.AbsenderZeile = {QStringLiteral("Anna Muster"), QStringLiteral("Lindenweg 4"), QStringLiteral("53111 Bonn")};
    ETKPos.Absender = QStringLiteral("Anna Muster \u00b7 Lindenweg 4 \u00b7 53111 Bonn");
    TENVSelectF env;
    env.setWindowTitle(ENVSetupCaption(false, 1, QStringLiteral("BERG Bert")));
    env.show();
    env.adjustSize();
    // save returns false if the folder is missing, and it is not created here, so it has to exist
    // beforehand.
    EXPECT_TRUE(env.grab().save(ordner + QStringLiteral("/envelope-setup.png")));
    TETKSelectF etk;
    etk.setWindowTitle(ETKSetupCaption(true, 25, QString()));
    etk.ApplyFormat(2);
    etk.show();
    etk.adjustSize();
    EXPECT_TRUE(etk.grab().save(ordner + QStringLiteral("/label-setup.png")));
}

TEST_F(SetupTest, ListSetupStoresTheListCodeAndChecksTheYear)
{
    SetFelderDefault(FelderListe);
    BuildDatumsFeldListe();
    int suchJahr = 2030;
    TListSelectF f(suchJahr, -1);
    int gedruckt = 0;
    f.SetDruckFunktion([&] { ++gedruckt; });
    f.SetListenTyp(2);
    auto* art = kind<QComboBox>(f, "CBListenart");
    art->setCurrentIndex(0); // Geburtstag
    kind<QRadioButton>(f, "RBDatumJahr")->setChecked(true);
    f.BBOkClick();
    EXPECT_EQ(gedruckt, 1);
    // The choices end up as one code in PrintInt: type 2 with the first entry and RBDatumJahr
    // gives 30, type 0 with RBAdrOrt gives 2 further down.
    EXPECT_EQ(PrintInt, 30);
    EXPECT_EQ(ListPos.Datumsfeld, QStringLiteral("Geburtstag"));
    EXPECT_EQ(ListPos.ListSortFelder, GetDatumIntegerfeld(QStringLiteral("Geburtstag")));
    EXPECT_FALSE(ListPos.SortNachVorgabe);
    EXPECT_EQ(f.VorschauUeberschriften().first(), QStringLiteral("Jahrestagsliste"));

    // Name days: by the day in the year, no year to choose.
    art->setCurrentIndex(1);
    EXPECT_TRUE(kind<QRadioButton>(f, "RBDatumJahr")->isChecked());
    EXPECT_FALSE(kind<QRadioButton>(f, "RBDatumAllgemein")->isEnabled());

    auto* jahr = kind<QComboBox>(f, "CBJahr");
    // 2150 is a number but not an accepted year, and zwanzig is no number at all. Both make
    // JahrPruefen open a message and return false, so an Ok is queued before each call.
    jahr->setCurrentText(QStringLiteral("2150"));
    m_script.answer(ui::mrOk);
    EXPECT_FALSE(f.JahrPruefen());
    EXPECT_EQ(jahr->currentText(), QStringLiteral("2030")); // the year before stays
    jahr->setCurrentText(QStringLiteral("zwanzig"));
    m_script.answer(ui::mrOk);
    EXPECT_FALSE(f.JahrPruefen());
    EXPECT_TRUE(m_script.asked().back().text.startsWith(QStringLiteral("Fehlercode <4630>:")));

    f.SetListenTyp(0);
    kind<QRadioButton>(f, "RBAdrOrt")->setChecked(true);
    // Close stores the code and the sort field as OK does but leaves Drucken false, so the choices
    // are kept without asking for a print.
    f.BBCloseClick();
    EXPECT_EQ(PrintInt, 2);
    EXPECT_EQ(ListPos.ListSortFelder, QStringLiteral("ort"));
    EXPECT_FALSE(ListPos.Drucken);
    EXPECT_EQ(ListSetupCaption(1), QStringLiteral(" Listen-Setup   (1 Datensatz)"));
}
