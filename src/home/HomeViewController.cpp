/*
 * Drives the home tab as a collection view with sections for banners, figures, new leads,
 * broadcasts and modules. Captions and modules come from a bundled property list, while banners,
 * figures and broadcasts come from _homeViewModel. viewDidLoad builds the views and makes the
 * first requests, and viewDidAppear refreshes the figures on each visit. Answers and notifications
 * update the stored state first and then reload the sections that show it, so the data source
 * methods just read what is there.
 */
#include "home/HomeViewController.h"

#include "account/QMIMCmdMessageDelegate.h"
#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/ModelManager.h"
#include "api/NSStringutils.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/TeacherCourseInfoModel.h"
#include "api/UserInfoModel.h"
#include "api/ZQStudentSourceManager.h"
#include "api/ZQUserAccount.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQAnalyticsHelper.h"
#include "framework/ZQPopoverView.h"
#include "home/CollCell.h"
#include "home/HomeViewModel.h"
#include "home/MessageCollectionViewCell.h"
#include "home/TeacherCourseCollCell.h"
#include "home/ZQOfflineHomeNoticeView.h"
#include "shell/ViewControllerManager.h"
#include "sys/Bundle.h"
#include "sys/Format.h"
#include "sys/NotificationCenter.h"
#include "sys/PropertyList.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

// Entries of the "Home" list: the figures and the modules.
constexpr int kFigureEntry = 1;
constexpr int kModuleEntry = 4;
// Matches the three rows that figureCount knows and the cell width of a third of the screen.
constexpr int kMaxFigures = 3;

}  // namespace

HomeViewController::HomeViewController(QObject *parent) : BaseViewController(parent)
{
    setHidesBottomBarWhenPushed(false);
}

HomeViewController::~HomeViewController()
{
    // The observers added in viewDidLoad and bindViewData are registered under this object, so one
    // call removes them together.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // Deletion waits for the event loop, so a popover that is still handling an event is not
    // destroyed in the middle of it.
    if (_popView)
        _popView->deleteLater();
}

const sys::ArrayPtr &HomeViewController::profiles()
{
    // The flag is separate from the pointer so that a missing or unreadable file is tried once and
    // not on each call. The result is then null, which callers have to treat as a list without
    // rows.
    if (!_profilesLoaded) {
        _profilesLoaded = true;
        const QString path = sys::Bundle::pathForResource(kProfileResource, "plist");
        _profiles = path.isEmpty() ? nullptr : sys::PropertyList::readFile(path).array();
    }
    return _profiles;
}

// Gives null when the list, the entry or the row does not exist, or when the row is not a
// dictionary, so callers need no range checks of their own for the row.
sys::DictionaryPtr HomeViewController::profileRow(int entry, int row)
{
    const sys::ArrayPtr list = profiles();
    if (!list || entry >= list->count())
        return nullptr;
    const sys::ArrayPtr rows = list->at(entry).array();
    if (!rows || row < 0 || row >= rows->count())
        return nullptr;
    return rows->at(row).dictionary();
}

// A missing profile counts as 0 rows, which leaves the figure and module sections empty.
int HomeViewController::profileRowCount(int entry)
{
    const sys::ArrayPtr list = profiles();
    if (!list || entry >= list->count())
        return 0;
    const sys::ArrayPtr rows = list->at(entry).array();
    return rows ? int(rows->count()) : 0;
}

// The numbers are tied to the position of the rows in the profile's figure entry. Reordering the
// rows there would put a number under the wrong caption unless this switch changes too.
qint64 HomeViewController::figureCount(int row) const
{
    const HomeBaseModelPtr &figures = _homeViewModel->homeBaseModel();
    switch (row) {
    case 0:
        return figures->tuv;
    case 1:
        return figures->ytNewOrder;
    case 2:
        return figures->weekOrder;
    default:
        return 0;
    }
}

bool HomeViewController::isAuthorized(const sys::DictionaryPtr &row)
{
    // The permission number comes from the profile row itself, so what is enabled depends on both
    // the property list and the signed-in account.
    return Common::shareInstance()->mainAccount()->isAuthorized(sys::Value(row)["auth"].toInt());
}

void HomeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitleFromLogin();
    profiles();
    // Has to exist before this object becomes the collection view's data source, because the size,
    // inset and cell methods use it without a null check.
    _homeViewModel = new HomeViewModel(this);

    // The callbacks below hold this guarded pointer, which turns null when the screen is
    // destroyed, so a late call finds nothing to act on.
    QPointer<HomeViewController> self(this);
    _addButton = setRightButton(
        [self](QObject *sender) {
            if (self)
                self->navAddAction(qobject_cast<ui::Button *>(sender));
        },
        QStringLiteral("ic_nav_add"));
    NSObjectzqlabel::setZqlabel(_addButton, kAddLabel);
    _homePageButton = setLeftButton(
        [self](QObject *sender) {
            if (self)
                self->navHomepageAction(qobject_cast<ui::Button *>(sender));
        },
        QStringLiteral("ic_nav_homepage"));
    NSObjectzqlabel::setZqlabel(_homePageButton, kHomePageLabel);

    ui::CollectionViewFlowLayout layout;
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    _collectionView = new ui::CollectionView(view()->bounds(), layout, view());
    _collectionView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // The cell type made for each identifier has to agree with the static_cast in
    // cellForItemAtIndexPath, where a mismatch would not be noticed.
    _collectionView->registerCell(
        kBannerCellIdentifier, [] { return new ui::CollectionViewCell(kBannerCellIdentifier); });
    _collectionView->registerCell(
        TeacherCourseCollCell::kReuseIdentifier, [] { return new TeacherCourseCollCell; });
    _collectionView->registerCell(
        MessageCollectionViewCell::kReuseIdentifier, [] { return new MessageCollectionViewCell; });
    _collectionView->registerCell(
        FocusesCollectionViewCell::kReuseIdentifier, [] { return new FocusesCollectionViewCell; });
    _collectionView->registerCell(CollCell::kReuseIdentifier, [] { return new CollCell; });
    _collectionView->setAlwaysBounceVertical(true);
    _collectionView->setDataSource(this);
    _collectionView->setDelegate(this);

    // cellForItemAtIndexPath also creates the banner when it is missing, so this check avoids a
    // second one.
    if (!_bannerView)
        makeBannerView();

    ZQStudentSourceManager::shareInstance()->loadCache();
    ZQStudentSourceManager::shareInstance()->request();

    updateData();
    bindViewData();
    requestCommentRed();

    auto &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(QMIMCmdMessageDelegate::kShowHomeOrderBadgeNoti),
        nullptr, [self](const sys::Notification &) {
            if (self)
                self->itemRedNotification();
        });
    center.addObserver(this,
        QString::fromLatin1(QMIMCmdMessageDelegate::kStudentCommentChangedNoti), nullptr,
        [self](const sys::Notification &) {
            if (self)
                self->CommentRedNotification();
        });
    checkOfflineNotice();
}

// The new banner view has no items yet; callers have to follow up with updateBannerViewData.
void HomeViewController::makeBannerView()
{
    // Owned by the view until the banner cell takes it.
    _bannerView = new BannerView(ui::Rect(0, 0, ui::Screen::size().width(), kBannerHeight), view());
    _bannerView->setDelegate(this);
    NSObjectzqlabel::setZqlabel(_bannerView, kBannerLabel);
}

void HomeViewController::checkOfflineNotice()
{
    APIInstitutionWrapper::netWorkShouldOfflineSwitchSuccess(
        [](const HTTPRequestPtr &, const sys::Value &data) {
            // The notice needs both the server's flag and a local setting that is still off. A
            // failed request shows nothing.
            if (data["flag"].toBool()
                && !sys::UserDefaults::standard().boolForKey(kOfflineNoticeShowKey))
                ZQOfflineHomeNoticeView::show();
        },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void HomeViewController::setTitleFromLogin()
{
    const auto login = NSUserDefaultsnuvo::loginUserInfoModel();
    setTitle(login ? login->short_name : QString());
}

void HomeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The check runs on each appearance, so coming back from the prompt with the name still blank
    // pushes it again.
    if (NSStringutils::isBlankString(Common::shareInstance()->mainAccount()->shortName()))
        pushScreen(kCreatePromptScreen);
    setTitleFromLogin();
}

void HomeViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // The name is read from the stored login again, so a change made on another screen or while
    // this one was appearing shows up in the title.
    setTitleFromLogin();
    // Runs on each visit and not just at load, so figures that changed while another screen was
    // open are brought up to date.
    updateFrequencyData();
    if (_bannerView)
        _bannerView->awake();
}

void HomeViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Counterpart of the awake call in viewDidAppear, so the banner is paused while the screen is
    // away.
    if (_bannerView)
        _bannerView->pause();
}

void HomeViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    if (_popView)
        _popView->hide(false);
}

void HomeViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Either view can still be null here: the list until viewDidLoad has made it, the status bar
    // until the first figures have arrived.
    if (_collectionView)
        _collectionView->setFrame(view()->bounds());
    if (_statusView)
        _statusView->setFrame(ui::Rect(0, 0, view()->width(), kStatusHeight));
}

void HomeViewController::updateBannerViewData()
{
    if (!_bannerView)
        return;
    BannerItemList items;
    for (const BannerModelPtr &banner : _homeViewModel->bannerModels())
        items.append(banner);
    _bannerView->setData(items);
}

void HomeViewController::updateData()
{
    // The banners already at hand are shown first and replaced when the request succeeds. On an
    // error the old ones stay.
    updateBannerViewData();
    QPointer<HomeViewController> self(this);
    _homeViewModel->refreshBanners(
        [self](const std::optional<BannerModelList> &, const std::optional<sys::Error> &error) {
            if (self && !error)
                self->updateBannerViewData();
        });
    _homeViewModel->getShareInfo([](const std::optional<sys::Error> &) {});
    _collectionView->reloadData();
}

