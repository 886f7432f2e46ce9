/*
 * Gives commands to the running program while some of its work is still split into parts and
 * pending, and checks that each one has its full effect all the same. A table of works (Art) is
 * crossed with a table of commands (Befehl), once with and once without another process writing
 * the address table. For each combination the program is started afresh, a timer waits until the
 * work is pending and gives the command, the event loop runs until nothing is left, and the
 * command's own check follows. Budget and part sizes are static settings, made small here so that
 * the work stays pending long enough, and set back in TearDown.
 */
#include <QAction>
#include <QDialog>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "core/DateCalc.h"
#include "mainwindow/MainDatenbank.h"
#include "mainwindow/MainUebersicht.h"
#include "overview/DaMoDetail.h"
#include "overview/JahrestagSucheForm.h"
#include "platform/teile/Teile.h"
#include "platform/ui/SeitenLayout.h"
#include "platform/win/Clock.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/AndererProzess.h"

namespace {

// Commands given while work in parts is pending: from a timer that fires
// between two parts of each kind of work (the rest of the start page, of
// the year overview, of the address list's keys, the page's measuring),
// as a user's input arrives; with and without another program writing
// the address table meanwhile.
class ArbeitInTeilenTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        win::SetFakeNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        // Taken from the faked clock, so the start page begins on 10 March, the first of the
        // birthdays stored below.
        UebersichtDatum = win::Now();
        // A step of each work a pass of the event loop.
        teile::SetBudgetMs(0);
        TKRDetail::SetJahresTeile(20);
    }

    // The part sizes, the budget and the faked time outlive the fixture object, so they are set
    // back here for the tests that follow.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        teile::AllesAbbrechen();
        teile::SetBudgetMs(teile::kBudgetMs);
        TKRDetail::SetStartTeile(400);
        TKRDetail::SetJahresTeile(400);
        win::SetFakeNow(std::nullopt);
    }

    // Addresses with birthdays from 10 to 16 March (the start page's look
    // ahead); ZULETZT's is on the last day, far down the page.
    void ordnerFuellen(const QString& folder, int anzahl, const QString& name)
    {
        // Stores anzahl + 1 addresses, since the loop includes its end. With anzahl 3 these are
        // name0 to name2 on 10 to 12 March and Zuletzt on the 16th, which is why the folder switch
        // expects 4 records.
        db::Query q;
        if (!TabelleVorhanden(folder, TTabelle::Adressen))
            EXPECT_TRUE(CreateTabelle(q, folder, TTabelle::Adressen));
        // One transaction around all the inserts; a commit for each of the 701 rows would be slow.
        db::Transaction tx(folder);
        q.Close();
        q.SetDatabaseName(folder);
        q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Anrede, Geburtstag, GBS, GBSi) "
                                       "VALUES (:n, 'Eva', 'Frau', :d, :s, :i)"));
        for (int i = 0; i <= anzahl; ++i) {
            const QDate geburt(1950 + i % 50, 3, i == anzahl ? 16 : 10 + i % 7);
            q.SetParam(QStringLiteral("n"), i == anzahl ? QStringLiteral("Zuletzt") : name + QString::number(i));
            q.SetParam(QStringLiteral("d"), geburt);
            q.SetParam(QStringLiteral("s"), DateToStrDE(geburt));
            // GBS and GBSi are derived from the birthday and filled by hand, because a plain
            // INSERT does not go through the address module.
            q.SetParam(QStringLiteral("i"), DayIndex2000(DateToStrDE(geburt)));
            q.ExecSQL();
        }
        tx.Commit();
    }

    TUebersichtSeite& seite() { return *m_programm.MainForm->Uebersicht(); }
    QTextBrowser* uebersicht() { return control<QTextBrowser>("RichEditUebersicht"); }
    QString text() { return uebersicht()->document()->toPlainText(); }

    // True while any of the three kinds of split work is waiting: list keys, page rest or layout.
    static bool wasOffen()
    {
        return teile::Offen(teile::Art::Liste) || teile::Offen(teile::Art::Seite) || teile::Offen(teile::Art::Layout);
    }
    // Runs the event loop until nothing is pending and fertig holds.
    static void abwarten(const std::function<bool()>& fertig = {})
    {
        // The limit on passes keeps a condition that never comes true from hanging the test; the
        // caller has to check afterwards whether it was reached.
        for (int i = 0; i < 20000 && (wasOffen() || (fertig && !fertig())); ++i)
            QCoreApplication::processEvents();
    }

    // One kind of pending work. offen is asked again and again by the timer, also while the
    // program is still starting, so it must cope with modules that do not exist yet.
    struct Art {
        const char* name;
        // Starts the program and the work; the condition under which the
        // work is pending.
        std::function<void()> beginnen;
        std::function<bool()> offen;
    };
    // One command: geben issues it, pruefen runs after all work has ended.
    struct Befehl {
        const char* name;
        std::function<void()> geben;
        std::function<void()> pruefen;
    };
};

