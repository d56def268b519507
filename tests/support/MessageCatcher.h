#pragma once

#include "VtMessageBox.h"

#include <QList>
#include <QQueue>

// Records every message box the program asks for and answers it, so tests
// never block on a modal box. Installed for its lifetime.
class MessageCatcher
{
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher &) = delete;
    MessageCatcher &operator=(const MessageCatcher &) = delete;

    // Answers used in order; when none are queued the default answer is used:
    // the box's default button, else its first button among Ok/Yes/No/Cancel.
    void queueAnswer(QMessageBox::StandardButton button);
    void setDefaultAnswer(QMessageBox::StandardButton button) { m_default = button; }

    QList<VtMessageBox::Request> messages() const { return m_messages; }
    int count() const { return m_messages.size(); }
    VtMessageBox::Request last() const
    {
        return m_messages.isEmpty() ? VtMessageBox::Request{} : m_messages.last();
    }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QMessageBox::StandardButton respond(const VtMessageBox::Request &request);

    QList<VtMessageBox::Request> m_messages;
    QQueue<QMessageBox::StandardButton> m_answers;
    QMessageBox::StandardButton m_default = QMessageBox::NoButton;
};
