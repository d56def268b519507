/*
 * Runs pictures through the filter chain on the render device and owns what the filters share: the
 * parameters, the loaded LUTs and the working textures. A frame first passes the device check,
 * then, under m_mutex, is uploaded, drawn by each filter that would change it, and downloaded.
 * Initialize must have succeeded before a frame or a LUT is accepted; ReleaseDevice undoes it but
 * keeps the LUT tables. Where both locks are needed, m_deviceUse is taken before m_mutex, and the
 * device check runs with neither held.
 */
#include "CFilterPipeline.h"

#include "CLogOut.h"
#include "CProperty.h"
#include "CRenderHelper.h"
#include "ParameterCatalogue.h"
#include "RenderDevice.h"

#include <cstring>
#include <new>

namespace kovra {

// m_params is filled completely before its raw pointers go to the filters, and it is declared
// before them, so the parameters are destroyed after the filters that were given them.
CFilterPipeline::CFilterPipeline(CLogOut *log) : m_log(log)
{
    for (int i = 0; i < ParameterCatalogue::kCount; ++i)
        m_params.push_back(std::make_unique<CFilterParameter>(*ParameterCatalogue::record(i), i));
    for (int f = 0; f < GetFilterCount(); ++f)
    {
        for (auto &p : m_params)
            FilterAt(f)->AttachParameter(p.get());
    }
}

CFilterPipeline::~CFilterPipeline()
{
    ReleaseResources();
}

CFilter *CFilterPipeline::FilterAt(int index)
{
    switch (index)
    {
    case 0:
        return &m_hdr;
    case 1:
        return &m_deband;
    case 2:
        return &m_blur;
    case 3:
        return &m_pad;
    default:
        return nullptr;
    }
}

// Takes no lock itself: callers such as SetParameter already hold m_mutex, and std::mutex must not
// be locked twice by one thread. Returns the code it is given so that a caller can report and
// return in one statement.
int CFilterPipeline::Fail(int result, const std::string &message)
{
    m_lastError = message;
    if (m_log)
        m_log->ProcessLog(CLogOut::Error, message.c_str());
    return result;
}

int CFilterPipeline::GetFilterCount() const
{
    return 4;
}

IFilter *CFilterPipeline::GetFilter(int index)
{
    return FilterAt(index);
}

IFilter *CFilterPipeline::FindFilter(const char *name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetFilterCount(); ++i)
    {
        if (std::strcmp(FilterAt(i)->GetName(), name) == 0)
            return FilterAt(i);
    }
    return nullptr;
}

IFilterParameter *CFilterPipeline::FindParameter(const char *name)
{
    const int index = ParameterCatalogue::indexOf(name);
    return index < 0 ? nullptr : m_params[size_t(index)].get();
}

int CFilterPipeline::SetParameter(const char *name, float value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    IFilterParameter *p = FindParameter(name);
    if (!p)
        return Fail(KOVRA_E_NOTFOUND,
                    std::string("no parameter named ") + (name ? name : "(null)"));
    const int r = p->SetValue(value);
    if (r < 0)
        return Fail(r, std::string("not a finite value for ") + name);
    return r;
}

int CFilterPipeline::GetParameter(const char *name, float *value) const
{
    if (!value)
        return KOVRA_E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = ParameterCatalogue::indexOf(name);
    if (index < 0)
        return KOVRA_E_NOTFOUND;
    *value = m_params[size_t(index)]->GetValue();
    return KOVRA_OK;
}

// Sets the filters up first and the kept LUTs after them, since UploadLut works through m_hdr and
// its helper. A failure at any point drops everything on the device and clears m_helper, so
// HasDevice() answers false and the call can be repeated.
int CFilterPipeline::Initialize(CRenderHelper &helper)
{
    std::lock_guard<std::mutex> use(m_deviceUse);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_helper = &helper;
    for (int i = 0; i < GetFilterCount(); ++i)
    {
        CFilter *filter = FilterAt(i);
        const int r = filter->Initialize(helper);
        if (r != KOVRA_OK)
        {
            DropDeviceObjects();
            return Fail(r, filter->GetLastError());
        }
    }
    // LUTs kept from a lost device.
    for (auto &lut : m_luts)
    {
        const int r = lut->volume ? KOVRA_OK : m_hdr.UploadLut(*lut);
        if (r != KOVRA_OK)
        {
            DropDeviceObjects();
            return Fail(r, m_hdr.GetLastError());
        }
    }
    return KOVRA_OK;
}

