#pragma once

#include "CFilterPipeline.h"
#include "CLogOut.h"
#include "CRenderHelper.h"
#include "RenderDevice.h"
#include "kovra/KovraApi.h"
#include "thread_pool.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kovra {

// Creates, hands out and releases the pipelines of one host. The render device
// is made with the first pipeline and shared by all of them. Calls from several
// host threads are serialised by one mutex, held only for short steps: a new
// pipeline is built and its programs compiled without it, so frames of the other
// pipelines (whose device check takes it) go on meanwhile.
class CPipelineManager : public IPipelineManager
{
public:
    static constexpr int kVersion = 0x010000; // 1.0.0

    CPipelineManager();

    int CreatePipeline(IFilterPipeline **pipeline) override;
    int ReleasePipeline(IFilterPipeline *pipeline) override;
    int GetPipelineCount() const override;
    IFilterPipeline *GetPipeline(int index) override;
    int GetParameterCount() const override;
    const char *GetParameterName(int index) const override;
    int GetVersion() const override;
    const char *GetDeviceName() const override;
    const char *GetLastError() const override;
    int SetLogLevel(int level) override;
    int Release() override;

private:
    ~CPipelineManager();
    // Takes m_mutex.
    int Fail(int result, const std::string &message);
    // With m_mutex held: a working device for every pipeline, made again once lost.
    int EnsureDevice(std::string &error);

    Thread::thread_pool m_pool;
    CLogOut m_log;
    mutable std::mutex m_mutex;
    std::string m_lastError;
    std::string m_deviceName;
    std::shared_ptr<renderdevice::RenderDevice> m_device;
    // Holds the device too: a pipeline being built keeps both while it uses them,
    // even when a lost device is replaced meanwhile.
    std::shared_ptr<CRenderHelper> m_helper;
    // Some pipeline still waits to be set up on the device (after it was made again).
    bool m_setupPending = false;
    std::vector<std::unique_ptr<CFilterPipeline>> m_pipelines;
};

} // namespace kovra
