// A host of the plug-in, built only against its public header: loads the
// library, obtains the manager through its one export, runs two pipelines and
// saves the input and outputs as PNG.
//
// kovra_host <libkovra.so> <output folder> <cube file> [--size=WxH] [name=value]...
// kovra_host <libkovra.so> --process <width> <height> <stride>
//   hands that picture to a pipeline and to its blur filter alone, prints each
//   result with its message, then checks that a small picture still goes through.
// kovra_host <libkovra.so> --frame-waits <folder> <case> <width> <height>
//   times frames on one pipeline while another thread works beside it (see
//   FrameWaits) and prints the "frame-wait ..." line and the frame counts.
#include "kovra/KovraApi.h"

#include "FrameWaits.h"
#include "KovraTestSupport.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

int fail(const char *what, const char *detail = "")
{
    std::fprintf(stderr, "kovra_host: %s %s\n", what, detail);
    return 1;
}

bool savePng(const std::string &path, const std::vector<uint8_t> &rgba, int w, int h)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), w * 4, nullptr) != 0;
}

std::vector<uint8_t> picture(int w, int h)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint8_t *px = &p[(size_t(y) * w + x) * 4];
            px[0] = uint8_t(x * 255 / (w - 1));
            px[1] = uint8_t(y * 255 / (h - 1));
            px[2] = uint8_t(((x / 6) + (y / 6)) % 2 ? 200 : 40);
            px[3] = uint8_t(128 + (x + y) % 128);
        }
    }
    return p;
}

