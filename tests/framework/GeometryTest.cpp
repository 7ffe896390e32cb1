// Frame parts, screen positions, the view tree, border lines and line views.
#include "framework/UIScrollViewExtension.h"
#include "framework/UIViewBasic.h"
#include "framework/UIViewBorders.h"
#include "framework/UIViewExtension.h"
#include "framework/UIViewline.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

// Checks static helpers that read or change a view's geometry, search the view tree, capture a
// view, and add border lines or build line views. There is no fixture: each test builds its own
// small tree and compares results with numbers worked out from the frames it chose. Border lines
// get their frames from layout, so those are read after the window has been laid out. The status
// bar orientation lives in a shared application object, and the test that changes it puts it back.
TEST(ViewGeometry, EachSetterChangesOnlyItsPart)
{
    View view(Rect(10, 20, 40, 30));
    struct Case {
        const char *name;
        std::function<void(View *)> set;
        Rect expected;
    };
    // The edge setters move the view and keep its size: a bottom edge of 100 gives y = 100 - 30 =
    // 70, a right edge of 100 gives x = 100 - 40 = 60. The centre setters subtract half the size:
    // 50 - 20 = 30 and 50 - 15 = 35.
    const std::vector<Case> cases = {
        {"bottom edge", [](View *v) { UIViewBasic::setCurrent_y_h(v, 100); }, Rect(10, 70, 40, 30)},
        {"right edge", [](View *v) { UIViewBasic::setCurrent_x_w(v, 100); }, Rect(60, 20, 40, 30)},
        {"width", [](View *v) { UIViewBasic::setCurrent_w(v, 5); }, Rect(10, 20, 5, 30)},
        {"height", [](View *v) { UIViewExtension::setHeight(v, 5); }, Rect(10, 20, 40, 5)},
        {"x", [](View *v) { UIViewExtension::setX(v, 1); }, Rect(1, 20, 40, 30)},
        {"origin", [](View *v) { UIViewBasic::setOrigin(v, Point(1, 2)); }, Rect(1, 2, 40, 30)},
        {"size", [](View *v) { UIViewExtension::setSize(v, Size(3, 4)); }, Rect(10, 20, 3, 4)},
        {"centre x", [](View *v) { UIViewBasic::setCenterX(v, 50); }, Rect(30, 20, 40, 30)},
        {"centre y", [](View *v) { UIViewBasic::setCenterY(v, 50); }, Rect(10, 35, 40, 30)},
    };
    for (const Case &c : cases) {
        // Starts every case from the same frame, otherwise the changes of earlier cases would add
        // up.
        view.setFrame(Rect(10, 20, 40, 30));
        c.set(&view);
        EXPECT_EQ(view.frame(), c.expected) << c.name;
    }
    view.setFrame(Rect(10, 20, 40, 30));
    EXPECT_EQ(UIViewBasic::current_y_h(&view), 50);
    EXPECT_EQ(UIViewBasic::current_x_w(&view), 50);
    // The inner centre is in the view's own coordinates, half of 40 by 30, so the origin plays no
    // part.
    EXPECT_EQ(UIViewBasic::current_innerCenter(&view), Point(20, 15));
}

// In landscape the helpers swap the two axes on reading and on writing, while the view's own frame
// stays as it was.
TEST(ViewGeometry, OrientationPartsSwapWhileLandscape)
{
    View view(Rect(0, 0, 40, 30));
    EXPECT_EQ(UIViewBasic::orientationWidth(&view), 40);
    Application::shared().setStatusBarOrientation(Application::Orientation::LandscapeLeft);
    EXPECT_EQ(UIViewBasic::orientationWidth(&view), 30);
    EXPECT_EQ(UIViewBasic::orientationHeight(&view), 40);
    // The real centre is (20, 15) and is read with its parts exchanged.
    EXPECT_EQ(UIViewBasic::orientationCenter(&view), Point(15, 20));
    // Writing swaps as well: the 100 goes to the real y and the 50 to the real x.
    UIViewBasic::setOrientationCenter(&view, Point(100, 50));
    EXPECT_EQ(view.center(), Point(50, 100));
    // Other tests in the process see the same application object, so portrait has to be restored.
    // The next line also shows that the stored centre is then read unswapped.
    Application::shared().setStatusBarOrientation(Application::Orientation::Portrait);
    EXPECT_EQ(UIViewBasic::orientationCenter(&view), Point(50, 100));
}

