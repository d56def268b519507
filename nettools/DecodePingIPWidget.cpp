#include "DecodePingIPWidget.h"
#include "ui_DecodePingIPWidget.h"

#include "VtMessageBox.h"
#include "myThread.h"

#include <QKeyEvent>
#include <QProcess>

DecodePingIPWidget::DecodePingIPWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::DecodePingIPWidget), m_thread(new myThread(QString()))
{
    ui->setupUi(this);

    connect(m_thread, &myThread::SendText, this, &DecodePingIPWidget::OnShowInfo);
    connect(m_thread, &myThread::commandFailed, this, &DecodePingIPWidget::OnCommandisFailed);
    connect(m_thread, &myThread::commandSuccess, this, &DecodePingIPWidget::OnCommandisSucceed);
    connect(ui->toolButton, &QToolButton::clicked, this, &DecodePingIPWidget::OnPingClicked);
    connect(ui->toolButton_Clear, &QToolButton::clicked, this, &DecodePingIPWidget::OnClearClicked);
    connect(ui->toolButton_2, &QToolButton::clicked, this, &DecodePingIPWidget::OnStopClicked);
    ui->lineEdit_IP->installEventFilter(this);
}

DecodePingIPWidget::~DecodePingIPWidget()
{
    // The worker outlives no page, and never goes while its thread runs.
    m_thread->disconnect(this);
    if (m_thread->process->state() != QProcess::NotRunning)
    {
        m_thread->process->kill();
        m_thread->process->waitForFinished(3000);
    }
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    delete ui;
}

void DecodePingIPWidget::OnPingClicked()
{
    const QString ip = ui->lineEdit_IP->text();
    if (m_thread->isRunning())
        return;
    m_thread->address = ip;
    m_thread->start(QThread::InheritPriority);
}

void DecodePingIPWidget::OnClearClicked()
{
    ui->textBrowser->clear();
}

void DecodePingIPWidget::OnShowInfo(QByteArray byte)
{
    ui->textBrowser->append(QString::fromLocal8Bit(byte));
}

void DecodePingIPWidget::OnStopClicked()
{
    m_thread->quit();
    if (m_thread->process->isOpen())
        m_thread->process->close();
}

void DecodePingIPWidget::OnCommandisFailed(QString ip)
{
    Q_UNUSED(ip);
    VtMessageBox::information(this, tr("提示"), tr("网络测试失败!"), QMessageBox::Ok);
}

void DecodePingIPWidget::OnCommandisSucceed(QString ip)
{
    Q_UNUSED(ip);
    VtMessageBox::information(this, tr("提示"), tr("网络测试成功!"), QMessageBox::Ok);
}

bool DecodePingIPWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lineEdit_IP && event->type() == QEvent::KeyPress)
    {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Enter && (key->modifiers() & Qt::KeypadModifier))
            OnPingClicked();
    }
    return QWidget::eventFilter(watched, event);
}
