#pragma once

#include <QUrl>
#include <QWidget>

class QTabWidget;
class QTextEdit;
class QTreeWidgetItem;
class QWebEngineDownloadItem;
class QWebEngineView;
class VtMacroCmdlineWidget;
class VtMacroEditor;
class VtMacroManager;

// The page of everything about console macros: editor, macro sharing, command list and
// the console's telnet page.
class VtMacroWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VtMacroWidget(QWidget *parent = nullptr);

    // The share page of a user on the maker's web site (setting "Services/WebSiteUrl");
    // about:blank while no site is set.
    static QUrl shareUrl(const QString &uid, const QString &token);

    VtMacroManager *manager() const { return mManager; }
    QTabWidget *tabWidget() const { return mTabWidget; }
    VtMacroEditor *macroEditor() const { return mMacroEditor; }
    QWebEngineView *webView() const { return mWebView; }
    QWidget *loginWidget() const { return mLoginWidget; }
    VtMacroCmdlineWidget *cmdlineWidget() const { return mCmdlineWidget; }
    QTextEdit *cmdInfoEdit() const { return mCmdInfoEdit; }

private slots:
    void onLoginClicked();
    void onTokenChanged(QString userId, QString token);
    void onLoadUrl(QString uid, QString token);
    void onDownloadRequest(QWebEngineDownloadItem *download);
    void onDownloadFinished();
    void onCmdlineCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VtMacroManager *mManager;
    QWidget *mLoginWidget;
    QTabWidget *mTabWidget;
    VtMacroEditor *mMacroEditor;
    QWebEngineView *mWebView;
    VtMacroCmdlineWidget *mCmdlineWidget;
    QTextEdit *mCmdInfoEdit;
};
