/*
 * Runs the withdrawal form: bank card, amount, verification code and submit button. viewDidLoad
 * builds the views and asks the server for the draw info, kept in _drawCashInfo and used by the
 * labels, the checks and the request alike. cashAction checks the input, records the amount and
 * the remaining count, and sends the withdrawal. A success opens the confirmation page; a failure
 * goes through confirmWithdrawal, which fetches the info again and compares the count to find out
 * whether the withdrawal took place after all. The code button alternates between SMS and voice
 * each time its countdown ends.
 */
#include "wallet/CashViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Amount.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringExchange.h"
#include "api/NSUserDefaultsnuvo.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorApp.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "framework/UIImageutils.h"
#include "framework/ZQHighlightedCell.h"
#include "kit/ZQBGButton.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Touch.h"
#include "wallet/CashSucViewController.h"
#include "wallet/MyBindBankViewController.h"

namespace {

const ui::Color kBorderColor = ui::Color::rgb(221, 221, 221);
const ui::Color kVoiceColor = ui::Color::rgb(50, 199, 33);
const ui::Color kSmsColor = ui::Color::rgb(104, 141, 213);

void frameBox(ui::View *box)
{
    box->setBackgroundColor(ui::Color::whiteColor());
    box->setCornerRadius(3);
    box->setBorderWidth(0.5);
    box->setBorderColor(kBorderColor);
}

// The label starts with an empty frame under its superview; viewDidLayoutSubviews gives it its
// place.
ui::Label *cashLabel(ui::View *superview, double size, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

// Judges the text as it would be after the edit, so typing, pasting and deleting all pass the same
// rules. An empty result is allowed, otherwise the field could not be cleared.
bool CashViewController::amountEditAllowed(
    const QString &text, const ui::TextRange &range, const QString &replacement)
{
    // A range reaching outside the text is pulled inside it: for "123", location 5 and length 2
    // become 3 and 0, an insertion at the end.
    const int from = std::clamp(range.location, 0, int(text.size()));
    const int length = std::clamp(range.length, 0, int(text.size()) - from);
    const QString result = QString(text).replace(from, length, replacement);
    // Anything but digits and a point ("1e3", "+5", a space) would be read as another amount
    // than the one shown.
    for (const QChar c : result) {
        if ((c < u'0' || c > u'9') && c != u'.')
            return false;
    }
    if (result.startsWith(u'.'))
        return false;
    // A leading zero must be followed by the point: "0" and "0.5" pass, "05" does not.
    if (result.size() > 1 && result.startsWith(u'0') && result.at(1) != u'.')
        return false;
    const qsizetype point = result.indexOf(u'.');
    if (point < 0)
        return true;
    if (result.indexOf(u'.', point + 1) >= 0)
        return false;
    // At most two decimals: "12.345" has 6 - 2 - 1 = 3 after the point and is refused, while "12."
    // has none and passes, so that typing can go on.
    return result.size() - point - 1 <= 2;
}

// Gives the message of the first failed check, or a null text when all pass. With a balance of 100
// and a limit of 50, 120 is answered with kNoBalance, 60 with kOverLimit, and 50 goes on to the
// checks of the count and the code.
QString CashViewController::checkCash(const QString &amountText, const sys::Decimal &balance,
    const std::optional<sys::Decimal> &limit, qint64 left, const QString &code)
{
    // A limit that could not be read stops the withdrawal; it is not taken as "no limit".
    if (!limit)
        return Amount::kUnreadableMessage;
    const std::optional<sys::Decimal> amount = Amount::strict(amountText);
    if (amount && *amount > balance)
        return kNoBalance;
    // An amount that does not parse skips the balance test above and ends here, together with zero
    // and negative ones. Past this line the amount has a value.
    if (!amount || *amount <= sys::Decimal())
        return kNoAmount;
    if (*amount > limit)
        return kOverLimit;
    if (left <= 0)
        return kNoDrawsLeft;
    if (code.isEmpty())
        return kNoCode;
    return QString();
}

// Returns the other channel's code and dresses the button for it; any code other than kSmsCode
// leads to SMS. With a null button just the code is worked out.
qint32 CashViewController::switchCodeChannel(TimeDownButton *button, qint32 codeType)
{
    const bool wasSms = codeType == kSmsCode;
    if (button) {
        button->setBackgroundImage(UIImageutils::imageWithColor(wasSms ? kVoiceColor : kSmsColor));
        button->setTitle(wasSms ? kVoiceCodeTitle : kSmsCodeTitle);
        // Undoes the disabling done by getCodeAction for the length of the countdown.
        button->setEnabled(true);
    }
    return wasSms ? kVoiceCode : kSmsCode;
}

CashViewController::CashViewController(QObject *parent) : BaseViewController(parent) { }

CashViewController::~CashViewController() = default;

void CashViewController::setBalance(const sys::Decimal &balance)
{
    _balance = balance;
    // Before the views exist the balance is just stored; buildViews puts it into the placeholder
    // later.
    if (_moneyNumTextField)
        _moneyNumTextField->setPlaceholder(sys::format(kPlaceholderFormat, balance.toFixed(2)));
}

void CashViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // The views must exist before the request below is sent, since its answer is written into
    // them.
    buildViews();
    auto *tap = new ui::TapGesture(view());
    // The tap only ends editing, so the touch still has to reach the view under it.
    // shouldReceiveTouch, asked through the delegate, decides which touches count at all.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(this);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { hiddenKeyboard(); });
    view()->addGestureRecognizer(tap);

    APIInstitutionWrapper::getDrawCashInfoSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::DictionaryPtr info = data.dictionary();
            // An answer that is no dictionary is kept as an empty one, so a null _drawCashInfo
            // means that no answer has come yet.
            _drawCashInfo = info ? info : sys::Dictionary::create();
            updateContent();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void CashViewController::buildViews()
{
    _scrollView = new ui::ScrollView(view()->bounds(), view());
    _scrollView->setBackgroundColor(ui::Color::clear());

    _bankView = new ZQHighlightedCell(ui::Rect(), _scrollView);
    frameBox(_bankView);
    _bankView->addTarget(
        this, [this](ui::Control *sender) { showBankInfoAction(sender); },
        ui::Control::kTouchUpInside);
    _bankImageView = new ui::ImageView(ui::Image(), _bankView);
    _bankImageView->setImage(ui::Image::named(QStringLiteral("ic_bank_default")));
    _bankInfoLabel = cashLabel(_bankView, 16, UIColorQMConstant::zq_gray_600());
    auto *arrow = new ui::ImageView(ui::Image(), _bankView);
    // The arrow here and the line further down have no members; viewDidLayoutSubviews looks them
    // up by these object names.
    arrow->setObjectName(QStringLiteral("arrow"));
    arrow->setImage(ui::Image::named(QStringLiteral("ic_list_arrow")));

    _moneyNumView = new ui::View(ui::Rect(), _scrollView);
    frameBox(_moneyNumView);
    _moneyNumTextField = new ui::TextField(ui::Rect(), _moneyNumView);
    _moneyNumTextField->setFont(ui::Font::system(16));
    _moneyNumTextField->setKeyboardType(ui::KeyboardType::DecimalPad);
    // Sends edits of the amount through shouldChangeCharactersInRange; the code field gets no
    // delegate here.
    _moneyNumTextField->setDelegate(this);
    _moneyNumTextField->setPlaceholder(sys::format(kPlaceholderFormat, _balance.toFixed(2)));
    _cashLimitLabel = cashLabel(_moneyNumView, 12, UIColorQMConstant::zq_gray_400());
    _cashLimitLabel->setNumberOfLines(0);

    _phoneAndCodeView = new ui::View(ui::Rect(), _scrollView);
    frameBox(_phoneAndCodeView);
    _phoneNumLabel = cashLabel(_phoneAndCodeView, 16, UIColorQMConstant::zq_gray_600());
    auto *line = new ui::View(ui::Rect(), _phoneAndCodeView);
    line->setObjectName(QStringLiteral("line"));
    line->setBackgroundColor(kBorderColor);
    _codeTextField = new ui::TextField(ui::Rect(), _phoneAndCodeView);
    _codeTextField->setFont(ui::Font::system(16));
    _codeTextField->setPlaceholder(QStringLiteral("请输入验证码"));
    _codeTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _codeButton = new TimeDownButton(ui::Rect(), _phoneAndCodeView);
    _codeButton->setBackgroundImage(UIImageutils::imageWithColor(kSmsColor));
    _codeButton->setTitle(kSmsCodeTitle);
    _codeButton->setTitleColor(ui::Color::whiteColor());
    _codeButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kDisabled);
    // The grey image belongs to the disabled state, so switchCodeChannel can change the normal
    // colour without touching the look during a countdown.
    _codeButton->setBackgroundImage(
        UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_300()), ui::Control::kDisabled);
    _codeButton->titleLabel()->setFont(ui::Font::system(14));
    _codeButton->setDelegate(this);
    _codeButton->addTarget(
        this, [this](ui::Control *sender) { getCodeAction(sender); }, ui::Control::kTouchUpInside);

