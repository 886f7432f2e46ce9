/*
 * Lets the user choose a year, date kinds and months, and turns the choice into one SQL query per
 * date kind. The dialog fills its controls from the shared JahrestagSuche record and writes them
 * back on OK, so the next dialog starts with the last choice. OK then checks the year and, for
 * jubilees, the numbers; bad input is marked in the value box and the dialog stays open. Only when
 * the input holds are the queries built and handed to KRDetail, and JahrestagSuche.OK is set last.
 * EingabeFehler links the error marking with the key handling: it lets the next key press through
 * untouched.
 */
#include "overview/JahrestagSucheForm.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/MV_Dlgs.h"
#include "core/SuchTexte.h"
#include "overview/DaMoDetail.h"
#include "overview/DialogTeile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"
#include "platform/win/Clock.h"

namespace {

QString datumsFeld(int art)
{
    return DatumsFeldListe.value(art).section(QLatin1Char('='), 0, 0);
}

} // namespace

// Builds the statement as a list of lines: index 0 is the SELECT, index 1 the bare WHERE, and the
// conditions start at index 2, where BBOkClick may insert one more. With jubilaeum set, jubilaeen
// must not be empty, or an AND would follow the WHERE directly; BBOkClick turns an empty list away
// beforehand.
QStringList JahresQuerySQL(int art, bool jubilaeum, int jahr, const QList<int>& jubilaeen,
                           const QStringList& monatsmuster)
{
    // Kind 1 has its own fixed column names; for the other kinds they are looked up from the field
    // name.
    const bool nt = art == 1;
    const QString feld = nt ? QStringLiteral("namenstag") : datumsFeld(art);
    const QString s = nt ? QStringLiteral("nts") : GetDatumStringfeld(feld);
    const QString i = nt ? QStringLiteral("ntsi") : GetDatumIntegerfeld(feld);
    // The aliases geburtstag, gbsi and gbs are the same for all kinds, so the result columns have
    // the same names whichever date field was queried.
    QStringList sql{QStringLiteral("SELECT ") + feld + QStringLiteral(" AS geburtstag, ") + i + QStringLiteral(" AS gbsi, ")
                        + s
                        + QStringLiteral(" AS gbs, nr, email, email2, internet, internet2, anrede, ptel, pfax, mobil, "
                                         "firma, firma2, UPPER(nachname) ||\", \"|| vorname ||\" \"|| vorname2 AS name, "
                                         "plz ||\", \"|| ort AS wohnort FROM krdaten.db"),
                    QStringLiteral("WHERE ")};
    const int monate = int(monatsmuster.size());
    // Twelve months exclude nothing, so they need no condition, just like an empty list.
    const bool mitMonaten = monate >= 1 && monate <= 11;
    if (jubilaeum) {
        for (int k = 0; k < jubilaeen.size(); ++k) {
            // For 2025 and the numbers 25 and 50 this gives the years 2000 and 1975, each as a
            // range from 01.01. to 31.12. The brackets around the OR lines are needed because AND
            // binds more tightly than OR.
            const int y = jahr - jubilaeen[k];
            sql << (k == 0 ? QStringLiteral("(") : QStringLiteral("OR ")) + feld + QStringLiteral(" Between \"01.01.")
                       + QString::number(y) + QStringLiteral("\" AND \"31.12.") + QString::number(y) + QLatin1Char('"')
                       + (k == jubilaeen.size() - 1 ? QStringLiteral(")") : QString());
        }
        // The connecting ANDs depend on the groups present: years and months give "(years) AND
        // (months) AND", months alone "(months) AND", years alone "(years) AND".
        if (mitMonaten)
            sql << QStringLiteral("AND");
    }
    if (mitMonaten) {
        for (int k = 0; k < monate; ++k)
            sql << (k == 0 ? QStringLiteral("(") : QStringLiteral("OR ")) + s + QStringLiteral(" LIKE \"")
                       + monatsmuster[k] + QLatin1Char('"') + (k == monate - 1 ? QStringLiteral(")") : QString());
        if (!jubilaeum)
            sql << QStringLiteral("AND");
    }
    // This condition is part of every variant, so the WHERE is never left empty and an AND before
    // it always has something to join.
    sql << (jubilaeum ? QStringLiteral("AND ") : QString()) + i + QStringLiteral(" >= \"0\"");
    sql << QStringLiteral("ORDER BY ") + i + QStringLiteral(" ASC, ") + feld + QStringLiteral(" ASC");
    return sql;
}

