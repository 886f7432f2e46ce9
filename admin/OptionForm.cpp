/*
 * Runs the settings dialog directly on the program's global settings: it copies them first, binds
 * controls to them and puts the copy back on Cancel. The constructor builds the pages with the
 * helper Seite, which adds a row to m_zeilen for a bound control, holding one function that loads
 * it and one that stores it. FormShow runs the loaders; BBOkClick runs the storers, checks the
 * outcome and writes the settings out. Closing passes through done(), which restores the copy
 * unless Optionen.DialogOK is set.
 */
#include "admin/OptionForm.h"

#include <algorithm>
#include <tuple>

#include <QCheckBox>
#include <QRegularExpression>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/KR1Cfg.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/RegistrySettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Sound.h"
#include "platform/win/UserInfo.h"

// Everything the dialog edits, as it was when the dialog was made.
struct TOptionF::TKopie {
    // The initialisers read the globals at the moment of construction; the :: is needed because
    // the members bear the same names. TOptionF makes the copy in its initialiser list, before a
    // control or handler can change a global.
    TOptionen Optionen = ::Optionen;
    TEreignisAusgabe EreignisAusgabe = ::EreignisAusgabe;
    TKRStart KRStart = ::KRStart;
    Word StartSortierung = ::Sortierung.StartSortierung;
    Word LocalIni = ::LocalIni;
    QString IniPath = ::IniPath;
    Word NetDir = ::NetDir;
    bool InfoPanelVisible = ::InfoPanelVisible;
    bool RemindForBackup = ::BackupRestore.RemindForBackup;
    int NextBackup = ::BackupRestore.NextBackup;

    // Writes back what the initialisers above took. A member added there must be added here too,
    // or Cancel would leave its edited value in force.
    void Zurueck() const
    {
        ::Optionen = Optionen;
        ::EreignisAusgabe = EreignisAusgabe;
        ::KRStart = KRStart;
        ::Sortierung.StartSortierung = StartSortierung;
        ::LocalIni = LocalIni;
        ::IniPath = IniPath;
        ::NetDir = NetDir;
        ::InfoPanelVisible = InfoPanelVisible;
        ::BackupRestore.RemindForBackup = RemindForBackup;
        ::BackupRestore.NextBackup = NextBackup;
    }
};

