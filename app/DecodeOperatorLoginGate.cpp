// DecodeOperator::loginGate lives with the program rather than in vt_core:
// it drives the account client and its dialog, which sit above vt_core.
#include "DecodeOperator.h"

#include "VtEventLoop.h"
#include "VtLoginDlg.h"
#include "VtRegisterLoginManager.h"

namespace {
// How long a saved account may take to be accepted before the dialog shows.
constexpr int kAutoLoginWaitMs = 3000;
} // namespace

bool DecodeOperator::loginGate()
{
    QString account;
    QString password;
    if (m_loginState && savedLoginAccount(account, password))
    {
        VtEventLoop loop;
        VtRegisterLoginManager *manager = VtRegisterLoginManager::instance();
        connect(manager, &VtRegisterLoginManager::errorCode, &loop, &VtEventLoop::OnErrorcode);
        manager->login(account, password);
        loop.startTimer(kAutoLoginWaitMs);
        loop.exec();
        if (loop.errorCode() == 10)
        {
            setLoginAccount(account, password);
            return true;
        }
    }
    VtLoginDlg dialog(nullptr);
    return dialog.exec() == QDialog::Accepted;
}
