/*
 * Tests the password digests, the login gate and the stored user list. A digest carries its
 * iteration count and salt, from which PasswortPasst repeats the calculation. CheckUserLogin
 * decides by the UserAdmin switches and User.dat whether to let the user in, ask first, open the
 * login window or end the program. The window and the message boxes are modal, so a test prepares
 * handlers and answers before the call that opens them. User.dat holds one scrambled Windows-1252
 * line per name, keyed by the position in the list.
 */
#include "core/BenutzerLoginU.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QLabel>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/LoginForm.h"
#include "platform/win/Codec.h"
#include "tests/support/TestSupport.h"

namespace {

// Digests with few iterations keep the tests quick; the count is part of
// the stored digest, so checking works the same.
constexpr int kSchnell = 50;

const QString kFalsch = QStringLiteral("Passwort falsch!\nAnmeldung ist nicht möglich.");

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        ResetGlobals();
        DBPath = roots.dataDir();
        ProgPath = roots.path(QStringLiteral("prog"));
        QDir().mkpath(ProgPath);
        // Three different passwords, so a result tells which digest was matched.
        UserAdmin.MP = PasswortDigest(QStringLiteral("master"), kSchnell);
        UserAdmin.UP = PasswortDigest(QStringLiteral("user"), kSchnell);
        UserAdmin.BMP = PasswortDigest(QStringLiteral("eingebaut"), kSchnell);
        UserAdmin.WindowsUser = QStringLiteral("anna");
        // Counts instead of ending the test process.
        SetLoginTerminateHandler([this] { ++beendet; });
    }
    // The handler holds the address of this fixture, so it must not outlast the test.
    void TearDown() override { SetLoginTerminateHandler({}); }

    void writeUserDat(const QStringList& names)
    {
        QByteArray bytes;
        // The index goes into the scrambling, so each name has to be written at the position it
        // was scrambled for. An empty list gives a file without content, which is not the same
        // case as a missing file.
        for (int i = 0; i < names.size(); ++i)
            bytes += win::ToCp1252(ScrambleUserLine(names.at(i), i)) + "\r\n";
        WriteTestFile(DBPath + QStringLiteral("/User.dat"), bytes);
        LoadUserListe();
    }

    // Types each password in turn into the login window and presses OK
    // until the window closes.
    void tippe(QStringList passwoerter)
    {
        // The list is copied into the handler, which runs only after this method has returned.
        dialogs.onModal(QStringLiteral("TLoginF"), [this, passwoerter](QDialog& d) {
            auto& form = static_cast<TLoginF&>(d);
            shownCaption = form.windowTitle();
            shownUser = form.findChild<QLabel*>(QStringLiteral("LabelUser"))->text();
            auto* edit = form.findChild<QLineEdit*>(QStringLiteral("EditPWD"));
            auto* ok = form.findChild<QPushButton*>(QStringLiteral("BBOk"));
            // An empty list presses nothing, which stands for a login that is cancelled.
            for (const QString& p : passwoerter) {
                // An accepted login does not end this handler by itself, so the remaining
                // passwords have to be skipped here.
                if (d.result() == QDialog::Accepted)
                    break;
                edit->setText(p);
                ok->click();
                ++versuche;
                // The fifth failure closes the window, so a sixth password would go to a dialog
                // that has already been refused.
                if (form.Fehlversuche() >= 5)
                    break;
            }
        });
    }

    TestRoots roots;
    TestDialogs dialogs;
    int beendet = 0;
    int versuche = 0;
    QString shownCaption;
    QString shownUser;
};

} // namespace

TEST(PasswortDigest, Pbkdf2MatchesTheStandardVectors)
{
    // RFC 7914 / widely published PBKDF2-HMAC-SHA256 vectors, checked
    // through the stored form: "password" with salt "salt".
    const struct { int iterationen; const char* hex; } faelle[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.iterationen);
        // The stored form is name, iterations, salt and hash, separated by "$", with the last two
        // in Base64.
        const QString digest = QStringLiteral("PBKDF2-SHA256$%1$%2$%3")
                                   .arg(f.iterationen)
                                   .arg(salt, QString::fromLatin1(QByteArray::fromHex(f.hex).toBase64()));
        EXPECT_TRUE(PasswortPasst(QStringLiteral("password"), digest));
        EXPECT_FALSE(PasswortPasst(QStringLiteral("passwort"), digest));
    }
}

