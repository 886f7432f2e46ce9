#include <QCalendarWidget>
#include <QComboBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sqlite3.h>
#include <QToolButton>

#include "core/DatenTransfer.h"
#include "core/DateCalc.h"
#include "core/LinkSpan.h"
#include "core/ListenUFelder.h"
#include "core/ProgressForm.h"
#include "core/ReminderForm.h"
#include "core/TerminReminderU.h"
#include "mainwindow/MainDatenbank.h"
#include "mainwindow/MainUebersicht.h"
#include "output/CSVImportU.h"
#include "output/ImportForm.h"
#include "overview/DaMoDetail.h"
#include "overview/JahrestagSucheForm.h"
#include "overview/SternzeichenForm.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/SeitenLayout.h"
#include "platform/teile/Teile.h"
#include "platform/win/Clock.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/PdfLesen.h"

namespace {

// The main window on a data folder with birthdays, the clock at 10.03.2024.
class MainUebersichtTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        win::SetFakeNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        UebersichtDatum = win::Now();
        win::SetUrlOpener([this](const QUrl& url) {
            m_geoeffnet << url.toString();
            return true;
        });
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        win::SetUrlOpener(nullptr);
        win::SetFakeNow(std::nullopt);
        ReminderFOpen = false;
    }

    // Forty birthdays (Name0 .. Name39) over the year in the window, with
    // links, and the year search for 2024 scripted.
    QString vierzigGeburtstage() { return geburtstage(40); }
    QString geburtstage(int anzahl)
    {
        const QString folder = ordner();
        db::Transaction tx(folder);
        for (int i = 0; i < anzahl; ++i) {
            db::Query q;
            q.SetDatabaseName(folder);
            q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Anrede, Email, Geburtstag, GBS, "
                                           "GBSi) VALUES (:n, 'Eva', 'Frau', :e, :d, :s, :i)"));
            const QDate geburt(1950 + i % 50, 1 + i % 12, 1 + (i * 7) % 28);
            q.SetParam(QStringLiteral("n"), QStringLiteral("Name%1").arg(i));
            q.SetParam(QStringLiteral("e"), i % 3 ? QString() : QStringLiteral("eva%1@example.org").arg(i));
            q.SetParam(QStringLiteral("d"), geburt);
            q.SetParam(QStringLiteral("s"), DateToStrDE(geburt));
            q.SetParam(QStringLiteral("i"), DayIndex2000(DateToStrDE(geburt)));
            q.ExecSQL();
        }
        tx.Commit();
        EreignisAusgabe.Flinkfass = true;
        EreignisAusgabe.SetEreignisLinks = true;
        starten();
        Listen.EreignistextListe[0] = QStringLiteral("<Name> <E-Mail>");
        m_dialogs.onModal(QStringLiteral("JahrestagSucheF"), [](QDialog& d) {
            auto& form = static_cast<TJahrestagSucheF&>(d);
            form.CBFeld2->setCurrentIndex(0);
            form.CBEdit2->setCurrentText(QStringLiteral("2024"));
            form.BBOkClick();
        });
        return folder;
    }

    // Gives befehl as a user's input arrives while a year overview is
    // written in parts: from a timer that fires while the rest of the page
    // is pending (between two parts), never from the test body; then lets
    // the event loop run until the page is whole and the command done.
    // Whether it was given while the rest was pending.
    bool imTeil(const std::function<void()>& befehl, const std::function<bool()>& fertig = {})
    {
        TKRDetail& detail = *m_programm.DetailModul;
        bool gegeben = false;
        QTimer t;
        t.setInterval(0);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (gegeben || !detail.SeiteUnvollstaendig())
                return;
            gegeben = true;
            t.stop();
            befehl();
        });
        t.start();
        for (int i = 0; i < 5000 && (!gegeben || detail.SeiteUnvollstaendig() || (fertig && !fertig())); ++i)
            QCoreApplication::processEvents();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        return gegeben;
    }

    QString ordner()
    {
        const QString folder = datenordner();
        const auto neu = [&](const char* name, const char* vorname, const char* anrede, const QDate& geburt,
                             const char* email) {
            db::Query q;
            q.SetDatabaseName(folder);
            q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Anrede, Email, Geburtstag, GBS, "
                                           "GBSi) VALUES (:n, :v, :a, :e, :d, :s, :i)"));
            q.SetParam(QStringLiteral("n"), QString::fromUtf8(name));
            q.SetParam(QStringLiteral("v"), QString::fromUtf8(vorname));
            q.SetParam(QStringLiteral("a"), QString::fromUtf8(anrede));
            q.SetParam(QStringLiteral("e"), QString::fromUtf8(email));
            q.SetParam(QStringLiteral("d"), geburt);
            q.SetParam(QStringLiteral("s"), DateToStrDE(geburt));
            q.SetParam(QStringLiteral("i"), DayIndex2000(DateToStrDE(geburt)));
            q.ExecSQL();
        };
        neu("Meier", "Anna", "Frau", QDate(1984, 3, 10), "anna@meier.de");
        neu("Huber", "Karl", "Herr", QDate(1970, 3, 12), "");
        neu("Zander", "Zoe", "Frau", QDate(1990, 7, 1), "");
        return folder;
    }

    // A connection of its own to the folder's address table, as another
    // program has one (closed when it goes).
    struct AndereVerbindung {
        sqlite3* db = nullptr;
        ~AndereVerbindung() { sqlite3_close(db); }
    };
    std::unique_ptr<AndereVerbindung> andereVerbindung(const QString& folder)
    {
        auto v = std::make_unique<AndereVerbindung>();
        const QString datei = db::Database::ForFolder(folder)->TableFilePath(QStringLiteral("krdaten.db"));
        if (sqlite3_open(QFile::encodeName(datei).constData(), &v->db) != SQLITE_OK) {
            ADD_FAILURE() << "the address table cannot be opened";
            sqlite3_close(v->db);
            v->db = nullptr;
            return v;
        }
        db::RegisterSqlFunctions(v->db); // the indexes use them
        return v;
    }

    TUebersichtSeite& seite() { return *m_programm.MainForm->Uebersicht(); }
    QTextBrowser* uebersicht() { return control<QTextBrowser>("RichEditUebersicht"); }
    int stelle(const QString& text) { return int(uebersicht()->document()->toPlainText().indexOf(text)); }

    // The texts of the message boxes asked so far.
    QStringList meldungen() const
    {
        QStringList out;
        for (const ui::Asked& a : m_dialogs.asked())
            if (a.what == QStringLiteral("message"))
                out << a.text;
        return out;
    }

    QStringList m_geoeffnet;
};

TEST_F(MainUebersichtTest, StartPageListsTodaysBirthdayAndTheTrayRemindsOfIt)
{
    ordner();
    TKR1F& w = starten();
    const QString text = uebersicht()->document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Frau MEIER, Anna feiert am 10.03. ihren 40. Geburtstag.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Herr HUBER, Karl feiert am 12.03. seinen 54. Geburtstag.")));
    EXPECT_FALSE(text.contains(QStringLiteral("ZANDER")));
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    EXPECT_EQ(UebersichtTyp, 1);
    EXPECT_EQ(seite().GetZeitraumText(), QStringLiteral("  [0..6 Tage]"));
    Vorausschau.TageR = 3;
    EXPECT_EQ(seite().GetZeitraumText(), QStringLiteral("  [-3..6 Tage]"));
    Vorausschau.TageR = 0;

    Optionen.UseReminder = true;
    Optionen.ReminderAusgabe = 0;
    w.miAusblenden1Click();
    ASSERT_TRUE(w.RemindTimer()->isActive());
    w.RemindTimerTimer();
    ASSERT_TRUE(ReminderF);
    EXPECT_EQ(ReminderF->Text(), QStringLiteral("Frau MEIER, Anna hat heute 40. Geburtstag.\n"));
    w.pmiAnzeigenClick();
}

TEST_F(MainUebersichtTest, LinksOfTheOverview)
{
    ordner();
    EreignisAusgabe.Flinkfass = true;
    EreignisAusgabe.SetEreignisLinks = true;
    starten();
    seite().miEreignisse1Click();
    // A record link moves the address list to the record.
    const int mirvelo = stelle(QStringLiteral("Mirvelo: 0001"));
    ASSERT_GT(mirvelo, 0);
    seite().RichEditUebersichtMouseUp(mirvelo + 3, Qt::LeftButton);
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentIndex(), 2);
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Meier"));

    // Hover shows the hint; the right button sends no mail.
    seite().miEreignisse1Click();
    const int mail = stelle(QStringLiteral("anna@meier.de"));
    const int mirvelo2 = stelle(QStringLiteral("Mirvelo: 0002"));
    ASSERT_GT(mirvelo2, 0);
    seite().RichEditUebersichtMouseMove(mirvelo2 + 2);
    EXPECT_EQ(seite().LetzterHinweis, QStringLiteral("Flinkfass!-Open:  Mirvelo: 0002"));
    Listen.EreignistextListe[0] = QStringLiteral("<Name> <E-Mail>");
    seite().miEreignisse1Click();
    const int mail2 = stelle(QStringLiteral("anna@meier.de"));
    ASSERT_GT(mail2, 0);
    Q_UNUSED(mail);
    seite().RichEditUebersichtMouseMove(mail2 + 2);
    EXPECT_EQ(seite().LetzterHinweis, QStringLiteral("mailto:  anna@meier.de"));
    seite().RichEditUebersichtMouseUp(mail2 + 2, Qt::RightButton);
    EXPECT_TRUE(m_geoeffnet.isEmpty());
    seite().RichEditUebersichtMouseUp(mail2 + 2, Qt::LeftButton);
    EXPECT_EQ(m_geoeffnet, QStringList{QStringLiteral("mailto:anna@meier.de")});
    // Just after a » there is no link.
    const int ende = int(uebersicht()->document()->toPlainText().indexOf(QChar(0x00BB), mail2));
    seite().RichEditUebersichtMouseUp(ende + 1, Qt::LeftButton);
    EXPECT_EQ(m_geoeffnet.size(), 1);

    // An action link opens its window.
    int protokoll = 0;
    m_dialogs.onModal(QStringLiteral("TProtokollF"), [&](QDialog& d) {
        ++protokoll;
        d.setResult(QDialog::Rejected);
    });
    ErrorLogged = true;
    seite().miGesamtTermineBevorstehendClick(); // keeps the error notice
    const int link = stelle(QStringLiteral("Protokoll anzeigen"));
    ASSERT_GT(link, 0);
    seite().RichEditUebersichtMouseUp(link + 2, Qt::LeftButton);
    EXPECT_EQ(protokoll, 1);
    EXPECT_EQ(UebersichtTyp, 6);

    // A holiday page has no live links.
    seite().pmiFeiertage1Click();
    EXPECT_EQ(UebersichtTyp, 8);
}

