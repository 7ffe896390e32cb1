// The module's screen kit: back behaviour, the error overlay, the styled title, the module's
// images and the object kept on a view.
#include "pay/screens/PayScreensTesting.h"

#include "pay/core/ZQPError.h"
#include "pay/screens/NSBundlezqp.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPErrorViewController.h"

#include "framework/UIViewzqpObject.h"
#include "sys/UrlError.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

#include <QPointer>

#include <memory>

namespace {

// Checks the shared screen helpers on real navigation stacks in the fixture's window: the back
// item, the error overlay, the styled title, the module's images, and an object tied to the life
// of a view. Tests build screens, act through the static helpers or the screen itself, and call
// settle() where a transition or a deferred deletion has to finish before the result is read.
// BackCall holds what a back block received; its type and hasError start at values the test does
// not expect, so a callback that fails to set them is noticed.
struct BackCall {
    qint64 type = -1;
    QString action;
    bool hasError = true;
};

}  // namespace

TEST_F(PayScreensTest, BackButtonFollowsTheScreensPlaceInItsStack)
{
    enum class Place { BlockSet, PresentedRoot, Pushed, OutsideAStack };
    // Each row builds its own stack. With a back block set, both screens must remain, because the
    // block takes the place of the pop; without one, a pushed screen leaves and one remains.
    const struct {
        const char *name;
        Place place;
        int stackAfter;  // screens left in the stack; -1 where none is looked at
        bool called;
    } cases[] = {
        {"back block set", Place::BlockSet, 2, true},
        {"first of a presented stack", Place::PresentedRoot, -1, false},
        {"pushed", Place::Pushed, 1, false},
        {"not in a stack", Place::OutsideAStack, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *first = new PayBackScreen("first");
        // A dismissed stack may be destroyed while the test settles. The guarded pointer then
        // turns null, which the cleanup at the end of the row relies on.
        QPointer<ui::NavigationController> nav = new ui::NavigationController(first);
        // The presented case tests the stack's first screen itself; the other cases replace this
        // pointer below.
        PayBackScreen *screen = first;
        std::unique_ptr<PayBackScreen> alone;
        ui::ViewController *host = nullptr;
        if (c.place == Place::PresentedRoot) {
            host = new ui::ViewController();
            host->installAsRootOf(&window);
            host->presentViewController(nav, false);
        } else if (c.place == Place::OutsideAStack) {
            // This screen belongs to no stack, so the test owns it. The navigation controller
            // built above is installed nowhere in this case and is left to the cleanup.
            alone = std::make_unique<PayBackScreen>("alone");
            screen = alone.get();
        } else {
            nav->installAsRootOf(&window);
            screen = new PayBackScreen("second");
            nav->pushViewController(screen, false);
        }
        std::optional<BackCall> call;
        if (c.place == Place::BlockSet)
            screen->setZqp_backCallback(
                [&call](qint64 type, const QString &action, const std::optional<ZQPError> &error) {
                    call = BackCall{type, action, error.has_value()};
                });
        settle();
        screen->loadViewIfNeeded();
        UIViewControllerzqp::zqp_setBack(screen);
        ui::BarButtonItem *back = screen->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->imageInsets(), (ui::EdgeInsets{5, 0, 0, 0}));
        EXPECT_EQ(back->image().renderingMode(), ui::Image::RenderingMode::Original);
        // Triggers the item's action without a tap. For the screen outside a stack the point is
        // that this does nothing harmful: no block is called and there is nothing to pop.
        back->trigger();
        settle();

        EXPECT_EQ(call.has_value(), c.called);
        if (call) {
            EXPECT_EQ(call->type, 1);
            EXPECT_TRUE(call->action.isNull());
            EXPECT_FALSE(call->hasError);
        }
        if (c.stackAfter >= 0) {
            ASSERT_TRUE(nav);
            EXPECT_EQ(nav->viewControllers().size(), c.stackAfter);
        }
        if (host) {
            EXPECT_EQ(host->presentedViewController(), nullptr) << "the stack was dismissed";
            delete host;
        }
        // Deletes the stack only if it still exists and no parent owns it, so that a stack held
        // elsewhere is not deleted twice.
        if (nav && !nav->parent())
            delete nav.data();
        settle();
    }
}