TEST(PasswortDigest, SaltedAndOnlyTenCharactersCount)
{
    // Exactly ten characters, so three more at the end change nothing, while nine are a different
    // password.
    const QString a = PasswortDigest(QStringLiteral("Geheim1234"), kSchnell);
    const QString b = PasswortDigest(QStringLiteral("Geheim1234"), kSchnell);
    EXPECT_NE(a, b) << "each digest has its own salt";
    EXPECT_TRUE(a.startsWith(QStringLiteral("PBKDF2-SHA256$50$")));
    EXPECT_FALSE(a.contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(PasswortPasst(QStringLiteral("Geheim1234"), b));
    EXPECT_TRUE(PasswortPasst(QStringLiteral("Geheim1234XYZ"), a)) << "the login field takes ten characters";
    EXPECT_FALSE(PasswortPasst(QStringLiteral("Geheim123"), a));
    EXPECT_TRUE(PasswortPasst(QStringLiteral("Öffne ß"), PasswortDigest(QStringLiteral("Öffne ß"), kSchnell)));
}

TEST(PasswortDigest, EmptyOldOrDamagedDigestsMatchNothing)
{
    // A digest of the empty password, which is also the one tried below. Four of the variants are
    // built from it by a single change, so a check that ignored that part would let them through.
    const QString gut = PasswortDigest(QString(), kSchnell);
    for (const QString& digest : {QString(), QStringLiteral(" 12 34 56 78 90123 45 67 89 10 11"),
                                  QStringLiteral("PBKDF2-SHA256$x$AAAA$AAAA"),
                                  QStringLiteral("PBKDF2-SHA256$0$") + gut.section(u'$', 2),
                                  QStringLiteral("PBKDF2-SHA256$999999999$") + gut.section(u'$', 2),
                                  gut.left(gut.size() - 4), QStringLiteral("MD5$50$") + gut.section(u'$', 2)}) {
        SCOPED_TRACE(digest.toStdString());
        EXPECT_FALSE(PasswortPasst(QString(), digest));
    }
    // The counter-check: the undamaged digest does match, so the refusals above come from the
    // damage and not from the empty password.
    EXPECT_TRUE(PasswortPasst(QString(), gut));
}

TEST(PasswortDigest, StandardIterationsAndBuiltInMaster)
{
    QElapsedTimer timer;
    timer.start();
    const QString digest = PasswortDigest(QStringLiteral("x"));
    const qint64 ms = timer.elapsed();
    EXPECT_TRUE(digest.startsWith(QStringLiteral("PBKDF2-SHA256$%1$").arg(kPasswortIterationen)));
    // The time is noted in the test report but not limited, so a slow machine cannot fail the
    // test.
    RecordProperty("digest_ms", int(ms));
    // The built-in master password is known only as this digest.
    EXPECT_TRUE(StandardMasterDigest().startsWith(QStringLiteral("PBKDF2-SHA256$200000$")));
    EXPECT_FALSE(PasswortPasst(QString(), StandardMasterDigest()));
}

TEST_F(LoginTest, PasswordsAcceptedByMode)
{
    // Mode 0 takes MP or BMP, mode 1 takes UP as well, and mode 2 takes none of them. Upper and
    // lower case count.
    const struct { int mode; const char* passwort; bool ok; } faelle[] = {
        {0, "master", true},    {0, "eingebaut", true}, {0, "user", false}, {0, "", false},
        {1, "user", true},      {1, "master", true},    {1, "eingebaut", true}, {1, "USER", false},
        {2, "master", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.mode) + " " + f.passwort);
        EXPECT_EQ(LoginPasswortOK(f.mode, QString::fromUtf8(f.passwort)), f.ok);
    }
}

TEST_F(LoginTest, BuiltInDefaultMasterPasswordWhileNoneIsSet)
{
    // With both master digests empty a default still applies, and an empty password must not pass
    // just because nothing is set.
    UserAdmin.BMP.clear();
    UserAdmin.MP.clear();
    EXPECT_TRUE(LoginPasswortOK(0, QStringLiteral("Tovarek-MV")));
    EXPECT_FALSE(LoginPasswortOK(0, QString()));
}

