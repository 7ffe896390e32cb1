/*
 * Shows the traffic summary as a table of six sections and leads from its rows to the detailed
 * screens. A request on load fills the membership flag and the figures, then reloads the table;
 * two further requests on each appearance just keep data for the visitor list and the share sheet.
 * Cells, heights and taps are all chosen by section number and must change together. The
 * membership flag decides whether two of the sections have any height, and whether the gated
 * targets open or a prompt appears instead.
 */
#include "home/ZQIPAnalysisViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APIWrapper.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQBaseTableViewCell.h"
#include "home/StatisticsSupport.h"
#include "home/ZQAllDetailDataViewController.h"
#include "home/ZQFlowAnalysisViewController.h"
#include "home/ZQIPAnalysisShareTableViewCell.h"
#include "home/ZQLineImagetableViewCell.h"
#include "home/ZQLocationAnaylsisViewController.h"
#include "home/ZQOtherAnalysisTableViewCell.h"
#include "home/ZQStreamAnalysisViewController.h"
#include "kit/UIAlertViewZQCKBlock.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"

#include <QPointer>

namespace {

// The values serve as the table's section numbers, so the order here is the order on screen.
enum AnalysisSection {
    kPvSection,
    kUvSection,
    kVipSection,
    kStationSection,
    kLastUVSection,
    kShareSection
};
// Has to follow the enum: kShareSection is 5, which makes 6 sections.
constexpr int kAnalysisSectionCount = 6;

}  // namespace

ZQIPAnalysisViewController::ZQIPAnalysisViewController(QObject *parent) : BaseViewController(parent)
{ }

// Used to leave a half of the membership card in its present style when the summary brought
// nothing for it.
bool ZQIPAnalysisViewController::has(const sys::Value &value)
{
    return !value.isNothing();
}

void ZQIPAnalysisViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // The table has to exist before requeseServer(), whose answer uses _tableView directly instead
    // of calling tableView().
    tableView();
    setRightButton([this](QObject *) { toIntroduce(); }, StatisticsSupport::kHelpImage);
    requeseServer();
}

// Runs again when the user returns from a pushed screen, so both answers are renewed; a failure
// leaves the former data in place.
void ZQIPAnalysisViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Kept for the visitor list and the share sheet; no row shows them, so no reload.
    APIInstitutionWrapper::getRecentVisitorSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) { _dicVisitorInfo = data; },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
    APIWrapper::getShareInfo(
        kHomePageShareType, QString(),
        [this](const HTTPRequestPtr &, const sys::Value &data) { _dicShareInfo = data; },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

ui::TableView *ZQIPAnalysisViewController::tableView()
{
    if (_tableView)
        return _tableView;
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    return _tableView;
}

void ZQIPAnalysisViewController::requeseServer()
{
    // Both handlers below close this again; a way out that did not would leave the loading view
    // standing.
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::dataAnalysisSummaryWithSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            // A missing flag counts as no membership. The whole summary is stored before
            // reloadData(), because the cells and row heights read these members.
            _isVip = data["isVip"].toBool(false);
            _sourceInfo = data["origin_analysis"];
            _pvInfo = data["pv"];
            _uvInfo = data["uv"];
            _locationInfo = data["area"];
            _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
}

int ZQIPAnalysisViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return kAnalysisSectionCount;
}

int ZQIPAnalysisViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // The share section has a heading and the row to tap; the other sections hold one row each.
    return section == kShareSection ? 2 : 1;
}

