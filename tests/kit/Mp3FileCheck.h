// Reads back the voice recorders' MP3 files: the frame headers, ID3 tags and decoded samples.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <lame/lame.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace mp3check {

struct Frames {
    int count = 0;
    // Every frame is MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, one channel, and the frames fill
    // the file exactly (nothing before, between or after them).
    bool allVoiceFrames = true;
    bool hasId3 = false;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline Frames scan(const QByteArray &bytes)
{
    Frames frames;
    frames.hasId3 = bytes.startsWith("ID3")
        || (bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG");
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4) {
            frames.allVoiceFrames = false;
            break;
        }
        const auto *h = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
        const bool sync = h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
        const int version = (h[1] >> 3) & 3;  // 3: MPEG-1
        const int layer = (h[1] >> 1) & 3;  // 1: Layer III
        const int bitrate = h[2] >> 4;  // 9: 128 kbit/s
        const int rate = (h[2] >> 2) & 3;  // 0: 44100 Hz
        const int padding = (h[2] >> 1) & 1;
        const int mode = h[3] >> 6;  // 3: single channel
        if (!sync || version != 3 || layer != 1 || bitrate != 9 || rate != 0 || mode != 3) {
            frames.allVoiceFrames = false;
            break;
        }
        at += 144 * 128000 / 44100 + padding;
        ++frames.count;
    }
    if (at != bytes.size())
        frames.allVoiceFrames = false;
    return frames;
}

// Frames a stream of `samples` needs (1152 samples a frame), for comparisons with a margin for
// the encoder's delay, its header frame and the last padded frame.
inline int framesFor(qint64 samples)
{
    return int((samples + 1151) / 1152);
}

// The loudest decoded sample of the file.
inline int peakSample(const QByteArray &bytes)
{
    hip_t decoder = hip_decode_init();
    std::vector<short> left(1152 * 2);
    std::vector<short> right(1152 * 2);
    int peak = 0;
    QByteArray input = bytes;
    // One frame a call: the whole file first, then what the decoder still holds.
    int decoded = hip_decode1(decoder, reinterpret_cast<unsigned char *>(input.data()),
        size_t(input.size()), left.data(), right.data());
    for (int guard = 0; decoded >= 0 && guard < 100000; ++guard) {
        for (int i = 0; i < decoded; ++i)
            peak = std::max(peak, std::abs(int(left[size_t(i)])));
        if (decoded == 0 && guard > 0)
            break;
        decoded = hip_decode1(decoder, nullptr, 0, left.data(), right.data());
    }
    hip_decode_exit(decoder);
    return peak;
}

}  // namespace mp3check
