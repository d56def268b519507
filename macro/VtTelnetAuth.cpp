#include "VtTelnetAuth.h"

VtTelnetAuth::~VtTelnetAuth() = default;
