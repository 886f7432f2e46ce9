// The overview page's pop-up menus, the tool buttons of the overview, the
// info panel's title bar and arrangement, the event font and the name-list
// print.
#include "mainwindow/MainUebersicht.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DaMoKR.h"
#include "core/EMailLinks.h"
#include "mainwindow/Fensteroeffner.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "overview/EreignisTextForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FontDialog.h"
#include "mainwindow/Main.h"

namespace {

constexpr int kInfoPanelBreite = 185;
constexpr int kKalenderHoehe = 158;

// The object name is the key: the popup handlers further down look each action up again by it to
// change its caption or state. A renamed entry is then silently passed over by setzeEnabled.
QAction* eintrag(QMenu* menu, const char* name, const QString& caption, std::function<void()> befehl)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // The menu is the connection's context object as well as the action's parent, so action and
    // connection both end with the menu.
    QObject::connect(a, &QAction::triggered, menu, [befehl = std::move(befehl)] { befehl(); });
    return a;
}

// The search goes through all levels below the menu, so entries of a submenu are found from the
// outer menu too. The result is null if no action has the name.
QAction* finde(QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QLatin1String(name));
}

// Names without a matching action are skipped, so one list can be applied without checking first
// that every entry exists.
void setzeEnabled(QMenu* menu, std::initializer_list<const char*> namen, bool an)
{
    for (const char* name : namen)
        if (QAction* a = finde(menu, name))
            a->setEnabled(an);
}

QAction* aktion(const TKR1F& main, const char* name)
{
    return main.findChild<QAction*>(QLatin1String(name));
}

// Both globals are read at the moment of the call. The popup handlers therefore ask again on every
// opening instead of keeping the answer.
bool bereit()
{
    return !DBOperationActive && FieldEventsActive;
}

// Selected text and "less than everything selected" of a rich-text box.
bool hatAuswahl(const QTextBrowser* edit)
{
    return edit->textCursor().hasSelection();
}

bool nichtAllesMarkiert(const QTextBrowser* edit)
{
    // The cursor gives start and end in ascending order whichever way the text was marked.
    // characterCount() includes the closing paragraph mark, hence the minus one: "Hallo" counts 6,
    // and with all 5 letters marked 5 < 5 is false. An empty box gives 0 < 0, so there is nothing
    // to mark either.
    const QTextCursor c = edit->textCursor();
    return c.selectionEnd() - c.selectionStart() < edit->document()->characterCount() - 1;
}

// The context menu of a text box: copy, print and mark all.
QMenu* textMenue(QTextBrowser* edit, const char* name, const char* kopieren, const QString& drucken,
                 std::function<void()> druckBefehl, std::function<void()> kopierBefehl)
{
    // The text box owns the menu. Two boxes may use the same entry names such as "pmiDrucken",
    // because finde searches only below the menu it is given.
    auto* m = new QMenu(edit);
    m->setObjectName(QLatin1String(name));
    eintrag(m, kopieren, QStringLiteral("Kopieren"), std::move(kopierBefehl));
    m->addSeparator();
    eintrag(m, "pmiDrucken", drucken, std::move(druckBefehl));
    m->addSeparator();
    eintrag(m, "pmiAllesMarkieren", QStringLiteral("Alles markieren"), [edit] { edit->selectAll(); });
    // With this policy the box shows no menu by itself but emits customContextMenuRequested. The
    // caller has to connect that signal, refresh the entries and open the menu.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    return m;
}

} // namespace

// ---- Info panel ---------------------------------------------------------------

