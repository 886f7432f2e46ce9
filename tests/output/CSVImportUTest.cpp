/*
 * Checks the import of CSV data into the address and appointment tables, from raw bytes to stored
 * rows and rejected records. The first line decides separator and delimiter, its columns are
 * linked to fields, and ImportCSV then takes the records from a list of strings or from a CSVDatei
 * that reads the file in pieces; both ways must agree. Counts and rejections come back in the
 * globals ImportZaehler and ImportFehlerListe, messages and questions through callbacks in the
 * order. CSVLeseBytes and CSVMaxSatzZeichen are global too, so a test that lowers them restores
 * them.
 */
#include "output/CSVImportU.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "core/TabellenSpalten.h"
#include "output/CSVExportU.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/AndererProzess.h"
#include "tests/support/TestSupport.h"

namespace {

// The fake clock stands on this day. A date given without a year is completed from it, so "03.05."
// becomes 03.05.2026.
const QDate kHeute(2026, 3, 10);

TEST(CSVImportLesen, DetectAndDecode)
{
    // The numbers are list indexes. For the separator 0 is ";", 1 is ",", 2 is a tab and -1 means
    // undecided; for the delimiter 0 is none, 1 is the apostrophe and 2 the double quote. The more
    // frequent separator wins: the first line has two ";" against one ",".
    const struct { const char* line; int sep; int begr; } faelle[] = {
        {"Name;Ort,Zusatz;PLZ", 0, 0},
        {"\"Name\",\"Ort;x\",\"PLZ\"", 1, 2},   // a quoted ";" does not count
        {"'Name'\t'Ort'", 2, 1},
        {"Name;Ort;PLZ,Land;", 0, 0},
        {"Name;Ort,PLZ", -1, 0},                // a tie
        {"Name", -1, 0},
        {"\xEF\xBB\xBF" "A;B", 0, 0},           // BOM first
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.line);
        const QString line = DecodeImportText(QByteArray(f.line), false);
        EXPECT_EQ(DetectCSVSep(line), f.sep);
        EXPECT_EQ(DetectCSVBegrenzung(line), f.begr);
    }
    // Four ways to the same name: UTF-8 with its BOM, which is dropped, UTF-8 recognised without
    // one, a lone FC that is no valid UTF-8 and is read as Windows-1252, and 81, which is ü in the
    // DOS code page that the flag asks for.
    EXPECT_EQ(DecodeImportText("\xEF\xBB\xBFM\xC3\xBCller", false), QStringLiteral("Müller"));
    EXPECT_EQ(DecodeImportText("M\xC3\xBCller", false), QStringLiteral("Müller"));
    EXPECT_EQ(DecodeImportText("M\xFCller", false), QStringLiteral("Müller"));
    EXPECT_EQ(DecodeImportText("M\x81ller", true), QStringLiteral("Müller"));
    // The quote inside the value goes as well, not just an enclosing pair.
    EXPECT_EQ(StripCSVBegrenzung(QStringLiteral("\"a\"b"), QStringLiteral("\"")), QStringLiteral("ab"));
}

TEST(CSVImportLesen, TheFileSaysWhenItMayReadWrong)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pfad = tmp.filePath(QStringLiteral("d.csv"));
    // The encoder writes no byte order mark unless told to, so these files have to be recognised
    // by their bytes alone.
    const auto utf16 = [](QStringEncoder::Encoding e, const QString& t) { return QByteArray(QStringEncoder(e).encode(t)); };
    // Windows-1252 makes a UTF-8 character now and then ("ß…" is one), beside many bytes that are none.
    QByteArray cp1252 = "Nachname;Ort;Gruss\r\n";
    // These lines are full of single bytes that are no UTF-8. They outweigh the last line, where
    // DF 93 and DF 85 happen to form valid two-byte characters. The "e" after DF is written as an
    // escape because a hex escape would otherwise swallow it as another digit.
    for (int i = 0; i < 20; ++i)
        cp1252 += "M\xFCller;K\xF6ln;Viele Gr\xFC\xDF\x65\r\n";
    cp1252 += "J\xFCrgens;Stra\xDF\x93Nord\x94;Gr\xFC\xDF\x85\r\n";
    // The first and the sixth case hold the same mixture, one UTF-8 ü and one single-byte ö. With
    // a BOM the file stays UTF-8 and the note speaks of replacement characters; without one it is
    // read as Windows-1252 and the note speaks of UTF-8 characters. Where the bytes fit their
    // encoding throughout and a mark or the content settles it, there is no note.
    const struct {
        QByteArray bytes;
        const char* kodierung;
        const char* hinweis; // a part of the note, nullptr: none
        const char* kopf;
    } faelle[] = {
        {"\xEF\xBB\xBFName;Ort\r\nM\xC3\xBCller;K\xF6ln\r\n", "UTF-8", "Ersatzzeichen", "Name;Ort"},
        {"\xEF\xBB\xBFName;Ort\r\nM\xC3\xBCller;K\xC3\xB6ln\r\n", "UTF-8", nullptr, "Name;Ort"},
        {utf16(QStringEncoder::Utf16LE, QStringLiteral("Name;Ort\r\nMüller;Köln\r\n")), "UTF-16 (Little Endian)",
         "keine Kennung", "Name;Ort"},
        {utf16(QStringEncoder::Utf16BE, QStringLiteral("Name;Ort\r\nSüß;€\r\n")), "UTF-16 (Big Endian)", "UTF-16 (Big Endian)",
         "Name;Ort"},
        {cp1252, "Windows-1252", nullptr, "Nachname;Ort;Gruss"},
        {"Name;Ort\r\nM\xC3\xBCller;K\xF6ln\r\n", "Windows-1252", "UTF-8-Zeichen", "Name;Ort"},
        {"Name;Ort\r\nM\xFCller;K\xF6ln\r\n", "Windows-1252", nullptr, "Name;Ort"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bytes.toHex().left(40).toStdString());
        WriteTestFile(pfad, f.bytes);
        // The object lives for one turn of the loop, so it is gone before the next case overwrites
        // the same path.
        CSVDatei datei(pfad);
        EXPECT_EQ(datei.Kodierung(), QLatin1String(f.kodierung));
        if (f.hinweis)
            EXPECT_TRUE(datei.Hinweis().contains(QString::fromUtf8(f.hinweis))) << datei.Hinweis().toStdString();
        else
            EXPECT_EQ(datei.Hinweis(), QString());
        EXPECT_EQ(datei.ErsteZeile(), QLatin1String(f.kopf));
        // The decoder for a whole text has to come to the same header as the reader of the file.
        EXPECT_EQ(ErsteZeile(DecodeImportText(f.bytes, false)), QLatin1String(f.kopf));
    }
}

TEST(CSVImportLesen, RecordsAndFieldsByRfc4180)
{
    // CR LF, CR and LF each end a record here, but the CR LF inside quotes belongs to its field.
    // The quote before "offen" is never closed; its record ends with its own line, so "Letzte" is
    // still read as the sixth record.
    const QString text = QStringLiteral(
        "Name;Bemerk;Ort\r\n"
        "\"Meier; Hans\";\"Er sagt \"\"Hallo\"\"\";Bonn\r\n"
        "Schulz;\"zwei\r\nZeilen\";\r"
        "Leer;;\n"
        "\"offen;x;y\n"
        "Letzte;ohne;Ende");
    const QStringList records = SplitCSVRecords(text, QStringLiteral(";"), 0);
    ASSERT_EQ(records.size(), 6);
    bool offen = false;
    EXPECT_EQ(SplitCSVFields(records[1], QStringLiteral(";"), 0, &offen),
              (QStringList{QStringLiteral("Meier; Hans"), QStringLiteral("Er sagt \"Hallo\""), QStringLiteral("Bonn")}));
    EXPECT_FALSE(offen);
    // The empty last field is kept: the separator at the end of this record opens a third field.
    EXPECT_EQ(SplitCSVFields(records[2], QStringLiteral(";"), 0),
              (QStringList{QStringLiteral("Schulz"), QStringLiteral("zwei\r\nZeilen"), QString()}));
    EXPECT_EQ(SplitCSVFields(records[3], QStringLiteral(";"), 0), (QStringList{QStringLiteral("Leer"), QString(), QString()}));
    SplitCSVFields(records[4], QStringLiteral(";"), 0, &offen);
    EXPECT_TRUE(offen); // only this record is broken
    EXPECT_EQ(records[5], QStringLiteral("Letzte;ohne;Ende"));

    // "'" quotes only when it is the file's delimiter.
    EXPECT_EQ(SplitCSVFields(QStringLiteral("'a,b',c"), QStringLiteral(","), 1),
              (QStringList{QStringLiteral("a,b"), QStringLiteral("c")}));
    EXPECT_EQ(SplitCSVFields(QStringLiteral("O'Neill,c"), QStringLiteral(","), 0),
              (QStringList{QStringLiteral("O'Neill"), QStringLiteral("c")}));

    TEintraege t;
    // The separator at the end adds no fourth column but is remembered in KopfEndetMitTrenner. The
    // empty name in the middle does keep its column, otherwise Geburtstag would slide to the place
    // of its neighbour.
    ParseImportHeader(t, QStringLiteral("Vorname;;Geburtstag;"), QStringLiteral(";"), 0);
    EXPECT_TRUE(KopfEndetMitTrenner);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].Caption, QString());
    EXPECT_EQ(t[2].Caption, QStringLiteral("Geburtstag"));
}

