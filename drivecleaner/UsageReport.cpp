#include "UsageReport.h"

#include "MakerHttp.h"
#include "MakerSites.h"
#include "RegistryStore.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <list>
#include <mutex>
#include <thread>

namespace {

const QString kIdKey = QStringLiteral("software\\pellmor");
// The key's default (unnamed) value.
const QString kDefaultValue = QStringLiteral("@");
const int kIdBytes = 16;
const int kPathLimit = 260;

std::mutex g_idMutex;
QString g_machineId;

std::mutex g_threadsMutex;
std::list<std::thread> g_threads;

} // namespace

void LoadMachineId()
{
    RegistryStore machine(RegistryStore::Machine);
    QVariant stored;
    QByteArray id;
    // Only a binary value of the identifier's size is taken.
    if (machine.readValue(kIdKey, kDefaultValue, stored) && stored.type() == QVariant::ByteArray &&
        stored.toByteArray().size() == kIdBytes)
    {
        id = stored.toByteArray();
    }
    else
    {
        const QByteArray fresh = QUuid::createUuid().toRfc4122();
        if (fresh.size() == kIdBytes && machine.writeValue(kIdKey, kDefaultValue, fresh))
            id = fresh;
    }
    std::lock_guard<std::mutex> lock(g_idMutex);
    g_machineId = id.isEmpty() ? QString() : QString::fromLatin1(id.toHex().toUpper());
}

QString MachineIdString()
{
    std::lock_guard<std::mutex> lock(g_idMutex);
    return g_machineId;
}

void StartNetworkThread(void (*function)(void *), void *argument)
{
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    g_threads.emplace_back(function, argument);
}

void JoinNetworkThreads()
{
    for (;;)
    {
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(g_threadsMutex);
            if (g_threads.empty())
                return;
            thread = std::move(g_threads.front());
            g_threads.pop_front();
        }
        if (thread.joinable())
            thread.join();
    }
}

void SendUsageReport(int action)
{
    auto *record = new UsageReportRecord;
    record->machineId = MachineIdString();
    record->action = action;
    StartNetworkThread(
        [](void *argument) { UsageReportThread(static_cast<UsageReportRecord *>(argument)); },
        record);
}

QString UsageReportUrl(const UsageReportRecord &record)
{
    return MakerSites::address(MakerSites::reportHost(),
                               QStringLiteral("/feed/feedkb.php?m=%1&c=%2&a=%3")
                                   .arg(record.machineId)
                                   .arg(record.product)
                                   .arg(record.action));
}

int UsageReportThread(UsageReportRecord *record)
{
    if (!record)
        return -1;
    HttpGetStatus(UsageReportUrl(*record));
    delete record;
    return 0;
}

bool CrackUrl(const QString &url, QString *host, QString *pathAndQuery, int *port)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("http") || parsed.host().isEmpty())
        return false;
    const QString path = parsed.path(QUrl::FullyEncoded).isEmpty()
                             ? QStringLiteral("/")
                             : parsed.path(QUrl::FullyEncoded);
    const QString full =
        parsed.hasQuery() ? path + QLatin1Char('?') + parsed.query(QUrl::FullyEncoded) : path;
    if (parsed.host().size() >= kPathLimit || full.size() >= kPathLimit)
        return false;
    *host = parsed.host();
    *pathAndQuery = full;
    *port = parsed.port(80);
    return true;
}

int HttpGetStatus(const QString &url)
{
    QString host;
    QString pathAndQuery;
    int port = 0;
    if (!CrackUrl(url, &host, &pathAndQuery, &port))
        return -1;
    QUrl target;
    target.setScheme(QStringLiteral("http"));
    target.setHost(host);
    target.setPort(port);
    const QUrl withPath = target.resolved(QUrl(pathAndQuery, QUrl::StrictMode));
    MakerHttp::Options options;
    options.closeConnection = true;
    const MakerHttp::Result result = MakerHttp::get(withPath.toString(QUrl::FullyEncoded), options);
    return result.answered && result.status == 200 ? 0 : -1;
}
