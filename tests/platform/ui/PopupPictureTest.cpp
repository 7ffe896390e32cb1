// Pictures of an alert, an action sheet, a toast and a picker on the screen, checked by size
// and a few pixels; every picture is kept as a PNG (see testsupport::screenshotPath).
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <algorithm>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Puts a popup over a plain white page, grabs the screen and judges the picture by the brightness
// of chosen pixels. Each test builds its popup in the fixture's window, calls shot(), then turns
// the popup's own frames into sample points for at() and darkestAround(), which convert points to
// pixels. Button frames are relative to their panel, so the tests shift them by the panel's
// top-left corner first. TearDown() closes alerts and sheets left open and flushes pending
// deletions before the window goes.
QImage shot(const QString &name)
{
    const Image image = test::grab();
    // EXPECT rather than ASSERT, because gtest's fatal macros only work in functions returning
    // void. A failed save is recorded and the pixel checks still run on the grabbed image.
    EXPECT_TRUE(image.savePng(testsupport::screenshotPath(name + QStringLiteral(".png"))));
    return image.pixels();
}

// The pixel under a point of the screen.
QColor at(const QImage &img, const Point &p)
{
    // Truncates to the pixel holding the point: at scale 2, point (10, 10) reads pixel (20, 20).
    const double s = Screen::scale();
    return img.pixelColor(int(p.x() * s), int(p.y() * s));
}

// The darkest pixel of a short vertical run around a point (hairlines are half a point thick).
int darkestAround(const QImage &img, const Point &p)
{
    const double s = Screen::scale();
    int least = 255;
    // The offset is added after scaling, so it counts pixels, not points. At scale 2 the five
    // samples reach one point above and below, which finds a hairline on either side of a frame's
    // edge.
    for (int dy = -2; dy <= 2; ++dy)
        least = std::min(least, img.pixelColor(int(p.x() * s), int(p.y() * s) + dy).lightness());
    return least;
}

bool isDark(const QColor &c)
{
    // Lightness runs from 0 to 255. Values from 90 to 200 are neither dark nor light, so a
    // mid-grey pixel fails both checks.
    return c.lightness() < 90;
}

bool isLight(const QColor &c)
{
    return c.lightness() > 200;
}

struct Cities : PickerViewDataSource, PickerViewDelegate {
    QList<QStringList> columns = {
        {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
            QStringLiteral("深圳"), QStringLiteral("杭州")},
        {QStringLiteral("东城区"), QStringLiteral("西城区"), QStringLiteral("朝阳区")},
    };
    int numberOfComponentsInPickerView(PickerView *) override { return int(columns.size()); }
    int numberOfRowsInComponent(PickerView *, int c) override
    {
        // value() yields an empty list for a column out of range, hence 0 rows; titleForRow()
        // indexes the column directly and needs a valid one.
        return int(columns.value(c).size());
    }
    QString titleForRow(PickerView *, int row, int c) override { return columns[c].value(row); }
};

class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every dimming check takes this white as its starting point.
        window.setBackgroundColor(Color::whiteColor());
        auto *label = new Label(Rect(20, 80, 335, 30), &window);
        label->setText(QStringLiteral("应用的页面"));
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (AlertView *a : AlertView::visibleAlerts())
            a->dismissWithClickedButtonIndex(-1, false);
        for (ActionSheet *s : ActionSheet::visibleSheets())
            s->dismissWithClickedButtonIndex(-1, false);
        test::advance(0);
        // Deferred deletions wait for an event loop; sending them here, for all receivers, keeps
        // them from running during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Declared before the window, so it is destroyed after it and the window lives wholly under
    // the virtual clock.
    testsupport::VirtualClockScope clock;
    Window window;
};

}  // namespace

