// Engine against a minimal direct decode -> scale -> encode -> mux loop on the
// same generated 1080p 10 s clip, for libx264 ultrafast and HAP; and one HAP
// run against four parallel ones, both for the engine and for the direct loop,
// with the libraries' automatic thread counts and with a quarter of the
// processors per run. Prints the best wall time of three runs, the CPU seconds
// of that run and the machine's load average.

#include "TranscodeEngine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU seconds (user + system) of all threads of the process so far.
double cpuSeconds()
{
    struct rusage ru = {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

std::string loadAverage()
{
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

int engine(const std::vector<std::string> &a)
{
    std::vector<std::string> args = {"ffmpeg"};
    args.insert(args.end(), a.begin(), a.end());
    std::vector<char *> ptrs;
    for (auto &s : args)
        ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
    auto ctx = std::make_unique<TranscodeContext>();
    return transcodeMain(int(args.size()), ptrs.data(), ctx.get());
}

// The minimal loop: one video stream, no audio, no filters beyond the scaler.
int direct(const char *in, const char *out, const char *encoder, bool hap,
           const char *threads = "auto")
{
    AVFormatContext *ic = nullptr, *oc = nullptr;
    if (avformat_open_input(&ic, in, nullptr, nullptr) < 0 ||
        avformat_find_stream_info(ic, nullptr) < 0)
        return 1;
    int vi = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream *ist = ic->streams[vi];
    const AVCodec *dec = avcodec_find_decoder(ist->codecpar->codec_id);
    AVCodecContext *dc = avcodec_alloc_context3(dec);
    avcodec_parameters_to_context(dc, ist->codecpar);
    av_opt_set(dc, "threads", threads, 0);
    avcodec_open2(dc, dec, nullptr);

    const AVCodec *enc = avcodec_find_encoder_by_name(encoder);
    AVCodecContext *ec = avcodec_alloc_context3(enc);
    ec->width = dc->width;
    ec->height = dc->height;
    ec->pix_fmt = enc->pix_fmts[0];
    ec->time_base = av_inv_q(ist->avg_frame_rate);
    ec->framerate = ist->avg_frame_rate;
    AVDictionary *eo = nullptr;
    av_dict_set(&eo, "threads", threads, 0);
    if (hap)
    {
        av_dict_set(&eo, "format", "hap", 0);
        av_dict_set(&eo, "chunks", "8", 0);
    }
    else
    {
        av_dict_set(&eo, "preset", "ultrafast", 0);
    }
    avformat_alloc_output_context2(&oc, nullptr, nullptr, out);
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        ec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ec, enc, &eo) < 0)
        return 1;
    av_dict_free(&eo);
    AVStream *ost = avformat_new_stream(oc, nullptr);
    avcodec_parameters_from_context(ost->codecpar, ec);
    ost->time_base = ec->time_base;
    avio_open(&oc->pb, out, AVIO_FLAG_WRITE);
    if (avformat_write_header(oc, nullptr) < 0)
        return 1;

    SwsContext *sws = sws_getContext(dc->width, dc->height, dc->pix_fmt, ec->width, ec->height,
                                     ec->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVPacket *pkt = av_packet_alloc(), *opkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc(), *sframe = av_frame_alloc();
    sframe->format = ec->pix_fmt;
    sframe->width = ec->width;
    sframe->height = ec->height;
    av_frame_get_buffer(sframe, 0);
    int64_t n = 0;
    auto drain = [&](AVFrame *f) {
        avcodec_send_frame(ec, f);
        while (avcodec_receive_packet(ec, opkt) == 0)
        {
            av_packet_rescale_ts(opkt, ec->time_base, ost->time_base);
            opkt->stream_index = 0;
            av_interleaved_write_frame(oc, opkt);
        }
    };
    auto decoded = [&]() {
        while (avcodec_receive_frame(dc, frame) == 0)
        {
            av_frame_make_writable(sframe);
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, sframe->data,
                      sframe->linesize);
            sframe->pts = n++;
            drain(sframe);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(ic, pkt) >= 0)
    {
        if (pkt->stream_index == vi)
        {
            avcodec_send_packet(dc, pkt);
            decoded();
        }
        av_packet_unref(pkt);
    }
    avcodec_send_packet(dc, nullptr);
    decoded();
    drain(nullptr);
    av_write_trailer(oc);
    avio_closep(&oc->pb);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_frame_free(&sframe);
    av_packet_free(&pkt);
    av_packet_free(&opkt);
    avcodec_free_context(&dc);
    avcodec_free_context(&ec);
    avformat_free_context(oc);
    avformat_close_input(&ic);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const std::string clip = dir + "/bench_1080p_10s.mkv";
    av_log_set_level(AV_LOG_ERROR);
    if (engine({"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=10", "-c:v",
                "mpeg4", "-q:v", "3", "-y", clip}) != 0)
    {
        fprintf(stderr, "could not write the clip\n");
        return 1;
    }
    struct Case
    {
        const char *name, *encoder, *suffix;
        bool hap;
    } cases[] = {{"libx264 ultrafast", "libx264", "mp4", false}, {"hap", "hap", "mov", true}};
    printf("load average at start: %s (%ld processors)\n", loadAverage().c_str(),
           sysconf(_SC_NPROCESSORS_ONLN));
    // Wall time of the best of three runs, with the CPU seconds of that run.
    struct Timing
    {
        double wall = 1e9, cpu = 0;
        void add(double w, double c)
        {
            if (w < wall)
            {
                wall = w;
                cpu = c;
            }
        }
    };
    for (const Case &c : cases)
    {
        Timing eng, dir_;
        for (int rep = 0; rep < 3; rep++)
        {
            std::string out = dir + "/bench_engine." + c.suffix;
            double t0 = now(), c0 = cpuSeconds();
            std::vector<std::string> a = {"-v", "error", "-nostats", "-i", clip, "-c:v", c.encoder};
            if (c.hap)
                a.insert(a.end(), {"-format", "hap", "-chunks", "8"});
            else
                a.insert(a.end(), {"-preset", "ultrafast"});
            a.insert(a.end(), {"-pix_fmt", c.hap ? "rgba" : "yuv420p", "-y", out});
            if (engine(a) != 0)
                return 1;
            eng.add(now() - t0, cpuSeconds() - c0);
            out = dir + "/bench_direct." + c.suffix;
            t0 = now();
            c0 = cpuSeconds();
            if (direct(clip.c_str(), out.c_str(), c.encoder, c.hap) != 0)
                return 1;
            dir_.add(now() - t0, cpuSeconds() - c0);
        }
        printf("%-18s engine %.3f s (cpu %.2f s)  direct loop %.3f s (cpu %.2f s)  overhead %+.1f "
               "%%\n",
               c.name, eng.wall, eng.cpu, dir_.wall, dir_.cpu,
               100.0 * (eng.wall - dir_.wall) / dir_.wall);
    }

    // One HAP run against four at once on four threads, each with its own
    // context. Prints the best of three and the exit codes of the last set.
    auto oneAgainstFour = [&](const char *label, const std::function<int(int)> &run) {
        Timing one, four;
        int codes[4] = {};
        for (int rep = 0; rep < 3; rep++)
        {
            double t0 = now(), c0 = cpuSeconds();
            codes[0] = run(0);
            one.add(now() - t0, cpuSeconds() - c0);
            if (codes[0] != 0)
                return false;
            t0 = now();
            c0 = cpuSeconds();
            std::vector<std::thread> th;
            for (int i = 0; i < 4; i++)
                th.emplace_back([&, i] { codes[i] = run(i); });
            for (auto &t : th)
                t.join();
            four.add(now() - t0, cpuSeconds() - c0);
        }
        printf("%s: one run %.3f s (cpu %.2f s), four parallel runs %.3f s (cpu %.2f s, %.2fx of "
               "one), codes %d %d %d %d\n",
               label, one.wall, one.cpu, four.wall, four.cpu, four.wall / one.wall, codes[0],
               codes[1], codes[2], codes[3]);
        return codes[0] == 0 && codes[1] == 0 && codes[2] == 0 && codes[3] == 0;
    };
    auto hapRun = [&](int i, const std::string &threads) {
        std::vector<std::string> a = {"-v",  "error",   "-nostats", "-threads", threads,
                                      "-i",  clip,      "-c:v",     "hap",      "-format",
                                      "hap", "-chunks", "8",        "-threads", threads};
        if (threads != "auto")
            a.insert(a.end(), {"-filter_threads", threads});
        a.insert(a.end(), {"-y", dir + "/bench_par" + std::to_string(i) + ".mov"});
        return engine(a);
    };
    auto directRun = [&](int i, const std::string &threads) {
        return direct(clip.c_str(), (dir + "/bench_dpar" + std::to_string(i) + ".mov").c_str(),
                      "hap", true, threads.c_str());
    };

    // With the libraries' automatic thread counts every run may take every
    // processor, so four runs share what one alone already uses; the direct
    // loop shows what the libraries themselves give then. With a quarter of
    // the processors per run, as when four runs share the machine, it shows
    // whether runs slow each other down beyond that.
    const std::string quarter = std::to_string(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN) / 4));
    bool ok = true;
    for (const std::string &threads : {std::string("auto"), quarter})
    {
        const std::string how =
            threads == "auto" ? "automatic threads" : threads + " threads per run";
        ok &= oneAgainstFour(("hap, " + how).c_str(), [&](int i) { return hapRun(i, threads); });
        ok &= oneAgainstFour(("hap direct loop, " + how).c_str(),
                             [&](int i) { return directRun(i, threads); });
    }
    if (!ok)
        return 1;
    printf("load average at end: %s\n", loadAverage().c_str());
    return 0;
}
