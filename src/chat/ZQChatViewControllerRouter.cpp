// What the chat screen does with the taps its rows raise, and the group notice.
#include "chat/ZQChatAudioPlayerHelper.h"
#include "chat/ZQChatBaseCell.h"
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQChatViewController.h"
#include "chat/core/IMMessageChatDisplay.h"
#include "framework/CallAction.h"
#include "im/core/Group.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSStringJson.h"
#include "im/core/User.h"
#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/ZQIMManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"
#include "ui/NavigationController.h"

#include <QUrl>

namespace {

const QString kZQChatRouterIfAutoShow = QStringLiteral("ifAutoShow");
const QString kZQChatRouterContent = QStringLiteral("content");

// A function-local static holds one presenter for the whole process, so every chat screen shares
// it. It is built on first use and stays empty until setNoticePresenter fills it.
ZQChatViewController::NoticePresenter &zqChatRouterNoticePresenter()
{
    static ZQChatViewController::NoticePresenter presenter;
    return presenter;
}

}  // namespace

// Replaces the presenter for all chat screens at once. Passing an empty one is allowed:
// presentNotice then logs a warning and shows nothing.
void ZQChatViewController::setNoticePresenter(NoticePresenter presenter)
{
    zqChatRouterNoticePresenter() = std::move(presenter);
}

// Picks the handler by event name. The payload under the one "object" key is a message for image,
// resend, audio and card taps, but plain text for links and phone numbers.
void ZQChatViewController::zqim_routerEventWithName(
    const QString &eventName, const QVariantMap &userInfo)
{
    const QVariant object = userInfo.value(UIResponderZQIMChatRouter::kZQRouterEventUserInfoObject);
    // QVariant::value yields a null pointer when the variant holds something else, such as a
    // link's text. That is why each message branch tests it first, while the text branches read
    // `object` itself.
    const IMMessagePtr message = object.value<IMMessagePtr>();
    if (eventName == kZQRouterEventImageBubbleTapEventName) {
        if (message)
            showBigImageWithMessage(message);
    } else if (eventName == kZQResendButtonTapEventName) {
        if (message)
            resend(message);
    } else if (eventName == kZQRouterEventAudioBubbleTapEventName) {
        if (message)
            audioCellTapWithMessage(message);
    } else if (eventName == kRouterEventChatCellBubbleCardEventName) {
        if (message)
            cardCellTapWithMessage(message);
    } else if (eventName == kZQRouterEventLinkName) {
        linkCellTapWithMessage(object.toString());
    } else if (eventName == kZQRouterEventPhoneCall) {
        phoneTapWithPhoneNum(object.toString());
    }
    // The avatar, the plain bubble and unknown events end here: the screen is the chain's end.
}

// Hands the message to the manager for another try, then moves its row to the end of the list and
// scrolls there. A message without a row, or one already last, is retried without any move.
void ZQChatViewController::resend(const IMMessagePtr &message)
{
    if (ZQIMManager *im = imManager())
        im->retryMessage(message);
    const int row = rowOfMessage(message);
    const int last = int(_messageList.size()) - 1;
    // With 5 rows and the message at row 2, `last` is 4: the row is erased, appended, and the
    // table told 2 moves to 4. The size ends up unchanged, so `last` stays right after the erase.
    if (row >= 0 && row != last) {
        // Copied by value, because the erase on the next line would invalidate a reference into
        // the vector.
        const ZQChatRow moved = _messageList[size_t(row)];
        _messageList.erase(_messageList.begin() + row);
        _messageList.push_back(moved);
        ui::TableView *table = tableView();
        table->beginUpdates();
        table->moveRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::IndexPath::forRow(last, 0));
        table->endUpdates();
    }
    scrollViewToBottom(true, false);
}

void ZQChatViewController::showBigImageWithMessage(const IMMessagePtr &message)
{
    keyBoardHidden();
    showBrowserWithImages({QVariant::fromValue(IMMessageChatDisplay::imageURL(*message))});
}

// Fills _photos from the images and URLs in the list, then opens a browser that reads them back
// through the two photo browser methods below. An empty list returns before the earlier photos are
// cleared.
void ZQChatViewController::showBrowserWithImages(const QVariantList &images)
{
    if (images.isEmpty())
        return;
    _photos.clear();
    for (const QVariant &item : images) {
        // The exact stored type decides how a photo is made. An item of another type is dropped,
        // so photo indexes can be lower than the indexes in `images`.
        if (item.metaType() == QMetaType::fromType<ui::Image>())
            _photos.push_back(ZQPicture::photoWithImage(item.value<ui::Image>()));
        else if (item.metaType() == QMetaType::fromType<QUrl>())
            _photos.push_back(ZQPicture::photoWithURL(item.toUrl()));
    }
    auto *browser = new ZQPictueBrowser(this);
    browser->setCurrentPhotoIndex(0);
    browser->presentInViewController(this, {});
}

