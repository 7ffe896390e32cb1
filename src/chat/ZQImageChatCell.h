// The bubble row of an image message: the picture shown through the bubble shape, sized from
// the image's own width and height.
#pragma once

#include "chat/ZQChatBaseCell.h"

class ZQImageChatCell final : public ZQChatBaseCell {
    Q_OBJECT
public:
    ZQImageChatCell();
    static const ZQChatCellClass &cellClass();

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    static double cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath);

    ui::ImageView *chatImageView();

    // The shown size of an image of `imageSize`: 37 to 120 wide, 37 to 240 high, 74 x 74
    // without a size.
    static ui::Size calculateCellHeight(const ui::Size &imageSize);
    // The size the picture is requested at.
    static ui::Size calculateImageContentHeight(const ui::Size &imageSize);
    // The bubble-shaped mask picture of a side.
    static ui::Image maskImage(bool own);

    void bubbleViewPressed() override;
    void layoutSubviews() override;

private:
    ui::ImageView *_chatImageView = nullptr;
};
