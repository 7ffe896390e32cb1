// Every screen of the registry reached in the running app the way a person reaches it: from a
// tab through rows, tiles, buttons and segments, from a link or an opened notification, and,
// for the screens the app gives no entry, from the debug test panel's row. A screen registered
// without any of these fails the walk.
#include "flows/FlowFixture.h"

#include "chat/ZQChatBaseCell.h"
#include "framework/CouponOkView.h"
#include "framework/ZQClassRegistry.h"
#include "home/HomeViewController.h"
#include "institution/CreateOrganizationViewController.h"
#include "leads/GrabStudentCell.h"
#include "leads/GrabStudentHelpView.h"
#include "leads/StudentResViewController.h"
#include "shell/RegisterViewController.h"
#include "shell/SelectLocationCoordinateViewController.h"
#include "shell/TestPanelViewController.h"
#include "shell/ViewControllerManager.h"
#include "sys/Json.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>
#include <QSet>
#include <QUrl>

#include <mutex>

namespace flows {
namespace {

// The number a new institution registers with.
const QString kNewInstitutionMobile = QStringLiteral("13912340777");

// One way in: steps from the signed-in app, then the screen that must be on top.
//   "tab:<title>"   taps that tab
//   "link:<url>"    the system opens the app with the link
//   "push:<json>"   the person opens a notification with that payload
//   "right"         taps the top screen's right bar button (an icon without text)
//   "panel:<title>" opens the debug test panel and taps the row of that title
//   "type:<text>"   types into the field that has the focus (a password box)
//   "field:<placeholder>=<text>" types the text into the field showing that placeholder
//   "wait:<class>"  waits for that screen on top before the next step
//   "overlay:<class>" taps the guide of that class a screen lays over the tabs until it is gone
//   "view:<class>"  taps the first view of that class on show (a row without a text of its own)
//   "avatar"        taps the sender's avatar of the first message of a chat
//   "grab" / "grabmenu" taps a grab-list row's grab button / its "..." menu
//   "grabhelp"      closes the grab page's beginner help with its close button
//   "captcha" / "smscode" types the platform's last captcha text / verification code into
//                   the field that asks for it
//   "regsure"       taps the registration screen's button once it is enabled
//   "mappin"        taps the map picker's confirmation over its pin
//   "category"      chooses the institution form's first main category once the list is in
//   "couponsend"    taps the send icon of the new coupon's pop-up
//   "grabbedtab"    taps the grab page's second segment (已抢生源, with its count)
//   anything else   waits for that text and taps it
struct Entry {
    // Most entries hand their screen no record: two fields, without a warning for the third.
    Entry(QString screen, QStringList steps, QString shows = QString())
        : screen(std::move(screen)), steps(std::move(steps)), shows(std::move(shows))
    { }
    QString screen;
    QStringList steps;
    // A text the screen must then show, where the entry hands it a record.
    QString shows;
};

class EntryWalk : public FlowApp {
protected:
    // The labels and buttons on show, to tell what a failed step saw instead.
    static QString shownTexts()
    {
        QStringList texts;
        for (ui::View *view : ui::test::allViews()) {
            bool shown = view->bounds().width() > 0.5;
            for (const ui::View *v = view; v && shown; v = v->superview())
                shown = !v->isHidden() && v->alpha() > 0.01;
            if (!shown)
                continue;
            if (auto *label = qobject_cast<ui::Label *>(view); label && !label->text().isEmpty())
                texts << label->text();
        }
        texts.removeDuplicates();
        return texts.join(QLatin1Char('|')).left(1500);
    }

    void noteReached()
    {
        ui::ViewController *top = topScreen();
        if (!top)
            return;
        QList<ui::ViewController *> screens{top};
        while (!screens.isEmpty()) {
            ui::ViewController *screen = screens.takeFirst();
            reached.insert(QString::fromLatin1(screen->metaObject()->className()));
            screens << screen->childViewControllers();
        }
        for (ui::View *view : ui::test::allViews()) {
            if (ui::ViewController *owner = view->owningController(); owner && entryShown(view))
                reached.insert(QString::fromLatin1(owner->metaObject()->className()));
        }
    }

