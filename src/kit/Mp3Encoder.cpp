#include "kit/Mp3Encoder.h"

#include <lame/lame.h>

std::atomic<int> Mp3Encoder::s_failure{0};

Mp3Encoder::Mp3Encoder(const Settings &settings) : _settings(settings)
{
    open();
}

Mp3Encoder::~Mp3Encoder()
{
    close();
}

void Mp3Encoder::open()
{
    _lame = lame_init();
    if (!_lame)
        return;
    lame_set_in_samplerate(_lame, _settings.sampleRate);
    lame_set_num_channels(_lame, _settings.channels);
    lame_set_mode(_lame, MPEG_mode(1));
    lame_set_brate(_lame, 128);
    lame_set_quality(_lame, _settings.quality);
    // The flush at the end of a recording would otherwise append an ID3 tag.
    lame_set_write_id3tag_automatic(_lame, 0);
    if (lame_init_params(_lame) < 0)
        close();
}

void Mp3Encoder::close()
{
    if (_lame)
        lame_close(_lame);
    _lame = nullptr;
}

void Mp3Encoder::reset()
{
    close();
    open();
}

int Mp3Encoder::quality() const
{
    return _lame ? lame_get_quality(_lame) : -1;
}

int Mp3Encoder::outputCapacity(int samples)
{
    return samples + (samples + 3) / 4 + 7200;
}

int Mp3Encoder::encode(const qint16 *samples, int count, QByteArray *out)
{
    out->clear();
    if (const int failure = s_failure.load())
        return failure;
    if (!_lame)
        return -3;
    if (count <= 0)
        return 0;
    QByteArray area(outputCapacity(count), Qt::Uninitialized);
    // The real size goes with the area, so the library never writes past it.
    const int written = lame_encode_buffer(_lame, samples, nullptr, count,
        reinterpret_cast<unsigned char *>(area.data()), int(area.size()));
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
    const int written = lame_encode_flush(
        _lame, reinterpret_cast<unsigned char *>(area.data()), int(area.size()));
    if (written > 0)
        *out = area.left(written);
    return written;
}

void Mp3Encoder::failEncodesForTesting(int code)
{
    s_failure = code;
}
