// Preloaded into a child process: counts the file changes it makes below one
// folder and can kill it before any of them, or make some of them fail.
//
//   VT_CHANGE_ROOT   absolute folder; only changes below it count
//   VT_CHANGE_TRACE  file that gets one line "<n> <call> <path>" per counted change
//   VT_CHANGE_KILL   n > 0: SIGKILL before the n-th counted change
//   VT_CHANGE_EXDEV  folder: a rename or link between it and elsewhere fails with EXDEV
//   VT_CHANGE_FULL   "<folder>:<bytes>": writes below the folder fail with ENOSPC
//                    once that many bytes were written there
//   VT_CHANGE_NOSYNC set: syncs return at once (a kill, unlike a power cut, needs
//                    none); those below the folder are still traced, as "- sync <path>"
//   VT_CHANGE_INHERIT set: children keep the preload, VT_CHANGE_NOSYNC and VT_CHANGE_EXDEV
//
// Changes are: opening for writing, writing, truncating, changing modes,
// renaming, linking, unlinking, making and removing folders. The variables are
// removed from the environment at load, so children run unobserved.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

// Descriptors at or above this number are passed through without being watched.
#define MAX_FDS 4096

// The folder settings stay empty when their variable is unset, and below() matches nothing for an
// empty folder, which switches the feature off.
static char g_root[PATH_MAX];
static char g_exdev[PATH_MAX];
static char g_full[PATH_MAX];
// Negative means no limit on the bytes written.
static long long g_fullBytes = -1;
// A running total of bytes accepted below the full folder. Deleting or truncating a file does not
// lower it.
static long long g_fullWritten = 0;
// Zero, also the result of a value that is not a number, means never kill.
static long g_killAt = 0;
static long g_count = 0;
static int g_trace = -1;
static unsigned char g_watched[MAX_FDS]; // 1: below the root, 2: also below the full folder
// The strings are owned by this table: afterOpen() allocates them, and they are freed on close or
// when the descriptor number is used again.
static char *g_fdPath[MAX_FDS];          // what an fd below the root names
static int g_noSync = 0;

static void copyEnv(const char *name, char *to)
{
    const char *value = getenv(name);
    if (value)
        snprintf(to, PATH_MAX, "%s", value);
}