std::optional<int> JahrestagSucheJahrAusText(const QString& text, bool jubilaeum)
{
    QString t;
    if (jubilaeum) {
        t = text.section(QLatin1Char('='), 0, 0).trimmed();
        // section() returns the whole text when there is no "=", so "25;50" would be taken for a
        // year; clearing it selects the current year instead. "2025=25;50" gives 2025.
        if (!text.contains(QLatin1Char('=')))
            t.clear();
        if (t.isEmpty())
            return win::Today().year();
    } else {
        t = text.size() < 5 ? text : text.left(4);
    }
    bool ok = false;
    // An empty anniversary text fails here and gives no value, whereas an empty jubilee year was
    // already answered with the current one.
    const int j = t.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return j;
}

// An empty result is the error signal, and fehler (which may be null) then holds the text to show.
// One bad part discards the good ones: "2025=25;x" gives an empty list and "x". Duplicates are
// kept, and only the first 100 characters after the "=" are read.
QList<int> JubilaeumsZahlen(const QString& text, int jahr, QString* fehler)
{
    const qsizetype gl = text.indexOf(QLatin1Char('='));
    const QString rest = (gl >= 0 ? text.mid(gl + 1) : text).left(100);
    QList<int> zahlen;
    for (const QString& teil : SplitToList(rest, QStringLiteral(";"))) {
        bool ok = false;
        const int n = teil.trimmed().toInt(&ok);
        // A jubilee needs a year before the chosen one.
        if (!ok || n < 1 || n >= jahr) {
            // Handed back untrimmed, so that Eingabefehler can find the part in the edit text and
            // select it.
            if (fehler)
                *fehler = teil;
            return {};
        }
        zahlen << n;
    }
    // Without any part there is no single culprit, so the whole remainder is reported.
    if (zahlen.isEmpty() && fehler)
        *fehler = rest;
    return zahlen;
}