void TUebersichtSeite::BuildInfoKopf()
{
    // Without a vertical layout none of the parts is built. ArrangeInfoPanel then finds no parts
    // under their names and tests each one for null before using it.
    auto* layout = qobject_cast<QVBoxLayout*>(m_c.InfoPanel->layout());
    if (!layout)
        return;
    // The cap is 185 + 45 = 230 pixels. It is only a maximum, so a splitter can still make the
    // panel narrower.
    m_c.InfoPanel->setMaximumWidth(kInfoPanelBreite + 45);

    // Title bar " Info" with its four buttons.
    auto* kopf = new QWidget(m_c.InfoPanel);
    kopf->setObjectName(QStringLiteral("Panel40"));
    // A plain child widget does not paint its background by itself. Without this the highlight
    // colour set below would not show, and the white title would stand on the normal window
    // colour.
    kopf->setAutoFillBackground(true);
    QPalette p = kopf->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, Qt::white);
    kopf->setPalette(p);
    auto* kl = new QHBoxLayout(kopf);
    kl->setContentsMargins(2, 1, 2, 1);
    auto* titel = new QLabel(QStringLiteral(" Info"), kopf);
    QFont f(QStringLiteral("Tahoma"), 10);
    f.setBold(true);
    titel->setFont(f);
    kl->addWidget(titel, 1);
    // Each row holds object name, sign, hint and handler. The close button has no handler in this
    // class; its null entry makes the loop connect it to the main window's miInfoPanel1Click. The
    // names of the two arrow buttons are needed again in ArrangeInfoPanel.
    const std::tuple<const char*, const char*, const char*, void (TUebersichtSeite::*)()> knoepfe[] = {
        {"SPInfoPanelOptionen", "…", "Info-Panel Optionen", &TUebersichtSeite::pmiOptionenClick},
        {"SPInfoLeft", "◂", "Info-Panel linksseitig anordnen", &TUebersichtSeite::SPInfoLeftClick},
        {"SPInfoRight", "▸", "Info-Panel rechtsseitig anordnen", &TUebersichtSeite::SPInfoRightClick},
        {"SPInfoClose", "×", "Info-Panel schließen", nullptr}};
    for (const auto& [name, zeichen, hinweis, befehl] : knoepfe) {
        auto* b = new QToolButton(kopf);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(zeichen));
        b->setToolTip(QString::fromUtf8(hinweis));
        b->setAutoRaise(true);
        if (befehl)
            connect(b, &QToolButton::clicked, this, befehl);
        else
            connect(b, &QToolButton::clicked, this, [this] { m_main.miInfoPanel1Click(); });
        kl->addWidget(b);
    }
    // This policy lists the widget's own actions as its context menu, so the action added below is
    // enough and no popup handler is needed.
    kopf->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* optionen = new QAction(QStringLiteral("Info-Panel Optionen..."), kopf);
    connect(optionen, &QAction::triggered, this, &TUebersichtSeite::pmiOptionenClick);
    kopf->addAction(optionen);

    // The three parts the options show or hide: calendar, module buttons,
    // name list (caption, filter, grid and the rich-text list beneath).
    const auto teil = [&](const char* name) {
        // Each part is a container with its own margin-free layout. ArrangeInfoPanel finds it by
        // this object name and shows or hides everything in it with one call.
        auto* w = new QWidget(m_c.InfoPanel);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        return w;
    };
    QWidget* kalender = teil("InfoPanel2");
    // The calendar leaves the panel's layout before it enters its own part. From then on it is
    // shown and hidden together with InfoPanel2.
    layout->removeWidget(m_c.MonthCalendar1);
    kalender->layout()->addWidget(m_c.MonthCalendar1);
    QWidget* module = teil("InfoPanel3");
    const std::pair<const char*, void (TKR1F::*)()> modulKnoepfe[] = {{"Termine", &TKR1F::miTermineClick},
                                                                     {"Aufgaben", &TKR1F::miAufgabenClick},
                                                                     {"Notizen", &TKR1F::miNotizClick},
                                                                     {"Pinnovista", &TKR1F::miMerkzettel1Click}};
    for (const auto& [caption, befehl] : modulKnoepfe) {
        auto* b = new QPushButton(QLatin1String(caption), module);
        b->setObjectName(QStringLiteral("BBInfo") + QLatin1String(caption));
        // The member pointer is copied into the lambda, so the click still works after the local
        // table is gone.
        connect(b, &QPushButton::clicked, this, [this, befehl] { (m_main.*befehl)(); });
        module->layout()->addWidget(b);
    }
    QWidget* liste = teil("InfoPanel4");
    m_c.Panel29->setToolTip(QStringLiteral("Namensliste aus allen Datensätzen der Adressverwaltung"));
    // The order of this list is the order from top to bottom. The grid and the rich-text list get
    // stretch 1 and so share the spare height, while the others keep their natural height. Null
    // entries are passed over.
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.Panel29, EditInfoListe, DBGrid2, RichEditListe, m_c.ListBoxNamen}) {
        if (!w)
            continue;
        layout->removeWidget(w);
        qobject_cast<QVBoxLayout*>(liste->layout())->addWidget(w, w == DBGrid2 || w == RichEditListe ? 1 : 0);
    }
    // Positions 0 to 3 place title bar, calendar, module buttons and name list ahead of whatever
    // else is still in the panel's layout. Only the name list gets a stretch factor.
    layout->insertWidget(0, kopf);
    layout->insertWidget(1, kalender);
    layout->insertWidget(2, module);
    layout->insertWidget(3, liste, 1);
    // With factor 0 this spacer gives way to the name list as long as that is visible. Once the
    // list is hidden, the spacer takes the free height and keeps the other parts at the top.
    layout->addStretch(0);
}

