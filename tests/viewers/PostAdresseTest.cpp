/*
 * Tests the dialog that builds a postal address from an address record and writes it back to that
 * record. A test takes a module from modul, wraps it with ziel into the target for
 * ShowPostAdresse, and works the dialog in a handler registered with onModal. The dialog only
 * fills the module's QMain; posting the row stays with the caller. Its options live in the global
 * PostAdresse, where changes stay after an accepted OK and are undone otherwise.
 */
#include "viewers/PostAdresseForm.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/DaMoKR.h"
#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// The dialog on the main window's address (mode 1, the program's folder)
// and on the address viewer's (mode 2, a further folder), each folder
// holding one address of its own.
class PostAdresseTest : public ::testing::Test {
protected:
    // Both folders get the same address except for the surname, Haupt or Fremd, which later tells
    // where a proposal came from. DBPath and DBPfad are set here because modul creates its modules
    // without naming a folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        SetFelderDefault(FelderListe);
        BuildDatumsFeldListe();
        DBPath = m_roots.dataDir();
        m_fremd = m_roots.path(QStringLiteral("fremd"));
        QDir().mkpath(m_fremd);
        db::Query q;
        for (const QString& ordner : {DBPath, m_fremd}) {
            ASSERT_TRUE(CreateTabelle(q, ordner, TTabelle::Adressen));
            db::Database::ForFolder(ordner)->ExecSQL(
                QStringLiteral("INSERT INTO krdaten.db (Firma, Nachname, Vorname, Strasse, PLZ, Ort, Land, Strasse2, "
                               "PLZ2, Ort2, PAdresse1) VALUES ('Acme', :n, 'Anna', 'Hauptstr. 1', '12345', 'Berlin', "
                               "'Deutschland', 'Nebenweg 2', '54321', 'Bonn', :p)"),
                {{QStringLiteral("n"), ordner == DBPath ? QStringLiteral("Haupt") : QStringLiteral("Fremd")},
                 {QStringLiteral("p"), QString()}});
        }
        AdressViewerVerwaltung.DBPfad = m_fremd;
        // Starting options the tests count on: company in capitals and AdressUebernahme on, town
        // in capitals off.
        PostAdresse = {true, false, false, true, false, true};
        m_dialogs = std::make_unique<TestDialogs>();
    }

    void TearDown() override
    {
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // The module of mode 1 or 2 on its folder, its query on the address.
    std::unique_ptr<TKRDB> modul(int modus)
    {
        std::unique_ptr<TKRDB> m;
        if (modus == 1) {
            m = std::make_unique<TKRDB>();
        } else {
            // This module gets an explicit OpenQMain; mode 1 goes without it.
            m = std::make_unique<TKRDB_AV>();
            m->OpenQMain();
        }
        return m;
    }

    // The result points to m, and its Bearbeiten holds a reference to it, so m must outlive the
    // call that uses it. art picks the address: 1 the one in Berlin, 2 the one in Bonn.
    TPostAdresseZiel ziel(TKRDB& m, int modus, int art)
    {
        TPostAdresseZiel z;
        z.Modus = modus;
        z.AnschriftArt = art;
        z.Modul = &m;
        z.Ordner = modus == 1 ? DBPath : m_fremd;
        // Edit is called from Browse only, so an edit already running goes on undisturbed.
        z.Bearbeiten = [&m] {
            if (m.QMain.State() == db::DataSetState::Browse)
                m.QMain.Edit();
        };
        return z;
    }

    // Reads with a new query, so it gives what is stored and not what QMain holds unposted. A
    // folder has a single address here, hence no WHERE.
    static QString feld(const QString& ordner, const QString& name)
    {
        db::Query z;
        z.SetDatabaseName(ordner);
        z.SQL().SetText(QStringLiteral("SELECT * FROM krdaten.db"));
        z.Open();
        return z.FieldByName(name).AsString();
    }

    TestRoots m_roots;
    QString m_fremd;
    std::unique_ptr<TestDialogs> m_dialogs;
};

