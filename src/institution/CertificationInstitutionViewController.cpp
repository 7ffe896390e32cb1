/*
 * Builds the certification page in one of two variants and handles the ways out of it. viewDidLoad
 * runs setUpView once, and that method takes the variant from isSubmitted(), so the type has to be
 * set before the view loads. The layout goes from top to bottom, each frame computed from the
 * bottom of the one above, which makes the order of the blocks matter. Taps lead to
 * lookContentBtnClick or buttonClick1, which push further screens, or to doneClick, which trims
 * the navigation stack, pops this page and makes sure the tab bar is showing.
 */
#include "institution/CertificationInstitutionViewController.h"

#include "account/PushHelper.h"
#include "account/ThirdLibLoadManager.h"
#include "api/Common.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "common/UIColorUtil.h"
#include "framework/UIColorQMConstant.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQTabBarController.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include <algorithm>

namespace {

const QString kCertDividerColor = QStringLiteral("#cdcdce");
const QString kCertStatusColor = QStringLiteral("#43b244");

QString certShortName()
{
    // Without a signed-in account the person is looked up under id 0. Missing data or a missing
    // name gives an empty text, so callers need no null check.
    const ZQUserAccount *account = Common::shareInstance()->mainAccount();
    ZQPerson person(account ? account->personId() : 0);
    const sys::DictionaryPtr data = person.data();
    return data ? data->value("short_name").toString(QStringLiteral("")) : QStringLiteral("");
}

// A label of its text's height, centred across `width` and no wider than it.
void placeCentred(ui::Label *label, double top, double width)
{
    // The text is measured at the full width, with 1000 as the height limit. On a width of 375, a
    // text 120 wide lands at x = 127.5.
    const ui::Size fit = label->sizeThatFits(ui::Size(width, 1000));
    // The cap keeps x from going negative when the measured text is wider than the page.
    const double w = std::min(fit.width(), width);
    label->setFrame(ui::Rect((width - w) / 2, top, w, fit.height()));
}

}  // namespace

CertificationInstitutionViewController::CertificationInstitutionViewController(QObject *parent)
    : BaseViewController(parent)
{ }

void CertificationInstitutionViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    if (ui::NavigationController *nav = navigationController()) {
        // The recogniser belongs to the navigation controller, not to this page, and it is
        // switched off in both variants.
        if (ui::GestureRecognizer *swipe = nav->interactivePopGestureRecognizer())
            swipe->setEnabled(false);
    }
    setUpView();
}

// Creates the view on first use and returns the same one afterwards, so setUpView can ask for it
// without caring whether it exists.
ui::ScrollView *CertificationInstitutionViewController::scrollView()
{
    if (!_scrollView) {
        _scrollView = new ui::ScrollView(view()->bounds(), view());
        // Only the scroll view follows a resize. Its children get fixed frames from the width that
        // setUpView reads once.
        _scrollView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        _scrollView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    }
    return _scrollView;
}

QStringList CertificationInstitutionViewController::tipsForType(qint64 type)
{
    if (type == 0)
        return {
            QStringLiteral("完善机构基本信息，吸引更多生源"), QStringLiteral("开设课程，在线招生")};
    return {QStringLiteral("资料越完善，机构搜索排名相对越高"),
        QStringLiteral("评价数量越多，评价分数越高，搜索排名相对越高，越容易吸引到新生源")};
}

// Leaves the frame alone. Call it before measuring, because the size of a label depends on the
// font and text set here.
void CertificationInstitutionViewController::lable(
    ui::Label *label, double size, const QString &title, const ui::Color &color)
{
    label->setFont(ui::Font::system(size));
    label->setText(title);
    label->setTextColor(color);
}

