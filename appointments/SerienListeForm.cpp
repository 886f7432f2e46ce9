/*
 * Two dialogs for an appointment series: one edits the generated dates, the other previews
 * finished lines with a summary. In the editor the list box mirrors m_termine row by row without
 * the sort key, so a row number is an index into both, and every change must keep them in step.
 * Adding and editing change m_termine and then rebuild the box, while deleting removes from both
 * directly. The click handlers ask for the text, AddDatum and EditDatum check it, and SetListState
 * brings buttons and status bar up to date.
 */
#include "appointments/SerienListeForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

#include "appointments/SerienGenerator.h"
#include "core/DateCalc.h"
#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"

using ui::dialogs;

namespace {

QPushButton* Knopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

QString Zeile(const QDate& d)
{
    // Drops the nine characters of the key: "[0046096]15.03.2026  {Sonntag}" becomes "15.03.2026
    // {Sonntag}".
    return SerienTerminEintrag(d).mid(9);
}

QString Tag(const QDate& d)
{
    // Qt counts Monday as 1 and Sunday as 7, WochentagName begins with Sunday as 1. Sunday gives 7
    // % 7 + 1 = 1, Monday gives 2.
    return WochentagName(d.dayOfWeek() % 7 + 1);
}

// Hands back the answer of the box. Callers that ask a question compare it with mrYes, so No and
// Cancel both count as a refusal.
int Info(const QString& text, unsigned buttons = ui::BtnOk, ui::MsgKind kind = ui::MsgKind::Information)
{
    return dialogs().message(kind, ui::MsgKindTitle(kind), text, buttons);
}

}  // namespace

// Keeps a reference to serienTermine, so that list must outlive the window and changes with each
// command. It has to arrive sorted, because AddSerienTermin searches it by halving. The test may
// be empty; dates are then added without it.
TSerienTerminListF::TSerienTerminListF(QWidget* parent, QStringList& serienTermine, Ausnahmetest test)
    : QDialog(parent), m_termine(serienTermine), m_test(std::move(test))
{
    setObjectName(QStringLiteral("TSerienTerminListF"));
    setWindowTitle(QStringLiteral("Liste der zu erstellenden Serientermine"));
    auto* haupt = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    haupt->addWidget(ListBox1);
    auto* knoepfe = new QGridLayout;
    auto* BBAdd = Knopf(this, "BBAdd", QStringLiteral("&Neu..."));
    BBEdit = Knopf(this, "BBEdit", QStringLiteral("&Bearbeiten..."));
    BBDelete = Knopf(this, "BBDelete", QStringLiteral("&Löschen"));
    BBDeleteAll = Knopf(this, "BBDeleteAll", QStringLiteral("&Alle löschen"));
    auto* BBOk = Knopf(this, "BBOk", QStringLiteral("&Übernehmen"));
    auto* BBCancel = Knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    auto* BBHelp = Knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    int i = 0;
    for (QPushButton* b : {BBAdd, BBEdit, BBDelete, BBDeleteAll, BBOk, BBCancel, BBHelp}) {
        // Four buttons to a row: BBOk has i = 4 and opens the second row.
        knoepfe->addWidget(b, i / 4, i % 4);
        ++i;
    }
    haupt->addLayout(knoepfe);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    m_panel0 = new QLabel(status);
    m_panel1 = new QLabel(status);
    status->addWidget(m_panel0, 1);
    status->addWidget(m_panel1, 1);
    haupt->addWidget(status);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TSerienTerminListF::SetListState);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TSerienTerminListF::BBEditClick);
    connect(BBAdd, &QPushButton::clicked, this, &TSerienTerminListF::BBAddClick);
    connect(BBEdit, &QPushButton::clicked, this, &TSerienTerminListF::BBEditClick);
    connect(BBDelete, &QPushButton::clicked, this, &TSerienTerminListF::BBDeleteClick);
    connect(BBDeleteAll, &QPushButton::clicked, this, &TSerienTerminListF::BBDeleteAllClick);
    // The flag tells the caller that the list was taken over; it stays false when the window is
    // cancelled.
    connect(BBOk, &QPushButton::clicked, this, [this] {
        ListeUebernommen = true;
        accept();
    });
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(1740); });
    // Comes last because it ends in SetListState, which uses the buttons and both status labels
    // created above.
    rebuild();
}

void TSerienTerminListF::rebuild()
{
    // The box is refilled as a whole because AddSerienTermin chooses the position by date, so the
    // changed row is not known here.
    ListBox1->clear();
    for (const QString& eintrag : std::as_const(m_termine))
        ListBox1->addItem(eintrag.mid(9));
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
    // Called directly, since the number of rows can change without any change of selection.
    SetListState();
}

