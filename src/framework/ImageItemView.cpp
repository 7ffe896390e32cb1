/*
 * Builds a photo tile and runs its long-press drag. Each gesture event comes to
 * longPressGestureOperation, which moves the tile, lets moveInOrder change the shared order array
 * and scrolls the parent near its edges. The array is the source of truth: the animation methods
 * derive each tile's frame from its index through slotFrame. isInGridArea and targetIndex do the
 * reverse, from a point to a slot, so all of them must agree on the same grid. Without an array
 * the tile can still be dragged, but nothing is reordered.
 */
#include "framework/ImageItemView.h"

#include "api/UIColorQuillet.h"
#include "framework/URLImageView.h"
#include "sys/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <numbers>

namespace {

constexpr double kGap = 12;
constexpr int kColumns = 4;
constexpr double kShakeAngle = std::numbers::pi / 32;
constexpr double kShakeDuration = 0.1;
constexpr double kShakeRepeats = 1000;
// How near the scroll view's bottom (and top) a dragged tile scrolls it, and by how much.
constexpr double kScrollBottomEdge = 60;
constexpr double kScrollTopEdge = 40;
constexpr double kScrollStep = 20;

}  // namespace

ImageItemView::ImageItemView(const ui::Rect &frame, ui::View *superview)
    : ui::Button(ui::Button::Type::Custom, superview)
{
    setFrame(frame);
    // The parts are placed once from the frame given here; a later change of the tile's size does
    // not place the band or the delete button again.
    const double w = frame.width();
    const double h = frame.height();
    _urlImageView = new URLImageView(ui::Rect(0, 0, w, h), this);
    _urlImageView->setContentMode(ContentMode::AspectFill);
    _urlImageView->setClipsToBounds(true);
    _progressLabel = new ui::Label(ui::Rect(0, h - kBandHeight, w, kBandHeight), this);
    _progressLabel->setTextColor(ui::Color::whiteColor());
    _progressLabel->setFont(ui::Font::system(13));
    _progressLabel->setTextAlignment(ui::TextAlignment::Center);
    _progressLabel->setBackgroundColor(UIColorQuillet::zq_colorWithARGB(kBandColor));
    _deleteButton = new ui::Button(ui::Button::Type::Custom, this);
    const ui::Image deleteImage = ui::Image::named(kDeleteImageName);
    _deleteButton->setImage(deleteImage);
    const ui::Size size = deleteImage.size();
    _deleteButton->setFrame(
        ui::Rect(w - size.width(), h - size.height(), size.width(), size.height()));
    // Stays hidden until the owner of the tile shows it through deleteButton().
    _deleteButton->setHidden(true);
    setClipsToBounds(true);
    auto *press = new ui::LongPressGesture(this);
    press->addTarget(this, [this](ui::GestureRecognizer *g) { longPressGestureOperation(g); });
    addGestureRecognizer(press);
}

void ImageItemView::longPressGestureOperation(ui::GestureRecognizer *gesture)
{
    // Asked at every event, not just at the start: an override that turns false during a drag also
    // holds back the steps of its end.
    if (!canMoveByLongPress())
        return;
    using State = ui::GestureRecognizer::State;
    // Swaps the tile with the topmost sibling so that it is drawn over the tiles it passes. This
    // changes the order of the subviews, so that order must not be read as the order of the
    // photos.
    if (ui::View *parent = superview()) {
        const int at = int(parent->subviews().indexOf(this));
        const int top = int(parent->subviews().size()) - 1;
        if (at >= 0 && at != top)
            parent->exchangeSubviews(at, top);
    }
    const ui::Point location = gesture->locationIn(this);
    const ui::Point centre = center();
    // Holds the centre from before this event's move.
    _lastCenter = centre;
    switch (gesture->state()) {
    case State::Began:
        _selectView = this;
        selectViewAnimation(this);
        _firstMovePoint = location;
        break;
    case State::Changed: {
        // The location is measured inside the tile, so its distance from the first touch is how
        // far the tile lags behind the finger. With the centre at (52, 52), a first touch at (30,
        // 30) and the finger now at (40, 35), the centre becomes (62, 57).
        const ui::Point moved = centre + location - _firstMovePoint;
        setCenter(moved);
        moveInOrder(moved);
        autoScrollPhotoWithCenter(moved);
        break;
    }
    case State::Ended:
        // Includes the dragged tile, which thereby drops into its slot. The notification comes
        // last, when the order is final.
        animationForWholeView();
        endAnimation();
        sys::NotificationCenter::defaultCenter().post(kFinishedSortPhotoNotification, this);
        break;
    default:
        break;
    }
}

void ImageItemView::moveInOrder(const ui::Point &center)
{
    if (!_nwArr || !_originArray || !whetherInAreaWithArray(*_nwArr, center))
        return;
    // The index is checked against the length before the removal. With one array of n tiles the
    // largest index passed is n - 1, which after the removal is the end of the array and still a
    // valid place to insert.
    const qint64 index = targetIndex(center, ui::Screen::size().width());
    if (index < 0 || index >= _originArray->size() || index >= _nwArr->size())
        return;
    // Removal comes before insertion: moving A to index 2 in A B C D gives B C D, then B C A D.
    // Afterwards both pointers share one array, so the next move removes from the array it inserts
    // into.
    _originArray->removeAll(QPointer<ImageItemView>(this));
    _nwArr->insert(qsizetype(index), this);
    _originArray = _nwArr;
    animationForTopView();
}

