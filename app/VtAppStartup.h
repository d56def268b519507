#pragma once

#include <QString>

class QTranslator;
class VtSingleApplication;

// The start-up sequence of the main program.
class VtAppStartup
{
public:
    // The whole program: main() only calls this.
    static int run(int &argc, char **argv);

    // Process-wide duties before the application object exists: fds 0-2 open,
    // SIGPIPE ignored, the web engine's sandbox settled, shareable GL contexts,
    // and the wait for the instance that restarted this one.
    static void prepareProcess();

    // The web engine refuses to run as root with its sandbox: for root it is
    // switched off (with one log line). Returns whether it was switched off.
    static bool settleWebEngineSandbox(bool effectiveRoot);

    // Everything after the application object exists, up to the end of the
    // event loop. Returns the exit code.
    static int runSteps(VtSingleApplication &app);

    // Loads and installs the English translation when the language is English.
    static bool installTranslation(QTranslator &translator);
    // Qt's own texts (file dialogs, standard buttons) in the program's language.
    static bool installQtTranslation(QTranslator &translator);
    // All style sheets of ":/src/qss" joined in name order.
    static QString joinedStyleSheet();
    // <home>/VantrelAssist, created when missing.
    static QString programFolder();
    static void armCrashDumps(const QString &programFolder);
    // Starts the updater when a newer version is published or a download waits.
    static bool startUpdaterIfNeeded();
    static QString updaterPath();

    static QString version() { return QStringLiteral("4.9.0"); }
};
