#include "COKDlg.h"
#include "ui_COKDlg.h"

#include "CompanionScanner.h"
#include "PostScanRepairs.h"
#include "ScanState.h"
#include "UsageReport.h"

#include <QStyle>

COKDlg::COKDlg(QWidget *parent) : QDialog(parent), ui(new Ui::COKDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    const int side = ui->labelIcon->width();
    ui->labelIcon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    connect(ui->btnOK, &QPushButton::clicked, this, &COKDlg::OnOK);
    connect(ui->btnCancel, &QPushButton::clicked, this, &COKDlg::reject);
    OnInitDialog();
}

COKDlg::~COKDlg()
{
    delete ui;
}

QString COKDlg::ResultText(bool stopped, int killed, int repaired)
{
    QString text;
    if (stopped)
        text = killed > 0 ? QStringLiteral("扫描已被用户终止。清除%1病毒").arg(killed)
                          : QStringLiteral("扫描已被用户终止，未发现病毒");
    else
        text = killed > 0 ? QStringLiteral("扫描完成。清除%1病毒").arg(killed)
                          : QStringLiteral("扫描完成，未发现病毒");
    if (repaired > 0)
        text += QStringLiteral("，修复%1个文件夹").arg(repaired);
    return text;
}

void COKDlg::OnInitDialog()
{
    // Centred on the owner (or the screen) by QDialog when it is shown.
    const ScanState &state = ScanState::instance();
    const QString text = ResultText(state.stopRequest != 0, state.killed, state.repaired);

    ui->checkCompanion->raise();
    ui->checkCompanion->show();
    ui->checkCompanion->setChecked(true);
    if (CompanionScanner::path().isEmpty() && CompanionScanner::offered() == 0)
    {
        ui->checkCompanion->setText(QStringLiteral("安装《Pellmor木马专杀》，检测其他威胁"));
    }
    else
    {
        ui->checkCompanion->setText(QStringLiteral("启动《Pellmor木马专杀》，检测其他威胁"));
        CompanionScanner::setOffered(1);
    }
    ui->labelResult->setText(text);

    KillOutbreakProcesses();
    RepairExplorerSettings();
}

void COKDlg::OnOK()
{
    const bool ticked = ui->checkCompanion->isChecked();
    if (CompanionScanner::offered() == 0 && ticked)
    {
        // Opened on a thread of its own so that the dialog ends at once.
        StartNetworkThread([](void *) { OpenCompanionDownloadPage(); }, nullptr);
        CompanionScanner::setOffered(1);
    }
    else if (!CompanionScanner::path().isEmpty() && ticked)
    {
        StartCompanionScanner();
    }
    done(1);
}

void COKDlg::reject()
{
    done(2);
}
