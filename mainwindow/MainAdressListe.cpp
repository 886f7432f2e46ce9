// The address list of the main window: grid, sort, filter bar, full-text
// search and the record's links, hooked to the window's own state.
#include "mainwindow/Main.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "admin/IndexForm.h"
#include "core/IndexCaption.h"
#include "core/ListenUFelder.h"
#include "mainwindow/AdressListe.h"
#include "core/EMailLinks.h"
#include "platform/ui/DataSetModel.h"
#include "platform/win/Clock.h"

namespace {

// Builds a flat tool button that belongs to the panel and is deleted with it. It joins the panel's
// layout only if there is one. The object name is how other code finds it, as SetASWListButtons
// does with SPFilterSortier.
QToolButton* knopf(QWidget* panel, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(panel);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    if (panel->layout())
        panel->layout()->addWidget(b);
    return b;
}

} // namespace

// Creates the address list and ties it to the window: hooks first, then the controls, then the
// tool bar. Grid model, panels and tool bar are used without a test, so they must have been built
// before.
void TKR1F::ConnectAdressListe(TKRDB& krdb)
{
    // It works on the grid model and goes with it.
    m_adressListe = new TAdressListe(krdb, *m_gridModel, m_gridModel);
    // The list reaches the window only through these functions. They read the window's members at
    // the time of the call, so the list sees current values and not those from when it was
    // connected.
    TAdressListe::Hooks& h = m_adressListe->hooks();
    // Settles pending changes before the list leaves the record; the result tells whether it may.
    h.PostPending = [this] { return DBNavMainBeforeAction(nbFirst); };
    // Together with the next hook this makes m_aktNr shared state: a number the field replacement
    // sets there is the one the list reads.
    h.AktNr = [this] { return m_aktNr; };
    h.SetAktNr = [this](int nr) { m_aktNr = nr; };
    h.SetStatusBar = [this] { SetStatusBar(); };
    h.SetUndoArray = [this] { SetUndoArray(); };
    h.ShowDataPage = [this] { ShowDataPage(); };
    h.PageIndex = [this] { return PageControl1->currentIndex(); };
    h.IndexToCaption = [](const QString& felder) { return AdresseIndexToCaption(felder); };
    h.DefiniereSortierung = [this] { return DefiniereSortierung(this, 0); };
    h.ResetSuchJahr = [this] { m_suchJahr = win::Today().year(); };

    ui::BindColumnLayout(*DBGrid1, *m_gridModel);

    TAdressListe::Controls c;
    c.DBGrid1 = DBGrid1;
    c.CBFeld2 = PanelSuchfilter->findChild<QComboBox*>(QStringLiteral("CBFeld2"));
    c.CBEdit2 = PanelSuchfilter->findChild<QComboBox*>(QStringLiteral("CBEdit2"));
    // Filled only while empty, so entries already there are kept.
    if (c.CBFeld2 && c.CBFeld2->count() == 0)
        FillAdresseFilterCombo(c.CBFeld2, FelderListe);
    c.SPFilterSortier = knopf(PanelSuchfilter, "SPFilterSortier", QStringLiteral("Sortieren"), QString());
    c.SPFiltern = knopf(PanelSuchfilter, "SPFiltern", QStringLiteral("   &Filter setzen "),
                        QStringLiteral("Suchfilter auf alle aktuell angezeigten Datensätze anwenden"));
    c.SPUndoFiltern = knopf(PanelSuchfilter, "SPUndoFiltern", QStringLiteral("  Fil&ter aufheben "),
                            QStringLiteral("Aktiven Suchfilter aufheben"));
    c.PanelVTS = PanelVTS;
    c.CBEditVTS = PanelVTS->findChild<QComboBox*>(QStringLiteral("CBEditVTS"));
    c.SPStartVTS = knopf(PanelVTS, "SPStartVTS", QStringLiteral(" &Suche starten"), QString());
    c.SPUndoVTS = knopf(PanelVTS, "SPUndoVTS", QStringLiteral("Suche aufheben"), QString());
    c.SPVTSClose = knopf(PanelVTS, "SPVTSClose", QStringLiteral("×"), QStringLiteral("Volltextsuche schließen"));
    // Typed values are searched as typed: no completion from earlier ones.
    c.CBEdit2->setCompleter(nullptr);
    c.CBEditVTS->setCompleter(nullptr);
    // Comes after the last control has been entered in c, and before SelectFilterFeld, which
    // already calls the list's change handler.
    m_adressListe->Attach(c);
    SelectFilterFeld();
    PanelSuchfilter->setEnabled(true);
    PanelSuchfilter->show();
    PanelVTS->setEnabled(true);

    // The label panels sort by their field (Shift adds or removes it).
    for (const TAdressFeld& f : AdressFelder())
        if (f.Nr < int(m_editor.Panel.size()) && m_editor.Panel[f.Nr])
            m_adressListe->RegisterSortPanel(m_editor.Panel[f.Nr], QLatin1String(f.Feld));

    // Beside the search: the way back from a result, never behind the
    // bar's overflow arrow.
    auto* alleAdressen = new QAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Alle Adressen"),
                                     ToolBar1);
    // Inserted before the button is looked up further down, because widgetForAction only knows
    // actions that are already on the bar.
    ToolBar1->insertAction(action("TBSearch"), alleAdressen);
    alleAdressen->setObjectName(QStringLiteral("TBAlleAdressen"));
    alleAdressen->setToolTip(QStringLiteral("Alle Adressen anzeigen"));
    connect(alleAdressen, &QAction::triggered, m_adressListe, &TAdressListe::miInEingabereihenfolge1Click);
    // Its drop-down offers both orders.
    if (auto* knopf = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(alleAdressen))) {
        // Belongs to the button and is deleted together with it.
        auto* pm = new QMenu(knopf);
        pm->setObjectName(QStringLiteral("PMAlleAdressen"));
        QAction* eingabe = pm->addAction(QStringLiteral("Alle Adressen in &Eingabereihenfolge"));
        eingabe->setObjectName(QStringLiteral("pmiInEingabereihenfolge1"));
        connect(eingabe, &QAction::triggered, m_adressListe, &TAdressListe::miInEingabereihenfolge1Click);
        QAction* benutzer = pm->addAction(QStringLiteral("Alle Adressen mit aktuell &benutzerdefinierter Sortierung"));
        benutzer->setObjectName(QStringLiteral("pmiAlleBenutzerdefiniert1"));
        connect(benutzer, &QAction::triggered, m_adressListe, &TAdressListe::miAlleBenutzerdefiniert1Click);
        knopf->setMenu(pm);
        // A click on the button itself still runs the action, which is input order; only the arrow
        // beside it opens the menu.
        knopf->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // E-mail and web links of the current record.
    m_emailLinks = new TEMailLinks(this);
    QAction* internet = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DriveNetIcon),
                                            QStringLiteral("Internet"));
    internet->setObjectName(QStringLiteral("TBInternet"));
    internet->setToolTip(QStringLiteral("Internetverbindung zu..."));
    // Without a mail action neither button is attached, though the web button has already been
    // added to the bar. Both are handed over in one call because one object serves them.
    if (QAction* mail = findChild<QAction*>(QStringLiteral("TBEMail"))) {
        mail->setEnabled(true);
        mail->setToolTip(QStringLiteral("E-Mail versenden"));
        m_emailLinks->Attach(qobject_cast<QToolButton*>(ToolBar1->widgetForAction(mail)),
                             qobject_cast<QToolButton*>(ToolBar1->widgetForAction(internet)));
    }
}

// Makes the last name the filter field and has its value list loaded. Called when the list is
// connected and again after captions were edited, since the box is refilled then.
void TKR1F::SelectFilterFeld()
{
    auto* feld = PanelSuchfilter ? PanelSuchfilter->findChild<QComboBox*>(QStringLiteral("CBFeld2")) : nullptr;
    if (!feld || !m_adressListe)
        return;
    // The box holds captions, which the user can change, so the search goes by the present caption
    // and not by the field name. If it is not found, the selection stays as it is.
    const int i = feld->findText(FeldNameToCaption(QStringLiteral("Nachname")));
    if (i >= 0) {
        // Blocked so that the handler runs exactly once, through the call below. That call is also
        // needed when the index does not change, because the box would then send no signal.
        const QSignalBlocker blocker(feld);
        feld->setCurrentIndex(i);
    }
    try {
        m_adressListe->CBFeld2Change();
    } catch (...) {
        // A value list that cannot be filled leaves the box empty.
    }
}
