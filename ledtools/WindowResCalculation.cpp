/*
 * Scales the server resolution by window size over screen size, and turns a screen's proportions
 * into a count of 1920 x 1080 outputs.
 */
#include "WindowResCalculation.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 truncToInt64(float value)
{
    // Converting a float beyond the range of qint64 is undefined, so such values, infinity and NaN
    // become 0.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18f)
        return 0;
    return static_cast<qint64>(value);
}

} // namespace

WindowResCalculation::Result WindowResCalculation::compute(int sw, int sh, float bw, float bh,
                                                           float gw, float gh)
{
    Result result;
    if (bw == 0 || bh == 0)
        return result;
    result.valid = true;
    result.width = truncToInt64((float(sw) * gw) / bw);
    result.height = truncToInt64((float(sh) * gh) / bh);
    return result;
}

int WindowResCalculation::pointToPointIndex(float bw, float bh)
{
    if (bh == 0)
        return -1;
    // A 32 x 9 screen gives 3840 / 1920 = 2 outputs, hence index 1.
    const float v = (bw * 1080 / bh) / 1920;
    if (!std::isfinite(v))
        return -1;
    const float whole = std::trunc(v);
    if (whole < 1)
        return 0;
    if (whole > kOutputCounts)
        return kOutputCounts - 1;
    return int(whole) - 1;
}
