// Frames per second of each filter at 1920 x 1080 through a pipeline (upload,
// filter, read-back) beside the tests' single-threaded CPU reference, one line
// per filter with the ratio. Then the longest frame on one pipeline of a manager
// while another thread creates pipelines or loads a LUT into that pipeline,
// against the median frame of the same run:
//   frame-wait <case> worst <ms> normal <ms> ratio <r>x
//
// plugin_bench [seconds per measurement, default 2]
#include "CFilterPipeline.h"
#include "CPipelineManager.h"
#include "CRenderHelper.h"
#include "FilterReference.h"
#include "FrameWaits.h"
#include "RenderDevice.h"
#include "kovra/KovraApi.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

using Clock = std::chrono::steady_clock;
using FilterReference::Picture;

namespace {

// Frames per second of frame(), run until seconds have passed (at least 3 frames)
// after one frame to warm up; 0 when a frame fails.
double framesPerSecond(double seconds, const std::function<bool()> &frame)
{
    // The warm-up frame is run before the clock starts, so one-time setup work does not lower the
    // figure.
    if (!frame())
        return 0.0;
    int frames = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0.0;
    // Both conditions must be met before the loop ends. With 2 seconds asked and 0.9 s per frame
    // it stops after the third frame, at 2.7 s, and gives 3 / 2.7 = 1.11.
    while (frames < 3 || elapsed < seconds)
    {
        if (!frame())
            return 0.0;
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return frames / elapsed;
}

// One measured setting. The same values drive the pipeline's parameters and, through their names,
// the choice of CPU reference, so a new filter needs a branch in both places.
struct Case
{
    const char *name;
    std::map<std::string, float> values; // the rest stay at their defaults
    bool lut;
};

} // namespace

// Setup failures and a failing filter end the run with 1, while a failing frame-wait case is only
// noted in the exit code. The device, helper and pipeline are declared in this order because
// locals are destroyed in reverse: the pipeline goes first and the device it works on last.
int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    std::string error;
    auto device = renderdevice::RenderDevice::create(renderdevice::DeviceOptions(), error);
    if (!device)
    {
        std::fprintf(stderr, "plugin_bench: %s\n", error.c_str());
        return 1;
    }
    kovra::CRenderHelper helper(*device);
    kovra::CFilterPipeline pipeline;
    if (pipeline.Initialize(helper) != kovra::KOVRA_OK)
    {
        std::fprintf(stderr, "plugin_bench: %s\n", pipeline.GetLastError());
        return 1;
    }

