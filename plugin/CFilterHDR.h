#pragma once

#include "CFilter.h"

#include <memory>
#include <string>
#include <vector>

namespace renderdevice {
class RenderTexture;
}

namespace kovra {

class CProperty;

// Colour grading: colour temperature, lift, gain and gamma, then a 3D LUT
// blended with lut_level; effect_cmp keeps a left part unchanged.
class CFilterHDR : public CFilter
{
public:
    // A cube LUT on the device as a 3D texture. `owned` holds it for a LUT kept
    // outside the filter (the pipeline's); the filter's own custom_lut is held by
    // the filter's resources. The table stays so that a new device gets it again.
    struct Lut
    {
        std::vector<float> rgba; // 4 floats per entry, red fastest
        std::unique_ptr<renderdevice::RenderTexture> owned;
        renderdevice::RenderTexture *volume = nullptr;
        int size = 0;
        float domainMin[3] = {0.f, 0.f, 0.f};
        float domainMax[3] = {1.f, 1.f, 1.f};
    };

    CFilterHDR();
    ~CFilterHDR();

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

    // Reads a cube file into this filter's own LUT (custom_lut).
    int LoadCustomLut(const std::wstring &path);
    void ClearCustomLut();
    // Uses a LUT held elsewhere (the pipeline's selection); null falls back to custom_lut.
    void SelectLut(const Lut *lut);
    const Lut *ActiveLut() const;
    // True when rendering would only copy: parameters at defaults and no LUT acting.
    bool LeavesUnchanged() const;
    // Turns a loaded 3D table into a LUT on the helper's device.
    int MakeLut(const CProperty &table, Lut &lut);
    // Puts the LUT's table on the helper's device again (into lut.owned).
    int UploadLut(Lut &lut);
    // The same two steps apart, touching no filter: the table needs no device.
    static int BuildTable(const CProperty &table, Lut &lut, std::string &error);
    static int UploadTable(CRenderHelper &helper, Lut &lut, std::string &error);

private:
    Lut m_customLut;
    const Lut *m_selected = nullptr;
    renderdevice::RenderTexture *m_placeholder = nullptr;
};

} // namespace kovra
