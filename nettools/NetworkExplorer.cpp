#include "NetworkExplorer.h"

#include "VtNetworkUtils.h"

#include <QDebug>
#include <QtConcurrent>

NetworkExplorer::NetworkExplorer(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(kMaxGroups);
}

NetworkExplorer::~NetworkExplorer()
{
    if (running.exchange(false))
    {
        m_future.waitForFinished();
        qDebug() << "stopExplore :";
    }
    // The coordinating task may still be on its last steps after a finished sweep.
    m_future.waitForFinished();
    m_pool.waitForDone();
}

QList<QStringList> NetworkExplorer::groupAddresses(const QStringList &addresses)
{
    const int groups = qMin(addresses.size(), kMaxGroups);
    QList<QStringList> result;
    for (int g = 0; g < groups; ++g)
        result.append(QStringList());
    for (int i = 0; i < addresses.size(); ++i)
        result[i % groups].append(addresses.at(i));
    return result;
}

void NetworkExplorer::startExplore(const QStringList &addresses)
{
    if (running.load() || addresses.isEmpty())
        return;
    running.store(true);
    m_future =
        QtConcurrent::run(QThreadPool::globalInstance(), [this, addresses] { explore(addresses); });
}

void NetworkExplorer::stopExplore()
{
    running.store(false);
    m_future.waitForFinished();
    qDebug() << "stopExplore :";
}

void NetworkExplorer::explore(const QStringList &addresses)
{
    QList<QFuture<void>> futures;
    for (const QStringList &group : groupAddresses(addresses))
        futures.append(QtConcurrent::run(&m_pool, [this, group] { exploreGroup(group); }));
    for (QFuture<void> &future : futures)
        future.waitForFinished();
    emit signal_ExploreFinished();
    running.store(false);
}

void NetworkExplorer::exploreGroup(const QStringList &group)
{
    for (const QString &address : group)
    {
        if (!running.load())
            return;
        const bool ping = VtNetworkUtils::ping(address);
        const QString macAddr = VtNetworkUtils::macAddress(address);
        // No neighbour entry: not reported, answered or not.
        if (macAddr.isEmpty())
            continue;
        const QString hostName = VtNetworkUtils::hostName(address);
        if (!running.load())
            return;
        emit signal_NetworkResult(ping, hostName, address, macAddr);
    }
}
