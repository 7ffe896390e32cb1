// The sharing service, the share panel in both its forms and the invitation picture, shown as
// real offscreen windows over the recording share kit.
#include "account/ThirdLibLoadManager.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "framework/CusAlertView.h"
#include "framework/ZQShareItem.h"
#include "framework/ZQShareItemCell.h"
#include "shell/AppDelegate.h"
#include "shell/QMInviteViewController.h"
#include "shell/ShareHelper.h"
#include "shell/ShellTestSupport.h"
#include "shell/ZQShareController.h"
#include "shell/ZQSharePanelViewController.h"
#include "support/HttpTestServer.h"
#include "sys/DecodedImage.h"
#include "sys/Device.h"
#include "sys/ImageLoader.h"
#include "sys/Pasteboard.h"
#include "sys/UrlOpener.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Popup.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/Permissions.h"
#include "vendor/ShareKit.h"
#include "vendor/SystemUrls.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QBuffer>
#include <QImage>

using shelltest::ShellFixture;
using vendor::ShareParameters;
using vendor::ShareState;
namespace SharePlatform = vendor::SharePlatform;

namespace {

// What a platform receives, as the kit's recorded parameter set gives it; a null text means
// the field is absent.
struct SharetestExpect {
    int platform;
    QString text;
    QString title;
    QString url;
    QString image;  // "images" of the common content, "image" of a platform's own entry
    int type;
};

QString sharetestField(const sys::DictionaryPtr &content, const QString &key)
{
    const sys::Value value = content ? content->value(key) : sys::Value();
    return value.isNothing() ? QString() : value.toString(QStringLiteral(""));
}

void sharetestCheck(const ShareParameters &parameters, const SharetestExpect &e, const char *name)
{
    const sys::DictionaryPtr content = parameters.contentFor(e.platform);
    const bool own = parameters.entry(e.platform) != nullptr;
    SCOPED_TRACE(QStringLiteral("%1 platform %2")
                     .arg(QString::fromUtf8(name))
                     .arg(e.platform)
                     .toStdString());
    EXPECT_EQ(sharetestField(content, ShareParameters::kText), e.text);
    EXPECT_EQ(sharetestField(content, ShareParameters::kTitle), e.title);
    EXPECT_EQ(sharetestField(content, ShareParameters::kUrl), e.url);
    EXPECT_EQ(
        sharetestField(content, own ? ShareParameters::kImage : ShareParameters::kImages), e.image);
    EXPECT_EQ(content->value(ShareParameters::kType).toInt(), e.type);
}

class ShareSheet : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        sys::Device::current().useProfile(QStringLiteral("iPhone 5s"));
        kit = vendor::testing::installFakeShareKit();
        analytics = vendor::testing::installFakeAnalytics();
        sys::UrlOpener::shared().reset();
        window = std::make_unique<ui::Window>();
        window->setBackgroundColor(ui::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (ui::PopupWindow *popup : ui::PopupWindow::showing())
            popup->close();
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        settle();
        window.reset();
        sys::UrlOpener::shared().reset();
        DeployConfig::setOverridesForTesting(nullptr);
        sys::Device::current().reset();
        ShellFixture::TearDown();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            ui::test::finishAnimations();
            testsupport::processEvents();
        }
    }
    // Taps the panel's target of that platform and answers the set the kit was given.
    ShareParameters shareVia(int platform)
    {
        settle();
        const qsizetype before = kit->shares().size();
        ui::View *target = ui::test::findByText(ZQShareController::getClientNameWithType(platform));
        EXPECT_TRUE(target);
        if (!target)
            return ShareParameters();
        EXPECT_TRUE(ui::test::tap(target));
        settle();
        EXPECT_TRUE(testsupport::waitUntil([&] { return kit->shares().size() > before; }));
        if (kit->shares().size() <= before)
            return ShareParameters();
        EXPECT_EQ(kit->shares().last().platform, platform);
        return kit->shares().last().parameters;
    }
    static ui::CollectionView *grid() { return ui::test::findByClass<ui::CollectionView>(); }

    vendor::testing::FakeShareKit *kit = nullptr;
    vendor::testing::FakeAnalytics *analytics = nullptr;
    std::unique_ptr<ui::Window> window;
};

