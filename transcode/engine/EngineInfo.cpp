// Banner, version and build information, and the listings of what the
// linked libraries offer.

#include "EngineInternal.h"

extern "C" {
#include <libpostproc/postprocess.h>
}

#include <cstring>
#include <vector>

// Prints information about the engine and the linked libraries: the banner, versions, build
// configuration, listings of formats, codecs, filters and the like, and detailed help on one
// component. The option handlers share one signature and are mostly thin wrappers over static
// helpers that walk the libraries' iterators. Banner, version and configuration text goes through
// av_log, while listings and component help go to standard output with printf. Little state is
// kept: warned_cfg on the context stops a repeated mismatch warning, and some handlers replace the
// log callback and do not put it back.
#define ENGINE_VERSION "n4.2.1"

// The configuration that is printed: the one of the loaded libraries, not of a build
// this program was once compiled against.
static const char *loaded_configuration()
{
    return avutil_configuration();
}

// The identification is joined from string literals at compile time. Clang is tested first because
// it also defines __GNUC__ and would otherwise be reported as gcc.
static const char *compiler_ident()
{
#if defined(__clang__)
    return "clang " __clang_version__;
#elif defined(__GNUC__)
    return "gcc " __VERSION__;
#else
    return "unknown compiler";
#endif
}

// One row per library, pairing the version from the headers with functions that ask the library in
// use at run time. A difference between the two shows up side by side in the version output.
struct LibInfo
{
    const char *name;
    // Called at print time, so the value comes from the loaded library and not from its headers.
    unsigned (*version)(void);
    const char *(*configuration)(void);
    // Taken from the header macros, hence fixed when this code is compiled.
    int built_major, built_minor, built_micro;
};

// The rows show the versions the engine was compiled against and the loaded ones.
static const LibInfo libs[] = {
    {"avutil", avutil_version, avutil_configuration, LIBAVUTIL_VERSION_MAJOR,
     LIBAVUTIL_VERSION_MINOR, LIBAVUTIL_VERSION_MICRO},
    {"avcodec", avcodec_version, avcodec_configuration, LIBAVCODEC_VERSION_MAJOR,
     LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO},
    {"avformat", avformat_version, avformat_configuration, LIBAVFORMAT_VERSION_MAJOR,
     LIBAVFORMAT_VERSION_MINOR, LIBAVFORMAT_VERSION_MICRO},
    {"avdevice", avdevice_version, avdevice_configuration, LIBAVDEVICE_VERSION_MAJOR,
     LIBAVDEVICE_VERSION_MINOR, LIBAVDEVICE_VERSION_MICRO},
    {"avfilter", avfilter_version, avfilter_configuration, LIBAVFILTER_VERSION_MAJOR,
     LIBAVFILTER_VERSION_MINOR, LIBAVFILTER_VERSION_MICRO},
    {"swscale", swscale_version, swscale_configuration, LIBSWSCALE_VERSION_MAJOR,
     LIBSWSCALE_VERSION_MINOR, LIBSWSCALE_VERSION_MICRO},
    {"swresample", swresample_version, swresample_configuration, LIBSWRESAMPLE_VERSION_MAJOR,
     LIBSWRESAMPLE_VERSION_MINOR, LIBSWRESAMPLE_VERSION_MICRO},
    {"postproc", postproc_version, postproc_configuration, LIBPOSTPROC_VERSION_MAJOR,
     LIBPOSTPROC_VERSION_MINOR, LIBPOSTPROC_VERSION_MICRO},
};

// These are bit flags combined with 1, which asks for indented output, so a new flag must start at
// 8.
#define SHOW_VERSION 2
#define SHOW_CONFIG 4

// Prints configuration differences, versions or both for the rows of libs. A null ctx is accepted,
// but then nothing remembers the warning and it appears for each library that differs.
static void print_all_libs_info(TranscodeContext *ctx, int flags, int level)
{
    const char *indent = flags & 1 ? "  " : "";
    for (const LibInfo &l : libs)
    {
        // The version is one packed integer with major, minor and micro in separate bytes:
        // 56.31.100 is 0x381F64, and the AV_VERSION macros below take it apart again.
        unsigned v = l.version();
        if (flags & SHOW_CONFIG)
        {
            const char *cfg = l.configuration();
            // avutil's configuration is the reference, so a library built the same way prints
            // nothing and the avutil row itself cannot differ.
            if (strcmp(loaded_configuration(), cfg))
            {
                // The heading is printed once per context, whereas the configuration of each
                // differing library is still listed below it.
                if (!ctx || !ctx->warned_cfg)
                {
                    av_log(nullptr, level, "%sWARNING: library configuration mismatch\n", indent);
                    if (ctx)
                        ctx->warned_cfg = 1;
                }
                av_log(nullptr, level, "%s%-11s configuration: %s\n", indent, l.name, cfg);
            }
        }
        if (flags & SHOW_VERSION)
        {
            // The left version is the one compiled against, the right one the one loaded.
            av_log(nullptr, level, "%slib%-11s %2d.%3d.%3d / %2d.%3d.%3d\n", indent, l.name,
                   l.built_major, l.built_minor, l.built_micro, AV_VERSION_MAJOR(v),
                   AV_VERSION_MINOR(v), AV_VERSION_MICRO(v));
        }
    }
}

// Prints the version line, the compiler and the configuration. Bit 1 of flags indents the lines
// after the first, as the banner does.
static void print_program_info(int flags, int level)
{
    const char *indent = flags & 1 ? "  " : "";
    av_log(nullptr, level, "%s version " ENGINE_VERSION, "ffmpeg");
    av_log(nullptr, level, " Copyright (c) %d-%d the FFmpeg developers", 2000, 2019);
    // The first line is put together from three log calls, and this one ends it.
    av_log(nullptr, level, "\n");
    av_log(nullptr, level, "%sbuilt with %s\n", indent, compiler_ident());
    av_log(nullptr, level, "%sconfiguration: %s\n", indent, loaded_configuration());
}

