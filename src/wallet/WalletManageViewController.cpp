/*
 * Runs the wallet home as a table of three one-row sections: the head view, the income figures and
 * the pay-password row. Figures flow one way: the view model loads them and signals dataChanged,
 * then handleViewData hands them to the two views and reloads the table. The views are built only
 * when their cells are first asked for, so handleViewData and the cell code both have to supply
 * data. Button taps come back through blocks, and withdrawStep alone decides where a withdrawal
 * leads.
 */
#include "wallet/WalletManageViewController.h"

#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQAnalyticsHelper.h"
#include "pay/adapter/ZQPayTool.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "wallet/CashViewController.h"
#include "wallet/SelectBankViewController.h"
#include "wallet/WalletManageDataView.h"
#include "wallet/WalletManageHeadView.h"
#include "wallet/WalletManageViewModel.h"

#include <algorithm>

// Checks run from the balance to the draws to the cards, and the first that fails decides. With a
// balance of 100.00, 2 draws left and no card the result is SelectBank; with 0 draws left it is
// NoDrawsLeft whether or not a card is bound. Both callers that open a screen rely on the first
// check, since they dereference the balance without looking again.
WalletManageViewController::WithdrawStep WalletManageViewController::withdrawStep(
    const WalletManageViewModel &model)
{
    // A balance of 0.00 passes here; only a missing (or unreadable) one is refused.
    if (!model.accountInfo() || !model.accountInfo()->balanceAmount())
        return WithdrawStep::NoBalance;
    // A missing limit section counts the same as a limit with nothing left: the withdrawal is
    // refused rather than tried.
    if (!model.drawCashLimit() || model.drawCashLimit()->drawLeft == 0)
        return WithdrawStep::NoDrawsLeft;
    if (model.banks() && model.banks()->count() > 0)
        return WithdrawStep::Cash;
    // Reached with a null list as well as an empty one, so an answer without withdrawal cards
    // leads to binding one.
    return WithdrawStep::SelectBank;
}

// The view model reads the cache inside its own constructor, before anything can be connected to
// it. That first dataChanged is therefore heard by nobody, and bindViewModel has to look at the
// data itself.
WalletManageViewController::WalletManageViewController(QObject *parent) : BaseViewController(parent)
{
    ZQPayTool::configEnvironment();
    _viewModel = new WalletManageViewModel(this);
}

WalletManageViewController::~WalletManageViewController() = default;

void WalletManageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    setRightButton([this](QObject *) { detailBtnAction(); }, QStringLiteral("ic_help"));
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setShowsVerticalScrollIndicator(true);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // Stays last: with cached data this runs handleViewData straight away, which reloads the table
    // only if it already exists.
    bindViewModel();
}

// Loading here and not in viewDidLoad refreshes the figures on each return to the screen, for
// instance after a withdrawal was made on a pushed one.
void WalletManageViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    _viewModel->loadData();
}

void WalletManageViewController::viewDidLayoutSubviews()
{
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

void WalletManageViewController::bindViewModel()
{
    // A null answer also emits dataChanged; the check keeps the views on the figures they already
    // show.
    connect(_viewModel, &WalletManageViewModel::dataChanged, this, [this] {
        if (_viewModel->data())
            handleViewData();
    });
    connect(_viewModel, &BaseViewModel::requestStateChanged, this,
        &WalletManageViewController::requestStateChanged);
    // The current value at once: the cached overview shows as soon as the screen loads.
    if (_viewModel->data())
        handleViewData();
}

// Drives the loading HUD from the request's state. It depends on the view model's order: the error
// is set or cleared before the state changes, and firstRequest is lowered only after the end state
// has been sent. Were it lowered earlier, the first answer would return here and leave the loading
// view up.
void WalletManageViewController::requestStateChanged(quint64 state)
{
    // Later loads (every further appearance) stay silent.
    if (!_viewModel->firstRequest())
        return;
    if (state == BaseViewModel::kRequestStarted) {
        ProgressHUDSimple::showLoading(QString(), view());
    } else if (state == BaseViewModel::kRequestEnded) {
        // The error message takes the place of the loading view and hides by itself; a success
        // just closes it.
        if (_viewModel->error())
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(*_viewModel->error()), view(), this);
        else
            ProgressHUDSimple::closeLoadingView(view());
    }
}

// Data goes to the views before the reload because cellForRowAtIndexPath fills them only on
// creation; a reload alone would keep the old figures. Either view is null until its row has been
// built, and then gets its data there.
void WalletManageViewController::handleViewData()
{
    if (_headView)
        _headView->setData(_viewModel);
    if (_dataView)
        _dataView->setData(_viewModel->accountInfo());
    if (_tableView)
        _tableView->reloadData();
}