// A mixed file: quoted fields over line ends, doubled and stray quotes,
// the three line ends, umlauts; the same every run.
QByteArray gemischteDatei(int saetze)
{
    // The pieces are combined at random. Besides plain and properly quoted fields there are an
    // opening quote without an end, a quote in the middle of a value and text after a closing
    // quote, the three ways in which quoting can go wrong.
    const char* const teile[] = {"Meier", "\"Bad\r\nNeu\"", "\"a\"\"b\"", "\"offen", "M\xC3\xBCller", "\xE2\x82\xAC",
                                 "", "x\"y", "\"zu\"rest", "\"drei\nzei\nlen\""};
    const char* const enden[] = {"\r\n", "\n", "\r"};
    QByteArray b("Nachname;Vorname;Ort\r\n");
    // A fixed start value makes the sequence the same on every run. The unsigned arithmetic wraps
    // at 32 bits by definition, and the upper half is used because the low bits of such a
    // generator repeat after few steps.
    std::uint32_t z = 12345;
    const auto zufall = [&z](std::uint32_t n) {
        z = z * 1103515245u + 12345u;
        return (z >> 16) % n;
    };
    for (int i = 0; i < saetze; ++i) {
        // For 300 records this happens six times, at 25, 75 and so on up to 275. The plain lines
        // after the quote show where reading resumes.
        if (i % 50 == 25) // a stray quote that nothing closes
            b += "\"Lose;Quote\r\nRuhe;eins;zwei\r\nRuhe;drei;vier\r\nRuhe;f\xC3\xBCnf;sechs\r\n";
        // One to four fields, so many records have more or fewer than the three columns of the
        // header.
        const int felder = 1 + int(zufall(4));
        for (int f = 0; f < felder; ++f)
            b += QByteArray(f ? ";" : "") + teile[zufall(std::size(teile))];
        b += enden[zufall(3)];
    }
    return b;
}

// The text as UTF-16 with its BOM.
QByteArray utf16(const QString& text, bool le)
{
    // The mark is put in front by hand, FF FE for little endian and FE FF for big endian, since
    // the encoder leaves it out.
    QStringEncoder enc(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(enc.encode(text));
}

TEST(CSVImportLesen, TheFileReadInPiecesGivesTheWholeFilesRecords)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // No results are listed beside the cases. SplitCSVRecords over the complete text sets the
    // expectation, and the reader of the file has to reproduce it, broken input included.
    const QByteArray faelle[] = {
        "Name;Bemerk;Ort\r\n\"Meier; Hans\";\"Er sagt \"\"Hallo\"\"\";Bonn\r\nSchulz;\"zwei\r\nZeilen\";\r"
        "Leer;;\n\"offen;x;y\nLetzte;ohne;Ende",
        "\xEF\xBB\xBFName;Ort\r\nM\xC3\xBCller;\"K\xC3\xB6ln\r\nS\xC3\xBC\x64\"\r\n\xF0\x9F\x98\x80;x\r",
        "Name;Ort\nM\xC3\xBCller;\xE2\x82\xAC\n\xEF\xBB\xBFx;\xC3\xBC\n",   // UTF-8 without BOM, one inside
        "Name;Ort\r\nM\xFC" "ller;K\xF6ln\r\n\"stray;\r\nx;y\r\n",         // Windows-1252 (or DOS)
        "\xEF\xBB\xBF" "A;B\n\xC3(;\xE2\x82x\n\xEF\xBB\xBFz;\xF0\x9F\x98",   // BOM, then broken UTF-8
        "\xEF\xBB\xBF\xEF\xBB\xBF" "A;B\nx;y",
        "'A','B'\n'x,\ny','z'\n'offen,q\nletzte,\r",
        "A;B\r",
        "A;B;C",
        " \r\n\t\n",
        "",
        gemischteDatei(300),
        utf16(QStringLiteral("Name;Ort\r\nM\u00fcller;\"K\u00f6ln\r\nS\u00fcd\"\r\n\U0001F600;x\r"), true),
        utf16(QStringLiteral("Name;Ort\nM\u00fcller;\U0001F600\n"), false),
        // Fields and records past the bounds (8 and 32 characters at the small bound).
        "A;B\nkurz;x\nueberlang_ohne_quote;y\n\"ueberlang\nmit quote\";z\nnach;w\r\n"
        "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\nende;v\r",
        "A;B\r\n" + QByteArray(70, 'x') + "\r\nzwei;z\r\n\"" + QByteArray(70, 'q') + "\r\ndrei;d",
        // Blank lines are no records.
        "A;B\r\n\r\nx;y\r\n  \t\r\n\nz;w\r\n\r\n",
        // A quoted memo over many lines, past the small bound: closed as a
        // field's end, or not (a letter after it, the end of the file).
        "A;B\r\neins;\"" + QByteArray("memo\r\n").repeated(40) + "ende\";x\r\nzwei;y\r\n",
        "A;B\n\"" + QByteArray("memo;\"\"\n").repeated(40) + "\"\nzwei;y\n\"" + QByteArray("z\r").repeated(30) + "\"",
        "A;B\r\n\"" + QByteArray("zeile;x\r\n").repeated(40) + "\"zu\"rest;x\r\nnach;y\r\n",
        "A;B\r\nx;\"offen\r\n" + QByteArray("z;y\r\n").repeated(40),
        // UTF-16 without a BOM.
        QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("Name;Ort\r\nM\u00fcller;\"K\u00f6ln\r\nS\u00fcd\"\r\n\U0001F600;x\r"))),
        QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(QStringLiteral("Name;Ort\nS\u00fc\u00df;\u20ac\n"))),
    };
    const qsizetype grenzeVorher = CSVMaxSatzZeichen;
    const qsizetype bytesVorher = CSVLeseBytes;
    const QString pfad = tmp.filePath(QStringLiteral("d.csv"));
    // One round runs with the regular bound and one with 32 characters, where several cases become
    // too long. The bound has to be set before the expected records are made, because the splitter
    // obeys it too.
    for (const qsizetype grenze : {grenzeVorher, qsizetype(32)}) {
        CSVMaxSatzZeichen = grenze;
        for (std::size_t fall = 0; fall < std::size(faelle); ++fall) {
            WriteTestFile(pfad, faelle[fall]);
            for (const bool oem : {false, true}) {
                const QString text = DecodeImportText(faelle[fall], oem);
                const QString kopf = ErsteZeile(text);
                const int sepIndex = DetectCSVSep(kopf);
                // A text without a clear separator, such as the empty one, yields -1 and is split
                // at ";". What matters is that both sides use the same character.
                const QString sep = sepIndex == 1 ? QStringLiteral(",") : QStringLiteral(";");
                const int begrenzung = DetectCSVBegrenzung(kopf);
                QList<CSVSatzFehler> erwartetFehler;
                QList<qsizetype> erwartetZeilen;
                const QStringList erwartet = SplitCSVRecords(text, sep, begrenzung, &erwartetFehler, &erwartetZeilen);
                // The small odd sizes cut through multi-byte characters, the BOM, CR LF pairs and
                // doubled quotes, so the reader has to carry an unfinished piece over to the next
                // read. The last size takes each of the files in one go.
                for (const qsizetype block : {1, 2, 3, 5, 7, 16, 64, 1 << 20}) {
                    SCOPED_TRACE(QStringLiteral("case %1, oem %2, block %3, bound %4").arg(fall).arg(oem).arg(block).arg(grenze).toStdString());
                    // Set before the file object exists, so that its first read already uses this
                    // size.
                    CSVLeseBytes = block;
                    CSVDatei datei(pfad, oem);
                    EXPECT_EQ(datei.Leer(), text.trimmed().isEmpty());
                    EXPECT_EQ(datei.ErsteZeile(), kopf);
                    EXPECT_EQ(datei.Anzahl(sep, begrenzung), erwartet.size());
                    QStringList gelesen;
                    QList<CSVSatzFehler> gelesenFehler;
                    QList<qsizetype> gelesenZeilen;
                    // Counting goes through the file as well; Anfang puts the reading back to the
                    // first record.
                    datei.Anfang(sep, begrenzung);
                    CSVSatzFehler f = CSVSatzFehler::Keiner;
                    // Naechster returns false after the last record. Error and line belong to the
                    // record just delivered, so both are taken before the next call.
                    for (QString satz; datei.Naechster(satz, &f);) {
                        gelesen << satz;
                        gelesenFehler << f;
                        gelesenZeilen << datei.Zeile();
                    }
                    EXPECT_EQ(gelesen, erwartet);
                    EXPECT_EQ(gelesenFehler, erwartetFehler);
                    EXPECT_EQ(gelesenZeilen, erwartetZeilen);
                }
            }
        }
    }
    // Both values apply to the whole process, and a later test would otherwise run with a bound of
    // 32.
    CSVMaxSatzZeichen = grenzeVorher;
    CSVLeseBytes = bytesVorher;
    // A file that cannot be opened is reported by the constructor, so no half-usable object comes
    // into being.
    EXPECT_THROW(CSVDatei(tmp.filePath(QStringLiteral("fehlt.csv"))), std::runtime_error);
}

