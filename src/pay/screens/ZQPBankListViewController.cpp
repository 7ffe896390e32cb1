/*
 * Lists the banks a user can pay with, credit cards and debit cards on separate tabs, and hands
 * the chosen one to a callback. Both tables use this controller as delegate and data source, and
 * currentBankListWithTableView tells them apart by pointer. One request, started in viewDidLoad,
 * fills both lists and then reloads both tables. isAvailable is asked when a cell is drawn and
 * again when it is tapped, so a row that looks disabled also ignores taps.
 */
#include "pay/screens/ZQPBankListViewController.h"

#include "pay/core/ZQPBankWrapper.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayUtils.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPTableViewCell.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/layout/LayoutConstraint.h"

#include <QUrl>

// The callback may be empty; the list is then for reading only, with no selection highlight and no
// response to taps.
ZQPBankListViewController::ZQPBankListViewController(SelectCallback callback)
    : _selectCallback(std::move(callback))
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    // Both tables must exist before view() is called further down, because viewDidLoad registers
    // the cell class on them.
    _creditTableView = createTableView();
    _cashTableView = createTableView();
    ZQPTabPageScrollViewPageItem credit;
    credit.setTabName(QStringLiteral("信用卡"));
    credit.setTabView(_creditTableView);
    ZQPTabPageScrollViewPageItem cash;
    cash.setTabName(QStringLiteral("储蓄卡"));
    cash.setTabView(_cashTableView);
    ZQPTabPageScrollViewParameter parameter;
    parameter.setSeparatorColor(ui::Color::clear());
    parameter.setIndicatorColor(look->mainColor());
    parameter.setTitleFont(look->midFont());
    parameter.setTitleColor(look->lightTextColor());
    parameter.setSelectTitleColor(look->mainColor());
    _pageView = new ZQPTabPageScrollView({credit, cash}, parameter, this);
    _pageView->setBackgroundColor(ui::Color::whiteColor());
    // Reading the view here loads it: viewDidLoad runs inside this constructor.
    ui::View *root = view();
    root->addSubview(_pageView);
    _pageView->makeConstraints([root](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(root).offset(2);
        m.leading().equalTo(root);
        m.trailing().equalTo(root);
        m.bottom().equalTo(root);
    });
}

ZQPBankListViewController::~ZQPBankListViewController() = default;

ui::TableView *ZQPBankListViewController::createTableView()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    auto *table = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain);
    table->setBackgroundColor(look->backgroundColor());
    table->setRowHeight(kRowHeight);
    table->setSeparatorInset(ui::EdgeInsets());
    table->setDelegate(this);
    table->setDataSource(this);
    // An empty footer is the usual UIKit way to keep a plain table from drawing separators below
    // its last row.
    table->setTableFooterView(new ui::View());
    table->setTintColor(look->mainColor());
    return table;
}

void ZQPBankListViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    setTitle(kTitle);
    UIViewControllerzqp::zqp_setBack(this);
    view()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    setEdgesForExtendedLayout(kEdgeNone);
    // cellForRowAtIndexPath casts what it dequeues to this class without a check, so both tables
    // must register it under the same id.
    _creditTableView->registerClass<ZQPTableViewCell>(kCellId);
    _cashTableView->registerClass<ZQPTableViewCell>(kCellId);
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在获取"), view());
    // The answer can arrive after the user has left the screen; the guarded pointer turns it into
    // a no-op then.
    QPointer<ZQPBankListViewController> self(this);
    ZQPBankWrapper::getBankListWithResul(
        [self](
            const BankList &credit, const BankList &debit, const std::optional<ZQPError> &error) {
            if (!self)
                return;
            // On failure the reason is shown, the lists keep what they had and the tables are not
            // reloaded.
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            // Stored before the reload, since the tables' row count and cells are read from these
            // members.
            self->_creditBankList = credit;
            self->_cashBankList = debit;
            ProgressHUDzqp::zqp_closeLoadingView(self->view());
            self->reloadTableView();
        },
        this);
}

void ZQPBankListViewController::reloadTableView()
{
    _creditTableView->reloadData();
    _cashTableView->reloadData();
}

const ZQPBankListViewController::BankList &ZQPBankListViewController::currentBankListWithTableView(
    ui::TableView *table) const
{
    // Any table other than the credit one gets the debit list. The result is a reference to the
    // member, so it shows the new banks once an answer replaces them.
    return table == _creditTableView ? _creditBankList : _cashBankList;
}

bool ZQPBankListViewController::isAvailable(const ZQPBankInfoModel &bank) const
{
    // Without an order (a card bound for later) there is nothing to pay; an order whose amount
    // could not be read is paid by no bank.
    const std::optional<sys::Decimal> amount
        = _orderInfo ? _orderInfo->productPriceAmount() : std::optional(sys::Decimal());
    // Without an order the amount is a default Decimal, which is a present value; an unreadable
    // price arrives as an empty optional. The two must stay distinct, as they lead to opposite
    // answers.
    return ZQPPayUtils::canSupportPayWithEachPay(bank.payEach, amount);
}

int ZQPBankListViewController::numberOfRowsInSection(ui::TableView *table, int)
{
    return int(currentBankListWithTableView(table).size());
}

ui::TableViewCell *ZQPBankListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQPTableViewCell *>(table->dequeueReusableCell(kCellId, ip));
    // The row is not checked here: it comes from the count that numberOfRowsInSection gave for the
    // same table.
    const ZQPBankInfoModel &bank = *currentBankListWithTableView(table).at(ip.row);
    const bool available = isAvailable(bank);
    // Highlights on touch under the same two conditions that didSelectRowAtIndexPath demands
    // before it calls back.
    cell->setSelectionStyle(_selectCallback && available ? ui::TableViewCell::SelectionStyle::Gray
                                                         : ui::TableViewCell::SelectionStyle::None);
    cell->setImageSize(ui::Size(25, 25));
    // Cells are reused, so a bank without an icon has to clear the image, or the previous bank's
    // would remain.
    if (bank.iconUrl.isEmpty())
        cell->zqpImageView()->setImage(ui::Image());
    else
        cell->zqpImageView()->setImageWithUrl(QUrl(bank.iconUrl));
    cell->zqpNameLabel()->setText(bank.name);
    cell->zqpSubLabel()->setText(bank.payInfo);
    cell->setZqpUnabled(!available);
    return cell;
}

double ZQPBankListViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double ZQPBankListViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 5;
}

ui::View *ZQPBankListViewController::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new ui::View();
    header->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    return header;
}

void ZQPBankListViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Done before the checks, so the highlight also fades on a tap that is then ignored.
    table->deselectRowAtIndexPath(ip, true);
    const BankList &banks = currentBankListWithTableView(table);
    // Rows count from 0: in a list of three banks, row 3 is already refused.
    if (!_selectCallback || ip.row < 0 || ip.row >= int(banks.size()))
        return;
    // A shared pointer of its own keeps the bank alive through the callback, even if the lists are
    // replaced or this controller goes away.
    const std::shared_ptr<ZQPBankInfoModel> bank = banks.at(ip.row);
    if (!isAvailable(*bank))
        return;
    // A copy: the block pops this list, which may go before the call returns.
    const SelectCallback callback = _selectCallback;
    callback(bank);
}
