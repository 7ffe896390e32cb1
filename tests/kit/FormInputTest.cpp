// Form screens above the keyboard: the scroll view's bottom inset and scrolling, its keyboard
// registrations following its superview, the labelled input row with its limit and arrow, and
// the tap that ends editing anywhere on a screen.
#include "kit/UIViewControllerDismissKeyboard.h"
#include "kit/ZQBaseInputTextView.h"
#include "kit/ZQKeyboardScrollView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"

#include "sys/NotificationCenter.h"
#include "sys/Pasteboard.h"
#include "ui/Application.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives the application the test's window without owning it, so that code asking the application
// for its window gets this one.
class FormInputDelegate final : public ui::ApplicationDelegate {
public:
    explicit FormInputDelegate(ui::Window *w) : _window(w) { }
    ui::Window *window() const override { return _window; }

private:
    ui::Window *_window;
};

// Posts only the notification, with no real keyboard behind it. The frames are those of a
// 667-point-high screen: the keyboard starts just below it and rises by its height, so the default
// 216 puts its top at 451.
void formPostShow(double height = 216)
{
    ui::KeyboardInfo info;
    info.beginFrame = ui::Rect(0, 667, 375, height);
    info.endFrame = ui::Rect(0, 667 - height, 375, height);
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr, info.userInfo());
}

// The start frame is that of the default 216-point keyboard, even when a taller one was announced
// before.
void formPostHide()
{
    ui::KeyboardInfo info;
    info.beginFrame = ui::Rect(0, 451, 375, 216);
    info.endFrame = ui::Rect(0, 667, 375, 216);
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ui::Keyboard::kWillHideNotification), nullptr, info.userInfo());
}

class FormInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Application::shared().setDelegate(&delegate);
        window.setBackgroundColor(ui::Color::rgb(247, 247, 250));
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // Editing ends first and the clock then moves on a second, so the keyboard can leave while
        // the window and delegate are still in place.
        window.endEditing(true);
        ui::test::advance(1);
        ui::Application::shared().setDelegate(nullptr);
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    FormInputDelegate delegate{&window};
};

}  // namespace

TEST_F(FormInput, BottomInsetIsTheKeyboardLessTheRoomBelowTheScrollView)
{
    // The expected inset is the keyboard's height less the room between the scroll view's bottom
    // and the window's bottom at 667, with neither going below 0. Ending at 567 leaves 100, so 216
    // becomes 116. Ending at 767 counts as no room and gives the full 216. Ending at 300 leaves
    // 367, more than the keyboard, and gives 0.
    const struct {
        const char *name;
        double holderY;  // the scroll view's superview in the window
        ui::Rect frame;
        double keyboard;
        double bottom;
    } cases[] = {
        {"to the window's bottom", 0, ui::Rect(0, 0, 375, 667), 216, 216},
        {"100 above the bottom", 0, ui::Rect(0, 0, 375, 567), 216, 116},
        {"reaching below the window: no room counts", 0, ui::Rect(0, 0, 375, 767), 216, 216},
        {"ending above the keyboard's top", 0, ui::Rect(0, 0, 375, 300), 216, 0},
        {"placed lower in its superview", 0, ui::Rect(0, 64, 375, 503), 216, 116},
        {"in a superview placed lower", 64, ui::Rect(0, 0, 375, 503), 216, 116},
        {"a taller keyboard", 0, ui::Rect(0, 0, 375, 567), 258, 158},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The holder's position shows that the bottom is measured in the window and not in the
        // superview: 64 + 503 = 567 gives 116, the same as a frame placed at 64 directly.
        auto *holder = new ui::View(ui::Rect(0, c.holderY, 375, 667), &window);
        auto *scroll = new ZQKeyboardScrollView(c.frame, holder);
        scroll->setContentSize(ui::Size(375, 1000));
        scroll->setContentInset(ui::EdgeInsets{10, 0, 0, 0});
        scroll->setContentOffset(ui::Point(0, 40));
        formPostShow(c.keyboard);
        EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{10, 0, c.bottom, 0}));
        EXPECT_EQ(scroll->scrollIndicatorInsets(), scroll->contentInset());
        EXPECT_EQ(scroll->contentOffset(), ui::Point(0, 40)) << "no responder: offset kept";
        // Hiding sets all four insets to zero, so the top inset of 10 that showing had kept is
        // cleared too and not put back.
        formPostHide();
        EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
        EXPECT_EQ(scroll->scrollIndicatorInsets(), ui::EdgeInsets{});
        // Removed before the next round, so that views do not pile up in the window.
        delete holder;
    }
}