// The texts of the toasts showing on any window.
QStringList sharetestToasts()
{
    QStringList texts;
    for (ui::Window *window : ui::Application::shared().windows()) {
        if (window->isHidden())
            continue;
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(window))
            if (!hud->isHidden())
                texts << hud->labelText() << hud->detailsLabelText();
    }
    texts.removeAll(QString());
    return texts;
}

const QString kSharetestUrl = QStringLiteral("https://m.orbilo.test/course/7");
const QString kSharetestPic = QStringLiteral("https://img.orbilo.test/course/7.png");

sys::Value sharetestEntry(
    const char *content, const char *title, const char *url, const char *picKey, const char *pic)
{
    return sys::Value(sys::Dictionary::create({{"content", content}, {"title", title}, {"url", url},
        {QString::fromLatin1(picKey), sys::Value(pic)}}));
}

}  // namespace

TEST_F(ShareSheet, AppAndWebBuildersGiveEachPlatformItsContent)
{
    const int automatic = int(vendor::ShareContentType::Auto);
    const int web = int(vendor::ShareContentType::WebPage);
    const int text = int(vendor::ShareContentType::Text);
    const QString wbPic = QStringLiteral("https://img.orbilo.test/wb.png");
    const QString pyqPic = QStringLiteral("https://img.orbilo.test/pyq.png");
    struct Case {
        const char *name;
        std::function<void()> share;
        QList<SharetestExpect> expected;
    };
    const QList<Case> cases{
        {"app without overrides",
            [&] {
                ShareHelper::shareWithContent(sys::Value("好课推荐"), QStringLiteral("钢琴课"),
                    kSharetestUrl, kSharetestPic, sys::Value());
            },
            {{SharePlatform::WeChatSession, "好课推荐", "钢琴课", kSharetestUrl, kSharetestPic,
                 automatic},
                {SharePlatform::Copy, "好课推荐", QString(), kSharetestUrl, QString(), automatic}}},
        {"app with Weibo and SMS",
            [&] {
                ShareHelper::shareWithContent(sys::Value("好课推荐"), QStringLiteral("钢琴课"),
                    kSharetestUrl, kSharetestPic,
                    sys::Value(sys::Dictionary::create(
                        {{"sina_weibo",
                             sharetestEntry("微博文案", "微博标题", "https://other.test/x", "pic",
                                 "https://img.orbilo.test/wb.png")},
                            {"sms", sharetestEntry("短信文案", "短信标题", "", "pic", "")},
                            {"qq", sys::Value(nullptr)}})));
            },
            {{SharePlatform::SinaWeibo, "微博文案", "微博标题", kSharetestUrl, wbPic, automatic},
                // Without entries of their own, WeChat and QQ share the Weibo wording.
                {SharePlatform::WeChatSession, "微博文案", "钢琴课", kSharetestUrl, wbPic,
                    automatic},
                {SharePlatform::QQFriend, "微博文案", "钢琴课", kSharetestUrl, wbPic, automatic},
                {SharePlatform::SMS, "短信文案", "短信标题", QString(), QString(), text},
                {SharePlatform::Mail, "短信文案", "短信标题", QString(), QString(), automatic},
                {SharePlatform::Copy, "好课推荐", QString(), kSharetestUrl, QString(), automatic}}},
        {"app with WeChat, Moments, QQ and QZone and a numeric content",
            [&] {
                ShareHelper::shareWithContent(sys::Value(42), QStringLiteral("钢琴课"),
                    kSharetestUrl, kSharetestPic,
                    sys::Value(sys::Dictionary::create({{"weixin_friend",
                                                            sharetestEntry("好友文案", "好友标题",
                                                                "https://m.orbilo.test/f", "pic",
                                                                "https://img.orbilo.test/f.png")},
                        {"weixin_circle",
                            sharetestEntry("朋友圈文案", "朋友圈标题", "https://m.orbilo.test/c",
                                "pic", "https://img.orbilo.test/pyq.png")},
                        {"qzone",
                            sharetestEntry("空间文案", "空间标题", "not a url", "pic",
                                "https://img.orbilo.test/z.png")}})));
            },
            {{SharePlatform::WeChatSession, "好友文案", "好友标题", "https://m.orbilo.test/f",
                 "https://img.orbilo.test/f.png", web},
                {SharePlatform::WeChatTimeline, "朋友圈文案", "朋友圈标题",
                    "https://m.orbilo.test/c", pyqPic, web},
                // A malformed link gives no URL.
                {SharePlatform::QZone, "空间文案", "空间标题", QString(),
                    "https://img.orbilo.test/z.png", web},
                {SharePlatform::Mail, "42", "钢琴课", kSharetestUrl, kSharetestPic, automatic},
                {SharePlatform::Copy, "42", QString(), kSharetestUrl, QString(), automatic}}},
        {"web page with Weibo, Moments and SMS",
            [&] {
                ShareHelper::shareWebViewWithDic(sys::Value(sys::Dictionary::create({
                    {"title", "页面标题"},
                    {"content", "页面文案"},
                    {"url", kSharetestUrl},
                    {"img", kSharetestPic},
                    {"share_weibo",
                        sharetestEntry("微博文案", "微博自己的标题", "https://other.test/x", "img",
                            "https://img.orbilo.test/wb.png")},
                    {"share_pyq",
                        sharetestEntry("朋友圈文案", "别的标题", "https://m.orbilo.test/c", "img",
                            "https://img.orbilo.test/pyq.png")},
                    {"share_sms", sharetestEntry("短信文案", "短信标题", "", "img", "")},
                })));
            },
            // Weibo keeps the page's title and link; Moments takes its content as the title.
            {{SharePlatform::SinaWeibo, "微博文案", "页面标题", kSharetestUrl, wbPic, automatic},
                {SharePlatform::WeChatTimeline, "朋友圈文案", "朋友圈文案",
                    "https://m.orbilo.test/c", pyqPic, web},
                {SharePlatform::WeChatSession, "微博文案", "页面标题", kSharetestUrl, kSharetestPic,
                    automatic},
                {SharePlatform::Mail, "短信文案", "短信标题", QString(), QString(), automatic},
                {SharePlatform::SMS, "短信文案", "短信标题", QString(), QString(), text},
                {SharePlatform::Copy, "页面文案", QString(), kSharetestUrl, QString(), automatic}}},
        {"web page without overrides or link",
            [&] {
                ShareHelper::shareWebViewWithDic(sys::Value(sys::Dictionary::create({
                    {"title", "页面标题"},
                    {"content", "页面文案"},
                    {"url", "http://bad host/x"},
                })));
            },
            {{SharePlatform::QQFriend, "页面文案", "页面标题", QString(), "", automatic},
                {SharePlatform::Copy, "页面文案", QString(), QString(), QString(), automatic}}},
    };
    for (const Case &c : cases) {
        const qsizetype events = analytics->eventIds().size();
        c.share();
        EXPECT_EQ(analytics->eventIds().size(), events + 1) << c.name;
        EXPECT_EQ(analytics->eventIds().last(), ShareHelper::kShareActionEvent) << c.name;
        // One share records the whole set; every platform's content comes from it.
        const ShareParameters recorded = shareVia(SharePlatform::QQFriend);
        EXPECT_TRUE(recorded.useClientShare()) << c.name;
        for (const SharetestExpect &e : c.expected)
            sharetestCheck(recorded, e, c.name);
    }
}

