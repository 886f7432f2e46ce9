/*
 * Runs print commands of the main window and checks what they open: setup dialogs with captions
 * and record counts, a preview that writes a PDF, the question for an empty list and the report
 * designer. Each test fills a data folder, starts the window and queues its handlers and answers
 * in m_dialogs before giving the command, because the dialogs are served while the command is
 * still running. Handlers store what they see in locals, which are checked once the command has
 * returned.
 */
#include <QAbstractButton>
#include <QFileInfo>
#include <QTemporaryDir>

#include "output/DruckFormate.h"
#include "output/ETKSelectForm.h"
#include "output/QRDesignForm.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/PdfLesen.h"

class MainDruckTest : public MainWindowTest {};

TEST_F(MainDruckTest, SerialLabelsFromTheMenuGoToPdf)
{
    datenordner({{"Adler", "Anna", "Bonn"}, {"Berg", "Bert", "Essen"}, {"Cramer", "Cleo", "Kiel"}});
    TKR1F& w = starten();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiketten.pdf"));
    QString caption;
    bool vorschau = false;
    m_dialogs.onModal(QStringLiteral("TETKSelectF"), [&](QDialog& d) {
        caption = d.windowTitle();
        EXPECT_EQ(PrintInt, 42);
        EXPECT_EQ(KRDB->QPrint.RecordCount(), 3);
        EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("MemoEmpfaenger"))->isEnabled());
        // Registered inside the setup's handler and before BBOk is clicked, because that click
        // opens the preview. The file name is queued before BBPdf for the same reason.
        m_dialogs.onModal(QStringLiteral("ReportPreview"), [&](QDialog& p) {
            m_dialogs.answerText(pdf);
            p.findChild<QAbstractButton*>(QStringLiteral("BBPdf"))->click();
            vorschau = true;
            p.reject();
        });
        d.findChild<QAbstractButton*>(QStringLiteral("BBOk"))->click();
        d.findChild<QAbstractButton*>(QStringLiteral("BBCancel"))->click();
    });
    w.DruckBefehl("miETKSerien1");
    EXPECT_EQ(caption, QStringLiteral(" Etiketten-Setup:  Seriendruck   (3 Adressen)"));
    EXPECT_TRUE(vorschau);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // One hit per town shows that the address was printed and got no second label. Without Poppler
    // the test proves just that the file exists.
    if (HavePoppler()) {
        const auto words = PdfWords(pdf);
        EXPECT_EQ(PdfFind(words, QStringLiteral("Bonn")).size(), 1u);
        EXPECT_EQ(PdfFind(words, QStringLiteral("Kiel")).size(), 1u);
    }
    EXPECT_EQ(control<QAction>("TBPrint")->toolTip(), QStringLiteral("Aktive Druckfunktion:  Etiketten - Seriendruck"));
}

TEST_F(MainDruckTest, EnvelopeAndListSetupsOpenWithTheirCaptions)
{
    datenordner({{"Adler", "Anna", "Bonn"}, {"Berg", "Bert", "Essen"}});
    TKR1F& w = starten();
    QStringList captions;
    m_dialogs.onModal(QStringLiteral("TENVSelectF"), [&](QDialog& d) {
        captions << d.windowTitle();
        d.findChild<QAbstractButton*>(QStringLiteral("BBCancel"))->click();
    });
    m_dialogs.onModal(QStringLiteral("TListSelectF"), [&](QDialog& d) {
        captions << d.windowTitle();
        d.findChild<QAbstractButton*>(QStringLiteral("BBCancel"))->click();
    });
    w.DruckBefehl("miENVSerien1");
    EXPECT_EQ(PrintInt, 52);
    w.DruckBefehl("miENVEinzel1");
    // A single print narrows QPrint to one record though the folder holds two; the series print
    // counts both in its caption.
    EXPECT_EQ(KRDB->QPrint.RecordCount(), 1);
    w.DruckBefehl("miListen1");
    ASSERT_EQ(captions.size(), 3);
    EXPECT_EQ(captions[0], QStringLiteral(" Umschlag-Setup:  Seriendruck    (2 Adressen)"));
    EXPECT_TRUE(captions[1].startsWith(QStringLiteral(" Umschlag-Setup:  Einzeldruck   (")));
    EXPECT_EQ(captions[2], QStringLiteral(" Listen-Setup   (2 Datens\u00e4tze)"));
}

TEST_F(MainDruckTest, EmptyListAsksBeforePrinting)
{
    datenordner();
    TKR1F& w = starten();
    // datenordner() got no rows, so the command has to ask, and the answer must be waiting by
    // then.
    m_dialogs.answer(ui::mrNo);
    w.DruckBefehl("miETKSerien1");
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Es wird kein Datensatz zum Ausdrucken angezeigt.")));
}

TEST_F(MainDruckTest, ReportButtonsAndExtrasItemsOpenTheDesigner)
{
    datenordner({{"Adler", "Anna", "Bonn"}});
    TKR1F& w = starten();
    QStringList dateien;
    m_dialogs.onModal(QStringLiteral("TQRDesignF"), [&](QDialog& d) {
        dateien << QFileInfo(static_cast<TQRDesignF&>(d).Datei()).fileName();
        d.accept();
    });
    control<QAction>("TBNewReport")->trigger();
    w.DruckBefehl("miReporterstellen2");
    // The second new report takes the next number instead of opening Report1.qr2 again.
    EXPECT_EQ(dateien, (QStringList{QStringLiteral("Report1.qr2"), QStringLiteral("Report2.qr2")}));

    for (const char* name : {"TBEditReport", "miReportbearbeiten2"}) {
        SCOPED_TRACE(name);
        m_dialogs.answerText(QString()); // the file chooser cancelled
        control<QAction>(name)->trigger();
        ASSERT_FALSE(m_dialogs.asked().empty());
        EXPECT_EQ(m_dialogs.asked().back().title, QStringLiteral("Report \u00f6ffnen..."));
    }
    // Still the two entries from above: a cancelled chooser opens no designer.
    EXPECT_EQ(dateien.size(), 2);
}
