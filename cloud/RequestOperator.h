#pragma once

#include <QMetaType>

// Kind of a web request; every answer, error and time-out carries it.
enum RequestOperator
{
    Login = 1,
    Register = 2,
    ChangePasswordByPhone = 3,
    VerificationCode = 4,
    StarPicture = 5,
    ChangePasswordByEmail = 8,
    ServicePicture = 9,
    LoginToken = 10,
    ClassifiedUse = 11,
    AddSource = 12,
};

Q_DECLARE_METATYPE(RequestOperator)
