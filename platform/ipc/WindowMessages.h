#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// Window messages between programs. A "window class" is a per-user local
// socket named after the class; a message is (number, wParam, lParam).
// Sending waits until the receiver has handled the message, as the
// synchronous send of the desktop did.
namespace ipc {

struct Message {
    int msg = 0;
    qint64 wParam = 0;
    qint64 lParam = 0;
};

// Listens under a class name for as long as it lives.
class WindowClassListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Message&)>;

    explicit WindowClassListener(QString className, QObject* parent = nullptr);
    ~WindowClassListener() override;

    // False when a live listener of another process already holds the name
    // (or the socket cannot be created). A stale socket left by a crashed
    // process is removed and taken over.
    [[nodiscard]] bool listen();
    bool isListening() const;
    QString className() const { return m_className; }

    // Called on the listener's thread for every message, before the sender
    // is released.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

signals:
    void messageReceived(int msg, qint64 wParam, qint64 lParam);

private:
    void onNewConnection();

    QString m_className;
    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};

// The socket path used for a class name (per user, see win::Folder::Runtime).
QString SocketNameForClass(const QString& className);

// True when some process listens under the class name.
bool FindWindow(const QString& className, int timeoutMs = 1000);

// Sends a message and waits until it was handled. False when nobody listens
// or the receiver did not answer within the time-out.
bool SendMessage(const QString& className, const Message& message, int timeoutMs = 10000);

} // namespace ipc