    _submitButton = new ZQBGButton(ui::Rect(), UIColorApp::colorFF9100(), _scrollView);
    _submitButton->setTitle(kSubmitTitle);
    _submitButton->setTitleColor(ui::Color::whiteColor());
    _submitButton->titleLabel()->setFont(ui::Font::system(17));
    _submitButton->addTarget(
        this, [this](ui::Control *sender) { cashAction(sender); }, ui::Control::kTouchUpInside);
}

void CashViewController::viewDidLayoutSubviews()
{
    const double width = view()->bounds().width();
    // The boxes keep 10 free on each side and 10 between them: the bank row ends at 70, the amount
    // box runs from 80 to 154, the phone and code box from 164 to 252.
    const double inner = width - 20;
    _scrollView->setFrame(view()->bounds());
    _bankView->setFrame(ui::Rect(10, 10, inner, 60));
    _bankImageView->setFrame(ui::Rect(12, 15, 30, 30));
    _bankInfoLabel->setFrame(ui::Rect(52, 0, inner - 52 - 30, 60));
    if (auto *arrow = _bankView->findChild<ui::ImageView *>(QStringLiteral("arrow")))
        arrow->setFrame(ui::Rect(inner - 22, 23, 8, 14));
    _moneyNumView->setFrame(ui::Rect(10, 80, inner, 74));
    _moneyNumTextField->setFrame(ui::Rect(12, 0, inner - 24, 44));
    _cashLimitLabel->setFrame(ui::Rect(12, 44, inner - 24, 24));
    _phoneAndCodeView->setFrame(ui::Rect(10, 164, inner, 88));
    _phoneNumLabel->setFrame(ui::Rect(12, 0, inner - 24, 44));
    if (auto *line = _phoneAndCodeView->findChild<ui::View *>(QStringLiteral("line")))
        line->setFrame(ui::Rect(0, 44, inner, 0.5));
    // The field leaves 110 for the button beside it. With an inner width of 300 the field runs
    // from 12 to 178 and the button from 190 to 290.
    _codeTextField->setFrame(ui::Rect(12, 44, inner - 24 - 110, 44));
    _codeButton->setFrame(ui::Rect(inner - 110, 51, 100, 30));
    _submitButton->setFrame(ui::Rect(10, 276, inner, 44));
    // The button ends at 276 + 44 = 320, which leaves 20 below it. The content is as wide as the
    // view, so it has no reason to scroll sideways.
    _scrollView->setContentSize(ui::Size(width, 340));
}

