/*
 * Scales a picture into a requested size and pads the rest. SetTargetSize records the target,
 * GetOutputSize reports it for sizing the output, and FillConstants passes the placement and
 * colour to the shader. Placements are computed by Place and cached per source size, and the cache
 * is emptied whenever the target changes. Targets, placements and texts share one mutex, which the
 * accessors take for themselves.
 */
#include "CFilterForPad.h"

#include "CRenderHelper.h"
#include "RenderTexture.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace kovra {

namespace {

// Three rows of 16 bytes, written whole by FillConstants and measured by ConstantSize. The last
// two source values stay 0.
struct ForPadConstants
{
    int32_t placement[4];
    int32_t source[4];
    float padColor[4];
};

constexpr size_t kTargetHistory = 16;

} // namespace

CFilterForPad::CFilterForPad() : CFilter("forpad")
{
    m_texts[DisplayName] = L"ForPad";
    m_texts[Description] = L"fit the picture into the target size with a padding colour";
    CreateParameters();
}

const char *CFilterForPad::GetName() const
{
    return "forpad";
}
const char *CFilterForPad::ShaderName() const
{
    return "forpad_ps";
}
size_t CFilterForPad::ConstantSize() const
{
    return sizeof(ForPadConstants);
}

// It reads no catalogue parameter.
void CFilterForPad::CreateParameters()
{}

bool CFilterForPad::AttachParameter(CFilterParameter *)
{
    // Without parameters there is nothing to replace, so sharing is refused.
    return false;
}

int CFilterForPad::Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                           int dstStride)
{
    return StandaloneRun(src, srcStride, width, height, dst, dstStride);
}

int CFilterForPad::Initialize(CRenderHelper &helper)
{
    return InitializeProgram(helper, 1, ShaderName(), ConstantSize());
}

// Returns the source size along with the rectangle because PlacementFor uses it as the cache key.
// Sizes of zero or less skip the arithmetic and give the whole target rectangle.
ForPadPlacement CFilterForPad::Place(int sw, int sh, int tw, int th)
{
    ForPadPlacement p{sw, sh, 0, 0, tw, th};
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0)
        return p;
    // Compares sw / sh with tw / th by cross-multiplying in 64 bits, without division or rounding.
    // For 1920x1080 into 1280x1024, a = 1966080 exceeds b = 1382400, so the width is the limit:
    // the height becomes (1382400 + 960) / 1920 = 720 and y = (1024 - 720) / 2 = 152.
    const long long a = static_cast<long long>(sw) * th;
    const long long b = static_cast<long long>(tw) * sh;
    if (a <= b)
    {
        // Height-bound: full target height, width by ratio.
        p.height = th;
        p.width = static_cast<int32_t>((a + sh / 2) / sh);
    }
    else
    {
        p.width = tw;
        p.height = static_cast<int32_t>((static_cast<long long>(sh) * tw + sw / 2) / sw);
    }
    // Very long or thin sources can round to nothing: 10000x1 into 100x100 gives a height of 0,
    // which is raised to 1.
    p.width = p.width < 1 ? 1 : (p.width > tw ? tw : p.width);
    p.height = p.height < 1 ? 1 : (p.height > th ? th : p.height);
    // An odd remainder puts the extra padding pixel on the right, and likewise at the bottom for
    // y.
    p.x = (tw - p.width) / 2;
    p.y = (th - p.height) / 2;
    return p;
}

int CFilterForPad::SetTargetSize(int width, int height, uint32_t padColor)
{
    // Both sides may be 0 together, which removes the target; one side alone may not.
    if (width < 0 || height < 0 || width > 16384 || height > 16384 || (width == 0) != (height == 0))
        return Fail(KOVRA_E_INVALIDARG, "bad target size");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_targets.size() >= kTargetHistory)
        m_targets.erase(m_targets.begin());
    m_targets.push_back({width, height, padColor});
    // Cached placements do not record their target, so they would be wrong for the new one.
    m_placements.clear();
    wchar_t text[64];
    std::swprintf(text, 64, L"%dx%d", width, height);
    m_texts[TargetText] = text;
    std::swprintf(text, 64, L"#%08X", padColor);
    m_texts[PadColorText] = text;
    return KOVRA_OK;
}

ForPadTarget CFilterForPad::Target() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_targets.empty() ? ForPadTarget{0, 0, 0xFF000000u} : m_targets.back();
}

std::wstring CFilterForPad::Text(int role) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return role >= 0 && role < 4 ? m_texts[role] : std::wstring();
}

int CFilterForPad::GetOutputSize(int width, int height, int *outWidth, int *outHeight) const
{
    if (!outWidth || !outHeight || width <= 0 || height <= 0)
        return KOVRA_E_INVALIDARG;
    const ForPadTarget t = Target();
    // Has to apply the same test as IsIdentity, so that a filter that only copies gets an output
    // of the input's size.
    const bool keep = !IsEnabled() || t.width == 0;
    *outWidth = keep ? width : t.width;
    *outHeight = keep ? height : t.height;
    return KOVRA_OK;
}

bool CFilterForPad::IsIdentity() const
{
    const ForPadTarget t = Target();
    return !IsEnabled() || t.width == 0;
}

ForPadPlacement CFilterForPad::PlacementFor(int width, int height) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ForPadPlacement &p : m_placements)
    {
        if (p.sourceWidth == width && p.sourceHeight == height)
            return p;
    }
    // Reads m_targets directly because Target() would lock m_mutex again, and std::mutex is not
    // recursive. With no target the source size serves as target, giving an unscaled placement at
    // 0, 0.
    const ForPadTarget t = m_targets.empty() ? ForPadTarget{width, height, 0} : m_targets.back();
    const ForPadPlacement p = Place(width, height, t.width, t.height);
    if (m_placements.size() >= kPlacementCache)
        m_placements.erase(m_placements.begin());
    m_placements.push_back(p);
    return p;
}

// Only warms the cache, so that FillConstants finds the placement ready; drawing works without it.
void CFilterForPad::BeginFrame(int width, int height)
{
    if (!IsIdentity())
        PlacementFor(width, height);
}

void CFilterForPad::EndFrame()
{}

size_t CFilterForPad::FillConstants(void *buffer, int width, int height) const
{
    const ForPadTarget t = Target();
    const ForPadPlacement p = PlacementFor(width, height);
    ForPadConstants c{};
    c.placement[0] = p.x;
    c.placement[1] = p.y;
    c.placement[2] = p.width;
    c.placement[3] = p.height;
    c.source[0] = width;
    c.source[1] = height;
    // Unpacks 0xAARRGGBB into red, green, blue, alpha order, each scaled to 0..1: 0xFF000000
    // becomes 0, 0, 0, 1.
    c.padColor[0] = float((t.padColor >> 16) & 0xFF) / 255.f;
    c.padColor[1] = float((t.padColor >> 8) & 0xFF) / 255.f;
    c.padColor[2] = float(t.padColor & 0xFF) / 255.f;
    c.padColor[3] = float((t.padColor >> 24) & 0xFF) / 255.f;
    std::memcpy(buffer, &c, sizeof c);
    return sizeof c;
}

int CFilterForPad::Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst)
{
    if (IsIdentity() && src.width() == dst.width() && src.height() == dst.height())
        return CFilter::Render(src, dst);
    return DrawPass(src, dst);
}

} // namespace kovra