TEST_F(PayScreensTest, SetBackKeepsAnExistingLeftItemAndPopCurrentOnlyLeavesAPushedScreen)
{
    auto *first = new PayBackScreen("first");
    auto *nav = new ui::NavigationController(first);
    nav->installAsRootOf(&window);
    auto *second = new PayBackScreen("second");
    nav->pushViewController(second, false);
    settle();

    auto *own = new ui::BarButtonItem(QStringLiteral("关闭"));
    // With a left item already in place, zqp_setBack must leave it alone; the pointer comparison
    // below would fail if a new back item replaced it.
    second->navigationItem()->setLeftBarButtonItem(own);
    UIViewControllerzqp::zqp_setBack(second);
    EXPECT_EQ(second->navigationItem()->leftBarButtonItem(), own);

    // The calls that must do nothing come before the real pop. The first screen of a stack has
    // nothing beneath it to return to, so the count stays at 2.
    UIViewControllerzqp::zqp_popCurrentViewController(first);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 2) << "the first screen stays";
    // A screen without a navigation controller is the other case in which popping must do nothing.
    PayBackScreen outside;
    UIViewControllerzqp::zqp_popCurrentViewController(&outside);
    // The second screen is on top of the first, so this call does pop, and the list below holds
    // only the first screen.
    UIViewControllerzqp::zqp_popCurrentViewController(second);
    settle();
    EXPECT_EQ(nav->viewControllers(), QList<ui::ViewController *>{first});
    delete nav;
}

