/*
 * Checks the report designer: its file format, its window and the reports made from a design. A
 * design is a list of bands with elements placed in millimetres; the canvas shows it in pixels,
 * and the table shows the active band's elements as text. Most tests change the design through one
 * of these, by drag, key, click or cell text, and check that the design and the other view follow.
 * Others save a design and open it in a second designer, or turn it into a report over the print
 * query. Modal dialogs are answered by m_script, whose handlers have to be registered before the
 * call that opens the dialog.
 */
#include "output/QRDesignForm.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/DateCalc.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/ModulFenster.h"
#include "core/TerminListenU.h"
#include "output/DruckBefehle.h"
#include "output/EntwurfCanvas.h"
#include "platform/report/Render.h"
#include "tests/support/PdfLesen.h"
#include "tests/support/TestSupport.h"

namespace {

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        ASSERT_TRUE(InitProtokoll());
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        SetFelderDefault(FelderListe);
        m_krdb = std::make_unique<TKRDB>();
        for (const char* name : {"Adler", "Berg"}) {
            m_krdb->QMain.Append();
            m_krdb->QMain.FieldByName(QStringLiteral("Nachname")).SetText(QString::fromUtf8(name));
            AdrPostByUser = true;
            m_krdb->QMain.Post();
        }
        m_krdb->QPrint.Close();
        m_krdb->QPrint.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("ORDER BY nr")});
        m_krdb->QPrint.Open();
    }
    // Members are destroyed in reverse order, so m_krdb goes before m_roots gives up the folder
    // its tables lie in.
    TestRoots m_roots;
    TestDialogs m_script;
    std::unique_ptr<TKRDB> m_krdb;
};

} // namespace

TEST_F(DesignerTest, NewPlaceFieldSaveReopenAndPrintToPdf)
{
    const QString datei = QDir(DBPath).filePath(QStringLiteral("Report1.qr2"));
    {
        // The first designer lives only in this block, so what is checked on g below comes from
        // the file.
        TQRDesignF f;
        f.NeuerReport(datei);
        EXPECT_TRUE(f.Felder().contains(QStringLiteral("Nachname"), Qt::CaseInsensitive));
        // A new report starts with its detail band active, and AddElement places into the active
        // band. The 0 it returns is the element's index there.
        ASSERT_EQ(f.Entwurf().baender[std::size_t(f.AktivesBand())].kind, report::BandKind::Detail);
        EXPECT_EQ(f.AddElement(report::ElementKind::Field, QStringLiteral("Nachname")), 0);
        ASSERT_TRUE(f.Speichern());
    }
    EXPECT_TRUE(ReadTestFile(datei).startsWith("MIRVELO-REPORT 1"));
    TQRDesignF g;
    ASSERT_TRUE(g.OeffneReport(datei));
    const TReportEntwurf& e = g.Entwurf();
    // The title band is at 0 and the detail band at 1. The title's first text is the file name
    // without its extension.
    ASSERT_EQ(e.baender.size(), 3u);
    ASSERT_EQ(e.baender[1].elements.size(), 1u);
    EXPECT_EQ(e.baender[1].elements[0].text, QStringLiteral("Nachname"));
    EXPECT_EQ(e.baender[0].elements[0].text, QStringLiteral("Report1"));

    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    report::Report r = EntwurfReport(e, std::make_shared<report::DataSetRows>(m_krdb->QPrint));
    const report::PageModel m = report::Layout(r);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(report::WritePdf(r, m, pdf));
    const auto words = PdfWords(pdf);
    EXPECT_EQ(PdfFind(words, QStringLiteral("Adler")).size(), 1u);
    EXPECT_EQ(PdfFind(words, QStringLiteral("Berg")).size(), 1u);
}

