/*
 * Checks which links and files are handed on for opening and in what form. The fixture puts its
 * own opener in place, which notes each URL in m_opened and answers with m_answer, so a test sees
 * both what was passed on and how the result is reported. Refused input must return false and
 * never reach the opener.
 */
#include "platform/win/Shell.h"

#include <QDir>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::SetUrlOpener([this](const QUrl& url) {
            m_opened.append(url.toString(QUrl::FullyEncoded));
            return m_answer;
        });
    }
    // The opener captures this, so it has to be removed before the fixture is destroyed.
    void TearDown() override { win::SetUrlOpener({}); }

    QStringList m_opened;
    bool m_answer = true;
    TestRoots m_roots;
};

} // namespace

TEST_F(ShellTest, OpensOnlyWebAndMailLinks)
{
    // A null second entry means the link is refused. Scheme and host are lowered while the path
    // keeps its case, blanks around the link are cut, and blanks inside become %20. A mailto link
    // that has neither an address nor an allowed field left is refused too.
    const struct { const char* link; const char* opened; } cases[] = {
        {"http://www.tovarek.de", "http://www.tovarek.de"},
        {"HTTPS://Example.org/Pfad?q=1", "https://example.org/Pfad?q=1"},
        {"  www.tovarek.de/kontakt  ", "http://www.tovarek.de/kontakt"},
        {"WWW.tovarek.de", "http://www.tovarek.de"},
        {"MailTo:hans@example.org", "mailto:hans@example.org"},
        {"mailto:hans@example.org?subject=Guten Tag", "mailto:hans@example.org?subject=Guten%20Tag"},
        {"MailTo:?Subject=&Body=Hallo%20Welt", "mailto:?Subject=&Body=Hallo%20Welt"},
        // Only text fields go on to the mail program: no attachment, no other header.
        {"mailto:hans@example.org?attach=/home/hans/.ssh/id_rsa&subject=Hallo",
         "mailto:hans@example.org?subject=Hallo"},
        {"mailto:hans@example.org?ATTACHMENT=%2Fetc%2Fpasswd", "mailto:hans@example.org"},
        {"mailto:hans@example.org?cc=eva@example.org&to=x@example.org&bcc=b@example.org&reply-to=y@example.org",
         "mailto:hans@example.org?cc=eva@example.org&bcc=b@example.org"},
        {"mailto:?attach=/etc/passwd", nullptr},
        {"http://example.org/a b", "http://example.org/a%20b"},
        {"tovarek.de", nullptr},          // no scheme, no "www.": left alone
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.org", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"-e sh", nullptr},
        {"http://", nullptr},
        {"http:/pfad", nullptr},
        {"mailto:", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        m_opened.clear();
        EXPECT_EQ(win::ShellOpenLink(QString::fromUtf8(c.link)), c.opened != nullptr);
        if (c.opened) {
            EXPECT_EQ(m_opened, QStringList{QString::fromUtf8(c.opened)});
        } else {
            EXPECT_TRUE(m_opened.isEmpty());
        }
    }
}

TEST_F(ShellTest, FailureOfTheOpenerIsReported)
{
    m_answer = false;
    EXPECT_FALSE(win::ShellOpenLink(QStringLiteral("https://example.org")));
    // One call shows that the link passed the check and that the false came from the opener's
    // answer.
    EXPECT_EQ(m_opened.size(), 1);
}

TEST_F(ShellTest, OpensOnlyExistingFiles)
{
    const QString file = m_roots.path(QStringLiteral("docs/Export Adressen.csv"));
    WriteTestFile(file, "a;b\r\n");
    EXPECT_TRUE(win::ShellOpenFile(file));
    // Compared in encoded form, so the blank in the file name is expected as %20.
    EXPECT_EQ(m_opened, QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    m_opened.clear();
    EXPECT_FALSE(win::ShellOpenFile(m_roots.path(QStringLiteral("docs/fehlt.csv"))));
    // A folder exists but is not a file, so it is refused like the missing one.
    EXPECT_FALSE(win::ShellOpenFile(m_roots.path(QStringLiteral("docs"))));
    EXPECT_FALSE(win::ShellOpenFile(QString()));
    EXPECT_TRUE(m_opened.isEmpty());
}
