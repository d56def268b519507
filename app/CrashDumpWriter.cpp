#include "CrashDumpWriter.h"

#include "CrashHandler.h"

#include <QString>

#include <cwchar>
#include <ctime>

CrashDumpWriter &CrashDumpWriter::instance()
{
    static CrashDumpWriter *self = new CrashDumpWriter();
    return *self;
}

std::wstring CrashDumpWriter::timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t buffer[260];
    std::swprintf(buffer, 260, L"[%04d-%02d-%02d_%02d%02d%02d]", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

void CrashDumpWriter::init(const std::wstring &prefix, int type)
{
    const std::wstring path = prefix + timeStamp() + L".dmp";
    CrashHandler::arm(QString::fromStdWString(path).toStdString(), type);
}

std::wstring CrashDumpWriter::dumpPath() const
{
    return QString::fromStdString(CrashHandler::dumpPath()).toStdWString();
}
