#pragma once

#include <QString>

// The usage report to the maker's report host, tagged with the machine
// identifier (16 bytes, default value of HKLM "software\pellmor").

const int kUsageProductCode = 9;
const int kUsageActionStart = 3;     // every program start
const int kUsageActionCompanion = 4; // the companion scanner is installed

struct UsageReportRecord
{
    QString machineId;
    int product = kUsageProductCode;
    int action = 0;
};

// Reads (or creates) the machine identifier and renders it as 32 upper-case
// hexadecimal digits; empty when it could neither be read nor stored.
void LoadMachineId();
QString MachineIdString();

// Starts a report thread for the action; the thread owns the record.
void SendUsageReport(int action);
// 0, or -1 without a record. Frees the record.
int UsageReportThread(UsageReportRecord *record);
// The report request for a record: "/feed/feedkb.php?m=..&c=..&a=.." on the host.
QString UsageReportUrl(const UsageReportRecord &record);

// 0 when the server answered 200, -1 otherwise (sends nothing when the URL
// cannot be split).
int HttpGetStatus(const QString &url);
// Splits an http URL into host, path with query and port.
bool CrackUrl(const QString &url, QString *host, QString *pathAndQuery, int *port);

// Waits for every report and version-check thread of this process (program end).
void JoinNetworkThreads();
// Runs a function on a network thread that JoinNetworkThreads waits for.
void StartNetworkThread(void (*function)(void *), void *argument);