// Gives each test empty address and appointment tables in its own data folder, a fixed clock and a
// fixed user name, and turns CSV text or a file into an import order. Columns are linked by name,
// so a test states its mapping simply by its header line. Messages from an order gather in fehler,
// while rejected records go to the global ImportFehlerListe.
class CSVImportUTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        win::SetFakeNow(QDateTime(kHeute, QTime(10, 0)));
        SetTestUserName(QStringLiteral("Importeur"));
        m_dir = m_roots.dataDir();
        QDir().mkpath(m_dir);
        SetFelderDefault(FelderListe);
        SetTerminFelderDefault();
        SetLaenderDefault();
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, m_dir, TTabelle::Adressen));
        ASSERT_TRUE(CreateTabelle(q, m_dir, TTabelle::Termine));
        // List and flag outlive a test and are reset together. With the flag false, the first
        // rejection puts a header entry in front, which is why one rejected record makes two
        // entries.
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
    }
    void TearDown() override
    {
        // The fake clock and the user name are global; a test outside this fixture must not
        // inherit them.
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // An order over the text with every column linked to the field of its name.
    ImportAuftrag auftrag(TransferArt art, const QString& text)
    {
        // The header has to be evaluated first, because splitting the records needs the separator
        // and delimiter found there. The list keeps the header as its first record, and
        // zeilenAnfang holds the file line on which each record begins, for the messages about
        // rejected ones.
        ImportAuftrag a;
        a.art = art;
        verknuepfe(a, ErsteZeile(text));
        a.zeilen = SplitCSVRecords(text, GetSep(a.einstellung.CSVSep), a.einstellung.CSVBegrenzung, nullptr, &a.zeilenAnfang);
        return a;
    }
    // The order's characters by the header, every column linked to the field of its name.
    void verknuepfe(ImportAuftrag& a, const QString& kopf)
    {
        a.ordner = m_dir;
        a.einstellung.CSVSep = DetectCSVSep(kopf);
        a.einstellung.CSVBegrenzung = DetectCSVBegrenzung(kopf);
        ParseImportHeader(a.felder, kopf, GetSep(a.einstellung.CSVSep), a.einstellung.CSVBegrenzung);
        // The caption of a column is taken as the name of its field. A column without a caption
        // stays in the list, so the positions hold, but is not selected for the import.
        for (TEintrag& e : a.felder) {
            e.Feld = e.Caption;
            e.Auswahl = !e.Caption.isEmpty();
        }
        // The callback holds a pointer to the fixture, so an order must not outlive the test. The
        // messages of several orders add up in the same list unless a test clears it.
        a.fehler = [this](const QString& t) { fehler << t; };
    }
    // Turns the detected index into the character. An undecided -1 falls back to ";" just as 0
    // does, so a header with a single column still gets a separator.
    static QString GetSep(int i) { return i == 1 ? QStringLiteral(",") : i == 2 ? QStringLiteral("\t") : QStringLiteral(";"); }

    // A folder beside the data folder with an empty address table.
    QString quellOrdner()
    {
        // A second folder lets a table be exported and imported again without the source rows
        // already standing in the target.
        const QString quelle = m_roots.path(QStringLiteral("quelle"));
        QDir().mkpath(quelle);
        db::Query anlegen;
        EXPECT_TRUE(CreateTabelle(anlegen, quelle, TTabelle::Adressen));
        return quelle;
    }

    // Every address of the data folder deleted.
    void leeren()
    {
        db::Query q;
        q.SetDatabaseName(m_dir);
        q.SQL().Add(QStringLiteral("DELETE FROM krdaten.db"));
        q.ExecSQL();
    }

    // An order of addresses over the file, read as the command reads it.
    ImportAuftrag dateiAuftrag(const QString& pfad)
    {
        // The record list stays empty and the file object is the source. It is shared, so copies
        // of the order read from the same object. The header is taken from the file itself, as no
        // text is at hand.
        ImportAuftrag a;
        a.datei = std::make_shared<CSVDatei>(pfad);
        verknuepfe(a, a.datei->ErsteZeile());
        return a;
    }

    // The rows of the table (in the data folder unless another is named),
    // each value as wert gives it (by default its text, "<null>" for NULL).
    QList<QStringList> zeilen(const QString& tabelle, const QStringList& spalten, const QString& ordner = {},
                              const std::function<QString(const db::Field&)>& wert = {})
    {
        // A query of its own, opened after the import, so what is compared is what the table holds
        // rather than the state of the import. Sorting by Nr gives the rows in the order in which
        // they were added.
        db::Query r;
        r.SetDatabaseName(ordner.isEmpty() ? m_dir : ordner);
        r.SQL().Add(QStringLiteral("SELECT * FROM %1 ORDER BY Nr").arg(tabelle));
        r.Open();
        QList<QStringList> out;
        for (r.First(); !r.Eof(); r.Next()) {
            QStringList z;
            for (const QString& s : spalten) {
                const db::Field& f = r.FieldByName(s);
                // NULL is tested first, so a given wert never sees a NULL field, and "<null>"
                // keeps it apart from a stored empty text.
                z << (f.IsNull() ? QStringLiteral("<null>") : wert ? wert(f) : f.AsString());
            }
            out << z;
        }
        return out;
    }

    TestRoots m_roots;
    QString m_dir;
    QStringList fehler;
};

TEST_F(CSVImportUTest, AddressConversionsAndTrailingSeparators)
{
    ImportAuftrag a = auftrag(TransferArt::Adressen,
                              QStringLiteral("Nachname;Vorname;Geburtstag;Namenstag;Kunde;Privat;Land;Firma;\r\n"
                                             "Müller;Anna;03.05.;24.06.;Wahr;1;D;;\r\n"
                                             "\"Meier; Sohn\";Bert;1.2.85;; true ;ja;Frankreich;;\r\n"
                                             ";;;;;;;ACME GmbH;\r\n"
                                             ";Niemand;;;;;;;\r\n"));
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    // Müller, Meier and the company without a name are taken. The last record has neither surname
    // nor company and is the one rejected.
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 3);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 1);
    const auto z = zeilen(QStringLiteral("krdaten.db"),
                          {QStringLiteral("Nachname"), QStringLiteral("Geburtstag"), QStringLiteral("GBS"),
                           QStringLiteral("GBSi"), QStringLiteral("Namenstag"), QStringLiteral("NTS"),
                           QStringLiteral("Kunde"), QStringLiteral("Privat"), QStringLiteral("Land"),
                           QStringLiteral("ERFUSER"), QStringLiteral("AENDUSER")});
    // GBSi is the number of the day in the year: 31 + 28 + 31 + 30 + 3 = 123 for 3 May. The name
    // day is stored with the year 2000, while NTS keeps just day and month. Land "D" is written
    // out as Deutschland.
    ASSERT_EQ(z.size(), 3);
    // A birthday without year is no key, but the regional conversion reads it as this year's.
    EXPECT_EQ(z[0], (QStringList{QStringLiteral("Müller"), QStringLiteral("03.05.2026"), QStringLiteral("03.05.2026"),
                                 QStringLiteral("123"), QStringLiteral("24.06.2000"), QStringLiteral("24.06."),
                                 QStringLiteral("True"), QStringLiteral("False"), QStringLiteral("Deutschland"),
                                 QStringLiteral("Importeur"), QStringLiteral("Importeur")}));
    EXPECT_EQ(z[1][0], QStringLiteral("Meier; Sohn"));        // a quoted separator stays in the value
    EXPECT_EQ(z[1][1], QStringLiteral("01.02.1985"));         // two-digit year completed
    // "Wahr", "ja" and "true" count as true, the last one even with blanks around it. The "1"
    // under Privat in the first record does not and is stored as False.
    EXPECT_EQ(z[1][6], QStringLiteral("True"));
    EXPECT_EQ(z[1][7], QStringLiteral("True"));
    EXPECT_EQ(z[1][8], QStringLiteral("Frankreich"));
    EXPECT_EQ(z[2][0], QStringLiteral("<null>"));             // a company alone is enough
    ASSERT_EQ(ImportFehlerListe.size(), 2);
    EXPECT_EQ(ImportFehlerListe[0],
              QStringLiteral("{* Abbruchart - Abbruchgrund  (Erste Zeile = Steuerdatensatz) *}"
                             "NACHNAME;VORNAME;GEBURTSTAG;NAMENSTAG;KUNDE;PRIVAT;LAND;FIRMA;"));
    EXPECT_EQ(ImportFehlerListe[1], QStringLiteral("{* Abbruch:  Automatisch - Grund:  Datenfeld NACHNAME nicht gesetzt "
                                                   "«Line:0001»*};Niemand;;;;;;;"));
    // The invalid birthday key was reported once (two slots are linked).
    EXPECT_EQ(fehler.size(), 1);
}

