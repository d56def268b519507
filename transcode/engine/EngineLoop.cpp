// The transcode loop: output choice, input reading with time-stamp repair,
// keyboard and stop checks, and finishing of the outputs.

#include "EngineInternal.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

// Drives a transcode run from a single loop: each pass picks the output stream that is furthest
// behind, asks its filter graph for a frame, and reads one packet from an input file when the
// graph or a copied stream needs more data. Packets have their time stamps repaired before they go
// to the decoders, and finished frames are then collected from the filters. Input files that have
// nothing ready set an eagain flag and the affected outputs an unavailable flag; these shared
// flags tell a temporary stall from the real end. After the loop, decoders are drained first, then
// encoders, then trailers are written.
static int need_output(TranscodeContext *ctx)
{
    for (int i = 0; i < ctx->nb_output_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[i];
        OutputFile *of = ctx->output_files[ost->file_index];
        AVFormatContext *os = of->ctx;

        // The size limit is compared with the current write position, so it takes effect after the
        // limit has been reached. A muxer without an I/O context has no position and skips this
        // test.
        if (ost->finished || (os->pb && (uint64_t)avio_tell(os->pb) >= of->limit_filesize))
            continue;
        // One stream reaching its frame limit ends the whole file: ost_index is the file's first
        // entry in the global stream array, so the loop closes its sibling streams too.
        if (ost->frame_number >= ost->max_frames)
        {
            for (int j = 0; j < (int)of->ctx->nb_streams; j++)
                close_output_stream(ctx, ctx->output_streams[of->ost_index + j]);
            continue;
        }
        return 1;
    }
    return 0;
}

// Select the output stream to process: the one with the smallest time.
static OutputStream *choose_output(TranscodeContext *ctx)
{
    // Starts at the largest value so that a stream with any real time beats it. The strict
    // comparison below means that on a tie the stream with the lower index is kept.
    int64_t opts_min = INT64_MAX;
    OutputStream *ost_min = nullptr;

    for (int i = 0; i < ctx->nb_output_streams; i++)
    {
        // Times are brought to microseconds so streams with different time bases can be compared:
        // a last dts of 90000 in 1/90000 becomes 1000000. A stream that has written nothing counts
        // as INT64_MIN and so goes first.
        OutputStream *ost = ctx->output_streams[i];
        // the muxer's own current time is internal in 5.1: the last written time stands in
        int64_t opts = ost->last_mux_dts == AV_NOPTS_VALUE
                           ? INT64_MIN
                           : av_rescale_q(ost->last_mux_dts, ost->st->time_base, AV_TIME_BASE_Q);
        if (ost->last_mux_dts == AV_NOPTS_VALUE)
            av_log(nullptr, AV_LOG_DEBUG,
                   "cur_dts is invalid st:%d (%d) [init:%d i_done:%d finish:%d] (this is harmless "
                   "if it occurs once at the start per stream)\n",
                   ost->st->index, ost->st->id, ost->initialized, ost->inputs_done, ost->finished);

        // A stream still waiting to be set up is returned at once, ahead of the time comparison,
        // until inputs_done says that its inputs have nothing more to give.
        if (!ost->initialized && !ost->inputs_done)
            return ost;

        // The minimum is updated even when the stream is unavailable, and the result then becomes
        // null. With stream A stalled at 1 s and B ready at 2 s, null is returned, so B does not
        // run ahead of A; the caller waits and tries again.
        if (!ost->finished && opts < opts_min)
        {
            opts_min = opts;
            ost_min = ost->unavailable ? nullptr : ost;
        }
    }
    return ost_min;
}

// Clears the stall marks on both sides, inputs and outputs together. It runs when a packet has
// been read and after the short sleep in transcode_step, so that stalled streams can be chosen
// again.
static void reset_eagain(TranscodeContext *ctx)
{
    for (int i = 0; i < ctx->nb_input_files; i++)
        ctx->input_files[i]->eagain = 0;
    for (int i = 0; i < ctx->nb_output_streams; i++)
        ctx->output_streams[i]->unavailable = 0;
}

// Tells the two meanings of a null from choose_output apart: with an unavailable output the step
// must wait, without one there is nothing left to do.
static int got_eagain(TranscodeContext *ctx)
{
    for (int i = 0; i < ctx->nb_output_streams; i++)
        if (ctx->output_streams[i]->unavailable)
            return 1;
    return 0;
}

