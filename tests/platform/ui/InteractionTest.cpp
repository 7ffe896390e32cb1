// Touches, controls and gestures driven through the screen's Qt window.
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/PageControl.h"
#include "ui/SegmentedControl.h"
#include "ui/Stepper.h"
#include "ui/Switch.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

// Logs the raw touches it gets.
class TouchLog : public View {
public:
    using View::View;
    // One entry per touch call, in arrival order; the tests compare the whole list and clear it
    // between steps.
    QStringList log;
    void touchesBegan(const Touch &t) override
    {
        // The location is in this view's own coordinates, so a tap at 10,20 of a view framed at
        // 100,100 logs "10,20" and not "110,120".
        log << QStringLiteral("began %1 %2,%3")
                   .arg(t.tapCount)
                   .arg(t.locationIn(this).x())
                   .arg(t.locationIn(this).y());
    }
    void touchesMoved(const Touch &) override { log << "moved"; }
    void touchesEnded(const Touch &t) override
    {
        // A tap count of 1 is logged as a bare "ended"; other counts are spelled out, so a second
        // quick tap gives "ended 2" and a long hold "ended 0".
        log << (t.tapCount == 1 ? QStringLiteral("ended")
                                : QStringLiteral("ended %1").arg(t.tapCount));
    }
    void touchesCancelled(const Touch &) override { log << "cancelled"; }
};

// Gives each test its own virtual clock and a key window; time moves by explicit steps, so tap
// intervals and hold times come out exact.
class Interaction : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(Color::whiteColor());
        window.makeKeyAndVisible();
    }
    // Declared before the window, so it is built first and destroyed last, and the window lives
    // wholly within virtual time.
    testsupport::VirtualClockScope clock;
    Window window;
};

// A delegate whose two answers are plain flags, read at the moment of the call; a test can flip
// them between taps without setting the delegate again. Both start out permissive.
struct Refuser : GestureDelegate {
    bool begin = true;
    bool receive = true;
    bool shouldBegin(GestureRecognizer *) override { return begin; }
    bool shouldReceiveTouch(GestureRecognizer *, const Touch &) override { return receive; }
};

}  // namespace

// Checks what a plain view receives for taps, drags and holds, with no recogniser in the way.
TEST_F(Interaction, RawTouchesReachTheHitViewWithLocationsAndTapCounts)
{
    auto *v = new TouchLog(Rect(100, 100, 50, 50), &window);
    // Added after the logging view, so it lies in front, but it covers y 0 to 50 and leaves that
    // view (y 100 to 150) free until its frame is moved at the end.
    auto *cover = new View(Rect(0, 0, 375, 50), &window);
    cover->setBackgroundColor(Color::red());
    ASSERT_TRUE(test::tap(v, Point(10, 20)));
    // No time passes between the two taps, so this one continues the run and carries tap count 2.
    ASSERT_TRUE(test::tap(v, Point(10, 20)));
    EXPECT_EQ(v->log, QStringList({"began 1 10,20", "ended", "began 2 10,20", "ended 2"}));
    v->log.clear();
    // A second without touches ends the run of taps; without it the drag would not be sure to
    // begin with count 1.
    test::advance(1);
    ASSERT_TRUE(test::drag(v, Point(5, 5), Point(40, 40), 3));
    EXPECT_EQ(v->log, QStringList({"began 1 5,5", "moved", "moved", "moved", "ended"}));
    // A finger held past the tap interval ends with tap count 0; the next touch counts from 1.
    v->log.clear();
    test::advance(1);
    // No point is given, so the touch lands at the centre: 25,25 in a view of 50 by 50.
    ASSERT_TRUE(test::longPress(v, 0.6));
    ASSERT_TRUE(test::tap(v));
    EXPECT_EQ(v->log, QStringList({"began 1 25,25", "ended 0", "began 1 25,25", "ended"}));
    // A view under another cannot be tapped.
    v->setFrame(Rect(0, 0, 50, 50));
    // The view now fills x 0 to 50 and y 0 to 50, all of it under the cover, and the driver
    // reports that by returning false.
    EXPECT_FALSE(test::tap(v));
}