void CertificationInstitutionViewController::setUpView()
{
    const bool submitted = isSubmitted();
    if (submitted) {
        // The left item runs cancleAction, which has an empty body, and no back arrow is set in
        // this branch. Leaving through the bar therefore goes through doneClick on the right.
        setLeftString([this](QObject *) { cancleAction(); }, QStringLiteral(""));
        setRightString([this](QObject *sender) { doneClick(sender); }, kDoneTitle);
    } else {
        setBackArrow();
    }
    ui::ScrollView *content = scrollView();
    const double width = view()->bounds().width();

    auto *picture = new ui::ImageView(ui::Image::named(kDoneImageName), content);
    // The picture ends at 40 + 50 = 90, so the status line below starts at 120.
    picture->setFrame(ui::Rect((width - 50) / 2, 40, 50, 50));

    auto *status = new ui::Label(ui::Rect(), content);
    lable(status, 16, submitted ? kSubmittedStatus : kCertifiedStatus,
        UIColorUtil::colorWithHexString(kCertStatusColor));
    placeCentred(status, picture->frame().bottom() + 30, width);

    auto *detail = new ui::Label(ui::Rect(), content);
    // The certified text has the institution's short name filled in. The text must be in place
    // before placeCentred measures it.
    lable(detail, 14,
        submitted ? kSubmittedDetail : sys::format(kCertifiedDetailFormat, certShortName()),
        UIColorQMConstant::zq_gray_500());
    placeCentred(detail, status->frame().bottom() + 15, width);

    auto *link = new ui::Button(ui::Button::Type::Custom, content);
    link->titleLabel()->setFont(ui::Font::system(12));
    link->setTitleColor(UIColorQMConstant::zq_gray_600());
    const double linkHeight = ui::Font::system(12).lineHeight();
    // While submitted, the link has no title and takes no taps, but it still gets a frame.
    // Everything below hangs on linkBottom, so both variants share the same layout code from there
    // on.
    if (submitted) {
        link->setFrame(ui::Rect((width - 100) / 2, detail->frame().bottom() + 13, 100, linkHeight));
        link->setUserInteractionEnabled(false);
    } else {
        link->setTitle(kLookContentTitle);
        // Measured after the font and title are set, so the tappable area is as wide as the words.
        const ui::Size fit = link->titleLabel()->sizeThatFits(ui::Size(width, 100));
        link->setFrame(ui::Rect(
            (width - fit.width()) / 2, detail->frame().bottom() + 13, fit.width(), linkHeight));
        link->addTarget(
            this, [this](ui::Control *) { lookContentBtnClick(); }, ui::Control::kTouchUpInside);
    }
    const double linkBottom = link->frame().bottom();

    // The heading interrupts this line. It is added later, has the page's background colour and
    // starts 8 above the line, so it covers the middle. On a width of 375 the line runs from 51.5
    // to 323.5 and the heading from 136.5 to 238.5, which leaves 85 of line on either side.
    auto *divider = new ui::View(ui::Rect((width - 272) / 2, linkBottom + 92, 272, 1.5), content);
    divider->setBackgroundColor(UIColorUtil::colorWithHexString(kCertDividerColor));
    auto *heading = new ui::Label(ui::Rect(), content);
    lable(heading, 15, submitted ? kSubmittedHeading : kCertifiedHeading,
        UIColorQMConstant::zq_gray_600());
    heading->setTextAlignment(ui::TextAlignment::Center);
    heading->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    heading->setFrame(
        ui::Rect((width - 102) / 2, linkBottom + 84, 102, heading->font().lineHeight()));

    // Holds the top of the next tip inside the loop and the bottom of the last one after it, where
    // the button takes it up.
    double below = heading->frame().bottom() + 19;
    const QStringList tips = tipsForType(_type);
    for (int i = 0; i < tips.size(); ++i) {
        auto *tip = new ui::Label(ui::Rect(), content);
        lable(tip, 14, tips.at(i), UIColorQMConstant::zq_gray_500());
        tip->setNumberOfLines(0);
        // Tags run upwards from kTipTagBase, so the second tip finds the first under 100. For the
        // first tip the lookup of 99 is discarded by the `i > 0` test, and the start under the
        // heading stands.
        tip->setTag(kTipTagBase + i);
        const double tipWidth = width - 27 - 9;
        // Each tip sits under the one tagged before it.
        if (ui::View *above = content->viewWithTag(kTipTagBase + i - 1); above && i > 0)
            below = above->frame().bottom() + 12;
        // The height comes from the same width the frame uses, so a wrapped tip gets room for all
        // its lines, up to the limit of 1000.
        const ui::Size fit = tip->sizeThatFits(ui::Size(tipWidth, 1000));
        tip->setFrame(ui::Rect(27, below, tipWidth, fit.height()));
        // The dot spans x = 15 to 19, which leaves a gap of 8 before the text at 27. It sits 7
        // below the top of the tip, so it stays beside the first line however far the text wraps.
        auto *dot = new ui::View(ui::Rect(27 - 8 - 4, below + 7, 4, 4), content);
        dot->setBackgroundColor(UIColorQMConstant::zq_gray_500());
        dot->setCornerRadius(2);
        below = tip->frame().bottom();
    }

    auto *button = new ui::Button(ui::Button::Type::Custom, content);
    button->titleLabel()->setFont(ui::Font::system(17));
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitle(submitted ? kSubmittedButton : kCertifiedButton);
    button->setBackgroundColor(UIColorQMConstant::zq_orange_800());
    button->setCornerRadius(3);
    button->setFrame(ui::Rect(15, below + 24, width - 30, 44));
    button->addTarget(
        this, [this](ui::Control *) { buttonClick1(); }, ui::Control::kTouchUpInside);
    // Comes last because the scrollable height depends on where the button ended up, which varies
    // with the wrapped tips.
    content->setContentSize(ui::Size(width, button->frame().bottom() + 20));
}

