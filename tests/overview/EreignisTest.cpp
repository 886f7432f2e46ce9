#include "overview/Ereignis.h"

#include "tests/support/TestSupport.h"

TEST(Ereignis, KopfUndSortierung)
{
    EXPECT_EQ(EreignisKopf(-1, 8), QStringLiteral("[0000-1:08];"));
    EXPECT_EQ(EreignisKopf(-10, 0), QStringLiteral("[000-10:00];"));
    EXPECT_EQ(EreignisKopf(3, 11), QStringLiteral("[000003:11];"));
}