std::wstring widen(const std::string &utf8)
{
    std::wstring out;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += wchar_t(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

PFN_CoPipelineManager loadEntry(const char *path, void **library)
{
    keepVulkanDriverLoaded();
    *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!*library)
        return nullptr;
    return reinterpret_cast<PFN_CoPipelineManager>(dlsym(*library, "CoPipelineManager"));
}

int processOne(const char *path, int width, int height, int stride)
{
    void *library = nullptr;
    PFN_CoPipelineManager entry = loadEntry(path, &library);
    if (!entry)
        return fail("no CoPipelineManager in", path);
    kovra::IPipelineManager *manager = nullptr;
    kovra::IFilterPipeline *pipeline = nullptr;
    if (entry(&manager) != kovra::KOVRA_OK || manager->CreatePipeline(&pipeline) != kovra::KOVRA_OK)
        return fail("no pipeline:", manager ? manager->GetLastError() : "");
    pipeline->SetParameter("blur_strength", 30.f);
    kovra::IFilter *blur = pipeline->FindFilter("blur");

    // Room for what the picture claims, up to 1 MB: a refused picture is never read.
    const long long claimed = (long long)stride * height;
    std::vector<uint8_t> src(size_t(claimed > 16 && claimed < (1 << 20) ? claimed : 1 << 20), 7);
    std::vector<uint8_t> dst(src.size());
    int r = pipeline->Process(src.data(), stride, width, height, dst.data(), stride);
    std::printf("pipeline: %d %s\n", r, r < 0 ? pipeline->GetLastError() : "");
    r = blur->Process(src.data(), stride, width, height, dst.data(), stride);
    std::printf("filter: %d %s\n", r, r < 0 ? blur->GetLastError() : "");

    r = pipeline->Process(src.data(), 8, 2, 2, dst.data(), 8);
    std::printf("2 x 2 after: %d %s\n", r, r < 0 ? pipeline->GetLastError() : "");
    manager->Release();
    dlclose(library);
    return 0;
}

int frameWaits(const char *path, const char *folder, const char *name, int width, int height)
{
    void *library = nullptr;
    PFN_CoPipelineManager entry = loadEntry(path, &library);
    if (!entry)
        return fail("no CoPipelineManager in", path);
    kovra::IPipelineManager *manager = nullptr;
    if (entry(&manager) != kovra::KOVRA_OK || !manager)
        return fail("CoPipelineManager failed");
    const FrameWaits::Result r = FrameWaits(*manager, width, height, folder).run(name);
    const int left = manager->GetPipelineCount();
    manager->Release();
    dlclose(library);
    if (!r.error.empty())
        return fail(name, r.error.c_str());
    std::printf("%s\nframes beside it %d, wrong %d, pipelines left %d\n", r.line().c_str(),
                r.frames, r.wrongFrames, left);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[2], "--process") == 0)
        return processOne(argv[1], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc == 7 && std::strcmp(argv[2], "--frame-waits") == 0)
        return frameWaits(argv[1], argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]));
    if (argc < 4)
        return fail("usage: kovra_host <libkovra.so> <output folder> <cube file> [--size=WxH] "
                    "[name=value]...");
    const std::string folder = argv[2];
    std::map<std::string, float> values;
    int targetW = 0, targetH = 0;
    for (int i = 4; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind("--size=", 0) == 0)
        {
            if (std::sscanf(arg.c_str() + 7, "%dx%d", &targetW, &targetH) != 2)
                return fail("bad size", arg.c_str());
            continue;
        }
        const size_t eq = arg.find('=');
        if (eq == std::string::npos)
            return fail("bad argument", arg.c_str());
        values[arg.substr(0, eq)] = std::strtof(arg.c_str() + eq + 1, nullptr);
    }

    void *library = nullptr;
    PFN_CoPipelineManager entry = loadEntry(argv[1], &library);
    if (!entry)
        return fail("no CoPipelineManager in", argv[1]);

    kovra::IPipelineManager *manager = nullptr;
    if (entry(&manager) != kovra::KOVRA_OK || !manager)
        return fail("CoPipelineManager failed");

    kovra::IFilterPipeline *graded = nullptr;
    kovra::IFilterPipeline *plain = nullptr;
    if (manager->CreatePipeline(&graded) != kovra::KOVRA_OK ||
        manager->CreatePipeline(&plain) != kovra::KOVRA_OK)
        return fail("CreatePipeline failed:", manager->GetLastError());
    std::printf("device: %s, pipelines: %d\n", manager->GetDeviceName(),
                manager->GetPipelineCount());

    int lutIndex = 0;
    if (graded->LoadLut(widen(argv[3]).c_str(), &lutIndex) != kovra::KOVRA_OK)
        return fail("LoadLut failed:", graded->GetLastError());
    values.emplace("lut_index", float(lutIndex));

    // All nine parameters by name: the graded pipeline takes the given values,
    // the plain one its catalogue defaults.
    for (int i = 0; i < manager->GetParameterCount(); ++i)
    {
        const char *name = manager->GetParameterName(i);
        kovra::IFilterParameter *p = plain->FindParameter(name);
        if (!p)
            return fail("no parameter", name);
        const auto it = values.find(name);
        const float value = it == values.end() ? p->GetDefault() : it->second;
        if (graded->SetParameter(name, value) < 0 || plain->SetParameter(name, p->GetDefault()) < 0)
            return fail("SetParameter failed:", name);
        std::printf("%s = %g\n", name, value);
    }
    if (targetW && graded->SetOutputSize(targetW, targetH, 0xFF204060u) != kovra::KOVRA_OK)
        return fail("SetOutputSize failed:", graded->GetLastError());

    const int w = 48, h = 27;
    const std::vector<uint8_t> input = picture(w, h);
    int outW = 0, outH = 0;
    graded->GetOutputSize(w, h, &outW, &outH);
    std::vector<uint8_t> gradedOut(size_t(outW) * outH * 4);
    std::vector<uint8_t> plainOut(input.size());
    if (graded->Process(input.data(), w * 4, w, h, gradedOut.data(), outW * 4) != kovra::KOVRA_OK)
        return fail("Process failed:", graded->GetLastError());
    if (plain->Process(input.data(), w * 4, w, h, plainOut.data(), w * 4) != kovra::KOVRA_OK)
        return fail("Process failed:", plain->GetLastError());

    if (!savePng(folder + "/input.png", input, w, h) ||
        !savePng(folder + "/graded.png", gradedOut, outW, outH) ||
        !savePng(folder + "/plain.png", plainOut, w, h))
        return fail("cannot write the PNG files in", folder.c_str());

    if (manager->ReleasePipeline(graded) != kovra::KOVRA_OK ||
        manager->ReleasePipeline(plain) != kovra::KOVRA_OK)
        return fail("ReleasePipeline failed");
    if (manager->Release() != kovra::KOVRA_OK)
        return fail("Release failed");
    if (dlclose(library) != 0)
        return fail("dlclose failed", dlerror());
    std::printf("done\n");
    return 0;
}
