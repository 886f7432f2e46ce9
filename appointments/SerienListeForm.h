#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>

#include "appointments/TerminAusnahmen.h"

class QLabel;
class QListWidget;
class QPushButton;

// The dates the series rule produced, changed one by one before the series
// is taken over. Every change goes straight into the window's list.
class TSerienTerminListF : public QDialog {
    Q_OBJECT
public:
    using Ausnahmetest = std::function<TAusnahmeErgebnis(QDate&)>;
    TSerienTerminListF(QWidget* parent, QStringList& serienTermine, Ausnahmetest test);

    void BBAddClick();
    void BBEditClick();
    void BBDeleteClick();
    void BBDeleteAllClick();
    // Adds the typed date (the input box's text) with the checks of the command.
    void AddDatum(const QString& text);
    void EditDatum(int row, const QString& text);

    bool ListeUebernommen = false;
    QListWidget* ListBox1 = nullptr;

private:
    void rebuild();
    void SetListState();
    QStringList& m_termine;
    Ausnahmetest m_test;
    QLabel* m_panel0 = nullptr;
    QLabel* m_panel1 = nullptr;
    QPushButton* BBEdit = nullptr;
    QPushButton* BBDelete = nullptr;
    QPushButton* BBDeleteAll = nullptr;
};

// The IDs a series would get, each marked free or taken.
class TSerienTerminTIDListF : public QDialog {
    Q_OBJECT
public:
    TSerienTerminTIDListF(QWidget* parent, const QStringList& zeilen);
    QString Zusammenfassung;
};

// The preview's status text for its lines.
QString TIDVorschauZusammenfassung(const QStringList& zeilen);
