#include "ParameterCatalogue.h"

#include <cstring>

namespace kovra {

namespace {

const ParameterRecord kRecords[ParameterCatalogue::kCount] = {
    {1, "contrast_gain", L"Gain(亮部)", L"调整视频亮度", -100.f, 100.f, 1.f, 0.f},
    {1, "contrast_lift", L"Lift(暗部)", L"调整视频亮度", -100.f, 100.f, 1.f, 0.f},
    {1, "contrast_gamma", L"Gamma(中灰)", L"调整视频亮度", -100.f, 100.f, 1.f, 0.f},
    {1, "color_temperature", L"色温", L"调整视频色温", -100.f, 100.f, 1.f, 0.f},
    {1, "blur_strength", L"模糊程度", L"控制模糊的强度", 0.f, 100.f, 1.f, 0.f},
    {1, "deband_level", L"色阶优化强度", L"优化色阶过度区域出现的条状色带", 0.f, 10.f, 1.f, 0.f},
    {1, "effect_cmp", L"效果对比", L"调整优化区域", 0.f, 100.f, 1.f, 0.f},
    {1, "lut_index", L"3dlut索引", L"3dlut索引", 100.f, 100.f, 1.f, 0.f},
    {1, "lut_level", L"3dlut強度", L"3dlut強度", 0.f, 100.f, 1.f, 100.f},
};

} // namespace

const ParameterRecord *ParameterCatalogue::records()
{
    return kRecords;
}

const ParameterRecord *ParameterCatalogue::record(int index)
{
    if (index < 0 || index >= kCount)
        return nullptr;
    return &kRecords[index];
}

int ParameterCatalogue::indexOf(const char *name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kCount; ++i)
    {
        if (std::strcmp(kRecords[i].name, name) == 0)
            return i;
    }
    return -1;
}

const ParameterRecord *ParameterCatalogue::find(const char *name)
{
    return record(indexOf(name));
}

} // namespace kovra
