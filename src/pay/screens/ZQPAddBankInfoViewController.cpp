/*
 * Runs a card form as a table whose rows come from three property lists and whose values live in
 * _cardInfo and _smsCode, not in the fields. Edits are written there by editChangeAction and read
 * back by fieldCell, so they survive reloads and cell reuse. The bank decides the layout: until
 * bankInfo is known there is just the bank section, then a second one with credit or debit fields.
 * A successful SMS request fills _thirdType and _bankToken, which payAction sends with the typed
 * code. Answers come through a QPointer, as the screen may be gone.
 */
#include "pay/screens/ZQPAddBankInfoViewController.h"

#include "pay/core/NSStringzqpUtils.h"
#include "pay/core/ZQPBankWrapper.h"
#include "pay/core/ZQPError.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPSystemInvokeManager.h"
#include "pay/screens/NSBundlezqp.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPAddBankCardHeaderView.h"
#include "pay/screens/ZQPBankInfoFooterView.h"
#include "pay/screens/ZQPCardPayConfirm.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPServiceCallView.h"
#include "pay/screens/ZQPTableViewCell.h"
#include "pay/screens/ZQPTextFieldTableViewCell.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "sys/Format.h"
#include "sys/PropertyList.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QUrl>

namespace {

const QString kKeyBankNum = QStringLiteral("bankNum");
const QString kKeyName = QStringLiteral("name");
const QString kKeyIdNum = QStringLiteral("IDNum");
const QString kKeyPhone = QStringLiteral("phone");
const QString kKeyPeriod = QStringLiteral("period");
const QString kKeyCardCode = QStringLiteral("cardCode");
const QString kKeyVerificationCode = QStringLiteral("verificationCode");
// A field that already carries the form's editing actions.
constexpr const char *kWiredProperty = "zqp_wired";

// Gives an empty list, not null, when the bundle is not found or the file does not hold an array,
// so the section simply has no rows.
sys::ArrayPtr readRowList(const char *name)
{
    const QString bundle = NSBundlezqp::zqp_MainBundle();
    if (bundle.isEmpty())
        return sys::Array::create();
    const sys::Value list = sys::PropertyList::readFile(
        QDir(bundle).filePath(QString::fromLatin1(name) + QStringLiteral(".plist")));
    return list.isArray() ? list.array() : sys::Array::create();
}

QString rowKey(const sys::DictionaryPtr &row)
{
    return row ? row->value("key").toString() : QString();
}

QString fieldKey(const ui::TextField *field)
{
    return field->property(ZQPAddBankInfoViewController::kRowKeyProperty).toString();
}

}  // namespace

ZQPAddBankInfoViewController::ZQPAddBankInfoViewController(
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &bankNum)
    : ZQPTableViewController(ui::TableView::Style::Plain), _cardNum(bankNum), _orderInfo(orderInfo)
{ }

// _cardNum stays empty here, which is what sends viewDidLoad to load the saved card by _cardId
// instead of looking up a bank.
ZQPAddBankInfoViewController::ZQPAddBankInfoViewController(
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, qint64 cardId)
    : ZQPTableViewController(ui::TableView::Style::Plain),
      _orderInfo(orderInfo),
      _cardId(cardId),
      _isRetryBindBank(true)
{ }

// A button that has a superview is left to that view; one that fieldCell took out of a row and did
// not place again belongs to no view.
ZQPAddBankInfoViewController::~ZQPAddBankInfoViewController()
{
    // The count-down button may sit outside every cell by now.
    if (_timeButton && _timeButton->superview() == nullptr)
        delete _timeButton.data();
}

// Gives callbacks a model to write to even if none was made yet. The saved-card answer replaces
// _cardInfo, so do not hold a reference to the model across a callback.
const std::shared_ptr<ZQPCardInfoModel> &ZQPAddBankInfoViewController::cardInfo()
{
    if (!_cardInfo)
        _cardInfo = std::make_shared<ZQPCardInfoModel>();
    return _cardInfo;
}

