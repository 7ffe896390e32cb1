// The group boxes: their geometry across screen sizes, choosing, answering after closing, the
// dimmed area, the tappable label's margin, and screenshots of each box.
#include "contacts/IMActionSheet.h"
#include "contacts/IMActionSheetItem.h"
#include "contacts/IMDialog.h"
#include "contacts/IMInputDialog.h"
#include "contacts/IMSelectItem.h"
#include "contacts/IMSingleSelectDialog.h"
#include "contacts/IMUILable.h"

#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPointer>

#include <optional>

namespace {

// Drives the modal boxes of the contacts screens in a window and checks their frames, choices,
// callbacks and pictures. The fixture builds a window, a root controller and an asker object; a
// box made with that asker places itself on the root controller when shown, and its buttons or
// items close it and run the block handed in. Frames are computed from the screen size, so the
// size has to be set before the window and the boxes are made. A test that deletes the asker
// itself must null the pointer, because teardown deletes it again.
class GroupBoxTest : public ::testing::Test {
protected:
    void SetUp() override { open(ui::Size(375, 667)); }
    void TearDown() override { close(); }
    // The screen size is global and goes first, so that the window and everything laid out in it
    // start from the new size. Call this again only after close(), since the raw root and asker
    // pointers are overwritten here.
    void open(const ui::Size &size)
    {
        ui::Screen::setSize(size);
        window = std::make_unique<ui::Window>();
        root = new ui::ViewController;
        root->installAsRootOf(window.get());
        root->view()->setBackgroundColor(ui::Color::whiteColor());
        window->makeKeyAndVisible();
        // The asking screen: a box answers only while it lives.
        asker = new QObject;
    }
    // Takes the root controller out of the window before deleting it, so the window is not left
    // pointing at a dead object. The final advance(0) lets queued work run, such as the deferred
    // deletion of closed boxes, before another screen is opened.
    void close()
    {
        delete asker;
        window->setRootViewController(nullptr);
        delete root;
        window.reset();
        ui::test::advance(0);
    }
    // A box counts as shown only when both links hold: it is a child of the root controller and
    // its view lies directly in the root's view. Null gives false, so a QPointer whose box is gone
    // may be passed.
    bool onShow(ui::ViewController *box) const
    {
        return box && box->parentViewController() == root
            && box->view()->superview() == root->view();
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failed save
    // therefore ends only this helper, and the calling test goes on to close its box.
    void shoot(const QString &name)
    {
        ui::test::finishAnimations();
        const QString path = testsupport::screenshotPath(name + QStringLiteral(".png"));
        ASSERT_TRUE(ui::test::savePng(window.get(), path));
        EXPECT_GT(QFileInfo(path).size(), 0);
    }

    std::unique_ptr<ui::Window> window;
    ui::ViewController *root = nullptr;
    QObject *asker = nullptr;
};

QString lines(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("第%1行").arg(i);
    return out.join('\n');
}

TEST_F(GroupBoxTest, GeometryFollowsTheScreen)
{
    const ui::Size screens[]
        = {{320, 480}, {375, 480}, {414, 480}, {320, 667}, {375, 667}, {414, 667}};
    // A paragraph long enough to wrap past three lines on every width.
    const QString wrapping = QString(QStringLiteral("是否要离开该群组？")).repeated(12);
    // Expected heights follow 64 + 40 per line, with at most three lines counted: one line gives
    // 104, two give 144, and both the five short lines and the wrapping paragraph stop at 184.
    const struct {
        QString text;
        int lines;
        double height;
    } dialogs[] = {
        {QString(), 0, 64},
        {QStringLiteral("是否移除该成员"), 1, 104},
        {QStringLiteral("是否\n删除公告"), 2, 144},
        {lines(5), 3, 184},
        {wrapping, 3, 184},
    };
    for (const ui::Size &screen : screens) {
        // SetUp has already opened a 375 x 667 screen, so close() is needed before the first size
        // too.
        close();
        open(screen);
        // b is the box width, three quarters of the screen. The remaining quarter is split evenly,
        // which is why boxes start at w / 8: on a 320-point screen, a 240-point box at x = 40.
        const double w = screen.width(), h = screen.height(), b = w * 0.75;
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(w).arg(h).toStdString());
        for (const auto &d : dialogs) {
            auto *dialog = new IMDialog(asker);
            dialog->showWithContent(d.text, nullptr, nullptr);
            ASSERT_TRUE(onShow(dialog));
            EXPECT_EQ(dialog->view()->frame(), ui::Rect(0, 0, w, h));
            EXPECT_EQ(
                dialog->contentView()->frame(), ui::Rect(w / 8, (h - d.height) / 2, b, d.height));
            const QList<ui::Label *> shown = dialog->lineLabels();
            // Must stop the test on a mismatch, since the loop below indexes the labels up to
            // d.lines.
            ASSERT_EQ(shown.size(), d.lines) << d.text.toStdString();
            for (int i = 0; i < d.lines; ++i) {
                EXPECT_EQ(shown.at(i)->frame(), ui::Rect(15, 40 * i + 20, b - 30, 20));
                EXPECT_EQ(shown.at(i)->font().pointSize(), 15);
            }
            if (d.text == lines(5)) {
                EXPECT_EQ(shown.last()->text(), QStringLiteral("第3行"));
            }
            EXPECT_EQ(dialog->comfireBtn()->frame(), ui::Rect(b / 2, d.height - 44, b / 2, 44));
            dialog->cancelBtnAction();
        }

        // The list may grow until the whole box, with 44 points above the list and 44 below, fills
        // two thirds of the screen. At height 480 that leaves 232 points: three items need 105 and
        // fit, forty need 1400 and scroll.
        const double most = h * 2 / 3 - 88;
        for (int n : {0, 3, 40}) {
            QStringList choices;
            for (int i = 0; i < n; ++i)
                choices << QStringLiteral("选项%1").arg(i);
            std::optional<qint64> reported;
            auto *single = new IMSingleSelectDialog(asker);
            single->showWithTitle(
                QStringLiteral("请选择将要进行的操作"), choices,
                [&reported](qint64 p) { reported = p; }, nullptr);
            const double list = std::min(35.0 * n, most);
            EXPECT_EQ(
                single->contentView()->frame(), ui::Rect(w / 8, (h - list - 88) / 2, b, list + 88))
                << n;
            EXPECT_EQ(single->scrollView()->frame(), ui::Rect(0, 44, b, list));
            ASSERT_EQ(single->selectItemArray().size(), n);
            if (n == 40) {
                EXPECT_EQ(single->scrollView()->contentSize().height(), 35 * 40);
                // Scrolled far down, the chosen item's own position is reported.
                single->scrollView()->setContentOffset(ui::Point(0, 35 * 30));
                // With 35-point items the offset brings item 30 to the top of the list, so a
                // position counted from the visible part would come out as 3 instead of 33.
                single->userHitItem(single->selectItemArray().at(33));
            }
            single->comfireBtnAction();
            ASSERT_TRUE(reported.has_value());
            // Confirming without a tap reports position 0, and so does an empty list, so a caller
            // cannot tell the two apart by the position.
            EXPECT_EQ(*reported, n == 40 ? 33 : 0);
        }

        for (int n : {3, 40}) {
            QStringList choices;
            for (int i = 0; i < n; ++i)
                choices << QStringLiteral("选项%1").arg(i);
            auto *sheet = new IMActionSheet(asker);
            sheet->showWithTitle(
                QStringLiteral("请选择消息接收方式"), choices, 0, nullptr, nullptr);
            // The limit applies to the list, not to the panel. Three items need 150 points, under
            // half of either height, so the panel is 150 + 110 = 260, even on a 480-point screen
            // where that is more than half. Forty items need 2000, so the panel is held at half
            // the screen and the list gets what the 110 leave over.
            const bool scrolls = 50.0 * n > h / 2;
            const double panel = scrolls ? h / 2 : 50.0 * n + 110;
            EXPECT_EQ(sheet->contentView()->frame(), ui::Rect(0, h - panel, w, panel)) << n;
            EXPECT_EQ(sheet->scrollView()->frame(), ui::Rect(0, 50, w, panel - 110));
            if (scrolls) {
                EXPECT_EQ(sheet->scrollView()->contentSize().height(), 50 * n);
            }
            EXPECT_EQ(sheet->selectItemArray().at(1)->frame(), ui::Rect(0, 60, w, 20));
            EXPECT_EQ(sheet->cancelBtn()->frame(), ui::Rect(0, panel - 50, w, 50));
            sheet->cancelBtnAction();
        }

        auto *input = new IMInputDialog(asker);
        input->showWithDefaultContent(QStringLiteral("照片.jpg"), nullptr, nullptr);
        // Centred and then raised by 100 points: at height 480 the box starts at 190 - 100 = 90.
        EXPECT_EQ(input->contentView()->frame(), ui::Rect(w / 8, (h - 100) / 2 - 100, b, 100));
        EXPECT_EQ(input->textField()->frame(), ui::Rect(10, 10, b - 20, 30));
        EXPECT_EQ(input->comfireBtn()->frame(), ui::Rect(b / 2, 50, b / 2, 50));
        EXPECT_FALSE(input->titleLabel());
        input->cancelBtnAction();

        // With a title the box grows by the title row above the field.
        auto *titled = new IMInputDialog(asker);
        titled->showWithTitle(
            QStringLiteral("请输入文件名称"), QStringLiteral("照片.jpg"), nullptr, nullptr);
        // The title row adds 34 points, so the field moves from y 10 to 44 and the buttons from 50
        // to 84.
        EXPECT_EQ(titled->contentView()->frame(), ui::Rect(w / 8, (h - 134) / 2 - 100, b, 134));
        ASSERT_TRUE(titled->titleLabel());
        EXPECT_EQ(titled->titleLabel()->frame(), ui::Rect(0, 12, b, 20));
        EXPECT_EQ(titled->titleLabel()->text(), QStringLiteral("请输入文件名称"));
        EXPECT_EQ(titled->textField()->frame(), ui::Rect(10, 44, b - 20, 30));
        EXPECT_EQ(titled->comfireBtn()->frame(), ui::Rect(b / 2, 84, b / 2, 50));
        titled->cancelBtnAction();
    }
}

// The first item is chosen from the start. A tap on an item's text changes nothing; a tap on
// bCView moves the choice, and sCView then shows on the new item and is hidden on the old one.
// Tapping the chosen marker again does not clear it.
TEST_F(GroupBoxTest, SingleChoiceChangesOnlyThroughTheMarker)
{
    std::optional<qint64> reported;
    QPointer<IMSingleSelectDialog> single = new IMSingleSelectDialog(asker);
    single->showWithTitle(
        QStringLiteral("请选择将要进行的操作"),
        {QStringLiteral("设为管理员"), QStringLiteral("移交群主"), QStringLiteral("移除成员")},
        [&reported](qint64 p) { reported = p; }, nullptr);
    const QList<IMSelectItem *> items = single->selectItemArray();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(single->curSelectItem(), items.at(0));
    EXPECT_TRUE(items.at(0)->selectState());
    EXPECT_FALSE(items.at(0)->sCView()->isHidden());

    ASSERT_TRUE(ui::test::tap(items.at(2)->contenrtLabel()));
    EXPECT_EQ(single->curSelectItem(), items.at(0));
    ASSERT_TRUE(ui::test::tap(items.at(2)->bCView()));
    EXPECT_EQ(single->curSelectItem(), items.at(2));
    EXPECT_FALSE(items.at(0)->selectState());
    EXPECT_TRUE(items.at(0)->sCView()->isHidden());
    EXPECT_FALSE(items.at(2)->sCView()->isHidden());
    ASSERT_TRUE(ui::test::tap(items.at(2)->bCView()));
    EXPECT_EQ(single->curSelectItem(), items.at(2));

    ASSERT_TRUE(ui::test::tap(single->comfireBtn()));
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(*reported, 2);
    EXPECT_TRUE(root->childViewControllers().isEmpty());
}

TEST_F(GroupBoxTest, ActionSheetMarksTheCurrentChoiceAndReportsAnyTap)
{
    const QStringList modes = {QStringLiteral("接收消息并提醒"), QStringLiteral("只接收老师消息"),
        QStringLiteral("接收消息但不提醒"), QStringLiteral("屏蔽消息")};
    // Positions -1 and 9 lie outside the four modes: no item is marked then, but a tap still
    // reports normally.
    for (qint64 current : {qint64(-1), qint64(1), qint64(9)}) {
        SCOPED_TRACE(current);
        std::optional<qint64> reported;
        bool cancelled = false;
        auto *sheet = new IMActionSheet(asker);
        sheet->showWithTitle(
            QStringLiteral("请选择消息接收方式"), modes, current,
            [&reported](qint64 p) { reported = p; }, [&cancelled] { cancelled = true; });
        const QList<IMActionSheetItem *> items = sheet->selectItemArray();
        ASSERT_EQ(items.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(items.at(i)->selectState(), i == current);
            // An unmarked item has no flag view at all rather than a hidden one, so check for null
            // before using it.
            EXPECT_EQ(items.at(i)->flagImageView() != nullptr, i == current);
        }
        if (current == 1) {
            EXPECT_FALSE(items.at(1)->flagImageView()->image().isNull());
            EXPECT_EQ(items.at(1)->flagImageView()->frame().x(),
                items.at(1)->contenrtLabel()->frame().right() + 10);
        }
        // Anywhere on the item, the current choice too.
        ASSERT_TRUE(ui::test::tap(items.at(1), ui::Point(5, 10)));
        ASSERT_TRUE(reported.has_value());
        EXPECT_EQ(*reported, 1);
        EXPECT_FALSE(cancelled);
        EXPECT_TRUE(root->childViewControllers().isEmpty());
    }
}

TEST_F(GroupBoxTest, BoxesCloseBeforeTheBlockSoItMayShowTheNext)
{
    QPointer<IMDialog> first = new IMDialog(asker);
    QPointer<IMDialog> second;
    bool firstWasOff = false;
    first->showWithContent(
        QStringLiteral("是否要解散该群组？"),
        [&] {
            // Read inside the block: by then the first box has left the view tree and the
            // controller tree, but the object still exists, since its deletion waits for the event
            // loop. The QPointer turns null only after the advance(0) below.
            firstWasOff = !first->view()->superview() && !first->parentViewController();
            second = new IMDialog(asker);
            second->showWithContent(QStringLiteral("是否删除公告"), nullptr, nullptr);
        },
        nullptr);
    ASSERT_TRUE(ui::test::tap(first->comfireBtn()));
    EXPECT_TRUE(firstWasOff);
    ASSERT_TRUE(second);
    EXPECT_TRUE(onShow(second));
    EXPECT_EQ(root->childViewControllers(), QList<ui::ViewController *>({second.data()}));
    ui::test::advance(0);
    EXPECT_FALSE(first);

    // The dimmed area takes the tap and does nothing.
    ui::test::tapAt(ui::Point(4, 4));
    EXPECT_TRUE(onShow(second));

    // The cancel button answers with the cancel block; a box whose asker is gone answers no one.
    bool cancelled = false;
    auto *third = new IMInputDialog(asker);
    third->showWithDefaultContent(
        QStringLiteral("a.jpg"), nullptr, [&cancelled] { cancelled = true; });
    ui::test::tapAt(ui::Point(4, 4));
    EXPECT_TRUE(onShow(third));
    ASSERT_TRUE(ui::test::tap(third->cancelBtn()));
    EXPECT_TRUE(cancelled);

    bool answered = false;
    auto *orphan = new IMDialog(asker);
    orphan->showWithContent(
        QStringLiteral("是否删除该文件"), [&answered] { answered = true; }, nullptr);
    // The box called second lies under orphan, so it is cancelled by a direct call instead of a
    // tap.
    second->cancelBtnAction();
    delete asker;
    asker = nullptr;
    // The box must still close, yet its block must not run, because a block may use things that
    // died with its asker.
    orphan->comfireBtnAction();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(root->childViewControllers().isEmpty());
}

TEST_F(GroupBoxTest, InputBoxHandsBackTheTextAsTyped)
{
    std::optional<QString> typed;
    auto *input = new IMInputDialog(asker);
    input->showWithDefaultContent(
        QStringLiteral("照片.jpg"), [&typed](const QString &text) { typed = text; }, nullptr);
    EXPECT_EQ(input->textField()->text(), QStringLiteral("照片.jpg"));
    EXPECT_EQ(input->textField()->placeholder(), QStringLiteral("请输入文件名称，不能为空。"));
    EXPECT_FALSE(input->textField()->isFirstResponder());
    // A null string goes in and an empty, non-null one comes out. The box does not refuse empty
    // text in spite of its placeholder, so a caller that needs a name has to check for itself.
    input->textField()->setText(QString());
    ASSERT_TRUE(ui::test::tap(input->comfireBtn()));
    ASSERT_TRUE(typed.has_value());
    EXPECT_TRUE(typed->isEmpty());
    EXPECT_FALSE(typed->isNull());
}

class LableRecorder : public QObject, public IMUILableDelegate {
public:
    // Keeps each hit in order; the test clears the list between touches so that each case is
    // counted on its own.
    void userHitLable(IMUILable *label) override { hits << label; }
    QList<IMUILable *> hits;
};

TEST_F(GroupBoxTest, LableCountsTouchesEndingWithinTenPoints)
{
    auto *label = new IMUILable(ui::Rect(100, 200, 60, 20), root->view());
    label->setText(QStringLiteral("删除"));
    label->setUserInteractionEnabled(true);
    LableRecorder recorder;
    label->setDelegate(&recorder);
    const ui::Point start = ui::test::screenPoint(label, ui::Point(30, 10));
    // The label is 60 x 20 and the margin 10, so a release counts for x up to 70 and y up to 30,
    // edges included: (70, 30) counts, (72, 10) does not.
    const struct {
        ui::Point end;  // in the label
        bool counts;
    } cases[] = {
        {{30, 10}, true},
        {{68, 10}, true},
        {{30, -8}, true},
        {{70, 30}, true},
        {{72, 10}, false},
        {{30, 32}, false},
        {{-12, 10}, false},
    };
    for (const auto &c : cases) {
        recorder.hits.clear();
        // Each touch starts in the middle of the label, so only the release point decides. The
        // move in between makes it a drag, like a finger sliding off.
        ui::test::press(start);
        ui::test::moveTo(ui::test::screenPoint(label, c.end));
        ui::test::release(ui::test::screenPoint(label, c.end));
        EXPECT_EQ(recorder.hits.size(), c.counts ? 1 : 0) << c.end.x() << "," << c.end.y();
    }
}

// Each block closes its box before the next one opens, so that a picture holds a single box.
TEST_F(GroupBoxTest, Screenshots)
{
    {
        auto *d = new IMDialog(asker);
        d->showWithContent(QStringLiteral("是否要离开该群组？"), nullptr, nullptr);
        shoot(QStringLiteral("im_dialog_one_line"));
        d->cancelBtnAction();
    }
    {
        auto *d = new IMDialog(asker);
        d->showWithContent(lines(5), nullptr, nullptr);
        shoot(QStringLiteral("im_dialog_five_lines"));
        d->cancelBtnAction();
    }
    {
        auto *d = new IMSingleSelectDialog(asker);
        d->showWithTitle(QStringLiteral("请选择将要进行的操作"),
            {QStringLiteral("设为管理员"), QStringLiteral("移交群主"), QStringLiteral("移除成员")},
            nullptr, nullptr);
        d->userHitItem(d->selectItemArray().at(1));
        shoot(QStringLiteral("im_single_select_three"));
        d->cancelBtnAction();
    }
    {
        QStringList many;
        // Twenty items need 700 points against a limit of 667 * 2 / 3 - 88, about 357, so the list
        // scrolls.
        for (int i = 1; i <= 20; ++i)
            many << QStringLiteral("选项 %1").arg(i);
        auto *d = new IMSingleSelectDialog(asker);
        d->showWithTitle(QStringLiteral("请选择将要进行的操作"), many, nullptr, nullptr);
        shoot(QStringLiteral("im_single_select_scrolling"));
        d->cancelBtnAction();
    }
    {
        auto *d = new IMInputDialog(asker);
        d->showWithTitle(
            QStringLiteral("请输入文件名称"), QStringLiteral("IMG_20261215.jpg"), nullptr, nullptr);
        shoot(QStringLiteral("im_input_dialog"));
        d->cancelBtnAction();
    }
    {
        auto *d = new IMActionSheet(asker);
        d->showWithTitle(QStringLiteral("请选择消息接收方式"),
            {QStringLiteral("接收消息并提醒"), QStringLiteral("只接收老师消息"),
                QStringLiteral("接收消息但不提醒"), QStringLiteral("屏蔽消息")},
            1, nullptr, nullptr);
        shoot(QStringLiteral("im_action_sheet_current"));
        d->cancelBtnAction();
    }
    {
        QStringList many;
        // Twelve items need 600 points, more than half of 667, so the sheet stops at half the
        // screen. The -1 below leaves the items unmarked.
        for (int i = 1; i <= 12; ++i)
            many << QStringLiteral("上传方式 %1").arg(i);
        auto *d = new IMActionSheet(asker);
        d->showWithTitle(QStringLiteral("请选择上传方式"), many, -1, nullptr, nullptr);
        shoot(QStringLiteral("im_action_sheet_half"));
        d->cancelBtnAction();
    }
}

}  // namespace
