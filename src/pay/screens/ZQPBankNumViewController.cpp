/*
 * Takes a bank card number from the user, shows it in groups as it is typed, and hands it with the
 * order to the card form. The constructor builds the views, and viewDidLoad styles the screen and
 * writes the amount. An edit of the number passes through two steps: shouldChangeCharactersInRange
 * keeps the field's old state, then textFeildChangedAction either regroups the new text or puts
 * the old state back. The digit count found there enables or disables the next button, and
 * nextAction checks the number itself before moving on.
 */
#include "pay/screens/ZQPBankNumViewController.h"

#include "pay/core/NSStringzqpBankNum.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPSystemInvokeManager.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPServiceCallView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "sys/Format.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

ZQPBankNumViewController::ZQPBankNumViewController(
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo)
    : _orderInfo(orderInfo)
{
    // buildViews asks for view(), and viewDidLoad reads _orderInfo for the amount, so the order
    // has to be stored before this call.
    buildViews();
}

ZQPBankNumViewController::~ZQPBankNumViewController() = default;

void ZQPBankNumViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    view()->setBackgroundColor(look->backgroundColor());
    setEdgesForExtendedLayout(kEdgeNone);
    UIViewControllerzqp::zqp_setBack(this);
    setTitle(kTitle);
    // "付款金额 " is five characters: the currency sign and the amount take the main colour.
    const QString text = sys::format(
        QStringLiteral("付款金额 ￥%@"), _orderInfo ? _orderInfo->productPrice() : QString());
    ui::TextAttributes plain;
    plain.font = look->smallFont();
    plain.color = look->heavyTextColor();
    ui::AttributedString amount(text, plain);
    ui::TextAttributes price;
    price.color = look->mainColor();
    // For a price of 12.50 the text has 11 characters, so the coloured range starts at 5 and is 6
    // long: the currency sign and the five characters of the price.
    amount.addAttributes(5, int(text.size()) - 5, price);
    // The getter makes the label on its first call, so the same label is filled here and placed by
    // buildViews, whichever of the two runs first.
    moneyLabel()->setAttributedText(amount);
}

// Lays the screen out from the top: a 32-point row with the amount and the bank list button, a
// 44-point band with the number field, then the next button 15 points lower, at 91. The call
// button hangs from the bottom edge instead. Views from the getters have no superview yet and are
// added here; the others get theirs on construction.
void ZQPBankNumViewController::buildViews()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double m = look->leftAndRightMargin();
    ui::View *root = view();

    _bankListButton = new ui::Button(ui::Button::Type::Custom, root);
    _bankListButton->setTitle(QStringLiteral("查看支持银行卡"), ui::Control::kNormal);
    _bankListButton->setTitleColor(look->heavyTextColor(), ui::Control::kNormal);
    _bankListButton->titleLabel()->setFont(look->smallFont());
    _bankListButton->addTarget(
        this, [this](ui::Control *) { showBankListViewAction(); }, ui::Control::kTouchUpInside);
    _bankListButton->makeConstraints([root, m](ui::layout::ConstraintMaker &mk) {
        mk.trailing().equalTo(root).offset(-m);
        mk.top().equalTo(root);
        mk.width().equalTo(100);
        mk.height().equalTo(32);
    });

    ui::Label *money = moneyLabel();
    root->addSubview(money);
    ui::Button *list = _bankListButton;
    money->makeConstraints([root, list, m](ui::layout::ConstraintMaker &mk) {
        mk.leading().equalTo(root).offset(m);
        mk.top().equalTo(root);
        mk.height().equalTo(32);
        // The label ends 5 points before the button, so a long amount cannot run under it. This is
        // why the button is made first.
        mk.trailing().equalTo(list, ui::layout::Attr::Leading).offset(-5);
    });

    // The field's own background is clear; this full-width band supplies the white behind it.
    auto *band = new ui::View(ui::Rect(), root);
    band->setBackgroundColor(ui::Color::whiteColor());
    band->makeConstraints([root, money](ui::layout::ConstraintMaker &mk) {
        mk.leading().equalTo(root);
        mk.trailing().equalTo(root);
        mk.top().equalTo(money, ui::layout::Attr::Bottom);
        mk.height().equalTo(44);
    });
    ui::TextField *field = numTextField();
    band->addSubview(field);
    field->makeConstraints([band, m](ui::layout::ConstraintMaker &mk) {
        // Insets of 10 above and below leave the field 24 of the band's 44 points.
        mk.edges().equalTo(band).insets(QMarginsF(m, 10, m, 10));
    });

    ui::Button *next = nextButton();
    root->addSubview(next);
    next->makeConstraints([root, band, m](ui::layout::ConstraintMaker &mk) {
        mk.leading().equalTo(root).offset(m);
        mk.trailing().equalTo(root).offset(-m);
        mk.top().equalTo(band, ui::layout::Attr::Bottom).offset(15);
        mk.height().equalTo(44);
    });

    ui::Button *call = callButton();
    root->addSubview(call);
    call->makeConstraints([root, m](ui::layout::ConstraintMaker &mk) {
        mk.leading().equalTo(root).offset(m);
        mk.trailing().equalTo(root).offset(-m);
        // Negative offsets move up from the bottom edge: the button takes the space from 50 to 25
        // points above it.
        mk.bottom().equalTo(root).offset(-25);
        mk.height().equalTo(25);
    });
}

