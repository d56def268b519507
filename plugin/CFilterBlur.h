#pragma once

#include "CFilter.h"

namespace kovra {

// Box blur whose radius grows with blur_strength; effect_cmp keeps a left part unchanged.
class CFilterBlur : public CFilter
{
public:
    CFilterBlur();

    const char *GetName() const override;
    int Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                int dstStride) override;
    int Initialize(CRenderHelper &helper) override;
    void CreateParameters() override;
    bool AttachParameter(CFilterParameter *shared) override;
    size_t FillConstants(void *buffer, int width, int height) const override;
    int Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst) override;
    // Slots 21 and 22.
    virtual const char *ShaderName() const;
    virtual size_t ConstantSize() const;

    static constexpr int kMaxRadius = 5;
    // Blur radius in pixels for a blur_strength value (0..kMaxRadius).
    static int Radius(float strength);
};

} // namespace kovra
