// The picker field: the date picker or picker in the keyboard's place with its bar, the order of
// closing and calling back, and keyboard kinds; the toolbar it stands on.
#include "framework/ZQTextFieldView.h"

#include "sys/DateTime.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/Screen.h"
#include "ui/TextInput.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class TextFieldView : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // Editing ends while the window still exists, so no picker or bar is left showing for the
        // next test. The clock then moves on for the closing to finish before the deferred deletes
        // are sent.
        window.endEditing(true);
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    testsupport::VirtualClockScope clock;
    // Fixes the locale and time zone, so dates and wheel order do not depend on the machine
    // running the test.
    testsupport::RegionScope region{QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai")};
    ui::Window window;
};

// The wheels of a picker, left to right.
QList<ui::View *> textFieldViewWheels(ui::PickerView *picker)
{
    QList<ui::View *> out;
    // Hidden subviews are left out, so index 0 is a wheel the user can see.
    for (ui::View *v : picker->subviews())
        if (!v->isHidden())
            out << v;
    // Subviews come in the order they were added, which need not be their order on screen, so they
    // are sorted by their left edge.
    std::sort(out.begin(), out.end(),
        [](ui::View *a, ui::View *b) { return a->frame().x() < b->frame().x(); });
    return out;
}

QStringList barTitles(ui::Toolbar *bar)
{
    QStringList out;
    // A flexible space has no title to show, so it gets a marker; its place in the bar is part of
    // what the tests compare.
    for (ui::BarButtonItem *item : bar->items())
        out << (item->systemItem() == ui::BarButtonItem::SystemItem::FlexibleSpace
                ? QStringLiteral("<space>")
                : item->title());
    return out;
}

}  // namespace