// Prints the start-up banner unless it is hidden or the command line asks for the version. It
// looks at argv directly, so it does not depend on the options having been carried out.
void show_banner(TranscodeContext *ctx, int argc, char **argv, const OptionDef *options)
{
    int idx = locate_option(argc, argv, options, "version");
    // With the version option present, show_version prints much the same text, and the banner
    // would double it.
    if (ctx->hide_banner || idx)
        return;
    print_program_info(1, AV_LOG_INFO);
    // Configurations come before versions, in two passes, so that a mismatch warning does not
    // split the version table.
    print_all_libs_info(ctx, 1 | SHOW_CONFIG, AV_LOG_INFO);
    print_all_libs_info(ctx, 1 | SHOW_VERSION, AV_LOG_INFO);
}

int show_version(TranscodeContext *ctx, void *, const char *, const char *)
{
    // Installed before the first line is logged, so that the whole output takes the same route.
    av_log_set_callback(log_callback_help);
    print_program_info(0, AV_LOG_INFO);
    print_all_libs_info(ctx, SHOW_VERSION, AV_LOG_INFO);
    return 0;
}

// Prints the configuration string with one option per line. Splitting at spaces would break quoted
// values, so the start of an option is marked with '~' and the text is split there.
int show_buildconf(TranscodeContext *, void *, const char *, const char *)
{
    av_log_set_callback(log_callback_help);
    // strtok_r and the replacements write into the text, so they need a private copy; the + 1
    // takes the terminator along.
    std::vector<char> text(loaded_configuration(),
                           loaded_configuration() + strlen(loaded_configuration()) + 1);
    char *str = text.data();
    // Take "--enable-gpl --pkg-config='pkg-config --static'": both " --" become "~--", then the
    // one after the inner pkg-config is turned back into a space, which leaves two tokens. The
    // index is 12 - 2 = 10, the place of '~' in the search string.
    char *conflist, *remove_tilde, *splitconf, *rest = nullptr;
    // Change all the ' --' strings to '~--' so that they can be identified as tokens.
    while ((conflist = strstr(str, " --")))
        conflist[0] = '~';
    // Compensate for the weirdness this would cause when passing 'pkg-config --static'.
    while ((remove_tilde = strstr(str, "pkg-config~")))
        remove_tilde[sizeof("pkg-config~") - 2] = ' ';
    splitconf = strtok_r(str, "~", &rest);
    av_log(nullptr, AV_LOG_INFO, "\n%sconfiguration:\n", "");
    while (splitconf)
    {
        av_log(nullptr, AV_LOG_INFO, "%s%s%s\n", "", "    ", splitconf);
        splitconf = strtok_r(nullptr, "~", &rest);
    }
    return 0;
}

int show_license(TranscodeContext *, void *, const char *, const char *)
{
    printf("This version of %s has nonfree parts compiled in.\n"
           "Therefore it is not legally redistributable.\n",
           "ffmpeg");
    return 0;
}

// Tells devices from ordinary formats by the category of their private class. A format without a
// class counts as no device.
static int is_device(const AVClass *avclass)
{
    if (!avclass)
        return 0;
    return AV_IS_INPUT_DEVICE(avclass->category) || AV_IS_OUTPUT_DEVICE(avclass->category);
}

// Lists formats in name order, merging a muxer and a demuxer of the same name into one line.
// muxdemuxers is 0 for both kinds, 1 for demuxers alone and 2 for muxers alone; device_only leaves
// out what is not a device.
static int show_formats_devices(int device_only, int muxdemuxers)
{
    const AVInputFormat *ifmt = nullptr;
    const AVOutputFormat *ofmt = nullptr;
    const char *last_name;
    int is_dev;

    printf("%s\n"
           " D. = Demuxing supported\n"
           " .E = Muxing supported\n"
           " --\n",
           device_only ? "Devices:" : "File formats:");
    // Has to sort before the real names, as a name not greater than this would be skipped. "3g2"
    // comes after "000", so names that start with a digit still pass.
    last_name = "000";
    // Nothing is stored or sorted: each round scans the lists for the smallest name greater than
    // the last one printed. With muxers avi and mp4 and demuxers aac and avi, the rounds give aac
    // with D, avi with D and E, and mp4 with E.
    for (;;)
    {
        int decode = 0;
        int encode = 0;
        const char *name = nullptr;
        const char *long_name = nullptr;
        void *ofmt_opaque = nullptr;
        void *ifmt_opaque = nullptr;

        if (muxdemuxers != 1)
        {
            ofmt_opaque = nullptr;
            while ((ofmt = av_muxer_iterate(&ofmt_opaque)))
            {
                is_dev = is_device(ofmt->priv_class);
                if (!is_dev && device_only)
                    continue;
                // Strictly greater than last_name, so duplicates of a printed name are not listed
                // twice.
                if ((!name || strcmp(ofmt->name, name) < 0) && strcmp(ofmt->name, last_name) > 0)
                {
                    name = ofmt->name;
                    long_name = ofmt->long_name;
                    encode = 1;
                }
            }
        }
        if (muxdemuxers != 2)
        {
            ifmt_opaque = nullptr;
            while ((ifmt = av_demuxer_iterate(&ifmt_opaque)))
            {
                is_dev = is_device(ifmt->priv_class);
                if (!is_dev && device_only)
                    continue;
                if ((!name || strcmp(ifmt->name, name) < 0) && strcmp(ifmt->name, last_name) > 0)
                {
                    name = ifmt->name;
                    long_name = ifmt->long_name;
                    // A demuxer with a smaller name has displaced the muxer found above, so that
                    // muxer's mark must not stick to it. The muxer gets its turn in a later round.
                    encode = 0;
                }
                // True for a demuxer just chosen and also for one that shares the name of the
                // chosen muxer, which is how a line gets both marks.
                if (name && strcmp(ifmt->name, name) == 0)
                    decode = 1;
            }
        }
        // No name is left beyond the last one, which is the normal way out of the loop.
        if (!name)
            break;
        // The pointer stays usable across rounds because the name belongs to the library's static
        // format description.
        last_name = name;

        printf(" %s%s %-15s %s\n", decode ? "D" : " ", encode ? "E" : " ", name,
               long_name ? long_name : " ");
    }
    return 0;
}

