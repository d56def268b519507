// The engine entry: one whole run per call.

#include "EngineInternal.h"

#include <cstdio>

// Runs one complete transcode from an argument list to an exit code. transcodeMain resets the
// context, then run_main reads the options, opens the files, transcodes and finishes through
// end_run, which does not return but unwinds with an EngineExit that transcodeMain catches and
// turns into its return value. Both work on the same TranscodeContext, and option parsing has to
// come before the checks on it, because parsing fills the file arrays they read.
[[noreturn]] static void run_main(TranscodeContext *ctx, int argc, char **argv)
{
    int ret;
    BenchmarkTimeStamps ti;

    // the current folder is not searched for libraries on Linux; nothing to change here
    setvbuf(stderr, nullptr, _IONBF, 0);
    av_log_set_flags(AV_LOG_SKIP_REPEATED);
    parse_loglevel(ctx, argc, argv, engine_options);

    // Recognised only as the first argument. Moving argv on by one makes "-d" the new argv[0], so
    // the option parser does not meet it.
    if (argc > 1 && !strcmp(argv[1], "-d"))
    {
        ctx->run_as_daemon = 1;
        av_log_set_callback(log_callback_null);
        argc--;
        argv++;
    }

    avdevice_register_all();
    avformat_network_init();

    show_banner(ctx, argc, argv, engine_options);

    // parse options and open all input/output files
    ret = ffmpeg_parse_options(ctx, argc, argv);
    if (ret < 0)
        end_run(ctx, 1);

    if (ctx->nb_output_files <= 0 && ctx->nb_input_files == 0)
    {
        show_usage();
        av_log(nullptr, AV_LOG_WARNING, "Use -h to get full help or, even better, run 'man %s'\n",
               "ffmpeg");
        end_run(ctx, 1);
    }

    // file converter / grab
    if (ctx->nb_output_files <= 0)
    {
        av_log(nullptr, AV_LOG_FATAL, "At least one output file must be specified\n");
        end_run(ctx, 1);
    }

    for (int i = 0; i < ctx->nb_output_files; i++)
    {
        if (strcmp(ctx->output_files[i]->ctx->oformat->name, "rtp"))
            ctx->want_sdp = 0;
    }

    ctx->current_time = ti = get_benchmark_time_stamps();
    if (run_transcode(ctx) < 0)
        end_run(ctx, 1);
    if (ctx->opt.do_benchmark)
    {
        int64_t utime, stime, rtime;
        ctx->current_time = get_benchmark_time_stamps();
        utime = ctx->current_time.user_usec - ti.user_usec;
        stime = ctx->current_time.sys_usec - ti.sys_usec;
        rtime = ctx->current_time.real_usec - ti.real_usec;
        av_log(nullptr, AV_LOG_INFO, "bench: utime=%0.3fs stime=%0.3fs rtime=%0.3fs\n",
               utime / 1000000.0, stime / 1000000.0, rtime / 1000000.0);
    }
    av_log(nullptr, AV_LOG_DEBUG,
           "%" PRIu64 " frames successfully decoded, %" PRIu64 " decoding errors\n",
           ctx->decode_error_stat[0], ctx->decode_error_stat[1]);
    // With 90 decoded frames, 10 errors and a limit of 0.05, 100 * 0.05 = 5 is below 10 and the
    // run ends with 69.
    if ((ctx->decode_error_stat[0] + ctx->decode_error_stat[1]) * ctx->opt.max_error_rate <
        ctx->decode_error_stat[1])
        end_run(ctx, 69);

    end_run(ctx,
            ctx->received_sigterm.load(std::memory_order_relaxed) ? 255 : ctx->main_return_code);
}

int transcodeMain(int argc, char **argv, TranscodeContext *ctx)
{
    // Without a context nothing is started, so there is nothing to clean up either.
    if (!ctx)
        return -1;
    initTranscodeContext(ctx);
    engine_run_started();
    int code;
    try
    {
        run_main(ctx, argc, argv);
        code = ctx->main_return_code;
    }
    catch (const EngineExit &e)
    {
        code = e.code;
    }
    // clean-up already ran inside end_run; this only covers an unwinding without it
    ffmpeg_cleanup(ctx, code);
    close_report(ctx);
    engine_run_ended();
    return code;
}
