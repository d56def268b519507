/*
 * Collects log lines in a queue and writes them into a QTextEdit in batches. append formats and
 * queues a line, schedule writes at once or starts the frame timer, and write moves lines into the
 * view, trims its front and updates the notice. The tail bounds both the queue and the view, and
 * m_dropped counts the lines lost from either. The line limit works apart from this: when it is
 * reached, the next append empties everything.
 */
#include "ConsoleLog.h"

#include <QColor>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>

ConsoleLog::ConsoleLog(QTextEdit *view, Form form, int limit)
    : m_view(nullptr), m_form(form), m_limit(limit)
{
    setView(view);
    m_frame.setSingleShot(true);
    QObject::connect(&m_frame, &QTimer::timeout, &m_frame, [this] { write(false); });
}

void ConsoleLog::setView(QTextEdit *view)
{
    m_view = view;
    // A log keeps no undo history: it would hold every line ever shown.
    if (m_view)
        m_view->setUndoRedoEnabled(false);
}

void ConsoleLog::setTail(int characters)
{
    m_tail = qMax(characters, kFrameChars);
}

// Resets the queue, the counters and the notice flag together with the view. The flag has to go,
// since showDropped would otherwise overwrite the first log line as if it were the notice.
void ConsoleLog::clear()
{
    if (m_view)
        m_view->clear();
    m_pending.clear();
    m_pendingChars = 0;
    m_lineCount = 0;
    m_dropped = 0;
    m_notice = false;
    m_frame.stop();
}

void ConsoleLog::append(int type, const QString &data, bool clear, bool paused)
{
    if (clear)
    {
        this->clear();
        return;
    }
    // The limit empties the view even while nothing is shown.
    if (m_lineCount >= m_limit)
        this->clear();
    if (paused)
        return;

    // Only a frame's share of a long line is shown; what is left out is counted.
    const int left = qMax(0, data.size() - kFrameChars);
    // The cut comes before the line breaks are removed, so the number shown counts raw characters:
    // 10000 characters give 8192 kept and 1808 reported.
    QString text = left > 0 ? data.left(kFrameChars) : data;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));

    QString label;
    QString line;
    QColor colour = m_lineColour;
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss zzz"));
    if (m_form == NetworkForm)
    {
        if (type == 0)
        {
            label = QStringLiteral("发送");
            colour = QColor(QStringLiteral("darkgreen"));
        }
        else
        {
            label = QStringLiteral("接收");
            colour = QColor(QStringLiteral("red"));
        }
        line = QStringLiteral("时间[%1] %2: %3").arg(time, label, text);
    }
    else
    {
        switch (type)
        {
        case 0:
            label = QStringLiteral("串口发送 >>");
            colour = QColor(QStringLiteral("dodgerblue"));
            break;
        case 1:
            label = QStringLiteral("串口接收 <<");
            colour = QColor(QStringLiteral("red"));
            break;
        case 2:
            label = QStringLiteral("处理延时 >>");
            colour = QColor(QStringLiteral("gray"));
            break;
        case 3:
            label = QStringLiteral("正在校验 >>");
            colour = QColor(QStringLiteral("green"));
            break;
        case 4:
            label = QStringLiteral("网络发送 >>");
            colour = QColor(24, 189, 155);
            break;
        case 5:
            label = QStringLiteral("网络接收 <<");
            colour = QColor(255, 107, 107);
            break;
        case 6:
            label = QStringLiteral("提示信息 >>");
            colour = QColor(100, 184, 255);
            break;
        // An unknown type gets no label and keeps the colour of the line added before it.
        default:
            break;
        }
        line = QStringLiteral("时间[%1] %2 %3").arg(time, label, text);
    }
    if (left > 0)
        line += QStringLiteral(" …（此行其余 %1 个字符未显示）").arg(left);
    m_pendingChars += line.size();
    m_pending.append(Line{line, colour});
    m_lineColour = colour;
    // The oldest waiting lines go first. The newest stays even if it exceeds the tail alone, which
    // a full-length line with its time and label can do.
    while (m_pendingChars > m_tail && m_pending.size() > 1)
    {
        m_pendingChars -= m_pending.takeFirst().text.size();
        ++m_dropped;
    }
    ++m_lineCount;
    schedule();
}

