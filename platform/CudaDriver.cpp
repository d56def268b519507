#include "CudaDriver.h"

#include <dlfcn.h>

bool CudaDriver::load(Table &table, const QString &libraryName)
{
    table = Table();
    void *handle = dlopen(libraryName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    Table t;
    t.cuInit = reinterpret_cast<CuInit>(dlsym(handle, "cuInit"));
    t.cuDeviceGetCount = reinterpret_cast<CuDeviceGetCount>(dlsym(handle, "cuDeviceGetCount"));
    t.cuDeviceGet = reinterpret_cast<CuDeviceGet>(dlsym(handle, "cuDeviceGet"));
    t.cuDriverGetVersion =
        reinterpret_cast<CuDriverGetVersion>(dlsym(handle, "cuDriverGetVersion"));
    t.cuDeviceGetAttribute =
        reinterpret_cast<CuDeviceGetAttribute>(dlsym(handle, "cuDeviceGetAttribute"));
    if (!t.isComplete())
    {
        dlclose(handle);
        return false;
    }
    table = t;
    return true;
}
