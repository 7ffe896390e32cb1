// The institution's own pages in the running app: photos added to the album reach the platform
// and its count; a review that arrives later is found from 机构管理 and from the platform's
// notice, and answered; a new order of the recommended courses is not dropped without a word.
#include "flows/FlowFixture.h"

#include "courses/CourseCell.h"
#include "courses/CourseRecommendViewController.h"
#include "framework/UIPlaceHolderTextView.h"
#include "framework/ZQObjectButton.h"
#include "framework/ZQPopoverView.h"
#include "institution/BaseCommentListCellContentView.h"
#include "institution/BaseCommentListViewController.h"
#include "institution/EditTelphoneViewController.h"
#include "institution/ZQReplyCommentViewController.h"
#include "institution/ZQsetPhoneDetailViewController.h"
#include "institution/ZQsetServerPhoneContentView.h"
#include "institution/ZQsetServicPheoneViewController.h"
#include "server/core/Commands.h"
#include "server/core/Store.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <QImage>

namespace flows {
namespace {

class InstitutionFlow : public FlowApp {
protected:
    void TearDown() override
    {
        vendor::testing::uninstallFakes();
        FlowApp::TearDown();
    }
    std::vector<sys::DictionaryPtr> stored(const QString &kind)
    {
        return platform.store().of(platformserver::Store::kSeedInstitution).recordsAfter(kind);
    }
    // 首页 → 机构管理.
    bool openHub()
    {
        return selectTab(QStringLiteral("首页")) && waitForText(QStringLiteral("机构管理"))
            && tapText(QStringLiteral("机构管理"))
            && waitForScreen(QStringLiteral("HomePageManagerViewController"));
    }
    // Taps the top screen's back arrow, whatever it then does.
    bool tapBackArrow()
    {
        ui::NavigationBar *bar = topScreen()->navigationController()->navigationBar();
        ui::View *arrow = bar->leftViews().isEmpty() ? bar->backButton() : bar->leftViews().front();
        return arrow && ui::test::tap(arrow);
    }
};

QImage flowPhoto(Qt::GlobalColor colour)
{
    QImage photo(120, 90, QImage::Format_RGB32);
    photo.fill(colour);
    return photo;
}

TEST_F(InstitutionFlow, PhotosAddedToTheAlbumReachThePlatform)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    const size_t before = stored(QStringLiteral("photos")).size();
    vendor::testing::installFakePhotoPicker()->setFixtures(
        {flowPhoto(Qt::darkCyan), flowPhoto(Qt::darkMagenta)});

