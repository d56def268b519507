#pragma once

#include <cstddef>

namespace kovra {

struct ParameterRecord
{
    int kind;
    const char *name;
    const wchar_t *displayName;
    const wchar_t *description;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
};

// The fixed table of the nine parameters every pipeline carries.
class ParameterCatalogue
{
public:
    static constexpr int kCount = 9;
    static const ParameterRecord *records();
    static const ParameterRecord *record(int index);
    static const ParameterRecord *find(const char *name);
    static int indexOf(const char *name);
};

} // namespace kovra
