#pragma once

#include "RequestOperator.h"

#include <QDialog>
#include <QNetworkReply>
#include <QTimer>

namespace Ui {
class VtRegisterDlg;
}

// Creates an account with a phone number (SMS code) or an e-mail address.
class VtRegisterDlg : public QDialog
{
    Q_OBJECT

public:
    explicit VtRegisterDlg(QWidget *parent = nullptr);
    ~VtRegisterDlg() override;

    // Interval of the SMS countdown tick (1000 ms; tests shorten it).
    static void setCountdownInterval(int ms);

protected slots:
    void onGetSMS();
    void onRegister();
    void onRequestFinished(RequestOperator oper, QByteArray array);
    void onRequestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void onRequestTimeout(RequestOperator oper);
    void onTimeOut();
    void onUserNameEditFinished();

private:
    void hint(const QString &text);
    bool captchaPasses() const;

    Ui::VtRegisterDlg *ui;
    QTimer timer;
    int countdown = 59;
    QString expectedSms;
    bool emailRegistration = false;
    bool englishInterface = false;
};