TEST_F(TextFieldView, DatePickerWritesTheDayAndTheBarsOrderCloseAndCallBack)
{
    // The window is the parent and owns the field, which is why the test never deletes it.
    auto *field = new ZQTextFieldView(ui::Rect(20, 100, 335, 40), &window);
    EXPECT_EQ(field->clearButtonMode(), ui::TextField::ViewMode::WhileEditing);
    field->setType(ZQTextFieldView::kTypeDatePicker);
    // The clear button, present while editing by default, is taken away for the date type.
    EXPECT_EQ(field->clearButtonMode(), ui::TextField::ViewMode::Never);
    ASSERT_EQ(field->inputView(), field->datePicker());
    ASSERT_EQ(field->inputAccessoryView(), field->toolBar());
    EXPECT_EQ(field->datePicker()->datePickerMode(), ui::DatePicker::Mode::DateAndTime);
    EXPECT_EQ(barTitles(field->toolBar()),
        (QStringList{QStringLiteral("取消"), QStringLiteral("<space>"), QStringLiteral("完成")}));
    EXPECT_EQ(field->toolBar()->frame(), ui::Rect(0, 0, ui::Screen::size().width(), 44));

    // Noon is well away from midnight, so the expected day does not hang on a small shift in time.
    const QDateTime origin(QDate(2018, 3, 4), QTime(12, 0));
    field->setOriginDate(origin);
    EXPECT_EQ(field->datePicker()->date(), origin);

    QStringList events;
    // The entry records the editing state and the picker's day at the moment of the call, which
    // fixes the order of the steps. A bool passed to arg() prints as 1 or 0.
    field->setCancelCallBack(&window, [&events](ZQTextFieldView *f) {
        events << QStringLiteral("cancel, editing %1, picker %2")
                      .arg(f->isFirstResponder())
                      .arg(f->datePicker()->date().date().toString(Qt::ISODate));
    });
    field->setFinishCallBack(&window, [&events](ZQTextFieldView *f) {
        events << QStringLiteral("finish, editing %1").arg(f->isFirstResponder());
    });
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(ui::InputViewHost::isShowing(field->datePicker()));
    EXPECT_TRUE(ui::InputViewHost::isShowing(field->toolBar()));
    ui::test::layoutAll();
    ui::test::savePng(nullptr, testsupport::screenshotPath(QStringLiteral("date_field.png")));

    // A turn of the day wheel by one row writes the new day.
    ui::PickerView *wheels = field->datePicker()->pickerView();
    // value(0) gives null for an empty list where at(0) would be out of range, so the assert after
    // it can report a missing wheel.
    ui::View *days = textFieldViewWheels(wheels).value(0);
    ASSERT_NE(days, nullptr);
    const double h = wheels->rowSizeForComponent(0).height();
    // The chosen row sits in the middle of the wheel, so a tap one row height below it picks the
    // next day, and March 4 becomes March 5.
    ASSERT_TRUE(ui::test::tap(days, ui::Point(days->width() / 2, days->height() / 2 + h)));
    ui::test::finishAnimations();
    EXPECT_EQ(field->text(), QStringLiteral("2018-03-05"));

    // Cancel: the picker goes back first, the screen hears while the picker still shows.
    ASSERT_TRUE(ui::test::tap(field->toolBar()->viewForItemAt(0)));
    // The picker is already back on March 4, and editing 1 shows that the field had not yet closed
    // when the callback ran.
    EXPECT_EQ(events, (QStringList{QStringLiteral("cancel, editing 1, picker 2018-03-04")}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::InputViewHost::isShowing(field->datePicker()));
    EXPECT_EQ(field->text(), QStringLiteral("2018-03-05")) << "the screen restores the text";

    // Done: closes first, then calls back.
    ASSERT_TRUE(field->becomeFirstResponder());
    // Here the order is the reverse of cancel: editing 0 in the entry shows that the field had
    // given up the focus before the callback ran.
    ASSERT_TRUE(ui::test::tap(field->toolBar()->viewForItemAt(2)));
    EXPECT_EQ(events.last(), QStringLiteral("finish, editing 0"));
    EXPECT_FALSE(ui::InputViewHost::isShowing(field->toolBar()));
}

TEST_F(TextFieldView, KeyboardKindsPickerBarAndAGoneContextSilencesTheCallbacks)
{
    auto *phone = new ZQTextFieldView(ui::Rect(20, 100, 335, 40), &window);
    // Passed as a bare number, since keyboard kinds are chosen by number as well; 5 gives the
    // phone pad. Such a type has neither a picker nor a bar.
    phone->setType(5);
    EXPECT_EQ(phone->keyboardType(), ui::KeyboardType::PhonePad);
    EXPECT_EQ(phone->inputView(), nullptr);
    EXPECT_EQ(phone->inputAccessoryView(), nullptr);
    EXPECT_EQ(phone->clearButtonMode(), ui::TextField::ViewMode::WhileEditing);
    phone->setType(ZQTextFieldView::kTypeNumberPad);
    EXPECT_EQ(phone->keyboardType(), ui::KeyboardType::NumberPad);

    auto *choice = new ZQTextFieldView(ui::Rect(20, 160, 335, 40), &window);
    choice->setType(ZQTextFieldView::kTypePicker);
    EXPECT_EQ(choice->inputView(), choice->pickerView());
    // Unlike the date type, the plain picker's bar has no 取消, just the space that pushes 完成 to the
    // right.
    EXPECT_EQ(barTitles(choice->toolBar()),
        (QStringList{QStringLiteral("<space>"), QStringLiteral("完成")}));
    EXPECT_EQ(choice->toolBar(), choice->toolBarOutCalcel()) << "one bar slot";

    // Back to a keyboard: the picker is kept for the field's life, not shown.
    ui::PickerView *picker = choice->pickerView();
    // Changing the type clears the input view but keeps the picker object, so the same pointer
    // comes back when the picker type is set again.
    choice->setType(0);
    EXPECT_EQ(choice->inputView(), nullptr);
    EXPECT_EQ(choice->pickerView(), picker);
    choice->setType(ZQTextFieldView::kTypePicker);
    EXPECT_EQ(choice->inputView(), picker);

    int finished = 0;
    {
        QObject context;
        choice->setFinishCallBack(&context, [&finished](ZQTextFieldView *) { ++finished; });
        // Called directly instead of through a tap on the bar, and without the field having the
        // focus; the callback still runs.
        choice->finishEdit();
        EXPECT_EQ(finished, 1);
    }
    // The context was destroyed at the end of the block above, so this call must not run the
    // callback and the count stays at 1.
    choice->finishEdit();
    EXPECT_EQ(finished, 1) << "the screen that set the callback is gone";
}

TEST_F(TextFieldView, ToolbarSharesTheRestAmongFlexibleSpacesAndKeepsFixedWidths)
{
    auto *bar = new ui::Toolbar(ui::Rect(0, 300, 375, 44), &window);
    auto *a = new ui::BarButtonItem(QStringLiteral("甲"));
    auto *flex = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::FlexibleSpace);
    auto *fixed = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::FixedSpace);
    fixed->setWidth(40);
    auto *b = new ui::BarButtonItem(QStringLiteral("乙"));
    int tapped = 0;
    b->setAction(&window, [&tapped](ui::BarButtonItem *) { ++tapped; });
    // The same flexible space twice shares like two.
    bar->setItems({a, flex, flex, b, fixed});
    // The positions below are worked out by layout, so it is run at once instead of waiting for
    // the next pass.
    bar->layoutIfNeeded();
    ui::View *va = bar->viewForItemAt(0);
    ui::View *vb = bar->viewForItemAt(3);
    ASSERT_NE(va, nullptr);
    ASSERT_NE(vb, nullptr);
    // Spaces take up room but have no view, so a caller has to expect null for them.
    EXPECT_EQ(bar->viewForItemAt(1), nullptr);
    EXPECT_DOUBLE_EQ(va->frame().x(), ui::Toolbar::kEdgeMargin);
    // From the right edge at 375 come the margin and then the fixed space of 40, and 乙 ends there.
    // The two flexible slots before it take up whatever width is left.
    EXPECT_DOUBLE_EQ(vb->frame().right(), 375 - ui::Toolbar::kEdgeMargin - 40);
    // The bar becomes the parent of its items, so they are freed along with it.
    EXPECT_EQ(a->parent(), bar);
    ASSERT_TRUE(ui::test::tap(vb));
    EXPECT_EQ(tapped, 1);

    // The background follows the bar's position, falling back to the one for any.
    const ui::Image white = ui::Image::solid(ui::Color::whiteColor(), ui::Size(10, 10));
    bar->setBackgroundImage(white, ui::Toolbar::BarPosition::Any);
    // No image was set for Top, so the one for Any is returned.
    EXPECT_FALSE(bar->backgroundImage(ui::Toolbar::BarPosition::Top).isNull());
    // A null image clears the slot, and with nothing left to fall back on the other positions read
    // as null too.
    bar->setBackgroundImage(ui::Image(), ui::Toolbar::BarPosition::Any);
    EXPECT_TRUE(bar->backgroundImage(ui::Toolbar::BarPosition::Bottom).isNull());
    bar->setBarStyle(ui::Toolbar::BarStyle::Black);
    EXPECT_EQ(bar->tintColor(), ui::Color::whiteColor());
}