TEST_F(DesignerTest, AnElementsFontAndColourComeFromTheFontDialogAndStay)
{
    const QString datei = QDir(DBPath).filePath(QStringLiteral("Farbe.qr2"));
    {
        TQRDesignF f;
        f.NeuerReport(datei);
        const int neu = f.AddElement(report::ElementKind::Field, QStringLiteral("Nachname"));
        // BBSchrift works on the element of the current row, so the row is chosen first. The font
        // dialog's answer has to be queued before the click that opens the dialog.
        f.findChild<QTableWidget*>(QStringLiteral("GridElemente"))->setCurrentCell(neu, 0);
        AnswerFontDialog(m_script, 14, true, QColor(0, 0, 255));
        f.findChild<QPushButton*>(QStringLiteral("BBSchrift"))->click();
        ASSERT_TRUE(f.Speichern());
    }
    TQRDesignF g;
    ASSERT_TRUE(g.OeffneReport(datei));
    const TEntwurfElement& el = g.Entwurf().baender[1].elements.at(0);
    EXPECT_EQ(el.fontSize, 14);
    EXPECT_EQ(IntToFontStyles(el.fontStyle), FontStyles(FontStyle::Bold));
    EXPECT_EQ(el.color, QColor(0, 0, 255));
    report::Report r = EntwurfReport(g.Entwurf(), std::make_shared<report::DataSetRows>(m_krdb->QPrint));
    EXPECT_EQ(r.bands[1].elements.at(0).color, QColor(0, 0, 255));

    // A design of the first format, without colours, reads with black text.
    QByteArray alt = ReadTestFile(datei);
    // The colour is a field of its own in the element's line, written as ;#0000ff. Cutting it out
    // gives a line without a colour, which still has to be accepted.
    alt.replace(";#0000ff", "");
    WriteTestFile(datei, alt);
    ASSERT_TRUE(g.OeffneReport(datei));
    EXPECT_EQ(g.Entwurf().baender[1].elements.at(0).color, QColor(Qt::black));
}

TEST_F(DesignerTest, ForeignAndDamagedFilesAreRefused)
{
    const QString fremd = QDir(DBPath).filePath(QStringLiteral("fremd.qr2"));
    QByteArray zufall;
    // A fixed pattern, so that each run sees the same bytes: 0, 239, 222 and so on. It does not
    // begin with the MIRVELO-REPORT signature.
    for (int i = 0; i < 4096; ++i)
        zufall.append(char((i * 7919) % 256));
    WriteTestFile(fremd, zufall);
    TQRDesignF f;
    // The refusal shows a message, so its answer has to be ready before the file is opened.
    m_script.answer(ui::mrOk);
    EXPECT_FALSE(f.OeffneReport(fremd));
    EXPECT_TRUE(m_script.asked().back().text.contains(QStringLiteral("kein Report dieses Programms")));

    QString fehler;
    // The first line is correct in each text, so the refusal has to come from the second: a query
    // text as data set, an element before any band, a band height that is no number, and a Skript
    // entry.
    const char* kaputt[] = {
        "MIRVELO-REPORT 1\r\nDatenmenge=SELECT * FROM x\r\n",
        "MIRVELO-REPORT 1\r\nElement=Text;a;0;0;1;1;Arial;10;0;x\r\n", // element without a band
        "MIRVELO-REPORT 1\r\nBand=Detail;abc\r\n",
        "MIRVELO-REPORT 1\r\nSkript=ShowMessage\r\n",
    };
    for (const char* k : kaputt) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(EntwurfAusText(QByteArray(k), &fehler).has_value());
        EXPECT_FALSE(fehler.isEmpty());
    }
    // A field the data lacks prints empty instead of failing.
    TReportEntwurf e = NeuerEntwurf(QStringLiteral("T"));
    e.baender[1].elements.push_back({report::ElementKind::Field, QStringLiteral("F"), QRectF(0, 0, 40, 5),
                                     QStringLiteral("GibtEsNicht")});
    const QString datei = QDir(DBPath).filePath(QStringLiteral("leer.qr2"));
    ASSERT_TRUE(SaveEntwurf(datei, e, &fehler));
    // The preview is closed as soon as it opens; the true returned below shows that the missing
    // field did not stop the output.
    m_script.onModal(QStringLiteral("ReportPreview"), [](QDialog& d) { d.reject(); });
    EXPECT_TRUE(DesignerDateiAusgeben(nullptr, datei, true));
}

TEST_F(DesignerTest, NewReportNeverOverwritesAnExistingFile)
{
    // Report1 is taken, so with nummer = 1 the search goes on to 2. The designer opens with
    // Report2, and nummer ends at 3, ready for the next new report.
    WriteTestFile(QDir(DBPath).filePath(QStringLiteral("Report1.qr2")), "MIRVELO-REPORT 1\r\n");
    int nummer = 1;
    QString gezeigt;
    m_script.onModal(QStringLiteral("TQRDesignF"), [&](QDialog& d) {
        gezeigt = static_cast<TQRDesignF&>(d).Datei();
        d.accept();
    });
    DesignerNeuerReport(nullptr, nummer);
    EXPECT_EQ(QFileInfo(gezeigt).fileName(), QStringLiteral("Report2.qr2"));
    EXPECT_EQ(nummer, 3);
    EXPECT_EQ(ReadTestFile(QDir(DBPath).filePath(QStringLiteral("Report1.qr2"))), QByteArray("MIRVELO-REPORT 1\r\n"));
}

