#pragma once

#include <dlfcn.h>

// Under AddressSanitizer the software driver's one-time allocations look like
// leaks once the Vulkan loader unloads it; keeping the driver mapped keeps them
// reachable, so only our own leaks are reported.
inline void keepVulkanDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
#endif
}