void HomeViewController::updateFrequencyData()
{
    QPointer<HomeViewController> self(this);
    _homeViewModel->homeBaseModel()->refresh(
        [self](const std::shared_ptr<sys::Model> &, const std::optional<sys::Error> &error) {
            // An answer without data never gets here, because the model's refresh does not call
            // back for it. The bar and both sections then stay as they were.
            if (!self || error)
                return;
            // The bar shows for the failed state alone: a status of 2 passes false and any other
            // value passes true. The model was updated in place, so it is read again from the view
            // model.
            self->setStatusViewHide(
                self->_homeViewModel->homeBaseModel()->auditStatus != HomeBaseModel::kAuditFailed);
            self->_collectionView->reloadSections({kFigureSection});
            self->_collectionView->reloadSections({kBroadcastSection});
        });
    _homeViewModel->getrecentVisitor([](const std::optional<sys::Error> &) {});
    APIInstitutionWrapper::getTeacherCourseInfoSuccess(
        [](const HTTPRequestPtr &, const sys::Value &data) {
            // The course info goes to the shared model manager and not to this screen. An answer
            // that cannot be read leaves the stored model untouched.
            if (TeacherCourseInfoModelPtr model = TeacherCourseInfoModel::fromAnswer(data))
                ModelManager::defaultManager().setTeacherCourseInfoModel(model);
        },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void HomeViewController::requestCommentRed()
{
    // The mark lives in the signed-in account's settings, so that another account's mark
    // never hides this account's new reviews.
    QPointer<HomeViewController> self(this);
    // The stored mark goes out with the request and the mark in the answer replaces it, so the
    // next request starts from there. An answer without one keeps the old mark.
    APIInstitutionWrapper::getOrgCommentWithPre_time(
        NSUserDefaultsnuvo::getPreTime(),
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            const sys::Value preTime = data["pre_time"];
            if (!preTime.isNothing())
                NSUserDefaultsnuvo::setPreTime(preTime.description());
            // The count is turned into a yes or no for the dot: 0 clears it, and 1 or 20 light it
            // alike.
            self->_commentCount = data["count"].toInt();
            self->setHasComment(self->_commentCount > 0);
        },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void HomeViewController::setHasComment(bool hasComment)
{
    _hasComment = hasComment;
    // The state is kept even when there is no list yet; the module cells read it when they are
    // built.
    if (_collectionView)
        _collectionView->reloadSections({kModuleSection});
}

void HomeViewController::bindViewData()
{
    QPointer<HomeViewController> self(this);
    sys::NotificationCenter::defaultCenter().addObserver(this,
        ZQStudentSourceManager::kStundetSourceNumChangedNotification, nullptr,
        [self](const sys::Notification &) {
            // The lead cell reads the count from the manager while it is being built, so a reload
            // is enough and the notification's content is not needed.
            if (self)
                self->_collectionView->reloadSections({kLeadSection});
        });
}

void HomeViewController::itemRedNotification()
{
    // Further order notifications change nothing while the dot is up, so they do not reload the
    // modules again.
    if (_hasOrder)
        return;
    _hasOrder = true;
    _collectionView->reloadSections({kModuleSection});
}

void HomeViewController::CommentRedNotification()
{
    // The notification is just a trigger; the count itself comes from the server.
    requestCommentRed();
}

// The bar is a sibling of the list and not one of its cells, so it stays in place while the list
// scrolls. A tap anywhere on it leads to statusViewPressed.
ui::View *HomeViewController::makeStatusView()
{
    auto *bar = new ui::View(ui::Rect(0, 0, view()->width(), kStatusHeight), view());
    bar->setBackgroundColor(ui::Color::hex(QStringLiteral("#FFE5BA")));
    auto *label = new ui::Label(ui::Rect(15, 0, view()->width() - 15, kStatusHeight), bar);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::system(13));
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    label->setText(kStatusText);
    auto *tap = new ui::TapGesture(bar);
    QPointer<HomeViewController> self(this);
    tap->addTarget(this, [self](ui::GestureRecognizer *) {
        if (self)
            self->statusViewPressed();
    });
    bar->addGestureRecognizer(tap);
    return bar;
}

void HomeViewController::setStatusViewHide(bool hide)
{
    // The bar is made on the first call even if it is to be hidden, so the lines below can rely on
    // it.
    if (!_statusView)
        _statusView = makeStatusView();
    _statusView->setHidden(hide);
    // The bar starts at y 0, so its bottom equals kStatusHeight. Moving the content down by that
    // much keeps the bar from covering the top of the list, and hiding the bar takes the inset
    // back to zero.
    _collectionView->setContentInset(
        hide ? ui::EdgeInsets() : ui::EdgeInsets{_statusView->frame().bottom(), 0, 0, 0});
}

int HomeViewController::numberOfSectionsInCollectionView(ui::CollectionView *)
{
    // Has to agree with the section constants used in the switches below; a new section needs a
    // case in each of them.
    return 5;
}

int HomeViewController::numberOfItemsInSection(ui::CollectionView *, int section)
{
    switch (section) {
    case kBannerSection:
    case kLeadSection:
    case kBroadcastSection:
        return 1;
    case kFigureSection:
        // A profile with five figure rows still shows three, one with two rows shows two, and a
        // missing profile shows none.
        return std::min(kMaxFigures, profileRowCount(kFigureEntry));
    case kModuleSection:
        return profileRowCount(kModuleEntry);
    default:
        return 0;
    }
}

ui::CollectionViewCell *HomeViewController::cellForItemAtIndexPath(
    ui::CollectionView *cv, const ui::IndexPath &ip)
{
    switch (ip.section) {
    case kBannerSection: {
        ui::CollectionViewCell *cell = cv->dequeueReusableCell(kBannerCellIdentifier, ip);
        // A replacement banner starts empty, so it is filled from the view model before it goes
        // into the cell.
        if (!_bannerView) {
            makeBannerView();
            updateBannerViewData();
        }
        // There is a single banner view, and adding it here moves it out of its former parent into
        // the cell just dequeued.
        cell->addSubview(_bannerView);
        return cell;
    }
    case kFigureSection: {
        auto *cell = static_cast<TeacherCourseCollCell *>(
            cv->dequeueReusableCell(TeacherCourseCollCell::kReuseIdentifier, ip));
        // The same row index picks the caption and the number, which is why their order has to
        // agree.
        cell->setInfo(profileRow(kFigureEntry, ip.item()), figureCount(ip.item()), true);
        return cell;
    }
    case kLeadSection: {
        auto *cell = static_cast<MessageCollectionViewCell *>(
            cv->dequeueReusableCell(MessageCollectionViewCell::kReuseIdentifier, ip));
        const qint64 count = ZQStudentSourceManager::shareInstance()->stundetSourceNum();
        // Without new leads the cell gets an empty message; sizeForItemAtIndexPath derives the
        // row's height from the same count.
        cell->setMessage(
            count > 0 ? sys::format(kNewLeadsFormat, QString::number(count)) : QString());
        QPointer<HomeViewController> self(this);
        cell->setActionBlock([self] {
            if (!self)
                return;
            // The count is cleared before the lead list opens, so the reload below rebuilds the
            // cell without its message.
            ZQStudentSourceManager::shareInstance()->setStundetSourceNum(0);
            ViewControllerManager::defaultManager()->gotostudentSourceListVC();
            self->_collectionView->reloadSections({kLeadSection});
        });
        return cell;
    }
    case kBroadcastSection: {
        auto *cell = static_cast<FocusesCollectionViewCell *>(
            cv->dequeueReusableCell(FocusesCollectionViewCell::kReuseIdentifier, ip));
        // A missing list and an empty one both end up empty here, and the cell hides its content
        // for either. The difference matters for the row's height alone.
        HomeFocusItemList items;
        if (const auto &list = _homeViewModel->homeBaseModel()->broadcast()) {
            for (const BroadcastModelPtr &broadcast : *list)
                items.push_back(broadcast);
        }
        cell->setModels(items);
        // Cells are reused, so the delegate is set each time one is handed out. The cell holds it
        // weakly.
        cell->setDelegate(this);
        return cell;
    }
    default: {
        auto *cell
            = static_cast<CollCell *>(cv->dequeueReusableCell(CollCell::kReuseIdentifier, ip));
        const sys::DictionaryPtr row = profileRow(kModuleEntry, ip.item());
        const bool enabled = isAuthorized(row);
        cell->setInfo(row, enabled);
        // The dots go by caption, also on a module the account may not open.
        const QString text = sys::Value(row)["text"].toString();
        // The captions have to match the profile's text exactly; a module renamed there would lose
        // its dot.
        if (text == kOrderCaption)
            cell->showRed(_hasOrder);
        else if (text == kManageCaption)
            cell->showRed(_hasComment);
        return cell;
    }
    }
}

ui::Size HomeViewController::sizeForItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip)
{
    const double width = ui::Screen::size().width();
    switch (ip.section) {
    case kBannerSection:
        // The section always reports one item, so without banners its row shrinks to a height of
        // 0.1 instead of being left out.
        return ui::Size(width, _homeViewModel->bannerModels().isEmpty() ? 0.1 : kBannerHeight);
    case kFigureSection:
        // Three cells fill a line because the layout has no spacing between items: a screen 375
        // wide gives 125 each.
        return ui::Size(width / 3, kFigureHeight);
    case kLeadSection:
        return ui::Size(width,
            MessageCollectionViewCell::hegihtForObjects(
                sys::Value(ZQStudentSourceManager::shareInstance()->stundetSourceNum())));
    case kBroadcastSection: {
        std::optional<HomeFocusItemList> items;
        if (_homeViewModel->homeBaseModel()->broadcast())
            items = HomeFocusItemList();
        return ui::Size(width, FocusesCollectionViewCell::hegihtForObjects(items));
    }
    case kModuleSection: {
        // The side is computed in single precision.
        const float side = float(width) / 3.0f;
        // The modules are squares, three to a line, so a screen 414 wide gives 138 by 138.
        return ui::Size(side, side);
    }
    default:
        return ui::Size(50, 50);
    }
}

std::optional<ui::EdgeInsets> HomeViewController::insetForSectionAtIndex(
    ui::CollectionView *, int section)
{
    if (section == kBroadcastSection) {
        const auto &list = _homeViewModel->homeBaseModel()->broadcast();
        // The gap above the ticker appears only when there is something to show. An empty list
        // keeps the row's height but gets no gap.
        return ui::EdgeInsets{list && !list->empty() ? 10.0 : 0.0, 0, 0, 0};
    }
    if (section == kModuleSection)
        return ui::EdgeInsets{10, 0, 0, 0};
    return ui::EdgeInsets();
}

bool HomeViewController::shouldHighlightItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &)
{
    // Modules that the account may not open are highlighted on touch as well.
    return true;
}
