// The small text components drawn as users see them: placeholder label, inset label, object
// text view, the 7.x height fix, and one screen of the app's text inputs for the eye.
#include "framework/UIPlaceHolderTextView.h"
#include "framework/UITextFieldCategory.h"
#include "framework/UITextViewios7Resize.h"
#include "framework/ZQObjectTextView.h"
#include "framework/ZQPlaceholderLabel.h"
#include "framework/ZQUILabel.h"

#include "sys/Device.h"
#include "ui/Image.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class TextLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        window.endEditing(true);
        // The system version is shared by the whole process, so a 7.x set by one test must not
        // remain for the next.
        sys::Device::current().reset();
        ui::test::advance(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

// The box of the dark pixels of a picture, in points.
QRectF darkPixelBox(const ui::Image &image)
{
    const QImage px = image.pixels().convertToFormat(QImage::Format_ARGB32);
    // Left and top start past the far edge and right and bottom at -1, so the first dark pixel
    // sets all four. If right is still -1 after the loop there was no dark pixel, and the box is
    // empty.
    int left = px.width(), top = px.height(), right = -1, bottom = -1;
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x)
            if (qGray(px.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return QRectF();
    const double s = image.scale();
    // Right and bottom are the last dark pixels themselves, hence the + 1. At scale 2, dark
    // columns 20 to 39 give x = 10 and width (39 + 1 - 20) / 2 = 10 points.
    return QRectF(left / s, top / s, (right + 1 - left) / s, (bottom + 1 - top) / s);
}

}  // namespace

TEST_F(TextLabels, InsetLabelDrawsInsideItsInsetsAndMeasuresAsABareLabel)
{
    const ui::EdgeInsets insets{5, 10, 5, 10};
    auto *label = new ZQUILabel(ui::Rect(20, 100, 100, 30), insets, &window);
    label->setBackgroundColor(ui::Color::whiteColor());
    label->setFont(ui::Font::system(30));
    // A large font and ten wide letters make the text too long for the label, so the check shows
    // that it is kept inside the insets and not merely that it is short.
    label->setText(QStringLiteral("WWWWWWWWWW"));
    // 100 less 10 on either side leaves 80, and 30 less 5 above and below leaves 20, starting at
    // (10, 5).
    EXPECT_EQ(label->textDrawingRect(label->bounds()), ui::Rect(10, 5, 80, 20));
    const QRectF ink = darkPixelBox(ui::test::grab(label));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    // Up to 2 points are allowed because a letter's ink may begin a little to the right of its
    // drawing position.
    EXPECT_LE(ink.left(), 12) << "the text starts at the left inset";
    EXPECT_GE(ink.top(), 5);
    // The right limit is 10 + 80 = 90 and the lower limit 5 + 20 = 25.
    EXPECT_LE(ink.right(), 90);
    EXPECT_LE(ink.bottom(), 25);

    ui::Label bare(ui::Rect(0, 0, 100, 30));
    bare.setFont(label->font());
    bare.setText(label->text());
    // The insets change the drawing but not the measuring, so a caller sizing the label to its
    // text has to add them itself.
    EXPECT_EQ(label->sizeThatFits(ui::Size(100, 30)), bare.sizeThatFits(ui::Size(100, 30)));
    label->setInsets(ui::EdgeInsets{});
    EXPECT_EQ(label->textDrawingRect(label->bounds()), label->bounds());
}

TEST_F(TextLabels, PlaceholderLabelShowsWhileItsTextIsEmpty)
{
    auto *label = new ZQPlaceholderLabel(ui::Rect(20, 100, 200, 30), &window);
    label->setPlaceholder(QStringLiteral("未填写"));
    // The same inner label is used throughout; it is hidden and shown again, so the pointer stays
    // good.
    ui::Label *inner = label->label_placeHolder();
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_FALSE(inner->isHidden()) << "a new label starts empty with its placeholder";
    EXPECT_EQ(inner->frame().x(), 0);
    EXPECT_GT(inner->frame().height(), 0) << "one line of the font";
    label->setPlaceholderOffset(ui::Point(8, 4));
    EXPECT_EQ(inner->frame().topLeft(), ui::Point(8, 4));

    label->setText(QStringLiteral("张伟"));
    EXPECT_TRUE(inner->isHidden());
    label->setText(QString());
    EXPECT_FALSE(inner->isHidden());
    // Attributed text is set by another method than plain text, so the hiding and showing is
    // checked on that way too.
    label->setAttributedText(ui::AttributedString(QStringLiteral("李娜")));
    EXPECT_TRUE(inner->isHidden());
    label->setAttributedText(ui::AttributedString(QString()));
    EXPECT_FALSE(inner->isHidden());
}

TEST_F(TextLabels, ObjectTextViewPlaceholderComesWithTheFirstDrawing)
{
    auto *none = new ZQObjectTextView(ui::Rect(20, 80, 335, 80), &window);
    // Drawing is what makes the placeholder label, so the view is drawn once to show that none is
    // made without a placeholder.
    ui::test::grab(none);
    EXPECT_EQ(none->placeHolderLabel(), nullptr) << "no placeholder, no label";

    auto *view = new ZQObjectTextView(ui::Rect(20, 180, 335, 80), &window);
    view->setPlaceholder(QStringLiteral("请输入备注"));
    // Setting the placeholder makes no label yet; code that looks for it by tag before the first
    // drawing gets null.
    EXPECT_EQ(view->viewWithTag(ZQObjectTextView::kPlaceholderTag), nullptr);
    ui::test::grab(view);
    ui::Label *label = view->placeHolderLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->tag(), ZQObjectTextView::kPlaceholderTag);
    EXPECT_EQ(label->alpha(), 1);
    view->setText(QStringLiteral("已备注"));
    // The label is hidden through its alpha and remains in the view, so isHidden() would not tell
    // whether it can be seen.
    EXPECT_EQ(label->alpha(), 0) << "hidden at once";
    view->setText(QString());
    EXPECT_EQ(label->alpha(), 1);
    // Typed text arrives through the change notification.
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText(QStringLiteral("好"));
    EXPECT_EQ(label->alpha(), 0);
}

