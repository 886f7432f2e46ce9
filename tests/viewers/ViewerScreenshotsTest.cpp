/*
 * Renders three windows of the program into PNG files in the folder named by an environment
 * variable, and is skipped when that variable is empty. It pins the clock and the global settings,
 * fills a temporary folder database with four addresses and three tasks, and then opens the
 * windows through their normal entry functions. Handlers registered under a window's class name
 * take the user's place while that window is modal. The address viewer's handler opens the
 * postal-address dialog itself, so the handler for that dialog has to be registered before the
 * viewer is opened.
 */
#include <QCoreApplication>
#include <QDialog>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/ModulViewerArt.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"
#include "viewers/AdressViewerForm.h"
#include "viewers/ModulViewerForm.h"
#include "viewers/PostAdresseForm.h"

namespace {

// Pictures of the address viewer, the postal-address dialog and the task
// viewer for the documentation, when MIRVELO_SCREENSHOTS names a folder.
TEST(ViewerScreenshots, Screenshots)
{
    const QString ordner = qEnvironmentVariable("MIRVELO_SCREENSHOTS");
    if (ordner.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOTS not set";
    TestRoots roots;
    ASSERT_TRUE(roots.isValid());
    // The viewer's title can carry today's date, so the pictures would change from day to day
    // without a fixed clock.
    win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
    ResetGlobals();
    ResetModulFlags();
    DBPath = roots.dataDir();
    SetFelderDefault(FelderListe);
    BuildDatumsFeldListe();
    SetSternzeichenDefault(Listen.SternzeichenListe);
    PostAdresse = {true, false, false, true, false, true};
    // The colours the settings give a new installation.
    ColorSchema.Hintergrund = clMenuHighlight;
    ColorSchema.Schriftfarbe = clHighlightText;
    ColorSchema.Anzeige3D = true;
    const QString fremd = roots.path(QStringLiteral("verein"));
    QDir().mkpath(fremd);
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, fremd, TTabelle::Adressen));
    CreateMissingTerminTables(fremd);
    {
        // The inner scope ends this data module before OpenAdressViewer builds its own on the same
        // folder.
        TKRDB_AV modul;
        // Set before the query is opened; OpenAdressViewer later reads the same global to find its
        // folder.
        AdressViewerVerwaltung.DBPfad = fremd;
        modul.OpenQMain();
        struct Adresse {
            const char* anrede;
            const char* vorname;
            const char* nachname;
            const char* strasse;
            const char* plz;
            const char* ort;
            QDate geburtstag;
        };
        for (const Adresse& a : {Adresse{"Frau", "Anna", "Müller", "Lindenweg 4", "50667", "Köln", QDate(1971, 5, 17)},
                                 Adresse{"Herr", "Jonas", "Becker", "Am Markt 12", "04109", "Leipzig", QDate(1984, 11, 2)},
                                 Adresse{"Frau", "Elif", "Özdemir", "Hafenstraße 7", "20457", "Hamburg", QDate(1990, 1, 5)},
                                 Adresse{"Herr", "Paul", "Schneider", "Gartenstraße 21", "70173", "Stuttgart",
                                         QDate(1965, 8, 30)}}) {
            modul.QMain.Append();
            // Field names are plain ASCII, so Latin-1 does for them; the values hold umlauts and ß
            // and must be decoded as UTF-8.
            const auto setze = [&](const char* feld, const char* wert) {
                modul.QMain.FieldByName(QLatin1String(feld)).SetAsString(QString::fromUtf8(wert));
            };
            setze("Anrede", a.anrede);
            setze("Vorname", a.vorname);
            setze("Nachname", a.nachname);
            setze("Strasse", a.strasse);
            setze("PLZ", a.plz);
            setze("Ort", a.ort);
            setze("Land", "Deutschland");
            setze("Kategorie", "Verein");
            modul.QMain.FieldByName(QStringLiteral("Geburtstag")).SetAsDate(a.geburtstag);
            // miPostClick raises the same flag around its own save; here it is lowered again after
            // the loop.
            AVPostByUser = true;
            modul.QMain.Post();
        }
        AVPostByUser = false;
    }
    TestDialogs dialoge;
    dialoge.onModal(QStringLiteral("TPostAdresseF"), [&](QDialog& d) {
        d.show();
        EXPECT_TRUE(d.grab().save(ordner + QStringLiteral("/postadresse.png")));
    });
    dialoge.onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        QCoreApplication::processEvents();
        auto& f = static_cast<TAdressViewerF&>(d);
        EXPECT_TRUE(d.grab().save(ordner + QStringLiteral("/adress-viewer.png")));
        // Runs while the viewer is still open, so the postal-address handler above fires nested
        // inside this one.
        f.PostAdresseErstellen(1);
    });
    // FormShow uses this to move to the record with nr 1 and then sets it back to 0.
    AdressViewerVerwaltung.GotoNr = 1;
    EXPECT_TRUE(OpenAdressViewer(nullptr));

    SetTaskFelderDefault();
    SetTaskViewerFelderDefault();
    // The tasks go in by plain SQL. Their start day is stored twice, as 2008-03-12 in StartDat and
    // as 12.03.2008 in SDS, two days after the pinned clock.
    auto db = db::Database::ForFolder(fremd);
    for (const char* aufgabe : {"Mitgliederliste prüfen", "Sommerfest planen", "Beiträge einziehen"})
        db->ExecSQL(QStringLiteral("INSERT INTO mvtask.db (Aufgabe, AStatus, Prioritaet, StartDat, SDS) VALUES "
                                   "(:a, 'Offen', '3=Normal wichtig', '2008-03-12', '12.03.2008')"),
                    {{QStringLiteral("a"), QString::fromUtf8(aufgabe)}});
    TaskViewerVerwaltung.DBPfad = fremd;
    TKRTermin termine;
    dialoge.onModal(QStringLiteral("TTaskViewerF"), [&](QDialog& d) {
        d.resize(900, 760);
        d.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.grab().save(ordner + QStringLiteral("/aufgaben-viewer.png")));
    });
    EXPECT_TRUE(OpenModulViewer(nullptr, termine, TaskViewerArt()));
    // The fake time is not bound to this test, so it is taken away for the tests that run
    // afterwards.
    win::SetFakeNow(std::nullopt);
}

} // namespace
