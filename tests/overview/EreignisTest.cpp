/*
 * Checks the overview lines from their raw text to the styled page. A line starts with a bracketed
 * head of day and kind, followed by fields that end in semicolons; the tests build such lines,
 * sort and merge them, and parse them into entries whose web and mail values carry span marks. The
 * LinkSpan tests then take text with those marks, look up the span at a position, classify its
 * words and compare the character formats laid over a QTextDocument. Most expected values come
 * from a second, simpler route to the same result, such as single inserts against one sort, or the
 * plain text against the document.
 */
#include "overview/Ereignis.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "core/Globals.h"
#include "core/LinkSpan.h"
#include "tests/support/TestSupport.h"

namespace {

// The marks as strings, so that they can be joined with literals and passed to insertText.
const QString kAuf = QString(kLinkAuf);
const QString kZu = QString(kLinkZu);

TEST(Ereignis, KopfPadsTheSignAmongZeros)
{
    // The day fills six characters with the zeros in front of the sign, so -10 becomes "000-10"
    // and a head has the same length for past and future days. Code that cuts out mid(1, 6) relies
    // on that width, and ZeilenZahl has to read a minus sign behind zeros.
    const struct {
        int tag, art;
        const char* kopf;
    } faelle[] = {{-1, 8, "[0000-1:08];"}, {-10, 0, "[000-10:00];"}, {3, 11, "[000003:11];"}, {0, 10, "[000000:10];"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kopf);
        const QString kopf = EreignisKopf(f.tag, f.art);
        EXPECT_EQ(kopf, QString::fromLatin1(f.kopf));
        EXPECT_EQ(ZeilenZahl(kopf.mid(1, 6)), f.tag);
    }
    // A character that is neither digit nor sign makes the conversion throw instead of giving a
    // number from the part that could be read.
    EXPECT_THROW(ZeilenZahl(QStringLiteral("0x0y00")), std::invalid_argument);
}

TEST(Ereignis, SortedListsPutReviewInOrderAndKeepOneOfEach)
{
    QStringList rueck;
    // Four inserts leave three lines because the second -1 is dropped. Hyphens do not count in the
    // order, so the days compare as 1, 2 and 10 and the list runs -1, -2, -10, the nearest day
    // first.
    for (int tag : {-1, -10, -2, -1})
        AddSortiert(rueck, EreignisKopf(tag, 8) + QStringLiteral("x;"));
    ASSERT_EQ(rueck.size(), 3);
    EXPECT_TRUE(rueck[0].startsWith(QStringLiteral("[0000-1")));
    EXPECT_TRUE(rueck[2].startsWith(QStringLiteral("[000-10")));

    QStringList ueber;
    AddSortiert(ueber, EreignisKopf(1, 0) + QStringLiteral("9;"));
    AddSortiert(ueber, EreignisKopf(0, 8) + QStringLiteral("a;"));
    AddSortiert(ueber, EreignisKopf(1, 0) + QStringLiteral("10;")); // record numbers compare as text
    // The review list comes in as -1, -2, -10 and has to end up in front of the other lines the
    // other way round, so that the merged days rise from -10 to 1.
    MergeRueckschau(ueber, rueck);
    QStringList tage;
    for (const QString& z : ueber)
        tage << QString::number(ZeilenZahl(z.mid(1, 6)));
    EXPECT_EQ(tage, (QStringList{"-10", "-2", "-1", "0", "1", "1"}));
    // Index 4 is the first of the two lines for day 1, behind three review days and day 0.
    EXPECT_TRUE(ueber[4].endsWith(QStringLiteral("10;")));
}

// Lines whose order turns on hyphens, letter case and characters beyond
// ASCII, with repeats.
QStringList gemischteZeilen()
{
    // Two lines occur twice, word for word: the one ending in "10;" and "Müller, Paul". Others
    // differ by a hyphen alone ("10;", "1-0;", "10-;") or by letter case alone, so they must stay
    // apart as separate entries. The emoji lies outside the 16-bit range and takes two QChars.
    QStringList z;
    for (const char* w : {"[0000-1:00];12;Herr;MÜLLER-LÜDENSCHEID, Paul;", "[000001:00];12;Herr;MUELLER, Paul;",
                          "[000001:00];12;Herr;Müller, Paul;", "[000001:00];12;Herr;müller, Paul;",
                          "[000001:00];12;Herr;MÜLLERLÜDENSCHEID, Paul;", "[000001:00];12;Herr;MÜLLER-LÜDENSCHEID, Paul;",
                          "[000001:00];12;Frau;Straße;", "[000001:00];12;Frau;STRASSE;", "[000001:00];12;Frau;Strasse;",
                          "[000001:00];12;Frau;Ärger;", "[000001:00];12;Frau;Zorn;", "[000001:00];12;Frau;ärger;",
                          "[000001:00];9;", "[000001:00];10;", "[000001:00];1-0;", "[000001:00];10-;",
                          "[000001:08];10;", "[00000-1:08];x;", "[000-10:00];x;", "[0000-2:00];x;", "[000001:00];10;",
                          "[000001:00];12;Herr;Müller, Paul;", "[000001:00];12;Frau;Ωmega;", "[000001:00];12;Frau;ωmega;",
                          "[000001:00];12;Frau;\U0001F600;", "[000001:00];12;Frau;Zz;"})
        z << QString::fromUtf8(w);
    return z;
}

TEST(Ereignis, CompareIgnoresHyphensAndCaseLikeTheCopiesWithout)
{
    const QStringList z = gemischteZeilen();
    // The size of a comparison result means nothing, so both sides are reduced to -1, 0 or 1.
    const auto vorzeichen = [](int n) { return (n > 0) - (n < 0); };
    // Both orders of a pair and each line against itself are run, which also checks that swapping
    // the arguments flips the sign.
    for (const QString& a : z)
        for (const QString& b : z) {
            QString x = a, y = b;
            x.remove(QLatin1Char('-'));
            y.remove(QLatin1Char('-'));
            int erwartet = vorzeichen(x.compare(y, Qt::CaseInsensitive));
            // When the copies without hyphens are equal, the untouched lines decide, so a result
            // of 0 is left for identical lines. For example "1-0;" and "10;" both reduce to "10;",
            // and the tie goes to "1-0;" because '-' has a lower code than '0'. Without this step
            // the sorted lists would drop one of them as a repeat.
            if (erwartet == 0)
                erwartet = vorzeichen(a.compare(b));
            SCOPED_TRACE((a + QStringLiteral("  vs  ") + b).toStdString());
            EXPECT_EQ(vorzeichen(EreignisVergleich(a, b)), erwartet);
        }
}

TEST(Ereignis, OneSortGivesTheListOfSortedInserts)
{
    const QStringList z = gemischteZeilen();
    // The reference for the whole test: one AddSortiert per line, which sorts and drops repeats as
    // it goes.
    QStringList einzeln;
    for (const QString& zeile : z)
        AddSortiert(einzeln, zeile);
    ASSERT_LT(einzeln.size(), z.size()); // the repeats are gone

    // All at once, reversed, and a sorted head with lines appended behind it.
    QStringList alle = z;
    SortiereAb(alle, 0);
    EXPECT_EQ(alle, einzeln);
    QStringList rueckwaerts(z.rbegin(), z.rend());
    SortiereAb(rueckwaerts, 0);
    EXPECT_EQ(rueckwaerts, einzeln);
    QStringList kopf;
    // The first nine lines hold no repeat, so the sorted head has nine entries and the other
    // seventeen follow unsorted from index ab. The second "Müller, Paul" is in that tail while its
    // twin is in the head, so SortiereAb has to drop repeats across the border too.
    for (const QString& zeile : z.mid(0, 9))
        AddSortiert(kopf, zeile);
    const qsizetype ab = kopf.size();
    kopf << z.mid(9);
    SortiereAb(kopf, ab);
    EXPECT_EQ(kopf, einzeln);
    SortiereAb(kopf, kopf.size()); // nothing appended: unchanged
    EXPECT_EQ(kopf, einzeln);
}

TEST(Ereignis, NaechsterGivesTheOffset)
{
    // The words for today, tomorrow and yesterday give 0, 1 and -1; otherwise the number in front
    // of the text is taken with its sign.
    EXPECT_EQ(TagAusNaechster(QStringLiteral("Heute"), true, true), 0);
    EXPECT_EQ(TagAusNaechster(QStringLiteral("morgen"), false, false), 1);
    EXPECT_EQ(TagAusNaechster(QStringLiteral("Gestern"), true, true), -1);
    EXPECT_EQ(TagAusNaechster(QStringLiteral("-3 Tage"), true, true), -3);
    EXPECT_EQ(TagAusNaechster(QStringLiteral("5 Tage"), false, false), 5);
    EXPECT_EQ(TagAusNaechster(QString(), false, false, 0), 0);
}

TEST(Ereignis, MarkLinkTextAndJaNein)
{
    // This value holds both an @ and a www, and it is wrapped once for each, which gives two
    // nested pairs of marks.
    EXPECT_EQ(MarkLinkText(QStringLiteral("a@www.b.de")), kAuf + kAuf + "a@www.b.de" + kZu + kZu);
    EXPECT_EQ(MarkLinkText(QStringLiteral("http://x.de")), kAuf + "http://x.de" + kZu);
    EXPECT_EQ(MarkLinkText(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(JaNeinText(QStringLiteral("wahr")), QStringLiteral("Ja"));
    EXPECT_EQ(JaNeinText(QStringLiteral("False")), QStringLiteral("Nein"));
    // A word that is neither true nor false gives an empty text, not "Nein".
    EXPECT_EQ(JaNeinText(QStringLiteral("vielleicht")), QString());
}

TEST(Ereignis, ParseAddressLineWithPlaceholders)
{
    // Seventeen fields in fixed order follow the head, and the database number is the last. A lone
    // comma is a composed value whose parts are all missing, and it counts as empty just like an
    // empty field.
    QString z = EreignisKopf(0, 0);
    for (const char* w : {"42", "", ",", "03.05.1984", "40.", ",", "a@b.de", "", "0711", ",", "www.x.de", "", "", "",
                          "Firma", "", "2"})
        AddFeld(z, QString::fromUtf8(w));
    std::vector<TEreignisArrayFeld> a;
    ParseEreignisEintraege({z}, a, true, true);
    ASSERT_EQ(a.size(), 1u);
    const TEreignisArrayFeld& e = a[0];
    EXPECT_EQ(e.Nr, 42);
    EXPECT_EQ(e.Anrede, QStringLiteral("<?>"));
    EXPECT_EQ(e.Name, QStringLiteral("<?>"));
    EXPECT_EQ(e.Wohnort, QStringLiteral("<?>"));
    EXPECT_EQ(e.EMail, kAuf + "a@b.de" + kZu);
    // The weekday field holds a lone comma as well, yet it stays empty even with placeholders
    // switched on.
    EXPECT_EQ(e.Wochentag, QString());
    EXPECT_EQ(e.Internet, kAuf + "www.x.de" + kZu);
    EXPECT_EQ(e.DBNr, QStringLiteral("2"));
    // The second parse replaces the entries in the same vector. With both switches off, missing
    // values stay empty and the database number is not taken over, although the line still ends in
    // 2.
    ParseEreignisEintraege({z}, a, false, false);
    EXPECT_EQ(a[0].Name, QString());
    EXPECT_EQ(a[0].DBNr, QString());
}

TEST(Ereignis, GuillemetsOfAValueOpenNoSpan)
{
    QString z = EreignisKopf(0, 10);
    // The note brings guillemets of its own. Neither mark may be left in the parsed value, or the
    // page would style part of a note as a link.
    for (const char* w : {"10.03.2024", "7", "Sieh »hier« nach", "Offen", "3", "Sonntag", "", "", "", "0"})
        AddFeld(z, QString::fromUtf8(w));
    std::vector<TEreignisArrayFeld> a;
    ParseEreignisEintraege({z}, a, false, false);
    EXPECT_FALSE(a[0].Notiz.contains(kLinkAuf));
    EXPECT_FALSE(a[0].Notiz.contains(kLinkZu));
    // The last field still arrives in its place, so the guillemets have not shifted the fields
    // behind them.
    EXPECT_EQ(a[0].Jahrestag, QStringLiteral("0"));
}

TEST(Ereignis, ParseTaskLine)
{
    // A task head holds two six-character numbers, the first and last day, where an event head has
    // day and kind. EreignisKopf cannot build it, so it is written out here.
    QString z = QStringLiteral("[000000:000001];");
    for (const char* w : {"7", ",", "", "11.03.2024", "3", "", "", "Offen", "", "Montag", "a@b.de", "", "", "0"})
        AddFeld(z, QString::fromUtf8(w));
    std::vector<TTaskArrayFeld> a;
    ParseAufgaben({z}, a, true, false);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].TagStart, 0);
    EXPECT_EQ(a[0].TagEnde, 1);
    EXPECT_EQ(a[0].Nr, 7);
    EXPECT_EQ(a[0].Aufgabe, QStringLiteral("<?>"));
    EXPECT_EQ(a[0].Startdatum, QStringLiteral("<?>"));
    EXPECT_EQ(a[0].Zusatz1, kAuf + "a@b.de" + kZu);
}

TEST(LinkSpan, ScannerFindsSpansAroundAPosition)
{
    const QString t = QStringLiteral("ab «Mirvelo: 0042» cd «x@y.de»");
    EXPECT_EQ(FindLinkSpan(t, 6).text, QStringLiteral("Mirvelo: 0042"));
    EXPECT_FALSE(FindLinkSpan(t, 19).valid()); // just after »
    EXPECT_FALSE(FindLinkSpan(t, 1).valid());
    // The opening mark is at 0 and the closing one at 121. The search back from a position is
    // bounded: from 90 it still reaches the opening mark, from 110 it does not, although the
    // closing mark is nearer there.
    const QString lang = kAuf + QString(120, QLatin1Char('x')) + kZu;
    EXPECT_FALSE(FindLinkSpan(lang, 110).valid());
    EXPECT_TRUE(FindLinkSpan(lang, 90).valid());

    // The source comes back in capitals with its colon, whatever the case in the text, and the
    // numbers lose their leading zeros.
    const TDatensatzLink k = ParseDatensatzLink(QStringLiteral("[DB: 2] - Kalvaro: 0045"));
    EXPECT_EQ(k.quelle, QStringLiteral("KALVARO:"));
    EXPECT_EQ(k.dbNr, 2);
    EXPECT_EQ(k.nr, 45);
    EXPECT_EQ(ParseDatensatzLink(QStringLiteral("Lumerix: 0007")).nr, 7);
    EXPECT_EQ(LinkArt(QStringLiteral("Protokoll anzeigen")), TLinkArt::Aktion);
    EXPECT_EQ(LinkArt(QStringLiteral("?")), TLinkArt::Keine);
    EXPECT_EQ(LinkArt(QStringLiteral("www.x.de")), TLinkArt::Web);
    // With the second argument set, a bare "www" is no longer enough for a web link.
    EXPECT_EQ(LinkArt(QStringLiteral("www"), true), TLinkArt::Keine);
    EXPECT_EQ(AktionsLink(QStringLiteral("Monate bearbeiten")), 5);
}


// A page with spans in paragraphs, after a line break and a no-break space,
// in table cells, across a paragraph end, and one still open at the end.
QString mitLinks(const char16_t* text) // < and > stand for the span marks
{
    QString t = QString::fromUtf16(text);
    t.replace(QLatin1Char('<'), kLinkAuf);
    t.replace(QLatin1Char('>'), kLinkZu);
    return t;
}

void schreibeSeite(QTextDocument& doc, bool offenLassen)
{
    QTextCursor c(&doc);
    // The first two spans are links; "?" and "plain" carry marks but no link, and get a look in
    // name lists only.
    c.insertText(mitLinks(u"a <Mirvelo: 0042> b <x@y.de> <?> <plain>"));
    c.insertBlock();
    c.insertText(mitLinks(u"c\u2028<www.x\u00A0de> d"));
    c.insertBlock();
    QTextTable* t = c.insertTable(1, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(mitLinks(u"<Protokoll anzeigen>"));
    t->cellAt(0, 1).firstCursorPosition().insertText(mitLinks(u"<[DB: 2] - Kalvaro: 5>"));
    // insertTable leaves the cursor in the first cell, so it has to move to the end before text
    // can follow the table.
    c.movePosition(QTextCursor::End);
    c.insertText(mitLinks(u"<http"));
    c.insertBlock();
    // Closes the span opened in the paragraph before, then opens the last one of the page.
    c.insertText(mitLinks(u"x> e <Lumerix: 7"));
    if (!offenLassen)
        c.insertText(kZu);
}

// One letter a character: L link, R red part of a further database's link,
// B blue underlined (a name list's other spans), . plain.
QString zeichen(const QTextDocument& doc)
{
    QString s;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            QChar z = QLatin1Char('.');
            // Colour is asked before underline, so a red character counts as R whatever else is
            // set. The two underlined looks are told apart by their font family.
            if (fmt.foreground().color() == QColor(Qt::red))
                z = QLatin1Char('R');
            else if (fmt.fontUnderline() && fmt.fontFamilies().toStringList().contains(u"Times New Roman"))
                z = QLatin1Char('L');
            else if (fmt.fontUnderline())
                z = QLatin1Char('B');
            // Fragment lengths count QChars, so each letter of the result stands for one position
            // in its paragraph.
            s += QString(f.length(), z);
        }
        s += QLatin1Char('|');
    }
    return s;
}

