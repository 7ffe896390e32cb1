// The bubble row of a text message: detected links, phone numbers and dates in blue, taps on
// links raised as router events, and a copy menu on a long press.
#pragma once

#include "chat/ZQChatBaseCell.h"
#include "ui/Text.h"

class ZQChatDisplayTextView;

class ZQTextChatCell final : public ZQChatBaseCell {
    Q_OBJECT
public:
    ZQTextChatCell();
    static const ZQChatCellClass &cellClass();

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    static double cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath);

    ZQChatDisplayTextView *displayTextView();

    // The text a message shows: its content for a text message, the upgrade note otherwise.
    static QString displayTextWithMessage(const IMMessagePtr &message);
    // The text in the row's font and line spacing, one colour.
    static ui::AttributedString plainAttributedText(const QString &text);
    // The fitted text within the screen width - 135, and the bubble around it (+ 31, + 24).
    static ui::Size textSizeWithMessage(const IMMessagePtr &message);
    static ui::Size bubbleSizeWithMessage(const IMMessagePtr &message);

    // Always true; a link whose text starts with "http" raises kZQRouterEventLinkName, one that
    // is a whole integer kZQRouterEventPhoneCall, others nothing.
    bool textViewClickedOnLink(const QString &link, int index);
    // A scanner's reading: optional blanks and sign, digits, and nothing after.
    static bool isPureInt(const QString &text);

    void bubbleViewLongPressed() override;
    void scopy();
    bool canBecomeFirstResponder() const { return true; }
    bool canPerformAction(const QString &action) const { return action == QLatin1String("scopy"); }

    void layoutSubviews() override;

private:
    // The bubble size of the shown text, measured once: a row is laid out several times while
    // its table fills and scrolls, and measuring the text is most of a layout.
    ui::Size shownBubbleSize();

    ZQChatDisplayTextView *_displayTextView = nullptr;
    QString _measuredText;
    double _measuredWidth = -1;
    ui::Size _measuredBubble;
};
