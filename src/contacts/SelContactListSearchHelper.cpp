/*
 * Fills the table of search results and carries a coupon from the chosen contacts to their chats.
 * Rows come from the current search list, and a tap hands the entry to the selected callback. The
 * static functions hold no state: showSendSheet puts up the confirmation, whose send action runs
 * sendCoupon, which checks the link, sends one card per contact and goes back to popTarget. The
 * derived helper changes just the section header, to a thin blank one.
 */
#include "contacts/SelContactListSearchHelper.h"

#include "framework/ProgressHUDSimple.h"

#include "contacts/ContactListSearchHelper.h"

#include "api/ZQContactInfoProtocol.h"
#include "chat/core/CardSimpleItem.h"
#include "chat/core/ZQChatInfo.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "framework/ContactsCell.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SendCouponView.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewControllerHUD.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"
#include "sys/Logger.h"

#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>

namespace {

// Compared with Qt meta-object class names, base classes included, so renaming one of these
// screens means changing its string here too.
constexpr const char *kPopTargets[] = {"WebPageViewController", "CouponTableViewController"};

}  // namespace

SelContactListHelper::SelContactListHelper(ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(tableView, parent)
{ }

int SelContactListHelper::numberOfRowsInSection(ui::TableView *, int)
{
    return int(searchList().size());
}

ui::TableViewCell *SelContactListHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // A row past the end of the list, or an entry that is no contact, gets a plain default cell
    // below instead of failing.
    const auto contact = ip.row < searchList().size()
        ? ContactListHelper::contactOf(searchList().at(ip.row))
        : nullptr;
    if (!contact) {
        ui::TableViewCell *cell
            = table->dequeueReusableCellWithIdentifier(QStringLiteral("default"));
        return cell
            ? cell
            : new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("default"));
    }
    auto *cell
        = qobject_cast<ContactsCell *>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new ContactsCell(kCellIdentifier);
    UIImageViewAliyun::setAliyunImageWithURL(cell->photoImageView(), contact->getContactAvatar(),
        ui::Image::named(ContactListHelper::kAvatarPlaceholder),
        ui::Size(ContactsCell::kPhotoSide, ContactsCell::kPhotoSide));
    cell->nameLbl()->setText(contact->getContactName());
    return cell;
}

double SelContactListHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return 45;
}

ui::View *SelContactListHelper::viewForHeaderInSection(ui::TableView *, int)
{
    return _searchHeaderView;
}

void SelContactListHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row >= searchList().size())
        return;
    // The callback is copied first, so it stays alive even if the call replaces the helper's own.
    if (const SelectedCallback callback = selectedCallback())
        callback(searchList().at(ip.row));
}

qint64 SelContactListHelper::remainingCount(qint64 totalCount, qint64 recvCount)
{
    // A batch of 10 with 3 received leaves 7; one of 3 with 5 received gives 0, not -2.
    return std::max<qint64>(0, totalCount - recvCount);
}

QString SelContactListHelper::recipientsText(const QStringList &names)
{
    // One name stands alone and two give "A、B等2人". Six names show the first four and then "等6人":
    // the count is of all names, not of those left out.
    QString text = names.mid(0, kShownNames).join(kNameSeparator);
    if (names.size() > 1)
        text += sys::format(kMoreFormat, qint64(names.size()));
    return text;
}

qint64 SelContactListHelper::faceValue(qint64 money, const sys::DictionaryPtr &couponInfo)
{
    // Zero counts as not set, so the coupon's own value is used; without coupon info the result is
    // 0.
    if (money != 0)
        return money;
    return couponInfo ? sys::Value(couponInfo)[QStringLiteral("value")].toInt() : 0;
}

bool SelContactListHelper::isSendableUrl(const QString &url)
{
    // Strict parsing makes a malformed link an invalid QUrl instead of letting Qt repair it, so
    // the host check sees what was really passed.
    return WebPageViewController::isBridgeUrl(QUrl(url, QUrl::StrictMode));
}

