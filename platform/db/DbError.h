#pragma once

#include <QString>

#include <exception>
#include <string>

// Errors of the database engine. Every failure of an open, a post, a
// statement or a lock reaches the caller as a DbError; nothing is reported
// as success after a failed step. German texts for the user are chosen by
// the callers (they know the Fehlercode); the text here is technical and
// names the statement when SQL failed.
namespace db {

class DbError : public std::exception {
public:
    enum class Kind {
        General,     // anything not listed below
        Sql,         // a statement the engine cannot translate or SQLite refuses
        NotFound,    // a table file, field or parameter that does not exist
        Exists,      // CREATE TABLE of a file that is already there
        Locked,      // another program holds the table (exclusive open, drop, busy file)
        ReadOnly,    // the file or its folder cannot be written
        DiskFull,    // the disk or the file size limit is exhausted
        Io,          // any other failure of the file system
        State,       // the call does not fit the dataset's state (edit while closed, ...)
        Value,       // a value that does not fit the field (a date that is none, ...)
        Changed,     // the record was changed or deleted by another program since it was read
        Damaged,     // the table file is damaged (its pages fail SQLite's check)
    };

    DbError(Kind kind, const QString& message, const QString& statement = {});

    Kind kind() const { return m_kind; }
    // The message without the statement.
    const QString& message() const { return m_message; }
    // The statement as the caller wrote it (empty when no SQL was involved).
    const QString& statement() const { return m_statement; }
    // Message and statement together, for logs and technical boxes.
    QString text() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_message;
    QString m_statement;
    std::string m_what;
};

// The silent abort: a BeforePost (or any other before-event) handler throws
// it to stop the operation without a message. The dataset stays exactly as
// it was (a record being edited stays in edit state with its changes); the
// exception then passes to the caller of Post/Next/..., who usually lets
// it end the command quietly.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Throws SilentAbort.
[[noreturn]] void Abort();

} // namespace db