    bool step(const QString &step)
    {
        if (step.startsWith(QLatin1String("tab:")))
            return selectTab(step.mid(4));
        if (step.startsWith(QLatin1String("link:"))) {
            const QUrl url(step.mid(5));
            ui::Application::shared().deliverWhileOpening(
                [url] { ui::Application::shared().openUrl(url); });
            return true;
        }
        if (step.startsWith(QLatin1String("push:"))) {
            const sys::Value payload = sys::Json::parse(step.mid(5).toUtf8());
            ui::Application::shared().deliverWhileOpening(
                [payload] { ui::Application::shared().receiveRemoteNotification(payload); });
            return true;
        }
        if (step == QLatin1String("right")) {
            ui::BarButtonItem *item = nullptr;
            // Some screens put their button up once their data is in.
            waitFor([&] {
                ui::ViewController *top = topScreen();
                item = top ? top->navigationItem()->rightBarButtonItem() : nullptr;
                return item && (!item->customView() || item->customView()->window());
            });
            if (!item)
                return false;
            // The bar draws the item's own button where it has one.
            if (item->customView())
                return waitFor([item] { return ui::test::tap(item->customView()); });
            item->trigger();
            return true;
        }
        if (step.startsWith(QLatin1String("panel:"))) {
            ui::NavigationController *nav = navigation();
            if (!nav)
                return false;
            // As `--test-panel` opens it in a debug build: on the stack in front.
            auto *panel = new TestPanelViewController;
            nav->pushViewController(panel, false);
            if (!waitForScreen(QStringLiteral("TestPanelViewController")))
                return false;
            // The rows run below the window's edge: a person scrolls to the row first.
            const QList<ViewControllerManager::TestPanelScreen> rows
                = ViewControllerManager::testPanelScreens();
            for (int row = 0; row < rows.size(); ++row) {
                if (rows.at(row).title == step.mid(6))
                    panel->tableView()->scrollToRowAtIndexPath(
                        ui::IndexPath{1, row}, ui::TableView::ScrollPosition::Middle, false);
            }
            return waitForText(step.mid(6)) && waitFor([&] { return tapText(step.mid(6)); });
        }
        if (step.startsWith(QLatin1String("type:"))) {
            ui::test::activate();
            ui::test::typeText(step.mid(5));
            ui::test::settle();
            return true;
        }
        if (step.startsWith(QLatin1String("field:"))) {
            const QString placeholder = step.mid(6).section(QLatin1Char('='), 0, 0);
            ui::TextField *field = nullptr;
            waitFor([&] {
                for (int i = 0; (field = ui::test::findByClass<ui::TextField>(nullptr, i)); ++i) {
                    if (field->placeholder() == placeholder && entryShown(field))
                        return true;
                }
                return false;
            });
            return field && typeInto(field, step.section(QLatin1Char('='), 1));
        }
        if (step.startsWith(QLatin1String("wait:")))
            return waitForScreen(step.mid(5));
        if (step.startsWith(QLatin1String("overlay:")))
            return tapOverlay(step.mid(8).toLatin1());
        if (step.startsWith(QLatin1String("view:"))) {
            const QByteArray name = step.mid(5).toLatin1();
            return waitFor([&] {
                for (ui::View *view : ui::test::allViews()) {
                    if (view->metaObject()->className() == name && entryShown(view))
                        return ui::test::tap(view);
                }
                return false;
            });
        }
        if (step == QLatin1String("avatar")) {
            return waitFor([] {
                auto *cell = ui::test::findByClass<ZQChatBaseCell>();
                return cell && entryShown(cell->headImageView())
                    && ui::test::tap(cell->headImageView());
            });
        }
        if (step == QLatin1String("grabhelp")) {
            return waitFor([] {
                auto *help = ui::test::findByClass<GrabStudentHelpView>();
                return help && entryShown(help->closeButton())
                    && ui::test::tap(help->closeButton());
            });
        }
        if (step == QLatin1String("captcha") || step == QLatin1String("smscode")) {
            const bool captcha = step == QLatin1String("captcha");
            QString text;
            waitFor([&] {
                const std::lock_guard<std::mutex> lock(announced.mutex);
                text = captcha ? announced.captcha : lastCode(kNewInstitutionMobile);
                return !text.isEmpty();
            });
            return !text.isEmpty()
                && this->step(QStringLiteral("field:%1=%2")
                                  .arg(captcha ? QStringLiteral("请输入上方验证码")
                                               : QStringLiteral("请输入验证码"),
                                      text));
        }
        if (step == QLatin1String("regsure")) {
            return waitFor([this] {
                auto *form = topScreenAs<RegisterViewController>();
                return form && form->sureButton()->isEnabled() && ui::test::tap(form->sureButton());
            });
        }
        if (step == QLatin1String("category")) {
            // The picker's list comes from the platform: 完成 before it is in chooses nothing.
            QPointer<CreateOrganizationViewController> form
                = topScreenAs<CreateOrganizationViewController>();
            if (!form || !waitFor([form] { return form && form->typeArray(); }))
                return false;
            // A tap on 完成 while the picker still slides in can miss: the person tries again.
            for (int attempt = 0; attempt < 3 && form && !form->typeSelectDic(); ++attempt) {
                if (!this->step(QStringLiteral("主营类目")))
                    return false;
                ui::test::advance(0.5);
                this->step(QStringLiteral("完成"));
                waitFor([form] { return !form || form->typeSelectDic(); }, 5000);
            }
            return form && form->typeSelectDic();
        }
        if (step == QLatin1String("mappin")) {
            return waitFor([this] {
                auto *map = topScreenAs<SelectLocationCoordinateViewController>();
                return map && entryShown(map->ensureBtn()) && ui::test::tap(map->ensureBtn());
            });
        }
        if (step == QLatin1String("couponsend")) {
            return waitFor([] {
                auto *done = ui::test::findByClass<CouponOkView>();
                return done && entryShown(done->sendButton()) && ui::test::tap(done->sendButton());
            });
        }
        if (step == QLatin1String("grabbedtab")) {
            auto *grab = topScreenAs<StudentResViewController>();
            ui::View *segments = grab ? grab->segmentedControl() : nullptr;
            return segments && waitFor([segments] {
                const ui::Rect b = segments->bounds();
                return entryShown(segments)
                    && ui::test::tap(segments, ui::Point(b.width() * 0.75, b.height() / 2));
            });
        }
        if (step == QLatin1String("grab") || step == QLatin1String("grabmenu")) {
            const bool menu = step == QLatin1String("grabmenu");
            return waitFor([menu] {
                for (int i = 0; auto *cell = ui::test::findByClass<GrabStudentCell>(nullptr, i);
                     ++i) {
                    ui::Button *button = menu ? cell->menuBtn() : cell->okBtn();
                    if (entryShown(button) && button->isEnabled())
                        return ui::test::tap(button);
                }
                return false;
            });
        }
        // A tap that lands on a toast or a view on its way out reaches nothing: tapped again.
        return waitForText(step) && waitFor([&] { return tapText(step); });
    }

