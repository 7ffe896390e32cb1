// The received-order half of the recommended-students screen: the paged list, its empty state
// and membership tip bar, and the call and chat reached from each row.
#include "leads/QMBusinessOrderViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "leads/QMBusinessDetailViewController.h"
#include "leads/QMBusinessTableViewCell.h"
#include "leads/QMCreateCourseCertificationView.h"
#include "leads/QMReceivedOrderView.h"
#include "leads/ThreeSideCallViewController.h"
#include "shell/ViewControllerManager.h"
#include "sys/Error.h"
#include "sys/Format.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"

#include <limits>

namespace {

// Width in points of the call dialog's content; the label is measured against it, and the 126-wide
// picture at x 72 is centred in it (72 + 126 + 72 = 270).
constexpr double kBusinessOrderCallContentWidth = 270;
// Name of the dynamic property that marks a phone button as already connected to this screen.
const char *const kBusinessOrderPhoneWired = "qmBusinessOrderPhoneWired";

}  // namespace

// Builds the table on first use and returns the same one afterwards. It is made without a
// superview, so placing it is left to the caller.
ui::TableView *QMBusinessOrderViewController::tableView()
{
    if (!_tableView) {
        _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, nullptr);
        _tableView->setDataSource(this);
        _tableView->setDelegate(this);
    }
    return _tableView;
}

// Both refresh controls are stopped together because a finished request doesn't record which of
// them started it; either may still be null.
void QMBusinessOrderViewController::endRefreshing()
{
    if (_header)
        _header->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

// Loads the next page. _currentPage holds the page to ask for, not the one last shown: after page
// 1 succeeds it is 2, and a failed page 2 leaves it at 2, so the next call asks for the same page
// again.
void QMBusinessOrderViewController::loadData()
{
    if (_currentPage <= 0) {
        _currentPage = 1;
        _orderArray.clear();
    }
    requestListPage(_currentPage);
}

// Starts again from page 1 without touching _currentPage or the rows; the success handler of
// requestListPage replaces both.
void QMBusinessOrderViewController::doReloadData()
{
    if (_currentRequestID)
        APIInstitutionWrapper::cancelRequestWithID(_currentRequestID);
    _currentRequestID = 0;
    ProgressHUDSimple::closeLoadingView(view());
    // The rows on show and the next page stay until the first page has come: a failed reload
    // loses nothing.
    requestListPage(1);
}

void QMBusinessOrderViewController::requestListPage(qint64 page)
{
    if (_emptyView)
        _emptyView->setHidden(true);
    // The loading overlay is only for a first page with nothing on show. The refresh controls are
    // stopped then, so two progress signs don't run at once.
    if (page == 1 && _orderArray.isEmpty()) {
        ProgressHUDSimple::showLoading(QString(), view());
        endRefreshing();
    }
    // One list request runs at a time: the field holds a single ID, so the older request is
    // cancelled before its ID is overwritten.
    if (_currentRequestID)
        APIInstitutionWrapper::cancelRequestWithID(_currentRequestID);
    _currentRequestID = APIInstitutionWrapper::opportunityListWithPage(
        page,
        [this, page](const HTTPRequestPtr &, const sys::Value &data) {
            // Cleared first, so a later reload doesn't try to cancel a request that has already
            // finished.
            _currentRequestID = 0;
            ProgressHUDSimple::closeLoadingView(view());
            endRefreshing();
            const QList<QMOrderInfoModelPtr> items
                = QMOrderInfoModel::getOrderListWithArray(data["items"]);
            // Page 1 replaces the list and later pages extend it; appending page 1 on a reload
            // would show its orders twice.
            if (page == 1)
                _orderArray = items;
            else
                _orderArray.append(items);
            if (_footer)
                _footer->setHidden(!data["pager"]["has_more"].toBool());
            // A negative status is raised to 0 before the unsigned cast; otherwise -1 would turn
            // into 18446744073709551615.
            _vipType = quint64(std::max<qint64>(data["vip_status"].toInt(), 0));
            _tableView->reloadData();
            if (!_orderArray.isEmpty())
                _tableView->setHidden(false);
            else
                showEmptyView();
            // Moves on only after success, and from the page requested: a reload of page 1 while
            // _currentPage was 4 sets it back to 2.
            _currentPage = page + 1;
            if (!_orderArray.isEmpty() && _vipType == 0)
                addPromptView();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            _currentRequestID = 0;
            endRefreshing();
            ProgressHUDSimple::showMessageThenHide(errorText(error), view(), this);
            showRetryableList();
        },
        this);
}

// Shows the placeholder that requestListPage hides at the start of each request. The view is built
// once and reused while it exists.
void QMBusinessOrderViewController::showEmptyView()
{
    if (!_emptyView) {
        // Behind the rows, so the list can still be pulled down to try again.
        _emptyView = new QMOrderEmptyView(ui::Rect(0, 0, view()->width(), view()->height()));
        _emptyView->setDelegate(this);
        tableView()->setBackgroundView(_emptyView);
    }
    // Set on each showing, not just at creation, because the status may have changed with the
    // latest response.
    _emptyView->setType(_vipType);
    _emptyView->setHidden(false);
    // The placeholder is the table's background, so it can't be seen while the table itself is
    // hidden.
    tableView()->setHidden(false);
}

void QMBusinessOrderViewController::showRetryableList()
{
    // After the last card the screen would otherwise stay an empty background: the list comes
    // back with its pull-down, so the user can ask again.
    if (_orderView || !tableView()->isHidden())
        return;
    // Rows from an earlier load are still valid after a failure, so the placeholder appears only
    // when there are none.
    if (_orderArray.isEmpty())
        showEmptyView();
    else
        _tableView->setHidden(false);
}

void QMBusinessOrderViewController::addPromptView()
{
    // The flag is tested instead of the bar's pointer: closing deletes the bar and empties the
    // pointer, and the next page loaded would otherwise bring the bar back.
    if (_promptViewAdded)
        return;
    _promptViewAdded = true;
    auto *bar = new QMCreateCourseCertificationView(
        ui::Rect(0, 0, view()->width(), QMCreateCourseCertificationView::viewHeight()), view());
    bar->label()->setText(kPromptText);
    ui::Button *action = bar->certificateButton();
    action->setTitle(kOpenVipTitle);
    action->setCornerRadius(3);
    action->setClipsToBounds(true);
    action->addTarget(
        this, [this](ui::Control *) { settingVipButton(); }, ui::Control::kTouchUpInside);
    // The bar stores this callback itself, so it is captured weakly and checked before use.
    QPointer<QMCreateCourseCertificationView> weakBar(bar);
    bar->setCloseCallback([weakBar] {
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        // A missing or non-numeric entry reads as 0, so the first close stores "1" and the next
        // one "2".
        const qint64 times = defaults.stringForKey(kTimesOfClosePromptViewKey).toLongLong() + 1;
        defaults.setObject(sys::format(QStringLiteral("%ld"), times), kTimesOfClosePromptViewKey);
        if (weakBar) {
            weakBar->removeFromSuperview();
            // Deletion is put off to the event loop because this code runs inside the bar's own
            // button handler and callback; deleting at once would destroy both while they are
            // still executing.
            weakBar->deleteLater();
        }
    });
    _upsidePromptView = bar;
}

// --- Rows ---

int QMBusinessOrderViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_orderArray.size());
}

