/*
 * Builds a black overlay whose title, picture and close button hang in one chain: the title from
 * the overlay's top, the picture from the title's bottom, the button from the picture's bottom.
 * Changing the title's one stored top constraint therefore moves all three. A touch and the close
 * button both end in callBack(), which runs the owner's block and leaves the removal of the
 * overlay to it.
 */
#include "institution/ZQTPohotListIntroductionHelper.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ZQTPohotListIntroductionHelper *ZQTPohotListIntroductionHelper::view()
{
    return new ZQTPohotListIntroductionHelper(ui::Screen::bounds());
}

ZQTPohotListIntroductionHelper::ZQTPohotListIntroductionHelper(const ui::Rect &frame)
    : ui::View(frame)
{
    using ui::layout::ConstraintMaker;
    setBackgroundColor(ui::Color::black());
    _titleLabel = new ui::Label(ui::Rect(), this);
    _titleLabel->setFont(ui::Font::system(17));
    _titleLabel->setTextColor(ui::Color::whiteColor());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setNumberOfLines(0);
    _titleLabel->setText(kTitleText);
    // This block states the top alone, so the first constraint returned is the title's top, kept
    // for changeTitleTop(). The sides are made in a separate call and cannot get into that list.
    const std::vector<ui::layout::ConstraintPtr> top = _titleLabel->makeConstraints(
        [this](ConstraintMaker &m) { m.top().equalTo(this).offset(kTitleTop); });
    if (!top.empty())
        _titleTopPoint = top.front();
    _titleLabel->makeConstraints([this](ConstraintMaker &m) {
        m.left().equalTo(this).offset(40);
        m.right().equalTo(this).offset(-40);
    });

    _guideImageView = new ui::ImageView(ui::Image::named(kGuideImageName), this);
    _guideImageView->makeConstraints([this](ConstraintMaker &m) {
        m.top().equalTo(_titleLabel, ui::layout::Attr::Bottom).offset(30);
        m.centerX().equalTo(this);
        m.size().equalTo(QSizeF(200, 120));
    });

    _cancleButton = new ui::Button(ui::Button::Type::Custom, this);
    _cancleButton->setTitle(kCloseTitle);
    _cancleButton->setTitleColor(ui::Color::whiteColor());
    _cancleButton->titleLabel()->setFont(ui::Font::system(15));
    _cancleButton->setBorderColor(ui::Color::whiteColor());
    _cancleButton->setBorderWidth(1);
    _cancleButton->setCornerRadius(18);
    _cancleButton->addTarget(
        this, [this](ui::Control *) { cancleButtonAction(); }, ui::Control::kTouchUpInside);
    _cancleButton->makeConstraints([this](ConstraintMaker &m) {
        m.top().equalTo(_guideImageView, ui::layout::Attr::Bottom).offset(40);
        m.centerX().equalTo(this);
        m.size().equalTo(QSizeF(120, 36));
    });
}

void ZQTPohotListIntroductionHelper::changeTitleTop()
{
    // The height must equal 480 exactly; a shorter or taller screen keeps the offset of 140.
    if (ui::Screen::size().height() != kShortScreenHeight)
        return;
    // The offset is replaced, not added to: 140 becomes 80, and a second call changes nothing
    // more.
    if (_titleTopPoint)
        _titleTopPoint->setOffset(kShortScreenTitleTop);
    // The layout runs at once, so the new positions hold when the method returns.
    setNeedsLayout();
    layoutIfNeeded();
}

void ZQTPohotListIntroductionHelper::cancleButtonAction()
{
    callBack();
}

void ZQTPohotListIntroductionHelper::touchesBegan(const ui::Touch &)
{
    callBack();
}

// With no block set the empty function tests false and the touch does nothing.
void ZQTPohotListIntroductionHelper::callBack()
{
    // A copy: the block usually removes and releases the overlay.
    if (const std::function<void()> block = _clickCallBack)
        block();
}