    ASSERT_TRUE(openHub()) << qPrintable(topScreenName());
    ASSERT_TRUE(waitFor([this] { return tapText(QStringLiteral("基础信息设置")); }));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQBaseInfoViewController")));
    ASSERT_TRUE(waitForText(QString::number(before), topScreen()->view()));
    ASSERT_TRUE(tapText(QStringLiteral("机构相册")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQPhotoListViewController")));
    // The album's help opens by itself on the first visit.
    ASSERT_TRUE(waitForText(QStringLiteral("我知道了")));
    ASSERT_TRUE(tapText(QStringLiteral("我知道了")));
    // The help fades out and only then leaves the window: until then it takes the tap meant for
    // the button under it, and on a loaded machine the fade ends some turns of the loop later.
    ASSERT_TRUE(waitForText(QStringLiteral("添加照片")));
    ASSERT_TRUE(waitFor([this] { return tapText(QStringLiteral("添加照片")); }));
    ASSERT_TRUE(waitForText(QStringLiteral("相册")));
    ASSERT_TRUE(tapText(QStringLiteral("相册")));

    // Both photos go up and join the album; no tile stays failed.
    ASSERT_TRUE(waitFor([&] { return stored(QStringLiteral("photos")).size() == before + 2; }))
        << "the platform holds " << stored(QStringLiteral("photos")).size() << " photos";
    const QString title = QStringLiteral("相册(%1/50)").arg(before + 2);
    EXPECT_TRUE(waitFor([&] { return topScreen()->title() == title; }))
        << qPrintable(topScreen()->title());
    EXPECT_TRUE(
        waitFor([] { return ui::test::findByText(QStringLiteral("上传失败")) == nullptr; }));
    EXPECT_TRUE(screenshot(QStringLiteral("album_uploaded")));

    // The base information counts them.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQBaseInfoViewController")));
    EXPECT_TRUE(waitForText(QString::number(before + 2), topScreen()->view()));
}

// Right after sign-in 首页 shows its bar with the "+" menu, before any screen has come and
// gone; 机构管理 keeps its own bottom toolbar, not the tab bar, when a person comes back to it
// from one of its pages.
TEST_F(InstitutionFlow, HomeHasItsBarFromTheStartAndTheHubKeepsItsToolbar)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_EQ(topScreenName(), QStringLiteral("HomeViewController"));
    ui::NavigationBar *bar = navigation()->navigationBar();
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_GE(bar->frame().top(), 0);
    ASSERT_FALSE(bar->rightViews().isEmpty());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    ASSERT_TRUE(ui::test::tap(bar->rightViews().front()));
    EXPECT_TRUE(waitForText(QStringLiteral("推广主页")));
    EXPECT_TRUE(waitForText(QStringLiteral("扫一扫")));
    EXPECT_TRUE(screenshot(QStringLiteral("home_add_menu")));
    auto *menu = ui::test::findByClass<ZQPopoverView>();
    ASSERT_TRUE(menu && menu->backgroundView());
    ASSERT_TRUE(ui::test::tap(menu->backgroundView(), ui::Point(20, 400)));
    ASSERT_TRUE(waitFor([] { return !ui::test::findByText(QStringLiteral("推广主页")); }));

    ASSERT_TRUE(openHub()) << qPrintable(topScreenName());
    ui::TabBarController *tabs = navigation()->tabBarController();
    ASSERT_TRUE(tabs);
    const auto toolbarShows = [this, tabs] {
        ui::View *preview = ui::test::findByText(QStringLiteral("预览机构"), topScreen()->view());
        return tabs->tabBar()->isHidden() && preview
            && window()->hitTest(ui::test::screenPoint(preview)) != nullptr
            && window()
                   ->hitTest(ui::test::screenPoint(preview))
                   ->isDescendantOf(preview->superview());
    };
    EXPECT_TRUE(waitFor(toolbarShows));
    ASSERT_TRUE(waitFor([this] { return tapText(QStringLiteral("评价管理")); }));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BaseCommentListViewController")));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("HomePageManagerViewController")));
    EXPECT_TRUE(waitFor(toolbarShows)) << "the tab bar covers the hub's toolbar";
    EXPECT_TRUE(screenshot(QStringLiteral("hub_after_a_page")));
}

TEST_F(InstitutionFlow, ALaterReviewIsFoundAndAnswered)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    const qint64 id = platformserver::addReview(
        platform.store(), QStringLiteral("林妈妈"), QStringLiteral("老师很用心"));
    ASSERT_GT(id, 0);