int show_formats(TranscodeContext *, void *, const char *, const char *)
{
    return show_formats_devices(0, 0);
}
int show_muxers(TranscodeContext *, void *, const char *, const char *)
{
    return show_formats_devices(0, 2);
}
int show_demuxers(TranscodeContext *, void *, const char *, const char *)
{
    return show_formats_devices(0, 1);
}
int show_devices(TranscodeContext *, void *, const char *, const char *)
{
    return show_formats_devices(1, 0);
}

// The letters are shared by the codec, encoder, decoder and filter listings; types without a
// letter of their own come out as '?'.
static char get_media_type_char(enum AVMediaType type)
{
    switch (type)
    {
    case AVMEDIA_TYPE_VIDEO:
        return 'V';
    case AVMEDIA_TYPE_AUDIO:
        return 'A';
    case AVMEDIA_TYPE_DATA:
        return 'D';
    case AVMEDIA_TYPE_SUBTITLE:
        return 'S';
    case AVMEDIA_TYPE_ATTACHMENT:
        return 'T';
    default:
        return '?';
    }
}

// Returns the next encoder or decoder for a codec id, or null at the end. The position lives in
// *iter, which must be null for a first call and must be reset before a new search, for instance
// when changing from decoders to encoders.
static const AVCodec *next_codec_for_id(enum AVCodecID id, void **iter, int encoder)
{
    const AVCodec *c;
    while ((c = av_codec_iterate(iter)))
    {
        if (c->id == id && (encoder ? av_codec_is_encoder(c) : av_codec_is_decoder(c)))
            return c;
    }
    return nullptr;
}

// Comparison for qsort that groups by media type and orders by name within a type.
static int compare_codec_desc(const void *a, const void *b)
{
    // The array elements are themselves pointers, so qsort passes pointers to pointers.
    const AVCodecDescriptor *const *da = (const AVCodecDescriptor *const *)a;
    const AVCodecDescriptor *const *db = (const AVCodecDescriptor *const *)b;
    return (*da)->type != (*db)->type ? FFDIFFSIGN((*da)->type, (*db)->type)
                                      : strcmp((*da)->name, (*db)->name);
}

// Builds a sorted array of the codec descriptors and returns its length. The caller frees the
// array with av_free, but not the descriptors, which belong to the library. On failure 0 is
// returned and *rcodecs is untouched, so callers start with a null pointer.
static unsigned get_codecs_sorted(const AVCodecDescriptor ***rcodecs)
{
    const AVCodecDescriptor *desc = nullptr;
    const AVCodecDescriptor **codecs;
    unsigned nb_codecs = 0, i = 0;

    // The first pass counts and the second fills, so the array is allocated once at its final
    // size.
    while ((desc = avcodec_descriptor_next(desc)))
        nb_codecs++;
    if (!(codecs = (const AVCodecDescriptor **)av_calloc(nb_codecs, sizeof(*codecs))))
    {
        av_log(nullptr, AV_LOG_ERROR, "Out of memory\n");
        return 0;
    }
    desc = nullptr;
    while ((desc = avcodec_descriptor_next(desc)))
        codecs[i++] = desc;
    qsort(codecs, nb_codecs, sizeof(*codecs), compare_codec_desc);
    *rcodecs = codecs;
    return nb_codecs;
}

// Prints the full list of implementations in brackets. It starts an iterator of its own, so the
// names the caller has already passed are included.
static void print_codecs_for_id(enum AVCodecID id, int encoder)
{
    void *iter = nullptr;
    const AVCodec *codec;
    printf(" (%s: ", encoder ? "encoders" : "decoders");
    while ((codec = next_codec_for_id(id, &iter, encoder)))
        printf("%s ", codec->name);
    printf(")");
}

// Lists codecs by descriptor, including those with neither a decoder nor an encoder, which show
// dots in the first two columns.
int show_codecs(TranscodeContext *, void *, const char *, const char *)
{
    const AVCodecDescriptor **codecs = nullptr;
    unsigned i, nb_codecs = get_codecs_sorted(&codecs);
    // Covers the failed allocation, which get_codecs_sorted has logged already.
    if (!nb_codecs)
        return 0;

    printf("Codecs:\n"
           " D..... = Decoding supported\n"
           " .E.... = Encoding supported\n"
           " ..V... = Video codec\n"
           " ..A... = Audio codec\n"
           " ..S... = Subtitle codec\n"
           " ...I.. = Intra frame-only codec\n"
           " ....L. = Lossy compression\n"
           " .....S = Lossless compression\n"
           " -------\n");
    for (i = 0; i < nb_codecs; i++)
    {
        const AVCodecDescriptor *desc = codecs[i];
        const AVCodec *codec;
        void *iter = nullptr;

        if (strstr(desc->name, "_deprecated"))
            continue;

        printf(" ");
        printf(avcodec_find_decoder(desc->id) ? "D" : ".");
        printf(avcodec_find_encoder(desc->id) ? "E" : ".");

        printf("%c", get_media_type_char(desc->type));
        printf((desc->props & AV_CODEC_PROP_INTRA_ONLY) ? "I" : ".");
        printf((desc->props & AV_CODEC_PROP_LOSSY) ? "L" : ".");
        printf((desc->props & AV_CODEC_PROP_LOSSLESS) ? "S" : ".");

        printf(" %-20s %s", desc->name, desc->long_name ? desc->long_name : "");

        // print decoders/encoders when there's more than one or their names are different from
        // codec name
        while ((codec = next_codec_for_id(desc->id, &iter, 0)))
        {
            // A single differing name is enough to print the whole list, after which the search
            // stops. For h264 with decoders h264 and h264_cuvid the first one matches, the second
            // differs, and both are then listed. A sole decoder named like its codec adds nothing
            // to the line.
            if (strcmp(codec->name, desc->name))
            {
                print_codecs_for_id(desc->id, 0);
                break;
            }
        }
        // The iterator stands somewhere in or past the decoders, so it must go back to the start
        // for encoders.
        iter = nullptr;
        while ((codec = next_codec_for_id(desc->id, &iter, 1)))
        {
            if (strcmp(codec->name, desc->name))
            {
                print_codecs_for_id(desc->id, 1);
                break;
            }
        }
        printf("\n");
    }
    av_free(codecs);
    return 0;
}

