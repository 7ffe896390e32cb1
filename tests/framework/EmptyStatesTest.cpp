// Empty-state panels and the shared selection row: where their parts go, how the panels are
// added and removed, and what a reused row shows.
#include "framework/NoDataView.h"
#include "framework/NoRecordView.h"
#include "framework/SimpleSelectCell.h"
#include "framework/TextFieldCell.h"
#include "framework/ZQTextFieldView.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds empty-state panels and two kinds of cell in a live view tree and checks where their parts
// land and what they hold after being shown, removed or reused. The fixture puts a 375 by 400 host
// into a visible window; most tests add views to it and compare frames with plain numbers, so the
// expected values depend on that size. Frames that come from constraints are read after
// layoutAll(). The last test uses a larger page of its own and saves pictures instead of comparing
// frames.
class EmptyStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        host = new ui::View(ui::Rect(0, 0, 375, 400), &window);
    }
    // Animations are brought to their end first, so that anything they queue for deletion is
    // included when the deferred deletes are sent. No event loop runs between tests, so objects
    // passed to deleteLater() would otherwise outlive their test.
    void TearDown() override
    {
        ui::test::finishAnimations();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::Window window;
    ui::View *host = nullptr;
};

// Rows of a table that reuses one SimpleSelectCell.
class EmptyStatesSelectSource final : public ui::TableViewDataSource {
public:
    int numberOfRowsInSection(ui::TableView *, int) override { return rows; }
    // Notes the pointer it hands out but sets nothing on the cell, so what a reused row shows is
    // not due to this source. The real index path is ignored, since the source serves a single
    // row.
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &) override
    {
        // The cast is valid because the test registers a creator under this name that makes
        // SimpleSelectCell objects. Another type under the same name would make it undefined
        // behaviour.
        auto *cell = static_cast<SimpleSelectCell *>(
            table->dequeueReusableCell(SimpleSelectCell::kNibName, ui::IndexPath{}));
        handedOut << cell;
        return cell;
    }
    int rows = 1;
    // One entry per request, repeats kept: two reloads that reuse a cell leave the same pointer
    // twice.
    QList<SimpleSelectCell *> handedOut;
};

}  // namespace

// Covers the short call, which supplies its own icon, and the long one, given a name that yields
// no icon.
TEST_F(EmptyStates, RecordViewPlacesIconAndMessage)
{
    // The default icon is 100 points high: (400 - 100 - 40) / 2 = 130, message at 250.
    NoRecordView *panel = NoRecordView::showRecordViewAddedTo(host, QStringLiteral("暂无评价数据"));
    ASSERT_NE(panel->emptyView(), nullptr);
    ASSERT_DOUBLE_EQ(panel->emptyView()->frame().height(), 100);
    EXPECT_DOUBLE_EQ(panel->emptyView()->frame().y(), 130);
    EXPECT_DOUBLE_EQ(panel->emptyView()->frame().center().x(), 187.5);
    // The icon ends at 130 + 100 = 230, and the message starts 20 points below it.
    EXPECT_DOUBLE_EQ(panel->textLabel()->frame().y(), 250);
    EXPECT_DOUBLE_EQ(panel->textLabel()->frame().width(), 375);
    EXPECT_EQ(host->subviews().last(), panel);
    // The short call lets the panel follow its host in both directions; the longer call further
    // down, given std::nullopt, leaves the width fixed and follows in height.
    EXPECT_EQ(panel->autoresizingMask(), ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);

    // Without an icon the message ends at the middle; several lines grow it in whole points.
    NoRecordView *bare = NoRecordView::showRecordViewAddedTo(host, QStringLiteral("missing_icon"),
        QStringLiteral("暂时没有陌生人消息，暂时没有陌生人消息，暂时没有陌生人消息"), std::nullopt);
    EXPECT_EQ(bare->emptyView(), nullptr);
    const ui::Rect text = bare->textLabel()->frame();
    // The middle is 400 / 2 = 200. Because the lower edge is pinned there, a longer message grows
    // upwards.
    EXPECT_DOUBLE_EQ(text.bottom(), 200);
    EXPECT_GT(text.height(), 40) << "two lines of 18 points";
    // Comparing the height with its own ceiling proves it is a whole number without tying the test
    // to the font's exact measurements.
    EXPECT_DOUBLE_EQ(text.height(), std::ceil(text.height()));
    EXPECT_EQ(bare->autoresizingMask(), ui::View::kFlexibleHeight);
}

