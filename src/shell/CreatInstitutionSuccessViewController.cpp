/*
 * Builds and lays out a scrolling page with a success mark, a list of advantages and two buttons,
 * and closes the usual ways back. Loading makes the views once, in drawing order, into the scroll
 * view; the layout pass then measures the texts and stacks everything from top to bottom, each
 * frame starting from the one above. The layout relies on the later button being made last, since
 * its presence shows that the others exist. One button pushes the certification form on the same
 * stack, the other finishes the sign-in work and switches to the main screen.
 */
#include "shell/CreatInstitutionSuccessViewController.h"

#include "account/PushHelper.h"
#include "account/ThirdLibLoadManager.h"
#include "common/UIColorUtil.h"
#include "framework/UIColorQMConstant.h"
#include "shell/ViewControllerManager.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"

#include <cmath>

namespace {

// All in points, like the other distances in the layout.
constexpr double kCreatInstitutionSide = 15;
constexpr double kCreatInstitutionButtonHeight = 44;
// Leaves room for the bullet: 15 of side margin, 4 of bullet and 8 of gap make 27, so the bullets
// line up with the buttons' left edge.
constexpr double kCreatInstitutionLabelLeft = 27;
constexpr double kCreatInstitutionLabelRight = 17;

}  // namespace

// The list is built on the first call and lives until the process ends, so the returned reference
// stays valid. The order here is the order on screen and of the tags. It must hold at least one
// text, because the layout places the certify button under the last label.
const QStringList &CreatInstitutionSuccessViewController::advantages()
{
    static const QStringList texts{
        QStringLiteral("您的机构主页可以被学生访问到"),
        QStringLiteral("您的机构可以在Orbilo平台被学生搜索到"),
        QStringLiteral("您的课程可以在您的机构主页展示，同时您的课程也可以在Orbilo平台被搜索、"
                       "访问和购买"),
        QStringLiteral("您的机构将获得Orbilo的精准生源推荐"),
    };
    return texts;
}

CreatInstitutionSuccessViewController::CreatInstitutionSuccessViewController(QObject *parent)
    : BaseViewController(parent)
{ }

CreatInstitutionSuccessViewController::~CreatInstitutionSuccessViewController() = default;

// Made on first use. The guarded pointer turns null if the scroll view is deleted, and a later
// call would then make a new, empty one without the page's contents.
ui::ScrollView *CreatInstitutionSuccessViewController::scrollView()
{
    if (!_scrollView) {
        _scrollView = new ui::ScrollView(ui::Rect(), view());
        _scrollView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    }
    return _scrollView;
}

// Sets only the look and the text; the frames come later from viewDidLayoutSubviews, which
// measures the label with this font and text, so both must be set before the layout runs.
void CreatInstitutionSuccessViewController::lable(
    ui::Label *label, double fontSize, const QString &title, const ui::Color &textColor)
{
    label->setFont(ui::Font::system(fontSize));
    label->setText(title);
    label->setTextColor(textColor);
}

void CreatInstitutionSuccessViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The stack behind is the sign-in flow: the swipe must not lead back into it.
    if (ui::NavigationController *nav = navigationController())
        if (ui::GestureRecognizer *swipe = nav->interactivePopGestureRecognizer())
            swipe->setEnabled(false);
    // Comes before setUpView, which clears the left item of the bar; in the other order an item
    // set here would stay.
    setLeftCancel();
    setUpView();
}

// Must run once per screen: it appends to the bullet and label lists, so a second run would double
// them. The left item and the back button are both removed, because hiding one does not remove the
// other.
void CreatInstitutionSuccessViewController::setUpView()
{
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setHidesBackButton(true);
    setTitle(kTitle);
    ui::ScrollView *scroll = scrollView();

    auto *icon = new ui::ImageView(ui::Image::named(QStringLiteral("ic_donesuccess")), scroll);
    icon->setBackgroundColor(ui::Color::clear());
    _icon = icon;
    _successLabel = new ui::Label(ui::Rect(), scroll);
    lable(_successLabel, 16, kSuccessText,
        UIColorUtil::colorWithHexString(QStringLiteral("#43b244")));
    _divider = new ui::View(ui::Rect(), scroll);
    _divider->setBackgroundColor(UIColorUtil::colorWithHexString(QStringLiteral("#cdcdce")));
    // Drawn after the line so that it covers the line's middle.
    _header = new ui::Label(ui::Rect(), scroll);
    lable(_header, 15, kHeader, UIColorQMConstant::zq_gray_600());
    _header->setTextAlignment(ui::TextAlignment::Center);
    _header->setBackgroundColor(UIColorQMConstant::zq_gray_100());

    // Tags follow the order of the texts: with four of them the labels get 100, 101, 102 and 103.
    int tag = kFirstAdvantageTag;
    for (const QString &text : advantages()) {
        auto *bullet = new ui::View(ui::Rect(), scroll);
        bullet->setBackgroundColor(UIColorQMConstant::zq_gray_500());
        bullet->setCornerRadius(2);
        // Bullets and labels are appended in the same turn of the loop, so the same index in both
        // lists belongs to one advantage; the layout depends on that.
        _bullets << bullet;
        auto *label = new ui::Label(ui::Rect(), scroll);
        lable(label, 14, text, UIColorQMConstant::zq_gray_500());
        // The texts may need more than one line at the label's width, so the layout takes each
        // label's height from its measured text instead of a fixed value.
        label->setNumberOfLines(0);
        label->setTag(tag++);
        _advantageLabels << label;
    }

    _certifyButton = new ui::Button(ui::Button::Type::Custom, scroll);
    _certifyButton->setTitle(kCertifyTitle);
    _certifyButton->setTitleColor(ui::Color::whiteColor());
    _certifyButton->titleLabel()->setFont(ui::Font::system(17));
    _certifyButton->setBackgroundColor(UIColorQMConstant::zq_orange_800());
    _certifyButton->setCornerRadius(3);
    _certifyButton->setClipsToBounds(true);
    _certifyButton->addTarget(
        this, [this](ui::Control *) { buttonClick1(); }, ui::Control::kTouchUpInside);

    _laterButton = new ui::Button(ui::Button::Type::Custom, scroll);
    _laterButton->setTitle(kLaterTitle);
    _laterButton->setTitleColor(UIColorQMConstant::zq_gray_500());
    _laterButton->titleLabel()->setFont(ui::Font::system(17));
    _laterButton->setBackgroundColor(ui::Color::whiteColor());
    _laterButton->setBorderWidth(1);
    _laterButton->setBorderColor(UIColorQMConstant::zq_gray_200());
    _laterButton->setCornerRadius(3);
    _laterButton->setClipsToBounds(true);
    _laterButton->addTarget(
        this, [this](ui::Control *) { buttonClick2(); }, ui::Control::kTouchUpInside);
    // Layout passes before this point returned early for lack of the later button, so the first
    // real one is run by hand now that it exists.
    viewDidLayoutSubviews();
}

