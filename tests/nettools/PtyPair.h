/*
 * Runs socat as a child process that joins two raw pseudo terminals, and reads their device paths
 * from its messages on stderr. start() must have returned true before pageEnd() or peerEnd() is
 * called, since both index the list it fills; the destructor ends socat.
 */
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// Two connected pseudo terminals made by socat.
class PtyPair
{
public:
    bool start()
    {
        m_process.setProgram(QStringLiteral("socat"));
        m_process.setArguments({"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        static const QRegularExpression pattern(QStringLiteral("PTY is (\\S+)"));
        QByteArray err;
        QElapsedTimer clock;
        clock.start();
        while (m_ends.size() < 2 && clock.elapsed() < 5000)
        {
            m_process.waitForReadyRead(200);
            err += m_process.readAllStandardError();
            // Each round scans all the output so far, so the list is emptied first or a terminal
            // would count twice.
            m_ends.clear();
            auto it = pattern.globalMatch(QString::fromLocal8Bit(err));
            while (it.hasNext())
                m_ends << it.next().captured(1);
        }
        return m_ends.size() == 2;
    }
    ~PtyPair()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    QString pageEnd() const { return m_ends.at(0); }
    QString peerEnd() const { return m_ends.at(1); }

private:
    QProcess m_process;
    QStringList m_ends;
};
