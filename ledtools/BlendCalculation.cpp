#include "BlendCalculation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int truncToInt(float value)
{
    if (!std::isfinite(value) || value >= float(std::numeric_limits<int>::max()) ||
        value <= float(std::numeric_limits<int>::min()))
        return 0;
    return static_cast<int>(value);
}

} // namespace

int BlendCalculation::projectorCount(float o)
{
    if (!(o > 1.0f))
        return 1;
    if (!std::isfinite(o))
        return 0;
    // Start a little below the answer so that wide screens need no long walk;
    // the condition only grows true with r.
    const double estimate = std::floor((double(o) - 0.2) / 0.8) - 1;
    if (estimate > double(std::numeric_limits<int>::max() - 4))
        return 0;
    int r = std::max(2, int(estimate));
    while (!(o <= float(0.8 * r + 0.2)))
        ++r;
    return r;
}

BlendCalculation::Result BlendCalculation::compute(float a, float b, int e, int f)
{
    Result result;
    if (a == 0 || b == 0 || e == 0 || f == 0)
        return result;
    const float l = float(e) / float(f);
    const float m = (a / b) / l;
    const float o = m < 1 ? 1 / m : m;
    const int r = projectorCount(o);
    if (r <= 0)
        return result;
    result.valid = true;
    result.projectors = r;
    // One projector covers the screen: there is no band.
    const float t = r == 1 ? 0.0f : (o - float(r)) / (1 - float(r));
    result.bandRatio = t;
    if (m >= 1)
    {
        result.totalWidth = truncToInt(float(e) * m);
        result.totalHeight = f;
        result.throwWidth = l * b;
        result.throwHeight = b;
        result.bandWidth = result.throwWidth * t;
    }
    else
    {
        // The images stand one above the other, each as wide as the screen.
        result.totalWidth = e;
        result.totalHeight = truncToInt(float(f) / m);
        result.throwWidth = a;
        result.throwHeight = a / l;
        result.bandWidth = result.throwHeight * t;
    }
    return result;
}
