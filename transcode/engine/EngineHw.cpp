// Hardware device registry of a run and device set-up for codecs.

#include "EngineInternal.h"

#include <cstring>

// Keeps the hardware devices of a run in one array on the TranscodeContext and attaches them to
// codec contexts. A device is created first, from an option string or from a bare type, and then
// appended to the array through hw_device_add; look-ups by name or by type walk that same array.
// Decoder set-up picks an entry or creates one on the spot, while encoder set-up just picks from
// what is there. Codec contexts take their own reference to the device, so hw_device_free_all
// gives up the registry's references without touching theirs. The table below ends with a row
// whose name is null.
const HWAccel hwaccels[] = {
    {"cuvid", cuvid_init, HWACCEL_CUVID, AV_PIX_FMT_CUDA},
    {nullptr, nullptr, HWACCEL_NONE, AV_PIX_FMT_NONE},
};

// Returns a device only when the type is unambiguous. Null therefore means either none or several:
// with cuda0 and cuda1 registered, asking for the cuda type gives null, and a generic hwaccel
// decoder without a named device then goes on to create cuda2.
HardwareDevice *hw_device_get_by_type(TranscodeContext *ctx, enum AVHWDeviceType type)
{
    HardwareDevice *found = nullptr;
    for (int i = 0; i < ctx->nb_hw_devices; i++)
    {
        if (ctx->hw_devices[i]->type == type)
        {
            if (found)
                return nullptr;
            found = ctx->hw_devices[i];
        }
    }
    return found;
}

HardwareDevice *hw_device_get_by_name(TranscodeContext *ctx, const char *name)
{
    for (int i = 0; i < ctx->nb_hw_devices; i++)
        if (!strcmp(ctx->hw_devices[i]->name, name))
            return ctx->hw_devices[i];
    return nullptr;
}

// Appends a zeroed entry and leaves name, type and device_ref for the caller to fill in. The array
// holds pointers, so an entry handed out earlier stays valid when the array itself is moved by a
// later append.
static HardwareDevice *hw_device_add(TranscodeContext *ctx)
{
    int err = av_reallocp_array(&ctx->hw_devices, ctx->nb_hw_devices + 1, sizeof(*ctx->hw_devices));
    if (err)
    {
        // On failure av_reallocp_array has freed the array and set the pointer to null, so the
        // count must drop to zero or the look-ups would read through null.
        ctx->nb_hw_devices = 0;
        return nullptr;
    }
    ctx->hw_devices[ctx->nb_hw_devices] = (HardwareDevice *)av_mallocz(sizeof(HardwareDevice));
    if (!ctx->hw_devices[ctx->nb_hw_devices])
        return nullptr;
    // The count grows after the entry was allocated, so the loops over the registry do not meet a
    // null entry.
    return ctx->hw_devices[ctx->nb_hw_devices++];
}

// Builds a name such as "cuda0" by trying numbers against the registry. The caller owns the
// returned string; null means out of memory or that the thousand names are taken.
char *hw_device_default_name(TranscodeContext *ctx, enum AVHWDeviceType type)
{
    // the first number from 0 to 999 that no device of the run uses
    const char *type_name = av_hwdevice_get_type_name(type);
    size_t index_pos = strlen(type_name);
    // Four extra bytes hold up to three digits and the terminator, which is why the loop has to
    // stop at 999.
    size_t name_size = index_pos + 4;
    char *name = (char *)av_malloc(name_size);
    int index;
    if (!name)
        return nullptr;
    for (index = 0; index < 1000; index++)
    {
        snprintf(name, name_size, "%s%d", type_name, index);
        if (!hw_device_get_by_name(ctx, name))
            break;
    }
    if (index >= 1000)
    {
        av_free(name);
        return nullptr;
    }
    return name;
}

