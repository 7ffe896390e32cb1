// Tab items of the app: the selected image drawn in its own colours, not tinted.
#pragma once

#include "ui/Image.h"

#include <QString>

class QObject;
namespace ui {
class TabBarItem;
}

namespace UITabBarItemnuvo {

ui::TabBarItem *tabBarItemWithTitle(const QString &title, const ui::Image &image,
    const ui::Image &selectedImage, QObject *parent = nullptr);

}  // namespace UITabBarItemnuvo
