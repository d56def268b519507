#include "FilterReference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace FilterReference {

namespace {

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

const uint8_t *edge(const Picture &p, int x, int y)
{
    return p.at(clampInt(x, 0, p.width - 1), clampInt(y, 0, p.height - 1));
}

uint8_t toCode(float v)
{
    v = std::min(1.f, std::max(0.f, v));
    return uint8_t(std::lround(v * 255.f));
}

float saturate(float v)
{
    return std::min(1.f, std::max(0.f, v));
}

} // namespace

Picture gradient(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint8_t *px = p.at(x, y);
            px[0] = uint8_t(w > 1 ? x * 255 / (w - 1) : 128);
            px[1] = uint8_t(h > 1 ? y * 255 / (h - 1) : 64);
            px[2] = uint8_t((x * 7 + y * 11) % 256);
            px[3] = uint8_t((x + y * w) * 255 / std::max(1, w * h - 1));
        }
    }
    return p;
}

Picture bands(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint8_t *px = p.at(x, y);
            const int step = (x / 4) * 3;
            px[0] = uint8_t(40 + step);
            px[1] = uint8_t(90 + step / 2 + (y / 5));
            px[2] = uint8_t(200 - step);
            px[3] = 255;
        }
    }
    // A sharp edge that must survive.
    for (int y = 0; y < h; ++y)
        p.at(w / 2, y)[0] = 250;
    return p;
}

Picture noise(int w, int h, uint32_t seed)
{
    Picture p(w, h);
    for (auto &b : p.pixels)
    {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 23);
    }
    return p;
}

int splitColumn(float effectCmp, int width)
{
    const long e = std::lround(effectCmp);
    return int(std::min<long>(width, std::max<long>(0, e * width / 100)));
}

