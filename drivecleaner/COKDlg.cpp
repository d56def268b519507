/*
 * Composes the outcome of a scan and acts on the user's answer. The constructor does the work
 * before the dialog appears: it writes the result text, words the companion check box, then runs
 * the process and Explorer repairs. OK may open the download page or start the companion,
 * depending on the path and offered flag in CompanionScanner.
 */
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

// The counters tested more than once are copied first, so each condition and the number printed
// for it agree.
QString COKDlg::ResultText(const ScanState &state)
{
    const int killed = state.killed;
    const int remaining = state.remaining;
    const int unrepaired = state.unrepaired;
    const int unchecked = state.unchecked;
    const int unexamined = state.unexamined;
    QString text;
    // The first matching cause wins: a stop by the user hides a lost drive, and a lost drive hides
    // entries that were not examined.
    if (state.stopRequest)
        text = QStringLiteral("扫描已被用户终止");
    else if (state.lost)
        text = QStringLiteral("扫描未完成，磁盘已移除或无法读取");
    else if (unexamined > 0)
        text = QStringLiteral("扫描未完成");
    else
        text = QStringLiteral("扫描完成");
    // "No virus" only when nothing was left behind and everything was checked.
    if (killed > 0)
        text += QStringLiteral("。清除%1病毒").arg(killed);
    else if (remaining == 0 && unrepaired == 0 && unchecked == 0 && unexamined == 0 && !state.lost)
        text += QStringLiteral("，未发现病毒");
    // The parts below are added one after another. A full scan with 3 killed and 1 remaining reads
    // "扫描完成。清除3病毒，1个病毒未能清除".
    if (remaining > 0)
        text += QStringLiteral("，%1个病毒未能清除").arg(remaining);
    if (state.repaired > 0)
        text += QStringLiteral("，修复%1个文件夹").arg(state.repaired);
    if (unrepaired > 0)
        text += QStringLiteral("，%1个文件夹未能修复").arg(unrepaired);
    if (unchecked > 0)
        text += QStringLiteral("，%1个磁盘无法读取文件属性").arg(unchecked);
    if (unexamined > 0)
        text += QStringLiteral("，%1个文件未能检查").arg(unexamined);
    return text;
}

void COKDlg::OnInitDialog()
{
    // Centred on the owner (or the screen) by QDialog when it is shown.
    const QString text = ResultText(ScanState::instance());

    ui->checkCompanion->raise();
    ui->checkCompanion->show();
    ui->checkCompanion->setChecked(true);
    // The install wording appears only when no path is known and nothing was offered yet in this
    // run.
    if (CompanionScanner::path().isEmpty() && CompanionScanner::offered() == 0)
    {
        ui->checkCompanion->setText(QStringLiteral("安装《Pellmor木马专杀》，检测其他威胁"));
    }
    else
    {
        ui->checkCompanion->setText(QStringLiteral("启动《Pellmor木马专杀》，检测其他威胁"));
        // Marks the offer as made, so that OnOK passes over the download page and turns to the
        // known path.
        CompanionScanner::setOffered(1);
    }
    ui->labelResult->setText(text);

    // The result text is already composed, so nothing these two calls do shows up in it.
    KillOutbreakProcesses();
    RepairExplorerSettings();
}

void COKDlg::OnOK()
{
    const bool ticked = ui->checkCompanion->isChecked();
    // The flag is still 0 here only after the install wording, as the other branch of OnInitDialog
    // sets it to 1.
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

// Cancel, Escape and the close button come here and leave with 2, without looking at the check
// box.
void COKDlg::reject()
{
    done(2);
}
