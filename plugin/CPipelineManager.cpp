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
    m_pipelines.clear();
    m_helper.reset();
    m_device.reset();
    m_log.ProcessLog(CLogOut::Info, "pipeline manager released");
}

int CPipelineManager::Fail(int result, const std::string &message)
{
    m_lastError = message;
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
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string error;
        const int ready = EnsureDevice(error);
        if (ready != KOVRA_OK)
            return Fail(ready, error);
        auto created = std::make_unique<CFilterPipeline>(&m_log);
        const int r = created->Initialize(*m_helper);
        if (r != KOVRA_OK)
            return Fail(r, created->GetLastError());
        created->SetDeviceCheck([this](std::string &e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            return EnsureDevice(e);
        });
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

int CPipelineManager::EnsureDevice(std::string &error)
{
    if (m_device && m_device->lost())
    {
        m_log.ProcessLog(CLogOut::Warning, "render device lost; making a new one");
        for (auto &p : m_pipelines)
            p->ReleaseDevice();
        m_helper.reset();
        m_device.reset();
        m_setupPending = true;
    }
    if (!m_device)
    {
        m_device = renderdevice::RenderDevice::create(renderdevice::DeviceOptions(), error);
        if (!m_device)
        {
            error = "render device not created: " + error;
            return KOVRA_E_DEVICE;
        }
        m_deviceName = m_device->name();
        m_helper = std::make_unique<CRenderHelper>(*m_device);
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
            error = p->GetLastError();
            return r;
        }
    }
    m_setupPending = false;
    return KOVRA_OK;
}

int CPipelineManager::ReleasePipeline(IFilterPipeline *pipeline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_pipelines.begin(), m_pipelines.end(),
                           [pipeline](const auto &p) { return p.get() == pipeline; });
    if (!pipeline || it == m_pipelines.end())
        return Fail(KOVRA_E_NOTFOUND, "not a pipeline of this manager");
    m_pipelines.erase(it);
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
    delete this;
    return KOVRA_OK;
}

} // namespace kovra
