#include "output/DatenImport.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/ModulFenster.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "output/CSVImportU.h"
#include "output/ImportFehlerForm.h"
#include "output/ImportForm.h"
#include "output/TransferArten.h"
#include "platform/db/Query.h"
#include "platform/win/SpecialFolders.h"
#include "tests/support/TestSupport.h"

namespace {

class DatenImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        ResetGlobals();
        ResetModulFlags();
        DBPath = m_roots.dataDir();
        SetTerminFelderDefault();
        ImportFehlerListe.clear();
        ImportFehlerKopf = false;
        LetzterImport = {};
    }

    void TearDown() override { SetTestUserName({}); }

    TestRoots m_roots;
    TestDialogs m_dialogs;
};

TEST_F(DatenImportTest, TheAppointmentImportPausesTheReminder)
{
    auto modul = std::make_unique<TKRTermin>();
    ASSERT_TRUE(modul->TTReminder->isActive());
    const QString datei = m_roots.path(QStringLiteral("docs/termine.csv"));
    WriteTestFile(datei, "TerminArt;TerminDat\r\nZahnarzt;01.03.2010\r\n");
    m_dialogs.answerText(datei);
    bool liefWaehrend = true;
    m_dialogs.onModal(QStringLiteral("TImportF"), [&](QDialog& d) {
        liefWaehrend = modul->TTReminder->isActive();
        d.reject();
    });
    RunImport(TransferArt::Termine, nullptr);
    // The chooser started in the documents folder and listed the file
    // under its first filter entry.
    const ui::Asked& wahl = m_dialogs.asked().front();
    ASSERT_EQ(wahl.what, QStringLiteral("open"));
    EXPECT_EQ(wahl.folder, win::SpecialFolder(win::Folder::Documents));
    EXPECT_FALSE(wahl.filter.contains(QLatin1Char('|'))) << wahl.filter.toStdString();
    EXPECT_TRUE(QDir(wahl.folder)
                    .entryList(ui::DateiMuster(wahl.filter.section(QStringLiteral(";;"), 0, 0)), QDir::Files)
                    .contains(QStringLiteral("termine.csv")))
        << wahl.filter.toStdString();
    EXPECT_FALSE(liefWaehrend);
    EXPECT_TRUE(modul->TTReminder->isActive());
    EXPECT_FALSE(modul->QTReminder.Active());
}

TEST_F(DatenImportTest, ADirectImportShowsItsNewListAfterTheOldOneClosed)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
    // An address line without name or company is rejected, by the import and again by the direct import.
    LetzterImport.art = TransferArt::Adressen;
    LetzterImport.ordner = DBPath;
    LetzterImport.zeilen = {QStringLiteral("Nachname;Ort"), QStringLiteral(";Bonn")};
    LetzterImport.felder = {{QStringLiteral("Nachname"), {}, QStringLiteral("Nachname"), true},
                            {QStringLiteral("Ort"), {}, QStringLiteral("Ort"), true}};
    ASSERT_EQ(ImportCSV(LetzterImport), ImportEnde::Fertig);
    ASSERT_EQ(ImportFehlerListe.size(), 2);

    int gezeigt = 0;
    bool ersteOffen = false;
    QPointer<QDialog> erste;
    m_dialogs.onModal(QStringLiteral("TImportFehlerF"), [&](QDialog& d) {
        ++gezeigt;
        if (gezeigt > 1) {
            // The old window is gone before the new one shows, with the new entry too.
            ersteOffen = !erste.isNull();
            EXPECT_EQ(static_cast<TImportFehlerF&>(d).AnzahlAbgebrochen, 2);
            d.reject();
            return;
        }
        erste = &d;
        auto& liste = static_cast<TImportFehlerF&>(d);
        liste.MarkEntry(1);
        m_dialogs.onModal(QStringLiteral("TFehlerDatensatzF"), [&](QDialog& e) {
            // Summary OK, then Ja to see the list.
            m_dialogs.answer(ui::mrOk).answer(ui::mrYes);
            e.findChild<QPushButton*>(QStringLiteral("BBDirektImport"))->click();
        });
        liste.BBEditClick();
    });
    ShowImportFehlerListe(nullptr);
    EXPECT_EQ(gezeigt, 2);
    EXPECT_FALSE(ersteOffen);
    EXPECT_EQ(ImportFehlerListe.size(), 3);
}

TEST_F(DatenImportTest, TheAddressCommandImportsItsFileReadInPieces)
{
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
    SetFelderDefault(FelderListe);
    // Windows-1252, many read pieces long: quoted line ends and a stray quote fall on their bounds.
    QByteArray text = "Nachname;Ort\r\n";
    for (int i = 0; i < 40; ++i)
        text += "Name" + QByteArray::number(i) + ";\"Bad\r\nM\xFCnster\"\r\n";
    text += "\"Lose;x\r\nLetzte;Ulm\r\n";
    const QString datei = m_roots.path(QStringLiteral("docs/adressen.csv"));
    WriteTestFile(datei, text);
    const qsizetype bytesVorher = CSVLeseBytes;
    CSVLeseBytes = 16;
    m_dialogs.answerText(datei);
    QString titel;
    m_dialogs.onModal(QStringLiteral("TImportF"), [&](QDialog& d) {
        auto& f = static_cast<TImportF&>(d);
        f.FormShow();
        titel = f.windowTitle();
        f.BBAutoClick();
        f.BBOkClick();
    });
    m_dialogs.answer(ui::mrOk).answer(ui::mrNo); // the summary; the rejected list not now
    RunImport(TransferArt::Adressen, nullptr);
    CSVLeseBytes = bytesVorher;
    EXPECT_TRUE(titel.endsWith(QStringLiteral("(42 Importdatensätze)"))) << titel.toStdString();
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 41);
    EXPECT_EQ(ImportZaehler.Abgebrochen, 1);
    ASSERT_EQ(ImportFehlerListe.size(), 2);
    EXPECT_EQ(ImportFehlerListe[0], QStringLiteral("{* Abbruchart - Abbruchgrund  (Erste Zeile = Steuerdatensatz) *}NACHNAME;ORT"));
    EXPECT_TRUE(ImportFehlerListe[1].contains(QStringLiteral("Anführungszeichen in Zeile 82 nicht geschlossen")));
    // The direct import of a corrected record keeps the header, not the file.
    EXPECT_EQ(LetzterImport.zeilen, QStringList{QStringLiteral("Nachname;Ort")});
    EXPECT_FALSE(LetzterImport.datei);
    db::Query r;
    r.SetDatabaseName(DBPath);
    r.SQL().Add(QStringLiteral("SELECT Nachname, Ort FROM krdaten.db ORDER BY Nr"));
    r.Open();
    EXPECT_EQ(r.FieldByName(QStringLiteral("Ort")).AsString(), QStringLiteral("Bad\r\nMünster"));
    r.Last();
    EXPECT_EQ(r.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Letzte"));
}

} // namespace
