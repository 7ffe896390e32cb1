// Shows pictures of the chat cache (file URLs) in image bubbles: a reduced copy at the bubble's
// size is made once on an operation queue and kept as a JPEG in the chat image cache. Loads run
// in parallel and a running one cannot be stopped, so each image view remembers the request it
// wants and a load sets its picture only while the view still wants it.
#pragma once

#include "ui/Geometry.h"

#include <QUrl>

#include <memory>

class LoadLocalImageOperation;

namespace sys {
class OperationQueue;
template <class T> class Singleton;
}  // namespace sys

namespace ui {
class ImageView;
}

class LocalImageCache final {
public:
    static LocalImageCache *sharedInstance();

    // Main thread. A pending request for the same image view is cancelled first, and one
    // already running no longer counts, so a reused bubble never gets the picture of its
    // earlier message.
    // Answers the load it queued (none without a view).
    std::shared_ptr<LoadLocalImageOperation> setLocalImage(
        const QUrl &fileUrl, const ui::Size &size, ui::ImageView *imageView);
    // Main thread: the view wants no local picture any more (it shows another kind).
    void cancelLocalImage(ui::ImageView *imageView);
    // Main thread: whether request `request` is the one the view wants (0: the view wants none
    // of this cache's requests).
    static bool wants(const ui::ImageView *imageView, quint64 request);

    sys::OperationQueue *operationQ();

private:
    friend class sys::Singleton<LocalImageCache>;
    LocalImageCache();
    ~LocalImageCache();

    std::unique_ptr<sys::OperationQueue> _operationQ;
    quint64 _lastRequest = 0;
};