// Brings the panel in line with Optionen and InfoPanelVisible. It keeps no settings of its own, so
// it can be called again after each change of an option, as the two arrow buttons do.
void TUebersichtSeite::ArrangeInfoPanel()
{
    QWidget* panel = m_c.InfoPanel;
    // Inserting a widget that is already in the splitter moves it. Index 0 puts the panel on the
    // left; any arrangement other than 0 puts it at index 1.
    if (auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget()))
        splitter->insertWidget(Optionen.InfoPanelAnordnung != 0 ? 1 : 0, panel);
    auto* kalender = panel->findChild<QWidget*>(QStringLiteral("InfoPanel2"));
    auto* module = panel->findChild<QWidget*>(QStringLiteral("InfoPanel3"));
    auto* liste = panel->findChild<QWidget*>(QStringLiteral("InfoPanel4"));
    // This has to be read before setVisible below changes it. isHidden() tells the part's own
    // state, so a list that is only out of sight because the whole panel is hidden does not count
    // as switched off.
    const bool listeWarAus = liste && liste->isHidden();
    if (kalender) {
        kalender->setVisible(Optionen.InfoPanelKalender);
        // On a screen that is not at 96 pixels per inch the calendar keeps its look.
        const qreal ppi = m_main.screen() ? m_main.screen()->logicalDotsPerInch() : 96.0;
        if (qRound(ppi) != 96) {
            // The base height of 158 is scaled with the resolution and gets 6 pixels on top. At
            // 144 pixels per inch this is 1.5 * 158 = 237, plus 6 = 243 for the part, and 241 for
            // the calendar inside it.
            const int hoehe = int(std::nearbyint(ppi / 96.0 * kKalenderHoehe)) + 6;
            kalender->setFixedHeight(hoehe);
            m_c.MonthCalendar1->setFixedHeight(hoehe - 2);
        }
    }
    if (module)
        module->setVisible(Optionen.InfoPanelButton);
    if (liste)
        liste->setVisible(Optionen.InfoPanelListe);
    // Only the arrow that leads to the other side is offered: with the panel on the left
    // "SPInfoRight" is shown and "SPInfoLeft" is hidden, and the reverse on the right.
    const bool links = Optionen.InfoPanelAnordnung == 0;
    if (auto* b = panel->findChild<QToolButton*>(QStringLiteral("SPInfoRight")))
        b->setVisible(links);
    if (auto* b = panel->findChild<QToolButton*>(QStringLiteral("SPInfoLeft")))
        b->setVisible(!links);
    // The panel itself comes last, so it appears with its parts already set.
    panel->setVisible(InfoPanelVisible);
    // A name list switched on now needs its text.
    if (listeWarAus && Optionen.InfoPanelListe)
        NamenslisteNeu();
}

void TUebersichtSeite::SPInfoRightClick()
{
    // The option is written first because ArrangeInfoPanel takes the side from it and not from a
    // parameter.
    Optionen.InfoPanelAnordnung = 1;
    ArrangeInfoPanel();
}

void TUebersichtSeite::SPInfoLeftClick()
{
    Optionen.InfoPanelAnordnung = 0;
    ArrangeInfoPanel();
}

void TUebersichtSeite::pmiOptionenClick()
{
    OeffneFenster(m_main, TFenster::Optionen, 6);
}

void TUebersichtSeite::pmiAusgabeoptionen1Click()
{
    OeffneFenster(m_main, TFenster::Optionen, 4);
}

// ---- Name list -----------------------------------------------------------------

void TUebersichtSeite::NamenslisteNeu()
{
    // Only marks the list as out of date; the filling waits until NamenslisteBereit is called.
    // While the list is switched off no mark is set, which is why ArrangeInfoPanel calls this
    // method again when the list is switched on.
    if (!Optionen.InfoPanelListe)
        return;
    m_namenslisteVeraltet = true;
}

void TUebersichtSeite::NamenslisteBereit()
{
    // Cheap to call before any use of the list: without the mark it returns at once.
    if (!m_namenslisteVeraltet)
        return;
    // The page's own m_krdb goes first and the global KRDB stands in for it. If both are null the
    // filling is left out, but the text is still rebuilt. The filling comes before the text.
    if (TKRDB* krdb = m_krdb ? m_krdb : KRDB)
        krdb->FillNamensListe();
    FillNamenslisteText();
}

void TUebersichtSeite::miNamensliste1Click()
{
    if (m_c.PageControl1->currentIndex() != 0)
        m_c.PageControl1->setCurrentIndex(0);
    // The print below takes the document of RichEditListe as it stands, so an out-of-date list has
    // to be rebuilt first.
    NamenslisteBereit();
    Drucke(*RichEditListe->document(), QStringLiteral("Mirvelo - Namensliste"));
}

void TUebersichtSeite::pmiListeKopieren1Click()
{
    // Without a selection nothing is called and the clipboard keeps its content.
    if (hatAuswahl(RichEditListe))
        RichEditListe->copy();
}

void TUebersichtSeite::pmiTaskKopieren1Click()
{
    if (hatAuswahl(RichEditTask))
        RichEditTask->copy();
}

void TUebersichtSeite::Panel23DblClick()
{
    // A task panel lower than its splitter still shares the space, so the double-click maximizes
    // it. Once it fills the splitter, the next double-click goes back to the divided view.
    if (m_c.TaskPanel->height() < m_c.TaskSplitter->height())
        SPTaskMaximizeClick();
    else
        SPTaskTileClick();
}

// ---- Event font and templates ----------------------------------------------------