// A hover on a long page reads the paragraphs around the mouse only: the
// span it finds is the one the page's whole text gives, at every position.
TEST(LinkSpan, ScannerOnTheDocumentFindsWhatTheWholeTextGives)
{
    for (const bool offen : {false, true}) {
        QTextDocument doc;
        schreibeSeite(doc, offen);
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        // The opening mark has 130 characters behind it and its closing mark is in the next
        // paragraph, so both the distance limit and the paragraph border are tested.
        c.insertText(kAuf + QString(130, QLatin1Char('x')));
        c.insertBlock();
        c.insertText(QStringLiteral("y") + kZu + QStringLiteral(" z ") + kAuf + QStringLiteral("Mirvelo: 7") + kZu);
        // The plain text keeps one character for each document position, with line breaks and
        // no-break spaces turned into newlines and blanks, so the same position can go to both
        // functions.
        const QString ganz = doc.toPlainText();
        // Starts before the text and runs past its end, so positions out of range are compared as
        // well.
        for (int pos = -1; pos <= int(ganz.size()) + 1; ++pos) {
            const TLinkSpan a = FindLinkSpan(ganz, pos);
            const TLinkSpan b = FindLinkSpan(doc, pos);
            EXPECT_EQ(b.text, a.text) << pos;
            EXPECT_EQ(b.start, a.start) << pos;
            EXPECT_EQ(b.end, a.end) << pos;
        }
    }
}

