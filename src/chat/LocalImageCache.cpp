#include "chat/LocalImageCache.h"

#include "chat/LoadLocalImageOperation.h"
#include "sys/OperationQueue.h"
#include "sys/Singleton.h"
#include "ui/ImageView.h"

LocalImageCache *LocalImageCache::sharedInstance()
{
    return sys::Singleton<LocalImageCache>::instance();
}

LocalImageCache::LocalImageCache() = default;

LocalImageCache::~LocalImageCache() = default;

sys::OperationQueue *LocalImageCache::operationQ()
{
    if (!_operationQ)
        _operationQ = std::make_unique<sys::OperationQueue>(QStringLiteral("LocalImageCache"));
    return _operationQ.get();
}

void LocalImageCache::setLocalImage(
    const QUrl &fileUrl, const ui::Size &size, ui::ImageView *imageView)
{
    // The predicate runs under the queue's lock on this (the main) thread, where the weak
    // references may be read.
    operationQ()->cancelOperationsIf([imageView](const sys::Operation &op) {
        const auto *load = dynamic_cast<const LoadLocalImageOperation *>(&op);
        return load && load->imageView().data() == imageView && !op.isExecuting();
    });
    operationQ()->addOperation(std::make_shared<LoadLocalImageOperation>(fileUrl, size, imageView));
}