ui::TableViewCell *QMBusinessOrderViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast gives null both when no cell can be reused and when the cell has another class;
    // either way a new one is made.
    auto *cell = qobject_cast<QMBusinessTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QMBusinessTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new QMBusinessTableViewCell(
            ui::TableViewCell::Style::Default, QMBusinessTableViewCell::kReuseIdentifier);
    const int row = indexPath.row;
    if (row >= 0 && row < _orderArray.size()) {
        cell->loadViewWithOrderInfoModel(_orderArray.at(row));
        ui::Button *phone = cell->orderView()->phoneButtonView();
        // The tag carries the row: row 0 gives 1 and row 3 gives 15001. The added 1 keeps row 0
        // apart from an untagged button, and the tag is rewritten on each fill because a reused
        // cell may serve another row.
        phone->setTag(row * kPhoneTagStride + 1);
        // A reused cell keeps its button and handler; adding the handler on each fill would make
        // one tap open several dialogs. The handler reads the tag when tapped, so it follows the
        // current row.
        if (!phone->property(kBusinessOrderPhoneWired).toBool()) {
            phone->setProperty(kBusinessOrderPhoneWired, true);
            phone->addTarget(
                this,
                [this](ui::Control *sender) {
                    phoneNumberButtonClicked(qobject_cast<ui::Button *>(sender));
                },
                ui::Control::kTouchUpInside);
        }
    }
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return cell;
}

double QMBusinessOrderViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= _orderArray.size())
        return 0;
    // One spare cell answers all height queries, so measuring a long list doesn't build a cell per
    // row.
    if (!_sizingCell)
        _sizingCell = std::make_unique<QMBusinessTableViewCell>();
    return _sizingCell->cellHieghtWith(_orderArray.at(row), indexPath);
}

double QMBusinessOrderViewController::heightForHeaderInSection(ui::TableView *, int)
{
    // For a double, min() is the smallest positive normal value, about 2.2e-308, not a negative
    // number: the header takes no visible space yet isn't zero.
    return std::numeric_limits<double>::min();
}

