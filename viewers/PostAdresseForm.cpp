/*
 * Builds a postal address of up to seven lines from the module's current record, lets the user
 * edit it and writes the result back into that record. ShowPostAdresse clears the taken-over flag
 * and runs the dialog. The first show loads the options from the global PostAdresse, keeps a copy
 * of them and starts a first build. A build stores the check boxes in PostAdresse before it reads
 * the record. Every way out passes through done(), which puts the copy back unless the lines were
 * taken over.
 */
#include "viewers/PostAdresseForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AdressBefehle.h"
#include "core/DaMoKR.h"
#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Knopf.h"

namespace {

constexpr int kMaxZeilen = 7;

} // namespace

// Only builds the controls and keeps the target. The check boxes and the memo stay empty until
// FormShow, so constructing the dialog does not touch the shared options.
TPostAdresseF::TPostAdresseF(QWidget* parent, TPostAdresseZiel ziel)
    : QDialog(parent)
    , m_ziel(std::move(ziel))
{
    setObjectName(QStringLiteral("TPostAdresseF"));
    setWindowTitle(QStringLiteral(" Postadresse erstellen (Max. 7 Zeilen)"));
    setFixedSize(490, 320);
    auto* aussen = new QVBoxLayout(this);
    auto* haupt = new QHBoxLayout;
    aussen->addLayout(haupt, 1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    haupt->addWidget(Memo1, 1);

    auto* rechts = new QVBoxLayout;
    auto* erstellen = ui::MakeKnopf(this, "BBErstellen", QStringLiteral("  Erstellen  "),
                            QStringLiteral("Postadresse automatisch erstellen"));
    connect(erstellen, &QPushButton::clicked, this, &TPostAdresseF::BBErstellenClick);
    rechts->addWidget(erstellen);
    auto* gruppe = new QGroupBox(QStringLiteral(" Großschreibung  "), this);
    gruppe->setObjectName(QStringLiteral("GBUpper"));
    auto* gruppeLayout = new QVBoxLayout(gruppe);
    const auto box = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, gruppe);
        c->setObjectName(QLatin1String(name));
        gruppeLayout->addWidget(c);
        return c;
    };
    CBFirma = box("CBFirma", QStringLiteral("Firma"));
    CBNachname = box("CBNachname", QStringLiteral("Nachname"));
    CBOrt = box("CBOrt", QStringLiteral("Ort"));
    CBLand = box("CBLand", QStringLiteral("Land"));
    rechts->addWidget(gruppe);
    rechts->addStretch();
    // Its caption names the field and needs the dialog's width.
    CBAdressUebernahme = new QCheckBox(this);
    CBAdressUebernahme->setObjectName(QStringLiteral("CBAdressUebernahme"));
    aussen->addWidget(CBAdressUebernahme);
    auto* ok = ui::MakeKnopf(this, "BBOk", QStringLiteral("&Übernehmen"),
                     QStringLiteral("Postadresse in den aktuellen Datensatz einfügen"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TPostAdresseF::BBOkClick);
    rechts->addWidget(ok);
    auto* abbrechen = ui::MakeKnopf(this, "BBCancel", QStringLiteral(" &Abbrechen"),
                            QStringLiteral("Postadresserstellung abbrechen"));
    connect(abbrechen, &QPushButton::clicked, this, &TPostAdresseF::BBCancelClick);
    rechts->addWidget(abbrechen);
    auto* hilfe = ui::MakeKnopf(this, "BBHelp", QStringLiteral("  &Hilfe...      "), QStringLiteral("Hilfedialog starten"));
    connect(hilfe, &QPushButton::clicked, this, [] { ShowHelpContext(1000); });
    rechts->addWidget(hilfe);
    haupt->addLayout(rechts);
    for (QPushButton* b : {erstellen, ok, abbrechen, hilfe})
        b->setToolTipDuration(Optionen.ShowHint ? -1 : 0);
}

// A dialog can receive several show events; m_shown limits the filling to the first, so showing it
// again neither discards edited lines nor replaces the saved options.
void TPostAdresseF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TPostAdresseF::FormShow()
{
    m_shown = true;
    CBFirma->setChecked(PostAdresse.FirmaUpper);
    CBNachname->setChecked(PostAdresse.NachnameUpper);
    CBOrt->setChecked(PostAdresse.OrtUpper);
    CBLand->setChecked(PostAdresse.LandUpper);
    CBAdressUebernahme->setChecked(PostAdresse.AdressUebernahme);
    CBAdressUebernahme->setText(QStringLiteral("Datenfeld ") + FeldNameToCaption(QStringLiteral("PAdrArt")) +
                                QStringLiteral(" automatisch setzen"));
    // Has to be taken before the user can change a box: each later build writes the boxes into
    // PostAdresse, and done() needs the state from before that.
    m_kopie = PostAdresse;
    // A fresh proposal, not the stored lines (those show on the page "Postadresse").
    BBErstellenClick();
}

// Covers just the four upper-case options. AdressUebernahme is left out and is stored by BBOkClick
// alone.
void TPostAdresseF::optionenSchreiben()
{
    PostAdresse.FirmaUpper = CBFirma->isChecked();
    PostAdresse.NachnameUpper = CBNachname->isChecked();
    PostAdresse.OrtUpper = CBOrt->isChecked();
    PostAdresse.LandUpper = CBLand->isChecked();
}

