/*
 * Holds what the video filters have in common and runs one picture through the render device. An
 * Initialize call stores the helper and, for a filter with a shader, compiles one program per
 * variant; until then drawing and copying end in KOVRA_E_STATE. Process leads to StandaloneRun,
 * which uploads the picture, calls BeginFrame, Render and EndFrame in that order and downloads the
 * result. Render chooses between copying and drawing through IsIdentity, and DrawPass gets the
 * shader's values from the virtual FillConstants. Fail keeps the message that GetLastError hands
 * out.
 */
#include "CFilter.h"

#include "CRenderHelper.h"
#include "ParameterCatalogue.h"
#include "RenderDevice.h"
#include "ShaderStore.h"

#include <cmath>
#include <cstring>
#include <new>

namespace kovra {

CFilter::CFilter(const char *name) : m_name(name)
{}

CFilter::~CFilter() = default;

const char *CFilter::GetName() const
{
    return m_name;
}
int CFilter::GetParameterCount() const
{
    return static_cast<int>(m_params.size());
}
void CFilter::SetEnabled(bool enabled)
{
    m_enabled = enabled;
}
bool CFilter::IsEnabled() const
{
    return m_enabled;
}
// The pointer refers to m_lastError's own buffer, so it holds only until the next Fail. A later
// success does not clear the text; the result code tells whether a call failed.
const char *CFilter::GetLastError() const
{
    return m_lastError.c_str();
}
void CFilter::BeginFrame(int, int)
{}
void CFilter::EndFrame()
{}
void CFilter::CreateParameters()
{}

IFilterParameter *CFilter::GetParameter(int index)
{
    if (index < 0 || index >= GetParameterCount())
        return nullptr;
    return m_params[static_cast<size_t>(index)];
}

IFilterParameter *CFilter::FindParameter(const char *name)
{
    if (!name)
        return nullptr;
    for (CFilterParameter *p : m_params)
    {
        if (std::strcmp(p->GetName(), name) == 0)
            return p;
    }
    return nullptr;
}

// Reads through m_params, so a value set on an attached shared parameter is seen at once. A name
// the filter does not have yields the catalogue default, or 0 when the catalogue does not know it
// either. Unlike in FindParameter, name must not be null.
float CFilter::Value(const char *name) const
{
    for (const CFilterParameter *p : m_params)
    {
        if (std::strcmp(p->GetName(), name) == 0)
            return p->GetValue();
    }
    const ParameterRecord *r = ParameterCatalogue::find(name);
    return r ? r->defaultValue : 0.f;
}

void CFilter::ResetParameters()
{
    for (CFilterParameter *p : m_params)
        p->ResetValue();
}

// Unknown names and names already present are skipped without an error, so names in m_params stay
// unique. m_owned keeps the object alive while m_params holds the pointer that lookups use.
void CFilter::AddParameter(const char *name)
{
    const int index = ParameterCatalogue::indexOf(name);
    if (index < 0 || FindParameter(name))
        return;
    m_owned.push_back(
        std::make_unique<CFilterParameter>(*ParameterCatalogue::record(index), index));
    m_params.push_back(m_owned.back().get());
}

// Swaps the pointer in place, so the parameter keeps its index. The filter's own object stays in
// m_owned but is no longer consulted, and the shared one is not owned here: it must outlive its
// use by the filter. False means that it was null or that no parameter has its name.
bool CFilter::AttachParameter(CFilterParameter *shared)
{
    if (!shared)
        return false;
    for (CFilterParameter *&p : m_params)
    {
        if (std::strcmp(p->GetName(), shared->GetName()) == 0)
        {
            p = shared;
            return true;
        }
    }
    return false;
}

// Returns the code it was given, so a caller can record the message and leave in one statement.
int CFilter::Fail(int result, const std::string &message)
{
    m_lastError = message;
    return result;
}

int CFilter::InitializeProgram(CRenderHelper &helper, int textureCount, const char *shaderName,
                               size_t constantSize)
{
    // A single empty prefix compiles the source as it is and gives variant 0, the default of
    // DrawPass.
    return InitializePrograms(helper, textureCount, shaderName, constantSize, {std::string()});
}

int CFilter::InitializePrograms(CRenderHelper &helper, int textureCount, const char *shaderName,
                                size_t constantSize, const std::vector<std::string> &prefixes)
{
    m_helper = &helper;
    std::string error;
    const int ready = helper.Initialize(error);
    if (ready != KOVRA_OK)
        return Fail(ready, error);
    // Repeated calls keep the existing programs and ignore the new arguments; ReleaseResources
    // must come first to force a rebuild.
    if (!m_programs.empty())
        return KOVRA_OK;
    m_constantSize = constantSize;
    const std::string source = ShaderStore::source(shaderName);
    // The order of prefixes fixes the variant numbers: prefixes[i] becomes m_programs[i].
    for (const std::string &prefix : prefixes)
    {
        int result = KOVRA_E_SHADER;
        auto program =
            helper.CreateProgram(prefix + source, textureCount, constantSize, error, &result);
        if (!program)
        {
            // All or nothing: dropping the variants built so far keeps IsInitialized false, and
            // the next call compiles the whole set again.
            m_programs.clear();
            return Fail(result, std::string(GetName()) + ": " + error);
        }
        m_programs.push_back(std::move(program));
    }
    return KOVRA_OK;
}

int CFilter::Initialize(CRenderHelper &helper)
{
    // A filter without a shader of its own only copies.
    m_helper = &helper;
    std::string error;
    const int ready = helper.Initialize(error);
    return ready == KOVRA_OK ? KOVRA_OK : Fail(ready, error);
}

// m_helper stays set, so copying remains possible, but DrawPass and StandaloneRun fail until the
// programs are compiled again. Raw pointers obtained from Adopt dangle afterwards and may only be
// compared, as Holds does.
void CFilter::ReleaseResources()
{
    m_resources.clear();
    m_programs.clear();
}

renderdevice::RenderTexture *CFilter::Adopt(std::unique_ptr<renderdevice::RenderTexture> texture)
{
    if (!texture)
        return nullptr;
    m_resources.push_back(std::move(texture));
    return m_resources.back().get();
}

// Compares addresses without touching the texture, so a null pointer or one already released
// simply matches nothing.
void CFilter::Drop(const renderdevice::RenderTexture *texture)
{
    for (auto it = m_resources.begin(); it != m_resources.end(); ++it)
    {
        if (it->get() == texture)
        {
            m_resources.erase(it);
            return;
        }
    }
}

bool CFilter::Holds(const renderdevice::RenderTexture *texture) const
{
    if (!texture)
        return false;
    for (const auto &r : m_resources)
    {
        if (r.get() == texture)
            return true;
    }
    return false;
}

int CFilter::SetTargetSize(int, int, uint32_t)
{
    return Fail(KOVRA_E_INVALIDARG, std::string(GetName()) + " keeps the picture size");
}

int CFilter::GetOutputSize(int width, int height, int *outWidth, int *outHeight) const
{
    if (!outWidth || !outHeight || width <= 0 || height <= 0)
        return KOVRA_E_INVALIDARG;
    *outWidth = width;
    *outHeight = height;
    return KOVRA_OK;
}

// A disabled filter counts as identity whatever its parameters say, which is how SetEnabled(false)
// turns Render into a copy.
bool CFilter::IsIdentity() const
{
    if (!m_enabled)
        return true;
    for (const CFilterParameter *p : m_params)
    {
        if (!p->IsDefault())
            return false;
    }
    return true;
}

size_t CFilter::FillConstants(void *, int, int) const
{
    return 0;
}

// Rounds the percentage first, then truncates the column: 25 at width 1920 gives 25 * 1920 / 100 =
// 480. The result is clamped to 0..width, so 0 leaves no column on the left and 100 covers the
// full width.
int CFilter::SplitColumn(float effectCmp, int width)
{
    const long split = std::lround(effectCmp) * static_cast<long>(width) / 100;
    return static_cast<int>(split < 0 ? 0 : (split > width ? width : split));
}

int CFilter::DrawPass(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst,
                      renderdevice::RenderTexture *extra, size_t variant)
{
    if (variant >= m_programs.size() || !m_helper)
        return Fail(KOVRA_E_STATE, std::string(GetName()) + " is not initialised");
    // Zero-filled, so bytes that FillConstants does not write reach the shader as 0. An override
    // must write no more than the constantSize given at initialisation, because the buffer has
    // exactly that length.
    std::vector<unsigned char> constants(m_constantSize, 0);
    FillConstants(constants.data(), src.width(), src.height());
    std::vector<renderdevice::RenderTexture *> inputs{&src};
    if (extra)
        inputs.push_back(extra);
    std::string error;
    if (!m_helper->Device().draw(*m_programs[variant], inputs, dst,
                                 constants.empty() ? nullptr : constants.data(), error))
        return Fail(KOVRA_E_DEVICE, error);
    return KOVRA_OK;
}

int CFilter::CopyPass(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst)
{
    if (!m_helper)
        return Fail(KOVRA_E_STATE, std::string(GetName()) + " is not initialised");
    std::string error;
    const int r = m_helper->Copy(src, dst, error);
    return r == KOVRA_OK ? r : Fail(r, error);
}

int CFilter::Render(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst)
{
    return IsIdentity() ? CopyPass(src, dst) : DrawPass(src, dst);
}

void CFilter::SetDeviceCheck(std::function<int(std::string &error)> check)
{
    m_deviceCheck = std::move(check);
}

int CFilter::StandaloneRun(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                           int dstStride)
{
    // Has to run before the m_programs test below, since the outcome of the check decides whether
    // the filter can work at all.
    if (m_deviceCheck)
    {
        std::string error;
        const int r = m_deviceCheck(error);
        if (r != KOVRA_OK)
            return Fail(r, error);
    }
    // A filter of a manager's pipeline is without programs only while a lost device is replaced.
    if (!m_helper || m_programs.empty())
        return m_deviceCheck ? Fail(KOVRA_E_DEVICE, "the render device is lost")
                             : Fail(KOVRA_E_STATE, std::string(GetName()) + " is not initialised");
    std::string error;
    if (m_helper->CheckPicture(src, srcStride, width, height, "bad picture", error) != KOVRA_OK)
        return Fail(KOVRA_E_INVALIDARG, error);
    // The output size comes from the virtual GetOutputSize, so dst is checked against the size the
    // filter will produce, which may differ from the input.
    int outW = 0, outH = 0;
    if (GetOutputSize(width, height, &outW, &outH) != KOVRA_OK)
        return Fail(KOVRA_E_INVALIDARG, "bad output picture");
    if (m_helper->CheckPicture(dst, dstStride, outW, outH, "bad output picture", error) != KOVRA_OK)
        return Fail(KOVRA_E_INVALIDARG, error);
    try
    {
        renderdevice::RenderDevice &device = m_helper->Device();
        auto in = device.createTexture(width, height, error);
        auto out = in ? device.createTexture(outW, outH, error) : nullptr;
        if (!out)
            return Fail(KOVRA_E_DEVICE, error);
        if (!device.upload(*in, src, srcStride, error))
            return Fail(KOVRA_E_DEVICE, error);
        BeginFrame(width, height);
        const int r = Render(*in, *out);
        // Runs before r is examined, so a failed Render still gets its EndFrame. A negative r then
        // returns without a download, and the message Render stored is left as it is.
        EndFrame();
        if (r < 0)
            return r;
        if (!device.download(*out, dst, dstStride, error))
            return Fail(KOVRA_E_DEVICE, error);
        return KOVRA_OK;
    }
    catch (const std::bad_alloc &)
    {
        // bad_alloc derives from std::exception, so its handler must stay first or memory failures
        // would be reported as KOVRA_E_FAIL.
        return Fail(KOVRA_E_MEMORY, "out of memory");
    }
    catch (const std::exception &e)
    {
        return Fail(KOVRA_E_FAIL, e.what());
    }
}

int CFilter::Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                     int dstStride)
{
    return StandaloneRun(src, srcStride, width, height, dst, dstStride);
}

} // namespace kovra
