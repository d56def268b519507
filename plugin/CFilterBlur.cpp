/*
 * Blurs with one of several precompiled programs, chosen by radius. Initialize builds the programs
 * for radius 1 to kMaxRadius in ascending order, and Render turns blur_strength into a radius and
 * then into an index into that list. Radius is shared by Render and FillConstants, so the program
 * drawn and the constants it receives agree.
 */
#include "CFilterBlur.h"

#include "CRenderHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kovra {

CFilterBlur::CFilterBlur() : CFilter("blur")
{
    CreateParameters();
}

const char *CFilterBlur::GetName() const
{
    return "blur";
}
const char *CFilterBlur::ShaderName() const
{
    return "blur_ps";
}
size_t CFilterBlur::ConstantSize() const
{
    return 4 * sizeof(int32_t);
}

int CFilterBlur::Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                         int dstStride)
{
    return StandaloneRun(src, srcStride, width, height, dst, dstStride);
}

int CFilterBlur::Initialize(CRenderHelper &helper)
{
    // One program per radius: the shader's loop bound is a compile-time constant.
    std::vector<std::string> radii;
    for (int r = 1; r <= kMaxRadius; ++r)
        radii.push_back("#define RADIUS " + std::to_string(r) + "\n");
    return InitializePrograms(helper, 1, ShaderName(), ConstantSize(), radii);
}

void CFilterBlur::CreateParameters()
{
    AddParameter("blur_strength");
    AddParameter("effect_cmp");
}

bool CFilterBlur::AttachParameter(CFilterParameter *shared)
{
    return CFilter::AttachParameter(shared);
}

// Rounds up in steps of 20 and caps at kMaxRadius: 1 and 20 give 1, 21 gives (21 + 19) / 20 = 2,
// and 100 gives 5. Strengths that round to 0 or less give 0.
int CFilterBlur::Radius(float strength)
{
    const long s = std::lround(strength);
    return static_cast<int>(s <= 0 ? 0 : std::min<long>(kMaxRadius, (s + 19) / 20));
}

size_t CFilterBlur::FillConstants(void *buffer, int width, int height) const
{
    const int32_t c[4] = {Radius(Value("blur_strength")), SplitColumn(Value("effect_cmp"), width),
                          width, height};
    std::memcpy(buffer, c, sizeof c);
    return sizeof c;
}

int CFilterBlur::Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst)
{
    const int radius = Radius(Value("blur_strength"));
    // Radius 0 has no program, and radius - 1 would wrap to a huge size_t. IsIdentity alone does
    // not rule this out, as a changed effect_cmp makes it false even at strength 0.
    if (IsIdentity() || radius == 0)
        return CopyPass(src, dst);
    return DrawPass(src, dst, nullptr, size_t(radius - 1));
}

} // namespace kovra
