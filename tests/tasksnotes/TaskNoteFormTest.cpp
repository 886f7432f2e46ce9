#include "tasksnotes/TaskNoteForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ModulDialoge.h"
#include "core/ModulEditor.h"
#include "core/ModulFenster.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// The one window in both of its kinds, on its own data folder.
class TaskNoteFormTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        qputenv("MIRVELO_USER_NAME", "tester");
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        ResetModulFlags();
        ModulDialoge = TModulDialoge();
        DBPath = m_roots.dataDir();
        SortierungTask = TSortierungTermin();
        SortierungNote = TSortierungTermin();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
        m_dialogs = std::make_unique<TestDialogs>();
        m_modul = std::make_unique<TKRTermin>();
    }

    void TearDown() override
    {
        if (m_form) {
            m_form->hide();
            m_form.reset();
        }
        m_modul.reset();
        TaskVerwaltung.Aktiv = NoteVerwaltung.Aktiv = false;
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        qunsetenv("MIRVELO_USER_NAME");
    }

    const TTaskNoteArt& art() const { return GetParam() == 2 ? TaskArt() : NoteArt(); }
    db::Query& q() { return art().Query(*m_modul); }
    QString text() { return q().FieldByName(art().TextFeld).AsString(); }

    int add(const QString& text, const QString& kategorie = QString())
    {
        q().Append();
        q().FieldByName(art().TextFeld).SetAsString(text);
        q().FieldByName(QStringLiteral("Kategorie")).SetAsString(kategorie);
        *art().PostByUser = true;
        q().Post();
        return q().FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    int gespeichert()
    {
        db::Query z;
        z.SetDatabaseName(DBPath);
        z.SQL().SetText(QStringLiteral("SELECT COUNT(*) AS n FROM ") +
                        (GetParam() == 2 ? QStringLiteral("mvtask.db") : QStringLiteral("mvnote.db")));
        z.Open();
        return z.FieldByName(QStringLiteral("n")).AsInteger();
    }

    TTaskNoteF& oeffnen()
    {
        m_form = std::make_unique<TTaskNoteF>(nullptr, *m_modul, art());
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        return *m_form;
    }

    QComboBox* combo(int nr) { return m_form->findChild<QComboBox*>(QStringLiteral("EDBEdit%1").arg(nr)); }
    int nummer(const QString& feld)
    {
        for (int n = 1; n <= art().EditCount; ++n)
            if (art().Edits[size_t(n)].Feld == feld)
                return n;
        return 0;
    }

    TestRoots m_roots;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRTermin> m_modul;
    std::unique_ptr<TTaskNoteF> m_form;
};

TEST(TaskNoteArtTest, TheTwoKindsDifferAsDesigned)
{
    const TTaskNoteArt& t = TaskArt();
    const TTaskNoteArt& n = NoteArt();
    EXPECT_EQ(t.EditCount, 16);
    EXPECT_EQ(n.EditCount, 11);
    EXPECT_EQ(t.ModalStatus, 400);
    EXPECT_EQ(n.ModalStatus, 600);
    EXPECT_EQ(t.Marke, QStringLiteral(" Lumerix"));
    EXPECT_EQ(n.Marke, QStringLiteral(" Varneth"));
    EXPECT_EQ(n.CodeEdit, 22120);
    EXPECT_EQ(t.Edits[7].Caption, QStringLiteral(" Bemerkung  "));
    EXPECT_EQ(n.Edits[6].Caption, QStringLiteral(" Inhalt  "));
    for (int i = 8; i <= 11; ++i)
        EXPECT_EQ(t.Edits[size_t(i)].Art, TTaskNoteEditArt::Unsichtbar) << i;
    EXPECT_EQ(t.Edits[3].Datumwahl, 2);
    EXPECT_EQ(n.Edits[2].Datumwahl, 1);
    SetTaskFelderDefault();
    SetNoteFelderDefault();
    const TModulFilterFeld ende = t.FilterFeld(QStringLiteral("Enddatum"));
    EXPECT_EQ(ende.Art, TFilterArt::Datum);
    EXPECT_EQ(ende.Spalte, QStringLiteral("EDS"));
    EXPECT_EQ(n.FilterFeld(QStringLiteral("Wiedervorlage")).Spalte, QStringLiteral("WVS"));
    EXPECT_EQ(n.FilterFeld(QStringLiteral("Kategorie")).Art, TFilterArt::Text);
}

