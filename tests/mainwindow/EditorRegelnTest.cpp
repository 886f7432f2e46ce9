/*
 * Checks editing rules as plain function calls, with no main window or fixture: which keys begin
 * an edit, how Qt keys become virtual key codes, and what is proposed for e-mail addresses,
 * salutations, name days, record numbers and dates. The two key tests belong together, because
 * VirtualKey yields the kind of code that TasteStartetBearbeitung takes as its second argument.
 * E-mail proposals carry the suffix from VorschlagsZusatz, and VorschlagOhneZusatz takes it off
 * again. The number generator is the stateful one: a call changes the struct passed in, so the
 * order of its checks matters.
 */
#include "mainwindow/EditorRegeln.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(EditorRegeln, KeysThatStartEditing)
{
    using E = TEingabeArt;
    // The answer depends on the kind of field as well as the key: 32 starts an edit in a drop-down
    // and in the memo but not in an Edit, 13 starts one in the memo but not in an Edit, and 36
    // starts one in a drop-down but not in the memo.
    const struct {
        E art;
        int vk;
        // Decides the delete key: 46 starts an edit when text is selected and does not at a bare
        // caret.
        bool auswahl;
        // Decides backspace: 8 has nothing to remove in an empty field and so starts no edit
        // there.
        bool leer;
        bool startet;
        const char* was;
    } faelle[] = {
        {E::DropDown, 9, false, false, false, "Tab"},
        {E::DropDown, 16, false, false, false, "Shift"},
        {E::DropDown, 17, false, false, false, "Ctrl"},
        {E::DropDown, 27, false, false, false, "Escape"},
        {E::DropDown, 37, false, false, false, "left"},
        {E::DropDown, 39, false, false, false, "right"},
        {E::DropDown, 112, false, false, false, "F1"},
        {E::DropDown, 123, false, false, false, "F12"},
        {E::DropDown, 65, false, false, true, "a letter"},
        {E::DropDown, 67, false, false, true, "C of Ctrl+C"},
        {E::DropDown, 33, false, false, true, "page up in a drop-down"},
        {E::DropDown, 36, false, false, true, "home in a drop-down"},
        {E::DropDown, 32, false, false, true, "space in a drop-down"},
        {E::Edit, 32, false, false, false, "space in an edit"},
        {E::Edit, 34, false, false, false, "page down in an edit"},
        {E::Edit, 35, false, false, false, "end in an edit"},
        {E::Edit, 13, false, false, false, "return in an edit"},
        {E::Edit, 0xBA, false, false, true, "an umlaut"},
        {E::Memo, 13, false, false, true, "return in the memo"},
        {E::Memo, 32, false, false, true, "space in the memo"},
        {E::Memo, 36, false, false, false, "home in the memo"},
        {E::Edit, 38, false, false, false, "up"},
        {E::DropDown, 40, false, false, false, "down"},
        {E::Edit, 46, false, false, false, "delete at a bare caret"},
        {E::Edit, 46, true, false, true, "delete of a selection"},
        {E::DropDown, 8, false, true, false, "backspace in an empty field"},
        {E::DropDown, 8, false, false, true, "backspace in a filled field"},
        {E::Edit, 113, false, false, false, "F2"},
    };
    for (const auto& f : faelle) {
        // The rows share one EXPECT line, so without this trace a failure would not tell which key
        // it was.
        SCOPED_TRACE(f.was);
        EXPECT_EQ(TasteStartetBearbeitung(f.art, f.vk, f.auswahl, f.leer), f.startet);
    }
}

TEST(EditorRegeln, QtKeysMapToVirtualKeys)
{
    // Letters and digits map to their upper-case character code, so "a" gives 65 and "5" gives 53.
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, which has to end up as 9 like Tab.
    // The umlaut gives 0xBA, the code the table above expects to start an edit.
    const struct {
        int key;
        QString text;
        int vk;
    } faelle[] = {
        {Qt::Key_A, QStringLiteral("a"), 65},      {Qt::Key_Tab, QString(), 9},
        {Qt::Key_Backtab, QString(), 9},            {Qt::Key_F1, QString(), 112},
        {Qt::Key_Delete, QString(), 46},            {Qt::Key_Backspace, QString(), 8},
        {Qt::Key_Adiaeresis, QStringLiteral("ä"), 0xBA}, {Qt::Key_Return, QStringLiteral("\r"), 13},
        {Qt::Key_Space, QStringLiteral(" "), 32},   {Qt::Key_5, QStringLiteral("5"), 53},
    };
    for (const auto& f : faelle) {
        QKeyEvent event(QEvent::KeyPress, f.key, Qt::NoModifier, f.text);
        EXPECT_EQ(VirtualKey(event), f.vk) << f.key;
    }
}

