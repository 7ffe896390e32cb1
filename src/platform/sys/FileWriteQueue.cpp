#include "sys/FileWriteQueue.h"

#include "sys/AtomicWrite.h"
#include "sys/Logger.h"

#include <QCoreApplication>
#include <QFile>

namespace sys {

namespace {

void drainShared()
{
    FileWriteQueue::shared().drain();
}

}  // namespace

FileWriteQueue::FileWriteQueue(const QString &name) : _queue(name) { }

FileWriteQueue::~FileWriteQueue() = default;

FileWriteQueue &FileWriteQueue::shared()
{
    // A static object: its destructor drains the queue when the process exits normally.
    static FileWriteQueue queue(QStringLiteral("file-writes"));
    static std::once_flag hooked;
    if (QCoreApplication::instance()) {
        // Earlier still, while the application object ends and everything else still works.
        std::call_once(hooked, [] { qAddPostRoutine(drainShared); });
    }
    return queue;
}

void FileWriteQueue::write(const QString &path, QByteArray bytes)
{
    std::lock_guard lock(_mutex);
    Slot &slot = _slots[path];
    slot.newest = std::move(bytes);
    slot.removed = false;
    if (slot.queued)
        return;
    slot.queued = true;
    _queue.async([this, path] { writeNext(path); });
}

void FileWriteQueue::remove(const QString &path)
{
    std::lock_guard lock(_mutex);
    Slot &slot = _slots[path];
    slot.newest.clear();
    slot.removed = true;
    if (slot.queued)
        return;
    slot.queued = true;
    _queue.async([this, path] { writeNext(path); });
}

void FileWriteQueue::writeNext(const QString &path)
{
    QByteArray bytes;
    bool removal = false;
    {
        std::lock_guard lock(_mutex);
        Slot &slot = _slots[path];
        // The slot keeps the bytes while they are written, so a read meanwhile sees them.
        bytes = slot.newest;
        removal = slot.removed;
        slot.queued = false;
    }
    QString error;
    if (removal) {
        QFile file(path);
        if (file.exists() && !file.remove())
            logError("sys.files", "cache file not removed: %@", file.errorString());
    } else if (!writeFileAtomically(path, bytes, &error)) {
        logError("sys.files", "cache file not written: %@", error);
    }
    std::lock_guard lock(_mutex);
    auto it = _slots.find(path);
    // A newer write that came meanwhile keeps the slot for its own task.
    if (it != _slots.end() && !it->queued)
        _slots.erase(it);
}

bool FileWriteQueue::read(const QString &path, QByteArray *bytes, QString *error)
{
    {
        std::lock_guard lock(_mutex);
        auto it = _slots.constFind(path);
        if (it != _slots.constEnd()) {
            if (it->removed) {
                if (error)
                    *error = QStringLiteral("%1: no such file (removed)").arg(path);
                return false;
            }
            *bytes = it->newest;
            return true;
        }
    }
    return readWholeFile(path, bytes, error);
}

void FileWriteQueue::drain()
{
    // Work runs in order, so an empty task runs after every write queued before it.
    _queue.sync([] {});
}

qsizetype FileWriteQueue::pendingFileCount() const
{
    std::lock_guard lock(_mutex);
    return _slots.size();
}

}  // namespace sys