// Returns a negative code when the run should stop and 0 otherwise. Commands that need a typed
// line are read right here, so transcoding stands still until the line is complete.
static int check_keyboard_interaction(TranscodeContext *ctx, int64_t cur_time)
{
    int i, ret, key;
    if (ctx->received_nb_signals)
        return AVERROR_EXIT;
    // read_key() returns 0 on EOF
    if (cur_time - ctx->last_key_check_time >= 100000 && !ctx->run_as_daemon)
    {
        // The terminal is polled at most once per 100000 microseconds, a tenth of a second,
        // because the main loop comes through here on every pass.
        key = read_key(ctx);
        ctx->last_key_check_time = cur_time;
    }
    else
    {
        // Matches none of the key tests below, so a pass without a poll does nothing.
        key = -1;
    }
    if (key == 'q')
    {
        av_log(nullptr, AV_LOG_INFO, "\n\n[q] command received. Exiting.\n\n");
        return AVERROR_EXIT;
    }
    // Log levels lie 8 apart, so a step of 10 moves at least one level: from info (32) to 42,
    // which includes verbose (40), then to 52, which includes debug (48).
    if (key == '+')
        av_log_set_level(av_log_get_level() + 10);
    if (key == '-')
        av_log_set_level(av_log_get_level() - 10);
    if (key == 's')
        ctx->opt.qp_hist ^= 1;
    if (key == 'h')
    {
        // Cycles through three states: no dump, packet headers, headers with payload, and back to
        // none. Hex dump is turned on just when packet dump already is, since process_input looks
        // at it inside the packet dump.
        if (ctx->opt.do_hex_dump)
        {
            ctx->opt.do_hex_dump = ctx->opt.do_pkt_dump = 0;
        }
        else if (ctx->opt.do_pkt_dump)
        {
            ctx->opt.do_hex_dump = 1;
        }
        else
        {
            ctx->opt.do_pkt_dump = 1;
        }
        av_log_set_level(AV_LOG_DEBUG);
    }
    if (key == 'c' || key == 'C')
    {
        // The field widths in the sscanf below are each one less than these sizes, leaving room
        // for the terminator. arg starts empty because the argument is optional and may not be
        // filled in.
        char buf[4096], target[64], command[256], arg[256] = {0};
        double time;
        int k, n = 0;
        fprintf(stderr, "\nEnter command: <target>|all <time>|-1 <command>[ <argument>]\n");
        i = 0;
        // A negative key means nothing is waiting, so the loop sleeps 10 ms before asking again.
        // The limit on i keeps one byte free for the terminator.
        while ((k = read_key(ctx)) != '\n' && k != '\r' && i < (int)sizeof(buf) - 1)
            if (k > 0)
                buf[i++] = k;
            else if (k < 0)
                usleep(10000);
        buf[i] = 0;
        // Three fields are enough, the argument may be absent. For example "all -1 volume 0.5"
        // gives target all, time -1, command volume, argument 0.5 and n = 4.
        if (k > 0 &&
            (n = sscanf(buf, "%63[^ ] %lf %255[^ ] %255[^\n]", target, &time, command, arg)) >= 3)
        {
            av_log(nullptr, AV_LOG_DEBUG, "Processing command target:%s time:%f command:%s arg:%s",
                   target, time, command, arg);
            for (i = 0; i < ctx->nb_filtergraphs; i++)
            {
                FilterGraph *fg = ctx->filtergraphs[i];
                if (fg->graph)
                {
                    // A negative time sends the command at once, while zero or more queues it for
                    // that time. The reply is written over buf, which is fine because the parsed
                    // fields were already copied out of it.
                    if (time < 0)
                    {
                        ret = avfilter_graph_send_command(fg->graph, target, command, arg, buf,
                                                          sizeof(buf),
                                                          key == 'c' ? AVFILTER_CMD_FLAG_ONE : 0);
                        fprintf(stderr, "Command reply for stream %d: ret:%d res:\n%s", i, ret,
                                buf);
                    }
                    else if (key == 'c')
                    {
                        fprintf(stderr, "Queuing commands only on filters supporting the specific "
                                        "command is unsupported\n");
                        ret = AVERROR_PATCHWELCOME;
                    }
                    else
                    {
                        ret =
                            avfilter_graph_queue_command(fg->graph, target, command, arg, 0, time);
                        if (ret < 0)
                        {
                            VT_ERRBUF;
                            fprintf(stderr, "Queuing command failed with error %s\n",
                                    av_err2str(ret));
                        }
                    }
                }
            }
        }
        else
        {
            av_log(
                nullptr, AV_LOG_ERROR,
                "Parse error, at least 3 arguments were expected, only %d given in string '%s'\n",
                n, buf);
        }
    }
    if (key == 'd' || key == 'D')
    {
        int debug = 0;
        if (key == 'D')
        {
            // Moves on to the next debug bit, taking the first input stream as the reference: 0
            // becomes 1, then 2, 4 and so on. The loop below doubles once more past the
            // coefficient bit, so 32 shifts to 64 and ends at 128.
            debug = ctx->input_streams[0]->dec_ctx->debug << 1;
            if (!debug)
                debug = 1;
            while (debug & FF_DEBUG_DCT_COEFF) // unsupported, would just crash
                debug += debug;
        }
        else
        {
            char buf[32];
            int k = 0;
            i = 0;
            while ((k = read_key(ctx)) != '\n' && k != '\r' && i < (int)sizeof(buf) - 1)
                if (k > 0)
                    buf[i++] = k;
                else if (k < 0)
                    usleep(10000);
            buf[i] = 0;
            // When parsing fails debug keeps its initial 0, and the loops below still apply that
            // value to the decoders and encoders.
            if (k <= 0 || sscanf(buf, "%d", &debug) != 1)
                fprintf(stderr, "error parsing debug value\n");
        }
        for (i = 0; i < ctx->nb_input_streams; i++)
            ctx->input_streams[i]->dec_ctx->debug = debug;
        for (i = 0; i < ctx->nb_output_streams; i++)
            ctx->output_streams[i]->enc_ctx->debug = debug;
        if (debug)
            av_log_set_level(AV_LOG_DEBUG);
        fprintf(stderr, "debug=%d\n", debug);
    }
    if (key == '?')
    {
        fprintf(stderr, "key    function\n"
                        "?      show this help\n"
                        "+      increase verbosity\n"
                        "-      decrease verbosity\n"
                        "c      Send command to first matching filter supporting it\n"
                        "C      Send/Queue command to all matching filters\n"
                        "D      cycle through available debug modes\n"
                        "h      dump packets/hex press to cycle through the 3 states\n"
                        "q      quit\n"
                        "s      Show QP histogram\n");
    }
    return 0;
}