TEST_F(ShareSheet, DirectShareMapsTheChannelWithoutPanelOrEvent)
{
    struct Case {
        sys::Value channel;
        int platform;
    };
    const QList<Case> cases{
        {sys::Value("share_sms"), SharePlatform::SMS},
        {sys::Value("share_weibo"), SharePlatform::SinaWeibo},
        {sys::Value("share_weixin"), SharePlatform::WeChatSession},
        {sys::Value("share_pyq"), SharePlatform::WeChatTimeline},
        {sys::Value("share_qq"), SharePlatform::QQFriend},
        {sys::Value("share_qzone"), SharePlatform::QZone},
        {sys::Value("share_facebook"), SharePlatform::Any},
        {sys::Value(), SharePlatform::Any},
    };
    for (const Case &c : cases) {
        sys::DictionaryPtr request = sys::Dictionary::create({{"title", "标题"},
            {"content", "文案"}, {"url", kSharetestUrl}, {"img", kSharetestPic}});
        if (!c.channel.isNothing())
            request->set(QStringLiteral("channel"), c.channel);
        const qsizetype before = kit->shares().size();
        ShareHelper::shareToPlatform(sys::Value(request));
        ASSERT_EQ(kit->shares().size(), before + 1);
        const ShareParameters recorded = kit->shares().last().parameters;
        EXPECT_EQ(kit->shares().last().platform, c.platform) << c.channel.toString().toStdString();
        EXPECT_TRUE(recorded.platformsWithEntries().isEmpty());
        sharetestCheck(recorded,
            {c.platform, "文案", "标题", kSharetestUrl, kSharetestPic,
                int(vendor::ShareContentType::Auto)},
            "direct");
    }
    settle();
    EXPECT_TRUE(ui::PopupWindow::showing().isEmpty());
    EXPECT_TRUE(analytics->eventIds().isEmpty());
    // Whatever the kit answered, the page hears nothing and nothing is shown.
    EXPECT_TRUE(sharetestToasts().isEmpty());
}

