// Run context: start values, hooks from other threads, clean-up of records.

#include "EngineTestSupport.h"
#include "TestEnv.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

class TestEngineContext : public QObject
{
    Q_OBJECT

private slots:
    void resetRestoresEveryStartValue();
    void hooksHandleNullContext();
    void hooksFromOtherThreadsDuringSetUp();
    void stopBeforeRunHasNoEffect();
    void cleanupEmptiesSyntheticRecordsOnce();
    void nullContextReturnsMinusOne();
    void onlyProgramNamePrintsUsage();
    void reportRunsKeepFileDescriptors();
};

// Fills the context with 0x5a bytes before the reset, so a field that was not reset would show up:
// an int would read 1515870810 instead of its start value.
void TestEngineContext::resetRestoresEveryStartValue()
{
    auto ctx = newContext();
    // scribble over everything first
    memset(static_cast<void *>(ctx.get()), 0x5a, sizeof(TranscodeContext));
    // Known values for the one member expected to survive the reset, as checked further down.
    ctx->current_time = {1, 2, 3};
    initTranscodeContext(ctx.get());

    QCOMPARE(ctx->vstats_file, nullptr);
    QCOMPARE(ctx->run_as_daemon, 0);
    QCOMPARE(ctx->nb_frames_dup, 0);
    QCOMPARE(ctx->dup_warning, 1000u);
    QCOMPARE(ctx->nb_frames_drop, 0);
    QCOMPARE(ctx->decode_error_stat[0], 0u);
    QCOMPARE(ctx->decode_error_stat[1], 0u);
    QCOMPARE(ctx->want_sdp, 1);
    QCOMPARE(ctx->progress_avio, nullptr);
    QCOMPARE(ctx->subtitle_out, nullptr);
    QCOMPARE(ctx->input_streams, nullptr);
    QCOMPARE(ctx->nb_input_streams, 0);
    QCOMPARE(ctx->input_files, nullptr);
    QCOMPARE(ctx->nb_input_files, 0);
    QCOMPARE(ctx->output_streams, nullptr);
    QCOMPARE(ctx->nb_output_streams, 0);
    QCOMPARE(ctx->output_files, nullptr);
    QCOMPARE(ctx->nb_output_files, 0);
    QCOMPARE(ctx->filtergraphs, nullptr);
    QCOMPARE(ctx->nb_filtergraphs, 0);
    // Atomic members are read through load() to get a plain value to compare.
    QCOMPARE(ctx->progress_seconds.load(), 0);
    QCOMPARE(ctx->received_sigterm.load(), 0);
    QCOMPARE(ctx->received_nb_signals, 0);
    QCOMPARE(ctx->transcode_init_done, 0);
    QCOMPARE(ctx->ffmpeg_exited, 0);
    QCOMPARE(ctx->main_return_code, 0);
    QCOMPARE(ctx->sws_dict, nullptr);
    QCOMPARE(ctx->swr_opts, nullptr);
    QCOMPARE(ctx->format_opts, nullptr);
    QCOMPARE(ctx->codec_opts, nullptr);
    QCOMPARE(ctx->resample_opts, nullptr);
    QCOMPARE(ctx->report_file, nullptr);
    // 48 is AV_LOG_DEBUG, so a report takes debug messages unless told otherwise.
    QCOMPARE(ctx->report_file_level, 48);
    QCOMPARE(ctx->hide_banner, 0);
    QCOMPARE(ctx->warned_cfg, 0);
    // current_time is not reset
    QCOMPARE(ctx->current_time.real_usec, int64_t(1));
    QCOMPARE(ctx->current_time.sys_usec, int64_t(3));

    // run-wide option values
    const RunOptions &o = ctx->opt;
    QCOMPARE(o.file_overwrite, 0);
    QCOMPARE(o.no_file_overwrite, 0);
    QCOMPARE(o.stdin_interaction, 1);
    QCOMPARE(o.video_sync_method, -1);
    QCOMPARE(o.audio_sync_method, 0);
    QCOMPARE(o.audio_drift_threshold, 0.1f);
    QCOMPARE(o.copy_tb, -1);
    QCOMPARE(o.dts_delta_threshold, 10.0f);
    QCOMPARE(o.dts_error_threshold, 108000.0f);
    QCOMPARE(o.print_stats, -1);
    // QCOMPARE compares floats approximately, so a fraction such as 2/3 needs no exact bit
    // pattern.
    QCOMPARE(o.max_error_rate, 2.0f / 3);
    QCOMPARE(o.find_stream_info, 1);
    QCOMPARE(o.vstats_version, 2);
    QCOMPARE(o.audio_volume, 256);
    QCOMPARE(o.vstats_filename, nullptr);
    QCOMPARE(o.sdp_filename, nullptr);
    QCOMPARE(ctx->last_report_time, int64_t(-1));
    QCOMPARE(ctx->hw_devices, nullptr);
    QCOMPARE(ctx->nb_hw_devices, 0);
    QCOMPARE(ctx->filter_hw_device, nullptr);
    for (int v : ctx->qp_histogram)
        QCOMPARE(v, 0);
}