// Lists implementations, not codecs: a descriptor with three decoders gives three lines and one
// with none gives no line. The order by type and name therefore follows the codec, not the printed
// implementation name.
static void print_codecs(int encoder)
{
    const AVCodecDescriptor **codecs = nullptr;
    // If the allocation fails the count is 0, the legend is still printed, and freeing the null
    // pointer at the end does nothing.
    unsigned i, nb_codecs = get_codecs_sorted(&codecs);

    printf("%s:\n"
           " V..... = Video\n"
           " A..... = Audio\n"
           " S..... = Subtitle\n"
           " .F.... = Frame-level multithreading\n"
           " ..S... = Slice-level multithreading\n"
           " ...X.. = Codec is experimental\n"
           " ....B. = Supports draw_horiz_band\n"
           " .....D = Supports direct rendering method 1\n"
           " ------\n",
           encoder ? "Encoders" : "Decoders");
    for (i = 0; i < nb_codecs; i++)
    {
        const AVCodecDescriptor *desc = codecs[i];
        const AVCodec *codec;
        void *iter = nullptr;

        while ((codec = next_codec_for_id(desc->id, &iter, encoder)))
        {
            printf(" %c", get_media_type_char(desc->type));
            printf((codec->capabilities & AV_CODEC_CAP_FRAME_THREADS) ? "F" : ".");
            printf((codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) ? "S" : ".");
            printf((codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) ? "X" : ".");
            printf((codec->capabilities & AV_CODEC_CAP_DRAW_HORIZ_BAND) ? "B" : ".");
            printf((codec->capabilities & AV_CODEC_CAP_DR1) ? "D" : ".");

            printf(" %-20s %s", codec->name, codec->long_name ? codec->long_name : "");
            // The codec is named when the implementation is called something else, since the name
            // column alone would not tell what it handles.
            if (strcmp(codec->name, desc->name))
                printf(" (codec %s)", desc->name);
            printf("\n");
        }
    }
    av_free(codecs);
}

int show_decoders(TranscodeContext *, void *, const char *, const char *)
{
    print_codecs(0);
    return 0;
}

int show_encoders(TranscodeContext *, void *, const char *, const char *)
{
    print_codecs(1);
    return 0;
}

int show_bsfs(TranscodeContext *, void *, const char *, const char *)
{
    const AVBitStreamFilter *bsf = nullptr;
    void *opaque = nullptr;
    printf("Bitstream filters:\n");
    while ((bsf = av_bsf_iterate(&opaque)))
        printf("%s\n", bsf->name);
    printf("\n");
    return 0;
}

// Lists input protocols and then output protocols. The second argument of avio_enum_protocols
// selects the direction, 0 for input and 1 for output.
int show_protocols(TranscodeContext *, void *, const char *, const char *)
{
    void *opaque = nullptr;
    const char *name;
    printf("Supported file protocols:\n"
           "Input:\n");
    while ((name = avio_enum_protocols(&opaque, 0)))
        printf("  %s\n", name);
    printf("Output:\n");
    // The same opaque serves both loops, because the enumeration leaves it null when it reaches
    // the end.
    while ((name = avio_enum_protocols(&opaque, 1)))
        printf("  %s\n", name);
    return 0;
}

// Prints one line per filter with its flags and a short picture of its pads, such as "AA->A" for
// two audio inputs and one audio output, or "|->V" for a video source.
int show_filters(TranscodeContext *, void *, const char *, const char *)
{
    const AVFilter *filter = nullptr;
    char descr[64], *descr_cur;
    void *opaque = nullptr;
    int i, j;

    printf("Filters:\n"
           "  T.. = Timeline support\n"
           "  .S. = Slice threading\n"
           "  ..C = Command support\n"
           "  A = Audio input/output\n"
           "  V = Video input/output\n"
           "  N = Dynamic number and/or type of input/output\n"
           "  | = Source or sink filter\n");
    while ((filter = av_filter_iterate(&opaque)))
    {
        descr_cur = descr;
        // Round 0 writes the inputs, round 1 the arrow and the outputs.
        for (i = 0; i < 2; i++)
        {
            unsigned nb_pads;
            if (i)
            {
                *(descr_cur++) = '-';
                *(descr_cur++) = '>';
            }
            const AVFilterPad *pad = i ? filter->outputs : filter->inputs;
            nb_pads = avfilter_filter_pad_count(filter, i);
            for (j = 0; j < (int)nb_pads; j++)
            {
                // Pad letters stop at 60 characters. Of the 64 bytes that leaves room for the two
                // of the arrow, one mark for a side without letters, and the terminator: 60 + 2 +
                // 1 + 1 = 64. A longer prefix or mark needs a larger reserve.
                if (descr_cur >= descr + sizeof(descr) - 4)
                    break;
                *(descr_cur++) = get_media_type_char(avfilter_pad_get_type(pad, j));
            }
            // j is still 0 when no pad letter was written. 'N' then stands for pads that depend on
            // the options, '|' for a side that has none.
            if (!j)
                *(descr_cur++) = ((!i && (filter->flags & AVFILTER_FLAG_DYNAMIC_INPUTS)) ||
                                  (i && (filter->flags & AVFILTER_FLAG_DYNAMIC_OUTPUTS)))
                                     ? 'N'
                                     : '|';
        }
        *descr_cur = 0;
        printf(" %c%c%c %-17s %-10s %s\n",
               filter->flags & AVFILTER_FLAG_SUPPORT_TIMELINE ? 'T' : '.',
               filter->flags & AVFILTER_FLAG_SLICE_THREADS ? 'S' : '.',
               filter->process_command ? 'C' : '.', filter->name, descr, filter->description);
    }
    return 0;
}

