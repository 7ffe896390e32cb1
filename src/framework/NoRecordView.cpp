/*
 * Builds a panel over a host view with an optional icon, a message and an optional info line near
 * the bottom. The static entry points differ only in the values they fill in; they meet in one
 * constructor and one helper that attaches the panel. The constructor creates the child views with
 * provisional frames, then calls layoutSubviews, which computes the final ones and does so again
 * on each later layout. The three child pointers decide the layout: a missing icon or info label
 * changes where the rest goes.
 */
#include "framework/NoRecordView.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UILabelutils.h"

#include "api/NSStringuntils.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cmath>

namespace {
constexpr double kNoRecordMessageFont = 18;
constexpr double kNoRecordInfoFont = 13;
constexpr double kNoRecordInfoMargin = 20;
// Only the starting height of the info label; layoutSubviews replaces it with the measured height
// of the text.
constexpr double kNoRecordInfoHeight = 20;
constexpr double kNoRecordReferenceWidth = 320;

// The mask passed in replaces the one the constructor has set, so it decides how the panel follows
// its host. The host must not be null here, unlike in hideRecordViewForView.
NoRecordView *addNoRecordView(ui::View *view, NoRecordView *panel, int autoresizing)
{
    panel->setAutoresizingMask(autoresizing);
    view->addSubview(panel);
    return panel;
}
}  // namespace

NoRecordView *NoRecordView::showRecordViewAddedTo(ui::View *view, const QString &message)
{
    return showRecordViewAddedTo(view, view->bounds(), message);
}

// This path asks for flexible width and height, while the paths that take a tip image ask for
// flexible height only.
NoRecordView *NoRecordView::showRecordViewAddedTo(
    ui::View *view, const ui::Rect &frame, const QString &message)
{
    return addNoRecordView(view,
        new NoRecordView(frame, kDefaultIcon, message, std::nullopt, QString(), false),
        kFlexibleWidth | kFlexibleHeight);
}

NoRecordView *NoRecordView::showRecordViewAddedTo(ui::View *view, const QString &tipImage,
    const QString &message, const std::optional<ui::AttributedString> &attributStr)
{
    return showRecordViewAddedTo(view, view->bounds(), tipImage, message, attributStr);
}

NoRecordView *NoRecordView::showRecordViewAddedTo(ui::View *view, const ui::Rect &frame,
    const QString &tipImage, const QString &message,
    const std::optional<ui::AttributedString> &attributStr)
{
    return addNoRecordView(view,
        new NoRecordView(frame, tipImage, message, attributStr, QString(), false), kFlexibleHeight);
}

NoRecordView *NoRecordView::showRecordViewAddedTo(ui::View *view, const QString &tipImage,
    const QString &message, const std::optional<ui::AttributedString> &attributStr,
    const QString &infoMessage, bool needTransform)
{
    return addNoRecordView(view,
        new NoRecordView(
            view->bounds(), tipImage, message, attributStr, infoMessage, needTransform),
        kFlexibleHeight);
}

void NoRecordView::hideRecordViewForView(ui::View *view)
{
    // The panels come as a separate list, so removing them does not disturb a walk over the host's
    // subviews. A null host gives an empty list and nothing happens. Each panel leaves the screen
    // at once and is deleted later by the event loop.
    for (NoRecordView *panel : allHUDsForView(view)) {
        panel->removeFromSuperview();
        panel->deleteLater();
    }
}

QList<NoRecordView *> NoRecordView::allHUDsForView(ui::View *view)
{
    QList<NoRecordView *> panels;
    if (!view)
        return panels;
    for (ui::View *child : view->subviews())
        if (auto *panel = qobject_cast<NoRecordView *>(child))
            panels << panel;
    return panels;
}