void TestEngineContext::hooksHandleNullContext()
{
    QCOMPARE(transcodeProgressSeconds(nullptr), 0);
    transcodeRequestStop(nullptr); // must not crash
    auto ctx = newContext();
    initTranscodeContext(ctx.get());
    ctx->progress_seconds = 42;
    QCOMPARE(transcodeProgressSeconds(ctx.get()), 42);
    transcodeRequestStop(ctx.get());
    // A stop request only raises this flag; nothing is interrupted at the moment of the call.
    QCOMPARE(ctx->received_sigterm.load(), 1);
}

void TestEngineContext::hooksFromOtherThreadsDuringSetUp()
{
    // Four threads hammer the hooks while runs are set up and fail on this thread.
    LogCapture log;
    auto ctx = newContext();
    // Done before the threads start, so that their first reads find a defined progress value.
    initTranscodeContext(ctx.get());
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            while (!stop.load())
            {
                int s = transcodeProgressSeconds(ctx.get());
                // A failed check macro only returns from its own function and cannot end the test
                // from a worker thread, so abort is used instead.
                if (s < 0)
                    abort();
                // The request is harmless to the expected result, since these runs fail for lack
                // of an output before any transcoding starts.
                transcodeRequestStop(ctx.get());
                reads++;
            }
        });
    // Results are kept and checked only after the join. A failing QCOMPARE returns at once, and
    // destroying a thread that is still joinable would terminate the process.
    int results[20];
    for (int i = 0; i < 20; i++)
        results[i] = runEngine(ctx.get(), {"-f", "lavfi", "-i", "nullsrc=s=16x16:d=0.1"});
    stop = true;
    for (auto &t : threads)
        t.join();
    // Shows that the hooks really were called while the runs went on.
    QVERIFY(reads.load() > 0);
    for (int r : results)
        QCOMPARE(r, 1); // no output file
    QCOMPARE(ctx->nb_input_files, 0);
    // The mark of a finished run stays set until the next reset.
    QCOMPARE(ctx->ffmpeg_exited, 1);
}