TEST_F(FormInput, FieldNestedTwoDeepIsScrolledIntoView)
{
    auto *scroll = new ZQKeyboardScrollView(ui::Rect(0, 0, 375, 667), &window);
    scroll->setContentSize(ui::Size(375, 1200));
    // The section and row put the deep field at 400 + 150 + 10 in the content, so its position
    // comes out right only if it is converted through both parents.
    auto *section = new ui::View(ui::Rect(0, 400, 375, 300), scroll);
    auto *row = new ui::View(ui::Rect(0, 150, 375, 60), section);
    auto *deep = new ui::TextField(ui::Rect(10, 10, 300, 40), row);
    auto *near = new ui::TextField(ui::Rect(10, 20, 300, 40), scroll);

    EXPECT_EQ(ZQKeyboardScrollView::findFirstResponderBeneathView(scroll), nullptr);
    // The field takes the focus before the notification is posted, because the scroll view looks
    // for the first responder when it hears it; without one the offset stays as it is.
    ASSERT_TRUE(deep->becomeFirstResponder());
    EXPECT_EQ(ZQKeyboardScrollView::findFirstResponderBeneathView(scroll), deep);
    formPostShow();
    ui::test::advance(1);
    // Its bottom, 400 + 150 + 50 = 600, meets the bottom of the 451 points left visible.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 600 - 451);

    // This field ends at 20 + 40 = 60, well above the 451 visible points. The plain sum would be
    // 60 - 451 = -391, which is held at 0.
    ASSERT_TRUE(near->becomeFirstResponder());
    formPostShow();
    ui::test::advance(1);
    EXPECT_EQ(scroll->contentOffset(), ui::Point(0, 0)) << "never a negative offset";

    // A touch on the scroll view's own background ends editing; one on a row does not.
    scroll->setContentOffset(ui::Point(0, 0));
    ASSERT_TRUE(near->becomeFirstResponder());
    // 20 points into the section lies above its row, which starts at 150, so the touch meets the
    // section itself. The later tap at 200 falls between the near field's end at 60 and the
    // section's start at 400, on the scroll view's bare background.
    ASSERT_TRUE(ui::test::tap(section, ui::Point(187, 20)));
    EXPECT_TRUE(near->isFirstResponder());
    ASSERT_TRUE(ui::test::tap(scroll, ui::Point(187, 200)));
    EXPECT_FALSE(near->isFirstResponder());
}

TEST_F(FormInput, RegistrationsFollowTheSuperview)
{
    // Created without a superview, so it has not registered yet; joining and leaving a superview
    // is what switches the registrations.
    auto *scroll = new ZQKeyboardScrollView(ui::Rect(0, 0, 375, 667));
    EXPECT_FALSE(scroll->isObservingKeyboard());
    window.addSubview(scroll);
    EXPECT_TRUE(scroll->isObservingKeyboard());
    scroll->removeFromSuperview();
    EXPECT_FALSE(scroll->isObservingKeyboard());
    formPostShow();
    EXPECT_EQ(scroll->contentInset().bottom, 0) << "out of the hierarchy: deaf";
    window.addSubview(scroll);
    formPostShow();
    EXPECT_EQ(scroll->contentInset().bottom, 216);
    // Deleted while still in the window and registered, so its destruction must also remove the
    // registrations, or the next notification would call a dead object.
    delete scroll;
    formPostShow();  // a destroyed view is called no more
}

