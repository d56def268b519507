#pragma once

#include <atomic>
#include <cstdint>

// The one process-wide record of the scan, shared by the dialog thread and the
// scan thread. All fields are atomics.
struct ScanState
{
    std::atomic<int32_t> stopRequest{0};
    std::atomic<int32_t> scanned{0};
    std::atomic<int32_t> killed{0};
    std::atomic<int32_t> repaired{0};
    std::atomic<int32_t> running{0};
    std::atomic<int32_t> completed{0};
    // IconSignature of the first suspect path with an icon in this run; 0: none yet.
    std::atomic<uint32_t> outbreakIconSignature{0};

    static ScanState &instance();
    // Back to the state at program start (tests run many scans in one process).
    void resetForTests();
};

// Signatures of folder icons that disguised programs carry.
extern const uint32_t KnownFolderIconSignatures[4];
