#include "CFilterBlur.h"

#include "CRenderHelper.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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
    return InitializeProgram(helper, 1, ShaderName(), ConstantSize());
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

int CFilterBlur::Radius(float strength)
{
    const long s = std::lround(strength);
    return static_cast<int>(s <= 0 ? 0 : (s + 19) / 20);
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
    return CFilter::Render(src, dst);
}

} // namespace kovra
