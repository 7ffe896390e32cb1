/*
 * Lays out a grid of actions read from a bundled property list and runs the one that is tapped. A
 * tap looks up its entry's key, and didSelectWithKey sends it either to the photo picker or to the
 * coupon page. A picked image is encoded and written to the cache on a background queue, then sent
 * from the main thread once the file exists. A coupon comes back through a static sender, which
 * rebuilds the peer from the contact the page was given. Both paths close the input first, so
 * later toasts go to the navigation controller's view.
 */
#include "chat/ZQChatInputMoreViewController.h"

#include "api/Common.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "chat/ZQActionCollectionViewCell.h"
#include "chat/core/CardSimpleItem.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIImagecompressionSize.h"
#include "framework/UIViewBorders.h"
#include "im/core/Group.h"
#include "im/core/User.h"
#include "shell/WebPageViewController.h"
#include "sys/AtomicWrite.h"
#include "sys/Bundle.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/PropertyList.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "vendor/PhotoPicker.h"

namespace {

constexpr double kMoreItemWidth = 59;
constexpr double kMoreItemHeight = 80;
constexpr qint64 kMoreTeacherRole = 0;
constexpr qint64 kMoreServiceRole = 7;

}  // namespace

ZQChatInputMoreViewController::ZQChatInputMoreViewController(
    const ZQChatInfoPtr &chatInfo, QObject *parent)
    : ZQChatInputBaseViewController(chatInfo, parent)
{ }

void ZQChatInputMoreViewController::viewDidLoad()
{
    const QString path = sys::Bundle::pathForResource(kListName, QStringLiteral("plist"));
    const sys::ArrayPtr list = path.isEmpty() ? nullptr : sys::PropertyList::readFile(path).array();
    // A missing file or one that holds no array becomes an empty list, so the data source methods
    // can use _editList without a null check.
    _editList = list ? list : sys::Array::create(true);
    view()->setFrame(ui::Rect(0, 0, ui::Screen::size().width(), kHeight));
    view()->setAutoresizingMask(ui::View::kNone);
    view()->addSubview(collectionView());
    UIViewBorders::addTopBorderWithHeight(view(), 0.5, ui::Color::white(0.8));
}

ui::CollectionView *ZQChatInputMoreViewController::collectionView()
{
    if (!_collectionView) {
        // Four items and five equal gaps fill the width: on a 375-point screen, (375 - 4 * 59) / 5
        // = 27.8.
        const double gap = (ui::Screen::size().width() - 4 * kMoreItemWidth) / 5;
        ui::CollectionViewFlowLayout layout;
        layout.itemSize = ui::Size(kMoreItemWidth, kMoreItemHeight);
        layout.scrollDirection = ui::CollectionViewFlowLayout::ScrollDirection::Vertical;
        layout.minimumLineSpacing = gap;
        // Only a lower bound that still keeps four items to a row: at 375 points the insets leave
        // 319.4, while five items would need 5 * 59 + 4 * 13 = 347.
        layout.minimumInteritemSpacing = 13;
        layout.sectionInset = ui::EdgeInsets{20, gap, 27, gap};
        _collectionView = new ui::CollectionView(view()->bounds(), layout);
        _collectionView->setShowsVerticalScrollIndicator(false);
        _collectionView->setBackgroundColor(ui::Color::hex(QStringLiteral("#F4F4F6")));
        _collectionView->registerCell(ZQActionCollectionViewCell::kReuseIdentifier,
            [] { return new ZQActionCollectionViewCell(); });
        _collectionView->setDataSource(this);
        _collectionView->setDelegate(this);
    }
    return _collectionView;
}

int ZQChatInputMoreViewController::numberOfItemsInSection(ui::CollectionView *view, int section)
{
    Q_UNUSED(view);
    Q_UNUSED(section);
    const qint64 count = _editList->count();
    // The list's last entry is shown only when the peer has neither of the two roles above and the
    // account holds the permission. The choice goes by position, not by key, so the guarded entry
    // must stay last in the property list. With three entries, a peer of role 0 gets two items; an
    // empty list gives max(0, -1) = 0.
    const qint64 role = chatInfo()->getToRole();
    bool withLast = false;
    if (role != kMoreTeacherRole && role != kMoreServiceRole) {
        ZQUserAccount *account = Common::shareInstance()->mainAccount();
        withLast = account && account->isAuthorized(kCouponPermission);
    }
    return int(withLast ? count : std::max<qint64>(0, count - 1));
}

ui::CollectionViewCell *ZQChatInputMoreViewController::cellForItemAtIndexPath(
    ui::CollectionView *view, const ui::IndexPath &indexPath)
{
    // The static cast relies on collectionView() registering just this cell class under the
    // identifier.
    auto *cell = static_cast<ZQActionCollectionViewCell *>(
        view->dequeueReusableCell(ZQActionCollectionViewCell::kReuseIdentifier, indexPath));
    const sys::DictionaryPtr entry = _editList->at(indexPath.item()).dictionary();
    cell->imageView()->setImage(
        ui::Image::named(entry ? entry->value(kIconKey).toString() : QString()));
    cell->nameLabel()->setText(entry ? entry->value(kNameKey).toString() : QString());
    return cell;
}

void ZQChatInputMoreViewController::didSelectItemAtIndexPath(
    ui::CollectionView *view, const ui::IndexPath &indexPath)
{
    Q_UNUSED(view);
    const sys::DictionaryPtr entry = _editList->at(indexPath.item()).dictionary();
    // An entry that is not a dictionary gives an empty key, which matches no action, as does an
    // unknown key.
    didSelectWithKey(entry ? entry->value(kKeyKey).toString() : QString());
}

