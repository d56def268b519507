// Progress line, "-progress" block, progress seconds and final statistics.

#include "EngineInternal.h"

#include <cmath>
#include <cstring>

// Turns the counters and timestamps kept in TranscodeContext into text for the log, stderr and an
// optional progress stream. print_report throttles itself through last_report_time and builds a
// human-readable line and a key=value block side by side from the same figures. On the last report
// it also closes the progress stream and hands the measured output size to print_final_stats,
// which sums bytes by media type and works out the container overhead. update_benchmark stands
// apart from that path and logs the time used since its previous snapshot.
void update_benchmark(TranscodeContext *ctx, const char *fmt, ...)
{
    if (ctx->opt.do_benchmark_all)
    {
        BenchmarkTimeStamps t = get_benchmark_time_stamps();
        va_list va;
        char buf[1024];

        // A null fmt logs nothing but still moves the baseline below, so a caller can use it to
        // start a new measuring interval.
        if (fmt)
        {
            va_start(va, fmt);
            vsnprintf(buf, sizeof(buf), fmt, va);
            va_end(va);
            av_log(nullptr, AV_LOG_INFO,
                   "bench: %8" PRIu64 " user %8" PRIu64 " sys %8" PRIu64 " real %s \n",
                   t.user_usec - ctx->current_time.user_usec,
                   t.sys_usec - ctx->current_time.sys_usec,
                   t.real_usec - ctx->current_time.real_usec, buf);
        }
        // Replaced after the printing, because the subtractions above need the previous snapshot.
        ctx->current_time = t;
    }
}

