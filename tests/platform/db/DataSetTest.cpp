// Dataset behaviour the data modules rely on: events and their order,
// states, typed fields, navigation, filters and view notifications.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>

#include "platform/teile/Teile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

// Needed wherever a const char* may hold umlauts: QLatin1String would turn each two-byte UTF-8
// letter into two wrong characters. The tables of cases below also keep their texts as const char*
// and convert them here.
QString u(const char* s) { return QString::fromUtf8(s); }

// Records the events of a dataset by name.
struct EventLog {
    // Grows until take() empties it, in the order in which the handlers were called.
    QStringList events;

    // Replaces the handlers ds had for these events. The lambdas hold this, so the log must still
    // exist whenever the dataset fires; the test therefore closes q while its log is alive.
    void attach(db::DataSet& ds)
    {
        // The inner lambda keeps just the pointer to the name, which is enough because string
        // literals last as long as the program.
        auto rec = [this](const char* name) { return [this, name](db::DataSet&) { events << QLatin1String(name); }; };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.OnNewRecord = rec("OnNewRecord");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        // A null field means that the record as a whole changed. A single field is logged with its
        // name, as in DataChange:Nachname, so the two cases can be told apart in the expected
        // lists.
        ds.OnDataChange = [this](db::DataSet&, db::Field* f) {
            events << (f ? QStringLiteral("DataChange:") + f->FieldName() : QStringLiteral("DataChange"));
        };
    }
    // Empties the log as it hands it over, so each expectation covers just the events since the
    // previous take.
    QStringList take()
    {
        QStringList e = events;
        events.clear();
        return e;
    }
};

// Lets an expected sequence be written as one line. Splitting is at blanks, so an entry must not
// contain one; the field entry is joined with a colon for that reason.
QStringList names(const QString& joined) { return joined.split(u' ', Qt::SkipEmptyParts); }

} // namespace

// Works on the seeded addresses, six records numbered 1 to 6, through one editable query. SetUp
// leaves q closed, so a test can add handlers, calculated fields and a filter before the first
// Open.
class DataSetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed();
        q.SetDatabaseName(dir());
        // Tests address these lines by index: they replace the sort at index 3 and insert a
        // condition at index 2. The clause (nr >= 1) lets all six records through and keeps the
        // WHERE complete whether or not a condition is put before it.
        q.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"), QStringLiteral("(nr >= 1)"),
                          QStringLiteral("ORDER BY nr")});
        // Asks for an editable result, without which Edit would throw. It is a request and no
        // guarantee: a grouped query opened with the same wish still cannot be modified.
        q.SetRequestLive(true);
    }
    // Reads the record that is current at the time of the call, and looks the field up anew, so it
    // can be used before and after a reopen.
    QString name() { return q.FieldByName(QStringLiteral("Nachname")).AsString(); }
    int nr() { return q.FieldByName(QStringLiteral("Nr")).AsInteger(); }

    db::Query q;
};

// Each step is followed by a take, so a missing, doubled or swapped event shows at the command
// that caused it.
TEST_F(DataSetTest, EventsRunInTheEnginesOrder)
{
    EventLog log;
    log.attach(q);
    // Opening lands on the first record, so there is an AfterScroll, but no BeforeScroll because
    // no record is left.
    q.Open();
    EXPECT_EQ(log.take(), names("BeforeOpen DataChange AfterOpen AfterScroll"));

    q.Next();
    EXPECT_EQ(log.take(), names("BeforeScroll DataChange AfterScroll"));

    // OnNewRecord comes before DataChange, so views that hear of the new record already find the
    // defaults set there. The scroll events lie inside the insert events.
    q.Append();
    EXPECT_EQ(log.take(), names("BeforeInsert BeforeScroll OnNewRecord DataChange AfterInsert AfterScroll"));
    q.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Neu"));
    EXPECT_EQ(log.take(), names("DataChange:Nachname"));
    // Posting stays on the record, hence no scroll events.
    q.Post();
    EXPECT_EQ(log.take(), names("BeforePost DataChange AfterPost"));

    q.Edit();
    EXPECT_EQ(log.take(), names("BeforeEdit DataChange AfterEdit"));
    q.Cancel();
    EXPECT_EQ(log.take(), names("BeforeCancel DataChange AfterCancel"));

    // The current record is still the appended one, so this removes Neu and leaves the six seeded
    // records for the steps below.
    q.Delete();
    EXPECT_EQ(log.take(), names("BeforeDelete BeforeScroll DataChange AfterDelete AfterScroll"));

    // Moving away from a modified record posts it first.
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Hamburg"));
    // Drops the events of First, Edit and the field change, so that the next expectation holds
    // just what the move causes.
    log.take();
    q.Next();
    EXPECT_EQ(log.take(), names("BeforePost DataChange AfterPost BeforeScroll DataChange AfterScroll"));
    // An unmodified edit is cancelled instead.
    q.Edit();
    // The move above went on to record 2 after posting; this edit has changed nothing, so Prior
    // has nothing to store.
    log.take();
    q.Prior();
    EXPECT_EQ(log.take(), names("BeforeCancel DataChange AfterCancel BeforeScroll DataChange AfterScroll"));

    q.Close();
    EXPECT_EQ(log.take(), names("BeforeClose AfterClose"));
    // Reads the table with a statement of its own and not through q. Hamburg in place of Berlin
    // proves that the implicit post before Next was written.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Ort FROM krdaten.db WHERE nr = 1"), QStringLiteral("Ort")),
              QStringList{QStringLiteral("Hamburg")});
}

// An abort in BeforePost leaves Post as an exception before anything is written. The edit stays
// open with its values, so the user can correct them and post again.
TEST_F(DataSetTest, SilentAbortInBeforePostKeepsTheRecordInEditState)
{
    // Captured by reference, so the same handler first refuses and later lets the post through.
    bool refuse = true;
    int afterPost = 0;
    q.BeforePost = [&](db::DataSet&) {
        if (refuse)
            db::Abort();
    };
    q.AfterPost = [&](db::DataSet&) { ++afterPost; };
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Hamburg"));
    EXPECT_THROW(q.Post(), db::SilentAbort);
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_TRUE(q.Modified());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Ort")).AsString(), QStringLiteral("Hamburg"));
    // The move is refused too, and nothing reached the table.
    EXPECT_THROW(q.Next(), db::SilentAbort);
    // Next must post the modified record before it may move. As that post is refused, the cursor
    // does not leave record 1.
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Ort FROM krdaten.db WHERE nr = 1"), QStringLiteral("Ort")),
              QStringList{QStringLiteral("Berlin")});
    EXPECT_EQ(afterPost, 0);

    // The same edit is now completed without entering the value again. The count of 1 afterwards
    // also shows that neither refused attempt reached AfterPost.
    refuse = false;
    q.Post();
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Ort FROM krdaten.db WHERE nr = 1"), QStringLiteral("Ort")),
              QStringList{QStringLiteral("Hamburg")});
}