Picture blur(const Picture &in, float strength, float effectCmp)
{
    const long s = std::lround(strength);
    const int r = s <= 0 ? 0 : int((s + 19) / 20); // ceil(s / 20)
    const int split = splitColumn(effectCmp, in.width);
    Picture out = in;
    if (r == 0)
        return out;
    const int n = (2 * r + 1) * (2 * r + 1);
    for (int y = 0; y < in.height; ++y)
    {
        for (int x = split; x < in.width; ++x)
        {
            int sum[3] = {0, 0, 0};
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += edge(in, x + dx, y + dy)[c];
            for (int c = 0; c < 3; ++c)
                out.at(x, y)[c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

Picture deband(const Picture &in, float level)
{
    const long l = std::lround(level);
    const int d = l <= 0 ? 0 : int(2 * l);
    const int threshold = d;
    Picture out = in;
    if (d == 0)
        return out;
    for (int y = 0; y < in.height; ++y)
    {
        for (int x = 0; x < in.width; ++x)
        {
            const uint8_t *c = in.at(x, y);
            const uint8_t *n[4] = {edge(in, x - d, y), edge(in, x + d, y), edge(in, x, y - d),
                                   edge(in, x, y + d)};
            int sum[3];
            bool smooth = true;
            for (int k = 0; k < 3; ++k)
            {
                sum[k] = n[0][k] + n[1][k] + n[2][k] + n[3][k];
                smooth = smooth && std::abs(sum[k] - 4 * c[k]) <= 4 * threshold;
            }
            if (smooth)
            {
                for (int k = 0; k < 3; ++k)
                    out.at(x, y)[k] = uint8_t((sum[k] + 4 * c[k] + 4) / 8);
            }
        }
    }
    return out;
}

namespace {

void lutLookup(const Lut3D &lut, const float v[3], float result[3])
{
    const int n = lut.size;
    const float last = float(n - 1);
    float t[3];
    int i0[3];
    float f[3];
    for (int k = 0; k < 3; ++k)
    {
        t[k] = saturate((v[k] - lut.domainMin[k]) / (lut.domainMax[k] - lut.domainMin[k])) * last;
        i0[k] = std::min(int(std::floor(t[k])), n - 2);
        f[k] = t[k] - float(i0[k]);
    }
    auto entry = [&](int dr, int dg, int db, int k) {
        const size_t i = size_t(i0[0] + dr) + size_t(i0[1] + dg) * n + size_t(i0[2] + db) * n * n;
        return lut.rgb[i * 3 + k];
    };
    for (int k = 0; k < 3; ++k)
    {
        const float c00 = entry(0, 0, 0, k) + (entry(1, 0, 0, k) - entry(0, 0, 0, k)) * f[0];
        const float c10 = entry(0, 1, 0, k) + (entry(1, 1, 0, k) - entry(0, 1, 0, k)) * f[0];
        const float c01 = entry(0, 0, 1, k) + (entry(1, 0, 1, k) - entry(0, 0, 1, k)) * f[0];
        const float c11 = entry(0, 1, 1, k) + (entry(1, 1, 1, k) - entry(0, 1, 1, k)) * f[0];
        const float c0 = c00 + (c10 - c00) * f[1];
        const float c1 = c01 + (c11 - c01) * f[1];
        result[k] = c0 + (c1 - c0) * f[2];
    }
}

} // namespace

Picture hdr(const Picture &in, const Grade &g, const Lut3D *lut)
{
    const float gain = 1.f + g.gain / 100.f;
    const float lift = g.lift / 200.f;
    const float exponent = std::exp2(-g.gamma / 100.f);
    const float temperature = g.temperature / 100.f;
    const float level = g.lutLevel / 100.f;
    const int split = splitColumn(g.effectCmp, in.width);
    Picture out = in;
    for (int y = 0; y < in.height; ++y)
    {
        for (int x = split; x < in.width; ++x)
        {
            const uint8_t *c = in.at(x, y);
            float v[3] = {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f};
            v[0] *= 1.f + 0.2f * temperature;
            v[2] *= 1.f - 0.2f * temperature;
            for (float &k : v)
            {
                k = saturate(k);
                k = saturate(gain * (k + lift * (1.f - k)));
                k = std::pow(k, exponent);
            }
            if (lut && lut->size >= 2)
            {
                float l[3];
                lutLookup(*lut, v, l);
                for (int k = 0; k < 3; ++k)
                    v[k] = saturate(v[k] + (l[k] - v[k]) * level);
            }
            for (int k = 0; k < 3; ++k)
                out.at(x, y)[k] = toCode(v[k]);
        }
    }
    return out;
}

Picture forPad(const Picture &in, int tw, int th, uint32_t padColor)
{
    if (tw == 0 || (tw == in.width && th == in.height))
        return in;
    // Fit by the smaller ratio, round to the nearest pixel, centre.
    const double scale = std::min(double(tw) / in.width, double(th) / in.height);
    int w = std::max(1, std::min(tw, int(std::floor(in.width * scale + 0.5))));
    int h = std::max(1, std::min(th, int(std::floor(in.height * scale + 0.5))));
    if (double(tw) / in.width <= double(th) / in.height)
        w = tw;
    else
        h = th;
    const int x0 = (tw - w) / 2;
    const int y0 = (th - h) / 2;
    Picture out(tw, th);
    const uint8_t pad[4] = {uint8_t(padColor >> 16), uint8_t(padColor >> 8), uint8_t(padColor),
                            uint8_t(padColor >> 24)};
    for (int y = 0; y < th; ++y)
    {
        for (int x = 0; x < tw; ++x)
        {
            uint8_t *o = out.at(x, y);
            const int px = x - x0, py = y - y0;
            if (px < 0 || py < 0 || px >= w || py >= h)
            {
                std::copy(pad, pad + 4, o);
                continue;
            }
            const uint8_t *s = in.at(px * in.width / w, py * in.height / h);
            std::copy(s, s + 4, o);
        }
    }
    return out;
}

Lut3D identityLut(int size)
{
    Lut3D lut;
    lut.size = size;
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                lut.rgb.insert(lut.rgb.end(),
                               {r / float(size - 1), g / float(size - 1), b / float(size - 1)});
    return lut;
}

Lut3D curveLut(int size)
{
    Lut3D lut;
    lut.size = size;
    const float last = float(size - 1);
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                lut.rgb.insert(lut.rgb.end(),
                               {std::pow(r / last, 0.8f), 0.1f + 0.8f * g / last, b / last * 0.9f});
    return lut;
}

Lut3D swapRedBlueLut(int size)
{
    Lut3D lut = identityLut(size);
    for (size_t i = 0; i < lut.rgb.size(); i += 3)
        std::swap(lut.rgb[i], lut.rgb[i + 2]);
    return lut;
}

std::string cubeText(const Lut3D &lut, const char *title)
{
    std::string text =
        std::string("TITLE \"") + title + "\"\nLUT_3D_SIZE " + std::to_string(lut.size) + "\n";
    char row[96];
    for (size_t i = 0; i + 2 < lut.rgb.size(); i += 3)
    {
        std::snprintf(row, sizeof row, "%.9g %.9g %.9g\n", lut.rgb[i], lut.rgb[i + 1],
                      lut.rgb[i + 2]);
        text += row;
    }
    return text;
}

bool keepsAlphaAndSplit(const Picture &in, const Picture &out, int split)
{
    if (in.width != out.width || in.height != out.height)
        return false;
    for (int y = 0; y < in.height; ++y)
    {
        for (int x = 0; x < in.width; ++x)
        {
            if (out.at(x, y)[3] != in.at(x, y)[3])
                return false;
            if (x < split && std::memcmp(out.at(x, y), in.at(x, y), 4) != 0)
                return false;
        }
    }
    return true;
}

int maxDifference(const Picture &a, const Picture &b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

} // namespace FilterReference