// A change of the data folder on the overview page rebuilds it for the new
// folder at once. Made elsewhere, the user may keep the old page: its
// record links then open nothing, never the record of the same number in
// the new folder.
TEST_F(MainUebersichtTest, AFolderSwitchLeavesNoLinkToTheOldFolder)
{
    const QString alt = ordner();
    const QString neu = m_roots.path(QStringLiteral("neu"));
    QDir().mkpath(neu);
    {
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, neu, TTabelle::Adressen));
        for (const char* name : {"Erster", "Zweiter"}) {
            q.Close();
            q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Geburtstag, GBS, GBSi) "
                                           "VALUES (:n, 'Eva', :d, :s, :i)"));
            const QDate geburt(1980, 3, 11);
            q.SetParam(QStringLiteral("n"), QString::fromLatin1(name));
            q.SetParam(QStringLiteral("d"), geburt);
            q.SetParam(QStringLiteral("s"), DateToStrDE(geburt));
            q.SetParam(QStringLiteral("i"), DayIndex2000(DateToStrDE(geburt)));
            q.ExecSQL();
        }
    }
    EreignisAusgabe.SetEreignisLinks = true;
    TKR1F& w = starten();
    ASSERT_GT(stelle(QStringLiteral("MEIER")), 0);

    // On the overview page: the new folder's page at once.
    SwitchToRegDB(w, neu);
    EXPECT_EQ(DBPath, neu);
    EXPECT_GT(stelle(QStringLiteral("ERSTER")), 0);
    EXPECT_LT(stelle(QStringLiteral("MEIER")), 0);
    EXPECT_EQ(m_programm.DetailModul->SeitenOrdner(), neu);

    // Back to the old folder's page, then a switch made on the data page
    // whose question is answered with Nein: the page stays, its links die.
    SwitchToRegDB(w, alt);
    ASSERT_GT(stelle(QStringLiteral("MEIER")), 0);
    control<QTabWidget>("PageControl1")->setCurrentIndex(2);
    m_dialogs.answer(ui::mrNo);
    SwitchToRegDB(w, neu);
    EXPECT_GT(stelle(QStringLiteral("MEIER")), 0);
    qmain().Last();
    const QString vorher = qmain().FieldByName(QStringLiteral("Nachname")).AsString();
    ASSERT_EQ(vorher, QStringLiteral("Zweiter"));
    const int link = stelle(QStringLiteral("Mirvelo: 0001"));
    ASSERT_GT(link, 0);
    seite().RichEditUebersichtMouseUp(link + 3, Qt::LeftButton);
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), vorher);
    // Rebuilt, the page links to the new folder's records again.
    seite().miEreignisse1Click();
    seite().RichEditUebersichtMouseUp(stelle(QStringLiteral("Mirvelo: 0001")) + 3, Qt::LeftButton);
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Erster"));
}

TEST_F(MainUebersichtTest, FindWrapsOnceAndSaveAndPrint)
{
    ordner();
    starten();
    seite().FindDialog1Find(QStringLiteral("HUBER"), false, false);
    EXPECT_EQ(uebersicht()->textCursor().selectedText(), QStringLiteral("HUBER"));
    // From behind the match: ask, wrap, find it again.
    m_dialogs.answer(ui::mrYes);
    seite().FindDialog1Find(QStringLiteral("HUBER"), false, false);
    EXPECT_EQ(uebersicht()->textCursor().selectedText(), QStringLiteral("HUBER"));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("am Beginn des Dokuments fortfahren")));

    // Absent text from the start: "nicht gefunden".
    QTextCursor c = uebersicht()->textCursor();
    c.setPosition(0);
    uebersicht()->setTextCursor(c);
    m_dialogs.answer(ui::mrOk);
    seite().FindDialog1Find(QStringLiteral("GIBTESNICHT"), false, false);
    EXPECT_TRUE(meldungen().last().contains(QStringLiteral("nicht gefunden")));
    // From elsewhere: Ja, and the second pass ends silently.
    seite().FindDialog1Find(QStringLiteral("MEIER"), true, false);
    m_dialogs.answer(ui::mrYes);
    const int vorher = int(meldungen().size());
    seite().FindDialog1Find(QStringLiteral("GIBTESNICHT"), false, false);
    EXPECT_EQ(meldungen().size(), vorher + 1);

    const QString rtf = m_roots.path(QStringLiteral("docs/uebersicht"));
    m_dialogs.answerText(rtf);
    seite().miSpeichernunter1Click();
    const QByteArray bytes = ReadTestFile(rtf + QStringLiteral(".rtf"));
    EXPECT_TRUE(bytes.startsWith("{\\rtf"));
    EXPECT_TRUE(bytes.contains("MEIER"));

    seite().PdfZiel = m_roots.path(QStringLiteral("docs/uebersicht.pdf"));
    m_dialogs.answer(QDialog::Accepted);
    seite().miGesamtbericht1Click();
    EXPECT_TRUE(ReadTestFile(seite().PdfZiel).startsWith("%PDF"));
}

TEST_F(MainUebersichtTest, FindDialogStandsAtTheTopRightAndSearchesOn)
{
    ordner();
    TKR1F& w = starten();
    w.setGeometry(40, 30, 1000, 700);
    QCoreApplication::processEvents();
    QPoint stand;
    m_dialogs.onModal(QStringLiteral("FindDialog1"), [&](QDialog& d) {
        stand = d.pos();
        d.findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("HUBER"));
        d.findChild<QPushButton*>(QStringLiteral("FindWeiter"))->click();
        d.reject();
    });
    seite().miInGesamtUebersichtSuchen1Click();
    const QRect rahmen = w.frameGeometry();
    EXPECT_EQ(stand, QPoint(rahmen.x() + rahmen.width() - 370, rahmen.y() + 10));
    EXPECT_EQ(uebersicht()->textCursor().selectedText(), QStringLiteral("HUBER"));
}

TEST_F(MainUebersichtTest, NameDayStatusNamesItsOrder)
{
    ordner();
    TKR1F& w = starten();
    control<QTabWidget>("PageControl1")->setCurrentIndex(0);
    UebersichtTyp = 3;
    for (const auto& [alphabetisch, text] : {std::pair{0, " Namenstagsübersicht:  Jahresbezogen"},
                                             std::pair{1, " Namenstagsübersicht:  Alphabetisch"}}) {
        NamenstagSuche.Alphabetisch = Word(alphabetisch);
        w.SetStatusBar();
        EXPECT_EQ(w.StatusText(0), QString::fromUtf8(text));
    }
}

TEST_F(MainUebersichtTest, DetailGridColumnsFollowTheWindowsWidth)
{
    ordner();
    TKR1F& w = starten();
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* grid = control<QTableView>("DBDGrid1");
    auto* model = qobject_cast<ui::DataSetModel*>(grid->model());
    ASSERT_TRUE(model);
    const int name = model->ColumnOfField(QStringLiteral("name"));
    ASSERT_GE(name, 0);
    QList<int> breiten;
    for (const QSize groesse : {QSize(1024, 740), QSize(1600, 900)}) {
        w.resize(groesse);
        QCoreApplication::processEvents();
        breiten << grid->columnWidth(name);
    }
    EXPECT_GT(breiten[1], breiten[0] + 100);
}

