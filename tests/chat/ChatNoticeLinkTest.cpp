// Links in chat notices: a tap on a notice's link opens what its action names through the
// shell's openers, on the stack in front; a screen not built yet opens as its placeholder, and
// a sign-in by link or an address that is no web page opens nothing.
#include "chat/ChatNoticeActions.h"
#include "chat/ChatSetup.h"
#include "chat/CustomLable.h"
#include "chat/ZQGossipTableViewCell.h"
#include "im/core/ZQIMUrlSchema.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "chat/ChatRowsTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChatNoticeLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ChatSetup::install();
        window = std::make_unique<ui::Window>();
        root = new ui::ViewController;
        nav = new ZQNavigationController(root);
        nav->installAsRootOf(window.get());
        window->makeKeyAndVisible();
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        ui::test::layoutAll();
    }
    void TearDown() override
    {
        ViewControllerManager::defaultManager()->setMainWindow(nullptr);
        window.reset();
        testsupport::processEvents();
    }
    // The screen on top once what was asked for has run.
    ui::ViewController *top()
    {
        testsupport::processEvents();
        return nav ? nav->topViewController() : nullptr;
    }
    QString topPlaceholder()
    {
        auto *placeholder = qobject_cast<PlaceholderViewController *>(top());
        return placeholder ? placeholder->screenClassName() : QString();
    }

    std::unique_ptr<ui::Window> window;
    QPointer<ui::ViewController> root;
    QPointer<ui::NavigationController> nav;
};

}  // namespace

TEST_F(ChatNoticeLinks, TappingAnOrderLinkOpensTheOrderScreenPlaceholder)
{
    auto *cell = new ZQGossipTableViewCell;
    cell->setFrame(ui::Rect(0, 0, 375, 100));
    root->view()->addSubview(cell);
    // Notices are markup: the link's query separator comes escaped.
    cell->setCellInfo(
        chatrows::notice(QStringLiteral("<n>订单已生成，<a href=\"tessel://o.c?a="
                                        "order&amp;order_id=88\">查看订单详情</a></n>"),
            1),
        {0, 0});
    ui::test::layoutAll();
    ASSERT_EQ(cell->lableArray().size(), 2);
    ASSERT_TRUE(ui::test::tap(cell->lableArray()[1]));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !topPlaceholder().isEmpty(); }));
    EXPECT_EQ(topPlaceholder(), QStringLiteral("ZQOrderDetailViewController"));
    auto *placeholder = qobject_cast<PlaceholderViewController *>(top());
    EXPECT_EQ(placeholder->arguments()->value(QStringLiteral("order_id")).toString(),
        QStringLiteral("88"));
}

TEST_F(ChatNoticeLinks, EachNoticeActionOpensItsScreenAndOthersOpenNothing)
{
    const struct {
        const char *link;
        QString placeholder;  // null: no placeholder on top
        bool webPage;
    } cases[] = {
        {"tessel://o.c?a=comment_list", QStringLiteral("BaseCommentListViewController"), false},
        {"tessel://o.c?a=org_student_source&source_key=k9",
            QStringLiteral("ZQStudentSourceDetailViewController"), false},
        {"tessel://o.c?a=url&url=https%3A%2F%2Fm.orbilo.test%2Fp%3Fx%3D1", QString(), true},
        // Neither a sign-in nor a page that is no web address comes from a notice.
        {"tessel://o.c?a=kfLogin&user_number=7&auth_token=t", QString(), false},
        {"tessel://o.c?a=url&url=file%3A%2F%2F%2Fetc%2Fpasswd", QString(), false},
        {"tessel://o.c?a=unknown_action", QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        nav->popToRootViewController(false);
        ASSERT_TRUE(testsupport::waitUntil([&] { return top() == root; }));
        ZQIMUrlSchema::shareInstance()->handleUrl(QString::fromUtf8(c.link));
        if (!c.placeholder.isNull()) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return topPlaceholder() == c.placeholder; }));
        } else if (c.webPage) {
            EXPECT_TRUE(testsupport::waitUntil(
                [&] { return qobject_cast<WebPageViewController *>(top()) != nullptr; }));
        } else {
            EXPECT_EQ(top(), root.data());
        }
    }
}
