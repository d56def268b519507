/*
 * Maps a small private option set onto libx265. hvcFindEncoder turns the name into the real
 * encoder, and hvcApplyOptions reads the private options into a temporary HvcOptions, removes them
 * from the dictionary and fills in x265 settings that the caller left open. No state is kept
 * between calls.
 */
#include "HvcEncoder.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

// av_opt_set reaches the fields through hvc_options, which needs the AVClass pointer as the first
// member.
struct HvcOptions
{
    const AVClass *cls;
    int use_cpu;
    int quality;
};

const AVOption hvc_options[] = {
    {"use_cpu", "encode on the processor (1) or on the GPU (0)", offsetof(HvcOptions, use_cpu),
     AV_OPT_TYPE_INT, {.i64 = 1}, 0, 1, AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_VIDEO_PARAM},
    {"quality", "picture quality, 0 (smallest) to 100 (best)", offsetof(HvcOptions, quality),
     AV_OPT_TYPE_INT, {.i64 = 85}, 0, 100, AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_VIDEO_PARAM},
    {nullptr},
};

const AVClass hvc_class = {
    "hvc", av_default_item_name, hvc_options, LIBAVUTIL_VERSION_INT,
};

} // namespace

const AVClass *hvcEncoderClass()
{
    return &hvc_class;
}

const AVCodec *hvcFindEncoder(const char *name)
{
    // The null test must come first, since a string_view cannot be built from a null pointer.
    if (!name || std::string_view(name) != "hvc")
        return nullptr;
    return avcodec_find_encoder_by_name("libx265");
}

int hvcCrfForQuality(int quality)
{
    // 100 -> 12, 85 -> 21, 65 -> 27, 0 -> 51
    if (quality >= 100)
        return 12;
    if (quality <= 0)
        return 51;
    // The integer division rounds the subtracted part down: 50 gives 51 - 1950 / 100 = 51 - 19 =
    // 32.
    int crf = 51 - (quality * 39) / 100;
    return crf < 12 ? 12 : crf;
}

int hvcApplyOptions(void *logctx, AVDictionary **encoder_opts)
{
    HvcOptions o = {&hvc_class, 1, 85};
    av_opt_set_defaults(&o);
    const AVDictionaryEntry *e;
    int ret;
    if ((e = av_dict_get(*encoder_opts, "use_cpu", nullptr, AV_DICT_MATCH_CASE)) &&
        (ret = av_opt_set(&o, "use_cpu", e->value, 0)) < 0) {
        av_log(logctx, AV_LOG_ERROR, "hvc: invalid use_cpu value '%s'\n", e->value);
        return ret;
    }
    if ((e = av_dict_get(*encoder_opts, "quality", nullptr, AV_DICT_MATCH_CASE)) &&
        (ret = av_opt_set(&o, "quality", e->value, 0)) < 0) {
        av_log(logctx, AV_LOG_ERROR, "hvc: invalid quality value '%s'\n", e->value);
        return ret;
    }
    // Removal waits until both values have parsed, so a failed call leaves the dictionary as it
    // was.
    av_dict_set(encoder_opts, "use_cpu", nullptr, AV_DICT_MATCH_CASE);
    av_dict_set(encoder_opts, "quality", nullptr, AV_DICT_MATCH_CASE);
    if (!o.use_cpu)
        av_log(logctx, AV_LOG_VERBOSE, "hvc: no GPU encoder here, encoding on the processor\n");
    char crf[16];
    snprintf(crf, sizeof(crf), "%d", hvcCrfForQuality(o.quality));
    // A value the caller has set, here as for preset and x265-params, wins over the derived one.
    if (!av_dict_get(*encoder_opts, "crf", nullptr, 0))
        av_dict_set(encoder_opts, "crf", crf, 0);
    if (!av_dict_get(*encoder_opts, "preset", nullptr, 0))
        av_dict_set(encoder_opts, "preset", o.quality >= 95 ? "medium" : "fast", 0);
    // quiet x265's own banner on stderr
    if (!av_dict_get(*encoder_opts, "x265-params", nullptr, 0))
        av_dict_set(encoder_opts, "x265-params", "log-level=error", 0);
    return 0;
}

unsigned hvcCodecTag()
{
    return MKTAG('H', 'E', 'V', 'C');
}
