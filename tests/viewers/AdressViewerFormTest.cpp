/*
 * Opens the address viewer window on a folder with 45 known addresses and checks its display,
 * editing, filters, lists, keys and commands. Most tests register a handler with
 * TestDialogs::onModal and then call OpenAdressViewer, which runs the handler in place of a user
 * and returns once it has finished. Answers to message boxes must be queued before the step that
 * raises them, and the texts can be read afterwards through meldungen(). The last test builds
 * module and window itself, because it must choose how the query reads its keys before opening it.
 */
#include "viewers/AdressViewerForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "core/AdressEditor.h"
#include "core/DaMoKR.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/StatusTexte.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataBinding.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test a fresh folder and global state. An assertion that fails inside a modal handler
// leaves just that handler, not the test around it, which is why some tests also check a value the
// handler sets.
class AdressViewerFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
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
        // The rows are numbered in the order of insertion, so record Nr 12 is "Name 12". Tests
        // depend on this pairing when they work out positions and filter hits.
        for (int i = 1; i <= 45; ++i)
            db->ExecSQL(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES (:n)"),
                        {{QStringLiteral("n"), QStringLiteral("Name %1").arg(i)}});
        // OpenAdressViewer takes its folder from this global, so it has to be set before a test
        // opens the window.
        AdressViewerVerwaltung.DBPfad = m_fremd;
        m_dialogs = std::make_unique<TestDialogs>();
    }

    void TearDown() override
    {
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // The texts of the message boxes asked so far.
    QStringList meldungen() const
    {
        QStringList texte;
        // Other kinds of recorded dialogs are passed over, so a test can compare the list with
        // just the boxes it expects.
        for (const ui::Asked& a : m_dialogs->asked())
            if (a.what == QLatin1String("message"))
                texte << a.text;
        return texte;
    }

    TestRoots m_roots;
    QString m_fremd;
    std::unique_ptr<TestDialogs> m_dialogs;
};

TEST_F(AdressViewerFormTest, LinkOpensOnItsAddressOrTheFirst)
{
    // 42 is an existing record, 0 names no target, and 99 lies beyond the 45 rows; the last two
    // fall back to record 1.
    for (const int ziel : {42, 0, 99}) {
        SCOPED_TRACE(ziel);
        AdressViewerVerwaltung.GotoNr = ziel;
        // No record has this number, so a handler that never ran cannot pass for a correct result.
        int gezeigt = -1;
        m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
            d.show();
            gezeigt = static_cast<TAdressViewerF&>(d).Q().FieldByName(QStringLiteral("Nr")).AsInteger();
            EXPECT_EQ(ModalStatus, 804);
        });
        EXPECT_TRUE(OpenAdressViewer(nullptr));
        EXPECT_EQ(gezeigt, ziel == 42 ? 42 : 1);
        // The target is used up by one opening and the active mark is cleared on closing; a
        // leftover number would steer the next opening to the wrong record.
        EXPECT_EQ(AdressViewerVerwaltung.GotoNr, 0);
        EXPECT_FALSE(AdressViewerVerwaltung.Aktiv);
    }
}