TEST(LinkSpan, FormatHyperlinksStylesEverySpan)
{
    QTextDocument doc;
    schreibeSeite(doc, false);
    FormatHyperlinks(doc, false);
    // The marks themselves stay unstyled: "a «" gives three dots before the 13 letters of
    // "Mirvelo: 0042". In the link to a further database, "[DB: 2]" is the red part.
    const QString seite = zeichen(doc);
    EXPECT_EQ(seite, QStringLiteral("...LLLLLLLLLLLLL.....LLLLLL.............|...LLLLLLLL...||.LLLLLLLLLLLLLLLLLL.|"
                                    ".RRRRRRRLLLLLLLLLLLLL.|.LLLL|L.....LLLLLLLLLL.|"));

    QTextDocument namen;
    schreibeSeite(namen, false);
    FormatHyperlinks(namen, true);
    EXPECT_EQ(zeichen(namen), QStringLiteral("...LLLLLLLLLLLLL.....LLLLLL...B...BBBBB.|...LLLLLLLL...||.LLLLLLLLLLLLLLLLLL.|"
                                             ".RRRRRRRLLLLLLLLLLLLL.|.LLLL|L.....LLLLLLLLLL.|"));

    // Written in two goes: the span still open waits for its end.
    QTextDocument teile;
    schreibeSeite(teile, true);
    // The return value tells the second call where to resume. It must not lie behind the mark of
    // the open span, or "Lumerix: 7" would stay plain once its end arrives.
    const int weiter = FormatHyperlinks(teile, false, {}, 0, true);
    QTextCursor c(&teile);
    c.movePosition(QTextCursor::End);
    c.insertText(kZu);
    FormatHyperlinks(teile, false, {}, weiter, false);
    EXPECT_EQ(zeichen(teile), seite);
}