namespace {

// Shared by the Hilfe button and F1, so both open the same topic.
constexpr int kHilfe = 760;

// A Windows colour value (0x00BBGGRR) and back.
QColor FarbeAus(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Red sits in the lowest byte: QColor(255, 0, 0) gives 255, and 128 reads back as the dark red
// (128, 0, 0). These two numbers are the defaults of the colour rows on the page
// "Ereignisausgabe". Bits above the lowest 24 are lost on the way through QColor.
TColor FarbeNach(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// Builder for one tab page. Check, Spin, Radio, Text and Farbe each create a control and append a
// row with its load and store functions. Those functions keep a reference to the setting while the
// dialog lives, so wert must outlive the dialog, as a global or a field of one does; a local
// variable would dangle. A new control does not show its setting yet: that waits for FormShow.
class Seite {
public:
    Seite(QTabWidget* tabs, const QString& titel, std::vector<TOptionF::TZeile>& zeilen)
        : m_widget(new QWidget(tabs)), m_layout(new QVBoxLayout(m_widget)), m_zeilen(zeilen)
    {
        tabs->addTab(m_widget, titel);
    }
    // Runs at the closing brace of the page's block in the constructor. The stretch has to be the
    // last item, since it takes up the spare height and keeps the controls at the top; this is why
    // a page is built in a scope of its own.
    ~Seite() { m_layout->addStretch(); }

    template <typename T>
    QCheckBox* Check(const char* name, const QString& caption, T& wert)
    {
        auto* c = new QCheckBox(caption, m_widget);
        c->setObjectName(QLatin1String(name));
        m_layout->addWidget(c);
        // A nonzero setting shows as ticked, and storing writes T(true) or T(false), so a numeric
        // 2 would come back as 1.
        m_zeilen.push_back({c, [c, &wert] { c->setChecked(bool(wert)); }, [c, &wert] { wert = T(c->isChecked()); }});
        return c;
    }
    template <typename T>
    QSpinBox* Spin(const char* name, const QString& caption, T& wert, int min, int max)
    {
        auto* s = new QSpinBox(m_widget);
        s->setObjectName(QLatin1String(name));
        // The range must be set before the loader calls setValue. Qt cuts a value to the current
        // range, and a spin box starts with 0..99, so a stored 300 would otherwise shrink to 99.
        // The same cut applies to a setting outside min..max: 0 with the range 1..20 shows 1, and
        // OK then stores 1.
        s->setRange(min, max);
        Zeile(caption, s);
        m_zeilen.push_back({s, [s, &wert] { s->setValue(int(wert)); }, [s, &wert] { wert = T(s->value()); }});
        return s;
    }
    // The position in items is the stored number, so reordering the texts would change the meaning
    // of saved settings; a new choice belongs at the end. items needs at least one entry, because
    // the loader clamps to size - 1.
    template <typename T>
    QGroupBox* Radio(const char* name, const QString& titel, const QStringList& items, T& wert)
    {
        auto* g = new QGroupBox(titel, m_widget);
        g->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(g);
        std::vector<QRadioButton*> knoepfe;
        for (int i = 0; i < items.size(); ++i) {
            // Radio buttons with the same parent exclude one another, so the group box as parent
            // keeps the groups on a page independent.
            auto* r = new QRadioButton(items.at(i), g);
            // RGIniKonfigurationClick looks buttons up by this pattern, such as
            // RGIniKonfiguration_3 for the fourth choice.
            r->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            l->addWidget(r);
            knoepfe.push_back(r);
        }
        m_layout->addWidget(g);
        m_zeilen.push_back({g,
                            [knoepfe, &wert] {
                                // A number beyond the list picks the nearest choice: with two
                                // items a stored 5 becomes 1.
                                const int i = std::clamp(int(wert), 0, int(knoepfe.size()) - 1);
                                knoepfe[size_t(i)]->setChecked(true);
                            },
                            [knoepfe, &wert] {
                                // If no button is checked, the setting keeps its value.
                                for (size_t i = 0; i < knoepfe.size(); ++i)
                                    if (knoepfe[i]->isChecked())
                                        wert = T(i);
                            }});
        return g;
    }
    QLineEdit* Text(const char* name, const QString& caption, QString& wert)
    {
        auto* e = new QLineEdit(m_widget);
        e->setObjectName(QLatin1String(name));
        Zeile(caption, e);
        m_zeilen.push_back({e, [e, &wert] { e->setText(wert); }, [e, &wert] { wert = e->text(); }});
        return e;
    }
    // The panel is both preview and store: its property "farbe" holds the number chosen so far and
    // its palette shows it. The two buttons change the panel alone; wert receives the number when
    // the storers run.
    QLabel* Farbe(const char* name, const char* knopf, const char* standardKnopf, const QString& caption, TColor& wert,
                  TColor standard)
    {
        auto* panel = new QLabel(m_widget);
        panel->setObjectName(QLatin1String(name));
        panel->setMinimumSize(40, 18);
        panel->setAutoFillBackground(true);
        auto* wahl = new QPushButton(QStringLiteral(". . ."), m_widget);
        wahl->setObjectName(QLatin1String(knopf));
        auto* vorgabe = new QPushButton(QStringLiteral("Standard"), m_widget);
        vorgabe->setObjectName(QLatin1String(standardKnopf));
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(caption, m_widget));
        h->addWidget(panel);
        h->addWidget(wahl);
        h->addWidget(vorgabe);
        h->addStretch();
        m_layout->addLayout(h);
        // The number is kept beside the palette so that a colour the user leaves alone is stored
        // back exactly, without the detour through QColor.
        const auto zeige = [panel](TColor c) {
            panel->setProperty("farbe", int(c));
            QPalette p = panel->palette();
            p.setColor(QPalette::Window, FarbeAus(c));
            panel->setPalette(p);
        };
        QObject::connect(wahl, &QPushButton::clicked, panel, [panel, zeige] {
            // getColor returns an invalid colour when the user cancels; the panel then stays as it
            // is.
            const QColor c = QColorDialog::getColor(FarbeAus(panel->property("farbe").toInt()), panel);
            if (c.isValid())
                zeige(FarbeNach(c));
        });
        QObject::connect(vorgabe, &QPushButton::clicked, panel, [zeige, standard] { zeige(standard); });
        m_zeilen.push_back({panel, [zeige, &wert] { zeige(wert); },
                            [panel, &wert] { wert = TColor(panel->property("farbe").toInt()); }});
        return panel;
    }
    QVBoxLayout* Layout() { return m_layout; }
    QWidget* Widget() { return m_widget; }

private:
    void Zeile(const QString& caption, QWidget* w)
    {
        auto* h = new QHBoxLayout;
        // Rows such as SPEditBeenden pass an empty caption, and the control then starts at the
        // left edge without a label.
        if (!caption.isEmpty())
            h->addWidget(new QLabel(caption, m_widget));
        h->addWidget(w);
        h->addStretch();
        m_layout->addLayout(h);
    }
    // The declaration order counts: members are initialised in this order, and the layout is built
    // on m_widget.
    QWidget* m_widget;
    QVBoxLayout* m_layout;
    std::vector<TOptionF::TZeile>& m_zeilen;
};

} // namespace

// The order of the page blocks below is the tab order. BBOkClick opens "Beenden" by its number 2,
// so a page inserted before it means a change there as well.
TOptionF::TOptionF(QWidget* owner) : QDialog(owner), m_kopie(std::make_unique<TKopie>())
{
    setObjectName(QStringLiteral("TOptionF"));
    setWindowTitle(QStringLiteral(" Mirvelo - Einstellungen"));
    auto* haupt = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    haupt->addWidget(PageControl1);
    // References, not copies: the rows keep pointing at these fields after the constructor has
    // ended, so a local copy would leave them dangling and the globals unedited.
    TOptionen& o = Optionen;
    TEreignisAusgabe& ea = EreignisAusgabe;
    {
        Seite s(PageControl1, QStringLiteral("Allgemein"), m_zeilen);
        s.Check("ChBLandvorgabe", QStringLiteral("Land bei jedem neuen Datensatz als &Voreinstellung zuweisen."), o.Landvorgabe);
        auto* land = new QComboBox(s.Widget());
        land->setObjectName(QStringLiteral("CBLand"));
        land->setEditable(true);
        FillLaenderCombo(land);
        s.Layout()->addWidget(land);
        // Seite has no builder for a combo box, so the row is written by hand. The box is
        // editable, so setCurrentText can show a country that is not in the list, and typed text
        // is stored as it stands.
        m_zeilen.push_back({land, [land] { land->setCurrentText(Optionen.Heimatland); },
                            [land] { Optionen.Heimatland = land->currentText(); }});
        s.Check("CBHint", QStringLiteral("&Kurzhinweise zu den Schaltflächen anzeigen."), o.ShowHint);
        s.Spin("SPEditHintHidePause", QStringLiteral("Anzeigedauer in sec. (1..20)"), o.HintHidePause, 1, 20);
        s.Check("CBErsetzen", QStringLiteral("Alle Da&tenfelder beim Importieren überschreiben."), o.ClearFields);
        s.Check("CBBigFirstLetter",
                QStringLiteral("Anfangsbuchstaben der Eingabewerte in den Eingabefeldern immer \"Groß Schreiben\"."), o.BFL);
        s.Check("CBAutoBackup", QStringLiteral("Beim Reorganisieren automatische Datensicherung erstellen (empfohlen)."),
                o.AutoBackup);
        QCheckBox* tab = s.Check("CBHighlightedTab", QStringLiteral("Aktive Registerkarten hervorheben."), o.HighlightedTab);
        // The highlight takes effect at once (Cancel still puts it back).
        connect(tab, &QCheckBox::clicked, this, [this, tab] {
            // clicked comes from the user and not from setChecked, so loading the row does not run
            // this.
            Optionen.HighlightedTab = tab->isChecked();
            PageControl1Change();
        });
        // "Mit Ländernamen" is true, "Mit Länderkürzel" false.
        auto* g = new QGroupBox(QStringLiteral(" Internationale Postadresse erstellen...  "), s.Widget());
        auto* gl = new QHBoxLayout(g);
        auto* namen = new QRadioButton(QStringLiteral("Mit Ländernamen"), g);
        namen->setObjectName(QStringLiteral("RBLaenderName"));
        auto* kuerzel = new QRadioButton(QStringLiteral("Mit Länderkürzel"), g);
        kuerzel->setObjectName(QStringLiteral("RBLaenderKuerzel"));
        gl->addWidget(namen);
        gl->addWidget(kuerzel);
        s.Layout()->addWidget(g);
        // Two buttons stand for one bool. They exclude each other, so looking at one of them is
        // enough for storing.
        m_zeilen.push_back({g, [namen, kuerzel] { (Optionen.UseLaenderName ? namen : kuerzel)->setChecked(true); },
                            [kuerzel] { Optionen.UseLaenderName = !kuerzel->isChecked(); }});
    }
    {
        Seite s(PageControl1, QStringLiteral("Allgemein (2)"), m_zeilen);
        QCheckBox* n1 = s.Check("CBUniqueNumber", QString(), o.UniqueNumber);
        QCheckBox* n2 = s.Check("CBUniqueNumber2", QString(), o.UniqueNumber2);
        // This extra row has no setting of its own. Its loader writes the captions of both boxes,
        // which were created empty, so the text takes the field captions that FeldNameToCaption
        // returns at loading time. The empty store function must stay, because BBOkClick calls
        // Speichern on each row without a test.
        m_zeilen.push_back({n1, [n1, n2] {
                                n1->setText(QStringLiteral("\"%1\"  vor dem Speichern auf Einmaligkeit überprüfen.")
                                                .arg(FeldNameToCaption(QStringLiteral("Nummer"))));
                                n2->setText(QStringLiteral("\"%1\"  vor dem Speichern auf Einmaligkeit überprüfen.")
                                                .arg(FeldNameToCaption(QStringLiteral("Nummer2"))));
                            },
                            [] {}});
        s.Check("CBBackup", QStringLiteral(" An durchzuführende Datensicherung erinnern."), BackupRestore.RemindForBackup);
        s.Spin("SPBackup", QStringLiteral("Nach Ablauf von ... Tagen"), BackupRestore.NextBackup, 1, 500);
    }
    {
        Seite s(PageControl1, QStringLiteral("Beenden"), m_zeilen);
        s.Radio("RGBeenden", QStringLiteral(" Programm beenden (nur im minimierten Zustand gültig)  "),
                {QStringLiteral("Manuell"), QStringLiteral("Automatisch   (2..300 min)")}, KRStart.UseAutoClose);
        s.Spin("SPEditBeenden", QString(), KRStart.CloseTime, 2, 300);
        // LocalIni holds the position, 0 to 3. Other methods rely on these numbers:
        // RGIniKonfigurationClick on 1, 2 and 3, BBOkClick on 3 for the user's own folder and on 0
        // as the fallback.
        QGroupBox* ini = s.Radio("RGIniKonfiguration", QStringLiteral(" Konfigurationseinstellungen erstellen...  "),
                                 {QStringLiteral("Im Windows-Systemordner   (Nicht möglich bei Windows XP / Vista / Windows 7)"),
                                  QStringLiteral("Im Programmordner   (Nicht möglich bei Windows XP / Vista / Windows 7)"),
                                  QStringLiteral("Im Datenbankordner"), QStringLiteral("Benutzerdefiniert")},
                                 LocalIni);
        for (QRadioButton* r : ini->findChildren<QRadioButton*>())
            connect(r, &QRadioButton::clicked, this, &TOptionF::RGIniKonfigurationClick);
        EditIni = s.Text("EditIni", QString(), IniPath);
        // The user can change the path through the folder dialog alone. The row still stores this
        // text into IniPath on OK, which is why SPIniKonfigClick updates the field along with the
        // global.
        EditIni->setReadOnly(true);
        auto* wahl = new QPushButton(QStringLiteral(". . ."), s.Widget());
        wahl->setObjectName(QStringLiteral("SPIniKonfig"));
        s.Layout()->addWidget(wahl);
        connect(wahl, &QPushButton::clicked, this, &TOptionF::SPIniKonfigClick);
        s.Check("CBSaveSettings", QStringLiteral(" Konfigurationseinstellungen von diesem Client aus speichern."),
                o.SaveSettings);
        s.Layout()->addWidget(new QLabel(QStringLiteral("(Bei einer Einzelinstallation MUSS diese Option gesetzt sein, bei "
                                                        "Mehrbenutzerbetrieb sollte nur ein Client\ndiese Daten speichern)"),
                                         s.Widget()));
    }
    {
        Seite s(PageControl1, QStringLiteral("Drucken"), m_zeilen);
        s.Check("CBListSave", QStringLiteral("Einstellungen für Listendruck speichern."), o.SaveListSettings);
        s.Check("CBCloseListBeforePrint", QStringLiteral("Listen-Setup-Dialog vor dem Drucken schließen."), o.CloseListBeforePrint);
        s.Check("CBUpperFullName", QStringLiteral("GROSSSCHREIBUNG des Nachnamens bei Standardlisten."), o.UpperFullName);
        s.Check("CBETKSave", QStringLiteral("Einstellungen für Etikettendruck speichern."), o.SaveETKSettings);
        s.Check("CBETKAuto", QStringLiteral("Schriftgröße automatisch anpassen."), o.ETKFontAutoSize);
        s.Check("CBCloseETKBeforePrint", QStringLiteral("Etiketten-Setup-Dialog vor dem Drucken schließen."),
                o.CloseETKBeforePrint);
        s.Check("CBENVSave", QStringLiteral("Einstellungen für Umschlagdruck speichern."), o.SaveENVSettings);
        s.Check("CBENVAuto", QStringLiteral("Schriftgröße automatisch anpassen."), o.ENVFontAutoSize);
        s.Check("CBCloseENVBeforePrint", QStringLiteral("Umschlag-Setup-Dialog vor dem Drucken schließen."),
                o.CloseENVBeforePrint);
    }
    {
        Seite s(PageControl1, QStringLiteral("Ereignisausgabe"), m_zeilen);
        s.Check("ChBoxUseTagFett", QStringLiteral("Ereignisse mit Fettschrift hervorheben."), ea.UseTagFett);
        s.Check("CHBoxUseTagColor", QStringLiteral("Ereignisse farblich hervorheben."), ea.UseTagColor);
        s.Farbe("PanelCurTagColor", "SPTagColor", "SPTagStandard", QStringLiteral("Schriftfarbe:"), ea.TagColor, 255);
        s.Check("ChBoxUseJubilaeumFett", QStringLiteral("Ereignisse mit Fettschrift hervorheben."), ea.UseJubilaeumFett);
        s.Check("ChBoxUseJubilaeumColor", QStringLiteral("Ereignisse farblich hervorheben."), ea.UseJubilaeumColor);
        s.Farbe("PanelJubilaeumColor", "SPJubilaeumColor", "SPJubilaeumStandard", QStringLiteral("Schriftfarbe:"),
                ea.JubilaeumColor, 128);
        s.Check("ChBoxPlatzhalter",
                QStringLiteral("Leere Feldinhalte in den Texten der Ereignisausgabe durch  \"<?>\"  ersetzen."),
                ea.UsePlatzhalter);
        s.Check("ChBoxEreignisLinks",
                QStringLiteral("E-Mail-/Internetadressen in der Ereignisausgabe als Hyperlink kennzeichnen."),
                ea.SetEreignisLinks);
        s.Check("CBFlinkfass",
                QStringLiteral("Flinkfass!-Funktion zum direkten Öffnen der Datensätze aus der Gesamtübersicht aktivieren."),
                ea.Flinkfass);
        s.Check("CBOldStrikeOut", QStringLiteral("Abgelaufene Ereignisse als ausgestrichen markieren."), ea.OldStrikeOut);
    }
    {
        Seite s(PageControl1, QStringLiteral("Erinnerungsfunktion"), m_zeilen);
        s.Check("CBReminder", QStringLiteral("Erinnerungsfunktion für Jahrestage verwenden."), o.UseReminder);
        s.Spin("SPEditReminder", QStringLiteral("Erinnerungszeit in min   (1..200)"), o.ReminderTime, 1, 200);
        s.Radio("RGReminderAusgabe", QStringLiteral(" Ausgabe als...  "),
                {QStringLiteral("Benachrichtigungsfenster"), QStringLiteral("Pinnovista")}, o.ReminderAusgabe);
        s.Check("CBUseWave", QStringLiteral("Zusätzliche Soundausgabe verwenden."), o.UseWave);
        // Builds the same block twice, once for each sound setting. A tuple holds the address of
        // the setting, then the object names of the edit field, the file button and the play
        // button.
        for (auto [feld, name, knopf, test] :
             {std::tuple{&o.WaveFile, "EditWave", "SPWave", "SPTestWave"},
              std::tuple{&o.WaveFileStart, "EditWaveStart", "SPWaveStart", "SPTaetWaveStart"}}) {
            // The second sound has its own switch, placed between the two blocks; the switch of
            // the first stands above the loop.
            if (feld == &o.WaveFileStart)
                s.Check("CBUseWaveStart",
                        QStringLiteral("Soundausgabe für Ereignisse des aktuellen Tages bei jedem Programmstart verwenden."),
                        o.UseWaveStart);
            QLineEdit* e = s.Text(name, QStringLiteral("Dateiname:"), *feld);
            auto* wahl = new QPushButton(QStringLiteral(". . ."), s.Widget());
            wahl->setObjectName(QLatin1String(knopf));
            auto* spielen = new QPushButton(QStringLiteral("Wiedergeben"), s.Widget());
            spielen->setObjectName(QLatin1String(test));
            auto* h = new QHBoxLayout;
            h->addWidget(wahl);
            h->addWidget(spielen);
            h->addStretch();
            s.Layout()->addLayout(h);
            connect(wahl, &QPushButton::clicked, this, [this, e] {
                // Opens the file dialog in the folder of the present file: C:/Sounds/a.wav gives
                // C:/Sounds. The empty field is handled apart because absolutePath would turn it
                // into the current directory.
                const QString ordner = e->text().isEmpty() ? QString() : QFileInfo(e->text()).absolutePath();
                const QString datei = ui::dialogs().openFileName(this, QStringLiteral("Sounddatei"), ordner,
                                                                 QStringLiteral("Wave-Dateien (*.wav)"));
                if (!datei.isEmpty())
                    e->setText(datei);
            });
            // Plays what the field holds now, so a sound can be tried before OK.
            connect(spielen, &QPushButton::clicked, this, [e] { win::PlaySoundFile(e->text()); });
        }
    }
    {
        Seite s(PageControl1, QStringLiteral("Info-Panel"), m_zeilen);
        s.Radio("RGInfoPanelAnordnung", QStringLiteral(" Anordnung - Info-Panel  "),
                {QStringLiteral("Linksseitig"), QStringLiteral("Rechtsseitig")}, o.InfoPanelAnordnung);
        s.Check("CBKalender", QStringLiteral("Kalender"), o.InfoPanelKalender);
        s.Check("CBSchalterfeld", QStringLiteral("Schalterfeld"), o.InfoPanelButton);
        s.Check("CBListenfeld", QStringLiteral("Namensliste"), o.InfoPanelListe);
        // Hidden but still a row: the setting is loaded and stored like the others, so OK carries
        // its state through.
        s.Check("CBHyperlinkNamensliste", QStringLiteral("Namensliste mit Hyperlink-Formatierung ausgeben"),
                o.HyperlinkNamensListe)
            ->setVisible(false);
        // A global outside Optionen, so TKopie needs a separate field for it, as it does for
        // LocalIni, IniPath and NetDir.
        s.Check("CBInfoPanelVisible", QStringLiteral("Info-Panel auf der Seite GESAMTÜBERSICHT anzeigen."), InfoPanelVisible);
        s.Layout()->addWidget(new QLabel(QStringLiteral(" Beim Filtern in der Namensliste folgende Felder berücksichtigen  "),
                                         s.Widget()));
        s.Check("CBFilterNachname", QStringLiteral("Nachname"), o.InfoPanelFilterNachname);
        s.Check("CBFilterVorname", QStringLiteral("Vorname"), o.InfoPanelFilterVorname);
        s.Check("CBFilterFirma", QStringLiteral("Firma"), o.InfoPanelFilterFirma);
    }
    {
        Seite s(PageControl1, QStringLiteral("Programmstart"), m_zeilen);
        s.Radio("RGStartseite", QStringLiteral(" Startseite bei Programmstart  "),
                {QStringLiteral("&Gesamtübersicht"), QStringLiteral("&Detailübersicht"), QStringLiteral("&Datenverwaltung")},
                o.Startseite);
        s.Radio("RGAnzeige", QStringLiteral(" Start-Programmansicht  "),
                {QStringLiteral("Mirvelo bei jedem Start auf dem Desktop anzeigen."),
                 QStringLiteral("Nur anzeigen bei Ereignissen am akt. Tag und in der Mehr-Tage-Vorausschau  (ansonsten "
                                "minimiert)."),
                 QStringLiteral("Nur anzeigen bei Ereignissen am akt. Tag  (ansonsten minimiert).")},
                KRStart.StartAnsicht);
        s.Radio("RGSortierung", QStringLiteral(" Start-Sortierung  "),
                {QStringLiteral("Immer mit Eingabereihenfolge starten."),
                 QStringLiteral("Mit zuletzt verwendeter Sortierung starten.")},
                Sortierung.StartSortierung);
        // Kept for the settings file; this engine needs no control folder.
        s.Radio("RGNetDir", QStringLiteral(" Netzwerkkontrolldatei erstellen im...  "),
                {QStringLiteral("Standardordner der BDE-Verwaltung."),
                 QStringLiteral("Datenbankordner   (Notwendig für Mehrbenutzerzugriff).")},
                NetDir);
    }
    {
        Seite s(PageControl1, QStringLiteral("Suchen"), m_zeilen);
        QLineEdit* j = s.Text("EditJubilaeum",
                              QStringLiteral("Nach folgenden Jubiläumsjahren suchen  (Benutzerdefinierte Vorgabe für "
                                             "Suchassistent):"),
                              o.JJahre);
        // Lets the user type digits and semicolons, such as 25;50;75, but no commas or blanks. An
        // empty field is valid too. The validator checks typing, not the text set by the loader.
        j->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9;]*")), j));
        s.Check("CBVolltextsuche", QStringLiteral("Volltextsuche beim Start immmer anzeigen."), o.ShowVTSAlways);
        s.Check("CBDropDown",
                QStringLiteral("A&uswahlfelder zum Suchen, Ersetzen und Filtern beim Fokuswechsel automatisch aufklappen."),
                o.CBDropDown);
        s.Check("CBAutoOpenSUS",
                QStringLiteral("Zuletzt durchgeführte Suchabfrage im Suchassistenten beim nächsten Programmstart "
                               "automatisch laden."),
                o.AutoOpenSUS);
    }
    auto* k = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BBOk"));
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("BBCancel"));
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe..."), this);
    hilfe->setObjectName(QStringLiteral("BBHelp"));
    k->addStretch();
    k->addWidget(ok);
    k->addWidget(abbrechen);
    k->addWidget(hilfe);
    haupt->addLayout(k);
    // OK does not go straight to accept(), because BBOkClick may keep the dialog open. Cancel can
    // call reject() directly, since done() does the restoring.
    connect(ok, &QPushButton::clicked, this, &TOptionF::BBOkClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { ShowHelpContext(kHilfe); });
    // Connected after the pages are added, so building them does not trigger it; FormShow makes
    // the first call.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TOptionF::PageControl1Change);
    resize(900, 560);
    // Comes last because the loaders and the lookups by object name need the finished controls.
    FormShow();
}

