/*
 * Builds a tab bar item whose selected image first goes through the original-rendering conversion;
 * the normal image is passed on unchanged.
 */
#include "shell/UITabBarItemnuvo.h"

#include "framework/UIImagenuvo.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

namespace UITabBarItemnuvo {

ui::TabBarItem *tabBarItemWithTitle(
    const QString &title, const ui::Image &image, const ui::Image &selectedImage, QObject *parent)
{
    return new ui::TabBarItem(
        title, image, UIImagenuvo::zq_imageWithRenderingOriginal(selectedImage), parent);
}

}  // namespace UITabBarItemnuvo