// Parses a device description, creates the device and registers it. For "cuda=gpu:0,key=value" the
// type is "cuda", the name "gpu", the device "0" and the rest goes into the options. Without
// "=name" a default name is generated. dev_out may be null and is written on success alone.
int hw_device_init_from_string(TranscodeContext *ctx, const char *arg, HardwareDevice **dev_out)
{
    // "type=name:device,key=value,key2=value2"
    // "type=name@source"
    AVDictionary *options = nullptr;
    const char *type_name = nullptr, *name = nullptr, *device = nullptr;
    const char *errmsg, *p, *q;
    char *type_str = nullptr, *name_str = nullptr, *device_str = nullptr;
    AVBufferRef *device_ref = nullptr;
    HardwareDevice *dev;
    enum AVHWDeviceType type;
    int err;
    size_t k;

    // the type name runs up to the first character that cannot be part of one
    k = 0;
    while (arg[k] && (av_isdigit(arg[k]) || (arg[k] >= 'a' && arg[k] <= 'z') || arg[k] == '_'))
        k++;
    // From here p marks the first character not yet consumed: the end of the string, '=', ':' or
    // '@' in a valid description.
    p = arg + k;
    type_str = av_strndup(arg, k);
    if (!type_str)
    {
        err = AVERROR(ENOMEM);
        goto fail;
    }
    type_name = type_str;
    type = av_hwdevice_find_type_by_name(type_name);
    if (type == AV_HWDEVICE_TYPE_NONE)
    {
        errmsg = "unknown device type";
        goto invalid;
    }

    if (*p == '=')
    {
        k = strcspn(p + 1, ":@");
        name_str = av_strndup(p + 1, k);
        if (!name_str)
        {
            err = AVERROR(ENOMEM);
            goto fail;
        }
        name = name_str;
        // Names are the key for '@' sources, decoder devices and the filter device, so a second
        // device of the same name could not be reached.
        if (hw_device_get_by_name(ctx, name))
        {
            errmsg = "named device already exists";
            goto invalid;
        }
        // Steps over '=' and the name. In "cuda=gpu:0" k is 3, so p moves four characters and
        // lands on ':'.
        p += 1 + k;
    }
    else
    {
        name_str = hw_device_default_name(ctx, type);
        if (!name_str)
        {
            err = AVERROR(ENOMEM);
            goto fail;
        }
        name = name_str;
    }

    if (!*p)
    {
        // New device with no parameters.
        err = av_hwdevice_ctx_create(&device_ref, type, nullptr, nullptr, 0);
        if (err < 0)
            goto fail;
    }
    else if (*p == ':')
    {
        // New device with some parameters.
        ++p;
        q = strchr(p, ',');
        if (q)
        {
            // An empty device part, as in "cuda:,key=value", leaves device_str null so that
            // options can be given for the default device.
            if (q - p > 0)
            {
                device_str = av_strndup(p, q - p);
                if (!device_str)
                {
                    err = AVERROR(ENOMEM);
                    goto fail;
                }
            }
            err = av_dict_parse_string(&options, q + 1, "=", ",", 0);
            if (err < 0)
            {
                errmsg = "failed to parse options";
                goto invalid;
            }
        }
        // Without a comma the whole remainder is the device, and an empty remainder means the
        // default one. With a comma but no device_str, p still points at the comma, so the next
        // test resets device to null.
        device = device_str ? device_str : (*p ? p : nullptr);
        if (q && !device_str)
            device = nullptr;
        err = av_hwdevice_ctx_create(&device_ref, type, device, options, 0);
        if (err < 0)
            goto fail;
    }
    else if (*p == '@')
    {
        // Derive from existing device.
        HardwareDevice *src = hw_device_get_by_name(ctx, p + 1);
        // The source has to be registered already, so the description of a derived device must
        // come after that of its source.
        if (!src)
        {
            errmsg = "invalid source device name";
            goto invalid;
        }
        err = av_hwdevice_ctx_create_derived(&device_ref, type, src->device_ref, 0);
        if (err < 0)
            goto fail;
    }
    else
    {
        errmsg = "parse error";
        goto invalid;
    }

    // The device exists before its entry is added, so a failed creation leaves no half-filled
    // entry behind.
    dev = hw_device_add(ctx);
    if (!dev)
    {
        err = AVERROR(ENOMEM);
        goto fail;
    }
    dev->name = name_str;
    // The registry entry now owns the name and the device reference, and hw_device_free_all
    // releases both.
    name_str = nullptr;
    dev->type = type;
    dev->device_ref = device_ref;
    if (dev_out)
        *dev_out = dev;

    av_freep(&type_str);
    av_freep(&device_str);
    av_dict_free(&options);
    return 0;

invalid:
    // The jumps to this label happen before a device is created, so there is no reference to drop
    // and the buffer unref below is skipped.
    av_log(nullptr, AV_LOG_ERROR, "Invalid device description \"%s\": %s\n", arg, errmsg);
    err = AVERROR(EINVAL);
    goto done;
fail:
    av_log(nullptr, AV_LOG_ERROR, "Device creation failed: %d.\n", err);
    av_buffer_unref(&device_ref);
done:
    av_freep(&type_str);
    av_freep(&name_str);
    av_freep(&device_str);
    av_dict_free(&options);
    return err;
}

