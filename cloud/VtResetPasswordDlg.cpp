#include "VtResetPasswordDlg.h"
#include "ui_VtResetPasswordDlg.h"

#include "VtAccountMessages.h"
#include "VtMessageBox.h"
#include "VtRegisterLoginManager.h"

#include <QJsonDocument>
#include <QJsonObject>

VtResetPasswordDlg::VtResetPasswordDlg(const QString &account, QWidget *parent)
    : QDialog(parent), ui(new Ui::VtResetPasswordDlg), m_account(account)
{
    ui->setupUi(this);
    setWindowTitle(tr("修改密码"));
    setFixedSize(450, 300);
    ui->lineEdit_pass->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->lineEdit_NewPass->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(ui->toolButtonOK, &QToolButton::clicked, this, &VtResetPasswordDlg::OnOK);
    VtRegisterLoginManager *mgr = VtRegisterLoginManager::instance();
    connect(mgr, &VtRegisterLoginManager::requestFinished, this,
            &VtResetPasswordDlg::onRequestFinished);
    connect(mgr, &VtRegisterLoginManager::requestError, this, &VtResetPasswordDlg::onRequestError);
    connect(mgr, &VtRegisterLoginManager::requestTimeOut, this,
            &VtResetPasswordDlg::onRequestTimeout);
}

VtResetPasswordDlg::~VtResetPasswordDlg()
{
    delete ui;
}

void VtResetPasswordDlg::OnOK()
{
    const QString pass = ui->lineEdit_pass->text();
    const QString again = ui->lineEdit_NewPass->text();
    if (pass.isEmpty() || again.isEmpty())
    {
        VtMessageBox::information(this, tr("提示"), tr("密码不能为空!"));
        return;
    }
    if (pass == again)
    {
        ui->toolButtonOK->setEnabled(false);
        VtRegisterLoginManager::instance()->changePassword(m_account, pass);
        return;
    }
    VtMessageBox::information(this, tr("提示"), tr("密码不匹配!"));
}

void VtResetPasswordDlg::onRequestFinished(RequestOperator oper, QByteArray array)
{
    if (oper != ChangePasswordByPhone)
        return;
    // A failed request delivers its (empty) body after the error, which has
    // already been reported.
    if (array.trimmed().isEmpty())
        return;
    const QJsonObject answer = QJsonDocument::fromJson(array).object();
    int code = 0;
    if (answer.isEmpty() || !readErrorCode(answer, &code))
    {
        // Unreadable answer: say so and let the user try again.
        VtMessageBox::information(this, tr("提示"), errorCodeMessage(-2));
        ui->toolButtonOK->setEnabled(true);
        return;
    }
    if (showErrorCodeMessage(code))
        accept();
    else
        ui->toolButtonOK->setEnabled(true);
}

void VtResetPasswordDlg::onRequestError(RequestOperator oper, QNetworkReply::NetworkError error)
{
    Q_UNUSED(error);
    if (oper != ChangePasswordByPhone)
        return;
    VtMessageBox::information(this, tr("提示"), tr("修改失败!"));
    ui->toolButtonOK->setEnabled(true);
}

void VtResetPasswordDlg::onRequestTimeout(RequestOperator oper)
{
    if (oper != ChangePasswordByPhone)
        return;
    VtMessageBox::information(this, tr("提示"), tr("请求超时!"));
    ui->toolButtonOK->setEnabled(true);
}
