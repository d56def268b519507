#pragma once

#include "RequestOperator.h"

#include <QEventLoop>
#include <QVariant>

class QTimer;

// Waits, with a time limit, for the answer to the login request.
class VtEventLoop : public QEventLoop
{
    Q_OBJECT

public:
    explicit VtEventLoop(QObject *parent = nullptr);
    ~VtEventLoop() override;

    void startTimer(int ms);
    int errorCode() const { return m_errorCode; }

public slots:
    void TimeOut();
    void OnErrorcode(RequestOperator oper, int nCode, QVariant value);

private:
    QTimer *m_timer;
    int m_errorCode = -1;
};
