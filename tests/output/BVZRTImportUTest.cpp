/*
 * Checks how an older address table becomes semicolon-separated import lines. A fixture table is
 * written and opened directly to prove its shape, then its folder goes to the reader, which
 * matches the columns against the current address columns and returns the linked fields, the lines
 * with their header first, and the names of columns left out.
 */
#include "output/BVZRTImportU.h"

#include <QDir>
#include <QFile>

#include "core/TabellenSpalten.h"
#include "platform/db/ParadoxTable.h"
#include "tests/support/ParadoxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(BVZRTImportU, ReadsTheOlderTableIntoImportLines)
{
    TestRoots roots;
    const QString ordner = BVTabellenOrdner(roots.path(QStringLiteral("bv\\")));
    // A folder given with or without the trailing backslash must lead to the same table folder.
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
    // Three fields and one left-out name do not add up to the table's six columns, so neither
    // count can be derived from the other.
    ASSERT_EQ(felder.size(), 3u);
    EXPECT_EQ(felder[1].Feld, QStringLiteral("Strasse"));
    // Records end with a separator and the header does not. An empty date keeps its place, which
    // gives the second record two separators at its end.
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("Nachname;STRASSE;Geburtstag"),
                                   QStringLiteral("Müller Hans;Hauptstraße 1;03.05.1970;"),
                                   QStringLiteral("Größe;Am Tor;;")}));

    // A missing table reads nothing.
    EXPECT_FALSE(ReadBVAdressen(roots.path(QStringLiteral("leer")), spalten, felder, zeilen));
}

} // namespace
