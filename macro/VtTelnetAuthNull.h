#pragma once

#include "VtTelnetAuth.h"

// The NULL authentication type: answers SEND with IS NULL.
class VtTelnetAuthNull : public VtTelnetAuth
{
public:
    QByteArray authenticate(const QByteArray &suboption) override;
};
