#pragma once

#include <QByteArray>

// One telnet authentication type.
class VtTelnetAuth
{
public:
    enum State
    {
        AuthPending = 0,
        AuthSucceeded = 1,
        AuthFailed = 2
    };

    virtual ~VtTelnetAuth();
    // Answer to an AUTHENTICATION suboption (without IAC SB / IAC SE); empty: no answer.
    virtual QByteArray authenticate(const QByteArray &suboption) = 0;

    int state() const { return mState; }
    void setState(int state) { mState = state; }

private:
    int mState = AuthPending;
};