TEST_F(MainUebersichtTest, DetailColumnsAndTheSixDaysShowWholeAt1024x768)
{
    ordner();
    TKR1F& w = starten();
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // The client area of the window on a 1024 x 768 screen.
    w.resize(1016, 734);
    QCoreApplication::processEvents();
    EXPECT_LE(w.height(), 734);
    for (const char* name : {"DBDGrid1", "DBDGrid2", "DBDGrid3"}) {
        SCOPED_TRACE(name);
        auto* grid = control<QTableView>(name);
        auto* model = qobject_cast<ui::DataSetModel*>(grid->model());
        ASSERT_TRUE(model);
        QFont fett = grid->font();
        fett.setBold(true);
        const QFontMetrics werte(fett);
        QFont kopfFont = grid->horizontalHeader()->font();
        kopfFont.setBold(true);
        const QFontMetrics kopf(kopfFont);
        const struct {
            const char* feld;
            const char* wert;
        } ganz[] = {{"Jahrestag", "30.09."}, {"Wochentag", "Donnerstag"}, {"geburtstag", "30.09.2000"}, {"Vollendet", "100"}};
        for (const auto& s : ganz) {
            const int c = model->ColumnOfField(QLatin1String(s.feld));
            ASSERT_GE(c, 0) << s.feld;
            const QString titel = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GE(grid->columnWidth(c), werte.horizontalAdvance(QLatin1String(s.wert)) + 4) << s.feld;
            EXPECT_GE(grid->columnWidth(c), kopf.horizontalAdvance(titel) + 4) << s.feld;
        }
        // A town with its postcode, as the page lists it.
        const int wohnort = model->ColumnOfField(QStringLiteral("wohnort"));
        ASSERT_GE(wohnort, 0);
        EXPECT_GE(grid->columnWidth(wohnort),
                  QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("60311, Frankfurt am Main")) + 4);
    }
    // The look-ahead shows its six days.
    auto* sechs = control<QTableView>("DBDGrid2");
    EXPECT_GE(sechs->viewport()->height(), 6 * sechs->verticalHeader()->defaultSectionSize());
}

TEST_F(MainUebersichtTest, NewOverviewLeavesTheMonthForTheDetailPage)
{
    ordner();
    starten();
    auto* seiten = control<QTabWidget>("PageControl1");
    seiten->setCurrentIndex(1);
    seiten->setCurrentIndex(0);
    // A birthday of the month added elsewhere; the new overview leaves the
    // month view for its page.
    db::Query q;
    q.SetDatabaseName(DBPath);
    q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname, Geburtstag, GBS, GBSi) VALUES "
                                   "('Neu', :d, '01.03.1991', :i)"));
    q.SetParam(QStringLiteral("d"), QDate(1991, 3, 1));
    q.SetParam(QStringLiteral("i"), DayIndex2000(QStringLiteral("01.03.1991")));
    q.ExecSQL();
    seite().miEreignisse1Click();
    EXPECT_TRUE(KRDetail->MonatsEreignisseFaellig());
    EXPECT_FALSE(DetailQueries[0].M->Active());
    // Shown: read with the new row, the grid bound to it, on today's row.
    seiten->setCurrentIndex(1);
    EXPECT_FALSE(KRDetail->MonatsEreignisseFaellig());
    EXPECT_EQ(control<QLabel>("GALabel3")->text(), QStringLiteral("3 Jahrestage"));
    EXPECT_EQ(control<QTableView>("DBDGrid3")->model()->rowCount(), 3);
    EXPECT_EQ(DetailQueries[0].M->RecNo(), 2);
    EXPECT_EQ(DetailQueries[0].M->FieldByName(QStringLiteral("gbs")).AsString(), QStringLiteral("10.03.1984"));
}

TEST_F(MainUebersichtTest, DetailPage)
{
    ordner();
    TKR1F& w = starten();
    // The month view is read when its page first shows.
    EXPECT_TRUE(KRDetail->MonatsEreignisseFaellig());
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    EXPECT_FALSE(KRDetail->MonatsEreignisseFaellig());
    EXPECT_EQ(control<QLabel>("GALabel1")->text(), QStringLiteral("1 Jahrestag"));
    EXPECT_EQ(control<QLabel>("GALabel2")->text(), QStringLiteral("1 Jahrestag"));
    EXPECT_EQ(control<QLabel>("GALabel3")->text(), QStringLiteral("2 Jahrestage"));
    EXPECT_TRUE(control<QLabel>("GLabel1")->text().startsWith(QStringLiteral("Heute    (Sonntag, 10. März 2024)")));
    auto* monat = control<QComboBox>("CBMonat");
    auto* jahr = control<QComboBox>("CBJahr");
    EXPECT_EQ(monat->currentText(), QStringLiteral("März"));
    EXPECT_EQ(ComboItems(*jahr), (QStringList{"2023", "2024", "2025", "2026", "2027"}));

    // Name days: the other button shows none.
    seite().SPDetail0Click(1);
    EXPECT_EQ(control<QLabel>("GALabel3")->text(), QStringLiteral("0 Jahrestage"));
    seite().SPDetail0Click(0);

    // December -> January of the next year, January -> December before.
    monat->setCurrentIndex(11);
    EXPECT_TRUE(seite().CBMonatKeyDown(Qt::Key_Down));
    EXPECT_EQ(monat->currentIndex(), 0);
    EXPECT_EQ(jahr->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(DetailJahr, 2025);
    EXPECT_TRUE(seite().CBMonatKeyDown(Qt::Key_Up));
    EXPECT_EQ(monat->currentIndex(), 11);
    EXPECT_EQ(jahr->currentText(), QStringLiteral("2024"));
    jahr->setCurrentIndex(4);
    monat->setCurrentIndex(11);
    EXPECT_TRUE(seite().CBMonatKeyDown(Qt::Key_Right));
    EXPECT_EQ(jahr->currentText(), QStringLiteral("2027")); // no later year
    EXPECT_FALSE(seite().CBMonatKeyDown(Qt::Key_Down));      // January: normal key

    // July shows Zoe; a double click opens her address.
    monat->setCurrentIndex(6);
    jahr->setCurrentIndex(1);
    seite().CBJahrChange();
    EXPECT_EQ(control<QLabel>("GALabel3")->text(), QStringLiteral("1 Jahrestag"));
    auto* grid = control<QTableView>("DBDGrid3");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    seite().DBDGrid1DblClick(2);
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentIndex(), 2);
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Zander"));

    // Widths follow the weights.
    auto* panel = control<QWidget>("PanelDetail1");
    panel->resize(816, 30);
    seite().SetDetailButtonWidths();
    EXPECT_EQ(control<QToolButton>("SPDetail1")->geometry().left(), 108);
    EXPECT_EQ(control<QToolButton>("SPDetail1")->width(), 99);
    Q_UNUSED(w);
}

TEST_F(MainUebersichtTest, RecordCopyFromTheDetailPageCopiesTheFocusedGridsAddress)
{
    ordner();
    TKR1F& w = starten();
    ASSERT_TRUE(qmain().Locate(QStringLiteral("Nachname"), QStringLiteral("Meier")));
    auto* seiten = control<QTabWidget>("PageControl1");
    seiten->setCurrentIndex(1);
    // This month's birthdays: the copy is of Huber's address, not of the current one.
    auto* grid = control<QTableView>("DBDGrid3");
    QModelIndex huber;
    for (int r = 0; r < grid->model()->rowCount() && !huber.isValid(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->index(r, c).data().toString().contains(QStringLiteral("Huber"), Qt::CaseInsensitive))
                huber = grid->model()->index(r, c);
    ASSERT_TRUE(huber.isValid());
    grid->setCurrentIndex(huber);
    grid->setFocus();

    TDatenTransferHooks& hooks = DatenTransferHooks();
    const auto vorher = hooks.Feldauswahl;
    QString datensatz;
    hooks.Feldauswahl = [&](TransferArt, const QString& name, QWidget*) {
        datensatz = name;
        for (TEintrag& e : Adresskopie.Felder)
            e.Auswahl = e.Feld.compare(QStringLiteral("Nachname"), Qt::CaseInsensitive) == 0;
        Adresskopie.OK = true;
    };
    QAction* kopie = w.findChild<QAction*>(QStringLiteral("TBAdresskopie"));
    ASSERT_TRUE(kopie);
    kopie->trigger();
    hooks.Feldauswahl = vorher;
    EXPECT_TRUE(datensatz.contains(QStringLiteral("Huber"), Qt::CaseInsensitive)) << datensatz.toStdString();
    EXPECT_EQ(seiten->currentIndex(), 2);
    EXPECT_EQ(qmain().State(), db::DataSetState::Insert);
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Huber"));
    EXPECT_TRUE(qmain().FieldByName(QStringLiteral("Vorname")).AsString().isEmpty());
    w.miCancelClick();
}

TEST_F(MainUebersichtTest, CalendarKeepsWithinAThousandDays)
{
    ordner();
    starten();
    auto* kalender = control<QCalendarWidget>("MonthCalendar1");
    kalender->setSelectedDate(QDate(2024, 3, 10).addDays(1001));
    m_dialogs.answer(ui::mrOk);
    seite().pmiErstelleUebersicht1Click();
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("mit 1001 Tagen")));
    EXPECT_FALSE(Vorausschau.Simuliert);

    kalender->setSelectedDate(QDate(2024, 3, 12));
    seite().pmiErstelleUebersicht1Click();
    EXPECT_TRUE(Vorausschau.Simuliert);
    const QString text = uebersicht()->document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("ACHTUNG:  Simuliertes Datum!    +2 Tage")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dienstag,  12.03.2024     (Heute)")));
    // The next plain rebuild keeps the chosen day.
    seite().miEreignisse1Click();
    EXPECT_EQ(UebersichtDatum.date(), QDate(2024, 3, 12));

    seite().pmiGehezuHeute1Click();
    seite().pmiErstelleUebersicht1Click();
    EXPECT_FALSE(Vorausschau.Simuliert);
    EXPECT_FALSE(uebersicht()->document()->toPlainText().contains(QStringLiteral("Simuliertes")));
}