TEST_F(EmptyStates, RecordViewInfoMessageAndRemoval)
{
    // A plain sibling that must survive the removal below, which shows that hiding picks out
    // record views and does not empty the host.
    auto *other = new ui::View(ui::Rect(0, 0, 10, 10), host);
    NoRecordView *info = NoRecordView::showRecordViewAddedTo(host,
        QStringLiteral("ic_emotion_faint_n.png"), QStringLiteral("黑名单是空的~"), std::nullopt,
        QStringLiteral("被拉黑的人将无法给你发消息"), true);
    ASSERT_NE(info->infoLabel(), nullptr);
    EXPECT_DOUBLE_EQ(info->emptyView()->frame().y(), NoRecordView::kInfoIconTop);
    EXPECT_DOUBLE_EQ(info->textLabel()->frame().y(), 250) << "the message keeps its place";
    // The space under the info line scales with the screen width, from 91 points at a width of
    // 320. At 375 it would be 91 * 375 / 320 = 106.64, so the line would end near 293.36.
    const double gap = ui::Screen::size().width() / 320 * 91;
    EXPECT_NEAR(info->infoLabel()->frame().bottom(), 400 - gap, 0.001);
    EXPECT_DOUBLE_EQ(info->infoLabel()->frame().x(), 20);
    ui::test::finishAnimations();
    EXPECT_DOUBLE_EQ(info->emptyView()->alpha(), 1) << "the icon has faded in";

    NoRecordView::showRecordViewAddedTo(
        host, ui::Rect(0, 0, 375, 200), QStringLiteral("暂无国家电话号"));
    // The second panel was added beside the first, not in its place, so the single hide call below
    // has two to remove.
    ASSERT_EQ(NoRecordView::allHUDsForView(host).size(), 2);
    NoRecordView::hideRecordViewForView(host);
    EXPECT_TRUE(NoRecordView::allHUDsForView(host).isEmpty());
    EXPECT_EQ(host->subviews(), QList<ui::View *>{other});
    // Hiding again when no panel is left must change nothing.
    NoRecordView::hideRecordViewForView(host);
    EXPECT_EQ(host->subviews(), QList<ui::View *>{other});
}

TEST_F(EmptyStates, NoDataViewFromTheBottomUp)
{
    auto *panel = new NoDataView(ui::Rect(0, 0, 375, 400));
    host->addSubview(panel);
    panel->textLbl()->setText(QStringLiteral("您还没有分类，马上创建分类吧！~"));
    panel->bottomButton()->setTitle(QStringLiteral("+新建分类"));
    ui::test::layoutAll();
    // Gives the distances of a view's lower and upper edges from the panel's bottom, lower edge
    // first. The 400 is the panel's height and must change together with the rect above.
    const auto fromBottom = [](ui::View *v) {
        return std::pair<double, double>(400 - v->frame().bottom(), 400 - v->frame().y());
    };
    EXPECT_EQ(fromBottom(panel->bottomButton()), (std::pair<double, double>(0, 50)));
    // The picture starts 10 points above the button's top at 50 and is 112 - 60 = 52 points high;
    // the text then starts 8 points above it.
    EXPECT_EQ(fromBottom(panel->imageView()), (std::pair<double, double>(60, 112)));
    EXPECT_EQ(fromBottom(panel->textLbl()), (std::pair<double, double>(120, 170)));
    EXPECT_DOUBLE_EQ(panel->imageView()->frame().width(), 33);
    EXPECT_DOUBLE_EQ(panel->imageView()->frame().center().x(), 187.5);
    // The margins are 30 on both sides, as 375 - 30 = 345, which leaves 315 points for the text.
    EXPECT_EQ(panel->textLbl()->frame().x(), 30);
    EXPECT_EQ(panel->textLbl()->frame().right(), 345);
    EXPECT_FALSE(panel->imageView()->image().isNull());
}

TEST_F(EmptyStates, ReusedSelectCellShowsTheEmptyMark)
{
    auto *table = new ui::TableView(ui::Rect(0, 0, 375, 400), ui::TableView::Style::Plain, host);
    table->registerCell(SimpleSelectCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new SimpleSelectCell()); });
    EmptyStatesSelectSource source;
    table->setDataSource(&source);
    table->reloadData();
    ui::test::layoutAll();
    ASSERT_EQ(source.handedOut.size(), 1);
    SimpleSelectCell *cell = source.handedOut.first();
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCell::SelectionStyle::None);
    // Makes the row look chosen before it is reloaded. Without this step the final comparison
    // would pass even if a reused cell kept its old picture.
    cell->selectImageView()->setImage(ui::Image::named(SimpleSelectCell::kSelectedImage));
    table->reloadData();
    ui::test::layoutAll();
    ASSERT_EQ(source.handedOut.size(), 2);
    EXPECT_EQ(source.handedOut.last(), cell) << "the same row comes back from the pool";
    EXPECT_EQ(cell->selectImageView()->image().pixels(),
        ui::Image::named(SimpleSelectCell::kSelectImage).pixels());
    // The source is a local that dies at the end of the test while the table still sits in the
    // host, so the table has to let go of it first.
    table->setDataSource(nullptr);
}