ui::TextField *ZQPBankNumViewController::numTextField()
{
    if (_numTextField == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _numTextField = new ui::TextField();
        _numTextField->setFont(look->midFont());
        _numTextField->setBackgroundColor(ui::Color::clear());
        _numTextField->setTextColor(look->heavyTextColor());
        _numTextField->setPlaceholder(QStringLiteral("请输入银行卡号"));
        _numTextField->setKeyboardType(ui::KeyboardType::NumberPad);
        // Both hooks are needed: the delegate is asked before an edit is applied, and the action
        // below runs once the text has changed.
        _numTextField->setDelegate(this);
        _numTextField->addTarget(
            this, [this](ui::Control *) { textFeildChangedAction(_numTextField); },
            ui::Control::kEditingChanged);
    }
    return _numTextField;
}

ui::Label *ZQPBankNumViewController::moneyLabel()
{
    if (_moneyLabel == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _moneyLabel = new ui::Label();
        _moneyLabel->setFont(look->smallFont());
        _moneyLabel->setTextAlignment(ui::TextAlignment::Left);
        _moneyLabel->setBackgroundColor(ui::Color::clear());
        _moneyLabel->setTextColor(look->heavyTextColor());
    }
    return _moneyLabel;
}

ui::Button *ZQPBankNumViewController::nextButton()
{
    if (_nextButton == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _nextButton = new ui::Button(ui::Button::Type::Custom);
        _nextButton->setTitle(kNextTitle, ui::Control::kNormal);
        _nextButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
        _nextButton->setBackgroundImage(
            UIImagezqp::zqp_imageWithColor(look->mainColor(), ui::Size(10, 10)),
            ui::Control::kNormal);
        // Starts disabled because the field is empty; textFeildChangedAction switches it as digits
        // come and go.
        _nextButton->setEnabled(false);
        _nextButton->addTarget(
            this, [this](ui::Control *) { nextAction(); }, ui::Control::kTouchUpInside);
    }
    return _nextButton;
}

ui::Button *ZQPBankNumViewController::callButton()
{
    if (_callButton == nullptr) {
        _callButton = ZQPServiceCallView::makeCallButton(nullptr);
        _callButton->addTarget(
            this, [this](ui::Control *) { callAction(); }, ui::Control::kTouchUpInside);
    }
    return _callButton;
}

// Refuses nothing. It saves the text and selection as they stand before the edit, since the digit
// limit is checked only afterwards, in textFeildChangedAction, which needs them to undo an edit
// that goes too far.
bool ZQPBankNumViewController::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &, const QString &)
{
    if (field == _numTextField) {
        _bankCardText = field->text();
        _bankCardSelection = field->selectedRange();
    }
    return true;
}

bool ZQPBankNumViewController::textFieldShouldReturn(ui::TextField *field)
{
    field->resignFirstResponder();
    return true;
}

// Strips the edited text to digits, applies the limit, then writes the digits back with spaces.
// The caret variable goes through both helpers, so the position set at the end belongs to the
// newly spaced text and not to the text as typed.
void ZQPBankNumViewController::textFeildChangedAction(ui::TextField *field)
{
    qsizetype caret = field->selectedRange().location;
    const QString digits
        = NSStringzqpBankNum::zqp_removeNonDigitsWithPreserveCursorPosition(field->text(), caret);
    // Twenty digits are accepted; a twenty-first, or a paste that goes past twenty, restores the
    // saved text and selection. The early return also leaves the next button as it was, which
    // still matches the restored text.
    if (digits.size() > kMaxDigits) {
        field->setText(_bankCardText);
        field->setSelectedRange(_bankCardSelection);
        return;
    }
    // Strictly greater: 13 digits leave the button disabled and 14 enable it. Deleting back to 13
    // disables it again.
    nextButton()->setEnabled(digits.size() > kEnableDigits);
    field->setText(NSStringzqpBankNum::zqp_insertSpacesWithPreserveCursorPosition(digits, caret));
    // Set after the text, because the position counts characters of the new, spaced string. Length
    // 0 makes it a plain caret with nothing selected.
    field->setSelectedRange(ui::TextRange{int(caret), 0});
}

// The button's digit count is only a first gate; the legality check here decides. The checked
// number is the one passed on, not the field's text with its grouping spaces. A number that fails
// keeps the user on this screen with a message.
void ZQPBankNumViewController::nextAction()
{
    const QString number = NSStringzqpBankNum::zqp_bankNumNormal(numTextField()->text());
    if (NSStringzqpBankNum::zqp_isLegalBankNum(number)) {
        ZQPViewControllerManager::toAddBankInfoViewWithNavi(
            navigationController(), _orderInfo, number);
        return;
    }
    ProgressHUDzqp::zqp_showMessageThenHide(kIllegalNumberMessage, view(), -40, nullptr);
}

void ZQPBankNumViewController::showBankListViewAction()
{
    // The order goes along because the bank list greys out banks whose limit is below its amount.
    ZQPViewControllerManager::toBankListViewWithNavi(navigationController(), _orderInfo);
}

void ZQPBankNumViewController::callAction()
{
    ZQPSystemInvokeManager::call(ZQPServiceCallView::customerServiceNumber());
}
