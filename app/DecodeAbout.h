#pragma once

#include "DecodeOperator.h"

#include <QNetworkRequest>
#include <QWidget>

namespace Ui {
class DecodeAbout;
}
class QNetworkAccessManager;

Q_DECLARE_METATYPE(DecodeOperator::eLanguageType)

// The about and account page: contact details, login or the logged-in user's
// balance, personal centre, language, downloads and tutorials.
class DecodeAbout : public QWidget
{
    Q_OBJECT

public:
    explicit DecodeAbout(QWidget *parent = nullptr);
    ~DecodeAbout() override;

    Ui::DecodeAbout *form() const { return ui; }

    // The address of the web site (setting "Services/WebSiteUrl").
    static QString webSiteUrl();
    // The balance request body for the saved account and the current login.
    static QJsonObject beanRequestBody();
    // The personal page for an answer of the one-time login token service.
    static QString personalPageUrl(const QByteArray &answer);

public slots:
    void onQuit();
    void onLogin();
    void onTokeChanged(QString userId, QString token);
    void OnHelp();
    void onBeanReplayFinished();
    void on_sigIsLogin(bool login);
    void onLanguageChanged(int index);
    void onToolButtonPersonalClicked();

private:
    void requestBean();
    void showWelcome();

    Ui::DecodeAbout *ui;
    QNetworkAccessManager *m_manager;
    QNetworkRequest m_request;
};
