// The program started as main starts it: every hook a lower layer reads is
// installed, every link of the start page opens its window on its record,
// and no enabled menu item or tool button is without a command.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/AdressDialoge.h"
#include "core/DatenTransfer.h"
#include "core/DateCalc.h"
#include "core/GridSettings.h"
#include "core/KR1Cfg.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ModulDialoge.h"
#include "core/ModulDruckSQL.h"
#include "core/RegistrySettings.h"
#include "core/TabellenSchema.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainUebersicht.h"
#include "mainwindow/ProgramStart.h"
#include "mainwindow/ProgrammHooks.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "platform/win/FileNames.h"
#include "platform/win/Registry.h"
#include "platform/win/Shell.h"
#include "platform/win/Sound.h"
#include "output/ExportForm.h"
#include "tasksnotes/TaskNoteForm.h"
#include "viewers/AdressViewerForm.h"
#include "viewers/ModulViewerForm.h"
#include "tests/support/TestSupport.h"

namespace {

const QDate kHeute(2024, 3, 10);

void ausfuehren(const QString& ordner, const QString& sql, const QVariantMap& werte = {})
{
    db::Query q;
    q.SetDatabaseName(ordner);
    q.SQL().SetText(sql);
    for (auto it = werte.begin(); it != werte.end(); ++it)
        q.SetParam(it.key(), it.value());
    q.ExecSQL();
}

// A data folder with every table; its records get the numbers 1, 2, ...
// in the order they are added.
QString datenordner(const QString& ordner)
{
    QDir().mkpath(ordner);
    db::Query q;
    for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen})
        EXPECT_TRUE(CreateTabelle(q, ordner, t));
    return ordner;
}

void adresse(const QString& ordner, const QString& name, const QDate& geburtstag)
{
    ausfuehren(ordner,
               QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname, Anrede, Geburtstag, GBS, GBSi) "
                              "VALUES (:n, 'Eva', 'Frau', :d, :s, :i)"),
               {{QStringLiteral("n"), name},
                {QStringLiteral("d"), geburtstag},
                {QStringLiteral("s"), DateToStrDE(geburtstag)},
                {QStringLiteral("i"), DayIndex2000(DateToStrDE(geburtstag))}});
}

void termin(const QString& ordner, const QString& art, const QDate& tag)
{
    ausfuehren(ordner,
               QStringLiteral("INSERT INTO mvtermin.db (TerminArt, TerminDat, Startzeit, Endzeit, TStatus) "
                              "VALUES (:a, :d, :s, :e, \"Offen\")"),
               {{QStringLiteral("a"), art},
                {QStringLiteral("d"), QDateTime(tag, QTime(0, 0))},
                {QStringLiteral("s"), QTime(9, 0)},
                {QStringLiteral("e"), QTime(10, 0)}});
}

void notiz(const QString& ordner, const QString& text, const QDate& wiedervorlage)
{
    ausfuehren(ordner, QStringLiteral("INSERT INTO mvnote.db (Notiz, NStatus, WVorlage) VALUES (:t, 'Offen', :w)"),
               {{QStringLiteral("t"), text}, {QStringLiteral("w"), QDateTime(wiedervorlage, QTime(0, 0))}});
}

void aufgabe(const QString& ordner, const QString& text)
{
    ausfuehren(ordner, QStringLiteral("INSERT INTO mvtask.db (Aufgabe, AStatus) VALUES (:a, 'Offen')"),
               {{QStringLiteral("a"), text}});
}

// How many slots a signal of an object is connected to: QObject::receivers
// is protected, its member pointer taken through a subclass is not.
struct Empfaenger : QObject {
    static int anzahl(const QObject* o, const char* signal)
    {
        int (QObject::*receivers)(const char*) const = &Empfaenger::receivers;
        return (o->*receivers)(signal);
    }
};

bool hatBefehl(const QAction* a)
{
    if (Empfaenger::anzahl(a, SIGNAL(triggered(bool))) + Empfaenger::anzahl(a, SIGNAL(toggled(bool))) > 0)
        return true;
    if (a->actionGroup() && Empfaenger::anzahl(a->actionGroup(), SIGNAL(triggered(QAction*))) > 0)
        return true;
    for (const QObject* o : a->associatedObjects())
        if (qobject_cast<const QMenu*>(o) && Empfaenger::anzahl(o, SIGNAL(triggered(QAction*))) > 0)
            return true;
    return false;
}