TEST_F(Pictures, AlertDimsTheAppAndShowsAWhitePanelWithItsButtons)
{
    auto *alert = new AlertView(QStringLiteral("温馨提示"), QStringLiteral("你要退出该群么？"),
        nullptr, QStringLiteral("取消"), {QStringLiteral("退出")});
    alert->show();
    const QImage img = shot(QStringLiteral("alert"));
    const Size screen = Screen::size();
    ASSERT_EQ(img.size(),
        QSize(int(screen.width() * Screen::scale()), int(screen.height() * Screen::scale())));
    const Rect panel = alert->frame();
    EXPECT_GT(panel.height(), 100);
    // Outside the panel the white page is dimmed; inside the panel it is light.
    const QColor dimmed = at(img, Point(10, 10));
    // Black laid over white at opacity a gives 255 * (1 - a), so these two bounds accept roughly
    // 30% to 60%; 40% would give 153.
    EXPECT_LT(dimmed.lightness(), 180);
    EXPECT_GT(dimmed.lightness(), 100);
    EXPECT_TRUE(isLight(at(img, Point(panel.left() + 6, panel.top() + 6))));
    // Hairlines above the buttons and between them.
    const Rect cancel = alert->buttonAtIndex(0)->frame().translated(panel.topLeft());
    // The bare panel colour 6 points above the buttons serves as reference. A hairline must be at
    // least 11 levels darker, so a plain 248 needs 237 or less.
    const int plain = at(img, Point(cancel.left() + 4, cancel.top() - 6)).lightness();
    EXPECT_LT(darkestAround(img, Point(cancel.left() + 4, cancel.top())), plain - 10);
    const Rect other = alert->buttonAtIndex(1)->frame().translated(panel.topLeft());
    int vertical = 255;
    // Half-point steps visit neighbouring pixels at scale 2, five in all across the shared edge.
    // Sampling 15 points below the button's middle keeps clear of a title on the centre line.
    for (double x = other.left() - 1; x <= other.left() + 1; x += 0.5)
        vertical = std::min(vertical, at(img, Point(x, other.center().y() + 15)).lightness());
    EXPECT_LT(vertical, plain - 10);
}

TEST_F(Pictures, ActionSheetRisesFromTheBottomWithItsCancelButtonApart)
{
    auto *sheet = new ActionSheet(QStringLiteral("选择图片"), nullptr, QStringLiteral("取消"),
        QStringLiteral("删除"), {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    sheet->showInView(&window);
    const QImage img = shot(QStringLiteral("actionsheet"));
    const Rect frame = sheet->frame();
    // Cancel has the highest of the four indexes, 3, so index 2 is the last row of the group above
    // it.
    const Rect cancel = sheet->buttonAtIndex(3)->frame().translated(frame.topLeft());
    const Rect last = sheet->buttonAtIndex(2)->frame().translated(frame.topLeft());
    EXPECT_TRUE(isLight(at(img, Point(cancel.left() + 20, cancel.center().y()))));
    // The gap between the group and the cancel button shows the dimmed page.
    const QColor gap = at(img, Point(cancel.center().x(), (last.bottom() + cancel.top()) / 2));
    EXPECT_LT(gap.lightness(), 180);
    EXPECT_TRUE(isLight(at(img, Point(last.left() + 20, last.center().y()))));
    // A hairline parts the rows of the group.
    const int plain = at(img, Point(last.left() + 20, last.top() + 6)).lightness();
    EXPECT_LT(darkestAround(img, Point(last.left() + 20, last.top())), plain - 10);
}

TEST_F(Pictures, ToastIsADarkPanelWithLightTextOverTheUndimmedPage)
{
    auto *hud = ProgressHud::showHudAddedTo(&window, false);
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(QStringLiteral("保存成功"));
    hud->setYOffset(150);
    const QImage img = shot(QStringLiteral("toast"));
    const Rect panel = hud->panelRect();
    // A positive offset moves the panel down: on a screen 667 points high the centre belongs at
    // 333.5 + 150 = 483.5.
    EXPECT_NEAR(panel.center().y(), Screen::size().height() / 2 + 150, 0.5);
    EXPECT_TRUE(isDark(at(img, Point(panel.left() + 4, panel.center().y()))));
    EXPECT_TRUE(isLight(at(img, Point(10, 10))));
    int light = 0;
    // This frame is read directly as screen coordinates, without the shift the alert's buttons
    // need.
    const Rect text = hud->label()->frame();
    for (double x = text.left(); x < text.right(); x += 0.5)
        light += isLight(at(img, Point(x, text.center().y()))) ? 1 : 0;
    EXPECT_GT(light, 4);
}

TEST_F(Pictures, PickerShowsTheSelectedRowsBlackBetweenItsLines)
{
    Cities cities;
    auto *picker = new PickerView(Rect(0, 451, 375, 216), &window);
    picker->setDataSource(&cities);
    picker->setDelegate(&cities);
    // Row first, then column: this selects 广州 in column 0, and the next call 西城区 in column 1.
    picker->selectRow(2, 0);
    picker->selectRow(1, 1);
    const QImage img = shot(QStringLiteral("picker"));
    const double mid = picker->frame().center().y();
    int dark = 0;
    // Scans the picker's middle line, y = 559, in 750 half-point steps. Both columns add to one
    // count, so it proves dark text there but not which titles.
    for (double x = 0; x < 375; x += 0.5)
        dark += isDark(at(img, Point(x, mid))) ? 1 : 0;
    EXPECT_GT(dark, 10);
}
