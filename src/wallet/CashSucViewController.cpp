/*
 * Shows the bank, the card's last digits and the amount of a submitted withdrawal, with a button
 * leading back to the wallet. The three values are fixed by the constructor and turned into text
 * once, in viewDidLoad; viewDidLayoutSubviews then places the views made there. The button runs
 * finishAction, which searches the navigation stack for the wallet screen through
 * popToWalletScreen.
 */
#include "wallet/CashSucViewController.h"

#include "framework/UIColorApp.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewControllerBarButtonItem.h"
#include "kit/ZQBGButton.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "wallet/WalletManageViewController.h"

// With card "6222021234" and amount 100 the text ends in "（尾号1234）￥100.00". A card number of four
// characters or fewer leaves the brackets without digits, so that a short number is not shown
// whole.
QString CashSucViewController::infoText(
    const QString &bankName, const QString &cardNum, const sys::Decimal &amount)
{
    return sys::format(kInfoFormat, bankName,
        cardNum.size() >= 5 ? cardNum.right(4) : QStringLiteral(""), amount.toFixed(2));
}

bool CashSucViewController::popToWalletScreen(ui::ViewController *screen)
{
    // A null screen and a screen outside a navigation stack both end in false.
    ui::NavigationController *nav = screen ? screen->navigationController() : nullptr;
    if (!nav)
        return false;
    for (ui::ViewController *vc : nav->viewControllers()) {
        if (qobject_cast<WalletManageViewController *>(vc)) {
            nav->popToViewController(vc, true);
            // Returns right after the pop, because the stack being walked has just changed.
            return true;
        }
    }
    return false;
}

CashSucViewController::CashSucViewController(
    const QString &bankName, const QString &cardNum, const sys::Decimal &amount, QObject *parent)
    : BaseViewController(parent), _bankName(bankName), _cardNum(cardNum), _amount(amount)
{ }

CashSucViewController::~CashSucViewController() = default;

void CashSucViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("提现"));
    UIViewControllerBarButtonItem::zq_hideLeft(this);
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto *icon = new ui::ImageView(ui::Image(), view());
    // The icon has no member of its own; viewDidLayoutSubviews finds it again by this name, so the
    // two must stay the same.
    icon->setObjectName(QStringLiteral("icon"));
    icon->setImage(ui::Image::named(QStringLiteral("ic_donesuccess")));
    _titleLabel = new ui::Label(ui::Rect(), view());
    _titleLabel->setText(kTitle);
    _titleLabel->setFont(ui::Font::system(18));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _bankInfoLabel = new ui::Label(ui::Rect(), view());
    _bankInfoLabel->setText(infoText(_bankName, _cardNum, _amount));
    _bankInfoLabel->setFont(ui::Font::system(15));
    _bankInfoLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _bankInfoLabel->setTextAlignment(ui::TextAlignment::Center);
    _noticeLabel = new ui::Label(ui::Rect(), view());
    _noticeLabel->setText(kNotice);
    _noticeLabel->setFont(ui::Font::system(13));
    _noticeLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _noticeLabel->setTextAlignment(ui::TextAlignment::Center);
    _finishButton = new ZQBGButton(ui::Rect(), UIColorApp::colorFF9100(), view());
    _finishButton->setTitle(kFinishTitle);
    _finishButton->setTitleColor(ui::Color::whiteColor());
    _finishButton->titleLabel()->setFont(ui::Font::system(17));
    _finishButton->addTarget(
        this, [this](ui::Control *sender) { finishAction(sender); }, ui::Control::kTouchUpInside);
}

void CashSucViewController::viewDidLayoutSubviews()
{
    const double width = view()->bounds().width();
    // The icon is 60 wide and centred: a width of 320 puts it at x = 130. The rows below keep 10
    // free on both sides.
    if (auto *icon = view()->findChild<ui::ImageView *>(QStringLiteral("icon")))
        icon->setFrame(ui::Rect((width - 60) / 2, 40, 60, 60));
    _titleLabel->setFrame(ui::Rect(10, 116, width - 20, 24));
    _bankInfoLabel->setFrame(ui::Rect(10, 150, width - 20, 20));
    _noticeLabel->setFrame(ui::Rect(10, 178, width - 20, 18));
    _finishButton->setFrame(ui::Rect(10, 226, width - 20, 44));
}

// Pops to the wallet instead of one step back, so the screens stacked above it, the withdrawal
// form among them, go as well.
void CashSucViewController::finishAction(QObject *)
{
    popToWalletScreen(this);
}
