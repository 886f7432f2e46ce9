#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

#include "core/DetailHost.h"

class QAction;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QTextDocument;
class QTimer;
class QToolButton;
class TKR1F;
class TKRDetail;
class TKRDB;
namespace ui {
class DataSetModel;
}

// The controls of the main window that the overview pages use.
struct TUebersichtControls {
    QTabWidget* PageControl1 = nullptr;
    QTextBrowser* RichEditUebersicht = nullptr;
    QWidget* TabDetail = nullptr;
    QWidget* TaskPanel = nullptr;
    QLabel* TaskTitel = nullptr;
    QSplitter* TaskSplitter = nullptr;
    QWidget* InfoPanel = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QLabel* Panel29 = nullptr;
    QListWidget* ListBoxNamen = nullptr;
};

// The start page ("Übersicht"), the detail page and the info and task
// panels of the main window: the overview commands, the links of the
// overview text and task list, search, saving and printing of the pages,
// the detail grids, the calendar and the name list. The overview engine
// writes the pages; this is its host.
class TUebersichtSeite : public QObject, public IDetailHost {
    Q_OBJECT
public:
    TUebersichtSeite(TKR1F& main, const TUebersichtControls& controls);
    ~TUebersichtSeite() override;

    // Shows the engine's documents and binds the detail grids.
    void AttachDetail(TKRDetail& detail);
    void DetachDetail();
    // The name list over the address module's name query.
    void AttachNamen(TKRDB& krdb);
    // The first overview after start.
    void StartUebersicht();

    // ---- Overview commands
    void miEreignisse1Click();
    void miAktuelleTermine1Click();
    void miAktuelleNotizen1Click();
    void pmiFeiertage1Click();
    void miGesamtTermineBevorstehendClick();
    void miGesamtTermineEingetragenClick();
    void miFeiertagsuebersicht1Click(int jahr);
    // The dialog commands: each asks first and builds only when confirmed.
    void miFeiertagsuebersichtDialogClick();
    void miTerminGesamtUebersichtErstellenClick();
    void miNamenstagsregister1Click();
    void miNamenstagsuebersicht1Click();
    void miEreignisseErstellen1Click();
    void miJahrestag1Click();
    void miMultiDBAbfrage1Click();
    QString GetZeitraumText() const;

    // ---- Links, search, save and print
    // A click (button Qt::LeftButton or another) or hover at a character
    // position of the overview text or the task list.
    void RichEditUebersichtMouseUp(int position, Qt::MouseButton button);
    void RichEditUebersichtMouseMove(int position);
    void RichEditTaskMouseUp(int position, Qt::MouseButton button);
    void RichEditTaskMouseMove(int position);
    void miInGesamtUebersichtSuchen1Click();
    void FindDialog1Find(const QString& text, bool matchCase, bool wholeWord);
    // The next match of the last search.
    void Weitersuchen();
    void miSpeichernunter1Click();
    void miGesamtbericht1Click();
    void miAufgabenliste1Click();
    // Tests print into this PDF file instead of a printer.
    QString PdfZiel;

    // ---- Detail page
    void SPDetail0Click(int index);
    void CBMonatChange();
    void CBJahrChange();
    // Down/Right on December and Up/Left on January move into the next or
    // previous year; true when the key was handled.
    bool CBMonatKeyDown(int key);
    void DBDGrid1DblClick(int grid);
    // The detail grid (0..2) that has the window's focus while the detail
    // page is shown; -1 for none.
    int DetailGridMitFokus() const;
    void SetDetailButtonCaptions();
    void SetDetailButtonWidths();
    void SetDetailGridColumnWidths();
    void SetDetailDatasets();
    void SetDetailGridHints();

    // ---- Info panel
    void pmiErstelleUebersicht1Click();
    void pmiErstelleTermine1Click();
    void pmiGehezuHeute1Click();
    void EditInfoListeKeyUp();
    void TimerInfoListeTimer();
    void DBGrid2MouseUp(Qt::MouseButton button);
    QTimer* TimerInfoListe = nullptr;
    // The rich-text name list (source of the name-list print): one line
    // " «name»" per line of Listen.NamensListeAnzeige, a sorted copy of
    // NamensListe.
    void FillNamenslisteText();
    // Marks the rich-text name list out of date (the list was reloaded).
    void NamenslisteNeu();
    void RichEditListeMouseUp(int position, Qt::MouseButton button);
    // The name under the mouse as the status-bar hint "Open:  name".
    void RichEditListeMouseMove(int position);
    QTextBrowser* RichEditListe = nullptr;

    // ---- Star signs: edits the table and recomputes every address's key.
    void miSternzeichenbearbeiten1Click();

