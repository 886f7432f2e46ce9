/*
 * Drives a binding between a live query and real input widgets, using key strokes, clicks and
 * focus changes. The fixture fills a small table, opens a query on it and binds one control to
 * each column. Typed text waits in the control, goes into the record's field when the control is
 * left or the query posts or moves, and reaches the table with the post. The tests look at each of
 * these stages separately, so control, field and table must not be mistaken for one another.
 */
#include "platform/ui/DataBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

namespace {

class DataBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        db::Query q;
        q.SetDatabaseName(m_roots.dataDir());
        q.SQL().SetText(QStringLiteral("CREATE TABLE \"Adr.db\" (Nr Autoinc, Name CHARACTER(30), Geb DATE, "
                                       "Notiz BLOB(40,1), Kunde BOOLEAN, PRIMARY KEY(Nr))"));
        q.ExecSQL();
        // Autoinc numbers the two records 1 and 2, which the tests use as keys. Kunde starts as
        // False, so that a single click on the check box turns it to True.
        for (const char* name : {"Adler", "Berger"}) {
            q.SQL().SetText(QStringLiteral("INSERT INTO \"Adr.db\" (Name, Kunde) VALUES (:n, False)"));
            q.SetParam(QStringLiteral("n"), QString::fromLatin1(name));
            q.ExecSQL();
        }
        m_q.SetDatabaseName(m_roots.dataDir());
        m_q.SetRequestLive(true);
        m_q.SQL().SetText(QStringLiteral("SELECT * FROM adr.db ORDER BY Nr"));
        m_q.Open();

        auto* layout = new QVBoxLayout(&m_window);
        m_name = new QComboBox(&m_window);
        m_name->setEditable(true);
        m_geb = new QLineEdit(&m_window);
        m_notiz = new QPlainTextEdit(&m_window);
        m_kunde = new QCheckBox(&m_window);
        m_nr = new QLabel(&m_window);
        for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_geb, m_notiz, m_kunde, m_nr})
            layout->addWidget(w);
        // The query is already open here and the first test expects record 1 in the controls
        // without any move, so binding alone has to fill them.
        m_binding = std::make_unique<ui::DataBinding>(m_q);
        m_binding->Bind(m_name, QStringLiteral("Name"));
        m_binding->Bind(m_geb, QStringLiteral("Geb"));
        m_binding->Bind(m_notiz, QStringLiteral("Notiz"));
        m_binding->Bind(m_kunde, QStringLiteral("Kunde"));
        m_binding->Bind(m_nr, QStringLiteral("Nr"));
        m_window.show();
    }

    // Drops the binding while the query and the controls it was given still exist.
    void TearDown() override { m_binding.reset(); }

    // Reads the record through a query of its own, so the answer is what the table holds and not
    // what is still pending in m_q or in a control.
    QString stored(int nr, const char* feld)
    {
        db::Query q;
        q.SetDatabaseName(m_roots.dataDir());
        q.SQL().SetText(QStringLiteral("SELECT * FROM adr.db WHERE Nr = %1").arg(nr));
        q.Open();
        return q.FieldByName(QString::fromLatin1(feld)).AsString();
    }

    TestRoots m_roots;
    db::Query m_q;
    QWidget m_window;
    QComboBox* m_name = nullptr;
    QLineEdit* m_geb = nullptr;
    QPlainTextEdit* m_notiz = nullptr;
    QCheckBox* m_kunde = nullptr;
    QLabel* m_nr = nullptr;
    std::unique_ptr<ui::DataBinding> m_binding;
};

} // namespace

TEST_F(DataBindingTest, ControlsFollowTheCurrentRecord)
{
    EXPECT_EQ(m_name->currentText(), QStringLiteral("Adler"));
    EXPECT_EQ(m_nr->text(), QStringLiteral("1"));
    m_q.Next();
    EXPECT_EQ(m_name->currentText(), QStringLiteral("Berger"));
    EXPECT_EQ(m_nr->text(), QStringLiteral("2"));
    m_q.Close();
    EXPECT_TRUE(m_name->currentText().isEmpty());
}

