// The administration items of the main window and one module window.

#include "tests/mainwindow/MainWindowFixture.h"

#include <QListWidget>
#include <QMenu>
#include <QToolButton>

#include "appointments/TerminForm.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/AdressFelder.h"

namespace {

// Collects the names of the dialogs that really opened, in order, so that a test can compare them
// with the ones it asked for.
class MainAdminTest : public MainWindowTest {
protected:
    // Must be called before the dialog is opened. The handler keeps the bare pointer, so the name
    // has to outlive it; the string literals in the table below do.
    void abbrechen(const char* fenster)
    {
        m_dialogs.onModal(QLatin1String(fenster), [this, fenster](QDialog& d) {
            // Recorded inside the handler, so a dialog that never opens leaves a gap in the list.
            geoeffnet << QLatin1String(fenster);
            d.reject();
        });
    }
    QStringList geoeffnet;
};

} // namespace

TEST_F(MainAdminTest, EachDialogOpensFromItsItemAndCancelChangesNothing)
{
    datenordner({{QStringLiteral("Muster"), QStringLiteral("Max"), QStringLiteral("Bern")}});
    TKR1F& w = starten();
    AddProtokollEntry(QStringLiteral("Eintrag"), true);
    // These are copies of the global settings, not references, so a dialog that writes to a global
    // in spite of the cancel shows up in the comparison at the end.
    const QStringList felder = FelderListe;
    const QStringList anreden = Listen.AnredenListe;
    const size_t spalten = GridFelder.size();
    const QString index = Sortierung.Index;
    const int nummer = NrGenerator.TIDNumber;
    const TColor farbe = ColorSchema.Hintergrund;
    const QStringList vorlage = Listen.EmailtextListe;

    const struct {
        const char* item;
        const char* fenster;
    } faelle[] = {
        {"miAnreden1", "TAWLEditF"},          {"miFeldbeschriftungen1", "TFeldAdminF"},
        {"miSpaltenEditor", "TSpaltenEditorF"}, {"miNrGenerator", "TIDGeneratorF"},
        {"miBenutzeroberflaeche", "TColorSetupF"}, {"miEMailtextbearbeiten1", "TEMailTextF"},
        {"miFehlerprotokollanzeigen1", "TProtokollF"}, {"Info1", "TInfoF"},
        {"miDefinieren1", "TIndexF"},
    };
    for (const auto& f : faelle) {
        // The handler has to be in place first, because trigger() runs the item's slot directly
        // and the dialog opens within that call.
        abbrechen(f.fenster);
        QAction* a = w.findChild<QAction*>(QLatin1String(f.item));
        ASSERT_TRUE(a) << f.item;
        // Qt ignores trigger() on an action that was explicitly disabled, so the item is enabled
        // whatever state the window gave it.
        a->setEnabled(true);
        a->trigger();
    }
    QStringList erwartet;
    for (const auto& f : faelle)
        erwartet << QLatin1String(f.fenster);
    // Comparing whole lists also catches a dialog that opened twice, in the wrong order or from
    // the wrong item.
    EXPECT_EQ(geoeffnet, erwartet);
    EXPECT_EQ(FelderListe, felder);
    EXPECT_EQ(Listen.AnredenListe, anreden);
    EXPECT_EQ(GridFelder.size(), spalten);
    EXPECT_EQ(Sortierung.Index, index);
    EXPECT_EQ(NrGenerator.TIDNumber, nummer);
    EXPECT_EQ(ColorSchema.Hintergrund, farbe);
    EXPECT_EQ(Listen.EmailtextListe, vorlage);
    // ModalStatus is non-zero while a dialog such as the column editor is open, so it has to be
    // back at 0 after the last one.
    EXPECT_EQ(ModalStatus, 0);
}

