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
    running = 0;
    completed = 0;
    outbreakIconSignature = 0;
}