TEST_F(LoginTest, GateDecisionTable)
{
    // The Windows user is "anna". MitBerta contains "Anna" with a capital, so it also shows that a
    // name in different case is not a listed one.
    enum Datei { Fehlt, Leer, MitAnna, MitBerta };
    const struct {
        const char* fall;
        bool ua;
        Datei datei;
        int al;
        bool mlIfNoUser;
        // The first letter names the expected question, A for the missing file and B for the empty
        // list; the ending "-nein" has it answered with No.
        const char* meldungAntwort; // nullptr: no message expected
        QStringList passwoerter;    // empty: no login window expected
        const char* erwarteteLogin; // caption of the window
        bool weiter;
    } faelle[] = {
        {"UA aus", false, Fehlt, 1, true, nullptr, {}, nullptr, true},
        {"keine User.dat, Ja, Master richtig", true, Fehlt, 0, false, "A", {"master"}, " Mirvelo - Master-Login", true},
        {"keine User.dat, Ja, Master falsch", true, Fehlt, 0, false, "A", {"x", "x", "x", "x", "x"}, " Mirvelo - Master-Login", false},
        {"keine User.dat, Nein", true, Fehlt, 0, true, "A-nein", {}, nullptr, false},
        {"leere Liste, Ja, eingebaut", true, Leer, 0, false, "B", {"eingebaut"}, " Mirvelo - Master-Login", true},
        {"leere Liste, Nein", true, Leer, 0, true, "B-nein", {}, nullptr, false},
        {"gelistet, AL aus", true, MitAnna, 0, false, nullptr, {}, nullptr, true},
        {"gelistet, AL an, Benutzerpasswort", true, MitAnna, 1, false, nullptr, {"user"}, " Mirvelo - Benutzer-Login", true},
        {"gelistet, AL an, Master", true, MitAnna, 1, false, nullptr, {"master"}, " Mirvelo - Benutzer-Login", true},
        {"gelistet, AL an, abgebrochen", true, MitAnna, 1, false, nullptr, {}, " Mirvelo - Benutzer-Login", false},
        {"nicht gelistet, ML an, Master", true, MitBerta, 0, true, nullptr, {"master"}, " Mirvelo - Master-Login", true},
        {"nicht gelistet, ML an, Benutzerpasswort", true, MitBerta, 0, true, nullptr, {"user", "user", "user", "user", "user"}, " Mirvelo - Master-Login", false},
        {"nicht gelistet, ML aus", true, MitBerta, 1, false, nullptr, {}, nullptr, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The cases share one fixture, so the file, the list and the counters must not carry over
        // from the case before.
        QFile::remove(DBPath + QStringLiteral("/User.dat"));
        UserAdmin.UserListe.clear();
        if (f.datei == Leer)
            writeUserDat({});
        else if (f.datei == MitAnna)
            writeUserDat({QStringLiteral("berta"), QStringLiteral("anna")});
        else if (f.datei == MitBerta)
            writeUserDat({QStringLiteral("berta"), QStringLiteral("Anna")});
        UserAdmin.UA = f.ua;
        UserAdmin.AL = Word(f.al);
        UserAdmin.UseMLIfNoUser = f.mlIfNoUser;
        dialogs.clearAsked();
        beendet = versuche = 0;
        shownCaption.clear();

        const QString meldung = f.meldungAntwort ? QString::fromLatin1(f.meldungAntwort) : QString();
        // The question comes before the login window, so its answer has to be queued ahead of
        // those for the error boxes.
        if (!meldung.isEmpty())
            dialogs.answer(meldung.endsWith(QLatin1String("nein")) ? ui::mrNo : ui::mrYes);
        const bool loginErwartet = f.erwarteteLogin != nullptr;
        if (loginErwartet)
            tippe(f.passwoerter);
        // Cases that are let in contain no wrong password and need no answer here; the refused
        // ones with five tries need five.
        for (int i = 0; i < f.passwoerter.size() && !f.weiter; ++i)
            dialogs.answer(ui::mrOk); // the error box after each wrong password

        EXPECT_EQ(CheckUserLogin(), f.weiter);
        // A refusal must also ask for the program to end, exactly once.
        EXPECT_EQ(beendet, f.weiter ? 0 : 1);
        // Fails if fewer boxes came up than were prepared, for example when a wrong password gave
        // no error box.
        EXPECT_TRUE(dialogs.allAnswersUsed());
        // The record can hold other kinds of dialogs too. Just the first message is compared
        // below, since error boxes may follow it.
        std::vector<ui::Asked> fragen;
        for (const ui::Asked& a : dialogs.asked())
            if (a.what == QLatin1String("message"))
                fragen.push_back(a);
        if (!meldung.isEmpty()) {
            ASSERT_FALSE(fragen.empty());
            EXPECT_EQ(fragen.front().text,
                      meldung.startsWith(u'A') ? LoginMeldungKeineDatei() : LoginMeldungKeineBenutzer());
            EXPECT_EQ(fragen.front().buttons, unsigned(ui::BtnYes | ui::BtnNo));
        }
        if (loginErwartet) {
            EXPECT_EQ(shownCaption, QString::fromLatin1(f.erwarteteLogin));
            EXPECT_EQ(shownUser, QStringLiteral("anna"));
        } else {
            EXPECT_TRUE(shownCaption.isEmpty());
        }
        // Left in place for the next case: if that one expects no login window, an opened one is
        // reported. tippe puts its own handler there when a window is expected.
        dialogs.onModal(QStringLiteral("TLoginF"), [](QDialog&) { ADD_FAILURE() << "no login window expected"; });
    }
}

TEST_F(LoginTest, FiveWrongPasswordsCloseTheWindowRefused)
{
    UserLogin.Mode = 0;
    TLoginF form;
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("EditPWD"));
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("BBOk"));
    EXPECT_EQ(edit->maxLength(), 10);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // A new QDialog has the result 0, which is also the value of Rejected. With -1 the refusal
    // after the fifth try can be told from a window that is still open.
    form.setResult(-1);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        // One answer per try, since each wrong password brings up its own error box.
        dialogs.answer(ui::mrOk);
        edit->setText(QStringLiteral("falsch%1").arg(i));
        ok->click();
        ASSERT_EQ(dialogs.asked().size(), std::size_t(i));
        EXPECT_EQ(dialogs.asked().back().text, kFalsch) << "the fifth try still gets the error box";
        // The wrong text is left selected, so the next typing replaces it.
        EXPECT_EQ(edit->selectedText(), edit->text());
        // Tries 1 to 4 leave the result at -1, and the fifth sets Rejected.
        EXPECT_EQ(form.result(), i < 5 ? -1 : int(QDialog::Rejected));
    }
    EXPECT_FALSE(UserLogin.Accepted);
}