// The handler changes the dataset's state while Post is running, and Post must cope with that.
TEST_F(DataSetTest, BeforePostMayDiscardTheChangesAndThePostStillCompletes)
{
    // The save question answered No: cancel, edit again, let the post finish.
    int afterPost = 0;
    // Cancel brings back Berlin but also ends the edit state; Edit enters it again, so the running
    // Post goes on with an unchanged record.
    q.BeforePost = [&](db::DataSet& ds) {
        ds.Cancel();
        ds.Edit();
    };
    q.AfterPost = [&](db::DataSet& ds) {
        ++afterPost;
        // By the time AfterPost runs, the state is already Browse, so a handler may start a new
        // edit or move from here.
        EXPECT_EQ(ds.State(), db::DataSetState::Browse);
    };
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Hamburg"));
    q.Post();
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Ort")).AsString(), QStringLiteral("Berlin"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Ort FROM krdaten.db WHERE nr = 1"), QStringLiteral("Ort")),
              QStringList{QStringLiteral("Berlin")});
}

// Follows a new record from its defaults to its number: what counts as a change, when the number
// is given, and which of the two row counts includes a pending record.
TEST_F(DataSetTest, NewRecordDefaultsAndTheAutoincNumber)
{
    q.OnNewRecord = [](db::DataSet& ds) { ds.FieldByName(QStringLiteral("Kunde")).SetAsBoolean(false); };
    // -1 stands for a handler that has not run; record numbers in these tests start at 1.
    int nrInAfterPost = -1;
    q.AfterPost = [&](db::DataSet& ds) { nrInAfterPost = ds.FieldByName(QStringLiteral("Nr")).AsInteger(); };
    q.Open();
    q.Append();
    // Values of OnNewRecord do not count as a change; a move cancels the empty record.
    EXPECT_FALSE(q.Modified());
    // The number is given when the record is written, so an insert that is cancelled has none to
    // show.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Nr")).IsNull());
    q.First();
    EXPECT_EQ(q.RecordCount(), 6);

    // Unlike a value set in OnNewRecord, one set in AfterInsert counts as a change. The record is
    // then Modified without any input, and moving away posts it.
    q.AfterInsert = [](db::DataSet& ds) { ds.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Bonn")); };
    q.Insert();
    EXPECT_TRUE(q.Modified());
    // Insert puts the new record before the current one, which was the first, so it takes position
    // 1. RowCount includes the pending row and gives 7, while RecordCount counts stored records
    // and stays at 6.
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.RowCount(), 7);
    EXPECT_EQ(q.RecordCount(), 6);
    q.Next(); // posts
    // The handler already sees the number given by the table. It is 7, so the cancelled Append
    // used none up.
    EXPECT_EQ(nrInAfterPost, 7);
    EXPECT_EQ(q.RecordCount(), 7);
    // Bonn comes from AfterInsert and False from OnNewRecord: the default is stored with the rest
    // although it did not count as a change.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Ort, Kunde FROM krdaten.db WHERE nr = 7"), QStringLiteral("Ort,Kunde")),
              QStringList{QStringLiteral("Bonn|False")});
    // Numbers are never given twice, even after the last record is deleted.
    q.Locate(QStringLiteral("Nr"), 7);
    // Removes the highest number. Taking the largest number left plus one would give 7 again; the
    // table must go on to 8.
    q.Delete();
    q.Append();
    q.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Danach"));
    q.Post();
    EXPECT_EQ(nr(), 8);
}

// Values are converted and checked when they are set. A refused value throws and leaves the
// previous one in the field.
TEST_F(DataSetTest, FieldsStoreTypedValuesAndNull)
{
    q.Open();
    q.Edit();
    db::Field& nachname = q.FieldByName(QStringLiteral("NACHNAME")); // any case
    // Sixteen letters go into a field of ten: the text is cut without an error.
    nachname.SetAsString(QStringLiteral("Abcdefghijklmnop"));
    EXPECT_EQ(nachname.AsString(), QStringLiteral("Abcdefghij")); // CHARACTER(10)
    db::Field& ort = q.FieldByName(QStringLiteral("Ort"));
    // An empty text is stored as null, so a text field that was emptied and one never filled are
    // the same.
    ort.SetAsString(QString());
    EXPECT_TRUE(ort.IsNull());
    db::Field& kunde = q.FieldByName(QStringLiteral("Kunde"));
    // A null Boolean reads as false and as empty text. Only IsNull tells it from a stored False.
    kunde.Clear();
    EXPECT_TRUE(kunde.IsNull());
    EXPECT_FALSE(kunde.AsBoolean());
    EXPECT_EQ(kunde.AsString(), QString());
    db::Field& geb = q.FieldByName(QStringLiteral("Geburtstag"));
    // Day and month are accepted without leading zeros, day first: 5.3.1990 is the 5th of March.
    geb.SetAsString(QStringLiteral("5.3.1990"));
    EXPECT_EQ(geb.AsDate(), QDate(1990, 3, 5));
    geb.SetAsDateTime(QDateTime(QDate(1991, 4, 6), QTime(13, 0)));
    EXPECT_EQ(geb.AsString(), QStringLiteral("06.04.1991")); // a DATE keeps the date
    // There is no 31st of February. The check below shows that the 6th of April set before is
    // still there.
    EXPECT_THROW(geb.SetAsString(QStringLiteral("31.02.1990")), db::DbError);
    EXPECT_EQ(geb.AsDate(), QDate(1991, 4, 6));
    EXPECT_THROW(q.FieldByName(QStringLiteral("GBSi")).SetAsString(QStringLiteral("zwölf")), db::DbError);
    EXPECT_THROW(q.FieldByName(QStringLiteral("Nr")).SetAsInteger(99), db::DbError); // Autoinc
    EXPECT_THROW(q.FieldByName(QStringLiteral("Gibtsnicht")), db::DbError);
    q.Post();
    // Reads the record again from the table, so the checks below see what was stored and not what
    // the edit buffer held.
    q.Refresh();
    EXPECT_EQ(name(), QStringLiteral("Abcdefghij"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Ort")).IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Kunde")).IsNull());
    // The value is a QDate and not a QDateTime or text, which matters to callers that compare or
    // sort variants.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Geburtstag")).Value(), QVariant(QDate(1991, 4, 6)));
    // Outside edit state nothing can be set.
    EXPECT_THROW(q.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("x")), db::DbError);

    db::Query t;
    OpenQuery(t, {QStringLiteral("SELECT * FROM mvtermin.db WHERE nr = 1")});
    EXPECT_EQ(t.FieldByName(QStringLiteral("TerminDat")).AsDateTime(), QDateTime(QDate(2008, 3, 10), QTime(0, 0)));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Startzeit")).AsTime(), QTime(14, 30));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("Erinnerung")).AsBoolean());
    EXPECT_EQ(t.FieldByName(QStringLiteral("TSerienNr")).AsInteger(), 5);
    // Setup works by field name and here takes effect on the open query; it changes DisplayText.
    t.Setup(QStringLiteral("Startzeit")).DisplayFormat = QStringLiteral("hh:mm");
    EXPECT_EQ(t.FieldByName(QStringLiteral("Startzeit")).DisplayText(), QStringLiteral("14:30"));
}

