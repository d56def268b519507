#pragma once

#include <QJsonObject>
#include <QString>

// Shows the message of an account-service answer code (at most one box, no
// parent) and returns whether the code means success.
bool showErrorCodeMessage(int code);

// The message for a code, translated; empty for the silent success codes.
QString errorCodeMessage(int code);

// The message for a request to the account service that failed on the network:
// "未配置账户服务" while the service has no address, else "请检查网络!".
QString accountNetworkErrorMessage();

// Reads the "errorcode" of an answer: text with its blanks removed, read as a
// decimal number (0 when it is no number); a JSON number is taken as it is.
// Returns false when the member is missing.
bool readErrorCode(const QJsonObject &answer, int *code);
