/*
 * Lists the coupon batches above a fixed button bar and routes a tap either to the coupon's page
 * or, when a contact is set, into that contact's chat. Sending takes two steps:
 * sendChatViewCouponUrl checks the request, stores it in members and shows a sheet, and
 * sendCardMessageToContacts sends what was stored once the sheet confirms. The creation form uses
 * the same path through its pointer back to this list. An empty list opens that form by itself,
 * once per screen.
 */
#include "wallet/CouponTableViewController.h"

#include "wallet/CouponCell.h"
#include "wallet/CouponList.h"
#include "wallet/CreateMultiCouponViewController.h"
#include "wallet/CreateSingleCouponViewController.h"

#include "chat/core/CardSimpleItem.h"
#include "chat/core/ZQChatInfo.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SendCouponView.h"
#include "framework/UINavigationControllerPop.h"
#include "framework/ZQClassRegistry.h"
#include "kit/ZQBGButton.h"
#include "shell/WebPageViewController.h"

#include "api/Common.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/ZQUserAccount.h"
#include "sys/Logger.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kCouponListBarColor = ui::Color::rgb(247, 247, 250);
const ui::Color kCouponListButtonColor = ui::Color::rgb(252, 126, 35);

// One sender shared by all instances, created on first use. While it is empty, cards go through
// ZQSendMessageHelper.
CouponTableViewController::CardSender &couponListCardSender()
{
    static CouponTableViewController::CardSender sender;
    return sender;
}

}  // namespace

void CouponTableViewController::setCardSender(CardSender sender)
{
    couponListCardSender() = std::move(sender);
}

CouponTableViewController::CouponTableViewController(QObject *parent)
    : ZQListDataViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
    // The list and row classes are looked up by name, so both names must be registered before the
    // list is used. If either is unknown, both are registered; later screens skip this.
    if (!ZQClassRegistry::hasListData(CouponList::kClassName)
        || !ZQClassRegistry::hasCell(CouponCell::kNibName))
        registerClasses();
}

void CouponTableViewController::registerClasses()
{
    ZQClassRegistry::registerListData(CouponList::kClassName, [] { return new CouponList(); });
    ZQClassRegistry::registerCell<CouponCell>(CouponCell::kNibName);
}

QString CouponTableViewController::listDataClassName() const
{
    return CouponList::kClassName;
}

void CouponTableViewController::setShowCouponType(qint64 type)
{
    // Kept in the member as well, because the list data may not exist yet when the opener calls
    // this; viewDidLoad passes the value on again.
    _showCouponType = type;
    if (auto *list = qobject_cast<CouponList *>(listData()))
        list->setType(type);
}

void CouponTableViewController::viewDidLoad()
{
    // The filter reaches the list data even when the opener set none.
    setShowCouponType(_showCouponType);
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    ui::TableView *table = tableView();
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The last row can scroll above the button bar.
    table->setTableFooterView(new ui::View(ui::Rect(0, 0, table->width(), kBarHeight)));
    // The bar is built only once, even if this method runs again.
    if (!_buttonBar) {
        _buttonBar = new ui::View(ui::Rect(), view());
        _buttonBar->setBackgroundColor(kCouponListBarColor);
        _createCouponBtn = ZQBGButton::buttonWithBGColor(kCouponListButtonColor);
        _buttonBar->addSubview(_createCouponBtn);
        _createCouponBtn->setTitle(kCreateTitle);
        _createCouponBtn->setTitleColor(ui::Color::whiteColor());
        _createCouponBtn->titleLabel()->setFont(ui::Font::system(15));
        _createCouponBtn->addTarget(
            this, [this](ui::Control *sender) { onCreateCouponAction(sender); },
            ui::Control::kTouchUpInside);
    }
    // Places the bar just built, since a layout pass before this point returned early without one.
    viewDidLayoutSubviews();
}

void CouponTableViewController::viewDidLayoutSubviews()
{
    ZQListDataViewController::viewDidLayoutSubviews();
    // Layout can run before viewDidLoad has made the bar and its button.
    if (!_buttonBar)
        return;
    const ui::Rect bounds = view()->bounds();
    _buttonBar->setFrame(ui::Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight));
    // The button keeps 15 below it, so its top is 72 - 15 - 45 = 12 within the bar.
    _createCouponBtn->setFrame(ui::Rect(kButtonMargin, kBarHeight - kButtonMargin - kButtonHeight,
        bounds.width() - 2 * kButtonMargin, kButtonHeight));
}