TEST_F(DataSetTest, NavigationRecordNumbersAndBookmarks)
{
    q.Open();
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 6);
    // Last sets Eof at once, and a Next from there neither fails nor moves. In a walk with Next,
    // by contrast, the last record is still visited before Eof becomes true.
    q.Last();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecNo(), 6);
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecNo(), 6);
    // From record 6 just five steps back are possible, so MoveBy returns -5 and not the -10 asked
    // for. Running against the start sets Bof.
    EXPECT_EQ(q.MoveBy(-10), -5);
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(nr(), 1);
    q.SetRecNo(4);
    EXPECT_EQ(nr(), 4);
    EXPECT_FALSE(q.Bof() || q.Eof());
    // Kept until the end of the test, where it must still be valid after a changed sort, a reopen
    // and a refresh. It therefore has to name the record and not its position.
    const db::Bookmark mark = q.GetBookmark();
    q.First();
    q.GotoBookmark(mark);
    EXPECT_EQ(nr(), 4);

    // Locate: in the dataset's order, by several fields, case and prefix options.
    EXPECT_TRUE(q.Locate(QStringLiteral("Nachname"), u("müller"), {true, false}));
    EXPECT_EQ(nr(), 1);
    // Without the case option the spelling must match. A failed search leaves the current record
    // where it was.
    EXPECT_FALSE(q.Locate(QStringLiteral("Nachname"), u("müller")));
    EXPECT_EQ(nr(), 1);
    // Field names are separated by semicolons and the values follow in the same order. Both must
    // fit: berlin and Jörg together are found in record 5.
    EXPECT_TRUE(q.Locate(QStringLiteral("Ort;Vorname"), {QStringLiteral("berlin"), u("Jörg")}));
    EXPECT_EQ(nr(), 5);
    EXPECT_TRUE(q.Locate(QStringLiteral("Nachname"), QStringLiteral("o"), {true, true}));
    EXPECT_EQ(nr(), 6); // O'Neil; Öztürk begins with Ö
    // An invalid QVariant looks for null, here the one address without a town.
    EXPECT_TRUE(q.Locate(QStringLiteral("Ort"), QVariant()));
    EXPECT_EQ(nr(), 4);
    EXPECT_TRUE(q.Locate(QStringLiteral("Nr"), 6));
    EXPECT_EQ(name(), QStringLiteral("O'Neil"));

    // A refresh keeps the current record by its number.
    q.SQL().SetStrings(3, QStringLiteral("ORDER BY Nachname"));
    // Changing a line of the statement closes the query, so the new sort needs an explicit Open.
    EXPECT_FALSE(q.Active());
    q.Open();
    q.Locate(QStringLiteral("Nr"), 2);
    EXPECT_EQ(q.RecNo(), 2); // Adler, meier, ...
    // Aal sorts before Adler and pushes each record down by one place. Record 2 must be found
    // again by its number, now at position 3 and no longer at 2.
    Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES (\"Aal\")"));
    q.Refresh();
    EXPECT_EQ(nr(), 2);
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_TRUE(q.BookmarkValid(mark));
}

