#pragma once

#include "CudaDriver.h"

#include <functional>

// Whether the NVIDIA GPU can run the program's own encoder and whether it is recent
// enough for B-frames in the NVIDIA H.265 encoder. Asked once, kept for the process.
class GpuCapability
{
public:
    using DriverLoader = std::function<bool(CudaDriver::Table &)>;

    // Created (and probed) on the first call, from any thread, exactly once.
    static GpuCapability *instance();
    // The loader the first instance() uses; the CUDA driver library by default.
    static void setDriverLoader(DriverLoader loader);

    explicit GpuCapability(const DriverLoader &loader);

    bool isUsable() const { return m_usable; }
    bool computeCapabilityAtLeast7() const { return m_computeMajor > 6; }
    int computeMajor() const { return m_computeMajor; }

private:
    bool probe(const DriverLoader &loader);

    bool m_usable = false;
    int m_computeMajor = 0;
};