TEST_F(AdressViewerFormTest, TypingEditsClosingAsksAndAbbrechenKeeps)
{
    // Counted after the refused close, so a value of 1 proves that the handler got past its
    // assertions and that the window outlived the first reject().
    int runden = 0;
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        QWidget* nachname = f.Editor().ControlOfField(QStringLiteral("Nachname"));
        ASSERT_NE(nachname, nullptr);
        auto* combo = qobject_cast<QComboBox*>(nachname);
        // An editable drop-down takes its typing in the inner line edit, so the key is sent there;
        // any other control gets it directly.
        QWidget* ziel = combo && combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : nachname;
        ziel->setFocus();
        QTest::keyClick(ziel, Qt::Key_X);
        EXPECT_EQ(f.Q().State(), db::DataSetState::Edit);
        // Cancel in the save question stops the close and keeps the record in Edit. The second
        // reject() asks again, and No lets the window go without saving.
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

// The record row is sized once at show: the navigator 44.2 % of the window,
// the five record buttons a fifth of the rest each; a later resize keeps
// the navigator's width. The full-text bar stays hidden, and the hint
// option decides whether buttons and date fields show tool tips.
TEST_F(AdressViewerFormTest, RecordRowSizedAtShowHintsFollowTheOption)
{
    // Set before the window is built, because the first pass of the loop further down expects the
    // hints to be on without any call to SetHint().
    Optionen.ShowHint = true;
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        // Lets pending layout events run, as the widths are measured right after this.
        QApplication::processEvents();
        auto& f = static_cast<TAdressViewerF&>(d);
        auto* navigator = d.findChild<QWidget*>(QStringLiteral("Panel17"));
        // A window 1000 pixels wide gives a navigator of 442.
        const int breite = qRound(d.width() * 0.442);
        EXPECT_EQ(navigator->width(), breite);
        // Whole-number division: a Panel18 of 558 pixels gives five buttons of 111, and the 3
        // pixels left over stay empty at the right.
        const int w = d.findChild<QWidget*>(QStringLiteral("Panel18"))->width() / 5;
        // Left edge expected for the next button. It grows by one button width per step, so the
        // buttons must follow one another without gaps and in the order of the names.
        int links = 0;
        for (const char* name : {"SPInsert", "SPEdit", "SPPost", "SPDelete", "SPCancel"}) {
            const QRect r = d.findChild<QPushButton*>(QLatin1String(name))->geometry();
            EXPECT_EQ(r.x(), links) << name;
            EXPECT_EQ(r.width(), w) << name;
            links += w;
        }
        // Recomputing on resize would make the navigator about 88 pixels narrower here, so the
        // unchanged width shows that the sizing happened once.
        d.resize(d.width() - 200, d.height());
        QApplication::processEvents();
        EXPECT_EQ(navigator->width(), breite);

        auto* vts = d.findChild<QWidget*>(QStringLiteral("PanelVTS"));
        ASSERT_NE(vts, nullptr);
        EXPECT_FALSE(vts->isVisible());
        EXPECT_FALSE(vts->isEnabled());

        // Reads the hint switch from a property of the widget, so no mouse hover or visible tool
        // tip is needed.
        const auto zeigt = [&](QWidget* w) { return w->property("mvShowHint").toBool(); };
        QWidget* geburtstag = f.Editor().ControlOfField(QStringLiteral("Geburtstag"));
        QWidget* erster = d.findChild<QWidget*>(QStringLiteral("DBNavFirst"));
        // The first pass checks the state taken over from the option at opening, the second the
        // state after SetHint(false) on the same open window.
        for (bool an : {true, false}) {
            if (!an)
                f.SetHint(false);
            EXPECT_EQ(zeigt(erster), an);
            EXPECT_EQ(zeigt(geburtstag), an);
            EXPECT_EQ(zeigt(f.Editor().SPShowBild), an);
        }
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

// The window shows the block above and the address page first and makes
// the other pages after its first paint: the pages are as high as when all
// are made at once, the later ones show the record and their lists, and Tab
// reaches their fields in the order of an editor made at once, before the
// list.
TEST_F(AdressViewerFormTest, LaterPagesShowTheRecordAndKeepTheTabOrder)
{
    auto db = db::Database::ForFolder(m_fremd);
    // Written before the window opens, to record 1, on which the window stands when no target is
    // given. Both values are checked on controls that appear later.
    db->ExecSQL(QStringLiteral("UPDATE krdaten.db SET Email = 'a@example.org', Beruf = 'Koch' WHERE Nr = 1"));
    // The editor's controls (and postal-address buttons) in the window's Tab order.
    const auto tabFolge = [](QWidget& fenster, const QWidget* danach) {
        QStringList namen;
        // The focus chain is a ring, so the walk starts behind the window and ends when it comes
        // back to it. It also passes widgets that take no focus, which are left out below.
        for (QWidget* w = fenster.nextInFocusChain(); w != &fenster; w = w->nextInFocusChain()) {
            // The bar marks where the given widget sits between the editor's controls, so
            // comparing the lists also compares their position relative to it.
            if (w == danach)
                namen << QStringLiteral("|");
            const QString n = w->objectName();
            const bool editor = n.startsWith(QLatin1String("EDBEdit")) || n.startsWith(QLatin1String("BBPost"));
            if (editor && w->focusPolicy() != Qt::NoFocus)
                namen << n;
        }
        return namen;
    };
    // Reference editor with its pages made in one go under a host widget that is never shown. Its
    // tab order and page height are what the window must match.
    QWidget einmal;
    auto* kopf = new QWidget(&einmal);
    auto* seiten = new QWidget(&einmal);
    new QVBoxLayout(seiten);
    TAdressEditor ganz;
    BuildAdressEditor(ganz, kopf, seiten);
    // No widget equals nullptr, so the walk sets no mark; it is added at the end by hand, which
    // demands that the address list comes after the last editor control.
    const QStringList erwartet = tabFolge(einmal, nullptr) << QStringLiteral("|");

    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        // These checks have to come before events are processed, since the remaining pages are
        // made from the event loop.
        EXPECT_NE(d.findChild<QWidget*>(QStringLiteral("EDBEdit5")), nullptr); // Strasse, on the address page
        EXPECT_EQ(d.findChild<QWidget*>(QStringLiteral("EDBEdit15")), nullptr); // Email, not yet
        // The pages are as high as when all are made at once.
        const auto* seiten = d.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        // Compared while Email is still missing, so the height must already allow for pages that
        // do not exist yet. Otherwise the layout would jump when they arrive.
        EXPECT_EQ(seiten->sizeHint().height(), ganz.PageControl2->sizeHint().height());
        // Runs the event loop until the Email control exists or the wait times out; the checks on
        // the later pages and the tab order need it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.findChild<QWidget*>(QStringLiteral("EDBEdit15")) != nullptr; }));
        auto& f = static_cast<TAdressViewerF&>(d);
        auto* email = qobject_cast<QComboBox*>(f.Editor().ControlOfField(QStringLiteral("Email")));
        ASSERT_NE(email, nullptr);
        EXPECT_EQ(email->currentText(), QStringLiteral("a@example.org"));
        QStringList mails;
        SetEMailDefault(mails);
        // The folder holds no list file for mail addresses, so the drop-down must offer as many
        // entries as the default list.
        EXPECT_EQ(email->count(), mails.size());
        const QWidget* beruf = f.Editor().ControlOfField(QStringLiteral("Beruf"));
        EXPECT_EQ(ui::DataBinding::ControlText(beruf), QStringLiteral("Koch"));
        EXPECT_EQ(tabFolge(d, d.findChild<QWidget*>(QStringLiteral("DBGrid1"))), erwartet);
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

TEST_F(AdressViewerFormTest, NachnameFilterNarrowsTheList)
{
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        // The lower-case text still matches "Name 4", so the prefix is compared without regard to
        // case. The second argument is the field's caption, not its name in the table.
        f.SetFilter(QStringLiteral("name 4"), FeldNameToCaption(QStringLiteral("Nachname")));
        EXPECT_TRUE(f.Q().Filtered());
        EXPECT_EQ(f.Q().RecordCount(), 7); // "Name 4" and "Name 40" .. "Name 45"
        f.RemoveFilter();
        EXPECT_EQ(f.Q().RecordCount(), 45);
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

// The filter rules of the address list, on the further folder: prefix,
// yes/no, completed years, star sign across the turn of the year; bad
// input keeps the filter that was set.
TEST_F(AdressViewerFormTest, FilterKindsOnTheViewedFolder)
{
    // SetUp does not fill this list, and the filter on Steinbock further down needs the sign's
    // dates.
    SetSternzeichenDefault(Listen.SternzeichenListe);
    {
        // The rows are posted through the module, which also fills derived fields such as GBS; the
        // plain inserts in SetUp leave them empty. The block closes the module before the window
        // opens its own.
        TKRDB_AV modul;
        modul.OpenQMain();
        struct Adresse {
            const char* nachname;
            QDate geburtstag;
            bool kunde;
        };
        // With today at 10 March 2008, age 30 covers births from 11 March 1977 to 10 March 1978.
        // Bach and Berg sit on the two ends and Brandt lies one day outside. Stein and Winter fall
        // on both sides of the new year within the same star sign.
        for (const Adresse& a : {Adresse{"Berg", QDate(1978, 3, 10), true},   // 30 today
                                 Adresse{"Bach", QDate(1977, 3, 11), false},  // 30, one day short of 31
                                 Adresse{"Brandt", QDate(1977, 3, 10), true}, // 31 today
                                 Adresse{"Stein", QDate(1990, 1, 5), false},  // Steinbock
                                 Adresse{"Winter", QDate(1985, 12, 24), false}}) {
            modul.QMain.Append();
            modul.QMain.FieldByName(QStringLiteral("Nachname")).SetAsString(QLatin1String(a.nachname));
            modul.QMain.FieldByName(QStringLiteral("Geburtstag")).SetAsDate(a.geburtstag);
            modul.QMain.FieldByName(QStringLiteral("Kunde")).SetAsBoolean(a.kunde);
            AVPostByUser = true;
            modul.QMain.Post();
        }
        AVPostByUser = false;
    }
    struct Fall {
        const char* feld;
        const char* wert;
        int treffer; // -1: refused, the filter before stays
        const char* meldung;
    };
    // Hits among the five new rows: Berg, Bach and Brandt for "b"; Berg and Brandt for "ja"; Bach,
    // Stein and Winter for "NEIN", where the 45 rows without a value do not count as no. The last
    // text has 21 letters, one more than allowed.
    const Fall faelle[] = {
        {"Nachname", "b", 3, nullptr},
        {"Kunde", "ja", 2, nullptr},
        {"Kunde", "NEIN", 3, nullptr}, // the other rows hold no value at all
        {"Alter", "30", 2, nullptr},
        {"Sternzeichen", "Steinbock", 2, nullptr},
        {"Alter", "abc", -1, "GBS"},
        {"Nachname", "abcdefghijklmnopqrstu", -1, "maximal 20 Zeichen"},
    };
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(std::string(fall.feld) + " " + fall.wert);
            // Each case starts from the filter "b" with its 3 hits, so a refused input can be
            // recognised by the count still being 3.
            f.SetFilter(QStringLiteral("b"), FeldNameToCaption(QStringLiteral("Nachname")));
            // An answer is queued just for the cases that raise a box.
            if (fall.meldung)
                m_dialogs->answer(ui::mrOk);
            // Drops the boxes of earlier cases, so the check for exactly one message concerns this
            // case alone.
            m_dialogs->clearAsked();
            f.SetFilter(QLatin1String(fall.wert), FeldNameToCaption(QLatin1String(fall.feld)));
            EXPECT_TRUE(f.Q().Filtered());
            EXPECT_EQ(f.Q().RecordCount(), fall.treffer < 0 ? 3 : fall.treffer);
            if (fall.meldung) {
                ASSERT_EQ(meldungen().size(), 1);
                EXPECT_TRUE(meldungen()[0].contains(QLatin1String(fall.meldung)));
            }
        }
        f.RemoveFilter();
        EXPECT_FALSE(f.Q().Filtered());
        // The 45 rows of SetUp and the five added above.
        EXPECT_EQ(f.Q().RecordCount(), 50);
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

TEST_F(AdressViewerFormTest, PickListsComeFromTheViewedFolderOrTheDefaults)
{
    // Saved out of alphabetical order on purpose for the check below, which expects the drop-down
    // to show the entries sorted.
    ASSERT_TRUE(SaveListToFile({QStringLiteral("Verein"), QStringLiteral("Familie")},
                               m_fremd + QStringLiteral("/Kategorie.dat"), QStringLiteral("Kategorienliste")));
    // The program's own list differs from the one in the folder, so a mix-up of the two would show
    // in the drop-down.
    Listen.KategorieListe = {QStringLiteral("Eigene")};
    // A copy taken before opening, to compare with afterwards: the viewer's lists must not replace
    // the ones the program works with.
    const TListen eigene = Listen;
    const auto eintraege = [](const QComboBox* c) {
        QStringList l;
        // A null drop-down ends the loop at once and yields an empty list.
        for (int i = 0; c && i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        auto& f = static_cast<TAdressViewerF&>(d);
        const auto combo = [&](const char* feld) {
            return qobject_cast<QComboBox*>(f.Editor().ControlOfField(QLatin1String(feld)));
        };
        // Three sources are told apart here: Kategorie has a file in the folder, Anrede has none
        // and falls back to its defaults, and Ort stays empty.
        EXPECT_EQ(eintraege(combo("Kategorie")), (QStringList{QStringLiteral("Familie"), QStringLiteral("Verein")}));
        QStringList anreden;
        SetAnredenDefault(anreden);
        EXPECT_EQ(eintraege(combo("Anrede")), anreden);
        EXPECT_TRUE(eintraege(combo("Ort")).isEmpty());
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
    EXPECT_EQ(Listen.KategorieListe, eigene.KategorieListe);
    EXPECT_EQ(Listen.AnredenListe, eigene.AnredenListe);
    EXPECT_FALSE(QFile::exists(m_fremd + QStringLiteral("/Anreden.dat"))); // the viewer writes no list
}

TEST_F(AdressViewerFormTest, UndoAndPickListRemarkOnTheFocusedField)
{
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        d.activateWindow();
        // Qt reports a focus widget just for the active window, so the focus waits below would
        // time out without this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto& f = static_cast<TAdressViewerF&>(d);
        auto* nachname = qobject_cast<QComboBox*>(f.Editor().ControlOfField(QStringLiteral("Nachname")));
        ASSERT_NE(nachname, nullptr);
        const auto fokus = [&](QComboBox* c) {
            // A control on a hidden page cannot take the focus, so the page that contains it is
            // brought to the front first.
            for (int i = 0; i < f.Editor().PageControl2->count(); ++i)
                if (f.Editor().PageControl2->widget(i)->isAncestorOf(c))
                    f.Editor().PageControl2->setCurrentIndex(i);
            c->setFocus();
            return QTest::qWaitFor([&] {
                // Either the drop-down or its inner line edit may be reported as focused, and both
                // count.
                return QApplication::focusWidget() == c || QApplication::focusWidget() == c->lineEdit();
            });
        };
        ASSERT_TRUE(fokus(nachname));
        // The typed text replaces the old name instead of being added to it, so undo has a whole
        // value to bring back.
        nachname->lineEdit()->selectAll();
        QTest::keyClicks(nachname->lineEdit(), QStringLiteral("Neu"));
        EXPECT_EQ(f.Q().State(), db::DataSetState::Edit);
        // Checked before the undo, which acts on the focused field and restores the stored "Name
        // 1".
        EXPECT_TRUE(f.UndoMoeglich(nachname));
        f.miUndo1Click();
        EXPECT_EQ(f.Q().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Name 1"));

        // A chosen dialling code keeps the text before its remark.
        auto* tel = qobject_cast<QComboBox*>(f.Editor().ControlOfField(QStringLiteral("PTel")));
        ASSERT_NE(tel, nullptr);
        ASSERT_TRUE(fokus(tel));
        tel->setEditText(QStringLiteral("0049-  {Deutschland}"));
        // Called directly instead of waiting for the timer. It cuts the text at the remark and
        // drops the blanks before it, so "0049-  {Deutschland}" becomes "0049-" in the record.
        f.SysTimerTimer();
        EXPECT_EQ(f.Q().FieldByName(QStringLiteral("PTel")).AsString(), QStringLiteral("0049-"));
        // The record is still in Edit, so closing asks whether to save; No discards the changes.
        m_dialogs->answer(ui::mrNo);
        d.reject();
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

TEST_F(AdressViewerFormTest, PostalAddressToTheClipboardTakesTheStoredLines)
{
    // PAdresse2 is left unset and PAdresse4 has blanks at both ends, to cover the gap and the
    // trimming in the copied text.
    db::Database::ForFolder(m_fremd)->ExecSQL(
        QStringLiteral("UPDATE krdaten.db SET PAdrArt = 1, PAdresse1 = 'Frau Berg', PAdresse3 = 'Hof 3', "
                       "PAdresse4 = '  12345 Dorf ' WHERE nr = 1"));
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        // Copying ends with a box that reports success, so its answer has to be ready beforehand.
        m_dialogs->answer(ui::mrOk);
        f.CopyPostAnschrift(1);
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Frau Berg\r\nHof 3\r\n12345 Dorf"));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Der Datensatz  NAME 1  wurde als Postanschrift\r"
                                                      "in die Windows-Zwischenablage kopiert.")});
}

TEST_F(AdressViewerFormTest, ADeviceOrAPipeAsPictureShowsTheText)
{
    const QStringList pfade = HostileFilePaths(m_roots.path(QStringLiteral("feindlich")));
    // With an empty list the loop below would pass without testing a single path.
    ASSERT_FALSE(pfade.isEmpty());
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        for (const QString& pfad : pfade) {
            SCOPED_TRACE(pfad.toStdString());
            // Opening a pipe can wait without end for its other side, so coming back from this
            // call matters as much as the text that is shown instead of the picture.
            f.ShowBild(pfad);
            EXPECT_EQ(f.Editor().BildPanelCaption->text(), QStringLiteral("Bild kann nicht angezeigt werden!"));
        }
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

TEST_F(AdressViewerFormTest, MissingFolderOpensNothing)
{
    AdressViewerVerwaltung.DBPfad = m_roots.path(QStringLiteral("weg"));
    // No handler and no answer are registered, because the window must not appear at all. Unlike
    // OpenQMain() on the module, which reports a missing folder in a box, this call just returns
    // false.
    EXPECT_FALSE(OpenAdressViewer(nullptr));
    EXPECT_TRUE(m_dialogs->asked().empty());
}

} // namespace

// The key set belongs to the handler a control is given, not to its kind:
// Postfach (an edit) takes the drop-downs' set, Namenstag (a drop-down) the
// edits', the name block none (its own change starts editing).
TEST_F(AdressViewerFormTest, KeySetsBelongToTheirHandler)
{
    // Each row names a field, one key and whether that key must put the record into Edit. Postfach
    // and Postfach2 get the same Space and Home with opposite results, which shows that the kind
    // of control does not decide.
    const struct {
        const char* feld;
        Qt::Key taste;
        bool startet;
    } faelle[] = {
        {"Postfach", Qt::Key_Space, true},   {"Postfach", Qt::Key_Home, true},
        {"Postfach", Qt::Key_Backspace, false}, {"Postfach2", Qt::Key_Space, false},
        {"Postfach2", Qt::Key_Home, false},  {"Postfach2", Qt::Key_Delete, false},
        {"PAdresse1", Qt::Key_A, true},      {"Namenstag", Qt::Key_Space, false},
        {"Strasse", Qt::Key_Space, true},    {"Strasse", Qt::Key_F5, false},
        {"Strasse", Qt::Key_Left, false},    {"Strasse", Qt::Key_Down, false},
        {"Bemerk", Qt::Key_Return, true},    {"Bemerk", Qt::Key_Home, false},
        {"Nachname", Qt::Key_Space, true},   {"Nachname", Qt::Key_F5, false},
    };
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        for (const auto& fall : faelle) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(fall.feld)).arg(int(fall.taste)).toStdString());
            QWidget* control = f.Editor().ControlOfField(QLatin1String(fall.feld));
            ASSERT_NE(control, nullptr);
            auto* combo = qobject_cast<QComboBox*>(control);
            QWidget* ziel = combo && combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : control;
            ziel->setFocus();
            // Kept for drop-downs: a key that does not start editing must not change the visible
            // text either, or the screen would differ from the record.
            const QString vorher = combo ? combo->currentText() : QString();
            QTest::keyClick(ziel, fall.taste);
            EXPECT_EQ(f.Q().State() == db::DataSetState::Edit, fall.startet);
            if (combo && !fall.startet)
                EXPECT_EQ(combo->currentText(), vorher); // nothing typed behind the record's back
            // Undoes what the key started. The assertion after it stops the run if the record is
            // not back in Browse, as the following cases would otherwise find editing already
            // started.
            f.miCancelClick();
            ASSERT_EQ(f.Q().State(), db::DataSetState::Browse);
        }
        d.reject();
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
    // With each case cancelled, the final reject() has nothing to save and therefore asks nothing.
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// Panels 0 to 2 as in the main window (count, data state, filter), 3 and 4
// empty; a running table operation locks the record and tool buttons.
TEST_F(AdressViewerFormTest, StatusBarAndTheOperationLock)
{
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        const auto panel = [&](int i) { return d.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i)); };
        const auto texte = [&] {
            QStringList t;
            for (int i = 0; i < 5; ++i)
                t << panel(i)->text();
            return t;
        };
        // The leading blank belongs to the text of a filled panel, while an unused panel holds an
        // empty string.
        EXPECT_EQ(texte(), (QStringList{QStringLiteral(" 45  Adressen"), QStringLiteral(" Datenstatus: Lesen"), QString(),
                                        QString(), QString()}));
        // The width of a panel follows from its text and the height of the bar, which is read here
        // with the window already shown.
        const int h = d.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->height();
        EXPECT_EQ(panel(0)->maximumWidth(),
                  StatusPanelBreite(panel(0)->fontMetrics().horizontalAdvance(panel(0)->text()), h));
        EXPECT_TRUE(panel(3)->isHidden());

        // Eleven hits: "Name 1" itself and "Name 10" to "Name 19".
        f.SetFilter(QStringLiteral("Name 1"), QStringLiteral("Nachname"));
        EXPECT_EQ(texte(), (QStringList{QStringLiteral(" Trefferliste: 11  Adressen"),
                                        QStringLiteral(" Datenstatus: Lesen"), QStringLiteral(" Suchfilter: Aktiv"),
                                        QString(), QString()}));
        f.RemoveFilter();

        const QStringList knoepfe{QStringLiteral("DBNavFirst"), QStringLiteral("DBNavLast"), QStringLiteral("SPInsert"),
                                  QStringLiteral("SPEdit"), QStringLiteral("SPDelete")};
        // A name that belongs to no push button is looked up as an action, which covers the tool
        // bar and menu entries in the same list.
        const auto an = [&](const QString& name) {
            if (auto* b = d.findChild<QPushButton*>(name))
                return b->isEnabled();
            return d.findChild<QAction*>(name)->isEnabled();
        };
        // Locked first and then released, so the second pass proves that the controls come back
        // and do not just stay disabled.
        for (const bool sperre : {true, false}) {
            SCOPED_TRACE(sperre);
            AVDBOperationActive = sperre;
            f.SetRecordControls();
            // The menu entries take their state when the menu is about to open; emitting the
            // signal brings that about without showing the menu.
            emit d.findChild<QMenu*>(QStringLiteral("mmiDatensatz"))->aboutToShow();
            for (const QString& name : knoepfe + QStringList{QStringLiteral("TBAlleAdressen"), QStringLiteral("TBHelp"),
                                                             QStringLiteral("miPostadresseerstellen1")})
                EXPECT_EQ(an(name), !sperre) << name.toStdString();
        }
        d.reject();
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
    // Global flag: cleared again here in case the handler was left early by a failed assertion.
    AVDBOperationActive = false;
}

// F1: the focused control's topic (record row, filter), else the index.
TEST_F(AdressViewerFormTest, F1OpensTheFocusedControlsTopic)
{
    std::vector<int> themen;
    // The handler keeps a reference to the local vector, so it must be removed before the test
    // ends.
    SetShowHelpContextHandler([&](int thema) { themen.push_back(thema); });
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        for (QWidget* w : {static_cast<QWidget*>(f.Filterleiste.CBEdit2), d.findChild<QWidget*>(QStringLiteral("SPEdit")),
                           f.Editor().ControlOfField(QStringLiteral("Bemerk"))}) {
            // The topic depends on the focus, so each control gets it before its F1. The order of
            // the three widgets is the order of the expected numbers.
            w->setFocus();
            QTest::keyClick(w, Qt::Key_F1);
        }
        d.reject();
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
    SetShowHelpContextHandler({});
    // 168 belongs to the filter field and 355 to the record row; the field Bemerk has no topic of
    // its own and gives 0, the index.
    EXPECT_EQ(themen, (std::vector<int>{168, 355, 0}));
}

// Deleting reads the table anew (a row added elsewhere meanwhile shows up)
// and stands on the row that took the deleted one's place, or stays where
// the deletion left it at the end.
TEST_F(AdressViewerFormTest, DeleteReadsTheTableAnewAndKeepsTheRowPosition)
{
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        // Added past the open window, which still holds its list of 45 rows.
        db::Database::ForFolder(m_fremd)->ExecSQL(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Zugang')"));
        f.Q().SetRecNo(3);
        // Deleting asks for confirmation first, and Yes lets it go ahead.
        m_dialogs->answer(ui::mrYes);
        f.miDeleteClick();
        // The table has 46 rows by now and loses one. A list that was merely shortened, without
        // being read anew, would show 44.
        EXPECT_EQ(f.Q().RecordCount(), 45);
        // Row 3 was record 3; after its deletion record 4 has moved up into that position.
        EXPECT_EQ(f.Q().FieldByName(QStringLiteral("Nr")).AsInteger(), 4);
        f.Q().Last();
        m_dialogs->answer(ui::mrYes);
        f.miDeleteClick();
        EXPECT_EQ(f.Q().RecordCount(), 44);
        // The last row was "Zugang", the one added meanwhile. Nothing follows it, so the window
        // ends on the row before it.
        EXPECT_EQ(f.Q().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Name 45"));
        d.reject();
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
    EXPECT_TRUE(meldungen().filter(QStringLiteral("Fehlercode")).isEmpty());
}

// A double click starts editing and selects the text; the address page's
// edits do it on a single click, the numbers and the birthday not at all.
TEST_F(AdressViewerFormTest, ClicksThatStartEditing)
{
    // Each row gives the field, whether the click is a double one and whether editing must start.
    // Postfach2 appears twice because it reacts to a double click but not to a single one.
    const struct {
        const char* feld;
        bool doppelt;
        bool startet;
    } faelle[] = {{"Vorname", true, true}, {"Postfach2", true, true}, {"Nummer", true, false},
                  {"Geburtstag", true, false}, {"Alter", true, false}, {"Postfach", false, true},
                  {"Postfach2", false, false}};
    m_dialogs->onModal(QStringLiteral("TAdressViewerF"), [&](QDialog& d) {
        d.show();
        auto& f = static_cast<TAdressViewerF&>(d);
        for (const auto& fall : faelle) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(fall.feld)).arg(fall.doppelt).toStdString());
            QWidget* control = f.Editor().ControlOfField(QLatin1String(fall.feld));
            ASSERT_NE(control, nullptr);
            auto* combo = qobject_cast<QComboBox*>(control);
            // Clicks go to the line edit inside a drop-down, or to the control itself where it is
            // a plain edit.
            auto* zeile = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(control);
            ASSERT_NE(zeile, nullptr);
            if (fall.doppelt)
                QTest::mouseDClick(zeile, Qt::LeftButton);
            else
                QTest::mouseClick(zeile, Qt::LeftButton);
            EXPECT_EQ(f.Q().State() == db::DataSetState::Edit, fall.startet);
            // Returns to Browse after each case, so that editing started by one click is not
            // credited to the next.
            f.miCancelClick();
        }
        d.reject();
    });
    EXPECT_TRUE(OpenAdressViewer(nullptr));
}

