/*
 * Lays picture pages side by side in a paging scroll view sized from the frame given at
 * construction. The constructor builds the whole view in one go and then announces the start; the
 * screen's height and scale pick the pictures. The last page carries the close button, whose tap
 * ends in closeBtnFun(), where the view leaves its superview, schedules its own deletion and
 * announces the finish.
 */
#include "shell/ZQNewIntroductionView.h"

#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <cmath>

ZQNewIntroductionView::ZQNewIntroductionView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    _pages = 3;
    _isDebug = false;
    // The page count has to be set before this call, since scrollView() multiplies it into the
    // content size when it makes the scroll view.
    addSubview(scrollView());
    addPageView();
    sys::NotificationCenter::defaultCenter().post(QString::fromLatin1(kIntroduceStartNoti));
}

QString ZQNewIntroductionView::getIntroduceNamePrefix()
{
    return getIntroduceNamePrefix(ui::Screen::size().height(), ui::Screen::scale());
}

QString ZQNewIntroductionView::getIntroduceNamePrefix(double screenHeight, double scale)
{
    // Heights match within half a point, so 667.3 counts as 667. The first two tests ignore the
    // scale: 568 at scale 3 still gives "introduction_5_", while 667 at scale 3 falls through to
    // "introduction_6p_".
    const auto is = [screenHeight](double points) { return std::abs(screenHeight - points) < 0.5; };
    if (is(480))
        return QStringLiteral("introduction_4_");
    if (is(568))
        return QStringLiteral("introduction_5_");
    if (is(667) && scale == 2)
        return QStringLiteral("introduction_6_");
    if (scale == 3)
        return QStringLiteral("introduction_6p_");
    return QString();
}

ui::ScrollView *ZQNewIntroductionView::scrollView()
{
    if (!_scrollView) {
        const ui::Rect b = bounds();
        _scrollView = new ui::ScrollView(b);
        _scrollView->setPagingEnabled(true);
        _scrollView->setBounces(false);
        _scrollView->setShowsHorizontalScrollIndicator(false);
        _scrollView->setContentSize(ui::Size(_pages * b.width(), b.height()));
    }
    return _scrollView;
}

ui::Button *ZQNewIntroductionView::closeBtn()
{
    if (!_closeBtn) {
        _closeBtn = new ui::Button(ui::Button::Type::Custom);
        _closeBtn->setBackgroundColor(_isDebug ? ui::Color::red() : ui::Color::clear());
        _closeBtn->addTarget(
            this, [this](ui::Control *) { closeBtnFun(); }, ui::Control::kTouchUpInside);
    }
    return _closeBtn;
}

void ZQNewIntroductionView::addPageView()
{
    const QString prefix = getIntroduceNamePrefix();
    const double width = bounds().width();
    const double height = bounds().height();
    for (int number = 1; number <= _pages; ++number) {
        const ui::Image picture
            = prefix.isNull() ? ui::Image() : ui::Image::named(prefix + QString::number(number));
        auto *page = new ui::ImageView(picture, scrollView());
        // With a width of 375 the pages start at 0, 375 and 750 and fill the content width of
        // 1125.
        page->setFrame(ui::Rect((number - 1) * width, 0, width, height));
        page->setObjectName(QStringLiteral("introductionPage%1").arg(number));
        // Only the last page takes touches: it carries the close button.
        page->setUserInteractionEnabled(number == _pages);
        if (number == _pages)
            page->addSubview(closeBtn());
    }
}

void ZQNewIntroductionView::setIsDebug(bool on)
{
    _isDebug = on;
    closeBtn()->setBackgroundColor(on ? ui::Color::red() : ui::Color::clear());
}

void ZQNewIntroductionView::setCloseButtonFrame(const ui::Rect &frame)
{
    _closeButtonFrame = frame;
    closeBtn()->setFrame(frame);
}

void ZQNewIntroductionView::closeBtnFun()
{
    removeFromSuperview();
    // Deletion waits for the event loop, so the object still exists while observers of the
    // notification below run.
    deleteLater();
    sys::NotificationCenter::defaultCenter().post(QString::fromLatin1(kIntroduceFinishNoti));
}
