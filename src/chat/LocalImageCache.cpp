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

namespace {
// The request an image view wants, kept on the view so that it goes with it.
const char *const kLocalImageRequestProperty = "localImageRequest";
}  // namespace

std::shared_ptr<LoadLocalImageOperation> LocalImageCache::setLocalImage(
    const QUrl &fileUrl, const ui::Size &size, ui::ImageView *imageView)
{
    cancelLocalImage(imageView);
    if (!imageView)
        return nullptr;
    const quint64 request = ++_lastRequest;
    imageView->setProperty(kLocalImageRequestProperty, request);
    auto load = std::make_shared<LoadLocalImageOperation>(fileUrl, size, imageView, request);
    operationQ()->addOperation(load);
    return load;
}

void LocalImageCache::cancelLocalImage(ui::ImageView *imageView)
{
    if (!imageView)
        return;
    imageView->setProperty(kLocalImageRequestProperty, QVariant());
    // The predicate runs under the queue's lock on this (the main) thread, where the weak
    // references may be read.
    operationQ()->cancelOperationsIf([imageView](const sys::Operation &op) {
        const auto *load = dynamic_cast<const LoadLocalImageOperation *>(&op);
        return load && load->imageView().data() == imageView && !op.isExecuting();
    });
}

bool LocalImageCache::wants(const ui::ImageView *imageView, quint64 request)
{
    return imageView && imageView->property(kLocalImageRequestProperty).toULongLong() == request;
}