// A list longer than the keys read before the first screen: the count in
// the status bar shows once the rest has arrived, and every command run
// while keys are still missing ends as it does with every key read at
// opening (the list is opened anew before each, as deleting does).
TEST_F(AdressViewerFormTest, CommandsBeforeTheRestOfTheKeysActAsWithEveryKeyRead)
{
    // One folder for each run: the deletion changes the table.
    const auto fuellen = [&](const QString& name) {
        // Builds an address table of 1300 rows in a new folder under the test's root and returns
        // its path; the row with Nr n is again "Name n".
        const QString ordner = m_roots.path(name);
        QDir().mkpath(ordner);
        db::Query q;
        EXPECT_TRUE(CreateTabelle(q, ordner, TTabelle::Adressen));
        auto db = db::Database::ForFolder(ordner);
        // One transaction around the inserts saves a separate commit for each of the 1300 rows.
        db::Transaction t(db);
        for (int i = 1; i <= 1300; ++i)
            db->ExecSQL(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES (:n)"),
                        {{QStringLiteral("n"), QStringLiteral("Name %1").arg(i)}});
        t.Commit();
        return ordner;
    };
    // Puts record number, position, row count and the count shown in the status bar into one text,
    // such as "901 901/1300 [ 1300  Adressen]", so that a single comparison covers what the user
    // would see.
    const auto zustand = [](TAdressViewerF& f) {
        return QStringLiteral("%1 %2/%3 [%4]")
            .arg(f.Q().FieldByName(QStringLiteral("Nr")).AsInteger())
            .arg(f.Q().RecNo())
            .arg(f.Q().RecordCount())
            .arg(f.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text());
    };
    // Apart from the first, the commands depend on rows that may not have been read yet. The
    // deletion has to stay last, as it changes the table and the others expect 1300 rows.
    const struct {
        const char* name;
        std::function<void(TAdressViewerF&)> befehl;
    } befehle[] = {
        {"nothing", [](TAdressViewerF&) {}},
        {"last", [](TAdressViewerF& f) { f.Q().Last(); }},
        {"move past the first keys", [](TAdressViewerF& f) { f.Q().MoveBy(900); }},
        {"locate", [](TAdressViewerF& f) { f.Q().Locate(QStringLiteral("nr"), 1200); }},
        {"filter",
         [](TAdressViewerF& f) { f.SetFilter(QStringLiteral("Name 12"), QStringLiteral("Nachname")); }},
        {"delete",
         [&](TAdressViewerF& f) {
             f.Q().SetRecNo(700);
             m_dialogs->answer(ui::mrYes);
             f.miDeleteClick();
         }},
    };
    std::map<bool, QStringList> ergebnisse;
    // The run without background reading supplies the reference for the other one.
    for (const bool hintergrund : {false, true}) {
        SCOPED_TRACE(hintergrund);
        AdressViewerVerwaltung.DBPfad = fuellen(hintergrund ? QStringLiteral("lang-b") : QStringLiteral("lang-a"));
        TKRDB_AV modul;
        // Must be chosen before Open(), which is why this test sets up module and query itself
        // instead of calling OpenAdressViewer.
        modul.QMain.SetKeysInBackground(hintergrund);
        modul.QMain.SetDatabaseName(AdressViewerVerwaltung.DBPfad);
        modul.QMain.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                                    QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")});
        modul.QMain.Open();
        TAdressViewerF f(nullptr, modul);
        for (const auto& b : befehle) {
            SCOPED_TRACE(b.name);
            // Removes the filter an earlier command may have set; the reopening after it makes the
            // keys incomplete again in the background run.
            f.RemoveFilter();
            modul.OpenQMain();
            if (!f.isVisible())
                f.show();
            f.SetRecordControls();
            QLabel* anzahl = f.findChild<QLabel*>(QStringLiteral("StatusPanel0"));
            // Makes sure the command really meets the intended state: in the background run keys
            // are still missing and the count panel is blank, in the other run both are complete.
            EXPECT_EQ(modul.QMain.KeysComplete(), !hintergrund);
            EXPECT_EQ(anzahl->text().isEmpty(), hintergrund);
            b.befehl(f);
            f.SetRecordControls();
            // Gives the background reading at most ten rounds of events to finish. If keys are
            // still missing after that, the comparison of the two runs shows it.
            for (int i = 0; i < 10 && !modul.QMain.KeysComplete(); ++i)
                QCoreApplication::processEvents();
            ergebnisse[hintergrund] << zustand(f);
        }
    }
    EXPECT_EQ(ergebnisse[true], ergebnisse[false]);
    // Worked out by hand, since two equal runs could both be wrong. Moving 900 on from row 1 gives
    // 901. "Name 12" matches 12, 120 to 129 and 1200 to 1299, which makes 1 + 10 + 100 = 111.
    // Deleting row 700 puts record 701 in its place among 1299.
    EXPECT_EQ(ergebnisse[false],
              (QStringList{QStringLiteral("1 1/1300 [ 1300  Adressen]"), QStringLiteral("1300 1300/1300 [ 1300  Adressen]"),
                           QStringLiteral("901 901/1300 [ 1300  Adressen]"),
                           QStringLiteral("1200 1200/1300 [ 1300  Adressen]"),
                           QStringLiteral("12 1/111 [ Trefferliste: 111  Adressen]"),
                           QStringLiteral("701 700/1299 [ 1299  Adressen]")}));
}
