/*
 * Fetches grouped service entries, keeps those the account is authorized for, and shows them as
 * one flat grid. The success callback of headerRefreshing fills _discoverList, which the grid
 * callbacks and the tap handler then read by item index, so a change to the list needs a reload of
 * the grid. A tap parses the entry's url into parameters and picks an action by the value of "a".
 * New screens go through push, which also disposes of a screen that cannot be shown. Network
 * callbacks may arrive after the page is gone, so they check a QPointer first.
 */
#include "home/DiscoverViewController.h"

#include "account/QMIMCmdMessageDelegate.h"
#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringURLParam.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/NoDataViewController.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQAnalyticsHelper.h"
#include "home/ZQDiscoverCollectionViewCell.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"
#include "sys/NotificationCenter.h"
#include "sys/UrlOpener.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"

#include <QUrl>

#include <cmath>

namespace {

constexpr int kDiscoverColumns = 3;

QString discoverDecoded(const sys::Value &value)
{
    return QUrl::fromPercentEncoding(value.toString(QString("")).toUtf8());
}

}  // namespace

DiscoverViewController::DiscoverViewController(QObject *parent) : BaseViewController(parent) { }

DiscoverViewController::~DiscoverViewController()
{
    // Pairs with the registration in viewDidLoad, which uses the same observer key.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

// Flattens the groups in order: with groups [a, b] and [c] and b not permitted, the result is [a,
// c]. Entries that are not dictionaries are dropped, and without a main account nothing is kept.
// The result is an empty array, not null, when nothing qualifies.
sys::ArrayPtr DiscoverViewController::remakeArrayByAuth(const sys::Value &list)
{
    sys::ArrayPtr items = sys::Array::create(true);
    const sys::ArrayPtr groups = list.array();
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // The pointer test in the loop condition treats a missing list as empty, as the inner loop
    // does for a group without "items".
    for (qsizetype g = 0; groups && g < groups->count(); ++g) {
        const sys::ArrayPtr groupItems = groups->at(g)["items"].array();
        for (qsizetype i = 0; groupItems && i < groupItems->count(); ++i) {
            const sys::Value item = groupItems->at(i);
            if (!item.dictionary())
                continue;
            if (account && account->isAuthorized(item["auth"].toInt(0)))
                items->append(item);
        }
    }
    return items;
}

bool DiscoverViewController::isAppStoreLink(const QUrl &url)
{
    // Trimmed and lowercased because the host below is compared character by character.
    const QString storeHost
        = DeployConfig::string(QString::fromLatin1(kAppStoreHostSetting)).trimmed().toLower();
    // An empty setting must be refused here, since a url without a host would otherwise equal it.
    // Plain http is refused as well and so stays in the app.
    if (storeHost.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    // The added dot makes the match stop at a label boundary: for a setting of x.y, the host a.x.y
    // matches but ax.y does not.
    return host == storeHost || host.endsWith(QLatin1Char('.') + storeHost);
}

ui::CollectionView *DiscoverViewController::collectionView()
{
    // Loading the view makes the grid (viewDidLoad asks for it): only then is it known missing.
    view();
    if (!_collectionView) {
        ui::CollectionViewFlowLayout layout;
        layout.minimumLineSpacing = 0;
        layout.minimumInteritemSpacing = 0;
        _collectionView = new ui::CollectionView(view()->bounds(), layout, view());
        _collectionView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
        _collectionView->setAlwaysBounceVertical(true);
        _collectionView->registerCell(ZQDiscoverCollectionViewCell::kReuseIdentifier,
            [] { return new ZQDiscoverCollectionViewCell; });
        _collectionView->setDataSource(this);
        _collectionView->setDelegate(this);
    }
    return _collectionView;
}

void DiscoverViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Called for its side effect: it creates _collectionView, which the refresh header is attached
    // to next.
    collectionView();
    _header = ui::RefreshHeader::attach(_collectionView, this, [this] { headerRefreshing(); });
    _header->beginRefreshing();
    QPointer<DiscoverViewController> self(this);
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(QMIMCmdMessageDelegate::kShowStudentRecommendingNotification), nullptr,
        [self](const sys::Notification &note) {
            if (self)
                self->studentRecommendingNotifation(note.userInfo);
        });
}

void DiscoverViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Reloads on every appearance, so the cells are filled again from the current list when the
    // user comes back.
    if (_collectionView)
        _collectionView->reloadData();
}

void DiscoverViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The item side is derived from the view's width, so a new size needs a reload as well as a
    // new frame. The comparison skips both when nothing changed.
    if (_collectionView && !(_collectionView->frame() == view()->bounds())) {
        _collectionView->setFrame(view()->bounds());
        _collectionView->reloadData();
    }
}

void DiscoverViewController::headerRefreshing()
{
    QPointer<DiscoverViewController> self(this);
    APIInstitutionWrapper::getDiscoverListInfoSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            // Permissions are applied once, when the answer arrives. Later grid reloads reuse this
            // filtered list and do not check the account again.
            self->_discoverList = remakeArrayByAuth(data["list"]);
            self->_collectionView->reloadData();
            // The list is loaded once for the life of the page: the pull goes with its success.
            if (self->_header) {
                self->_header->endRefreshing();
                self->_header->remove();
            }
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self)
                return;
            // The header is only stopped here, not removed, so the user can pull again after a
            // failure.
            if (self->_header)
                self->_header->endRefreshing();
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

int DiscoverViewController::numberOfItemsInSection(ui::CollectionView *, int)
{
    // Before the first successful answer the list is null and the grid is empty.
    return _discoverList ? int(_discoverList->count()) : 0;
}

ui::CollectionViewCell *DiscoverViewController::cellForItemAtIndexPath(
    ui::CollectionView *cv, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQDiscoverCollectionViewCell *>(
        cv->dequeueReusableCell(ZQDiscoverCollectionViewCell::kReuseIdentifier, ip));
    const sys::Value item = _discoverList ? _discoverList->at(ip.item()) : sys::Value();
    cell->setInfoDic(item.dictionary());
    // The remainder is the column: items 0, 1 and 2 get 0, 1 and 2, item 3 starts again at 0, and
    // item 7 gets 1.
    cell->setColumnStyle(quint32(ip.item() % kDiscoverColumns));
    // The index is noted while cells are being filled, so it keeps its earlier value until the
    // flagged entry's cell is requested. If several entries carry the flag, the one filled last
    // wins.
    if (item["flag"].toString(QString("")) == kRecommendFlag)
        _recommentStudentIndex = ip.item();
    return cell;
}

ui::Size DiscoverViewController::sizeForItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &)
{
    // Rounded down so that three items fit in a row: a width of 400 gives 133, or 399 in all,
    // while 134 would need 402 and push the third item onto the next line.
    const double side = std::floor(view()->width() / kDiscoverColumns);
    return ui::Size(side, side);
}

// An entry's url is read for its parameters and is not opened itself. A missing or unknown "a"
// opens nothing, yet the click is still reported and the item deselected, because both steps
// follow the whole chain.
void DiscoverViewController::didSelectItemAtIndexPath(
    ui::CollectionView *cv, const ui::IndexPath &ip)
{
    const sys::Value item = _discoverList ? _discoverList->at(ip.item()) : sys::Value();
    const sys::DictionaryPtr params
        = NSStringURLParam::getURLParams(item["url"].toString(QString("")));
    const sys::Value values(params);
    const QString action = values["a"].toString(QString(""));
    if (action == kActionUrl) {
        openUrlParameter(values["url"].toString(QString("")));
    } else if (action == kActionGrabStudent) {
        studentResourceAction();
    } else if (action == kActionShare) {
        share(params);
    } else if (action == kActionRecommendStudent) {
        ui::ViewController *screen = ViewControllerManager::makeScreen(kRecommendScreen);
        // The null test protects only the setter; push accepts null by itself.
        if (screen)
            screen->setHidesBottomBarWhenPushed(true);
        push(screen);
    } else if (action == kActionSmsCenter) {
        ui::ViewController *screen = ViewControllerManager::makeScreen(kSmsScreen);
        if (screen)
            screen->setHidesBottomBarWhenPushed(true);
        push(screen);
    } else if (action == kActionCoupon) {
        // Joined with "&", so the coupon address is expected to carry a query already.
        openWebPage(sys::format("%@&from=list", ZQDeployEnv::sharedInstance()->hostCouponApi()));
    } else if (action == kActionReduceCourseTime) {
        pushScreen(kConsumeScreen);
    }
    ZQAnalyticsHelper::event(
        ZQAnalyticsHelper::kFxClick, NSObjectzqlabel::zqlabel(cv->cellForItemAtIndexPath(ip)));
    cv->deselectItemAtIndexPath(ip, true);
}

