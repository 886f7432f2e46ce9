/*
 * Drives the TUserAdminF form without anyone at the screen: the tests call its click handlers or
 * send keys, then read widget states and the global UserAdmin. Modal dialogs are met by m_dialogs,
 * so a reaction must be registered before the call that opens the dialog. UserAdmin outlives the
 * forms, which is why the fixture resets it before and after a test.
 */
#include "admin/UserAdminForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/BenutzerLoginU.h"
#include "core/Globals.h"
#include "tests/support/TestSupport.h"

namespace {

class UserAdminFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no form is built on unusable
        // roots.
        ASSERT_TRUE(m_roots.isValid());
        UserAdmin = TUserAdmin{};
        // The umlaut matters: the last test expects this name back in upper case as JÜRGEN.
        UserAdmin.WindowsUser = QStringLiteral("jürgen");
        m_dialogs.install();
    }
    void TearDown() override { UserAdmin = TUserAdmin{}; }

    // findChild matches both object name and type and gives null if either differs; callers
    // dereference the result at once, so the names must fit the form exactly.
    template <typename T>
    static T* c(TUserAdminF& f, const char* name)
    {
        return f.findChild<T*>(QLatin1String(name));
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
};

TEST_F(UserAdminFormTest, LockStatesFollowTheMasterPassword)
{
    {
        // The inner block destroys this form before the second is built, so the later checks see
        // only what UserAdmin kept.
        TUserAdminF f;
        f.FormShow();
        // No master password yet: only "Passwort vergeben..." works.
        EXPECT_TRUE(c<QPushButton>(f, "BBCreatePWD")->isEnabled());
        EXPECT_FALSE(c<QPushButton>(f, "BBLogin")->isEnabled());
        EXPECT_FALSE(c<QCheckBox>(f, "CBUseAdmin")->isEnabled());

        // Two equal entries set the digest and unlock at once; no plain text kept.
        m_dialogs.onModal(QStringLiteral("TPasswortF"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("geheim"));
            d.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("geheim"));
            d.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
        });
        m_dialogs.setOnExhausted([](const QString&) {}); // a machine key the test roots may refuse
        f.BBCreatePWDClick();
        EXPECT_TRUE(f.AdminLoggedIn());
        EXPECT_TRUE(PasswortPasst(QStringLiteral("geheim"), UserAdmin.MP));
        EXPECT_FALSE(UserAdmin.MP.contains(QStringLiteral("geheim")));
        EXPECT_TRUE(c<QCheckBox>(f, "CBUseAdmin")->isEnabled());
        EXPECT_FALSE(c<QLineEdit>(f, "EditUser")->isEnabled()); // user administration still off
        c<QCheckBox>(f, "CBUseAdmin")->click();
        EXPECT_TRUE(c<QLineEdit>(f, "EditUser")->isEnabled());
    }
    TUserAdminF f;
    f.FormShow();
    // The digest reached UserAdmin without OK on the first form, so a new form offers login
    // instead of creation.
    EXPECT_TRUE(c<QPushButton>(f, "BBLogin")->isEnabled());
    EXPECT_FALSE(c<QPushButton>(f, "BBCreatePWD")->isEnabled());
    c<QLineEdit>(f, "EditMasterPWD")->setText(QStringLiteral("falsch"));
    m_dialogs.answer(ui::mrOk);
    f.BBLoginClick();
    EXPECT_FALSE(f.AdminLoggedIn());
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Passwort falsch!\rAnmeldung ist nicht möglich."));
    EXPECT_FALSE(c<QCheckBox>(f, "CBUseAdmin")->isEnabled());
}

TEST_F(UserAdminFormTest, ReturnInAPasswordFieldLogsInOrPressesOk)
{
    UserAdmin.MP = PasswortDigest(QStringLiteral("geheim"), 50);
    TUserAdminF f;
    // Needed for the isVisible() check below, which would fail for a window that was never shown.
    f.show();
    f.FormShow();
    // The master password: Return logs in and leaves the window open.
    auto* master = c<QLineEdit>(f, "EditMasterPWD");
    master->setFocus();
    QTest::keyClicks(master, QStringLiteral("geheim"));
    QTest::keyClick(master, Qt::Key_Return);
    EXPECT_TRUE(f.AdminLoggedIn());
    EXPECT_TRUE(f.isVisible());

    // A new password: Return in its field presses OK.
    m_dialogs.onModal(QStringLiteral("TPasswortF"), [](QDialog& d) {
        d.show();
        auto* eins = d.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* zwei = d.findChild<QLineEdit*>(QStringLiteral("Edit2"));
        QTest::keyClicks(eins, QStringLiteral("neu"));
        zwei->setFocus();
        QTest::keyClicks(zwei, QStringLiteral("neu"));
        QTest::keyClick(zwei, Qt::Key_Return);
        // The handler never clicks BBOk, so Accepted has to come from the Return key.
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    m_dialogs.setOnExhausted([](const QString&) {});
    f.BBCreatePWDClick();
    EXPECT_TRUE(PasswortPasst(QStringLiteral("neu"), UserAdmin.MP));
}

TEST_F(UserAdminFormTest, OkRefusesAnEmptyListAndCancelStoresNothing)
{
    UserAdmin.MP = PasswortDigest(QStringLiteral("m"));
    TUserAdminF f;
    f.FormShow();
    c<QLineEdit>(f, "EditMasterPWD")->setText(QStringLiteral("m"));
    f.BBLoginClick();
    ASSERT_TRUE(f.AdminLoggedIn());
    c<QCheckBox>(f, "CBUseAdmin")->click();
    m_dialogs.answer(ui::mrOk);
    // The box is ticked but no user has been added, so OK answers with a message.
    f.BBOkClick();
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Um die Benutzerverwaltung verwenden")));
    f.BBAddUserClick();
    m_dialogs.answer(ui::mrOk);
    f.BBAddUserClick(); // twice: named in upper case
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Der Benutzer JÜRGEN ist bereits in die Liste eingetragen."));
    f.reject();
    // The ticked box and the added user are dropped with the form; unlike a new master password,
    // they don't reach UserAdmin beforehand.
    EXPECT_FALSE(UserAdmin.UA);
    EXPECT_TRUE(UserAdmin.UserListe.isEmpty());
}

} // namespace
