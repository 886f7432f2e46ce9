/*
 * Keeps an INI file as a list of its lines, each marked as section, key or other, so that a
 * rewrite can put back what it did not touch. The constructor reads and decodes the bytes and
 * parse() fills m_lines; the read methods look lines up there, while the write and erase methods
 * change the list and set m_modified. Changes reach the disk only through updateFile(): an object
 * that goes away without that call loses them. Key look-ups use an index of positions in m_lines,
 * so a step that inserts or removes lines has to call linesChanged().
 */
#include "platform/win/IniFile.h"

#include <limits>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/win/Codec.h"
#include "platform/win/ReadFile.h"
#include "platform/win/SaveFile.h"
#include "platform/win/SpecialFolders.h"

namespace win {
namespace {

bool isBlank(QChar c)
{
    // Ctrl-Z: the end-of-file mark of old DOS editors.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x1A);
}

// Only ASCII blanks: QString::trimmed() would also take a no-break space.
QString trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    // A text of nothing but blanks has begin at the end by now, so this loop stops at once and the
    // result is empty.
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin).toString();
}

QString unquote(const QString& value)
{
    // The size check keeps a lone quote from serving as both opening and closing mark. Only the
    // outer pair goes: ""a"" becomes "a", and "" becomes an empty text.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString oneLine(QString text)
{
    // Each character is replaced by itself, so a CR LF pair becomes two blanks.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// A whole number as the Windows INI reader takes it: decimal with an
// optional sign, or hexadecimal as "$1F" or "0x1F".
std::optional<int> toInteger(QString text)
{
    // The sign comes off first, so it may stand before a hex prefix as well: -$10 gives -16.
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        text.remove(0, 1);
        // A bare 0x is not taken as hex: it stays decimal and fails at the x below, while a bare $
        // leaves an empty text that toLongLong() refuses.
        base = 16;
    } else if (text.size() > 2 && text.startsWith(u'0') && (text.at(1) == u'x' || text.at(1) == u'X')) {
        text.remove(0, 2);
        base = 16;
    }
    // Plain ASCII digits only: toLongLong() would also take blanks and a second sign.
    for (QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexDigit = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hexDigit))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // $FFFFFFFF therefore gives -1 and $7FFFFFFF gives 2147483647. Hex with a minus sign, or with
    // more than 32 bits, goes through the range check below instead.
    if (base == 16 && !negative && value <= 0xFFFFFFFFLL)
        return int(quint32(value)); // hex spells out the 32 bits
    // Negating cannot overflow, as the digits were parsed without a sign and value is never
    // negative. The wider type lets -2147483648 pass while 2147483648 is refused.
    const qlonglong signedValue = negative ? -value : value;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(signedValue);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name folded as sameName compares it, character by character; nullopt
// for a name with a surrogate pair, which is compared as one character.
std::optional<QString> foldedName(const QString& name)
{
    // The folded text has the same length as the name, because each QChar is folded to exactly one
    // QChar. The buffer starts uninitialized, so the loop must fill every position before it is
    // returned.
    QString folded(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isSurrogate())
            return std::nullopt;
        folded[i] = c.toCaseFolded();
    }
    return folded;
}

// Index key of a key in a section. Names never hold a line break.
std::optional<QString> indexKey(const QString& section, const QString& key)
{
    const std::optional<QString> s = foldedName(section);
    const std::optional<QString> k = foldedName(key);
    if (!s || !k)
        return std::nullopt;
    // The line break keeps the two parts apart: section "a" with key "bc" and section "ab" with
    // key "c" would otherwise share one index key.
    return *s + QLatin1Char('\n') + *k;
}

QString resolvePath(QString path)
{
    // "app.ini" goes to the Windows folder, while "./app.ini" stays as it is. An empty path also
    // stays empty, and updateFile() refuses it.
    if (!path.isEmpty() && !path.contains(u'/') && !path.contains(u'\\'))
        return SpecialFolder(Folder::Windows) + QLatin1Char('/') + path;
    return path;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(resolvePath(std::move(path)))
{
    FileContent file = ReadWholeFile(m_path, kSettingsFileLimit);
    // A missing file is no error: m_readError stays empty, so updateFile() can create the file
    // later.
    if (file.status == ReadStatus::Missing)
        return;
    if (!file.ok()) {
        m_readError = file.error;
        return;
    }
    m_exists = true;
    const QByteArray& bytes = file.data;
    // Someone may have saved the file from an editor as UTF-8 with a byte
    // order mark; read it as such and write it back the same way.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Remembered for updateFile(), which chooses the encoding by it. The three bytes of the
        // mark are cut off, or they would become part of the first line.
        m_utf8Bom = true;
        parse(QString::fromUtf8(bytes.mid(3)));
    } else {
        parse(FromCp1252(bytes));
    }
}

