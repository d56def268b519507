#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace renderdevice {

// Compiles HLSL source to SPIR-V at run time. Registers map to bindings of
// descriptor set 0: t<n> -> n, s<n> -> 16 + n, b<n> -> 32 + n.
class ShaderCompiler
{
public:
    enum class Stage
    {
        Vertex,
        Pixel
    };

    static constexpr uint32_t kTextureBinding = 0;
    static constexpr uint32_t kSamplerBinding = 16;
    static constexpr uint32_t kConstantBinding = 32;

    // On failure returns false and puts the compiler's message into error.
    static bool compile(Stage stage, const std::string &source, const std::string &entry,
                        std::vector<uint32_t> &spirv, std::string &error);
};

} // namespace renderdevice