void TPostAdresseF::BBErstellenClick()
{
    guarded(7900, QStringLiteral("Fehler beim Erstellen der Postadresse."), Report::Box, [&] {
        // The build calls below receive the line list and the query but no options, so the boxes
        // are stored in the global first.
        optionenSchreiben();
        TKRDB* modul = m_ziel.Modul;
        // Without a module, an open query or a record there is nothing to build from, and the memo
        // keeps its text.
        if (!modul || !modul->QMain.Active() || modul->QMain.IsEmpty())
            return;
        // Its own query on the record's folder: the print query of the main
        // window stays as the printing left it.
        db::Query q;
        q.SetDatabaseName(m_ziel.Ordner);
        q.SQL().SetLines(PostAdresseDialogSQL(modul->QMain.FieldByName(QStringLiteral("Nr")).AsInteger()));
        q.Open();
        if (q.IsEmpty())
            return; // the record cannot be read: the lines of the last build stay
        QStringList zeilen;
        // Prepares the list for seven lines before one of the two builders, chosen by
        // AnschriftArt, fills it; any value other than 2 takes the first.
        InitPostAnschrift(kMaxZeilen, zeilen);
        if (m_ziel.AnschriftArt == 2)
            modul->BuildPostAnschrift2(zeilen, q);
        else
            modul->BuildPostAnschrift1(zeilen, q);
        // The shared list keeps the lines as built. Later edits in the memo do not flow back into
        // it; BBOkClick reads the memo.
        Listen.PostAnschrift = zeilen;
        Memo1->setPlainText(zeilen.join(QLatin1Char('\n')));
    });
}

void TPostAdresseF::BBOkClick()
{
    guarded(7910, QStringLiteral("Fehler beim Übernehmen der Postadresse."), Report::Box, [&] {
        // An empty memo closes the dialog without touching the record. Uebernommen is still false
        // then, so done() restores the options although the result is accepted.
        if (Memo1->toPlainText().isEmpty()) {
            accept();
            return;
        }
        PostAdresse.AdressUebernahme = CBAdressUebernahme->isChecked();
        if (m_ziel.ZeigeSeite)
            m_ziel.ZeigeSeite();
        db::Query& q = m_ziel.Modul->QMain;
        bool belegt = false;
        // One filled field is enough to ask: if only PAdresse3 holds text, the question still
        // appears.
        for (int i = 1; i <= kMaxZeilen; ++i)
            belegt = belegt || !q.FieldByName(QStringLiteral("PAdresse%1").arg(i)).AsString().isEmpty();
        if (belegt) {
            const int antwort =
                ui::MessageDlg(QStringLiteral("In den Feldern für die Postadresse sind bereits Werte eingetragen.\r"
                                              "Möchten Sie diese jetzt überschreiben?"),
                               ui::MsgKind::Information, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
            // No gives up the whole dialog, while Cancel, like any answer but Yes, leaves it open
            // with the edited lines intact.
            if (antwort == ui::mrNo) {
                reject();
                return;
            }
            if (antwort != ui::mrYes)
                return;
        }
        PostAdresse.Uebernommen = true;
        // Runs the caller's edit callback ahead of the first field write below.
        if (m_ziel.Bearbeiten)
            m_ziel.Bearbeiten();
        const QStringList zeilen = Memo1->toPlainText().split(QLatin1Char('\n'));
        // All seven fields are written, so nothing of a longer old address remains. With four memo
        // lines, PAdresse1 to PAdresse4 receive them trimmed and PAdresse5 to PAdresse7 become
        // empty; an eighth line is ignored.
        for (int i = 0; i < kMaxZeilen; ++i)
            q.FieldByName(QStringLiteral("PAdresse%1").arg(i + 1))
                .SetAsString(i < zeilen.size() ? zeilen[i].trimmed() : QString());
        // The field is only ever switched on here; an unticked box leaves its value as it is.
        if (PostAdresse.AdressUebernahme)
            q.FieldByName(QStringLiteral("PAdrArt")).SetAsBoolean(true);
        optionenSchreiben();
        accept();
    });
}

void TPostAdresseF::BBCancelClick()
{
    optionenSchreiben();
    PostAdresse = m_kopie;
    reject();
}

// accept(), reject() and Escape all end here, so the restore needs no copy in each handler.
// Without the m_shown test, a dialog closed before its first show would overwrite the options with
// an unfilled copy.
void TPostAdresseF::done(int result)
{
    // The options shown last only when the lines were taken over.
    if (!PostAdresse.Uebernommen && m_shown)
        PostAdresse = m_kopie;
    QDialog::done(result);
}

void ShowPostAdresse(QWidget* owner, const TPostAdresseZiel& ziel)
{
    TPostAdresseF form(owner, ziel);
    // Must precede the show: FormShow copies PostAdresse including this flag, and done() would
    // take a leftover true from an earlier run as a takeover.
    PostAdresse.Uebernommen = false;
    ui::dialogs().execModal(form);
}
