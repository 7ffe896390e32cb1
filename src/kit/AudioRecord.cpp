/*
 * Takes buffers from the shared microphone and writes them to a file on a serial queue. The
 * microphone's handler passes each buffer to processBufferData, which a subclass can replace, and
 * the file is opened, written and closed only by queued work, so those steps keep their order.
 * Stopping flushes and releases the microphone, restores the session category and queues the
 * close. A failed write travels back to the main thread with its recording's number, and ends the
 * recording only if that one is still running.
 */
#include "kit/AudioRecord.h"

#include "sys/SerialQueue.h"
#include "vendor/AudioSession.h"
#include "vendor/Microphone.h"

#include <QFile>

#include <cmath>
#include <cstdio>

AudioRecord::AudioRecord() : AudioRecord(kAudioFormatLinearPCM, kLinearPCMFlags, 44100.0, 1, 16, 1)
{ }

AudioRecord::AudioRecord(quint32 formatId, quint32 flags, double sampleRate, quint32 channels,
    quint32 bitsPerChannel, quint32 framesPerPacket)
    : _dataProcessQueue(std::make_unique<sys::SerialQueue>(QStringLiteral("kit.audio-record"))),
      _fileSlot(std::make_shared<FileSlot>()),
      _guard(sys::guardContext(this))
{
    initStreamDescriptionWithFormate(
        formatId, flags, sampleRate, channels, bitsPerChannel, framesPerPacket);
}

AudioRecord::~AudioRecord()
{
    // Cleared first, so that an owner being torn down gets no report from here on.
    _finishCallback = nullptr;
    // The microphone's thread calls into this object; it must be quiet before the object goes.
    stopMicrophone();
    _scheduledStop.cancel();
    closeFile();
}

void AudioRecord::initStreamDescriptionWithFormate(quint32 formatId, quint32 flags,
    double sampleRate, quint32 channels, quint32 bitsPerChannel, quint32 framesPerPacket)
{
    _recordFormat = AudioStreamDescription();
    _recordFormat.mFormatID = formatId;
    _recordFormat.mFormatFlags = flags;
    _recordFormat.mSampleRate = sampleRate;
    _recordFormat.mChannelsPerFrame = channels;
    _recordFormat.mBitsPerChannel = bitsPerChannel;
    _recordFormat.mFramesPerPacket = framesPerPacket;
    // With 1 channel of 16 bits this is 1 * (16 / 8) = 2 bytes a frame, and 2 bytes a packet at 1
    // frame per packet. The division is whole, so fewer than 8 bits give 0, which
    // computeRecordBufferSize treats as a format without a fixed frame size.
    _recordFormat.mBytesPerFrame = channels * (bitsPerChannel / 8);
    _recordFormat.mBytesPerPacket = _recordFormat.mBytesPerFrame * framesPerPacket;
}

quint32 AudioRecord::computeRecordBufferSize(int seconds) const
{
    // One second of the default format is 44100 frames of 2 bytes, so 88200 bytes. A part of a
    // frame is rounded up.
    const auto frames = quint32(std::ceil(seconds * _recordFormat.mSampleRate));
    if (_recordFormat.mBytesPerFrame > 0)
        return frames * _recordFormat.mBytesPerFrame;
    // The input gives no largest packet size of its own: without one the size is 0.
    const quint32 packetSize = _recordFormat.mBytesPerPacket;
    quint32 packets
        = _recordFormat.mFramesPerPacket > 0 ? frames / _recordFormat.mFramesPerPacket : frames;
    // A span shorter than one packet still gets room for one.
    if (packets == 0)
        packets = 1;
    return packets * packetSize;
}

void AudioRecord::requestRecordPermission(std::function<void(bool granted)> callback)
{
    vendor::AudioSession::shared().requestRecordPermission(
        this, [callback = std::move(callback)](bool granted) {
            if (callback)
                callback(granted);
        });
}

void AudioRecord::restoreSessionCategory()
{
    vendor::AudioSession &session = vendor::AudioSession::shared();
    session.setCategory(_originAudioCategory);
    session.setOutputOverride(vendor::AudioSession::OutputOverride::None);
}

