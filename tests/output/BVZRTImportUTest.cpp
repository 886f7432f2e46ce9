#include "output/BVZRTImportU.h"

#include <QDir>
#include <QFile>

#include <cstring>

#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/TabellenSchema.h"
#include "core/TabellenSpalten.h"
#include "platform/db/Query.h"
#include "platform/win/Codec.h"
#include "platform/win/Registry.h"
#include "platform/db/ParadoxTable.h"
#include "tests/support/ParadoxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(BVZRTImportU, ReadsTheOlderTableIntoImportLines)
{
    TestRoots roots;
    const QString ordner = BVTabellenOrdner(roots.path(QStringLiteral("bv\\")));
    EXPECT_EQ(ordner, BVTabellenOrdner(roots.path(QStringLiteral("bv"))));
    QDir().mkpath(ordner);
    ASSERT_TRUE(WriteBVAdressenFixture(ordner + QStringLiteral("/BVADRESSEN.DB")));

    db::ParadoxTable t;
    ASSERT_TRUE(t.Open(ordner + QStringLiteral("/BVADRESSEN.DB")));
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldNames().size(), 6);
    t.Close();

    QStringList spalten;
    for (const TSpalte& s : TabellenSpalten(TTabelle::Adressen))
        spalten << QLatin1String(s.Name);
    TEintraege felder;
    QStringList zeilen, ohne;
    ASSERT_TRUE(ReadBVAdressen(ordner, spalten, felder, zeilen, &ohne));
    EXPECT_EQ(ohne, QStringList{QStringLiteral("Bemerkung")});
    ASSERT_EQ(felder.size(), 3u);
    EXPECT_EQ(felder[1].Feld, QStringLiteral("Strasse"));
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("Nachname;STRASSE;Geburtstag"),
                                   QStringLiteral("Müller Hans;Hauptstraße 1;03.05.1970;"),
                                   QStringLiteral("Größe;Am Tor;;")}));

    // A missing table reads nothing.
    EXPECT_FALSE(ReadBVAdressen(roots.path(QStringLiteral("leer")), spalten, felder, zeilen));

    // A damaged one is refused with the reason: here a record count far
    // beyond its one block.
    QByteArray b = ReadTestFile(ordner + QStringLiteral("/BVADRESSEN.DB"));
    b[0x08] = 0x01;
    WriteTestFile(ordner + QStringLiteral("/BVADRESSEN.DB"), b);
    QString grund;
    EXPECT_FALSE(ReadBVAdressen(ordner, spalten, felder, zeilen, nullptr, {}, &grund));
    EXPECT_TRUE(grund.contains(QStringLiteral("beschädigt"))) << grund.toStdString();
}

TEST(BVZRTImportU, TheSkippedColumnsReachTheLogFile)
{
    TestRoots roots;
    ASSERT_TRUE(roots.isValid());
    ResetGlobals();
    TestDialogs dialogs;
    dialogs.setOnExhausted([](const QString&) {});
    ASSERT_TRUE(InitProtokoll());
    DBPath = roots.dataDir();
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
    const QString programm = roots.path(QStringLiteral("bv"));
    QDir().mkpath(BVTabellenOrdner(programm));
    ASSERT_TRUE(WriteBVAdressenFixture(BVTabellenOrdner(programm) + QStringLiteral("/BVAdressen.db")));
    {
        win::Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("SOFTWARE\\Tovarek\\Belvastern_ZRT"), true));
        reg.writeString(QStringLiteral("BVZRTPath"), programm);
        ASSERT_TRUE(reg.closeKey());
    }
    RunBVZRTImport(nullptr);
    // On disk as the import ends, not only in the window's list.
    EXPECT_TRUE(win::FromCp1252(ReadTestFile(LogDatei)).contains(QStringLiteral("übersprungen: Bemerkung")));
}

} // namespace
