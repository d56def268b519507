#pragma once

#include <QAbstractSocket>
#include <QString>
#include <QWidget>

namespace Ui {
class VtTelnetWidget;
}

// The "telnet" tab: connects to the console and logs in with its Login command.
class VtTelnetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VtTelnetWidget(QWidget *parent = nullptr);
    ~VtTelnetWidget() override;

    // The maker's online FAQ page (setting "Services/WebSiteUrl" plus "/#/faq").
    static QString faqUrl();
    // Opens the FAQ page in the default browser.
    static void openFaq();

private slots:
    void onTelnetLink();
    void onTelnetHelp();
    void onTelnetMessage(const QString &msg);
    void onTelnetLoginRequired();
    void onTelnetLoginFailed();
    void onTelnetLoggedOut();
    void onTelnetLoginIn();
    void onTelnetConnectionError(QAbstractSocket::SocketError err);
    void onTelnetDisconnected();

private:
    Ui::VtTelnetWidget *ui;
    int mLoginRetries = 2;
    bool mClosingByButton = false;
};
