#pragma once

#include <QString>

#include <functional>

// One immediate transaction on the default connection for a change of several rows.
// Work run inside an open transaction joins it; the outermost commit decides.
// Announcements and file removals queued while a transaction is open happen only
// after its commit succeeded, and are dropped when it is rolled back.
class LibraryTransaction
{
public:
    // Runs work between BEGIN IMMEDIATE and COMMIT. False, with the driver's text in
    // error, when the transaction could not begin, the work reported a failure or the
    // commit failed; everything is then rolled back.
    static bool run(const std::function<bool(QString &error)> &work, QString &error);
    // Calls action now outside a transaction, else once the transaction has committed.
    static void afterCommit(const std::function<void()> &action);
    static bool isOpen();
};
