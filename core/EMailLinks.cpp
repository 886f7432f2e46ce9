/*
 * Opens the current record's mail and web addresses from two tool buttons and their menus. Attach
 * builds the menus with placeholder items, which are filled from the global EMailRec just before a
 * menu shows. A click on a button or item reads EMailRec again. Web addresses pass through
 * WebLink, and mail goes through the replaceable SendEMail, whose default builds a mail link; both
 * then end in OpenLink, which checks the link and reports a failure.
 */
#include "core/EMailLinks.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/MailLink.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Shell.h"

namespace {

const QString kLeer = QStringLiteral("[Leer]");

// Addresses the items by position, so it depends on the order in which Attach adds them. A missing
// menu, as when Attach got no button, is ignored.
void fuelle(QMenu* menu, const TLinkPopup& p)
{
    if (!menu || menu->actions().size() < 2)
        return;
    QAction* eins = menu->actions().at(0);
    QAction* zwei = menu->actions().at(1);
    eins->setText(p.caption1);
    eins->setEnabled(p.enabled1);
    zwei->setText(p.caption2);
    zwei->setVisible(p.visible2);
}

} // namespace

// The items do not move up: with only a second address, item 1 stays as a disabled "[Leer]" and
// item 2 still stands for address 2.
TLinkPopup LinkPopup(const QString& adresse1, const QString& adresse2)
{
    TLinkPopup p;
    p.enabled1 = !adresse1.isEmpty();
    p.caption1 = p.enabled1 ? adresse1 : kLeer;
    p.visible2 = !adresse2.isEmpty();
    p.caption2 = p.visible2 ? adresse2 : kLeer;
    return p;
}

QString LinkAbgelehntText(const QString& adresse)
{
    return QStringLiteral("Die Adresse \"") + adresse +
           QStringLiteral("\" wird nicht geöffnet.\r\rEs werden nur Internetadressen (http, https) und "
                          "E-Mail-Adressen (mailto) geöffnet.");
}

QString LinkNichtGeoeffnetText(const QString& adresse)
{
    return QStringLiteral("Die Adresse \"") + adresse +
           QStringLiteral("\" konnte nicht geöffnet werden.\r\rPrüfen Sie, ob ein Internetbrowser bzw. ein "
                          "E-Mail-Programm eingerichtet ist.");
}

QString WebLink(const QString& adresse)
{
    // A stored host name without scheme ("example.de", "example.de/kontakt")
    // is a web address; nothing else gains a scheme here.
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+(/[^\\s\\\\]*)?$"));
    const QString text = adresse.trimmed();
    if (!text.contains(QLatin1String("://")) && hostName.match(text).hasMatch())
        return QStringLiteral("http://") + text;
    return text;
}

bool OpenLink(const QString& link, const QString& gezeigt)
{
    // This check has to come before the shell call, so that only a link accepted by win::LinkUrl
    // is handed to the system.
    if (!win::LinkUrl(link).isValid()) {
        ui::MessageDlg(LinkAbgelehntText(gezeigt), ui::MsgKind::Information, ui::BtnOk);
        return false;
    }
    if (!win::ShellOpenLink(link)) {
        ui::MessageDlg(LinkNichtGeoeffnetText(gezeigt), ui::MsgKind::Information, ui::BtnOk);
        return false;
    }
    return true;
}

bool OpenInternetAdresse(const QString& adresse)
{
    return OpenLink(WebLink(adresse), adresse);
}

TEMailLinks::TEMailLinks(QObject* parent)
    : QObject(parent)
{
    // Default command, in force until a window assigns its own. Any number other than 1 means the
    // second address.
    SendEMail = [](int nummer) {
        const QString adresse = nummer == 1 ? EMailRec.EMail : EMailRec.EMail2;
        if (adresse.isEmpty())
            return;
        // EMailRec.Subject is the ready part "subject=..."; the link builder encodes its text.
        QString betreff = EMailRec.Subject;
        // Removes the eight characters of "subject=", so "subject=Hallo" passes on "Hallo".
        if (betreff.startsWith(QLatin1String("subject="), Qt::CaseInsensitive))
            betreff = betreff.mid(8);
        OpenLink(MailToLink(adresse, betreff, MailVorlageText()), adresse);
    };
}

void TEMailLinks::Attach(QToolButton* tbEMail, QToolButton* tbInternet)
{
    // The button is the menu's parent and deletes it; PMEMail and PMInternet only point to it.
    // Call Attach once per button, since a second call would connect its click twice.
    const auto menu = [this](QToolButton* button, const char* name, auto popup, auto eins, auto zwei) {
        auto* m = new QMenu(button);
        m->setObjectName(QLatin1String(name));
        connect(m->addAction(kLeer), &QAction::triggered, this, eins);
        connect(m->addAction(kLeer), &QAction::triggered, this, zwei);
        connect(m, &QMenu::aboutToShow, this, popup);
        button->setMenu(m);
        // Keeps the button's own click apart from the arrow that opens the menu, so TBEMailClick
        // and TBInternetClick still run.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        return m;
    };
    if (tbEMail) {
        PMEMail = menu(tbEMail, "PMEMail", &TEMailLinks::PMEMailPopup, &TEMailLinks::pmiSendEmail1Click,
                       &TEMailLinks::pmiSendEmail2Click);
        connect(tbEMail, &QToolButton::clicked, this, &TEMailLinks::TBEMailClick);
    }
    if (tbInternet) {
        PMInternet = menu(tbInternet, "PMInternet", &TEMailLinks::PMInternetPopup, &TEMailLinks::OpenInternet1,
                          &TEMailLinks::OpenInternet2);
        connect(tbInternet, &QToolButton::clicked, this, &TEMailLinks::TBInternetClick);
    }
}

// Takes the first address that is filled; with neither, the click does nothing.
void TEMailLinks::TBEMailClick()
{
    if (!EMailRec.EMail.isEmpty())
        pmiSendEmail1Click();
    else if (!EMailRec.EMail2.isEmpty())
        pmiSendEmail2Click();
}

void TEMailLinks::TBInternetClick()
{
    if (!EMailRec.Internet.isEmpty())
        OpenInternet1();
    else if (!EMailRec.Internet2.isEmpty())
        OpenInternet2();
}

// Runs on aboutToShow, so the captions match the record current at that moment.
void TEMailLinks::PMEMailPopup()
{
    guarded(730, QStringLiteral("Fehler im Popup Menü E-Mail."), Report::Box,
            [&] { fuelle(PMEMail, LinkPopup(EMailRec.EMail, EMailRec.EMail2)); });
}

void TEMailLinks::PMInternetPopup()
{
    guarded(735, QStringLiteral("Fehler im Popup Menü Internet."), Report::Box,
            [&] { fuelle(PMInternet, LinkPopup(EMailRec.Internet, EMailRec.Internet2)); });
}

void TEMailLinks::pmiSendEmail1Click()
{
    // Calling an empty std::function would throw, so a cleared command makes the click do nothing.
    if (SendEMail)
        SendEMail(1);
}

void TEMailLinks::pmiSendEmail2Click()
{
    if (SendEMail)
        SendEMail(2);
}

void TEMailLinks::OpenInternet1()
{
    OpenInternetAdresse(EMailRec.Internet);
}

void TEMailLinks::OpenInternet2()
{
    OpenInternetAdresse(EMailRec.Internet2);
}
