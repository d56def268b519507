#pragma once

#include <string>
#include <vector>

namespace kovra {
class IPipelineManager;
}

// Times frames on one pipeline of a manager while another thread works beside
// it: creating pipelines, or loading a LUT into the same pipeline. The normal
// time is the median frame of the same run with nothing beside it (frames run
// before and after), so a loaded machine moves both figures together.
class FrameWaits
{
public:
    struct Result
    {
        std::string name;
        double worstMs = 0.0;  // longest frame while the other thread worked
        double normalMs = 0.0; // median frame with nothing beside it
        int frames = 0;        // frames run while the other thread worked
        int wrongFrames = 0;   // of those, frames that differ from the expected output
        std::string error;     // a call that failed, empty when none did

        double ratio() const { return normalMs > 0.0 ? worstMs / normalMs : 0.0; }
        // "frame-wait <case> worst <ms> normal <ms> ratio <r>x"
        std::string line() const;
    };

    // Frames of width x height; files go into folder (which exists).
    FrameWaits(kovra::IPipelineManager &manager, int width, int height, std::string folder);

    static std::vector<std::string> cases();
    // One measurement of the case ("create-pipelines": another thread creates
    // 20 pipelines; "load-lut": another thread loads a 64^3 LUT into the pipeline
    // that draws). Each run uses a fresh pipeline and releases what it made.
    Result run(const std::string &name);

private:
    kovra::IPipelineManager &m_manager;
    int m_width;
    int m_height;
    std::string m_folder;
};