TEST_P(TaskNoteFormTest, InsertTypeAndSave)
{
    TTaskNoteF& f = oeffnen();
    EXPECT_TRUE(art().Verwaltung->Aktiv);
    EXPECT_EQ(*art().Fenster, &f);
    f.miInsertClick();
    EXPECT_EQ(q().State(), db::DataSetState::Insert);
    QComboBox* titel = combo(1);
    titel->setFocus();
    QTest::keyClicks(titel->lineEdit(), QStringLiteral("Steuer"));
    f.miPostClick();
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_EQ(gespeichert(), 1);
    EXPECT_EQ(text(), QStringLiteral("Steuer"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Prioritaet")).AsString(), QStringLiteral("3=Normal wichtig"));
}

TEST_P(TaskNoteFormTest, UndoInAPickListFieldPutsTheBrowsedValueBack)
{
    add(QStringLiteral("Steuer"), QStringLiteral("Amt"));
    TTaskNoteF& f = oeffnen();
    QComboBox* kat = combo(nummer(QStringLiteral("Kategorie")));
    kat->setFocus();
    kat->lineEdit()->selectAll();
    QTest::keyClicks(kat->lineEdit(), QStringLiteral("Privat"));
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    ASSERT_TRUE(f.Editor().KannUndo(kat));
    f.miUndo1Click();
    EXPECT_EQ(kat->currentText(), QStringLiteral("Amt"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Kategorie")).AsString(), QStringLiteral("Amt"));
}

TEST_P(TaskNoteFormTest, TheDatePickerWritesItsFieldAndUndoRestoresIt)
{
    add(QStringLiteral("Steuer"));
    TTaskNoteF& f = oeffnen();
    auto* dtp = f.findChild<QDateEdit*>(QStringLiteral("DTP1"));
    ASSERT_TRUE(dtp);
    const QDate vorher = dtp->date();
    dtp->setFocus();
    dtp->setDate(QDate(2008, 4, 1));
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    const QString feld = art().Edits[2].Feld;
    EXPECT_EQ(q().FieldByName(feld).AsDateTime().date(), QDate(2008, 4, 1));
    f.miUndo1Click();
    EXPECT_EQ(dtp->date(), vorher);
    EXPECT_EQ(q().FieldByName(feld).AsDateTime().date(), vorher);
}

TEST_P(TaskNoteFormTest, CancelOnTheCloseQuestionKeepsTheWindow)
{
    add(QStringLiteral("Steuer"));
    TTaskNoteF& f = oeffnen();
    auto* dtp = f.findChild<QDateEdit*>(QStringLiteral("DTP1"));
    dtp->setFocus();
    dtp->setDate(QDate(2008, 5, 2));
    ASSERT_EQ(q().State(), db::DataSetState::Edit);
    m_dialogs->answer(ui::mrCancel);
    f.reject();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(art().Verwaltung->Aktiv);
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
}

TEST_P(TaskNoteFormTest, DeleteRemovesTheShownRecordOnly)
{
    add(QStringLiteral("Eins"));
    add(QStringLiteral("Zwei"));
    TTaskNoteF& f = oeffnen();
    q().Last();
    m_dialogs->answer(ui::mrYes);
    f.miDeleteClick();
    EXPECT_EQ(gespeichert(), 1);
    EXPECT_EQ(text(), QStringLiteral("Eins"));
}

INSTANTIATE_TEST_SUITE_P(Fenster, TaskNoteFormTest, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 2 ? "Aufgaben" : "Notizen"; });

} // namespace
