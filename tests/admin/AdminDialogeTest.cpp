/*
 * Drives the administration dialogs without a user: a test fills global records such as
 * Sortierung, GridFelder or FelderListe, builds a dialog on them, selects rows and calls the click
 * handlers directly. The results are read from the dialog's widgets and, after OK or Cancel, from
 * the globals or the list the caller passed in. TestDialogs supplies the replies to message boxes,
 * text prompts and nested modal dialogs, so a reply has to be queued before the call that asks for
 * it. The AdminTest fixture resets the globals and sets up a data folder before a test body runs.
 * The last test writes pictures of three dialogs instead, and only on request.
 */
#include <QCoreApplication>
#include <QTabBar>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>

#include "admin/AWLEditForm.h"
#include "admin/AdminDialoge.h"
#include "admin/ColorSetupForm.h"
#include "admin/InfoForm.h"
#include "admin/FeldAdminForm.h"
#include "admin/IDGeneratorForm.h"
#include "admin/IndexForm.h"
#include "admin/SpaltenEditorForm.h"
#include "admin/UpdateForm.h"
#include "core/Globals.h"
#include "core/KR1Cfg.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/ModulDialoge.h"
#include "core/ModulGlobals.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "tests/support/TestSupport.h"

namespace {

// Texts from top to bottom, so a comparison with the result checks the order of the rows as well
// as their content.
QStringList zeilen(const QListWidget* l)
{
    QStringList z;
    for (int i = 0; i < l->count(); ++i)
        z << l->item(i)->text();
    return z;
}

// Twelve sortable columns of every kind; the modules add their weekday columns.
void setzeIndexFelder()
{
    // Builds "caption=field" lines. arg() replaces both %1 marks at once, so 3 becomes "Spalte
    // 03=Feld03". The padding to two digits makes text order equal number order, which the
    // sorted-list check of the drag test relies on.
    const auto liste = [](const QStringList& wochentage) {
        QStringList l;
        for (int i = 1; i <= 12; ++i)
            l << QStringLiteral("Spalte %1=Feld%1").arg(i, 2, 10, QLatin1Char('0'));
        // The field name serves as part of the caption too, as in "Wochentag WTTermin=WTTermin";
        // the common start lets a test search for these columns by prefix.
        for (const QString& w : wochentage)
            l << QStringLiteral("Wochentag %1=%1").arg(w);
        return l;
    };
    IndexFelder = liste({});
    TerminIndexFelder = liste({QStringLiteral("WTTermin")});
    TaskIndexFelder = liste({QStringLiteral("WTStartDate"), QStringLiteral("WTEndDate")});
    NoteIndexFelder = liste({QStringLiteral("WTWVorlage")});
}

// Address grid columns Feld1..Feldn titled "Titel i", width 40 + i.
void setzeSpalten(int n)
{
    // Replaces the columns instead of adding to them. The numbers are not padded: column 1 is
    // Feld1, "Titel 1", width 41, and the column editor tests expect just these values.
    GridFelder.clear();
    for (int i = 1; i <= n; ++i) {
        TGridFeld f;
        f.FieldName = QStringLiteral("Feld%1").arg(i);
        f.Title.Caption = QStringLiteral("Titel %1").arg(i);
        f.Width = 40 + i;
        GridFelder.push_back(f);
    }
}

// Returns a reference, so that a test can set the stored order of a kind before the dialog opens
// and read it again after OK. Any number other than 0, 1 or 2 gives the note record.
QString& indexVon(int art)
{
    return art == 0 ? Sortierung.Index : art == 1 ? SortierungTermin.Index : art == 2 ? SortierungTask.Index
                                                                                      : SortierungNote.Index;
}

// googletest builds a new fixture object for each test, so m_roots is new as well and no test sees
// the data folder of another.
class AdminTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is written below an
        // invalid root.
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        ResetModulGlobals();
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        // The field list and the index lists have to be filled before a dialog is built, as the
        // dialogs take their captions from them.
        SetFelderDefault(FelderListe);
        setzeIndexFelder();
    }
    TestRoots m_roots;
};

} // namespace

