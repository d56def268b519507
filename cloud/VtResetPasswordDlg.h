#pragma once

#include "RequestOperator.h"

#include <QDialog>
#include <QNetworkReply>

namespace Ui {
class VtResetPasswordDlg;
}

// Sets a new password for a phone account that proved its ownership.
class VtResetPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    VtResetPasswordDlg(const QString &account, QWidget *parent = nullptr);
    ~VtResetPasswordDlg() override;

    QString account() const { return m_account; }

protected slots:
    void OnOK();
    void onRequestFinished(RequestOperator oper, QByteArray array);
    void onRequestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void onRequestTimeout(RequestOperator oper);

private:
    Ui::VtResetPasswordDlg *ui;
    QString m_account;
};
