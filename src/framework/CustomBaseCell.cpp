/*
 * Builds the subviews of a table row once, in the constructor, and ties them together with
 * constraints from both edges towards the middle. The picture and the arrow hang on the content
 * view's sides, and each label hangs on its neighbour, so changing one of the two kept width
 * constraints moves the label beside it. Texts and pictures are left for the code that uses the
 * row.
 */
#include "framework/CustomBaseCell.h"

#include "framework/UIColorQMConstant.h"
#include "framework/ZQBaseTableViewCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

using ui::layout::Attr;
using ui::layout::ConstraintMaker;

CustomBaseCell::CustomBaseCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    ui::View *content = contentView();
    auto *picture = new ui::ImageView(ui::Image(), content);
    picture->setObjectName(QStringLiteral("leftImageView"));
    picture->setContentMode(ContentMode::AspectFill);
    // Made in a call of its own so that element 0 is surely the width. Set to 0, it brings the
    // left label from 15 + 40 + 10 = 65 points to 25.
    _leftImageViewWidth = picture->makeConstraints(
        [](ConstraintMaker &m) { m.width().equalTo(kLeftImageSide); })[0];
    picture->makeConstraints([content](ConstraintMaker &m) {
        m.left().equalTo(content).offset(15);
        m.centerY().equalTo(content);
        m.height().equalTo(kLeftImageSide);
    });

    auto *left = new ui::Label(ui::Rect(), content);
    left->setObjectName(QStringLiteral("leftLabel"));
    left->setFont(ui::Font::system(15));
    left->setTextColor(UIColorQMConstant::zq_gray_600());
    left->makeConstraints([content, picture](ConstraintMaker &m) {
        m.left().equalTo(picture, Attr::Right).offset(10);
        m.centerY().equalTo(content);
    });

    auto *arrow
        = new ui::ImageView(ui::Image::named(ZQBaseTableViewCell::kArrowImageName), content);
    arrow->setObjectName(QStringLiteral("rightArrowImageView"));
    arrow->setContentMode(ContentMode::Center);
    // Center does not scale the arrow, so without clipping it would still be drawn at zero width.
    arrow->setClipsToBounds(true);
    _rightArrowWidth
        = arrow->makeConstraints([](ConstraintMaker &m) { m.width().equalTo(kArrowWidth); })[0];
    arrow->makeConstraints([content](ConstraintMaker &m) {
        m.right().equalTo(content).offset(-15);
        m.centerY().equalTo(content);
        m.height().equalTo(14);
    });

    auto *right = new ui::Label(ui::Rect(), content);
    right->setObjectName(QStringLiteral("rightLabel"));
    right->setFont(ui::Font::system(14));
    right->setTextColor(UIColorQMConstant::zq_gray_400());
    right->setTextAlignment(ui::TextAlignment::Right);
    right->makeConstraints([content, arrow, left](ConstraintMaker &m) {
        m.right().equalTo(arrow, Attr::Left).offset(-5);
        // Keeps at least 5 points between the labels; the right one grows leftwards from the
        // arrow.
        m.left().greaterThanOrEqualTo(left, Attr::Right).offset(5);
        m.centerY().equalTo(content);
    });

    _leftImageView = picture;
    _leftLabel = left;
    _rightLabel = right;
    _rightArrowImageView = arrow;

    // Loaded: a round picture, and an arrow that takes no room until a screen widens it.
    picture->setCornerRadius(kLeftImageSide / 2);
    // The corner radius rounds the picture only when its content is clipped.
    picture->setClipsToBounds(true);
    _rightArrowWidth->setOffset(0);
}
