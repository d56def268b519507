#include "CRenderHelper.h"

#include "ShaderStore.h"
#include "kovra/KovraApi.h"

#include <cstdint>

namespace kovra {

const char *const CRenderHelper::kCopyPixelShader =
    "\nTexture2D u_texture : register(t0);\nSamplerState SampleType : register(s0);\nfloat4 "
    "PS(float4 position : SV_POSITION, float2 uv : TEXCOORD0) : SV_TARGET\n{\n    float4 color = "
    "u_texture.Sample(SampleType, uv);\n    return color;\n}\n";

CRenderHelper::CRenderHelper(renderdevice::RenderDevice &device) : m_device(device)
{}

std::string CRenderHelper::VertexShader()
{
    return ShaderStore::source("quad_vs");
}

std::unique_ptr<renderdevice::RenderProgram>
CRenderHelper::CreateProgram(const std::string &pixelSource, int textureCount, size_t constantSize,
                             std::string &error, int *result)
{
    if (result)
        *result = KOVRA_E_SHADER;
    renderdevice::ProgramDesc desc;
    desc.vertexSource = VertexShader();
    desc.vertexEntry = "VS";
    desc.pixelSource = pixelSource;
    desc.pixelEntry = "PS";
    desc.textureCount = textureCount;
    desc.constantSize = constantSize;
    if (desc.vertexSource.empty())
    {
        error = "the vertex shader is missing from the plug-in";
        return nullptr;
    }
    bool compileFailed = true;
    auto program = m_device.createProgram(desc, error, &compileFailed);
    if (result)
        *result = program ? KOVRA_OK : compileFailed ? KOVRA_E_SHADER : KOVRA_E_DEVICE;
    return program;
}

int CRenderHelper::Initialize(std::string &error)
{
    std::lock_guard<std::mutex> lock(m_copyMutex);
    if (m_copy)
        return KOVRA_OK;
    int result = KOVRA_E_SHADER;
    m_copy = CreateProgram(kCopyPixelShader, 1, 0, error, &result);
    return m_copy ? KOVRA_OK : result;
}

int CRenderHelper::CheckPicture(const void *pixels, int stride, int width, int height,
                                const char *what, std::string &error) const
{
    const int limit = m_device.maxTextureSize();
    std::string reason;
    if (!pixels)
        reason = "no pixels";
    else if (width <= 0 || height <= 0)
        reason = "size " + std::to_string(width) + " x " + std::to_string(height);
    else if (width > limit || height > limit)
        reason = "size " + std::to_string(width) + " x " + std::to_string(height) +
                 " beyond the device's limit of " + std::to_string(limit);
    else if (int64_t(stride) < int64_t(width) * 4)
        reason = "stride " + std::to_string(stride) + " shorter than a row of " +
                 std::to_string(width) + " pixels";
    if (reason.empty())
        return KOVRA_OK;
    error = std::string(what) + ": " + reason;
    return KOVRA_E_INVALIDARG;
}

int CRenderHelper::Copy(renderdevice::RenderTexture &src, renderdevice::RenderTexture &dst,
                        std::string &error)
{
    if (!m_copy)
    {
        error = "the copy pass is not initialised";
        return KOVRA_E_STATE;
    }
    if (src.width() != dst.width() || src.height() != dst.height())
    {
        error = "copy needs textures of one size";
        return KOVRA_E_INVALIDARG;
    }
    return m_device.draw(*m_copy, {&src}, dst, nullptr, error) ? KOVRA_OK : KOVRA_E_DEVICE;
}

} // namespace kovra
