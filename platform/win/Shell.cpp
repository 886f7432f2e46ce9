#include "platform/win/Shell.h"

#include <QFileInfo>
#include <QProcess>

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

} // namespace

void SetUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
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
    return web || mail ? url : QUrl();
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