TEST_F(AdminTest, SortEditorOfEveryKind)
{
    // The four kinds have separate records and index lists but must behave alike, so the same
    // steps run for each; SCOPED_TRACE names the kind in a failure message.
    for (int art = 0; art <= 3; ++art) {
        SCOPED_TRACE(art);
        // The unknown field stands between two known ones, which shows that loading goes on after
        // it instead of stopping there.
        indexVon(art) = QStringLiteral("Feld02,Unbekannt,Feld01");
        TIndexF f(nullptr, art);
        // The stored order loads; an unknown field is skipped; no weekday column.
        EXPECT_EQ(zeilen(f.LBIndex), (QStringList{QStringLiteral("Spalte 02"), QStringLiteral("Spalte 01")}));
        // Twelve columns less the two in the order. The weekday columns of the module kinds do not
        // count, so the number is the same for every kind.
        EXPECT_EQ(f.LBFelder->count(), 10);
        EXPECT_TRUE(f.LBFelder->findItems(QStringLiteral("Wochentag"), Qt::MatchStartsWith).isEmpty());

        // Ten fields pass, the eleventh is refused with the last row selected.
        while (f.LBFelder->count() > 1) {
            // The selection is set again before each click because the add takes the selected row
            // out of the list. Ten rows shrink to one in nine steps, and 2 + 9 makes the 11 fields
            // expected below.
            SelectRow(f.LBFelder, 0);
            f.BBAddFieldClick();
        }
        ASSERT_EQ(f.LBIndex->count(), 11);
        TestDialogs d;
        // Queued before OK, since the message box asks for its reply during the click.
        d.answer(ui::mrOk);
        f.BitBtnOkClick();
        EXPECT_TRUE(d.asked().at(0).text.startsWith(u"Die aktuelle Sortierdefinition beinhaltet zu viele"));
        EXPECT_EQ(SelectedRow(f.LBIndex), 10);
        // Still the initial value of a QDialog, so the refused OK has not accepted the dialog.
        EXPECT_EQ(f.result(), 0);
        // Removing the eleventh field brings the order down to the ten that pass, and the same
        // dialog can then be accepted.
        SelectRow(f.LBIndex, 10);
        f.BBRemoveFieldClick();
        f.SPDown->setChecked(true);
        f.BitBtnOkClick();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(indexVon(art).split(QLatin1Char(',')).size(), 10);
        // The two loaded fields keep their places at the front, and the unknown one is gone from
        // the written text.
        EXPECT_TRUE(indexVon(art).startsWith(QStringLiteral("Feld02,Feld01,")));
    }
    // Set through SPDown in the pass for kind 0; the later passes work on the other records'
    // orders.
    EXPECT_FALSE(Sortierung.UpSortier);
}

TEST_F(AdminTest, SortEditorSavedDefinitionsAndEmptyOrder)
{
    Sortierung.Index = QStringLiteral("Feld03");
    // Saved definitions hold captions, while Sortierung.Index holds field names; the dialog has to
    // translate between the two.
    Sortierung.SortierungenListe = {QStringLiteral("Spalte 05,Weg,Spalte 04"), QStringLiteral("Nicht,Da")};
    TIndexF f(nullptr, 0);
    f.BBAddDefIndexClick();
    // The current order Feld03 is appended as a definition in caption form, behind the two given
    // ones and therefore at row 2.
    EXPECT_EQ(f.LBDefIndex->item(2)->text(), QStringLiteral("Spalte 03"));
    // A saved caption that no longer exists is skipped.
    SelectRow(f.LBDefIndex, 0);
    f.BBUseDefIndexClick();
    EXPECT_EQ(zeilen(f.LBIndex), (QStringList{QStringLiteral("Spalte 05"), QStringLiteral("Spalte 04")}));
    // Neither caption of this definition exists, so using it empties the order and all twelve
    // columns are available again.
    SelectRow(f.LBDefIndex, 1);
    f.BBUseDefIndexClick();
    EXPECT_EQ(f.LBIndex->count(), 0);
    EXPECT_EQ(f.LBFelder->count(), 12);
    // An empty order is a valid result: OK writes it as empty text, together with the two given
    // definitions and the added one.
    f.BitBtnOkClick();
    EXPECT_TRUE(Sortierung.Index.isEmpty());
    EXPECT_EQ(Sortierung.SortierungenListe.size(), 3);

    // Cancel leaves the record alone.
    Sortierung.Index = QStringLiteral("Feld03");
    TIndexF g(nullptr, 0);
    g.BitBtnCancel->click();
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Feld03"));
    EXPECT_EQ(Sortierung.SortierungenListe.size(), 3);
}