NoRecordView::NoRecordView(const ui::Rect &frame, const QString &tipImage, const QString &message,
    const std::optional<ui::AttributedString> &attributStr, const QString &infoMessage,
    bool needTransform)
    : ui::View(frame)
{
    setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    setBackgroundColor(UIColorQMConstant::zq_gray_100());

    const ui::Image icon = ui::Image::named(tipImage);
    // An image that cannot be loaded leaves _emptyView null, and the later code tests that pointer
    // before it touches the icon.
    if (!icon.isNull()) {
        _emptyView = new ui::ImageView(icon);
        _emptyView->setFrame(ui::Rect(ui::Point(0, 0), icon.size()));
        placeIcon();
        addSubview(_emptyView);
    }

    // A provisional place with zero height; layoutSubviews measures the text and sets the real
    // frame.
    const double top = _emptyView ? _emptyView->frame().bottom() + kSpacing : kSpacing;
    _textLabel = new ui::Label(ui::Rect(0, top, width(), 0));
    _textLabel->setNumberOfLines(0);
    _textLabel->setBackgroundColor(ui::Color::clear());
    _textLabel->setTextAlignment(ui::TextAlignment::Center);
    _textLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _textLabel->setFont(ui::Font::system(kNoRecordMessageFont));
    // The test is for a null string, so an empty but non-null message is still set.
    if (!message.isNull())
        _textLabel->setText(message);
    // Set after the plain message so that it takes its place when both are given.
    if (attributStr)
        _textLabel->setAttributedText(attributStr);
    addSubview(_textLabel);

    if (!infoMessage.isNull()) {
        // With an info line below it the message takes the 500 grey, and the info line gets the
        // 400 grey the message would otherwise have.
        _textLabel->setTextColor(UIColorQMConstant::zq_gray_500());
        _infoLabel = new ui::Label(ui::Rect(kNoRecordInfoMargin, height() - kInfoBottom,
            width() - 2 * kNoRecordInfoMargin, kNoRecordInfoHeight));
        _infoLabel->setFont(ui::Font::system(kNoRecordInfoFont));
        _infoLabel->setNumberOfLines(0);
        _infoLabel->setTextColor(UIColorQMConstant::zq_gray_400());
        _infoLabel->setText(infoMessage);
        addSubview(_infoLabel);
    }

    // Run here so that the frames are right before the first layout pass. Inside a constructor the
    // call resolves to this class's own version.
    layoutSubviews();

    if (needTransform && _emptyView) {
        // The icon fades in over the platform's default animation length.
        _emptyView->setAlpha(0);
        // The guarded pointer turns null if the icon is destroyed before the animation block runs,
        // and the block then does nothing.
        QPointer<ui::ImageView> iconView(_emptyView);
        ui::animate(
            this, ui::AnimationOptions{},
            [iconView] {
                if (iconView)
                    iconView->setAlpha(1);
            },
            [this](bool finished) { animationFinished(finished); });
    }
}

// Centres the icon across the panel and lifts it by kSpacing so the message has room below. In a
// 320 by 480 panel a 100 by 100 icon lands at x 110 and y (480 - 100 - 40) / 2 = 170; floor keeps
// y on a whole point. Needs a non-null _emptyView.
void NoRecordView::placeIcon()
{
    const double iconHeight = _emptyView->frame().height();
    _emptyView->setFrame(ui::Rect((width() - _emptyView->frame().width()) / 2,
        std::floor((height() - iconHeight - 2 * kSpacing) * 0.5), _emptyView->frame().width(),
        iconHeight));
}

void NoRecordView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // The label gets the panel's current width before it is measured, because the width decides
    // how the text wraps and so how tall it is.
    _textLabel->setFrame(ui::Rect(0, _textLabel->frame().y(), width(), _textLabel->height()));
    const double t = UILabelutils::labelHeight(_textLabel);
    double top = 0;
    if (_emptyView) {
        placeIcon();
        top = _emptyView->frame().bottom() + kSpacing;
    } else {
        // Without an icon the text ends at the middle of the panel: height 480 and text height 22
        // give a top of 218 and a bottom of 240.
        top = bounds().height() / 2 - t;
    }
    _textLabel->setFrame(ui::Rect(0, top, width(), t));
    if (_infoLabel) {
        // The info layout puts the icon at a fixed height. The message keeps the top computed
        // above from the centred icon.
        if (_emptyView)
            _emptyView->setFrame(ui::Rect(_emptyView->frame().x(), kInfoIconTop,
                _emptyView->frame().width(), _emptyView->frame().height()));
        const double infoWidth = width() - 2 * kNoRecordInfoMargin;
        const double h
            = NSStringuntils::getSizeWithFont(_infoLabel->text(), _infoLabel->font(), infoWidth)
                  .height();
        // The gap grows with the screen width: 91 points at 320 become 375 / 320 * 91, about
        // 106.6, at 375. The label's height is subtracted as well, so longer text grows upwards
        // from a fixed bottom edge.
        const double bottomGap = ui::Screen::size().width() / kNoRecordReferenceWidth * kInfoBottom;
        _infoLabel->setFrame(ui::Rect(kNoRecordInfoMargin, height() - bottomGap - h, infoWidth, h));
    }
}

void NoRecordView::animationFinished(bool) { }