TEST_F(DataSetTest, FilterIsKeptAcrossReopenAndSqlChanges)
{
    // The first option ignores case: ber* then fits both Berlin in record 1 and berlin in record
    // 5.
    q.SetFilterOptions({true, false});
    q.SetFilter(QStringLiteral("(Ort = 'ber*')"));
    q.SetFiltered(true);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    q.Last();
    EXPECT_EQ(nr(), 5);
    // Record 3 exists in the table but not in the filtered list, and Locate searches the filtered
    // list.
    EXPECT_FALSE(q.Locate(QStringLiteral("Nr"), 3));
    EXPECT_TRUE(q.Locate(QStringLiteral("Nachname"), QStringLiteral("Zander")));

    q.Close();
    // Filter text, options and the Filtered switch belong to the dataset and not to one opening,
    // so the reopened list again has two records. Descending by name, Zander (5) comes first.
    q.SQL().SetStrings(3, QStringLiteral("ORDER BY Nachname DESC"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(nr(), 5);

    // Without the case option the text must match exactly at its start.
    q.SetFilterOptions({});
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(nr(), 5);
    // On an open dataset a new filter takes effect at once. An empty result is Bof and Eof at the
    // same time, so walking loops end before their first pass.
    q.SetFilter(QStringLiteral("(Ort = 'Hamburg*')"));
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_TRUE(q.Eof() && q.Bof());
    q.SetFiltered(false);
    EXPECT_EQ(q.RecordCount(), 6);
}

TEST_F(DataSetTest, FilterFormsOfTheProgram)
{
    q.Open();
    q.SetFilterOptions({true, false});
    q.SetFiltered(true);
    // Pairs of filter text and the numbers it must leave. The three Kunde cases share out all six
    // records, since null is neither True nor False. The quote in O'Neil is doubled, stars may
    // stand inside a pattern, and a percent sign is no wildcard: Dub%* does not find Dublin_1.
    const struct {
        const char* filter;
        QStringList nrs;
    } cases[] = {
        {"(Nachname = 'mü*')", {"1"}},
        {"(Nachname = 'O''Neil*')", {"6"}},
        {"(GBS = '29.02.*') OR (GBS = '29.2*.*') OR (GBS = '2*.2*.*')", {"2"}},
        {"(Geburtstag >= '01.01.1975') AND (Geburtstag <= '31.12.1985')", {"1", "2"}},
        {"(Kunde = 'True')", {"1", "4"}},
        {"(Kunde = 'False')", {"2"}},
        {"(Kunde = '')", {"3", "5", "6"}},
        {"(Ort = '')", {"4"}},
        {"(Nr >= '5')", {"5", "6"}},
        {"((Ort = 'berlin') OR (Ort = 'köln')) AND NOT (Vorname = 'Hans')", {"3", "5"}},
        {"(Ort = 'Dublin_*')", {"6"}},
        {"(Ort = 'Dub%*')", {}},
        {"", {"1", "2", "3", "4", "5", "6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        q.SetFilter(u(c.filter));
        QStringList got;
        // The walk and RecordCount must agree; a count taken without the filter would show here.
        for (q.First(); !q.Eof(); q.Next())
            got << QString::number(nr());
        EXPECT_EQ(got, c.nrs);
        EXPECT_EQ(q.RecordCount(), c.nrs.size());
    }
    // A broken filter is refused and the previous one stays.
    q.SetFilter(QStringLiteral("(Kunde = 'True')"));
    // The new text is checked before it replaces the old one, first for an unknown field, then for
    // a text that is no date. True still finds records 1 and 4, hence the count of 2.
    EXPECT_THROW(q.SetFilter(QStringLiteral("(Gibtsnicht = 'x')")), db::DbError);
    EXPECT_THROW(q.SetFilter(QStringLiteral("(Geburtstag >= 'gestern')")), db::DbError);
    EXPECT_EQ(q.Filter(), QStringLiteral("(Kunde = 'True')"));
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(DataSetTest, CalculatedFieldsAndTextHooks)
{
    // Declared before Open, so that the field is among the fields of the opened result.
    q.AddCalcField(QStringLiteral("Vornamen"), db::FieldType::String, 70);
    int calls = 0;
    // Runs for whichever record is being calculated, so it must read its inputs from ds. Setting a
    // calculated field is allowed in here, while the same call outside throws even in edit state.
    q.OnCalcFields = [&](db::DataSet& ds) {
        ++calls;
        ds.FieldByName(QStringLiteral("Vornamen"))
            .SetAsString(ds.FieldByName(QStringLiteral("Vorname")).AsString() + QStringLiteral(" *"));
    };
    // Changes the displayed text and not the value. Null must be asked for first, because
    // AsBoolean would turn it into false and show Nein.
    q.Setup(QStringLiteral("Kunde")).OnGetText = [](const db::Field& f, bool) {
        return f.IsNull() ? QString() : (f.AsBoolean() ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    };
    // Called for SetText, the way of typed input. It stores through SetAsString, which must not
    // lead back into this handler.
    q.Setup(QStringLiteral("Ort")).OnSetText = [](db::Field& f, const QString& text) {
        f.SetAsString(text.toUpper());
    };
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Vornamen")).AsString(), QStringLiteral("Hans *"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Kunde")).DisplayText(), QStringLiteral("Ja"));
    // Rows for a grid without moving the current record.
    const int vornamen = q.FieldByName(QStringLiteral("Vornamen")).Index();
    const int kunde = q.FieldByName(QStringLiteral("Kunde")).Index();
    // Rows count from 0 here while RecNo counts from 1, so row 1 is the second record, Anna. Its
    // calculated field needs the handler to run for a row that is not current, and the check on
    // Hans below shows that the current record's value survives that.
    EXPECT_EQ(q.ValueAt(1, vornamen).toString(), QStringLiteral("Anna *"));
    EXPECT_EQ(q.DisplayTextAt(1, kunde), QStringLiteral("Nein"));
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Vornamen")).AsString(), QStringLiteral("Hans *"));

    q.Edit();
    q.FieldByName(QStringLiteral("Ort")).SetText(QStringLiteral("bonn"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Ort")).AsString(), QStringLiteral("BONN"));
    q.FieldByName(QStringLiteral("Vorname")).SetAsString(QStringLiteral("Hanna"));
    // Changing Vorname recalculates at once; the dependent field does not wait for the post.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Vornamen")).AsString(), QStringLiteral("Hanna *"));
    EXPECT_THROW(q.FieldByName(QStringLiteral("Vornamen")).SetAsString(QStringLiteral("x")), db::DbError);
    q.Post();
    EXPECT_GT(calls, 0);
    // The handlers stay with the dataset across a reopen.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Kunde")).DisplayText(), QStringLiteral("Ja"));
}

TEST_F(DataSetTest, ColumnValuesAreWhatTheRowsShowInTheirOrder)
{
    q.AddCalcField(QStringLiteral("Vornamen"), db::FieldType::String, 70);
    int calls = 0;
    q.OnCalcFields = [&](db::DataSet&) { ++calls; };
    q.SQL().SetStrings(3, QStringLiteral("ORDER BY Nachname DESC"));
    q.SetFilterOptions({true, false});
    // Record 1 and 5 pass by their town, 2 and 4 by their first name. Sorted by surname descending
    // this gives 5, 4, 1, 2.
    q.SetFilter(QStringLiteral("(Ort = 'b*') OR (Vorname = 'A*')"));
    q.SetFiltered(true);
    q.Open();
    // Leaves the first position, so that the later check of RecNo would notice a cursor that was
    // moved or set back.
    q.Next();
    const int nr = q.FieldByName(QStringLiteral("Nr")).Index();
    const int ort = q.FieldByName(QStringLiteral("Ort")).Index();
    // Collects a column row by row through ValueAt, as a grid would, to compare with the values
    // read in one go.
    const auto gezeigt = [&](int feld) {
        QVariantList werte;
        for (int r = 0; r < q.RowCount(); ++r)
            werte << q.ValueAt(r, feld);
        return werte;
    };
    const QVariantList nummern = gezeigt(nr);
    const QVariantList orte = gezeigt(ort);
    // Opening and ValueAt may have run the handler. Counting from here shows that ColumnValues
    // takes the stored values without calculating any record.
    calls = 0;
    EXPECT_EQ(q.ColumnValues(nr), nummern);
    EXPECT_EQ(q.ColumnValues(ort), orte);
    EXPECT_EQ(nummern, (QVariantList{5, 4, 1, 2}));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_THROW(q.ColumnValues(q.FieldByName(QStringLiteral("Vornamen")).Index()), db::DbError);
    // A pending insert has no stored values yet.
    q.Append();
    // RowCount includes the pending row, ColumnValues does not, so the two may differ by one
    // during an insert.
    EXPECT_EQ(q.ColumnValues(nr), nummern);
    q.Cancel();

    // A result read whole (not by key) gives its values the same way.
    db::Query orteAlle;
    orteAlle.SetDatabaseName(dir());
    // DISTINCT compares exactly and keeps Berlin and berlin apart, while the sort places them side
    // by side.
    orteAlle.SQL().SetText(QStringLiteral("SELECT DISTINCT Ort FROM krdaten.db WHERE Ort IS NOT NULL ORDER BY Ort"));
    orteAlle.Open();
    EXPECT_EQ(orteAlle.ColumnValues(0), (QVariantList{u("Berlin"), u("berlin"), u("Dublin_1"), u("Köln"), u("Straßberg")}));
}

TEST_F(DataSetTest, FindColumnValueGivesThePositionInColumnValues)
{
    q.AddCalcField(QStringLiteral("Vornamen"), db::FieldType::String, 70);
    // Sorting by Ort gives a column with a null and with values in sorted order, while the other
    // two columns are out of order.
    q.SQL().SetStrings(3, QStringLiteral("ORDER BY Ort, Nachname DESC"));
    q.Open();
    q.Next();
    // Run twice, while browsing and with an insert pending, because the positions must be the same
    // in both. An ASSERT in here leaves the lambda and not the test.
    const auto pruefen = [&](const char* wann) {
        for (const char* name : {"Nr", "Ort", "Nachname"}) {
            const int feld = q.FieldByName(QLatin1String(name)).Index();
            const QVariantList werte = q.ColumnValues(feld);
            ASSERT_GT(werte.size(), 2) << wann;
            // Searching for each value in turn also meets repeated ones; indexOf gives the first
            // position, and so must the search.
            for (const QVariant& wert : werte)
                EXPECT_EQ(q.FindColumnValue(feld, [&](const QVariant& v) { return v == wert; }), werte.indexOf(wert))
                    << wann << ' ' << name << ' ' << wert.toString().toStdString();
            // Not found is reported as the number of values, one past the last position, and not
            // as -1.
            EXPECT_EQ(q.FindColumnValue(feld, [](const QVariant&) { return false; }), werte.size()) << wann << ' ' << name;
            // Nothing after the value found is read.
            int gefragt = 0;
            // Says yes to the second value it is shown. The result is position 1, and a counter of
            // exactly 2 proves that the search stopped there.
            EXPECT_EQ(q.FindColumnValue(feld, [&](const QVariant&) { return ++gefragt == 2; }), 1);
            EXPECT_EQ(gefragt, 2);
        }
        EXPECT_THROW(q.FindColumnValue(q.FieldByName(QStringLiteral("Vornamen")).Index(), [](const QVariant&) { return true; }),
                     db::DbError);
    };
    pruefen("browsing");
    EXPECT_EQ(q.RecNo(), 2);
    // A pending insert has no stored values and takes no position.
    q.Append();
    pruefen("insert pending");
    q.Cancel();
}

// Views are kept quiet while controls are disabled; the dataset's own events are not.
TEST_F(DataSetTest, DisabledControlsHearOneResetAtTheEnd)
{
    q.Open();
    QList<db::DataChange::Kind> heard;
    db::Subscription sub = q.Subscribe([&](const db::DataChange& c) { heard << c.kind; });
    int dataChanges = 0;
    q.OnDataChange = [&](db::DataSet&, db::Field*) { ++dataChanges; };
    int scrolls = 0;
    q.AfterScroll = [&](db::DataSet&) { ++scrolls; };

    q.DisableControls();
    // The calls nest: after two of them, two EnableControls are needed before views hear anything.
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) {
    }
    q.EnableControls();
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(dataChanges, 0);
    // One for First and six for Next, the last of which just runs into the end and sets Eof.
    EXPECT_EQ(scrolls, 7); // dataset events still run
    q.EnableControls();
    // The seven moves are not replayed. Subscribers hear one StateChanged and one Reset, and
    // OnDataChange runs once.
    EXPECT_EQ(heard, (QList<db::DataChange::Kind>{db::DataChange::Kind::StateChanged, db::DataChange::Kind::Reset}));
    EXPECT_EQ(dataChanges, 1);

    heard.clear();
    q.Prior();
    EXPECT_EQ(heard, QList<db::DataChange::Kind>{db::DataChange::Kind::Scrolled});
    // Ends the subscription, so the next move adds nothing and the list stays at one entry.
    sub.Reset();
    q.Prior();
    EXPECT_EQ(heard.size(), 1);
}

// Whether a query can be edited depends on the wish for a live result and on the statement; within
// a live one, each column decides for itself.
TEST_F(DataSetTest, OnlyLiveSingleTableQueriesCanBeEdited)
{
    db::Query view;
    OpenQuery(view, {QStringLiteral("SELECT nr, UPPER(Nachname) AS n FROM krdaten.db")}, false);
    EXPECT_FALSE(view.CanModify());
    EXPECT_THROW(view.Edit(), db::DbError);
    db::Query live;
    // The calculated column n does not make the query read-only. Ort can be set and posted, n
    // itself refuses.
    OpenQuery(live, {QStringLiteral("SELECT nr, Ort, UPPER(Nachname) AS n FROM krdaten.db ORDER BY n")});
    EXPECT_TRUE(live.CanModify());
    EXPECT_EQ(live.FieldByName(QStringLiteral("n")).AsString(), QStringLiteral("ADLER"));
    live.Edit();
    EXPECT_THROW(live.FieldByName(QStringLiteral("n")).SetAsString(QStringLiteral("x")), db::DbError);
    live.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Bonn"));
    live.Post();
    db::Query grouped;
    OpenQuery(grouped, {QStringLiteral("SELECT Kunde, COUNT(*) AS n FROM krdaten.db GROUP BY Kunde ORDER BY Kunde")});
    EXPECT_FALSE(grouped.CanModify());
    // The groups are null with 3 addresses, False with 1 and True with 2. The filter n >= 2
    // therefore leaves two of them, and the search for 3 finds the null group.
    EXPECT_EQ(grouped.RecordCount(), 3);
    grouped.SetFilter(QStringLiteral("(n >= 2)"));
    grouped.SetFiltered(true);
    EXPECT_EQ(grouped.RecordCount(), 2);
    EXPECT_TRUE(grouped.Locate(QStringLiteral("n"), 3));
    EXPECT_TRUE(grouped.FieldByName(QStringLiteral("Kunde")).IsNull());
    // ExecSQL needs the query closed.
    EXPECT_THROW(live.ExecSQL(), db::DbError);
}

TEST_F(DataSetTest, SqlLinesAreEditedAsTheProgramDoes)
{
    q.Open();
    const int order = q.SQL().IndexOfContaining(QStringLiteral("ORDER BY"));
    EXPECT_EQ(order, 3);
    q.SQL().SetStrings(order, QStringLiteral("ORDER BY Ort DESC, nr"));
    EXPECT_FALSE(q.Active());
    // The condition goes between WHERE and (nr >= 1), which is why it ends in AND. The sort moves
    // from index 3 to index 4.
    q.SQL().Insert(2, QStringLiteral("(Kunde = True) AND"));
    db::Query copy;
    copy.SetDatabaseName(dir());
    // Takes over the edited lines, so the copy gives the result although q itself was not opened
    // again. Records 1 and 4 have Kunde set.
    copy.SQL().Assign(q.SQL());
    copy.Open();
    EXPECT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(copy.FieldByName(QStringLiteral("Nr")).AsInteger(), 1); // an empty Ort last when descending
    EXPECT_EQ(copy.SQL().LastIndexOfContaining(QStringLiteral("order by"), Qt::CaseInsensitive), 4);
}

TEST_F(DbTest, ManyRowsAreReadInPagesAndStayCorrect)
{
    CreateAddresses();
    const int n = 5000;
    {
        // One commit for all 5000 inserts. The block ends the transaction and closes the inserting
        // query before the list is opened.
        db::Transaction tx(dir());
        db::Query ins;
        OpenQuery(ins, {QStringLiteral("SELECT * FROM krdaten.db")});
        // Names run against the numbers: Nr 1 is N05000 and Nr 5000 is N00001. At position p of
        // the sorted list the number must be 5001 - p, so a record from the wrong page shows at
        // once.
        for (int i = 0; i < n; ++i) {
            ins.Append();
            ins.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("N%1").arg(n - i, 5, 10, QLatin1Char('0')));
            ins.Post();
        }
        tx.Commit();
    }
    db::Query q;
    OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nachname")});
    ASSERT_EQ(q.RecordCount(), n);
    int expected = 1;
    // Collects the outcome of all rows, so a fault gives one failed check and not thousands.
    bool ok = true;
    for (q.First(); !q.Eof(); q.Next(), ++expected)
        ok = ok && q.FieldByName(QStringLiteral("Nachname")).AsString() == QStringLiteral("N%1").arg(expected, 5, 10, QLatin1Char('0'))
             && q.FieldByName(QStringLiteral("Nr")).AsInteger() == n + 1 - expected;
    EXPECT_TRUE(ok);
    // The same walk from the end, where pages are entered from their last record. The expected
    // number is again n + 1 - RecNo.
    for (q.Last(); !q.Bof(); q.Prior())
        ok = ok && q.FieldByName(QStringLiteral("Nr")).AsInteger() == q.RecNo() * -1 + n + 1;
    EXPECT_TRUE(ok);
    // Jumps into the middle after the walk has ended at the start.
    q.SetRecNo(2500);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("N02500"));
    EXPECT_TRUE(q.Locate(QStringLiteral("Nr"), 1));
    EXPECT_EQ(q.RecNo(), n);
}

// A reading walk gives every record as Next does (data, calculated fields,
// display texts), across its pages, for lazy, filtered and materialised
// results, with texts of every length and umlauts refilling the same record.
TEST_F(DbTest, ReadRowsGivesTheRecordsOfTheWalkWithNext)
{
    CreateAddresses();
    {
        db::Transaction tx(dir());
        for (int i = 0; i < 700; ++i) {
            // Surnames are null, have an umlaut, or are an N followed by one to nine x, so
            // neighbouring rows differ in length. The longest, such as Müller-695, has ten
            // characters and just fits the field without being cut.
            const QString name = i % 7 == 0 ? QString()
                                 : i % 5 == 0 ? QStringLiteral("Müller-%1").arg(i)
                                              : QStringLiteral("N%1").arg(QString(i % 9 + 1, QLatin1Char('x')));
            AddAddress(name, i % 3 == 0 ? QStringLiteral("Ännchen") : QStringLiteral("Vorname %1").arg(i),
                       QStringLiteral("Ort"), i % 4 == 0 ? QString() : QStringLiteral("0%1.03.1980").arg(i % 9 + 1));
        }
        tx.Commit();
    }
    // Compares display texts of all fields, the calculated one included.
    const auto text = [](db::DataSet& ds) {
        QStringList t;
        for (int i = 0; i < ds.FieldCount(); ++i)
            t << ds.Fields(i).DisplayText();
        return t.join(QLatin1Char('|'));
    };
    // The first two are plain selections, the second with a calculated column and nulls in its
    // sort; DISTINCT gives a result that is held in memory.
    const QList<QStringList> statements = {
        {QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nachname, Vorname")},
        {QStringLiteral("SELECT nr, nachname, UPPER(nachname) || \", \" || vorname AS name, geburtstag FROM krdaten.db"),
         QStringLiteral("WHERE nr > 20 ORDER BY geburtstag DESC")},
        {QStringLiteral("SELECT DISTINCT nachname, vorname FROM krdaten.db ORDER BY nachname")},
    };
    for (const QStringList& sql : statements) {
        for (const bool filtered : {false, true}) {
            SCOPED_TRACE(sql.join(QLatin1Char(' ')).toStdString() + (filtered ? " filtered" : ""));
            db::Query q;
            q.AddCalcField(QStringLiteral("Lang"), db::FieldType::String, 40);
            // Depends on the first field of the row, so a value left over from the previous record
            // would be seen.
            q.OnCalcFields = [](db::DataSet& ds) {
                ds.FieldByName(QStringLiteral("Lang")).SetAsString(ds.Fields(0).AsString() + QStringLiteral("!"));
            };
            // Of the 700 rows 480 begin with N, those whose i is divisible by neither 7 nor 5. The
            // statements with a condition or DISTINCT give fewer.
            q.SetFilter(QStringLiteral("(Nachname = 'N*')"));
            q.SetFiltered(filtered);
            OpenQuery(q, sql, false);
            // Keeps the comparison below from passing with two empty or very short lists.
            ASSERT_GT(q.RecordCount(), filtered ? 100 : 300);
            QStringList mitNext;
            for (q.First(); !q.Eof(); q.Next())
                mitNext << text(q);
            // Starts the reading from the wrong end: ReadRows must go to the first record by
            // itself, and afterwards it leaves the dataset on record 1.
            q.Last();
            QStringList gelesen;
            q.ReadRows([&] { gelesen << text(q); });
            EXPECT_EQ(gelesen, mitNext);
            EXPECT_EQ(q.RecNo(), 1);
            EXPECT_FALSE(q.Eof());
        }
    }
    // A row deleted after the keys were read is read empty, as a page read gives it.
    db::Query q;
    OpenQuery(q, {QStringLiteral("SELECT nr, nachname FROM krdaten.db ORDER BY nr")}, false);
    // The open query is not told, so its list of keys still contains 2.
    Exec(QStringLiteral("DELETE FROM krdaten.db WHERE nr = 2"));
    QStringList gelesen;
    q.ReadRows([&] { gelesen << text(q); });
    ASSERT_GE(gelesen.size(), 3);
    // The first address has no surname, the second is gone, so both its fields are empty, and the
    // third was made with i = 2, which gives three x. The gap keeps its place in the walk.
    EXPECT_EQ(gelesen.mid(0, 3), (QStringList{QStringLiteral("1|"), QStringLiteral("|"), QStringLiteral("3|Nxxx")}));
    // A walk is for reading only.
    db::Query live;
    OpenQuery(live, {QStringLiteral("SELECT * FROM krdaten.db ORDER BY nr")});
    EXPECT_THROW(live.ReadRows([&] { live.Edit(); }), db::DbError);
}

// The stored values of every row, without making a row current: the rows
// of the walk (in another order), an empty one for a row gone since the
// keys were read; a result held in memory reads nothing.
TEST_F(DbTest, ReadStoredRowsGivesTheValuesOfTheWalk)
{
    CreateAddresses();
    {
        db::Transaction tx(dir());
        for (int i = 0; i < 300; ++i)
            AddAddress(i % 5 == 0 ? QStringLiteral("Müller-%1").arg(i) : QStringLiteral("N%1").arg(i),
                       QStringLiteral("Vorname %1").arg(i), QStringLiteral("Ort"),
                       i % 4 == 0 ? QString() : QStringLiteral("0%1.03.1980").arg(i % 9 + 1));
        tx.Commit();
    }
    // Dates as ISO text, other values as text.
    const auto wert = [](bool datum, const QDate& d, const QString& text) {
        return datum ? (d.isValid() ? d.toString(Qt::ISODate) : QString()) : text;
    };
    // One line per record from the fields of the current row. AsDate is asked of date columns
    // only.
    const auto felder = [&](db::DataSet& ds) {
        QStringList t;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const db::Field& f = ds.Fields(i);
            const bool datum = f.DataType() == db::FieldType::Date;
            t << wert(datum, datum ? f.AsDate() : QDate(), f.AsString());
        }
        return t.join(QLatin1Char('|'));
    };
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered);
        db::Query q;
        q.SetFilter(QStringLiteral("(Nachname = 'N*')"));
        q.SetFiltered(filtered);
        OpenQuery(q,
                  {QStringLiteral("SELECT nr, nachname, UPPER(nachname) || \", \" || vorname AS name, geburtstag FROM krdaten.db"),
                   QStringLiteral("WHERE nr > 20 ORDER BY geburtstag DESC")},
                  false);
        QStringList mitNext;
        for (q.First(); !q.Eof(); q.Next())
            mitNext << felder(q);
        // A position away from both ends, to show below that this reading, unlike ReadRows, leaves
        // the current record alone.
        q.SetRecNo(5);
        QStringList gelesen;
        // True means that the stored rows were handed over. The pointer may be null for a row that
        // is gone, which cannot happen here because nothing was deleted since the open.
        ASSERT_TRUE(q.ReadStoredRows([&](const db::SelectRow* r) {
            ASSERT_NE(r, nullptr);
            QStringList t;
            for (int i = 0; i < q.FieldCount(); ++i) {
                // Columns come in the order of the fields, so one index serves both; the names may
                // differ in case.
                EXPECT_EQ(r->ColumnName(i).toLower(), q.Fields(i).FieldName().toLower());
                const bool datum = q.Fields(i).DataType() == db::FieldType::Date;
                t << wert(datum, datum ? r->AsDate(i) : QDate(), r->AsString(i));
            }
            gelesen << t.join(QLatin1Char('|'));
        }));
        EXPECT_EQ(q.RecNo(), 5);
        // The rows may come in any order, so both lists are sorted before they are compared.
        std::sort(mitNext.begin(), mitNext.end());
        std::sort(gelesen.begin(), gelesen.end());
        EXPECT_EQ(gelesen, mitNext);
        // 280 rows pass nr > 20, and 224 of them begin with N.
        EXPECT_GT(gelesen.size(), filtered ? 100 : 200);
    }
    db::Query q;
    OpenQuery(q, {QStringLiteral("SELECT nr, nachname FROM krdaten.db ORDER BY nr")}, false);
    Exec(QStringLiteral("DELETE FROM krdaten.db WHERE nr = 2"));
    int leer = 0, volle = 0;
    // Null is counted as an empty row. Of 300 keys one has lost its row, which leaves 299.
    ASSERT_TRUE(q.ReadStoredRows([&](const db::SelectRow* r) { ++(r ? volle : leer); }));
    EXPECT_EQ(leer, 1);
    EXPECT_EQ(volle, 299);
    db::Query distinct;
    OpenQuery(distinct, {QStringLiteral("SELECT DISTINCT nachname FROM krdaten.db ORDER BY nachname")}, false);
    int gerufen = 0;
    // False tells the caller that nothing was handed over and that it must walk the result itself;
    // the callback is not called at all.
    EXPECT_FALSE(distinct.ReadStoredRows([&](const db::SelectRow*) { ++gerufen; }));
    EXPECT_EQ(gerufen, 0);
    db::Query live;
    OpenQuery(live, {QStringLiteral("SELECT * FROM krdaten.db ORDER BY nr")});
    EXPECT_THROW(live.ReadStoredRows([&](const db::SelectRow*) { live.Close(); }), db::DbError);
}