TEST_F(DataBindingTest, TypingStartsEditingAndPostWritesWhatWasTyped)
{
    int begun = 0;
    // The handler takes over the start of the edit, so it has to call Edit itself. It gets the
    // bound combo box although the keys go to the line edit inside it. Six letters are typed but
    // the count must stay at 1. The text must come out as the whole word, so starting the edit
    // must not put the old name back over the first letter.
    m_binding->OnBeginEdit = [&](QWidget* control) {
        ++begun;
        EXPECT_EQ(control, m_name);
        m_q.Edit();
    };
    m_name->setFocus();
    m_name->lineEdit()->selectAll();
    QTest::keyClicks(m_name->lineEdit(), QStringLiteral("Zeller"));
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(m_q.State(), db::DataSetState::Edit);
    EXPECT_EQ(m_name->currentText(), QStringLiteral("Zeller"));
    EXPECT_TRUE(m_binding->Modified());
    EXPECT_FALSE(m_q.Modified()); // not written yet

    m_q.Post(); // writes the control first
    EXPECT_EQ(stored(1, "Name"), QStringLiteral("Zeller"));
    EXPECT_FALSE(m_binding->Modified());
}

TEST_F(DataBindingTest, MovingAwayPostsTypedTextAndCancelDropsIt)
{
    m_geb->setFocus();
    QTest::keyClicks(m_geb, QStringLiteral("03.04.1985")); // no owner: the binding starts the edit itself
    EXPECT_EQ(m_q.State(), db::DataSetState::Edit);
    m_q.Next(); // the typed date reaches the field, so the move posts it
    EXPECT_EQ(stored(1, "Geb"), QStringLiteral("03.04.1985"));

    m_notiz->setFocus();
    QTest::keyClicks(m_notiz, QStringLiteral("wird verworfen"));
    EXPECT_EQ(m_q.State(), db::DataSetState::Edit);
    m_q.Cancel();
    EXPECT_TRUE(m_notiz->toPlainText().isEmpty());
    // The Next above moved to record 2, so the dropped note belongs to that record.
    EXPECT_EQ(stored(2, "Notiz"), QString());
}

TEST_F(DataBindingTest, LeavingAControlWritesItAndACheckBoxWritesAtOnce)
{
    std::vector<QWidget*> left;
    m_binding->OnExit = [&](QWidget* control) { left.push_back(control); };
    m_name->setFocus();
    // Qt delivers focus changes only within the active window; without this the control would not
    // notice that it is left.
    QApplication::setActiveWindow(&m_window);
    m_name->lineEdit()->selectAll();
    QTest::keyClicks(m_name->lineEdit(), QStringLiteral("Adam"));
    m_geb->setFocus();
    // No Post has run yet: leaving the control was enough to bring the text into the field.
    EXPECT_TRUE(m_q.Modified());
    EXPECT_EQ(m_q.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Adam"));
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), m_name);
    m_q.Post();

    // No focus change follows the click, yet the field must already hold the new value. The Post
    // above ended the earlier edit, so the click also has to start a new one.
    m_kunde->click();
    EXPECT_EQ(m_q.State(), db::DataSetState::Edit);
    EXPECT_TRUE(m_q.FieldByName(QStringLiteral("Kunde")).AsBoolean());
    m_q.Post();
    EXPECT_EQ(stored(1, "Kunde"), QStringLiteral("True"));
}

TEST_F(DataBindingTest, AWrongValueKeepsTheTextAndThePostFails)
{
    m_geb->setFocus();
    QTest::keyClicks(m_geb, QStringLiteral("kein Datum"));
    // Post asks the control for its text first, and that text cannot become a date. The exception
    // leaves the query in edit state with the text and its modified mark in place, so the user can
    // correct the entry and post again.
    EXPECT_ANY_THROW(m_q.Post());
    EXPECT_EQ(m_q.State(), db::DataSetState::Edit);
    EXPECT_EQ(m_geb->text(), QStringLiteral("kein Datum"));
    EXPECT_TRUE(m_binding->IsModified(m_geb));
}
