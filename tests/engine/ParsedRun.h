#pragma once

// Parses and opens an argument vector on a fresh context without running the
// loop, so that tests can look at the records; releases everything at the end.

#include "EngineTestSupport.h"

struct ParsedRun
{
    std::unique_ptr<TranscodeContext> ctx = newContext();
    ArgVector args;
    int ret = 0;
    int exitCode = -1000; // code of an early end, -1000 when none

    explicit ParsedRun(const QStringList &a)
        : args(a)
    {
        initTranscodeContext(ctx.get());
        avdevice_register_all();
        avformat_network_init();
        try {
            ret = ffmpeg_parse_options(ctx.get(), args.argc(), args.argv());
        } catch (const EngineExit &e) {
            exitCode = e.code;
        }
    }
    ~ParsedRun() { ffmpeg_cleanup(ctx.get(), 0); }
    bool ok() const { return ret == 0 && exitCode == -1000; }

    // Configures the simple graph of output stream n from its input stream's parameters and
    // returns "instance(filter)" entries in graph order.
    QStringList configureSimpleGraph(int n, int *result = nullptr)
    {
        OutputStream *ost = ctx->output_streams[n];
        FilterGraph *fg = ost->filter->graph;
        for (int i = 0; i < fg->nb_inputs; i++) {
            InputFilter *f = fg->inputs[i];
            AVCodecParameters *par = f->ist->st->codecpar;
            f->format = par->format;
            f->width = par->width;
            f->height = par->height;
            f->sample_rate = par->sample_rate;
            av_channel_layout_copy(&f->ch_layout, &par->ch_layout);
        }
        int r = configure_filtergraph(ctx.get(), fg);
        if (result)
            *result = r;
        QStringList out;
        if (r < 0)
            return out;
        for (unsigned i = 0; i < fg->graph->nb_filters; i++)
            out << QString("%1(%2)").arg(fg->graph->filters[i]->name, fg->graph->filters[i]->filter->name);
        return out;
    }
};