// Reads the next packet, or returns EAGAIN without reading when the file is being paced to real
// time.
static int get_input_packet(TranscodeContext *ctx, InputFile *f, AVPacket *pkt)
{
    if (f->rate_emu)
    {
        for (int i = 0; i < f->nb_streams; i++)
        {
            InputStream *ist = ctx->input_streams[f->ist_index + i];
            // Compares each stream's position with the wall-clock time since it started, both in
            // microseconds. At dts 5000000 after 4200000 elapsed the stream is 0.8 s ahead, and
            // one such stream holds back the whole file because packets come from the file in a
            // single sequence.
            int64_t pts = av_rescale(ist->dts, 1000000, AV_TIME_BASE);
            int64_t now = av_gettime_relative() - ist->start;
            if (pts > now)
                return AVERROR(EAGAIN);
        }
    }
    return av_read_frame(f->ctx, pkt);
}

// Keeps the longer of two durations that may be in different time bases. The value goes into
// *duration and its time base is the return value, so the caller must store both together. A zero
// *duration means none is held yet. For example, 3000 in 1/1000 (3 s) is kept against 180000 in
// 1/90000 (2 s), and 1/1000 is returned.
static AVRational duration_max(int64_t tmp, int64_t *duration, AVRational tmp_time_base,
                               AVRational time_base)
{
    if (!*duration)
    {
        *duration = tmp;
        return tmp_time_base;
    }
    if (av_compare_ts(*duration, time_base, tmp, tmp_time_base) < 0)
    {
        *duration = tmp;
        return tmp_time_base;
    }
    return time_base;
}

// Rewinds a looped input and works out how far the next pass must be shifted. The result in
// ifile->duration and ifile->time_base is added to the packet times by process_input.
static int seek_to_start(TranscodeContext *ctx, InputFile *ifile, AVFormatContext *is)
{
    InputStream *ist;
    AVCodecContext *avctx;
    int i, ret, has_audio = 0;
    int64_t duration = 0;

    // With stream index -1 the target is in AV_TIME_BASE units, the unit of start_time. A failed
    // seek returns before the duration or the loop count is touched.
    ret = av_seek_frame(is, -1, is->start_time, 0);
    if (ret < 0)
        return ret;

    for (i = 0; i < ifile->nb_streams; i++)
    {
        ist = ctx->input_streams[ifile->ist_index + i];
        avctx = ist->dec_ctx;
        // duration is the length of the last frame in a stream; when audio is present we don't
        // care about last video frame length because it's not defined exactly
        if (avctx->codec_type == AVMEDIA_TYPE_AUDIO && ist->nb_samples)
            has_audio = 1;
    }

    for (i = 0; i < ifile->nb_streams; i++)
    {
        ist = ctx->input_streams[ifile->ist_index + i];
        avctx = ist->dec_ctx;
        // Once some audio stream has samples, the streams without them are left out of the
        // measurement altogether, video included.
        if (has_audio)
        {
            if (avctx->codec_type == AVMEDIA_TYPE_AUDIO && ist->nb_samples)
            {
                AVRational sample_rate = {1, avctx->sample_rate};
                // Turns the sample count into stream ticks: 1024 samples at 48000 Hz in a 1/90000
                // time base give 1920.
                duration = av_rescale_q(ist->nb_samples, sample_rate, ist->st->time_base);
            }
            else
            {
                continue;
            }
        }
        else
        {
            // Without audio the last frame is taken to last one frame period, from the set frame
            // rate first and the container's average second. At 25 fps in 1/90000 that is 3600
            // ticks; with neither rate known it is a single tick.
            if (ist->framerate.num)
            {
                duration = av_rescale_q(1, av_inv_q(ist->framerate), ist->st->time_base);
            }
            else if (ist->st->avg_frame_rate.num)
            {
                duration = av_rescale_q(1, av_inv_q(ist->st->avg_frame_rate), ist->st->time_base);
            }
            else
            {
                duration = 1;
            }
        }
        if (!ifile->duration)
            ifile->time_base = ist->st->time_base;
        // the total duration of the stream, max_pts - min_pts is the duration of the stream
        // without the last frame
        if (ist->max_pts > ist->min_pts &&
            ist->max_pts - (uint64_t)ist->min_pts < INT64_MAX - duration)
            duration += ist->max_pts - ist->min_pts;
        // The recorded pts range already contains the shift of earlier passes, so the total grows
        // with each loop. Pts 0 to 356400 plus a last frame of 3600 give 360000; after a second
        // pass the maximum is 716400 and the total 720000.
        ifile->time_base =
            duration_max(duration, &ifile->duration, ist->st->time_base, ifile->time_base);
    }

    // A positive count goes down by one per rewind and looping ends at zero. A negative count is
    // left as it is, so the file keeps looping.
    if (ifile->loop > 0)
        ifile->loop--;
    return ret;
}

