/*
 * Builds a picture, a centred prompt and a hidden button once in the constructor, then leaves the
 * texts to setType and the positions to layoutSubviews. The constructor and setType both end by
 * asking for a new layout, because the measured prompt decides where the prompt and the button go.
 * A press on the button would travel through actionMethod to the weakly held delegate, together
 * with the stored type.
 */
#include "leads/QMOrderEmptyView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
constexpr double kOrderEmptyPictureSide = 120;
constexpr double kOrderEmptyButtonWidth = 194;
constexpr double kOrderEmptyButtonHeight = 44;
}  // namespace

QMOrderEmptyView::QMOrderEmptyView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _picture = new ui::ImageView(ui::Image::named(kPictureName), this);
    _promptLabel = new ui::Label(ui::Rect(), this);
    _promptLabel->setFont(ui::Font::system(13));
    _promptLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _promptLabel->setTextAlignment(ui::TextAlignment::Center);
    _actionButton = new ui::Button(ui::Button::Type::Custom, this);
    _actionButton->setBackgroundColor(UIColorQMConstant::zq_blue());
    _actionButton->setTitleColor(ui::Color::whiteColor());
    _actionButton->titleLabel()->setFont(ui::Font::system(17));
    _actionButton->setCornerRadius(5);
    _actionButton->setClipsToBounds(true);
    _actionButton->setHidden(true);
    _actionButton->addTarget(
        this, [this](ui::Control *) { actionMethod(); }, ui::Control::kTouchUpInside);
    setNeedsLayout();
}

// The constructor sets no prompt, so the label is blank until this is called, even though the
// stored type already starts at 0. Zero selects the non-member prompt; any other value selects the
// member prompt and leaves the button title as it was.
void QMOrderEmptyView::setType(quint64 type)
{
    _type = type;
    if (type == 0) {
        _promptLabel->setText(kNoMemberPrompt);
        _actionButton->setTitle(kOpenMemberTitle);
    } else {
        _promptLabel->setText(kMemberPrompt);
    }
    // The membership page is not offered from here.
    _actionButton->setHidden(true);
    setNeedsLayout();
}

void QMOrderEmptyView::actionMethod()
{
    if (QMOrderEmptyViewDelegate *delegate = _delegate.get())
        delegate->orderEmptyView(this, _type);
}

void QMOrderEmptyView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    // The column hangs from a quarter of the height: in a view of 320 by 400 the picture takes x
    // 100 to 220 and y 100 to 220, and the prompt starts at y 240.
    const double pictureTop = height() / 4;
    _picture->setFrame(ui::Rect((w - kOrderEmptyPictureSide) / 2, pictureTop,
        kOrderEmptyPictureSide, kOrderEmptyPictureSide));
    const ui::Size prompt = _promptLabel->sizeThatFits(ui::Size(w, ui::kGreatestFinite));
    const double promptWidth = std::min(prompt.width(), w);
    _promptLabel->setFrame(ui::Rect(
        (w - promptWidth) / 2, _picture->frame().bottom() + 20, promptWidth, prompt.height()));
    _actionButton->setFrame(ui::Rect((w - kOrderEmptyButtonWidth) / 2,
        _promptLabel->frame().bottom() + 30, kOrderEmptyButtonWidth, kOrderEmptyButtonHeight));
}