TEST(ViewGeometry, ScreenPositionsSubtractScrollOffsets)
{
    View root(Rect(0, 0, 375, 667));
    auto *scroll = new ScrollView(Rect(0, 64, 375, 500), &root);
    scroll->setContentSize(Size(375, 2000));
    auto *label = new Label(Rect(15, 50, 100, 20), scroll);
    UIScrollViewExtension::setContentOffsetY(scroll, 120);
    // screenY adds up the origins, 50 + 64 = 114, and ignores scrolling. screenViewY also
    // subtracts the scroll offset: 114 - 120 = -6.
    EXPECT_EQ(UIViewBasic::screenY(label), 114);
    EXPECT_EQ(UIViewBasic::screenViewY(label), -6);
    EXPECT_EQ(UIViewBasic::screenViewX(label), 15);
    EXPECT_EQ(UIViewBasic::screenFrame(label), Rect(15, -6, 100, 20));
    EXPECT_EQ(UIViewBasic::screenX(nullptr), 0);
    // The offset is the sum of the origins on the way up to the given view, again without the
    // scroll position.
    EXPECT_EQ(UIViewBasic::offsetFromView(label, scroll), Point(15, 50));
    EXPECT_EQ(UIViewBasic::offsetFromView(label, label), Point(0, 0));
    View stranger;
    // The stranger is not among the label's ancestors, so the sum runs on to the root: 50 + 64 =
    // 114.
    EXPECT_EQ(UIViewBasic::offsetFromView(label, &stranger), Point(15, 114));
}

TEST(ViewGeometry, ScrollViewPartsKeepTheOthers)
{
    ScrollView scroll(Rect(0, 0, 100, 100));
    scroll.setContentInset(EdgeInsets{1, 2, 3, 4});
    UIScrollViewExtension::setContentInsetBottom(&scroll, 30);
    // The insets are ordered top, left, bottom, right, so the third value is the one that changes.
    EXPECT_EQ(scroll.contentInset(), (EdgeInsets{1, 2, 30, 4}));
    scroll.setContentSize(Size(100, 400));
    UIScrollViewExtension::setContentSizeWidth(&scroll, 250);
    EXPECT_EQ(scroll.contentSize(), Size(250, 400));
    UIScrollViewExtension::setContentOffsetX(&scroll, 20);
    EXPECT_EQ(UIScrollViewExtension::contentOffsetX(&scroll), 20);
    EXPECT_EQ(UIScrollViewExtension::contentInsetLeft(&scroll), 2);
}

TEST(ViewTree, SearchesAndTheOwningScreen)
{
    View root;
    auto *first = new View(Rect(), &root);
    auto *second = new Label(Rect(), &root);
    // Sits two levels below first, inside a plain view, so it is a descendant of first but not a
    // direct subview.
    auto *deep = new Label(Rect(), new View(Rect(), first));
    // A deeper match in an earlier subview wins over a direct one later.
    EXPECT_EQ(UIViewBasic::descendantOrSelfWithClass<Label>(&root), deep);
    EXPECT_EQ(UIViewBasic::descendantOrSelfWithClass<Label>(second), second);
    EXPECT_EQ(UIViewBasic::descendantOrSelfWithClass<ScrollView>(&root), nullptr);
    EXPECT_EQ(UIViewBasic::ancestorOrSelfWithClass<Label>(deep), deep);
    EXPECT_EQ(UIViewBasic::ancestorOrSelfWithClass<ScrollView>(deep), nullptr);
    EXPECT_TRUE(UIViewBasic::subViewsContaionWithClass(&root, Label::staticMetaObject));
    // This check looks at direct subviews only: first holds a plain view, and the label inside
    // that does not count.
    EXPECT_FALSE(UIViewBasic::subViewsContaionWithClass(first, Label::staticMetaObject));

    ViewController outer;
    ViewController inner;
    outer.view()->addSubview(inner.view());
    auto *leaf = new View(Rect(), inner.view());
    EXPECT_EQ(UIViewBasic::viewController(leaf), &inner);
    // The root view itself is not asked: its superview's screen answers.
    EXPECT_EQ(UIViewBasic::viewController(inner.view()), &outer);
    EXPECT_EQ(UIViewBasic::viewController(outer.view()), nullptr);
    // Each screen deletes its own view.
    inner.view()->removeFromSuperview();

    View empty;
    // An empty view must be accepted and left as it is.
    UIViewBasic::removeAllSubviews(&empty);
    EXPECT_TRUE(empty.subviews().isEmpty());
    UIViewBasic::removeAllSubviews(&root);
    EXPECT_TRUE(root.subviews().isEmpty());
}