void TUebersichtSeite::pmiEreignisschriftart1Click()
{
    TEAFontStyle& ea = Optionen.EAStyle[0];
    // An empty name falls back to Arial and a size of 0 or less to 10, so the dialog starts with a
    // usable font even if nothing has been stored yet.
    QFont f(ea.Name.isEmpty() ? QStringLiteral("Arial") : ea.Name, ea.Size > 0 ? ea.Size : 10);
    // Pairs each style flag with its setter. The order matters: the array "an" below lists bold,
    // italic, underline and strike-out in the same sequence, and the last loop joins the two by
    // index.
    const std::pair<FontStyle, void (QFont::*)(bool)> stile[] = {{FontStyle::Bold, &QFont::setBold},
                                                                  {FontStyle::Italic, &QFont::setItalic},
                                                                  {FontStyle::Underline, &QFont::setUnderline},
                                                                  {FontStyle::StrikeOut, &QFont::setStrikeOut}};
    for (const auto& [stil, setzen] : stile)
        (f.*setzen)(ea.Style.testFlag(stil));
    // If the dialog returns false, the method ends before the stored style is touched.
    if (!ui::ExecFontDialog(&m_main, f, nullptr, 10, 12))
        return;
    ea.Name = f.family();
    ea.Size = f.pointSize();
    const bool an[] = {f.bold(), f.italic(), f.underline(), f.strikeOut()};
    // The set is emptied first because the loop only adds flags. Without this, a style switched
    // off in the dialog would stay set: bold plus italic reduced to italic would remain bold.
    ea.Style = {};
    for (int i = 0; i < 4; ++i)
        if (an[i])
            ea.Style |= stile[i].first;
}

void TUebersichtSeite::miEreignistextebearbeiten1Click()
{
    TEreignisTextF dialog(&m_main);
    // ModalStatus is 50 for the time of the modal call and goes back to 0 after it.
    ModalStatus = 50;
    ui::dialogs().execModal(dialog);
    ModalStatus = 0;
}

// ---- Tool buttons --------------------------------------------------------------------

