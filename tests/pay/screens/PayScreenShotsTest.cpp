// Pictures of the module's screen kit at 375 points and @2x, for the developer to look at:
// the base screen, the error overlay in both forms, the table kit, the tab page view, the
// count-down button and the checkout footers.
#include "pay/screens/PayScreensTesting.h"

#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPServiceCallView.h"
#include "pay/screens/ZQPStudyCoinPayFooterView.h"
#include "pay/screens/ZQPTabPageScrollView.h"
#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPTableViewCell.h"
#include "pay/screens/ZQPTableViewTitleHeaderFooterView.h"
#include "pay/screens/ZQPTextFieldTableViewCell.h"
#include "pay/screens/ZQPTimeDownButton.h"
#include "pay/screens/ZQPTwoButtonTableViewFooterView.h"

#include "sys/UrlError.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>

namespace {

// Builds the module's base screen, table parts, tab pages and checkout footers with sample content
// and saves pictures of them. Screens are shown on a navigation stack through showOnStack(); loose
// views go on a sheet, which makeSheet() has to create before stack() places views on it from top
// to bottom. The pictures are not compared with stored ones, so the assertions cover little more
// than that the files can be written. Guarded pointers let the tear-down delete whichever of the
// stack and the sheet a test has used.
class PayShotsTest : public PayScreensTest {
protected:
    void TearDown() override
    {
        delete nav.data();
        delete sheet.data();
        PayScreensTest::TearDown();
    }
    // A navigation stack of a first screen and `screen` on the window.
    void showOnStack(ZQPBaseViewController *screen)
    {
        // The first screen gives the tested one something to go back to, so its back button is
        // shown in a real setting.
        auto *first = new PayBackScreen();
        first->setTitle(QStringLiteral("订单"));
        nav = new ui::NavigationController(first);
        nav->installAsRootOf(&window);
        screen->view()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
        nav->pushViewController(screen, false);
        // The back button is set after the push, when the screen is already part of the stack.
        UIViewControllerzqp::zqp_setBack(screen);
        settle();
        ui::test::layoutAll();
    }
    // A 375-point wide sheet on the window that holds views one under another.
    ui::View *makeSheet()
    {
        sheet = new ui::View(ui::Rect(0, 0, 375, 667), &window);
        sheet->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
        return sheet;
    }
    void stack(ui::View *view, double height)
    {
        // Each view is 375 points wide and starts 8 points below the last: a first view of height
        // 44 lies at 20 and the next at 72. The position is not reset, so a test should use one
        // sheet.
        sheet->addSubview(view);
        view->setFrame(ui::Rect(0, _y, 375, height));
        _y += height + 8;
    }
    void save(ui::View *view, const char *file)
    {
        ui::test::layoutAll();
        ASSERT_TRUE(ui::test::grab(view).savePng(testsupport::screenshotPath(file)));
    }
    ZQPTableViewCell *cell(const QString &name, const QString &sub, const char *image)
    {
        auto *c = new ZQPTableViewCell();
        c->setBackgroundColor(ui::Color::whiteColor());
        c->contentView()->setBackgroundColor(ui::Color::whiteColor());
        // A null image name leaves the cell without an icon.
        if (image)
            c->zqpImageView()->setImage(UIImagezqp::zqp_imageNamed(QString::fromLatin1(image)));
        c->zqpNameLabel()->setText(name);
        c->zqpSubLabel()->setText(sub);
        return c;
    }
    QPointer<ui::NavigationController> nav;
    QPointer<ui::View> sheet;

private:
    double _y = 20;
};

}  // namespace

TEST_F(PayShotsTest, BaseScreenAndErrorOverlays)
{
    auto *screen = new PayBackScreen();
    screen->setTitle(QStringLiteral("支付订单"));
    showOnStack(screen);
    // This checks that the back button was really put in the navigation item before the picture is
    // taken.
    ASSERT_NE(screen->navigationItem()->leftBarButtonItem(), nullptr);
    save(nav->view(), "pay-base-screen@2x.png");

    screen->addErrorViewWithError(ZQPError::errorWithError(
        sys::Error(sys::UrlError::kDomain, sys::UrlError::kNotConnectedToInternet, QString())));
    save(nav->view(), "pay-error-network@2x.png");
    // The second error is added while the first is still on the screen, so this picture also
    // covers the change from the network form to the server's message.
    screen->addErrorViewWithError(
        ZQPError::errorWithCode(4001, QStringLiteral("订单已关闭，请重新下单")));
    save(nav->view(), "pay-error-server@2x.png");
}

