/*
 * Builds the tabbed macro page and links its parts. The manager is created first because the
 * editor and the command list take their data from it. A change of login arrives as
 * sigTokenChanged and leads through onTokenChanged to onLoadUrl, which swaps the page of the
 * sharing tab and loads the address made by shareUrl. A download from that page passes through
 * onDownloadRequest, which asks for a target, and onDownloadFinished, which can hand the file to
 * the editor.
 */
#include "VtMacroWidget.h"

#include "DecodeOperator.h"
#include "VtLoginDlg.h"
#include "VtMacroCmdlineWidget.h"
#include "VtMacroEditor.h"
#include "VtMacroManager.h"
#include "VtMessageBox.h"
#include "VtTelnetWidget.h"
#include "VtFileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QPainter>
#include <QPushButton>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSpacerItem>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidgetItem>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
// Has to match the place of the sharing tab in the addTab order of the constructor, since
// onTokenChanged removes and inserts by this index.
const int kShareTab = 1;

// The web engine keeps its sandbox: whoever runs the program as root (the test
// runner) decides through QTWEBENGINE_DISABLE_SANDBOX.
void prepareWebEngine()
{
    // Without OpenGL (headless displays) the view draws through the software scene graph
    // instead of aborting the program.
    static const bool chosen = [] {
        if (!QOpenGLContext().create())
            QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(chosen)
}
} // namespace

VtMacroWidget::VtMacroWidget(QWidget *parent)
    : QWidget(parent), mManager(new VtMacroManager(nullptr))
{
    mLoginWidget = new QWidget(this);
    auto *loginLayout = new QVBoxLayout(mLoginWidget);
    loginLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    loginLayout->addWidget(new QLabel(tr("此功能需要登录后使用,请登录"), mLoginWidget), 0,
                           Qt::AlignCenter);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *loginButton = new QPushButton(tr("登录"), mLoginWidget);
    buttonRow->addWidget(loginButton);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    loginLayout->addLayout(buttonRow);
    loginLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    mTabWidget = new QTabWidget(this);
    mMacroEditor = new VtMacroEditor(mManager, mTabWidget);
    // Has to run before the web view exists, because the scene graph backend can only be chosen
    // before the first Quick window is created.
    prepareWebEngine();
    mWebView = new QWebEngineView(this);
    mWebView->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    mWebView->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);

    auto *cmdPage = new QWidget(mTabWidget);
    auto *cmdLayout = new QVBoxLayout(cmdPage);
    // The manager read the command list in its own constructor, so the map is already filled here.
    mCmdlineWidget = new VtMacroCmdlineWidget(mManager->commandMap(), cmdPage);
    mCmdInfoEdit = new QTextEdit(cmdPage);
    mCmdInfoEdit->setReadOnly(true);
    mCmdInfoEdit->setFixedHeight(50);
    cmdLayout->addWidget(mCmdlineWidget, 1);
    cmdLayout->addWidget(mCmdInfoEdit);

    auto *telnetPage = new VtTelnetWidget(mTabWidget);

    // Only one of the two widgets becomes the sharing tab; the other stays a hidden child until
    // the login state changes.
    const bool logged = DecodeOperator::instance()->isLogin();
    mTabWidget->addTab(mMacroEditor, tr("宏编辑"));
    mTabWidget->addTab(logged ? static_cast<QWidget *>(mWebView) : mLoginWidget, tr("宏共享"));
    (logged ? mLoginWidget : static_cast<QWidget *>(mWebView))->hide();
    mTabWidget->addTab(cmdPage, tr("宏信息"));
    mTabWidget->addTab(telnetPage, QStringLiteral("telnet"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mTabWidget);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("VtMacroWidget"));

    connect(mWebView->page()->profile(), &QWebEngineProfile::downloadRequested, this,
            &VtMacroWidget::onDownloadRequest);
    connect(mCmdlineWidget, &VtMacroCmdlineWidget::currentItemChanged, this,
            &VtMacroWidget::onCmdlineCurrentItemChanged);
    connect(loginButton, &QPushButton::clicked, this, &VtMacroWidget::onLoginClicked);
    connect(DecodeOperator::instance(), &DecodeOperator::sigTokenChanged, this,
            &VtMacroWidget::onTokenChanged);
    // The signal reports later changes only, so the present login state is applied once by hand.
    // This also loads the first page.
    onTokenChanged(DecodeOperator::instance()->userId(), DecodeOperator::instance()->token());
}