void TUebersichtSeite::BuildWerkzeuge()
{
    // BuildPopups has to run before this method, since the buttons take the menus PMEreignis,
    // PMTermine and PMDrucken that it creates. Without the tool bar nothing is built.
    auto* leiste = m_main.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    if (!leiste)
        return;
    // The new buttons go in front of this action. If it is missing the pointer is null, and Qt
    // then appends them at the end of the bar.
    QAction* vor = aktion(m_main, "TBSearch");
    const auto knopf = [&](const char* name, const char* caption, void (TUebersichtSeite::*befehl)(), QMenu* menu) {
        auto* a = new QAction(QString::fromUtf8(caption), leiste);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, befehl);
        if (menu)
            a->setMenu(menu);
        // The tool bar creates the button when the action is inserted, so widgetForAction can
        // deliver it only after this line. With MenuButtonPopup the button itself runs the command
        // and only its arrow opens the menu.
        leiste->insertAction(vor, a);
        if (auto* b = qobject_cast<QToolButton*>(leiste->widgetForAction(a)); b && menu)
            b->setPopupMode(QToolButton::MenuButtonPopup);
        return a;
    };
    // Each call inserts in front of the same action, so the buttons stand from left to right in
    // the order of the calls.
    knopf("TBVorausschau", "Ereignisse", &TUebersichtSeite::miEreignisse1Click, PMEreignis);
    knopf("TBTerminVorausschau", "Termine", &TUebersichtSeite::miAktuelleTermine1Click, nullptr);
    knopf("TBJahresTermine", "Termin-Gesamtübersicht", &TUebersichtSeite::miTerminGesamtUebersichtErstellenClick,
          PMTermine)
        ->setToolTip(QStringLiteral("Termin-Gesamtübersicht erstellen"));
    knopf("TBSuchLauf", "Jahresübersicht", &TUebersichtSeite::miJahrestag1Click, nullptr)
        ->setToolTip(QStringLiteral("Jahresereignisübersicht erstellen"));
    leiste->insertSeparator(vor);
    if (QAction* drucken = aktion(m_main, "TBPrint")) {
        drucken->setMenu(PMDrucken);
        if (auto* b = qobject_cast<QToolButton*>(leiste->widgetForAction(drucken)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // This comes last because the hints are set on actions looked up by name, and these have to
    // exist by now.
    SetVorausschauHints();
}

void TUebersichtSeite::SetVorausschauHints()
{
    // The range text is joined to the hint as it comes, without a blank added here. The hints keep
    // the range of the last call, so a change of the range needs a new call.
    const QString z = GetZeitraumText();
    if (QAction* a = aktion(m_main, "TBVorausschau"))
        a->setToolTip(QStringLiteral("Aktuelle Ereignisübersicht neu erstellen") + z);
    if (QAction* a = aktion(m_main, "TBTerminVorausschau"))
        a->setToolTip(QStringLiteral("Aktuelle Terminübersicht neu erstellen") + z);
}

// ---- Pop-up menus ----------------------------------------------------------------------

QString TUebersichtSeite::DruckCaption(int uebersichtTyp, const QString& zeitraum)
{
    // The numbers 1 to 8 are those of UebersichtTyp and of the entries "pmiUebersicht1" to
    // "pmiUebersicht8". Only 1, 5, 7 and 8 carry the range. Any other number gives an empty text,
    // which PMDruckenPopup takes as a sign to keep the present caption.
    switch (uebersichtTyp) {
    case 1: return QStringLiteral("Ereignisübersicht") + zeitraum + QStringLiteral("...");
    case 2: return QStringLiteral("Ereignis-Jahresübersicht...");
    case 3: return QStringLiteral("Namenstagsübersicht...");
    case 4: return QStringLiteral("Feiertagsübersicht...");
    case 5: return QStringLiteral("Terminübersicht") + zeitraum + QStringLiteral("...");
    case 6: return QStringLiteral("Termin-Gesamtübersicht...");
    case 7: return QStringLiteral("Notizübersicht") + zeitraum + QStringLiteral("...");
    case 8: return QStringLiteral("Feiertagsübersicht") + zeitraum + QStringLiteral("...");
    default: return {};
    }
}

// Creates the menus and connects them, but leaves states and changing captions to the popup
// handlers, which run before each opening. Menus opened by a tool button are refreshed through
// aboutToShow, those of the text boxes and detail grids through customContextMenuRequested.
void TUebersichtSeite::BuildPopups()
{
    using S = TUebersichtSeite;
    // Turns a method pointer into a command without parameters, as eintrag expects it. The inner
    // lambda holds copies of "this" and the pointer and so outlives this method.
    const auto befehl = [this](void (S::*m)()) { return [this, m] { (this->*m)(); }; };
    const auto menue = [](QWidget* owner, const char* name) {
        auto* m = new QMenu(owner);
        m->setObjectName(QLatin1String(name));
        return m;
    };

    // The event tool button's menu: the four current overviews and the set-up.
    PMEreignis = menue(&m_main, "PMEreignisPopup");
    // The four empty captions are filled by PMEreignisPopup, because they contain the current
    // range.
    eintrag(PMEreignis, "pmiEreignisse1", QString(), befehl(&S::miEreignisse1Click));
    eintrag(PMEreignis, "pmiAktuelleTermine1", QString(), befehl(&S::miAktuelleTermine1Click));
    eintrag(PMEreignis, "pmiAktuelleNotizen1", QString(), befehl(&S::miAktuelleNotizen1Click));
    eintrag(PMEreignis, "pmiFeiertage1", QString(), befehl(&S::pmiFeiertage1Click));
    PMEreignis->addSeparator();
    eintrag(PMEreignis, "pmiEreignisseErstellen1", QStringLiteral("Aktuelle Ereignisübersicht konfigurieren..."),
            befehl(&S::miEreignisseErstellen1Click));
    // The tool button opens this menu by itself, so aboutToShow is the moment to refresh it before
    // it becomes visible.
    connect(PMEreignis, &QMenu::aboutToShow, this, &S::PMEreignisPopup);

    PMTermine = menue(&m_main, "PMTerminePopup");
    eintrag(PMTermine, "pmiGesamtTermineBevorstehend", QStringLiteral("Gesamtübersicht aller bevorstehenden Termine"),
            befehl(&S::miGesamtTermineBevorstehendClick));
    eintrag(PMTermine, "pmiGesamtTermineEingetragen", QStringLiteral("Gesamtübersicht aller eingetragenen Termine"),
            befehl(&S::miGesamtTermineEingetragenClick));
    PMTermine->addSeparator();
    eintrag(PMTermine, "pmiTerminGesamtUebersichtErstellen", QStringLiteral("Termin-Gesamtübersicht erstellen..."),
            befehl(&S::miTerminGesamtUebersichtErstellenClick));
    connect(PMTermine, &QMenu::aboutToShow, this, &S::PMTerminePopup);

    // The print button's menu runs the items of the menu "Datei › Drucken".
    PMDrucken = menue(&m_main, "PMDruckenPopup");
    // The click keeps menuItem as a bare pointer and uses it much later. That works because string
    // literals are passed; a temporary string would be gone by then.
    const auto druck = [this](const char* name, const char* menuItem, const char* caption) {
        eintrag(PMDrucken, name, QString::fromUtf8(caption), [this, menuItem] { m_main.DruckBefehl(menuItem); });
    };
    druck("pmiDruckUebersicht", "miGesamtbericht1", "Ereignisübersicht...");
    druck("pmiDruckAufgaben", "miAufgabenliste1", "Aufgabenliste...");
    druck("pmiDruckNamen", "miNamensliste1", "Namensliste...");
    PMDrucken->addSeparator();
    druck("pmiDruckListen", "miListen1", "&Listen...");
    druck("pmiDruckETKEinzel", "miETKEinzel1", "&Etiketten - Einzel- / Mehrfachdruck...");
    druck("pmiDruckETKSerien", "miETKSerien1", "Etiketten - &Seriendruck...");
    druck("pmiDruckENVEinzel", "miENVEinzel1", "&Umschläge - Einzeldruck...");
    druck("pmiDruckENVSerien", "miENVSerien1", "Umschläge - Se&riendruck...");
    PMDrucken->addSeparator();
    druck("pmiDruckReportErstellen", "miReportErstellen1", "Report &erstellen...");
    druck("pmiDruckReportBearbeiten", "miReportbearbeiten1", "Report &bearbeiten...");
    connect(PMDrucken, &QMenu::aboutToShow, this, &S::PMDruckenPopup);

    // Context menu of the overview text.
    QTextBrowser* text = m_c.RichEditUebersicht;
    PMUebersicht = menue(text, "PMUebersichtPopup");
    // The digit in each name equals the value of UebersichtTyp for that overview.
    // PMUebersichtPopup builds the name from the number, so a changed digit would tick the wrong
    // entry.
    const std::tuple<const char*, const char*, void (S::*)()> seiten[] = {
        {"pmiUebersicht1", "&Ereignisübersicht erstellen...", &S::miEreignisse1Click},
        {"pmiUebersicht2", "&Jahresübersicht erstellen...", &S::miJahrestag1Click},
        {"pmiUebersicht3", "Namenstagsübersicht erstellen...", &S::miNamenstagsuebersicht1Click},
        {"pmiUebersicht4", "Feiertagsübersicht erstellen...", &S::miFeiertagsuebersichtDialogClick},
        {"pmiUebersicht5", "Aktuelle Terminübersicht", &S::miAktuelleTermine1Click},
        {"pmiUebersicht6", "Termin-Gesamtübersicht erstellen...", &S::miTerminGesamtUebersichtErstellenClick},
        {"pmiUebersicht7", "Aktuelle Notizübersicht", &S::miAktuelleNotizen1Click},
        {"pmiUebersicht8", "Aktuelle Feiertagsübersicht", &S::pmiFeiertage1Click}};
    // A click toggles the tick of a checkable entry by itself. This does not matter here, as
    // PMUebersichtPopup sets all eight ticks again before the menu opens.
    for (const auto& [name, caption, m] : seiten)
        eintrag(PMUebersicht, name, QString::fromUtf8(caption), befehl(m))->setCheckable(true);
    PMUebersicht->addSeparator();
    eintrag(PMUebersicht, "pmiEreignisseErstellen2", QStringLiteral("Aktuelle Ereignisübersicht konfigurieren..."),
            befehl(&S::miEreignisseErstellen1Click));
    PMUebersicht->addSeparator();
    eintrag(PMUebersicht, "pmiUebersichtKopieren", QStringLiteral("Ereignisübersicht kopieren"), [text] { text->copy(); });
    eintrag(PMUebersicht, "pmiUebersichtMarkieren", QStringLiteral("&Alles markieren"), [text] { text->selectAll(); });
    eintrag(PMUebersicht, "pmiUebersichtSpeichern", QStringLiteral("Ereignisübersicht &speichern..."),
            befehl(&S::miSpeichernunter1Click));
    eintrag(PMUebersicht, "pmiUebersichtDrucken", QStringLiteral("Ereignisübersicht drucken..."),
            befehl(&S::miGesamtbericht1Click));
    PMUebersicht->addSeparator();
    eintrag(PMUebersicht, "pmiEreignisschriftart1", QStringLiteral("Schriftart - Ereignisdaten..."),
            befehl(&S::pmiEreignisschriftart1Click));
    eintrag(PMUebersicht, "pmiEreignistexte1", QStringLiteral("&Ereignistextvorlagen bearbeiten..."),
            befehl(&S::miEreignistextebearbeiten1Click));
    eintrag(PMUebersicht, "pmiAusgabeoptionen1", QStringLiteral("&Optionen - Ereignisausgabe..."),
            befehl(&S::pmiAusgabeoptionen1Click));
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entries are refreshed before the menu opens. The position of this signal refers to the
    // viewport in scrolling widgets, so the viewport and not the box does the conversion to screen
    // coordinates.
    connect(text, &QWidget::customContextMenuRequested, this, [this, text](const QPoint& p) {
        PMUebersichtPopup();
        PMUebersicht->popup(text->viewport()->mapToGlobal(p));
    });

    // Task list and name list.
    PMTask = textMenue(RichEditTask, "PMTaskPopup", "pmiTaskKopieren1", QStringLiteral("Aufgabenliste drucken..."),
                       befehl(&S::miAufgabenliste1Click), befehl(&S::pmiTaskKopieren1Click));
    connect(RichEditTask, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PMTaskPopup();
        PMTask->popup(RichEditTask->viewport()->mapToGlobal(p));
    });
    PMNamensliste = textMenue(RichEditListe, "PMNamenslistePopup", "pmiListeKopieren1", QStringLiteral("Namensliste..."),
                              befehl(&S::miNamensliste1Click), befehl(&S::pmiListeKopieren1Click));
    connect(RichEditListe, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PMNamenslistePopup();
        PMNamensliste->popup(RichEditListe->viewport()->mapToGlobal(p));
    });
    // The name grid on top offers the panel's options.
    auto* gridOptionen = new QAction(QStringLiteral("Info-Panel Optionen..."), DBGrid2);
    gridOptionen->setObjectName(QStringLiteral("pmiOptionen2"));
    connect(gridOptionen, &QAction::triggered, this, &S::pmiOptionenClick);
    DBGrid2->addAction(gridOptionen);
    // The grid shows its own actions as context menu, so unlike the detail grids it needs neither
    // a menu object nor a handler.
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    if (PMMonthCalendar)
        eintrag(PMMonthCalendar, "pmiOptionen1", QStringLiteral("Info-Panel Optionen..."), befehl(&S::pmiOptionenClick));

    // The detail grids: mail and web of the row, edit the row, grid colours.
    for (int g = 0; g < 3; ++g) {
        // The names count from 1, the index from 0: g = 0 gives "PMDBDGrid1Popup". The temporary
        // byte array lives until the call ends, and menue makes its own string of it.
        QMenu* m = menue(DBDGrid[g], QStringLiteral("PMDBDGrid%1Popup").arg(g + 1).toLatin1().constData());
        QMenu* mail = m->addMenu(QStringLiteral("E-Mail senden..."));
        mail->setObjectName(QStringLiteral("pmiDBDGridEMail"));
        QMenu* web = m->addMenu(QStringLiteral("Internetverbindung zu..."));
        web->setObjectName(QStringLiteral("pmiDBDGridInternet"));
        // The window's mail and web commands for the row's addresses.
        const std::tuple<QMenu*, const char*, void (TEMailLinks::*)()> adressen[] = {
            {mail, "pmiSendEmail1", &TEMailLinks::pmiSendEmail1Click},
            {mail, "pmiSendEmail2", &TEMailLinks::pmiSendEmail2Click},
            {web, "pmiGoToInternet1", &TEMailLinks::OpenInternet1},
            {web, "pmiGoToInternet2", &TEMailLinks::OpenInternet2}};
        for (const auto& [untermenue, name, befehl] : adressen)
            eintrag(untermenue, name, QString(), [this, befehl] {
                // The object is looked up at the click, so it need not exist when the menus are
                // built. If there is none, the click does nothing.
                if (auto* links = m_main.findChild<TEMailLinks*>())
                    (links->*befehl)();
            });
        m->addSeparator();
        // The index is captured by value, so each menu keeps its own grid after the loop has moved
        // on.
        eintrag(m, "pmiDatensatzbearbeiten", QStringLiteral("Datensatz bearbeiten"), [this, g] { DBDGrid1DblClick(g); });
        eintrag(m, "pmiDatengitter", QStringLiteral("Datengittereinstellungen..."),
                [this] { m_main.miBenutzeroberflaecheClick(1); });
        // The handler connected below reads the menu from this array, both to refresh it and to
        // open it.
        PMDBDGrid[g] = m;
        DBDGrid[g]->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DBDGrid[g], &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
            PMDBDGridPopup(g);
            PMDBDGrid[g]->popup(DBDGrid[g]->viewport()->mapToGlobal(p));
        });
    }
}

