#pragma once

#include <string>

// The least a transcode of one video stream takes, straight on the libraries: demuxer,
// decoder, the scaler to the encoder's format (rgba for HAP, yuv420p else), encoder
// (HAP with 8 chunks, or the given one at its ultrafast preset), muxer. threads goes
// to the decoder and the encoder ("auto": the libraries' own counts). 0 on success.
int directLoop(const std::string &in, const std::string &out, const char *encoder, bool hap,
               const char *threads = "auto");
