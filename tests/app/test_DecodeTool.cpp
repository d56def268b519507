#include "DecdeThreadPool.h"
#include "DecodeOperator.h"
#include "DecodeShowEDIDImage.h"
#include "DecodeTool.h"
#include "FramelessHelper.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VAExtendedButtonListWidget.h"
#include "VtAppRestart.h"
#include "ui_DecodeTool.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
const QStringList kChineseTabs{"转码优化", "测试图",   "网络测试", "调试助手", "LED屏计算",
                               "开窗计算", "投影融合", "EDID指南", "安全防护", "功率电源线计算",
                               "宏编辑",   "媒资管理", "素材上传", "关于/登录"};
const QStringList kEnglishTabs{"Transcode",
                               "Test picture",
                               "Grid Test",
                               "Debug Assistant",
                               "LED Screen calculate",
                               "Window Calculate",
                               "Projector fusion",
                               "EDID guide",
                               "Safety protection",
                               "Power line calculation",
                               "Marco Editing",
                               "Media management",
                               "Material upload",
                               "About/login"};

QStringList tabLabels(const QTabWidget *tabs)
{
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i)
        labels << tabs->tabText(i);
    return labels;
}
} // namespace

class TestDecodeTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void tabsInOrder();
    void englishTabs();
    void debugPageOpensOnUdpClient();
    void removedPagesStayAlive();
    void titleFollowsLogin();
    void storedSizeStillEndsAt1280x768();
    void closeCancelThenCloseWithoutQuestion();
    void closeOk();
    void restartClosesWithoutQuestion();
    void settingButtonTogglesSkin();
    void titleDoubleClickTogglesMaximized();
    void edidButtonsShowTheirPicture_data();
    void edidButtonsShowTheirPicture();
    void screenshot();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<MessageCatcher> m_catcher;
};

void TestDecodeTool::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    DecodeOperator::instance();
}

void TestDecodeTool::cleanupTestCase()
{
    m_catcher.reset();
}

void TestDecodeTool::init()
{
    m_catcher.reset();
    m_catcher = std::make_unique<MessageCatcher>();
    m_catcher->setDefaultAnswer(QMessageBox::Ok);
    DecodeOperator::instance()->settings()->remove(QStringLiteral("dialogSize"));
    DecodeOperator::instance()->settings()->remove(QStringLiteral("dialogIsMax"));
}

void TestDecodeTool::tabsInOrder()
{
    DecodeTool w;
    QCOMPARE(tabLabels(w.form()->tabWidget), kChineseTabs);
    QCOMPARE(w.form()->tabWidget->currentIndex(), 0);
    QVERIFY(w.form()->tabWidget->isVisible());
}

void TestDecodeTool::englishTabs()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
    QCoreApplication::installTranslator(&translator);
    {
        DecodeTool w;
        QCOMPARE(tabLabels(w.form()->tabWidget), kEnglishTabs);
        QCOMPARE(w.form()->tabWidget_3->tabText(0), QStringLiteral("Serial"));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("4.9.0 (Not registered)")));
    }
    QCoreApplication::removeTranslator(&translator);
}

void TestDecodeTool::debugPageOpensOnUdpClient()
{
    DecodeTool w;
    const Ui::DecodeToolClass *ui = w.form();
    QCOMPARE(tabLabels(ui->tabWidget_2),
             QStringList({"Tcp server", "Tcp client", "Udp server", "Udp client"}));
    QCOMPARE(ui->tabWidget_2->currentIndex(), 3);
    QCOMPARE(ui->tabWidget_3->count(), 1);
    QCOMPARE(ui->tabWidget_3->tabText(0), QStringLiteral("串口"));
}

void TestDecodeTool::removedPagesStayAlive()
{
    DecodeTool w;
    const Ui::DecodeToolClass *ui = w.form();
    for (QWidget *page :
         {ui->tab_starList, ui->tab_starTree, ui->tab_midi, ui->tab_loopback, ui->tab_support})
    {
        QCOMPARE(ui->tabWidget->indexOf(page), -1);
        QVERIFY(page);
        QVERIFY(w.isAncestorOf(page));
    }
}

void TestDecodeTool::titleFollowsLogin()
{
    DecodeOperator *op = DecodeOperator::instance();
    op->setAccountInfo(QJsonObject{{QStringLiteral("userName"), QStringLiteral("abc")}});
    DecodeTool w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0 (未登录)"));
    op->setLoginState(true);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0  abc 专属"));
    op->setLoginState(false);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0 (未登录)"));
    op->setAccountInfo(QJsonObject());
    op->setLoginState(true);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel助手 4.9.0   专属"));
    op->setLoginState(false);
}

void TestDecodeTool::storedSizeStillEndsAt1280x768()
{
    QSettings *s = DecodeOperator::instance()->settings();
    s->setValue(QStringLiteral("dialogSize"), QSize(800, 600));
    s->setValue(QStringLiteral("dialogIsMax"), false);
    DecodeTool w;
    QCOMPARE(w.size(), QSize(1280, 768));
    QCOMPARE(w.form()->tabWidget->currentIndex(), 0);
    QCOMPARE(w.sizeHint(), QSize(1280, 768));
}