void TUebersichtSeite::PMEreignisPopup()
{
    // The range is fetched on each opening, so the captions follow a change made since the last
    // one.
    const QString z = GetZeitraumText();
    const std::pair<const char*, const char*> captions[] = {
        {"pmiEreignisse1", "Aktuelle Ereignisübersicht neu erstellen (inkl. Aufgaben)"},
        {"pmiAktuelleTermine1", "Aktuelle Terminübersicht neu erstellen"},
        {"pmiAktuelleNotizen1", "Aktuelle Notizübersicht neu erstellen"},
        {"pmiFeiertage1", "Aktuelle Feiertagsübersicht neu erstellen"}};
    for (const auto& [name, caption] : captions)
        if (QAction* a = finde(PMEreignis, name))
            a->setText(QString::fromUtf8(caption) + z);
    setzeEnabled(PMEreignis,
                 {"pmiEreignisse1", "pmiAktuelleTermine1", "pmiAktuelleNotizen1", "pmiFeiertage1",
                  "pmiEreignisseErstellen1"},
                 FieldEventsActive);
}

void TUebersichtSeite::PMTerminePopup()
{
    setzeEnabled(PMTermine, {"pmiGesamtTermineBevorstehend", "pmiGesamtTermineEingetragen"}, FieldEventsActive);
    // The menu entry follows the state of its tool button. If the button does not exist, the entry
    // stays usable.
    const QAction* knopf = aktion(m_main, "TBJahresTermine");
    setzeEnabled(PMTermine, {"pmiTerminGesamtUebersichtErstellen"}, !knopf || knopf->isEnabled());
}

