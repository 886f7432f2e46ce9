#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ModulFenster.h"
#include "core/TerminListenU.h"
#include "core/TerminReminderU.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

// An appointment window that records what the data module asks of it.
class FakeTerminFenster : public ITerminFenster {
public:
    // Calls in the order they arrive, with arguments written into the text: SetSortierung(1,
    // "Ort") is logged as "SetSortierung(1,Ort)". SetTerminControls,
    // SetMonatsGridAlwaysShowSelection and the getters leave no entry, so their effect has to be
    // checked through the fields below.
    QStringList calls;
    QDate datum;
    QTime start, ende;
    int gezeigtAlarmInt = 0, gezeigtIntervall = 0;
    // Returned by AlarmIntControl and IntervallControl. They are kept apart from gezeigtAlarmInt
    // and gezeigtIntervall, so what the module shows does not change what it later reads from the
    // controls.
    int alarmIntEdit = 60, intervallEdit = 25; // the spin edits EDBEdit11 / EDBEdit12
    int monat = 0, jahr = 0;
    bool alwaysShowSelection = false;
    QString stSettings = QStringLiteral("S;1;");

    void RestoreSQL() override { calls << QStringLiteral("RestoreSQL"); }
    void SetSortierung(int mode, const QString& felder) override
    {
        calls << QStringLiteral("SetSortierung(%1,%2)").arg(mode).arg(felder);
    }
    void SetEditColor() override { calls << QStringLiteral("SetEditColor"); }
    void SetUndoArray() override { calls << QStringLiteral("SetUndoArray"); }
    void SetStatusBar() override { calls << QStringLiteral("SetStatusBar"); }
    void SetControlStates() override { calls << QStringLiteral("SetControlStates"); }
    void miEditClick() override { calls << QStringLiteral("miEditClick"); }
    void SetFirstLetterUpper(const QString& feldName, const QString& text) override
    {
        // Both texts go in with one arg call, so a "%2" inside feldName is not taken for a
        // placeholder.
        calls << QStringLiteral("SetFirstLetterUpper(%1,%2)").arg(feldName, text);
    }
    void FocusControl(const QString& name) override { calls << QStringLiteral("Focus(%1)").arg(name); }
    QString SaveSTSettings() override { return stSettings; }
    void SetGALabels() override { calls << QStringLiteral("SetGALabels"); }
    void SetSerientypEnabled(bool enabled) override
    {
        calls << QStringLiteral("SetSerientypEnabled(%1)").arg(enabled ? 1 : 0);
    }
    void SetTerminControls(const QDate& d, const QTime& s, const QTime& e, int alarmInt, int intervall) override
    {
        datum = d;
        start = s;
        ende = e;
        gezeigtAlarmInt = alarmInt;
        gezeigtIntervall = intervall;
    }
    int AlarmIntControl() const override { return alarmIntEdit; }
    int IntervallControl() const override { return intervallEdit; }
    int MonatsAnsichtMonat() const override { return monat; }
    int MonatsAnsichtJahr() const override { return jahr; }
    void SetMonatsGridAlwaysShowSelection(bool on) override { alwaysShowSelection = on; }
};

// A data folder with the three tables, the module on it, the clock fixed at
// 10.03.2008 12:00 and scripted dialogs.
class TerminModulTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the appointment window (the fake) as the window would.
    void OpenFenster();
    void SetNow(int h, int m, int s = 0);
    // Uses the same day as SetUp and SetNow, so the result can be compared directly with the fixed
    // clock.
    static QDateTime At(int h, int m) { return QDateTime(QDate(2008, 3, 10), QTime(h, m)); }

    // Inserts and posts an appointment through QTermin as the window's
    // Save command does; returns its Nr.
    int AddTermin(const QString& art, const QDate& datum, const QTime& start, const QTime& ende,
                  bool erinnerung = true, const QString& status = QStringLiteral("Offen"));
    int AddTask(const QString& aufgabe, const QDate& start, const QDate& ende,
                const QString& status = QStringLiteral("Offen"));
    int AddNote(const QString& notiz, const QDate& wvorlage, const QString& status = QStringLiteral("Offen"));

    // A value of a stored row, read by a query of its own.
    QVariant Stored(const QString& table, int nr, const QString& field);
    // The "nr" of every row of a view, in its order.
    static std::vector<int> Nrs(db::DataSet& view);

    // Declared first and therefore destroyed last, so the folder outlives the module and the
    // dialogs.
    TestRoots m_roots;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRTermin> m_modul;
    FakeTerminFenster m_fenster;
};

// ---- Fixture

inline void TerminModulTest::SetUp()
{
    // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs;
    // resetting the empty pointers there does no harm.
    ASSERT_TRUE(m_roots.isValid());
    SetTestUserName(QStringLiteral("tester"));
    win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
    // The resets come before the assignments, so the values set below stand whatever the resets
    // touch.
    ResetGlobals();
    ResetModulFlags();
    DBPath = m_roots.dataDir();
    // Depends on the fake clock set above and so yields 10.03.2008 12:00, not the time of the run.
    UebersichtDatum = win::Now();
    SuchTage.resize(7); // six look-ahead days
    SetTerminFelderDefault();
    SetTaskFelderDefault();
    SetNoteFelderDefault();
    m_dialogs = std::make_unique<TestDialogs>();
    // Created last, when the folder, the clock, the field defaults and the scripted dialogs are in
    // place.
    m_modul = std::make_unique<TKRTermin>();
}

