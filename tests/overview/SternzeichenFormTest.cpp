/*
 * Drives the dialog with the table of zodiac signs and its row editor, and checks what they leave
 * behind. An edit goes through bearbeite, which answers the modal editor; the list dialog moves
 * the neighbouring range and, on OK, asks whether to apply the table. The outcome is read from
 * SternzeichenAenderung and Listen.SternzeichenListe. Further tests cover the recomputed sort keys
 * of the addresses, the help topics and the width of the editor.
 */
#include "overview/SternzeichenForm.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/HelpContext.h"

#include "tests/overview/OverviewFixture.h"

namespace {

using SternzeichenFormTest = OverviewTest;

// The editor of row k opened from the list, with the two days typed.
void bearbeite(TestDialogs& dialogs, TSternzeichenF& f, int k, const QString& anfang, const QString& ende)
{
    // The editor runs modally inside BBEditClick, so its handler must be registered beforehand. It
    // captures by value because it is stored and called later. The cast relies on the dialog name
    // matching the class.
    dialogs.onModal(QStringLiteral("SternzeichenDatensatzF"), [=](QDialog& d) {
        auto& e = static_cast<TSternzeichenDatensatzF&>(d);
        e.MaskEditAnfang->setText(anfang);
        e.MaskEditEnde->setText(ende);
        e.BBOkClick();
    });
    f.ListBoxName->setCurrentRow(k);
    f.BBEditClick();
}

TEST_F(SternzeichenFormTest, EditMovesTheNeighbourAndYesAppliesIt)
{
    // The dialog reports its result in this global, so leftovers from an earlier run have to go.
    SternzeichenAenderung = {};
    TSternzeichenF f;
    bearbeite(*m_dialogs, f, 2, QStringLiteral("23.03"), QStringLiteral("20.04"));
    EXPECT_EQ(f.ListBoxSternzeichen->item(1)->text(), QStringLiteral("20.02-22.03"));
    EXPECT_EQ(f.ListBoxSternzeichen->item(2)->text(), QStringLiteral("23.03-20.04"));

    // 24.03 lies outside the tolerance: the editor says so and stays open.
    m_dialogs->answer(ui::mrOk);
    bearbeite(*m_dialogs, f, 2, QStringLiteral("24.03"), QStringLiteral("20.04"));
    ASSERT_FALSE(m_dialogs->asked().empty());
    // The message is the last but one of the recorded dialogs, hence size() - 2.
    const ui::Asked& meldung = m_dialogs->asked().at(m_dialogs->asked().size() - 2);
    EXPECT_TRUE(meldung.text.contains(QStringLiteral("Anfangswert des Sternzeichens  WIDDER")));
    EXPECT_EQ(f.ListBoxSternzeichen->item(2)->text(), QStringLiteral("23.03-20.04"));

    m_dialogs->answer(ui::mrYes);
    f.BBOkClick();
    EXPECT_TRUE(SternzeichenAenderung.OK);
    EXPECT_TRUE(SternzeichenAenderung.Geaendert);
    // Widder now starts on 23.03, so Fische has to end the day before; Yes carries that neighbour
    // into the global list too.
    EXPECT_EQ(Listen.SternzeichenListe.value(1), QStringLiteral("Fische=20.02-22.03"));
}

TEST_F(SternzeichenFormTest, NoKeepsTheTableAndCancelKeepsTheDialog)
{
    SternzeichenAenderung = {};
    TSternzeichenF f;
    // Row 11 ends later, and the neighbour after it is row 0: the table closes into a ring.
    bearbeite(*m_dialogs, f, 11, QStringLiteral("22.12"), QStringLiteral("22.01"));
    EXPECT_EQ(f.ListBoxSternzeichen->item(0)->text(), QStringLiteral("23.01-19.02"));
    m_dialogs->answer(ui::mrCancel);
    f.BBOkClick();
    // Cancel leaves OK unset and the dialog usable, so the same form can be confirmed again below.
    EXPECT_FALSE(SternzeichenAenderung.OK);
    m_dialogs->answer(ui::mrNo);
    f.BBOkClick();
    // OK tells that the dialog was finished, Geaendert that the table was changed; No sets the
    // first alone.
    EXPECT_TRUE(SternzeichenAenderung.OK);
    EXPECT_FALSE(SternzeichenAenderung.Geaendert);
    EXPECT_EQ(Listen.SternzeichenListe, DefaultSternzeichenListe());
}

TEST_F(SternzeichenFormTest, RecomputationWritesEveryKey)
{
    const int a = adresse("Widder", "Frueh", "Herr", QDate(1980, 3, 22));
    adresse("Ohne", "Datum", "Herr", QDate());
    // Both ranges are changed together so that they still adjoin. 22.03. now belongs to Fische,
    // whereas the default table starts Widder on 21.03.
    Listen.SternzeichenListe[1] = QStringLiteral("Fische=20.02-22.03");
    Listen.SternzeichenListe[2] = QStringLiteral("Widder=23.03-20.04");
    int geschrieben = 0;
    EXPECT_EQ(KonvertiereSternzeichen(DBPath, &geschrieben), 0);
    // The address without a birthday is not counted.
    EXPECT_EQ(geschrieben, 1);
    db::Query q;
    q.SetDatabaseName(DBPath);
    q.SQL().Add(QStringLiteral("SELECT GBSSi FROM krdaten.db WHERE nr = :nr"));
    q.SetParam(QStringLiteral("nr"), a);
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("GBSSi")).AsInteger(), SternzeichenSortIndex(QStringLiteral("22.03.1980")));
    EXPECT_EQ(GetSternzeichen(QStringLiteral("22.03.1980")), QStringLiteral("Fische"));
}

} // namespace

namespace {

TEST_F(SternzeichenFormTest, HelpButtonAndF1OpenTheDialogsTopics)
{
    QList<int> themen;
    SetShowHelpContextHandler([&](int kontext) { themen << kontext; });
    TSternzeichenF liste;
    liste.BBHelp->click();
    QTest::keyClick(&liste, Qt::Key_F1);
    // The editor takes its sign from this global, so it is set before the constructor runs.
    SternzeichenSatz.Name = QStringLiteral("Widder");
    TSternzeichenDatensatzF editor;
    editor.BBHelp->click();
    QTest::keyClick(&editor, Qt::Key_F1);
    // The handler refers to the local list and must be removed before that list goes out of scope.
    SetShowHelpContextHandler(nullptr);
    EXPECT_EQ(themen, (QList<int>{595, 595, 600, 600}));
}

TEST_F(SternzeichenFormTest, TheEditorIsWideEnoughForItsTitle)
{
    SternzeichenSatz.Name = QStringLiteral("Wassermann");
    TSternzeichenDatensatzF editor;
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral(" Sternzeichen  WASSERMANN  bearbeiten"));
    // The title is measured in bold, and the 100 pixels are room beyond the text.
    QFont fett = editor.font();
    fett.setBold(true);
    EXPECT_GT(editor.width(), QFontMetrics(fett).horizontalAdvance(editor.windowTitle()) + 100);
}

} // namespace
