#pragma once

// The maker's "hvc" video encoder, standing in through libx265: the engine
// finds it by name, its private options "use_cpu" and "quality" travel through
// the normal codec-option routing, and it writes HEVC.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

// Class holding the private options "use_cpu" (0 GPU, 1 processor) and
// "quality" (0..100; the front end uses 65, 85 and 95).
const AVClass *hvcEncoderClass();
// The encoder behind the name "hvc"; null for any other name or when libx265
// is missing.
const AVCodec *hvcFindEncoder(const char *name);
// Checks and removes "use_cpu" and "quality" from the encoder options and
// sets the equivalent options of the underlying encoder. 0 or a negative code.
int hvcApplyOptions(void *logctx, AVDictionary **encoder_opts);
// Constant rate factor used for a quality value.
int hvcCrfForQuality(int quality);
// Four-character code the stand-in's streams carry when none was asked for, so
// that containers without their own HEVC tag (AVI) read back as HEVC.
unsigned hvcCodecTag();