TEST_F(LoginTest, ReturnInThePasswordFieldPressesOk)
{
    // As the start shows it: modal, the password field focused.
    UserLogin.Mode = 0;
    dialogs.onModal(QStringLiteral("TLoginF"), [](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("EditPWD"));
        ASSERT_TRUE(edit);
        d.show();
        QApplication::setActiveWindow(&d);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("master"));
        // No button is clicked here, so the login can be accepted only through the Return key.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(MasterLogin(QStringLiteral("anna")));
    EXPECT_TRUE(UserLogin.Accepted);
}

TEST_F(LoginTest, WrongThenRightPasswordAccepts)
{
    // One answer for the one wrong password; the right one must not bring up a box.
    dialogs.answer(ui::mrOk);
    tippe({QStringLiteral("falsch"), QStringLiteral("master")});
    EXPECT_TRUE(MasterLogin(QStringLiteral("anna")));
    EXPECT_EQ(versuche, 2);
    EXPECT_TRUE(UserLogin.Text.isEmpty()) << "the typed password is kept nowhere";
}

TEST_F(LoginTest, UserListRoundTripKeepsNamesAndHidesThem)
{
    UserAdmin.UA = true;
    // Umlauts, an empty name in the middle, punctuation and 300 characters: the position of a name
    // counts, so the empty one must not be dropped on saving or loading.
    UserAdmin.UserListe = {QStringLiteral("Jürgen Weiß"), QStringLiteral("anna"), QString(),
                           QStringLiteral("o'neil ~ {x}"), QString(300, QLatin1Char('z'))};
    const QStringList vorher = UserAdmin.UserListe;
    ASSERT_TRUE(SaveUserListe(true));
    const QByteArray datei = ReadTestFile(DBPath + QStringLiteral("/User.dat"));
    EXPECT_FALSE(datei.contains("anna"));
    // Compared in Windows-1252, the encoding of the file; a search for the UTF-8 bytes would find
    // nothing even if the name stood there readable.
    EXPECT_FALSE(datei.contains(win::ToCp1252(QStringLiteral("Jürgen"))));
    // Emptied so that the comparison can succeed only through what was read from the file.
    UserAdmin.UserListe.clear();
    LoadUserListe();
    EXPECT_EQ(UserAdmin.UserListe, vorher);
}

