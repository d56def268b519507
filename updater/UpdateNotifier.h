#pragma once

#include <QString>

// The one message box of the updater. When VT_UPDATER_NOTIFY_FILE names a file,
// the text is appended to it instead and the call returns at once.
class UpdateNotifier
{
public:
    virtual ~UpdateNotifier() = default;
    virtual void notify(const QString &title, const QString &text);
};
