/*
 * Calls the slice function in timed turns; a zero-interval single-shot timer queues the next turn,
 * so the event loop runs in between.
 */
#include "ConsoleDrain.h"

#include <QElapsedTimer>

ConsoleDrain::ConsoleDrain(std::function<bool()> slice, QObject *parent)
    : QObject(parent), m_slice(std::move(slice))
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &ConsoleDrain::turn);
}

void ConsoleDrain::wake()
{
    // A slice may cause wake to be called again; m_inTurn keeps turns from nesting.
    if (m_inTurn || m_next.isActive())
        return;
    turn();
}

void ConsoleDrain::finish()
{
    if (m_inTurn)
        return;
    m_next.stop();
    m_inTurn = true;
    while (m_slice())
    {}
    m_inTurn = false;
}

void ConsoleDrain::turn()
{
    m_inTurn = true;
    QElapsedTimer timer;
    timer.start();
    bool more = true;
    while (more && timer.elapsed() < kTurnMs)
        more = m_slice();
    m_inTurn = false;
    if (more)
        m_next.start();
}
