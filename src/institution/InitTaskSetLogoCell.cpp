/*
 * Lays out one table row as a square picture with wrapped grey text to its right. The constructor
 * creates both subviews inside contentView(), setLocalInfo picks the picture from three sources
 * and requests a new layout, and layoutSubviews works out both frames from the row's current size.
 */
#include "institution/InitTaskSetLogoCell.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "framework/UIImageViewAliyun.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QUrl>

InitTaskSetLogoCell::InitTaskSetLogoCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    _logoImgView = new ui::ImageView(ui::Image(), contentView());
    _logoImgView->setContentMode(ui::View::ContentMode::AspectFill);
    _logoImgView->setClipsToBounds(true);
    _logoImgView->setBorderWidth(1);
    _logoImgView->setBorderColor(ui::Color::rgb(204, 204, 204));
    _introText = new ui::Label(ui::Rect(), contentView());
    _introText->setFont(ui::Font::system(13));
    _introText->setTextColor(ui::Color::rgb(157, 157, 157));
    _introText->setNumberOfLines(0);
}

void InitTaskSetLogoCell::setLocalInfo(
    const sys::Value &localInfo, const sys::Value &serverData, const sys::Value &stableData)
{
    // The default picture is resolved first because two branches need it: it is shown directly
    // when neither a local path nor a server address exists, and it is the placeholder handed to
    // the remote load.
    const ui::Image placeholder = ui::Image::named(
        NSDictionaryJsonObject::stringValueForKey(stableData, kDefaultImageKey, QString("")));
    const QString localPath
        = NSDictionaryJsonObject::stringValueForKey(localInfo, kLocalImgPathKey, QString(""));
    const QString url = NSDictionaryJsonObject::stringValueForKey(
        NSDictionaryJsonObject::objectValueForKey(serverData, kLogoKey), kUrlKey, QString(""));
    if (!localPath.isEmpty()) {
        // Only a file of the app's own home is shown, whatever the path says.
        _logoImgView->setImage(UIImageViewAliyun::imageOfAppFile(QUrl::fromLocalFile(localPath)));
    } else if (NSStringutils::isBlankString(sys::Value(url))) {
        _logoImgView->setImage(placeholder);
    } else {
        UIImageViewAliyun::setAliyunImageWithURL(_logoImgView, url, placeholder);
    }
    _introText->setText(
        NSDictionaryJsonObject::stringValueForKey(stableData, kIntroTextKey, QString("")));
    setNeedsLayout();
}

void InitTaskSetLogoCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double h = height();
    // A margin of 15 on each edge makes a 110-high row give a side of 80 and text starting at x
    // 110. The clamp keeps a row lower than 30 from getting a negative size.
    const double side = std::max(0.0, h - 30);
    _logoImgView->setFrame(ui::Rect(15, 15, side, side));
    _introText->setFrame(ui::Rect(side + 30, 15, std::max(0.0, width() - side - 45), side));
}
