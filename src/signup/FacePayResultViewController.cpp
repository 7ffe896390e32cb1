/*
 * Shows a payment QR code and polls for the people paying through it. viewDidLoad builds the
 * views, draws the code and starts a timer whose ticks run checkPayResult; each answer replaces
 * _resultList, from which the table rows and the button state are derived. Once a payer has paid,
 * the help button gives way to the balance button if the account has the permission. That button
 * leads through a password prompt and a server check to the money center. The help bubble is
 * tracked in _tipView, which is null while none is open.
 */
#include "signup/FacePayResultViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APIWrapper.h"
#include "api/Common.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "common/ZQTimer.h"
#include "framework/CusAlertView.h"
#include "framework/CustomBaseCell.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQCreateQRImage.h"
#include "kit/UIImageViewAliyun.h"
#include "kit/ZQPayPasswordView.h"
#include "shell/ViewControllerManager.h"
#include "signup/FacePayViewController.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Text.h"

FacePayResultViewController::FacePayResultViewController(const QString &url,
    const QString &teacherName, const QString &teacherUrl, const QString &courseName,
    const QString &lessonWay, const sys::Decimal &price, QObject *parent)
    : BaseViewController(parent),
      _urlStr(url),
      _tearcherName(teacherName),
      _teacherUrl(teacherUrl),
      _courseName(courseName),
      _lessonWay(lessonWay),
      _price(price)
{ }

// Ends the polling and closes a password prompt that is still open, so neither outlives the page.
// Both can be null here: the timer is set in viewDidLoad and the prompt at the first tap on the
// balance button.
FacePayResultViewController::~FacePayResultViewController()
{
    if (_timer)
        _timer->invalidate();
    if (_passwordAlert)
        _passwordAlert->dismissWithAnimation(false);
}

QString FacePayResultViewController::payPageText(const QString &url)
{
    // The station's page reads everything after "url=" as the payment URL, so it goes in as it
    // came, "?" and "&" included.
    return sys::format(kPayPageFormat, ZQDeployEnv::sharedInstance()->hostMobileStation(), url);
}

void FacePayResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());

    _logoImageView = new ui::ImageView(ui::Image(), view());
    _logoImageView->setFrame(ui::Rect(15, 15, 50, 50));
    _logoImageView->setCornerRadius(25);
    _logoImageView->setClipsToBounds(true);
    _nameLabel = new ui::Label(ui::Rect(), view());
    _nameLabel->setFont(ui::Font::system(16));
    _nameLabel->setTextColor(ui::Color::rgb(61, 61, 61));
    _subTitle = new ui::Label(ui::Rect(), view());
    _subTitle->setFont(ui::Font::system(13));
    _subTitle->setTextColor(ui::Color::rgb(157, 157, 157));
    _imageView = new ui::ImageView(ui::Image(), view());
    // The width must be set before the QR code is created further down, since the code is drawn at
    // this frame's width. The position is provisional; viewDidLayoutSubviews centers it.
    _imageView->setFrame(ui::Rect(0, 80, kCodeSide, kCodeSide));

    _nameLabel->setText(_tearcherName);
    _subTitle->setText(sys::format("%@ %@", _courseName, _lessonWay));

    // The callbacks below capture this guarded pointer instead of a bare this, so a call that
    // arrives after the page is destroyed does nothing.
    QPointer<FacePayResultViewController> self(this);
    _balanceButton = new ui::Button(ui::Button::Type::Custom, view());
    _balanceButton->setFrame(ui::Rect(0, 0, 100, 30));
    _balanceButton->setTitle(kBalanceTitle);
    _balanceButton->setTitleColor(ui::Color::rgb(252, 126, 35));
    _balanceButton->titleLabel()->setFont(ui::Font::system(14));
    _balanceButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->showBalanceAction(sender);
        },
        ui::Control::kTouchUpInside);
    _helpButton = new ui::Button(ui::Button::Type::Custom, view());
    _helpButton->setFrame(ui::Rect(0, 0, 30, 30));
    _helpButton->setImage(ui::Image::named(QStringLiteral("ic_help")));
    _helpButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->helpAction(sender);
        },
        ui::Control::kTouchUpInside);
    // The starting state before any payment. checkShouldShowMoneyButton reads the hidden balance
    // button as a sign that the switch is still to be made.
    _balanceButton->setHidden(true);
    _helpButton->setHidden(false);

    // Drawn once, at the image view's width as it stands now.
    if (const auto code
        = ZQCreateQRImage::createImageWithStr(payPageText(_urlStr), _imageView->frame().width()))
        _imageView->setImage(*code);
    if (!_teacherUrl.isEmpty())
        UIImageViewAliyun::zqck_setAliyunImageWithURL(_logoImageView, _teacherUrl, ui::Image());

    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    _tableView->setSeparatorColor(ui::Color::rgb(247, 247, 250));
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _tableView->panGestureRecognizer()->addTarget(this, [self](ui::GestureRecognizer *) {
        if (self)
            self->panGestureAction();
    });
    // cellForRowAtIndexPath casts dequeued cells to CustomBaseCell without a check, so the class
    // registered under this identifier must stay that one.
    _tableView->registerClass<CustomBaseCell>(CustomBaseCell::kReuseIdentifier);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    // A tap on the page does the same as dragging the table: it closes the help bubble and ends
    // editing.
    auto *tap = new ui::TapGesture(this);
    tap->addTarget(this, [self](ui::GestureRecognizer *) {
        if (self)
            self->panGestureAction();
    });
    // A tap that only closes the bubble must still reach the balance and help buttons.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);

    // Started last, when the views that an answer updates exist. The timer is kept in a member so
    // that the destructor can invalidate it.
    _timer = ZQTimer::scheduledTimerWithTimeInterval(kPollSeconds, this,
        &FacePayResultViewController::checkPayResult, ZQTimer::RunLoopMode::Default);
}