TEST_F(CSVImportUTest, StrayQuotesAreRejectedWithTheirLines)
{
    // A stray opening quote runs to the next quote; the record is broken
    // there (a letter follows), is rejected with its first line, and the
    // reading goes on with the line after it. A quoted field over three
    // lines is one value.
    ImportAuftrag a = auftrag(TransferArt::Adressen, QStringLiteral("Nachname;Ort\r\n"
                                                                     "\"Meier;Bonn\r\n"
                                                                     "Schulz;Köln\r\n"
                                                                     "\"Huber;Essen\r\n"
                                                                     "Lang;Ulm\r\n"
                                                                     "Kurz;\"Bad\r\n"
                                                                     "Neu\r\n"
                                                                     "Stadt\"\r\n"
                                                                     "Ost;\"Ring\r\nWest\"\r\n"
                                                                     "\"zu\"viel;Hof\r\n"));
    // The header counts as a record. Three of the others are broken and four are whole, two of
    // these running over several lines.
    ASSERT_EQ(a.zeilen.size(), 8);
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 4);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 3);
    EXPECT_EQ(zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nachname"), QStringLiteral("Ort")}),
              (QList<QStringList>{{"Schulz", "Köln"}, {"Lang", "Ulm"}, {"Kurz", "Bad\r\nNeu\r\nStadt"}, {"Ost", "Ring\r\nWest"}}));
    ASSERT_EQ(ImportFehlerListe.size(), 4);
    EXPECT_TRUE(ImportFehlerListe[1].endsWith(QStringLiteral("Anführungszeichen in Zeile 2 nicht geschlossen «Line:0001»*}Meier;Bonn")))
        << ImportFehlerListe[1].toStdString();
    EXPECT_TRUE(ImportFehlerListe[2].contains(QStringLiteral("Anführungszeichen in Zeile 4 nicht geschlossen")));
    EXPECT_TRUE(ImportFehlerListe[3].contains(QStringLiteral("Anführungszeichen in Zeile 11 nicht geschlossen")));
    EXPECT_TRUE(ImportSummaryText(ImportZaehler).endsWith(QStringLiteral("3   Datensätze wurden abgebrochen.")));

    // Past the bound (32 characters here) a record is too long, quoted or
    // not; it still ends where its quoting says. A quote not closed as a
    // field's end breaks its record, which keeps its first line.
    const qsizetype vorher = CSVMaxSatzZeichen;
    // The splitter reads the bound on each call, so the change works at once and is taken back
    // straight after.
    CSVMaxSatzZeichen = 32;
    QList<CSVSatzFehler> fehlerListe;
    QList<qsizetype> zeilenListe;
    const QStringList saetze = SplitCSVRecords(QStringLiteral("A;B\nkurz;\"zwei\nbis\"\nlang;\"eins\nzwei\ndrei\nvier\nfuenf\nsechs\nsieben\"\n"
                                                              "\n\"ueberlang\nmit;z\n"
                                                              "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\nende;v"),
                                               QStringLiteral(";"), 0, &fehlerListe, &zeilenListe);
    CSVMaxSatzZeichen = vorher;
    using F = CSVSatzFehler;
    // The unquoted record is cut to exactly 32 characters: "1;" to "9;" make 18, and
    // "10;11;12;13;14" makes the other 14. The quoted one that is too long keeps only its first
    // line, yet its remaining lines are skipped and do not turn into records.
    EXPECT_EQ(saetze, (QStringList{"A;B", "kurz;\"zwei\nbis\"", "lang;\"eins", "\"ueberlang", "mit;z",
                                   "1;2;3;4;5;6;7;8;9;10;11;12;13;14", "ende;v"})); // cut at the bound
    EXPECT_EQ(fehlerListe, (QList<F>{F::Keiner, F::Keiner, F::SatzZuLang, F::Anfuehrung, F::Keiner, F::SatzZuLang, F::Keiner}));
    EXPECT_EQ(zeilenListe, (QList<qsizetype>{1, 2, 4, 12, 13, 14, 15}));
}

TEST_F(CSVImportUTest, BlankLinesAreNoRecords)
{
    // Blank lines (at the end too) are neither imported nor rejected; a
    // rejected record after them names its own line.
    const QByteArray bytes = "Nachname;Ort\r\nA;x\r\n\r\n   \r\n\t\r\nB;y\r\n\"C;z\r\n\r\n\r\n";
    const QString pfad = m_roots.path(QStringLiteral("docs/leer.csv"));
    WriteTestFile(pfad, bytes);
    // The same bytes go once through the list of records and once through the file, which must
    // agree on the blank lines and on the reported line.
    for (const bool ausDatei : {false, true}) {
        SCOPED_TRACE(ausDatei);
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
        ImportAuftrag a = ausDatei ? dateiAuftrag(pfad) : auftrag(TransferArt::Adressen, DecodeImportText(bytes, false));
        // The second round meets the rows of the first, because the table is not emptied. Ignoring
        // the match adds the records again, so both rounds count two.
        a.frage = [](const QString&, int) { return DuplikatAntwort::Ignorieren; };
        ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
        EXPECT_EQ(ImportZaehler.Hinzugefuegt, 2);
        EXPECT_EQ(ImportZaehler.Abgebrochen, 1);
        ASSERT_EQ(ImportFehlerListe.size(), 2);
        EXPECT_TRUE(ImportFehlerListe[1].contains(QStringLiteral("Anführungszeichen in Zeile 7 nicht geschlossen")))
            << ImportFehlerListe[1].toStdString();
        if (ausDatei) {
            // The count takes in the header and the broken record: header, A, B and C.
            EXPECT_EQ(a.datei->Anzahl(QStringLiteral(";"), 0), 4);
        }
    }
}