namespace {

// Drags with the left button from one canvas point to another.
void Ziehen(TEntwurfCanvas* c, QPoint von, QPoint nach)
{
    // Points are pixels within the canvas. The stop half-way gives the canvas an intermediate
    // position to handle, while the tests expect the result of the whole distance and not a sum of
    // separately rounded steps.
    QTest::mousePress(c, Qt::LeftButton, {}, von);
    QTest::mouseMove(c, (von + nach) / 2);
    QTest::mouseMove(c, nach);
    QTest::mouseRelease(c, Qt::LeftButton, {}, nach);
}

QString Zelle(TQRDesignF& f, int row, int column)
{
    // Columns 2 to 5 hold left, top, width and height in millimetres. The cell has to exist, as
    // item returns a null pointer for an empty one.
    return f.findChild<QTableWidget*>(QStringLiteral("GridElemente"))->item(row, column)->text();
}

} // namespace

TEST_F(DesignerTest, DraggingAnElementMovesItByTheDraggedMillimetresAndTheDesignKeepsIt)
{
    const QString datei = QDir(DBPath).filePath(QStringLiteral("Ziehen.qr2"));
    TQRDesignF f;
    f.NeuerReport(datei);
    f.show();
    const int detail = 1;
    ASSERT_EQ(f.AddElementAt(detail, report::ElementKind::Field, QStringLiteral("Nachname"), QPointF(10, 0)), 0);
    auto* c = f.findChild<TEntwurfCanvas*>(QStringLiteral("EntwurfCanvas"));
    ASSERT_NE(c, nullptr);
    // Pixels per millimetre, which turns the distances of the test into mouse positions.
    const double s = c->Massstab();
    const QPoint start = c->ElementRect(detail, 0).center().toPoint();

    // 37 px right is 12.33 mm, snapped to 12.5; down by far more than the
    // 6 mm band allows keeps the element inside it (top 1 for a 5 mm height).
    Ziehen(c, start, start + QPoint(37, int(20 * s)));
    // A reference, not a copy, so it also shows the element after the undo at the end. Adding
    // elements to the band in between could make it invalid.
    const TEntwurfElement& e = f.Entwurf().baender[detail].elements[0];
    // Left is 10 + 12.5 = 22.5; top is the band's 6 mm less the element's height of 5.
    EXPECT_EQ(e.mm.topLeft(), QPointF(22.5, 1));
    EXPECT_EQ(Zelle(f, 0, 2), QStringLiteral("22.5"));
    EXPECT_EQ(Zelle(f, 0, 3), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(c->ElementRect(detail, 0).left() - c->BandRect(detail).left(), 22.5 * s);
    // Saved before the undo, so the file holds the moved position that g reads back, with the
    // unchanged size of 40 x 5 mm.
    ASSERT_TRUE(f.Speichern());
    TQRDesignF g;
    ASSERT_TRUE(g.OeffneReport(datei));
    EXPECT_EQ(g.Entwurf().baender[detail].elements[0].mm, QRectF(22.5, 1, 40, 5));

    // Ctrl+Z puts the last move back, in the table too.
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.mm.topLeft(), QPointF(10, 0));
    EXPECT_EQ(Zelle(f, 0, 2), QStringLiteral("10"));
}

