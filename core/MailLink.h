#pragma once

#include <QString>
#include <QStringList>

// Mail links of every window: address, subject and body are percent-encoded
// (RFC 6068), so "&", "?", "#", "%", umlauts and line breaks of a record or
// of the template arrive in the mail program exactly as typed.

// "mailto:" + address [+ "?subject=..."] [+ "&body=..."]; empty parts are
// left out.
QString MailToLink(const QString& adresse, const QString& betreff, const QString& text = QString());

// The body of a new mail: the template lines (EmailtextListe) joined by
// line breaks when the option UseEMailVorlage is on, else empty.
QString MailVorlageText();