TEST_F(AdminTest, SortEditorDragAndDrop)
{
    const QString s1 = QStringLiteral("Spalte 01"), s2 = QStringLiteral("Spalte 02"), s3 = QStringLiteral("Spalte 03"),
                  s4 = QStringLiteral("Spalte 04");
    enum Liste { Felder, Index };
    // A case names the source list and row, the target list and row (-1 is the space below the
    // last row), then the expected order and selection.
    const struct {
        Liste von;
        int zeile;
        Liste nach;
        int zielZeile;
        QStringList index;
        int gewaehlt; // selected row of the order, -1 none
    } faelle[] = {
        {Felder, 0, Index, 1, {s1, s4, s2, s3}, 1},  // inserted at the row under the mouse
        {Felder, 0, Index, -1, {s1, s2, s3, s4}, 3}, // below the last row: appended
        {Index, 0, Index, 2, {s2, s3, s1}, 2},       // reordered
        {Index, 0, Index, -1, {s2, s3, s1}, 2},
        {Index, 1, Felder, 0, {s1, s3}, -1},         // back to the available columns
        {Felder, 0, Felder, 1, {s1, s2, s3}, -1},    // the sorted list takes nothing from itself
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.index.join(QLatin1Char(',')).toStdString());
        // Puts columns 01 to 03 into the order, so the available list starts with "Spalte 04";
        // that is the row the cases from Felder 0 drag. The form is built anew for each case and
        // loads this order again.
        Sortierung.Index = QStringLiteral("Feld01,Feld02,Feld03");
        TIndexF form(nullptr, 0);
        QListWidget* von = f.von == Felder ? form.LBFelder : form.LBIndex;
        QListWidget* nach = f.nach == Felder ? form.LBFelder : form.LBIndex;
        // Example, third case: row 0 dropped on row 2 of the same list ends at row 2 after the
        // others have moved up, giving 02, 03, 01.
        DropListRow(von, f.zeile, nach, f.zielZeile);
        EXPECT_EQ(zeilen(form.LBIndex), f.index);
        // The two lists together must still hold twelve columns, so a drop neither loses nor
        // doubles one.
        EXPECT_EQ(form.LBFelder->count(), 12 - f.index.size());
        EXPECT_EQ(SelectedRow(form.LBIndex), f.gewaehlt);
        // A column dragged back has to return to its sorted place, wherever it was dropped.
        const QStringList felder = zeilen(form.LBFelder);
        EXPECT_TRUE(std::is_sorted(felder.begin(), felder.end()));
        EXPECT_EQ(form.BBClearIndex->isEnabled(), !f.index.isEmpty());
    }

    // The pop-up items take their buttons' states and run them.
    Sortierung.Index = QStringLiteral("Feld01,Feld02");
    TIndexF form(nullptr, 0);
    SelectRow(form.LBIndex, 1);
    // Stands in for a right click. Row 1 is the last of two, so up is possible and down is not.
    emit form.LBIndex->customContextMenuRequested(QPoint(1, 1));
    auto* hoch = form.findChild<QAction*>(QStringLiteral("pmiUp"));
    auto* runter = form.findChild<QAction*>(QStringLiteral("pmiDown"));
    ASSERT_TRUE(hoch && runter);
    EXPECT_TRUE(hoch->isEnabled());
    EXPECT_FALSE(runter->isEnabled());
    hoch->trigger();
    EXPECT_EQ(zeilen(form.LBIndex), (QStringList{QStringLiteral("Spalte 02"), QStringLiteral("Spalte 01")}));
    // The pop-up may still be open at this point; it is hidden before the form goes out of scope.
    if (auto* menu = form.findChild<QMenu*>(QStringLiteral("PMIndex")))
        menu->hide();
}

