#include "DecodeTool.h"

#include "DecodeAbout.h"
#include "DecodeOperator.h"
#include "DecodeShowEDIDImage.h"
#include "FramelessHelper.h"
#include "SystemSettingsWidget.h"
#include "VAExtendedButtonListWidget.h"
#include "VtAppRestart.h"
#include "VtAppStartup.h"
#include "VtExternalOpen.h"
#include "VtMessageBox.h"
#include "VtTabRows.h"
#include "ui_DecodeTool.h"

#ifdef VT_HAVE_DecdeThreadPool
#include "DecdeThreadPool.h"
#endif
#ifdef VT_HAVE_DecodeOperatorWidget
#include "DecodeOperatorWidget.h"
#endif
#ifdef VT_HAVE_DecodeProgressDialog
#include "DecodeProgressDialog.h"
#endif
#ifdef VT_HAVE_DecodeTestChart
#include "DecodeTestChart.h"
#endif
#ifdef VT_HAVE_NetworkManagerWidget
#include "NetworkManagerWidget.h"
#endif
#ifdef VT_HAVE_frmTcpServer
#include "frmTcpServer.h"
#endif
#ifdef VT_HAVE_frmTcpClient
#include "frmTcpClient.h"
#endif
#ifdef VT_HAVE_frmUdpServer
#include "frmUdpServer.h"
#endif
#ifdef VT_HAVE_frmUdpClient
#include "frmUdpClient.h"
#endif
#ifdef VT_HAVE_frmComTool
#include "frmComTool.h"
#endif
#ifdef VT_HAVE_ScreenCalculationWidget
#include "ScreenCalculationWidget.h"
#endif
#ifdef VT_HAVE_ScreenResCalc
#include "ScreenResCalc.h"
#endif
#ifdef VT_HAVE_ScreenBlendCalc
#include "ScreenBlendCalc.h"
#endif
#ifdef VT_HAVE_PowerCordCalculationWidget
#include "PowerCordCalculationWidget.h"
#endif
#ifdef VT_HAVE_VtMacroWidget
#include "VtMacroWidget.h"
#endif
#ifdef VT_HAVE_VtTelnetManager
#include "VtTelnetManager.h"
#endif
#ifdef VT_HAVE_MRMSystemPanel
#include "MRMSystemPanel.h"
#endif
#ifdef VT_HAVE_MIDIService
#include "MIDIService.h"
#endif
#ifdef VT_HAVE_VtRtpMidiPanel
#include "VtRtpMidiPanel.h"
#endif
#ifdef VT_HAVE_VtLoopMidi
#include "VtLoopMidi.h"
#endif
#ifdef VT_HAVE_VtPanelStarList
#include "VtPanelStarList.h"
#endif
#ifdef VT_HAVE_VtStarTreeWidget
#include "VtStarTreeWidget.h"
#endif
#ifdef VT_HAVE_VtMediaServer
#include "VtMediaServer.h"
#endif
#ifdef VT_HAVE_MaterialUploadPanel
#include "MaterialUploadPanel.h"
#endif

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QJsonObject>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Puts a page's content into its tab page's layout. The page scrolls inside
// its tab, so a page larger than the window's 1280 x 768 never forces the
// window above that size.
template <typename Page> Page *fill(QWidget *tabPage)
{
    auto *page = new Page(tabPage);
    auto *scroll = new QScrollArea(tabPage);
    scroll->setObjectName(QStringLiteral("scrollArea_") + tabPage->objectName());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    tabPage->layout()->addWidget(scroll);
    return page;
}

template <typename Frame> void raiseFrame(Frame *frame)
{
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
}

void removeTab(QTabWidget *tabs, QWidget *page)
{
    const int index = tabs->indexOf(page);
    if (index >= 0)
        tabs->removeTab(index);
}
} // namespace

