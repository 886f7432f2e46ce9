#include "viewers/AdressViewerForm.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/Globals.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

class AdressViewerFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        qputenv("MIRVELO_USER_NAME", "tester");
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        DBPath = m_roots.dataDir();
        SetFelderDefault(FelderListe);
        BuildDatumsFeldListe();
        m_fremd = m_roots.path(QStringLiteral("fremd"));
        QDir().mkpath(m_fremd);
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, m_fremd, TTabelle::Adressen));
        auto db = db::Database::ForFolder(m_fremd);
        for (int i = 1; i <= 45; ++i)
            db->ExecSQL(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES (:n)"),
                        {{QStringLiteral("n"), QStringLiteral("Name %1").arg(i)}});
        AdressViewerVerwaltung.DBPfad = m_fremd;
        m_dialogs = std::make_unique<TestDialogs>();
    }

    void TearDown() override
    {
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        qunsetenv("MIRVELO_USER_NAME");
    }

    TestRoots m_roots;
    QString m_fremd;
    std::unique_ptr<TestDialogs> m_dialogs;
};

TEST_F(AdressViewerFormTest, LinkOpensOnItsAddressOrTheFirst)
{
    for (const int ziel : {42, 0, 99}) {
        SCOPED_TRACE(ziel);
        AdressViewerVerwaltung.GotoNr = ziel;
        int gezeigt = -1;
        m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
            d.show();
            gezeigt = static_cast<TAdressViewerF&>(d).Q().FieldByName(QStringLiteral("Nr")).AsInteger();
            EXPECT_EQ(ModalStatus, 804);
        });
        EXPECT_TRUE(OpenAdressViewer(nullptr));
        EXPECT_EQ(gezeigt, ziel == 42 ? 42 : 1);
        EXPECT_EQ(AdressViewerVerwaltung.GotoNr, 0);
        EXPECT_FALSE(AdressViewerVerwaltung.Aktiv);
    }
}

TEST_F(AdressViewerFormTest, TypingEditsClosingAsksAndAbbrechenKeeps)
{
    int runden = 0;
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        QWidget* nachname = f.Editor().ControlOfField(QStringLiteral("Nachname"));
        ASSERT_NE(nachname, nullptr);
        auto* combo = qobject_cast<QComboBox*>(nachname);
        QWidget* ziel = combo && combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : nachname;
        ziel->setFocus();
        QTest::keyClick(ziel, Qt::Key_X);
        EXPECT_EQ(f.Q().State(), db::DataSetState::Edit);
        m_dialogs->answer(ui::mrCancel);
        d.reject();
        EXPECT_EQ(f.Q().State(), db::DataSetState::Edit);
        ++runden;
        m_dialogs->answer(ui::mrNo);
        d.reject();
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
    EXPECT_EQ(runden, 1);
    ASSERT_FALSE(m_dialogs->asked().empty());
    EXPECT_TRUE(m_dialogs->asked().at(0).text.contains(QStringLiteral("ist noch nicht gespeichert")));
}

TEST_F(AdressViewerFormTest, NachnameFilterNarrowsTheList)
{
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        f.SetFilter(QStringLiteral("name 4"), FeldNameToCaption(QStringLiteral("Nachname")));
        EXPECT_TRUE(f.Q().Filtered());
        EXPECT_EQ(f.Q().RecordCount(), 7); // "Name 4" and "Name 40" .. "Name 45"
        f.RemoveFilter();
        EXPECT_EQ(f.Q().RecordCount(), 45);
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

TEST_F(AdressViewerFormTest, MissingFolderOpensNothing)
{
    AdressViewerVerwaltung.DBPfad = m_roots.path(QStringLiteral("weg"));
    EXPECT_FALSE(OpenAdressViewer(nullptr));
    EXPECT_TRUE(m_dialogs->asked().empty());
}

} // namespace
