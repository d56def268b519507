/*
 * Draws a screen-covering quad through caller-supplied shaders into off-screen RGBA8 textures, and
 * copies pixels between memory and textures. Uploads, downloads and draws share one command
 * buffer, one fence and one queue, all guarded by m_mutex: begin() opens the buffer, commands are
 * recorded, and submit() blocks until the GPU has finished. Each texture carries its current image
 * layout in m_layout, which the barriers read and update. Textures and programs give their Vulkan
 * objects back through destroy(), which takes the same mutex. Once a checked call reports a lost
 * device, later work is refused.
 */
#include "RenderDevice.h"

#include "ShaderCompiler.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace renderdevice {

namespace {

const char *kValidationLayer = "VK_LAYER_KHRONOS_validation";
// Staging room for a volume's upload.
constexpr size_t kVolumeStagingBytes = 8u << 20;
std::atomic<int> g_validationErrors{0};
// Guards g_faultHook, which is shared by all devices in the process.
std::mutex g_faultMutex;
FaultHook g_faultHook;

// Asks the hook whether the coming Vulkan call should fail. VK_SUCCESS, also the answer when no
// hook is set, lets the real call go ahead; any other result replaces it and the real call is
// skipped. The hook runs with g_faultMutex held, so it must not call setFaultHook, which would
// deadlock.
VkResult fault(FaultPoint point, VkDeviceSize bytes)
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    return g_faultHook ? g_faultHook(point, bytes) : VK_SUCCESS;
}

// Builds texts such as "vkCreateImage failed (VkResult -2)", where -2 is
// VK_ERROR_OUT_OF_DEVICE_MEMORY.
std::string vkError(const char *what, VkResult result)
{
    return std::string(what) + " failed (VkResult " + std::to_string(static_cast<int>(result)) +
           ")";
}

// Screen-covering quad as a triangle strip: position xy, texture coordinate uv.
// Vulkan's clip space has y pointing down, so uv (0,0) is the first row.
const float kQuad[] = {
    -1.f, -1.f, 0.f, 0.f, //
    1.f,  -1.f, 1.f, 0.f, //
    -1.f, 1.f,  0.f, 1.f, //
    1.f,  1.f,  1.f, 1.f, //
};

} // namespace

// The texture must go before its device, and no thread may drop one while holding the device's
// m_mutex, because destroy() locks it.
RenderTexture::~RenderTexture()
{
    m_device.destroy(*this);
}

// The same two rules hold as for a texture: the device must still exist, and its m_mutex must not
// be held by this thread.
RenderProgram::~RenderProgram()
{
    m_device.destroy(*this);
}

// When init fails halfway, the unique_ptr destroys the partly built device, and the destructor
// releases just the handles that were created. The device lives on the heap, so the pointer to it
// that init gives the debug messenger stays valid.
std::unique_ptr<RenderDevice> RenderDevice::create(const DeviceOptions &options, std::string &error)
{
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    if (!device->init(options, error))
        return nullptr;
    return device;
}

// Vulkan calls this on the thread whose API call caused the message, possibly while that thread
// holds m_mutex, as in draw(). The error list therefore has its own mutex; locking m_mutex here
// would deadlock. Warnings are subscribed to as well but are not stored. Returning VK_FALSE lets
// the Vulkan call that triggered the message carry on.
VkBool32 VKAPI_PTR RenderDevice::onMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                           VkDebugUtilsMessageTypeFlagsEXT,
                                           const VkDebugUtilsMessengerCallbackDataEXT *data,
                                           void *user)
{
    auto *self = static_cast<RenderDevice *>(user);
    if ((severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) && data && data->pMessage)
    {
        std::lock_guard<std::mutex> lock(self->m_messageMutex);
        self->m_errors.emplace_back(data->pMessage);
    }
    return VK_FALSE;
}

// Takes effect for every device, from the next allocation or submission on. An empty hook turns
// fault injection off.
void RenderDevice::setFaultHook(FaultHook hook)
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    g_faultHook = std::move(hook);
}

// Passes a result through unchanged and notes a lost device on the way. Nothing here resets
// m_lost: a lost Vulkan device does not recover, so a new RenderDevice is needed. Results from the
// fault hook go through here too, so a simulated loss has the same lasting effect as a real one.
VkResult RenderDevice::checked(VkResult result)
{
    if (result == VK_ERROR_DEVICE_LOST)
        m_lost = true;
    return result;
}

// Gate in front of GPU work: after a loss, callers get one clear error instead of a different
// Vulkan failure from each call.
bool RenderDevice::usable(std::string &error) const
{
    if (!m_lost)
        return true;
    error = "the render device is lost";
    return false;
}

int RenderDevice::processValidationErrors()
{
    return g_validationErrors.load();
}

// Returns a copy made under the lock, since onMessage may append to the list from another thread
// at any time.
std::vector<std::string> RenderDevice::validationErrors() const
{
    std::lock_guard<std::mutex> lock(m_messageMutex);
    return m_errors;
}

