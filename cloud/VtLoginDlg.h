#pragma once

#include "RequestOperator.h"

#include <QDialog>
#include <QNetworkReply>
#include <QVariant>

namespace Ui {
class VtLoginDlg;
}

// The modal login dialog of the account service.
class VtLoginDlg : public QDialog
{
    Q_OBJECT

public:
    explicit VtLoginDlg(QWidget *parent = nullptr);
    ~VtLoginDlg() override;

    // Joins every "*.qss" of the resource folder (name order, case ignored).
    static QString resourceStyleSheet(const QString &folder = QStringLiteral(":/src/qss"));

protected:
    void closeEvent(QCloseEvent *event) override;

protected slots:
    void onLogin();
    void onRegister();
    void onForgetPassWord();
    void onErrorCode(RequestOperator oper, int nErrorCode, QVariant value);
    void onRequestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void onRequestTimeout(RequestOperator oper);
    void onLanguageChanged(int index);

private:
    void useDirectly();

    Ui::VtLoginDlg *ui;
    QString account;
    QString password;
    // A login request is out; its first outcome ends the wait and is the only
    // one shown (a failed request also hands on its empty body).
    bool waiting = false;
};