// total_size is the container size measured by print_report. It can be zero or negative when the
// size is unknown, so it is checked before use.
static void print_final_stats(TranscodeContext *ctx, int64_t total_size)
{
    uint64_t video_size = 0, audio_size = 0, extra_size = 0, other_size = 0;
    uint64_t subtitle_size = 0;
    uint64_t data_size = 0;
    // Stays negative when the overhead can't be computed, which prints "unknown" further down.
    float percent = -1.0;
    int i, j;
    int pass1_used = 1;

    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[i];
        switch (ost->enc_ctx->codec_type)
        {
        case AVMEDIA_TYPE_VIDEO:
            video_size += ost->data_size;
            break;
        case AVMEDIA_TYPE_AUDIO:
            audio_size += ost->data_size;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            subtitle_size += ost->data_size;
            break;
        default:
            other_size += ost->data_size;
            break;
        }
        extra_size += ost->enc_ctx->extradata_size;
        data_size += ost->data_size;
        // The mask compares both pass flags at once, so pass1_used survives only if PASS1 is set
        // and PASS2 is clear on all output streams. With no output streams it stays 1.
        if ((ost->enc_ctx->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)) !=
            AV_CODEC_FLAG_PASS1)
            pass1_used = 0;
    }

    // Overhead is what the container adds to the payload: 1,020,000 bytes on disk for 1,000,000
    // bytes of packets gives 2%. The data_size test prevents a division by zero, and a container
    // smaller than its payload counts as unknown.
    if (data_size && total_size > 0 && total_size >= (int64_t)data_size)
        percent = 100.0 * (total_size - data_size) / data_size;

    av_log(nullptr, AV_LOG_INFO,
           "video:%1.0fkB audio:%1.0fkB subtitle:%1.0fkB other streams:%1.0fkB global "
           "headers:%1.0fkB muxing overhead: ",
           video_size / 1024.0, audio_size / 1024.0, subtitle_size / 1024.0, other_size / 1024.0,
           extra_size / 1024.0);
    if (percent >= 0.0)
        av_log(nullptr, AV_LOG_INFO, "%f%%", percent);
    else
        av_log(nullptr, AV_LOG_INFO, "unknown");
    av_log(nullptr, AV_LOG_INFO, "\n");

    // print verbose per-stream stats
    for (i = 0; i < ctx->nb_input_files; i++)
    {
        InputFile *f = ctx->input_files[i];
        uint64_t total_packets = 0, total_size2 = 0;

        av_log(nullptr, AV_LOG_VERBOSE, "Input file #%d (%s):\n", i, f->ctx->url);

        for (j = 0; j < f->nb_streams; j++)
        {
            // input_streams is one flat array for all files; ist_index is where this file's
            // streams begin. Output streams are found the same way through ost_index.
            InputStream *ist = ctx->input_streams[f->ist_index + j];
            enum AVMediaType type = ist->dec_ctx->codec_type;

            total_size2 += ist->data_size;
            total_packets += ist->nb_packets;

            av_log(nullptr, AV_LOG_VERBOSE, "  Input stream #%d:%d (%s): ", i, j,
                   av_get_media_type_string(type));
            av_log(nullptr, AV_LOG_VERBOSE, "%" PRIu64 " packets read (%" PRIu64 " bytes); ",
                   ist->nb_packets, ist->data_size);

            if (ist->decoding_needed)
            {
                av_log(nullptr, AV_LOG_VERBOSE, "%" PRIu64 " frames decoded", ist->frames_decoded);
                if (type == AVMEDIA_TYPE_AUDIO)
                    av_log(nullptr, AV_LOG_VERBOSE, " (%" PRIu64 " samples)", ist->samples_decoded);
                av_log(nullptr, AV_LOG_VERBOSE, "; ");
            }
            av_log(nullptr, AV_LOG_VERBOSE, "\n");
        }
        av_log(nullptr, AV_LOG_VERBOSE,
               "  Total: %" PRIu64 " packets (%" PRIu64 " bytes) demuxed\n", total_packets,
               total_size2);
    }

    for (i = 0; i < ctx->nb_output_files; i++)
    {
        OutputFile *of = ctx->output_files[i];
        uint64_t total_packets = 0, total_size2 = 0;

        av_log(nullptr, AV_LOG_VERBOSE, "Output file #%d (%s):\n", i, of->ctx->url);

        for (j = 0; j < (int)of->ctx->nb_streams; j++)
        {
            OutputStream *ost = ctx->output_streams[of->ost_index + j];
            enum AVMediaType type = ost->enc_ctx->codec_type;

            total_size2 += ost->data_size;
            total_packets += ost->packets_written;

            av_log(nullptr, AV_LOG_VERBOSE, "  Output stream #%d:%d (%s): ", i, j,
                   av_get_media_type_string(type));
            if (ost->encoding_needed)
            {
                av_log(nullptr, AV_LOG_VERBOSE, "%" PRIu64 " frames encoded", ost->frames_encoded);
                if (type == AVMEDIA_TYPE_AUDIO)
                    av_log(nullptr, AV_LOG_VERBOSE, " (%" PRIu64 " samples)", ost->samples_encoded);
                av_log(nullptr, AV_LOG_VERBOSE, "; ");
            }
            av_log(nullptr, AV_LOG_VERBOSE, "%" PRIu64 " packets muxed (%" PRIu64 " bytes); ",
                   ost->packets_written, ost->data_size);
            av_log(nullptr, AV_LOG_VERBOSE, "\n");
        }
        av_log(nullptr, AV_LOG_VERBOSE, "  Total: %" PRIu64 " packets (%" PRIu64 " bytes) muxed\n",
               total_packets, total_size2);
    }
    // data_size already includes the other packet totals, so the sum serves purely as a test for
    // zero. Extradata counts too: a stream that has codec headers but no packets does not trigger
    // the warning.
    if (video_size + data_size + audio_size + subtitle_size + extra_size == 0)
    {
        av_log(nullptr, AV_LOG_WARNING, "Output file is empty, nothing was encoded ");
        if (pass1_used)
            av_log(nullptr, AV_LOG_WARNING, "\n");
        else
            av_log(nullptr, AV_LOG_WARNING, "(check -ss / -t / -frames parameters if used)\n");
    }
}