TEST_F(ArbeitInTeilenTest, EveryCommandDoesWhatWasAskedWhateverIsPending)
{
    const QString folder = datenordner();
    ordnerFuellen(folder, 700, QStringLiteral("Name"));
    registrieren(folder);
    const QString zweiter = m_roots.path(QStringLiteral("zweiter"));
    QDir().mkpath(zweiter);
    ordnerFuellen(zweiter, 3, QStringLiteral("Andersordner"));
    const QString tabelle = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"));
    // A function and not a stored reference, because every round replaces m_programm and with it
    // the detail module.
    const auto detail = [&]() -> TKRDetail& { return *m_programm.DetailModul; };
    const auto jahresuebersicht = [&] {
        // The handler is registered before the menu click, since the click opens the dialog
        // modally and returns only after it has closed.
        m_dialogs.onModal(QStringLiteral("JahrestagSucheF"), [](QDialog& d) {
            auto& form = static_cast<TJahrestagSucheF&>(d);
            form.CBFeld2->setCurrentIndex(0);
            form.CBEdit2->setCurrentText(QStringLiteral("2024"));
            form.BBOkClick();
        });
        seite().miJahrestag1Click();
    };

    const Art arten[] = {
        {"start page rest",
         [&] {
             starten();
             abwarten();
             seite().miEreignisse1Click();
         },
         [&] { return UebersichtTyp == 1 && detail().SeiteUnvollstaendig() && teile::Offen(teile::Art::Seite); }},
        {"year overview rest",
         [&] {
             starten();
             abwarten();
             jahresuebersicht();
         },
         [&] { return UebersichtTyp == 2 && detail().SeiteUnvollstaendig() && teile::Offen(teile::Art::Seite); }},
        {"list keys", [&] { starten(); },
         [&] { return teile::Offen(teile::Art::Liste) && KRDB && !KRDB->QMain.KeysComplete(); }},
        {"layout measuring",
         [&] {
             // Far more than the 701 addresses, so that the page's text is not what is left
             // pending. It must be set before starten(); the loop puts 20 back for the next round.
             TKRDetail::SetStartTeile(100000);
             starten();
             abwarten();
             // The window's view measures only what it shows; measured
             // whole, the rest is measured in parts.
             if (auto* layout = dynamic_cast<ui::SeitenLayout*>(uebersicht()->document()->documentLayout()))
                 layout->SetNurGezeigtes(false);
             // Written again because the page made at the start was already measured in
             // abwarten().
             seite().miEreignisse1Click();
         },
         [&] {
             auto* layout = dynamic_cast<ui::SeitenLayout*>(uebersicht()->document()->documentLayout());
             return layout && layout->MisstNoch() && teile::Offen(teile::Art::Layout);
         }},
    };

    // Points to the spy of the current round, so that the check below can be built once, before
    // any window exists.
    QSignalSpy* geschlossen = nullptr;
    const auto zu = [&] {
        EXPECT_EQ(geschlossen->count(), 1);
        EXPECT_FALSE(m_programm.MainForm->isVisible());
        EXPECT_FALSE(wasOffen());
    };
    // ZULETZT stands on the last day of the page, so finding it shows that the rest was written
    // and not merely dropped.
    const auto ganzeSeite = [&] {
        EXPECT_FALSE(detail().SeiteUnvollstaendig());
        EXPECT_TRUE(text().contains(QStringLiteral("ZULETZT,"))) << text().toStdString();
    };
    const QString rtf = m_roots.path(QStringLiteral("docs/seite"));
    // Find, save and Ereignisse need the complete page, so their checks call ganzeSeite. Close and
    // quit must end with nothing pending, and the folder switch must show no name from the old
    // folder.
    const Befehl befehle[] = {
        {"close", [&] { m_programm.MainForm->close(); }, zu},
        {"quit", [&] { m_programm.MainForm->findChild<QAction*>(QStringLiteral("miBeenden1"))->trigger(); }, zu},
        {"folder switch", [&] { SwitchToRegDB(*m_programm.MainForm, zweiter); },
         [&] {
             EXPECT_EQ(DBPath, zweiter);
             EXPECT_EQ(detail().SeitenOrdner(), zweiter);
             EXPECT_EQ(UebersichtTyp, 1);
             const QString t = text();
             EXPECT_TRUE(t.contains(QStringLiteral("ANDERSORDNER0,"))) << t.toStdString();
             EXPECT_FALSE(t.contains(QStringLiteral("NAME")));
             EXPECT_EQ(KRDB->QMain.RecordCount(), 4);
         }},
        {"find", [&] { seite().FindDialog1Find(QStringLiteral("ZULETZT,"), false, false); },
         [&] {
             ganzeSeite();
             EXPECT_EQ(uebersicht()->textCursor().selectedText(), QStringLiteral("ZULETZT,"));
         }},
        {"save",
         [&] {
             // The file name is queued before the command asks for it. It has no extension; the
             // file is then expected with .rtf.
             m_dialogs.answerText(rtf);
             seite().miSpeichernunter1Click();
         },
         [&] {
             ganzeSeite();
             EXPECT_TRUE(ReadTestFile(rtf + QStringLiteral(".rtf")).contains("ZULETZT"));
             // Removed so that a later round cannot pass on the file of an earlier one.
             QFile::remove(rtf + QStringLiteral(".rtf"));
         }},
        {"Ereignisse", [&] { seite().miEreignisse1Click(); },
         [&] {
             ganzeSeite();
             EXPECT_EQ(UebersichtTyp, 1);
             EXPECT_TRUE(text().contains(QStringLiteral("Ereignisübersicht für den Berichtszeitraum")));
         }},
    };

    for (const bool schreibt : {false, true}) {
        for (const Art& art : arten) {
            for (const Befehl& b : befehle) {
                SCOPED_TRACE(testing::Message() << b.name << " while " << art.name
                                                << (schreibt ? ", another program writing" : ""));
                // The folder switch leaves DBPath and the registered folder on the second one, so
                // both are set back before each start.
                DBPath = folder;
                registrieren(folder);
                TKRDetail::SetStartTeile(20);
                art.beginnen();
                // Created after beginnen, which is what makes the window, and before the command
                // that may close it.
                QSignalSpy spy(m_programm.MainForm.get(), &TKR1F::Closed);
                geschlossen = &spy;
                std::unique_ptr<SchreibenderProzess> anderer;
                // The other process rewrites only Ort of Name1, so the names and dates that the
                // checks look for stay the same.
                if (schreibt)
                    anderer = std::make_unique<SchreibenderProzess>(
                        tabelle, QStringLiteral("UPDATE krdaten SET Ort = 'Ort' || random() WHERE Nachname = 'Name1'"), 10);
                bool gegeben = false;
                QTimer t;
                t.setInterval(0);
                // Runs once per pass of the event loop and does nothing until the work is pending.
                // gegeben is set and the timer stopped before the command is given, because a
                // command may run an event loop of its own in which the timer would fire again.
                QObject::connect(&t, &QTimer::timeout, [&] {
                    if (gegeben || !art.offen())
                        return;
                    gegeben = true;
                    t.stop();
                    EXPECT_FALSE(teile::ImTeil());
                    b.geben();
                });
                t.start();
                abwarten([&] { return gegeben; });
                // The writer ends first, so the remaining work and the checks see a table that no
                // longer changes.
                anderer.reset();
                abwarten();
                // Fails if the work was never seen pending; the command was then not given and its
                // check would mean nothing.
                ASSERT_TRUE(gegeben);
                b.pruefen();
                // Ends the program now, so that the next round starts with a new one.
                m_programm = TProgramm();
            }
        }
    }
}

} // namespace
