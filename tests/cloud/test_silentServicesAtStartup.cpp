// Start-up of the main program while every web service of the maker accepts
// connections and never answers: the main window comes after one wait, not
// after one wait per request. The program's start-up steps run in a child
// process (this test program), which takes the login dialog's use-directly
// way and reports when the main window shows.
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "TestEnv.h"
#include "VtAppStartup.h"
#include "VtSingleApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

const int kWaitMs = 1500;

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int childMain(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    VtAppStartup::prepareProcess();
    VtSingleApplication app(argc, argv);
    QTimer watcher;
    bool pressed = false;
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets())
        {
            if (!w->isVisible())
                continue;
            const QByteArray cls = w->metaObject()->className();
            if (cls == "VtLoginDlg" && !pressed)
            {
                pressed = true;
                say(QStringLiteral("login:%1").arg(sinceStart.elapsed()));
                w->findChild<QToolButton *>(QStringLiteral("toolButton_straight"))->click();
            }
            if (cls == "DecodeTool")
            {
                say(QStringLiteral("window:%1").arg(sinceStart.elapsed()));
                QCoreApplication::quit();
            }
        }
    });
    watcher.start(20);
    return VtAppStartup::runSteps(app);
}

} // namespace

class TestSilentServicesAtStartup : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowAfterOneWait()
    {
        TestEnv env;
        FakeHttpServer server;
        FakeHttpServer::Reply silent;
        silent.delayMs = 120000;
        server.route("*", "/*", silent);
        {
            QSettings s(env.configDir() + "/MirovexV/MirovexvAssist.conf", QSettings::IniFormat);
            for (const char *key :
                 {"Services/UpdateUrl", "Services/AccountUrl", "Services/TokenUrl",
                  "Services/MarketUrl", "Services/DownloadUrl", "Services/WebSiteUrl"})
                s.setValue(key, server.baseUrl());
            s.setValue("Services/WaitMs", kWaitMs);
            s.setValue("Loginstate", false);
        }

        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--startup-child"});
        QVERIFY(p.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        QString window;
        QStringList lines;
        while (p.state() != QProcess::NotRunning && t.elapsed() < 60000 && window.isEmpty())
        {
            QTest::qWait(20);
            while (p.canReadLine())
            {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                lines << line;
                if (line.startsWith("window:"))
                    window = line.mid(7);
            }
        }
        p.kill();
        p.waitForFinished(5000);
        QVERIFY2(!window.isEmpty(), qPrintable(lines.join('\n') + p.readAllStandardError()));
        qInfo("%s", qPrintable(lines.join(' ')));
        // The version list is waited on; everything after it to the same host fails at once.
        QVERIFY2(window.toInt() <= kWaitMs + 2000,
                 qPrintable(QString("main window after %1 ms (%2)").arg(window, lines.join(' '))));
        QVERIFY(!server.requests("/VtAssistUpdate/Version.txt").isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    TestSilentServicesAtStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_silentServicesAtStartup.moc"
