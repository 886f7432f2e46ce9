/*
 * Builds and fills the test tables and runs statements for the database tests, all through
 * db::Query on the test's own folder. Exec, ExecLines and Rows use a short-lived query each, so
 * they leave no dataset open on a table, while OpenQuery prepares one that the caller keeps. The
 * Add methods go through OpenQuery and need their table to exist. Seed combines them into a fixed
 * set of rows whose numbers follow from the order of the calls. Database errors are not caught
 * here and reach the test.
 */
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"

// Each map key names a parameter of the statement; the values are set before it runs. With an
// empty map the loop does nothing.
void DbTest::Exec(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    q.SetDatabaseName(dir());
    q.SQL().Add(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.SetParam(it.key(), it.value());
    q.ExecSQL();
}

// Passes one statement spread over several lines, not one statement per line. It takes no
// parameters.
void DbTest::ExecLines(const QStringList& lines)
{
    db::Query q;
    q.SetDatabaseName(dir());
    q.SQL().SetLines(lines);
    q.ExecSQL();
}

// Gives one text per row in the order of the SELECT, for example "Drei|Bonn" for "Nachname,Ort".
// NULL becomes an empty part, and a result without rows gives an empty list.
QStringList DbTest::Rows(const QString& sql, const QString& fields, const QVariantMap& params)
{
    db::Query q;
    q.SetDatabaseName(dir());
    q.SQL().Add(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.SetParam(it.key(), it.value());
    q.Open();
    QStringList rows;
    const QStringList names = fields.split(u',');
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList parts;
        // The names are trimmed, so "Nachname, Ort" works as well.
        for (const QString& n : names)
            parts << q.FieldByName(n.trimmed()).AsString();
        rows << parts.join(u'|');
    }
    return rows;
}

// Tests rely on the column order and on the exact type texts, including the blank in "CHARACTER
// (20)". A second call throws while the table exists.
void DbTest::CreateAddresses()
{
    ExecLines({QStringLiteral("CREATE TABLE \"KRDaten.DB\""), QStringLiteral("("), QStringLiteral("Nr Autoinc,"),
               QStringLiteral("Nachname CHARACTER(10),"), QStringLiteral("Vorname CHARACTER (20),"),
               QStringLiteral("Ort CHARACTER(20),"), QStringLiteral("Geburtstag DATE,"), QStringLiteral("GBS CHARACTER(10),"),
               QStringLiteral("GBSi INTEGER,"), QStringLiteral("Kunde BOOLEAN,"), QStringLiteral("Bemerk BLOB(40,1),"),
               QStringLiteral("PRIMARY KEY(Nr)"), QStringLiteral(")")});
}

// Stores through an editable query as a form would, not by INSERT, so the conversion from text to
// each field type is exercised too. GBSi is left unset.
int DbTest::AddAddress(const QString& nachname, const QString& vorname, const QString& ort, const QString& geburtstag,
                       const QString& kunde, const QString& bemerk)
{
    db::Query q;
    OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db")});
    q.Append();
    q.FieldByName(QStringLiteral("Nachname")).SetAsString(nachname);
    q.FieldByName(QStringLiteral("Vorname")).SetAsString(vorname);
    q.FieldByName(QStringLiteral("Ort")).SetAsString(ort);
    q.FieldByName(QStringLiteral("Geburtstag")).SetAsString(geburtstag);
    // GBS holds the date as text; its 10 characters just fit "03.04.1985".
    if (!geburtstag.isEmpty())
        q.FieldByName(QStringLiteral("GBS")).SetAsString(geburtstag);
    q.FieldByName(QStringLiteral("Kunde")).SetAsString(kunde);
    q.FieldByName(QStringLiteral("Bemerk")).SetAsString(bemerk);
    q.Post();
    // Read after Post, when the query still stands on the new record and its automatic number is
    // known.
    return q.FieldByName(QStringLiteral("Nr")).AsInteger();
}

void DbTest::CreateAppointments()
{
    ExecLines({QStringLiteral("CREATE TABLE \"MVTermin.DB\""), QStringLiteral("("), QStringLiteral("Nr Autoinc,"),
               QStringLiteral("TerminArt CHARACTER(80),"), QStringLiteral("TerminDat TIMESTAMP,"),
               QStringLiteral("TDS CHARACTER(10),"), QStringLiteral("Startzeit TIME,"), QStringLiteral("Endzeit TIME,"),
               QStringLiteral("Erinnerung BOOLEAN,"), QStringLiteral("TSerienNr Integer,"),
               QStringLiteral("TStatus CHARACTER(20),"), QStringLiteral("PRIMARY KEY(Nr)"), QStringLiteral(")")});
}

// Erinnerung and TSerienNr are not set here and stay NULL; Seed fills them for two rows by UPDATE.
int DbTest::AddAppointment(const QString& art, const QString& datum, const QString& start, const QString& ende,
                           const QString& status)
{
    db::Query q;
    OpenQuery(q, {QStringLiteral("SELECT * FROM mvtermin.db")});
    q.Append();
    q.FieldByName(QStringLiteral("TerminArt")).SetAsString(art);
    q.FieldByName(QStringLiteral("TerminDat")).SetAsString(datum);
    // The same text goes into the timestamp column and into the text column, so the two agree.
    q.FieldByName(QStringLiteral("TDS")).SetAsString(datum);
    q.FieldByName(QStringLiteral("Startzeit")).SetAsString(start);
    q.FieldByName(QStringLiteral("Endzeit")).SetAsString(ende);
    q.FieldByName(QStringLiteral("TStatus")).SetAsString(status);
    q.Post();
    return q.FieldByName(QStringLiteral("Nr")).AsInteger();
}

// Closing first lets a test reuse one query for several statements. The lines replace the former
// text, and live is set before Open because it governs how the result is opened.
void DbTest::OpenQuery(db::Query& q, const QStringList& lines, bool live)
{
    q.Close();
    q.SetDatabaseName(dir());
    q.SQL().SetLines(lines);
    q.SetRequestLive(live);
    q.Open();
}

// The order of the calls fixes the numbers, so a new row belongs at the end of its group; the
// updates below address rows by number.
void DbTest::Seed()
{
    CreateAddresses();
    CreateAppointments();
    db::Transaction tx(dir());
    // Nr 1..6
    AddAddress(QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("Berlin"), QStringLiteral("03.04.1985"),
               QStringLiteral("True"), QStringLiteral("Rückruf erbeten"));
    AddAddress(QStringLiteral("meier"), QStringLiteral("Anna"), QStringLiteral("Straßberg"), QStringLiteral("29.02.1980"),
               QStringLiteral("False"));
    // The percent sign here and the underscore in "Dublin_1" are wildcards in LIKE, so they can
    // show whether a search takes them literally.
    AddAddress(QStringLiteral("Adler"), {}, QStringLiteral("Köln"), {}, {}, QStringLiteral("100% sicher"));
    AddAddress(QStringLiteral("Öztürk"), QStringLiteral("Ali"), {}, QStringLiteral("12.05.1970"), QStringLiteral("True"));
    AddAddress(QStringLiteral("Zander"), QStringLiteral("Jörg"), QStringLiteral("berlin"));
    AddAddress(QStringLiteral("O'Neil"), QStringLiteral("Sean"), QStringLiteral("Dublin_1"));
    // Nr 1..4
    AddAppointment(QStringLiteral("Zahnarzt"), QStringLiteral("10.03.2008"), QStringLiteral("14:30"), QStringLiteral("15:00"));
    // The dates do not follow the numbers: sorted by TerminDat the rows come as 2, 3, 1, 4.
    AddAppointment(QStringLiteral("Meeting"), QStringLiteral("08.03.2008"), QStringLiteral("09:00"), QStringLiteral("11:00"),
                   QStringLiteral("Erledigt"));
    AddAppointment(QStringLiteral("Frühstück"), QStringLiteral("09.03.2008"), QStringLiteral("07:30"), QStringLiteral("08:00"));
    AddAppointment(QStringLiteral("Urlaub"), QStringLiteral("31.12.2010"), QStringLiteral("00:00"), QStringLiteral("00:00"));
    // Rows 1 and 2 get True with 5 and False with -1, while 3 and 4 keep NULL, which gives the
    // tests all three states.
    Exec(QStringLiteral("UPDATE mvtermin.db SET Erinnerung = True, TSerienNr = 5 WHERE nr = 1"));
    Exec(QStringLiteral("UPDATE mvtermin.db SET Erinnerung = False, TSerienNr = -1 WHERE nr = 2"));
    // Without this call the destructor would undo every row, leaving two empty tables, since those
    // were created before the transaction began.
    tx.Commit();
}
