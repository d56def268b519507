#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLockFile;
class QWidget;

// A single running instance per application id. The first instance holds a lock
// file and listens on a local socket named after the id; later instances see the
// lock, report isRunning() and can pass a message to the first one.
class QtSingleApplication : public QApplication
{
    Q_OBJECT

public:
    // The id defaults to one derived from the executable's path and the user.
    QtSingleApplication(int &argc, char **argv, bool GUIenabled = true);
    QtSingleApplication(const QString &id, int &argc, char **argv);
    ~QtSingleApplication() override;

    bool isRunning() const { return !m_primary; }
    QString id() const { return m_id; }

    // Sends a message to the running instance; false when none answered in time.
    bool sendMessage(const QString &message, int timeout = 5000);

    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const;

    // The lock and socket names used for an id (for tests and diagnostics).
    static QString lockFilePath(const QString &id);
    static QString serverName(const QString &id);
    static QString defaultId();

public Q_SLOTS:
    void activateWindow();

Q_SIGNALS:
    void messageReceived(const QString &message);

private:
    void start(const QString &id);
    void readConnection();

    QString m_id;
    bool m_primary = false;
    QLockFile *m_lock = nullptr;
    QLocalServer *m_server = nullptr;
    QPointer<QWidget> m_window;
    bool m_activateOnMessage = false;
};