// Runs when the library is loaded, before the program's main(), so the settings are read before
// the variables are removed.
__attribute__((constructor)) static void loadSettings(void)
{
    copyEnv("VT_CHANGE_ROOT", g_root);
    copyEnv("VT_CHANGE_EXDEV", g_exdev);
    g_noSync = getenv("VT_CHANGE_NOSYNC") != NULL;
    const char *kill = getenv("VT_CHANGE_KILL");
    if (kill)
        g_killAt = atol(kill);
    const char *full = getenv("VT_CHANGE_FULL");
    if (full)
    {
        // The last colon separates the size, so the folder may contain colons itself: "/a:b:100"
        // gives "/a:b" and 100.
        const char *colon = strrchr(full, ':');
        if (colon)
        {
            snprintf(g_full, PATH_MAX, "%.*s", (int)(colon - full), full);
            g_fullBytes = atoll(colon + 1);
        }
    }
    const char *trace = getenv("VT_CHANGE_TRACE");
    // The raw system call avoids this library's own open(), which would treat the trace as one
    // more file of the program. Appending keeps earlier lines, and close-on-exec keeps the
    // descriptor out of programs started later.
    if (trace)
        g_trace = (int)syscall(SYS_openat, AT_FDCWD, trace,
                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // VT_CHANGE_INHERIT itself is left in place, so grandchildren inherit as well. The root is
    // removed in either case, so such children count nothing but still get the sync and EXDEV
    // behaviour.
    if (!getenv("VT_CHANGE_INHERIT"))
    {
        unsetenv("LD_PRELOAD");
        unsetenv("VT_CHANGE_NOSYNC");
        unsetenv("VT_CHANGE_EXDEV");
    }
    unsetenv("VT_CHANGE_ROOT");
    unsetenv("VT_CHANGE_TRACE");
    unsetenv("VT_CHANGE_KILL");
    unsetenv("VT_CHANGE_FULL");
}

static void traceLine(const char *text)
{
    // Written with the system call directly, because write() here is the hooked one and would go
    // through the counting again.
    if (g_trace >= 0)
        syscall(SYS_write, g_trace, text, strlen(text));
}

// The absolute form of a path (relative ones against the working folder).
static void absolute(int dirfd, const char *path, char *out)
{
    // A null path becomes an empty one, which lies below no folder and so is never counted. The
    // real call still receives the null.
    if (!path)
    {
        out[0] = 0;
        return;
    }
    if (path[0] == '/' || dirfd != AT_FDCWD)
    {
        snprintf(out, PATH_MAX, "%s", path);
        return;
    }
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    snprintf(out, PATH_MAX, "%s/%s", cwd, path);
}

static int below(const char *folder, const char *path)
{
    // The character after the prefix must end a path component: for "/a/b", "/a/b/c" and "/a/b"
    // itself match and "/a/bc" does not. The folder must therefore be given without a trailing
    // slash.
    const size_t n = strlen(folder);
    return n > 0 && strncmp(path, folder, n) == 0 && (path[n] == '/' || path[n] == 0);
}

// A change that the system refused is traced as "- failed <n>".
static int result(int value)
{
    if (value != 0)
    {
        // Formatting and writing the line may change errno, and the caller has to see the error of
        // the refused call.
        const int saved = errno;
        char line[64];
        snprintf(line, sizeof line, "- failed %ld\n", g_count);
        traceLine(line);
        errno = saved;
    }
    return value;
}

// Called before the real operation. The line is written ahead of the kill, so after a kill at 3
// the trace ends with change 3 although that change was never carried out.
static void change(const char *call, const char *path)
{
    ++g_count;
    if (g_trace >= 0)
    {
        char line[PATH_MAX + 64];
        // snprintf returns the length it would have needed, which can exceed the buffer when two
        // long paths are joined. The limit keeps the write from reading past it.
        const int n = snprintf(line, sizeof line, "%ld %s %s\n", g_count, call, path);
        if (n > 0)
            syscall(SYS_write, g_trace, line,
                    (size_t)(n < (int)sizeof line ? n : (int)sizeof line));
    }
    // SIGKILL cannot be caught or delayed by a handler, so no cleanup code runs and the files stay
    // as changes 1 to n-1 left them.
    if (g_killAt > 0 && g_count == g_killAt)
        syscall(SYS_kill, getpid(), SIGKILL);
}

static void pathChange(const char *call, int dirfd, const char *path)
{
    char full[PATH_MAX];
    absolute(dirfd, path, full);
    if (below(g_root, full))
        change(call, full);
}

static int watched(int fd)
{
    return fd >= 0 && fd < MAX_FDS ? g_watched[fd] : 0;
}

static void fdChange(const char *call, int fd)
{
    // A watched descriptor normally has a path, since both are set under the same condition. The
    // "?" covers a failed strdup().
    if (watched(fd))
        change(call, g_fdPath[fd] ? g_fdPath[fd] : "?");
}

static int crossesExdev(int olddirfd, const char *from, int newdirfd, const char *to)
{
    if (!g_exdev[0])
        return 0;
    char a[PATH_MAX], b[PATH_MAX];
    absolute(olddirfd, from, a);
    absolute(newdirfd, to, b);
    // Exactly one side below the folder counts as crossing. A move within the folder, or wholly
    // outside it, gives equal results and is let through.
    return below(g_exdev, a) != below(g_exdev, b);
}

// Declares a static pointer for each hook and fills it on the first call. RTLD_NEXT finds the
// definition after this library, where a plain lookup could return the hook itself and recurse
// forever. The name must be the exact exported symbol, as it is also turned into the lookup
// string.
#define REAL(name, type)                                                                           \
    static type real_##name;                                                                       \
    if (!real_##name)                                                                              \
    real_##name = (type)dlsym(RTLD_NEXT, #name)

static int isWrite(int flags)
{
    // O_RDONLY is zero and cannot be tested as a bit. O_CREAT and O_TRUNC count even with
    // read-only access, since they can create or empty a file.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

static int afterOpen(int fd, int dirfd, const char *path, int flags)
{
    if (fd < 0 || fd >= MAX_FDS)
        return fd;
    // The number may have belonged to another file before, so the old state is dropped first;
    // otherwise later writes could be put down to the wrong path.
    g_watched[fd] = 0;
    free(g_fdPath[fd]);
    g_fdPath[fd] = NULL;
    char full[PATH_MAX];
    absolute(dirfd, path, full);
    // The path is kept for read-only opens too. A folder is opened read-only in order to sync it,
    // and synced() needs its name for the trace.
    if (below(g_root, full))
        g_fdPath[fd] = strdup(full);
    // Only descriptors opened for writing are watched, so fchmod() through a read-only one is not
    // counted.
    if (isWrite(flags) && below(g_root, full))
        g_watched[fd] = (g_full[0] && below(g_full, full)) ? 2 : 1;
    return fd;
}

static void beforeOpen(int dirfd, const char *path, int flags)
{
    // Counted before the open is tried, so a kill here leaves the file neither created nor
    // truncated. An attempt that then fails keeps its number.
    if (isWrite(flags))
        pathChange("open", dirfd, path);
}

static mode_t modeOf(int flags, va_list ap)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

typedef int (*open_t)(const char *, int, ...);
typedef int (*openat_t)(int, const char *, int, ...);

int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    REAL(open, open_t);
    beforeOpen(AT_FDCWD, path, flags);
    return afterOpen(real_open(path, flags, mode), AT_FDCWD, path, flags);
}

// Hooked separately because programs built with large-file support may call this symbol instead of
// open(). It resolves its own real function, so an open is counted once.
int open64(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    REAL(open64, open_t);
    beforeOpen(AT_FDCWD, path, flags);
    return afterOpen(real_open64(path, flags, mode), AT_FDCWD, path, flags);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    REAL(openat, openat_t);
    beforeOpen(dirfd, path, flags);
    return afterOpen(real_openat(dirfd, path, flags, mode), dirfd, path, flags);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    REAL(openat64, openat_t);
    beforeOpen(dirfd, path, flags);
    return afterOpen(real_openat64(dirfd, path, flags, mode), dirfd, path, flags);
}

// The C library's fortified headers can direct an open() without a mode to this symbol. Forwarding
// to the hook above keeps such calls counted.
int __open_2(const char *path, int flags)
{
    return open(path, flags);
}

int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

int creat(const char *path, mode_t mode)
{
    // Calls the hooked open(), which does both the counting and the recording of the descriptor.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int creat64(const char *path, mode_t mode)
{
    return open64(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int close(int fd)
{
    typedef int (*close_t)(int);
    REAL(close, close_t);
    // Cleared before the real close. Once that returns, another thread may get the same number
    // from open(), and clearing afterwards would wipe its new entry.
    if (fd >= 0 && fd < MAX_FDS)
    {
        g_watched[fd] = 0;
        free(g_fdPath[fd]);
        g_fdPath[fd] = NULL;
    }
    return real_close(fd);
}

// Traces a sync without raising g_count, so syncs do not shift the numbers used for
// VT_CHANGE_KILL. The result tells the caller whether to skip the real sync.
static int synced(const char *call, int fd)
{
    if (fd >= 0 && fd < MAX_FDS && g_fdPath[fd])
    {
        char line[PATH_MAX + 32];
        snprintf(line, sizeof line, "- %s %s\n", call, g_fdPath[fd]);
        traceLine(line);
    }
    return g_noSync;
}

int fsync(int fd)
{
    typedef int (*fsync_t)(int);
    REAL(fsync, fsync_t);
    return synced("sync", fd) ? 0 : real_fsync(fd);
}

int fdatasync(int fd)
{
    typedef int (*fdatasync_t)(int);
    REAL(fdatasync, fdatasync_t);
    return synced("sync", fd) ? 0 : real_fdatasync(fd);
}

// How much of a write below the full folder still fits; -1 when it all does.
static ssize_t roomFor(int fd, size_t count)
{
    // Only descriptors marked 2, below both the root and the full folder, are limited.
    if (watched(fd) != 2 || g_fullBytes < 0)
        return -1;
    const long long room = g_fullBytes - g_fullWritten;
    if ((long long)count <= room)
        return -1;
    // With a limit of 100 and 90 bytes written, a write of 30 gets room for 10. The next one gets
    // 0, which the caller turns into ENOSPC.
    return room > 0 ? (ssize_t)room : 0;
}

ssize_t write(int fd, const void *buf, size_t count)
{
    typedef ssize_t (*write_t)(int, const void *, size_t);
    REAL(write, write_t);
    // Counted before the space check, so a write refused for lack of room also uses up a number.
    fdChange("write", fd);
    const ssize_t room = roomFor(fd, count);
    if (room == 0)
    {
        errno = ENOSPC;
        return -1;
    }
    // A write that fits only partly is shortened and returns the smaller count, as on a disk that
    // is filling up. Callers have to retry the rest, and that retry meets the error.
    const ssize_t n = real_write(fd, buf, room > 0 ? (size_t)room : count);
    // Adds what was really written, which can be less than requested; a failed write adds nothing.
    if (n > 0 && watched(fd) == 2)
        g_fullWritten += n;
    return n;
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off_t offset)
{
    typedef ssize_t (*pwrite_t)(int, const void *, size_t, off_t);
    REAL(pwrite64, pwrite_t);
    fdChange("write", fd);
    return real_pwrite64(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    // Goes through the hooked 64-bit variant, so one call counts as one change. The other pairs
    // that forward in this way rely on the same.
    return pwrite64(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec *iov, int n)
{
    typedef ssize_t (*writev_t)(int, const struct iovec *, int);
    REAL(writev, writev_t);
    fdChange("write", fd);
    return real_writev(fd, iov, n);
}

int ftruncate64(int fd, off_t length)
{
    typedef int (*ftruncate_t)(int, off_t);
    REAL(ftruncate64, ftruncate_t);
    fdChange("ftruncate", fd);
    return real_ftruncate64(fd, length);
}

int ftruncate(int fd, off_t length)
{
    return ftruncate64(fd, length);
}

int fchmod(int fd, mode_t mode)
{
    typedef int (*fchmod_t)(int, mode_t);
    REAL(fchmod, fchmod_t);
    fdChange("fchmod", fd);
    return real_fchmod(fd, mode);
}

int chmod(const char *path, mode_t mode)
{
    typedef int (*chmod_t)(const char *, mode_t);
    REAL(chmod, chmod_t);
    // Follows the pattern of the path hooks: count and perhaps kill first, then pass the arguments
    // on unchanged.
    pathChange("chmod", AT_FDCWD, path);
    return real_chmod(path, mode);
}

int fchmodat(int dirfd, const char *path, mode_t mode, int flags)
{
    typedef int (*fchmodat_t)(int, const char *, mode_t, int);
    REAL(fchmodat, fchmodat_t);
    pathChange("chmod", dirfd, path);
    return real_fchmodat(dirfd, path, mode, flags);
}

int truncate64(const char *path, off_t length)
{
    typedef int (*truncate_t)(const char *, off_t);
    REAL(truncate64, truncate_t);
    pathChange("truncate", AT_FDCWD, path);
    return real_truncate64(path, length);
}

int truncate(const char *path, off_t length)
{
    return truncate64(path, length);
}

// A rename or link is traced as "<to> <from>".
static void pairChange(const char *call, int olddirfd, const char *from, int newdirfd,
                       const char *to)
{
    char a[PATH_MAX], b[PATH_MAX], both[2 * PATH_MAX + 2];
    absolute(olddirfd, from, a);
    absolute(newdirfd, to, b);
    // One side below the root is enough, so moving a file into or out of the folder counts as
    // well. Either way it is a single change.
    if (!below(g_root, a) && !below(g_root, b))
        return;
    snprintf(both, sizeof both, "%s %s", b, a);
    change(call, both);
}

int renameat2(int olddirfd, const char *from, int newdirfd, const char *to, unsigned int flags)
{
    typedef int (*renameat2_t)(int, const char *, int, const char *, unsigned int);
    REAL(renameat2, renameat2_t);
    pairChange("rename", olddirfd, from, newdirfd, to);
    // Tested after counting, so the simulated failure takes a number and leaves a rename line, but
    // no "- failed" line because result() is not reached. The real call is skipped and nothing
    // moves.
    if (crossesExdev(olddirfd, from, newdirfd, to))
    {
        errno = EXDEV;
        return -1;
    }
    return result(real_renameat2(olddirfd, from, newdirfd, to, flags));
}

int renameat(int olddirfd, const char *from, int newdirfd, const char *to)
{
    typedef int (*renameat_t)(int, const char *, int, const char *);
    REAL(renameat, renameat_t);
    pairChange("rename", olddirfd, from, newdirfd, to);
    if (crossesExdev(olddirfd, from, newdirfd, to))
    {
        errno = EXDEV;
        return -1;
    }
    return result(real_renameat(olddirfd, from, newdirfd, to));
}

int rename(const char *from, const char *to)
{
    // Forwards to the hooked renameat(), which brings the counting and the EXDEV check with it.
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int linkat(int olddirfd, const char *from, int newdirfd, const char *to, int flags)
{
    typedef int (*linkat_t)(int, const char *, int, const char *, int);
    REAL(linkat, linkat_t);
    pairChange("link", olddirfd, from, newdirfd, to);
    if (crossesExdev(olddirfd, from, newdirfd, to))
    {
        errno = EXDEV;
        return -1;
    }
    return result(real_linkat(olddirfd, from, newdirfd, to, flags));
}

int link(const char *from, const char *to)
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int symlink(const char *target, const char *path)
{
    typedef int (*symlink_t)(const char *, const char *);
    REAL(symlink, symlink_t);
    // The path of the new link decides whether this counts. The target is only text stored in the
    // link and is not looked at.
    pathChange("symlink", AT_FDCWD, path);
    return real_symlink(target, path);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    typedef int (*unlinkat_t)(int, const char *, int);
    REAL(unlinkat, unlinkat_t);
    // One system call serves both purposes, so the flag decides which name appears in the trace.
    pathChange((flags & AT_REMOVEDIR) ? "rmdir" : "unlink", dirfd, path);
    return result(real_unlinkat(dirfd, path, flags));
}

int unlink(const char *path)
{
    typedef int (*unlink_t)(const char *);
    REAL(unlink, unlink_t);
    pathChange("unlink", AT_FDCWD, path);
    return result(real_unlink(path));
}

int rmdir(const char *path)
{
    typedef int (*rmdir_t)(const char *);
    REAL(rmdir, rmdir_t);
    pathChange("rmdir", AT_FDCWD, path);
    return result(real_rmdir(path));
}

int mkdirat(int dirfd, const char *path, mode_t mode)
{
    typedef int (*mkdirat_t)(int, const char *, mode_t);
    REAL(mkdirat, mkdirat_t);
    pathChange("mkdir", dirfd, path);
    return result(real_mkdirat(dirfd, path, mode));
}

int mkdir(const char *path, mode_t mode)
{
    typedef int (*mkdir_t)(const char *, mode_t);
    REAL(mkdir, mkdir_t);
    pathChange("mkdir", AT_FDCWD, path);
    // Making a folder that already exists is refused by the system, yet it has taken a number by
    // then. The "- failed" line lets a reader of the trace tell it from a real change.
    return result(real_mkdir(path, mode));
}