void CashViewController::updateContent()
{
    if (!_drawCashInfo)
        return;
    UIImageViewcache::loadImageIntoView(_bankImageView,
        QUrl(_drawCashInfo->value("icon_url").toString(QString(""))),
        ui::Image::named(QStringLiteral("ic_bank_default")), {}, nullptr);
    // Only the last four characters are shown, "1234" for "6222021234"; a number of four or fewer
    // appears whole.
    const QString card = _drawCashInfo->value("cardNum").toString(QString(""));
    _bankInfoLabel->setText(
        sys::format(kBankFormat, _drawCashInfo->value("bankName").toString(QString("")),
            card.size() > 4 ? card.right(4) : card));
    _cashLimitLabel->setText(_drawCashInfo->value("drawMsg").toString(QString("")));
    // The phone line is made from the stored login name, not from the server's answer.
    _phoneNumLabel->setText(
        NSStringExchange::exchangeStarShow(NSUserDefaultsnuvo::loginUserName()));
    _moneyNumTextField->setPlaceholder(sys::format(kPlaceholderFormat, _balance.toFixed(2)));
}

// The countdown starts only once the server has accepted the request. After a failure the button
// stays enabled and _codeType unchanged, so the next tap tries the same channel again.
void CashViewController::getCodeAction(QObject *)
{
    APIInstitutionWrapper::getCode(
        kCodeCategory, _codeType,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            _codeButton->startTimeDown(kCountdownSeconds);
            _codeButton->setEnabled(false);
            ProgressHUDSimple::showMessageThenHide(kCodeSent, view(), this);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

// Each finished countdown moves to the other channel, so a user whose SMS did not come is offered
// a voice call next, and then SMS again.
void CashViewController::timeDownFinished()
{
    _codeType = switchCodeChannel(_codeButton, _codeType);
}

void CashViewController::cashAction(QObject *)
{
    hiddenKeyboard();
    // Before the draw info has arrived an empty dictionary stands in, and the checks below run on
    // its missing values.
    const sys::DictionaryPtr info = _drawCashInfo ? _drawCashInfo : sys::Dictionary::create();
    const QString amountText = _moneyNumTextField->text();
    const QString code = _codeTextField->text();
    const qint64 left = info->value("drawLeft").toInt();
    const QString refusal
        = checkCash(amountText, _balance, Amount::strict(info->value("drawLimit")), left, code);
    // Tests for null, not for empty, because a null text is how checkCash reports that everything
    // passed.
    if (!refusal.isNull()) {
        ProgressHUDSimple::showMessageThenHide(refusal, view(), this);
        return;
    }
    // Can be dereferenced: checkCash parsed the same text and would have refused one without a
    // value.
    const sys::Decimal amount = *Amount::strict(amountText);
    ProgressHUDSimple::showLoading(QString(), view());
    // Both are recorded before sending because the answer is handled later: the confirmation page
    // shows the amount that was sent even if the field has changed, and confirmWithdrawal compares
    // against the count from before the request.
    _sentAmount = amount;
    _drawsLeftWhenSent = left;
    APIInstitutionWrapper::drawCashWithBankNo(
        info->value("bankNo").toString(QString("")), info->value("cardNum").toString(QString("")),
        amount, code,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::closeLoadingView(view());
            showCashSuc();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            // The failure is not shown yet; confirmWithdrawal first checks whether the withdrawal
            // went through.
            confirmWithdrawal(NSErrorAPIResponse::reason(error));
        },
        this);
}

void CashViewController::confirmWithdrawal(const QString &failure)
{
    // A lost answer, or a refusal of a try after one (its code already used up), says nothing
    // of whether the money left: the wallet's count of withdrawals does.
    APIInstitutionWrapper::getDrawCashInfoSuccess(
        [this, failure](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::DictionaryPtr info = data.dictionary();
            // Sent with 3 draws left, an answer of 2 means the withdrawal was counted and opens
            // the confirmation page; 3 shows the failure. The key must be present, or a missing
            // count could pass for a lower one.
            if (info && info->contains(QStringLiteral("drawLeft"))
                && info->value("drawLeft").toInt() < _drawsLeftWhenSent) {
                _drawCashInfo = info;
                ProgressHUDSimple::closeLoadingView(view());
                showCashSuc();
                return;
            }
            // The fresh info replaces the old one, so the next attempt is checked against the
            // current limit and count.
            if (info)
                _drawCashInfo = info;
            updateContent();
            ProgressHUDSimple::showErrorThenHide(failure, view(), this);
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            // With the second request failed too, the outcome cannot be told, so the message
            // claims neither success nor failure.
            ProgressHUDSimple::showErrorThenHide(kOutcomeUnknown, view(), this);
        },
        this);
}

// Bank and card come from the current draw info, the amount from _sentAmount. Outside a navigation
// stack nothing is pushed.
void CashViewController::showCashSuc()
{
    if (!navigationController())
        return;
    const sys::DictionaryPtr info = _drawCashInfo ? _drawCashInfo : sys::Dictionary::create();
    navigationController()->pushViewController(
        new CashSucViewController(info->value("bankName").toString(QString("")),
            info->value("cardNum").toString(QString("")), _sentAmount),
        true);
}

void CashViewController::showBankInfoAction(QObject *)
{
    if (!navigationController())
        return;
    // A tap before the draw info has arrived opens the card page with empty texts.
    const sys::DictionaryPtr info = _drawCashInfo ? _drawCashInfo : sys::Dictionary::create();
    navigationController()->pushViewController(
        new MyBindBankViewController(info->value("bankName").toString(QString("")),
            info->value("cardNum").toString(QString("")),
            info->value("icon_url").toString(QString("")),
            info->value("bankNo").toString(QString(""))),
        true);
}

void CashViewController::hiddenKeyboard()
{
    view()->endEditing(true);
}

bool CashViewController::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    if (field != _moneyNumTextField)
        return true;
    return amountEditAllowed(field->text(), range, replacement);
}

bool CashViewController::shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &touch)
{
    // A tap on the bank row opens the card; it does not only end editing. Nor does a tap in a
    // field, which is to start editing there.
    for (ui::View *v = touch.view; v; v = v->superview()) {
        if (qobject_cast<ZQHighlightedCell *>(v) || qobject_cast<ui::TextField *>(v))
            return false;
    }
    return true;
}
