/*
 * Shows an item's picture from the disk cache. setData clears the old picture and numbers the
 * request, then reads at once or queues the read while reads are held. Changed numbers make
 * earlier reads drop out.
 */
#include "shell/AdViewCell.h"

#include "shell/HomeAdManager.h"
#include "sys/ImageLoader.h"
#include "ui/Screen.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace {

bool g_adViewCellReadsHeld = false;
std::vector<std::function<void()>> g_adViewCellHeldReads;

}  // namespace

AdViewCell::AdViewCell(ui::View *superview) : ui::ImageView(ui::Image(), superview)
{
    setUserInteractionEnabled(true);
}

void AdViewCell::setData(const sys::DictionaryPtr &item, Ready ready)
{
    if (!item)
        return;
    _data = item;
    setImage(ui::Image());
    const quint64 reading = ++_reading;
    if (!g_adViewCellReadsHeld) {
        read(reading, std::move(ready));
        return;
    }
    QPointer<AdViewCell> self(this);
    // The cell may be destroyed before the release, hence the guarded pointer.
    g_adViewCellHeldReads.emplace_back([self, reading, ready = std::move(ready)] {
        if (self)
            self->read(reading, ready);
    });
}

void AdViewCell::read(quint64 reading, Ready ready)
{
    if (reading != _reading || !_data)
        return;
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    loader.queryDiskAsync(loader.cacheKeyForUrl(HomeAdManager::pictureUrl(_data)), this,
        [this, reading, ready = std::move(ready)](const sys::DecodedImagePtr &decoded, auto) {
            // A newer setData came during the read: its picture stays and this `ready` is not
            // called.
            if (reading != _reading)
                return;
            setImage(ui::ImageView::imageFromDecoded(decoded, ui::Screen::scale()));
            if (ready)
                ready(!image().isNull());
        });
}

void AdViewCell::holdReads()
{
    g_adViewCellReadsHeld = true;
}

void AdViewCell::releaseReads()
{
    if (!std::exchange(g_adViewCellReadsHeld, false))
        return;
    // The list is detached first, so reads queued meanwhile cannot disturb the loop.
    for (const std::function<void()> &read : std::exchange(g_adViewCellHeldReads, {}))
        read();
}
