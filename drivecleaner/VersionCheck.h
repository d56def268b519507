#pragma once

#include <QByteArray>
#include <QString>

// Once per run: compares the first 512 bytes of the build published on the
// download host with the running program's own file and, when they differ,
// offers to open the download in the user's browser. Nothing downloaded is
// ever run by this program.

const int kVersionProbeBytes = 512;

// The version probe: "/Trakwash.exe" on the download host (empty: not configured).
QString VersionProbeUrl();
// "plindertawse" and the calling thread's identifier in upper-case hexadecimal.
QByteArray VersionProbeAgent();
// True when the published header differs from the own one. A short header (a
// reply that ended early or is no program) counts as no new version.
bool IsNewVersion(const QByteArray &published, const QByteArray &own);

// The thread function; the question is asked on the GUI thread.
void CheckForNewVersion();
// Starts CheckForNewVersion on a network thread (see JoinNetworkThreads).
void StartVersionCheck();
// The question and, on OK, the shell start of the probe URL (GUI thread).
void AskToDownloadNewVersion(const QString &url);