void DiscoverViewController::openUrlParameter(const QString &value)
{
    // Decoded once, then judged by its parsed scheme and host: a store name inside some other
    // address (a query, a path, a look-alike host) is an ordinary page.
    const QString decoded = QUrl::fromPercentEncoding(value.toUtf8());
    // Strict parsing makes a malformed address invalid, which isAppStoreLink rejects. The decoded
    // text, not this QUrl, then goes to the in-app page.
    const QUrl url(decoded, QUrl::StrictMode);
    if (isAppStoreLink(url)) {
        if (!sys::UrlOpener::shared().openURL(url))
            ProgressHUDSimple::showErrorThenHide(kNoBrowserText, view(), this);
        // Returns even when the system could not open the link, so a store link does not fall
        // through to the in-app page.
        return;
    }
    openWebPage(decoded);
}

void DiscoverViewController::share(const sys::DictionaryPtr &params)
{
    // Values go to the share kit as data; content and title as they stand, the two addresses
    // decoded once. None of them is put into a page.
    const sys::Value values(params);
    ShareHelper::shareWithContent(sys::Value(values["content"].toString(QString(""))),
        values["title"].toString(QString("")), discoverDecoded(values["url"]),
        discoverDecoded(values["pic"]), sys::Value());
}

// Asks the server first and chooses the next page from its answer: the grab screen when "result"
// is true, otherwise an empty page that names the website to visit.
void DiscoverViewController::studentResourceAction()
{
    ProgressHUDSimple::showLoading(QString(""), view());
    QPointer<DiscoverViewController> self(this);
    APIInstitutionWrapper::getGrabStudentQualificationSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            // Closed before either page is pushed, so the loading view is not left on this page
            // when the user returns.
            ProgressHUDSimple::closeLoadingView(self->view());
            // An answer without "result" counts as false and leads to the explanation page.
            if (data["result"].toBool(false)) {
                self->pushScreen(kGrabScreen);
                return;
            }
            auto *empty = new NoDataViewController;
            empty->setTitle(kGrabTitle);
            // Only the host of the main station's address goes into the message, without scheme or
            // path.
            const QString site = QUrl(ZQDeployEnv::sharedInstance()->hostMainStation()).host();
            empty->setText(sys::format(kNoTeacherFormat, site));
            self->push(empty);
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            // The page may have been destroyed while the request ran, and the error needs its
            // view.
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

void DiscoverViewController::studentRecommendingNotifation(const sys::Value &)
{
    // Whether the recommended-students entry should carry a badge for this flag is undecided:
    // it is read and the page stays as it is.
    const bool shouldShow
        = QMIMCmdMessageDelegate::shareInstance()->shouldShowStudentRecommending();
    Q_UNUSED(shouldShow);
}

// Takes over the screen in every case: it is pushed, or, without a navigation controller to hold
// it, scheduled for deletion so that it does not leak. Null is ignored. Callers should finish
// setting up a screen before passing it in and not use it afterwards.
void DiscoverViewController::push(ui::ViewController *screen)
{
    if (navigationController() && screen)
        navigationController()->pushViewController(screen, true);
    else if (screen)
        screen->deleteLater();
}

void DiscoverViewController::pushScreen(const QString &className)
{
    // The result needs no check here, because push does nothing with null.
    push(ViewControllerManager::makeScreen(className));
}

void DiscoverViewController::openWebPage(const QString &url)
{
    auto *page = new WebPageViewController;
    // Set before the push, so the page already has its address when it is shown.
    page->setUrlPath(url);
    push(page);
}