TEST_F(DesignerTest, TableEditsMoveTheElementOnTheCanvas)
{
    TQRDesignF f;
    f.NeuerReport(QDir(DBPath).filePath(QStringLiteral("Tabelle.qr2")));
    f.show();
    const int neu = f.AddElement(report::ElementKind::Text, QStringLiteral("Hallo"));
    auto* c = f.findChild<TEntwurfCanvas*>(QStringLiteral("EntwurfCanvas"));
    auto* grid = f.findChild<QTableWidget*>(QStringLiteral("GridElemente"));
    EXPECT_EQ(c->AktivesElement(), neu);
    // Columns 2, 3 and 4 take left, top and width. The comma in 2,5 has to be read as a decimal
    // sign.
    grid->item(neu, 2)->setText(QStringLiteral("50"));
    grid->item(neu, 3)->setText(QStringLiteral("2,5"));
    grid->item(neu, 4)->setText(QStringLiteral("20"));
    const double s = c->Massstab();
    const QRectF band = c->BandRect(1);
    const QRectF r = c->ElementRect(1, neu);
    EXPECT_DOUBLE_EQ(r.left() - band.left(), 50 * s);
    EXPECT_DOUBLE_EQ(r.top() - band.top(), 2.5 * s);
    EXPECT_DOUBLE_EQ(r.width(), 20 * s);
    // Choosing a row selects its element on the canvas.
    grid->setCurrentCell(-1, -1);
    // Without a current row the canvas has no active element either, which it reports as -1.
    EXPECT_EQ(c->AktivesElement(), -1);
    grid->setCurrentCell(neu, 1);
    EXPECT_EQ(c->AktivesElement(), neu);

    // At 200 % the element lies twice as far from the band's edge.
    f.findChild<QComboBox*>(QStringLiteral("CBZoom"))->setCurrentIndex(4);
    EXPECT_DOUBLE_EQ(c->Massstab(), 2 * s);
    // s is still the scale from before the zoom, so 50 mm at 2 * s makes 100 * s.
    EXPECT_DOUBLE_EQ(c->ElementRect(1, neu).left() - c->BandRect(1).left(), 100 * s);
}

TEST_F(DesignerTest, HandleBandEdgeAndKeysResizeAndNudge)
{
    TQRDesignF f;
    f.NeuerReport(QDir(DBPath).filePath(QStringLiteral("Groesse.qr2")));
    f.show();
    const int detail = 1;
    f.AddElementAt(detail, report::ElementKind::Text, QStringLiteral("A"), QPointF(0, 0));
    auto* c = f.findChild<TEntwurfCanvas*>(QStringLiteral("EntwurfCanvas"));
    const double s = c->Massstab();
    const TEntwurfElement& e = f.Entwurf().baender[detail].elements[0];

    // The detail's lower edge: 6 mm + 10 mm.
    const QRectF band = c->BandRect(detail);
    // 150 mm from the left is clear of the element, which ends at 40 mm, so the press takes the
    // band's edge and not the element.
    const QPoint kante(int(band.left() + 150 * s), int(band.bottom()));
    Ziehen(c, kante, kante + QPoint(0, int(10 * s)));
    EXPECT_DOUBLE_EQ(f.Entwurf().baender[detail].heightMm, 16);
    EXPECT_TRUE(f.findChild<QListWidget*>(QStringLiteral("LBBaender"))->item(detail)->text().contains(u"16 mm"));
    EXPECT_DOUBLE_EQ(f.findChild<QDoubleSpinBox*>(QStringLiteral("SPBandHoehe"))->value(), 16);

    // The selected element's corner handle: 40 x 5 mm grows by 5 x 3 mm.
    QTest::mouseClick(c, Qt::LeftButton, {}, c->ElementRect(detail, 0).center().toPoint());
    // Two pixels inside the corner still hits the handle, which needs the element to be selected
    // by the click before.
    const QPoint ecke = c->ElementRect(detail, 0).bottomRight().toPoint() - QPoint(2, 2);
    // The new height of 8 mm fits only because the band was drawn out to 16 mm above; its earlier
    // 6 mm would not hold it.
    Ziehen(c, ecke, ecke + QPoint(int(5 * s), int(3 * s)));
    EXPECT_EQ(e.mm, QRectF(0, 0, 45, 8));
    EXPECT_EQ(Zelle(f, 0, 4), QStringLiteral("45"));

    // The rows build on each other: each starts from the rectangle that the one before left. An
    // arrow key moves the element by 1 mm, and with Shift it changes the size by 1 mm. Moving left
    // at 0 has no effect.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mod;
        QRectF danach;
    } tasten[] = {
        {Qt::Key_Left, {}, QRectF(0, 0, 45, 8)},   // at the band's edge already
        {Qt::Key_Right, {}, QRectF(1, 0, 45, 8)},
        {Qt::Key_Down, {}, QRectF(1, 1, 45, 8)},
        {Qt::Key_Down, Qt::ShiftModifier, QRectF(1, 1, 45, 9)},
        {Qt::Key_Left, Qt::ShiftModifier, QRectF(1, 1, 44, 9)},
    };
    for (const auto& t : tasten) {
        QTest::keyClick(c, t.key, t.mod);
        EXPECT_EQ(e.mm, t.danach) << QKeySequence(t.key | t.mod).toString().toStdString();
    }
    EXPECT_EQ(Zelle(f, 0, 5), QStringLiteral("9"));
}

