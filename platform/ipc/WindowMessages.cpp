/*
 * Passes small numeric messages between processes over local sockets, with the sender held until
 * the receiver is done. Listener and sender derive the same socket name from a class name; the
 * sender writes one fixed-size frame and blocks until a single "A" byte comes back. The listener
 * runs its handler and emits its signal before writing that byte. Frames carry no header or
 * length, so both programs must agree on the layout.
 */
#include "platform/ipc/WindowMessages.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/win/SpecialFolders.h"

namespace ipc {
namespace {

constexpr int kFrameSize = 3 * 8;

QByteArray encode(const Message& m)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // msg is widened to 64 bits so that the frame is 3 * 8 = 24 bytes. Written as a 32-bit int it
    // would give 20, and the receiver would keep waiting for the rest.
    out << qint64(m.msg) << m.wParam << m.lParam;
    return bytes;
}

Message decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    qint64 msg = 0;
    Message m;
    in >> msg >> m.wParam >> m.lParam;
    m.msg = int(msg);
    return m;
}

} // namespace

QString SocketNameForClass(const QString& className)
{
    // Window class names are found whatever their case, as on Windows.
    // They are short identifiers, but keep the file name safe anyway.
    const QString name = className.toUpper();
    // The hash keeps names apart that look alike once cleaned: "A-B" and "A.B" both become "A_B"
    // below.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() ? c : QChar('_'));
    const QString dir = win::EnsureSpecialFolder(win::Folder::Runtime);
#ifdef Q_OS_WIN
    Q_UNUSED(dir);
    return QStringLiteral("mirvelo-wnd-%1-%2").arg(safe, QString::fromLatin1(hash));
#else
    return QDir(dir).filePath(QStringLiteral("mirvelo-wnd-%1-%2").arg(safe, QString::fromLatin1(hash)));
#endif
}

WindowClassListener::WindowClassListener(QString className, QObject* parent)
    : QObject(parent)
    , m_className(std::move(className))
{
}

WindowClassListener::~WindowClassListener()
{
    if (m_server)
        m_server->close();
}

bool WindowClassListener::listen()
{
    // Must come before the probe, which would otherwise find this very listener and report the
    // name as taken.
    if (isListening())
        return true;
    const QString name = SocketNameForClass(m_className);
    // Probe before removeServer: removing first would take the socket away from a live listener.
    if (FindWindow(m_className, 500))
        return false;
    QLocalServer::removeServer(name); // stale socket of a process that died
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &WindowClassListener::onNewConnection);
    return true;
}

bool WindowClassListener::isListening() const
{
    return m_server && m_server->isListening();
}

void WindowClassListener::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead follows no frame borders. With 30 bytes waiting, one frame is handled and
            // 6 stay buffered for the next signal.
            while (socket->bytesAvailable() >= kFrameSize) {
                const Message m = decode(socket->read(kFrameSize));
                if (m_handler)
                    m_handler(m);
                emit messageReceived(m.msg, m.wParam, m.lParam);
                socket->write("A", 1);
                socket->flush();
            }
        });
    }
}

bool FindWindow(const QString& className, int timeoutMs)
{
    // Connects without sending a frame, so the listener's handler does not run.
    QLocalSocket socket;
    socket.connectToServer(SocketNameForClass(className));
    const bool found = socket.waitForConnected(timeoutMs);
    socket.abort();
    return found;
}

bool SendMessage(const QString& className, const Message& message, int timeoutMs)
{
    // Each of the three waits gets the full timeoutMs. They block without an event loop, so a
    // listener living in the calling thread cannot answer.
    QLocalSocket socket;
    socket.connectToServer(SocketNameForClass(className));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encode(message));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // From here on, false does not prove that the message was not handled, only that no answer
    // came in time.
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    const bool handled = socket.read(1) == "A";
    socket.disconnectFromServer();
    return handled;
}

} // namespace ipc
