#include "VtEventLoop.h"

#include <QTimer>

VtEventLoop::VtEventLoop(QObject *parent) : QEventLoop(parent), m_timer(new QTimer)
{
    connect(m_timer, &QTimer::timeout, this, &VtEventLoop::TimeOut);
}

VtEventLoop::~VtEventLoop()
{
    delete m_timer;
}

void VtEventLoop::startTimer(int ms)
{
    m_timer->start(ms);
}

void VtEventLoop::TimeOut()
{
    m_timer->stop();
    quit();
}

void VtEventLoop::OnErrorcode(RequestOperator oper, int nCode, QVariant value)
{
    Q_UNUSED(value);
    if (oper != Login)
        return;
    m_errorCode = nCode;
    m_timer->stop();
    quit();
}
