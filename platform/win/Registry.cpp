/*
 * Keeps a registry in folders: each key is a folder, and its values stand in one text file inside
 * it. Opening a key loads that file into m_values, where the read methods look. A write changes
 * m_values at once and also queues the change in m_changes; flush() reads the file again, applies
 * the queue to it and saves the result. closeKey(), the destructor and the opening of another key
 * all flush first, so an object works on one key at a time.
 */
#include "platform/win/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"
#include "platform/win/SpecialFolders.h"

namespace win {
namespace {

const QString kValuesFile = QStringLiteral("values.reg");

// Empty parts are dropped, so backslashes at the start, at the end or doubled make no difference.
// A slash does not divide; folderName() spells it as %2F.
QStringList keyParts(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts);
}

// One key name as a folder name: lower case (keys compare without case),
// and anything but plain letters, digits, blank, '_', '-' and an inner '.'
// spelled as %XX of its UTF-8 bytes, so no name can climb out of the store.
QString folderName(const QString& part)
{
    QString out;
    const QByteArray utf8 = part.toLower().toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        // '%' itself is not plain and becomes %25, so an escaped name cannot be mistaken for a
        // literal one. A leading dot is escaped too: ".." becomes "%2E.".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-'
            || (c == '.' && i > 0);
        if (plain)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Line breaks are escaped, so a value always takes a single line; loadKeyFile() depends on that
// when it splits the text at line feeds.
QString quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reads a quoted text starting at pos; leaves pos behind the closing quote.
std::optional<QString> unquote(QStringView line, qsizetype& pos)
{
    if (pos >= line.size() || line.at(pos) != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the very end escapes nothing, so the text counts as damaged.
        if (++pos >= line.size())
            return std::nullopt;
        switch (line.at(pos).unicode()) {
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
            bool ok = false;
            const ushort code = line.mid(pos + 1, 4).toUShort(&ok, 16);
            // pos stands on the 'u' and pos + 4 on the last digit, which must still lie within the
            // line. Afterwards pos moves to that digit and the loop steps past it.
            if (!ok || pos + 4 >= line.size())
                return std::nullopt;
            out += QChar(code);
            pos += 4;
            break;
        }
        // Covers the escaped backslash and quote: the character after the backslash is taken as it
        // is.
        default: out += line.at(pos); break;
        }
    }
    // The line ended before a closing quote.
    return std::nullopt;
}

} // namespace

Registry::Registry(RegistryScope scope)
    : m_scope(scope)
{
}

Registry::~Registry()
{
    closeKey();
}

QString Registry::storeFolder(RegistryScope scope)
{
    const Folder base = scope == RegistryScope::CurrentUser ? Folder::AppData : Folder::CommonAppData;
    return SpecialFolder(base) + QStringLiteral("/Tovarek/registry");
}

QString Registry::keyFolder(const QString& path) const
{
    const QStringList parts = keyParts(path);
    // A path without any part names no key. The empty result makes the open methods and
    // keyExists() answer false instead of using the store's root.
    if (parts.isEmpty())
        return QString();
    QString folder = storeFolder(m_scope);
    for (const QString& part : parts)
        folder += QLatin1Char('/') + folderName(part);
    return folder;
}

namespace {

// What one file holds, in file order and with repeated names still in it; openKeyReadOnly() sorts
// those out.
struct KeyFile {
    QString spelling;
    std::vector<std::pair<QString, std::variant<QString, quint32, QByteArray>>> values;
    QString error; // an existing file that could not be read (too large, no access)
};

// Lines that cannot be read are skipped: a damaged file gives what it still holds.
KeyFile loadKeyFile(const QString& file)
{
    KeyFile key;
    const FileContent f = ReadWholeFile(file, kSettingsFileLimit);
    if (!f.ok()) {
        // A missing file is simply a key without values. Other failures are passed on, so that
        // flush() can refuse to overwrite the file.
        if (f.status != ReadStatus::Missing)
            key.error = f.error;
        return key;
    }
    const QString text = QString::fromUtf8(f.data);
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Also removes the CR of a file saved with CR LF line ends.
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            key.spelling = line.mid(1, line.size() - 2).toString();
            continue;
        }
        qsizetype pos = 0;
        // Comments and blank lines end here, since they do not start with a quote.
        const std::optional<QString> name = unquote(line, pos);
        if (!name || pos >= line.size() || line.at(pos) != u'=')
            continue;
        const QStringView data = line.mid(pos + 1);
        if (data.startsWith(u'"')) {
            qsizetype p = 0;
            // Nothing may follow the closing quote, or the whole line is skipped.
            if (const std::optional<QString> s = unquote(data, p); s && p == data.size())
                key.values.emplace_back(*name, *s);
        } else if (data.startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            const uint n = data.mid(6).toUInt(&ok, 16);
            // 14 is the length of "dword:" plus eight digits, so "dword:1f" is refused and
            // "dword:0000001f" gives 31.
            if (ok && data.size() == 14)
                key.values.emplace_back(*name, quint32(n));
        } else if (data.startsWith(QLatin1String("hex:"))) {
            const QByteArray hex = data.mid(4).toLatin1().replace(',', "");
            const QByteArray bytes = QByteArray::fromHex(hex);
            // fromHex() passes over characters that are not hex digits, so the bytes are turned
            // back and compared: "zz" would give no bytes and "abc" would come back as "0abc", and
            // both are refused. "hex:" alone is a valid empty value.
            if (bytes.toHex() == hex.toLower())
                key.values.emplace_back(*name, bytes);
        }
    }
    return key;
}

