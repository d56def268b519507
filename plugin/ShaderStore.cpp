#include "ShaderStore.h"

#include "ShaderCipher.h"

#include <cstring>

namespace kovra {

const ShaderStore::Entry *ShaderStore::find(const char *name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < kEntryCount; ++i)
    {
        if (std::strcmp(kEntries[i].name, name) == 0)
            return &kEntries[i];
    }
    return nullptr;
}

std::string ShaderStore::source(const char *name)
{
    const Entry *entry = find(name);
    if (!entry)
        return std::string();
    std::string text(reinterpret_cast<const char *>(entry->data), entry->size);
    ShaderCipher::apply(entry->name, text);
    return text;
}

} // namespace kovra
