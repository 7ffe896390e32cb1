#include "kit/MP3AudioRecorder.h"

#include "common/UIDeviceIdentifierAddition.h"
#include "kit/Mp3Encoder.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/SerialQueue.h"

#include <QFile>

namespace {
const char *const kMp3AudioRecorderLog = "MP3AudioRecorder";
}

MP3AudioRecorder::MP3AudioRecorder()
{
    Mp3Encoder::Settings settings;
    settings.sampleRate = int(recordFormat().mSampleRate);
    settings.channels = int(recordFormat().mChannelsPerFrame);
    settings.quality = UIDeviceIdentifierAddition::isLowDevice() ? 5 : 2;
    _lame = std::make_shared<Mp3Encoder>(settings);
}

MP3AudioRecorder::~MP3AudioRecorder()
{
    setFinishCallback(nullptr);
    // Stopped here, while this class's steps still exist, so the file gets its last frames.
    if (isRecording())
        reallyStopRecording();
}

int MP3AudioRecorder::lameQuality() const
{
    int quality = -1;
    dataProcessQueue().sync([this, &quality] { quality = _lame->quality(); });
    return quality;
}

void MP3AudioRecorder::processBufferData(const QByteArray &data)
{
    const quint32 bytesPerFrame = recordFormat().mBytesPerFrame;
    const int samples = bytesPerFrame ? int(data.size() / qsizetype(bytesPerFrame)) : 0;
    const quint64 number = recordingNumber();
    dataProcessQueue().async(
        [slot = fileSlot(), lame = _lame, data, samples, guard = guard(), this, number] {
            if (!slot->file)
                return;
            QByteArray mp3;
            const int result
                = lame->encode(reinterpret_cast<const qint16 *>(data.constData()), samples, &mp3);
            QString failure;
            if (result < 0)
                failure = QStringLiteral("lame_encode_buffer returned %1").arg(result);
            else if (!mp3.isEmpty() && slot->file->write(mp3) != mp3.size())
                failure = slot->file->errorString();
            if (failure.isEmpty())
                return;
            // Nothing was written for a failed encode; the recording ends with the report.
            sys::dispatchMain(guard, [this, number, failure] {
                sys::logError(kMp3AudioRecorderLog, "%@", failure);
                failRecording(
                    number, sys::Error(sys::format("转码失败 原因：%@", failure), 0, failure));
            });
        });
}

std::function<QByteArray()> MP3AudioRecorder::closingBytes()
{
    // The encoder's last frames end this file, and the next recording starts from a fresh
    // encoder, so none of this one's samples open the next file.
    return [lame = _lame] {
        QByteArray tail;
        if (lame->flush(&tail) < 0)
            tail.clear();
        lame->reset();
        return tail;
    };
}

void MP3AudioRecorder::reallyStopRecordingWithError(const sys::Error &error)
{
    reallyStopRecording();
    if (error) {
        if (const FinishCallback callback = finishCallback())
            callback(error);
        return;
    }
    // Behind every encode and the close on the serial queue: the file is complete by then.
    dataProcessQueue().async([guard = guard(), this] {
        sys::dispatchMain(guard, [this] {
            if (const FinishCallback callback = finishCallback())
                callback(sys::Error());
        });
    });
}