TEST_F(MainAdminTest, TheStreetEditorRefillsBothStreetBoxesKeepingATypedValue)
{
    datenordner({{QStringLiteral("Muster"), QStringLiteral("Max"), QStringLiteral("Bern")}});
    TKR1F& w = starten();
    w.ShowDataPage();
    // The new record stays unsaved through the whole test, so the refill meets a typed value that
    // exists in the box and the record buffer but not yet in the table.
    w.miInsertClick();
    const int strasse = AdressFeldByName(QStringLiteral("Strasse"))->Nr;
    const int strasse2 = AdressFeldByName(QStringLiteral("Strasse2"))->Nr;
    tippen(strasse, QStringLiteral("Gartenweg 4"));
    QString titel;
    bool automatisch = false;
    // The handler runs during knopf->click() below. That is why it may capture the locals by
    // reference, and why titel and automatisch are filled before they are checked.
    m_dialogs.onModal(QStringLiteral("TAWLEditF"), [&](QDialog& d) {
        titel = d.windowTitle();
        automatisch = d.findChild<QPushButton*>(QStringLiteral("BBCreateList"))->isEnabled();
        d.findChild<QListWidget*>(QStringLiteral("ListBox1"))->addItem(QStringLiteral("Neuweg"));
        d.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
    });
    QToolButton* knopf = w.findChild<QToolButton*>(QStringLiteral("SPStrasse2"));
    ASSERT_TRUE(knopf);
    knopf->click();
    // The editor was opened from the second street field, so its title names that field, although
    // the list is shared with the first.
    EXPECT_TRUE(titel.endsWith(QStringLiteral("[") + FeldNameToCaption(QStringLiteral("Strasse2")) + u']')) << titel.toStdString();
    EXPECT_TRUE(automatisch);
    EXPECT_TRUE(Listen.StrassenListe.contains(QStringLiteral("Neuweg")));
    // Both boxes draw on the one street list, so the new entry must reach the box whose button was
    // not pressed as well. findText gives -1 for a missing entry.
    for (int nr : {strasse, strasse2})
        EXPECT_GE(combo(nr)->findText(QStringLiteral("Neuweg")), 0) << nr;
    // Refilling a combo box can wipe its edit text, so the box and the record buffer are checked
    // separately.
    EXPECT_EQ(combo(strasse)->currentText(), QStringLiteral("Gartenweg 4"));
    EXPECT_EQ(qmain().FieldByName(QStringLiteral("Strasse")).AsString(), QStringLiteral("Gartenweg 4"));
    // The refill must neither post nor cancel the record being entered.
    EXPECT_EQ(qmain().State(), db::DataSetState::Insert);
    w.miCancelClick();
}

TEST_F(MainAdminTest, ReplacementAndDeletionRunOverTheListedAddresses)
{
    // The rows give just the last name, so Ort starts out empty in all three.
    const QString ordner = datenordner({{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}});
    TKR1F& w = starten();
    w.ShowDataPage();
    m_dialogs.onModal(QStringLiteral("TUpdateF"), [](QDialog& d) {
        auto* feld = d.findChild<QComboBox*>(QStringLiteral("CBFeld2"));
        // The box lists captions, not field names, hence the translation.
        feld->setCurrentText(FeldNameToCaption(QStringLiteral("Ort")));
        d.findChild<QComboBox*>(QStringLiteral("CBEdit2"))->setEditText(QStringLiteral("Basel"));
        d.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
    });
    // Answers are used up in the order they are queued and must be there before trigger(), which
    // runs the whole replacement.
    m_dialogs.answer(ui::mrYes).answer(ui::mrOk);
    QAction* ersetzen = w.findChild<QAction*>(QStringLiteral("miFeldinhalteErsetzen1"));
    ersetzen->setEnabled(true);
    ersetzen->trigger();
    EXPECT_EQ(gespeichert(ordner, "Ort"), QStringList(3, QStringLiteral("Basel")));
    EXPECT_TRUE(m_dialogs.asked().back().text.contains(u"Bei  3 von 3  Adressen wurde")) << m_dialogs.asked().back().text.toStdString();
    // Field events must be on again after the run, or later edits would go without their handlers.
    EXPECT_TRUE(FieldEventsActive);
    EXPECT_EQ(qmain().RecordCount(), 3);

    m_dialogs.answer(ui::mrYes).answer(ui::mrOk).answer(ui::mrNo);
    QAction* loeschen = w.findChild<QAction*>(QStringLiteral("miAlleLoeschen1"));
    loeschen->setEnabled(true);
    loeschen->trigger();
    // The stored table and the open dataset are checked apart, since one could be emptied while
    // the other still shows rows.
    EXPECT_TRUE(gespeichert(ordner, "Ort").isEmpty());
    EXPECT_EQ(qmain().RecordCount(), 0);
}

