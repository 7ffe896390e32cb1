/*
 * Shows a class course as the table header and its signed-up students as rows, loaded a page at a
 * time. viewDidLoad resets the paging state, builds the table and asks for page 1; after that the
 * footer asks for whatever page _nextPage holds. Each answer passes through updateServerDataInfo,
 * which replaces or extends the rows, takes the next page number from the pager and reloads the
 * table. Taps in the cells come back here through the cell delegate and open a chat or start a
 * call.
 */
#include "courses/ZQCheckRegistrationViewController.h"

#include "courses/ZQCourseListCellContentView.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/NonResultView.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQReplyCallManagerInterface.h"
#include "shell/ViewControllerManager.h"
#include "sys/Error.h"
#include "sys/Logger.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/RefreshView.h"

namespace {

constexpr double kSignedListErrorSeconds = 2;

}  // namespace

ZQCheckRegistrationViewController::ZQCheckRegistrationViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQCheckRegistrationViewController::~ZQCheckRegistrationViewController() = default;

void ZQCheckRegistrationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    _infoList.clear();
    _nextPage = 1;
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    setupView();
    requestServer();
}

void ZQCheckRegistrationViewController::setupView()
{
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Grouped, view());
    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->registerCell(ZQSignUpStudentTableViewCell::kReuseIdentifier,
        [] { return new ZQSignUpStudentTableViewCell(); });
    // This first call builds the header from _model, so the model has to be set before the view
    // loads.
    _tableView->setTableHeaderView(contentView());
    // The footer keeps the callback, so it captures a guarded pointer and does nothing once the
    // controller is gone.
    QPointer<ZQCheckRegistrationViewController> self(this);
    _footer = ui::RefreshFooter::attach(_tableView, this, [self] {
        if (self)
            self->requestServer();
    });
}

void ZQCheckRegistrationViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    _tableView->setFrame(view()->bounds());
    // The header was framed with the width the view had when it was built. When the width differs
    // it is stretched and given to the table again; the comparison spares layout passes that
    // change nothing.
    if (_contentView && _contentView->width() != view()->width()) {
        _contentView->setFrame(ui::Rect(0, 0, view()->width(), _contentView->height()));
        _tableView->setTableHeaderView(_contentView);
    }
}

ZQCourseListCellContentView *ZQCheckRegistrationViewController::contentView()
{
    if (_contentView)
        return _contentView;
    _contentView = new ZQCourseListCellContentView();
    _contentView->setBackgroundColor(ui::Color::whiteColor());
    _contentView->setFrame(
        ui::Rect(0, 0, view()->width(), ZQCourseListCellContentView::heightForData(_model)));
    _contentView->setModel(_model);
    _contentView->updatePriceLocation();
    return _contentView;
}

void ZQCheckRegistrationViewController::requestServer()
{
    ProgressHUDSimple::showLoading(QString(), view());
    // The page is captured by value, so the answer is handled as the page that was asked for,
    // whatever _nextPage holds by then.
    const qint64 requested = _nextPage;
    APIInstitutionWrapper::netWorkCourseStudentNumberListWithCourseNumber(
        _model ? _model->courseNumber : QString(""), requested,
        [this, requested](const HTTPRequestPtr &, const sys::Value &data) {
            // The empty notice goes first; updateServerDataInfo puts it back if there are still no
            // rows.
            NonResultView::dissmissInView(_tableView);
            ProgressHUDSimple::closeLoadingView(view());
            _footer->endRefreshing();
            _result = data;
            updateServerDataInfo(requested);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            // A failure touches neither the rows nor _nextPage, so the next request asks for the
            // same page again.
            NonResultView::dissmissInView(_tableView);
            ProgressHUDSimple::closeLoadingView(view());
            _footer->endRefreshing();
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), view(), kSignedListErrorSeconds);
        },
        this);
}

void ZQCheckRegistrationViewController::updateServerDataInfo(qint64 requestedPage)
{
    // Page 1 starts the list over and later pages add to it: with 20 rows held, a page 2 of 5
    // students gives 25 rows, while a page 1 of 5 gives 5.
    if (requestedPage <= 1)
        _infoList.clear();
    const sys::Value pager = _result["pager"];
    _footer->setHidden(!pager["has_more"].toBool());
    _nextPage = pager["next_page"].toInt();
    _infoList.append(ZQApplyStudentInfoModel::initWithNSArrayDic(_result["studentList"]));
    if (_infoList.isEmpty()) {
        // The notice covers only the area below the header, so the class course stays visible.
        // With a header of 124 in a table 600 high it starts at 124 and is 476 high.
        const double headerH = contentView()->height();
        NonResultView::showWithContent(kEmptyText, _tableView,
            ui::Rect(0, headerH, view()->width(), _tableView->height() - headerH));
    }
    _tableView->setTableHeaderView(contentView());
    _tableView->reloadData();
}

int ZQCheckRegistrationViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_infoList.size());
}

ui::TableViewCell *ZQCheckRegistrationViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &ip)
{
    // The cast relies on setupView having registered this cell class under the same identifier.
    auto *cell = static_cast<ZQSignUpStudentTableViewCell *>(
        tableView->dequeueReusableCell(ZQSignUpStudentTableViewCell::kReuseIdentifier, ip));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    // QList::value gives a null pointer for a row out of range, and both button handlers below
    // return early on a null model.
    cell->setModel(_infoList.value(ip.row));
    return cell;
}

double ZQCheckRegistrationViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return ZQSignUpStudentTableViewCell::kRowHeight;
}

double ZQCheckRegistrationViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kSectionHeaderHeight;
}

ui::View *ZQCheckRegistrationViewController::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new ui::View(ui::Rect(0, 0, view()->width(), kSectionHeaderHeight));
    header->setBackgroundColor(ui::Color::clear());
    auto *label = new ui::Label(ui::Rect(15, 20, 200, 21), header);
    label->setFont(ui::Font::system(15));
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    // Without students the caption is blank, but the header keeps its height. updateServerDataInfo
    // reloads the table after changing the list, which brings the caption up to date.
    label->setText(_infoList.isEmpty() ? QString() : kSectionTitle);
    return header;
}

void ZQCheckRegistrationViewController::turnToSendMessageWithCell(
    ZQSignUpStudentTableViewCell *, const ZQApplyStudentInfoModelPtr &model)
{
    if (!model)
        return;
    // Through the chat opener, which checks the account's chat right like every other entry.
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        model->studentNumber, kStudentRole, navigationController());
}

void ZQCheckRegistrationViewController::turnToCallPhoneWithCell(
    ZQSignUpStudentTableViewCell *, const ZQApplyStudentInfoModelPtr &model)
{
    if (!model)
        return;
    // The call goes by the record's key, while the chat above goes by its studentNumber.
    if (!ZQReplyCallManagerInterface::initWithTarget(this, model->key))
        sys::logWarning("courses", "no call-back flow is installed: the student is not called");
}