// Covers a plain list, whose rows keep the user's order, and a sorted one, then the helper
// functions behind OK and the automatic list.
TEST_F(AdminTest, PickListEditorAddsEditsAndWrites)
{
    QStringList liste{QStringLiteral("Herr"), QStringLiteral("Frau")};
    {
        TAWLEditF f(nullptr, liste, 3, 0, false, QStringLiteral("Anrede"), QStringLiteral("Anrede"), QString());
        EXPECT_FALSE(f.BBCreateList->isEnabled());
        // A new entry goes before the selected row of an unsorted list; a
        // duplicate in other letter case is asked about.
        SelectRow(f.ListBox1, 1);
        TestDialogs d;
        // Three replies in the order of use: the new text, Yes to the duplicate question, and the
        // empty text that the later BBEditClick takes.
        d.answerText(QStringLiteral("herr")).answer(ui::mrYes).answerText(QString());
        f.BBAddClick();
        // Entry 0 of the record is the text prompt, so the question about the duplicate is entry
        // 1.
        EXPECT_TRUE(d.asked().at(1).text.startsWith(u"Der Eintrag  HERR  existiert bereits."));
        EXPECT_EQ(f.Eintraege(), (QStringList{QStringLiteral("Herr"), QStringLiteral("herr"), QStringLiteral("Frau")}));
        // Moving works without a database column.
        SelectRow(f.ListBox1, 2);
        EXPECT_TRUE(f.BBUp->isEnabled());
        // "herr", "Frau" become "Frau", "herr", so row 2 is now the added entry, and that is the
        // one emptied next.
        f.BBUpClick();
        EXPECT_EQ(f.Eintraege().at(1), QStringLiteral("Frau"));
        // A row changed to empty text is dropped by OK.
        SelectRow(f.ListBox1, 2);
        f.BBEditClick();
        f.BBOkClick();
    }
    // OK writes into the caller's list: the moved and emptied "herr" is gone and the two original
    // entries remain.
    EXPECT_EQ(liste, (QStringList{QStringLiteral("Herr"), QStringLiteral("Frau")}));

    QStringList kategorien{QStringLiteral("b"), QStringLiteral("A")};
    TAWLEditF f(nullptr, kategorien, 1, 0, true, QStringLiteral("Kategorie"), QStringLiteral("Kategorie"),
                QStringLiteral("kategorie"));
    EXPECT_EQ(f.Eintraege(), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    SelectRow(f.ListBox1, 0);
    EXPECT_FALSE(f.BBUp->isEnabled());
    // Down is off although a row follows, because the place of an entry in this sorted list is not
    // the user's choice.
    EXPECT_FALSE(f.BBDown->isEnabled());
    TestDialogs d;
    d.answerText(QStringLiteral("Ab"));
    f.BBAddClick();
    EXPECT_EQ(f.Eintraege(), (QStringList{QStringLiteral("A"), QStringLiteral("Ab"), QStringLiteral("b")}));
    f.BBCancel->click();
    // Sorting and adding worked on the dialog's own entries; after Cancel the caller's list has
    // even its unsorted order back.
    EXPECT_EQ(kategorien, (QStringList{QStringLiteral("b"), QStringLiteral("A")}));

    // "B" counts as a duplicate of "b" and the first spelling stays; the empty entry goes and the
    // rest is sorted.
    EXPECT_EQ(AuswahllisteNachOK({QStringLiteral("b"), QString(), QStringLiteral("B"), QStringLiteral("a")}, true),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // For number 14 the house number is cut off, so "Hauptstr. 1" and "Hauptstr. 12a" both give
    // "Hauptstr." and merge into one entry. The empty value adds nothing.
    EXPECT_EQ(AutoListeAusWerten({QStringLiteral("Hauptstr. 1"), QStringLiteral("Hauptstr. 12a"), QString()}, 14),
              QStringList{QStringLiteral("Hauptstr.")});
}

// Needs a real address table, since the automatic list is collected from the values stored in a
// column.
TEST_F(AdminTest, PickListBuiltFromTheTableAndTheCantons)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
    auto d = db::Database::ForFolder(DBPath);
    // Two of the three addresses share a street, so three rows must lead to two entries.
    for (const char* s : {"Gartenweg 3", "Gartenweg 5", "Ringstr. 1"})
        d->ExecSQL(QStringLiteral("INSERT INTO krdaten.db (Strasse) VALUES (:s)"), {{QStringLiteral("s"), QString::fromUtf8(s)}});

    QStringList strassen;
    TAWLEditF f(nullptr, strassen, 14, 0, true, QStringLiteral("Straße"), QStringLiteral("Straße"),
                QStringLiteral("strasse"));
    f.setWindowTitle(f.windowTitle() + QStringLiteral("   [Straße]"));
    TestDialogs dlg;
    // The handler is registered before the click because the nested dialog runs modally inside
    // BBCreateListClick.
    dlg.onModal(QStringLiteral("TAWLAutoEditF"), [](QDialog& a) { a.accept(); });
    dlg.answer(ui::mrOk);
    f.BBCreateListClick();
    EXPECT_EQ(f.Eintraege(), (QStringList{QStringLiteral("Gartenweg"), QStringLiteral("Ringstr.")}));
    // Upper case turns the ß of the caption into SS, hence STRASSE.
    EXPECT_EQ(dlg.asked().back().text, QStringLiteral("Der Auswahlliste  STRASSE  wurden 2 neue Einträge\r"
                                                      "aus der automatisch generierten Liste hinzugefügt."));

    // A column name that is not one of the table's is never queried.
    QStringList leer;
    // A column name is an identifier and cannot be bound as a parameter like a value, so it has to
    // match a column of the table before it goes into a query.
    TAWLEditF boese(nullptr, leer, 1, 0, true, QStringLiteral("K"), QStringLiteral("K"),
                    QStringLiteral("kategorie FROM krdaten.db; DROP TABLE krdaten.db --"));
    dlg.answer(ui::mrOk);
    boese.BBCreateListClick();
    EXPECT_TRUE(dlg.asked().back().text.contains(u"<7200>"));
    EXPECT_TRUE(boese.Eintraege().isEmpty());

    QStringList laender;
    TAWLEditF bl(nullptr, laender, 26, 0, true, QStringLiteral("Bundesland"), QStringLiteral("Bundesland"),
                 QStringLiteral("bundesland"));
    // The first run adds the 26 cantons. The second makes the same choice and must add none, so
    // the size stays 26 and the last message says so.
    for (int lauf = 0; lauf < 2; ++lauf) {
        dlg.onModal(QStringLiteral("TBundeslandAuswahlF"), [](QDialog& w) {
            w.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(3);
            w.accept();
        });
        dlg.answer(ui::mrOk);
        bl.BBCreateListClick();
    }
    EXPECT_EQ(bl.Eintraege().size(), 26);
    EXPECT_TRUE(bl.Eintraege().first().endsWith(QStringLiteral(" {CH}")));
    EXPECT_TRUE(dlg.asked().back().text.contains(u"wurden keine weiteren Einträge"));
}

TEST_F(AdminTest, ColumnEditorKeepsWidthZeroAndClampsThePosition)
{
    setzeSpalten(12);
    // A copy taken before the dialog opens, to compare with after Cancel.
    const TGridFelder vorher = GridFelder;
    {
        TSpaltenEditorF f(nullptr, 0);
        f.BBCancel->click();
    }
    EXPECT_EQ(GridFelder.size(), vorher.size());
    TSpaltenEditorF f(nullptr, 0);
    SelectRow(f.LBFelderVisible, 0);
    // Positions are shown counting from 1, while list rows count from 0.
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("1"));
    // A width of 0 is not taken over: the column still has its 41 (40 + 1) at the end.
    f.SpinEdit1->setValue(0);
    f.CBFieldFont->setCurrentIndex(3);
    // Beyond the twelve columns, so the position is limited to 12 and the column moves to row 11.
    f.Edit3->setText(QStringLiteral("99"));
    f.Edit3Enter();
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("12"));
    EXPECT_EQ(f.LBFelderVisible->item(11)->text(), QStringLiteral("Titel 1"));
    // Hidden and shown again, a column keeps its properties.
    SelectRow(f.LBFelderVisible, 11);
    f.BBNOTVisibleClick();
    SelectRow(f.LBFelderNOTVisible, 0);
    f.BBVisibleClick();
    f.BBOkClick();
    EXPECT_TRUE(f.SpaltenEditorOK);
    // GridFelder is written in the order of the list, so the column moved to the end is now the
    // last element.
    const TGridFeld& erste = GridFelder.back();
    EXPECT_EQ(erste.FieldName, QStringLiteral("Feld1"));
    EXPECT_EQ(erste.Width, 41);
    EXPECT_TRUE(erste.Visible);
    EXPECT_EQ(erste.FontStyle, FontStyle::Bold | FontStyle::Italic);
    EXPECT_EQ(GridFelder.front().FieldName, QStringLiteral("Feld2"));
}

