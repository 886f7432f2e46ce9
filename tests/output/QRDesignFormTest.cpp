#include "output/QRDesignForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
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
    TestRoots m_roots;
    TestDialogs m_script;
    std::unique_ptr<TKRDB> m_krdb;
};

} // namespace

TEST_F(DesignerTest, NewPlaceFieldSaveReopenAndPrintToPdf)
{
    const QString datei = QDir(DBPath).filePath(QStringLiteral("Report1.qr2"));
    {
        TQRDesignF f;
        f.NeuerReport(datei);
        EXPECT_TRUE(f.Felder().contains(QStringLiteral("Nachname"), Qt::CaseInsensitive));
        ASSERT_EQ(f.Entwurf().baender[std::size_t(f.AktivesBand())].kind, report::BandKind::Detail);
        EXPECT_EQ(f.AddElement(report::ElementKind::Field, QStringLiteral("Nachname")), 0);
        ASSERT_TRUE(f.Speichern());
    }
    EXPECT_TRUE(ReadTestFile(datei).startsWith("MIRVELO-REPORT 1"));
    TQRDesignF g;
    ASSERT_TRUE(g.OeffneReport(datei));
    const TReportEntwurf& e = g.Entwurf();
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
        f.findChild<QTableWidget*>(QStringLiteral("GridElemente"))->setCurrentCell(neu, 0);
        m_script.onModal(QStringLiteral("FontDialog"), [this](QDialog& d) {
            d.findChild<QSpinBox*>(QStringLiteral("SPEFontSize"))->setValue(14);
            d.findChild<QCheckBox*>(QStringLiteral("CBBold"))->setChecked(true);
            m_script.onModal(QStringLiteral("ColorDialog"), [](QDialog& c) {
                static_cast<QColorDialog&>(c).setCurrentColor(QColor(0, 0, 255));
                c.accept();
            });
            d.findChild<QPushButton*>(QStringLiteral("BBFontColor"))->click();
            d.accept();
        });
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
    alt.replace(";#0000ff", "");
    WriteTestFile(datei, alt);
    ASSERT_TRUE(g.OeffneReport(datei));
    EXPECT_EQ(g.Entwurf().baender[1].elements.at(0).color, QColor(Qt::black));
}

TEST_F(DesignerTest, ForeignAndDamagedFilesAreRefused)
{
    const QString fremd = QDir(DBPath).filePath(QStringLiteral("fremd.qr2"));
    QByteArray zufall;
    for (int i = 0; i < 4096; ++i)
        zufall.append(char((i * 7919) % 256));
    WriteTestFile(fremd, zufall);
    TQRDesignF f;
    m_script.answer(ui::mrOk);
    EXPECT_FALSE(f.OeffneReport(fremd));
    EXPECT_TRUE(m_script.asked().back().text.contains(QStringLiteral("kein Report dieses Programms")));

    QString fehler;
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
    m_script.onModal(QStringLiteral("ReportPreview"), [](QDialog& d) { d.reject(); });
    EXPECT_TRUE(DesignerDateiAusgeben(nullptr, datei, true));
}

TEST_F(DesignerTest, NewReportNeverOverwritesAnExistingFile)
{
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

TEST_F(DesignerTest, Screenshot)
{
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
