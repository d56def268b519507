/*
 * Owns the pipelines and the one render device they share, and replaces that device when it is
 * lost. The device is first made when a pipeline is created; afterwards each pipeline's device
 * check calls EnsureDevice, which moves the pipelines to a new device if needed. m_mutex guards
 * the pipeline list and the device, and is taken before a pipeline's own locks. Building a new
 * pipeline and destroying a released one happen outside it, with a shared reference keeping the
 * helper and device alive.
 */
#include "CPipelineManager.h"

#include "ParameterCatalogue.h"

#include <algorithm>
#include <new>

namespace kovra {

CPipelineManager::CPipelineManager() : m_pool(2), m_log(m_pool)
{
    m_log.ProcessLog(CLogOut::Info, "pipeline manager created");
}

CPipelineManager::~CPipelineManager()
{
    // The pipelines go first because their textures and filters live on the device, then the
    // helper that refers to it.
    m_pipelines.clear();
    m_helper.reset();
    m_device.reset();
    m_log.ProcessLog(CLogOut::Info, "pipeline manager released");
}

// Locks m_mutex itself, so it must not be called with that lock held; the exception handlers in
// CreatePipeline are reached after unwinding has released it.
int CPipelineManager::Fail(int result, const std::string &message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastError = message;
    }
    m_log.ProcessLog(CLogOut::Error, message.c_str());
    return result;
}

int CPipelineManager::CreatePipeline(IFilterPipeline **pipeline)
{
    if (!pipeline)
        return KOVRA_E_INVALIDARG;
    *pipeline = nullptr;
    try
    {
        std::shared_ptr<CRenderHelper> helper;
        std::string error;
        int r = KOVRA_OK;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            r = EnsureDevice(error);
            helper = m_helper;
        }
        if (r != KOVRA_OK)
            return Fail(r, error);
        // Built and compiled without the lock; destroyed before the helper it uses.
        auto created = std::make_unique<CFilterPipeline>(&m_log);
        r = created->Initialize(*helper);
        if (r != KOVRA_OK)
            return Fail(r, created->GetLastError());
        // The callback takes m_mutex and may release and set up this same pipeline, so the
        // pipeline calls it without its own locks held. It captures this, so a pipeline must not
        // outlive the manager that owns it.
        created->SetDeviceCheck([this](std::string &e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            return EnsureDevice(e);
        });
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_helper != helper)
        {
            // The device was lost and replaced meanwhile: set up on the new one at first use.
            created->ReleaseDevice();
            m_setupPending = true;
        }
        m_pipelines.push_back(std::move(created));
        *pipeline = m_pipelines.back().get();
        return KOVRA_OK;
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

// Expects m_mutex held. With a working device and no setup pending it changes nothing and returns
// KOVRA_OK.
int CPipelineManager::EnsureDevice(std::string &error)
{
    if (m_device && m_device->lost())
    {
        m_log.ProcessLog(CLogOut::Warning, "render device lost; making a new one");
        // Each pipeline lets go of its textures before the helper and device go, and keeps its LUT
        // tables for the next Initialize.
        for (auto &p : m_pipelines)
            p->ReleaseDevice();
        m_helper.reset();
        m_device.reset();
        m_setupPending = true;
    }
    if (!m_device)
    {
        std::shared_ptr<renderdevice::RenderDevice> device =
            renderdevice::RenderDevice::create(renderdevice::DeviceOptions(), error);
        if (!device)
        {
            error = "render device not created: " + error;
            return KOVRA_E_DEVICE;
        }
        // The deleter's copy of device keeps it alive until the helper is deleted, so whoever
        // holds the helper, as CreatePipeline and ReleasePipeline do, needs no separate device
        // reference.
        m_helper = std::shared_ptr<CRenderHelper>(new CRenderHelper(*device),
                                                  [device](CRenderHelper *h) { delete h; });
        m_device = std::move(device);
        m_deviceName = m_device->name();
        m_log.ProcessLog(CLogOut::Info, ("render device: " + m_deviceName).c_str());
    }
    if (!m_setupPending)
        return KOVRA_OK;
    // Pipelines that lost their device, or did not get the new one at the first try.
    for (auto &p : m_pipelines)
    {
        if (p->HasDevice())
            continue;
        const int r = p->Initialize(*m_helper);
        if (r != KOVRA_OK)
        {
            // m_setupPending stays true here, so the next check goes on with the pipelines still
            // without a device. Those already set up are skipped by HasDevice().
            error = p->GetLastError();
            return r;
        }
    }
    m_setupPending = false;
    return KOVRA_OK;
}

int CPipelineManager::ReleasePipeline(IFilterPipeline *pipeline)
{
    // The device the pipeline is on stays until its objects are gone, declared first
    // so that it goes last.
    std::shared_ptr<CRenderHelper> device;
    std::unique_ptr<CFilterPipeline> released;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        device = m_helper;
        auto it = std::find_if(m_pipelines.begin(), m_pipelines.end(),
                               [pipeline](const auto &p) { return p.get() == pipeline; });
        if (pipeline && it != m_pipelines.end())
        {
            released = std::move(*it);
            m_pipelines.erase(it);
        }
    }
    if (!released)
        return Fail(KOVRA_E_NOTFOUND, "not a pipeline of this manager");
    // Its device objects go without the lock.
    released.reset();
    return KOVRA_OK;
}

int CPipelineManager::GetPipelineCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_pipelines.size());
}

IFilterPipeline *CPipelineManager::GetPipeline(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= int(m_pipelines.size()))
        return nullptr;
    return m_pipelines[size_t(index)].get();
}

int CPipelineManager::GetParameterCount() const
{
    return ParameterCatalogue::kCount;
}

const char *CPipelineManager::GetParameterName(int index) const
{
    const ParameterRecord *r = ParameterCatalogue::record(index);
    return r ? r->name : nullptr;
}

int CPipelineManager::GetVersion() const
{
    return kVersion;
}

const char *CPipelineManager::GetDeviceName() const
{
    return m_deviceName.c_str();
}

const char *CPipelineManager::GetLastError() const
{
    return m_lastError.c_str();
}

int CPipelineManager::SetLogLevel(int level)
{
    if (level < CLogOut::Debug || level > CLogOut::Error)
        return KOVRA_E_INVALIDARG;
    m_log.SetMinimumLevel(level);
    return KOVRA_OK;
}

int CPipelineManager::Release()
{
    // Valid only for a manager made with new. Every pipeline goes with it, so no pointer obtained
    // from it may be used afterwards.
    delete this;
    return KOVRA_OK;
}

} // namespace kovra