void CouponTableViewController::finishLoading()
{
    // The flag stops a loop: returning from the form to a list that is still empty must not push
    // the form again.
    if (listData()->status() == ZQListData::kStatusEmpty && !_isBackFromAutoCreateCoupon)
        onCreateCouponAction(nullptr);
}

ui::TableViewCell::SelectionStyle CouponTableViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::Gray;
}

void CouponTableViewController::onCreateCouponAction(QObject *sender)
{
    // A null sender marks the automatic call. The flag is set before the navigation check, so the
    // automatic opening is used up even when there is no controller to push on. A tap on the
    // button leaves it unchanged.
    if (!sender)
        _isBackFromAutoCreateCoupon = true;
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // In a single chat the form makes one coupon rather than a batch; both are handled through the
    // batch form's type.
    CreateMultiCouponViewController *form = _isSingleChat ? new CreateSingleCouponViewController()
                                                          : new CreateMultiCouponViewController();
    // Only a form opened for a chat needs the way back, because it sends its new coupon through
    // this list's sendChatViewCouponUrl. Without a contact the form opens a picker itself.
    if (_dicContactInfo)
        form->setParentCouponTableViewController(this);
    form->setDicContactInfo(_dicContactInfo);
    nav->pushViewController(form, true);
}

void CouponTableViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    // With no coupons loaded, a tap has nothing to open or send.
    if (listData()->status() == ZQListData::kStatusEmpty || getRowNumber() == 0)
        return;
    const sys::Value coupon = getItem(ip.row);
    if (coupon.isNil())
        return;
    // A missing link becomes an empty text, which sendChatViewCouponUrl refuses with a message.
    const QString url = NSDictionaryJsonObject::stringValueForKey(coupon, kUrlKey, QString(""));
    if (_dicContactInfo) {
        sendChatViewCouponUrl(
            url, NSDictionaryJsonObject::integerValueForKey(coupon, kValueKey, 0), _dicContactInfo);
        return;
    }
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *page = new WebPageViewController();
    page->setTitle(kTitle);
    page->setEnableShare(false);
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

void CouponTableViewController::sendChatViewCouponUrl(
    const QString &url, qint64 value, const std::shared_ptr<ZQContactInfoProtocol> &contact)
{
    // Handing coupons out is the chat permission's, whichever screen sends them.
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (!account || !account->isAuthorized(kSendPermission)) {
        ProgressHUDSimple::showWindowErrorThenHide(kNoPermissionText);
        return;
    }
    if (url.isEmpty() || !contact) {
        ProgressHUDSimple::showWindowErrorThenHide(kNoLinkText);
        return;
    }
    // The sheet answers later, so the request waits in these members until
    // sendCardMessageToContacts reads them. A newer request replaces it.
    _couponUrl = url;
    _moneyValue = value;
    _contact = contact;
    auto *sheet = new SendCouponView();
    sheet->setParValue(value);
    sheet->setStrContacts(contact->getContactName());
    // The sheet may outlast this screen; the weak pointer then turns null and nothing is sent.
    QPointer<CouponTableViewController> weak(this);
    sheet->showWithCallback([weak](qint64 action) {
        if (action == SendCouponView::kActionSend && weak)
            weak->sendCardMessageToContacts();
        return true;
    });
}

void CouponTableViewController::sendCardMessageToContacts()
{
    // Can be called without a stored request, and then does nothing.
    if (!_contact || _couponUrl.isEmpty())
        return;
    CardSimpleItem card;
    card.url = _couponUrl;
    card.money = _moneyValue;
    const std::shared_ptr<ZQChatInfo> chatInfo = ZQChatInfo::initWithContact(_contact);
    QString error;
    bool sent = false;
    // Both branches fill sent and error, so the handling below is the same for an installed sender
    // and for the helper.
    if (couponListCardSender()) {
        sent = couponListCardSender()(card, chatInfo, &error);
    } else {
        const ZQSendMessageHelper::Result result
            = ZQSendMessageHelper::sendCardMessage(card, chatInfo);
        sent = result.isSent();
        error = result.error.message;
    }
    if (!sent) {
        // Nothing reached the chat (signed out of the IM service): say so instead of leaving.
        ProgressHUDSimple::showWindowErrorThenHide(error);
        return;
    }
    // Reached only after a successful send. Popping to the chat also removes a creation form lying
    // above this list.
    UINavigationControllerPop::popToFirstViewControllerOfClasses(
        navigationController(), kChatScreenClasses, true);
}