// Creates a device of the given type under a default name, without options. A null device string
// asks for the default device of that type. On failure the name and the reference are released and
// dev_out is left as it was.
static int hw_device_init_from_type(TranscodeContext *ctx, enum AVHWDeviceType type,
                                    const char *device, HardwareDevice **dev_out)
{
    AVBufferRef *device_ref = nullptr;
    HardwareDevice *dev;
    char *name;
    int err;

    name = hw_device_default_name(ctx, type);
    if (!name)
    {
        err = AVERROR(ENOMEM);
        goto fail;
    }
    err = av_hwdevice_ctx_create(&device_ref, type, device, nullptr, 0);
    if (err < 0)
    {
        av_log(nullptr, AV_LOG_ERROR, "Device creation failed: %d.\n", err);
        goto fail;
    }
    dev = hw_device_add(ctx);
    if (!dev)
    {
        err = AVERROR(ENOMEM);
        goto fail;
    }
    dev->name = name;
    dev->type = type;
    dev->device_ref = device_ref;
    if (dev_out)
        *dev_out = dev;
    return 0;

fail:
    av_freep(&name);
    av_buffer_unref(&device_ref);
    return err;
}

// Frees the entries and then the array. A device itself lives on while a codec context still holds
// a reference to it.
void hw_device_free_all(TranscodeContext *ctx)
{
    for (int i = 0; i < ctx->nb_hw_devices; i++)
    {
        av_freep(&ctx->hw_devices[i]->name);
        av_buffer_unref(&ctx->hw_devices[i]->device_ref);
        av_freep(&ctx->hw_devices[i]);
    }
    av_freep(&ctx->hw_devices);
    ctx->nb_hw_devices = 0;
    // This pointed into the entries just freed, so it must not outlive them.
    ctx->filter_hw_device = nullptr;
}

// Walks the hardware configurations in the codec's own order and returns the first registered
// device that fits. A type with several registered devices counts as no match, because
// hw_device_get_by_type gives null for it.
static HardwareDevice *hw_device_match_by_codec(TranscodeContext *ctx, const AVCodec *codec)
{
    for (int i = 0;; i++)
    {
        const AVCodecHWConfig *config = avcodec_get_hw_config(codec, i);
        if (!config)
            return nullptr;
        // Configurations that do not take a device through hw_device_ctx are passed over, since
        // that field is how the set-up functions deliver it.
        if (!(config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX))
            continue;
        HardwareDevice *dev = hw_device_get_by_type(ctx, config->device_type);
        if (dev)
            return dev;
    }
}