TEST_F(DesignerTest, PaletteToolsPlaceWhereClickedAndDeleteRemoves)
{
    TQRDesignF f;
    f.NeuerReport(QDir(DBPath).filePath(QStringLiteral("Palette.qr2")));
    f.show();
    auto* c = f.findChild<TEntwurfCanvas*>(QStringLiteral("EntwurfCanvas"));
    auto* grid = f.findChild<QTableWidget*>(QStringLiteral("GridElemente"));
    const double s = c->Massstab();
    const int titel = 0, detail = 1;

    auto* feld = f.findChild<QToolButton*>(QStringLiteral("SPFeld"));
    auto* felder = f.findChild<QComboBox*>(QStringLiteral("CBFelder"));
    // MatchFixedString ignores case, so the field is found however the list spells it.
    felder->setCurrentIndex(felder->findText(QStringLiteral("Nachname"), Qt::MatchFixedString));
    feld->click();
    EXPECT_TRUE(c->Werkzeug().has_value());
    const QRectF band = c->BandRect(detail);
    QTest::mouseClick(c, Qt::LeftButton, {}, (band.topLeft() + QPointF(60.4 * s, 1.1 * s)).toPoint());
    ASSERT_EQ(f.Entwurf().baender[detail].elements.size(), 1u);
    const TEntwurfElement& neu = f.Entwurf().baender[detail].elements[0];
    EXPECT_EQ(neu.kind, report::ElementKind::Field);
    EXPECT_EQ(neu.text.toLower(), QStringLiteral("nachname"));
    // The click at 60.4 and 1.1 mm snaps to 60.5 and 1, the nearest half millimetres.
    EXPECT_EQ(neu.mm.topLeft(), QPointF(60.5, 1));
    // A tool serves for one element: once it is placed, the button is up again and the canvas
    // holds no tool.
    EXPECT_FALSE(feld->isChecked());
    EXPECT_FALSE(c->Werkzeug().has_value());
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->currentRow(), 0);

    // A tool put down with Esc places nothing.
    f.findChild<QToolButton*>(QStringLiteral("SPLinie"))->click();
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_FALSE(f.findChild<QToolButton*>(QStringLiteral("SPLinie"))->isChecked());
    // band can be used again because placing an element leaves the bands where they are. 150 mm is
    // well to the right of the field placed at 60.5 mm.
    QTest::mouseClick(c, Qt::LeftButton, {}, (band.topLeft() + QPointF(150 * s, 1 * s)).toPoint());
    EXPECT_EQ(f.Entwurf().baender[detail].elements.size(), 1u);

    // Clicking an element of the title selects band and row; Delete removes it.
    const std::size_t vorher = f.Entwurf().baender[titel].elements.size();
    QTest::mouseClick(c, Qt::LeftButton, {}, c->ElementRect(titel, 0).center().toPoint());
    EXPECT_EQ(f.AktivesBand(), titel);
    EXPECT_EQ(grid->currentRow(), 0);
    QTest::keyClick(c, Qt::Key_Delete);
    // Only the selected element goes, and the table loses its row with it.
    EXPECT_EQ(f.Entwurf().baender[titel].elements.size(), vorher - 1);
    EXPECT_EQ(grid->rowCount(), int(vorher - 1));
}