QUrl VtMacroWidget::shareUrl(const QString &uid, const QString &token)
{
    QString site = DecodeOperator::instance()
                       ->settings()
                       ->value(QStringLiteral("Services/WebSiteUrl"))
                       .toString()
                       .trimmed();
    // The path added below starts with a slash, so a setting that ends in one or more slashes
    // still gives a single one at the joint.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // No web site configured: nothing to load.
    if (site.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    QUrl url(site + QStringLiteral("/api/broad/broad"), QUrl::TolerantMode);
    // The values are encoded so that a character of theirs cannot start another key.
    QUrlQuery query;
    // A uid of "a&b" goes in as "a%26b" and stays one value.
    query.addQueryItem(QStringLiteral("uid"), QString::fromLatin1(QUrl::toPercentEncoding(uid)));
    query.addQueryItem(QStringLiteral("login_token"),
                       QString::fromLatin1(QUrl::toPercentEncoding(token)));
    url.setQuery(query);
    return url;
}

void VtMacroWidget::onLoginClicked()
{
    // The dialog's result is not looked at: the page changes when sigTokenChanged arrives.
    VtLoginDlg dialog(this);
    dialog.exec();
}

void VtMacroWidget::onTokenChanged(QString userId, QString token)
{
    const bool logged = DecodeOperator::instance()->isLogin();
    mLoginWidget->setVisible(!logged);
    mWebView->setVisible(logged);
    // Taking a tab out can change the current one. With the sharing tab open, index 1, the removal
    // makes a neighbour current, and restoring 1 after the insert brings the user back.
    const int current = mTabWidget->currentIndex();
    // removeTab does not delete the page widget, so it can be inserted again at a later change.
    mTabWidget->removeTab(kShareTab);
    mTabWidget->insertTab(kShareTab, logged ? static_cast<QWidget *>(mWebView) : mLoginWidget,
                          tr("宏共享"));
    mTabWidget->setCurrentIndex(current);
    // After a logout the address is loaded with empty values, which replaces the page of the
    // former user.
    if (logged)
        onLoadUrl(userId, token);
    else
        onLoadUrl(QString(), QString());
}

void VtMacroWidget::onLoadUrl(QString uid, QString token)
{
    mWebView->load(shareUrl(uid, token));
}

void VtMacroWidget::onDownloadRequest(QWebEngineDownloadItem *download)
{
    if (!download)
        return;
    const QString proposed =
        QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    // The file dialog's filter follows the offered name: "a.xml" gives "*.xml".
    const QString suffix = QFileInfo(download->downloadFileName()).suffix();
    const QString fileName =
        VtFileDialogs::getSaveFileName(mWebView, QStringLiteral("macroDownload"), tr("宏下载"),
                                       proposed, QStringLiteral("*.") + suffix);
    // Without accept the download does not go ahead, so a cancelled dialog ends it here.
    if (fileName.isEmpty())
        return;
    connect(download, &QWebEngineDownloadItem::finished, this, &VtMacroWidget::onDownloadFinished);
    const QFileInfo target(fileName);
    // Directory and name have to be set before accept; afterwards they can no longer be changed.
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

void VtMacroWidget::onDownloadFinished()
{
    // The item is known only through sender(), so this works as a slot of a download item and
    // returns at once when called directly.
    auto *download = qobject_cast<QWebEngineDownloadItem *>(sender());
    if (!download)
        return;
    const QMessageBox::StandardButton answer = VtMessageBox::question(
        this, tr("询问"), tr("下载完成，是否导入宏文件？"), QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::NoButton, {{QMessageBox::Ok, tr("确定")}, {QMessageBox::Cancel, tr("取消")}});
    if (answer != QMessageBox::Ok)
        return;
    // The path is put together from the directory and name that onDownloadRequest stored in the
    // item.
    mMacroEditor->importFiles(
        {QDir(download->downloadDirectory()).filePath(download->downloadFileName())});
    // Index 0 is the macro editor, the tab that received the file.
    mTabWidget->setCurrentIndex(0);
}

void VtMacroWidget::onCmdlineCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // The remark is read from the user data of column 1; with no current item the field is
    // emptied.
    Q_UNUSED(previous)
    mCmdInfoEdit->setText(current ? current->data(1, Qt::UserRole).toString() : QString());
}

void VtMacroWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    // Drawing PE_Widget through the style lets a style sheet's background and border show on this
    // QWidget subclass.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