void IniFile::parse(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        // CR LF, a lone CR and a lone LF all end a line here. updateFile() writes each of them as
        // CR LF.
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        Line line;
        line.text = text.mid(pos, end - pos);
        const QString t = trimBlanks(line.text);
        if (t.startsWith(u'[')) {
            qsizetype close = t.indexOf(u']');
            line.kind = Line::Kind::Section;
            // For "[Main]" close is 5 and the name is the 4 characters after the bracket. Without
            // a closing bracket the length -1 takes the rest of the line, so "[Main" also gives
            // "Main".
            line.name = trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1));
        } else if (!t.startsWith(u';')) {
            const qsizetype eq = t.indexOf(u'=');
            // A line that starts with '=' has no name and stays Other: it is written back but
            // cannot be looked up. Only the first '=' divides, so "a=b=c" is the key "a" with the
            // value "b=c".
            if (eq > 0) {
                line.name = trimBlanks(QStringView(t).left(eq));
                line.value = trimBlanks(QStringView(t).mid(eq + 1));
                if (!line.name.isEmpty())
                    line.kind = Line::Kind::Key;
            }
        }
        m_lines.push_back(std::move(line));
        // The LF of a CR LF pair is skipped, or each such pair would add an empty line to the
        // list.
        if (end < text.size() && text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n')
            ++end;
        pos = end + 1;
    }
}

QString IniFile::fileName() const
{
    return m_path;
}

QString IniFile::readError() const
{
    return m_readError;
}

bool IniFile::exists() const
{
    return m_exists;
}

// Gives the position of the first header with this name; later sections of the same name are not
// seen by the look-ups. It scans m_lines directly, so it works while the key index is out of date.
int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (m_lines[i].kind == Line::Kind::Section && sameName(m_lines[i].name, section))
            return i;
    }
    return -1;
}

// One past the section's last line, comments and blank lines included: the position of the next
// header or the size of the list.
int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < int(m_lines.size()) && m_lines[i].kind != Line::Kind::Section)
        ++i;
    return i;
}