int show_colors(TranscodeContext *, void *, const char *, const char *)
{
    const char *name;
    const uint8_t *rgb;
    int i;
    printf("%-32s #RRGGBB\n", "name");
    // Colours are numbered from 0 without gaps, and a null name marks the end. rgb is set by the
    // call in the loop condition, before the body reads it.
    for (i = 0; (name = av_get_known_color_name(i, &rgb)); i++)
        printf("%-32s #%02x%02x%02x\n", name, rgb[0], rgb[1], rgb[2]);
    return 0;
}

// Lists pixel formats with their conversion support as reported by libswscale and their flags from
// the descriptor.
int show_pix_fmts(TranscodeContext *, void *, const char *, const char *)
{
    const AVPixFmtDescriptor *pix_desc = nullptr;

    printf("Pixel formats:\n"
           "I.... = Supported Input  format for conversion\n"
           ".O... = Supported Output format for conversion\n"
           "..H.. = Hardware accelerated format\n"
           "...P. = Paletted format\n"
           "....B = Bitstream format\n"
           "FLAGS NAME            NB_COMPONENTS BITS_PER_PIXEL\n"
           "-----\n");
    // Passing null yields the first descriptor, and null comes back after the last.
    while ((pix_desc = av_pix_fmt_desc_next(pix_desc)))
    {
        enum AVPixelFormat pix_fmt = av_pix_fmt_desc_get_id(pix_desc);
        printf("%c%c%c%c%c %-16s       %d            %2d\n",
               sws_isSupportedInput(pix_fmt) ? 'I' : '.',
               sws_isSupportedOutput(pix_fmt) ? 'O' : '.',
               pix_desc->flags & AV_PIX_FMT_FLAG_HWACCEL ? 'H' : '.',
               pix_desc->flags & AV_PIX_FMT_FLAG_PAL ? 'P' : '.',
               pix_desc->flags & AV_PIX_FMT_FLAG_BITSTREAM ? 'B' : '.', pix_desc->name,
               pix_desc->nb_components, av_get_bits_per_pixel(pix_desc));
    }
    return 0;
}

// Prints the named single channels and then the standard layouts, with each layout broken down
// into its channels, as in "FL+FR" for stereo.
int show_layouts(TranscodeContext *, void *, const char *, const char *)
{
    const AVChannelLayout *ch_layout;
    void *iter = nullptr;
    char buf[128], buf2[128];
    int i = 0;

    printf("Individual channels:\n"
           "NAME           DESCRIPTION\n");
    // Channel ids are probed by number up to 62, because there is no list of named ones to walk
    // here; the same range is used for the layouts below.
    for (i = 0; i < 63; i++)
    {
        av_channel_name(buf, sizeof(buf), (enum AVChannel)i);
        // unnamed channels come back as "USR<n>" or "?"
        if (strstr(buf, "USR") || buf[0] == '?' || !buf[0])
            continue;
        av_channel_description(buf2, sizeof(buf2), (enum AVChannel)i);
        printf("%-14s %s\n", buf, buf2);
    }
    printf("\nStandard channel layouts:\n"
           "NAME           DECOMPOSITION\n");
    while ((ch_layout = av_channel_layout_standard(&iter)))
    {
        av_channel_layout_describe(ch_layout, buf, sizeof(buf));
        printf("%-14s ", buf);
        for (i = 0; i < 63; i++)
        {
            // Negative when the layout does not contain the channel, otherwise the channel's
            // position in the layout.
            int idx = av_channel_layout_index_from_channel(ch_layout, (enum AVChannel)i);
            if (idx >= 0)
            {
                av_channel_name(buf2, sizeof(buf2), (enum AVChannel)i);
                // Position 0 gets no plus sign. The standard layouts keep their channels in id
                // order, so position 0 is also the first one printed.
                printf("%s%s", idx ? "+" : "", buf2);
            }
        }
        printf("\n");
    }
    return 0;
}

int show_sample_fmts(TranscodeContext *, void *, const char *, const char *)
{
    int i;
    char fmt_str[128];
    // Starting at -1 is deliberate: for a negative format av_get_sample_fmt_string returns the
    // column headings, which become the first line.
    for (i = -1; i < AV_SAMPLE_FMT_NB; i++)
        printf("%s\n", av_get_sample_fmt_string(fmt_str, sizeof(fmt_str), (enum AVSampleFormat)i));
    return 0;
}

// Prints the options of a class that match flags and then descends into its child classes, so
// nested options, such as those of a wrapped component, appear as well.
void show_help_children(const AVClass *avclass, int flags)
{
    void *iter = nullptr;
    const AVClass *child;
    // A class without options prints no block of its own, but its children are still visited.
    if (avclass->option)
    {
        // av_opt_show2 expects an object whose first member is a pointer to its class. The address
        // of the local pointer has that shape, so the options can be shown without creating an
        // instance.
        av_opt_show2(&avclass, nullptr, flags, 0);
        printf("\n");
    }
    while ((child = av_opt_child_class_iterate(avclass, &iter)))
        show_help_children(child, flags);
}

// Prints the options that have all bits of req_flags, none of rej_flags and, if alt_flags is not
// 0, at least one bit of alt_flags. With req_flags 3 an option with flags 1 is left out, since 1 &
// 3 is not 3; req_flags 0 demands nothing.
void show_help_options(const OptionDef *options, const char *msg, int req_flags, int rej_flags,
                       int alt_flags)
{
    const OptionDef *po;
    int first = 1;

    // The table ends with an entry whose name is null, so a table without that entry would be read
    // past its end.
    for (po = options; po->name; po++)
    {
        char buf[128];
        if (((po->flags & req_flags) != req_flags) || (alt_flags && !(po->flags & alt_flags)) ||
            (po->flags & rej_flags))
            continue;
        // The heading waits for the first match, so a group without matches shows no title. The
        // blank line at the end is printed in either case.
        if (first)
        {
            printf("%s\n", msg);
            first = 0;
        }
        av_strlcpy(buf, po->name, sizeof(buf));
        if (po->argname)
        {
            av_strlcat(buf, " ", sizeof(buf));
            av_strlcat(buf, po->argname, sizeof(buf));
        }
        // Cuts name and argument to 63 characters. Shorter text has its own terminator earlier in
        // the buffer and is not affected.
        buf[63] = 0;
        printf("-%-17s  %s\n", buf, po->help);
    }
    printf("\n");
}