TEST_F(AdminTest, PickListAndColumnEditorDragAndDrop)
{
    // A pick list without a column reorders by dragging; with a column, or
    // with several rows selected, it does not.
    const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // A case gives the column name, the dragged row, whether row 1 is selected as well, the target
    // row and the expected entries.
    const struct {
        const char* dbFeld;
        int gewaehlt;
        bool zweiGewaehlt;
        int zielZeile;
        QStringList danach;
    } faelle[] = {
        {"", 0, false, 2, {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}},
        {"", 2, false, 0, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {"", 0, false, -1, {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}},
        {"kategorie", 0, false, 2, abc},
        {"", 0, true, 2, abc},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zielZeile);
        QStringList liste = abc;
        TAWLEditF form(nullptr, liste, 1, 0, false, QStringLiteral("Eintrag"), QStringLiteral("Eintrag"),
                       QLatin1String(f.dbFeld));
        SelectRow(form.ListBox1, f.gewaehlt);
        if (f.zweiGewaehlt)
            form.ListBox1->item(1)->setSelected(true);
        DropListRow(form.ListBox1, f.gewaehlt, form.ListBox1, f.zielZeile);
        EXPECT_EQ(form.Eintraege(), f.danach);
        // The selection has to follow the dragged entry to its new row. Cases without a move are
        // left out, as two rows may be selected there.
        if (f.danach != abc)
            EXPECT_EQ(form.ListBox1->item(SelectedRow(form.ListBox1))->text(), abc.at(f.gewaehlt));
    }

    setzeSpalten(5);
    TSpaltenEditorF form(nullptr, 0);
    SelectRow(form.LBFelderVisible, 0);
    // A changed width that must survive the moves between the lists; it is checked after OK.
    form.SpinEdit1->setValue(77);
    // Within the list: to the row under the mouse, the column stays shown.
    DropListRow(form.LBFelderVisible, 0, form.LBFelderVisible, 2);
    EXPECT_EQ(form.LBFelderVisible->item(2)->text(), QStringLiteral("Titel 1"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("Titel 1"));
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("3"));
    // To the other list: hidden there, then back before the first row.
    DropListRow(form.LBFelderVisible, 2, form.LBFelderNOTVisible, -1);
    EXPECT_EQ(zeilen(form.LBFelderNOTVisible), QStringList{QStringLiteral("Titel 1")});
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("Nein"));
    // The visible rows are now titles 2, 3, 4, 5. Row 3 is "Titel 5" and lands before "Titel 1",
    // so "Titel 1" is row 1 of the hidden list in the next drop.
    DropListRow(form.LBFelderVisible, 3, form.LBFelderNOTVisible, 0);
    DropListRow(form.LBFelderNOTVisible, 1, form.LBFelderVisible, 0);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("Ja"));
    EXPECT_EQ(SelectedRow(form.LBFelderVisible), 0);
    // A column is selected in one list at a time, as the property fields show a single column.
    EXPECT_TRUE(form.LBFelderNOTVisible->selectedItems().isEmpty());
    form.BBOkClick();
    // Lists the written fields with "-" marking a hidden one: the shown columns come first in
    // their order, the hidden ones follow.
    QStringList reihe;
    for (const TGridFeld& g : GridFelder)
        reihe << g.FieldName + (g.Visible ? QString() : QStringLiteral("-"));
    EXPECT_EQ(reihe, (QStringList{QStringLiteral("Feld1"), QStringLiteral("Feld2"), QStringLiteral("Feld3"),
                                  QStringLiteral("Feld4"), QStringLiteral("Feld5-")}));
    EXPECT_EQ(GridFelder.front().Width, 77);
}