inline void TerminModulTest::TearDown()
{
    // The module goes first, while the window, the dialogs and the data folder it may use still
    // exist.
    m_modul.reset();
    TerminVerwaltung.Aktiv = false;
    // The pointer refers to a member of this fixture. GoogleTest builds a new fixture object for
    // the next test, so a pointer left here would dangle.
    TerminFenster = nullptr;
    SetPinnomatStarter(nullptr);
    SetReminderSoundPlayer(nullptr);
    m_dialogs.reset();
    win::SetFakeNow(std::nullopt);
    SetTestUserName({});
}

inline void TerminModulTest::OpenFenster()
{
    TerminFenster = &m_fenster;
    TerminVerwaltung.Aktiv = true;
}

// Moves the time of day but not the date. The hour must be 0 to 23: 24 makes an invalid QTime,
// which QDateTime replaces by midnight of the same day.
inline void TerminModulTest::SetNow(int h, int m, int s)
{
    win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(h, m, s)));
}

inline int TerminModulTest::AddTermin(const QString& art, const QDate& datum, const QTime& start, const QTime& ende,
                               bool erinnerung, const QString& status)
{
    db::Query& q = m_modul->QTermin;
    q.Append();
    q.FieldByName(QStringLiteral("TerminArt")).SetAsString(art);
    // The date is stored with midnight as its time; the real times go into Startzeit and Endzeit.
    q.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(datum, QTime(0, 0)));
    q.FieldByName(QStringLiteral("Startzeit")).SetAsTime(start);
    q.FieldByName(QStringLiteral("Endzeit")).SetAsTime(ende);
    q.FieldByName(QStringLiteral("Erinnerung")).SetAsBoolean(erinnerung);
    q.FieldByName(QStringLiteral("TStatus")).SetAsString(status);
    // Set directly before Post, so the flag marks this post and not the steps that fill the row.
    TerminPostByUser = true;
    q.Post();
    // Read after Post, from the row on which the query then stands.
    return q.FieldByName(QStringLiteral("Nr")).AsInteger();
}

inline int TerminModulTest::AddTask(const QString& aufgabe, const QDate& start, const QDate& ende, const QString& status)
{
    db::Query& q = m_modul->QTask;
    q.Append();
    q.FieldByName(QStringLiteral("Aufgabe")).SetAsString(aufgabe);
    // An invalid QDate means "no date" and is passed on as a null QDateTime, so a task can be
    // added without a start or an end.
    q.FieldByName(QStringLiteral("StartDat")).SetAsDateTime(start.isValid() ? QDateTime(start, QTime(0, 0)) : QDateTime());
    q.FieldByName(QStringLiteral("EndDat")).SetAsDateTime(ende.isValid() ? QDateTime(ende, QTime(0, 0)) : QDateTime());
    q.FieldByName(QStringLiteral("AStatus")).SetAsString(status);
    TaskPostByUser = true;
    q.Post();
    return q.FieldByName(QStringLiteral("Nr")).AsInteger();
}

inline int TerminModulTest::AddNote(const QString& notiz, const QDate& wvorlage, const QString& status)
{
    db::Query& q = m_modul->QNote;
    q.Append();
    q.FieldByName(QStringLiteral("Notiz")).SetAsString(notiz);
    q.FieldByName(QStringLiteral("WVorlage")).SetAsDateTime(QDateTime(wvorlage, QTime(0, 0)));
    q.FieldByName(QStringLiteral("NStatus")).SetAsString(status);
    NotePostByUser = true;
    q.Post();
    return q.FieldByName(QStringLiteral("Nr")).AsInteger();
}

inline QVariant TerminModulTest::Stored(const QString& table, int nr, const QString& field)
{
    // A fresh query sees what was posted, not values still being edited in one of the module's own
    // queries.
    db::Query q;
    q.SetDatabaseName(DBPath);
    // A table name cannot be bound as an SQL parameter, so it is joined into the text, while nr is
    // bound.
    q.SQL().SetLines({QStringLiteral("SELECT * FROM ") + table, QStringLiteral("WHERE (nr = :nr)")});
    q.SetParam(QStringLiteral("nr"), nr);
    q.Open();
    // A missing row gives a readable text instead of a null value, so a failed comparison shows
    // that the row is gone and not that the field is empty.
    if (q.IsEmpty())
        return QStringLiteral("<no row>");
    return q.FieldByName(field).Value();
}

inline std::vector<int> TerminModulTest::Nrs(db::DataSet& view)
{
    std::vector<int> nrs;
    // A closed view gives the same empty list as an open one without rows; check Active() where
    // the difference matters.
    if (!view.Active())
        return nrs;
    // Walks the view's own cursor and leaves it at the end, so a test that needs a current row
    // must move there again.
    for (view.First(); !view.Eof(); view.Next())
        nrs.push_back(view.FieldByName(QStringLiteral("nr")).AsInteger());
    return nrs;
}
