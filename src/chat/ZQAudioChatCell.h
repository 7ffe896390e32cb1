// The bubble row of a voice message: a fixed bubble with a speaker picture that animates while
// the voice player holds the message, the duration beside it and a red dot until played.
#pragma once

#include "chat/ZQChatBaseCell.h"

#include <QList>

class ZQAudioChatCell final : public ZQChatBaseCell {
    Q_OBJECT
public:
    static constexpr double kBubbleWidth = 119.5;
    static constexpr double kBubbleHeight = 38;

    ZQAudioChatCell();
    static const ZQChatCellClass &cellClass();

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    static double cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath);

    ui::ImageView *animationImageView();
    ui::Label *timeLabel();
    ui::View *isReadView();
    static QList<ui::Image> senderAnimationImages();
    static QList<ui::Image> recevierAnimationImages();

    void startAudioAnimation();
    void stopAudioAnimation();

    void bubbleViewPressed() override;
    void layoutSubviews() override;

private:
    ui::ImageView *_animationImageView = nullptr;
    ui::Label *_timeLabel = nullptr;
    ui::View *_isReadView = nullptr;
};
