// Preloaded into the real Trakwash program by the end-to-end test: once the
// application object exists it watches the windows, starts a scan, answers
// the result dialog and the version question, writes what it saw to
// $VT_TRAKWASH_DRIVER_LOG and closes the main dialog.
// $VT_TRAKWASH_DRIVER_FOLDER: the folder chosen in the browser before the scan.
// $VT_TRAKWASH_DRIVER_STOP_AFTER: the stop button is pressed once the status
// line counts that many entries (or after 2 s), and the time until the result
// dialog shows is written as "stop-answered:<ms>".
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

void note(const QString &line)
{
    QFile log(qEnvironmentVariable("VT_TRAKWASH_DRIVER_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toUtf8() + '\n');
}

QString childText(QWidget *parent, const char *name)
{
    if (QLabel *label = parent->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (QAbstractButton *button = parent->findChild<QAbstractButton *>(QLatin1String(name)))
        return button->text();
    return QStringLiteral("<none>");
}

QWidget *visibleWindow(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
    {
        if (w->isVisible() && w->inherits(className))
            return w;
    }
    return nullptr;
}

void startDriver()
{
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    auto phase = new int(0);
    auto boxAnswered = new bool(false);
    const bool waitForBox = qEnvironmentVariable("VT_TRAKWASH_DRIVER_BOX") == QLatin1String("1");
    const QString folder = qEnvironmentVariable("VT_TRAKWASH_DRIVER_FOLDER");
    bool stopWanted = false;
    const int stopAfter = qEnvironmentVariable("VT_TRAKWASH_DRIVER_STOP_AFTER").toInt(&stopWanted);
    auto stopClock = new QElapsedTimer;
    auto scanClock = new QElapsedTimer;
    QObject::connect(timer, &QTimer::timeout, [=]() {
        if (auto *box = qobject_cast<QMessageBox *>(visibleWindow("QMessageBox")))
        {
            note(QStringLiteral("box:%1|%2").arg(box->windowTitle(), box->text()));
            *boxAnswered = true;
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
            return;
        }
        if (auto *browser = qobject_cast<QFileDialog *>(visibleWindow("QFileDialog")))
        {
            browser->setDirectory(folder);
            static_cast<QDialog *>(browser)->accept();
            return;
        }
        QWidget *main = visibleWindow("CMainDlg");
        if (!main)
            return;
        auto *startStop = main->findChild<QPushButton *>(QStringLiteral("btnStartStop"));
        if (*phase == 0)
        {
            note(QStringLiteral("main:%1").arg(main->windowTitle()));
            *phase = 1;
            // Buttons that open a modal window are pressed from a timer of
            // their own, so that this one goes on meanwhile.
            QTimer::singleShot(0, main, [=]() {
                if (!folder.isEmpty())
                {
                    main->findChild<QPushButton *>(QStringLiteral("btnChooseFolder"))->click();
                    note(QStringLiteral("folder:%1")
                             .arg(main->findChild<QLineEdit *>(QStringLiteral("editFolder"))
                                      ->text()));
                }
                scanClock->start();
                startStop->click();
            });
            return;
        }
        if (*phase == 1 && stopWanted && !stopClock->isValid() && scanClock->isValid() &&
            startStop->text() == QStringLiteral("停止查杀") && !visibleWindow("COKDlg"))
        {
            const QRegularExpressionMatch counted =
                QRegularExpression(QStringLiteral("已扫描(\\d+)个文件"))
                    .match(childText(main, "labelStatus"));
            if ((counted.hasMatch() && counted.captured(1).toInt() >= stopAfter) ||
                scanClock->elapsed() > 2000)
            {
                note(QStringLiteral("stop:%1").arg(childText(main, "labelStatus")));
                stopClock->start();
                QTimer::singleShot(0, main, [=]() { startStop->click(); });
            }
            return;
        }
        if (*phase == 1)
        {
            QWidget *result = visibleWindow("COKDlg");
            if (!result)
                return;
            if (stopClock->isValid())
                note(QStringLiteral("stop-answered:%1").arg(stopClock->elapsed()));
            note(QStringLiteral("result:%1").arg(childText(result, "labelResult")));
            note(QStringLiteral("status:%1").arg(childText(main, "labelStatus")));
            note(QStringLiteral("offer:%1").arg(childText(result, "checkCompanion")));
            *phase = 2;
            result->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return;
        }
        if (*phase == 2 && childText(main, "btnStartStop") == QStringLiteral("开始查杀") &&
            (!waitForBox || *boxAnswered || clock->elapsed() > 15000))
        {
            note(QStringLiteral("idle:%1").arg(childText(main, "labelPrompt")));
            *phase = 3;
            static_cast<QDialog *>(main)->reject();
        }
    });
    timer->start(30);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
