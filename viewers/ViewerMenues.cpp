/*
 * Builds the menu bar, the toolbar and the context menu that the viewer windows share, and keeps
 * their entries up to date. BaueViewerMenues creates the actions, connects them to the caller's
 * callbacks and gives each an object name. The other functions find the actions again through
 * those names, so a renamed action silently drops out of their updates. The toolbar buttons also
 * carry state: SetViewerTextEintraege derives the clipboard entries of the menus from them, so the
 * buttons have to be set before it is called. SetViewerHilfe ties entries to help topics and
 * handles F1.
 */
#include "viewers/ViewerMenues.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>

#include "core/EMailLinks.h"
#include "core/HelpContext.h"
#include "platform/ui/HintPanel.h"

namespace {

using TText = TModulEditor::TTextAktion;

// Adds one named command to a menu. The window is the context of the connection, so the callback
// is not called once the window is gone. An empty callback leaves the entry unconnected.
QAction* eintrag(QWidget& fenster, QMenu* m, const QString& name, const QString& text, std::function<void()> befehl,
                 const QKeySequence& taste = {})
{
    QAction* a = m->addAction(text);
    a->setObjectName(name);
    // The entries of the field menu pass no key, which leaves each shortcut with the menu bar
    // entry of the same command.
    if (!taste.isEmpty())
        a->setShortcut(taste);
    if (befehl)
        QObject::connect(a, &QAction::triggered, &fenster, std::move(befehl));
    return a;
}

// With a parent menu given, the result is a submenu of it and the bar is not used; otherwise it
// becomes a top-level menu.
QMenu* menue(QMenuBar* leiste, QMenu* in, const char* name, const QString& text)
{
    QMenu* m = in ? in->addMenu(text) : leiste->addMenu(text);
    m->setObjectName(QLatin1String(name));
    return m;
}

// A name that the window does not have is passed over without a message.
void setze(QWidget& fenster, const QString& name, bool an)
{
    if (auto* a = fenster.findChild<QAction*>(name))
        a->setEnabled(an);
}

// The task and note windows' topics of the commands their viewers share.
struct THilfeThema {
    const char* Name;
    int Aufgabe, Notiz;
};
// Apart from SPFiltern and SPUndoFiltern, these are object names assigned in BaueViewerMenues and
// have to change together with them. The two columns differ only for miLoeschenMenue and
// miLoeschen.
constexpr THilfeThema kHilfe[] = {
    {"SPFiltern", 420, 420},        {"SPUndoFiltern", 420, 420},     {"miSuchfiltersetzen", 420, 420},
    {"miSuchfilteraufheben", 420, 420}, {"miLoeschenMenue", 2220, 2620}, {"miLoeschen", 2220, 2620},
    {"miEMailsenden", 1800, 1800},  {"TBEMail", 1800, 1800},         {"miInternetverbindung", 1810, 1810},
    {"TBInternet", 1810, 1810},     {"miUndo1", 270, 270},           {"pmiUndo", 270, 270},
    {"miCut", 275, 275},            {"pmiCut", 275, 275},            {"TBCut", 275, 275},
    {"miCopy", 280, 280},           {"pmiCopy", 280, 280},           {"TBCopy", 280, 280},
    {"miPaste", 285, 285},          {"pmiPaste", 285, 285},          {"TBPaste", 285, 285},
    {"miDeleteText", 290, 290},     {"pmiDeleteText", 290, 290},     {"miMarkieren", 295, 295},
    {"pmiMarkieren", 295, 295},     {"TBMarkAll", 295, 295},         {"miFirst", 330, 330},
    {"miPrior", 335, 335},          {"miNext", 340, 340},            {"miLast", 345, 345},
    {"miInsert", 350, 350},         {"miEdit", 355, 355},            {"pmiEdit", 355, 355},
    {"miPost", 360, 360},           {"miDelete", 365, 365},          {"miCancel", 370, 370},
};

// F1 that no control took: the topic of the window's focused control,
// else the index.
class THilfeTaste : public QObject {
public:
    using QObject::QObject;
    // The filter sits on the window, not on its controls. Qt passes a key press up to the parent
    // when the focused control ignores it, so a control that handles F1 itself keeps it. Returning
    // true ends the handling here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            ShowHelpContext(ui::HelpContextOf(static_cast<QWidget*>(watched)->focusWidget()));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Tells whether the focused control has selected text. A combo box without an edit line, another
// kind of control and a null pointer all give false.
bool hatAuswahl(const QWidget* w)
{
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->lineEdit() && c->lineEdit()->hasSelectedText();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->hasSelectedText();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->textCursor().hasSelection();
    return false;
}

} // namespace

// The bar, the toolbar and the field menu are children of the window, and their actions are
// children of these. That makes the actions reachable by findChild on the window, and it means the
// returned pointers are valid only as long as the window lives.
TViewerMenues BaueViewerMenues(QWidget& fenster, const TViewerTexte& texte, const TViewerBefehle& b)
{
    TViewerMenues m;
    m.Leiste = new QMenuBar(&fenster);
    m.Leiste->setObjectName(QStringLiteral("MainMenu1"));
    QWidget& f = fenster;
    // Turns a text action into a parameterless command. It captures a copy of b.Text because b is
    // only a reference, while the commands run long after this function has returned.
    const auto text = [t = b.Text](TText aktion) -> std::function<void()> { return [t, aktion] { t(aktion); }; };

    m.Datei = menue(m.Leiste, nullptr, "mmiDatei", QStringLiteral("&Datei"));
    eintrag(f, m.Datei, QStringLiteral("miNeu"), texte.Neu, b.Neu);
    eintrag(f, m.Datei, QStringLiteral("miAlleAnzeigen"), texte.AlleAnzeigen, b.AlleAnzeigen);
    QMenu* loeschen = menue(m.Leiste, m.Datei, "miLoeschenMenue", texte.LoeschenMenue);
    eintrag(f, loeschen, QStringLiteral("miLoeschen"), texte.LoeschenEintrag, b.Loeschen,
            QKeySequence(Qt::CTRL | Qt::Key_L));
    m.Datei->addSeparator();
    QMenu* internet = menue(m.Leiste, m.Datei, "miInternetverbindung", QStringLiteral("&Internetverbindung zu..."));
    QMenu* mail = menue(m.Leiste, m.Datei, "miEMailsenden", QStringLiteral("&E-Mail senden..."));
    // The entries start without text and get it from SetViewerLinkEintraege. They count from 1,
    // and the callback receives the same number: with Links = 3 the third entry calls it with 3.
    // The name prefixes in texte must match the ones that function searches for, or the entries
    // stay blank.
    for (int i = 1; i <= texte.Links; ++i) {
        eintrag(f, internet, texte.WebEintrag + QString::number(i), QString(), [o = b.Internet, i] { o(i); });
        eintrag(f, mail, texte.MailEintrag + QString::number(i), QString(), [o = b.EMail, i] { o(i); });
    }
    m.Datei->addSeparator();
    eintrag(f, m.Datei, QStringLiteral("miBeenden1"), texte.Schliessen, b.Schliessen);

    m.Bearbeiten = menue(m.Leiste, nullptr, "mmiBearbeiten", QStringLiteral("B&earbeiten"));
    eintrag(f, m.Bearbeiten, QStringLiteral("miUndo1"), QStringLiteral("&Rückgängig"), b.Undo,
            QKeySequence(Qt::CTRL | Qt::Key_Z));
    m.Bearbeiten->addSeparator();
    eintrag(f, m.Bearbeiten, QStringLiteral("miCut"), QStringLiteral("&Ausschneiden"), text(TText::Ausschneiden),
            QKeySequence(Qt::CTRL | Qt::Key_X));
    eintrag(f, m.Bearbeiten, QStringLiteral("miCopy"), QStringLiteral("&Kopieren"), text(TText::Kopieren),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    eintrag(f, m.Bearbeiten, QStringLiteral("miPaste"), QStringLiteral("&Einfügen"), text(TText::Einfuegen),
            QKeySequence(Qt::CTRL | Qt::Key_V));
    eintrag(f, m.Bearbeiten, QStringLiteral("miDeleteText"), QStringLiteral("&Löschen"), text(TText::Loeschen),
            QKeySequence(Qt::CTRL | Qt::Key_Delete));
    eintrag(f, m.Bearbeiten, QStringLiteral("miMarkieren"), QStringLiteral("&Alles markieren"),
            text(TText::AllesMarkieren), QKeySequence(Qt::CTRL | Qt::Key_A));

    m.Datensatz = menue(m.Leiste, nullptr, "mmiDatensatz", QStringLiteral("Da&tensatz"));
    eintrag(f, m.Datensatz, QStringLiteral("miFirst"), QStringLiteral("&Erster Datensatz"), b.Erster,
            QKeySequence(Qt::CTRL | Qt::Key_F5));
    eintrag(f, m.Datensatz, QStringLiteral("miPrior"), QStringLiteral("&Vorheriger Datensatz"), b.Vorheriger,
            QKeySequence(Qt::CTRL | Qt::Key_F6));
    eintrag(f, m.Datensatz, QStringLiteral("miNext"), QStringLiteral("&Nächster Datensatz"), b.Naechster,
            QKeySequence(Qt::CTRL | Qt::Key_F7));
    eintrag(f, m.Datensatz, QStringLiteral("miLast"), QStringLiteral("&Letzter Datensatz"), b.Letzter,
            QKeySequence(Qt::CTRL | Qt::Key_F8));
    m.Datensatz->addSeparator();
    // The Alt keys of this menu share their modifier with the mnemonics of the menu titles, which
    // take D, E, T, U and H. N, B, S, L and A do not collide with them; a new key has to keep that
    // so.
    eintrag(f, m.Datensatz, QStringLiteral("miInsert"), QStringLiteral("Datensatz &hinzufügen"), b.Einfuegen,
            QKeySequence(Qt::ALT | Qt::Key_N));
    eintrag(f, m.Datensatz, QStringLiteral("miEdit"), QStringLiteral("Datensatz &bearbeiten"), b.Bearbeiten,
            QKeySequence(Qt::ALT | Qt::Key_B));
    eintrag(f, m.Datensatz, QStringLiteral("miPost"), QStringLiteral("Datensatz &speichern"), b.Speichern,
            QKeySequence(Qt::ALT | Qt::Key_S));
    eintrag(f, m.Datensatz, QStringLiteral("miDelete"), QStringLiteral("Datensatz l&öschen"), b.Entfernen,
            QKeySequence(Qt::ALT | Qt::Key_L));
    eintrag(f, m.Datensatz, QStringLiteral("miCancel"), QStringLiteral("Datensatzbearbeitung &abbrechen"), b.Abbrechen,
            QKeySequence(Qt::ALT | Qt::Key_A));

    m.Suchen = menue(m.Leiste, nullptr, "mmiSuchen", QStringLiteral("S&uchen"));
    eintrag(f, m.Suchen, QStringLiteral("miSuchfiltersetzen"), QStringLiteral("&Suchfilter setzen"), b.FilterSetzen);
    eintrag(f, m.Suchen, QStringLiteral("miSuchfilteraufheben"), QStringLiteral("Suchfilter &aufheben"),
            b.FilterAufheben);
    QMenu* hilfe = menue(m.Leiste, nullptr, "mmiHilfe", QStringLiteral("&Hilfe"));
    // The part after the tab is only displayed in the shortcut column. A real F1 shortcut would
    // take the key before the focused control sees it, and THilfeTaste could no longer open the
    // topic of that control.
    eintrag(f, hilfe, QStringLiteral("miHilfeindex1"), QStringLiteral("Hilf&eindex...\tF1"),
            [] { ShowHelpContext(0); });

    m.Werkzeug = new QToolBar(&fenster);
    m.Werkzeug->setObjectName(QStringLiteral("ToolBar1"));
    // The toolbar counterpart of eintrag: the hint serves as both text and tooltip, and an empty
    // callback gives a button that only shows a state.
    const auto knopf = [&](const char* name, const QString& hint, std::function<void()> befehl) {
        QAction* a = m.Werkzeug->addAction(hint);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        if (befehl)
            QObject::connect(a, &QAction::triggered, &fenster, std::move(befehl));
    };
    // Takes the caption from behind the mnemonic sign: "&Neu" becomes "Neu". Without a sign
    // indexOf gives -1, so mid starts at 0 and the whole text is kept.
    knopf("TBInsert", texte.Neu.mid(texte.Neu.indexOf(QLatin1Char('&')) + 1), b.Neu);
    knopf("TBAlleAdressen", texte.AlleAnzeigen, b.AlleAnzeigen);
    m.Werkzeug->addSeparator();
    // The e-mail and web buttons show the state; the menu "Datei" holds the links.
    knopf("TBEMail", QStringLiteral("E-Mail versenden"), {});
    knopf("TBInternet", QStringLiteral("Internetverbindung zu..."), {});
    m.Werkzeug->addSeparator();
    knopf("TBMarkAll", QStringLiteral("Alles markieren"), text(TText::AllesMarkieren));
    knopf("TBCut", QStringLiteral("Ausschneiden"), text(TText::Ausschneiden));
    knopf("TBCopy", QStringLiteral("Kopieren"), text(TText::Kopieren));
    knopf("TBPaste", QStringLiteral("Einfügen"), text(TText::Einfuegen));
    m.Werkzeug->addSeparator();
    knopf("TBHelp", QStringLiteral("Hilfe"), [] { ShowHelpContext(0); });

    // Not part of the bar; it is handed back in Feld for the caller to open. As a child of the
    // window it is still covered by the name search for the pmi entries.
    m.Feld = new QMenu(&fenster);
    m.Feld->setObjectName(QStringLiteral("PMEDBEdit"));
    eintrag(f, m.Feld, QStringLiteral("pmiUndo"), QStringLiteral("&Rückgängig"), b.Undo);
    m.Feld->addSeparator();
    eintrag(f, m.Feld, QStringLiteral("pmiCut"), QStringLiteral("&Ausschneiden"), text(TText::Ausschneiden));
    eintrag(f, m.Feld, QStringLiteral("pmiCopy"), QStringLiteral("&Kopieren"), text(TText::Kopieren));
    eintrag(f, m.Feld, QStringLiteral("pmiPaste"), QStringLiteral("&Einfügen"), text(TText::Einfuegen));
    eintrag(f, m.Feld, QStringLiteral("pmiDeleteText"), QStringLiteral("&Löschen"), text(TText::Loeschen));
    eintrag(f, m.Feld, QStringLiteral("pmiMarkieren"), QStringLiteral("Alles &markieren"),
            text(TText::AllesMarkieren));
    m.Feld->addSeparator();
    eintrag(f, m.Feld, QStringLiteral("pmiEdit"), QStringLiteral("&Datensatz bearbeiten"), b.Bearbeiten);
    return m;
}

void SetViewerHilfe(QWidget& fenster, int art)
{
    // Art 2 takes the Aufgabe column and art 3 the Notiz column. Any other kind gets no topics
    // from the table but still has the F1 handling and the menu help.
    if (art == 2 || art == 3)
        for (const THilfeThema& t : kHilfe)
            ui::SetHelpContextOf(fenster, QLatin1String(t.Name), art == 2 ? t.Aufgabe : t.Notiz);
    // The window owns the filter object, which is therefore deleted together with it.
    fenster.installEventFilter(new THilfeTaste(&fenster));
    ui::InstallMenuHelp(fenster, [](int thema) { ShowHelpContext(thema); });
}

// Fills the link entries from two lists, where the slot at index 0 belongs to entry 1. Slots
// without a matching action are skipped.
void SetViewerLinkEintraege(QWidget& fenster, const QStringList& mail, const QStringList& web)
{
    for (int art = 0; art < 2; ++art) {
        const QStringList& adressen = art == 0 ? mail : web;
        for (int i = 1; i <= adressen.size(); ++i) {
            auto* a = fenster.findChild<QAction*>(
                QStringLiteral("%1%2").arg(art == 0 ? QStringLiteral("miSendEmail") : QStringLiteral("miGoToInternet")).arg(i));
            if (!a)
                continue;
            const QString wert = adressen[i - 1];
            // The first entry stays visible even when empty, so the submenu always has something
            // to show. With only the second of three slots filled, entry 1 reads "[Leer]" and is
            // disabled, entry 2 shows the address and entry 3 is hidden.
            a->setText(wert.isEmpty() && i == 1 ? QStringLiteral("[Leer]") : wert);
            a->setEnabled(!wert.isEmpty());
            a->setVisible(i == 1 || !wert.isEmpty());
        }
    }
}

// Updates either the entries of the menu bar or those of the field menu, never both in one call.
// The prefix selects the set: with popup true, the state of TBCut goes to pmiCut, otherwise to
// miCut.
void SetViewerTextEintraege(QWidget& fenster, QWidget* fokus, bool kannUndo, bool popup)
{
    const QString p = popup ? QStringLiteral("pmi") : QStringLiteral("mi");
    for (const auto& [eintragName, knopfName] :
         {std::pair{"Cut", "TBCut"}, std::pair{"Copy", "TBCopy"}, std::pair{"Paste", "TBPaste"},
          std::pair{"Markieren", "TBMarkAll"}}) {
        // The buttons are the only source for these four entries, and a missing button counts as
        // disabled. In the menu bar this also decides whether the shortcut works, since Qt does
        // not trigger disabled actions.
        const auto* knopf = fenster.findChild<QAction*>(QLatin1String(knopfName));
        setze(fenster, p + QLatin1String(eintragName), knopf && knopf->isEnabled());
    }
    // Deleting has no button to copy from, so the selection in the focused control decides.
    setze(fenster, p + QStringLiteral("DeleteText"), hatAuswahl(fokus));
    // The bar entry is called miUndo1, which does not fit the prefix pattern, so both names are
    // written out.
    setze(fenster, popup ? QStringLiteral("pmiUndo") : QStringLiteral("miUndo1"), kannUndo);
}
