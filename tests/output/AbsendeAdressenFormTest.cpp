/*
 * Drives the sender-address list dialog and its five-line record editor without a user, and checks
 * the list after each button. An entry is one string of five lines joined by ">", so it holds four
 * separators even when lines are empty. The click handlers are called directly: a dialog that one
 * of them opens is answered by a callback registered under its class name, a message box by the
 * answer set in the script. Both must therefore be in place before the click that needs them.
 */
#include "output/AbsendeAdressenForm.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "output/AbsendeDatensatzForm.h"
#include "tests/support/TestSupport.h"

namespace {

// The record editor answers with these five lines.
void Tippe(TestDialogs& script, const QStringList& zeilen)
{
    // The lines are captured by value, because the callback runs only when the editor opens, after
    // this function has returned.
    script.onModal(QStringLiteral("TAbsendeDatensatzF"), [zeilen](QDialog& d) {
        // value(i) yields an empty string past the end of a short list, so the unnamed lines are
        // cleared as well and nothing loaded into the editor remains.
        for (int i = 0; i < 5; ++i)
            d.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1))->setText(zeilen.value(i));
        d.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
    });
}

} // namespace

TEST(AbsendeDatensatzForm, EntryKeepsFiveLinesWithEmptyOnes)
{
    EXPECT_EQ(AbsenderEintrag({QStringLiteral("Anna Muster"), QStringLiteral("Weg 1")}),
              QStringLiteral("Anna Muster>Weg 1>>>"));
    // A sixth part is dropped; the result has five lines at most.
    EXPECT_EQ(AbsenderZeilen(QStringLiteral("a>b>c>d>e>f")), (QStringList{"a", "b", "c", "d", "e"}));
    TAbsendeDatensatzF f;
    f.SetText(QStringLiteral("x>y"));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("y"));
    EXPECT_EQ(f.Text(), QStringLiteral("x>y>>>"));
}

TEST(AbsendeAdressenForm, NewGoesAboveTheSelectionAndDuplicatesAsk)
{
    TestRoots roots;
    TestDialogs script;
    TAbsendeAdressenF f({QStringLiteral("A>>>>"), QStringLiteral("B>>>>")});
    EXPECT_EQ(f.StatusText(0), QStringLiteral(" 2  Eintr\u00e4ge"));
    EXPECT_EQ(f.StatusText(1), QStringLiteral(" Eintrag-Nr.:  0"));
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("BBBearbeiten"))->isEnabled());

    f.Select(1);
    Tippe(script, {QStringLiteral("Neu"), QStringLiteral("Weg")});
    // Index 1 is B, so the new entry takes index 1 and B moves to 2.
    f.BBNeuClick();
    EXPECT_EQ(f.Liste(), (QStringList{"A>>>>", "Neu>Weg>>>", "B>>>>"}));

    // Already there: No adds nothing, Yes adds it again.
    Tippe(script, {QStringLiteral("A")});
    script.answer(ui::mrNo);
    // The editor script was registered once and serves this click and the one after the Yes; only
    // the box's answer changes between them.
    f.BBNeuClick();
    EXPECT_EQ(f.Liste().size(), 3);
    EXPECT_TRUE(script.asked().back().text.contains(QStringLiteral("existiert bereits")));
    script.answer(ui::mrYes);
    f.BBNeuClick();
    EXPECT_EQ(f.Liste().size(), 4);
}

TEST(AbsendeAdressenForm, EditMoveDeleteAndOk)
{
    TestRoots roots;
    TestDialogs script;
    ResetGlobals();
    Listen.AbsendeAdressenListe = {QStringLiteral("A>>>>"), QStringLiteral("B>>>>"), QStringLiteral("C>>>>")};
    // The steps run while EditAbsendeAdressen waits in its modal dialog. Accepting at the end is
    // what makes it return true and write the edited list back to Listen.
    script.onModal(QStringLiteral("TAbsendeAdressenF"), [&](QDialog& d) {
        auto& f = static_cast<TAbsendeAdressenF&>(d);
        script.answer(ui::mrOk);
        f.BBUpClick(); // nothing selected
        EXPECT_EQ(script.asked().back().text, QStringLiteral("Es ist kein Eintrag zum Verschieben markiert."));
        // C moves from index 2 to 1 and the selection goes with it, so a second click would move
        // the same entry again.
        f.Select(2);
        f.BBUpClick();
        EXPECT_EQ(f.Selected(), 1);
        EXPECT_EQ(f.Liste(), (QStringList{"A>>>>", "C>>>>", "B>>>>"}));
        f.Select(0);
        f.BBUpClick(); // not past the top
        EXPECT_EQ(f.Liste().first(), QStringLiteral("A>>>>"));
        // Editing into another entry's text makes a duplicate without asking.
        script.onModal(QStringLiteral("TAbsendeDatensatzF"), [](QDialog& e) {
            e.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("C"));
            e.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
        });
        // The selection is still index 0. Only Edit1 is changed, so A>>>> becomes C>>>> with its
        // four empty lines kept.
        f.BBBearbeitenClick();
        EXPECT_EQ(f.Liste(), (QStringList{"C>>>>", "C>>>>", "B>>>>"}));
        script.answer(ui::mrOk);
        f.Select(2);
        f.BBLoeschenClick();
        EXPECT_EQ(f.StatusText(0), QStringLiteral(" 2  Eintr\u00e4ge"));
        d.accept();
    });
    EXPECT_TRUE(EditAbsendeAdressen(nullptr));
    EXPECT_EQ(Listen.AbsendeAdressenListe, (QStringList{"C>>>>", "C>>>>"}));
}