TEST(EditorRegeln, EMailProposalsBehindTheFirstListEntry)
{
    const QStringList liste{QStringLiteral("@t-online.de"), QStringLiteral("@web.de")};
    const QString S = VorschlagsZusatz();
    // Both names hold an umlaut, so each short form comes twice, once as written and once spelled
    // out: jürgen.müller and juergen.mueller, j.müller and j.mueller. With the display-name form
    // that makes five proposals.
    const QStringList umlaute =
        EMailVorschlaege(liste, QStringLiteral("Jürgen"), QStringLiteral("Müller"), QString());
    // The proposals go between the first entry of the pick list and the rest, so the length is 1 +
    // 5 + 1 = 7.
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

    // Without umlauts the spelled-out forms would equal the plain ones, so three proposals remain.
    // The address already in the field is offered ahead of them and carries no suffix.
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
    // Braces in the wrong order are ordinary text and must not be cut.
    EXPECT_EQ(VorschlagOhneZusatz(QStringLiteral("nur } {")), QStringLiteral("nur } {"));
}

TEST(EditorRegeln, SalutationProposals)
{
    // The names stay fixed, so a case varies just the salutation, the title and the text already
    // in the field, in that order.
    const auto vorschlaege = [](const char* anrede, const char* titel, const char* aktuell) {
        return BriefanredeVorschlaege(QString::fromUtf8(anrede), QString::fromUtf8(titel), QStringLiteral("Anna"),
                                      QStringLiteral("Maria"), QStringLiteral("Weber"), QString::fromUtf8(aktuell));
    };
    // The title appears in the two formal lines and is left out of the familiar one.
    EXPECT_EQ(vorschlaege("Frau", "Dr.", ""),
              (QStringList{QStringLiteral("Sehr geehrte Frau Dr. Weber,"),
                           QStringLiteral("Sehr geehrte Frau Dr. Anna Maria Weber,"), QStringLiteral("Liebe Anna Maria,")}));
    // A couple's salutation contains both words; the line for the woman has to come first. The
    // missing title must leave no double blank.
    EXPECT_EQ(vorschlaege("Herr und Frau", "", "").front(), QStringLiteral("Sehr geehrte Frau Weber,"));
    EXPECT_EQ(vorschlaege("Herr", "", "").back(), QStringLiteral("Lieber Anna Maria,"));
    // A salutation that is neither Herr nor Frau gives two neutral openings without a name. The
    // text already in the field leads the list.
    EXPECT_EQ(vorschlaege("Firma", "", "Hallo Team,"),
              (QStringList{QStringLiteral("Hallo Team,"), QStringLiteral("Sehr geehrte Frau"),
                           QStringLiteral("Sehr geehrter Herr")}));
    // A salutation taken from the list before appears once.
    const QStringList wieder = vorschlaege("Frau", "Dr.", "Liebe Anna Maria,");
    EXPECT_EQ(wieder.count(QStringLiteral("Liebe Anna Maria,")), 1);
    // The current text equals the third proposal, so it adds no fourth entry.
    EXPECT_EQ(wieder.size(), 3);
    EXPECT_EQ(vorschlaege("Frau", "", "Liebe Anni,").front(), QStringLiteral("Liebe Anni,"));
}

TEST(EditorRegeln, NameDaysInCalendarOrder)
{
    // An entry is name=day.month, optionally followed by a note in braces. The Maria entries are
    // out of date order and differ in case on purpose of the checks below.
    const QStringList liste{
        QStringLiteral("Anna=26.07"),
        QStringLiteral("Maria=15.08 {Mariä Himmelfahrt}"),
        QStringLiteral("Maria=01.01"),
        QStringLiteral("MARIA=12.09"),
        QStringLiteral("Marianne=26.07"),
    };
    // Case is ignored, but the whole name must match, so Marianne stays out. The order goes by
    // month before day: 15.08 comes before 12.09, which a plain text sort would turn round. The
    // note stays attached to its date.
    EXPECT_EQ(NamenstageZuVorname(liste, QStringLiteral("maria")),
              (QStringList{QStringLiteral("01.01"), QStringLiteral("15.08 {Mariä Himmelfahrt}"),
                           QStringLiteral("12.09")}));
    // An empty first name finds nothing rather than every entry.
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
    // The number is used first and advanced afterwards: 7 is issued and 17 stored, then 17 is
    // issued and 27 stored. Stellen pads with zeros to five digits.
    EXPECT_EQ(NaechsteNummer(g), QStringLiteral("K-00007"));
    EXPECT_EQ(NaechsteNummer(g), QStringLiteral("K-00017"));
    EXPECT_EQ(g.TIDNumber, 27);
    // Stellen is a minimum width: seven digits are kept whole, not cut to five.
    g.TIDNumber = 1234567;
    g.TIDSuffix = QStringLiteral("/A");
    EXPECT_EQ(NaechsteNummer(g), QStringLiteral("K-1234567/A"));
}

TEST(EditorRegeln, ImplausibleDates)
{
    // The current time is passed in, so the results do not depend on the day the test runs.
    const QDateTime jetzt(QDate(2024, 6, 15), QTime(10, 0));
    // One day ahead is already implausible, while the same day, checked below, is accepted.
    EXPECT_TRUE(IstUnplausiblesDatum(QDate(2024, 6, 16), jetzt));
    EXPECT_TRUE(IstUnplausiblesDatum(QDate(1850, 1, 1), jetzt));
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(2024, 6, 15), jetzt));
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(1960, 3, 1), jetzt));
    // An invalid date stands for no entry and is not reported as implausible.
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(), jetzt));
    EXPECT_FALSE(IstUnplausiblesDatum(QDate(50, 1, 1), jetzt)); // before the year 98: no date at all
}