    // Drawn: it and its ancestors shown and not transparent, with an area.
    static bool entryShown(const ui::View *view)
    {
        for (const ui::View *v = view; v; v = v->superview()) {
            if (v->isHidden() || v->alpha() <= 0.01)
                return false;
        }
        return view && view->bounds().width() > 0.5 && view->bounds().height() > 0.5;
    }

    // A guide laid over the whole app (the recommended students' three steps) fades in once
    // its screen has its data and goes after a few taps; a person taps until it is gone.
    bool tapOverlay(const QByteArray &className)
    {
        const auto guide = [&]() -> ui::View * {
            for (ui::View *view : ui::test::allViews()) {
                if (view->metaObject()->className() == className && entryShown(view))
                    return view;
            }
            return nullptr;
        };
        if (!waitFor([&] { return guide() != nullptr; }))
            return false;
        for (int tap = 0; tap < 8; ++tap) {
            ui::View *overlay = guide();
            if (!overlay)
                return true;
            // Its dim background takes the taps; the middle shows the step's words.
            ui::test::tap(overlay, ui::Point(20, overlay->bounds().height() - 20));
            ui::test::settle();
        }
        return guide() == nullptr;
    }

    // The screen on top, or a screen it embeds (the 生源 list in the conversations), is `name`.
    bool showsScreen(const QString &name) const
    {
        ui::ViewController *top = topScreen();
        QList<ui::ViewController *> screens;
        if (top)
            screens << top;
        while (!screens.isEmpty()) {
            ui::ViewController *screen = screens.takeFirst();
            if (QString::fromLatin1(screen->metaObject()->className()) == name
                && screen->isViewLoaded() && screen->view()->window()
                && !screen->view()->isHidden())
                return true;
            screens << screen->childViewControllers();
        }
        // A screen shown in a sheet over its opener (the category picker).
        for (ui::View *view : ui::test::allViews()) {
            ui::ViewController *owner = view->owningController();
            if (owner && QString::fromLatin1(owner->metaObject()->className()) == name
                && entryShown(view))
                return true;
        }
        return false;
    }

