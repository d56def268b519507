#pragma once

#include "ConsoleLog.h"
#include "NetConsoleOptions.h"

#include <QWidget>

class ConsoleDrain;
class QTimer;
class QUdpSocket;

namespace Ui {
class frmUdpServer;
}

// The UDP server debugging console: listens on a local address and port, lists
// the senders it has seen and answers one or all of them.
class frmUdpServer : public QWidget
{
    Q_OBJECT

public:
    explicit frmUdpServer(QWidget *parent = nullptr);
    ~frmUdpServer() override;

    bool isListening() const { return m_listening; }
    int sendCounter() const { return sendCount; }
    int receiveCounter() const { return receiveCount; }
    int lineCount() const { return m_log.lineCount(); }

private slots:
    void initForm();
    void initConfig();
    void saveConfig();
    void changeTimer();
    void append(int type, const QString &data, bool clear = false);
    void readData();
    void sendData(const QString &ip, int port, const QString &data);
    void clientConnected(const QString &ip, int port);

    void on_btnListen_clicked();
    void on_btnSave_clicked();
    void on_btnClear_clicked();
    void on_btnSend_clicked();
    void on_btnSendCount_clicked();
    void on_btnReceiveCount_clicked();

private:
    // One datagram; true while more wait.
    bool readSlice();

    Ui::frmUdpServer *ui;
    QUdpSocket *socket = nullptr;
    QTimer *timer = nullptr;
    bool m_listening = false;
    int sendCount = 0;
    int receiveCount = 0;
    ConsoleLog m_log;
    ConsoleDrain *m_drain = nullptr;
    NetConsoleOptions m_options;
};
