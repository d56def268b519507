#pragma once

#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

// The one process-wide record of the scan, shared by the dialog thread and the
// scan thread. All counters are atomics.
struct ScanState
{
    std::atomic<int32_t> stopRequest{0};
    std::atomic<int32_t> scanned{0};
    std::atomic<int32_t> killed{0};
    std::atomic<int32_t> repaired{0};
    // Suspect files that could not be deleted, hidden folders that could not
    // be restored (each counted once per scan).
    std::atomic<int32_t> remaining{0};
    std::atomic<int32_t> unrepaired{0};
    // Walked drives or folders whose DOS attributes cannot be read: not checked.
    std::atomic<int32_t> unchecked{0};
    // Entries and folders of a walk that are there but could not be examined.
    std::atomic<int32_t> unexamined{0};
    // 1 when a walk ended early because its drive was gone or could no longer be listed.
    std::atomic<int32_t> lost{0};
    std::atomic<int32_t> running{0};
    std::atomic<int32_t> completed{0};
    // IconSignature of the first suspect path with an icon in this run; 0: none yet.
    std::atomic<uint32_t> outbreakIconSignature{0};

    // Marks a suspect file as not deleted (left) or deleted, a hidden folder
    // as not restored or restored; remaining and unrepaired count each once.
    void noteUndeleted(const QString &path, bool left);
    void noteUnrestored(const QString &folder, bool left);
    // Forgets what earlier scans left behind (with the counters).
    void clearLeftBehind();

    static ScanState &instance();
    // Back to the state at program start (tests run many scans in one process).
    void resetForTests();

private:
    std::mutex m_leftMutex;
    QSet<QString> m_undeleted;
    QSet<QString> m_unrestored;
};

// Signatures of folder icons that disguised programs carry.
extern const uint32_t KnownFolderIconSignatures[4];
