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

#include "core/IndexCaption.h"
#include "core/ListenUFelder.h"
#include "mainwindow/AdressListe.h"
#include "mainwindow/EMailLinks.h"
#include "platform/ui/DataSetModel.h"
#include "platform/win/Clock.h"

namespace {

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

void TKR1F::ConnectAdressListe(TKRDB& krdb)
{
    // It works on the grid model and goes with it.
    m_adressListe = new TAdressListe(krdb, *m_gridModel, m_gridModel);
    TAdressListe::Hooks& h = m_adressListe->hooks();
    h.PostPending = [this] { return DBNavMainBeforeAction(nbFirst); };
    h.AktNr = [this] { return m_aktNr; };
    h.SetAktNr = [this](int nr) { m_aktNr = nr; };
    h.SetStatusBar = [this] { SetStatusBar(); };
    h.SetUndoArray = [this] { SetUndoArray(); };
    h.ShowDataPage = [this] { ShowDataPage(); };
    h.PageIndex = [this] { return PageControl1->currentIndex(); };
    h.IndexToCaption = [](const QString& felder) { return AdresseIndexToCaption(felder); };
    h.ResetSuchJahr = [this] { m_suchJahr = win::Today().year(); };

    ui::BindColumnLayout(*DBGrid1, *m_gridModel);

    TAdressListe::Controls c;
    c.DBGrid1 = DBGrid1;
    c.CBFeld2 = PanelSuchfilter->findChild<QComboBox*>(QStringLiteral("CBFeld2"));
    c.CBEdit2 = PanelSuchfilter->findChild<QComboBox*>(QStringLiteral("CBEdit2"));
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
    m_adressListe->Attach(c);
    PanelSuchfilter->setEnabled(true);
    PanelSuchfilter->show();
    // The filter bar takes its height from the grid's minimum, so the
    // window can be as small as before.
    DBGrid1->setMinimumHeight(qMax(40, DBGrid1->minimumHeight() - PanelSuchfilter->sizeHint().height()));
    PanelVTS->setEnabled(true);

    // The label panels sort by their field (Shift adds or removes it).
    for (const TAdressFeld& f : AdressFelder())
        if (f.Nr < int(m_editor.Panel.size()) && m_editor.Panel[f.Nr])
            m_adressListe->RegisterSortPanel(m_editor.Panel[f.Nr], QLatin1String(f.Feld));

    // Menu "Sortierung" and the commands of the search bars.
    QMenu* sortierung = menuBar()->addMenu(QStringLiteral("&Sortierung"));
    sortierung->setObjectName(QStringLiteral("miSortierung2"));
    const auto add = [this](QMenu* menu, const char* name, const char* caption, auto slot,
                            const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(QString::fromUtf8(caption), m_adressListe, slot);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        return a;
    };
    add(sortierung, "miEingabereihenfolge1", "&Eingabereihenfolge", &TAdressListe::miEingabereihenfolge1Click);
    add(sortierung, "miBenutzerdefiniert1", "&Benutzerdefiniert", &TAdressListe::miBenutzerdefiniert1Click);
    sortierung->addSeparator();
    QMenu* alle = sortierung->addMenu(QStringLiteral("Alle Adressen anzeigen"));
    add(alle, "miInEingabereihenfolge1", "In &Eingabereihenfolge", &TAdressListe::miInEingabereihenfolge1Click);
    add(alle, "miAlleBenutzerdefiniert1", "Mit aktuell &benutzerdefinierter Sortierung",
        &TAdressListe::miAlleBenutzerdefiniert1Click);
    sortierung->addSeparator();
    add(sortierung, "miSuchfiltersetzen1", "&Suchfilter setzen", &TAdressListe::SPFilternClick);
    add(sortierung, "miSuchfilteraufheben1", "Suchfilter &aufheben", &TAdressListe::AufhebenSuchfilter);
    QMenu* vts = sortierung->addMenu(QStringLiteral("Volltextsuche"));
    add(vts, "miVTSAnzeigen1", "&Anzeigen", &TAdressListe::miVTSAnzeigen1Click, QKeySequence(Qt::Key_F8));
    add(vts, "miVTSStarten1", "&Starten", &TAdressListe::miVTSStarten1Click);
    add(vts, "miVTSAufheben1", "A&ufheben", &TAdressListe::miVTSAufheben1Click);

    QAction* alleAdressen = ToolBar1->addAction(style()->standardIcon(QStyle::SP_BrowserReload),
                                                QStringLiteral("Alle Adressen"));
    alleAdressen->setObjectName(QStringLiteral("TBAlleAdressen"));
    alleAdressen->setToolTip(QStringLiteral("Alle Adressen anzeigen"));
    connect(alleAdressen, &QAction::triggered, m_adressListe, &TAdressListe::miInEingabereihenfolge1Click);

    // E-mail and web links of the current record.
    m_emailLinks = new TEMailLinks(this);
    QAction* internet = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DriveNetIcon),
                                            QStringLiteral("Internet"));
    internet->setObjectName(QStringLiteral("TBInternet"));
    internet->setToolTip(QStringLiteral("Internetverbindung zu..."));
    if (QAction* mail = findChild<QAction*>(QStringLiteral("TBEMail"))) {
        mail->setEnabled(true);
        mail->setToolTip(QStringLiteral("E-Mail versenden"));
        m_emailLinks->Attach(qobject_cast<QToolButton*>(ToolBar1->widgetForAction(mail)),
                             qobject_cast<QToolButton*>(ToolBar1->widgetForAction(internet)));
    }
}
