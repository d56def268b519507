#include "CPipelineManager.h"
#include "kovra/KovraApi.h"

#include <new>

// The library's one export.
extern "C" __attribute__((visibility("default"))) int
CoPipelineManager(kovra::IPipelineManager **manager)
{
    if (!manager)
        return kovra::KOVRA_E_INVALIDARG;
    *manager = nullptr;
    try
    {
        *manager = new kovra::CPipelineManager();
        return kovra::KOVRA_OK;
    }
    catch (const std::bad_alloc &)
    {
        return kovra::KOVRA_E_MEMORY;
    }
    catch (...)
    {
        return kovra::KOVRA_E_FAIL;
    }
}
