#pragma once

#include <QString>

// What the scan engine uses of the main dialog: the folder text (control
// 1014), the status line (1017) and the path line (1016). Called from the
// scan thread.
class ScanDialogView
{
public:
    virtual ~ScanDialogView() = default;
    virtual QString folderText() const = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void setPathText(const QString &path) = 0;
};