// Writes the form loadKeyFile() reads, so the two must change together. Numbers are filled up to
// eight digits because the reader insists on that length.
QByteArray keyFileText(const QString& spelling, const auto& values)
{
    QString text = QStringLiteral("; Mirvelo registry key (UTF-8)\n[%1]\n").arg(spelling);
    for (const auto& v : values) {
        text += quote(v.name) + QLatin1Char('=');
        if (const auto* s = std::get_if<QString>(&v.data)) {
            text += quote(*s);
        } else if (const auto* n = std::get_if<quint32>(&v.data)) {
            text += QStringLiteral("dword:%1").arg(*n, 8, 16, QLatin1Char('0'));
        } else {
            const QByteArray& b = std::get<QByteArray>(v.data);
            text += QLatin1String("hex:") + QString::fromLatin1(b.toHex(','));
        }
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace

bool Registry::openKey(const QString& path, bool canCreate)
{
    closeKey();
    const QString folder = keyFolder(path);
    if (folder.isEmpty())
        return false;
    // mkpath() also makes the folders above, so creating "A\B" makes "A" an existing key.
    if (!QFileInfo(folder).isDir() && !(canCreate && QDir().mkpath(folder)))
        return false;
    // The machine scope is read-only for ordinary users: opening it for
    // writing fails here rather than losing the values at close.
    if (!QFileInfo(folder).isWritable())
        return false;
    if (!openKeyReadOnly(path))
        return false;
    // Must come after openKeyReadOnly(), which sets the flag to false.
    m_writable = true;
    return true;
}

bool Registry::openKeyReadOnly(const QString& path)
{
    closeKey();
    const QString folder = keyFolder(path);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const KeyFile file = loadKeyFile(folder + QLatin1Char('/') + kValuesFile);
    m_values.clear();
    for (const auto& [name, data] : file.values) {
        // Of repeated names the first one counts. find() searches m_values while it is being
        // filled, so it sees the names already taken.
        if (!find(name))
            m_values.push_back(Value{name, data});
    }
    m_open = true;
    m_writable = false;
    m_path = path;
    m_folder = folder;
    // The folder name is lower case and escaped, so the readable spelling comes from the file, or
    // from the caller's path when the file gives none.
    m_spelling = file.spelling.isEmpty() ? keyParts(path).join(u'\\') : file.spelling;
    return true;
}

bool Registry::flush(QString* error)
{
    // With nothing queued this succeeds even for a closed or read-only key, and the file is not
    // touched.
    if (!m_open || m_changes.empty())
        return true;
    if (!m_writable) {
        if (error)
            *error = QStringLiteral("Der Registrierungsschlüssel \"%1\" ist nur zum Lesen geöffnet.").arg(m_path);
        return false;
    }
    // Another process (a second note, say) may have written other values of
    // this key since it was opened: merge our changes into what is there now.
    const QString file = m_folder + QLatin1Char('/') + kValuesFile;
    std::vector<Value> merged;
    const KeyFile there = loadKeyFile(file);
    // What cannot be read is not written over.
    if (!there.error.isEmpty()) {
        if (error)
            *error = QStringLiteral("Der Registrierungsschlüssel \"%1\" konnte nicht gespeichert werden: %2")
                         .arg(m_path, there.error);
        return false;
    }
    for (const auto& [name, data] : there.values)
        apply(merged, Change{name, data});
    // Our changes go last and win. If the file held A=1 and B=2 at opening, we set A=5 and another
    // process set B=7, the result is A=5 and B=7.
    for (const Change& c : m_changes)
        apply(merged, c);
    QString why;
    if (!QDir().mkpath(m_folder) || !SaveToFileIfChanged(file, keyFileText(m_spelling, merged), &why)) {
        if (error)
            *error = QStringLiteral("Der Registrierungsschlüssel \"%1\" konnte nicht gespeichert werden: %2")
                         .arg(m_path, why);
        return false;
    }
    // Reads now also show what others have written. After a failure above, the queue is still
    // there and flush() can be tried again.
    m_values = std::move(merged);
    m_changes.clear();
    return true;
}

bool Registry::closeKey(QString* error)
{
    const bool ok = flush(error);
    // The key is closed even if the flush failed, and the queued changes are then gone. A caller
    // who wants to try again has to call flush() before closing.
    m_open = false;
    m_writable = false;
    m_path.clear();
    m_folder.clear();
    m_values.clear();
    m_changes.clear();
    return ok;
}

bool Registry::keyExists(const QString& path) const
{
    const QString folder = keyFolder(path);
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The pointer leads into m_values and is good only until the next change, flush or close.
const Registry::Value* Registry::find(const QString& name) const
{
    for (const Value& v : m_values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

void Registry::apply(std::vector<Value>& values, const Change& change)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) {
        return v.name.compare(change.name, Qt::CaseInsensitive) == 0;
    });
    // A change without data is a deletion; if the name is not there, nothing happens.
    if (!change.data) {
        if (it != values.end())
            values.erase(it);
    } else if (it != values.end()) {
        it->data = *change.data; // the first spelling of the name stays
    } else {
        values.push_back(Value{change.name, *change.data});
    }
}

bool Registry::change(const QString& name, std::optional<Data> data)
{
    if (!m_open || !m_writable)
        return false;
    Change c{name, std::move(data)};
    // Applied at once so that reads see the new value before it is saved. The queue entry comes
    // second, because it moves c away.
    apply(m_values, c);
    m_changes.push_back(std::move(c));
    return true;
}

bool Registry::valueExists(const QString& name) const
{
    return find(name) != nullptr;
}

RegistryType Registry::valueType(const QString& name) const
{
    const Value* v = find(name);
    if (!v)
        return RegistryType::None;
    // The numbers are positions in the Data variant, so a new order of its types would have to be
    // followed here.
    switch (v->data.index()) {
    case 0: return RegistryType::String;
    case 1: return RegistryType::Integer;
    default: return RegistryType::Binary;
    }
}

QStringList Registry::valueNames() const
{
    QStringList names;
    for (const Value& v : m_values)
        names.append(v.name);
    return names;
}

std::optional<QString> Registry::readString(const QString& name) const
{
    const Value* v = find(name);
    // A value of another type gives nullopt, just like a missing one; nothing is converted.
    if (const auto* s = v ? std::get_if<QString>(&v->data) : nullptr)
        return *s;
    return std::nullopt;
}

std::optional<int> Registry::readInteger(const QString& name) const
{
    const Value* v = find(name);
    if (const auto* n = v ? std::get_if<quint32>(&v->data) : nullptr)
        return int(qint32(*n));
    return std::nullopt;
}

std::optional<bool> Registry::readBool(const QString& name) const
{
    const std::optional<int> n = readInteger(name);
    return n ? std::optional<bool>(*n != 0) : std::nullopt;
}

std::optional<QByteArray> Registry::readBinary(const QString& name) const
{
    const Value* v = find(name);
    if (const auto* b = v ? std::get_if<QByteArray>(&v->data) : nullptr)
        return *b;
    return std::nullopt;
}

bool Registry::writeString(const QString& name, const QString& value)
{
    return change(name, Data(value));
}

bool Registry::writeInteger(const QString& name, int value)
{
    return change(name, Data(quint32(value)));
}

bool Registry::writeBool(const QString& name, bool value)
{
    return writeInteger(name, value ? 1 : 0);
}

bool Registry::writeBinary(const QString& name, const QByteArray& value)
{
    return change(name, Data(value));
}

bool Registry::deleteValue(const QString& name)
{
    if (!valueExists(name))
        return false;
    // Queued like a write, so flush() also removes the value from what the file holds by then.
    return change(name, std::nullopt);
}

} // namespace win
