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

// The login name the program sees (user check, ERFUSER/AENDUSER stamps)
// until set again; empty: the real login name.
void SetTestUserName(const QString& name);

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

#include <QRect>
class QWidget;
// How far the lightest and the darkest pixel of a widget lie apart, as it
// shows inside its window (0..255 in grey): text a reader can tell from its
// background gives well over 100, text in the background's colour nearly 0.
// Only the part of the widget given (its own coordinates; empty: all but a
// margin of 4 pixels, leaving off frames).
int SichtbarerKontrast(QWidget& widget, QRect teil = {});

class QTableView;
// A list as a reader sees it: at least the given number of rows below its
// titles, and every shown column at least as wide as its title.
void ExpectListeLesbar(QTableView* grid, int zeilen);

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
