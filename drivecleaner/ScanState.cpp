#include "ScanState.h"

const uint32_t KnownFolderIconSignatures[4] = {0x709A9772u, 0x495360BEu, 0x7B568F08u, 0x61187183u};

ScanState &ScanState::instance()
{
    static ScanState state;
    return state;
}

void ScanState::resetForTests()
{
    stopRequest = 0;
    scanned = 0;
    killed = 0;
    repaired = 0;
    unchecked = 0;
    unexamined = 0;
    lost = 0;
    clearLeftBehind();
    running = 0;
    completed = 0;
    outbreakIconSignature = 0;
}

namespace {

void note(std::mutex *mutex, QSet<QString> *paths, std::atomic<int32_t> *count, const QString &path,
          bool left)
{
    std::lock_guard<std::mutex> lock(*mutex);
    if (left)
        paths->insert(path);
    else
        paths->remove(path);
    *count = paths->size();
}

} // namespace

void ScanState::noteUndeleted(const QString &path, bool left)
{
    note(&m_leftMutex, &m_undeleted, &remaining, path, left);
}

void ScanState::noteUnrestored(const QString &folder, bool left)
{
    note(&m_leftMutex, &m_unrestored, &unrepaired, folder, left);
}

void ScanState::clearLeftBehind()
{
    std::lock_guard<std::mutex> lock(m_leftMutex);
    m_undeleted.clear();
    m_unrestored.clear();
    remaining = 0;
    unrepaired = 0;
}