// Chooses a device for the decoder from hwaccel_device and hwaccel_id, then stores a reference in
// the decoder context. Returning 0 does not imply that a device was set: a decoder that can do
// without one also ends in success.
int hw_device_setup_for_decode(TranscodeContext *ctx, InputStream *ist)
{
    const AVCodecHWConfig *config;
    enum AVHWDeviceType type;
    HardwareDevice *dev = nullptr;
    int err, auto_device = 0;

    if (ist->hwaccel_device)
    {
        dev = hw_device_get_by_name(ctx, ist->hwaccel_device);
        if (!dev)
        {
            if (ist->hwaccel_id == HWACCEL_AUTO)
            {
                auto_device = 1;
            }
            else if (ist->hwaccel_id == HWACCEL_GENERIC)
            {
                type = ist->hwaccel_device_type;
                // The string matched no registered name, so it is taken as the device to open. If
                // this fails, dev stays null and err is returned further down.
                err = hw_device_init_from_type(ctx, type, ist->hwaccel_device, &dev);
            }
            else
            {
                // This will be dealt with by API-specific initialisation (using hwaccel_device).
                return 0;
            }
        }
        else
        {
            if (ist->hwaccel_id == HWACCEL_AUTO)
            {
                // Automatic mode takes its type from the named device, and the search below is
                // skipped because auto_device stays 0.
                ist->hwaccel_device_type = dev->type;
            }
            else if (ist->hwaccel_device_type != dev->type)
            {
                av_log(ist->dec_ctx, AV_LOG_ERROR,
                       "Invalid hwaccel device specified for decoder: device %s of type %s is not "
                       "usable with hwaccel %s.\n",
                       dev->name, av_hwdevice_get_type_name(dev->type),
                       av_hwdevice_get_type_name(ist->hwaccel_device_type));
                return AVERROR(EINVAL);
            }
        }
    }
    else
    {
        if (ist->hwaccel_id == HWACCEL_AUTO)
        {
            auto_device = 1;
        }
        else if (ist->hwaccel_id == HWACCEL_GENERIC)
        {
            type = ist->hwaccel_device_type;
            dev = hw_device_get_by_type(ctx, type);
            if (!dev)
                err = hw_device_init_from_type(ctx, type, nullptr, &dev);
        }
        else
        {
            dev = hw_device_match_by_codec(ctx, ist->dec);
            if (!dev)
            {
                // No device for this codec, but not using generic hwaccel and therefore may well
                // not need one - ignore.
                return 0;
            }
        }
    }

    if (auto_device)
    {
        int i;
        if (!avcodec_get_hw_config(ist->dec, 0))
        {
            // Decoder does not support any hardware devices.
            return 0;
        }
        // Registered devices are tried for the decoder's configurations before a new one is
        // opened. The loop ends on the first hit, with type still holding the matching type.
        for (i = 0; !dev; i++)
        {
            config = avcodec_get_hw_config(ist->dec, i);
            if (!config)
                break;
            type = config->device_type;
            dev = hw_device_get_by_type(ctx, type);
            if (dev)
            {
                av_log(ist->dec_ctx, AV_LOG_INFO,
                       "Using auto hwaccel type %s with existing device %s.\n",
                       av_hwdevice_get_type_name(type), dev->name);
            }
        }
        for (i = 0; !dev; i++)
        {
            config = avcodec_get_hw_config(ist->dec, i);
            if (!config)
                break;
            type = config->device_type;
            // Try to make a new device of this type.
            err = hw_device_init_from_type(ctx, type, ist->hwaccel_device, &dev);
            // A failed type is not an error here; dev is still null, so the loop moves on to the
            // next configuration.
            if (err < 0)
            {
                // Can't make a device of this type.
                continue;
            }
            if (ist->hwaccel_device)
            {
                av_log(ist->dec_ctx, AV_LOG_INFO,
                       "Using auto hwaccel type %s with new device created from %s.\n",
                       av_hwdevice_get_type_name(type), ist->hwaccel_device);
            }
            else
            {
                av_log(ist->dec_ctx, AV_LOG_INFO,
                       "Using auto hwaccel type %s with new default device.\n",
                       av_hwdevice_get_type_name(type));
            }
        }
        if (dev)
        {
            ist->hwaccel_device_type = type;
        }
        else
        {
            av_log(ist->dec_ctx, AV_LOG_INFO, "Auto hwaccel disabled: no device found.\n");
            // Software decoding takes over, so the stream must no longer ask for a hwaccel.
            ist->hwaccel_id = HWACCEL_NONE;
            return 0;
        }
    }

    // Reached with null only in generic mode after a failed creation, so both type and err have
    // been set by then.
    if (!dev)
    {
        av_log(ist->dec_ctx, AV_LOG_ERROR,
               "No device available for decoder: device type %s needed for codec %s.\n",
               av_hwdevice_get_type_name(type), ist->dec->name);
        return err;
    }

    // The context gets a reference of its own, independent of the registry's.
    ist->dec_ctx->hw_device_ctx = av_buffer_ref(dev->device_ref);
    if (!ist->dec_ctx->hw_device_ctx)
        return AVERROR(ENOMEM);
    return 0;
}

