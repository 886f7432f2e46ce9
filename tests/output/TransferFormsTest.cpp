/*
 * Tests the field dialogs of the CSV export and import, the list of rejected records, and the
 * whole way from a table through CSV text into a second table. The choices live in globals:
 * BBOkClick writes them to AdresseExportFelder and CSVExport, or to AdresseImportFelder and
 * CSVImport. The tests call FormShow themselves, and only after Art, Format and the columns are
 * set, because it fills the lists from them. Answers for message boxes and file dialogs are queued
 * in m_dialogs before the handler that needs them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>

#include "core/DaMoKR.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "output/CSVExportU.h"
#include "output/CSVImportU.h"
#include "output/DatenExport.h"
#include "output/ExportForm.h"
#include "output/ImportFehlerForm.h"
#include "output/ImportForm.h"
#include "output/TransferArten.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

class TransferFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        SetFelderDefault(FelderListe);
        SetTerminFelderDefault();
        ProgPath = m_roots.path(QStringLiteral("docs"));
        // The rejected list is global and would carry records from one test into the next. Its
        // entry 0 is the header, followed by the records, so the indexes checked below count on an
        // empty start.
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
        m_dialogs.install();
    }

    // Turns a list into strings that can be compared in one go: a checked item gets a "+" at the
    // end, so order, text and check mark are tested together.
    static QStringList texte(const QListWidget* l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
        return t;
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
};

TEST_F(TransferFormsTest, ExportDialogSortsAppliesSchemasAndStores)
{
    // Captions and field names differ on purpose, Telefon against PTel, so the test can tell
    // whether the field stays with its caption when the list is sorted and moved. FormShow sorts
    // by caption, and Telefon stays unchecked.
    AdresseExportFelder = {{QStringLiteral("Ort"), {}, QStringLiteral("Ort"), true},
                           {QStringLiteral("Telefon"), {}, QStringLiteral("PTel"), false},
                           {QStringLiteral("Name"), {}, QStringLiteral("Nachname"), true}};
    CSVExport.UseSteuersatz = true;
    TExportF f;
    f.Art = TransferArt::Adressen;
    f.Format = kTextformat;
    f.FormShow();
    EXPECT_EQ(texte(f.CheckListBoxFelder), (QStringList{QStringLiteral("Name+"), QStringLiteral("Ort+"), QStringLiteral("Telefon")}));
    EXPECT_EQ(ComboItems(*f.CBTrenner), (QStringList{QStringLiteral("<;>"), QStringLiteral("<,>")}));
    EXPECT_TRUE(f.ChBoxSteuersatz->isChecked());

    // A schema line names a caption exactly: "telefon" matches nothing, mark 2 unchecks.
    const QString datei = m_roots.path(QStringLiteral("docs/s.esd"));
    ASSERT_TRUE(SchreibeTextZeilen(datei, {ExportSchemaKopf(TransferArt::Adressen), QStringLiteral("telefon=1"),
                                           QStringLiteral("Telefon=1"), QStringLiteral("Ort=2")}));
    m_dialogs.answerText(datei);
    f.BBOpenESDClick();
    // The captions named in the schema come first, in the order of the file, and the rest follow
    // with the check they had. Name is not in the file, so it ends up last and still checked.
    EXPECT_EQ(texte(f.CheckListBoxFelder), (QStringList{QStringLiteral("Telefon+"), QStringLiteral("Ort"), QStringLiteral("Name+")}));

    // The same file in the appointment dialog only informs.
    TExportF t;
    t.Art = TransferArt::Termine;
    TerminExportFelder = {{QStringLiteral("Termin"), {}, QStringLiteral("TerminArt"), true}};
    t.FormShow();
    // One handler opens two dialogs here: the text answers the file dialog and the Ok closes the
    // message that follows.
    m_dialogs.answerText(datei).answer(ui::mrOk);
    t.BBOpenESDClick();
    EXPECT_TRUE(m_dialogs.asked().back().text.endsWith(QStringLiteral(" kann nur für den Adressenexport verwendet werden.")));

    // Moves keep the check with the item; Weiter stores order, fields and choices.
    f.CheckListBoxFelder->setCurrentRow(0);
    // Row 0 is Telefon, so one step down gives Ort, Telefon, Name. That is why entry 1 is checked
    // below for caption, field and mark; index 1 in CBTrenner is the comma and is stored as CSVSep
    // 1.
    f.BBDownClick();
    f.CBTrenner->setCurrentIndex(1);
    f.BBOkClick();
    ASSERT_EQ(AdresseExportFelder.size(), 3u);
    EXPECT_EQ(AdresseExportFelder[1].Caption, QStringLiteral("Telefon"));
    EXPECT_EQ(AdresseExportFelder[1].Feld, QStringLiteral("PTel"));
    EXPECT_TRUE(AdresseExportFelder[1].Auswahl);
    EXPECT_EQ(CSVExport.CSVSep, 1);
    EXPECT_TRUE(CSVExport.OK);

    // The spreadsheet format fixes Tab and no delimiter.
    TExportF x;
    x.Format = kExcelFormat;
    x.FormShow();
    EXPECT_EQ(x.CBTrenner->currentText(), QStringLiteral("<Tab>"));
    EXPECT_FALSE(x.CBTrenner->isEnabled());
    EXPECT_FALSE(x.CBTextBegrenzung->isEnabled());

    // The values fit one column for 22 fields, rounded up: 44 fields fill two columns exactly, and
    // the 45th needs a third.
    EXPECT_EQ(FeldSpalten(22), 1);
    EXPECT_EQ(FeldSpalten(44), 2);
    EXPECT_EQ(FeldSpalten(45), 3);
}

TEST_F(TransferFormsTest, LinkDialogAutoLinksAndSchemasRoundTrip)
{
    // One entry for each of the four columns passed to SetSpalten, as BBOkClick stores a link
    // under its column's index.
    AdresseImportFelder.assign(4, {});
    TImportF f;
    f.Art = TransferArt::Adressen;
    f.AnzahlDatensaetze = 1;
    f.TitelText = QStringLiteral("T");
    // "Ort" by field name, the caption of Nachname, a name with "=" and "{", and an empty one.
    const QString captionNachname = FeldNameToCaption(QStringLiteral("Nachname"));
    f.SetSpalten({QStringLiteral("ort"), captionNachname, QStringLiteral("a=b{c}"), QString()});
    f.FormShow();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("T   (1 Importdatensatz)"));
    EXPECT_FALSE(f.BBOk->isEnabled());
    // The number in front counts columns from 0, so the fourth one reads 003 and can be told apart
    // even with an empty name.
    EXPECT_EQ(f.ListBoxImp->item(3)->text(), QStringLiteral("<003>   "));
    // Matching by field name ignores case, so "ort" is linked. The second column holds the caption
    // of Nachname and counts here only if that caption equals the field name; if not,
    // AutoLinkCaptions links it next, and the total is 2 either way.
    EXPECT_EQ(f.AutoLinkNamen(), captionNachname.compare(QStringLiteral("Nachname"), Qt::CaseInsensitive) == 0 ? 2 : 1);
    f.AutoLinkCaptions();
    ASSERT_EQ(f.ListBoxVkn->count(), 2);
    // Link the odd name by hand to Vorname.
    f.ListBoxImp->setCurrentRow(0);
    // Linked columns leave the left list, so row 0 is now the odd name, column 2. The spaces and
    // the brace in the search text pin the match to the whole field name, not just to an entry
    // that contains Vorname.
    for (int i = 0; i < f.ListBoxDB->count(); ++i)
        if (f.ListBoxDB->item(i)->text().contains(QStringLiteral("   Vorname  {")))
            f.ListBoxDB->setCurrentRow(i);
    f.BBVknClick();
    ASSERT_EQ(f.ListBoxVkn->count(), 3);

    const QString datei = m_roots.path(QStringLiteral("docs/s.isd"));
    m_dialogs.answerText(datei).answer(ui::mrOk);
    f.BBSaveClick();
    // Ticking the box raises the number of records in the title from 1 to 2, which also switches
    // it to the plural.
    f.ChBoxUseSteuersatz->setChecked(true);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("T   (2 Importdatensätze)"));
    f.BBOkClick();
    EXPECT_TRUE(CSVImport.Ok);
    EXPECT_TRUE(CSVImport.UseSteuersatz);
    EXPECT_EQ(AdresseImportFelder[2].Feld, QStringLiteral("Vorname"));
    EXPECT_EQ(AdresseImportFelder[2].Caption, QStringLiteral("a=b{c}"));
    EXPECT_EQ(AdresseImportFelder[1].Feld, QStringLiteral("Nachname"));
    EXPECT_FALSE(AdresseImportFelder[3].Auswahl);

    // The schema links the same pairs in a fresh dialog.
    TImportF g;
    g.Art = TransferArt::Adressen;
    g.SetSpalten({QStringLiteral("ort"), captionNachname, QStringLiteral("a=b{c}"), QString()});
    g.FormShow();
    m_dialogs.answerText(datei);
    g.BBOpenClick();
    // The odd name contains "=" and "{", so equal lists show that the schema file can hold a
    // column name with such characters and read it back.
    EXPECT_EQ(texte(g.ListBoxVkn), texte(f.ListBoxVkn));

    // A file that is no schema is named as it is.
    const QString fremd = m_roots.path(QStringLiteral("docs/Kunden.isd"));
    ASSERT_TRUE(SchreibeTextZeilen(fremd, {QStringLiteral("kein Schema")}));
    m_dialogs.answerText(fremd).answer(ui::mrOk);
    g.BBOpenClick();
    EXPECT_EQ(m_dialogs.asked().back().text,
              QStringLiteral("Die Datei ") + QDir::toNativeSeparators(fremd) + QStringLiteral("\rist keine gültige Import-Schemadatei."));
}

TEST_F(TransferFormsTest, LinkDialogNeedsTheRequiredField)
{
    TImportF f;
    f.Art = TransferArt::Termine;
    f.SetSpalten({QStringLiteral("Bemerkung")});
    f.FormShow();
    m_dialogs.answer(ui::mrOk);
    // The handler is called directly, so the check for the required field is tested whether or not
    // the button is enabled.
    f.BBOkClick();
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Mindestens das Datenbankfeld TERMINART\r")));
    EXPECT_FALSE(TerminCSVImport.Ok);
}

TEST_F(TransferFormsTest, RejectedListShowsRemovesAndSaves)
{
    LogImportAbbruch(QStringLiteral("Abbruch:  Automatisch - Grund:  Datenfeld NACHNAME nicht gesetzt"), 1,
                     QStringLiteral("Name,Ort"), QStringLiteral(",Bonn"));
    LogImportAbbruch(QStringLiteral("Abbruch:  Manuell - Grund:  Datensatz nicht ersetzen"), 1,
                     QStringLiteral("Name,Ort"), QStringLiteral("\"Meier\",Köln"));
    TImportFehlerF f;
    f.Fill();
    EXPECT_EQ(f.StatusText(0), QStringLiteral(" 2 Abgebrochene Datensätze"));
    EXPECT_EQ(f.StatusText(1), QStringLiteral(" Kein Datensatz markiert"));
    f.MarkEntry(0);
    EXPECT_EQ(f.StatusText(1), QStringLiteral(" Steuerdatensatz markiert"));
    EXPECT_FALSE(f.BBEdit->isEnabled());
    // Entry 0 is the header, so entry 2 is the second record. The header is left out of the count
    // as well: three entries, but two rejected records.
    f.MarkEntry(2);
    EXPECT_EQ(f.StatusText(1), QStringLiteral(" 2. Datensatz markiert"));
    EXPECT_TRUE(f.BBClear->isEnabled());
    f.BBClearClick();
    EXPECT_EQ(f.StatusText(0), QStringLiteral(" 1 Abgebrochener Datensatz"));
    EXPECT_FALSE(f.RichEdit1->toPlainText().contains(QStringLiteral("Meier")));

    // Saving writes the removed entry too, without prefixes, in Windows-1252.
    const QString datei = m_roots.path(QStringLiteral("docs/abbruch.csv"));
    m_dialogs.answerText(datei).answer(ui::mrOk);
    f.BBSaveClick();
    // Commas became semicolons, the quotes around Meier are gone and the header is in capitals. A
    // hex escape runs on while hex digits follow: \xF6 ends here only because "l" is none, so a
    // letter from a to f after it would need a split literal.
    EXPECT_EQ(ReadTestFile(datei), QByteArray("NAME;ORT\r\n;Bonn\r\nMeier;K\xF6ln\r\n"));
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QDir::toNativeSeparators(datei)
                                                         + QStringLiteral("\rwurde erfolgreich erstellt.")));
    // In memory the record keeps its reason and a line number padded to four digits in front of
    // the data; the saved file has the data alone. toLatin1 makes each angle quote one byte, AB
    // and BB.
    EXPECT_EQ(ImportFehlerListe[1].toLatin1(),
              QByteArray("{* Abbruch:  Automatisch - Grund:  Datenfeld NACHNAME nicht gesetzt \xABLine:0001\xBB*};Bonn"));
}

TEST_F(TransferFormsTest, ExportNamesItsFileAsItIs)
{
    DBPath = m_roots.dataDir();
    QDir().mkpath(DBPath);
    BuildDatumsFeldListe();
    TKRDB krdb;
    krdb.QMain.Append();
    krdb.QMain.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Meier"));
    AdrPostByUser = true;
    krdb.QMain.Post();
    AdresseExportFelder = {{QStringLiteral("Name"), {}, QStringLiteral("Nachname"), true}};
    // RunExport creates the dialog itself, so the test reaches it only through this handler.
    // FormShow has to run before BBOkClick, or there would be no loaded list to store.
    m_dialogs.onModal(QStringLiteral("TExportF"), [](QDialog& d) {
        auto& f = static_cast<TExportF&>(d);
        f.FormShow();
        f.BBOkClick();
    });
    // On a case-sensitive file system the upper-cased name is another file.
    const QString datei = m_roots.path(QStringLiteral("docs/Export Kunden.csv"));
    m_dialogs.answerText(datei).answer(ui::mrOk);
    RunExport(TransferArt::Adressen, kTextformat, false, nullptr);
    EXPECT_EQ(ReadTestFile(datei), QByteArray("Meier\r\n"));
    // back() on an empty list is undefined behaviour, so this has to stop the test instead of only
    // noting a failure.
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QDir::toNativeSeparators(datei)
                                                         + QStringLiteral("\rwurde erfolgreich erstellt.\r\r1 ")))
        << m_dialogs.asked().back().text.toStdString();
}

TEST_F(TransferFormsTest, ExportThenImportIntoAnEmptyFolderGivesTheSameRows)
{
    // Both tables have the same file name, krdaten.db, so they need separate folders, and the
    // database name of the query decides which one is meant.
    const QString quelle = m_roots.path(QStringLiteral("quelle"));
    const QString ziel = m_roots.path(QStringLiteral("ziel"));
    QDir().mkpath(quelle);
    QDir().mkpath(ziel);
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, quelle, TTabelle::Adressen));
    ASSERT_TRUE(CreateTabelle(q, ziel, TTabelle::Adressen));
    q.SetDatabaseName(quelle);
    q.SetRequestLive(true);
    q.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nr")});
    q.Open();
    // The rows hold what easily breaks on the way: umlauts, a line break inside a field, an
    // apostrophe, both separators as data, empty fields, a leap day and letters that Windows-1252
    // does not have. The last is why the export below uses UTF-8.
    const struct { const char* n; const char* v; const char* g; const char* b; } rows[] = {
        {"Müller", "Jörg", "03.05.1970", "Zeile 1\r\nZeile 2"}, {"O'Hara", "", "", "a;b,c"}, {"Łukasz", "Ź", "29.02.2000", ""}};
    for (const auto& r : rows) {
        q.Append();
        q.FieldByName(QStringLiteral("Nachname")).SetAsString(QString::fromUtf8(r.n));
        q.FieldByName(QStringLiteral("Vorname")).SetAsString(QString::fromUtf8(r.v));
        q.FieldByName(QStringLiteral("Geburtstag")).SetAsString(QString::fromUtf8(r.g));
        q.FieldByName(QStringLiteral("Bemerk")).SetAsString(QString::fromUtf8(r.b));
        q.Post();
    }
    // Each caption equals its field name, so the header of the exported text can serve as the list
    // of target fields later on.
    const TEintraege felder = {{QStringLiteral("Nachname"), {}, QStringLiteral("Nachname"), true},
                               {QStringLiteral("Vorname"), {}, QStringLiteral("Vorname"), true},
                               {QStringLiteral("Geburtstag"), {}, QStringLiteral("Geburtstag"), true},
                               {QStringLiteral("Bemerk"), {}, QStringLiteral("Bemerk"), true}};
    QStringList zeilen;
    int count = 0;
    ASSERT_EQ(BuildCSVList(ExportRegeln::Adressen, q, felder, false, true, QStringLiteral(";"), QStringLiteral("\""), zeilen, count),
              BuildErgebnis::Ok);
    const QString text = DecodeImportText(ExportBytes(zeilen, ExportKodierung::Utf8MitBom), false);
    ImportAuftrag a;
    a.ordner = ziel;
    a.einstellung.CSVSep = DetectCSVSep(ErsteZeile(text));
    a.einstellung.CSVBegrenzung = DetectCSVBegrenzung(ErsteZeile(text));
    // The text is split into records and not into lines, because the first row has a line break
    // inside its quoted Bemerk.
    a.zeilen = SplitCSVRecords(text, QStringLiteral(";"), a.einstellung.CSVBegrenzung);
    ParseImportHeader(a.felder, ErsteZeile(text), QStringLiteral(";"), a.einstellung.CSVBegrenzung);
    // This takes the place of the link dialog: each header name is linked to the field of the same
    // name and selected.
    for (TEintrag& e : a.felder) {
        e.Feld = e.Caption;
        e.Auswahl = true;
    }
    ASSERT_EQ(ImportCSV(a), ImportEnde::Fertig);
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 3);

    // Reads a table back in the order of Nr, one string for each row. Bemerk goes through
    // CleanCSVValue so that the source, which still has its raw text, can be compared with the
    // imported copy.
    auto lies = [](const QString& ordner) {
        db::Query r;
        r.SetDatabaseName(ordner);
        r.SQL().Add(QStringLiteral("SELECT Nachname, Vorname, Geburtstag, Bemerk FROM krdaten.db ORDER BY Nr"));
        r.Open();
        QStringList out;
        for (r.First(); !r.Eof(); r.Next())
            out << r.Fields(0).AsString() + u'|' + r.Fields(1).AsString() + u'|' + r.Fields(2).AsString() + u'|'
                       + CleanCSVValue(r.Fields(3).AsString());
        return out;
    };
    // Values come back as the export cleaned them.
    QStringList erwartet = lies(quelle);
    // Index 1 is the second row appended. The export drops the apostrophe, so the expected name
    // loses it too; nothing else is adjusted by hand.
    erwartet[1].replace(QStringLiteral("O'Hara"), QStringLiteral("OHara"));
    EXPECT_EQ(lies(ziel), erwartet);
}

// The windows draw offscreen; MIRVELO_DOCS_DIR keeps the pictures for the docs.
TEST_F(TransferFormsTest, WindowsDrawForTheDocs)
{
    BuildAdresseExportFelder();
    for (TEintrag& e : AdresseExportFelder)
        e.Auswahl = true;
    TExportF ex;
    ex.setWindowTitle(QStringLiteral(" Feldauswahl - Adressen-Export: Textformat  (12 Exportdatensätze)"));
    ex.FormShow();
    TImportF im;
    im.TitelText = QStringLiteral(" Feldverbindungsdesigner - Adressenimport: Textformat -  ...\\adressen.csv");
    im.AnzahlDatensaetze = 12;
    im.SetSpalten({QStringLiteral("Nachname"), QStringLiteral("Vorname"), QStringLiteral("Ort"), QStringLiteral("Telefon privat")});
    im.FormShow();
    im.BBAutoClick();
    // The first pair spells out its type because the list takes its element type from it; the
    // second can then be plain braces. grab draws a widget without showing it, so the null check
    // runs even when no folder is set and nothing is saved.
    for (const auto& [w, name] : {std::pair<QWidget*, const char*>{&ex, "export.png"}, {&im, "import.png"}}) {
        const QPixmap bild = w->grab();
        EXPECT_FALSE(bild.isNull());
        if (qEnvironmentVariableIsSet("MIRVELO_DOCS_DIR"))
            bild.save(qEnvironmentVariable("MIRVELO_DOCS_DIR") + u'/' + QLatin1String(name));
    }
}

} // namespace