void IniFile::linesChanged()
{
    m_keyIndexValid = false;
    m_keyIndex.clear();
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    // Names with a surrogate pair get no index key and go to the scan at the end, as they are also
    // left out of the index while it is built.
    if (const std::optional<QString> gesucht = indexKey(section, key)) {
        if (!m_keyIndexValid) {
            // As the scan below finds them: the keys of a section's first
            // occurrence, the first of equal names.
            m_keyIndex.clear();
            QHash<QString, bool> gesehen;
            std::optional<QString> sektion;
            bool erste = false;
            for (int i = 0; i < int(m_lines.size()); ++i) {
                const Line& line = m_lines[i];
                if (line.kind == Line::Kind::Section) {
                    sektion = foldedName(line.name);
                    // Of two [A] sections only the first sets this to true, so keys under the
                    // second are passed over. Keys before the first header are skipped too,
                    // because sektion is still empty there.
                    erste = sektion && !gesehen.contains(*sektion);
                    if (sektion)
                        gesehen.insert(*sektion, true);
                } else if (line.kind == Line::Kind::Key && sektion && erste) {
                    if (const std::optional<QString> k = foldedName(line.name)) {
                        const QString schluessel = *sektion + QLatin1Char('\n') + *k;
                        if (!m_keyIndex.contains(schluessel))
                            m_keyIndex.insert(schluessel, i);
                    }
                }
            }
            m_keyIndexValid = true;
        }
        const auto it = m_keyIndex.constFind(*gesucht);
        return it == m_keyIndex.cend() ? -1 : *it;
    }
    const int header = findSection(section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Line::Kind::Key && sameName(m_lines[i].name, key))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(section, key);
    // Only a stored value loses its quotes; def comes back as given.
    return i < 0 ? def : unquote(m_lines[i].value);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    // A missing key reads as an empty text, which is no number, so it ends at def just as an
    // unreadable value does.
    return toInteger(readString(section, key, QString())).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const std::optional<int> value = toInteger(readString(section, key, QString()));
    return value ? *value != 0 : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString v = oneLine(value);
    const int existing = findKey(section, key);
    if (existing >= 0) {
        Line& line = m_lines[existing];
        // The comparison is with the whole line, not the value: "Name = x" counts as changed when
        // "x" is written, and becomes "Name=x". The spelling of the name in the file is kept.
        const QString text = line.name + QLatin1Char('=') + v;
        if (line.text != text) {
            line.text = text;
            // The text keeps blanks at the ends of the value but the parsed value drops them, so
            // reading now gives the same as reading after a reload. Position and name of the line
            // stay, so the index remains good.
            line.value = trimBlanks(v);
            m_modified = true;
        }
        return;
    }

    Line line;
    line.kind = Line::Kind::Key;
    line.name = trimBlanks(oneLine(key));
    line.value = trimBlanks(v);
    line.text = line.name + QLatin1Char('=') + v;
    m_modified = true;
    // May come before the insertion, because findSection() and sectionEnd() do not rebuild the
    // index.
    linesChanged();

    const int header = findSection(section);
    if (header < 0) {
        // One blank line sets the new section off, unless the file is empty or already ends with
        // one.
        if (!m_lines.empty() && !trimBlanks(m_lines.back().text).isEmpty())
            m_lines.push_back(Line{});
        Line head;
        head.kind = Line::Kind::Section;
        head.name = trimBlanks(oneLine(section));
        head.text = QLatin1Char('[') + head.name + QLatin1Char(']');
        m_lines.push_back(std::move(head));
        m_lines.push_back(std::move(line));
        return;
    }
    // After the section's last key, so that blank lines and comments that
    // lead into the next section stay where they are.
    int at = header + 1;
    // With the header at 0, keys at 1 and 2 and a blank line at 3, the new key goes to 3. In a
    // section without keys it goes straight below the header.
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Line::Kind::Key)
            at = i + 1;
    }
    m_lines.insert(m_lines.begin() + at, std::move(line));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    return !readSection(section).isEmpty();
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    const int header = findSection(section);
    if (header < 0)
        return keys;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        // A name that occurs twice is listed once, in its first spelling, which is also the line
        // findKey() picks.
        if (m_lines[i].kind == Line::Kind::Key && !keys.contains(m_lines[i].name, Qt::CaseInsensitive))
            keys.append(m_lines[i].name);
    }
    return keys;
}

// Lists sections without keys as well, so a name from here can still give false in
// sectionExists().
QStringList IniFile::readSections() const
{
    QStringList sections;
    for (const Line& line : m_lines) {
        if (line.kind == Line::Kind::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections.append(line.name);
    }
    return sections;
}

QStringList IniFile::readSectionValues(const QString& section) const
{
    QStringList lines;
    for (const QString& key : readSection(section))
        lines.append(key + QLatin1Char('=') + readString(section, key, QString()));
    return lines;
}

void IniFile::eraseSection(const QString& section)
{
    // Every section of that name goes, so none can come to light afterwards.
    for (int header = findSection(section); header >= 0; header = findSection(section)) {
        // Comments and blank lines up to the next header go with the section.
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
        m_modified = true;
        linesChanged();
    }
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // Repeated keys are removed one per round, and linesChanged() makes each new look-up see the
    // shortened list. Without the loop a second line with the same name would take the deleted
    // one's place.
    for (int i = findKey(section, key); i >= 0; i = findKey(section, key)) {
        m_lines.erase(m_lines.begin() + i);
        m_modified = true;
        linesChanged();
    }
}

bool IniFile::updateFile(QString* error)
{
    // Comes before the check for a read error, so an unchanged object succeeds even if its file
    // could not be read.
    if (!m_modified)
        return true;
    // A file that could not be read keeps what it holds: writing back what
    // was read would drop it.
    if (!m_readError.isEmpty()) {
        if (error)
            *error = m_readError;
        return false;
    }
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || !info.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("Der Ordner für die Datei \"%1\" existiert nicht.").arg(m_path);
        return false;
    }
    // A read-only file is written all the same, as the settings writers expect.
    if (info.exists() && !info.isWritable())
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);

    QString text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += QLatin1String("\r\n");
    }
    const QByteArray bytes = m_utf8Bom ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : ToCp1252(text);
    QString why;
    if (!SaveToFileIfChanged(m_path, bytes, &why)) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2").arg(m_path, why);
        return false;
    }
    // The flags change only after a successful save, so a failed call leaves m_modified set and
    // can be repeated.
    m_exists = true;
    m_modified = false;
    return true;
}

} // namespace win