bool hatBefehl(const QAbstractButton* b)
{
    for (const char* signal : {SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
        if (Empfaenger::anzahl(b, signal) > 0)
            return true;
    const auto* t = qobject_cast<const QToolButton*>(b);
    return t && (t->defaultAction() || t->menu());
}

class ProgrammVerbindungen {
public:
    ProgrammVerbindungen(TestRoots& roots, TestDialogs& dialoge) : m_roots(roots), m_dialoge(dialoge) {}

    // The own folder and five further ones, each with a record of every
    // kind on the start page; the own one first has records that are not
    // the link's target.
    void anlegen()
    {
        m_eigen = datenordner(m_roots.dataDir());
        adresse(m_eigen, QStringLiteral("Anders"), QDate(1970, 8, 1));
        adresse(m_eigen, QStringLiteral("Meier"), QDate(1984, 3, 10));
        termin(m_eigen, QStringLiteral("Gestern"), kHeute.addDays(-40));
        termin(m_eigen, QStringLiteral("Zahnarzt"), kHeute);
        notiz(m_eigen, QStringLiteral("Alt"), kHeute.addDays(-40));
        notiz(m_eigen, QStringLiteral("Rückruf"), kHeute);
        aufgabe(m_eigen, QStringLiteral("Erste"));
        ausfuehren(m_eigen, QStringLiteral("UPDATE mvtask.db SET AStatus = 'Erledigt' WHERE nr = 1"));
        aufgabe(m_eigen, QStringLiteral("Steuer"));
        for (int n = 1; n <= kMDBAAnzahl; ++n) {
            const QString f = datenordner(m_roots.path(QStringLiteral("weitere%1").arg(n)));
            m_weitere[n] = f;
            for (int k = 1; k < n; ++k) // the target is record n
                adresse(f, QStringLiteral("Vorher%1").arg(k), QDate(1960, 1, 1));
            adresse(f, QStringLiteral("Weiter%1").arg(n), QDate(1980, 3, 10));
            for (int k = 1; k < n; ++k)
                termin(f, QStringLiteral("Alt%1").arg(k), kHeute.addDays(-40));
            termin(f, QStringLiteral("Termin%1").arg(n), kHeute);
            for (int k = 1; k < n; ++k)
                notiz(f, QStringLiteral("Alt%1").arg(k), kHeute.addDays(-40));
            notiz(f, QStringLiteral("Notiz%1").arg(n), kHeute);
            for (int k = 1; k < n; ++k) {
                aufgabe(f, QStringLiteral("Alt%1").arg(k));
                ausfuehren(f, QStringLiteral("UPDATE mvtask.db SET AStatus = 'Erledigt' WHERE nr = %1").arg(k));
            }
            aufgabe(f, QStringLiteral("Aufgabe%1").arg(n));
        }
        win::Registry reg;
        ASSERT_TRUE(reg.openKey(kRegistryMirvelo, true));
        reg.writeString(QStringLiteral("DBPath"), m_eigen);
        reg.writeString(QStringLiteral("LocalIni"), QStringLiteral("2"));
        ASSERT_TRUE(reg.closeKey());
    }

    // Every hook of the wiring table is set while the program runs, each
    // named once.
    void hooksPruefen()
    {
        std::set<std::string> namen;
        for (const THookVerbindung& v : ProgrammHookTabelle()) {
            EXPECT_TRUE(namen.insert(v.Hook).second) << "twice in the table: " << v.Hook;
            if (v.Installiert)
                EXPECT_TRUE(v.Installiert()) << v.Hook;
        }
        EXPECT_TRUE(win::HasUrlOpener());
        EXPECT_TRUE(ModulDialoge.Suchassistent);
        EXPECT_TRUE(ReportDateiDruckVerfuegbar());
    }

    // The end of the program leaves every hook of the table empty.
    static void hooksWeg()
    {
        for (const THookVerbindung& v : ProgrammHookTabelle())
            if (v.Installiert)
                EXPECT_FALSE(v.Installiert()) << v.Hook;
        EXPECT_FALSE(win::HasUrlOpener());
        EXPECT_FALSE(win::HasBeepHandler());
    }

    // Clicks the link that holds text, as the mouse does, and returns the
    // windows it opened (object name and shown record number).
    QStringList klicke(QTextBrowser* edit, const QString& text)
    {
        const int pos = int(edit->document()->toPlainText().indexOf(text));
        EXPECT_GE(pos, 0) << text.toStdString() << "\n" << edit->document()->toPlainText().toStdString();
        if (pos < 0)
            return {};
        QTextCursor c(edit->document());
        c.setPosition(pos + 3);
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
        const QPoint punkt = edit->cursorRect(c).center();
        m_geoeffnet.clear();
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, punkt);
        return m_geoeffnet;
    }

    // Windows opened by a command: each is shown, records its record and
    // closes again.
    void fensterMerken()
    {
        const auto merke = [this](const QString& name, auto nummer) {
            m_dialoge.onModal(name, [this, name, nummer](QDialog& d) {
                d.show();
                QApplication::processEvents();
                m_geoeffnet << name + QLatin1Char(' ') + nummer(d);
                d.reject();
            });
        };
        const auto ohne = [](QDialog&) { return QString(); };
        const auto nrUndOrdner = [this](db::Query& q) {
            const QString ordner = QDir::cleanPath(q.DatabaseName());
            QString wo = QStringLiteral("eigen");
            for (int n = 1; n <= kMDBAAnzahl; ++n)
                if (ordner.compare(QDir::cleanPath(m_weitere[n]), Qt::CaseInsensitive) == 0)
                    wo = QStringLiteral("DB%1").arg(n);
            return wo + QLatin1Char(':') + QString::number(q.FieldByName(QStringLiteral("nr")).AsInteger());
        };
        merke(QStringLiteral("TTerminF"),
              [nrUndOrdner](QDialog&) { return nrUndOrdner(KRTermin->QTermin); });
        for (const char* name : {"TTaskF", "TNoteF"})
            merke(QLatin1String(name), [nrUndOrdner](QDialog& d) { return nrUndOrdner(static_cast<TTaskNoteF&>(d).Q()); });
        for (const char* name : {"TTerminViewerF", "TTaskViewerF", "TNoteViewerF"})
            merke(QLatin1String(name),
                  [nrUndOrdner](QDialog& d) { return nrUndOrdner(static_cast<TModulViewerF&>(d).Q()); });
        merke(QStringLiteral("TAdressViewerF"),
              [nrUndOrdner](QDialog& d) { return nrUndOrdner(static_cast<TAdressViewerF&>(d).Q()); });
        for (const char* name : {"TBackupF", "TOptionF", "TProtokollF", "MultiDBAF", "VorausschauF",
                                 "JahrestagSucheF", "TPostAdresseF"})
            merke(QLatin1String(name), ohne);
    }

    void linksPruefen(TKR1F& w)
    {
        auto* seiten = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_TRUE(seiten);
        auto* uebersicht = w.findChild<QTextBrowser*>(QStringLiteral("RichEditUebersicht"));
        auto* aufgaben = w.findChild<QTextBrowser*>(QStringLiteral("RichEditTask"));
        ASSERT_TRUE(uebersicht && aufgaben);

        // The user turns on record links, the further databases and the
        // backup reminder, and has the overview made anew.
        EreignisAusgabe.Flinkfass = true;
        EreignisAusgabe.SetEreignisLinks = true;
        Optionen.UseMultiDBA = true;
        Optionen.MultiDBA_Anzeigen = true;
        for (int n = 1; n <= kMDBAAnzahl; ++n)
            MDBA[n] = m_weitere[n];
        BackupRestore.RemindForBackup = true;
        BackupRestore.BackupDate = DateToSerial(kHeute.addDays(-100));
        BackupRestore.NextBackup = 30;
        const auto neu = [&] {
            seiten->setCurrentIndex(0);
            w.Uebersicht()->miEreignisse1Click();
        };
        neu();

        const struct {
            const char* link;
            bool aufgabenliste;
            const char* fenster;
        } faelle[] = {
            {"[DB: 0] - Kalvaro: 0002", false, "TTerminF eigen:2"},
            {"[DB: 0] - Varneth: 0002", false, "TNoteF eigen:2"},
            {"[DB: 0] - Lumerix: 0002", true, "TTaskF eigen:2"},
            {"[DB: 1] - Mirvelo: 0001", false, "TAdressViewerF DB1:1"},
            {"[DB: 2] - Kalvaro: 0002", false, "TTerminViewerF DB2:2"},
            {"[DB: 3] - Varneth: 0003", false, "TNoteViewerF DB3:3"},
            {"[DB: 4] - Lumerix: 0004", true, "TTaskViewerF DB4:4"},
            {"[DB: 5] - Mirvelo: 0005", false, "TAdressViewerF DB5:5"},
            {"[DB: 5] - Kalvaro: 0005", false, "TTerminViewerF DB5:5"},
            {"Datensicherung durchführen", false, "TBackupF "},
            {"Erinnerungs-Einstellungen bearbeiten", false, "TOptionF "},
        };
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.link);
            neu();
            EXPECT_EQ(klicke(f.aufgabenliste ? aufgaben : uebersicht, QString::fromUtf8(f.link)),
                      QStringList{QString::fromUtf8(f.fenster)});
        }

        // The own address: the data page on the record, no window.
        neu();
        EXPECT_EQ(klicke(uebersicht, QStringLiteral("[DB: 0] - Mirvelo: 0002")), QStringList());
        EXPECT_EQ(seiten->currentIndex(), 2);
        EXPECT_EQ(KRDB->QMain.FieldByName(QStringLiteral("nr")).AsInteger(), 2);

        // The notices' other action links, written as the engine writes them.
        const struct {
            const char* phrase;
            const char* fenster;
        } aktionen[] = {
            {"Protokoll anzeigen", "TProtokollF "},
            {"Datenbanken bearbeiten", "MultiDBAF "},
            {"Datenfelder bearbeiten ( E )", "VorausschauF "},
            {"Monate bearbeiten", "JahrestagSucheF "},
        };
        for (const auto& a : aktionen) {
            SCOPED_TRACE(a.phrase);
            neu();
            QTextCursor ende(uebersicht->document());
            ende.movePosition(QTextCursor::End);
            ende.insertText(QStringLiteral("\nHinweis. ") + QChar(0x00AB) + QString::fromUtf8(a.phrase) + QChar(0x00BB)
                            + QStringLiteral(" "));
            EXPECT_EQ(klicke(uebersicht, QString::fromUtf8(a.phrase)), QStringList{QString::fromUtf8(a.fenster)});
        }

        // "Postadresse erstellen..." on the address page.
        seiten->setCurrentIndex(2);
        auto* post = w.findChild<QAbstractButton*>(QStringLiteral("BBPostAdresse1"));
        ASSERT_TRUE(post);
        EXPECT_TRUE(post->isEnabled());
        m_geoeffnet.clear();
        post->click();
        EXPECT_EQ(m_geoeffnet, QStringList{QStringLiteral("TPostAdresseF ")});

        // The export through its menu item: a name typed without an
        // extension is saved with the filter's ".csv".
        m_dialoge.onModal(QStringLiteral("TExportF"), [](QDialog& d) {
            d.show();
            static_cast<TExportF&>(d).BBOkClick();
        });
        const QString ziel = m_roots.path(QStringLiteral("export"));
        QDir().mkpath(ziel);
        m_dialoge.answerText(ziel + QStringLiteral("/adressen")).answer(ui::mrOk);
        auto* export_ = w.findChild<QAction*>(QStringLiteral("miCSVExportAlle"));
        ASSERT_TRUE(export_);
        export_->trigger();
        EXPECT_TRUE(QFileInfo::exists(ziel + QStringLiteral("/adressen.csv")));
        EXPECT_TRUE(m_dialoge.allAnswersUsed());
    }

    // Every menu in the state it takes when it opens, every tool button.
    static void befehlePruefen(TKR1F& w)
    {
        for (QMenu* m : w.findChildren<QMenu*>())
            emit m->aboutToShow();
        QStringList ohneBefehl;
        int geprueft = 0;
        for (QAction* a : w.findChildren<QAction*>()) {
            if (a->isSeparator() || a->menu() || !a->isEnabled() || a->associatedObjects().isEmpty())
                continue;
            ++geprueft;
            if (!hatBefehl(a))
                ohneBefehl << a->objectName() + QStringLiteral(" \"") + a->text() + QLatin1Char('"');
        }
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            if (!b->isEnabled() || !b->isVisibleTo(&w) || qobject_cast<QTabBar*>(b->parentWidget()))
                continue;
            ++geprueft;
            if (!hatBefehl(b))
                ohneBefehl << b->metaObject()->className() + QStringLiteral(" ") + b->objectName() + QStringLiteral(" \"")
                                  + b->text() + QLatin1Char('"');
        }
        EXPECT_EQ(ohneBefehl, QStringList());
        EXPECT_GT(geprueft, 150); // menus, tool bar and the pages' buttons
    }

    QStringList m_geoeffnet;

