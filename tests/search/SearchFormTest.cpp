/*
 * Drives the search window through its child widgets, found by object name, and checks what the
 * user sees as well as what the window leaves in the globals Sortierung and SearchMaskAdresse. The
 * fixture rebuilds the global field, operator and country lists and freezes the clock before a
 * window is opened. A test then opens the window, fills rows, scripts the dialog answers ahead of
 * the click that raises them, and reads the result, the boxes or the focus. One test near the end
 * works on the template text alone, without a window.
 */
#include "search/SearchForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/GridSettings.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/SuchTexte.h"
#include "core/TerminListenU.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

class SearchFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // its directories.
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        ResetDateCalcReference();
        // The values offered for a birthday depend on this date: 15.06. is the day itself,
        // 15.06.-21.06. the seven days from it and .06. its month.
        win::SetFakeNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        ASSERT_TRUE(InitProtokoll());
        // The builders that follow take no field list as an argument, so the global one has to be
        // filled first.
        SetFelderDefault(FelderListe);
        BuildSuchFelderListe();
        BuildDatumsFeldListe();
        BuildOperatorListe(Listen.OperatorListe);
        SetLaenderDefault(Listen.LaenderListe);
        SetTerminFelderDefault(TerminFelder);
        Optionen.CBDropDown = false;
        // Gives the warning colour a known value; the test of a refused input compares it with the
        // mvFarbe property of the box.
        ColorSchema.WarnColor = 0x0000FF;
        // A dialog nobody prepared an answer for becomes a failure that names it. ADD_FAILURE does
        // not stop the test, so later checks still report.
        m_dialogs.setOnExhausted([](const QString& what) { ADD_FAILURE() << "unscripted dialog: " << what.toStdString(); });
    }
    // The fake clock is shared by the whole process and would otherwise reach the next test.
    void TearDown() override { win::SetFakeNow(std::nullopt); }

    // Shows the window; the opening sequence runs on the first show.
    std::unique_ptr<TSearchF> oeffnen(int modus)
    {
        auto f = std::make_unique<TSearchF>();
        // Has to come before show(), because the opening sequence already needs the mode: 0
        // searches addresses, 1 appointments.
        f->Modus = modus;
        f->show();
        // QApplication::focusWidget() answers only for the active window, so fokus() depends on
        // this call.
        QApplication::setActiveWindow(f.get());
        return f;
    }
    template <typename T>
    static T* kind(TSearchF& f, const QString& name)
    {
        // Looks for name and type together, so a renamed or retyped widget is reported here by
        // name; the result is null in that case.
        T* w = f.findChild<T*>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    static QComboBox* box(TSearchF& f, const char* art, int zeile)
    {
        // Rows count from 1 in the object names but from 0 in the search mask: row 1 is CBFeld1
        // here and Felder[0] there.
        return kind<QComboBox>(f, QString::fromLatin1(art) + QString::number(zeile));
    }
    static void zeile(TSearchF& f, int nr, const QString& caption, const QString& op, const QString& wert)
    {
        // Keeps the order field, operator, value, because the choice of the field decides which
        // operators and values the other two boxes offer.
        QComboBox* feld = box(f, "CBFeld", nr);
        feld->setCurrentIndex(feld->findText(caption));
        // findText gives -1 for an unknown caption, which would just clear the box. ASSERT leaves
        // this helper only, not the calling test.
        ASSERT_GE(feld->currentIndex(), 0) << caption.toStdString();
        QComboBox* o = box(f, "CBOp", nr);
        // findText compares the whole text by default, so "=" does not pick "= exakt".
        o->setCurrentIndex(o->findText(op));
        box(f, "CBEdit", nr)->setEditText(wert);
    }
    // The component holding the focus (a value box for its line edit).
    static QString fokus()
    {
        QWidget* w = QApplication::focusWidget();
        if (w && qobject_cast<QLineEdit*>(w) && w->parentWidget())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    static void taste(QWidget* w, QEvent::Type typ, Qt::Key key)
    {
        // Press and release are separate events here, so a test can send a release that has no
        // press before it.
        QKeyEvent e(typ, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
};

TEST_F(SearchFormTest, ZweiZeilenSuchenUndBehalten)
{
    {
        // This window is destroyed at the end of the block, so the second one can only take its
        // inputs from what was stored outside the window.
        auto f = oeffnen(0);
        EXPECT_EQ(f->windowTitle(), QStringLiteral(" Suchassistent   [Adressverwaltung]"));
        zeile(*f, 1, QStringLiteral("Nachname"), QStringLiteral("="), QStringLiteral("Meier;Schulz"));
        zeile(*f, 2, QStringLiteral("Ort"), QStringLiteral("= exakt"), QStringLiteral("Berlin"));
        kind<QPushButton>(*f, QStringLiteral("BBOK"))->click();
        EXPECT_TRUE(f->Ergebnis().SearchExecuted);
        EXPECT_EQ(f->result(), QDialog::Accepted);
        // SELECT, WHERE, one line each for Meier and Schulz, one for Ort and the ORDER BY make
        // six.
        EXPECT_EQ(f->Ergebnis().SQL.size(), 6);
        // The search also changes the global sort order to the field of the first row.
        EXPECT_EQ(Sortierung.Sortierung, 1);
        EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname"));
    }
    // The next opening shows the same inputs; the appointment mode its own.
    auto f = oeffnen(0);
    EXPECT_EQ(box(*f, "CBFeld", 2)->currentText(), QStringLiteral("Ort"));
    EXPECT_EQ(box(*f, "CBOp", 2)->currentText(), QStringLiteral("= exakt"));
    EXPECT_EQ(box(*f, "CBEdit", 1)->currentText(), QStringLiteral("Meier;Schulz"));
    EXPECT_EQ(box(*f, "CBEdit", 1)->property("mvFarbe"), QVariant(TSearchF::FilledColor));
    auto t = oeffnen(1);
    EXPECT_EQ(box(*t, "CBFeld", 1)->currentIndex(), -1);
    EXPECT_TRUE(box(*t, "CBEdit", 1)->currentText().isEmpty());
}

TEST_F(SearchFormTest, FeldwahlBietetWerteUndOperatoren)
{
    auto f = oeffnen(0);
    zeile(*f, 1, QStringLiteral("Land"), QStringLiteral("="), QString());
    const QStringList laender = ComboItems(*box(*f, "CBEdit", 1));
    // With "=" a hyphen between two values means a range, so a country offered with "-" would be
    // searched as one. The list writes underscores instead.
    EXPECT_FALSE(laender.filter(QStringLiteral("_")).isEmpty());
    EXPECT_TRUE(laender.filter(QStringLiteral("-")).isEmpty());
    box(*f, "CBEdit", 2)->setEditText(QStringLiteral("alt"));
    zeile(*f, 2, QStringLiteral("Geburtstag"), QStringLiteral("="), QString());
    EXPECT_EQ(ComboItems(*box(*f, "CBEdit", 2)),
              (QStringList{QStringLiteral("15.06."), QStringLiteral("15.06.-21.06."), QStringLiteral(".06.")}));
    EXPECT_TRUE(box(*f, "CBEdit", 2)->currentText().isEmpty());
    zeile(*f, 3, QStringLiteral("Kunde"), QStringLiteral("="), QStringLiteral("Ja"));
    // A yes/no field has no order, so the comparisons with < and > are not offered.
    EXPECT_EQ(ComboItems(*box(*f, "CBOp", 3)), (QStringList{QStringLiteral("="), QStringLiteral("<>")}));
    QComboBox* erf = box(*f, "CBFeld", 4);
    // The list lines carry the field name behind "=", which finds the entry without fixing its
    // caption in the test.
    erf->setCurrentIndex(erf->findText(CaptionOf(Listen.SuchFelderListe.filter(QStringLiteral("=ERFDAT")).value(0))));
    EXPECT_EQ(box(*f, "CBOp", 4)->itemText(0), QStringLiteral("= exakt"));
}

TEST_F(SearchFormTest, TerminfelderBietenDieAuswahllistenDesTerminfensters)
{
    // The window offers these global lists as they stand, so they are filled before it opens.
    TerminKategorieListe = {QStringLiteral("Arzt"), QStringLiteral("Büro")};
    TerminTextListe = {QStringLiteral("Besprechung")};
    TerminZusatz3Liste = {QStringLiteral("Raum 1")};
    auto f = oeffnen(1);
    const struct {
        const char* feld;
        QStringList werte;
    } faelle[] = {
        {"Kategorie", {QStringLiteral("Arzt"), QStringLiteral("Büro")}},
        {"TerminArt", {QStringLiteral("Besprechung")}},
        {"Zusatz3", {QStringLiteral("Raum 1")}},
        {"Status", {}},
    };
    // The cases share row 1 of one window. Status has no list and comes last, which also shows
    // that the values of Zusatz3 are cleared.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.feld);
        zeile(*f, 1, ListFeldNameToCaption(QLatin1String(fall.feld), TerminFelder), QStringLiteral("="), QString());
        EXPECT_EQ(ComboItems(*box(*f, "CBEdit", 1)), fall.werte);
        EXPECT_EQ(box(*f, "CBOp", 1)->itemText(0), QStringLiteral("="));
    }
}

TEST_F(SearchFormTest, AblehnungFokussiertUndEnterWirktErstNachNeuemTastendruck)
{
    auto f = oeffnen(0);
    zeile(*f, 1, QStringLiteral("Geburtstag"), QStringLiteral("= exakt"), QStringLiteral("31.02.2000"));
    // The message is answered inside click(), so its answer has to be queued beforehand.
    m_dialogs.answer(ui::mrOk);
    kind<QPushButton>(*f, QStringLiteral("BBOK"))->click();
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.asked().at(0).text.endsWith(QStringLiteral("ist kein gültiger Tageswert.")));
    EXPECT_FALSE(f->Ergebnis().SearchExecuted);
    EXPECT_TRUE(f->isVisible());
    QComboBox* wert = box(*f, "CBEdit", 1);
    EXPECT_EQ(fokus(), QStringLiteral("CBEdit1"));
    EXPECT_EQ(wert->property("mvFarbe"), QVariant(ColorSchema.WarnColor));
    // Just the wrong part is selected, ready to be overtyped: February 2000 has 29 days, so the
    // day 31 is at fault, not month or year.
    EXPECT_EQ(wert->lineEdit()->selectedText(), QStringLiteral("31"));

    // The release of the Enter that closed the message does nothing ...
    taste(wert->lineEdit(), QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(fokus(), QStringLiteral("CBEdit1"));
    // ... the next key works as usual.
    taste(wert->lineEdit(), QEvent::KeyPress, Qt::Key_Return);
    taste(wert->lineEdit(), QEvent::KeyRelease, Qt::Key_Return);
    // Enter in a value box moves on to the field box of the next row; it does not start the
    // search.
    EXPECT_EQ(fokus(), QStringLiteral("CBFeld2"));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(SearchFormTest, OperatorFehlerSetztOperatorZurueck)
{
    auto f = oeffnen(0);
    // "5.." is a day without month or year. "Later than" has no clear meaning for it, so the
    // operator is refused and not the value.
    zeile(*f, 1, QStringLiteral("Geburtstag"), QStringLiteral(">"), QStringLiteral("5.."));
    m_dialogs.answer(ui::mrOk);
    kind<QPushButton>(*f, QStringLiteral("BBOK"))->click();
    EXPECT_EQ(box(*f, "CBOp", 1)->currentText(), QStringLiteral("="));
    EXPECT_EQ(fokus(), QStringLiteral("CBOp1"));
    // The refused inputs are remembered all the same.
    EXPECT_EQ(SearchMaskAdresse.Felder[0].Value, QStringLiteral("5.."));
}

TEST_F(SearchFormTest, DoppelteFelderFragen)
{
    auto f = oeffnen(0);
    zeile(*f, 1, QStringLiteral("Ort"), QStringLiteral("= exakt"), QStringLiteral("Berlin"));
    zeile(*f, 2, QStringLiteral("Ort"), QStringLiteral("= exakt"), QStringLiteral("Hamburg"));
    // Both rows ask for the same field, and no address can have Ort equal to Berlin and Hamburg at
    // once. Cancel stops the search and leaves "and" selected.
    m_dialogs.answer(ui::mrCancel);
    kind<QPushButton>(*f, QStringLiteral("BBOK"))->click();
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked().at(0).text, DoppelteFelderFrage());
    EXPECT_FALSE(f->Ergebnis().SearchExecuted);
    EXPECT_TRUE(kind<QRadioButton>(*f, QStringLiteral("RBUnd"))->isChecked());

    // Yes switches the rows to "or" and searches at once. VK in the stored mask turns false along
    // with it, so the choice is remembered.
    m_dialogs.answer(ui::mrYes);
    kind<QPushButton>(*f, QStringLiteral("BBOK"))->click();
    EXPECT_TRUE(f->Ergebnis().SearchExecuted);
    EXPECT_TRUE(kind<QRadioButton>(*f, QStringLiteral("RBOder"))->isChecked());
    EXPECT_TRUE(f->Ergebnis().SQL.join(u'\n').contains(QStringLiteral("OR (UPPER(Ort)")));
    EXPECT_FALSE(SearchMaskAdresse.VK);
}

TEST_F(SearchFormTest, RuecksetzenUndAbbrechen)
{
    auto f = oeffnen(0);
    zeile(*f, 1, QStringLiteral("Ort"), QStringLiteral("<>"), QStringLiteral("Berlin"));
    kind<QRadioButton>(*f, QStringLiteral("RBOder"))->setChecked(true);
    // Resetting empties the rows and puts the operator back to the first entry, but leaves the
    // choice between "and" and "or" alone.
    kind<QPushButton>(*f, QStringLiteral("BBSetBack"))->click();
    EXPECT_EQ(box(*f, "CBFeld", 1)->currentIndex(), -1);
    EXPECT_TRUE(box(*f, "CBEdit", 1)->currentText().isEmpty());
    EXPECT_EQ(box(*f, "CBOp", 1)->currentIndex(), 0);
    EXPECT_TRUE(kind<QRadioButton>(*f, QStringLiteral("RBOder"))->isChecked());

    zeile(*f, 1, QStringLiteral("Ort"), QStringLiteral("<>"), QStringLiteral("Berlin"));
    kind<QPushButton>(*f, QStringLiteral("BBCancel"))->click();
    EXPECT_FALSE(f->Ergebnis().SearchExecuted);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    // Inputs without a search attempt are not kept.
    EXPECT_TRUE(SearchMaskAdresse.Felder[0].Value.isEmpty());
}

TEST_F(SearchFormTest, FeldboxenLesbarUndEscapeSchliesstNurDieListe)
{
    ColorSchema.Hintergrund = 5855577;
    ColorSchema.Schriftfarbe = 0xFFFF;
    auto f = oeffnen(0);
    QComboBox* feld = box(*f, "CBFeld", 1);
    feld->setCurrentIndex(feld->findText(QStringLiteral("Nachname")));
    QCoreApplication::processEvents();
    // The text, not the arrow: the left half of the box.
    EXPECT_GT(SichtbarerKontrast(*feld, QRect(4, 4, feld->width() / 2, feld->height() - 8)), 100);
    EXPECT_GT(SichtbarerKontrast(*kind<QLabel>(*f, QStringLiteral("BPanel1"))), 100);

    feld->showPopup();
    ASSERT_TRUE(feld->view()->isVisible());
    // The key goes to the open list. If it got through to the dialog, Escape would reject it and
    // close the window.
    QTest::keyClick(feld->view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(feld->view()->isVisible());
    EXPECT_TRUE(f->isVisible());
}

TEST_F(SearchFormTest, SchabloneSpeichernUndOeffnen)
{
    Optionen.SaveSettings = false; // a file the user names is written all the same
    const QString datei = m_roots.path(QStringLiteral("meine.sus"));
    {
        auto f = oeffnen(0);
        zeile(*f, 1, QStringLiteral("Ort"), QStringLiteral("= exakt"), QStringLiteral("Berlin"));
        zeile(*f, 2, QStringLiteral("Alter"), QStringLiteral(">="), QStringLiteral("30"));
        kind<QRadioButton>(*f, QStringLiteral("RBBeachten"))->setChecked(true);
        m_dialogs.answerText(datei);
        kind<QPushButton>(*f, QStringLiteral("BBsave"))->click();
        ASSERT_TRUE(QFileInfo::exists(datei));

        // Rows and case option are changed after saving, so the values found below can only come
        // from the file. The option is switched by hand, separately from the reset.
        kind<QPushButton>(*f, QStringLiteral("BBSetBack"))->click();
        kind<QRadioButton>(*f, QStringLiteral("RBIgnore"))->setChecked(true);
        m_dialogs.answerText(datei);
        kind<QPushButton>(*f, QStringLiteral("BBOpen"))->click();
        EXPECT_EQ(box(*f, "CBFeld", 2)->currentText(), QStringLiteral("Alter"));
        EXPECT_EQ(box(*f, "CBOp", 2)->currentText(), QStringLiteral(">="));
        EXPECT_EQ(box(*f, "CBEdit", 2)->currentText(), QStringLiteral("30"));
        EXPECT_TRUE(kind<QRadioButton>(*f, QStringLiteral("RBBeachten"))->isChecked());
    }
    // In appointment mode the address fields are unknown: values without field.
    auto t = oeffnen(1);
    m_dialogs.answerText(datei);
    kind<QPushButton>(*t, QStringLiteral("BBOpen"))->click();
    EXPECT_EQ(box(*t, "CBFeld", 1)->currentIndex(), -1);
    EXPECT_EQ(box(*t, "CBEdit", 1)->currentText(), QStringLiteral("Berlin"));
    // A value left without its field blocks the search: the user gets a message about Berlin
    // instead of a search without that condition.
    m_dialogs.answer(ui::mrOk);
    kind<QPushButton>(*t, QStringLiteral("BBOK"))->click();
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Zum Suchwert \"Berlin\" ist kein Suchfeld ausgewählt."));
}

TEST(Suchschablone, ZeileOhneOperatorLiestSichWieder)
{
    TSearchMask mask;
    // The value contains "[1]" and ":" on purpose. The reader has to take the first bracket as the
    // operator and leave the rest of the line untouched. An operator of -1, none chosen, is
    // written as 0.
    mask.Felder[0] = {QStringLiteral("Ort"), QStringLiteral("Ber[1]lin:x"), -1, 3};
    QStringList zeilen;
    SearchMaskToList(mask, zeilen);
    EXPECT_EQ(zeilen.at(0), QStringLiteral("Field:Ort[0]Ber[1]lin:x"));
    TSearchMask zurueck;
    ListToSearchMask(zeilen, zurueck);
    EXPECT_EQ(zurueck.Felder[0].Value, QStringLiteral("Ber[1]lin:x"));
    // Files written by older versions.
    ListToSearchMask({QStringLiteral("Field:Ort[-1]Berlin")}, zurueck);
    EXPECT_EQ(zurueck.Felder[0].Caption, QStringLiteral("Ort"));
    EXPECT_EQ(zurueck.Felder[0].Operator, 0);
    EXPECT_EQ(zurueck.Felder[0].Value, QStringLiteral("Berlin"));
    // Text in place of the operator number is an error and is not read as 0, unlike the -1 above.
    EXPECT_THROW(ListToSearchMask({QStringLiteral("Field:Ort[x]Berlin")}, zurueck), EConvertError);
}

// MIRVELO_SCREENSHOT_SUCHE=path writes the window as the documentation shows it.
TEST_F(SearchFormTest, Screenshot)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOT_SUCHE");
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOT_SUCHE not set";
    auto f = oeffnen(0);
    zeile(*f, 1, QStringLiteral("Nachname"), QStringLiteral("="), QStringLiteral("Meier;Schulz"));
    zeile(*f, 2, QStringLiteral("Ort"), QStringLiteral("= exakt"), QStringLiteral("Berlin"));
    zeile(*f, 3, QStringLiteral("Alter"), QStringLiteral("="), QStringLiteral("30-40"));
    f->MarkFilledValues();
    // Handling one event can post others, for layout and repaint, so several rounds let the window
    // settle before it is grabbed.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The format is given explicitly, so the picture is a PNG whatever ending the path has.
    ASSERT_TRUE(f->grab().save(ziel, "PNG"));
}