// Defaulted here and not in the class, because destroying the unique_ptr needs the complete type
// TKopie, which is defined above.
TOptionF::~TOptionF() = default;

// index is the tab position in the order of the constructor's blocks: 0 is "Allgemein", 2 is
// "Beenden".
void TOptionF::SelectPage(int index) { PageControl1->setCurrentIndex(index); }

// Colours the tabs afresh at showing, with the current page and the palette the tab bar has by
// then.
void TOptionF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PageControl1Change();
}

// Loads the controls from the globals, then brings the dependent parts into line. The explicit
// calls are needed because setChecked does not emit clicked, so loading a radio button does not
// run RGIniKonfigurationClick by itself.
void TOptionF::FormShow()
{
    for (const TZeile& z : m_zeilen)
        z.Laden();
    RGIniKonfigurationClick();
    PageControl1Change();
}

// Goes through the whole bar, so the tab that was current before gets its normal colour back. The
// bold flag of the local font just carries the decision: with the highlight on and page 2 current,
// tab 2 turns dark red and the others take the palette's text colour. With the highlight off, no
// tab is marked.
void TOptionF::PageControl1Change()
{
    QTabBar* bar = PageControl1->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        QFont f = bar->font();
        f.setBold(Optionen.HighlightedTab && i == PageControl1->currentIndex());
        bar->setTabTextColor(i, f.bold() ? QColor(0x80, 0, 0) : bar->palette().color(QPalette::WindowText));
    }
}