TEST_F(EmptyStates, TextFieldCellWidensItsFieldThroughTheTrailingConstraint)
{
    auto *cell = new TextFieldCell();
    cell->setFrame(ui::Rect(0, 0, 375, 44));
    host->addSubview(cell);
    cell->leftLbl()->setText(QStringLiteral("开始日期"));
    cell->rightLbl()->setText(QStringLiteral("天"));
    ui::test::layoutAll();
    const ui::Rect field = cell->textField()->frame();
    EXPECT_DOUBLE_EQ(field.x(), TextFieldCell::kMargin + TextFieldCell::kLeftLabelWidth + 10);
    EXPECT_DOUBLE_EQ(field.right(), 375 - TextFieldCell::kFieldTrailingSpace);
    EXPECT_DOUBLE_EQ(field.height(), 44);

    cell->rightLbl()->setHidden(true);
    // The offset is negative because it moves the field's right edge inwards from the cell's right
    // edge. The test hides the label and moves this edge as two separate steps.
    cell->textFieldTrailingSpace()->setOffset(-TextFieldCell::kMargin);
    cell->setNeedsLayout();
    ui::test::layoutAll();
    EXPECT_DOUBLE_EQ(cell->textField()->frame().right(), 375 - TextFieldCell::kMargin);
}

// Clears one panel before adding the next, so that a picture holds a single state. The saves are
// asserted, so the test stops at the first picture that cannot be written.
TEST_F(EmptyStates, Screenshots)
{
    window.setBackgroundColor(ui::Color::whiteColor());
    auto *page = new ui::View(ui::Rect(0, 0, 375, 667), &window);
    NoRecordView::showRecordViewAddedTo(page, QStringLiteral("暂无评价数据"));
    ASSERT_TRUE(ui::test::savePng(page, testsupport::screenshotPath("no-record-icon@2x.png")));
    NoRecordView::hideRecordViewForView(page);
    NoRecordView::showRecordViewAddedTo(
        page, QString(), QStringLiteral("暂时没有陌生人消息"), std::nullopt);
    ASSERT_TRUE(ui::test::savePng(page, testsupport::screenshotPath("no-record-plain@2x.png")));
    NoRecordView::hideRecordViewForView(page);
    NoRecordView::showRecordViewAddedTo(page, NoRecordView::kDefaultIcon,
        QStringLiteral("黑名单是空的~"), std::nullopt,
        QStringLiteral("被拉黑的人将无法给你发消息，可在这里解除"), false);
    ASSERT_TRUE(ui::test::savePng(page, testsupport::screenshotPath("no-record-info@2x.png")));
    NoRecordView::hideRecordViewForView(page);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto *panel = new NoDataView(page->bounds());
    page->addSubview(panel);
    panel->textLbl()->setText(QStringLiteral("您还没有分类，马上创建分类吧！~"));
    panel->bottomButton()->setTitle(QStringLiteral("+新建分类"));
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(page, testsupport::screenshotPath("no-data-view@2x.png")));
    delete panel;

    auto *chosen = new SimpleSelectCell();
    chosen->setFrame(ui::Rect(0, 0, 375, 50));
    chosen->nameLbl()->setText(QStringLiteral("近一个月"));
    chosen->selectImageView()->setImage(ui::Image::named(SimpleSelectCell::kSelectedImage));
    auto *plain = new SimpleSelectCell();
    // Starts at 50, right under the first row, so the two rows do not overlap.
    plain->setFrame(ui::Rect(0, 50, 375, 50));
    plain->nameLbl()->setText(QStringLiteral("近三个月"));
    page->addSubview(chosen);
    page->addSubview(plain);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::grab(chosen).savePng(testsupport::screenshotPath("simple-select-chosen@2x.png")));
    ASSERT_TRUE(
        ui::test::grab(plain).savePng(testsupport::screenshotPath("simple-select-plain@2x.png")));
}