TEST_F(PayScreensTest, ErrorOverlayShowsTheReloadOnlyForNetworkFailures)
{
    auto *screen = new PayBackScreen();
    auto *nav = new ui::NavigationController(screen);
    nav->installAsRootOf(&window);
    settle();

    // Wrapping a system error from the URL domain gives the network kind of failure; a code and a
    // reason of the module's own, as in the next one, give the kind without a reload.
    const ZQPError network = ZQPError::errorWithError(
        sys::Error(sys::UrlError::kDomain, sys::UrlError::kNotConnectedToInternet, QString()));
    const ZQPError server = ZQPError::errorWithCode(4001, QStringLiteral("订单已关闭"));
    const struct {
        const char *name;
        ZQPError error;
        bool reload;
    } cases[] = {{"network", network, true}, {"server", server, false}, {"again", network, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        screen->addErrorViewWithError(c.error);
        // The overlay's frame and the sizes of its parts are compared below, so a layout pass has
        // to run first.
        ui::test::layoutAll();
        ZQPErrorViewController *overlay = screen->errorVC();
        EXPECT_EQ(overlay->view()->superview(), screen->view());
        EXPECT_EQ(screen->view()->subviews().last(), overlay->view()) << "on top";
        EXPECT_EQ(overlay->view()->frame(), screen->view()->bounds());
        EXPECT_EQ(overlay->errorReasonLabel()->text(), c.error.reason());
        EXPECT_EQ(overlay->reloadButton()->isHidden(), !c.reload);
        // The icon follows the same rule as the button: an image for a network failure, none for
        // any other.
        EXPECT_EQ(overlay->iconImageView()->image().isNull(), !c.reload);
        if (c.reload) {
            EXPECT_EQ(overlay->iconImageView()->frame().size(), ui::Size(110, 74));
            EXPECT_EQ(overlay->reloadButton()->frame().size(), ui::Size(130, 44));
            EXPECT_EQ(overlay->reloadButton()->title(), QStringLiteral("重新加载"));
            // The tap has to travel from the overlay to the screen's refreshAction, which
            // PayBackScreen counts. Comparing with the count before the tap keeps the rows
            // independent.
            const int before = screen->refreshes;
            ASSERT_TRUE(ui::test::tap(overlay->reloadButton()));
            EXPECT_EQ(screen->refreshes, before + 1);
        }
    }
    // Three showings must have added the overlay as a child only once.
    EXPECT_EQ(screen->childViewControllers().count(screen->errorVC()), 1);
    screen->removeErrorView();
    EXPECT_EQ(screen->errorVC()->view()->superview(), nullptr);
    EXPECT_EQ(screen->errorVC()->parentViewController(), screen) << "kept for the next showing";
    delete nav;
}

TEST_F(PayScreensTest, AnErrorOverlayNeverShownFreesItsPartsWithTheScreen)
{
    // The checkout hides the overlay before its first load: the overlay and its reload button
    // are made then, with no view to hold the button.
    struct Parts {
        // Guarded pointers turn null when their object is destroyed, so they can be read after the
        // screen has gone; raw pointers could not tell whether a part was freed.
        QPointer<ZQPErrorViewController> overlay;
        QPointer<ui::View> icon, reason, reload;
    };
    for (const bool shownOnce : {false, true}) {
        SCOPED_TRACE(shownOnce ? "shown and hidden" : "never shown");
        auto *screen = new PayBackScreen();
        auto *nav = new ui::NavigationController(screen);
        nav->installAsRootOf(&window);
        settle();
        if (shownOnce)
            screen->addErrorViewWithError(
                ZQPError::errorWithCode(4001, QStringLiteral("订单已关闭")));
        screen->removeErrorView();
        ZQPErrorViewController *made = screen->errorVC();
        // Reading the parts through their accessors has to happen while the screen is alive. The
        // reload button matters most, since without a loaded view no parent view would free it.
        const Parts parts{
            made, made->iconImageView(), made->errorReasonLabel(), made->reloadButton()};
        // Hiding the overlay and reading its parts must not load its view; only a showing does.
        EXPECT_EQ(made->isViewLoaded(), shownOnce);
        delete nav;
        // Runs deletions that were only posted, so that a part freed with a delay also counts as
        // freed.
        settle();
        EXPECT_TRUE(parts.overlay.isNull());
        EXPECT_TRUE(parts.icon.isNull());
        EXPECT_TRUE(parts.reason.isNull());
        EXPECT_TRUE(parts.reload.isNull());
    }
}

TEST_F(PayScreensTest, TitleTakesTheAppearancesAttributes)
{
    ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    EXPECT_EQ(look->mainColor(), ui::Color::rgb(0xff, 0x91, 0x00));
    EXPECT_EQ(look->midFont().pointSize(), 14);
    EXPECT_EQ(look->leftAndRightMargin(), 15);
    // The attributes are copied, changed and stored back, so only the colour differs from the
    // default look. The fixture resets the shared instance after the test, which keeps this colour
    // out of others.
    ui::TextAttributes attributes = look->naviTitleAttributes();
    attributes.color = ui::Color::rgb(60, 61, 61);
    look->setNaviTitleAttributes(attributes);

    PayBackScreen screen;
    screen.setTitle(QStringLiteral("支付订单"));
    EXPECT_EQ(screen.title(), QStringLiteral("支付订单"));
    // The title view is expected to be a label made by setTitle; the cast gives null for any other
    // kind, and the assertion stops the test before it is used.
    auto *label = qobject_cast<ui::Label *>(screen.navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("支付订单"));
    EXPECT_EQ(label->attributedText()->attributesAt(0).color, ui::Color::rgb(60, 61, 61));
    // No layout has run, so the label must have been given its size when the title was set.
    EXPECT_GT(label->width(), 0);

    // A title view of another kind is left alone.
    PayBackScreen other;
    auto *custom = new ui::View(ui::Rect(0, 0, 80, 30));
    other.navigationItem()->setTitleView(custom);
    other.setTitle(QStringLiteral("支付结果"));
    EXPECT_EQ(other.navigationItem()->titleView(), custom);
}

TEST_F(PayScreensTest, EveryModuleImageIsThere)
{
    EXPECT_FALSE(NSBundlezqp::zqp_MainBundle().isEmpty());
    for (const char *name : {"zqp_arrow_back_orange", "zqp_pay_close_or", "zqp_pay_close_gray",
             "ic_find_wifi_n", "zqp_pay_doubt_orange", "zqp_pay_check_nor", "zqp_pay_check_press",
             "zqp_pay_no_check", "zqp_pay_add_grey", "zqp_pay_agree_orange",
             "zqp_pay_arrow_next_gray", "zqp_pay_card_positive", "zqp_pay_card_rear",
             "zqp_ic_recommend", "zqp_ic_app_error", "zqp_ic_app_correct"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UIImagezqp::zqp_imageNamed(QString::fromLatin1(name)).isNull());
    }
    // An unknown name and an empty one both give a null image rather than an error, so a caller
    // can test the result with isNull.
    EXPECT_TRUE(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_none")).isNull());
    EXPECT_TRUE(UIImagezqp::zqp_imageNamed(QString()).isNull());
    EXPECT_EQ(
        UIImagezqp::zqp_imageNamed(QStringLiteral("ic_find_wifi_n")).size(), ui::Size(110, 74));
    EXPECT_FALSE(ZQPUIApperance::shareInstance()->naviBackImage().isNull());
}

TEST_F(PayScreensTest, GreyImageOfAnImageWithAlpha)
{
    // 3 x 2 points at scale 2: an opaque red half and a clear half.
    QImage pixels(6, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            pixels.setPixel(x, y, qRgb(255, 0, 0));
    const ui::Image image(pixels, 2);
    const ui::Image grey = UIImagezqp::zqp_grayImage(image);
    ASSERT_FALSE(grey.isNull());
    EXPECT_EQ(grey.scale(), 2);
    EXPECT_EQ(grey.size(), ui::Size(3, 2)) << "the same size in points";
    EXPECT_EQ(grey.pixels().size(), QSize(6, 4)) << "at full resolution";
    const QRgb red = grey.pixels().pixel(0, 0);
    // Equal channels mean grey. The check above zero rules out plain black, which would also have
    // equal channels.
    EXPECT_EQ(qRed(red), qGreen(red));
    EXPECT_EQ(qGreen(red), qBlue(red));
    EXPECT_GT(qRed(red), 0);
    EXPECT_EQ(qAlpha(red), 255);
    // The pixel (5, 3) is the far corner of the clear half; a conversion that dropped the alpha
    // channel would make it opaque.
    EXPECT_EQ(qAlpha(grey.pixels().pixel(5, 3)), 0) << "the clear half stays clear";
    EXPECT_TRUE(UIImagezqp::zqp_grayImage(ui::Image()).isNull());

    const ui::Image solid = UIImagezqp::zqp_imageWithColor(ui::Color::red());
    EXPECT_EQ(solid.size(), ui::Size(1, 1));
    // A square of one point becomes exactly 4 x 3, so the resize fills the requested size and does
    // not keep the proportions.
    EXPECT_EQ(UIImagezqp::zqp_imageToSize(solid, ui::Size(4, 3)).size(), ui::Size(4, 3));
}

TEST_F(PayScreensTest, ObjectKeptOnAViewGoesWithTheView)
{
    auto model = std::make_shared<int>(7);
    std::weak_ptr<int> watch = model;
    auto *view = new ui::View();
    EXPECT_FALSE(UIViewzqpObject::zqp_object(view).has_value());
    UIViewzqpObject::setZqp_object(view, model);
    // Drops the test's own share, so from here only the view keeps the number alive.
    model.reset();
    // The cast must name the exact stored type, shared_ptr<int>; any other type would throw. The
    // shared pointer it yields is gone by the end of the statement, so it cannot keep the object
    // alive for the later checks.
    EXPECT_EQ(*std::any_cast<std::shared_ptr<int>>(UIViewzqpObject::zqp_object(view)), 7);
    EXPECT_FALSE(watch.expired());
    delete view;
    EXPECT_TRUE(watch.expired());
}