TEST_F(PayShotsTest, TableKit)
{
    makeSheet();
    auto *notice = new ZQPTableViewTitleHeaderFooterView(QStringLiteral("titleView"));
    notice->titleLabel()->setText(
        QStringLiteral("银行系统维护中，部分银行卡暂不可用，请选择其他银行卡或支付方式。"));
    // The button it returns is not used; the call is made for its effect on the notice.
    notice->closeButton();
    // The height is worked out from the title, so the text must be set before this.
    stack(notice,
        ZQPTableViewTitleHeaderFooterView::viewHeightWithTitle(notice->titleLabel()->text()));
    stack(cell(QStringLiteral("招商银行储蓄卡(8888)"), QStringLiteral("单笔限额5万"),
              "zqp_pay_check_press"),
        50);
    // Both texts are long on purpose, to show how the name and the limit share a row of 50 points.
    stack(cell(QStringLiteral("中国工商银行信用卡(1234)很长的名字"),
              QStringLiteral("单笔限额5万元，单日限额20万元"), "zqp_pay_check_nor"),
        50);
    ZQPTableViewCell *off = cell(QStringLiteral("建设银行储蓄卡(0001)"),
        QStringLiteral("超出单笔限额"), "zqp_pay_check_press");
    // The disabled cell has the same icon as the first one, so the two rows show what disabling
    // changes.
    off->setZqpUnabled(true);
    stack(off, 50);
    auto *field = new ZQPTextFieldTableViewCell();
    field->leftLabel()->setText(QStringLiteral("卡号"));
    field->textField()->setPlaceholder(QStringLiteral("请输入银行卡号"));
    auto *help
        = new ui::ImageView(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_doubt_orange")));
    // The help icon gets its 16-point size here, before the cell takes it as its right view.
    help->setFrame(ui::Rect(0, 0, 16, 16));
    field->setRightView(help);
    stack(field, 44);
    auto *one = new ZQPTableViewButtonFooterView();
    one->button()->setTitle(QStringLiteral("下一步"));
    stack(one, 84);
    auto *two = new ZQPTwoButtonTableViewFooterView();
    two->leftButton()->setTitle(QStringLiteral("取消"));
    two->rightButton()->setTitle(QStringLiteral("确认"));
    two->rightButton()->setBackgroundColor(ZQPUIApperance::shareInstance()->mainColor());
    stack(two, 84);
    save(sheet, "pay-table-kit@2x.png");
}

TEST_F(PayShotsTest, TabPageWithTwoPages)
{
    makeSheet();
    QList<ZQPTabPageScrollViewPageItem> items;
    for (const char *name : {"信用卡", "储蓄卡"}) {
        ZQPTabPageScrollViewPageItem item;
        item.setTabName(QString::fromUtf8(name));
        auto *page = new ui::View();
        page->setBackgroundColor(ui::Color::whiteColor());
        auto *label = new ui::Label(ui::Rect(15, 20, 300, 20), page);
        label->setText(QString::fromUtf8(name) + QStringLiteral("支持的银行"));
        item.setTabView(page);
        items << item;
    }
    auto *tabs = new ZQPTabPageScrollView(items);
    tabs->setBackgroundColor(ui::Color::whiteColor());
    stack(tabs, 300);
    save(sheet, "pay-tab-page@2x.png");
    // The tabs are 375 points wide, so an offset of 375 is exactly one page and brings up the
    // second.
    tabs->contentView()->setContentOffset(ui::Point(375, 0));
    // Running animations are finished first, so the tabs are not caught halfway between the pages.
    ui::test::finishAnimations();
    save(sheet, "pay-tab-page-second@2x.png");
}

TEST_F(PayShotsTest, CountDownAndCheckoutFooters)
{
    makeSheet();
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    // The finished one first: the clock moves on for both buttons.
    for (bool counting : {false, true}) {
        auto *holder = new ui::View();
        holder->setBackgroundColor(ui::Color::whiteColor());
        auto *button = new ZQPTimeDownButton(holder);
        button->setFrame(ui::Rect(255, 7, 105, 30));
        button->setTitle(QStringLiteral("获取验证码"));
        button->setTitleColor(look->mainColor());
        button->setTitleColor(look->lightTextColor(), ui::Control::kDisabled);
        button->titleLabel()->setFont(look->midFont());
        button->setBorderWidth(0.5);
        button->setBorderColor(look->heavyLineColor());
        button->setCornerRadius(3);
        button->startTimeDown();
        // The first button gets 60 seconds and is done; the second gets 3 and is still counting.
        // In the opposite order the counting button would have run 3 + 60 = 63 seconds and be
        // finished too.
        ui::test::advance(counting ? 3 : 60);
        stack(holder, 44);
    }
    stack(new ZQPServiceCallView(), 45);
    // The two holders take the position to 124 and the service view to 177, so this footer ends at
    // 316, well within the sheet's 667 points.
    stack(new ZQPStudyCoinPayFooterView(), 139);
    save(sheet, "pay-count-down-and-footers@2x.png");
}