    // The same table goes to both sides: as cube text through LoadLut for the pipeline, and
    // directly to the CPU reference.
    const FilterReference::Lut3D lut = FilterReference::curveLut(33);
    // This has to be a writable array, because mkstemp replaces the X characters in place with the
    // name it chose.
    char cubePath[] = "/tmp/plugin_bench_XXXXXX";
    const int fd = mkstemp(cubePath);
    const std::string text = FilterReference::cubeText(lut, "bench");
    // A negative descriptor short-circuits the test, so write is never called on it. A short write
    // counts as failure too, since a truncated cube file would not hold the whole table.
    if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size()))
    {
        std::fprintf(stderr, "plugin_bench: cannot write the cube file\n");
        return 1;
    }
    close(fd);
    int lutIndex = 0;
    const std::string path(cubePath);
    // The path is widened byte by byte, which is right only while it is plain ASCII, as this
    // template is.
    const int loaded = pipeline.LoadLut(std::wstring(path.begin(), path.end()).c_str(), &lutIndex);
    // The file is removed before the result is checked, so it does not stay behind when loading
    // fails.
    unlink(cubePath);
    if (loaded != kovra::KOVRA_OK)
    {
        std::fprintf(stderr, "plugin_bench: %s\n", pipeline.GetLastError());
        return 1;
    }

    const int w = 1920, h = 1080;
    const Picture input = FilterReference::noise(w, h, 1);
    Picture output(w, h);
    std::printf("device: %s, %d x %d, %g s per measurement\n", device->name().c_str(), w, h,
                seconds);

    const Case cases[] = {
        {"blur (blur_strength 100, radius 5)", {{"blur_strength", 100.f}}, false},
        {"blur (blur_strength 40, radius 2)", {{"blur_strength", 40.f}}, false},
        {"deband (deband_level 5)", {{"deband_level", 5.f}}, false},
        {"hdr (gain 20, lift -10, gamma 15, temperature 30)",
         {{"contrast_gain", 20.f},
          {"contrast_lift", -10.f},
          {"contrast_gamma", 15.f},
          {"color_temperature", 30.f}},
         false},
        {"hdr + LUT 33^3 (same grade, lut_level 100)",
         {{"contrast_gain", 20.f},
          {"contrast_lift", -10.f},
          {"contrast_gamma", 15.f},
          {"color_temperature", 30.f}},
         true},
    };
    // Parameters put back to their defaults before each case. A parameter used by a case must be
    // listed here, or its value is neither set nor reset.
    const char *names[] = {"contrast_gain",     "contrast_lift", "contrast_gamma",
                           "color_temperature", "blur_strength", "deband_level",
                           "effect_cmp",        "lut_level",     "lut_index"};
    for (const Case &c : cases)
    {
        for (const char *name : names)
        {
            // All cases share one pipeline, so without the reset the blur_strength of 100 from the
            // first case would still be active during deband.
            kovra::IFilterParameter *p = pipeline.FindParameter(name);
            p->ResetValue();
            const auto it = c.values.find(name);
            if (it != c.values.end())
                p->SetValue(it->second);
        }
        // This comes after the loop because lut_index is among the names reset there.
        if (c.lut)
            pipeline.SetParameter("lut_index", float(lutIndex));

        // Each frame overwrites output, so the last one is left for the comparison with the
        // reference.
        const double gpu = framesPerSecond(seconds, [&] {
            return pipeline.Process(input.pixels.data(), w * 4, w, h, output.pixels.data(),
                                    w * 4) == kovra::KOVRA_OK;
        });
        // The exact comparison is sound: 0.0 is returned literally on failure, and a successful
        // run gives a positive rate.
        if (gpu == 0.0)
        {
            std::fprintf(stderr, "plugin_bench: %s: %s\n", c.name, pipeline.GetLastError());
            return 1;
        }
        // Names a case does not set count as 0, so a blur case leaves the grade at zeros and never
        // uses it.
        const auto value = [&](const char *name) {
            const auto it = c.values.find(name);
            return it == c.values.end() ? 0.f : it->second;
        };
        FilterReference::Grade grade;
        grade.gain = value("contrast_gain");
        grade.lift = value("contrast_lift");
        grade.gamma = value("contrast_gamma");
        grade.temperature = value("color_temperature");
        Picture reference;
        // The first matching key decides the filter: blur, then deband, and otherwise the grade,
        // with the table only for the LUT case.
        const double cpu = framesPerSecond(seconds, [&] {
            if (c.values.count("blur_strength"))
                reference = FilterReference::blur(input, value("blur_strength"), 0.f);
            else if (c.values.count("deband_level"))
                reference = FilterReference::deband(input, value("deband_level"));
            else
                reference = FilterReference::hdr(input, grade, c.lut ? &lut : nullptr);
            return true;
        });
        // Compares the last picture from each side, so a fast but wrong filter shows up beside its
        // speed. In the ratio, 240 fps against 8 fps prints as 30.00x.
        const int difference = FilterReference::maxDifference(output, reference);
        std::printf("%-50s kovra %8.2f fps   CPU reference %8.2f fps   ratio %5.2fx   "
                    "max difference %d\n",
                    c.name, gpu, cpu, gpu / cpu, difference);
    }

    char folder[] = "/tmp/plugin_bench_XXXXXX";
    if (!mkdtemp(folder))
    {
        std::fprintf(stderr, "plugin_bench: cannot make a folder for the cube files\n");
        return 1;
    }
    // Created with new but given up through Release(), not delete.
    auto *manager = new kovra::CPipelineManager();
    FrameWaits waits(*manager, w, h, folder);
    int result = 0;
    for (const std::string &name : FrameWaits::cases())
    {
        const FrameWaits::Result r = waits.run(name);
        // A failed case sets the exit code and the remaining cases still run, so the cleanup below
        // is reached.
        if (!r.error.empty())
        {
            std::fprintf(stderr, "plugin_bench: %s: %s\n", name.c_str(), r.error.c_str());
            result = 1;
            continue;
        }
        std::printf("%s\n", r.line().c_str());
    }
    manager->Release();
    // rmdir removes only an empty folder, so the cube files go first. A file added under another
    // name has to be listed here as well.
    for (const char *file : {"frame_waits_small.cube", "frame_waits_big.cube"})
        unlink((std::string(folder) + "/" + file).c_str());
    rmdir(folder);
    return result;
}