TEST_F(TextLabels, HeightFixActsOnlyOnSevenPointX)
{
    struct Row {
        const char *version;
        bool acts;
    };
    // 6.1 and 8.0 lie on either side of the versions that act, while 7.0 and 7.1.2 show that the
    // major number decides.
    for (const Row &row :
        {Row{"8.0", false}, Row{"6.1", false}, Row{"7.1.2", true}, Row{"7.0", true}}) {
        SCOPED_TRACE(row.version);
        sys::Device::current().setSystemVersion(QString::fromLatin1(row.version));
        auto *view = new ui::TextView(ui::Rect(0, 100, 300, 40), &window);
        // Laid out first, so that the geometry taken as "before" is final and a later change can
        // come from the fix alone.
        view->layoutIfNeeded();
        const QRect before = view->editorWidget()->geometry();
        UITextViewios7Resize::resizeForIOS7(view, 90);
        const QRect after = view->editorWidget()->geometry();
        if (row.acts)
            EXPECT_EQ(after, QRect(0, 0, 300, 90));
        else
            EXPECT_EQ(after, before);
        delete view;
    }
}

TEST_F(TextLabels, FieldPaddingsAndTheScreenOfTextInputs)
{
    auto *field = new ui::TextField(ui::Rect(15, 40, 345, 44), &window);
    field->setBorderStyle(ui::TextField::BorderStyle::Line);
    field->setPlaceholder(QStringLiteral("请输入手机号"));
    UITextFieldCategory::adjust(field);
    ASSERT_NE(field->leftView(), nullptr);
    // The padding is an empty left view 10 points wide and as high as the field, always shown so
    // that the text starts further in.
    EXPECT_EQ(field->leftView()->frame().size(), ui::Size(10, 44));
    EXPECT_EQ(field->leftViewMode(), ui::TextField::ViewMode::Always);
    UITextFieldCategory::setRightPadding(field, 6);
    EXPECT_EQ(field->rightView()->frame().width(), 6);
    field->setText(QStringLiteral("13800000001"));

    // A background image is stretched from its middle.
    auto *framed = new ui::TextField(ui::Rect(15, 94, 345, 44), &window);
    framed->setBackground(ui::Image::solid(ui::Color::rgb(240, 240, 240), ui::Size(21, 11)));
    UITextFieldCategory::adjust(framed);
    // The caps are half the image less its middle pixel: (21 - 1) / 2 = 10 at the sides and (11 -
    // 1) / 2 = 5 above and below. One pixel in the middle is stretched and the edges keep their
    // shape.
    EXPECT_EQ(framed->background().capInsets(), (ui::EdgeInsets{5, 10, 5, 10}));
    framed->setPlaceholder(QStringLiteral("课程类目名称"));

    auto *feedback = new UIPlaceHolderTextView(ui::Rect(0, 150, 375, 150), &window);
    feedback->setPlaceholder(QStringLiteral("请输入您的意见或建议，我们会认真对待每一条反馈"));
    feedback->setLimitNumber(255);
    feedback->setShowCharacterLimit(true);
    feedback->setBorderWidth(0.5);
    feedback->setBorderColor(ui::Color::rgb(220, 220, 220));

    auto *reply = new UIPlaceHolderTextView(ui::Rect(0, 310, 375, 120), &window);
    reply->setLimitNumber(150);
    reply->setShowCharacterLimit(true);
    reply->setLimitlastWordLength(200);
    reply->setText(QStringLiteral("您好，欢迎咨询！"));

    auto *label = new ZQPlaceholderLabel(ui::Rect(15, 450, 345, 30), &window);
    label->setPlaceholder(QStringLiteral("暂无简介"));
    auto *inset = new ZQUILabel(ui::Rect(15, 500, 160, 30), ui::EdgeInsets{5, 10, 5, 10}, &window);
    inset->setBackgroundColor(ui::Color::rgb(230, 240, 255));
    inset->setFont(ui::Font::system(14));
    inset->setText(QStringLiteral("2026-12-14 21:30"));
    auto *remark = new ZQObjectTextView(ui::Rect(15, 550, 345, 80), &window);
    remark->setPlaceholder(QStringLiteral("备注（选填）"));
    remark->setFont(ui::Font::system(14));
    remark->setBorderWidth(0.5);
    remark->setBorderColor(ui::Color::rgb(220, 220, 220));
    // Runs before the counter text is set by hand, since a layout pass afterwards would replace
    // that text.
    ui::test::layoutAll();
    // The screen's own counter text stands until the next layout pass or counted change.
    reply->limitWordShowStyleWith(QStringLiteral("8/150"));
    // This view makes its placeholder label on its first drawing, so it is drawn once before the
    // picture is saved.
    ui::test::grab(remark);
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath(QStringLiteral("text_inputs.png"))));
}
