#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "platform/ui/Dialogs.h"

// Points every folder the program asks the system for (documents, user and
// machine settings, Windows and temp folders, sockets) into one temporary
// folder, so tests never touch the real user's files. Sub-folders:
// docs, appdata, common, windows, temp, run, data.
void UseTestRoots(const QString& root);

// A temporary root with the folders above, set for the lifetime of the object.
class TestRoots {
public:
    TestRoots();
    ~TestRoots();
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString path(const QString& sub) const { return m_dir.path() + QLatin1Char('/') + sub; }

private:
    QTemporaryDir m_dir;
};

// Scripted dialogs that fail the running test when asked more than scripted.
class TestDialogs : public ui::ScriptedDialogs {
public:
    TestDialogs();
};

// Answers the next font dialog: a size and bold when given, a colour
// through its colour dialog when given, then OK.
void AnswerFontDialog(TestDialogs& script, std::optional<int> size, bool bold, std::optional<QColor> colour);

class QComboBox;
// The texts of a combo box, in order.
QStringList ComboItems(const QComboBox& combo);

class QListWidget;
// Drops row zeile of quelle on ziel as a drag with the mouse would: on row
// zielZeile, or below the last row for -1. Shows ziel's window to lay it out.
void DropListRow(QListWidget* quelle, int zeile, QListWidget* ziel, int zielZeile);

// Writes a file whole (test fixtures).
void WriteTestFile(const QString& path, const QByteArray& bytes);
QByteArray ReadTestFile(const QString& path);

// Paths that name no regular file but can be opened for reading: a device
// that never ends (/dev/zero) and a pipe without writer in folder (made
// here). Reading either whole would hang or fill the memory.
QStringList HostileFilePaths(const QString& folder);

// Readable QString and date values in assertion messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(QStringLiteral("dd.MM.yyyy")).toStdString(); }
inline void PrintTo(const QDateTime& d, std::ostream* os)
{
    *os << d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")).toStdString();
}
QT_END_NAMESPACE