DecodeTool::DecodeTool(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::DecodeToolClass)
{
#ifdef VT_HAVE_MIDIService
    MIDIService::createInstance(this);
#endif
#ifdef VT_HAVE_VtTelnetManager
    VtTelnetManager::instance()->initTelnet();
#endif

    ui->setupUi(this);
    buildPages();

    removeTab(ui->tabWidget, ui->tab_starList);
    removeTab(ui->tabWidget, ui->tab_starTree);
    removeTab(ui->tabWidget, ui->tab_support);

    // The labels of all tabs do not fit in one row at 1280 wide (in English by
    // far): the navigation wraps into rows above the pages, in tab order.
    auto *navigation = new QWidget(this);
    navigation->setObjectName(QStringLiteral("widget_navigation"));
    auto *column = new QVBoxLayout(navigation);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ui->horizontalLayout_2->replaceWidget(ui->tabWidget, navigation);
    m_tabRows = new VtTabRows(ui->tabWidget, navigation);
    column->addWidget(m_tabRows);
    column->addWidget(ui->tabWidget, 1);

    ui->horizontalLayout_right_toolButton->addItem(
        new QSpacerItem(132, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    toolButton_min = new QToolButton(ui->frame_right);
    toolButton_min->setObjectName(QStringLiteral("toolButton_min"));
    toolButton_min->setMinimumSize(25, 25);
    ui->horizontalLayout_right_toolButton->addWidget(toolButton_min);
    toolButton_close = new QToolButton(ui->frame_right);
    toolButton_close->setObjectName(QStringLiteral("toolButton_close"));
    toolButton_close->setMinimumSize(25, 25);
    ui->horizontalLayout_right_toolButton->addWidget(toolButton_close);

#ifdef VT_HAVE_DecodeOperatorWidget
    m_jobPage = new DecodeOperatorWidget(this);
    ui->gridLayout_decode->addWidget(m_jobPage);
#endif
#ifdef VT_HAVE_DecodeProgressDialog
    auto *progress = new DecodeProgressDialog(this);
    m_progressPanel = progress;
    ui->gridLayout_decode->addWidget(m_progressPanel);
#endif

    DecodeOperator *op = DecodeOperator::instance();
    setWindowTitle(windowTitleFor(op->isLogin()));
    connect(op, &DecodeOperator::sigIsLogin, this,
            [this](bool login) { setWindowTitle(windowTitleFor(login)); });

    onDecodeEnd();
#ifdef VT_HAVE_DecdeThreadPool
    connect(op->decodeThreadPool(), &DecdeThreadPool::decodeBeginSignal, this,
            &DecodeTool::onDecodeBegin);
#endif
#ifdef VT_HAVE_DecodeProgressDialog
    connect(progress, &DecodeProgressDialog::exitsSignal, this, &DecodeTool::onDecodeEnd);
    connect(progress, &DecodeProgressDialog::exitsAndOpenDirSignal, this,
            &DecodeTool::onDecodeEndAndOpenDir);
    connect(progress, &DecodeProgressDialog::openDirSignal, this, &DecodeTool::onOpenDir);
#endif

    m_framelessHelper = new FramelessHelper(this);
    m_framelessHelper->attach(this);
    m_framelessHelper->setTitleBarHeight(ui->frame_titile->height());
    m_framelessHelper->setMovable(true);
    m_framelessHelper->setResizable(true);
    m_framelessHelper->setMoveRubberBand(false);
    m_framelessHelper->setResizeRubberBand(false);
    ui->frame_titile->installEventFilter(this);

    connect(ui->widget_extendedButtonListWidget, &VAExtendedButtonListWidget::settingSignal, this,
            &DecodeTool::onSetting);
    connect(toolButton_min, &QToolButton::clicked, this, &DecodeTool::ontoolButton_min_clicked);
    connect(toolButton_close, &QToolButton::clicked, this, &DecodeTool::ontoolButton_close_clicked);
    connect(op, &DecodeOperator::skinChangedSingal, this, &DecodeTool::onSkinChanged);

    applySkin(QString());

    QSettings *settings = op->settings();
    const QVariant size = settings->value(QStringLiteral("dialogSize"));
    if (size.isValid())
        resize(size.toSize());
    const QVariant isMax = settings->value(QStringLiteral("dialogIsMax"));
    if (isMax.isValid())
    {
        if (isMax.toBool())
            showMaximized();
        else
            showNormal();
    }

    m_askOnClose = true;

    const QList<QPushButton *> steps{ui->pushButton, ui->pushButton_2, ui->pushButton_3};
    const char *const icons[] = {":/src/Icons/1.JPG", ":/src/Icons/2.JPG", ":/src/Icons/3.JPG"};
    for (int i = 0; i < 3; ++i)
    {
        QIcon icon;
        icon.addFile(tr(icons[i]), QSize(), QIcon::Normal, QIcon::Off);
        steps[i]->setIcon(icon);
        connect(steps[i], &QPushButton::clicked, this, &DecodeTool::onShowEDIDImage);
    }

    ui->tabWidget->setCurrentIndex(0);
    resize(1280, 768);
    // On a small screen the window, title bar included, stays inside it.
    fitToScreen();
    installEventFilter(this);

    removeTab(ui->tabWidget, ui->tab_midi);
    removeTab(ui->tabWidget, ui->tab_loopback);

    m_tabRows->rebuild();
}

DecodeTool::~DecodeTool()
{
    delete ui;
}

// Pages of the other subsystems; a page whose class is not part of this build
// leaves its tab page empty.
void DecodeTool::buildPages()
{
#ifdef VT_HAVE_DecodeTestChart
    fill<DecodeTestChart>(ui->tab_testChart);
#endif
#ifdef VT_HAVE_NetworkManagerWidget
    fill<NetworkManagerWidget>(ui->tab_network);
#endif
#ifdef VT_HAVE_frmTcpServer
    fill<frmTcpServer>(ui->tab_tcpServer);
#endif
#ifdef VT_HAVE_frmTcpClient
    fill<frmTcpClient>(ui->tab_tcpClient);
#endif
#ifdef VT_HAVE_frmUdpServer
    fill<frmUdpServer>(ui->tab_udpServer);
#endif
#ifdef VT_HAVE_frmUdpClient
    fill<frmUdpClient>(ui->tab_udpClient);
#endif
#ifdef VT_HAVE_frmComTool
    fill<frmComTool>(ui->tab_serial);
#endif
#ifdef VT_HAVE_ScreenCalculationWidget
    fill<ScreenCalculationWidget>(ui->tab_ledCalc);
#endif
#ifdef VT_HAVE_ScreenResCalc
    fill<ScreenResCalc>(ui->tab_resCalc);
#endif
#ifdef VT_HAVE_ScreenBlendCalc
    fill<ScreenBlendCalc>(ui->tab_blend);
#endif
    fill<SystemSettingsWidget>(ui->tab_safety);
#ifdef VT_HAVE_VtPanelStarList
    raiseFrame(fill<VtPanelStarList>(ui->tab_starList));
#endif
#ifdef VT_HAVE_VtStarTreeWidget
    fill<VtStarTreeWidget>(ui->tab_starTree);
#endif
#ifdef VT_HAVE_PowerCordCalculationWidget
    raiseFrame(fill<PowerCordCalculationWidget>(ui->tab_powerCord));
#endif
#ifdef VT_HAVE_VtMacroWidget
    fill<VtMacroWidget>(ui->tab_macro);
#endif
#ifdef VT_HAVE_MRMSystemPanel
    fill<MRMSystemPanel>(ui->tab_media);
#endif
#ifdef VT_HAVE_VtRtpMidiPanel
    fill<VtRtpMidiPanel>(ui->tab_midi);
#endif
#ifdef VT_HAVE_VtLoopMidi
    fill<VtLoopMidi>(ui->tab_loopback);
#endif
#ifdef VT_HAVE_MaterialUploadPanel
    fill<MaterialUploadPanel>(ui->tab_upload);
#endif
#ifdef VT_HAVE_VtMediaServer
    raiseFrame(fill<VtMediaServer>(ui->tab_support));
#endif
    fill<DecodeAbout>(ui->tab_about);
}

QSize DecodeTool::sizeHint() const
{
    return QSize(1280, 768);
}

QString DecodeTool::windowTitleFor(bool login)
{
    QString title = tr("Vantrel助手 ") + VtAppStartup::version();
    if (login)
        title += QStringLiteral("  %1 %2")
                     .arg(DecodeOperator::instance()
                              ->accountInfo()
                              .value(QStringLiteral("userName"))
                              .toString(),
                          0, QLatin1Char(' '))
                     .arg(tr("专属"), 0, QLatin1Char(' '));
    else
        title += tr(" (未登录)");
    return title;
}

void DecodeTool::applySkin(const QString &strQssFilePath)
{
    const QList<QWidget *> titleParts{ui->frame_left,   ui->frame_mid,  ui->frame_right,
                                      ui->frame_titile, toolButton_min, toolButton_close};
    if (strQssFilePath.isEmpty() || !QFileInfo::exists(strQssFilePath))
    {
        setWindowFlags(Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        for (QWidget *w : titleParts)
            w->hide();
        if (!isMaximized())
        {
            showMaximized();
            showNormal();
        }
        show();
        return;
    }
    QFile file(strQssFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    setWindowFlags(Qt::FramelessWindowHint);
    for (QWidget *w : titleParts)
        w->show();
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    if (!isMaximized())
    {
        showMaximized();
        showNormal();
    }
    show();
    file.close();
}

void DecodeTool::showTranscodePage(bool jobPage)
{
    if (m_jobPage)
        m_jobPage->setVisible(jobPage);
    if (m_progressPanel)
        m_progressPanel->setVisible(!jobPage);
}

void DecodeTool::onDecodeBegin()
{
    showTranscodePage(false);
}

void DecodeTool::onDecodeEnd()
{
#ifdef VT_HAVE_DecdeThreadPool
    DecodeOperator::instance()->decodeThreadPool()->stop();
#endif
    showTranscodePage(true);
}

QString DecodeTool::outputFolder() const
{
#ifdef VT_HAVE_DecodeOperatorWidget
    return static_cast<DecodeOperatorWidget *>(m_jobPage)->desDirPath();
#else
    return QString();
#endif
}

void DecodeTool::onDecodeEndAndOpenDir()
{
    onDecodeEnd();
    onOpenDir();
}

void DecodeTool::onOpenDir()
{
    const QString folder = outputFolder();
    if (!folder.isEmpty())
        VtExternalOpen::openFile(this, tr("输出目录"), folder);
}

void DecodeTool::ontoolButton_close_clicked()
{
    close();
}

void DecodeTool::ontoolButton_min_clicked()
{
    showMinimized();
}

void DecodeTool::onSetting()
{
    DecodeOperator *op = DecodeOperator::instance();
    if (!op->skinQssFilePath().isEmpty())
        op->setSkinQssFilePath(QString());
    else
        op->setSkinQssFilePath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/vantrelPCTool.qss"));
}

void DecodeTool::onSkinChanged(QString strQssFilePath)
{
    applySkin(strQssFilePath);
}

QRect DecodeTool::fittedGeometry(const QRect &available, const QMargins &frame, const QSize &wanted,
                                 const QSize &least)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = wanted.boundedTo(room);
    if (size.width() < least.width() || size.height() < least.height())
        return QRect();
    return QRect(QPoint(available.x() + frame.left() + (room.width() - size.width()) / 2,
                        available.y() + frame.top() + (room.height() - size.height()) / 2),
                 size);
}

void DecodeTool::fitToScreen()
{
    // The offscreen platform's screen is a fixed 800 x 600 stand-in that
    // nothing is shown on: offscreen windows keep their size.
    if (isMaximized() || isFullScreen() ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    m_fittedFrame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Only a window that does not fit moves.
    const QRect frameNow = geometry().marginsAdded(m_fittedFrame);
    if (available.contains(frameNow) && size() == QSize(1280, 768))
        return;
    const QRect fitted = fittedGeometry(available, m_fittedFrame, QSize(1280, 768),
                                        minimumSizeHint().expandedTo(minimumSize()));
    if (fitted.isNull())
        showMaximized();
    else
        setGeometry(fitted);
}

bool DecodeTool::eventFilter(QObject *obj, QEvent *event)
{
    // The window manager's frame becomes known once the window is shown.
    if (obj == this && windowHandle() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show) &&
        windowHandle()->frameMargins() != m_fittedFrame)
        fitToScreen();
    if (obj == ui->frame_titile && event->type() == QEvent::MouseButtonDblClick)
    {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    }
    return QDialog::eventFilter(obj, event);
}

void DecodeTool::stopTranscodesAndWait()
{
#ifdef VT_HAVE_DecdeThreadPool
    DecdeThreadPool *pool = DecodeOperator::instance()->decodeThreadPool();
    pool->stop();
    while (pool->isAnyWorkerRunning())
        QThread::msleep(10);
#endif
}

void DecodeTool::closeEvent(QCloseEvent *event)
{
    // A restart the user already agreed to closes without asking, but never
    // with transcodes still writing.
    if (!m_askOnClose || VtAppRestart::isPending())
    {
        stopTranscodesAndWait();
        event->accept();
        return;
    }

    QSettings *settings = DecodeOperator::instance()->settings();
    settings->setValue(QStringLiteral("dialogSize"), size());
    settings->setValue(QStringLiteral("dialogIsMax"), isMaximized());

    const QMessageBox::StandardButton answer = VtMessageBox::information(
        nullptr, tr("提示"), tr("是否关闭程序"), QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::NoButton, {{QMessageBox::Ok, tr("确定")}, {QMessageBox::Cancel, tr("取消")}});
    if (answer == QMessageBox::Ok)
    {
        stopTranscodesAndWait();
        event->accept();
    }
    else
    {
        event->ignore();
    }
}

void DecodeTool::onShowEDIDImage()
{
    const bool chinese = DecodeOperator::instance()->isChinese();
    DecodeShowEDIDImage dialog(this);
    const QObject *from = sender();
    int picture = 0;
    if (from == ui->pushButton)
        picture = 1;
    else if (from == ui->pushButton_2)
        picture = 2;
    else if (from == ui->pushButton_3)
        picture = 3;
    if (picture > 0)
        dialog.setImage(QPixmap(chinese ? QStringLiteral(":/src/Icons/%1.JPG").arg(picture)
                                        : QStringLiteral(":/src/Icons/%1_en.png").arg(picture)));
    dialog.exec();
}