TEST_F(MainUebersichtTest, NameFilterRunsFromItsTimer)
{
    ordner();
    starten();
    Optionen.InfoPanelFilterNachname = true;
    auto* filter = control<QLineEdit>("EditInfoListe");
    filter->setText(QStringLiteral("hu"));
    seite().EditInfoListeKeyUp();
    EXPECT_TRUE(seite().TimerInfoListe->isActive());
    EXPECT_EQ(seite().TimerInfoListe->interval(), 800);
    seite().TimerInfoListeTimer();
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [1]"));
    // A quote in the filter is a character, not a literal's end.
    filter->setText(QStringLiteral("x' OR 'a"));
    seite().TimerInfoListeTimer();
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [0]"));
    // All switches off: every name.
    Optionen.InfoPanelFilterNachname = false;
    seite().TimerInfoListeTimer();
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [3]"));
    filter->clear();
    seite().EditInfoListeKeyUp();
    EXPECT_EQ(seite().TimerInfoListe->interval(), 10);
    seite().TimerInfoListeTimer();
    EXPECT_EQ(seite().TimerInfoListe->interval(), 800);
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [3]"));
}

TEST_F(MainUebersichtTest, StarSignCommandRecomputesTheKeys)
{
    const QString folder = ordner();
    starten();
    const int vorher = SternzeichenSortIndex(QStringLiteral("10.03.1984"));
    m_dialogs.onModal(QStringLiteral("SternzeichenDatensatzF"), [](QDialog& d) {
        auto& e = static_cast<TSternzeichenDatensatzF&>(d);
        e.MaskEditAnfang->setText(QStringLiteral("19.01"));
        e.MaskEditEnde->setText(QStringLiteral("19.02"));
        e.BBOkClick();
    });
    m_dialogs.onModal(QStringLiteral("SternzeichenF"), [this](QDialog& d) {
        auto& f = static_cast<TSternzeichenF&>(d);
        f.ListBoxName->setCurrentRow(0);
        f.BBEditClick();
        m_dialogs.answer(ui::mrYes).answer(ui::mrOk); // apply; then the closing message
        f.BBOkClick();
    });
    seite().miSternzeichenbearbeiten1Click();
    EXPECT_EQ(meldungen().last(), QStringLiteral("Die Daten wurden entsprechend den neuen Vorgaben konvertiert."));
    EXPECT_EQ(Listen.SternzeichenListe.value(11), QStringLiteral("Steinbock=22.12-18.01"));
    const int nachher = SternzeichenSortIndex(QStringLiteral("10.03.1984"));
    EXPECT_EQ(nachher, vorher + 2);
    EXPECT_EQ(gespeichert(folder, "GBSSi").value(0), QString::number(nachher));
}

} // namespace

namespace {

// Writes docs/uebersicht.png and docs/detailuebersicht.png into the folder
// named by MIRVELO_SCREENSHOT_DIR (made under Xvfb); skipped otherwise.
TEST_F(MainUebersichtTest, Screenshots)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOT_DIR");
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOT_DIR not set";
    ordner();
    EreignisAusgabe.Flinkfass = true;
    EreignisAusgabe.SetEreignisLinks = true;
    EreignisAusgabe.UseTagFett = true;
    EreignisAusgabe.UseTagColor = true;
    EreignisAusgabe.TagColor = clRed;
    TKR1F& w = starten();
    Vorausschau.FeiertageAuflisten = true;
    Vorausschau.TageR = 3;
    SuchTageRueckschau.resize(3);
    w.resize(1100, 760);
    seite().miEreignisse1Click();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(ziel + QStringLiteral("/uebersicht.png"), "PNG"));
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    seite().SetDetailButtonWidths();
    seite().SetDetailGridColumnWidths();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(ziel + QStringLiteral("/detailuebersicht.png"), "PNG"));
}

} // namespace

namespace {

TEST_F(MainUebersichtTest, NameListLineOpensItsAddress)
{
    ordner();
    starten();
    // A company name with a colon: the record number follows the last one.
    NamensListe = QStringList{QStringLiteral("Huber, Karl:00002"), QStringLiteral("Firma: Zander, Zoe:00003")};
    seite().FillNamenslisteText();
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [2]"));
    const QString text = seite().RichEditListe->document()->toPlainText();
    const int zoe = int(text.indexOf(QStringLiteral("Zander")));
    ASSERT_GT(zoe, 0);
    seite().RichEditListeMouseUp(zoe + 2, Qt::LeftButton);
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentIndex(), 2);
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Zander"));

    NamensListe.clear();
    seite().FillNamenslisteText();
    EXPECT_EQ(seite().RichEditListe->document()->toPlainText(), QStringLiteral(" Keine Einträge vorhanden."));
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [0]"));
}

} // namespace

namespace {

TEST_F(MainUebersichtTest, NameListSaysWhenEmptyAndTakesANewAddress)
{
    datenordner();
    TKR1F& w = starten();
    auto* grid = control<QTableView>("DBGrid2");
    auto* liste = seite().RichEditListe;
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(liste->isVisible());
    EXPECT_EQ(liste->document()->toPlainText(), QStringLiteral(" Keine Einträge vorhanden."));

    w.ShowDataPage();
    control<QPushButton>("SPInsert")->click();
    tippen(2, QStringLiteral("Berger"));
    control<QPushButton>("SPPost")->click();
    EXPECT_TRUE(grid->isVisibleTo(&w));
    EXPECT_FALSE(liste->isVisibleTo(&w));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("Berger"));
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [1]"));
}

TEST_F(MainUebersichtTest, TaskPanelSizes)
{
    ordner();
    TKR1F& w = starten();
    w.resize(1024, 740);
    QCoreApplication::processEvents();
    auto* panel = control<QWidget>("TaskPanel");
    auto* splitter = control<QSplitter>("SplitterTask");
    seite().SPTaskMinimizeClick();
    EXPECT_EQ(splitter->sizes().value(1), 33);
    // Maximised, the task list takes the whole area.
    seite().SPTaskMaximizeClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->sizes().value(0), 0);
    EXPECT_GE(panel->height(), splitter->height() - splitter->handleWidth());
    // A remembered height too low for the area falls back to 130.
    TaskPanelHeight = 40;
    seite().SPTaskTileClick();
    EXPECT_EQ(splitter->sizes().value(1), 130);
    EXPECT_EQ(TaskPanelHeight, 130);
    seite().SPTaskCloseClick();
    EXPECT_FALSE(panel->isVisible());
}

} // namespace