TEST_F(ShareSheet, PanelGeometryInBothFormsAndForAnEmptyList)
{
    // Sheet form, portrait, 320 points wide: two rows of four with 12-point spacing.
    ShareHelper::showShareActionSheet(ShareParameters());
    settle();
    ui::CollectionView *sheetGrid = grid();
    ASSERT_TRUE(sheetGrid);
    ui::View *sheetPanel = sheetGrid->superview();
    EXPECT_DOUBLE_EQ(sheetPanel->frame().width(), 320);
    EXPECT_NEAR(sheetPanel->frame().height(), 232.4, 1e-9);
    EXPECT_NEAR(sheetPanel->frame().bottom(), 568, 1e-9);
    EXPECT_EQ(sheetGrid->numberOfItemsInSection(0), 8);
    EXPECT_EQ(
        sheetGrid->frameForItemAtIndexPath(ui::IndexPath::forItem(0, 0)), ui::Rect(12, 12, 64, 65));
    EXPECT_EQ(sheetGrid->frameForItemAtIndexPath(ui::IndexPath::forItem(3, 0)),
        ui::Rect(244, 12, 64, 65));
    EXPECT_EQ(
        sheetGrid->frameForItemAtIndexPath(ui::IndexPath::forItem(4, 0)), ui::Rect(12, 89, 64, 65));
    // Moments, WeChat friend, Weibo, QQ friend, QZone, SMS, e-mail, copy link.
    QStringList titles;
    for (int i = 0; i < 8; ++i) {
        auto *cell = dynamic_cast<ZQShareItemCell *>(
            sheetGrid->cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0)));
        ASSERT_TRUE(cell);
        titles << cell->item()->title();
        EXPECT_FALSE(cell->item()->icon().isNull()) << i;
    }
    EXPECT_EQ(titles,
        (QStringList{
            "朋友圈", "微信好友", "新浪微博", "QQ好友", "QQ空间", "短信", "邮件", "复制链接"}));
    auto *cancel = dynamic_cast<ui::Button *>(
        ui::test::findByText(ZQSharePanelViewController::kCancelTitle, sheetPanel));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->frame(), ui::Rect(10, 232.4 - 54, 300, 44));
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("share_sheet.png")));
    ui::test::tap(cancel);
    settle();
    EXPECT_FALSE(grid());

    // Alert form, landscape: three a row in the alert's width, 10 points below the grid.
    ui::Application::shared().setStatusBarOrientation(ui::Application::Orientation::LandscapeLeft);
    ShareHelper::showShareActionSheet(ShareParameters());
    settle();
    ui::CollectionView *alertGrid = grid();
    ASSERT_TRUE(alertGrid);
    ui::View *alertPanel = alertGrid->superview();
    const double spacing = (CusAlertView::kAlertWidth - 3 * 64) / 4;
    EXPECT_DOUBLE_EQ(alertPanel->frame().width(), CusAlertView::kAlertWidth);
    EXPECT_NEAR(alertPanel->frame().height(), 3 * 65 + 4 * spacing + 10, 1e-9);
    EXPECT_EQ(alertGrid->frameForItemAtIndexPath(ui::IndexPath::forItem(3, 0)).y(),
        std::floor(spacing) * 2 + 65);
    EXPECT_FALSE(ui::test::findByText(ZQSharePanelViewController::kCancelTitle, alertPanel));
    EXPECT_TRUE(ui::test::findByText(ZQShareController::kAlertCancelTitle));
    ui::test::tap(ui::test::findByText(ZQShareController::kAlertCancelTitle));
    settle();
    EXPECT_FALSE(grid());
    // The alert form as a portrait window shows it, for the picture.
    ui::Application::shared().setStatusBarOrientation(ui::Application::Orientation::Portrait);
    ZQShareController::showShareAlertWithShareList(
        ShareHelper::getShareActivePlatforms(), ShareParameters(), nullptr);
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("share_alert.png")));
    ui::test::tap(ui::test::findByText(ZQShareController::kAlertCancelTitle));
    settle();
    EXPECT_FALSE(grid());

    // An empty list: the spacing once, then the room below the grid.
    struct Case {
        unsigned style;
        unsigned perRow;
        double width;
        double height;
    };
    for (const Case &c : {Case{0, 4, 320, 12.8 + 64}, Case{1, 3, 268, 19 + 10}}) {
        ZQSharePanelViewController panel;
        panel.setStyle(c.style);
        panel.setCountPerRow(c.perRow);
        panel.setContentWidth(c.width);
        panel.setItems({});
        EXPECT_NEAR(panel.view()->frame().height(), c.height, 1e-9) << c.style;
        EXPECT_EQ(panel.collectionView()->numberOfItemsInSection(0), 0);
    }
    // The staggered entrance ends with every target shown where it was.
    {
        ZQSharePanelViewController panel;
        panel.setContentWidth(320);
        QList<ZQShareItemPtr> items;
        for (int i = 0; i < 5; ++i)
            items << std::make_shared<ZQShareItem>();
        panel.setItems(items);
        panel.view()->setFrame(ui::Rect(0, 0, 320, panel.heightForItems(items)));
        window->addSubview(panel.view());
        settle();
        const QList<ui::CollectionViewCell *> cells = panel.collectionView()->visibleCells();
        ASSERT_EQ(cells.size(), 5);
        QList<ui::Point> centres;
        for (ui::CollectionViewCell *cell : cells)
            centres << cell->center();
        panel.jumpToShow();
        // Odd columns and later rows a tenth of a second later: at 0.15 s only the first and
        // third targets have begun to show.
        ui::test::advance(0.15);
        for (ui::CollectionViewCell *cell : cells) {
            const int index = panel.collectionView()->indexPathForCell(cell).item();
            EXPECT_EQ(cell->presentationAlpha() > 0, index == 0 || index == 2) << index;
        }
        ui::test::advance(1.2);
        settle();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i]->alpha(), 1) << i;
            EXPECT_EQ(cells[i]->center(), centres[i]) << i;
        }
        panel.view()->removeFromSuperview();
    }
    EXPECT_EQ(ZQShareController::getClientNameWithType(7), QString());
    EXPECT_TRUE(ZQShareController::getClientIconWithType(7).isNull());
}

