/*
 * Builds the contact card for an institution's account manager and, when the style is 1, lays a
 * dimmed cover with a notice over it. Loading the view starts the server request and creates the
 * controls without final frames; the layout pass then places them from top to bottom. The server's
 * answer fills in the texts and the photo and asks for another layout pass, because the
 * introduction's length moves the buttons below it. The buttons either dial a number or push a web
 * page whose address is the configured site plus a fixed path.
 */
#include "shell/ZQMyAccountManagerViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/DeployConfig.h"
#include "api/NSDictionaryJsonObject.h"
#include "common/UIColorUtil.h"
#include "framework/CallAction.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "kit/UIImageViewAliyun.h"
#include "shell/MeProfileViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QRegularExpression>

namespace {

// Each gap is counted from the bottom of the element above. The avatar ends at 40 + 88 = 128, the
// name starts at 139, the role line at 169 and the introduction at 200; from there on, positions
// depend on the height of the introduction.
constexpr double kAccountManagerAvatarTop = 40;
constexpr double kAccountManagerAvatarSize = 88;
constexpr double kAccountManagerNameGap = 11;
constexpr double kAccountManagerNameHeight = 22;
constexpr double kAccountManagerLevelGap = 8;
constexpr double kAccountManagerLevelHeight = 16;
constexpr double kAccountManagerInfoGap = 15;
constexpr double kAccountManagerInfoInset = 20;
constexpr double kAccountManagerButtonGap = 45;
constexpr double kAccountManagerButtonWidth = 180;
constexpr double kAccountManagerButtonHeight = 36;
constexpr double kAccountManagerButtonSpacing = 15;
// The notice has a fixed height and sits at the bottom of the cover. Its tip and buttons are
// placed relative to the notice's own top edge.
constexpr double kAccountManagerNoticeHeight = 126;
constexpr double kAccountManagerTipLeft = 10;
constexpr double kAccountManagerTipTop = 13;
constexpr double kAccountManagerNoticeButtonGap = 17;
constexpr double kAccountManagerNoticeSide = 40;

}  // namespace

QString ZQMyAccountManagerViewController::siteBaseUrl()
{
    // A host with an optional port, nothing else: the setting cannot carry a path or a scheme.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    const QString configured = DeployConfig::string(QString::fromLatin1(kSiteHostKey)).trimmed();
    // A missing setting is an empty string, which the pattern rejects because it needs at least
    // one host character. A slash is rejected as well, and a port may have one to five digits.
    if (!host.match(configured).hasMatch())
        return QString("");
    return QStringLiteral("https://") + configured;
}

QString ZQMyAccountManagerViewController::groupedServiceNumber(const QString &digits)
{
    const QChar hyphen(0xFF0D);
    // Numbers of another length are shown unchanged, as the grouping fits ten characters:
    // "0123456789" is split into 0123, 456 and 789.
    if (digits.size() != 10)
        return digits;
    return digits.left(4) + hyphen + digits.mid(4, 3) + hyphen + digits.mid(7);
}

ZQMyAccountManagerViewController::ZQMyAccountManagerViewController(QObject *parent)
    : BaseViewController(parent)
{ }

void ZQMyAccountManagerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The answer writes to labels that are created further down, so it has to arrive after this
    // method has finished.
    requestServer();

    _avatarImgView = new ui::ImageView(ui::Image());
    // Half the side length makes the square a circle, and the clipping below is what cuts the
    // photo to that shape.
    _avatarImgView->setCornerRadius(kAccountManagerAvatarSize / 2);
    _avatarImgView->setClipsToBounds(true);
    _avatarImgView->setContentMode(ui::View::ContentMode::AspectFill);
    _avatarImgView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    view()->addSubview(_avatarImgView);

    _nameLabel = new ui::Label(ui::Rect(), view());
    _nameLabel->setFont(ui::Font::system(20));
    _nameLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _nameLabel->setTextAlignment(ui::TextAlignment::Center);

    _levelLabel = new ui::Label(ui::Rect(), view());
    _levelLabel->setFont(ui::Font::system(14));
    _levelLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _levelLabel->setTextAlignment(ui::TextAlignment::Center);
    _levelLabel->setText(kLevelText);

    _infoLabel = new ui::Label(ui::Rect(), view());
    _infoLabel->setFont(ui::Font::system(14));
    _infoLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _infoLabel->setNumberOfLines(0);

    _contactBtn = new ui::Button(ui::Button::Type::Custom, view());
    _contactBtn->setTitle(kContactTitle);
    _contactBtn->setTitleColor(ui::Color::whiteColor());
    _contactBtn->titleLabel()->setFont(ui::Font::system(15));
    // The same fill serves the normal and the highlighted state, so the orange does not change
    // while the button is held down.
    const ui::Image orange = UIImageutils::imageWithColor(UIColorQMConstant::zq_orange_600());
    _contactBtn->setBackgroundImage(orange, ui::Control::kNormal);
    _contactBtn->setBackgroundImage(orange, ui::Control::kHighlighted);
    _contactBtn->setCornerRadius(2);
    _contactBtn->setClipsToBounds(true);
    _contactBtn->addTarget(
        this, [this](ui::Control *) { contactBtnPressed(); }, ui::Control::kTouchUpInside);
    _commentBtn = makeOutlinedButton(kCommentTitle, ui::Color::whiteColor(), view());
    _commentBtn->addTarget(
        this, [this](ui::Control *) { commentBtnPressed(); }, ui::Control::kTouchUpInside);
    _shareBtn = makeOutlinedButton(kShareTitle, ui::Color::whiteColor(), view());
    _shareBtn->addTarget(
        this, [this](ui::Control *) { shareBtnPressed(); }, ui::Control::kTouchUpInside);

    // The card is prepared for either style. The notice comes second so that its cover is added
    // above controls that already exist.
    layoutVipConstraints();
    if (_style == 1)
        layoutNormalConstraints();
}