void TSerienTerminListF::SetListState()
{
    const int row = ListBox1->currentRow();
    // The current row alone is not enough: in extended selection a Ctrl+click can unmark a row
    // that remains the current one.
    const bool gewaehlt = row >= 0 && ListBox1->item(row)->isSelected();
    const int markiert = int(ListBox1->selectedItems().size());
    m_panel0->setText(ListBox1->count() > 0 ? QStringLiteral(" %1 Serientermine").arg(ListBox1->count()) : QString());
    m_panel1->setText(gewaehlt ? QStringLiteral(" %1. Serientermin").arg(row + 1) : QString());
    // Editing works on a single row, deleting on any number of marked ones.
    BBEdit->setEnabled(gewaehlt && markiert < 2);
    BBDelete->setEnabled(gewaehlt);
    BBDeleteAll->setEnabled(ListBox1->count() > 0);
}

void TSerienTerminListF::BBAddClick()
{
    const auto text = dialogs().inputText(this, QStringLiteral(" Serientermin hinzufügen"),
                                          QStringLiteral("Termindatum:"), QString());
    if (text)
        AddDatum(*text);
    SetListState();
}

void TSerienTerminListF::AddDatum(const QString& text)
{
    // All the work is done inside the lambda, so each return in it ends the command with the list
    // unchanged.
    guarded(7460, QStringLiteral("Fehler beim Hinzufügen eines Eintrags."), Report::Box, [&] {
        const QDate getippt = StrToDateDE(text);
        // The typed date is brought into the form the box displays, so that comparing texts
        // compares dates.
        const QString zeile = Zeile(getippt);
        for (int i = 0; i < ListBox1->count(); ++i) {
            if (ListBox1->item(i)->text() == zeile) {
                Info(QStringLiteral("Der Eintrag %1 existiert bereits in der Liste.\r"
                                    "Er kann deshalb kein weiteres Mal hinzugefügt werden.")
                         .arg(DateToStrDE(getippt)));
                return;
            }
        }
        // Today already counts as expired: on 15.03.2026 that date brings up the question,
        // 16.03.2026 does not.
        if (getippt <= win::Today()
            && Info(QStringLiteral("Der neue Termineintrag ist bereits abgelaufen!\r"
                                   "Möchten Sie ihn trotzdem hinzufügen?"),
                    ui::BtnYes | ui::BtnNo | ui::BtnCancel, ui::MsgKind::Warning)
                   != ui::mrYes)
            return;
        // The test takes its date by reference and may move it. The typed date stays in getippt
        // for the messages and for noticing the move below.
        QDate d = getippt;
        // Calling an empty std::function would throw, so m_test is checked first. Any result other
        // than Angenommen refuses the date.
        if (m_test && m_test(d) != TAusnahmeErgebnis::Angenommen) {
            Info(QStringLiteral("Der neue Termin für %1, den %2 wird durch eine definierte Ausnahmezeit blockiert\r"
                                "und kann deshalb nicht hinzugefügt werden.")
                     .arg(Tag(getippt), DateToStrDE(getippt)));
            return;
        }
        // The duplicate check above saw only the typed date. If d was moved onto a day already
        // listed, AddSerienTermin inserts nothing and the day stays there once.
        AddSerienTermin(m_termine, d);
        rebuild();
        if (d != getippt)
            Info(QStringLiteral("Der Termineintrag für %1, den %2 wurde entsprechend der Ausnahmedefinition auf\r"
                                "%3, den %4 verschoben.")
                     .arg(Tag(getippt), DateToStrDE(getippt), Tag(d), DateToStrDE(d)));
    });
}

void TSerienTerminListF::BBEditClick()
{
    const int row = ListBox1->currentRow();
    // A double click also leads here, without regard to whether BBEdit is enabled, so the row is
    // checked again.
    if (row < 0)
        return;
    // The first ten characters of the line are the date, so the input starts with "15.03.2026" and
    // no weekday.
    const auto text = dialogs().inputText(this, QStringLiteral(" Serientermin bearbeiten"),
                                          QStringLiteral("Termindatum:"), ListBox1->item(row)->text().left(10));
    if (text)
        EditDatum(row, *text);
    SetListState();
}

