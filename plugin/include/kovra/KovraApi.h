#pragma once

// The one header a host needs: the result codes, the four interfaces and the export.
// Interfaces have no virtual destructor; objects are released through their operations.

#include <cstdint>

namespace kovra {

// Results: 0 and above succeed, below 0 fail.
enum Result : int
{
    KOVRA_OK = 0,
    KOVRA_S_CLAMPED = 1,     // value accepted after clamping to the parameter's range
    KOVRA_E_INVALIDARG = -1, // null pointer, bad size, not a finite number
    KOVRA_E_NOTFOUND = -2,   // no parameter / filter / pipeline / LUT of that name or index
    KOVRA_E_FILE = -3,       // a file could not be opened or read
    KOVRA_E_FORMAT = -4,     // a file's content is not valid
    KOVRA_E_DEVICE = -5,     // the render device could not be created or failed
    KOVRA_E_SHADER = -6,     // a shader did not compile
    KOVRA_E_MEMORY = -7,     // out of memory
    KOVRA_E_STATE = -8,      // not initialised, or already released
    KOVRA_E_FAIL = -9,       // anything else
};

class IFilterParameter
{
public:
    virtual int GetKind() const = 0;
    virtual const char *GetName() const = 0;
    virtual const wchar_t *GetDisplayName() const = 0;
    virtual const wchar_t *GetDescription() const = 0;
    virtual float GetMinimum() const = 0;
    virtual float GetMaximum() const = 0;
    virtual float GetStep() const = 0;
    virtual float GetDefault() const = 0;
    virtual float GetValue() const = 0;
    virtual int SetValue(float value) = 0;
    virtual void ResetValue() = 0;
    virtual bool IsDefault() const = 0;
    virtual int GetIndex() const = 0;
    virtual int GetValueInt() const = 0;
    virtual int SetValueInt(int value) = 0;
    virtual float GetNormalized() const = 0;
    virtual int SetNormalized(float normalized) = 0;
    virtual bool IsInRange(float value) const = 0;
    virtual float Clamp(float value) const = 0;
    virtual int GetStepCount() const = 0;
    virtual bool IsChanged() const = 0;
    virtual void ClearChanged() = 0;
    virtual int CopyFrom(const IFilterParameter *other) = 0;
    virtual int FormatValue(char *buffer, int size) const = 0;
};

class IFilter
{
public:
    virtual const char *GetName() const = 0;
    // Runs this filter alone on an RGBA8 picture; dst has the filter's output size.
    virtual int Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                        int dstStride) = 0;
    virtual int GetParameterCount() const = 0;
    virtual IFilterParameter *GetParameter(int index) = 0;
    virtual IFilterParameter *FindParameter(const char *name) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void ResetParameters() = 0;
    virtual const char *GetLastError() const = 0;
};

class IFilterPipeline
{
public:
    virtual int GetFilterCount() const = 0;
    virtual IFilter *GetFilter(int index) = 0;
    virtual IFilter *FindFilter(const char *name) = 0;
    virtual int SetParameter(const char *name, float value) = 0;
    virtual int GetParameter(const char *name, float *value) const = 0;
    virtual IFilterParameter *FindParameter(const char *name) = 0;
    // Reads a cube file (UTF-8 path as wide string); *index receives its lut_index value.
    virtual int LoadLut(const wchar_t *path, int *index) = 0;
    virtual int GetLutCount() const = 0;
    // 0 x 0 keeps the input size; otherwise the picture is fitted into width x height.
    virtual int SetOutputSize(int width, int height, uint32_t padColor) = 0;
    virtual int GetOutputSize(int width, int height, int *outWidth, int *outHeight) const = 0;
    virtual int Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                        int dstStride) = 0;
    virtual const char *GetLastError() const = 0;
};

class IPipelineManager
{
public:
    virtual int CreatePipeline(IFilterPipeline **pipeline) = 0;
    virtual int ReleasePipeline(IFilterPipeline *pipeline) = 0;
    virtual int GetPipelineCount() const = 0;
    virtual IFilterPipeline *GetPipeline(int index) = 0;
    virtual int GetParameterCount() const = 0;
    virtual const char *GetParameterName(int index) const = 0;
    virtual int GetVersion() const = 0;
    virtual const char *GetDeviceName() const = 0;
    virtual const char *GetLastError() const = 0;
    virtual int SetLogLevel(int level) = 0;
    // Releases every pipeline still held and then the manager itself.
    virtual int Release() = 0;
};

} // namespace kovra

// The plug-in's one export: a new manager per call, released by its Release().
extern "C" int CoPipelineManager(kovra::IPipelineManager **manager);
typedef int (*PFN_CoPipelineManager)(kovra::IPipelineManager **manager);
