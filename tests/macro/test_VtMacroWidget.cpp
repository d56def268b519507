/*
 * Runs the macro page with a real web engine view against a local fake HTTP server, and answers
 * its dialogs and message boxes from the test. The environment and the server live for the whole
 * run, while the message catcher and the request log start anew for each test. Login state and
 * settings sit in the DecodeOperator singleton, so a test that changes them affects later ones
 * unless they are put back. Page loads, downloads and dialogs complete through the event loop,
 * which is why answers are prepared before the action and results are awaited with timeouts.
 */
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "MessageCatcher.h"
#include "ModalDialogs.h"
#include "TestEnv.h"
#include "VtLoginDlg.h"
#include "VtMacro.h"
#include "VtMacroCmdlineWidget.h"
#include "VtMacroEditor.h"
#include "VtMacroFileWriter.h"
#include "VtMacroInfoWidget.h"
#include "VtMacroItemWidget.h"
#include "VtMacroListWidget.h"
#include "VtMacroManager.h"
#include "VtMacroWidget.h"
#include "VtMacroline.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QWebEngineProfile>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

// Types the name into the dialog's name field, as the user would, and accepts it.
void chooseFile(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path);
    // The line edit exists in Qt's own file dialog but not in a native one, hence the check.
    if (auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit"))
        edit->setText(path);
    // QFileDialog::accept() is protected, so it is called through the meta object.
    QMetaObject::invokeMethod(dialog, "accept");
}

QStringList tabTitles(QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

QByteArray macroXml(const QString &name)
{
    // Being declared first, the scratch environment outlives the manager and the file, which are
    // destroyed in reverse order. The bytes are copied out before that.
    TestEnv scratch;
    VtMacroManager source;
    VtMacro *m = source.addMacro(name, true, true);
    m->addMacroline("Go Executor 1", "shared", 0, false);
    const QString path = scratch.path("m.xml");
    // The real writer produces the bytes the server hands out, so the download tests also check
    // that an exported file can be imported again.
    VtMacroFileWriter::write(path, {m});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

class TestVtMacroWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void tabsWithoutLogin();
    void loginAndLogoutSwitchShareTab();
    void tabsWhenCreatedLoggedIn();
    void loginButtonOpensDialog();
    void commandRemark();
    void editorShowsActiveMacro();
    void downloadImportsMacros();
    void downloadNotImportedOnCancel();
    void cancelledSaveDialogStartsNoDownload();

private:
    void setLogin(bool on, const QString &uid = {}, const QString &token = {});

    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<FakeHttpServer> mServer;
    // Created in init() and deleted in cleanup(), so message counts and queued answers never carry
    // over to another test.
    MessageCatcher *mCatcher = nullptr;
};

void TestVtMacroWidget::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    // The web engine writes its profile folders when the application ends, after
    // the test's folders are gone: keep them in memory.
    QWebEngineProfile::defaultProfile()->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    QWebEngineProfile::defaultProfile()->setPersistentCookiesPolicy(
        QWebEngineProfile::NoPersistentCookies);
    // One server serves all tests. The share page has a route from the start because the web view
    // requests it as soon as a page is created, logged in or not.
    mServer = std::make_unique<FakeHttpServer>();
    mServer->route("GET", "/api/broad/broad",
                   FakeHttpServer::Reply{200, "<html>share</html>", "text/html"});
    // The address is stored with a trailing slash. The URL expected in tabsWhenCreatedLoggedIn()
    // shows that the share path must not add a second one.
    DecodeOperator::instance()->settings()->setValue("Services/WebSiteUrl",
                                                     mServer->baseUrl() + "/");
}

void TestVtMacroWidget::cleanupTestCase()
{
    DecodeOperator::instance()->setLoginState(false);
}

void TestVtMacroWidget::init()
{
    mCatcher = new MessageCatcher;
    // Earlier pages have left requests behind; without clearing them, waitForRequests(1) could
    // return at once.
    mServer->clearRequests();
}

void TestVtMacroWidget::cleanup()
{
    delete mCatcher;
    // Logs out after each test, because the login state belongs to the singleton and not to the
    // page.
    setLogin(false);
}