TEST_F(ShareSheet, ClosingWithoutAChoiceReportsCancelAndSharesNothing)
{
    struct Report {
        ShareState state;
        int platform;
        bool end;
    };
    enum class Form { Sheet, Alert };
    struct Case {
        const char *name;
        Form form;
        std::function<void()> close;
    };
    const QList<Case> cases{
        {"sheet cancel button", Form::Sheet,
            [] { ui::test::tap(ui::test::findByText(ZQSharePanelViewController::kCancelTitle)); }},
        {"sheet outside", Form::Sheet, [] { ui::test::tapAt(ui::Point(160, 40)); }},
        {"alert cancel button", Form::Alert,
            [] { ui::test::tap(ui::test::findByText(ZQShareController::kAlertCancelTitle)); }},
        {"alert outside", Form::Alert, [] { ui::test::tapAt(ui::Point(20, 20)); }},
    };
    for (const Case &c : cases) {
        QList<Report> reports;
        auto result = [&reports](ShareState state, int platform, const sys::Value &,
                          const sys::Value &, const sys::Error &, bool end) {
            reports.append({state, platform, end});
        };
        const QList<int> list{SharePlatform::Copy, SharePlatform::QQFriend};
        if (c.form == Form::Sheet)
            ZQShareController::showShareActionSheetWithShareList(list, ShareParameters(), result);
        else
            ZQShareController::showShareAlertWithShareList(list, ShareParameters(), result);
        settle();
        ASSERT_TRUE(grid()) << c.name;
        c.close();
        settle();
        EXPECT_FALSE(grid()) << c.name;
        ASSERT_EQ(reports.size(), 1) << c.name;
        EXPECT_EQ(reports[0].state, ShareState::Cancel) << c.name;
        EXPECT_EQ(reports[0].platform, 0) << c.name;
        EXPECT_FALSE(reports[0].end) << c.name;
    }
    EXPECT_TRUE(kit->shares().isEmpty());
}

