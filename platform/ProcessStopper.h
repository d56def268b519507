#pragma once

#include <QString>

// Stops a program by its image: every process of the current user whose
// executable is exactly that file is killed (forced), with a bounded wait.
// Never by name, never pid 1 or this process.
class ProcessStopper
{
public:
    virtual ~ProcessStopper() = default;

    // Returns the number of processes that were stopped.
    virtual int stopProgram(const QString &executablePath);

    void setWaitMs(int ms) { m_waitMs = ms; }
    int waitMs() const { return m_waitMs; }

private:
    int m_waitMs = 5000;
};