// Can run at any time and any number of times: every frame is worked out anew from the current
// bounds and guides, and nothing is added.
void CreatInstitutionSuccessViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The scroll view is made first and the later button last, so these two checks also cover the
    // plain pointers set in between.
    if (!_scrollView || !_laterButton)
        return;
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    // The height between the guides is held at zero or more, in case the view is still smaller
    // than its bars.
    _scrollView->setFrame(ui::Rect(0, topLayoutGuide(), width,
        std::max(0.0, bounds.height() - topLayoutGuide() - bottomLayoutGuide())));

    _icon->setFrame(ui::Rect((width - 50) / 2, 40, 50, 50));
    const ui::Size success = _successLabel->sizeThatFits(ui::Size(width, 1000));
    // Centred by its rounded-up width: a text 175.2 wide gets 176, so on a 375-point screen it
    // starts at 99.5 and its last character is not cut.
    _successLabel->setFrame(ui::Rect((width - std::ceil(success.width())) / 2,
        _icon->frame().bottom() + 30, std::ceil(success.width()), std::ceil(success.height())));
    const double successBottom = _successLabel->frame().bottom();
    // The line starts 9 points below the header's top, so a header 18 points high has it at its
    // middle. The header's 102 points hide the centre of the 272, leaving 85 of the line visible
    // on each side.
    _divider->setFrame(ui::Rect((width - 272) / 2, successBottom + 69, 272, 1.5));
    const ui::Size header = _header->sizeThatFits(ui::Size(102, 1000));
    _header->setFrame(
        ui::Rect((width - 102) / 2, successBottom + 60, 102, std::ceil(header.height())));

    // Running top edge of the list. Each label moves it down by its own height plus 12, so a text
    // that wraps pushes the rest down.
    double top = _header->frame().bottom() + 19;
    const double labelWidth = width - kCreatInstitutionLabelLeft - kCreatInstitutionLabelRight;
    for (int i = 0; i < _advantageLabels.size(); ++i) {
        ui::Label *label = _advantageLabels.at(i);
        const ui::Size size = label->sizeThatFits(ui::Size(labelWidth, 1000));
        label->setFrame(
            ui::Rect(kCreatInstitutionLabelLeft, top, labelWidth, std::ceil(size.height())));
        // Placed at a fixed 7 points below the label's top, so the bullet stays beside the first
        // line of a wrapped text.
        _bullets.at(i)->setFrame(ui::Rect(kCreatInstitutionLabelLeft - 8 - 4, top + 7, 4, 4));
        top = label->frame().bottom() + 12;
    }
    const double buttonWidth = width - 2 * kCreatInstitutionSide;
    _certifyButton->setFrame(
        ui::Rect(kCreatInstitutionSide, _advantageLabels.last()->frame().bottom() + 24, buttonWidth,
            kCreatInstitutionButtonHeight));
    _laterButton->setFrame(ui::Rect(kCreatInstitutionSide, _certifyButton->frame().bottom() + 15,
        buttonWidth, kCreatInstitutionButtonHeight));
    // Ends 20 points below the later button, so that on a low screen both buttons can be scrolled
    // into view.
    _scrollView->setContentSize(ui::Size(width, _laterButton->frame().bottom() + 20));
}

// The stack is checked before the form is made, so without one no form is created. If no form
// comes back, the screen stays as it is and the other button still works.
void CreatInstitutionSuccessViewController::buttonClick1()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewControllerManager::ScreenArguments arguments;
    arguments.type = kCertificateType;
    ui::ViewController *form = ViewControllerManager::makeScreen(
        QStringLiteral("CertificateOrganizationViewController"), arguments);
    if (!form)
        return;
    // The form's own properties; it reads them when it loads.
    form->setProperty("type", kCertificateType);
    // The property names are plain strings that the compiler does not check against the form, so
    // they must be changed together with it.
    form->setProperty("status", kCertificateStatus);
    nav->pushViewController(form, true);
}

// The user details and the push binding are started before showMain replaces what is on screen.
// Unlike buttonClick1 this needs no navigation stack.
void CreatInstitutionSuccessViewController::buttonClick2()
{
    ThirdLibLoadManager::setCrashReporterUserInfo();
    PushHelper::defalutHelper()->registerAndBind();
    ViewControllerManager::defaultManager()->showMain();
}

// Left empty on purpose of the override: the base version is not called, so a back action that
// arrives here leaves the screen in place.
void CreatInstitutionSuccessViewController::onBack(QObject *sender)
{
    Q_UNUSED(sender);
}