TEST_F(CSVImportUTest, AQuotedMemoOfManyLinesIsOneRecordTakenOrRejectedWhole)
{
    // A memo of 28,000 lines in a file read in small pieces: within the
    // bound it is taken; past it (a small bound here) the record is
    // rejected whole, naming its lines. Either way the next record is read
    // after it, and no line of the memo becomes an address.
    QByteArray memo;
    // Each line holds a separator and doubled quotes. If the quoting were lost at the edge of a
    // read, the memo would fall apart into fields and records.
    for (int i = 0; i < 28000; ++i)
        memo += "Zeile " + QByteArray::number(i) + "; mit \"\"Zitat\"\" und etwas Text dazu\r\n";
    // The last line end is taken off so that the closing quote follows the text directly and the
    // expected memo has no extra line.
    memo.chop(2);
    ASSERT_GT(memo.size(), 1 << 20);
    const QString pfad = m_roots.path(QStringLiteral("docs/memo.csv"));
    WriteTestFile(pfad, "Nachname;Bemerk;Ort\r\nEins;\"" + memo + "\";Ulm\r\nZwei;kurz;Bonn\r\n");
    const qsizetype grenzeVorher = CSVMaxSatzZeichen;
    const qsizetype bytesVorher = CSVLeseBytes;
    // A memo of more than a mebibyte takes hundreds of reads of this size, so the open quote has
    // to survive from one read to the next.
    CSVLeseBytes = 4096;
    for (const qsizetype grenze : {grenzeVorher, qsizetype(100000)}) {
        SCOPED_TRACE(grenze);
        CSVMaxSatzZeichen = grenze;
        // Without this, the second round would find Zwei already in the table and run into the
        // question about duplicates.
        leeren();
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
        ImportAuftrag a = dateiAuftrag(pfad);
        ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
        const auto z = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nachname"), QStringLiteral("Ort")});
        if (grenze == grenzeVorher) {
            EXPECT_EQ(z, (QList<QStringList>{{"Eins", "Ulm"}, {"Zwei", "Bonn"}}));
            EXPECT_EQ(ImportZaehler.Abgebrochen, 0);
            const auto bemerk = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Bemerk")});
            // Doubled quotes are stored as single ones; the line ends and the separators inside
            // the memo stay as they are.
            EXPECT_EQ(bemerk[0][0], QString::fromUtf8(memo).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
        } else {
            EXPECT_EQ(z, (QList<QStringList>{{"Zwei", "Bonn"}}));
            EXPECT_EQ(ImportZaehler.Abgebrochen, 1);
            ASSERT_EQ(ImportFehlerListe.size(), 2);
            EXPECT_TRUE(ImportFehlerListe[1].contains(QStringLiteral("Datensatz in Zeile 2 bis 28001 länger als 100000 Zeichen")))
                << ImportFehlerListe[1].toStdString();
            // Only the first line of the record goes into the entry, without its quotes, so a huge
            // memo does not fill the list of rejections.
            EXPECT_TRUE(ImportFehlerListe[1].endsWith(QStringLiteral("*}Eins;Zeile 0; mit Zitat und etwas Text dazu")))
                << ImportFehlerListe[1].toStdString();
        }
    }
    // The part below needs the regular bound: its memo has 60,000 lines of 26 characters, about
    // 1.5 million, and would be rejected under the bound of 100,000. The small read size stays on
    // until the end.
    CSVMaxSatzZeichen = grenzeVorher;

    // The export writes a memo as one line; one longer than a mebibyte
    // comes back.
    const QString quelle = quellOrdner();
    db::Query q;
    q.SetDatabaseName(quelle);
    q.SetRequestLive(true);
    q.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db"));
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Lang"));
    const QString langerMemo = QStringLiteral("Eine Zeile der Bemerkung\r\n").repeated(60000);
    q.FieldByName(QStringLiteral("Bemerk")).SetAsString(langerMemo);
    q.Post();
    const TEintraege felder{{QStringLiteral("Nachname"), {}, QStringLiteral("Nachname"), true},
                            {QStringLiteral("Bemerk"), {}, QStringLiteral("Bemerk"), true}};
    QStringList exportZeilen;
    int count = 0;
    // No delimiter is given, so the memo goes out unquoted. That works because the cleaning has
    // removed separators and line ends from it.
    ASSERT_EQ(BuildCSVList(ExportRegeln::Adressen, q, felder, false, true, QStringLiteral(";"), QString(), exportZeilen, count),
              BuildErgebnis::Ok);
    ASSERT_GT(exportZeilen.at(1).size(), 1 << 20);
    WriteTestFile(pfad, ExportBytes(exportZeilen, ExportKodierung::Utf8MitBom));
    leeren();
    ImportAuftrag a = dateiAuftrag(pfad);
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 1);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 0);
    // The line ends of the memo became blanks in the export, so the comparison is with the cleaned
    // text and not with the original.
    EXPECT_EQ(zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Bemerk")}).value(0).value(0), CleanCSVValue(langerMemo));
    CSVLeseBytes = bytesVorher;
}

TEST_F(CSVImportUTest, ExportThenImportOfAThousandAddressesKeepsEveryValueTheExportKeeps)
{
    // Every column but the number, the stamps and the shadows (the import
    // makes those itself).
    const QSet<QString> ohne{"Nr", "ERFDAT", "ERFUSER", "AENDDAT", "AENDUSER", "GBS", "GBSi", "GBSSi", "NTS", "NTSi",
                             "HZS", "HZSi", "ETS", "ETSi", "DTS1", "DTS1i", "DTS2", "DTS2i", "DTS3", "DTS3i", "DTS4", "DTS4i"};
    TEintraege felder;
    QStringList spalten;
    for (const TSpalte& s : TabellenSpalten(TTabelle::Adressen))
        if (!ohne.contains(QLatin1String(s.Name))) {
            spalten << QLatin1String(s.Name);
            felder.push_back({spalten.last(), {}, spalten.last(), true});
        }
    const QString quelle = quellOrdner();
    db::Query q;
    q.SetDatabaseName(quelle);
    q.SetRequestLive(true);
    q.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nr"));
    q.Open();
    // The values are worked out from the row and column, so a mixed-up row or column shows. Dates
    // avoid invalid days: the leap years run from 1960 to 2016 in steps of four, and the other
    // days stop at 28. The name day keeps the year 2000, the year the import gives it, otherwise
    // the round trip could not return the same date.
    for (int i = 0; i < 1000; ++i) {
        q.Append();
        for (const QString& s : spalten) {
            db::Field& f = q.FieldByName(s);
            if (s == QLatin1String("Land")) {
                f.SetAsString(i % 2 ? QStringLiteral("Österreich") : QString());
            } else if (s == QLatin1String("AdrID")) {
                f.SetAsInteger(i + 1);
            } else if (f.DataType() == db::FieldType::Boolean) {
                // The length of the column name shifts the pattern, so Boolean columns with names
                // of different length are not alike in each row.
                f.SetAsBoolean((i + s.size()) % 3 == 0);
            } else if (f.DataType() == db::FieldType::Date || f.DataType() == db::FieldType::DateTime) {
                // 29 February (of a leap year; for the name day of 2000) every fourth row, every fifth row none.
                if (i % 5 != 4)
                    f.SetAsDate(i % 4 == 0 ? QDate(s == QLatin1String("Namenstag") ? 2000 : 1960 + 4 * (i % 15), 2, 29)
                                           : QDate(s == QLatin1String("Namenstag") ? 2000 : 1950 + i % 60, 1 + i % 12, 1 + i % 28));
            } else if (s == QLatin1String("Bemerk")) {
                // Holds what the cleaning has to deal with: line ends, both kinds of quotes, a
                // separator, the comment marks and a tab.
                f.SetAsString(QStringLiteral("Zeile %1\r\nmit \"Zitat\"; Komma, Apostroph's\r\n{*Marke*}\tTab").arg(i));
            } else {
                // The text starts with two letters of the column name and ends with the row
                // number, with an umlaut and the critical characters between them. It is cut to
                // the width of the field; a size of 0 means there is no width to respect.
                const QString w = QStringLiteral("%1Ä;\"'%2").arg(s.left(2)).arg(i);
                f.SetAsString(f.Size() > 0 ? w.left(f.Size()) : w);
            }
        }
        q.Post();
    }
    QStringList exportZeilen;
    int count = 0;
    ASSERT_EQ(BuildCSVList(ExportRegeln::Adressen, q, felder, false, true, QStringLiteral(";"), QStringLiteral("\""), exportZeilen, count),
              BuildErgebnis::Ok);
    const QString pfad = m_roots.path(QStringLiteral("docs/rundreise.csv"));
    WriteTestFile(pfad, ExportBytes(exportZeilen, ExportKodierung::Utf8MitBom));

    // Imported as the command imports it: from the file, columns linked by name.
    ImportAuftrag a;
    a.ordner = m_dir;
    a.datei = std::make_shared<CSVDatei>(pfad);
    const QString kopf = a.datei->ErsteZeile();
    a.einstellung.CSVSep = DetectCSVSep(kopf);
    a.einstellung.CSVBegrenzung = DetectCSVBegrenzung(kopf);
    ParseImportHeader(a.felder, kopf, QStringLiteral(";"), a.einstellung.CSVBegrenzung);
    for (TEintrag& e : a.felder) {
        e.Feld = e.Caption;
        e.Auswahl = true;
    }
    a.fehler = [this](const QString& t) { fehler << t; };
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 1000);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 0);
    // No question callback is set: the target table starts empty and the rows differ by their
    // number, so no duplicate is expected.
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();

    // The export's cleaning (no separator, delimiter or line end in a
    // value) is the only change.
    const auto bereinigt = [](const db::Field& f) {
        // Only texts are cleaned by the export. Dates, numbers and Booleans have to come back
        // exactly, so they are compared as they are.
        const bool text = f.DataType() == db::FieldType::String || f.DataType() == db::FieldType::Memo;
        return text ? CleanCSVValue(f.AsString()) : f.AsString();
    };
    const QList<QStringList> vorher = zeilen(QStringLiteral("krdaten.db"), spalten, quelle, bereinigt);
    const QList<QStringList> nachher = zeilen(QStringLiteral("krdaten.db"), spalten, m_dir, bereinigt);
    ASSERT_EQ(nachher.size(), vorher.size());
    // A fatal check stops at the first difference and names its row and column; a shifted column
    // would otherwise report thousands of them.
    for (qsizetype i = 0; i < vorher.size(); ++i)
        for (qsizetype k = 0; k < spalten.size(); ++k)
            ASSERT_EQ(nachher[i][k], vorher[i][k]) << "row " << i << ", " << spalten[k].toStdString();
    // The name day of 29 February with its shadows.
    const auto nt = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Namenstag"), QStringLiteral("NTS"), QStringLiteral("NTSi")});
    // Row 0 falls into the leap-day branch, so its name day is 29.02.2000. The day number is 59,
    // the number that 28 February has in a common year (31 + 28).
    EXPECT_EQ(nt[0], (QStringList{"29.02.2000", "29.02.", "59"}));
}

