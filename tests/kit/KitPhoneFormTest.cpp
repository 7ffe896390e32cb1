// The one-number phone form: its field and rules laid out at its frame's width, and the
// digits-only field.
#include "kit/ZQsetPhoneJieDanContentView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"

#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The form is tested twice: once on its own, where its frames are compared with computed ones, and
// once inside a key window, where typed text goes through the real input path. The fixture
// installs this delegate so that the application can find the test's window, and takes it away
// again before the window is destroyed. Time is virtual, so animations move on only when a test
// advances them.
class PhoneFormDelegate final : public ui::ApplicationDelegate {
public:
    explicit PhoneFormDelegate(ui::Window *w) : _window(w) { }
    ui::Window *window() const override { return _window; }

private:
    ui::Window *_window;
};

class KitPhoneForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Application::shared().setDelegate(&delegate);
        window->makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // Editing ends and its animations run out while the delegate and window are still in
        // place.
        window->endEditing(true);
        ui::test::advance(1);
        ui::Application::shared().setDelegate(nullptr);
    }
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::layoutAll();
        // Event handling and layout can start animations of their own, so they are finished a
        // second time.
        ui::test::finishAnimations();
    }
    void screenshot(const QString &name) const
    {
        settle();
        EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + ".png")));
    }

    testsupport::VirtualClockScope clock;
    ui::Window windowStorage;
    // The delegate keeps a plain pointer to the window, so the window is declared first and
    // destroyed after it.
    ui::Window *window = &windowStorage;
    PhoneFormDelegate delegate{&windowStorage};
};

}  // namespace

TEST_F(KitPhoneForm, ThePhoneFormLaysOutItsFieldAndRulesAtItsWidth)
{
    // A narrower screen wraps the rules over more lines and the content grows with them.
    const double widths[] = {375, 320};
    double previousNotice = 0;
    for (const double width : widths) {
        ZQsetPhoneJieDanContentView form(ui::Rect(0, 0, width, 500));
        ui::TextField *phone = form.phone();
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->frame(), ui::Rect(0, 20, width, 44)) << width;
        EXPECT_EQ(phone->keyboardType(), ui::KeyboardType::NumberPad);
        EXPECT_TRUE(phone->placeholder().isEmpty());
        ASSERT_TRUE(phone->leftView());
        EXPECT_DOUBLE_EQ(phone->leftView()->width(), 10);
        EXPECT_EQ(phone->leftViewMode(), ui::TextField::ViewMode::Always);
        ui::Label *notice = form.noticeLabel();
        EXPECT_EQ(notice->text(), ZQsetPhoneJieDanContentView::kNoticeText);
        // Two line breaks make three rules; further lines come from wrapping.
        EXPECT_EQ(notice->text().count(QLatin1Char('\n')), 2);
        // The text is inset by 10 on each side, so it wraps at 355 points on the wide form and at
        // 300 on the narrow one.
        const double noticeHeight
            = NSStringutils::stringHeightWithFont(notice->text(), ui::Font::system(13), width - 20);
        EXPECT_EQ(notice->frame(), ui::Rect(10, 74, width - 20, noticeHeight)) << width;
        // The rules start at 74, which is the field's top 20 plus its height 44 plus a gap of 10.
        // Another 30 points stay free below them.
        EXPECT_EQ(form.contentSize(), ui::Size(width, 74 + noticeHeight + 30)) << width;
        EXPECT_GT(noticeHeight, previousNotice) << width;
        previousNotice = noticeHeight;
    }
}

TEST_F(KitPhoneForm, ThePhoneFieldTakesOnlyDigits)
{
    // The screen that holds the form has the base screens' grey behind it.
    window->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    auto *form = new ZQsetPhoneJieDanContentView(ui::Rect(0, 64, 375, 603));
    window->addSubview(form);
    form->phone()->setText(QStringLiteral("13800000001"));
    ui::test::activate();
    settle();
    screenshot(QStringLiteral("lead_phone_form"));
    form->phone()->setText(QString());
    ASSERT_TRUE(form->phone()->becomeFirstResponder());
    ui::test::typeText(QStringLiteral("139"));
    ui::test::typeText(QStringLiteral("a"));
    // This piece holds a digit but is refused as a whole. Dropping just the other characters would
    // have left 139112 at the end.
    ui::test::typeText(QStringLiteral("-1 "));
    ui::test::typeText(QStringLiteral("12"));
    EXPECT_EQ(form->phone()->text(), QStringLiteral("13912"));
}
