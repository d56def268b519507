#pragma once

#include "ConsoleLog.h"
#include "NetConsoleOptions.h"

#include <QWidget>

class QTimer;
class TcpServer;

namespace Ui {
class frmTcpServer;
}

// The TCP server debugging console: listens, lists its clients and sends to one
// or all of them.
class frmTcpServer : public QWidget
{
    Q_OBJECT

public:
    explicit frmTcpServer(QWidget *parent = nullptr);
    ~frmTcpServer() override;

    bool isListening() const { return m_listening; }
    int sendCounter() const { return sendCount; }
    int receiveCounter() const { return receiveCount; }
    int lineCount() const { return m_log.lineCount(); }
    TcpServer *server() const { return tcpServer; }

private slots:
    void initForm();
    void initConfig();
    void saveConfig();
    void changeTimer();
    void append(int type, const QString &data, bool clear = false);

    void clientConnected(const QString &ip, int port);
    void clientDisconnected(const QString &ip, int port);
    void sendData(const QString &ip, int port, const QString &data);
    void receiveData(const QString &ip, int port, const QString &data);

    void on_btnListen_clicked();
    void on_btnSave_clicked();
    void on_btnClear_clicked();
    void on_btnSend_clicked();
    void on_btnClose_clicked();
    void on_btnSendCount_clicked();
    void on_btnReceiveCount_clicked();

private:
    void updateCount();

    Ui::frmTcpServer *ui;
    TcpServer *tcpServer = nullptr;
    QTimer *timer = nullptr;
    bool m_listening = false;
    int sendCount = 0;
    int receiveCount = 0;
    ConsoleLog m_log;
    NetConsoleOptions m_options;
};
