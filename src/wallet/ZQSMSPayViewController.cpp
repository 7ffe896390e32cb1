/*
 * Runs a purchase from the quantity to the checkout. A quantity change passes through
 * countChangeAction, which prices it with totalFor and sets the pay button's title and state.
 * payAction checks the same conditions again and starts requestPurchase, whose answer goes to
 * purchaseCreated and from there, given an order id, to openCheckout. The checkout's result then
 * decides which screen the navigation stack returns to. The price is kept as text and parsed again
 * at each use, and one that cannot be parsed blocks payment.
 */
#include "wallet/ZQSMSPayViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Amount.h"
#include "api/HTTPResult.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "pay/adapter/ZQPayTool.h"
#include "shell/WebPageViewController.h"
#include "sys/Decimal.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "wallet/ZQCustomTextField.h"

#include <QUrl>

#include <algorithm>

namespace {

ui::Label *smsPayLabel(ui::View *superview, double size, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

ZQSMSPayViewController::ZQSMSPayViewController(QObject *parent) : BaseViewController(parent) { }

ZQSMSPayViewController::~ZQSMSPayViewController() = default;

// Works in decimals, so no binary rounding enters the sum: "0.1" times 200 is exactly 20. An empty
// price falls back to the default, but a text that Amount::strict rejects gives no total, and
// countChangeAction and payAction then refuse the purchase instead of treating it as free.
std::optional<sys::Decimal> ZQSMSPayViewController::totalFor(const QString &unitPirce, qint64 count)
{
    const std::optional<sys::Decimal> price
        = Amount::strict(unitPirce.isEmpty() ? kDefaultPrice : unitPirce);
    return price ? price->multiply(count) : std::nullopt;
}

QString ZQSMSPayViewController::payTitleFor(const QString &unitPirce, qint64 count)
{
    // The total goes in as ready-made text, since it is a decimal and not a double that a format
    // call could take; 200 messages at "0.1" give "立即支付20.0元".
    return QString(kPayFormat)
        .replace(QStringLiteral("%.1f"), Amount::display(totalFor(unitPirce, count), 1));
}

QString ZQSMSPayViewController::helpUrl()
{
    // A percent sign is not among the kept characters, so the host must come in unescaped: a "%20"
    // already in it would become "%2520".
    const QString url
        = sys::format(kHelpPathFormat, ZQDeployEnv::sharedInstance()->hostMobileStation());
    // Only what may not stand in an address is escaped; its own delimiters stay.
    return QString::fromLatin1(
        QUrl::toPercentEncoding(url, QByteArrayLiteral("!*'();:@&=+$,/?#[]~")));
}

void ZQSMSPayViewController::pushHelpPage(ui::NavigationController *navigation)
{
    // Checked before the page is made, so that no page is left without an owner.
    if (!navigation)
        return;
    auto *page = new WebPageViewController;
    page->setUrlPath(helpUrl());
    navigation->pushViewController(page, true);
}

// Has the same fallback as totalFor. The two must stay alike, or the label would show another
// price than the one the total is made of.
QString ZQSMSPayViewController::priceText() const
{
    return _unitPirce.isEmpty() ? kDefaultPrice : _unitPirce;
}

void ZQSMSPayViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setRightButton([this](QObject *) { helpAction(); }, QStringLiteral("ic_help"));
    setTitle(kTitle);

    _containerView = new ui::View(ui::Rect(), view());
    _containerView->setBackgroundColor(ui::Color::whiteColor());
    _label = smsPayLabel(_containerView, 16, UIColorQMConstant::zq_gray_600());
    _label->setText(kCountLabel);
    _customTextField = new ZQCustomTextField(_containerView);
    // An event that comes before the pay button exists is dropped by the check in
    // countChangeAction; the call at the end of this method makes up for it.
    _customTextField->addTarget(
        this, [this](ui::Control *) { countChangeAction(); }, ui::Control::kValueChanged);
    _label2 = smsPayLabel(_containerView, 13, UIColorQMConstant::zq_gray_400());
    // Parsed only to see whether it is readable: the label shows the price text as it came, not a
    // reformatted number.
    const std::optional<sys::Decimal> price = Amount::strict(priceText());
    _label2->setText(sys::format(kPriceFormat, price ? priceText() : Amount::kUnreadableText));

    _tipLabel = smsPayLabel(view(), 15, UIColorQMConstant::zq_gray_400());
    _tipLabel->setNumberOfLines(0);
    _tipLabel->setText(kTipText);

    _payButton = new ui::Button(ui::Button::Type::Custom, view());
    _payButton->setTitleColor(ui::Color::whiteColor());
    _payButton->setCornerRadius(5);
    _payButton->setClipsToBounds(true);
    _payButton->setBackgroundImage(UIImageutils::imageWithColor(UIColorQMConstant::zq_orange()));
    _payButton->setBackgroundImage(
        UIImageutils::imageWithColor(UIColorQMConstant::zq_orange_200()), ui::Control::kDisabled);
    _payButton->addTarget(
        this, [this](ui::Control *) { payAction(); }, ui::Control::kTouchUpInside);

    auto *tap = new ui::TapGesture(view());
    // Lets a tap that closes the keyboard still reach the button under it.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { view()->endEditing(true); });
    view()->addGestureRecognizer(tap);

    countChangeAction();
}

void ZQSMSPayViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (!_containerView)
        return;
    const double width = view()->bounds().width();
    _containerView->setFrame(ui::Rect(0, topLayoutGuide(), width, kContainerHeight));
    const ui::Size labelSize = _label->sizeThatFits(ui::Size(width, kContainerHeight));
    _label->setFrame(ui::Rect(kMargin, (kContainerHeight - labelSize.height()) / 2,
        labelSize.width(), labelSize.height()));
    // Centred on views wider than 320, but kept at least 5 points from the label. At width 375
    // centring gives 92.5; a label ending at 90 pushes the stepper to 95.
    const double stepperLeft
        = width > 320 ? (width - ZQCustomTextField::kWidth) / 2 : _label->frame().right() + 5;
    _customTextField->setFrame(ui::Rect(std::max(stepperLeft, _label->frame().right() + 5),
        (kContainerHeight - ZQCustomTextField::kHeight) / 2, ZQCustomTextField::kWidth,
        ZQCustomTextField::kHeight));
    const ui::Size priceSize = _label2->sizeThatFits(ui::Size(width, kContainerHeight));
    _label2->setFrame(ui::Rect(width - kMargin - priceSize.width(),
        kContainerHeight - 10 - priceSize.height(), priceSize.width(), priceSize.height()));
    const double tipWidth = width - 2 * kMargin;
    const ui::Size tipSize = _tipLabel->sizeThatFits(ui::Size(tipWidth, 10000));
    _tipLabel->setFrame(
        ui::Rect(kMargin, _containerView->frame().bottom() + 10, tipWidth, tipSize.height()));
    _payButton->setFrame(
        ui::Rect(kMargin, _tipLabel->frame().bottom() + kMargin, tipWidth, kButtonHeight));
}

