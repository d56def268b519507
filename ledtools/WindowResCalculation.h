#pragma once

#include <QtGlobal>

// Server window resolution: server output times window size over screen size.
class WindowResCalculation
{
public:
    struct Result
    {
        bool valid = false; // false when a screen side is 0
        qint64 width = 0;
        qint64 height = 0;
    };

    static Result compute(int serverWidth, int serverHeight, float screenWidth, float screenHeight,
                          float windowWidth, float windowHeight);

    // Index (0 = one output) of the count of 1920 x 1080 outputs across a
    // screen; -1 when the screen has no height. Kept within the ten counts.
    static int pointToPointIndex(float screenWidth, float screenHeight);
    static constexpr int kOutputCounts = 10;
};
