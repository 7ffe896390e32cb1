/*
 * Shows an icon animated from two pictures above a label with the recorded seconds.
 * followSuperview starts or stops the animation by whether the view has a superview; the
 * constructor calls it once, and later each move notice does. The time is not counted here: the
 * caller passes it to updateStatus.
 */
#include "framework/RecordingStatusView.h"

#include "sys/Format.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

using ui::layout::Attr;
using ui::layout::ConstraintMaker;

RecordingStatusView::RecordingStatusView(ui::View *superview) : ui::View(ui::Rect(), superview)
{
    _iconImageView = new ui::ImageView(ui::Image(), this);
    _iconImageView->setContentMode(ui::View::ContentMode::Center);
    _iconImageView->makeConstraints([this](ConstraintMaker &m) {
        m.top().equalTo(this);
        m.centerX().equalTo(this);
        m.width().equalTo(kIconWidth);
        m.height().equalTo(kIconHeight);
        m.leading().greaterThanOrEqualTo(this);
    });
    _timeLabel = new ui::Label(ui::Rect(), this);
    _timeLabel->setTextAlignment(ui::TextAlignment::Center);
    ui::ImageView *icon = _iconImageView;
    // The icon holds the top and the label the bottom, so the constraints themselves give the view
    // its height: 21 + 10 + 26 = 57.
    _timeLabel->makeConstraints([this, icon](ConstraintMaker &m) {
        m.top().equalTo(icon, Attr::Bottom).offset(kLabelGap);
        m.centerX().equalTo(this);
        m.width().equalTo(kLabelWidth);
        m.height().equalTo(kLabelHeight);
        m.bottom().equalTo(this);
        m.leading().greaterThanOrEqualTo(this);
    });
    // Made inside a superview, the view missed its own move-in notice (it came from the base).
    followSuperview();
}

RecordingStatusView::~RecordingStatusView() = default;

void RecordingStatusView::updateStatus(double seconds)
{
    // For example, 12.6 shows as "13s".
    _timeLabel->setText(sys::format("%.fs", seconds));
}

void RecordingStatusView::didMoveToSuperview()
{
    ui::View::didMoveToSuperview();
    followSuperview();
}

void RecordingStatusView::followSuperview()
{
    if (!_iconImageView)
        return;
    // The frames only cost while someone can see them; a view taken out keeps none.
    if (superview()) {
        _iconImageView->setAnimationImages(
            {ui::Image::named(kFirstImage), ui::Image::named(kSecondImage)});
        _iconImageView->setAnimationDuration(kAnimationDuration);
        // Zero means no limit: the pictures alternate until stopAnimating.
        _iconImageView->setAnimationRepeatCount(0);
        _iconImageView->startAnimating();
    } else {
        _iconImageView->stopAnimating();
        _iconImageView->setAnimationImages({});
    }
}