ui::TableViewCell *WalletManageViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // One identifier per section keeps a cell that carries the head or the figures from being
    // handed to another row. The clamp holds the index inside the array's 0 to 2.
    const QString ids[3] = {kHeadCellId, kDataCellId, kItemCellId};
    const QString &identifier = ids[std::clamp(ip.section, 0, 2)];
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, identifier);
        cell->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    if (ip.section == 0) {
        // Built once and kept; later passes only set the frame anew.
        if (!_headView) {
            _headView = new WalletManageHeadView(cell->contentView());
            _headView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
            // The blocks live in the view and may outlast this controller, so they hold a guarded
            // pointer that turns null instead of a bare this.
            QPointer<WalletManageViewController> self(this);
            _headView->setCashBtnActionBlock([self] {
                if (self)
                    self->cashBtnAction();
            });
            _headView->setCashDetailBtnActionBlock([self] {
                if (self)
                    self->cashDetailBtnAction();
            });
            _headView->setOweDetailBtnActionBlock([self] {
                if (self)
                    self->oweDetailBtnAction();
            });
            // Needed for data that arrived before this view existed, such as the cached overview,
            // which handleViewData could not pass on.
            _headView->setData(_viewModel);
        }
        // Uses the same calculation as heightForRowAtIndexPath, so view and row agree. Without a
        // fine that is 194; with a fine whose explanation measures 16 it is 16 + 64 + 194 = 274.
        _headView->setFrame(ui::Rect(
            0, 0, table->bounds().width(), WalletManageHeadView::heightWithData(_viewModel)));
    } else if (ip.section == 1) {
        if (!_dataView) {
            _dataView = new WalletManageDataView(cell->contentView());
            _dataView->setAutoresizingMask(ui::View::kFlexibleWidth);
            _dataView->setData(_viewModel->accountInfo());
        }
        _dataView->setFrame(
            ui::Rect(0, 0, table->bounds().width(), WalletManageDataView::heigtForData()));
    } else {
        cell->textLabel()->setText(kPasswordRowTitle);
        cell->textLabel()->setTextColor(UIColorQMConstant::zq_gray_600());
        cell->imageView()->setImage(ui::Image::named(QStringLiteral("ic_code")));
    }
    return cell;
}

double WalletManageViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    // Varies with the fine, so an answer that brings or clears one changes the row's height.
    if (ip.section == 0)
        return WalletManageHeadView::heightWithData(_viewModel);
    if (ip.section == 1)
        return WalletManageDataView::heigtForData();
    return kItemRowHeight;
}

// A clear strip of kFooterHeight lets the grey background show as a gap below each section.
ui::View *WalletManageViewController::viewForFooterInSection(ui::TableView *table, int)
{
    auto *footer = new ui::View(ui::Rect(0, 0, table->bounds().width(), kFooterHeight));
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

// The selection is dropped at once so that no row stays marked on return. Only the password row
// reacts to a tap as a whole.
void WalletManageViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, false);
    if (ip.section == 2)
        gotoSetPassWordAction();
}

void WalletManageViewController::pushWebPage(const QString &url)
{
    // Checked before the page is created, so no page is left without an owner.
    if (!navigationController())
        return;
    auto *page = new WebPageViewController;
    page->setUrlPath(url);
    navigationController()->pushViewController(page, true);
}

void WalletManageViewController::detailBtnAction()
{
    // The station's host takes the place of %@: a host H gives H/org/cashHelp.
    pushWebPage(sys::format(kHelpPathFormat, ZQDeployEnv::sharedInstance()->hostMobileStation()));
}

void WalletManageViewController::gotoSetPassWordAction()
{
    ZQPayTool::shareInstance()->createSetPwdControllerWithTarget(this, nullptr);
}

void WalletManageViewController::cashBtnAction()
{
    // Logged ahead of the checks, so refused taps are counted too. The label has to be set first
    // because the event reads it back from the button.
    if (_headView) {
        NSObjectzqlabel::setZqlabel(_headView->cashButton(), kCashLabel);
        ZQAnalyticsHelper::event(kClickEvent, NSObjectzqlabel::zqlabel(_headView->cashButton()));
    }
    switch (withdrawStep(*_viewModel)) {
    case WithdrawStep::NoBalance:
        ProgressHUDSimple::showMessageThenHide(kNoBalance, view(), this);
        return;
    case WithdrawStep::NoDrawsLeft:
        ProgressHUDSimple::showMessageThenHide(kNoDrawsLeft, view(), this);
        return;
    case WithdrawStep::Cash: {
        auto *cash = new CashViewController;
        // withdrawStep returns Cash or SelectBank only when the account section and its amount
        // exist, which is what allows both dereferences here.
        cash->setBalance(*_viewModel->accountInfo()->balanceAmount());
        // Without a navigation controller nothing takes the new screen over, so it is deleted
        // here; the card-binding case does the same.
        if (navigationController())
            navigationController()->pushViewController(cash, true);
        else
            delete cash;
        return;
    }
    case WithdrawStep::SelectBank: {
        auto *banks = new SelectBankViewController;
        banks->setBalance(*_viewModel->accountInfo()->balanceAmount());
        if (navigationController())
            navigationController()->pushViewController(banks, true);
        else
            delete banks;
        return;
    }
    }
}

void WalletManageViewController::cashDetailBtnAction()
{
    if (_headView) {
        NSObjectzqlabel::setZqlabel(_headView->cashDetailButton(), kQueryLabel);
        ZQAnalyticsHelper::event(
            kClickEvent, NSObjectzqlabel::zqlabel(_headView->cashDetailButton()));
    }
    // The screen is made by name inside the call, so none is created when there is nowhere to push
    // it.
    if (navigationController())
        navigationController()->pushViewController(
            ViewControllerManager::makeScreen(kQueryScreen), true);
}

void WalletManageViewController::oweDetailBtnAction()
{
    // The address comes with the fine itself; without a fine the tap does nothing.
    if (_viewModel->owe())
        pushWebPage(_viewModel->owe()->url);
}
