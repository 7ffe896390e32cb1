// The LAME encoder as the voice recorders set it up: 16-bit mono input, joint-stereo mode
// value, 128 kbit/s, a quality chosen by the device, no ID3 tag. One recording's worth: it is
// used on one thread at a time and flushed into the file that it encoded. LAME is a module of its
// own, loaded when the first encoder is made (sys/Module.h).
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

namespace kit::lame {
struct Api;
}

class Mp3Encoder final {
public:
    struct Settings {
        int sampleRate = 44100;
        int channels = 1;
        // LAME's 0 (best) to 9; the recorders use 5 on the oldest devices, else 2.
        int quality = 2;
    };

    explicit Mp3Encoder(const Settings &settings);
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder &) = delete;
    Mp3Encoder &operator=(const Mp3Encoder &) = delete;

    [[nodiscard]] bool isValid() const { return _lame != nullptr; }
    [[nodiscard]] const Settings &settings() const { return _settings; }
    // What the library took as the quality (-1 without an encoder).
    [[nodiscard]] int quality() const;

    // The output area LAME asks for a buffer of `samples`: 1.25 × samples + 7200 bytes.
    static int outputCapacity(int samples);
    // Encodes the samples and puts the MP3 bytes in `out` (replacing what it held). The result
    // is LAME's: the byte count, or a negative error code, in which case `out` is left empty.
    [[nodiscard]] int encode(const qint16 *samples, int count, QByteArray *out);
    // What the encoder still holds, as the recording's last frames (no tag).
    [[nodiscard]] int flush(QByteArray *out);
    // A fresh encoder with the same settings, for the next recording.
    void reset();

    // Test hook: encodes answer this negative code instead of encoding (0: off). Any thread.
    static void failEncodesForTesting(int code);

private:
    void open();
    void close();

    Settings _settings;
    const kit::lame::Api *_api = nullptr;
    void *_lame = nullptr;
    static std::atomic<int> s_failure;
};
