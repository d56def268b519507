#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>

// Sweeps a list of IPv4 addresses on a pool of its own and reports every address
// that has an entry in the neighbour table: whether it answered a ping, its host
// name and its MAC address.
class NetworkExplorer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxGroups = 20;

    explicit NetworkExplorer(QObject *parent = nullptr);
    ~NetworkExplorer() override;

    void startExplore(const QStringList &addresses);
    void stopExplore();
    bool isRunning() const { return running.load(); }

    // Address i goes to group i mod min(N, 20).
    static QList<QStringList> groupAddresses(const QStringList &addresses);

signals:
    void signal_NetworkResult(bool ping, QString hostName, QString ip, QString macAddr);
    void signal_ExploreFinished();

private:
    void explore(const QStringList &addresses);
    void exploreGroup(const QStringList &group);

    std::atomic_bool running{false};
    QThreadPool m_pool;
    QFuture<void> m_future;
};