void ZQPAddBankInfoViewController::viewDidLoad()
{
    ZQPTableViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    setTitle(kTitle);
    UIViewControllerzqp::zqp_setBack(this);
    // The lists are read and the cell classes registered before either request below starts,
    // because an answer reloads the table and needs both.
    _creditEditList = readRowList("ZQPAddBankCredit");
    _cashEditList = readRowList("ZQPAddBankCash");
    _bankEditList = readRowList("ZQPAddBank");
    ui::TableView *table = tableView();
    table->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());

    _footer = new ZQPBankInfoFooterView();
    _footer->payButton()->addTarget(
        this, [this](ui::Control *) { payAction(); }, ui::Control::kTouchUpInside);
    _footer->agressButton()->addTarget(
        this, [this](ui::Control *) { agressAction(); }, ui::Control::kTouchUpInside);
    _footer->protocolButton()->addTarget(
        this, [this](ui::Control *) { showProtocolAction(); }, ui::Control::kTouchUpInside);
    _footer->callButton()->addTarget(
        this, [this](ui::Control *) { callAction(); }, ui::Control::kTouchUpInside);
    table->setTableFooterView(_footer);

    table->registerClass<ZQPTextFieldTableViewCell>(kFieldCellId);
    table->registerClass<ZQPTableViewCell>(kCardNumCellId);

    if (!_cardNum.isEmpty()) {
        cardInfo()->cardNum = _cardNum;
        startSuggestBankWithCardNum(_cardNum);
        return;
    }
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在获取银行卡信息"), view());
    QPointer<ZQPAddBankInfoViewController> self(this);
    ZQPPayWrapper::getPayCardInfo(
        _cardId,
        [self](
            const std::shared_ptr<ZQPCardInfoModel> &card, const std::optional<ZQPError> &error) {
            if (!self)
                return;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
            } else {
                ProgressHUDzqp::zqp_closeLoadingView(self->view());
                self->_cardInfo = card;
            }
            self->tableView()->reloadData();
        },
        this);
}

// Stores the bank found for the number and reloads, which brings in the second section. After an
// error bankInfo is left as it was, so a new form keeps its prompt in the bank row and the user
// can pick from the list.
void ZQPAddBankInfoViewController::startSuggestBankWithCardNum(const QString &cardNum)
{
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在获取银行信息"), view());
    QPointer<ZQPAddBankInfoViewController> self(this);
    ZQPBankWrapper::getBankSuggestWithBankNum(
        cardNum,
        [self](
            const std::shared_ptr<ZQPBankInfoModel> &bank, const std::optional<ZQPError> &error) {
            if (!self)
                return;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            self->cardInfo()->bankInfo = bank;
            ProgressHUDzqp::zqp_closeLoadingView(self->view());
            self->tableView()->reloadData();
        },
        this);
}

// Made on first use and then reused, so a reload moves the same button into the code row instead
// of starting with a fresh one. If a cell was deleted with the button inside, the QPointer reads
// null and the next call makes another.
ZQPTimeDownButton *ZQPAddBankInfoViewController::timeButton()
{
    if (!_timeButton) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _timeButton = new ZQPTimeDownButton();
        _timeButton->setDelegate(this);
        _timeButton->setFrame(ui::Rect(0, 0, 95, 44));
        _timeButton->setTitle(QStringLiteral("获取验证码"), ui::Control::kNormal);
        _timeButton->setTitleColor(look->mainColor(), ui::Control::kNormal);
        _timeButton->setTitleColor(look->lightTextColor(), ui::Control::kDisabled);
        _timeButton->titleLabel()->setFont(look->midFont());
        _timeButton->addTarget(
            this, [this](ui::Control *) { getSmsCodeAction(); }, ui::Control::kTouchUpInside);
    }
    return _timeButton;
}

// Reads _cardInfo directly because a const method cannot go through cardInfo(), which may create
// the model. Section 1 is empty without a bank.
sys::ArrayPtr ZQPAddBankInfoViewController::rowsOfSection(int section) const
{
    if (section == 0)
        return _bankEditList;
    const std::shared_ptr<ZQPBankInfoModel> bank = _cardInfo ? _cardInfo->bankInfo : nullptr;
    if (!bank)
        return sys::Array::create();
    return bank->isCredit() ? _creditEditList : _cashEditList;
}

// Goes from 1 to 2 once a bank is set, so code that sets bankInfo must also reload the table to
// keep the counts in step.
int ZQPAddBankInfoViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return _cardInfo && _cardInfo->bankInfo ? 2 : 1;
}

int ZQPAddBankInfoViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // The list members are null until viewDidLoad has read them; a table that asks earlier gets 0
    // rows.
    const sys::ArrayPtr rows = rowsOfSection(section);
    return rows ? int(rows->count()) : 0;
}

