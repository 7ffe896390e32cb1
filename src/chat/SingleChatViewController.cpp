#include "chat/SingleChatViewController.h"

#include "chat/MyChatViewController.h"
#include "framework/UIColorQMConstant.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Text.h"

namespace {

// Not stored: the bar comes back at the next start of the application.
bool g_singleChatNoticeBarClosed = false;

}  // namespace

SingleChatViewController::SingleChatViewController(
    qint64 contactId, qint64 contactRole, QObject *parent)
    : ChatBaseViewController(contactId, contactRole, parent)
{ }

bool SingleChatViewController::isNoticeBarClosed()
{
    return g_singleChatNoticeBarClosed;
}

void SingleChatViewController::resetNoticeBarForTesting()
{
    g_singleChatNoticeBarClosed = false;
}

bool SingleChatViewController::startsWithoutBar() const
{
    // The customer service's chat shows the bar at every opening.
    return g_singleChatNoticeBarClosed && _contact->getContactType() != kCustomerServiceRole;
}

void SingleChatViewController::viewDidLoad()
{
    ChatBaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    view()->addSubview(backNoticeRemoveBar());
    backNoticeRemoveBar()->setHidden(startsWithoutBar());
    createChatViewController();
    updateContent();
    imManager()->addUserInfoChangedDelegate(this);
    setBackArrow();
}

void SingleChatViewController::createChatViewController()
{
    const ui::Size screen = ui::Screen::size();
    if (backNoticeRemoveBar()->isHidden()) {
        embedChatViewController(ui::Rect(0, 0, screen.width(), screen.height() - kBarsHeight));
    } else {
        embedChatViewController(ui::Rect(
            0, kNoticeBarHeight, screen.width(), screen.height() - kBarsHeight - kNoticeBarHeight));
    }
}

void SingleChatViewController::updateContent()
{
    setTitle(_contact->getContactName());
    if (_contact->getContactType() != kCustomerServiceRole) {
        setRightButton([this](QObject *) { showSettings(); }, QStringLiteral("ic_about"));
    }
}

void SingleChatViewController::viewWillAppear(bool animated)
{
    ChatBaseViewController::viewWillAppear(animated);
    // The IM layer hands out copies and announces no remark change: one made meanwhile (in the
    // contact settings opened from here) reaches this chat's user, and its title, only when the
    // user is read again.
    _contact->replaceUserIfPeer(
        imManager()->getUser(_contact->getContactId(), _contact->getContactType()));
    setTitleWithOnlineStatus(_contact->getContactOnlineStatus());
    // The stored state shows until the server answers; a failed request changes nothing.
    imManager()->getUserOnlineStatus(
        _contact->getContactId(), _contact->getContactType(),
        [this](qint64 status) { setTitleWithOnlineStatus(status); }, this);
}

QString SingleChatViewController::titleName(const QString &name)
{
    return name.size() < kNameLimit ? name : name.left(kNameLimit - 2) + QStringLiteral("...");
}

void SingleChatViewController::setTitleWithOnlineStatus(qint64 status)
{
    _onlineStatus = status;
    const QString state = status != 0 ? kOnlineText : kOfflineText;
    const QString name = titleName(_contact->getContactName());
    ui::AttributedString title;
    ui::TextAttributes nameAttributes;
    nameAttributes.font = ui::Font::system(15);
    ui::TextAttributes stateAttributes;
    stateAttributes.font = ui::Font::system(10);
    title.append(name + QLatin1Char('\n'), nameAttributes);
    title.append(state, stateAttributes);
    // The title label fits its text within its current size: a one-line plain title before
    // would keep the second line out.
    if (auto *label = qobject_cast<ui::Label *>(navigationItem()->titleView()))
        label->setFrame(ui::Rect());
    setLabelAttrTitle(title);
}

ui::View *SingleChatViewController::backNoticeRemoveBar()
{
    if (_backNoticeRemoveBar)
        return _backNoticeRemoveBar;
    const double width = ui::Screen::size().width();
    auto *bar = new ui::View(ui::Rect(0, 0, view()->width(), kNoticeBarHeight));
    bar->setBackgroundColor(UIColorQMConstant::zq_red_100());
    auto *label = new ui::Label(ui::Rect(10, 0, width - 40, kNoticeBarHeight), bar);
    label->setTextColor(ui::Color::hex(QStringLiteral("#3c3d3e")));
    label->setFont(ui::Font::system(12));
    label->setNumberOfLines(2);
    label->setText(kNoticeText);
    auto *close = new ui::Button(ui::Button::Type::Custom, bar);
    close->setFrame(ui::Rect(width - 40, (kNoticeBarHeight - 40) / 2, 40, 40));
    close->setImage(ui::Image::named(QStringLiteral("ic_closetipbar")));
    close->setObjectName(QStringLiteral("closeNoticeBar"));
    close->addTarget(
        this, [this](ui::Control *) { removeNoticeContacClick(); }, ui::Control::kTouchUpInside);
    _backNoticeRemoveBar = bar;
    return bar;
}

void SingleChatViewController::removeNoticeContacClick()
{
    g_singleChatNoticeBarClosed = true;
    backNoticeRemoveBar()->setHidden(true);
    if (_chatViewController) {
        const ui::Size screen = ui::Screen::size();
        _chatViewController->view()->setFrame(
            ui::Rect(0, 0, screen.width(), screen.height() - kBarsHeight));
    }
}

void SingleChatViewController::showSettings()
{
    view()->endEditing(true);
    ViewControllerManager::defaultManager()->showContactSettings(_contact, navigationController());
}

void SingleChatViewController::didUserInfoChanged(const std::shared_ptr<User> &user)
{
    // The peer takes the fresh copy; the title follows, with the online state last known.
    if (!_contact->replaceUserIfPeer(user))
        return;
    setTitle(_contact->getContactName());
    setTitleWithOnlineStatus(_onlineStatus);
}
