/*
 * Wraps the LAME module's function table around one encoder handle. The constructor resolves the
 * table and opens the handle, encode() and flush() pass buffers through it, and reset() or the
 * destructor closes it. When no handle could be opened the object still exists, but flush()
 * answers -3, as does encode() unless the test hook is on.
 */
#include "kit/Mp3Encoder.h"

#include "kit/lame/LameModule.h"
#include "sys/Module.h"

// Where the build put the MP3 encoder's module (generated).
extern const char kOrbiloLameModule[];

std::atomic<int> Mp3Encoder::s_failure{0};

Mp3Encoder::Mp3Encoder(const Settings &settings) : _settings(settings)
{
    // Looked up once per process and shared by later encoders; a failed lookup is remembered as
    // null too.
    static const kit::lame::Api *const api = [] {
        const auto entry
            = sys::moduleEntry<kit::lame::Entry>(kOrbiloLameModule, kit::lame::kEntryPointName);
        return entry ? entry() : nullptr;
    }();
    _api = api;
    open();
}

Mp3Encoder::~Mp3Encoder()
{
    close();
}

void Mp3Encoder::open()
{
    _lame
        = _api ? _api->open(_settings.sampleRate, _settings.channels, _settings.quality) : nullptr;
}

void Mp3Encoder::close()
{
    // A non-null handle implies a loaded `_api`, since open() yields null without one.
    if (_lame)
        _api->close(_lame);
    _lame = nullptr;
}

void Mp3Encoder::reset()
{
    close();
    open();
}

int Mp3Encoder::quality() const
{
    return _lame ? _api->quality(_lame) : -1;
}

int Mp3Encoder::outputCapacity(int samples)
{
    // The quarter is rounded up in integer arithmetic: 5 samples give 5 + 2 + 7200 = 7207 bytes.
    return samples + (samples + 3) / 4 + 7200;
}

int Mp3Encoder::encode(const qint16 *samples, int count, QByteArray *out)
{
    out->clear();
    // Tested before the handle, so the hook works even without the module.
    if (const int failure = s_failure.load())
        return failure;
    if (!_lame)
        return -3;
    if (count <= 0)
        return 0;
    QByteArray area(outputCapacity(count), Qt::Uninitialized);
    // The real size goes with the area, so the library never writes past it.
    const int written = _api->encode(
        _lame, samples, count, reinterpret_cast<unsigned char *>(area.data()), int(area.size()));
    if (written > 0)
        *out = area.left(written);
    return written;
}

int Mp3Encoder::flush(QByteArray *out)
{
    out->clear();
    if (!_lame)
        return -3;
    QByteArray area(7200, Qt::Uninitialized);
    const int written
        = _api->flush(_lame, reinterpret_cast<unsigned char *>(area.data()), int(area.size()));
    if (written > 0)
        *out = area.left(written);
    return written;
}

void Mp3Encoder::failEncodesForTesting(int code)
{
    s_failure = code;
}