void TOptionF::RGIniKonfigurationClick()
{
    // The pointers from findChild are used without a test, so the names here must match those that
    // Radio and the constructor assign.
    auto* programm = findChild<QRadioButton*>(QStringLiteral("RGIniKonfiguration_1"));
    // isVisible() keeps the message away while the constructor loads the settings; a stored
    // program folder is then left as it is. Once the dialog is shown, a user without administrator
    // rights gets the hint and is moved to the database folder.
    if (programm->isChecked() && !win::IsAdministrator() && isVisible()) {
        ui::MessageDlg(QStringLiteral("Da Sie über keine Adminrechte verfügen, sollten Sie als Speicherort für\rdie "
                                      "Konfigurationsdateien entweder den \"Datenbankordner\" oder die Auswahl\r"
                                      "Benutzerdefiniert und einen Ordner in den \"Eigenen Dateien\" wählen."),
                       ui::MsgKind::Information, ui::BtnOk);
        findChild<QRadioButton*>(QStringLiteral("RGIniKonfiguration_2"))->setChecked(true);
    }
    // Read after the possible switch above, so the folder button and the path field follow the
    // final choice. They are enabled for the user's own folder alone.
    const bool eigen = findChild<QRadioButton*>(QStringLiteral("RGIniKonfiguration_3"))->isChecked();
    findChild<QPushButton*>(QStringLiteral("SPIniKonfig"))->setEnabled(eigen);
    EditIni->setEnabled(eigen);
}

