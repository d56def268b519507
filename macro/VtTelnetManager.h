#pragma once

#include "VtTelnet.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QStringList>

// The one link between the macro tools and the console's telnet command line.
class VtTelnetManager : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, guarded by a mutex; never deleted.
    static VtTelnetManager *instance();

    // Public for tests that need a fresh link; the program only uses instance().
    VtTelnetManager();
    ~VtTelnetManager() override;

    void initTelnet();
    VtTelnet *telnet() const { return mTelnet; }

    void connectToHost(const QString &host, quint16 port);
    void disconnectFromHost();
    bool isConnected() const;
    bool isLoggedIn() const { return mLoggedIn; }
    void setLoggedIn(bool loggedIn) { mLoggedIn = loggedIn; }
    void login(const QString &user, const QString &password);

    void sendClear();
    void execMacro(const QString &macro);
    void createMacro(const QString &macro, const QStringList &lines);

    // Console text for display: carriage returns and terminal escape sequences removed.
    static QString telnetDisplayText(const QString &msg);

signals:
    void loginRequired();
    void loginFailed();
    void loggedIn();
    void loggedOut();
    void connectionError(QAbstractSocket::SocketError error);
    void message(const QString &data);

public slots:
    void close();
    void logout();
    void sendControl(VtTelnet::Control ctrl);
    void sendData(const QString &data);
    void sendSync();

private:
    // One command line; the buffered bytes go out before any following wait.
    void sendLine(const QString &line);

    VtTelnet *mTelnet = nullptr;
    bool mLoggedIn = false;
};