// Prints what one encoder or decoder supports. The optional lists are arrays with an end marker
// and differ in it: a zero numerator, a NONE format, a zero rate or a layout without channels. A
// null list means the codec states nothing, and its section is left out.
static void print_codec(const AVCodec *c)
{
    int encoder = av_codec_is_encoder(c);

    printf("%s %s [%s]:\n", encoder ? "Encoder" : "Decoder", c->name,
           c->long_name ? c->long_name : "");

    printf("    General capabilities: ");
    if (c->capabilities & AV_CODEC_CAP_DRAW_HORIZ_BAND)
        printf("horizband ");
    if (c->capabilities & AV_CODEC_CAP_DR1)
        printf("dr1 ");
    if (c->capabilities & AV_CODEC_CAP_DELAY)
        printf("delay ");
    if (c->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)
        printf("small ");
    if (c->capabilities & AV_CODEC_CAP_SUBFRAMES)
        printf("subframes ");
    if (c->capabilities & AV_CODEC_CAP_EXPERIMENTAL)
        printf("exp ");
    if (c->capabilities & AV_CODEC_CAP_CHANNEL_CONF)
        printf("chconf ");
    if (c->capabilities & AV_CODEC_CAP_PARAM_CHANGE)
        printf("paramchange ");
    if (c->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
        printf("variable ");
    // One word covers the three kinds of threading here; the section below tells them apart.
    if (c->capabilities &
        (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS))
        printf("threads ");
    if (c->capabilities & AV_CODEC_CAP_AVOID_PROBING)
        printf("avoidprobe ");
    if (c->capabilities & AV_CODEC_CAP_HARDWARE)
        printf("hardware ");
    if (c->capabilities & AV_CODEC_CAP_HYBRID)
        printf("hybrid ");
    if (!c->capabilities)
        printf("none");
    printf("\n");

    if (c->type == AVMEDIA_TYPE_VIDEO || c->type == AVMEDIA_TYPE_AUDIO)
    {
        printf("    Threading capabilities: ");
        // The masked value is compared as a whole, so a codec with both frame and slice threading
        // needs the combined case and does not match either single one.
        switch (c->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS |
                                   AV_CODEC_CAP_OTHER_THREADS))
        {
        case AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS:
            printf("frame and slice");
            break;
        case AV_CODEC_CAP_FRAME_THREADS:
            printf("frame");
            break;
        case AV_CODEC_CAP_SLICE_THREADS:
            printf("slice");
            break;
        case AV_CODEC_CAP_OTHER_THREADS:
            printf("auto");
            break;
        default:
            printf("none");
            break;
        }
        printf("\n");
    }

    // Probing index 0 first keeps the heading away when the codec has no hardware configuration.
    if (avcodec_get_hw_config(c, 0))
    {
        printf("    Supported hardware devices: ");
        for (int i = 0;; i++)
        {
            const AVCodecHWConfig *config = avcodec_get_hw_config(c, i);
            if (!config)
                break;
            printf("%s ", av_hwdevice_get_type_name(config->device_type));
        }
        printf("\n");
    }

    if (c->supported_framerates)
    {
        printf("    Supported framerates:");
        // Ends at an entry with numerator 0, which is not a usable rate.
        for (const AVRational *fps = c->supported_framerates; fps->num; fps++)
            printf(" %d/%d", fps->num, fps->den);
        printf("\n");
    }
    if (c->pix_fmts)
    {
        printf("    Supported pixel formats:");
        for (const enum AVPixelFormat *p = c->pix_fmts; *p != AV_PIX_FMT_NONE; p++)
            printf(" %s", av_get_pix_fmt_name(*p));
        printf("\n");
    }
    if (c->supported_samplerates)
    {
        printf("    Supported sample rates:");
        for (const int *p = c->supported_samplerates; *p; p++)
            printf(" %d", *p);
        printf("\n");
    }
    if (c->sample_fmts)
    {
        printf("    Supported sample formats:");
        for (const enum AVSampleFormat *p = c->sample_fmts; *p != AV_SAMPLE_FMT_NONE; p++)
            printf(" %s", av_get_sample_fmt_name(*p));
        printf("\n");
    }
    if (c->ch_layouts)
    {
        char buf[128];
        printf("    Supported channel layouts:");
        for (const AVChannelLayout *l = c->ch_layouts; l->nb_channels; l++)
        {
            av_channel_layout_describe(l, buf, sizeof(buf));
            printf(" %s", buf);
        }
        printf("\n");
    }
    // Both flags are passed, so one call serves encoders and decoders alike.
    if (c->priv_class)
        show_help_children(c->priv_class, AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_DECODING_PARAM);
}

// Explains the implementation of that exact name or, failing that, the implementations of the
// codec with that name. A null name, from a topic without "=name", is reported as an error.
static void show_help_codec(const char *name, int encoder)
{
    const AVCodecDescriptor *desc;
    const AVCodec *codec;

    if (!name)
    {
        av_log(nullptr, AV_LOG_ERROR, "No codec name specified.\n");
        return;
    }
    // The implementation name wins: if a decoder is called h264, that decoder alone is shown,
    // though others may handle the same codec.
    codec = encoder ? avcodec_find_encoder_by_name(name) : avcodec_find_decoder_by_name(name);
    if (codec)
    {
        print_codec(codec);
    }
    else if ((desc = avcodec_descriptor_get_by_name(name)))
    {
        void *iter = nullptr;
        // Tells a codec that is known but has no implementation in this direction from one that
        // was printed, so that the two failures get different messages.
        int printed = 0;
        while ((codec = next_codec_for_id(desc->id, &iter, encoder)))
        {
            printed = 1;
            print_codec(codec);
        }
        if (!printed)
        {
            av_log(nullptr, AV_LOG_ERROR,
                   "Codec '%s' is known to FFmpeg, but no %s for it are available. FFmpeg might "
                   "need to be recompiled with additional external libraries.\n",
                   name, encoder ? "encoders" : "decoders");
        }
    }
    else
    {
        av_log(nullptr, AV_LOG_ERROR, "Codec '%s' is not recognized by FFmpeg.\n", name);
    }
}

