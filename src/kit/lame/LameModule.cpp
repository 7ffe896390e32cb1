/*
 * Wraps LAME's C calls in plain functions and hands them out as one constant table through a
 * single exported function. The encoder travels as a void pointer, so callers need no LAME header,
 * and the wrappers cast it back. An encoder is opened, fed, flushed and then closed.
 */
#include "kit/lame/LameModule.h"

#include <lame/lame.h>

#include <QtGlobal>

#include <type_traits>

namespace {

void *lameOpen(int sampleRate, int channels, int quality)
{
    lame_global_flags *lame = lame_init();
    if (!lame)
        return nullptr;
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, MPEG_mode(1));
    lame_set_brate(lame, 128);
    lame_set_quality(lame, quality);
    // The flush at the end of a recording would otherwise append an ID3 tag.
    lame_set_write_id3tag_automatic(lame, 0);
    // The settings above take effect here. On failure the caller gets just null and could not free
    // the encoder, so it is closed first.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return nullptr;
    }
    return lame;
}

void lameClose(void *encoder)
{
    lame_close(static_cast<lame_global_flags *>(encoder));
}

int lameQuality(void *encoder)
{
    return lame_get_quality(static_cast<lame_global_flags *>(encoder));
}

int lameEncode(void *encoder, const short *samples, int count, unsigned char *out, int capacity)
{
    return lame_encode_buffer(
        static_cast<lame_global_flags *>(encoder), samples, nullptr, count, out, capacity);
}

int lameFlush(void *encoder, unsigned char *out, int capacity)
{
    return lame_encode_flush(static_cast<lame_global_flags *>(encoder), out, capacity);
}

constexpr kit::lame::Api kLameApi{lameOpen, lameClose, lameQuality, lameEncode, lameFlush};

}  // namespace

// C linkage keeps the exported name unmangled, so it can be looked up as kEntryPointName.
extern "C" Q_DECL_EXPORT const kit::lame::Api *orbiloLame()
{
    return &kLameApi;
}

// A lookup by name can't check types, so a signature that drifts from Entry has to fail at compile
// time.
static_assert(std::is_same_v<decltype(&orbiloLame), kit::lame::Entry>);
