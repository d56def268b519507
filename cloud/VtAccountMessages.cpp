#include "VtAccountMessages.h"

#include "VtMessageBox.h"
#include "VtServiceConfig.h"

#include <QCoreApplication>
#include <QRegularExpression>

QString accountNetworkErrorMessage()
{
    if (VtServiceConfig::accountServiceUrl().isEmpty())
        return QCoreApplication::translate("VtLoginDlg", "未配置账户服务");
    return QCoreApplication::translate("VtLoginDlg", "请检查网络!");
}

QString errorCodeMessage(int code)
{
    switch (code)
    {
    case 0:
    case 10:
    case 24:
        return QString();
    case 5:
        return QCoreApplication::translate("VtLoginDlg", "修改密码成功!");
    case 1:
        return QCoreApplication::translate("VtLoginDlg", "手机未注册!");
    case 4:
        return QCoreApplication::translate("VtLoginDlg", "修改密码失败!");
    case 6:
        return QCoreApplication::translate("VtLoginDlg", "短信服务故障!");
    case 7:
        return QCoreApplication::translate("VtLoginDlg", "手机已被注册!");
    case 8:
        return QCoreApplication::translate("VtLoginDlg", "登录失败!");
    case 9:
    case 20:
        return QCoreApplication::translate("VtLoginDlg", "用户名或者密码错误!");
    case 11:
        return QCoreApplication::translate("VtLoginDlg", "用户注册失败!");
    case 12:
        return QCoreApplication::translate("VtLoginDlg", "服务器错误!");
    case 14:
        return QCoreApplication::translate("VtLoginDlg", "邮箱已被注册!");
    case 15:
        return QCoreApplication::translate("VtLoginDlg", "邮箱未注册!");
    case 25:
        return QCoreApplication::translate("VtLoginDlg", "服务器错误,发送邮件失败!");
    case -1:
        return QCoreApplication::translate("VtLoginDlg", "网络超时,请检查网络!");
    default:
        return QCoreApplication::translate("VtLoginDlg", "无法识别的错误信息!");
    }
}

bool showErrorCodeMessage(int code)
{
    const bool success = code == 0 || code == 10 || code == 24 || code == 5;
    const QString message = errorCodeMessage(code);
    if (!message.isEmpty())
        VtMessageBox::information(nullptr, QCoreApplication::translate("VtLoginDlg", "提示"),
                                  message);
    return success;
}

bool readErrorCode(const QJsonObject &answer, int *code)
{
    const auto it = answer.constFind(QStringLiteral("errorcode"));
    if (it == answer.constEnd())
        return false;
    int value = 0;
    if (it->isDouble())
    {
        value = int(it->toDouble());
    }
    else
    {
        QString text = it->toString();
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        bool ok = false;
        value = text.toInt(&ok, 10);
        if (!ok)
            value = 0;
    }
    if (code)
        *code = value;
    return true;
}
