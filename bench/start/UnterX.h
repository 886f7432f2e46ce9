#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// The program as the user starts it (its own binary, main()'s path) on a
// virtual X server of its own, watched from outside as a window manager
// watches it: when its main window is mapped, and how long each key and
// _NET_WM_PING sent to it waits for the answer. Qt answers the ping from
// its event loop in the order of the X events, so a ping sent behind a key
// is answered once the key was handled; the longest wait is the longest
// the window did not answer.

namespace unterx {

inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    std::vector<char*> a;
    for (const std::string& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    std::vector<char*> e;
    for (const std::string& s : env)
        e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), e.data()) != 0)
        return -1;
    return pid;
}

// This process's environment with the given entries replaced.
inline std::vector<std::string> Umgebung(const std::vector<std::string>& ersetzt)
{
    std::vector<std::string> env;
    for (char** p = environ; *p; ++p) {
        const std::string s = *p;
        bool weg = false;
        for (const std::string& r : ersetzt)
            weg = weg || s.compare(0, r.find('=') + 1, r, 0, r.find('=') + 1) == 0;
        if (!weg)
            env.push_back(s);
    }
    env.insert(env.end(), ersetzt.begin(), ersetzt.end());
    return env;
}

// Cpu time of a process in ms: all its threads, or its main thread alone.
inline double CpuMs(pid_t pid, bool nurHauptfaden)
{
    double ns = 0;
    const auto lies = [&](const QString& datei) {
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly))
            ns += f.readAll().split(' ').value(0).toDouble();
    };
    if (nurHauptfaden) {
        lies(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    } else {
        for (const QString& t : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            lies(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(t));
    }
    return ns / 1e6;
}

inline bool Beendet(pid_t pid, int timeoutMs)
{
    QElapsedTimer uhr;
    uhr.start();
    do {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        usleep(10000);
    } while (uhr.elapsed() < timeoutMs);
    return false;
}

inline void Beende(pid_t pid)
{
    if (pid <= 0)
        return;
    if (Beendet(pid, 0))
        return;
    kill(pid, SIGTERM);
    if (!Beendet(pid, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

inline QByteArray Titel(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, Atom(c, "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    QByteArray t;
    if (r)
        t = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    free(r);
    return t;
}

// Xvfb on a free display, ended with the object.
class TXServer {
public:
    TXServer() = default;
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    ~TXServer()
    {
        if (m_c)
            xcb_disconnect(m_c);
        Beende(m_pid);
    }

    // False when there is no Xvfb or none would start.
    bool Starte()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int n = 150 + int(getpid() % 200); n < 600; n += 7) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            display = ":" + std::to_string(n);
            m_pid = Spawn({xvfb.toStdString(), display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, Umgebung({}));
            if (m_pid <= 0)
                return false;
            for (int versuch = 0; versuch < 500 && !Beendet(m_pid, 0); ++versuch) {
                xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
                if (!xcb_connection_has_error(c)) {
                    m_c = c;
                    return true;
                }
                xcb_disconnect(c);
                usleep(10000);
            }
            Beende(m_pid);
            m_pid = -1;
        }
        return false;
    }
    xcb_connection_t* Verbindung() const { return m_c; }
    xcb_window_t Wurzel() const { return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root; }
    std::string display;

private:
    pid_t m_pid = -1;
    xcb_connection_t* m_c = nullptr;
};

// What one start showed, in ms from the program's launch.
struct TStart {
    double fenster = 0;     // the main window mapped
    double fensterCpu = 0;  // the program's cpu until then (all threads)
    double bedienbar = 0;   // the first key answered after it
    double bedienbarCpu = 0; // the program's cpu until then
    double laengste = 0;    // the longest wait of a key from the window on
    double laengsteCpu = 0; // the program's cpu within that wait (all threads)
    double laengsteAb = 0;  // when that wait began
    double fertig = 0;      // the start's work done: the main thread quiet
    double fertigCpu = 0;   // the program's cpu until then
    int antworten = 0;      // keys answered
    double ende = 0;        // closed during the start's work: from the close to the process's end
    double endeCpu = 0;     // the program's cpu from the close to its end
};

// The cpu of a process that may have ended (then the last reading).
struct TCpuUhr {
    pid_t pid;
    double zuletzt = 0;
    double operator()()
    {
        const double jetzt = CpuMs(pid, false);
        zuletzt = std::max(zuletzt, jetzt);
        return zuletzt;
    }
};

// Starts the program and watches it until its main thread has been quiet
// for a second (the start's work done), then closes its window as the
// window manager does (WM_DELETE_WINDOW, from this process). With
// imRestSchliessen the close is sent at once after the first key was
// answered, while the start's work goes on, and the time to the process's
// end is measured from here. Empty with the reason when the program ended
// or showed no window, or did not end after the close.
inline std::optional<TStart> StarteProgramm(TXServer& x, const QString& programm, QString& fehler,
                                            bool imRestSchliessen = false)
{
    xcb_connection_t* c = x.Verbindung();
    const xcb_window_t root = x.Wurzel();
    // Qt answers a ping to the root with StructureNotify.
    const uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &maske);
    const xcb_atom_t protokolle = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    const xcb_atom_t schliessen = Atom(c, "WM_DELETE_WINDOW");
    // The shift key: it types nothing and moves nothing (a field that
    // acts on every key's release still sees it, as it would a user's).
    xcb_keycode_t shift = 50;
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int anzahl = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* r =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(anzahl)), nullptr);
        if (r) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
            for (int i = 0; i < anzahl * r->keysyms_per_keycode; ++i)
                if (syms[i] == 0xffe1) { // Shift_L
                    shift = xcb_keycode_t(setup->min_keycode + i / r->keysyms_per_keycode);
                    break;
                }
            free(r);
        }
    }
    xcb_flush(c);

    QElapsedTimer uhr;
    uhr.start();
    const pid_t pid = Spawn({programm.toStdString()},
                            Umgebung({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display, "QT_ACCESSIBILITY=0"}));
    if (pid <= 0) {
        fehler = QStringLiteral("program not started");
        return std::nullopt;
    }
    const auto ms = [&] { return uhr.nsecsElapsed() / 1e6; };
    TStart s;
    xcb_window_t fenster = 0;
    uint32_t nummer = 0;     // of the ping waiting for its answer, 0: none
    uint32_t gefragt = 0;    // pings sent
    double gesendet = 0;     // when it was sent
    double gesendetCpu = 0;  // the main thread's cpu then
    double letzteTaste = -1e9;
    std::deque<std::pair<double, double>> proben; // (time, main thread cpu) every 100 ms
    const auto sende = [&](const void* ereignis) {
        xcb_send_event(c, 0, fenster, XCB_EVENT_MASK_NO_EVENT, static_cast<const char*>(ereignis));
    };
    while (ms() < 120000) {
        if (Beendet(pid, 0)) {
            fehler = QStringLiteral("the program ended during its start");
            return std::nullopt;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const uint8_t art = e->response_type & 0x7f;
            if (art == XCB_MAP_NOTIFY && !fenster) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                // The main window's title names the data folder in brackets
                // (the splash has none).
                if (!m->override_redirect && Titel(c, m->window).contains("[ ")) {
                    fenster = m->window;
                    s.fenster = ms();
                    s.fensterCpu = CpuMs(pid, false);
                }
            } else if (art == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->type == protokolle && m->data.data32[0] == ping && nummer && m->data.data32[1] == nummer) {
                    const double jetzt = ms();
                    const double warte = jetzt - gesendet;
                    if (!s.antworten) {
                        s.bedienbar = jetzt;
                        s.bedienbarCpu = CpuMs(pid, false);
                    }
                    ++s.antworten;
                    if (warte > s.laengste) {
                        s.laengste = warte;
                        s.laengsteCpu = CpuMs(pid, false) - gesendetCpu;
                        s.laengsteAb = gesendet;
                    }
                    nummer = 0;
                }
            }
            free(e);
        }
        if (imRestSchliessen && s.antworten)
            break;
        if (fenster && !nummer) {
            // Every 50 ms a key, then always a ping: each answer is followed
            // by the next question at once.
            if (ms() - letzteTaste >= 50) {
                letzteTaste = ms();
                for (const uint8_t t : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
                    xcb_key_press_event_t k{};
                    k.response_type = t;
                    k.detail = shift;
                    k.root = root;
                    k.event = fenster;
                    k.same_screen = 1;
                    sende(&k);
                }
            }
            nummer = ++gefragt;
            xcb_client_message_event_t p{};
            p.response_type = XCB_CLIENT_MESSAGE;
            p.format = 32;
            p.window = fenster;
            p.type = protokolle;
            p.data.data32[0] = ping;
            p.data.data32[1] = nummer;
            p.data.data32[2] = fenster;
            gesendet = ms();
            gesendetCpu = CpuMs(pid, false);
            sende(&p);
            xcb_flush(c);
        }
        if (fenster && (proben.empty() || ms() - proben.back().first >= 100)) {
            proben.emplace_back(ms(), CpuMs(pid, true));
            // Quiet: under 5 % of the main thread's time over the last
            // second, and no key waiting long.
            while (proben.size() > 11)
                proben.pop_front();
            if (proben.size() == 11 && proben.back().second - proben.front().second < 50 && s.antworten
                && (!nummer || ms() - gesendet < 100)) {
                s.fertig = proben.front().first;
                s.fertigCpu = CpuMs(pid, false);
                break;
            }
        }
        pollfd pf{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&pf, 1, 1);
    }
    if (!s.fertig && !(imRestSchliessen && s.antworten)) {
        fehler = fenster ? QStringLiteral("the program was not quiet within two minutes")
                         : QStringLiteral("no main window within two minutes");
        Beende(pid);
        return std::nullopt;
    }
    TCpuUhr cpu{pid};
    const double cpuVorher = cpu();
    xcb_client_message_event_t z{};
    z.response_type = XCB_CLIENT_MESSAGE;
    z.format = 32;
    z.window = fenster;
    z.type = protokolle;
    z.data.data32[0] = schliessen;
    sende(&z);
    xcb_flush(c);
    const double geschlossen = ms();
    // Polled every millisecond, the cpu read while the process is there.
    bool beendet = false;
    while (!beendet && ms() - geschlossen < 30000) {
        cpu();
        beendet = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!beendet)
            usleep(1000);
    }
    if (!beendet) {
        fehler = QStringLiteral("the program did not end within 30 s of closing its window (the close was lost)");
        Beende(pid);
        return std::nullopt;
    }
    s.ende = ms() - geschlossen;
    s.endeCpu = cpu.zuletzt - cpuVorher;
    return s;
}

} // namespace unterx