ui::TableViewCell *ZQIPAnalysisViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const auto dequeue = [table](const QString &identifier) {
        return table->dequeueReusableCellWithIdentifier(identifier);
    };
    switch (ip.section) {
    case kPvSection:
    case kUvSection: {
        // Two identifiers for one class keep the page view card and the visitor card in separate
        // reuse pools, so a card does not change from one type to the other.
        const QString identifier
            = ip.section == kPvSection ? QStringLiteral("lineImage") : QStringLiteral("line");
        auto *cell = qobject_cast<ZQLineImagetableViewCell *>(dequeue(identifier));
        if (!cell)
            cell = new ZQLineImagetableViewCell(ui::TableViewCell::Style::Default, identifier);
        cell->setType(ip.section == kPvSection ? 1 : 2);
        // Until the summary has answered this is the untouched member; the reload after the answer
        // fills the card again.
        cell->setDic(ip.section == kPvSection ? _pvInfo : _uvInfo);
        return cell;
    }
    case kVipSection: {
        const QString identifier = QStringLiteral("VipAnalysisSection");
        auto *cell = qobject_cast<ZQOtherAnalysisTableViewCell *>(dequeue(identifier));
        if (!cell)
            cell = new ZQOtherAnalysisTableViewCell(ui::TableViewCell::Style::Default, identifier);
        // The blocks are stored in the cell and may outlive the screen, so they hold a QPointer,
        // which becomes null once the screen is destroyed.
        QPointer<ZQIPAnalysisViewController> self(this);
        cell->setLeftSectionSelectedBlock([self] {
            if (self)
                self->toSourceAnalysis();
        });
        cell->setRightSectionSelectedBlock([self] {
            if (self)
                self->toLocationAnalysis();
        });
        // Each half is judged by itself: a member with source data but no area data gets style 1
        // on the left alone.
        if (_isVip) {
            if (has(_sourceInfo))
                cell->setLeftDataStyle(1);
            if (has(_locationInfo))
                cell->setRightDataStyle(1);
        }
        return cell;
    }
    default:
        break;
    }
    // Tested ahead of the general part below, which would take this row for the section's heading.
    if (ip.section == kShareSection && ip.row == 1) {
        const QString identifier = QStringLiteral("ShareSection1");
        auto *cell = qobject_cast<ZQIPAnalysisShareTableViewCell *>(dequeue(identifier));
        if (!cell)
            cell
                = new ZQIPAnalysisShareTableViewCell(ui::TableViewCell::Style::Default, identifier);
        cell->setIconImageName(QStringLiteral("ic_data_nor_share.png"));
        cell->setTitle(QStringLiteral("分享主页，提升人气、订单、收入"));
        return cell;
    }
    // The remaining rows are plain titles. Each has an identifier of its own, so the missing arrow
    // and selection style of the share heading do not carry over to a reused row of another
    // section.
    QString identifier;
    QString title;
    if (ip.section == kStationSection) {
        identifier = QStringLiteral("StationAnalysisSection");
        title = QStringLiteral("站内细分");
    } else if (ip.section == kLastUVSection) {
        identifier = QStringLiteral("LastUVSection");
        title = QStringLiteral("最近访客");
    } else {
        identifier = QStringLiteral("ShareSection");
        title = QStringLiteral("怎么提高主页浏览量?");
    }
    auto *cell = qobject_cast<ZQBaseTableViewCell *>(dequeue(identifier));
    if (!cell)
        cell = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, identifier);
    // Without membership the station row has a height of 0; unclipped, its title would still be
    // drawn over the neighbouring rows.
    cell->setClipsToBounds(true);
    cell->contentView()->setClipsToBounds(true);
    cell->setHaveLine(false);
    cell->setTitle(title);
    if (ip.section == kShareSection) {
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setHaveArrow(false);
    }
    return cell;
}

double ZQIPAnalysisViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    switch (ip.section) {
    case kPvSection:
    case kUvSection:
        return ZQLineImagetableViewCell::kCardHeight;
    case kVipSection:
        // Without membership the row is collapsed instead of removed, so section numbers and row
        // counts stay the same for both kinds of user.
        return _isVip ? 131 : 0;
    case kStationSection:
        return _isVip ? 54 : 0;
    case kLastUVSection:
        return 54;
    default:
        // What is left is the share section: 44 for its heading and 53 for the invitation.
        return ip.row == 0 ? 44 : 53;
    }
}

double ZQIPAnalysisViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 0.1;
}

double ZQIPAnalysisViewController::heightForFooterInSection(ui::TableView *, int section)
{
    // The gaps shrink along with the collapsed sections. Otherwise three footers of 10 would leave
    // about 30 empty between the visitor card and the recent visitors, instead of about 10.
    if (section == kVipSection || section == kStationSection)
        return _isVip ? 10 : 0.1;
    return 10;
}

ui::View *ZQIPAnalysisViewController::viewForHeaderInSection(ui::TableView *, int)
{
    return StatisticsSupport::clearSectionView();
}

ui::View *ZQIPAnalysisViewController::viewForFooterInSection(ui::TableView *, int)
{
    return StatisticsSupport::clearSectionView();
}

void ZQIPAnalysisViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    switch (ip.section) {
    case kPvSection:
        toPVLine();
        break;
    case kUvSection:
        toUVLine();
        break;
    case kVipSection:
        // Goes straight to the sources without a membership check, as this row has no height
        // unless _isVip is set.
        topieStream();
        break;
    case kStationSection:
        toStationAnalysis();
        break;
    case kLastUVSection:
        toLastUV();
        break;
    default:
        // Row 0 is the heading, and a tap on it does nothing more than clear the selection.
        if (ip.row == 1)
            toShare();
        break;
    }
}