// Records five touch events of one button by name and compares their order for a tap, for a drag
// out and back, while disabled, and with a target that has gone away.
TEST_F(Interaction, ButtonSendsTouchEventsInOrder)
{
    auto *b = new Button(Button::Type::Custom, &window);
    b->setFrame(Rect(100, 300, 100, 44));
    b->setTitle("提交");
    QStringList events;
    const std::pair<int, const char *> names[] = {{Control::kTouchDown, "down"},
        {Control::kTouchUpInside, "upInside"}, {Control::kTouchUpOutside, "upOutside"},
        {Control::kTouchDragExit, "exit"}, {Control::kTouchDragEnter, "enter"}};
    // The name is copied into the lambda, as the loop's variable is gone by the time the button
    // calls it; the event list is shared by reference.
    for (auto [event, name] : names)
        b->addTarget(
            &window, [&events, name = QString(name)](Control *) { events << name; }, event);
    ASSERT_TRUE(test::tap(test::findByText("提交")));
    EXPECT_EQ(events, QStringList({"down", "upInside"}));
    EXPECT_FALSE(b->isHighlighted());
    events.clear();
    // Out past the tracking slop and back in, then out again and up.
    test::advance(1);
    // The centre is 50,22 in a button 44 high, so 200 points lower is y 222, which is 178 points
    // below its bottom edge.
    const Point c = b->bounds().center();
    // Press, move and release are separate calls in screen coordinates, so the highlight can be
    // checked while the finger is still down.
    test::press(test::screenPoint(b));
    EXPECT_TRUE(b->isHighlighted());
    test::moveTo(test::screenPoint(b, c + Point(0, 200)));
    EXPECT_FALSE(b->isHighlighted());
    test::moveTo(test::screenPoint(b, c));
    // Leaves a second time, which adds the second "exit" and makes the release count as outside.
    test::moveTo(test::screenPoint(b, c + Point(0, 200)));
    test::release(test::screenPoint(b, c + Point(0, 200)));
    EXPECT_EQ(events, QStringList({"down", "exit", "enter", "exit", "upOutside"}));
    // A disabled button sends nothing.
    events.clear();
    b->setEnabled(false);
    // The result of the tap is left unchecked, since the empty event list is the point here.
    test::tap(b);
    EXPECT_TRUE(events.isEmpty());
    // A target whose context is gone is dropped.
    b->setEnabled(true);
    {
        // Destroyed at the closing brace, before the next tap, so the callback tied to it must not
        // run and "late" must not appear.
        QObject gone;
        b->addTarget(
            &gone, [&events](Control *) { events << "late"; }, Control::kTouchUpInside);
    }
    test::advance(1);
    test::tap(b);
    // The targets tied to the window still answer as before, so dropping one target leaves the
    // others in place.
    EXPECT_EQ(events, QStringList({"down", "upInside"}));
}

// Two recognisers on one view, where the single tap may act once the double tap is ruled out.
TEST_F(Interaction, SingleTapWaitsForTheDoubleTapToFail)
{
    auto *v = new View(Rect(50, 50, 100, 100), &window);
    auto *single = new TapGesture;
    auto *twice = new TapGesture;
    twice->setNumberOfTapsRequired(2);
    // Without this link the single tap could act on the first lift, and a double tap would then
    // log both names.
    single->requireToFail(twice);
    QStringList log;
    single->addTarget(&window, [&log](GestureRecognizer *) { log << "single"; });
    twice->addTarget(&window, [&log](GestureRecognizer *) { log << "double"; });
    v->addGestureRecognizer(single);
    v->addGestureRecognizer(twice);

    test::tap(v);
    EXPECT_TRUE(log.isEmpty());  // still might become a double tap
    // Just past the interval in which a second tap could still come: the double tap fails, and
    // that releases the single tap held back so far.
    test::advance(TapGesture::kTapInterval + 0.01);
    EXPECT_EQ(log, QStringList({"single"}));

    log.clear();
    test::advance(1);
    test::tap(v);
    // Short enough for the second tap to belong to the first.
    test::advance(0.1);
    test::tap(v);
    // Waits well past the interval before checking, so that a late "single" after the double tap
    // would show up in the log.
    test::advance(1);
    EXPECT_EQ(log, QStringList({"double"}));

    // Taps too far apart in time are two singles.
    log.clear();
    test::tap(v);
    // Long enough for the double tap to fail, so the first single is delivered before the next
    // touch starts a new attempt.
    test::advance(1);
    test::tap(v);
    test::advance(1);
    EXPECT_EQ(log, QStringList({"single", "single"}));
}