// Return:
// - 0 -- one packet was read and processed
// - AVERROR(EAGAIN) -- no packets were available for selected file, this function should be
//   called again
// - AVERROR_EOF -- this function should not be called again
static int process_input(TranscodeContext *ctx, int file_index)
{
    InputFile *ifile = ctx->input_files[file_index];
    AVFormatContext *is;
    InputStream *ist;
    AVPacket *pkt;
    int ret, thread_ret, i, j;
    int64_t duration;
    int64_t pkt_dts;
    int disable_discontinuity_correction = ctx->opt.copy_ts;

    is = ifile->ctx;
    // This packet belongs to the input file and is reused for each read, which is why the normal
    // and discard paths both end by unreferencing it.
    pkt = ifile->pkt;
    ret = get_input_packet(ctx, ifile, pkt);

    if (ret == AVERROR(EAGAIN))
    {
        // The flag matters as well as the return code: end of file also returns EAGAIN, and
        // transcode_step looks at eagain to decide whether the output has to wait.
        ifile->eagain = 1;
        return ret;
    }
    // Any read failure other than EAGAIN starts the next loop pass, not just the end of the file.
    if (ret < 0 && ifile->loop)
    {
        AVCodecContext *avctx;
        for (i = 0; i < ifile->nb_streams; i++)
        {
            ist = ctx->input_streams[ifile->ist_index + i];
            avctx = ist->dec_ctx;
            if (ist->decoding_needed)
            {
                // A null packet drains the decoder of the frames it still holds. A positive result
                // means there was output, so this returns early; the next call fails to read again
                // and comes back here to continue.
                ret = process_input_packet(ctx, ist, nullptr, 1);
                if (ret > 0)
                    return 0;
                // A drained decoder accepts no new packets until it is flushed, so this must come
                // before packets of the next pass are decoded.
                avcodec_flush_buffers(avctx);
            }
        }
        // If the seek or the read after it fails, ret stays negative and the code below handles it
        // as the end of the input.
        ret = seek_to_start(ctx, ifile, is);
        if (ret < 0)
            av_log(nullptr, AV_LOG_WARNING, "Seek to start failed.\n");
        else
            ret = get_input_packet(ctx, ifile, pkt);
        if (ret == AVERROR(EAGAIN))
        {
            ifile->eagain = 1;
            return ret;
        }
    }
    (void)thread_ret;
    if (ret < 0)
    {
        // A genuine read error is reported but, unless exit_on_error is set, is then treated like
        // a normal end, so what was read so far can still be completed.
        if (ret != AVERROR_EOF)
        {
            print_error(is->url, ret);
            if (ctx->opt.exit_on_error)
                end_run(ctx, 1);
        }

        for (i = 0; i < ifile->nb_streams; i++)
        {
            ist = ctx->input_streams[ifile->ist_index + i];
            if (ist->decoding_needed)
            {
                // Drains at the real end. A positive result returns with eof_reached still unset,
                // so the file is visited again until its decoders have nothing left.
                ret = process_input_packet(ctx, ist, nullptr, 0);
                if (ret > 0)
                    return 0;
            }

            // mark all outputs that don't go through lavfi as finished
            for (j = 0; j < ctx->nb_output_streams; j++)
            {
                OutputStream *ost = ctx->output_streams[j];
                if (ost->source_index == ifile->ist_index + i &&
                    (ost->stream_copy || ost->enc->type == AVMEDIA_TYPE_SUBTITLE))
                    finish_output_stream(ctx, ost);
            }
        }

        // Set after the decoders are drained, because other code takes it to mean that no more
        // data will come from this file. EAGAIN is returned without setting the eagain flag, so
        // the output is not marked as stalled and can be chosen again at once.
        ifile->eof_reached = 1;
        return AVERROR(EAGAIN);
    }

    // A packet has arrived, so outputs that were stalled may be able to move again.
    reset_eagain(ctx);

    if (ctx->opt.do_pkt_dump)
        av_pkt_dump_log2(nullptr, AV_LOG_INFO, pkt, ctx->opt.do_hex_dump,
                         is->streams[pkt->stream_index]);

    // the following test is needed in case new streams appear dynamically in stream: we ignore
    // them
    if (pkt->stream_index >= ifile->nb_streams)
    {
        report_new_stream(ctx, file_index, pkt);
        goto discard_packet;
    }

    ist = ctx->input_streams[ifile->ist_index + pkt->stream_index];

    ist->data_size += pkt->size;
    ist->nb_packets++;

    if (ist->discard)
        goto discard_packet;

    if (pkt->flags & AV_PKT_FLAG_CORRUPT)
    {
        av_log(nullptr, ctx->opt.exit_on_error ? AV_LOG_FATAL : AV_LOG_WARNING,
               "%s: corrupt input packet in stream %d\n", is->url, pkt->stream_index);
        if (ctx->opt.exit_on_error)
            end_run(ctx, 1);
    }

    if (ctx->opt.debug_ts)
    {
        av_log(nullptr, AV_LOG_INFO,
               "demuxer -> ist_index:%d type:%s pkt_pts:%" PRId64 " pkt_dts:%" PRId64 "\n",
               ifile->ist_index + pkt->stream_index,
               av_get_media_type_string(ist->dec_ctx->codec_type), pkt->pts, pkt->dts);
    }

    if (!ist->wrap_correction_done && is->start_time != AV_NOPTS_VALUE &&
        ist->st->pts_wrap_bits < 64)
    {
        // Finds time stamps that wrapped around near the start of the file. Clocks narrower than
        // 64 bits return to zero when full, so a stream starting just before that point shows very
        // large values next to small ones.
        int64_t stime, stime2;
        // Correcting starttime based on the enabled streams
        // FIXME this ideally should be done before the first use of starttime but we do not
        // know which are the enabled streams at that point. so we instead do it here as part
        // of discontinuity handling
        if (ist->next_dts == AV_NOPTS_VALUE && ifile->ts_offset == -is->start_time &&
            (is->iformat->flags & AVFMT_TS_DISCONT))
        {
            int64_t new_start_time = INT64_MAX;
            for (i = 0; i < (int)is->nb_streams; i++)
            {
                AVStream *st = is->streams[i];
                if (st->discard == AVDISCARD_ALL || st->start_time == AV_NOPTS_VALUE)
                    continue;
                // Takes the earliest start among the streams in use, in microseconds. If the file
                // starts at 1.0 s because of a discarded stream and the first used one starts at
                // 1.4 s, ts_offset changes from -1000000 to -1400000.
                new_start_time = FFMIN(new_start_time,
                                       av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q));
            }
            if (new_start_time > is->start_time)
            {
                av_log(is, AV_LOG_VERBOSE, "Correcting start time by %" PRId64 "\n",
                       new_start_time - is->start_time);
                ifile->ts_offset = -new_start_time;
            }
        }

        stime = av_rescale_q(is->start_time, AV_TIME_BASE_Q, ist->st->time_base);
        // A time more than half the clock range above the start is taken as lying before it. With
        // 33 bits and a start of 900000 the limit is 4295867296, so a dts of 8589934000 becomes
        // -592. The test that stime2 exceeds stime skips the correction if the sum overflowed.
        stime2 = stime + (1ULL << ist->st->pts_wrap_bits);
        // Assumed done, but set back to 0 when either time stamp is corrected, so that later
        // packets are checked too until one needs no correction.
        ist->wrap_correction_done = 1;

        if (stime2 > stime && pkt->dts != AV_NOPTS_VALUE &&
            pkt->dts > stime + (1LL << (ist->st->pts_wrap_bits - 1)))
        {
            pkt->dts -= 1ULL << ist->st->pts_wrap_bits;
            ist->wrap_correction_done = 0;
        }
        if (stime2 > stime && pkt->pts != AV_NOPTS_VALUE &&
            pkt->pts > stime + (1LL << (ist->st->pts_wrap_bits - 1)))
        {
            pkt->pts -= 1ULL << ist->st->pts_wrap_bits;
            ist->wrap_correction_done = 0;
        }
    }

    // add the stream-global side data to the first packet
    if (ist->nb_packets == 1)
    {
        // Side data the packet already carries takes precedence over the stream's copy. The
        // display matrix is left out, and a failed allocation ends the run.
        for (i = 0; i < ist->st->nb_side_data; i++)
        {
            AVPacketSideData *src_sd = &ist->st->side_data[i];
            uint8_t *dst_data;

            if (src_sd->type == AV_PKT_DATA_DISPLAYMATRIX)
                continue;
            if (av_packet_get_side_data(pkt, src_sd->type, nullptr))
                continue;
            dst_data = av_packet_new_side_data(pkt, src_sd->type, src_sd->size);
            if (!dst_data)
                end_run(ctx, 1);
            memcpy(dst_data, src_sd->data, src_sd->size);
        }
    }

    // The offset is kept in microseconds for the whole file and converted per stream. An unset
    // time stamp is a sentinel value and must be skipped, since adding to it would make it look
    // like a real time.
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts += av_rescale_q(ifile->ts_offset, AV_TIME_BASE_Q, ist->st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts += av_rescale_q(ifile->ts_offset, AV_TIME_BASE_Q, ist->st->time_base);

    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts = (int64_t)(pkt->pts * ist->ts_scale);
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts = (int64_t)(pkt->dts * ist->ts_scale);

    // PASS_MINMAX lets the unset marker through the conversion unchanged, so the tests on pkt_dts
    // below still recognise it.
    pkt_dts = av_rescale_q_rnd(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q,
                               (enum AVRounding)(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    // Covers the first packet of a stream that has no predicted dts yet, by comparing it with the
    // last dts seen in any stream of the file. With a threshold of 10, last_ts 5000000 and a
    // packet at 65000000, delta is 60000000 and the packet is moved back to 5 s.
    if ((ist->dec_ctx->codec_type == AVMEDIA_TYPE_VIDEO ||
         ist->dec_ctx->codec_type == AVMEDIA_TYPE_AUDIO) &&
        pkt_dts != AV_NOPTS_VALUE && ist->next_dts == AV_NOPTS_VALUE && !ctx->opt.copy_ts &&
        (is->iformat->flags & AVFMT_TS_DISCONT) && ifile->last_ts != AV_NOPTS_VALUE)
    {
        int64_t delta = pkt_dts - ifile->last_ts;
        if (delta < -1LL * ctx->opt.dts_delta_threshold * AV_TIME_BASE ||
            delta > 1LL * ctx->opt.dts_delta_threshold * AV_TIME_BASE)
        {
            // The new offset works for packets that follow. This packet already had the old offset
            // added, so it is shifted separately below.
            ifile->ts_offset -= delta;
            av_log(nullptr, AV_LOG_DEBUG,
                   "Inter stream timestamp discontinuity %" PRId64 ", new offset= %" PRId64 "\n",
                   delta, ifile->ts_offset);
            pkt->dts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
            if (pkt->pts != AV_NOPTS_VALUE)
                pkt->pts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
        }
    }

    // Length of the passes already played, zero during the first one. It is added before the
    // discontinuity check; otherwise the jump back after a rewind would be taken for a break in
    // the time stamps.
    duration = av_rescale_q(ifile->duration, ifile->time_base, ist->st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
    {
        pkt->pts += duration;
        // The range is recorded with the loop shift included, and seek_to_start relies on that to
        // obtain the total over all passes.
        ist->max_pts = FFMAX(pkt->pts, ist->max_pts);
        ist->min_pts = FFMIN(pkt->pts, ist->min_pts);
    }
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts += duration;

    // Computed again because dts may have been changed since the first conversion.
    pkt_dts = av_rescale_q_rnd(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q,
                               (enum AVRounding)(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));

    if ((ist->dec_ctx->codec_type == AVMEDIA_TYPE_VIDEO ||
         ist->dec_ctx->codec_type == AVMEDIA_TYPE_AUDIO) &&
        pkt_dts != AV_NOPTS_VALUE && ist->next_dts != AV_NOPTS_VALUE &&
        !disable_discontinuity_correction)
    {
        // Distance in microseconds between the actual dts and the one predicted from the stream's
        // earlier packets.
        int64_t delta = pkt_dts - ist->next_dts;
        if (is->iformat->flags & AVFMT_TS_DISCONT)
        {
            // Formats that allow breaks in their time stamps have the jump removed through the
            // file offset. Besides the threshold in both directions, a dts more than 0.1 s behind
            // the stream's current position also counts as a break.
            if (delta < -1LL * ctx->opt.dts_delta_threshold * AV_TIME_BASE ||
                delta > 1LL * ctx->opt.dts_delta_threshold * AV_TIME_BASE ||
                pkt_dts + AV_TIME_BASE / 10 < FFMAX(ist->pts, ist->dts))
            {
                ifile->ts_offset -= delta;
                av_log(nullptr, AV_LOG_DEBUG,
                       "timestamp discontinuity for stream #%d:%d (id=%d, type=%s): %" PRId64
                       ", new offset= %" PRId64 "\n",
                       ist->file_index, ist->st->index, ist->st->id,
                       av_get_media_type_string(ist->dec_ctx->codec_type), delta, ifile->ts_offset);
                pkt->dts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
                if (pkt->pts != AV_NOPTS_VALUE)
                    pkt->pts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
            }
        }
        else
        {
            // For other formats a far-off time stamp is regarded as wrong in itself: it is unset,
            // but the packet is kept and still decoded. The pts gets its own test, so one of the
            // two can survive without the other.
            if (delta < -1LL * ctx->opt.dts_error_threshold * AV_TIME_BASE ||
                delta > 1LL * ctx->opt.dts_error_threshold * AV_TIME_BASE)
            {
                av_log(nullptr, AV_LOG_WARNING,
                       "DTS %" PRId64 ", next:%" PRId64 " st:%d invalid dropping\n", pkt->dts,
                       ist->next_dts, pkt->stream_index);
                pkt->dts = AV_NOPTS_VALUE;
            }
            if (pkt->pts != AV_NOPTS_VALUE)
            {
                int64_t pkt_pts = av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q);
                delta = pkt_pts - ist->next_dts;
                if (delta < -1LL * ctx->opt.dts_error_threshold * AV_TIME_BASE ||
                    delta > 1LL * ctx->opt.dts_error_threshold * AV_TIME_BASE)
                {
                    av_log(nullptr, AV_LOG_WARNING,
                           "PTS %" PRId64 ", next:%" PRId64 " invalid dropping st:%d\n", pkt->pts,
                           ist->next_dts, pkt->stream_index);
                    pkt->pts = AV_NOPTS_VALUE;
                }
            }
        }
    }

    // Stored after the corrections, so a stream whose first packet comes later is compared with
    // the repaired time line.
    if (pkt->dts != AV_NOPTS_VALUE)
        ifile->last_ts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);

    if (ctx->opt.debug_ts)
    {
        av_log(nullptr, AV_LOG_INFO,
               "demuxer+ffmpeg -> ist_index:%d type:%s pkt_pts:%" PRId64 " pkt_dts:%" PRId64
               " off:%" PRId64 "\n",
               ifile->ist_index + pkt->stream_index,
               av_get_media_type_string(ist->dec_ctx->codec_type), pkt->pts, pkt->dts,
               ifile->ts_offset);
    }

    sub2video_heartbeat(ctx, ist, pkt->pts);

    process_input_packet(ctx, ist, pkt, 0);

discard_packet:
    av_packet_unref(pkt);
    return 0;
}

// Perform a step of transcoding for the specified filter graph.
static int transcode_from_filter(TranscodeContext *ctx, FilterGraph *graph, InputStream **best_ist)
{
    int i, ret;
    int nb_requests, nb_requests_max = 0;
    InputFilter *ifilter;
    InputStream *ist;

    *best_ist = nullptr;
    // Success means a frame has reached a sink, and reap_filters collects it. No input has to be
    // read then, so *best_ist stays null.
    ret = avfilter_graph_request_oldest(graph->graph);
    if (ret >= 0)
        return reap_filters(ctx, 0);

    if (ret == AVERROR_EOF)
    {
        // The graph has ended: the remaining frames are collected before its output streams are
        // closed.
        ret = reap_filters(ctx, 1);
        for (i = 0; i < graph->nb_outputs; i++)
            close_output_stream(ctx, graph->outputs[i]->ost);
        return ret;
    }
    if (ret != AVERROR(EAGAIN))
        return ret;

    // The graph lacks input. The source with the most failed requests is the one holding it back,
    // so with counts of 2 and 5 the second is chosen. Files that are stalled or at their end are
    // passed over, as reading them would bring nothing now.
    for (i = 0; i < graph->nb_inputs; i++)
    {
        ifilter = graph->inputs[i];
        ist = ifilter->ist;
        if (ctx->input_files[ist->file_index]->eagain ||
            ctx->input_files[ist->file_index]->eof_reached)
            continue;
        nb_requests = av_buffersrc_get_nb_failed_requests(ifilter->filter);
        if (nb_requests > nb_requests_max)
        {
            nb_requests_max = nb_requests;
            *best_ist = ist;
        }
    }

    // None of the inputs can help at the moment, so the outputs of this graph are marked and
    // choose_output can report the stall.
    if (!*best_ist)
        for (i = 0; i < graph->nb_outputs; i++)
            graph->outputs[i]->ost->unavailable = 1;

    return 0;
}

// Run a single step of transcoding.
static int transcode_step(TranscodeContext *ctx)
{
    VT_ERRBUF;
    OutputStream *ost;
    InputStream *ist = nullptr;
    int ret;

    ost = choose_output(ctx);
    if (!ost)
    {
        // The flags are cleared so that the next step tries the stalled streams again, and the 10
        // ms pause keeps the loop from spinning meanwhile.
        if (got_eagain(ctx))
        {
            reset_eagain(ctx);
            av_usleep(10000);
            return 0;
        }
        av_log(nullptr, AV_LOG_VERBOSE, "No more inputs to read from, finishing.\n");
        return AVERROR_EOF;
    }

    if (ost->filter && !ost->filter->graph->graph)
    {
        // The graph can be built once the formats of all its inputs are known. Until then the step
        // goes on to the branch below that reads more input.
        if (ifilter_has_all_input_formats(ost->filter->graph))
        {
            ret = configure_filtergraph(ctx, ost->filter->graph);
            if (ret < 0)
            {
                av_log(nullptr, AV_LOG_ERROR, "Error reinitializing filters!\n");
                return ret;
            }
        }
    }

    if (ost->filter && ost->filter->graph->graph)
    {
        // It is possible, for example when using a filter graph that generates output without
        // any input, that the output stream is not initialized yet.
        init_output_stream_wrapper(ctx, ost, nullptr, 1);

        if ((ret = transcode_from_filter(ctx, ost->filter->graph, &ist)) < 0)
            return ret;
        // Null means that frames were collected, the graph ended, or its outputs were marked
        // unavailable; in each case there is nothing to read in this step.
        if (!ist)
            return 0;
    }
    else if (ost->filter)
    {
        int i;
        for (i = 0; i < ost->filter->graph->nb_inputs; i++)
        {
            // The graph is still unbuilt, so a file is read whose stream has not produced a
            // decoded frame and has not ended, in order to learn its format.
            InputFilter *ifilter = ost->filter->graph->inputs[i];
            if (!ifilter->ist->got_output &&
                !ctx->input_files[ifilter->ist->file_index]->eof_reached)
            {
                ist = ifilter->ist;
                break;
            }
        }
        if (!ist)
        {
            // No input can supply a format any more. Setting this stops choose_output from
            // returning the stream ahead of the others merely because it is uninitialized.
            ost->inputs_done = 1;
            return 0;
        }
    }
    else
    {
        // An output without a filter takes its packets straight from one input stream, so it must
        // have a source.
        av_assert0(ost->source_index >= 0);
        ist = ctx->input_streams[ost->source_index];
    }

    ret = process_input(ctx, ist->file_index);
    if (ret == AVERROR(EAGAIN))
    {
        // Just a real stall marks the output. At the end of the file eagain is unset and the next
        // step can go on without a pause.
        if (ctx->input_files[ist->file_index]->eagain)
            ost->unavailable = 1;
        return 0;
    }

    if (ret < 0)
        return ret == AVERROR_EOF ? 0 : ret;

    // The packet may have led to frames at the filter outputs, which are passed on to the encoders
    // before the next packet is read.
    return reap_filters(ctx, 0);
}

// Writes the trailer of every output file. A file whose header was never written, a failed
// trailer and a write error left in the file's buffer fail the run (main_return_code 1).
void write_trailers(TranscodeContext *ctx)
{
    VT_ERRBUF;
    for (int i = 0; i < ctx->nb_output_files; i++)
    {
        AVFormatContext *os = ctx->output_files[i]->ctx;
        // A trailer may not be written without a header. The loop moves on so that the other files
        // are still completed.
        if (!ctx->output_files[i]->header_written)
        {
            av_log(nullptr, AV_LOG_ERROR,
                   "Nothing was written into output file %d (%s), because at least one of its "
                   "streams received no packets.\n",
                   i, os->url);
            ctx->main_return_code = 1;
            continue;
        }
        int ret = av_write_trailer(os);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error writing trailer of %s: %s\n", os->url,
                   av_err2str(ret));
            if (ctx->opt.exit_on_error)
                end_run(ctx, 1);
            ctx->main_return_code = 1;
            continue;
        }
        // the write position may still hold an I/O error from closing buffers
        if (os->pb && !(os->oformat->flags & AVFMT_NOFILE))
        {
            // Writes are buffered, so an error can show up as late as this flush. That is why the
            // error field is read after it, even though the trailer call succeeded.
            avio_flush(os->pb);
            if (os->pb->error < 0)
            {
                av_log(nullptr, AV_LOG_ERROR, "Error writing trailer of %s: %s\n", os->url,
                       av_err2str(os->pb->error));
                ctx->main_return_code = 1;
            }
        }
    }
}

