#include "VersionCheck.h"

#include "MakerHttp.h"
#include "MakerSites.h"
#include "ShellLauncher.h"
#include "UsageReport.h"
#include "VtMessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <sys/syscall.h>
#include <unistd.h>

QString VersionProbeUrl()
{
    return MakerSites::address(MakerSites::downloadHost(), QStringLiteral("/Trakwash.exe"));
}

QByteArray VersionProbeAgent()
{
    const auto id = quint32(::syscall(SYS_gettid));
    return "plindertawse" + QByteArray::number(id, 16).toUpper();
}

bool IsNewVersion(const QByteArray &published, const QByteArray &own)
{
    if (published.size() < kVersionProbeBytes)
        return false;
    return published.left(kVersionProbeBytes) != own.left(kVersionProbeBytes);
}

void AskToDownloadNewVersion(const QString &url)
{
    VtMessageBox::Request request;
    request.title = QStringLiteral("Pellmor安全");
    request.text = QStringLiteral("检查到专杀新版本，是否下载？");
    request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Ok;
    request.buttonTexts = {{QMessageBox::Ok, QStringLiteral("确定")},
                           {QMessageBox::Cancel, QStringLiteral("取消")}};
    if (VtMessageBox::show(request) == QMessageBox::Ok)
        ShellLauncher::execute(QStringLiteral("open"), url, QString(), QString(),
                               ShellLauncher::ShowNormal);
}

void CheckForNewVersion()
{
    const QString url = VersionProbeUrl();
    if (url.isEmpty())
        return;
    MakerHttp::Options options;
    options.userAgent = VersionProbeAgent();
    options.maxBodyBytes = kVersionProbeBytes;
    const MakerHttp::Result result = MakerHttp::get(url, options);
    if (!result.answered || result.status != 200)
        return;

    QFile self(QCoreApplication::applicationFilePath());
    if (!self.open(QIODevice::ReadOnly))
        return;
    const QByteArray own = self.read(kVersionProbeBytes);
    self.close();
    if (own.size() < kVersionProbeBytes || !IsNewVersion(result.body, own))
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [url]() { AskToDownloadNewVersion(url); }, Qt::QueuedConnection);
}

void StartVersionCheck()
{
    StartNetworkThread([](void *) { CheckForNewVersion(); }, nullptr);
}
