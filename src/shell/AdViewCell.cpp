#include "shell/AdViewCell.h"

#include "shell/HomeAdManager.h"
#include "sys/ImageLoader.h"
#include "ui/Screen.h"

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
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    loader.queryDiskAsync(loader.cacheKeyForUrl(HomeAdManager::pictureUrl(item)), this,
        [this, reading, ready = std::move(ready)](const sys::DecodedImagePtr &decoded, auto) {
            if (reading != _reading)
                return;
            setImage(ui::ImageView::imageFromDecoded(decoded, ui::Screen::scale()));
            if (ready)
                ready(!image().isNull());
        });
}
