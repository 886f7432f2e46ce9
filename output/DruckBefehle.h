#pragma once

#include <QStringList>

#include <functional>

class QWidget;
class TKRDB;

// The print commands of the address window: labels, envelopes, lists and
// the report designer, each for the current address or every shown one.
// What they need of the window comes in through TDruckFenster, so the
// commands run the same in the program and in tests.
struct TDruckFenster {
    QWidget* owner = nullptr;
    TKRDB* krdb = nullptr;
    std::function<void()> showDataPage;
    // Posts a pending edit of the address list; false when that was refused.
    std::function<bool()> postPending;
    std::function<int()> aktNr;
    std::function<void()> setTBPrinHint;
    int* suchJahr = nullptr;
    int suchJahrFeld = -1;
    int* reportNummer = nullptr; // next new report's number (starts at 1 each run)
};

// "Es wird kein Datensatz zum Ausdrucken angezeigt." when the list is
// empty; true when printing goes on.
bool LeereListeFortfahren(int anzahl);

// The print query: the current record, or the shown list in its order and
// filter, with the given select line. Opened.
void PrintDatenmengeAktuell(TKRDB& krdb, const QString& select, int nr);
void PrintDatenmengeAlle(TKRDB& krdb, const QString& select);

void miETKClick(const TDruckFenster& f, bool serie);  // 41 / 42
void miENVClick(const TDruckFenster& f, bool serie);  // 51 / 52
void miListenClick(const TDruckFenster& f);
void miReportErstellenClick(const TDruckFenster& f);
void miReportBearbeitenClick(const TDruckFenster& f);
void miReportDruckenClick(const TDruckFenster& f, bool alle); // 72 / 71

// The list print with the confirmed list setup.
void PrintListeAusFenster(const TDruckFenster& f);
