/*
 * Checks that a comma-separated sort order becomes upper-case field captions joined by comma and
 * blank, with nr standing for the order of entry.
 */
#include "core/IndexCaption.h"

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "tests/support/TestSupport.h"

TEST(IndexCaption, CaptionsOfASortOrder)
{
    // Fills the field list first, as the test sets up no other source of captions.
    SetFelderDefault(FelderListe);
    EXPECT_EQ(AdresseIndexToCaption(QStringLiteral("nr")), QStringLiteral("EINGABEREIHERFOLGE"));
    EXPECT_EQ(AdresseIndexToCaption(QStringLiteral("Nachname,Vorname,Strasse")),
              QStringLiteral("NACHNAME, VORNAME, STRAßE"));
    EXPECT_TRUE(AdresseIndexToCaption(QString()).isEmpty());
}
