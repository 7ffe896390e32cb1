/*
 * Shows three picture panels in a pager and ends when the pager reports a finish or the last
 * picture is tapped. The constructor builds all of it, and both endings meet in
 * introductionDidFinishWithType, where _endStay decides whether the view goes away.
 */
#include "shell/_ZQIntroductionView.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

_ZQIntroductionView::_ZQIntroductionView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    buildIntroduction();
}

// The delegated constructor builds the panels while _endStay is still false. That does no harm, as
// the flag is read only at the finish.
_ZQIntroductionView::_ZQIntroductionView(const ui::Rect &frame, bool endStay, ui::View *superview)
    : _ZQIntroductionView(frame, superview)
{
    _endStay = endStay;
}

void _ZQIntroductionView::buildIntroduction()
{
    const ui::Rect b = bounds();
    // Hides every text part of a panel, so that the picture alone remains.
    const auto makePanel = [&b](const QString &picture) {
        auto *panel = new ZQIntroductionPanel(b, ui::Image::named(picture));
        panel->imageView()->setContentMode(ui::View::ContentMode::AspectFit);
        panel->setTitleHidden(true);
        panel->setDescriptionHidden(true);
        panel->setHeaderHidden(true);
        panel->setSeparatorHidden(true);
        return panel;
    };
    _panel1 = makePanel(QStringLiteral("iPhone 6_01"));
    _panel2 = makePanel(QStringLiteral("iPhone 6_02"));
    _panel3 = makePanel(QStringLiteral("iPhone 6_03"));

    // The last picture invites a tap anywhere on it to start.
    auto *start = new ui::Button(ui::Button::Type::Custom, _panel3);
    start->setFrame(_panel3->bounds());
    start->setBackgroundColor(ui::Color::clear());
    start->setObjectName(QStringLiteral("introductionStartButton"));
    start->addTarget(
        this,
        [this](ui::Control *) {
            // Calls the delegate method directly, without going through the pager, so a tap ends
            // in the same place as a skip.
            introductionDidFinishWithType(_introductionView, FinishType::Tapped);
        },
        ui::Control::kTouchUpInside);

    _introductionView = new ZQIntroductionPager(b);
    _introductionView->setDelegate(this);
    _introductionView->rightSkipButton()->setTitle(QStringLiteral("跳过"));
    _introductionView->buildIntroductionWithPanels(
        {_panel1, _panel2, _panel3}, _panel1->imageView()->image());
    addSubview(_introductionView);
}

void _ZQIntroductionView::setSkipButtonHidden(bool hidden)
{
    _introductionView->rightSkipButton()->setHidden(hidden);
}

void _ZQIntroductionView::introductionDidFinishWithType(ZQIntroductionPager *, FinishType)
{
    if (!_endStay) {
        removeFromSuperview();
        // Deletion waits for the event loop, because this can run inside the start button's own
        // handler and the button lies within this view.
        deleteLater();
        return;
    }
    if (_introductionView)
        _introductionView->setAlpha(1);
}

void _ZQIntroductionView::introductionDidChangeToPanelWithIndex(
    ZQIntroductionPager *, ZQIntroductionPanel *, int)
{ }
