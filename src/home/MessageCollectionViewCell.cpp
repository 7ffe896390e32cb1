/*
 * Builds a collection cell around one button that stays uncreated until a text needs it. A text
 * enters through setMessage, which shows, fills or hides the button and asks for a layout;
 * layoutSubviews then centres it at the top of the cell. A tap runs whatever block is stored at
 * that moment, or nothing when none is set.
 */
#include "home/MessageCollectionViewCell.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

MessageCollectionViewCell::MessageCollectionViewCell(const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
}

double MessageCollectionViewCell::hegihtForObjects(const sys::Value &number)
{
    return number.toInt() > 0 ? 50 : 0.1;
}

ui::Button *MessageCollectionViewCell::messageBtn()
{
    if (_messageBtn)
        return _messageBtn;
    // Kept in the cell and hidden while there is no text, so it always has an owner.
    _messageBtn = new ui::Button(ui::Button::Type::Custom, this);
    _messageBtn->setHidden(true);
    _messageBtn->setTitle(QString(""));
    _messageBtn->titleLabel()->setFont(ui::Font::bold(14));
    _messageBtn->setTitleColor(ui::Color::whiteColor());
    _messageBtn->setBackgroundColor(ui::Color::white(0, 0.8));
    _messageBtn->setCornerRadius(3);
    _messageBtn->addTarget(
        this, [this](ui::Control *) { messageBtnAction(); }, ui::Control::kTouchUpInside);
    auto *arrow = new ui::ImageView(ui::Image(), _messageBtn);
    // The frame is in the button's own coordinates: x is 160 - 20 = 140 and y is (35 - 10) / 2 =
    // 12.5.
    arrow->setFrame(ui::Rect(kButtonWidth - 20, (kButtonHeight - 10) / 2, 10, 10));
    arrow->setImage(ui::Image::named(QStringLiteral("ic_list_arrow")));
    return _messageBtn;
}

void MessageCollectionViewCell::setMessage(const QString &message)
{
    // A null on either side never counts as unchanged, so the first call on a fresh cell goes
    // through.
    if (!message.isNull() && !_message.isNull() && message == _message)
        return;
    _message = message;
    ++_layoutCount;
    if (message.isEmpty()) {
        // Tests the field instead of calling messageBtn(), which would create a button just to
        // hide it.
        if (_messageBtn)
            _messageBtn->setHidden(true);
        return;
    }
    ui::Button *button = messageBtn();
    button->setHidden(false);
    button->setTitle(message);
    setNeedsLayout();
}

void MessageCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    if (_messageBtn)
        _messageBtn->setFrame(
            ui::Rect((width() - kButtonWidth) / 2, 0, kButtonWidth, kButtonHeight));
}

void MessageCollectionViewCell::messageBtnAction()
{
    if (_actionBlock)
        _actionBlock();
}