void TestDecodeTool::closeCancelThenCloseWithoutQuestion()
{
    QSettings *s = DecodeOperator::instance()->settings();
    DecodeTool w;
    QVERIFY(w.askOnClose());
    m_catcher->queueAnswer(QMessageBox::Cancel);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(m_catcher->count(), 1);
    QCOMPARE(m_catcher->last().title, QStringLiteral("提示"));
    QCOMPARE(m_catcher->last().text, QStringLiteral("是否关闭程序"));
    QCOMPARE(m_catcher->last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(m_catcher->last().buttonTexts.value(QMessageBox::Ok), QStringLiteral("确定"));
    QCOMPARE(m_catcher->last().buttonTexts.value(QMessageBox::Cancel), QStringLiteral("取消"));
    QCOMPARE(s->value(QStringLiteral("dialogSize")).toSize(), QSize(1280, 768));
    QVERIFY(!w.askOnClose());

    // The second close asks nothing and writes nothing.
    w.resize(900, 700);
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(m_catcher->count(), 1);
    QCOMPARE(s->value(QStringLiteral("dialogSize")).toSize(), QSize(1280, 768));
    QVERIFY(!DecodeOperator::instance()->decodeThreadPool()->isAnyWorkerRunning());
}

void TestDecodeTool::closeOk()
{
    DecodeTool w;
    m_catcher->queueAnswer(QMessageBox::Ok);
    QVERIFY(w.close());
    QCOMPARE(m_catcher->count(), 1);
    QCOMPARE(DecodeOperator::instance()->settings()->value(QStringLiteral("dialogIsMax")).toBool(),
             false);
}

void TestDecodeTool::restartClosesWithoutQuestion()
{
    DecodeTool w;
    // As in the program: asked from inside the event loop, which then ends.
    QTimer::singleShot(0, []() { VtAppRestart::request(); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!w.isVisible());
    QCOMPARE(m_catcher->count(), 0);
    QVERIFY(!DecodeOperator::instance()->decodeThreadPool()->isAnyWorkerRunning());
    VtAppRestart::clear();
}

void TestDecodeTool::settingButtonTogglesSkin()
{
    DecodeOperator *op = DecodeOperator::instance();
    op->setSkinQssFilePath(QString());
    // The skin lies in the program folder, as beside the program.
    const QString skin =
        QCoreApplication::applicationDirPath() + QStringLiteral("/vantrelPCTool.qss");
    QFile f(skin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("QFrame#frame_titile { background-color: #123456; }");
    f.close();
    const QString before = qApp->styleSheet();

    DecodeTool w;
    QVERIFY(!w.form()->frame_titile->isVisible());
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));

    w.onSetting();
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.form()->frame_titile->isVisible());
    QVERIFY(w.closeButton()->isVisible());
    QCOMPARE(qApp->styleSheet(),
             QStringLiteral("QFrame#frame_titile { background-color: #123456; }"));
    QCOMPARE(op->skinQssFilePath(), skin);

    w.onSetting();
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!w.form()->frame_titile->isVisible());
    // The sheet last loaded stays.
    QCOMPARE(qApp->styleSheet(),
             QStringLiteral("QFrame#frame_titile { background-color: #123456; }"));
    qApp->setStyleSheet(before);
    QFile::remove(skin);
}

void TestDecodeTool::titleDoubleClickTogglesMaximized()
{
    DecodeTool w;
    QVERIFY(!w.isMaximized());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w.form()->frame_titile, &dbl);
    QVERIFY(w.isMaximized());
    QApplication::sendEvent(w.form()->frame_titile, &dbl);
    QVERIFY(!w.isMaximized());
    QApplication::sendEvent(w.form()->tabWidget, &dbl);
    QVERIFY(!w.isMaximized());
}

void TestDecodeTool::edidButtonsShowTheirPicture_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("picture");
    QTest::newRow("1 cn") << 1 << 0 << ":/src/Icons/1.JPG";
    QTest::newRow("2 cn") << 2 << 0 << ":/src/Icons/2.JPG";
    QTest::newRow("3 en") << 3 << 1 << ":/src/Icons/3_en.png";
}

void TestDecodeTool::edidButtonsShowTheirPicture()
{
    QFETCH(int, button);
    QFETCH(int, language);
    QFETCH(QString, picture);
    DecodeOperator *op = DecodeOperator::instance();
    const int oldLanguage = op->language();
    op->setLanguage(language);
    DecodeTool w;
    QPushButton *buttons[] = {w.form()->pushButton, w.form()->pushButton_2, w.form()->pushButton_3};
    QVERIFY(!buttons[button - 1]->icon().isNull());

    QImage shown;
    QTimer::singleShot(0, [&]() {
        auto *dlg = w.findChild<DecodeShowEDIDImage *>();
        QVERIFY(dlg);
        shown = dlg->image().toImage();
        dlg->close();
    });
    buttons[button - 1]->click();
    const QImage expected(picture);
    QVERIFY(!expected.isNull());
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
    QVERIFY(!w.findChild<DecodeShowEDIDImage *>());
    op->setLanguage(oldLanguage);
}

// The skinned window with its title band; saved for a look under Xvfb.
void TestDecodeTool::screenshot()
{
    DecodeTool w;
    w.applySkin(QString::fromLocal8Bit(qgetenv("VT_SOURCE_DIR")) +
                QStringLiteral("/resources/beside/vantrelPCTool.qss"));
    w.resize(1280, 768);
    QTest::qWait(50);
    const QPixmap shot = w.grab();
    QVERIFY(!shot.isNull());
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    QVERIFY(shot.save(folder + QStringLiteral("/DecodeTool-") + QGuiApplication::platformName() +
                      QStringLiteral(".png")));
    QVERIFY(w.form()->frame_titile->isVisible());
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestDecodeTool)
#include "test_DecodeTool.moc"
