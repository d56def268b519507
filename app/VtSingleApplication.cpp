#include "VtSingleApplication.h"

VtSingleApplication::VtSingleApplication(int &argc, char **argv, bool GUIenabled)
    : QtSingleApplication(argc, argv, GUIenabled)
{}

VtSingleApplication::~VtSingleApplication() = default;
