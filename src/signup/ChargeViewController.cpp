/*
 * Offers three ways to settle a sign-up's fee and starts the chosen one. Cash is booked by a
 * request after a confirming alert, and a failed request is followed by a look at the sign-up's
 * state before anything is reported. Payment face to face opens a web page at an address built
 * from the price and ids, and the online way opens the text message screen. Both of those screens
 * are handed a way back, which returnTo carries out for the latter.
 */
#include "signup/ChargeViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Amount.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewBorders.h"
#include "shell/WebPageViewController.h"
#include "signup/ChargeOnlineViewController.h"
#include "signup/SignUpTableViewCell.h"
#include "sys/Format.h"
#include "ui/AlertView.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

#include <QUrl>

namespace {

// One row of the table. The title is a pointer, so building the array takes an address and does
// not depend on the string being constructed first; it is read when a cell is shown. A null detail
// means no second text.
struct ChargeRow {
    const char *image;
    const QString *title;
    const char *detail;
};

// The order is tied to the row numbers tested in didSelectRowAtIndexPath; moving an entry means
// changing both.
const ChargeRow kChargeRows[] = {
    {"ic_charge", &ChargeViewController::kCashTitle, nullptr},
    {"ic_face_charge", &ChargeViewController::kFaceTitle, "POS机、微信扫码"},
    {"ic_online_charge", &ChargeViewController::kOnlineTitle, "短信"},
};

}  // namespace

ChargeViewController::ChargeViewController(QObject *parent) : BaseViewController(parent) { }

ChargeViewController::~ChargeViewController()
{
    // The table calls this object through plain interfaces, so the links are cut in case it
    // outlives the screen.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

// The ids are percent-encoded so that a character such as & stays inside its value: a&b becomes
// a%26b. The amount goes in with two decimals, 99.5 as 99.50.
QString ChargeViewController::facePayAddress(const QString &fastPayUrl, const sys::Decimal &amount,
    const QString &purchaseId, const QString &tradeNo)
{
    const auto encoded
        = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QString query = kFastPayQuery;
    // The amount arrives as text already rounded by the decimal type, so its number placeholder is
    // changed to one for text. This avoids a detour through a binary double.
    query.replace(QStringLiteral("%.2f"), QStringLiteral("%@"));
    return fastPayUrl
        + sys::format(query, amount.toFixed(2), encoded(purchaseId), encoded(tradeNo));
}

// Gives true when a way back was taken. A finish action wins over the controller; without one, the
// controller must still exist and be in the navigation stack of `from`, otherwise nothing moves
// and the result is false.
bool ChargeViewController::returnTo(ui::ViewController *from,
    const QPointer<ui::ViewController> &controller, const std::function<void()> &finishAction)
{
    if (finishAction) {
        finishAction();
        return true;
    }
    ui::NavigationController *nav = from ? from->navigationController() : nullptr;
    if (!controller || !nav || !nav->viewControllers().contains(controller.data()))
        return false;
    nav->popToViewController(controller, true);
    return true;
}

void ChargeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
}

void ChargeViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

ui::TableViewCell *ChargeViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    static const QString identifier = QStringLiteral("default");
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    // The border is added on creation alone; doing it on reuse would stack one more border on the
    // same cell each time.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, identifier);
        UIViewBorders::addBottomBorderWithHeight(
            cell->contentView(), 0.5, ui::Color::rgb(221, 221, 221), 15, 0, 0);
    }
    // Holds the index within the array's 0 to 2, so an odd row number cannot read past it.
    const ChargeRow &row = kChargeRows[qBound(0, ip.row, 2)];
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Font::system(15));
    cell->detailTextLabel()->setTextColor(ui::Color::rgba(0.8, 0.8, 0.8, 1));
    cell->imageView()->setImage(ui::Image::named(QString::fromLatin1(row.image)));
    cell->textLabel()->setText(*row.title);
    // Written even when there is no detail, or a reused cell would carry the text of another row
    // into the cash row.
    cell->detailTextLabel()->setText(row.detail ? QString::fromUtf8(row.detail) : QString());
    return cell;
}

void ChargeViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row == 0)
        payByCash();
    else if (ip.row == 1)
        chargeFaceToFace();
    else if (ip.row == 2)
        chargeOnline();
}

