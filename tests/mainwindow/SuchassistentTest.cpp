/*
 * Drives the search dialog TSearchF from the main window and from the appointment side, then
 * checks the statement, the rows and the hint that result. Where a dialog is used, a handler for
 * it is registered first and the opening call follows; the handler fills the rows and presses a
 * button, and only then do the checks run. Results are read from the main query and from shared
 * globals such as Sortierung, SearchMaskAdresse and TerminSQLKopie, so each test first starts a
 * main window on its own addresses.
 */
#include "tests/mainwindow/MainWindowFixture.h"

#include <QRadioButton>

#include "core/ListenU.h"
#include "core/ModulGlobals.h"
#include "core/ModulDialoge.h"
#include "mainwindow/AdressListe.h"
#include "appointments/TerminForm.h"
#include "search/SearchForm.h"

namespace {

// Object names are the prefix plus the row number, counted from 1: "CBOp" and 2 give "CBOp2".
// Callers use the result unchecked, so the row must exist.
QComboBox* box(QDialog& f, const char* art, int zeile)
{
    return f.findChild<QComboBox*>(QString::fromLatin1(art) + QString::number(zeile));
}

// Entries are picked by their shown text, case included. A text missing from the list gives index
// -1 and leaves the box unselected, so a renamed caption surfaces later as a wrong search.
void zeile(QDialog& f, int nr, const char* caption, const char* op, const char* wert)
{
    QComboBox* feld = box(f, "CBFeld", nr);
    feld->setCurrentIndex(feld->findText(QString::fromUtf8(caption)));
    QComboBox* o = box(f, "CBOp", nr);
    o->setCurrentIndex(o->findText(QString::fromUtf8(op)));
    box(f, "CBEdit", nr)->setEditText(QString::fromUtf8(wert));
}

// Moves the query's own cursor to the end and does not put it back, so a field read afterwards
// depends on where the loop stopped.
QStringList nachnamen(db::Query& q)
{
    QStringList namen;
    for (q.First(); !q.Eof(); q.Next())
        namen << q.FieldByName(QStringLiteral("Nachname")).AsString();
    return namen;
}

} // namespace

class SuchassistentTest : public MainWindowTest {
protected:
    TKR1F& mitAdressen()
    {
        // Two rows are named Meier and three are in Berlin, but only Anna is both. A search that
        // drops either condition returns more than one row.
        datenordner({{QStringLiteral("Meier"), QStringLiteral("Anna"), QStringLiteral("Berlin")},
                     {QStringLiteral("Schulz"), QStringLiteral("Bernd"), QStringLiteral("Berlin")},
                     {QStringLiteral("Meier"), QStringLiteral("Carl"), QStringLiteral("Hamburg")},
                     {QStringLiteral("Adler"), QStringLiteral("Dora"), QStringLiteral("Berlin")}});
        TKR1F& w = starten();
        w.ShowDataPage();
        return w;
    }
};

