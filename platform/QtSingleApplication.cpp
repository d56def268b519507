#include "QtSingleApplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#include <unistd.h>

namespace {

QString idHash(const QString &id)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString applicationPathFromArgv(char **argv)
{
    // QCoreApplication::applicationFilePath() needs the object; /proc gives the same.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty())
        return exe;
    return argv && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath()
                           : QString();
}

} // namespace

QtSingleApplication::QtSingleApplication(int &argc, char **argv, bool GUIenabled)
    : QApplication(argc, argv, GUIenabled)
{
    start(QStringLiteral("%1-%2").arg(applicationPathFromArgv(argv)).arg(getuid()));
}

QtSingleApplication::QtSingleApplication(const QString &id, int &argc, char **argv)
    : QApplication(argc, argv)
{
    start(id);
}

QtSingleApplication::~QtSingleApplication()
{
    if (m_server)
        m_server->close();
    delete m_lock;
}

QString QtSingleApplication::defaultId()
{
    return QStringLiteral("%1-%2").arg(applicationPathFromArgv(nullptr)).arg(getuid());
}

QString QtSingleApplication::lockFilePath(const QString &id)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/qtsingleapp-") + idHash(id) + QStringLiteral(".lock");
}

QString QtSingleApplication::serverName(const QString &id)
{
    return QStringLiteral("qtsingleapp-%1-%2").arg(idHash(id)).arg(getuid());
}

void QtSingleApplication::start(const QString &id)
{
    m_id = id;
    m_lock = new QLockFile(lockFilePath(id));
    // A lock left by a killed instance is taken over (QLockFile checks the pid).
    m_lock->setStaleLockTime(0);
    m_primary = m_lock->tryLock(0);
    if (!m_primary)
        return;

    const QString name = serverName(id);
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(name))
        connect(m_server, &QLocalServer::newConnection, this, &QtSingleApplication::readConnection);
}

bool QtSingleApplication::sendMessage(const QString &message, int timeout)
{
    if (m_primary)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName(m_id));
    if (!socket.waitForConnected(timeout))
        return false;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << message;
    socket.write(payload);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    // The receiver answers with one byte once it has read the message.
    return socket.waitForReadyRead(timeout) && socket.read(1) == QByteArray("1");
}

void QtSingleApplication::readConnection()
{
    QLocalSocket *socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
        QDataStream in(socket);
        in.startTransaction();
        QString message;
        in >> message;
        if (!in.commitTransaction())
            return;
        socket->write("1");
        socket->flush();
        emit messageReceived(message);
        if (m_activateOnMessage)
            activateWindow();
    });
}

void QtSingleApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_window = window;
    m_activateOnMessage = activateOnMessage;
}

QWidget *QtSingleApplication::activationWindow() const
{
    return m_window;
}

void QtSingleApplication::activateWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
