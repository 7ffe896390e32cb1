// Shows pictures of the chat cache (file URLs) in image bubbles: a reduced copy at the bubble's
// size is made once on an operation queue and kept as a JPEG in the chat image cache.
#pragma once

#include "ui/Geometry.h"

#include <QUrl>

#include <memory>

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

    // Main thread. A pending request for the same image view is cancelled first, so a reused
    // bubble never gets the picture of its earlier message.
    void setLocalImage(const QUrl &fileUrl, const ui::Size &size, ui::ImageView *imageView);

    sys::OperationQueue *operationQ();

private:
    friend class sys::Singleton<LocalImageCache>;
    LocalImageCache();
    ~LocalImageCache();

    std::unique_ptr<sys::OperationQueue> _operationQ;
};
