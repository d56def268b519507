#include "FrameWaits.h"

#include "FilterReference.h"
#include "kovra/KovraApi.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCreatedPipelines = 20;
constexpr int kLoadedLutSize = 64;
constexpr int kQuietFrames = 15; // before and after the disturbed frames

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeCube(const std::string &path, const FilterReference::Lut3D &lut)
{
    const std::string text = FilterReference::cubeText(lut, "frame waits");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    return bool(out);
}

std::wstring widen(const std::string &path)
{
    return std::wstring(path.begin(), path.end());
}

} // namespace

std::string FrameWaits::Result::line() const
{
    char text[160];
    std::snprintf(text, sizeof text, "frame-wait %s worst %.1f normal %.1f ratio %.2fx",
                  name.c_str(), worstMs, normalMs, ratio());
    return text;
}

FrameWaits::FrameWaits(kovra::IPipelineManager &manager, int width, int height, std::string folder)
    : m_manager(manager), m_width(width), m_height(height), m_folder(std::move(folder))
{}

std::vector<std::string> FrameWaits::cases()
{
    return {"create-pipelines", "load-lut"};
}

FrameWaits::Result FrameWaits::run(const std::string &name)
{
    Result result;
    result.name = name;
    const auto failed = [&](const std::string &what, const char *detail) {
        result.error = what + ": " + (detail ? detail : "");
        return result;
    };

    const std::string smallCube = m_folder + "/frame_waits_small.cube";
    const std::string bigCube = m_folder + "/frame_waits_big.cube";
    if (!writeCube(smallCube, FilterReference::swapRedBlueLut(17)) ||
        (name == "load-lut" && !writeCube(bigCube, FilterReference::curveLut(kLoadedLutSize))))
        return failed("cube file not written", m_folder.c_str());

    kovra::IFilterPipeline *pipeline = nullptr;
    if (m_manager.CreatePipeline(&pipeline) != kovra::KOVRA_OK)
        return failed("CreatePipeline", m_manager.GetLastError());
    std::vector<kovra::IFilterPipeline *> made{pipeline};
    const auto releaseMade = [&] {
        for (kovra::IFilterPipeline *p : made)
            m_manager.ReleasePipeline(p);
    };

    int lut = 0;
    if (pipeline->LoadLut(widen(smallCube).c_str(), &lut) != kovra::KOVRA_OK)
    {
        failed("LoadLut", pipeline->GetLastError());
        releaseMade();
        return result;
    }
    pipeline->SetParameter("lut_index", float(lut));
    pipeline->SetParameter("blur_strength", 40.f);
    pipeline->SetParameter("contrast_gain", 20.f);

    const FilterReference::Picture input = FilterReference::noise(m_width, m_height, 7);
    std::vector<uint8_t> expected(input.pixels.size()), out(input.pixels.size());
    const int stride = m_width * 4;
    const auto frame = [&](std::vector<uint8_t> &into) {
        return pipeline->Process(input.pixels.data(), stride, m_width, m_height, into.data(),
                                 stride);
    };
    // Warm up: the first frames make the driver's shader variants and textures.
    for (int i = 0; i < 3; ++i)
    {
        if (frame(expected) != kovra::KOVRA_OK)
        {
            failed("Process", pipeline->GetLastError());
            releaseMade();
            return result;
        }
    }

    std::vector<double> quiet;
    const auto quietFrames = [&] {
        for (int i = 0; i < kQuietFrames; ++i)
        {
            const Clock::time_point start = Clock::now();
            if (frame(out) != kovra::KOVRA_OK)
                return false;
            quiet.push_back(millisecondsSince(start));
        }
        return true;
    };
    if (!quietFrames())
    {
        failed("Process", pipeline->GetLastError());
        releaseMade();
        return result;
    }

    // The other thread's work, timed frames on this one until it is done.
    std::atomic<bool> done{false};
    std::string otherError;
    std::vector<kovra::IFilterPipeline *> created;
    std::thread other([&] {
        if (name == "create-pipelines")
        {
            for (int i = 0; i < kCreatedPipelines; ++i)
            {
                kovra::IFilterPipeline *p = nullptr;
                if (m_manager.CreatePipeline(&p) != kovra::KOVRA_OK)
                {
                    otherError = std::string("CreatePipeline: ") + m_manager.GetLastError();
                    break;
                }
                created.push_back(p);
            }
        }
        else if (name == "load-lut")
        {
            int index = 0;
            const int r = pipeline->LoadLut(widen(bigCube).c_str(), &index);
            if (r != kovra::KOVRA_OK)
                otherError = std::string("LoadLut: ") + pipeline->GetLastError();
            else if (index != lut + 1)
                otherError = "LoadLut gave slot " + std::to_string(index);
        }
        else
        {
            otherError = "no case named " + name;
        }
        done = true;
    });
    std::string frameError;
    while (!done)
    {
        const Clock::time_point start = Clock::now();
        if (frame(out) != kovra::KOVRA_OK)
        {
            frameError = std::string("Process: ") + pipeline->GetLastError();
            break;
        }
        result.worstMs = std::max(result.worstMs, millisecondsSince(start));
        ++result.frames;
        if (out != expected)
            ++result.wrongFrames;
    }
    other.join();
    made.insert(made.end(), created.begin(), created.end());

    if (!otherError.empty() || !frameError.empty())
        result.error = otherError.empty() ? frameError : otherError;
    else if (!quietFrames())
        failed("Process", pipeline->GetLastError());
    result.normalMs = median(quiet);
    releaseMade();
    return result;
}
