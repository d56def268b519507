#pragma once

#include "CFilter.h"

#include <mutex>
#include <string>
#include <vector>

namespace kovra {

// A requested output: size and pad colour (0xAARRGGBB).
struct ForPadTarget
{
    int32_t width;
    int32_t height;
    uint32_t padColor;
};

// Where a source of one size lands in the target.
struct ForPadPlacement
{
    int32_t sourceWidth;
    int32_t sourceHeight;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Fits the picture into a target size, keeping its aspect ratio (nearest pixel),
// centred, and fills the rest with the pad colour. Without a target, or with a
// target equal to the input size, the picture passes unchanged.
class CFilterForPad : public CFilter
{
public:
    CFilterForPad();

    const char *GetName() const override;
    int Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                int dstStride) override;
    int Initialize(CRenderHelper &helper) override;
    int SetTargetSize(int width, int height, uint32_t padColor) override;
    int GetOutputSize(int width, int height, int *outWidth, int *outHeight) const override;
    bool IsIdentity() const override;
    void BeginFrame(int width, int height) override;
    void EndFrame() override;
    void CreateParameters() override;
    bool AttachParameter(CFilterParameter *shared) override;
    size_t FillConstants(void *buffer, int width, int height) const override;
    int Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst) override;
    // Slots 21 and 22.
    virtual const char *ShaderName() const;
    virtual size_t ConstantSize() const;

    // The placement rule: scale to fit, round to the nearest pixel, centre.
    static ForPadPlacement Place(int sourceWidth, int sourceHeight, int targetWidth,
                                 int targetHeight);
    ForPadTarget Target() const;
    std::wstring Text(int role) const;

    enum TextRole
    {
        DisplayName,
        Description,
        TargetText,
        PadColorText
    };

private:
    static constexpr size_t kPlacementCache = 8;

    ForPadPlacement PlacementFor(int width, int height) const;

    std::wstring m_texts[4];
    mutable std::mutex m_mutex;                        // guards the texts and both arrays
    std::vector<ForPadTarget> m_targets;               // current target at the back
    mutable std::vector<ForPadPlacement> m_placements; // recent sources, newest last
};

} // namespace kovra
