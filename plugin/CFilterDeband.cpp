/*
 * Turns a single level into the distance and threshold of the debanding shader. Rendering follows
 * the base class: a copy while the filter is disabled or deband_level is at its default, otherwise
 * one pass with the constants filled here.
 */
#include "CFilterDeband.h"

#include "CRenderHelper.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kovra {

CFilterDeband::CFilterDeband() : CFilter("deband")
{
    CreateParameters();
}

const char *CFilterDeband::GetName() const
{
    return "deband";
}
const char *CFilterDeband::ShaderName() const
{
    return "deband_ps";
}
size_t CFilterDeband::ConstantSize() const
{
    return 4 * sizeof(int32_t);
}

int CFilterDeband::Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                           int dstStride)
{
    return StandaloneRun(src, srcStride, width, height, dst, dstStride);
}

int CFilterDeband::Initialize(CRenderHelper &helper)
{
    return InitializeProgram(helper, 1, ShaderName(), ConstantSize());
}

void CFilterDeband::CreateParameters()
{
    AddParameter("deband_level");
}

bool CFilterDeband::AttachParameter(CFilterParameter *shared)
{
    return CFilter::AttachParameter(shared);
}

// The level is rounded before it is doubled, so results are even: 3.4 gives 6 and 3.6 gives 8.
// Levels that round to 0 or less give 0.
int CFilterDeband::Distance(float level)
{
    const long l = std::lround(level);
    return static_cast<int>(l <= 0 ? 0 : 2 * l);
}

int CFilterDeband::Threshold(float level)
{
    const long l = std::lround(level);
    return static_cast<int>(l <= 0 ? 0 : 2 * l);
}

size_t CFilterDeband::FillConstants(void *buffer, int width, int height) const
{
    const float level = Value("deband_level");
    // Four 32-bit integers, exactly the 16 bytes ConstantSize announces; a further field must be
    // added in both places.
    const int32_t c[4] = {Distance(level), Threshold(level), width, height};
    std::memcpy(buffer, c, sizeof c);
    return sizeof c;
}

int CFilterDeband::Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst)
{
    return CFilter::Render(src, dst);
}

} // namespace kovra