// A list of n addresses whose surnames come in mixed order, with the
// order index of Nachname.
class LongListTest : public DbTest {
protected:
    // 7919 has no factor in common with 1000, so a thousand rows in a row get a thousand different
    // names in mixed order: N0000, N0919, N0838 and so on. With more than 1000 rows names repeat,
    // which gives the runs of equal names in the index.
    void Fill(int n)
    {
        CreateAddresses();
        {
            db::Transaction tx(dir());
            for (int i = 0; i < n; ++i)
                AddAddress(QStringLiteral("N%1").arg(i * 7919 % 1000, 4, 10, QLatin1Char('0')));
            tx.Commit();
        }
        db::Database::ForFolder(dir())->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
        db::Database::ForFolder(dir())->CreateTextIndex(QStringLiteral("krdaten.db"));
    }
    static QString nr(db::DataSet& q) { return q.FieldByName(QStringLiteral("Nr")).AsString(); }
    // The Nr of every record in the list's order.
    static QStringList alle(db::DataSet& q)
    {
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << nr(q);
        return r;
    }
    // A command on the list and what it gives.
    struct Call {
        const char* name;
        // Returns as text what the command led to, so that the same command can be run on two
        // lists and the texts compared.
        std::function<QString(db::DataSet&)> call;
    };
    static QString recordCount(db::DataSet& q) { return QString::number(q.RecordCount()); }
    // Number and position together: the right record at a wrong position would still fail.
    static QString last(db::DataSet& q)
    {
        q.Last();
        return nr(q) + u'@' + QString::number(q.RecNo());
    }
};

