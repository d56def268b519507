/*
 * Grades the picture and applies a 3D LUT in one pass with two inputs, the picture and a volume
 * texture. A LUT goes from a CProperty table through BuildTable into memory and through
 * UploadTable onto the device. ActiveLut decides which one is used: a selected LUT with a volume
 * wins over the custom one, and with neither a small placeholder is bound. Initialize must come
 * before LUTs are loaded, as uploading needs the helper's device.
 */
#include "CFilterHDR.h"

#include "CProperty.h"
#include "CRenderHelper.h"
#include "RenderDevice.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace kovra {

namespace {

struct HdrConstants
{
    float grade[4]; // gain factor, lift, gamma exponent, temperature
    float lut[4];   // level, size, has LUT, split column
    float domainMin[4];
    float domainMax[4];
};

} // namespace

CFilterHDR::CFilterHDR() : CFilter("hdr")
{
    CreateParameters();
}

CFilterHDR::~CFilterHDR() = default;

const char *CFilterHDR::GetName() const
{
    return "hdr";
}
const char *CFilterHDR::ShaderName() const
{
    return "hdr_ps";
}
size_t CFilterHDR::ConstantSize() const
{
    return sizeof(HdrConstants);
}

int CFilterHDR::Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                        int dstStride)
{
    return StandaloneRun(src, srcStride, width, height, dst, dstStride);
}

void CFilterHDR::CreateParameters()
{
    AddParameter("contrast_gain");
    AddParameter("contrast_lift");
    AddParameter("contrast_gamma");
    AddParameter("color_temperature");
    AddParameter("lut_level");
    AddParameter("effect_cmp");
}

bool CFilterHDR::AttachParameter(CFilterParameter *shared)
{
    return CFilter::AttachParameter(shared);
}

// Needs no device: it only expands the table in memory, and size and domain are set after the copy
// has succeeded. UploadTable later reads rgba and size from the same Lut.
int CFilterHDR::BuildTable(const CProperty &table, Lut &lut, std::string &error)
{
    const int n = table.Size();
    if (n < CProperty::kMin3DSize || n > CProperty::kMax3DSize || !table.Table())
    {
        error = "the LUT is not a 3D table";
        return KOVRA_E_FORMAT;
    }
    try
    {
        // The cast makes the whole product size_t. A size of 17 gives 4913 entries and 19652
        // floats.
        const size_t count = size_t(n) * n * n;
        // Presetting everything to 1 supplies the alpha of each entry, so the loop writes just
        // red, green and blue.
        lut.rgba.assign(count * 4, 1.f);
        const float *rgb = table.Table();
        for (size_t i = 0; i < count; ++i)
        {
            lut.rgba[4 * i + 0] = rgb[3 * i + 0];
            lut.rgba[4 * i + 1] = rgb[3 * i + 1];
            lut.rgba[4 * i + 2] = rgb[3 * i + 2];
        }
    }
    catch (const std::bad_alloc &)
    {
        lut.rgba = std::vector<float>();
        error = "out of memory for the LUT";
        return KOVRA_E_MEMORY;
    }
    lut.size = n;
    std::memcpy(lut.domainMin, table.DomainMin(), sizeof lut.domainMin);
    std::memcpy(lut.domainMax, table.DomainMax(), sizeof lut.domainMax);
    return KOVRA_OK;
}

int CFilterHDR::UploadTable(CRenderHelper &helper, Lut &lut, std::string &error)
{
    auto volume = helper.Device().createVolume(lut.size, lut.rgba.data(), error);
    if (!volume)
        return KOVRA_E_DEVICE;
    // lut.volume is a plain pointer to what lut.owned holds and stays valid when ownership moves
    // on to Adopt. If creation fails, both are left as they were.
    lut.owned = std::move(volume);
    lut.volume = lut.owned.get();
    return KOVRA_OK;
}

int CFilterHDR::MakeLut(const CProperty &table, Lut &lut)
{
    if (!m_helper)
        return Fail(KOVRA_E_STATE, "hdr is not initialised");
    std::string error;
    const int r = BuildTable(table, lut, error);
    return r == KOVRA_OK ? UploadLut(lut) : Fail(r, error);
}

int CFilterHDR::UploadLut(Lut &lut)
{
    if (!m_helper)
        return Fail(KOVRA_E_STATE, "hdr is not initialised");
    std::string error;
    const int r = UploadTable(*m_helper, lut, error);
    return r == KOVRA_OK ? r : Fail(r, error);
}

