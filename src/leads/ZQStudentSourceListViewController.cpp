/*
 * Loads the leads page by page into a table and keeps the stored unread flag in step. _page is the
 * page to ask for next: a pull-down or an announcement sets it to 1, a pull-up uses it as it
 * stands, and a reply with data moves it on. Such a reply passes through updateSource, which
 * merges the page, then refreshes the table or its empty state and the flag. A generation counter,
 * raised with each request for page 1, tells late replies from current ones. Selecting a row opens
 * the detail screen with the lead as JSON.
 */
#include "leads/ZQStudentSourceListViewController.h"

#include "leads/CoreDataManager.h"
#include "leads/ZQStudentSourceCell.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQStudentSourceManager.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "shell/ViewControllerManager.h"
#include "sys/Error.h"
#include "sys/NotificationCenter.h"
#include "sys/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

// Navigation bar and tab bar, which the embedding screen's frame leaves out.
constexpr double kZQStudentSourceListBarsHeight = 64 + 49;

}  // namespace

ZQStudentSourceListViewController::ZQStudentSourceListViewController(QObject *parent)
    : ui::ViewController(parent)
{ }

ZQStudentSourceListViewController::~ZQStudentSourceListViewController()
{
    // Stops a table that outlives this object from calling back into it.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ZQStudentSourceListViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _page = 1;
    _dataSource.clear();

    const double width = view()->width() > 0 ? view()->width() : ui::Screen::size().width();
    // The height comes from the screen, not from the view: 667 points minus 113 for the bars gives
    // 554.
    auto *table = new ui::TableView(
        ui::Rect(0, 0, width, ui::Screen::size().height() - kZQStudentSourceListBarsHeight),
        ui::TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("studentSourceTable"));
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clear());
    table->registerClass<ZQStudentSourceCell>(kCellIdentifier);
    table->setDataSource(this);
    table->setDelegate(this);
    _tableView = table;

    _header = ui::RefreshHeader::attach(table, this, [this] {
        _page = 1;
        requestSerV(false);
    });
    _footer = ui::RefreshFooter::attach(table, this, [this] { requestSerV(false); });

    // The platform announces a new lead over IM: the list on show takes it in at once, one
    // out of sight at its next appearance.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        ZQStudentSourceManager::kStudentSourceChangedNoti, nullptr,
        [this](const sys::Notification &) { leadsChangedOnPlatform(); });
}

void ZQStudentSourceListViewController::leadsChangedOnPlatform()
{
    if (!view()->isVisible()) {
        // Also set when news comes in while a lead's detail covers the list, so the return from it
        // does refresh although opening the lead cleared the flag.
        _isNeedRefresh = true;
        return;
    }
    _page = 1;
    requestSerV(false);
}

void ZQStudentSourceListViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // The flag stays set here; didSelectRowAtIndexPath clears it, so further appearances refresh
    // too until a lead is opened.
    if (_isNeedRefresh && _header) {
        _page = 1;
        _header->beginRefreshing();
    }
    // Coming back from a lead's detail repaints its read state without a request.
    _tableView->reloadData();
    // Opening a lead may have marked it read, so the stored flag is worked out again.
    updateSourceNoticeInfo();
}