double QMBusinessOrderViewController::heightForFooterInSection(ui::TableView *, int)
{
    return std::numeric_limits<double>::min();
}

int QMBusinessOrderViewController::rowForPhoneButton(const ui::Button *button) const
{
    if (!button || button->tag() <= 0)
        return -1;
    // Integer division drops the added 1: 15001 / 5000 is 3. A tag left from a longer list can
    // point past the end, which gives -1.
    const int row = button->tag() / kPhoneTagStride;
    return row < _orderArray.size() ? row : -1;
}

// --- Call and chat ---

ui::View *QMBusinessOrderViewController::callContentView() const
{
    auto *content = new ui::View(ui::Rect(0, 0, kBusinessOrderCallContentWidth, 0), nullptr);
    content->setBackgroundColor(ui::Color::whiteColor());
    auto *image = new ui::ImageView(ui::Image::named(kCallImageName), content);
    image->setFrame(ui::Rect(72, 30, 126, 41));
    auto *label = new ui::Label(ui::Rect(), content);
    label->setFont(ui::Font::system(15));
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setText(kCallText);
    // Measured after the font, text and line limit are set, since the height depends on them. The
    // picture ends at y 71, the label starts at 86, and the content is 101 points high plus the
    // label's height.
    const double h
        = label->sizeThatFits(ui::Size(kBusinessOrderCallContentWidth, ui::kGreatestFinite))
              .height();
    label->setFrame(ui::Rect(0, image->frame().bottom() + 15, kBusinessOrderCallContentWidth, h));
    content->setFrame(ui::Rect(0, 0, kBusinessOrderCallContentWidth, label->frame().bottom() + 15));
    return content;
}

void QMBusinessOrderViewController::phoneNumberButtonClicked(ui::Button *sender)
{
    const int row = rowForPhoneButton(sender);
    if (row < 0)
        return;
    // The dialog keeps the order, not its row number: a reload while it is open may put another
    // order in that row.
    const QMOrderInfoModelPtr order = _orderArray.at(row);
    QPointer<QMBusinessOrderViewController> self(this);
    CusAlertView *alert
        = CusAlertView::showSimpleAlertWithTitle(QString(), QString(), kCallCancelTitle,
            {kCallConfirmTitle}, callContentView(), [self, order](bool cancelled, qint64 index) {
                // Index 1 is the confirm button; any other answer, or a screen destroyed in the
                // meantime, ends here without a call.
                if (!self || cancelled || index != 1)
                    return;
                ThreeSideCallViewController *call
                    = ThreeSideCallViewController::initWithName(order->userName, order->avatarUrl,
                        order->useMobile, 0, QString(), order->disPatchID);
                // The number dialled directly when the institution's phone is abroad.
                call->setMobile(order->phoneNumber);
                // The call screen keeps the chat block after this handler returns, so the block
                // gets its own weak pointer.
                QPointer<QMBusinessOrderViewController> screen = self;
                call->setChatBlock([screen, order](const QString &) {
                    if (screen)
                        screen->openChatWithOrder(order);
                });
                self->presentViewController(call, true);
            });
    alert->setBackgroundColor(ui::Color::whiteColor());
    alert->alertView()->setAlpha(1);
    if (!alert->buttons().isEmpty())
        alert->buttons().first()->setTitleColor(UIColorQMConstant::zq_blue());
}

// Expects a sender tagged like the phone button, row * 5000 + 1; an untagged one does nothing.
void QMBusinessOrderViewController::imButtonClicked(ui::Button *sender)
{
    const int row = rowForPhoneButton(sender);
    if (row >= 0)
        openChatWithOrder(_orderArray.at(row));
}

void QMBusinessOrderViewController::openChatWithOrder(const QMOrderInfoModelPtr &order)
{
    if (!order)
        return;
    // When no user is found for the number and student role, the order's own number serves as the
    // chat ID.
    const std::shared_ptr<User> user
        = ZQIMManager::shareInstance()->getUser(order->number, kStudentRole);
    // Through the app's chat opener, which checks the account's chat right first.
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        user ? user->userId : order->number, kStudentRole, navigationController());
}

// --- Other screens ---

void QMBusinessOrderViewController::detailNavBarItem()
{
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(new QMBusinessDetailViewController(), true);
}

void QMBusinessOrderViewController::settingVipButton()
{
    openVip();
}

void QMBusinessOrderViewController::orderEmptyView(QMOrderEmptyView *, quint64)
{
    openVip();
}

void QMBusinessOrderViewController::openVip()
{
    // No control leads here at present: the buttons that would are hidden.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(ViewControllerManager::makeScreen(kVipScreen), true);
}
