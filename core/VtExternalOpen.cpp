/*
 * Hands a target to an installed opener or to xdg-open and reports a failure in a message box.
 * Both public calls end in the same private routine, which tries the opener first, then the
 * record-only path for switched-off launches, and only then starts a process. A failure can show
 * at once through the return value, or later in the finished handler, after true has already been
 * returned.
 */
#include "VtExternalOpen.h"

#include "ShellLauncher.h"
#include "VtMessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace {

VtExternalOpen::Opener &opener()
{
    static VtExternalOpen::Opener o;
    return o;
}

// A handler that fails ends within this time; one still running later has
// opened its window.
constexpr int kQuickFailureMs = 5000;

} // namespace

QString VtExternalOpen::failureText(const QString &what, const QString &where)
{
    return tr("无法打开%1：%2").arg(what, where);
}

void VtExternalOpen::setOpener(Opener o)
{
    opener() = std::move(o);
}

bool VtExternalOpen::openFile(QWidget *parent, const QString &what, const QString &path)
{
    // An absolute path keeps the target and the message independent of the working folder: "out"
    // in /home/u becomes /home/u/out.
    return open(parent, what, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), true);
}

bool VtExternalOpen::openUrl(QWidget *parent, const QString &what, const QString &url)
{
    return open(parent, what, url, false);
}

bool VtExternalOpen::open(QWidget *parent, const QString &what, const QString &target, bool local)
{
    // The report may run seconds later from the finished handler, when the parent may be gone;
    // QPointer then gives null instead of a dangling pointer.
    QPointer<QWidget> owner(parent);
    const auto report = [owner, what, target] {
        VtMessageBox::information(owner, tr("提示"), failureText(what, target));
    };
    if (opener())
    {
        if (opener()(target))
            return true;
        report();
        return false;
    }

    // Test runs that switched real starts off only record the launch.
    if (!ShellLauncher::launchEnabled())
    {
        ShellLauncher::execute(QStringLiteral("open"), target);
        return true;
    }
    // Documents and folders always go to the desktop's handler, never run.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Only a local target can be checked for existence; a web address is no path.
    if ((local && !QFileInfo::exists(target)) || program.isEmpty())
    {
        report();
        return false;
    }
    // Owned by the application, so the process object outlives both this call and the parent
    // widget.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto started = std::make_shared<QElapsedTimer>();
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     process, [process, started, report](int code, QProcess::ExitStatus status) {
                         // Exit code 3 after 200 ms is reported; the same code after 6000 ms is
                         // not.
                         if ((status != QProcess::NormalExit || code != 0) &&
                             started->elapsed() < kQuickFailureMs)
                             report();
                         process->deleteLater();
                     });
    started->start();
    process->start();
    // Blocks for up to three seconds. A process that failed to start emits no finished signal, so
    // it is deleted and reported here.
    if (!process->waitForStarted(3000))
    {
        delete process;
        report();
        return false;
    }
    return true;
}