void TestVtMacroWidget::setLogin(bool on, const QString &uid, const QString &token)
{
    DecodeOperator *op = DecodeOperator::instance();
    if (on)
    {
        // The state is switched on before the user and token are set, so a page has to request the
        // share address again once the token is known.
        op->setLoginState(true);
        op->setToken(uid, token);
    }
    else if (op->isLogin())
    {
        // Reached only when logged in, so cleanup() after a test without login does not log out a
        // second time.
        op->setLoginState(false);
    }
}

void TestVtMacroWidget::tabsWithoutLogin()
{
    VtMacroWidget page;
    QCOMPARE(page.objectName(), QString("VtMacroWidget"));
    QVERIFY(page.testAttribute(Qt::WA_StyledBackground));
    QCOMPARE(tabTitles(page.tabWidget()), (QStringList{"宏编辑", "宏共享", "宏信息", "telnet"}));
    // Position 1 is the one that changes with the login state; here it must hold the login prompt,
    // not the web view.
    QCOMPARE(page.tabWidget()->widget(0), page.macroEditor());
    QCOMPARE(page.tabWidget()->widget(1), page.loginWidget());
    QVERIFY(page.webView()->isHidden());
    QVERIFY(page.webView()->settings()->testAttribute(QWebEngineSettings::PluginsEnabled));
    QVERIFY(page.webView()->settings()->testAttribute(
        QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    QVERIFY(page.loginWidget()->findChild<QLabel *>());
    QCOMPARE(page.loginWidget()->findChild<QLabel *>()->text(),
             QString("此功能需要登录后使用,请登录"));
    QCOMPARE(page.cmdInfoEdit()->height(), 50);
    QVERIFY(page.cmdInfoEdit()->isReadOnly());
    // The hidden view still gets the share page, without a user.
    QVERIFY(mServer->waitForRequests(1, 20000));
    const FakeHttpServer::Request request = mServer->requests("/api/broad/broad").first();
    // queryItemValue() returns an empty string for an absent key too, so this accepts both an
    // empty uid and none.
    QCOMPARE(request.query.queryItemValue("uid"), QString());
    QCOMPARE(request.query.queryItemValue("login_token"), QString());
}

void TestVtMacroWidget::loginAndLogoutSwitchShareTab()
{
    VtMacroWidget page;
    // Waits for the request made on creation before clearing the log. Otherwise it could arrive
    // later and be taken for the one caused by the login.
    QVERIFY(mServer->waitForRequests(1, 20000));
    mServer->clearRequests();
    setLogin(true, "u42", "tok&en=1");
    // The widget is exchanged in place: the index and all four titles stay the same.
    QCOMPARE(page.tabWidget()->widget(1), page.webView());
    QCOMPARE(tabTitles(page.tabWidget()), (QStringList{"宏编辑", "宏共享", "宏信息", "telnet"}));
    QVERIFY(page.loginWidget()->isHidden());
    QVERIFY(mServer->waitForRequests(1, 20000));
    const FakeHttpServer::Request request = mServer->requests("/api/broad/broad").last();
    QCOMPARE(request.query.queryItemValue("uid", QUrl::FullyDecoded), QString("u42"));
    // A token character cannot start another query key.
    QCOMPARE(request.query.queryItemValue("login_token", QUrl::FullyDecoded), QString("tok&en=1"));
    // If the token went into the address unescaped, the query would split into login_token=tok and
    // en=1.
    QVERIFY(!request.query.hasQueryItem("en"));

    mServer->clearRequests();
    setLogin(false);
    QCOMPARE(page.tabWidget()->widget(1), page.loginWidget());
    QVERIFY(page.webView()->isHidden());
    // Logging out must load the share page again without the user, even though the view is now
    // hidden.
    QVERIFY(mServer->waitForRequests(1, 20000));
    QCOMPARE(mServer->requests().last().query.queryItemValue("uid"), QString());
}

void TestVtMacroWidget::tabsWhenCreatedLoggedIn()
{
    // The login comes before the page exists, so the page has to read the state while it is being
    // built and cannot rely on a change signal.
    setLogin(true, "u1", "t1");
    VtMacroWidget page;
    QCOMPARE(tabTitles(page.tabWidget()), (QStringList{"宏编辑", "宏共享", "宏信息", "telnet"}));
    QCOMPARE(page.tabWidget()->widget(1), page.webView());
    QVERIFY(page.loginWidget()->isHidden());
    QCOMPARE(VtMacroWidget::shareUrl("u1", "t1").toString(),
             mServer->baseUrl() + "/api/broad/broad?uid=u1&login_token=t1");
    QSettings *settings = DecodeOperator::instance()->settings();
    const QVariant site = settings->value("Services/WebSiteUrl");
    settings->remove("Services/WebSiteUrl");
    // Without a configured site there is no address to build, and the result must be a blank page
    // rather than a relative URL.
    QCOMPARE(VtMacroWidget::shareUrl("u1", "t1"), QUrl("about:blank"));
    // The settings are shared, and the tests that follow need the server's address in them.
    settings->setValue("Services/WebSiteUrl", site);
}

void TestVtMacroWidget::loginButtonOpensDialog()
{
    VtMacroWidget page;
    QPushButton *login = page.loginWidget()->findChild<QPushButton *>();
    QCOMPARE(login->text(), QString("登录"));
    // Has to be prepared before the click, because a modal dialog keeps click() from returning
    // until it is closed.
    auto done = whenModal<VtLoginDlg>([&page](VtLoginDlg *dialog) {
        QCOMPARE(dialog->parentWidget(), &page);
        dialog->reject();
    });
    login->click();
    // Shows that the dialog did appear; without this check the test would pass when the button
    // does nothing.
    QVERIFY(*done);
}

void TestVtMacroWidget::commandRemark()
{
    VtMacroWidget page;
    auto *tree = page.cmdlineWidget()->findChild<QTreeWidget *>();
    QVERIFY(tree);
    if (tree->topLevelItemCount() == 0)
        QSKIP("the command list resource is not in this build");
    // The remark is kept as user data in the second column of the item, and the field must show
    // exactly that text.
    QTreeWidgetItem *item = tree->topLevelItem(0);
    tree->setCurrentItem(item);
    QCOMPARE(page.cmdInfoEdit()->toPlainText(), item->data(1, Qt::UserRole).toString());
    QVERIFY(!page.cmdInfoEdit()->toPlainText().isEmpty());
    // Losing the current item must clear the field, so no remark remains for a command that is no
    // longer chosen.
    tree->setCurrentItem(nullptr);
    QVERIFY(page.cmdInfoEdit()->toPlainText().isEmpty());
}

void TestVtMacroWidget::editorShowsActiveMacro()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro("A", true, true);
    a->addMacroline("Go", "", 0, false);
    // The manager is declared before the editor and therefore outlives it.
    VtMacroEditor editor(&manager);
    QCOMPARE(editor.objectName(), QString("VtMacroEditor"));
    auto *splitter = editor.findChild<QSplitter *>();
    QCOMPARE(splitter->widget(0), editor.listWidget());
    QCOMPARE(splitter->widget(1), editor.infoWidget());
    QVERIFY(!splitter->isCollapsible(0));
    // Nothing is active at first, so there is no macro to edit and the panel stays disabled.
    QVERIFY(!editor.infoWidget()->isEnabled());
    VtMacroItemWidget *button = editor.listWidget()->itemWidget(a);
    // Press and release are both sent, as in a real click, so the test does not depend on which of
    // them activates the macro.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(editor.infoWidget()->macro(), a);
    QCOMPARE(editor.infoWidget()->treeWidget()->topLevelItemCount(), 1);
    QCOMPARE(button->property("active").toString(), QString("true"));
}

void TestVtMacroWidget::downloadImportsMacros()
{
    // The attachment header makes the web engine start a download instead of showing the file in
    // the view.
    mServer->route(
        "GET", "/files/shared.xml",
        FakeHttpServer::Reply{200,
                              macroXml("Shared"),
                              "application/xml",
                              {{"Content-Disposition", "attachment; filename=\"shared.xml\""}}});
    VtMacroWidget page;
    // Starts on another tab, so that index 0 further down proves the switch to the editor.
    page.tabWidget()->setCurrentIndex(2);
    const QString target = mEnv->path("work/downloaded.xml");
    QStringList filters;
    QString title;
    // The dialog opens while the event loop runs inside the waits below, so the handler and the
    // answer to the question must be ready before load().
    auto done = whenModal<QFileDialog>([&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        chooseFile(dialog, target);
    });
    mCatcher->queueAnswer(QMessageBox::Ok);
    page.webView()->load(mServer->url("/files/shared.xml"));
    QTRY_VERIFY_WITH_TIMEOUT(*done, 20000);
    QCOMPARE(title, QString("宏下载"));
    QCOMPARE(filters, QStringList{"*.xml"});
    // The import question comes only after the file is complete, so this wait covers the download
    // itself.
    QTRY_COMPARE_WITH_TIMEOUT(mCatcher->count(), 1, 20000);
    QCOMPARE(mCatcher->last().title, QString("询问"));
    QCOMPARE(mCatcher->last().text, QString("下载完成，是否导入宏文件？"));
    QCOMPARE(mCatcher->last().buttonTexts.value(QMessageBox::Ok), QString("确定"));
    QCOMPARE(mCatcher->last().buttonTexts.value(QMessageBox::Cancel), QString("取消"));
    QVERIFY(QFile::exists(target));
    QCOMPARE(page.tabWidget()->currentIndex(), 0);
    // Waits rather than compares at once, so the import may finish after the question is answered.
    QTRY_COMPARE(page.manager()->macros().size(), 1);
    QCOMPARE(page.manager()->macros().first()->name(), QString("Shared"));
    // The remark went through writer, server, download and import, so more than the macro's name
    // has survived.
    QCOMPARE(page.manager()->macros().first()->macroline(0)->info(), QString("shared"));
}

void TestVtMacroWidget::downloadNotImportedOnCancel()
{
    mServer->route(
        "GET", "/files/other.xml",
        FakeHttpServer::Reply{200,
                              macroXml("Other"),
                              "application/xml",
                              {{"Content-Disposition", "attachment; filename=\"other.xml\""}}});
    VtMacroWidget page;
    page.tabWidget()->setCurrentIndex(2);
    const QString target = mEnv->path("work/kept.xml");
    auto done = whenModal<QFileDialog>([&](QFileDialog *dialog) { chooseFile(dialog, target); });
    mCatcher->queueAnswer(QMessageBox::Cancel);
    page.webView()->load(mServer->url("/files/other.xml"));
    QTRY_VERIFY_WITH_TIMEOUT(*done, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(mCatcher->count(), 1, 20000);
    QVERIFY(QFile::exists(target));
    // Gives an unwanted import time to show up before its absence is checked.
    QTest::qWait(200);
    // Declining keeps the downloaded file but leaves both the tab and the macro list as they were.
    QCOMPARE(page.tabWidget()->currentIndex(), 2);
    QCOMPARE(page.manager()->macros().size(), 0);
}

void TestVtMacroWidget::cancelledSaveDialogStartsNoDownload()
{
    int served = 0;
    mServer->route("GET", "/files/none.xml", [&served](const FakeHttpServer::Request &) {
        ++served;
        FakeHttpServer::Reply reply{200, macroXml("None"), "application/xml"};
        reply.headers.insert("Content-Disposition", "attachment; filename=\"none.xml\"");
        return reply;
    });
    VtMacroWidget page;
    auto done = whenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    page.webView()->load(mServer->url("/files/none.xml"));
    QTRY_VERIFY_WITH_TIMEOUT(*done, 20000);
    // Nothing is expected to happen, so there is no condition to wait for; the pause lets a
    // wrongly started download appear.
    QTest::qWait(300);
    QCOMPARE(mCatcher->count(), 0);
    // The pattern also matches a numbered name such as "none (1).xml". Both the home folder and
    // its Downloads folder are checked, and a folder that does not exist counts as empty.
    QVERIFY(QDir(mEnv->home()).entryList({"none*.xml"}, QDir::Files).isEmpty());
    QVERIFY(QDir(mEnv->path("home/Downloads")).entryList({"none*.xml"}, QDir::Files).isEmpty());
    QCOMPARE(page.manager()->macros().size(), 0);
}

int main(int argc, char **argv)
{
    // Must be set before the web engine starts, which reads the flags then. Rendering does without
    // a GPU, so the test can run on machines that have none.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Qt requires this attribute before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestVtMacroWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_VtMacroWidget.moc"
