/*
 * Takes three addresses through creating the table, inserting and a sorted read.
 */
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/DbError.h"

TEST_F(DbTest, Smoke)
{
    CreateAddresses();
    const int nr = AddAddress(QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("Berlin"), QStringLiteral("03.04.1985"), QStringLiteral("True"));
    EXPECT_EQ(nr, 1);
    AddAddress(QStringLiteral("meier"));
    AddAddress(QStringLiteral("Adler"));
    // The order ignores case: by plain byte values "meier" would come after "Müller". Fields left
    // out appear as nothing between the bars.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nachname"), QStringLiteral("Nr,Nachname,Geburtstag,Kunde")),
              (QStringList{QStringLiteral("3|Adler||"), QStringLiteral("2|meier||"), QStringLiteral("1|Müller|03.04.1985|True")}));
}
