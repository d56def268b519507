#include "FramelessHelperPrivate.h"
