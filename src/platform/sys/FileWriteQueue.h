// Whole-file writes taken off the calling thread: cache files are replaced atomically on a
// background queue, a write still waiting for its turn is replaced by a newer one for the same
// file, reads see the newest bytes handed in, and the queue drains before the app ends.
#pragma once

#include "sys/SerialQueue.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>

namespace sys {

class FileWriteQueue {
public:
    explicit FileWriteQueue(const QString &name);
    // Writes what is still queued, then ends the queue's thread.
    ~FileWriteQueue();
    FileWriteQueue(const FileWriteQueue &) = delete;
    FileWriteQueue &operator=(const FileWriteQueue &) = delete;

    // The app's queue for cache files; it drains when the application object ends and again
    // when the process exits.
    static FileWriteQueue &shared();

    // Queues `bytes` to replace the file at `path` (through writeFileAtomically). Writes to
    // one file land in the order given; one that has not started yet when a newer one comes
    // is dropped for it, so a burst of saves costs one disk write.
    void write(const QString &path, QByteArray bytes);
    // Queues the removal of the file at `path` in order with its writes: a write handed in
    // before it that has not started is dropped, one under way lands first and is then removed.
    // From now on reads find no file, until the next write.
    void remove(const QString &path);
    // The file as the writes (and removals) handed in so far leave it: the newest bytes not yet on
    // disk, else the file itself. False, with a message, when there is neither.
    bool read(const QString &path, QByteArray *bytes, QString *error = nullptr);
    // Waits until every write handed in so far is on disk (or has failed and been logged).
    void drain();
    // Files with bytes not yet on disk.
    [[nodiscard]] qsizetype pendingFileCount() const;

private:
    struct Slot {
        QByteArray newest;
        bool removed = false;  // the newest change is the file's removal
        bool queued = false;  // a write task for the file waits on the queue
    };
    void writeNext(const QString &path);

    mutable std::mutex _mutex;
    QHash<QString, Slot> _slots;
    // Last member: its destructor runs the queued writes while the slots still exist.
    SerialQueue _queue;
};

}  // namespace sys
