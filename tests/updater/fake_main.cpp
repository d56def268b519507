// A stand-in main program: starts as the main program does (a cut-off install
// is finished or undone first), appends the version found behind the marker
// "VTVER:" at the end of its own file to $VT_FAKE_MAIN_MARKER, then sleeps.
#include "InstallRecovery.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char *argv[])
{
    {
        QCoreApplication app(argc, argv);
        InstallRecovery::runIfPending(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    }
    std::ifstream self("/proc/self/exe", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(self)),
                            std::istreambuf_iterator<char>());
    std::string version = "unknown";
    const std::string::size_type at = bytes.rfind(std::string("VTVER") + ":");
    if (at != std::string::npos)
    {
        const std::string::size_type start = at + 6;
        const std::string::size_type end = bytes.find('\n', start);
        version = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    if (const char *marker = std::getenv("VT_FAKE_MAIN_MARKER"))
    {
        std::ofstream out(marker, std::ios::app);
        out << version << "\n";
    }
    int sleepMs = 20000;
    if (const char *ms = std::getenv("VT_FAKE_MAIN_SLEEP_MS"))
        sleepMs = std::atoi(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    return 0;
}