// Encoders use a registered device or none. A missing device is not reported here, since many
// encoders need none.
int hw_device_setup_for_encode(TranscodeContext *ctx, OutputStream *ost)
{
    HardwareDevice *dev = hw_device_match_by_codec(ctx, ost->enc);
    if (dev)
    {
        ost->enc_ctx->hw_device_ctx = av_buffer_ref(dev->device_ref);
        if (!ost->enc_ctx->hw_device_ctx)
            return AVERROR(ENOMEM);
        return 0;
    }
    // No device required, or no device available.
    return 0;
}

// Copies a decoded hardware frame into a frame of hwaccel_output_format and puts the result back
// into input, so the caller keeps using the same AVFrame. A frame already in that format is left
// alone. The opaque field of the context must hold the InputStream.
static int hwaccel_retrieve_data(AVCodecContext *avctx, AVFrame *input)
{
    InputStream *ist = (InputStream *)avctx->opaque;
    AVFrame *output = nullptr;
    enum AVPixelFormat output_format = ist->hwaccel_output_format;
    int err;

    if (input->format == output_format)
    {
        // Nothing to do.
        return 0;
    }
    output = av_frame_alloc();
    if (!output)
        return AVERROR(ENOMEM);
    // Setting the format before the transfer tells av_hwframe_transfer_data which one to produce.
    output->format = output_format;
    err = av_hwframe_transfer_data(output, input, 0);
    if (err < 0)
    {
        av_log(avctx, AV_LOG_ERROR, "Failed to transfer data to output frame: %d.\n", err);
        goto fail;
    }
    // The transfer moves picture data alone; timestamps and other properties have to be copied
    // separately.
    err = av_frame_copy_props(output, input);
    if (err < 0)
    {
        av_frame_unref(output);
        goto fail;
    }
    // av_frame_move_ref overwrites its destination without releasing it, so the hardware frame
    // must be unreferenced first or its surface would leak.
    av_frame_unref(input);
    av_frame_move_ref(input, output);
    av_frame_free(&output);
    return 0;

fail:
    av_frame_free(&output);
    return err;
}

int hwaccel_decode_init(AVCodecContext *avctx)
{
    InputStream *ist = (InputStream *)avctx->opaque;
    ist->hwaccel_retrieve_data = &hwaccel_retrieve_data;
    return 0;
}

int opt_init_hw_device(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    if (!strcmp(arg, "list"))
    {
        enum AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
        printf("Supported hardware device types:\n");
        while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE)
            printf("%s\n", av_hwdevice_get_type_name(type));
        printf("\n");
        end_run(ctx, 0);
    }
    return hw_device_init_from_string(ctx, arg, nullptr);
}

// Selects the filter device by name, so the device must have been registered by an earlier option.
// After a failed look-up the field is null again and a later attempt is still accepted.
int opt_filter_hw_device(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    if (ctx->filter_hw_device)
    {
        av_log(nullptr, AV_LOG_ERROR, "Only one filter device can be used.\n");
        return AVERROR(EINVAL);
    }
    ctx->filter_hw_device = hw_device_get_by_name(ctx, arg);
    if (!ctx->filter_hw_device)
    {
        av_log(nullptr, AV_LOG_ERROR, "Invalid filter device %s.\n", arg);
        return AVERROR(EINVAL);
    }
    return 0;
}