TEST_F(PostAdresseTest, ProposesFromItsFolderAndWritesTheFirstSevenLines)
{
    for (const int modus : {1, 2}) {
        SCOPED_TRACE(modus);
        auto m = modul(modus);
        QString vorschlag;
        m_dialogs->onModal(QStringLiteral("TPostAdresseF"), [&](QDialog& d) {
            d.show();
            auto& f = static_cast<TPostAdresseF&>(d);
            vorschlag = f.Memo1->toPlainText();
            EXPECT_EQ(f.Memo1->blockCount(), 7);
            // Nine lines for seven fields: Z8 and Z9 are dropped, and the blanks around Z1 are cut
            // off.
            f.Memo1->setPlainText(QStringLiteral(" Z1 \nZ2\nZ3\nZ4\nZ5\nZ6\nZ7\nZ8\nZ9"));
            f.BBOkClick();
        });
        ShowPostAdresse(nullptr, ziel(*m, modus, 2));
        // Company in capitals, the second address, the folder's own record.
        EXPECT_TRUE(vorschlag.contains(QStringLiteral("ACME")));
        EXPECT_TRUE(vorschlag.contains(QStringLiteral("Nebenweg 2")));
        EXPECT_TRUE(vorschlag.contains(QStringLiteral("54321 Bonn")));
        EXPECT_TRUE(vorschlag.contains(modus == 1 ? QStringLiteral("Haupt") : QStringLiteral("Fremd")));
        EXPECT_TRUE(PostAdresse.Uebernommen);
        db::Query& q = m->QMain;
        EXPECT_EQ(q.State(), db::DataSetState::Edit); // saved in the calling window
        EXPECT_EQ(q.FieldByName(QStringLiteral("PAdresse1")).AsString(), QStringLiteral("Z1"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("PAdresse7")).AsString(), QStringLiteral("Z7"));
        EXPECT_TRUE(q.FieldByName(QStringLiteral("PAdrArt")).AsBoolean());
        // Both flags are set because the loop posts through either module, and are taken back at
        // once so that they hold for this post only.
        AVPostByUser = AdrPostByUser = true;
        q.Post();
        AVPostByUser = AdrPostByUser = false;
        const QString anderer = modus == 1 ? m_fremd : DBPath;
        EXPECT_EQ(feld(modus == 1 ? DBPath : m_fremd, QStringLiteral("PAdresse7")), QStringLiteral("Z7"));
        // The other folder must be untouched. In the second round that is DBPath, which the first
        // round wrote to, so this check also depends on the reset below.
        EXPECT_TRUE(feld(anderer, QStringLiteral("PAdresse1")).isEmpty());
        // The next opening asks before overwriting.
        db::Database::ForFolder(modus == 1 ? DBPath : m_fremd)
            ->ExecSQL(QStringLiteral("UPDATE krdaten.db SET PAdresse1 = NULL, PAdresse7 = NULL, PAdrArt = 0"));
    }
}

TEST_F(PostAdresseTest, OverwriteQuestionKeepsOrTakesTheOptions)
{
    struct Fall {
        int antwort;
        bool geschrieben;
    };
    for (const Fall fall : {Fall{ui::mrNo, false}, Fall{ui::mrYes, true}}) {
        SCOPED_TRACE(fall.antwort);
        db::Database::ForFolder(m_fremd)->ExecSQL(QStringLiteral("UPDATE krdaten.db SET PAdresse1 = 'alt'"));
        PostAdresse = {true, false, false, true, false, true};
        // Created after the UPDATE, so that QMain finds 'alt' in the record.
        auto m = modul(2);
        m_dialogs->onModal(QStringLiteral("TPostAdresseF"), [&](QDialog& d) {
            d.show();
            auto& f = static_cast<TPostAdresseF&>(d);
            // Both options are turned against their starting values, so the checks after the call
            // can tell kept from put back: Nein must give OrtUpper false and AdressUebernahme
            // true, Ja the reverse.
            f.CBOrt->setChecked(true);
            f.CBAdressUebernahme->setChecked(false);
            f.BBErstellenClick();
            EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("12345 BERLIN")));
            // Queued first, as the overwrite question comes up inside BBOkClick.
            m_dialogs->answer(fall.antwort);
            f.BBOkClick();
        });
        ShowPostAdresse(nullptr, ziel(*m, 2, 1));
        EXPECT_TRUE(std::any_of(m_dialogs->asked().begin(), m_dialogs->asked().end(), [](const ui::Asked& a) {
            return a.what == QLatin1String("message") && a.text.contains(QStringLiteral("bereits Werte eingetragen"));
        }));
        EXPECT_EQ(PostAdresse.OrtUpper, fall.geschrieben);
        EXPECT_EQ(PostAdresse.AdressUebernahme, !fall.geschrieben);
        db::Query& q = m->QMain;
        EXPECT_EQ(q.FieldByName(QStringLiteral("PAdresse1")).AsString(),
                  fall.geschrieben ? QStringLiteral("ACME") : QStringLiteral("alt"));
        // Unticked: PAdrArt keeps its stored value.
        EXPECT_FALSE(q.FieldByName(QStringLiteral("PAdrArt")).AsBoolean());
        // After Ja the new lines are in an edit that is still open; it is dropped here unsaved.
        if (q.State() != db::DataSetState::Browse)
            q.Cancel();
        // Otherwise the first round's question would satisfy the search in the second.
        m_dialogs->clearAsked();
    }
}

TEST_F(PostAdresseTest, CancelPutsTheOptionsBack)
{
    auto m = modul(1);
    m_dialogs->onModal(QStringLiteral("TPostAdresseF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TPostAdresseF&>(d);
        f.CBFirma->setChecked(false);
        f.BBErstellenClick();
        // contains respects case, so this finds the company as stored and not ACME.
        EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("Acme")));
        f.BBCancelClick();
    });
    ShowPostAdresse(nullptr, ziel(*m, 1, 1));
    // Cancel must leave no trace: the option is on again although the address was rebuilt without
    // it, and the query was not left in Edit.
    EXPECT_TRUE(PostAdresse.FirmaUpper);
    EXPECT_EQ(m->QMain.State(), db::DataSetState::Browse);
}

} // namespace
