#include "BoundedReply.h"

#include <QNetworkRequest>

namespace {
// The network layer stops reading from the socket when this much is unread.
constexpr qint64 kReadBuffer = 256 * 1024;
} // namespace

BoundedReply::BoundedReply(QNetworkReply *reply, qint64 maxBytes, Overflow overflow,
                           QObject *parent)
    : QObject(parent), m_reply(reply), m_max(qMax<qint64>(0, maxBytes)), m_overflow(overflow)
{
    reply->setReadBufferSize(kReadBuffer);
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedReply::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &BoundedReply::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &BoundedReply::onFinished);
    if (reply->isFinished())
        QMetaObject::invokeMethod(this, &BoundedReply::onFinished, Qt::QueuedConnection);
}

void BoundedReply::readStatus()
{
    if (m_reply && m_status == 0)
        m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void BoundedReply::abort()
{
    if (m_finished || !m_reply)
        return;
    m_reply->abort();
}

void BoundedReply::stopAtCap()
{
    if (m_overflow == Stop)
        m_stopped = true;
    else
        m_tooLarge = true;
    m_reply->abort();
}

void BoundedReply::onMetaData()
{
    if (m_finished || !m_reply)
        return;
    readStatus();
    if (m_overflow == Stop && m_max == 0 && m_status > 0)
    {
        stopAtCap();
        return;
    }
    // An announced length past the cap is refused before any of it is read.
    bool ok = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (m_overflow == Fail && ok && length > m_max)
        stopAtCap();
}

void BoundedReply::onReadyRead()
{
    if (m_finished || !m_reply || m_stopped || m_tooLarge)
        return;
    readStatus();
    const qint64 room = m_max - m_body.size();
    if (room > 0)
        m_body += m_reply->read(room);
    if (m_reply->bytesAvailable() > 0)
    {
        // More than the cap: with Stop the kept bytes are the answer.
        stopAtCap();
    }
    else if (m_overflow == Stop && m_body.size() >= m_max)
    {
        stopAtCap();
    }
}

void BoundedReply::onFinished()
{
    if (m_finished || !m_reply)
        return;
    readStatus();
    if (!m_stopped && !m_tooLarge)
    {
        const qint64 room = m_max - m_body.size();
        if (room > 0)
            m_body += m_reply->read(room);
        if (m_reply->bytesAvailable() > 0)
        {
            if (m_overflow == Stop)
                m_stopped = true;
            else
                m_tooLarge = true;
        }
    }
    m_finished = true;
    if (m_tooLarge)
    {
        m_error = QNetworkReply::UnknownContentError;
        m_body.clear();
    }
    else
    {
        m_error = m_stopped ? QNetworkReply::NoError : m_reply->error();
    }
    emit finished();
}