void ZQSMSPayViewController::countChangeAction()
{
    if (!_payButton || !_customTextField)
        return;
    const qint64 count = _customTextField->count();
    _payButton->setTitle(payTitleFor(_unitPirce, count));
    // A price that could not be read buys nothing: the button stays off and says why once.
    const bool priced = totalFor(_unitPirce, count).has_value();
    _payButton->setEnabled(count != 0 && priced);
    if (!priced && !_unreadableShown) {
        _unreadableShown = true;
        ProgressHUDSimple::showMessageThenHide(Amount::kUnreadableMessage, view(), this);
    }
}

void ZQSMSPayViewController::payAction()
{
    // Reads the field afresh and repeats the test behind the button's state, so a direct call
    // cannot order zero messages or an unpriced quantity.
    const qint64 count = _customTextField ? _customTextField->count() : 0;
    if (count <= 0 || !totalFor(_unitPirce, count))
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    requestPurchase(count, true);
}

void ZQSMSPayViewController::requestPurchase(qint64 count, bool askAgainWhenLost)
{
    APIInstitutionWrapper::messageCreatePurchaseWithSMSCount(
        count,
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            purchaseCreated(data);
        },
        [this, count, askAgainWhenLost](const HTTPRequestPtr &, const sys::Error &error) {
            // A lost answer may hide an order made on the server, which nobody can find
            // without its id. Such an order is unpaid and stays so (only the order whose id
            // reaches the checkout is ever paid), so the server is asked for the order once
            // more before the user hears of a failure.
            if (askAgainWhenLost && error.code == HTTPResult::kTransportFailureCode) {
                // Passing false ends the chain: one tap sends at most two requests, both for the
                // captured count even if the field has changed since. A second lost answer is
                // shown as an error.
                requestPurchase(count, false);
                return;
            }
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void ZQSMSPayViewController::purchaseCreated(const sys::Value &data)
{
    const QString purchaseId = data[kPurchaseIdKey].toString();
    if (!purchaseId.isEmpty())
        openCheckout(purchaseId);
}

void ZQSMSPayViewController::openCheckout(const QString &purchaseId)
{
    // The checkout's callback may run after this screen is gone, so it holds a pointer that turns
    // null instead of a bare this. Its messages go to the window and need no view of this screen.
    QPointer<ZQSMSPayViewController> self(this);
    ui::ViewController *checkout = ZQPayTool::payViewControllerWithOrderId(purchaseId, true,
        [self](qint64, const std::optional<ZQPError> &error, const QString &action) {
            if (error) {
                ProgressHUDSimple::showWindowErrorThenHide(error->reason());
                return;
            }
            ui::NavigationController *navigation = self ? self->navigationController() : nullptr;
            if (action != kResultSucAction) {
                // Left without paying: back to this screen, the quantity as it was.
                if (navigation)
                    navigation->popToViewController(self, true);
                return;
            }
            ProgressHUDSimple::showWindowMessageThenHide(kPaidText);
            if (!navigation)
                return;
            // The screen directly below this one (the SMS centre that opened it), however many
            // screens the checkout has pushed meanwhile.
            const QList<ui::ViewController *> stack = navigation->viewControllers();
            // With a stack of home, SMS centre, this screen and checkout the index is 2, and the
            // pop goes to entry 1. An index of 0 or -1 means that nothing lies below or that this
            // screen has left the stack, so the root is shown.
            const qsizetype index = stack.indexOf(self.data());
            if (index > 0)
                navigation->popToViewController(stack.at(index - 1), true);
            else
                navigation->popToRootViewController(true);
        });
    if (!checkout)
        return;
    // Without a navigation controller nothing would take the checkout over, so it is deleted here.
    if (navigationController())
        navigationController()->pushViewController(checkout, true);
    else
        delete checkout;
}

void ZQSMSPayViewController::helpAction()
{
    pushHelpPage(navigationController());
}