bool AudioRecord::startRecordToFile(const QUrl &fileUrl)
{
    if (_recording.load())
        return false;
    vendor::AudioSession &session = vendor::AudioSession::shared();
    // Read before the next line overwrites it; restoreSessionCategory puts this value back.
    _originAudioCategory = session.category();
    session.setCategory(vendor::AudioSession::kCategoryPlayAndRecord);
    session.setOutputOverride(vendor::AudioSession::OutputOverride::Speaker);

    vendor::Microphone &microphone = vendor::Microphone::shared();
    const quint32 bufferSize = computeRecordBufferSize(1);
    // A failed start puts back the category it changed.
    if (microphone.isRunning() || bufferSize == 0 || !session.setActive(true)) {
        restoreSessionCategory();
        return false;
    }
    microphone.setFormat({int(_recordFormat.mSampleRate),
        int(std::max<quint32>(1, _recordFormat.mChannelsPerFrame))});
    microphone.setBufferSize(int(bufferSize));
    const quint32 bytesPerPacket = _recordFormat.mBytesPerPacket;
    microphone.setBufferHandler([this, bytesPerPacket](const QByteArray &pcm) {
        // A buffer after the stop is neither processed nor handed on.
        if (!_recording.load())
            return;
        // A buffer shorter than one packet is dropped. The floor of 1 drops empty buffers even
        // when the format gives no packet size.
        if (pcm.size() >= qsizetype(std::max<quint32>(1, bytesPerPacket)))
            processBufferData(pcm);
    });
    // Set before the microphone starts, because the handler drops buffers while this is false and
    // the first ones could be lost.
    _recording = true;
    ++_recordingNumber;
    if (const sys::Error error = microphone.start()) {
        _recording = false;
        microphone.setBufferHandler(nullptr);
        restoreSessionCategory();
        return false;
    }
    // From here on this recorder must stop the microphone; stopMicrophone does nothing without
    // this flag, so it never stops one that another user started.
    _microphoneOwned = true;
    const QString path = fileUrl.toLocalFile();
    _dataProcessQueue->async([slot = _fileSlot, path] {
        auto file = std::make_unique<QFile>(path);
        // An existing file only: a missing or unopenable one leaves the slot empty and the
        // buffers are dropped. Unbuffered, so what was encoded is in the file at once.
        if (!path.isEmpty()
            && file->open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            slot->file = std::move(file);
        else
            slot->file.reset();
    });
    return true;
}

void AudioRecord::stopRecord()
{
    if (!_recording.load() || _scheduledStop.isPending())
        return;
    // _recording stays true during this second, so buffers still go to the file and a new start is
    // refused.
    _scheduledStop = sys::dispatchAfter(1.0, this, [this] { reallyStopRecordingWithSuccess(); });
}

void AudioRecord::cancelRecord()
{
    reallyStopRecording();
}

void AudioRecord::stopMicrophone()
{
    if (!_microphoneOwned)
        return;
    _microphoneOwned = false;
    vendor::Microphone &microphone = vendor::Microphone::shared();
    // The flush comes before _recording turns false, since the handler would otherwise drop
    // whatever it delivers.
    microphone.flush();
    _recording = false;
    microphone.stop();
    microphone.setBufferHandler(nullptr);
}

void AudioRecord::reallyStopRecording()
{
    _scheduledStop.cancel();
    stopMicrophone();
    _recording = false;
    restoreSessionCategory();
    // Last, so that writes queued while the microphone was stopping come before the close.
    closeFile();
}

void AudioRecord::reallyStopRecordingWithError(const sys::Error &error)
{
    reallyStopRecording();
    if (_finishCallback)
        _finishCallback(error);
}

// Goes through the virtual error variant with a null error, so an override there sees both kinds
// of ending.
void AudioRecord::reallyStopRecordingWithSuccess()
{
    reallyStopRecordingWithError(sys::Error());
}

void AudioRecord::processBufferData(const QByteArray &data)
{
    appendToFile(data);
}

void AudioRecord::appendToFile(const QByteArray &data)
{
    const quint64 number = _recordingNumber.load();
    // The queued work shares ownership of the slot, so it can still run after the recorder is
    // gone. `this` is used only in the main thread's report, which the guard covers.
    _dataProcessQueue->async([slot = _fileSlot, data, guard = _guard, this, number] {
        if (!slot->file)
            return;
        if (slot->file->write(data) != data.size()) {
            const sys::Error error(
                QStringLiteral("kit.audio-record"), 0, slot->file->errorString());
            sys::dispatchMain(guard, [this, number, error] { failRecording(number, error); });
        }
    });
}

void AudioRecord::closeFile()
{
    // Queued behind every write already queued, so a close never cuts one short.
    _dataProcessQueue->async([slot = _fileSlot, tail = closingBytes()] {
        if (!slot->file)
            return;
        if (tail) {
            const QByteArray bytes = tail();
            if (!bytes.isEmpty())
                slot->file->write(bytes);
        }
        slot->file->close();
        slot->file.reset();
    });
}

void AudioRecord::failRecording(quint64 number, const sys::Error &error)
{
    // If recording 3 fails but the report arrives during recording 4, the numbers differ and it is
    // ignored. Further failures of the same recording find _recording already false, so it ends
    // once.
    if (number != _recordingNumber.load() || !_recording.load())
        return;
    reallyStopRecordingWithError(error);
}

bool AudioRecord::enableMetering(bool on)
{
    // The levels belong to the shared microphone, so metering is refused unless this recorder
    // holds it.
    return _microphoneOwned && vendor::Microphone::shared().setMeteringEnabled(on);
}

// Gives 0 and a line on stderr when this recorder does not hold the microphone or the reading
// fails.
double AudioRecord::averagePower() const
{
    double average = 0;
    if (!_microphoneOwned || vendor::Microphone::shared().readLevels(&average, nullptr) != 0) {
        std::fputs("Error retrieving meter data\n", stderr);
        return 0;
    }
    return average;
}

double AudioRecord::peakPower() const
{
    double peak = 0;
    if (!_microphoneOwned || vendor::Microphone::shared().readLevels(nullptr, &peak) != 0) {
        std::fputs("Error retrieving meter data\n", stderr);
        return 0;
    }
    return peak;
}