static void show_help_demuxer(const char *name)
{
    const AVInputFormat *fmt = av_find_input_format(name);
    if (!fmt)
    {
        av_log(nullptr, AV_LOG_ERROR, "Unknown format '%s'.\n", name);
        return;
    }
    printf("Demuxer %s [%s]:\n", fmt->name, fmt->long_name);
    if (fmt->extensions)
        printf("    Common extensions: %s.\n", fmt->extensions);
    if (fmt->priv_class)
        show_help_children(fmt->priv_class, AV_OPT_FLAG_DECODING_PARAM);
}

// Looks up the output format by its short name alone, as no file name or MIME type is passed, and
// prints its defaults and options.
static void show_help_muxer(const char *name)
{
    const AVCodecDescriptor *desc;
    const AVOutputFormat *fmt = av_guess_format(name, nullptr, nullptr);
    if (!fmt)
    {
        av_log(nullptr, AV_LOG_ERROR, "Unknown format '%s'.\n", name);
        return;
    }
    printf("Muxer %s [%s]:\n", fmt->name, fmt->long_name);
    if (fmt->extensions)
        printf("    Common extensions: %s.\n", fmt->extensions);
    if (fmt->mime_type)
        printf("    Mime type: %s.\n", fmt->mime_type);
    // A default codec is named only if its id is set and has a descriptor; the assignment in the
    // condition makes desc valid for the printf.
    if (fmt->video_codec != AV_CODEC_ID_NONE && (desc = avcodec_descriptor_get(fmt->video_codec)))
        printf("    Default video codec: %s.\n", desc->name);
    if (fmt->audio_codec != AV_CODEC_ID_NONE && (desc = avcodec_descriptor_get(fmt->audio_codec)))
        printf("    Default audio codec: %s.\n", desc->name);
    if (fmt->subtitle_codec != AV_CODEC_ID_NONE &&
        (desc = avcodec_descriptor_get(fmt->subtitle_codec)))
        printf("    Default subtitle codec: %s.\n", desc->name);
    if (fmt->priv_class)
        show_help_children(fmt->priv_class, AV_OPT_FLAG_ENCODING_PARAM);
}

// Prints the pads and options of a filter. Static pads are listed first, and the dynamic note can
// follow them, because a filter may have fixed pads and add more depending on its options.
static void show_help_filter(const char *name)
{
    const AVFilter *f;
    int i, count;
    if (!name)
    {
        av_log(nullptr, AV_LOG_ERROR, "No filter name specified.\n");
        return;
    }
    else if (!(f = avfilter_get_by_name(name)))
    {
        av_log(nullptr, AV_LOG_ERROR, "Unknown filter '%s'.\n", name);
        return;
    }
    printf("Filter %s\n", f->name);
    if (f->description)
        printf("  %s\n", f->description);
    if (f->flags & AVFILTER_FLAG_SLICE_THREADS)
        printf("    slice threading supported\n");

    printf("    Inputs:\n");
    count = avfilter_filter_pad_count(f, 0);
    for (i = 0; i < count; i++)
        printf("       #%d: %s (%s)\n", i, avfilter_pad_get_name(f->inputs, i),
               av_get_media_type_string(avfilter_pad_get_type(f->inputs, i)));
    if (f->flags & AVFILTER_FLAG_DYNAMIC_INPUTS)
        printf("        dynamic (depending on the options)\n");
    else if (!count)
        printf("        none (source filter)\n");

    printf("    Outputs:\n");
    count = avfilter_filter_pad_count(f, 1);
    for (i = 0; i < count; i++)
        printf("       #%d: %s (%s)\n", i, avfilter_pad_get_name(f->outputs, i),
               av_get_media_type_string(avfilter_pad_get_type(f->outputs, i)));
    if (f->flags & AVFILTER_FLAG_DYNAMIC_OUTPUTS)
        printf("        dynamic (depending on the options)\n");
    else if (!count)
        printf("        none (sink filter)\n");

    // Filter options are marked by media type, so the audio, video and filtering flags are asked
    // for together.
    if (f->priv_class)
        show_help_children(f->priv_class, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_FILTERING_PARAM |
                                              AV_OPT_FLAG_AUDIO_PARAM);
    if (f->flags & AVFILTER_FLAG_SUPPORT_TIMELINE)
        printf("This filter has support for timeline through the 'enable' option.\n");
}

static void show_help_bsf(const char *name)
{
    const AVBitStreamFilter *bsf = av_bsf_get_by_name(name);
    if (!name)
    {
        av_log(nullptr, AV_LOG_ERROR, "No bitstream filter name specified.\n");
        return;
    }
    else if (!bsf)
    {
        av_log(nullptr, AV_LOG_ERROR, "Unknown bit stream filter '%s'.\n", name);
        return;
    }
    printf("Bit stream filter %s\n", bsf->name);
    printf("    Supported codecs:");
    // The list ends with AV_CODEC_ID_NONE, and a null list means the filter is not tied to
    // particular codecs.
    if (bsf->codec_ids)
    {
        for (const enum AVCodecID *id = bsf->codec_ids; *id != AV_CODEC_ID_NONE; id++)
            printf(" %s", avcodec_descriptor_get(*id)->name);
    }
    else
    {
        printf(" All");
    }
    printf("\n");
    if (bsf->priv_class)
        show_help_children(bsf->priv_class, AV_OPT_FLAG_BSF_PARAM);
}