ui::ViewController *SelContactListHelper::popTarget(ui::NavigationController *nav)
{
    if (!nav)
        return nullptr;
    // The screens are the outer loop, so the place in the stack decides and the order of the names
    // does not.
    for (ui::ViewController *screen : nav->viewControllers()) {
        for (const char *name : kPopTargets) {
            if (screen && screen->inherits(name))
                return screen;
        }
    }
    return nullptr;
}

ui::TableView *SelContactListHelper::makePickerTable(SearchBaseViewController *screen,
    ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate)
{
    ui::TableView *table = ContactListHelper::makeIndexTable(screen, dataSource, delegate);
    table->registerCell(kCellIdentifier, [] { return new ContactsCell; });
    // Only the width is replaced; the height stays as makeIndexTable set it.
    table->setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), table->frame().height()));
    return table;
}

bool SelContactListHelper::sendCoupon(ui::ViewController *picker, const QString &url,
    const QList<std::shared_ptr<ZQContactInfoProtocol>> &contacts)
{
    // The link comes from a web page's event: anything but the platform's own https pages
    // could put a foreign link into the students' chats.
    if (!isSendableUrl(url)) {
        sys::logWarning("contacts", "coupon link refused: not a page of the bridge hosts");
        UIViewControllerHUD::showHint(picker, kInvalidLinkHint, kHintOffset);
        return false;
    }
    CardSimpleItem card;
    card.url = url;
    int sent = 0;
    QString refusal;
    for (const auto &contact : contacts) {
        // A contact that yields no chat is skipped and leaves no refusal text. If that holds for
        // all of them, or the list is empty, the general failure text is shown.
        if (const auto chat = ZQChatInfo::initWithContact(contact)) {
            const ZQSendMessageHelper::Result result
                = ZQSendMessageHelper::sendCardMessage(card, chat);
            // One accepted message is enough for the success path. The refusal keeps the last
            // error and is shown only when nothing was sent.
            if (result.isSent())
                ++sent;
            else
                refusal = result.error.message;
        }
    }
    // The chats are out of sight from here: the user learns that the coupon went, or why not
    // (the IM session is signed out), and stays to try again when nothing went.
    if (sent == 0) {
        ProgressHUDSimple::showWindowErrorThenHide(refusal.isEmpty() ? kNotSentText : refusal);
        return false;
    }
    ProgressHUDSimple::showWindowSuccessThenHide(kSentText);
    ui::NavigationController *nav = picker ? picker->navigationController() : nullptr;
    if (ui::ViewController *target = popTarget(nav))
        nav->popToViewController(target, true);
    return true;
}

SendCouponView *SelContactListHelper::showSendSheet(ui::ViewController *picker,
    SendCouponView *previous, qint64 parValue, const QString &recipientsText, const QString &url,
    const QList<std::shared_ptr<ZQContactInfoProtocol>> &contacts)
{
    // Deleted through the event loop, as the old sheet may still be handling an event.
    if (previous)
        previous->deleteLater();
    auto *sheet = new SendCouponView();
    sheet->setParValue(parValue);
    sheet->setStrContacts(recipientsText);
    // The sheet can outlast the picker, so the callback holds it weakly and sends nothing once it
    // is gone. The link and contacts are copied, which fixes them as they were when the sheet
    // opened.
    const QPointer<ui::ViewController> weak(picker);
    sheet->showWithCallback([weak, url, contacts](qint64 action) {
        if (action == SendCouponView::kActionSend && weak)
            sendCoupon(weak, url, contacts);
        return true;
    });
    return sheet;
}

double SelContactListSearchHelper::heightForHeaderInSection(ui::TableView *, int)
{
    // Replaces the 45 of the base class, whose search header is not shown here.
    return 1;
}

ui::View *SelContactListSearchHelper::viewForHeaderInSection(ui::TableView *, int)
{
    return new ui::View(ui::Rect());
}