    // Back to the tab's first screen, as the back buttons take a person there.
    void backToTab()
    {
        closeAlerts();
        ui::NavigationController *nav = navigation();
        if (!nav)
            return;
        if (ui::ViewController *presented = nav->presentedViewController()) {
            presented->dismissViewController(false);
            ui::test::settle();
        }
        nav->popToRootViewController(false);
        ui::test::settle();
    }

    void walk(const QList<Entry> &entries)
    {
        for (const Entry &entry : entries) {
            SCOPED_TRACE(entry.screen.toStdString());
            bool walked = true;
            for (const QString &s : entry.steps) {
                noteReached();
                if (!step(s)) {
                    ADD_FAILURE() << qPrintable(entry.screen) << ": step \"" << qPrintable(s)
                                  << "\" failed on " << qPrintable(topScreenName())
                                  << "; shown: " << qPrintable(shownTexts());
                    walked = false;
                    break;
                }
            }
            if (walked) {
                const bool onTop = waitFor([&] { return showsScreen(entry.screen); });
                EXPECT_TRUE(onTop)
                    << qPrintable(entry.screen) << " not on top after "
                    << qPrintable(entry.steps.join(QStringLiteral(" → "))) << "; top is "
                    << qPrintable(topScreenName()) << "; shown: " << qPrintable(shownTexts());
                if (onTop && !entry.shows.isEmpty()) {
                    EXPECT_TRUE(waitForText(entry.shows))
                        << qPrintable(entry.screen) << " does not show \""
                        << qPrintable(entry.shows) << "\"; shown: " << qPrintable(shownTexts());
                }
                if (onTop) {
                    waitForRequestsIdle();
                    noteReached();
                    EXPECT_TRUE(screenshot(QStringLiteral("entry_%1").arg(entry.screen)));
                }
            }
            backToTab();
        }
    }