quint64 ZQChatViewController::numberOfPhotosInPhotoBrowser(ZQPictueBrowser *browser)
{
    Q_UNUSED(browser);
    return _photos.size();
}

ZQPicturePtr ZQChatViewController::photoBrowserPhotoAtIndex(ZQPictueBrowser *browser, quint64 index)
{
    Q_UNUSED(browser);
    // An index past the end gives null instead of reading outside the vector.
    return index < _photos.size() ? _photos[size_t(index)] : nullptr;
}

// A tap works as a toggle: a playing message is stopped, another one is marked as played and
// started. Both ways end in a reload, so the visible rows are filled again from the new state.
void ZQChatViewController::audioCellTapWithMessage(const IMMessagePtr &message)
{
    ZQChatAudioPlayerHelper *player = ZQChatAudioPlayerHelper::sharedInstance();
    if (IMMessageChatDisplay::isPlaying(*message)) {
        player->stopPlayerWithMessage(message);
    } else {
        message->markPlayed();
        // The player may call back after the screen is gone, so the callback holds a weak pointer.
        // It also skips the reload while the screen is closing or has no table, and reloads
        // whether or not an error came.
        QPointer<ZQChatViewController> self(this);
        player->startPlayerWithMessage(message, [self](const sys::Error &) {
            if (self && !self->_closing && self->_tableView)
                self->_tableView->reloadData();
        });
    }
    tableView()->reloadData();
}

bool ZQChatViewController::openWebPage(const QString &address)
{
    // Peers send any text: only a web address may open the in-app page.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // StrictMode makes malformed text invalid. Text without a scheme, such as a bare host name,
    // fails the scheme test, and a web scheme with nothing for a host fails the last one.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        sys::logWarning("chat", "refused to open a chat link that is not a web address");
        return false;
    }
    // Looked up before the page is created, so a screen outside a navigation stack returns false
    // with nothing allocated.
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return false;
    auto *page = new WebPageViewController;
    page->setUrlPath(address.trimmed());
    nav->pushViewController(page, true);
    return true;
}

void ZQChatViewController::cardCellTapWithMessage(const IMMessagePtr &message)
{
    openWebPage(IMMessageChatDisplay::cardUrl(*message));
}

void ZQChatViewController::linkCellTapWithMessage(const QString &link)
{
    openWebPage(link);
}

void ZQChatViewController::phoneTapWithPhoneNum(const QString &number)
{
    // The dialler asks the user first, as the platform does for a "tel:" address.
    CallAction::call(number);
}

// --- Group notice ---

void ZQChatViewController::showGroupNewNotice()
{
    // Only the automatic notice depends on the foreground flag; showGroupNotice skips this test.
    if (!_ifForeground)
        return;
    showNotice(true);
}

void ZQChatViewController::showGroupNotice()
{
    showNotice(false);
}

// Shows the stored notice of a group chat. With `onlyAutoShow` it appears only while its flag is
// "YES"; without it the content is shown whatever the flag says, and a missing notice gives
// kNoNoticeText.
void ZQChatViewController::showNotice(bool onlyAutoShow)
{
    if (!isGroupChat())
        return;
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!owner)
        return;
    // The key is built from the user's id, the user's role and the group's id, so the stored flag
    // is looked up per user and group.
    const QString key = IMInnerCMDMessageProcessor::newGroupNoticeKey(
        owner->userId, owner->userRole, _chatInfo->getToId());
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    const sys::DictionaryPtr notice
        = NSStringJson::jsonValue(defaults.stringForKey(key)).dictionary();
    if (!notice) {
        if (!onlyAutoShow)
            presentNotice(kNoNoticeText);
        return;
    }
    const bool autoShow = notice->value(kZQChatRouterIfAutoShow).toString() == QLatin1String("YES");
    if (onlyAutoShow && !autoShow)
        return;
    // The flag is turned to "NO" and saved before the notice appears, so it shows itself once. A
    // stored "YES" is shown by showNotice(true) and becomes "NO"; a second showNotice(true)
    // returns above, while showNotice(false) still shows the text. Opening the notice by hand uses
    // up the flag too.
    if (autoShow) {
        notice->set(kZQChatRouterIfAutoShow, QStringLiteral("NO"));
        defaults.setValue(key, sys::Value(NSDictionaryJson::jsonString(notice)));
        defaults.synchronize();
    }
    presentNotice(notice->value(kZQChatRouterContent).toString());
}

void ZQChatViewController::presentNotice(const QString &text)
{
    const NoticePresenter &presenter = zqChatRouterNoticePresenter();
    if (!presenter) {
        sys::logWarning("chat", "no notice toast is installed; the group notice stays unshown");
        return;
    }
    presenter(text, view(), kNoticeSeconds);
}
