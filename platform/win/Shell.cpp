#include "platform/win/Shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrlQuery>

namespace win {
namespace {

bool startOpener(const QUrl& url)
{
#if defined(Q_OS_MACOS)
    const QString program = QStringLiteral("open");
#elif defined(Q_OS_WIN)
    const QString program = QStringLiteral("explorer.exe");
#else
    const QString program = QStringLiteral("xdg-open");
#endif
    return QProcess::startDetached(program, {url.toString(QUrl::FullyEncoded)});
}

UrlOpener& opener()
{
    static UrlOpener current;
    return current;
}

bool open(const QUrl& url)
{
    return opener() ? opener()(url) : startOpener(url);
}

// A mail link from a record carries text fields only: "attach=" and other
// header fields would let a record make the mail program send a local file
// or change where the mail goes.
QUrl withMailFieldsOnly(QUrl url)
{
    if (!url.hasQuery())
        return url;
    const QUrlQuery query(url);
    QUrlQuery kept;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded)) {
        const QString name = key.toLower();
        if (name == QLatin1String("subject") || name == QLatin1String("body") || name == QLatin1String("cc")
            || name == QLatin1String("bcc"))
            kept.addQueryItem(key, value);
    }
    if (kept.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.path().isEmpty() && !url.hasQuery())
        return {};
    return url;
}

} // namespace

void SetUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

bool HasUrlOpener()
{
    return bool(opener());
}

QUrl LinkUrl(const QString& link)
{
    QString text = link.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    // Tolerant: a typed address may hold blanks or umlauts, which get encoded.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    // A mail link may leave the recipient to the user ("mailto:?body=..."),
    // but it must carry something.
    const bool mail = scheme == QLatin1String("mailto") && (!url.path().isEmpty() || !url.query().isEmpty());
    if (!web && !mail)
        return {};
    return mail ? withMailFieldsOnly(url) : url;
}

bool ShellOpenLink(const QString& link)
{
    const QUrl url = LinkUrl(link);
    return url.isValid() && open(url);
}

bool ShellOpenFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    return open(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace win
