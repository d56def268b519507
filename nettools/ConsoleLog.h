#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

class QTextEdit;

// The log view of a debugging console: coloured, time-stamped lines, cleared
// when it holds its limit of lines. The serial console labels seven line types;
// the network consoles know only sent (type 0) and received (any other type).
//
// Lines reach the view at most once per frame, a bounded number of characters at a
// time; the view keeps a tail of at most `tail` characters, and its first line says
// how many earlier lines were dropped. A line longer than a frame's share is shown
// cut, with the number of characters left out.
class ConsoleLog
{
public:
    enum Form
    {
        SerialForm,
        NetworkForm
    };

    static constexpr int kDefaultTail = 200000;
    static constexpr int kFrameMs = 16;
    static constexpr int kFrameChars = 8192;

    ConsoleLog(QTextEdit *view, Form form, int limit = 100);
    ConsoleLog(const ConsoleLog &) = delete;
    ConsoleLog &operator=(const ConsoleLog &) = delete;

    void setView(QTextEdit *view);
    // Characters the view keeps (at least a frame's share).
    void setTail(int characters);
    int tail() const { return m_tail; }

    // Adds one line unless the display is paused; `clear` only empties the view.
    void append(int type, const QString &data, bool clear, bool paused);
    void clear();
    int lineCount() const { return m_lineCount; }
    int limit() const { return m_limit; }
    // Lines that left the view or never reached it because of the tail.
    int droppedLines() const { return m_dropped; }

    // Writes every waiting line into the view now.
    void flush();
    // The view's text with every waiting line in it.
    QString text();

private:
    struct Line
    {
        QString text;
        QColor colour;
    };

    void schedule();
    void write(bool all);
    void trimView();
    void showDropped();

    QTextEdit *m_view;
    Form m_form;
    int m_limit;
    int m_lineCount = 0;
    int m_tail = kDefaultTail;
    QList<Line> m_pending;
    int m_pendingChars = 0;
    int m_dropped = 0;
    bool m_notice = false; // the view's first block is the dropped-lines notice
    QColor m_colour;       // of the last line written
    QColor m_lineColour;   // of the last line added
    QTimer m_frame;
    QElapsedTimer m_lastWrite;
};