void TOptionF::SPIniKonfigClick()
{
    // An empty result means no folder was picked, and nothing changes. A chosen folder goes into
    // the global at once, and done() takes it back on Cancel. The edit field has to follow, or the
    // storer would overwrite IniPath with the old text on OK.
    const QString ordner = ui::dialogs().existingFolder(this, QStringLiteral(" Konfigurationsdateien speichern in..."), IniPath);
    if (!ordner.isEmpty()) {
        IniPath = ordner;
        EditIni->setText(ordner);
    }
}

// Reached with Ctrl+F10. This value has no row on the pages and is written out right after the
// input, independent of OK and Cancel.
void TOptionF::ETKPosLeadAbfrage()
{
    const auto antwort = ui::dialogs().inputText(this, QStringLiteral("Führende Leerzeichen für Etikettendruck"),
                                                 QStringLiteral("Anzahl der Leerzeichen (0..10):"),
                                                 QString::number(ETKPos.Lead));
    // No value means the input was cancelled; a confirmed empty text goes on and counts as
    // invalid.
    if (!antwort)
        return;
    bool ok = false;
    // Blanks around the number are allowed: " 12 " is read as 12 and then cut to 10, and -3
    // becomes 0. Text such as "abc" sets 0 and brings the message.
    const int wert = antwort->trimmed().toInt(&ok);
    if (!ok) {
        ETKPos.Lead = 0;
        ui::MessageDlg(QStringLiteral("Eingabe \"%1\" nicht gültig").arg(*antwort), ui::MsgKind::Information, ui::BtnOk);
    } else {
        ETKPos.Lead = std::clamp(wert, 0, 10);
    }
    WriteRegistrySettings();
}

