// The hotline form: five labelled phone fields, the notice under them, and a content size that
// lets the form scroll.
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQsetServerPhoneContentView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using institutiontest::InstitutionFixture;

// Needs no more than the fixture's window and its screenshots, as the form is placed by hand and
// no request is routed.
class HotlineFormTest : public InstitutionFixture { };

TEST_F(HotlineFormTest, FiveFieldsUnderTheirCaptionsThenTheNotice)
{
    auto *form = new ZQsetServerPhoneContentView(ui::Rect(0, 0, 375, 603));
    form->setBackgroundColor(ui::Color::rgb(242, 244, 245));
    window->addSubview(form);
    const QString captions[] = {QStringLiteral("客服电话一"), QStringLiteral("客服电话二"),
        QStringLiteral("客服电话三"), QStringLiteral("客服电话四"), QStringLiteral("客服电话五")};
    // The named accessors and the array are two ways to the same fields, counted from 1 in the
    // names and from 0 in the array.
    ASSERT_EQ(form->phone1(), form->phones()[0]);
    ASSERT_EQ(form->phone5(), form->phones()[4]);
    // Top of the current caption. Each step adds 20 + 44 + 10 = 74, so the captions stand at 10,
    // 84, 158, 232 and 306, and the notice at 380.
    double y = 10;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto *caption = qobject_cast<ui::Label *>(ui::test::findByText(captions[i], form));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->frame(), ui::Rect(10, y, 200, 15));
        // The caption is 15 high and its field starts 20 below the caption's top, which leaves a
        // gap of 5.
        EXPECT_EQ(form->phones()[size_t(i)]->frame(), ui::Rect(0, y + 20, 375, 44));
        EXPECT_EQ(form->phones()[size_t(i)]->keyboardType(), ui::KeyboardType::NumberPad);
        y += 20 + 44 + 10;
    }
    EXPECT_DOUBLE_EQ(form->noticeLabel()->frame().y(), y);
    EXPECT_TRUE(form->noticeLabel()->text().contains(QStringLiteral("\n2、手机：如13800001002")));
    // The height follows the notice's bottom edge, so a longer notice makes the form scroll
    // further.
    EXPECT_DOUBLE_EQ(form->contentSize().height(), form->noticeLabel()->frame().bottom() + 30);
    // The form takes any text; the screen that places it checks the numbers.
    form->phone2()->setText(QStringLiteral("0571-88886666"));
    // A number pad offers no dash, yet text set from code keeps it: the keyboard type is no
    // filter.
    EXPECT_EQ(form->phone2()->text(), QStringLiteral("0571-88886666"));
    screenshot(QStringLiteral("hotline_form"));
}

}  // namespace