void FacePayResultViewController::viewDidLayoutSubviews()
{
    // With a width of 375 the code starts at x 87.5, the buttons at y 80 + 200 + 8 = 288 and the
    // table at 326. The table takes the height that is left, held at 0 when the page is shorter
    // than that. The labels start at 75, right of the logo, and keep 15 free at the right edge.
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    if (_nameLabel)
        _nameLabel->setFrame(ui::Rect(75, 17, width - 90, 22));
    if (_subTitle)
        _subTitle->setFrame(ui::Rect(75, 41, width - 90, 18));
    // The code keeps the size it was drawn at; only its place follows the width.
    if (_imageView)
        _imageView->setFrame(ui::Rect((width - kCodeSide) / 2, 80, kCodeSide, kCodeSide));
    const double buttonsY = 80 + kCodeSide + 8;
    if (_balanceButton)
        _balanceButton->setFrame(ui::Rect((width - 100) / 2, buttonsY, 100, 30));
    if (_helpButton)
        _helpButton->setFrame(ui::Rect(width - 45, buttonsY, 30, 30));
    if (_tableView) {
        const double top = buttonsY + 38;
        _tableView->setFrame(ui::Rect(0, top, width, std::max(0.0, bounds.height() - top)));
    }
}

void FacePayResultViewController::checkPayResult()
{
    // Every tick asks, whether or not the previous poll has answered; each answer replaces the
    // list when it arrives.
    QPointer<FacePayResultViewController> self(this);
    // A failed poll is dropped without a message: the last list stays on screen and the next tick
    // asks again.
    APIWrapper::checkPayStatus(
        _urlStr,
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            // The list has to be replaced first, because both the button check and the table
            // reload read it.
            self->_resultList = data["list"].array();
            self->checkShouldShowMoneyButton();
            if (self->_tableView)
                self->_tableView->reloadData();
        },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

// Runs after each successful poll and returns early once the balance button is visible, so the
// switch is made once and is not undone by a later list. Without the wallet permission the balance
// button stays hidden, and the check simply runs again with the next answer.
void FacePayResultViewController::checkShouldShowMoneyButton()
{
    if (!_balanceButton || !_balanceButton->isHidden() || !_resultList)
        return;
    bool paid = false;
    // One payer with a true status is enough; the others may still be paying.
    for (const sys::Value &payer : _resultList->items())
        paid = paid || payer["status"].toBool();
    if (!paid)
        return;
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (account && account->isAuthorized(kWalletPermission))
        _balanceButton->setHidden(false);
    // Hidden after the first payment even when the account may not see the balance, so such an
    // account is left with neither button.
    if (_helpButton)
        _helpButton->setHidden(true);
}

// The review flag is tested first and wins over the payment status, so a payer who has paid and
// reviewed reads "已评价" and not "支付成功".
QString FacePayResultViewController::stateTextOfPayer(const sys::Value &payer)
{
    if (payer["comment_flag"].toBool())
        return kReviewed;
    return payer["status"].toBool() ? kPaid : kPaying;
}

int FacePayResultViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // Before the first answer there is no list, and the table is empty.
    return _resultList ? int(_resultList->count()) : 0;
}

