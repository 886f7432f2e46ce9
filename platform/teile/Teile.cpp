#include "platform/teile/Teile.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <memory>

namespace teile {

namespace {

struct Arbeit {
    Id id = 0;
    Art art = Art::Liste;
    QPointer<QObject> besitzer;
    bool mitBesitzer = false;
    Teil teil;
    std::function<void()> abgebrochen;
    // Cancelled while its part ran: dropped once the part has ended.
    bool abbrechen = false;
    bool melden = false;

    bool verwaist() const { return mitBesitzer && !besitzer; }
};

std::deque<std::shared_ptr<Arbeit>> g_reihe;
Id g_naechsteId = 0;
Id g_laufend = 0;
int g_halte = 0;
bool g_geplant = false;
int g_letzteArt = -1;
qint64 g_budgetMs = kBudgetMs;

constexpr int kArten = 3;

void treiben();

void planen()
{
    if (g_geplant || g_halte > 0 || g_laufend != 0 || g_reihe.empty() || !QCoreApplication::instance())
        return;
    g_geplant = true;
    QTimer::singleShot(0, QCoreApplication::instance(), treiben);
}

std::shared_ptr<Arbeit> finden(Id id)
{
    const auto it = std::find_if(g_reihe.begin(), g_reihe.end(), [id](const auto& a) { return a->id == id; });
    return it == g_reihe.end() ? nullptr : *it;
}

void entfernen(const std::shared_ptr<Arbeit>& a)
{
    const auto it = std::find(g_reihe.begin(), g_reihe.end(), a);
    if (it != g_reihe.end())
        g_reihe.erase(it);
    // A new round begins with the first kind.
    if (g_reihe.empty())
        g_letzteArt = -1;
}

void melden(const std::shared_ptr<Arbeit>& a)
{
    if (a->abgebrochen && !a->verwaist())
        a->abgebrochen();
}

// One part of a; whether more of it is left (and queued).
bool teilLaufen(const std::shared_ptr<Arbeit>& a, qint64 ms)
{
    if (a->verwaist()) {
        entfernen(a);
        return false;
    }
    bool mehr = false;
    g_laufend = a->id;
    try {
        const Frist frist(ms);
        mehr = a->teil(frist);
    } catch (...) {
        // A part that fails ends its work; the owner reports what it must.
        mehr = false;
    }
    g_laufend = 0;
    if (a->abbrechen) {
        entfernen(a);
        if (a->melden)
            melden(a);
        return false;
    }
    if (!mehr || a->verwaist()) {
        entfernen(a);
        return false;
    }
    return true;
}

// Drops a at once, or, while its part runs, once the part has ended;
// sagen: it is told when its part has ended (not when that part asked).
void abbrechen(const std::shared_ptr<Arbeit>& a, bool sagen)
{
    if (a->abbrechen)
        return;
    a->abbrechen = true;
    if (a->id == g_laufend) {
        a->melden = sagen;
        return;
    }
    entfernen(a);
    melden(a);
}

void treiben()
{
    g_geplant = false;
    if (g_halte > 0 || g_laufend != 0)
        return;
    std::erase_if(g_reihe, [](const auto& a) { return a->verwaist(); });
    // The next kind in turn that has work, its first work.
    std::shared_ptr<Arbeit> dran;
    for (int k = 1; k <= kArten && !dran; ++k) {
        const int art = (g_letzteArt + k) % kArten;
        const auto it = std::find_if(g_reihe.begin(), g_reihe.end(), [art](const auto& a) { return int(a->art) == art; });
        if (it != g_reihe.end()) {
            dran = *it;
            g_letzteArt = art;
        }
    }
    if (dran)
        teilLaufen(dran, g_budgetMs);
    planen();
}

} // namespace

Frist::Frist(qint64 ms) : m_ms(ms)
{
    m_uhr.start();
}

Id Einreihen(QObject* besitzer, Art art, Teil teil, std::function<void()> abgebrochen)
{
    auto a = std::make_shared<Arbeit>();
    a->id = ++g_naechsteId;
    a->art = art;
    a->besitzer = besitzer;
    a->mitBesitzer = besitzer != nullptr;
    a->teil = std::move(teil);
    a->abgebrochen = std::move(abgebrochen);
    g_reihe.push_back(a);
    planen();
    return a->id;
}

bool Offen(Id id)
{
    const std::shared_ptr<Arbeit> a = finden(id);
    return a && !a->abbrechen && !a->verwaist();
}

bool Offen(Art art)
{
    return std::any_of(g_reihe.begin(), g_reihe.end(),
                       [art](const auto& a) { return a->art == art && !a->abbrechen && !a->verwaist(); });
}

bool Vollenden(Id id)
{
    const std::shared_ptr<Arbeit> a = finden(id);
    if (!a || a->abbrechen)
        return true;
    if (g_laufend != 0)
        return false;
    while (teilLaufen(a, -1)) {
    }
    planen();
    return true;
}

void Abbrechen(Id id)
{
    if (const std::shared_ptr<Arbeit> a = finden(id))
        abbrechen(a, false);
}

void AllesAbbrechen()
{
    const std::deque<std::shared_ptr<Arbeit>> alle = g_reihe;
    for (const auto& a : alle)
        abbrechen(a, true);
}

bool ImTeil()
{
    return g_laufend != 0;
}

Halt::Halt()
{
    ++g_halte;
}

Halt::~Halt()
{
    --g_halte;
    planen();
}

void SetBudgetMs(qint64 ms)
{
    g_budgetMs = std::max<qint64>(0, ms);
}

qint64 BudgetMs()
{
    return g_budgetMs;
}

} // namespace teile
