#pragma once

#include <cstdint>
#include <string>

namespace kovra {

// The plug-in's shaders are stored XOR-ed with a key stream so that their text
// does not lie in the library in the clear. It hides; it does not protect.
// Key stream: s0 = 0x6B6F7672 ^ FNV-1a(name); s(i+1) = s(i) * 1664525 + 1013904223;
// byte i is XOR-ed with the top byte of s(i+1). Applying it twice gives the text back.
class ShaderCipher
{
public:
    static void apply(const std::string &name, std::string &bytes)
    {
        uint32_t hash = 2166136261u;
        for (unsigned char c : name)
            hash = (hash ^ c) * 16777619u;
        uint32_t state = 0x6B6F7672u ^ hash;
        for (char &b : bytes)
        {
            state = state * 1664525u + 1013904223u;
            b = static_cast<char>(static_cast<unsigned char>(b) ^ (state >> 24));
        }
    }
};

} // namespace kovra