ui::TableViewCell *FacePayResultViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<CustomBaseCell *>(
        table->dequeueReusableCell(CustomBaseCell::kReuseIdentifier, ip));
    const sys::Value payer = _resultList ? _resultList->at(ip.row) : sys::Value();
    cell->leftLabel()->setText(payer["user_name"].toString(QString("")));
    UIImageViewAliyun::zqck_setAliyunImageWithURL(cell->leftImageView(),
        payer["user_avatar_url"].toString(QString("")),
        ui::Image::named(QStringLiteral("ic_sm_user_default")),
        cell->leftImageView()->frame().size());
    const QString state = stateTextOfPayer(payer);
    ui::Label *right = cell->rightLabel();
    right->setNumberOfLines(2);
    // A paid row has two lines, which is why the label allows two: for a price of 120, "￥120.00"
    // in orange above the state in small grey. An unpaid row shows the state alone.
    if (payer["status"].toBool()) {
        // The page answers no amount per payer: the row shows the charge's own fee.
        ui::TextAttributes amount;
        amount.font = ui::Font::system(15);
        amount.color = ui::Color::rgb(252, 126, 35);
        ui::TextAttributes small;
        small.font = ui::Font::system(12);
        small.color = ui::Color::rgb(157, 157, 157);
        ui::AttributedString text(QStringLiteral("￥") + _price.toFixed(2), amount);
        text.append(QStringLiteral("\n") + state, small);
        right->setAttributedText(text);
    } else {
        // Cells are reused, so the attributed text of an earlier paid row is cleared before the
        // plain text is set.
        right->setAttributedText(std::nullopt);
        right->setText(state);
    }
    return cell;
}

// Opens the prompt with the password field inside it. The digits reach sendPayPassword through the
// field's complete handle, and the prompt is remembered so that the answer or the destructor can
// close it.
void FacePayResultViewController::showBalanceAction(QObject *)
{
    auto *password = new ZQPayPasswordView(ui::Rect(0, 0, 200, 40));
    _passwordView = password;
    _passwordAlert = CusAlertView::showSimpleAlertWithTitle(kPasswordTitle, QString(),
        QStringLiteral("取消"), {QStringLiteral("确定")}, password, nullptr);
    QPointer<FacePayResultViewController> self(this);
    password->setCompleteHandle([self](const QString &digits) {
        if (self)
            self->sendPayPassword(digits);
    });
    password->becomeFirstResponder();
}

// Has the server check the password; nothing is compared locally. The prompt closes on either
// answer. Success opens the money center on this page's navigation controller, while failure shows
// the server's reason on this page and leaves the balance button in place for another try.
void FacePayResultViewController::sendPayPassword(const QString &password)
{
    QPointer<FacePayResultViewController> self(this);
    APIInstitutionWrapper::validePayPasswordParam(
        sys::Dictionary::create({{"password", password}}),
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            if (self->_passwordAlert)
                self->_passwordAlert->dismissWithAnimation(true);
            ViewControllerManager::defaultManager()->showMoneyCenterView(
                self->navigationController());
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self)
                return;
            if (self->_passwordAlert)
                self->_passwordAlert->dismissWithAnimation(true);
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

// Closes the bubble from the page's side. Deletion is deferred with deleteLater rather than done
// on the spot, and clearing the pointer at once lets the next tap on help open a new bubble.
void FacePayResultViewController::hideTip()
{
    if (!_tipView)
        return;
    _tipView->dismissAnimated(true);
    _tipView->deleteLater();
    _tipView = nullptr;
}

// Works as a toggle: a second tap on the help button closes the open bubble instead of stacking
// another one.
void FacePayResultViewController::helpAction(QObject *)
{
    if (_tipView)
        return hideTip();
    _tipView = FacePayViewController::makeHelpTipView();
    _tipView->setParent(view());
    // Needed so that a bubble closed by the user reports to popTipViewWasDismissedByUser, which
    // frees it and clears _tipView.
    _tipView->setDelegate(this);
    _tipView->presentPointingAtView(_helpButton, view(), true);
}

void FacePayResultViewController::panGestureAction()
{
    hideTip();
    view()->endEditing(true);
}

void FacePayResultViewController::popTipViewWasDismissedByUser(PopTipView *tip)
{
    // Closed by a tap, the bubble has left the page, which no longer frees it.
    if (tip)
        tip->deleteLater();
    _tipView = nullptr;
}