ui::TableViewCell *ZQPAddBankInfoViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The row's key picks the kind of cell, while didSelectRowAtIndexPath goes by position, so the
    // bank row has to stay first in its list.
    const sys::DictionaryPtr row = rowsOfSection(ip.section)->at(ip.row).dictionary();
    if (rowKey(row) == kKeyBankNum)
        return bankCell(table, ip);
    return fieldCell(table, ip, row);
}

ui::TableViewCell *ZQPAddBankInfoViewController::bankCell(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQPTableViewCell *>(table->dequeueReusableCell(kCardNumCellId, ip));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
    auto *background = new ui::View();
    background->setBackgroundColor(ui::Color::whiteColor());
    cell->setBackgroundView(background);
    const std::shared_ptr<ZQPBankInfoModel> bank = cardInfo()->bankInfo;
    if (!bank) {
        cell->zqpImageView()->setImage(ui::Image());
        cell->zqpNameLabel()->setText(kChooseBankText);
        return cell;
    }
    if (bank->iconUrl.isEmpty())
        cell->zqpImageView()->setImage(ui::Image());
    else
        cell->zqpImageView()->setImageWithUrl(QUrl(bank->iconUrl));
    // Up to 4 characters are shown whole, a longer number by its last 4: "12345678" ends the line
    // with 5678.
    const QString &number = cardInfo()->cardNum;
    cell->zqpNameLabel()->setText(sys::format(QStringLiteral("%@ %@ 尾号%@"), bank->name,
        bank->cardTypeName(), number.size() <= 4 ? number : number.right(4)));
    return cell;
}

// Strips what the cell's last row left, wires the field once, then sets text and keyboard from the
// model by the row's key. The field settings go back to defaults first because only some of the
// branches below change them.
ui::TableViewCell *ZQPAddBankInfoViewController::fieldCell(
    ui::TableView *table, const ui::IndexPath &ip, const sys::DictionaryPtr &row)
{
    auto *cell
        = static_cast<ZQPTextFieldTableViewCell *>(table->dequeueReusableCell(kFieldCellId, ip));
    // A reused phone row's help button is its own; the count-down button is the form's.
    ui::View *oldRight = cell->rightView();
    cell->setRightView(nullptr);
    // deleteLater puts the deletion off until the event loop runs again, in case the old button is
    // still handling an event.
    if (oldRight && oldRight != _timeButton.data())
        oldRight->deleteLater();
    cell->setLeftView(nullptr);
    ui::TextField *field = cell->textField();
    const QString key = rowKey(row);
    // The mark sits on the field itself because dequeued fields come back: wiring on each pass
    // would pile up handlers and run one edit several times. The same handlers can serve another
    // row, since they look up the key when they fire.
    if (!field->property(kWiredProperty).toBool()) {
        field->setProperty(kWiredProperty, true);
        field->addTarget(
            this, [this, field](ui::Control *) { editChangeAction(field); },
            ui::Control::kEditingChanged);
        field->addTarget(
            this, [this, field](ui::Control *) { didBeginEditAction(field); },
            ui::Control::kEditingDidBegin);
        field->addTarget(
            this, [this, field](ui::Control *) { didEndEditAction(field); },
            ui::Control::kEditingDidEnd);
    }
    // Renewed on each pass, or edits would go to the value of the row this field showed before.
    field->setProperty(kRowKeyProperty, key);
    field->setKeyboardType(ui::KeyboardType::Default);
    field->setTextAlignment(ui::TextAlignment::Right);
    field->setDelegate(this);
    field->setEnabled(true);
    field->setPlaceholder(QString());
    const QString name = row ? row->value("name").toString() : QString();
    if (!name.isEmpty())
        cell->leftLabel()->setText(name);
    const QString placeholder = row ? row->value("placeholder").toString() : QString();
    if (!placeholder.isEmpty())
        field->setPlaceholder(placeholder);

    const ZQPCardInfoModel &card = *cardInfo();
    if (key == kKeyPhone) {
        field->setText(card.phone);
        field->setKeyboardType(ui::KeyboardType::NumberPad);
        field->setTextAlignment(ui::TextAlignment::Left);
        auto *help = new ui::Button(ui::Button::Type::Custom);
        help->setFrame(ui::Rect(0, 0, 25, 25));
        help->setImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_doubt_orange")),
            ui::Control::kNormal);
        help->addTarget(
            this, [this](ui::Control *) { showPhoneHelpView(); }, ui::Control::kTouchUpInside);
        cell->setRightView(help);
    } else if (key == kKeyVerificationCode) {
        field->setText(_smsCode);
        field->setKeyboardType(ui::KeyboardType::NumberPad);
        field->setTextAlignment(ui::TextAlignment::Left);
        cell->setRightView(timeButton());
    } else if (key == kKeyName) {
        field->setText(card.name);
        field->setEnabled(!_isRetryBindBank);
    } else if (key == kKeyIdNum) {
        // Masked until the user edits the number, then exactly what was typed; nothing in this
        // class sets _idNumChanged back to false.
        field->setText(_idNumChanged ? card.idNum : maskedIdNum());
        field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        field->setEnabled(!_isRetryBindBank);
    } else if (key == kKeyPeriod) {
        field->setText(card.periodDate);
        field->setKeyboardType(ui::KeyboardType::NumberPad);
    } else if (key == kKeyCardCode) {
        field->setText(card.cardCode);
        field->setKeyboardType(ui::KeyboardType::NumberPad);
    }
    return cell;
}