    // What the platform "shows" (it logs it): the captcha picture's text.
    struct Announced {
        std::mutex mutex;
        QString captcha;
    } announced;
    QSet<QString> reached;
};

TEST_F(EntryWalk, TheOwnerReachesEveryScreenThroughItsEntry)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    const QString home = QStringLiteral("tab:首页");
    const QString manage = QStringLiteral("机构管理");
    const QString base = QStringLiteral("基础信息设置");
    walk({
        {QStringLiteral("HomeViewController"), {home}},
        {QStringLiteral("HomePageManagerViewController"), {home, manage}},
        {QStringLiteral("ZQBaseInfoViewController"), {home, manage, base}},
        {QStringLiteral("ZQBaseUpdateNameViewController"), {home, manage, base, "机构名称"}},
        {QStringLiteral("ZQBaseUpdateIntroductionViewController"),
            {home, manage, base, "一句话简介"}},
        {QStringLiteral("ZQPhotoListViewController"),
            {home, manage, base, "机构相册", "wait:ZQPhotoListViewController", "我知道了"}},
        {QStringLiteral("SpeechToStudentViewController"), {home, manage, base, "机构语音"}},
        {QStringLiteral("CertificateOrganizationViewController"), {home, manage, "机构认证"}},
        {QStringLiteral("AllTeacherViewController"), {home, manage, "老师管理"}},
        {QStringLiteral("ZQsetServicPheoneViewController"), {home, manage, "机构客服电话"}},
        {QStringLiteral("EditTelphoneViewController"), {"tab:我", "设置", "机构电话"}},
        {QStringLiteral("ZQupdateMessageSetViewController"), {home, manage, "消息设置"}},
        {QStringLiteral("ZQFastReplyViewController"), {home, manage, "消息设置", "快捷回复"}},
        {QStringLiteral("ZQAutoReplyViewController"),
            {home, manage, "消息设置", "wait:ZQupdateMessageSetViewController",
                "view:ZQsetServicPhoneCell"}},
        {QStringLiteral("ZQSMSServiceViewController"), {home, manage, "短信中心"}},
        {QStringLiteral("CertificationInstitutionViewController"),
            {"link:nuvoorg://open?a=org_certificate&a_type=1"}},
        {QStringLiteral("VisitorListViewController"), {home, "访客"}},
        {QStringLiteral("ZQSaveQRCodeViewController"), {home, manage, "机构二维码"}},
        {QStringLiteral("WebPageViewController"), {home, manage, "预览机构"}},
        {QStringLiteral("CourseTableViewController"), {home, "课程管理"}},
        {QStringLiteral("ClassCourseViewController"), {home, "课程管理", "班课"}},
        {QStringLiteral("CourseRecommendViewController"), {home, "课程管理", "推荐"}},
        {QStringLiteral("CourseCategoryViewController"), {home, "课程管理", "分类"}},
        {QStringLiteral("CoursesByCategoryViewController"), {home, "课程管理", "分类", "少儿"}},
        {QStringLiteral("AddCourseViewController"),
            {home, "课程管理", "分类", "少儿", "wait:CoursesByCategoryViewController", "添加课程",
                "添加班课"}},
        {QStringLiteral("SelCourseViewController"),
            {home, "课程管理", "推荐", "添加推荐课程", "班课"}},
        {QStringLiteral("SelCategoryViewController"),
            {home, "课程管理", "班课", "wait:ClassCourseViewController", "更多", "分类至"}},
        {QStringLiteral("AddCategoryViewController"), {home, "课程管理", "分类", "新建分类"}},
        {QStringLiteral("EditCategoryViewController"), {home, "课程管理", "分类", "编辑分类"}},
        {QStringLiteral("EditCategoryNameViewController"),
            {home, "课程管理", "分类", "编辑分类", "wait:EditCategoryViewController", "少儿"}},
        {QStringLiteral("OrderViewController"), {home, "订单管理"}},
        {QStringLiteral("SignUpAndChargeVC"), {home, "报名收款"}},
        {QStringLiteral("FacePayViewController"), {home, "报名收款", "一对一课程报名"}},
        {QStringLiteral("SignUpRecordViewController"), {home, "报名收款", "报名记录"}},
        {QStringLiteral("SignUpSuccessViewController"), {home, "报名收款", "报名记录", "韩明哲"}},
        {QStringLiteral("SignUpNoteViewController"),
            {home, "报名收款", "报名记录", "韩明哲", "wait:SignUpSuccessViewController",
                "相关票据"}},
        {QStringLiteral("ChargeViewController"), {home, "报名收款", "报名记录", "立即收款"}},
        {QStringLiteral("SignUpViewController"), {home, "报名收款", "报名记录", "立即报名"}},
        {QStringLiteral("ZQDataSummaryViewController"), {home, "数据统计"}},
        {QStringLiteral("WalletManageViewController"), {home, "资金管理", "type:135790"}},
        {QStringLiteral("WalletQueryViewController"),
            {home, "资金管理", "type:135790", "wait:WalletManageViewController", "查看资金明细"}},
        {QStringLiteral("MessageListViewController"), {"tab:客户管理"}},
        {QStringLiteral("ZQStudentSourceListViewController"), {"tab:客户管理", "生源"}},
        {QStringLiteral("ContactListViewController"), {"tab:客户管理", "right"}},
        {QStringLiteral("DiscoverViewController"), {"tab:发现"}},
        {QStringLiteral("QMBusinessOrderViewController"),
            {"tab:发现", "推荐生源", "wait:QMBusinessOrderViewController",
                "overlay:QMBusinessOrderDescribeView"}},
        {QStringLiteral("StudentResViewController"),
            {"tab:发现", "抢生源", "wait:StudentResViewController", "grabhelp"}},
        {QStringLiteral("SendVoiceOrMessageViewController"),
            {"tab:发现", "抢生源", "wait:StudentResViewController", "grab", "知道了"}},
        {QStringLiteral("ComplainViewController"),
            {"tab:发现", "抢生源", "wait:StudentResViewController", "grabbedtab", "grabmenu",
                "吐槽"}},
        {QStringLiteral("PurchaseViewController"), {"tab:发现", "消课时"}},
        {QStringLiteral("MeProfileViewController"), {"tab:我"}},
        {QStringLiteral("ScheduleViewController"), {"tab:我", "我的课表"}},
        {QStringLiteral("ClassDetailViewController"), {"tab:我", "我的课表", "英语提高班"}},
        {QStringLiteral("ZQSaveQRCodeViewController"), {"tab:我", "二维码"}},
        {QStringLiteral("ZQMyAccountManagerViewController"), {"tab:我", "我的客户经理"}},
        {QStringLiteral("ZQFeedBackViewController"), {"tab:我", "问题与建议"}},
        {QStringLiteral("SettingViewController"), {"tab:我", "设置"}},
        {QStringLiteral("ContactsBlackListViewController"), {"tab:我", "设置", "黑名单"}},
        // Links and notifications last, the chats among them.
        {QStringLiteral("AdminChatViewController"), {"link:nuvoorg://open?a=org_system_msg"}},
        {QStringLiteral("SingleChatViewController"),
            {"link:nuvoorg://open?a=org_msg_detail&c_id=200001&c_role=2"}},
        {QStringLiteral("ContactsSettingsViewController"),
            {"link:nuvoorg://open?a=org_msg_detail&c_id=200001&c_role=2",
                "wait:SingleChatViewController", "right"}},
        {QStringLiteral("GroupChatViewController"),
            {"push:{\"f\":\"b\",\"s\":\"nuvoorg://open?a=org_msg_detail&group_id=300001\"}"}},
        {QStringLiteral("GroupDetailViewController"),
            {"push:{\"f\":\"b\",\"s\":\"nuvoorg://open?a=org_msg_detail&group_id=300001\"}",
                "wait:GroupChatViewController", "right"}},
        {QStringLiteral("GroupMemberListViewController"),
            {"push:{\"f\":\"b\",\"s\":\"nuvoorg://open?a=org_msg_detail&group_id=300001\"}",
                "wait:GroupChatViewController", "right", "wait:GroupDetailViewController",
                "view:IMGroupMembersCell"}},
        {QStringLiteral("KefuSettingsViewController"),
            {"link:nuvoorg://open?a=org_msg_detail&c_id=100000110&c_role=7",
                "wait:SingleChatViewController", "avatar"}},
        {QStringLiteral("ZQOrderDetailViewController"),
            {"link:nuvoorg://open?a=org_msg_detail&c_id=200001&c_role=2",
                "wait:SingleChatViewController", "查看订单详情"},
            QStringLiteral("学生姓名：严子墨")},
        {QStringLiteral("GroupAnnouncementViewController"),
            {"push:{\"f\":\"b\",\"s\":\"nuvoorg://open?a=org_msg_detail&group_id=300001\"}",
                "wait:GroupChatViewController", "right", "wait:GroupDetailViewController",
                "群公告"}},
        {QStringLiteral("BaseCommentListViewController"), {"link:nuvoorg://open?a=comment_list"}},
        {QStringLiteral("ZQStudentSourceDetailViewController"),
            {"link:nuvoorg://open?a=org_student_source&source_key=1"}},
    });

