/*
 * Pins down the rules behind the editor's proposals and checks: mail addresses, salutations, name
 * days, running numbers and implausible dates. The functions get their input as arguments, so no
 * fixture is needed and the order of the tests doesn't matter. NaechsteNummer also changes the
 * generator passed to it, which makes the order of calls within that test significant.
 */
#include "core/EditorRegeln.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(EditorRegeln, EMailProposalsBehindTheFirstListEntry)
{
    const QStringList liste{QStringLiteral("@t-online.de"), QStringLiteral("@web.de")};
    // Generated proposals end in this marker and list entries do not. Taking it from the function
    // keeps the expected texts independent of its wording.
    const QString S = VorschlagsZusatz();
    const QStringList umlaute =
        EMailVorschlaege(liste, QStringLiteral("Jürgen"), QStringLiteral("Müller"), QString());
    // A name with umlauts yields five proposals: the full-name form, then first.last and
    // initial.last, each once with umlauts and once spelled out (ü becomes ue). They sit between
    // the first and second list entries.
    const QStringList erwartet{
        QStringLiteral("@t-online.de"),
        QStringLiteral("Jürgen Müller <jürgen.müller@>") + S,
        QStringLiteral("jürgen.müller@") + S,
        QStringLiteral("juergen.mueller@") + S,
        QStringLiteral("j.müller@") + S,
        QStringLiteral("j.mueller@") + S,
        QStringLiteral("@web.de"),
    };
    EXPECT_EQ(umlaute, erwartet);

    // The current address follows the first list entry without the marker. Without umlauts the
    // spelled-out forms would repeat the others, so three proposals remain and the result has six
    // entries.
    const QStringList schlicht =
        EMailVorschlaege(liste, QStringLiteral("Anna"), QStringLiteral("Weber"), QStringLiteral("anna@weber.de"));
    EXPECT_EQ(schlicht, (QStringList{QStringLiteral("@t-online.de"), QStringLiteral("anna@weber.de"),
                                     QStringLiteral("Anna Weber <anna.weber@>") + S,
                                     QStringLiteral("anna.weber@") + S, QStringLiteral("a.weber@") + S,
                                     QStringLiteral("@web.de")}));

    // With an empty pick list the proposals come first.
    EXPECT_EQ(EMailVorschlaege({}, QStringLiteral("Anna"), QStringLiteral("Weber"), QString()).size(), 3);

    EXPECT_EQ(VorschlagOhneZusatz(QStringLiteral("anna.weber@web.de") + S), QStringLiteral("anna.weber@web.de"));
    EXPECT_EQ(VorschlagOhneZusatz(QStringLiteral("ohne Klammern")), QStringLiteral("ohne Klammern"));
    // A closing brace ahead of an opening one is not a marker, so the text comes back whole.
    EXPECT_EQ(VorschlagOhneZusatz(QStringLiteral("nur } {")), QStringLiteral("nur } {"));
}

TEST(EditorRegeln, SalutationProposals)
{
    const auto vorschlaege = [](const char* anrede, const char* titel, const char* aktuell) {
        return BriefanredeVorschlaege(QString::fromUtf8(anrede), QString::fromUtf8(titel), QStringLiteral("Anna"),
                                      QStringLiteral("Maria"), QStringLiteral("Weber"), QString::fromUtf8(aktuell));
    };
    // The order is formal with title and last name, formal with all names, then familiar. Callers
    // that take the first entry therefore get the short formal one.
    EXPECT_EQ(vorschlaege("Frau", "Dr.", ""),
              (QStringList{QStringLiteral("Sehr geehrte Frau Dr. Weber,"),
                           QStringLiteral("Sehr geehrte Frau Dr. Anna Maria Weber,"), QStringLiteral("Liebe Anna Maria,")}));
    // A form of address naming both takes the "Frau" wording, and an empty title leaves no double
    // space.
    EXPECT_EQ(vorschlaege("Herr und Frau", "", "").front(), QStringLiteral("Sehr geehrte Frau Weber,"));
    EXPECT_EQ(vorschlaege("Herr", "", "").back(), QStringLiteral("Lieber Anna Maria,"));
    // "Firma" has no personal form, so two openings without a name are offered, behind the text
    // already entered.
    EXPECT_EQ(vorschlaege("Firma", "", "Hallo Team,"),
              (QStringList{QStringLiteral("Hallo Team,"), QStringLiteral("Sehr geehrte Frau"),
                           QStringLiteral("Sehr geehrter Herr")}));
    // A salutation taken from the list before appears once.
    const QStringList wieder = vorschlaege("Frau", "Dr.", "Liebe Anna Maria,");
    EXPECT_EQ(wieder.count(QStringLiteral("Liebe Anna Maria,")), 1);
    // The current text equals the third proposal, so the list stays at three instead of growing to
    // four.
    EXPECT_EQ(wieder.size(), 3);
    EXPECT_EQ(vorschlaege("Frau", "", "Liebe Anni,").front(), QStringLiteral("Liebe Anni,"));
}

TEST(EditorRegeln, NameDaysInCalendarOrder)
{
    const QStringList liste{
        QStringLiteral("Anna=26.07"),
        QStringLiteral("Maria=15.08 {Mariä Himmelfahrt}"),
        QStringLiteral("Maria=01.01"),
        QStringLiteral("MARIA=12.09"),
        QStringLiteral("Marianne=26.07"),
    };
    // Matching ignores case but needs the whole name, so "Marianne" is left out. Sorting goes by
    // month before day: 15.08 precedes 12.09 although 15 is greater than 12. Text in braces stays
    // with its date.
    EXPECT_EQ(NamenstageZuVorname(liste, QStringLiteral("maria")),
              (QStringList{QStringLiteral("01.01"), QStringLiteral("15.08 {Mariä Himmelfahrt}"),
                           QStringLiteral("12.09")}));
    EXPECT_TRUE(NamenstageZuVorname(liste, QString()).isEmpty());
    EXPECT_TRUE(NamenstageZuVorname(liste, QStringLiteral("Otto")).isEmpty());
}

TEST(EditorRegeln, NumberGenerator)
{
    TTIDGenerator g;
    g.TIDPrefix = QStringLiteral("K-");
    g.TIDNumber = 7;
    g.Stellen = 5;
    g.Schrittweite = 10;
    EXPECT_EQ(NaechsteNummer(g), QStringLiteral("K-00007"));
    EXPECT_EQ(NaechsteNummer(g), QStringLiteral("K-00017"));
    // Each call returns the number held before the step and then advances it: 7 is issued, 17 is
    // issued, and 27 is left for the next call.
    EXPECT_EQ(g.TIDNumber, 27);
    // Stellen is a minimum width: seven digits exceed the five places and are not cut.
    g.TIDNumber = 1234567;
    g.TIDSuffix = QStringLiteral("/A");
    EXPECT_EQ(NaechsteNummer(g), QStringLiteral("K-1234567/A"));
}

TEST(EditorRegeln, ImplausibleDates)
{
    const QDateTime jetzt(QDate(2024, 6, 15), QTime(10, 0));
    EXPECT_TRUE(IstUnplausiblesDatum(QDate(2024, 6, 16), jetzt));
    EXPECT_TRUE(IstUnplausiblesDatum(QDate(1850, 1, 1), jetzt));
    // Today itself is accepted although jetzt is only 10:00; the day after is the first one
    // refused.
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(2024, 6, 15), jetzt));
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(1960, 3, 1), jetzt));
    // A date that isn't valid counts as missing, not as implausible.
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(), jetzt));
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(50, 1, 1), jetzt)); // before the year 98: no date at all
}
