#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Plain CPU versions of the filters' maths, written from the design note. They
// are the tests' oracle and never part of the plug-in.
namespace FilterReference {

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA8, rows packed

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4, 0) {}
    uint8_t *at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
    const uint8_t *at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

struct Grade
{
    float gain = 0.f;
    float lift = 0.f;
    float gamma = 0.f;
    float temperature = 0.f;
    float lutLevel = 100.f;
    float effectCmp = 0.f;
};

struct Lut3D
{
    int size = 0;
    std::vector<float> rgb; // red fastest
    float domainMin[3] = {0.f, 0.f, 0.f};
    float domainMax[3] = {1.f, 1.f, 1.f};
};

// Generated test pictures.
Picture gradient(int w, int h); // colour gradients with an alpha ramp
Picture bands(int w, int h);    // a shallow gradient in steps of a few codes
Picture noise(int w, int h, uint32_t seed);

int splitColumn(float effectCmp, int width);
Picture blur(const Picture &in, float strength, float effectCmp);
Picture deband(const Picture &in, float level);
Picture hdr(const Picture &in, const Grade &grade, const Lut3D *lut);
Picture forPad(const Picture &in, int targetWidth, int targetHeight, uint32_t padColor);

Lut3D identityLut(int size);
// The table as the text of a cube file.
std::string cubeText(const Lut3D &lut, const char *title = "test");
// True when alpha everywhere, and every channel left of the split column, equal the input.
bool keepsAlphaAndSplit(const Picture &in, const Picture &out, int split);
Lut3D swapRedBlueLut(int size);
// A curve on red, a lifted green, a dimmed blue.
Lut3D curveLut(int size);

// Largest per-channel difference; -1 when the sizes differ.
int maxDifference(const Picture &a, const Picture &b);

} // namespace FilterReference
