/*
 * Checks how a contact's mail and web addresses turn into drop-down entries and opened links. The
 * fixture swaps the program's URL opener for one that records each URL in a list, so no browser
 * starts. The tests fill the global EMailRec, call TEMailLinks, then compare the recorded URLs and
 * the dialogs shown. EMailRec and the opener are process-wide, so they are set up anew before each
 * test.
 */
#include "core/EMailLinks.h"

#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include "core/Globals.h"
#include "platform/win/Shell.h"
#include "tests/support/TestSupport.h"

namespace {

class EMailLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        win::SetUrlOpener([this](const QUrl& url) {
            geoeffnet << url.toString(QUrl::FullyEncoded);
            return true;
        });
    }
    // The recording opener captures the fixture's address, so it has to be replaced before the
    // fixture is destroyed; otherwise a later link would write into a dead list.
    void TearDown() override { win::SetUrlOpener({}); }
    QStringList geoeffnet;
};

TEST_F(EMailLinksTest, DropDownShowsTheRecordsAddresses)
{
    // An empty first address keeps its entry as a disabled placeholder, while an empty second
    // address hides its entry.
    const TLinkPopup nurZweite = LinkPopup(QString(), QStringLiteral("b@example.de"));
    EXPECT_EQ(nurZweite.caption1, QStringLiteral("[Leer]"));
    EXPECT_FALSE(nurZweite.enabled1);
    EXPECT_EQ(nurZweite.caption2, QStringLiteral("b@example.de"));
    EXPECT_TRUE(nurZweite.visible2);
    const TLinkPopup keine = LinkPopup(QString(), QString());
    EXPECT_FALSE(keine.enabled1);
    EXPECT_FALSE(keine.visible2);

    QToolButton mail;
    QToolButton web;
    TEMailLinks links;
    links.Attach(&mail, &web);
    // The record is filled after Attach, so the entries checked below must come from PMEMailPopup
    // reading it at that moment.
    EMailRec.EMail2 = QStringLiteral("b@example.de");
    links.PMEMailPopup();
    EXPECT_EQ(links.PMEMail->actions().at(0)->text(), QStringLiteral("[Leer]"));
    EXPECT_FALSE(links.PMEMail->actions().at(0)->isEnabled());
    EXPECT_EQ(links.PMEMail->actions().at(1)->text(), QStringLiteral("b@example.de"));
    EXPECT_TRUE(links.PMEMail->actions().at(1)->isVisible());

    // The button mails to the second address when only that one is set.
    mail.click();
    EXPECT_EQ(geoeffnet, QStringList{QStringLiteral("mailto:b@example.de")});
    // Without any web address the button does nothing.
    web.click();
    EXPECT_EQ(geoeffnet.size(), 1);
}

TEST_F(EMailLinksTest, OnlyWebAndMailLinksAreOpened)
{
    TestDialogs dialogs;
    const struct {
        const char* adresse;
        const char* geoeffnet; // nullptr: refused with the message
    } faelle[] = {
        {"https://example.de/seite", "https://example.de/seite"},
        {"www.example.de", "http://www.example.de"},
        {"example.de", "http://example.de"},
        {"mein-verein.example.de/kontakt", "http://mein-verein.example.de/kontakt"},
        {"C:\\Windows\\notepad.exe", nullptr},
        {"ftp://example.de", nullptr},
        {"..", nullptr},
        {"mailto:info@example.de", "mailto:info@example.de"},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.adresse);
        geoeffnet.clear();
        dialogs.clearAsked();
        // A refused link shows a message, so its answer must be queued before the click. Accepted
        // rows queue none, as no dialog is expected.
        if (!f.geoeffnet)
            dialogs.answer(ui::mrOk);
        EMailRec.Internet = QLatin1String(f.adresse);
        TEMailLinks links;
        links.TBInternetClick();
        if (f.geoeffnet) {
            EXPECT_EQ(geoeffnet, QStringList{QLatin1String(f.geoeffnet)});
            EXPECT_TRUE(dialogs.asked().empty());
        } else {
            EXPECT_TRUE(geoeffnet.isEmpty());
            // ASSERT rather than EXPECT, because indexing an empty list on the next line would be
            // undefined.
            ASSERT_EQ(dialogs.asked().size(), 1u);
            EXPECT_EQ(dialogs.asked()[0].text, LinkAbgelehntText(QLatin1String(f.adresse)));
        }
    }
}

TEST_F(EMailLinksTest, ALinkNoProgramCanOpenSaysSo)
{
    TestDialogs dialogs;
    win::SetUrlOpener([](const QUrl&) { return false; }); // no browser, no mail program
    dialogs.answer(ui::mrOk).answer(ui::mrOk);
    EMailRec.Internet = QStringLiteral("example.de");
    EMailRec.EMail = QStringLiteral("info@example.de");
    TEMailLinks links;
    links.TBInternetClick();
    links.TBEMailClick();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].text, LinkNichtGeoeffnetText(QStringLiteral("example.de")));
    EXPECT_EQ(dialogs.asked()[1].text, LinkNichtGeoeffnetText(QStringLiteral("info@example.de")));
}

} // namespace
