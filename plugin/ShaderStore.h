#pragma once

#include <cstddef>
#include <string>

namespace kovra {

// The enciphered shaders built into the plug-in, by file name without extension.
class ShaderStore
{
public:
    struct Entry
    {
        const char *name;
        const unsigned char *data;
        size_t size;
    };

    // The deciphered text, or an empty string for an unknown name.
    static std::string source(const char *name);
    static const Entry *find(const char *name);

private:
    static const Entry kEntries[];
    static const int kEntryCount;
};

} // namespace kovra
