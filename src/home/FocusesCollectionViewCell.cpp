/*
 * Runs a one-line ticker inside a collection view cell. setModels stores the list, shows its first
 * item and starts a timer when there are at least two; timeFired then has updateFocusTitle step
 * _displayIndex and slide the next title in. A tap hands the item at _displayIndex to the
 * delegate. An index of -1 means that no item has been shown yet.
 */
#include "home/FocusesCollectionViewCell.h"

#include "common/ZQTimer.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Animation.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

constexpr double kPushSeconds = 0.5;

}  // namespace

FocusesCollectionViewCell::FocusesCollectionViewCell(const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    NSObjectzqlabel::setZqlabel(this, kLabel);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    _contentContain = new ui::View(ui::Rect(0, 0, 0, kHeight), contentView());
    _contentContain->setBackgroundColor(ui::Color::whiteColor());
    _whiteBackgroundView = new ui::View(ui::Rect(0, 0, 0, kHeight), _contentContain);
    _whiteBackgroundView->setBackgroundColor(ui::Color::whiteColor());
    _focusImageView = new ui::ImageView(ui::Image(), _contentContain);
    _focusImageView->setFrame(ui::Rect(10, 11, 20, 18));
    _focusImageView->setContentMode(ui::View::ContentMode::AspectFit);
    _focusImageView->setImage(ui::Image::named(QStringLiteral("ic_guangbo")));
    _holder = new ui::View(ui::Rect(35, 0, 0, kHeight), _contentContain);
    _holder->setClipsToBounds(true);
    _focusView = new ui::Control(ui::Rect(0, 0, 0, kHeight), _holder);
    _focusView->setBackgroundColor(ui::Color::clear());
    _focusView->setClipsToBounds(true);
    _focusView->addTarget(
        this, [this](ui::Control *) { clickTabAction(); }, ui::Control::kTouchUpInside);
    _titleLabel = new ui::Label(ui::Rect(), _focusView);
    _titleLabel->setBackgroundColor(ui::Color::clear());
    _titleLabel->setTextAlignment(ui::TextAlignment::Left);
    _titleLabel->setTextColor(UIColorQMConstant::zq_orange_500());
    // The size grows at a quarter of the rate of the screen width and is rounded up: 320 gives 13,
    // and 375 gives 13.56, so 14.
    _titleLabel->setFont(
        ui::Font::system(std::ceil((ui::Screen::size().width() / 320 + 3) * 0.25 * 13)));
    _titleLabel->setUserInteractionEnabled(false);
}

FocusesCollectionViewCell::~FocusesCollectionViewCell()
{
    // The timer was given this cell as its target and is held by a shared pointer that others can
    // copy, so it is stopped here and not just released.
    if (_timer)
        _timer->invalidate();
}

double FocusesCollectionViewCell::hegihtForObjects(const std::optional<HomeFocusItemList> &objects)
{
    // A list that is present but empty still gets the full height; only a missing one collapses
    // the row.
    return objects ? kHeight : 0.1;
}

void FocusesCollectionViewCell::setDelegate(FocusesCollectionViewCellDelegate *delegate)
{
    _delegate = delegate;
    // A delegate that is not a QObject leaves this pointer null, and clickTabAction then drops its
    // taps.
    _delegateObject = dynamic_cast<QObject *>(delegate);
}

void FocusesCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double w = contentView()->width();
    _contentContain->setFrame(ui::Rect(0, 0, w, kHeight));
    _whiteBackgroundView->setFrame(ui::Rect(0, 0, w, kHeight));
    const double holderX = 35;
    // A cell 375 wide leaves 375 - 10 - 35 = 330 for the text. The lower bound of 0 keeps the
    // width from going negative before the cell has a size.
    _holder->setFrame(ui::Rect(holderX, 0, std::max(0.0, w - 10 - holderX), kHeight));
    _focusView->setFrame(_holder->bounds());
    _titleLabel->setFrame(
        ui::Rect(5, 0, std::max(0.0, _focusView->width() - 5), _focusView->height()));
}

void FocusesCollectionViewCell::setModels(const HomeFocusItemList &models)
{
    // The comparison is by pointer, so new objects with the same texts restart the ticker. The
    // index test lets a first call with an empty list through, which is needed to hide the
    // content.
    if (models == _models && _displayIndex >= 0)
        return;
    _models = models;
    _contentContain->setHidden(models.empty());
    _displayIndex = -1;
    updateFocusTitle(false);
    // The old timer has to stop before a new one starts, or both would advance the title.
    if (_timer)
        _timer->invalidate();
    _timer.reset();
    if (models.size() < 2)
        return;
    _timer = ZQTimer::scheduledTimerWithTimeInterval(
        kTimeInterval, this, &FocusesCollectionViewCell::timeFired, ZQTimer::RunLoopMode::Common);
}

void FocusesCollectionViewCell::timeFired()
{
    updateFocusTitle(true);
}

void FocusesCollectionViewCell::updateFocusTitle(bool animated)
{
    if (_models.empty()) {
        _titleLabel->setText(QString());
        return;
    }
    // With three items the index runs 0, 1, 2 and then wraps to 0; setModels resets it to -1 so
    // that this step lands on the first item.
    ++_displayIndex;
    if (_displayIndex >= int(_models.size()))
        _displayIndex = 0;
    const HomeFocusItem &item = _models.at(size_t(_displayIndex));
    _titleLabel->setText(item ? item->title() : QString());
    const ui::Rect target(5, 0, std::max(0.0, _focusView->width() - 5), _focusView->height());
    if (!animated) {
        _titleLabel->setFrame(target);
        return;
    }
    // The new line comes in from above the strip.
    _titleLabel->setFrame(ui::Rect(target.x(), -target.height(), target.width(), target.height()));
    // The title travels from y -40 to 0 in half a second, and the clipping of _focusView hides it
    // while it is outside the strip.
    ui::AnimationOptions options;
    options.duration = kPushSeconds;
    options.curve = ui::Curve::EaseIn;
    ui::animate(this, options, [this, target] { _titleLabel->setFrame(target); });
}

void FocusesCollectionViewCell::clickTabAction()
{
    if (!_delegate || !_delegateObject)
        return;
    if (_displayIndex < 0 || _displayIndex >= int(_models.size()))
        return;
    _delegate->homeFocusesViewCell(this, _models.at(size_t(_displayIndex)));
}
