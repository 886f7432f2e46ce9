#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

// A data folder of its own per test with two small tables shaped like the
// program's: addresses and appointments.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_roots.isValid()); }

    QString dir() const { return m_roots.dataDir(); }
    QString root() const { return m_roots.root(); }

    // Runs one statement through a query, as the data modules do.
    void Exec(const QString& sql, const QVariantMap& params = {});
    void ExecLines(const QStringList& lines);
    // Every row of a SELECT: the given fields' AsString joined by "|".
    QStringList Rows(const QString& sql, const QString& fields, const QVariantMap& params = {});

    // KRDaten.DB: Nr, Nachname (10), Vorname, Ort, Geburtstag, GBS, GBSi, Kunde, Bemerk
    void CreateAddresses();
    // Adds an address; empty texts stay NULL. Returns its Nr.
    int AddAddress(const QString& nachname, const QString& vorname = {}, const QString& ort = {},
                   const QString& geburtstag = {}, const QString& kunde = {}, const QString& bemerk = {});
    // MVTermin.DB: Nr, TerminArt, TerminDat, TDS, Startzeit, Endzeit, Erinnerung, TSerienNr, TStatus
    void CreateAppointments();
    int AddAppointment(const QString& art, const QString& datum, const QString& start, const QString& ende,
                       const QString& status = QStringLiteral("Offen"));

    // Fills both tables with the rows the statement tests expect (one transaction).
    void Seed();

    // Opens a query with the given SQL lines on the test folder.
    void OpenQuery(db::Query& q, const QStringList& lines, bool live = true);

private:
    TestRoots m_roots;
};