void CertificationInstitutionViewController::lookContentBtnClick()
{
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(ViewControllerManager::makeScreen(kFormClassName), true);
}

void CertificationInstitutionViewController::buttonClick1()
{
    // Checked first so that no screen is created when there is no stack to push it on.
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    if (isSubmitted()) {
        nav->pushViewController(ViewControllerManager::makeScreen(kBaseInfoClassName), true);
        return;
    }
    auto *web = new WebPageViewController;
    web->setUrlPath(
        sys::format(kCollegeFormat, ZQDeployEnv::sharedInstance()->hostMobileStation()));
    nav->pushViewController(web, true);
}

void CertificationInstitutionViewController::doneClick(QObject *sender)
{
    // Has to run before the pop. Otherwise the pop would uncover the form or an earlier copy of
    // this page, if one lies directly beneath.
    updateNavArray();
    // The pop below goes through the base: this page's own back does nothing while submitted.
    BaseViewController::onBack(sender);
    showMain();
    // Asked for only after showMain(), since the tab bar may have come into being in that call.
    if (ZQTabBarController *tabs = ViewControllerManager::defaultManager()->tabBarController())
        tabs->setSelectedIndex(0);
}

// Takes the form and other copies of this page out of the stack. A stack of home, form and this
// page becomes home and this page.
void CertificationInstitutionViewController::updateNavArray()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    QList<ui::ViewController *> kept;
    QList<ui::ViewController *> removed;
    for (ui::ViewController *screen : nav->viewControllers()) {
        const QString name = ViewControllerManager::screenClassName(screen);
        // This page itself stays even though its class name matches, because doneClick still has
        // to pop it.
        const bool certification = name == kFormClassName || (screen != this && name == kClassName);
        (certification ? removed : kept) << screen;
    }
    if (removed.isEmpty())
        return;
    // The stack lets go of the screens before they are deleted, and deleteLater puts the deletion
    // off until control is back in the event loop.
    nav->setViewControllers(kept, false);
    for (ui::ViewController *screen : removed)
        screen->deleteLater();
}

void CertificationInstitutionViewController::showMain()
{
    ViewControllerManager *manager = ViewControllerManager::defaultManager();
    ui::Window *window = manager->mainWindow();
    // A missing window counts as no root. The `root &&` test matters then: a null root would
    // otherwise equal a null tab bar, and the start-up steps below would be skipped.
    const QObject *root = window ? window->rootViewController() : nullptr;
    if (root && root == manager->tabBarController())
        return;
    // Reached from the registration road: the tab bar does not exist yet.
    ThirdLibLoadManager::setCrashReporterUserInfo();
    PushHelper::defalutHelper()->registerAndBind();
    manager->showMain();
}

// Ignores the request while submitted, which is why doneClick calls the base version by name.
void CertificationInstitutionViewController::onBack(QObject *sender)
{
    if (!isSubmitted())
        BaseViewController::onBack(sender);
}
