#pragma once

#include <QString>

class QTextEdit;

// The log view of a debugging console: coloured, time-stamped lines, cleared
// when it holds its limit of lines. The serial console labels seven line types;
// the network consoles know only sent (type 0) and received (any other type).
class ConsoleLog
{
public:
    enum Form
    {
        SerialForm,
        NetworkForm
    };

    ConsoleLog(QTextEdit *view, Form form, int limit = 100);

    // Adds one line unless the display is paused; `clear` only empties the view.
    void append(int type, const QString &data, bool clear, bool paused);
    void clear();
    int lineCount() const { return m_lineCount; }
    int limit() const { return m_limit; }

private:
    QTextEdit *m_view;
    Form m_form;
    int m_limit;
    int m_lineCount = 0;
};
