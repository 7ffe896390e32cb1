/*
 * Shows the saved cards as table rows followed by one row for adding a card. cardCount decides the
 * number of rows, the height of the view and where the add row begins, which keeps the three in
 * step. isPayable is consulted both when a row is drawn and when it is tapped. Choosing a payable
 * card reports its id through the callback and then closes the surrounding alert, while the add
 * row closes the alerts and goes on to the card entry.
 */
#include "pay/screens/ZQPSelectCardViewController.h"

#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayUtils.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPSelectCardCell.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/NavigationController.h"

// The payment info is shared, not copied, and its card list is read afresh on each call. After a
// change to that list the table has to be reloaded, or its rows no longer match the cards.
ZQPSelectCardViewController::ZQPSelectCardViewController(
    const std::shared_ptr<ZQPPayInfoModel> &payInfo, qint64 currCardId)
    : _payModel(payInfo), _currCardId(currCardId)
{ }

ZQPSelectCardViewController::~ZQPSelectCardViewController() = default;

void ZQPSelectCardViewController::loadView()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    _tableView->setRowHeight(kRowHeight);
    _tableView->setTableFooterView(new ui::View());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    _tableView->setSeparatorColor(look->lightLineColor());
    const double m = look->leftAndRightMargin();
    _tableView->setSeparatorInset(ui::EdgeInsets{0, m, 0, m});
    setView(_tableView);
}

void ZQPSelectCardViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    // Must happen before the first cell is dequeued under this identifier. The table already
    // exists, as loadView has run by now.
    _tableView->registerClass<ZQPSelectCardCell>(kCellId);
}

// Without payment info the count is 0, which leaves just the add row.
int ZQPSelectCardViewController::cardCount() const
{
    return _payModel ? int(_payModel->bankInfoList.size()) : 0;
}

double ZQPSelectCardViewController::viewHeight() const
{
    // Three cards give (3 + 1) × 35 + 30 = 170, and no cards give 65.
    return (cardCount() + 1) * kRowHeight + 30;
}

// A missing order counts as an amount of zero, whereas an order with an unreadable amount passes
// none. The two cases must stay distinct, because the second rules out the card.
bool ZQPSelectCardViewController::isPayable(const ZQPPayCardModel &card) const
{
    const auto order = _payModel ? _payModel->orderInfoModel : nullptr;
    // An order whose amount could not be read is paid by no card.
    const std::optional<sys::Decimal> amount
        = order ? order->productPriceAmount() : std::optional(sys::Decimal());
    return ZQPPayUtils::canSupportPayWithEachPay(card.payEach, amount);
}

int ZQPSelectCardViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return cardCount() + 1;
}

ui::TableViewCell *ZQPSelectCardViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The cast relies on this identifier being registered for ZQPSelectCardCell.
    auto *cell = static_cast<ZQPSelectCardCell *>(table->dequeueReusableCell(kCellId, ip));
    if (ip.row < cardCount()) {
        const std::shared_ptr<ZQPPayCardModel> &card = _payModel->bankInfoList.at(ip.row);
        // The null test has to come first, as isPayable takes a reference.
        const bool payable = card && isPayable(*card);
        cell->setSelectionStyle(payable ? ui::TableViewCell::SelectionStyle::Gray
                                        : ui::TableViewCell::SelectionStyle::None);
        cell->setZqpUnabled(!payable);
        cell->setModel(card, _currCardId);
    } else {
        // Cells are reused, so this branch sets the same three properties as the other one. The
        // add row gets no highlight, yet a tap on it is still handled in didSelectRowAtIndexPath.
        cell->setZqpUnabled(true);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setModel(nullptr, 0);
    }
    return cell;
}

double ZQPSelectCardViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void ZQPSelectCardViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // With two cards, rows 0 and 1 are cards and row 2 is the add row.
    if (ip.row >= cardCount()) {
        // Both alerts (this list and the payment panel under it) close before the entry.
        const auto order = _payModel ? _payModel->orderInfoModel : nullptr;
        // The navigation controller and the order are copied into locals because dismissing the
        // alerts may end this controller, so no member is read after that call.
        QPointer<ui::NavigationController> navi = _navi;
        ZQPAlertViewController::dismissAll();
        ZQPViewControllerManager::toAddBankNumWithNavi(navi, order);
        return;
    }
    const std::shared_ptr<ZQPPayCardModel> &card = _payModel->bankInfoList.at(ip.row);
    // Payability is tested again because a pale row only looks inert: its tap can still arrive
    // here.
    if (!_selectCardCallback || !card || !isPayable(*card))
        return;
    _selectCardCallback(card->cardId);
    // The cast yields null when the parent is absent or of another type; then the callback has run
    // and nothing is closed.
    if (auto *alert = qobject_cast<ZQPAlertViewController *>(parentViewController()))
        alert->dismiss();
}