TEST_F(FormInput, RowLaysOutTitleFieldArrowAndLine)
{
    auto *row = new ZQBaseInputTextView(ui::Rect(0, 100, 375, 44), &window);
    EXPECT_EQ(row->backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(row->isEnable());
    EXPECT_FALSE(row->isNeedArrowView());
    EXPECT_EQ(row->limitNumber(), 0);
    row->setTitle(QStringLiteral("证件号码"));
    row->setPlaceHolder(QStringLiteral("请输入证件号码"));
    // The frames are only right after a layout pass, which is why one runs before they are read,
    // here and again after the arrow is turned on.
    ui::test::layoutAll();
    // The title's width depends on the fonts of the machine, so it is measured and the expected
    // frames are built from it.
    const double t
        = NSStringutils::stringLengthWithFont(QStringLiteral("证件号码"), ui::Font::system(15));
    // The 18-point title is centred in the 44-point row, (44 - 18) / 2 = 13, and the field starts
    // 10 points after the title's end at 10 + t.
    EXPECT_EQ(row->nametap()->frame(), ui::Rect(10, 13, t, 18));
    EXPECT_EQ(row->nameTextField()->frame(), ui::Rect(20 + t, 0, 375 - t - 10, 44));
    EXPECT_TRUE(row->arrowView()->isHidden());
    EXPECT_EQ(row->line()->frame(), ui::Rect(0, 43, 375, 1));
    EXPECT_EQ(row->nameTextField()->placeholder(), QStringLiteral("请输入证件号码"));
    EXPECT_EQ(row->nametap()->textColor(), UIColorQMConstant::zq_gray_600());

    row->setIsNeedArrowView(true);
    ui::test::layoutAll();
    EXPECT_FALSE(row->arrowView()->isHidden());
    EXPECT_FALSE(row->arrowView()->image().isNull());
    // Centred in the same way: (44 - 14) / 2 = 15.
    EXPECT_EQ(row->arrowView()->frame(), ui::Rect(345, 15, 14, 14));
    EXPECT_EQ(row->nameTextField()->frame(), ui::Rect(15 + t, 0, 375 - t - 40, 44));
    // Takes effect at once, with no layout pass needed.
    row->setHasLine(false);
    EXPECT_TRUE(row->line()->isHidden());
}

TEST_F(FormInput, LimitCutsAPasteAndADisabledRowTakesNoTouches)
{
    // Pasted in one go, so the limit must cut an insertion that passes it and not merely refuse
    // further typing. A limit of 30 keeps the first 30 characters' worth; 0 means no limit and
    // keeps all 40.
    const QString forty = QString(40, QLatin1Char('7'));
    const struct {
        qint64 limit;
        qsizetype kept;
    } cases[] = {{30, 30}, {0, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        auto *row = new ZQBaseInputTextView(ui::Rect(0, 100, 375, 44), &window);
        row->setTitle(QStringLiteral("名称"));
        row->setLimitNumber(c.limit);
        ui::test::layoutAll();
        ASSERT_TRUE(row->nameTextField()->becomeFirstResponder());
        sys::Pasteboard::setString(forty);
        ASSERT_TRUE(row->nameTextField()->paste());
        EXPECT_EQ(row->text().size(), c.kept);
        // Gives up the focus before the row is deleted, so that the focus is not left on a
        // destroyed field.
        row->nameTextField()->resignFirstResponder();
        delete row;
    }

    auto *picker = new ZQBaseInputTextView(ui::Rect(0, 200, 375, 44), &window);
    picker->setTitle(QStringLiteral("证件类型"));
    picker->setText(QStringLiteral("身份证"));
    picker->setIsEnable(false);
    int rowTaps = 0;
    auto *tap = new ui::TapGesture(picker);
    tap->addTarget(picker, [&rowTaps](ui::GestureRecognizer *) { ++rowTaps; });
    picker->addGestureRecognizer(tap);
    ui::test::layoutAll();
    // Aimed at the field's place on the screen, so hit testing decides who gets the touch. With
    // the row disabled the field must let it through to the row, which lets a whole row act as a
    // button that opens a picker.
    ui::test::tapAt(ui::test::screenPoint(picker->nameTextField()));
    ui::test::advance(0.5);
    EXPECT_FALSE(picker->nameTextField()->isFirstResponder());
    EXPECT_EQ(rowTaps, 1) << "the row's own recogniser gets the tap";
    EXPECT_EQ(picker->text(), QStringLiteral("身份证"));
}

// Draws the form for the screenshot and checks only that it was saved. Rows sit edge to edge at
// 20, 64, 108 and 152, and the one with no text shows its placeholder.
TEST_F(FormInput, FormOfRowsWithAndWithoutTheArrow)
{
    auto *scroll = new ZQKeyboardScrollView(ui::Rect(0, 0, 375, 667), &window);
    const struct {
        const char *title;
        const char *text;
        bool arrow;
    } rows[] = {
        {"机构名称", "星火教育", false},
        {"证件类型", "营业执照", true},
        {"证件号码", "", false},
        {"所在城市", "北京", true},
    };
    double y = 20;
    for (const auto &r : rows) {
        auto *row = new ZQBaseInputTextView(ui::Rect(0, y, 375, 44), scroll);
        row->setTitle(QString::fromUtf8(r.title));
        row->setText(QString::fromUtf8(r.text));
        row->setPlaceHolder(QStringLiteral("请输入"));
        row->setIsNeedArrowView(r.arrow);
        y += 44;
    }
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("form-input-rows@2x.png")));
}

TEST_F(FormInput, TapAnywhereEndsEditingOnlyWhileTheKeyboardShows)
{
    ui::ViewController screen;
    // The screen lives on the stack, so the window must let go of it at the end of the test,
    // before it is destroyed.
    window.setRootViewController(&screen, screen.view());
    auto *field = new ui::TextField(ui::Rect(20, 100, 300, 40), screen.view());
    UIViewControllerDismissKeyboard::setupForDismissKeyboard(&screen);
    // Set-up alone adds no recogniser. It comes with the show notification and goes with the hide
    // one, so taps on the screen are left alone while no keyboard is up.
    EXPECT_TRUE(screen.view()->gestureRecognizers().isEmpty());
    formPostShow();
    ASSERT_EQ(screen.view()->gestureRecognizers().size(), 1);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(ui::test::tap(screen.view(), ui::Point(187, 400)));
    ui::test::advance(0.5);
    EXPECT_FALSE(field->isFirstResponder());
    formPostHide();
    EXPECT_TRUE(screen.view()->gestureRecognizers().isEmpty());
    window.setRootViewController(nullptr);
}