TEST_F(DesignerTest, Screenshot)
{
    // Runs only when the variable names a folder, which has to exist, since saving the picture
    // does not create it.
    const QString ordner = qEnvironmentVariable("MIRVELO_SCREENSHOTS");
    if (ordner.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOTS not set";
    TQRDesignF f;
    f.NeuerReport(QDir(DBPath).filePath(QStringLiteral("Report1.qr2")));
    f.AddElement(report::ElementKind::Field, QStringLiteral("Nachname"));
    f.AddElement(report::ElementKind::Field, QStringLiteral("Vorname"));
    f.show();
    EXPECT_TRUE(f.grab().save(ordner + QStringLiteral("/designer.png")));
}

// Values holding "%" signs, umlauts and brackets (encoded as "%C3%9F",
// "%5B") are written as they are and read back exactly.
TEST_F(DesignerTest, ValuesWithPercentSignsAndUmlautsSurviveSavingAndOpening)
{
    // %1 is a place marker of QString::arg and %9F looks like an encoded byte, so running the
    // title through arg or percent decoding on the way could change it.
    TReportEntwurf e = NeuerEntwurf(QStringLiteral("Stra%1e 100% %9F"));
    const QString werte[] = {QStringLiteral("Straße"), QStringLiteral("%1 und %9F"), QStringLiteral("Stra%C3%9Fe")};
    int i = 0;
    for (const QString& w : werte) {
        TEntwurfElement el{report::ElementKind::Field, w + QString::number(i), QRectF(1.5, 2, 40, 5), w};
        el.fontName = QStringLiteral("Nimbus Sans [UKWN] %1");
        // i is raised here, after the name has used it, so the sizes run 11, 12, 13 beside names
        // ending in 0, 1, 2.
        el.fontSize = 11 + i++;
        // Black is what a design without a colour falls back to, so a different one is used to
        // make a lost colour show.
        el.color = QColor(0, 128, 255);
        e.baender[1].elements.push_back(el);
    }
    const QString datei = QDir(DBPath).filePath(QStringLiteral("strasse.qr2"));
    QString fehler;
    ASSERT_TRUE(SaveEntwurf(datei, e, &fehler)) << fehler.toStdString();
    TQRDesignF f;
    ASSERT_TRUE(f.OeffneReport(datei));
    const TReportEntwurf& g = f.Entwurf();
    EXPECT_EQ(g.titel, e.titel);
    ASSERT_EQ(g.baender[1].elements.size(), e.baender[1].elements.size());
    for (size_t k = 0; k < e.baender[1].elements.size(); ++k) {
        const TEntwurfElement& a = e.baender[1].elements[k];
        const TEntwurfElement& b = g.baender[1].elements[k];
        SCOPED_TRACE(a.text.toStdString());
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.fontName, a.fontName);
        EXPECT_EQ(b.fontSize, a.fontSize);
        EXPECT_EQ(b.mm, a.mm);
        EXPECT_EQ(b.color, a.color);
    }
}

// The designer's appointment data are the list with the window's quick
// filter, which the print copy carries while closed: the designer opens it.
TEST_F(DesignerTest, AppointmentDataKeepTheQuickFilterOfTheClosedPrintCopy)
{
    SetTerminFelderDefault();
    TKRTermin modul;
    // EntwurfDatenmenge is given only a name and no module, so the global KRTermin has to point to
    // the one created here.
    ASSERT_EQ(KRTermin, &modul);
    for (const char* art : {"Bank", "Kino", "Bad"}) {
        db::Query& q = modul.QTermin;
        q.Append();
        q.FieldByName(QStringLiteral("TerminArt")).SetAsString(QString::fromLatin1(art));
        q.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(QDate(2010, 3, 2), QTime(0, 0)));
        q.FieldByName(QStringLiteral("Startzeit")).SetAsTime(QTime(9, 0));
        q.FieldByName(QStringLiteral("Endzeit")).SetAsTime(QTime(10, 0));
        TerminPostByUser = true;
        q.Post();
    }
    // The filter is set on the closed query, which is left closed for the designer to open.
    modul.QTPrint.Close();
    modul.QTPrint.SetFilterOptions({true, false});
    // The lower-case b* has to match Bank and Bad, so case must not count; Kino is the one it
    // drops.
    modul.QTPrint.SetFilter(QStringLiteral("(TerminArt = 'b*')"));
    modul.QTPrint.SetFiltered(true);
    m_script.onModal(QStringLiteral("TQRDesignF"), [](QDialog& d) { d.reject(); });
    TDruckFenster f;
    f.krdb = m_krdb.get();
    miReportErstellenClick(f);
    db::DataSet* daten = EntwurfDatenmenge(QStringLiteral("Termindaten"));
    ASSERT_TRUE(daten && daten->Active());
    // Three appointments are stored, so a count of 3 would mean that the filter was lost on
    // opening.
    EXPECT_EQ(daten->RecordCount(), 2);
    EXPECT_EQ(daten->FieldByName(QStringLiteral("TerminArt")).AsString(), QStringLiteral("Bank"));
}
