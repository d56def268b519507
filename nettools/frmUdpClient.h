#pragma once

#include "ConsoleLog.h"
#include "NetConsoleOptions.h"

#include <QWidget>

class ConsoleDrain;
class QTimer;
class QUdpSocket;

namespace Ui {
class frmUdpClient;
}

// The UDP client debugging console: datagrams to one remote address and port,
// replies on the same socket.
class frmUdpClient : public QWidget
{
    Q_OBJECT

public:
    explicit frmUdpClient(QWidget *parent = nullptr);
    ~frmUdpClient() override;

    int sendCounter() const { return sendCount; }
    int receiveCounter() const { return receiveCount; }
    int lineCount() const { return m_log.lineCount(); }
    quint16 localPort() const;

private slots:
    void initForm();
    void initConfig();
    void saveConfig();
    void changeTimer();
    void append(int type, const QString &data, bool clear = false);
    void readData();
    void sendData(const QString &ip, int port, const QString &data);

    void on_btnSave_clicked();
    void on_btnClear_clicked();
    void on_btnSend_clicked();
    void on_btnSendCount_clicked();
    void on_btnReceiveCount_clicked();

private:
    // One datagram; true while more wait.
    bool readSlice();

    Ui::frmUdpClient *ui;
    QUdpSocket *socket = nullptr;
    QTimer *timer = nullptr;
    int sendCount = 0;
    int receiveCount = 0;
    ConsoleLog m_log;
    ConsoleDrain *m_drain = nullptr;
    NetConsoleOptions m_options;
};
