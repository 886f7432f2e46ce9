#include "admin/BackupForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "tests/support/TestSupport.h"

namespace {

class BackupFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        m_daten = m_roots.dataDir();
        m_ziel = m_roots.path(QStringLiteral("backup"));
        QDir().mkpath(m_daten);
        QDir().mkpath(m_ziel);
        for (const char* name : {"KRDaten.db", "MVTermin.db", "MVTask.db", "MVNote.db", "Anreden.dat", "KR1Cfg.ini",
                                 "Brief.qr2", "Alt.val"})
            WriteTestFile(m_daten + u'/' + QLatin1String(name), QByteArray(1000, 'x'));
        BackupRestore = TBackupRestore{};
        BackupRestore.Modus = 1;
        BackupRestore.Titel = QStringLiteral(" Mirvelo-Backup");
        BackupRestore.ButtonText = QStringLiteral("&Sichern ");
        BackupRestore.Quelle = m_daten;
        BackupRestore.Ziel = m_ziel;
    }
    void TearDown() override { TerminVerwaltung = TaskVerwaltung = NoteVerwaltung = TTerminVerwaltung{}; }

    static QStringList Selected(TBackupF& f)
    {
        QStringList s;
        for (auto* item : f.findChild<QListWidget*>(QStringLiteral("FLBQ"))->selectedItems())
            s << item->text();
        s.sort(Qt::CaseInsensitive);
        return s;
    }

    TestRoots m_roots;
    QString m_daten, m_ziel;
};

TEST_F(BackupFormTest, ModuleBackupSelectsOnlyItsFilesAndClearsTheRequest)
{
    TaskVerwaltung.BackupAusModul = true;
    TBackupF f;
    f.FormShow();
    EXPECT_EQ(Selected(f), QStringList{QStringLiteral("MVTask.db")});
    EXPECT_TRUE(f.findChild<QCheckBox*>(QStringLiteral("CBTaskdaten"))->isChecked());
    EXPECT_FALSE(f.findChild<QCheckBox*>(QStringLiteral("CBAdressdaten"))->isChecked());
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral(" Mirvelo-Backup  -  1 Datei ausgewählt  (Erforderlicher Speicherplatz:  1 KB)"));
    f.reject();
    EXPECT_FALSE(TaskVerwaltung.BackupAusModul);
}

TEST_F(BackupFormTest, StatusBarNamesTheLastBackupOrThatThereWasNone)
{
    BackupRestore.BackupDate = int(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 14)));
    const struct {
        bool bekannt;
        const char* text;
    } faelle[] = {
        {false, " Es wurde noch keine Datensicherung durchgeführt."},
        {true, " Letzte Sicherung durchgeführt am:  14.03.2026"},
    };
    for (const auto& fall : faelle) {
        BackupRestore.BackupBekannt = fall.bekannt;
        TBackupF f;
        f.FormShow();
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text(), QString::fromUtf8(fall.text));
        f.reject();
    }
}

TEST_F(BackupFormTest, AutomaticSelectionFollowsTheBoxesAndOkBuildsTheList)
{
    TBackupF f;
    f.FormShow();
    // Every group's files, but not the .val file of no group.
    EXPECT_EQ(Selected(f).size(), 7);
    f.findChild<QCheckBox*>(QStringLiteral("CBAdressdaten"))->click();
    f.findChild<QCheckBox*>(QStringLiteral("CBKonfig"))->click();
    EXPECT_FALSE(Selected(f).contains(QStringLiteral("KRDaten.db")));
    EXPECT_TRUE(Selected(f).contains(QStringLiteral("Brief.qr2"))); // reports have their own box

    // A click into the list switches to the manual choice.
    f.FLBQClick();
    EXPECT_TRUE(f.findChild<QRadioButton*>(QStringLiteral("RBManuell"))->isChecked());
    EXPECT_FALSE(f.findChild<QCheckBox*>(QStringLiteral("CBTermindaten"))->isEnabled());

    TestDialogs dialogs;
    dialogs.install();
    dialogs.answer(ui::mrYes);
    f.BitBtnOKClick();
    ASSERT_TRUE(BackupRestore.OK);
    EXPECT_EQ(BackupRestore.Dateien.at(0), QDir::cleanPath(m_ziel) + u'/');
    EXPECT_EQ(BackupRestore.Dateien.size(), 1 + 5);
    EXPECT_TRUE(dialogs.asked().at(0).text.endsWith(QStringLiteral("gesichert.")));
}

TEST_F(BackupFormTest, NothingSelectedKeepsTheWindowOpenAndRestoreNotesLists)
{
    TBackupF f;
    f.FormShow();
    f.findChild<QListWidget*>(QStringLiteral("FLBQ"))->clearSelection();
    TestDialogs dialogs;
    dialogs.install();
    dialogs.answer(ui::mrOk);
    f.BitBtnOKClick();
    EXPECT_FALSE(BackupRestore.OK);
    EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Es ist keine zu sichernde Datei ausgewählt"));

    BackupRestore.Modus = 2;
    BackupRestore.Quelle = m_daten;
    BackupRestore.Ziel = m_ziel;
    TBackupF r;
    r.FormShow();
    auto* liste = r.findChild<QListWidget*>(QStringLiteral("FLBQ"));
    liste->clearSelection();
    liste->findItems(QStringLiteral("Anreden.dat"), Qt::MatchExactly).at(0)->setSelected(true);
    dialogs.answer(ui::mrYes);
    r.BitBtnOKClick();
    EXPECT_TRUE(BackupRestore.OK);
    EXPECT_TRUE(BackupRestore.DatRestored);
    EXPECT_TRUE(dialogs.asked().back().text.endsWith(QStringLiteral("rückgesichert.")));
}

} // namespace

#include "admin/DBChangeForm.h"
#include "admin/OptionForm.h"
#include "core/KR1Cfg.h"
#include "core/RegistrySettings.h"

namespace {

// Pictures of the three windows into the folder named by
// MIRVELO_SCREENSHOT_DIR (the docs' pictures are made this way); skipped
// otherwise.
TEST_F(BackupFormTest, Screenshots)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOT_DIR");
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOT_DIR not set";
    DBPath = m_daten;
    const auto bild = [&](QWidget& w, const char* datei) {
        w.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(w.grab().save(ziel + u'/' + QLatin1String(datei), "PNG"));
        w.hide();
    };
    {
        TBackupF f;
        f.LockDataSide();
        bild(f, "backup.png");
    }
    {
        ReadKR1Cfg(); // the settings as a first start has them
        ReadRegistrySettings();
        TOptionF f;
        bild(f, "einstellungen.png");
    }
    {
        TDBChangeF f;
        f.SetZiel(m_ziel);
        bild(f, "datenbank-verwalten.png");
    }
}

} // namespace
