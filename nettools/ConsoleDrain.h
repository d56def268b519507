#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Reads a console's input in slices: one turn of the event loop handles slices for a
// few milliseconds at most, then the loop runs (timers, painting, input) before the
// next turn goes on. The reader's buffer stays bounded, so a fast peer waits.
class ConsoleDrain : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSliceBytes = 2048;
    static constexpr int kTurnMs = 4;
    // Read buffer of a page's socket or port: what may wait unread.
    static constexpr int kBufferBytes = 1 << 20;

    // `slice` handles one slice and returns whether more input is waiting.
    ConsoleDrain(std::function<bool()> slice, QObject *parent);

    // Input arrived: works a turn now unless a turn is due already.
    void wake();
    // Handles everything that waits, at once (before a connection's end drops it).
    void finish();
    bool busy() const { return m_next.isActive(); }
    // A slice is being handled: the end of the input must wait until it returns.
    bool inTurn() const { return m_inTurn; }

private:
    void turn();

    std::function<bool()> m_slice;
    QTimer m_next;
    bool m_inTurn = false;
};