void ZQChatInputMoreViewController::didSelectWithKey(const QString &key)
{
    if (key == kPictureKey)
        showPictureView();
    else if (key == kCameraKey)
        showCameraView();
    else if (key == kCouponKey)
        showCouponView();
}

void ZQChatInputMoreViewController::closeInput()
{
    if (ZQChatInputProtocol *d = delegate())
        d->chatInputDidEndEdit();
}

void ZQChatInputMoreViewController::showPictureView()
{
    showPicker(false);
}

void ZQChatInputMoreViewController::showCameraView()
{
    showPicker(true);
}

void ZQChatInputMoreViewController::showPicker(bool camera)
{
    // The input closes before the picker opens, so the presenter is the navigation controller's
    // view or, without one, the window, and not this panel.
    closeInput();
    ui::NavigationController *nav = navigationController();
    QWidget *presenter
        = nav ? static_cast<QWidget *>(nav->view()) : static_cast<QWidget *>(view()->window());
    vendor::PhotoPicker::shared().pickMedia(presenter,
        camera ? vendor::PhotoPicker::SourceType::Camera
               : vendor::PhotoPicker::SourceType::PhotoLibrary,
        false, false, this, [this](const vendor::MediaResult &result) { pickedMedia(result); });
}

void ZQChatInputMoreViewController::pickedMedia(const vendor::MediaResult &result)
{
    // Cancelling is an ordinary outcome and shows no message, so it is tested before the error.
    if (result.cancelled)
        return;
    if (!result.error.isNull()) {
        // The panel closed for the picker and is off screen by now: the chat screen says it.
        const QString text = result.error.failureReason.isEmpty() ? result.error.message
                                                                  : result.error.failureReason;
        ProgressHUDSimple::showErrorThenHide(text, toastView(), this);
        return;
    }
    sendImageMessage(result.info.originalImage);
}

ui::View *ZQChatInputMoreViewController::toastView()
{
    ui::NavigationController *nav = navigationController();
    return nav ? nav->view() : view();
}

void ZQChatInputMoreViewController::sendImageMessage(const ui::Image &image)
{
    if (image.isNull())
        return;
    const QString name = ZQChatFileCacheManager::generateJpgImageName();
    const QString path = ZQChatFileCacheManager::imageCachePathWithName(name);
    const ui::Size size = image.size();
    // The peer is taken now and travels with the job, so the picture goes to the chat it was
    // picked in even if the panel is destroyed meanwhile. The weak pointer serves only to place
    // the error toast.
    const ZQChatInfoPtr peer = chatInfo();
    QPointer<ZQChatInputMoreViewController> weak(this);
    sys::ConcurrentQueue::global().async([weak, image, path, size, peer] {
        const QByteArray jpeg
            = UIImagecompressionSize::zq_jpgDataWithCompressionSize(image, qint64(kJpegLimitMB));
        QString error;
        // An empty encoding skips the write and leaves error empty; the next step then fills in a
        // short text so the toast still names a cause.
        const bool written = !jpeg.isEmpty() && sys::writeFileAtomically(path, jpeg, &error);
        if (!written && error.isEmpty())
            error = QStringLiteral("JPEG");
        // No owner is passed, so the send does not depend on the panel still being alive.
        sys::dispatchMain(nullptr, [weak, path, size, peer, written, error] {
            // A picture that is not on disk cannot be uploaded: say so rather than send a
            // message that can only fail.
            if (!written) {
                ProgressHUDSimple::showErrorThenHide(sys::format(kWriteFailedFormat, error),
                    weak ? weak->toastView() : nullptr, weak.data());
                return;
            }
            ZQSendMessageHelper::sendImageMessage(path, size, peer);
        });
    });
}

QString ZQChatInputMoreViewController::couponPageUrl()
{
    // The suffix begins with an ampersand, so the configured address must already contain a query.
    return sys::format("%@&from=Im", ZQDeployEnv::sharedInstance()->hostCouponApi());
}

void ZQChatInputMoreViewController::showCouponView()
{
    closeInput();
    const ZQChatInfoPtr &peer = chatInfo();
    // A nonzero chat_t selects the group, zero the user. Both are stored as plain objects, and the
    // coupon sender recovers the type with objectAs.
    const sys::Value contact = peer->chat_t() != 0
        ? sys::Value(std::static_pointer_cast<sys::Object>(peer->chatToGroup()))
        : sys::Value(std::static_pointer_cast<sys::Object>(peer->chatToUser()));
    auto *page = new WebPageViewController();
    page->setInfoDic(sys::Dictionary::create({{WebPageViewController::kInfoContactKey, contact}}));
    page->setUrlPath(couponPageUrl());
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(page, true);
    else
        page->deleteLater();
}

void ZQChatInputMoreViewController::installCouponSender()
{
    // The callback captures nothing from a panel and finds its peer from the contact alone, so it
    // works with no panel open. A contact that is neither a group nor a user sends nothing.
    WebPageViewController::setCouponCardSender(
        [](const QString &shortUrl, const sys::Value &contact) {
            ZQChatInfoPtr peer;
            if (auto group = contact.objectAs<Group>())
                peer = ZQChatInfo::initWithGroup(group);
            else if (auto user = contact.objectAs<User>())
                peer = ZQChatInfo::initWithUser(user);
            if (!peer)
                return;
            CardSimpleItem card;
            card.url = shortUrl;
            ZQSendMessageHelper::sendCardMessage(card, peer);
        });
}