// Nothing is sent until the alert is confirmed. Success goes straight to cashCharged, whereas
// failure goes to confirmCashCharge, because an error alone does not prove that the fee was not
// booked.
void ChargeViewController::payByCash()
{
    QPointer<ChargeViewController> self(this);
    ui::AlertView::show(kCashAlertTitle, kCashAlertMessage, QStringLiteral("取消"),
        {QStringLiteral("确定")}, this, [self](ui::AlertView *, int index) {
            // Index 1 is the confirming button, as the cancel button comes first at 0. The screen
            // may also have gone while the alert was open.
            if (!self || index != 1)
                return;
            APIInstitutionWrapper::baoMingPayCashWithSignUpPurchaseId(
                self->_signupPurchaseId,
                [self](const HTTPRequestPtr &, const sys::Value &) {
                    if (self)
                        self->cashCharged();
                },
                [self](const HTTPRequestPtr &, const sys::Error &error) {
                    if (self)
                        self->confirmCashCharge(NSErrorAPIResponse::reason(error));
                },
                self);
        });
}

void ChargeViewController::confirmCashCharge(const QString &failure)
{
    // A lost answer, or a refusal of a try after one, says nothing of whether the fee was
    // booked: the sign-up's own state does.
    APIInstitutionWrapper::baoMingDetailWithSignUpPurchaseId(
        _signupPurchaseId,
        [this, failure](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::DictionaryPtr signUp = data.dictionary();
            // A present status other than awaiting payment counts as charged, and the user sees
            // success despite the earlier error. A missing status proves nothing, so the first
            // failure is shown.
            if (signUp && signUp->contains(QStringLiteral("status"))
                && signUp->value("status").toInt() != SignUpTableViewCell::kStatusAwaitingPayment) {
                cashCharged();
                return;
            }
            ProgressHUDSimple::showErrorThenHide(sys::format(kPayFailed, failure), view(), this);
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            // With both requests failed, neither success nor failure can be claimed, so the
            // message says the outcome is unknown.
            ProgressHUDSimple::showErrorThenHide(kCashOutcomeUnknown, view(), this);
        },
        this);
}

void ChargeViewController::cashCharged()
{
    QPointer<ChargeViewController> self(this);
    ProgressHUDSimple::showMessageThenHide(kPaidToast, view(), this, [self] {
        ui::NavigationController *nav = self ? self->navigationController() : nullptr;
        // The user may have left or opened another screen while the message was up; popping
        // without this test would remove the wrong one.
        if (nav && nav->topViewController() == self.data())
            nav->popViewController(true);
    });
}

void ChargeViewController::chargeFaceToFace()
{
    // Without an address (its request failed or gave none) the row has nowhere to go.
    if (_fastPayUrl.isEmpty() || !navigationController())
        return;
    // The price is optional, and without it no address can be built, so the user gets a message
    // instead of a page with a wrong amount.
    if (!_totalPrice) {
        ProgressHUDSimple::showMessageThenHide(Amount::kUnreadableMessage, view(), this);
        return;
    }
    // The page is given a controller to return to, not a finish action. If only a finish action is
    // set, the screen beneath this one is used.
    ui::ViewController *back = _controller;
    if (!back && _finishAction) {
        // An opener by name pushes this screen right over the screen its way back leads to.
        const QList<ui::ViewController *> stack = navigationController()->viewControllers();
        const qsizetype at = stack.indexOf(this);
        // In a stack of A, B and this screen the index is 2, so B is taken. At index 0, or -1 when
        // this screen is not in the stack, nothing lies beneath and the page gets no controller.
        back = at > 0 ? stack.at(at - 1) : nullptr;
    }
    auto *page = new WebPageViewController;
    if (back)
        page->setController(back);
    page->setTitle(kFaceTitle);
    page->setSignupCompleted(true);
    page->setUrlPath(facePayAddress(_fastPayUrl, *_totalPrice, _signupPurchaseId, _tradeNo));
    navigationController()->pushViewController(page, true);
}

void ChargeViewController::chargeOnline()
{
    if (!navigationController())
        return;
    auto *online = new ChargeOnlineViewController;
    // Both ways back are passed on unchanged, so returnTo applies the same precedence there as it
    // would here.
    online->setController(_controller);
    online->setFinishAction(_finishAction);
    online->setSignupPurchaseId(_signupPurchaseId);
    navigationController()->pushViewController(online, true);
}
