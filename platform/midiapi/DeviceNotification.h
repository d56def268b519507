#pragma once

// Device-change notifications in the form of the Windows messages: registrations are
// recorded, and a notification is delivered to the application's native event filters as a
// "windows_generic_MSG" carrying WM_DEVICECHANGE.

#include "MidiApi.h"

#include <QList>

#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using HDEVNOTIFY = void *;

constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_VOLUME = 2;
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 5;
constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0;

struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

inline bool operator==(const GUID &a, const GUID &b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

struct DEV_BROADCAST_HDR
{
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};

struct DEV_BROADCAST_VOLUME
{
    DWORD dbcv_size;
    DWORD dbcv_devicetype;
    DWORD dbcv_reserved;
    DWORD dbcv_unitmask;
    WORD dbcv_flags;
};

struct DEV_BROADCAST_DEVICEINTERFACE_W
{
    DWORD dbcc_size;
    DWORD dbcc_devicetype;
    DWORD dbcc_reserved;
    GUID dbcc_classguid;
    wchar_t dbcc_name[1];
};

struct MSG
{
    void *hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
};

// Null when registrations are made to fail (see below).
HDEVNOTIFY RegisterDeviceNotificationW(void *recipient, void *filter, DWORD flags);

// Test helpers.
struct DeviceNotificationRecord
{
    void *recipient;
    DWORD size;
    DWORD deviceType;
    GUID classGuid;
    DWORD flags;
};
QList<DeviceNotificationRecord> deviceNotificationRegistrations();
void clearDeviceNotificationRegistrations();
void setDeviceNotificationFailure(bool fail);
// Passes WM_DEVICECHANGE with wParam and the broadcast to the GUI thread's native event
// filters; returns whether a filter consumed it.
bool deliverDeviceChange(WPARAM event, const DEV_BROADCAST_HDR *broadcast);