// A long list with its keys in the background opens on its first keys;
// every call that needs the others reads them first (a locate found among
// the first keys need not), and the records are those of the list read
// whole.
TEST_F(LongListTest, KeysInTheBackgroundGiveTheRecordsOfTheListReadWhole)
{
    const int n = 1500;
    Fill(n);
    // None of these changes the table, as the Append is cancelled, so each can run on both lists.
    // MoveBy asks for more than there is and must stop on the last record with Eof set.
    const Call calls[] = {
        {"RecordCount", recordCount},
        {"Last", last},
        {"MoveBy", [&](db::DataSet& q) { q.MoveBy(5000); return nr(q) + QString::number(q.Eof()); }},
        {"SetRecNo", [&](db::DataSet& q) { q.SetRecNo(1400); return nr(q); }},
        {"Locate", [&](db::DataSet& q) { return QString::number(q.Locate(QStringLiteral("Nachname"), QStringLiteral("N0999"))) + nr(q); }},
        {"Locate by key", [&](db::DataSet& q) { return QString::number(q.Locate(QStringLiteral("Nr"), n - 3)) + QString::number(q.RecNo()); }},
        {"Append", [&](db::DataSet& q) { q.Append(); q.Cancel(); return QString::number(q.RecordCount()); }},
    };
    for (const char* sql : {"SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY nr", "SELECT * FROM krdaten.db ORDER BY Nr DESC",
                            "SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY Nachname",
                            "SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY Nachname DESC"}) {
        SCOPED_TRACE(sql);
        // Opened without keys in the background and therefore the measure for the others.
        db::Query ganz;
        OpenQuery(ganz, {QLatin1String(sql)});
        const QStringList erwartet = alle(ganz);
        ASSERT_EQ(erwartet.size(), n);
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            // A row added and removed in between: the keys of the list read
            // before are not taken again, the open reads its first keys itself.
            Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Zwischen')"));
            Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nachname = 'Zwischen'"));
            db::Query q;
            // Must be set before the open, which otherwise reads all keys.
            q.SetKeysInBackground(true);
            OpenQuery(q, {QLatin1String(sql)});
            EXPECT_FALSE(q.KeysComplete());
            // RowCount tells how many rows are known so far and does not fetch the rest, whereas
            // RecordCount does. These checks come before the command, so it really meets an
            // incomplete list. No event loop runs in this test; the missing keys come because the
            // command asks for them.
            EXPECT_LT(q.RowCount(), n);
            EXPECT_FALSE(q.IsEmpty());
            EXPECT_EQ(nr(q), erwartet.first());
            const QString bekommen = c.call(q);
            // The walk and the previous command left this list somewhere else; commands such as
            // MoveBy depend on where they start.
            ganz.First();
            EXPECT_EQ(bekommen, c.call(ganz));
            EXPECT_EQ(alle(q), erwartet);
        }
    }
}

