/*
 * Gives the main window tests a complete program in folders of their own, with scripted dialogs in
 * place of real ones. SetUp resets the globals, datenordner creates the table and registers its
 * folder, starten builds and shows the window, and TearDown destroys it again. The helpers that
 * look up widgets, type or use qmain need a started window, while datenordner and gespeichert go
 * to the database on their own. The order of calls is therefore datenordner, starten, and then the
 * rest.
 */
#pragma once

#include "mainwindow/Main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/RegistrySettings.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Codec.h"
#include "platform/win/FileNames.h"
#include "platform/win/Registry.h"
#include "platform/win/Shell.h"
#include "tests/support/TestSupport.h"

// A main window started in its own folders, with the address module and
// the appointment module, as the program body makes them.
class MainWindowTest : public ::testing::Test {
protected:
    // The program keeps much of its state in globals, which would otherwise carry over from one
    // test to the next. A dialog that finds no scripted answer is reported as a failure together
    // with its text.
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        m_dialogs.setOnExhausted([](const QString& what) { ADD_FAILURE() << "unscripted dialog: " << what.toStdString(); });
    }

    // Assigning an empty TProgramm destroys the window and its modules while the scripted dialogs
    // and the folders still exist.
    void TearDown() override { m_programm = TProgramm(); }

    // A data folder with the address table and the given addresses, known
    // to the registry, so the start asks nothing.
    QString datenordner(const QList<QStringList>& adressen = {})
    {
        const QString folder = m_roots.dataDir();
        db::Query q;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(CreateTabelle(q, folder, TTabelle::Adressen));
        // One commit for all rows: one per row makes 700 rows take seconds.
        db::Transaction transaktion(folder);
        for (const QStringList& a : adressen) {
            // The same query serves all rows, so it is closed before its text is set anew.
            q.Close();
            q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Ort, Email) "
                                           "VALUES (:n, :v, :o, :e)"));
            // value() gives an empty string beyond the end of the list, so a test may leave out
            // trailing columns: {"Adler", "Anna"} stores an empty Ort and Email.
            q.SetParam(QStringLiteral("n"), a.value(0));
            q.SetParam(QStringLiteral("v"), a.value(1));
            q.SetParam(QStringLiteral("o"), a.value(2));
            q.SetParam(QStringLiteral("e"), a.value(3));
            q.ExecSQL();
        }
        transaktion.Commit();
        registrieren(folder);
        return folder;
    }

    void registrieren(const QString& folder)
    {
        win::Registry reg;
        ASSERT_TRUE(reg.openKey(kRegistryMirvelo, true));
        reg.writeString(QStringLiteral("DBPath"), folder);
        // The INI files beside the data, as a first start sets it up; the
        // program folder is the build folder here.
        reg.writeString(QStringLiteral("LocalIni"), QStringLiteral("2"));
        ASSERT_TRUE(reg.closeKey());
    }

    // The reference stays valid until beenden or TearDown, as m_programm owns the window.
    TKR1F& starten()
    {
        m_programm = CreateMainWindowAndModules({});
        EXPECT_TRUE(m_programm.MainForm);
        EXPECT_FALSE(m_programm.MainForm->StartAborted());
        m_programm.MainForm->show();
        // Qt gives the keyboard focus only to widgets of the active window, and the tests rely on
        // setFocus and focusWidget.
        QApplication::setActiveWindow(m_programm.MainForm.get());
        return *m_programm.MainForm;
    }

    // Ends the program as a user does, by closing the window, so the work done on closing runs as
    // well. TearDown alone only destroys it.
    void beenden()
    {
        ASSERT_TRUE(m_programm.MainForm->close());
        m_programm = TProgramm();
    }

    template <typename T>
    T* control(const char* name)
    {
        // Both name and type have to match. A miss is reported with the name, and the caller gets
        // null.
        T* w = m_programm.MainForm->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // Returns null without a report when the field is no drop-down: numbers 9 and 24, for example,
    // are line edits and are fetched with control.
    QComboBox* combo(int nr) { return m_programm.MainForm->findChild<QComboBox*>(QStringLiteral("EDBEdit%1").arg(nr)); }

    // Keys as a keyboard sends them, umlauts included.
    static void tasten(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(w, c.toLatin1());
                continue;
            }
            // keyClick takes a plain char, so a letter such as ü (252) is sent as an event that
            // carries the text itself and no key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }

    // Selects the old content first, so the text replaces it. With an empty text it only sets the
    // focus and the selection, and no key is sent.
    void tippen(int nr, const QString& text)
    {
        QComboBox* c = combo(nr);
        ASSERT_TRUE(c);
        c->setFocus();
        c->lineEdit()->selectAll();
        tasten(c->lineEdit(), text);
    }

    db::Query& qmain() { return KRDB->QMain; }

    // Reads through a query of its own and so sees what was saved, not what is being edited in the
    // window. Sorting by nr keeps the result independent of the window's sort.
    QStringList gespeichert(const QString& folder, const char* feld)
    {
        db::Query q;
        q.SetDatabaseName(folder);
        q.SQL().SetText(QStringLiteral("SELECT * FROM krdaten.db ORDER BY nr"));
        q.Open();
        QStringList werte;
        for (q.First(); !q.Eof(); q.Next())
            werte << q.FieldByName(QLatin1String(feld)).AsString();
        return werte;
    }

    // Members are destroyed in reverse order, so the program has to stay last: it goes before the
    // dialogs and the folders it uses.
    TestRoots m_roots;
    TestDialogs m_dialogs;
    TProgramm m_programm;
};

