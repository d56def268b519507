/*
 * Runs the main dialog of the scanner. Buttons and links all end in OnCommand, and the caption of
 * the start button decides whether a click starts or stops a scan. The scan thread never touches a
 * widget: it leaves its texts under m_textMutex and a queued call to flushScanTexts shows them on
 * the dialog thread. A scan ends either by the button or by OnScanTimer finding the completed
 * flag, and both ways join the thread, show the result dialog and then reset the controls.
 */
#include "CMainDlg.h"
#include "ui_CMainDlg.h"

#include "COKDlg.h"
#include "FolderVirusScan.h"
#include "MakerSites.h"
#include "ScanState.h"
#include "ScanSystem.h"
#include "ShellLauncher.h"
#include "TwFontPool.h"
#include "VersionCheck.h"
#include "VirtualDrives.h"
#include "VtMessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileDialog>
#include <QPainter>

namespace {

const QColor kBandColour(222, 239, 255);
const int kBandHeight = 40;
// OnStartStop compares the button's caption with these two texts, so the caption in the form must
// equal kStartText or the first click does nothing.
const QString kStartText = QStringLiteral("开始查杀");
const QString kStopText = QStringLiteral("停止查杀");
const int kButtonTextLimit = 512;

enum Command
{
    CommandOk = 1,
    CommandCancel = 2,
    CommandStartStop = 1008,
    CommandTopic = 1009,
    CommandHome = 1011,
    CommandForum = 1012,
    CommandChooseFolder = 1015
};

// A drive path for a chosen local folder; a folder on no mapped drive gets a
// free letter of its own (a drive of no known type, never walked as a disk).
QString drivePathFor(const QString &local)
{
    VirtualDrives *drives = ScanSystem::current().drives;
    if (!drives)
        return QString();
    // A folder that already has a drive path keeps it, so choosing it again uses up no further
    // letter.
    QString path = drives->toDrivePath(local);
    if (!path.isEmpty())
        return path;
    for (char letter = 'Z'; letter >= 'B'; --letter)
    {
        // A letter counts as free only when it has no root. With Z: in use and Y: free, the folder
        // is mapped to Y:.
        if (drives->driveType(QStringLiteral("%1:\\").arg(QLatin1Char(letter))) !=
            VirtualDrives::NoRootDir)
            continue;
        if (drives->map(QLatin1Char(letter), local, VirtualDrives::Unknown))
            return drives->toDrivePath(local);
        // Only the first free letter is tried. The empty result makes OnChooseFolder leave the
        // folder text as it was.
        return QString();
    }
    return QString();
}

} // namespace

CMainDlg::CMainDlg(QWidget *parent) : QDialog(parent), ui(new Ui::CMainDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    ui->linkTopic->setCommandId(CommandTopic);
    ui->linkHome->setCommandId(CommandHome);
    ui->linkForum->setCommandId(CommandForum);
    for (CSimpleLink *link : {ui->linkTopic, ui->linkHome, ui->linkForum})
        connect(link, &CSimpleLink::command, this, &CMainDlg::OnCommand);
    connect(ui->btnStartStop, &QPushButton::clicked, this,
            [this]() { OnCommand(CommandStartStop); });
    connect(ui->btnChooseFolder, &QPushButton::clicked, this,
            [this]() { OnCommand(CommandChooseFolder); });
    connect(&m_timer, &QTimer::timeout, this, &CMainDlg::OnScanTimer);
    OnInitDialog();
}

CMainDlg::~CMainDlg()
{
    // Closing during a scan ends it: the walk stops after its current entry.
    m_timer.stop();
    if (m_scanning)
        RequestStop();
    // The scan thread holds a pointer to this dialog and calls its text setters, so it must have
    // ended before the controls and the mutex go away.
    JoinScanThread();
    delete ui;
}

