// The error view, the empty-result view and the empty-state screen: what they show, where, how
// they replace each other and what a tap does.
#include "framework/NoDataViewController.h"
#include "framework/NonResultView.h"
#include "framework/QMErrorView.h"
#include "framework/UIColorQMConstant.h"

#include "sys/Reachability.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Checks three ways of telling the user that there is nothing to show: an error view that can be
// tapped to retry, a plain result view and a whole screen. The tests share a 375 by 500 host in a
// visible window, and expected frames are worked out from that size. The static show calls replace
// an earlier view of the same kind, and the replaced view is released through a deferred delete,
// so the tests tell being detached from being destroyed. The network status is forced through a
// process-wide object and has to be given back after each test.
class ErrorStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        host = new ui::View(ui::Rect(0, 0, 375, 500), &window);
    }
    void TearDown() override
    {
        // The reachability object is shared by the whole process, so a forced status left in place
        // would leak into later tests.
        sys::Reachability::shared()->setForcedStatus(std::nullopt);
        ui::test::finishAnimations();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Counts direct subviews only; an error view nested deeper is not seen.
    static int errorViewsIn(ui::View *view)
    {
        int n = 0;
        for (ui::View *v : view->subviews())
            n += qobject_cast<QMErrorView *>(v) ? 1 : 0;
        return n;
    }
    ui::Window window;
    ui::View *host = nullptr;
};

}  // namespace

TEST_F(ErrorStates, TypeFollowsTheNetworkAndASecondViewReplacesTheFirst)
{
    // One row of the table: the requested type, the forced network status, and the sentence and
    // picture expected for them. The image is a short key that the loop maps to one of the two
    // loaded pictures.
    struct Case {
        qint64 type;
        std::optional<sys::Reachability::Status> network;
        QString message;
        QString image;
    };
    const ui::Image wifi = ui::Image::named(QMErrorView::kNetworkImage);
    const ui::Image faint = ui::Image::named(QMErrorView::kNoDataImage);
    // If the pictures failed to load, the pixel comparisons below could match empty images with
    // each other and prove nothing.
    ASSERT_FALSE(wifi.isNull());
    ASSERT_FALSE(faint.isNull());
    // Type 0 follows the network: unreachable gives the network sentence, while both kinds of
    // connection give the no-data one. Type 1 gives the network sentence even on WiFi. The unknown
    // type 7 gives an empty sentence and the no-data picture, even when the network is
    // unreachable.
    const QList<Case> cases = {
        {0, sys::Reachability::Status::NotReachable, "网络异常，点击重试", "wifi"},
        {0, sys::Reachability::Status::ReachableViaWWAN, "暂无数据，点击重试", "faint"},
        {0, sys::Reachability::Status::ReachableViaWiFi, "暂无数据，点击重试", "faint"},
        {1, sys::Reachability::Status::ReachableViaWiFi, "网络异常，点击重试", "wifi"},
        {7, sys::Reachability::Status::NotReachable, "", "faint"},
    };
    // QPointer turns null when its object is destroyed, so it can be tested after the view is
    // gone, where a raw pointer would dangle. It starts out null, so the first round passes the
    // check too.
    QPointer<QMErrorView> previous;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        sys::Reachability::shared()->setForcedStatus(c.network);
        QMErrorView *view
            = QMErrorView::showErrorViewInView(host, ui::EdgeInsets{10, 0, 20, 0}, c.type, {});
        ui::test::layoutAll();
        EXPECT_EQ(view->messageLabel()->text(), c.message);
        EXPECT_TRUE(
            view->imageView()->image().pixels() == (c.image == "wifi" ? wifi : faint).pixels());
        EXPECT_EQ(errorViewsIn(host), 1);
        // The insets take 10 from the top and 20 from the bottom: 500 - 10 - 20 = 470.
        EXPECT_EQ(view->frame(), ui::Rect(0, 10, 375, 470));
        testsupport::processEvents();
        // The replaced view is out of the host by now but is destroyed through a deferred delete,
        // which has to be delivered before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(previous.isNull()) << "the earlier view is gone";
        previous = view;
    }
    // Picture 60 above the middle, the sentence 20 below it, full width, in its palette colours.
    QMErrorView *last = previous;
    const ui::Rect picture = last->imageView()->frame();
    // The middle is that of the view, not of the host: 470 / 2 - 60 = 175.
    EXPECT_DOUBLE_EQ(picture.center().y(), 470.0 / 2 - 60);
    EXPECT_DOUBLE_EQ(picture.center().x(), 187.5);
    EXPECT_DOUBLE_EQ(last->messageLabel()->frame().top(), picture.bottom() + 20);
    EXPECT_DOUBLE_EQ(last->messageLabel()->frame().width(), 375);
    EXPECT_GE(last->messageLabel()->frame().height(), 13);
    EXPECT_EQ(last->backgroundColor(), UIColorQMConstant::zq_gray_100());
    EXPECT_EQ(last->messageLabel()->textColor(), UIColorQMConstant::zq_gray_500());

    QMErrorView::removeErrorViewFromView(host);
    EXPECT_EQ(errorViewsIn(host), 0);
}

