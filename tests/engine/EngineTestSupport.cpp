/*
 * Records what the libraries log, and runs the engine from Qt argument lists. The log callback
 * gets no pointer to the recorder, so a static pointer leads it to the active one, and a mutex
 * guards the recorded lines because messages can come from several threads. Tests create the
 * recorder before the run and read it afterwards.
 */
#include "EngineTestSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

LogCapture *LogCapture::s_active = nullptr;

LogCapture::LogCapture() : m_oldLevel(av_log_get_level())
{
    install();
}

LogCapture::~LogCapture()
{
    av_log_set_callback(av_log_default_callback);
    av_log_set_level(m_oldLevel);
    s_active = nullptr;
}

void LogCapture::install()
{
    s_active = this;
    av_log_set_level(AV_LOG_DEBUG);
    av_log_set_callback(&LogCapture::callback);
}

void LogCapture::callback(void *ptr, int level, const char *fmt, va_list vl)
{
    char line[4096];
    static int print_prefix = 1;
    if (level > av_log_get_level())
        return;
    va_list vl2;
    va_copy(vl2, vl);
    vsnprintf(line, sizeof(line), fmt, vl2);
    va_end(vl2);
    (void)ptr;
    (void)print_prefix;
    LogCapture *c = s_active;
    if (!c)
        return;
    QMutexLocker lock(&c->m_mutex);
    c->m_lines.append({level, QByteArray(line)});
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

QByteArray LogCapture::all() const
{
    QMutexLocker lock(&m_mutex);
    QByteArray out;
    for (const Line &l : m_lines)
        out += l.text;
    return out;
}

bool LogCapture::contains(const QByteArray &text) const
{
    // all() takes the mutex itself, so it must not be held here. Because the messages are joined,
    // a match may span several of them, while containsAtLevel needs it inside one.
    return all().contains(text);
}

bool LogCapture::containsAtLevel(const QByteArray &text, int level) const
{
    QMutexLocker lock(&m_mutex);
    for (const Line &l : m_lines)
        if (l.level == level && l.text.contains(text))
            return true;
    return false;
}

QList<LogCapture::Line> LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

ArgVector::ArgVector(const QStringList &args)
{
    m_strings.push_back("ffmpeg");
    for (const QString &a : args)
        m_strings.push_back(a.toStdString());
    // Pointers are taken only after the last string is stored, since a growing vector moves its
    // strings.
    for (std::string &s : m_strings)
        m_ptrs.push_back(s.data());
    m_ptrs.push_back(nullptr);
}

int runEngine(TranscodeContext *ctx, const QStringList &args)
{
    ArgVector v(args);
    return transcodeMain(v.argc(), v.argv(), ctx);
}

std::unique_ptr<TranscodeContext> newContext()
{
    return std::make_unique<TranscodeContext>();
}

int openFdCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

QByteArray stdoutOfRun(const QStringList &args, int *code)
{
    // Text still buffered belongs to the old standard output. The second flush below likewise
    // empties the buffer into the file before descriptor 1 is restored.
    fflush(stdout);
    char tmpl[] = "/tmp/engine_stdout_XXXXXX";
    int fd = mkstemp(tmpl);
    int saved = dup(1);
    dup2(fd, 1);
    auto ctx = newContext();
    *code = runEngine(ctx.get(), args);
    fflush(stdout);
    dup2(saved, 1);
    ::close(saved);
    QFile f(tmpl);
    f.open(QIODevice::ReadOnly);
    QByteArray out = f.readAll();
    ::close(fd);
    unlink(tmpl);
    return out;
}
