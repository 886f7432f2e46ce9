#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

#include "core/Globals.h"
#include "platform/db/Query.h"

// The further databases of the whole overview: up to five data folders
// (MDBA[1..5]) whose anniversaries, appointments, notes and tasks are
// listed beside the own ones, each line carrying the slot number. Every
// folder is read through its own database connection; nothing is written
// there. The lines are made by the overview engine (KRDetail).
class TKRMultiDBA : public QObject {
    Q_OBJECT
public:
    explicit TKRMultiDBA(QObject* parent = nullptr);
    ~TKRMultiDBA() override;

    // The folder of slot n when it takes part: not empty, and not the own
    // data folder (compared as canonical paths, whatever the case of a
    // letter or a trailing separator); else empty.
    static QString Ordner(int n);

    void CloseMDBAEreignisViews();
    void CloseMDBATerminViews();
    void CloseMDBANoteViews();
    void CloseMDBATaskViews();

    void CollectMDBAEreignisse();
    void CollectMDBATermine();
    void CollectMDBANotizen();
    void CollectMDBAAufgaben();

    void LoadMDBAEreignistexte(int n, const QString& ordner);
    bool BuildMDBAEreignisVorschau(const QString& ordner);
    bool BuildMDBATerminVorschau(const QString& ordner, int n);
    bool BuildMDBANoteVorschau(const QString& ordner, int n);
    bool BuildMDBATaskVorschau(const QString& ordner, int n);

    // The counts of the reference day and the look-ahead over the further
    // databases read by the last collectors (each slot once per build).
    int AnzahlHeute() const { return m_heute; }
    int AnzahlVorschau() const { return m_vorschau; }
    // Starts a build: the counts start again from 0.
    void NeuerDurchlauf();

    // The event queries of kind art: 0 R, 1 H, 2 V.
    db::Query& Abfrage(int art, int ansicht) { return m_queries[art][ansicht]; }
    db::Query QTR, QTH, QTV;
    db::Query QNoteR, QNoteH, QNoteV;
    db::Query QTaskAll_1_MDBA, QTaskAll_2_MDBA;

private:
    struct TVorschauArt;
    void CollectMDBAVorschau(const TVorschauArt& art);
    void CloseAll();
    bool TabelleDa(const QString& ordner, const QString& datei);
    // Opens a further folder's views of one table; false (and a log line) if the table is missing or fails to open.
    bool OeffneVorschau(const QString& ordner, const QString& datei, const std::function<void()>& oeffnen);
    void Gezaehlt(int n, int art, int heute, int vorschau);

    std::array<std::array<db::Query, 3>, kDatumsArten> m_queries;
    int m_heute = 0;
    int m_vorschau = 0;
    // Per slot and source (kinds 0..7, appointments 8, notes 9) the counts
    // taken in this build, so a slot read twice is counted once.
    std::array<std::array<bool, 10>, kMDBAAnzahl + 1> m_gezaehlt{};
};

extern QPointer<TKRMultiDBA> KRMultiDBA;

// Whether two data-folder texts name the same folder: compared as canonical
// paths, file names being found whatever their case (as on Windows), so a
// letter's case, a trailing separator or a "." part do not count.
bool GleicherOrdner(const QString& a, const QString& b);
