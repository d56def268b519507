#pragma once

#include "ConsoleLog.h"
#include "NetConsoleOptions.h"

#include <QWidget>

#include <memory>

class ConsoleDrain;
class QTcpSocket;
class QTextDecoder;
class QTimer;

namespace Ui {
class frmTcpClient;
}

// The TCP client debugging console: one connection to a server.
class frmTcpClient : public QWidget
{
    Q_OBJECT

public:
    explicit frmTcpClient(QWidget *parent = nullptr);
    ~frmTcpClient() override;

    bool isConnected() const { return m_connected; }
    int sendCounter() const { return sendCount; }
    int receiveCounter() const { return receiveCount; }
    int lineCount() const { return m_log.lineCount(); }

private slots:
    void initForm();
    void initConfig();
    void saveConfig();
    void changeTimer();
    void append(int type, const QString &data, bool clear = false);

    void connected();
    void disconnected();
    void readData();
    void sendData(const QString &data);

    void on_btnConnect_clicked();
    void on_btnSave_clicked();
    void on_btnClear_clicked();
    void on_btnSend_clicked();
    void on_btnSendCount_clicked();
    void on_btnReceiveCount_clicked();

private:
    // One slice of what the socket holds; true while more waits.
    bool readSlice();

    Ui::frmTcpClient *ui;
    QTcpSocket *socket = nullptr;
    QTimer *timer = nullptr;
    bool m_connected = false;
    int sendCount = 0;
    int receiveCount = 0;
    ConsoleLog m_log;
    ConsoleDrain *m_drain = nullptr;
    std::unique_ptr<QTextDecoder> m_decoder;
    NetConsoleOptions m_options;
};