private:
    TestRoots& m_roots;
    TestDialogs& m_dialoge;
    QString m_eigen;
    std::array<QString, kMDBAAnzahl + 1> m_weitere;
};

// Runs the program through RunMirvelo, as main does; pruefen runs once the
// program body has shown the main window and waits in its message loop,
// then closing the window ends the program. Returns the exit code, -1
// when the window never showed.
int imLaufendenProgramm(const std::function<void(TKR1F&)>& pruefen)
{
    bool geprueft = false;
    QTimer warten;
    warten.setInterval(5);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        if (geprueft || !KR1F || !KR1F->IsShown())
            return;
        geprueft = true;
        warten.stop();
        pruefen(*KR1F);
        KR1F->close();
    });
    warten.start();
    const int ergebnis = RunMirvelo(*qApp);
    return geprueft ? ergebnis : -1;
}

} // namespace

TEST(ProgrammVerbindungen, EveryHookLinkMenuItemAndButtonReachesItsWindowInTheStartedProgram)
{
    TestRoots roots;
    ResetGlobals();
    TestDialogs dialoge;
    win::SetFakeNow(QDateTime(kHeute, QTime(12, 0)));
    ProgrammVerbindungen p(roots, dialoge);
    p.anlegen();
    p.fensterMerken();

    const int ergebnis = imLaufendenProgramm([&](TKR1F& w) {
        p.hooksPruefen();
        p.linksPruefen(w);
        ProgrammVerbindungen::befehlePruefen(w);
    });
    win::SetFakeNow(std::nullopt);
    EXPECT_EQ(ergebnis, 0);
    // The program object that ended took its hooks with it.
    ProgrammVerbindungen::hooksWeg();
}