// The quiet view is still in the host when the second one is shown, so it is replaced there, and
// the counts further down start from a single view.
TEST_F(ErrorStates, TapRemovesTheViewBeforeTheCallback)
{
    // Without a callback a tap does nothing.
    QMErrorView *quiet = QMErrorView::showErrorViewInView(
        host, ui::EdgeInsets{}, ui::Image(), QStringLiteral("加载失败"), {});
    ASSERT_TRUE(ui::test::tap(quiet));
    EXPECT_EQ(quiet->superview(), host);

    int calls = 0;
    // Starts as true so that the later check fails if the callback never runs or runs while its
    // view is still attached.
    bool wasAttached = true;
    QMErrorView *retry = nullptr;
    // The callback captures locals by reference, which works because the tap happens inside this
    // test. It shows a new view itself, so the tapped one must be detached beforehand, or the two
    // would meet in the same host.
    QMErrorView *view = QMErrorView::showErrorViewInView(
        host, ui::EdgeInsets{}, ui::Image(), QString(), [&](QMErrorView *tapped) {
            ++calls;
            wasAttached = tapped->superview() != nullptr;
            retry = QMErrorView::showErrorViewInView(
                host, ui::EdgeInsets{}, QMErrorView::kTypeNetwork, {});
        });
    EXPECT_EQ(view->messageLabel()->text(), QString()) << "a nil message is empty";
    ui::test::layoutAll();
    // A nil picture leaves the sentence 20 below the picture's empty place.
    EXPECT_DOUBLE_EQ(view->imageView()->frame().height(), 0);
    // The empty picture has no height, so its bottom lies at its centre, 250 - 60 = 190, and the
    // sentence starts at 210.
    EXPECT_DOUBLE_EQ(view->messageLabel()->frame().top(), 500.0 / 2 - 60 + 20);
    ASSERT_TRUE(ui::test::tap(view));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(wasAttached);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(errorViewsIn(host), 1) << "only the callback's new view remains";

    // A nil view places nothing.
    QMErrorView *loose = QMErrorView::errorViewOfType(1, {});
    loose->showInView(nullptr, ui::EdgeInsets{});
    EXPECT_EQ(loose->superview(), nullptr);
    // The view never got a parent, so the test has to delete it.
    delete loose;
}

// Shows two views in a row through both controller overloads; the second replaces the first. The
// frame runs from the top guide to the bottom guide: 667 - 64 - 49 = 554 points high.
TEST_F(ErrorStates, ControllerVariantFillsBetweenTheBars)
{
    ui::ViewController screen;
    screen.view()->setFrame(ui::Rect(0, 0, 375, 667));
    screen.setLayoutGuides(64, 49);
    QMErrorView::showErrorViewInViewController(&screen, 1, {});
    QMErrorView *view = QMErrorView::showErrorViewInViewController(
        &screen, ui::Image::named(QMErrorView::kNoDataImage), QStringLiteral("暂无学员"), {});
    screen.view()->layoutIfNeeded();
    EXPECT_EQ(errorViewsIn(screen.view()), 1);
    EXPECT_EQ(view->frame(), ui::Rect(0, 64, 375, 667 - 64 - 49));
}