// The first line after a quiet spell is written at once, later ones wait for the rest of the
// frame: 5 ms after a write the timer is set to 11 ms.
void ConsoleLog::schedule()
{
    if (m_frame.isActive())
        return;
    if (!m_lastWrite.isValid() || m_lastWrite.elapsed() >= kFrameMs)
        write(false);
    else
        m_frame.start(int(kFrameMs - m_lastWrite.elapsed()));
}

void ConsoleLog::flush()
{
    m_frame.stop();
    write(true);
}

QString ConsoleLog::text()
{
    flush();
    return m_view ? m_view->toPlainText() : QString();
}

void ConsoleLog::write(bool all)
{
    if (!m_view || m_pending.isEmpty())
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    // Taken before the insertion moves the maximum, so the view follows new lines only if it stood
    // at the end, and a reader who scrolled up is not pulled away.
    const bool atEnd = bar->value() >= bar->maximum();
    QTextDocument *document = m_view->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    int written = 0;
    // The first line is taken whatever its size; a line whose label takes it past kFrameChars
    // would otherwise block the queue for good.
    while (!m_pending.isEmpty() &&
           (all || written == 0 || written + m_pending.first().text.size() <= kFrameChars))
    {
        const Line line = m_pending.takeFirst();
        m_pendingChars -= line.text.size();
        QTextCharFormat format;
        format.setForeground(line.colour);
        // The break goes before a line, not after it, so the document never ends in an empty
        // block.
        if (!document->isEmpty())
            cursor.insertBlock();
        cursor.insertText(line.text, format);
        written += line.text.size();
        m_colour = line.colour;
    }
    cursor.endEditBlock();
    m_view->setTextColor(m_colour);
    // Trimming comes first because it raises m_dropped, which the notice then shows.
    trimView();
    if (m_dropped > 0)
        showDropped();
    if (atEnd)
        bar->setValue(bar->maximum());
    m_lastWrite.start();
    if (!m_pending.isEmpty())
        m_frame.start(kFrameMs);
}

void ConsoleLog::trimView()
{
    QTextDocument *document = m_view->document();
    int excess = document->characterCount() - m_tail;
    if (excess <= 0)
        return;
    // Whole lines go from the front, the newest line always stays.
    QTextBlock first = document->firstBlock();
    // The notice is not a log line, so it is neither removed nor counted.
    if (m_notice)
        first = first.next();
    QTextBlock block = first;
    int removed = 0;
    // With an excess of 50 and lines of length 30, two lines go (50, 20, -10). The length of a
    // block includes its separator, as characterCount does.
    while (block.isValid() && block.next().isValid() && excess > 0)
    {
        excess -= block.length();
        block = block.next();
        ++removed;
    }
    if (removed == 0)
        return;
    QTextCursor cursor(document);
    cursor.setPosition(first.position());
    // The selection ends at the start of the first line kept, so the separators go with their
    // lines and no empty block remains.
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_dropped += removed;
}

void ConsoleLog::showDropped()
{
    const QString notice = QStringLiteral("（较早的 %1 行已丢弃）").arg(m_dropped);
    QTextCursor cursor(m_view->document());
    QTextCharFormat format;
    format.setForeground(QColor(QStringLiteral("gray")));
    cursor.beginEditBlock();
    // A new cursor stands at the start of the document, so an existing notice is selected and
    // replaced in place, while the first one gets a block of its own above the log.
    if (m_notice)
    {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(notice, format);
    }
    else
    {
        cursor.insertText(notice, format);
        cursor.insertBlock();
        m_notice = true;
    }
    cursor.endEditBlock();
}