TEST_F(CSVImportUTest, AFileImportedInPiecesGivesTheListsResult)
{
    // Many batches and read pieces: records, quoted line ends and stray
    // quotes fall on their bounds.
    const QByteArray bytes = gemischteDatei(300);
    const QString pfad = m_roots.path(QStringLiteral("docs/gemischt.csv"));
    WriteTestFile(pfad, bytes);
    const qsizetype bytesVorher = CSVLeseBytes;
    // Sixteen bytes are less than many of the records, so most of them are put together from
    // several reads, while the batch of 7 set below moves the commits to other places.
    CSVLeseBytes = 16;
    for (const bool steuersatz : {false, true}) {
        SCOPED_TRACE(steuersatz);
        // Holds what one run leaves behind or tells its caller, so that the run from the list and
        // the run from the file can be compared member by member.
        struct Ergebnis {
            int hinzu, ersetzt, ab;
            QStringList fehlerListe;
            QList<QStringList> tabelle;
            QList<QPair<int, int>> fortschritt;
            QStringList fragen;
        };
        Ergebnis ergebnis[2];
        for (const bool ausDatei : {false, true}) {
            // Each of the four runs gets its own new table, so the record numbers and the
            // duplicates start out equal. The folder has to be changed before the order is made,
            // because the order copies it.
            m_dir = m_roots.path(QStringLiteral("daten-%1-%2").arg(steuersatz).arg(ausDatei));
            QDir().mkpath(m_dir);
            db::Query q;
            ASSERT_TRUE(CreateTabelle(q, m_dir, TTabelle::Adressen));
            ImportFehlerListe.clear();
            ImportFehlerKopf = false;
            Ergebnis& e = ergebnis[ausDatei];
            ImportAuftrag a = auftrag(TransferArt::Adressen, DecodeImportText(bytes, false));
            if (ausDatei) {
                // The order was built from the text to get its linked columns. Its records are now
                // dropped, so the file is the only source.
                a.zeilen.clear();
                a.datei = std::make_shared<CSVDatei>(pfad);
            }
            a.einstellung.UseSteuersatz = steuersatz;
            a.batch = 7;
            a.fortschritt = [&e](int total, int done) {
                e.fortschritt << qMakePair(total, done);
                return true;
            };
            a.frage = [&e](const QString& text, int) {
                e.fragen << text;
                // The answer depends only on how many questions came before: two times No, then
                // Yes. Both runs get the same answers as long as they ask in the same order, and
                // the texts are compared below to prove it.
                return e.fragen.size() % 3 ? DuplikatAntwort::Nein : DuplikatAntwort::Ja;
            };
            ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
            e.hinzu = ImportZaehler.Hinzugefuegt;
            e.ersetzt = ImportZaehler.Ersetzt;
            e.ab = ImportZaehler.Abgebrochen;
            e.fehlerListe = ImportFehlerListe;
            e.tabelle = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr"), QStringLiteral("Nachname"),
                                                              QStringLiteral("Vorname"), QStringLiteral("Ort")});
        }
        const Ergebnis& liste = ergebnis[0];
        const Ergebnis& datei = ergebnis[1];
        // These floors make sure the mixture really leads to added, replaced and rejected records.
        // Without them, two empty results would count as equal.
        EXPECT_GT(liste.hinzu, 50);
        EXPECT_GT(liste.ersetzt, 0);
        EXPECT_GT(liste.ab, 0);
        EXPECT_TRUE(liste.fehlerListe.join(u'\n').contains(QStringLiteral("Anführungszeichen in Zeile")));
        EXPECT_EQ(datei.hinzu, liste.hinzu);
        EXPECT_EQ(datei.ersetzt, liste.ersetzt);
        EXPECT_EQ(datei.ab, liste.ab);
        EXPECT_EQ(datei.fehlerListe, liste.fehlerListe); // reasons, file lines and the header entry
        EXPECT_EQ(datei.tabelle, liste.tabelle);
        // The total has to agree from the first call, so a run from the file must know its number
        // of records before it has read them all.
        EXPECT_EQ(datei.fortschritt, liste.fortschritt);
        EXPECT_EQ(datei.fragen, liste.fragen);
    }
    CSVLeseBytes = bytesVorher;
}

TEST_F(CSVImportUTest, TheSixDuplicateAnswers)
{
    // The second line already meets the record of the first within the same import. Ignoring the
    // match adds it anyway, so the cases below start with two equal records in the table.
    ImportAuftrag start = auftrag(TransferArt::Adressen, QStringLiteral("Nachname;Vorname;Ort\r\nKlein;Eva;Bonn\r\nKlein;Eva;Bonn\r\n"));
    start.frage = [](const QString&, int) { return DuplikatAntwort::Ignorieren; };
    ASSERT_EQ(ImportCSV(start), ImportEnde::Fertig);
    ASSERT_EQ(ImportZaehler.Hinzugefuegt, 2);

    // Answers in the order in which they are given, then the expected counts of added, replaced
    // and rejected records, then the start of the last rejection's reason where there is one. The
    // cases build on each other, since the table is not emptied between them.
    const struct {
        std::vector<DuplikatAntwort> antworten;
        int hinzu, ersetzt, ab;
        const char* grund;
    } faelle[] = {
        {{DuplikatAntwort::Ja}, 0, 1, 0, nullptr},
        {{DuplikatAntwort::Nein}, 0, 0, 1, "Abbruch:  Manuell - Grund:  Datensatz nicht ersetzen"},
        {{DuplikatAntwort::Geschlossen}, 0, 0, 1, "Abbruch:  Manuell - Grund:  Datensatz nicht ersetzen"},
        {{DuplikatAntwort::Wiederholen, DuplikatAntwort::Wiederholen}, 0, 0, 1,
         "Abbruch:  Automatisch - Grund:  Alle übereinstimmenden Datensätze wiederholt"},
        {{DuplikatAntwort::Ignorieren}, 1, 0, 0, nullptr},
        {{DuplikatAntwort::AlleNein}, 0, 0, 2,
         "Abbruch:  Automatisch - Grund:  Alle übereinstimmenden Datensätze nicht ersetzen"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.antworten.front()));
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
        // Two lines: the second sees the question only without "Alle Nein".
        ImportAuftrag a = auftrag(TransferArt::Adressen,
                                  QStringLiteral("Nachname;Vorname;Ort\r\nKlein;Eva;Bonn\r\n") +
                                      (f.antworten.front() == DuplikatAntwort::AlleNein ? QStringLiteral("Klein;Eva;Bonn\r\n") : QString()));
        std::size_t k = 0;
        QStringList fragen;
        a.frage = [&](const QString& text, int) {
            fragen << text;
            // When the answers run out the last one is repeated, so an unexpected further question
            // shows up in the count of questions instead of reading past the end.
            return f.antworten.at(std::min(k++, f.antworten.size() - 1));
        };
        // Earlier cases may have added rows, so only the difference can be checked.
        const int vorher = int(zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr")}).size());
        ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
        EXPECT_EQ(ImportZaehler.Hinzugefuegt, f.hinzu);
        EXPECT_EQ(ImportZaehler.Ersetzt, f.ersetzt);
        EXPECT_EQ(ImportZaehler.Abgebrochen, f.ab);
        EXPECT_EQ(int(zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr")}).size()), vorher + f.hinzu);
        if (f.grund)
            EXPECT_TRUE(ImportFehlerListe.last().startsWith(QStringLiteral("{* ") + QString::fromUtf8(f.grund) + QStringLiteral(" «Line:")))
                << ImportFehlerListe.last().toStdString();
        ASSERT_FALSE(fragen.isEmpty());
        EXPECT_TRUE(fragen.first().startsWith(QStringLiteral("Der Datensatz  KLEIN EVA  existiert bereits.\rEs wurden ")))
            << fragen.first().toStdString();
        // Repeating moves on to the next matching record. There are two at that point, so two
        // questions come, and the record is then rejected because no match is left. "Alle Nein"
        // asks once and settles the second line without a question.
        EXPECT_EQ(fragen.size(), f.antworten.front() == DuplikatAntwort::Wiederholen ? 2 : 1);
    }
}

TEST_F(CSVImportUTest, ARecordReplacedInTheImportMatchesByItsNewKeys)
{
    ImportAuftrag a = auftrag(TransferArt::Adressen, QStringLiteral("Nachname;Vorname;Geburtstag\r\nKlein;Eva;01.01.1980\r\n"));
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    // The first line (no birthday to compare) replaces the record and, with
    // the fields cleared first, takes its birthday away: the second line's
    // birthday no longer matches it, the third line (again without) does.
    Optionen.ClearFields = true;
    ImportAuftrag b = auftrag(TransferArt::Adressen,
                              QStringLiteral("Nachname;Vorname;Geburtstag\r\nKlein;Eva;\r\nKlein;Eva;01.01.1980\r\nKlein;Eva;\r\n"));
    // The number handed to the callback is the Nr of the record in question, so the order of the
    // matches can be checked against the table.
    QList<int> gefragt;
    b.frage = [&](const QString&, int nr) {
        gefragt << nr;
        return DuplikatAntwort::Ja;
    };
    ASSERT_EQ(ImportCSV(b), ImportEnde::Fertig);
    // The option is global and is put back before the checks.
    Optionen.ClearFields = false;
    EXPECT_EQ(ImportZaehler.Ersetzt, 2);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 1);
    // Both questions were about the first record; the added one has the birthday.
    EXPECT_EQ(gefragt.size(), 2);
    const auto z = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr"), QStringLiteral("Geburtstag")});
    ASSERT_EQ(z.size(), 2);
    // The third line compares only the names and so matches both rows, but the question is about
    // the first. Its replacement leaves the added record and its birthday alone.
    EXPECT_EQ(gefragt, (QList<int>{z[0][0].toInt(), z[0][0].toInt()}));
    EXPECT_EQ(z[0][1], QStringLiteral("<null>"));
    EXPECT_EQ(z[1][1], QStringLiteral("01.01.1980"));
}

TEST_F(CSVImportUTest, KeysFirstComparedLateFindTheRecordsOfTheRunningBatch)
{
    // The second line compares without the birthday: its keys are read from
    // the table then, with the first line's record not committed yet.
    ImportAuftrag a = auftrag(TransferArt::Adressen,
                              QStringLiteral("Nachname;Vorname;Geburtstag\r\nKlein;Eva;01.01.1980\r\nKlein;Eva;\r\nKlein;Eva;\r\n"));
    QList<int> gefragt;
    QString letzteFrage;
    a.frage = [&](const QString& text, int nr) {
        gefragt << nr;
        letzteFrage = text;
        // The first question comes for the second line, which is then added in spite of the match.
        // The next one comes for the third line, which is rejected.
        return gefragt.size() == 1 ? DuplikatAntwort::Ignorieren : DuplikatAntwort::Nein;
    };
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 2);
    const auto z = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr")});
    ASSERT_EQ(z.size(), 2);
    // The third line sees both, the one added by the second line too.
    EXPECT_EQ(gefragt, (QList<int>{z[0][0].toInt(), z[0][0].toInt()}));
    // The second of the two found records was added by this import and not yet known when the keys
    // were read, so additions have to be entered in those keys as well.
    EXPECT_TRUE(letzteFrage.contains(QStringLiteral("Es wurden 2 Datensätze gefunden"))) << letzteFrage.toStdString();
    EXPECT_EQ(ImportZaehler.Abgebrochen, 1);
}

