#pragma once

#include "ConsoleLog.h"

#include <QWidget>

#include <memory>

class ConsoleDrain;
class QSerialPort;
class QTextDecoder;
class QTimer;

namespace Ui {
class frmComTool;
}

// The serial-port debugging console.
class frmComTool : public QWidget
{
    Q_OBJECT

public:
    explicit frmComTool(QWidget *parent = nullptr);
    ~frmComTool() override;

    bool isOpen() const { return comOk; }
    int sendCounter() const { return sendCount; }
    int receiveCounter() const { return receiveCount; }
    int lineCount() const { return m_log.lineCount(); }

private slots:
    void initForm();
    void initConfig();
    void saveConfig();
    void readData();
    void sendData();
    void sendData(const QString &data);
    void saveData();
    void changeEnable(bool b);
    void append(int type, const QString &data, bool clear = false);

    void on_btnOpen_clicked();
    void on_btnStopShow_clicked();
    void on_btnSendCount_clicked();
    void on_btnReceiveCount_clicked();
    void on_btnClear_clicked();
    void on_btnData_clicked();
    void on_ckAutoSend_stateChanged(int arg1);
    void on_ckAutoSave_stateChanged(int arg1);

private:
    // One slice of what the port holds; true while more waits.
    bool readSlice();
    // Whether the port holds bytes, taking what its descriptor has ready.
    bool pullPort();

    Ui::frmComTool *ui;
    bool comOk = false;
    QSerialPort *com = nullptr;
    QTimer *timerRead = nullptr;
    QTimer *timerSend = nullptr;
    QTimer *timerSave = nullptr;
    int sleepTime = 10;
    int sendCount = 0;
    int receiveCount = 0;
    bool isShow = true;
    ConsoleLog m_log;
    ConsoleDrain *m_drain = nullptr;
    std::unique_ptr<QTextDecoder> m_decoder;
};
