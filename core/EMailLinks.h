#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QToolButton;

// The e-mail and web addresses of the current record (EMailRec): the tool
// buttons TBEMail and TBInternet with their drop-downs. Only http, https
// and mailto links are ever opened; an address starting with "www." or a
// plain host name gets "http://" in front, and anything else (a local
// file, a program) is refused with a message, because the text comes from
// a record.

// Item captions of a drop-down for the record's two addresses: item 1
// shows the first address or "[Leer]" (then disabled), item 2 the second
// or is hidden.
struct TLinkPopup {
    QString caption1;
    bool enabled1 = false;
    QString caption2;
    bool visible2 = false;
};
TLinkPopup LinkPopup(const QString& adresse1, const QString& adresse2);

// Opens a web address as stored; a plain host name ("example.de") opens
// as http. A link that is no web or mail link shows why it is not opened,
// and so does a link that no program on this machine could open; both
// give false.
bool OpenInternetAdresse(const QString& adresse);
// The web link a stored address opens as.
QString WebLink(const QString& adresse);
// Opens a web or mail link, saying why when it cannot; gezeigt is the
// address as the user knows it.
bool OpenLink(const QString& link, const QString& gezeigt);
QString LinkAbgelehntText(const QString& adresse);
QString LinkNichtGeoeffnetText(const QString& adresse);

class TEMailLinks : public QObject {
    Q_OBJECT
public:
    explicit TEMailLinks(QObject* parent = nullptr);

    // Gives the buttons their drop-downs and click handlers.
    void Attach(QToolButton* tbEMail, QToolButton* tbInternet);

    // The mail command for address 1 or 2 of EMailRec (the window's mail
    // command with its template). Default: a plain mail link.
    std::function<void(int nummer)> SendEMail;

    void TBEMailClick();
    void TBInternetClick();
    void PMEMailPopup();
    void PMInternetPopup();
    void pmiSendEmail1Click();
    void pmiSendEmail2Click();
    void OpenInternet1();
    void OpenInternet2();

    QMenu* PMEMail = nullptr;
    QMenu* PMInternet = nullptr;
};