QString ZQPAddBankInfoViewController::maskedIdNum()
{
    const QString &idNum = cardInfo()->idNum;
    return idNum.isEmpty() ? QString() : NSStringzqpUtils::zqp_idNumhiddenStr(idNum);
}

double ZQPAddBankInfoViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

// The height alone tells the two kinds of card apart, as viewForHeaderInSection makes the same
// header for both: 65 shows the card pictures, 33 ends the header below the notice.
double ZQPAddBankInfoViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    if (section == 0)
        return 10;
    const std::shared_ptr<ZQPBankInfoModel> bank = cardInfo()->bankInfo;
    return bank && bank->isCredit() ? ZQPAddBankCardHeaderView::kCreditHeight
                                    : ZQPAddBankCardHeaderView::kDebitHeight;
}

ui::View *ZQPAddBankInfoViewController::viewForHeaderInSection(ui::TableView *, int section)
{
    ui::View *header = section == 0 ? new ui::View() : new ZQPAddBankCardHeaderView();
    header->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    return header;
}

double ZQPAddBankInfoViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 0;
}

// Acts on the bank row of a card being added. The chosen bank lands in the model and the reload
// swaps section 1 to that bank's fields; values already typed stay, as they belong to _cardInfo
// and not to the rows.
void ZQPAddBankInfoViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section != 0 || ip.row != 0 || _isRetryBindBank)
        return;
    table->deselectRowAtIndexPath(ip, true);
    QPointer<ZQPAddBankInfoViewController> self(this);
    ZQPViewControllerManager::toBankListViewWithNavi(
        navigationController(), _orderInfo, [self](const std::shared_ptr<ZQPBankInfoModel> &bank) {
            if (!self)
                return;
            self->cardInfo()->bankInfo = bank;
            self->tableView()->reloadData();
        });
}

// Needs a branch for each key that fieldCell fills, or the typed text would vanish at the next
// reload.
void ZQPAddBankInfoViewController::editChangeAction(ui::TextField *field)
{
    const QString key = fieldKey(field);
    ZQPCardInfoModel &card = *cardInfo();
    const QString text = field->text();
    if (key == kKeyPhone) {
        card.phone = text;
    } else if (key == kKeyName) {
        card.name = text;
    } else if (key == kKeyIdNum) {
        _idNumChanged = true;
        card.idNum = text;
    } else if (key == kKeyPeriod) {
        card.periodDate = text;
    } else if (key == kKeyCardCode) {
        card.cardCode = text;
    } else if (key == kKeyVerificationCode) {
        _smsCode = text;
    }
}

// A masked number cannot sensibly be edited, so the field starts empty while the model keeps the
// full number. Tapping and leaving without typing brings the mask back through didEndEditAction;
// typing a single digit sets _idNumChanged, and from then on the field keeps the typed text.
void ZQPAddBankInfoViewController::didBeginEditAction(ui::TextField *field)
{
    if (fieldKey(field) == kKeyIdNum && !_idNumChanged)
        field->setText(QString());
}

// Tests the flag, not the text: typing something and deleting it again counts as a change, so the
// field then stays empty.
void ZQPAddBankInfoViewController::didEndEditAction(ui::TextField *field)
{
    if (fieldKey(field) == kKeyIdNum && !_idNumChanged)
        field->setText(maskedIdNum());
}

// Giving up focus ends the editing, which lets didEndEditAction restore the mask of an untouched
// ID number.
bool ZQPAddBankInfoViewController::textFieldShouldReturn(ui::TextField *field)
{
    field->resignFirstResponder();
    return true;
}