// Builds everything that lives as long as the device, in dependency order: instance, messenger,
// physical device, logical device and queue, command objects, render pass, sampler, quad. A
// failure returns at once without cleaning up; the destructor does that, so each handle must be
// either valid or null when this returns.
bool RenderDevice::init(const DeviceOptions &options, std::string &error)
{
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "kovra";
    app.apiVersion = VK_API_VERSION_1_0;

    std::vector<const char *> layers;
    std::vector<const char *> extensions;
    VkDebugUtilsMessengerCreateInfoEXT messenger{
        VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    messenger.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT |
                                VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
    messenger.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                            VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                            VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    messenger.pfnUserCallback = &RenderDevice::onMessage;
    messenger.pUserData = this;

    if (options.validation)
    {
        // The usual Vulkan two-step query: the first call yields the count, the second fills an
        // array of that size.
        uint32_t count = 0;
        vkEnumerateInstanceLayerProperties(&count, nullptr);
        std::vector<VkLayerProperties> available(count);
        vkEnumerateInstanceLayerProperties(&count, available.data());
        bool found = false;
        for (const auto &layer : available)
            found = found || std::strcmp(layer.layerName, kValidationLayer) == 0;
        // Asking for a layer that is not there would make vkCreateInstance fail with a less
        // helpful error, so this is checked beforehand.
        if (!found)
        {
            error = "the Vulkan validation layer is not installed";
            return false;
        }
        layers.push_back(kValidationLayer);
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    }

    VkInstanceCreateInfo instanceInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    instanceInfo.pApplicationInfo = &app;
    instanceInfo.enabledLayerCount = static_cast<uint32_t>(layers.size());
    instanceInfo.ppEnabledLayerNames = layers.data();
    instanceInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    instanceInfo.ppEnabledExtensionNames = extensions.data();
    // A messenger can only be created once the instance exists. Chaining its settings here also
    // reports messages raised while the instance itself is being created or destroyed.
    if (options.validation)
        instanceInfo.pNext = &messenger;
    VkResult r = vkCreateInstance(&instanceInfo, nullptr, &m_instance);
    if (r != VK_SUCCESS)
    {
        // Reset on failure so that the destructor does not try to destroy an instance that was
        // never made.
        m_instance = VK_NULL_HANDLE;
        error = r == VK_ERROR_INCOMPATIBLE_DRIVER ? std::string("no Vulkan driver is available")
                                                  : vkError("vkCreateInstance", r);
        return false;
    }
    if (options.validation)
    {
        // This is an extension function, so its address has to be asked for at run time. If the
        // lookup yields null, init continues without a messenger.
        auto createMessenger = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(m_instance, "vkCreateDebugUtilsMessengerEXT"));
        if (createMessenger)
            createMessenger(m_instance, &messenger, nullptr, &m_messenger);
    }

    uint32_t deviceCount = 0;
    r = vkEnumeratePhysicalDevices(m_instance, &deviceCount, nullptr);
    if (r != VK_SUCCESS || deviceCount == 0)
    {
        error = "no Vulkan device is available";
        return false;
    }
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(m_instance, &deviceCount, devices.data());
    // Takes the first device, in the driver's order, that has a queue family with graphics
    // support, and the first such family on it. There is no preference for a discrete GPU over an
    // integrated one.
    for (VkPhysicalDevice candidate : devices)
    {
        uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
        for (uint32_t i = 0; i < familyCount; ++i)
        {
            if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT)
            {
                m_physical = candidate;
                m_queueFamily = i;
                break;
            }
        }
        // The break above leaves only the loop over queue families; this one ends the search, so a
        // later device cannot replace the choice.
        if (m_physical)
            break;
    }
    if (!m_physical)
    {
        error = "no Vulkan device with a graphics queue";
        return false;
    }
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(m_physical, &properties);
    m_name = properties.deviceName;
    // The limits are unsigned 32-bit values. Capping them at 2^30 keeps the conversion to int from
    // going negative; a usual limit such as 16384 passes unchanged.
    m_maxTextureSize = int(std::min<uint32_t>(properties.limits.maxImageDimension2D, 1u << 30));
    m_maxVolumeSize = int(std::min<uint32_t>(properties.limits.maxImageDimension3D, 1u << 30));
    vkGetPhysicalDeviceMemoryProperties(m_physical, &m_memory);

    const float priority = 1.f;
    VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queueInfo.queueFamilyIndex = m_queueFamily;
    // A single queue serves all threads. Vulkan requires submissions to one queue to be serialised
    // by the application, which is part of what m_mutex does.
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    VkDeviceCreateInfo deviceInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    r = vkCreateDevice(m_physical, &deviceInfo, nullptr, &m_device);
    if (r != VK_SUCCESS)
    {
        m_device = VK_NULL_HANDLE;
        error = vkError("vkCreateDevice", r);
        return false;
    }
    vkGetDeviceQueue(m_device, m_queueFamily, 0, &m_queue);

    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Without this flag a command buffer may not be reset on its own, and begin() resets the one
    // buffer before each use.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = m_queueFamily;
    if ((r = vkCreateCommandPool(m_device, &poolInfo, nullptr, &m_commandPool)) != VK_SUCCESS)
    {
        error = vkError("vkCreateCommandPool", r);
        return false;
    }
    VkCommandBufferAllocateInfo allocInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocInfo.commandPool = m_commandPool;
    allocInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocInfo.commandBufferCount = 1;
    if ((r = vkAllocateCommandBuffers(m_device, &allocInfo, &m_commands)) != VK_SUCCESS)
    {
        error = vkError("vkAllocateCommandBuffers", r);
        return false;
    }
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    if ((r = vkCreateFence(m_device, &fenceInfo, nullptr, &m_fence)) != VK_SUCCESS)
    {
        error = vkError("vkCreateFence", r);
        return false;
    }

    // One render pass serves every program and every target, which is why targets must all have
    // this format and sample count. createTexture uses the same format; a change here has to be
    // made there too.
    VkAttachmentDescription attachment{};
    attachment.format = VK_FORMAT_R8G8B8A8_UNORM;
    attachment.samples = VK_SAMPLE_COUNT_1_BIT;
    // The old pixels need not be loaded, since the quad covers the whole target.
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // UNDEFINED accepts a target in whatever layout it is in, at the price of dropping its
    // contents. draw() can therefore skip a barrier for the target.
    attachment.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    // The pass itself moves the target into the layout for sampling, so a finished target can be
    // the input of the next draw. draw() records this same layout in m_layout afterwards; the two
    // must agree.
    attachment.finalLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    VkAttachmentReference colorRef{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &colorRef;
    VkSubpassDependency deps[2]{};
    // Makes the pass wait until earlier writes, such as an upload to or a draw into the target,
    // have finished before it writes colours.
    deps[0].srcSubpass = VK_SUBPASS_EXTERNAL;
    deps[0].dstSubpass = 0;
    deps[0].srcStageMask = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    deps[0].dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    deps[0].srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    deps[0].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    // Makes the colours written here visible to whatever reads the target next, be it a shader or
    // a copy for read-back.
    deps[1].srcSubpass = 0;
    deps[1].dstSubpass = VK_SUBPASS_EXTERNAL;
    deps[1].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    deps[1].dstStageMask = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    deps[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    deps[1].dstAccessMask = VK_ACCESS_MEMORY_READ_BIT;
    VkRenderPassCreateInfo passInfo{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    passInfo.attachmentCount = 1;
    passInfo.pAttachments = &attachment;
    passInfo.subpassCount = 1;
    passInfo.pSubpasses = &subpass;
    passInfo.dependencyCount = 2;
    passInfo.pDependencies = deps;
    if ((r = vkCreateRenderPass(m_device, &passInfo, nullptr, &m_renderPass)) != VK_SUCCESS)
    {
        error = vkError("vkCreateRenderPass", r);
        return false;
    }

    // Nearest filtering, clamped at the edges: texel centres sample exactly.
    VkSamplerCreateInfo samplerInfo{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    samplerInfo.magFilter = VK_FILTER_NEAREST;
    samplerInfo.minFilter = VK_FILTER_NEAREST;
    samplerInfo.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    samplerInfo.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.maxLod = 0.f;
    if ((r = vkCreateSampler(m_device, &samplerInfo, nullptr, &m_sampler)) != VK_SUCCESS)
    {
        error = vkError("vkCreateSampler", r);
        return false;
    }

    // The quad never changes, so it is written once and its memory is unmapped straight away.
    void *mapped = nullptr;
    if (!createBuffer(sizeof(kQuad), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, m_quad, m_quadMemory,
                      &mapped, error))
        return false;
    std::memcpy(mapped, kQuad, sizeof(kQuad));
    vkUnmapMemory(m_device, m_quadMemory);
    return true;
}

// Also cleans up after an init that stopped halfway, hence the test before each handle. Objects
// made from the device go before the device, and the messenger before the instance. Textures and
// programs must be gone by now, as their destructors call back into this object. The command
// buffer is not freed separately: it goes with its pool.
RenderDevice::~RenderDevice()
{
    if (m_device)
    {
        vkDeviceWaitIdle(m_device);
        if (m_quad)
            vkDestroyBuffer(m_device, m_quad, nullptr);
        if (m_quadMemory)
            vkFreeMemory(m_device, m_quadMemory, nullptr);
        if (m_sampler)
            vkDestroySampler(m_device, m_sampler, nullptr);
        if (m_renderPass)
            vkDestroyRenderPass(m_device, m_renderPass, nullptr);
        if (m_fence)
            vkDestroyFence(m_device, m_fence, nullptr);
        if (m_commandPool)
            vkDestroyCommandPool(m_device, m_commandPool, nullptr);
        vkDestroyDevice(m_device, nullptr);
    }
    if (m_instance)
    {
        if (m_messenger)
        {
            auto destroyMessenger = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
                vkGetInstanceProcAddr(m_instance, "vkDestroyDebugUtilsMessengerEXT"));
            if (destroyMessenger)
                destroyMessenger(m_instance, m_messenger, nullptr);
        }
        vkDestroyInstance(m_instance, nullptr);
    }
}

// Bit i of bits says whether memory type i is allowed; the first allowed type that has all the
// wanted flags wins. With bits 0b1010, types 1 and 3 are candidates, and if only 3 has the flags
// the result is 3. Returns -1 when none fits.
int RenderDevice::memoryType(uint32_t bits, VkMemoryPropertyFlags flags) const
{
    for (uint32_t i = 0; i < m_memory.memoryTypeCount; ++i)
    {
        if ((bits & (1u << i)) && (m_memory.memoryTypes[i].propertyFlags & flags) == flags)
            return static_cast<int>(i);
    }
    return -1;
}

// Makes a buffer in host-visible, host-coherent memory, so that plain memcpy calls reach the GPU
// without an explicit flush. On success the caller owns both the buffer and its memory, and the
// memory is left mapped when mapped is given. On failure both handles are null and nothing is left
// to free.
bool RenderDevice::createBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer &buffer,
                                VkDeviceMemory &memory, void **mapped, std::string &error)
{
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkResult r = vkCreateBuffer(m_device, &info, nullptr, &buffer);
    if (r != VK_SUCCESS)
    {
        buffer = VK_NULL_HANDLE;
        error = vkError("vkCreateBuffer", r);
        return false;
    }
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(m_device, buffer, &req);
    const int type = memoryType(req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                        VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = static_cast<uint32_t>(type);
    // The fault hook is asked only once a usable memory type is known, with the size Vulkan
    // requires, which can exceed the size requested.
    if (type >= 0 && (r = checked(fault(FaultPoint::BufferMemory, req.size))) == VK_SUCCESS)
        r = checked(vkAllocateMemory(m_device, &alloc, nullptr, &memory));
    // With no matching type, r still holds VK_SUCCESS from vkCreateBuffer, so type has to be
    // tested separately, and the message below needs a result code of its own.
    if (type < 0 || r != VK_SUCCESS)
    {
        vkDestroyBuffer(m_device, buffer, nullptr);
        buffer = VK_NULL_HANDLE;
        memory = VK_NULL_HANDLE;
        error = vkError("vkAllocateMemory (buffer)", type < 0 ? VK_ERROR_OUT_OF_DEVICE_MEMORY : r);
        return false;
    }
    vkBindBufferMemory(m_device, buffer, memory, 0);
    if (mapped && (r = vkMapMemory(m_device, memory, 0, size, 0, mapped)) != VK_SUCCESS)
    {
        vkDestroyBuffer(m_device, buffer, nullptr);
        vkFreeMemory(m_device, memory, nullptr);
        buffer = VK_NULL_HANDLE;
        memory = VK_NULL_HANDLE;
        error = vkError("vkMapMemory", r);
        return false;
    }
    return true;
}

// Starts recording into the shared command buffer, discarding what it held. The caller must hold
// m_mutex from here until submit() returns. The previous submission has to be finished, because a
// buffer the GPU is still executing may not be reset; submit() sees to that by waiting.
bool RenderDevice::begin(std::string &error)
{
    vkResetCommandBuffer(m_commands, 0);
    VkCommandBufferBeginInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    const VkResult r = vkBeginCommandBuffer(m_commands, &info);
    if (r != VK_SUCCESS)
    {
        error = vkError("vkBeginCommandBuffer", r);
        return false;
    }
    return true;
}

// Ends the recording, hands it to the queue and blocks, without a time limit, until the fence
// signals. On success the GPU is done with everything the commands used, which is why callers can
// read or free staging buffers and framebuffers right after.
bool RenderDevice::submit(std::string &error)
{
    VkResult r = vkEndCommandBuffer(m_commands);
    if (r != VK_SUCCESS)
    {
        error = vkError("vkEndCommandBuffer", r);
        return false;
    }
    // The fence is still signalled from the previous submission; without the reset the wait below
    // would return at once, before the new work is done.
    vkResetFences(m_device, 1, &m_fence);
    VkSubmitInfo info{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    info.commandBufferCount = 1;
    info.pCommandBuffers = &m_commands;
    // When the hook reports a failure, nothing is queued and the fence would never signal, so the
    // function must return before the wait.
    if ((r = checked(fault(FaultPoint::Submit, 0))) == VK_SUCCESS)
        r = checked(vkQueueSubmit(m_queue, 1, &info, m_fence));
    if (r != VK_SUCCESS)
    {
        error = vkError("vkQueueSubmit", r);
        return false;
    }
    if ((r = checked(vkWaitForFences(m_device, 1, &m_fence, VK_TRUE, UINT64_MAX))) != VK_SUCCESS)
    {
        error = vkError("vkWaitForFences", r);
        return false;
    }
    return true;
}

// Records a layout change for the whole image, from the layout the texture is known to be in. The
// broad stage and access masks make all earlier commands finish before any later one starts, which
// suits every use in this class at some cost in parallelism.
void RenderDevice::barrier(RenderTexture &texture, VkImageLayout to)
{
    VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    b.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    b.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    b.oldLayout = texture.m_layout;
    b.newLayout = to;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = texture.m_image;
    b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(m_commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                         VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0, nullptr, 1, &b);
    // Updated when the command is recorded, not when it runs. If the submission then fails,
    // m_layout is ahead of the real image, and transfer() has to put it back.
    texture.m_layout = to;
}

// Creates image, memory and view from the size and format already set on the texture, so those
// must be filled in first. On failure the parts made so far stay in the texture, and its
// destructor releases them; there is no cleanup here.
bool RenderDevice::makeImage(RenderTexture &texture, VkImageUsageFlags usage, std::string &error)
{
    // The depth alone decides between a 2D and a 3D image, so a volume needs at least two slices;
    // createVolume refuses a size of 1.
    const bool volume = texture.m_depth > 1;
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = volume ? VK_IMAGE_TYPE_3D : VK_IMAGE_TYPE_2D;
    info.format = texture.m_format;
    info.extent = {uint32_t(texture.m_width), uint32_t(texture.m_height),
                   uint32_t(texture.m_depth)};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkResult r = vkCreateImage(m_device, &info, nullptr, &texture.m_image);
    if (r != VK_SUCCESS)
    {
        texture.m_image = VK_NULL_HANDLE;
        error = vkError("vkCreateImage", r);
        return false;
    }
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(m_device, texture.m_image, &req);
    const int type = memoryType(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = static_cast<uint32_t>(type < 0 ? 0 : type);
    // The image already exists here. If the memory is refused, the texture keeps m_image with a
    // null m_memory, a state destroy() handles.
    if ((r = checked(fault(FaultPoint::ImageMemory, req.size))) == VK_SUCCESS)
        r = checked(vkAllocateMemory(m_device, &alloc, nullptr, &texture.m_memory));
    if (r != VK_SUCCESS)
    {
        texture.m_memory = VK_NULL_HANDLE;
        error = vkError("vkAllocateMemory (image)", r);
        return false;
    }
    vkBindImageMemory(m_device, texture.m_image, texture.m_memory, 0);
    VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view.image = texture.m_image;
    view.viewType = volume ? VK_IMAGE_VIEW_TYPE_3D : VK_IMAGE_VIEW_TYPE_2D;
    view.format = texture.m_format;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if ((r = vkCreateImageView(m_device, &view, nullptr, &texture.m_view)) != VK_SUCCESS)
    {
        texture.m_view = VK_NULL_HANDLE;
        error = vkError("vkCreateImageView", r);
        return false;
    }
    return true;
}

// Copies the whole image to or from a buffer and leaves it ready for sampling, whichever direction
// was used. The caller holds m_mutex and provides a buffer with room for all rows.
bool RenderDevice::transfer(RenderTexture &texture, VkBuffer buffer, bool toImage,
                            std::string &error)
{
    if (!begin(error))
        return false;
    // Remembered because both barriers change m_layout before it is known whether the commands
    // will run.
    const VkImageLayout before = texture.m_layout;
    const VkImageLayout layout =
        toImage ? VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL : VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    barrier(texture, layout);
    // The zeroed bufferRowLength and bufferImageHeight tell Vulkan that rows follow each other
    // without gaps. upload() and download() therefore convert to and from the caller's stride
    // themselves.
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.imageExtent = {uint32_t(texture.m_width), uint32_t(texture.m_height),
                        uint32_t(texture.m_depth)};
    if (toImage)
        vkCmdCopyBufferToImage(m_commands, buffer, texture.m_image, layout, 1, &copy);
    else
        vkCmdCopyImageToBuffer(m_commands, texture.m_image, layout, buffer, 1, &copy);
    barrier(texture, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    if (submit(error))
        return true;
    // Nothing ran: the image is as it was.
    texture.m_layout = before;
    return false;
}

// Copies slices first to first + count - 1 from the start of the buffer. Parts must come in
// ascending order and end exactly at the last slice, since that part is what makes the volume
// ready for sampling. After a failure m_layout is not restored, so the volume must be thrown away,
// as createVolume does.
bool RenderDevice::transferSlices(RenderTexture &volume, VkBuffer buffer, int first, int count,
                                  std::string &error)
{
    if (!begin(error))
        return false;
    // For later parts the volume is already in this layout, so the barrier keeps the slices
    // written so far and only orders this copy after the previous one.
    barrier(volume, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.imageOffset = {0, 0, first};
    copy.imageExtent = {uint32_t(volume.m_width), uint32_t(volume.m_height), uint32_t(count)};
    vkCmdCopyBufferToImage(m_commands, buffer, volume.m_image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           1, &copy);
    // For a volume of size 128 sent 32 slices at a time, the parts start at 0, 32, 64 and 96; only
    // 96 + 32 reaches the depth of 128 and switches the layout.
    if (first + count == volume.m_depth)
        barrier(volume, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    return submit(error);
}

// Objects are created without the device's lock (Vulkan lets threads create
// objects on one device at once); the lock covers the command buffer and the
// queue. A failed object is destroyed only after the lock is released: its
// destructor takes that lock. So each object is made before the lock is taken.
std::unique_ptr<RenderTexture> RenderDevice::createTexture(int width, int height,
                                                           std::string &error)
{
    // Rejects zero and negative sizes as well, so the later casts to uint32_t cannot wrap to huge
    // values.
    if (width <= 0 || height <= 0 || width > m_maxTextureSize || height > m_maxTextureSize)
    {
        error = "texture size out of range";
        return nullptr;
    }
    std::unique_ptr<RenderTexture> texture(new RenderTexture(*this));
    texture->m_width = width;
    texture->m_height = height;
    texture->m_format = VK_FORMAT_R8G8B8A8_UNORM;
    // The usage flags cover every role a texture can have: shader input, render target, and source
    // or destination of a copy. Its pixels are undefined until an upload or a draw fills them.
    if (!usable(error) ||
        !makeImage(*texture,
                   VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                       VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                   error))
        return nullptr;
    return texture;
}

// Makes a cube of float RGBA texels, such as a lookup table. rgba must hold size * size * size * 4
// floats, with x running fastest, then y, then the slice. Either the whole volume is uploaded or
// null is returned.
std::unique_ptr<RenderTexture> RenderDevice::createVolume(int size, const float *rgba,
                                                          std::string &error)
{
    if (size < 2 || size > 256 || size > m_maxVolumeSize || !rgba)
    {
        error = "volume size out of range";
        return nullptr;
    }
    std::unique_ptr<RenderTexture> texture(new RenderTexture(*this));
    texture->m_width = texture->m_height = texture->m_depth = size;
    texture->m_format = VK_FORMAT_R32G32B32A32_SFLOAT;
    if (!usable(error) ||
        !makeImage(*texture, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, error))
        return nullptr;
    // A large volume goes up a few slices at a time, each part its own submission: the
    // lock is let go in between, so draws of other threads are not held up for the whole
    // table, and the staging buffer stays small.
    const size_t sliceFloats = size_t(size) * size * 4;
    // Whole slices that fit into the staging room. At size 256 a slice is 256 * 256 * 16 bytes = 1
    // MiB, giving 8 slices per part and 32 parts. At size 64 a slice is 64 KiB and 128 would fit,
    // so the count is cut to 64 and one part does it all.
    const int slices =
        std::max(1, std::min(size, int(kVolumeStagingBytes / (sliceFloats * sizeof(float)))));
    VkBuffer staging = VK_NULL_HANDLE;
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    void *mapped = nullptr;
    if (!createBuffer(VkDeviceSize(slices) * sliceFloats * sizeof(float),
                      VK_BUFFER_USAGE_TRANSFER_SRC_BIT, staging, stagingMemory, &mapped, error))
        return nullptr;
    bool ok = true;
    for (int first = 0; ok && first < size; first += slices)
    {
        // The last part may be shorter. At size 100, 52 slices fit, so the parts have 52 and 48
        // slices.
        const int count = std::min(slices, size - first);
        // Done before taking the lock: the staging buffer belongs to this call alone, and the
        // previous part's copy has finished because submit() waited for it.
        std::memcpy(mapped, rgba + size_t(first) * sliceFloats,
                    size_t(count) * sliceFloats * sizeof(float));
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked anew for each part, since another thread may have run into a device loss while
        // the lock was free.
        ok = usable(error) && transferSlices(*texture, staging, first, count, error);
    }
    vkDestroyBuffer(m_device, staging, nullptr);
    vkFreeMemory(m_device, stagingMemory, nullptr);
    if (!ok)
        return nullptr;
    return texture;
}

// Waiting for the lock also means waiting for a running draw or copy to finish, as those hold it
// until the GPU is done. The view goes before its image, and the image before the memory behind
// it. The handles are nulled so that a second call finds nothing to release.
void RenderDevice::destroy(RenderTexture &texture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (texture.m_view)
        vkDestroyImageView(m_device, texture.m_view, nullptr);
    if (texture.m_image)
        vkDestroyImage(m_device, texture.m_image, nullptr);
    if (texture.m_memory)
        vkFreeMemory(m_device, texture.m_memory, nullptr);
    texture.m_view = VK_NULL_HANDLE;
    texture.m_image = VK_NULL_HANDLE;
    texture.m_memory = VK_NULL_HANDLE;
}

// Replaces all pixels of a 2D texture with RGBA8 rows that lie stride bytes apart. The lock is
// held for the whole call, including the copy into staging memory and the wait for the GPU.
bool RenderDevice::upload(RenderTexture &texture, const uint8_t *pixels, int stride,
                          std::string &error)
{
    // A stride may include padding but must cover a row: for width 100, 512 is accepted and 300 is
    // not. A negative stride fails the same test. The product is taken in 64 bits because width *
    // 4 can exceed an int at the largest allowed width of 2^30.
    if (texture.isVolume() || !pixels || stride < int64_t(texture.m_width) * 4)
    {
        error = "bad picture for upload";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!usable(error))
        return false;
    const size_t row = static_cast<size_t>(texture.m_width) * 4;
    const VkDeviceSize bytes = row * texture.m_height;
    VkBuffer staging = VK_NULL_HANDLE;
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    void *mapped = nullptr;
    if (!createBuffer(bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, staging, stagingMemory, &mapped,
                      error))
        return false;
    // Drops the caller's padding: with width 100 and stride 512, 400 bytes are taken from offsets
    // 0, 512, 1024 and written to 0, 400, 800.
    for (int y = 0; y < texture.m_height; ++y)
        std::memcpy(static_cast<uint8_t *>(mapped) + row * y, pixels + size_t(stride) * y, row);
    const bool ok = transfer(texture, staging, true, error);
    vkDestroyBuffer(m_device, staging, nullptr);
    vkFreeMemory(m_device, stagingMemory, nullptr);
    return ok;
}

// Reads a 2D texture back into rows that lie stride bytes apart. Padding bytes between the rows
// are not written. The texture is left ready for sampling, so it can still be used as a draw input
// afterwards.
bool RenderDevice::download(RenderTexture &texture, uint8_t *pixels, int stride, std::string &error)
{
    if (texture.isVolume() || !pixels || stride < int64_t(texture.m_width) * 4)
    {
        error = "bad picture for read-back";
        return false;
    }
    // A texture that was never filled has undefined pixels, so reading it back is refused instead
    // of returning garbage.
    if (!texture.hasContent())
    {
        error = "the texture has no content";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!usable(error))
        return false;
    const size_t row = static_cast<size_t>(texture.m_width) * 4;
    const VkDeviceSize bytes = row * texture.m_height;
    VkBuffer staging = VK_NULL_HANDLE;
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    void *mapped = nullptr;
    if (!createBuffer(bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, staging, stagingMemory, &mapped,
                      error))
        return false;
    const bool ok = transfer(texture, staging, false, error);
    // The caller's pixels are touched only once the copy has succeeded; on failure they keep their
    // old values.
    if (ok)
    {
        for (int y = 0; y < texture.m_height; ++y)
            std::memcpy(pixels + size_t(stride) * y, static_cast<uint8_t *>(mapped) + row * y, row);
    }
    vkDestroyBuffer(m_device, staging, nullptr);
    vkFreeMemory(m_device, stagingMemory, nullptr);
    return ok;
}

// Compiles both shaders and builds all that a draw with them needs, so that draw() only fills in
// the inputs. compileFailed, if given, separates errors in the description or the shader source
// (true) from device errors (false), and it is false after success. Any failure after the program
// object exists is cleaned up by its destructor, which takes m_mutex, so this function must not
// hold that lock.
std::unique_ptr<RenderProgram> RenderDevice::createProgram(const ProgramDesc &desc,
                                                           std::string &error, bool *compileFailed)
{
    // Set in advance, so that each early return below reports the description as the cause,
    // including one with too many textures.
    if (compileFailed)
        *compileFailed = true;
    if (desc.textureCount < 0 || desc.textureCount > 8)
    {
        error = "too many textures for a program";
        return nullptr;
    }
    std::vector<uint32_t> vs, ps;
    if (!ShaderCompiler::compile(ShaderCompiler::Stage::Vertex, desc.vertexSource, desc.vertexEntry,
                                 vs, error))
        return nullptr;
    if (!ShaderCompiler::compile(ShaderCompiler::Stage::Pixel, desc.pixelSource, desc.pixelEntry,
                                 ps, error))
        return nullptr;
    // From here on a failure is the device's.
    if (compileFailed)
        *compileFailed = false;

    std::unique_ptr<RenderProgram> program(new RenderProgram(*this));
    program->m_pixelSource = desc.pixelSource;
    program->m_textureCount = desc.textureCount;
    program->m_constantSize = desc.constantSize;
    // Placed after compilation, so shader errors are still reported as such when the device is
    // lost.
    if (!usable(error))
        return nullptr;

    VkShaderModuleCreateInfo moduleInfo{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    // codeSize counts bytes while the SPIR-V is held in 32-bit words, hence the factor 4.
    moduleInfo.codeSize = vs.size() * 4;
    moduleInfo.pCode = vs.data();
    VkResult r = vkCreateShaderModule(m_device, &moduleInfo, nullptr, &program->m_vertex);
    if (r == VK_SUCCESS)
    {
        moduleInfo.codeSize = ps.size() * 4;
        moduleInfo.pCode = ps.data();
        r = vkCreateShaderModule(m_device, &moduleInfo, nullptr, &program->m_pixel);
    }
    if (r != VK_SUCCESS)
    {
        error = vkError("vkCreateShaderModule", r);
        return nullptr;
    }

    // The binding numbers must match those given to the compiled shaders, and draw() must write
    // exactly the same set. Texture i sits at kTextureBinding + i, and the sampler is present even
    // without textures. All bindings are visible to the pixel stage only, so a vertex shader
    // cannot use textures or constants.
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (int i = 0; i < desc.textureCount; ++i)
    {
        bindings.push_back({ShaderCompiler::kTextureBinding + uint32_t(i),
                            VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1, VK_SHADER_STAGE_FRAGMENT_BIT,
                            nullptr});
    }
    bindings.push_back({ShaderCompiler::kSamplerBinding, VK_DESCRIPTOR_TYPE_SAMPLER, 1,
                        VK_SHADER_STAGE_FRAGMENT_BIT, nullptr});
    // A uniform buffer of size zero is not valid in Vulkan, so without constants the binding, the
    // pool entry and the buffer are all left out.
    if (desc.constantSize > 0)
    {
        bindings.push_back({ShaderCompiler::kConstantBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1,
                            VK_SHADER_STAGE_FRAGMENT_BIT, nullptr});
    }
    VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    setInfo.bindingCount = uint32_t(bindings.size());
    setInfo.pBindings = bindings.data();
    if ((r = vkCreateDescriptorSetLayout(m_device, &setInfo, nullptr, &program->m_setLayout)) !=
        VK_SUCCESS)
    {
        error = vkError("vkCreateDescriptorSetLayout", r);
        return nullptr;
    }
    VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &program->m_setLayout;
    if ((r = vkCreatePipelineLayout(m_device, &layoutInfo, nullptr, &program->m_layout)) !=
        VK_SUCCESS)
    {
        error = vkError("vkCreatePipelineLayout", r);
        return nullptr;
    }
    std::vector<VkDescriptorPoolSize> sizes;
    if (desc.textureCount > 0)
        sizes.push_back({VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, uint32_t(desc.textureCount)});
    // The pool is sized for exactly one set with the bindings above. A new kind of binding needs
    // an entry here as well, or the allocation in draw() may fail.
    sizes.push_back({VK_DESCRIPTOR_TYPE_SAMPLER, 1});
    if (desc.constantSize > 0)
        sizes.push_back({VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1});
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = uint32_t(sizes.size());
    poolInfo.pPoolSizes = sizes.data();
    if ((r = vkCreateDescriptorPool(m_device, &poolInfo, nullptr, &program->m_pool)) != VK_SUCCESS)
    {
        error = vkError("vkCreateDescriptorPool", r);
        return nullptr;
    }
    // The buffer stays mapped for the program's lifetime, and draw() copies new constants straight
    // into it. One buffer is enough because each draw finishes before the next can start.
    if (desc.constantSize > 0 &&
        !createBuffer(desc.constantSize, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, program->m_constants,
                      program->m_constantMemory, &program->m_constantMap, error))
        return nullptr;

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = program->m_vertex;
    // Points into desc, which only has to live until the pipeline has been created below.
    stages[0].pName = desc.vertexEntry.c_str();
    stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = program->m_pixel;
    stages[1].pName = desc.pixelEntry.c_str();

    // Vertex input: "POSITION" (location 0) then "TEXCOORD" (location 1), two floats each.
    VkVertexInputBindingDescription binding{0, 4 * sizeof(float), VK_VERTEX_INPUT_RATE_VERTEX};
    // Matches the rows of kQuad: xy at byte 0, uv at byte 8, and a new vertex every 16 bytes.
    // Changing the layout of kQuad means changing these offsets and the stride too.
    VkVertexInputAttributeDescription attributes[2] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, 0},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, 2 * sizeof(float)},
    };
    VkPipelineVertexInputStateCreateInfo vertexInput{
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertexInput.vertexBindingDescriptionCount = 1;
    vertexInput.pVertexBindingDescriptions = &binding;
    vertexInput.vertexAttributeDescriptionCount = 2;
    vertexInput.pVertexAttributeDescriptions = attributes;
    VkPipelineInputAssemblyStateCreateInfo assembly{
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    VkPipelineViewportStateCreateInfo viewport{
        VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    // Only the counts are fixed here; the rectangles are dynamic state set in each draw, so one
    // pipeline serves targets of any size.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // With culling off, the winding of the quad's two triangles does not matter.
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.f;
    VkPipelineMultisampleStateCreateInfo multisample{
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    // Zeroed, so blending is off and the shader's output replaces the target's pixels, alpha
    // included. The write mask has to be set explicitly, as a mask of zero would write nothing.
    VkPipelineColorBlendAttachmentState blendAttachment{};
    blendAttachment.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                     VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    VkPipelineColorBlendStateCreateInfo blend{
        VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blend.attachmentCount = 1;
    blend.pAttachments = &blendAttachment;
    const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamicStates;

    VkGraphicsPipelineCreateInfo pipelineInfo{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    pipelineInfo.stageCount = 2;
    pipelineInfo.pStages = stages;
    pipelineInfo.pVertexInputState = &vertexInput;
    pipelineInfo.pInputAssemblyState = &assembly;
    pipelineInfo.pViewportState = &viewport;
    pipelineInfo.pRasterizationState = &raster;
    pipelineInfo.pMultisampleState = &multisample;
    pipelineInfo.pColorBlendState = &blend;
    pipelineInfo.pDynamicState = &dynamic;
    pipelineInfo.layout = program->m_layout;
    // Ties the pipeline to the shared render pass; draw() must use it within that pass or a
    // compatible one.
    pipelineInfo.renderPass = m_renderPass;
    pipelineInfo.subpass = 0;
    if ((r = vkCreateGraphicsPipelines(m_device, VK_NULL_HANDLE, 1, &pipelineInfo, nullptr,
                                       &program->m_pipeline)) != VK_SUCCESS)
    {
        program->m_pipeline = VK_NULL_HANDLE;
        error = vkError("vkCreateGraphicsPipelines", r);
        return nullptr;
    }
    return program;
}

// Takes the lock so that no draw is still using the program. Handles may be null when
// createProgram stopped early. The descriptor set needs no call of its own, as it goes with the
// pool, and freeing the constant memory also unmaps it.
void RenderDevice::destroy(RenderProgram &program)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (program.m_pipeline)
        vkDestroyPipeline(m_device, program.m_pipeline, nullptr);
    if (program.m_pool)
        vkDestroyDescriptorPool(m_device, program.m_pool, nullptr);
    if (program.m_layout)
        vkDestroyPipelineLayout(m_device, program.m_layout, nullptr);
    if (program.m_setLayout)
        vkDestroyDescriptorSetLayout(m_device, program.m_setLayout, nullptr);
    if (program.m_vertex)
        vkDestroyShaderModule(m_device, program.m_vertex, nullptr);
    if (program.m_pixel)
        vkDestroyShaderModule(m_device, program.m_pixel, nullptr);
    if (program.m_constants)
        vkDestroyBuffer(m_device, program.m_constants, nullptr);
    if (program.m_constantMemory)
        vkFreeMemory(m_device, program.m_constantMemory, nullptr);
    program.m_pipeline = VK_NULL_HANDLE;
    program.m_pool = VK_NULL_HANDLE;
    program.m_layout = VK_NULL_HANDLE;
    program.m_setLayout = VK_NULL_HANDLE;
    program.m_vertex = program.m_pixel = VK_NULL_HANDLE;
    program.m_constants = VK_NULL_HANDLE;
    program.m_constantMemory = VK_NULL_HANDLE;
}

// Runs the program once over the whole target and returns when the GPU is done. inputs go to the
// texture bindings in order, and constants must point to at least m_constantSize bytes. All
// argument checks come before the lock, so a wrong call does not hold up other threads or touch
// the target.
bool RenderDevice::draw(RenderProgram &program, const std::vector<RenderTexture *> &inputs,
                        RenderTexture &target, const void *constants, std::string &error)
{
    if (int(inputs.size()) != program.m_textureCount)
    {
        error = "wrong number of textures for the program";
        return false;
    }
    if (target.isVolume())
    {
        error = "a volume cannot be a render target";
        return false;
    }
    for (RenderTexture *input : inputs)
    {
        // Sampling an image while rendering into it is undefined, so a pass that builds on its own
        // result needs two textures used in turn.
        if (!input || input == &target || !input->hasContent())
        {
            error = "an input texture is missing, empty or the render target";
            return false;
        }
    }
    if (program.m_constantSize > 0 && !constants)
    {
        error = "the program needs constants";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!usable(error))
        return false;
    // Must happen under the lock: the buffer belongs to the program, and another thread may be
    // drawing with the same one.
    if (program.m_constantSize > 0)
        std::memcpy(program.m_constantMap, constants, program.m_constantSize);

    // The pool has room for a single set, so the previous draw's set has to be returned before a
    // new one can be allocated. The GPU is finished with it, because submit() waited for that
    // draw.
    vkResetDescriptorPool(m_device, program.m_pool, 0);
    VkDescriptorSetAllocateInfo setAlloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    setAlloc.descriptorPool = program.m_pool;
    setAlloc.descriptorSetCount = 1;
    setAlloc.pSetLayouts = &program.m_setLayout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    VkResult r = vkAllocateDescriptorSets(m_device, &setAlloc, &set);
    if (r != VK_SUCCESS)
    {
        error = vkError("vkAllocateDescriptorSets", r);
        return false;
    }
    // Sized up front because the writes below keep pointers to its elements; growing the vector
    // later would leave those pointers dangling. The extra last element is for the sampler.
    std::vector<VkDescriptorImageInfo> images(inputs.size() + 1);
    std::vector<VkWriteDescriptorSet> writes;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // The layout named here must be the one the image is in when the shader reads it. Uploads,
        // volumes and finished draws all leave their texture in this layout.
        images[i] = {VK_NULL_HANDLE, inputs[i]->m_view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        w.dstSet = set;
        w.dstBinding = ShaderCompiler::kTextureBinding + uint32_t(i);
        w.descriptorCount = 1;
        w.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        w.pImageInfo = &images[i];
        writes.push_back(w);
    }
    images.back() = {m_sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
    VkWriteDescriptorSet samplerWrite{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    samplerWrite.dstSet = set;
    samplerWrite.dstBinding = ShaderCompiler::kSamplerBinding;
    samplerWrite.descriptorCount = 1;
    samplerWrite.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
    samplerWrite.pImageInfo = &images.back();
    writes.push_back(samplerWrite);
    // Declared outside the if because the write keeps its address until vkUpdateDescriptorSets has
    // read it.
    VkDescriptorBufferInfo bufferInfo{program.m_constants, 0, program.m_constantSize};
    if (program.m_constantSize > 0)
    {
        VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        w.dstSet = set;
        w.dstBinding = ShaderCompiler::kConstantBinding;
        w.descriptorCount = 1;
        w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        w.pBufferInfo = &bufferInfo;
        writes.push_back(w);
    }
    vkUpdateDescriptorSets(m_device, uint32_t(writes.size()), writes.data(), 0, nullptr);

    // Made for each draw, since a framebuffer is bound to one target view and its size.
    VkFramebufferCreateInfo fbInfo{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    fbInfo.renderPass = m_renderPass;
    fbInfo.attachmentCount = 1;
    fbInfo.pAttachments = &target.m_view;
    fbInfo.width = uint32_t(target.m_width);
    fbInfo.height = uint32_t(target.m_height);
    fbInfo.layers = 1;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    if ((r = vkCreateFramebuffer(m_device, &fbInfo, nullptr, &framebuffer)) != VK_SUCCESS)
    {
        error = vkError("vkCreateFramebuffer", r);
        return false;
    }
    bool ok = begin(error);
    if (ok)
    {
        VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
        passBegin.renderPass = m_renderPass;
        passBegin.framebuffer = framebuffer;
        passBegin.renderArea = {{0, 0}, {uint32_t(target.m_width), uint32_t(target.m_height)}};
        vkCmdBeginRenderPass(m_commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
        vkCmdBindPipeline(m_commands, VK_PIPELINE_BIND_POINT_GRAPHICS, program.m_pipeline);
        VkViewport vp{0.f, 0.f, float(target.m_width), float(target.m_height), 0.f, 1.f};
        vkCmdSetViewport(m_commands, 0, 1, &vp);
        // The scissor is the same full-target rectangle as the render area, so no pixel is cut
        // off.
        vkCmdSetScissor(m_commands, 0, 1, &passBegin.renderArea);
        vkCmdBindDescriptorSets(m_commands, VK_PIPELINE_BIND_POINT_GRAPHICS, program.m_layout, 0, 1,
                                &set, 0, nullptr);
        const VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(m_commands, 0, 1, &m_quad, &offset);
        // Four vertices as a strip give the two triangles that cover the target.
        vkCmdDraw(m_commands, 4, 1, 0, 0);
        vkCmdEndRenderPass(m_commands);
        ok = submit(error);
        // The layout is noted only after success, so a target whose first draw failed does not
        // gain a layout it never reached.
        if (ok)
            target.m_layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    }
    // Reached whether or not recording and submission worked, so the framebuffer is released on
    // both paths; after success the GPU no longer uses it.
    vkDestroyFramebuffer(m_device, framebuffer, nullptr);
    return ok;
}

} // namespace renderdevice
