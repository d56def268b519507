#include "ConsoleLog.h"

#include <QColor>
#include <QTextEdit>
#include <QTime>

ConsoleLog::ConsoleLog(QTextEdit *view, Form form, int limit)
    : m_view(view), m_form(form), m_limit(limit)
{}

void ConsoleLog::clear()
{
    m_view->clear();
    m_lineCount = 0;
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

    QString text = data;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));

    QString label;
    QString line;
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss zzz"));
    if (m_form == NetworkForm)
    {
        if (type == 0)
        {
            label = QStringLiteral("发送");
            m_view->setTextColor(QColor(QStringLiteral("darkgreen")));
        }
        else
        {
            label = QStringLiteral("接收");
            m_view->setTextColor(QColor(QStringLiteral("red")));
        }
        line = QStringLiteral("时间[%1] %2: %3").arg(time, label, text);
    }
    else
    {
        switch (type)
        {
        case 0:
            label = QStringLiteral("串口发送 >>");
            m_view->setTextColor(QColor(QStringLiteral("dodgerblue")));
            break;
        case 1:
            label = QStringLiteral("串口接收 <<");
            m_view->setTextColor(QColor(QStringLiteral("red")));
            break;
        case 2:
            label = QStringLiteral("处理延时 >>");
            m_view->setTextColor(QColor(QStringLiteral("gray")));
            break;
        case 3:
            label = QStringLiteral("正在校验 >>");
            m_view->setTextColor(QColor(QStringLiteral("green")));
            break;
        case 4:
            label = QStringLiteral("网络发送 >>");
            m_view->setTextColor(QColor(24, 189, 155));
            break;
        case 5:
            label = QStringLiteral("网络接收 <<");
            m_view->setTextColor(QColor(255, 107, 107));
            break;
        case 6:
            label = QStringLiteral("提示信息 >>");
            m_view->setTextColor(QColor(100, 184, 255));
            break;
        default:
            break;
        }
        line = QStringLiteral("时间[%1] %2 %3").arg(time, label, text);
    }
    m_view->append(line);
    ++m_lineCount;
}
