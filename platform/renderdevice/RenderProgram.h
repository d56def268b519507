#pragma once

#include <vulkan/vulkan.h>

#include <cstddef>
#include <string>

namespace renderdevice {

class RenderDevice;

// What a program needs: HLSL sources with their entries, the number of
// textures read at t0.. (2D or 3D), and the size of the constant buffer b0.
struct ProgramDesc
{
    std::string vertexSource;
    std::string vertexEntry = "VS";
    std::string pixelSource;
    std::string pixelEntry = "PS";
    int textureCount = 1;
    size_t constantSize = 0;
};

// A compiled graphics pipeline drawing the screen-covering quad into an RGBA8 target.
class RenderProgram
{
public:
    ~RenderProgram();
    RenderProgram(const RenderProgram &) = delete;
    RenderProgram &operator=(const RenderProgram &) = delete;

    const std::string &pixelSource() const { return m_pixelSource; }
    int textureCount() const { return m_textureCount; }
    size_t constantSize() const { return m_constantSize; }

private:
    friend class RenderDevice;
    explicit RenderProgram(RenderDevice &device) : m_device(device) {}

    RenderDevice &m_device;
    std::string m_pixelSource;
    int m_textureCount = 0;
    size_t m_constantSize = 0;
    VkShaderModule m_vertex = VK_NULL_HANDLE;
    VkShaderModule m_pixel = VK_NULL_HANDLE;
    VkDescriptorSetLayout m_setLayout = VK_NULL_HANDLE;
    VkPipelineLayout m_layout = VK_NULL_HANDLE;
    VkPipeline m_pipeline = VK_NULL_HANDLE;
    VkDescriptorPool m_pool = VK_NULL_HANDLE;
    VkBuffer m_constants = VK_NULL_HANDLE;
    VkDeviceMemory m_constantMemory = VK_NULL_HANDLE;
    void *m_constantMap = nullptr;
};

} // namespace renderdevice
