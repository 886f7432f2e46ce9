/*
 * Turns an address, a subject and a body into one mailto link, and supplies the template text that
 * a caller can pass as that body.
 */
#include "core/MailLink.h"

#include <QByteArray>
#include <QUrl>

#include "core/Globals.h"

namespace {

QString kodiert(const QString& text, const QByteArray& frei = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, frei));
}

} // namespace

QString MailToLink(const QString& adresse, const QString& betreff, const QString& text)
{
    // The "@" and the "," between several recipients stay readable.
    QString link = QStringLiteral("mailto:") + kodiert(adresse.trimmed(), "@,");
    // The first part present takes "?", a later one "&": a body without a subject gives
    // "mailto:x?body=...".
    QString trenner = QStringLiteral("?");
    if (!betreff.isEmpty()) {
        link += trenner + QStringLiteral("subject=") + kodiert(betreff);
        trenner = QStringLiteral("&");
    }
    if (!text.isEmpty())
        link += trenner + QStringLiteral("body=") + kodiert(text);
    return link;
}

QString MailVorlageText()
{
    if (!Optionen.UseEMailVorlage)
        return QString();
    return Listen.EmailtextListe.join(QStringLiteral("\r\n"));
}