// The run resets its context at the start, so a stop requested earlier is lost and the whole two
// seconds are encoded. Callers must request a stop after the run has begun.
void TestEngineContext::stopBeforeRunHasNoEffect()
{
    TestEnv env;
    LogCapture log;
    auto ctx = newContext();
    initTranscodeContext(ctx.get());
    transcodeRequestStop(ctx.get());
    const QString out = env.path("stop_before.mkv");
    int r = runEngine(
        ctx.get(), {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=10:d=2", "-c:v", "mpeg4", "-y", out});
    QCOMPARE(r, 0);
    // With the stop flag still set, the run would have logged this line and ended with a code
    // other than 0.
    QVERIFY(!log.contains("Exiting normally, received signal"));
    // progress keeps its last value after the run
    QVERIFY(transcodeProgressSeconds(ctx.get()) >= 1);
    // A new reset is what takes the progress back to 0, not the end of the run.
    initTranscodeContext(ctx.get());
    QCOMPARE(transcodeProgressSeconds(ctx.get()), 0);
}

// Builds records by hand, without opening a file, so that clean-up meets a stream, a queue and a
// graph that are only partly filled in. They come from the libraries' own allocators because
// clean-up frees them with the matching functions.
void TestEngineContext::cleanupEmptiesSyntheticRecordsOnce()
{
    auto ctx = newContext();
    initTranscodeContext(ctx.get());
    // one input stream, one output stream with a queued packet, a graph with a queued frame
    InputStream *ist = (InputStream *)av_mallocz(sizeof(InputStream));
    ist->decoded_frame = av_frame_alloc();
    ist->dts_buffer = (int64_t *)av_malloc(8 * sizeof(int64_t));
    av_dict_set(&ist->decoder_opts, "threads", "1", 0);
    ist->hwaccel_device = av_strdup("dev");
    // GROW_ARRAY adds one slot and raises the count, so index 0 exists from here on.
    GROW_ARRAY(ctx.get(), ctx->input_streams, ctx->nb_input_streams);
    ctx->input_streams[0] = ist;

    // The zeroed allocation matters: members not set below are null, which is how clean-up can
    // tell that there is nothing to free.
    OutputStream *ost = (OutputStream *)av_mallocz(sizeof(OutputStream));
    ost->muxing_queue = av_fifo_alloc2(8, sizeof(AVPacket *), 0);
    AVPacket *pkt = av_packet_alloc();
    av_new_packet(pkt, 100);
    // The queue stores pointers, so the address of pkt is passed. From now on the queue owns the
    // packet, and clean-up has to drain it before freeing the queue.
    av_fifo_write(ost->muxing_queue, &pkt, 1);
    ost->enc_ctx = avcodec_alloc_context3(nullptr);
    ost->forced_keyframes = av_strdup("1,2");
    av_dict_set(&ost->encoder_opts, "b", "1", 0);
    GROW_ARRAY(ctx.get(), ctx->output_streams, ctx->nb_output_streams);
    ctx->output_streams[0] = ost;

    FilterGraph *fg = (FilterGraph *)av_mallocz(sizeof(FilterGraph));
    fg->graph_desc = av_strdup("null");
    InputFilter *ifilter = (InputFilter *)av_mallocz(sizeof(InputFilter));
    ifilter->frame_queue = av_fifo_alloc2(8, sizeof(AVFrame *), AV_FIFO_FLAG_AUTO_GROW);
    AVFrame *fr = av_frame_alloc();
    // As with the packet, the frame now belongs to the queue and is not freed here.
    av_fifo_write(ifilter->frame_queue, &fr, 1);
    ifilter->name = (uint8_t *)av_strdup("in");
    GROW_ARRAY(ctx.get(), fg->inputs, fg->nb_inputs);
    fg->inputs[0] = ifilter;
    GROW_ARRAY(ctx.get(), ctx->filtergraphs, ctx->nb_filtergraphs);
    ctx->filtergraphs[0] = fg;
    // Options and names held by the context itself must be released too, not just the records.
    av_dict_set(&ctx->codec_opts, "crf", "20", 0);
    ctx->opt.vstats_filename = av_strdup("x.log");

    ffmpeg_cleanup(ctx.get(), 1);
    QCOMPARE(ctx->ffmpeg_exited, 1);
    // Clean-up has to reset counts and pointers together, since a count left above zero would lead
    // later code into freed arrays.
    QCOMPARE(ctx->nb_input_streams, 0);
    QCOMPARE(ctx->input_streams, nullptr);
    QCOMPARE(ctx->nb_output_streams, 0);
    QCOMPARE(ctx->output_streams, nullptr);
    QCOMPARE(ctx->nb_filtergraphs, 0);
    QCOMPARE(ctx->filtergraphs, nullptr);
    QCOMPARE(ctx->codec_opts, nullptr);
    QCOMPARE(ctx->opt.vstats_filename, nullptr);
    // a second call does nothing (runs exactly once)
    ffmpeg_cleanup(ctx.get(), 1);
    QCOMPARE(ctx->ffmpeg_exited, 1);
}

// The code -1 is kept apart from the 0 and 1 of ordinary runs, and no context is needed to return
// it.
void TestEngineContext::nullContextReturnsMinusOne()
{
    ArgVector v({"-version"});
    QCOMPARE(transcodeMain(v.argc(), v.argv(), nullptr), -1);
}

void TestEngineContext::onlyProgramNamePrintsUsage()
{
    LogCapture log;
    auto ctx = newContext();
    // runEngine puts "ffmpeg" first, so an empty list still gives an argc of 1.
    QCOMPARE(runEngine(ctx.get(), {}), 1);
    QVERIFY(log.containsAtLevel("Hyper fast Audio and Video encoder\n", AV_LOG_INFO));
    QVERIFY(log.contains("usage: ffmpeg [options] [[infile options] -i infile]... {[outfile "
                         "options] outfile}...\n"));
    QVERIFY(log.containsAtLevel("Use -h to get full help or, even better, run 'man ffmpeg'\n",
                                AV_LOG_WARNING));
    // The usage text is the whole answer here; the general failure line must not follow it,
    // although the code is 1.
    QVERIFY(!log.contains("Conversion failed!"));

    // Drops the usage messages, so the next check can only match the second run.
    log.clear();
    QCOMPARE(runEngine(ctx.get(), {"-f", "lavfi", "-i", "nullsrc=d=0.1"}), 1);
    QVERIFY(log.containsAtLevel("At least one output file must be specified\n", AV_LOG_FATAL));
}

void TestEngineContext::reportRunsKeepFileDescriptors()
{
    TestEnv env;
    LogCapture log;
    auto ctx = newContext();
    QDir::setCurrent(env.workDir());
    QDir().mkpath(env.workDir());
    // The folder has to exist before it can become the current one. The report's relative name is
    // resolved against it.
    QDir::setCurrent(env.workDir());
    // Fields are separated by colons. Level 32 is AV_LOG_INFO, which limits the report file and
    // not the recorder.
    env.setEnv("FFREPORT", "file=run.log:level=32");
    // one run first so that lazily opened library files are counted
    runEngine(ctx.get(), {"-f", "lavfi", "-i", "nullsrc=d=0.1"});
    const int before = openFdCount();
    for (int i = 0; i < 200; i++)
    {
        // Needed before each run, because a run that writes a report puts its own log callback in
        // place.
        log.install();
        QCOMPARE(runEngine(ctx.get(), {"-f", "lavfi", "-i", "nullsrc=d=0.1"}), 1);
    }
    // Even one descriptor lost per run would raise the count by 200.
    QCOMPARE(openFdCount(), before);
    QFile report(env.workDir() + "/run.log");
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    // The command line is written with shell quoting: the equals signs put quotes around the last
    // argument, while the others stay bare.
    QVERIFY(text.contains("Command line:\nffmpeg -f lavfi -i \"nullsrc=d=0.1\"\n"));
    QVERIFY(text.contains("At least one output file must be specified"));
    QVERIFY(!text.contains("Splitting the commandline")); // debug lines are above level 32
}

QTEST_GUILESS_MAIN(TestEngineContext)
#include "test_context.moc"