// A long press and a tap recogniser share a view that logs raw touches, which shows who gets a
// touch when it is held and when it is lifted early.
TEST_F(Interaction, LongPressBeginsAfterTheDurationAndCancelsTheViewTouches)
{
    auto *v = new TouchLog(Rect(50, 50, 100, 100), &window);
    auto *press = new LongPressGesture;
    auto *tap = new TapGesture;
    QList<GestureRecognizer::State> states;
    QStringList taps;
    // The state is read inside the callback, as it changes during the gesture; the list therefore
    // keeps the sequence and not just the last value.
    press->addTarget(&window, [&states](GestureRecognizer *g) { states << g->state(); });
    tap->addTarget(&window, [&taps](GestureRecognizer *) { taps << "tap"; });
    v->addGestureRecognizer(press);
    v->addGestureRecognizer(tap);
    ASSERT_TRUE(test::longPress(v, 0.6));
    EXPECT_EQ(states,
        (QList<GestureRecognizer::State>{
            GestureRecognizer::State::Began, GestureRecognizer::State::Ended}));
    EXPECT_TRUE(taps.isEmpty());
    // Once the long press begins, the view's touch is taken away: it sees "cancelled" in place of
    // "ended".
    EXPECT_EQ(v->log, QStringList({"began 1 50,50", "cancelled"}));
    // Lifted too early: a tap, no long press.
    states.clear();
    test::advance(1);
    // Lifted before the long press can begin, so that one reports nothing and the tap recogniser
    // wins.
    test::longPress(v, 0.2);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(taps, QStringList({"tap"}));
}

// Follows one horizontal drag from begin to end, then a movement too small to count as a pan.
TEST_F(Interaction, PanReportsTranslationAndVelocity)
{
    auto *v = new View(Rect(0, 100, 375, 300), &window);
    auto *pan = new PanGesture;
    QList<Point> translations;
    QList<GestureRecognizer::State> states;
    Point velocity;
    // Uses the pan pointer it captured, since the argument has the base type; translation and
    // velocity are read during the call, and the last call's values are the ones checked.
    pan->addTarget(&window, [&](GestureRecognizer *g) {
        states << g->state();
        translations << pan->translationIn(v);
        velocity = pan->velocityIn(v);
    });
    v->addGestureRecognizer(pan);
    // 100 points right in 0.5 s over 5 moves.
    ASSERT_TRUE(test::drag(v, Point(100, 100), Point(200, 100), 5, 0.5));
    // Room for a begin, a change and an end. It is an assertion, so the test stops here before
    // first() and last() could be called on an empty list.
    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states.first(), GestureRecognizer::State::Began);
    EXPECT_EQ(states.last(), GestureRecognizer::State::Ended);
    // The whole way from x 100 to x 200 counts, including the part covered before the pan was
    // recognised.
    EXPECT_EQ(translations.last(), Point(100, 0));
    // 100 points in 0.5 s make 200 points per second.
    EXPECT_NEAR(velocity.x(), 200, 1);
    EXPECT_NEAR(velocity.y(), 0, 1e-9);
    // A short wiggle never begins.
    states.clear();
    // Five points in all, too few for the pan to begin, so no state is reported.
    test::drag(v, Point(100, 100), Point(105, 100), 2, 0.1);
    EXPECT_TRUE(states.isEmpty());
}

// Runs drags of several directions, lengths and speeds past one recogniser that allows left and
// up.
TEST_F(Interaction, SwipeRecognisesOnlyItsDirections)
{
    auto *v = new View(Rect(0, 100, 375, 300), &window);
    auto *swipe = new SwipeGesture;
    // Directions are flags, so one recogniser can accept more than one.
    swipe->setDirection(SwipeGesture::kLeft | SwipeGesture::kUp);
    int count = 0;
    swipe->addTarget(&window, [&count](GestureRecognizer *) { ++count; });
    v->addGestureRecognizer(swipe);
    struct Case {
        Point from, to;
        int expected;
    };
    // Points are in the view's coordinates and lie inside its 375 by 300 area, so direction and
    // length alone decide each result.
    const Case cases[] = {
        {{300, 150}, {100, 150}, 1},  // left
        {{100, 150}, {300, 150}, 0},  // right: not allowed
        {{150, 250}, {150, 50}, 1},  // up
        {{100, 100}, {200, 200}, 0},  // diagonal
        {{300, 150}, {270, 150}, 0},  // too short
    };
    for (const Case &c : cases) {
        // Reset for each drag, so the expected value stands for that drag and not for a running
        // total.
        count = 0;
        test::drag(v, c.from, c.to, 4, 0.1);
        test::advance(1);
        EXPECT_EQ(count, c.expected) << c.from.x() << "," << c.from.y();
    }
    // Too slow is no swipe.
    count = 0;
    // The same 200 points to the left as the first case, but in 2 s and not 0.1 s: 100 points per
    // second against 2000.
    test::drag(v, Point(300, 150), Point(100, 150), 10, 2.0);
    EXPECT_EQ(count, 0);
}