TEST_F(CSVImportUTest, EmptyKeyMatchesNullAndOverwriteStamps)
{
    ImportAuftrag a = auftrag(TransferArt::Adressen, QStringLiteral("Nachname;Vorname;AENDDAT\r\nOhne;;\r\n"));
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    // A day later, so a stamp set by the second import would differ from the first one and from
    // the date in the file.
    win::SetFakeNow(QDateTime(kHeute.addDays(1), QTime(9, 0)));
    ImportAuftrag b = auftrag(TransferArt::Adressen, QStringLiteral("Nachname;Vorname;AENDDAT\r\nOhne;;\r\nOhne;;15.03.2003\r\n"));
    b.frage = [](const QString&, int) { return DuplikatAntwort::Ja; };
    // The first line replaces the record without a date of its own, and the second replaces it
    // again with one. The value checked below is thus the outcome of the second replacement.
    ASSERT_EQ(ImportCSV(b), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Ersetzt, 2); // the empty first name matched the stored NULL
    const auto z = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("AENDDAT")});
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0][0], QStringLiteral("15.03.2003")); // the file's own change date from 2000 on stays
}

TEST_F(CSVImportUTest, AppointmentIdMatchesAndWriteErrors)
{
    // Two good records, one whose AlarmInt is no number and so fails when it is written, and two
    // without the required TerminArt. The last two are turned away without a message box, so only
    // the write error reaches fehler.
    ImportAuftrag a = auftrag(TransferArt::Termine,
                              QStringLiteral("TerminArt;TerminDat;Startzeit;TerminID;AlarmInt\r\n"
                                             "Arzt;05.04.2026;08:05;T1;\r\n"
                                             "Zahnarzt;06.04.2026;;T2;15\r\n"
                                             "Kaputt;07.04.2026;;T3;viel\r\n"
                                             ";08.04.2026;;;\r\n"
                                             ";;;;\r\n"));
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 2);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 3); // write error, two without TerminArt (all keys empty: no 7630)
    ASSERT_EQ(fehler.size(), 1);
    EXPECT_EQ(fehler[0], QStringLiteral("Fehlercode <7620>: Fehler beim Schreiben der Daten."));
    EXPECT_TRUE(ImportFehlerListe.last().contains(QStringLiteral("Datenfeld TERMINART nicht gesetzt.")) ||
                ImportFehlerListe.last().contains(QStringLiteral(" nicht gesetzt.")));
    const auto z = zeilen(QStringLiteral("mvtermin.db"), {QStringLiteral("TerminArt"), QStringLiteral("TDS"),
                                                          QStringLiteral("SZS"), QStringLiteral("TSerienNr")});
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z[0][1], QStringLiteral("05.04.2026"));
    EXPECT_EQ(z[0][2], QStringLiteral("08:05"));

    // ID matches: none appends, one overwrites without a question, two reject.
    ImportAuftrag b = auftrag(TransferArt::Termine, QStringLiteral("TerminArt;TerminID\r\nNeu;T9\r\nGeändert;T1\r\n"));
    b.frage = [](const QString&, int) -> DuplikatAntwort { ADD_FAILURE() << "no question in ID mode"; return DuplikatAntwort::Nein; };
    ASSERT_EQ(ImportCSV(b), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 1);
    EXPECT_EQ(ImportZaehler.Ersetzt, 1);
    // The second T9 is put in by SQL because the import itself would overwrite the existing one.
    // With two records of the same ID there is no telling which one is meant, so the incoming
    // record is rejected.
    db::Database::ForFolder(m_dir)->ExecSQL(QStringLiteral("INSERT INTO mvtermin.db (TerminArt, TerminID) VALUES (\"Zweiter\", \"T9\")"));
    ImportAuftrag d = auftrag(TransferArt::Termine, QStringLiteral("TerminArt;TerminID\r\nDrei;T9\r\n"));
    ImportCSV(d);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 1);
    EXPECT_TRUE(ImportFehlerListe.last().contains(QStringLiteral("\"T9\" mehrfach vorhanden. Eine Zuordnung ist nicht möglich.")));
}

TEST_F(CSVImportUTest, CancelKeepsExactlyTheCountedRecords)
{
    QString text = QStringLiteral("Nachname;Vorname\r\n");
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("Name%1;V\r\n").arg(i);
    ImportAuftrag a = auftrag(TransferArt::Adressen, text);
    a.batch = 7;
    // With batches of 7, the cancel comes in the middle of the third one. The six records written
    // since the last commit are kept and not rolled back, which is why 20 remain and not 14.
    a.fortschritt = [](int, int done) { return done <= 20; };
    EXPECT_EQ(ImportCSV(a), ImportEnde::Abgebrochen);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 20);
    EXPECT_EQ(zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr")}).size(), 20);
}

TEST_F(CSVImportUTest, AKillLeavesOnlyCommittedBatches)
{
    QString text = QStringLiteral("Nachname;Vorname;Geburtstag\r\n");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Name%1;V;01.02.1990\r\n").arg(i);
    // Made before the fork into the child process, so the child spends its time on the import
    // alone.
    const ImportAuftrag vorlage = auftrag(TransferArt::Adressen, text);
    EXPECT_EXIT(
        {
            ImportAuftrag a = vorlage;
            a.batch = 6;
            a.fortschritt = [&](int, int done) {
                // 22 lies in the fourth batch of six. _Exit ends the process without destructors
                // or clean-up, so the open transaction is left as a crash would leave it.
                if (done == 3 * 6 + 4)
                    std::_Exit(7); // dies in the middle of the fourth batch
                return true;
            };
            ImportCSV(a);
        },
        ::testing::ExitedWithCode(7), "");
    const auto z = zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr"), QStringLiteral("GBS"),
                                                         QStringLiteral("ERFDAT"), QStringLiteral("AENDDAT")});
    // Three full batches of six were committed; the records of the fourth are gone although they
    // had been written.
    ASSERT_EQ(z.size(), 18);
    // The committed rows are complete, with the birthday's shadow and both stamps. Nothing about
    // them waits for the end of the import, which this one never reached.
    for (const QStringList& r : z) {
        EXPECT_EQ(r[1], QStringLiteral("01.02.1990"));
        EXPECT_NE(r[2], QStringLiteral("<null>"));
        EXPECT_NE(r[3], QStringLiteral("<null>"));
    }
}