void ZQIPAnalysisViewController::toPVLine()
{
    auto *screen = new ZQFlowAnalysisViewController;
    // Type and data are set before the push, because the screen reads them when its view loads. If
    // the data are missing or empty, it sends its own request.
    screen->setType(1);
    screen->setDefaultDic(_pvInfo["data"]);
    screen->setCycleDic(_pvInfo[StatisticsSupport::kRangeKey]);
    StatisticsSupport::push(this, screen);
}

void ZQIPAnalysisViewController::toUVLine()
{
    auto *screen = new ZQFlowAnalysisViewController;
    // The trend screen compares the type with 1 and treats other values, such as this 2, as
    // visitors.
    screen->setType(2);
    screen->setDefaultDic(_uvInfo["data"]);
    screen->setCycleDic(_uvInfo[StatisticsSupport::kRangeKey]);
    StatisticsSupport::push(this, screen);
}

// Reached from the row itself and through toSourceAnalysis(), which checks the membership first.
void ZQIPAnalysisViewController::topieStream()
{
    auto *screen = new ZQStreamAnalysisViewController;
    screen->setDefaultDic(_sourceInfo["data"]);
    screen->setCycleDic(_sourceInfo[StatisticsSupport::kRangeKey]);
    StatisticsSupport::push(this, screen);
}

void ZQIPAnalysisViewController::locationAnaylsis()
{
    // Unlike the trend and source screens, this one is handed nothing from the summary;
    // _locationInfo just decides the style of the card's right half.
    StatisticsSupport::push(this, new ZQLocationAnaylsisViewController);
}

// The membership is checked at the tap and not when the block is set, so the flag of the latest
// summary counts.
void ZQIPAnalysisViewController::toSourceAnalysis()
{
    if (_isVip)
        topieStream();
    else
        showVipAlert();
}

void ZQIPAnalysisViewController::toLocationAnalysis()
{
    if (_isVip)
        locationAnaylsis();
    else
        showVipAlert();
}

void ZQIPAnalysisViewController::toStationAnalysis()
{
    if (_isVip)
        StatisticsSupport::push(this, new ZQAllDetailDataViewController);
    else
        showVipAlert();
}

void ZQIPAnalysisViewController::toLastUV()
{
    ViewControllerManager::ScreenArguments arguments;
    // As received: nothing before the request has answered.
    arguments.options = _dicVisitorInfo.dictionary();
    // The screen is made by name through the manager, so the visitor data travel as options and
    // not through setters.
    StatisticsSupport::push(this, ViewControllerManager::makeScreen(kVisitorScreen, arguments));
}

void ZQIPAnalysisViewController::showVipAlert()
{
    auto *alert = new ui::AlertView(
        kVipAlertTitle, kVipAlertMessage, nullptr, kVipAlertCancel, {kVipAlertOpen});
    // The alert can outlast this screen; its answer is dropped once the pointer is null.
    QPointer<ZQIPAnalysisViewController> self(this);
    UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(alert, [self](qint64 index) {
        // Index 1 goes on to the member centre; other answers have no effect here.
        if (self && index == 1)
            self->toVipCenter();
    });
    // The lookup can yield null, so the colour is changed only on a button that was found.
    if (ui::Button *open = alert->buttonAtIndex(alert->firstOtherButtonIndex()))
        open->setTitleColor(UIColorQMConstant::zq_orange());
}

void ZQIPAnalysisViewController::toVipCenter()
{
    auto *web = new WebPageViewController;
    web->setUrlPath(StatisticsSupport::sitePageUrl(kVipPagePath));
    StatisticsSupport::push(this, web);
}

void ZQIPAnalysisViewController::toShare()
{
    // The entry for friends supplies text, title, address and picture, while the complete share
    // information goes along as the last argument.
    const sys::Value friendShare = _dicShareInfo[ShareHelper::kWeixinFriendKey];
    // The texts go over as values; before the share information arrives they are empty.
    ShareHelper::shareWithContent(
        friendShare["content"].isNothing() ? sys::Value(QString("")) : friendShare["content"],
        friendShare["title"].toString(QString("")), friendShare["url"].toString(QString("")),
        friendShare["pic"].toString(QString("")), _dicShareInfo);
}

void ZQIPAnalysisViewController::toIntroduce()
{
    // The first two texts also appear in ZQFlowAnalysisViewController::toIntroduce(), so a change
    // of wording has to be made in both places.
    StatisticsSupport::showExplanation({
        QStringLiteral("浏览量：访客查看页面的数量。同一访客多次查看同一页面计多次；"),
        QStringLiteral("访客数：独立访客的总数量，也就是访客人数；"),
        QStringLiteral("成单率：下单访客数/全部访客数，即访客转化为下单买家的比例；"),
        QStringLiteral("占比：该地域内访客数在全部访客中所占比例。"),
    });
}