// Turns a tap recogniser off in three ways (it may not begin, it gets no touch, it is disabled)
// and then listens from a superview.
TEST_F(Interaction, DelegateCanRefuseToBeginOrToReceive)
{
    auto *v = new TouchLog(Rect(50, 50, 100, 100), &window);
    auto *tap = new TapGesture;
    Refuser refuser;
    tap->setDelegate(&refuser);
    int taps = 0;
    tap->addTarget(&window, [&taps](GestureRecognizer *) { ++taps; });
    v->addGestureRecognizer(tap);
    // The recogniser may see the touch but is refused when it wants to begin, so its action must
    // not run.
    refuser.begin = false;
    test::tap(v);
    test::advance(1);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(v->log.last(), "ended");  // not cancelled: nothing took the touch
    refuser.begin = true;
    // Now beginning is allowed but the touch itself is withheld, which must also leave the count
    // at 0.
    refuser.receive = false;
    test::tap(v);
    test::advance(1);
    EXPECT_EQ(taps, 0);
    refuser.receive = true;
    test::tap(v);
    // Checked without moving the clock: with no other recogniser to wait for, a tap acts on the
    // lift.
    EXPECT_EQ(taps, 1);
    // Disabled recognisers see nothing; a recogniser on a superview sees the subview's touch.
    tap->setEnabled(false);
    test::advance(1);
    test::tap(v);
    EXPECT_EQ(taps, 1);
    auto *outer = new TapGesture;
    int outerTaps = 0;
    outer->addTarget(&window, [&outerTaps](GestureRecognizer *) { ++outerTaps; });
    // Attached to the window, while the tap goes to its subview; the inner recogniser is still
    // disabled and does not compete.
    window.addGestureRecognizer(outer);
    test::advance(1);
    test::tap(v);
    EXPECT_EQ(outerTaps, 1);
}