void TSerienTerminListF::EditDatum(int row, const QString& text)
{
    guarded(7450, QStringLiteral("Fehler beim Bearbeiten eines Eintrags."), Report::Box, [&] {
        const QDate d = StrToDateDE(text);
        const QString zeile = Zeile(d);
        for (int i = 0; i < ListBox1->count(); ++i) {
            // The edited row itself is skipped; otherwise confirming an unchanged date would be
            // refused as a duplicate.
            if (i != row && ListBox1->item(i)->text() == zeile) {
                Info(QStringLiteral("Der Eintrag %1 existiert bereits in der Liste.\r"
                                    "Dieser Eintrag kann kein weiteres Mal hinzugefügt werden.")
                         .arg(DateToStrDE(d)));
                return;
            }
        }
        if (d <= win::Today()
            && Info(QStringLiteral("Der neue Termineintrag ist bereits abgelaufen!\r"
                                   "Möchten Sie diesen trotzdem hinzufügen?"),
                    ui::BtnYes | ui::BtnNo | ui::BtnCancel, ui::MsgKind::Warning)
                   != ui::mrYes)
            return;
        // The old entry must go first. If the new one were added before, it could shift the row,
        // and an unchanged date would be found present, not added, and then removed. The date is
        // stored as typed; m_test is used only in AddDatum.
        m_termine.removeAt(row);
        AddSerienTermin(m_termine, d);
        rebuild();
    });
}

void TSerienTerminListF::BBDeleteClick()
{
    QList<int> rows;
    for (QListWidgetItem* item : ListBox1->selectedItems())
        rows << ListBox1->row(item);
    if (rows.isEmpty())
        return;
    // Qt promises no order for selectedItems, and the loop below depends on ascending rows.
    std::sort(rows.begin(), rows.end());
    const QString frage = rows.size() > 1
        ? QStringLiteral("Die markierten %1 Einträge wirklich löschen?").arg(rows.size())
        : QStringLiteral("Den Termin %1 wirklich löschen?").arg(ListBox1->item(rows.first())->text().left(10));
    if (Info(frage, ui::BtnYes | ui::BtnNo | ui::BtnCancel, ui::MsgKind::Confirmation) == ui::mrYes) {
        // From back to front, so that the remaining row numbers stay right. With rows 1 and 3
        // marked, removing 1 first would turn 3 into 2.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            // takeItem passes ownership to the caller, so the item has to be deleted here. The
            // same row then leaves m_termine.
            delete ListBox1->takeItem(*it);
            m_termine.removeAt(*it);
        }
    }
    // Also runs after a refusal, so the marks are gone whatever the answer was.
    ListBox1->clearSelection();
    SetListState();
}

void TSerienTerminListF::BBDeleteAllClick()
{
    if (Info(QStringLiteral("Alle Einträge wirklich löschen?"), ui::BtnYes | ui::BtnNo | ui::BtnCancel,
             ui::MsgKind::Confirmation)
        == ui::mrYes) {
        // Both lists are emptied together to keep rows and entries matched.
        m_termine.clear();
        ListBox1->clear();
    }
    SetListState();
}

QString TIDVorschauZusammenfassung(const QStringList& zeilen)
{
    const int n = int(zeilen.size());
    // A line counts as good when "OK" in capitals stands anywhere in it, so the text of a failed
    // line must not contain those letters.
    const int ok = int(std::count_if(zeilen.begin(), zeilen.end(),
                                     [](const QString& z) { return z.contains(QStringLiteral("OK")); }));
    const int fehl = n - ok;
    // An empty preview has no failures either, so it is dealt with in this branch.
    if (fehl == 0) {
        if (n == 0)
            return QStringLiteral(" Keine Einträge erstellt");
        if (n == 1)
            return QStringLiteral("%1 Eintrag ohne Mängel erstellt").arg(ok);
        return QStringLiteral(" Alle %1 Einträge ohne Mängel erstellt").arg(n);
    }
    // Five lines with four OK give " 1 von 5 Einträgen fehlgeschlagen"; the noun follows the
    // total, not the number of failures.
    return n == 1 ? QStringLiteral(" %1 von %2 Eintrag fehlgeschlagen").arg(fehl).arg(n)
                  : QStringLiteral(" %1 von %2 Einträgen fehlgeschlagen").arg(fehl).arg(n);
}

TSerienTerminTIDListF::TSerienTerminTIDListF(QWidget* parent, const QStringList& zeilen) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSerienTerminTIDListF"));
    auto* haupt = new QVBoxLayout(this);
    auto* liste = new QListWidget(this);
    liste->setObjectName(QStringLiteral("ListBox1"));
    liste->addItems(zeilen);
    haupt->addWidget(liste);
    auto* knoepfe = new QHBoxLayout;
    auto* BBOk = Knopf(this, "BBOk", QStringLiteral("  &OK"));
    auto* BBCancel = Knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    auto* BBHelp = Knopf(this, "BBHelp", QStringLiteral("&Hilfe"));
    for (QPushButton* b : {BBOk, BBCancel, BBHelp})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    // Kept in a public member, so the caller can read the same text the status bar shows.
    Zusammenfassung = TIDVorschauZusammenfassung(zeilen);
    status->addWidget(new QLabel(Zusammenfassung, status), 1);
    haupt->addWidget(status);
    connect(BBOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(1750); });
}