void CMainDlg::OnInitDialog()
{
    // QDialog centres itself on its owner, else on the screen, when shown.
    m_icon = QIcon(QStringLiteral(":/trakwash/Trakwash.bmp"));
    setWindowIcon(m_icon);
    m_largeIcon = m_icon.pixmap(32, 32);
    m_logo = QPixmap(QStringLiteral(":/trakwash/logo.bmp"));

    ui->linkHome->setBackgroundColour(kBandColour);
    ui->linkForum->setBackgroundColour(kBandColour);

    // With this text in place, a start without choosing a folder takes the all-drives branch of
    // StartScan.
    setFolderText(kScanAllDrivesText);
    ui->labelPath->hide();

    StartVersionCheck();
    // The timer runs for the life of the dialog, not just during a scan. A tick that finds no
    // completed scan returns at once.
    m_timer.start(200);
    EnableDebugPrivilege();
}

// FolderScanThread calls this from its own thread, hence the lock and the copy rather than a read
// of the edit control.
QString CMainDlg::folderText() const
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    return m_folder;
}

void CMainDlg::setFolderText(const QString &text)
{
    {
        std::lock_guard<std::mutex> lock(m_textMutex);
        m_folder = text;
    }
    // Set after the lock is released: the mutex is not recursive, so anything that reacted to the
    // change by calling folderText would otherwise block for good.
    ui->editFolder->setText(text);
}

void CMainDlg::setStatusText(const QString &text)
{
    queueScanText(&m_pendingStatus, &m_hasStatus, text);
}

void CMainDlg::setPathText(const QString &path)
{
    queueScanText(&m_pendingPath, &m_hasPath, path);
}

// The pointers name members guarded by m_textMutex and may be written only under the lock taken
// here. Three paths set before the dialog thread gets to run cost one queued call, and only the
// third is shown.
void CMainDlg::queueScanText(QString *pending, bool *has, const QString &text)
{
    // Only the newest text counts; one hand-over to the dialog thread at a time.
    std::lock_guard<std::mutex> lock(m_textMutex);
    *pending = text;
    *has = true;
    if (!m_flushQueued)
    {
        m_flushQueued = true;
        // The queued call does not wait for the dialog thread. A blocking one would deadlock with
        // JoinScanThread, where the dialog thread waits for the scan thread.
        QMetaObject::invokeMethod(this, &CMainDlg::flushScanTexts, Qt::QueuedConnection);
    }
}

QString CMainDlg::pathText() const
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    return m_path;
}

void CMainDlg::flushScanTexts()
{
    QString status;
    QString path;
    bool hasStatus = false;
    bool hasPath = false;
    {
        std::lock_guard<std::mutex> lock(m_textMutex);
        // Cleared in the same locked block that takes the texts, so a text arriving afterwards
        // queues a new call and is not lost.
        m_flushQueued = false;
        std::swap(hasStatus, m_hasStatus);
        std::swap(hasPath, m_hasPath);
        status = m_pendingStatus;
        path = m_pendingPath;
        // m_path keeps the full path for pathText, while the label gets a version shortened in the
        // middle to fit its width.
        if (hasPath)
            m_path = path;
    }
    // The labels are updated outside the lock so that the scan thread need not wait for them.
    if (hasStatus)
        ui->labelStatus->setText(status);
    if (hasPath)
        ui->labelPath->setText(
            ui->labelPath->fontMetrics().elidedText(path, Qt::ElideMiddle, ui->labelPath->width()));
}

void CMainDlg::OnCommand(int id)
{
    switch (id)
    {
    case CommandOk:
        done(1);
        break;
    case CommandCancel:
        // The result is 2, not QDialog::Rejected, which is 0. Whoever reads the result of exec
        // must compare with 2.
        done(2);
        break;
    case CommandStartStop:
        OnStartStop();
        break;
    case CommandTopic:
        MakerSites::openPage(MakerSites::mainSite(), QStringLiteral("/ztexe.html"));
        break;
    case CommandHome:
        MakerSites::openPage(MakerSites::mainSite(), QStringLiteral("/?s=1"));
        break;
    case CommandForum:
        MakerSites::openPage(MakerSites::forumSite(), QStringLiteral("/?s=1"));
        break;
    case CommandChooseFolder:
        OnChooseFolder();
        break;
    default:
        break;
    }
}

void CMainDlg::accept()
{
    OnCommand(CommandOk);
}

// QDialog calls this for Escape and for the close button, so both end the dialog through
// OnCommand.
void CMainDlg::reject()
{
    OnCommand(CommandCancel);
}