int CFilterHDR::Initialize(CRenderHelper &helper)
{
    const int r = InitializeProgram(helper, 2, ShaderName(), ConstantSize());
    // The programs may already exist while the placeholder does not, for instance after its
    // creation failed; another call then retries just the placeholder.
    if (r != KOVRA_OK || Holds(m_placeholder))
        return r;
    // t1 must be bound even without a LUT: a 2x2x2 identity stands in.
    std::vector<float> rgba;
    // Red varies fastest, then green, then blue: entry 1 is (1, 0, 0) and entry 4 is (0, 0, 1).
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int rr = 0; rr < 2; ++rr)
                rgba.insert(rgba.end(), {float(rr), float(g), float(b), 1.f});
    std::string error;
    m_placeholder = Adopt(helper.Device().createVolume(2, rgba.data(), error));
    if (!m_placeholder)
        return Fail(KOVRA_E_DEVICE, error);
    return KOVRA_OK;
}

int CFilterHDR::LoadCustomLut(const std::wstring &path)
{
    CProperty table;
    const int r = table.Load(path);
    if (r != KOVRA_OK)
        return Fail(r, table.ErrorText());
    Lut lut;
    const int made = MakeLut(table, lut);
    if (made != KOVRA_OK)
        return made;
    // The old LUT goes only after the new one is on the device, so a failed load leaves the
    // current one active.
    ClearCustomLut();
    lut.volume = Adopt(std::move(lut.owned));
    m_customLut = std::move(lut);
    return KOVRA_OK;
}

void CFilterHDR::ClearCustomLut()
{
    // Must precede the reset, which forgets the pointer Drop searches for.
    Drop(m_customLut.volume);
    m_customLut = Lut();
}

// Stores the pointer without taking ownership, so the Lut must stay alive while selected. Null
// falls back to the custom LUT.
void CFilterHDR::SelectLut(const Lut *lut)
{
    m_selected = lut;
}

const CFilterHDR::Lut *CFilterHDR::ActiveLut() const
{
    if (m_selected && m_selected->volume)
        return m_selected;
    // After ReleaseResources the custom LUT's texture is gone with the others.
    return Holds(m_customLut.volume) ? &m_customLut : nullptr;
}

size_t CFilterHDR::FillConstants(void *buffer, int width, int) const
{
    const Lut *lut = ActiveLut();
    HdrConstants c{};
    // Parameters become shader factors: a gain of 50 gives 1.5, a lift of 20 gives 0.1, and a
    // gamma of 100 gives the exponent 2^-1 = 0.5.
    c.grade[0] = 1.f + Value("contrast_gain") / 100.f;
    c.grade[1] = Value("contrast_lift") / 200.f;
    c.grade[2] = std::exp2(-Value("contrast_gamma") / 100.f);
    c.grade[3] = Value("color_temperature") / 100.f;
    c.lut[0] = Value("lut_level") / 100.f;
    // Without a LUT, size 2 and the domain 0..1 describe the placeholder, while the flag in lut[2]
    // is 0.
    c.lut[1] = lut ? float(lut->size) : 2.f;
    c.lut[2] = lut ? 1.f : 0.f;
    c.lut[3] = float(SplitColumn(Value("effect_cmp"), width));
    for (int i = 0; i < 3; ++i)
    {
        c.domainMin[i] = lut ? lut->domainMin[i] : 0.f;
        c.domainMax[i] = lut ? lut->domainMax[i] : 1.f;
    }
    std::memcpy(buffer, &c, sizeof c);
    return sizeof c;
}

// IsIdentity knows only the parameters, so an active LUT at a level above 0 has to be counted
// separately; otherwise it would be skipped while every parameter is at its default.
bool CFilterHDR::LeavesUnchanged() const
{
    const bool lutActs = ActiveLut() && Value("lut_level") > 0.f;
    return !IsEnabled() || (IsIdentity() && !lutActs);
}

int CFilterHDR::Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst)
{
    // Without the placeholder, as after ReleaseResources, the base class takes over: it copies if
    // the parameters are at their defaults, and otherwise DrawPass reports the missing program.
    if (LeavesUnchanged() || !Holds(m_placeholder))
        return CFilter::Render(src, dst);
    const Lut *lut = ActiveLut();
    return DrawPass(src, dst, lut ? lut->volume : m_placeholder);
}

} // namespace kovra
