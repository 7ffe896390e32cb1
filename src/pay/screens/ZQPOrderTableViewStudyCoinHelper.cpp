/*
 * Runs the checkout table for paying with study coins: one section for the order, one for the coin
 * balance, and a footer with the purchase button. coinBalanceEnough() is the decision behind both
 * the button and the balance row, so that the two follow the same rule. A tap on the button does
 * not pay or recharge here; it passes an action name to the callback held by the base class. The
 * notice banner, section footer and service call are borrowed from the ordinary checkout's helper.
 */
#include "pay/screens/ZQPOrderTableViewStudyCoinHelper.h"

#include "api/Amount.h"
#include "kit/UIColorZQCKUtil.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/screens/ZQPOrderOrderInfoCell.h"
#include "pay/screens/ZQPOrderTableViewHelper.h"
#include "pay/screens/ZQPStudyCoinPayFooterView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "sys/Format.h"

#include "ui/Button.h"
#include "ui/Label.h"

ZQPOrderTableViewStudyCoinHelper::ZQPOrderTableViewStudyCoinHelper(
    ui::TableView *tableView, QObject *parent)
    : ZQPTableViewBaseHelper(tableView, parent)
{
    if (tableView == nullptr)
        return;
    ZQPOrderTableViewHelper::prepareTable(tableView);
    tableView->registerClass<ui::TableViewCell>(kCellId);
}

ZQPOrderTableViewStudyCoinHelper::~ZQPOrderTableViewStudyCoinHelper() = default;

void ZQPOrderTableViewStudyCoinHelper::setModel(
    const std::shared_ptr<ZQPPayInfoModel> &payModel, bool tryStudyCoinPay)
{
    _payModel = payModel;
    _tryStudyCoinPay = tryStudyCoinPay;
    reloadData();
}

void ZQPOrderTableViewStudyCoinHelper::reloadData()
{
    ui::TableView *table = tableView();
    if (table == nullptr)
        return;
    // The footer is new on each call, so its purchase button carries exactly one action. The
    // choice is made here and not in setNoticeModel(), so after the coin balance changes another
    // reloadData() is needed to move the button between paying and recharging.
    auto *footer = new ZQPStudyCoinPayFooterView();
    footer->callButton()->addTarget(
        this, [](ui::Control *) { ZQPOrderTableViewHelper::callAction(); },
        ui::Control::kTouchUpInside);
    ui::Button *purchase = footer->purchaseBtn();
    if (coinBalanceEnough()) {
        purchase->setTitle(QStringLiteral("立即支付"), ui::Control::kNormal);
        purchase->addTarget(
            this, [this](ui::Control *) { payAction(); }, ui::Control::kTouchUpInside);
    } else {
        purchase->setTitle(QStringLiteral("学币充值"), ui::Control::kNormal);
        purchase->addTarget(
            this, [this](ui::Control *) { rechargeAction(); }, ui::Control::kTouchUpInside);
    }
    table->setTableFooterView(footer);
    table->reloadData();
}

void ZQPOrderTableViewStudyCoinHelper::setNoticeModel(
    const std::shared_ptr<ZQPSystemNoticeModel> &noticeModel)
{
    _noticeModel = noticeModel;
    if (tableView())
        tableView()->reloadData();
}

void ZQPOrderTableViewStudyCoinHelper::closeNoticeAction()
{
    setNoticeModel(nullptr);
}

void ZQPOrderTableViewStudyCoinHelper::report(const QString &action) const
{
    // The callback is held in a local for the length of the call, and an unset one is skipped.
    if (const ActionCallback callback = actionCallback())
        callback(action);
}

void ZQPOrderTableViewStudyCoinHelper::payAction()
{
    report(kPayAction);
}

void ZQPOrderTableViewStudyCoinHelper::rechargeAction()
{
    report(kRechargeAction);
}

bool ZQPOrderTableViewStudyCoinHelper::coinBalanceEnough() const
{
    const std::shared_ptr<ZQPOrderInfoModel> order
        = _payModel ? _payModel->orderInfoModel : nullptr;
    // A price that is no amount is never covered: the button then recharges, it never pays.
    const std::optional<sys::Decimal> price = order ? order->coinMoneyAmount() : std::nullopt;
    const std::optional<sys::Decimal> balance = ZQPAccountManager::shareInstance()->coinBalance();
    // Both amounts must be known, and an equal balance is enough: a price of 30 is covered by 30
    // but not by 29.99.
    return price && balance && *balance >= *price;
}

