/*
 * Answers message boxes in place of a user: the constructor installs a responder that records each
 * request and then picks a button.
 */
#include "MessageCatcher.h"

MessageCatcher::MessageCatcher()
{
    VtMessageBox::setResponder([this](const VtMessageBox::Request &r) { return respond(r); });
}

MessageCatcher::~MessageCatcher()
{
    // The installed lambda captures this, so it must not outlive the object.
    VtMessageBox::setResponder({});
}

void MessageCatcher::queueAnswer(QMessageBox::StandardButton button)
{
    m_answers.enqueue(button);
}

QStringList MessageCatcher::texts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.text;
    return out;
}

QMessageBox::StandardButton MessageCatcher::respond(const VtMessageBox::Request &request)
{
    m_messages.append(request);
    // A queued answer is returned as it is, even if the box does not offer that button.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (m_default != QMessageBox::NoButton)
        return m_default;
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (request.buttons.testFlag(b))
            return b;
    return QMessageBox::Ok;
}
