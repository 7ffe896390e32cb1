/*
 * Shows one bound bank card and leads on to the screen that unbinds it. The constructor just
 * stores the four texts; viewDidLoad builds the views from them, and viewDidLayoutSubviews places
 * the card, its two labels and the button from the current width. A tap on the button passes the
 * stored card number and bank number to the pushed screen.
 */
#include "wallet/MyBindBankViewController.h"

#include "api/NSStringExchange.h"
#include "framework/UIColorApp.h"
#include "framework/UIImageViewcache.h"
#include "kit/ZQBGButton.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "wallet/UnBindBankCodeViewController.h"

MyBindBankViewController::MyBindBankViewController(const QString &bankName, const QString &cardNum,
    const QString &bankUrl, const QString &bankNo, QObject *parent)
    : BaseViewController(parent),
      _bankName(bankName),
      _cardNum(cardNum),
      _bankUrl(bankUrl),
      _bankNo(bankNo)
{ }

MyBindBankViewController::~MyBindBankViewController() = default;

void MyBindBankViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    _cardView = new ui::View(ui::Rect(), view());
    _cardView->setBackgroundColor(ui::Color::rgb(64, 110, 186));
    _cardView->setCornerRadius(6);
    // A radius of 22 is half of the side of 44, which makes the logo's back a circle; the logo of
    // 32 sits in its middle, as 6 + 32 + 6 = 44.
    auto *logoBack = new ui::View(ui::Rect(15, 20, 44, 44), _cardView);
    logoBack->setBackgroundColor(ui::Color::whiteColor());
    logoBack->setCornerRadius(22);
    _bankImageView = new ui::ImageView(ui::Image(), logoBack);
    _bankImageView->setFrame(ui::Rect(6, 6, 32, 32));
    // No placeholder: the row stays empty until the logo arrives.
    UIImageViewcache::loadImageIntoView(_bankImageView, QUrl(_bankUrl), ui::Image(), {}, nullptr);
    _bankNameLabel = new ui::Label(ui::Rect(), _cardView);
    _bankNameLabel->setText(_bankName);
    _bankNameLabel->setFont(ui::Font::system(18));
    _bankNameLabel->setTextColor(ui::Color::whiteColor());
    _cardNumLabel = new ui::Label(ui::Rect(), _cardView);
    // Just the label gets the grouped number; _cardNum stays as it was given, and unBindAction
    // passes on that form.
    _cardNumLabel->setText(NSStringExchange::exchangeSpaceShow(_cardNum, 4));
    _cardNumLabel->setFont(ui::Font::system(20));
    _cardNumLabel->setTextColor(ui::Color::whiteColor());
    _unBindButton = new ZQBGButton(ui::Rect(), ui::Color::whiteColor(), view());
    _unBindButton->setTitle(kUnbindTitle);
    _unBindButton->setTitleColor(UIColorApp::colorFF9100());
    _unBindButton->titleLabel()->setFont(ui::Font::system(17));
    _unBindButton->setBorderWidth(0.5);
    _unBindButton->setBorderColor(UIColorApp::colorFF9100());
    _unBindButton->addTarget(
        this, [this](ui::Control *sender) { unBindAction(sender); }, ui::Control::kTouchUpInside);
}

void MyBindBankViewController::viewDidLayoutSubviews()
{
    // Uses the views unchecked, so viewDidLoad must have built them. With a width of 375 the card
    // is 355 wide, and the name runs from 72 to 337 inside it.
    const double width = view()->bounds().width();
    _cardView->setFrame(ui::Rect(10, 15, width - 20, 140));
    _bankNameLabel->setFrame(ui::Rect(72, 20, width - 110, 44));
    _cardNumLabel->setFrame(ui::Rect(20, 90, width - 60, 30));
    // The card ends at 15 + 140 = 155, which leaves 30 points above the button.
    _unBindButton->setFrame(ui::Rect(10, 185, width - 20, 44));
}

void MyBindBankViewController::unBindAction(QObject *)
{
    // The next screen is created just when there is a stack to push it on; otherwise the tap does
    // nothing.
    if (navigationController())
        navigationController()->pushViewController(
            new UnBindBankCodeViewController(_cardNum, _bankNo), true);
}
