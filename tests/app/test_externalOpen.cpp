// Opens outside the program, from the window's own pages, on a desktop that
// opens nothing: each click tells once what could not be opened and where.
#include "DecodeOperator.h"
#include "DecodeTool.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtExternalOpen.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TestExternalOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedOpenIsTold_data();
    void failedOpenIsTold();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestExternalOpen::initTestCase()
{
    // The environment is a member, so it lives through all rows. It is made before the first call
    // of instance(), so that the shared operator starts with it in place.
    m_env = std::make_unique<TestEnv>();
    DecodeOperator::instance();
}

void TestExternalOpen::failedOpenIsTold_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message"); // %1: the target
    for (int language : {int(DecodeOperator::Chinese), int(DecodeOperator::English)})
    {
        const bool zh = language == DecodeOperator::Chinese;
        const char *tag = zh ? "Chinese" : "English";
        // The tag becomes part of the row name, as in "manual, English". The second column picks
        // the branch in failedOpenIsTold(), and %1 stays open because the target is known only
        // there.
        QTest::newRow(qPrintable(QStringLiteral("manual, %1").arg(tag)))
            << language << "manual"
            << (zh ? QStringLiteral("无法打开说明书：%1")
                   : QStringLiteral("Cannot open the manual: %1"));
        QTest::newRow(qPrintable(QStringLiteral("telnet help, %1").arg(tag)))
            << language << "help"
            << (zh ? QStringLiteral("无法打开帮助页面：%1")
                   : QStringLiteral("Cannot open the help page: %1"));
        QTest::newRow(qPrintable(QStringLiteral("output folder, %1").arg(tag)))
            << language << "folder"
            << (zh ? QStringLiteral("无法打开输出目录：%1")
                   : QStringLiteral("Cannot open the output folder: %1"));
        QTest::newRow(qPrintable(QStringLiteral("folder virus tool, %1").arg(tag)))
            << language << "cleaner"
            << (zh ? QStringLiteral("无法打开文件夹EXE病毒查杀修复工具：%1")
                   : QStringLiteral("Cannot open Folder EXE virus cleaner and repair tool: %1"));
        QTest::newRow(qPrintable(QStringLiteral("tutorial link, %1").arg(tag)))
            << language << "tutorial"
            << (zh ? QStringLiteral("无法打开转码教程：%1")
                   : QStringLiteral("Cannot open Transcoding tutorial: %1"));
    }
}

void TestExternalOpen::failedOpenIsTold()
{
    QFETCH(int, language);
    QFETCH(QString, what);
    QFETCH(QString, message);
    DecodeOperator *op = DecodeOperator::instance();
    op->setLanguage(language);
    QTranslator translator;
    // The Chinese rows need no translator, since Chinese is the language of the source texts.
    if (language == DecodeOperator::English)
    {
        QVERIFY(translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // The help row expects this address followed by #/faq, so the slash at its end matters.
    op->settings()->setValue(QStringLiteral("Services/WebSiteUrl"),
                             QStringLiteral("https://help.example.org/"));
    // section() drops the last path part: outputs/.keep becomes outputs.
    const QString folder = m_env->path(QStringLiteral("outputs/.keep")).section('/', 0, -2);

    QStringList asked;
    // The lambda keeps a reference to the local list, so the opener has to be replaced before this
    // function returns.
    VtExternalOpen::setOpener([&asked](const QString &target) {
        asked << target;
        return false;
    });
    MessageCatcher catcher;
    catcher.setDefaultAnswer(QMessageBox::Ok);
    QString target;
    {
        // The inner block ends the window's life before the opener, the translator and the
        // language are put back.
        DecodeTool w;
        if (what == QLatin1String("manual"))
        {
            auto *link = w.findChild<QLabel *>(QStringLiteral("label_7"));
            QVERIFY(link);
            // The link carries the Chinese file name in both languages. The expected target
            // differs, so the row also tests that the language picks the file.
            emit link->linkActivated(QStringLiteral("vantrelassist.pdf"));
            target =
                QCoreApplication::applicationDirPath() +
                (language == DecodeOperator::Chinese ? QStringLiteral("/vantrelassist.pdf")
                                                     : QStringLiteral("/vantrelassist_EN.pdf"));
        }
        else if (what == QLatin1String("help"))
        {
            auto *help = w.findChild<QAbstractButton *>(QStringLiteral("toolButtonHelp"));
            QVERIFY(help);
            help->click();
            target = QStringLiteral("https://help.example.org/#/faq");
        }
        else if (what == QLatin1String("folder"))
        {
            auto *edit = w.findChild<QLineEdit *>(QStringLiteral("lineEdit_desDirPath"));
            QVERIFY(edit);
            edit->setText(folder);
            auto *open = w.findChild<QAbstractButton *>(QStringLiteral("pushButton_openDir"));
            QVERIFY(open);
            open->click();
            target = folder;
        }
        else if (what == QLatin1String("cleaner"))
        {
            // Not a document: the program itself is started, and is missing here.
            auto *tool =
                w.findChild<QAbstractButton *>(QStringLiteral("pushButton_folderAntivirusTools"));
            QVERIFY(tool);
            tool->click();
            target = QCoreApplication::applicationDirPath() + QStringLiteral("/virscan/Trakwash");
            // Adding the target by hand lets the common comparison below hold for this row too.
            // Had the opener been asked as well, the list would have two entries and the row would
            // fail.
            asked << target; // no stand-in is asked for a program
        }
        else
        {
            auto *link = w.findChild<QLabel *>(QStringLiteral("label_20"));
            QVERIFY(link);
            // With openExternalLinks on, QLabel opens the link itself and does not emit
            // linkActivated, so the program could not tell the failure.
            QVERIFY(!link->openExternalLinks());
            target = QStringLiteral("https://video.example.com/vantrel/transcode");
            emit link->linkActivated(target);
        }
        QTest::qWait(50);
        // The window is a local variable, so closing it must not delete it.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
    }
    VtExternalOpen::setOpener({});
    QCoreApplication::removeTranslator(&translator);
    op->setLanguage(DecodeOperator::Chinese);
    op->settings()->remove(QStringLiteral("Services/WebSiteUrl"));

    // Comparing whole lists checks the number as well as the text: a target asked for twice gives
    // two entries and fails.
    QCOMPARE(asked, QStringList{target});
    // The close question of the window is not part of this.
    QStringList texts = catcher.texts();
    texts.removeAll(QStringLiteral("是否关闭程序"));
    texts.removeAll(QStringLiteral("Close application?"));
    QCOMPARE(texts, QStringList{message.arg(target)});
}

QTEST_MAIN(TestExternalOpen)
#include "test_externalOpen.moc"