// Needs m_deviceUse and m_mutex held by the caller. The Lut entries themselves stay in m_luts with
// their tables and lose only their volumes; a null volume is what tells Initialize to upload them
// again.
void CFilterPipeline::DropDeviceObjects()
{
    // Deselected first: m_hdr holds a plain pointer into m_luts, whose volumes go next and whose
    // entries ReleaseResources then destroys.
    m_hdr.SelectLut(nullptr);
    for (auto &lut : m_luts)
    {
        lut->owned.reset();
        lut->volume = nullptr;
    }
    for (auto &t : m_textures)
        t.reset();
    for (int i = 0; i < GetFilterCount(); ++i)
        FilterAt(i)->ReleaseResources();
    m_hdr.ClearCustomLut();
    m_helper = nullptr;
}

void CFilterPipeline::ReleaseResources()
{
    std::lock_guard<std::mutex> use(m_deviceUse);
    std::lock_guard<std::mutex> lock(m_mutex);
    DropDeviceObjects();
    // Slot numbers start again from 1 after this.
    m_luts.clear();
}

void CFilterPipeline::ReleaseDevice()
{
    std::lock_guard<std::mutex> use(m_deviceUse);
    std::lock_guard<std::mutex> lock(m_mutex);
    DropDeviceObjects();
}

bool CFilterPipeline::HasDevice() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_helper != nullptr;
}

void CFilterPipeline::SetDeviceCheck(DeviceCheck check)
{
    // The filters get copies before the move below empties check.
    for (int i = 0; i < GetFilterCount(); ++i)
        FilterAt(i)->SetDeviceCheck(check);
    m_deviceCheck = std::move(check);
}

// The check runs before m_mutex is taken because the manager's version can call ReleaseDevice or
// Initialize on this same pipeline, and both lock m_mutex. It is locked afterwards just to store
// the error.
int CFilterPipeline::CheckDevice()
{
    if (!m_deviceCheck)
        return KOVRA_OK;
    std::string error;
    const int r = m_deviceCheck(error);
    if (r == KOVRA_OK)
        return r;
    std::lock_guard<std::mutex> lock(m_mutex);
    return Fail(r, error);
}

int CFilterPipeline::FailWithoutDevice(const char *message)
{
    // A pipeline of a manager is without a device only while a lost one is replaced.
    if (m_deviceCheck)
        return Fail(KOVRA_E_DEVICE, "the render device is lost");
    return Fail(KOVRA_E_STATE, message);
}

int CFilterPipeline::CheckLutSlot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_helper)
        return FailWithoutDevice("the pipeline is released");
    if (int(m_luts.size()) >= kMaxLuts)
        return Fail(KOVRA_E_FAIL, "every LUT slot is in use");
    return KOVRA_OK;
}

// Checks twice, before and after the slow file read, since a release or another load can happen in
// between. Only the second slot check is binding: m_deviceUse stays held from there to push_back,
// so no other load can take the slot.
int CFilterPipeline::LoadLut(const wchar_t *path, int *index)
{
    if (!path)
        return KOVRA_E_INVALIDARG;
    try
    {
        int r = CheckDevice();
        if (r == KOVRA_OK)
            r = CheckLutSlot();
        if (r != KOVRA_OK)
            return r;
        // The file is read and its table built without the pipeline's lock: frames go on
        // with the LUTs already there. The text's own table goes before the device copy.
        auto lut = std::make_unique<CFilterHDR::Lut>();
        std::string error;
        {
            CProperty table;
            r = table.Load(path);
            if (r != KOVRA_OK)
                error = "LUT not loaded: " + table.ErrorText();
            else
                r = CFilterHDR::BuildTable(table, *lut, error);
        }
        if (r != KOVRA_OK)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return Fail(r, error);
        }
        // The device may have been lost while the file was read.
        r = CheckDevice();
        if (r != KOVRA_OK)
            return r;
        std::lock_guard<std::mutex> use(m_deviceUse);
        r = CheckLutSlot();
        if (r != KOVRA_OK)
            return r;
        // m_helper changes only with m_deviceUse held, which this call holds.
        r = CFilterHDR::UploadTable(*m_helper, *lut, error);
        // Needed again because frames and GetLutCount read m_luts under m_mutex alone.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (r != KOVRA_OK)
            return Fail(r, error);
        m_luts.push_back(std::move(lut));
        // Counted after the push, so the first LUT gets 1, matching lut_index, where 0 means none.
        if (index)
            *index = int(m_luts.size());
        if (m_log)
            m_log->ProcessLog(CLogOut::Info,
                              ("LUT loaded into slot " + std::to_string(m_luts.size())).c_str());
        return KOVRA_OK;
    }
    catch (const std::bad_alloc &)
    {
        return KOVRA_E_MEMORY;
    }
    catch (...)
    {
        return KOVRA_E_FAIL;
    }
}