    // 机构管理 → 评价管理: the new review heads the list.
    ASSERT_TRUE(openHub()) << qPrintable(topScreenName());
    // The hub's spinner covers its rows while it asks for the certification.
    ASSERT_TRUE(waitFor([this] { return tapText(QStringLiteral("评价管理")); }));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BaseCommentListViewController")));
    auto *list = topScreenAs<BaseCommentListViewController>();
    ASSERT_TRUE(waitForText(QStringLiteral("老师很用心"), list->view()));
    auto *row = ui::test::findByClass<BaseCommentListCellContentView>(list->tableView());
    ASSERT_TRUE(row);
    ASSERT_EQ(row->nameLabel()->text(), QStringLiteral("林妈妈"));
    ASSERT_TRUE(ui::test::tap(row->replyButton()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQReplyCommentViewController")));
    auto *reply = topScreenAs<ZQReplyCommentViewController>();
    const QString text = QStringLiteral("感谢林妈妈的认可，我们会继续用心上好每一节课！");
    ASSERT_TRUE(typeInto(reply->nameTextView()->textView(), text));
    ASSERT_TRUE(waitFor([reply] { return reply->senderBtn()->isEnabled(); }));
    ASSERT_TRUE(ui::test::tap(reply->senderBtn()));
    ASSERT_TRUE(waitFor([] { return hudText().contains(QStringLiteral("回复成功")); }))
        << qPrintable(hudText());
    ASSERT_TRUE(waitForScreen(QStringLiteral("BaseCommentListViewController")));
    EXPECT_TRUE(waitForText(QStringLiteral("机构回应：") + text, list->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("review_answered")));
    const sys::DictionaryPtr review = platform.store().record(
        platformserver::Store::kSeedInstitution, QStringLiteral("comments"), id);
    ASSERT_TRUE(review);
    EXPECT_FALSE(review->value("if_can_reply").toBool());
    const sys::ArrayPtr entries = review->value("additional").array();
    ASSERT_TRUE(entries && entries->count() == 1);
    EXPECT_EQ(entries->at(0)["info"].toString(), text);

    // The platform's notice of it leads to the same list.
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(selectTab(QStringLiteral("客户管理"))) << qPrintable(topScreenName());
    ASSERT_TRUE(waitForText(QStringLiteral("系统通知")));
    ASSERT_TRUE(tapText(QStringLiteral("系统通知")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AdminChatViewController")));
    const QString notice = QStringLiteral("学员林妈妈给机构写了评价：老师很用心");
    ASSERT_TRUE(waitForText(notice, topScreen()->view()));
    ASSERT_TRUE(tapText(notice, topScreen()->view()));
    EXPECT_TRUE(waitForScreen(QStringLiteral("BaseCommentListViewController")))
        << qPrintable(topScreenName());
}

TEST_F(InstitutionFlow, AnUnsentOrderOfRecommendedCoursesIsNotDroppedSilently)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    const auto storedOrder = [this] {
        std::vector<sys::DictionaryPtr> rows = stored(QStringLiteral("course_recommends"));
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            return a->value("position").toInt() < b->value("position").toInt();
        });
        QList<qint64> order;
        for (const sys::DictionaryPtr &row : rows)
            order << row->value("courseId").toInt();
        return order;
    };
    const QList<qint64> before = storedOrder();
    ASSERT_GE(before.size(), 2);
    const auto openRecommended = [this] {
        return selectTab(QStringLiteral("首页")) && waitForText(QStringLiteral("课程管理"))
            && tapText(QStringLiteral("课程管理"))
            && waitForScreen(QStringLiteral("CourseTableViewController"))
            && waitForText(QStringLiteral("推荐")) && tapText(QStringLiteral("推荐"))
            && waitForScreen(CourseRecommendViewController::kClassName);
    };
    const auto moveFirstDown = [this]() -> bool {
        auto *screen = topScreenAs<CourseRecommendViewController>();
        CourseCell *first = nullptr;
        if (!waitFor([&] {
                first = qobject_cast<CourseCell *>(
                    screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
                return first && first->rightButton()->isEnabled();
            }))
            return false;
        return ui::test::tap(first->rightButton());
    };

    ASSERT_TRUE(openRecommended()) << qPrintable(topScreenName());
    ui::ViewController *recommended = topScreen();
    ASSERT_TRUE(moveFirstDown());
    // Back without 完成: asked first; 取消 keeps the screen and its order.
    ASSERT_TRUE(tapBackArrow());
    ASSERT_TRUE(waitForText(QStringLiteral("是否放弃编辑？")));
    EXPECT_TRUE(screenshot(QStringLiteral("recommend_discard_question")));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    EXPECT_EQ(topScreen(), recommended);
    // 放弃编辑 leaves, and the platform keeps its order.
    ASSERT_TRUE(tapBackArrow());
    ASSERT_TRUE(waitForText(QStringLiteral("放弃编辑")));
    ASSERT_TRUE(tapText(QStringLiteral("放弃编辑")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CourseTableViewController")));
    EXPECT_EQ(storedOrder(), before);

    // Moved and sent with 完成: the platform takes the new order, with no question.
    ASSERT_TRUE(tapText(QStringLiteral("推荐")));
    ASSERT_TRUE(waitForScreen(CourseRecommendViewController::kClassName));
    ASSERT_TRUE(moveFirstDown());
    ASSERT_TRUE(
        tapText(QStringLiteral("完成"), topScreen()->navigationController()->navigationBar()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CourseTableViewController")));
    QList<qint64> after = before;
    after.swapItemsAt(0, 1);
    EXPECT_TRUE(waitFor([&] { return storedOrder() == after; }));
}

// The hotline's numbers and the telephone students see are one text on the platform: a number
// the 400 line cannot ring is refused, and the hotline's list, which is not one number, is
// shown on the telephone screen but cannot be saved there unchanged.
TEST_F(InstitutionFlow, HotlineNumbersAreCheckedAndTheTelephoneTakesOnlyOneNumber)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    ASSERT_TRUE(openHub()) << qPrintable(topScreenName());
    ASSERT_TRUE(waitFor([this] { return tapText(QStringLiteral("机构客服电话")); }));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQsetServicPheoneViewController")));
    auto *phones = topScreenAs<ZQsetServicPheoneViewController>();
    ui::TableViewCell *hotlineRow = nullptr;
    ASSERT_TRUE(waitFor([&] {
        hotlineRow = phones->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
        return hotlineRow && hudText().isEmpty();
    }));
    // The row asks the platform whether the institution has a line first.
    ASSERT_TRUE(waitForRequestsIdle());
    ASSERT_TRUE(ui::test::tap(hotlineRow));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQsetPhoneDetailViewController")));
    auto *hotline = topScreenAs<ZQsetPhoneDetailViewController>();
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    const auto &fields = hotline->phoneView()->phones();
    // The first field is reached once the screen has finished coming in.
    ASSERT_TRUE(waitFor([&] { return typeInto(fields[0], QStringLiteral("057188886666")); }));
    ASSERT_TRUE(typeInto(fields[1], QStringLiteral("12345")));
    ui::NavigationBar *bar = hotline->navigationController()->navigationBar();
    ASSERT_TRUE(tapText(QStringLiteral("保存"), bar));
    EXPECT_TRUE(waitFor([] { return hudText().contains(QStringLiteral("客服电话二格式不正确")); }))
        << qPrintable(hudText());
    EXPECT_EQ(platform.store()
                  .of(platformserver::Store::kSeedInstitution)
                  .setting(QStringLiteral("mobile"))
                  .toString(""),
        QString(""))
        << "nothing was sent";
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    fields[1]->setText(QString());
    ASSERT_TRUE(typeInto(fields[1], QStringLiteral("13800001002")));
    ASSERT_TRUE(tapText(QStringLiteral("保存"), bar));
    ASSERT_TRUE(waitFor([] { return hudText().contains(QStringLiteral("修改成功")); }))
        << qPrintable(hudText());
    const QString stored = QStringLiteral("057188886666,13800001002,");

    // 我 → 设置 → 机构电话: the text as the hotline saved it, refused unchanged.
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(selectTab(QStringLiteral("我")));
    ASSERT_TRUE(waitForText(QStringLiteral("设置")));
    ASSERT_TRUE(tapText(QStringLiteral("设置")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SettingViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("机构电话")));
    ASSERT_TRUE(tapText(QStringLiteral("机构电话")));
    ASSERT_TRUE(waitForScreen(EditTelphoneViewController::kClassName));
    auto *telephone = topScreenAs<EditTelphoneViewController>();
    ASSERT_TRUE(waitFor([telephone, &stored] {
        return telephone->telphoneTextField()->text() == stored;
    })) << qPrintable(telephone->telphoneTextField()->text());
    ASSERT_TRUE(
        tapText(QStringLiteral("保存"), telephone->navigationController()->navigationBar()));
    EXPECT_TRUE(waitFor([] { return hudText().contains(QStringLiteral("请输入正确的手机号码")); }))
        << qPrintable(hudText());
    EXPECT_TRUE(screenshot(QStringLiteral("telephone_refuses_hotline_list")));
    EXPECT_EQ(platform.store()
                  .of(platformserver::Store::kSeedInstitution)
                  .setting(QStringLiteral("mobile"))
                  .toString(""),
        stored);
}

}  // namespace
}  // namespace flows