TEST_F(ShareSheet, ATargetClosesThePanelFirstThenSharesAndToastsTheOutcome)
{
    QList<QPair<ShareState, int>> reports;
    ShareParameters parameters;
    parameters.setCommon(QStringLiteral("文案"), sys::Value(), QUrl(kSharetestUrl), QString(),
        vendor::ShareContentType::Auto);
    ZQShareController::showShareActionSheetWithShareList(
        {SharePlatform::WeChatTimeline, SharePlatform::QQFriend}, parameters,
        [&reports](ShareState state, int platform, const sys::Value &, const sys::Value &,
            const sys::Error &, bool end) {
            EXPECT_TRUE(end);
            reports.append({state, platform});
        });
    settle();
    auto *qqCell = dynamic_cast<ZQShareItemCell *>(
        grid()->cellForItemAtIndexPath(ui::IndexPath::forItem(1, 0)));
    ASSERT_TRUE(qqCell);
    const ZQShareItemPtr qqItem = qqCell->item();
    ui::test::tap(ui::test::findByText(QStringLiteral("QQ好友")));
    // The panel is on its way out and nothing is shared until it has gone; a second tap
    // meanwhile shares nothing more.
    EXPECT_TRUE(kit->shares().isEmpty());
    qqItem->clickHandler()();
    settle();
    EXPECT_FALSE(grid());
    ASSERT_TRUE(testsupport::waitUntil([&] { return reports.size() == 2; }));
    ASSERT_EQ(kit->shares().size(), 1);
    EXPECT_EQ(kit->shares()[0].platform, SharePlatform::QQFriend);
    EXPECT_EQ(reports[0], qMakePair(ShareState::Begin, int(SharePlatform::QQFriend)));
    EXPECT_EQ(reports[1], qMakePair(ShareState::Success, int(SharePlatform::QQFriend)));

    // Through the sharing service, each outcome's toast in either form.
    struct Case {
        ShareState outcome;
        const char *message;
        int platform;
        bool landscape;
        QString toast;  // null: none
    };
    const QList<Case> cases{
        {ShareState::Success, "", SharePlatform::Copy, false, ShareHelper::kCopySuccessText},
        {ShareState::Success, "", SharePlatform::WeChatSession, true,
            ShareHelper::kShareSuccessText},
        {ShareState::Fail, "未安装该应用", SharePlatform::QQFriend, false,
            QStringLiteral("未安装该应用")},
        {ShareState::Fail, "", SharePlatform::QZone, true, ShareHelper::kShareFailureText},
        {ShareState::Cancel, "", SharePlatform::SinaWeibo, false, QString()},
    };
    for (const Case &c : cases) {
        ui::Application::shared().setStatusBarOrientation(c.landscape
                ? ui::Application::Orientation::LandscapeRight
                : ui::Application::Orientation::Portrait);
        kit->setOutcome(c.outcome, QString::fromUtf8(c.message));
        ShareHelper::shareWebViewWithDic(sys::Value(
            sys::Dictionary::create({{"title", "t"}, {"content", "c"}, {"url", kSharetestUrl}})));
        shareVia(c.platform);
        settle();
        const QStringList toasts{ShareHelper::kCopySuccessText, ShareHelper::kShareSuccessText,
            ShareHelper::kShareFailureText, QStringLiteral("未安装该应用")};
        for (const QString &toast : toasts)
            EXPECT_EQ(sharetestToasts().contains(toast), toast == c.toast)
                << int(c.outcome) << " " << c.platform << " " << toast.toStdString();
        if (c.toast == ShareHelper::kCopySuccessText) {
            EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("share_toast.png")));
        }
        ui::test::advance(3);
        settle();
    }
}

