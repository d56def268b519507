#include "CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int kPathMax = 4096;
constexpr int kSignals[] = {SIGSEGV, SIGBUS};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// Fixed before any fault can happen; the handler only reads them.
char g_path[kPathMax];
std::atomic<int> g_type{0};
std::atomic<bool> g_installed{false};
struct sigaction g_previous[kSignalCount];

// ---- async-signal-safe output -------------------------------------------------

struct Writer
{
    int fd;
    void bytes(const void *data, size_t size)
    {
        const char *p = static_cast<const char *>(data);
        while (size > 0)
        {
            const ssize_t n = ::write(fd, p, size);
            if (n <= 0)
                return;
            p += n;
            size -= size_t(n);
        }
    }
    void text(const char *s) { bytes(s, strlen(s)); }
    void hex(unsigned long long v)
    {
        char buf[19];
        buf[0] = '0';
        buf[1] = 'x';
        for (int i = 0; i < 16; ++i)
            buf[2 + i] = "0123456789abcdef"[(v >> (60 - 4 * i)) & 0xf];
        bytes(buf, 18);
    }
    void dec(long long v)
    {
        char buf[24];
        int i = int(sizeof(buf));
        const bool negative = v < 0;
        unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v)
                                        : static_cast<unsigned long long>(v);
        do
        {
            buf[--i] = char('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (negative)
            buf[--i] = '-';
        bytes(buf + i, sizeof(buf) - size_t(i));
    }
    void field(const char *name, unsigned long long v)
    {
        text(name);
        text(": ");
        hex(v);
        text("\n");
    }
};

int slotOf(int sig)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig)
            return i;
    return -1;
}

void writeRegisters(Writer &w, const ucontext_t *uc, unsigned long long *sp)
{
    *sp = 0;
    if (!uc)
        return;
#if defined(__x86_64__)
    static const char *const names[] = {"r8",  "r9",  "r10", "r11", "r12", "r13",
                                        "r14", "r15", "rdi", "rsi", "rbp", "rbx",
                                        "rdx", "rax", "rcx", "rsp", "rip", "efl"};
    w.text("registers:\n");
    for (int i = 0; i < int(sizeof(names) / sizeof(names[0])); ++i)
        w.field(names[i], static_cast<unsigned long long>(uc->uc_mcontext.gregs[i]));
    *sp = static_cast<unsigned long long>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    w.text("registers:\n");
    for (int i = 0; i < 31; ++i)
    {
        w.text("x");
        w.dec(i);
        w.text(": ");
        w.hex(uc->uc_mcontext.regs[i]);
        w.text("\n");
    }
    w.field("sp", uc->uc_mcontext.sp);
    w.field("pc", uc->uc_mcontext.pc);
    *sp = uc->uc_mcontext.sp;
#else
    (void)w;
#endif
}

void writeDump(int sig, siginfo_t *info, void *context)
{
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Writer w{fd};
    w.text("VTDUMP 1\n");
    w.text("type: ");
    w.dec(g_type.load());
    w.text("\npid: ");
    w.dec(::getpid());
    w.text("\nthread: ");
    w.dec(::syscall(SYS_gettid));
    w.text("\nsignal: ");
    w.dec(sig);
    w.text("\ncode: ");
    w.dec(info ? info->si_code : 0);
    w.text("\n");
    w.field("address", info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);

    unsigned long long sp = 0;
    writeRegisters(w, static_cast<const ucontext_t *>(context), &sp);

    // write() reports EFAULT for memory that is not mapped instead of faulting,
    // so the stack is copied directly and stops at the end of its mapping.
    w.text("stack:\n");
    if (sp != 0)
    {
        const char *p = reinterpret_cast<const char *>(sp);
        for (int done = 0; done < CrashHandler::StackBytes; done += 256)
            if (::write(fd, p + done, 256) != 256)
                break;
    }
    w.text("\nmaps:\n");
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0)
    {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(maps, buf, sizeof buf)) > 0)
            w.bytes(buf, size_t(n));
        ::close(maps);
    }
    w.text("end\n");
    ::close(fd);
}

void onFault(int sig, siginfo_t *info, void *context)
{
    const int saved = errno;
    writeDump(sig, info, context);

    // Back to the disposition we found, then let the fault happen again (or,
    // for a signal that was sent rather than caused, send it again).
    const int slot = slotOf(sig);
    if (slot >= 0)
        ::sigaction(sig, &g_previous[slot], nullptr);
    else
        ::signal(sig, SIG_DFL);
    errno = saved;
    if (!info || info->si_code <= 0)
        ::raise(sig);
}

} // namespace

bool CrashHandler::arm(const std::string &path, int type)
{
    if (path.empty() || path.size() >= size_t(kPathMax))
        return false;
    // Block the signals while the path changes so a fault never sees half of it.
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : kSignals)
        sigaddset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    memcpy(g_path, path.c_str(), path.size() + 1);
    g_type.store(type);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    if (g_installed.load())
        return true;

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
    {
        struct sigaction previous;
        if (::sigaction(kSignals[i], &action, &previous) != 0)
            return false;
        // Never keep ourselves as the one to go back to.
        if (!(previous.sa_flags & SA_SIGINFO) || previous.sa_sigaction != onFault)
            g_previous[i] = previous;
    }
    g_installed.store(true);
    return true;
}

bool CrashHandler::isArmed()
{
    return g_installed.load();
}

std::string CrashHandler::dumpPath()
{
    return g_installed.load() ? std::string(g_path) : std::string();
}

int CrashHandler::dumpType()
{
    return g_type.load();
}
