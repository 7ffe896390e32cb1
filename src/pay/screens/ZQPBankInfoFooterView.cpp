/*
 * Builds a table footer of fixed height entirely in its constructor. The agreement row comes
 * first, then the pay button, then the service call line, each constrained to the one before it,
 * so moving one moves what follows. No action is attached here to the tick, the protocol link or
 * the pay button; the owner reaches them through the accessors.
 */
#include "pay/screens/ZQPBankInfoFooterView.h"

#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPServiceCallView.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/layout/LayoutConstraint.h"

ZQPBankInfoFooterView::ZQPBankInfoFooterView()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double m = look->leftAndRightMargin();
    // The heights below add up to 139: the row ends at 30, the pay button at 89 and the call line
    // at 139, which leaves 16 of the 155. A change to any of them has to be checked against
    // kHeight.
    setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), kHeight));
    setBackgroundColor(look->backgroundColor());
    ui::View *content = contentView();
    content->setBackgroundColor(look->backgroundColor());

    _agressButton = new ui::Button(ui::Button::Type::Custom, content);
    // The two images belong to the normal and selected states, so the button's selected flag is
    // the record of the user's consent.
    _agressButton->setImage(
        UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_no_check")), ui::Control::kNormal);
    _agressButton->setImage(
        UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_agree_orange")), ui::Control::kSelected);
    _agressButton->makeConstraints([content, m](ui::layout::ConstraintMaker &mk) {
        mk.top().equalTo(content).offset(15);
        mk.leading().equalTo(content).offset(m);
        mk.width().equalTo(15);
        mk.height().equalTo(15);
    });

    _agreeLabel = new ui::Label(ui::Rect(), content);
    _agreeLabel->setText(QStringLiteral("我已阅读并同意"));
    _agreeLabel->setFont(look->smallFont());
    _agreeLabel->setTextAlignment(ui::TextAlignment::Center);
    _agreeLabel->setBackgroundColor(ui::Color::clear());
    _agreeLabel->setTextColor(look->lightTextColor());
    ui::Button *tick = _agressButton;
    // The row is a chain of fixed widths, 15 + 86 + 73, ending 174 right of the margin. A longer
    // text or larger font needs new widths here.
    _agreeLabel->makeConstraints([content, tick](ui::layout::ConstraintMaker &mk) {
        mk.top().equalTo(content).offset(15);
        mk.leading().equalTo(tick, ui::layout::Attr::Trailing);
        mk.width().equalTo(86);
        mk.height().equalTo(15);
    });

    _protocolButton = new ui::Button(ui::Button::Type::Custom, content);
    _protocolButton->setTitle(QStringLiteral("《用户协议》"), ui::Control::kNormal);
    _protocolButton->titleLabel()->setFont(look->smallFont());
    _protocolButton->setTitleColor(look->mainColor(), ui::Control::kNormal);
    ui::Label *agree = _agreeLabel;
    _protocolButton->makeConstraints([content, agree](ui::layout::ConstraintMaker &mk) {
        mk.top().equalTo(content).offset(15);
        mk.leading().equalTo(agree, ui::layout::Attr::Trailing);
        mk.width().equalTo(73);
        mk.height().equalTo(15);
    });

    _payButton = new ui::Button(ui::Button::Type::Custom, content);
    _payButton->setTitle(kPayTitle, ui::Control::kNormal);
    _payButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    _payButton->titleLabel()->setFont(look->bigFont());
    // The fill is an image made from the main colour and is set for the normal state.
    _payButton->setBackgroundImage(
        UIImagezqp::zqp_imageWithColor(look->mainColor(), ui::Size(10, 10)), ui::Control::kNormal);
    ui::Button *protocol = _protocolButton;
    _payButton->makeConstraints([content, protocol, m](ui::layout::ConstraintMaker &mk) {
        // Measured from the protocol link's bottom at 30, so the button spans 45 to 89. With a
        // margin of 10 on a screen 320 wide it is 300 wide.
        mk.top().equalTo(protocol, ui::layout::Attr::Bottom).offset(15);
        mk.leading().equalTo(content).offset(m);
        mk.trailing().equalTo(content).offset(-m);
        mk.height().equalTo(44);
    });

    // The button comes ready from the service call view; only its place is decided here.
    _callButton = ZQPServiceCallView::makeCallButton(content);
    ui::Button *pay = _payButton;
    _callButton->makeConstraints([content, pay, m](ui::layout::ConstraintMaker &mk) {
        mk.top().equalTo(pay, ui::layout::Attr::Bottom).offset(25);
        mk.leading().equalTo(content).offset(m);
        mk.trailing().equalTo(content).offset(-m);
        mk.height().equalTo(25);
    });
}