TEST_F(AdminTest, CaptionEditorChecksAndKeepsWholeFieldNames)
{
    const QStringList captions{QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("---")};
    // Row 0 is renamed in these cases. The duplicate message counts from 1, so "Ort" at index 1 is
    // named as position 2.
    const struct {
        QString neu;
        const char* anfang;
    } faelle[] = {
        {QString(), "Die Bezeichnung für ein Feld darf nicht leer sein."},
        {QStringLiteral("a=b"), "Die Bezeichnung \"a=b\" enthält das ungültige Zeichen \"=\"."},
        {QStringLiteral("Ort"), "Die Bezeichnung \"Ort\" existiert bereits an 2. Position in der Liste."},
        {QStringLiteral("ort"), ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(CaptionFehler(captions, 0, f.neu).left(QString::fromUtf8(f.anfang).size()), QString::fromUtf8(f.anfang));

    QStringList liste{QStringLiteral("Alt=EinSehrLangerFeldnameUeber19"), QStringLiteral("---=")};
    // Replaces the text before "=" and keeps the field name behind it at full length. The
    // separator has no field name, and its line stays "---=".
    SchreibeCaptions(liste, {QStringLiteral("Neu"), QStringLiteral("---")});
    EXPECT_EQ(liste, (QStringList{QStringLiteral("Neu=EinSehrLangerFeldnameUeber19"), QStringLiteral("---=")}));

    // The separator cannot be edited; a birthday rename is warned about.
    TFeldAdminF f(nullptr, 0);
    TestDialogs d;
    SelectRow(f.ListBoxFelder, int(FelderListe.indexOf(QStringLiteral("---="))));
    d.answer(ui::mrOk);
    f.BBEditClick();
    EXPECT_EQ(d.asked().back().text, QStringLiteral("Der Feldtrenner kann nicht bearbeitet werden."));
    // Searches for the caption because the row depends on the default field list; the "=" rules
    // out longer captions with the same start.
    const int gb = int(std::find_if(FelderListe.begin(), FelderListe.end(),
                                    [](const QString& z) { return z.startsWith(u"Geburtstag="); }) -
                       FelderListe.begin());
    SelectRow(f.ListBoxFelder, gb);
    // The warning comes first and the text prompt second, so the replies are queued in that order.
    d.answer(ui::mrOk).answerText(QStringLiteral("Geboren am"));
    f.BBEditClick();
    EXPECT_TRUE(d.asked().at(1).text.startsWith(u"Das Feld GEBURTSTAG sollte nicht"));
    f.BBOkClick();
    // The caption alone changes. The field name behind "=" is what links the line to its column.
    EXPECT_EQ(FelderListe.at(gb), QStringLiteral("Geboren am=Geburtstag"));
}

TEST_F(AdminTest, NumberGeneratorWritesTheRecordOrRefusesEmptyFields)
{
    NrGenerator = TTIDGenerator{};
    {
        TIDGeneratorF f(nullptr, 0, 1);
        EXPECT_TRUE(f.Label1->text().startsWith(u"Nächste zu erstellende "));
        // 17 characters are entered, and the field cuts them to its limit of 14.
        f.EditVorsilbe->setText(QStringLiteral("K-123456789012345"));
        EXPECT_EQ(f.EditVorsilbe->text().size(), 14);
        f.EditVorsilbe->setText(QStringLiteral("K-"));
        f.SPEditTIDNumber->setValue(7);
        f.SPEditTIDStellen->setValue(4);
        f.BitBtn1Click();
    }
    // Prefix, then the number 7 filled with zeros to 4 digits: "K-0007".
    EXPECT_EQ(NextGeneratorID(NrGenerator), QStringLiteral("K-0007"));
    const TTIDGenerator vorher = Nr2Generator;
    TIDGeneratorF g(nullptr, 0, 2);
    // Clears the line edit inside the spin box, because the spin box itself has a value at all
    // times and can only look empty this way.
    g.SPEditTIDNumber->findChild<QLineEdit*>()->clear();
    TestDialogs d;
    d.answer(ui::mrOk);
    g.BitBtn1Click();
    EXPECT_EQ(d.asked().at(0).text, QStringLiteral("Das Eingabefeld für die Nummer ist nicht gesetzt."));
    EXPECT_EQ(g.result(), 0);
    EXPECT_EQ(Nr2Generator.TIDNumber, vorher.TIDNumber);
}

TEST_F(AdminTest, FieldUpdateChecksTheValueByFieldKind)
{
    // The field decides the rule: text takes a single value, dates must exist in the calendar or
    // be empty, and the yes/no fields need a word such as "wahr" or "falsch", so empty text fails
    // for Mark.
    const struct {
        const char* feld;
        const char* wert;
        const char* fehler; // start of the message, "" when accepted
    } faelle[] = {
        {"Ort", "Bern;Basel", "Im Eingabefeld \"NEUER WERT\" kann nur ein einzelner Wert"},
        {"Ort", "Bern;", ""},
        {"Geburtstag", "", ""},
        {"Geburtstag", "31.02.1970", "Eingabefehler!"},
        {"Geburtstag", "1.4.1970", ""},
        {"Namenstag", "1.2.3.4", "Eingabefehler!"},
        {"Mark", "", "Eingabefehler!"},
        {"Mark", "wahr", ""},
        {"Kunde", "falsch", ""},
        {"Kunde", "vielleicht", "Eingabefehler!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + f.wert);
        const TUpdatePruefung p = PruefeUpdateWert(QLatin1String(f.feld), QLatin1String(f.feld), QString::fromUtf8(f.wert));
        EXPECT_EQ(p.text.left(QString::fromUtf8(f.fehler).size()), QString::fromUtf8(f.fehler));
        // An empty expected start matches any message, so this check is what proves that an
        // accepted value gives no message at all.
        EXPECT_EQ(p.text.isEmpty(), *f.fehler == 0);
    }
    // The index where the selection begins: "Bern" takes 0 to 3, the separators 4 and 5, so
    // "Basel" starts at 6.
    EXPECT_EQ(PruefeUpdateWert(QStringLiteral("Ort"), QStringLiteral("Ort"), QStringLiteral("Bern;;Basel")).auswahlAb, 6);
    EXPECT_TRUE(UpdateFrage(1, QStringLiteral("Ort"), QString()).contains(u"durch einen Leerwert ersetzt."));
    EXPECT_TRUE(UpdateFrage(3, QStringLiteral("Ort"), QStringLiteral("Bern")).contains(u"Bei allen aufgelisteten 3 Adressen"));

    // The dialog fills the request only after Yes.
    TUpdateF f(nullptr, 3);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Feldinhalte ersetzen   (3 Datensätze)"));
    // The combo box lists captions, so the field name is translated first; the request below holds
    // the field name again.
    f.CBFeld2->setCurrentText(FeldNameToCaption(QStringLiteral("Status")));
    f.CBEdit2->setEditText(QStringLiteral("Kunde"));
    TestDialogs d;
    // The first click is answered with No and must leave PUpdate.OK false; the second, on the same
    // input, gets Yes.
    d.answer(ui::mrNo).answer(ui::mrYes);
    f.BBOkClick();
    EXPECT_FALSE(PUpdate.OK);
    f.BBOkClick();
    EXPECT_TRUE(PUpdate.OK);
    EXPECT_EQ(PUpdate.FieldName, QStringLiteral("Status"));
    EXPECT_EQ(PUpdate.Value, QStringLiteral("Kunde"));
}

TEST_F(AdminTest, ModuleWindowsReachTheDialogsThroughTheirHooks)
{
    // Starts with empty hooks, so that the check below shows they were filled by
    // InstallAdminDialoge.
    ModulDialoge = TModulDialoge();
    InstallAdminDialoge();
    ASSERT_TRUE(ModulDialoge.Auswahlliste && ModulDialoge.Sortierreihenfolge && ModulDialoge.Feldbeschriftungen &&
                ModulDialoge.Spalteneditor && ModulDialoge.IDGenerator);
    QStringList liste{QStringLiteral("Privat")};
    TestDialogs d;
    // Runs while the hook waits in the modal dialog. Its click on Cancel makes the hook return
    // false and leaves the list as it was.
    d.onModal(QStringLiteral("TAWLEditF"), [](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral(" Auswahlliste bearbeiten   [Kategorie]"));
        w.findChild<QPushButton*>(QStringLiteral("BBCancel"))->click();
    });
    EXPECT_FALSE(ModulDialoge.Auswahlliste(nullptr, 201, liste, QStringLiteral("Kategorie"), QStringLiteral("kategorie")));
    EXPECT_EQ(liste, QStringList{QStringLiteral("Privat")});
    EXPECT_EQ(ModalStatus, 200);
    // Empties the hooks again, so that they do not stay installed after this test.
    ModulDialoge = TModulDialoge();
}

TEST_F(AdminTest, AChosenColourSchemeIsSavedReadBackAndShownInTheAboutBox)
{
    Optionen.SaveSettings = true;
    {
        TColorSetupF f(nullptr, 0);
        // Showing applies no scheme; choosing one does, Simple without the 3D frame.
        const auto waehle = [&](const QString& name) {
            SelectRow(f.ComboBoxSchema, int(Farbschemata().indexOf(name)));
            f.ComboBoxSchemaClick();
        };
        waehle(QStringLiteral("Simple"));
        EXPECT_FALSE(f.ChBoxRahmen->isChecked());
        waehle(QStringLiteral("System"));
        EXPECT_FALSE(f.SpeedButton1->isEnabled());
        waehle(QStringLiteral("Red"));
        EXPECT_TRUE(f.ChBoxRahmen->isChecked());
        EXPECT_TRUE(f.SpeedButton1->isEnabled());
        // Turned to the opposite of the stored value, so that a reset by SPStandardClick would
        // show. The standard colours replace the grid colours but must leave this mark alone.
        f.ChBoxUseIndexMark->setChecked(!GridColors.UseIndexMark);
        const bool marke = f.ChBoxUseIndexMark->isChecked();
        f.SPStandardClick();
        EXPECT_EQ(f.GridKopie().Kontrastfarbe, 0xDBF3F7);
        EXPECT_EQ(ColorSchema.Farbschema, QString()); // nothing before OK
        f.BBOkClick();
        EXPECT_EQ(f.GridKopie().UseIndexMark, marke);
    }
    EXPECT_EQ(ColorSchema.Farbschema, QStringLiteral("Red"));
    EXPECT_EQ(ColorSchema.Hintergrund, 0x000071);
    EXPECT_TRUE(ColorSchema.Changed);
    // Write, clear, read: with the record emptied in between, the values checked afterwards can
    // only come from the configuration file.
    ASSERT_TRUE(WriteKR1Cfg());
    ColorSchema = TColorSchema{};
    ReadKR1Cfg();
    EXPECT_EQ(ColorSchema.Farbschema, QStringLiteral("Red"));
    EXPECT_EQ(ColorSchema.Hintergrund, 0x000071);
    EXPECT_EQ(ColorSchema.Schriftfarbe, 0xDFDFFF);

    TInfoF info(nullptr);
    EXPECT_EQ(info.PanelAdresse->palette().color(QPalette::Window), ui::ToQColor(0x000071));
    EXPECT_EQ(info.PanelAdresse->height(), 70);
    // Without the 3D look the banner loses its frame and shrinks from 70 to 67 pixels.
    ColorSchema.Anzeige3D = false;
    info.SetBannerColors(ColorSchema.Hintergrund, ColorSchema.Schriftfarbe);
    EXPECT_EQ(info.PanelAdresse->height(), 67);
    EXPECT_EQ(info.PanelAdresse->frameShape(), QFrame::NoFrame);

    // A scheme name that is not in the list selects nothing and keeps the colours.
    ColorSchema.Farbschema = QStringLiteral("Unbekannt");
    TColorSetupF g(nullptr, 1);
    EXPECT_EQ(SelectedRow(g.ComboBoxSchema), -1);
    g.BBCancel->click();
    EXPECT_EQ(ColorSchema.Hintergrund, 0x000071);
}

TEST_F(AdminTest, InfoBoxTextsStandOutFromTheirBackground)
{
    ColorSchema.Hintergrund = 5855577;
    ColorSchema.Schriftfarbe = 0xFFFF;
    TInfoF info(nullptr);
    // The contrast is measured on the visible result, so the window is shown and its pending
    // events are handled first.
    info.show();
    QCoreApplication::processEvents();
    for (const char* name : {"LabelProdukt", "BBOk1"})
        EXPECT_GT(SichtbarerKontrast(*info.findChild<QWidget*>(QLatin1String(name))), 100) << name;
    // The tab of the page shown, too.
    QTabBar* tabs = info.PageControl1->tabBar();
    // Three pixels less on each side keep the border of the tab out of the measurement.
    EXPECT_GT(SichtbarerKontrast(*tabs, tabs->tabRect(0).adjusted(3, 3, -3, -3)), 100);
    // Makes the second tab the current one; the events have to run again before it is measured.
    info.PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_GT(SichtbarerKontrast(*tabs, tabs->tabRect(1).adjusted(3, 3, -3, -3)), 100);
    // The cast gives both list elements the same pointer type, which the braced list needs to
    // deduce its own.
    for (QWidget* w : {static_cast<QWidget*>(info.LabelEMail), info.findChild<QWidget*>(QStringLiteral("LabelAdresse"))})
        EXPECT_GT(SichtbarerKontrast(*w, QRect(0, 0, w->width(), w->height())), 100) << w->objectName().toStdString();
}

TEST_F(AdminTest, Screenshots)
{
    // Names the target folder. Without it the test is skipped and no picture is written.
    const QString ordner = qEnvironmentVariable("MIRVELO_SCREENSHOTS");
    if (ordner.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOTS not set";
    QStringList kategorien{QStringLiteral("Familie"), QStringLiteral("Freunde"), QStringLiteral("Geschäftlich"),
                           QStringLiteral("Verein")};
    TAWLEditF awl(nullptr, kategorien, 1, 0, true, QStringLiteral("Kategorie"), QStringLiteral("Kategorie"),
                  QStringLiteral("kategorie"));
    awl.setWindowTitle(awl.windowTitle() + QStringLiteral("   [Kategorie]"));
    SelectRow(awl.ListBox1, 1);
    awl.show();
    awl.adjustSize();
    EXPECT_TRUE(awl.grab().save(ordner + QStringLiteral("/auswahlliste.png")));

    GridFelder.clear();
    for (const char* feld : {"Nachname", "Vorname", "Strasse", "PLZ", "Ort", "PTel", "Email", "Geburtstag"}) {
        TGridFeld f;
        f.FieldName = QLatin1String(feld);
        f.Title.Caption = FeldNameToCaption(f.FieldName);
        f.Width = 90;
        // One hidden column, so that both lists of the editor have content in the picture.
        f.Visible = QLatin1String(feld) != QLatin1String("PTel");
        GridFelder.push_back(f);
    }
    TSpaltenEditorF spalten(nullptr, 0);
    spalten.setWindowTitle(spalten.windowTitle() + QStringLiteral("   [Mirvelo - Adressenverwaltung]"));
    SelectRow(spalten.LBFelderVisible, 0);
    spalten.show();
    spalten.adjustSize();
    EXPECT_TRUE(spalten.grab().save(ordner + QStringLiteral("/spalteneditor.png")));

    // The colours are set before the dialog is built, because it loads the current scheme when it
    // is created.
    WendeFarbschemaAn(ColorSchema, QStringLiteral("Standard"));
    ColorSchema.UseEditcolor = true;
    SetGridFarbenStandard(GridColors);
    TColorSetupF farben(nullptr, 0);
    farben.show();
    farben.adjustSize();
    EXPECT_TRUE(farben.grab().save(ordner + QStringLiteral("/farbschema.png")));
}