// The caller attaches the action. `background` should match the surface behind the button, so that
// just the orange outline and title stand out: white on the card, the notice colour on the notice.
ui::Button *ZQMyAccountManagerViewController::makeOutlinedButton(
    const QString &title, const ui::Color &background, ui::View *parent)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setTitle(title);
    button->setTitleColor(UIColorQMConstant::zq_orange_600());
    button->titleLabel()->setFont(ui::Font::system(15));
    const ui::Image fill = UIImageutils::imageWithColor(background);
    button->setBackgroundImage(fill, ui::Control::kNormal);
    button->setBackgroundImage(fill, ui::Control::kHighlighted);
    button->setBorderWidth(1);
    button->setBorderColor(UIColorQMConstant::zq_orange_600());
    button->setCornerRadius(2);
    button->setClipsToBounds(true);
    return button;
}

void ZQMyAccountManagerViewController::requestServer()
{
    // The screen stays until its answer is applied, as a popped screen still takes it.
    QPointer<ZQMyAccountManagerViewController> self(this);
    // The fallback name and introduction are applied when an answer lacks those fields. A failed
    // request changes nothing on the card.
    APIInstitutionWrapper::getMyAccountManagerInfosuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            // Kept for the call button, which does nothing while this is empty.
            self->_mobile = NSDictionaryJsonObject::stringValueForKey(
                data, QStringLiteral("adviserMobile"), QString(""));
            self->_nameLabel->setText(NSDictionaryJsonObject::stringValueForKey(
                data, QStringLiteral("adviser"), kDefaultAdviser));
            self->_infoLabel->setText(NSDictionaryJsonObject::stringValueForKey(
                data, QStringLiteral("introduction"), kDefaultIntroduction));
            const QString avatar = NSDictionaryJsonObject::stringValueForKey(
                data, QStringLiteral("adviserAvatar"), QString(""));
            // Without a photo address the grey circle set up at load time remains.
            if (!avatar.isEmpty())
                UIImageViewAliyun::zqck_setImageWithURL(
                    self->_avatarImgView, QUrl(avatar), ui::Image());
            self->view()->setNeedsLayout();
        },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void ZQMyAccountManagerViewController::layoutVipConstraints()
{
    view()->setNeedsLayout();
}

// Creates new views at each call, so it should run once per screen; a second call would put
// another cover on top and leave the first one outside the layout pass. Frames are left to
// viewDidLayoutSubviews.
void ZQMyAccountManagerViewController::layoutNormalConstraints()
{
    _maskBgView = new ui::View(view()->bounds(), view());
    _maskBgView->setBackgroundColor(ui::Color::rgb(60, 60, 62).withAlpha(0.5));
    _maskView = new ui::View(ui::Rect(), _maskBgView);
    _maskView->setBackgroundColor(UIColorUtil::colorWithHexString(kNoticeColor));
    _tipLabel = new ui::Label(ui::Rect(), _maskView);
    _tipLabel->setFont(ui::Font::system(13));
    _tipLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _tipLabel->setNumberOfLines(0);
    // The number is grouped for reading here, while callService dials the same number ungrouped.
    _tipLabel->setText(kTipFirstLine + QLatin1Char('\n') + kTipCallPrefix
        + groupedServiceNumber(MeProfileViewController::customerServiceNumber()) + kTipCallSuffix);
    const ui::Color panel = UIColorUtil::colorWithHexString(kNoticeColor);
    _serviceBtn = makeOutlinedButton(kServiceTitle, panel, _maskView);
    _serviceBtn->addTarget(
        this, [this](ui::Control *) { callService(); }, ui::Control::kTouchUpInside);
    _vipBtn = makeOutlinedButton(kVipTitle, panel, _maskView);
    _vipBtn->addTarget(
        this, [this](ui::Control *) { vipCenter(); }, ui::Control::kTouchUpInside);
    view()->setNeedsLayout();
}

void ZQMyAccountManagerViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // A layout pass can come before viewDidLoad has created the controls. The avatar stands for
    // the whole card in this check, since one method creates them all.
    if (!_avatarImgView)
        return;
    const double width = view()->bounds().width();
    _avatarImgView->setFrame(ui::Rect((width - kAccountManagerAvatarSize) / 2,
        kAccountManagerAvatarTop, kAccountManagerAvatarSize, kAccountManagerAvatarSize));
    double y = _avatarImgView->frame().bottom() + kAccountManagerNameGap;
    _nameLabel->setFrame(ui::Rect(0, y, width, kAccountManagerNameHeight));
    y += kAccountManagerNameHeight + kAccountManagerLevelGap;
    _levelLabel->setFrame(ui::Rect(0, y, width, kAccountManagerLevelHeight));
    y += kAccountManagerLevelHeight + kAccountManagerInfoGap;
    const double infoWidth = width - 2 * kAccountManagerInfoInset;
    // The introduction may wrap over several lines, so its height is measured at the available
    // width and pushes the buttons down. With a height of 34 the buttons start at 200 + 34 + 45 =
    // 279, then 330 and 381, a step of 36 + 15.
    const double infoHeight = _infoLabel->sizeThatFits(ui::Size(infoWidth, 0)).height();
    _infoLabel->setFrame(ui::Rect(kAccountManagerInfoInset, y, infoWidth, infoHeight));
    y += infoHeight + kAccountManagerButtonGap;
    const double left = (width - kAccountManagerButtonWidth) / 2;
    for (ui::Button *button : {_contactBtn.data(), _commentBtn.data(), _shareBtn.data()}) {
        button->setFrame(
            ui::Rect(left, y, kAccountManagerButtonWidth, kAccountManagerButtonHeight));
        y += kAccountManagerButtonHeight + kAccountManagerButtonSpacing;
    }
    // The member card has no cover, so its layout ends here.
    if (!_maskBgView)
        return;
    // Repeated in each pass to keep the cover above the card's controls.
    view()->bringSubviewToFront(_maskBgView);
    _maskBgView->setFrame(view()->bounds());
    // Children are placed in the cover's own coordinates, hence its bounds and not its frame.
    const ui::Rect dim = _maskBgView->bounds();
    _maskView->setFrame(ui::Rect(
        0, dim.height() - kAccountManagerNoticeHeight, dim.width(), kAccountManagerNoticeHeight));
    const double tipWidth = dim.width() - kAccountManagerTipLeft;
    const double tipHeight = _tipLabel->sizeThatFits(ui::Size(tipWidth, 0)).height();
    _tipLabel->setFrame(
        ui::Rect(kAccountManagerTipLeft, kAccountManagerTipTop, tipWidth, tipHeight));
    const double buttonTop = kAccountManagerTipTop + tipHeight + kAccountManagerNoticeButtonGap;
    // Two equal buttons share what the side margins and the space between them leave. At a width
    // of 375 that is (375 - 80 - 15) / 2 = 140, so they start at 40 and 195 and the second ends at
    // 335, again 40 from the edge.
    const double buttonWidth
        = (dim.width() - 2 * kAccountManagerNoticeSide - kAccountManagerButtonSpacing) / 2;
    _serviceBtn->setFrame(
        ui::Rect(kAccountManagerNoticeSide, buttonTop, buttonWidth, kAccountManagerButtonHeight));
    _vipBtn->setFrame(
        ui::Rect(kAccountManagerNoticeSide + buttonWidth + kAccountManagerButtonSpacing, buttonTop,
            buttonWidth, kAccountManagerButtonHeight));
}

void ZQMyAccountManagerViewController::pushWebPage(const QString &title, const QString &path)
{
    ui::ViewController *page = MeProfileViewController::makeWebPage(title, siteBaseUrl() + path);
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(page, true);
    else
        page->deleteLater();
}

void ZQMyAccountManagerViewController::contactBtnPressed()
{
    // The number is empty until the server's answer arrives, and stays so if the answer has none.
    if (!_mobile.isEmpty())
        CallAction::call(_mobile);
}

void ZQMyAccountManagerViewController::commentBtnPressed()
{
    pushWebPage(kCommentPageTitle, kEvaluatePath);
}

void ZQMyAccountManagerViewController::shareBtnPressed()
{
    pushWebPage(kShareTitle, kRecommendPath);
}

void ZQMyAccountManagerViewController::callService()
{
    CallAction::call(MeProfileViewController::customerServiceNumber());
}

void ZQMyAccountManagerViewController::vipCenter()
{
    // The page is created with an empty title, unlike the other two web pages.
    pushWebPage(QString(), kVipCenterPath);
}
