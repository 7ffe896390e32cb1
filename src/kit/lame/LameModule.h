// The MP3 encoder's module, on LAME: loaded when the first recording is encoded (sys/Module.h).
#pragma once

namespace kit::lame {

// The library's calls the recorders make, on an encoder that `open` made (opaque here).
struct Api {
    // An encoder of 16-bit input at `sampleRate` Hz and `channels` channels, joint-stereo mode
    // value, 128 kbit/s, LAME's `quality` (0 best to 9), no ID3 tag; null when LAME refuses.
    void *(*open)(int sampleRate, int channels, int quality);
    void (*close)(void *encoder);
    // What the library took as the quality.
    int (*quality)(void *encoder);
    // LAME's lame_encode_buffer (one channel) and lame_encode_flush: the bytes written into
    // `out`, never more than `capacity`, or a negative error code.
    int (*encode)(void *encoder, const short *samples, int count, unsigned char *out, int capacity);
    int (*flush)(void *encoder, unsigned char *out, int capacity);
};

using Entry = const Api *(*)();
inline constexpr const char *kEntryPointName = "orbiloLame";

}  // namespace kit::lame
