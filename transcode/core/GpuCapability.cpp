/*
 * Asks the CUDA driver, through a replaceable loader, whether device 0 meets the minimum driver
 * and compute versions, and keeps the answer in one process-wide object.
 */
#include "GpuCapability.h"

namespace {
GpuCapability::DriverLoader &driverLoader()
{
    static GpuCapability::DriverLoader loader = [](CudaDriver::Table &table) {
        return CudaDriver::load(table);
    };
    return loader;
}
} // namespace

GpuCapability *GpuCapability::instance()
{
    static GpuCapability *self = new GpuCapability(driverLoader());
    return self;
}

// Must run before the first instance(), which probes once and does not look at the loader again.
void GpuCapability::setDriverLoader(DriverLoader loader)
{
    driverLoader() = std::move(loader);
}

GpuCapability::GpuCapability(const DriverLoader &loader)
{
    m_usable = probe(loader);
}

bool GpuCapability::probe(const DriverLoader &loader)
{
    CudaDriver::Table cuda;
    // Loading comes first: without the driver no function is ever called.
    if (!loader || !loader(cuda) || !cuda.isComplete())
        return false;
    if (cuda.cuInit(0) != 0)
        return false;
    int count = 0;
    if (cuda.cuDeviceGetCount(&count) != 0 || count < 1)
        return false;
    int device = 0;
    if (cuda.cuDeviceGet(&device, 0) != 0)
        return false;
    // A failed version query leaves 0, which is refused like an old driver: 9020 / 1000 is 9,
    // while 10000 / 1000 is 10 and passes.
    int version = 0;
    cuda.cuDriverGetVersion(&version);
    if (version / 1000 < 10)
        return false;
    if (cuda.cuDeviceGetAttribute(&m_computeMajor, CudaDriver::kAttributeComputeMajor, device) != 0)
        return false;
    int minor = 0;
    if (cuda.cuDeviceGetAttribute(&minor, CudaDriver::kAttributeComputeMinor, device) != 0)
        return false;
    return m_computeMajor >= 5;
}