TEST_F(LoginTest, UserListSavedOnlyByAdministratorsWithAdministrationOn)
{
    UserAdmin.UserListe = {QStringLiteral("anna")};
    const QString datei = DBPath + QStringLiteral("/User.dat");
    // Administration off for an administrator, then on for somebody else. Both calls return true
    // without writing, so true does not mean that a file was saved.
    for (const auto& [ua, admin] : {std::pair{false, true}, std::pair{true, false}}) {
        UserAdmin.UA = ua;
        EXPECT_TRUE(SaveUserListe(admin));
        EXPECT_FALSE(QFile::exists(datei));
    }
    UserAdmin.UA = true;
    Optionen.SaveSettings = false; // this file does not follow the switch
    EXPECT_TRUE(SaveUserListe(true));
    EXPECT_TRUE(QFile::exists(datei));
}

TEST_F(LoginTest, UserListFallsBackToProgramFolderAndListingIsCaseSensitive)
{
    // The data folder has no list, so loading turns to the program folder. The single line has no
    // line end and must still be read.
    WriteTestFile(ProgPath + QStringLiteral("/User.dat"), win::ToCp1252(ScrambleUserLine(QStringLiteral("Anna"), 0)));
    LoadUserListe();
    EXPECT_EQ(UserAdmin.UserListe, QStringList{QStringLiteral("Anna")});
    EXPECT_TRUE(IsUserListed(QStringLiteral("Anna")));
    EXPECT_FALSE(IsUserListed(QStringLiteral("anna")));
    // The gate still treats the list as missing: only the data folder counts.
    UserAdmin.UA = true;
    UserAdmin.WindowsUser = QStringLiteral("Anna");
    // Answers the question about the missing file with No, which refuses the login although the
    // name is in the loaded list.
    dialogs.answer(ui::mrNo);
    EXPECT_FALSE(CheckUserLogin());
    EXPECT_EQ(dialogs.asked().at(0).text, LoginMeldungKeineDatei());
}

TEST(BenutzerLogin, ScrambleIsItsOwnInverseAndStaysWritable)
{
    const QString zeile = QStringLiteral("Müller-Lüdenscheidt, Ä. ß ~ 0123456789 äöü ÿ");
    for (int index : {0, 1, 7, 1000}) {
        const QString s = ScrambleUserLine(zeile, index);
        EXPECT_NE(s, zeile);
        // Needs the same index as the scrambling; loading relies on the position of the line for
        // it.
        EXPECT_EQ(UnscrambleUserLine(s, index), zeile);
        EXPECT_EQ(win::FromCp1252(win::ToCp1252(s)), s) << "every scrambled character is in Windows-1252";
        // A line break inside a scrambled name would split it in two and shift the index of every
        // name after it.
        EXPECT_FALSE(s.contains(u'\r') || s.contains(u'\n'));
    }
    // The same name looks different at another position, as the index is part of the key.
    EXPECT_NE(ScrambleUserLine(zeile, 0), ScrambleUserLine(zeile, 1));
}

TEST(BenutzerLogin, WindowsUserNameFitsTheOldBuffer)
{
    SetTestUserName(QString(40, u'a'));
    // Forty characters are cut to 29, while a short name with an umlaut comes back unchanged.
    EXPECT_EQ(GetWindowsUserName().size(), 29);
    SetTestUserName(QStringLiteral("Jörg"));
    EXPECT_EQ(GetWindowsUserName(), QStringLiteral("Jörg"));
    // The test name applies to the whole process, so it is taken back for the tests that follow.
    SetTestUserName({});
}