TEST_F(SuchassistentTest, F9ZweiZeilenSuchenZeigtTrefferUndHinweis)
{
    TKR1F& w = mitAdressen();
    QAction* f9 = w.findChild<QAction*>(QStringLiteral("miSuchassistent1"));
    ASSERT_TRUE(f9);
    EXPECT_EQ(f9->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(f9->isEnabled());
    int modalStatus = -1;
    // trigger() returns only after the dialog has been handled, so the handler must be in place
    // before it. ModalStatus is copied inside because 16 is expected only while the dialog is
    // open.
    m_dialogs.onModal(QStringLiteral("TSearchF"), [&](QDialog& f) {
        modalStatus = ModalStatus;
        f.show();
        zeile(f, 1, "Nachname", "=", "meier");
        zeile(f, 2, "Ort", "= exakt", "Berlin");
        f.findChild<QPushButton*>(QStringLiteral("BBOK"))->click();
    });
    f9->trigger();
    EXPECT_EQ(modalStatus, 16);
    EXPECT_EQ(ModalStatus, 0);
    EXPECT_EQ(nachnamen(qmain()), QStringList{QStringLiteral("Meier")});
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Vorname")).AsString(), QStringLiteral("Anna"));
    EXPECT_TRUE(w.AdressListe()->GridHint().startsWith(
        QStringLiteral(" Suchergebnis aus:  NACHNAME = \"meier\"   UND  ORT = exakt \"Berlin\"")))
        << w.AdressListe()->GridHint().toStdString();
    EXPECT_TRUE(w.AdressListe()->SuchassistentAktiv());
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname"));

    // Reopened: the inputs are back. Cancel changes nothing.
    const QStringList sql = qmain().SQL().Lines();
    QString wert;
    m_dialogs.onModal(QStringLiteral("TSearchF"), [&](QDialog& f) {
        f.show();
        wert = box(f, "CBEdit", 2)->currentText();
        // Typed but not confirmed: if Cancel stored the inputs, the mask would hold "Schulz"
        // below. Felder counts from 0, so Felder[0] is row 1 of the dialog.
        box(f, "CBEdit", 1)->setEditText(QStringLiteral("Schulz"));
        f.findChild<QPushButton*>(QStringLiteral("BBCancel"))->click();
    });
    f9->trigger();
    EXPECT_EQ(wert, QStringLiteral("Berlin"));
    EXPECT_EQ(qmain().SQL().Lines(), sql);
    EXPECT_EQ(nachnamen(qmain()), QStringList{QStringLiteral("Meier")});
    EXPECT_EQ(SearchMaskAdresse.Felder[0].Value, QStringLiteral("meier"));
}

TEST_F(SuchassistentTest, SuchanweisungDieNichtOeffnetLaesstDieListeOffen)
{
    TKR1F& w = mitAdressen();
    const QStringList vorher = qmain().SQL().Lines();
    const int zeilen = qmain().RecordCount();
    // There is no column Gibtsnicht, so this statement cannot open. The lines and row count taken
    // above show that the former list comes back.
    w.AdresseSuchSQL = {QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                        QStringLiteral("(Gibtsnicht = 1)")};
    m_dialogs.answer(ui::mrOk);
    w.ApplyAdresseSuchSQL();
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Fehlercode <560>: Fehler beim Erstellen der Suchanweisung."));
    EXPECT_TRUE(LogListe.value(0).contains(QStringLiteral("<560>")));
    EXPECT_TRUE(qmain().Active());
    EXPECT_EQ(qmain().SQL().Lines(), vorher);
    EXPECT_EQ(qmain().RecordCount(), zeilen);
}

TEST_F(SuchassistentTest, TerminfensterErreichtDenAssistentenUeberDenHook)
{
    mitAdressen();
    ASSERT_TRUE(ModulDialoge.Suchassistent);
    {
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().SetText(QStringLiteral("INSERT INTO mvtermin.db (TerminArt, Startzeit, SZS) VALUES (:a, :s, :t)"));
        q.SetParam(QStringLiteral("a"), QStringLiteral("Zahnarzt"));
        q.SetParam(QStringLiteral("s"), QTime(9, 30));
        q.SetParam(QStringLiteral("t"), QStringLiteral("09:30"));
        q.ExecSQL();
    }
    m_dialogs.onModal(QStringLiteral("TSearchF"), [&](QDialog& f) {
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral(" Suchassistent   [Terminverwaltung]"));
        // A single digit is typed; the description is expected to show it as "09", and the search
        // to find the 09:30 row.
        zeile(f, 1, "Startzeit", "=", "9");
        f.findChild<QPushButton*>(QStringLiteral("BBOK"))->click();
    });
    QStringList sql;
    QString beschreibung;
    ASSERT_TRUE(ModulDialoge.Suchassistent(KR1F, 1, sql, beschreibung));
    EXPECT_EQ(sql.value(0), QStringLiteral("SELECT * FROM mvtermin.db"));
    EXPECT_EQ(beschreibung, QStringLiteral("STARTZEIT = \"09\""));
    EXPECT_EQ(SortierungTermin.Index, QStringLiteral("Startzeit"));
    // A fresh query runs the returned lines with no parameters set, so they must form a complete
    // statement.
    db::Query q;
    q.SetDatabaseName(DBPath);
    q.SQL().SetLines(sql);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TerminArt")).AsString(), QStringLiteral("Zahnarzt"));
}

TEST_F(SuchassistentTest, TerminfensterSuchtMitDemAssistenten)
{
    TKR1F& w = mitAdressen();
    for (const char* art : {"Zahnarzt", "Friseur"}) {
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().SetText(QStringLiteral("INSERT INTO mvtermin.db (TerminArt, TerminDat, TDS, TDSi) VALUES (:a, :d, :s, :i)"));
        q.SetParam(QStringLiteral("a"), QString::fromUtf8(art));
        q.SetParam(QStringLiteral("d"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        q.SetParam(QStringLiteral("s"), QStringLiteral("05.03.2026"));
        q.SetParam(QStringLiteral("i"), 64);
        q.ExecSQL();
    }
    QStringList arten;
    // Two dialogs nest here: the action opens TTerminF, and its handler opens TSearchF. Both
    // handlers must be registered before the trigger.
    m_dialogs.onModal(QStringLiteral("TSearchF"), [&](QDialog& f) {
        f.show();
        zeile(f, 1, "Termin", "=", "zahn");
        f.findChild<QPushButton*>(QStringLiteral("BBOK"))->click();
    });
    m_dialogs.onModal(QStringLiteral("TTerminF"), [&](QDialog& f) {
        f.show();
        // The cast is unchecked and relies on the handler being registered for "TTerminF". The
        // rows are collected here, while that window is still open.
        static_cast<TTerminF&>(f).miSuchassistent1Click();
        db::Query& q = KRTermin->QTermin;
        for (q.First(); !q.Eof(); q.Next())
            arten << q.FieldByName(QStringLiteral("TerminArt")).AsString();
    });
    w.findChild<QAction*>(QStringLiteral("miTermine1"))->trigger();
    EXPECT_EQ(arten, QStringList{QStringLiteral("Zahnarzt")});
    EXPECT_EQ(TerminSQLKopie.value(0), QStringLiteral("SELECT * FROM mvtermin.db"));
}