bool ImageItemView::whetherInAreaWithArray(const TileArray &array, const ui::Point &point) const
{
    return isInGridArea(array.size(), point, ui::Screen::size().width());
}

// On a screen 380 wide a tile is 80, so the lines lie at 12, 104, 196, 288 and 380.
double ImageItemView::gridLine(qint64 k, double screenWidth)
{
    return kGap + double(k) * (tileSide(screenWidth) + kGap);
}

// Index 5 is column 1, row 1: on a screen 380 wide its frame starts at (104, 104) and is 80 by 80.
ui::Rect ImageItemView::slotFrame(qint64 index, double screenWidth)
{
    const double t = tileSide(screenWidth);
    return ui::Rect(
        gridLine(index % kColumns, screenWidth), gridLine(index / kColumns, screenWidth), t, t);
}

bool ImageItemView::isInGridArea(qint64 count, const ui::Point &point, double screenWidth)
{
    // Tiles in the last row, where a remainder of 0 means a full row. Six tiles give 2 in row 1,
    // eight tiles give 4 in row 1.
    const qint64 last = count % kColumns == 0 ? kColumns : count % kColumns;
    const qint64 lastRow = (count - 1) / kColumns;
    const double x = point.x();
    const double y = point.y();
    if (x <= 0)
        return false;
    // The rows above the last one count over the whole screen width; the last row counts only as
    // far as its tiles reach. With six tiles on a width of 380, that is y up to 104 at any x up to
    // 380, then y up to 196 with x up to 196.
    if (y > 0 && x <= screenWidth && y <= gridLine(lastRow, screenWidth))
        return true;
    return x <= gridLine(last, screenWidth) && y > gridLine(lastRow, screenWidth)
        && y <= gridLine(lastRow + 1, screenWidth);
}

// The result is not limited to the grid, so moveInOrder checks it. On a width of 380 a coordinate
// up to 104 gives 0 and 150 gives int(46 / 92) + 1 = 1, so the centre (150, 150) lands on 1 + 4 *
// 1 = 5.
qint64 ImageItemView::targetIndex(const ui::Point &center, double screenWidth)
{
    const double t = tileSide(screenWidth);
    const auto slot
        = [t](double v) { return v <= t + 24 ? qint64(0) : qint64((v - t - 24) / (t + kGap)) + 1; };
    return slot(center.x()) + kColumns * slot(center.y());
}

void ImageItemView::autoScrollPhotoWithCenter(const ui::Point &center)
{
    auto *scroll = qobject_cast<ui::ScrollView *>(superview());
    if (!scroll)
        return;
    // The centre is in content coordinates, so taking off the offset gives its place in the
    // visible part. With an offset of 100 and a height of 500, a centre at y 545 is at 445, past
    // 440, and scrolls down if the content reaches below 600.
    const double offset = scroll->contentOffset().y();
    const double height = scroll->frame().height();
    if (center.y() - offset > height - kScrollBottomEdge
        && scroll->contentSize().height() > offset + height)
        scroll->setContentOffset(ui::Point(0, offset + kScrollStep), false);
    else if (center.y() - offset < kScrollTopEdge && offset > 0)
        scroll->setContentOffset(ui::Point(0, offset - kScrollStep), false);
}

void ImageItemView::animationForTopView()
{
    if (!_nwArr)
        return;
    const double width = ui::Screen::size().width();
    for (qsizetype k = 0; k < _nwArr->size(); ++k) {
        ImageItemView *tile = _nwArr->at(k);
        // The dragged tile is left out, as it follows the finger; deleted tiles leave null
        // entries, which are skipped but keep their slot.
        if (tile && tile != this)
            animationWithView(tile, slotFrame(k, width));
    }
}

void ImageItemView::animationForWholeView()
{
    if (!_nwArr)
        return;
    const double width = ui::Screen::size().width();
    for (qsizetype k = 0; k < _nwArr->size(); ++k) {
        if (ImageItemView *tile = _nwArr->at(k))
            animationWithView(tile, slotFrame(k, width));
    }
}

void ImageItemView::animationWithView(ImageItemView *view, const ui::Rect &frame)
{
    if (!view)
        return;
    // Guards the block against a tile deleted before it runs.
    QPointer<ImageItemView> tile(view);
    ui::AnimationOptions options;
    options.duration = kMoveDuration;
    ui::animate(view, options, [tile, frame] {
        if (!tile)
            return;
        tile->setFrame(frame);
        // The picture takes its size from the constructor and does not follow the tile by itself.
        tile->urlImageView()->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
        tile->urlImageView()->setContentMode(ContentMode::AspectFill);
        tile->layoutIfNeeded();
    });
}

void ImageItemView::selectViewAnimation(ui::View *view)
{
    ui::LayerAnimation shake = ui::LayerAnimation::basic(
        QStringLiteral("transform.rotation"), -kShakeAngle, kShakeAngle, kShakeDuration);
    shake.autoreverses = true;
    shake.repeatCount = kShakeRepeats;
    // endAnimation removes the shake by this same key. The swing is pi / 32, or 5.625 degrees, to
    // either side.
    view->addAnimation(shake, kShakeAnimationKey);
}

void ImageItemView::endAnimation()
{
    // A weak copy, so the block needs neither this tile nor a dragged view that still exists.
    QPointer<ui::View> dragged(_selectView);
    ui::animate(this, kShakeDuration, [dragged] {
        if (dragged)
            dragged->removeAnimation(kShakeAnimationKey);
    });
}