// The words of a span are found regardless of case as Qt folds characters:
// beyond ASCII too (Kelvin sign, long s, umlauts), never across a surrogate.
TEST(LinkSpan, WordsAreFoundRegardlessOfCase)
{
    struct Fall {
        const char16_t* span;
        bool hover;
        TLinkArt art;
        int aktion;
        const char* quelle;
    };
    const Fall faelle[] = {
        {u"DATENSICHERUNG DURCHFÜHREN", false, TLinkArt::Aktion, 1, ""},
        {u"datensicherung durchfuhren", false, TLinkArt::Keine, -1, ""},
        {u"x Erinnerungs-EINSTELLUNGEN bearbeiten", false, TLinkArt::Aktion, 0, ""},
        {u"datenfelder bearbeiten ( j )", false, TLinkArt::Aktion, 5, ""},
        {u"\u212Aalvaro: 12", false, TLinkArt::Datensatz, -1, "KALVARO:"},
        {u"mirvelo 12", false, TLinkArt::Keine, -1, ""},
        {u"a VARNETH: 3 LUMERIX: 4", false, TLinkArt::Datensatz, -1, "LUMERIX:"},
        {u"HTTPS://x.de", false, TLinkArt::Web, -1, ""},
        {u"http\u017F://x.de", false, TLinkArt::Web, -1, ""},
        {u"http:/", false, TLinkArt::Keine, -1, ""},
        {u"wW", false, TLinkArt::Keine, -1, ""},
        {u"\U0001F600wWw", false, TLinkArt::Web, -1, ""},
        {u"wWw", true, TLinkArt::Keine, -1, ""},
        {u"wWw.x", true, TLinkArt::Web, -1, ""},
        {u"\u00DFWWW", false, TLinkArt::Web, -1, ""},
    };
    for (const Fall& f : faelle) {
        const QString span = QString::fromUtf16(f.span);
        SCOPED_TRACE(span.toStdString());
        // The three functions must agree on a span: an action has an index of 0 or more, a record
        // link has a source, and the others give -1 and an empty source.
        EXPECT_EQ(LinkArt(span, f.hover), f.art);
        EXPECT_EQ(AktionsLink(span), f.aktion);
        EXPECT_EQ(ParseDatensatzLink(span).quelle, QString::fromLatin1(f.quelle));
    }
}

} // namespace