TEST_F(CSVImportUTest, ALargeImportBuildsTheIndexesAtItsEndAndAfterAKill)
{
    QString text = QStringLiteral("Nachname;Vorname;Ort;Geburtstag\r\n");
    for (int i = 0; i < 2400; ++i)
        text += QStringLiteral("Name%1;V;Ort%2;01.02.1990\r\n").arg(i).arg(i % 7);
    const QString datei = QStringLiteral("krdaten.db");
    // Asks for the kinds of index the address table uses: on a shadow column, on the upper-case
    // place, for sorting by name and for the text search.
    const auto indiziert = [&] {
        auto database = db::Database::ForFolder(m_dir);
        return database->HasIndex(datei, QStringLiteral("GBSi")) && database->HasIndex(datei, QStringLiteral("Ort"), true)
               && database->HasOrderIndex(datei, QStringLiteral("Nachname")) && database->HasTextIndex(datei);
    };
    // The same rows with and without the indexes.
    const auto orte = [&] {
        // Runs one search without and one with the indexes and demands the same count, so an
        // incomplete index in use would show. The loop ends on true, which leaves the indexes
        // switched on for the steps that follow.
        QList<int> n;
        for (bool mit : {false, true}) {
            db::SetIndexesUsed(mit);
            db::Query q;
            q.SetDatabaseName(m_dir);
            q.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Ort) LIKE 'ORT3%' OR Nachname LIKE '%me1%'"));
            q.Open();
            n << q.RecordCount();
        }
        EXPECT_EQ(n[0], n[1]);
        return n[1];
    };
    // Works out the expected count without the database. Ort runs from Ort0 to Ort6, so 'ORT3%'
    // fits the rows with a remainder of 3, and '%me1%' fits the names whose number starts with 1.
    // A row that meets both conditions counts once.
    const auto erwartet = [](int zeilen) {
        int n = 0;
        for (int i = 0; i < zeilen; ++i)
            n += i % 7 == 3 || QString::number(i).startsWith(u'1');
        return n;
    };
    // A new table has its indexes from the start. Without this check, the later ones could not
    // tell kept or rebuilt indexes from ones that were never there.
    ASSERT_TRUE(indiziert());

    ImportAuftrag a = auftrag(TransferArt::Adressen, text);
    a.batch = 500;
    // The cancel falls after four batches of 500 and 100 records of the fifth. The indexes have to
    // be complete after a cancelled import as well, not just after a finished one.
    a.fortschritt = [](int, int done) { return done <= 2100; };
    EXPECT_EQ(ImportCSV(a), ImportEnde::Abgebrochen);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 2100);
    EXPECT_EQ(zeilen(datei, {QStringLiteral("Nr")}).size(), 2100);
    EXPECT_TRUE(indiziert());
    EXPECT_EQ(orte(), erwartet(2100));

    // A kill in the middle leaves the committed batches; the next start makes the indexes.
    EXPECT_EXIT(
        {
            ImportAuftrag b = auftrag(TransferArt::Adressen, text);
            b.batch = 500;
            b.frage = [](const QString&, int) { return DuplikatAntwort::Ignorieren; };
            b.fortschritt = [&](int, int done) {
                // Record 1510 is in the fourth batch, so three batches, 1500 records, are
                // committed when the process ends.
                if (done == 3 * 500 + 10)
                    std::_Exit(7);
                return true;
            };
            ImportCSV(b);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(zeilen(datei, {QStringLiteral("Nr")}).size(), 2100 + 1500);
    // The text index lacks the new rows: it is known to be incomplete and not used.
    EXPECT_FALSE(db::Database::ForFolder(m_dir)->HasTextIndex(datei));
    // The search still finds the right rows while the text index is missing. The second import
    // repeated the names from 0 to 1499, so their matches are added to those of the first 2100
    // rows.
    EXPECT_EQ(orte(), erwartet(2100) + erwartet(1500));
    // This is the step that repairs the table after the kill. It builds the indexes from the rows
    // present, and the row count of 3600 stays as it was.
    EXPECT_TRUE(CreateAdressIndizes(m_dir));
    EXPECT_TRUE(indiziert());
    EXPECT_EQ(orte(), erwartet(2100) + erwartet(1500));
    EXPECT_EQ(zeilen(datei, {QStringLiteral("Nr")}).size(), 3600);
}

#ifdef Q_OS_UNIX
// Another program holds the table (exclusively, as its rebuild does): the
// import stops with the box of a
// table held elsewhere (as the exclusive opening shows it), not with a
// read error, and the table keeps its rows.
TEST_F(CSVImportUTest, ATableHeldByAnotherProgramIsNamedAsHeld)
{
    const struct {
        TransferArt art;
        const char* tabelle;
        const char* text;
        const char* name;
    } faelle[] = {
        {TransferArt::Adressen, "krdaten.db", "Nachname;Ort\r\nMeier;Bonn\r\n", "Die Datenbank kann"},
        {TransferArt::Termine, "mvtermin.db", "TerminArt;TerminDat\r\nZahnarzt;01.02.2026\r\n", "Die Termin-Datenbank kann"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tabelle);
        // The list gathers the messages of both cases, and exactly one is expected for each.
        fehler.clear();
        // Counted before the other process takes hold of the table and again after it has let go,
        // because the table cannot be relied on to be readable in between.
        const qsizetype vorher = zeilen(QLatin1String(f.tabelle), {QStringLiteral("Nr")}).size();
        {
            // The hold lasts as long as this object, so the inner block ends it before the rows
            // are counted again.
            AndererProzess anderer(m_dir, QLatin1String(f.tabelle), true);
            // Without a real hold the import would simply succeed, and the checks below would
            // point to the wrong cause.
            ASSERT_TRUE(anderer.holds());
            ImportAuftrag a = auftrag(f.art, QString::fromUtf8(f.text));
            EXPECT_EQ(ImportCSV(a), ImportEnde::Fehler);
        }
        ASSERT_EQ(fehler.size(), 1);
        EXPECT_TRUE(fehler[0].startsWith(QLatin1String(f.name))) << fehler[0].toStdString();
        EXPECT_TRUE(fehler[0].contains(QStringLiteral("nicht im Exklusive-Modus geöffnet werden"))) << fehler[0].toStdString();
        EXPECT_EQ(zeilen(QLatin1String(f.tabelle), {QStringLiteral("Nr")}).size(), vorher);
    }
}
#endif

#ifdef Q_OS_UNIX
// An import in a process whose files may not grow past a limit (as on a
// disk that fills up): the batch whose commit fails is rolled back, the
// summary counts only the addresses the table holds, and the box names a
// write error.
TEST_F(CSVImportUTest, FullDiskCountsOnlyCommittedAddresses)
{
    QString text = QStringLiteral("Nachname;Vorname;Ort;Bemerk\r\n");
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Nachname %1;Vorname %2;Ort %3;%4\r\n").arg(i).arg(i * 7).arg(i % 50).arg(
            QStringLiteral("Bemerkung %1 ").arg(i).repeated(6));
    // The limit is set from the size of the empty table file plus 256 KiB. That leaves room for
    // some batches but not for 3000 addresses with their memos, however large an empty table is.
    const qint64 leer = QFileInfo(db::Database::ForFolder(m_dir)->TableFilePath(QStringLiteral("krdaten.db"))).size();
    // The counters and messages change in the limited process and do not reach this one, so they
    // are returned as one text: result, count of added records, messages. The messages are joined
    // with "|" to keep ";" free for the three parts.
    const QByteArray antwort = MitDateigroessenGrenze(leer + 256 * 1024, [&] {
        ImportAuftrag a = auftrag(TransferArt::Adressen, text);
        a.batch = 500;
        const ImportEnde ende = ImportCSV(a);
        return QByteArray::number(int(ende)) + ';' + QByteArray::number(ImportZaehler.Hinzugefuegt) + ';'
               + fehler.join(u'|').toUtf8();
    });
    const QStringList teile = QString::fromUtf8(antwort).split(u';');
    ASSERT_EQ(teile.size(), 3) << antwort.toStdString();
    EXPECT_EQ(teile[0].toInt(), int(ImportEnde::Fehler)) << "the limit stops the import";
    const int gezaehlt = teile[1].toInt();
    const int gespeichert = int(zeilen(QStringLiteral("krdaten.db"), {QStringLiteral("Nr")}).size());
    // The records of the batch that failed were counted while they were written. Their count has
    // to be taken back with the rollback, or the summary would promise addresses that the table
    // does not hold.
    EXPECT_EQ(gezaehlt, gespeichert);
    // Some rows must be there and some must be missing; otherwise the limit struck before the
    // first commit or not at all, and the equality above would prove little.
    EXPECT_GT(gespeichert, 0);
    EXPECT_LT(gespeichert, 3000);
    EXPECT_TRUE(teile[2].contains(QLatin1String("Fehlercode <16920>"))) << teile[2].toStdString();
    EXPECT_FALSE(teile[2].contains(QLatin1String("16910"))) << teile[2].toStdString();
}
#endif

} // namespace
