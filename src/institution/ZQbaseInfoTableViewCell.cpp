/*
 * Extends the settings-style row with a dark overlay and a two-line notice over its right image,
 * and with an optional fixed size for that image. The overlay and its label are built together on
 * the first access to either, so the setters can come in any order. setIconState() decides whether
 * both show, and a tap on the overlay opens an alert with the reason. The fixed size is put on in
 * layoutSubviews(), after the inherited pass.
 */
#include "institution/ZQbaseInfoTableViewCell.h"

#include "ui/AlertView.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

using ui::layout::ConstraintMaker;

ZQbaseInfoTableViewCell::ZQbaseInfoTableViewCell(Style style, const QString &reuseIdentifier)
    : ZQBaseTableViewCell(style, reuseIdentifier),
      _noticeColor(ui::Color::whiteColor()),
      _noticeFont(ui::Font::system(kNoticeFontSize))
{ }

void ZQbaseInfoTableViewCell::setIconState(qint64 state)
{
    _iconState = state;
    // Any state but 2 hides both views. The hidden flags outlast the call, so a reused row must be
    // given its state again.
    const bool rejected = state == kRejectedState;
    noticeLabel()->setHidden(!rejected);
    noticeView()->setHidden(!rejected);
    // Only a rejected logo answers taps, so the row's own tap keeps the rest of the image.
    rightImgView()->setUserInteractionEnabled(rejected);
    setNeedsUpdateConstraints();
}

void ZQbaseInfoTableViewCell::setNoticeStr(const QString &text)
{
    _noticeStr = text;
    noticeLabel()->setText(text);
    setNeedsUpdateConstraints();
}

void ZQbaseInfoTableViewCell::setRightImageSize(const ui::Size &size)
{
    _rightImageSize = size;
    // Forgetting the old constraints lets the next layoutSubviews() apply the new size; with live
    // ones still listed it would return early and keep the old size.
    _sizeConstraints.clear();
    setNeedsUpdateConstraints();
}

ui::View *ZQbaseInfoTableViewCell::noticeView()
{
    // Called for its side effect: it makes the overlay together with the label.
    noticeLabel();
    return _noticeView;
}

ui::Label *ZQbaseInfoTableViewCell::noticeLabel()
{
    if (_noticeLabel)
        return _noticeLabel;
    ui::View *content = contentView();
    ui::ImageView *image = rightImgView();
    // The overlay and the label are siblings in the content view, so hiding one does not hide the
    // other and setIconState() has to set both.
    _noticeView = new ui::View(ui::Rect(), content);
    _noticeView->setBackgroundColor(ui::Color(0, 0, 0, kNoticeAlpha));
    _noticeView->setHidden(true);
    _noticeLabel = new ui::Label(ui::Rect(), content);
    _noticeLabel->setNumberOfLines(2);
    _noticeLabel->setTextAlignment(ui::TextAlignment::Center);
    _noticeLabel->setTextColor(_noticeColor);
    _noticeLabel->setFont(_noticeFont);
    _noticeLabel->setHidden(true);
    // The label lets taps through to the overlay under it.
    _noticeLabel->setUserInteractionEnabled(false);
    ui::View *overlay = _noticeView;
    overlay->makeConstraints([image](ConstraintMaker &m) {
        m.center().equalTo(image);
        m.width().equalTo(image);
        m.height().equalTo(image);
    });
    _noticeLabel->makeConstraints([overlay](ConstraintMaker &m) {
        m.center().equalTo(overlay);
        m.width().equalTo(overlay);
        m.height().equalTo(kNoticeLabelHeight);
    });
    // Needs _noticeView to exist. The early return at the top keeps later calls from adding a
    // second tap.
    addTapForRightView();
    return _noticeLabel;
}

void ZQbaseInfoTableViewCell::addTapForRightView()
{
    auto *tap = new ui::TapGesture(_noticeView);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { showReason(); });
    _noticeView->addGestureRecognizer(tap);
}

void ZQbaseInfoTableViewCell::showReason()
{
    // The reason is read at the tap, so setNoticeReason() also works after the overlay has been
    // built.
    ui::AlertView::show(kReasonTitle, _noticeReason, kReasonButton, {}, this, nullptr);
}

void ZQbaseInfoTableViewCell::layoutSubviews()
{
    ZQBaseTableViewCell::layoutSubviews();
    // Both sides must be positive: 0 x 0, or a size such as 60 x 0, leaves the inherited layout
    // alone.
    if (_rightImageSize.width() <= 0 || _rightImageSize.height() <= 0 || !hasRightImgView())
        return;
    // The inherited pass remakes the image's constraints from scratch, which drops the fixed
    // size; they are made again (same right edge, fixed size, centred) only then, so the
    // passes settle.
    if (!_sizeConstraints.empty() && !_sizeConstraints.front().expired())
        return;
    ui::View *content = contentView();
    ui::ImageView *arrow = arrowImgView();
    const double padding = double(rightPadding());
    const ui::Size size = _rightImageSize;
    // The list is refilled with weak pointers, which do not keep a dropped constraint alive. The
    // three are made in one call, so the check above lets the first stand for all.
    _sizeConstraints.clear();
    for (const ui::layout::ConstraintPtr &c :
        rightImgView()->remakeConstraints([content, arrow, padding, size](ConstraintMaker &m) {
            m.size().equalTo(size);
            m.right().equalTo(arrow, ui::layout::Attr::Left).offset(-padding);
            m.centerY().equalTo(content);
        }))
        _sizeConstraints.push_back(c);
}