// The rest of a long list is read in parts across passes of the event loop;
// a command given between two parts (from a timer) sees the whole list, the
// same as read whole, and so does a write of this program meanwhile. So
// too a list sorted descending along its index (the runs of equal names
// from the highest), and a text looked up and sorted along the index: its
// lookup, then the walk of the index among the keys found or, where they
// are few beside the table's keys, the rows found read for their names.
TEST_F(LongListTest, RestOfTheKeysInPartsWithCommandsMeanwhile)
{
    const int n = 2000;
    Fill(n);
    // Leaves no time for a longer stretch of reading, so the keys come in small parts with turns
    // of the timer in between. The setting is not part of the dataset, so the end of the test puts
    // the usual value back.
    teile::SetBudgetMs(0);
    // Writes through a dataset of its own and returns an empty text, so the two results are equal
    // by design. What counts is the later comparison of the whole lists.
    const auto anderswoGeschrieben = [&](db::DataSet&) {
        db::Query w;
        OpenQuery(w, {QStringLiteral("SELECT * FROM krdaten.db")});
        w.Append();
        w.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("AAA"));
        w.Post();
        return QString();
    };
    const Call calls[] = {
        {"RecordCount", recordCount},
        {"Last", last},
        {"Locate", [&](db::DataSet& q) {
             // Kept in a variable because the operands of + may be evaluated in either order, and
             // RecNo must be read after the search.
             const bool gefunden = q.Locate(QStringLiteral("Nr"), n - 3);
             return QString::number(gefunden) + u'@' + QString::number(q.RecNo());
         }},
        {"Edit and Post", [&](db::DataSet& q) { q.SetRecNo(1900); q.Edit(); q.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("X")); q.Post(); return nr(q) + u'@' + QString::number(q.RecNo()); }},
        {"a post of another dataset", anderswoGeschrieben},
        {"an index made", [&](db::DataSet&) { db::Database::ForFolder(dir())->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("Ort"), false); return QString(); }},
        // Last: the list is shorter afterwards.
        {"Delete", [&](db::DataSet& q) {
             // Goes to the third record and removes it; the text tells which record becomes
             // current and where.
             q.First();
             q.MoveBy(2);
             q.Delete();
             return nr(q) + u'@' + QString::number(q.RecNo());
         }},
    };
    // Gives 666 of the 2000 records a first name that contains ern. That is above the n / 4 = 500
    // asked for below.
    Exec(QStringLiteral("UPDATE krdaten.db SET Vorname = 'Bernd' WHERE Nr % 3 = 0"));
    const char* const lookup = "SELECT * FROM krdaten.db WHERE UPPER(Vorname) LIKE UPPER('%ern%') ORDER BY Nachname";
    // The null entry is a mark in the sequence: there the table grows, and the lookup is then run
    // a second time. Before it 666 of 2000 keys are found, after it about as many of 10000, so
    // both ways of sorting are covered.
    const char* const lists[] = {"SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY nr", "SELECT * FROM krdaten.db ORDER BY Nachname",
                                 "SELECT * FROM krdaten.db ORDER BY Nachname DESC", lookup,
                                 "SELECT * FROM krdaten.db WHERE UPPER(Vorname) LIKE UPPER('%ern%') ORDER BY Nachname DESC", nullptr, lookup};
    for (const char* sql : lists) {
        if (!sql) {
            // The keys found are now few beside the table's.
            db::Transaction tx(dir());
            for (int i = 0; i < 8000; ++i)
                AddAddress(QStringLiteral("Z"));
            tx.Commit();
            continue;
        }
        SCOPED_TRACE(sql);
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            // Opened before the command, so that the command later starts from the same records on
            // both lists.
            db::Query ganz;
            OpenQuery(ganz, {QLatin1String(sql)});
            ASSERT_GT(alle(ganz).size(), n / 4);
            // Nothing kept from before: the list reads its keys itself.
            Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Zwischen')"));
            Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nachname = 'Zwischen'"));
            db::Query q;
            q.SetKeysInBackground(true);
            // Taken before the open, so the first keys and the statement for the rest make it two
            // more.
            const qint64 gelesen = db::DataSet::KeyListsRead();
            OpenQuery(q, {QLatin1String(sql)});
            ASSERT_FALSE(q.KeysComplete());
            QString bekommen;
            bool gegeben = false;
            QEventLoop loop;
            QTimer timer;
            // Ends the loop after 1000 turns even if the keys are never completed; the checks
            // after it then fail instead of the test hanging.
            int runden = 0;
            // The command after so many more passes of the timer (a later part).
            int warten = static_cast<int>(&c - calls) % 3;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                // Between two parts: the head and the rest's statement read, the list not complete.
                if (!gegeben && db::DataSet::KeyListsRead() == gelesen + 2 && !q.KeysComplete() && warten-- == 0) {
                    // Set before the command, so it is given once. Waiting is counted down just in
                    // turns that fall between two parts, because the conditions before it in the
                    // test must hold first.
                    gegeben = true;
                    bekommen = c.call(q);
                }
                if ((gegeben && q.KeysComplete()) || ++runden > 1000)
                    loop.quit();
            });
            // An interval of 0 fires on each pass of the event loop, in turn with the reading of
            // the keys.
            timer.start(0);
            loop.exec();
            ASSERT_TRUE(gegeben);
            // The list as the table is now (a write meanwhile included).
            db::Query danach;
            // Opened after the command and compared before it is run on the other list, since that
            // second run writes to the table again.
            OpenQuery(danach, {QLatin1String(sql)});
            EXPECT_EQ(alle(q), alle(danach));
            // The same command on the list read whole.
            ganz.First();
            EXPECT_EQ(bekommen, c.call(ganz));
            // Removes the rows of the other dataset's post, one from each run, so they do not
            // reach the next command.
            Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nachname = 'AAA'"));
        }
    }
    teile::SetBudgetMs(teile::kBudgetMs);
}

