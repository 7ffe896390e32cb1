#include "shell/AdViewCell.h"

#include "shell/HomeAdManager.h"
#include "sys/ImageLoader.h"
#include "ui/Screen.h"

AdViewCell::AdViewCell(ui::View *superview) : ui::ImageView(ui::Image(), superview)
{
    setUserInteractionEnabled(true);
}

void AdViewCell::setData(const sys::DictionaryPtr &item)
{
    if (!item)
        return;
    _data = item;
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    const QString key = loader.cacheKeyForUrl(HomeAdManager::pictureUrl(item));
    setImage(ui::ImageView::imageFromDecoded(loader.imageFromDiskCache(key), ui::Screen::scale()));
}