    // The screens the app gives no entry: the debug test panel's rows.
    QList<Entry> panelRows;
    for (const ViewControllerManager::TestPanelScreen &row :
        ViewControllerManager::testPanelScreens())
        panelRows.append({row.className, {"panel:" + row.title}});
    walk(panelRows);

    // The coupon recipient pickers follow a new coupon of the native list.
    const QStringList coupon{"panel:优惠券", "wait:CouponTableViewController", "+ 新的优惠券",
        "wait:CreateMultiCouponViewController", "field:填写金额=50", "field:填写数量=10",
        "生成优惠券", "couponsend"};
    walk({
        {QStringLiteral("SelContactViewController"), coupon},
        {QStringLiteral("SelGroupViewController"),
            coupon + QStringList{"wait:SelContactViewController", "群聊"}},
    });

    // Signed out, the login screen's own links.
    ASSERT_TRUE(signOut()) << qPrintable(topScreenName());
    walk({
        {QStringLiteral("LoginViewController"), {}},
        {QStringLiteral("RegisterViewController"), {"注册"}},
        {QStringLiteral("ForgetpasswordViewController"), {"忘记密码？"}},
    });

    // A new institution: registration with the platform's captcha and code, the success
    // screen's way on to the institution form, and the form's end.
    platform.setCaptchaListener([this](const QString &, const QString &text) {
        const std::lock_guard<std::mutex> lock(announced.mutex);
        announced.captcha = text;
    });
    walk({
        {QStringLiteral("CreatInstitutionSuccessViewController"),
            {"注册", "wait:RegisterViewController",
                QStringLiteral("field:请输入手机号=") + kNewInstitutionMobile, "获取验证码",
                "captcha", "确定", "smscode", "regsure", "wait:RegisterTwoStepViewController",
                "field:请输入密码=abc12345", "确认", "wait:RegisterSuccessViewController",
                "30秒创建机构", "wait:CreateOrganizationViewController",
                "field:请输入1-10字内的名称=新星艺术", "category", "机构地址",
                "wait:SelectLocationCoordinateViewController", "忽略", "北京市东城区东长安街",
                "天安门广场", "wait:SelectLocationCoordinateViewController", "mappin",
                "wait:CreateOrganizationViewController", "立即创建"}},
    });
    EXPECT_TRUE(platform.store().accountByMobile(kNewInstitutionMobile))
        << "the platform holds no account of the registration";

