/*
 * Drives the telnet tab through the shared VtTelnetManager: the link button opens or closes the
 * connection, and everything else reacts to the manager's signals. Incoming text is cleaned for
 * display and searched for the console's login phrases, which decide whether to send the Login
 * command, report a failure or mark the session as logged in. Repeated login requests are limited
 * by mLoginRetries, which is refilled on each connect. mClosingByButton links the button handler
 * with the later loggedOut signal, so that one disconnection gives one notice.
 */
#include "VtTelnetWidget.h"
#include "ui_VtTelnetWidget.h"

#include "DecodeOperator.h"
#include "VtExternalOpen.h"
#include "VtMessageBox.h"
#include "VtTelnetManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QSettings>

VtTelnetWidget::VtTelnetWidget(QWidget *parent) : QWidget(parent), ui(new Ui::VtTelnetWidget)
{
    ui->setupUi(this);
    mLoginRetries = 2;

    QFont font = ui->textEdit->font();
    font.setFamily(QStringLiteral("Fixed"));
    ui->textEdit->setFont(font);

    // Only the names are listed; the stored passwords stay where they are.
    const QJsonArray users = DecodeOperator::instance()->maUsers();
    for (const QJsonValue &user : users)
        ui->comboBoxUser->addItem(user.toObject().value(QStringLiteral("maUser")).toString());

    // The log view starts hidden, yet the slots below keep filling it.
    ui->textEdit->hide();

    // The manager is a single shared object, so this widget reacts to its signals whoever caused
    // them.
    VtTelnetManager *link = VtTelnetManager::instance();
    connect(link, &VtTelnetManager::message, this, &VtTelnetWidget::onTelnetMessage);
    connect(link, &VtTelnetManager::connectionError, this,
            &VtTelnetWidget::onTelnetConnectionError);
    connect(link, &VtTelnetManager::loggedOut, this, &VtTelnetWidget::onTelnetDisconnected);
    connect(ui->toolButtonLink, &QToolButton::clicked, this, &VtTelnetWidget::onTelnetLink);
    connect(ui->toolButtonHelp, &QToolButton::clicked, this, &VtTelnetWidget::onTelnetHelp);
}

VtTelnetWidget::~VtTelnetWidget()
{
    delete ui;
}

QString VtTelnetWidget::faqUrl()
{
    // The default applies only when the setting is absent; a stored empty value gives just
    // "/#/faq".
    QString site = DecodeOperator::instance()
                       ->settings()
                       ->value(QStringLiteral("Services/WebSiteUrl"),
                               QStringLiteral("https://www.example.com"))
                       .toString()
                       .trimmed();
    // Strips every trailing slash, so a site stored with "//" at its end still gets exactly one
    // slash before "#".
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/#/faq");
}

void VtTelnetWidget::openFaq()
{
    VtExternalOpen::openUrl(nullptr, tr("帮助页面"), faqUrl());
}

// Works as a toggle: the manager's connection state, not the button text, decides between closing
// and connecting.
void VtTelnetWidget::onTelnetLink()
{
    VtTelnetManager *link = VtTelnetManager::instance();
    if (link->isConnected())
    {
        // The end of the connection may be reported now or later; the notice below covers it.
        mClosingByButton = true;
        // The flag must be set before this call, because loggedOut may be emitted while it is
        // still running.
        link->disconnectFromHost();
        onTelnetLoggedOut();
        return;
    }
    const QString host = ui->lineEditHost->text();
    const quint16 port = quint16(ui->spinBoxPort->value());
    if (host.isEmpty())
    {
        VtMessageBox::information(this, tr("提示"), tr("名称/ip不能为空"));
        return;
    }
    link->connectToHost(host, port);
    mLoginRetries = 2;
}

void VtTelnetWidget::onTelnetHelp()
{
    openFaq();
}

// The first matching phrase wins, so a text holding several of them triggers one action. Each text
// is appended to the log whether it matched or not.
void VtTelnetWidget::onTelnetMessage(const QString &msg)
{
    const QString text = VtTelnetManager::telnetDisplayText(msg);
    VtTelnetManager *link = VtTelnetManager::instance();
    if (text.contains(QStringLiteral("Please login")))
    {
        onTelnetLoginRequired();
    }
    else if (text.contains(QStringLiteral("LOGIN NEEDED")))
    {
        link->setLoggedIn(false);
        if (mLoginRetries > 0)
            onTelnetLoginRequired();
        else
            onTelnetLoginFailed();
        // Counting down from 2, the first and second "LOGIN NEEDED" send the command again and the
        // third reports failure. The count then goes below 0 and further requests report failure
        // too, until a connect or "Error : Login" sets it back to 2.
        --mLoginRetries;
    }
    else if (text.contains(QStringLiteral("Error : Login")))
    {
        mLoginRetries = 2;
        onTelnetLoginFailed();
    }
    else if (text.contains(QStringLiteral("Logged in as User")))
    {
        onTelnetLoginIn();
        link->setLoggedIn(true);
    }
    ui->textEdit->append(text);
    ui->textEdit->verticalScrollBar()->setValue(ui->textEdit->verticalScrollBar()->maximum());
}

// Both values are filled in by one arg() call, so a "%2" typed in the user name is not replaced by
// the password.
void VtTelnetWidget::onTelnetLoginRequired()
{
    // The console's own command; telnet carries it in plain text.
    const QString command = QStringLiteral("Login \"%1\" \"%2\"")
                                .arg(ui->comboBoxUser->currentText(), ui->lineEditPassword->text());
    VtTelnetManager::instance()->sendData(command + QStringLiteral("\r\n"));
}

void VtTelnetWidget::onTelnetLoginFailed()
{
    VtMessageBox::information(this, tr("提示"), tr("登录失败"));
}

void VtTelnetWidget::onTelnetLoggedOut()
{
    ui->toolButtonLink->setText(tr("连接"));
    VtMessageBox::information(this, tr("提示"), tr("已登出"));
}

void VtTelnetWidget::onTelnetLoginIn()
{
    ui->toolButtonLink->setText(tr("已连接"));
    // The pair is handed over only after the console has confirmed the login, so a rejected
    // password does not get here.
    DecodeOperator::instance()->addMaUser(ui->comboBoxUser->currentText(),
                                          ui->lineEditPassword->text());
    VtMessageBox::information(this, tr("提示"), tr("登录成功"));
}

// Replaces the whole log, unlike the other slots, which append to it.
void VtTelnetWidget::onTelnetConnectionError(QAbstractSocket::SocketError err)
{
    Q_UNUSED(err)
    ui->textEdit->setPlainText(QStringLiteral("Not connected"));
    VtMessageBox::information(this, tr("错误"), tr("连接错误"));
}

void VtTelnetWidget::onTelnetDisconnected()
{
    // The button reports its own disconnection.
    if (mClosingByButton)
    {
        // Cleared on first use, so the next connection lost without the button is reported again.
        mClosingByButton = false;
        return;
    }
    ui->toolButtonLink->setText(tr("连接"));
    ui->textEdit->append(QStringLiteral("Disconnected"));
    VtMessageBox::information(this, tr("提示"), tr("连接已断开"));
}
