#include "output/BVZRTImportU.h"

#include <QDir>
#include <QFile>

// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <cstring>

#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/TabellenSchema.h"
#include "core/TabellenSpalten.h"
#include "platform/db/Query.h"
#include "platform/win/Codec.h"
#include "platform/win/Registry.h"
#include "platform/db/ParadoxTable.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes a small BVAdressen.db with pxlib: NR, Nachname, Strasse, Geburtstag,
// GBS, Bemerkung (no such address column), Windows-1252 text.
void schreibeFixture(const QString& pfad)
{
    PX_boot();
    pxdoc_t* doc = PX_new();
    // The table owns its field list and frees it with PX_delete.
    auto* felder = static_cast<pxfield_t*>(doc->malloc(doc, 6 * sizeof(pxfield_t), "Felder"));
    const char* namen[] = {"NR", "Nachname", "STRASSE", "Geburtstag", "GBS", "Bemerkung"};
    const char typen[] = {pxfLong, pxfAlpha, pxfAlpha, pxfDate, pxfAlpha, pxfAlpha};
    const int laengen[] = {4, 30, 30, 4, 10, 40};
    for (int i = 0; i < 6; ++i) {
        felder[i].px_fname = strdup(namen[i]);
        felder[i].px_ftype = typen[i];
        felder[i].px_flen = laengen[i];
        felder[i].px_fdc = 0;
    }
    ASSERT_GE(PX_create_file(doc, felder, 6, QFile::encodeName(pfad).constData(), pxfFileTypNonIndexDB), 0);
    doc->px_head->px_doscodepage = 1252;
    struct Satz {
        long nr;
        const char* name;
        const char* strasse;
        long datum; // days since 1.1.0001 as pxlib counts, 0: none
        const char* bemerkung;
    };
    // 03.05.1970 is day 719284 + 1 since 1.1.0001.
    const long tag1970 = long(QDate(1970, 5, 3).toJulianDay() - 1721425);
    const Satz saetze[] = {
        {1, "M\xFCller; Hans", "Hauptstra\xDF" "e 1", tag1970, "x"},
        {2, "Gr\xF6\xDF" "e", "Am \"Tor\"", 0, ""},
    };
    for (const Satz& s : saetze) {
        pxval_t* werte[6];
        for (auto*& w : werte) {
            w = static_cast<pxval_t*>(calloc(1, sizeof(pxval_t)));
        }
        werte[0]->type = pxfLong;
        werte[0]->value.lval = s.nr;
        auto text = [](pxval_t* v, const char* t) {
            v->type = pxfAlpha;
            v->value.str.val = strdup(t);
            v->value.str.len = int(strlen(t));
            v->isnull = t[0] == 0;
        };
        text(werte[1], s.name);
        text(werte[2], s.strasse);
        werte[3]->type = pxfDate;
        werte[3]->value.lval = s.datum;
        werte[3]->isnull = s.datum == 0;
        text(werte[4], "egal");
        text(werte[5], s.bemerkung);
        PX_insert_record(doc, werte);
        for (pxval_t* w : werte) {
            if (w->type == pxfAlpha)
                free(w->value.str.val);
            free(w);
        }
    }
    PX_close(doc);
    PX_delete(doc);
}

TEST(BVZRTImportU, ReadsTheOlderTableIntoImportLines)
{
    TestRoots roots;
    const QString ordner = BVTabellenOrdner(roots.path(QStringLiteral("bv\\")));
    EXPECT_EQ(ordner, BVTabellenOrdner(roots.path(QStringLiteral("bv"))));
    QDir().mkpath(ordner);
    schreibeFixture(ordner + QStringLiteral("/BVADRESSEN.DB"));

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
    schreibeFixture(BVTabellenOrdner(programm) + QStringLiteral("/BVAdressen.db"));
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
