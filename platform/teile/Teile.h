#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

// Work in parts: long work (the rest of a list's keys, the rest of a page,
// the measuring of a page's paragraphs) runs from the event loop a part at
// a time, so the window answers in between. There is one queue and one time
// budget for all of it; a part never runs inside another part, and nothing
// inside a part processes events, so input and commands always arrive
// between two parts. See docs/work-in-parts.md.
namespace teile {

// Kinds of work: each pass of the event loop runs one part of the next kind
// in turn (within a kind, the work queued first until it is done), so a
// long list does not hold up a page and the reverse.
enum class Art { Liste, Seite, Layout };

// The time a part may take, from its start; a part does at least one step
// of its work however short the time.
class Frist {
public:
    // ms < 0: no limit (the work runs to its end).
    explicit Frist(qint64 ms);
    bool Um() const { return m_ms >= 0 && m_uhr.elapsed() >= m_ms; }
    bool Unbegrenzt() const { return m_ms < 0; }
    qint64 Vergangen() const { return m_uhr.elapsed(); }

private:
    QElapsedTimer m_uhr;
    qint64 m_ms;
};

// One part: does the work for about frist; true while more is left.
using Teil = std::function<bool(const Frist& frist)>;
using Id = quint64;

// Queues work; it runs from the event loop until its part says it is done.
// When besitzer is destroyed the work is dropped without a word (nullptr:
// it lives until done or cancelled). abgebrochen runs when the work is
// cancelled by someone else than its own part (Abbrechen, AllesAbbrechen),
// for a part under way once it has ended.
Id Einreihen(QObject* besitzer, Art art, Teil teil, std::function<void()> abgebrochen = {});

// Whether the work is still queued.
bool Offen(Id id);
// Whether any work of the kind is queued.
bool Offen(Art art);
// Runs the rest of the work now, without a limit (a command that needs all
// of it). False when it could not: a part is under way (a command given
// inside a part runs nothing else).
bool Vollenden(Id id);
// Drops the work (it is told, see Einreihen).
void Abbrechen(Id id);
// Drops every queued work: closing, quitting and a change of the data
// folder, before they do what was asked.
void AllesAbbrechen();
// Whether a part runs at this moment.
bool ImTeil();

// While one is alive no part runs from the event loop (Vollenden still
// runs its work): the program's first paint comes before any part, the
// close question before the rest of a page.
class Halt {
public:
    Halt();
    ~Halt();
    Halt(const Halt&) = delete;
    Halt& operator=(const Halt&) = delete;
};

// The time of one part (milliseconds); 0 runs one step a part (tests).
void SetBudgetMs(qint64 ms);
qint64 BudgetMs();
constexpr qint64 kBudgetMs = 30;

} // namespace teile