TEST_F(ErrorStates, NonResultViewLayoutsAndReplacement)
{
    NonResultView::showWithContent(QStringLiteral("第一次"), host);
    NonResultView *second
        = NonResultView::showWithContent(QStringLiteral("没有找到相关结果"), host);
    testsupport::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (ui::View *v : host->subviews())
        count += qobject_cast<NonResultView *>(v) ? 1 : 0;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(second->textLabel()->text(), QStringLiteral("没有找到相关结果"));
    EXPECT_EQ(second->frame(), host->bounds());
    // The label is 20 high and ends at the host's middle: 500 / 2 - 20 = 230.
    EXPECT_EQ(second->textLabel()->frame(), ui::Rect(0, 230, 375, 20));
    EXPECT_EQ(second->textLabel()->textColor(), UIColorQMConstant::zq_gray_400());
    EXPECT_DOUBLE_EQ(second->textLabel()->font().pointSize(), 14);

    const ui::Image picture = ui::Image::named(QStringLiteral("ic_emotion_faint_n.png"));
    NonResultView *withImage = NonResultView::showWithImage(
        picture, QStringLiteral("暂无记录"), host, ui::Rect(0, 100, 300, 200));
    // No deferred deletes are sent after this replacement, so the old view can still be read.
    // Flushing them before this line would leave the pointer dangling.
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(withImage->imageView()->frame(), ui::Rect(135, 50, 50, 50));
    // The picture ends at 100, half of the 200-point height, and the label starts 10 below it.
    EXPECT_EQ(withImage->textLabel()->frame(), ui::Rect(0, 110, 300, 20));
    EXPECT_EQ(withImage->imageView()->contentMode(), ui::View::ContentMode::AspectFit);

    // The instance operation adds without removing.
    auto *extra = new NonResultView;
    extra->showWithContentInView(QStringLiteral("另一个"), host, ui::Rect(0, 0, 100, 100));
    EXPECT_EQ(withImage->superview(), host);
    // One call takes out both views that are in the host at this point, whichever way they were
    // added.
    NonResultView::dissmissInView(host);
    EXPECT_EQ(extra->superview(), nullptr);
    EXPECT_EQ(withImage->superview(), nullptr);
}

TEST_F(ErrorStates, NoDataScreenAppliesItsValuesOnEachShowing)
{
    auto *screen = new NoDataViewController;
    screen->setTitle(QStringLiteral("教师"));
    screen->installAsRootOf(&window);
    EXPECT_EQ(screen->textLbl()->text(), NoDataViewController::kLayoutText);
    EXPECT_EQ(screen->textLbl()->textColor(), ui::Color::rgb(157, 157, 157));

    screen->setText(QStringLiteral("暂无教师，请先在电脑端添加"));
    // The null text does not wipe the sentence set just before, as the last text check shows. A
    // null image name, by contrast, is stored as null.
    screen->setText(QString());
    screen->setImg(QString());
    EXPECT_TRUE(screen->imageName().isNull());
    screen->setImg(QStringLiteral("ic_find_wifi_n.png"));
    EXPECT_EQ(screen->textLbl()->text(), NoDataViewController::kLayoutText) << "until shown";
    // Installing the screen has already shown it once, so it has to disappear and appear again
    // before the values set above reach the label and the picture.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    EXPECT_EQ(screen->textLbl()->text(), QStringLiteral("暂无教师，请先在电脑端添加"));
    EXPECT_TRUE(screen->imgView()->image().pixels()
        == ui::Image::named(QStringLiteral("ic_find_wifi_n.png")).pixels());
    delete screen;
}