// The order in which the controls are created is also their tab order, which Weiter follows.
TJahrestagSucheF::TJahrestagSucheF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("JahrestagSucheF"));
    setWindowTitle(QStringLiteral(" Jahresübersicht erstellen  -  [ ") + DBPath + QStringLiteral(" ]"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    CBFeld2 = new QComboBox(this);
    CBFeld2->setObjectName(QStringLiteral("CBFeld2"));
    CBFeld2->addItems({QStringLiteral("Jahrestagen"), QStringLiteral("Jubiläen")});
    CBEdit2 = new QComboBox(this);
    CBEdit2->setObjectName(QStringLiteral("CBEdit2"));
    CBEdit2->setEditable(true);
    kopf->addWidget(CBFeld2);
    kopf->addWidget(CBEdit2, 1);
    layout->addLayout(kopf);

    auto* felder = new QGroupBox(QStringLiteral(" Datenfelder  "), this);
    auto* fl = new QGridLayout(felder);
    for (int k = 0; k < kDatumsArten; ++k) {
        QString text = FeldNameToCaption(datumsFeld(k));
        // BBOkClick leaves this kind out for jubilees even when its box is ticked.
        if (k == 1)
            text += QStringLiteral(" (nur bei Jahrestagen)");
        CheckBox[k] = Kontrollkaestchen(felder, QStringLiteral("CheckBox%1").arg(k), text, JahrestagSuche.UseFeld[k]);
        // Fills column by column, four to a column: k = 5 lands in row 1, column 1.
        fl->addWidget(CheckBox[k], k % 4, k / 4);
    }
    SPMarkFelder = new QToolButton(felder);
    SPMarkFelder->setObjectName(QStringLiteral("SPMarkFelder"));
    SPMarkFelder->setText(QStringLiteral("Alle / keine"));
    fl->addWidget(SPMarkFelder, 4, 0);
    layout->addWidget(felder);
    auto* monate = new QGroupBox(QStringLiteral(" Monate  "), this);
    auto* ml = new QGridLayout(monate);
    // CBMonat[0] stays null so that the index is the month number; loops over the array must start
    // at 1.
    for (int m = 1; m <= 12; ++m) {
        CBMonat[m] = Kontrollkaestchen(monate, QStringLiteral("CBMonat%1").arg(m), MonatsName(m), JahrestagSuche.UseMonat[m]);
        ml->addWidget(CBMonat[m], (m - 1) % 6, (m - 1) / 6);
    }
    SPMarkMonate = new QToolButton(monate);
    SPMarkMonate->setObjectName(QStringLiteral("SPMarkMonate"));
    SPMarkMonate->setText(QStringLiteral("Alle / keine"));
    ml->addWidget(SPMarkMonate, 6, 0);
    layout->addWidget(monate);
    CBFelder = Kontrollkaestchen(this, QStringLiteral("CBFelder"), QStringLiteral("Enthaltene Felder in Gesamtübersicht ausgeben"),
                   JahrestagSuche.FelderAuflisten);
    CBJubilaeum = Kontrollkaestchen(this, QStringLiteral("CBJubilaeum"),
                      QStringLiteral("Jubiläumsjahre in Gesamtübersicht ausgeben  (nur bei Jubiläen)"),
                      JahrestagSuche.JubilaeumAuflisten);
    CBMonate = Kontrollkaestchen(this, QStringLiteral("CBMonate"), QStringLiteral("Enthaltene Monate in Gesamtübersicht ausgeben"),
                   JahrestagSuche.MonateAuflisten);
    for (QCheckBox* c : {CBFelder, CBJubilaeum, CBMonate})
        layout->addWidget(c);
    auto* k = new QHBoxLayout;
    BBOk = new QPushButton(QStringLiteral("  &OK"), this);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBCancel = new QPushButton(QStringLiteral(" &Abbrechen"), this);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    BBHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    BBHelp->setObjectName(QStringLiteral("BBHelp"));
    k->addStretch();
    k->addWidget(BBOk);
    k->addWidget(BBCancel);
    k->addWidget(BBHelp);
    layout->addLayout(k);

    connect(CBFeld2, &QComboBox::currentIndexChanged, this, &TJahrestagSucheF::CBFeld2Change);
    connect(SPMarkFelder, &QToolButton::clicked, this, [this] {
        // The first box decides for all: a mixed selection becomes uniform, set to the opposite of
        // the first box. The month button works the same way.
        const bool an = !CheckBox[0]->isChecked();
        for (QCheckBox* c : CheckBox)
            c->setChecked(an);
    });
    connect(SPMarkMonate, &QToolButton::clicked, this, [this] {
        const bool an = !CBMonat[1]->isChecked();
        for (int m = 1; m <= 12; ++m)
            CBMonat[m]->setChecked(an);
    });
    connect(BBOk, &QPushButton::clicked, this, &TJahrestagSucheF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(430); });
    connect(CBEdit2, &QComboBox::editTextChanged, this, [this] { EingabeFehler = false; });

    {
        // Blocked so that CBFeld2Change runs exactly once, by the call below. The signal could not
        // be relied on anyway, as it is not sent when the index stays the same.
        const QSignalBlocker b(CBFeld2);
        // Before any overview was made the first kind stands chosen, so
        // that OK makes one straight away.
        CBFeld2->setCurrentIndex(std::clamp(JahrestagSuche.FeldIndex, 0, CBFeld2->count() - 1));
    }
    CBFeld2Change();
    // Must come after CBFeld2Change, which clears the value box and would wipe the restored text.
    if (!JahrestagSuche.Eingabe.isEmpty())
        CBEdit2->setCurrentText(JahrestagSuche.Eingabe);
    QPalette farben = CBFeld2->palette();
    for (QPalette::ColorRole r : {QPalette::Base, QPalette::Button, QPalette::Window})
        farben.setColor(r, ui::ToQColor(ColorSchema.Hintergrund));
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        farben.setColor(r, ui::ToQColor(ColorSchema.Schriftfarbe));
    CBFeld2->setPalette(farben);
    // Enter (and Tab in an open list) moves on; every key reaches the
    // dialog first so that it can clear an input error.
    for (QComboBox* c : {CBFeld2, CBEdit2}) {
        // The key press goes to whichever part has the focus, so the combo, its list and its line
        // edit are all watched. Only the editable CBEdit2 has a line edit.
        c->installEventFilter(this);
        c->view()->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
    CBFeld2->setFocus();
}

TJahrestagSucheF::~TJahrestagSucheF()
{
    // Runs while the child widgets still exist; they are deleted later, by the base class
    // destructor.
    ui::FensterAbbau(this);
}

// Works on the focus left by the previous control, so an open list must be closed before the call.
void TJahrestagSucheF::Weiter(bool zurueck)
{
    focusNextPrevChild(!zurueck);
    auto* combo = qobject_cast<QComboBox*>(focusWidget());
    // The focus may sit on the line edit inside an editable combo, whose parent is then the combo.
    if (!combo && focusWidget())
        combo = qobject_cast<QComboBox*>(focusWidget()->parentWidget());
    if (combo && Optionen.CBDropDown && combo->count() > 1 && isVisible())
        combo->showPopup();
}

// Takes over Enter on both combos, and Tab only while a list is open; a Tab elsewhere is left to
// Qt's own focus handling. Shift+Enter moves backwards.
bool TJahrestagSucheF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Remembered before it is cleared: the first key press after an input error only resets the
    // flag here and goes its normal way, so Enter does not leave the marked field.
    const bool fehler = EingabeFehler;
    EingabeFehler = false;
    const bool zurueck = key->modifiers().testFlag(Qt::ShiftModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Qt reports Shift+Tab as Key_Backtab, so both keys have to be tested.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    QComboBox* offen = nullptr;
    for (QComboBox* c : {CBFeld2, CBEdit2})
        if (watched == c->view() && c->view()->isVisible())
            offen = c;
    if (fehler || !(enter || (tab && offen)))
        return QDialog::eventFilter(watched, event);
    if (offen)
        offen->hidePopup();
    Weiter(zurueck || key->key() == Qt::Key_Backtab);
    // The key is used up; passing it on as well would let the combo or the dialog act on it a
    // second time.
    return true;
}

// Gets the keys that the focused control did not use, including those from controls without the
// event filter. Escape still closes the dialog through QDialog.
void TJahrestagSucheF::keyPressEvent(QKeyEvent* event)
{
    EingabeFehler = false;
    if (event->key() == Qt::Key_F1)
        ShowHelpContext(430);
    else
        QDialog::keyPressEvent(event);
}

void TJahrestagSucheF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Pulls a window that starts beyond the left or top edge back to 0; a position such as (-20,
    // 50) becomes (0, 50).
    if (pos().x() < 0 || pos().y() < 0)
        move(std::max(0, pos().x()), std::max(0, pos().y()));
    // Opens the list only while the first kind is chosen; a restored choice of jubilees leaves it
    // closed.
    if (Optionen.CBDropDown && CBFeld2->currentIndex() <= 0)
        CBFeld2->showPopup();
}

void TJahrestagSucheF::CBFeld2Change()
{
    // Clearing first drops both the old suggestions and any typed text, as a year and a jubilee
    // list are not interchangeable.
    CBEdit2->clear();
    const int jahr = win::Today().year();
    if (CBFeld2->currentIndex() == 1) {
        FillJubilaeumCombo(CBEdit2);
    } else if (CBFeld2->currentIndex() == 0) {
        // In 2025 the list runs from 2024 to 2027, and index 1 is the current year.
        for (int j = jahr - 1; j <= jahr + 2; ++j)
            CBEdit2->addItem(QString::number(j));
        CBEdit2->setCurrentIndex(1);
    }
}

// Marks the faulty part of the value box: for "2025=25;x" and "x" the one character at position 8
// is selected.
void TJahrestagSucheF::Eingabefehler(const QString& markiert)
{
    EingabeFehler = true;
    CBEdit2->setFocus();
    if (QLineEdit* e = CBEdit2->lineEdit()) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, ui::ToQColor(ColorSchema.WarnColor));
        e->setPalette(p);
        const qsizetype i = e->text().indexOf(markiert);
        // An empty text is found at position 0, so it needs its own test to fall through to
        // selecting everything.
        if (i >= 0 && !markiert.isEmpty())
            e->setSelection(int(i), int(markiert.size()));
        else
            e->selectAll();
    }
}