// cur_time and timer_start are microseconds on the same clock. A last report skips the throttle
// and is logged even when print_stats is off.
void print_report(TranscodeContext *ctx, int is_last_report, int64_t timer_start, int64_t cur_time)
{
    AVBPrint buf, buf_script;
    OutputStream *ost;
    AVFormatContext *oc;
    int64_t total_size;
    AVCodecContext *enc;
    int frame_number, vid, i;
    double bitrate;
    double speed;
    // Marks "no timestamp yet" and loses against any real value in the FFMAX below. The + 1
    // matters because FFABS of INT64_MIN itself would overflow.
    int64_t pts = INT64_MIN + 1;
    int hours, mins, secs, us;
    const char *hours_sign;
    int ret;
    float t;

    if (!ctx->opt.print_stats && !is_last_report && !ctx->progress_avio)
        return;

    if (!is_last_report)
    {
        // The first periodic call just sets the reference time and prints nothing.
        if (ctx->last_report_time == -1)
        {
            ctx->last_report_time = cur_time;
            return;
        }
        // At most one periodic report per half second: after one at 10.0 s, a call at 10.4 s
        // returns here without moving the reference.
        if ((cur_time - ctx->last_report_time) < 500000)
            return;
        ctx->last_report_time = cur_time;
    }

    t = (cur_time - timer_start) / 1000000.0;

    oc = ctx->nb_output_files ? ctx->output_files[0]->ctx : nullptr;
    // The size comes from the first output file alone, however many there are. When avio_size
    // gives no positive answer, the current write position is used instead.
    total_size = oc && oc->pb ? avio_size(oc->pb) : 0;
    if (total_size <= 0 && oc &&
        oc->pb) // FIXME improve avio_size() so it works with non seekable output too
        total_size = avio_tell(oc->pb);

    // Set after the first video stream, which supplies frame and fps; later video streams add only
    // their q value.
    vid = 0;
    // This mode keeps the text in the fixed buffer inside AVBPrint and truncates what does not
    // fit, while len goes on counting the full length.
    av_bprint_init(&buf, 0, AV_BPRINT_SIZE_AUTOMATIC);
    av_bprint_init(&buf_script, 0, AV_BPRINT_SIZE_AUTOMATIC);
    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        float q = -1;
        ost = ctx->output_streams[i];
        enc = ost->enc_ctx;
        // The encoder's quality is in lambda units, and the division brings it back to the
        // quantiser scale. Copied streams keep -1.
        if (!ost->stream_copy)
            q = ost->quality / (float)FF_QP2LAMBDA;

        if (vid && enc->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            av_bprintf(&buf, "q=%2.1f ", q);
            av_bprintf(&buf_script, "stream_%d_%d_q=%.1f\n", ost->file_index, ost->index, q);
        }
        if (!vid && enc->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            float fps;

            frame_number = ost->frame_number;
            // The rate stays 0 for the first second, where dividing by a tiny elapsed time would
            // give wild figures.
            fps = t > 1 ? frame_number / t : 0;
            // The comparison supplies the precision: 9.9 prints with one decimal, 29.97 prints as
            // 30. The limit is 9.95 because that value would round up to 10.0.
            av_bprintf(&buf, "frame=%5d fps=%3.*f q=%3.1f ", frame_number, fps < 9.95, fps, q);
            av_bprintf(&buf_script, "frame=%d\n", frame_number);
            av_bprintf(&buf_script, "fps=%.2f\n", fps);
            av_bprintf(&buf_script, "stream_%d_%d_q=%.1f\n", ost->file_index, ost->index, q);
            if (is_last_report)
                av_bprintf(&buf, "L");
            if (ctx->opt.qp_hist)
            {
                int j;
                int qp = (int)lrintf(q);
                // The range test keeps the -1 of copied streams and any large value out of the
                // array. One sample is counted per report, not per frame.
                if (qp >= 0 && qp < (int)FF_ARRAY_ELEMS(ctx->qp_histogram))
                    ctx->qp_histogram[qp]++;
                // Each bucket shrinks to one hex digit on a log scale: a count of 0 shows 0, 1
                // shows 1, 7 shows 3 and 1000 shows 9.
                for (j = 0; j < 32; j++)
                    av_bprintf(&buf, "%X", av_log2(ctx->qp_histogram[j] + 1));
            }

            if ((enc->flags & AV_CODEC_FLAG_PSNR) &&
                (ost->pict_type != AV_PICTURE_TYPE_NONE || is_last_report))
            {
                int j;
                double error, error_sum = 0;
                double scale, scale_sum = 0;
                double p;
                char type[3] = {'Y', 'U', 'V'};
                av_bprintf(&buf, "PSNR=");
                for (j = 0; j < 3; j++)
                {
                    // The final report uses the error the encoder accumulated over the whole run,
                    // so the scale is multiplied by the frame count. Periodic reports use the
                    // stream's own error values with the scale of a single frame.
                    if (is_last_report)
                    {
                        error = enc->error[j];
                        scale = enc->width * enc->height * 255.0 * 255.0 * frame_number;
                    }
                    else
                    {
                        error = ost->error[j];
                        scale = enc->width * enc->height * 255.0 * 255.0;
                    }
                    // Planes after the first are taken to hold a quarter of the luma samples, as
                    // in 4:2:0.
                    if (j)
                        scale /= 4;
                    error_sum += error;
                    scale_sum += scale;
                    // Error relative to the largest possible squared error, in decibels: a ratio
                    // of 0.0001 gives 40 dB, and no error at all gives infinity.
                    p = -10.0 * log10(error / scale);
                    av_bprintf(&buf, "%c:%2.2f ", type[j], p);
                    // Setting bit 32 turns the ASCII capital into lower case, so 'Y' gives the key
                    // suffix psnr_y.
                    av_bprintf(&buf_script, "stream_%d_%d_psnr_%c=%2.2f\n", ost->file_index,
                               ost->index, type[j] | 32, p);
                }
                // The overall figure comes from the summed errors and scales; averaging the three
                // decibel values would give another result.
                p = -10.0 * log10(error_sum / scale_sum);
                av_bprintf(&buf, "*:%2.2f ", p);
                av_bprintf(&buf_script, "stream_%d_%d_psnr_all=%2.2f\n", ost->file_index,
                           ost->index, p);
            }
            vid = 1;
        }
        // compute min output value
        if (av_stream_get_end_pts(ost->st) != AV_NOPTS_VALUE)
            pts = FFMAX(pts, av_rescale_q(av_stream_get_end_pts(ost->st), ost->st->time_base,
                                          AV_TIME_BASE_Q));
        // Drops still pending on the stream join the total just once, at the end.
        if (is_last_report)
            ctx->nb_frames_drop += ost->last_dropped;
    }

    // Splits the magnitude and keeps the sign apart: 3,725,500,000 us becomes 3725 s, then
    // 01:02:05 with us = 500000, shown as .50 in the line.
    secs = (int)(FFABS(pts) / AV_TIME_BASE);
    us = (int)(FFABS(pts) % AV_TIME_BASE);
    mins = secs / 60;
    secs %= 60;
    hours = mins / 60;
    mins %= 60;
    hours_sign = (pts < 0) ? "-" : "";

    // A relaxed store makes the single value atomic but orders no other data with it. Without a
    // timestamp the previous value remains.
    if (pts != INT64_MIN + 1)
        ctx->progress_seconds.store((int)(FFABS(pts) / AV_TIME_BASE), std::memory_order_relaxed);

    // Bits divided by milliseconds equals kbit/s: 1,250,000 bytes over 10 s gives 1000. A zero or
    // negative timestamp ends up negative and prints as N/A.
    bitrate = pts && total_size >= 0 ? total_size * 8 / (pts / 1000.0) : -1;
    // Media time over elapsed time: 20 s of output produced in 10 s gives 2x.
    speed = t != 0.0 ? (double)pts / AV_TIME_BASE / t : -1;

    if (total_size < 0)
        av_bprintf(&buf, "size=N/A time=");
    else
        av_bprintf(&buf, "size=%8.0fkB time=", total_size / 1024.0);
    if (pts == INT64_MIN + 1)
    {
        av_bprintf(&buf, "N/A ");
    }
    else
    {
        av_bprintf(&buf, "%s%02d:%02d:%02d.%02d ", hours_sign, hours, mins, secs,
                   (100 * us) / AV_TIME_BASE);
    }

    if (pts == INT64_MIN + 1 || bitrate < 0)
    {
        av_bprintf(&buf, "bitrate=N/A");
        av_bprintf(&buf_script, "bitrate=N/A\n");
    }
    else
    {
        av_bprintf(&buf, "bitrate=%6.1fkbits/s", bitrate);
        av_bprintf(&buf_script, "bitrate=%6.1fkbits/s\n", bitrate);
    }

    if (total_size < 0)
        av_bprintf(&buf_script, "total_size=N/A\n");
    else
        av_bprintf(&buf_script, "total_size=%" PRId64 "\n", total_size);
    if (pts == INT64_MIN + 1)
    {
        av_bprintf(&buf_script, "out_time_us=N/A\n");
        av_bprintf(&buf_script, "out_time_ms=N/A\n");
        av_bprintf(&buf_script, "out_time=N/A\n");
    }
    else
    {
        av_bprintf(&buf_script, "out_time_us=%" PRId64 "\n", pts);
        av_bprintf(&buf_script, "out_time_ms=%" PRId64 "\n", pts);
        av_bprintf(&buf_script, "out_time=%s%02d:%02d:%02d.%06d\n", hours_sign, hours, mins, secs,
                   us);
    }

    if (ctx->nb_frames_dup || ctx->nb_frames_drop)
        av_bprintf(&buf, " dup=%d drop=%d", ctx->nb_frames_dup, ctx->nb_frames_drop);
    av_bprintf(&buf_script, "dup_frames=%d\n", ctx->nb_frames_dup);
    av_bprintf(&buf_script, "drop_frames=%d\n", ctx->nb_frames_drop);

    if (pts == INT64_MIN + 1 || speed < 0)
    {
        av_bprintf(&buf, " speed=N/A");
        av_bprintf(&buf_script, "speed=N/A\n");
    }
    else
    {
        av_bprintf(&buf, " speed=%4.3gx", speed);
        av_bprintf(&buf_script, "speed=%4.3gx\n", speed);
    }

    if (ctx->opt.print_stats || is_last_report)
    {
        // A carriage return lets the next report overwrite this line; the last one ends with a
        // newline so that it stays.
        const char end = is_last_report ? '\n' : '\r';
        // With print_stats at 1 the line must appear even if the log level would filter out info
        // messages, so it bypasses av_log.
        if (ctx->opt.print_stats == 1 && AV_LOG_INFO > av_log_get_level())
        {
            fprintf(stderr, "%s    %c", buf.str, end);
        }
        else
        {
            av_log(nullptr, AV_LOG_INFO, "%s    %c", buf.str, end);
        }
        fflush(stderr);
    }
    av_bprint_finalize(&buf, nullptr);

    if (ctx->progress_avio)
    {
        av_bprintf(&buf_script, "progress=%s\n", is_last_report ? "end" : "continue");
        // len can exceed the buffer after truncation, so the write is limited to the characters
        // that are really stored.
        avio_write(ctx->progress_avio, (const unsigned char *)buf_script.str,
                   FFMIN(buf_script.len, buf_script.size - 1));
        avio_flush(ctx->progress_avio);
        av_bprint_finalize(&buf_script, nullptr);
        if (is_last_report)
        {
            // avio_closep also clears progress_avio. A failed close is logged and does not stop
            // the final statistics.
            if ((ret = avio_closep(&ctx->progress_avio)) < 0)
            {
                VT_ERRBUF;
                av_log(nullptr, AV_LOG_ERROR,
                       "Error closing progress log, loss of information possible: %s\n",
                       av_err2str(ret));
            }
        }
    }
    else
    {
        av_bprint_finalize(&buf_script, nullptr);
    }

    if (is_last_report)
        print_final_stats(ctx, total_size);
}
