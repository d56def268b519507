#pragma once

#include "IGlobalSignalManager.h"

class GlobalSignalManager : public IGlobalSignalManager
{
    Q_OBJECT
public:
    static IGlobalSignalManager *instance();

    // Makes the record list types known to queued connections and QVariant.
    static void registerMetaTypes();

private:
    GlobalSignalManager();
};