// The following code is the main loop of the file converter
int run_transcode(TranscodeContext *ctx)
{
    VT_ERRBUF;
    int ret, i;
    AVFormatContext *os;
    OutputStream *ost;
    InputStream *ist;
    int64_t timer_start;
    int64_t total_packets_written = 0;

    // On failure the main loop and the finishing steps are skipped and control goes directly to
    // the cleanup at the end.
    ret = transcode_init(ctx);
    if (ret < 0)
        goto fail;

    if (ctx->opt.stdin_interaction)
        av_log(nullptr, AV_LOG_INFO, "Press [q] to stop, [?] for help\n");

    timer_start = av_gettime_relative();

    // Relaxed order is enough for a plain stop flag, which is simply polled once per pass.
    while (!ctx->received_sigterm.load(std::memory_order_relaxed))
    {
        int64_t cur_time = av_gettime_relative();

        // if 'q' pressed, exits
        if (ctx->opt.stdin_interaction)
            if (check_keyboard_interaction(ctx, cur_time) < 0)
                break;

        // check if there's any stream where output is still needed
        if (!need_output(ctx))
        {
            av_log(nullptr, AV_LOG_VERBOSE, "No more output streams to write to, finishing.\n");
            break;
        }

        ret = transcode_step(ctx);
        // End of file from a step does not leave the loop; the next pass asks need_output again.
        // Other errors end it and leave ret negative.
        if (ret < 0 && ret != AVERROR_EOF)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error while filtering: %s\n", av_err2str(ret));
            break;
        }

        // dump report by using the output first video and audio streams
        print_report(ctx, 0, timer_start, cur_time);
    }

    // A stop by key or signal leaves the result of the last step in ret, so the outputs are
    // normally still completed. After an error this block is skipped and no trailers are written.
    if (ret >= 0 || ret == AVERROR_EOF)
    {
        ret = 0;
        // at the end of stream, we must flush the decoder buffers
        for (i = 0; i < ctx->nb_input_streams; i++)
        {
            ist = ctx->input_streams[i];
            // Files that reached their end were drained in process_input. This covers those cut
            // short by a stop or an output limit.
            if (!ctx->input_files[ist->file_index]->eof_reached)
                process_input_packet(ctx, ist, nullptr, 0);
        }
        // Must come after the decoders are drained, which can still produce frames to encode, and
        // before the trailers, since the encoders can still produce packets.
        flush_encoders(ctx);

        av_log(nullptr, AV_LOG_QUIET, "%s", "");

        write_trailers(ctx);
        // Trailer errors do not show up in this return value; write_trailers records them in
        // main_return_code.
        ret = 0;

        // dump report by using the first video and audio streams
        print_report(ctx, 1, timer_start, av_gettime_relative());

        // close each encoder
        for (i = 0; i < ctx->nb_output_streams; i++)
        {
            ost = ctx->output_streams[i];
            if (ost->encoding_needed)
                av_freep(&ost->enc_ctx->stats_in);
            total_packets_written += ost->packets_written;
            // A stream without any packets ends the run with an error when this option is set;
            // otherwise it is accepted here.
            if (!ost->packets_written && (ctx->opt.abort_on_flags & ABORT_ON_FLAG_EMPTY_OUTPUT))
            {
                av_log(nullptr, AV_LOG_FATAL, "Empty output\n");
                end_run(ctx, 1);
            }
        }
        (void)total_packets_written;

        // close each decoder
        for (i = 0; i < ctx->nb_input_streams; i++)
        {
            ist = ctx->input_streams[i];
            if (ist->decoding_needed)
            {
                avcodec_close(ist->dec_ctx);
                // Runs after the codec is closed. The pointer is then cleared so that the hook is
                // not called a second time.
                if (ist->hwaccel_uninit)
                    ist->hwaccel_uninit(ist->dec_ctx);
                ist->hwaccel_uninit = nullptr;
            }
        }

        // The shared device references are dropped after the decoders that may use them have been
        // closed.
        av_buffer_unref(&ctx->hw_device_ctx);
        hw_device_free_all(ctx);
    }

fail:
    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        ost = ctx->output_streams[i];
        // Reached after success and failure alike. Setup may have stopped early, so an entry can
        // still be null.
        if (ost)
        {
            if (ost->logfile)
            {
                // Closing writes out buffered data, so a failure here can mean lost log lines. It
                // is reported but does not change the result of the run.
                if (fclose(ost->logfile))
                    av_log(nullptr, AV_LOG_ERROR,
                           "Error closing logfile, loss of information possible: %s\n",
                           av_err2str(AVERROR(errno)));
                ost->logfile = nullptr;
            }
            // These calls also set the pointers to null, so no freed address is left behind in the
            // stream.
            av_freep(&ost->forced_kf_pts);
            av_freep(&ost->apad);
            av_freep(&ost->disposition);
            av_dict_free(&ost->encoder_opts);
            av_dict_free(&ost->sws_dict);
            av_dict_free(&ost->swr_opts);
            av_dict_free(&ost->resample_opts);
        }
    }
    return ret;
}