// A first start makes the data folder without asking; its first overview
// carries no error notice, and the log holds no error.
TEST(ProgrammVerbindungen, TheFirstStartOfANewDataFolderShowsNoErrorNotice)
{
    TestRoots roots;
    ResetGlobals();
    TestDialogs dialoge;
    QString text;
    EXPECT_EQ(imLaufendenProgramm([&](TKR1F& w) {
        text = w.findChild<QTextBrowser*>(QStringLiteral("RichEditUebersicht"))->document()->toPlainText();
    }), 0);
    ProgrammVerbindungen::hooksWeg();
    EXPECT_TRUE(win::FileExistsNoCase(DBPath, QStringLiteral("KRDaten.db")))
        << DBPath.toStdString() << ": " << QDir(DBPath).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("unerwartete Fehler"))) << text.toStdString();
    EXPECT_TRUE(LogListe.filter(QStringLiteral("Fehler")).isEmpty()) << LogListe.join(QLatin1Char('\n')).toStdString();
}

// Settings and a swap record far larger than such files are (sparse, 40 GB
// each) cost the start one message per file, never the start itself; the
// files stay as they were.
TEST(ProgrammVerbindungen, OversizedSettingsAndSwapRecordReachTheMainWindowWithOneMessageEach)
{
    TestRoots roots;
    ResetGlobals();
    TestDialogs dialoge;
    ASSERT_EQ(imLaufendenProgramm([](TKR1F&) {}), 0);
    const qint64 riesig = qint64(40) * 1024 * 1024 * 1024;
    const QStringList dateien{KR1CfgPfad(), MVGCfgPfad(), DBPath + QStringLiteral("/") + db::Database::IntentFileName()};
    for (const QString& datei : dateien) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << datei.toStdString();
        ASSERT_TRUE(f.resize(riesig));
    }

    ResetGlobals();
    dialoge.clearAsked();
    dialoge.answer(ui::mrOk).answer(ui::mrOk).answer(ui::mrOk);
    EXPECT_EQ(imLaufendenProgramm([](TKR1F&) {}), 0);
    const auto boxen = [&](const QString& name) {
        int n = 0;
        for (const ui::Asked& a : dialoge.asked())
            n += a.text.contains(name) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(boxen(QStringLiteral("KR1Cfg.ini")), 1);
    EXPECT_LE(boxen(QStringLiteral("MVGCfg.ini")), 1);
    EXPECT_EQ(boxen(db::Database::IntentFileName()), 1);
    EXPECT_EQ(int(dialoge.asked().size()), boxen(QStringLiteral("größer als")));
    EXPECT_FALSE(LogListe.filter(db::Database::IntentFileName()).isEmpty()) << LogListe.join(u'\n').toStdString();
    for (const QString& datei : dateien)
        EXPECT_EQ(QFileInfo(datei).size(), riesig) << datei.toStdString();
}
