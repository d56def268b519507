#pragma once

#include "RenderProgram.h"
#include "RenderTexture.h"

#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace renderdevice {

struct DeviceOptions
{
    // Enables the Khronos validation layer and records what it reports.
    bool validation = false;
};

// Where a fault hook may make the device fail.
enum class FaultPoint
{
    ImageMemory,
    BufferMemory,
    Submit
};

// Called before each image or buffer allocation (with its size in bytes) and each
// queue submission (0 bytes); a result other than VK_SUCCESS is taken as that call's.
using FaultHook = std::function<VkResult(FaultPoint point, VkDeviceSize bytes)>;

// A Vulkan device of our own with no window: textures, programs and one draw
// at a time, each submitted and waited for before the call returns. Every
// failure is a false/null result with a message; nothing throws.
class RenderDevice
{
public:
    static std::unique_ptr<RenderDevice> create(const DeviceOptions &options, std::string &error);
    ~RenderDevice();
    RenderDevice(const RenderDevice &) = delete;
    RenderDevice &operator=(const RenderDevice &) = delete;

    const std::string &name() const { return m_name; }
    // Largest width and height of a picture texture, and edge of a volume.
    int maxTextureSize() const { return m_maxTextureSize; }
    int maxVolumeSize() const { return m_maxVolumeSize; }
    // Once the device is lost every call fails; its owner makes a new one.
    bool lost() const { return m_lost.load(); }

    // For tests: lets Vulkan calls of every device of the process fail; null removes it.
    static void setFaultHook(FaultHook hook);

    std::unique_ptr<RenderTexture> createTexture(int width, int height, std::string &error);
    // A size^3 RGBA32F volume filled from rgba (4 floats per entry, x fastest).
    std::unique_ptr<RenderTexture> createVolume(int size, const float *rgba, std::string &error);
    bool upload(RenderTexture &texture, const uint8_t *pixels, int stride, std::string &error);
    bool download(RenderTexture &texture, uint8_t *pixels, int stride, std::string &error);

    // compileFailed, when given, tells a shader that did not compile from a device failure.
    std::unique_ptr<RenderProgram> createProgram(const ProgramDesc &desc, std::string &error,
                                                 bool *compileFailed = nullptr);
    // Draws the quad with program into target; inputs bind to t0.. in order.
    bool draw(RenderProgram &program, const std::vector<RenderTexture *> &inputs,
              RenderTexture &target, const void *constants, std::string &error);

    // Messages of severity error that the validation layer reported.
    std::vector<std::string> validationErrors() const;
    // Errors reported by the validation layer to any device of the process, also
    // while a device was being destroyed (objects left alive).
    static int processValidationErrors();

private:
    friend class RenderTexture;
    friend class RenderProgram;
    RenderDevice() = default;

    bool init(const DeviceOptions &options, std::string &error);
    // A failed result marks the device lost when it says so.
    VkResult checked(VkResult result);
    // False with a message once the device is lost.
    bool usable(std::string &error) const;
    int memoryType(uint32_t bits, VkMemoryPropertyFlags flags) const;
    bool createBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer &buffer,
                      VkDeviceMemory &memory, void **mapped, std::string &error);
    bool makeImage(RenderTexture &texture, VkImageUsageFlags usage, std::string &error);
    // Copies between a staging buffer and the texture, leaving it ready to sample.
    bool transfer(RenderTexture &texture, VkBuffer buffer, bool toImage, std::string &error);
    // Copies count slices of a volume from the buffer to slices first.., leaving the
    // volume ready to sample after its last slice.
    bool transferSlices(RenderTexture &volume, VkBuffer buffer, int first, int count,
                        std::string &error);
    bool begin(std::string &error);
    bool submit(std::string &error);
    void barrier(RenderTexture &texture, VkImageLayout to);
    void destroy(RenderTexture &texture);
    void destroy(RenderProgram &program);
    static VkBool32 VKAPI_PTR onMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                        VkDebugUtilsMessageTypeFlagsEXT types,
                                        const VkDebugUtilsMessengerCallbackDataEXT *data,
                                        void *user);

    mutable std::mutex m_mutex;
    mutable std::mutex m_messageMutex;
    std::vector<std::string> m_errors;
    std::string m_name;
    std::atomic<bool> m_lost{false};
    int m_maxTextureSize = 0;
    int m_maxVolumeSize = 0;
    VkInstance m_instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT m_messenger = VK_NULL_HANDLE;
    VkPhysicalDevice m_physical = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties m_memory{};
    VkDevice m_device = VK_NULL_HANDLE;
    uint32_t m_queueFamily = 0;
    VkQueue m_queue = VK_NULL_HANDLE;
    VkCommandPool m_commandPool = VK_NULL_HANDLE;
    VkCommandBuffer m_commands = VK_NULL_HANDLE;
    VkFence m_fence = VK_NULL_HANDLE;
    VkRenderPass m_renderPass = VK_NULL_HANDLE;
    VkSampler m_sampler = VK_NULL_HANDLE;
    VkBuffer m_quad = VK_NULL_HANDLE;
    VkDeviceMemory m_quadMemory = VK_NULL_HANDLE;
};

} // namespace renderdevice
