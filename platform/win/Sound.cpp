/*
 * Plays WAV files in the background and passes beeps to an installed handler. PlaySoundFile parses
 * the header on the caller's thread, so an unplayable file is refused at once, then hands path and
 * header to the one Player, which reopens the file and streams it to ALSA on a detached thread.
 * Starting and stopping share a generation counter: a thread plays on while its own number is
 * still the current one. A count of running threads, kept under a mutex, is what WaitForSound and
 * the destructor wait on.
 */
#include "platform/win/Sound.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#ifdef MIRVELO_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace win {
namespace {

struct WavInfo {
    quint16 format = 0; // 1 integer PCM, 3 float
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    qint64 dataOffset = 0;
    qint64 dataSize = 0;
    int frameBytes() const { return channels * bits / 8; }
};

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;

quint16 le16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }

// Reads the chunks of a RIFF WAVE file up to its format and sound data.
std::optional<WavInfo> readWavHeader(QFile& file)
{
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    qint64 pos = 12;
    // Chunks may come in either order: sound data met first is remembered by offset, and the walk
    // goes on until the format is known too.
    while (pos + 8 <= file.size() && (!haveFormat || info.dataSize == 0)) {
        if (!file.seek(pos))
            return std::nullopt;
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return std::nullopt;
        const qint64 size = le32(head.constData() + 4);
        if (head.startsWith("fmt ")) {
            const QByteArray fmt = file.read(qMin<qint64>(size, 40));
            if (fmt.size() < 16)
                return std::nullopt;
            info.format = le16(fmt.constData());
            info.channels = le16(fmt.constData() + 2);
            info.rate = le32(fmt.constData() + 4);
            const quint16 blockAlign = le16(fmt.constData() + 12);
            info.bits = le16(fmt.constData() + 14);
            if (info.format == kExtensible) {
                if (fmt.size() < 40)
                    return std::nullopt;
                info.format = le16(fmt.constData() + 24); // the sub-format GUID starts with the code
            }
            // Samples must be tightly packed, because frameBytes() drives all later arithmetic:
            // 24-bit stereo has to declare 6 bytes a frame, and 24 bits stored in 4-byte slots (8
            // a frame) are refused.
            if (blockAlign != info.frameBytes() || info.bits % 8 != 0)
                return std::nullopt;
            haveFormat = true;
        } else if (head.startsWith("data")) {
            info.dataOffset = pos + 8;
            // A header may claim more data than the file holds, so the size is cut to what is
            // there.
            info.dataSize = qMin(size, file.size() - info.dataOffset);
        }
        // Chunks are padded to an even length that the size field leaves out: size 5 moves on by 8
        // + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    const bool pcm = info.format == kPcm && (info.bits == 8 || info.bits == 16 || info.bits == 24 || info.bits == 32);
    const bool flt = info.format == kFloat && (info.bits == 32 || info.bits == 64);
    // At least one channel and 8 bits also mean frameBytes() is 1 or more, which play() relies on
    // when it divides by it.
    if (!haveFormat || !(pcm || flt) || info.channels < 1 || info.channels > 8 || info.rate < 1000
        || info.rate > 384000 || info.dataSize < info.frameBytes())
        return std::nullopt;
    return info;
}

std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The beep from the player's thread: the handler may touch the GUI, so it
// runs on the main thread.
void beepFromWorker()
{
    // Queued, so the player's thread does not wait for the beep; without an application object the
    // beep is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { Beep(); }, Qt::QueuedConnection);
}

#ifdef MIRVELO_HAVE_ALSA
// ALSA prints every failure to stderr; a missing device is no news here.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// The default case stands for 32 bits, as readWavHeader lets no other integer width through. The
// 24-bit format is the one with three bytes a sample, matching the block-align check there.
snd_pcm_format_t alsaFormat(const WavInfo& info)
{
    if (info.format == kFloat)
        return info.bits == 32 ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_FLOAT64_LE;
    switch (info.bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
    }
}
#endif

// Plays one sound at a time on threads of its own; a new sound (or the end
// of the program) tells the one playing to stop by moving the generation on.
class Player {
public:
    // The detached threads use this object, so it must outlive them. Moving the generation on
    // first keeps the wait from lasting until the sound's natural end.
    ~Player()
    {
        ++m_generation;
        waitIdle();
    }

    void start(const QString& path, const WavInfo& info)
    {
        const quint64 generation = ++m_generation;
        {
            std::lock_guard lock(m_mutex);
            // Counted before the thread exists, so a waitIdle() right after start() cannot see
            // zero and return too early.
            ++m_running;
        }
        std::thread([this, path, info, generation] {
            play(path, info, generation);
            // Notifying under the lock keeps a waiting destructor from finishing while m_idle is
            // still being used here.
            std::lock_guard lock(m_mutex);
            --m_running;
            m_idle.notify_all();
        }).detach();
    }

    void stop() { ++m_generation; }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_running == 0; });
    }

