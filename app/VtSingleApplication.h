#pragma once

#include "QtSingleApplication.h"

// The program's application object: one running instance per executable path
// and user.
class VtSingleApplication : public QtSingleApplication
{
    Q_OBJECT

public:
    VtSingleApplication(int &argc, char **argv, bool GUIenabled = true);
    ~VtSingleApplication() override;
};
