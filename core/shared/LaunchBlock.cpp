#include "core/shared/LaunchBlock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <limits>

#include "core/shared/SharedStrings.h"

namespace {

const QString kOpen = QStringLiteral("<#");
const QString kClose = QStringLiteral("#>");

// A whole number and nothing else (an optional "-", then digits) that
// fits the field; blanks, hex or trailing text fail.
template <typename T>
std::optional<T> strictNumber(const QString& text)
{
    const std::optional<int> v = DecimalToInt(text);
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
        return std::nullopt;
    return T(*v);
}

// Only the three escapes the composer writes are undone, so a plain "%"
// in a value of an older block stays as it is.
QString unescapeValue(const QString& value)
{
    if (!value.contains(QLatin1Char('%')))
        return value;
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('%') && i + 2 < value.size()) {
            const QString hex = value.mid(i + 1, 2).toUpper();
            const QChar decoded = hex == u"25" ? QLatin1Char('%')
                : hex == u"3B"                 ? QLatin1Char(';')
                : hex == u"23"                 ? QLatin1Char('#')
                                               : QChar();
            if (!decoded.isNull()) {
                out += decoded;
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

QString escapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (c == QLatin1Char(';'))
            out += QStringLiteral("%3B");
        else if (c == QLatin1Char('#'))
            out += QStringLiteral("%23");
        else
            out += c;
    }
    return out;
}

// The block between "<#" and the first "#>", split into its items.
QStringList splitItems(const QString& argument, QString* paramText)
{
    const int close = argument.indexOf(kClose);
    // "<#>" shares its "#" between both marks: the block is then empty.
    QString block = argument.mid(2, std::max(0, close - 2));
    *paramText = argument.mid(close + 2);
    block += QLatin1Char(';');
    while (block.contains(QStringLiteral(";;")))
        block.replace(QStringLiteral(";;"), QStringLiteral(";"));
    QStringList items = block.split(QLatin1Char(';'));
    items.removeLast(); // what follows the final ";"
    return items;
}

void readItem(const QString& item, LaunchArgument& arg)
{
    const QString upper = item.toUpper();
    // An item without "=" gives its whole text as value.
    const QString value = unescapeValue(item.mid(item.indexOf(QLatin1Char('=')) + 1));
    TLaunch& l = arg.launch;
    // A substring test on the whole item, in this order: a value that holds
    // another key's name sets that key as well.
    if (upper.contains(u"PTITLE"))
        l.PTitle = value.left(100);
    if (upper.contains(u"PTIMER"))
        l.PTimer = value.left(15);
    if (upper.contains(u"PSETTIMER"))
        l.PSetTimer = value.left(1).toUpper();
    if (upper.contains(u"POPENFILE"))
        l.POpenFile = value.left(150);
    if (upper.contains(u"PCALLTYPE")) {
        // A value that is no number leaves the field as it was.
        if (const auto n = strictNumber<qint32>(value.left(4))) {
            l.PCallType = *n;
            arg.callType = quint16(quint32(*n) & 0xFFFFu);
        }
    }
    if (upper.contains(u"PWINDOW"))
        l.PWindow = value.left(20);
    if (upper.contains(u"PSHOW")) {
        if (const auto n = strictNumber<qint16>(value.left(2)))
            l.PShow = *n;
    }
    if (upper.contains(u"PREADONLY=TRUE"))
        arg.readOnly = true;
    if (upper.contains(u"PRECNO")) {
        if (const auto n = strictNumber<qint32>(value.left(8)))
            l.PRecNo = *n;
    }
    if (upper.contains(u"PFONTSIZE")) {
        if (const auto n = strictNumber<quint16>(value.left(2)))
            l.PFontSize = *n;
    }
}

bool isNoteFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const QString ext = info.suffix().toUpper();
    return ext == u"RTF" || ext == u"TXT" || ext == u"INI" || ext == u"DAT";
}

} // namespace

LaunchArgument ParseLaunchArgument(const QString& argument)
{
    LaunchArgument arg;
    if (argument.contains(kOpen) && argument.contains(kClose)) {
        // A block that does not begin with "<#" gives an empty note.
        if (argument.startsWith(kOpen)) {
            arg.items = splitItems(argument, &arg.paramText);
            for (const QString& item : std::as_const(arg.items))
                readItem(item, arg);
        }
    } else if (!argument.isEmpty() && isNoteFile(argument)) {
        arg.launch.POpenFile = argument;
    } else {
        arg.noteText = argument;
    }
    return arg;
}

bool RepliesOnClose(const QString& window, quint16 callType)
{
    return !window.isEmpty() && callType >= 2001 && callType <= 2050;
}

QString ComposeLaunchBlock(const LaunchRequest& r)
{
    QString block = kOpen;
    const auto item = [&block](const char* key, const QString& value) {
        block += QLatin1String(key) + QLatin1Char('=') + escapeValue(value) + QLatin1Char(';');
    };
    if (!r.timer.isEmpty())
        item("PTimer", r.timer);
    if (!r.title.isEmpty())
        item("PTitle", r.title);
    if (!r.setTimer.isEmpty())
        item("PSetTimer", r.setTimer);
    if (r.callType)
        item("PCallType", QString::number(*r.callType));
    if (!r.window.isEmpty())
        item("PWindow", r.window);
    if (r.recNo)
        item("PRecNo", QString::number(*r.recNo));
    if (r.show)
        item("PShow", QString::number(*r.show));
    if (!r.openFile.isEmpty())
        item("POpenFile", r.openFile);
    if (r.fontSize)
        item("PFontSize", QString::number(*r.fontSize));
    if (r.readOnly)
        block += QStringLiteral("PReadOnly=True;");
    // The text needs no escape: the block ends at the first "#>".
    return block + kClose + r.text;
}

QString CapLaunchBlock(const QString& block, int maxLength)
{
    if (block.size() <= maxLength)
        return block;
    QString cut = block.left(maxLength - 1);
    if (cut.size() > 0 && cut.back().isHighSurrogate())
        cut.chop(1); // never leave half a character behind
    return cut + QStringLiteral("...");
}

QString PinnomatProgram(const QString& folder)
{
#ifdef Q_OS_WIN
    return QDir(folder).filePath(QStringLiteral("Pinnomat.exe"));
#else
    return QDir(folder).filePath(QStringLiteral("Pinnomat"));
#endif
}

bool StartPinnomat(const QString& folder, const QString& argument)
{
    QStringList args;
    if (!argument.isEmpty())
        args << argument;
    return QProcess::startDetached(PinnomatProgram(folder), args, folder);
}