void CMainDlg::OnStartStop()
{
    const QString text = ui->btnStartStop->text().left(kButtonTextLimit);
    if (text == kStartText)
    {
        // StartScan refuses only an empty folder text, hence the request for a folder. It judges
        // the running processes on this thread before the walk starts, so the call can take a
        // while.
        if (!StartScan(folderText(), this))
        {
            VtMessageBox::Request request;
            request.parent = this;
            request.title = QStringLiteral("Pellmor安全");
            request.text = QStringLiteral("请输入目录");
            request.buttonTexts = {{QMessageBox::Ok, QStringLiteral("确定")}};
            VtMessageBox::show(request);
            return;
        }
        // The timer shares this thread, so even a scan that has already finished is not handled
        // until the controls below have been switched.
        m_scanning = true;
        ui->labelPrompt->setText(QStringLiteral("正在扫描..."));
        ui->editFolder->hide();
        ui->btnChooseFolder->hide();
        ui->labelPath->show();
        ui->btnStartStop->setText(kStopText);
        return;
    }
    if (text != kStopText)
        return;
    RequestStop();
    // The walk ends after the entry it is judging; a scan that completed just
    // before the stop is shown here once, not again by the timer.
    JoinScanThread();
    // The result dialog runs an event loop in which the scan timer goes on firing, so the flag
    // must be cleared before it opens.
    ScanState::instance().completed.exchange(0);
    showResultDialog();
    resetControls();
}

void CMainDlg::OnChooseFolder()
{
    QFileDialog browser(this, QStringLiteral("选择目录"));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty())
        return;
    // The canonical path has its symbolic links resolved, so a folder chosen through a link is
    // mapped under its real location.
    const QString chosen =
        drivePathFor(QFileInfo(browser.selectedFiles().first()).canonicalFilePath());
    if (!chosen.isEmpty())
        setFolderText(chosen);
}

void CMainDlg::OnScanTimer()
{
    // The exchange reads and clears the flag in one step, so one finished scan opens one result
    // dialog even though ticks go on while it is open.
    if (ScanState::instance().completed.exchange(0) != 1)
        return;
    JoinScanThread();
    showResultDialog();
    resetControls();
}

void CMainDlg::showResultDialog()
{
    // The scan thread has been joined by now, so this shows its last texts behind the result
    // dialog. A flush still in the queue later finds both flags false and changes nothing.
    flushScanTexts();
    QWidget *owner = QApplication::activeWindow();
    COKDlg result(owner ? owner : this);
    result.exec();
}

// labelStatus is left alone, so the tally of the last scan stays readable until the next one
// writes over it.
void CMainDlg::resetControls()
{
    m_scanning = false;
    ui->labelPath->hide();
    ui->labelPrompt->setText(QStringLiteral("选择扫描目录："));
    ui->editFolder->show();
    ui->btnChooseFolder->show();
    ui->btnStartStop->setText(kStartText);
}

void CMainDlg::paintEvent(QPaintEvent *)
{
    PaintBackground();
}

void CMainDlg::PaintBackground()
{
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, palette().color(QPalette::Button));

    // In a client area 300 pixels high the lower band starts at 260, with its border line there
    // and the logo at 267.
    const int bandTop = client.height() - kBandHeight;
    painter.fillRect(QRect(0, bandTop, client.width(), kBandHeight), kBandColour);
    painter.setPen(Qt::black);
    painter.drawLine(0, bandTop, client.width(), bandTop);
    if (!m_logo.isNull())
        painter.drawPixmap(client.width() - 120, bandTop + 7, m_logo);

    painter.fillRect(QRect(0, 0, client.width(), kBandHeight), kBandColour);
    painter.drawLine(0, kBandHeight, client.width(), kBandHeight);

    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(TwFontPool::Instance().GetFont(0xA00));
    if (!m_largeIcon.isNull())
        painter.drawPixmap(10, 5, m_largeIcon);
    // The icon covers 32 pixels from x = 10, so text starting at 50 clears it.
    painter.drawText(QRect(50, 0, client.width() - 100, kBandHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QStringLiteral("文件夹EXE病毒查杀修复工具v1.0"));
}
