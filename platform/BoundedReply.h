#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

// Reads the body of a network reply as it arrives, keeping at most a fixed
// number of bytes. Past the cap the request is aborted: as a network error
// (Fail) or as a complete answer of the bytes kept (Stop). A cap of 0 with
// Stop ends the request as soon as its status line is in; nothing is kept.
class BoundedReply : public QObject
{
    Q_OBJECT

public:
    enum Overflow
    {
        Fail,
        Stop,
    };
    // Caps of the maker's services: lists and JSON answers, pictures.
    static constexpr qint64 kJsonBytes = 1 << 20;
    static constexpr qint64 kPictureBytes = 8 << 20;

    // Attach before the event loop runs again after the request was made.
    BoundedReply(QNetworkReply *reply, qint64 maxBytes, Overflow overflow = Fail,
                 QObject *parent = nullptr);

    bool isFinished() const { return m_finished; }
    QByteArray body() const { return m_body; }
    // NoError for a complete answer (also one stopped at the cap with Stop).
    QNetworkReply::NetworkError error() const { return m_error; }
    bool tooLarge() const { return m_tooLarge; }
    // HTTP status, 0 when no status line arrived.
    int status() const { return m_status; }
    // Aborts the request as a network error (a time-out, for example).
    void abort();

signals:
    void finished();

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void readStatus();
    void stopAtCap();

    QPointer<QNetworkReply> m_reply;
    qint64 m_max;
    Overflow m_overflow;
    QByteArray m_body;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    int m_status = 0;
    bool m_tooLarge = false;
    bool m_stopped = false;
    bool m_finished = false;
};
