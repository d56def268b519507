#pragma once

// Output modes that the job page, the pool and the workers share.
enum class VideoTranscodeMode
{
    Hvc = 0,
    H265 = 1,
    H265Gpu = 2,
    H264 = 3,
    Hap = 4,
    Copy = 6,
    NoVideo = 8,
    PreviewWithLogo = 101
};

enum class AudioTranscodeMode
{
    Aac = 0,
    Mp3 = 1,
    Pcm = 2,
    Copy = 3,
    None = 4
};