TEST_F(ShareSheet, ConnectingRegistersThePlatformsWithTheDeploymentsKeys)
{
    // The start-up's share step runs the sharing service's connector.
    AppDelegate::installStartupServices();
    ThirdLibLoadManager::application(sys::Value());
    EXPECT_EQ(kit->activePlatforms(), (QList<int>{1, 22, 23, 24, 6, 18, 19, 21}));
    // The shipped settings leave every key empty.
    EXPECT_EQ(kit->appKey(), QString());

    // The desktop kit reads each vendor's keys from the deployment's settings; without a key
    // it still shares.
    vendor::ShareKit::setShared(std::make_unique<vendor::DesktopShareKit>());
    auto &desktop = static_cast<vendor::DesktopShareKit &>(vendor::ShareKit::shared());
    ShareHelper::connectShareService();
    EXPECT_EQ(desktop.returnScheme(SharePlatform::WeChat), QString());
    sys::Pasteboard::clear();
    ShareHelper::shareWithContent(
        sys::Value("文案"), QStringLiteral("标题"), kSharetestUrl, QString(), sys::Value());
    settle();
    ui::test::tap(ui::test::findByText(QStringLiteral("复制链接")));
    settle();
    ASSERT_TRUE(testsupport::waitUntil([] { return !sys::Pasteboard::string().isEmpty(); }));
    EXPECT_EQ(sys::Pasteboard::string(), kSharetestUrl);
    EXPECT_TRUE(testsupport::waitUntil(
        [] { return sharetestToasts().contains(ShareHelper::kCopySuccessText); }));

    DeployConfig::setOverridesForTesting(sys::Dictionary::create({
        {ShareHelper::kShareAppKeySetting, "a83c5d07e1b9"},
        {ShareHelper::kWeChatAppIdSetting, "wx5b82c9e07d41a3f6"},
        {ShareHelper::kQQAppIdSetting, "1390728465"},
        {ShareHelper::kSinaWeiboAppKeySetting, "2086517349"},
    }));
    ShareHelper::connectShareService();
    EXPECT_EQ(desktop.returnScheme(SharePlatform::WeChat), QStringLiteral("wx5b82c9e07d41a3f6"));
    EXPECT_EQ(desktop.returnScheme(SharePlatform::QQ), QStringLiteral("tencent1390728465"));
    EXPECT_EQ(desktop.returnScheme(SharePlatform::SinaWeibo), QStringLiteral("wb2086517349"));

    // Before system 7 there is no SMS target.
    sys::Device::current().setSystemVersion(QStringLiteral("6.1"));
    EXPECT_EQ(ShareHelper::getShareActivePlatforms(), (QList<int>{23, 22, 1, 24, 6, 18, 21}));
}

namespace {

QByteArray sharetestPng(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(QStringLiteral("#F37B1D")));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

class InvitePicture : public ShareSheet {
protected:
    void SetUp() override
    {
        ShareSheet::SetUp();
        library = vendor::testing::installFakePhotoLibrary();
        ASSERT_TRUE(server.start());
        server.routePrefix(
            "GET", QStringLiteral("/card/"), [](const testsupport::RecordedRequest &) {
                return testsupport::Reply{
                    200, {{"Content-Type", "image/png"}}, sharetestPng(QSize(600, 782))};
            });
    }
    // Pushes the screen as the web page does, over a root screen.
    QMInviteViewController *open(const QString &imgUrl)
    {
        auto *root = new ui::ViewController();
        nav = new ui::NavigationController(root);
        window->setRootViewController(nav, nav->view());
        auto *invite = new QMInviteViewController();
        invite->setImgId(QStringLiteral("card-1"));
        invite->setImgUrl(imgUrl);
        nav->pushViewController(invite, true);
        settle();
        return invite;
    }

    testsupport::HttpTestServer server;
    vendor::testing::FakePhotoLibrary *library = nullptr;
    QPointer<ui::NavigationController> nav;
};

TEST_F(InvitePicture, AsksThePictureAtTheCardsSizeAndSharesItAsAnImage)
{
    const QString address = server.url(QStringLiteral("/card/abc.png")).toString();
    QMInviteViewController *invite = open(address);
    EXPECT_EQ(invite->requestedUrl().toString(), address + "@0e_600w_782h_1c_0i_1o_90Q_1x.png");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !invite->cardView()->image().isNull(); }));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().path,
        QStringLiteral("/card/abc.png@0e_600w_782h_1c_0i_1o_90Q_1x.png"));
    settle();
    EXPECT_FALSE(ui::ProgressHud::hudForView(invite->view()));
    EXPECT_TRUE(ui::test::findByText(QMInviteViewController::kTipText));
    EXPECT_EQ(invite->navigationItem()->title(), QMInviteViewController::kTitle);
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("invite_picture.png")));

    struct Case {
        ui::Button *button;
        int platform;
    };
    for (const Case &c : {Case{invite->wxFriendBtn(), 23}, Case{invite->wxSessionBtn(), 22},
             Case{invite->weiboBtn(), 1}, Case{invite->qqBtn(), 24}}) {
        const qsizetype before = kit->shares().size();
        ASSERT_TRUE(ui::test::tap(c.button));
        ASSERT_EQ(kit->shares().size(), before + 1);
        EXPECT_EQ(kit->shares().last().platform, c.platform);
        const sys::DictionaryPtr common = kit->shares().last().parameters.common();
        EXPECT_EQ(
            common->value(ShareParameters::kType).toInt(), int(vendor::ShareContentType::Image));
        EXPECT_TRUE(common->value(ShareParameters::kText).isNothing());
        EXPECT_TRUE(common->value(ShareParameters::kUrl).isNothing());
        auto picture = std::dynamic_pointer_cast<sys::DecodedImage>(
            common->value(ShareParameters::kImages).object());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image().size(), QSize(600, 782));
    }
    settle();
    EXPECT_TRUE(sharetestToasts().isEmpty());
    EXPECT_TRUE(analytics->eventIds().isEmpty());
}