int ZQPOrderTableViewStudyCoinHelper::numberOfSectionsInTableView(ui::TableView *)
{
    // No pay info means no sections and so no rows to ask for; the cell and height methods count
    // on this where they use _payModel directly for section 0.
    return _payModel ? 2 : 0;
}

int ZQPOrderTableViewStudyCoinHelper::numberOfRowsInSection(ui::TableView *, int)
{
    return 1;
}

ui::TableViewCell *ZQPOrderTableViewStudyCoinHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section == 0) {
        auto *cell = static_cast<ZQPOrderOrderInfoCell *>(
            table->dequeueReusableCell(ZQPOrderOrderInfoCell::kReuseId, ip));
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setModel(_payModel->orderInfoModel, true);
        return cell;
    }
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::TableViewCell *cell = table->dequeueReusableCell(kCellId, ip);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    ui::Label *label = cell->textLabel();
    label->setFont(look->midFont());
    label->setTextColor(look->darkTextColor());
    const std::optional<sys::Decimal> balance = ZQPAccountManager::shareInstance()->coinBalance();
    QString text = sys::format("学币余额  %@学币", Amount::display(balance));
    if (coinBalanceEnough()) {
        // A reused cell may still hold the coloured text of a short balance, so that is cleared
        // before the plain text goes in.
        label->setAttributedText(std::nullopt);
        label->setText(text);
        return cell;
    }
    // Not enough, or not known: an amount that could not be read says so instead.
    const std::shared_ptr<ZQPOrderInfoModel> order
        = _payModel ? _payModel->orderInfoModel : nullptr;
    const bool known = balance && order && order->coinMoneyAmount();
    const QString note = known ? kShortText.trimmed() : kUnreadableNote;
    text += QStringLiteral("    ") + note;
    ui::TextAttributes plain;
    plain.font = look->midFont();
    plain.color = look->darkTextColor();
    ui::AttributedString shown(text, plain);
    ui::TextAttributes warning;
    warning.color = UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("FE5A55"));
    // The note is the tail of the text, so its range is counted back from the end: in a text of 20
    // characters with a note of 4, the warning colour starts at 16 and runs for 4. The balance
    // before it keeps the plain colour.
    shown.addAttributes(int(text.size() - note.size()), int(note.size()), warning);
    label->setAttributedText(shown);
    return cell;
}

double ZQPOrderTableViewStudyCoinHelper::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    if (ip.section == 0)
        return ZQPOrderOrderInfoCell::cellHeightWithModel(_payModel->orderInfoModel);
    return kCoinAccountRowHeight;
}

double ZQPOrderTableViewStudyCoinHelper::heightForHeaderInSection(ui::TableView *, int section)
{
    // Only section 0 can carry the notice; the balance section's header has no height, and
    // viewForHeaderInSection() gives it a clear view.
    return section == 0 ? ZQPOrderTableViewHelper::noticeHeaderHeight(_noticeModel) : 0;
}

double ZQPOrderTableViewStudyCoinHelper::heightForFooterInSection(ui::TableView *, int)
{
    return ZQPOrderTableViewHelper::kSectionFooterHeight;
}

ui::View *ZQPOrderTableViewStudyCoinHelper::viewForHeaderInSection(
    ui::TableView *table, int section)
{
    if (section == 0)
        return ZQPOrderTableViewHelper::noticeHeader(
            table, _noticeModel, this, [this] { closeNoticeAction(); });
    auto *empty = new ui::View();
    empty->setBackgroundColor(ui::Color::clear());
    return empty;
}

ui::View *ZQPOrderTableViewStudyCoinHelper::viewForFooterInSection(ui::TableView *, int)
{
    return ZQPOrderTableViewHelper::sectionFooter();
}

void ZQPOrderTableViewStudyCoinHelper::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Neither row can be chosen; paying and recharging start from the footer's button.
    table->deselectRowAtIndexPath(ip, true);
}
