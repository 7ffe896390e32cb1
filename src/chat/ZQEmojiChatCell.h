// The row of an emoticon message: the bundled animated GIF of its code, or its remote picture,
// without a bubble picture; a long press copies the code form "(*name*)".
#pragma once

#include "chat/ZQChatBaseCell.h"

class ZQEmojiChatCell final : public ZQChatBaseCell {
    Q_OBJECT
public:
    ZQEmojiChatCell();
    static const ZQChatCellClass &cellClass();

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    static double cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath);

    ui::ImageView *emojiImageView();
    // 60 x 60 for a side of 0; else the longer side scaled to 60.
    static ui::Size displaySize(const ui::Size &emojiSize);

    void bubbleViewLongPressed() override;
    void scopy();
    bool canBecomeFirstResponder() const { return true; }
    bool canPerformAction(const QString &action) const { return action == QLatin1String("scopy"); }

    void layoutSubviews() override;

private:
    ui::ImageView *_emojiImageView = nullptr;
};
