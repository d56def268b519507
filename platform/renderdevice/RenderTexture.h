#pragma once

#include <vulkan/vulkan.h>

namespace renderdevice {

class RenderDevice;

// A 2D RGBA8 picture (sampled, render target, copy source and target) or a 3D
// RGBA32F volume (sampled, copy target). Made and destroyed by its RenderDevice.
class RenderTexture
{
public:
    ~RenderTexture();
    RenderTexture(const RenderTexture &) = delete;
    RenderTexture &operator=(const RenderTexture &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    bool isVolume() const { return m_depth > 1; }
    bool hasContent() const { return m_layout == VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL; }

private:
    friend class RenderDevice;
    explicit RenderTexture(RenderDevice &device) : m_device(device) {}

    RenderDevice &m_device;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 1;
    VkFormat m_format = VK_FORMAT_UNDEFINED;
    VkImage m_image = VK_NULL_HANDLE;
    VkDeviceMemory m_memory = VK_NULL_HANDLE;
    VkImageView m_view = VK_NULL_HANDLE;
    VkImageLayout m_layout = VK_IMAGE_LAYOUT_UNDEFINED;
};

} // namespace renderdevice
