/*
 * Checks the rules behind the zodiac table without its dialog. The twelve ranges form a ring:
 * changing one start or end moves the adjoining range, so that no gap or overlap arises. A day may
 * differ from its reference day by a small tolerance, and a damaged list is replaced in place by
 * the defaults.
 */
#include "overview/Sternzeichen.h"

#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "tests/support/TestSupport.h"

namespace {

QStringList bereiche()
{
    QStringList b;
    for (const QString& z : DefaultSternzeichenListe())
        b << z.section(QLatin1Char('='), 1);
    return b;
}

TEST(Sternzeichen, NeighboursFollowAnEdit)
{
    // Row, its new range, then the neighbour that must follow and the range expected for it.
    const struct {
        int k;
        const char* anfang;
        const char* ende;
        int nachbar;
        const char* erwartet;
    } faelle[] = {
        {2, "23.03", "20.04", 1, "20.02-22.03"},  // Widder starts later: Fische ends later
        {11, "22.12", "22.01", 0, "23.01-19.02"}, // Steinbock ends later: Wassermann wraps round
        {0, "19.01", "19.02", 11, "22.12-18.01"}, // Wassermann starts earlier
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.k);
        QStringList b = bereiche();
        SetSternzeichenBereich(b, f.k, QString::fromLatin1(f.anfang), QString::fromLatin1(f.ende));
        EXPECT_EQ(b[f.k], QString::fromLatin1(f.anfang) + '-' + QString::fromLatin1(f.ende));
        EXPECT_EQ(b[f.nachbar], QString::fromLatin1(f.erwartet));
    }
    // Two days off is accepted and three are not; a day that does not exist fails whatever the
    // reference.
    EXPECT_TRUE(InToleranz(QStringLiteral("23.03"), QStringLiteral("21.03")));
    EXPECT_FALSE(InToleranz(QStringLiteral("24.03"), QStringLiteral("21.03")));
    EXPECT_FALSE(InToleranz(QStringLiteral("31.02"), QStringLiteral("01.03")));
}

TEST(Sternzeichen, BrokenListFallsBackToDefaults)
{
    ResetGlobals();
    TestRoots roots;
    ASSERT_TRUE(InitProtokoll());
    QStringList ok = DefaultSternzeichenListe();
    // The result tells whether the list had to be replaced, so false means it was in order.
    EXPECT_FALSE(PruefeSternzeichenListe(ok));
    // An empty list, one with too few entries, and one of full length with an impossible day. Each
    // is copied because the check rewrites its argument.
    for (QStringList kaputt : {QStringList{}, QStringList{"Widder=21.03-20.04"},
                               [] { QStringList l = DefaultSternzeichenListe(); l[3] = "Stier=31.02-20.05"; return l; }()}) {
        EXPECT_TRUE(PruefeSternzeichenListe(kaputt));
        EXPECT_EQ(kaputt, DefaultSternzeichenListe());
    }
}

} // namespace
