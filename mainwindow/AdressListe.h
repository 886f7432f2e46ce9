#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "mainwindow/AdressGrid.h"

class QAbstractButton;
class QComboBox;
class QTableView;
class QTimer;
class QWidget;
class TKRDB;
namespace db {
class Query;
}
namespace ui {
class DataSetModel;
}

// The address list of the main window: the grid DBGrid1 over KRDB.QMain
// with its sort orders, the search filter bar and the full-text search.
// The main window owns one and forwards its commands here; what the list
// needs of the window comes through the hooks, each with a default that
// works without a window (tests).
//
// The list is narrowed three independent ways: the search filter (a
// dataset filter that survives re-queries), the full-text search (a new
// statement) and the search assistant (also a statement); showing all
// addresses clears all three.
class TAdressListe : public QObject {
    Q_OBJECT
public:
    // Controls of the window; any may be missing (nullptr).
    struct Controls {
        QTableView* DBGrid1 = nullptr;
        QComboBox* CBFeld2 = nullptr;           // filter field (captions)
        QComboBox* CBEdit2 = nullptr;           // filter value
        QAbstractButton* SPFilterSortier = nullptr;
        QAbstractButton* SPFiltern = nullptr;
        QAbstractButton* SPUndoFiltern = nullptr;
        QWidget* PanelVTS = nullptr;
        QComboBox* CBEditVTS = nullptr;
        QAbstractButton* SPStartVTS = nullptr;
        QAbstractButton* SPUndoVTS = nullptr;
        QAbstractButton* SPVTSClose = nullptr;
    };

    struct Hooks {
        // Posts a pending change of QMain (the navigator's guard); false
        // when the post was refused. Default: posts QMain directly.
        std::function<bool()> PostPending;
        // The window's AktNr. Default: a number kept here.
        std::function<int()> AktNr;
        std::function<void(int)> SetAktNr;
        std::function<void()> SetStatusBar;
        std::function<void()> SetUndoArray;
        std::function<void()> ShowDataPage;
        // The sort-definition dialog; true when it closed with OK (it has
        // then written Sortierung.Index and UpSortier).
        std::function<bool()> DefiniereSortierung;
        // Captions of a sort for the grid hint. Default: the field list.
        std::function<QString(const QString&)> IndexToCaption;
        // Index of the page shown (the search bar's focus rules).
        std::function<int()> PageIndex;
        // The search year of the window back to this year.
        std::function<void()> ResetSuchJahr;
    };

    TAdressListe(TKRDB& krdb, ui::DataSetModel& grid, QObject* parent = nullptr);
    ~TAdressListe() override;

    // Takes the controls and connects them (title clicks, filter bar, full-text bar).
    void Attach(const Controls& controls);
    // A label panel of the editor that sorts by its field on a click (with
    // Shift alone: adds or removes the field).
    void RegisterSortPanel(QWidget* panel, const QString& feld);

    Hooks& hooks() { return m_hooks; }
    TAdressGrid& Grid() { return m_grid; }
    db::Query& QMain() const;
    QTimer* TimerSetIndexSpalten() const { return m_timerSetIndexSpalten; }
    QTimer* TimerVTS() const { return m_timerVTS; }

    // ---- Grid (hint, marks)
    void SetGridHint();
    QString GridHint() const { return m_gridHint; }
    void SetGridHintIfShown(); // only while the hint names the sort

    // ---- Sort orders
    void SetSortierung(int Mode, const QString& Fields);
    void TimerSetIndexSpaltenTimer();
    void miDefinieren1Click();
    void miEingabereihenfolge1Click();
    void miBenutzerdefiniert1Click();
    void DBGrid1TitleClick(int column);
    void SetSortierungAusPanel(const QString& feld, bool shift);
    void ShowAllAddresses(int Mode);
    void miInEingabereihenfolge1Click();
    void miAlleBenutzerdefiniert1Click();

    // ---- Search filter bar
    void SetSuchfilter(const QString& Value, const QString& Caption);
    void AufhebenSuchfilter();
    void SetFilterButtons();
    void SetFilterSortierButton();
    void CBFeld2Change();
    void CBEdit2Change();
    void SPFilterSortierClick();
    void SPFilternClick();   // the filter of the two boxes
    bool FilterAktiv() const;

    // ---- Full-text search
    void Volltextsuche(const QString& Text);
    void SetVTSButtons();
    void SetVTSPanel();
    void miVTSAnzeigen1Click();
    void miVTSStarten1Click();
    void miVTSAufheben1Click();
    void CBEditVTSKeyUp();
    void TimerVTSTimer();
    bool VTSAktiv() const { return m_vtsAktiv; }
    void SetVTSAktiv(bool aktiv) { m_vtsAktiv = aktiv; }

    // ---- Search assistant (its result shown here)
    bool SuchassistentAktiv() const { return m_suchassistentAktiv; }
    void SetSuchassistentAktiv(bool aktiv) { m_suchassistentAktiv = aktiv; }
    QString SuchergebnisText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool postPending();
    int aktNr() const;
    void setAktNr(int nr);
    int currentNr() const;
    void statusBar();

    TKRDB& m_krdb;
    TAdressGrid m_grid;
    Controls m_c;
    Hooks m_hooks;
    QTimer* m_timerSetIndexSpalten = nullptr;
    QTimer* m_timerVTS = nullptr;
    QString m_gridHint;
    int m_aktNr = 0;
    bool m_vtsAktiv = false;
    bool m_suchassistentAktiv = false;
    QString m_vtsText;    // the text of the result shown
    QString m_filterFeld; // caption and value of the filter set
    QString m_filterWert;
};
