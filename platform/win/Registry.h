#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// The registry, kept in files: every key is a folder under the scope's
// store folder, its values in one text file there (format in
// docs/platform-win.md). Key paths such as "SOFTWARE\Tovarek\Mirvelo" and
// value names compare without regard to letter case.
//
// Works like the registry object the settings code was written for: open a
// key, read and write its values, close it. Changes are written when the
// key is closed (or flushed), merged into what another process may have
// written to the same key in the meantime.
namespace win {

enum class RegistryScope {
    CurrentUser,  // SpecialFolder(AppData)/Tovarek/registry
    LocalMachine, // SpecialFolder(CommonAppData)/Tovarek/registry
};

enum class RegistryType { None, String, Integer, Binary };

class Registry {
public:
    explicit Registry(RegistryScope scope = RegistryScope::CurrentUser);
    // Closes the key; a failed write is dropped here, call closeKey() to see it.
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The folder holding the scope's keys.
    static QString storeFolder(RegistryScope scope);

    // Opens a key for reading and writing, creating it when canCreate is set.
    // Returns false, quietly, when the key is missing (and not to be made)
    // or cannot be created or written, as for the machine scope without
    // administrator rights. A key already open is closed first.
    [[nodiscard]] bool openKey(const QString& path, bool canCreate);
    // Opens an existing key for reading only.
    [[nodiscard]] bool openKeyReadOnly(const QString& path);
    // Writes pending changes and closes the key; false when the write failed.
    bool closeKey(QString* error = nullptr);
    // Writes pending changes and keeps the key open.
    [[nodiscard]] bool flush(QString* error = nullptr);

    // Whether a key exists in this scope (a full path, not one below the open key).
    bool keyExists(const QString& path) const;
    bool isOpen() const { return m_open; }
    bool isReadOnly() const { return !m_writable; }
    QString currentPath() const { return m_path; }

    bool valueExists(const QString& name) const;
    RegistryType valueType(const QString& name) const;
    QStringList valueNames() const;

    // Missing values and values of another type give std::nullopt.
    std::optional<QString> readString(const QString& name) const;
    std::optional<int> readInteger(const QString& name) const;
    std::optional<bool> readBool(const QString& name) const; // an integer value; non-zero is true
    std::optional<QByteArray> readBinary(const QString& name) const;

    // False when no key is open for writing.
    bool writeString(const QString& name, const QString& value);
    bool writeInteger(const QString& name, int value);
    bool writeBool(const QString& name, bool value); // integer 1 or 0
    bool writeBinary(const QString& name, const QByteArray& value);
    bool deleteValue(const QString& name);

private:
    using Data = std::variant<QString, quint32, QByteArray>;
    struct Value {
        QString name;
        Data data;
    };
    struct Change {
        QString name;
        std::optional<Data> data; // none: delete
    };

    QString keyFolder(const QString& path) const;
    const Value* find(const QString& name) const;
    bool change(const QString& name, std::optional<Data> data);
    static void apply(std::vector<Value>& values, const Change& change);

    RegistryScope m_scope;
    bool m_open = false;
    bool m_writable = false;
    QString m_path;
    QString m_folder;
    QString m_spelling; // the key path as first written to its file
    std::vector<Value> m_values;
    std::vector<Change> m_changes;
};

} // namespace win
