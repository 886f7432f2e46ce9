/*
 * Asks for an address field and a replacement value, checks that value by the field's kind and
 * hands a confirmed order over in the global PUpdate. Choosing a field runs CBFeld2Change, which
 * refills the value box from the address lists, the countries or Ja/Nein. BBOkClick passes the
 * value through PruefeUpdateWert, shows its refusal or the question from UpdateFrage, and sets
 * PUpdate.OK only after a Yes. The free functions hold the rules for the fields and touch no
 * widgets. In the dialog, m_fehler ties a refusal to the event filter, so that the key that
 * dismissed the message does not also move the focus.
 */
#include "admin/UpdateForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/MV_Dlgs.h"
#include "core/SuchTexte.h"
#include "core/shared/SharedStrings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"

namespace {

// Compares without regard to case, so "ERFDAT" and "ErfDat" name the same field. An empty field
// name matches none of the lists used here, which is why the field checks stay quiet while no
// field is chosen.
bool einesVon(const QString& feld, std::initializer_list<const char*> namen)
{
    for (const char* n : namen)
        if (feld.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool IstJaNeinFeld(const QString& feld)
{
    return einesVon(feld, {"Mark", "Kunde", "Lieferant", "Privat", "Sonstige", "PAdrArt"});
}

bool IstDatumFeld(const QString& feld)
{
    return einesVon(feld, {"Geburtstag", "Hochzeitstag", "Eintrittdat", "Datum1", "Datum2", "Datum3", "Datum4",
                           "ERFDAT", "AENDDAT"});
}

// The result points into the global Listen and is not a copy, so the caller must neither delete
// nor change it.
const QStringList* UpdateWerteListe(const QString& feld)
{
    // One row may serve several fields: "PLZ" and "PLZ2" share a list. The rows are searched in
    // order and the first hit wins, so a field name belongs in one row only. The numbered Zusatz
    // and S_Kontakt lists are indexed from 1, matching the digit in the field name.
    const struct {
        std::initializer_list<const char*> felder;
        const QStringList* liste;
    } tabelle[] = {
        {{"Kategorie"}, &Listen.KategorieListe},
        {{"Status"}, &Listen.StatusListe},
        {{"Anrede"}, &Listen.AnredenListe},
        {{"Internet", "Internet2"}, &Listen.InternetListe},
        {{"Email", "Email2"}, &Listen.EMailListe},
        {{"Ort", "Ort2"}, &Listen.OrteListe},
        {{"PLZ", "PLZ2"}, &Listen.PLZListe},
        {{"Nachname"}, &Listen.NachnamenListe},
        {{"Vorname", "Vorname2"}, &Listen.VornamenListe},
        {{"Strasse", "Strasse2"}, &Listen.StrassenListe},
        {{"PTel", "Tel2", "PFax", "PFax2", "T_Kontakt1", "T_Kontakt2"}, &Listen.TelefonListe},
        {{"Mobil", "Mobil2"}, &Listen.TMobilListe},
        {{"Beruf"}, &Listen.BerufeListe},
        {{"Titel"}, &Listen.TitelListe},
        {{"Gruppe"}, &Listen.GruppeListe},
        {{"PPosition"}, &Listen.PositionListe},
        {{"Zusatz1"}, &Listen.ZusatzListe[1]},
        {{"Zusatz2"}, &Listen.ZusatzListe[2]},
        {{"Zusatz3"}, &Listen.ZusatzListe[3]},
        {{"Zusatz4"}, &Listen.ZusatzListe[4]},
        {{"Zusatz5"}, &Listen.ZusatzListe[5]},
        {{"Zusatz6"}, &Listen.ZusatzListe[6]},
        {{"Zusatz7"}, &Listen.ZusatzListe[7]},
        {{"Zusatz8"}, &Listen.ZusatzListe[8]},
        {{"Firma"}, &Listen.FirmaListe},
        {{"Firma2"}, &Listen.Firma2Liste},
        {{"Branche"}, &Listen.BranchenListe},
        {{"Abteilung"}, &Listen.AbteilungListe},
        {{"Bundesland", "Bundesland2"}, &Listen.BundeslandListe},
        {{"Zuordnung1"}, &Listen.Zuordnung1Liste},
        {{"Zuordnung2"}, &Listen.Zuordnung2Liste},
        {{"Persoenlich1"}, &Listen.Persoenlich1Liste},
        {{"Persoenlich2"}, &Listen.Persoenlich2Liste},
        {{"S_Kontakt1"}, &Listen.S_KontaktListe[1]},
        {{"S_Kontakt2"}, &Listen.S_KontaktListe[2]},
        {{"S_Kontakt3"}, &Listen.S_KontaktListe[3]},
        {{"S_Kontakt4"}, &Listen.S_KontaktListe[4]},
    };
    for (const auto& z : tabelle)
        if (einesVon(feld, z.felder))
            return z.liste;
    return nullptr;
}

// Runs the checks from general to specific and returns at the first refusal; a default result with
// empty text means accepted. The value itself is never altered, so BBOkClick stores it as typed.
TUpdatePruefung PruefeUpdateWert(const QString& feld, const QString& caption, const QString& wert)
{
    const QStringList teile = SplitToList(wert, QStringLiteral(";"));
    if (teile.size() >= 2) {
        // Finds where the second value starts, skipping a run of semicolons. For "Rot;Blau" the
        // first semicolon is at 3 and start ends at 4, so BBOkClick selects the 8 - 4 = 4
        // characters of "Blau". For "A;;B" start ends at 3.
        const qsizetype ab = wert.indexOf(QLatin1Char(';'));
        qsizetype start = ab;
        while (start < wert.size() && wert.at(start) == QLatin1Char(';'))
            ++start;
        return {QStringLiteral("Im Eingabefeld \"NEUER WERT\" kann nur ein einzelner Wert\r"
                               "zum Ersetzen eingetragen werden."),
                int(start), false};
    }
    const QString gross = UpperCaseUmlaut(caption);
    // Both texts go into one arg call, which fills the places in a single pass. A typed "%2"
    // therefore stays literal instead of being replaced by the field caption.
    const QString ungueltig = QStringLiteral("Eingabefehler!\r\rDie Eingabe \"%1\" im Datenfeld %2\r"
                                             "ist nicht vollständig bzw. ungültig.")
                                  .arg(wert, gross);
    // An empty value skips the date checks, so a date field can be cleared. Otherwise the text
    // must normalise and also give a valid date; an exception from either call counts as a refusal
    // too.
    if (!wert.isEmpty() && IstDatumFeld(feld)) {
        QString text = wert;
        int flags = 0;
        try {
            if (!NormalizeDateText(text, flags) || !DateTextToDate(text).isValid())
                return {ungueltig, -1, true};
        } catch (const std::exception&) {
            return {ungueltig, -1, true};
        }
    }
    // Namenstag is held to less than the other dates: the return value of NormalizeDateText is
    // ignored and no valid date is demanded. Only an exception refuses the entry.
    if (!wert.isEmpty() && feld.compare(QLatin1String("Namenstag"), Qt::CaseInsensitive) == 0) {
        QString text = wert;
        int flags = 0;
        try {
            NormalizeDateText(text, flags);
        } catch (const std::exception&) {
            return {ungueltig, -1, true};
        }
    }
    // There is no exemption for an empty value here, unlike with the dates: whatever
    // JaNeinToBoolStr turns into an empty string is refused.
    if (IstJaNeinFeld(feld) && JaNeinToBoolStr(wert).isEmpty())
        return {QStringLiteral("Eingabefehler!\r\rDie Eingabe \"%1\" im Datenfeld %2 ist nicht gültig.\r\r"
                               "Verwenden Sie zum Setzen von Werten in logischen Feldern\r"
                               "ausschließlich die Werte \"JA\" bzw. \"NEIN\".")
                    .arg(wert, gross),
                -1, true};
    return {};
}

QString UpdateFrage(int anzahl, const QString& caption, const QString& wert)
{
    const QString feld = UpperCaseUmlaut(caption);
    const QString wertText = wert.isEmpty() ? QStringLiteral("durch einen Leerwert ersetzt.")
                                            : QStringLiteral("durch den Wert  \"%1\"  ersetzt.").arg(wert);
    if (anzahl == 1)
        return QStringLiteral("Achtung:\rBei der aufgelisteten Adresse wird jetzt \rder Wert im Datenfeld  %1\r%2\r"
                              "Der bisher vorhandene Wert geht dadurch verloren.\r\rMöchten Sie den Wert jetzt ersetzen?")
            .arg(feld, wertText);
    // The count goes in first and takes %1; the second arg call then fills %2 and %3 together. As
    // the user's value is inserted last, percent signs in it are not taken for places.
    return QStringLiteral("Achtung:\rBei allen aufgelisteten %1 Adressen werden jetzt\rdie Werte im Datenfeld  %2\r%3\r"
                          "Die bisher vorhandenen Werte gehen dadurch verloren.\r\rMöchten Sie die Werte jetzt ersetzen?")
        .arg(anzahl)
        .arg(feld, wertText);
}

TUpdateF::TUpdateF(QWidget* owner, int anzahl)
    : TAdminDialog(owner, "TUpdateF", QString(), 310)
    , Anzahl(anzahl)
{
    setWindowTitle(anzahl == 1 ? QStringLiteral("Feldinhalt ersetzen   (1 Datensatz)")
                               : QStringLiteral("Feldinhalte ersetzen   (%1 Datensätze)").arg(anzahl));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CBFeld2 = new QComboBox(this);
    CBFeld2->setObjectName(QStringLiteral("CBFeld2"));
    CBFeld2->setMaxVisibleItems(12);
    FillUpdateFeldCombo(CBFeld2);
    // Sorting comes before the selection is cleared and before the change signal is connected, so
    // filling the box does not run CBFeld2Change. PUpdate.ItemIndex later counts in this sorted
    // order.
    CBFeld2->model()->sort(0);
    CBFeld2->setCurrentIndex(-1);
    CBEdit2 = new QComboBox(this);
    CBEdit2->setObjectName(QStringLiteral("CBEdit2"));
    CBEdit2->setEditable(true);
    CBEdit2->setMaxVisibleItems(12);
    CBEdit2->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Datenfeld:"), CBFeld2);
    form->addRow(QStringLiteral("Neuer Wert:"), CBEdit2);
    layout->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    BBOk = Knopf("BBOk", QStringLiteral("  &Ersetzen "));
    BBCancel = Knopf("BBCancel", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BBHelp", QStringLiteral("&Hilfe"));
    knoepfe->addStretch();
    for (QPushButton* b : {BBOk, BBCancel, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    QPalette p = CBFeld2->palette();
    p.setColor(QPalette::Base, ui::ToQColor(ColorSchema.Hintergrund));
    p.setColor(QPalette::Text, ui::ToQColor(ColorSchema.Schriftfarbe));
    CBFeld2->setPalette(p);
    connect(CBFeld2, &QComboBox::currentIndexChanged, this, &TUpdateF::CBFeld2Change);
    connect(BBOk, &QPushButton::clicked, this, &TUpdateF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    CBFeld2->installEventFilter(this);
    CBEdit2->installEventFilter(this);
    // Reset here so that leaving by Abbrechen, or by closing the window, reads as "no replacement"
    // even if an earlier run had set it.
    PUpdate.OK = false;
    CBFeld2->setFocus();
}

TUpdateF::~TUpdateF()
{
    ui::FensterAbbau(this);
}

void TUpdateF::CBFeld2Change()
{
    const QString feld = CaptionToFeldName(CBFeld2->currentText());
    CBEdit2->clear();
    if (feld.compare(QLatin1String("Land"), Qt::CaseInsensitive) == 0 ||
        feld.compare(QLatin1String("Land2"), Qt::CaseInsensitive) == 0)
        FillLaenderCombo(CBEdit2);
    else if (IstJaNeinFeld(feld))
        FillJaNeinCombo(CBEdit2);
    else if (const QStringList* liste = UpdateWerteListe(feld))
        FillComboFromList(CBEdit2, *liste);
    // For yes/no fields the choice made by FillJaNeinCombo stays and is copied into the edit line.
    // For other fields both index and text are emptied, so the first list entry is not taken as
    // the new value by accident.
    if (!IstJaNeinFeld(feld))
        CBEdit2->setCurrentIndex(-1);
    CBEdit2->setEditText(IstJaNeinFeld(feld) ? CBEdit2->currentText() : QString());
}

// Called after the message box has closed: the filter resets the colour as soon as CBEdit2 loses
// the focus, so colouring it must be followed by focusing it.
void TUpdateF::markiereFehler()
{
    QPalette p = CBEdit2->palette();
    p.setColor(QPalette::Base, ui::ToQColor(ColorSchema.WarnColor));
    CBEdit2->setPalette(p);
    CBEdit2->setFocus();
    m_fehler = true;
}

void TUpdateF::BBOkClick()
{
    const QString caption = CBFeld2->currentText();
    // An index of -1 means that no field was chosen. The value is checked first all the same; with
    // an empty field name only the check for several values can refuse it, and the missing field
    // is reported after that.
    const QString feld = CBFeld2->currentIndex() >= 0 ? CaptionToFeldName(caption) : QString();
    const QString wert = CBEdit2->currentText();
    const TUpdatePruefung pruefung = PruefeUpdateWert(feld, caption, wert);
    if (!pruefung.text.isEmpty()) {
        if (pruefung.fehlerbox) {
            HelpMessageDlg(pruefung.text, ui::MsgKind::Error, ui::BtnOk | ui::BtnHelp, 170);
            markiereFehler();
        } else {
            ui::MessageDlg(pruefung.text, ui::MsgKind::Information, ui::BtnOk);
            CBEdit2->setFocus();
            if (QLineEdit* e = CBEdit2->lineEdit())
                e->setSelection(pruefung.auswahlAb, int(wert.size()) - pruefung.auswahlAb);
            m_fehler = true;
        }
        return;
    }
    if (feld.isEmpty()) {
        HelpMessageDlg(QStringLiteral("Es ist kein Datenfeld zum Ersetzen der Feldinhalte ausgewählt."),
                       ui::MsgKind::Information, ui::BtnOk | ui::BtnHelp, 229);
        CBFeld2->setFocus();
        m_fehler = true;
        return;
    }
    // Filled before the question is asked. After No or Abbrechen these members keep the new values
    // and the dialog stays open, so a reader must go by PUpdate.OK.
    PUpdate.Caption = caption;
    PUpdate.FieldName = feld;
    PUpdate.ItemIndex = CBFeld2->currentIndex();
    PUpdate.Value = wert;
    if (ui::MessageDlg(UpdateFrage(Anzahl, caption, wert), ui::MsgKind::Warning,
                       ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes)
        return;
    PUpdate.OK = true;
    accept();
}

bool TUpdateF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Any key uses up the flag, not just Enter, and is then handled normally.
        if (m_fehler) {
            m_fehler = false; // the key that closed the message moves nothing
            return QDialog::eventFilter(watched, event);
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter works like Tab and Shift+Enter goes back. Returning true keeps the key from
            // the dialog, which could otherwise press its default button.
            focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            if (auto* c = qobject_cast<QComboBox*>(focusWidget()); c && Optionen.CBDropDown)
                c->showPopup();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == CBEdit2)
        CBEdit2->setPalette(CBFeld2->style()->standardPalette());
    return TAdminDialog::eventFilter(watched, event);
}