void TUebersichtSeite::PMDruckenPopup()
{
    guarded(725, QStringLiteral("Fehler im PopupMenü Drucken."), Report::Box, [&] {
        const QString z = GetZeitraumText();
        // An empty caption, as for a type outside 1 to 8, leaves the entry with the text it had
        // before.
        const QString caption = DruckCaption(UebersichtTyp, z);
        if (QAction* a = finde(PMDrucken, "pmiDruckUebersicht"); a && !caption.isEmpty())
            a->setText(caption);
        if (QAction* a = finde(PMDrucken, "pmiDruckAufgaben"))
            a->setText(QStringLiteral("Aufgabenliste") + z + QStringLiteral("..."));
        // All entries but the separators share one state, including those whose captions were not
        // touched above.
        for (QAction* a : PMDrucken->actions())
            if (!a->isSeparator())
                a->setEnabled(bereit());
    });
}

void TUebersichtSeite::PMUebersichtPopup()
{
    guarded(770, QStringLiteral("Fehler im Popupmenü Übersicht."), Report::Box, [&] {
        QTextBrowser* text = m_c.RichEditUebersicht;
        // The entries fall into groups: the set-up only needs that no database operation is
        // running, the second group is always on, and the third needs bereit(), which also asks
        // for FieldEventsActive.
        setzeEnabled(PMUebersicht, {"pmiEreignisseErstellen2"}, !DBOperationActive);
        setzeEnabled(PMUebersicht, {"pmiUebersicht2", "pmiUebersicht3", "pmiUebersicht4", "pmiUebersichtSpeichern",
                                    "pmiAusgabeoptionen1"},
                     true);
        setzeEnabled(PMUebersicht, {"pmiUebersicht1", "pmiUebersicht5", "pmiUebersicht6", "pmiUebersicht7",
                                    "pmiUebersicht8", "pmiEreignisschriftart1", "pmiEreignistexte1"},
                     bereit());
        setzeEnabled(PMUebersicht, {"pmiUebersichtKopieren"}, hatAuswahl(text));
        setzeEnabled(PMUebersicht, {"pmiUebersichtMarkieren"}, nichtAllesMarkiert(text));
        setzeEnabled(PMUebersicht, {"pmiUebersichtDrucken"}, bereit());
        // Every entry is set, not only the matching one, so old ticks go away. With UebersichtTyp
        // 5 only "pmiUebersicht5" is ticked; a value outside 1 to 8 leaves all eight clear.
        for (int typ = 1; typ <= 8; ++typ)
            if (QAction* a = finde(PMUebersicht, QStringLiteral("pmiUebersicht%1").arg(typ).toLatin1().constData()))
                a->setChecked(typ == UebersichtTyp);
    });
}

