#pragma once

#include "CFilterParameter.h"
#include "kovra/KovraApi.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace renderdevice {
class RenderProgram;
class RenderTexture;
} // namespace renderdevice

namespace kovra {

class CRenderHelper;

// Base of the video filters: parameters, enabled state, the filter's program on
// the render device and the standalone run of one filter. Filters are owned as
// concrete objects (no deletion through this base).
class CFilter : public IFilter
{
public:
    // IFilter (slots 1 to 9)
    const char *GetName() const override;
    int Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                int dstStride) override;
    int GetParameterCount() const override;
    IFilterParameter *GetParameter(int index) override;
    IFilterParameter *FindParameter(const char *name) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    void ResetParameters() override;
    const char *GetLastError() const override;

    // Slots 10 to 20
    // Compiles the filter's shader on the helper's device.
    virtual int Initialize(CRenderHelper &helper);
    virtual void ReleaseResources();
    // Only filters that change the picture size take a target.
    virtual int SetTargetSize(int width, int height, uint32_t padColor);
    virtual int GetOutputSize(int width, int height, int *outWidth, int *outHeight) const;
    // True when the output would equal the input: the filter then copies.
    virtual bool IsIdentity() const;
    virtual void BeginFrame(int width, int height);
    virtual void EndFrame();
    virtual void CreateParameters();
    // Makes the filter use a parameter object shared with its pipeline.
    virtual bool AttachParameter(CFilterParameter *shared);
    virtual size_t FillConstants(void *buffer, int width, int height) const;
    // Renders src into dst (dst has GetOutputSize of src).
    virtual int Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst);

    // Slots 21 and 22 (ShaderName, ConstantSize) are each filter's own.

    bool IsInitialized() const { return !m_programs.empty(); }
    // Called first by Process: makes sure the filter has a working device.
    void SetDeviceCheck(std::function<int(std::string &error)> check);
    float Value(const char *name) const;

protected:
    explicit CFilter(const char *name);
    ~CFilter();
    CFilter(const CFilter &) = delete;
    CFilter &operator=(const CFilter &) = delete;

    void AddParameter(const char *name);
    int Fail(int result, const std::string &message);
    // Draws the filter's program (of that variant) from src (and extra inputs) into dst.
    int DrawPass(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst,
                 renderdevice::RenderTexture *extra = nullptr, size_t variant = 0);
    // Copies src into dst unchanged.
    int CopyPass(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst);
    int StandaloneRun(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                      int dstStride);
    // Compiles the named enciphered pixel shader with a constant buffer of that size.
    int InitializeProgram(CRenderHelper &helper, int textureCount, const char *shaderName,
                          size_t constantSize);
    // The same with one program per variant, each compiled with its prefix before the source.
    int InitializePrograms(CRenderHelper &helper, int textureCount, const char *shaderName,
                           size_t constantSize, const std::vector<std::string> &prefixes);
    // Split column for effect_cmp: pixels left of it keep their input value.
    static int SplitColumn(float effectCmp, int width);
    // Device textures a filter keeps: released with the program by ReleaseResources.
    renderdevice::RenderTexture *Adopt(std::unique_ptr<renderdevice::RenderTexture> texture);
    void Drop(const renderdevice::RenderTexture *texture);
    bool Holds(const renderdevice::RenderTexture *texture) const;

    CRenderHelper *m_helper = nullptr;

private:
    std::function<int(std::string &error)> m_deviceCheck;
    const char *m_name;
    bool m_enabled = true;
    std::string m_lastError;
    std::vector<CFilterParameter *> m_params;
    std::vector<std::unique_ptr<CFilterParameter>> m_owned;
    std::vector<std::unique_ptr<renderdevice::RenderProgram>> m_programs;
    size_t m_constantSize = 0;
    std::vector<std::unique_ptr<renderdevice::RenderTexture>> m_resources;
};

} // namespace kovra
