#include "VtAppStartup.h"

#include "CrashDumpWriter.h"
#include "DecodeTool.h"
#include "DecodeOperator.h"
#include "InstallRecovery.h"
#include "ShellLauncher.h"
#include "VtAppRestart.h"
#include "VtLoginDlg.h"
#include "VtRegisterLoginManager.h"
#include "VtSingleApplication.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <clocale>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

void VtAppStartup::prepareProcess()
{
    // Engine runs and child processes write to fds 0-2; make sure they are ours.
    for (int fd = 0; fd <= 2; ++fd)
    {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd)
        {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);

    settleWebEngineSandbox(::geteuid() == 0);
    // The macro page holds a web view: its GL contexts must be shareable
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // A language switch starts the program again while this instance may still
    // hold the single-instance lock.
    VtAppRestart::waitForPreviousInstance();
    VtAppRestart::markAsPreviousInstance();
}

bool VtAppStartup::settleWebEngineSandbox(bool effectiveRoot)
{
    if (!effectiveRoot)
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qInfo().noquote() << QStringLiteral(
        "Running as root: the web engine starts without its sandbox");
    return true;
}

bool VtAppStartup::installTranslation(QTranslator &translator)
{
    if (DecodeOperator::instance()->language() != DecodeOperator::English)
        return false;
    if (!translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm"), QString(),
                         QString(), QString()))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

bool VtAppStartup::installQtTranslation(QTranslator &translator)
{
    // Qt's source texts are English.
    if (DecodeOperator::instance()->language() == DecodeOperator::English)
        return false;
    const QString name = QStringLiteral("qtbase_zh_CN");
    for (const QString &folder :
         {QLibraryInfo::location(QLibraryInfo::TranslationsPath),
          QCoreApplication::applicationDirPath() + QStringLiteral("/translations")})
        if (translator.load(name, folder))
            return QCoreApplication::installTranslator(&translator);
    qWarning().noquote()
        << QStringLiteral("Qt's Chinese texts (%1.qm) are not installed").arg(name);
    return false;
}

QString VtAppStartup::joinedStyleSheet()
{
    return VtLoginDlg::resourceStyleSheet(QStringLiteral(":/src/qss"));
}

QString VtAppStartup::programFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                           QStringLiteral("/VantrelAssist");
    if (!QDir(folder).exists())
        QDir().mkdir(folder);
    return folder;
}

void VtAppStartup::armCrashDumps(const QString &programFolder)
{
    const QString prefix = programFolder + QStringLiteral("/VantrelAssist_") + version();
    CrashDumpWriter::instance().init(prefix.toStdWString(),
                                     CrashDumpWriter::MiniDumpWithFullMemory);
}

QString VtAppStartup::updaterPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/VtUpdaterPro");
}

bool VtAppStartup::startUpdaterIfNeeded()
{
    VtRegisterLoginManager *manager = VtRegisterLoginManager::instance();
    if (!manager->checkForUpdate() && !manager->hasPendingUpdateDownload())
        return false;
    ShellLauncher::execute(QStringLiteral("runas"), updaterPath(), QString(),
                           QCoreApplication::applicationDirPath(), ShellLauncher::ShowNormal);
    return true;
}

int VtAppStartup::runSteps(VtSingleApplication &app)
{
    if (app.isRunning())
    {
        qWarning().noquote() << QCoreApplication::applicationName() + " is allready running";
        return 0;
    }
    // An update install that was cut off is finished or undone before the
    // installation's files are used.
    InstallRecovery::runIfPending(QCoreApplication::applicationDirPath());

    std::setlocale(LC_NUMERIC, "C");
    avdevice_register_all();

    QTranslator translator;
    installTranslation(translator);
    QTranslator qtTranslator;
    installQtTranslation(qtTranslator);

    const QString styleSheet = joinedStyleSheet();
    app.setStyleSheet(styleSheet);

    armCrashDumps(programFolder());

    startUpdaterIfNeeded();

    if (!DecodeOperator::instance()->loginGate())
        return 0;

    DecodeTool window(nullptr);
    window.show();
    VtRegisterLoginManager::instance()->loadUsageCounters();
    return QApplication::exec();
}

int VtAppStartup::run(int &argc, char **argv)
{
    prepareProcess();
    int code = 0;
    {
        auto app = std::make_unique<VtSingleApplication>(argc, argv, true);
        code = runSteps(*app);
    }
    // Started only now, once this instance has let go of its single-instance lock.
    VtAppRestart::launchIfPending();
    return code;
}