// Stores first and checks afterwards, because the checks read the globals. Each early return
// leaves the dialog open with the new values already in the globals; a later Cancel still restores
// the old ones, as DialogOK has not been set here yet.
void TOptionF::BBOkClick()
{
    for (const TZeile& z : m_zeilen)
        z.Speichern();
    // 3 is the user's own folder, which makes no sense without a path.
    if (LocalIni == 3 && IniPath.isEmpty()) {
        const int r = ui::MessageDlg(
            QStringLiteral("Achtung:\rSie haben den Speicherort für die Konfigurationseinstellungen auf\rBENUTZERDEFINIERT "
                           "gesetzt, jedoch keinen Ordner vorgegeben.\rUm diese Einstellung zu verwenden, muß jedoch ein "
                           "Ordner\rzugewiesen werden.\r\rMöchten Sie jetzt einen Ordner zuweisen?\rWählen Sie NEIN um den "
                           "Systemordner zu verwenden."),
            ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
        if (r == ui::mrCancel)
            return;
        if (r == ui::mrYes) {
            // Yes brings up the page "Beenden" and the folder dialog, then stops. The user has to
            // press OK again, which runs the checks anew with the chosen folder.
            PageControl1->setCurrentIndex(2);
            SPIniKonfigClick();
            return;
        }
        // No falls back to the system folder, position 0 of the group. The radio button is not
        // moved, so if the next question keeps the dialog open, the following OK stores 3 again
        // and asks once more.
        LocalIni = 0;
    }
    // Asks when the program would close before the first reminder: 10 minutes to close and 30 to
    // remind bring the question, 30 and 30 do not. The message stands last in the && chain, so it
    // appears when the three conditions before it hold. No and Cancel both return to the dialog.
    if (KRStart.UseAutoClose == 1 && Optionen.UseReminder && KRStart.CloseTime < Optionen.ReminderTime
        && ui::MessageDlg(QStringLiteral("Sie haben sowohl die automatische Beendigung als auch die Erinnerungsfunktion "
                                         "aktiviert.\rDie Zeit zum automaischen Beenden ist jedoch kürzer als die Zeit der "
                                         "Erinnerungsfunktion.\rDie Erinnerungsfunktion wird deshalb nie aufgerufen.\r\r "
                                         "Möchten Sie die Einstellungen trotzdem übernehmen?"),
                          ui::MsgKind::Information, ui::BtnYes | ui::BtnNo | ui::BtnCancel)
               != ui::mrYes)
        return;
    // Must be set before accept(), which runs done(); without the flag done() would undo what was
    // just confirmed.
    Optionen.DialogOK = true;
    // Saved at once, so a crash later loses nothing of what was confirmed.
    if (Optionen.SaveSettings)
        (void)WriteKR1Cfg();
    // Runs whether or not SaveSettings is set; that option governs WriteKR1Cfg alone.
    WriteRegistrySettings();
    accept();
}

// accept() and reject() both end here, and so do Esc and the window's close button, which QDialog
// turns into reject(). That makes it the one place for the restoring. The test reads the flag and
// not result, so DialogOK has to be false when the dialog opens.
void TOptionF::done(int result)
{
    if (!Optionen.DialogOK) {
        const int lead = ETKPos.Lead; // set at once by Ctrl+F10, not part of Cancel
        m_kopie->Zurueck();
        ETKPos.Lead = lead;
    }
    // Called after the restoring, because it hides the dialog and emits finished; whoever reacts
    // to that already finds the old settings.
    QDialog::done(result);
}

// F1 and Ctrl+F10 are consumed here. Other keys must reach QDialog, which presses the default
// button on Enter and rejects on Esc.
void TOptionF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(kHilfe);
        return;
    }
    if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ControlModifier)) {
        ETKPosLeadAbfrage();
        return;
    }
    QDialog::keyPressEvent(event);
}
