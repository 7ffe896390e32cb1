/*
 * Builds a rounded, bordered container split into two equal buttons, with a small dot inside the
 * right-hand one. The constructor lays it all out once from the frame it is given, so a later
 * change of size does not move the halves. Nothing here selects a button, answers a tap or shows
 * the dot; the getters hand these views out for that.
 */
#include "chat/MessageSourceSelectView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "ui/Font.h"

MessageSourceSelectView::MessageSourceSelectView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::clear());
    setUpSelectView();
}

ui::Button *MessageSourceSelectView::makeButton(const QString &title, const ui::Rect &frame)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, _selectView);
    button->setFrame(frame);
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::system(13));
    const ui::Color grey = UIColorQMConstant::zq_gray_500();
    button->setTitleColor(grey, ui::Control::kNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::kSelected);
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::kHighlighted);
    button->setBackgroundImage(UIImageutils::imageWithColor(grey), ui::Control::kSelected);
    button->setBackgroundImage(
        UIImageutils::imageWithColor(ui::Color::whiteColor()), ui::Control::kNormal);
    return button;
}

void MessageSourceSelectView::setUpSelectView()
{
    const double width = bounds().width();
    const double height = bounds().height();
    // Has to exist before the buttons, because makeButton uses it as their parent.
    _selectView = new ui::View(ui::Rect(0, 0, width, height), this);
    _selectView->setCornerRadius(4);
    _selectView->setBorderWidth(1);
    _selectView->setBorderColor(UIColorQMConstant::zq_gray_500());
    // Cuts the buttons' square backgrounds to the container's rounded corners.
    _selectView->setClipsToBounds(true);

    _messageButton = makeButton(kMessageTitle, ui::Rect(0, 0, width / 2, height));
    _messageButton->setObjectName(QStringLiteral("messageButton"));
    _sourceButton = makeButton(kSourceTitle, ui::Rect(width / 2, 0, width / 2, height));
    _sourceButton->setObjectName(QStringLiteral("sourceButton"));

    // Just past the end of the centred "生源".
    const double titleWidth
        = NSStringutils::stringLengthWithFont(kSourceTitle, ui::Font::system(13));
    // The position is in the button's own coordinates, where width / 4 is the centre. With a 140
    // by 30 frame and a title 26 wide, x is 13 + 35 + 1 = 49 and y is 5.
    _noticeIcon = new ui::Label(
        ui::Rect(titleWidth / 2 + width / 4 + 1, height / 2 - 10, 5, 5), _sourceButton);
    _noticeIcon->setObjectName(QStringLiteral("noticeIcon"));
    _noticeIcon->setCornerRadius(2.5);
    _noticeIcon->setClipsToBounds(true);
    _noticeIcon->setBackgroundColor(UIColorQMConstant::zq_orange());
    _noticeIcon->setHidden(true);
}
