#pragma once

#include <QString>
#include <QStringList>

#include <QHash>

#include <vector>

// A Windows INI file, read whole when the object is made and written back
// whole by updateFile(). It follows the Windows INI functions:
// - section and key names compare without regard to letter case; the first
//   spelling in the file is kept;
// - blanks around names and values are dropped, and one pair of matching
//   quotes around a value is removed on reading;
// - Booleans are written "1"/"0" and read as true for any non-zero number;
// - a bare file name (no folder) lies in the Windows folder (SpecialFolder).
// Comments, blank lines, unknown sections and keys, and their order survive
// a rewrite. The text is Windows-1252 with CR LF line ends.
namespace win {

class IniFile {
public:
    // Reads the file if it exists. A damaged file gives what could be read;
    // one that cannot be read at all, or is larger than a settings file may
    // be, gives no values and a message in readError(), and is never
    // written over by updateFile().
    explicit IniFile(QString path);

    // Why an existing file could not be read (German, naming the file), or
    // empty.
    QString readError() const;

    // The path the file is read from and written to.
    QString fileName() const;
    // The file existed when loaded (or has been written since).
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that is no whole number (decimal, or hex as "0x1F" or "$1F") gives def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // "0" is false, any other number true, anything else gives def.
    bool readBool(const QString& section, const QString& key, bool def) const;

    // Line breaks in a value become blanks: they would start a new line.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // A section exists when it holds at least one key, as the Windows reader sees it.
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Key names in file order.
    QStringList readSection(const QString& section) const;
    QStringList readSections() const;
    // "key=value" lines, values as readString() gives them.
    QStringList readSectionValues(const QString& section) const;

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Writes the file when anything changed: atomically, after clearing a
    // read-only attribute. Fails with a message when the folder is missing
    // or the file cannot be written; the old file then stays as it was.
    [[nodiscard]] bool updateFile(QString* error = nullptr);

private:
    struct Line {
        enum class Kind { Other, Section, Key };
        Kind kind = Kind::Other;
        QString text;  // the whole line as it stands in the file
        QString name;  // section or key name
        QString value; // key value as in the file (trimmed)
    };

    int findSection(const QString& section) const;
    int sectionEnd(int header) const;
    int findKey(const QString& section, const QString& key) const;
    // Lines change: the key index is made anew at the next look-up.
    void linesChanged();
    void parse(const QString& text);

    QString m_path;
    std::vector<Line> m_lines;
    // Key lines by section and key name (letter case folded), made at the
    // first look-up after a change: a whole file is read key by key.
    mutable QHash<QString, int> m_keyIndex;
    mutable bool m_keyIndexValid = false;
    QString m_readError;
    bool m_exists = false;
    bool m_utf8Bom = false;
    bool m_modified = false;
};

} // namespace win
