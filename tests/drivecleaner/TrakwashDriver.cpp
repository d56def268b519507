// Preloaded into the real Trakwash program by the end-to-end test: once the
// application object exists it watches the windows, starts a scan, answers
// the result dialog and the version question, writes what it saw to
// $VT_TRAKWASH_DRIVER_LOG and closes the main dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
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
    QObject::connect(timer, &QTimer::timeout, [=]() {
        if (auto *box = qobject_cast<QMessageBox *>(visibleWindow("QMessageBox")))
        {
            note(QStringLiteral("box:%1|%2").arg(box->windowTitle(), box->text()));
            *boxAnswered = true;
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
            return;
        }
        QWidget *main = visibleWindow("CMainDlg");
        if (!main)
            return;
        if (*phase == 0)
        {
            note(QStringLiteral("main:%1").arg(main->windowTitle()));
            *phase = 1;
            main->findChild<QPushButton *>(QStringLiteral("btnStartStop"))->click();
            return;
        }
        if (*phase == 1)
        {
            QWidget *result = visibleWindow("COKDlg");
            if (!result)
                return;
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
