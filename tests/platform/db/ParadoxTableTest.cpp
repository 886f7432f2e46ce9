/*
 * Opens a small known table through db::ParadoxTable, first intact and then in many damaged
 * variants. A damaged variant starts as a copy of the intact bytes, gets one edit in memory and is
 * written back to the same path before Open sees it. The intact table is checked by its values; a
 * damaged one must make Open return false, give a reason and leave the table closed.
 */
#include "platform/db/ParadoxTable.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ParadoxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Offsets in the header of a data table that pxlib writes (version 0x0B).
constexpr int kSatzAnzahl = 0x06;
constexpr int kBloecke = 0x0C;
constexpr int kKopfLaenge = 0x02;
constexpr int kFeldInfo = 0x78;

// Stores the low byte first, the order in which wort reads it back: 0x7FFF becomes FF 7F. The
// array must already reach pos + 1.
void setzeWort(QByteArray& b, int pos, int wert)
{
    b[pos] = char(wert & 0xFF);
    b[pos + 1] = char((wert >> 8) & 0xFF);
}

int wort(const QByteArray& b, int pos)
{
    // Without the quint8 casts a byte of 0x80 or more could be sign-extended where char is signed,
    // and would set the upper bits of the result.
    return quint8(b[pos]) | (quint8(b[pos + 1]) << 8);
}

class ParadoxTableTest : public ::testing::Test {
protected:
    QString pfad() const { return m_roots.path(QStringLiteral("BVAdressen.db")); }

    QByteArray fixture() const
    {
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. A failure here
        // is therefore reported but does not stop the calling test.
        EXPECT_TRUE(WriteBVAdressenFixture(pfad()));
        QFile f(pfad());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    TestRoots m_roots;
};

TEST_F(ParadoxTableTest, ReadsEveryRecordOfAnIntactTable)
{
    // Called for the file it writes; the returned bytes are not needed here.
    fixture();
    db::ParadoxTable t;
    QString fehler;
    ASSERT_TRUE(t.Open(pfad(), &fehler)) << fehler.toStdString();
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldNames().first(), QStringLiteral("NR"));
    const auto erster = t.Record(0);
    // ASSERT, because the lines below index into the record.
    ASSERT_EQ(erster.size(), 6u);
    EXPECT_EQ(erster[0].toLongLong(), 1);
    EXPECT_EQ(erster[1].toString(), QStringLiteral("Müller; Hans"));
    EXPECT_EQ(erster[3].toDate(), QDate(1970, 5, 3));
    const auto zweiter = t.Record(1);
    ASSERT_EQ(zweiter.size(), 6u);
    EXPECT_TRUE(zweiter[3].isNull());
    EXPECT_TRUE(zweiter[5].isNull());
    // With two records the valid indexes are 0 and 1; one past either end gives an empty record.
    EXPECT_TRUE(t.Record(2).empty());
    EXPECT_TRUE(t.Record(-1).empty());
}

// Each damage is refused at open with a reason, and pxlib never reads the
// file (under ASan a read past a buffer would end the test; a reader that
// loops, as pxlib did decrypting, meets CTest's timeout).
TEST_F(ParadoxTableTest, RefusesADamagedTableBeforePxlibReadsIt)
{
    const QByteArray gut = fixture();
    // The header length is also the offset of the first block, so the cases that damage a block
    // add to it.
    const int kopf = wort(gut, kKopfLaenge);
    const struct {
        const char* name;
        // std::function and not a plain function pointer, since some of the lambdas capture kopf.
        std::function<void(QByteArray&)> schaden;
    } faelle[] = {
        {"long field eight bytes long", [](QByteArray& b) { b[kFeldInfo + 1] = 8; }},
        {"alpha field longer than the record", [](QByteArray& b) { b[kFeldInfo + 3] = char(200); }},
        {"unknown field type", [](QByteArray& b) { b[kFeldInfo] = 0x30; }},
        {"record count beyond the blocks", [](QByteArray& b) { setzeWort(b, kSatzAnzahl, 0x7FFF); }},
        {"negative record count", [](QByteArray& b) { b[kSatzAnzahl + 3] = char(0x80); }},
        {"more blocks than the file holds", [](QByteArray& b) { setzeWort(b, kBloecke, 40); }},
        {"truncated block", [kopf](QByteArray& b) { b.truncate(kopf + 100); }},
        {"truncated header", [](QByteArray& b) { b.truncate(0x60); }},
        {"header longer than the file", [](QByteArray& b) { setzeWort(b, kKopfLaenge, 0xFFFF); }},
        {"block chain in a circle", [kopf](QByteArray& b) { setzeWort(b, kopf, 1); }},
        {"block with a broken data size", [kopf](QByteArray& b) { setzeWort(b, kopf + 4, 7); }},
        {"zero fields", [](QByteArray& b) { setzeWort(b, 0x21, 0); }},
        {"index file type", [](QByteArray& b) { b[0x04] = 1; }},
        {"encrypted", [](QByteArray& b) { b[0x5C] = 0x20; }}, // pxlib looped decrypting it
        {"random bytes", [](QByteArray& b) {
             // A fixed formula, so a failure can be repeated with the same bytes: 13 for i = 0,
             // then 7932 & 0xFF = 252.
             for (int i = 0; i < b.size(); ++i)
                 b[i] = char((i * 7919 + 13) & 0xFF);
         }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Editing the copy detaches it from gut, so damages do not add up from case to case.
        QByteArray b = gut;
        fall.schaden(b);
        WriteTestFile(pfad(), b);
        db::ParadoxTable t;
        QString fehler;
        EXPECT_FALSE(t.Open(pfad(), &fehler));
        EXPECT_FALSE(fehler.isEmpty());
        EXPECT_FALSE(t.IsOpen());
    }
}

TEST_F(ParadoxTableTest, RefusesWhatIsNoRegularFile)
{
    db::ParadoxTable t;
    QString fehler;
    EXPECT_FALSE(t.Open(m_roots.root(), &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    // The device reads as endless zeros and does not exist on every platform, hence the check. The
    // text asked for below shows that the kind of file was the reason for the refusal.
    if (QFile::exists(QStringLiteral("/dev/zero"))) {
        EXPECT_FALSE(t.Open(QStringLiteral("/dev/zero"), &fehler));
        EXPECT_TRUE(fehler.contains(QStringLiteral("keine Datei")));
    }
}

} // namespace
