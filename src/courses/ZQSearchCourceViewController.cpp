/*
 * Feeds the class-course list: the constructor hands the base class the tabs, the request and the
 * texts, and the overrides below turn its answers into records and rows. _courseList is the one
 * source for cells, heights and taps, and the menu actions change it too. The static functions
 * decide which menu a record gets and how many seats it may have. Nearly everything here reads a
 * record by row, so the table has to be reloaded whenever the list changes.
 */
#include "courses/ZQSearchCourceViewController.h"

#include "courses/ZQCourseListTableViewCell.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/Error.h"
#include "sys/Format.h"
#include "ui/NavigationController.h"

ZQSearchCourceViewController::ZQSearchCourceViewController(QObject *parent)
    : SearchListViewController(
        Setup{.tabs = statusTabs(),
            .request = &APIInstitutionWrapper::netWorkSearchCourseListWithpageNum,
            .placeholder = kPlaceholder,
            .emptyText = kEmptyText,
            .tabBarColor = UIColorQMConstant::zq_orange(),
            .searchType = kSearchType,
            .historyType = kSearchType},
        parent)
{ }

ZQSearchCourceViewController::~ZQSearchCourceViewController()
{
    // The card lives on the main window.
    if (_QRView) {
        // _QRView is null if the card is already gone. Otherwise it leaves the window at once, and
        // the object itself is deleted later from the event loop.
        _QRView->removeFromSuperview();
        _QRView->deleteLater();
    }
}

QList<SearchListViewController::Tab> ZQSearchCourceViewController::statusTabs()
{
    return {
        {QStringLiteral("招生中"), 2},
        {QStringLiteral("已报满"), 4},
        {QStringLiteral("课型夹"), 100},
    };
}

QStringList ZQSearchCourceViewController::menuTitles(qint64 status, qint64 auditStatus)
{
    // pauseCourse() sets status 3 and RestoreTheAdmissions() sets 2, so the last entry switches
    // between pause and resume as the record changes.
    switch (status) {
    case 2:
        return {kEditTitle, kSeeTitle, kDeleteTitle, kShareTitle, kQRTitle, kPauseTitle};
    case 3:
        return {kEditTitle, kSeeTitle, kDeleteTitle, kShareTitle, kQRTitle, kResumeTitle};
    case 4:
        return {kEditTitle, kSeeTitle, kDeleteTitle, kShareTitle, kQRTitle};
    case 14:
        return {kEditTitle, kSeeTitle};
    case ZQCourseModel::kStatusUnderReview:
        // A rejected record can still be edited or deleted; in any other audit state its sign-ups
        // can only be looked at.
        if (auditStatus == ZQCourseModel::kAuditRejected)
            return {kEditTitle, kSeeTitle, kDeleteTitle};
        return {kSeeTitle};
    default:
        return {kSeeTitle};
    }
}

qint64 ZQSearchCourceViewController::seatMaximum(qint64 lessonWay)
{
    return lessonWay == kWideSeatLessonWay ? kWideSeatMaximum : kSeatMaximum;
}

QString ZQSearchCourceViewController::seatMaximumTip(qint64 lessonWay)
{
    // The limit holds for the other lesson ways too, but the seat editor skips an empty message,
    // so there it refuses without a toast.
    if (lessonWay != ZQCourseModel::kLessonWayLive)
        return QString();
    return sys::format(kMaxTipFormat, seatMaximum(lessonWay));
}

void ZQSearchCourceViewController::registerRows(ui::TableView *table)
{
    table->registerCell(ZQCourseListTableViewCell::kReuseIdentifier,
        [] { return new ZQCourseListTableViewCell(); });
}

void ZQSearchCourceViewController::takeRows(const sys::Value &result, bool replace)
{
    // Replacing drops the old records, even one an open menu or request still holds. That is why
    // mirror() and deleteCourse() also match by courseNumber.
    if (replace)
        _courseList.clear();
    // Data that yields no list adds no rows instead of failing.
    _courseList.append(
        ZQCourseModel::initWithNSArrayDic(result["data"]).value_or(QList<ZQCourseModelPtr>()));
}

ui::ViewController *ZQSearchCourceViewController::historyNavigation(ui::ViewController *history)
{
    return new ZQNavigationController(history);
}

void ZQSearchCourceViewController::showFailure(const sys::Error &error)
{
    // The menu actions open a loading view on this same view before their request, so it has to go
    // before the reason is shown.
    ProgressHUDSimple::closeLoadingView(view());
    ProgressHUD::showMessage(NSErrorAPIResponse::reason(error), view(), kErrorSeconds);
}

ui::TableViewCell *ZQSearchCourceViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &ip)
{
    // The cast relies on registerRows() creating this cell type for the same identifier.
    auto *cell = static_cast<ZQCourseListTableViewCell *>(
        tableView->dequeueReusableCell(ZQCourseListTableViewCell::kReuseIdentifier, ip));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    // value() gives a null record for a row past the end of the list, where indexing would be out
    // of bounds.
    cell->setModel(_courseList.value(ip.row));
    return cell;
}

double ZQSearchCourceViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    return ZQCourseListTableViewCell::heightForData(_courseList.value(ip.row));
}

void ZQSearchCourceViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    const ZQCourseModelPtr model = _courseList.value(ip.row);
    if (!model)
        return;
    // Only auditStatus 0 is held back here; an under-review record with another audit state goes
    // on to the address check below.
    if (model->status == ZQCourseModel::kStatusUnderReview && model->auditStatus == 0) {
        ProgressHUD::showMessage(kUnderReviewText, view(), kDetailToastSeconds);
        return;
    }
    if (model->status == 14) {
        ProgressHUD::showMessage(kOffSaleText, view(), kDetailToastSeconds);
        return;
    }
    // Without a detail address or a navigation controller the tap does nothing.
    if (NSStringutils::isBlankString(sys::Value(model->courseDetailUrl)) || !navigationController())
        return;
    // The page screen lets only the platform's own hosts use the bridge and the cookie.
    auto *page = new WebPageViewController();
    page->setUrlPath(model->courseDetailUrl);
    navigationController()->pushViewController(page, true);
}
