#pragma once

// Helpers for engine tests: a log recorder on the libraries' logger and a
// runner that passes a Qt argument list to transcodeMain.

#include "EngineInternal.h"

#include <QByteArray>
#include <QMutex>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class LogCapture
{
public:
    struct Line
    {
        int level;
        QByteArray text;
    };

    LogCapture();
    ~LogCapture();
    // Re-installs the recorder (information options replace the callback).
    void install();
    void clear();
    QByteArray all() const;
    bool contains(const QByteArray &text) const;
    bool containsAtLevel(const QByteArray &text, int level) const;
    QList<Line> lines() const;

private:
    static void callback(void *ptr, int level, const char *fmt, va_list vl);
    static LogCapture *s_active;
    mutable QMutex m_mutex;
    QList<Line> m_lines;
    int m_oldLevel;
};

// Keeps the C strings of an argument list alive for one call.
class ArgVector
{
public:
    explicit ArgVector(const QStringList &args); // "ffmpeg" is put first
    int argc() const { return int(m_ptrs.size()) - 1; }
    char **argv() { return m_ptrs.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char *> m_ptrs;
};

int runEngine(TranscodeContext *ctx, const QStringList &args);
std::unique_ptr<TranscodeContext> newContext();
// Runs the engine on a new context while recording what it prints on standard output.
QByteArray stdoutOfRun(const QStringList &args, int *code);
// Number of open file descriptors of the process.
int openFdCount();
