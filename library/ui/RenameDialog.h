#pragma once

#include <QString>

// The "修改名称" input box of the library pages.
class RenameDialog
{
public:
    // False when cancelled; the entered text (possibly empty) otherwise.
    static bool askName(QString &name);
};