void TUebersichtSeite::PMTaskPopup()
{
    setzeEnabled(PMTask, {"pmiTaskKopieren1"}, hatAuswahl(RichEditTask));
    setzeEnabled(PMTask, {"pmiDrucken"}, bereit());
    setzeEnabled(PMTask, {"pmiAllesMarkieren"}, nichtAllesMarkiert(RichEditTask));
}

void TUebersichtSeite::PMNamenslistePopup()
{
    // The list may have to be rebuilt first. The tests below look at the selection and length of
    // the text, so they have to see the new one.
    NamenslisteBereit();
    setzeEnabled(PMNamensliste, {"pmiListeKopieren1"}, hatAuswahl(RichEditListe));
    setzeEnabled(PMNamensliste, {"pmiDrucken"}, bereit());
    setzeEnabled(PMNamensliste, {"pmiAllesMarkieren"}, nichtAllesMarkiert(RichEditListe));
}

void TUebersichtSeite::PMDBDGridPopup(int grid)
{
    // The grids 0, 1 and 2 report under 775, 780 and 785, while the message counts them from 1.
    guarded(775 + 5 * grid, QStringLiteral("Fehler im Popupmenü DBDGrid %1.").arg(grid + 1), Report::Box, [&] {
        QMenu* m = PMDBDGrid[grid];
        // Sets one pair of entries from two addresses. The first entry stays visible and is only
        // enabled or disabled; the second one is hidden when it is not needed.
        const auto links = [&](const char* eins, const char* zwei, const QString& a1, const QString& a2) {
            const TLinkPopup p = LinkPopup(a1, a2);
            if (QAction* a = finde(m, eins)) {
                a->setText(p.caption1);
                a->setEnabled(p.enabled1);
            }
            if (QAction* a = finde(m, zwei)) {
                a->setText(p.caption2);
                a->setVisible(p.visible2);
            }
        };
        links("pmiSendEmail1", "pmiSendEmail2", EMailRec.EMail, EMailRec.EMail2);
        links("pmiGoToInternet1", "pmiGoToInternet2", EMailRec.Internet, EMailRec.Internet2);
        // This pointer is used without a null test. It relies on BuildPopups having created the
        // entry under exactly this name in each of the three menus.
        QAction* bearbeiten = finde(m, "pmiDatensatzbearbeiten");
        // The entry starts out disabled with its neutral caption, so no name of an earlier row
        // remains if the checks below fail.
        bearbeiten->setEnabled(false);
        bearbeiten->setText(QStringLiteral("Datensatz bearbeiten"));
        if (ui::DataSetModel* model = m_gridModels[grid]) {
            db::DataSet& ds = model->DataSet();
            // The fields are read only after the set is known to be open and not empty. A row
            // whose "nr" is 0 or less cannot be edited from here.
            if (ds.Active() && !ds.IsEmpty() && ds.FieldByName(QStringLiteral("nr")).AsInteger() > 0) {
                bearbeiten->setEnabled(true);
                bearbeiten->setText(QStringLiteral("Datensatz  ") + ds.FieldByName(QStringLiteral("name")).AsString()
                                    + QStringLiteral("  bearbeiten"));
            }
        }
        setzeEnabled(m, {"pmiDatengitter"}, bereit());
    });
}
