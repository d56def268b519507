#include "VtTelnetManager.h"

#include "ProcessDefaults.h"

#include <QAtomicPointer>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

namespace {
QAtomicPointer<VtTelnetManager> gInstance;
const int kCommandWait = 10; // ms between the commands of a console macro
} // namespace

VtTelnetManager *VtTelnetManager::instance()
{
    if (VtTelnetManager *manager = gInstance.loadAcquire())
        return manager;
    QMutexLocker locker(&ProcessDefaults::telnetManagerMutex());
    if (!gInstance.loadAcquire())
        gInstance.storeRelease(new VtTelnetManager);
    return gInstance.loadAcquire();
}

VtTelnetManager::VtTelnetManager() : QObject(nullptr)
{}

VtTelnetManager::~VtTelnetManager()
{
    if (mTelnet)
    {
        mTelnet->close();
        delete mTelnet;
    }
}

void VtTelnetManager::initTelnet()
{
    if (mTelnet)
        return;
    mTelnet = new VtTelnet;
    connect(mTelnet, &VtTelnet::message, this, &VtTelnetManager::message);
    connect(mTelnet, &VtTelnet::loginRequired, this, &VtTelnetManager::loginRequired);
    connect(mTelnet, &VtTelnet::loginFailed, this, &VtTelnetManager::loginFailed);
    connect(mTelnet, &VtTelnet::loggedIn, this, &VtTelnetManager::loggedIn);
    // A connection that ended, however, has no console login any more.
    connect(mTelnet, &VtTelnet::loggedOut, this, [this] { mLoggedIn = false; });
    connect(mTelnet, &VtTelnet::loggedOut, this, &VtTelnetManager::loggedOut);
    connect(mTelnet, &VtTelnet::connectionError, this, &VtTelnetManager::connectionError);
}

void VtTelnetManager::connectToHost(const QString &host, quint16 port)
{
    if (mTelnet)
        mTelnet->connectToHost(host, port);
}

void VtTelnetManager::disconnectFromHost()
{
    if (mTelnet && mTelnet->socket())
        mTelnet->socket()->disconnectFromHost();
    mLoggedIn = false;
}

bool VtTelnetManager::isConnected() const
{
    return mTelnet && mTelnet->isConnected();
}

void VtTelnetManager::login(const QString &user, const QString &password)
{
    if (mTelnet)
        mTelnet->login(user, password);
}

void VtTelnetManager::sendClear()
{
    sendData(QStringLiteral("Clear\r\n"));
}

void VtTelnetManager::execMacro(const QString &macro)
{
    sendData(QStringLiteral("Go macro %1\r\n").arg(macro));
}

void VtTelnetManager::sendLine(const QString &line)
{
    if (!mTelnet)
        return;
    mTelnet->sendData(line + QStringLiteral("\r\n"));
    // The waits between commands only mean something when each command has left.
    if (mTelnet->isConnected() && mTelnet->socket())
        mTelnet->socket()->flush();
}

void VtTelnetManager::createMacro(const QString &macro, const QStringList &lines)
{
    sendLine(QStringLiteral("store macro %1").arg(macro));
    QThread::msleep(kCommandWait);
    for (int i = 0; i < lines.size(); ++i)
    {
        // Chained single-argument replacement would substitute markers inside the values.
        sendLine(QStringLiteral("Store macro 1.%1.%2").arg(macro, QString::number(i + 1)));
        QThread::msleep(kCommandWait);
        sendLine(QStringLiteral("Assign macro 1.%1.%2 /cmd=\"%3\"")
                     .arg(macro, QString::number(i + 1), lines.at(i)));
    }
    QThread::msleep(kCommandWait);
    sendLine(
        QStringLiteral("Delete macro 1.%1.%2 thru").arg(macro, QString::number(lines.size() + 1)));
}

QString VtTelnetManager::telnetDisplayText(const QString &msg)
{
    static const QRegularExpression escape(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
    QString text = msg;
    text.remove(QChar(13));
    text.remove(escape);
    return text;
}

void VtTelnetManager::close()
{
    if (mTelnet)
        mTelnet->close();
}

void VtTelnetManager::logout()
{
    if (mTelnet)
        mTelnet->logout();
}

void VtTelnetManager::sendControl(VtTelnet::Control ctrl)
{
    if (mTelnet)
        mTelnet->sendControl(ctrl);
}

void VtTelnetManager::sendData(const QString &data)
{
    if (mTelnet)
        mTelnet->sendData(data);
}

void VtTelnetManager::sendSync()
{
    if (mTelnet)
        mTelnet->sendSync();
}