int CFilterPipeline::GetLutCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_luts.size());
}

int CFilterPipeline::SetOutputSize(int width, int height, uint32_t padColor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int r = m_pad.SetTargetSize(width, height, padColor);
    return r == KOVRA_OK ? r : Fail(r, m_pad.GetLastError());
}

int CFilterPipeline::GetOutputSize(int width, int height, int *outWidth, int *outHeight) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pad.GetOutputSize(width, height, outWidth, outHeight);
}

const char *CFilterPipeline::GetLastError() const
{
    return m_lastError.c_str();
}

// Reuses the slot's texture while the size matches and replaces it otherwise. After a failed
// creation the slot is empty, so the next call tries again; null is returned with the reason in
// error.
renderdevice::RenderTexture *CFilterPipeline::Texture(int slot, int width, int height,
                                                      std::string &error)
{
    auto &t = m_textures[slot];
    if (!t || t->width() != width || t->height() != height)
        t = m_helper->Device().createTexture(width, height, error);
    return t.get();
}

int CFilterPipeline::Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                             int dstStride)
{
    try
    {
        const int checked = CheckDevice();
        if (checked != KOVRA_OK)
            return checked;
        std::lock_guard<std::mutex> lock(m_mutex);
        return ProcessLocked(src, srcStride, width, height, dst, dstStride);
    }
    catch (const std::bad_alloc &)
    {
        return Fail(KOVRA_E_MEMORY, "out of memory");
    }
    catch (const std::exception &e)
    {
        return Fail(KOVRA_E_FAIL, e.what());
    }
}

int CFilterPipeline::ProcessLocked(const uint8_t *src, int srcStride, int width, int height,
                                   uint8_t *dst, int dstStride)
{
    if (!m_helper)
        return FailWithoutDevice("the pipeline is not initialised");
    std::string error;
    if (m_helper->CheckPicture(src, srcStride, width, height, "bad input picture", error) !=
        KOVRA_OK)
        return Fail(KOVRA_E_INVALIDARG, error);
    // The output buffer is checked against the size after padding, which can differ from the
    // input's.
    int outW = 0, outH = 0;
    m_pad.GetOutputSize(width, height, &outW, &outH);
    if (m_helper->CheckPicture(dst, dstStride, outW, outH, "bad output picture", error) != KOVRA_OK)
        return Fail(KOVRA_E_INVALIDARG, error);

    // lut_index n selects the n-th loaded LUT; 0 (or an empty slot) selects none.
    const int lutIndex = FindParameter("lut_index")->GetValueInt();
    // With two LUTs loaded, lut_index 2 picks m_luts[1], while 3 passes null and leaves the filter
    // with its custom_lut.
    m_hdr.SelectLut(lutIndex >= 1 && lutIndex <= int(m_luts.size())
                        ? m_luts[size_t(lutIndex - 1)].get()
                        : nullptr);

    renderdevice::RenderDevice &device = m_helper->Device();
    renderdevice::RenderTexture *current = Texture(0, width, height, error);
    if (!current)
        return Fail(KOVRA_E_DEVICE, error);
    if (!device.upload(*current, src, srcStride, error))
        return Fail(KOVRA_E_DEVICE, error);

    // Slot 0 holds the upload, so the first drawing goes to slot 1. With two active filters the
    // picture moves from slot 0 to 1 and back to 0, so no filter reads the texture it writes.
    int spare = 1;
    for (int i = 0; i < GetFilterCount(); ++i)
    {
        CFilter *filter = FilterAt(i);
        // m_hdr has its own test because a LUT can change the picture even with every parameter at
        // its default.
        const bool unchanged = filter == &m_hdr ? m_hdr.LeavesUnchanged() : filter->IsIdentity();
        if (unchanged)
            continue;
        int w = 0, h = 0;
        filter->GetOutputSize(current->width(), current->height(), &w, &h);
        renderdevice::RenderTexture *next = Texture(spare, w, h, error);
        if (!next)
            return Fail(KOVRA_E_DEVICE, error);
        filter->BeginFrame(current->width(), current->height());
        const int r = filter->Render(*current, *next);
        // Closed before the result is tested, so a failed Render still ends its frame.
        filter->EndFrame();
        if (r != KOVRA_OK)
            return Fail(r, filter->GetLastError());
        // The texture just read becomes the spare one.
        for (int s = 0; s < 3; ++s)
        {
            if (m_textures[s].get() == current)
            {
                spare = s;
                break;
            }
        }
        current = next;
    }
    // With no active filter this is the uploaded texture itself.
    if (!device.download(*current, dst, dstStride, error))
        return Fail(KOVRA_E_DEVICE, error);
    return KOVRA_OK;
}

} // namespace kovra
