/*
 * Keeps a list of registration requests and passes made-up device changes to the application's
 * native event filters. The mutex guards the list and the failure switch; delivery does not
 * consult either, so an event goes out whether or not anyone has registered.
 */
#include "DeviceNotification.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_mutex;
QList<DeviceNotificationRecord> g_records;
bool g_fail = false;

} // namespace

// The handle is the record's position counted from 1, so a successful call never returns null.
// Numbering starts again after the list is cleared.
HDEVNOTIFY RegisterDeviceNotificationW(void *recipient, void *filter, DWORD flags)
{
    QMutexLocker lock(&g_mutex);
    if (g_fail || !filter)
        return nullptr;
    const auto *f = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W *>(filter);
    g_records.append({recipient, f->dbcc_size, f->dbcc_devicetype, f->dbcc_classguid, flags});
    return reinterpret_cast<HDEVNOTIFY>(quintptr(g_records.size()));
}

QList<DeviceNotificationRecord> deviceNotificationRegistrations()
{
    QMutexLocker lock(&g_mutex);
    return g_records;
}

void clearDeviceNotificationRegistrations()
{
    QMutexLocker lock(&g_mutex);
    g_records.clear();
}

void setDeviceNotificationFailure(bool fail)
{
    QMutexLocker lock(&g_mutex);
    g_fail = fail;
}

bool deliverDeviceChange(WPARAM event, const DEV_BROADCAST_HDR *broadcast)
{
    if (!QCoreApplication::instance())
        return false;
    QAbstractEventDispatcher *dispatcher =
        QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (!dispatcher)
        return false;
    // The message lives on this stack and the filters run inside the call, so a filter must copy
    // what it wants to keep.
    MSG msg{nullptr, WM_DEVICECHANGE, event, LPARAM(broadcast), 0};
    long result = 0;
    return dispatcher->filterNativeEvent(QByteArrayLiteral("windows_generic_MSG"), &msg, &result);
}
