#pragma once

#include "RequestOperator.h"

#include <QDialog>
#include <QNetworkReply>
#include <QTimer>

namespace Ui {
class VtGetbackPasswordDlg;
}

// Password recovery: an SMS code for a phone account, a reset mail for e-mail.
class VtGetbackPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    explicit VtGetbackPasswordDlg(QWidget *parent = nullptr);
    ~VtGetbackPasswordDlg() override;

    QString userName() const { return m_userName; }
    static void setCountdownInterval(int ms);

    bool emailMode = false;

protected slots:
    void onGetSMS();
    void onOK();
    void onTimeOut();
    void onRequestFinished(RequestOperator oper, QByteArray array);
    void onRequestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void onRequestTimeout(RequestOperator oper);
    void onUserNameEditFinished();

private:
    void hint(const QString &text);

    Ui::VtGetbackPasswordDlg *ui;
    QString m_smsCode;
    QString m_userName;
    QTimer m_timer;
    int m_countdown = 59;
    bool m_english = false;
};
