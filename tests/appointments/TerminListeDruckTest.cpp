/*
 * Drives the printed appointment list from the menu command to the finished page. The first test
 * stores appointments through the module's query, steers the selection and preview dialogs from
 * nested handlers and reads the resulting PDF back; the second skips printing and inspects the
 * report built after a font choice. Both work on process-wide state such as TerminDruck, so each
 * resets the globals first, and the first one also puts the clock and the user name back at its
 * end.
 */
#include "appointments/TerminListeDruck.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/win/Clock.h"
#include "tests/support/PdfLesen.h"
#include "tests/support/TestSupport.h"

TEST(TerminListeDruck, DateRangeByDateGoesToPdfInOrder)
{
    TestRoots roots;
    SetTestUserName(QStringLiteral("tester"));
    win::SetFakeNow(QDateTime(QDate(2010, 2, 1), QTime(12, 0)));
    ResetGlobals();
    ResetModulFlags();
    DBPath = roots.dataDir();
    SortierungTermin = TSortierungTermin();
    SetTerminFelderDefault();
    TestDialogs dialogs;
    {
        // Lives in an inner block, so the module and the temporary folder are gone before the
        // clock and the user name are put back.
        auto modul = std::make_unique<TKRTermin>();
        // Entered out of order on purpose: two rows share 2 March with the later hour first, and 1
        // April lies one day past the range chosen below.
        const struct { const char* art; QDate datum; QTime start; } termine[] = {
            {"Zahnarzt", {2010, 3, 20}, {9, 0}}, {"Friseur", {2010, 3, 2}, {15, 0}},
            {"April", {2010, 4, 1}, {9, 0}},     {"Bank", {2010, 3, 2}, {8, 0}}};
        for (const auto& t : termine) {
            db::Query& q = modul->QTermin;
            q.Append();
            q.FieldByName(QStringLiteral("TerminArt")).SetAsString(QString::fromLatin1(t.art));
            q.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(t.datum, QTime(0, 0)));
            q.FieldByName(QStringLiteral("Startzeit")).SetAsTime(t.start);
            q.FieldByName(QStringLiteral("Endzeit")).SetAsTime(t.start.addSecs(3600));
            // Raised anew for every row, so no row depends on what the previous Post left in the
            // flag.
            TerminPostByUser = true;
            q.Post();
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("termine.pdf"));
        // The command runs its dialogs modally, so the handler has to be registered before the
        // call.
        dialogs.onModal(QStringLiteral("TTerminListSelectF"), [&](QDialog& d) {
            d.findChild<QRadioButton*>(QStringLiteral("RBDatum"))->setChecked(true);
            d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2010, 3, 1));
            d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2010, 3, 31));
            auto buttons = d.findChildren<QRadioButton*>();
            // This button is found by its caption, not by an object name, so a changed caption
            // would leave the order unset.
            for (QRadioButton* b : buttons)
                if (b->text().startsWith(QStringLiteral("Nach Datum")))
                    b->setChecked(true);
            // Registered inside the outer handler and before the OK click, because that click
            // opens the preview. The file name is queued before BBPdf is pressed for the same
            // reason.
            dialogs.onModal(QStringLiteral("ReportPreview"), [&](QDialog& p) {
                dialogs.answerText(pdf);
                p.findChild<QAbstractButton*>(QStringLiteral("BBPdf"))->click();
                p.reject();
            });
            d.findChild<QAbstractButton*>(QStringLiteral("BBOk"))->click();
            d.reject();
        });
        miTerminliste1Click(nullptr);
        EXPECT_EQ(TerminDruck.Sortierfolge, 2);
        // Four rows were stored and April falls outside 1 to 31 March, which leaves three.
        EXPECT_EQ(modul->QTPrint.RecordCount(), 3);
        if (HavePoppler()) {
            const auto words = PdfWords(pdf);
            const auto bank = PdfFind(words, QStringLiteral("Bank"));
            const auto friseur = PdfFind(words, QStringLiteral("Friseur"));
            const auto zahnarzt = PdfFind(words, QStringLiteral("Zahnarzt"));
            ASSERT_EQ(bank.size(), 1u);
            ASSERT_EQ(friseur.size(), 1u);
            ASSERT_EQ(zahnarzt.size(), 1u);
            // A smaller top lies higher on the page. Bank at 8:00 must precede Friseur at 15:00
            // although it was stored after it, so the time decides within a day.
            EXPECT_LT(bank[0].mm.top(), friseur[0].mm.top());
            EXPECT_LT(friseur[0].mm.top(), zahnarzt[0].mm.top());
            EXPECT_TRUE(PdfFind(words, QStringLiteral("April")).empty());
            EXPECT_FALSE(PdfFind(words, QStringLiteral("Datens\u00e4tze,")).empty());
        }
    }
    win::SetFakeNow(std::nullopt);
    SetTestUserName({});
}

TEST(TerminListeDruck, TheChosenFontAndColourPrintTheRows)
{
    TestRoots roots;
    ResetGlobals();
    ResetModulFlags();
    TestDialogs dialogs;
    TTerminListSelectF f;
    AnswerFontDialog(dialogs, 11, true, QColor(0, 0, 255));
    f.findChild<QPushButton*>(QStringLiteral("BBFont"))->click();
    EXPECT_EQ(TerminDruck.Fontsize, 11);
    EXPECT_EQ(TerminDruck.Fontstyle, FontStyles(FontStyle::Bold));
    const report::Report r = BuildTerminListe(nullptr, 0, QString());
    // The reference points into r, which must stay alive for the checks below.
    const report::Element& zeile = r.bands[1].elements.at(0);
    EXPECT_EQ(zeile.font.pointSize(), 11);
    EXPECT_TRUE(zeile.font.bold());
    EXPECT_EQ(zeile.color, QColor(0, 0, 255));
}
