#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a forked child whose files may not grow past limit bytes, as on a full disk.
// SIGXFSZ is ignored there, so a write past the limit fails with EFBIG instead of ending the
// child. What body returns comes back through a pipe; false when the child did not end well.
inline bool runWithFileSizeLimit(rlim_t limit, const std::function<QByteArray()> &body,
                                 QByteArray *result)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(2);
        const QByteArray out = body();
        const char *p = out.constData();
        qint64 left = out.size();
        while (left > 0)
        {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    result->clear();
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    while (clock.elapsed() < 20000)
    {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result->append(buffer, int(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