void ZQStudentSourceListViewController::requestSerV(bool showLoading)
{
    // Remembered before the view is removed, so that the handlers can put the empty state back
    // when the list is still empty.
    const bool hadNoDataView = _noDataView;
    removeNoDataView();
    if (showLoading)
        ui::ProgressHud::showHudAddedTo(view(), true);
    // A copy, because _page can change while the request runs. Say page 3 is out under generation
    // 1 and a pull-down raises it to 2: when page 3 arrives, 1 differs from 2 and it is dropped.
    const qint64 requested = _page;
    if (requested == 1)
        ++_refreshGeneration;
    const qint64 generation = _refreshGeneration;
    APIInstitutionWrapper::dataSourceOfStudentWithPage(
        requested, kPageSize,
        [this, requested, generation, hadNoDataView](
            const HTTPRequestPtr &, const sys::Value &data) {
            ui::ProgressHud::hideHudForView(view(), true);
            // A pull-down since this request started owns the list now (and its control):
            // appending this older page would put leads in twice.
            if (generation != _refreshGeneration) {
                if (_footer)
                    _footer->endRefreshing();
                return;
            }
            stopPullControls();
            const sys::DictionaryPtr dic = data.dictionary();
            // _page and the rows are left as they were, so after a pull-down that brought nothing
            // the next pull asks for page 1 again.
            if (!dic || dic->count() == 0) {
                // Nothing to show: the list keeps its empty state.
                if (hadNoDataView && _dataSource.isEmpty())
                    updatetableView();
                return;
            }
            _defaultDic = data;
            _replyPage = requested;
            updateSource();
        },
        [this, hadNoDataView](const HTTPRequestPtr &, const sys::Error &error) {
            ui::ProgressHud::hideHudForView(view(), true);
            stopPullControls();
            if (hadNoDataView && _dataSource.isEmpty())
                updatetableView();
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void ZQStudentSourceListViewController::updateSource()
{
    // Old rows are dropped when the new first page is here, not when it is asked for, so the list
    // stays filled during a refresh and after a failed one.
    if (_replyPage == 1)
        _dataSource.clear();
    _dataSource.append(StudentSourceModel::modelsWithArray(_defaultDic["list"]));
    // A reply without a usable next page would leave the list asking for a page it already
    // holds; the page after the one just shown is the only safe guess.
    const qint64 next = _defaultDic["next_page"].toInt();
    // For example, a next_page of 0 in the reply to page 2 makes 3 the next request.
    _page = next > 0 ? next : _replyPage + 1;
    if (_footer)
        _footer->setHidden(!_defaultDic["has_more"].toBool());
    updatetableView();
    updateSourceNoticeInfo();
}

void ZQStudentSourceListViewController::updatetableView()
{
    if (_dataSource.isEmpty()) {
        setNoDataView(kNoDataTitle);
        if (_noDataView && _noDataView->superview() != _tableView)
            _tableView->addSubview(_noDataView);
    } else {
        removeNoDataView();
    }
    _tableView->reloadData();
}

void ZQStudentSourceListViewController::setNoDataView(const QString &title)
{
    if (_noDataView)
        return;
    using namespace UIColorQMConstant;
    const double w = _tableView->width();
    auto *noData = new ui::View(ui::Rect(0, 0, w, _tableView->height()));
    noData->setObjectName(QStringLiteral("noDataView"));
    noData->setBackgroundColor(ui::Color::whiteColor());
    auto *titleLabel = new ui::Label(ui::Rect(0, 100, w, 22), noData);
    titleLabel->setObjectName(QStringLiteral("noDataTitle"));
    titleLabel->setText(title);
    titleLabel->setFont(ui::Font::system(20));
    titleLabel->setTextColor(zq_gray_500());
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    auto *hint = new ui::Label(ui::Rect(30, 130, w - 60, 80), noData);
    hint->setObjectName(QStringLiteral("noDataHint"));
    hint->setText(kNoDataHint);
    hint->setFont(ui::Font::system(14));
    hint->setTextColor(zq_gray_400());
    hint->setTextAlignment(ui::TextAlignment::Center);
    hint->setNumberOfLines(0);
    _noDataView = noData;
}

void ZQStudentSourceListViewController::removeNoDataView()
{
    if (_noDataView) {
        _noDataView->removeFromSuperview();
        _noDataView->deleteLater();
        // Cleared by hand because the deletion is deferred: setNoDataView must be able to build a
        // new view before the old one is gone.
        _noDataView = nullptr;
    }
}

void ZQStudentSourceListViewController::stopPullControls()
{
    if (_header)
        _header->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

// True at the first lead that is neither history nor marked read; an empty list gives false. The
// entries must not be null.
bool ZQStudentSourceListViewController::hasUnreadLead(const QList<StudentSourceModelPtr> &leads)
{
    for (const StudentSourceModelPtr &lead : leads) {
        if (!lead->history && !CoreDataManager::isReaded(lead->key))
            return true;
    }
    return false;
}

bool ZQStudentSourceListViewController::hasUnreadLeadInData(const sys::Value &data) const
{
    return hasUnreadLead(StudentSourceModel::modelsWithArray(data["list"]));
}

void ZQStudentSourceListViewController::updateSourceNoticeInfo()
{
    // Covers the pages loaded so far. The flag is stored before the block runs, so the block can
    // read the new value.
    sys::UserDefaults::standard().setBool(
        hasUnreadLead(_dataSource), StudentSourceListInterface::kSourceOfStudentKey);
    if (_updateNoticeIconBlock)
        _updateNoticeIconBlock();
}

int ZQStudentSourceListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_dataSource.size());
}

ui::TableViewCell *ZQStudentSourceListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The cast relies on viewDidLoad having registered this class under the identifier.
    auto *cell
        = static_cast<ZQStudentSourceCell *>(table->dequeueReusableCell(kCellIdentifier, ip));
    // value gives a null lead for a row out of range, which the cell shows as an empty row.
    cell->setModel(_dataSource.value(ip.row));
    return cell;
}

double ZQStudentSourceListViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return ZQStudentSourceCell::kRowHeight;
}

void ZQStudentSourceListViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    const StudentSourceModelPtr lead = _dataSource.value(ip.row);
    if (!lead)
        return;
    // Coming back from the detail only repaints; the list is not reloaded.
    _isNeedRefresh = false;
    ViewControllerManager::ScreenArguments arguments;
    arguments.type = lead->type;
    arguments.options = lead->toJson();
    ui::ViewController *detail = ViewControllerManager::makeScreen(kDetailScreenName, arguments);
    if (!detail)
        return;
    // Without a navigation controller nothing takes the new screen, so it is deleted here.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        detail->deleteLater();
}
