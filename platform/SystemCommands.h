#pragma once

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

// What became of one program run.
struct CommandResult
{
    bool started = false;   // the program could be started
    bool finished = false;  // it ended by itself (no crash) within the wait
    int exitCode = -1;      // valid when finished
    QByteArray output;      // standard output
    QByteArray errorOutput; // standard error

    bool succeeded() const { return started && finished && exitCode == 0; }
};

// How one program is run.
struct CommandOptions
{
    // Variables set for the child on top of the process environment.
    QMap<QString, QString> environment;
    // Waits in milliseconds; -1 waits without limit. A program still running when
    // the finish wait ends is killed.
    int startTimeoutMs = -1;
    int finishTimeoutMs = -1;
};

// The system's command-line tools. Programs are run with an argument list, never
// through a shell. One instance serves the whole process and may be used from any
// thread; tests put a double in its place with setInstance().
class SystemCommands
{
public:
    SystemCommands();
    virtual ~SystemCommands();
    SystemCommands(const SystemCommands &) = delete;
    SystemCommands &operator=(const SystemCommands &) = delete;

    static SystemCommands *instance();
    // Replaces the process-wide instance (not owned); nullptr restores the real one.
    static void setInstance(SystemCommands *commands);

    // Runs the program (looked up in PATH unless it holds a "/") and waits for it.
    virtual CommandResult run(const QString &program, const QStringList &arguments,
                              const CommandOptions &options = CommandOptions());

    // The kernel's neighbour table, "/proc/net/arp" unless moved.
    QString neighbourTablePath() const;
    void setNeighbourTablePath(const QString &path);

    // The hardware address of a complete neighbour entry for the IPv4 address, as
    // six upper-case hex pairs joined by "-"; empty when the table has none.
    virtual QString neighbourMacAddress(const QString &address) const;

    // Reads a neighbour table in the "/proc/net/arp" layout.
    static QString macAddressFromTable(const QByteArray &table, const QString &address);

private:
    mutable QMutex m_mutex;
    QString m_neighbourTablePath;
};
