#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

class QProcess;

// Worker of the ping test page: runs one short echo request in its own thread
// and, in the GUI thread, the visible ping whose output is shown and judged.
class myThread : public QThread
{
    Q_OBJECT

public:
    enum Verdict
    {
        NoVerdict = -1,
        Failed = 0,
        Succeeded = 1
    };

    explicit myThread(const QString &ip = QString());

    // What one output chunk says: nothing without a "%" figure; failed for an
    // unreachable host or a loss of 100 per cent; succeeded otherwise.
    static Verdict judge(const QString &chunk);

    QString address;
    QProcess *process;

signals:
    void commandSuccess(QString ip);
    void commandFailed(QString ip);
    void SendText(QByteArray byte);

public slots:
    void StartThread();
    void readResult();

protected:
    void run() override;
};
