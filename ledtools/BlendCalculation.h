#pragma once

// A 1xN horizontal edge blend of projectors of one resolution on one screen.
class BlendCalculation
{
public:
    struct Result
    {
        bool valid = false; // false when a size or resolution is 0
        int projectors = 0;
        int totalWidth = 0;
        int totalHeight = 0;
        float throwWidth = 0;
        float throwHeight = 0;
        float bandWidth = 0;
        float bandRatio = 0; // share of one projector image covered by a band
    };

    // Screen a x b metres, projectors of e x f pixels.
    static Result compute(float screenWidth, float screenHeight, int projectorWidth,
                          int projectorHeight);

    // The smallest count from 2 up whose blend ratio is at least 20 per cent
    // (1 when one image covers the screen).
    static int projectorCount(float widthRatio);
};
