/*
 * Drives the two forms for editing the event templates, without a user. The first tests cover the
 * plain functions that insert a piece of text at the cursor and find the placeholder around it.
 * The form tests then select rows, call the click handlers directly and check what reaches the
 * globals: the template list, the column width and the text handed to the editing dialog.
 */
#include "overview/EreignisTextForm.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>

#include "tests/overview/OverviewFixture.h"

namespace {

TEST(EreignisTextForm, InsertAddsBlanksWhereNeeded)
{
    // neuePos is the cursor behind the insertion, including a blank added after it: 3 + 1 + 6 + 1
    // = 11 in the first case, 5 + 1 + 6 = 12 in the second.
    const struct {
        const char* text;
        int pos;
        const char* piece;
        const char* ergebnis;
        int neuePos;
    } faelle[] = {
        {"abcdef", 3, "<Name>", "abc <Name> def", 11},   // between two words: both sides
        {"Hallo.", 5, "<Name>", "Hallo <Name>.", 12},    // before a full stop: in front only
        {"Hallo", 5, "[ENTER]", "Hallo[ENTER]", 12},    // a line break: none
        {"", 0, "<Tag>", "<Tag>", 5},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        int pos = f.pos;
        EXPECT_EQ(EreignisTextEinfuegen(QString::fromUtf8(f.text), pos, pos, 0, QString::fromUtf8(f.piece)),
                  QString::fromUtf8(f.ergebnis));
        EXPECT_EQ(pos, f.neuePos);
    }
    int pos = 0;
    // A length above 0 replaces that range: the 14 characters from 3 on are the old placeholder
    // with its brackets.
    EXPECT_EQ(EreignisTextEinfuegen(QStringLiteral("am [ihren/seinen] Tag"), pos, 3, 14, QStringLiteral("[ihre/seine]")),
              QStringLiteral("am [ihre/seine] Tag"));

    int start = 0, laenge = 0;
    PlatzhalterBeiCursor(QStringLiteral("am [ihren/seinen] Tag"), 8, start, laenge);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(laenge, 14);
    // Position 8 is behind the closing bracket, and a length of 0 reports that no placeholder is
    // there.
    PlatzhalterBeiCursor(QStringLiteral("<Name> und"), 8, start, laenge);
    EXPECT_EQ(laenge, 0);
}

using EreignisTextFormTest = OverviewTest;

TEST_F(EreignisTextFormTest, EditResetAndOk)
{
    TEreignisTextF f;
    ASSERT_EQ(f.ListBoxBez->count(), 12);
    EXPECT_EQ(f.ListBoxBez->item(0)->text(), QStringLiteral("GEBURTSTAG"));
    EXPECT_EQ(f.ListBoxBez->item(11)->text(), QStringLiteral("FEIERTAG"));
    // Registered before BBEditClick, because the dialog it opens is modal and is handled while
    // that call runs.
    m_dialogs->onModal(QStringLiteral("EreignisDatensatzF"), [](QDialog& d) {
        auto& e = static_cast<TEreignisDatensatzF&>(d);
        e.EditText->setText(QStringLiteral("Heute"));
        e.CursorPos = 5;
        e.ListBoxFelder->setCurrentRow(e.ListBoxFelder->count() - 1); // "Wohnort" (sorted)
        e.BBInsertClick();
        e.BBOkClick();
    });
    f.ListBoxTexte->setCurrentRow(0);
    f.BBEditClick();
    EXPECT_EQ(f.ListBoxTexte->item(0)->text(), QStringLiteral("Heute <Wohnort>"));
    f.BBOkClick();
    EXPECT_EQ(Listen.EreignistextListe.value(0), QStringLiteral("Heute <Wohnort>"));

    // A reset holds even when the dialog is cancelled.
    TEreignisTextF g;
    g.miVorlageClick();
    g.reject();
    EXPECT_TRUE(Listen.EreignistextListe.value(0).startsWith(QStringLiteral("<Anrede> <Name> feiert")));
}

TEST_F(EreignisTextFormTest, PopupsFollowTheSelectionAndTheKindColumnKeepsItsWidth)
{
    {
        TEreignisTextF f;
        const auto menue = [](QMenu* m) {
            // Emits the signal without popping the menu up, since the entries are enabled or
            // disabled in response to it.
            QMetaObject::invokeMethod(m, "aboutToShow");
            return m->actions().first();
        };
        EXPECT_FALSE(menue(f.PMEreignistext)->isEnabled());
        f.ListBoxBez->setCurrentRow(3);
        EXPECT_TRUE(menue(f.PMEreignistext)->isEnabled());
        EXPECT_EQ(f.ListBoxTexte->currentRow(), 3);
        f.show();
        // Set after show(), when the splitter has its real size; BBOkClick then stores the width
        // for the next form.
        f.Splitter1->setSizes({210, 400});
        f.BBOkClick();
    }
    EXPECT_EQ(EreignisTextBreite, 210);
    TEreignisTextF g;
    g.show();
    EXPECT_EQ(g.Splitter1->sizes().value(0), 210);
    g.reject();

    // The dialog takes its starting text from this global, so it is set before construction.
    EreignisTextPos.Text = QStringLiteral("Heute");
    TEreignisDatensatzF e(QStringLiteral("Geburtstag"), 0);
    const auto eintrag = [](QMenu* m) {
        QMetaObject::invokeMethod(m, "aboutToShow");
        return m->actions().first();
    };
    e.ListBoxVariablen->setCurrentRow(0);
    EXPECT_FALSE(eintrag(e.PMFelder)->isEnabled());
    EXPECT_TRUE(eintrag(e.PMVariablen)->isEnabled());
    eintrag(e.PMVariablen)->trigger();
    EXPECT_EQ(e.EditText->text(), QStringLiteral("Heute [ihr/sein]"));
    // The width is a global and outlives the forms, so it is put back.
    EreignisTextBreite = 0;
}

} // namespace