TEST_F(MainAdminTest, ALongRunLocksOnlyTheNamedControls)
{
    datenordner({{QStringLiteral("Muster")}});
    TKR1F& w = starten();
    w.ShowDataPage();
    const auto knopf = [&w](const char* name) { return w.findChild<QToolButton*>(QLatin1String(name)); };
    // The button's own state; the disabled page control greys every button anyway.
    const auto frei = [](const QWidget* b) { return !b->testAttribute(Qt::WA_ForceDisabled); };
    // A button outside the set keeps a state of its own through lock and unlock.
    ASSERT_TRUE(knopf("SPPLZ"));
    // Set before the lock, so that the lock finds a button that is already disabled.
    knopf("SPPLZ")->setEnabled(false);
    w.SetASWListButtons(false);
    // SPPLZ reads false because of the line above, not because of the lock; the other three
    // buttons outside the set stay free.
    const struct {
        const char* name;
        bool frei;
    } faelle[] = {
        {"SPNachname", false}, {"SPKategorie", false}, {"SPZusatz8", false}, {"SPNrGenerator", false},
        {"SPStrasse2", true},  {"SPS_Kontakt1", true}, {"SPT_Kontakt1", true}, {"SPPLZ", false},
    };
    for (const auto& f : faelle) {
        ASSERT_TRUE(knopf(f.name)) << f.name;
        EXPECT_EQ(frei(knopf(f.name)), f.frei) << f.name;
    }
    // The toolbar itself stays enabled, as checked below; its actions are locked one by one.
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("TBInsert"))->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("TBAdresskopie"))->isEnabled());
    EXPECT_FALSE(w.findChild<QMenu*>(QStringLiteral("mmiDatei"))->menuAction()->isEnabled());
    EXPECT_TRUE(w.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isEnabled());
    EXPECT_FALSE(control<QTabWidget>("PageControl1")->isEnabled());

    w.SetASWListButtons(true);
    EXPECT_TRUE(frei(knopf("SPNachname")));
    // An unlock that simply enabled every button would fail here.
    EXPECT_FALSE(frei(knopf("SPPLZ")));
    EXPECT_TRUE(w.findChild<QMenu*>(QStringLiteral("mmiDatei"))->menuAction()->isEnabled());
    EXPECT_TRUE(control<QTabWidget>("PageControl1")->isEnabled());
}

TEST_F(MainAdminTest, TheAppointmentWindowOpensTheColumnEditorThroughItsHook)
{
    datenordner();
    TKR1F& w = starten();
    bool gezeigt = false;
    // Registered before the appointment window's handler, because the editor opens from inside
    // that handler.
    m_dialogs.onModal(QStringLiteral("TSpaltenEditorF"), [&](QDialog& d) {
        gezeigt = d.windowTitle().endsWith(QStringLiteral("[Kalvaro - Terminverwaltung]"));
        // The value is read while the editor is open; the hook has to have set it by then.
        EXPECT_EQ(ModalStatus, 231);
        d.reject();
    });
    m_dialogs.onModal(QStringLiteral("TTerminF"), [&](QDialog& f) {
        f.show();
        static_cast<TTerminF&>(f).miSpaltenEditorClick();
    });
    w.findChild<QAction*>(QStringLiteral("miTermine"))->trigger();
    // Stays false if the editor never opened as well as if its title was wrong.
    EXPECT_TRUE(gezeigt);
}
