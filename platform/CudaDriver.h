#pragma once

#include <QString>

#include <functional>

// The five CUDA driver functions the GPU probe needs, bound at run time from the
// driver library. Tests fill a table with functions of their own.
class CudaDriver
{
public:
    using CuInit = int (*)(unsigned int flags);
    using CuDeviceGetCount = int (*)(int *count);
    using CuDeviceGet = int (*)(int *device, int ordinal);
    using CuDriverGetVersion = int (*)(int *version);
    using CuDeviceGetAttribute = int (*)(int *value, int attribute, int device);

    struct Table
    {
        CuInit cuInit = nullptr;
        CuDeviceGetCount cuDeviceGetCount = nullptr;
        CuDeviceGet cuDeviceGet = nullptr;
        CuDriverGetVersion cuDriverGetVersion = nullptr;
        CuDeviceGetAttribute cuDeviceGetAttribute = nullptr;

        bool isComplete() const
        {
            return cuInit && cuDeviceGetCount && cuDeviceGet && cuDriverGetVersion &&
                   cuDeviceGetAttribute;
        }
    };

    static constexpr int kAttributeComputeMajor = 75;
    static constexpr int kAttributeComputeMinor = 76;

    // Loads the driver library by name; false (and an empty table) when it is absent
    // or lacks one of the functions. The library stays loaded for the process.
    static bool load(Table &table, const QString &libraryName = defaultLibraryName());
    static QString defaultLibraryName() { return QStringLiteral("libcuda.so.1"); }
};