// Takes over the choice, checks it and prepares the queries. Each early return leaves the dialog
// open with JahrestagSuche.OK untouched, so the user can correct the input and press OK again.
void TJahrestagSucheF::BBOkClick()
{
    // Only Yes goes on; No and Cancel both lead back to the dialog.
    const auto trotzdem = [](const char* was) {
        return ui::MessageDlg(QStringLiteral("Sie haben kein %1 ausgewählt.\rDas Ergebnis der Jahresübersicht ist "
                                             "deshalb immer NULL.\r\rMöchten Sie die Übersicht trotzdem erstellen?")
                                  .arg(QString::fromLatin1(was)),
                              ui::MsgKind::Information, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
               == ui::mrYes;
    };
    bool einFeld = false;
    for (int k = 0; k < kDatumsArten; ++k) {
        JahrestagSuche.UseFeld[k] = CheckBox[k]->isChecked();
        einFeld = einFeld || CheckBox[k]->isChecked();
    }
    if (!einFeld && !trotzdem("Feld"))
        return;
    // OK can be pressed several times in one dialog, so patterns from an earlier attempt must go
    // first.
    JahrestagSuche.Monatsmuster.clear();
    for (int m = 1; m <= 12; ++m) {
        JahrestagSuche.UseMonat[m] = CBMonat[m]->isChecked();
        if (CBMonat[m]->isChecked())
            JahrestagSuche.Monatsmuster << MonatsTagMuster(m);
    }
    // Kept separately because JahresQuerySQL reads an empty pattern list as "no month condition",
    // which would yield the whole year.
    const bool keinMonat = JahrestagSuche.Monatsmuster.isEmpty();
    if (keinMonat && !trotzdem("Monat"))
        return;
    // Stored before the year is checked, so even an input refused below is offered again the next
    // time.
    JahrestagSuche.FelderAuflisten = CBFelder->isChecked();
    JahrestagSuche.JubilaeumAuflisten = CBJubilaeum->isChecked();
    JahrestagSuche.MonateAuflisten = CBMonate->isChecked();
    JahrestagSuche.FeldIndex = CBFeld2->currentIndex();
    JahrestagSuche.Eingabe = CBEdit2->currentText();
    if (CBFeld2->currentIndex() < 0) {
        ui::MessageDlg(QStringLiteral("Es wurde keine zu erstellende Jahresübersicht ausgewählt."),
                       ui::MsgKind::Information, ui::BtnOk);
        CBFeld2->setFocus();
        return;
    }
    const bool jubilaeum = CBFeld2->currentIndex() == 1;
    const QString text = CBEdit2->currentText();
    const QString art = CBFeld2->currentText();
    const std::optional<int> jahr = JahrestagSucheJahrAusText(text, jubilaeum);
    if (!jahr) {
        // Cut out the same way as JahrestagSucheJahrAusText does it, so that the message and the
        // marking show the part that was tried as a year.
        const QString jahrText = jubilaeum ? text.section(QLatin1Char('='), 0, 0) : text.left(4);
        HelpMessageDlg(QStringLiteral("Eingabefehler!\r\rDie Eingabe \"") + jahrText + QStringLiteral("\" im Suchfeld ")
                           + LocaleUpperCase(art) + QStringLiteral("\rist kein gültiger Wert."),
                       ui::MsgKind::Error, ui::BtnOk | ui::BtnHelp, 0);
        Eingabefehler(jahrText);
        return;
    }
    SetJahrestagSucheJahr(*jahr);
    // 1900 is refused, 1901 is the first year accepted.
    if (*jahr <= 1900) {
        ui::MessageDlg(QStringLiteral("Wir denken nicht, dass es sinnvoll ist eine Jahresliste\rfür das Jahr ")
                           + QString::number(*jahr) + QStringLiteral(" oder darunter zu erstellen."),
                       ui::MsgKind::Information, ui::BtnOk);
        Eingabefehler(QString::number(*jahr));
        return;
    }
    QList<int> jubilaeen;
    if (jubilaeum) {
        QString fehler;
        jubilaeen = JubilaeumsZahlen(text, *jahr, &fehler);
        if (jubilaeen.isEmpty()) {
            HelpMessageDlg(QStringLiteral("Eingabefehler!\r\rDie Eingabe \"") + fehler
                               + QStringLiteral("\" im Suchfeld ") + art
                               + QStringLiteral("\rist kein gültiger Zahlenwert."),
                           ui::MsgKind::Error, ui::BtnOk | ui::BtnHelp, 280);
            Eingabefehler(fehler);
            return;
        }
    }
    JahrestagSuche.JubilaeumModus = jubilaeum;
    // Holds the jubilee numbers as text; for anniversaries it ends up empty.
    SuchWertListe.clear();
    for (int n : jubilaeen)
        SuchWertListe << QString::number(n);
    if (!KRDetail)
        return;
    try {
        for (int k = 0; k < kDatumsArten; ++k) {
            // Every kind is reset first, so that one no longer chosen does not keep the query of
            // an earlier OK.
            KRDetail->SetJahresQuery(k, {});
            if (!JahrestagSuche.UseFeld[k] || (jubilaeum && k == 1))
                continue;
            // The extra condition for an empty month choice goes in at index 2, right behind the
            // WHERE. Its trailing AND is valid because at least the final ">= 0" condition
            // follows.
            QStringList sql = JahresQuerySQL(k, jubilaeum, *jahr, jubilaeen, JahrestagSuche.Monatsmuster);
            // No month chosen and Yes: the list is empty, as the question said.
            if (keinMonat)
                sql.insert(2, QStringLiteral("(nr < 0) AND"));
            // Read once by the year overview, not run here.
            KRDetail->SetJahresQuery(k, sql);
        }
    } catch (const std::exception& e) {
        // Reported, not shown as an empty year.
        ui::MessageDlg(QStringLiteral("Die Jahresübersicht konnte nicht erstellt werden.\r\r")
                           + QString::fromUtf8(e.what()),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // Set only after all queries have been handed over without an exception; Cancel leaves the
    // value as it was.
    JahrestagSuche.OK = true;
    accept();
}