// The rest of the keys arrive from the event loop as rows appended; where
// the table changed in between, as a reset that keeps the current record.
TEST_F(DbTest, RestOfTheKeysFromTheEventLoop)
{
    CreateAddresses();
    {
        db::Transaction tx(dir());
        for (int i = 0; i < 1000; ++i)
            AddAddress(QStringLiteral("N%1").arg(i));
        tx.Commit();
    }
    for (const bool geaendert : {false, true}) {
        db::Query q;
        q.SetKeysInBackground(true);
        OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY nr")});
        QList<db::DataChange::Kind> gehoert;
        // Subscribed after the open, so the opening is not heard. Declared after the list it
        // writes to, it also ends before that list does.
        db::Subscription abo = q.Subscribe([&](const db::DataChange& c) { gehoert << c.kind; });
        // Leaves the first record, so that keeping the current one can be told from starting again
        // at the top.
        q.MoveBy(5);
        gehoert.clear();
        if (geaendert)
            Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = 2"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(q.KeysComplete());
        // Exactly one message either way. Appended rows leave a view's existing rows valid; a
        // changed table does not, so everything must be read again.
        EXPECT_EQ(gehoert, QList<db::DataChange::Kind>{geaendert ? db::DataChange::Kind::Reset
                                                                : db::DataChange::Kind::RowsAppended});
        EXPECT_EQ(q.RowCount(), geaendert ? 999 : 1000);
        EXPECT_EQ(q.FieldByName(QStringLiteral("Nr")).AsInteger(), 6);
        // The current record is Nr 6 in both cases. With Nr 2 gone it has moved up from position 6
        // to 5.
        EXPECT_EQ(q.RecNo(), geaendert ? 5 : 6);
    }
}
