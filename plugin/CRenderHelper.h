#pragma once

#include "RenderDevice.h"

#include <memory>
#include <mutex>
#include <string>

namespace kovra {

// What the filters share on a render device: the quad's vertex shader, programs
// built from a filter's pixel shader, and the plain copy pass.
class CRenderHelper
{
public:
    // The one shader kept as plain text.
    static const char *const kCopyPixelShader;

    explicit CRenderHelper(renderdevice::RenderDevice &device);

    // Compiles the copy program once; a Result code with the message in error. Pipelines
    // being set up on several threads may call it at once.
    int Initialize(std::string &error);
    renderdevice::RenderDevice &Device() { return m_device; }

    static std::string VertexShader();
    // A null program sets result (when given) to KOVRA_E_SHADER for a shader that did not
    // compile, KOVRA_E_DEVICE for a device that failed or is lost.
    std::unique_ptr<renderdevice::RenderProgram>
    CreateProgram(const std::string &pixelSource, int textureCount, size_t constantSize,
                  std::string &error, int *result = nullptr);
    // Copies src into dst of the same size through the copy pixel shader.
    int Copy(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst,
             std::string &error);
    const renderdevice::RenderProgram *CopyProgram() const { return m_copy.get(); }

    // KOVRA_OK for a picture the device takes: pixels given, width and height from 1
    // to the device's limit, a stride of at least 4 bytes per pixel. Otherwise
    // KOVRA_E_INVALIDARG with the reason, prefixed by what.
    int CheckPicture(const void *pixels, int stride, int width, int height, const char *what,
                     std::string &error) const;

private:
    renderdevice::RenderDevice &m_device;
    std::mutex m_copyMutex;
    std::unique_ptr<renderdevice::RenderProgram> m_copy;
};

} // namespace kovra