// Requests a code for the card as filled in so far. The count-down starts only on success, so a
// failed request imposes no wait. _thirdType and _bankToken belong to the latest successful
// request, and each new success overwrites them.
void ZQPAddBankInfoViewController::getSmsCodeAction()
{
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在发送"), view());
    QPointer<ZQPAddBankInfoViewController> self(this);
    ZQPPayWrapper::getBankPayVerify(
        _orderInfo, cardInfo(),
        [self](
            const QString &thirdType, const QString &token, const std::optional<ZQPError> &error) {
            if (!self)
                return;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            self->timeButton()->startTimeDown();
            self->_thirdType = thirdType;
            self->_bankToken = token;
            ProgressHUDzqp::zqp_showSuccessThenHide(
                sys::format(
                    QStringLiteral("验证码已发送至%@， 5分钟内有效"), self->cardInfo()->phone),
                self->view(), nullptr);
        },
        this);
}

// The agreement is the one check made here; the rest is left to payWithCardInfo. Its parameter
// errors show as a message and leave the form open, while any other result goes to finishCardPay.
void ZQPAddBankInfoViewController::payAction()
{
    view()->endEditing(true);
    if (!_agressProtocol) {
        ProgressHUDzqp::zqp_showMessageThenHide(kNoAgreementMessage, view(), nullptr);
        return;
    }
    ProgressHUDzqp::zqp_showLoading(ZQPCardPayConfirm::kPayingText, view());
    QPointer<ZQPAddBankInfoViewController> self(this);
    // Shared on the heap because a late answer writes it after payAction has returned. If the
    // answer comes inside the call, the flag is true at the check below and the fields stay; if it
    // comes later, the flag is still false there and the secrets are cleared right after sending.
    auto answeredAtOnce = std::make_shared<bool>(false);
    ZQPPayWrapper::payWithCardInfo(
        cardInfo(), _orderInfo, _smsCode, _thirdType, _bankToken,
        [self, answeredAtOnce](const std::shared_ptr<ZQPPayResultModel> &result) {
            *answeredAtOnce = true;
            if (!self)
                return;
            const std::optional<ZQPError> &error = result->error();
            if (error && error->code() == ZQPError::kCodeParameter) {
                ProgressHUDzqp::zqp_showMessageThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            ZQPCardPayConfirm::finishCardPay(result, self->_orderInfo, QStringLiteral("bankpay"),
                self->view(), self->navigationController(), self->navigationController());
        },
        this);
    // A refused form answers at once and keeps every field; a sent one keeps what was typed
    // except its two secrets, the single-use code and the security code.
    if (!*answeredAtOnce)
        clearSentSecrets();
}

// payWithCardInfo was handed this same card model, so call this only once it has taken the
// security code from it. The reload is needed because clearing the values does not touch the text
// on screen; fieldCell then fills both fields from the emptied values.
void ZQPAddBankInfoViewController::clearSentSecrets()
{
    _smsCode.clear();
    cardInfo()->cardCode.clear();
    tableView()->reloadData();
}

// Starts unticked, so the first tap agrees. payAction tests the flag and the button's selected
// state only mirrors it, so change both together.
void ZQPAddBankInfoViewController::agressAction()
{
    _agressProtocol = !_agressProtocol;
    _footer->agressButton()->setSelected(_agressProtocol);
}

void ZQPAddBankInfoViewController::showProtocolAction()
{
    ZQPViewControllerManager::toUserProtocolViewWithNavi(navigationController());
}

void ZQPAddBankInfoViewController::callAction()
{
    ZQPSystemInvokeManager::call(ZQPServiceCallView::customerServiceNumber());
}

// Ending the edit first puts the keyboard away before the alert comes up.
void ZQPAddBankInfoViewController::showPhoneHelpView()
{
    view()->endEditing(true);
    ZQPViewControllerManager::showAlertWithTitle(
        QStringLiteral("收不到短信验证码，可能是以下原因："),
        QStringLiteral(
            "1、获取验证码频率过于频繁，请稍后再试。\n"
            "2、如更换了银行卡预留手机号码，请登录pc端“钱包管理－我的银行卡”界面解绑后重新绑卡。\n"
            "3、请查看短信是否被手机安全软件拦截。\n"
            "4、短信网关拥堵或出现异常也有可能无法接收到短信，建议稍后再尝试。"),
        QStringLiteral("确定"));
}