// Splits the argument at the first '=' and passes the request on. "decoder=h264" gives topic
// "decoder" and par "h264"; plain "decoder" leaves par null. An unknown topic goes to
// show_help_default with both parts.
int show_help(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg)
{
    char *topic, *par;
    av_log_set_callback(log_callback_help);

    // The split writes a terminator into the text, so it works on a copy; a missing argument
    // becomes the empty topic.
    topic = av_strdup(arg ? arg : "");
    if (!topic)
        return AVERROR(ENOMEM);
    par = strchr(topic, '=');
    if (par)
        *par++ = 0;

    if (!*topic)
    {
        show_help_default(ctx, topic, par);
    }
    else if (!strcmp(topic, "decoder"))
    {
        show_help_codec(par, 0);
    }
    else if (!strcmp(topic, "encoder"))
    {
        show_help_codec(par, 1);
    }
    else if (!strcmp(topic, "demuxer"))
    {
        show_help_demuxer(par);
    }
    else if (!strcmp(topic, "muxer"))
    {
        show_help_muxer(par);
    }
    else if (!strcmp(topic, "filter"))
    {
        show_help_filter(par);
    }
    else if (!strcmp(topic, "bsf"))
    {
        show_help_bsf(par);
    }
    else
    {
        show_help_default(ctx, topic, par);
    }
    // par points into this same allocation, so it must not be used after this and needs no free of
    // its own.
    av_freep(&topic);
    (void)optctx;
    (void)opt;
    return 0;
}

// Lists the sources of an input device or the sinks of an output device. One of in and out must be
// set and the other null; in decides if both are given. The result is negative on failure.
static int print_device_list(const char *kind, const AVInputFormat *in, const AVOutputFormat *out,
                             AVDictionary *opts)
{
    AVDeviceInfoList *device_list = nullptr;
    int ret, i;
    const char *name = in ? in->name : out->name;
    const AVClass *cls = in ? in->priv_class : out->priv_class;
    (void)cls;
    printf("Auto-detected %s for %s:\n", kind, name);
    ret = in ? avdevice_list_input_sources(in, nullptr, opts, &device_list)
             : avdevice_list_output_sinks(out, nullptr, opts, &device_list);
    if (ret < 0)
    {
        // ENOSYS says that the device has no listing function, which is worth telling apart from a
        // listing that failed.
        if (ret == AVERROR(ENOSYS))
            printf("Cannot list %s. Not implemented.\n", kind);
        else
            printf("Cannot list %s.\n", kind);
        goto fail;
    }
    for (i = 0; i < device_list->nb_devices; i++)
    {
        // An asterisk marks the default device, given as an index into the list. An index outside
        // the list marks none.
        printf("%s %s [%s]\n", device_list->default_device == i ? "*" : " ",
               device_list->devices[i]->device_name, device_list->devices[i]->device_description);
    }
fail:
    // Reached on success as well; after a failure the list may be null, which the call accepts.
    avdevice_free_list_devices(&device_list);
    return ret;
}

// Splits the argument into a device name and an option dictionary. The caller owns both and frees
// them after success and failure. Without an argument *dev stays null, a hint is printed and the
// call still succeeds, so the caller goes through the devices of its kind.
static int show_sinks_sources_parse_arg(const char *arg, char **dev, AVDictionary **opts)
{
    int ret;
    if (arg)
    {
        char *opts_str = nullptr;
        *dev = av_strdup(arg);
        if (!*dev)
            return AVERROR(ENOMEM);
        // The comma is overwritten with a terminator, so *dev ends there as a string and the
        // options are read from the rest of the same allocation.
        if ((opts_str = strchr(*dev, ',')))
        {
            *(opts_str++) = '\0';
            if (opts_str[0] && ((ret = av_dict_parse_string(opts, opts_str, "=", ":", 0)) < 0))
            {
                // Also sets *dev to null, so the caller's own clean-up does not free it a second
                // time.
                av_freep(dev);
                return ret;
            }
        }
    }
    else
    {
        printf("\nDevice name is not provided.\n"
               "You can pass devicename[,opt1=val1[,opt2=val2...]] as an argument.\n\n");
    }
    return 0;
}

// Walks the audio devices and then the video devices, and lists those that match the given name,
// or all but the exceptions below when no name was given. A device that cannot be listed does not
// change the result, which reflects the parsing of the argument.
static int show_devices_kind(const char *arg, int sinks)
{
    const AVInputFormat *fmt = nullptr;
    const AVOutputFormat *ofmt = nullptr;
    char *dev = nullptr;
    AVDictionary *opts = nullptr;
    int ret = 0;
    int error_level = av_log_get_level();

    // Probing devices can make the libraries chatty, so messages below error level are held back.
    // The lists use printf and are not affected.
    av_log_set_level(AV_LOG_ERROR);
    if ((ret = show_sinks_sources_parse_arg(arg, &dev, &opts)) < 0)
        goto fail;
    if (!sinks)
    {
        for (int pass = 0; pass < 2; pass++)
        {
            // Null makes the iterator start at its first device, as the second pass walks a
            // different list.
            fmt = nullptr;
            do
            {
                fmt = pass ? av_input_video_device_next(fmt) : av_input_audio_device_next(fmt);
                if (fmt)
                {
                    // Inside this do loop continue jumps to the condition. fmt is not null at that
                    // point, so the walk goes on with the next device.
                    if (!strcmp(fmt->name, "lavfi"))
                        continue; // it's pointless to probe lavfi
                    // av_match_name also matches one entry of a comma-separated list, so a device
                    // registered under several names can be asked for by one of them.
                    if (dev && !av_match_name(dev, fmt->name))
                        continue;
                    print_device_list("sources", fmt, nullptr, opts);
                }
            } while (fmt);
        }
    }
    else
    {
        for (int pass = 0; pass < 2; pass++)
        {
            ofmt = nullptr;
            do
            {
                ofmt = pass ? av_output_video_device_next(ofmt) : av_output_audio_device_next(ofmt);
                if (ofmt)
                {
                    if (dev && !av_match_name(dev, ofmt->name))
                        continue;
                    print_device_list("sinks", nullptr, ofmt, opts);
                }
            } while (ofmt);
        }
    }
fail:
    av_dict_free(&opts);
    av_free(dev);
    // The level belongs to the whole process, so it is restored on the error path too.
    av_log_set_level(error_level);
    return ret;
}

int show_sources(TranscodeContext *, void *, const char *, const char *arg)
{
    return show_devices_kind(arg, 0);
}

int show_sinks(TranscodeContext *, void *, const char *, const char *arg)
{
    return show_devices_kind(arg, 1);
}
