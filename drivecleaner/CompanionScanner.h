#pragma once

#include <QString>

// The maker's separate anti-trojan program: its path from HKLM
// "SOFTWARE\pellmor\PellmorScan" "ExePath", and whether this run offered it.
class CompanionScanner
{
public:
    static QString path();
    static void setPath(const QString &path);
    // 1 once a result dialog showed the start wording or the download page opened.
    static int offered();
    static void setOffered(int offered);
};

// Reads the companion path; sends the companion usage report when it is known.
bool ReadCompanionPath();
// Opens "/down.php" on the maker's main web site.
void OpenCompanionDownloadPage();
// Starts the companion with "/as /update:n".
bool StartCompanionScanner();