    // ---- Info panel arrangement, pop-up menus and the overview's look
    // Shows the panel's parts and side as the options say.
    void ArrangeInfoPanel();
    void SPInfoRightClick();
    void SPInfoLeftClick();
    void pmiOptionenClick();
    void pmiAusgabeoptionen1Click();
    void pmiEreignisschriftart1Click();
    void miEreignistextebearbeiten1Click();
    void miNamensliste1Click();
    void pmiListeKopieren1Click();
    void pmiTaskKopieren1Click();
    void Panel23DblClick();
    // Each menu takes its captions and states when it opens.
    void PMUebersichtPopup();
    void PMTaskPopup();
    void PMNamenslistePopup();
    void PMEreignisPopup();
    void PMTerminePopup();
    void PMDruckenPopup();
    void PMDBDGridPopup(int grid);
    // The hints of the two overview tool buttons, with the report period.
    void SetVorausschauHints();
    // Caption of the overview print item for the kind of the page shown.
    static QString DruckCaption(int uebersichtTyp, const QString& zeitraum);
    QMenu* PMUebersicht = nullptr;
    QMenu* PMTask = nullptr;
    QMenu* PMNamensliste = nullptr;
    QMenu* PMEreignis = nullptr;
    QMenu* PMTermine = nullptr;
    QMenu* PMDrucken = nullptr;
    std::array<QMenu*, 3> PMDBDGrid{};

    // ---- Task panel
    void SPTaskMinimizeClick();
    void SPTaskMaximizeClick();
    void SPTaskTileClick();
    void SPTaskCloseClick();

    // ---- IDetailHost
    void SetGALabels() override;
    void SetEMailRec() override;
    int FindDetailButton() override;
    void SetDetailCaptions(const QString& g1, const QString& g2, const QString& g3, const QString& labelJahr) override;
    void SetDetailMonat(int monat) override;
    void SetDetailJahre(const QStringList& jahre, int index) override;
    int DetailMonat() const override;
    int DetailMonatJahr() const override;
    void SetNaechsterTitel(const QString& titel) override;
    void SetMonatGridAlwaysShowSelection(bool on) override;
    bool ErrorLogged() const override;
    bool UebersichtSeiteAktiv() const override;
    bool IsShown() const override;
    void SetUebersichtBereit(bool aufgaben, bool bereit, bool fokus) override;
    void SetUebersichtErsteSeite(bool fokus) override;
    void UebersichtVollstaendig() override;
    void SetAufgabenTitel(const QString& caption, bool rot) override;

    QTextBrowser* RichEditTask = nullptr;
    QString LetzterHinweis; // the hint of the last hover

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDetailSeite();
    void BuildInfoPanel();
    void BuildInfoKopf();
    void BuildPopups();
    void BuildWerkzeuge();
    // The rich-text name list is written when something needs it (print,
    // copy, a click): with a million names it would hold up every start.
    void NamenslisteBereit();
    // The name query's rows changed: the grid, or the empty list's note.
    void NamenslisteGeaendert();
    bool m_namenslisteVeraltet = true;
    // Build frame of the overview commands: cursor, page 0, status bar.
    void Baue(const std::function<void()>& schritte, bool fehlerLoeschen = true);
    // A page that is not whole is neither saved nor printed: tells the user
    // (was: "gespeichert", "gedruckt") and gives true.
    bool NichtGanz(const QString& was);
    void LinkKlick(QTextBrowser* edit, bool aufgaben, int position, Qt::MouseButton button);
    void LinkHover(QTextBrowser* edit, int position);
    void Purpur(QTextBrowser* edit, int start, int end);
    void GeheZuAdresse(int nr, bool links);
    // vorher: run once the print dialog was confirmed, before printing.
    void Drucke(QTextDocument& doc, const QString& titel, const std::function<void()>& vorher = {});
    void Kalender(bool termine);
    // Enables and shows an overview text (bereit) or hides it behind the
    // progress window.
    void ZeigeText(QTextBrowser* edit, bool bereit, bool fokus);

    TKR1F& m_main;
    TUebersichtControls m_c;
    QPointer<TKRDetail> m_detail;
    TKRDB* m_krdb = nullptr;
    QTextDocument* m_leer = nullptr;
    std::array<QToolButton*, 8> SPDetail{};
    std::array<QLabel*, 3> GLabel{};
    std::array<QLabel*, 3> GALabel{};
    std::array<QTableView*, 3> DBDGrid{};
    std::array<ui::DataSetModel*, 3> m_gridModels{};
    QComboBox* CBMonat = nullptr;
    QComboBox* CBJahr = nullptr;
    QLabel* LabelJahr = nullptr;
    QWidget* PanelDetail1 = nullptr;
    QLineEdit* EditInfoListe = nullptr;
    QTableView* DBGrid2 = nullptr;
    ui::DataSetModel* m_namenModel = nullptr;
    QMenu* PMMonthCalendar = nullptr;
    QString m_suchText;
    bool m_suchCase = false;
    bool m_suchWort = false;
    bool m_wrapSearch = false;
    QString m_naechsterTitel = QStringLiteral("Nächster");
};