TEST_F(InvitePicture, WithoutAnAddressTheSpinnerStopsAndTheCardStaysEmpty)
{
    QMInviteViewController *invite = open(QString());
    settle();
    EXPECT_FALSE(ui::ProgressHud::hudForView(invite->view()));
    EXPECT_TRUE(invite->cardView()->image().isNull());
    EXPECT_TRUE(invite->requestedUrl().isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
    // A share before any picture sends no image.
    ui::test::tap(invite->qqBtn());
    ASSERT_EQ(kit->shares().size(), 1);
    EXPECT_TRUE(kit->shares()[0].parameters.common()->value(ShareParameters::kImages).isNothing());
}

TEST_F(InvitePicture, LongPressSavesOrExplainsWhyNot)
{
    QMInviteViewController *invite = open(server.url(QStringLiteral("/card/abc.png")).toString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !invite->cardView()->image().isNull(); }));
    struct Case {
        int saveError;
        QString shown;
    };
    const QList<Case> cases{
        {0, QMInviteViewController::kSavedText},
        {vendor::PhotoLibrary::AccessDenied, QMInviteViewController::kAlertTitle},
        // Any other failure is put as the missing permission too.
        {vendor::PhotoLibrary::WriteFailed, QMInviteViewController::kAlertTitle},
    };
    settle();
    for (const Case &c : cases) {
        library->setSaveError(c.saveError);
        const qsizetype saved = library->savedImages().size();
        ASSERT_TRUE(ui::test::longPress(invite->cardView()));
        settle();
        ui::View *save = ui::test::findByText(QMInviteViewController::kSaveTitle);
        ASSERT_TRUE(save) << c.saveError;
        EXPECT_TRUE(ui::test::findByText(QMInviteViewController::kCancelTitle));
        ui::test::tap(save);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return ui::test::findByText(c.shown) || sharetestToasts().contains(c.shown);
        })) << c.saveError;
        EXPECT_EQ(library->savedImages().size(), saved + 1);
        EXPECT_EQ(
            bool(ui::test::findByText(QMInviteViewController::kAlertTitle)), c.saveError != 0);
        EXPECT_EQ(sharetestToasts().contains(QMInviteViewController::kSavedText), c.saveError == 0);
        if (c.saveError != 0) {
            EXPECT_TRUE(ui::test::findByText(QMInviteViewController::kAlertMessage));
            EXPECT_TRUE(
                ui::test::savePng(nullptr, testsupport::screenshotPath("invite_save_refused.png")));
            const qsizetype opened = sys::UrlOpener::shared().opened().size();
            ui::test::tap(ui::test::findByText(QMInviteViewController::kAlertSettingsTitle));
            settle();
            ASSERT_EQ(sys::UrlOpener::shared().opened().size(), opened + 1);
            EXPECT_EQ(
                sys::UrlOpener::shared().opened().last().url, vendor::SystemUrls::settingsUrl());
        }
        ui::test::advance(3);
        settle();
    }

    // Before system 8 the alert has only "知道了".
    sys::Device::current().setSystemVersion(QStringLiteral("7.1"));
    invite->showAuthorizationAlert();
    settle();
    EXPECT_TRUE(ui::test::findByText(QMInviteViewController::kAlertOkTitle));
    EXPECT_FALSE(ui::test::findByText(QMInviteViewController::kAlertSettingsTitle));
    ui::test::tap(ui::test::findByText(QMInviteViewController::kAlertOkTitle));
    settle();
}
