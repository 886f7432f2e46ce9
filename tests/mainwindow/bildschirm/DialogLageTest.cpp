// The dialogs of the main window on the smallest screen the program is
// made for: this executable's screen measures 1024 x 768.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QDialog>
#include <QScreen>

#include "platform/win/UserInfo.h"

namespace {

// Before the application is made: the offscreen platform with a screen of
// that size instead of its own 800 x 600.
const bool kBildschirm = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + MIRVELO_BILDSCHIRM_KONFIG);
    return true;
}();

TEST_F(MainWindowTest, DialogsLieWholeOnTheScreenCentredOnTheMainWindow)
{
    ASSERT_TRUE(kBildschirm);
    win::SetAdministratorOverride(true);
    datenordner({{"Meier", "Anna", "Berlin"}});
    TKR1F& w = starten();
    const QRect frei = w.screen()->availableGeometry();
    ASSERT_EQ(frei.size(), QSize(1024, 768));
    w.showMaximized();
    QCoreApplication::processEvents();

    const struct {
        const char* befehl;
        const char* dialog;
    } faelle[] = {
        {"miFehlerprotokollanzeigen1", "TProtokollF"}, {"miSpaltenEditor", "TSpaltenEditorF"},
        {"miFeldbeschriftungen1", "TFeldAdminF"},      {"miBenutzerverwaltung1", "TUserAdminF"},
        {"miEinstellungen1", "TOptionF"},              {"Info1", "TInfoF"},
        {"miEMailtextbearbeiten1", "TEMailTextF"},     {"miRegistrierteDatenbanken1", "TRegDBF"},
        {"miNrGenerator", "TIDGeneratorF"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.dialog);
        QRect lage;
        m_dialogs.onModal(QLatin1String(f.dialog), [&](QDialog& d) {
            d.show(); // as the dialog service shows it
            QCoreApplication::processEvents();
            lage = d.frameGeometry();
            d.reject();
        });
        QAction* befehl = w.findChild<QAction*>(QLatin1String(f.befehl));
        ASSERT_TRUE(befehl);
        befehl->trigger();
        ASSERT_TRUE(lage.isValid());
        EXPECT_TRUE(frei.contains(lage)) << lage.x() << "," << lage.y() << " " << lage.width() << "x" << lage.height();
        // Centred but for the frame, which a window not yet shown has not.
        const QPoint abstand = lage.center() - w.frameGeometry().center();
        EXPECT_LE(std::abs(abstand.x()), 4) << lage.x() << "," << lage.y() << " " << lage.width() << "x" << lage.height();
        EXPECT_LE(std::abs(abstand.y()), 4) << lage.x() << "," << lage.y() << " " << lage.width() << "x" << lage.height();
    }
    win::SetAdministratorOverride(std::nullopt);
}

} // namespace