// A screen that closes its keyboard on any tap puts a tap recogniser on its whole view; the
// platform's own controls inside it must still act on their taps, and the recogniser still
// takes taps beside them, on a disabled control and on a control of the app's own making.
TEST_F(Interaction, AControlsOwnTapBeatsATapRecogniserAroundIt)
{
    // Fills the screen and carries the outer recogniser; the controls sit two levels down, inside
    // the holder.
    auto *page = new View(Rect(0, 0, 375, 667), &window);
    auto *around = new TapGesture;
    int aroundTaps = 0;
    around->addTarget(&window, [&aroundTaps](GestureRecognizer *) { ++aroundTaps; });
    page->addGestureRecognizer(around);
    auto *holder = new View(Rect(20, 100, 335, 400), page);

    // Builds a control and reads its state as text, so that one comparison fits a flag, an index,
    // a number or a count.
    struct Case {
        const char *name;
        std::function<Control *(View *)> make;
        std::function<QString(Control *)> state;
    };
    // A button has no value of its own, so this counter serves as its state; it must outlive the
    // table whose lambdas refer to it.
    int upInside = 0;
    const Case cases[] = {
        {"button",
            [&upInside](View *parent) {
                auto *b = new Button(Button::Type::Custom, parent);
                b->setFrame(Rect(40, 40, 100, 30));
                b->setTitle(QStringLiteral("查看余额"));
                b->addTarget(
                    parent, [&upInside](Control *) { ++upInside; }, Control::kTouchUpInside);
                return b;
            },
            [&upInside](Control *) { return QString::number(upInside); }},
        {"switch", [](View *parent) { return new Switch(Rect(40, 40, 0, 0), parent); },
            [](Control *c) { return QString::number(static_cast<Switch *>(c)->isOn()); }},
        {"segments",
            [](View *parent) {
                auto *s
                    = new SegmentedControl({QStringLiteral("一"), QStringLiteral("二")}, parent);
                s->setFrame(Rect(40, 40, 200, 30));
                // Starts on the first segment; the tap at three quarters of 200 points is x 150,
                // in the second one, so the index goes from 0 to 1.
                s->setSelectedSegmentIndex(0);
                return s;
            },
            [](Control *c) {
                return QString::number(static_cast<SegmentedControl *>(c)->selectedSegmentIndex());
            }},
        {"page dots",
            [](View *parent) {
                auto *p = new PageControl(Rect(40, 40, 200, 30), parent);
                // More than one page is needed, or the tap would have no next page to move to.
                p->setNumberOfPages(3);
                return p;
            },
            [](Control *c) {
                return QString::number(static_cast<PageControl *>(c)->currentPage());
            }},
        {"stepper",
            [](View *parent) {
                auto *s = new Stepper(Rect(40, 40, 0, 0), parent);
                s->setMaximumValue(10);
                return s;
            },
            [](Control *c) { return QString::number(static_cast<Stepper *>(c)->value()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Control *control = c.make(holder);
        // Read before the tap, because the test asks for a change and not for a fixed value.
        const QString before = c.state(control);
        test::advance(1);
        // Right of the centre: the second segment, the next page, the stepper's plus.
        const Point at(control->width() * 0.75, control->height() / 2);
        ASSERT_TRUE(test::tap(control, at));
        test::advance(1);
        EXPECT_NE(c.state(control), before);
        // Checked after a further second, so a delayed action of the outer recogniser would be
        // counted too.
        EXPECT_EQ(aroundTaps, 0);
        // The controls share the same place in the holder; one left behind would overlap the next.
        delete control;
    }

    // Beside a control the recogniser has the tap.
    auto *button = static_cast<Button *>(cases[0].make(holder));
    test::advance(1);
    // The button spans x 40 to 140 and y 40 to 70 in the holder, so 300,300 is well clear of it.
    ASSERT_TRUE(test::tap(holder, Point(300, 300)));
    EXPECT_EQ(aroundTaps, 1);
    // A disabled button does not act, so the tap on it is the recogniser's.
    button->setEnabled(false);
    // The loop's tap on the first button left this at 1; it has to be 0 for the check below.
    upInside = 0;
    test::advance(1);
    ASSERT_TRUE(test::tap(button));
    EXPECT_EQ(aroundTaps, 2);
    EXPECT_EQ(upInside, 0);
    // A two-tap recogniser is no single tap: it still takes a double tap on the button.
    button->setEnabled(true);
    auto *twice = new TapGesture;
    twice->setNumberOfTapsRequired(2);
    int doubleTaps = 0;
    twice->addTarget(&window, [&doubleTaps](GestureRecognizer *) { ++doubleTaps; });
    page->addGestureRecognizer(twice);
    test::advance(1);
    ASSERT_TRUE(test::tap(button));
    // Follows with no time between, so the two taps make one double tap.
    ASSERT_TRUE(test::tap(button));
    EXPECT_EQ(doubleTaps, 1);
    // Taken off again so that the last part has the single-tap recogniser alone on the page.
    page->removeGestureRecognizer(twice);
    delete button;

    // A control of the app's own making gives a plain tap to the recogniser, which cancels
    // the control's touch.
    auto *own = new Control(Rect(40, 40, 100, 30), holder);
    QStringList ownEvents;
    own->addTarget(
        &window, [&ownEvents](Control *) { ownEvents << "upInside"; }, Control::kTouchUpInside);
    own->addTarget(
        &window, [&ownEvents](Control *) { ownEvents << "cancel"; }, Control::kTouchCancel);
    test::advance(1);
    ASSERT_TRUE(test::tap(own));
    // Up by one from 2, so the two quick taps on the enabled button did not reach this recogniser
    // either.
    EXPECT_EQ(aroundTaps, 3);
    EXPECT_EQ(ownEvents, QStringList({"cancel"}));
}

// Two windows with a logging view each show which one a touch reaches, by level and by what lies
// at the point.
TEST_F(Interaction, TouchesGoToTheFrontWindowAndPassThroughEmptyOnes)
{
    auto *below = new TouchLog(Rect(0, 0, 375, 667), &window);
    Window overlay;
    // The higher level puts this window in front of the fixture's window.
    overlay.setWindowLevel(Window::kLevelAlert);
    overlay.makeKeyAndVisible();
    auto *box = new TouchLog(Rect(100, 100, 100, 100), &overlay);
    // Screen coordinates: 150,150 lies in both logging views, so the window order decides.
    test::tapAt(Point(150, 150));
    // One tap is two entries, a begin and an end.
    EXPECT_EQ(box->log.size(), 2);
    EXPECT_TRUE(below->log.isEmpty());
    // Outside the box the clear overlay window lets the touch through.
    test::advance(1);
    test::tapAt(Point(20, 400));
    EXPECT_EQ(below->log.size(), 2);
    // Both windows hold a view of this class; the search returns the one in the front window.
    EXPECT_EQ(test::findByClass<TouchLog>(), box);
}
