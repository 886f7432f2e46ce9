/*
 * Checks the text form in which a note is launched: a block "<#key=value;...#>" at the very start
 * of the argument, followed by the note's text. ParseLaunchArgument turns such a string into
 * fields and ComposeLaunchBlock builds one from a request, so the tests pin each side alone and
 * then feed the composed string back to the parser. Arguments without a block are taken as a file
 * to open or as plain note text. The last test covers which call types answer on closing and how
 * an overlong block is cut.
 */
#include "core/shared/LaunchBlock.h"

#include <QDir>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(LaunchBlock, ParsesItemsAsTheNoteReadsThem)
{
    // Expected title of the "widths" case, where 120 characters are cut to 100. The same case cuts
    // the 20 digits of PTimer to 15, the 25 characters of PWindow to 20, and PRecNo from 123456789
    // to its first eight digits, 12345678. The cut comes before the number is read, as with
    // PCallType, where 20011 becomes 2001.
    const QString s100 = QString(100, QLatin1Char('t'));
    // The cases are filled by position, so a member added or moved here shifts the values in every
    // row. An item that is absent is expected as empty, 0 or false, except show, which is 1.
    const struct {
        const char* name;
        QString arg;
        QString title, timer, setTimer, window, openFile, paramText;
        qint32 callType;
        quint16 reply;
        qint16 show;
        qint32 recNo;
        quint16 fontSize;
        bool readOnly;
    } cases[] = {
        {"title and text", QStringLiteral("<#PTitle=Einkauf;#>Milch\rBrot"),
         QStringLiteral("Einkauf"), {}, {}, {}, {}, QStringLiteral("Milch\rBrot"), 0, 0, 1, 0, 0, false},
        {"not at the start: empty note", QStringLiteral("x<#PTitle=A;#>Text"),
         {}, {}, {}, {}, {}, {}, 0, 0, 1, 0, 0, false},
        {"doubled and tripled separators", QStringLiteral("<#PTitle=A;;;PWindow=TKR1F;;#>"),
         QStringLiteral("A"), {}, {}, QStringLiteral("TKR1F"), {}, {}, 0, 0, 1, 0, 0, false},
        {"keys in any case", QStringLiteral("<#ptitle=a;PtImEr=45;psettimer=ja;preadonly=TRUE;#>"),
         QStringLiteral("a"), QStringLiteral("45"), QStringLiteral("J"), {}, {}, {}, 0, 0, 1, 0, 0, true},
        {"read-only with blanks is no read-only", QStringLiteral("<#PReadOnly = True;PReadOnly=False;#>"),
         {}, {}, {}, {}, {}, {}, 0, 0, 1, 0, 0, false},
        {"widths", QStringLiteral("<#PTitle=") + QString(120, QLatin1Char('t')) + QStringLiteral(";PTimer=12345678901234567890;PWindow=")
             + QString(25, QLatin1Char('w')) + QStringLiteral(";PRecNo=123456789;#>"),
         s100, QStringLiteral("123456789012345"), {}, QString(20, QLatin1Char('w')), {}, {}, 0, 0, 1, 12345678, 0, false},
        {"a title holding a key's name sets that key too", QStringLiteral("<#PTitle=PTimer;#>"),
         QStringLiteral("PTimer"), QStringLiteral("PTimer"), {}, {}, {}, {}, 0, 0, 1, 0, 0, false},
        {"item without '=' gives its whole text", QStringLiteral("<#PTitle;#>"),
         QStringLiteral("PTitle"), {}, {}, {}, {}, {}, 0, 0, 1, 0, 0, false},
        {"later item wins", QStringLiteral("<#PTitle=A;PTitle=B;#>"),
         QStringLiteral("B"), {}, {}, {}, {}, {}, 0, 0, 1, 0, 0, false},
        {"call type, show, font size", QStringLiteral("<#PCallType=2010;PShow=0;PFontSize=14;#>"),
         {}, {}, {}, {}, {}, {}, 2010, 2010, 0, 0, 14, false},
        {"call type cut to four characters", QStringLiteral("<#PCallType=20011;#>"),
         {}, {}, {}, {}, {}, {}, 2001, 2001, 1, 0, 0, false},
        {"negative call type keeps its low 16 bits", QStringLiteral("<#PCallType=-1;#>"),
         {}, {}, {}, {}, {}, {}, -1, 65535, 1, 0, 0, false},
        {"numbers that are no numbers are ignored", QStringLiteral("<#PCallType=20x1;PShow=n;PFontSize= 9;PRecNo=;#>"),
         {}, {}, {}, {}, {}, {}, 0, 0, 1, 0, 0, false},
        {"'<#>' opens and closes at once", QStringLiteral("<#>abc"),
         {}, {}, {}, {}, {}, QStringLiteral("abc"), 0, 0, 1, 0, 0, false},
        {"text may hold '#>' and quotes", QStringLiteral("<#PTitle=T;#>a \"b\" #> c"),
         QStringLiteral("T"), {}, {}, {}, {}, QStringLiteral("a \"b\" #> c"), 0, 0, 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The checks below go on after a failure, so the trace is what tells which row of the
        // table failed.
        SCOPED_TRACE(c.name);
        const LaunchArgument a = ParseLaunchArgument(c.arg);
        EXPECT_EQ(a.launch.PTitle, c.title);
        EXPECT_EQ(a.launch.PTimer, c.timer);
        EXPECT_EQ(a.launch.PSetTimer, c.setTimer);
        EXPECT_EQ(a.launch.PWindow, c.window);
        EXPECT_EQ(a.launch.POpenFile, c.openFile);
        EXPECT_EQ(a.paramText, c.paramText);
        // The call type is kept twice: signed in launch, and as an unsigned 16-bit value beside
        // it. For -1 these are -1 and 65535; for 2010 they are equal.
        EXPECT_EQ(a.launch.PCallType, c.callType);
        EXPECT_EQ(a.callType, c.reply);
        EXPECT_EQ(a.launch.PShow, c.show);
        EXPECT_EQ(a.launch.PRecNo, c.recNo);
        EXPECT_EQ(a.launch.PFontSize, c.fontSize);
        EXPECT_EQ(a.readOnly, c.readOnly);
        // Holds for the whole table, even for the case with "x" before the block: that argument is
        // dropped, not shown as note text.
        EXPECT_TRUE(a.noteText.isEmpty());
    }
}

// POpenFile is set only for an existing file with the text extension, and "Notiz.TXT" shows that
// its case does not matter. An existing .doc, a missing .txt and a folder each fail one condition
// and end up as note text.
TEST(LaunchBlock, FileArgumentsAndPlainText)
{
    TestRoots roots;
    const QString txt = roots.path(QStringLiteral("Notiz.TXT"));
    const QString doc = roots.path(QStringLiteral("Brief.doc"));
    WriteTestFile(txt, "x");
    WriteTestFile(doc, "x");
    const QString missing = roots.path(QStringLiteral("fehlt.txt"));

    EXPECT_EQ(ParseLaunchArgument(txt).launch.POpenFile, txt);
    EXPECT_TRUE(ParseLaunchArgument(txt).noteText.isEmpty());
    EXPECT_EQ(ParseLaunchArgument(doc).noteText, doc);
    EXPECT_TRUE(ParseLaunchArgument(doc).launch.POpenFile.isEmpty());
    EXPECT_EQ(ParseLaunchArgument(missing).noteText, missing);
    EXPECT_EQ(ParseLaunchArgument(roots.root()).noteText, roots.root()); // a folder is no file
    // A null string is a valid argument: it gives an empty note that still has PShow at 1.
    const LaunchArgument blank = ParseLaunchArgument(QString());
    EXPECT_TRUE(blank.noteText.isEmpty());
    EXPECT_TRUE(blank.launch.PTitle.isEmpty());
    EXPECT_EQ(blank.launch.PShow, 1);
}

TEST(LaunchBlock, ComposesWhatMirveloSendsAndReadsItBack)
{
    LaunchRequest r;
    r.timer = QStringLiteral("30");
    r.title = QStringLiteral("Termin-Reminder");
    r.setTimer = QStringLiteral("J");
    r.callType = 2010;
    r.window = QStringLiteral("TKR1F");
    r.recNo = 4711;
    r.show = 1;
    r.readOnly = true;
    r.text = QStringLiteral("Von 09:00 - 10:00 Uhr steht folgender Termin an:  Zahnarzt\r");
    const QString block = ComposeLaunchBlock(r);
    // The whole string is compared, so the order of the items, the spelling "True" and the closing
    // carriage return of the text are all fixed here.
    EXPECT_EQ(block,
              QStringLiteral("<#PTimer=30;PTitle=Termin-Reminder;PSetTimer=J;PCallType=2010;PWindow=TKR1F;"
                             "PRecNo=4711;PShow=1;PReadOnly=True;#>Von 09:00 - 10:00 Uhr steht folgender Termin an:  "
                             "Zahnarzt\r"));
    const LaunchArgument a = ParseLaunchArgument(block);
    EXPECT_EQ(a.launch.PTimer, QStringLiteral("30"));
    EXPECT_EQ(a.launch.PRecNo, 4711);
    EXPECT_EQ(a.callType, 2010);
    EXPECT_TRUE(a.readOnly);
    EXPECT_EQ(a.paramText, r.text);
}

TEST(LaunchBlock, SeparatorsInsideValuesDoNotBreakTheBlock)
{
    LaunchRequest r;
    // This title holds the characters that end an item and a block, and a percent sign as well.
    // Composing has to encode them so that parsing returns the same title and still finds PWindow
    // and PCallType after it.
    r.title = QStringLiteral("A;B #> \"C\" 100% <#");
    r.window = QStringLiteral("TKR1F");
    r.callType = 2001;
    r.text = QStringLiteral("Text mit \"Zitat\" und #> und ;");
    const LaunchArgument a = ParseLaunchArgument(ComposeLaunchBlock(r));
    EXPECT_EQ(a.launch.PTitle, r.title);
    EXPECT_EQ(a.launch.PWindow, QStringLiteral("TKR1F"));
    EXPECT_EQ(a.callType, 2001);
    EXPECT_EQ(a.paramText, r.text);
    // A plain "%" of a block written by hand stays as it is.
    EXPECT_EQ(ParseLaunchArgument(QStringLiteral("<#PTitle=50% mehr %41;#>")).launch.PTitle,
              QStringLiteral("50% mehr %41"));
}

TEST(LaunchBlock, ReplyRuleAndLengthCap)
{
    // A reply needs a window name and a call type from 2001 to 2050, both ends included. The
    // values 2000 and 2051 lie just outside.
    const struct { const char* window; int callType; bool replies; } cases[] = {
        {"TKR1F", 2001, true}, {"TKR1F", 2050, true}, {"TKR1F", 2000, false},
        {"TKR1F", 2051, false}, {"", 2001, false}, {"TKR1F", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callType);
        EXPECT_EQ(RepliesOnClose(QString::fromLatin1(c.window), quint16(c.callType)), c.replies);
    }

    // The head "<#PTitle=x;#>" has 13 characters, so this block is exactly 2030 long and must come
    // back unchanged.
    const QString shortBlock = QStringLiteral("<#PTitle=x;#>") + QString(2030 - 13, QLatin1Char('a'));
    EXPECT_EQ(CapLaunchBlock(shortBlock), shortBlock);
    const QString longBlock = QStringLiteral("<#PTitle=x;#>") + QString(3000, QLatin1Char('a'));
    const QString capped = CapLaunchBlock(longBlock);
    // The block of 3013 characters keeps its first 2029 and gains three dots, 2032 in all. The cut
    // takes the end of the text, so the items at the front survive.
    EXPECT_EQ(capped.size(), 2029 + 3);
    EXPECT_EQ(capped, longBlock.left(2029) + QStringLiteral("..."));
}
