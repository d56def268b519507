#pragma once

#include "CFilterBlur.h"
#include "CFilterDeband.h"
#include "CFilterForPad.h"
#include "CFilterHDR.h"
#include "CFilterParameter.h"
#include "kovra/KovraApi.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CLogOut;

namespace renderdevice {
class RenderTexture;
}

namespace kovra {

class CRenderHelper;

// One chain of the four filters (HDR, deband, blur, then ForPad) sharing the
// nine catalogue parameters. Calls are serialised by the pipeline's mutex; a LUT
// is read and put on the device without it, so frames go on meanwhile.
class CFilterPipeline : public IFilterPipeline
{
public:
    static constexpr int kMaxLuts = 100;

    explicit CFilterPipeline(CLogOut *log = nullptr);
    ~CFilterPipeline();

    int GetFilterCount() const override;
    IFilter *GetFilter(int index) override;
    IFilter *FindFilter(const char *name) override;
    int SetParameter(const char *name, float value) override;
    int GetParameter(const char *name, float *value) const override;
    IFilterParameter *FindParameter(const char *name) override;
    int LoadLut(const wchar_t *path, int *index) override;
    int GetLutCount() const override;
    int SetOutputSize(int width, int height, uint32_t padColor) override;
    int GetOutputSize(int width, int height, int *outWidth, int *outHeight) const override;
    int Process(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                int dstStride) override;
    const char *GetLastError() const override;

    // Slots 13 and 14, for the manager.
    virtual int Initialize(CRenderHelper &helper);
    virtual void ReleaseResources();

    // Called before each call that draws, without the pipeline's lock: makes sure the
    // pipeline has a working device (the manager's, made again once it is lost).
    using DeviceCheck = std::function<int(std::string &error)>;
    void SetDeviceCheck(DeviceCheck check);
    // Lets go of everything on the device but keeps the loaded LUT tables, which
    // the next Initialize puts on the new device.
    void ReleaseDevice();
    bool HasDevice() const;

private:
    int Fail(int result, const std::string &message);
    // With m_mutex held, for a pipeline that has no device.
    int FailWithoutDevice(const char *message);
    int CheckDevice();
    // KOVRA_OK when the pipeline has a device and a free LUT slot.
    int CheckLutSlot();
    void DropDeviceObjects();
    int ProcessLocked(const uint8_t *src, int srcStride, int width, int height, uint8_t *dst,
                      int dstStride);
    CFilter *FilterAt(int index);
    renderdevice::RenderTexture *Texture(int slot, int width, int height, std::string &error);

    CLogOut *m_log;
    CRenderHelper *m_helper = nullptr;
    DeviceCheck m_deviceCheck;
    // Held while a LUT is put on the device without m_mutex, and by whatever lets go of
    // the device or sets the pipeline up on one: the device stays while it is used.
    // Taken before m_mutex.
    std::mutex m_deviceUse;
    mutable std::mutex m_mutex;
    std::string m_lastError;
    std::vector<std::unique_ptr<CFilterParameter>> m_params;
    CFilterHDR m_hdr;
    CFilterDeband m_deband;
    CFilterBlur m_blur;
    CFilterForPad m_pad;
    std::vector<std::unique_ptr<CFilterHDR::Lut>> m_luts;
    std::unique_ptr<renderdevice::RenderTexture> m_textures[3];
};

} // namespace kovra
