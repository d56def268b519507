#include "VtTelnetAuthNull.h"

#include "VtTelnetCommon.h"

QByteArray VtTelnetAuthNull::authenticate(const QByteArray &suboption)
{
    if (suboption.size() < 2 || uchar(suboption.at(1)) != Common::SEND)
        return QByteArray();
    setState(AuthSucceeded);
    const char answer[] = {char(Common::IAC), char(Common::SB),       char(Common::Authentication),
                           char(Common::IS),  char(Common::AUTHNULL), 0,
                           char(Common::IAC), char(Common::SE)};
    return QByteArray(answer, sizeof(answer));
}