TEST(LinkSpan, LinkFormateGiveEachParagraphTheLookFormatHyperlinksGivesIt)
{
    const QStringList absaetze = {
        kAuf + "Mirvelo: 100034" + kZu + " Frau NAME, Vorname feiert am 01.01. ihren 77. Geburtstag.",
        kAuf + "[DB: 2] - Kalvaro: 5" + kZu + " und " + kAuf + "a@b.de" + kZu + " " + kAuf + "?" + kZu,
        "Name " + kAuf + "Eva" + kZu + " ohne Link, " + kAuf + "Protokoll anzeigen" + kZu,
        "ohne Spanne",
        // A span no » closes ends with the page (FormatHyperlinks would
        // take it on into the next paragraph).
        "offen " + kAuf + "www.x.de",
    };
    for (const bool nameList : {false, true}) {
        SCOPED_TRACE(nameList);
        QTextDocument ganz, absatzweise;
        for (QTextDocument* d : {&ganz, &absatzweise})
            d->setPlainText(absaetze.join(QLatin1Char('\n')));
        FormatHyperlinks(ganz, nameList);
        for (QTextBlock b = absatzweise.begin(); b.isValid(); b = b.next()) {
            for (const TLinkFormat& f : LinkFormate(b.text(), nameList)) {
                QTextCursor c(&absatzweise);
                // LinkFormate counts from the start of the paragraph, so the block's position is
                // added to get a document position.
                c.setPosition(b.position() + f.start);
                c.setPosition(b.position() + f.start + f.laenge, QTextCursor::KeepAnchor);
                c.mergeCharFormat(f.format);
            }
        }
        EXPECT_EQ(zeichen(absatzweise), zeichen(ganz));
        // The HTML also shows format differences that zeichen does not look at.
        EXPECT_EQ(absatzweise.toHtml(), ganz.toHtml());
    }
}