namespace {

TEST_F(MainUebersichtTest, InfoPanelFollowsItsOptionsAndTheStandardView)
{
    ordner();
    TKR1F& w = starten();
    auto* panel = control<QWidget>("InfoPanel");
    auto* splitter = control<QSplitter>("SplitterInfo");
    // On the left, without calendar and module buttons.
    Optionen.InfoPanelAnordnung = 0;
    Optionen.InfoPanelKalender = false;
    Optionen.InfoPanelButton = false;
    Optionen.InfoPanelListe = true;
    seite().ArrangeInfoPanel();
    EXPECT_EQ(splitter->indexOf(panel), 0);
    EXPECT_TRUE(control<QWidget>("InfoPanel2")->isHidden());
    EXPECT_TRUE(control<QWidget>("InfoPanel3")->isHidden());
    EXPECT_FALSE(control<QWidget>("InfoPanel4")->isHidden());
    EXPECT_FALSE(control<QToolButton>("SPInfoRight")->isHidden());
    EXPECT_TRUE(control<QToolButton>("SPInfoLeft")->isHidden());
    control<QToolButton>("SPInfoRight")->click();
    EXPECT_EQ(Optionen.InfoPanelAnordnung, 1);
    EXPECT_EQ(splitter->indexOf(panel), 1);

    // The standard view brings back every part, the tool bar and the task list.
    control<QToolButton>("SPInfoClose")->click();
    EXPECT_TRUE(panel->isHidden());
    w.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->hide();
    seite().SPTaskCloseClick();
    TaskPanelHeight = 300;
    w.miStandardansicht1Click();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(control<QWidget>("InfoPanel2")->isHidden());
    EXPECT_FALSE(control<QWidget>("InfoPanel3")->isHidden());
    EXPECT_FALSE(control<QWidget>("TaskPanel")->isHidden());
    EXPECT_FALSE(w.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isHidden());
    EXPECT_EQ(TaskPanelHeight, 130);
    EXPECT_EQ(splitter->indexOf(panel), 1);
}

TEST_F(MainUebersichtTest, PopupMenusNameThePageShown)
{
    ordner();
    starten();
    const auto aktion = [&](QMenu* m, const char* name) {
        QAction* a = m->findChild<QAction*>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        return a;
    };
    // The start page is checked; after the appointment overview that one.
    seite().PMUebersichtPopup();
    EXPECT_TRUE(aktion(seite().PMUebersicht, "pmiUebersicht1")->isChecked());
    seite().miAktuelleTermine1Click();
    seite().PMUebersichtPopup();
    EXPECT_FALSE(aktion(seite().PMUebersicht, "pmiUebersicht1")->isChecked());
    EXPECT_TRUE(aktion(seite().PMUebersicht, "pmiUebersicht5")->isChecked());
    EXPECT_FALSE(aktion(seite().PMUebersicht, "pmiUebersichtKopieren")->isEnabled());

    // The print menu's first item follows the page, all wait for a running operation.
    const std::pair<int, const char*> druck[] = {{5, "Terminübersicht  [0..6 Tage]..."},
                                                 {2, "Ereignis-Jahresübersicht..."},
                                                 {8, "Feiertagsübersicht  [0..6 Tage]..."}};
    for (const auto& [typ, caption] : druck) {
        UebersichtTyp = Word(typ);
        seite().PMDruckenPopup();
        EXPECT_EQ(aktion(seite().PMDrucken, "pmiDruckUebersicht")->text(), QString::fromUtf8(caption));
    }
    EXPECT_EQ(aktion(seite().PMDrucken, "pmiDruckAufgaben")->text(), QStringLiteral("Aufgabenliste  [0..6 Tage]..."));
    DBOperationActive = true;
    seite().PMDruckenPopup();
    EXPECT_FALSE(aktion(seite().PMDrucken, "pmiDruckListen")->isEnabled());
    DBOperationActive = false;
    seite().PMEreignisPopup();
    EXPECT_EQ(aktion(seite().PMEreignis, "pmiAktuelleNotizen1")->text(),
              QStringLiteral("Aktuelle Notizübersicht neu erstellen  [0..6 Tage]"));
    EXPECT_EQ(control<QAction>("TBVorausschau")->toolTip(),
              QStringLiteral("Aktuelle Ereignisübersicht neu erstellen  [0..6 Tage]"));

    // The today grid's menu edits its row; an empty grid offers nothing to edit.
    seite().PMDBDGridPopup(0);
    QAction* bearbeiten = aktion(seite().PMDBDGrid[0], "pmiDatensatzbearbeiten");
    EXPECT_TRUE(bearbeiten->isEnabled());
    EXPECT_TRUE(bearbeiten->text().contains(QStringLiteral("Meier"), Qt::CaseInsensitive)) << bearbeiten->text().toStdString();
    EMailRec.EMail = QStringLiteral("anna@meier.de");
    EMailRec.EMail2.clear();
    seite().PMDBDGridPopup(0);
    EXPECT_EQ(aktion(seite().PMDBDGrid[0], "pmiSendEmail1")->text(), QStringLiteral("anna@meier.de"));
    EXPECT_FALSE(aktion(seite().PMDBDGrid[0], "pmiSendEmail2")->isVisible());
    seite().SPDetail0Click(2); // wedding days: none in the fixture
    seite().PMDBDGridPopup(0);
    EXPECT_FALSE(aktion(seite().PMDBDGrid[0], "pmiDatensatzbearbeiten")->isEnabled());
}

TEST_F(MainUebersichtTest, EventFontNameListPrintAndProgress)
{
    ordner();
    starten();
    // The font dialog keeps to 10..12 point and stores name, size and style.
    m_dialogs.onModal(QStringLiteral("FontDialog"), [](QDialog& d) {
        auto* size = d.findChild<QSpinBox*>(QStringLiteral("SPEFontSize"));
        EXPECT_EQ(size->minimum(), 10);
        EXPECT_EQ(size->maximum(), 12);
        size->setValue(12);
        d.findChild<QCheckBox*>(QStringLiteral("CBBold"))->setChecked(true);
        d.accept();
    });
    seite().pmiEreignisschriftart1Click();
    EXPECT_EQ(Optionen.EAStyle[0].Size, 12);
    EXPECT_TRUE(Optionen.EAStyle[0].Style.testFlag(FontStyle::Bold));
    EXPECT_FALSE(Optionen.EAStyle[0].Style.testFlag(FontStyle::Italic));

    // The name list is written when it is printed, not at start.
    EXPECT_TRUE(seite().RichEditListe->document()->isEmpty());
    seite().PdfZiel = m_roots.path(QStringLiteral("namensliste.pdf"));
    m_dialogs.answer(QDialog::Accepted);
    seite().miNamensliste1Click();
    const QString liste = seite().RichEditListe->document()->toPlainText();
    const int meier = int(liste.indexOf(QStringLiteral("MEIER"), 0, Qt::CaseInsensitive));
    EXPECT_GE(meier, 0) << liste.toStdString();
    EXPECT_TRUE(ReadTestFile(seite().PdfZiel).startsWith("%PDF"));
    // Hovering a name puts it into the status-bar hint.
    seite().RichEditListeMouseMove(meier + 2);
    EXPECT_TRUE(seite().LetzterHinweis.startsWith(QStringLiteral("Open:  MEIER"), Qt::CaseInsensitive))
        << seite().LetzterHinweis.toStdString();

    // A page built in the shown window reports its progress, and the window
    // goes with the page.
    m_dialogs.clearAsked();
    seite().miEreignisse1Click();
    bool gezeigt = false;
    for (const ui::Asked& a : m_dialogs.asked())
        gezeigt = gezeigt || (a.what == QStringLiteral("show") && a.objectName == QStringLiteral("ProgressF"));
    EXPECT_TRUE(gezeigt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ProgressF);
}

// The year overview in the shown window comes in parts: the first page at
// once, the rest from the event loop. Whole, it is the page written at once;
// saving completes it first, and a new page drops what was left.
// In the window the year overview's record links are drawn by the view: a
// clicked link is coloured over their look, and saving keeps that colour.
TEST_F(MainUebersichtTest, AClickedLinkOfTheYearOverviewKeepsItsColour)
{
    vierzigGeburtstage();
    TKRDetail& detail = *m_programm.DetailModul;
    seite().miJahrestag1Click();
    for (int i = 0; i < 1000 && detail.SeiteUnvollstaendig(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(detail.LinksOffen());
    QTextDocument* doc = uebersicht()->document();
    const int link = stelle(QStringLiteral("Mirvelo: 0002"));
    ASSERT_GT(link, 0);
    const auto format = [&](int pos) {
        QTextCursor c(doc);
        c.setPosition(pos);
        c.setPosition(pos + 1, QTextCursor::KeepAnchor);
        return c.charFormat();
    };
    // Not in the text: drawn by the view, and carried by a copy.
    EXPECT_FALSE(format(link + 2).fontUnderline());
    uebersicht()->selectAll();
    uebersicht()->copy();
    uebersicht()->moveCursor(QTextCursor::Start);
    QTextDocument kopie;
    kopie.setHtml(QGuiApplication::clipboard()->mimeData()->html());
    const int inKopie = kopie.toPlainText().indexOf(QStringLiteral("Mirvelo: 0002"));
    ASSERT_GE(inKopie, 0);
    QTextCursor k(&kopie);
    k.setPosition(inKopie + 2);
    k.setPosition(inKopie + 3, QTextCursor::KeepAnchor);
    EXPECT_TRUE(k.charFormat().fontUnderline());
    EXPECT_EQ(k.charFormat().foreground().color(), QColor(Qt::blue));
    EXPECT_FALSE(format(link + 2).fontUnderline());
    seite().RichEditUebersichtMouseUp(link + 3, Qt::LeftButton);
    const QTextCharFormat geklickt = format(link + 2);
    EXPECT_EQ(geklickt.foreground().color(), QColor(128, 0, 128));
    EXPECT_TRUE(geklickt.fontUnderline());
    EXPECT_EQ(doc->findBlock(link).userState(), kLinksImText);

    const QString rtf = m_roots.path(QStringLiteral("docs/geklickt"));
    m_dialogs.answerText(rtf);
    seite().miSpeichernunter1Click();
    EXPECT_FALSE(detail.LinksOffen());
    EXPECT_EQ(format(link + 2).foreground().color(), QColor(128, 0, 128));
    EXPECT_NE(doc->findBlock(link).userState(), kLinksImText);
    const int andere = stelle(QStringLiteral("Mirvelo: 0003"));
    ASSERT_GT(andere, 0);
    EXPECT_EQ(format(andere + 2).foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(format(andere + 2).fontUnderline());
}

TEST_F(MainUebersichtTest, YearOverviewInPartsIsTheWholePage)
{
    vierzigGeburtstage();
    TKRDetail& detail = *m_programm.DetailModul;
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetJahresTeile(400); teile::SetBudgetMs(teile::kBudgetMs); }
    } zurueck;
    const auto jahresuebersicht = [&] {
        seite().miJahrestag1Click();
        const bool teile = detail.SeiteUnvollstaendig();
        for (int i = 0; i < 1000 && detail.SeiteUnvollstaendig(); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(detail.SeiteUnvollstaendig());
        return std::make_pair(teile, uebersicht()->document()->toHtml());
    };

    const auto status = [&] {
        QStringList texte;
        for (const QLabel* l : m_programm.MainForm->statusBar()->findChildren<QLabel*>())
            texte << l->text();
        return texte;
    };
    TKRDetail::SetJahresTeile(100000);
    teile::SetBudgetMs(teile::kBudgetMs);
    const auto [ganzInTeilen, ganz] = jahresuebersicht();
    // The view draws the record links; saving and printing mark them in
    // the document first.
    EXPECT_TRUE(detail.LinksOffen());
    detail.LinksMarkieren();
    EXPECT_FALSE(detail.LinksOffen());
    const QString ganzMarkiert = uebersicht()->document()->toHtml();
    EXPECT_NE(ganzMarkiert, ganz);
    const QStringList ganzStatus = status();
    ASSERT_TRUE(ganzStatus.contains(QStringLiteral(" Jahres-Ereignisübersicht:  43  Ereignisse")));
    EXPECT_FALSE(ganzInTeilen);
    ASSERT_TRUE(ganz.contains(QStringLiteral("NAME39")));
    ASSERT_TRUE(ganz.contains(QStringLiteral("eva0@example.org")));

    TKRDetail::SetJahresTeile(5);
    teile::SetBudgetMs(0);
    seite().miJahrestag1Click();
    ASSERT_TRUE(detail.SeiteUnvollstaendig());
    EXPECT_TRUE(uebersicht()->isEnabled());
    EXPECT_TRUE(ProgressF);
    EXPECT_LT(uebersicht()->document()->blockCount(), 60);
    for (int i = 0; i < 1000 && detail.SeiteUnvollstaendig(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(uebersicht()->document()->toHtml(), ganz);
    // The status bar counts every entry, not those of the first part.
    EXPECT_EQ(status(), ganzStatus);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ProgressF);

    // Saved while parts are missing: the file holds the whole page.
    seite().miJahrestag1Click();
    ASSERT_TRUE(detail.SeiteUnvollstaendig());
    const QString rtf = m_roots.path(QStringLiteral("docs/jahr"));
    m_dialogs.answerText(rtf);
    seite().miSpeichernunter1Click();
    EXPECT_FALSE(detail.SeiteUnvollstaendig());
    EXPECT_TRUE(ReadTestFile(rtf + QStringLiteral(".rtf")).contains("NAME39"));
    EXPECT_EQ(uebersicht()->document()->toHtml(), ganzMarkiert);

    // A new page replaces the rest.
    seite().miJahrestag1Click();
    ASSERT_TRUE(detail.SeiteUnvollstaendig());
    seite().miEreignisse1Click();
    EXPECT_FALSE(detail.SeiteUnvollstaendig());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const QString text = uebersicht()->document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Ereignisübersicht für den Berichtszeitraum")));
    EXPECT_FALSE(text.contains(QStringLiteral("NAME39")));
}


// A search given while a long year overview is written finds an entry of
// December: the view shows it, and keeps showing it while it measures the
// paragraphs above it.
TEST_F(MainUebersichtTest, AFoundEntryOfALongYearOverviewStaysInView)
{
    geburtstage(1500);
    TKRDetail& detail = *m_programm.DetailModul;
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetJahresTeile(400, 40); }
    } zurueck;
    TKRDetail::SetJahresTeile(5, 0);
    seite().miJahrestag1Click();
    ASSERT_TRUE(detail.SeiteUnvollstaendig());
    const QString gesucht = QStringLiteral("NAME1499,"); // 22 December
    QRect gezeigt;
    // Where the view shows the entry when it has found it.
    QObject::connect(uebersicht(), &QTextEdit::cursorPositionChanged, uebersicht(), [&] {
        if (gezeigt.isNull() && uebersicht()->textCursor().selectedText() == gesucht)
            gezeigt = uebersicht()->cursorRect();
    });
    EXPECT_TRUE(imTeil([&] { seite().FindDialog1Find(gesucht, false, false); }));
    auto* layout = dynamic_cast<ui::SeitenLayout*>(uebersicht()->document()->documentLayout());
    ASSERT_TRUE(layout);
    // The overview view measures what it shows; the rest of the page is
    // written (and its paragraphs placed by their estimates) meanwhile.
    for (int i = 0; i < 5000 && detail.SeiteUnvollstaendig(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(detail.SeiteUnvollstaendig());
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(uebersicht()->textCursor().selectedText(), gesucht);
    ASSERT_FALSE(gezeigt.isNull());
    EXPECT_GT(uebersicht()->viewport()->height(), 50);
    EXPECT_TRUE(uebersicht()->viewport()->rect().contains(gezeigt.center())) << gezeigt.y();
    EXPECT_EQ(uebersicht()->cursorRect(), gezeigt);
}

// Input arrives while a part of the year overview is being written (the
// part's progress handles it). Save, print and find wait for the part and
// act on the whole page; a new page and closing replace it; an address
// saved meanwhile is listed once, the page written anew from one state of
// the table.
TEST_F(MainUebersichtTest, YearOverviewCommandsGivenInsideAPart)
{
    const QString folder = vierzigGeburtstage();
    TKRDetail& detail = *m_programm.DetailModul;
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetJahresTeile(400); teile::SetBudgetMs(teile::kBudgetMs); }
    } zurueck;
    const auto status = [&] {
        QStringList texte;
        for (const QLabel* l : m_programm.MainForm->statusBar()->findChildren<QLabel*>())
            texte << l->text();
        return texte;
    };
    const auto namen = [](const QString& text) {
        QStringList n;
        static const QRegularExpression name(QStringLiteral("NAME\\d+,"));
        for (auto m = name.globalMatch(text); m.hasNext();)
            n << m.next().captured();
        return n;
    };
    TKRDetail::SetJahresTeile(100000);
    teile::SetBudgetMs(teile::kBudgetMs);
    seite().miJahrestag1Click();
    ASSERT_FALSE(detail.SeiteUnvollstaendig());
    const QString ganz = uebersicht()->document()->toHtml();
    const QStringList ganzStatus = status();
    ASSERT_EQ(namen(uebersicht()->document()->toPlainText()).size(), 40);
    const QString ganzRtf = m_roots.path(QStringLiteral("docs/ganz"));
    m_dialogs.answerText(ganzRtf);
    seite().miSpeichernunter1Click();
    // Saved, the page holds its record links' look (the view drew it).
    const QString ganzMarkiert = uebersicht()->document()->toHtml();
    EXPECT_NE(ganzMarkiert, ganz);
    EXPECT_TRUE(ReadTestFile(ganzRtf + QStringLiteral(".rtf")).contains("Times New Roman"));
    TKRDetail::SetJahresTeile(5);
    teile::SetBudgetMs(0);
    const auto teilweise = [&] {
        seite().miJahrestag1Click();
        return detail.SeiteUnvollstaendig();
    };

    // Save: the file holds the whole page.
    ASSERT_TRUE(teilweise());
    const QString teilRtf = m_roots.path(QStringLiteral("docs/teil"));
    m_dialogs.answerText(teilRtf);
    EXPECT_TRUE(imTeil([&] { seite().miSpeichernunter1Click(); }));
    EXPECT_EQ(ReadTestFile(teilRtf + QStringLiteral(".rtf")), ReadTestFile(ganzRtf + QStringLiteral(".rtf")));
    EXPECT_EQ(uebersicht()->document()->toHtml(), ganzMarkiert);

    // Print to PDF: the page is whole when the print dialog comes.
    ASSERT_TRUE(teilweise());
    seite().PdfZiel = m_roots.path(QStringLiteral("jahr.pdf"));
    bool ganzBeimDruck = false;
    m_dialogs.onModal(QStringLiteral("PrintDialog1"), [&](QDialog& d) {
        ganzBeimDruck = !detail.SeiteUnvollstaendig() && uebersicht()->document()->toHtml() == ganz;
        d.setResult(QDialog::Accepted);
    });
    EXPECT_TRUE(imTeil([&] { seite().miGesamtbericht1Click(); }));
    EXPECT_TRUE(ganzBeimDruck);
    if (HavePoppler()) {
        QString text;
        for (const PdfWord& w : PdfWords(seite().PdfZiel))
            text += w.text + u' ';
        EXPECT_EQ(namen(text).size(), 40) << text.toStdString();
    }

    // Find (Ctrl+F): the dialog comes after the part, its search finds an
    // entry of December; a search given inside a part as well.
    ASSERT_TRUE(teilweise());
    m_dialogs.onModal(QStringLiteral("FindDialog1"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("NAME11,"));
        d.findChild<QPushButton*>(QStringLiteral("FindWeiter"))->click();
        d.setResult(QDialog::Rejected);
    });
    m_dialogs.clearAsked();
    EXPECT_TRUE(imTeil([&] { seite().miInGesamtUebersichtSuchen1Click(); }));
    EXPECT_EQ(uebersicht()->textCursor().selectedText(), QStringLiteral("NAME11,"));
    ASSERT_TRUE(teilweise());
    EXPECT_TRUE(imTeil([&] { seite().FindDialog1Find(QStringLiteral("NAME35,"), false, false); }));
    EXPECT_EQ(uebersicht()->textCursor().selectedText(), QStringLiteral("NAME35,"));
    for (const ui::Asked& a : m_dialogs.asked())
        EXPECT_NE(a.what, QStringLiteral("message")) << a.text.toStdString();

    // An address saved meanwhile, by this program and by another
    // connection: each listed once, where the table has it now.
    const auto verschieben = [&](sqlite3* roh, int nummer, const QDate& neu) {
        const QString sql = QStringLiteral("UPDATE krdaten SET Geburtstag = '%1', GBS = '%2', GBSi = %3 "
                                           "WHERE Nachname = 'Name%4'")
                                .arg(neu.toString(Qt::ISODate), DateToStrDE(neu))
                                .arg(DayIndex2000(DateToStrDE(neu)))
                                .arg(nummer);
        if (roh) {
            EXPECT_EQ(sqlite3_exec(roh, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(roh);
            return;
        }
        db::Query q;
        q.SetDatabaseName(folder);
        q.SQL().SetText(QString(sql).replace(QStringLiteral("krdaten"), QStringLiteral("krdaten.db")));
        q.ExecSQL();
    };
    const std::unique_ptr<AndereVerbindung> andere = andereVerbindung(folder);
    sqlite3* roh = andere->db;
    ASSERT_TRUE(roh);
    sqlite3_busy_timeout(roh, 5000);
    // A day read at a time: the rest of the year is still to be read when
    // the address moves from 1 January to 30 December.
    TKRDetail::SetJahresTeile(5, 1);
    teile::SetBudgetMs(0);
    for (sqlite3* wer : {static_cast<sqlite3*>(nullptr), roh}) {
        const int nummer = wer ? 12 : 0; // born on 1 January
        ASSERT_TRUE(teilweise());
        EXPECT_TRUE(imTeil([&] { verschieben(wer, nummer, QDate(1960, 12, 30)); }));
        const QString text = uebersicht()->document()->toPlainText();
        EXPECT_EQ(namen(text).count(QStringLiteral("NAME%1,").arg(nummer)), 1) << text.toStdString();
        EXPECT_EQ(namen(text).size(), 40);
        EXPECT_GT(text.indexOf(QStringLiteral("NAME%1,").arg(nummer)), text.indexOf(QStringLiteral("30.12.2024")));
        EXPECT_EQ(status(), ganzStatus);
    }

    // A new page (toolbar "Ereignisse") replaces the one being written.
    ASSERT_TRUE(teilweise());
    EXPECT_TRUE(imTeil([&] { seite().miEreignisse1Click(); }));
    EXPECT_FALSE(detail.SeiteUnvollstaendig());
    const QString start = uebersicht()->document()->toPlainText();
    EXPECT_TRUE(start.contains(QStringLiteral("Ereignisübersicht für den Berichtszeitraum")));
    EXPECT_FALSE(start.contains(QStringLiteral("Jahresübersicht"))) << start.toStdString();

    // Closing the window ends the writing and the program.
    ASSERT_TRUE(teilweise());
    QSignalSpy geschlossen(m_programm.MainForm.get(), &TKR1F::Closed);
    EXPECT_TRUE(imTeil([&] { m_programm.MainForm->close(); }, [&] { return geschlossen.count() > 0; }));
    EXPECT_EQ(geschlossen.count(), 1);
    EXPECT_FALSE(m_programm.MainForm->isVisible());
    EXPECT_FALSE(detail.SeiteUnvollstaendig());
}

// Another program writes the address table while the year overview is
// read: after every range of days read, it adds an address through a
// connection of its own. Read anew, the page meets a change again; it is
// then read in one read transaction (the other program's writes wait
// meanwhile: here they find the table busy) and ends whole, with the
// entries of one state of the table. A range that cannot be read leaves a
// page that is not called finished, and saving and printing refuse it.
TEST_F(MainUebersichtTest, YearOverviewWhileAnotherProgramWritesTheTable)
{
    const QString folder = vierzigGeburtstage();
    TKRDetail& detail = *m_programm.DetailModul;
    struct Zurueck {
        ~Zurueck()
        {
            TKRDetail::SetJahresTeile(400);
            teile::SetBudgetMs(teile::kBudgetMs);
            TKRDetail::SetNachJahresBereich({});
        }
    } zurueck;
    // Another program's connection: it finds the table busy at once.
    const std::unique_ptr<AndereVerbindung> andere = andereVerbindung(folder);
    sqlite3* roh = andere->db;
    ASSERT_TRUE(roh);
    int geschrieben = 0, wartet = 0;
    const auto schreiben = [&] {
        const int k = geschrieben + wartet;
        const QDate geburt(1980, 1 + k % 12, 1 + (k * 5) % 28);
        const QString sql = QStringLiteral("INSERT INTO krdaten (Nachname, Vorname, Anrede, Geburtstag, GBS, GBSi) "
                                           "VALUES ('Neu%1', 'Eva', 'Frau', '%2', '%3', %4)")
                                .arg(k)
                                .arg(geburt.toString(Qt::ISODate), DateToStrDE(geburt))
                                .arg(DayIndex2000(DateToStrDE(geburt)));
        const int rc = sqlite3_exec(roh, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            ++geschrieben;
        else if (rc == SQLITE_BUSY)
            ++wartet;
        else
            ADD_FAILURE() << sqlite3_errmsg(roh);
    };
    const auto status = [&] {
        QStringList texte;
        for (const QLabel* l : m_programm.MainForm->statusBar()->findChildren<QLabel*>())
            texte << l->text();
        return texte;
    };
    const auto bisGanz = [&] {
        for (int i = 0; i < 5000 && detail.SeiteUnvollstaendig(); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(detail.SeiteUnvollstaendig());
    };

    // A week read at a time, the first part of five entries shown at once.
    TKRDetail::SetJahresTeile(5, 7);
    teile::SetBudgetMs(0);
    TKRDetail::SetNachJahresBereich(schreiben);
    seite().miJahrestag1Click();
    bisGanz();
    TKRDetail::SetNachJahresBereich({});
    EXPECT_FALSE(detail.SeiteAbgebrochen());
    EXPECT_GT(geschrieben, 0);
    EXPECT_GT(wartet, 0);
    // Every address of the table as it is now, each once.
    QStringList namen;
    {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(roh, "SELECT Nachname FROM krdaten", -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            namen << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    ASSERT_EQ(namen.size(), 43 + geschrieben);
    const QString text = uebersicht()->document()->toPlainText();
    for (const QString& n : std::as_const(namen))
        EXPECT_EQ(text.count(n.toUpper() + QLatin1Char(',')), 1) << n.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("«Mirvelo: ")), namen.size());
    EXPECT_TRUE(status().contains(QStringLiteral(" Jahres-Ereignisübersicht:  %1  Ereignisse").arg(namen.size())))
        << status().join(u'|').toStdString();
    for (const ui::Asked& a : m_dialogs.asked())
        EXPECT_NE(a.what, QStringLiteral("message")) << a.text.toStdString();

    // A range that cannot be read, after the first part was shown.
    int bereiche = 0;
    TKRDetail::SetNachJahresBereich([&] {
        if (++bereiche == 12)
            throw db::DbError(db::DbError::Kind::Locked, QStringLiteral("Die Tabelle ist gesperrt."));
    });
    m_dialogs.answer(ui::mrOk);
    seite().miJahrestag1Click();
    bisGanz();
    TKRDetail::SetNachJahresBereich({});
    EXPECT_TRUE(detail.SeiteAbgebrochen());
    ASSERT_FALSE(meldungen().isEmpty());
    EXPECT_TRUE(meldungen().last().contains(QStringLiteral("Fehlercode <6520>"))) << meldungen().last().toStdString();
    const QString rtf = m_roots.path(QStringLiteral("docs/abgebrochen"));
    m_dialogs.answer(ui::mrOk);
    seite().miSpeichernunter1Click();
    EXPECT_FALSE(QFile::exists(rtf + QStringLiteral(".rtf")));
    EXPECT_TRUE(meldungen().last().contains(QStringLiteral("nicht vollständig"))) << meldungen().last().toStdString();
    bool gedruckt = false;
    m_dialogs.onModal(QStringLiteral("PrintDialog1"), [&](QDialog&) { gedruckt = true; });
    m_dialogs.answer(ui::mrOk);
    seite().miGesamtbericht1Click();
    EXPECT_FALSE(gedruckt);
    EXPECT_TRUE(m_dialogs.allAnswersUsed());

    // The next page is whole again, and saved.
    seite().miJahrestag1Click();
    bisGanz();
    EXPECT_FALSE(detail.SeiteAbgebrochen());
    m_dialogs.answerText(rtf);
    seite().miSpeichernunter1Click();
    EXPECT_TRUE(ReadTestFile(rtf + QStringLiteral(".rtf")).contains("NAME39"));
}

// The overview of the report period comes in parts as well. A command
// given while its rest is still to be written (from a timer, as a user's
// input arrives between two parts) acts on the whole page: save, print and
// find; a new page replaces it and closing ends it.
TEST_F(MainUebersichtTest, StartPageCommandsGivenWhileItIsWritten)
{
    vierzigGeburtstage();
    TKRDetail& detail = *m_programm.DetailModul;
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetStartTeile(400); teile::SetBudgetMs(teile::kBudgetMs); }
    } zurueck;
    // A month ahead: six entries, four of them on one day.
    Vorausschau.Tage = 30;
    SuchTage.resize(31);
    TKRDetail::SetStartTeile(100000);
    teile::SetBudgetMs(teile::kBudgetMs);
    seite().miEreignisse1Click();
    ASSERT_FALSE(detail.SeiteUnvollstaendig());
    const QString ganz = uebersicht()->document()->toHtml();
    const QString ganzText = uebersicht()->document()->toPlainText();
    ASSERT_EQ(ganzText.count(QStringLiteral("«Mirvelo: ")), 6) << ganzText.toStdString();
    const QString ganzRtf = m_roots.path(QStringLiteral("docs/ganz"));
    m_dialogs.answerText(ganzRtf);
    seite().miSpeichernunter1Click();
    // The last entry's name, found only in the whole page.
    static const QRegularExpression name(QStringLiteral("NAME\\d+,"));
    QString letzter;
    for (auto m = name.globalMatch(ganzText); m.hasNext();)
        letzter = m.next().captured();
    ASSERT_FALSE(letzter.isEmpty());

    TKRDetail::SetStartTeile(1);
    teile::SetBudgetMs(0);
    const auto teilweise = [&] {
        seite().miEreignisse1Click();
        return detail.SeiteUnvollstaendig();
    };
    // Gives befehl from a timer while the rest is still to be written; true
    // when it was given then.
    const auto dazwischen = [&](const std::function<void()>& befehl, const std::function<bool()>& fertig = {}) {
        bool gegeben = false, offen = false;
        QTimer::singleShot(0, [&] {
            gegeben = true;
            offen = detail.SeiteUnvollstaendig();
            befehl();
        });
        for (int i = 0; i < 1000 && (!gegeben || detail.SeiteUnvollstaendig() || (fertig && !fertig())); ++i)
            QCoreApplication::processEvents();
        return offen;
    };

    ASSERT_TRUE(teilweise());
    const QString teilRtf = m_roots.path(QStringLiteral("docs/teil"));
    m_dialogs.answerText(teilRtf);
    EXPECT_TRUE(dazwischen([&] { seite().miSpeichernunter1Click(); }));
    EXPECT_EQ(ReadTestFile(teilRtf + QStringLiteral(".rtf")), ReadTestFile(ganzRtf + QStringLiteral(".rtf")));
    EXPECT_EQ(uebersicht()->document()->toHtml(), ganz);

    ASSERT_TRUE(teilweise());
    seite().PdfZiel = m_roots.path(QStringLiteral("start.pdf"));
    bool ganzBeimDruck = false;
    m_dialogs.onModal(QStringLiteral("PrintDialog1"), [&](QDialog& d) {
        ganzBeimDruck = !detail.SeiteUnvollstaendig() && uebersicht()->document()->toHtml() == ganz;
        d.setResult(QDialog::Rejected);
    });
    EXPECT_TRUE(dazwischen([&] { seite().miGesamtbericht1Click(); }));
    EXPECT_TRUE(ganzBeimDruck);

    ASSERT_TRUE(teilweise());
    EXPECT_TRUE(dazwischen([&] { seite().FindDialog1Find(letzter, false, false); }));
    EXPECT_EQ(uebersicht()->textCursor().selectedText(), letzter);
    for (const ui::Asked& a : m_dialogs.asked())
        EXPECT_NE(a.what, QStringLiteral("message")) << a.text.toStdString();

    // A year overview replaces the page being written.
    ASSERT_TRUE(teilweise());
    EXPECT_TRUE(dazwischen([&] { seite().miJahrestag1Click(); }));
    const QString jahr = uebersicht()->document()->toPlainText();
    EXPECT_TRUE(jahr.contains(QStringLiteral("Jahresübersicht"))) << jahr.toStdString();
    EXPECT_FALSE(jahr.contains(QStringLiteral("Berichtszeitraum")));

    // Closing ends the writing and the program.
    ASSERT_TRUE(teilweise());
    QSignalSpy geschlossen(m_programm.MainForm.get(), &TKR1F::Closed);
    EXPECT_TRUE(dazwischen([&] { m_programm.MainForm->close(); }, [&] { return geschlossen.count() > 0; }));
    EXPECT_EQ(geschlossen.count(), 1);
    EXPECT_FALSE(m_programm.MainForm->isVisible());
    EXPECT_FALSE(detail.SeiteUnvollstaendig());
}

TEST_F(MainUebersichtTest, LongStartPageIsLaidOutWhereShown)
{
    const QString folder = ordner();
    struct Zurueck {
        ~Zurueck() { TKRDetail::SetStartTeile(400); teile::SetBudgetMs(teile::kBudgetMs); }
    } zurueck;
    // The whole page at once: what the view lays out from the event loop.
    TKRDetail::SetStartTeile(100000);
    teile::SetBudgetMs(teile::kBudgetMs);
    {
        db::Transaction tx(folder);
        db::Query q;
        q.SetDatabaseName(folder);
        q.SQL().SetText(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Anrede, Geburtstag, GBS, GBSi) "
                                       "VALUES (:n, 'Eva', 'Frau', :d, :s, :i)"));
        for (int i = 0; i < 1500; ++i) {
            const QDate geburt(1950 + i % 50, 3, 11 + i % 3);
            q.SetParam(QStringLiteral("n"), QStringLiteral("Name%1").arg(i));
            q.SetParam(QStringLiteral("d"), geburt);
            q.SetParam(QStringLiteral("s"), DateToStrDE(geburt));
            q.SetParam(QStringLiteral("i"), DayIndex2000(DateToStrDE(geburt)));
            q.ExecSQL();
        }
        tx.Commit();
    }
    starten();
    QTextDocument* doc = uebersicht()->document();
    auto* layout = dynamic_cast<ui::SeitenLayout*>(doc->documentLayout());
    ASSERT_TRUE(layout);
    const auto abstand = [&] {
        return layout->blockBoundingRect(doc->lastBlock()).top() - layout->blockBoundingRect(doc->findBlockByNumber(3)).top();
    };
    // The page is whole at once; the view has measured its beginning, the
    // rest is left to the event loop; no paragraph keeps a layout of its own.
    const auto pruefe = [&] {
        ASSERT_GT(doc->blockCount(), 1500);
        EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("Frau NAME1499, Eva feiert am")));
        EXPECT_GT(layout->blockBoundingRect(doc->findBlockByNumber(3)).height(), 0);
        for (const QTextBlock& b : {doc->findBlockByNumber(10), doc->lastBlock().previous()})
            EXPECT_EQ(b.layout()->lineCount(), 0);
        EXPECT_EQ(uebersicht()->textCursor().position(), 0);
        EXPECT_FALSE(uebersicht()->textCursor().hasSelection());
        EXPECT_TRUE(uebersicht()->isEnabled());
    };
    pruefe();
    // Only what is shown is measured, the event loop measures nothing more:
    // the rest stands with the height measured for paragraphs like it, and
    // measured whole the page is about as high.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(layout->MisstNoch());
    const qreal geschaetzt = abstand();
    layout->AllesMessen();
    const qreal ganz = abstand();
    EXPECT_GT(ganz, 1500 * QFontMetricsF(doc->defaultFont()).height() * 0.8);
    EXPECT_NEAR(geschaetzt, ganz, ganz * 0.02);

    // Rebuilt with a selection in the middle of the page: the caret goes
    // back to the start, the new page is again measured from the event loop.
    QTextCursor markiert(doc);
    markiert.setPosition(doc->characterCount() / 2);
    markiert.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    uebersicht()->setTextCursor(markiert);
    seite().miEreignisse1Click();
    EXPECT_TRUE(layout->MisstNoch());
    pruefe();
    layout->AllesMessen();
    EXPECT_EQ(abstand(), ganz);

    // The mouse moved over the page's end finds the link under it without
    // asking the paragraphs above it for their places (each would be laid
    // out).
    uebersicht()->resize(600, 400);
    // Scrolled as the user does (a scroll-bar action), so the view no longer
    // keeps the caret's paragraph in place.
    uebersicht()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QWidget* flaeche = uebersicht()->viewport();
    const QPointF mitte(flaeche->width() / 2.0, flaeche->height() / 2.0);
    QMouseEvent zug(QEvent::MouseMove, mitte, flaeche->mapToGlobal(mitte), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(flaeche, &zug);
    const QTextBlock unter = doc->findBlock(uebersicht()->cursorForPosition(mitte.toPoint()).position());
    ASSERT_GT(unter.blockNumber(), 1000);
    for (const QTextBlock& b : {doc->findBlockByNumber(unter.blockNumber() - 5), doc->findBlockByNumber(10)})
        EXPECT_EQ(b.layout()->lineCount(), 0) << b.blockNumber();

    // Written in parts: the whole page takes the place of its first screen
    // and is again laid out from the event loop, not up to its end at once.
    TKRDetail::SetStartTeile(400);
    teile::SetBudgetMs(0);
    seite().miEreignisse1Click();
    ASSERT_TRUE(m_programm.DetailModul->SeiteUnvollstaendig());
    for (int i = 0; i < 1000 && m_programm.DetailModul->SeiteUnvollstaendig(); ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(m_programm.DetailModul->SeiteUnvollstaendig());
    doc = uebersicht()->document();
    layout = dynamic_cast<ui::SeitenLayout*>(doc->documentLayout());
    ASSERT_TRUE(layout);
    pruefe();

    // A year overview asked for while the rest is written (or a part that
    // fails) drops the rest: the next page is written into the engine's own
    // document, the one its view lays out only where shown, not into the
    // copy of the first screen.
    m_dialogs.onModal(QStringLiteral("JahrestagSucheF"), [](QDialog& d) {
        auto& form = static_cast<TJahrestagSucheF&>(d);
        form.CBFeld2->setCurrentIndex(0);
        form.CBEdit2->setCurrentText(QStringLiteral("2024"));
        form.BBOkClick();
    });
    seite().miEreignisse1Click();
    ASSERT_TRUE(m_programm.DetailModul->SeiteUnvollstaendig());
    seite().miJahrestag1Click();
    for (int i = 0; i < 1000 && m_programm.DetailModul->SeiteUnvollstaendig(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(uebersicht()->document()->toPlainText().contains(QStringLiteral("Jahresübersicht")));
    EXPECT_EQ(uebersicht()->document(), m_programm.DetailModul->Uebersicht());
    layout = dynamic_cast<ui::SeitenLayout*>(uebersicht()->document()->documentLayout());
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->NurGezeigtes());
}

TEST_F(MainUebersichtTest, TheNameListCountsAnImportsAddressesAtOnce)
{
    ordner();
    TKR1F& w = starten();
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [3]"));
    const QString datei = m_roots.path(QStringLiteral("neu.csv"));
    WriteTestFile(datei, "Nachname;Vorname\r\nNeu;Eins\r\nNeu;Zwei\r\n");
    m_dialogs.answerText(datei);
    m_dialogs.onModal(QStringLiteral("TImportF"), [](QDialog& d) {
        auto& f = static_cast<TImportF&>(d);
        f.FormShow();
        f.BBAutoClick();
        f.BBOkClick();
    });
    m_dialogs.answer(ui::mrOk).answer(ui::mrNo); // the summary; no new overview now
    w.findChild<QAction*>(QStringLiteral("miTextformatImport"))->trigger();
    EXPECT_EQ(ImportZaehler.Hinzugefuegt, 2);
    EXPECT_EQ(control<QLabel>("Panel29")->text(), QStringLiteral("Namensliste  [5]"));
}

} // namespace