TEST(ViewTree, CaptureIsAtTheScreenScale)
{
    View view(Rect(0, 0, 30, 20));
    view.setBackgroundColor(Color::red());
    const Image picture = UIViewBasic::captureView(&view);
    EXPECT_EQ(picture.size(), Size(30, 20));
    // The bitmap has two pixels per point here, so 30 by 20 points become 60 by 40 pixels, and
    // pixel (30, 20) below is its middle.
    EXPECT_EQ(picture.pixels().size(), QSize(60, 40));
    EXPECT_EQ(QColor(picture.pixels().pixel(30, 20)), QColor(Qt::red));
}

TEST(BorderLines, FollowTheViewAndAreAllRemoved)
{
    Window window;
    auto *box = new View(Rect(10, 10, 200, 100), &window);
    const Color grey = Color::rgb(221, 221, 221);
    // The trailing numbers are the left, right and top distances: x = 10, y = 5 and width 200 - 10
    // - 20 = 170.
    auto *top = UIViewBorders::addTopBorderWithHeight(box, 1, grey, 10, 20, 5);
    auto *bottom = UIViewBorders::addBottomBorderWithHeight(box, 0.5, grey);
    auto *second = UIViewBorders::addBottomBorderWithHeight(box, 0.5, grey);
    // Here they are the left, top and bottom distances, giving a height of 100 - 4 - 6 = 90.
    auto *left = UIViewBorders::addLeftBorderWithWidth(box, 2, grey, 3, 4, 6);
    auto *right = UIViewBorders::addRightBorderWithWidth(box, 2, grey);
    auto *middle = UIViewBorders::addVerMiddleLineWithWidth(box, 1, grey);
    auto *label = new Label(Rect(0, 0, 10, 10), box);
    window.layoutIfNeeded();
    EXPECT_EQ(top->frame(), Rect(10, 5, 170, 1));
    EXPECT_EQ(bottom->frame(), Rect(0, 99.5, 200, 0.5));
    // A second line on the same edge is a new view; it does not replace or return the first.
    EXPECT_NE(bottom, second);
    EXPECT_EQ(left->frame(), Rect(3, 4, 2, 90));
    EXPECT_EQ(right->frame(), Rect(198, 0, 2, 100));
    // The middle line is centred on its own thickness: (100 - 1) / 2 = 49.5.
    EXPECT_EQ(middle->frame(), Rect(0, 49.5, 200, 1));
    EXPECT_EQ(bottom->backgroundColor(), grey);

    // Resizing the box must move the lines without adding them again: the top line becomes 300 -
    // 10 - 20 = 270 wide, and the bottom one moves to 60 - 0.5 = 59.5.
    box->setFrame(Rect(10, 10, 300, 60));
    window.layoutIfNeeded();
    EXPECT_EQ(top->frame(), Rect(10, 5, 270, 1));
    EXPECT_EQ(bottom->frame(), Rect(0, 59.5, 300, 0.5));
    EXPECT_EQ(right->frame(), Rect(298, 0, 2, 60));

    UIViewBorders::removeAllBorders(box);
    // The label is an ordinary subview and has to stay when the six lines go.
    ASSERT_EQ(box->subviews().size(), 1);
    EXPECT_EQ(box->subviews().first(), label);
}

TEST(LineViews, FramesSizesAndTheLineGrey)
{
    // The line comes back without a parent, so the pointer owns it, and each reset() deletes the
    // previous line.
    std::unique_ptr<View> line(UIViewline::graylineWithWidth(320));
    EXPECT_EQ(line->frame(), Rect(0, 0, 320, 0.5));
    EXPECT_EQ(line->backgroundColor(), Color::rgb(229, 229, 229));
    line.reset(UIViewline::lineWithColor(Color::red(), Rect(1, 2, 3, 4)));
    EXPECT_EQ(line->frame(), Rect(1, 2, 3, 4));
    EXPECT_EQ(line->backgroundColor(), Color::red());
    line.reset(UIViewline::graylineWithSize(Size(5, 6)));
    EXPECT_EQ(line->frame(), Rect(0, 0, 5, 6));
}