    QStringList missing;
    for (const QString &name : ZQClassRegistry::screenNames()) {
        if (!reached.contains(name))
            missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << "registered screens no entry of the walk reached:\n  "
                                   << qPrintable(missing.join(QStringLiteral("\n  ")));
}

TEST_F(EntryWalk, TheEmployeeReachesWhatItsRightsAllowAndNoMore)
{
    // 张伟 holds the rights 1 to 5 and 23: no 机构管理 (6), 资金管理 (28), 我的课表 (13), and no
    // 优惠券 or 短信中心 (9) among the services.
    ASSERT_TRUE(signIn(demoEmployee())) << qPrintable(topScreenName());
    const QString home = QStringLiteral("tab:首页");
    walk({
        {QStringLiteral("CourseTableViewController"), {home, "课程管理"}},
        {QStringLiteral("OrderViewController"), {home, "订单管理"}},
        {QStringLiteral("SignUpAndChargeVC"), {home, "报名收款"}},
        {QStringLiteral("ZQDataSummaryViewController"), {home, "数据统计"}},
        {QStringLiteral("MessageListViewController"), {"tab:客户管理"}},
        {QStringLiteral("SettingViewController"), {"tab:我", "设置"}},
    });
    const QString denied = HomeViewController::kNoPermission;
    for (const QString &tile : {QStringLiteral("机构管理"), QStringLiteral("资金管理")}) {
        SCOPED_TRACE(tile.toStdString());
        ASSERT_TRUE(selectTab(QStringLiteral("首页")));
        ASSERT_TRUE(step(tile));
        EXPECT_TRUE(waitFor([this] {
            return hudText().contains(HomeViewController::kNoPermission);
        })) << qPrintable(hudText());
        EXPECT_EQ(topScreenName(), QStringLiteral("HomeViewController"));
    }
    ASSERT_TRUE(selectTab(QStringLiteral("我")));
    ASSERT_TRUE(step(QStringLiteral("我的课表")));
    EXPECT_TRUE(waitForText(denied));
    EXPECT_EQ(topScreenName(), QStringLiteral("MeProfileViewController"));
    backToTab();

    ASSERT_TRUE(selectTab(QStringLiteral("发现")));
    ASSERT_TRUE(waitForText(QStringLiteral("推荐生源")));
    EXPECT_FALSE(ui::test::findByText(QStringLiteral("优惠券")));
    EXPECT_FALSE(ui::test::findByText(QStringLiteral("短信中心")));
    EXPECT_TRUE(screenshot(QStringLiteral("entry_employee_discover")));
}

}  // namespace
}  // namespace flows