private:
    bool current(quint64 generation) const { return m_generation == generation; }

    void play(const QString& path, const WavInfo& info, quint64 generation)
    {
#ifdef MIRVELO_HAVE_ALSA
        static std::once_flag quiet;
        std::call_once(quiet, [] { snd_lib_error_set_handler(silentAlsa); });

        QByteArray device = qgetenv("MIRVELO_SOUND_DEVICE");
        if (device.isEmpty())
            device = "default";
        snd_pcm_t* raw = nullptr;
        // Non-blocking open: a busy device must not hold the thread (and the program's end).
        if (snd_pcm_open(&raw, device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            beepFromWorker();
            return;
        }
        std::unique_ptr<snd_pcm_t, decltype(&snd_pcm_close)> pcm(raw, &snd_pcm_close);
        // Back to blocking mode, so snd_pcm_writei waits for room in the buffer instead of failing
        // when it is full. The last two parameters allow resampling and ask for a latency of
        // 100000 microseconds.
        if (snd_pcm_nonblock(pcm.get(), 0) < 0
            || snd_pcm_set_params(pcm.get(), alsaFormat(info), SND_PCM_ACCESS_RW_INTERLEAVED, info.channels,
                                  info.rate, 1, 100000) < 0) {
            beepFromWorker();
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(info.dataOffset))
            return;
        const int frameBytes = info.frameBytes();
        // A twentieth of a second per read: 44100 Hz in 16-bit stereo gives 2205 frames, 8820
        // bytes. The generation is checked between such pieces, so a stop is noticed soon.
        const qint64 chunk = qMax<qint64>(1, info.rate / 20) * frameBytes;
        // Drops an incomplete last frame: 1003 bytes at 4 a frame leave 1000.
        qint64 remaining = info.dataSize - info.dataSize % frameBytes;
        while (remaining > 0 && current(generation)) {
            const QByteArray data = file.read(qMin(chunk, remaining));
            if (data.size() < frameBytes)
                break;
            remaining -= data.size();
            const char* p = data.constData();
            snd_pcm_uframes_t frames = snd_pcm_uframes_t(data.size() / frameBytes);
            while (frames > 0 && current(generation)) {
                snd_pcm_sframes_t written = snd_pcm_writei(pcm.get(), p, frames);
                // A successful recovery, as after an underrun, returns 0, so the pointer stays put
                // and the same frames are written again.
                if (written < 0)
                    written = snd_pcm_recover(pcm.get(), int(written), 1);
                if (written < 0)
                    return;
                p += written * frameBytes;
                frames -= snd_pcm_uframes_t(written);
            }
        }
        // A sound that reached its end plays out what ALSA still buffers; a replaced or stopped
        // one discards it.
        if (current(generation))
            snd_pcm_drain(pcm.get());
        else
            snd_pcm_drop(pcm.get());
#else
        Q_UNUSED(path);
        Q_UNUSED(info);
        Q_UNUSED(generation);
        beepFromWorker();
#endif
    }

    std::atomic<quint64> m_generation{0};
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
};

Player& player()
{
    static Player instance;
    return instance;
}

} // namespace

// True means the header was accepted, not that sound is heard: a device that fails to open later
// shows up as a beep.
bool PlaySoundFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<WavInfo> info = readWavHeader(file);
    if (!info)
        return false;
    player().start(path, *info);
    return true;
}

// Returns before the playing thread has noticed; follow it with WaitForSound() where the sound
// must be over.
void StopSound()
{
    player().stop();
}

void WaitForSound()
{
    player().waitIdle();
}

void Beep()
{
    if (beepHandler())
        beepHandler()();
}

void SetBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}

bool HasBeepHandler()
{
    return bool(beepHandler());
}

} // namespace win
