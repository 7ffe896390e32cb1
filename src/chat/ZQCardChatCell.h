// The bubble row of a card message: title, text and an optional thumbnail on the card picture;
// a tap raises the card event (the chat screen opens the card's page).
#pragma once

#include "chat/ZQChatBaseCell.h"

class ZQCardChatCell final : public ZQChatBaseCell {
    Q_OBJECT
public:
    ZQCardChatCell();
    static const ZQChatCellClass &cellClass();

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    static double cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath);

    ui::Label *titleLabel();
    ui::Label *contentLabel();
    ui::ImageView *cardImageView();

    ui::Image bubbleImage() const override;
    void bubbleViewPressed() override;
    void layoutSubviews() override;

private:
    bool hasThumb() const;

    ui::Label *_titleLabel = nullptr;
    ui::Label *_contentLabel = nullptr;
    ui::ImageView *_cardImageView = nullptr;
};
